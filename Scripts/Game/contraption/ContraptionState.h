#pragma once

// The controller's native state and the small helpers its source files share.

#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ConnectedComponents.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/ContraptionGrid.h"
#include "Scripts/Game/contraption/GridPart.h"
#include "Scripts/Game/contraption/PartGroups.h"
#include "Scripts/Game/contraption/SlotCounters.h"
#include "Scripts/Game/parts/BasePart.h"

#include <vector>

namespace Cobblecart
{
// The machine's native bookkeeping. It holds the parts' records by address; the parts
// themselves stay alive through the controller's kept list.
struct ContraptionState
{
    ContraptionGrid grid;
    // The layout as the last run's start recorded it.
    ListContainer dataset;
    ConnectedComponents components;
    // One record per joint made between two parts; the engine joints sit in the controller's
    // collected array at the same index.
    std::vector<JointConnectionStruct> jointConnections;
    SlotCounters partCounters;
    SlotCounters consumerCounters;
    SlotCounters otherCounters;
    std::vector<PartGroupSummary> partGroups;
};

inline std::vector<float> StrengthsOf(plat::do2rur::Array<float>* strengths)
{
    std::vector<float> values;
    if (strengths != nullptr)
        for (std::int32_t i = 0; i < strengths->Length(); ++i)
            values.push_back((*strengths)[i]);
    return values;
}

// A record whose part was destroyed reads as gone.
inline void RefreshLiveness(ContraptionGrid& grid)
{
    for (GridPart* record : grid.GetParts())
        if (record->alive && !IsAlive(static_cast<BasePart*>(record->owner)))
            record->alive = false;
}
}
