#include "Runtime/Camera/renderloop/RenderLoopContext.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/effects/ImageEffects.h"
#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class RenderLoopContextTests : public RenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        // A camera with image effects draws into a stack intermediate.
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
    // Shared data of hand-made nodes, each drawing `slots` slots of the material; the context
    // looks down +z from the origin and sorts by distance.
    RenderLoopContext& MakeContext(Material& material, const std::vector<RenderNode>& nodes, uint32_t slots)
    {
        m_Slots.assign(slots, RenderMaterialSlot {nullptr, &material, -1});
        SharedRenderData* shared = new SharedRenderData();
        for (RenderNode node : nodes)
        {
            node.materials = m_Slots.data();
            node.materialCount = slots;
            shared->renderNodes.nodes.push_back(node);
        }
        m_Context = new RenderLoopContext(*shared);
        shared->Release();
        m_Context->transparencySortMode = 1;
        // Camera space looks down -z.
        m_Context->worldToCamera.SetScale(Vector3f(1, 1, -1));
        return *m_Context;
    }
    void TearDown() override
    {
        if (m_Context != nullptr)
            m_Context->Release();
        RenderLoopTests::TearDown();
    }

    static RenderNode NodeAt(const Vector3f& centre)
    {
        RenderNode node;
        node.worldAABB = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        return node;
    }

    std::vector<RenderMaterialSlot> m_Slots;
    RenderLoopContext* m_Context = nullptr;
};

TEST_F(RenderLoopContextTests, QueuesUpTo2500AreOpaqueAndLaterOnesTransparent)
{
    Material& geometry = MakeMaterial(MakeShader("Geometry", {nullptr}, {{"Queue", "Geometry"}}));
    Material& transparent = MakeMaterial(MakeShader("Transparent", {nullptr}, {{"Queue", "Transparent"}}));
    RenderLoopContext& context = MakeContext(geometry, {NodeAt(Vector3f(0, 0, 4))}, 1);
    struct Case
    {
        int customQueue;
        Material* material;
        bool opaque;
        int queue;
    } cases[] = {{2500, &geometry, true, 2500}, {2501, &geometry, false, 2501}, {-1, &geometry, true, 2000}, {-1, &transparent, false, 3000},
        {1000, &transparent, true, 1000}};
    for (const Case& c : cases)
    {
        m_Slots[0].customQueue = c.customQueue;
        m_Slots[0].material = c.material;
        BuildRenderObjectLists(context, ShaderReplacement());
        const dynamic_array<RenderObjectEntry>& list = c.opaque ? context.opaqueList : context.transparentList;
        ASSERT_EQ(1u, list.size()) << c.customQueue << " " << c.queue;
        EXPECT_EQ(0u, (c.opaque ? context.transparentList : context.opaqueList).size());
        EXPECT_EQ(c.queue, list[0].renderQueue);
        EXPECT_EQ(c.material->GetShader(), list[0].shader);
    }
}

// A static batch's slots past its submeshes draw its last one; outside a batch each slot draws
// its own submesh.
TEST_F(RenderLoopContextTests, StaticBatchSlotsDrawWithinTheBatchsSubMeshes)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    RenderNode node = NodeAt(Vector3f(0, 0, 4));
    node.staticBatchFirstSubMesh = 10;
    node.meshSortValue = 7;
    struct Case
    {
        uint16_t subMeshCount;
        int expected[4];
    } cases[] = {{0, {10, 11, 12, 13}}, {2, {10, 11, 11, 11}}, {4, {10, 11, 12, 13}}};
    for (const Case& c : cases)
    {
        node.staticBatchSubMeshCount = c.subMeshCount;
        if (m_Context != nullptr)
            m_Context->Release();
        RenderLoopContext& context = MakeContext(material, {node}, 4);
        BuildRenderObjectLists(context, ShaderReplacement());
        ASSERT_EQ(4u, context.opaqueList.size());
        for (int slot = 0; slot < 4; ++slot)
        {
            const RenderObjectEntry& entry = context.opaqueList[size_t(slot)];
            EXPECT_EQ(slot, entry.materialSlot);
            EXPECT_EQ(c.expected[slot], entry.subMeshIndex) << c.subMeshCount << " slot " << slot;
            EXPECT_EQ(uint32_t(c.expected[slot]) | (7u << 16), entry.meshAndSubMesh);
            EXPECT_EQ(uint32_t(material.GetInstanceID()) << 20, entry.materialWord);
        }
    }
}

// Shadows-only nodes draw nothing; a node of a sorting group sorts by the group's bounds and
// value, one outside any group (or of a group not recorded) by its own.
TEST_F(RenderLoopContextTests, ShadowsOnlyNodesAreLeftOutAndSortingGroupsOverrideBoundsAndValue)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    RenderNode plain = NodeAt(Vector3f(0, 0, 3));
    plain.sortingValue = 0x80008001u;
    RenderNode shadowsOnly = plain;
    shadowsOnly.rendererFlags = 0xC0;
    RenderNode castsToo = plain;
    castsToo.rendererFlags = 0x40;
    RenderNode grouped = plain;
    grouped.sortingGroupWord = (1u << 12) | 0xFFFu;
    RenderNode unknownGroup = plain;
    unknownGroup.sortingGroupWord = (5u << 12) | 0xFFFu;
    RenderNode offset = plain;
    offset.sortDistanceOffset = 1.0f;
    RenderLoopContext& context = MakeContext(material, {plain, shadowsOnly, castsToo, grouped, unknownGroup, offset}, 1);
    context.shared->sortingOverrides.push_back({AABB(Vector3f(0, 0, 1), Vector3f(1, 1, 1)), 5});
    context.shared->sortingOverrides.push_back({AABB(Vector3f(0, 0, 8), Vector3f(1, 1, 1)), 42});
    BuildRenderObjectLists(context, ShaderReplacement());
    ASSERT_EQ(5u, context.opaqueList.size());
    struct Expected
    {
        int node;
        float sortDistance;
        int32_t sortingValue;
        float negatedViewDepth;
    } expected[] = {{0, -9.0f, int32_t(0x80008001u), 3.0f}, {2, -9.0f, int32_t(0x80008001u), 3.0f}, {3, -64.0f, 42, 8.0f},
        {4, -9.0f, int32_t(0x80008001u), 3.0f}, {5, -16.0f, int32_t(0x80008001u), 3.0f}};
    for (size_t i = 0; i < 5; ++i)
    {
        const RenderObjectEntry& entry = context.opaqueList[i];
        EXPECT_EQ(expected[i].node, entry.node) << i;
        EXPECT_FLOAT_EQ(expected[i].sortDistance, entry.sortDistance) << i;
        EXPECT_EQ(expected[i].sortingValue, entry.sortingValue) << i;
        EXPECT_FLOAT_EQ(expected[i].negatedViewDepth, entry.negatedViewDepth) << i;
        EXPECT_EQ(-1, entry.subShaderIndex);
    }
}

// With a replacement, a slot draws the replacement's sub-shader its tag value picks, in that
// sub-shader's queue (the replacement's own without one) unless the slot overrides it; a slot
// with no match draws nothing.
TEST_F(RenderLoopContextTests, AReplacementPicksTheSubShaderAndItsQueue)
{
    Shader& replacement = *CreateObjectOfType<Shader>();
    ShaderLab::SerializedShader& parsed = *replacement.GetParsedForm();
    parsed.m_Name = "Replacement";
    const std::pair<const char*, const char*> subShaders[] = {{"Opaque", nullptr}, {"Transparent", "Transparent"}};
    for (const auto& [renderType, queue] : subShaders)
    {
        parsed.m_SubShaders.emplace_back();
        ShaderLab::SerializedSubShader& subShader = parsed.m_SubShaders.back();
        subShader.m_Tags.tags[ShaderLab::GetShaderTagID("RenderType")] = ShaderLab::GetShaderTagID(renderType);
        if (queue != nullptr)
            subShader.m_Tags.tags[ShaderLab::GetShaderTagID("Queue")] = ShaderLab::GetShaderTagID(queue);
        subShader.m_Passes.push_back(MakeStandInPass());
    }
    replacement.OnDataRead();
    replacement.ParseIfNeeded();
    Material& opaque = MakeMaterial(MakeShader("Own", {nullptr}, {{"RenderType", "Opaque"}, {"Queue", "Transparent"}}));
    Material& transparent = MakeMaterial(MakeShader("Glass", {nullptr}, {{"RenderType", "Transparent"}}));
    Material& cutout = MakeMaterial(MakeShader("Other", {nullptr}, {{"RenderType", "Cutout"}}));
    const ShaderReplacement replacing {&replacement, ShaderLab::GetShaderTagID("RenderType")};
    RenderLoopContext& context = MakeContext(opaque, {NodeAt(Vector3f(0, 0, 3))}, 3);
    m_Slots[1].material = &transparent;
    m_Slots[2].material = &cutout;
    BuildRenderObjectLists(context, replacing);
    // The first slot takes the replacement's queue (its sub-shader has none), not its own
    // shader's 3000; the second its sub-shader's; the third has no match.
    ASSERT_EQ(1u, context.opaqueList.size());
    ASSERT_EQ(1u, context.transparentList.size());
    const RenderObjectEntry& first = context.opaqueList[0];
    EXPECT_EQ(&replacement, first.shader);
    EXPECT_EQ(0, first.subShaderIndex);
    EXPECT_EQ(0, first.materialSlot);
    EXPECT_EQ(2000, first.renderQueue);
    const RenderObjectEntry& second = context.transparentList[0];
    EXPECT_EQ(1, second.subShaderIndex);
    EXPECT_EQ(1, second.materialSlot);
    EXPECT_EQ(3000, second.renderQueue);
    m_Slots[1].customQueue = 1500;
    BuildRenderObjectLists(context, replacing);
    ASSERT_EQ(2u, context.opaqueList.size());
    EXPECT_EQ(1500, context.opaqueList[1].renderQueue);
}

// An orthographic camera's implicit mode 0 sorts by view depth less the offset; a perspective
// one by distance. The camera fields come from the camera.
TEST_F(RenderLoopContextTests, PreparedParametersComeFromTheCamera)
{
    Camera& camera = MakeCamera();
    camera.SetTransparencySort(0, Vector3f(0, 1, 0));
    RenderLoopHolder holder;
    SharedRenderData* shared = new SharedRenderData();
    for (bool orthographic : {true, false})
    {
        camera.SetOrthographic(orthographic);
        RenderLoopContext& context = CreateRenderLoopContext(camera, *shared, holder);
        EXPECT_EQ(2, context.stackTargetType) << "no camera stack: the default";
        EXPECT_EQ(&holder, context.holder);
        EXPECT_EQ(&shared->renderNodes, context.renderNodes);
        PrepareCameraRenderParameters(holder, 1, true);
        EXPECT_EQ(orthographic ? 2 : 1, context.transparencySortMode);
        EXPECT_EQ(Vector3f(0, 1, 0), context.sortAxis);
        EXPECT_EQ(Vector3f(0, 0, -5), context.cameraPosition);
        EXPECT_EQ(camera.GetCameraType(), context.cameraKind);
        EXPECT_EQ(1, context.callerFlag);
        EXPECT_EQ(1, context.replacementInUse);
        const RectInt pixels = camera.GetCameraPixelRect();
        EXPECT_EQ(float(pixels.width), context.cameraPixelRect.width);
        float sortDistance = 0.0f, viewZ = 0.0f;
        ComputeSortDistance(context, Vector3f(3, 0, 1), 0.5f, sortDistance, viewZ);
        EXPECT_FLOAT_EQ(-6.0f, viewZ);
        EXPECT_FLOAT_EQ(orthographic ? -6.5f : -(std::sqrt(45.0f) + 0.5f) * (std::sqrt(45.0f) + 0.5f), sortDistance);
    }
    ReleaseRenderLoopContext(holder);
    shared->Release();
}

// The holder and every job keep their own reference; the last one to go frees the context and
// its reference on the shared data.
TEST_F(RenderLoopContextTests, AJobsReferenceKeepsTheContextAndItsSharedDataPastTheRender)
{
    Camera& camera = MakeCamera();
    RenderLoopHolder holder;
    SharedRenderData* shared = new SharedRenderData();
    RenderLoopContext& context = CreateRenderLoopContext(camera, *shared, holder);
    EXPECT_EQ(1, context.refCount.load());
    EXPECT_EQ(2, shared->refCount.load());
    context.AddRef();
    ReleaseRenderLoopContext(holder);
    EXPECT_EQ(nullptr, holder.context);
    EXPECT_EQ(2, shared->refCount.load());
    context.Release();
    EXPECT_EQ(1, shared->refCount.load());
    // A new render's context replaces one left in the holder.
    CreateRenderLoopContext(camera, *shared, holder);
    CreateRenderLoopContext(camera, *shared, holder);
    EXPECT_EQ(2, shared->refCount.load());
    ReleaseRenderLoopContext(holder);
    shared->Release();
}

// A camera render runs every loop with one context, gone when the render is over.
TEST_F(RenderLoopContextTests, ACameraRenderHoldsItsContextUntilTheEnd)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    Camera& camera = MakeCamera();
    MakeQuad(&material, Vector3f(0, 0, 3));
    struct Probe : Camera::PerformRenderFunction
    {
        int operator()(GfxDevice&, Camera& camera, CullingResults&) override
        {
            const RenderLoopContext* context = camera.GetRenderLoopHolder().context;
            seen = context != nullptr && context->camera == &camera ? int(context->opaqueList.size()) : -1;
            return 0;
        }
        int seen = -2;
    } probe;
    CullingResults visible;
    CullCamera(camera, visible);
    camera.Render(loopDevice, visible, false, 0, probe);
    EXPECT_EQ(1, probe.seen);
    EXPECT_EQ(nullptr, camera.GetRenderLoopHolder().context);
}

int s_TypeCallbackCalls = 0;
void CountTypeCallback(Renderer* const*, int count, const Camera&)
{
    s_TypeCallbackCalls += count;
}

// A renderer type with a cull callback keeps its visible renderers in a list of its own, in visible
// order, and its callback hears of them; a type without one keeps no list.
TEST_F(RenderLoopContextTests, CullingKeepsOneVisibleListPerRendererType)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    Camera& camera = MakeCamera();
    MeshRenderer& first = MakeQuad(&material, Vector3f(0, 0, 3));
    MeshRenderer& second = MakeQuad(&material, Vector3f(1, 0, 3));
    MakeQuad(&material, Vector3f(0, 0, -30));
    for (const bool withCallback : {true, false})
    {
        s_TypeCallbackCalls = 0;
        RegisterRendererTypeCullCallback(first.GetRendererType(), withCallback ? &CountTypeCallback : nullptr);
        CullingResults visible;
        CullCamera(camera, visible);
        RegisterRendererTypeCullCallback(first.GetRendererType(), nullptr);
        EXPECT_EQ(withCallback ? 2 : 0, s_TypeCallbackCalls);
        for (int type = 0; type < CullingResults::kRendererTypeListCount; ++type)
        {
            const dynamic_array<Renderer*>& list = visible.visibleRendererLists[type];
            if (type != first.GetRendererType() || !withCallback)
            {
                EXPECT_TRUE(list.empty()) << type << " " << withCallback;
                continue;
            }
            ASSERT_EQ(2u, list.size());
            EXPECT_EQ(&first, list[0]);
            EXPECT_EQ(&second, list[1]);
        }
    }
}

int s_WireframeEffects = 0;
void TurnWireframeOn(Object*, RenderTexture*, RenderTexture*)
{
    ++s_WireframeEffects;
    GetGfxDevice().SetWireframe(true);
}

// An opaque image effect that leaves the device in wireframe mode does not pass it on past the
// camera's scene.
TEST_F(RenderLoopContextTests, TheSceneLeavesTheWireframeModeAsItFoundIt)
{
    for (int format : {0, 7})
        GetGraphicsCaps().renderTextures.supportsFormat[format] = true;
    GetGraphicsCaps().maxRenderbufferSize = 1024;
    GetGraphicsCaps().imageEffects = 1;
    Camera& camera = MakeCamera();
    AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &TurnWireframeOn, false, kImageEffectOpaque});
    s_WireframeEffects = 0;
    loopDevice.SetWireframe(false);
    {
        // No blit shader here: the copies log and draw nothing.
        ScopedLogCapture capture;
        camera.Render(loopDevice);
    }
    ASSERT_EQ(1, s_WireframeEffects);
    EXPECT_FALSE(loopDevice.GetWireframe());
}

void FillNothing(Object*, RenderTexture*, RenderTexture*) {}

// A multisampled target that a copy or the last effect writes whole has its colour and depth
// surfaces marked for single-sampled drawing; a target of one sample is left alone.
TEST_F(RenderLoopContextTests, MultisampledTargetsWrittenWholeAreMarkedSingleSampled)
{
    for (int format : {0, 7})
        GetGraphicsCaps().renderTextures.supportsFormat[format] = true;
    GetGraphicsCaps().maxRenderbufferSize = 1024;
    GetGraphicsCaps().imageEffects = 1;
    RenderTextureCaps& targets = GetGraphicsCaps().renderTextures;
    targets.hasMultisampling = true;
    targets.colorSampleMasks[0] |= 1u << 4;
    targets.colorSampleMasksSRGB[0] |= 1u << 4;
    targets.depthSampleMasks[2] |= 1u << 4;
    auto makeTarget = [](int samples) {
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        texture->SetWidth(32);
        texture->SetHeight(32);
        texture->SetDepthFormat(2);
        texture->SetAntiAliasing(samples);
        texture->OnLoaded(4);
        texture->Create();
        return texture;
    };
    dynamic_array<ImageEffectEntry> none(kMemTempAlloc), one(kMemTempAlloc);
    one.push_back(ImageEffectEntry {nullptr, &FillNothing, false, kImageEffectFinal});
    const struct
    {
        const char* what;
        int samples;
        const dynamic_array<ImageEffectEntry>* list;
        bool marked;
    } cases[] = {
        {"copy into four samples", 4, &none, true},
        {"copy into one sample", 1, &none, false},
        {"effect into four samples", 4, &one, true},
        {"effect into one sample", 1, &one, false},
    };
    for (const auto& c : cases)
    {
        RenderTexture* source = makeTarget(1);
        RenderTexture* destination = makeTarget(c.samples);
        ASSERT_NE(nullptr, destination->GetColorSurface()) << c.what;
        ASSERT_EQ(uint32_t(c.samples), destination->GetColorSurface()->samples) << c.what;
        loopDevice.surfaceFlags.clear();
        {
            // No blit shader here: the copies log and draw nothing.
            ScopedLogCapture capture;
            RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), source, destination, *c.list);
        }
        std::vector<std::pair<RenderSurfaceBase*, uint32_t>> expected;
        if (c.marked)
            expected = {{destination->GetColorSurface(), 4u}, {destination->GetDepthSurface(), 4u}};
        EXPECT_EQ(expected, loopDevice.surfaceFlags) << c.what;
        DestroySingleObject(source);
        DestroySingleObject(destination);
    }
}

std::vector<int> s_OpaquePoolModes, s_FinalPoolModes;
void RecordOpaquePoolMode(Object*, RenderTexture*, RenderTexture*)
{
    s_OpaquePoolModes.push_back(GetRenderBufferManager().GetStereoMode());
}
void RecordFinalPoolMode(Object*, RenderTexture*, RenderTexture*)
{
    s_FinalPoolModes.push_back(GetRenderBufferManager().GetStereoMode());
}

// Both eyes seen as the camera sees; the mode as asked.
class CameraEyes : public IVRModule
{
public:
    bool IsActive() const override { return true; }
    float GetAspect(const Camera& camera) const override { return camera.GetAspect(); }
    void BeginCamera(Camera&) override {}
    void GetEyeMatrices(const Camera& camera, int, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view = camera.GetWorldToCameraMatrix();
        projection = camera.GetProjectionMatrix();
    }
    void GetCullingMatrices(const Camera& camera, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        GetEyeMatrices(camera, 0, view, projection);
    }
    void BeginEye(Camera&, int, int) override {}
    void EndEye(Camera&, int) override {}
    int GetStereoMode() const override { return mode; }

    int mode = 0;
};

// While a stereo camera's image effects run, the temporary textures are taken in stereo (both
// eyes in one pass, or one eye at a time), so that each takes the eye's viewport; a mono camera
// takes them mono, and the mode is mono again after each step.
TEST_F(RenderLoopContextTests, AStereoCamerasImageEffectsTakeTheirTemporariesInStereo)
{
    for (int format : {0, 7})
        GetGraphicsCaps().renderTextures.supportsFormat[format] = true;
    GetGraphicsCaps().maxRenderbufferSize = 1024;
    GetGraphicsCaps().imageEffects = 1;
    GetGraphicsCaps().shaderCaps |= kShaderCapsInstancing;
    GetGraphicsCaps().gles.hasUniformBuffers = true;
    Camera& camera = MakeCamera();
    AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &RecordOpaquePoolMode, false, kImageEffectOpaque});
    AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &RecordFinalPoolMode, false, kImageEffectFinal});
    CameraEyes eyes;
    const struct
    {
        bool stereo;
        int mode;
        std::vector<int> expected;
    } cases[] = {
        {false, 0, {0}},
        {true, 0, {1, 1}},
        {true, 2, {2}},
    };
    for (const auto& c : cases)
    {
        s_OpaquePoolModes.clear();
        s_FinalPoolModes.clear();
        eyes.mode = c.mode;
        {
            // No blit shader here: the copies log and draw nothing.
            ScopedLogCapture capture;
            if (c.stereo)
            {
                SetVRModule(&eyes);
                Camera::DefaultPerformEyeRenderFunction performEye;
                camera.RenderStereo(Camera::kRenderNormalFrame, &performEye);
                SetVRModule(nullptr);
            }
            else
                camera.Render(loopDevice);
        }
        EXPECT_EQ(c.expected, s_OpaquePoolModes) << c.stereo << " " << c.mode;
        EXPECT_EQ(c.expected, s_FinalPoolModes) << c.stereo << " " << c.mode;
        EXPECT_EQ(0, GetRenderBufferManager().GetStereoMode()) << c.stereo << " " << c.mode;
    }
}
}
