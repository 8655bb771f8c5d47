#include "Scripts/Game/dialogs/ModalBackdrop.h"

#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
// The product of the scales from the transform up: the transforms here are not rotated.
ZizavEngine::Vector3 ScaleOf(ZizavEngine::Transform* transform)
{
    ZizavEngine::Vector3 scale {1.0f, 1.0f, 1.0f};
    for (ZizavEngine::Transform* at = transform; IsAlive(at); at = at->get_parent())
    {
        const ZizavEngine::Vector3 own = at->get_localScale();
        scale = ZizavEngine::Vector3 {scale.x * own.x, scale.y * own.y, scale.z * own.z};
    }
    return scale;
}
}

ZizavEngine::GameObject* ModalBackdrop::get_Backdrop()
{
    return IsAlive(s_Backdrop) ? s_Backdrop : nullptr;
}

bool ModalBackdrop::get_IsShown()
{
    return get_Backdrop() != nullptr;
}

void ModalBackdrop::SetShown(bool show, System::Object* owner, System::String* sortingLayerName, ZizavEngine::Transform* parent, ZizavEngine::Vector3 localOffset)
{
    if (!show)
    {
        if (IsAlive(s_Backdrop))
            ZizavEngine::Object::Destroy(s_Backdrop);
        s_Backdrop = nullptr;
        s_Owner = nullptr;
        return;
    }
    if (!IsAlive(s_Backdrop))
    {
        ZizavEngine::GameObject* prefab = s_Prefab;
        if (!IsAlive(prefab))
            return;
        s_Backdrop = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        if (!IsAlive(s_Backdrop))
            return;
        s_Backdrop->set_name(prefab->get_name());
    }
    s_Owner = owner;
    ZizavEngine::Transform* own = s_Backdrop->get_transform();
    // The backdrop keeps its own size in the world whatever the parent's scale.
    const ZizavEngine::Vector3 size = ScaleOf(own);
    own->SetParent(parent, false);
    const ZizavEngine::Vector3 parentScale = ScaleOf(parent);
    own->set_localScale(ZizavEngine::Vector3 {size.x / parentScale.x, size.y / parentScale.y, size.z / parentScale.z});
    own->set_localPosition(localOffset);
    if (sortingLayerName != nullptr && sortingLayerName->get_Length() > 0)
        if (auto* drawn = GetComponentOf<ZizavEngine::SpriteRenderer>(s_Backdrop); drawn != nullptr)
            drawn->set_sortingLayerName(sortingLayerName);
    s_Backdrop->SetActive(true);
}
}
