/*
 * Multiplies particle colours by a gradient, read at a time that comes from the particle's age or
 * from its speed within a range. Both Apply methods share ApplyGradient and differ in the time
 * functor and the random salt they pass. The binding classes expose the same modules as numbered
 * floats: index 0 is the enabled flag, 1 to 8 are the channels of the minimum and maximum colour,
 * and the speed range follows from 9. Registering, reading and writing have to agree on that
 * numbering.
 */
#include "Modules/ParticleSystem/modules/ColorModules.h"

#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleRandom.h"

#include <functional>
#include <string>

namespace
{
void EvaluatePrepared4(const FastGradient& gradient, bool fixed, const float t[4], uint32_t out[4])
{
    if (fixed)
        EvaluateFastGradientFixed4(gradient, t, out);
    else
        EvaluateFastGradientBlend4(gradient, t, out);
}

// Four particles at a time: the gradient at time(i), multiplied into the colours. A gradient
// or two are read from their prepared tables, the other modes by the batch evaluation.
template<class Time>
void ApplyGradient(const MinMaxGradient& gradient, uint32_t salt, const ParticleBuffer& p, uint32_t* colors, Time&& time)
{
    const size_t count = p.Count();
    // These states need a random number per particle; for the others r stays 0 and the hash is not
    // computed.
    const bool random = gradient.minMaxState == 2 || gradient.minMaxState == 3 || gradient.minMaxState == 4;
    alignas(16) FastGradient prepared[2];
    // Entry 0 is the maximum gradient and entry 1 the minimum. Preparing them once here keeps that
    // work out of the loop.
    gradient.PrepareFastGradients(prepared);
    const bool maxFixed = gradient.MaxGradientFixed();
    const bool minFixed = gradient.MinGradientFixed();
    for (size_t block = 0; block < count; block += 4)
    {
        // The last block may be partial: 6 particles give a second block with 2 lanes. The unused
        // lanes keep time 0, so the four-wide evaluation has defined input, and their results are
        // not written back.
        float t[4] = {0, 0, 0, 0}, r[4] = {0, 0, 0, 0};
        const size_t lanes = std::min<size_t>(4, count - block);
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            t[lane] = time(block + lane);
            // Drawn from the particle's stored seed and the salt, so a particle keeps its number
            // from one call to the next and does not flicker.
            if (random)
                r[lane] = ParticleRandom01(p.randomSeed[block + lane], salt);
        }
        uint32_t g[4];
        if (gradient.minMaxState == 1)
            EvaluatePrepared4(prepared[0], maxFixed, t, g);
        else if (gradient.minMaxState == 3)
        {
            uint32_t lo[4];
            EvaluatePrepared4(prepared[1], minFixed, t, lo);
            EvaluatePrepared4(prepared[0], maxFixed, t, g);
            // The random number becomes a whole blend weight by truncation: 0.5 * 255 = 127.5
            // gives 127.
            for (int lane = 0; lane < 4; ++lane)
                g[lane] = BlendColor32(lo[lane], g[lane], static_cast<int>(r[lane] * 255.0f));
        }
        else
            gradient.Evaluate4(t, r, g);
        for (size_t lane = 0; lane < lanes; ++lane)
            colors[block + lane] = MultiplyColor32(colors[block + lane], g[lane]);
    }
}

// Expects an index from 1 to 8, which the callers check. Index 6 is above 4 and so reads maxColor,
// at channel (6 - 1) % 4 = 1, green.
float ReadColor(const MinMaxGradient& gradient, int index)
{
    const ColorRGBAf& c = index <= 4 ? gradient.minColor : gradient.maxColor;
    return c[(index - 1) % 4];
}

void RegisterColorPaths(PropertyBindingTable& table, const char* module,
    const std::function<void(PropertyBindingTable&, const char*, bool, int)>& add)
{
    add(table, (std::string(module) + ".enabled").c_str(), true, 0);
    int index = 1;
    // The nesting order fixes the indices: minColor r, g, b, a are 1 to 4 and maxColor 5 to 8, as
    // ReadColor and the write methods decode them.
    for (const char* color : {"minColor", "maxColor"})
        for (const char* channel : {"r", "g", "b", "a"})
            add(table, (std::string(module) + ".gradient." + color + "." + channel).c_str(), false, index++);
}
}

ColorModule::ColorModule(MemLabelId label)
    : gradient(label)
{
    Reset();
}

void ColorModule::Reset()
{
    enabled = false;
    gradient.ResetToMode(1);
}

void ColorModule::Apply(const ParticleBuffer& p, uint32_t* colors) const
{
    ApplyGradient(gradient, kSaltColor, p, colors, AgeCurveTime {p});
}

ColorBySpeedModule::ColorBySpeedModule(MemLabelId label)
    : gradient(label)
    , range(0.0f, 1.0f)
{
    Reset();
}

void ColorBySpeedModule::Reset()
{
    enabled = false;
    gradient.ResetToMode(1);
    range = Vector2f(0.0f, 1.0f);
}

void ColorBySpeedModule::Apply(const ParticleBuffer& p, uint32_t* colors) const
{
    // The separate salt gives a particle another random number here than in ColorModule, so the
    // two tints vary independently.
    ApplyGradient(gradient, kSaltColorBySpeed, p, colors, SpeedCurveTime(p, range.x, range.y));
}

void ColorModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    RegisterColorPaths(table, "ColorModule", [this](PropertyBindingTable& t, const char* path, bool isBool, int index) { AddPropertyBinding(t, path, isBool, index); });
}

float ColorModulePropertyBindings::ReadModuleValue(ColorModule& m, int index) const
{
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    return index >= 1 && index <= 8 ? ReadColor(m.gradient, index) : 0.0f;
}

void ColorModulePropertyBindings::WriteModuleValue(ColorModule& m, int index, float value) const
{
    if (index == 0)
        m.enabled = BoundBool(value);
    else if (index >= 1 && index <= 8)
    {
        MinMaxGradient& gradient = m.gradient;
        (index <= 4 ? gradient.minColor : gradient.maxColor)[(index - 1) % 4] = value;
    }
}

void ColorBySpeedModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    RegisterColorPaths(table, "ColorBySpeedModule", [this](PropertyBindingTable& t, const char* path, bool isBool, int index) { AddPropertyBinding(t, path, isBool, index); });
    // The colours end at index 8, so 9 is the first free one. The read and write methods must pass
    // the same 9 to SpeedRangeEnd.
    AddSpeedRangePaths(table, "ColorBySpeedModule", 9);
}

float ColorBySpeedModulePropertyBindings::ReadModuleValue(ColorBySpeedModule& m, int index) const
{
    if (index == 0)
        return m.enabled ? 1.0f : 0.0f;
    if (const float* end = SpeedRangeEnd(m.range, index, 9))
        return *end;
    return index >= 1 && index <= 8 ? ReadColor(m.gradient, index) : 0.0f;
}

void ColorBySpeedModulePropertyBindings::WriteModuleValue(ColorBySpeedModule& m, int index, float value) const
{
    if (index == 0)
        m.enabled = BoundBool(value);
    else if (float* end = SpeedRangeEnd(m.range, index, 9))
    {
        *end = value;
        // Clamped after each bound write, because an animated value can be any float and Apply
        // uses the range as it stands.
        ClampSpeedRange(m.range);
    }
    else if (index >= 1 && index <= 8)
        (index <= 4 ? m.gradient.minColor : m.gradient.maxColor)[(index - 1) % 4] = value;
}
