#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace Cobblecart
{
// Where the level's machine starts: the game mode makes the machine at this object's place.
class StartMarker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StartMarker, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_END
};
}
