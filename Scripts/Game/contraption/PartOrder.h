#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"

// The order in which the machine's parts are taken left to right, and the part categories it
// and the machine's control groups go by.
namespace Cobblecart
{
// One part as the ordering sees it: the part, its type, its world position and the key it is
// ordered by (its x).
struct PartSortEntry
{
    System::Object* object;
    std::int32_t partType;
    ZizavEngine::Vector3 position;
    float key;
};

struct PartOrder
{
    // The part type's group, with the groups 25 and 26 counted as 16.
    static std::int32_t GetCategory(std::int32_t partType);
    // 0 when either entry's category is 1, else by key: -1 when a's is smaller, 1 when larger.
    // Category 1 compares equal to everything, so this is no strict order: sort with an
    // insertion sort, which stays sound with it.
    static std::int32_t Compare(const PartSortEntry& a, const PartSortEntry& b);
};
}
