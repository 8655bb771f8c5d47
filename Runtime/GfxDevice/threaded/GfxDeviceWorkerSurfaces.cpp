// The render surface commands: allocation, platform creation, flags, mips, resolves, discards,
// grabs, back buffers and active contexts, render targets and render passes.
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Jobs/LockFreeQueue.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetRenderSurfaceName>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const auto [argument, name] = ReadNamed<ClientRenderSurface*>(stream);
    device.SetRenderSurfaceName(RealSurface(argument), name);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_AllocRenderSurface>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientRenderSurface* record = Read<ClientRenderSurface*>(stream);
    const bool isColor = Read<uint8_t>(stream) != 0;
    record->realSurface = device.AllocRenderSurface(isColor);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DeallocRenderSurface>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientRenderSurface* record = Read<ClientRenderSurface*>(stream);
    device.DeallocRenderSurface(record->realSurface);
    delete record;
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CopyRenderSurfaceDesc>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    RenderSurfaceBase* destination = RealSurface(Read<ClientRenderSurface*>(stream));
    device.CopyRenderSurfaceDesc(destination, RealSurface(Read<ClientRenderSurface*>(stream)));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetBackBufferColorDepthSurface>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    RenderSurfaceBase* color = RealSurface(Read<ClientRenderSurface*>(stream));
    device.SetBackBufferColorDepthSurface(color, RealSurface(Read<ClientRenderSurface*>(stream)));
}

void GfxDeviceWorker::ReplayActiveTargetChange(int32_t code, GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // The client's back-buffer records follow the real device's new back buffer.
    void* const argument = Read<void*>(stream);
    ClientRenderSurface* color = Read<ClientRenderSurface*>(stream);
    ClientRenderSurface* depth = Read<ClientRenderSurface*>(stream);
    if (code == kGfxCmd_SetActiveContext)
        device.SetActiveContext(argument);
    else
        device.SetActiveDisplay(int(reinterpret_cast<intptr_t>(argument)));
    color->realSurface = device.GetBackBufferColorSurface();
    depth->realSurface = device.GetBackBufferDepthSurface();
    if (code == kGfxCmd_SetActiveContext)
        m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetActiveContext>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplayActiveTargetChange(kGfxCmd_SetActiveContext, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetActiveDisplay>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplayActiveTargetChange(kGfxCmd_SetActiveDisplay, device, stream);
}

void GfxDeviceWorker::ReplayPlatformSurfaceCreation(int32_t code, GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientRenderSurface* record = Read<ClientRenderSurface*>(stream);
    const int32_t format = Read<int32_t>(stream);
    if (record->realSurface == nullptr)
        return;
    CopyRenderSurfaceDescription(*record->realSurface, *record);
    const bool created = code == kGfxCmd_CreateColorRenderSurfacePlatform
                             ? device.CreateColorRenderSurfacePlatform(record->realSurface, format)
                             : device.CreateDepthRenderSurfacePlatform(record->realSurface, format);
    // The client returned before the surface existed: the failure is left on both records.
    if (!created)
    {
        record->realSurface->flags |= kSurfaceNoStorage;
        record->flags |= kSurfaceNoStorage;
    }
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateColorRenderSurfacePlatform>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplayPlatformSurfaceCreation(kGfxCmd_CreateColorRenderSurfacePlatform, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateDepthRenderSurfacePlatform>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplayPlatformSurfaceCreation(kGfxCmd_CreateDepthRenderSurfacePlatform, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetRenderSurfaceFlags>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ClientRenderSurface* surface = Read<ClientRenderSurface*>(stream);
    device.SetRenderSurfaceFlags(RealSurface(surface), Read<uint32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_GenerateMips>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.GenerateMips(RealSurface(Read<ClientRenderSurface*>(stream)));
}

void GfxDeviceWorker::ReplaySurfaceResolve(int32_t code, GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // Null surfaces stay null.
    RenderSurfaceBase* source = RealSurface(Read<ClientRenderSurface*>(stream));
    RenderSurfaceBase* destination = RealSurface(Read<ClientRenderSurface*>(stream));
    if (code == kGfxCmd_ResolveColorSurface)
        device.ResolveColorSurface(source, destination);
    else
        device.ResolveDepthSurface(source, destination);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ResolveColorSurface>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplaySurfaceResolve(kGfxCmd_ResolveColorSurface, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ResolveDepthSurface>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ReplaySurfaceResolve(kGfxCmd_ResolveDepthSurface, device, stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DiscardContents>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    RenderSurfaceHandle real(RealSurface(Read<ClientRenderSurface*>(stream)));
    device.DiscardContents(real);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_GrabIntoRenderTexture>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdGrabIntoRenderTexture record;
    record = Read<decltype(record)>(stream);
    device.GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(record.color)), RenderSurfaceHandle(RealSurface(record.depth)),
        record.x, record.y, record.width, record.height);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DestroyRenderSurface>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    device.DestroyRenderSurface(RealSurface(Read<ClientRenderSurface*>(stream)));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_BeginRenderPassImpl>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    RenderPassSetup setup;
    setup.subPasses.resize(size_t(Read<int32_t>(stream)));
    for (RenderPassSubPass& subPass : setup.subPasses)
    {
        for (std::vector<int>* indices : {&subPass.inputs, &subPass.colorAttachments})
        {
            indices->resize(size_t(Read<int32_t>(stream)));
            const uint32_t bytes = uint32_t(indices->size() * sizeof(int32_t));
            const void* source = stream.GetReadDataPointer(bytes);
            if (bytes != 0)
                memcpy(indices->data(), source, bytes);
        }
        subPass.readOnlyDepth = Read<uint8_t>(stream) != 0;
    }
    setup.attachments.resize(size_t(Read<int32_t>(stream)));
    const uint32_t bytes = uint32_t(setup.attachments.size() * sizeof(RenderPassAttachment));
    const void* source = stream.GetReadDataPointer(bytes);
    if (bytes != 0)
        memcpy(static_cast<void*>(setup.attachments.data()), source, bytes);
    setup.depthAttachment = Read<int32_t>(stream);
    device.BeginRenderPass(TranslateRenderPass(setup));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_NextSubPassImpl>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.NextSubPass();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_EndRenderPassImpl>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.EndRenderPass();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetRenderTargets>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const RenderTargetSetup setup = Read<RenderTargetSetup>(stream);
    device.SetRenderTargets(
        TranslateRenderTargets(setup, device.GetBackBufferColorSurface(), device.GetBackBufferDepthSurface()));
}
