/*
 * Checks the device, app, language and cloud queries against a device profile the tests can edit
 * and against folders made for a single test. The flow in the fixture tests is the same: change
 * the local profile, publish it with apply(), then call the query and compare. The bundle path,
 * home folder, registered classes and listeners lie outside the profile, so the tests that change
 * them do so by hand. All this state belongs to the whole process, so two of these tests must not
 * run at once in one process.
 */
#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/core/Platform.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/PlatformClasses.h"
#include "Platform/UI/Screen.h"
#include "Tessel/io/PathName.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace
{

using mln::core::l10n;
using mln::core::Platform;

// Holds a private copy of the fixed profile. Editing a field has no effect on the queries until
// apply() publishes the copy.
struct PlatformQueryTests : ::testing::Test
{
    plat::DeviceProfile profile = plat::FixedProfile();
    std::filesystem::path folder;

    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/mln-platform-XXXXXX";
        folder = mkdtemp(pattern);
        apply();
    }
    void TearDown() override
    {
        // The profile, the screen and the application are shared by the process; resetting them
        // together keeps one test's sizes or orientation out of the next.
        plat::ResetDeviceProfile();
        plat::ui::Screen::Reset();
        plat::ui::Application::Shared().Reset();
        std::filesystem::remove_all(folder);
    }
    // Must follow each batch of profile edits. It also resets the shared application, so an
    // orientation has to be set after this call, not before it.
    void apply()
    {
        plat::SetDeviceProfile(profile);
        plat::ui::Screen::Reset();
        plat::ui::Application::Shared().Reset();
    }
    // Compares whole messages, not parts of them, and does not look at the priority.
    static bool hasDebugLine(lang::testing::RecordingLogListener& log, const std::string& text)
    {
        const auto messages = log.messages();
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
};

// From system 9 on, a trailing region is dropped ("en-US" gives "en", "sr-Latn-RS" gives
// "sr-Latn"), while on 8.4 "en-GB" stays whole. Portuguese and Chinese are exceptions: "pt-BR"
// becomes "pt_BR" even with a lower-case region, "pt-PT" is kept as it is, and the script decides
// for Chinese, so "zh-Hant-HK" gives "zh_TW" and not a Hong Kong code.
TEST_F(PlatformQueryTests, LanguageRules)
{
    const struct
    {
        const char* system;
        const char* preferred;
        const char* language;
    } cases[] = {
        {"11.2", "en-US", "en"},
        {"11.2", "pt-BR", "pt_BR"},
        {"11.2", "pt-br", "pt_BR"},
        {"11.2", "pt-PT", "pt-PT"},
        {"11.2", "zh-Hans-CN", "zh_CN"},
        {"11.2", "zh-Hant-HK", "zh_TW"},
        {"11.2", "sr-Latn-RS", "sr-Latn"},
        {"11.2", "fr", "fr"},
        {"9.0", "en-US", "en"},
        {"8.4", "pt", "pt_BR"},
        {"8.4", "en-GB", "en-GB"},
        {"8.4", "zh-Hans", "zh_CN"},
        {"8.4", "zh-Hant", "zh_TW"},
    };
    for (const auto& c : cases)
    {
        profile.systemVersion = c.system;
        profile.preferredLanguage = c.preferred;
        apply();
        EXPECT_EQ(c.language, l10n::getLanguage()) << c.system << " " << c.preferred;
        // The device locale is the preferred language unchanged, even in rows where getLanguage()
        // maps it to something else.
        EXPECT_EQ(c.preferred, l10n::getDeviceLocale());
    }
    EXPECT_EQ("", l10n::removeRegionCodeFromLocale(""));
}

TEST_F(PlatformQueryTests, LocalDateFollowsThePreferredLanguage)
{
    const long long moment = 1700000000; // 2023-11-14 22:13:20 UTC
    // At 22:13 UTC it is already 15 November from UTC+2 eastwards, so the zone is pinned to keep
    // the expected day true on any machine. tzset() makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    profile.preferredLanguage = "en-US";
    apply();
    const std::string english = l10n::getLocalDateAndTime(moment);
    // Searching for the date part leaves the layout of the time open, which may differ between
    // versions of the locale data.
    EXPECT_NE(std::string::npos, english.find("Nov 14, 2023")) << english;
    profile.preferredLanguage = "de-DE";
    apply();
    const std::string german = l10n::getLocalDateAndTime(moment);
    EXPECT_NE(std::string::npos, german.find("14.11.2023")) << german;
    profile.preferredLanguage = "";
    apply();
    EXPECT_FALSE(l10n::getLocalDateAndTime(moment).empty());
}

TEST_F(PlatformQueryTests, DisplaySizeInPixels)
{
    // Sizes here are in points; with scale 2 they become 375 * 2 = 750 and 667 * 2 = 1334 pixels.
    profile.mainScreen->width = 375;
    profile.mainScreen->height = 667;
    profile.mainScreen->scale = 2.0;
    apply();
    plat::ui::Application::Shared().SetStatusBarOrientation(plat::ui::kOrientationPortrait);
    EXPECT_EQ(750, Platform::getDisplayWidth());
    EXPECT_EQ(1334, Platform::getDisplayHeight());
    // In landscape the two numbers change places although the profile still describes the screen
    // upright.
    plat::ui::Application::Shared().SetStatusBarOrientation(plat::ui::kOrientationLandscapeLeft);
    EXPECT_EQ(1334, Platform::getDisplayWidth());
    EXPECT_EQ(750, Platform::getDisplayHeight());
    EXPECT_EQ(320, Platform::getPPI());

    // A device without a main screen must give 0 for both sizes instead of reading a missing
    // value.
    profile.mainScreen.reset();
    apply();
    EXPECT_EQ(0, Platform::getDisplayWidth());
    EXPECT_EQ(0, Platform::getDisplayHeight());
}

// The WWAN flag alone decides for "cellular". Flags of 0, meaning not reachable, still give
// "wifi", so that answer is no proof of a connection; just missing flags give an empty text.
TEST_F(PlatformQueryTests, NetworkTypeFromReachability)
{
    const struct
    {
        std::optional<uint32_t> flags;
        const char* type;
    } cases[] = {
        {std::nullopt, ""},
        {0u, "wifi"},
        {plat::kReachabilityReachable, "wifi"},
        {plat::kReachabilityReachable | plat::kReachabilityIsWWAN, "cellular"},
    };
    for (const auto& c : cases)
    {
        profile.reachabilityFlags = c.flags;
        apply();
        EXPECT_EQ(c.type, Platform::networkType());
    }
}

TEST_F(PlatformQueryTests, DeviceAndAppFacts)
{
    profile.carrierName = "Carrier";
    profile.advertisingIdentifier = "AD-ID";
    profile.advertisingTrackingEnabled = true;
    apply();
    EXPECT_EQ("Carrier", Platform::carrierName());
    EXPECT_EQ("AD-ID", Platform::advertisingIdentifier());
    EXPECT_TRUE(Platform::advertisingTrackingEnabled());
    // Compared with the profile's own values, so a change to the fixed profile does not break
    // these two checks.
    EXPECT_EQ(profile.vendorIdentifier, Platform::vendorIdentifier());
    EXPECT_TRUE(Platform::providesUserAgent());
    EXPECT_EQ(profile.webViewUserAgent, Platform::userAgentString());
}

TEST_F(PlatformQueryTests, InstallReceiptUpToItsLimit)
{
    // TearDown() does not restore the bundle path, so it is saved here and put back at the end of
    // the test.
    const std::string oldBundle = plat::Bundle::Main().Path();
    plat::Bundle::SetMainBundlePath(folder.string());
    lang::testing::RecordingLogListener log;
    EXPECT_EQ("", Platform::getInstallReceipt());

    std::filesystem::create_directories(folder / "StoreKit");
    const auto writeReceipt = [&](size_t size) {
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the receipt is read. Three 0xfb bytes encode to "+/v7", so the text contains both
        // characters in which standard Base64 differs from the URL variant.
        std::ofstream(folder / "StoreKit" / "receipt", std::ios::binary) << std::string(size, '\xfb');
    };
    // The limit is inclusive: 65,536 bytes are encoded, and a single byte more gives an empty text
    // and a log line.
    writeReceipt(65536);
    const std::string text = Platform::getInstallReceipt();
    ASSERT_FALSE(text.empty());
    // Base64 needs 4 characters for each started group of 3 bytes: (65536 + 2) / 3 = 21846 groups,
    // so 87384 characters. EVP_EncodeBlock also writes a closing zero, which falls on the string's
    // own terminator.
    std::string expected(4 * ((65536 + 2) / 3), '\0');
    const std::string bytes(65536, '\xfb');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<int>(bytes.size()));
    EXPECT_EQ(expected, text);

    writeReceipt(65537);
    EXPECT_EQ("", Platform::getInstallReceipt());
    EXPECT_TRUE(hasDebugLine(log, "Install receipt too long at 65537 bytes"));
    plat::Bundle::SetMainBundlePath(oldBundle);
}

// Before system 10 the registration flag decides; from 10.0 on the alert setting does, with 2 as
// enabled and 0 or 1 as not. In each row the two sources disagree, so reading the wrong one fails
// the test.
TEST_F(PlatformQueryTests, RemoteNotificationPermission)
{
    const struct
    {
        const char* system;
        bool registered;
        int alertSetting;
        bool enabled;
    } cases[] = {
        {"9.3", true, 1, true},
        {"9.3", false, 2, false},
        {"11.2", false, 2, true},
        {"11.2", true, 1, false},
        {"10.0", true, 0, false},
    };
    for (const auto& c : cases)
    {
        profile.systemVersion = c.system;
        profile.registeredForRemoteNotifications = c.registered;
        profile.notificationAlertSetting = c.alertSetting;
        apply();
        EXPECT_EQ(c.enabled, Platform::areRemoteNotificationsEnabled()) << c.system;
    }
}

struct RecordingAnalytics : lang::analytics::Listener
{
    // Guards events, since an event may arrive on a background queue while the test thread counts.
    std::mutex mutex;
    std::vector<lang::analytics::Event> events;
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events.size();
    }
};

// The answer comes on a background queue: wait for the log line it writes.
bool waitForLine(lang::testing::RecordingLogListener& log, const std::string& text)
{
    // Gives up after 2000 pauses of at least 1 ms, so a missing line costs two seconds or more,
    // while a line that arrives ends the wait at the next look.
    for (int i = 0; i < 2000; ++i)
    {
        const auto messages = log.messages();
        if (std::find(messages.begin(), messages.end(), text) != messages.end())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The order of steps matters: neither a missing class nor a failed answer may use up the single
// report, so both come before the answer that succeeds. The success can happen once in a process,
// so no other test may trigger it first.
TEST_F(PlatformQueryTests, SearchAdsAttributionReportedOnce)
{
    RecordingAnalytics analytics;
    lang::analytics::addListener(&analytics);
    lang::testing::RecordingLogListener log;

    Platform::reportAppInstallAttribution(); // no "ADClient": nothing
    plat::RegisterClass("ADClient", nullptr);
    // The nonzero second argument makes this answer a failure: a log line is written, but no event
    // is sent.
    plat::ui::AttributionClient::SetAnswer(plat::PropertyValue(), 7);
    Platform::reportAppInstallAttribution();
    ASSERT_TRUE(waitForLine(log, "Failed to retrieve attribution details"));
    EXPECT_EQ(0u, analytics.count());

    plat::PropertyValue::Dictionary details;
    details["Version3.1"] = plat::PropertyValue(plat::PropertyValue::Dictionary());
    plat::ui::AttributionClient::SetAnswer(plat::PropertyValue(details), 0);
    Platform::reportAppInstallAttribution();
    ASSERT_TRUE(waitForLine(log, "AppleSearchAdsAttribution details logged"));
    // Counting right after the log line relies on the event being sent before that line is
    // written.
    ASSERT_EQ(1u, analytics.count());
    EXPECT_EQ("AppleSearchAdsAttribution", analytics.events[0].name);
    // The expected text comes from the same serializer, so spacing and key order play no part.
    EXPECT_EQ(plat::ToJson(plat::PropertyValue(details)), analytics.events[0].parameters.at("JSON_ATTRIBUTION_DETAILS"));

    Platform::reportAppInstallAttribution(); // already reported
    // There is no line to wait for when nothing should happen, so a short pause gives an unwanted
    // second event time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(1u, analytics.count());
    // The listener is a local object registered by address, so it has to be removed before it goes
    // out of scope.
    lang::analytics::removeListener(&analytics);
    plat::SetClassAbsent("ADClient", true);
}

TEST_F(PlatformQueryTests, InstallAndUpdateTimes)
{
    const std::string oldBundle = plat::Bundle::Main().Path();
    plat::Bundle::SetMainBundlePath(folder.string());
    const std::string oldHome = plat::GetHomeFolder();
    plat::SetHomeFolder((folder / "home").string());
    // Other tests of this process may have asked before.
    Platform::forgetInstallTimes();
    // Neither "Info.plist" nor the documents folder exists yet. The 0 must not be cached, or the
    // calls made after both are created would still return it.
    EXPECT_EQ(0, Platform::getUpdateTime());
    EXPECT_EQ(0, Platform::getInstallationTime());

    std::ofstream(folder / "Info.plist") << "{}";
    std::filesystem::create_directories(folder / "home" / "Documents");
    const int now = static_cast<int>(std::time(nullptr));
    const int update = Platform::getUpdateTime();
    const int install = Platform::getInstallationTime();
    // The margin of 5 seconds allows for coarse file times and a slow run.
    EXPECT_NEAR(now, update, 5);
    EXPECT_NEAR(now, install, 5);
    // With the file gone a new query would find nothing, so an unchanged answer can come from the
    // cache alone.
    std::filesystem::remove(folder / "Info.plist");
    EXPECT_EQ(update, Platform::getUpdateTime()); // cached once known
    plat::SetHomeFolder(oldHome);
    plat::Bundle::SetMainBundlePath(oldBundle);
}

// Filled by the function registered as "startSession:", so the test can tell whether the call was
// made and with which key.
std::string s_flurryKey;
void startFlurry(const std::string& key)
{
    s_flurryKey = key;
}

TEST_F(PlatformQueryTests, FlurrySessionNeedsItsAdapterClass)
{
    lang::testing::RecordingLogListener log;
    // The adapter may have been registered by another test of this process.
    plat::SetClassAbsent("FlurrySdk", true);
    mln::Application::startFlurrySession("key-1");
    // An assertion that stops the test, because the next lines read the first event.
    ASSERT_EQ(1u, log.events().size());
    EXPECT_EQ("Fail to start session, Flurry library is missing", log.events()[0].message);
    EXPECT_EQ(1, log.events()[0].priority);
    EXPECT_EQ("", s_flurryKey);

    plat::RegisterClass("FlurrySdk", nullptr);
    // The class was marked absent above, so that mark is lifted besides registering the class.
    plat::SetClassAbsent("FlurrySdk", false);
    plat::AddMethod("FlurrySdk", "startSession:", "v@:@", reinterpret_cast<void*>(&startFlurry));
    mln::Application::startFlurrySession("key-2");
    EXPECT_EQ("key-2", s_flurryKey);
    plat::RemoveAddedMethods();
    plat::SetClassAbsent("FlurrySdk", true);
}

TEST_F(PlatformQueryTests, DefaultPathsAreSetOnce)
{
    const std::string oldHome = plat::GetHomeFolder();
    plat::SetHomeFolder((folder / "first").string());
    mln::Cloud::initDefaultPaths({});
    // The cache path ends with a slash and the app data path does not, which matters to code that
    // appends a file name.
    EXPECT_EQ((folder / "first" / "Library" / "Caches").string() + "/", io::detail::fileCachePath());
    EXPECT_EQ((folder / "first" / "Documents").string(), io::detail::appdataPath());
    EXPECT_EQ(plat::Bundle::Main().Path(), io::detail::bundlePath());
    // Moving the home folder before the second call shows that the paths of the first call stay in
    // force.
    plat::SetHomeFolder((folder / "second").string());
    mln::Cloud::initDefaultPaths({});
    EXPECT_EQ((folder / "first" / "Documents").string(), io::detail::appdataPath());
    plat::SetHomeFolder(oldHome);
}

// The cache root is fixed on first use: each test's folder must hold its own cache, or a later
// test's downloads land in an earlier test's removed folder.
TEST(AppDataFolder, EachFolderHoldsTheFileCacheAndTheRootsGoBackAfterIt)
{
    // Declared outside the block so that the path outlives the folder object and its removal can
    // be checked.
    std::string first;
    {
        mln::testing::AppDataFolder appData;
        first = appData.path;
        EXPECT_EQ(appData.path, io::detail::appdataPath());
        EXPECT_EQ(appData.path + "/Tessel-Cache/", io::detail::fileCachePath());
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(".", io::detail::appdataPath());
    mln::testing::AppDataFolder second;
    EXPECT_EQ(second.path + "/Tessel-Cache/", io::detail::fileCachePath());
}

TEST(UniqueDeviceIdentifier, IsTheDeviceIdHash)
{
    // The identifier is kept in the framework registry under the app data.
    mln::testing::AppDataFolder appData;
    const std::string id = mln::UniqueDeviceIdentifier::getIdentifier();
    // Length and alphabet are checked, not the value, which this test leaves open.
    ASSERT_EQ(40u, id.size());
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); }));
}

} // namespace
