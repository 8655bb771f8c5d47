#pragma once

#include <cstdint>

// State of the xorshift128 generator behind the script-facing random functions.
struct RandomState
{
    uint32_t x, y, z, w;
};
static_assert(sizeof(RandomState) == 16);

// Four generators side by side, word by word: x of lanes 0..3, then y, z, w; lane j is made of
// words j, 4 + j, 8 + j and 12 + j.
struct RandomState4
{
    uint32_t words[16];

    RandomState Lane(int j) const { return {words[j], words[4 + j], words[8 + j], words[12 + j]}; }
};

// The seed chain: x = seed, then each word = previous * 1812433253 + 1 (mod 2^32).
RandomState SeedRandomState(uint32_t seed);

// The process-wide state, seeded from the calendar time at load. Not locked: callers on several
// threads serialise their use.
RandomState& GetGlobalRandomState();

// Lane j seeded by the chain from seed + 367 * j.
void InitRandomState4(RandomState4& out, uint32_t seed);
