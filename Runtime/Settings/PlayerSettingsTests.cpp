/*
 * Tests the defaults, range checks, orientation query and stored form of the player settings. The
 * base fixture gives each test a fresh settings object in the global manager slot. The derived
 * fixture adds a type tree of the current layout, which its tests edit so that newly written bytes
 * pass for data from an older version. Plain round trips go through the byte helpers, while the
 * tests of older data use the checked reader with the edited tree.
 */
#include "Runtime/Settings/PlayerSettings.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

namespace
{
class PlayerSettingsTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { PlayerSettings::RegisterClass(); }
    void SetUp() override
    {
        // Has to come first, since the settings object can be created only once the object system
        // is up and its class is registered.
        ObjectSystemTest::SetUp();
        settings = CreateObjectOfType<PlayerSettings>(kMemManager);
        SetGlobalManager(kPlayerSettingsSlot, settings);
    }
    PlayerSettings* settings = nullptr;
};

TEST_F(PlayerSettingsTests, ResetGivesTheDocumentedDefaults)
{
    // The accessor must find the very object the fixture put in the slot, not an equal one.
    EXPECT_EQ(settings, GetPlayerSettingsIfExists());
    EXPECT_EQ(4, settings->defaultScreenOrientation);
    EXPECT_EQ(2, settings->targetDevice);
    EXPECT_EQ(60, settings->accelerometerFrequency);
    EXPECT_EQ(1024, settings->defaultScreenWidth);
    EXPECT_EQ(768, settings->defaultScreenHeight);
    EXPECT_EQ(960, settings->defaultScreenWidthWeb);
    EXPECT_EQ(600, settings->defaultScreenHeightWeb);
    EXPECT_TRUE(settings->m_MTRendering);
    ASSERT_EQ(6u, settings->m_StackTraceTypes.size());
    for (int kind : settings->m_StackTraceTypes)
        EXPECT_EQ(1, kind);
    EXPECT_STREQ("1.0", settings->bundleVersion.c_str());
    EXPECT_STREQ("public.app-category.games", settings->macAppStoreCategory.c_str());
    EXPECT_EQ(-1, settings->iosShowActivityIndicatorOnLoading);
    EXPECT_EQ(2, settings->macFullscreenMode);
    EXPECT_EQ(3, settings->xboxOneXResolution);
    EXPECT_EQ(1, settings->vrSettings.daydream.maximumSupportedHeadTracking);
    EXPECT_EQ(1, settings->vrSettings.hololens.depthFormat);
    ASSERT_EQ(1u, settings->m_ColorGamuts.size());
    EXPECT_FLOAT_EQ(2.1f, settings->androidMaxAspectRatio);
    EXPECT_TRUE(settings->m_ShowZizavSplashScreen);
    EXPECT_EQ(1, settings->m_SplashScreenAnimation);
    EXPECT_FLOAT_EQ(1.0f, settings->m_SplashScreenBackgroundPortraitUvs.height);
    EXPECT_FALSE(settings->GetRunInBackground());
    EXPECT_TRUE(settings->m_SupportedAspectRatios.others);
}

TEST_F(PlayerSettingsTests, ConsistencyClampsAndRestoresSixStackTraceKinds)
{
    struct Case
    {
        int density;
        int expected;
    };
    for (const Case& c : {Case {10, 30}, Case {5000, 1000}, Case {400, 400}})
    {
        settings->targetPixelDensity = c.density;
        settings->CheckConsistency();
        EXPECT_EQ(c.expected, settings->targetPixelDensity);
    }
    // Five entries instead of six, all 0, so that the entry added at index 5 shows itself by its
    // default of 1.
    settings->m_StackTraceTypes.resize_initialized(5, 0);
    settings->m_ActiveColorSpace = 7;
    settings->xboxOnePresentImmediateThreshold = 500;
    settings->CheckConsistency();
    // Stops the test on a wrong size, because the next line would otherwise read past the end of
    // the list.
    ASSERT_EQ(6u, settings->m_StackTraceTypes.size());
    EXPECT_EQ(1, settings->m_StackTraceTypes[5]);
    EXPECT_EQ(1, settings->GetActiveColorSpace());
    EXPECT_EQ(100u, settings->xboxOnePresentImmediateThreshold);
}

TEST_F(PlayerSettingsTests, OrientationQueryAndItsRangeError)
{
    // Turns off one direction only: 2 must now be refused, while 0 keeps its default and is still
    // allowed.
    settings->allowedAutorotateToLandscapeRight = false;
    EXPECT_TRUE(settings->IsOrientationAllowed(0));
    EXPECT_FALSE(settings->IsOrientationAllowed(2));
    // Opened just before the query that is out of range, so the list compared below holds what
    // that one call logs.
    ScopedLogCapture logs;
    EXPECT_FALSE(settings->IsOrientationAllowed(4));
    EXPECT_EQ(std::vector<std::string> {"orientation out of range"}, logs.Errors());
}

TEST_F(PlayerSettingsTests, FieldsSurviveAWriteAndRead)
{
    settings->productName = EngineString("Cobblecart");
    settings->runInBackground = true;
    // The values written here differ from the defaults, 0 against 1 in this case, so a field the
    // read skipped would show up in the fresh object.
    settings->m_StackTraceTypes[2] = 0;
    settings->vrSettings.oculus.dashSupport = true;
    settings->cloudEnabled = true;
    settings->m_SplashScreenLogos.push_back(SplashScreenLogo {PPtr<PlayerSettingsReferences::Sprite>(), 2.5f});
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*settings, bytes, 0);
    PlayerSettings* read = CreateObjectOfType<PlayerSettings>(kMemManager);
    ReadObjectFromBytes(*read, bytes, 0);
    EXPECT_STREQ("Cobblecart", read->productName.c_str());
    EXPECT_TRUE(read->GetRunInBackground());
    EXPECT_EQ(0, read->m_StackTraceTypes[2]);
    EXPECT_TRUE(read->vrSettings.oculus.dashSupport);
    EXPECT_TRUE(read->cloudEnabled);
    ASSERT_EQ(1u, read->m_SplashScreenLogos.size());
    EXPECT_FLOAT_EQ(2.5f, read->m_SplashScreenLogos[0].duration);
}

// The tree describes the bytes to the reader, so changing a name or version in it imitates older
// data without touching the bytes themselves.
class StoredPlayerSettingsTests : public PlayerSettingsTests
{
protected:
    void SetUp() override
    {
        PlayerSettingsTests::SetUp();
        // Static because SetUp runs before each test, while the renamed fields are registered once
        // per process.
        static bool s_Registered = false;
        if (!s_Registered)
            PlayerSettings::RegisterRenamedFields();
        s_Registered = true;
        // Builds the tree anew for each test, so an edit made by one test does not reach the next.
        TypeTreeBuildTransfer build(stored, 0);
        settings->TransferGenerateTypeTree(build);
    }
    // Writes the settings and reads them into a fresh object through the stored tree.
    PlayerSettings* ReadBack()
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        settings->TransferWrite(write);
        PlayerSettings* read = CreateObjectOfType<PlayerSettings>(kMemManager);
        CheckedReadTransfer reader(stored, bytes.data(), bytes.size(), 0);
        read->TransferSafeRead(reader);
        return read;
    }
    TypeTree stored;
};

TEST_F(StoredPlayerSettingsTests, OlderDataNamingTheBundleVersionIPhoneBundleVersionFillsIt)
{
    const int node = stored.FindChild(0, "bundleVersion");
    ASSERT_NE(TypeTree::kNoNode, node);
    // Only the description changes; the bytes still hold 3.2. If the former name were not matched,
    // the new object would keep its default of 1.0 and the comparison would fail.
    stored.SetNodeNames(node, "string", "iPhoneBundleVersion");
    settings->bundleVersion = EngineString("3.2");
    EXPECT_STREQ("3.2", ReadBack()->bundleVersion.c_str());
}

TEST_F(StoredPlayerSettingsTests, VersionTwelveDataWithTheOldSplashColourGetsTheNewOne)
{
    struct Case
    {
        int16_t version;
        ColorRGBAf stored;
        ColorRGBAf expected;
    };
    // These fractions are exact in binary, so comparing the floats with EXPECT_EQ needs no
    // tolerance.
    const ColorRGBAf other(0.5f, 0.25f, 0.125f, 1.0f);
    // The first row is the one replacement. The second shows that another colour is kept at
    // version 12, the third that version 13 keeps even the old default, so both conditions are
    // covered.
    const Case cases[] = {
        {12, PlayerSettings::kOldDefaultSplashBackground, PlayerSettings::kDefaultSplashBackground},
        {12, other, other},
        {13, PlayerSettings::kOldDefaultSplashBackground, PlayerSettings::kOldDefaultSplashBackground},
    };
    for (const Case& c : cases)
    {
        stored.Node(0).m_Version = c.version;
        settings->m_SplashScreenBackgroundColor = c.stored;
        const ColorRGBAf read = ReadBack()->m_SplashScreenBackgroundColor;
        EXPECT_EQ(c.expected.r, read.r) << "version " << c.version;
        EXPECT_EQ(c.expected.g, read.g);
        EXPECT_EQ(c.expected.b, read.b);
    }
}
}
