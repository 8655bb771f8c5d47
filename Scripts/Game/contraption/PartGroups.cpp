/*
 * Gathers parts into groups by category and slot, then averages their positions and orders the
 * groups from left to right.
 */
#include "Scripts/Game/contraption/PartGroups.h"

#include "Scripts/Game/contraption/PartOrder.h"

#include <utility>

namespace Cobblecart
{
// Positions are only summed here; they become averages in FinishPartGroups, which must run once,
// after the last part.
void AddToPartGroup(std::vector<PartGroupSummary>& groups, std::int32_t partType, std::int32_t slot, float x, float y, float z)
{
    const std::int32_t category = PartOrder::GetCategory(partType);
    for (PartGroupSummary& group : groups)
        if (group.category == category && group.slot == slot)
        {
            group.x += x;
            group.y += y;
            group.z += z;
            ++group.count;
            return;
        }
    groups.push_back(PartGroupSummary {category, slot, x, y, z, 1});
}

// Category 1 compares equal to everything, so this is no consistent ordering and does not suit
// std::sort.
std::int32_t ComparePartGroups(const PartGroupSummary& a, const PartGroupSummary& b)
{
    if (a.category == 1 || b.category == 1)
        return 0;
    if (a.x < b.x)
        return -1;
    return a.x > b.x ? 1 : 0;
}

void FinishPartGroups(std::vector<PartGroupSummary>& groups)
{
    for (PartGroupSummary& group : groups)
    {
        group.x /= static_cast<float>(group.count);
        group.y /= static_cast<float>(group.count);
        group.z /= static_cast<float>(group.count);
    }
    // Only neighbours are swapped, so no group passes one of category 1: x 5, category 1, x 2
    // stays as it is. Equal groups keep their order.
    for (std::size_t i = 1; i < groups.size(); ++i)
        for (std::size_t j = i; j > 0 && ComparePartGroups(groups[j - 1], groups[j]) > 0; --j)
            std::swap(groups[j - 1], groups[j]);
}
}
