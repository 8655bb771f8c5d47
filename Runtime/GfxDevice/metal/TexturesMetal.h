#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <memory>

namespace plat
{
class MTLDevice;
class MTLTexture;
}

// The sampler settings a texture record keeps (also the key of the device's sampler cache).
struct MetalSamplerKey
{
    uint32_t reserved = 0;
    uint8_t filter = 0;
    uint8_t wrapU = 0, wrapV = 0, wrapW = 0;
    uint8_t anisotropy = 0;
    uint8_t flags = 0;
    uint8_t padding[2] = {};
};
static_assert(sizeof(MetalSamplerKey) == 12);

// What the device keeps for a texture ID: the Metal texture, the resolved single-sample texture
// of a multisampled render surface, and the sampler settings.
struct MetalTextureRecord
{
    std::shared_ptr<plat::MTLTexture> texture;
    std::shared_ptr<plat::MTLTexture> resolved;
    MetalSamplerKey sampler;
};

// The registry by texture ID (shared by the device's threads; changes on the device's thread).
void RegisterMetalTexture(TextureID id, std::shared_ptr<plat::MTLTexture> texture);
void SetMetalResolvedTexture(TextureID id, std::shared_ptr<plat::MTLTexture> texture);
void UnregisterMetalTexture(TextureID id);
std::shared_ptr<plat::MTLTexture> GetMetalTexture(TextureID id);
bool FindMetalTextureRecord(TextureID id, MetalTextureRecord& out);
void SetMetalTextureParams(TextureID id, const GfxSamplerSettings& settings);
size_t MetalTextureRecordCount();
void ReleaseMetalTextures();

// Engine texture format (and sRGB) -> Metal pixel format; `outFormat` is the engine format the
// bytes are uploaded in.
uint32_t GetMetalPixelFormat(int format, bool sRGB, int* outFormat);
// Engine render-texture format -> Metal pixel format (the sRGB column for sRGB surfaces).
uint32_t GetMetalRenderTextureFormat(int format, bool sRGB);
bool IsMetalRenderableFormat(uint32_t pixelFormat);
bool IsMetalBlendableFormat(uint32_t pixelFormat);
uint32_t GetMetalFormatBlockWidth(uint32_t pixelFormat);
// The engine format of the bytes a read-back of the pixel format returns.
int GetMetalReadbackFormat(uint32_t pixelFormat);

// Makes the texture for the ID and uploads its levels (converted where the device cannot take
// the source format); a texture the device refuses leaves the ID without a record.
void CreateMetalTexture(plat::MTLDevice& device, TextureID id, int dimension, int format, const uint8_t* data,
    size_t bytesPerFace, int width, int height, int depth, int mipCount, int colorSpace);
void UpdateMetalTextureRegion(TextureID id, const uint8_t* data, int x, int y, int width, int height, int format);

// The textures a copy from `source` to `destination` uses: the source's resolved texture when it
// has one; the destination, or a view of it in the source's format. Empty when refused.
struct MetalTextureCopyViews
{
    std::shared_ptr<plat::MTLTexture> source;
    std::shared_ptr<plat::MTLTexture> destination;
    uint32_t sliceCount = 0;
    uint32_t mipCount = 0;
    uint32_t blockWidth = 1;
    bool allowed = false;
    // Both in one pixel format (the destination maybe as a view): a blit copies the texels;
    // otherwise the copy is drawn, converting between the formats.
    bool blitCompatible = false;

    MetalTextureCopyViews(TextureID sourceID, TextureID destinationID, bool forceView);
};
