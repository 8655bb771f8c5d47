/*
 * Checks the device answers against made-up device profiles. The code under test keeps its answers
 * in statics that outlive a test, so the fixture pairs each new harness with a reset of those
 * statics. Tests that want a clean start go through the fixture's helpers, while those about
 * caching swap the profile directly and leave the cached answers in place. The advertising entry
 * points are tested without the fixture, as they hold no state.
 */
#include "Classes/Zizav/DeviceSettings.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/ExtendedAttributes.h"
#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Testing/LifecycleHarness.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace
{
class DeviceSettingsTests : public testing::Test
{
protected:
    void SetUp() override { Use(plat::FixedProfile()); }
    void TearDown() override
    {
        m_Harness.reset();
        ResetDeviceSettings();
    }
    // Can be called repeatedly within a test. The old harness is dropped explicitly first, because
    // assigning the new one straight away would construct it while the old one still existed. The
    // reset between the two makes the next queries read the new profile.
    void Use(const plat::DeviceProfile& profile)
    {
        m_Harness.reset();
        ResetDeviceSettings();
        plat::testing::HarnessOptions options;
        options.profile = profile;
        m_Harness = std::make_unique<plat::testing::LifecycleHarness>(options);
    }
    // Changes only the model, so any difference in the answers comes from the model string.
    void UseModel(const char* model)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.hardwareModel = model;
        Use(profile);
    }

    std::unique_ptr<plat::testing::LifecycleHarness> m_Harness;
};

// The table covers both sides of the numeric splits, such as "iPhone5,2" and "iPhone5,3", and
// models that end at a family code. "iPhone2,2" shows that "iPhone2,1" is matched exactly, and
// "AppleTV5,3" that a foreign family gives 0 for both answers.
TEST_F(DeviceSettingsTests, GenerationAndDensityFollowTheHardwareModel)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    } cases[] = {
        {"iPhone10,4", 37, 326},
        {"iPhone10,6", 39, 458},
        {"iPad6,11", 34, 264},
        {"iPad6,5", 10002, 264},
        {"iPhone12,1", 10001, 326},
        {"AppleTV5,3", 0, 0},
        {"iPhone2,1", 3, 163},
        {"iPhone2,2", 10001, 326},
        {"iPhone5,3", 17, 326},
        {"iPhone5,2", 13, 326},
        {"iPhone7,1", 22, 401},
        {"iPad2,5", 15, 163},
        {"iPad2,1", 10, 132},
        {"iPad4,7", 23, 326},
        {"iPad4,2", 19, 264},
        {"iPad5,0", 10002, 264},
        {"iPad8,6", 44, 264},
        {"iPod4,1", 9, 326},
        {"iPod9,1", 10003, 326},
        {"iPhone11,8", 42, 326},
    };
    for (const Case& c : cases)
    {
        // Needed for each case: without the reset inside, the first model and its code would
        // answer for the whole table.
        UseModel(c.model);
        EXPECT_EQ(c.generation, GetDeviceGeneration()) << c.model;
        EXPECT_EQ(c.dpi, DeviceDPI()) << c.model;
        EXPECT_STREQ(c.model, HardwareModel());
    }
}

// "iPad6,11" is the telling case, as it shares its family with two stylus models and differs only
// in the number after the comma.
TEST_F(DeviceSettingsTests, StylusCapableDevices)
{
    struct Case
    {
        const char* model;
        bool stylus;
    } cases[] = {{"iPad7,3", true}, {"iPad6,7", true}, {"iPad6,3", true}, {"iPad7,1", true}, {"iPad6,11", false}, {"iPhone10,3", false}};
    for (const Case& c : cases)
    {
        UseModel(c.model);
        EXPECT_EQ(c.stylus, IsStylusCapableDevice()) << c.model;
    }
}

TEST_F(DeviceSettingsTests, FallbackFontsFollowThePreferredLanguage)
{
    struct Case
    {
        const char* language;
        const char* first;
        const char* fourth;
    } cases[] = {{"ko-KR", "Apple SD Gothic Neo", "Heiti SC"}, {"zh-Hans", "Heiti TC", "Apple SD Gothic Neo"}, {"en-US", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"}};
    for (const Case& c : cases)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.preferredLanguage = c.language;
        Use(profile);
        EXPECT_STREQ(c.language, PreferredLanguage());
        const char** fonts = SystemFallbackFontNames();
        EXPECT_STREQ(c.first, fonts[0]) << c.language;
        // The fourth name is checked along with the first because the language changes the order
        // of the first four entries only; indexes 17 and 18 must stay the same for every language.
        EXPECT_STREQ(c.fourth, fonts[3]) << c.language;
        EXPECT_STREQ(".LastResort", fonts[17]);
        EXPECT_EQ(nullptr, fonts[18]);
    }
}

TEST_F(DeviceSettingsTests, PreferredLanguageIsTheFirstOfTheUsersLanguages)
{
    // Must come before the first PreferredLanguage call in this test, since an answer once found
    // is cached and later changes to the defaults are not seen.
    plat::UserDefaults::Standard().Set("AppleLanguages", plat::PropertyValue(plat::PropertyValue::Array {"fr-CA", "en-US"}));
    EXPECT_STREQ("fr-CA", PreferredLanguage());
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.preferredLanguage = "";
    Use(profile);
    EXPECT_EQ(nullptr, PreferredLanguage()) << "an empty list names none";
}

TEST_F(DeviceSettingsTests, TextsAreCopiedOnceAndKept)
{
    const char* documents = DocumentsPath();
    ASSERT_NE(nullptr, documents);
    // Comparing a std::string with a char pointer compares the text. The next check has a char
    // pointer on both sides, so it compares addresses and proves that no second copy was made.
    EXPECT_EQ(m_Harness->HomeFolder() + "/Documents", documents);
    EXPECT_EQ(documents, DocumentsPath()) << "the same buffer on later calls";
    EXPECT_EQ(m_Harness->HomeFolder() + "/Library", LibraryPath());
    EXPECT_EQ(m_Harness->HomeFolder() + "/Library/Caches", CachesPath());
    EXPECT_EQ(plat::Bundle::Main().Path(), BundlePath());
    EXPECT_STREQ("iPhone OS", SystemName());
    EXPECT_STREQ("11.2", SystemVersion());
    EXPECT_STREQ("Cobblecart Phone", DeviceName());
    EXPECT_STREQ(VendorIdentifier(), DeviceUniqueIdentifier());
    EXPECT_EQ(2, ProcessorCount());
}

TEST_F(DeviceSettingsTests, AMissingPropertyAnswersNullAndIsAskedAgain)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.capabilities.erase("UIDevice name");
    Use(profile);
    EXPECT_EQ(nullptr, DeviceName());
    profile.capabilities.insert("UIDevice name");
    // Swaps the profile without a reset. The name can appear now only because the earlier null was
    // not cached.
    plat::SetDeviceProfile(profile);
    EXPECT_STREQ("Cobblecart Phone", DeviceName());
}

TEST_F(DeviceSettingsTests, AdvertisingIdentifierNeedsTheFrameworkAndFollowsChanges)
{
    EXPECT_EQ(nullptr, AdvertisingIdentifier());
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.frameworks.insert(plat::kAdSupportFramework);
    profile.advertisingIdentifier = "11111111-2222-3333-4444-555555555555";
    profile.advertisingTrackingEnabled = true;
    Use(profile);
    EXPECT_STREQ("11111111-2222-3333-4444-555555555555", AdvertisingIdentifier());
    EXPECT_TRUE(IsAdvertisingTrackingEnabled());
    profile.advertisingIdentifier = "99999999-2222-3333-4444-555555555555";
    // The cached identifier is left in place here, so this exercises the comparison with the old
    // text. Going through Use would clear it and prove nothing about changes.
    plat::SetDeviceProfile(profile);
    EXPECT_STREQ("99999999-2222-3333-4444-555555555555", AdvertisingIdentifier()) << "checked on every call";
}

TEST_F(DeviceSettingsTests, WideGamutNeedsTheScreensTraits)
{
    EXPECT_FALSE(IsWideGamutDisplay());
    plat::DeviceProfile profile = plat::FixedProfile();
    profile.mainScreen->displayGamut = 1;
    Use(profile);
    EXPECT_TRUE(IsWideGamutDisplay());
    // The gamut value in the profile stays 1; only the ability to report it is taken away, which
    // must be enough for a false answer.
    profile.capabilities.erase("UITraitCollection displayGamut");
    Use(profile);
    EXPECT_FALSE(IsWideGamutDisplay());
}

TEST_F(DeviceSettingsTests, BackupExclusionSetsAndRemovesTheAttribute)
{
    std::string path = m_Harness->HomeFolder() + "/save.dat";
    std::ofstream(path) << "cart";
    // The file has no attribute yet, so the removal reports failure. The same call succeeds below,
    // once the attribute has been set.
    EXPECT_FALSE(SetExcludedFromBackup(path.c_str(), false)) << "nothing to remove";
    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), true));
    EXPECT_EQ(1, plat::GetExtendedAttributeSize(path.c_str(), "com.apple.MobileBackup"));
    EXPECT_TRUE(SetExcludedFromBackup(path.c_str(), false));
    // A size of -1 tells an attribute that is gone from one that is present but empty.
    EXPECT_EQ(-1, plat::GetExtendedAttributeSize(path.c_str(), "com.apple.MobileBackup"));
    EXPECT_FALSE(SetExcludedFromBackup(nullptr, true));
}

TEST(AdsEngine, EntryPointsDoNothing)
{
    ZizavAdsEngineInitialize("game", true);
    ZizavAdsEngineShow("video");
    EXPECT_FALSE(ZizavAdsEngineIsSupported());
    EXPECT_FALSE(ZizavAdsEngineIsReady("video"));
    EXPECT_FALSE(ZizavAdsEngineIsInitialized());
    EXPECT_FALSE(ZizavAdsEngineGetDebugMode());
    EXPECT_EQ(nullptr, ZizavAdsEngineGetVersion());
    EXPECT_EQ(-1, ZizavAdsEngineGetPlacementState("video"));
}
}
