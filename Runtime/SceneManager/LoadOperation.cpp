#include "Runtime/SceneManager/LoadOperation.h"

#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/Serialize/MappedBytes.h"
#include "Runtime/Serialize/PersistentManager.h"

LoadOperation::LoadOperation(MemLabelId label)
    : PreloadManagerOperation(label)
    , m_InstanceIDs(label)
    , m_ObjectQueue(kMemFile)
    , m_ObjectQueueRead(0)
{
}

namespace
{
LoadOperationBusyHook gBusyHook = nullptr;
}

void SetLoadOperationBusyHook(LoadOperationBusyHook hook)
{
    gBusyHook = hook;
}

LoadOperationBusyHook GetLoadOperationBusyHook()
{
    return gBusyHook;
}

void LoadOperation::Perform()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager != nullptr)
    {
        LoadProgress progress;
        progress.progress = &m_Progress;
        progress.scale = kLoadedProgress;
        progress.total = static_cast<float>(m_InstanceIDs.size());
        manager->LoadObjectsByInstanceID(m_InstanceIDs.data(), static_cast<int>(m_InstanceIDs.size()), progress, true);
        QueuePendingObjects(*manager);
    }
    m_InstanceIDs.clear();
    m_Progress = 1.0f;
}

void LoadOperation::QueuePendingObjects(PersistentManager& manager)
{
    dynamic_array<int32_t> pending(kMemTempAlloc);
    manager.ListPendingObjectsInOrder(pending);
    m_ObjectQueue.insert(m_ObjectQueue.end(), pending.begin(), pending.end());
}

bool LoadOperation::IntegrateTimeSliced(int budgetMs)
{
    // The queue belongs to the preload thread until Perform is over.
    if (GetState() != kPerformed)
        return false;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        m_ObjectQueueRead = m_ObjectQueue.size();
    const uint64_t start = GetPreloadTicks();
    const uint64_t budget = static_cast<uint64_t>(budgetMs) * 1000000u;
    // Textures drop their mapped pixels once uploaded: unmapped together when the queue is done.
    const MappedReleaseHold held;
    while (m_ObjectQueueRead < m_ObjectQueue.size() && GetPreloadTicks() - start < budget)
    {
        // The loading thread may hold the integration lock for a while: never wait for it. The
        // object wakes without the lock held, as waking may load more.
        Mutex& integration = manager->GetIntegrationMutex();
        if (!integration.TryLock())
            return false;
        integration.Unlock();
        manager->IntegratePendingObject(m_ObjectQueue[m_ObjectQueueRead++]);
    }
    if (m_ObjectQueueRead != m_ObjectQueue.size())
        return false;
    UnmapHeldReleases();
    return gBusyHook == nullptr || !gBusyHook();
}

void LoadOperation::IntegrateMainThread()
{
    FreeIntegrationQueues();
}

void LoadOperation::FreeIntegrationQueues()
{
    UnmapHeldReleases();
    m_ObjectQueue.clear_dealloc();
    m_ObjectQueueRead = 0;
}
