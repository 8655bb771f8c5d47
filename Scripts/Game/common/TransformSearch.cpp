/*
 * Finds or makes children by name and zeroes chosen world axes; the two clear operations share
 * SearchClearAxes, one feeding it a position and the other Euler angles.
 */
#include "Scripts/Game/common/TransformSearch.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
// The bits combine: axes 5 is X and Z, so 3, 4, 5 becomes 0, 4, 0.
ZizavEngine::Vector3 SearchClearAxes(ZizavEngine::Vector3 value, std::int32_t axes)
{
    if ((axes & TransformSearch::kAxisX) != 0)
        value.x = 0.0f;
    if ((axes & TransformSearch::kAxisY) != 0)
        value.y = 0.0f;
    if ((axes & TransformSearch::kAxisZ) != 0)
        value.z = 0.0f;
    return value;
}
}

ZizavEngine::Transform* TransformSearch::FindDeepChild(ZizavEngine::Transform* parent, System::String* name)
{
    ZizavEngine::Transform* found = plat::do2rur::Ref<ZizavEngine::Transform>(parent)->Find(name);
    if (IsAlive(found))
        return found;
    // Each child's whole subtree is searched before the next child, so below the direct children a
    // deep match under the first child wins over a shallower one under the second.
    for (std::int32_t i = 0; i < parent->get_childCount(); ++i)
        if (ZizavEngine::Transform* deeper = FindDeepChild(parent->GetChild(i), name); IsAlive(deeper))
            return deeper;
    return nullptr;
}

ZizavEngine::Transform* TransformSearch::FindOrCreateChild(
    ZizavEngine::Transform* parent, System::String* name, ZizavEngine::Object* prefab, ZizavEngine::Vector3 position, ZizavEngine::Quaternion rotation)
{
    // A child already there is returned as it stands; prefab, position and rotation are not
    // applied to it.
    if (ZizavEngine::Transform* found = plat::do2rur::Ref<ZizavEngine::Transform>(parent)->Find(name); IsAlive(found))
        return found;
    auto* made = plat::do2rur::Cast<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, position, rotation));
    // The name and the parent let the next call find this child instead of making another.
    made->set_name(name);
    made->get_transform()->set_parent(parent);
    return made->get_transform();
}

void TransformSearch::ClearPositionAxes(ZizavEngine::Component* component, std::int32_t axes)
{
    ZizavEngine::Transform* transform = plat::do2rur::Ref<ZizavEngine::Component>(component)->get_transform();
    transform->set_position(SearchClearAxes(transform->get_position(), axes));
}

void TransformSearch::ClearRotationAxes(ZizavEngine::Component* component, std::int32_t axes)
{
    ZizavEngine::Transform* transform = plat::do2rur::Ref<ZizavEngine::Component>(component)->get_transform();
    // Goes through angles because zeroing a quaternion's components would not clear the turn about
    // one axis.
    const ZizavEngine::Vector3 angles = ZizavEngine::QuaternionMath::EulerAngles(transform->get_rotation());
    transform->set_rotation(ZizavEngine::QuaternionMath::Euler(SearchClearAxes(angles, axes)));
}
}
