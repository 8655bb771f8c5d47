/*
 * Binds textures and samplers to Metal encoders by texture ID and skips render binds that repeat
 * what is already set. BindMetalTexture looks up the ID's record, falls back to the default
 * texture, and takes sampler states from the cache that GetMetalSamplerState fills. The skips
 * trust the tables in MetalTextureBindings to match the encoder, and a new render encoder starts
 * with nothing bound, so RebindMetalTextures must run on it before the next render bind. Compute
 * binds are issued each time.
 */
#include "Runtime/GfxDevice/metal/MetalTextureBinding.h"

#include "Platform/Metal/MetalDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const uint32_t kMinMagFilter[3] = {0, 1, 1};
// Filters 1 and 2 share the same min and mag value and differ only here, with mip filter 1 against
// 2.
const uint32_t kMipFilter[3] = {1, 1, 2};
const uint32_t kAddressMode[4] = {2, 0, 3, 3};

MetalTextureBindings::Key KeyOf(const MetalSamplerKey& key)
{
    uint32_t words[3];
    memcpy(words, &key, sizeof(words));
    return {words[2], words[1], words[0]};
}

bool SameKey(const MetalSamplerKey& a, const MetalSamplerKey& b)
{
    // Compares raw bytes, so keys that differ in any byte count as different; the cost of that is
    // at most a repeated sampler bind.
    return memcmp(&a, &b, sizeof(a)) == 0;
}
}

std::shared_ptr<plat::MTLSamplerState> GetMetalSamplerState(MetalTextureBindings& bindings, plat::MTLDevice& device,
    const MetalSamplerKey& key)
{
    // Indexing inserts an empty entry for a new key. If the device returns no state, the entry
    // stays empty and the next call tries again.
    std::shared_ptr<plat::MTLSamplerState>& cached = bindings.samplers[KeyOf(key)];
    if (cached)
        return cached;
    plat::MTLSamplerDescriptor descriptor;
    const int filter = std::min<int>(key.filter, 2);
    descriptor.minFilter = descriptor.magFilter = kMinMagFilter[filter];
    descriptor.mipFilter = kMipFilter[filter];
    // Zero leaves the descriptor's own default in place; larger values stop at 16.
    if (key.anisotropy != 0)
        descriptor.maxAnisotropy = std::min<uint32_t>(key.anisotropy, 16);
    // The mask keeps the index inside the four entries: a wrap value of 5 reads entry 1.
    descriptor.sAddressMode = kAddressMode[key.wrapU & 3];
    descriptor.tAddressMode = kAddressMode[key.wrapV & 3];
    descriptor.rAddressMode = kAddressMode[key.wrapW & 3];
    char label[64];
    snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i%i%i", int(key.filter), int(key.wrapU), int(key.wrapV), int(key.wrapW));
    descriptor.label = label;
    cached = device.NewSamplerState(descriptor);
    return cached;
}

const MetalTextureRecord& GetMetalDefaultTexture(MetalTextureBindings& bindings, plat::MTLDevice& device)
{
    if (!bindings.defaultTexture.texture)
    {
        bindings.defaultTexture.texture = device.NewTexture(plat::MTLTextureDescriptor::Texture2D(plat::kMTLPixelFormatRGBA8Unorm, 4, 4, false));
        const uint8_t zeros[64] = {};
        plat::MTLRegion region;
        region.width = region.height = 4;
        // Four pixels of 4 bytes make 16 bytes a row and 64 in all.
        if (bindings.defaultTexture.texture)
            bindings.defaultTexture.texture->ReplaceRegion(region, 0, 0, zeros, 16, 64);
        bindings.defaultTexture.sampler = MetalSamplerKey();
        bindings.defaultTexture.sampler.wrapU = bindings.defaultTexture.sampler.wrapV = bindings.defaultTexture.sampler.wrapW = 1;
    }
    return bindings.defaultTexture;
}

bool BindMetalTexture(MetalTextureBindings& bindings, plat::MTLDevice& device, int stage, int slot, int samplerSlot,
    TextureID id, plat::MTLRenderCommandEncoder* render, plat::MTLComputeCommandEncoder* compute)
{
    if (stage < 0 || stage > 2 || slot < 0 || slot >= MetalTextureBindings::kTextureSlots)
        return false;
    MetalTextureRecord record;
    if (!FindMetalTextureRecord(id, record))
    {
        if (!id.IsValid())
            return false;
        record = GetMetalDefaultTexture(bindings, device);
    }
    // A multisampled surface is sampled through its resolved texture.
    const std::shared_ptr<plat::MTLTexture>& texture = record.resolved ? record.resolved : record.texture;
    // A sampler slot outside 0 to 15, such as -1, binds the texture alone.
    const bool sampler = samplerSlot >= 0 && samplerSlot < MetalTextureBindings::kSamplerSlots;
    if (stage == 0)
    {
        if (compute == nullptr)
            return false;
        compute->SetTexture(texture, uint32_t(slot));
        bindings.textures[0][slot] = id;
        if (sampler)
        {
            compute->SetSamplerState(GetMetalSamplerState(bindings, device, record.sampler), uint32_t(samplerSlot));
            bindings.samplerKeys[0][samplerSlot] = record.sampler;
        }
        return true;
    }
    if (render == nullptr)
        return false;
    if (bindings.textures[stage][slot] != id)
    {
        if (stage == 2)
            render->SetFragmentTexture(texture, uint32_t(slot));
        else
            render->SetVertexTexture(texture, uint32_t(slot));
        // Stores the requested ID even when the default texture was bound in its place.
        bindings.textures[stage][slot] = id;
    }
    // A slot not used yet holds a default key, which equals that of a record with default
    // settings, so such a bind is skipped too. This works because RebindMetalTextures sets all
    // sampler slots, defaults included.
    if (sampler && !SameKey(bindings.samplerKeys[stage][samplerSlot], record.sampler))
    {
        const std::shared_ptr<plat::MTLSamplerState> state = GetMetalSamplerState(bindings, device, record.sampler);
        if (stage == 2)
            render->SetFragmentSamplerState(state, uint32_t(samplerSlot));
        else
            render->SetVertexSamplerState(state, uint32_t(samplerSlot));
        bindings.samplerKeys[stage][samplerSlot] = record.sampler;
    }
    return true;
}

void RebindMetalTextures(MetalTextureBindings& bindings, plat::MTLDevice& device, plat::MTLRenderCommandEncoder& encoder)
{
    for (int slot = 0; slot < MetalTextureBindings::kTextureSlots; ++slot)
    {
        for (int stage = 1; stage <= 2; ++stage)
        {
            TextureID& id = bindings.textures[stage][slot];
            if (!id.IsValid())
                continue;
            MetalTextureRecord record;
            if (!FindMetalTextureRecord(id, record))
            {
                // Forgetting the ID makes the next BindMetalTexture with it issue a bind instead
                // of skipping it.
                id = TextureID();
                continue;
            }
            const std::shared_ptr<plat::MTLTexture>& texture = record.resolved ? record.resolved : record.texture;
            if (stage == 1)
                encoder.SetVertexTexture(texture, uint32_t(slot));
            else
                encoder.SetFragmentTexture(texture, uint32_t(slot));
        }
    }
    for (int slot = 0; slot < MetalTextureBindings::kSamplerSlots; ++slot)
    {
        encoder.SetVertexSamplerState(GetMetalSamplerState(bindings, device, bindings.samplerKeys[1][slot]), uint32_t(slot));
        encoder.SetFragmentSamplerState(GetMetalSamplerState(bindings, device, bindings.samplerKeys[2][slot]), uint32_t(slot));
    }
}
