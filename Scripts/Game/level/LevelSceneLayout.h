#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// Where the level's scenery stands, beside its level manager: the ground and the goal (centre
// and size each, the level record's over the level's own), the capture zone (none while its size
// is zero) and the effect it shows, the building view's centre and half height, and the scene
// objects the level moves there: the ground's and goal's views, the pickup, and what sinks out
// of view when the level closes (none when null).
class LevelSceneLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelSceneLayout, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, groundCenter)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, groundSize)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, goalCenter)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, goalSize)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, captureCenter)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, captureSize)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, captureEffect)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, viewCenter)
    DO2RUR_FIELD(Public, float, viewHalfHeight)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, groundView)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, goalView)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pickupObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, finishObject)
    // The level's layout; a level without one gets one with the defaults (all zero, no objects).
    static LevelSceneLayout* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelSceneLayout>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
