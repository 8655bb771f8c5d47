/*
 * Turns particles over time by two modules, one driven by particle age and one by speed. Update
 * passes a time source to ApplyRotation, which picks the axes; ApplyRotationAxis then picks a
 * kernel for the curve's form, and the kernel adds to the angular velocity already in the buffer.
 * IntegrateFromBirth instead adds the rotation gathered over a particle's whole age in one step.
 * Random values come from each particle's seed and a fixed salt, so both routes give a particle
 * the same direction and blend. The rest connects the curves to animation paths.
 */
#include "Modules/ParticleSystem/modules/RotationModules.h"

#include "Modules/ParticleSystem/CurveIntegration.h"
#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"

namespace
{
// With x and y at zero, a module that has just been reset turns particles around the third axis
// only.
void ResetRotationCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& curve)
{
    x.ResetToMode(kMMCScalar, 0.0f);
    y.ResetToMode(kMMCScalar, 0.0f);
    curve.ResetToMode(kMMCScalar, 0.7853982f);
}

// The same seed and salt are used on each call, so a particle keeps one direction across updates,
// axes and both modules. With a threshold of 0.25, a draw of 0.2 gives -1 and a draw of 0.6 gives
// +1.
float Sign(uint32_t seed, float threshold)
{
    return ParticleRandom01(seed, kSaltSpin) > threshold ? 1.0f : -1.0f;
}

// Adds sign * value(t) to one axis of angularVelocity; time(i) gives the curve time.
template<CurveForm kForm, class Time>
void ApplyAxis(const MinMaxCurve& c, uint32_t salt, ParticleBuffer& p, int axis, float threshold, size_t first, size_t end, const Time& time)
{
    float* out = p.angularVelocity[axis].data();
    for (size_t i = first; i < end; ++i)
    {
        // The salt does not depend on the axis, so a particle uses the same blend between minimum
        // and maximum on all its axes.
        const float r = ParticleRandom01(p.randomSeed[i], salt);
        // A constant has the same value at any time, so these two forms skip the time lookup; the
        // test is fixed at compile time for each kernel.
        const float t = kForm == CurveForm::kConstant || kForm == CurveForm::kTwoConstants ? 0.0f : time(i);
        // Adding instead of assigning lets several modules contribute to the same angular
        // velocity.
        out[i] += Sign(p.randomSeed[i], threshold) * CurveValue<kForm>(c, t, r);
    }
}

// One kernel per curve form; the constant form is written inline.
#define ROTATION_KERNEL(Name, Form, Salt, Time)                                                                               \
    void Name(const MinMaxCurve& c, ParticleBuffer& p, int axis, float threshold, size_t first, size_t end, const Time& time) \
    {                                                                                                                         \
        ApplyAxis<CurveForm::Form>(c, Salt, p, axis, threshold, first, end, time);                                            \
    }
// The age kernels and the speed kernels use different salts, so a particle's blend in one module
// is not tied to its blend in the other.
ROTATION_KERNEL(ApplyRotationTwoConstants, kTwoConstants, kSaltRotation, AgeCurveTime)
ROTATION_KERNEL(ApplyRotationTwoCurvesPolynomial, kTwoCurvesPolynomial, kSaltRotation, AgeCurveTime)
ROTATION_KERNEL(ApplyRotationCurvesGeneric, kGeneric, kSaltRotation, AgeCurveTime)
ROTATION_KERNEL(ApplyRotationCurvePolynomial, kCurvePolynomial, kSaltRotation, AgeCurveTime)
ROTATION_KERNEL(ApplyRotationBySpeedTwoConstants, kTwoConstants, kSaltRotationBySpeed, SpeedCurveTime)
ROTATION_KERNEL(ApplyRotationBySpeedTwoCurvesPolynomial, kTwoCurvesPolynomial, kSaltRotationBySpeed, SpeedCurveTime)
ROTATION_KERNEL(ApplyRotationBySpeedCurvesGeneric, kGeneric, kSaltRotationBySpeed, SpeedCurveTime)
ROTATION_KERNEL(ApplyRotationBySpeedCurvePolynomial, kCurvePolynomial, kSaltRotationBySpeed, SpeedCurveTime)
#undef ROTATION_KERNEL

void ApplyRotationAxis(const MinMaxCurve& c, ParticleBuffer& p, int axis, float threshold, size_t first, size_t end, const AgeCurveTime& time)
{
    // The type of the time argument selects between the two overloads, and with it the salt. A new
    // curve form needs a case in both, since there is no default and an unhandled form would add
    // nothing.
    switch (FormOf(c))
    {
    case CurveForm::kTwoConstants: ApplyRotationTwoConstants(c, p, axis, threshold, first, end, time); break;
    case CurveForm::kConstant: ApplyAxis<CurveForm::kConstant>(c, kSaltRotation, p, axis, threshold, first, end, time); break;
    case CurveForm::kTwoCurvesPolynomial: ApplyRotationTwoCurvesPolynomial(c, p, axis, threshold, first, end, time); break;
    case CurveForm::kGeneric: ApplyRotationCurvesGeneric(c, p, axis, threshold, first, end, time); break;
    case CurveForm::kCurvePolynomial: ApplyRotationCurvePolynomial(c, p, axis, threshold, first, end, time); break;
    }
}

void ApplyRotationAxis(const MinMaxCurve& c, ParticleBuffer& p, int axis, float threshold, size_t first, size_t end, const SpeedCurveTime& time)
{
    switch (FormOf(c))
    {
    case CurveForm::kTwoConstants: ApplyRotationBySpeedTwoConstants(c, p, axis, threshold, first, end, time); break;
    case CurveForm::kConstant: ApplyAxis<CurveForm::kConstant>(c, kSaltRotationBySpeed, p, axis, threshold, first, end, time); break;
    case CurveForm::kTwoCurvesPolynomial: ApplyRotationBySpeedTwoCurvesPolynomial(c, p, axis, threshold, first, end, time); break;
    case CurveForm::kGeneric: ApplyRotationBySpeedCurvesGeneric(c, p, axis, threshold, first, end, time); break;
    case CurveForm::kCurvePolynomial: ApplyRotationBySpeedCurvePolynomial(c, p, axis, threshold, first, end, time); break;
    }
}

template<class Module, class Time>
void ApplyRotation(const Module& m, ParticleBuffer& p, float threshold, size_t first, size_t end, const Time& time)
{
    // Leaves before touching the arrays when the buffer does not use angular velocity or the range
    // is empty.
    if (!p.UsesAngularVelocity() || first >= end)
        return;
    // The x and y curves count only when the module separates its axes and the buffer keeps 3D
    // rotation. Otherwise the single curve drives axis 2 alone.
    if (m.separateAxes && p.uses3DRotation)
    {
        ApplyRotationAxis(m.x, p, 0, threshold, first, end, time);
        ApplyRotationAxis(m.y, p, 1, threshold, first, end, time);
    }
    ApplyRotationAxis(m.curve, p, 2, threshold, first, end, time);
}

// Adds the rotation the per-update stage would have accumulated over the particle's age:
// sign * integral(t) * lifetime, integral(t, r) giving the integral over normalized age.
template<class Integral>
void IntegrateRotation(ParticleBuffer& p, int axis, float threshold, const Integral& integral)
{
    // Writes to rotation and not to angularVelocity, and covers the whole buffer, unlike Update
    // with its range.
    float* rotation = p.rotation[axis].data();
    for (size_t i = 0; i < p.Count(); ++i)
    {
        const float r = ParticleRandom01(p.randomSeed[i], kSaltRotation);
        // The integral runs over normalized age, and dividing by the inverse lifetime scales it to
        // time. At 50 percent of a 4 second life, a constant speed of 2 gives 2 * 0.5 / 0.25 = 4,
        // the same as 2 seconds at speed 2.
        rotation[i] += Sign(p.randomSeed[i], threshold) * integral(p.agePercent[i] * 0.01f, r) / p.invStartLifetime[i];
    }
}

void IntegrateRotationTwoConstants(const MinMaxCurve& c, ParticleBuffer& p, int axis, float threshold)
{
    // The blended speed is constant over the life, so its integral is speed times age. A minimum
    // of 1, a maximum of 3 and r = 0.25 give 1.5 * t.
    IntegrateRotation(p, axis, threshold, [&](float t, float r) { return (c.minScalar + r * (c.scalar - c.minScalar)) * t; });
}

void IntegrateRotationConstant(const MinMaxCurve& c, ParticleBuffer& p, int axis, float threshold)
{
    IntegrateRotation(p, axis, threshold, [&](float t, float) { return c.scalar * t; });
}

// Both members of the integrated pair lerped by r; the min member copies the max one outside
// the two-curves mode.
float LerpedIntegral(const MinMaxCurvePolyPair& integrated, float t, float r)
{
    const float hi = integrated.EvaluateIntegral(0, t);
    const float lo = integrated.EvaluateIntegral(1, t);
    return lo + r * (hi - lo);
}

// Expects a pair that has already been through IntegrateSplit.
void IntegrateRotationPolynomial(const MinMaxCurvePolyPair& integrated, ParticleBuffer& p, int axis, float threshold)
{
    IntegrateRotation(p, axis, threshold, [&](float t, float r) { return LerpedIntegral(integrated, t, r); });
}

// Evaluates like the polynomial version, but its pair has to be prepared by IntegrateSegmented.
void IntegrateRotationCurvesGeneric(const MinMaxCurvePolyPair& integrated, ParticleBuffer& p, int axis, float threshold)
{
    IntegrateRotation(p, axis, threshold, [&](float t, float r) { return LerpedIntegral(integrated, t, r); });
}

// Positions match the array in RotationCurve, and the third axis is registered under the name
// "curve".
const char* const kAxisNames[] = {"x", "y", "curve"};

template<class Module>
MinMaxCurve* RotationCurve(Module& m, int index)
{
    MinMaxCurve* curves[] = {&m.x, &m.y, &m.curve};
    // Index 4 gives (4 - 1) / 2 = 1, the y curve. Index 0 and those above 6 give null, which
    // callers treat as not a curve value.
    return index >= 1 && index <= 6 ? curves[(index - 1) / 2] : nullptr;
}

template<class Module>
float ReadRotation(const Module& m, int index)
{
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    // The cast only allows one lookup to serve both reading and writing; nothing is modified here.
    if (MinMaxCurve* curve = RotationCurve(const_cast<Module&>(m), index))
        return (index - 1) % 2 == 1 ? curve->minScalar : curve->scalar;
    return 0.0f;
}

template<class Module>
void WriteRotation(Module& m, int index, float value)
{
    if (index == 0)
        m.enabled = BoundBool(value);
    else if (MinMaxCurve* curve = RotationCurve(m, index))
    {
        ((index - 1) % 2 == 1 ? curve->minScalar : curve->scalar) = value;
        // The assignment above changes the bare field, so the form that evaluation uses is rebuilt
        // to match it.
        curve->BuildPolynomialForm();
    }
}
}

RotationModule::RotationModule(MemLabelId label)
    : x(label)
    , y(label)
    , curve(label)
{
    // Reset supplies the defaults, so a new module and a reset one start in the same state.
    Reset();
}

void RotationModule::Reset()
{
    enabled = false;
    separateAxes = false;
    ResetRotationCurves(x, y, curve);
}

void RotationModule::Update(ParticleBuffer& p, float threshold, size_t first, size_t end) const
{
    ApplyRotation(*this, p, threshold, first, end, AgeCurveTime {p});
}

void RotationModule::IntegrateFromBirth(ParticleBuffer& p, float threshold) const
{
    const bool all = separateAxes && p.uses3DRotation;
    const MinMaxCurve* const axes[3] = {&x, &y, &curve};
    // Starting at 2 handles the single-axis case with the same loop, since axes[2] is the main
    // curve.
    for (int a = all ? 0 : 2; a < 3; ++a)
    {
        const MinMaxCurve& c = *axes[a];
        // The two constant modes are handled first because they need no polynomial pair.
        if (c.minMaxState == kMMCTwoConstants)
            IntegrateRotationTwoConstants(c, p, a, threshold);
        else if (c.minMaxState == kMMCScalar)
            IntegrateRotationConstant(c, p, a, threshold);
        else if (c.IsSplitCubic())
        {
            // The pair is a local value that is integrated in place, so the module's own curve
            // stays unchanged. Integration has to come before the call that evaluates it.
            MinMaxCurvePolyPair pair = MinMaxCurvePolyPair::FromSplitCubics(c);
            pair.IntegrateSplit();
            IntegrateRotationPolynomial(pair, p, a, threshold);
        }
        else
        {
            MinMaxCurvePolyPair pair = MinMaxCurvePolyPair::FromSegmented(c);
            pair.IntegrateSegmented();
            IntegrateRotationCurvesGeneric(pair, p, a, threshold);
        }
    }
}

RotationBySpeedModule::RotationBySpeedModule(MemLabelId label)
    : x(label)
    , y(label)
    , curve(label)
{
    Reset();
}

void RotationBySpeedModule::Reset()
{
    enabled = false;
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
    ResetRotationCurves(x, y, curve);
}

void RotationBySpeedModule::Update(ParticleBuffer& p, float threshold, size_t first, size_t end) const
{
    // The time source is built from both range ends at each update, so a changed range takes
    // effect on the next one.
    ApplyRotation(*this, p, threshold, first, end, SpeedCurveTime(p, range.x, range.y));
}

void RotationModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "RotationModule.enabled", true, 0);
    // The three curves take indices 1 to 6, the range RotationCurve accepts.
    AddCurvePaths(table, "RotationModule", kAxisNames, 1);
}

float RotationModulePropertyBindings::ReadModuleValue(RotationModule& m, int index) const
{
    return ReadRotation(m, index);
}

void RotationModulePropertyBindings::WriteModuleValue(RotationModule& m, int index, float value) const
{
    WriteRotation(m, index, value);
}

void RotationBySpeedModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "RotationBySpeedModule.enabled", true, 0);
    AddCurvePaths(table, "RotationBySpeedModule", kAxisNames, 1);
    // The curves end at index 6, so the range takes 7 and 8. The 7 given to SpeedRangeEnd below
    // has to stay equal to this one.
    AddSpeedRangePaths(table, "RotationBySpeedModule", 7);
}

float RotationBySpeedModulePropertyBindings::ReadModuleValue(RotationBySpeedModule& m, int index) const
{
    // The range is tried first; a null result means the index belongs to the flag or the curves.
    if (const float* end = SpeedRangeEnd(m.range, index, 7))
        return *end;
    return ReadRotation(m, index);
}

void RotationBySpeedModulePropertyBindings::WriteModuleValue(RotationBySpeedModule& m, int index, float value) const
{
    if (float* end = SpeedRangeEnd(m.range, index, 7))
    {
        *end = value;
        // The clamp works on the whole range, because writing one end can upset its relation to
        // the other.
        ClampSpeedRange(m.range);
        return;
    }
    WriteRotation(m, index, value);
}
