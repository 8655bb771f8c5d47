#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
class GoalItemHolder;
class GoalItemPicture;

// How a level's objectives are shown, beside its level manager: whether it shows none, its main
// item, and the pictures of its pickup and timed objectives, for their goal icons.
class ObjectiveIcons : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ObjectiveIcons, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, noObjectives)
    DO2RUR_FIELD(Public, GoalItemHolder*, mainGoalItem)
    DO2RUR_FIELD(Public, GoalItemPicture*, pickupGoalPicture)
    DO2RUR_FIELD(Public, GoalItemPicture*, timedGoalPicture)
    // The level's icons; a level without them gets them with the defaults (no pictures).
    static ObjectiveIcons* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<ObjectiveIcons>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
