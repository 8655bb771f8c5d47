/*
 * Evaluates the numbers and colours that vary with normalized time and a random value. A curve has
 * two forms: its editable keys, and a pair of cubics with the scalar multiplied in, which a bit in
 * flags marks as usable. Whatever changes the keys, the scalar or the mode has to end in
 * BuildPolynomialForm, or evaluation goes on reading the old cubics. Curve holders and gradients
 * are allocated on first use, owned by their object and kept when the mode changes. Colours are
 * computed four lanes at a time, straight from the gradients or by the two kernels that read a
 * prepared FastGradient.
 */
#include "Modules/ParticleSystem/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <new>

// Solves the cubic from both end values and slopes, with time counted from the left key. Flat keys
// 0 and 1 one unit apart give -2t^3 + 3t^2, which is 0.5 at t = 0.5; slopes of 1 at both ends give
// the straight line t.
void HermiteSegment(const Keyframe& left, const Keyframe& right, float out[4])
{
    // The floor keeps the divisions below finite when two keys share a time.
    const float dx = std::max(right.time - left.time, 0.0001f);
    const float dy = right.value - left.value;
    const float m0 = left.outSlope;
    const float m1 = right.inSlope;
    // An infinite slope would turn the coefficients into infinities or NaN, so the segment holds
    // the left value instead.
    if (std::isinf(m0) || std::isinf(m1))
    {
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = left.value;
        return;
    }
    out[0] = (m0 * dx + m1 * dx - 2.0f * dy) / (dx * dx * dx);
    out[1] = (3.0f * dy - 2.0f * m0 * dx - m1 * dx) / (dx * dx);
    out[2] = m0;
    out[3] = left.value;
}

namespace
{
// Fails, leaving the old form, for more than three keys or keys not spanning [0, 1].
bool ConvertToSplitCubic(const AnimationCurve& curve, float factor, SplitCubicCurve& out)
{
    const int n = curve.GetKeyCount();
    // The key count and span are checked before out is touched, which is what leaves the old form
    // intact on failure.
    if (n > 3)
        return false;
    if (n >= 2 && (std::fabs(curve.GetKey(0).time) > 0.0001f || std::fabs(curve.GetKey(n - 1).time - 1.0f) > 0.0001f))
        return false;
    // An empty curve returns with these zeros and still counts as converted: it evaluates to 0.
    for (int i = 0; i < 4; ++i)
        out.segment0[i] = out.segment1[i] = 0.0f;
    // With the split at 1, every time in [0, 1] reads segment 0; only a middle key moves it.
    out.splitTime = 1.0f;
    out.splitIntegral = 0.0f;
    if (n == 0)
        return true;
    if (n == 1)
    {
        // A single key is constant over the whole range, so its time is not checked.
        out.segment0[3] = out.segment1[3] = curve.GetKey(0).value * factor;
        return true;
    }
    HermiteSegment(curve.GetKey(0), curve.GetKey(1), out.segment0);
    if (n == 3)
    {
        HermiteSegment(curve.GetKey(1), curve.GetKey(2), out.segment1);
        out.splitTime = curve.GetKey(1).time;
    }
    else
        for (int i = 0; i < 4; ++i)
            out.segment1[i] = out.segment0[i];
    // Scaling all four coefficients scales the value itself, which spares the evaluation a
    // multiplication and is why a new scalar needs a rebuild.
    for (int i = 0; i < 4; ++i)
    {
        out.segment0[i] *= factor;
        out.segment1[i] *= factor;
    }
    return true;
}
}

MinMaxCurve::MinMaxCurve(MemLabelId label_)
    : label(label_)
    , minMaxState(kMMCScalar)
    , flags(0)
    , minScalar(1.0f)
    , scalar(1.0f)
    , minCurve(nullptr)
    , maxCurve(nullptr)
{
    // Reads flags and both pointers, so the initializers above have to set them first.
    ResetToMode(kMMCScalar, 1.0f);
}

MinMaxCurve::~MinMaxCurve()
{
    FreeHolders();
}

// The pointers start as null so that the assignment allocates holders of its own; the values set
// here are then overwritten.
MinMaxCurve::MinMaxCurve(const MinMaxCurve& other)
    : label(other.label)
    , minMaxState(kMMCScalar)
    , flags(0)
    , minScalar(1.0f)
    , scalar(1.0f)
    , minCurve(nullptr)
    , maxCurve(nullptr)
{
    *this = other;
}

MinMaxCurve& MinMaxCurve::operator=(const MinMaxCurve& other)
{
    if (this == &other)
        return *this;
    minMaxState = other.minMaxState;
    flags = other.flags;
    minScalar = other.minScalar;
    scalar = other.scalar;
    // Copies the keys together with the cubics, so the copied flag stays true without a rebuild.
    // The label is not assigned.
    if (other.maxCurve != nullptr)
        AcquireMaxCurve() = *other.maxCurve;
    if (other.minCurve != nullptr)
        AcquireMinCurve() = *other.minCurve;
    return *this;
}

void MinMaxCurve::FreeHolders()
{
    delete minCurve;
    delete maxCurve;
    minCurve = maxCurve = nullptr;
}

// Stores only a shape of 1 or 0, since evaluation multiplies by the scalar: a scalar of 5 gives
// keys of 1 and a value of 5. The cubics are not updated here.
void MinMaxCurve::Flatten(Holder& holder, float from)
{
    const float flat = std::fabs(from) > 1e-6f ? 1.0f : 0.0f;
    const Keyframe keys[2] = {Keyframe(0.0f, flat), Keyframe(1.0f, flat)};
    holder.curve.Assign(keys, keys + 2);
}

// Takes the pointer by reference so that a new holder lands in the member. The cubics of a new
// holder evaluate to 0 until they are built.
MinMaxCurve::Holder& MinMaxCurve::Acquire(Holder*& holder, float flatFrom)
{
    if (holder == nullptr)
    {
        holder = new Holder();
        holder->split = SplitCubicCurve {};
        holder->split.splitTime = 1.0f;
        Flatten(*holder, flatFrom);
    }
    return *holder;
}

MinMaxCurve::Holder& MinMaxCurve::AcquireMaxCurve()
{
    return Acquire(maxCurve, scalar);
}

MinMaxCurve::Holder& MinMaxCurve::AcquireMinCurve()
{
    return Acquire(minCurve, minScalar);
}

// Flattens an existing curve only and never allocates one; the caller rebuilds the cubics.
void MinMaxCurve::FlattenMaxCurve()
{
    if (maxCurve != nullptr)
        Flatten(*maxCurve, scalar);
}

void MinMaxCurve::FlattenMinCurve()
{
    if (minCurve != nullptr)
        Flatten(*minCurve, minScalar);
}

// Flattens the existing holders first, so a curve the new mode does not use keeps no old shape.
// The curve modes then get a ramp from 0 to value: with value 3 the result at t = 0.5 is 1.5.
void MinMaxCurve::ResetToMode(uint16_t mode, float value)
{
    minMaxState = mode;
    flags = static_cast<uint8_t>(flags & ~kIsSplitCubic);
    minScalar = scalar = value;
    FlattenMinCurve();
    FlattenMaxCurve();
    if (mode == kMMCCurve || mode == kMMCTwoCurves)
    {
        Keyframe ramp[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
        // Both inner slopes have to be 1 for the cubic to become a straight line.
        ramp[0].outSlope = 1.0f;
        ramp[1].inSlope = 1.0f;
        AcquireMaxCurve().curve.Assign(ramp, ramp + 2);
        if (mode == kMMCTwoCurves)
            AcquireMinCurve().curve.Assign(ramp, ramp + 2);
    }
    BuildPolynomialForm();
}

// One bit covers both curves, so in the two-curve mode it is set only when both convert. Both
// holders are acquired on the way, which lets the split path of the evaluation skip the null
// checks.
uint8_t MinMaxCurve::RebuildSplitCubic()
{
    if (minMaxState == kMMCScalar || minMaxState == kMMCTwoConstants)
        return 0;
    Holder& max = AcquireMaxCurve();
    const bool maxDone = ConvertToSplitCubic(max.curve, scalar, max.split);
    if (minMaxState != kMMCTwoCurves)
        return maxDone ? 1 : 0;
    Holder& min = AcquireMinCurve();
    // The min curve is multiplied by scalar as well; minScalar belongs to the two-constant mode.
    return maxDone && ConvertToSplitCubic(min.curve, scalar, min.split) ? 1 : 0;
}

// Needs lo <= hi, as std::clamp does. The rebuild follows the change of scalar because that factor
// is part of the cubics.
void MinMaxCurve::ClampScalars(float lo, float hi)
{
    scalar = std::clamp(scalar, lo, hi);
    BuildPolynomialForm();
    minScalar = std::clamp(minScalar, lo, hi);
}

void MinMaxCurve::AssignFromScript(int32_t mode, float multiplier, const AnimationCurve* min, const AnimationCurve* max, float minConstant, float maxConstant)
{
    minMaxState = static_cast<uint16_t>(mode & 0xFFFF);
    const auto copy = [](Holder& holder, const AnimationCurve* from) {
        if (from != nullptr)
        {
            holder.curve = *from;
            return;
        }
        // A single key of 1 becomes a constant curve, so a missing curve with a multiplier of 4
        // evaluates to 4 at every time.
        holder.curve.AssignSingleKey(Keyframe(0.0f, 1.0f));
    };
    switch (minMaxState)
    {
    case kMMCScalar:
        scalar = maxConstant;
        break;
    case kMMCCurve:
        copy(AcquireMaxCurve(), max);
        scalar = multiplier;
        break;
    case kMMCTwoCurves:
        copy(AcquireMinCurve(), min);
        copy(AcquireMaxCurve(), max);
        scalar = multiplier;
        break;
    // Takes the two constants and any mode value outside the enum.
    default:
        minScalar = minConstant;
        scalar = maxConstant;
        break;
    }
    BuildPolynomialForm();
}

// The cubics already contain the scalar, so only the key path multiplies by it. Without a holder
// the value is 0.
float MinMaxCurve::EvaluateMax(float t) const
{
    if (IsSplitCubic())
        return maxCurve->split.Evaluate(t);
    return maxCurve != nullptr ? maxCurve->curve.EvaluateWithoutCache(t) * scalar : 0.0f;
}

float MinMaxCurve::EvaluateMin(float t) const
{
    if (IsSplitCubic())
        return minCurve->split.Evaluate(t);
    return minCurve != nullptr ? minCurve->curve.EvaluateWithoutCache(t) * scalar : 0.0f;
}

// The random value picks a point between the two limits: constants 2 and 6 with r = 0.25 give 3. A
// constant and a single curve ignore r, and t matters only to the curve modes.
float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMMCScalar:
        return scalar;
    case kMMCTwoConstants:
        return minScalar + (scalar - minScalar) * r;
    case kMMCCurve:
        return EvaluateMax(t);
    case kMMCTwoCurves:
    {
        const float a = EvaluateMin(t);
        const float b = EvaluateMax(t);
        return a + (b - a) * r;
    }
    default:
        return scalar;
    }
}

namespace
{
// The smallest and largest value over the keys' span: the keys and the turning points of each
// Hermite segment; (0, 0) for a curve without keys.
std::pair<float, float> CurveValueRange(const AnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return {0.0f, 0.0f};
    float lo = INFINITY, hi = -INFINITY;
    const auto take = [&](float v) {
        // Keeps infinite and NaN values out of the range.
        if (std::isfinite(v))
        {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    for (int i = 0; i < n; ++i)
        take(curve.GetKey(i).value);
    // The keys alone are not enough, as a segment can rise above or sink below both of its ends.
    for (int i = 0; i + 1 < n; ++i)
    {
        const Keyframe& k0 = curve.GetKey(i);
        const Keyframe& k1 = curve.GetKey(i + 1);
        const float dt = k1.time - k0.time;
        // A stepped segment holds its first key's value.
        if (!(dt > 0.0f) || !std::isfinite(k0.outSlope) || !std::isfinite(k1.inSlope))
            continue;
        // Slopes are per unit of time; times dt they fit s, which runs from 0 to 1 across the
        // segment.
        const float m0 = k0.outSlope * dt, m1 = k1.inSlope * dt;
        // The derivative of the segment's cubic in s: 3a s^2 + 2b s + m0.
        const float a = 2.0f * k0.value + m0 - 2.0f * k1.value + m1;
        // Two keys of 0 one unit apart with slopes 4 and -4 give a = 0 and b = -4, so the turning
        // point is at s = 0.5 with the value 1: the range is (0, 1) although both keys are 0.
        const float b = -3.0f * k0.value - 2.0f * m0 + 3.0f * k1.value - m1;
        const float qa = 3.0f * a, qb = 2.0f * b;
        float roots[2];
        int count = 0;
        // Without a cubic term the derivative is linear and has at most one root; the quadratic
        // formula would divide by almost zero.
        if (std::fabs(qa) < 1e-12f)
        {
            if (std::fabs(qb) > 1e-12f)
                roots[count++] = -m0 / qb;
        }
        else if (const float disc = qb * qb - 4.0f * qa * m0; disc >= 0.0f)
        {
            const float root = std::sqrt(disc);
            roots[count++] = (-qb + root) / (2.0f * qa);
            roots[count++] = (-qb - root) / (2.0f * qa);
        }
        // Roots outside the open interval belong to no point of this segment, and its ends were
        // taken as keys.
        for (int r = 0; r < count; ++r)
            if (roots[r] > 0.0f && roots[r] < 1.0f)
                take(curve.EvaluateWithoutCache(k0.time + roots[r] * dt));
    }
    return {lo, hi};
}

// A negative scalar swaps the ends: (1, 3) times -2 becomes (-6, -2).
std::pair<float, float> Scaled(std::pair<float, float> range, float scalar)
{
    const float a = range.first * scalar, b = range.second * scalar;
    return {std::min(a, b), std::max(a, b)};
}
}

// Works from the keys and the scalar, not from the cubics, so it does not depend on the split bit.
std::pair<float, float> MinMaxCurve::GetCurveRange() const
{
    switch (minMaxState)
    {
    case kMMCTwoConstants:
        return {std::min(minScalar, scalar), std::max(minScalar, scalar)};
    case kMMCCurve:
        return maxCurve != nullptr ? Scaled(CurveValueRange(maxCurve->curve), scalar) : std::pair<float, float>(0.0f, 0.0f);
    case kMMCTwoCurves:
    {
        const std::pair<float, float> upper = maxCurve != nullptr ? Scaled(CurveValueRange(maxCurve->curve), scalar) : std::pair<float, float>(0.0f, 0.0f);
        // A missing min curve repeats the upper range, which leaves the union unchanged.
        const std::pair<float, float> lower = minCurve != nullptr ? Scaled(CurveValueRange(minCurve->curve), scalar) : upper;
        return {std::min(upper.first, lower.first), std::max(upper.second, lower.second)};
    }
    default:
        return {std::min(0.0f, scalar), std::max(0.0f, scalar)};
    }
}

float MinMaxCurve::FindMaxValue() const
{
    const auto keyMax = [&](const Holder* holder) {
        float best = -INFINITY;
        if (holder != nullptr)
            for (int i = 0; i < holder->curve.GetKeyCount(); ++i)
                best = std::max(best, holder->curve.GetKey(i).value);
        // With no holder or no keys best is still -INFINITY, and the result is 0 instead of an
        // infinite value.
        return std::isinf(best) ? 0.0f : best * scalar;
    };
    switch (minMaxState)
    {
    case kMMCTwoConstants:
        return std::max(minScalar, scalar);
    case kMMCCurve:
        return keyMax(maxCurve);
    case kMMCTwoCurves:
        return std::max(keyMax(maxCurve), keyMax(minCurve));
    default:
        return scalar;
    }
}

MinMaxGradient::MinMaxGradient(MemLabelId label_)
    : label(label_)
    , minColor(1, 1, 1, 1)
    , maxColor(1, 1, 1, 1)
    , minMaxState(0)
    , minGradient(nullptr)
    , maxGradient(nullptr)
{
    ResetToMode(0);
}

MinMaxGradient::~MinMaxGradient()
{
    delete minGradient;
    delete maxGradient;
}

// Clones the gradients, because each object deletes its own.
MinMaxGradient::MinMaxGradient(const MinMaxGradient& other)
    : label(other.label)
    , minColor(other.minColor)
    , maxColor(other.maxColor)
    , minMaxState(other.minMaxState)
    , minGradient(other.minGradient != nullptr ? new Gradient(*other.minGradient) : nullptr)
    , maxGradient(other.maxGradient != nullptr ? new Gradient(*other.maxGradient) : nullptr)
{
}

MinMaxGradient& MinMaxGradient::operator=(const MinMaxGradient& other)
{
    if (this == &other)
        return *this;
    minColor = other.minColor;
    maxColor = other.maxColor;
    minMaxState = other.minMaxState;
    if (other.maxGradient != nullptr)
        AcquireMaxGradient() = *other.maxGradient;
    if (other.minGradient != nullptr)
        AcquireMinGradient() = *other.minGradient;
    return *this;
}

// Resets gradients that already exist, even those the new mode does not use, before SetMode adds
// what it needs.
void MinMaxGradient::ResetToMode(uint16_t mode)
{
    minColor = maxColor = ColorRGBAf(1, 1, 1, 1);
    if (minGradient != nullptr)
        *minGradient = Gradient();
    if (maxGradient != nullptr)
        *maxGradient = Gradient();
    SetMode(mode);
}

// Allocates the gradients the mode reads. Evaluate4 dereferences them unchecked, so a mode stored
// directly in minMaxState also needs its gradients acquired.
void MinMaxGradient::SetMode(uint16_t mode)
{
    minMaxState = mode;
    if (mode == 1 || mode == 3 || mode == 4)
        AcquireMaxGradient();
    if (mode == 3)
        AcquireMinGradient();
}

Gradient& MinMaxGradient::AcquireMaxGradient()
{
    if (maxGradient == nullptr)
        maxGradient = new Gradient();
    return *maxGradient;
}

Gradient& MinMaxGradient::AcquireMinGradient()
{
    if (minGradient == nullptr)
        minGradient = new Gradient();
    return *minGradient;
}

namespace
{
void EvaluateGradient4(const Gradient& gradient, const float times[4], uint32_t out[4])
{
    ColorRGBA32 colors[4];
    if (gradient.m_Mode == Gradient::kModeBlend)
        EvaluateColor32x4Blend(colors, gradient, times);
    else
        EvaluateColor32x4Fixed(colors, gradient, times);
    for (int i = 0; i < 4; ++i)
        out[i] = PackColor32(colors[i]);
}

// Truncates to a weight in 0..255 for inputs in [0, 1]: 0.5 becomes 127, and blending a channel
// from 0 to 200 with it gives (200 x 127 + 128) >> 8 = 99.
int BlendWeight(float f)
{
    return static_cast<int>(f * 255.0f);
}
}

void MinMaxGradient::Evaluate4(const float times[4], const float randoms[4], uint32_t out[4]) const
{
    switch (minMaxState)
    {
    case 1:
        EvaluateGradient4(*maxGradient, times, out);
        return;
    case 2:
    {
        // The two colours are the same for all lanes, so they are converted once and only the
        // weight differs.
        const uint32_t lo = PackColor32(minColor.ToColor32());
        const uint32_t hi = PackColor32(maxColor.ToColor32());
        for (int i = 0; i < 4; ++i)
            out[i] = BlendColor32(lo, hi, BlendWeight(randoms[i]));
        return;
    }
    case 3:
    {
        uint32_t lo[4], hi[4];
        EvaluateGradient4(*minGradient, times, lo);
        EvaluateGradient4(*maxGradient, times, hi);
        for (int i = 0; i < 4; ++i)
            out[i] = BlendColor32(lo[i], hi[i], BlendWeight(randoms[i]));
        return;
    }
    // The random value serves as the position in the gradient; the times play no part.
    case 4:
        EvaluateGradient4(*maxGradient, randoms, out);
        return;
    default:
    {
        const uint32_t color = PackColor32(maxColor.ToColor32());
        for (int i = 0; i < 4; ++i)
            out[i] = color;
        return;
    }
    }
}

void MinMaxGradient::PrepareFastGradients(FastGradient out[2]) const
{
    // Stands in for a gradient that was never allocated, so this path, unlike Evaluate4, accepts a
    // null pointer.
    static const Gradient kWhite;
    if (minMaxState == 1 || minMaxState == 3 || minMaxState == 4)
        out[0].Build(maxGradient != nullptr ? *maxGradient : kWhite);
    if (minMaxState == 3)
        out[1].Build(minGradient != nullptr ? *minGradient : kWhite);
}

void EvaluateFastGradientBlend4(const FastGradient& gradient, const float times[4], uint32_t out[4])
{
    const int count = gradient.count;
    // White is decided for the group, not per lane. With the last key at 0.8, four times of 0.9
    // give white, but beside a time of 0.5 the same 0.9 gets the last key's colour.
    if (count < 1 || !(times[0] <= gradient.times[count - 1] || times[1] <= gradient.times[count - 1] || times[2] <= gradient.times[count - 1] ||
                         times[3] <= gradient.times[count - 1]))
    {
        for (int lane = 0; lane < 4; ++lane)
            out[lane] = 0xFFFFFFFFu;
        return;
    }
    for (int lane = 0; lane < 4; ++lane)
    {
        const float t = times[lane];
        // Starting at 1 keeps key k - 1 valid. A time before the first key then has a negative
        // distance, which the clamp below turns into the first colour.
        int k = 1;
        while (k < count && !(gradient.times[k] > t))
            ++k;
        // A time on the last key, or past it beside lanes that are not, takes the last colour.
        if (k >= count)
        {
            out[lane] = PackColor32(gradient.colors[count - 1]);
            continue;
        }
        // For a previous key at 0.2 and an inverse delta of 2.5, t = 0.3 gives 0.1 x 2.5 = 0.25, a
        // weight of 63.
        const float f = std::clamp(t - gradient.times[k - 1], 0.0f, 1.0f) * gradient.inverseDeltas[k];
        out[lane] = BlendColor32(PackColor32(gradient.colors[k - 1]), PackColor32(gradient.colors[k]), std::clamp(BlendWeight(f), 0, 255));
    }
}

// Walks the keys once for all lanes; each lane takes the first key later than its time and is then
// closed, and the walk stops when none is left. The comparison is strict, so with keys at 0.3 and
// 0.7 a time of 0.3 takes the colour of 0.7.
void EvaluateFastGradientFixed4(const FastGradient& gradient, const float times[4], uint32_t out[4])
{
    const int count = gradient.count;
    bool finished[4] = {false, false, false, false};
    int left = 4;
    bool anyWithin = false;
    for (int k = 0; k < count && left > 0; ++k)
        for (int lane = 0; lane < 4; ++lane)
        {
            if (finished[lane] || !(gradient.times[k] > times[lane]))
                continue;
            out[lane] = PackColor32(gradient.colors[k]);
            finished[lane] = true;
            anyWithin = true;
            --left;
        }
    // A time exactly on the last key finds no later key but is not past it either, so one such
    // lane is enough to give the unfinished lanes the last colour instead of white.
    const bool allPast = !anyWithin && count > 0 && times[0] > gradient.times[count - 1] && times[1] > gradient.times[count - 1] &&
                         times[2] > gradient.times[count - 1] && times[3] > gradient.times[count - 1];
    for (int lane = 0; lane < 4; ++lane)
        if (!finished[lane])
            out[lane] = allPast || count == 0 ? 0xFFFFFFFFu : PackColor32(gradient.colors[count - 1]);
}
