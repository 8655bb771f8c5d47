#pragma once

#include "Classes/Zizav/DisplaySurface.h"

#include <memory>

void InitRenderingMTL();
void CreateScreenBuffersMTL(ZizavDisplaySurfaceMTL* surface);
void DestroyScreenBuffersMTL(ZizavDisplaySurfaceMTL* surface);
void CreateTargetBuffersMTL(ZizavDisplaySurfaceMTL* surface);
void DestroyTargetBuffersMTL(ZizavDisplaySurfaceMTL* surface);
void CreateDepthBufferMTL(ZizavDisplaySurfaceMTL* surface);
void DestroyDepthBufferMTL(ZizavDisplaySurfaceMTL* surface);
void CreateEngineSurfacesMTL(ZizavDisplaySurfaceMTL* surface);
void DestroyEngineSurfacesMTL(ZizavDisplaySurfaceMTL* surface);
void BeginDisplayFrameMTL(ZizavDisplaySurfaceMTL* surface);
void EndDisplayFrameMTL(ZizavDisplaySurfaceMTL* surface);
// The frame's drawable texture, acquired on first use; null without a surface or a drawable.
std::shared_ptr<plat::MTLTexture> AcquireDrawableMTL(ZizavDisplaySurfaceMTL* surface);
// The same for a surface record's drawable provider (the shell service of the Metal device).
std::shared_ptr<plat::MTLTexture> AcquireDisplayDrawableMTL(void* displaySurface);
void PreparePresentMTL(ZizavDisplaySurfaceMTL* surface);
// Presents a held drawable on the device's current command buffer (without one, on a buffer
// of the surface's queue, committed at once).
void PresentDrawableMTL(ZizavDisplaySurfaceMTL* surface);
// Adds what older systems' Metal classes lack ("MTLDevice supportsTextureSampleCount:",
// "MTLTextureDescriptor usage"/"setUsage:").
void InstallMetalCompatibilityMethods(const std::shared_ptr<plat::MTLDevice>& device);
// Whether the device takes the sample count (through the added method where it has none).
bool DeviceSupportsTextureSampleCount(const std::shared_ptr<plat::MTLDevice>& device, uint32_t count);
