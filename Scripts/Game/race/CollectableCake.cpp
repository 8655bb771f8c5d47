/*
 * Runs a race cake from numbering to pickup. A machine part entering the trigger leads to Collect,
 * which marks the cake taken, hides it and then tells the game's channel and the cake's own
 * listeners, in that order. ResetCake makes it ready to be taken again, with its number and
 * listeners kept.
 */
#include "Scripts/Game/race/CollectableCake.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
void CollectableCake::Awake()
{
    // Takes the count before it grows: the first cake gets 0, the next 1.
    Index = s_LiveCount++;
    Reserved = false;
}

void CollectableCake::OnDestroy()
{
    ShutDown();
    --s_LiveCount;
}

void CollectableCake::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!IsAlive(other) || FindPartInParents(other) == nullptr)
        return;
    Collect();
}

void CollectableCake::add_CollectedEvent(CollectedHandler* handler)
{
    CollectedEvent = CollectedHandler::Combine(CollectedEvent, handler);
}

void CollectableCake::remove_CollectedEvent(CollectedHandler* handler)
{
    CollectedEvent = CollectedHandler::Remove(CollectedEvent, handler);
}

std::string CollectableCake::GetName()
{
    std::string name = Manifest::CakeRace::kCakeNameFormat;
    // The format must contain "{0}"; without it the replace would throw.
    name.replace(name.find("{0}"), 3, std::to_string(Index));
    return name;
}

void CollectableCake::Collect()
{
    LevelManager* level = LevelManager::Current();
    if (!IsAlive(level) || level->get_GameState() != GameState::Running || Collected)
        return;
    SpawnCollectEffect();
    // Without the sounds the cake stays to be taken again.
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetStoredInstance();
    if (!IsAlive(SoundLibrary::Shared()) || sounds == nullptr)
        return;
    sounds->PlaySound(SoundLibrary::Shared()->get_PickupSound());
    // Set before anyone is told, so listeners see the cake as taken and a nested Collect call
    // stops at the check above.
    Collected = true;
    SetHidden(true);
    TypedEvent<CakeCollectedEvent>::Send(CakeCollectedEvent {this});
    RaiseCollected();
}

void CollectableCake::RaiseCollected()
{
    if (CollectedEvent != nullptr)
        CollectedEvent->Invoke(this);
}

void CollectableCake::ResetCake()
{
    Collected = false;
    SetHidden(false);
}
}
