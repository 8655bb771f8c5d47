/*
 * Tests batch sizes, the split between detaching and destroying, and the handling of missing,
 * repeated and unfilled entries. CountedObject's destructor records how many objects died and the
 * names of the threads they died on. Tests that use the worker stop it before they check the
 * count, because stopping waits until the queued batches are done.
 */
#include "Runtime/GameCode/BatchDelete.h"

#include "Platform/Core/threads/ThreadNaming.h"
#include "Runtime/GameCode/GameCodeTesting.h"

#include <atomic>
#include <mutex>
#include <set>

namespace
{
std::atomic<int> s_Destroyed {0};
// The destructors may run on the worker, so the set needs a lock; the counter is atomic for the
// same reason.
std::mutex s_ThreadNamesLock;
std::set<std::string> s_ThreadNames;

// Counts its destructions and the threads they ran on.
class CountedObject : public Object
{
    DECLARE_OBJECT_CLASS(CountedObject, Object)
public:
    CountedObject(MemLabelId label, ObjectCreationMode mode)
        : Object(label, mode) {}
    ~CountedObject() override
    {
        ++s_Destroyed;
        std::lock_guard<std::mutex> lock(s_ThreadNamesLock);
        s_ThreadNames.insert(plat::GetCurrentThreadName());
    }
};
}
RuntimeTypeInfo CountedObject::s_RuntimeTypeInfo;

namespace
{
class BatchDeleteTests : public GameCodeTest
{
protected:
    void RegisterMoreClasses() override { RegisterObjectClass<CountedObject>(5201, "CountedObject"); }
    void SetUp() override
    {
        GameCodeTest::SetUp();
        s_Destroyed = 0;
        s_ThreadNames.clear();
    }
    void TearDown() override
    {
        // Does nothing when the test has already stopped the worker. Otherwise it finishes pending
        // deletions before the base fixture is torn down.
        StopBatchDeleteThread();
        GameCodeTest::TearDown();
    }

    std::vector<int32_t> MakeObjects(int count)
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(CreateObjectOfType<CountedObject>()->GetInstanceID());
        return ids;
    }
};

TEST_F(BatchDeleteTests, BatchesHoldAtMostTwoHundredFiftySixObjects)
{
    StartBatchDeleteThread();
    // These are what is left of 600 IDs after each batch: 600, then 344 would again be capped at
    // 256, and 88 fits whole.
    const uint32_t requests[] = {600, 256, 88, 0};
    const uint32_t reserved[] = {256, 256, 88, 0};
    for (size_t i = 0; i < 4; ++i)
    {
        BatchDelete batch = BeginBatchDelete(requests[i]);
        EXPECT_EQ(reserved[i], batch.reservedObjectCount);
        EXPECT_EQ(0u, batch.objectCount);
        EndBatchDelete(batch);
    }
}

TEST_F(BatchDeleteTests, ObjectsAreDetachedAtOnceAndDestroyedOnTheDeleterThread)
{
    StartBatchDeleteThread();
    ASSERT_TRUE(IsBatchDeleteThreadRunning());
    const std::vector<int32_t> ids = MakeObjects(600);
    BatchDeleteObjects(ids.data(), static_cast<uint32_t>(ids.size()));
    for (int32_t id : ids)
        ASSERT_EQ(nullptr, Object::IDToPointer(id));
    // Stopping waits for every pending batch.
    StopBatchDeleteThread();
    EXPECT_EQ(600, s_Destroyed.load());
    // A single name in the set shows that none of the 600 destructors ran on the test's own
    // thread.
    EXPECT_EQ((std::set<std::string> {"BatchDeleteObjects"}), s_ThreadNames);
}

TEST_F(BatchDeleteTests, MissingAndRepeatedIDsAreSkipped)
{
    StartBatchDeleteThread();
    std::vector<int32_t> ids = MakeObjects(3);
    ids.insert(ids.begin() + 1, -999998);
    // The list is now first, missing, second, third, first: five entries for three objects, hence
    // three destructions.
    ids.push_back(ids[0]);
    BatchDeleteObjects(ids.data(), static_cast<uint32_t>(ids.size()));
    StopBatchDeleteThread();
    EXPECT_EQ(3, s_Destroyed.load());
}

TEST_F(BatchDeleteTests, UnfilledSlotsAreLeftEmpty)
{
    StartBatchDeleteThread();
    const std::vector<int32_t> ids = MakeObjects(2);
    // Ten slots are reserved but one is filled, so the worker must skip nine nulls.
    BatchDelete batch = BeginBatchDelete(10);
    batch.objects[batch.objectCount++] = Object::IDToPointer(ids[0]);
    EndBatchDelete(batch);
    StopBatchDeleteThread();
    EXPECT_EQ(1, s_Destroyed.load());
    // Its ID was never put in the batch, so the second object is still registered.
    EXPECT_NE(nullptr, Object::IDToPointer(ids[1]));
}

TEST_F(BatchDeleteTests, WithoutTheThreadObjectsAreDeletedAtOnce)
{
    ASSERT_FALSE(IsBatchDeleteThreadRunning());
    // More than one batch: 256 and then 44, each deleted inside its EndBatchDelete.
    const std::vector<int32_t> ids = MakeObjects(300);
    BatchDeleteObjects(ids.data(), static_cast<uint32_t>(ids.size()));
    EXPECT_EQ(300, s_Destroyed.load());
    EXPECT_EQ(nullptr, Object::IDToPointer(ids.back()));
}
}
