/*
 * Answers true only while the level has a live machine whose physics is not active; a missing
 * level or a missing machine gives false.
 */
#include "Scripts/Game/parts/StateGatedPart.h"

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
bool StateGatedPart::GetQueryFlag()
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    ContraptionController* machine = IsAlive(level) ? level->GetGameModeValueB() : nullptr;
    return IsAlive(machine) && !machine->get_IsPhysicsActive();
}
}
