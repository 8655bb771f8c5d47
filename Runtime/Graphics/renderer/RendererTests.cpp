/*
 * Tests renderers together with the global scene they register in, using a minimal box renderer
 * and a component that counts visibility messages. The fixture registers both classes, routes the
 * two visibility messages to the probe and hooks the box renderer's type into the update manager.
 * Tests then drive game objects, renderers or the scene directly and read back handles, nodes,
 * bounds and counters. The scene is a process-wide object, so node counts are compared with a
 * count taken inside the test instead of with fixed numbers.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/renderer/LODGroup.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererBounds.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"

namespace
{
// A concrete renderer of the mesh renderer's type index with a unit box.
class BoxRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(BoxRenderer, Renderer)
public:
    BoxRenderer(MemLabelId label, ObjectCreationMode mode)
        : Renderer(label, mode, kRendererMesh)
    {
        // The second argument is the half size, so 0.5 on each axis gives a box one unit wide.
        SetLocalAABB(AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)));
    }
    // A kind's own visibility step, as the particle and skinned renderers add one.
    void OnBecameInvisible() override
    {
        // Counted apart from the base class's step, so a test can tell that the override itself
        // ran and not just that the message went out.
        ++ownInvisibleSteps;
        Renderer::OnBecameInvisible();
    }
    int ownInvisibleSteps = 0;
};
RuntimeTypeInfo BoxRenderer::s_RuntimeTypeInfo;

// Counts the visibility messages its game object receives.
class VisibilityProbe : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(VisibilityProbe, Zizav::Component)
public:
    VisibilityProbe(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    // Static, to fit the message handler's callback signature. The downcast holds because the
    // callbacks are registered for the probe's type.
    static void OnVisible(Object* receiver, int, MessageData&) { ++static_cast<VisibilityProbe*>(receiver)->visible; }
    static void OnInvisible(Object* receiver, int, MessageData&) { ++static_cast<VisibilityProbe*>(receiver)->invisible; }
    int visible = 0;
    int invisible = 0;
};
RuntimeTypeInfo VisibilityProbe::s_RuntimeTypeInfo;

// Shared set-up for the renderer tests. The overrides plug into the game object fixture, and
// TearDown takes back what was registered with the update manager.
class RendererTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        RegisterObjectClass<BoxRenderer>(5301, "BoxRenderer");
        RegisterObjectClass<VisibilityProbe>(5302, "VisibilityProbe");
    }
    void RegisterMessageCallbacks() override
    {
        GetMessageHandler().RegisterMessageCallback(TypeOf<VisibilityProbe>(), kOnBecameVisible, &VisibilityProbe::OnVisible, nullptr);
        GetMessageHandler().RegisterMessageCallback(TypeOf<VisibilityProbe>(), kOnBecameInvisible, &VisibilityProbe::OnInvisible, nullptr);
        // Without an update function for this type, UpdateAll would have nothing to run for box
        // renderers, and the world bounds test depends on it.
        GetRendererUpdateManager().RegisterRendererType(kRendererMesh, [](Renderer& renderer) { renderer.UpdateTransformInfo(); });
    }
    void TearDown() override
    {
        // The update manager is global and outlasts the test, so the entry is taken out before the
        // base fixture tears down the objects.
        GetRendererUpdateManager().UnregisterRendererType(kRendererMesh);
        GameObjectTest::TearDown();
    }

    // The cast is valid because the component is created from BoxRenderer's own type.
    BoxRenderer& AddRenderer(GameObject& gameObject) { return *static_cast<BoxRenderer*>(AddComponent(gameObject, TypeOf<BoxRenderer>())); }
};

// Three conditions must hold together for a renderer to have a node: active game object, enabled,
// and rendering allowed. The test breaks them one at a time and expects handle -1 after each.
TEST_F(RendererTests, AnEnabledRendererIsInTheSceneExactlyWhileItsGameObjectIsActive)
{
    GameObject& gameObject = MakeObject("Box");
    // Deactivated before the renderer is added, so that adding a component to an inactive object
    // is covered too.
    gameObject.Deactivate(0);
    BoxRenderer& renderer = AddRenderer(gameObject);
    EXPECT_EQ(-1, renderer.GetSceneHandle());

    gameObject.Activate();
    ASSERT_NE(-1, renderer.GetSceneHandle());
    // The handle has to lead back to this very renderer, not merely be different from -1.
    EXPECT_EQ(&renderer, GetGlobalIntermediateRenderers().GetNode(renderer.GetSceneHandle()).renderer);

    renderer.SetEnabled(false);
    EXPECT_EQ(-1, renderer.GetSceneHandle());
    renderer.SetEnabled(true);
    // The renderer is enabled again by now, so the disallowed rendering alone has to take it out.
    renderer.SetRenderingAllowed(false);
    EXPECT_EQ(-1, renderer.GetSceneHandle());
    renderer.SetRenderingAllowed(true);
    EXPECT_NE(-1, renderer.GetSceneHandle());
    gameObject.Deactivate(0);
    EXPECT_EQ(-1, renderer.GetSceneHandle());
}

// Covers the swap with the last node. If the scene started empty, A, B and C would hold 0, 1 and
// 2; removing A moves C from 2 to 0 while B keeps 1.
TEST_F(RendererTests, RemovingANodeHandsItsPlaceToTheLastRenderer)
{
    BoxRenderer& first = AddRenderer(MakeObject("A"));
    AddRenderer(MakeObject("B"));
    BoxRenderer& last = AddRenderer(MakeObject("C"));
    const int count = GetGlobalIntermediateRenderers().GetNodeCount();
    // Read before disabling, since a renderer outside the scene reports -1.
    const int freed = first.GetSceneHandle();
    first.SetEnabled(false);
    EXPECT_EQ(count - 1, GetGlobalIntermediateRenderers().GetNodeCount());
    // Both directions are checked: the moved renderer knows its new handle, and the node at that
    // handle points to it.
    EXPECT_EQ(freed, last.GetSceneHandle());
    EXPECT_EQ(&last, GetGlobalIntermediateRenderers().GetNode(freed).renderer);
}

TEST_F(RendererTests, DisablingAVisibleRendererSendsOnBecameInvisibleOnce)
{
    GameObject& gameObject = MakeObject("Box");
    VisibilityProbe& probe = *static_cast<VisibilityProbe*>(AddComponent(gameObject, TypeOf<VisibilityProbe>()));
    BoxRenderer& renderer = AddRenderer(gameObject);
    // Called directly, without a culling pass, so the renderer's own visible state is tested apart
    // from the scene's visibility bytes.
    renderer.OnBecameVisible();
    EXPECT_TRUE(renderer.IsVisibleInScene());
    EXPECT_EQ(1, probe.visible);
    renderer.SetEnabled(false);
    // The repeated call is the point: the renderer has already left the scene, so no second
    // message may follow.
    renderer.SetEnabled(false);
    EXPECT_EQ(1, probe.invisible);
    EXPECT_FALSE(renderer.IsVisibleInScene());
}

// Every way out of the scene runs the kind's own invisibility step once for a visible renderer.
TEST_F(RendererTests, AVisibleRendererLeavingTheSceneRunsItsKindsInvisibilityStepOnce)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*leave)(GameObject&, BoxRenderer&);
    };
    const Case cases[] = {
        {"disabled", [](GameObject&, BoxRenderer& r) { r.SetEnabled(false); }},
        {"rendering not allowed", [](GameObject&, BoxRenderer& r) { r.SetRenderingAllowed(false); }},
        {"game object deactivated", [](GameObject& g, BoxRenderer&) { g.Deactivate(0); }},
    };
    for (const Case& c : cases)
    {
        // A new object for each case starts its counters at zero, so the expected value of 1
        // doesn't depend on the cases before it.
        GameObject& gameObject = MakeObject("Box");
        VisibilityProbe& probe = *static_cast<VisibilityProbe*>(AddComponent(gameObject, TypeOf<VisibilityProbe>()));
        BoxRenderer& renderer = AddRenderer(gameObject);
        renderer.OnBecameVisible();
        c.leave(gameObject, renderer);
        EXPECT_EQ(-1, renderer.GetSceneHandle()) << c.what;
        // The override's counter and the probe's message are checked separately, since a path
        // could send the message and still bypass the kind's own step.
        EXPECT_EQ(1, renderer.ownInvisibleSteps) << c.what;
        EXPECT_EQ(1, probe.invisible) << c.what;
        EXPECT_FALSE(renderer.IsVisibleInScene()) << c.what;
    }
}

// The count is looked up by the game object's instance ID and covers renderers in the scene, not
// components: both stay attached while it goes 2, 1, 0.
TEST_F(RendererTests, TheGameObjectsRendererCountFollowsItsRenderersInTheScene)
{
    GameObject& gameObject = MakeObject("Box");
    BoxRenderer& a = AddRenderer(gameObject);
    BoxRenderer& b = AddRenderer(gameObject);
    EXPECT_EQ(2, GetSceneRendererCount(gameObject.GetInstanceID()));
    a.SetEnabled(false);
    EXPECT_EQ(1, GetSceneRendererCount(gameObject.GetInstanceID()));
    b.SetEnabled(false);
    EXPECT_EQ(0, GetSceneRendererCount(gameObject.GetInstanceID()));
}

// Cameras cull renderers by scene: the node carries the culling mask of its game object's scene
// from the moment it joins, and follows the scene's mask when the game object hears it changed.
TEST_F(RendererTests, TheSceneNodeCarriesTheCullingMaskOfItsGameObjectsScene)
{
    // Kept so that the last line can put the fixture scene's mask back.
    const uint64_t defaultMask = scene->GetSceneCullingMask();
    // Set before the renderer exists, so 0x10 in the node can come from nowhere but joining the
    // scene.
    scene->SetSceneCullingMask(0x10);
    GameObject& gameObject = MakeObject("Box");
    BoxRenderer& renderer = AddRenderer(gameObject);
    ASSERT_NE(-1, renderer.GetSceneHandle());
    EXPECT_EQ(0x10u, GetGlobalIntermediateRenderers().GetNode(renderer.GetSceneHandle()).sceneMask);

    scene->SetSceneCullingMask(0x20);
    // This message is how the game object hears of the change; the renderer stays in the scene and
    // its node is rewritten in place.
    gameObject.SendMessage(kOnCullSceneChanged);
    EXPECT_EQ(0x20u, GetGlobalIntermediateRenderers().GetNode(renderer.GetSceneHandle()).sceneMask);

    // Leaving and joining again takes the scene's mask anew.
    scene->SetSceneCullingMask(0x40);
    // No message follows the change to 0x40, so the node can get that mask just from being made
    // again.
    renderer.SetEnabled(false);
    renderer.SetEnabled(true);
    EXPECT_EQ(0x40u, GetGlobalIntermediateRenderers().GetNode(renderer.GetSceneHandle()).sceneMask);
    scene->SetSceneCullingMask(defaultMask);
}

// One layer value and order with the key they should pack into. The layer fills the high 16 bits
// and the order the low 16, each offset by 0x8000 so that negative numbers sort below positive
// ones when compared unsigned. Layer 1 with order 5 gives 0x8001 and 0x8005, so 0x80018005.
struct SortingCase
{
    int layerValue;
    int order;
    uint32_t key;
};

class RendererSortingTests : public RendererTests, public testing::WithParamInterface<SortingCase>
{
};

// Builds three layers with Default in the middle, so that Back has value -1, Default 0 and Front
// 1. A layer's value is thus its distance from Default in the list, while its unique ID is an
// unrelated number.
TEST_P(RendererSortingTests, LayerThenOrderSortAsUnsignedNumbers)
{
    const SortingCase& c = GetParam();
    TagManager* tags = CreateObjectOfType<TagManager>();
    SetGlobalManager(kTagManagerSlot, tags);
    dynamic_array<SortingLayerEntry> layers;
    for (int i = 0; i < 3; ++i)
    {
        SortingLayerEntry entry;
        entry.name = i == 1 ? "Default" : (i == 0 ? "Back" : "Front");
        // Default has ID 0; the others get 100 and 102, which can't be mistaken for an index or a
        // layer value.
        entry.uniqueID = i == 1 ? 0u : 100u + static_cast<uint32_t>(i);
        layers.push_back(entry);
    }
    tags->SetSortingLayers(layers);
    BoxRenderer& renderer = AddRenderer(MakeObject("Box"));
    // The setter takes a unique ID, so the value under test is translated through the tag manager
    // first.
    renderer.SetSortingLayerID(static_cast<int32_t>(tags->SortingLayerIDFromValue(c.layerValue)));
    renderer.SetSortingOrder(c.order);
    EXPECT_EQ(c.layerValue, renderer.GetSortingLayerValue());
    EXPECT_EQ(c.key, renderer.GetSortingKey());
    const char* const names[] = {"Back", "Default", "Front"};
    // The value runs from -1 to 1, hence the added 1 to index the names.
    EXPECT_EQ(std::string(names[c.layerValue + 1]), renderer.GetSortingLayerName().c_str());
}

// In rising key order: Back with order 0, Default with -1, Default with 0, Front with 5. The pair
// 0x80007FFF and 0x80008000 shows that an order of -1 sorts just below 0 without reaching the
// layer underneath.
INSTANTIATE_TEST_SUITE_P(Keys, RendererSortingTests,
    testing::Values(SortingCase {-1, 0, 0x7FFF8000u}, SortingCase {0, 0, 0x80008000u}, SortingCase {0, -1, 0x80007FFFu}, SortingCase {1, 5, 0x80018005u}));

TEST_F(RendererTests, AnUnknownSortingLayerIDIsRefusedWithTheLayerKept)
{
    SetGlobalManager(kTagManagerSlot, CreateObjectOfType<TagManager>());
    // Leaves the default layer as the one known entry, so 12345 matches nothing.
    GetTagManager().EnsureDefaultSortingLayer();
    BoxRenderer& renderer = AddRenderer(MakeObject("Box"));
    // The key taken before the refused call is the reference for showing that neither layer nor
    // order changed.
    const uint32_t key = renderer.GetSortingKey();
    ScopedLogCapture log;
    renderer.SetSortingLayerID(12345);
    EXPECT_EQ(std::vector<std::string> {"Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list)."},
        log.Errors());
    EXPECT_EQ(key, renderer.GetSortingKey());
    EXPECT_EQ(0, renderer.GetSortingLayerID());
}

// A static batch gives the renderer a run of submeshes, here starting at 3 with a length of 2, so
// 3 and 4 are valid.
TEST_F(RendererTests, AStaticallyBatchedRendererClampsTheMaterialIndexToItsRange)
{
    BoxRenderer& renderer = AddRenderer(MakeObject("Box"));
    renderer.SetMaterialCount(6);
    // Without a batch the material index passes through unchanged.
    EXPECT_EQ(5, renderer.GetSubsetIndex(5));
    renderer.SetStaticBatchInfo(3, 2);
    // Index 5 lies past the run and is held at its last entry: 3 + min(5, 1) = 4. Index 0 gives
    // the first, 3.
    EXPECT_EQ(4, renderer.GetSubsetIndex(5));
    EXPECT_EQ(3, renderer.GetSubsetIndex(0));
    renderer.SetMaterialCount(1);
    // Fewer materials than batched submeshes shorten the run as well, from 2 to 1.
    EXPECT_EQ(1, renderer.GetStaticBatchInfo().subMeshCount);
}

TEST_F(RendererTests, ResettingTheMaterialsLeavesOneEmptySlot)
{
    BoxRenderer& renderer = AddRenderer(MakeObject("Box"));
    renderer.SetMaterialCount(3);
    // Fills the slot that survives the reset, so the 0 read back shows that it was emptied and not
    // just that the list got shorter.
    renderer.SetMaterial(42, 0);
    renderer.ResetMaterials();
    ASSERT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(0, renderer.GetMaterial(0));
}

// A batched renderer is drawn with its batch root's transform instead of its own. None is set
// here, so a shared identity transform has to stand in.
TEST_F(RendererTests, AMissingStaticBatchRootGivesTheIdentityTransform)
{
    GameObject& gameObject = MakeObject("Box");
    // Moved off the origin, so that the object's own transform can't pass for the identity one.
    gameObject.GetTransform().SetPosition(Vector3f(4, 0, 0));
    BoxRenderer& renderer = AddRenderer(gameObject);
    EXPECT_EQ(&gameObject.GetTransform(), &renderer.GetTransformForRendering());
    // A submesh count of 1 is what makes the renderer count as batched; before this call it used
    // its own transform.
    renderer.SetStaticBatchInfo(0, 1);
    Transform& identity = renderer.GetTransformForRendering();
    EXPECT_NE(&gameObject.GetTransform(), &identity);
    EXPECT_STREQ("InternalIdentityTransform", identity.GetGameObject().GetName());
    EXPECT_EQ(Vector3f::zero, identity.GetPosition());
}

TEST_F(RendererTests, WorldBoundsFollowTheTransformThroughTheChangeDispatch)
{
    GameObject& gameObject = MakeObject("Box");
    BoxRenderer& renderer = AddRenderer(gameObject);
    // Brings the new renderer up to date first, so that later differences come from the moves
    // below.
    GetRendererUpdateManager().UpdateAll();
    EXPECT_EQ(Vector3f::zero, renderer.GetWorldAABB().m_Center);

    gameObject.GetTransform().SetPosition(Vector3f(3, 2, 1));
    gameObject.GetTransform().SetLocalScale(Vector3f(2, 2, 2));
    // The node's bounds change in the pass; the accessor brings one renderer up to date.
    EXPECT_EQ(Vector3f::zero, GetGlobalIntermediateRenderers().GetBounds(renderer.GetSceneHandle()).m_Center);
    GetRendererUpdateManager().UpdateAll();
    const AABB& node = GetGlobalIntermediateRenderers().GetBounds(renderer.GetSceneHandle());
    EXPECT_EQ(Vector3f(3, 2, 1), node.m_Center);
    // The half size of 0.5 times the scale of 2 gives 1 on each axis.
    EXPECT_EQ(Vector3f(1, 1, 1), node.m_Extent);
    EXPECT_EQ(Vector3f(3, 2, 1), renderer.GetWorldMatrix().GetPosition());

    gameObject.GetTransform().SetPosition(Vector3f(-1, 0, 0));
    // No UpdateAll runs after this move: asking for the world box is itself what refreshes the
    // renderer.
    EXPECT_EQ(Vector3f(-1, 0, 0), renderer.GetWorldAABB().m_Center);
    // The previous matrix is the one before the change.
    EXPECT_EQ(Vector3f(3, 2, 1), renderer.GetTransformInfo().previousWorldMatrix.GetPosition());
}

TEST_F(RendererTests, RemovingAnInvalidSceneHandleIsRefusedAndChangesNothing)
{
    // With a node present, the valid handles are 0 to count - 1, and the loop tries the nearest
    // value outside each end.
    AddRenderer(MakeObject("A"));
    // This local hides the fixture's own member of the same name, which is the game object scene.
    RendererScene& scene = GetGlobalIntermediateRenderers();
    const int count = scene.GetNodeCount();
    for (int handle : {-1, count})
    {
        // A new capture per handle, so that exactly one error is expected each time.
        ScopedLogCapture logs;
        scene.RemoveRenderer(handle);
        EXPECT_EQ(std::vector<std::string> {"Invalid SceneHandle"}, logs.Errors()) << handle;
        EXPECT_EQ(count, scene.GetNodeCount());
    }
}

// Four renderers cover the ways through a lock: A leaves, B stays, C joins, and D joins and leaves
// again before the unlock. The total stays the same, because C's arrival makes up for A's
// departure.
TEST_F(RendererTests, ALockedSceneDefersAdditionsAndRemovalsUntilItIsUnlocked)
{
    RendererScene& scene = GetGlobalIntermediateRenderers();
    BoxRenderer& first = AddRenderer(MakeObject("A"));
    BoxRenderer& last = AddRenderer(MakeObject("B"));
    GameObject& late = MakeObject("C");
    // C and D start inactive, so activating them under the lock is their first attempt to join.
    late.Deactivate(0);
    BoxRenderer& added = AddRenderer(late);
    GameObject& brief = MakeObject("D");
    brief.Deactivate(0);
    BoxRenderer& briefly = AddRenderer(brief);
    const int count = scene.GetNodeCount();
    const int freed = first.GetSceneHandle();

    scene.SetLocked(true);
    first.SetEnabled(false);
    late.Activate();
    brief.Activate();
    // D has no node yet, so leaving has to withdraw its waiting addition. That is why one pending
    // addition remains, not two.
    brief.Deactivate(0);
    // Nothing moves while locked: the removed node is only marked.
    EXPECT_EQ(count, scene.GetNodeCount());
    EXPECT_NE(0u, scene.GetNode(freed).flags & SceneNode::kRemovedWhileLocked);
    EXPECT_EQ(-1, added.GetSceneHandle());
    EXPECT_EQ(1u, scene.GetPendingAddCount());
    // An apply under the lock must do nothing, however much is waiting.
    scene.ApplyPendingChanges();
    EXPECT_EQ(count, scene.GetNodeCount());

    scene.SetLocked(false);
    // In an otherwise empty scene, A is 0 and B is 1; C is appended as 2, then removing A moves C
    // into slot 0. The count is 2 before and after.
    scene.ApplyPendingChanges();
    EXPECT_EQ(count, scene.GetNodeCount());
    EXPECT_EQ(-1, first.GetSceneHandle());
    EXPECT_EQ(-1, briefly.GetSceneHandle());
    ASSERT_NE(-1, added.GetSceneHandle());
    EXPECT_EQ(&added, scene.GetNode(added.GetSceneHandle()).renderer);
    EXPECT_EQ(&last, scene.GetNode(last.GetSceneHandle()).renderer);
    // Walks the whole array to show that no stale node or leftover removal mark remains after the
    // apply.
    for (int handle = 0; handle < scene.GetNodeCount(); ++handle)
    {
        EXPECT_NE(&first, scene.GetNode(handle).renderer);
        EXPECT_NE(&briefly, scene.GetNode(handle).renderer);
        EXPECT_EQ(0u, scene.GetNode(handle).flags & SceneNode::kRemovedWhileLocked);
    }
}

TEST_F(RendererTests, ARendererHearsOnceWhenItBecomesVisibleAndOnceInTheFrameAfterItIsLastSeen)
{
    GameObject& gameObject = MakeObject("Box");
    VisibilityProbe& probe = *static_cast<VisibilityProbe*>(AddComponent(gameObject, TypeOf<VisibilityProbe>()));
    BoxRenderer& renderer = AddRenderer(gameObject);
    RendererScene& scene = GetGlobalIntermediateRenderers();
    VisibleNodeLists seen;
    // Visible indices count from the first dynamic node, so the static count comes off the handle.
    seen.lists[kDynamicSceneNodes].push_back(renderer.GetSceneHandle() - scene.GetStaticCount());
    const VisibleNodeLists none;
    // One frame's culling and the message totals expected by its end. The totals run on from frame
    // to frame and are not reset.
    struct Frame
    {
        const VisibleNodeLists* culled;
        int cameras;
        int visible;
        int invisible;
    };
    // The visibility byte through the frames: two cameras make it 5 with one message, and it ages
    // to 2; seen again it is 3, with no message, and ages to 2; unseen, the 2 sends the invisible
    // message and becomes 0; it stays 0; seen once more, it starts over with a second visible
    // message.
    const Frame frames[] = {
        {&seen, 2, 1, 0},
        {&seen, 1, 1, 0},
        {&none, 0, 1, 1},
        {&none, 0, 1, 1},
        {&seen, 1, 2, 1},
    };
    for (size_t f = 0; f < std::size(frames); ++f)
    {
        // A frame with no cameras makes no visibility call at all, so becoming invisible must not
        // depend on one.
        for (int camera = 0; camera < frames[f].cameras; ++camera)
            scene.NotifyVisibility(*frames[f].culled);
        EXPECT_EQ(frames[f].visible, probe.visible) << f;
        scene.NotifyInvisibility();
        EXPECT_EQ(frames[f].invisible, probe.invisible) << f;
        // The messages alternate, starting with visible, so the renderer is visible exactly while
        // that total is ahead.
        EXPECT_EQ(frames[f].visible > frames[f].invisible, renderer.IsVisibleInScene()) << f;
    }
}
}

// The scene node carries the group's record and the LODs listing the renderer; entry 0 means no
// group, so a renderer without one is never culled by a LOD mask.
TEST_F(RendererTests, TheSceneNodeCarriesTheLODGroupsRecordAndMask)
{
    BoxRenderer& renderer = AddRenderer(MakeObject("Box"));
    // Arbitrary starting values, so that the -1 and 0 below must have been written by the call.
    int index = 7;
    uint8_t mask = 9;
    renderer.GetLODGroupInfo(index, mask);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(0, mask);
    // This reference points into the scene's node array. It holds while no node is added or
    // removed, which is why the node is fetched again after the renderer re-enters.
    const SceneNode& node = GetGlobalIntermediateRenderers().GetNode(renderer.GetSceneHandle());
    EXPECT_EQ(0u, node.flags & SceneNode::kLODGroupMask);

    LODGroup group;
    group.recordIndex = 3;
    for (int lod = 0; lod < 3; ++lod)
    {
        LODGroup::LOD entry;
        // Listed in LODs 0 and 2 but not in 1, which sets bits 0 and 2: 1 + 4 = 0x5.
        if (lod != 1)
            entry.renderers.push_back(renderer.GetInstanceID());
        group.lods.push_back(entry);
    }
    renderer.SetLODGroup(&group);
    renderer.GetLODGroupInfo(index, mask);
    EXPECT_EQ(3, index);
    EXPECT_EQ(0x5, mask);
    EXPECT_EQ(3u, node.flags & SceneNode::kLODGroupMask);
    EXPECT_EQ(0x5, node.lodMask);
    // Leaving and re-entering the scene writes the node again.
    renderer.SetEnabled(false);
    renderer.SetEnabled(true);
    const SceneNode& again = GetGlobalIntermediateRenderers().GetNode(renderer.GetSceneHandle());
    EXPECT_EQ(3u, again.flags & SceneNode::kLODGroupMask);
    EXPECT_EQ(0x5, again.lodMask);
    // Still one entry: leaving and re-entering the scene must not list the renderer in its group
    // twice.
    ASSERT_EQ(1u, group.pointingRenderers.size());

    renderer.SetLODGroup(nullptr);
    EXPECT_TRUE(group.pointingRenderers.empty());
    // The node is cleared in place, with the renderer still in the scene.
    EXPECT_EQ(0u, again.flags & SceneNode::kLODGroupMask);
}

// A destroyed renderer leaves its group; a group that goes away first is forgotten by its renderers.
TEST_F(RendererTests, RendererAndLODGroupForgetEachOtherWhenEitherGoes)
{
    BoxRenderer& kept = AddRenderer(MakeObject("Kept"));
    BoxRenderer& destroyed = AddRenderer(MakeObject("Destroyed"));
    {
        // The inner scope ends the group's life while the kept renderer still points to it, which
        // covers the second order of destruction.
        LODGroup group;
        kept.SetLODGroup(&group);
        destroyed.SetLODGroup(&group);
        ASSERT_EQ(2u, group.pointingRenderers.size());
        // Cleanup has to work on both sides: the group's list drops this renderer, and the
        // renderer drops its group pointer.
        destroyed.PreDestroyCleanup();
        ASSERT_EQ(1u, group.pointingRenderers.size());
        EXPECT_EQ(&kept, group.pointingRenderers[0]);
        EXPECT_EQ(nullptr, destroyed.GetLODGroup());
    }
    EXPECT_EQ(nullptr, kept.GetLODGroup());
}

// Components that fit themselves to the renderer take its box in their transform's space, and
// nothing when no renderer or an empty box is there to fit to.
TEST_F(RendererTests, RendererBoundsInTransformSpaceNeedADrawnBox)
{
    struct Case
    {
        const char* name;
        bool renderer;
        AABB local;
        bool found;
        AABB expected;
    };
    // Off centre and with three different half sizes, so a lost offset or swapped axes would show.
    const AABB box(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.5f, 1.0f, 2.0f));
    const Case cases[] = {
        {"no renderer", false, box, false, AABB::zero},
        {"an empty box", true, AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f::zero), false, AABB::zero},
        {"a drawn box", true, box, true, box},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakeObject(c.name);
        // Placed, turned and scaled: the renderer draws with its transform's matrix, so its box
        // stays as it is in the transform's space.
        gameObject.GetTransform().SetPosition(Vector3f(5.0f, -2.0f, 1.0f));
        // A quarter turn around z: the sine and cosine of 45 degrees, half the angle, are both
        // 0.70710678.
        gameObject.GetTransform().SetRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
        gameObject.GetTransform().SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        if (c.renderer)
            AddRenderer(gameObject).SetLocalAABB(c.local);
        // Starts at nines so that the zero box expected in the failing cases proves the function
        // writes its output even when it returns false.
        AABB out(Vector3f(9.0f, 9.0f, 9.0f), Vector3f(9.0f, 9.0f, 9.0f));
        EXPECT_EQ(c.found, GetRendererBoundsInTransformSpace(gameObject, out));
        // Compared with a tolerance, because the rotation and scale bring in rounding.
        EXPECT_TRUE(CompareApproximately(c.expected.m_Center, out.m_Center, 1e-5f));
        EXPECT_TRUE(CompareApproximately(c.expected.m_Extent, out.m_Extent, 1e-5f));
    }
}
