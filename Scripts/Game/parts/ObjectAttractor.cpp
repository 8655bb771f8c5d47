/*
 * Gathers loose pickups near the component into a list and moves them toward it by writing their
 * positions directly. SetUp starts an empty list and hangs the marker under the component; Scan
 * then adds to the list and Pull walks it, both working only while the level's state is Running. A
 * pickup stays listed, even once it is destroyed, until SetUp replaces the array, which is why
 * Pull checks an entry before using it.
 */
#include "Scripts/Game/parts/ObjectAttractor.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/GoalZone.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/parts/BasePart.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

bool IsRunning()
{
    LevelManager* level = LevelManager::Current();
    return level != nullptr && level->get_GameState() == GameState::Running;
}

// Searches under the component by the template's name, so no pointer to the copy has to be kept
// between SetUp and RemoveMarker. Gives null when the template is not alive or nothing matches.
ZizavEngine::Transform* MarkerUnder(ZizavEngine::Transform* own, ZizavEngine::GameObject* marker)
{
    if (!IsAlive(marker))
        return nullptr;
    ZizavEngine::Transform* found = own->Find(marker->get_name());
    return IsAlive(found) ? found : nullptr;
}
}

// Runs on every enable, so pickups captured before a disable are forgotten.
void ObjectAttractor::SetUp()
{
    lastScanTime = 0.0f;
    captured = plat::do2rur::NewArray<ZizavEngine::GameObject*>(16);
    capturedCount = 0;
    LevelCatalog* data = LevelManager::Current() != nullptr ? LevelFeedback::GameData() : nullptr;
    if (data == nullptr || !IsAlive(data->attractorMarker) || MarkerUnder(get_transform(), data->attractorMarker) != nullptr)
        return;
    auto* marker = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(data->attractorMarker, get_transform()->get_position(), get_transform()->get_rotation()));
    if (!IsAlive(marker))
        return;
    // MarkerUnder searches by the template's name, so the copy has to bear exactly that name or
    // RemoveMarker would not find it.
    marker->set_name(data->attractorMarker->get_name());
    marker->get_transform()->SetParent(get_transform());
    marker->SetActive(true);
}

void ObjectAttractor::RemoveMarker()
{
    LevelCatalog* data = LevelManager::Current() != nullptr ? LevelFeedback::GameData() : nullptr;
    if (data != nullptr)
        if (ZizavEngine::Transform* marker = MarkerUnder(get_transform(), data->attractorMarker))
            ZizavEngine::Object::Destroy(marker->get_gameObject());
}

bool ObjectAttractor::IsWanted(ZizavEngine::GameObject* object)
{
    return GetComponentOf<LevelPickup>(object) != nullptr && PartOf(object) == nullptr && GetComponentOf<GoalZone>(object) == nullptr;
}

void ObjectAttractor::Scan()
{
    if (!IsRunning() || ZizavEngine::Time::get_time() - lastScanTime <= 0.5f)
        return;
    plat::do2rur::Array<ZizavEngine::Collider*>* near = ZizavEngine::Physics::OverlapSphere(get_transform()->get_position(), radius);
    for (std::int32_t i = 0; near != nullptr && i < near->Length(); ++i)
    {
        ZizavEngine::Collider* collider = (*near)[i];
        if (!IsAlive(collider))
            continue;
        ZizavEngine::GameObject* object = collider->get_gameObject();
        if (!IsWanted(object))
            continue;
        // An object can turn up again through a second collider or in a later scan; a double entry
        // would make Pull move it twice per physics step.
        bool known = false;
        for (std::int32_t k = 0; k < capturedCount && !known; ++k)
            known = (*captured)[k] == object;
        if (!known)
            captured = Append(captured, capturedCount, object);
    }
    lastScanTime = ZizavEngine::Time::get_time();
}

void ObjectAttractor::Pull()
{
    if (!IsRunning())
        return;
    const Vector3 here = get_transform()->get_position();
    for (std::int32_t i = 0; i < capturedCount; ++i)
    {
        ZizavEngine::GameObject* object = (*captured)[i];
        if (!IsAlive(object))
            continue;
        ZizavEngine::Transform* moved = object->get_transform();
        const Vector3 at = moved->get_position();
        const Vector3 dir {here.x - at.x, here.y - at.y, here.z - at.z};
        const float distance = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        // Already at the centre: there is no way to go.
        if (distance <= 0.0f)
            continue;
        // Dividing by the distance makes up for dir not being normalised. With radius 5, speeds 8
        // near and 3 far, distance 2.5 and a 0.02 s step, the speed is 5.5, the move 0.11 units
        // and step 0.044.
        const float step = ZizavEngine::Mathf::Lerp(nearSpeed, farSpeed, distance / radius) * ZizavEngine::Time::get_fixedDeltaTime() / distance;
        moved->set_position(Vector3 {at.x + dir.x * step, at.y + dir.y * step, at.z + dir.z * step});
    }
}

ZizavEngine::GameObject* ObjectAttractor::GetCaptured(std::int32_t index)
{
    // The bound is the count, not the array's length, because slots past the count hold no
    // capture.
    return index >= 0 && index < capturedCount ? (*captured)[index] : nullptr;
}
}
