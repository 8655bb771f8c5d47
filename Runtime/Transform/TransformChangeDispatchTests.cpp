/*
 * Drives the change dispatcher through real transforms: a test registers systems, marks hierarchy
 * entries as interesting to them, calls setters, then collects and compares what comes back. The
 * fixture records the system indices it obtains, because they are bits in one dispatcher shared by
 * all tests and must be given back at teardown. Collecting clears the asking system's bits, so the
 * order of collections within a test is part of what it checks. Two tests also start job workers,
 * one to collect across many hierarchies and one to write hierarchies from jobs with deferred
 * queues.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <algorithm>

namespace
{
// A component whose class a test system is registered for.
class TrackedComponent : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(TrackedComponent, Zizav::Component)
public:
    TrackedComponent(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
};
RuntimeTypeInfo TrackedComponent::s_RuntimeTypeInfo;

class TransformChangeDispatchTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override { RegisterObjectClass<TrackedComponent>(5301, "TrackedComponent"); }
    void TearDown() override
    {
        // The loop takes references because UnregisterSystem writes -1 into its argument. The
        // dispatcher outlives the test, so a system left registered here would keep one of the 64
        // bits from later tests.
        for (int& system : systems)
            GetTransformChangeDispatch().UnregisterSystem(system);
        GameObjectTest::TearDown();
    }

    int Register(const char* name, uint32_t kinds)
    {
        // A refused registration is stored too, as -1; teardown can pass that to UnregisterSystem,
        // which leaves it at -1.
        systems.push_back(GetTransformChangeDispatch().RegisterSystem(name, kinds));
        return systems.back();
    }
    void Watch(Transform& transform, int system)
    {
        // Marks the whole hierarchy, starting at entry 0 whichever transform is passed, and
        // follows nextIndex until -1. Only entries present now are visited, so tests create
        // children before calling this.
        TransformHierarchy& h = *transform.GetHierarchyInternal();
        for (int entry = 0; entry != -1; entry = h.nextIndex[entry])
            GetTransformChangeDispatch().SetSystemInterested(h, entry, system, true);
    }
    std::vector<std::string> Collect(int system)
    {
        // Reads and clears the system's bits, so a second call without a new change returns
        // nothing. Names are sorted because the tests compare which transforms changed, not the
        // order they were collected in.
        dynamic_array<TransformRef> changed;
        GetTransformChangeDispatch().GetChangedTransforms(system, changed);
        std::vector<std::string> names;
        for (const TransformRef& ref : changed)
            names.push_back(ref.hierarchy->transforms[ref.index]->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<int> systems;
};
}

TEST_F(TransformChangeDispatchTests, ParentScaleMarksDescendantsForPosition)
{
    Transform& parent = MakeObject("Parent").GetTransform();
    MakeObject("Child", &parent);
    MakeObject("Grandchild", &parent.GetChild(0));
    const int positions = Register("Positions", TransformChangeDispatch::kPositionBit);
    const int scales = Register("Scales", TransformChangeDispatch::kScaleBit);
    Watch(parent, positions);
    Watch(parent, scales);

    // Scaling the parent moves its descendants in the world but not the parent itself. The
    // position system therefore gets Child and Grandchild, while the scale system gets all three.
    parent.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ((std::vector<std::string> {"Child", "Grandchild"}), Collect(positions));
    EXPECT_EQ((std::vector<std::string> {}), Collect(positions));
    EXPECT_EQ((std::vector<std::string> {"Child", "Grandchild", "Parent"}), Collect(scales));
}

TEST_F(TransformChangeDispatchTests, EachSystemCollectsOnce)
{
    Transform& transform = MakeObject("Shared").GetTransform();
    const int first = Register("First", TransformChangeDispatch::kTRSBits);
    const int second = Register("Second", TransformChangeDispatch::kTRSBits);
    Watch(transform, first);
    Watch(transform, second);
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    TransformHierarchy& h = *transform.GetHierarchyInternal();

    EXPECT_EQ((std::vector<std::string> {"Shared"}), Collect(first));
    // The first collection cleared only its own bit. The second system's bit is still set, so the
    // hierarchy has to stay in the pending list until that system has collected as well; a
    // pendingListIndex of -1 means unlisted.
    EXPECT_NE(0u, h.changedMask[0] & (1ull << second));
    EXPECT_NE(-1, h.pendingListIndex);
    EXPECT_EQ((std::vector<std::string> {"Shared"}), Collect(second));
    EXPECT_EQ(-1, h.pendingListIndex);
    EXPECT_FALSE(GetTransformChangeDispatch().AnyTransformChanged((1ull << first) | (1ull << second)));
}

TEST_F(TransformChangeDispatchTests, OnlyHasChangedBitsLeaveTheHierarchyUnlisted)
{
    Transform& transform = MakeObject("Quiet").GetTransform();
    transform.SetLocalPosition(Vector3f(3, 0, 0));
    const TransformHierarchy& h = *transform.GetHierarchyInternal();
    // No system was registered or made interested here, yet the setter marks the has-changed bit.
    // That bit alone must not put the hierarchy in the pending list.
    const uint64_t hasChanged = GetTransformChangeDispatch().GetHasChangedSystemMask();
    EXPECT_NE(0u, hasChanged);
    EXPECT_EQ(hasChanged, h.changedMask[0] & hasChanged);
    EXPECT_EQ(-1, h.pendingListIndex);
}

TEST_F(TransformChangeDispatchTests, ChangesSpreadOverManyHierarchiesAreAllCollected)
{
    const int system = Register("Many", TransformChangeDispatch::kPositionBit);
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
    {
        const std::string name = "Root" + std::to_string(100 + i);
        Transform& root = MakeObject(name.c_str()).GetTransform();
        Watch(root, system);
        root.SetLocalPosition(Vector3f(static_cast<float>(i + 1), 0, 0));
        expected.push_back(name);
    }
    dynamic_array<TransformRef> refs;
    dynamic_array<uint64_t> masks;
    // Each root is its own hierarchy with one entry, so 40 roots give 40 results. The returned
    // masks hold just the requested bit, even if an entry has others set.
    EXPECT_EQ(40, GetTransformChangeDispatch().GetChangedTransformsAndMasks(1ull << system, refs, masks));
    for (uint64_t mask : masks)
        EXPECT_EQ(1ull << system, mask);
    EXPECT_TRUE(Collect(system).empty());
    EXPECT_EQ(0u, GetTransformChangeDispatch().GetPendingHierarchies().size());
}

TEST_F(TransformChangeDispatchTests, WorkerJobsCollectAndKeepOtherSystemsPending)
{
    const int collected = Register("Collected", TransformChangeDispatch::kPositionBit);
    const int kept = Register("Kept", TransformChangeDispatch::kPositionBit);
    std::vector<std::string> expected;
    for (int i = 0; i < 64; ++i)
    {
        const std::string name = "Root" + std::to_string(100 + i);
        Transform& root = MakeObject(name.c_str()).GetTransform();
        // The leaf is made before Watch so that it gets interest bits too; moving the root then
        // reports both entries.
        MakeObject("Leaf", &root);
        Watch(root, collected);
        if (i % 2 == 0)
            Watch(root, kept);
        root.SetLocalPosition(Vector3f(static_cast<float>(i + 1), 0, 0));
        expected.push_back(name);
        expected.push_back("Leaf");
    }
    std::sort(expected.begin(), expected.end());
    // Workers run only around the collection, so the setup before it and the checks after it have
    // no jobs beside them.
    InitializeJobSystems();
    const std::vector<std::string> names = Collect(collected);
    StopJobWorkers();
    CleanupJobSystems();

    EXPECT_EQ(expected, names);
    // The hierarchies the other system still has to collect stay listed, renumbered.
    const dynamic_array<TransformHierarchy*>& pending = GetTransformChangeDispatch().GetPendingHierarchies();
    // Only even values of i were watched by the second system: 32 of the 64 hierarchies, with two
    // entries each, hence the 64 names it collects at the end. Each index must match its slot,
    // since removal from the list relies on it.
    EXPECT_EQ(32u, pending.size());
    for (size_t i = 0; i < pending.size(); ++i)
        EXPECT_EQ(static_cast<int32_t>(i), pending[i]->pendingListIndex);
    EXPECT_EQ(64u, Collect(kept).size());
}

TEST_F(TransformChangeDispatchTests, TheSixtyFifthSystemIsRefused)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Some bits may already be taken outside this test, so the free ones are counted instead of
    // assuming 64.
    int free = 0;
    for (int i = 0; i < TransformChangeDispatch::kMaxSystems; ++i)
        free += (dispatch.GetActiveSystems() & (1ull << i)) == 0 ? 1 : 0;
    for (int i = 0; i < free; ++i)
        ASSERT_NE(-1, Register("Filler", TransformChangeDispatch::kCustomBit));
    // Starts after the filling, so the refusal is the one message expected in it.
    ScopedLogCapture capture;
    EXPECT_EQ(-1, Register("TooMany", TransformChangeDispatch::kCustomBit));
    EXPECT_EQ((std::vector<std::string> {"Only up to 64 systems are supported in TransformChangeDispatch"}), capture.Messages());
    EXPECT_EQ(kLogModeError, capture.Logs()[0].mode);

    int none = -1;
    dispatch.UnregisterSystem(none);
    EXPECT_EQ(-1, none);
    // A copy is unregistered, so systems.front() keeps the old index. With every other bit taken,
    // the next registration can only get that same bit, and teardown releases it through the
    // stored index.
    int reused = systems.front();
    dispatch.UnregisterSystem(reused);
    EXPECT_EQ(-1, reused);
    EXPECT_EQ(systems.front(), dispatch.RegisterSystem("Again", TransformChangeDispatch::kCustomBit));
}

TEST_F(TransformChangeDispatchTests, TypeInterestFollowsTheComponents)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Watch is not called in this test: interest has to come from adding the component and go away
    // when it is removed.
    systems.push_back(dispatch.RegisterSystemForType("Tracked", TypeOf<TrackedComponent>(), TransformChangeDispatch::kPositionBit));
    const uint64_t bit = 1ull << systems.back();
    GameObject& gameObject = MakeObject("Tracked");
    Transform& transform = gameObject.GetTransform();
    TransformHierarchy& h = *transform.GetHierarchyInternal();
    EXPECT_EQ(0u, h.interestMask[0] & bit);

    AddComponent(gameObject, TypeOf<TrackedComponent>());
    EXPECT_EQ(bit, h.interestMask[0] & bit);
    transform.SetLocalPosition(Vector3f(0, 5, 0));
    EXPECT_EQ((std::vector<std::string> {"Tracked"}), Collect(systems.back()));

    // The reference is taken before removal, because removing the component from the object does
    // not destroy it; that is done separately.
    Zizav::Component& tracked = gameObject.GetComponentAtIndex(1);
    gameObject.RemoveComponentAtIndex(1);
    DestroySingleObject(&tracked);
    EXPECT_EQ(0u, h.interestMask[0] & bit);
}

// Jobs that each write their own hierarchies queue nothing themselves: the main thread queues
// their lists afterwards, in the lists' order whatever thread ran first; a hierarchy in the lists
// of two jobs is queued once and reported.
TEST_F(TransformChangeDispatchTests, JobsWritingTheirOwnHierarchiesQueueThemInTheOrderOfTheirLists)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const int system = Register("Deferred", TransformChangeDispatch::kPositionBit);
    constexpr int kJobs = 16;
    struct Work
    {
        Transform* roots[kJobs];
        DeferredTransformQueue queues[kJobs];
    } work;
    for (int i = 0; i < kJobs; ++i)
    {
        work.roots[i] = &MakeObject(("Root" + std::to_string(100 + i)).c_str()).GetTransform();
        MakeObject("Leaf", work.roots[i]);
        Watch(*work.roots[i], system);
        work.queues[i].owner = i;
    }
    // Drains what the setup may have queued, so that later checks see only the jobs' writes.
    Collect(system);
    ASSERT_TRUE(dispatch.GetPendingHierarchies().empty());

    InitializeJobSystems();
    JobFence fence;
    ScheduleJobRange(
        fence,
        [](void* data, unsigned index) {
            Work& w = *static_cast<Work*>(data);
            // The scope applies to the calling thread, so it is opened inside the job. Root and
            // leaf share a hierarchy, so the two writes below leave one queue entry.
            DeferredTransformQueueScope scope(w.queues[index]);
            w.roots[index]->SetLocalPosition(Vector3f(float(index + 1), 0, 0));
            w.roots[index]->GetChild(0).SetLocalPosition(Vector3f(0, float(index + 1), 0));
        },
        &work, kJobs, nullptr);
    // The jobs write into the local work object, so it may be read only after the fence completes.
    CompleteFence(fence);
    StopJobWorkers();
    CleanupJobSystems();
    EXPECT_TRUE(dispatch.GetPendingHierarchies().empty());
    for (const DeferredTransformQueue& queue : work.queues)
        EXPECT_EQ(1u, queue.hierarchies.size());

    // Queued last list first: the pending order is the lists' order.
    std::vector<DeferredTransformQueue*> lists;
    // Reversed on purpose: pending[0] must be root 15 and pending[15] root 0, which creation order
    // would not give.
    for (int i = kJobs - 1; i >= 0; --i)
        lists.push_back(&work.queues[i]);
    // The counter runs over the dispatcher's whole life, so the test compares against its value
    // beforehand.
    const uint64_t sharedBefore = dispatch.GetSharedDeferredWriteCount();
    ScopedLogCapture capture;
    EXPECT_EQ(0, dispatch.QueueDeferred(lists.data(), lists.size()));
    const dynamic_array<TransformHierarchy*>& pending = dispatch.GetPendingHierarchies();
    ASSERT_EQ(size_t(kJobs), pending.size());
    for (int i = 0; i < kJobs; ++i)
        EXPECT_EQ(work.roots[kJobs - 1 - i]->GetHierarchyInternal(), pending[size_t(i)]) << i;
    EXPECT_EQ(size_t(2 * kJobs), Collect(system).size());
    EXPECT_EQ(0u, capture.Count());

    // Two jobs' lists with one hierarchy: queued once, reported and counted.
    for (int i = 0; i < 2; ++i)
    {
        // Both passes write root 0 but fill different owners' lists, which imitates two jobs
        // sharing a hierarchy without a real race. The y value differs, 0 then 1, so the second
        // write is a change as well.
        DeferredTransformQueueScope scope(work.queues[i]);
        work.roots[0]->SetLocalPosition(Vector3f(-1, float(i), 0));
    }
    DeferredTransformQueue* two[] = {&work.queues[0], &work.queues[1]};
    EXPECT_EQ(1, dispatch.QueueDeferred(two, 2));
    EXPECT_EQ(1u, dispatch.GetPendingHierarchies().size());
    EXPECT_EQ(sharedBefore + 1, dispatch.GetSharedDeferredWriteCount());
    EXPECT_EQ((std::vector<std::string> {"1 transform hierarchy was written by more than one job at once"}), capture.Errors());
    EXPECT_TRUE(work.queues[0].hierarchies.empty() && work.queues[1].hierarchies.empty());
}
