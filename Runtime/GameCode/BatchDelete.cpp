/*
 * Deletes engine objects in two steps: the caller's thread detaches them, and a worker thread runs
 * the destructors. The two sides talk through one stream, where each message is a count followed
 * by that many object pointers, and a count of zero tells the worker to end. BeginBatchDelete
 * reserves the message, the caller fills its slots, and EndBatchDelete detaches the objects and
 * submits it. With no worker running, the same calls use a temporary array and delete on the spot.
 */
#include "Runtime/GameCode/BatchDelete.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Platform/Core/threads/ThreadStops.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectDeletionBatch.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <algorithm>

namespace
{
constexpr uint32_t kStreamCapacity = 524288;
constexpr int kDeleterPriority = 1;

struct BatchDeleter
{
    BatchDeleter()
        : stream(ThreadedStreamBuffer::kModeThreaded, kStreamCapacity, kMemGarbageCollector) {}

    Thread thread;
    ThreadedStreamBuffer stream;
};
BatchDeleter* s_Deleter;

void* RunBatchDeleter(void* data)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeleter*>(data)->stream;
    for (;;)
    {
        const uint32_t count = stream.ReadValueType<uint32_t>();
        if (count == 0)
        {
            stream.ReadReleaseData();
            return nullptr;
        }
        // Points into the stream's own memory, so the data is released only after the loop has
        // finished with it. Size and alignment must match those used by BeginBatchDelete.
        Object* const* objects = static_cast<Object* const*>(stream.GetReadDataPointer(count * sizeof(Object*), alignof(Object*)));
        for (uint32_t i = 0; i < count; ++i)
            if (objects[i] != nullptr)
                DestructAndFreeObject(objects[i]);
        stream.ReadReleaseData();
    }
}
}

static void StopAtTearDown(void*)
{
    StopBatchDeleteThread();
}

void StartBatchDeleteThread()
{
    if (s_Deleter != nullptr)
        return;
    s_Deleter = ZIZAV_NEW(BatchDeleter, kMemGarbageCollector)();
    s_Deleter->thread.SetName("BatchDeleteObjects");
    s_Deleter->thread.SetPriority(kDeleterPriority);
    s_Deleter->thread.Run(&RunBatchDeleter, s_Deleter);
    // Objects still queued are freed before the allocators go.
    RegisterAllocatorThreadStop(&StopAtTearDown, nullptr);
}

void StopBatchDeleteThread()
{
    if (s_Deleter == nullptr)
        return;
    UnregisterAllocatorThreadStop(&StopAtTearDown, nullptr);
    // The end message queues behind the batches already submitted, so the worker deletes those
    // first.
    s_Deleter->stream.WriteValueType<uint32_t>(0);
    s_Deleter->stream.WriteSubmitData();
    // The worker reads from the stream inside the deleter, so it must have exited before the
    // deleter is freed.
    s_Deleter->thread.WaitForExit(true);
    ZIZAV_DELETE(s_Deleter, kMemGarbageCollector);
    s_Deleter = nullptr;
}

bool IsBatchDeleteThreadRunning()
{
    return s_Deleter != nullptr;
}

// Each call needs its EndBatchDelete, which submits the reserved stream space or frees the
// temporary array. That array has at least one slot, so a request for 0 still allocates.
BatchDelete BeginBatchDelete(uint32_t requestedCount)
{
    BatchDelete batch;
    batch.reservedObjectCount = std::min(requestedCount, kMaxBatchDeleteObjects);
    if (s_Deleter != nullptr)
    {
        // The reader reserves the same two pieces in the same order.
        s_Deleter->stream.WriteValueType<uint32_t>(batch.reservedObjectCount);
        batch.objects = static_cast<Object**>(s_Deleter->stream.GetWritePointer(batch.reservedObjectCount * sizeof(Object*), alignof(Object*)));
    }
    else
        batch.objects = static_cast<Object**>(LabelledAlloc(std::max(batch.reservedObjectCount, 1u) * sizeof(Object*), alignof(Object*), kMemTempAlloc, __FILE__, __LINE__));
    return batch;
}

void EndBatchDelete(BatchDelete& batch)
{
    const uint32_t filled = std::min(batch.objectCount, batch.reservedObjectCount);
    LockObjectCreation();
    {
        ObjectDeletionBatch detaching;
        for (uint32_t i = 0; i < filled; ++i)
        {
            Object* object = batch.objects[i];
            // An object listed twice is detached (its instance ID cleared) the first time only.
            if (object == nullptr || object->GetInstanceID() == 0)
            {
                batch.objects[i] = nullptr;
                continue;
            }
            DetachObject(object);
        }
    }
    // The worker walks the full count written at the start, not the filled count. With 10 slots
    // reserved and 1 filled, the other 9 must be null or it would follow leftover pointers.
    for (uint32_t i = filled; i < batch.reservedObjectCount; ++i)
        batch.objects[i] = nullptr;
    UnlockObjectCreation();

    if (s_Deleter != nullptr)
        s_Deleter->stream.WriteSubmitData();
    else
    {
        for (uint32_t i = 0; i < filled; ++i)
            if (batch.objects[i] != nullptr)
                DestructAndFreeObject(batch.objects[i]);
        LabelledFree(batch.objects, kMemTempAlloc);
    }
    // The slots now belong to the worker or are freed, so the caller's copy must not point at them
    // any longer.
    batch = BatchDelete();
}

void BatchDeleteObjects(const int32_t* instanceIDs, uint32_t count)
{
    // Work the deletions leave for a scan of every object is done once, after the last batch.
    ObjectDeletionBatch deleting;
    // For 600 IDs the batches start at 0, 256 and 512 and hold 256, 256 and 88.
    for (uint32_t first = 0; first < count; first += kMaxBatchDeleteObjects)
    {
        BatchDelete batch = BeginBatchDelete(count - first);
        LockObjectCreation();
        // An ID without an object puts null in its slot. An ID repeated within a batch resolves
        // twice here, as nothing is detached yet, and EndBatchDelete drops the second.
        for (uint32_t i = 0; i < batch.reservedObjectCount; ++i)
            batch.objects[batch.objectCount++] = Object::IDToPointer(instanceIDs[first + i]);
        UnlockObjectCreation();
        EndBatchDelete(batch);
    }
}
