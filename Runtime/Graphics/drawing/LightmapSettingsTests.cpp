/*
 * Drives LightmapSettings directly, with managers, renderers and probes made in the fixture and no
 * player running. The Stored structs write data in the form of older versions: one Transfer method
 * describes the fields as a type tree and writes their bytes, and a new manager then reads those
 * bytes by that tree. The remaining tests call the manager's own entry points for appending,
 * loading and unloading. They hand it a scene pointer, instance IDs and a load mode, then check
 * the lightmap count, the scene ranges and the renderers' packed indices. Baked indices, scene
 * ranges and the render record have to stay in step, so several tests check more than one of them.
 */
#include "Runtime/Graphics/drawing/LightmapSettings.h"

#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Identities only: no RuntimeScene lives at these addresses, so the manager may store and compare
// the pointers on the tested paths but must not read through them.
const RuntimeScene* const kFirstScene = reinterpret_cast<const RuntimeScene*>(0x100);
const RuntimeScene* const kSecondScene = reinterpret_cast<const RuntimeScene*>(0x200);
const RuntimeScene* const kThirdScene = reinterpret_cast<const RuntimeScene*>(0x300);

// Collects log messages while it lives. Its own address is the callback data, so it has to stay
// where it was made until the destructor unregisters it. Tests create it after the setup whose
// messages they don't want to see.
struct LightmapLog
{
    LightmapLog() { RegisterLogCallback(&Handler, this); }
    ~LightmapLog() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        // Warnings alone get a prefix; all other types look alike in the list, so an expected text
        // without "warning: " proves that the message was not a warning.
        static_cast<LightmapLog*>(data)->messages.push_back((type == kLogTypeWarning ? "warning: " : "") + std::string(entry.message));
    }
    std::vector<std::string> messages;
};

// The stored forms of older versions, written and described field by field.
struct StoredLightmapData
{
    // Picks the field set as well as the version tag: 1 writes the second texture as
    // "m_IndirectLightmap" and no mask, 2 writes it as "m_DirLightmap" with the mask after it.
    int version = 2;
    PPtr<Texture2D> lightmap, second, shadowMask;

    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(lightmap, "m_Lightmap");
        transfer.Transfer(second, version <= 1 ? "m_IndirectLightmap" : "m_DirLightmap");
        if (version >= 2)
            transfer.Transfer(shadowMask, "m_ShadowMask");
    }
};

// The GI settings nested in the stored manager. They carry a version of their own, so a test can
// combine old GI settings with a current manager.
struct StoredGISettings
{
    int version = 2;
    // Separate from the version, because version 1 data is tested both with and without this
    // field.
    bool withDynamicEnvironment = false;
    bool dynamicEnvironment = false;
    uint32_t environmentMode = 0;
    bool baked = true, realtime = true;

    static const char* GetTypeString() { return "GISettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        // Four different values, so a reader that mixes up two scales shows: the 3 must come back
        // as m_IndirectOutputScale.
        float scales[4] = {2, 3, 4, 5};
        transfer.Transfer(scales[0], "m_BounceScale");
        transfer.Transfer(scales[1], "m_IndirectOutputScale");
        transfer.Transfer(scales[2], "m_AlbedoBoost");
        transfer.Transfer(scales[3], "m_TemporalCoherenceThreshold");
        if (version >= 2)
            transfer.Transfer(environmentMode, "m_EnvironmentLightingMode");
        transfer.Transfer(baked, "m_EnableBakedLightmaps");
        transfer.Transfer(realtime, "m_EnableRealtimeLightmaps");
        if (withDynamicEnvironment)
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        // Pads after the bools, so the field after these settings starts aligned whether two or
        // three of them were written.
        transfer.Align();
    }
};

// The name under which the shadow mask choice is stored. It is set apart from the version, so a
// version 9 manager can be written with the mode or with nothing at all.
enum class ShadowMaskField
{
    kNone,
    kMode,    // "m_ShadowMaskMode" (int)
    kOldBool, // "m_UseShadowMask"
    kCurrent, // "m_UseShadowmask"
};

// A whole stored manager. The order of the Transfer calls is the order of the bytes, and the
// defaults describe version 11, so a test sets just the fields in which its case differs.
struct StoredLightmapSettings
{
    int version = 11;
    int32_t lightmapsMode = 1;
    dynamic_array<StoredLightmapData> lightmaps {kMemTempAlloc};
    StoredGISettings gi;
    ShadowMaskField shadowField = ShadowMaskField::kCurrent;
    int32_t shadowMaskMode = 0;
    bool shadowMask = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        // An empty scene mapping and an unset probe reference fill the places of these two fields;
        // no test gives them content.
        EnlightenSceneMapping mapping;
        transfer.Transfer(mapping, "m_EnlightenSceneMapping");
        PPtr<LightProbes> probes;
        transfer.Transfer(probes, "m_LightProbes");
        transfer.Transfer(lightmaps, "m_Lightmaps");
        transfer.Align();
        transfer.Transfer(lightmapsMode, "m_LightmapsMode");
        transfer.Align();
        transfer.Transfer(gi, "m_GISettings");
        // At most one of the three names is written; with kNone the stream ends after the GI
        // settings.
        if (shadowField == ShadowMaskField::kMode)
            transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
        else if (shadowField == ShadowMaskField::kOldBool)
            transfer.Transfer(shadowMask, "m_UseShadowMask");
        else if (shadowField == ShadowMaskField::kCurrent)
            transfer.Transfer(shadowMask, "m_UseShadowmask");
    }
};

class LightmapSettingsTests : public MeshTests
{
protected:
    // Adds to the mesh fixture's classes the ones these tests create or refer to: the manager, the
    // probes and the texture classes behind the lightmap references.
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        LightmapSettings::RegisterClass();
        LightProbes::RegisterClass();
    }

    // Tests may hold several managers at once, as the additive loads do with the current one and
    // the loaded one. The slot test puts its manager into the global slot itself.
    LightmapSettings& NewSettings() { return *CreateObjectOfType<LightmapSettings>(kMemRenderer); }

    // Runs the same Transfer twice, once into a type tree and once into bytes, then lets a new
    // manager read the bytes as the tree describes them. The stored object must not change between
    // the two passes, because its version and shadowField decide which fields exist: a tree from
    // other values would not fit the bytes.
    LightmapSettings& ReadStored(StoredLightmapSettings& stored)
    {
        TypeTree tree;
        {
            TypeTreeBuildTransfer build(tree, 0);
            // The root node is opened by hand, because calling stored.Transfer directly adds the
            // fields but no node around them.
            build.BeginTransfer("Base", "LightmapSettings", nullptr, 0);
            stored.Transfer(build);
            build.EndTransfer();
        }
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        stored.Transfer(write);
        LightmapSettings& settings = NewSettings();
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        settings.TransferSafeRead(read);
        return settings;
    }

    // Entries without textures. That is enough for tests that count lightmaps and move indices,
    // and it lets them make 65530 entries without any image data.
    static dynamic_array<LightmapData> Lightmaps(size_t count)
    {
        dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
        lightmaps.resize(count);
        return lightmaps;
    }
};

// Some rows traced: stored mode 0 stays 0 in version 4 but becomes 1 in version 3. In version 9 a
// shadow mask mode of 2 turns the mask on and 0 leaves it off. In version 8 the stored lightmaps
// mode 2 with mask mode 1 becomes mode 1 with the mask on.
TEST_F(LightmapSettingsTests, EveryStoredVersionReadsIntoTheCurrentFields)
{
    // The first five columns are what gets stored, the last three what the manager must hold after
    // reading.
    struct Case
    {
        int version;
        int32_t storedMode;
        ShadowMaskField shadowField;
        int32_t shadowMaskMode;
        bool storedShadowMask;
        int32_t mode;
        bool useShadowmask;
        bool realtime;
    } cases[] = {
        {11, 0, ShadowMaskField::kCurrent, 0, false, 0, false, true},
        {11, 2, ShadowMaskField::kCurrent, 0, true, 2, true, true},
        {10, 0, ShadowMaskField::kOldBool, 0, false, 0, false, true},
        {10, 1, ShadowMaskField::kOldBool, 0, true, 1, true, true},
        {9, 0, ShadowMaskField::kMode, 2, false, 0, true, true},
        {9, 0, ShadowMaskField::kMode, 0, false, 0, false, true},
        {9, 0, ShadowMaskField::kNone, 0, false, 0, false, true},
        {8, 2, ShadowMaskField::kMode, 1, false, 1, true, true},
        {4, 0, ShadowMaskField::kNone, 0, false, 0, false, true},
        {3, 0, ShadowMaskField::kNone, 0, false, 1, false, true},
        {1, 0, ShadowMaskField::kNone, 0, false, 1, false, false},
    };
    for (const Case& c : cases)
    {
        StoredLightmapSettings stored;
        stored.version = c.version;
        stored.lightmapsMode = c.storedMode;
        stored.shadowField = c.shadowField;
        stored.shadowMaskMode = c.shadowMaskMode;
        stored.shadowMask = c.storedShadowMask;
        // Stored as false while realtime stays true. The version 1 row expects the opposite of
        // both, baked on and realtime off; the other rows expect the stored values back.
        stored.gi.baked = false;
        LightmapSettings& settings = ReadStored(stored);
        EXPECT_EQ(c.mode, settings.GetLightmapsMode()) << "version " << c.version;
        EXPECT_EQ(c.useShadowmask, settings.GetUseShadowmask()) << "version " << c.version;
        EXPECT_EQ(c.realtime, settings.GetRenderData().giSettings.m_EnableRealtimeLightmaps) << "version " << c.version;
        EXPECT_EQ(c.version <= 1, settings.GetRenderData().giSettings.m_EnableBakedLightmaps) << "version " << c.version;
        EXPECT_FLOAT_EQ(3.0f, settings.GetRenderData().giSettings.m_IndirectOutputScale);
    }
}

TEST_F(LightmapSettingsTests, OldGISettingsAndLightmapDataAreBroughtUpToDate)
{
    // Version 1 has no environment mode, so it is derived: no "m_DynamicEnv" gives 0, a stored
    // false gives 1 and a stored true gives 0.
    const struct
    {
        bool withField, dynamicEnvironment;
        uint32_t mode;
    } environments[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}};
    for (const auto& e : environments)
    {
        StoredLightmapSettings stored;
        stored.gi.version = 1;
        stored.gi.withDynamicEnvironment = e.withField;
        stored.gi.dynamicEnvironment = e.dynamicEnvironment;
        LightmapSettings& settings = ReadStored(stored);
        EXPECT_EQ(e.mode, settings.GetRenderData().giSettings.m_EnvironmentLightingMode) << e.withField << e.dynamicEnvironment;
    }
    StoredLightmapSettings stored;
    stored.lightmaps.resize(1);
    stored.lightmaps[0].version = 1;
    // No textures with the IDs 41 and 77 are made; the test compares the IDs and never resolves
    // them. The 77 is stored as "m_IndirectLightmap" and must arrive in m_DirLightmap.
    stored.lightmaps[0].lightmap.SetInstanceID(41);
    stored.lightmaps[0].second.SetInstanceID(77);
    LightmapSettings& settings = ReadStored(stored);
    ASSERT_EQ(1u, settings.GetLightmaps().size());
    EXPECT_EQ(41, settings.GetLightmaps()[0].m_Lightmap.GetInstanceID());
    EXPECT_EQ(77, settings.GetLightmaps()[0].m_DirLightmap.GetInstanceID());
}

TEST_F(LightmapSettingsTests, BakedEnvironmentWithoutBakedLightmapsIsStoredAsRealtime)
{
    LightmapSettings& settings = NewSettings();
    GISettings& gi = settings.GetGISettings();
    // Mode 1 needs baked lightmaps, so this pair is the one that writing has to correct.
    gi.m_EnableBakedLightmaps = false;
    gi.m_EnvironmentLightingMode = 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    settings.TransferWrite(write);
    // The correction belongs to the written data alone: the manager still holds 1 after the write,
    // while the copy read back below holds 0.
    EXPECT_EQ(1u, settings.GetRenderData().giSettings.m_EnvironmentLightingMode);
    LightmapSettings& back = NewSettings();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back.TransferRead(read);
    // Reading must use up exactly the bytes written; a field that one side transfers and the other
    // skips would show here.
    EXPECT_EQ(read.GetPosition(), bytes.size());
    EXPECT_EQ(0u, back.GetRenderData().giSettings.m_EnvironmentLightingMode);
    EXPECT_FALSE(back.GetRenderData().giSettings.m_EnableBakedLightmaps);
}

TEST_F(LightmapSettingsTests, RenderJobsKeepTheRecordTheyAcquired)
{
    LightmapSettings& settings = NewSettings();
    // This counted reference makes the record shared. Asking for the GI settings to edit must then
    // give the manager a record of its own, so the job still reads 1 after the manager is set to
    // 3.
    LightmapRenderData* job = settings.AcquireRenderData();
    settings.GetGISettings().m_BounceScale = 3.0f;
    EXPECT_FLOAT_EQ(1.0f, job->giSettings.m_BounceScale);
    EXPECT_FLOAT_EQ(3.0f, settings.GetRenderData().giSettings.m_BounceScale);
    EXPECT_NE(job, &settings.GetRenderData());
    job->Release();
}

// 65530 + 4 = 65534 is past the limit of 65533, so the whole append is refused and the count stays
// at 65530. 65530 + 3 = 65533 just fits.
TEST_F(LightmapSettingsTests, AppendingStopsShortOfTheReservedIndices)
{
    LightmapSettings& settings = NewSettings();
    settings.AppendLightmaps(kFirstScene, Lightmaps(65530));
    LightmapLog log;
    settings.AppendLightmaps(kSecondScene, Lightmaps(4));
    EXPECT_EQ(std::vector<std::string> {"Can't append 4 lightmaps, since that would exceed the 65533 lightmaps limit. "}, log.messages);
    EXPECT_EQ(65530u, settings.GetLightmaps().size());
    settings.AppendLightmaps(kSecondScene, Lightmaps(3));
    EXPECT_EQ(65533u, settings.GetLightmaps().size());
    // Missing textures are black and no shadow mask.
    const LightmapRenderData& data = settings.GetRenderData();
    ASSERT_EQ(65533u, data.lightmapTextures.size());
    // Checked for validity first, because two unset IDs would also pass the comparison on the next
    // line.
    EXPECT_TRUE(data.lightmapTextures[0].lightmap.IsValid());
    EXPECT_EQ(data.lightmapTextures[0].lightmap, data.lightmapTextures[65532].shadowMask);
    EXPECT_FALSE(data.hasShadowMask);
}

// The current manager has 2 lightmaps and 1 GI system, so baked halves move by 2 and realtime
// halves by 1. 0x00000001 becomes 0x00010003. 0x0002FFFE keeps its reserved low half and becomes
// 0x0003FFFE. 0xFFFEFFFF is reserved in both halves and stays.
TEST_F(LightmapSettingsTests, AnAdditiveLoadAppendsItsLightmapsAndShiftsItsRenderers)
{
    LightmapSettings& current = NewSettings();
    current.SetLightmaps(Lightmaps(2));
    // Mode 0 records the lightmaps already set as the range of the first scene; the second scene's
    // range can then start at 2.
    current.OnSceneLoaded(kFirstScene, {}, 0);
    ASSERT_EQ(1u, current.GetSceneLightmapRanges().size());
    EnlightenSystemAtlasInformation atlas;
    current.GetEnlightenSceneMapping().m_SystemAtlases.push_back(atlas);

    LightmapSettings& loaded = NewSettings();
    // Differs from the current mode 1 to provoke the warning; the current manager's mode must win.
    loaded.SetLightmapsMode(0);
    loaded.SetLightmaps(Lightmaps(3));
    MeshRenderer* renderers[3] = {CreateObjectOfType<MeshRenderer>(), CreateObjectOfType<MeshRenderer>(), CreateObjectOfType<MeshRenderer>()};
    renderers[0]->SetLightmapIndices(0x00000001u);
    renderers[1]->SetLightmapIndices(0xFFFEFFFFu);
    renderers[2]->SetLightmapIndices(0x0002FFFEu);
    LightmapLog log;
    // The loaded manager's ID sits between the renderers on purpose: a renderer listed before it
    // has to be shifted just like those after it.
    current.OnSceneLoaded(kSecondScene,
        {renderers[0]->GetInstanceID(), loaded.GetInstanceID(), renderers[1]->GetInstanceID(), renderers[2]->GetInstanceID()}, 1);
    EXPECT_EQ(std::vector<std::string> {"warning: The loaded level has a different lightmaps mode than the current one. Current: Directional. "
                                        "Loaded: Non-Directional. Will use: Directional."},
        log.messages);
    EXPECT_EQ(1, current.GetLightmapsMode());
    EXPECT_EQ(5u, current.GetLightmaps().size());
    EXPECT_EQ(0x00010003u, renderers[0]->GetLightmapIndices());
    EXPECT_EQ(0xFFFEFFFFu, renderers[1]->GetLightmapIndices());
    EXPECT_EQ(0x0003FFFEu, renderers[2]->GetLightmapIndices());
    ASSERT_EQ(2u, current.GetSceneLightmapRanges().size());
    EXPECT_EQ(2, current.GetSceneLightmapRanges()[1].firstStart);
    EXPECT_EQ(3, current.GetSceneLightmapRanges()[1].firstCount);
}

TEST_F(LightmapSettingsTests, AnAdditiveLoadTakesTheLoadedProbesOnlyWhenTheyHoldAProbe)
{
    LightmapSettings& current = NewSettings();
    LightProbes* ours = CreateObjectOfType<LightProbes>();
    // A position without tetrahedra, so the two queries below must give different answers.
    ours->GetData().m_Positions.push_back(Vector3f(0, 0, 0));
    current.SetLightProbes(ours);
    EXPECT_TRUE(current.HasLightProbes());
    EXPECT_FALSE(current.HasLightProbeTetrahedra());

    // No lightmaps and no GI systems in the loaded scene: its probes still count.
    LightmapSettings& withProbes = NewSettings();
    LightProbes* theirs = CreateObjectOfType<LightProbes>();
    theirs->GetData().m_Positions.push_back(Vector3f(1, 2, 3));
    withProbes.SetLightProbes(theirs);
    LightmapSettings& withEmptyProbes = NewSettings();
    withEmptyProbes.SetLightProbes(CreateObjectOfType<LightProbes>());

    current.OnSceneLoaded(kSecondScene, {withEmptyProbes.GetInstanceID()}, 1);
    EXPECT_EQ(ours, current.GetLightProbes());
    // Mode 2 replaces instead of adding, so the loaded scene's probes are not merged even though
    // they hold a position. Mode 5 below adds, and takes them.
    current.OnSceneLoaded(kSecondScene, {withProbes.GetInstanceID()}, 2);
    EXPECT_EQ(ours, current.GetLightProbes());
    current.OnSceneLoaded(kSecondScene, {withProbes.GetInstanceID()}, 5);
    EXPECT_EQ(theirs, current.GetLightProbes());
}

// The scenes hold the indices 0 to 1, 2 to 4 and 5. Cutting out the middle three turns index 5
// into 2 and leaves index 1 alone; the third scene's range then starts at 2.
TEST_F(LightmapSettingsTests, UnloadingAnEarlierSceneShiftsOnlyTheLaterIndices)
{
    LightmapSettings& settings = NewSettings();
    settings.AppendLightmaps(kFirstScene, Lightmaps(2));
    settings.AppendLightmaps(kSecondScene, Lightmaps(3));
    settings.AppendLightmaps(kThirdScene, Lightmaps(1));
    MeshRenderer* early = CreateObjectOfType<MeshRenderer>();
    MeshRenderer* late = CreateObjectOfType<MeshRenderer>();
    MeshRenderer* reserved = CreateObjectOfType<MeshRenderer>();
    early->SetLightmapIndices(1);
    late->SetLightmapIndices(5);
    reserved->SetLightmapIndices(0xFFFFFFFEu);
    settings.OnSceneUnloaded(kSecondScene);
    EXPECT_EQ(3u, settings.GetLightmaps().size());
    EXPECT_EQ(1u, early->GetLightmapIndices());
    EXPECT_EQ(2u, late->GetLightmapIndices());
    EXPECT_EQ(0xFFFFFFFEu, reserved->GetLightmapIndices());
    ASSERT_EQ(2u, settings.GetSceneLightmapRanges().size());
    EXPECT_EQ(2, settings.GetSceneLightmapRanges()[1].firstStart);
    // The last scene: nothing after it moves.
    EXPECT_EQ(std::make_pair(-1, 0), settings.RemoveLightmapsOfScene(kThirdScene));
    // The scene has no range any more, and the answer is the same (-1, 0) as for removing the last
    // range: no renderer needs a shift.
    EXPECT_EQ(std::make_pair(-1, 0), settings.RemoveLightmapsOfScene(kThirdScene));
    EXPECT_EQ(2u, late->GetLightmapIndices());
}

TEST_F(LightmapSettingsTests, DecodeValuesFollowTheFirstLightmapsUsage)
{
    LightmapSettings& settings = NewSettings();
    float values[4];
    settings.GetLightmapDecodeValues(values);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), std::vector<float>(values, values + 4));
    GetRealtimeLightmapDecodeValues(true, values);
    EXPECT_EQ(1.0f, values[0]);
    GetRealtimeLightmapDecodeValues(false, values);
    EXPECT_EQ(5.0f, values[0]);
}
}

namespace
{
TEST_F(LightmapSettingsTests, TheCurrentManagerIsTheOneInItsSlot)
{
    EXPECT_EQ(nullptr, FindLightmapSettings());
    LightmapSettings& settings = NewSettings();
    SetGlobalManager(kLightmapSettingsSlot, &settings);
    EXPECT_EQ(&settings, FindLightmapSettings());
    EXPECT_EQ(&settings, &GetLightmapSettings());
    // The slot is global and would keep pointing at this manager after the test, so it is emptied
    // again; the check at the top relies on an empty slot.
    SetGlobalManager(kLightmapSettingsSlot, nullptr);
    EXPECT_EQ(nullptr, FindLightmapSettings());
}
}
