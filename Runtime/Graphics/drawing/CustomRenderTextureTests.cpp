/*
 * Checks how custom render textures split their update zones into batches, when they ask to be
 * drawn, and which faces, slices and buffers the work reaches. The fixture installs a recording
 * device as the graphics device, so a test reads its result from the recorded draws and clears or
 * from the texture's own getters. Tests that draw follow one path: a texture is set up, then
 * stepped, queued or reported as loaded, and the manager's Update turns that into device calls.
 * The zone tests stop earlier, at RebuildUpdateZones, and compare the lists it leaves in the
 * texture.
 */
#include "Runtime/Graphics/drawing/CustomRenderTexture.h"
#include "Runtime/Graphics/drawing/CustomRenderTextureManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace ShaderLab;

// Records the targets made active and the zone draws, with the face each draw went to.
class ZoneRecordingDevice : public StandInProgramDevice
{
public:
    ZoneRecordingDevice()
        : StandInProgramDevice(11) {}
    // The face and slice are kept after the base call because a draw does not carry them:
    // DrawNullGeometry stamps each record with whatever target was set last.
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        GfxDevice::SetRenderTargets(setup);
        face = setup.cubemapFace;
        slice = setup.depthSlice;
    }
    // The draw is recorded and not forwarded, so one entry stands for one call, in call order.
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override
    {
        draws.push_back({topology, vertexCount, instanceCount, face, slice});
    }
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil) override
    {
        clears.push_back(color);
        GfxDevice::Clear(flags, color, depth, stencil);
    }
    struct Draw
    {
        int topology, vertexCount, instances, face, slice;
    };
    std::vector<Draw> draws;
    std::vector<ColorRGBAf> clears;
    // Stays -1 until a target is set, so a draw issued before any SetRenderTargets cannot pass for
    // a draw to face 0.
    int face = -1;
    int slice = 0;
};

// Builds the object system, the types, the shader tables and the device anew for each test and
// takes them down again, so object counts and recorded draws start from nothing every time.
class CustomRenderTextureTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shutting down first gives a fresh object system even if an earlier test in the same
        // process left one running.
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        // Base types are registered ahead of the types derived from them, down to
        // CustomRenderTexture, and InitializeRuntimeTypes runs once the whole set is known.
        EditorExtension::RegisterClass();
        NamedObject::RegisterClass();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
        CustomRenderTexture::RegisterClass();
        Shader::RegisterClass();
        Material::RegisterClass();
        ScriptMapper::RegisterClass();
        InitializeRuntimeTypes();
        BuildBuiltinParamNameTables();
        InitShaderKeywords();
        ShaderLab::InitShaderTags();
        GetGraphicsCaps().Reset();
        GetGraphicsCaps().gles.programKinds[0] = 4;
        GetGraphicsCaps().gles.programKindCount = 1;
        GetGraphicsCaps().maxRenderbufferSize = 4096;
        GetGraphicsCaps().maxTextureSize = 4096;
        // Both global pointers refer to a member of this fixture, so TearDown has to reset them
        // before the fixture is destroyed.
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    void TearDown() override
    {
        // The live objects are collected into a list first and deleted afterwards, so the search
        // is not running while objects disappear.
        dynamic_array<Object*> live(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DeleteObjectLocked(object);
        // The manager goes after the textures that register with it, and the device pointers are
        // reset last of the three, so objects, manager and shaders are all released while a device
        // is still set.
        DestroyCustomRenderTextureManager();
        Shader::Cleanup();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        Object::ShutdownObjectSystem();
        GetGraphicsCaps().Reset();
        DestroyBuiltinParamNameTables();
    }

    // A shader of two passes without programs and one texture property.
    Material* MakeMaterial()
    {
        // The parsed form is filled in by hand instead of being loaded. Two passes make both pass
        // index 0 and pass index 1 valid for the material.
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = "Test/Zones";
        // The dependency test binds other textures to this property, which is how one texture
        // comes to read another.
        SerializedProperty input;
        input.m_Name = "_Input";
        input.m_Type = kPropertyTexture;
        input.m_DefTexture.m_TexDim = kTexDim2D;
        parsed.m_PropInfo.m_Props.push_back(input);
        parsed.m_SubShaders.emplace_back();
        for (int p = 0; p < 2; ++p)
        {
            SerializedPass pass;
            pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
            for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
            {
                SerializedSubProgram variant;
                // The text differs for each pass and stage, so the four programs are distinct from
                // one another.
                const std::string code = std::string("pass ") + char('0' + p) + " stage " + char('0' + stage);
                variant.m_Code.assign(code.begin(), code.end());
                pass.programs[stage].m_SubPrograms.push_back(std::move(variant));
            }
            parsed.m_SubShaders[0].m_Passes.push_back(std::move(pass));
        }
        // The parsed form must be complete by now: the shader is built from it here, and the
        // material is then created from the finished shader.
        shader->OnDataRead();
        shader->ParseIfNeeded();
        return Material::CreateMaterial(shader, 0);
    }

    // Makes a square texture. The description is read, changed and set back as a whole, so fields
    // not named here keep their defaults; a volume's depth is one of them and is set by the test
    // that needs it.
    CustomRenderTexture* MakeTexture(int size = 32, int dimension = kTexDim2D)
    {
        CustomRenderTexture* texture = CreateObjectOfType<CustomRenderTexture>();
        texture->SetName("Zones");
        RenderTextureDesc desc = texture->GetRenderTextureDesc();
        desc.width = desc.height = size;
        desc.dimension = dimension;
        desc.depthFormat = 0;
        texture->SetRenderTextureDesc(desc);
        return texture;
    }

    // A square zone centred at half depth with full depth, in normalized units. Pass -1 stands for
    // the texture's own update pass.
    static CustomRenderTextureUpdateZone Zone(float x, float y, float size, int pass = -1, bool swap = false)
    {
        CustomRenderTextureUpdateZone zone;
        zone.center = Vector3f(x, y, 0.5f);
        zone.size = Vector3f(size, size, 1.0f);
        zone.passIndex = pass;
        zone.needSwap = swap;
        return zone;
    }

    // A member, so each test gets its own device with empty draw and clear lists.
    ZoneRecordingDevice device;
};

// A batch ends when the pass changes, when a zone asks for a swap, or when it holds sixteen zones.
// Zones keep their order, so a later zone does not rejoin an earlier batch of the same pass.
TEST_F(CustomRenderTextureTests, ZonesFormBatchesOfOnePassUpToSixteen)
{
    struct Case
    {
        const char* name;
        std::vector<CustomRenderTextureUpdateZone> zones;
        std::vector<int> batchSizes;
    };
    std::vector<CustomRenderTextureUpdateZone> seventeen(17, Zone(0.5f, 0.5f, 0.1f));
    // The swap is asked for by the middle zone: zone 0 stands alone and zones 1 and 2 share the
    // next batch, which gives {1, 2}.
    std::vector<CustomRenderTextureUpdateZone> swapped(3, Zone(0.5f, 0.5f, 0.1f));
    swapped[1].needSwap = true;
    // The texture's update pass is 1: -1 and 1 are the same pass, 0 is another.
    const std::vector<CustomRenderTextureUpdateZone> passes = {Zone(0.2f, 0.2f, 0.1f, -1), Zone(0.3f, 0.3f, 0.1f, 1),
        Zone(0.4f, 0.4f, 0.1f, 0), Zone(0.5f, 0.5f, 0.1f, -1)};
    const Case cases[] = {
        {"seventeen", seventeen, {16, 1}},
        {"a swap starts a batch", swapped, {1, 2}},
        {"passes", passes, {2, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomRenderTexture* texture = MakeTexture();
        // With update pass 1 the passes case reads 1, 1, 0, 1, hence batches of 2, 1 and 1.
        texture->SetShaderPass(1);
        texture->SetUpdateZones(c.zones.data(), int(c.zones.size()));
        texture->RebuildUpdateZones();
        std::vector<int> sizes;
        for (const CustomRenderTexture::Batch& batch : texture->GetBatches())
            sizes.push_back(batch.zoneCount);
        EXPECT_EQ(c.batchSizes, sizes);
        // Stops the test on a wrong count, since the loop below indexes the list by zone.
        ASSERT_EQ(c.zones.size(), texture->GetZonePrimitiveIDs().size());
        // The IDs run on across batches: in the first case zone 16 is alone in the second batch
        // and still has ID 16, not 0.
        for (size_t i = 0; i < c.zones.size(); ++i)
            EXPECT_EQ(float(i), texture->GetZonePrimitiveIDs()[i]);
    }
}

// In normalized space the default zone is centred at 0.5 with size 1 and no rotation, the rotation
// being the w component beside the size.
TEST_F(CustomRenderTextureTests, WithoutZonesTheWholeTextureIsOneZone)
{
    CustomRenderTexture* texture = MakeTexture(32);
    texture->RebuildUpdateZones();
    ASSERT_EQ(1u, texture->GetZoneCenters().size());
    EXPECT_EQ(0.5f, texture->GetZoneCenters()[0].x);
    EXPECT_EQ(0.5f, texture->GetZoneCenters()[0].z);
    EXPECT_EQ(1.0f, texture->GetZoneSizesAndRotations()[0].y);
    EXPECT_EQ(0.0f, texture->GetZoneSizesAndRotations()[0].w);

    // In pixels the default zone covers the pixels.
    texture->SetUpdateZoneSpace(CustomRenderTexture::kZoneSpacePixel);
    // The lists still hold the normalized values until they are rebuilt. For a texture of size 32
    // the pixel values are centre 16 and size 32.
    texture->RebuildUpdateZones();
    ASSERT_EQ(1u, texture->GetZoneCenters().size());
    EXPECT_EQ(16.0f, texture->GetZoneCenters()[0].y);
    EXPECT_EQ(32.0f, texture->GetZoneSizesAndRotations()[0].x);
}

// A zone that reaches past an edge is repeated one whole unit away, so its overhang shows up on
// the opposite side. With size 0.2 the half size is 0.1: a centre at 0.95 reaches 1.05 and gets a
// copy at -0.05, while a centre at 0.05 reaches -0.05 and gets one at 1.05.
TEST_F(CustomRenderTextureTests, WrappedZonesRepeatAcrossTheEdgesTheyCross)
{
    struct Case
    {
        CustomRenderTextureUpdateZone zone;
        std::vector<std::pair<float, float>> centers;
    };
    const Case cases[] = {
        {Zone(0.5f, 0.5f, 0.2f), {{0.5f, 0.5f}}},
        {Zone(0.95f, 0.5f, 0.2f), {{0.95f, 0.5f}, {-0.05f, 0.5f}}},
        // Near the bottom-left corner: +x, +y, then the diagonal.
        {Zone(0.05f, 0.05f, 0.2f), {{0.05f, 0.05f}, {1.05f, 0.05f}, {0.05f, 1.05f}, {1.05f, 1.05f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone.center.x);
        CustomRenderTexture* texture = MakeTexture();
        texture->SetWrapUpdateZones(true);
        // The leading zone spans 0.45 to 0.55 and is not repeated. It takes index 0, so the tested
        // zone has index 1 and its copies can be told from entries left at zero.
        CustomRenderTextureUpdateZone zones[2] = {Zone(0.5f, 0.5f, 0.1f), c.zone};
        texture->SetUpdateZones(zones, 2);
        texture->RebuildUpdateZones();
        const std::vector<Vector4f>& centers = texture->GetZoneCenters();
        ASSERT_EQ(1 + c.centers.size(), centers.size());
        for (size_t i = 0; i < c.centers.size(); ++i)
        {
            // Compared with a tolerance because 0.95 - 1 is not exactly -0.05 in floating point.
            EXPECT_NEAR(c.centers[i].first, centers[1 + i].x, 1e-6f) << i;
            EXPECT_NEAR(c.centers[i].second, centers[1 + i].y, 1e-6f) << i;
            // Copies carry the index of their zone.
            EXPECT_EQ(1.0f, texture->GetZonePrimitiveIDs()[1 + i]);
        }
    }
}

// Each frame adds its step to an accumulator, and the manager draws once that reaches the period.
// Reaching it is enough: the last two steps, 0.2 and 0.3, add up to just 0.5 and still draw.
TEST_F(CustomRenderTextureTests, AContinuousTextureUpdatesWhenItsPeriodHasPassed)
{
    Material* material = MakeMaterial();
    CustomRenderTexture* texture = MakeTexture();
    texture->SetMaterial(material);
    texture->SetUpdateMode(CustomRenderTexture::kModeRealtime);
    texture->SetUpdatePeriod(0.5f);
    CustomRenderTextureManager& manager = GetCustomRenderTextureManager();
    std::vector<size_t> drawsAfter;
    for (float step : {0.2f, 0.2f, 0.2f, 0.2f, 0.3f})
    {
        // The step comes before Update, so time added in a frame counts for that same frame. The
        // recorded sizes are running totals, not draws per frame.
        texture->FrameStep(step);
        manager.Update(true);
        drawsAfter.push_back(device.draws.size());
    }
    // 0.2, 0.4, 0.6 (drawn, restart), 0.2 (the update's own step adds nothing), 0.5 (drawn).
    EXPECT_EQ((std::vector<size_t> {0, 0, 1, 1, 2}), drawsAfter);
    // The accumulator restarts at zero and does not keep the surplus. Had the 0.1 beyond the
    // period been carried over from the draw at 0.6, the value here would be 0.1.
    EXPECT_EQ(0.0f, texture->GetTimeAccumulator());
    // A continuous texture is never on the one-shot list.
    EXPECT_FALSE(manager.IsQueuedForUpdate(*texture));
    ASSERT_FALSE(device.draws.empty());
    // No zones were set, so the one default zone is drawn as six vertices in a single instance.
    EXPECT_EQ(6, device.draws[0].vertexCount);
    EXPECT_EQ(1, device.draws[0].instances);
}

TEST_F(CustomRenderTextureTests, ACubeUpdatesTheFacesOfItsMaskAndAVolumeTheSlicesOfItsZones)
{
    Material* material = MakeMaterial();
    CustomRenderTexture* cube = MakeTexture(16, kTexDimCube);
    cube->SetMaterial(material);
    // The mask has one bit per face: 5 is binary 101, which selects faces 0 and 2.
    cube->SetCubemapFaceMask(5);
    CustomRenderTextureManager& manager = GetCustomRenderTextureManager();
    manager.QueueUpdate(*cube);
    manager.Update(true);
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(0, device.draws[0].face);
    EXPECT_EQ(2, device.draws[1].face);

    // Drops the cube's two draws so that the slices collected below come from the volume alone.
    device.draws.clear();
    CustomRenderTexture* volume = MakeTexture(16, kTexDim3D);
    RenderTextureDesc desc = volume->GetRenderTextureDesc();
    desc.volumeDepth = 8;
    volume->SetRenderTextureDesc(desc);
    volume->SetMaterial(material);
    // Normalized depth: slices [2, 4) and [5, 6) give the range 2 to 6.
    CustomRenderTextureUpdateZone zones[2] = {Zone(0.5f, 0.5f, 0.2f), Zone(0.5f, 0.5f, 0.2f)};
    // With depth 8, the first zone spans 0.375 ± 0.125, that is 0.25 to 0.5 or slices 2 up to 4;
    // the second spans 0.6875 ± 0.0625, that is 0.625 to 0.75 or slices 5 up to 6.
    zones[0].center.z = 0.375f;
    zones[0].size.z = 0.25f;
    zones[1].center.z = 0.6875f;
    zones[1].size.z = 0.125f;
    volume->SetUpdateZones(zones, 2);
    int first = 0, end = 0;
    // The result is one half-open range around all zones. Slice 4 lies between the two zones and
    // is still inside the range, so it is drawn as well.
    volume->GetUpdatedSlices(first, end);
    EXPECT_EQ(2, first);
    EXPECT_EQ(6, end);
    volume->RebuildUpdateZones();
    manager.QueueUpdate(*volume);
    manager.Update(true);
    std::vector<int> slices;
    for (const ZoneRecordingDevice::Draw& draw : device.draws)
        slices.push_back(draw.slice);
    EXPECT_EQ((std::vector<int> {2, 3, 4, 5}), slices);
}

// Texture a reads b and b reads c, through their materials. Updates must therefore run c, b, a,
// the reverse of the order in which they are handed to the sort.
TEST_F(CustomRenderTextureTests, ReadsOfEachOtherOrderTheUpdatesAndAChangedMaterialAsksForOne)
{
    CustomRenderTexture* a = MakeTexture();
    CustomRenderTexture* b = MakeTexture();
    CustomRenderTexture* c = MakeTexture();
    Material* readsB = MakeMaterial();
    Material* readsC = MakeMaterial();
    readsB->SetTexture(ShaderLab::GetPropertyID("_Input"), b->GetInstanceID());
    readsC->SetTexture(ShaderLab::GetPropertyID("_Input"), c->GetInstanceID());
    a->SetMaterial(readsB);
    b->SetMaterial(readsC);
    c->SetMaterial(MakeMaterial());
    // Records the reads in both directions: a's dependencies gain b, and b's dependents gain a.
    for (CustomRenderTexture* texture : {a, b, c})
        texture->RefreshDependencies();
    EXPECT_EQ(std::set<int32_t> {b->GetInstanceID()}, a->GetDependencies());
    EXPECT_EQ(std::set<int32_t> {a->GetInstanceID()}, b->GetDependents());
    EXPECT_EQ((std::vector<CustomRenderTexture*> {c, b, a}), CustomRenderTextureManager::SortByDependencies({a, b, c}));

    // Unchanged materials ask for nothing; a changed value does, once.
    CustomRenderTextureManager& manager = GetCustomRenderTextureManager();
    EXPECT_FALSE(a->MaterialsChanged());
    // The values set for a draw are not the material's own.
    const float zeros[4] = {};
    readsB->SetSheetVector(ShaderLab::GetPropertyID("CustomRenderTextureParameters"), zeros);
    // A step of zero time still checks the materials, so a request could come only from a change,
    // not from a period running out.
    a->FrameStep(0.0f);
    EXPECT_FALSE(manager.IsQueuedForUpdate(*a));
    readsB->SetTexture(ShaderLab::GetPropertyID("_Input"), c->GetInstanceID());
    // Asking does not use up the change: the FrameStep after it still sees the change and queues
    // the update, and from then on the answer is false.
    EXPECT_TRUE(a->MaterialsChanged());
    a->FrameStep(0.0f);
    EXPECT_TRUE(manager.IsQueuedForUpdate(*a));
    EXPECT_FALSE(a->MaterialsChanged());
    // The same step refreshed the links: a now depends on c, and b has lost its only dependent.
    EXPECT_EQ(std::set<int32_t> {c->GetInstanceID()}, a->GetDependencies());
    EXPECT_TRUE(b->GetDependents().empty());
}

TEST_F(CustomRenderTextureTests, TheSecondBufferFollowsTheTextureAndIsInitializedToo)
{
    CustomRenderTexture* texture = MakeTexture(32);
    texture->SetDoubleBuffered(true);
    texture->UpdateDoubleBuffer();
    RenderTexture* second = texture->GetDoubleBufferTexture();
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("Zones_2", second->GetName());
    EXPECT_EQ(32, second->GetRenderTextureDesc().width);
    // With an unchanged description a second call keeps the existing buffer, so pointers to it
    // stay valid.
    texture->UpdateDoubleBuffer();
    EXPECT_EQ(second, texture->GetDoubleBufferTexture());

    // Without an initialization material or texture both buffers are cleared to the colour.
    texture->SetInitializationColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    CustomRenderTextureManager& manager = GetCustomRenderTextureManager();
    // Loading asks for initialization, and the next Update carries it out: one clear for each of
    // the two buffers.
    manager.OnTexturesLoaded();
    manager.Update(true);
    ASSERT_EQ(2u, device.clears.size());
    EXPECT_EQ(0.5f, device.clears[1].g);

    // Another size makes another buffer; without double buffering there is none.
    RenderTextureDesc desc = texture->GetRenderTextureDesc();
    desc.width = 64;
    // The texture has been drawn to at size 32, so its surface is released before the description
    // changes.
    texture->Release();
    texture->SetRenderTextureDesc(desc);
    texture->UpdateDoubleBuffer();
    ASSERT_NE(nullptr, texture->GetDoubleBufferTexture());
    EXPECT_EQ(64, texture->GetDoubleBufferTexture()->GetRenderTextureDesc().width);
    texture->SetDoubleBuffered(false);
    texture->UpdateDoubleBuffer();
    EXPECT_EQ(nullptr, texture->GetDoubleBufferTexture());

    // Objects may go in any order: a second buffer destroyed first is not destroyed again.
    CustomRenderTexture* other = MakeTexture(16);
    other->SetDoubleBuffered(true);
    other->UpdateDoubleBuffer();
    ASSERT_NE(nullptr, other->GetDoubleBufferTexture());
    DestroySingleObject(other->GetDoubleBufferTexture());
    // The getter gives null once the buffer is gone, not a stale pointer, which is what lets the
    // owner be destroyed next.
    EXPECT_EQ(nullptr, other->GetDoubleBufferTexture());
    DestroySingleObject(other);
    // Destroying the other texture also took it off the manager's list, so the first texture is
    // the one still registered.
    EXPECT_EQ(1, manager.GetRegisteredCount());
}
}
