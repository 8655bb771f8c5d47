#pragma once

#include <cstdint>

class PerDrawValueTarget;
class ShaderPropertySheet;
struct BuiltinShaderParamValues;
struct LightmapRenderData;
struct RenderNode;
struct ShaderKeywordSet;

// Built-in indices of the lightmap values.
enum LightmapBuiltin : int
{
    kBuiltinVecLightmapST = 65,
    kBuiltinVecDynamicLightmapST = 66,
    kBuiltinMatLightmapMatrix = 10,
    kBuiltinTexLightmap = 10,
    kBuiltinTexLightmapInd = 11,
    kBuiltinTexDynamicLightmap = 13,
    kBuiltinTexDynamicDirectionality = 14,
};

// The lightmap scale-offsets last sent by one draw job: a byte remembers that the identity pair
// is in force, so unlightmapped objects in a row send nothing.
struct LightmapScaleOffsetState
{
    PerDrawValueTarget* target = nullptr;
    bool identity = true;
};

// "zizav_LightmapST" and "zizav_DynamicLightmapST" := (1, 1, 0, 0), the identity state.
void ResetLightmapScaleOffsetState(LightmapScaleOffsetState& state, PerDrawValueTarget& target);
// The node's scale-offsets, or the identity pair (once) for a node without lightmaps or in a
// static batch, whose combined mesh carries its lightmap coordinates. Pending draws go first.
void SetLightmapScaleOffset(LightmapScaleOffsetState& state, const RenderNode& node);
// "zizav_LightmapMatrix": the node's static lightmap scale and offset as a matrix, identity for
// a node that is not lightmapped or is statically batched; also on the per-draw sheet, since
// objects of one pass set-up may differ in it.
void SetLightmapMatrix(const RenderNode& node, PerDrawValueTarget& target);

// "LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED" and "DYNAMICLIGHTMAP_ON" for a node's packed lightmap
// indices (low half baked, high half realtime; above 0xFFFD none), with the lightmap textures of
// those indices bound; indices past the lists bind black. Null lightmaps: none are loaded.
void SetupLightmaps(const LightmapRenderData* lightmaps, uint32_t lightmapIndices, ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins);
void ClearLightmapKeywords(ShaderKeywordSet& keywords);
// For a loop that draws object by object without a batcher: the node's lightmap keywords and
// textures (SetupLightmaps) and its two scale-offsets straight into the device built-ins.
void SetNodeLightmapsForDraw(const RenderNode& node, const LightmapRenderData* lightmaps, ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins);
// "zizav_Lightmap_HDR" and "zizav_DynamicLightmap_HDR" from the current lightmap settings.
void SetLightmapDecodeProperties(ShaderPropertySheet& sheet);
