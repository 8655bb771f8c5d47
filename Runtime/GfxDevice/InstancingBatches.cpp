#include "Runtime/GfxDevice/InstancingBatches.h"

#include "Runtime/GfxDevice/InstancingCaps.h"

#include <algorithm>
#include <cmath>

void SplitInstancingSegments(const InstancedNodeKey* nodes, int count, int maxInstances,
    std::vector<InstancingSegment>& out)
{
    out.clear();
    if (count <= 0 || nodes == nullptr)
        return;
    // A maximum of 0 or less would never fill a batch; one instance per batch keeps progress.
    const int maximum = std::max(maxInstances, 1);
    int start = 0, base = 0;
    bool newDraw = true;
    for (int i = 0; i + 1 < count; ++i)
    {
        const bool changed = nodes[i + 1].meshKey != nodes[start].meshKey || nodes[i + 1].subMesh != nodes[start].subMesh;
        const int closed = i + 1 - start;
        const bool full = base + closed >= maximum;
        if (!changed && !full)
            continue;
        out.push_back(InstancingSegment {start, closed, base, newDraw});
        start = i + 1;
        newDraw = changed;
        base = full ? 0 : base + closed;
    }
    out.push_back(InstancingSegment {start, count - start, base, newDraw});
}

uint32_t BoundInstanceCount(bool arrayPath, uint32_t flags, uint32_t maxInstances, uint32_t count)
{
    if (!arrayPath || (flags & kInstancingRoundCountTo32) == 0)
        return count;
    const uint64_t raised = (uint64_t(count) + 31u) / 32u * 32u;
    return uint32_t(std::min<uint64_t>(maxInstances, raised));
}

uint32_t InstancingBufferBytes(uint32_t count, uint32_t stride, uint32_t offset, uint32_t lastSize)
{
    if (count == 0)
        return 0;
    return (count - 1) * stride + offset + lastSize;
}

uint32_t InstancingBindingBytes(uint32_t flags, uint32_t count, uint32_t boundCount, uint32_t stride,
    uint32_t offset, uint32_t lastSize)
{
    if ((flags & kInstancingExactBufferSize) != 0)
        return InstancingBufferBytes(count, stride, offset, lastSize);
    const uint32_t bytes = InstancingBufferBytes(boundCount, stride, offset, lastSize);
    return (bytes + 2047u) / 2048u * 2048u;
}

float QuantizeInstanceLODFade(float fade)
{
    // A NaN fade would reach the shader as NaN; it draws as not fading instead.
    if (std::isnan(fade))
        return 0.0f;
    if (fade <= 0.0f)
        return -fade;
    return std::min(std::floor(16.0f * fade), 15.0f) / 16.0f;
}
