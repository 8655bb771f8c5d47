#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <memory>

struct RenderSurfaceBase;
struct RenderTargetSetup;
class GfxDevice;
namespace plat
{
class MTLDevice;
class MTLTexture;
struct MTLTextureDescriptor;
}

// Creation flags of Metal render surfaces.
enum MetalSurfaceFlags : uint32_t
{
    kMetalSurfaceMipmaps = 0x2,
    kMetalSurfaceSRGB = 0x4,
    kMetalSurfaceRandomWrite = 0x10,
    kMetalSurfacePlaceholder = 0x40,
    kMetalSurfaceAutoMips = 0x80,
    kMetalSurfaceMemoryless = 0x2000,
    kMetalSurfaceNoResolve = 0x4000,
};
// The second flags word: render the multisampled surface single-sampled.
inline constexpr uint32_t kMetalSurfaceSingleSample = 4;

// The descriptor of the surface's main texture, which is made (and registered under the
// surface's texture ID) when the surface has none yet.
plat::MTLTextureDescriptor CreateMetalSurfaceTexture(plat::MTLDevice& device, RenderSurfaceBase& surface, uint32_t pixelFormat);
std::shared_ptr<plat::MTLTexture> CreateMetalResolveTexture(plat::MTLDevice& device, RenderSurfaceBase& surface,
    const plat::MTLTextureDescriptor& descriptor);
void CreateMetalColorSurface(plat::MTLDevice& device, RenderSurfaceBase& surface, int renderTextureFormat);
void CreateMetalDepthSurface(plat::MTLDevice& device, RenderSurfaceBase& surface, int depthFormat);
void CreateMetalDepthResolveTextures(plat::MTLDevice& device, RenderSurfaceBase& surface, int depthFormat);
// Deletes the surface's texture ID on the device, then releases its textures.
void DestroyMetalSurfaceTextures(GfxDevice& device, RenderSurfaceBase& surface);
void ReleaseMetalSurfaceTextures(RenderSurfaceBase& surface);
// Multisampled surfaces of the outgoing targets lose their second flags word when forced or
// when the incoming targets hold another surface in their place.
void ClearMetalTargetSurfaceFlags(const RenderTargetSetup& outgoing, const RenderTargetSetup& incoming, bool force);
uint32_t GetMetalSurfaceColorFormat(const RenderSurfaceBase& surface);
uint32_t GetMetalSurfaceStencilFormat(const RenderSurfaceBase& surface);
// Whether the caps let memoryless surfaces stay memoryless.
bool MetalAllowsMemoryless();

// The shell's back-buffer set-up: width, height, depth, samples and a last word whose being
// non-zero marks the surface as the back buffer.
struct MetalBackbufferDescription
{
    int width = 0;
    int height = 0;
    int depth = 1;
    int samples = 1;
    int last = 0;
};
// The texture under the holder's ID, made (on the current device) when the holder has none.
TextureID RegisterMetalSurfaceTexture(TextureID& holder, std::shared_ptr<plat::MTLTexture> texture);
// The surface (allocated when none is given) and its real-device twin described as a back-buffer
// surface; the placeholder flag makes them placeholders instead.
RenderSurfaceBase* SetupMetalBackbufferSurface(RenderSurfaceBase* surface, bool isColor, int dimension, TextureID id,
    uint32_t flags, const MetalBackbufferDescription& description);
// A new placeholder surface record (no textures; a stand-in where a target must exist).
RenderSurfaceBase* SetupMetalPlaceholderSurface(bool isColor, const MetalBackbufferDescription& description);
