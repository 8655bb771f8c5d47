/*
 * Moves particles along three velocity curves and sets their speed multiplier. Update is the
 * per-step path: it adds the velocity at each particle's current age to animatedVelocity, for a
 * range of particles. IntegrateFromBirth is the closed-form path: it also adds to the position the
 * whole displacement since birth, from integrals of the same curves. Both derive the random
 * numbers from the seed in the same way and use the same axis frame, so that a particle follows
 * the same velocity in either. CalculateDisplacementBounds gives the box of possible
 * displacements, and the bindings expose the curve scalars by index.
 */
#include "Modules/ParticleSystem/modules/VelocityModule.h"

#include "Modules/ParticleSystem/CurveIntegration.h"
#include "Modules/ParticleSystem/modules/ForceModule.h"
#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>

VelocityModule::VelocityModule(MemLabelId label)
    : x(label)
    , y(label)
    , z(label)
    , speedModifier(label)
{
    Reset();
}

// Neutral values: no added velocity, and a speed factor of 1 that changes nothing.
void VelocityModule::Reset()
{
    enabled = false;
    inWorldSpace = false;
    x.ResetToMode(kMMCScalar, 0.0f);
    y.ResetToMode(kMMCScalar, 0.0f);
    z.ResetToMode(kMMCScalar, 0.0f);
    speedModifier.ResetToMode(kMMCScalar, 1.0f);
}

namespace
{
template<CurveForm kForm>
void ApplyVelocity(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleBuffer& p, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        // The generator is rebuilt from the seed on each call, so a particle keeps its random
        // numbers through its life. IntegrateVelocityBlocks must use the same salt and draw order,
        // or velocity and position would disagree.
        XorShift128 seeded = XorShift128::FromSeed(p.randomSeed[i] + kSaltVelocity);
        const float t = p.agePercent[i] * 0.01f;
        float v[3];
        // One number is drawn per axis in the order x, y, z, even for forms without randomness, so
        // the axes get separate numbers.
        for (int a = 0; a < 3; ++a)
            v[a] = CurveValue<kForm>(*axes[a], t, seeded.NextFloat());
        // The vectors of m are the directions of the curve axes: with m[0] = (0, 1, 0), an x
        // velocity of 2 adds 2 to the particle's y.
        const Vector3f dv = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
        // Adds to what is already there, so running it twice over the same range would double this
        // module's share.
        for (int a = 0; a < 3; ++a)
            p.animatedVelocity[a][i] += dv[a];
    }
}

// One kernel per mode of the three axes.
void ApplyVelocityTwoConstants(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleBuffer& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kTwoConstants>(axes, m, p, first, end);
}

void ApplyVelocityConstant(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleBuffer& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kConstant>(axes, m, p, first, end);
}

void ApplyVelocityTwoCurvesPolynomial(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleBuffer& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kTwoCurvesPolynomial>(axes, m, p, first, end);
}

void ApplyVelocityCurvesGeneric(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleBuffer& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kGeneric>(axes, m, p, first, end);
}

void ApplyVelocityCurvePolynomial(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleBuffer& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kCurvePolynomial>(axes, m, p, first, end);
}

template<CurveForm kForm>
void WriteSpeedModifier(const MinMaxCurve& c, ParticleBuffer& p, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        const float r = ParticleRandom01(p.randomSeed[i], kSaltSpeedModifier);
        // Overwrites the multiplier, unlike the velocity, which accumulates. The draw uses its own
        // salt, so a particle's speed factor is not tied to its velocity numbers.
        p.speedMultiplier[i] = CurveValue<kForm>(c, p.agePercent[i] * 0.01f, r);
    }
}

void WriteSpeedModifierTwoConstants(const MinMaxCurve& c, ParticleBuffer& p, size_t first, size_t end)
{
    WriteSpeedModifier<CurveForm::kTwoConstants>(c, p, first, end);
}

void WriteSpeedModifierTwoCurvesPolynomial(const MinMaxCurve& c, ParticleBuffer& p, size_t first, size_t end)
{
    WriteSpeedModifier<CurveForm::kTwoCurvesPolynomial>(c, p, first, end);
}

void WriteSpeedModifierCurvesGeneric(const MinMaxCurve& c, ParticleBuffer& p, size_t first, size_t end)
{
    WriteSpeedModifier<CurveForm::kGeneric>(c, p, first, end);
}
}

void VelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p, size_t first, size_t end) const
{
    // One kernel handles all three axes, so they must share a mode. On a mismatch nothing is
    // written, not even the speed multiplier.
    if (x.minMaxState != y.minMaxState || x.minMaxState != z.minMaxState)
    {
        LogString("Particle Velocity curves must all be in the same mode", 0, "", 111, kLogModeError);
        return;
    }
    Vector3f m[3];
    // Fills m with the axis directions for the chosen space; it has to run before any kernel.
    ForceModule::GetForceFrame(settings.moveWithTransform == kSimulationSpaceWorld, inWorldSpace, playback.simulationMatrix, playback.inverseSimulationMatrix,
        playback.simulationScale, m);
    const MinMaxCurve* const axes[3] = {&x, &y, &z};
    // The polynomial forms only when all three axes have theirs.
    const bool polynomial = x.IsSplitCubic() && y.IsSplitCubic() && z.IsSplitCubic();
    // The constant modes are tested first, since the polynomial flag matters only for curves. The
    // generic kernel takes one or two curves alike, which leaves a single polynomial curve for the
    // last branch.
    if (x.minMaxState == kMMCTwoConstants)
        ApplyVelocityTwoConstants(axes, m, p, first, end);
    else if (x.minMaxState == kMMCScalar)
        ApplyVelocityConstant(axes, m, p, first, end);
    else if (x.minMaxState == kMMCTwoCurves && polynomial)
        ApplyVelocityTwoCurvesPolynomial(axes, m, p, first, end);
    else if (!polynomial)
        ApplyVelocityCurvesGeneric(axes, m, p, first, end);
    else
        ApplyVelocityCurvePolynomial(axes, m, p, first, end);
    // The multiplier is written only when the buffer says it is in use.
    if (!p.usesSpeedMultiplier)
        return;
    // The modifier picks its kernel by its own form, so it may be a curve while the axes are
    // constants.
    switch (FormOf(speedModifier))
    {
    case CurveForm::kTwoConstants:
        WriteSpeedModifierTwoConstants(speedModifier, p, first, end);
        break;
    case CurveForm::kConstant:
        WriteSpeedModifier<CurveForm::kConstant>(speedModifier, p, first, end);
        break;
    case CurveForm::kTwoCurvesPolynomial:
        WriteSpeedModifierTwoCurvesPolynomial(speedModifier, p, first, end);
        break;
    case CurveForm::kGeneric:
        WriteSpeedModifierCurvesGeneric(speedModifier, p, first, end);
        break;
    case CurveForm::kCurvePolynomial:
        WriteSpeedModifier<CurveForm::kCurvePolynomial>(speedModifier, p, first, end);
        break;
    }
}

// The integration record of one axis: its scalars, or its curves' integrated forms (max first,
// then min, a copy of max unless the axis is in mode 2).
struct VelocityIntegral
{
    float scalar = 0.0f;
    float minScalar = 0.0f;
    MinMaxCurvePolyPair forms;
};

namespace
{

// Four particles per block from index 0; a short last block stops at the count. velocity(a, t, r)
// and displacement(a, t, r) give one axis' value and its integral over [0, t] in normalized time.
template<class Velocity, class Displacement>
void IntegrateVelocityBlocks(const Vector3f m[3], ParticleBuffer& p, Velocity velocity, Displacement displacement)
{
    const size_t count = p.Count();
    for (size_t block = 0; block < count; block += 4)
        for (size_t i = block; i < std::min(block + 4, count); ++i)
        {
            // Repeats the salt and draw order of ApplyVelocity, so the displacement belongs to the
            // same random velocity.
            XorShift128 seeded = XorShift128::FromSeed(p.randomSeed[i] + kSaltVelocity);
            const float t = p.agePercent[i] * 0.01f;
            float v[3], d[3];
            for (int a = 0; a < 3; ++a)
            {
                const float r = seeded.NextFloat();
                v[a] = velocity(a, t, r);
                // The integral is over normalized age, so dividing by the inverse lifetime scales
                // it to seconds. A constant 3 at t = 0.5 with a lifetime of 4 gives 1.5 / 0.25 =
                // 6, which is 3 per second for 2 seconds. The inverse lifetime must not be zero.
                d[a] = displacement(a, t, r) / p.invStartLifetime[i];
            }
            const Vector3f dp = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
            const Vector3f dv = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
            for (int a = 0; a < 3; ++a)
            {
                // This is the full path since birth, not a step, so it has to be added just once,
                // to a position that does not yet contain it.
                p.position[a][i] += dp[a];
                p.animatedVelocity[a][i] += dv[a];
            }
        }
}

float LerpedIntegral(const VelocityIntegral& record, float t, float r)
{
    // Blending the two integrals equals integrating the blended curve, because r stays fixed over
    // the particle's life. With lo = 2, hi = 4 and r = 0.25 the result is 2.5. For a single curve
    // both are equal and r has no effect.
    const float hi = record.forms.EvaluateIntegral(0, t);
    const float lo = record.forms.EvaluateIntegral(1, t);
    return lo + (hi - lo) * r;
}

// Per-axis velocity of a curve mode, as the per-step stage evaluates it.
float CurveModeVelocity(const MinMaxCurve& axis, float t, float r, bool polynomial)
{
    if (!polynomial)
        return CurveValue<CurveForm::kGeneric>(axis, t, r);
    // Only curve modes may come here; a constant mode would be evaluated as a polynomial curve.
    return axis.minMaxState == kMMCTwoCurves ? CurveValue<CurveForm::kTwoCurvesPolynomial>(axis, t, r) : CurveValue<CurveForm::kCurvePolynomial>(axis, t, r);
}
}

void IntegrateVelocityConstant(const VelocityIntegral records[3], const MinMaxCurve* const axes[3], ParticleBuffer& p, const Vector3f m[3])
{
    // A constant integrates to scalar * t, so the random number is not needed for the
    // displacement.
    IntegrateVelocityBlocks(
        m, p, [&](int a, float t, float r) { return CurveValue<CurveForm::kConstant>(*axes[a], t, r); },
        [&](int a, float t, float) { return records[a].scalar * t; });
}

void IntegrateVelocityTwoConstants(const VelocityIntegral records[3], const MinMaxCurve* const axes[3], ParticleBuffer& p, const Vector3f m[3])
{
    // The particle's constant is picked between the two bounds and then multiplied by t: bounds 1
    // and 3 with r = 0.5 and t = 0.5 give 2 * 0.5 = 1, before scaling by the lifetime.
    IntegrateVelocityBlocks(
        m, p, [&](int a, float t, float r) { return CurveValue<CurveForm::kTwoConstants>(*axes[a], t, r); },
        [&](int a, float t, float r) { return (records[a].minScalar + (records[a].scalar - records[a].minScalar) * r) * t; });
}

void IntegrateVelocityPolynomial(const VelocityIntegral records[3], const MinMaxCurve* const axes[3], ParticleBuffer& p, const Vector3f m[3])
{
    // Expects records built from split cubics; the flag passed here must match the way they were
    // prepared.
    IntegrateVelocityBlocks(
        m, p, [&](int a, float t, float r) { return CurveModeVelocity(*axes[a], t, r, true); },
        [&](int a, float t, float r) { return LerpedIntegral(records[a], t, r); });
}

void IntegrateVelocityCurvesGeneric(const VelocityIntegral records[3], const MinMaxCurve* const axes[3], ParticleBuffer& p, const Vector3f m[3])
{
    // The velocity is read from the curves themselves, while the displacement comes from the
    // piecewise forms in the records.
    IntegrateVelocityBlocks(
        m, p, [&](int a, float t, float r) { return CurveModeVelocity(*axes[a], t, r, false); },
        [&](int a, float t, float r) { return LerpedIntegral(records[a], t, r); });
}

// Covers the whole buffer, not a range, and leaves the speed multiplier untouched.
void VelocityModule::IntegrateFromBirth(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, ParticleBuffer& p) const
{
    // Mixed modes are reported by the per-step stage.
    if (x.minMaxState != y.minMaxState || x.minMaxState != z.minMaxState)
        return;
    Vector3f m[3];
    ForceModule::GetForceFrame(settings.moveWithTransform == kSimulationSpaceWorld, inWorldSpace, playback.simulationMatrix, playback.inverseSimulationMatrix,
        playback.simulationScale, m);
    const MinMaxCurve* const axes[3] = {&x, &y, &z};
    VelocityIntegral records[3];
    // Constant modes need only the scalars and return early, before any polynomial is built.
    if (x.minMaxState == kMMCScalar || x.minMaxState == kMMCTwoConstants)
    {
        for (int a = 0; a < 3; ++a)
        {
            records[a].scalar = axes[a]->scalar;
            records[a].minScalar = axes[a]->minScalar;
        }
        if (x.minMaxState == kMMCScalar)
            IntegrateVelocityConstant(records, axes, p, m);
        else
            IntegrateVelocityTwoConstants(records, axes, p, m);
        return;
    }
    // The polynomial forms only when all three axes have theirs, else the piecewise forms.
    const bool polynomial = x.IsSplitCubic() && y.IsSplitCubic() && z.IsSplitCubic();
    for (int a = 0; a < 3; ++a)
    {
        if (polynomial)
        {
            records[a].forms = MinMaxCurvePolyPair::FromSplitCubics(*axes[a]);
            // Turns the polynomials into their integrals in place. This must follow the conversion
            // and come before the kernels, which read the records as integrals.
            records[a].forms.IntegrateSplit();
        }
        else
        {
            records[a].forms = MinMaxCurvePolyPair::FromSegmented(*axes[a]);
            records[a].forms.IntegrateSegmented();
        }
    }
    if (polynomial)
        IntegrateVelocityPolynomial(records, axes, p, m);
    else
        IntegrateVelocityCurvesGeneric(records, axes, p, m);
}

void VelocityModule::CalculateDisplacementBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float span) const
{
    const MinMaxCurve* const axes[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        const FloatRange range = axes[a]->IntegratedRange();
        // The range is in normalized time, and span scales it: a range of -0.5 to 2 with a span of
        // 5 gives -2.5 to 10.
        boundsMin[a] = range.first * span;
        boundsMax[a] = range.second * span;
    }
    // Without world space the box is already in the space the caller expects, and the matrix is
    // not used.
    if (!inWorldSpace)
        return;
    Matrix4x4f turn = matrix;
    // A displacement is a difference between positions, so it may be turned and scaled but not
    // shifted. Keeping the translation would move the box by the offset of the matrix.
    turn.Get(0, 3) = turn.Get(1, 3) = turn.Get(2, 3) = 0.0f;
    MinMaxAABB box(boundsMin, boundsMax);
    TransformMinMaxBox(box, turn, box);
    boundsMin = box.m_Min;
    boundsMax = box.m_Max;
}

namespace
{
MinMaxCurve* VelocityCurve(VelocityModule& m, int index)
{
    // Two indices per curve: 1 and 2 give x, 5 gives (5 - 1) / 2 = 2 and thus z, 7 and 8 give
    // speedModifier. Index 0 is the enabled flag and yields null, as does anything above 8.
    MinMaxCurve* curves[] = {&m.x, &m.y, &m.z, &m.speedModifier};
    return index >= 1 && index <= 8 ? curves[(index - 1) / 2] : nullptr;
}
}

void VelocityModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "VelocityModule.enabled", true, 0);
    // The order must match the array in VelocityCurve, because paths are numbered from 1 in this
    // order.
    const char* const curves[] = {"x", "y", "z", "speedModifier"};
    AddCurvePaths(table, "VelocityModule", curves, 1);
}

float VelocityModulePropertyBindings::ReadModuleValue(VelocityModule& m, int index) const
{
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    // The second index of each pair is minScalar: index 4 gives 3 % 2 = 1, the minScalar of y.
    // Unknown indices read as 0.
    if (MinMaxCurve* curve = VelocityCurve(m, index))
        return (index - 1) % 2 == 1 ? curve->minScalar : curve->scalar;
    return 0.0f;
}

void VelocityModulePropertyBindings::WriteModuleValue(VelocityModule& m, int index, float value) const
{
    if (index == 0)
    {
        m.enabled = BoundBool(value);
        return;
    }
    if (MinMaxCurve* curve = VelocityCurve(m, index))
    {
        ((index - 1) % 2 == 1 ? curve->minScalar : curve->scalar) = value;
        // Rebuilt after each write, so that the polynomial form agrees with the new scalar.
        // Unknown indices change nothing.
        curve->BuildPolynomialForm();
    }
}
