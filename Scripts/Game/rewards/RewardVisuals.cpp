#include "Scripts/Game/rewards/RewardVisuals.h"

#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void RewardVisuals::Awake()
{
    s_Instance = this;
}

void RewardVisuals::OnDestroy()
{
    if (s_Instance == this)
        s_Instance = nullptr;
}

RewardVisuals* RewardVisuals::get_Instance()
{
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

ZizavEngine::GameObject* RewardVisuals::CreateForKind(std::int32_t kind, ZizavEngine::Transform* parent, ZizavEngine::Vector3 localPosition, ZizavEngine::Vector3 scale, ZizavEngine::Quaternion rotation)
{
    RewardVisuals* registry = get_Instance();
    if (kind < 0 || kind >= kKindCount || registry == nullptr || registry->prefabs == nullptr || kind >= registry->prefabs->Length())
        return nullptr;
    return PlaceCopy((*registry->prefabs)[kind], parent, localPosition, scale, rotation);
}

ZizavEngine::GameObject* RewardVisuals::PlaceCopy(ZizavEngine::GameObject* prefab, ZizavEngine::Transform* parent, ZizavEngine::Vector3 localPosition, ZizavEngine::Vector3 scale,
    ZizavEngine::Quaternion rotation)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* visual = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(visual))
        return nullptr;
    ZizavEngine::Transform* transform = visual->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition(localPosition);
    transform->set_localScale(scale);
    transform->set_localRotation(rotation);
    return visual;
}
}
