/*
 * Fills two streams of four floats per particle, each either from one curve per component or from
 * a gradient's colour. Update picks the source by the stream's mode and evaluates it from the
 * particle's age and a random number made from its seed, so the result does not depend on earlier
 * calls. Clamp brings the modes and component counts into the ranges that Update's loops rely on
 * and rebuilds the curves' polynomial forms. The bindings address the same curves and colours
 * through a flat index, and a write to a curve rebuilds its form too.
 */
#include "Modules/ParticleSystem/modules/CustomDataModule.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Vector4f.h"

#include <string>

CustomDataModule::CustomDataModule(MemLabelId label)
    : vectors {{MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)},
          {MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)}}
    , color {MinMaxGradient(label), MinMaxGradient(label)}
{
    Reset();
}

void CustomDataModule::Reset()
{
    enabled = false;
    for (int s = 0; s < 2; ++s)
    {
        mode[s] = kModeDisabled;
        vectorComponentCount[s] = 4;
        for (MinMaxCurve& c : vectors[s])
            c.ResetToMode(kMMCScalar, 0.0f);
        color[s].ResetToMode(0);
        // Set after ResetToMode so that white is what remains; both ends are equal, so a blend
        // between them would be white as well.
        color[s].minColor = color[s].maxColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void CustomDataModule::Clamp()
{
    for (int s = 0; s < 2; ++s)
    {
        mode[s] = std::clamp(mode[s], 0, 2);
        // Update uses this count as the bound of its loop over vectors[s], which has four entries;
        // a larger loaded value would run past them.
        vectorComponentCount[s] = std::clamp(vectorComponentCount[s], 1, 4);
        for (MinMaxCurve& c : vectors[s])
            c.BuildPolynomialForm();
    }
}

namespace
{
// Four colours of a gradient as floats, by its key mode.
void SampleCustomGradient(Vector4f out[4], const Gradient* gradient, const float times[4])
{
    // Without a gradient all channels are 1, opaque white. The layout is by channel: out[0] holds
    // the reds of the four particles, out[3] their alphas.
    if (gradient == nullptr)
    {
        for (int c = 0; c < 4; ++c)
            out[c] = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    if (gradient->m_Mode == Gradient::kModeBlend)
        Gradient::EvaluateBlend4(out, *gradient, times);
    else
        Gradient::EvaluateFixed4(out, *gradient, times);
}

void FillCustomColors(const MinMaxGradient& g, ParticleBuffer& p, int stream, uint32_t salt)
{
    const size_t count = p.Count();
    for (size_t group = 0; group < count; group += 4)
    {
        // With 6 particles the second group has 2 lanes. The other two are evaluated at time 0 and
        // random 0 and then dropped by the copy at the end.
        const size_t lanes = std::min<size_t>(4, count - group);
        float times[4] = {0, 0, 0, 0};
        float randoms[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < lanes; ++k)
        {
            // Ages are kept in percent and gradients are read from 0 to 1: an age of 25 becomes
            // 0.25.
            times[k] = p.agePercent[group + k] * 0.01f;
            randoms[k] = ParticleRandom01(p.randomSeed[group + k], salt);
        }
        // out[channel][lane].
        float rgba[4][4];
        const auto put = [&](const Vector4f(&q)[4]) {
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    rgba[c][k] = q[c][k];
        };
        switch (g.minMaxState)
        {
        case 0:
            // The colour itself: a blend from the unused minimum would round it.
            for (size_t k = 0; k < 4; ++k)
                for (int c = 0; c < 4; ++c)
                    rgba[c][k] = g.maxColor.GetPtr()[c];
            break;
        // All four channels share one random number, so the result lies on the straight line
        // between the two colours: 0.2 and 0.6 with a random 0.5 give 0.4.
        case 2:
            for (size_t k = 0; k < 4; ++k)
                for (int c = 0; c < 4; ++c)
                    rgba[c][k] = g.minColor.GetPtr()[c] + (g.maxColor.GetPtr()[c] - g.minColor.GetPtr()[c]) * randoms[k];
            break;
        case 1:
        {
            Vector4f q[4];
            SampleCustomGradient(q, g.GetMaxGradient(), times);
            put(q);
            break;
        }
        case 3:
        {
            Vector4f lo[4], hi[4];
            // Both gradients are read at the same age and then mixed by the particle's own number,
            // which stays the same as it ages.
            SampleCustomGradient(lo, g.GetMinGradient(), times);
            SampleCustomGradient(hi, g.GetMaxGradient(), times);
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    rgba[c][k] = lo[c][k] + (hi[c][k] - lo[c][k]) * randoms[k];
            break;
        }
        default:
        {
            Vector4f q[4];
            // The random number takes the place of the age, so a particle gets one colour out of
            // the gradient and keeps it for life.
            SampleCustomGradient(q, g.GetMaxGradient(), randoms);
            put(q);
            break;
        }
        }
        for (size_t k = 0; k < lanes; ++k)
            for (int c = 0; c < 4; ++c)
                p.customData[stream][c][group + k] = rgba[c][k];
    }
}
}

void CustomDataModule::Update(ParticleBuffer& p, size_t first, size_t end) const
{
    for (int s = 0; s < 2; ++s)
    {
        // A stream the buffer does not use is skipped before anything is written to it. A disabled
        // mode writes nothing either and leaves the stored values as they are.
        if (!p.UsesCustomData(s))
            continue;
        if (mode[s] == kModeVector)
            for (int c = 0; c < vectorComponentCount[s]; ++c)
            {
                // A salt for each stream and component, so that the components vary independently:
                // stream 1, component 2 adds 4 * 1 + 2 = 6.
                const uint32_t salt = kSaltCustomVector + 4u * uint32_t(s) + uint32_t(c);
                // The curve's form is chosen once, outside the particle loop, and reaches the
                // lambda as a type. CurveValue is thus compiled for that form and the loop does
                // not branch on it.
                WithCurveForm(vectors[s][c], [&](auto form) {
                    constexpr CurveForm kForm = decltype(form)::value;
                    for (size_t i = first; i < end; ++i)
                        p.customData[s][c][i] = CurveValue<kForm>(vectors[s][c], p.agePercent[i] * 0.01f, ParticleRandom01(p.randomSeed[i], salt));
                });
            }
        else if (mode[s] == kModeColor)
            FillCustomColors(color[s], p, s, kSaltCustomColor - uint32_t(s));
    }
}

namespace
{
// The position in this table is the binding index that CustomDataValue decodes by arithmetic, so
// entries cannot be reordered or inserted alone. There is 1 flag, then 2 * 4 * 2 = 16 curve
// scalars, then 2 * 2 * 4 = 16 colour channels.
const char* const kCustomDataPaths[33] = {"CustomDataModule.enabled", "CustomDataModule.vector0_0.scalar", "CustomDataModule.vector0_0.minScalar",
    "CustomDataModule.vector0_1.scalar", "CustomDataModule.vector0_1.minScalar", "CustomDataModule.vector0_2.scalar", "CustomDataModule.vector0_2.minScalar",
    "CustomDataModule.vector0_3.scalar", "CustomDataModule.vector0_3.minScalar", "CustomDataModule.vector1_0.scalar", "CustomDataModule.vector1_0.minScalar",
    "CustomDataModule.vector1_1.scalar", "CustomDataModule.vector1_1.minScalar", "CustomDataModule.vector1_2.scalar", "CustomDataModule.vector1_2.minScalar",
    "CustomDataModule.vector1_3.scalar", "CustomDataModule.vector1_3.minScalar", "CustomDataModule.color0.minColor.r", "CustomDataModule.color0.minColor.g",
    "CustomDataModule.color0.minColor.b", "CustomDataModule.color0.minColor.a", "CustomDataModule.color0.maxColor.r", "CustomDataModule.color0.maxColor.g",
    "CustomDataModule.color0.maxColor.b", "CustomDataModule.color0.maxColor.a", "CustomDataModule.color1.minColor.r", "CustomDataModule.color1.minColor.g",
    "CustomDataModule.color1.minColor.b", "CustomDataModule.color1.minColor.a", "CustomDataModule.color1.maxColor.r", "CustomDataModule.color1.maxColor.g",
    "CustomDataModule.color1.maxColor.b", "CustomDataModule.color1.maxColor.a"};

// The float a path index names, or null.
float* CustomDataValue(CustomDataModule& m, int index)
{
    if (index >= 1 && index <= 16)
    {
        // Index 12 gives 11 / 8 = 1 and (11 % 8) / 2 = 1, so vectors[1][1]; 11 is odd, so the
        // result is its minScalar, as the table's entry 12 says.
        MinMaxCurve& c = m.vectors[(index - 1) / 8][((index - 1) % 8) / 2];
        return (index - 1) % 2 == 0 ? &c.scalar : &c.minScalar;
    }
    if (index >= 17 && index <= 32)
    {
        // Index 30 gives 13 / 8 = 1 and k = 13 % 8 = 5, which is color[1].maxColor at channel 5 %
        // 4 = 1, green.
        MinMaxGradient& g = m.color[(index - 17) / 8];
        const int k = (index - 17) % 8;
        return (k < 4 ? g.minColor : g.maxColor).GetPtr() + (k % 4);
    }
    return nullptr;
}
}

void CustomDataModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    // Entry 0, the enabled flag, is the one path registered as a bool.
    for (int i = 0; i < 33; ++i)
        AddPropertyBinding(table, kCustomDataPaths[i], i == 0, i);
}

float CustomDataModulePropertyBindings::ReadModuleValue(CustomDataModule& m, int index) const
{
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    const float* value = CustomDataValue(m, index);
    return value != nullptr ? *value : 0.0f;
}

void CustomDataModulePropertyBindings::WriteModuleValue(CustomDataModule& m, int index, float value) const
{
    if (index == 0)
    {
        m.enabled = BoundBool(value);
        return;
    }
    float* target = CustomDataValue(m, index);
    // An index outside 1 to 32 has no target, and the write is ignored.
    if (target == nullptr)
        return;
    *target = value;
    // The polynomial form is derived from the curve's values, so it has to be rebuilt after a
    // scalar changes. Indices from 17 on are colours and have no such form.
    if (index <= 16)
        m.vectors[(index - 1) / 8][((index - 1) % 8) / 2].BuildPolynomialForm();
}
