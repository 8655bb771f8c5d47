/*
 * Writes the LOD fade into the built-in shader values as the plain fade and the fade rounded down
 * to sixteenths. SetLODFade compares with the value last applied so that objects drawing alike
 * stay in one batch, and needs ResetLODFadeState first to supply the target.
 */
#include "Runtime/Camera/drawing/LODFadeParameters.h"

#include "Runtime/Camera/drawing/PerDrawValueTarget.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <algorithm>
#include <cmath>

namespace
{
void WriteLODFade(BuiltinShaderParamValues& builtins, float value)
{
    const float fade = std::fabs(value);
    // A fade of 0.999 gives floor(15.98) = 15, so 0.9375. The cap matters at 1.0, where 16 would
    // otherwise give a full step of 1.
    const float step = std::min(std::floor(16.0f * fade), 15.0f) / 16.0f;
    builtins.vectors[kBuiltinVecLODFade] = BuiltinShaderParamValues::Vector {fade, step, 0.0f, 0.0f};
    builtins.dirty = 1;
}

int SignClass(float value)
{
    return value < 0.0f ? -1 : (value > 0.0f ? 1 : 0);
}

bool DrawsLike(float last, float value)
{
    const int sign = SignClass(value);
    if (sign != SignClass(last))
        return false;
    if (sign < 0)
        return std::fabs(last - value) <= 1e-6f;
    // 0.51 and 0.55 both fall in sixteenth 8, while 0.57 falls in 9.
    if (sign > 0)
        return std::floor(16.0f * last) == std::floor(16.0f * value);
    return true;
}
}

void ResetLODFadeState(LODFadeState& state, PerDrawValueTarget& target)
{
    state.target = &target;
    state.last = 0.0f;
    BuiltinShaderParamValues& builtins = target.GetBuiltins();
    builtins.vectors[kBuiltinVecLODFade] = BuiltinShaderParamValues::Vector {0.0f, 0.0f, 0.0f, 0.0f};
    builtins.dirty = 1;
}

void SetLODFade(LODFadeState& state, float value)
{
    PerDrawValueTarget& target = *state.target;
    if (target.DrawsInstanced())
    {
        WriteLODFade(target.GetBuiltins(), value);
        return;
    }
    if (DrawsLike(state.last, value))
        return;
    // Pending draws must go out before the write, or they would be drawn with the new fade.
    FlushPendingDraws(target);
    WriteLODFade(target.GetBuiltins(), value);
    state.last = value;
}

void SetLODFadeKeywords(ShaderKeywordSet& keywords, int mode)
{
    // Both go off first, so the two modes are not left on together.
    keywords.Disable(kKeywordLODFadePercentage);
    keywords.Disable(kKeywordLODFadeCrossfade);
    if (mode == -1)
        keywords.Enable(kKeywordLODFadePercentage);
    else if (mode == 1)
        keywords.Enable(kKeywordLODFadeCrossfade);
}

void ApplyLODFade(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, float value)
{
    WriteLODFade(builtins, value);
    SetLODFadeKeywords(keywords, SignClass(value));
}
