#pragma once

#include "Runtime/Scripting/PluginInterfaceRegistry.h"

struct RenderSurfaceBase;
namespace plat
{
class Bundle;
class MTLCommandBuffer;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;
class MTLTexture;
struct ClassInfo;
}

// What native plug-ins get of the Metal device, registered under both identifiers below.
// Objects are handed out as plain pointers that stay valid while the device holds them (the
// pass descriptor copy until the next one is asked for).
struct MetalPluginInterface
{
    plat::Bundle* (*MetalBundle)();
    plat::MTLDevice* (*MetalDevice)();
    plat::MTLCommandBuffer* (*CurrentCommandBuffer)();
    plat::MTLRenderCommandEncoder* (*CurrentCommandEncoder)();
    void (*EndCurrentCommandEncoder)();
    plat::MTLRenderPassDescriptor* (*CurrentRenderPassDescriptor)();
    RenderSurfaceBase* (*RenderBufferToSurface)(RenderSurfaceBase* renderBuffer);
    plat::MTLTexture* (*TextureFromRenderBuffer)(RenderSurfaceBase* surface);
    plat::MTLTexture* (*AATextureFromRenderBuffer)(RenderSurfaceBase* surface);
    plat::MTLTexture* (*StencilTextureFromRenderBuffer)(RenderSurfaceBase* surface);
};

inline constexpr PluginInterfaceGUID kMetalPluginInterfaceGUID = {0x992C8EAEA95811E5ull, 0x9A62C4B5B9876117ull};
inline constexpr PluginInterfaceGUID kMetalPluginInterfaceV2GUID = {0x29F8F3D03833465Eull, 0x92138551C15D823Dull};

void RegisterMetalPluginInterface();
// Looks the Metal descriptor classes up by name in the Metal framework bundle (once the device
// initialises); each stays null when the bundle does not have it.
void LookupMetalClasses();
const plat::ClassInfo* GetMetalClass(const char* name);
// Gives a colour surface with a pending drawable provider the frame's drawable.
void AcquireMetalSurfaceDrawable(RenderSurfaceBase& surface);
