/*
 * Sets one value on an object or its whole subtree, and spaces children in a row. The three
 * setters share one recursive walk, ApplyDown, and hand it the change to make; the two for sorting
 * also go through ApplyToRenderers, which applies the change to the object's renderers.
 */
#include "Scripts/Game/common/HierarchyUtil.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;

template<class Apply>
void ApplyDown(GameObject* target, bool recursive, const Apply& apply)
{
    // Tested at each level and before the change, so a dead target raises with nothing set on it.
    if (!IsAlive(target))
        plat::do2rur::RaiseNullReference();
    apply(target);
    if (!recursive)
        return;
    ZizavEngine::Transform* transform = target->get_transform();
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        ApplyDown(transform->GetChild(i)->get_gameObject(), true, apply);
}

template<class Apply>
void ApplyToRenderers(GameObject* target, const Apply& apply)
{
    // A null or empty array means no renderers: the object is passed over without an error.
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = target->GetComponents(TypeOfClass<ZizavEngine::Renderer>());
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer))
            apply(renderer);
}
}

void HierarchyUtil::SetLayerRecursive(GameObject* target, std::int32_t layer, bool recursive)
{
    ApplyDown(target, recursive, [&](GameObject* object) { object->set_layer(layer); });
}

void HierarchyUtil::SetSortingLayerRecursive(GameObject* target, System::String* sortingLayerName, bool recursive)
{
    ApplyDown(target, recursive, [&](GameObject* object) { ApplyToRenderers(object, [&](ZizavEngine::Renderer* renderer) { renderer->set_sortingLayerName(sortingLayerName); }); });
}

void HierarchyUtil::SetSortingOrderRecursive(GameObject* target, std::int32_t sortingOrder, bool recursive)
{
    ApplyDown(target, recursive, [&](GameObject* object) { ApplyToRenderers(object, [&](ZizavEngine::Renderer* renderer) { renderer->set_sortingOrder(sortingOrder); }); });
}

void HierarchyUtil::LayoutRow(ZizavEngine::Transform* parent, float spacing)
{
    if (!IsAlive(parent))
        return;
    const std::int32_t count = parent->get_childCount();
    // The x of child 0. For 3 children 1.2 apart it is -0.5 * 1.2 * 2 = -1.2, so the row lands at
    // -1.2, 0 and 1.2; a single child sits at 0.
    const float first = -0.5f * spacing * static_cast<float>(count - 1);
    for (std::int32_t i = 0; i < count; ++i)
    {
        ZizavEngine::Transform* child = parent->GetChild(i);
        // Read first so that the child keeps its z; x and y are replaced.
        ZizavEngine::Vector3 at = child->get_localPosition();
        at.x = first + spacing * static_cast<float>(i);
        at.y = 0.0f;
        child->set_localPosition(at);
    }
}
}
