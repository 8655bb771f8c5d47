/*
 * Runs the realtime GI manager end to end on one small system, a red wall beside a white floor,
 * whose solver files the fixture writes into a temporary folder. The fixture also registers a
 * matching renderer, system and atlas mapping in the global lightmap settings and installs a
 * drawer that paints fixed albedo and emission. Tests then call LoadScene or IntegrateScene,
 * advance with Frame and read texels, queues, reference counts or published textures. Files,
 * mapping and the two hashes of a system have to agree, so tests that add a system extend them
 * together. The tests at the end need no manager: they check the light hash and the colour curve
 * alone.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/GI/EnlightenData.h"
#include "Platform/GI/EnlightenTesting.h"
#include "Platform/GI/GeoCore.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/GI/GISceneInputs.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Files/FilesTesting.h"
#include "Runtime/GI/Enlighten/GIDebugView.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Misc/UUID.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/RuntimeScene.h"

#include "Runtime/GI/Enlighten/GIThreadTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The system's output is 8 texels wide and 16 high: the floor's chart fills rows 0 to 7 and the
// wall's rows 8 to 15. The atlas is 16 by 16, so columns 8 to 15 stay free for a second system.
constexpr int kSize = 8;
// Bare instance IDs with no renderer object behind them. The mapping and the drawer recognise the
// surfaces by these numbers; the tests use 4242 for a renderer that is not mapped.
constexpr int32_t kWallID = 1001;
constexpr int32_t kFloorID = 1002;

// Makes readable, distinct hashes: Bytes(0x11, 0x22) is one byte 0x11 followed by fifteen bytes
// 0x22.
Hash128 Bytes(uint8_t first, uint8_t fill)
{
    Hash128 h {};
    std::memset(h.bytes, fill, 16);
    h.bytes[0] = first;
    return h;
}

// Each object's chart is the rectangle its scale-offset gives the unit square: the wall red,
// the floor white; emission black.
uint8_t s_WallGreen = 20;
bool ChartDrawer(int mode, const MetaPassObject* objects, size_t count, uint32_t, int width, int height, void* pixels)
{
    // The scale sits in st[0] and st[1], the offset in st[2] and st[3]. On an 8 by 16 target the
    // wall's (1, 0.5, 0, 0.5) gives x from 0 to 8 and y from 8 to 16, end excluded.
    for (size_t i = 0; i < count; ++i)
    {
        const float* st = objects[i].lightmapScaleOffset;
        const int x0 = int(st[2] * width), y0 = int(st[3] * height);
        const int x1 = int((st[0] + st[2]) * width), y1 = int((st[1] + st[3]) * height);
        const bool wall = objects[i].object == uint32_t(kWallID);
        // Clamping to the target keeps a rectangle that reaches past an edge from writing outside
        // the pixel buffer.
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            {
                const size_t t = size_t(y) * width + x;
                // Mode 0 takes four bytes per texel; the other branch writes four half floats,
                // eight bytes per texel, so the caller's buffer has to match the mode.
                if (mode == 0)
                {
                    uint8_t* p = static_cast<uint8_t*>(pixels) + t * 4;
                    p[0] = 230;
                    // Green is a variable so that a test can change the wall's material between
                    // frames: at 20 the wall bounces almost pure red, at 230 it bounces green as
                    // strongly as red.
                    p[1] = wall ? s_WallGreen : 230;
                    p[2] = wall ? 20 : 230;
                    p[3] = 255;
                }
                else
                {
                    uint16_t* p = static_cast<uint16_t*>(pixels) + t * 4;
                    p[0] = p[1] = p[2] = 0;
                    p[3] = Geo::FloatToHalf(1.0f);
                }
            }
    }
    return true;
}

// Leaves a test with files, mapping, light and manager ready but nothing loaded, so that the test
// can alter the mapping or the files before its own LoadScene.
class EnlightenRuntimeManagerTests : public MeshTests
{
protected:
    // Extends the base fixture's list instead of replacing it: the fixture creates
    // LightmapSettings and LightProbes objects by class, and the atlas outputs are Texture2D
    // objects.
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        LightmapSettings::RegisterClass();
        LightProbes::RegisterClass();
    }

    void SetUp() override
    {
        MeshTests::SetUp();
        settings = CreateObjectOfType<LightmapSettings>(kMemRenderer);
        // The settings are published as the global manager before the GI manager starts, because
        // the mapping and the realtime switch that the tests edit live in them.
        SetGlobalManager(kLightmapSettingsSlot, settings);
        system = Enlighten::testing::MakeWallAndFloor(Bytes(0x11, 0x22), 4, kSize);
        // Entry 0 is the wall's material and entry 1 the floor's. They have to be set before the
        // next two calls, since the files are written from this description and BuildMapping
        // copies the same hashes into the renderers.
        system.materials = {Bytes(0xA1, 1), Bytes(0xF1, 2)};
        WriteSystemFiles();
        BuildMapping();
        // Albedo and emission come from this function instead of from drawn meshes, which makes
        // the surface colours exact and lets the IDs go without renderers.
        SetMetaPassDrawer(&ChartDrawer);
        InitializeEnlightenRuntimeManager();
        manager = GetEnlightenRuntimeManager();
        light.SetType(kLightDirectional);
        Matrix4x4f m = Matrix4x4f::identity;
        // +z of the light along -x: it shines onto the wall, which faces +x.
        m.m_Data[0] = 0;
        m.m_Data[2] = -1;
        // Elements 8 to 10 are the matrix's z column, here (-1, 0, 0).
        m.m_Data[8] = -1;
        m.m_Data[10] = 0;
        light.SetMatricesFromTransform(m);
        light.SetColor(ColorRGBAf(1, 1, 1, 1));
        light.SetIntensity(1.0f);
        light.SetEnabled(true);
    }

    // Also runs after tests that have already shut the manager down themselves, so the cleanup is
    // called a second time there with no manager left. The wall's green is a global and would
    // carry over into the next test if it were not reset.
    void TearDown() override
    {
        light.SetEnabled(false);
        CleanupEnlightenRuntimeManager();
        SetMetaPassDrawer(nullptr);
        s_WallGreen = 20;
        MeshTests::TearDown();
    }

    void WriteSystemFiles() { WriteSystemFiles(system, radiosityHash, 0x80, ""); }

    // A system's files under the folder's subfolder `under` ("" or ending in '/'); its charting
    // image is filled with one byte.
    void WriteSystemFiles(const Enlighten::SystemDescription& system, const Hash128& radiosityHash, uint8_t chartFill, const std::string& under)
    {
        // The parameters hide the members of the same names, so this writes whichever system was
        // passed in. The relative path can contain subfolders, which have to exist before the file
        // is written.
        auto put = [&](const char* extension, const std::vector<uint8_t>& bytes) {
            const std::string relative = under + MakeGIFileRelativePath(radiosityHash, extension).c_str();
            std::filesystem::create_directories(std::filesystem::path(folder.path + "/" + relative).parent_path());
            folder.Write(relative, std::string(bytes.begin(), bytes.end()));
        };
        put("iws.neo", Enlighten::WriteInputWorkspace(system));
        put("vis", Enlighten::WriteVisibilityData(system));
        put("rsc.neo", Enlighten::WriteRadSystemCore(system));
        // The image has 8 x 16 texels of four bytes, 512 in all. Giving each system its own fill
        // byte lets a test tell from the atlas which system a texel came from.
        put("rgb", Enlighten::WriteRgbxTexture(kSize, kSize * 2, std::vector<uint8_t>(size_t(kSize) * kSize * 2 * 4, chartFill)));
        put("ecm", Enlighten::WriteRgbxTexture(1, 1, std::vector<uint8_t>(4, 0)));
        put("caw", Enlighten::WriteClusterAlbedoWorkspaceMaterialData(system));
    }

    // A probe set of `count` probes before the wall, its files in the folder.
    void WriteProbeSetFiles(const Hash128& hash, int count)
    {
        // Four floats per probe, with x moving in steps of 0.25: three probes stand at x 0.5, 0.75
        // and 1.0, all at y 1 and z 1.
        std::vector<float> positions;
        for (int i = 0; i < count; ++i)
            positions.insert(positions.end(), {0.5f + 0.25f * float(i), 1.0f, 1.0f, 1.0f});
        Enlighten::ProbeSetDescription probes;
        probes.guid = hash;
        // The links tie the probes to the fixture's own system, so `system` must already be built
        // when a test writes a probe set.
        Enlighten::ComputeProbeLinks(probes, {&system}, positions);
        // The position file is a 32-bit count followed by the floats: two probes take 4 + 8 * 4 =
        // 36 bytes.
        std::string file(4 + positions.size() * 4, '\0');
        const uint32_t probeCount = uint32_t(count);
        std::memcpy(file.data(), &probeCount, 4);
        std::memcpy(file.data() + 4, positions.data(), positions.size() * 4);
        const std::vector<uint8_t> core = Enlighten::WriteRadProbeSetCore(probes);
        const std::string stem = MakeGIFileRelativePath(hash, "").c_str();
        std::filesystem::create_directories(std::filesystem::path(folder.path + "/" + stem).parent_path());
        folder.Write(stem + "rpc.neo", std::string(core.begin(), core.end()));
        folder.Write(stem + "pos", file);
    }

    // A light-probe asset of the sets in order, each {hash, probe count}, and the mapping's sets.
    LightProbes* UseProbeSets(const std::vector<std::pair<Hash128, int>>& sets)
    {
        LightProbes* probes = CreateObjectOfType<LightProbes>();
        LightProbeData& data = probes->GetData();
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        // Replaces the previous sets, so a second call describes the next scene: a set missing
        // from the new list counts as dropped.
        mapping.m_Probesets.clear();
        for (const auto& [hash, count] : sets)
        {
            ProbeSetIndex index;
            index.m_Hash = hash;
            // Read before this set's positions are appended, which lays the sets end to end: sizes
            // 2 and 3 get the offsets 0 and 2.
            index.m_Offset = data.GetNumProbes();
            index.m_Size = count;
            data.m_ProbeSets.push_back(index);
            // The places are arbitrary and differ from those in the probe files; what the tests
            // rely on is how many there are, since that sizes the realtime probe array.
            for (int i = 0; i < count; ++i)
                data.m_Positions.push_back(Vector3f(1, 1, 1));
            mapping.m_Probesets.push_back(hash);
        }
        settings->SetLightProbes(probes);
        return probes;
    }

    void BuildMapping()
    {
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        // The floor goes in first, so it has index 0 in the renderer list and the wall index 1;
        // the debug view test depends on that order.
        EnlightenRendererInformation floor;
        floor.renderer.SetInstanceID(kFloorID);
        // Scale (1, 0.5) with offset (0, 0) is the lower half of the system's output; the wall's
        // offset of 0.5 below puts it in the other half.
        floor.dynamicLightmapSTInSystem = Vector4f(1, 0.5f, 0, 0);
        floor.instanceHash = system.materials[1];
        EnlightenRendererInformation wall;
        wall.renderer.SetInstanceID(kWallID);
        wall.dynamicLightmapSTInSystem = Vector4f(1, 0.5f, 0, 0.5f);
        wall.instanceHash = system.materials[0];
        mapping.m_Renderers.push_back(floor);
        mapping.m_Renderers.push_back(wall);
        EnlightenSystemInformation info;
        // A system owns a run of the renderer list, here entries 0 and 1. It carries two hashes:
        // the input hash names its geometry and materials, the radiosity hash its data files and
        // solved output.
        info.rendererIndex = 0;
        info.rendererSize = 2;
        info.inputSystemHash = system.guid;
        info.radiositySystemHash = radiosityHash;
        mapping.m_Systems.push_back(info);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 16;
        atlas.atlasHash = Bytes(0xCC, 3);
        mapping.m_SystemAtlases.push_back(atlas);
        // The lookup is derived from the lists, so tests that add systems or renderers rebuild it
        // as well before they load.
        mapping.RebuildRendererLookup();
    }

    // One frame of the slot, then the solve it started is waited for.
    void Frame()
    {
        // Entry 88 starts the solve and may return while the worker threads still run. Waiting
        // here makes the texels stable to read and the results repeatable; there may be no update
        // manager to wait for. A change in the scene is given two frames to reach the output.
        CallPlayerLoopEntry(88);
        if (manager->GetUpdateManager())
            manager->GetUpdateManager()->FinishPendingWork();
    }

    // Linear irradiance of an atlas texel, decoded from the texture's own format.
    void AtlasTexel(int x, int y, float rgb[3])
    {
        Texture2D* texture = manager->GetSystemOutputTexture(radiosityHash, 0);
        ASSERT_NE(nullptr, texture);
        // The stride is the atlas's 16 texels, not the system's 8: texel (0, 4) starts at byte (4
        // * 16 + 0) * 4 = 256.
        const uint8_t* p = texture->GetWritablePixels() + (size_t(y) * 16 + x) * 4;
        // The device decides the format, so both are decoded. In the RGBM branch alpha scales the
        // colour: a channel of 255 with alpha 51 is 0.2 of kRGBMRange.
        if (texture->GetTextureFormat() == 22)
        {
            uint32_t packed;
            std::memcpy(&packed, p, 4);
            Enlighten::UnpackRGB9E5(packed, rgb);
        }
        else
            for (int k = 0; k < 3; ++k)
                rgb[k] = p[k] / 255.0f * p[3] / 255.0f * Enlighten::kRGBMRange;
    }

    FilesTesting::TempFolder folder;
    // Deliberately unlike system.guid, so that a lookup with the wrong one of the two hashes fails
    // instead of passing by chance.
    Hash128 radiosityHash = Bytes(0x77, 0x44);
    Enlighten::SystemDescription system;
    LightmapSettings* settings = nullptr;
    EnlightenRuntimeManager* manager = nullptr;
    // As a member it is destroyed after TearDown, when the manager is already gone; TearDown
    // disables it first.
    Light light;
};

TEST_F(EnlightenRuntimeManagerTests, ARedWallLitByADirectionalLightTintsTheFloorBesideItRed)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    ASSERT_EQ(1u, manager->GetSystemCount());
    // One mapped system gives one queue entry, although it has two renderers and two materials.
    // The first frame has to empty both this queue and the one for applying the result.
    EXPECT_EQ(1u, manager->GetMaterialQueue().size());
    Frame();
    EXPECT_TRUE(manager->GetMaterialQueue().empty());
    EXPECT_TRUE(manager->GetAlbedoApplyQueue().empty());
    Frame();
    float nearWall[3], far[3];
    // Row 4 lies within the floor's half. The wall stands at the x = 0 side, so column 0 is the
    // floor texel beside it and column 7 the farthest from it.
    AtlasTexel(0, kSize / 2, nearWall);
    AtlasTexel(kSize - 1, kSize / 2, far);
    EXPECT_GT(nearWall[0], 0.02f);
    // The light and the floor are white, so the tint can come only from the wall, whose red is 230
    // against 20 for green.
    EXPECT_GT(nearWall[0], 3.0f * nearWall[1]);
    EXPECT_GT(nearWall[0], far[0]);
    EXPECT_GT(manager->GetOutputCounter(), 0);
    EXPECT_TRUE(manager->AreRealtimeOutputsReady());
    // The lightmap settings hold the atlas as the realtime lightmap of index 0.
    ASSERT_EQ(1u, settings->GetRenderData().realtimeLightmapTextures.size());
    EXPECT_EQ(manager->GetSystemOutputTexture(radiosityHash, 0)->GetTextureID(), settings->GetRenderData().realtimeLightmapTextures[0].lightmap);
}

TEST_F(EnlightenRuntimeManagerTests, ChangingTheLightsColourUpdatesTheBounceWithinTwoFrames)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    Frame();
    float before[3];
    AtlasTexel(0, kSize / 2, before);
    // A blue light gives the wall no red to reflect, so the red beside it has to fall. The bound
    // is a fraction of the old value, not zero, which leaves room for a remainder.
    light.SetColor(ColorRGBAf(0, 0, 1, 1));
    Frame();
    Frame();
    float after[3];
    AtlasTexel(0, kSize / 2, after);
    EXPECT_LT(after[0], 0.3f * before[0]);
}

TEST_F(EnlightenRuntimeManagerTests, ANewLightmapsModeRebuildsTheSolverWhichThenFollowsTheLightAgain)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    Frame();
    // Switches between modes 0 and 1, so the value differs from the current one whatever the
    // default is.
    settings->SetLightmapsMode(settings->GetLightmapsMode() == 0 ? 1 : 0);
    // The colour changes in the same frame as the rebuild, so the new solver has to pick up the
    // light along with its system. Four frames are allowed for this instead of the usual two.
    light.SetColor(ColorRGBAf(1, 0.9f, 0.9f, 1));
    for (int i = 0; i < 4; ++i)
        Frame();
    ASSERT_EQ(1u, manager->GetSystemCount());
    float before[3];
    AtlasTexel(0, kSize / 2, before);
    EXPECT_GT(before[0], 0.02f);
    // Light in the atlas alone could be left over from the old solver; following a second change
    // shows that the new one is really being fed.
    light.SetColor(ColorRGBAf(0, 0, 1, 1));
    Frame();
    Frame();
    float after[3];
    AtlasTexel(0, kSize / 2, after);
    EXPECT_LT(after[0], 0.3f * before[0]);
    EXPECT_TRUE(manager->AreRealtimeOutputsReady());
}

TEST_F(EnlightenRuntimeManagerTests, AnEmissiveColourOnTheWallLightsTheFloorWithoutTheLight)
{
    light.SetEnabled(false);
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    Frame();
    float dark[3];
    // The baseline is measured, not assumed to be zero, because other sources such as the
    // environment may still contribute.
    AtlasTexel(0, kSize / 2, dark);
    const float green[4] = {0, 1, 0, 1};
    // Asked after two frames on purpose: the call succeeds only once the system's emission buffers
    // exist, which the first rendered frame brings about.
    EXPECT_TRUE(manager->SetRendererEmissiveColor(kWallID, green));
    EXPECT_FALSE(manager->SetRendererEmissiveColor(4242, green));
    Frame();
    Frame();
    float lit[3];
    AtlasTexel(0, kSize / 2, lit);
    EXPECT_GT(lit[1], dark[1] + 0.02f);
    // The wall emits (0, 1, 0) and the floor is white, so green has to outweigh red clearly.
    EXPECT_GT(lit[1], 3.0f * lit[0]);
}

TEST_F(EnlightenRuntimeManagerTests, TheFastEmissionPathChangesOnlyRenderedSystemsAndKnownMaterials)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    RadiosityData* data = manager->GetDataCache().FindSystemData(radiosityHash);
    ASSERT_NE(nullptr, data);
    const float green[4] = {0, 1, 0, 1};
    // Not rendered yet: nothing to change, nothing made.
    EXPECT_FALSE(UpdateEmissiveColor(system.materials[0], *data, green));
    EXPECT_EQ(nullptr, data->emissiveBuffer);
    EXPECT_FALSE(manager->SetRendererEmissiveColor(kWallID, green));
    EXPECT_TRUE(manager->GetAlbedoApplyQueue().empty());

    // The first frame renders the system's materials and thereby makes the emission buffer that
    // the fast path edits in place.
    Frame();
    ASSERT_NE(nullptr, data->emissiveBuffer);
    // The brightest green of the clusters' emission (red, green, blue, alpha each).
    const size_t clusters = Enlighten::CalcEmissiveBufferSize(*data->inputWorkspace) / (4 * sizeof(float));
    // The buffer holds four floats, 16 bytes, per cluster, so the green of cluster c is at c * 4 +
    // 1.
    auto brightest = [&] {
        float green = 0.0f;
        for (size_t c = 0; c < clusters; ++c)
            green = std::max(green, data->emissiveBuffer[c * 4 + 1]);
        return green;
    };
    // The drawer paints black emission, so a value above zero further down can come only from the
    // fast path.
    EXPECT_EQ(0.0f, brightest());
    EXPECT_FALSE(UpdateEmissiveColor(Bytes(0x99, 9), *data, green)) << "a material the system does not have";
    EXPECT_EQ(0.0f, brightest());
    EXPECT_TRUE(UpdateEmissiveColor(system.materials[0], *data, green));
    // Exactly 1 is expected because the gamma conversion maps 1 to 1.
    EXPECT_FLOAT_EQ(1.0f, brightest());
    // Going through the manager also leaves the system queued, so that the next frame passes the
    // changed emission on to the solver.
    EXPECT_TRUE(manager->SetRendererEmissiveColor(kWallID, green));
    EXPECT_EQ(1u, manager->GetAlbedoApplyQueue().size());
}

TEST_F(EnlightenRuntimeManagerTests, AMaterialUpdateRendersTheSystemsAlbedoAgain)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    Frame();
    float red[3];
    AtlasTexel(0, kSize / 2, red);
    // Changing the drawer's colour has no effect by itself; the system's albedo is stale until its
    // material is queued and rendered again.
    s_WallGreen = 230;
    EXPECT_TRUE(manager->QueueMaterialUpdate(kWallID));
    EXPECT_FALSE(manager->QueueMaterialUpdate(4242));
    Frame();
    Frame();
    float white[3];
    AtlasTexel(0, kSize / 2, white);
    // The wall's green rose from 20 to 230 while the light stayed the same, so the bounced green
    // must grow well beyond threefold.
    EXPECT_GT(white[1], 3.0f * red[1]);
}

TEST_F(EnlightenRuntimeManagerTests, PointAndSpotLightsSentToTheSolverHoldTheManagersFalloffTableUntilTheyGo)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    SharedLightData::ZizavInputLightFalloffTable* table = GetInputLightFalloffTable();
    ASSERT_NE(nullptr, table);
    // Asking twice returns the same table and leaves the count at 1, the manager's own reference:
    // the getter does not hand out a reference.
    EXPECT_EQ(table, GetInputLightFalloffTable());
    EXPECT_EQ(1, table->GetRefCount());
    const float* values = table->GetTable();
    EXPECT_EQ(0.0f, values[0]);
    EXPECT_EQ(0.0f, values[1]);
    // The curve takes the squared distance. Entries 2 to 14 run from far to near, from 0.681385
    // down to 0.0714286, which is 1/14.
    EXPECT_FLOAT_EQ(LightAttenuationCurve(0.681385f * 0.681385f), values[2]);
    EXPECT_FLOAT_EQ(LightAttenuationCurve(0.0714286f * 0.0714286f), values[14]);
    EXPECT_EQ(1.0f, values[15]);

    // Held by pointer so that this light can be destroyed in the middle of the test, while the
    // manager and the spot light live on.
    auto point = std::make_unique<Light>();
    point->SetType(kLightPoint);
    Matrix4x4f at = Matrix4x4f::identity;
    at.SetPosition(Vector3f(2, 1, 2));
    point->SetMatricesFromTransform(at);
    point->SetEnabled(true);
    Light spot;
    spot.SetType(kLightSpot);
    spot.SetEnabled(true);
    Frame();
    EXPECT_EQ(table, point->GetState().giInput.falloffTable);
    EXPECT_EQ(table, spot.GetState().giInput.falloffTable);
    EXPECT_EQ(nullptr, light.GetState().giInput.falloffTable) << "a directional light takes no falloff";
    // One reference for the manager, one for the point light and one for the spot light.
    EXPECT_EQ(3, table->GetRefCount());
    // Sent again after a change, a light still holds one reference.
    point->SetRange(4.0f);
    Frame();
    EXPECT_EQ(3, table->GetRefCount());
    point.reset();
    EXPECT_EQ(2, table->GetRefCount());

    // The manager goes first: the spot light's reference keeps the table.
    CleanupEnlightenRuntimeManager();
    EXPECT_EQ(nullptr, GetInputLightFalloffTable());
    // Only the spot light's reference is left, and it is what keeps `table` valid to read here
    // after the manager has gone.
    EXPECT_EQ(1, table->GetRefCount());
    EXPECT_FLOAT_EQ(LightAttenuationCurve(0.681385f * 0.681385f), GetLightFalloffTable(spot.GetState().giInput)[2]);
}

TEST_F(EnlightenRuntimeManagerTests, ADamagedDataFileIsRefusedAndTheSceneHasNoGI)
{
    const std::string core = folder.path + "/" + MakeGIFileRelativePath(radiosityHash, "rsc.neo").c_str();
    // The file still exists but ends after 40 bytes, so opening it succeeds and reading it has to
    // fail.
    std::filesystem::resize_file(core, 40);
    // The capture has to exist before the load whose messages it collects. Two are expected: one
    // names the file, with a line break at its end, the other names the system's hash.
    FilesTesting::CapturedErrors errors;
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    EXPECT_EQ(0u, manager->GetSystemCount());
    const std::string reading = std::string("Failed reading from: '") + MakeGIFileRelativePath(radiosityHash, "rsc.neo").c_str() + "'.\n";
    EXPECT_NE(errors.messages.end(), std::find(errors.messages.begin(), errors.messages.end(), reading));
    const std::string loading = "Failed loading Enlighten system data for hash: 0x" + std::string(Hash128ToString(radiosityHash.bytes).c_str());
    EXPECT_NE(errors.messages.end(), std::find(errors.messages.begin(), errors.messages.end(), loading));
    // A frame with no system at all must still run and publish the lightmap list.
    Frame();
    EXPECT_EQ(nullptr, manager->GetSystemOutputTexture(radiosityHash, 0));
    // The atlas is published with the black texture in place of the missing output.
    ASSERT_EQ(1u, settings->GetRenderData().realtimeLightmapTextures.size());
    EXPECT_EQ(GetTextureIDOrBlack(nullptr), settings->GetRenderData().realtimeLightmapTextures[0].lightmap);
}

TEST_F(EnlightenRuntimeManagerTests, TwoSystemsOfOneAtlasShareItsTexturesEachAtItsOffsetUntilTheLastGoes)
{
    const Hash128 secondHash = Bytes(0x78, 0x45);
    const Enlighten::SystemDescription second = Enlighten::testing::MakeWallAndFloor(Bytes(0x12, 0x23), 4, kSize);
    WriteSystemFiles(second, secondHash, 0x40, "");
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    // The copy keeps the first system's atlas index, so both systems write to the same textures.
    // It claims no renderers of its own and is moved 8 columns to the right, into the free half.
    EnlightenSystemInformation info = mapping.m_Systems[0];
    info.rendererSize = 0;
    info.inputSystemHash = second.guid;
    info.radiositySystemHash = secondHash;
    info.atlasOffsetX = kSize;
    mapping.m_Systems.push_back(info);
    mapping.RebuildRendererLookup();

    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    ASSERT_EQ(2u, manager->GetSystemCount());
    // IDs are kept instead of pointers because the textures are destroyed later in the test;
    // looking up a dead ID gives null, while a stale pointer could not be tested.
    int32_t ids[3];
    for (int i = 0; i < 3; ++i)
    {
        // Output 0 is the irradiance, 1 the directionality and 2 the charting image.
        Texture2D* texture = manager->GetSystemOutputTexture(radiosityHash, i);
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(texture, manager->GetSystemOutputTexture(secondHash, i));
        ids[i] = texture->GetInstanceID();
    }
    Frame();
    // The charting texture holds each system's image at its own offset.
    const uint8_t* chart = manager->GetSystemOutputTexture(radiosityHash, 2)->GetWritablePixels();
    // Checks the four corners of both rectangles: columns 0 and 7 must hold 0x80 and columns 8 and
    // 15 must hold 0x40, so a wrong offset or row pitch shows at an edge.
    for (int y : {0, 2 * kSize - 1})
        for (int x : {0, kSize - 1, kSize, 2 * kSize - 1})
            EXPECT_EQ(x < kSize ? 0x80 : 0x40, chart[(size_t(y) * 16 + x) * 4]) << x << "," << y;

    // One system gone: the other keeps the atlas alive.
    mapping.m_Systems.pop_back();
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    EXPECT_EQ(1u, manager->GetSystemCount());
    for (int32_t id : ids)
        EXPECT_NE(nullptr, Object::IDToPointer(id));
    // With the last system gone nothing uses the atlas, and its three textures have to go too.
    mapping.m_Systems.clear();
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    for (int32_t id : ids)
        EXPECT_EQ(nullptr, Object::IDToPointer(id));
}

TEST_F(EnlightenRuntimeManagerTests, UnloadingAScenesSystemsRemovesThemAndPublishesTheAtlasesLeft)
{
    const Hash128 secondHash = Bytes(0x79, 0x46);
    const Enlighten::SystemDescription second = Enlighten::testing::MakeWallAndFloor(Bytes(0x13, 0x24), 4, kSize);
    WriteSystemFiles(second, secondHash, 0x40, "");
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    EnlightenRendererInformation renderer;
    renderer.renderer.SetInstanceID(1003);
    mapping.m_Renderers.push_back(renderer);
    EnlightenSystemInformation info;
    // The second system takes the single renderer just added at index 2 and, unlike in the
    // previous test, an atlas of its own.
    info.rendererIndex = 2;
    info.rendererSize = 1;
    info.atlasIndex = 1;
    info.inputSystemHash = second.guid;
    info.radiositySystemHash = secondHash;
    mapping.m_Systems.push_back(info);
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = 16;
    atlas.atlasHash = Bytes(0xCD, 4);
    atlas.firstSystemId = 1;
    mapping.m_SystemAtlases.push_back(atlas);
    RuntimeScene first("Assets/First.scene", -1), later("Assets/Later.scene", -1);
    SceneRange ranges[2];
    ranges[0].scene = &first;
    // These fields give the run of systems that belongs to a scene: the first scene has entry 0,
    // the later one entry 1.
    ranges[0].firstCount = 1;
    ranges[1].scene = &later;
    ranges[1].firstStart = 1;
    ranges[1].firstCount = 1;
    mapping.m_SceneRanges.assign(std::begin(ranges), std::end(ranges));
    mapping.RebuildRendererLookup();

    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    ASSERT_EQ(2u, manager->GetSystemCount());
    Frame();
    const int32_t gone = manager->GetSystemOutputTexture(secondHash, 0)->GetInstanceID();
    ASSERT_EQ(2u, settings->GetRenderData().realtimeLightmapTextures.size());

    // The unload alone must reach the manager: the system count and the published list are checked
    // straight away, with no new LoadScene and no frame in between.
    settings->OnSceneUnloaded(&later);
    EXPECT_EQ(1u, manager->GetSystemCount());
    EXPECT_EQ(nullptr, manager->GetSystemOutputTexture(secondHash, 0));
    ASSERT_EQ(1u, settings->GetRenderData().realtimeLightmapTextures.size());
    // The remaining atlas keeps index 0 in the published list, so renderers that refer to it by
    // that index still find it.
    EXPECT_EQ(manager->GetSystemOutputTexture(radiosityHash, 0)->GetTextureID(), settings->GetRenderData().realtimeLightmapTextures[0].lightmap);
    Frame();
    // The dropped texture object is required to be gone only after a further frame.
    EXPECT_EQ(nullptr, Object::IDToPointer(gone));
    EXPECT_NE(nullptr, manager->GetSystemOutputTexture(radiosityHash, 0));
}

TEST_F(EnlightenRuntimeManagerTests, ASystemWhoseOutputLeavesItsAtlasIsRefused)
{
    // The output is 8 x 16 texels in a 16 x 16 atlas; the last atlas is larger than any texture.
    const int offsets[][3] = {{kSize + 1, 0, 16}, {0, 1, 16}, {-1, 0, 16}, {0, -3, 16}, {1 << 30, 1 << 30, 16}, {0, 0, 1 << 20}};
    const std::string refused = "Error adding Enlighten system " + std::string(Hash128ToString(radiosityHash.bytes).c_str()) +
                                ": Failed to allocate system solution space.";
    // A start at column 9 plus a width of 8 reaches 17 of 16, and row 1 plus a height of 16 does
    // the same. The negative offsets would begin before the pixels. For 1 << 30 the texel offset
    // times four bytes is 1 << 32, which wraps to 0 in 32 bits, so a check made on such a product
    // would let it through.
    for (const auto& offset : offsets)
    {
        EnlightenSystemInformation& info = settings->GetEnlightenSceneMapping().m_Systems[0];
        info.atlasOffsetX = offset[0];
        info.atlasOffsetY = offset[1];
        settings->GetEnlightenSceneMapping().m_SystemAtlases[0].atlasSize = offset[2];
        // Made anew for each case, so that a message from an earlier case cannot satisfy this one.
        FilesTesting::CapturedErrors errors;
        manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
        EXPECT_EQ(0u, manager->GetSystemCount()) << offset[0] << "," << offset[1];
        EXPECT_NE(errors.messages.end(), std::find(errors.messages.begin(), errors.messages.end(), refused)) << offset[0] << "," << offset[1];
        Frame();
    }
    // In place again, the same data is added.
    settings->GetEnlightenSceneMapping().m_Systems[0].atlasOffsetX = 0;
    settings->GetEnlightenSceneMapping().m_Systems[0].atlasOffsetY = 0;
    settings->GetEnlightenSceneMapping().m_SystemAtlases[0].atlasSize = 16;
    // The files never changed, so a successful load here shows that the refusals left nothing
    // behind that blocks the system.
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    EXPECT_EQ(1u, manager->GetSystemCount());
}

TEST_F(EnlightenRuntimeManagerTests, IntegratingASceneReadsTheDataFromTheScenesGIFolder)
{
    WriteSystemFiles(system, radiosityHash, 0x80, "GI/Level/");
    // With a build index of -1 the scene's own path decides the folder: Level.scene in the
    // temporary folder gives GI/Level beside it, where the files were just written.
    RuntimeScene level((folder.path + "/Level.scene").c_str(), -1);
    EXPECT_EQ(folder.path + "/GI/Level", SceneGIFolder(level).c_str());
    SceneRange range;
    range.scene = &level;
    range.firstCount = 1;
    settings->GetEnlightenSceneMapping().m_SceneRanges.push_back(range);

    FilesTesting::CapturedErrors errors;
    manager->SetSceneLoadPending();
    // The budget of 60000 ms is far more than one small system needs, so a single call is expected
    // to finish.
    EXPECT_TRUE(manager->IntegrateScene(60000.0f, &level, settings, nullptr));
    EXPECT_NE(nullptr, manager->GetDataCache().FindSystemData(radiosityHash));
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    // Integration has brought the data into the cache; the system count is checked only after this
    // call, which ends the load.
    manager->OnSceneLoaded(&level, 0);
    EXPECT_EQ(1u, manager->GetSystemCount());
}

TEST_F(EnlightenRuntimeManagerTests, ProbeSetsOfAGrownLightProbeAssetWriteIntoTheNewProbeArray)
{
    const Hash128 kept = Bytes(0x31, 1), dropped = Bytes(0x32, 2), added = Bytes(0x33, 3);
    WriteProbeSetFiles(kept, 2);
    WriteProbeSetFiles(dropped, 2);
    WriteProbeSetFiles(added, 3);
    LightProbes* first = UseProbeSets({{kept, 2}, {dropped, 2}});
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    Frame();
    // Four probes of 27 floats make 108 values; after the second load five probes make 135.
    ASSERT_EQ(size_t(4 * EnlightenRuntimeManager::kProbeFloats), manager->GetRealtimeProbeData().size());
    EXPECT_GT(manager->GetRealtimeProbeData()[0], 0.0f);

    // The next scene's asset keeps one set, drops one and adds a larger one: the array grows.
    LightProbes* second = UseProbeSets({{kept, 2}, {added, 3}});
    // Destroyed only after the settings have been pointed at the second asset.
    DestroySingleObject(first);
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    const std::vector<float>& values = manager->GetRealtimeProbeData();
    ASSERT_EQ(size_t(5 * EnlightenRuntimeManager::kProbeFloats), values.size());
    // Growing the array can move its storage, so the new asset must refer to the current address,
    // and the kept set, already known to the solver, has to be pointed at it as well.
    EXPECT_EQ(values.data(), second->GetRealtimeProbeData());
    for (int i = 0; i < 4; ++i)
        Frame();
    // Looks at the first value of each probe, at 0, 27, 54, 81 and 108. The last three belong to
    // the added set; the first two show that the kept set writes into the new array.
    for (int probe = 0; probe < 5; ++probe)
        EXPECT_GT(values[size_t(probe) * EnlightenRuntimeManager::kProbeFloats], 0.0f) << "probe " << probe;
}

TEST_F(EnlightenRuntimeManagerTests, ASystemWithoutFilesIsLoggedOnceSkippedAndTriedAgainByTheNextLoad)
{
    FilesTesting::TempFolder empty;
    {
        FilesTesting::CapturedErrors errors;
        manager->LoadScene(scene, false, EngineString(empty.path.c_str()));
        EXPECT_EQ(0u, manager->GetSystemCount());
        const std::string loading = "Failed loading Enlighten system data for hash: 0x" + std::string(Hash128ToString(radiosityHash.bytes).c_str());
        // Counted, not just searched for, because logging the failure twice would also be wrong.
        EXPECT_EQ(1, std::count(errors.messages.begin(), errors.messages.end(), loading));
        // The failure must not leave an entry in the cache, or the next load could take the system
        // as already loaded. The load below uses the good folder without clearing anything first.
        EXPECT_EQ(nullptr, manager->GetDataCache().FindSystemData(radiosityHash));
    }
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    EXPECT_EQ(1u, manager->GetSystemCount());
}

TEST_F(EnlightenRuntimeManagerTests, IntegratingWithNoTimeLoadsOneSystemPerCallAndNeverReportsDone)
{
    const Hash128 secondHash = Bytes(0x7A, 0x47);
    WriteSystemFiles(system, radiosityHash, 0x80, "GI/Level/");
    const Enlighten::SystemDescription second = Enlighten::testing::MakeWallAndFloor(Bytes(0x14, 0x25), 4, kSize);
    WriteSystemFiles(second, secondHash, 0x40, "GI/Level/");
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    // The copy also keeps the first system's place in the atlas. The overlap does no harm, as the
    // test looks only at the data cache and never calls OnSceneLoaded.
    EnlightenSystemInformation info = mapping.m_Systems[0];
    info.rendererSize = 0;
    info.inputSystemHash = second.guid;
    info.radiositySystemHash = secondHash;
    mapping.m_Systems.push_back(info);
    RuntimeScene level((folder.path + "/Level.scene").c_str(), -1);
    SceneRange range;
    range.scene = &level;
    range.firstCount = 2;
    mapping.m_SceneRanges.push_back(range);

    manager->SetSceneLoadPending();
    // Counts how many of the two systems are cached without assuming which is loaded first.
    auto loaded = [&] { return int(manager->GetDataCache().FindSystemData(radiosityHash) != nullptr) + int(manager->GetDataCache().FindSystemData(secondHash) != nullptr); };
    // Even a budget of zero loads one system, so a load always moves forward. The third call finds
    // both cached and still returns false, because it has no time left; done is reported only to a
    // call with time to spare.
    EXPECT_FALSE(manager->IntegrateScene(0.0f, &level, settings, nullptr));
    EXPECT_EQ(1, loaded());
    EXPECT_FALSE(manager->IntegrateScene(0.0f, &level, settings, nullptr));
    EXPECT_EQ(2, loaded());
    EXPECT_FALSE(manager->IntegrateScene(0.0f, &level, settings, nullptr));
    EXPECT_TRUE(manager->IntegrateScene(60000.0f, &level, settings, nullptr));
}

TEST_F(EnlightenRuntimeManagerTests, RealtimeLightmapsOffLeaveEverythingQueued)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    // With realtime lightmaps off the frame must leave the queue alone, so that the work is still
    // there when they are switched on.
    Frame();
    EXPECT_EQ(1u, manager->GetMaterialQueue().size());
    settings->GetGISettings().m_EnableRealtimeLightmaps = true;
    // The lightmaps are on again here, so the pending scene load is the one thing that can hold
    // the queue back.
    manager->SetSceneLoadPending();
    Frame();
    EXPECT_EQ(1u, manager->GetMaterialQueue().size());
}

TEST_F(EnlightenRuntimeManagerTests, ShuttingDownDuringAnUpdateLeavesNoWorkerThread)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    // The frame starts a solve and returns while it may still run.
    CallPlayerLoopEntry(88);
    CleanupEnlightenRuntimeManager();
    EXPECT_EQ(nullptr, GetEnlightenRuntimeManager());
    EXPECT_EQ(nullptr, GetIEnlighten());
    // The slot must be empty as well, or the next player-loop pass would call into the destroyed
    // manager.
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.entries[88]);
    EXPECT_EQ(0, CountThreadsNamed("EnlightenWorker"));
}

TEST_F(EnlightenRuntimeManagerTests, TheDebugViewCyclesThroughTheMappedRenderersAndSizesTheSystemsTextures)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    int w = 0, h = 0;
    // These lookups take the system's input hash, not its radiosity hash.
    ASSERT_TRUE(GetRuntimeTextureSize(system.guid, 3, w, h));
    EXPECT_EQ(kSize, w);
    EXPECT_EQ(kSize * 2, h);
    ASSERT_TRUE(GetRuntimeTextureSize(system.guid, 1, w, h));
    EXPECT_EQ(kSize * 2, h);
    ASSERT_TRUE(GetRuntimeTextureSize(system.guid, 7, w, h));
    // Kind 7 is sized by the number of clusters, laid out roughly square. For example, 20 points
    // give a width of 4 and a height of 20 / 4 + 1 = 6; the extra row takes the remainder.
    const int points = int(system.clusters.size());
    EXPECT_EQ(std::max(1, int(std::sqrt(double(points)))), w);
    EXPECT_EQ(points / w + 1, h);
    EXPECT_FALSE(GetRuntimeTextureSize(system.guid, 5, w, h));

    GIDebugViewSettings view;
    EXPECT_FALSE(DrawGIDebugView(view, false, 10.0));
    view.cycling = 1;
    // The mapped renderers are only instance IDs here: one is selected, none is drawn over.
    EXPECT_FALSE(DrawGIDebugView(view, true, 10.0));
    EXPECT_EQ(1, view.selectedRenderer);
    EXPECT_EQ(kWallID, view.renderer);
    EXPECT_TRUE(view.systemHash == system.guid);
    // A selection is held for two seconds: chosen at 10.0 it lasts until 12.0, so the call at 11.0
    // keeps the wall, and the one at 12.5 moves on and wraps from index 1 to 0.
    EXPECT_DOUBLE_EQ(12.0, view.nextCycleTime);
    DrawGIDebugView(view, true, 11.0);
    EXPECT_EQ(1, view.selectedRenderer);
    DrawGIDebugView(view, true, 12.5);
    EXPECT_EQ(0, view.selectedRenderer);
    EXPECT_EQ(kFloorID, view.renderer);
}

TEST_F(EnlightenRuntimeManagerTests, RuntimeTexturesCopyTheSystemsDataAndTheDebugViewRemakesItsTextureWhenTheDataChanges)
{
    manager->LoadScene(scene, false, EngineString(folder.path.c_str()));
    Frame();
    Frame();
    const RadiosityData* data = manager->GetDataCache().FindSystemData(radiosityHash);
    ASSERT_NE(nullptr, data);
    // The caller owns a texture made this way, which is why the test destroys it.
    Texture2D* albedo = CreateRuntimeTexture(system.guid, 1);
    ASSERT_NE(nullptr, albedo);
    ASSERT_EQ(kSize, albedo->GetDataWidth());
    ASSERT_EQ(kSize * 2, albedo->GetDataHeight());
    EXPECT_EQ(0, std::memcmp(data->albedoTextureData, albedo->GetWritablePixels(), size_t(kSize) * kSize * 2 * 4));
    DestroySingleObject(albedo);
    // The system's rectangle of each atlas, row by row (the atlas is twice as wide).
    for (int kind : {3, 4})
    {
        Texture2D* texture = CreateRuntimeTexture(system.guid, kind);
        ASSERT_NE(nullptr, texture) << kind;
        // Kinds 3 and 4 copy the atlas outputs 0 and 1.
        const Texture2D* atlas = manager->GetSystemOutputTexture(radiosityHash, kind - 3);
        EXPECT_EQ(atlas->GetTextureFormat(), texture->GetTextureFormat());
        // An atlas row is 64 bytes and a row of the copy 32, so the two cannot be compared as one
        // block.
        for (int y = 0; y < kSize * 2; ++y)
            EXPECT_EQ(0, std::memcmp(const_cast<Texture2D*>(atlas)->GetWritablePixels() + size_t(y) * 16 * 4, texture->GetWritablePixels() + size_t(y) * kSize * 4,
                             size_t(kSize) * 4))
                << kind << " row " << y;
        DestroySingleObject(texture);
    }
    EXPECT_EQ(nullptr, CreateRuntimeTexture(system.guid, 5));
    EXPECT_EQ(nullptr, CreateRuntimeTexture(system.guid, 7));
    EXPECT_EQ(nullptr, CreateRuntimeTexture(Bytes(0x55, 5), 1));

    GIDebugViewSettings view;
    // The view needs the ID of a living object, which the wall's bare ID is not; the settings
    // object serves, as the system is given by its hash.
    view.renderer = settings->GetInstanceID();
    view.systemHash = system.guid;
    EXPECT_TRUE(DrawGIDebugView(view, true, 1.0));
    const int32_t shownID = view.shownTexture;
    ASSERT_NE(nullptr, ResolveAtlasTexture(shownID));
    DrawGIDebugView(view, true, 1.5);
    EXPECT_EQ(shownID, view.shownTexture) << "nothing changed";
    light.SetColor(ColorRGBAf(0, 0, 1, 1));
    Frame();
    Frame();
    DrawGIDebugView(view, true, 2.0);
    EXPECT_EQ(nullptr, Object::IDToPointer(shownID)) << "the solver wrote new irradiance";
    ASSERT_NE(nullptr, ResolveAtlasTexture(view.shownTexture));
    // A texture destroyed elsewhere is made again, not destroyed twice.
    DestroySingleObject(ResolveAtlasTexture(view.shownTexture));
    // Clearing the key makes the view take its texture as out of date, while shownTexture still
    // names the one just destroyed.
    view.shownKey = Hash128 {};
    DrawGIDebugView(view, true, 2.5);
    ASSERT_NE(nullptr, ResolveAtlasTexture(view.shownTexture));
    DestroySingleObject(ResolveAtlasTexture(view.shownTexture));
}

TEST_F(EnlightenRuntimeManagerTests, SystemTexturesAreNamedByTheirKindAndAnUnknownKindIsReported)
{
    FilesTesting::CapturedErrors errors;
    struct Case
    {
        int type;
        const char* name;
        int format, usageMode, colorSpace;
        bool point;
    };
    // The irradiance format depends on the device, so the expected name, format and usage mode for
    // type 3 are chosen at run time.
    const bool rgb9e5 = GISupportsRGB9e5();
    const Case cases[] = {{0, "Zizav GI (4x2) Charting", 4, 0, 1, true}, {1, "Zizav GI (4x2) Albedo", 4, 0, 1, true},
        {2, "Zizav GI (4x2) Emissive fp16", 17, 0, 0, true},
        {3, rgb9e5 ? "Zizav GI (4x2) Irradiance RGB9e5" : "Zizav GI (4x2) Irradiance RGBM", rgb9e5 ? 22 : 4, rgb9e5 ? 0 : 9, 0, false},
        {4, "Zizav GI (4x2) Realtime Directionality", 4, 0, 0, false}, {5, "Zizav GI (4x2) Baked", 4, 2, 1, false},
        {6, "Zizav GI (4x2) Baked Dir", 4, 0, 1, false}, {7, "Zizav GI (4x2) Input Workspace", 4, 0, 1, true},
        {12, "Zizav GI (4x2) Baked Texel Validity", 4, 0, 1, true}, {8, "Zizav GI (4x2)", 4, 0, 1, false}};
    for (const Case& c : cases)
    {
        Texture2D* texture = BuildSystemTexture(4, 2, c.type);
        // A null texture is accepted for the half-float format alone; for the other types it is a
        // failure.
        if (c.format == 17 && texture == nullptr)
            continue;
        ASSERT_NE(nullptr, texture) << c.type;
        EXPECT_STREQ(c.name, texture->GetName());
        EXPECT_EQ(c.format, texture->GetTextureFormat()) << c.type;
        EXPECT_EQ(c.usageMode, texture->GetUsageMode()) << c.type;
        EXPECT_EQ(c.colorSpace, texture->GetStoredColorSpace()) << c.type;
        EXPECT_EQ(c.point, texture->GetSettings().m_FilterMode == 0) << c.type;
        EXPECT_EQ(1, texture->GetSettings().m_WrapU) << c.type;
        EXPECT_EQ(1, texture->GetSettings().m_WrapV) << c.type;
        DestroySingleObject(texture);
    }
    // Type 8 is the one without a suffix in its name: it still yields a plain texture, but the
    // message has to be logged.
    EXPECT_NE(errors.messages.end(), std::find(errors.messages.begin(), errors.messages.end(), "Explicitly handle all the GI texture types in BuildSystemTexture."));
}

TEST(EnlightenLightHash, MovesAndRotationsChangeTheHashAsTheSolverNeeds)
{
    // A fresh light for each call means that only the type and the placement can make two hashes
    // differ.
    const auto hashAt = [](int type, const Matrix4x4f& place) {
        Light light;
        light.SetType(type);
        light.SetMatricesFromTransform(place);
        return ComputeEnlightenLightHash(light);
    };
    const Matrix4x4f origin(Matrix4x4f::identity);
    Matrix4x4f nudged(Matrix4x4f::identity), moved(Matrix4x4f::identity), turned(Matrix4x4f::identity);
    nudged.SetPosition(Vector3f(0.0001f, 0, 0));
    moved.SetPosition(Vector3f(1, 0, 0));
    turned.SetBasis(Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0));
    const Hash128 base = hashAt(kLightPoint, origin);
    // A move of 0.0001 must not change the hash, so tiny jitter does not count as a changed light,
    // whereas a move of one unit does.
    EXPECT_TRUE(base == hashAt(kLightPoint, nudged));
    EXPECT_FALSE(base == hashAt(kLightPoint, moved));
    const Hash128 sunHash = hashAt(kLightDirectional, origin);
    // A directional light has no position that matters, so moving it keeps the hash, but turning
    // it changes where it shines.
    EXPECT_TRUE(sunHash == hashAt(kLightDirectional, moved));
    EXPECT_FALSE(sunHash == hashAt(kLightDirectional, turned));
}

TEST(EnlightenLightHash, TheSolversGuidIsTheLightHashWithItsBakeDescription)
{
    Light light;
    light.SetType(kLightSpot);
    Hash128 hash;
    ComputeLightHash(hash, light);
    // Builds the expected value by hand: the description is hashed first, and its 16 bytes are
    // then mixed into the light's hash. The order counts, as each step continues from the hash it
    // is given.
    Hash128 bake {};
    const int32_t description[2] = {4, 0};
    SpookyHashInto(bake, description, sizeof(description));
    SpookyHashInto(hash, bake.bytes, 16);
    EXPECT_TRUE(hash == ComputeEnlightenLightHash(light));
}

TEST(EnlightenColour, GammaToLinearFollowsTheSRGBCurve)
{
    EXPECT_FLOAT_EQ(1.0f, GIGammaToLinear(1.0f));
    // Above 1 a plain power of 2.2 applies, so 2 becomes about 4.59, while 0.04 lies on the
    // straight part near black and is just divided by 12.92.
    EXPECT_FLOAT_EQ(std::pow(2.0f, 2.2f), GIGammaToLinear(2.0f));
    EXPECT_FLOAT_EQ(0.04f / 12.92f, GIGammaToLinear(0.04f));
}
} // namespace
