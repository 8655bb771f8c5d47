/*
 * Answers the SDK's questions about the device, the app bundle, the display and the user's
 * language. Most methods read the device profile or the bundle afresh on each call and return an
 * empty string or 0 when the value is missing. The install and update times are cached, and a flag
 * ends attribution requests once they are settled. The language functions choose their rules by
 * system version.
 */
#include "mln/core/Platform.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/values/PropertyList.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/PlatformClasses.h"
#include "Platform/UI/Screen.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/pf/DeviceID.h"
#include "Tessel/pf/DeviceInfo.h"
#include "Tessel/util/BaseN.h"
#include "mln/core/Logging.h"

#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>

namespace mln::core
{
namespace
{

// A receipt of exactly this size is still accepted.
constexpr long kMaxReceiptBytes = 65536;

// Both hold seconds since 1970, and 0 means not known yet.
int s_installationTime = 0;
int s_updateTime = 0;
// Kept in memory only, so a new process asks again.
std::atomic<bool> s_attributionReported {false};

// Seconds since 1970 of a file's birth (its change time where the file system keeps no birth).
int creationTimeOf(const std::string& path)
{
    struct statx info = {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME, &info) != 0)
        return 0;
    // statx succeeds even where the file system has no birth time, so the mask must be checked
    // before the field is used.
    if (info.stx_mask & STATX_BTIME)
        return static_cast<int>(info.stx_btime.tv_sec);
    return static_cast<int>(info.stx_ctime.tv_sec);
}

int modificationTimeOf(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mtime) : 0;
}

// The first number of a dotted version text.
int majorVersion(const std::string& version)
{
    return std::atoi(version.c_str());
}

// Compares as numbers, so "10.0" is not below 9.0 as it would be as text. "8.4.1" gives 8 and 4
// and is below 9.0, while a missing minor part counts as 0, so "9" is not. An empty version reads
// as 0.0.
bool versionBelow(const std::string& version, int major, int minor)
{
    int got[2] = {0, 0};
    size_t at = 0;
    for (int part = 0; part < 2 && at <= version.size(); ++part)
    {
        got[part] = std::atoi(version.c_str() + at);
        const size_t dot = version.find('.', at);
        if (dot == std::string::npos)
            break;
        // After a trailing dot this points at the terminator, which atoi reads as 0. The loop
        // condition allows that position.
        at = dot + 1;
    }
    return got[0] < major || (got[0] == major && got[1] < minor);
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::string Platform::carrierName()
{
    return plat::GetDeviceProfile().carrierName;
}

// Asks for the attribution details and logs them as an analytics event. The answer arrives in a
// callback, and only success or error 1 sets the flag, so after other failures a later call tries
// again.
void Platform::reportAppInstallAttribution()
{
    if (s_attributionReported.load())
        return;
    // Without this class there is nothing to ask, and the flag stays clear.
    if (plat::LookupClass("ADClient") == nullptr)
        return;
    plat::ui::AttributionClient::SharedClient().RequestAttributionDetails([](const plat::PropertyValue& details,
                                                                              int errorCode) {
        if (errorCode == 1)
        {
            logInternalTag(4, "Platform", "AppleSearchAdsAttribution warning: The device has Limit Ad Tracking enabled.");
            // A refusal by the user's setting counts as final for this run.
            s_attributionReported.store(true);
            return;
        }
        if (errorCode != 0)
        {
            logInternalTag(4, "Platform", "Failed to retrieve attribution details");
            return;
        }
        const std::string json = plat::ToJson(details);
        if (json.empty())
        {
            logInternalTag(4, "Platform", "Failed to retrieve attribution details");
            return;
        }
        lang::analytics::log("AppleSearchAdsAttribution", {{"JSON_ATTRIBUTION_DETAILS", json}});
        s_attributionReported.store(true);
        logInternalTag(4, "Platform", "AppleSearchAdsAttribution details logged");
    });
}

int Platform::getInstallationTime()
{
    // A failed lookup leaves 0 behind, so the next call tries again. The age of the documents
    // folder stands for the installation time.
    if (s_installationTime == 0)
    {
        const std::string documents = plat::GetUserFolder(plat::UserFolder::kDocuments);
        if (!documents.empty())
            s_installationTime = creationTimeOf(documents);
    }
    return s_installationTime;
}

int Platform::getUpdateTime()
{
    if (s_updateTime == 0)
    {
        // The modification time of the bundle's Info.plist stands for the time of the last update.
        if (std::optional<std::string> info = plat::Bundle::Main().PathForResource("Info", "plist"))
            s_updateTime = modificationTimeOf(*info);
    }
    return s_updateTime;
}

// Makes the next call of either getter read the file system again.
void Platform::forgetInstallTimes()
{
    s_installationTime = 0;
    s_updateTime = 0;
}

std::string Platform::networkType()
{
    const std::optional<uint32_t> flags = plat::GetDeviceProfile().reachabilityFlags;
    // An empty result means the state is unknown. Known flags without the WWAN bit count as wifi,
    // whatever else they hold.
    if (!flags)
        return "";
    return (*flags & plat::kReachabilityIsWWAN) != 0 ? "cellular" : "wifi";
}

bool Platform::advertisingTrackingEnabled()
{
    return plat::ui::AdvertisingIdentifierManager::SharedManager().IsAdvertisingTrackingEnabled();
}

std::string Platform::advertisingIdentifier()
{
    return plat::ui::AdvertisingIdentifierManager::SharedManager().AdvertisingIdentifier();
}

std::string Platform::vendorIdentifier()
{
    return plat::GetDeviceProfile().vendorIdentifier;
}

std::string Platform::bundleIdentifier()
{
    return plat::GetBundleInfoString("CFBundleIdentifier").value_or("");
}

std::string Platform::userAgentString()
{
    return plat::GetDeviceProfile().webViewUserAgent;
}

int Platform::getDisplayWidth()
{
    const plat::ui::Screen* screen = plat::ui::Screen::Main();
    if (screen == nullptr)
        return 0;
    const plat::ui::Rect bounds = screen->Bounds();
    double width = bounds.size.width;
    // In landscape the longer side is the width, whether or not the bounds have been rotated.
    // Bounds of 320 by 568 at scale 2 give a width of 1136, and getDisplayHeight takes the shorter
    // side and gives 640.
    if (plat::ui::IsLandscape(plat::ui::Application::Shared().StatusBarOrientation()))
        width = std::max(bounds.size.width, bounds.size.height);
    // Points times scale gives pixels, rounded to the nearest whole one.
    return static_cast<int>(std::lround(width * screen->Scale()));
}

int Platform::getDisplayHeight()
{
    const plat::ui::Screen* screen = plat::ui::Screen::Main();
    if (screen == nullptr)
        return 0;
    const plat::ui::Rect bounds = screen->Bounds();
    double height = bounds.size.height;
    if (plat::ui::IsLandscape(plat::ui::Application::Shared().StatusBarOrientation()))
        height = std::min(bounds.size.width, bounds.size.height);
    return static_cast<int>(std::lround(height * screen->Scale()));
}

int Platform::getPPI()
{
    return pf::DeviceInfo().getPPI();
}

std::string Platform::getInstallReceipt()
{
    const std::string path = plat::Bundle::Main().AppStoreReceiptPath();
    struct stat info = {};
    // The size is checked before reading, so an oversized file is never loaded. If stat fails,
    // opening the file below decides.
    if (stat(path.c_str(), &info) == 0 && info.st_size > kMaxReceiptBytes)
    {
        logInternalTag(4, "Platform", "Install receipt too long at %ld bytes", static_cast<long>(info.st_size));
        return "";
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "";
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A read error gives an empty result and not a truncated receipt.
    if (file.bad())
        return "";
    // The platform's standard alphabet: the framework's codec writes the URL-safe one.
    std::string text = util::Base64::encode(bytes);
    std::replace(text.begin(), text.end(), '-', '+');
    std::replace(text.begin(), text.end(), '_', '/');
    return text;
}

bool Platform::areRemoteNotificationsEnabled()
{
    const plat::DeviceProfile& profile = plat::GetDeviceProfile();
    // Below version 10 the profile already holds the answer. Later systems have to be asked
    // through a callback.
    if (majorVersion(profile.systemVersion) < 10)
        return profile.registeredForRemoteNotifications;
    // Shared with the callback, so the promise lives until the last of the two has finished with
    // it.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> setting = answer->get_future();
    plat::ui::RequestNotificationAlertSetting([answer](int alertSetting) { answer->set_value(alertSetting); });
    // Blocks the caller until the callback has run, so the answer must not depend on this thread
    // to be delivered.
    return setting.get() == 2;
}

bool Platform::systemVersionBelow(int major, int minor)
{
    return versionBelow(plat::GetDeviceProfile().systemVersion, major, minor);
}

std::string l10n::getLanguage()
{
    const plat::DeviceProfile& profile = plat::GetDeviceProfile();
    const std::string& language = profile.preferredLanguage;
    return versionBelow(profile.systemVersion, 9, 0) ? getLanguageForiOS8AndBelow(language)
                                                     : getLanguageForiOS9AndAbove(language);
}

// Turns a language tag into the SDK's language name: "zh-Hans-CN" gives "zh_CN" and "en-US" gives
// "en". The Chinese scripts are matched by prefix before the region is cut, because the script
// decides the result.
std::string l10n::getLanguageForiOS9AndAbove(const std::string& language)
{
    if (startsWith(language, "pt"))
    {
        // Upper case lets "pt-br" match as well as "pt-BR". Other Portuguese tags keep their
        // region, so "pt-PT" is returned unchanged.
        std::string upper = language;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        return upper.find("BR") != std::string::npos ? "pt_BR" : language;
    }
    if (startsWith(language, "zh-Hans"))
        return "zh_CN";
    if (startsWith(language, "zh-Hant"))
        return "zh_TW";
    return removeRegionCodeFromLocale(language);
}

// Matches whole tags only, so "pt" becomes "pt_BR" while "pt-PT" and anything else pass through
// untouched.
std::string l10n::getLanguageForiOS8AndBelow(const std::string& language)
{
    if (language == "pt")
        return "pt_BR";
    if (language == "zh-Hans")
        return "zh_CN";
    if (language == "zh-Hant")
        return "zh_TW";
    return language;
}

std::string l10n::removeRegionCodeFromLocale(const std::string& locale)
{
    // Cuts at the last dash, so "sr-Latn-RS" keeps its script and becomes "sr-Latn".
    const size_t dash = locale.rfind('-');
    return dash == std::string::npos ? locale : locale.substr(0, dash);
}

std::string l10n::getDeviceLocale()
{
    return plat::GetDeviceProfile().preferredLanguage;
}

std::string l10n::getLocalDateAndTime(long long secondsSince1970)
{
    const std::string& language = plat::GetDeviceProfile().preferredLanguage;
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    // Converts a tag such as "de-DE" to ICU's form "de_DE". If the tag is empty or refused, locale
    // stays empty and ICU's default locale is used below.
    if (!language.empty())
        uloc_forLanguageTag(language.c_str(), locale, sizeof locale, nullptr, &status);
    if (U_FAILURE(status))
        locale[0] = '\0';
    // ICU calls do nothing when they are handed a failed status, so an earlier failure must be
    // cleared first.
    status = U_ZERO_ERROR;
    // The time style comes before the date style, so this is a short time with a medium date. The
    // null zone means the default time zone.
    UDateFormat* format = udat_open(UDAT_SHORT, UDAT_MEDIUM, locale[0] != '\0' ? locale : nullptr, nullptr, -1,
        nullptr, -1, &status);
    if (U_FAILURE(status))
        return "";
    UChar text[256];
    // UDate counts milliseconds, hence the factor 1000. Text longer than 256 units sets an error
    // and ends in an empty string.
    const int32_t length =
        udat_format(format, static_cast<UDate>(secondsSince1970) * 1000.0, text, 256, nullptr, &status);
    // Closed before the status is checked, so the early returns below cannot leak the formatter.
    udat_close(format);
    if (U_FAILURE(status) || length <= 0)
        return "";
    // One UTF-16 unit needs at most 3 bytes in UTF-8, so 256 units take at most 768.
    char utf8[1024];
    int32_t utf8Length = 0;
    u_strToUTF8(utf8, sizeof utf8, &utf8Length, text, length, &status);
    if (U_FAILURE(status))
        return "";
    return std::string(utf8, static_cast<size_t>(utf8Length));
}

} // namespace mln::core

namespace mln
{

std::string UniqueDeviceIdentifier::getIdentifier()
{
    return pf::DeviceID().getDeviceIDHash();
}

} // namespace mln
