#include "Modules/ParticleSystem/CurveIntegration.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ForceModule.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
AnimationCurve KeysAt(std::initializer_list<float> times)
{
    std::vector<Keyframe> keys;
    for (float t : times)
        keys.push_back(Keyframe(t, t * 2.0f));
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

TEST(CurveIntegrationTests, AConstantIntegratesToItsLineAndItsHalfSquare)
{
    SplitCubicCurve constant {{0, 0, 0, 2}, {0, 0, 0, 2}, 1.0f, 0.0f};
    SplitCubicCurve single = constant;
    IntegrateSplitCubic(single);
    EXPECT_FLOAT_EQ(1.0f, EvaluateSplitIntegral(single, 0.5f));
    const FloatRange range = SplitIntegralRange(single);
    EXPECT_FLOAT_EQ(0.0f, range.first);
    EXPECT_FLOAT_EQ(2.0f, range.second);
    SplitCubicCurve twice = constant;
    DoubleIntegrateSplitCubic(twice);
    EXPECT_FLOAT_EQ(1.0f, EvaluateSplitDoubleIntegral(twice, 1.0f));
}

TEST(CurveIntegrationTests, SegmentedFormsAddFlatLeadsAndFitEightSegments)
{
    const SegmentedCubicCurve form = SegmentedCubicCurve::Build(KeysAt({0.2f, 0.6f}), 1.0f);
    ASSERT_EQ(3, form.segmentCount);
    EXPECT_FLOAT_EQ(0.2f, form.segmentEnds[0]);
    EXPECT_FLOAT_EQ(0.4f, form.segments[0][3]);
    EXPECT_FLOAT_EQ(0.6f, form.segmentEnds[1]);
    EXPECT_FLOAT_EQ(1.2f, form.segments[2][3]);
    EXPECT_FLOAT_EQ(1.01f, form.segmentEnds[2]);

    std::vector<float> nine, ten, late;
    for (int i = 0; i < 9; ++i)
        nine.push_back(static_cast<float>(i) / 8.0f);
    for (int i = 0; i < 10; ++i)
        ten.push_back(static_cast<float>(i) / 9.0f);
    for (int i = 0; i < 8; ++i)
        late.push_back(0.1f + 0.9f * static_cast<float>(i) / 7.0f);
    const auto curveOf = [](const std::vector<float>& times) {
        std::vector<Keyframe> keys;
        for (float t : times)
            keys.push_back(Keyframe(t, 1.0f));
        AnimationCurve curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        return curve;
    };
    EXPECT_EQ(0, SegmentedFitCheck(curveOf(nine)));
    EXPECT_EQ(3, SegmentedFitCheck(curveOf(ten)));
    AnimationCurve clamped = curveOf(late);
    EXPECT_EQ(0, SegmentedFitCheck(clamped));
    clamped.SetPreInfinityInternal(kWrapRepeat);
    EXPECT_EQ(1, SegmentedFitCheck(clamped));
}

TEST(CurveIntegrationTests, SegmentedIntegralsMatchTheSplitOnesOfTheSameCurve)
{
    MinMaxCurve curve;
    curve.ResetToMode(kMMCCurve, 3.0f);
    ASSERT_TRUE(curve.IsSplitCubic());
    SplitCubicCurve split = curve.GetMaxCurve()->split;
    DoubleIntegrateSplitCubic(split);
    SegmentedCubicCurve segmented = SegmentedCubicCurve::Build(curve.GetMaxCurve()->curve, 3.0f);
    segmented.DoubleIntegrate();
    const float t[4] = {0.1f, 0.4f, 0.7f, 1.0f};
    float out[4];
    segmented.EvaluateDoubleIntegral(t, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(EvaluateSplitDoubleIntegral(split, t[i]), out[i], 1e-5f) << t[i];
    // The ramp 3t: its double integral at 1 is 3 / 6.
    EXPECT_NEAR(0.5f, out[3], 1e-5f);
}

TEST(CurveIntegrationTests, RangesOfConstantsAndTheRootsOfACubic)
{
    MinMaxCurve negative;
    negative.ResetToMode(kMMCScalar, -3.0f);
    EXPECT_EQ(FloatRange(-3.0f, 0.0f), FindMinMaxIntegral(negative));
    MinMaxCurve two;
    two.ResetToMode(kMMCTwoConstants, 4.0f);
    two.minScalar = 1.0f;
    EXPECT_EQ(FloatRange(1.0f, 4.0f), FindMinMaxIntegral(two));
    EXPECT_EQ(FloatRange(0.5f, 2.0f), DoubleIntegratedRange(two));

    float roots[3];
    ASSERT_EQ(3, SolveCubic(1, -6, 11, -6, roots));
    EXPECT_NEAR(3.0f, roots[0], 1e-4f);
    std::vector<float> rest = {roots[1], roots[2]};
    std::sort(rest.begin(), rest.end());
    EXPECT_NEAR(1.0f, rest[0], 1e-4f);
    EXPECT_NEAR(2.0f, rest[1], 1e-4f);
}

TEST(CurveIntegrationTests, TheForceBoundsAndTheClosedFormOfAParticlesAge)
{
    ForceModule force(kMemParticles);
    force.y.ResetToMode(kMMCScalar, 2.0f);
    Vector3f lo, hi;
    force.GetBounds(lo, hi, Matrix4x4f::identity, 3.0f);
    EXPECT_EQ(Vector3f(0, 0, 0), lo);
    EXPECT_EQ(Vector3f(0, 9, 0), hi);

    // A particle at 50 % of a 2 s life under a y curve that stays at 2.
    for (uint16_t mode : {kMMCScalar, kMMCCurve})
    {
        ForceModule curved(kMemParticles);
        curved.enabled = true;
        for (MinMaxCurve* axis : {&curved.x, &curved.y, &curved.z})
            axis->ResetToMode(mode, 0.0f);
        curved.y.ResetToMode(mode, 2.0f);
        if (mode == kMMCCurve)
        {
            const Keyframe flat[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
            curved.y.AcquireMaxCurve().curve.Assign(flat, flat + 2);
            curved.y.BuildPolynomialForm();
        }
        ParticleBuffer particles;
        particles.Resize(1);
        particles.agePercent[0] = 50.0f;
        particles.invStartLifetime[0] = 0.5f;
        ParticleSystemMainSettings settings;
        ParticleSystemRuntimeState playback;
        curved.ApplyClosedForm(settings, playback, particles);
        EXPECT_NEAR(2.0f, particles.velocity[1][0], 1e-5f) << mode;
        EXPECT_NEAR(1.0f, particles.position[1][0], 1e-5f) << mode;
        EXPECT_NEAR(0.0f, particles.velocity[0][0], 1e-6f) << mode;
    }
}
}
