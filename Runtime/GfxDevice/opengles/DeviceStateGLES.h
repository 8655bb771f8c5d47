#pragma once

#include "Runtime/GfxDevice/opengles/UniformBufferListGLES.h"

#include <cstdint>

class GLESCallLayer;

// The GLES device's own view of its texture units and samplers, on top of the call layer's
// cache (per unit the texture, the sampler key and the target), and its constant buffers.
struct DeviceStateGLES
{
    struct TextureUnit
    {
        int32_t texture = -1;
        int32_t samplerKey = -1;
        uint32_t target = 0;
    };

    static constexpr int kSamplerKeyCount = 512;
    // A sampler slot whose GL sampler was deleted.
    static constexpr uint32_t kNoSampler = 0xFFFFFFFFu;

    TextureUnit units[32];
    int activeUnit = 0;
    // One past the highest unit used.
    int unitsUsed = 0;
    // GL samplers made per key (bits 0-1 filter, 2-3 wrap S, 4-5 wrap T, 6-7 wrap R).
    uint32_t samplers[kSamplerKeyCount] = {};
    bool stateChanged = false;
    // The constant buffers, as uniform buffers.
    UniformBufferListGLES constantBuffers;
};

// Binds the program (rebinding when the caps ask for it), sets the patch size with tessellation
// and the clip planes.
void SetProgramGLES(DeviceStateGLES& state, GLESCallLayer& layer, uint32_t program, bool hasTessellation,
    int patchVertices, uint32_t clipMask);
// Forgets a deleted texture in every unit record.
void ForgetTextureGLES(DeviceStateGLES& state, uint32_t texture);
// After textures were bound through the call layer alone: forgets the unit records that no
// longer say what GL has bound and takes the layer's active unit.
void ForgetStaleTextureUnitsGLES(DeviceStateGLES& state, const GLESCallLayer& layer);
// Binds a texture with the sampler of its key on a unit, skipping what is already bound.
void BindTextureWithSamplerGLES(DeviceStateGLES& state, GLESCallLayer& layer, uint32_t texture, uint32_t target,
    int unit, int samplerKey);
// After another context became current: clears the unit records and resets the call layer.
void ResetAfterContextSwitchGLES(DeviceStateGLES& state, GLESCallLayer& layer);
// Deletes the samplers made for keys (where the context has sampler objects) and marks their
// slots as gone.
void ReleaseSamplersGLES(DeviceStateGLES& state, GLESCallLayer& layer);
