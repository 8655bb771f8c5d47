/*
 * Checks the scene culling primitives on small hand-made inputs whose answers can be worked out on
 * paper, then runs the scheduled version on a list long enough to be split. Most cases start from
 * one default node and one box-shaped set of planes that are built to accept each other, and a
 * test then changes just the property it is about. Node tests work on index lists, which the
 * filters shrink in place. Sphere tests work on one byte per sphere, where bits outside the tested
 * one also have to come out right.
 */
#include "Runtime/Camera/culling/SceneCulling.h"

#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Any non-null renderer pointer: the primitives only test for its presence.
Renderer* const kSomeRenderer = reinterpret_cast<Renderer*>(uintptr_t(16));

// The default node is visible to BoxParameters, so a test that expects a rejection knows that its
// own change caused it. The low bits of `flags` select the node's LOD entry and the two top bits
// hold its shadow mode, which is why tests pass raw flag values here.
SceneNode Node(uint32_t layer = 0, uint32_t flags = 0)
{
    SceneNode node;
    // Uses the top bit, which BoxParameters also sets. It lies in the high half of the mask, so a
    // comparison cut to 32 bits would reject the default node.
    node.sceneMask = 0x8000000000000000ull;
    node.renderer = kSomeRenderer;
    node.layer = layer;
    node.flags = flags;
    return node;
}

// A box of planes |x|, |y|, |z| <= 10.
SceneCullingParameters BoxParameters()
{
    // Inside is the side where dot(normal, p) + 10 is not negative. The x axis gives x >= -10 from
    // the first plane and x <= 10 from the negated one, so three axes fill six of the ten plane
    // slots.
    SceneCullingParameters parameters;
    const Vector3f axes[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (const Vector3f& axis : axes)
    {
        parameters.cullingPlanes[parameters.cullingPlaneCount++] = Plane(axis, 10);
        parameters.cullingPlanes[parameters.cullingPlaneCount++] = Plane(-axis, 10);
    }
    parameters.cullingMask = ~0u;
    parameters.sceneMask = 0x8000000000000000ull;
    return parameters;
}

// Copies the indices into a standard vector so that EXPECT_EQ can compare them, order included,
// and print both lists on a mismatch.
std::vector<int32_t> ToVector(const dynamic_array<int32_t>& indices)
{
    return std::vector<int32_t>(indices.begin(), indices.end());
}

TEST(SceneCulling, NodeVisibilityFollowsLayerSceneMaskRendererRemovalAndLOD)
{
    // Indexed by the LOD entry in a node's flags. Entry 1 holds 0x1, which meets a lodMask of 0x1
    // and shows the node; entry 2 holds 0x2, which shares no bit with it and hides the node. The
    // plain node has entry 0 and is expected to be visible although byte 0 is 0, so entry 0 has to
    // count as having no LOD.
    const uint8_t lodVisibility[] = {0, 0x1, 0x2};
    struct Case
    {
        const char* name;
        SceneNode node;
        uint32_t cullingMask;
        bool visible;
    };
    SceneNode noRenderer = Node();
    noRenderer.renderer = nullptr;
    SceneNode otherSceneMask = Node();
    otherSceneMask.sceneMask = 0x1;
    SceneNode lowWordMatch = Node();
    lowWordMatch.sceneMask = 0x4;
    SceneNode shownLOD = Node(0, 1);
    shownLOD.lodMask = 0x1;
    SceneNode hiddenLOD = Node(0, 2);
    hiddenLOD.lodMask = 0x1;
    const Case cases[] = {
        {"plain", Node(), ~0u, true},
        {"layer outside the mask", Node(3), ~(1u << 3), false},
        {"layer in the mask", Node(3), 1u << 3, true},
        {"no renderer", noRenderer, ~0u, false},
        {"removed while locked", Node(0, SceneNode::kRemovedWhileLocked), ~0u, false},
        {"scene mask shares no bit", otherSceneMask, ~0u, false},
        {"scene mask shares a low bit", lowWordMatch, ~0u, true},
        {"LOD level shown", shownLOD, ~0u, true},
        {"LOD level hidden", hiddenLOD, ~0u, false},
    };
    for (const Case& c : cases)
    {
        SceneCullingParameters parameters = BoxParameters();
        parameters.cullingMask = c.cullingMask;
        // One bit in each half of the mask: the default nodes match in the high word, the 0x4 node
        // matches in the low word, and the 0x1 node matches neither.
        parameters.sceneMask = 0x8000000000000004ull;
        parameters.lodVisibility = lodVisibility;
        EXPECT_EQ(c.visible, IsNodeVisible(c.node, parameters)) << c.name;
    }
}

TEST(SceneCulling, ShadowsOnlyNodesAreSkippedBeforeAnyOtherTest)
{
    // Only both top bits together mean shadows-only: 0x40000000 and 0x80000000 alone are kept,
    // while 0xC0000001 is dropped. That last node also names LOD entry 1 although these parameters
    // carry no LOD bytes, so the shadow mode has to be tested first.
    const SceneNode nodes[] = {Node(0, 0x40000000u), Node(0, SceneNode::kShadowsOnly), Node(0, 0x80000000u), Node(0, 0xC0000001u)};
    dynamic_array<int32_t> indices;
    CollectVisibleNodes(BoxParameters(), nodes, 0, 4, indices);
    EXPECT_EQ((std::vector<int32_t> {0, 2}), ToVector(indices));
}

TEST(SceneCulling, PlaneAndLayerDistanceFiltersKeepTheOrderOfTheirInput)
{
    const SceneNode nodes[] = {Node(0), Node(1), Node(2), Node(1)};
    // Boxes are given as centre and extent. The second spans x 19 to 21 and is fully outside; the
    // last spans z 9.5 to 11.5 and still crosses the plane at 10.
    const AABB bounds[] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(20, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 9, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, 10.5f), Vector3f(1, 1, 1))};
    dynamic_array<int32_t> indices;
    CullAABBsAgainstPlanes(indices, BoxParameters(), bounds, 0, 4);
    // The last box reaches back across the plane.
    EXPECT_EQ((std::vector<int32_t> {0, 2, 3}), ToVector(indices));

    struct Case
    {
        const char* name;
        int mode;
        float layerDistance;
        std::vector<int32_t> kept;
    };
    // Only layer 1, nodes 1 and 3, depends on the distance. Their centres lie 20 and 10.5 from the
    // origin, so a radius of 5 drops both. The planar test looks at z alone: node 1 spans -1 to 1
    // and stays, node 3 starts at 9.5 and goes.
    const Case cases[] = {
        {"spherical 0 never culls", SceneCullingParameters::kLayerCullSpherical, 0.0f, {0, 1, 2, 3}},
        {"spherical radius", SceneCullingParameters::kLayerCullSpherical, 5.0f, {0, 2}},
        {"planar plane", SceneCullingParameters::kLayerCullPlanar, 5.0f, {0, 1, 2}},
        {"no layer culling", SceneCullingParameters::kLayerCullNone, 5.0f, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SceneCullingParameters parameters = BoxParameters();
        parameters.layerCullMode = c.mode;
        parameters.layerCullDistances[1] = c.layerDistance;
        // Planar: layer 1 keeps what lies at z <= its distance; the other layers keep z <= 0.
        parameters.layerCullNormal = Vector3f(0, 0, -1);
        // Nodes 0 and 2 lie within 9 units of the origin, so 100 keeps them in both modes.
        parameters.layerCullDistances[0] = 100.0f;
        parameters.layerCullDistances[2] = 100.0f;
        dynamic_array<int32_t> all;
        for (int32_t i : {0, 1, 2, 3})
            all.push_back(i);
        FilterByLayerCullDistance(parameters, nodes, bounds, all);
        EXPECT_EQ(c.kept, ToVector(all)) << c.name;
    }
}

TEST(SceneCulling, TheBoundsOfNoIndicesAreTheEmptyBox)
{
    const AABB bounds[] = {AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), AABB(Vector3f(-4, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))};
    dynamic_array<int32_t> indices;
    // An inverted infinite box is the neutral start for a min/max loop: the first real box
    // replaces both corners, and no indices leave it unchanged.
    MinMaxAABB box = ComputeBoundsOfIndices(bounds, indices);
    EXPECT_TRUE(std::isinf(box.m_Min.x) && box.m_Min.x > 0);
    EXPECT_TRUE(std::isinf(box.m_Max.z) && box.m_Max.z < 0);
    indices.push_back(0);
    indices.push_back(1);
    box = ComputeBoundsOfIndices(bounds, indices);
    // The boxes span (0, 1, 2) to (2, 3, 4) and (-4.5, -0.5, -0.5) to (-3.5, 0.5, 0.5); each
    // corner component is taken on its own.
    EXPECT_EQ(Vector3f(-4.5f, -0.5f, -0.5f), box.m_Min);
    EXPECT_EQ(Vector3f(2, 3, 4), box.m_Max);
}

TEST(SceneCulling, TheMainViewDropsShadowsOnlyNodesAndSplitsOffNonOccludees)
{
    SceneNode shadowsOnly = Node();
    shadowsOnly.SetShadowMode(3);
    SceneNode notOccludee = Node();
    notOccludee.occludee = 0;
    const SceneNode nodes[] = {Node(), shadowsOnly, notOccludee, Node(5)};
    const AABB bounds[4] = {};
    SceneCullingParameters parameters = BoxParameters();
    // Hides layer 5, so node 3 falls to the layer test while node 1 falls to its shadow mode. Node
    // 2 is still visible; it leaves the list only in the later split.
    parameters.cullingMask = ~(1u << 5);
    dynamic_array<int32_t> indices;
    for (int32_t i : {0, 1, 2, 3})
        indices.push_back(i);
    FilterVisibleNonShadowOnlyNodes(parameters, nodes, bounds, indices);
    EXPECT_EQ((std::vector<int32_t> {0, 2}), ToVector(indices));
    dynamic_array<int32_t> others;
    SplitNodesByOccludeeFlag(nodes, indices, others);
    EXPECT_EQ((std::vector<int32_t> {0}), ToVector(indices));
    EXPECT_EQ((std::vector<int32_t> {2}), ToVector(others));
}

// The jobs cut a long list into ranges; the survivors come back compacted in list order.
TEST(SceneCulling, TheCullingJobsCompactEachListsSurvivorsInOrder)
{
    // 1000 nodes exceed the minimum of 256 per job, so the list can be split. Every third node is
    // outside, which leaves gaps in any range and makes the compaction close them.
    std::vector<SceneNode> nodes(1000, Node());
    std::vector<AABB> bounds(1000);
    std::vector<int32_t> expected;
    for (int i = 0; i < 1000; ++i)
    {
        const bool inside = i % 3 != 0;
        bounds[size_t(i)] = AABB(Vector3f(inside ? 0.0f : 50.0f, 0, 0), Vector3f(1, 1, 1));
        if (inside)
            expected.push_back(i);
    }
    // The other lists keep null pointers and a count of 0, and their visible lists have to stay
    // empty.
    SceneNodeListView lists[kSceneNodeListCount];
    lists[kDynamicSceneNodes].nodes = nodes.data();
    lists[kDynamicSceneNodes].bounds = bounds.data();
    lists[kDynamicSceneNodes].count = 1000;
    VisibleNodeLists visible;
    JobFence fence;
    ScheduleSceneCulling(fence, JobFence(), lists, BoxParameters(), visible);
    // The visible lists may be read only after this, since the fence also covers the compaction.
    CompleteFence(fence);
    EXPECT_EQ(expected, ToVector(visible.lists[kDynamicSceneNodes]));
    EXPECT_TRUE(visible.lists[kStaticSceneNodes].empty());
    EXPECT_TRUE(visible.lists[kGlobalIntermediateNodes].empty());
}

// Spheres inside the box, touching a face from outside, and wholly outside; only [1, 4) is marked.
TEST(SceneCulling, MarkBoundsSetsTheBitInsideAndClearsOutsideOnlyWhenAsked)
{
    const Sphere spheres[] = {Sphere(Vector3f(0, 0, 0), 1), Sphere(Vector3f(0, 0, 0), 1), Sphere(Vector3f(11, 0, 0), 1.5f),
        Sphere(Vector3f(0, 30, 0), 1), Sphere(Vector3f(0, 30, 0), 1)};
    struct Case
    {
        bool clearOutside;
        uint8_t expected[5];
    };
    const Case cases[] = {{false, {0x01, 0x05, 0x05, 0x05, 0x05}}, {true, {0x01, 0x05, 0x05, 0x01, 0x05}}};
    for (const Case& c : cases)
    {
        // Sphere 2 reaches back to x = 9.5 and counts as inside, so 0x01 becomes 0x05. Sphere 3 is
        // outside and starts with the bit set: it stays 0x05, or drops to 0x01 when clearing is
        // asked for. Spheres 0 and 4 lie outside the range and keep their bytes.
        uint8_t flags[5] = {0x01, 0x01, 0x01, 0x05, 0x05};
        MarkBoundsAgainstPlanes(BoxParameters(), spheres, 1, 4, flags, 0x04, c.clearOutside);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.expected[i], flags[i]) << "clearOutside " << c.clearOutside << " sphere " << i;
    }
}

// Stands in for the occlusion service. It adds the size of the range to the caller's counter and
// overwrites whole bytes with the visible bit, so the low bits are lost.
void MarkAllOccluded(const Sphere*, int start, int end, uint8_t* flags, void* userData)
{
    *static_cast<int*>(userData) += end - start;
    for (int i = start; i < end; ++i)
        flags[i] = 0x80;
}

// The occlusion service marks first; the plane test then clears spheres outside the planes.
TEST(SceneCulling, VisibleSpheresAskTheOcclusionServiceOnlyWhenTheContextSaysSo)
{
    const Sphere spheres[] = {Sphere(Vector3f(0, 0, 0), 1), Sphere(Vector3f(50, 0, 0), 1)};
    const SceneCullingParameters parameters = BoxParameters();
    for (bool occlusion : {false, true})
    {
        // Without occlusion only bit 0x80 changes: 0x03 becomes 0x83 inside the planes and 0x83
        // becomes 0x03 outside. With it both bytes are first set to 0x80, and the plane test then
        // takes the second to 0x00.
        uint8_t flags[2] = {0x03, 0x83};
        int asked = 0;
        SphereCullingContext context;
        context.parameters = &parameters;
        context.flags = flags;
        context.occlusion = occlusion;
        context.markOccluded = &MarkAllOccluded;
        context.occlusionUserData = &asked;
        MarkVisibleSpheres(spheres, 0, 2, context);
        EXPECT_EQ(occlusion ? 2 : 0, asked);
        EXPECT_EQ(occlusion ? 0x80 : 0x83, flags[0]);
        EXPECT_EQ(occlusion ? 0x00 : 0x03, flags[1]);
    }
}

// Value = squared distance to the centre minus the squared radius, against squared thresholds.
TEST(SceneCulling, DistanceBandsCountTheSquaredThresholdsTheValueExceeds)
{
    const float thresholds[] = {25.0f, 100.0f, 400.0f};
    struct Case
    {
        Sphere sphere;
        uint8_t band;
    };
    // A value of exactly 25 stays in band 0 because the comparison is strict. The sphere at 12
    // with radius 8 gives 144 - 64 = 80 and band 1, whereas squaring the distance to its surface
    // would give 16 and band 0. A reference on the surface gives 0.
    const Case cases[] = {
        {Sphere(Vector3f(3, 0, 0), 0), 0},
        {Sphere(Vector3f(5, 0, 0), 0), 0},
        {Sphere(Vector3f(6, 0, 0), 0), 1},
        {Sphere(Vector3f(0, 12, 0), 8), 1},
        {Sphere(Vector3f(0, 0, 15), 0), 2},
        {Sphere(Vector3f(30, 0, 0), 1), 3},
        {Sphere(Vector3f(30, 0, 0), 30), 0},
    };
    std::vector<Sphere> spheres;
    for (const Case& c : cases)
        spheres.push_back(c.sphere);
    // Prefilled with a value that is no valid band, so a sphere that was never written fails.
    std::vector<uint8_t> bands(spheres.size(), 0xEE);
    ComputeDistanceBands(spheres.data(), 0, int(spheres.size()), Vector3f(0, 0, 0), thresholds, 3, bands.data());
    for (size_t i = 0; i < spheres.size(); ++i)
        EXPECT_EQ(cases[i].band, bands[i]) << "case " << i;
}
}
