/*
 * Remembers the renderers under a root by instance ID and reports whether one of them is visible,
 * with a caller's listener registered on them. IDs are resolved again at each use, so a renderer
 * that no longer resolves is skipped.
 */
#include "Runtime/Animation/animator/AnimatorCulling.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>

namespace
{
// Depth first, children in order: the first renderer of each game object.
void CollectRenderers(Transform& transform, std::vector<Renderer*>& renderers)
{
    if (Renderer* renderer = transform.GetGameObject().QueryComponent<Renderer>())
        renderers.push_back(renderer);
    for (int i = 0; i < transform.GetChildCount(); ++i)
        CollectRenderers(transform.GetChild(i), renderers);
}
}

void AnimatorCulling::Track(Transform& root, Listener listener, void* userData)
{
    // Drops the previous set first, so tracking again does not pile up IDs.
    Stop(listener, userData);
    std::vector<Renderer*> renderers;
    CollectRenderers(root, renderers);
    for (Renderer* renderer : renderers)
    {
        m_Tracked.push_back(renderer->GetInstanceID());
        if (!renderer->HasEvent(listener, userData))
            renderer->AddEvent(listener, userData);
    }
}

// Pass the same listener and userData as to Track, since the pair identifies the registration to
// remove.
void AnimatorCulling::Stop(Listener listener, void* userData)
{
    for (int32_t id : m_Tracked)
        if (Object* renderer = Object::IDToPointer(id))
            renderer->RemoveEvent(listener, userData);
    m_Tracked.clear();
}

void AnimatorCulling::Forget(const Object& renderer)
{
    // The last ID fills the gap, so order is lost: forgetting 4 in {4, 7, 9} leaves {9, 7}.
    auto at = std::find(m_Tracked.begin(), m_Tracked.end(), renderer.GetInstanceID());
    if (at != m_Tracked.end())
    {
        *at = m_Tracked.back();
        m_Tracked.pop_back();
    }
}

bool AnimatorCulling::IsAnyRendererVisible() const
{
    for (int32_t id : m_Tracked)
        if (const Renderer* renderer = static_cast<const Renderer*>(Object::IDToPointer(id)))
            if (renderer->IsVisibleInScene())
                return true;
    // Also the answer when nothing is tracked.
    return false;
}
