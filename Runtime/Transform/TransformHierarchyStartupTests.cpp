// The player booted on the default data set keeps each tree of the scene's transforms in one
// packed storage, its entries chained in depth-first order; re-parenting a tree under another
// moves its entries into the other's storage and back out again; and a system that asked about
// positions learns which transforms a move changed, by a direct query and in jobs; a rect
// transform's move folds into its anchored position in the frame's rect-transform step. Runs in a
// process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace transform_hierarchy_startup_tests
{
namespace
{
void DepthFirst(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildCount(); ++i)
        DepthFirst(transform.GetChild(i), out);
}

Transform* FindRoot(RuntimeScene& scene, const char* name)
{
    List<Transform>& roots = scene.GetRoots();
    for (ListNode<Transform>* node = roots.begin(); node != roots.end(); node = node->GetNext())
        if (std::string(node->GetData()->GetGameObject().GetName()) == name)
            return node->GetData();
    return nullptr;
}

// The storage of a root holds its tree, chained from entry 0 in depth-first order, each entry
// knowing its parent's entry and its subtree's size.
::testing::AssertionResult PackedDepthFirst(Transform& root)
{
    TransformHierarchy* storage = root.GetHierarchyInternal();
    if (storage == nullptr || root.GetHierarchyIndexInternal() != 0)
        return ::testing::AssertionFailure() << root.GetGameObject().GetName() << " is not at the start of its own storage";
    std::vector<Transform*> tree;
    DepthFirst(root, tree);
    int index = 0;
    for (size_t i = 0; i < tree.size(); ++i)
    {
        Transform* t = tree[i];
        if (index < 0 || storage->transforms[index] != t || t->GetHierarchyInternal() != storage || t->GetHierarchyIndexInternal() != index)
            return ::testing::AssertionFailure() << "entry " << i << " of " << root.GetGameObject().GetName() << " is out of place";
        const int parent = t->GetParent() != nullptr ? t->GetParent()->GetHierarchyIndexInternal() : -1;
        if (storage->parentIndex[index] != parent)
            return ::testing::AssertionFailure() << "entry " << i << " names another parent";
        index = storage->nextIndex[index];
    }
    if (index != -1)
        return ::testing::AssertionFailure() << "the chain goes on past the tree";
    if (storage->subtreeSize[0] != tree.size())
        return ::testing::AssertionFailure() << "the root's subtree holds " << storage->subtreeSize[0] << " of " << tree.size();
    return ::testing::AssertionSuccess();
}

std::mutex s_JobMutex;
std::set<Transform*> s_FromJobs;
std::atomic<int> s_JobBlocks {0};

void CollectInJob(void*, const TransformRef* refs, const uint64_t*, int count)
{
    std::lock_guard<std::mutex> lock(s_JobMutex);
    ++s_JobBlocks;
    for (int i = 0; i < count; ++i)
        s_FromJobs.insert(refs[i].hierarchy->transforms[refs[i].index]);
}

TEST(TransformHierarchyStartup, TreesArePackedDepthFirstMoveWithTheirParentAndTellInterestedSystemsOfChanges)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(3));

    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(scene, nullptr);
    Transform* cart = FindRoot(*scene, Manifest::Garage::kCart);
    Transform* crate = FindRoot(*scene, Manifest::Garage::kCrates[0]);
    ASSERT_NE(cart, nullptr);
    ASSERT_NE(crate, nullptr);
    ASSERT_GT(cart->GetChildCount(), 0);
    EXPECT_TRUE(PackedDepthFirst(*cart));
    EXPECT_TRUE(PackedDepthFirst(*crate));
    EXPECT_NE(cart->GetHierarchyInternal(), crate->GetHierarchyInternal());
    std::vector<Transform*> cartTree;
    DepthFirst(*cart, cartTree);

    // Under the cart, the crate's entries follow the cart's others in the cart's storage; taken
    // out again, the crate is the root of a storage of its own.
    const Vector3f crateAt = crate->GetPosition();
    ASSERT_TRUE(harness.Step([&] { ASSERT_TRUE(crate->SetParent(cart)); }));
    EXPECT_EQ(crate->GetHierarchyInternal(), cart->GetHierarchyInternal());
    EXPECT_EQ(crate->GetHierarchyIndexInternal(), int(cartTree.size()));
    EXPECT_TRUE(PackedDepthFirst(*cart));
    EXPECT_LT(Magnitude(crate->GetPosition() - crateAt), 1e-4f);
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_TRUE(harness.Step([&] { ASSERT_TRUE(crate->SetParent(nullptr)); }));
    EXPECT_NE(crate->GetHierarchyInternal(), cart->GetHierarchyInternal());
    EXPECT_TRUE(PackedDepthFirst(*crate));
    EXPECT_TRUE(PackedDepthFirst(*cart));
    ASSERT_TRUE(harness.Frames(1));

    // A system interested in the positions of the cart's tree hears of what a move of the cart
    // changed, once: the cart and everything under it; the crate it never asked about stays out.
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("BootedTestPositions", TransformChangeDispatch::kPositionBit);
    ASSERT_GE(system, 0);
    std::set<Transform*> moved;
    ASSERT_TRUE(harness.Step([&] {
        for (Transform* t : cartTree)
            dispatch.SetSystemInterested(*t->GetHierarchyInternal(), t->GetHierarchyIndexInternal(), system, true);
        dynamic_array<TransformRef> none;
        dispatch.GetChangedTransforms(system, none);
        cart->SetPosition(cart->GetPosition() + Vector3f(0.5f, 0.0f, 0.0f));
        crate->SetPosition(crate->GetPosition() + Vector3f(0.5f, 0.0f, 0.0f));
        dynamic_array<TransformRef> changed;
        dispatch.GetChangedTransforms(system, changed);
        for (const TransformRef& ref : changed)
            moved.insert(ref.hierarchy->transforms[ref.index]);
        dynamic_array<TransformRef> again;
        EXPECT_EQ(dispatch.GetChangedTransforms(system, again), 0);
    }));
    EXPECT_EQ(moved, std::set<Transform*>(cartTree.begin(), cartTree.end()));

    // The same collection in jobs.
    ASSERT_TRUE(harness.Step([&] {
        cart->SetPosition(cart->GetPosition() - Vector3f(0.5f, 0.0f, 0.0f));
        dispatch.ProcessChangedAsJobs(1ull << system, &CollectInJob, nullptr);
    }));
    EXPECT_GT(s_JobBlocks.load(), 0);
    EXPECT_EQ(s_FromJobs, std::set<Transform*>(cartTree.begin(), cartTree.end()));
    ASSERT_TRUE(harness.Step([&] {
        for (Transform* t : cartTree)
            dispatch.SetSystemInterested(*t->GetHierarchyInternal(), t->GetHierarchyIndexInternal(), system, false);
        dispatch.UnregisterSystem(system);
    }));
    ASSERT_TRUE(harness.Frames(2));

    // A rect transform moved through its transform folds the move into its anchored position in
    // the frame's rect-transform step (slot 80), whether or not anything reads it.
    EXPECT_EQ(gPlayerLoopCallbacks.entries[80], &UI::RectTransform::UpdateRectTransforms);
    GameObject* panel = nullptr;
    ASSERT_TRUE(harness.Step([&] { panel = &CreateGameObjectWithComponents("BootedTestPanel", "RectTransform", nullptr); }));
    auto* rect = static_cast<UI::RectTransform*>(panel->QueryTransform());
    ASSERT_TRUE(rect->Is<UI::RectTransform>());
    ASSERT_TRUE(harness.Frames(1));
    const uint64_t rectBit = 1ull << UI::RectTransform::GetRectChangeSystem();
    auto pending = [&] { return (rect->GetHierarchyInternal()->changedMask[rect->GetHierarchyIndexInternal()] & rectBit) != 0; };
    ASSERT_TRUE(harness.Step([&] { rect->SetPosition(Vector3f(3.0f, 4.0f, 0.0f)); }));
    EXPECT_TRUE(pending());
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_FALSE(pending());
    EXPECT_NEAR(rect->GetAnchoredPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rect->GetAnchoredPosition().y, 4.0f, 1e-4f);
    ASSERT_TRUE(harness.Step([&] { DestroyObjectImmediate(panel); }));
    ASSERT_TRUE(harness.Frames(1));

    ASSERT_TRUE(harness.ResignActive());
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
