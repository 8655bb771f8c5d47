/*
 * Checks the script-side random generator against a second copy of its recurrence kept in the
 * test. The tests set the generator's state by seed or directly, draw from it, and compare the
 * values or the state left behind. That state is shared by the static calls, so an expected value
 * depends on the draws made since the last seeding and on their order.
 */
#include "Runtime/Nubo/NuboTesting.h"
#include "Scripts/Engine/math/Random.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using ZizavEngine::Random;
using ZizavEngine::Vector2;

// xorshift128 with shifts 11, 8 and 19, written out here independently.
struct Xorshift
{
    std::uint32_t x, y, z, w;
    // Moves the words down one place and returns the new w. The left shift relies on 32-bit
    // unsigned arithmetic to drop the high bits.
    std::uint32_t Next()
    {
        std::uint32_t t = x ^ (x << 11);
        t ^= t >> 8;
        x = y;
        y = z;
        z = w;
        w = (t ^ w) ^ (w >> 19);
        return w;
    }
};

class RandomBindingsTests : public NuboTest
{};

TEST_F(RandomBindingsTests, SeedingAndTheFloatMappingReplayTheRecurrence)
{
    Random::set_seed(0);
    const Random::State state = Random::get_state();
    // Each word is the one before it times 1812433253 plus 1, modulo 2^32: 0 gives 1, 1 gives
    // 1812433254, and that gives 1900727103.
    EXPECT_EQ(static_cast<std::uint32_t>(state.s0), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(state.s1), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(state.s2), 1812433254u);
    EXPECT_EQ(static_cast<std::uint32_t>(state.s3), 1900727103u);
    Xorshift reference {0, 1, 1812433254u, 1900727103u};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Random::get_value(), static_cast<float>(reference.Next() & 0x7FFFFFu) * 1.1920930376e-07f);
    Random::InitState(1234);
    const float first = Random::get_value();
    Random::set_seed(1234);
    EXPECT_EQ(Random::get_value(), first);
    // Saving and restoring the state replays the same draws.
    const Random::State saved = Random::get_state();
    const float a = Random::Range(-3.0f, 9.0f);
    const std::int32_t b = Random::Range(0, 100);
    const Vector2 c = Random::get_insideUnitCircle();
    Random::set_state(saved);
    // The draws are repeated in their first order, since each one moves the state on for the next.
    EXPECT_EQ(Random::Range(-3.0f, 9.0f), a);
    EXPECT_EQ(Random::Range(0, 100), b);
    const Vector2 again = Random::get_insideUnitCircle();
    EXPECT_EQ(again.x, c.x);
    EXPECT_EQ(again.y, c.y);
    EXPECT_LE(c.x * c.x + c.y * c.y, 1.0001f);
}

TEST_F(RandomBindingsTests, RangesFollowTheirFormulasAtTheEdges)
{
    // Four zero words make the recurrence yield 0 for good, so the three draws below see u = 0.
    // The float range runs from max down to min, hence 7, while the int range starts at min, hence
    // -4.
    Random::State zero {};
    Random::set_state(zero);
    EXPECT_EQ(Random::get_value(), 0.0f);
    EXPECT_EQ(Random::Range(2.0f, 7.0f), 7.0f);
    EXPECT_EQ(Random::Range(-4, 9), -4);
    // The low 23 bits all ones map to exactly 1, which gives min.
    Random::State ones {};
    ones.s3 = 0x007FFFF0; // w ^ (w >> 19) = 0x007FFFFF
    Random::set_state(ones);
    EXPECT_EQ(Random::get_value(), 1.0f);
    // The draw above moved the state on, so it is set again.
    Random::set_state(ones);
    EXPECT_EQ(Random::Range(2.0f, 7.0f), 2.0f);
    // min == max does not advance the generator.
    Random::set_seed(77);
    const Random::State before = Random::get_state();
    EXPECT_EQ(Random::Range(5, 5), 5);
    const Random::State after = Random::get_state();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0);
    // Descending ranges count down from min: (0, 10].
    for (int i = 0; i < 200; ++i)
    {
        // This amounts to 10 - u mod 10: a remainder of 0 gives 10 and a remainder of 9 gives 1.
        const std::int32_t value = Random::Range(10, 0);
        EXPECT_GT(value, 0);
        EXPECT_LE(value, 10);
    }
    // The whole int32 span without overflow: min + u mod (2^32 - 1).
    Random::set_seed(5);
    Xorshift reference {};
    // The temporary state lives until the end of this statement, so its address is still good for
    // the copy.
    std::memcpy(&reference, &static_cast<const Random::State&>(Random::get_state()), sizeof(reference));
    const std::uint32_t u = reference.Next();
    // The sum wraps as unsigned: a remainder of 0 gives INT32_MIN, and the largest, 0xFFFFFFFE,
    // gives 0x7FFFFFFE, one below the excluded max.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX), static_cast<std::int32_t>(0x80000000u + u % 0xFFFFFFFFu));
    // The unit disc takes two steps.
    Random::set_seed(9);
    Random::get_insideUnitCircle();
    const Random::State afterCircle = Random::get_state();
    Random::set_seed(9);
    Random::get_value();
    Random::get_value();
    const Random::State afterTwo = Random::get_state();
    EXPECT_EQ(std::memcmp(&afterCircle, &afterTwo, sizeof(afterTwo)), 0);
}
}
