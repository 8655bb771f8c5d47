/*
 * Checks the decisions of the deferred render loop on small hand-made inputs: stencil bits per
 * layer, draw order, which objects leave the deferred path, when the fallback depth is wanted and
 * how G-buffer jobs set up their state. The plain tests call the helper functions directly with
 * tables of cases. The fixture tests build a small scene, cull it, make a loop from the render
 * context, classify its objects and, for the G-buffer, run the jobs against a device that records
 * its stencil states. One loop holds the objects with their passes and fallback marks in arrays of
 * the same index, so sorting has to come before classifying.
 */
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/culling/RenderNode.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>
#include <vector>
#include <utility>

namespace
{
// Excluded layers take stencil channels from 3 downwards in rising layer order, so with four
// channels the fifth layer gets -1. The function answers 3 minus the number of excluded layers:
// five layers give 3 - 5 = -2, and none gives 3.
TEST(DeferredRenderLoop, OnlyTheFourLowestExcludedLayersGetStencilBits)
{
    LayerChannelMap map;
    // Layers 1, 4, 5, 9 and 20.
    EXPECT_EQ(-2, BuildLayerChannelMap(map, (1u << 1) | (1u << 4) | (1u << 5) | (1u << 9) | (1u << 20)));
    // The count takes in layer 20 too, though no channel was left for it, so it is not the number
    // of channels in use.
    EXPECT_EQ(5, map.count);
    EXPECT_EQ(3, map.channels[1]);
    EXPECT_EQ(2, map.channels[4]);
    EXPECT_EQ(1, map.channels[5]);
    EXPECT_EQ(0, map.channels[9]);
    EXPECT_EQ(-1, map.channels[20]);
    // A layer no light leaves out has the same -1 as one that came too late for a channel; the map
    // does not tell them apart.
    EXPECT_EQ(-1, map.channels[0]);
    // A light that leaves out layers 4 and 20 skips only layer 4's pixels: 20 has no bit.
    EXPECT_EQ(1u << 2, LightExcludedStencilBits(~((1u << 4) | (1u << 20)), map));
    // A light that reaches every layer has no pixels to skip, so no bit is tested for it.
    EXPECT_EQ(0u, LightExcludedStencilBits(0xFFFFFFFFu, map));
    EXPECT_EQ(3, BuildLayerChannelMap(map, 0));
}

// The result is the union of the layers missing from the lights' culling masks: here bit 3 from
// one light and bit 7 from another. An empty list gives 0.
TEST(DeferredRenderLoop, ExcludedLayersAreThoseSomeLightLeavesOut)
{
    ActiveLightList lights;
    EXPECT_EQ(0u, ExcludedLightLayers(lights));
    lights.AppendActiveLightRecord().cullingMask = ~(1u << 3);
    lights.AppendActiveLightRecord().cullingMask = ~(1u << 7);
    // A mask of zero lights nothing and is not counted.
    lights.AppendActiveLightRecord().cullingMask = 0;
    // Had the zero mask been counted, its complement would have set all 32 bits and used up the
    // four channels on layers no working light leaves out.
    EXPECT_EQ((1u << 3) | (1u << 7), ExcludedLightLayers(lights));
}

// The value is a sum of bits: 0x80 for a drawn pixel, 0x40 for an object without baked lighting,
// and one low bit for the layer's channel. Layer 8 is the one excluded layer and gets channel 3,
// so an unbaked object on it has 0x80 + 0x40 + 0x08 = 0xC8.
TEST(DeferredRenderLoop, ObjectStencilMarksDrawnPixelsUnbakedObjectsAndLayerBits)
{
    LayerChannelMap map;
    BuildLayerChannelMap(map, 1u << 8);
    struct Case
    {
        // In this table 0xFFFF and 0xFFFE both count as having no lightmap, while a real index
        // such as 3 drops the 0x40 bit.
        uint16_t lightmap;
        // Probe mode 2 drops the 0x40 bit without a lightmap, giving 0x80; modes 0 and 1 leave it
        // set.
        int probeMode, layer;
        uint32_t stencil;
    };
    const Case cases[] = {
        {0xFFFF, 0, 0, 0xC0}, {0xFFFE, 1, 0, 0xC0}, {0x0003, 0, 0, 0x80}, {0xFFFF, 2, 0, 0x80}, {0xFFFF, 0, 8, 0xC8}, {0x0001, 0, 8, 0x88}};
    for (const Case& c : cases)
        EXPECT_EQ(c.stencil, DeferredObjectStencil(c.lightmap, c.probeMode, c.layer, map)) << c.lightmap << " " << c.layer;
}

// The overload for a node works out the baked state from two sides: the node's own probe flags and
// what the scene offers. Both have to agree before the 0x40 bit is dropped, which turns 0xC8 into
// 0x88.
TEST(DeferredRenderLoop, AProbeLitNodeMarksItsPixelsAsBakedLighting)
{
    LayerChannelMap map;
    BuildLayerChannelMap(map, 1u << 8);
    RenderNode node;
    // With neither a static nor a dynamic lightmap, the probes alone decide the result.
    node.lightmapIndex = node.dynamicLightmapIndex = 0xFFFF;
    node.probeFlags = 4 | 1;
    node.layer = 8;
    ObjectLightingContext scene;
    // Without probes in the scene it has no baked lighting; with them (and their cells, which
    // blending looks them up in) it is lit by probes.
    EXPECT_EQ(0xC8u, DeferredObjectStencil(node, scene, map));
    scene.probeFlags = ObjectLightingContext::kLightProbeData | ObjectLightingContext::kLightProbeTetrahedra;
    EXPECT_EQ(0x88u, DeferredObjectStencil(node, scene, map));
    // The scene still has its probes, but without the flag of value 1 the node does not use them
    // and counts as unbaked again.
    node.probeFlags = 4;
    EXPECT_EQ(0xC8u, DeferredObjectStencil(node, scene, map));
}
// Two objects, each on a node of its own, differing in one field.
struct OrderCase
{
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Object a sits
    // on node x and object b on node y.
    void (*change)(RenderObjectEntry& a, RenderNode& x, RenderObjectEntry& b, RenderNode& y);
    bool distanceBuckets;
    // Whether a must come before b; the same field also fixes the result of the swapped comparison
    // and of the sort.
    bool aFirst;
};

// Each case sets the key under test, and several also set a lower key to the opposite order, so a
// comparison that looks at the keys in the wrong order fails. A sorting value of -1 reads as the
// largest unsigned value and therefore comes after 1. Sort distances are negative in front of the
// camera here, so -1 is nearer than -4 and goes first.
TEST(DeferredRenderLoop, ObjectsSortBySortingValueQueueBatchesAndStateThenNearestFirst)
{
    const OrderCase cases[] = {
        {"smaller sorting value first, unsigned", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode&) { a.sortingValue = 1; b.sortingValue = -1; }, false, true},
        {"smaller queue first, signed", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode&) { a.renderQueue = -5; b.renderQueue = 10; }, false, true},
        {"a static batch first", [](RenderObjectEntry& a, RenderNode&, RenderObjectEntry& b, RenderNode& y) { y.staticBatchSubMeshCount = 2; a.materialWord = 0; b.materialWord = 99; }, false, false},
        {"static batches by material, not by distance",
            [](RenderObjectEntry& a, RenderNode& x, RenderObjectEntry& b, RenderNode& y) {
                x.staticBatchSubMeshCount = y.staticBatchSubMeshCount = 1;
                // By distance a would win with 9 against 0, but material word 1 comes before 2, so
                // b is first.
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
        // Equal lightmap words by default, so a case that does not touch them falls through to the
        // later keys. A case that sets index 7 puts that object ahead of 0xFFFF.
        nodes.nodes[0].lightmapIndex = nodes.nodes[1].lightmapIndex = 0xFFFF;
        RenderObjectEntry entries[2];
        // The first entry keeps its default node, which must be 0: the check after the sort tells
        // the two entries apart by their node.
        entries[1].node = 1;
        c.change(entries[0], nodes.nodes[0], entries[1], nodes.nodes[1]);
        EXPECT_EQ(c.aFirst, CompareDeferredObjects(entries[0], entries[1], nodes, c.distanceBuckets)) << c.what;
        // The order must be strict: swapping the arguments has to swap the answer, as a sort
        // relies on it. Two entries equal in every key would fail here, so each case must make
        // them differ.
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
        // 0xFFFF is no lightmap under either rule. 0xFFFE does not make an object fall back under
        // bake class 1 with probe mode 1, yet it does in shadowmask mode 2.
        uint16_t lightmap;
        // Under bake class 1 an object without a lightmap still falls back with probe mode 6, but
        // not with 0 or 1. In shadowmask mode 2 alone the probe mode 6 object stays deferred.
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

    // The answer needs both the list's main light flag and a bake class of 1 on the record: a
    // record alone is not taken for a main light, and changing its class to 0 turns the answer
    // back to false.
    ActiveLightList lights;
    EXPECT_FALSE(MainLightHasBakeClassOne(lights));
    lights.AppendActiveLightRecord().bakeClass = 1;
    EXPECT_FALSE(MainLightHasBakeClassOne(lights));
    lights.hasMainLight = true;
    EXPECT_TRUE(MainLightHasBakeClassOne(lights));
    lights.records[0].bakeClass = 0;
    EXPECT_FALSE(MainLightHasBakeClassOne(lights));
}

// Without shadowmasks the mode is 0 whatever the target count. With them the border lies between
// four and five targets: up to four gives 2, five or more gives 1.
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
    // One scratch is filled three times, so each fill has to overwrite what the one before left in
    // it.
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
    // Nothing but the target count changes, from 4 to 8, and that alone moves the mode from 2 to
    // 1.
    FillDeferredRenderLoopScratch(scratch, visible, 3, 8);
    EXPECT_EQ(1, scratch.shadowmaskMode);
}
}

namespace
{
// Gives the scene tests a quality settings manager and deferred support in the graphics caps. Both
// are global state, so whatever is set up here must be undone before the next test runs.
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
        // Kept before it is overwritten, so that TearDown can put back the real value.
        m_HadDeferred = GetGraphicsCaps().hasDeferredShading;
        GetGraphicsCaps().hasDeferredShading = true;
        quality = CreateObjectOfType<QualitySettings>();
        quality->Reset();
        // Far enough for the test quads near the origin to count as shadow receivers in range,
        // which the receivers-in-fallback check depends on.
        quality->SetShadowDistance(100.0f);
        SetGlobalManager(kQualitySettingsSlot, quality);
    }
    void TearDown() override
    {
        // The slot is cleared before the object is destroyed, so the global manager never points
        // at a dead object.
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
    // Shadow receiving is off for this quad and the baked one, so the forward-only quad is the
    // single object that can set the receivers byte or fill the receivers' bounds.
    plain.SetReceiveShadows(false);
    MeshRenderer& baked = MakeQuad(&deferredMaterial, Vector3f(0, 0, 0));
    // The low half, 3, is the static lightmap index; the high half, 0xFFFF, means there is no
    // dynamic one. With 0xFFFF in the low half the object would not fall back in shadowmask mode
    // 2.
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
        // Classification fills this list through the loop, which is given it on construction, so
        // it is declared first and outlives the loop.
        dynamic_array<RenderObjectEntry> fallback(kMemTempAlloc);
        DeferredRenderLoop loop(context.Get(), fallback);
        ASSERT_EQ(3u, loop.drawOrder.size());
        DeferredRenderLoopScratch scratch;
        // The scratch is filled by hand, so a case can combine any mode and bake class without
        // lights in the scene to produce them.
        scratch.shadowmaskMode = c.shadowmaskMode;
        scratch.mainLightBakeClassOne = c.bakeClassOne;
        scratch.objectCount = 3;
        ClassifyDeferredObjects(scratch, loop, (1u << 9) | (1u << 10) | (1u << 11));
        const RenderNodeQueue& nodes = *context.Get().renderNodes;
        auto layerOf = [&](const RenderObjectEntry& entry) { return int(nodes.nodes[size_t(entry.node)].layer); };
        // The forward-only quad is in the list in every case; the baked one joins it in the last
        // two.
        ASSERT_EQ(c.bakedFallsBack ? 2u : 1u, fallback.size()) << c.name;
        int marked = 0, deferredCount = 0;
        for (size_t i = 0; i < loop.objects.size(); ++i)
        {
            const int layer = layerOf(loop.objects[i]);
            // Entries are matched by node, since a position in the fallback list says nothing
            // about the position in the loop's objects. Falling back leaves the object in place
            // there with a null pass.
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
        // Layer 9 is the lowest excluded layer drawn deferred, so it takes channel 3 in each case.
        EXPECT_EQ(3, loop.layers.channels[9]) << c.name;
        // Once its one object has fallen back, layer 10 gives up its channel, leaving the bit free
        // for a layer that still has deferred pixels.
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
    // Layer 12 is the one passed as excluded below, so this quad's stencil value is 0xC8 where the
    // other two have 0xC0.
    excluded.GetGameObjectPtr()->SetLayer(12);
    struct Case
    {
        const char* name;
        // Ranges of sorted objects, first included and end left out: {0, 2} draws objects 0 and 1.
        std::vector<std::pair<int, int>> jobs;
        // The stencil references in the order they are set. The lists need the layer 12 quad
        // sorted last; splitting after the first object repeats 0xC0, because the second job
        // cannot know what the first one set.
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
        // Sorting must come before classifying: passes and marks are stored by object index, so
        // sorting later would pair objects with the passes of others.
        SortDeferredObjects(loop.objects.data(), loop.objects.data() + loop.objects.size(), *context.Get().renderNodes, false);
        DeferredRenderLoopScratch classification;
        ClassifyDeferredObjects(classification, loop, 1u << 12);
        ASSERT_TRUE(fallback.empty()) << c.name;
        ASSERT_EQ(3, loop.layers.channels[12]) << c.name;
        // The device is shared by the cases, so the states recorded for the previous one have to
        // go.
        loopDevice.stencilStates.clear();
        GfxStencilState gbuffer;
        // 0xCF covers the bits an object can write: 0x80, 0x40 and the four layer channels 0x0F.
        // The bits 0x30 are left as they are.
        gbuffer.writeMask = 0xCF;
        const DeviceStencilState* stencil = loopDevice.CreateStencilState(gbuffer);
        for (const std::pair<int, int>& range : c.jobs)
        {
            // A new scratch for each range, as each job carries its own device, stencil state and
            // bounds.
            DeferredRenderLoopScratch scratch;
            scratch.device = &loopDevice;
            scratch.stencil = stencil;
            scratch.firstObject = range.first;
            scratch.endObject = range.second;
            DeferredGBufferJob(&scratch, &loop);
        }
        // The passes' own stencil states aside.
        std::vector<int> references;
        // The recorded pairs hold a state and its reference. Comparing the state's pointer picks
        // out the ones set from the G-buffer state made above.
        for (const auto& set : loopDevice.stencilStates)
            if (set.first == stencil)
                references.push_back(set.second);
        EXPECT_EQ(c.references, references) << c.name;
        // The counter is shared by the jobs and adds up across them, so it is 3 however the range
        // is split.
        EXPECT_EQ(3, loop.gbufferObjects.load()) << c.name;
        EXPECT_GE(loop.gbufferDraws.load(), 1) << c.name;
    }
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
        // The two answers are separate: in the last case the camera's depth request still asks for
        // all objects, though without depth-stencil textures no depth is wanted.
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
        // The flag and the record go together; without a main light the list stays empty and the
        // case's type and shadow fields are not used.
        if (c.hasMain)
        {
            ActiveLightRecord& main = lights.AppendActiveLightRecord();
            main.type = c.mainType;
            main.castsShadows = c.mainShadows;
        }
        // Starts as the opposite of what is expected, so a call that returns early without writing
        // its output fails the check.
        bool allObjects = !c.allObjects;
        EXPECT_EQ(c.wanted, WantsFallbackDepth(camera, lights, &allObjects)) << c.name;
        EXPECT_EQ(c.allObjects, allObjects) << c.name;
    }
    // The failed expectations in the loop do not end the test, so this line is still reached and
    // later tests see the real caps.
    GetGraphicsCaps().hasDepthStencilTextures = hadDepthStencil;
}

// "Deferred Depth" is made on the OpenGL ES 3 family only.
TEST(DeferredRenderLoop, OnlyTheOpenGLES3FamilyMakesTheDeferredDepthTexture)
{
    // Kinds 11 and 17 make the texture while 16, which lies between them, does not, so a simple
    // range check would not pass.
    const std::pair<int, bool> kinds[] = {{8, false}, {11, true}, {16, false}, {17, true}, {4, false}, {0, false}};
    for (const auto& [renderer, makes] : kinds)
        EXPECT_EQ(makes, MakesDeferredDepthTexture(renderer)) << renderer;
}
