/*
 * Turns the graphics capabilities and a renderer code into three process-wide values: feature
 * flags, a constant buffer budget and an instance limit. Initialisation writes them and the
 * getters read them back, so it has to run before code that depends on them.
 */
#include "Runtime/GfxDevice/InstancingCaps.h"

#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
uint32_t s_Flags = 0;
uint32_t s_Budget = 0;
uint32_t s_MaxDynamicInstances = 0xFFFFFFFFu;
}

void ResetInstancingCaps()
{
    s_Flags = 0;
    s_Budget = 0;
    s_MaxDynamicInstances = 0xFFFFFFFFu;
}

void InitializeInstancingCaps(const GraphicsCaps& caps, int rendererCode)
{
    ResetInstancingCaps();
    if ((caps.shaderCaps & kShaderCapsInstancing) == 0)
        return;
    s_Flags = kInstancingSupported;
    // A negative size becomes 0 before the unsigned cast, and sizes above 65536 are cut to it: 1
    // << 20 gives 65536.
    s_Budget = std::min<uint32_t>(uint32_t(std::max(caps.maxConstantBufferSize, 0)), 65536u);
    if (s_Budget == 0)
        return;
    const int code = rendererCode;
    const bool qualifies = code == 2 || code == 18 ||
                           (code <= 23 && (code == 11 || code == 13 || code == 14 || code == 16 || code == 17 ||
                                              code == 21 || code == 23));
    if (!qualifies)
        return;
    s_Flags |= kInstancingRuntimeSizedArrays;
    if (code == 11 || code == 17)
    {
        s_Flags |= kInstancingRuntimeSizedArrays | kInstancingRoundCountTo32;
        // A limit of -1 converts to 0xFFFFFFFF, the same value that stands for no limit.
        s_MaxDynamicInstances = uint32_t(caps.gles.instancingLimitA);
    }
    else if (code == 16 || code == 21)
        s_Flags |= kInstancingExactBufferSize;
}

uint32_t GetInstancingFlags()
{
    return s_Flags;
}

uint32_t GetInstancingConstantBufferBudget()
{
    return s_Budget;
}

uint32_t GetInstancingMaxDynamicInstances()
{
    return s_MaxDynamicInstances;
}

bool IsInstancingSupported()
{
    return (s_Flags & kInstancingSupported) != 0;
}

bool IsInstancingArrayPathSupported()
{
    const uint32_t both = kInstancingRuntimeSizedArrays | kInstancingRoundCountTo32;
    return (s_Flags & both) == both;
}
