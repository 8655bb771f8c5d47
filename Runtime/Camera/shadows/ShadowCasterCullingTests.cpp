/*
 * Checks caster culling on hand-made nodes and boxes, from the rule for a single node up to whole
 * lists split into jobs, the spot and point filters and the choice of lights that skip lightmapped
 * renderers. CasterNode and CasterVolume agree on the scene mask, so a node is dropped only for
 * what a test varies: shadow mode, layer, position or lightmap. The last test needs real renderers
 * because the lightmap index is read through the node's pointer.
 */
#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/shadows/ShadowMapSetup.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Any non-null renderer pointer: the caster culling only tests for its presence.
Renderer* const kCasterRenderer = reinterpret_cast<Renderer*>(uintptr_t(32));

SceneNode CasterNode(uint32_t layer, int shadowMode)
{
    SceneNode node;
    // The same bit is set in CasterVolume; the two must match for nodes to pass the scene test.
    node.sceneMask = 0x8000000000000000ull;
    node.renderer = kCasterRenderer;
    node.layer = layer;
    node.SetShadowMode(shadowMode);
    return node;
}

// A light volume of planes |x|, |y|, |z| <= 10, every layer but 7.
SceneCullingParameters CasterVolume()
{
    SceneCullingParameters parameters;
    for (const Vector3f& axis : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
    {
        // A point is inside where normal · point + distance is not negative. For the x axis the
        // pair demands x + 10 >= 0 and 10 - x >= 0.
        parameters.cullingPlanes[parameters.cullingPlaneCount++] = Plane(axis, 10);
        parameters.cullingPlanes[parameters.cullingPlaneCount++] = Plane(-axis, 10);
    }
    parameters.cullingMask = ~(1u << 7);
    parameters.sceneMask = 0x8000000000000000ull;
    return parameters;
}

TEST(ShadowCasterCulling, ANodeCastsWithAShadowModeOnALayerOfTheMaskAndWithinItsLayersDistance)
{
    ShadowCullData data;
    data.cameraPosition = Vector3f(0, 0, 0);
    // Only layer 3 gets a limit. Its spherical check passes the near box, as 16 <= 25, and rejects
    // the far one, as 64 > 25. The far box still casts on layer 0, which has no limit.
    data.layerCullDistances[3] = 5.0f;
    const AABB near(Vector3f(0, 0, -4), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB far(Vector3f(0, 0, -8), Vector3f(0.5f, 0.5f, 0.5f));
    struct Case
    {
        uint32_t layer;
        int mode;
        const AABB* box;
        bool spherical;
        bool casts;
    };
    const Case cases[] = {
        {0, 0, &near, false, false},
        {0, 1, &near, false, true},
        {0, 2, &far, false, true},
        // Shadows-only renderers are casters.
        {0, 3, &far, false, true},
        {7, 1, &near, false, false},
        {3, 1, &near, true, true},
        {3, 1, &far, true, false},
    };
    for (const Case& c : cases)
    {
        data.layerCullSpherical = c.spherical;
        EXPECT_EQ(c.casts, IsShadowCasterNodeVisible(data, ~(1u << 7), CasterNode(c.layer, c.mode), *c.box)) << c.layer << " " << c.mode;
    }
}

TEST(ShadowCasterCulling, TheJobRangesGiveExactlyTheCastersAndBoundsOfOneRange)
{
    const int count = 9000;
    std::vector<SceneNode> nodes[2];
    std::vector<AABB> bounds[2];
    std::vector<int32_t> expected[2];
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f low(inf, inf, inf), high(-inf, -inf, -inf);
    for (int list = 0; list < 2; ++list)
        for (int i = 0; i < count; ++i)
        {
            // Adding the list number shifts the pattern, so list 0 starts with kind 0 and list 1
            // with kind 1. A mix-up between the lists would show in the expected indices.
            const int kind = (i + list) % 5;
            // 0 casts, 1 casts no shadow, 2 is on the masked layer, 3 lies outside, 4 casts.
            nodes[list].push_back(CasterNode(kind == 2 ? 7 : 1, kind == 1 ? 0 : 1));
            // Nodes inside the volume have x from -8 to 8, so their boxes end at 8.5, well within
            // 10. Kind 3 at x = 40 misses the volume entirely.
            const float x = kind == 3 ? 40.0f : float(i % 17) - 8.0f;
            bounds[list].push_back(AABB(Vector3f(x, float(list), 0), Vector3f(0.5f, 0.5f, 0.5f)));
            if (kind == 0 || kind == 4)
            {
                expected[list].push_back(i);
                // Only casters widen the expected box, so a box that took in a rejected node at x
                // = 40 would fail. It ends up from (-8.5, -0.5, -0.5) to (8.5, 1.5, 0.5).
                low = Min(low, bounds[list].back().GetMin());
                high = Max(high, bounds[list].back().GetMax());
            }
        }
    SceneNodeListView lists[kSceneNodeListCount];
    for (int list = 0; list < 2; ++list)
    {
        lists[list].nodes = nodes[list].data();
        lists[list].bounds = bounds[list].data();
        lists[list].count = count;
    }
    ShadowCullData data;
    // The minimum range size goes from far above the node count, which leaves no reason to split,
    // down to 100, so the same input runs with different splits.
    for (int perJob : {1 << 30, kShadowCasterNodesPerJob, 100})
    {
        ShadowCasterLists casters;
        CullShadowCasters(lists, CasterVolume(), data, perJob, casters);
        // Comparing whole vectors checks the order too: the combine has to join the ranges in
        // ascending order.
        for (int list = 0; list < 2; ++list)
            EXPECT_EQ(expected[list], std::vector<int32_t>(casters.indices[list].begin(), casters.indices[list].end())) << perJob;
        // Two of the five kinds cast, which makes 3600 nodes per list and 7200 in total.
        EXPECT_EQ(int(expected[0].size() + expected[1].size()), casters.Count());
        // Exact comparison works here because all the coordinates are multiples of one half, which
        // floats hold without rounding.
        EXPECT_EQ(low, casters.bounds.m_Min);
        EXPECT_EQ(high, casters.bounds.m_Max);
    }
}

TEST(ShadowCasterCulling, EmptyListsGiveNoCasterAndAnEmptyBox)
{
    SceneNodeListView lists[kSceneNodeListCount];
    ShadowCasterLists casters;
    CullShadowCasters(lists, CasterVolume(), ShadowCullData(), kShadowCasterNodesPerJob, casters);
    EXPECT_EQ(0, casters.Count());
    // The empty box is inverted, with its minimum at plus infinity and its maximum at minus
    // infinity.
    EXPECT_GT(casters.bounds.m_Min.x, casters.bounds.m_Max.x);
}

TEST(ShadowCasterCulling, SpotAndPointLightsKeepTheCastersInsideTheirConeOrReachInOrder)
{
    // Boxes of 1 along +x from a light at the origin: at 2, 5, 9 and 14, and one at 5 but 6 up.
    std::vector<AABB> bounds = {AABB(Vector3f(2, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)),
        AABB(Vector3f(9, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(14, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)),
        AABB(Vector3f(5, 6, 0), Vector3f(0.5f, 0.5f, 0.5f))};
    SceneNodeListView lists[kSceneNodeListCount];
    // The node pointer stays null, since the two filters read only the boxes.
    lists[0].bounds = bounds.data();
    lists[0].count = int(bounds.size());
    // The filters shrink the list they are given, so each light starts from a fresh full one.
    auto allCasters = [&]() {
        ShadowCasterLists casters;
        for (int i = 0; i < int(bounds.size()); ++i)
            casters.indices[0].push_back(i);
        return casters;
    };
    // A point light of range 10 reaches the first three and the raised one.
    ShadowCasterLists point = allCasters();
    FilterPointLightCasters(lists, Vector3f(0, 0, 0), 10.0f, point);
    // The box at 14 starts at x = 13.5, beyond the range of 10. The raised one has its nearest
    // point at (4.5, 5.5, 0), about 7.1 away, and stays.
    EXPECT_EQ((std::vector<int32_t> {0, 1, 2, 4}), std::vector<int32_t>(point.indices[0].begin(), point.indices[0].end()));
    // The new box runs from 2 - 0.5 to 9 + 0.5; the dropped box at 14 no longer counts.
    EXPECT_FLOAT_EQ(1.5f, point.bounds.m_Min.x);
    EXPECT_FLOAT_EQ(9.5f, point.bounds.m_Max.x);
    // A 30-degree spot looking down +x with the same range: not the raised one, off its cone.
    Matrix4x4f lightToWorld(Matrix4x4f::identity);
    // These rows turn the light's local +z into world +x, the direction in which the boxes are
    // laid out.
    lightToWorld.SetRow(0, Vector4f(0, 0, 1, 0));
    lightToWorld.SetRow(1, Vector4f(0, 1, 0, 0));
    lightToWorld.SetRow(2, Vector4f(-1, 0, 0, 0));
    Matrix4x4f worldToLight;
    ASSERT_TRUE(Matrix4x4f::InvertFull(lightToWorld, worldToLight));
    SpotShadowMatrices spot;
    CalculateSpotShadowMatrices(worldToLight, 30.0f, 10.0f, 0.2f, false, spot);
    Plane planes[6];
    // The filter tests world-space boxes, so the planes come from projection times view, which
    // starts in world space.
    ExtractFrustumPlanes(spot.projection * spot.view, planes);
    ShadowCasterLists cone = allCasters();
    FilterSpotLightCasters(lists, planes, Vector3f(0, 0, 0), 10.0f, cone);
    EXPECT_EQ((std::vector<int32_t> {0, 1, 2}), std::vector<int32_t>(cone.indices[0].begin(), cone.indices[0].end()));
}

// A light whose shadow of lightmapped renderers is baked leaves them out of its realtime casters:
// a light baked in part (bake class 1), or one with a shadow-mask channel in a scene that has a
// shadow mask. A realtime light keeps them.
TEST(ShadowCasterCulling, WhichLightsLeaveLightmappedRenderersToTheirBakedShadows)
{
    // The mask channel and the scene's shadow mask work only as a pair: channel 2 excludes in one
    // of the last two rows and not in the other. The subtractive row has neither and excludes
    // through its bake class.
    const struct
    {
        const char* what;
        bool baked;
        int bakeType, mixedMode, channel;
        bool sceneShadowMask;
        bool excludes;
    } cases[] = {
        {"realtime", false, 4, 0, -1, true, false},
        {"realtime with a channel in a shadow-mask scene", false, 4, 0, 0, true, true},
        {"mixed subtractive", true, 1, 1, -1, false, true},
        {"mixed shadow mask without a channel", true, 1, 2, -1, true, false},
        {"mixed shadow mask with a channel", true, 1, 2, 2, true, true},
        {"mixed shadow mask with a channel, scene without a mask", true, 1, 2, 2, false, false},
    };
    for (const auto& c : cases)
    {
        SharedLightData light;
        light.type = kLightDirectional;
        light.baked = c.baked;
        light.bakeType = c.bakeType;
        light.mixedLightingMode = c.mixedMode;
        light.occlusionMaskChannel = c.channel;
        EXPECT_EQ(c.excludes, ExcludesLightmappedCasters(light, c.sceneShadowMask)) << c.what;
    }
}

// Adds nothing to MeshTests beyond a suite name of its own.
class ShadowCasterRendererTests : public MeshTests
{
};

// Left out, a lightmapped renderer casts no realtime shadow; one without a lightmap still does.
TEST_F(ShadowCasterRendererTests, ALightmappedRendererIsNoCasterOfALightThatLeavesItOut)
{
    GameObject& lit = CreateGameObjectWithComponents("Lightmapped", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    GameObject& plain = CreateGameObjectWithComponents("Plain", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    Renderer& lightmapped = *lit.QueryComponent<MeshRenderer>();
    // The low half, 3, is a lightmap index; the value set on the other renderer has 0xFFFF there,
    // which means none.
    lightmapped.SetLightmapIndices(0xFFFF0000u | 3u);
    Renderer& realtime = *plain.QueryComponent<MeshRenderer>();
    realtime.SetLightmapIndices(0xFFFFFFFFu);
    SceneNode nodes[2] = {CasterNode(0, 1), CasterNode(0, 1)};
    // The placeholder pointer from CasterNode has to be replaced, because leaving out lightmapped
    // renderers calls a method on it.
    nodes[0].renderer = &lightmapped;
    nodes[1].renderer = &realtime;
    const AABB box(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    const ShadowCullData data {};
    EXPECT_FALSE(IsShadowCasterNodeVisible(data, ~0u, nodes[0], box, true));
    EXPECT_TRUE(IsShadowCasterNodeVisible(data, ~0u, nodes[0], box, false));
    EXPECT_TRUE(IsShadowCasterNodeVisible(data, ~0u, nodes[1], box, true));

    const AABB bounds[2] = {box, box};
    SceneNodeListView lists[kSceneNodeListCount] = {};
    lists[0].nodes = nodes;
    lists[0].bounds = bounds;
    lists[0].count = 2;
    ShadowCasterLists casters;
    CullShadowCasters(lists, CasterVolume(), data, kShadowCasterNodesPerJob, casters, true);
    // The surviving index is 1, the node's place in the scene list and not its place in the
    // result.
    EXPECT_EQ(std::vector<int32_t> {1}, std::vector<int32_t>(casters.indices[0].begin(), casters.indices[0].end()));
    // The result object is reused on purpose: the culling clears it first, so both nodes appear
    // once and in order.
    CullShadowCasters(lists, CasterVolume(), data, kShadowCasterNodesPerJob, casters, false);
    EXPECT_EQ((std::vector<int32_t> {0, 1}), std::vector<int32_t>(casters.indices[0].begin(), casters.indices[0].end()));
}
}
