/*
 * Keeps the shader built-ins for lightmap scale and offset in step with the node about to be
 * drawn. A reset binds the state to a target and writes the identity; after that, calls per node
 * flush pending draws before changing values, and skip the work while the identity stays in force.
 * The matrix form is independent of that state and flushes nothing.
 */
#include "Runtime/Camera/LightmapParameters.h"

#include "Runtime/Camera/PerDrawValueTarget.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Indices 0xFFFE and 0xFFFF both mean no lightmap. A nonzero static batch count wins over a
// lightmap: indices 0 and 0xFFFF with count 2 give false.
bool UsesOwnScaleOffsets(const RenderNode& node)
{
    const bool lightmapped = node.lightmapIndex < 0xFFFEu || node.dynamicLightmapIndex < 0xFFFEu;
    return lightmapped && node.staticBatchSubMeshCount == 0;
}

// Into the built-ins and appended to the per-draw sheet, which the batcher emptied.
void Put(PerDrawValueTarget& target, int index, const Vector4f& v)
{
    BuiltinShaderParamValues& builtins = target.GetBuiltins();
    builtins.vectors[index] = BuiltinShaderParamValues::Vector {v.x, v.y, v.z, v.w};
    builtins.dirty = 1;
    const float values[4] = {v.x, v.y, v.z, v.w};
    target.GetPerDrawSheet().SetVector(int(ShaderLab::kBuiltinTagVector | uint32_t(index)), values, ShaderPropertySheet::kFlagForceAdd);
}
}

void ResetLightmapScaleOffsetState(LightmapScaleOffsetState& state, PerDrawValueTarget& target)
{
    // Kept as a bare pointer, so the target must outlive the state's use.
    state.target = &target;
    state.identity = true;
    BuiltinShaderParamValues& builtins = target.GetBuiltins();
    for (const int index : {kBuiltinVecLightmapST, kBuiltinVecDynamicLightmapST})
        builtins.vectors[index] = BuiltinShaderParamValues::Vector {1, 1, 0, 0};
    builtins.dirty = 1;
}

void SetLightmapScaleOffset(LightmapScaleOffsetState& state, const RenderNode& node)
{
    PerDrawValueTarget& target = *state.target;
    if (!UsesOwnScaleOffsets(node))
    {
        if (state.identity)
            return;
        // Pending draws belong to the old values, so they go out before the values change.
        FlushPendingDraws(target);
        state.identity = true;
        Put(target, kBuiltinVecLightmapST, Vector4f(1, 1, 0, 0));
        Put(target, kBuiltinVecDynamicLightmapST, Vector4f(1, 1, 0, 0));
        return;
    }
    // Values are not compared, so consecutive nodes with equal scale-offsets still flush.
    FlushPendingDraws(target);
    state.identity = false;
    Put(target, kBuiltinVecLightmapST, node.lightmapST);
    Put(target, kBuiltinVecDynamicLightmapST, node.dynamicLightmapST);
}

void SetLightmapMatrix(const RenderNode& node, PerDrawValueTarget& target)
{
    BuiltinShaderParamValues& builtins = target.GetBuiltins();
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (UsesOwnScaleOffsets(node))
    {
        // With (0.5, 0.25, 0.1, 0.2), u becomes 0.5u + 0.1 and v becomes 0.25v + 0.2.
        matrix.Get(0, 0) = node.lightmapST.x;
        matrix.Get(1, 1) = node.lightmapST.y;
        matrix.Get(0, 3) = node.lightmapST.z;
        matrix.Get(1, 3) = node.lightmapST.w;
    }
    builtins.matrices[kBuiltinMatLightmapMatrix] = matrix;
    builtins.dirty = 1;
    target.GetPerDrawSheet().SetMatrix(int(ShaderLab::kBuiltinTagMatrix | uint32_t(kBuiltinMatLightmapMatrix)), matrix.GetPtr(), ShaderPropertySheet::kFlagForceAdd);
}
