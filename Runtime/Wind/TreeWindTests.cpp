/*
 * Drives TreeWind through SetTarget and Advance at explicit times and compares its state and
 * outputs with values worked out by hand. The fixture sets a few parameters and leaves the rest at
 * zero, so gusts stay off unless a test enables them. Most timing checks rely on SetTarget opening
 * its windows at the time of the last Advance. Random draws come from one generator shared across
 * tests, so assertions about gusts hold for a range of sequences and not for exact values.
 */
#include "Runtime/Wind/TreeWind.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
WindCurve Flat(float value)
{
    WindCurve curve;
    for (float& point : curve.points)
        point = value;
    return curve;
}

// Sampling this curve at s within [0, 1] gives 9 × s, which makes the expected values easy to work
// out.
WindCurve Ramp()
{
    // The points have no initial values, so the loop has to fill all ten.
    WindCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.points[i] = static_cast<float>(i);
    return curve;
}

const float kEast[3] = {1, 0, 0};
const float kWest[3] = {-1, 0, 0};
}

class TreeWindTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // Flat rates make the phase steps independent of strength: each second adds 2 to every
        // phase.
        for (WindCurve& rate : wind.params.rates)
            rate = Flat(2.0f);
        wind.params.strengthResponse = 4.0f;
        wind.params.directionResponse = 2.0f;
        wind.params.overallScale = 1.0f;
        wind.params.anchorDistanceScale = 1.0f;
    }

    TreeWind wind;
};

TEST(WindCurve, SamplesBetweenNeighboursAndClampsAtTheEnds)
{
    WindCurve ramp = Ramp();
    struct Case
    {
        float strength;
        float value;
    };
    // 0.5 falls between points 4 and 5, 1/9 lands on a point, and 2 and -1 lie beyond the ends.
    for (const Case& c : {Case {0.0f, 0.0f}, Case {0.5f, 4.5f}, Case {1.0f / 9.0f, 1.0f}, Case {1.0f, 9.0f}, Case {2.0f, 9.0f}, Case {-1.0f, 0.0f}})
    {
        SCOPED_TRACE(c.strength);
        EXPECT_NEAR(c.value, ramp.Sample(c.strength), 1e-5f);
    }
}

TEST(WindRandom, ValuesStayInTheUnitRangeAndBetweenIsAMix)
{
    for (int i = 0; i < 1000; ++i)
    {
        float r = WindRandom::NextFloat();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        // The first argument is the value at r = 1 and the second at r = 0, so the results run
        // between 2 and 5 in either order.
        double between = WindRandom::Between(2.0, 5.0);
        ASSERT_GE(between, 2.0);
        ASSERT_LE(between, 5.0);
    }
}

TEST_F(TreeWindTests, TheFirstAdvanceHasNoElapsedTimeSoNothingMovesAndNoGustStarts)
{
    wind.state.gustingEnabled = true;
    // With the highest chance, it is the zero elapsed time alone that keeps the first step from
    // starting a gust.
    wind.params.gustFrequency = 100.0f;
    wind.params.gustStrengthMin = wind.params.gustStrengthMax = 0.5f;
    wind.Advance(true, 10.0);
    for (float phase : wind.state.phases)
        EXPECT_EQ(0.0f, phase);
    EXPECT_EQ(0.0, wind.state.gustRiseEnd);
    EXPECT_EQ(0.0, wind.state.gustEnd);
    // A gust may start in this step, but the flat rates keep the phase at 0.5 × 2 = 1.
    wind.Advance(true, 10.5);
    EXPECT_FLOAT_EQ(1.0f, wind.state.phases[0]) << "0.5 s at rate 2";
    EXPECT_FLOAT_EQ(1.0f, wind.outputs[1].x);
}

TEST_F(TreeWindTests, GustFrequencyIsAPercentChancePerUpdate)
{
    struct Case
    {
        float frequency;
        bool starts;
    };
    for (const Case& c : {Case {100.0f, true}, Case {0.0f, false}})
    {
        SCOPED_TRACE(c.frequency);
        // A copy for each case, since Advance changes the state and a gust from one case would
        // carry into the next.
        TreeWind gusty = wind;
        gusty.state.gustingEnabled = true;
        gusty.params.gustFrequency = c.frequency;
        gusty.params.gustStrengthMin = gusty.params.gustStrengthMax = 0.5f;
        gusty.params.gustRiseScale = gusty.params.gustFallScale = 1.0f;
        gusty.params.gustDurationMin = gusty.params.gustDurationMax = 1.0f;
        // Sets the time base; the frames after it have a real elapsed time and can start gusts.
        gusty.Advance(true, 0.0);
        int started = 0;
        for (int frame = 1; frame <= 50; ++frame)
        {
            double before = gusty.state.gustStart;
            gusty.Advance(true, frame * 0.1);
            // A start stamps gustStart with the current time, so a changed value reveals it.
            started += gusty.state.gustStart != before;
        }
        // The number of starts varies: the rise alone lasts between 3 and 6 seconds here, and no
        // other gust can start during it. Hence the test asks only whether there was one.
        EXPECT_EQ(c.starts, started > 0);
    }
}

TEST_F(TreeWindTests, AGustNeverLiftsStrengthAboveOne)
{
    wind.state.gustingEnabled = true;
    wind.params.gustFrequency = 100.0f;
    // Every draw is above the 0.2 that strength 0.8 leaves, so each gust has to be cut down.
    wind.params.gustStrengthMin = 0.6f;
    wind.params.gustStrengthMax = 0.9f;
    wind.params.gustRiseScale = wind.params.gustFallScale = 0.1f;
    wind.params.gustDurationMin = wind.params.gustDurationMax = 0.2f;
    wind.params.strengthResponse = 0.0f;
    wind.SetTarget(kEast, 0.8f);
    // Brings the strength to 0.8 before the first possible draw, because UpdateGust reads the
    // strength of the previous step.
    wind.Advance(true, 0.0);
    for (int frame = 1; frame <= 200; ++frame)
    {
        wind.Advance(true, frame * 0.05);
        // The tolerance covers strength being stored as a float while the target is a double.
        ASSERT_LE(wind.state.gustTarget, 1.0 - wind.state.strength + 1e-6);
        ASSERT_LE(wind.state.strength + wind.state.gust, 1.0f + 1e-6f);
        ASSERT_LE(wind.outputs[0].w, 1.0f);
    }
    EXPECT_GT(wind.state.gustEnd, 0.0);
}

TEST_F(TreeWindTests, TurningAroundTakesTheFullResponseAndANearTurnAboutHalf)
{
    // The turn starts from a zero direction, so dot is 0 and it takes 1.5 from time -1; by time 10
    // it is long finished.
    wind.SetTarget(kEast, 0.5f);
    wind.Advance(true, 0.0);
    wind.Advance(true, 10.0);
    EXPECT_FLOAT_EQ(1.0f, wind.state.direction[0]);

    wind.SetTarget(kWest, 0.5f);
    // The dot product is -1, so k is 0 and the full response of 2 applies.
    EXPECT_DOUBLE_EQ(2.0, wind.state.directionEnd - wind.state.directionStart);
    EXPECT_EQ(0.0f, wind.state.directionMidpoint[0]) << "the mean of opposite directions has no length";
    wind.Advance(true, 10.0 + 2.0 * 0.4); // q = 0.5 a little later
    wind.Advance(true, 12.0);
    EXPECT_FLOAT_EQ(-1.0f, wind.state.direction[0]);

    const float nearWest[3] = {-0.9998f, 0.02f, 0.0f};
    wind.SetTarget(nearWest, 0.5f);
    // The dot product is 0.9998 and k is 0.9999, which gives 2 × 0.0001 + 1 × 0.9999 = 1.0001.
    EXPECT_NEAR(1.0, wind.state.directionEnd - wind.state.directionStart, 1e-3);
}

TEST_F(TreeWindTests, StrengthEasesToItsTargetOverTheResponseTime)
{
    // Without this step the window would open at -1, the initial lastTime, and the times below
    // would be off by one second.
    wind.Advance(true, 0.0);
    wind.SetTarget(kEast, 1.0f);
    // a = 1: the whole strength response.
    EXPECT_DOUBLE_EQ(4.0, wind.state.strengthEnd - wind.state.strengthStart);
    wind.Advance(true, 2.0);
    // Halfway through the window the smoothstep is exactly 0.5, so the strength is half the
    // target.
    EXPECT_NEAR(0.5f, wind.state.strength, 1e-6f);
    wind.Advance(true, 4.0);
    EXPECT_FLOAT_EQ(1.0f, wind.state.strength);
}

TEST_F(TreeWindTests, AnEmptyStrengthWindowTakesTheTargetAtOnce)
{
    wind.params.strengthResponse = 0.0f;
    wind.Advance(true, 0.0);
    wind.SetTarget(kEast, 0.7f);
    // No time passes between the two steps, so the new strength can only come from the empty
    // window.
    wind.Advance(true, 0.0);
    EXPECT_FLOAT_EQ(0.7f, wind.state.strength);
}

TEST_F(TreeWindTests, AStrengthThatIsNotANumberLeavesTheWindFreeToFollowTheNextTarget)
{
    // The infinities are refused as well, since the check asks for a finite value.
    for (float bad : {NAN, INFINITY, -INFINITY})
    {
        SCOPED_TRACE(bad);
        TreeWind fresh;
        fresh.params = wind.params;
        fresh.Advance(true, 0.0);
        fresh.SetTarget(kEast, bad);
        fresh.Advance(true, 1.0);
        fresh.SetTarget(kEast, 0.6f);
        // The change of 0.6 takes 4 × 0.6 + 2 × 0.4 = 3.2 from time 1, so the easing is over by
        // 4.2.
        fresh.Advance(true, 10.0);
        EXPECT_FLOAT_EQ(0.6f, fresh.state.strength);
        EXPECT_FLOAT_EQ(0.6f, fresh.outputs[0].w);
    }
}

TEST_F(TreeWindTests, StrengthAndGustAreClampedToOne)
{
    wind.params.strengthResponse = 0.0f;
    wind.SetTarget(kEast, 0.3f);
    // Gusting is off, so UpdateGust does not run and this value stays as set; 0.3 + 0.9 would be
    // 1.2 without the clamp.
    wind.state.gust = 0.9f;
    wind.Advance(true, 0.0);
    EXPECT_FLOAT_EQ(1.0f, wind.outputs[0].w);
}

TEST_F(TreeWindTests, OutputsFollowTheCurvesAndGuardTheirDivisions)
{
    wind.params.strengthResponse = 0.0f;
    wind.params.k1to5[0] = Ramp();
    wind.params.k19 = Flat(7.0f);
    wind.params.v1 = 4.0f;
    wind.params.v9 = 3.0f;
    wind.params.v11 = 3.0f;
    wind.params.rates[5] = Flat(0.0f);
    wind.params.rates[8] = Flat(5.0f);
    wind.params.k1to5[3] = Flat(2.0f);
    // Scales both K4, from 2 to 6, and the anchor distance, from 1 to 3. Offset and lift are zero,
    // so the anchor lies straight along the wind.
    wind.params.overallScale = 3.0f;
    wind.params.options[3] = 1;
    wind.SetTarget(kEast, 0.5f);
    wind.Advance(true, 0.0);
    EXPECT_FLOAT_EQ(4.5f, wind.outputs[1].y);
    EXPECT_FLOAT_EQ(0.25f, wind.outputs[1].z);
    EXPECT_EQ(0.0f, wind.outputs[10].y) << "R5 is 0";
    // 10 × 3 / 5, from v11 and the flat R8.
    EXPECT_FLOAT_EQ(6.0f, wind.outputs[13].y);
    EXPECT_FLOAT_EQ(7.0f, wind.outputs[14].y);
    EXPECT_FLOAT_EQ(6.0f, wind.outputs[6].y) << "option A scales K4";
    // The anchor: the direction with the lift, scaled, plus the offset.
    EXPECT_FLOAT_EQ(1.0f, wind.outputs[5].x);
    EXPECT_FLOAT_EQ(3.0f, wind.outputs[5].w);

    wind.params.v1 = 0.0f;
    wind.Advance(true, 0.1);
    EXPECT_FLOAT_EQ(1.0f, wind.outputs[1].z);
}

TEST_F(TreeWindTests, DisabledGivesTheRestValuesAndStillRecordsTheTime)
{
    wind.SetTarget(kEast, 0.5f);
    wind.Advance(true, 0.0);
    wind.Advance(true, 1.0);
    // Marks components the rest values do not write, so that an unwanted write would show.
    wind.outputs[15] = {9, 9, 9, 9};
    wind.outputs[4] = {5, 5, 5, 5};
    wind.Advance(false, 3.0);
    EXPECT_EQ(3.0, wind.state.lastTime);
    const TreeWind::Vector4* o = wind.outputs;
    auto same = [](const TreeWind::Vector4& v, float x, float y, float z, float w) { return v.x == x && v.y == y && v.z == z && v.w == w; };
    EXPECT_TRUE(same(o[0], 1, 0, 0, 0));
    EXPECT_TRUE(same(o[1], 0, 0, 1, 1));
    EXPECT_TRUE(same(o[2], 0, 0, 0, 0));
    EXPECT_TRUE(same(o[4], 0, 0, 5, 5)) << "z and w unchanged";
    EXPECT_TRUE(same(o[14], 0, 0, 0, 1));
    EXPECT_TRUE(same(o[15], 9, 9, 9, 9));
    EXPECT_EQ(1.0f, o[8].z);
    EXPECT_EQ(1.0f, o[11].z);
    // Advancing again counts from the recorded time.
    float phase = wind.state.phases[0];
    // Half a second at rate 2 adds 1; counting from the last enabled step at time 1 would add 5.
    wind.Advance(true, 3.5);
    EXPECT_FLOAT_EQ(phase + 1.0f, wind.state.phases[0]);
}
