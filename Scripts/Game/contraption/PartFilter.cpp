/*
 * Decides whether a group command applies to a part.
 */
#include "Scripts/Game/contraption/PartFilter.h"

#include "Scripts/Game/parts/BasePart.h"

namespace Cobblecart
{
// A null part never passes; otherwise the part's own values go to the overload below.
bool PartFilter::Passes(BasePart* part) const
{
    return part != nullptr && Passes(part->partType, part->GetFilterValue(), part->GetFilterFlagA(), part->GetFilterFlagB());
}

// A part without a state value passes even when its power already equals the flag.
bool PartFilter::Passes(std::int32_t partType, std::int32_t slot, bool powerEnabled, bool hasStateValue) const
{
    return partType == reference.partType && slot == reference.slot && (powerEnabled != flag || !hasStateValue);
}
}
