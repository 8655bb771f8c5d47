/*
 * Sets up, limits and animates a noise module for particles and leaves the sampling to the
 * ApplyNoise kernels. Update scrolls the field in regular passes, then picks a kernel by quality,
 * octave count and axis sharing. ApplySize belongs after it, since it reads the currentNoise
 * vector of that step. The property bindings address the same fields by number and keep written
 * values within the limits that Clamp sets.
 */
#include "Modules/ParticleSystem/modules/NoiseModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/modules/ParticleNoise.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Logging/LogAssert.h"

#include <string>

NoiseModule::NoiseModule(MemLabelId label)
    : strengthX(label)
    , strengthY(label)
    , strengthZ(label)
    , scrollSpeed(label)
    , remapX(label)
    , remapY(label)
    , remapZ(label)
    , positionAmount(label)
    , rotationAmount(label)
    , sizeAmount(label)
{
    // The initialiser list covers just the curves, so the numbers and flags hold no value until
    // this call.
    Reset();
}

void NoiseModule::ResetRemap(MinMaxCurve& curve)
{
    // The straight line from -1 at 0 to 1 at 1: facing tangents carry the slope 2.
    curve.ResetToMode(kMMCCurve, 1.0f);
    AnimationCurve& c = curve.AcquireMaxCurve().curve;
    Keyframe keys[2];
    keys[0] = Keyframe(0.0f, -1.0f);
    keys[1] = Keyframe(1.0f, 1.0f);
    keys[0].outSlope = 2.0f;
    keys[1].inSlope = 2.0f;
    c.Assign(keys, keys + 2);
    // The keys changed after ResetToMode, so the polynomial form is built last, from the final
    // ones.
    curve.BuildPolynomialForm();
}

void NoiseModule::Reset()
{
    enabled = false;
    for (MinMaxCurve* c : {&strengthX, &strengthY, &strengthZ, &positionAmount})
        c->ResetToMode(kMMCScalar, 1.0f);
    for (MinMaxCurve* c : {&scrollSpeed, &rotationAmount, &sizeAmount})
        c->ResetToMode(kMMCScalar, 0.0f);
    for (MinMaxCurve* c : {&remapX, &remapY, &remapZ})
        ResetRemap(*c);
    frequency = 0.5f;
    separateAxes = false;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    quality = 2;
    remapEnabled = false;
    scrollOffset = 0.0f;
}

void NoiseModule::Clamp()
{
    frequency = std::clamp(frequency, 0.0001f, 100000.0f);
    octaves = std::clamp(octaves, 1, 4);
    octaveMultiplier = std::clamp(octaveMultiplier, 0.0f, 1.0f);
    octaveScale = std::clamp(octaveScale, 1.0f, 4.0f);
    // Update turns quality into a table row, so it has to stay within 0 to 2.
    quality = std::clamp(quality, 0, 2);
    for (MinMaxCurve* c : {&strengthX, &strengthY, &strengthZ, &scrollSpeed, &remapX, &remapY, &remapZ})
        c->ClampScalars(-100000.0f, 100000.0f);
    for (MinMaxCurve* c : {&positionAmount, &rotationAmount, &sizeAmount})
        c->BuildPolynomialForm();
}

void NoiseModule::Update(const ParticleSystemMainSettings& settings, ParticleBuffer& particles, size_t first, size_t end, float systemTime, const float steps[4], int passKind)
{
    // Scrolling comes before sampling, so the pass already sees the new offset: speed 2 and a step
    // of 0.25 move it by 0.5. Other pass kinds sample the field where it stands.
    if (passKind == 1)
        scrollOffset += scrollSpeed.Evaluate(systemTime / settings.lengthInSec, 1.0f) * steps[0];
    // Since quality is a public field that can be set without Clamp, this check keeps the index
    // within the 12 table entries.
    if (quality < 0 || quality > 2)
    {
        LogString("Unexpected number of dimensions passed to particle noise", 0, "", 781, kLogModeError);
        return;
    }
    // One kernel member per dimension count, octave sum and axis sharing.
    using Member = void (*)(const NoiseModule&, ParticleBuffer&, const ParticleSystemMainSettings&, size_t, size_t, const float*);
    static constexpr Member kMembers[12] = {&ApplyNoise<1, false, false>, &ApplyNoise<1, false, true>, &ApplyNoise<1, true, false>,
        &ApplyNoise<1, true, true>, &ApplyNoise<2, false, false>, &ApplyNoise<2, false, true>, &ApplyNoise<2, true, false>,
        &ApplyNoise<2, true, true>, &ApplyNoise<3, false, false>, &ApplyNoise<3, false, true>, &ApplyNoise<3, true, false>,
        &ApplyNoise<3, true, true>};
    // Quality picks a block of four, two or more octaves add 2, separate axes add 1. Quality 2
    // with 3 octaves and shared axes gives 8 + 2 + 0 = 10, the entry <3, true, false>, so the
    // table's order must match this sum.
    kMembers[quality * 4 + (octaves >= 2 ? 2 : 0) + (separateAxes ? 1 : 0)](*this, particles, settings, first, end, steps);
}

void NoiseModule::ApplySize(ParticleBuffer& p, bool sizeWritten, size_t first, size_t end) const
{
    // The scalar alone decides: an amount with scalar 0 and a nonzero minimum still does nothing.
    if (sizeAmount.scalar == 0.0f || !p.UsesCurrentNoise() || !p.usesCurrentSize)
        return;
    const int axes = p.uses3DSize ? 3 : 1;
    for (int c = 0; c < axes; ++c)
    {
        // If an earlier step wrote currentSize, that result is scaled in place; otherwise the
        // scaling starts from startSize, so repeated calls do not compound.
        const float* source = (sizeWritten ? p.currentSize[c] : p.startSize[c]).data();
        for (size_t i = first; i < end; ++i)
        {
            const float a = sizeAmount.Evaluate(p.agePercent[i] * 0.01f, ParticleRandom01(p.randomSeed[i], kSaltNoiseSize));
            // Amount 0.2 and noise 1.5 give the factor 1.15. Amount -4 would give -2, which the
            // max raises to 0.
            p.currentSize[c][i] = source[i] * std::max(0.0f, 1.0f + 0.5f * a * p.currentNoise[c][i]);
        }
    }
}

namespace
{
// Each curve owns an odd index for its scalar and the next even one for its minimum. Indices 0 and
// 7 to 10 are plain fields and yield null.
MinMaxCurve* NoiseCurveOf(NoiseModule& m, int index)
{
    switch (index)
    {
    case 1:
    case 2:
        return &m.strengthX;
    case 3:
    case 4:
        return &m.strengthY;
    case 5:
    case 6:
        return &m.strengthZ;
    case 11:
    case 12:
        return &m.scrollSpeed;
    case 13:
    case 14:
        return &m.remapX;
    case 15:
    case 16:
        return &m.remapY;
    case 17:
    case 18:
        return &m.remapZ;
    case 19:
    case 20:
        return &m.positionAmount;
    case 21:
    case 22:
        return &m.rotationAmount;
    case 23:
    case 24:
        return &m.sizeAmount;
    default:
        return nullptr;
    }
}

// The minimum scalars sit at the even indices of the curve paths.
bool IsNoiseMinimum(int index)
{
    // Holds only for indices that NoiseCurveOf accepts: 8 and 10 are even too, but name plain
    // fields.
    return index % 2 == 0;
}
}

void NoiseModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    // A path's position is the index that the read and write switches and NoiseCurveOf use, so a
    // reordering here must be repeated there.
    const char* const paths[25] = {"NoiseModule.enabled", "NoiseModule.strength.scalar", "NoiseModule.strength.minScalar", "NoiseModule.strengthY.scalar",
        "NoiseModule.strengthY.minScalar", "NoiseModule.strengthZ.scalar", "NoiseModule.strengthZ.minScalar", "NoiseModule.frequency", "NoiseModule.damping",
        "NoiseModule.octaveMultiplier", "NoiseModule.octaveScale", "NoiseModule.scrollSpeed.scalar", "NoiseModule.scrollSpeed.minScalar",
        "NoiseModule.remap.scalar", "NoiseModule.remap.minScalar", "NoiseModule.remapY.scalar", "NoiseModule.remapY.minScalar", "NoiseModule.remapZ.scalar",
        "NoiseModule.remapZ.minScalar", "NoiseModule.positionAmount.scalar", "NoiseModule.positionAmount.minScalar", "NoiseModule.rotationAmount.scalar",
        "NoiseModule.rotationAmount.minScalar", "NoiseModule.sizeAmount.scalar", "NoiseModule.sizeAmount.minScalar"};
    for (int i = 0; i < 25; ++i)
        AddPropertyBinding(table, paths[i], i == 0 || i == 8, i);
}

float NoiseModulePropertyBindings::ReadModuleValue(NoiseModule& m, int index) const
{
    switch (index)
    {
    case 0:
        return m.enabled ? 1.0f : 0.0f;
    case 7:
        return m.frequency;
    case 8:
        return m.damping ? 1.0f : 0.0f;
    case 9:
        return m.octaveMultiplier;
    case 10:
        return m.octaveScale;
    default:
        break;
    }
    if (MinMaxCurve* curve = NoiseCurveOf(m, index))
        return IsNoiseMinimum(index) ? curve->minScalar : curve->scalar;
    return 0.0f;
}

void NoiseModulePropertyBindings::WriteModuleValue(NoiseModule& m, int index, float value) const
{
    switch (index)
    {
    case 0:
        m.enabled = BoundBool(value);
        return;
    case 7:
        m.frequency = std::clamp(value, 0.0001f, 100000.0f);
        return;
    case 8:
        m.damping = value != 0.0f;
        return;
    case 9:
        m.octaveMultiplier = std::clamp(value, 0.0f, 1.0f);
        return;
    case 10:
        m.octaveScale = std::clamp(value, 1.0f, 4.0f);
        return;
    default:
        break;
    }
    MinMaxCurve* curve = NoiseCurveOf(m, index);
    if (curve == nullptr)
        return;
    (IsNoiseMinimum(index) ? curve->minScalar : curve->scalar) = value;
    // From 19 on come the three amounts, which Clamp leaves without limits as well.
    if (index >= 19)
        curve->BuildPolynomialForm();
    else
        curve->ClampScalars(-100000.0f, 100000.0f);
}
