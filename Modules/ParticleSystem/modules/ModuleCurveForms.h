#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleArrays.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

class Matrix4x4f;
struct Vector3f;

// How a module kernel reads a MinMaxCurve: the form is chosen once per call, in this order,
// so the per-particle loop holds no mode test.
enum class CurveForm
{
    kTwoConstants,
    kConstant,
    kTwoCurvesPolynomial,
    kGeneric,
    kCurvePolynomial,
};

inline CurveForm FormOf(const MinMaxCurve& c)
{
    if (c.minMaxState == kMMCTwoConstants)
        return CurveForm::kTwoConstants;
    if (c.minMaxState == kMMCScalar)
        return CurveForm::kConstant;
    if (c.minMaxState == kMMCTwoCurves && c.IsSplitCubic())
        return CurveForm::kTwoCurvesPolynomial;
    if (!c.IsSplitCubic())
        return CurveForm::kGeneric;
    return CurveForm::kCurvePolynomial;
}

template<CurveForm kForm>
inline float CurveValue(const MinMaxCurve& c, float t, float r)
{
    if constexpr (kForm == CurveForm::kTwoConstants)
        return c.minScalar + r * (c.scalar - c.minScalar);
    else if constexpr (kForm == CurveForm::kConstant)
        return c.scalar;
    else if constexpr (kForm == CurveForm::kTwoCurvesPolynomial)
    {
        const float lo = c.GetMinCurve()->split.Evaluate(t);
        const float hi = c.GetMaxCurve()->split.Evaluate(t);
        return lo + r * (hi - lo);
    }
    else if constexpr (kForm == CurveForm::kCurvePolynomial)
        return c.GetMaxCurve()->split.Evaluate(t);
    else
    {
        const float hi = c.EvaluateMax(t);
        if (c.minMaxState != kMMCTwoCurves)
            return hi;
        const float lo = c.EvaluateMin(t);
        return lo + r * (hi - lo);
    }
}

// Calls f with the curve's form as a compile-time constant.
template<class F>
inline void WithCurveForm(const MinMaxCurve& c, F&& f)
{
    switch (FormOf(c))
    {
    case CurveForm::kTwoConstants:
        f(std::integral_constant<CurveForm, CurveForm::kTwoConstants>());
        break;
    case CurveForm::kConstant:
        f(std::integral_constant<CurveForm, CurveForm::kConstant>());
        break;
    case CurveForm::kTwoCurvesPolynomial:
        f(std::integral_constant<CurveForm, CurveForm::kTwoCurvesPolynomial>());
        break;
    case CurveForm::kGeneric:
        f(std::integral_constant<CurveForm, CurveForm::kGeneric>());
        break;
    case CurveForm::kCurvePolynomial:
        f(std::integral_constant<CurveForm, CurveForm::kCurvePolynomial>());
        break;
    }
}

// Speeds in [range.x, range.y] to [0, 1]; a degenerate range keeps range.x as the scale.
inline void InverseLerpScaleOffset(float from, float to, float& scale, float& offset)
{
    const float d = to - from;
    scale = std::fabs(d) > 1e-9f ? 1.0f / d : from;
    offset = -from * scale;
}

// The length of a vector, 0 for the zero vector.
inline float SpeedOf(float x, float y, float z)
{
    const float q = x * x + y * y + z * z;
    return q > 0.0f ? q * (1.0f / std::sqrt(q)) : 0.0f;
}

// A bound write of an on/off setting.
inline bool BoundBool(float value)
{
    return value > 0.001f || value < -0.001f;
}

// Floor from truncation toward zero.
inline float TruncFloor(float v)
{
    const float t = std::trunc(v);
    return t > v ? t - 1.0f : t;
}

// The curve time of an over-lifetime module: the normalized age.
struct AgeCurveTime
{
    const ParticleBuffer& p;
    float operator()(size_t i) const { return p.agePercent[i] * 0.01f; }
};

// The curve time of a by-speed module: the speed (velocity and animated velocity) mapped from
// range to [0, 1] and clamped.
struct SpeedCurveTime
{
    SpeedCurveTime(const ParticleBuffer& particles, float from, float to)
        : p(particles)
    {
        InverseLerpScaleOffset(from, to, scale, offset);
    }
    float operator()(size_t i) const
    {
        const float speed = SpeedOf(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i], p.velocity[2][i] + p.animatedVelocity[2][i]);
        return std::clamp(speed * scale + offset, 0.0f, 1.0f);
    }

    const ParticleBuffer& p;
    float scale, offset;
};
