/*
 * Checks the quality settings manager from outside: its built-in levels, the clamping of stored
 * values, the binary layout, the reading of older stored forms, and the effects of applying a
 * level. Levels have no public setters for most fields, so the cases feed the manager hand-made
 * bytes, either plain ones in the current layout or bytes paired with a type tree that describes
 * an older layout. Applying a level changes state outside the manager, such as the texture limits,
 * the screen manager and the LOD group manager, so the cases that touch it put it back at their
 * end. User preferences go to a temporary home folder that the fixture removes.
 */
#include "Runtime/Camera/settings/QualitySettings.h"

#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Graphics/textures/GLTextureSettings.h"
#include "Runtime/Graphics/Mesh/LODGroupManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <filesystem>
#include <cmath>

namespace
{
// Fixture for the cases below. A case that stores preferences calls UseOwnHome first; the others
// leave `home` empty, and TearDown then has nothing of its own to undo.
class QualitySettingsTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { QualitySettings::RegisterClass(); }
    void TearDown() override
    {
        // Empty unless UseOwnHome ran. Without this check the home folder and the defaults would
        // be reset after cases that never changed them.
        if (!home.empty())
        {
            plat::UserDefaults::ResetStandard();
            plat::SetHomeFolder("");
            // The error code overload keeps remove_all from throwing on a filesystem error, so the
            // base class TearDown below still runs.
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        }
        ObjectSystemTest::TearDown();
    }
    // User defaults of a home folder of the test's own.
    void UseOwnHome()
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal. The returned path is copied into `home`, which outlives
        // this local buffer.
        char folder[] = "/tmp/cobble-quality-XXXXXX";
        home = mkdtemp(folder);
        plat::SetHomeFolder(home);
        plat::UserDefaults::ResetStandard();
    }
    // Path of the temporary home folder, and at the same time the mark that there is one to
    // remove.
    std::string home;
};

// Counts the resolution requests.
class CountingScreen : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override
    {
        // Counted first, then passed on to the base class, so that the pending size is recorded as
        // usual and a case can check it as well as the count.
        ++requests;
        ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    }
    // Reports success without changing a display. The size stays 640 by 480 in the getters here,
    // which is the width the pending request is compared with later.
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() const override { return Resolution {640, 480, 60}; }
    int GetSleepTimeout() const override { return -1; }
    void SetSleepTimeout(int) override {}
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
    float GetDPI() const override { return 160; }
    int GetScreenOrientation() const override { return 1; }
    void SetScreenOrientation(int) override {}
    int requests = 0;
};

// A manager read from stored data whose only level is the given one.
QualitySettings* WithOneLevel(const QualitySetting& level, int32_t strippedMaximumLODLevel = 0)
{
    // The bytes are put together by hand in the order in which the manager stores its fields:
    // current index, level count, the level, stripped LOD level. No type tree goes with them, so a
    // field added to the manager's stored form has to be added here too.
    QualitySettings* edited = CreateObjectOfType<QualitySettings>();
    dynamic_array<uint8_t> levelBytes(kMemTempAlloc);
    // The level is written into a buffer of its own, where its padding counts from offset 0.
    // Placed behind the 8-byte header it still starts on a multiple of four, so the padding the
    // reader expects is the same.
    BinaryWriteTransfer write(levelBytes, 0);
    // Transfer is not const, because the same function also reads; hence the copy of the const
    // argument.
    QualitySetting copy = level;
    copy.Transfer(write);
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    const int32_t header[] = {0, 1}; // current index, level count
    stored.insert(stored.end(), reinterpret_cast<const uint8_t*>(header), reinterpret_cast<const uint8_t*>(header) + sizeof(header));
    stored.insert(stored.end(), levelBytes.begin(), levelBytes.end());
    stored.insert(stored.end(), reinterpret_cast<const uint8_t*>(&strippedMaximumLODLevel), reinterpret_cast<const uint8_t*>(&strippedMaximumLODLevel) + 4);
    ReadObjectFromBytes(*edited, stored, 0);
    return edited;
}
}

// A created manager has no levels until Reset builds them. The three tables are indexed by level,
// so a reordered list fails on the names as well as on the values.
TEST_F(QualitySettingsTests, ResetBuildsTheSixLevelsWithUltraCurrent)
{
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    EXPECT_TRUE(settings->GetLevels().empty());
    settings->Reset();
    const char* const names[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    const int32_t antiAliasing[] = {0, 0, 0, 0, 2, 2};
    const int32_t budgets[] = {4, 16, 64, 256, 1024, 4096};
    ASSERT_EQ(6u, settings->GetLevels().size());
    for (size_t i = 0; i < 6; ++i)
    {
        const QualitySetting& level = settings->GetLevels()[i];
        EXPECT_STREQ(names[i], level.name.c_str());
        EXPECT_EQ(antiAliasing[i], level.antiAliasing) << names[i];
        EXPECT_EQ(budgets[i], level.particleRaycastBudget) << names[i];
        EXPECT_EQ(1.0f, level.resolutionScalingFixedDPIFactor);
        EXPECT_EQ(1, level.shadowProjection);
    }
    EXPECT_EQ(5, settings->GetCurrentIndex());
    EXPECT_STREQ("Ultra", settings->GetCurrent().name.c_str());
    // Index 3 is "High". It faces billboards to the camera position but has soft particles off,
    // which tells it apart from a level that simply has each switch on.
    EXPECT_TRUE(settings->GetLevels()[3].billboardsFaceCameraPosition);
    EXPECT_FALSE(settings->GetLevels()[3].softParticles);
}

// Feeds out-of-range values through storage and expects CheckConsistency to bring them back.
// Fields with a set of accepted values go down to the next accepted one and do not round to the
// nearest: 3 cascades become 2, 7 become 4, and 6 samples become 4.
TEST_F(QualitySettingsTests, ConsistencyClampsStoredValues)
{
    struct Case
    {
        int32_t cascades, expectedCascades;
        int32_t antiAliasing, expectedAntiAliasing;
        float lodBias, expectedLodBias;
    };
    // Each row pairs a stored value with its expected result, for cascades, samples and LOD bias
    // in turn. One sample means no anti-aliasing and becomes 0. The NaN row matters because
    // comparisons with NaN are false: std::clamp alone would hand it back unchanged, while 0.01 is
    // expected.
    const Case cases[] = {
        {3, 2, 3, 2, 0.0f, 0.01f},
        {0, 1, 6, 4, -1.0f, 0.01f},
        {7, 4, 16, 8, 0.5f, 0.5f},
        {4, 4, 1, 0, NAN, 0.01f},
    };
    for (const Case& c : cases)
    {
        QualitySetting level;
        level.shadowCascades = c.cascades;
        level.antiAliasing = c.antiAliasing;
        level.lodBias = c.lodBias;
        // These three are the same in each row: 3 blend weights go down to 2, texture quality 11
        // is cut to 10, and a negative shadow distance becomes 0.
        level.blendWeights = 3;
        level.textureQuality = 11;
        level.shadowDistance = -2.0f;
        QualitySettings* settings = WithOneLevel(level);
        settings->CheckConsistency();
        ASSERT_EQ(1u, settings->GetLevels().size());
        const QualitySetting& checked = settings->GetCurrent();
        EXPECT_EQ(c.expectedCascades, checked.shadowCascades) << c.cascades;
        EXPECT_EQ(c.expectedAntiAliasing, checked.antiAliasing) << c.antiAliasing;
        EXPECT_FLOAT_EQ(c.expectedLodBias, checked.lodBias) << c.lodBias;
        EXPECT_EQ(2, checked.blendWeights);
        EXPECT_EQ(10, checked.textureQuality);
        EXPECT_EQ(0.0f, checked.shadowDistance);
    }
}

// GetCurrent has to work before there are levels, so it is asked first on the empty manager.
// CheckConsistency then adds the single level, and index 0 must point at it.
TEST_F(QualitySettingsTests, EmptyListBecomesHighAndTheIndexStaysInRange)
{
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    EXPECT_EQ(0, settings->GetCurrent().antiAliasing); // the default level while empty
    settings->CheckConsistency();
    ASSERT_EQ(1u, settings->GetLevels().size());
    EXPECT_STREQ("High", settings->GetCurrent().name.c_str());
    EXPECT_EQ(0, settings->GetCurrentIndex());

    settings->Reset();
    // With six levels the valid indices are 0 to 5: 99 ends at 5, -5 at 0, and 2 is taken as it
    // is.
    for (const auto& [requested, expected] : {std::pair {99, 5}, std::pair {-5, 0}, std::pair {2, 2}})
    {
        settings->SetCurrentIndex(requested);
        EXPECT_EQ(expected, settings->GetCurrentIndex()) << requested;
    }
}

// Checks the stored form three ways: by its byte count, by the type tree built for it, and by
// reading the bytes back through that tree. A field left out of the transfer function would show
// in the byte count even if nothing compares its value.
TEST_F(QualitySettingsTests, StoredFormKeepsEveryLevelField)
{
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    settings->Reset();
    settings->SetCurrentIndex(4);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*settings, bytes, 0);
    // Current index, count, then per level: the name, 16 words (the cascade splits are three),
    // 4 switch bytes, 7 words; then the stripped LOD level.
    size_t expected = 4 + 4 + 4;
    // The name takes a 4-byte length and its characters padded to a multiple of four. "Very High"
    // has 9 characters, so 4 + 12 + 64 + 4 + 28 = 112 bytes; "Low" has 3, so 4 + 4 + 96 = 104. The
    // six levels come to 644 bytes, and with the 12 around them to 656.
    for (const QualitySetting& level : settings->GetLevels())
        expected += 4 + (level.name.size() + 3) / 4 * 4 + 16 * 4 + 4 + 7 * 4;
    EXPECT_EQ(expected, bytes.size());

    TypeTree tree;
    BuildTypeTreeOfObject(*settings, tree, 0);
    EXPECT_EQ(5, tree.Node(0).m_Version);
    const int list = tree.FindChild(0, "m_QualitySettings");
    ASSERT_NE(TypeTree::kNoNode, list);
    // The list node's first child describes the array, and the element's description is the second
    // child of that one, so the walk goes down twice and then one step sideways.
    const int element = tree.NextSibling(tree.FirstChild(tree.FirstChild(list)));
    EXPECT_STREQ("QualitySetting", tree.Type(element));
    // The level carries a version of its own, separate from the manager's 5. Reading an old level
    // depends on this number and not on the manager's.
    EXPECT_EQ(2, tree.Node(element).m_Version);
    EXPECT_EQ(kHideInEditorMetaFlag, tree.Node(tree.FindChild(element, "softVegetation")).m_MetaFlag);

    // A fresh manager starts without levels, so what is found after the read came from the bytes.
    // Index 4 differs from the 5 that Reset sets, which shows that the stored index was read.
    QualitySettings* read = CreateObjectOfType<QualitySettings>();
    CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
    read->TransferSafeRead(transfer);
    ASSERT_EQ(6u, read->GetLevels().size());
    EXPECT_EQ(4, read->GetCurrentIndex());
    EXPECT_STREQ("Very High", read->GetCurrent().name.c_str());
    EXPECT_EQ(2, read->GetCurrent().antiAliasing);
    EXPECT_FLOAT_EQ(0.46666667f, read->GetCurrent().shadowCascade4Split.z);
    EXPECT_TRUE(read->GetCurrent().softVegetation);
}

namespace
{
// Covers how OnLoaded combines the stored index with the preference: none leaves the index alone,
// an integer is clamped to the levels, and values of other types are treated by their kind. The
// steps build on each other, since each starts from the index the one before left.
TEST_F(QualitySettingsTests, ThePlayerPreferenceChoosesTheLevelAfterLoadingClamped)
{
    // Has to come before the first access to the preferences; otherwise a value kept for the user
    // running the tests could choose the level.
    UseOwnHome();
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    settings->Reset();
    settings->SetCurrentIndex(1);
    settings->OnLoaded(0);
    // No preference: the stored index stays.
    EXPECT_EQ(1, settings->GetCurrentIndex());
    // The pair {3, 3} has to stay last: the check after the loop expects index 3 to be still in
    // force once the real number is ignored.
    for (const auto& [stored, expected] : {std::pair {99, 5}, std::pair {-5, 0}, std::pair {3, 3}})
    {
        PlayerPrefs::SetInt(kGraphicsQualityPreference, stored);
        settings->OnLoaded(0);
        EXPECT_EQ(expected, settings->GetCurrentIndex()) << stored;
    }
    // A real another writer stored is ignored; a boolean is a char-typed number on the platform and
    // reads as 0 or 1.
    plat::UserDefaults::Standard().Set(kGraphicsQualityPreference, plat::PropertyValue(4.0));
    // Had 4.0 been converted to an integer, the index would now be 4.
    settings->OnLoaded(0);
    EXPECT_EQ(3, settings->GetCurrentIndex());
    plat::UserDefaults::Standard().Set(kGraphicsQualityPreference, plat::PropertyValue(true));
    settings->OnLoaded(0);
    EXPECT_EQ(1, settings->GetCurrentIndex());
}

// Runs one pair of levels with and without expensive changes, so that both conditions are seen to
// be needed: the flag must be set and the levels must differ in samples or swap interval.
TEST_F(QualitySettingsTests, OnlyAnExpensiveChangeOfSamplesOrSwapIntervalRequestsTheResolution)
{
    CountingScreen* screen = new CountingScreen();
    // Installed before a level is applied, since ApplySettings reaches the screen through the
    // global manager and would otherwise not be counted.
    SetScreenManager(screen);
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    settings->Reset();
    // "High" and "Medium" differ in neither; "Very High" has other samples.
    settings->SetCurrentIndex(3);
    // The arguments are the previous index and the expensive flag. Level 3 is current throughout:
    // against level 2 both have 0 samples, against level 4 it is 0 to 2.
    settings->ApplySettings(2, true);
    EXPECT_EQ(0, screen->requests);
    settings->ApplySettings(4, false);
    EXPECT_EQ(0, screen->requests);
    settings->ApplySettings(4, true);
    EXPECT_EQ(1, screen->requests);
    // The request asks for the size the screen already has; it is there to renew the output and
    // not to resize it.
    EXPECT_EQ(640, screen->GetPendingWidth());
    // Takes the counting screen out of the global slot so that later cases do not find it there.
    SetScreenManager(nullptr);
}

// Applies levels and reads back the global state they change. The first part runs without a LOD
// group manager, the second with one, because ApplySettings must cope with both and must not
// create the manager itself.
TEST_F(QualitySettingsTests, ApplyingALevelSetsTheTextureFilteringAndMipLimitAndTheLODSettings)
{
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    settings->Reset();
    // Without a LOD group manager none is made.
    settings->SetCurrentIndex(0);
    // The previous index -1 matches no level. "Very Low" has texture quality 1, which becomes the
    // mip limit, and anisotropic textures 0, which brings the maximum down to 1.
    settings->ApplySettings(-1, false);
    EXPECT_EQ(nullptr, GetLODGroupManagerPtr());
    EXPECT_EQ(1, Texture::GetMasterTextureLimit());
    EXPECT_EQ(1, GetGlobalAnisoLimits().maximum);

    CreateLODGroupManager();
    struct Case
    {
        int level;
        int maximumLOD;
        int stripped;
        int expectedMipLimit, expectedAnisoMinimum, expectedAnisoMaximum, expectedMaximumLOD;
        float expectedBias;
    };
    // Columns follow the struct above. The expected maximum LOD is the larger of the level's own
    // and the stripped one: 1 and 0 give 1, while 1 and 3 give 3. The bias is the built-in level's
    // own value.
    const Case cases[] = {
        {2, 0, 0, 0, 1, 16, 0, 0.7f},
        {5, 1, 0, 0, 9, 16, 1, 2.0f},
        // A playing build keeps no geometry below the stripped level.
        {4, 1, 3, 0, 9, 16, 3, 1.5f},
    };
    for (const Case& c : cases)
    {
        dynamic_array<QualitySetting> levels(kMemTempAlloc);
        QualitySettings::BuildBuiltinLevels(levels);
        // Starting from a built-in level keeps the bias and texture values real; the maximum LOD
        // level alone is changed.
        QualitySetting edited = levels[static_cast<size_t>(c.level)];
        edited.maximumLODLevel = c.maximumLOD;
        QualitySettings* one = WithOneLevel(edited, c.stripped);
        one->ApplySettings(-1, false);
        EXPECT_EQ(c.expectedMipLimit, Texture::GetMasterTextureLimit()) << c.level;
        EXPECT_EQ(c.expectedAnisoMinimum, GetGlobalAnisoLimits().minimum) << c.level;
        EXPECT_EQ(c.expectedAnisoMaximum, GetGlobalAnisoLimits().maximum) << c.level;
        EXPECT_FLOAT_EQ(c.expectedBias, GetLODGroupManager().GetLODBias()) << c.level;
        EXPECT_EQ(c.expectedMaximumLOD, GetLODGroupManager().GetMaximumLODLevel()) << c.level;
    }
    // The manager, the mip limit and the anisotropy mode are global and would carry over into the
    // cases that run next.
    DestroyLODGroupManager();
    Texture::SetMasterTextureLimit(0, false);
    Texture::SetAnisotropicFiltering(1, false);
}

// Reset leaves "Ultra" current, so the setter has to write into the level at index 5 of the list
// itself, as the last check confirms, and not into a separate copy.
TEST_F(QualitySettingsTests, TheShadowDistanceOfTheCurrentLevelIsNeverNegative)
{
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    settings->Reset();
    settings->SetShadowDistance(-3.0f);
    EXPECT_EQ(0.0f, settings->GetCurrentShadowDistance());
    settings->SetShadowDistance(12.5f);
    EXPECT_EQ(12.5f, settings->GetCurrentShadowDistance());
    EXPECT_EQ(12.5f, settings->GetLevels()[5].shadowDistance);
}
}

namespace
{
// A level record of an older version, described field by field. Array elements are described by
// a default one.
struct StoredLevel
{
    // The version of the level record. It stays 1 even when the manager around it has version 4, 3
    // or 2, which is what makes the reader look for "syncToVBL".
    int version = 1;
    // With a flag off, the field is missing from the type tree and from the bytes alike. Elements
    // of a list share one description made from a default level, so the flags may differ from
    // their defaults just for the six named levels.
    bool withName = true;
    EngineString name;
    int32_t pixelLightCount = 0;
    int32_t shadowProjection = 1;
    bool withSyncToVBL = true;
    bool syncToVBL = false;

    static const char* GetTypeString() { return "QualitySetting"; }
    // Runs twice for each record, once to build the type tree and once to write the bytes. Both
    // runs must take the same branches, or the tree would describe other bytes than those written.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        if (withName)
            transfer.Transfer(name, "name");
        transfer.Transfer(pixelLightCount, "pixelLightCount");
        transfer.Transfer(shadowProjection, "shadowProjection");
        if (withSyncToVBL)
            transfer.Transfer(syncToVBL, "syncToVBL");
        // The bool takes one byte, so padding follows it to bring the next record back to a
        // four-byte boundary.
        transfer.Align();
    }
};

// The manager's older stored forms: the list with the three default indices (version 4), the
// six named fields (version 3 and below).
struct StoredQualitySettings
{
    int version = 4;
    dynamic_array<StoredLevel> list {kMemTempAlloc};
    // Differs from the stored current index 4, the standalone default 3 and the editor default 5,
    // so a manager that ends at index 1 can have taken it from this field alone.
    int32_t mobileDefault = 1;
    StoredLevel named[QualitySettings::kBuiltinLevelCount];
    bool withNamed = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        int32_t current = 4;
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(list, "m_QualitySettings");
        transfer.Align();
        int32_t standalone = 3, editor = 5;
        transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
        transfer.Transfer(mobileDefault, "m_DefaultMobileQuality");
        transfer.Transfer(editor, "m_EditorQuality");
        // Stored field names, which the reader looks up by text. They are not the names the levels
        // have after reading: the first field, for example, ends as "Very Low".
        static const char* const kNames[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
        if (withNamed)
            for (int i = 0; i < QualitySettings::kBuiltinLevelCount; ++i)
                transfer.Transfer(named[i], kNames[i]);
        int32_t stripped = 0;
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    }
};

// Turns a described old form into a current manager. The same Transfer function first builds the
// tree and then writes the bytes, and the checked read matches the two by field name, so missing
// or moved fields are handled as for a real old file.
QualitySettings* ReadStoredQuality(StoredQualitySettings& stored)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        // The fields need a root node to hang from, so they are transferred between this call and
        // EndTransfer. The inner block ends the builder's life before the tree is used for
        // reading.
        build.BeginTransfer("Base", "QualitySettings", nullptr, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    stored.Transfer(write);
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    settings->TransferSafeRead(read);
    return settings;
}

// Goes through three old layouts. The values are chosen so that each source is visible in the
// result: light counts from 10 mark listed levels, counts from 20 mark named fields, and names
// tell stored from built-in ones.
TEST_F(QualitySettingsTests, OlderStoredFormsReadIntoTheCurrentLevels)
{
    const char* const builtinNames[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    // Version 4: six listed levels take the built-in names, the mobile default becomes current,
    // and a version-1 level's swap interval comes from "syncToVBL".
    {
        StoredQualitySettings stored;
        stored.list.resize(6);
        for (size_t i = 0; i < 6; ++i)
        {
            stored.list[i].name = "stored";
            stored.list[i].pixelLightCount = static_cast<int32_t>(10 + i);
            // Odd levels sync, so the expected swap intervals run 0, 1, 0, 1, 0, 1 and a value
            // applied to the wrong level would show.
            stored.list[i].syncToVBL = i % 2 == 1;
        }
        stored.mobileDefault = 1;
        QualitySettings* settings = ReadStoredQuality(stored);
        ASSERT_EQ(6u, settings->GetLevels().size());
        EXPECT_EQ(1, settings->GetCurrentIndex());
        for (size_t i = 0; i < 6; ++i)
        {
            const QualitySetting& level = settings->GetLevels()[i];
            EXPECT_STREQ(builtinNames[i], level.name.c_str());
            EXPECT_EQ(static_cast<int32_t>(10 + i), level.pixelLightCount);
            EXPECT_EQ(static_cast<int32_t>(i % 2), level.vSyncCount) << i;
        }
    }
    // Any other count keeps the stored names.
    {
        StoredQualitySettings stored;
        // Two levels are not the built-in set, so renaming them would overwrite the user's own
        // names.
        stored.list.resize(2);
        stored.list[0].name = "Mine";
        QualitySettings* settings = ReadStoredQuality(stored);
        ASSERT_EQ(2u, settings->GetLevels().size());
        EXPECT_STREQ("Mine", settings->GetLevels()[0].name.c_str());
    }
    // Versions 3 and 2: the six named fields replace the list; a stored name wins over the built-in one;
    // version 2 has no shadow projection yet; a level without "syncToVBL" does not sync.
    for (int version : {3, 2})
    {
        StoredQualitySettings stored;
        stored.version = version;
        // One listed level beside the six named ones: a result of six levels shows that the list
        // was replaced and not extended to seven.
        stored.list.resize(1);
        stored.withNamed = true;
        for (int i = 0; i < QualitySettings::kBuiltinLevelCount; ++i)
        {
            stored.named[i].withName = false;
            stored.named[i].pixelLightCount = 20 + i;
            // Version 2 is expected to give 0 although 1 is stored here, so the manager's version
            // decides and not the presence of the field.
            stored.named[i].shadowProjection = 1;
            stored.named[i].syncToVBL = true;
        }
        // Level 4 lacks the sync field and level 2 alone has a name, so both exceptions are
        // checked beside levels that follow the common path.
        stored.named[4].withSyncToVBL = false;
        stored.named[2].withName = true;
        stored.named[2].name = "Renamed";
        QualitySettings* settings = ReadStoredQuality(stored);
        ASSERT_EQ(6u, settings->GetLevels().size()) << version;
        for (size_t i = 0; i < 6; ++i)
        {
            const QualitySetting& level = settings->GetLevels()[i];
            EXPECT_STREQ(i == 2 ? "Renamed" : builtinNames[i], level.name.c_str()) << version;
            EXPECT_EQ(static_cast<int32_t>(20 + i), level.pixelLightCount) << version;
            EXPECT_EQ(version == 2 ? 0 : 1, level.shadowProjection) << version;
            EXPECT_EQ(i == 4 ? 0 : 1, level.vSyncCount) << version << " level " << i;
        }
        // Fields the old record lacks keep the built-in level's values.
        EXPECT_EQ(4096, settings->GetLevels()[5].particleRaycastBudget);
    }
}
}
