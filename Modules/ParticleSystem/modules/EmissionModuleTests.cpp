/*
 * Checks the particle counts of rates, bursts and distance against numbers worked out by hand.
 * Each test starts with a new module whose rate over time is 0 and a freshly reset state. Within a
 * test the calls share that state, so the carried fraction and the random sequence run on from one
 * call to the next and their order matters.
 */
#include "Modules/ParticleSystem/modules/EmissionModule.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class EmissionModuleTests : public testing::Test
{
protected:
    EmissionModuleTests()
        : emission(kMemParticles)
    {
        // With no rate, a burst test counts burst particles alone.
        emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
        state.Reset(0);
    }

    // The counts of consecutive steps of the given length from time 0 in a cycle of duration.
    std::vector<uint32_t> Counts(float step, int steps, float duration)
    {
        std::vector<uint32_t> counts;
        float t = 0.0f;
        for (int i = 0; i < steps; ++i)
        {
            float next = t + step;
            // Only a step that passes the end wraps. From 4.75 a step of 0.25 ends at 5 and stays
            // there; the next one ends at 0.25, and an end before the start tells EmitOverTime
            // that the cycle wrapped.
            if (next > duration)
                next -= duration;
            uint32_t rate = 0;
            counts.push_back(emission.EmitOverTime(state, rate, t, next, duration));
            t = next;
        }
        return counts;
    }

    EmissionModule emission;
    EmissionState state;
};

TEST_F(EmissionModuleTests, FractionsOfAParticleCarryOverToTheNextStep)
{
    emission.rateOverTime.ResetToMode(kMMCScalar, 2.0f);
    // 2 a second x 0.25 s is 0.5 a step, so every second step completes a whole particle.
    EXPECT_EQ((std::vector<uint32_t> {0, 1, 0, 1, 0, 1}), Counts(0.25f, 6, 5.0f));
    // Half a particle a step: the next step's particles are spread over two steps' worth.
    EXPECT_FLOAT_EQ(2.0f, state.interval);
}

TEST_F(EmissionModuleTests, ABurstFiresInTheStepThatReachesItsTime)
{
    emission.burstCount = 1;
    emission.bursts[0].time = 1.0f;
    emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 7.0f);
    uint32_t rate = 0;
    // The burst's time is this step's end, so it waits for the next step, which starts there.
    EXPECT_EQ(0u, emission.EmitOverTime(state, rate, 0.9f, 1.0f, 5.0f));
    EXPECT_EQ(7u, emission.EmitOverTime(state, rate, 1.0f, 1.1f, 5.0f));
}

TEST_F(EmissionModuleTests, RepeatsFireUntilTheCycleCountIsUsedOnceAStep)
{
    emission.burstCount = 1;
    emission.bursts[0].time = 0.5f;
    emission.bursts[0].cycleCount = 3;
    emission.bursts[0].repeatInterval = 1.0f;
    emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
    // Steps of 0.25 s: fires at 0.5, 1.5 and 2.5 s (a repeat on a step's end fires in that step).
    const std::vector<uint32_t> counts = Counts(0.25f, 16, 10.0f);
    // Collects the indexes of the steps that fired. The 16 steps cover 4 s, so a fourth firing at
    // 3.5 s would show if the cycle count were ignored.
    std::vector<int> fired;
    for (size_t i = 0; i < counts.size(); ++i)
        if (counts[i] != 0)
            fired.push_back(static_cast<int>(i));
    // Step 2 starts at 0.5 s, step 5 ends at 1.5 s and step 9 ends at 2.5 s.
    EXPECT_EQ((std::vector<int> {2, 5, 9}), fired);

    // Endless repeats every 0.01 s fire once in each 0.05 s step.
    emission.bursts[0].time = 0.0f;
    emission.bursts[0].cycleCount = 0;
    emission.bursts[0].repeatInterval = 0.01f;
    state.Reset(0);
    for (uint32_t count : Counts(0.05f, 10, 10.0f))
        EXPECT_EQ(1u, count);
}

TEST_F(EmissionModuleTests, AWrappingStepCountsTheRateAtTheCycleEndAndBothWindowsBursts)
{
    emission.rateOverTime.ResetToMode(kMMCCurve, 10.0f);
    emission.burstCount = 2;
    emission.bursts[0].time = 5.0f;
    emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 100.0f);
    emission.bursts[1].time = 0.0f;
    emission.bursts[1].countCurve.ResetToMode(kMMCScalar, 1000.0f);
    uint32_t rate = 0;
    const uint32_t total = emission.EmitOverTime(state, rate, 4.9f, 0.1f, 5.0f);
    // 0.1 s at the rate of normalized time 0.02 (0.2/s) and 0.1 s at the rate of time 1 (10/s).
    EXPECT_EQ(1u, rate);
    // 0.02 + 1 gives one whole particle from the rate. The bursts of 100 at the cycle's end and
    // 1000 at its start both fire, and their sizes show in the sum which part is missing.
    EXPECT_EQ(1101u, total);
}

TEST_F(EmissionModuleTests, TwoConstantBurstCountsStayInTheirRangeAndCurvesNeverGoNegative)
{
    MinMaxCurve count;
    count.ResetToMode(kMMCTwoConstants, 5.0f);
    count.minScalar = 3.0f;
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 200; ++i)
    {
        const int32_t n = EmissionModule::EvaluateBurstCount(state, count, 0.0f);
        // The limits are asserts because n indexes the six counters below; a 6 must end the test
        // before it gets there.
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 5);
        ++seen[n];
    }
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    EXPECT_GT(seen[5], 0);
    count.ResetToMode(kMMCTwoConstants, 2.9f);
    count.minScalar = 2.9f;
    EXPECT_EQ(2, EmissionModule::EvaluateBurstCount(state, count, 0.0f));

    MinMaxCurve dipping;
    dipping.ResetToMode(kMMCCurve, 10.0f);
    // The curve is -1 throughout and scaled by 10, so the raw count of -10 has to come out as 0.
    const Keyframe keys[2] = {Keyframe(0.0f, -1.0f), Keyframe(1.0f, -1.0f)};
    dipping.AcquireMaxCurve().curve.Assign(keys, keys + 2);
    dipping.BuildPolynomialForm();
    EXPECT_EQ(0, EmissionModule::EvaluateBurstCount(state, dipping, 0.5f));
}

TEST_F(EmissionModuleTests, DistanceEmissionDrawsOnlyWhenItHasARate)
{
    // A copy of the generator; a changed w afterwards shows that a number was drawn.
    const XorShift128 before = state.random;
    EXPECT_EQ(0u, emission.EmitOverDistance(state, Vector3f(1, 0, 0), 0.0f, 1.0f, 5.0f));
    EXPECT_EQ(before.w, state.random.w);
    emission.rateOverDistance.ResetToMode(kMMCScalar, 1.0f);
    // Without motion nothing is emitted, but the rate alone is enough for a draw. No fraction is
    // carried into the next check either.
    EXPECT_EQ(0u, emission.EmitOverDistance(state, Vector3f(0, 0, 0), 0.0f, 1.0f, 5.0f));
    EXPECT_NE(before.w, state.random.w);
    // 1 per unit, 3 units a second for 2 seconds.
    EXPECT_EQ(6u, emission.EmitOverDistance(state, Vector3f(0, 3, 0), 0.0f, 2.0f, 5.0f));
}
}
