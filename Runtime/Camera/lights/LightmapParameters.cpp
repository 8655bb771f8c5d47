/*
 * Hands a node's lightmap state to the shaders: scale-offsets, matrix, keywords, textures and
 * decode values. A batched job calls ResetLightmapScaleOffsetState first and then
 * SetLightmapScaleOffset per object, which submits pending draws before it changes values in both
 * the device built-ins and the per-draw sheet. A loop without a batcher uses
 * SetNodeLightmapsForDraw, which writes the built-ins alone. Both paths and SetLightmapMatrix ask
 * UsesOwnScaleOffsets whether the node's values or the identity apply, so they agree on it.
 */
#include "Runtime/Camera/lights/LightmapParameters.h"

#include "Runtime/Camera/lights/LightColorBindings.h"
#include "Runtime/Camera/drawing/PerDrawValueTarget.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Either index is enough: a node with lightmapIndex 0xFFFF and dynamicLightmapIndex 1 sends both
// of its scale-offsets. The highest index that counts is 0xFFFD, the same bound as kNoLightmap, so
// the two must change together.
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
    // The state keeps a bare pointer that SetLightmapScaleOffset dereferences unchecked, so this
    // call comes first and the target must outlive the state. The per-draw sheet gets nothing
    // here.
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
        // Pending draws were gathered under the old scale-offsets, so they must go out before Put
        // overwrites the built-ins.
        FlushPendingDraws(target);
        state.identity = true;
        Put(target, kBuiltinVecLightmapST, Vector4f(1, 1, 0, 0));
        Put(target, kBuiltinVecDynamicLightmapST, Vector4f(1, 1, 0, 0));
        return;
    }
    // Nothing is compared with the last values: two lightmapped nodes in a row flush twice even if
    // their scale-offsets are equal.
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
        // Scale goes on the diagonal and offset in the fourth column. With (0.5, 0.25, 0.1, 0.2)
        // the coordinate (1, 1) becomes (0.6, 0.45).
        matrix.Get(0, 0) = node.lightmapST.x;
        matrix.Get(1, 1) = node.lightmapST.y;
        matrix.Get(0, 3) = node.lightmapST.z;
        matrix.Get(1, 3) = node.lightmapST.w;
    }
    builtins.matrices[kBuiltinMatLightmapMatrix] = matrix;
    builtins.dirty = 1;
    target.GetPerDrawSheet().SetMatrix(int(ShaderLab::kBuiltinTagMatrix | uint32_t(kBuiltinMatLightmapMatrix)), matrix.GetPtr(), ShaderPropertySheet::kFlagForceAdd);
}

namespace
{
constexpr uint32_t kNoLightmap = 0xFFFDu;

void BindLightmapTexture(BuiltinShaderParamValues& builtins, int slot, TextureID texture)
{
    builtins.textures[slot][0] = int32_t(texture.m_ID);
    builtins.textures[slot][1] = kTexDim2D;
    builtins.dirty = 1;
}

// An entry past the list has no textures: black.
LightmapTextureIDs EntryAt(const std::vector<LightmapTextureIDs>& table, uint32_t index)
{
    if (index < table.size())
        return table[index];
    const TextureID black = builtintex::GetBlackTextureID();
    return LightmapTextureIDs {black, black, black};
}
}

void SetupLightmaps(const LightmapRenderData* lightmaps, uint32_t lightmapIndices, ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins)
{
    // 0xFFFF0001 splits into baked index 1 and realtime index 0xFFFF, which is above kNoLightmap
    // and so means no realtime lightmap.
    const uint32_t baked = lightmapIndices & 0xFFFFu;
    const uint32_t realtime = lightmapIndices >> 16;
    const bool hasBaked = baked <= kNoLightmap && lightmaps != nullptr;
    const bool hasRealtime = realtime <= kNoLightmap && lightmaps != nullptr;
    const bool directional = lightmaps != nullptr && lightmaps->lightmapsMode == 1;
    // One keyword serves both kinds of lightmap, so either one turns it on in directional mode.
    // Each keyword is set or cleared on every call, since the set may still carry the previous
    // node's.
    if ((hasBaked || hasRealtime) && directional)
        keywords.Enable(kKeywordDirLightmapCombined);
    else
        keywords.Disable(kKeywordDirLightmapCombined);
    // Without a baked lightmap its two slots keep their earlier textures; only the keyword
    // changes.
    if (hasBaked)
    {
        keywords.Enable(kKeywordLightmapOn);
        const LightmapTextureIDs entry = EntryAt(lightmaps->lightmapTextures, baked);
        BindLightmapTexture(builtins, kBuiltinTexLightmap, entry.lightmap);
        BindLightmapTexture(builtins, kBuiltinTexLightmapInd, entry.directional);
    }
    else
        keywords.Disable(kKeywordLightmapOn);
    if (hasRealtime)
    {
        keywords.Enable(kKeywordDynamicLightmapOn);
        const LightmapTextureIDs entry = EntryAt(lightmaps->realtimeLightmapTextures, realtime);
        BindLightmapTexture(builtins, kBuiltinTexDynamicLightmap, entry.lightmap);
        // The baked branch binds its directional texture in both modes, while this slot is left
        // alone in the plain mode.
        if (directional)
            BindLightmapTexture(builtins, kBuiltinTexDynamicDirectionality, entry.directional);
    }
    else
        keywords.Disable(kKeywordDynamicLightmapOn);
}

void SetNodeLightmapsForDraw(const RenderNode& node, const LightmapRenderData* lightmaps, ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins)
{
    SetupLightmaps(lightmaps, node.GetLightmapIndices(), keywords, builtins);
    const bool own = UsesOwnScaleOffsets(node);
    // A named local, because the references below may bind to it and must stay valid until the
    // vectors are written.
    const Vector4f identity(1, 1, 0, 0);
    const Vector4f& baked = own ? node.lightmapST : identity;
    const Vector4f& realtime = own ? node.dynamicLightmapST : identity;
    builtins.vectors[kBuiltinVecLightmapST] = BuiltinShaderParamValues::Vector {baked.x, baked.y, baked.z, baked.w};
    builtins.vectors[kBuiltinVecDynamicLightmapST] = BuiltinShaderParamValues::Vector {realtime.x, realtime.y, realtime.z, realtime.w};
    builtins.dirty = 1;
}

void ClearLightmapKeywords(ShaderKeywordSet& keywords)
{
    keywords.Disable(kKeywordLightmapOn);
    keywords.Disable(kKeywordDirLightmapCombined);
    keywords.Disable(kKeywordDynamicLightmapOn);
}

void SetLightmapDecodeProperties(ShaderPropertySheet& sheet)
{
    // These values stand when there are no lightmap settings; realtime has no such default and is
    // filled by one of the two branches below.
    float baked[4] = {1, 1, 0, 0};
    LightmapSource* settings = FindLightmapSource();
    if (settings != nullptr)
        settings->GetLightmapDecodeValues(baked);
    float realtime[4];
    if (settings != nullptr)
        settings->GetRealtimeLightmapDecodeValues(realtime);
    else
        GetRealtimeLightmapDecodeValues(false, realtime);
    SetLightmapDecodeValues(sheet, baked, realtime);
}
