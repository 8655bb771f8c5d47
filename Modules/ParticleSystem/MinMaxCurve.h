#pragma once

#include <utility>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/TransferBase.h"

#include <algorithm>
#include <cstdint>

// A (min, max) pair.
using FloatRange = std::pair<float, float>;

// A curve of up to three keys over [0, 1], already multiplied by its MinMaxCurve's scalar, as
// two cubics: the kernels evaluate it without the key search of AnimationCurve.
struct alignas(16) SplitCubicCurve
{
    float segment0[4]; // a, b, c, d of a*t^3 + b*t^2 + c*t + d, for t up to splitTime
    float segment1[4]; // the same in u = t - splitTime, above splitTime
    float splitTime;
    float splitIntegral; // after double integration only: the single integral of segment 0 at splitTime

    float Evaluate(float t) const
    {
        const float* s = t > splitTime ? segment1 : segment0;
        const float x = t > splitTime ? t - splitTime : t;
        return ((s[0] * x + s[1]) * x + s[2]) * x + s[3];
    }

    // Rescaled in place to the single or double integral, and their values and ranges over
    // [0, 1] once rescaled.
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
    FloatRange IntegralRange() const;
    FloatRange DoubleIntegralRange() const;
};

enum MinMaxCurveState : uint16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// The Hermite cubic (a, b, c, d) of keys i and i+1 in the segment's local time; a stepped key
// gives a flat segment.
void HermiteSegment(const Keyframe& left, const Keyframe& right, float out[4]);

// An animatable number of a particle module: a constant, a curve, two curves or two constants;
// the random modes choose per particle by a random value r in [0, 1].
class MinMaxCurve
{
public:
    struct Holder
    {
        AnimationCurve curve;
        SplitCubicCurve split;
    };
    static constexpr uint8_t kIsSplitCubic = 1;

    // The constant 1.
    explicit MinMaxCurve(MemLabelId label = kMemParticles);
    ~MinMaxCurve();
    MinMaxCurve(const MinMaxCurve& other);
    MinMaxCurve& operator=(const MinMaxCurve& other);

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Holder& AcquireMaxCurve();
    Holder& AcquireMinCurve();
    void FlattenMaxCurve();
    void FlattenMinCurve();
    void ResetToMode(uint16_t mode, float value);
    // The new split-cubic bit; the caller stores it (BuildPolynomialForm does both).
    uint8_t RebuildSplitCubic();
    void BuildPolynomialForm() { flags = static_cast<uint8_t>((flags & ~kIsSplitCubic) | RebuildSplitCubic()); }
    // Clamps both scalars into [lo, hi] and rebuilds.
    void ClampScalars(float lo, float hi);
    // The value a script assigns: the mode (its low 16 bits), then by the mode the constants
    // or the curves (copied whole; a missing one becomes the single key (0, 1)) and the
    // multiplier; the other fields stay as they are.
    void AssignFromScript(int32_t mode, float multiplier, const AnimationCurve* min, const AnimationCurve* max, float minConstant, float maxConstant);

    bool IsSplitCubic() const { return (flags & kIsSplitCubic) != 0; }
    // The value at normalized time t with random r.
    float Evaluate(float t, float r) const;
    // The value of one used curve (times scalar) at t.
    float EvaluateMax(float t) const;
    // The range over [0, 1] of the single (velocity) or double (displacement) integral.
    FloatRange IntegratedRange() const;
    FloatRange DoubleIntegratedRange() const;
    float EvaluateMin(float t) const;
    // The largest value the curve can take (for the particle-count estimate).
    float FindMaxValue() const;
    // The (min, max) range of the values: a constant c gives (min(0, c), max(0, c)), two
    // constants their ordered pair, curves the value range of the curve (or both) times scalar.
    std::pair<float, float> GetCurveRange() const;
    // Scalar for modes 0 and 1; the largest lifetime any particle can have.
    float GetScalar() const { return scalar; }
    void SetScalar(float value)
    {
        scalar = value;
        BuildPolynomialForm();
    }

    const Holder* GetMaxCurve() const { return maxCurve; }
    const Holder* GetMinCurve() const { return minCurve; }

    MemLabelId label;
    uint16_t minMaxState;
    uint8_t flags;
    float minScalar;
    float scalar;

private:
    Holder* minCurve;
    Holder* maxCurve;

    Holder& Acquire(Holder*& holder, float flatFrom);
    static void Flatten(Holder& holder, float from);
    void FreeHolders();
};

// One gradient as the colour kernels read it: its sorted key times with their colours.
using FastGradient = OptimizedGradient;

// Four times to four RGBA32 colours from a prepared gradient: blended between the two keys
// around each time, or (fixed) the colour of the first key past it; white when every time lies
// past the last key.
void EvaluateFastGradientBlend4(const FastGradient& gradient, const float times[4], uint32_t out[4]);
void EvaluateFastGradientFixed4(const FastGradient& gradient, const float times[4], uint32_t out[4]);

// An animatable colour: a colour, a gradient, two colours, two gradients or a random colour
// from a gradient.
class MinMaxGradient
{
public:
    explicit MinMaxGradient(MemLabelId label = kMemParticles);
    ~MinMaxGradient();
    MinMaxGradient(const MinMaxGradient& other);
    MinMaxGradient& operator=(const MinMaxGradient& other);

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ResetToMode(uint16_t mode);
    void SetMode(uint16_t mode);
    Gradient& AcquireMaxGradient();
    Gradient& AcquireMinGradient();
    const Gradient* GetMaxGradient() const { return maxGradient; }
    const Gradient* GetMinGradient() const { return minGradient; }

    // Four particles' colours at four times with four random values (8-bit blends).
    void Evaluate4(const float times[4], const float randoms[4], uint32_t out[4]) const;
    // Modes 1 and 4: the max gradient into out[0]; mode 3: the max gradient into out[0] and the
    // min one into out[1]; other modes write nothing.
    void PrepareFastGradients(FastGradient out[2]) const;
    // Whether the max (or min) gradient evaluates in fixed mode.
    bool MaxGradientFixed() const { return maxGradient != nullptr && maxGradient->m_Mode != Gradient::kModeBlend; }
    bool MinGradientFixed() const { return minGradient != nullptr && minGradient->m_Mode != Gradient::kModeBlend; }

    MemLabelId label;
    ColorRGBAf minColor;
    ColorRGBAf maxColor;
    uint16_t minMaxState;

private:
    Gradient* minGradient;
    Gradient* maxGradient;
};

// a + floor(((b - a) * w + 128) / 256) per channel, w in 0..255.
inline uint32_t BlendColor32(uint32_t a, uint32_t b, int w)
{
    // a + floor(((b - a) w + 128) / 256) = (a (256 - w) + b w + 128) >> 8, every term non-negative:
    // two channels at a time in 16-bit lanes.
    const uint32_t wb = static_cast<uint32_t>(std::clamp(w, 0, 255)), wa = 256u - wb;
    const uint32_t even = (((a & 0x00FF00FFu) * wa + (b & 0x00FF00FFu) * wb + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t odd = ((((a >> 8) & 0x00FF00FFu) * wa + ((b >> 8) & 0x00FF00FFu) * wb + 0x00800080u)) & 0xFF00FF00u;
    return even | odd;
}

// c * k / 255 rounded to nearest, per channel.
inline uint32_t MultiplyColor32(uint32_t c, uint32_t k)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t p = ((c >> shift) & 0xFF) * ((k >> shift) & 0xFF) + 128;
        out |= (((p + (p >> 8)) >> 8) & 0xFF) << shift;
    }
    return out;
}

inline uint32_t PackColor32(const ColorRGBA32& c)
{
    return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) | (static_cast<uint32_t>(c.b) << 16) | (static_cast<uint32_t>(c.a) << 24);
}

template<class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(minScalar, "minScalar");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Older files kept the two constants as the first keys of two curves.
        if (transfer.FileVersionAtMost(1) && minMaxState == kMMCTwoConstants)
        {
            AnimationCurve old;
            transfer.Transfer(old, "minCurve");
            minScalar = (old.GetKeyCount() > 0 ? old.GetKey(0).value : 0.0f) * scalar;
            AnimationCurve oldMax;
            transfer.Transfer(oldMax, "maxCurve");
            scalar = (oldMax.GetKeyCount() > 0 ? oldMax.GetKey(0).value : 0.0f) * scalar;
        }
    }
    const bool usesMax = minMaxState == kMMCCurve || minMaxState == kMMCTwoCurves;
    const bool usesMin = minMaxState == kMMCTwoCurves;
    if (usesMax)
        transfer.Transfer(AcquireMaxCurve().curve, "maxCurve");
    else
    {
        AnimationCurve unused;
        transfer.Transfer(unused, "maxCurve");
    }
    if (usesMin)
        transfer.Transfer(AcquireMinCurve().curve, "minCurve");
    else
    {
        AnimationCurve unused;
        transfer.Transfer(unused, "minCurve");
    }
    // Every kind, not only the readers: a curve edited in place is written with a true flag.
    BuildPolynomialForm();
}

template<class TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    bool packedColors = false;
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Version 1 kept the two colours as packed bytes; a missing one is white.
        if (transfer.FileVersionAtMost(1))
        {
            packedColors = true;
            ColorRGBA32 packed[2] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
            transfer.Transfer(packed[0], "minColor");
            transfer.Transfer(packed[1], "maxColor");
            ColorRGBAf* colors[2] = {&minColor, &maxColor};
            for (int i = 0; i < 2; ++i)
                *colors[i] = ColorRGBAf(packed[i].r / 255.0f, packed[i].g / 255.0f, packed[i].b / 255.0f, packed[i].a / 255.0f);
        }
    }
    if (!packedColors)
    {
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
    }
    const bool usesMax = minMaxState == 1 || minMaxState == 3 || minMaxState == 4;
    if (usesMax)
        transfer.Transfer(AcquireMaxGradient(), "maxGradient");
    else
    {
        Gradient unused;
        transfer.Transfer(unused, "maxGradient");
    }
    if (minMaxState == 3)
        transfer.Transfer(AcquireMinGradient(), "minGradient");
    else
    {
        Gradient unused;
        transfer.Transfer(unused, "minGradient");
    }
}
