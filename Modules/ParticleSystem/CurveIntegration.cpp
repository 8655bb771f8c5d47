/*
 * Integrates curves once and twice over normalized age and finds the ranges that the integrals and
 * the plain curves reach. A curve takes one of three routes: two cubics split at one time, up to
 * eight cubic segments, or numeric integration of the curve itself. Integrating rescales
 * polynomial coefficients in place, so a form must be integrated once, singly or doubly, before
 * the matching evaluation or range call. The sampled route needs no such step and keeps a pointer
 * to its source curve. CurveIntegrals holds one pair per order of integral, because a rescaled
 * pair can serve only one.
 */
#include "Modules/ParticleSystem/CurveIntegration.h"

#include <algorithm>
#include <cmath>
#include <vector>

FloatRange MergeRange4(FloatRange range, const float values[4])
{
    for (int i = 0; i < 4; ++i)
    {
        range.first = std::min(range.first, values[i]);
        range.second = std::max(range.second, values[i]);
    }
    return range;
}

namespace
{
// Dividing the cubic, square, linear and constant coefficients by 4, 3, 2 and 1 gives a polynomial
// P for which x * P(x) is the integral from 0, so the result still fits in four floats.
constexpr float kSingle[4] = {1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f};
// These are 1/20, 1/12, 1/6 and 1/2, so that x * x * P(x) is the double integral: a constant 2
// becomes 1.
constexpr float kDouble[4] = {0.05f, 0.083333336f, 0.16666667f, 0.5f};

void Scale(float segment[4], const float by[4])
{
    for (int i = 0; i < 4; ++i)
        segment[i] *= by[i];
}

float Horner(const float s[4], float x)
{
    return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
}

void Widen(FloatRange& range, float value)
{
    range.first = std::min(range.first, value);
    range.second = std::max(range.second, value);
}

// Extremes of x * S(x) on [0, length]: the zeros of the derivative cubic.
void WidenBySingleIntegral(FloatRange& range, const float s[4], float offset, float length)
{
    float roots[3];
    // The coefficients have been through kSingle, so the factors 4, 3 and 2 restore the curve
    // itself, which is the derivative of x * S(x). Inside the segment the integral can turn only
    // at its zeros.
    const int count = SolveCubic(4.0 * s[0], 3.0 * s[1], 2.0 * s[2], s[3], roots);
    for (int i = 0; i < count; ++i)
        if (roots[i] >= 0.0f && roots[i] <= length)
            Widen(range, offset + roots[i] * Horner(s, roots[i]));
    // The far end counts too, since a curve that does not cross zero has its extreme there. The
    // near end is the caller's starting zero or the previous segment's far end.
    Widen(range, offset + length * Horner(s, length));
}
}

void SplitCubicCurve::Integrate()
{
    Scale(segment0, kSingle);
    Scale(segment1, kSingle);
}

void SplitCubicCurve::DoubleIntegrate()
{
    const float t = splitTime;
    const float* s = segment0;
    // The first segment's area must be taken while the coefficients are still raw, so this comes
    // before both Scale calls. For the ramp 3t split at 0.5 it is 0.25 * 3 / 2 = 0.375.
    splitIntegral = t * (s[3] + t * (s[2] / 2.0f + t * (s[1] / 3.0f + t * s[0] / 4.0f)));
    Scale(segment0, kDouble);
    Scale(segment1, kDouble);
}

float SplitCubicCurve::EvaluateIntegral(float t) const
{
    // Clamping gives each segment its own share of t. With the split at 0.5, t = 0.8 takes the
    // first segment at 0.5, its whole area, and the second at 0.3; t = 0.3 makes the second term
    // zero.
    const float t0 = std::min(t, splitTime);
    const float t1 = std::max(0.0f, t - splitTime);
    return t0 * Horner(segment0, t0) + t1 * Horner(segment1, t1);
}

float SplitCubicCurve::EvaluateDoubleIntegral(float t) const
{
    const float t0 = std::min(t, splitTime);
    const float t1 = std::max(0.0f, t - splitTime);
    // The last term carries the first segment's area onward: past the split the double integral
    // grows by splitIntegral per unit of age, even where the second segment is zero.
    return t0 * t0 * Horner(segment0, t0) + t1 * t1 * Horner(segment1, t1) + t1 * splitIntegral;
}

SegmentedCubicCurve SegmentedCubicCurve::Build(const AnimationCurve& curve, float f)
{
    SegmentedCubicCurve out {};
    out.segmentCount = 1;
    // The last end lies a little past 1, here and after the loop, so that an age rounded to just
    // above 1 still finds a segment.
    out.segmentEnds[0] = 1.01f;
    const int n = curve.GetKeyCount();
    // A curve without keys becomes the constant f, as if its value were 1.
    if (n == 0)
    {
        out.segments[0][3] = f;
        return out;
    }
    if (n == 1)
    {
        out.segments[0][3] = curve.GetKey(0).value * f;
        return out;
    }
    int count = 0;
    const auto flat = [&](float value, float end) {
        out.segments[count][0] = out.segments[count][1] = out.segments[count][2] = 0.0f;
        out.segments[count][3] = value;
        out.segmentEnds[count] = end;
        ++count;
    };
    // The first key's value is held before that key, so a first key at 0.2 needs a flat segment
    // over [0, 0.2]. SegmentedFitCheck rules out curves that repeat there.
    if (curve.GetKey(0).time != 0.0f)
        flat(curve.GetKey(0).value, curve.GetKey(0).time);
    // The arrays hold eight segments; that limit is kept by the caller's fit check, not by this
    // loop.
    for (int i = 0; i + 1 < n; ++i)
    {
        HermiteSegment(curve.GetKey(i), curve.GetKey(i + 1), out.segments[count]);
        out.segmentEnds[count] = curve.GetKey(i + 1).time;
        ++count;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
        flat(curve.GetKey(n - 1).value, 1.0f);
    out.segmentCount = count;
    out.segmentEnds[count - 1] = 1.01f;
    for (int i = 0; i < count; ++i)
        for (float& coefficient : out.segments[i])
            coefficient *= f;
    return out;
}

namespace
{
// After Build the last segment measures up to 1.01. No stored offset depends on that length, as an
// offset sums just the segments before its own.
float SegmentLength(const SegmentedCubicCurve& c, int i)
{
    return c.segmentEnds[i] - (i > 0 ? c.segmentEnds[i - 1] : 0.0f);
}

// An offset is the integral reached at its segment's start. The divisions by 4, 3 and 2 are done
// here, so this must run before the segments are scaled.
void ComputeIntegralOffsets(SegmentedCubicCurve& c)
{
    c.integralOffsets[0] = 0.0f;
    for (int i = 1; i < c.segmentCount; ++i)
    {
        const float* s = c.segments[i - 1];
        const float l = SegmentLength(c, i - 1);
        c.integralOffsets[i] = c.integralOffsets[i - 1] + l * (((s[0] / 4.0f * l + s[1] / 3.0f) * l + s[2] / 2.0f) * l + s[3]);
    }
}
}

void SegmentedCubicCurve::Integrate()
{
    ComputeIntegralOffsets(*this);
    for (int i = 0; i < segmentCount; ++i)
        Scale(segments[i], kSingle);
}

void SegmentedCubicCurve::DoubleIntegrate()
{
    // The single-integral offsets are needed here as well: each is the slope with which the double
    // integral enters its segment.
    ComputeIntegralOffsets(*this);
    for (int i = 0; i < segmentCount; ++i)
        Scale(segments[i], kDouble);
    // Runs after the scaling, because l * l * Horner expects the kDouble form. For a constant 2
    // with a first segment of length 0.5, the second starts at 0.25 * 1 = 0.25.
    float sum = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        doubleIntegralOffsets[i] = sum;
        const float l = std::max(0.0f, SegmentLength(*this, i));
        sum += integralOffsets[i] * l + l * l * Horner(segments[i], l);
    }
}

namespace
{
template<bool kDoubleIntegral>
void EvaluateSegmented(const SegmentedCubicCurve& c, const float t[4], float out[4])
{
    for (int lane = 0; lane < 4; ++lane)
    {
        out[lane] = 1.0f;
        for (int i = 0; i < c.segmentCount; ++i)
        {
            // An age equal to an end belongs to the segment it closes; the next segment's offset
            // has the same value there.
            if (c.segmentEnds[i] < t[lane])
                continue;
            const float u = t[lane] - (i > 0 ? c.segmentEnds[i - 1] : 0.0f);
            if constexpr (kDoubleIntegral)
                out[lane] = c.doubleIntegralOffsets[i] + c.integralOffsets[i] * u + u * u * Horner(c.segments[i], u);
            else
                out[lane] = c.integralOffsets[i] + u * Horner(c.segments[i], u);
            break;
        }
    }
}
}

void SegmentedCubicCurve::EvaluateIntegral(const float t[4], float out[4]) const
{
    EvaluateSegmented<false>(*this, t, out);
}

void SegmentedCubicCurve::EvaluateDoubleIntegral(const float t[4], float out[4]) const
{
    EvaluateSegmented<true>(*this, t, out);
}

int SegmentedFitCheck(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return 0;
    // The wrap modes are looked at only where the first key is not at 0 or the last is not at 1,
    // so keys running from 0 to 1 fit whatever their wrap.
    int segments = n - 1;
    if (curve.GetKey(0).time != 0.0f)
    {
        const int pre = curve.GetPreInfinityInternal();
        if (pre == kWrapPingPong || pre == kWrapRepeat)
            return 1;
        ++segments;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        const int post = curve.GetPostInfinityInternal();
        if (post == kWrapPingPong || post == kWrapRepeat)
            return 2;
        ++segments;
    }
    // Nine keys from 0 to 1 make eight segments and fit; ten make nine and do not. A flat lead or
    // tail uses up a segment too.
    return segments >= 9 ? 3 : 0;
}

// Needs Integrate first. The range starts at zero because the integral is zero at age 0.
FloatRange SplitCubicCurve::IntegralRange() const
{
    FloatRange range {0.0f, 0.0f};
    WidenBySingleIntegral(range, segment0, 0.0f, splitTime);
    const float atSplit = splitTime * Horner(segment0, splitTime);
    WidenBySingleIntegral(range, segment1, atSplit, 1.0f - splitTime);
    return range;
}

FloatRange SegmentedCubicCurve::IntegralRange() const
{
    FloatRange range {0.0f, 0.0f};
    for (int i = 0; i < segmentCount; ++i)
    {
        const float start = i > 0 ? segmentEnds[i - 1] : 0.0f;
        // The last end is 1.01, so it is cut back to 1; otherwise the range would take in integral
        // gained past the final age.
        const float end = std::min(segmentEnds[i], 1.0f);
        if (end > start)
            WidenBySingleIntegral(range, segments[i], integralOffsets[i], end - start);
    }
    return range;
}

namespace
{
// The double integral at 0.05, 0.10, ..., 1.00.
template<class Evaluate4>
FloatRange SampledRange(Evaluate4&& evaluate)
{
    // Five batches of four suit the four-lane evaluator: step 0 covers 0.05 to 0.20, step 4 covers
    // 0.85 to 1.00, and the starting zero stands for age 0. This is the range of the samples, not
    // of the exact extremes.
    FloatRange range {0.0f, 0.0f};
    for (int step = 0; step < 5; ++step)
    {
        float t[4], values[4];
        for (int i = 0; i < 4; ++i)
            t[i] = 0.05f * static_cast<float>(step * 4 + i + 1);
        evaluate(t, values);
        range = MergeRange4(range, values);
    }
    return range;
}
}

FloatRange SplitCubicCurve::DoubleIntegralRange() const
{
    return SampledRange([&](const float t[4], float out[4]) {
        for (int i = 0; i < 4; ++i)
            out[i] = EvaluateDoubleIntegral(t[i]);
    });
}

FloatRange SegmentedCubicCurve::DoubleIntegralRange() const
{
    return SampledRange([&](const float t[4], float out[4]) { EvaluateDoubleIntegral(t, out); });
}

MinMaxCurvePolyPair MinMaxCurvePolyPair::FromSplitCubics(const MinMaxCurve& curve)
{
    MinMaxCurvePolyPair pair;
    pair.isSplitCubic = true;
    // No scalar is applied here, unlike in FromSegmented, because the split cubics already carry
    // it.
    pair.split[0] = curve.GetMaxCurve()->split;
    pair.split[1] = curve.minMaxState == kMMCTwoCurves ? curve.GetMinCurve()->split : pair.split[0];
    return pair;
}

namespace
{
// The used curve k (0 max, 1 min; the min is the max outside the two-curves mode).
const AnimationCurve& UsedCurve(const MinMaxCurve& curve, int k)
{
    return (k == 1 && curve.minMaxState == kMMCTwoCurves ? curve.GetMinCurve() : curve.GetMaxCurve())->curve;
}

// The single or double integral over [0, u] of used curve k times scalar, from the curve's
// evaluation: three-point Gauss-Legendre on each piece between its key times, exact for the
// cubic between two keys; outside its keys a curve that does not hold its end values is cut into
// 64 more pieces.
template<bool kDoubleIntegral>
float SampledIntegral(const MinMaxCurve& curve, int k, float u)
{
    const AnimationCurve& c = UsedCurve(curve, k);
    // Written as a negation so that a NaN age gives zero as well.
    if (!(u > 0.0f))
        return 0.0f;
    // Cutting at the keys keeps each piece within one cubic. Cuts may coincide once the wrap cuts
    // join them, and the loop below skips pieces without width.
    std::vector<float> cuts {0.0f, u};
    for (int i = 0; i < c.GetKeyCount(); ++i)
        if (c.GetKey(i).time > 0.0f && c.GetKey(i).time < u)
            cuts.push_back(c.GetKey(i).time);
    const bool wraps = c.GetPreInfinityInternal() != kWrapClamp || c.GetPostInfinityInternal() != kWrapClamp;
    if (wraps)
        for (int i = 1; i < 64; ++i)
            cuts.push_back(u * static_cast<float>(i) / 64.0f);
    std::sort(cuts.begin(), cuts.end());
    static const double kNodes[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static const double kWeights[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    double sum = 0.0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
    {
        const double a = cuts[i], b = cuts[i + 1];
        if (!(b > a))
            continue;
        const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
        for (int n = 0; n < 3; ++n)
        {
            const double s = mid + half * kNodes[n];
            const double value = static_cast<double>(c.EvaluateWithoutCache(static_cast<float>(s))) * curve.scalar;
            // The value at s goes on counting for the remaining u - s, so weighting by that gives
            // the double integral in one pass. The weight raises a cubic to degree four, within
            // the degree five that three Gauss points integrate exactly.
            sum += kWeights[n] * half * (kDoubleIntegral ? (u - s) * value : value);
        }
    }
    return static_cast<float>(sum);
}
}

MinMaxCurvePolyPair MinMaxCurvePolyPair::FromSegmented(const MinMaxCurve& curve)
{
    MinMaxCurvePolyPair pair;
    // A curve of more than eight segments, or one that repeats outside its keys, is no
    // segmented form.
    if (SegmentedFitCheck(UsedCurve(curve, 0)) != 0 || SegmentedFitCheck(UsedCurve(curve, 1)) != 0)
    {
        // One misfit is enough to have both members sampled; the segmented forms stay unfilled.
        pair.sampled = &curve;
        return pair;
    }
    pair.segmented[0] = SegmentedCubicCurve::Build(curve.GetMaxCurve()->curve, curve.scalar);
    pair.segmented[1] = curve.minMaxState == kMMCTwoCurves ? SegmentedCubicCurve::Build(curve.GetMinCurve()->curve, curve.scalar) : pair.segmented[0];
    return pair;
}

MinMaxCurvePolyPair MinMaxCurvePolyPair::From(const MinMaxCurve& curve)
{
    return curve.IsSplitCubic() ? FromSplitCubics(curve) : FromSegmented(curve);
}

void MinMaxCurvePolyPair::IntegrateSplit()
{
    split[0].Integrate();
    split[1].Integrate();
}

void MinMaxCurvePolyPair::DoubleIntegrateSplit()
{
    split[0].DoubleIntegrate();
    split[1].DoubleIntegrate();
}

void MinMaxCurvePolyPair::IntegrateSegmented()
{
    // A sampled pair has no filled segments to scale, and its evaluation needs no preparation.
    if (sampled != nullptr)
        return;
    segmented[0].Integrate();
    segmented[1].Integrate();
}

void MinMaxCurvePolyPair::DoubleIntegrateSegmented()
{
    if (sampled != nullptr)
        return;
    segmented[0].DoubleIntegrate();
    segmented[1].DoubleIntegrate();
}

float MinMaxCurvePolyPair::EvaluateIntegral(int k, float u) const
{
    if (isSplitCubic)
        return split[k].EvaluateIntegral(u);
    if (sampled != nullptr)
        return SampledIntegral<false>(*sampled, k, u);
    // The segmented evaluator takes four ages at once, so u fills every lane and the first result
    // is read.
    const float t[4] = {u, u, u, u};
    float out[4];
    segmented[k].EvaluateIntegral(t, out);
    return out[0];
}

float MinMaxCurvePolyPair::EvaluateDoubleIntegral(int k, float u) const
{
    // The polynomial forms must have been doubly integrated: both scalings use the same storage,
    // and nothing records which one was applied.
    if (isSplitCubic)
        return split[k].EvaluateDoubleIntegral(u);
    if (sampled != nullptr)
        return SampledIntegral<true>(*sampled, k, u);
    const float t[4] = {u, u, u, u};
    float out[4];
    segmented[k].EvaluateDoubleIntegral(t, out);
    return out[0];
}

namespace
{
FloatRange Merge(FloatRange a, FloatRange b)
{
    return {std::min(a.first, b.first), std::max(a.second, b.second)};
}

template<bool kDoubleIntegral>
FloatRange CurveModeRange(const MinMaxCurve& curve)
{
    // The pair is a private copy, so scaling it in place leaves the curve's own cubics untouched.
    MinMaxCurvePolyPair pair = MinMaxCurvePolyPair::From(curve);
    FloatRange range[2];
    if (pair.sampled != nullptr)
    {
        // The integrals at 65 ages over [0, 1].
        for (int k = 0; k < 2; ++k)
        {
            range[k] = {0.0f, 0.0f};
            for (int i = 1; i <= 64; ++i)
                Widen(range[k], kDoubleIntegral ? pair.EvaluateDoubleIntegral(k, static_cast<float>(i) / 64.0f)
                                                : pair.EvaluateIntegral(k, static_cast<float>(i) / 64.0f));
        }
    }
    else if (pair.isSplitCubic)
    {
        if constexpr (kDoubleIntegral)
        {
            pair.DoubleIntegrateSplit();
            range[0] = pair.split[0].DoubleIntegralRange();
            range[1] = pair.split[1].DoubleIntegralRange();
        }
        else
        {
            pair.IntegrateSplit();
            range[0] = pair.split[0].IntegralRange();
            range[1] = pair.split[1].IntegralRange();
        }
    }
    else if constexpr (kDoubleIntegral)
    {
        pair.DoubleIntegrateSegmented();
        range[0] = pair.segmented[0].DoubleIntegralRange();
        range[1] = pair.segmented[1].DoubleIntegralRange();
    }
    else
    {
        pair.IntegrateSegmented();
        range[0] = pair.segmented[0].IntegralRange();
        range[1] = pair.segmented[1].IntegralRange();
    }
    // Lerped blends the two members, so for r in [0, 1] its result stays between values this
    // merged range is built from.
    return Merge(range[0], range[1]);
}
}

FloatRange MinMaxCurve::IntegratedRange() const
{
    if (minMaxState == kMMCTwoConstants)
        return {std::min(minScalar, scalar), std::max(minScalar, scalar)};
    // A constant's integral runs from 0 at age 0 to the constant at age 1, so the sign decides
    // which end is zero: -3 gives {-3, 0}.
    if (minMaxState == kMMCScalar)
        return scalar > 0.0f ? FloatRange {0.0f, scalar} : FloatRange {scalar, 0.0f};
    return CurveModeRange<false>(*this);
}

FloatRange MinMaxCurve::DoubleIntegratedRange() const
{
    // Half the constant is f * u * u / 2 at age 1, so constants 1 and 4 give {0.5, 2}.
    if (minMaxState == kMMCTwoConstants)
        return {0.5f * std::min(minScalar, scalar), 0.5f * std::max(minScalar, scalar)};
    if (minMaxState == kMMCScalar)
        return scalar > 0.0f ? FloatRange {0.0f, 0.5f * scalar} : FloatRange {0.5f * scalar, 0.0f};
    return CurveModeRange<true>(*this);
}

// Widens the range passed in without resetting it, so a curve with no keys leaves it as it was.
// The values are the curve's own, with no scalar applied.
void ExactRange(const AnimationCurve& curve, FloatRange& range)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    Widen(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < n; ++i)
    {
        float s[4];
        HermiteSegment(curve.GetKey(i), curve.GetKey(i + 1), s);
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        // The derivative is a3 x^2 + b2 x + c. When a3 is close to zero, dividing by 6 * s[0]
        // would blow up, so the derivative is then solved as a line.
        const float a3 = 3.0f * s[0], b2 = 2.0f * s[1], c = s[2];
        float roots[2];
        int count = 0;
        if (std::fabs(a3) < 1e-5f)
        {
            if (std::fabs(b2) >= 1e-5f)
                roots[count++] = -c / b2;
        }
        else
        {
            const float discriminant = b2 * b2 - 12.0f * s[0] * c;
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                roots[count++] = (-b2 + root) / (6.0f * s[0]);
                roots[count++] = (-b2 - root) / (6.0f * s[0]);
            }
        }
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0f && curve.GetKey(i).time + roots[r] < curve.GetKey(i + 1).time)
                Widen(range, Horner(s, roots[r]));
        Widen(range, Horner(s, length));
    }
}

// Returns how many entries of roots were set; the rest are left untouched. The roots are not
// limited to an interval, so callers filter them.
int SolveCubic(double a, double b, double c, double d, float roots[3])
{
    if (std::fabs(a) < 0.0001)
    {
        if (std::fabs(b) < 1e-5)
        {
            if (std::fabs(c) > 1e-5)
            {
                roots[0] = static_cast<float>(-d / c);
                return 1;
            }
            return 0;
        }
        const double discriminant = c * c - 4.0 * b * d;
        if (discriminant < 0.0)
            return 0;
        roots[0] = static_cast<float>((-c + std::sqrt(discriminant)) / (2.0 * b));
        roots[1] = static_cast<float>((-c - std::sqrt(discriminant)) / (2.0 * b));
        return 2;
    }
    // Substituting x = y - p removes the square term and leaves y^3 + 3qy + 2r = 0. For x^3 - 6x^2
    // + 11x - 6 this gives p = -2, q = -1/3, r = 0 and D = -1/27.
    const double p = b / (3.0 * a);
    const double q = c / (3.0 * a) - p * p;
    const double r = d / (2.0 * a) + p * p * p - p * c / (2.0 * a);
    const double D = q * q * q + r * r;
    double root;
    if (D <= 0.0)
    {
        // With D at or below zero the roots are all real, and the cosine form lists them. In the
        // example m is 1.1547 and theta a right angle, so the candidates are 3, 1 and 2, and 3 is
        // kept.
        const double s = std::sqrt(-q * q * q);
        const double cubeRoot = std::pow(s, 1.0 / 3.0);
        const double m = cubeRoot - q / cubeRoot;
        const double theta = std::acos(-r / s);
        const double twoPi = 6.2831854820251465;
        root = std::max({m * std::cos(theta / 3.0) - p, m * std::cos((theta + twoPi) / 3.0) - p, m * std::cos((theta + 2.0 * twoPi) / 3.0) - p});
    }
    else
    {
        const double C = std::cbrt(std::sqrt(D) - r);
        root = C - p - q / C;
    }
    roots[0] = static_cast<float>(root);
    // Divide the root out.
    const double A = a;
    // B and C2 are the quotient's coefficients after division by (x - root). With root 3 the
    // example leaves x^2 - 3x + 2, whose roots are 2 and 1.
    const double B = root * a + b;
    const double C2 = root * b + c + root * root * a;
    if (std::fabs(A) < 1e-5)
    {
        if (std::fabs(B) > 1e-5)
        {
            roots[1] = static_cast<float>(-C2 / B);
            return 2;
        }
        return 1;
    }
    const double discriminant = B * B - 4.0 * A * C2;
    if (discriminant < 0.0)
        return 1;
    roots[1] = static_cast<float>((-B + std::sqrt(discriminant)) / (2.0 * A));
    roots[2] = static_cast<float>((-B - std::sqrt(discriminant)) / (2.0 * A));
    return 3;
}

void CurveIntegrals::Prepare(const MinMaxCurve& curve)
{
    used = true;
    two = curve.minMaxState == kMMCTwoCurves;
    // Both pairs are copied before either is scaled; copying after an integration would scale the
    // second one twice.
    single = twice = MinMaxCurvePolyPair::From(curve);
    if (single.isSplitCubic)
    {
        single.IntegrateSplit();
        twice.DoubleIntegrateSplit();
    }
    else
    {
        single.IntegrateSegmented();
        twice.DoubleIntegrateSegmented();
    }
}

void CurveIntegrals::At(int k, float u, float& singleValue, float& twiceValue) const
{
    singleValue = single.EvaluateIntegral(k, u);
    twiceValue = twice.EvaluateDoubleIntegral(k, u);
}

void CurveIntegrals::Lerped(float u, float r, float& singleValue, float& twiceValue) const
{
    At(0, u, singleValue, twiceValue);
    // With one curve, member 1 only repeats member 0, so it is not evaluated.
    if (!two)
        return;
    float lo1, lo2;
    At(1, u, lo1, lo2);
    // r = 0 gives the min curve and r = 1 the max: integrals 1 and 3 at r = 0.25 give 1.5.
    // Blending integrals equals integrating the blended curve, as r does not change with age.
    singleValue = lo1 + (singleValue - lo1) * r;
    twiceValue = lo2 + (twiceValue - lo2) * r;
}
