#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"

#include <utility>

// Closed forms of a MinMaxCurve's single and double integrals over normalized age, for the
// modules that move particles by an integrated curve and for the bounds that need their range.

// Widens the range by four values.
FloatRange MergeRange4(FloatRange range, const float values[4]);

// Up to eight cubic segments in local time, for curves the split form cannot hold.
struct alignas(16) SegmentedCubicCurve
{
    float segments[8][4];
    float integralOffsets[8];
    float doubleIntegralOffsets[8];
    float segmentEnds[8];
    int segmentCount;

    // The curve times factor; the caller has checked that it fits (SegmentedFitCheck).
    static SegmentedCubicCurve Build(const AnimationCurve& curve, float factor);
    void Integrate();
    void DoubleIntegrate();
    void EvaluateIntegral(const float t[4], float out[4]) const;
    void EvaluateDoubleIntegral(const float t[4], float out[4]) const;
    FloatRange IntegralRange() const;
    FloatRange DoubleIntegralRange() const;
};

// The polynomial forms of a MinMaxCurve's used curves, the max curve's first, then the min
// curve's (a copy of the max curve's unless the mode is two curves).
struct MinMaxCurvePolyPair
{
    bool isSplitCubic = false;
    SplitCubicCurve split[2];
    SegmentedCubicCurve segmented[2];
    // Set when a used curve does not fit the segmented form (SegmentedFitCheck): its integrals
    // then come from the curve's own evaluation, which must outlive the pair.
    const MinMaxCurve* sampled = nullptr;

    static MinMaxCurvePolyPair FromSplitCubics(const MinMaxCurve& curve);
    // The segmented forms, built with factor scalar, or the sampled curve where they do not fit.
    static MinMaxCurvePolyPair FromSegmented(const MinMaxCurve& curve);
    // FromSplitCubics when the curve has its split cubics, else FromSegmented.
    static MinMaxCurvePolyPair From(const MinMaxCurve& curve);
    void IntegrateSplit();
    void DoubleIntegrateSplit();
    void IntegrateSegmented();
    void DoubleIntegrateSegmented();
    // The integrated member k (0 max, 1 min) at age u, in either form.
    float EvaluateIntegral(int k, float u) const;
    float EvaluateDoubleIntegral(int k, float u) const;
};

// 0 when the curve fits the segmented form; 1 or 2 when a key range that does not span [0, 1]
// repeats or ping-pongs before or after; 3 when it needs more than eight segments.
int SegmentedFitCheck(const AnimationCurve& curve);

// Widens the range by the curve's extremes between its keys.
void ExactRange(const AnimationCurve& curve, FloatRange& range);

// The real roots of a x^3 + b x^2 + c x + d; the first is the largest of a cubic's.
int SolveCubic(double a, double b, double c, double d, float roots[3]);

// The single and double integrals over normalized age of a MinMaxCurve in a curve mode, in the
// polynomial form the curve fits (split cubics, else the segmented form).
struct CurveIntegrals
{
    bool used = false;
    bool two = false;
    MinMaxCurvePolyPair single, twice;

    void Prepare(const MinMaxCurve& curve);
    // Member k (0 max, 1 min) at age u.
    void At(int k, float u, float& singleValue, float& twiceValue) const;
    // Both members lerped by r (the max member alone for one curve).
    void Lerped(float u, float r, float& singleValue, float& twiceValue) const;
};

// The integrals over [0, u] of the curve at random r, in any mode (curves must fit).
inline void IntegrateAt(const MinMaxCurve& curve, const CurveIntegrals& integrals, float u, float r, float& single, float& twice)
{
    if (integrals.used)
    {
        integrals.Lerped(u, r, single, twice);
        return;
    }
    const float f = curve.minMaxState == kMMCTwoConstants ? curve.minScalar + (curve.scalar - curve.minScalar) * r : curve.scalar;
    single = f * u;
    twice = f * u * u * 0.5f;
}
