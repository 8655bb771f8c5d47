/*
 * Keeps signed tallies in rows of eight per key; once a row exists it is adjusted or zeroed but
 * not removed. Writing to a bad slot throws, while reading one, or reading an unknown key, gives
 * 0. HasCount and HasAnyCount build on that and need no range checks of their own.
 */
#include "Scripts/Game/contraption/SlotCounters.h"

#include <stdexcept>

namespace Cobblecart
{
void SlotCounters::AddToSlotCounter(std::int32_t key, std::int32_t slot, std::int32_t delta)
{
    if (slot < 0 || slot >= kSlots)
        throw std::out_of_range("counter slot outside 0..7");
    const auto found = m_Counters.find(key);
    if (found != m_Counters.end())
    {
        // An existing row takes negative deltas with no floor: a count of 1 changed by -3 becomes
        // -2, which HasCount reports as false.
        found->second[static_cast<std::size_t>(slot)] += delta;
        return;
    }
    if (delta < 1)
        return;
    std::array<std::int32_t, kSlots> slots {};
    slots[static_cast<std::size_t>(slot)] = delta;
    m_Counters.emplace(key, slots);
}

std::int32_t SlotCounters::Get(std::int32_t key, std::int32_t slot) const
{
    const auto found = m_Counters.find(key);
    if (found == m_Counters.end() || slot < 0 || slot >= kSlots)
        return 0;
    return found->second[static_cast<std::size_t>(slot)];
}

bool SlotCounters::HasCount(std::int32_t key, std::int32_t slot) const
{
    return Get(key, slot) > 0;
}

void SlotCounters::ZeroAll()
{
    for (auto& entry : m_Counters)
        entry.second.fill(0);
}

std::int32_t SlotCounters::CountConsumerGroups() const
{
    std::int32_t groups = 0;
    for (const auto& [key, slots] : m_Counters)
    {
        if (key == 6)
            continue;
        // Slots are counted, not summed, so a slot holding 5 adds one group.
        for (std::size_t slot = 0; slot < 4; ++slot)
        {
            if (slots[slot] > 0)
                ++groups;
        }
    }
    return groups;
}

bool HasAnyCount(const SlotCounters& parts, const SlotCounters& consumers, const SlotCounters& others, std::int32_t key, std::int32_t slot)
{
    return parts.HasCount(key, slot) || consumers.HasCount(key, slot) || others.HasCount(key, slot);
}
}
