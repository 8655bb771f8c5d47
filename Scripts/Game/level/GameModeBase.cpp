/*
 * Turns both finish requests into the level's end and passes other states through unchanged.
 */
#include "Scripts/Game/level/GameModeBase.h"

#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
std::int32_t StandardGameMode::NextState(std::int32_t requested)
{
    if (requested == kStateFinishRequested || requested == kStateFinishShown)
        return kStateLevelEnd;
    return requested;
}
}
