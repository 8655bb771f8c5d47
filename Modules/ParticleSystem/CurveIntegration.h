#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"

#include <utility>

// Closed forms of a MinMaxCurve's single and double integrals over normalized age, for the
// modules that move particles by an integrated curve and for the bounds that need their range.

using FloatRange = std::pair<float, float>;

// Widens the range by four values.
FloatRange MergeRange4(FloatRange range, const float values[4]);

// The split cubic rescaled in place: its single or double integral.
void IntegrateSplitCubic(SplitCubicCurve& curve);
void DoubleIntegrateSplitCubic(SplitCubicCurve& curve);
float EvaluateSplitIntegral(const SplitCubicCurve& integrated, float t);
float EvaluateSplitDoubleIntegral(const SplitCubicCurve& integrated, float t);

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
};

// 0 when the curve fits the segmented form; 1 or 2 when a key range that does not span [0, 1]
// repeats or ping-pongs before or after; 3 when it needs more than eight segments.
int SegmentedFitCheck(const AnimationCurve& curve);

FloatRange SplitIntegralRange(const SplitCubicCurve& integrated);
FloatRange SplitDoubleIntegralRange(const SplitCubicCurve& integrated);
FloatRange SegmentedIntegralRange(const SegmentedCubicCurve& integrated);
FloatRange SegmentedDoubleIntegralRange(const SegmentedCubicCurve& integrated);

// The range over [0, 1] of the curve's single (velocity) or double (displacement) integral.
FloatRange FindMinMaxIntegral(const MinMaxCurve& curve);
FloatRange DoubleIntegratedRange(const MinMaxCurve& curve);
// Widens the range by the curve's extremes between its keys.
void ExactRange(const AnimationCurve& curve, FloatRange& range);

// The real roots of a x^3 + b x^2 + c x + d; the first is the largest of a cubic's.
int SolveCubic(double a, double b, double c, double d, float roots[3]);

// The single and double integrals over normalized age of a MinMaxCurve in a curve mode, in the
// polynomial form the curve fits (split cubics, else the segmented form).
struct CurveIntegrals
{
    bool used = false;
    bool split = false;
    bool two = false;
    SplitCubicCurve splitSingle[2], splitDouble[2];
    SegmentedCubicCurve segmentedSingle[2], segmentedDouble[2];

    void Prepare(const MinMaxCurve& curve);
    // Member k (0 max, 1 min) at age u.
    void At(int k, float u, float& single, float& twice) const;
    // Both members lerped by r (the max member alone for one curve).
    void Lerped(float u, float r, float& single, float& twice) const;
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
