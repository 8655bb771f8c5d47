/*
 * Routes transform changes to renderers through one change system per registered type. AddRenderer
 * sets the type's interest bit on the renderer's transform and marks it changed; UpdateAll later
 * asks each system for its changed transforms and updates the matching renderers, while
 * UpdateRenderer brings a single one up to date at once. A type has to be registered before its
 * renderers are added, because AddRenderer does nothing without a system.
 */
#include "Runtime/Graphics/RendererUpdateManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

// Indexed by renderer type, so the order must match the numbers that GetRendererType returns.
const char* const kRendererTypeNames[RendererUpdateManager::kTypeCount] = {"Unknown", "MeshRenderer", "SkinnedMeshRenderer", "SpriteRenderer",
    "TilemapRenderer", "ParticleRenderer", "TrailRenderer", "LineRenderer", "ParticleSystemRenderer", "BillboardRenderer", "SpriteMask",
    "IntermediateRenderer"};

namespace
{
constexpr uint32_t kRendererChangeKinds = TransformChangeDispatch::kPositionBit | TransformChangeDispatch::kRotationBit | TransformChangeDispatch::kScaleBit | TransformChangeDispatch::kCustomBit;

Transform* RendererTransform(Renderer& renderer)
{
    return renderer.GetLiveTransform();
}
}

RendererUpdateManager::RendererUpdateManager() = default;

RendererUpdateManager::~RendererUpdateManager()
{
    for (int type = 0; type < kTypeCount; ++type)
        UnregisterRendererType(type);
}

void RendererUpdateManager::RegisterRendererType(int type, UpdateFunction update)
{
    if (type < 0 || type >= kTypeCount)
        return;
    Entry& entry = m_Entries[type];
    entry.update = update;
    // Registering a type again swaps the function but keeps the system, so interest bits already
    // set for that system stay valid.
    if (entry.system < 0)
        entry.system = GetTransformChangeDispatch().RegisterSystem(kRendererTypeNames[type], kRendererChangeKinds);
}

void RendererUpdateManager::UnregisterRendererType(int type)
{
    Entry& entry = m_Entries[type];
    if (entry.system >= 0)
        GetTransformChangeDispatch().UnregisterSystem(entry.system);
    // Puts the system back to -1, so GetSystem reports none and a later registration makes a new
    // one.
    entry = Entry();
}

void RendererUpdateManager::AddRenderer(Renderer& renderer)
{
    const int system = GetSystem(renderer.GetRendererType());
    Transform* transform = RendererTransform(renderer);
    if (system < 0 || transform == nullptr || transform->GetHierarchyInternal() == nullptr)
        return;
    GetTransformChangeDispatch().SetSystemInterested(*transform->GetHierarchyInternal(), transform->GetHierarchyIndexInternal(), system, true);
    // Must follow the interest call: DirtyTransform masks with the interest bits and would return
    // early if this one were not set yet.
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
    const int system = GetSystem(renderer.GetRendererType());
    Transform* transform = RendererTransform(renderer);
    if (system < 0 || transform == nullptr || transform->GetHierarchyInternal() == nullptr)
        return;
    TransformHierarchy& hierarchy = *transform->GetHierarchyInternal();
    const int index = transform->GetHierarchyIndexInternal();
    // Picks the bit of the renderer's own type alone. System 3 gives bit 8: an interest mask of 10
    // yields 8, while a mask of 2 yields 0 and nothing is queued.
    const uint64_t bits = hierarchy.interestMask[index] & (1ull << system);
    if (bits == 0)
        return;
    hierarchy.changedMask[index] |= bits;
    // The combined mask covers the whole hierarchy, so it gathers the bits of all its transforms.
    hierarchy.combinedChangedMask |= bits;
    GetTransformChangeDispatch().QueueHierarchy(hierarchy);
}

void RendererUpdateManager::UpdateAll()
{
    dynamic_array<TransformRef> changed(kMemTempAlloc);
    for (int type = 0; type < kTypeCount; ++type)
    {
        const Entry& entry = m_Entries[type];
        // A type without a change system cannot tell what moved: all of its renderers.
        if (entry.system < 0)
            GetGlobalIntermediateRenderers().ForEachRendererOfType(type, [](Renderer& renderer) { GetRendererUpdateManager().UpdateRenderer(renderer); });
        // Types without a system were handled just above; a system without a function has nothing
        // to call.
        if (entry.system < 0 || entry.update == nullptr)
            continue;
        changed.clear();
        GetTransformChangeDispatch().GetChangedTransforms(entry.system, changed);
        for (const TransformRef& ref : changed)
        {
            Transform* transform = ref.hierarchy != nullptr ? ref.hierarchy->transforms[ref.index] : nullptr;
            GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            if (gameObject == nullptr)
                continue;
            // The system reports transforms, not renderers, so the object's components are
            // searched. An object with renderers of types 1 and 5 gets just the first updated in
            // the pass for type 1.
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            {
                Zizav::Component& component = gameObject->GetComponentAtIndex(i);
                if (component.Is<Renderer>() && static_cast<Renderer&>(component).GetRendererType() == type)
                    entry.update(static_cast<Renderer&>(component));
            }
        }
    }
}

void RendererUpdateManager::UpdateRenderer(Renderer& renderer)
{
    const int type = renderer.GetRendererType();
    const int system = GetSystem(type);
    Transform* transform = RendererTransform(renderer);
    if (transform == nullptr)
        return;
    TransformHierarchy* hierarchy = transform->GetHierarchyInternal();
    const int index = transform->GetHierarchyIndexInternal();
    if (system >= 0 && hierarchy != nullptr)
    {
        const uint64_t bit = 1ull << system;
        // An interested transform with no change bit is already up to date. Without the interest
        // bit a missing change bit proves nothing, so the update goes ahead.
        if ((hierarchy->interestMask[index] & bit) != 0 && (hierarchy->changedMask[index] & bit) == 0)
            return;
        // After AddRenderer, the first call clears the bit and updates, and a second call returns
        // above. The combined mask stays as it is, since other transforms of the hierarchy may
        // still carry the bit.
        hierarchy->changedMask[index] &= ~bit;
    }
    // Renderers reached from UpdateAll for a type without a system usually have no registered
    // function and take the fallback.
    if (m_Entries[type].update != nullptr)
        m_Entries[type].update(renderer);
    else
        renderer.UpdateTransformInfo();
}

RendererUpdateManager& GetRendererUpdateManager()
{
    // Held by pointer and not deleted here, so the destructor, which calls the change dispatch,
    // does not run during static destruction.
    static RendererUpdateManager* manager = new RendererUpdateManager();
    return *manager;
}
