/*
 * Draws random numbers for scripts from one shared engine state. Floats, ranges and disc points
 * are all built on the same step function, so a draw of one kind moves the sequence for the
 * others. Seeding replaces that state, and scripts can copy it out and put it back to resume from
 * the same point.
 */
#include "Runtime/Math/RandomState.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// ZizavEngine.Random over the engine's one xorshift128 state. A given seed must replay the
// same sequence, so the step, the float mapping and the range formulas are exact.
namespace
{
uint32_t NextRandom()
{
    RandomState& s = GetGlobalRandomState();
    uint32_t t = s.x ^ (s.x << 11);
    t = t ^ (t >> 8);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    // Runs last: w has already moved into z, and the new w still mixes in the old one.
    s.w = (t ^ s.w) ^ (s.w >> 19);
    return s.w;
}

// The low 23 bits over [0, 1], both ends reachable.
float NextFloat()
{
    return static_cast<float>(NextRandom() & 0x7FFFFFu) * 1.1920930376e-07f;
}

// The weights run backwards: r = 0 gives max and r = 1 gives min. For Range(0, 10), r = 0.25 gives
// 0 + 0.75 * 10 = 7.5.
float RangeOf(float r, float min, float max)
{
    const float weightedMin = r * min;
    const float weightedMax = (1.0f - r) * max;
    return weightedMin + weightedMax;
}

void Random_set_seed(int32_t seed)
{
    GetGlobalRandomState() = SeedRandomState(static_cast<uint32_t>(seed));
}

void Random_INTERNAL_get_state(void* out)
{
    std::memcpy(Scripting::Required(out), &GetGlobalRandomState(), sizeof(RandomState));
}

// Overwrites the whole state as raw bytes, so value must point to sizeof(RandomState) readable
// bytes.
void Random_INTERNAL_set_state(const void* value)
{
    std::memcpy(&GetGlobalRandomState(), Scripting::Required(value), sizeof(RandomState));
}

float Random_get_value()
{
    return NextFloat();
}

float Random_Range(float min, float max)
{
    return RangeOf(NextFloat(), min, max);
}

// Unsigned spans, so the full int32 range works; the modulo's small bias is kept.
int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    // Equal bounds return before the draw, so the sequence does not advance.
    if (min == max)
        return min;
    const uint32_t u = NextRandom();
    if (min < max)
        return static_cast<int32_t>(static_cast<uint32_t>(min) + u % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
    // Reversed bounds count down from min, with max still excluded: (5, 2) has span 3 and yields
    // 5, 4 or 3.
    return static_cast<int32_t>(static_cast<uint32_t>(min) - u % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
}

// Uniform over the disc's area.
void Random_GetRandomUnitCircle(void* out)
{
    const float angle = RangeOf(NextFloat(), 0.0f, 6.2831855f);
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    // The square root offsets area growing with the radius squared; without it points would crowd
    // the centre. The angle is drawn first, and swapping the draws would change seeded results.
    const float radius = std::sqrt(RangeOf(NextFloat(), 0.0f, 1.0f));
    const float point[2] = {c * radius, s * radius};
    std::memcpy(Scripting::Required(out), point, sizeof(point));
}
}

void RegisterRandomInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Random::set_seed", reinterpret_cast<const void*>(&Random_set_seed));
    // Shares the set_seed function, so both names give the same sequence for a seed.
    scripting_add_internal_call("ZizavEngine.Random::InitState", reinterpret_cast<const void*>(&Random_set_seed));
    scripting_add_internal_call("ZizavEngine.Random::INTERNAL_get_state", reinterpret_cast<const void*>(&Random_INTERNAL_get_state));
    scripting_add_internal_call("ZizavEngine.Random::INTERNAL_set_state", reinterpret_cast<const void*>(&Random_INTERNAL_set_state));
    scripting_add_internal_call("ZizavEngine.Random::get_value", reinterpret_cast<const void*>(&Random_get_value));
    scripting_add_internal_call("ZizavEngine.Random::Range", reinterpret_cast<const void*>(&Random_Range));
    scripting_add_internal_call("ZizavEngine.Random::RandomRangeInt", reinterpret_cast<const void*>(&Random_RandomRangeInt));
    scripting_add_internal_call("ZizavEngine.Random::GetRandomUnitCircle", reinterpret_cast<const void*>(&Random_GetRandomUnitCircle));
}
