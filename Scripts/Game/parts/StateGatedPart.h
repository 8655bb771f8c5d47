#pragma once

#include "Scripts/Game/common/PartBehaviourBase.h"

// A part behaviour answering the part base's queries with a fixed code and whether the level's
// running machine has yet to start its physics.
namespace Cobblecart
{
class StateGatedPart : public PartBehaviourBase
{
    DO2RUR_CLASS(StateGatedPart, PartBehaviourBase)
public:
    std::int32_t GetQueryValue() override { return 2; }
    // False without a level or a running machine.
    bool GetQueryFlag() override;
    DO2RUR_END
};
}
