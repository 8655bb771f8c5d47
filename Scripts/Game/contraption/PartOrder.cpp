/*
 * Sorts part types into categories and compares two entries by key, where a category of 1 on
 * either side settles the result before a key is read.
 */
#include "Scripts/Game/contraption/PartOrder.h"

#include "Scripts/Game/contraption/GridDirections.h"

namespace Cobblecart
{
std::int32_t PartOrder::GetCategory(std::int32_t partType)
{
    const std::int32_t group = TypeGroup(partType);
    return group == 25 || group == 26 ? 16 : group;
}

std::int32_t PartOrder::Compare(const PartSortEntry& a, const PartSortEntry& b)
{
    if (GetCategory(a.partType) == 1 || GetCategory(b.partType) == 1)
        return 0;
    if (a.key < b.key)
        return -1;
    return a.key > b.key ? 1 : 0;
}
}
