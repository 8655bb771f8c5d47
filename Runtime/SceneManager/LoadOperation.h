#pragma once

#include "Runtime/SceneManager/PreloadManagerOperation.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class PersistentManager;

// Asked when a loading operation has integrated its objects: true while work the load started
// is still going on (the procedural materials' generation), which it then steps; the operation
// reports done only once it answers false. Null for none.
using LoadOperationBusyHook = bool (*)();
void SetLoadOperationBusyHook(LoadOperationBusyHook hook);
LoadOperationBusyHook GetLoadOperationBusyHook();

// Loads a list of objects on the preload thread; the main thread then integrates the objects
// read (registers and wakes them) a few at a time within its budget. The objects to integrate
// are handed over once Perform is finished, so the two threads never share the queue.
class LoadOperation : public PreloadManagerOperation
{
public:
    static constexpr float kLoadedProgress = 0.9f;

    explicit LoadOperation(MemLabelId label);

    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;

    dynamic_array<int32_t>& GetInstanceIDs() { return m_InstanceIDs; }
    // Objects read but not yet integrated (for tests and timings).
    size_t GetQueuedObjectCount() const { return m_ObjectQueue.size() - m_ObjectQueueRead; }

protected:
    // The persistent manager's step after a bulk load: every object read and still pending is
    // queued for integration, in awake order.
    void QueuePendingObjects(PersistentManager& manager);
    void FreeIntegrationQueues();

    dynamic_array<int32_t> m_InstanceIDs;

private:
    dynamic_array<int32_t> m_ObjectQueue;
    size_t m_ObjectQueueRead;
};
