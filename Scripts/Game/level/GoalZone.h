#pragma once

#include "Scripts/Game/parts/PartTrigger.h"

namespace Cobblecart
{
// The goal: a part trigger that ends the level when the running machine reaches it, telling the
// game mode the type of the part that touched.
class GoalZone : public PartTrigger
{
    DO2RUR_CLASS(GoalZone, PartTrigger)
public:
    void OnPartReached(BasePart* wanted, BasePart* touching) override;
    DO2RUR_END
};
}
