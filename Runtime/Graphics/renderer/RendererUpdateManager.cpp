/*
 * Keeps renderers' transform info in step with moving transforms by tying renderer types to
 * systems of the transform change dispatch. Registering a type fills its table entry and seeks a
 * system for it; adding a renderer sets that system's interest bit on its transform and marks the
 * transform changed. A pass then hands changed transforms to the type's callbacks, while
 * UpdateRenderer serves one renderer directly on the calling thread. Both pass the manager's
 * current stamp along. Register a type before adding its renderers: adding one whose type has no
 * system does nothing.
 */
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Misc/StartupObjectHolder.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <new>

// Indexed by renderer type, so the order must follow the type numbers. A type's name becomes the
// name of the change system registered for it; a shared system keeps the name of the type that
// registered it.
const char* const kRendererTypeNames[RendererUpdateManager::kTypeCount] = {"Unknown", "MeshRenderer", "SkinnedMeshRenderer", "SpriteRenderer",
    "TilemapRenderer", "ParticleRenderer", "TrailRenderer", "LineRenderer", "ParticleSystemRenderer", "BillboardRenderer", "SpriteMask",
    "IntermediateRenderer"};

namespace
{
// Created at start-up and destroyed at shut-down after the renderer classes were cleaned up,
// before the change dispatch it unregisters from.
StartupObjectHolder<RendererUpdateManager> s_RendererUpdateManager(kMemRenderer, "RendererUpdateManager", nullptr, true, -1);

// The custom bit matters beyond the three movement bits: m_ChangeMask is built from the systems
// interested in it, and DirtyTransform can mark only systems in that mask.
constexpr uint32_t kRendererChangeKinds = TransformChangeDispatch::kPositionBit | TransformChangeDispatch::kRotationBit | TransformChangeDispatch::kScaleBit | TransformChangeDispatch::kCustomBit;

// Where a single-renderer job writes when the renderer is not in the scene.
SceneNode s_ScratchNode;

// Can give null, so the callers test the result before they touch the hierarchy.
Transform* RendererTransform(Renderer& renderer)
{
    return renderer.GetLiveTransform();
}
}

void UpdateRendererFromJob(Renderer& renderer, const RendererUpdateJobData& data)
{
    // The function is looked up by the renderer's own type, not by the type that owns the system.
    // This lets types with different update functions share one batch.
    const RendererUpdateManager::UpdateFunction update = GetRendererUpdateManager().GetUpdateFunction(renderer.GetRendererType());
    if (update != nullptr)
        update(renderer);
    else
        renderer.UpdateTransformInfo();
    // Stored after the update, so the update function still finds the stamp of the renderer's
    // previous update.
    renderer.GetTransformInfoWritable().stamp = data.stamp;
}

void RendererUpdateManager::DefaultJob(void* jobData, const TransformRef* refs, const uint64_t* masks, int count)
{
    const RendererUpdateJobData& data = *static_cast<const RendererUpdateJobData*>(jobData);
    // A single-renderer update ignores refs and masks altogether, so it also works for a transform
    // without a hierarchy or a type without a system.
    if (data.renderer != nullptr)
    {
        UpdateRendererFromJob(*data.renderer, data);
        return;
    }
    const RendererUpdateManager& manager = GetRendererUpdateManager();
    for (int i = 0; i < count; ++i)
    {
        // A ref without a hierarchy, or a transform without a game object, is skipped rather than
        // ending the batch.
        Transform* transform = refs[i].hierarchy != nullptr ? refs[i].hierarchy->transforms[refs[i].index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // Types sharing the system come in the same batch: each renderer whose system changed.
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Zizav::Component& component = gameObject->GetComponentAtIndex(c);
            if (!component.Is<Renderer>())
                continue;
            Renderer& renderer = static_cast<Renderer&>(component);
            const int system = manager.GetSystem(renderer.GetRendererType());
            // The mask says which systems saw this transform change: with system 5 the renderer is
            // updated only if bit 32 is set. Renderers with scene handle -1 are passed over here;
            // UpdateRenderer can still update them.
            if (system >= 0 && (masks[i] & (1ull << system)) != 0 && renderer.GetSceneHandle() != -1)
                UpdateRendererFromJob(renderer, data);
        }
    }
}

RendererUpdateJobData* RendererUpdateManager::CreateDefaultBatchJobData(RendererScene& scene, int count)
{
    void* memory = MemAlloc(sizeof(RendererUpdateJobData) * size_t(count), 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    RendererUpdateJobData* data = static_cast<RendererUpdateJobData*>(memory);
    for (int i = 0; i < count; ++i)
    {
        // MemAlloc gives raw memory, so each element is constructed in place to get its defaults,
        // such as a null renderer, which DefaultJob reads as "this is a batch".
        new (&data[i]) RendererUpdateJobData();
        data[i].node = scene.GetNodeCount() > 0 ? &scene.GetNode(0) : nullptr;
        data[i].scene = &scene;
    }
    return data;
}

RendererUpdateJobData* RendererUpdateManager::CreateDefaultSingleJobData(RendererScene& scene, Renderer& renderer, int count)
{
    RendererUpdateJobData* data = CreateDefaultBatchJobData(scene, count);
    for (int i = 0; i < count; ++i)
    {
        // Replaces the batch's first node with the renderer's own. A handle the scene does not
        // know gives null, which UpdateRenderer turns into the scratch node.
        data[i].node = scene.IsValidHandle(renderer.GetSceneHandle()) ? &scene.GetNode(renderer.GetSceneHandle()) : nullptr;
        data[i].renderer = &renderer;
    }
    return data;
}

void RendererUpdateManager::ReleaseDefaultJobData(RendererUpdateJobData* data, int)
{
    // The label must match the one used in CreateDefaultBatchJobData. No destructors run, which is
    // fine while the struct holds only plain pointers and numbers.
    MemFree(data, kMemTempJobAlloc);
}

RendererUpdateManager::RendererUpdateManager() = default;

RendererUpdateManager::~RendererUpdateManager()
{
    // Sharing types hold the same system number, so going by ownership unregisters each system
    // once.
    for (Entry& entry : m_Entries)
        if (entry.ownsSystem != 0)
            GetTransformChangeDispatch().UnregisterSystem(entry.system);
}

void RendererUpdateManager::RegisterRendererType(int type, JobFunction job, BatchJobDataFactory batch, SingleJobDataFactory single, JobDataRelease release)
{
    if (!IsValidType(type))
        return;
    // Clears the old registration first, handing on or freeing its system, so registering a type
    // twice does not leave a system behind. The prepare hook survives this.
    UnregisterRendererType(type);
    Entry& entry = m_Entries[type];
    entry.job = job;
    entry.batch = batch;
    entry.single = single;
    entry.release = release;
    for (int other = 0; other < kTypeCount; ++other)
    {
        const Entry& existing = m_Entries[other];
        // The single factory and the update function are not compared. Two types using the default
        // callbacks therefore share a system even when their update functions differ. Sharing
        // needs no new change mask, as the system is already counted in it.
        if (other != type && existing.system >= 0 && existing.job == job && existing.batch == batch && existing.release == release)
        {
            entry.system = existing.system;
            entry.ownsSystem = 0;
            return;
        }
    }
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    entry.system = dispatch.RegisterSystem(kRendererTypeNames[type], kRendererChangeKinds);
    // Registration can fail with a negative number when no system is free. The type then owns
    // nothing, passes skip it, and UpdateRenderer still works through its single job.
    entry.ownsSystem = entry.system >= 0 ? 1 : 0;
    m_ChangeMask = dispatch.GetKindInterest(TransformChangeDispatch::kCustomBit);
}

void RendererUpdateManager::RegisterRendererType(int type, UpdateFunction update)
{
    RegisterRendererType(type, &DefaultJob, &CreateDefaultBatchJobData, &CreateDefaultSingleJobData, &ReleaseDefaultJobData);
    // Has to follow the registration, which resets the whole entry and would wipe the function.
    if (IsValidType(type))
        m_Entries[type].update = update;
}

void RendererUpdateManager::RegisterRendererType(int type, const RendererDispatchCallbacks& callbacks)
{
    if (!IsValidType(type))
        return;
    UnregisterRendererType(type);
    Entry& entry = m_Entries[type];
    entry.dispatch = callbacks;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    entry.system = dispatch.RegisterSystem(kRendererTypeNames[type], kRendererChangeKinds);
    entry.ownsSystem = entry.system >= 0 ? 1 : 0;
    m_ChangeMask = dispatch.GetKindInterest(TransformChangeDispatch::kCustomBit);
}

void RendererUpdateManager::DispatchJob(void* pass, int job, const TransformRef* refs, const uint64_t*, int count)
{
    const DispatchPass& dispatch = *static_cast<const DispatchPass*>(pass);
    // Adapts the dispatch's job signature to the type's callback. The masks are dropped because a
    // pass of this kind asks for one system only.
    dispatch.callbacks->dispatch(dispatch.context, job, refs, count);
}

void RendererUpdateManager::UnregisterRendererType(int type)
{
    if (!IsValidType(type))
        return;
    Entry& entry = m_Entries[type];
    if (entry.ownsSystem != 0)
    {
        // Looks for the lowest-numbered other type on the same system. If types 1 and 3 share a
        // system and 1 leaves, 3 becomes the owner and the system number stays valid for interest
        // bits already set.
        int heir = -1;
        for (int other = 0; other < kTypeCount && heir < 0; ++other)
            if (other != type && m_Entries[other].system == entry.system)
                heir = other;
        if (heir >= 0)
            m_Entries[heir].ownsSystem = 1;
        else
        {
            TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
            dispatch.UnregisterSystem(entry.system);
            m_ChangeMask = dispatch.GetKindInterest(TransformChangeDispatch::kCustomBit);
        }
    }
    // The prepare hook is set apart from the registration and stays.
    const PrepareHook prepare = entry.prepare;
    // Resets the system to -1 and clears all callbacks, so a type that merely shared a system
    // leaves without touching it.
    entry = Entry();
    entry.prepare = prepare;
}

void RendererUpdateManager::SetPrepareHook(int type, PrepareHook hook)
{
    if (IsValidType(type))
        m_Entries[type].prepare = hook;
}

void RendererUpdateManager::AddRenderer(Renderer& renderer)
{
    const int system = GetSystem(renderer.GetRendererType());
    Transform* transform = RendererTransform(renderer);
    if (system < 0 || transform == nullptr || transform->GetHierarchyInternal() == nullptr)
        return;
    GetTransformChangeDispatch().SetSystemInterested(*transform->GetHierarchyInternal(), transform->GetHierarchyIndexInternal(), system, true);
    // Must come after the interest is set, because DirtyTransform marks only interested systems.
    // It makes the next pass pick up a new renderer that has not moved.
    DirtyTransform(renderer);
}

void RendererUpdateManager::RemoveRenderer(Renderer& renderer)
{
    if (Transform* transform = RendererTransform(renderer))
        RemoveRenderer(renderer.GetRendererType(), *transform);
}

void RendererUpdateManager::RemoveRenderer(int type, Transform& transform)
{
    const int system = GetSystem(type);
    if (system < 0 || transform.GetHierarchyInternal() == nullptr)
        return;
    GetTransformChangeDispatch().SetSystemInterested(*transform.GetHierarchyInternal(), transform.GetHierarchyIndexInternal(), system, false);
}

void RendererUpdateManager::DirtyTransform(Renderer& renderer)
{
    Transform* transform = RendererTransform(renderer);
    if (transform == nullptr || transform->GetHierarchyInternal() == nullptr)
        return;
    TransformHierarchy& hierarchy = *transform->GetHierarchyInternal();
    const int index = transform->GetHierarchyIndexInternal();
    // With interest 0110 and a change mask of 0010, only 0010 is marked. Nothing is queued when no
    // bits remain.
    const uint64_t bits = hierarchy.interestMask[index] & m_ChangeMask;
    if (bits == 0)
        return;
    hierarchy.changedMask[index] |= bits;
    // The hierarchy-wide union is kept along with the per-transform mask, and the hierarchy is
    // queued so the dispatch visits it.
    hierarchy.combinedChangedMask |= bits;
    GetTransformChangeDispatch().QueueHierarchy(hierarchy);
}

void RendererUpdateManager::PrepareAll(RendererScene& scene)
{
    for (const Entry& entry : m_Entries)
        if (entry.prepare != nullptr)
            entry.prepare(scene, m_Stamp);
}

void RendererUpdateManager::UpdateAll(RendererScene& scene)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (int type = 0; type < kTypeCount; ++type)
    {
        const Entry& entry = m_Entries[type];
        const RendererDispatchCallbacks& callbacks = entry.dispatch;
        // Only the owner runs a pass, so a system's changes are handed out once. Prepare, dispatch
        // and finish are all required; the pre-pass is optional.
        if (entry.ownsSystem == 0 || callbacks.prepare == nullptr || callbacks.dispatch == nullptr || callbacks.finish == nullptr)
            continue;
        if (callbacks.prePass != nullptr)
            callbacks.prePass();
        DispatchPass pass {&callbacks, callbacks.prepare(scene, kMemTempJobAlloc)};
        // Prepare must return a context, as it is written to at once. The stamp is set here, so
        // prepare itself cannot read it from the context.
        pass.context->frameStamp = m_Stamp;
        dispatch.ProcessChangedAsIndexedJobs(1ull << entry.system, &DispatchJob, &pass);
        callbacks.finish(pass.context, kMemTempJobAlloc);
    }
    RendererUpdateJobData* data[kTypeCount] = {};
    for (int type = 0; type < kTypeCount; ++type)
    {
        const Entry& entry = m_Entries[type];
        // Types registered with dispatch callbacks have no batch factory or job, so they drop out
        // here and are not processed twice.
        if (entry.ownsSystem == 0 || entry.batch == nullptr || entry.job == nullptr)
            continue;
        data[type] = entry.batch(scene, 1);
        data[type]->stamp = m_Stamp;
    }
    for (int type = 0; type < kTypeCount; ++type)
        if (data[type] != nullptr)
            dispatch.ProcessChangedAsJobs(1ull << m_Entries[type].system, m_Entries[type].job, data[type]);
    for (int type = 0; type < kTypeCount; ++type)
        if (data[type] != nullptr && m_Entries[type].release != nullptr)
            m_Entries[type].release(data[type], 1);
    // Runs once per stamp advance and after the jobs, when renderers updated in this pass already
    // carry the new stamp. Going from 1 to 2 notifies with 1; another pass at 2 skips this.
    if (m_LastStamp < m_Stamp)
    {
        scene.NotifyRenderersOfStamp(m_LastStamp);
        m_LastStamp = m_Stamp;
    }
}

void RendererUpdateManager::UpdateAll()
{
    UpdateAll(GetGlobalIntermediateRenderers());
}

void RendererUpdateManager::UpdateRenderer(Renderer& renderer)
{
    const int type = renderer.GetRendererType();
    const int system = GetSystem(type);
    Transform* transform = RendererTransform(renderer);
    if (transform == nullptr || !IsValidType(type))
        return;
    TransformHierarchy* hierarchy = transform->GetHierarchyInternal();
    const int index = transform->GetHierarchyIndexInternal();
    uint64_t mask = 0;
    if (system >= 0 && hierarchy != nullptr)
    {
        mask = 1ull << system;
        // An interested transform with no change recorded is up to date. Without interest, changes
        // are not recorded for this system, so the update goes ahead every time.
        if ((hierarchy->interestMask[index] & mask) != 0 && (hierarchy->changedMask[index] & mask) == 0)
            return;
        // Done now: the next pass need not do it again.
        hierarchy->changedMask[index] &= ~mask;
    }
    const Entry& entry = m_Entries[type];
    const RendererDispatchCallbacks& callbacks = entry.dispatch;
    if (callbacks.prepareSingle != nullptr && callbacks.dispatch != nullptr && callbacks.finish != nullptr)
    {
        // A dispatch needs a transform ref into a hierarchy; without one the renderer is updated
        // directly.
        if (hierarchy == nullptr)
        {
            RendererUpdateJobData data;
            data.stamp = m_Stamp;
            data.renderer = &renderer;
            UpdateRendererFromJob(renderer, data);
            return;
        }
        RendererDispatchContext* context = callbacks.prepareSingle(GetGlobalIntermediateRenderers(), renderer, kMemTempJobAlloc);
        context->frameStamp = m_Stamp;
        const TransformRef ref(hierarchy, index);
        // Called directly rather than through the dispatch, as job 0 with a single transform.
        callbacks.dispatch(context, 0, &ref, 1);
        callbacks.finish(context, kMemTempJobAlloc);
        return;
    }
    if (entry.single == nullptr || entry.job == nullptr)
    {
        // A type nobody registered keeps the base update.
        RendererUpdateJobData data;
        data.stamp = m_Stamp;
        data.renderer = &renderer;
        UpdateRendererFromJob(renderer, data);
        return;
    }
    RendererScene& scene = GetGlobalIntermediateRenderers();
    RendererUpdateJobData* data = entry.single(scene, renderer, 1);
    data->stamp = m_Stamp;
    if (data->node == nullptr)
        data->node = &s_ScratchNode;
    const TransformRef ref(hierarchy, index);
    entry.job(data, &ref, &mask, 1);
    if (entry.release != nullptr)
        entry.release(data, 1);
}

RendererUpdateManager& GetRendererUpdateManager()
{
    // Dereferences the holder without a test, so call it only while the manager exists;
    // GetRendererUpdateManagerPtr covers the time around start-up and shut-down.
    return *s_RendererUpdateManager;
}

RendererUpdateManager* GetRendererUpdateManagerPtr()
{
    return s_RendererUpdateManager.GetIfExists();
}
