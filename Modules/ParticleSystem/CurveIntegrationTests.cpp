/*
 * Checks the integrated curve forms against hand-computed values, against each other and against a
 * brute-force sum. Constants and straight ramps serve where exact answers are wanted, since their
 * integrals are simple powers of age. Key counts and wrap modes are chosen to steer a curve into
 * the split, segmented or sampled form. One test goes through ForceModule to tie the integrals to
 * a particle's velocity and position.
 */
#include "Modules/ParticleSystem/CurveIntegration.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ForceModule.h"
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
    // Both cubics are the constant 2, so the results do not depend on where the split lies: 2 *
    // 0.5 = 1 for the single integral at 0.5, and 2 / 2 = 1 for the double one at 1.
    SplitCubicCurve constant {{0, 0, 0, 2}, {0, 0, 0, 2}, 1.0f, 0.0f};
    SplitCubicCurve single = constant;
    single.Integrate();
    EXPECT_FLOAT_EQ(1.0f, single.EvaluateIntegral(0.5f));
    const FloatRange range = single.IntegralRange();
    EXPECT_FLOAT_EQ(0.0f, range.first);
    EXPECT_FLOAT_EQ(2.0f, range.second);
    SplitCubicCurve twice = constant;
    twice.DoubleIntegrate();
    EXPECT_FLOAT_EQ(1.0f, twice.EvaluateDoubleIntegral(1.0f));
}

TEST(CurveIntegrationTests, SegmentedFormsAddFlatLeadsAndFitEightSegments)
{
    // The keys stop short of both 0 and 1, so one cubic gains a flat lead and a flat tail. These
    // hold the end keys' values, 2 * 0.2 = 0.4 and 2 * 0.6 = 1.2.
    const SegmentedCubicCurve form = SegmentedCubicCurve::Build(KeysAt({0.2f, 0.6f}), 1.0f);
    ASSERT_EQ(3, form.segmentCount);
    EXPECT_FLOAT_EQ(0.2f, form.segmentEnds[0]);
    EXPECT_FLOAT_EQ(0.4f, form.segments[0][3]);
    EXPECT_FLOAT_EQ(0.6f, form.segmentEnds[1]);
    EXPECT_FLOAT_EQ(1.2f, form.segments[2][3]);
    EXPECT_FLOAT_EQ(1.01f, form.segmentEnds[2]);

    // Nine keys make eight segments, the most that fit, and ten make nine. The eight late keys
    // start at 0.1 and so make seven cubics plus a flat lead, again eight.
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
    // The same keys now fail on their wrap mode alone, which counts because the first key is not
    // at 0.
    clamped.SetPreInfinityInternal(kWrapRepeat);
    EXPECT_EQ(1, SegmentedFitCheck(clamped));
}

TEST(CurveIntegrationTests, SegmentedIntegralsMatchTheSplitOnesOfTheSameCurve)
{
    MinMaxCurve curve;
    curve.ResetToMode(kMMCCurve, 3.0f);
    ASSERT_TRUE(curve.IsSplitCubic());
    SplitCubicCurve split = curve.GetMaxCurve()->split;
    split.DoubleIntegrate();
    // The split cubics already contain the scalar 3, while the segmented form must be given it as
    // its factor.
    SegmentedCubicCurve segmented = SegmentedCubicCurve::Build(curve.GetMaxCurve()->curve, 3.0f);
    segmented.DoubleIntegrate();
    // One age per lane, so a lane that picked the wrong segment or age would show. The expected
    // values follow t^3 / 2, for example 0.032 at 0.4.
    const float t[4] = {0.1f, 0.4f, 0.7f, 1.0f};
    float out[4];
    segmented.EvaluateDoubleIntegral(t, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(split.EvaluateDoubleIntegral(t[i]), out[i], 1e-5f) << t[i];
    // The ramp 3t: its double integral at 1 is 3 / 6.
    EXPECT_NEAR(0.5f, out[3], 1e-5f);
}

TEST(CurveIntegrationTests, RangesOfConstantsAndTheRootsOfACubic)
{
    MinMaxCurve negative;
    // The integral falls from 0 to -3 over the age range, so zero is the upper end.
    negative.ResetToMode(kMMCScalar, -3.0f);
    EXPECT_EQ(FloatRange(-3.0f, 0.0f), negative.IntegratedRange());
    MinMaxCurve two;
    two.ResetToMode(kMMCTwoConstants, 4.0f);
    two.minScalar = 1.0f;
    EXPECT_EQ(FloatRange(1.0f, 4.0f), two.IntegratedRange());
    EXPECT_EQ(FloatRange(0.5f, 2.0f), two.DoubleIntegratedRange());

    float roots[3];
    // This is (x - 1)(x - 2)(x - 3). Only the first root has a promised place, the largest, so the
    // other two are sorted before they are compared.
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
    // A force of 2 held for 3 seconds moves a particle by 2 * 3 * 3 / 2 = 9, the upper bound
    // expected on y.
    force.GetBounds(lo, hi, Matrix4x4f::identity, 3.0f);
    EXPECT_EQ(Vector3f(0, 0, 0), lo);
    EXPECT_EQ(Vector3f(0, 9, 0), hi);

    // A particle at 50 % of a 2 s life under a y curve that stays at 2: as a constant, as a
    // curve held in split cubics, and as a curve of four keys that only the sampled form holds.
    struct Case
    {
        uint16_t mode;
        int keys;
        bool split;
    };
    for (const Case& c : {Case {kMMCScalar, 0, false}, Case {kMMCCurve, 2, true}, Case {kMMCCurve, 4, false}})
    {
        const uint16_t mode = c.mode;
        ForceModule curved(kMemParticles);
        curved.enabled = true;
        // x and z share the mode of y but stay at zero, so the last check can show that nothing
        // leaks from y into x.
        for (MinMaxCurve* axis : {&curved.x, &curved.y, &curved.z})
            axis->ResetToMode(mode, 0.0f);
        curved.y.ResetToMode(mode, 2.0f);
        if (mode == kMMCCurve)
        {
            // The key values are 1 and the scalar is 2, so both key sets describe the same
            // constant 2 as the scalar case.
            const Keyframe flat[4] = {Keyframe(0.0f, 1.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 1.0f), Keyframe(1.0f, 1.0f)};
            const Keyframe ends[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
            if (c.keys == 2)
                curved.y.AcquireMaxCurve().curve.Assign(ends, ends + 2);
            else
                curved.y.AcquireMaxCurve().curve.Assign(flat, flat + 4);
            // The form is rebuilt after the keys change, since the check on the next line and the
            // integration depend on it.
            curved.y.BuildPolynomialForm();
            ASSERT_EQ(c.split, curved.y.IsSplitCubic()) << c.keys;
        }
        ParticleBuffer particles;
        particles.Resize(1);
        // Half of a 2 s life is an age of 1 s, so the velocity is 2 * 1 = 2 and the position 2 * 1
        // * 1 / 2 = 1. In normalized age the integrals are 1 and 0.25, brought to these by the
        // lifetime 2 and its square 4.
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

namespace
{
// The two forms of one pair agree on a curve both can hold; the min member copies the max one
// outside the two-curves mode.
TEST(CurveIntegrationTests, ThePolyPairsTwoFormsAgreeAndCopyTheMaxCurveForOneCurve)
{
    for (uint16_t mode : {kMMCCurve, kMMCTwoCurves})
    {
        MinMaxCurve curve;
        curve.ResetToMode(mode, 3.0f);
        Keyframe rising[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
        // Slopes equal to the rise between the keys make the cubic a straight line, which gives
        // the simple powers checked below.
        for (Keyframe& key : rising)
            key.inSlope = key.outSlope = 1.0f;
        const Keyframe flat[2] = {Keyframe(0.0f, 0.5f), Keyframe(1.0f, 0.5f)};
        curve.AcquireMaxCurve().curve.Assign(rising, rising + 2);
        if (mode == kMMCTwoCurves)
            curve.AcquireMinCurve().curve.Assign(flat, flat + 2);
        curve.BuildPolynomialForm();
        ASSERT_TRUE(curve.IsSplitCubic());
        MinMaxCurvePolyPair split = MinMaxCurvePolyPair::FromSplitCubics(curve);
        MinMaxCurvePolyPair segmented = MinMaxCurvePolyPair::FromSegmented(curve);
        EXPECT_TRUE(split.isSplitCubic);
        EXPECT_FALSE(segmented.isSplitCubic);
        split.DoubleIntegrateSplit();
        segmented.DoubleIntegrateSegmented();
        for (float t : {0.25f, 0.5f, 1.0f})
            for (int k = 0; k < 2; ++k)
                EXPECT_NEAR(split.EvaluateDoubleIntegral(k, t), segmented.EvaluateDoubleIntegral(k, t), 1e-5f) << mode << " " << t << " " << k;
        // The ramp 3t integrates to 1.5 t^2; the flat 1.5 to 1.5 t.
        MinMaxCurvePolyPair single = MinMaxCurvePolyPair::FromSegmented(curve);
        // The pair above was doubly integrated in place, so the single integral needs one built
        // anew.
        single.IntegrateSegmented();
        EXPECT_NEAR(1.5f, single.EvaluateIntegral(0, 1.0f), 1e-5f) << mode;
        // The min member at 0.5 is 1.5 * 0.5 = 0.75 when it has its own flat curve, and the ramp's
        // 1.5 * 0.25 = 0.375 when it copies the max curve.
        EXPECT_NEAR(mode == kMMCTwoCurves ? 0.75f : 0.375f, single.EvaluateIntegral(1, 0.5f), 1e-5f) << mode;
    }
}

// A curve the segmented form cannot hold (more than eight segments, or repeating outside its
// keys) integrates from its own evaluation, and the min member still copies the max one
// outside the two-curves mode.
TEST(CurveIntegrationTests, CurvesBeyondTheSegmentedFormIntegrateFromTheirEvaluation)
{
    // A straight ramp over twelve keys: value 2t once the scalar 2 is applied.
    std::vector<Keyframe> ramp;
    // Twelve keys make eleven segments, too many for the segmented form, while the shape stays a
    // ramp with known integrals.
    for (int i = 0; i < 12; ++i)
    {
        Keyframe key(static_cast<float>(i) / 11.0f, static_cast<float>(i) / 11.0f);
        key.inSlope = key.outSlope = 1.0f;
        ramp.push_back(key);
    }
    std::vector<Keyframe> flat;
    for (int i = 0; i < 12; ++i)
        flat.push_back(Keyframe(static_cast<float>(i) / 11.0f, 0.25f));
    // Two keys would fit by count; it is repeating outside [0.25, 0.75] that forces the sampled
    // form.
    const Keyframe middle[2] = {Keyframe(0.25f, 0.0f), Keyframe(0.75f, 1.0f)};
    struct Case
    {
        const char* name;
        uint16_t mode;
        int wrap;
        bool middleKeys;
    };
    const Case cases[] = {{"twelve keys", kMMCCurve, kWrapClamp, false}, {"twelve keys, two curves", kMMCTwoCurves, kWrapClamp, false},
        {"repeating middle keys", kMMCCurve, kWrapRepeat, true}};
    for (const Case& c : cases)
    {
        MinMaxCurve curve;
        curve.ResetToMode(c.mode, 2.0f);
        AnimationCurve& max = curve.AcquireMaxCurve().curve;
        if (c.middleKeys)
            max.Assign(middle, middle + 2);
        else
            max.Assign(ramp.data(), ramp.data() + ramp.size());
        max.SetPreInfinityInternal(c.wrap);
        max.SetPostInfinityInternal(c.wrap);
        if (c.mode == kMMCTwoCurves)
            curve.AcquireMinCurve().curve.Assign(flat.data(), flat.data() + flat.size());
        curve.BuildPolynomialForm();
        ASSERT_FALSE(curve.IsSplitCubic()) << c.name;
        // Guards the test's premise: if the curve fitted the segmented form, the checks below
        // would no longer exercise the sampled one.
        ASSERT_NE(0, SegmentedFitCheck(max)) << c.name;
        MinMaxCurvePolyPair single = MinMaxCurvePolyPair::FromSegmented(curve);
        // Copying keeps the pointer to curve, which lives until the end of this pass of the loop,
        // so both pairs can sample it.
        MinMaxCurvePolyPair twice = single;
        single.IntegrateSegmented();
        twice.DoubleIntegrateSegmented();
        for (int k = 0; k < 2; ++k)
        {
            // Member 1 has its own flat curve only in the two-curves mode; otherwise it must be
            // compared with the max curve.
            const bool flatMember = k == 1 && c.mode == kMMCTwoCurves;
            for (float u : {0.3f, 0.5f, 1.0f})
            {
                // The integrals of the evaluated curve by a fine midpoint sum.
                double once = 0.0, doubled = 0.0;
                const int steps = 20000;
                for (int i = 0; i < steps; ++i)
                {
                    const double s = (i + 0.5) * u / steps;
                    // The factor 2 is the curve's scalar, which the evaluation of the bare curve
                    // leaves out.
                    const double value = (flatMember ? curve.GetMinCurve()->curve : max).EvaluateWithoutCache(static_cast<float>(s)) * 2.0;
                    once += value * u / steps;
                    // The same weighting by u - s that the sampled form uses, here over 20000
                    // equal steps that ignore key times, hence the looser tolerance.
                    doubled += (u - s) * value * u / steps;
                }
                EXPECT_NEAR(once, single.EvaluateIntegral(k, u), 2e-4) << c.name << " " << k << " " << u;
                EXPECT_NEAR(doubled, twice.EvaluateDoubleIntegral(k, u), 2e-4) << c.name << " " << k << " " << u;
            }
        }
        // The repeating curve is not a ramp, so it has only the midpoint sum to be compared with.
        if (!c.middleKeys)
        {
            // The ramp 2t: t^2 and t^3 / 3.
            EXPECT_NEAR(1.0f, single.EvaluateIntegral(0, 1.0f), 1e-5f) << c.name;
            EXPECT_NEAR(1.0f / 3.0f, twice.EvaluateDoubleIntegral(0, 1.0f), 1e-5f) << c.name;
        }
    }
}
}
