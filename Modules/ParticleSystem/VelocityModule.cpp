/*
 * Adds a curve-driven velocity to particles and sets their speed factor. Update does this for a
 * range of particles per step, while IntegrateFromBirth also moves particles by the distance they
 * would have covered up to their present age. Both seed each particle's random numbers alike and
 * draw them in the same axis order, so a particle gets the same mix of its two limits on either
 * path. Both also need x, y and z in one mode and turn the result with the three vectors from
 * ModuleSpaceMatrix. The bindings at the end reach the curves' scalars by index, in an order that
 * VelocityCurve has to share.
 */
#include "Modules/ParticleSystem/VelocityModule.h"

#include "Modules/ParticleSystem/CurveIntegration.h"
#include "Modules/ParticleSystem/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>

VelocityModule::VelocityModule(MemLabelId label)
    : x(label)
    , y(label)
    , z(label)
    , speedModifier(label)
{
    Reset();
}

void VelocityModule::Reset()
{
    enabled = false;
    inWorldSpace = false;
    x.ResetToMode(kMMCScalar, 0.0f);
    y.ResetToMode(kMMCScalar, 0.0f);
    z.ResetToMode(kMMCScalar, 0.0f);
    // The neutral values: zero velocity adds nothing, and a factor of 1 leaves the speed as it is.
    speedModifier.ResetToMode(kMMCScalar, 1.0f);
}

namespace
{
template<CurveForm kForm>
void ApplyVelocity(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleData& p, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        // Seeded anew from the particle's own seed on each call, so its random share stays the
        // same from step to step instead of flickering.
        XorShift128 seeded = XorShift128::FromSeed(p.randomSeed[i] + kSaltVelocity);
        const float t = p.aliveTimePercent[i] * 0.01f;
        float v[3];
        // One draw per axis, in the order x, y, z and in each curve form. IntegrateFromBirth draws
        // likewise; a skipped draw here would make the two disagree.
        for (int a = 0; a < 3; ++a)
            v[a] = CurveValue<kForm>(*axes[a], t, seeded.NextFloat());
        // The vectors of m are the images of the module's axes: v = (1, 0, 2) gives m[0] + 2 *
        // m[2]. The sum is added below, not stored over what is already there.
        const Vector3f dv = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
        for (int a = 0; a < 3; ++a)
            p.animatedVelocity[a][i] += dv[a];
    }
}

// One kernel per mode of the three axes.
void ApplyVelocityTwoConstants(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleData& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kTwoConstants>(axes, m, p, first, end);
}

void ApplyVelocityConstant(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleData& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kConstant>(axes, m, p, first, end);
}

void ApplyVelocityTwoCurvesPolynomial(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleData& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kTwoCurvesPolynomial>(axes, m, p, first, end);
}

void ApplyVelocityCurvesGeneric(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleData& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kGeneric>(axes, m, p, first, end);
}

void ApplyVelocityCurvePolynomial(const MinMaxCurve* const axes[3], const Vector3f m[3], ParticleData& p, size_t first, size_t end)
{
    ApplyVelocity<CurveForm::kCurvePolynomial>(axes, m, p, first, end);
}

template<CurveForm kForm>
void WriteSpeedModifier(const MinMaxCurve& c, ParticleData& p, size_t first, size_t end)
{
    for (size_t i = first; i < end; ++i)
    {
        // A salt of its own keeps this number separate from the velocity draws. The factor is then
        // set, not accumulated, so a repeated call gives the same result.
        const float r = ParticleRandom01(p.randomSeed[i], kSaltSpeedModifier);
        p.speedModifier[i] = CurveValue<kForm>(c, p.aliveTimePercent[i] * 0.01f, r);
    }
}

void WriteSpeedModifierTwoConstants(const MinMaxCurve& c, ParticleData& p, size_t first, size_t end)
{
    WriteSpeedModifier<CurveForm::kTwoConstants>(c, p, first, end);
}

void WriteSpeedModifierTwoCurvesPolynomial(const MinMaxCurve& c, ParticleData& p, size_t first, size_t end)
{
    WriteSpeedModifier<CurveForm::kTwoCurvesPolynomial>(c, p, first, end);
}

void WriteSpeedModifierCurvesGeneric(const MinMaxCurve& c, ParticleData& p, size_t first, size_t end)
{
    WriteSpeedModifier<CurveForm::kGeneric>(c, p, first, end);
}
}

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemPlayback& playback, ParticleData& p, size_t first, size_t end) const
{
    // Mixed modes leave the particles untouched, the speed modifier included, since one kernel
    // evaluates all three axes.
    if (x.minMaxState != y.minMaxState || x.minMaxState != z.minMaxState)
    {
        LogString("Particle Velocity curves must all be in the same mode", 0, "", 111, kLogModeError);
        return;
    }
    Vector3f m[3];
    ModuleSpaceMatrix(settings.moveWithTransform == kSimulationSpaceWorld, inWorldSpace, playback.simulationMatrix, playback.inverseSimulationMatrix,
        playback.simulationScale, m);
    const MinMaxCurve* const axes[3] = {&x, &y, &z};
    // The polynomial forms only when all three axes have theirs.
    const bool polynomial = x.IsSplitCubic() && y.IsSplitCubic() && z.IsSplitCubic();
    // The constant modes are settled first, as the polynomial flag has no bearing on them. With
    // two curves where x and y are split cubics and z is not, all three axes take the generic
    // kernel. What reaches the last branch is a single curve per axis, all polynomial.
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
    if (!p.usesSpeedModifier)
        return;
    // The modifier picks its form by itself, so it may be in another mode than the axes.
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

void VelocityModule::IntegrateFromBirth(const ParticleSystemSettings& settings, const ParticleSystemPlayback& playback, ParticleData& p) const
{
    // Mixed modes are reported by the per-step stage.
    if (x.minMaxState != y.minMaxState || x.minMaxState != z.minMaxState)
        return;
    Vector3f m[3];
    ModuleSpaceMatrix(settings.moveWithTransform == kSimulationSpaceWorld, inWorldSpace, playback.simulationMatrix, playback.inverseSimulationMatrix,
        playback.simulationScale, m);
    const MinMaxCurve* const axes[3] = {&x, &y, &z};
    const bool curves = x.minMaxState == kMMCCurve || x.minMaxState == kMMCTwoCurves;
    CurveIntegrals integrals[3];
    // Prepared once per axis, ahead of the particle loop, and just for the curve modes.
    if (curves)
        for (int a = 0; a < 3; ++a)
            integrals[a].Prepare(*axes[a]);
    const bool polynomial = x.IsSplitCubic() && y.IsSplitCubic() && z.IsSplitCubic();
    // The same choice as in Update, so that the velocity stored here matches what the next step
    // evaluates.
    const CurveForm form = !curves ? FormOf(x) : !polynomial                  ? CurveForm::kGeneric
                                             : x.minMaxState == kMMCTwoCurves ? CurveForm::kTwoCurvesPolynomial
                                                                              : CurveForm::kCurvePolynomial;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        XorShift128 seeded = XorShift128::FromSeed(p.randomSeed[i] + kSaltVelocity);
        const float t = p.aliveTimePercent[i] * 0.01f;
        float v[3], d[3];
        for (int a = 0; a < 3; ++a)
        {
            // One number serves both the velocity and its integral, so that the distance belongs
            // to the same mix of the two limits as the speed.
            const float r = seeded.NextFloat();
            switch (form)
            {
            case CurveForm::kTwoConstants:
                v[a] = CurveValue<CurveForm::kTwoConstants>(*axes[a], t, r);
                break;
            case CurveForm::kConstant:
                v[a] = CurveValue<CurveForm::kConstant>(*axes[a], t, r);
                break;
            case CurveForm::kTwoCurvesPolynomial:
                v[a] = CurveValue<CurveForm::kTwoCurvesPolynomial>(*axes[a], t, r);
                break;
            case CurveForm::kCurvePolynomial:
                v[a] = CurveValue<CurveForm::kCurvePolynomial>(*axes[a], t, r);
                break;
            case CurveForm::kGeneric:
                v[a] = CurveValue<CurveForm::kGeneric>(*axes[a], t, r);
                break;
            }
            float twice;
            IntegrateAt(*axes[a], integrals[a], t, r, d[a], twice);
            // The integral runs over normalized age; dividing by the inverse lifetime turns it
            // into distance. A constant 2 at 50 percent of a 5 second life integrates to 1, and 1
            // / 0.2 = 5, which is 2 for 2.5 seconds. The inverse lifetime must not be 0.
            d[a] /= p.invStartLifetime[i];
        }
        const Vector3f dp = m[0] * d[0] + m[1] * d[1] + m[2] * d[2];
        const Vector3f dv = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
        for (int a = 0; a < 3; ++a)
        {
            // Both are added to, so a second call for the same particles would move them twice.
            p.position[a][i] += dp[a];
            p.animatedVelocity[a][i] += dv[a];
        }
    }
}

void VelocityModule::CalculateDisplacementBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float span) const
{
    const MinMaxCurve* const axes[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        const FloatRange range = axes[a]->IntegratedRange();
        // The range is per unit of span: -1 to 2 over a span of 3 gives -3 to 6.
        boundsMin[a] = range.first * span;
        boundsMax[a] = range.second * span;
    }
    // Without world space the box stays in the module's own axes, and the matrix is not used.
    if (!inWorldSpace)
        return;
    Matrix4x4f turn = matrix;
    // A displacement has a direction but no place, so the translation is cleared; left in, it
    // would shift the box by the matrix's position.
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
    MinMaxCurve* curves[] = {&m.x, &m.y, &m.z, &m.speedModifier};
    // Two indices per curve: 5 and 6 both give (index - 1) / 2 = 2, the z curve. Index 0 is the
    // enabled flag and gives null, as does anything above 8.
    return index >= 1 && index <= 8 ? curves[(index - 1) / 2] : nullptr;
}
}

void VelocityModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "VelocityModule.enabled", true, 0);
    // The loops hand out 1 for x.scalar, 2 for x.minScalar and so on up to 8 for
    // speedModifier.minScalar. The order of names must match the array in VelocityCurve.
    int index = 1;
    for (const char* curve : {"x", "y", "z", "speedModifier"})
        for (const char* leaf : {".scalar", ".minScalar"})
            AddPropertyBinding(table, (std::string("VelocityModule.") + curve + leaf).c_str(), false, index++);
}

float VelocityModulePropertyBindings::ReadModuleValue(VelocityModule& m, int index) const
{
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    // Even indices are the minScalar leaves: 6 gives 5 % 2 = 1, so z.minScalar. An index without a
    // curve reads as 0.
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
        // The polynomial form has to follow each write, or the polynomial kernels would go on
        // evaluating the old scalar.
        curve->BuildPolynomialForm();
    }
}
