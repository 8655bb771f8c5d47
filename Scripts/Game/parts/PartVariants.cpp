/*
 * Gives a few special parts their own reactions on top of the shared part behaviour. The connector
 * part and the level switch work together through one static instance, which is set in Awake and
 * looked up at each use, so a level without a switch simply leaves nothing to toggle.
 */
#include "Scripts/Game/parts/PartVariants.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"

namespace Cobblecart
{
void TypeTenPart::Ctor()
{
    BasePart::Ctor();
    checkBounds = true;
}

void LevelImpactExplosive::Explode()
{
    if (HasExploded())
        return;
    // Marked before the push and the effects, so a call that comes back here meanwhile returns at
    // the check above.
    SetExploded(true);
    PushBodiesInRange(force, radius, true);
    if (LevelManager::Current() != nullptr)
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ExplosionSound), Position());
    SpawnEffect(effectPrefab, 5.0f);
    SpawnEffect(secondEffectPrefab, 4.0f);
    RecordExplosion();
    StartCoroutine(CreateExplosionRoutine());
}

void ConnectorDisplayPart::OnActivated()
{
    ContraptionController* machine = get_Contraption();
    if (!IsAlive(machine) || machine->IsDisplayStyleA())
        return;
    machine->StartConnectorDisplay(3);
    machine->MakeJointsUnbreakable();
}

void ConnectorDisplayPart::OnEnterSimulation()
{
    BasePart::OnEnterSimulation();
    SyncSwitch();
}

void ConnectorDisplayPart::SyncSwitch()
{
    LevelSwitch* levelSwitch = LevelSwitch::get_Instance();
    if (levelSwitch == nullptr)
        return;
    ContraptionController* machine = get_Contraption();
    const bool accessory = IsAlive(machine) && machine->get_AccessoryEnabled();
    // Toggle only flips, so the state is compared first: wanted on and now off flips once, and a
    // second call changes nothing. An enabled accessory leaves the switch as it is.
    if (!accessory && switchWanted && !levelSwitch->get_IsOn())
        levelSwitch->Toggle();
    else if (!accessory && !switchWanted && levelSwitch->get_IsOn())
        levelSwitch->Toggle();
}

void ConnectorDisplayPart::SwitchOffIfOn()
{
    if (LevelSwitch* levelSwitch = LevelSwitch::get_Instance(); levelSwitch != nullptr && levelSwitch->get_IsOn())
        levelSwitch->Toggle();
}

void LevelSwitch::OnDestroy()
{
    // A newer switch may have taken the place already and must keep it.
    if (s_Instance == this)
        s_Instance = nullptr;
}

LevelSwitch* LevelSwitch::get_Instance()
{
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}
}
