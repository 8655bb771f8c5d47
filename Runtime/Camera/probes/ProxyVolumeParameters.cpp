/*
 * Turns one proxy-volume record into the built-in shader values the probe volume is sampled with:
 * a minimum corner, a size inverse, parameters, a matrix and a 3D texture. SetDefaultProxyVolume
 * writes the default record's values straight into the target's builtins. ApplyProxyVolume flushes
 * first, since pending draws still rely on the old builtins, then writes the builtins and repeats
 * the matrix and texture in the per-draw sheet.
 */
#include "Runtime/Camera/probes/ProxyVolumeParameters.h"

#include "Runtime/Camera/drawing/PerDrawValueTarget.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cmath>
#include <limits>

namespace
{
void PutVolumeVector(BuiltinShaderParamValues& builtins, int index, float x, float y, float z, float w)
{
    builtins.vectors[index] = BuiltinShaderParamValues::Vector {x, y, z, w};
}

// Slot 0 holds the texture id, slot 1 its dimension, so the two must be written together.
void BindVolume(BuiltinShaderParamValues& builtins, TextureID texture)
{
    builtins.textures[kBuiltinTexProbeVolumeSH][0] = int32_t(texture.m_ID);
    builtins.textures[kBuiltinTexProbeVolumeSH][1] = kTexDim3D;
}

// Minimum corner, parameters and matrix of a record; the size inverse is the caller's.
void PutRecord(BuiltinShaderParamValues& builtins, const ProxyVolumeRecord& record, float hasVolume)
{
    const Vector3f min = record.boundsCenter - record.boundsExtent;
    PutVolumeVector(builtins, kBuiltinVecProbeVolumeMin, min.x, min.y, min.z, 0.0f);
    PutVolumeVector(builtins, kBuiltinVecProbeVolumeParams, hasVolume, record.flag != 0 ? 1.0f : 0.0f, record.texelSize, 0.0f);
    builtins.matrices[kBuiltinMatProbeVolumeWorldToObject] = record.worldToVolume;
    // Set here for the whole update: the helpers for vectors and texture don't set it, and both
    // callers put the size inverse and texture after this.
    builtins.dirty = 1;
}
}

void DefaultProxyVolume(ProxyVolumeRecord& out)
{
    const TextureID volume = builtintex::GetDefaultTextureID(kTexDim3D);
    out.textures[0] = out.textures[1] = volume;
    out.texelSize = 1.0f;
    out.boundsCenter = Vector3f(0, 0, 0);
    const float infinity = std::numeric_limits<float>::infinity();
    out.boundsExtent = Vector3f(infinity, infinity, infinity);
    out.worldToVolume = Matrix4x4f::identity;
    out.flag = 1;
}

// The records are read only for an index within range, so a count of 0 gives the default whatever
// the pointer is.
void GetProxyVolume(const ProxyVolumeRecord* records, int count, int index, ProxyVolumeRecord& out)
{
    if (index < 0 || index >= count)
        DefaultProxyVolume(out);
    else
        out = records[index];
}

void SetDefaultProxyVolume(PerDrawValueTarget& target)
{
    ProxyVolumeRecord record;
    DefaultProxyVolume(record);
    BuiltinShaderParamValues& builtins = target.GetBuiltins();
    PutRecord(builtins, record, 0.0f);
    // Put as a constant: the default extents are infinite, and 0.5 / infinity would give 0.
    PutVolumeVector(builtins, kBuiltinVecProbeVolumeSizeInv, 1, 1, 1, 0);
    BindVolume(builtins, record.textures[0]);
}

void ApplyProxyVolume(PerDrawValueTarget& target, const ProxyVolumeRecord& record, int probeMode, bool hasVolume)
{
    FlushPendingDraws(target);
    BuiltinShaderParamValues& builtins = target.GetBuiltins();
    PutRecord(builtins, record, hasVolume ? 1.0f : 0.0f);
    const Vector3f& e = record.boundsExtent;
    // One axis of some size is enough. Extents (2, 4, 0) pass and give the inverse (0.25, 0.125,
    // 1), as 0.5 / extent is one over the full edge length.
    const bool sized = std::fabs(e.x) > 1e-5f || std::fabs(e.y) > 1e-5f || std::fabs(e.z) > 1e-5f;
    // A flat box (a plane's renderer) keeps a neutral inverse on its flat axis: the coordinate
    // there stays finite instead of zero times infinity.
    const auto inverse = [](float extent) { return std::fabs(extent) > 1e-5f ? 0.5f / extent : 1.0f; };
    if (hasVolume && sized)
        PutVolumeVector(builtins, kBuiltinVecProbeVolumeSizeInv, inverse(e.x), inverse(e.y), inverse(e.z), 0.0f);
    else
        PutVolumeVector(builtins, kBuiltinVecProbeVolumeSizeInv, 1, 1, 1, 0);
    const TextureID volume = record.textures[probeMode == 4 ? 1 : 0];
    BindVolume(builtins, volume);
    ShaderPropertySheet& sheet = target.GetPerDrawSheet();
    sheet.SetMatrix(int(ShaderLab::kBuiltinTagMatrix | uint32_t(kBuiltinMatProbeVolumeWorldToObject)), record.worldToVolume.GetPtr(),
        ShaderPropertySheet::kFlagForceAdd);
    sheet.SetTextureProperty(int(ShaderLab::kBuiltinTagTexture | uint32_t(kBuiltinTexProbeVolumeSH)), volume, kTexDim3D);
}
