/*
 * Gives native plug-ins a table of functions for reaching Metal objects, and keeps the descriptor
 * classes found by name. RegisterAtStart puts the table in the plug-in registry. The functions
 * look the device up at each call, so the table does not depend on a device existing when it is
 * registered. PluginTexture and PluginAATexture go through AcquireMetalSurfaceDrawable, so a
 * display surface can take its drawable before its texture is handed out.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Metal/MetalClasses.h"
#include "Platform/Metal/MetalDevice.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <cstring>
#include <memory>

namespace
{
// In the order of kMetalDescriptorClassNames, and null until LookupMetalClasses has run.
const plat::ClassInfo* s_Classes[plat::kMetalDescriptorClassNames.size()] = {};
std::shared_ptr<plat::MTLRenderPassDescriptor> s_PassCopy;

GfxDeviceMetal* MetalDevice()
{
    // IsGfxDevice is asked first because GetRealGfxDevice returns a reference; the cast then gives
    // null for a device of another kind.
    return IsGfxDevice() ? dynamic_cast<GfxDeviceMetal*>(&GetRealGfxDevice()) : nullptr;
}

plat::Bundle* PluginMetalBundle()
{
    return shell::MetalBundle();
}

plat::MTLDevice* PluginMetalDevice()
{
    GfxDeviceMetal* device = MetalDevice();
    return device != nullptr ? device->GetMetalDevice().get() : nullptr;
}

plat::MTLCommandBuffer* PluginCommandBuffer()
{
    GfxDeviceMetal* device = MetalDevice();
    return device != nullptr ? device->CurrentCommandBuffer().get() : nullptr;
}

plat::MTLRenderCommandEncoder* PluginCommandEncoder()
{
    GfxDeviceMetal* device = MetalDevice();
    return device != nullptr ? device->CurrentRenderEncoder().get() : nullptr;
}

void PluginEndCommandEncoder()
{
    if (GfxDeviceMetal* device = MetalDevice())
        device->EndRenderPass(false);
}

plat::MTLRenderPassDescriptor* PluginPassDescriptor()
{
    GfxDeviceMetal* device = MetalDevice();
    std::shared_ptr<plat::MTLRenderPassDescriptor> current = device != nullptr ? device->CurrentRenderPassDescriptor() : nullptr;
    // The static owns the copy, so the plain pointer outlives this call; the local pointer alone
    // would not keep it.
    s_PassCopy = current ? current->Copy() : nullptr;
    return s_PassCopy.get();
}

RenderSurfaceBase* PluginRenderBufferToSurface(RenderSurfaceBase* renderBuffer)
{
    return renderBuffer != nullptr && IsGfxDevice() ? GetRealGfxDevice().GetNativeRenderSurfacePointer(renderBuffer) : nullptr;
}

plat::MTLTexture* PluginTexture(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return nullptr;
    // Has to come before the read, as it may replace metalTexture with the drawable.
    AcquireMetalSurfaceDrawable(*surface);
    return surface->metalTexture.get();
}

plat::MTLTexture* PluginAATexture(RenderSurfaceBase* surface)
{
    if (surface == nullptr || !surface->color)
        return nullptr;
    AcquireMetalSurfaceDrawable(*surface);
    // Null for a surface without a resolve texture, where the drawable goes to metalTexture
    // instead.
    return surface->metalResolve.get();
}

plat::MTLTexture* PluginStencilTexture(RenderSurfaceBase* surface)
{
    return surface != nullptr && !surface->color ? surface->metalStencil.get() : nullptr;
}

MetalPluginInterface s_Interface = {&PluginMetalBundle, &PluginMetalDevice, &PluginCommandBuffer, &PluginCommandEncoder,
    &PluginEndCommandEncoder, &PluginPassDescriptor, &PluginRenderBufferToSurface, &PluginTexture, &PluginAATexture,
    &PluginStencilTexture};

void RegisterAtStart(void*)
{
    RegisterMetalPluginInterface();
}

RegisterRuntimeInitializeAndCleanup s_InterfaceEntry(&RegisterAtStart, nullptr, 0);
}

void RegisterMetalPluginInterface()
{
    PluginInterfaces* interfaces = GetPluginInterfaces();
    if (interfaces == nullptr)
        return;
    // Both identifiers lead to the same table, so a plug-in asking for either gets the same
    // functions.
    interfaces->RegisterPluginInterface(kMetalPluginInterfaceGUID, &s_Interface);
    interfaces->RegisterPluginInterface(kMetalPluginInterfaceV2GUID, &s_Interface);
}

void LookupMetalClasses()
{
    plat::Bundle* bundle = shell::MetalBundle();
    for (size_t i = 0; i < plat::kMetalDescriptorClassNames.size(); ++i)
        s_Classes[i] = bundle != nullptr ? bundle->ClassNamed(plat::kMetalDescriptorClassNames[i]) : nullptr;
}

const plat::ClassInfo* GetMetalClass(const char* name)
{
    for (size_t i = 0; i < plat::kMetalDescriptorClassNames.size(); ++i)
    {
        // Names are compared by their text, so name must not be null. An unknown name and a class
        // the bundle lacks both give null.
        if (strcmp(plat::kMetalDescriptorClassNames[i], name) == 0)
            return s_Classes[i];
    }
    return nullptr;
}

void AcquireMetalSurfaceDrawable(RenderSurfaceBase& surface)
{
    if (!surface.color || surface.displaySurface == nullptr)
        return;
    std::shared_ptr<plat::MTLTexture> drawable = shell::AcquireMetalDrawable(surface.displaySurface);
    // Without a free drawable the surface keeps its textures and asks again at the next pass.
    if (!drawable)
        return;
    // With a resolve texture the drawable takes its place and metalTexture stays as it is; without
    // one the drawable becomes metalTexture itself.
    if (surface.metalResolve)
        surface.metalResolve = drawable;
    else
        surface.metalTexture = drawable;
    // Later calls now return early, so the surface keeps this drawable until a display surface is
    // set on it again.
    surface.displaySurface = nullptr;
}
