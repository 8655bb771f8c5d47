#pragma once

#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <map>

struct ComputeProgram;

// The objects the client hands out at once, before the render thread has made the real ones; the
// worker (or a direct call) fills in the real object, and commands carry only the wrapper.
class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc)
        : GfxBuffer(desc) {}
    ~ThreadedBuffer() override = default;

    // Main-thread memory handed out between BeginBufferWrite and EndBufferWrite.
    uint8_t* stagingBlock = nullptr;
    int32_t stagingOffset = 0;
    int32_t stagingSize = 0;
    GfxBuffer* realBuffer = nullptr;
};

// A skin pose buffer the client hands out: the bone count of the last pose given to it, and the
// real device's pose buffer (null until made, and null where the back end has none).
class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    int GetBoneCount() const override { return boneCount; }
    ~ThreadedGPUSkinPoseBuffer() override = default;

    int boneCount = 0;
    GPUSkinPoseBuffer* realPoseBuffer = nullptr;
};

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    explicit ThreadedVertexDeclaration(const VertexChannelsLayout& layout)
        : channels(layout) {}
    ~ThreadedVertexDeclaration() override = default;

    // Made on first use by a draw, on the thread that draws.
    VertexDeclaration* realDeclaration = nullptr;
    VertexChannelsLayout channels;
};

// One wrapper per channel layout, looked up on the main thread; the real declarations belong to
// the real device. The client publishes what its frame made at the end of each frame.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ThreadedVertexDeclarationCache() = default;
    ~ThreadedVertexDeclarationCache() override;

    ThreadedVertexDeclaration* GetVertexDecl(const VertexChannelsLayout& layout)
    {
        return static_cast<ThreadedVertexDeclaration*>(GetVertexDeclaration(layout));
    }
    size_t GetCount() { return GetPublishedCount() + GetPendingCount(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// Client state records: the description first, so callers read it through the handle as they do
// with a real device's state, then the real device's state, null until it exists.
struct ClientBlendState : DeviceBlendState
{
    const DeviceBlendState* deviceState = nullptr;
};
struct ClientDepthState : DeviceDepthState
{
    const DeviceDepthState* deviceState = nullptr;
};
struct ClientStencilState : DeviceStencilState
{
    const DeviceStencilState* deviceState = nullptr;
};
struct ClientRasterState : DeviceRasterState
{
    const DeviceRasterState* deviceState = nullptr;
};

// The real buffer behind a buffer the client handed out (null stays null).
inline GfxBuffer* RealBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr;
}

inline GPUSkinPoseBuffer* RealPoseBuffer(GPUSkinPoseBuffer* pose)
{
    return pose != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(pose)->realPoseBuffer : nullptr;
}

// A skinning request with the real objects in place of the client's.
inline SkinJobDescription TranslateSkinJob(const SkinJobDescription& job)
{
    SkinJobDescription real = job;
    real.source.buffer = RealBuffer(job.source.buffer);
    real.influences = RealBuffer(job.influences);
    real.pose = RealPoseBuffer(job.pose);
    real.output = RealBuffer(job.output);
    return real;
}

// The client's render-surface record: the description the engine reads, then the real device's
// record, which the worker (or a direct call) makes and keeps up to date.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* realSurface = nullptr;
    int32_t value = 0;
    // 0 none, 1 cleared, 2 drawn to, 3 left while marked.
    int32_t statisticsMark = 0;
};

// Copies the description fields (not the real device's own) of a record.
inline void CopyRenderSurfaceDescription(RenderSurfaceBase& destination, const RenderSurfaceBase& source)
{
    destination.textureID = source.textureID;
    destination.width = source.width;
    destination.height = source.height;
    destination.depth = source.depth;
    destination.samples = source.samples;
    destination.flags = source.flags;
    destination.dim = source.dim;
    destination.loadAction = source.loadAction;
    destination.storeAction = source.storeAction;
    destination.backBuffer = source.backBuffer;
    destination.color = source.color;
}

// The compute program handle the client hands out: the real device's program, null until the
// render thread has made it.
struct ClientComputeProgram
{
    ComputeProgram* realProgram = nullptr;
};

inline ClientComputeProgram* ComputeProgramBox(ComputeProgram* program)
{
    return reinterpret_cast<ClientComputeProgram*>(program);
}

// The real surface behind a client record (null stays null).
inline RenderSurfaceBase* RealSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<ClientRenderSurface*>(surface)->realSurface : nullptr;
}

// The setup with real surfaces: a record without one stands for the back buffer.
inline RenderTargetSetup TranslateRenderTargets(const RenderTargetSetup& setup, RenderSurfaceBase* backColor,
    RenderSurfaceBase* backDepth)
{
    RenderTargetSetup real = setup;
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
    {
        ClientRenderSurface* record = static_cast<ClientRenderSurface*>(setup.color[i]);
        if (record != nullptr && record->realSurface != nullptr)
        {
            record->realSurface->resolveSurface = RealSurface(record->resolveSurface);
            real.color[i] = record->realSurface;
        }
        else
        {
            real.color[i] = backColor;
        }
    }
    ClientRenderSurface* depth = static_cast<ClientRenderSurface*>(setup.depth);
    if (depth != nullptr && depth->realSurface != nullptr)
    {
        depth->realSurface->resolveSurface = RealSurface(depth->resolveSurface);
        real.depth = depth->realSurface;
    }
    else
    {
        real.depth = backDepth;
    }
    return real;
}

// The pass with real surfaces, each resolving into its record's resolve target's real surface.
inline RenderPassSetup TranslateRenderPass(const RenderPassSetup& setup)
{
    RenderPassSetup real = setup;
    for (RenderPassAttachment& attachment : real.attachments)
    {
        ClientRenderSurface* record = static_cast<ClientRenderSurface*>(attachment.surface);
        if (record == nullptr)
            continue;
        if (record->realSurface != nullptr)
            record->realSurface->resolveSurface = RealSurface(record->resolveSurface);
        attachment.surface = record->realSurface;
    }
    return real;
}
