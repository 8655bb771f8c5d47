#include "Runtime/Math/RandomState.h"

#include <ctime>

RandomState SeedRandomState(uint32_t seed)
{
    RandomState s;
    s.x = seed;
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    return s;
}

RandomState& GetGlobalRandomState()
{
    // Seeded on first use, so static initializers elsewhere never see it unseeded.
    static RandomState state = SeedRandomState(static_cast<uint32_t>(std::time(nullptr)));
    return state;
}

namespace
{
// Seeds the state when the program loads.
const bool g_GlobalRandomStateSeeded = (GetGlobalRandomState(), true);
}

void InitRandomState4(RandomState4& out, uint32_t seed)
{
    for (uint32_t j = 0; j < 4; ++j)
    {
        const RandomState lane = SeedRandomState(seed + 367u * j);
        out.words[j] = lane.x;
        out.words[4 + j] = lane.y;
        out.words[8 + j] = lane.z;
        out.words[12 + j] = lane.w;
    }
}
