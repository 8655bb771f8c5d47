#pragma once

#include <array>
#include <cstdint>
#include <map>

// Eight-slot counters per key, kept by the part types and rebuilt from the machine's switchable
// parts.
namespace Cobblecart
{
class SlotCounters
{
public:
    static constexpr std::int32_t kSlots = 8;

    // A missing key is created only for a positive delta. A slot outside 0..7 is the caller's
    // fault and raises std::out_of_range.
    void AddToSlotCounter(std::int32_t key, std::int32_t slot, std::int32_t delta);
    bool HasCount(std::int32_t key, std::int32_t slot) const;
    std::int32_t Get(std::int32_t key, std::int32_t slot) const;
    // Every slot back to 0; the keys stay.
    void ZeroAll();
    // Over every key but 6, the number of slots 0 to 3 that hold a positive count.
    std::int32_t CountConsumerGroups() const;

private:
    std::map<std::int32_t, std::array<std::int32_t, kSlots>> m_Counters;
};

// True at the first of the three counter sets that holds a positive count in the slot.
bool HasAnyCount(const SlotCounters& parts, const SlotCounters& consumers, const SlotCounters& others, std::int32_t key, std::int32_t slot);
}
