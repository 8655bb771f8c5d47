#include "Runtime/Camera/DeferredRenderLoop.h"

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoopContext.h"
#include "Runtime/Camera/RenderNode.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <utility>

namespace
{
TEST(DeferredRenderLoop, OnlyTheFourLowestExcludedLayersGetStencilBits)
{
    LayerChannelMap map;
    // Layers 1, 4, 5, 9 and 20.
    EXPECT_EQ(-2, BuildLayerChannelMap(map, (1u << 1) | (1u << 4) | (1u << 5) | (1u << 9) | (1u << 20)));
    EXPECT_EQ(5, map.count);
    EXPECT_EQ(3, map.channels[1]);
    EXPECT_EQ(2, map.channels[4]);
    EXPECT_EQ(1, map.channels[5]);
    EXPECT_EQ(0, map.channels[9]);
    EXPECT_EQ(-1, map.channels[20]);
    EXPECT_EQ(-1, map.channels[0]);
    // A light that leaves out layers 4 and 20 skips only layer 4's pixels: 20 has no bit.
    EXPECT_EQ(1u << 2, LightExcludedStencilBits(~((1u << 4) | (1u << 20)), map));
    EXPECT_EQ(0u, LightExcludedStencilBits(0xFFFFFFFFu, map));
    EXPECT_EQ(3, BuildLayerChannelMap(map, 0));
}

TEST(DeferredRenderLoop, ExcludedLayersAreThoseSomeLightLeavesOut)
{
    ActiveLightList lights;
    EXPECT_EQ(0u, ExcludedLightLayers(lights));
    lights.AppendActiveLightRecord().cullingMask = ~(1u << 3);
    lights.AppendActiveLightRecord().cullingMask = ~(1u << 7);
    // A mask of zero lights nothing and is not counted.
    lights.AppendActiveLightRecord().cullingMask = 0;
    EXPECT_EQ((1u << 3) | (1u << 7), ExcludedLightLayers(lights));
}

TEST(DeferredRenderLoop, ObjectStencilMarksDrawnPixelsUnbakedObjectsAndLayerBits)
{
    LayerChannelMap map;
    BuildLayerChannelMap(map, 1u << 8);
    struct Case
    {
        uint16_t lightmap;
        int probeMode, layer;
        uint32_t stencil;
    };
    const Case cases[] = {
        {0xFFFF, 0, 0, 0xC0}, {0xFFFE, 1, 0, 0xC0}, {0x0003, 0, 0, 0x80}, {0xFFFF, 2, 0, 0x80}, {0xFFFF, 0, 8, 0xC8}, {0x0001, 0, 8, 0x88}};
    for (const Case& c : cases)
        EXPECT_EQ(c.stencil, DeferredObjectStencil(c.lightmap, c.probeMode, c.layer, map)) << c.lightmap << " " << c.layer;
}

TEST(DeferredRenderLoop, AProbeLitNodeMarksItsPixelsAsBakedLighting)
{
    LayerChannelMap map;
    BuildLayerChannelMap(map, 1u << 8);
    RenderNode node;
    node.lightmapIndex = node.dynamicLightmapIndex = 0xFFFF;
    node.probeFlags = 4 | 1;
    node.layer = 8;
    ObjectLightingContext scene;
    // Without probes in the scene it has no baked lighting; with them (and their cells, which
    // blending looks them up in) it is lit by probes.
    EXPECT_EQ(0xC8u, DeferredObjectStencil(node, scene, map));
    scene.probeFlags = ObjectLightingContext::kLightProbeData | ObjectLightingContext::kLightProbeTetrahedra;
    EXPECT_EQ(0x88u, DeferredObjectStencil(node, scene, map));
    node.probeFlags = 4;
    EXPECT_EQ(0xC8u, DeferredObjectStencil(node, scene, map));
}

ActiveLightRecord Record(int type, bool nearPlane, bool farPlane, float rectHeight = 0.5f)
{
    ActiveLightRecord record;
    record.type = type;
    record.crossesNearPlane = nearPlane;
    record.reachesFarPlane = farPlane;
    record.screenRects[0] = Rectf(0, 0, 0.5f, rectHeight);
    return record;
}

TEST(DeferredRenderLoop, ALightsFadeValuesKeepTheFadeForItsShadowOrForItsBakedLightingByItsBakeClass)
{
    // The camera's fade: (0, far / distance, scale, bias).
    const Vector4f fade(0.0f, 4.0f, 0.25f, -3.0f);
    struct Case
    {
        float strength;
        int bakeClass;
        Vector4f lightmapFade, shadowData;
    };
    const Case cases[] = {
        {1.0f, 0, Vector4f(0.0f, 4.0f, 0.0f, 0.0f), Vector4f(0.0f, 4.0f, 0.25f, -3.0f)},
        {0.25f, 0, Vector4f(0.0f, 4.0f, 0.0f, 0.0f), Vector4f(0.75f, 4.0f, 0.25f, -3.0f)},
        {1.0f, 1, Vector4f(0.0f, 4.0f, 0.25f, -3.0f), Vector4f(0.0f, 4.0f, 0.0f, 0.0f)},
        {0.5f, 2, Vector4f(0.0f, 4.0f, 0.25f, -3.0f), Vector4f(0.5f, 4.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        const DeferredLightFade values = ComputeDeferredLightFade(fade, c.strength, c.bakeClass);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(c.lightmapFade[i], values.lightmapFade[i]) << c.bakeClass << " " << c.strength << " " << i;
            EXPECT_FLOAT_EQ(c.shadowData[i], values.shadowData[i]) << c.bakeClass << " " << c.strength << " " << i;
        }
    }
}

TEST(DeferredRenderLoop, TheWorldToLightMatrixGivesASpotsCookieCoordinateAndADirectionalCookiesTile)
{
    SharedLightData light;
    light.worldToLight = Matrix4x4f::identity;
    Matrix4x4f m;
    // A spot light at the origin looking down +z with a 90 degree cone: on its axis the cookie's
    // centre, at the cone's edge the cookie's edge, in front w below 0 and behind above.
    light.type = kLightSpot;
    light.spotAngle = 90.0f;
    light.range = 10.0f;
    ASSERT_TRUE(DeferredWorldToLight(light, m));
    struct SpotCase
    {
        Vector3f point;
        float u, v;
        bool inFront;
    };
    const SpotCase spots[] = {
        {Vector3f(0, 0, 5), 0.5f, 0.5f, true},
        {Vector3f(5, 0, 5), 1.0f, 0.5f, true},
        {Vector3f(-2, 2, 4), 0.25f, 0.75f, true},
        {Vector3f(0, 0, -5), 0.5f, 0.5f, false},
    };
    for (const SpotCase& c : spots)
    {
        const Vector4f p = m.MultiplyVector4(Vector4f(c.point.x, c.point.y, c.point.z, 1.0f));
        EXPECT_EQ(c.inFront, p.w < 0.0f) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR(c.u, p.x / p.w, 1e-5f) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR(c.v, p.y / p.w, 1e-5f) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    // A directional light's cookie repeats every cookie size, centred on the light's axis.
    light.type = kLightDirectional;
    light.cookieSize = 2.0f;
    ASSERT_TRUE(DeferredWorldToLight(light, m));
    const Vector3f tile = m.MultiplyPoint3(Vector3f(1.0f, 0.5f, 7.0f));
    EXPECT_NEAR(1.0f, tile.x, 1e-6f);
    EXPECT_NEAR(0.75f, tile.y, 1e-6f);
    EXPECT_NEAR(0.0f, tile.z, 1e-6f);
    // A point light's is its world-to-light matrix; an area light's is not written.
    light.type = kLightPoint;
    light.worldToLight.SetTranslate(Vector3f(1, 2, 3));
    ASSERT_TRUE(DeferredWorldToLight(light, m));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(light.worldToLight.GetPtr()[i], m.GetPtr()[i]) << i;
    light.type = kLightArea;
    EXPECT_FALSE(DeferredWorldToLight(light, m));
}

TEST(DeferredRenderLoop, LightVolumesByTypeAndScreenSize)
{
    EXPECT_EQ(kLightVolumeIcosahedron, ChooseLightVolume(Record(kLightPoint, false, false, 0.25f), false));
    EXPECT_EQ(kLightVolumeIcosphere, ChooseLightVolume(Record(kLightPoint, false, false, 0.26f), false));
    EXPECT_EQ(kLightVolumePyramid, ChooseLightVolume(Record(kLightSpot, false, false), false));
    EXPECT_EQ(kLightVolumeQuad, ChooseLightVolume(Record(kLightDirectional, false, false), false));
    EXPECT_EQ(kLightVolumeQuad, ChooseLightVolume(Record(kLightPoint, false, false), true));
}

TEST(DeferredRenderLoop, LightStencilAndRasterStatesFollowWhereTheVolumeLies)
{
    // Entirely within the depth range: marked, then drawn where bits 0x80 and 0x10 are set,
    // clearing 0x10 again.
    const DeferredLightDraw inside = ComputeDeferredLightDraw(Record(kLightPoint, false, false), 0);
    EXPECT_TRUE(inside.markVolume);
    EXPECT_EQ(0x10, inside.markStencil.writeMask);
    EXPECT_EQ(8, inside.markStencil.stencilFuncFront);
    EXPECT_EQ(5, inside.markStencil.stencilZFailOpFront);
    EXPECT_EQ(0xC0, inside.markReference);
    EXPECT_EQ(0x90, inside.stencil.readMask);
    EXPECT_EQ(0x10, inside.stencil.writeMask);
    EXPECT_EQ(1, inside.stencil.stencilPassOpBack);
    EXPECT_EQ(0x90, inside.reference);
    EXPECT_EQ(2, inside.cullMode);
    EXPECT_EQ(4, inside.depthFunc);

    // The camera may be inside: no mark, front faces, depth greater.
    const DeferredLightDraw nearOnly = ComputeDeferredLightDraw(Record(kLightPoint, true, false), 0);
    EXPECT_FALSE(nearOnly.markVolume);
    EXPECT_NE(kLightVolumeQuad, nearOnly.mesh);
    EXPECT_EQ(1, nearOnly.cullMode);
    EXPECT_EQ(5, nearOnly.depthFunc);
    EXPECT_EQ(0x80, nearOnly.reference);

    // Through the whole depth range: a quad, no mark.
    const DeferredLightDraw through = ComputeDeferredLightDraw(Record(kLightPoint, true, true), 0);
    EXPECT_EQ(kLightVolumeQuad, through.mesh);
    EXPECT_FALSE(through.markVolume);

    // A light that excludes a layer with a stencil bit tests that bit, marks with not-equal.
    const DeferredLightDraw excluding = ComputeDeferredLightDraw(Record(kLightSpot, false, false), 1u << 3);
    EXPECT_EQ(6, excluding.markStencil.stencilFuncBack);
    EXPECT_EQ(0xC8, excluding.markReference);
    EXPECT_EQ(0x98, excluding.stencil.readMask);

    // Bake class 1 lights only unbaked pixels and never marks.
    ActiveLightRecord mixed = Record(kLightPoint, false, false);
    mixed.bakeClass = 1;
    const DeferredLightDraw unbaked = ComputeDeferredLightDraw(mixed, 0);
    EXPECT_FALSE(unbaked.markVolume);
    EXPECT_EQ(0xC0, unbaked.reference);
    EXPECT_EQ(0xC0, unbaked.stencil.readMask);
}

TEST(DeferredRenderLoop, AProbesBoxIsAQuadAVolumeFromInsideOrAMarkedVolumeByWhereItLies)
{
    // Camera at the origin looking down +z; near limit 0.3, far limit 100.
    const Vector3f forward(0, 0, 1);
    struct Case
    {
        const char* what;
        Vector3f centre;
        Vector3f extents;
        float blend;
        bool covering, mark, inside;
    };
    const Case cases[] = {
        {"around the camera, past the far plane", Vector3f(0, 0, 10), Vector3f(200, 200, 200), 1, true, false, false},
        {"across the near plane only", Vector3f(0, 0, 2), Vector3f(2, 2, 2), 0.5f, false, false, true},
        {"between the planes", Vector3f(0, 0, 20), Vector3f(2, 2, 2), 1, false, true, false},
        {"across the far plane only", Vector3f(0, 0, 99), Vector3f(2, 2, 2), 1, false, false, false},
        // The blend distance grows the box: half a diagonal of 1.5 per axis reaches past the near
        // limit from 2.8, where the box alone (0.5 per axis) would lie between the planes.
        {"reached through its blend distance", Vector3f(0, 0, 2.8f), Vector3f(0.5f, 0.5f, 0.5f), 1, false, false, true},
        {"the same box without blending", Vector3f(0, 0, 2.8f), Vector3f(0.5f, 0.5f, 0.5f), 0, false, true, false},
    };
    for (const Case& c : cases)
    {
        const DeferredProbeDraw draw = ComputeDeferredProbeDraw(forward, 0.0f, c.centre, c.extents, c.blend, 0.3f, 100.0f);
        EXPECT_EQ(c.covering, draw.covering) << c.what;
        EXPECT_EQ(c.mark, draw.markVolume) << c.what;
        EXPECT_EQ(c.inside, draw.insideVolume) << c.what;
    }
    // The plane offset is the camera's own distance along the view: moved back 50, the box that
    // lay between the planes is 70 away and still between them.
    const DeferredProbeDraw moved = ComputeDeferredProbeDraw(forward, -50.0f, Vector3f(0, 0, 20), Vector3f(2, 2, 2), 1, 0.3f, 100.0f);
    EXPECT_TRUE(moved.markVolume);
    EXPECT_FALSE(ComputeDeferredProbeDraw(forward, -90.0f, Vector3f(0, 0, 20), Vector3f(2, 2, 2), 1, 0.3f, 100.0f).markVolume);
}

TEST(DeferredRenderLoop, ProbesDrawLessImportantFirstAndLargerBoxesFirstAtEqualImportance)
{
    VisibleReflectionProbeData data;
    const int importance[4] = {2, 1, 1, 0};
    const float extent[4] = {1, 1, 5, 3};
    for (int i = 0; i < 4; ++i)
    {
        VisibleReflectionProbeData::Probe probe;
        probe.importance = importance[i];
        data.probes.push_back(probe);
        data.bounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(extent[i], extent[i], extent[i])));
    }
    std::vector<int> order;
    SortDeferredReflectionProbes(data, order);
    EXPECT_EQ((std::vector<int> {3, 2, 1, 0}), order);
    data.probes.clear();
    data.bounds.clear();
    SortDeferredReflectionProbes(data, order);
    EXPECT_TRUE(order.empty());
}
// Two objects, each on a node of its own, differing in one field.
struct OrderCase
{
    const char* what;
    void (*change)(RenderObjectEntry& a, RenderNode& x, RenderObjectEntry& b, RenderNode& y);
    bool distanceBuckets;
    bool aFirst;
};

TEST(DeferredRenderLoop, ObjectsSortBySortingValueQueueBatchesAndStateThenNearestFirst)
{
    const OrderCase cases[] = {
        {"smaller sorting value first, unsigned", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode&) { a.sortingValue = 1; b.sortingValue = -1; }, false, true},
        {"smaller queue first, signed", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode&) { a.renderQueue = -5; b.renderQueue = 10; }, false, true},
        {"a static batch first", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode& y) { y.staticBatchSubMeshCount = 2; a.materialWord = 0; b.materialWord = 99; }, false, false},
        {"static batches by material, not by distance",
            [](RenderObjectEntry& a, RenderNode& x, RenderObjectEntry& b, RenderNode& y) {
                x.staticBatchSubMeshCount = y.staticBatchSubMeshCount = 1;
                a.materialWord = 2; b.materialWord = 1; a.sortDistance = 9; b.sortDistance = 0; }, false, false},
        {"static batches by mesh then first submesh",
            [](RenderObjectEntry&, RenderNode& x, RenderObjectEntry&, RenderNode& y) {
                x.staticBatchSubMeshCount = y.staticBatchSubMeshCount = 1;
                x.meshSortValue = y.meshSortValue = 4; x.staticBatchFirstSubMesh = 1; y.staticBatchFirstSubMesh = 3; }, false, true},
        {"the distance bucket before lightmaps when asked",
            [](RenderObjectEntry& a, RenderNode& x, RenderObjectEntry& b, RenderNode&) { a.sortDistance = -1000.0f; b.sortDistance = -0.01f; x.lightmapIndex = 7; }, true, false},
        {"lightmaps before material without buckets",
            [](RenderObjectEntry& a, RenderNode& x, RenderObjectEntry& b, RenderNode&) { a.sortDistance = -1000.0f; b.sortDistance = -0.01f; x.lightmapIndex = 7; a.materialWord = 2; b.materialWord = 1; }, false, true},
        {"the smaller material word at equal lightmaps", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode&) { a.materialWord = 8; b.materialWord = 3; }, false, false},
        {"the larger mesh-and-submesh word first", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode&) { a.meshAndSubMesh = 1; b.meshAndSubMesh = 2; }, false, false},
        {"the nearer first", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode&) { a.sortDistance = -4.0f; b.sortDistance = -1.0f; }, false, false},
        {"the larger order value last of all", [](RenderObjectEntry&, RenderNode& x, RenderObjectEntry&, RenderNode& y) { x.orderValue = 1; y.orderValue = 2; }, false, false},
    };
    for (const OrderCase& c : cases)
    {
        RenderNodeQueue nodes;
        nodes.nodes.resize(2);
        nodes.nodes[0].lightmapIndex = nodes.nodes[1].lightmapIndex = 0xFFFF;
        RenderObjectEntry entries[2];
        entries[1].node = 1;
        c.change(entries[0], nodes.nodes[0], entries[1], nodes.nodes[1]);
        EXPECT_EQ(c.aFirst, CompareDeferredObjects(entries[0], entries[1], nodes, c.distanceBuckets)) << c.what;
        EXPECT_EQ(!c.aFirst, CompareDeferredObjects(entries[1], entries[0], nodes, c.distanceBuckets)) << c.what;
        SortDeferredObjects(entries, entries + 2, nodes, c.distanceBuckets);
        EXPECT_EQ(c.aFirst ? 0 : 1, entries[0].node) << c.what;
    }
}

// Baked objects fall back under a main light of bake class 1; with any other main light they stay
// deferred unless the device has at most four targets and the scene uses shadowmasks (mode 2),
// when every object with a static lightmap (0xFFFE included) falls back.
TEST(DeferredRenderLoop, BakedObjectsFallBackUnderAMainLightOfBakeClassOneOrWithoutRoomForTheShadowmask)
{
    struct Case
    {
        uint16_t lightmap;
        int probeMode;
        bool bakeClassOne;
        int shadowmaskMode;
        bool fallsBack;
    };
    const Case cases[] = {{0x0002, 0, true, 0, true}, {0xFFFF, 6, true, 0, true}, {0x0002, 4, true, 0, true}, {0xFFFF, 1, true, 0, false},
        {0xFFFE, 1, true, 0, false}, {0x0002, 0, false, 0, false}, {0xFFFF, 6, false, 0, false}, {0x0002, 0, false, 1, false}, {0x0002, 0, false, 2, true},
        {0xFFFE, 0, false, 2, true}, {0xFFFF, 6, false, 2, false}, {0xFFFF, 0, true, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.fallsBack, DeferredObjectFallsBack(c.lightmap, c.probeMode, c.bakeClassOne, c.shadowmaskMode))
            << c.lightmap << " " << c.probeMode << " " << c.bakeClassOne << " " << c.shadowmaskMode;

    ActiveLightList lights;
    EXPECT_FALSE(MainLightHasBakeClassOne(lights));
    lights.AppendActiveLightRecord().bakeClass = 1;
    EXPECT_FALSE(MainLightHasBakeClassOne(lights));
    lights.hasMainLight = true;
    EXPECT_TRUE(MainLightHasBakeClassOne(lights));
    lights.records[0].bakeClass = 0;
    EXPECT_FALSE(MainLightHasBakeClassOne(lights));
}

TEST(DeferredRenderLoop, TheShadowmaskModeFollowsTheScenesShadowmasksAndTheRenderTargetCount)
{
    EXPECT_EQ(0, DeferredShadowmaskMode(false, 4));
    EXPECT_EQ(0, DeferredShadowmaskMode(false, 8));
    EXPECT_EQ(2, DeferredShadowmaskMode(true, 1));
    EXPECT_EQ(2, DeferredShadowmaskMode(true, 4));
    EXPECT_EQ(1, DeferredShadowmaskMode(true, 5));
    EXPECT_EQ(1, DeferredShadowmaskMode(true, 8));

    // The scene uses shadowmasks when a light mixes its shadows through one.
    CullingResults visible;
    DeferredRenderLoopScratch scratch;
    FillDeferredRenderLoopScratch(scratch, visible, 3, 4);
    EXPECT_EQ(0, scratch.shadowmaskMode);
    visible.activeLights.mixedShadowMode = true;
    visible.activeLights.hasMainLight = true;
    visible.activeLights.AppendActiveLightRecord().bakeClass = 1;
    FillDeferredRenderLoopScratch(scratch, visible, 3, 4);
    EXPECT_EQ(2, scratch.shadowmaskMode);
    EXPECT_TRUE(scratch.mainLightBakeClassOne);
    EXPECT_EQ(3, scratch.objectCount);
    FillDeferredRenderLoopScratch(scratch, visible, 3, 8);
    EXPECT_EQ(1, scratch.shadowmaskMode);
}
}

namespace
{
// Every visible light but the main one in order, the main light apart; invisible lights and lights
// without state are left out; a light draws a map only with a caster record and shadows on.
TEST(DeferredRenderLoop, TheLightListKeepsTheMainLightApartAndLeavesOutLightsNotVisible)
{
    SharedLightData states[4];
    CullingResults visible;
    ActiveLightList& list = visible.activeLights;
    for (int i = 0; i < 5; ++i)
    {
        ActiveLightRecord& record = list.AppendActiveLightRecord();
        record.state = i < 4 ? &states[i] : nullptr;
        record.visible = i != 2;
        record.shadowCasterRecord = i == 3 ? -1 : i;
    }
    for (bool hasMain : {true, false})
    {
        list.hasMainLight = hasMain;
        DeferredLightList lights;
        CollectDeferredLights(lights, visible, 2);
        const std::vector<int> expected = hasMain ? std::vector<int> {1, 3} : std::vector<int> {0, 1, 3};
        ASSERT_EQ(expected.size(), lights.lights.size()) << hasMain;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i], lights.lights[i].visibleIndex) << hasMain;
            EXPECT_EQ(&list.records[size_t(expected[i])], lights.lights[i].light) << hasMain;
            EXPECT_EQ(expected[i] != 3, lights.lights[i].drawsShadowMap) << hasMain << " " << expected[i];
        }
        EXPECT_EQ(hasMain ? &list.records[0] : nullptr, lights.main.light) << hasMain;
        EXPECT_EQ(hasMain ? 0 : -1, lights.main.visibleIndex) << hasMain;
        // Without shadows in the quality level no light draws a map.
        CollectDeferredLights(lights, visible, 0);
        for (const DeferredLightEntry& entry : lights.lights)
            EXPECT_FALSE(entry.drawsShadowMap);
        ReleaseDeferredLights(lights);
        EXPECT_TRUE(lights.lights.empty());
        EXPECT_EQ(nullptr, lights.main.light);
    }
    for (ActiveLightRecord& record : list.records)
        record.state = nullptr;
}

class DeferredClassificationTests : public RenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        QualitySettings::RegisterClass();
    }
    void SetUp() override
    {
        RenderLoopTests::SetUp();
        m_HadDeferred = GetGraphicsCaps().hasDeferredShading;
        GetGraphicsCaps().hasDeferredShading = true;
        quality = CreateObjectOfType<QualitySettings>();
        quality->Reset();
        quality->SetShadowDistance(100.0f);
        SetGlobalManager(kQualitySettingsSlot, quality);
    }
    void TearDown() override
    {
        SetGlobalManager(kQualitySettingsSlot, nullptr);
        DestroySingleObject(quality);
        GetGraphicsCaps().hasDeferredShading = m_HadDeferred;
        RenderLoopTests::TearDown();
    }
    QualitySettings* quality = nullptr;

private:
    bool m_HadDeferred = false;
};

// A shader without a DEFERRED pass always falls back (unmarked); a lightmapped object falls back
// (marked) only in shadowmask mode 2 or under a main light of bake class 1; a fallback receiver
// within the shadow range sets the receivers-in-fallback byte; only the layers drawn deferred get
// stencil bits.
TEST_F(DeferredClassificationTests, ObjectsFallBackByTheirPassesTheirLightmapsAndTheScene)
{
    Shader& deferred = MakeShader("WithDeferred", {"Deferred", "ForwardBase"});
    Shader& forward = MakeShader("ForwardOnly", {"ForwardBase"});
    Material& deferredMaterial = MakeMaterial(deferred);
    Material& forwardMaterial = MakeMaterial(forward);
    Camera& camera = MakeCamera();
    MeshRenderer& plain = MakeQuad(&deferredMaterial, Vector3f(-1, 0, 0));
    plain.GetGameObjectPtr()->SetLayer(9);
    plain.SetReceiveShadows(false);
    MeshRenderer& baked = MakeQuad(&deferredMaterial, Vector3f(0, 0, 0));
    baked.SetLightmapIndices(0xFFFF0003u);
    baked.GetGameObjectPtr()->SetLayer(10);
    baked.SetReceiveShadows(false);
    MeshRenderer& forwardOnly = MakeQuad(&forwardMaterial, Vector3f(1, 0, 0));
    forwardOnly.SetReceiveShadows(true);
    forwardOnly.GetGameObjectPtr()->SetLayer(11);
    struct Case
    {
        const char* name;
        int shadowmaskMode;
        bool bakeClassOne, bakedFallsBack;
    };
    const Case cases[] = {
        {"no shadowmask", 0, false, false},
        {"room for the shadowmask", 1, false, false},
        {"no room for the shadowmask", 2, false, true},
        {"a main light of bake class 1", 0, true, true},
    };
    for (const Case& c : cases)
    {
        CullingResults visible;
        CullCamera(camera, visible);
        ASSERT_EQ(3u, visible.GetVisibleRenderers().size());
        RenderLoopHolder holder;
        ScopedRenderLoopContext context(camera, visible, holder, 0);
        ASSERT_EQ(3u, context.Get().opaqueList.size());
        dynamic_array<RenderObjectEntry> fallback(kMemTempAlloc);
        DeferredRenderLoop loop(context.Get(), fallback);
        ASSERT_EQ(3u, loop.drawOrder.size());
        DeferredRenderLoopScratch scratch;
        scratch.shadowmaskMode = c.shadowmaskMode;
        scratch.mainLightBakeClassOne = c.bakeClassOne;
        scratch.objectCount = 3;
        ClassifyDeferredObjects(scratch, loop, (1u << 9) | (1u << 10) | (1u << 11));
        const RenderNodeQueue& nodes = *context.Get().renderNodes;
        auto layerOf = [&](const RenderObjectEntry& entry) { return int(nodes.nodes[size_t(entry.node)].layer); };
        ASSERT_EQ(c.bakedFallsBack ? 2u : 1u, fallback.size()) << c.name;
        int marked = 0, deferredCount = 0;
        for (size_t i = 0; i < loop.objects.size(); ++i)
        {
            const int layer = layerOf(loop.objects[i]);
            const bool isFallback = std::any_of(fallback.begin(), fallback.end(), [&](const RenderObjectEntry& e) { return e.node == loop.objects[i].node; });
            EXPECT_EQ(isFallback, loop.passes[i] == nullptr) << c.name << ", layer " << layer;
            // Only a deferred-capable object sent forward is marked.
            EXPECT_EQ(layer == 10 && c.bakedFallsBack ? 1 : 0, loop.fallbackMarks[i]) << c.name << ", layer " << layer;
            marked += loop.fallbackMarks[i];
            deferredCount += loop.passes[i] != nullptr ? 1 : 0;
        }
        EXPECT_EQ(c.bakedFallsBack ? 1 : 0, marked) << c.name;
        EXPECT_EQ(c.bakedFallsBack ? 1 : 2, deferredCount) << c.name;
        // The forward-only quad receives shadows within the range.
        EXPECT_TRUE(loop.receiversInFallback) << c.name;
        EXPECT_FALSE(IsEmptyShadowReceiverBounds(loop.receivers.Bounds())) << c.name;
        EXPECT_EQ(3, loop.layers.channels[9]) << c.name;
        EXPECT_EQ(c.bakedFallsBack ? -1 : 2, loop.layers.channels[10]) << c.name;
        EXPECT_EQ(-1, loop.layers.channels[11]) << c.name;
    }
}

// Each G-buffer job starts its own pass state: consecutive objects with one material, pass,
// lightmap word and stencil value share a set-up (one stencil state set), an object on a layer
// a light leaves out writes its layer's bit and needs a new one, and a job boundary between two
// objects that could share sets the state up again.
TEST_F(DeferredClassificationTests, GBufferJobsShareAPassSetUpUntilTheKeyChangesAndEachJobSetsItsOwnUp)
{
    Shader& deferred = MakeShader("WithDeferred", {"Deferred", "ForwardBase"});
    Material& material = MakeMaterial(deferred);
    Camera& camera = MakeCamera();
    MakeQuad(&material, Vector3f(0, 0, 0)).SetReceiveShadows(false);
    MakeQuad(&material, Vector3f(0.5f, 0, 1)).SetReceiveShadows(false);
    MeshRenderer& excluded = MakeQuad(&material, Vector3f(1, 0, 2));
    excluded.SetReceiveShadows(false);
    excluded.GetGameObjectPtr()->SetLayer(12);
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> jobs;
        std::vector<int> references;
    };
    const Case cases[] = {
        {"one job", {{0, 3}}, {0xC0, 0xC8}},
        {"split after the second", {{0, 2}, {2, 3}}, {0xC0, 0xC8}},
        {"split after the first", {{0, 1}, {1, 3}}, {0xC0, 0xC0, 0xC8}},
    };
    for (const Case& c : cases)
    {
        CullingResults visible;
        CullCamera(camera, visible);
        RenderLoopHolder holder;
        ScopedRenderLoopContext context(camera, visible, holder, 0);
        dynamic_array<RenderObjectEntry> fallback(kMemTempAlloc);
        DeferredRenderLoop loop(context.Get(), fallback);
        SortDeferredObjects(loop.objects.data(), loop.objects.data() + loop.objects.size(), *context.Get().renderNodes, false);
        DeferredRenderLoopScratch classification;
        ClassifyDeferredObjects(classification, loop, 1u << 12);
        ASSERT_TRUE(fallback.empty()) << c.name;
        ASSERT_EQ(3, loop.layers.channels[12]) << c.name;
        loopDevice.stencilStates.clear();
        GfxStencilState gbuffer;
        gbuffer.writeMask = 0xCF;
        const DeviceStencilState* stencil = loopDevice.CreateStencilState(gbuffer);
        for (const std::pair<int, int>& range : c.jobs)
        {
            DeferredRenderLoopScratch scratch;
            scratch.device = &loopDevice;
            scratch.stencil = stencil;
            scratch.firstObject = range.first;
            scratch.endObject = range.second;
            DeferredGBufferJob(&scratch, &loop);
        }
        // The passes' own stencil states aside.
        std::vector<int> references;
        for (const auto& set : loopDevice.stencilStates)
            if (set.first == stencil)
                references.push_back(set.second);
        EXPECT_EQ(c.references, references) << c.name;
        EXPECT_EQ(3, loop.gbufferObjects.load()) << c.name;
        EXPECT_GE(loop.gbufferDraws.load(), 1) << c.name;
    }
}

// The draw key leaves the shader out and compares the rest; the packed state holds the
// sub-shader, the mirrored flag and the LOD fade's sign.
TEST(DeferredRenderLoop, TheDrawKeyComparesAllButTheShaderAndPacksTheNodesState)
{
    int a = 0, b = 0;
    const DeferredGBufferDrawKey base {&a, &a, &a, 1, 0xFFFFFFFFu, 0xC0};
    struct Case
    {
        const char* name;
        DeferredGBufferDrawKey key;
        bool differs;
    };
    const Case cases[] = {
        {"the same", base, false},
        {"another shader", {&a, &b, &a, 1, 0xFFFFFFFFu, 0xC0}, false},
        {"another material", {&b, &a, &a, 1, 0xFFFFFFFFu, 0xC0}, true},
        {"another pass", {&a, &a, &b, 1, 0xFFFFFFFFu, 0xC0}, true},
        {"another state", {&a, &a, &a, 2, 0xFFFFFFFFu, 0xC0}, true},
        {"another lightmap", {&a, &a, &a, 1, 0xFFFF0003u, 0xC0}, true},
        {"another stencil", {&a, &a, &a, 1, 0xFFFFFFFFu, 0xC8}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.differs, DeferredDrawKeysDiffer(c.key, base)) << c.name;

    RenderNode node;
    EXPECT_EQ(5u, DeferredPackedDrawState(5, node));
    node.transformFlags = 4;
    node.lodFade = 0.5f;
    EXPECT_EQ(5u | 0x8000u | 0x10000u, DeferredPackedDrawState(5, node));
    node.lodFade = -0.5f;
    EXPECT_EQ(5u | 0x8000u | 0x30000u, DeferredPackedDrawState(5, node));
}
}

// The fallback objects' depth is drawn only on devices with depth-stencil textures: all of them
// when the camera asks for depth, the shadow receivers alone under a shadowed directional main
// light, none otherwise.
TEST_F(DeferredClassificationTests, TheFallbackDepthIsWantedForADepthTextureOrAShadowedDirectionalMainLight)
{
    Camera& camera = MakeCamera();
    const bool hadDepthStencil = GetGraphicsCaps().hasDepthStencilTextures;
    struct Case
    {
        const char* name;
        bool depthStencilTextures;
        int depthMode;
        bool hasMain;
        int mainType;
        bool mainShadows;
        bool wanted, allObjects;
    };
    const Case cases[] = {
        {"nothing asks", true, 0, false, kLightDirectional, true, false, false},
        {"the camera asks for depth", true, kDepthTextureModeDepth, false, kLightDirectional, false, true, true},
        {"depth and normals only", true, kDepthTextureModeDepthNormals, false, kLightDirectional, false, false, false},
        {"a shadowed directional main light", true, 0, true, kLightDirectional, true, true, false},
        {"an unshadowed directional main light", true, 0, true, kLightDirectional, false, false, false},
        {"a shadowed point main light", true, 0, true, kLightPoint, true, false, false},
        {"no depth-stencil textures", false, kDepthTextureModeDepth, true, kLightDirectional, true, false, true},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasDepthStencilTextures = c.depthStencilTextures;
        camera.SetDepthTextureMode(c.depthMode);
        ActiveLightList lights;
        lights.hasMainLight = c.hasMain;
        if (c.hasMain)
        {
            ActiveLightRecord& main = lights.AppendActiveLightRecord();
            main.type = c.mainType;
            main.castsShadows = c.mainShadows;
        }
        bool allObjects = !c.allObjects;
        EXPECT_EQ(c.wanted, WantsFallbackDepth(camera, lights, &allObjects)) << c.name;
        EXPECT_EQ(c.allObjects, allObjects) << c.name;
    }
    GetGraphicsCaps().hasDepthStencilTextures = hadDepthStencil;
}

// "Deferred Depth" is made on the OpenGL ES 3 family only.
TEST(DeferredRenderLoop, OnlyTheOpenGLES3FamilyMakesTheDeferredDepthTexture)
{
    const std::pair<int, bool> kinds[] = {{8, false}, {11, true}, {16, false}, {17, true}, {4, false}, {0, false}};
    for (const auto& [renderer, makes] : kinds)
        EXPECT_EQ(makes, MakesDeferredDepthTexture(renderer)) << renderer;
}

namespace
{
class LightCookieTests : public RenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        Texture2D::RegisterClass();
        RenderSettings::RegisterClass();
    }
};

// A light's own cookie, of any light type, is its "_LightTexture0"; a light without one gets the
// render settings' spot cookie, and nothing without that.
TEST_F(LightCookieTests, TheLightsCookieElseTheSpotCookieIsItsLightTexture)
{
    Texture2D& spotCookie = *CreateObjectOfType<Texture2D>();
    RenderSettings& settings = *CreateObjectOfType<RenderSettings>(kMemManager);
    SetGlobalManager(kRenderSettingsSlot, &settings);
    const int name = ShaderLab::GetPropertyID("_LightTexture0");
    struct Case
    {
        int type;
        bool ownCookie;
        bool spotCookieSet;
        int expected;
    };
    const int spotID = spotCookie.GetTextureID().m_ID;
    for (const Case& c : {Case {kLightDirectional, true, true, 41}, Case {kLightPoint, true, true, 41}, Case {kLightSpot, true, true, 41},
             Case {kLightSpot, false, true, spotID}, Case {kLightDirectional, false, true, spotID}, Case {kLightPoint, false, false, -1}})
    {
        settings.m_SpotCookie = c.spotCookieSet ? &spotCookie : nullptr;
        SharedLightData light;
        light.type = c.type;
        light.hasCookie = c.ownCookie;
        light.cookie = TextureID(41);
        light.cookieDimension = kTexDim2D;
        ShaderPropertySheet sheet;
        BindLightCookie(light, sheet);
        const ShaderPropertySheet::TextureBindingRecord* bound = sheet.GetTexture(name);
        EXPECT_EQ(c.expected, bound != nullptr ? bound->texture.m_ID : -1) << c.type << c.ownCookie << c.spotCookieSet;
    }
    SetGlobalManager(kRenderSettingsSlot, nullptr);
}
}

namespace
{
// A device that keeps each immediate quad (positions, normals, the eye mask and that eye's
// projection when it ends) instead of drawing it; its stereo back end does nothing.
class QuadRecordingDevice : public GfxDevice
{
public:
    struct Quad
    {
        std::vector<Vector3f> positions, normals;
        int eyeMask = 0;
        Matrix4x4f eyeProjection[2];
    };
    QuadRecordingDevice() { GetSinglePassStereoState().Initialize(&m_StereoImpl, this); }
    void ImmediateBegin(int, int, uint32_t) override { quads.emplace_back(); }
    void ImmediateNormal(float x, float y, float z) override { m_Normal = Vector3f(x, y, z); }
    void ImmediateVertex(float x, float y, float z) override
    {
        quads.back().positions.emplace_back(x, y, z);
        quads.back().normals.push_back(m_Normal);
    }
    void ImmediateEnd() override
    {
        quads.back().eyeMask = GetSinglePassStereoEyeMask();
        for (int eye = 0; eye < 2; ++eye)
            GetStereoMatrix(eye, 0, quads.back().eyeProjection[eye]);
    }
    std::vector<Quad> quads;

private:
    DefaultGfxDeviceImpl m_StereoImpl;
    Vector3f m_Normal;
};

class LightQuadTests : public CameraScreenTests
{
};

void ExpectCorners(const Rectf& rect, const std::vector<Vector3f>& positions, const char* what)
{
    ASSERT_EQ(4u, positions.size()) << what;
    const Vector3f expected[4] = {Vector3f(rect.x, rect.y, 0), Vector3f(rect.x, rect.y + rect.height, 0), Vector3f(rect.x + rect.width, rect.y + rect.height, 0),
        Vector3f(rect.x + rect.width, rect.y, 0)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, positions[size_t(i)].x, 1e-6f) << what << i;
        EXPECT_NEAR(expected[i].y, positions[size_t(i)].y, 1e-6f) << what << i;
        EXPECT_EQ(0.0f, positions[size_t(i)].z) << what << i;
    }
}

// Without single-pass stereo a light's quad is drawn once: a directional light's over the whole
// viewport, a point light's over its own rectangle; each corner's normal is its view ray just
// beyond the near plane (the 90 degree camera at aspect 1.6 spans 1.6 by 1 at depth 1).
TEST_F(LightQuadTests, AMonoQuadCoversTheLightsRectangleWithEachCornersViewRay)
{
    Camera& camera = MakeCamera();
    QuadRecordingDevice device;
    SharedLightData state;
    struct Case
    {
        int type;
        Rectf expected;
    };
    for (const Case& c : {Case {kLightDirectional, Rectf(0, 0, 1, 1)}, Case {kLightPoint, Rectf(0.25f, 0.5f, 0.5f, 0.25f)}})
    {
        device.quads.clear();
        state.type = c.type;
        ActiveLightRecord record = Record(c.type, true, true);
        record.state = &state;
        record.screenRects[0] = Rectf(0.25f, 0.5f, 0.5f, 0.25f);
        DrawLightVolume(device, camera, record, kLightVolumeQuad, 1);
        ASSERT_EQ(1u, device.quads.size()) << c.type;
        ExpectCorners(c.expected, device.quads[0].positions, "mono");
        EXPECT_EQ(3, device.quads[0].eyeMask) << c.type;
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f& corner = device.quads[0].positions[size_t(i)];
            const Vector3f& ray = device.quads[0].normals[size_t(i)];
            EXPECT_NEAR((2.0f * corner.x - 1.0f) * 1.6f, ray.x, 2e-3f) << c.type << i;
            EXPECT_NEAR(2.0f * corner.y - 1.0f, ray.y, 2e-3f) << c.type << i;
            EXPECT_NEAR(1.001f, ray.z, 1e-5f) << c.type << i;
        }
    }
}

// In single-pass stereo each eye gets its own quad over its own rectangle, drawn into that eye
// alone in unit orthographic eye matrices; the eye mask and the eyes' matrices are back after.
TEST_F(LightQuadTests, AStereoQuadIsDrawnPerEyeIntoThatEyeAloneAndTheEyesAreRestored)
{
    Camera& camera = MakeCamera();
    QuadRecordingDevice device;
    device.SetSinglePassStereo(2);
    Matrix4x4f perspective[2];
    for (int eye = 0; eye < 2; ++eye)
    {
        perspective[eye].SetPerspective(80.0f + 10.0f * float(eye), 1.0f, 0.5f, 20.0f);
        device.SetStereoMatrix(eye, 0, perspective[eye]);
    }
    SharedLightData state;
    state.type = kLightPoint;
    ActiveLightRecord record = Record(kLightPoint, true, true);
    record.state = &state;
    record.screenRects[0] = Rectf(0.0f, 0.25f, 0.5f, 0.5f);
    record.screenRects[1] = Rectf(0.5f, 0.25f, 0.25f, 0.5f);
    ScopedLogCapture log;
    DrawLightVolume(device, camera, record, kLightVolumeQuad, 1);
    EXPECT_TRUE(log.Errors().empty()) << (log.Errors().empty() ? "" : log.Errors()[0]);
    ASSERT_EQ(2u, device.quads.size());
    for (int eye = 0; eye < 2; ++eye)
    {
        const QuadRecordingDevice::Quad& quad = device.quads[size_t(eye)];
        ExpectCorners(record.screenRects[eye], quad.positions, eye == 0 ? "left" : "right");
        EXPECT_EQ(1 << eye, quad.eyeMask) << eye;
        // Unit orthographic: x in 0 to 1 maps onto -1 to 1.
        EXPECT_FLOAT_EQ(2.0f, quad.eyeProjection[eye][0]) << eye;
        EXPECT_FLOAT_EQ(-1.0f, quad.eyeProjection[eye][12]) << eye;
        for (const Vector3f& ray : quad.normals)
            EXPECT_NEAR(1.001f, ray.z, 1e-4f) << eye;
    }
    EXPECT_EQ(3, device.GetSinglePassStereoEyeMask());
    for (int eye = 0; eye < 2; ++eye)
    {
        Matrix4x4f projection;
        device.GetStereoMatrix(eye, 0, projection);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(perspective[eye][i], projection[i]) << eye << " " << i;
    }
}
}

namespace
{
// A device that keeps its render-target bindings and clears in order.
class TargetRecordingDevice : public RecordingMeshDevice
{
public:
    struct Event
    {
        bool clear;
        int colorCount;
        int depthSlice;
        uint32_t bindFlags;
        uint32_t clearMask;
    };
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        events.push_back({false, setup.colorCount, setup.depthSlice, setup.flags, 0});
        RecordingMeshDevice::SetRenderTargets(setup);
    }
    void Clear(uint32_t flags, const ColorRGBAf&, float, int) override { events.push_back({true, 0, 0, 0, flags}); }
    std::vector<Event> events;
};

class GBufferClearTests : public CameraScreenTests
{
};
}

// Side-by-side stereo clears each target alone and binds them together without a clear; other
// modes clear them together once, instancing and multiview on all slices. What is cleared is
// bound without its contents.
TEST_F(GBufferClearTests, TheTargetsAreClearedTogetherOrOneByOneInSideBySideStereo)
{
    TargetRecordingDevice recording;
    SetGfxDevice(&recording);
    RenderSurfaceBase surfaces[3], depth;
    depth.color = false;
    RenderSurfaceBase* colors[3] = {&surfaces[0], &surfaces[1], &surfaces[2]};
    RenderTexture* textures[3] = {};
    using Event = TargetRecordingDevice::Event;
    const Event together = {false, 3, 0, 3, 0}, alone = {false, 1, 0, 3, 0}, cleared = {true, 0, 0, 0, kClearAll};
    struct Case
    {
        int stereoMode;
        std::vector<Event> expected;
    };
    const Case cases[] = {
        {0, {together, cleared}},
        {1, {alone, cleared, alone, cleared, alone, cleared, {false, 3, 0, 0, 0}}},
        {2, {{false, 3, -1, 3, 0}, cleared}},
        {3, {{false, 3, -1, 3, 0}, cleared}},
    };
    for (const Case& c : cases)
    {
        recording.SetSinglePassStereo(c.stereoMode);
        recording.events.clear();
        ClearGBufferTargets(recording, 3, colors, textures, &depth, kClearAll, kRTActivateDiscardColor | kRTActivateDiscardDepth);
        ASSERT_EQ(c.expected.size(), recording.events.size()) << c.stereoMode;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const Event& e = c.expected[i];
            const Event& got = recording.events[i];
            EXPECT_EQ(e.clear, got.clear) << c.stereoMode << " " << i;
            EXPECT_EQ(e.colorCount, got.colorCount) << c.stereoMode << " " << i;
            EXPECT_EQ(e.depthSlice, got.depthSlice) << c.stereoMode << " " << i;
            EXPECT_EQ(e.bindFlags, got.bindFlags) << c.stereoMode << " " << i;
            EXPECT_EQ(e.clearMask, got.clearMask) << c.stereoMode << " " << i;
        }
    }
    recording.SetSinglePassStereo(0);
    SetGfxDevice(&device);
}
