#include "Scripts/Game/ui/PosedPartGroup.h"

#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart
{
ZizavEngine::Transform* PosedPartGroup::FindDeepChild(ZizavEngine::Transform* parent, const std::string& name)
{
    for (std::int32_t i = 0; IsAlive(parent) && i < parent->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = parent->GetChild(i);
        if (child->get_name() != nullptr && child->get_name()->ToUtf8() == name)
            return child;
        if (ZizavEngine::Transform* found = FindDeepChild(child, name))
            return found;
    }
    return nullptr;
}

void PosedPartGroup::ApplyPose()
{
    for (std::int32_t n = 0; partNames != nullptr && n < partNames->Length(); ++n)
    {
        const std::string name = (*partNames)[n] != nullptr ? (*partNames)[n]->ToUtf8() : std::string();
        ZizavEngine::Transform* part = FindDeepChild(get_transform(), name);
        if (part == nullptr)
            continue;
        if (ZizavEngine::Collider* collider = GetComponentOf<ZizavEngine::Collider>(part->get_gameObject()); IsAlive(collider) && !collider->get_enabled())
            continue;
        std::int32_t saved = -1;
        for (std::int32_t i = 0; i < savedCount && saved < 0; ++i)
            if ((*savedNames)[i]->ToUtf8() == name)
                saved = i;
        if (saved >= 0)
        {
            part->set_localPosition((*savedPositions)[saved]);
            part->set_localRotation((*savedRotations)[saved]);
            part->set_localScale((*savedScales)[saved]);
        }
        else
        {
            std::int32_t count = savedCount;
            savedNames = Append(savedNames, count, (*partNames)[n]);
            count = savedCount;
            savedPositions = AppendValue(savedPositions, count, part->get_localPosition());
            count = savedCount;
            savedRotations = AppendValue(savedRotations, count, part->get_localRotation());
            savedScales = AppendValue(savedScales, savedCount, part->get_localScale());
        }
        const float sign = part->get_position().x >= 0.0f ? 1.0f : -1.0f;
        part->set_localRotation(part->get_localRotation() * ZizavEngine::QuaternionMath::AngleAxis(sign * -180.0f, ZizavEngine::Vector3 {0, 0, -1}));
        part->set_localScale(ZizavEngine::Vector3 {0.1f, 0.1f, 0.1f});
    }
}
}
