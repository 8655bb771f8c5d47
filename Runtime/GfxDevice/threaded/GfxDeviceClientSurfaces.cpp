// The client's render surface calls: the surface records, platform creation, flags, mips,
// resolves, discards, grabs, render targets and passes, back buffers and active contexts.
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/threaded/ClientMainRingScope.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Misc/TimeUtility.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdlib>
#include <cstring>

// Does nothing if either pointer is null, so an existing name can't be cleared by passing null.
// When recording, the surface is named only once the queued command runs.
void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (surface == nullptr || name == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->SetRenderSurfaceName(RealSurface(surface), name);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_SetRenderSurfaceName);
    WriteName(static_cast<const void*>(static_cast<ClientRenderSurface*>(surface)), name);
}

// Inside a native render pass GetActiveRenderColorSurface answers with the sub pass's first colour
// attachment, so this is that attachment's width; otherwise it is the width of the first bound
// target. With no colour target the answer is 0.
int GfxDeviceClient::GetCurrentTargetWidth() const
{
    const ClientRenderSurface* surface = static_cast<const ClientRenderSurface*>(GetActiveRenderColorSurface(0));
    if (surface == nullptr)
        return 0;
    // A record made outside the device may know its size only from its real surface.
    int width = surface->width;
    // A record of width 0 whose real surface is 1024 wide gives 1024. With no real surface either,
    // the width stays 0.
    if (width == 0)
        width = surface->realSurface != nullptr ? surface->realSurface->width : 0;
    if ((surface->flags & kRenderSurfaceDynamicScale) == 0)
        return width;
    return ScaleDynamicDimension(width, GetDynamicScaleManager().GetWidthScaleFactor());
}

int GfxDeviceClient::GetCurrentTargetHeight() const
{
    const ClientRenderSurface* surface = static_cast<const ClientRenderSurface*>(GetActiveRenderColorSurface(0));
    if (surface == nullptr)
        return 0;
    int height = surface->height;
    // The fallback is decided for each dimension alone, so a record with only its height at 0
    // takes just the height from the real surface.
    if (height == 0)
        height = surface->realSurface != nullptr ? surface->realSurface->height : 0;
    if ((surface->flags & kRenderSurfaceDynamicScale) == 0)
        return height;
    return ScaleDynamicDimension(height, GetDynamicScaleManager().GetHeightScaleFactor());
}

size_t GfxDeviceClient::RenderSurfaceRecordSize(bool) const
{
    return sizeof(ClientRenderSurface);
}

// Returns the client's record at once in both modes. When recording, realSurface is not set here:
// the record's address goes into the stream and stands for the surface in later commands, so the
// record must stay in place until those have run.
RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool isColor)
{
    ClientRenderSurface* record = new ClientRenderSurface();
    record->samples = 1;
    record->color = isColor;
    if (!m_Recording)
    {
        record->realSurface = m_RealDevice->AllocRenderSurface(isColor);
        return record;
    }
    WriteCommand(kGfxCmd_AllocRenderSurface);
    WriteValue(record);
    WriteValue<uint8_t>(isColor ? 1 : 0);
    return record;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // The client's own back buffer records are passed over, since freeing one would leave
    // m_BackBufferColor or m_BackBufferDepth dangling for SetActiveContext and the other methods
    // that use them.
    if (surface == nullptr || surface == m_BackBufferColor || surface == m_BackBufferDepth)
        return;
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(surface);
    if (!m_Recording)
    {
        m_RealDevice->DeallocRenderSurface(record->realSurface);
        delete record;
        return;
    }
    // The worker frees the real record and this one.
    WriteCommand(kGfxCmd_DeallocRenderSurface);
    // Deleting the record on this side would pull it from under commands already in the stream
    // that hold its address. Ownership goes with this command, so the caller must not use the
    // surface after the call.
    WriteValue(record);
}

// The result depends on the mode. Run directly it is the real device's answer; when recording it
// is true before the command has run, so it says only that the request was queued.
bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(surface);
    if (!m_Recording)
    {
        // The caller describes the surface in the client's record, so the description has to reach
        // the real record before the real device is asked to create the platform surface.
        CopyRenderSurfaceDescription(*record->realSurface, *record);
        return m_RealDevice->CreateColorRenderSurfacePlatform(record->realSurface, format);
    }
    WriteCommand(kGfxCmd_CreateColorRenderSurfacePlatform);
    WriteValue(record);
    WriteValue<int32_t>(format);
    return true;
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(surface);
    if (!m_Recording)
    {
        CopyRenderSurfaceDescription(*record->realSurface, *record);
        return m_RealDevice->CreateDepthRenderSurfacePlatform(record->realSurface, format);
    }
    WriteCommand(kGfxCmd_CreateDepthRenderSurfacePlatform);
    WriteValue(record);
    WriteValue<int32_t>(format);
    return true;
}

void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->DestroyRenderSurface(RealSurface(surface));
    // The record's address is written, not its realSurface, because for a surface allocated while
    // recording the real pointer may not be set yet when this line runs.
    WriteCommand(kGfxCmd_DestroyRenderSurface);
    WriteValue(static_cast<ClientRenderSurface*>(surface));
}

void GfxDeviceClient::SetRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags)
{
    if (surface == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->SetRenderSurfaceFlags(RealSurface(surface), flags);
    WriteCommand(kGfxCmd_SetRenderSurfaceFlags);
    WriteValue(static_cast<ClientRenderSurface*>(surface));
    WriteValue<uint32_t>(flags);
}

void GfxDeviceClient::GenerateMips(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->GenerateMips(RealSurface(surface));
    WriteCommand(kGfxCmd_GenerateMips);
    WriteValue(static_cast<ClientRenderSurface*>(surface));
}

// Both branches keep the order source, then destination. The stream holds two pointers of the same
// type in a row, so swapping them would compile and resolve the wrong way.
void GfxDeviceClient::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_Recording)
        return m_RealDevice->ResolveColorSurface(RealSurface(source), RealSurface(destination));
    WriteCommand(kGfxCmd_ResolveColorSurface);
    WriteValue(static_cast<ClientRenderSurface*>(source));
    WriteValue(static_cast<ClientRenderSurface*>(destination));
}

void GfxDeviceClient::ResolveDepthSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_Recording)
        return m_RealDevice->ResolveDepthSurface(RealSurface(source), RealSurface(destination));
    WriteCommand(kGfxCmd_ResolveDepthSurface);
    WriteValue(static_cast<ClientRenderSurface*>(source));
    WriteValue(static_cast<ClientRenderSurface*>(destination));
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& handle)
{
    if (!handle.IsValid())
        return;
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(handle.object);
    // The record changes at once in both modes, ahead of any queued command. With the mark at 0,
    // SetRenderTargets will not turn it into 3 when this surface is unbound.
    record->statisticsMark = 0;
    record->loadAction = kLoadActionDontCare;
    if (!m_Recording)
    {
        // DiscardContents takes its handle by non-const reference, so the real surface needs a
        // named handle; a temporary would not bind.
        RenderSurfaceHandle real(record->realSurface);
        return m_RealDevice->DiscardContents(real);
    }
    WriteCommand(kGfxCmd_DiscardContents);
    WriteValue(record);
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
    int height)
{
    if (!m_Recording)
        return m_RealDevice->GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(color.object)),
            RenderSurfaceHandle(RealSurface(depth.object)), x, y, width, height);
    WriteCommand(kGfxCmd_GrabIntoRenderTexture);
    GfxCmdGrabIntoRenderTexture record {static_cast<ClientRenderSurface*>(color.object), static_cast<ClientRenderSurface*>(depth.object), x, y, width,
        height};
    WriteValue(record);
    SubmitCommands();
}

RenderSurfaceBase* GfxDeviceClient::GetNativeRenderSurfacePointer(RenderSurfaceBase* surface)
{
    return RealSurface(surface);
}

// The order of steps matters. The outgoing surfaces are marked first, because the base class call
// replaces the targets that the loop reads; only then come the size check and the hand-over to the
// device or the stream.
void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Surfaces left with marks of this frame are noted as left while marked.
    if (GetFrameStats().timerRunning)
    {
        for (int i = 0; i < GfxDevice::GetActiveRenderTargetCount(); ++i)
        {
            ClientRenderSurface* bound = static_cast<ClientRenderSurface*>(GfxDevice::GetActiveRenderColorSurface(i));
            // Only the same slot counts as bound again. A surface moving from colour 0 to colour 1
            // is treated as left and gets mark 3, unless its mark was 0, which stays 0.
            const bool boundAgain = i < setup.colorCount && setup.color[i] == bound;
            if (bound != nullptr && !boundAgain && bound->statisticsMark != 0)
                bound->statisticsMark = 3;
        }
        ClientRenderSurface* depth = static_cast<ClientRenderSurface*>(GfxDevice::GetActiveRenderDepthSurface());
        if (depth != nullptr && depth != setup.depth && depth->statisticsMark != 0)
            depth->statisticsMark = 3;
    }
    // The bound targets are mirrored here, so the engine's questions need no render thread.
    GfxDevice::SetRenderTargets(setup);
    RenderSurfaceBase* color = setup.colorCount > 0 ? setup.color[0] : nullptr;
    // Only the first colour surface is compared with the depth surface, and a back buffer colour
    // is exempt. A mismatch such as 1024x512 against 1024x1024 is logged, but the targets are
    // still set.
    if (color != nullptr && !color->backBuffer && setup.depth != nullptr &&
        (setup.depth->width != color->width || setup.depth->height != color->height))
        LogString("Dimensions of color surface does not match dimensions of depth surface", 0, "", __LINE__, kLogModeError);
    if (!m_Recording)
        return m_RealDevice->SetRenderTargets(TranslateRenderTargets(setup, m_RealDevice->GetBackBufferColorSurface(),
            m_RealDevice->GetBackBufferDepthSurface()));
    WriteCommand(kGfxCmd_SetRenderTargets);
    WriteValue(setup);
    SubmitCommands();
}

void GfxDeviceClient::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    // The next, end and active surface methods make this same test before anything else. They have
    // to agree, or a pass begun in the base class would be ended on the real device.
    if (!GetGraphicsCaps().hasNativeRenderPasses)
        return GfxDevice::BeginRenderPassImpl(setup);
    if (!m_Recording)
        return m_RealDevice->BeginRenderPass(TranslateRenderPass(setup));
    WriteCommand(kGfxCmd_BeginRenderPassImpl);
    // The order written here is the command's format: sub passes, attachments as raw structs, then
    // the depth index, with each list's count ahead of its data. A change here needs the same
    // change where the command is read.
    WriteValue<int32_t>(int32_t(setup.subPasses.size()));
    for (const RenderPassSubPass& subPass : setup.subPasses)
    {
        // Inputs {0} and colours {1, 2} are written as 1, 0, 2, 1, 2, followed by one byte for the
        // read-only depth flag.
        for (const std::vector<int>* indices : {&subPass.inputs, &subPass.colorAttachments})
        {
            WriteValue<int32_t>(int32_t(indices->size()));
            const size_t bytes = indices->size() * sizeof(int32_t);
            void* destination = m_CurrentStream->GetWritePointer(uint32_t(bytes));
            // An empty vector's data pointer may be null, and memcpy must not be given a null
            // pointer even for zero bytes.
            if (bytes != 0)
                memcpy(destination, indices->data(), bytes);
        }
        WriteValue<uint8_t>(subPass.readOnlyDepth ? 1 : 0);
    }
    WriteValue<int32_t>(int32_t(setup.attachments.size()));
    const size_t bytes = setup.attachments.size() * sizeof(RenderPassAttachment);
    void* destination = m_CurrentStream->GetWritePointer(uint32_t(bytes));
    if (bytes != 0)
        memcpy(destination, setup.attachments.data(), bytes);
    WriteValue<int32_t>(setup.depthAttachment);
    SubmitCommands();
}

void GfxDeviceClient::NextSubPassImpl()
{
    if (!GetGraphicsCaps().hasNativeRenderPasses)
        return GfxDevice::NextSubPassImpl();
    if (!m_Recording)
        return m_RealDevice->NextSubPass();
    WriteCommand(kGfxCmd_NextSubPassImpl);
    SubmitCommands();
}

void GfxDeviceClient::EndRenderPassImpl()
{
    if (!GetGraphicsCaps().hasNativeRenderPasses)
        return GfxDevice::EndRenderPassImpl();
    if (!m_Recording)
        return m_RealDevice->EndRenderPass();
    WriteCommand(kGfxCmd_EndRenderPassImpl);
    SubmitCommands();
}

// Outside a native pass the base class answers from the targets mirrored in SetRenderTargets.
// Inside one the index goes through two tables: with colour attachments {2, 0}, index 0 gives the
// surface of attachment 2, and index 2 is past the end and gives null.
RenderSurfaceBase* GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    const int subPass = GetCurrentSubPass();
    if (subPass < 0 || !GetGraphicsCaps().hasNativeRenderPasses)
        return GfxDevice::GetActiveRenderColorSurface(index);
    const std::vector<int>& colors = m_RenderPass->subPasses[size_t(subPass)].colorAttachments;
    if (index < 0 || size_t(index) >= colors.size())
        return nullptr;
    const int attachment = colors[size_t(index)];
    return attachment >= 0 && size_t(attachment) < m_RenderPass->attachments.size()
               ? m_RenderPass->attachments[size_t(attachment)].surface
               : nullptr;
}

// One depth attachment serves the whole pass, so the sub pass number only tells whether a pass is
// running. An index below 0 or past the list means no depth surface.
RenderSurfaceBase* GfxDeviceClient::GetActiveRenderDepthSurface() const
{
    if (GetCurrentSubPass() < 0 || !GetGraphicsCaps().hasNativeRenderPasses)
        return GfxDevice::GetActiveRenderDepthSurface();
    const int depth = m_RenderPass->depthAttachment;
    return depth >= 0 && size_t(depth) < m_RenderPass->attachments.size() ? m_RenderPass->attachments[size_t(depth)].surface
                                                                          : nullptr;
}

int GfxDeviceClient::GetActiveRenderTargetCount() const
{
    const int subPass = GetCurrentSubPass();
    if (subPass < 0 || !GetGraphicsCaps().hasNativeRenderPasses)
        return GfxDevice::GetActiveRenderTargetCount();
    return int(m_RenderPass->subPasses[size_t(subPass)].colorAttachments.size());
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (m_Recording)
    {
        WriteCommand(kGfxCmd_SetBackBufferColorDepthSurface);
        WriteValue(static_cast<ClientRenderSurface*>(color));
        WriteValue(static_cast<ClientRenderSurface*>(depth));
        SubmitCommands();
    }
    else
    {
        m_RealDevice->SetBackBufferColorDepthSurface(RealSurface(color), RealSurface(depth));
    }
    // The given surfaces are copied into the client's own back buffer records instead of replacing
    // them, so pointers to those records stay good. A null source leaves its record as it was,
    // which lets colour and depth be changed separately.
    RenderSurfaceBase* const sources[2] = {color, depth};
    RenderSurfaceBase* const records[2] = {m_BackBufferColor, m_BackBufferDepth};
    for (int i = 0; i < 2; ++i)
    {
        if (sources[i] == nullptr || sources[i] == records[i])
            continue;
        ClientRenderSurface* record = static_cast<ClientRenderSurface*>(records[i]);
        const ClientRenderSurface* source = static_cast<const ClientRenderSurface*>(sources[i]);
        CopyRenderSurfaceDescription(*record, *source);
        record->resolveSurface = source->resolveSurface;
        record->value = source->value;
        record->statisticsMark = source->statisticsMark;
        // The source may be an ordinary surface, but the record must still count as a back buffer,
        // which SetRenderTargets relies on for its size check.
        record->backBuffer = true;
    }
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (!RecordsToRing())
    {
        m_RealDevice->SetActiveContext(context);
        // The switch can change the real device's back buffers, so both real pointers are read
        // again after it and not before.
        static_cast<ClientRenderSurface*>(m_BackBufferColor)->realSurface = m_RealDevice->GetBackBufferColorSurface();
        static_cast<ClientRenderSurface*>(m_BackBufferDepth)->realSurface = m_RealDevice->GetBackBufferDepthSurface();
        return;
    }
    // This scope lives to the end of the method, so the writes and the wait all happen inside it.
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_SetActiveContext);
    WriteValue(context);
    WriteValue(static_cast<ClientRenderSurface*>(m_BackBufferColor));
    WriteValue(static_cast<ClientRenderSurface*>(m_BackBufferDepth));
    SubmitAndWait();
}

void GfxDeviceClient::SetActiveDisplay(int display)
{
    if (!m_Recording)
    {
        m_RealDevice->SetActiveDisplay(display);
        static_cast<ClientRenderSurface*>(m_BackBufferColor)->realSurface = m_RealDevice->GetBackBufferColorSurface();
        static_cast<ClientRenderSurface*>(m_BackBufferDepth)->realSurface = m_RealDevice->GetBackBufferDepthSurface();
        return;
    }
    WriteCommand(kGfxCmd_SetActiveDisplay);
    // The argument takes a pointer's room.
    WriteValue<intptr_t>(display);
    WriteValue(static_cast<ClientRenderSurface*>(m_BackBufferColor));
    WriteValue(static_cast<ClientRenderSurface*>(m_BackBufferDepth));
    SubmitCommands();
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    if (dst == nullptr || src == nullptr || dst == src)
        return;
    ClientRenderSurface* destination = static_cast<ClientRenderSurface*>(dst);
    const ClientRenderSurface* source = static_cast<const ClientRenderSurface*>(src);
    // The client's record is updated at once in both modes, so size questions answered from it are
    // already right while the real copy is still queued.
    CopyRenderSurfaceDescription(*destination, *source);
    destination->resolveSurface = source->resolveSurface;
    destination->value = source->value;
    destination->statisticsMark = source->statisticsMark;
    if (!m_Recording)
        return m_RealDevice->CopyRenderSurfaceDesc(destination->realSurface, source->realSurface);
    WriteCommand(kGfxCmd_CopyRenderSurfaceDesc);
    WriteValue(destination);
    WriteValue(source);
}

RenderSurfaceBase* GfxDeviceClient::CreateRenderSurfaceRecord()
{
    return new ClientRenderSurface();
}

// Fills the record that the argument points to and keeps the pointer itself. With a null real
// surface the old description stays, and only realSurface, value and statisticsMark are set.
void GfxDeviceClient::InitRenderSurfaceRecord(RenderSurfaceBase** record, RenderSurfaceBase* real, int value)
{
    if (record == nullptr || *record == nullptr)
        return;
    ClientRenderSurface* client = static_cast<ClientRenderSurface*>(*record);
    if (real != nullptr)
    {
        CopyRenderSurfaceDescription(*client, *real);
        client->resolveSurface = real->resolveSurface;
    }
    client->realSurface = real;
    client->value = value;
    client->statisticsMark = 0;
}

int GfxDeviceClient::DestroyRenderSurfaceRecord(RenderSurfaceBase** record)
{
    if (record == nullptr)
        return 0;
    // Frees only the client's record; the real surface is not touched. The caller's pointer is
    // then cleared, so a second call deletes null, which does nothing.
    delete static_cast<ClientRenderSurface*>(*record);
    *record = nullptr;
    return 0;
}
