/*
 * Keeps the device's records of texture units and samplers in step with what the call layer has
 * bound, so that repeated binds can be skipped. A record of -1 means unknown and forces the next
 * bind through. Code that deletes textures, binds behind these records or switches context must
 * call the matching forget or reset function, or a stale record would suppress a bind that is
 * needed.
 */
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Shaders/GraphicsCaps.h"

void SetProgramGLES(DeviceStateGLES& state, GLESCallLayer& layer, uint32_t program, bool hasTessellation,
    int patchVertices, uint32_t clipMask)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (program != layer.CurrentProgram())
        layer.UseProgram(program, hasTessellation);
    else if (caps.gles.forceProgramRebind)
    {
        // Passing through program 0 makes the second call a real change of program, although the
        // same one was already current.
        layer.UseProgram(0, false);
        layer.UseProgram(program, hasTessellation);
    }
    else
        layer.UseProgram(program, hasTessellation);
    if (hasTessellation && (caps.shaderCaps & kShaderCapsTessellation) != 0)
        layer.SetPatchVertices(patchVertices);
    layer.SetClipPlanes(clipMask);
    state.stateChanged = true;
}

void ForgetTextureGLES(DeviceStateGLES& state, uint32_t texture)
{
    for (DeviceStateGLES::TextureUnit& unit : state.units)
        if (unit.texture == int32_t(texture))
            unit = DeviceStateGLES::TextureUnit {-1, -1, 0};
}

void ForgetStaleTextureUnitsGLES(DeviceStateGLES& state, const GLESCallLayer& layer)
{
    for (int unit = 0; unit < 32; ++unit)
        if (state.units[unit].texture != int32_t(layer.BoundTexture(unit)))
            state.units[unit] = DeviceStateGLES::TextureUnit {-1, -1, 0};
    state.activeUnit = layer.CurrentTextureUnit();
}

void BindTextureWithSamplerGLES(DeviceStateGLES& state, GLESCallLayer& layer, uint32_t texture, uint32_t target,
    int unit, int samplerKey)
{
    if (unit < 0 || unit >= 32)
        return;
    if (unit != state.activeUnit)
    {
        layer.SetActiveTextureUnit(unit);
        state.activeUnit = unit;
    }
    DeviceStateGLES::TextureUnit& record = state.units[unit];
    if (record.samplerKey != samplerKey && (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0)
    {
        uint32_t sampler = 0;
        if (samplerKey >= 0 && samplerKey < DeviceStateGLES::kSamplerKeyCount)
        {
            uint32_t& made = state.samplers[samplerKey];
            // Samplers are made on first use. Key 25, for example, splits into filter 1, wrap S 2,
            // wrap T 1 and wrap R 0. Keys outside the table keep sampler 0, which leaves the
            // texture's own parameters in force.
            if (made == 0 || made == DeviceStateGLES::kNoSampler)
                made = layer.CreateSampler(samplerKey & 3, (samplerKey >> 2) & 3, (samplerKey >> 4) & 3,
                    (samplerKey >> 6) & 3);
            sampler = made;
        }
        layer.BindSampler(unit, sampler);
        record.samplerKey = samplerKey;
    }
    // A unit at or past unitsUsed is bound even when its record matches.
    if (unit < state.unitsUsed && record.texture == int32_t(texture))
        return;
    if (unit >= state.unitsUsed)
        state.unitsUsed = unit + 1;
    layer.BindTexture(texture, target);
    record.texture = int32_t(texture);
    record.target = target;
}

void ResetAfterContextSwitchGLES(DeviceStateGLES& state, GLESCallLayer& layer)
{
    for (DeviceStateGLES::TextureUnit& unit : state.units)
        unit = DeviceStateGLES::TextureUnit {-1, -1, 0};
    state.activeUnit = 0;
    state.unitsUsed = 0;
    state.stateChanged = true;
    layer.Reset();
}

void ReleaseSamplersGLES(DeviceStateGLES& state, GLESCallLayer& layer)
{
    if (!GetGraphicsCaps().gles.hasSamplerObjects)
        return;
    for (uint32_t& sampler : state.samplers)
    {
        if (sampler == 0 || sampler == DeviceStateGLES::kNoSampler)
            continue;
        layer.DeleteSampler(sampler);
        // The bind path treats this mark like an empty slot and makes a new sampler when the key
        // is next used.
        sampler = DeviceStateGLES::kNoSampler;
    }
}
