/*
 * Decides whether a level's time and pickup objectives are met, reading the current level afresh
 * on each call and answering false when there is none.
 */
#include "Scripts/Game/level/Challenge.h"

#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/collectibles/LevelPickup.h"

namespace Cobblecart
{
bool TimedChallenge::IsCompleted()
{
    LevelManager* level = LevelManager::Current();
    // The limit is inclusive: with time 30, a run of exactly 30 seconds completes it.
    return level != nullptr && level->get_GoalReachedFlag() && level->get_GoalRunTime() <= time;
}

bool PickupChallenge::IsCompleted()
{
    LevelManager* level = LevelManager::Current();
    if (level == nullptr || !IsAlive(LevelSceneLayout::Of(level)->pickupObject))
        return false;
    LevelPickup* pickup = GetComponentOf<LevelPickup>(LevelSceneLayout::Of(level)->pickupObject);
    return pickup != nullptr && pickup->get_Collected();
}
}
