/*
 * Checks how renderers become render nodes: the copied state, material references, LOD masks,
 * probe flags and lightmap modes, and how extraction is shared between jobs and the main thread.
 * Most tests make renderers with the fixture's helpers, fill a queue and compare the node's fields
 * with known values. The particle module and the extractor table are global, so the tests that
 * install something there take it out again before their local objects go away.
 */
#include "Runtime/Camera/culling/RenderNode.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/renderer/LODGroup.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
// The smallest concrete intermediate renderer. Its tie break of 7 is the value a test later looks
// for in the node's orderValue.
class NothingToDraw : public IntermediateRenderer
{
public:
    NothingToDraw()
        : IntermediateRenderer(kRendererIntermediate) {}
    int Draw(GfxDevice&, uint32_t) override { return 0; }
    uint16_t GetSortTieBreak() const override { return 7; }
};

class RenderNodeTests : public RenderLoopTests
{
};

TEST_F(RenderNodeTests, AMeshRendererNodeCopiesItsStateAndHoldsItsMaterialsData)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    MeshRenderer& renderer = MakeQuad(&material, Vector3f(1, 2, 3));
    // The order comes back in the low half of the sorting value with 0x8000 added: 0x8000 + 5 =
    // 0x8005.
    renderer.SetSortingOrder(5);
    // Two indices in one word: the low half 0xFFFD becomes lightmapIndex and the high half 2
    // becomes dynamicLightmapIndex.
    renderer.SetLightmapIndices(0x0002FFFDu);
    renderer.SetStaticBatchInfo(3, 2);
    // This takes a reference of the test's own, released on the last line. The count is read
    // afterwards, so it already includes that reference.
    SharedMaterialData* data = material.AcquireSharedMaterialData();
    const int before = data->refCount.load();

    RenderNodeQueue queue;
    ASSERT_EQ(0, FillRenderNode(queue, renderer, 0.5f));
    // Refers into the queue's array, so it must not be used once the queue is cleared or grows.
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(renderer.GetSortingKey(), node.sortingValue);
    EXPECT_EQ(0x80008005u, node.sortingValue);
    EXPECT_EQ(0xFFFFF000u, node.sortingGroupWord);
    EXPECT_EQ(0xFFFDu, node.lightmapIndex);
    EXPECT_EQ(2u, node.dynamicLightmapIndex);
    EXPECT_EQ(3u, node.staticBatchFirstSubMesh);
    EXPECT_EQ(2u, node.staticBatchSubMeshCount);
    EXPECT_EQ(renderer.GetWorldMatrix().GetPosition().x, node.worldMatrix.GetPosition().x);
    EXPECT_EQ(renderer.GetInstanceID(), node.rendererInstanceID);
    EXPECT_EQ(kRendererMesh, node.GetRendererType());
    EXPECT_EQ(0.5f, node.lodFade);
    EXPECT_EQ(-1, node.proxyVolumeIndex);
    ASSERT_EQ(1u, node.materialCount);
    EXPECT_EQ(&material, node.materials[0].material);
    EXPECT_EQ(data, node.materials[0].data);
    EXPECT_EQ(-1, node.materials[0].customQueue);
    // The node holds one reference on the material's data, which Clear gives back below.
    EXPECT_EQ(before + 1, data->refCount.load());
    // Mesh renderers draw through their kind's callbacks and may join batches.
    EXPECT_NE(nullptr, node.draw.single);
    EXPECT_NE(nullptr, node.draw.multi);
    // Masked so that only the batchable bit matters; the other bits of the word may hold anything.
    EXPECT_EQ(kRenderNodeBatchable, node.draw.batchWords[0] & kRenderNodeBatchable);

    queue.Clear();
    EXPECT_EQ(before, data->refCount.load());
    data->Release();
}

TEST_F(RenderNodeTests, ANodeTakesTheTransformMovedAfterTheUpdatePass)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    MeshRenderer& renderer = MakeQuad(&material, Vector3f(1, 2, 3));
    // The update pass runs before the move, so a node built from what that pass saw would still
    // report (1, 2, 3).
    GetRendererUpdateManager().UpdateAll();
    renderer.GetGameObject().GetTransform().SetPosition(Vector3f(-4, 0, 2));

    RenderNodeQueue queue;
    ASSERT_EQ(0, FillRenderNode(queue, renderer, 0.0f));
    EXPECT_EQ(Vector3f(-4, 0, 2), queue.nodes[0].worldMatrix.GetPosition());
    // The box has to follow the move as well. The quad is centred on its origin, so the centre of
    // its bounds equals its position.
    EXPECT_EQ(Vector3f(-4, 0, 2), queue.nodes[0].worldAABB.m_Center);
    queue.Clear();
}

// Counts how often it is asked to complete its jobs.
struct CountingParticleModule final : IParticleSystem
{
    int completions = 0;
    void CompleteUpdateJobs() override { ++completions; }
};

TEST_F(RenderNodeTests, TheParticleModulesJobsCompleteBeforeEachCameraCullsOnceInstalled)
{
    RendererScene& scene = GetGlobalIntermediateRenderers();
    CountingParticleModule module;
    // No module is installed yet, so this call must get by without one and leaves the count at 0.
    UpdateRenderersBeforeCameraRender(scene);
    SetIParticleSystem(&module);
    UpdateRenderersBeforeCameraRender(scene);
    EXPECT_EQ(1, module.completions);
    Camera& camera = MakeCamera();
    CullingResults results;
    // Culling a camera runs the same update step by itself, which takes the count from 1 to 2.
    CullCamera(camera, results);
    EXPECT_EQ(2, module.completions);
    // The module is a local object, so it has to be uninstalled before the test returns.
    SetIParticleSystem(nullptr);
    UpdateRenderersBeforeCameraRender(scene);
    EXPECT_EQ(2, module.completions);
}

TEST_F(RenderNodeTests, ARendererWithoutMaterialsTakesNothingFromThePages)
{
    MeshRenderer& renderer = MakeQuad(nullptr);
    renderer.SetMaterialCount(0);
    RenderNodeQueue queue;
    FillRenderNode(queue, renderer, 0.0f);
    EXPECT_EQ(nullptr, queue.nodes[0].materials);
    EXPECT_EQ(0u, queue.nodes[0].materialCount);
    // No materials means no array to allocate, so the queue has not taken its first page.
    EXPECT_EQ(0, queue.pages.GetPageCount());

    // A missing material leaves its slot empty with queue -1.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(987654, 0);
    // Appended to the same queue, so this node is at index 1.
    FillRenderNode(queue, renderer, 0.0f);
    ASSERT_EQ(1u, queue.nodes[1].materialCount);
    EXPECT_EQ(nullptr, queue.nodes[1].materials[0].material);
    EXPECT_EQ(-1, queue.nodes[1].materials[0].customQueue);
    // The slot is empty but still needs its place in the materials array, and that takes the first
    // page.
    EXPECT_EQ(1, queue.pages.GetPageCount());
}

// A component renderer's node carries the levels of its LOD group that list it.
TEST_F(RenderNodeTests, AComponentRendererNodeCarriesTheLevelsOfItsLODGroupThatListIt)
{
    // listedAt has one element per LOD level, true where the level lists the renderer. Bit i of
    // the mask stands for level i.
    struct Case
    {
        const char* what;
        bool inGroup;
        std::vector<bool> listedAt;
        uint8_t mask;
    };
    // Levels 0 and 2 give 1 + 4 = 0x05. The ninth level would need bit 8, which an eight-bit mask
    // does not have, so it gives 0.
    const Case cases[] = {
        {"no group", false, {}, 0x00},
        {"levels 0 and 2 of 3", true, {true, false, true}, 0x05},
        {"only the last of 9 (past the mask's 8 levels)", true, {false, false, false, false, false, false, false, false, true}, 0x00},
        {"every one of 8", true, std::vector<bool>(8, true), 0xFF},
    };
    for (const Case& c : cases)
    {
        // A new renderer for each case, so no group carries over from the case before.
        MeshRenderer& renderer = MakeQuad(nullptr);
        LODGroup group;
        for (bool listed : c.listedAt)
        {
            LODGroup::LOD level;
            if (listed)
                level.renderers.push_back(renderer.GetInstanceID());
            // Levels that do not list the renderer are added too, since a level's position in the
            // group decides its bit.
            group.lods.push_back(level);
        }
        if (c.inGroup)
            renderer.SetLODGroup(&group);
        RenderNodeQueue queue;
        ASSERT_EQ(0, FillRenderNode(queue, renderer, 0.0f)) << c.what;
        EXPECT_EQ(c.mask, queue.nodes[0].lodMask) << c.what;
        queue.Clear();
        // The group ends with this iteration while the renderer still points to it, so the
        // renderer is detached first.
        renderer.SetLODGroup(nullptr);
    }
}

TEST_F(RenderNodeTests, AnIntermediateRendererNodeHasNoInstanceIDAndNoLODMask)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    NothingToDraw renderer;
    renderer.Setup(Matrix4x4f::identity, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), material.GetInstanceID(), 4, 0xFFFFFFFFu, 0, 0, 0);
    // Both words are given ready-made and must reach the node unchanged.
    renderer.SetSorting(0x80008001u, 0x00005000u);
    RenderNodeQueue queue;
    FillRenderNode(queue, renderer, 0.0f);
    const RenderNode& node = queue.nodes[0];
    EXPECT_EQ(0, node.rendererInstanceID);
    EXPECT_EQ(0u, node.lodMask);
    // A node refers to its source through one of two pointers: renderer for components,
    // intermediate for these.
    EXPECT_EQ(nullptr, node.renderer);
    EXPECT_EQ(&renderer, node.intermediate);
    EXPECT_EQ(4u, node.layer);
    EXPECT_EQ(0x80008001u, node.sortingValue);
    EXPECT_EQ(0x00005000u, node.sortingGroupWord);
    EXPECT_EQ(7u, node.orderValue);
    ASSERT_EQ(1u, node.materialCount);
    EXPECT_EQ(&material, node.materials[0].material);
}

TEST_F(RenderNodeTests, ClearingProbeUsageLeavesTheOtherFlags)
{
    RenderNode node;
    node.rendererFlags = 0xC1C1;
    node.probeFlags = 0x7;
    node.proxyVolumeIndex = 3;
    node.probeIndices[0] = 2;
    node.probeIndices[1] = 5;
    ClearNodeProbeUsage(node);
    // The two top bits go and the rest stays: 0xC1C1 without 0xC000 is 0x01C1.
    EXPECT_EQ(0x01C1u, node.rendererFlags);
    // The two low bits are cleared, 0x7 to 0x4, and the third is kept.
    EXPECT_EQ(0x4u, node.probeFlags);
    EXPECT_EQ(-1, node.proxyVolumeIndex);
    EXPECT_EQ(-1, node.probeIndices[0]);
    // Only the first probe index is reset; the second keeps its old value.
    EXPECT_EQ(5, node.probeIndices[1]);
}

TEST_F(RenderNodeTests, MaterialsAreReadyWhenEverySlotIsEmptyOrBuilt)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    MeshRenderer& renderer = MakeQuad(nullptr);
    renderer.SetMaterialCount(2);
    // Two empty slots have nothing to wait for, so they count as ready.
    EXPECT_TRUE(AreMaterialsReady(renderer));
    renderer.SetMaterial(material.GetInstanceID(), 1);
    // Called for its effect, not its result: it builds the data the readiness test asks for.
    material.GetProperties();
    EXPECT_TRUE(AreMaterialsReady(renderer));
    EXPECT_EQ(&material, FindLoadedMaterial(material.GetInstanceID()));
    // A slot naming no loaded material is not ready, and nothing is loaded for it.
    renderer.SetMaterial(987654, 0);
    // Slot 1 is still built, but one slot that is not ready is enough to fail the whole renderer.
    EXPECT_FALSE(AreMaterialsReady(renderer));
    EXPECT_EQ(nullptr, FindLoadedMaterial(987654));
    EXPECT_EQ(nullptr, FindLoadedMaterial(0));
}

TEST_F(RenderNodeTests, SharedRenderDataIsBuiltOnceFromTheVisibleRenderers)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    Camera& camera = MakeCamera();
    MakeQuad(&material, Vector3f(-1, 0, 0));
    MakeQuad(&material, Vector3f(1, 0, 0));
    {
        // Results that were never culled hold nothing.
        CullingResults unculled;
        EXPECT_EQ(nullptr, unculled.sharedRenderData);
    }
    CullingResults visible;
    CullCamera(camera, visible);
    ASSERT_EQ(2u, visible.GetVisibleRenderers().size());
    SharedRenderData& first = GetSharedRenderData(visible);
    // The second call must return the record the first one built, not a new one.
    EXPECT_EQ(&first, &GetSharedRenderData(visible));
    // The one reference belongs to the culling results.
    EXPECT_EQ(1, first.refCount.load());
    ASSERT_EQ(2u, first.renderNodes.nodes.size());
    // Nodes stand in the order of the visible renderers, so an index into one list also fits the
    // other.
    EXPECT_EQ(visible.GetVisibleRenderers()[1], first.renderNodes.nodes[1].renderer);

    // A holder keeps the record past its release by the results.
    first.AddRef();
    // Drops the results' reference, 2 to 1, which is why the record can still be read below.
    ReleaseSharedRenderData(visible);
    EXPECT_EQ(nullptr, visible.sharedRenderData);
    EXPECT_EQ(1, first.refCount.load());
    EXPECT_EQ(2u, first.renderNodes.nodes.size());
    // This was the last reference; the record must not be used from here on.
    first.Release();

    // Culling again starts a new record.
    GetSharedRenderData(visible);
    // Culling into the same results has to drop the old record, since its nodes describe the
    // earlier set of visible renderers.
    CullCamera(camera, visible);
    EXPECT_EQ(nullptr, visible.sharedRenderData);
}

TEST_F(RenderNodeTests, NothingVisiblePreparesNothingAndLeavesTheQueueEmpty)
{
    CullingResults nothing;
    RenderNodeQueue queue;
    EXPECT_EQ(nullptr, queue.PrepareRenderNodes(nothing, JobFence()));
    // Runs the null job through the completing half too, which must answer false.
    EXPECT_FALSE(queue.ExtractRenderNodes(nothing));
    EXPECT_TRUE(queue.nodes.empty());
}

// Fills mesh nodes in the jobs from loaded materials, and leaves one renderer to the main thread.
struct JobExtraction
{
    // Atomic because several ranges may be counting at the same time on different threads.
    std::atomic<int> extracted {0};
    std::atomic<int> setups {0};
    std::atomic<int> cleanups {0};
    // The one renderer the jobs fill; the others wait for the main thread.
    const Renderer* inJob = nullptr;
};

// Each entry is either deferred or appended, never both, or the renderer would end up in the queue
// twice.
void ExtractMeshInJob(RenderNodeJobContext& context, int list, int index, void* userData)
{
    JobExtraction& state = *static_cast<JobExtraction*>(userData);
    // Reads the scene node directly, so this extractor only suits types that are held as scene
    // nodes.
    Renderer& renderer = *context.lists[list].nodes[index].renderer;
    if (&renderer != state.inJob || !AreMaterialsReady(renderer))
    {
        DeferToMainThread(context, list, index);
        return;
    }
    RenderNode& node = context.AppendNode();
    FillNodeBase(renderer, 0.0f, node);
    FillNodeMaterialsLoaded(renderer, context.pages, node);
    ++state.extracted;
}

TEST_F(RenderNodeTests, TypesExtractInJobsOrDeferToTheMainThreadWhichSkipsRemovedNodes)
{
    Material& material = MakeMaterial(MakeShader("Plain", {nullptr}));
    // Without the built properties the readiness test in the job would fail, and the renderer
    // meant for the job would be deferred too.
    material.GetProperties();
    Camera& camera = MakeCamera();
    MeshRenderer& inJob = MakeQuad(&material, Vector3f(-1, 0, 0));
    MeshRenderer& onMainThread = MakeQuad(&material, Vector3f(1, 0, 0));
    MeshRenderer& removed = MakeQuad(&material, Vector3f(0, 1, 0));
    RendererScene& scene = GetGlobalIntermediateRenderers();
    // The extractor table keeps this object's address, so the registration is reset below before
    // the object goes away.
    JobExtraction state;
    state.inJob = &inJob;
    RegisterRenderNodeExtractor(
        kRendererMesh, &state, &ExtractMeshInJob,
        [](void* userData) -> void* {
            ++static_cast<JobExtraction*>(userData)->setups;
            return userData;
        },
        [](void*, void* userData) { ++static_cast<JobExtraction*>(userData)->cleanups; });
    {
        // While the scene is locked, a disabled renderer's node is only marked as removed, so the
        // indices found by culling stay valid.
        RendererSceneLock lock(scene);
        CullingResults visible;
        CullCamera(camera, visible);
        ASSERT_EQ(3u, visible.GetVisibleRenderers().size());
        // Removed after culling: the main thread leaves its node out.
        removed.SetEnabled(false);
        RenderNodeQueue queue;
        EXPECT_TRUE(queue.ExtractRenderNodes(visible));
        // Three were visible: one is filled by a job, one by the main thread, and the removed one
        // is deferred by the extractor and then skipped.
        ASSERT_EQ(2u, queue.nodes.size());
        EXPECT_EQ(1, state.extracted.load());
        // Nodes from the jobs always come before the deferred ones, whatever the visible order
        // was.
        EXPECT_EQ(&inJob, queue.nodes[0].renderer);
        EXPECT_EQ(&onMainThread, queue.nodes[1].renderer);
        // Setup runs once per range, and the number of ranges depends on how the work is split, so
        // only balance and a count above zero are checked.
        EXPECT_EQ(state.setups.load(), state.cleanups.load());
        EXPECT_GT(state.setups.load(), 0);
        for (const RenderNode& node : queue.nodes)
            EXPECT_NE(&removed, node.renderer);

        // A type without a job extraction is filled on the main thread, draw block included.
        RegisterRenderNodeExtractor(kRendererMesh, nullptr, nullptr, nullptr, nullptr);
        RenderNodeQueue mainThread;
        EXPECT_TRUE(mainThread.ExtractRenderNodes(visible));
        ASSERT_EQ(2u, mainThread.nodes.size());
        EXPECT_EQ(&inJob, mainThread.nodes[0].renderer);
        EXPECT_EQ(&onMainThread, mainThread.nodes[1].renderer);
        EXPECT_NE(nullptr, mainThread.nodes[0].draw.multi);
        // Still 1 from the first extraction, so the second one did not go through the job
        // extractor.
        EXPECT_EQ(1, state.extracted.load());
    }
    // The lock has ended, so the removal is now carried out and the renderer no longer has a
    // handle in the scene.
    EXPECT_EQ(-1, removed.GetSceneHandle());
}
}

TEST(RenderNodeLightmapMode, TheModeComesFromTheLightmapIndicesTheModeByteAndTheProbesInReach)
{
    constexpr uint16_t kNone = 0xFFFF;
    // A probe set with probes, and with the cells blended probes are looked up in.
    constexpr uint32_t kProbes = ObjectLightingContext::kLightProbeData;
    constexpr uint32_t kCells = ObjectLightingContext::kLightProbeData | ObjectLightingContext::kLightProbeTetrahedra;
    // A fixed probe is read directly and needs no cells, so kProbes is enough for it, while
    // blended probes need kCells.
    constexpr uint16_t kFixedProbe = Renderer::kFixedLightProbeBit;
    struct Case
    {
        const char* what;
        uint16_t lightmap;
        uint16_t dynamicLightmap;
        uint8_t mode;
        uint8_t probeUsage;
        uint16_t flags;
        uint32_t context;
        int pass;
        int expected;
    };
    // In these rows 0 goes with a lightmap, 6 with usable probes and 1 with neither. The 4 needs
    // mode 2, pass 1, a static lightmap and probes all at once; with any of the last three changed
    // the result differs.
    const Case cases[] = {
        {"plain", kNone, kNone, 0, 0, 0, kCells, 1, 1},
        {"probes blended", kNone, kNone, 0, 1, 0, kCells, 1, 6},
        {"probes through a proxy volume", kNone, kNone, 0, 2, 0, kCells, 1, 6},
        {"probes wanted, none in the scene", kNone, kNone, 0, 1, 0, 0, 1, 1},
        {"probes wanted, no cells to blend them in", kNone, kNone, 0, 1, 0, kProbes, 1, 1},
        {"one fixed probe", kNone, kNone, 0, 0, kFixedProbe, kProbes, 1, 6},
        {"one fixed probe, none in the scene", kNone, kNone, 0, 0, kFixedProbe, 0, 1, 1},
        {"lightmapped", 3, kNone, 0, 1, 0, kCells, 1, 0},
        {"index 0xFFFE is none", 0xFFFE, kNone, 0, 0, 0, 0, 1, 1},
        {"dynamic lightmap wins", kNone, 2, 2, 1, 0, kCells, 1, 0},
        {"mixed mode, pass 1, lightmapped", 3, kNone, 2, 1, 0, kCells, 1, 4},
        {"mixed mode, pass 1", kNone, kNone, 2, 1, 0, kCells, 1, 6},
        {"mixed mode, other pass, lightmapped", 3, kNone, 2, 1, 0, kCells, 0, 0},
        {"mixed mode without probes", 3, kNone, 2, 0, 0, kCells, 1, 0},
    };
    for (const Case& c : cases)
    {
        RenderNode node;
        node.lightmapIndex = c.lightmap;
        node.dynamicLightmapIndex = c.dynamicLightmap;
        node.lightmapMode = c.mode;
        // The extra 4 is set in every case, so reading the whole byte as the probe usage would
        // give wrong modes.
        node.probeFlags = uint8_t(4 | c.probeUsage);
        node.rendererFlags = c.flags;
        ObjectLightingContext context;
        context.probeFlags = c.context;
        EXPECT_EQ(c.expected, GetNodeLightmapMode(context, node, c.pass)) << c.what;
    }
}
