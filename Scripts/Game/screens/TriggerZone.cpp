/*
 * Tracks whether a qualifying collider occupies an area and announces each change through typed
 * events. Enter and stay callbacks lead to Occupy, while an exit starts ReleaseRoutine, which
 * waits before it calls Release. The isOccupied flag links them: the routine clears it before
 * waiting, and if it is set again by the end, the release is dropped. Game state changes arrive
 * through a listener that lives from Start to OnDestroy and can call Release directly.
 */
#include "Scripts/Game/screens/TriggerZone.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Content/Manifest/levels/TriggerZones.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/level/GameState.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
bool TriggerZone::OnZoneLayer(ZizavEngine::Collider* other)
{
    return IsAlive(other) && other->get_gameObject()->get_layer() == ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::TriggerZones::kZoneLayerName));
}

bool TriggerZone::HasZoneTag(ZizavEngine::Collider* other)
{
    return IsAlive(other) && other->get_gameObject()->CompareTag(System::String::New(Manifest::TriggerZones::kZoneTag));
}

bool TriggerZone::Qualifies(ZizavEngine::Collider* other)
{
    return OnZoneLayer(other) || HasZoneTag(other);
}

void TriggerZone::Start()
{
    // An indicator that is already assigned wins over the child lookup. With neither, the zone
    // still works, as each use checks it first.
    if (indicator == nullptr)
    {
        ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::TriggerZones::kIndicatorChildName));
        indicator = IsAlive(child) ? child->get_gameObject() : nullptr;
    }
    TypedEvent<GameStateChangedEvent>::AddListener(this, &TriggerZone::OnStateEvent);
}

void TriggerZone::OnDestroy()
{
    // Takes the same object and function as the call in Start, so that the pair registered there
    // is the one removed.
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &TriggerZone::OnStateEvent);
    StopAllCoroutines();
}

void TriggerZone::OnStateEvent(System::Object* target, const GameStateChangedEvent& event)
{
    // The listener is static, so the zone comes back as a plain object and is cast and checked
    // before use.
    if (auto* zone = plat::do2rur::As<TriggerZone>(target); IsAlive(zone))
        zone->OnGameStateChanged(event.newState);
}

void TriggerZone::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if ((latching && isOccupied) || !Qualifies(other))
        return;
    // An entry cancels a pending release.
    StopAllCoroutines();
    Occupy();
}

void TriggerZone::OnTriggerStay(ZizavEngine::Collider* other)
{
    if ((latching && isOccupied) || !Qualifies(other))
        return;
    // Covers a second object still inside after another left: the exit cleared the flag, and this
    // sets it again before the delayed release checks it.
    if (!isOccupied)
        Occupy();
}

void TriggerZone::OnTriggerExit(ZizavEngine::Collider* other)
{
    // A latching zone ignores exits by layer and stays occupied, but a tagged object still
    // releases it through the test below.
    if (!latching && OnZoneLayer(other))
    {
        StartCoroutine(ReleaseRoutine(0.1f));
        return;
    }
    if (HasZoneTag(other))
        StartCoroutine(ReleaseRoutine(0.1f));
}

void TriggerZone::PlayZoneSound(std::int32_t single)
{
    LevelManager* level = get_sceneRef3();
    SoundLibrary* sounds = IsAlive(level) ? SoundLibrary::Shared() : nullptr;
    ZizavEngine::AudioSource* sound = sounds != nullptr ? sounds->GetSound(single) : nullptr;
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    if (IsAlive(sound) && IsAlive(manager))
        manager->PlaySoundAt(sound, get_transform()->get_position());
}

void TriggerZone::Occupy()
{
    // The sound depends on the old flag, so it must be tested before being set. A repeated entry
    // is silent but still sends the event.
    if (!isOccupied)
        PlayZoneSound(SoundLibrary::kZoneEnterSound);
    isOccupied = true;
    if (IsAlive(indicator))
        indicator->SetActive(false);
    TypedEvent<ZoneEnteredEvent>::Send(ZoneEnteredEvent {zoneId});
}

void TriggerZone::Release()
{
    // ReleaseRoutine has already cleared the flag, so its releases are heard; a state change that
    // releases a zone still occupied is silent.
    if (!isOccupied)
        PlayZoneSound(SoundLibrary::kZoneLeaveSound);
    if (IsAlive(indicator))
        indicator->SetActive(true);
    TypedEvent<ZoneLeftEvent>::Send(ZoneLeftEvent {zoneId});
    isOccupied = false;
}

void TriggerZone::OnGameStateChanged(std::int32_t state)
{
    if (state == GameState::Building || state == GameState::PartDelivery)
    {
        if (lastGameState == GameState::PausedWhileRunning || lastGameState == GameState::Running)
            Release();
    }
    else if (state == GameState::Running)
    {
        // Only a start from Building resets the zone; resuming from a pause keeps its occupancy.
        if (lastGameState == GameState::Building)
            Release();
    }
    // Stored last, because the tests above compare the new state with the previous one.
    lastGameState = state;
}

plat::do2rur::Iterator TriggerZone::ReleaseRoutine(float wait)
{
    isOccupied = false;
    // A positive releaseDelay replaces the caller's wait; zero or less keeps the 0.1 seconds
    // passed on exit.
    if (releaseDelay > 0.0f)
        wait = releaseDelay;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(wait);
    // An entry or a stay meanwhile occupied the zone again.
    if (!isOccupied)
        Release();
}
}
