#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class PerDrawValueTarget;

// Built-in indices of the light-probe proxy-volume values.
enum ProxyVolumeBuiltin : int
{
    kBuiltinVecProbeVolumeMin = 109,
    kBuiltinVecProbeVolumeSizeInv = 110,
    kBuiltinVecProbeVolumeParams = 111,
    kBuiltinMatProbeVolumeWorldToObject = 18,
    kBuiltinTexProbeVolumeSH = 22,
};

// One light-probe proxy volume as the render loops bind it.
struct ProxyVolumeRecord
{
    // The spherical-harmonics volume; the second for probe mode 4.
    TextureID textures[2];
    float texelSize = 1.0f;
    Vector3f boundsCenter = Vector3f(0, 0, 0);
    Vector3f boundsExtent = Vector3f(0, 0, 0);
    Matrix4x4f worldToVolume = Matrix4x4f::identity;
    uint8_t flag = 1;
};

// Both textures the default 3D texture, texel size 1, an unbounded box at the origin, the
// identity matrix, flag 1.
void DefaultProxyVolume(ProxyVolumeRecord& out);
// Index -1 gives the default record.
void GetProxyVolume(const ProxyVolumeRecord* records, int count, int index, ProxyVolumeRecord& out);
// The default volume's values, once at the start of a draw job.
void SetDefaultProxyVolume(PerDrawValueTarget& target);
// An object's volume: pending draws first; the size inverse only for a volume of some size.
void ApplyProxyVolume(PerDrawValueTarget& target, const ProxyVolumeRecord& record, int probeMode, bool hasVolume);
