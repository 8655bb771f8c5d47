#pragma once

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameManager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class MemoryPool;

// The work of a delayed call, with its object (found again by instance ID) and user data. The
// result matters only to one-shot calls with a clean-up: 1 lets the clean-up run.
using DelayedCall = int (*)(Object* object, void* userData);
using CleanupDelayedCall = void (*)(void* userData);
// Answers 1 when the record's user data matches the cancel request's.
using ShouldCancelDelayedCall = int (*)(void* recordUserData, void* cancelUserData);

// One scheduled call; the due time is its key in the manager's list.
struct DelayedCallRecord
{
    int32_t dueFrame;
    float repeatRate;
    bool repeat;
    void* userData;
    DelayedCall call;
    CleanupDelayedCall cleanup;
    int32_t objectInstanceID;
    uint32_t mode;
    int32_t passStamp;
};

// The size of one list node: the tree links of the standard library's map and the entry.
constexpr size_t kDelayedCallNodeSize = 4 * sizeof(void*) + sizeof(std::pair<const double, DelayedCallRecord>);
// The pool of list nodes (label PoolAlloc, 32,768-byte bubbles); made by the start-up table's
// initialization (order 1) or on first use, destroyed by its clean-up.
MemoryPool& GetDelayedCallNodePool();

// Serves the list's nodes from the pool, so that scheduling allocates no general memory.
template<class T>
struct DelayedCallNodeAllocator
{
    using value_type = T;

    DelayedCallNodeAllocator() = default;
    template<class U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&) {}

    T* allocate(size_t count);
    void deallocate(T* pointer, size_t count);

    template<class U>
    bool operator==(const DelayedCallNodeAllocator<U>&) const { return true; }
    template<class U>
    bool operator!=(const DelayedCallNodeAllocator<U>&) const { return false; }
};

void* AllocateDelayedCallNode();
void FreeDelayedCallNode(void* node);

template<class T>
T* DelayedCallNodeAllocator<T>::allocate(size_t count)
{
    static_assert(sizeof(T) <= kDelayedCallNodeSize, "the delayed-call node size must cover the map's nodes");
    if (count == 1)
        return static_cast<T*>(AllocateDelayedCallNode());
    return static_cast<T*>(LabelledAlloc(count * sizeof(T), alignof(T), kMemPoolAlloc, __FILE__, __LINE__));
}

template<class T>
void DelayedCallNodeAllocator<T>::deallocate(T* pointer, size_t count)
{
    if (count == 1)
        FreeDelayedCallNode(pointer);
    else
        LabelledFree(pointer, kMemPoolAlloc);
}

// Runs functions later: after a delay in game time, not before a given frame, in chosen
// passes of the frame, once or repeatedly. Each call belongs to an object by instance ID;
// calls whose object is gone are dropped and only their clean-up runs. Global manager slot 8;
// main thread only.
class DelayedCallManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)
public:
    enum Mode : uint32_t
    {
        // Fixed-step passes; time base: the fixed-step record.
        kRunFixedFrameRate = 1,
        // Frame passes after the script updates and late updates; time base: the frame record.
        kRunDynamicFrameRate = 2,
        // The pass at the start of the frame.
        kRunStartupFrame = 4,
        // Not before the next frame.
        kWaitForNextFrame = 8,
        // The pass after a level has loaded.
        kAfterLoadingCompleted = 16,
        kEndOfFrame = 32,
        // Runs once more, if its object lives, when the list is cleared.
        kRunOnClearAll = 64,
    };

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);
    // Frees every record without running anything.
    ~DelayedCallManager() override;

    // Clears the list (ClearAll), then leaves the global manager table.
    void PreDestroyCleanup() override;

    void CallDelayed(DelayedCall call, int32_t objectInstanceID, float delay, void* userData, float repeatRate, CleanupDelayedCall cleanup, uint32_t mode);
    // Removes the object's records of the call whose user data match (all of them without a
    // match function), running their clean-ups.
    void CancelCallDelayed(int32_t objectInstanceID, DelayedCall call, ShouldCancelDelayedCall match, void* userData);
    void CancelCallDelayed2(int32_t objectInstanceID, DelayedCall callA, DelayedCall callB);
    // One pass over the due records whose mode shares a bit with the mask.
    virtual void Update(uint32_t mask);
    // Removes the calls whose mode shares a bit with the mask, running their clean-ups.
    void ClearByMask(uint32_t mask);
    // Runs the pending kRunOnClearAll calls of live objects and every clean-up, then empties
    // the list.
    void ClearAll();

    size_t GetRecordCount() const { return m_Calls.size(); }
    bool HasDelayedCall(int32_t objectInstanceID, DelayedCall call) const;

private:
    using Container = std::multimap<double, DelayedCallRecord, std::less<double>, DelayedCallNodeAllocator<std::pair<const double, DelayedCallRecord>>>;

    // Erases the record, first moving the next-record position past it.
    void EraseRecord(Container::iterator record);

    Container m_Calls;
    Container::iterator m_Next;
    int32_t m_PassCounter;
};

DelayedCallManager& GetDelayedCallManager();
DelayedCallManager* GetDelayedCallManagerPtr();

// Destroys the object (DestroyObjectImmediate) in the first fixed-step or frame pass after the
// delay, or when the delayed-call list is cleared.
void DestroyObjectDelayed(Object* object, float delay);
