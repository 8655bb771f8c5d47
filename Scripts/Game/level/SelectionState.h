#pragma once

#include <cstdint>

// The player's selection state as far as the hints read it: its first counter (how many
// selections were made).
namespace Cobblecart
{
class SelectionState
{
public:
    static std::int32_t get_FirstCounter() { return s_FirstCounter; }
    static void set_FirstCounter(std::int32_t value) { s_FirstCounter = value; }

private:
    static inline std::int32_t s_FirstCounter = 0;
};
}
