#include "Runtime/Camera/renderloop/ForwardRenderLoop.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/Camera/shadows/ShadowCulling.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Camera/lights/LightmapParameters.h"
#include "Runtime/Camera/probes/ProbeShaderParameters.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// Sorts passes of the objects with the comparator and answers their object indices in order.
template<class Compare>
std::vector<int> SortedObjects(std::vector<ForwardPassEntry> passes, const std::vector<ForwardSortObject>& objects, Compare compare)
{
    std::sort(passes.begin(), passes.end(), [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return compare(a, b, objects.data(), false); });
    std::vector<int> order;
    for (const ForwardPassEntry& pass : passes)
        order.push_back(pass.objectIndex);
    return order;
}

std::vector<ForwardPassEntry> OnePassEach(size_t count)
{
    std::vector<ForwardPassEntry> passes;
    for (size_t i = 0; i < count; ++i)
        passes.push_back({0, int(i), kForwardPassFirst});
    return passes;
}

ForwardSortObject SortObjectAt(float distance, int queue = 2000)
{
    ForwardSortObject object;
    object.queue = queue;
    object.sortDistance = -distance;
    return object;
}

TEST(ForwardPassSortTests, OpaqueDrawsNearestFirstAndTransparentFarthestFirst)
{
    const std::vector<ForwardSortObject> objects = {SortObjectAt(9), SortObjectAt(1), SortObjectAt(4)};
    EXPECT_EQ((std::vector<int> {1, 2, 0}), SortedObjects(OnePassEach(3), objects, CompareOpaqueForwardPasses));
    EXPECT_EQ((std::vector<int> {0, 2, 1}), SortedObjects(OnePassEach(3), objects, CompareTransparentForwardPasses));
}

TEST(ForwardPassSortTests, AnObjectAtNoNumberKeepsBothOrdersTotal)
{
    // A cycle among three passes breaks the sort; a NaN distance must not make one.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const bool buckets : {false, true})
        for (const auto compare : {CompareOpaqueForwardPasses, CompareTransparentForwardPasses})
        {
            const std::vector<ForwardSortObject> objects = {SortObjectAt(1), SortObjectAt(nan), SortObjectAt(2), SortObjectAt(0)};
            const std::vector<ForwardPassEntry> passes = OnePassEach(objects.size());
            auto less = [&](int a, int b) { return compare(passes[size_t(a)], passes[size_t(b)], objects.data(), buckets); };
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    for (int c = 0; c < 4; ++c)
                        EXPECT_FALSE(less(a, b) && less(b, c) && less(c, a)) << a << b << c << " buckets " << buckets;
            // The object at no number sorts against the others as the one at the camera does.
            for (int k : {0, 2})
            {
                EXPECT_EQ(less(3, k), less(1, k)) << k << " buckets " << buckets;
                EXPECT_EQ(less(k, 3), less(k, 1)) << k << " buckets " << buckets;
            }
        }
}

TEST(ForwardPassSortTests, EarlierRulesComeBeforeDistance)
{
    struct Case
    {
        const char* name;
        void (*change)(ForwardSortObject& near);
        // Whether the nearer object still comes first in each list.
        bool nearFirstOpaque;
        bool nearFirstTransparent;
    };
    const Case cases[] = {
        {"nothing else differs", [](ForwardSortObject&) {}, true, false},
        {"a higher sorting value", [](ForwardSortObject& o) { o.sortingValue = 0x80018000u; }, false, false},
        {"a later queue", [](ForwardSortObject& o) { o.queue = 2001; }, false, false},
        {"an earlier queue", [](ForwardSortObject& o) { o.queue = 1999; }, true, true},
        {"a greater shader", [](ForwardSortObject& o) { o.shaderID = 5; }, false, false},
        {"a greater material", [](ForwardSortObject& o) { o.materialWord = 5; }, false, false},
        {"a lightmap", [](ForwardSortObject& o) { o.lightmapIndices = 0xFFFF0000u; }, true, false},
        {"a static batch", [](ForwardSortObject& o) { o.staticBatchSubMeshCount = 1; }, true, false},
        // The order value only decides transparent ties after distance.
        {"a greater order value", [](ForwardSortObject& o) { o.orderValue = 3; }, true, false},
    };
    for (const Case& c : cases)
    {
        std::vector<ForwardSortObject> objects = {SortObjectAt(9), SortObjectAt(1)};
        c.change(objects[1]);
        const bool opaque = SortedObjects(OnePassEach(2), objects, CompareOpaqueForwardPasses)[0] == 1;
        const bool transparent = SortedObjects(OnePassEach(2), objects, CompareTransparentForwardPasses)[0] == 1;
        EXPECT_EQ(c.nearFirstOpaque, opaque) << c.name;
        EXPECT_EQ(c.nearFirstTransparent, transparent) << c.name;
    }
}

TEST(ForwardPassSortTests, FirstPassesGoBeforeLaterOnesAndTiesKeepListOrder)
{
    const std::vector<ForwardSortObject> objects = {SortObjectAt(1), SortObjectAt(1), SortObjectAt(1)};
    std::vector<ForwardPassEntry> passes = {{1, 0, 1}, {0, 0, kForwardPassFirst}, {1, 1, 1}, {0, 1, kForwardPassFirst}, {0, 2, kForwardPassFirst}};
    std::sort(passes.begin(), passes.end(),
        [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return CompareOpaqueForwardPasses(a, b, objects.data(), false); });
    std::vector<std::string> order;
    for (const ForwardPassEntry& pass : passes)
        order.push_back(std::to_string(pass.objectIndex) + "." + std::to_string(pass.pass));
    EXPECT_EQ((std::vector<std::string> {"0.0", "1.0", "2.0", "0.1", "1.1"}), order);
}

TEST(ForwardPassSortTests, TransparentSortingGroupsOnlyCompareWhenOneIsSet)
{
    std::vector<ForwardSortObject> objects = {SortObjectAt(1), SortObjectAt(1)};
    objects[0].sortingGroupWord = 0xFFFFF123u;
    objects[1].sortingGroupWord = 0xFFFFF000u;
    objects[0].orderValue = 1;
    // Neither is in a group: the order value decides.
    EXPECT_EQ((std::vector<int> {1, 0}), SortedObjects(OnePassEach(2), objects, CompareTransparentForwardPasses));
    objects[0].sortingGroupWord = 0x00002000u;
    EXPECT_EQ((std::vector<int> {0, 1}), SortedObjects(OnePassEach(2), objects, CompareTransparentForwardPasses));
}

TEST(ForwardDrawJobTests, PassesAreSplitIntoTheDevicesJobs)
{
    struct Case
    {
        int passes;
        int deviceJobs;
        bool grab;
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {0, 4, false, {{0, 0}}},
        {100, 4, false, {{0, 100}}},
        {300, 1, false, {{0, 300}}},
        {300, 4, false, {{0, 128}, {128, 256}, {256, 300}}},
        {1000, 4, false, {{0, 251}, {251, 502}, {502, 753}, {753, 1000}}},
        {1000, 4, true, {{0, 1000}}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::pair<int, int>> ranges;
        SplitForwardDrawJobs(c.passes, c.deviceJobs, 128, c.grab, ranges);
        EXPECT_EQ(c.expected, ranges) << c.passes << " passes, " << c.deviceJobs << " jobs";
    }
}

TEST(ForwardDrawStateTests, PassesShareTheirStateOnlyWhenEverythingDrawsAlike)
{
    RenderMaterialSlot slots[2];
    Material* materials[2] = {reinterpret_cast<Material*>(&slots[0]), reinterpret_cast<Material*>(&slots[1])};
    slots[0].material = materials[0];
    slots[1].material = materials[1];
    ActiveLightRecord lightRecords[2];
    ForwardObjectLights cachedLights;
    cachedLights.pixelLights = {&lightRecords[0]};
    cachedLights.pixelFade = 0.5f;
    ForwardDrawState cached;
    cached.material = &slots[0];
    cached.pass = 1;
    cached.packed = 2;
    cached.lightmapIndices = 0xFFFFFFFFu;
    cached.lights = &cachedLights;
    struct Case
    {
        const char* name;
        void (*change)(ForwardDrawState& state, ForwardObjectLights& lights, RenderMaterialSlot* slots, ActiveLightRecord* records);
        int expected;
    };
    const Case cases[] = {
        {"alike", [](ForwardDrawState&, ForwardObjectLights&, RenderMaterialSlot*, ActiveLightRecord*) {}, 0},
        {"another material", [](ForwardDrawState& s, ForwardObjectLights&, RenderMaterialSlot* m, ActiveLightRecord*) { s.material = &m[1]; }, 3},
        {"another pass", [](ForwardDrawState& s, ForwardObjectLights&, RenderMaterialSlot*, ActiveLightRecord*) { s.pass = 0; }, 4},
        {"mirrored", [](ForwardDrawState& s, ForwardObjectLights&, RenderMaterialSlot*, ActiveLightRecord*) { s.packed |= 0x8000u; }, 5},
        {"fading", [](ForwardDrawState& s, ForwardObjectLights&, RenderMaterialSlot*, ActiveLightRecord*) { s.packed |= 0x10000u; }, 1},
        {"receiving shadows", [](ForwardDrawState& s, ForwardObjectLights&, RenderMaterialSlot*, ActiveLightRecord*) { s.packed |= 0x40000u; }, 6},
        {"lightmapped", [](ForwardDrawState& s, ForwardObjectLights&, RenderMaterialSlot*, ActiveLightRecord*) { s.lightmapIndices = 0xFFFF0001u; }, 14},
        {"another light", [](ForwardDrawState&, ForwardObjectLights& l, RenderMaterialSlot*, ActiveLightRecord* r) { l.pixelLights = {&r[1]}; }, 7},
        {"a fade apart by more than 1e-6", [](ForwardDrawState&, ForwardObjectLights& l, RenderMaterialSlot*, ActiveLightRecord*) { l.pixelFade = 0.50001f; }, 7},
        {"a fade within 1e-6", [](ForwardDrawState&, ForwardObjectLights& l, RenderMaterialSlot*, ActiveLightRecord*) { l.pixelFade = 0.5000001f; }, 0},
        {"no lights record", [](ForwardDrawState& s, ForwardObjectLights&, RenderMaterialSlot*, ActiveLightRecord*) { s.lights = nullptr; }, 7},
    };
    for (const Case& c : cases)
    {
        ForwardObjectLights lights = cachedLights;
        ForwardDrawState next = cached;
        next.lights = &lights;
        c.change(next, lights, slots, lightRecords);
        EXPECT_EQ(c.expected, CompareForwardDrawState(next, cached)) << c.name;
    }
}

// A renderer of the camera's render objects in drawing order, with its distance (larger is
// farther).
struct DrawnObject
{
    Renderer* renderer = nullptr;
    float distance = 0.0f;
};

std::vector<DrawnObject> DrawingOrder(Camera& camera, const CullingResults& visible)
{
    RenderLoopHolder holder;
    ScopedRenderLoopContext scope(camera, visible, holder, 0);
    const RenderLoopContext& context = scope.Get();
    std::vector<DrawnObject> out;
    for (const dynamic_array<RenderObjectEntry>* list : {&context.opaqueList, &context.transparentList})
    {
        dynamic_array<RenderObjectEntry> sorted(*list);
        SortRenderObjects(*context.renderNodes, sorted);
        for (const RenderObjectEntry& entry : sorted)
            out.push_back({context.renderNodes->nodes[size_t(entry.node)].renderer, -entry.sortDistance});
    }
    return out;
}

class ForwardRenderLoopTests : public RenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        GraphicsSettings::RegisterClass();
    }
};

// A quad straight ahead and one off to the side that is nearer along the view but further
// from the eye: an orthographic camera takes the side one as nearer, a perspective one the
// quad ahead.
TEST_F(ForwardRenderLoopTests, AnOrthographicCameraSortsByDepthAlongItsViewAPerspectiveOneByDistance)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    Camera& camera = MakeCamera();
    MeshRenderer& ahead = MakeQuad(&material, Vector3f(0, 0, 3));
    MeshRenderer& aside = MakeQuad(&material, Vector3f(4, 0, 2));
    for (bool orthographic : {true, false})
    {
        camera.SetOrthographic(orthographic);
        camera.SetOrthographicSize(6.0f);
        CullingResults visible;
        CullCamera(camera, visible);
        const std::vector<DrawnObject> entries = DrawingOrder(camera, visible);
        ASSERT_EQ(2u, entries.size()) << orthographic;
        // Opaque objects come nearest first.
        EXPECT_EQ(orthographic ? &aside : &ahead, entries[0].renderer) << orthographic;
        EXPECT_FLOAT_EQ(orthographic ? 7.0f : 64.0f, entries[0].distance) << orthographic;
    }
}

// The same two quads (ahead at z 3, aside at (4, 0, 2); the camera at z -5) under each sort:
// the graphics settings' while the camera's sort is implicit, the camera's own once set.
TEST_F(ForwardRenderLoopTests, TransparentSortFollowsTheGraphicsSettingsOrTheCamerasOwnMode)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    Camera& camera = MakeCamera();
    MeshRenderer& ahead = MakeQuad(&material, Vector3f(0, 0, 3));
    MeshRenderer& aside = MakeQuad(&material, Vector3f(4, 0, 2));
    GraphicsSettings* settings = CreateObjectOfType<GraphicsSettings>();
    SetGlobalManager(kGraphicsSettingsSlot, settings);
    struct Case
    {
        const char* what;
        int settingsMode;
        Vector3f settingsAxis;
        int cameraMode; // -1: implicit
        Vector3f cameraAxis;
        MeshRenderer* nearest;
        float nearestDistance;
    } cases[] = {
        {"settings mode 0, perspective: distance", 0, {0, 0, 1}, -1, {0, 0, 1}, &ahead, 64.0f},
        {"settings view depth", 2, {0, 0, 1}, -1, {0, 0, 1}, &aside, 7.0f},
        {"settings axis z", 3, {0, 0, 1}, -1, {0, 0, 1}, &aside, 2.0f},
        {"camera axis x over the settings", 2, {0, 0, 1}, 3, {1, 0, 0}, &ahead, 0.0f},
        {"camera view depth over the settings", 1, {0, 0, 1}, 2, {0, 0, 1}, &aside, 7.0f},
    };
    for (const Case& c : cases)
    {
        settings->m_TransparencySortMode = c.settingsMode;
        settings->m_TransparencySortAxis = c.settingsAxis;
        camera.Reset();
        EXPECT_TRUE(camera.GetImplicitTransparencySort()) << c.what;
        EXPECT_EQ(c.settingsMode, camera.GetTransparencySortMode()) << "Reset copies the settings: " << c.what;
        if (c.cameraMode >= 0)
            camera.SetTransparencySort(c.cameraMode, c.cameraAxis);
        CullingResults visible;
        CullCamera(camera, visible);
        const std::vector<DrawnObject> entries = DrawingOrder(camera, visible);
        ASSERT_EQ(2u, entries.size()) << c.what;
        EXPECT_EQ(c.nearest, entries[0].renderer) << c.what;
        EXPECT_FLOAT_EQ(c.nearestDistance, entries[0].distance) << c.what;
    }
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
    DestroySingleObject(settings);
}

TEST_F(ForwardRenderLoopTests, OnlyOpaqueSortModeOneSortsByCoarseDistanceFirst)
{
    Camera& camera = MakeCamera();
    for (int mode : {0, 1, 2})
    {
        camera.SetOpaqueSortMode(mode);
        EXPECT_EQ(mode == 1, UsesOpaqueDistanceBuckets(camera)) << mode;
    }
    camera.Reset();
    EXPECT_EQ(0, camera.GetOpaqueSortMode());
}

// An offset pushes bounds back: along the view for view depth, outward from the eye for
// distance (keeping its sign), along the axis for the axis mode.
TEST(ForwardSortDistanceTests, AnOffsetPushesTheBoundsBackInEveryMode)
{
    SharedRenderData* shared = new SharedRenderData();
    RenderLoopContext* context = new RenderLoopContext(*shared);
    shared->Release();
    RenderLoopContext& sort = *context;
    sort.cameraPosition = Vector3f(0, 0, 0);
    sort.sortAxis = Vector3f(0, 1, 0);
    // Camera space looks down -z: a point 4 ahead has view z -4.
    sort.worldToCamera.SetScale(Vector3f(1, 1, -1));
    struct Case
    {
        int mode;
        float offset;
        float sortDistance;
    } cases[] = {{1, 0.0f, -25.0f}, {1, 1.0f, -36.0f}, {1, -7.0f, 4.0f}, {2, 0.0f, -4.0f}, {2, 1.5f, -5.5f}, {3, 0.0f, -3.0f}, {3, 2.0f, -5.0f}};
    for (const Case& c : cases)
    {
        sort.transparencySortMode = c.mode;
        float sortDistance = 0.0f, viewZ = 0.0f;
        ComputeSortDistance(sort, Vector3f(0, 3, 4), c.offset, sortDistance, viewZ);
        EXPECT_FLOAT_EQ(c.sortDistance, sortDistance) << c.mode << " " << c.offset;
        EXPECT_FLOAT_EQ(-4.0f, viewZ);
    }
    context->Release();
}

TEST_F(ForwardRenderLoopTests, EveryPassIsDrawnOnceAcrossTheDrawJobs)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    Material& twoPasses = MakeMaterial(MakeShader("Twice", {nullptr, "Always"}));
    Camera& camera = MakeCamera();
    for (int i = 0; i < 150; ++i)
        MakeQuad(&material, Vector3f(float(i % 10) * 0.1f - 0.5f, float(i / 10) * 0.05f - 0.4f, 0));
    for (int i = 0; i < 50; ++i)
        MakeQuad(&twoPasses, Vector3f(float(i % 10) * 0.1f - 0.5f, 0, 1));
    CullingResults visible;
    CullCamera(camera, visible);
    ASSERT_EQ(200u, visible.GetVisibleRenderers().size());
    struct Case
    {
        int deviceJobs;
        int expectedJobs;
    };
    const Case cases[] = {{1, 1}, {4, 2}};
    for (const Case& c : cases)
    {
        loopDevice.jobCount = c.deviceJobs;
        loopDevice.renderJobs = 0;
        loopDevice.draws.clear();
        // 250 passes: the plain quads' and both of the others'.
        EXPECT_EQ(250, RenderForward(loopDevice, camera, visible, kForwardOpaqueObjects)) << c.deviceJobs;
        EXPECT_EQ(250u, loopDevice.draws.size()) << c.deviceJobs;
        EXPECT_EQ(c.expectedJobs, loopDevice.renderJobs) << c.deviceJobs;
        // Nothing is transparent; one job still runs.
        loopDevice.renderJobs = 0;
        EXPECT_EQ(0, RenderForward(loopDevice, camera, visible, kForwardTransparentObjects));
        EXPECT_EQ(1, loopDevice.renderJobs);
    }
}
}

namespace
{
// A vertex-lit sub-shader draws its "Vertex" passes for objects without a lightmap and its
// "VertexLM" passes for lightmapped ones (indices below 0xFFFE); a material can switch a light
// mode's passes off.
TEST_F(ForwardRenderLoopTests, VertexLitPassesFollowTheLightmapAndTheMaterialsDisabledPasses)
{
    Camera& camera = MakeCamera();
    struct Case
    {
        const char* name;
        uint32_t lightmapIndices;
        const char* disabled;
        int draws;
    };
    const Case cases[] = {
        {"no lightmap", 0xFFFFFFFFu, nullptr, 3},
        {"lightmap 0xFFFD", 0xFFFFFFFDu, nullptr, 2},
        {"lightmap 0xFFFE", 0xFFFFFFFEu, nullptr, 3},
        {"vertex passes off", 0xFFFFFFFFu, "Vertex", 1},
        {"always passes off, lightmapped", 0xFFFF0000u, "Always", 1},
    };
    for (const Case& c : cases)
    {
        Material& material = MakeMaterial(MakeShader(c.name, {"Always", "Vertex", "Vertex", "VertexLM"}));
        if (c.disabled != nullptr)
        {
            SharedMaterialData* data = material.AcquireSharedMaterialData();
            data->disabledPasses.push_back(ShaderLab::GetShaderTagID(c.disabled));
            data->Release();
        }
        MeshRenderer& renderer = MakeQuad(&material);
        renderer.SetLightmapIndices(c.lightmapIndices);
        CullingResults visible;
        CullCamera(camera, visible);
        loopDevice.draws.clear();
        EXPECT_EQ(c.draws, RenderForward(loopDevice, camera, visible)) << c.name;
        EXPECT_EQ(size_t(c.draws), loopDevice.draws.size()) << c.name;
        DestroyGameObjectHierarchy(*renderer.GetGameObjectPtr());
    }
}
}

namespace
{
// A vertex-lit camera draws a forward shader's "Always" and "Vertex" passes (its "VertexLM" ones
// when lightmapped) instead of its "ForwardBase" ones: here two, one and three of each.
TEST_F(ForwardRenderLoopTests, AVertexLitCameraDrawsTheVertexLitPassesOfAForwardShader)
{
    Camera& camera = MakeCamera();
    struct Case
    {
        const char* name;
        int path;
        uint32_t lightmapIndices;
        int draws;
    };
    const Case cases[] = {
        {"forward", 1, 0xFFFFFFFFu, 3},
        {"vertex lit", 0, 0xFFFFFFFFu, 2},
        {"vertex lit, lightmapped", 0, 0xFFFF0000u, 4},
    };
    for (const Case& c : cases)
    {
        camera.SetRenderingPath(c.path);
        Material& material = MakeMaterial(MakeShader(c.name, {"ForwardBase", "ForwardBase", "Always", "Vertex", "VertexLM", "VertexLM", "VertexLM"}));
        MeshRenderer& renderer = MakeQuad(&material);
        renderer.SetLightmapIndices(c.lightmapIndices);
        CullingResults visible;
        CullCamera(camera, visible);
        loopDevice.draws.clear();
        EXPECT_EQ(c.draws, RenderForward(loopDevice, camera, visible)) << c.name;
        DestroyGameObjectHierarchy(*renderer.GetGameObjectPtr());
    }
}
}

namespace
{
// The loop draws the shader's forward sub-shader, else its vertex-lit one for the object's
// lightmap (always that on a vertex-lit camera); a shader without one for the path draws nothing.
TEST_F(ForwardRenderLoopTests, TheSubShaderComesFromTheShadersChoiceForThePathAndTheLightmap)
{
    Camera& camera = MakeCamera();
    struct Case
    {
        const char* name;
        std::vector<std::vector<const char*>> subShaders;
        int path;
        uint32_t lightmapIndices;
        int draws;
    };
    const Case cases[] = {
        {"a deferred sub-shader before a forward one", {{"Deferred"}, {"ForwardBase", "Always"}}, 1, 0xFFFFFFFFu, 2},
        {"a lightmapped object's vertex-lit sub-shader", {{"Vertex"}, {"VertexLM", "Always"}}, 1, 0xFFFF0000u, 2},
        {"an unlit object's vertex-lit sub-shader", {{"Vertex"}, {"VertexLM", "Always"}}, 1, 0xFFFFFFFFu, 1},
        {"a forward-only shader on a vertex-lit camera", {{"ForwardBase", "Always"}}, 0, 0xFFFFFFFFu, 0},
        {"an unlit shader on a vertex-lit camera", {{"Always"}}, 0, 0xFFFFFFFFu, 1},
    };
    for (const Case& c : cases)
    {
        camera.SetRenderingPath(c.path);
        Material& material = MakeMaterial(MakeShaderOfSubShaders(c.name, c.subShaders));
        MeshRenderer& renderer = MakeQuad(&material);
        renderer.SetLightmapIndices(c.lightmapIndices);
        CullingResults visible;
        CullCamera(camera, visible);
        loopDevice.draws.clear();
        EXPECT_EQ(c.draws, RenderForward(loopDevice, camera, visible)) << c.name;
        DestroyGameObjectHierarchy(*renderer.GetGameObjectPtr());
    }
}
}

namespace
{
// Without the quality option, passes that require soft vegetation are left out.
TEST_F(ForwardRenderLoopTests, SoftVegetationPassesNeedTheQualityOption)
{
    Camera& camera = MakeCamera();
    Material& material = MakeMaterial(MakeShader("Trees", {nullptr, nullptr, nullptr}, {},
        {{1, {"RequireOptions", "softvegetation"}}, {2, {"RequireOptions", "Other"}}}));
    MakeQuad(&material);
    CullingResults visible;
    CullCamera(camera, visible);
    loopDevice.draws.clear();
    EXPECT_EQ(2, RenderForward(loopDevice, camera, visible));
    EXPECT_EQ(2u, loopDevice.draws.size());
    // The same answer per pass of the material, for callers that hold a pass index.
    EXPECT_TRUE(IsPassAllowedBySoftVegetation(0, material));
    EXPECT_FALSE(IsPassAllowedBySoftVegetation(1, material));
    EXPECT_TRUE(IsPassAllowedBySoftVegetation(2, material));
    EXPECT_FALSE(GetSoftVegetation());
}
}

namespace
{
// Notes whether each draw's programs are the "LIGHTMAP_ON" variant, whether the process's
// keywords hold it meanwhile, and the lightmap texture bound.
class LightmapRecordingDevice : public RenderLoopTestDevice
{
public:
    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput& output) override
    {
        GpuProgram* program = RenderLoopTestDevice::CreateGpuProgram(programType, source, output);
        texts[program] = source.text;
        return program;
    }
    void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[], const uint8_t* const buffers[]) override
    {
        boundLightmapVariant = false;
        for (int stage = 0; stage < GraphicsHelper::kStageCount; ++stage)
            if (programs[stage] != nullptr && texts[programs[stage]].find(" LIGHTMAP_ON") != std::string::npos)
                boundLightmapVariant = true;
        RenderLoopTestDevice::SetShadersMainThread(programs, parameters, buffers);
    }
    using RenderLoopTestDevice::SetShadersMainThread;
    void DrawBuffers(GfxBuffer* indexBuffer, int topology, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
        int rangeCount, VertexDeclaration* declaration, uint32_t channels, int instances) override
    {
        lightmapOn.push_back(boundLightmapVariant);
        processLightmapOn.push_back(ShaderLab::GetGlobalShaderKeywords().IsEnabled(kKeywordLightmapOn));
        lightmapTexture.push_back(GetBuiltinParamValues().textures[kBuiltinTexLightmap][0]);
        RenderLoopTestDevice::DrawBuffers(indexBuffer, topology, streams, streamCount, ranges, rangeCount, declaration, channels, instances);
    }
    std::map<GpuProgram*, std::string> texts;
    bool boundLightmapVariant = false;
    std::vector<bool> lightmapOn;
    std::vector<bool> processLightmapOn;
    std::vector<int32_t> lightmapTexture;
};

class ForwardSceneLightingTests : public ForwardRenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        ForwardRenderLoopTests::RegisterTestClasses();
        LightmapSettings::RegisterClass();
        RenderSettings::RegisterClass();
    }
};

// A lightmapped quad draws with "LIGHTMAP_ON" and its lightmap bound, the plain one without;
// the keyword is the draw job's own (the process's keywords never hold it) and the scene's fog
// stays on.
TEST_F(ForwardSceneLightingTests, LightmappedObjectsDrawWithTheirLightmapAndTheSceneFogIsApplied)
{
    LightmapSettings& lightmaps = *CreateObjectOfType<LightmapSettings>(kMemManager);
    lightmaps.GetRenderData().lightmapTextures = {{TextureID(77), TextureID(78), TextureID(79)}};
    SetGlobalManager(kLightmapSettingsSlot, &lightmaps);
    RenderSettings& settings = *CreateObjectOfType<RenderSettings>(kMemManager);
    settings.m_Fog = true;
    settings.m_FogMode = 1;
    SetGlobalManager(kRenderSettingsSlot, &settings);
    LightmapRecordingDevice recording;
    SetGfxDevice(&recording);

    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}, {}, {}, {"LIGHTMAP_ON"}));
    Camera& camera = MakeCamera();
    MakeQuad(&material, Vector3f(-0.5f, 0, 0)).SetLightmapIndices(0xFFFF0000u);
    MakeQuad(&material, Vector3f(0.5f, 0, 1));
    CullingResults visible;
    CullCamera(camera, visible);
    ShaderKeywordSet& global = ShaderLab::GetGlobalShaderKeywords();
    global.Disable(kKeywordFogLinear);
    ASSERT_EQ(2, RenderForward(recording, camera, visible, kForwardOpaqueObjects));
    // The lightmapped quad sorts first: its lightmap word is lower and it is nearer.
    ASSERT_EQ(2u, recording.lightmapOn.size());
    EXPECT_TRUE(recording.lightmapOn[0]);
    EXPECT_EQ(77, recording.lightmapTexture[0]);
    EXPECT_FALSE(recording.lightmapOn[1]);
    EXPECT_EQ((std::vector<bool> {false, false}), recording.processLightmapOn);
    EXPECT_FALSE(global.IsEnabled(kKeywordLightmapOn));
    EXPECT_TRUE(global.IsEnabled(kKeywordFogLinear));
    // Without lightmap textures the baked decode is the identity; realtime lightmaps would be
    // kept in 8 bits per channel, scaled by 5.
    const std::pair<const char*, std::vector<float>> decodes[] = {{"zizav_Lightmap_HDR", {1, 1, 0, 0}}, {"zizav_DynamicLightmap_HDR", {5, 1, 0, 0}}};
    for (const auto& [name, expected] : decodes)
    {
        int count = 0;
        const float* values = GetGlobalShaderProperties().GetFloats(ShaderLab::GetPropertyID(name), &count);
        ASSERT_NE(nullptr, values) << name;
        EXPECT_EQ(expected, std::vector<float>(values, values + count)) << name;
    }
    global.Disable(kKeywordFogLinear);
    SetGlobalManager(kRenderSettingsSlot, nullptr);
    SetGlobalManager(kLightmapSettingsSlot, nullptr);
    SetGfxDevice(&loopDevice);
}
}

// An object's shadow fade: whole up to the last fifth of the shadow distance before the fade
// end, none from the fade end on, and none at all without a fade end.
TEST(ObjectShadowFadeTests, TheFadeFallsOverTheLastFifthBeforeTheFadeEnd)
{
    struct Case
    {
        float shadowDistance, fadeEnd, distance, expected;
    };
    const Case cases[] = {
        {10, 10, 0, 1},
        {10, 10, 8, 1},
        {10, 10, 9, 0.5f},
        {10, 10, 9.5f, 0.25f},
        {10, 10, 10, 0},
        {10, 10, 30, 0},
        {10, 7, 5.5f, 0.75f},
        {10, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, ComputeObjectShadowFade(c.shadowDistance, c.fadeEnd, c.distance), 1e-6f)
            << c.shadowDistance << " " << c.fadeEnd << " " << c.distance;
}

namespace
{
// Notes the probe occlusion each draw is made with.
class ProbeOcclusionRecordingDevice : public RenderLoopTestDevice
{
public:
    void DrawBuffers(GfxBuffer* indexBuffer, int topology, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
        int rangeCount, VertexDeclaration* declaration, uint32_t channels, int instances) override
    {
        const BuiltinShaderParamValues::Vector& v = GetBuiltinParamValues().vectors[kBuiltinVecProbesOcclusion];
        occlusion.push_back(Vector4f(v.x, v.y, v.z, v.w));
        RenderLoopTestDevice::DrawBuffers(indexBuffer, topology, streams, streamCount, ranges, rangeCount, declaration, channels, instances);
    }
    std::vector<Vector4f> occlusion;
};

class ForwardProbeOcclusionTests : public ForwardSceneLightingTests
{
protected:
    void RegisterTestClasses() override
    {
        ForwardSceneLightingTests::RegisterTestClasses();
        LightProbes::RegisterClass();
        QualitySettings::RegisterClass();
    }
};
}

// With the shadow mask drawn only beyond the shadow range ("shadowmaskMode" 1), a probe-lit
// object's baked occlusion gives way to its realtime shadows by its distance from the camera:
// fully near it, half way through the fade, not at all past the fade end; the channels no
// mixed light uses stay open. In the other mode the baked occlusion holds at every distance.
TEST_F(ForwardProbeOcclusionTests, ProbeOcclusionGivesWayToRealtimeShadowsWithinTheShadowRange)
{
    // One cell around the scene, every probe three quarters in the shadow of the light of channel 0.
    LightProbes& probes = *CreateObjectOfType<LightProbes>(kMemRenderer);
    LightProbeData& data = probes.GetData();
    for (const Vector3f& p : {Vector3f(30, -10, -10), Vector3f(-10, 30, -10), Vector3f(-10, -10, 30), Vector3f(-10, -10, -10)})
        data.m_Positions.push_back(p);
    Tetrahedron cell {};
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = i;
        cell.neighbors[i] = -1;
    }
    for (int axis = 0; axis < 3; ++axis)
        cell.Get(axis, axis) = 1.0f / 40.0f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    for (int i = 0; i < 4; ++i)
    {
        probes.GetBakedCoefficients().push_back(SphericalHarmonicsL2 {});
        LightProbeOcclusion occlusion;
        occlusion.m_ProbeOcclusionLightIndex[0] = 0;
        occlusion.m_Occlusion[0] = 0.25f;
        occlusion.m_OcclusionMaskChannel[0] = 0;
        probes.GetBakedLightOcclusion().push_back(occlusion);
    }
    LightmapSettings& lightmaps = *CreateObjectOfType<LightmapSettings>(kMemManager);
    ASSERT_TRUE(lightmaps.GetUseShadowmask());
    lightmaps.SetLightProbes(&probes);
    SetGlobalManager(kLightmapSettingsSlot, &lightmaps);
    QualitySettings& quality = *CreateObjectOfType<QualitySettings>(kMemManager);
    quality.Reset();
    SetGlobalManager(kQualitySettingsSlot, &quality);
    ProbeOcclusionRecordingDevice recording;
    SetGfxDevice(&recording);

    Material& material = MakeMaterial(MakeShader("Lit", {"ForwardBase"}));
    Camera& camera = MakeCamera();
    camera.SetFar(100.0f);
    // Shadow distance 10 (the camera's far plane is beyond it); with the default fade sphere of
    // a 60-degree camera its radius, the fade end, is (1 - 0.4 x 2/3) x 10 = 22/3, and the fade
    // starts 2 before it. The quads stand 5, 6 1/3 and 10 ahead of the camera.
    for (float z : {0.0f, 4.0f / 3.0f, 5.0f})
        MakeQuad(&material, Vector3f(0, 0, z)).SetLightProbeUsage(1);
    struct Case
    {
        int level;
        std::vector<float> expected;
    };
    // "High" draws realtime shadows up to the shadow distance, "Very Low" the shadow mask everywhere.
    const Case cases[] = {{3, {1.0f, 0.75f, 0.25f}}, {0, {0.25f, 0.25f, 0.25f}}};
    for (const Case& c : cases)
    {
        quality.SetCurrentIndex(c.level);
        quality.SetShadowDistance(10.0f);
        ASSERT_EQ(c.level == 3 ? 1 : 0, quality.GetCurrent().shadowmaskMode);
        ASSERT_EQ(1, quality.GetCurrent().shadowProjection);
        recording.occlusion.clear();
        CullingResults visible;
        CullCamera(camera, visible);
        RenderForward(recording, camera, visible, kForwardOpaqueObjects);
        // Nearest first.
        ASSERT_EQ(c.expected.size(), recording.occlusion.size()) << c.level;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_NEAR(c.expected[i], recording.occlusion[i].x, 1e-4f) << c.level << ", quad " << i;
            EXPECT_EQ(1.0f, recording.occlusion[i].y) << c.level << ", quad " << i;
            EXPECT_EQ(1.0f, recording.occlusion[i].w) << c.level << ", quad " << i;
        }
    }
    SetGlobalManager(kQualitySettingsSlot, nullptr);
    SetGlobalManager(kLightmapSettingsSlot, nullptr);
    SetGfxDevice(&loopDevice);
}

namespace
{
// A visible light of the given type, its state owned by the list; shadowed with shadowType 1.
ActiveLightRecord& AddVisibleLight(ActiveLightList& list, int type, int shadowType, const Vector3f& position = Vector3f(0, 0, 0))
{
    SharedLightData* state = new SharedLightData();
    state->type = type;
    state->shadowType = shadowType;
    state->position = position;
    state->range = 10.0f;
    ActiveLightRecord& record = list.AppendActiveLightRecord();
    record.state = state;
    record.type = type;
    record.castsShadows = true;
    return record;
}
}

// The main shadow light is the first receiver's shadowed directional main light, whichever
// visible light that is; the other shadowed pixel lights of receivers whose subshader's additive
// passes take shadows get entries in the order their receivers come, a spot or point light whose
// range begins beyond the shadow distance none; a loop that gathers no receivers (the transparent
// one) chooses nothing.
TEST_F(ForwardRenderLoopTests, TheFirstShadowReceiversMainLightLeadsAndOtherLightsJoinInTheOrderTheirReceiversCome)
{
    // A subshader whose additive pass takes shadows, and one whose additive pass does not.
    const ShaderLab::SubShader& shadowedAdd =
        MakeShader("Shadowed", {"ForwardBase", "ForwardAdd"}, {}, {{1, {"SHADOWSUPPORT", "true"}}}).GetShaderLabShader()->GetSubShader(0);
    const ShaderLab::SubShader& plainAdd = MakeShader("Unshadowed", {"ForwardBase", "ForwardAdd"}).GetShaderLabShader()->GetSubShader(0);
    ASSERT_TRUE(shadowedAdd.HasForwardAddShadows());
    ASSERT_TRUE(plainAdd.HasForwardAddPass());
    ASSERT_FALSE(plainAdd.HasForwardAddShadows());
    CullingResults visible;
    ActiveLightList& list = visible.activeLights;
    list.hasMainLight = true;
    AddVisibleLight(list, kLightDirectional, 0);
    AddVisibleLight(list, kLightDirectional, 1);
    AddVisibleLight(list, kLightDirectional, 1);
    AddVisibleLight(list, kLightSpot, 1, Vector3f(0, 0, -5));
    AddVisibleLight(list, kLightSpot, 1, Vector3f(0, 0, -5));
    // Its range begins 90 deep, beyond the shadow distance of 50.
    AddVisibleLight(list, kLightPoint, 2, Vector3f(0, 0, -100));
    const std::vector<ActiveLightRecord>& r = list.records;
    for (bool opaque : {true, false})
    {
        ForwardShadowLoop loop;
        loop.visible = &visible;
        loop.gatheringReceivers = opaque;
        loop.receiverCull.useFadeSphere = true;
        loop.receiverCull.fadeSphereRadius = 1000.0f;
        loop.receiverCull.fadeSphereRadiusSq = 1000.0f * 1000.0f;
        loop.qualityShadowDistance = 50.0f;
        const AABB first(Vector3f(0, 0, -3), Vector3f(1, 1, 1)), second(Vector3f(4, 0, -3), Vector3f(1, 1, 1));
        const ActiveLightRecord* secondSpot[] = {&r[4]};
        const ActiveLightRecord* allLocal[] = {&r[3], &r[4], &r[5]};
        const ActiveLightRecord* firstSpot[] = {&r[3]};
        // Lit by the unshadowed first light: no main shadow light yet; the second spot light joins.
        AddForwardShadowReceiver(loop, first, true, &r[0], secondSpot, 1, shadowedAdd);
        // The shadowed second light becomes the main shadow light.
        AddForwardShadowReceiver(loop, second, true, &r[1], allLocal, 3, shadowedAdd);
        // Another shadowed directional main light gets an entry of its own (directional lights are
        // never skipped); with additive passes that take no shadows or without receiving, nothing
        // else joins.
        AddForwardShadowReceiver(loop, AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1)), true, &r[2], firstSpot, 1, plainAdd);
        AddForwardShadowReceiver(loop, AABB(Vector3f(-9, 0, 0), Vector3f(1, 1, 1)), false, &r[1], firstSpot, 1, shadowedAdd);
        if (!opaque)
        {
            EXPECT_EQ(nullptr, loop.mainShadowLight);
            EXPECT_TRUE(loop.additional.empty());
            EXPECT_TRUE(IsEmptyShadowReceiverBounds(loop.mainLight.receiverBounds));
            continue;
        }
        EXPECT_EQ(r[1].state, loop.mainShadowLight);
        EXPECT_EQ(1, loop.mainLight.visibleIndex);
        EXPECT_EQ(Vector3f(3, -1, -4), loop.mainLight.receiverBounds.m_Min);
        EXPECT_EQ(Vector3f(5, 1, -2), loop.mainLight.receiverBounds.m_Max);
        ASSERT_EQ(3u, loop.additional.size());
        EXPECT_EQ(4, loop.additional[0].visibleIndex);
        EXPECT_EQ(Vector3f(-1, -1, -4), loop.additional[0].receiverBounds.m_Min);
        EXPECT_EQ(Vector3f(5, 1, -2), loop.additional[0].receiverBounds.m_Max);
        EXPECT_EQ(3, loop.additional[1].visibleIndex);
        EXPECT_EQ(Vector3f(3, -1, -4), loop.additional[1].receiverBounds.m_Min);
        EXPECT_EQ(Vector3f(5, 1, -2), loop.additional[1].receiverBounds.m_Max);
        EXPECT_EQ(kLightSpot, loop.additional[1].lightType);
        EXPECT_EQ(2, loop.additional[2].visibleIndex);
        EXPECT_EQ(Vector3f(8, 8, 8), loop.additional[2].receiverBounds.m_Min);
        EXPECT_EQ(Vector3f(10, 10, 10), loop.additional[2].receiverBounds.m_Max);
        EXPECT_EQ(kLightDirectional, loop.additional[2].lightType);
    }
}

namespace
{
class ForwardShadowBindingTests : public ForwardRenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        ForwardRenderLoopTests::RegisterTestClasses();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
        QualitySettings::RegisterClass();
        BuildSettings::RegisterClass();
    }

    Vector4f Builtin(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        const BuiltinShaderParamValues::Vector& v = loopDevice.GetBuiltinParamValues().vectors[index];
        return Vector4f(v.x, v.y, v.z, v.w);
    }

    void PutBuiltin(const char* name, const Vector4f& v)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        loopDevice.GetBuiltinParamValues().vectors[index] = {v.x, v.y, v.z, v.w};
    }
};

void ExpectVector(const Vector4f& expected, const Vector4f& actual, const std::string& what)
{
    for (int k = 0; k < 4; ++k)
    {
        if (std::isinf(expected[k]))
            EXPECT_EQ(expected[k], actual[k]) << what << ", " << k;
        else
            EXPECT_NEAR(expected[k], actual[k], 1e-5f) << what << ", " << k;
    }
}
}

// A draw job binding a light's map: every light's receivers take its strength and the loop's
// shadow fade (far plane over shadow distance, fading over the last fifth before the fade
// distance; none without a fade distance), the soft taps half a texel around the point of a
// 1024 x 512 map, and a point light its position over its range and its cube's depth conversion
// with f = 1.01 x range and the near plane clamped to at least min(range x 0.01, 0.1).
TEST_F(ForwardShadowBindingTests, EveryLightsShadowDataTakesItsStrengthAndTheLoopsShadowFade)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        int type;
        float strength, range, nearPlane;
        ShadowFade fade;
        Vector4f shadowData;
        // A point light's f and clamped near plane.
        float f, n;
    };
    const Case cases[] = {
        {"directional", kLightDirectional, 0.75f, 10.0f, 0.2f, {100.0f, 50.0f, 50.0f}, Vector4f(0.25f, 2.0f, 0.1f, -4.0f), 0, 0},
        {"spot in a fade sphere", kLightSpot, 0.5f, 10.0f, 0.2f, {100.0f, 40.0f, 30.0f}, Vector4f(0.5f, 2.5f, 0.125f, -2.75f), 0, 0},
        {"spot without a fade", kLightSpot, 1.0f, 10.0f, 0.2f, {100.0f, 50.0f, 0.0f}, Vector4f(0.0f, inf, 0.0f, 1.0f), 0, 0},
        {"point, range 5", kLightPoint, 0.25f, 5.0f, 0.02f, {100.0f, 50.0f, 50.0f}, Vector4f(0.75f, 2.0f, 0.1f, -4.0f), 5.05f, 0.05f},
        {"point, range 20", kLightPoint, 1.0f, 20.0f, 0.02f, {100.0f, 50.0f, 50.0f}, Vector4f(0.0f, 2.0f, 0.1f, -4.0f), 20.2f, 0.1f},
    };
    const float c = 0.00048828125f, e = 0.0009765625f;
    const Vector4f taps[4] = {Vector4f(-c, -e, 0, 0), Vector4f(c, -e, 0, 0), Vector4f(-c, e, 0, 0), Vector4f(c, e, 0, 0)};
    const char* const tapNames[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
    for (const Case& k : cases)
    {
        SharedLightData light;
        light.type = k.type;
        light.shadowType = 1;
        light.shadowStrength = k.strength;
        light.range = k.range;
        light.shadowNearPlane = k.nearPlane;
        light.shadowBias = 0.05f;
        light.position = Vector3f(1, 2, 3);
        RenderTexture* map = CreateObjectOfType<RenderTexture>();
        map->Reset();
        map->SetWidth(1024);
        map->SetHeight(512);
        ForwardShadowLoop loop;
        loop.running = true;
        loop.shadowFade = k.fade;
        ForwardShadowLight& entry = k.type == kLightDirectional ? loop.mainLight : loop.additional.emplace_back();
        entry.light = &light;
        entry.lightType = k.type;
        entry.shadowMap = map;
        ShaderKeywordSet keywords;
        ForwardShadowJobScope scope {&keywords, &loop, false};
        BindForwardShadow(scope, &light, &entry, k.type == kLightDirectional);
        EXPECT_TRUE(scope.holdsShadowKeywords) << k.name;
        ExpectVector(k.shadowData, Builtin("_LightShadowData"), std::string(k.name) + ", _LightShadowData");
        ExpectVector(k.shadowData, Builtin("zizav_LightmapFade"), std::string(k.name) + ", zizav_LightmapFade");
        for (int i = 0; i < 4; ++i)
            ExpectVector(taps[i], Builtin(tapNames[i]), std::string(k.name) + ", " + tapNames[i]);
        if (k.type == kLightPoint)
        {
            ExpectVector(Vector4f(1, 2, 3, 1.0f / k.range), Builtin("_LightPositionRange"), std::string(k.name) + ", _LightPositionRange");
            ExpectVector(Vector4f(k.f / (k.n - k.f), k.f * k.n / (k.n - k.f), 0.05f, 0.97f), Builtin("_LightProjectionParams"),
                std::string(k.name) + ", _LightProjectionParams");
        }
        // The entry holds no reference here.
        entry.light = nullptr;
        entry.shadowMap = nullptr;
    }
}

// A loop publishes the camera's shadow fade each time it renders its shadows, also when it has
// no shadowed light, and keeps the fade for its lights' shadow data; without a shadowed light it
// draws no map, stays out of use and does not set the camera up again.
TEST_F(ForwardShadowBindingTests, ALoopPublishesTheShadowFadeEvenWithoutAShadowLight)
{
    QualitySettings* quality = CreateObjectOfType<QualitySettings>();
    quality->Reset();
    quality->SetShadowDistance(40.0f);
    SetGlobalManager(kQualitySettingsSlot, quality);
    ASSERT_EQ(1, quality->GetCurrent().shadowProjection);
    BuildSettings* build = CreateObjectOfType<BuildSettings>();
    SetGlobalManager(kBuildSettingsSlot, build);
    Camera& camera = MakeCamera();
    camera.SetFar(100.0f);
    CullingResults visible;
    ShadowCache cache;
    {
        ForwardShadowRenderScope render(camera, visible, cache, false);
        ForwardShadowLoop loop;
        BeginForwardShadowReceivers(loop, camera, true);
        ASSERT_EQ(&camera, loop.camera);
        EXPECT_EQ(nullptr, PrepareForwardShadowMaps(loop, camera));
        PutBuiltin("zizav_ShadowFadeCenterAndType", Vector4f(9, 9, 9, 9));
        const int maps = GetRenderedShadowMapCount();
        const RectInt viewport(3, 4, 5, 6);
        loopDevice.SetViewport(viewport);
        RenderForwardShadows(loopDevice, loop);
        // The fade sphere (projection 1) lies ahead of the camera on its view axis, inside the
        // shadow distance.
        const Vector4f centre = Builtin("zizav_ShadowFadeCenterAndType");
        EXPECT_NEAR(0.0f, centre.x, 1e-4f);
        EXPECT_NEAR(0.0f, centre.y, 1e-4f);
        EXPECT_GT(centre.z, -5.0f);
        EXPECT_LT(centre.z, 35.0f);
        EXPECT_EQ(1.0f, centre.w);
        EXPECT_EQ(40.0f, loop.shadowFade.shadowDistance);
        EXPECT_GT(loop.shadowFade.fadeDistance, 0.0f);
        EXPECT_LT(loop.shadowFade.fadeDistance, 40.0f);
        EXPECT_NEAR(centre.z + 5.0f + loop.shadowFade.fadeDistance, 40.0f, 1e-3f);
        EXPECT_EQ(100.0f, loop.shadowFade.farClip);
        EXPECT_EQ(0u, loop.flags);
        EXPECT_EQ(maps, GetRenderedShadowMapCount());
        EXPECT_EQ(nullptr, GetCurrentForwardShadowMap());
        const RectInt after = loopDevice.GetViewport();
        EXPECT_EQ(viewport.x, after.x);
        EXPECT_EQ(viewport.y, after.y);
        EXPECT_EQ(viewport.width, after.width);
        EXPECT_EQ(viewport.height, after.height);
    }
    SetGlobalManager(kBuildSettingsSlot, nullptr);
    DestroySingleObject(build);
    SetGlobalManager(kQualitySettingsSlot, nullptr);
    DestroySingleObject(quality);
}

// A camera's shadow cache keeps the first map stored for a light; a later one for the same light
// is not taken (nor is its reference), and clearing gives the kept maps back.
TEST_F(ForwardShadowBindingTests, TheShadowCacheKeepsTheFirstMapOfALight)
{
    CullingResults visible;
    SharedLightData* light = AddVisibleLight(visible.activeLights, kLightSpot, 1).state;
    ShadowCache cache;
    RenderTextureDesc desc;
    desc.width = desc.height = 4;
    LocalShadowMap first, second;
    first.texture = GetRenderBufferManager().GetTempBuffer(desc);
    second.texture = GetRenderBufferManager().GetTempBuffer(desc);
    ASSERT_NE(nullptr, first.texture);
    ASSERT_NE(first.texture, second.texture);
    first.light = second.light = light;
    first.type = second.type = kLightSpot;
    cache.InsertLocal(first);
    const int held = light->refCount.load();
    cache.InsertLocal(second);
    ASSERT_NE(nullptr, cache.FindLocal(light));
    EXPECT_EQ(first.texture, cache.FindLocal(light)->texture);
    EXPECT_EQ(held, light->refCount.load());
    cache.Clear();
    EXPECT_EQ(nullptr, cache.FindLocal(light));
    EXPECT_EQ(held - 1, light->refCount.load());
    GetRenderBufferManager().ReleaseTempBuffer(second.texture);
}

// Past the fourth local light with a map, the later local lights get no entry, but a directional
// light whose entry comes after them keeps its own.
TEST_F(ForwardShadowBindingTests, ADirectionalEntryAfterTheFourthLocalMapIsKept)
{
    Camera& camera = MakeCamera();
    CullingResults visible;
    ActiveLightList& list = visible.activeLights;
    ShadowCache cache;
    ForwardShadowLoop loop;
    loop.shadowsOn = true;
    loop.camera = &camera;
    loop.visible = &visible;
    loop.cache = &cache;
    const int types[] = {kLightSpot, kLightPoint, kLightSpot, kLightPoint, kLightSpot, kLightDirectional};
    for (int i = 0; i < 6; ++i)
    {
        ActiveLightRecord& record = AddVisibleLight(list, types[i], 1, Vector3f(0, 0, float(i)));
        ForwardShadowLight& entry = loop.additional.emplace_back();
        entry.visibleIndex = i;
        entry.lightType = types[i];
        if (types[i] == kLightDirectional)
            continue;
        // Every local light's map is in the cache already.
        RenderTextureDesc desc;
        desc.width = desc.height = 4;
        LocalShadowMap map;
        map.texture = GetRenderBufferManager().GetTempBuffer(desc);
        ASSERT_NE(nullptr, map.texture);
        map.light = record.state;
        map.type = types[i];
        cache.InsertLocal(map);
    }
    EXPECT_EQ(nullptr, PrepareForwardShadowMaps(loop, camera));
    ASSERT_EQ(5u, loop.additional.size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(i, loop.additional[size_t(i)].visibleIndex);
        EXPECT_TRUE(loop.additional[size_t(i)].cachedMap) << i;
    }
    EXPECT_EQ(5, loop.additional[4].visibleIndex);
    EXPECT_EQ(kLightDirectional, loop.additional[4].lightType);
    EXPECT_TRUE(loop.additional[4].prepared);
    EXPECT_EQ(list.records[5].state, loop.additional[4].light);
}
