#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
// A level's own camera route, beside its level manager, which the camera's path flies instead of
// its own: x, y and orthographic size per waypoint; without one whole waypoint the level has none.
class LevelCameraRoute : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelCameraRoute, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, cameraRoute)
    // The level's route; a level without one gets an empty one.
    static LevelCameraRoute* Of(ZizavEngine::Component* level) { return IsAlive(level) ? GetOrAddComponent<LevelCameraRoute>(level->get_gameObject()) : nullptr; }
    DO2RUR_END
};
}
