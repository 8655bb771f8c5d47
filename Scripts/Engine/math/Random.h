#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/math/MathTypes.h"

// ZizavEngine.Random: every draw comes from the engine's one xorshift128 generator; the
// script side only wraps the internal calls.
namespace ZizavEngine
{
class Random : public System::Object
{
    DO2RUR_CLASS(Random, System::Object)
public:
    // The generator's four words x, y, z, w, copied unchanged both ways.
    struct State
    {
        DO2RUR_STRUCT(State)
        DO2RUR_FIELD(Private, std::int32_t, s0)
        DO2RUR_FIELD(Private, std::int32_t, s1)
        DO2RUR_FIELD(Private, std::int32_t, s2)
        DO2RUR_FIELD(Private, std::int32_t, s3)
        DO2RUR_END
    };

    static void set_seed(std::int32_t value);
    DO2RUR_METHOD(set_seed)
    static void InitState(std::int32_t seed);
    DO2RUR_METHOD(InitState)
    static State get_state();
    DO2RUR_METHOD(get_state)
    static void set_state(State value);
    DO2RUR_METHOD(set_state)
    static float get_value();
    DO2RUR_METHOD(get_value)
    // Both ends reachable.
    static float Range(float min, float max);
    DO2RUR_METHOD_AS(Range, float (*)(float, float))
    // From min toward max, max excluded; min == max gives min without a draw.
    static std::int32_t Range(std::int32_t min, std::int32_t max) { return RandomRangeInt(min, max); }
    DO2RUR_METHOD_AS(Range, std::int32_t (*)(std::int32_t, std::int32_t))
    static std::int32_t RandomRangeInt(std::int32_t min, std::int32_t max);
    DO2RUR_METHOD(RandomRangeInt)
    static Vector2 get_insideUnitCircle();
    DO2RUR_METHOD(get_insideUnitCircle)

    static void INTERNAL_get_state(State* value);
    static void INTERNAL_set_state(const State* value);
    static void GetRandomUnitCircle(Vector2* output);
    DO2RUR_END
};
}
