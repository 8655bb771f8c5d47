#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

#include <map>
#include <memory>
#include <tuple>

namespace plat
{
class MTLComputeCommandEncoder;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLSamplerState;
}

// The device's texture and sampler bindings: one sampler state per distinct sampler key for
// the device's life, and per stage (0 compute, 1 vertex, 2 fragment) the texture ID last bound
// at each slot and the key last bound at each sampler slot, so repeated binds are skipped.
struct MetalTextureBindings
{
    static constexpr int kTextureSlots = 64;
    static constexpr int kSamplerSlots = 16;
    // Compared as three words, the third most significant.
    using Key = std::tuple<uint32_t, uint32_t, uint32_t>;
    std::map<Key, std::shared_ptr<plat::MTLSamplerState>> samplers;
    TextureID textures[3][kTextureSlots];
    MetalSamplerKey samplerKeys[3][kSamplerSlots];
    MetalTextureRecord defaultTexture;
};

std::shared_ptr<plat::MTLSamplerState> GetMetalSamplerState(MetalTextureBindings& bindings, plat::MTLDevice& device,
    const MetalSamplerKey& key);
// False (nothing bound) for texture ID 0; an ID without a texture binds the default texture.
bool BindMetalTexture(MetalTextureBindings& bindings, plat::MTLDevice& device, int stage, int slot, int samplerSlot,
    TextureID id, plat::MTLRenderCommandEncoder* render, plat::MTLComputeCommandEncoder* compute);
// Re-issues every remembered vertex and fragment binding on a new render encoder.
void RebindMetalTextures(MetalTextureBindings& bindings, plat::MTLDevice& device, plat::MTLRenderCommandEncoder& encoder);
// The 4 x 4 transparent black texture with a point-filtered, clamped sampler (made on first use).
const MetalTextureRecord& GetMetalDefaultTexture(MetalTextureBindings& bindings, plat::MTLDevice& device);
