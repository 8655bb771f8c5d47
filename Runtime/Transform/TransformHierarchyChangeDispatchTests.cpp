/*
 * Tests the structural change dispatch with real game objects and the shared dispatch instance.
 * Systems registered through the fixture share one callback, which appends each batch of entry
 * indices to s_Calls, so a test can compare the number, order and content of the calls. The
 * fixture empties that record before a test and unregisters its systems afterwards, so that slots
 * do not run out for later tests.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
std::vector<std::vector<int>> s_Calls;

// The callback type is a plain function pointer without a context argument, so results go to a
// global. The indices are copied because the batch is valid only during the call.
void RecordBatch(const TransformRef* transforms, int count)
{
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        indices.push_back(transforms[i].index);
    s_Calls.push_back(indices);
}

class TransformHierarchyChangeDispatchTests : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        s_Calls.clear();
    }
    void TearDown() override
    {
        // Iterates by reference because UnregisterSystem sets each index to -1. Entries that are
        // already -1, from a refused or an earlier unregistered system, are skipped there.
        for (int& system : systems)
            GetTransformHierarchyChangeDispatch().UnregisterSystem(system);
        GameObjectTest::TearDown();
    }
    int Register(uint32_t kinds)
    {
        systems.push_back(GetTransformHierarchyChangeDispatch().RegisterSystem("Test", kinds, &RecordBatch));
        return systems.back();
    }
    std::vector<int> systems;
};
}

TEST_F(TransformHierarchyChangeDispatchTests, TheThirtySecondSystemIsRefusedAndFreedSlotsAreReused)
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    int free = 0;
    // Other code may hold slots already, so the test counts the free ones instead of assuming 31.
    for (int i = 0; i < TransformHierarchyChangeDispatch::kMaxSystems; ++i)
        free += (dispatch.GetActiveSystems() & (1u << i)) == 0 ? 1 : 0;
    for (int i = 0; i < free; ++i)
        ASSERT_NE(-1, Register(4));
    ScopedLogCapture capture;
    EXPECT_EQ(-1, Register(4));
    EXPECT_EQ((std::vector<std::string> {"TransformHierarchyChangeDispatch only supports up to 31 systems"}), capture.Messages());
    EXPECT_EQ(0u, dispatch.GetActiveSystems() & 0x80000000u);

    // Drops the -1 of the refused registration, leaving one element per slot taken.
    systems.pop_back();
    // Copied first, since unregistering overwrites the element. With all other slots full, the
    // freed one is the only slot the next registration can get.
    const int freed = systems[free / 2];
    dispatch.UnregisterSystem(systems[free / 2]);
    EXPECT_EQ(-1, systems[free / 2]);
    EXPECT_EQ(freed, Register(4));
}

TEST_F(TransformHierarchyChangeDispatchTests, OnlyInterestedSystemsAreCalled)
{
    Transform& root = MakeObject("Root").GetTransform();
    MakeObject("Child", &root);
    // Taken once the tree is complete, because a reallocation would replace the storage.
    TransformHierarchy& h = *root.GetHierarchyInternal();
    const int parentSystem = Register(TransformHierarchyChangeDispatch::kInterestedInParentHierarchy);
    const int childSystem = Register(TransformHierarchyChangeDispatch::kInterestedInChildHierarchy);
    GetTransformHierarchyChangeDispatch().SetSystemInterested(h, 1, parentSystem, true);
    EXPECT_TRUE(GetTransformHierarchyChangeDispatch().IsSystemInterested(h, 1, parentSystem));
    EXPECT_FALSE(GetTransformHierarchyChangeDispatch().IsSystemInterested(h, 1, childSystem));

    // No call results for two different reasons: the parent system does not match the kind, and
    // the child system matches but no entry has its bit.
    GetTransformHierarchyChangeDispatch().DispatchSubtree(h, 0, TransformHierarchyChangeDispatch::kInterestedInChildHierarchy);
    EXPECT_TRUE(s_Calls.empty());
    GetTransformHierarchyChangeDispatch().DispatchSubtree(h, 0, TransformHierarchyChangeDispatch::kInterestedInParentHierarchy);
    EXPECT_EQ((std::vector<std::vector<int>> {{1}}), s_Calls);
    // Entry 0 never got the bit, so the count stays at the one call made before.
    GetTransformHierarchyChangeDispatch().DispatchSingle(h, 0, TransformHierarchyChangeDispatch::kInterestedInParentHierarchy);
    EXPECT_EQ(1u, s_Calls.size());
}

TEST_F(TransformHierarchyChangeDispatchTests, LargeSubtreeReachesTheCallbackInDepthFirstOrder)
{
    Transform& root = MakeObject("Root").GetTransform();
    Transform* parent = &root;
    // Every third node hangs under the root and the others under the node before, which gives 99
    // chains of three and one of two: 299 nodes, 300 with the root.
    for (int i = 0; i < 299; ++i)
    {
        Transform& next = MakeObject("Node", i % 3 == 0 ? &root : parent).GetTransform();
        parent = &next;
    }
    TransformHierarchy& h = *root.GetHierarchyInternal();
    ASSERT_EQ(300u, h.subtreeSize[0]);
    const int system = Register(TransformHierarchyChangeDispatch::kInterestedInStorageChange);
    std::vector<int> expected;
    // The expected order is read from the chain itself, so the test checks that one batch holds
    // all 300 entries in chain order.
    for (int entry = 0; entry != -1; entry = h.nextIndex[entry])
    {
        GetTransformHierarchyChangeDispatch().SetSystemInterested(h, entry, system, true);
        expected.push_back(entry);
    }
    GetTransformHierarchyChangeDispatch().DispatchSubtree(h, 0, TransformHierarchyChangeDispatch::kInterestedInStorageChange);
    ASSERT_EQ(1u, s_Calls.size());
    EXPECT_EQ(expected, s_Calls[0]);
}

TEST_F(TransformHierarchyChangeDispatchTests, ReparentingTellsTheMovedSubtreeAndBothParents)
{
    Transform& left = MakeObject("Left").GetTransform();
    Transform& right = MakeObject("Right").GetTransform();
    Transform& moved = MakeObject("Moved", &left).GetTransform();
    MakeObject("Right1", &right);
    const int parentSystem = Register(TransformHierarchyChangeDispatch::kInterestedInParentHierarchy);
    const int childSystem = Register(TransformHierarchyChangeDispatch::kInterestedInChildHierarchy);
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    dispatch.SetSystemInterested(*moved.GetHierarchyInternal(), moved.GetHierarchyIndexInternal(), parentSystem, true);
    // Both parents are roots at entry 0 of their own storages, so each shows up as {0} and the
    // record cannot tell which was called first.
    dispatch.SetSystemInterested(*left.GetHierarchyInternal(), 0, childSystem, true);
    dispatch.SetSystemInterested(*right.GetHierarchyInternal(), 0, childSystem, true);

    // The expected index is read after the move. Right and Right1 hold two entries, so the moved
    // block follows them in that storage. The child kind arrives as two calls because each parent
    // is in a different storage.
    ASSERT_TRUE(moved.SetParent(&right));
    // The moved entry keeps its interest in the new storage, after the right child's block.
    EXPECT_EQ((std::vector<std::vector<int>> {{moved.GetHierarchyIndexInternal()}, {0}, {0}}), s_Calls);
}
