#include "Scripts/Game/parts/PartVariants.h"

#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
void LevelImpactExplosive::Explode()
{
    if (HasExploded())
        return;
    SetExploded(true);
    PushBodiesInRange();
    if (LevelManager* level = LevelManager::Current())
        level->PlayLevelSoundAt(level->explosionSound, Position());
    StartCoroutine(RemoveAfterEffect());
}

void ConnectorDisplayPart::OnActivated()
{
    ContraptionController* machine = get_Contraption();
    if (!IsAlive(machine) || machine->IsDisplayStyleA())
        return;
    machine->StartConnectorDisplay(3);
    machine->MakeJointsUnbreakable();
}
}
