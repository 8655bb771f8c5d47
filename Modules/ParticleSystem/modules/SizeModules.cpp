/*
 * Scales particle sizes along each axis by a curve, once by the particles' age and once by their
 * speed. Both Update methods go through WriteSizes, which picks a curve and a source array per
 * axis, and WriteSizeAxis, which picks the kernel for that curve's form; WriteAxis then fills
 * currentSize. The speed module can multiply what the age module has left in currentSize, so it
 * has to run second and be told so. The binding classes expose the enabled flag, the curve scalars
 * and the speed range as numbered float properties.
 */
#include "Modules/ParticleSystem/modules/SizeModules.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"

namespace
{
// y and z are reset along with the main curve even though they go unused until separateAxes is
// set.
void ResetSizeCurves(MinMaxCurve& curve, MinMaxCurve& y, MinMaxCurve& z)
{
    for (MinMaxCurve* c : {&curve, &y, &z})
        c->ResetToMode(kMMCCurve, 1.0f);
}

// size = source * max(0, value(t)) on one axis; time(i) gives the curve time.
template<CurveForm kForm, class Time>
void WriteAxis(const MinMaxCurve& c, uint32_t salt, ParticleBuffer& p, const float* source, int axis, size_t first, size_t end, const Time& time)
{
    float* out = p.currentSize[axis].data();
    if constexpr (kForm == CurveForm::kConstant)
    {
        // The factor is the same for the whole range, so it is clamped once and neither seed nor
        // time is read. A scalar of -0.5 gives size 0, not a mirrored particle.
        const float k = std::max(0.0f, c.scalar);
        for (size_t i = first; i < end; ++i)
            out[i] = source[i] * k;
    }
    else
        for (size_t i = first; i < end; ++i)
        {
            // The salt does not depend on the axis, so a particle draws the same r on all its axes
            // and a curve shared by them keeps its proportions.
            const float r = ParticleRandom01(p.randomSeed[i], salt);
            // Two constants do not vary over the curve time, so time(i) is not evaluated for them.
            const float t = kForm == CurveForm::kTwoConstants ? 0.0f : time(i);
            // source may be the same array as out: each element is read before it is overwritten
            // and no other element is touched, so scaling in place works.
            out[i] = source[i] * std::max(0.0f, CurveValue<kForm>(c, t, r));
        }
}

// One kernel per curve form; the constant form is written inline.
#define SIZE_KERNEL(Name, Form, Salt, Time)                                                                                       \
    void Name(const MinMaxCurve& c, ParticleBuffer& p, const float* source, int axis, size_t first, size_t end, const Time& time) \
    {                                                                                                                             \
        WriteAxis<CurveForm::Form>(c, Salt, p, source, axis, first, end, time);                                                   \
    }
// Each kernel ties a salt to its time type: the age kernels take kSaltSize, the speed kernels
// kSaltSizeBySpeed. Mixing them up would change the random factor particles get.
SIZE_KERNEL(WriteSizeTwoConstants, kTwoConstants, kSaltSize, AgeCurveTime)
SIZE_KERNEL(WriteSizeTwoCurvesPolynomial, kTwoCurvesPolynomial, kSaltSize, AgeCurveTime)
SIZE_KERNEL(WriteSizeCurvesGeneric, kGeneric, kSaltSize, AgeCurveTime)
SIZE_KERNEL(WriteSizeCurvePolynomial, kCurvePolynomial, kSaltSize, AgeCurveTime)
SIZE_KERNEL(WriteSizeBySpeedTwoConstants, kTwoConstants, kSaltSizeBySpeed, SpeedCurveTime)
SIZE_KERNEL(WriteSizeBySpeedTwoCurvesPolynomial, kTwoCurvesPolynomial, kSaltSizeBySpeed, SpeedCurveTime)
SIZE_KERNEL(WriteSizeBySpeedCurvesGeneric, kGeneric, kSaltSizeBySpeed, SpeedCurveTime)
SIZE_KERNEL(WriteSizeBySpeedCurvePolynomial, kCurvePolynomial, kSaltSizeBySpeed, SpeedCurveTime)
#undef SIZE_KERNEL

void WriteSizeAxis(const MinMaxCurve& c, ParticleBuffer& p, const float* source, int axis, size_t first, size_t end, const AgeCurveTime& time)
{
    // The form is chosen once per axis, outside the particle loop, so the kernels need no branch
    // on it per particle.
    switch (FormOf(c))
    {
    case CurveForm::kTwoConstants: WriteSizeTwoConstants(c, p, source, axis, first, end, time); break;
    // The salt only fills the parameter here, as the constant form draws no random number.
    case CurveForm::kConstant: WriteAxis<CurveForm::kConstant>(c, kSaltSize, p, source, axis, first, end, time); break;
    case CurveForm::kTwoCurvesPolynomial: WriteSizeTwoCurvesPolynomial(c, p, source, axis, first, end, time); break;
    case CurveForm::kGeneric: WriteSizeCurvesGeneric(c, p, source, axis, first, end, time); break;
    case CurveForm::kCurvePolynomial: WriteSizeCurvePolynomial(c, p, source, axis, first, end, time); break;
    }
}

// Overload resolution on the time type leads here from WriteSizes; the cases must mirror those of
// the age overload, with the speed kernels and salt.
void WriteSizeAxis(const MinMaxCurve& c, ParticleBuffer& p, const float* source, int axis, size_t first, size_t end, const SpeedCurveTime& time)
{
    switch (FormOf(c))
    {
    case CurveForm::kTwoConstants: WriteSizeBySpeedTwoConstants(c, p, source, axis, first, end, time); break;
    case CurveForm::kConstant: WriteAxis<CurveForm::kConstant>(c, kSaltSizeBySpeed, p, source, axis, first, end, time); break;
    case CurveForm::kTwoCurvesPolynomial: WriteSizeBySpeedTwoCurvesPolynomial(c, p, source, axis, first, end, time); break;
    case CurveForm::kGeneric: WriteSizeBySpeedCurvesGeneric(c, p, source, axis, first, end, time); break;
    case CurveForm::kCurvePolynomial: WriteSizeBySpeedCurvePolynomial(c, p, source, axis, first, end, time); break;
    }
}

template<class Module, class Source, class Time>
void WriteSizes(const Module& m, ParticleBuffer& p, size_t first, size_t end, Source&& source, const Time& time)
{
    // Without usesCurrentSize the currentSize arrays are left untouched.
    if (first >= end || !p.usesCurrentSize)
        return;
    // Without separateAxes the main curve drives all three axes.
    const MinMaxCurve* axes[3] = {&m.curve, m.separateAxes ? &m.y : &m.curve, m.separateAxes ? &m.z : &m.curve};
    // With uses3DSize off only axis 0 is written, so y and z have no effect then, even with
    // separateAxes set.
    for (int a = 0; a < (p.uses3DSize ? 3 : 1); ++a)
        WriteSizeAxis(*axes[a], p, source(a), a, first, end, time);
}

// The order must match the curves array in SizeCurve, or a path would reach another axis's curve.
const char* const kSizeAxisNames[] = {"curve", "y", "z"};

template<class Module>
MinMaxCurve* SizeCurve(Module& m, int index)
{
    MinMaxCurve* curves[] = {&m.curve, &m.y, &m.z};
    // Two indices per curve, scalar first and minScalar second. Index 4 gives (4 - 1) / 2 = 1, the
    // y curve, and its odd remainder picks minScalar. Index 0 and anything past 6 give null.
    return index >= 1 && index <= 6 ? curves[(index - 1) / 2] : nullptr;
}

template<class Module>
float ReadSize(Module& m, int index)
{
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    if (MinMaxCurve* curve = SizeCurve(m, index))
        return (index - 1) % 2 == 1 ? curve->minScalar : curve->scalar;
    // An index that names no property reads as 0; WriteSize ignores such an index.
    return 0.0f;
}

template<class Module>
void WriteSize(Module& m, int index, float value)
{
    if (index == 0)
        m.enabled = BoundBool(value);
    else if (MinMaxCurve* curve = SizeCurve(m, index))
    {
        ((index - 1) % 2 == 1 ? curve->minScalar : curve->scalar) = value;
        // The scalar was changed directly, so the curve's polynomial form is rebuilt to go with
        // it.
        curve->BuildPolynomialForm();
    }
}
}

SizeModule::SizeModule(MemLabelId label)
    : curve(label)
    , y(label)
    , z(label)
{
    Reset();
}

void SizeModule::Reset()
{
    enabled = false;
    separateAxes = false;
    ResetSizeCurves(curve, y, z);
}

void SizeModule::Update(ParticleBuffer& p, size_t first, size_t end) const
{
    WriteSizes(
        *this, p, first, end, [&](int a) { return p.startSize[a].data(); }, AgeCurveTime {p});
}

SizeBySpeedModule::SizeBySpeedModule(MemLabelId label)
    : curve(label)
    , y(label)
    , z(label)
{
    Reset();
}

void SizeBySpeedModule::Reset()
{
    enabled = false;
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
    ResetSizeCurves(curve, y, z);
}

void SizeBySpeedModule::Update(ParticleBuffer& p, size_t first, size_t end, bool sizeWritten) const
{
    // With start size 2, an age factor of 0.5 and a speed factor of 3, sizeWritten gives 1 * 3 =
    // 3, otherwise 2 * 3 = 6. As the factor is applied in place, a second call with sizeWritten
    // over the same particles would apply it again.
    WriteSizes(
        *this, p, first, end, [&](int a) { return (sizeWritten ? p.currentSize[a] : p.startSize[a]).data(); }, SpeedCurveTime(p, range.x, range.y));
}

void SizeModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "SizeModule.enabled", true, 0);
    // Curve indices start at 1 because 0 is the enabled flag.
    AddCurvePaths(table, "SizeModule", kSizeAxisNames, 1);
}

float SizeModulePropertyBindings::ReadModuleValue(SizeModule& m, int index) const
{
    return ReadSize(m, index);
}

void SizeModulePropertyBindings::WriteModuleValue(SizeModule& m, int index, float value) const
{
    WriteSize(m, index, value);
}

void SizeBySpeedModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    AddPropertyBinding(table, "SizeBySpeedModule.enabled", true, 0);
    AddCurvePaths(table, "SizeBySpeedModule", kSizeAxisNames, 1);
    // The curves take 1 to 6, so the range starts at 7; the read and write methods below pass the
    // same 7 and must change with it.
    AddSpeedRangePaths(table, "SizeBySpeedModule", 7);
}

float SizeBySpeedModulePropertyBindings::ReadModuleValue(SizeBySpeedModule& m, int index) const
{
    // A null result means the index is not one of the range's, and the shared size properties are
    // tried instead.
    if (const float* end = SpeedRangeEnd(m.range, index, 7))
        return *end;
    return ReadSize(m, index);
}

void SizeBySpeedModulePropertyBindings::WriteModuleValue(SizeBySpeedModule& m, int index, float value) const
{
    if (float* end = SpeedRangeEnd(m.range, index, 7))
    {
        *end = value;
        // The clamp takes the whole range, as a new value for one end may not fit the other.
        ClampSpeedRange(m.range);
        return;
    }
    WriteSize(m, index, value);
}
