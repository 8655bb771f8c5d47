#pragma once

#include <cstdint>
#include <vector>

// The groups of parts that share one control in the running game: parts of one type group and
// counter slot, with their mean position.
namespace Cobblecart
{
struct PartGroupSummary
{
    std::int32_t category = 0;
    std::int32_t slot = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::int32_t count = 0;
};

// Adds a part to the summary of its category (PartOrder::GetCategory) and slot, or starts one; positions are summed.
void AddToPartGroup(std::vector<PartGroupSummary>& groups, std::int32_t partType, std::int32_t slot, float x, float y, float z);
// 0 when either group is of category 1, else by x: -1 when b lies farther right, 1 when a does.
std::int32_t ComparePartGroups(const PartGroupSummary& a, const PartGroupSummary& b);
// The sums become means, and the groups are ordered by ComparePartGroups. The order is an
// insertion sort, stable and safe although the comparison is no strict order.
void FinishPartGroups(std::vector<PartGroupSummary>& groups);
}
