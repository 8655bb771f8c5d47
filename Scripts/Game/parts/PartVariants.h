#pragma once

#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"

// Small variants of the part classes.
namespace Cobblecart
{
// An explosive the level places: it explodes like the machine's, without the machine's
// bookkeeping, and can explode again after a reset.
class LevelImpactExplosive : public ExplosivePart
{
    DO2RUR_CLASS(LevelImpactExplosive, ExplosivePart)
public:
    void Explode() override;
    // No subscription to the detonation command and no count at the run's start.
    void OnEnterSimulation() override {}
    void OnReset() override { SetExploded(false); }
    DO2RUR_END
};

// A part that, tapped in the run, shows the machine's connector display in its second style
// and makes the machine's joints unbreakable.
class ConnectorDisplayPart : public BasePart
{
    DO2RUR_CLASS(ConnectorDisplayPart, BasePart)
public:
    void OnActivated() override;
    DO2RUR_END
};
}
