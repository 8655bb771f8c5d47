#pragma once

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
