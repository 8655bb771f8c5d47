// The client's buffer calls: creation, updates and writes, skinning, buffer reads and names, the
// dynamic vertex buffer, draws of buffers and immediate-mode geometry.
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

// Either forwards at once with the real buffer, or records a fixed header followed by the bytes. A
// null buffer, null data or a size of zero or less is dropped before that choice, so neither route
// sees an empty update.
void GfxDeviceClient::UpdateBufferRange(GfxBuffer* buffer, const void* data, int size, int offset)
{
    if (buffer == nullptr || data == nullptr || size <= 0)
        return;
    if (!m_Recording)
        return m_RealDevice->UpdateBufferRange(RealBuffer(buffer), data, size, offset);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_UpdateBufferRange);
    // The wrapper goes into the header, not its real buffer: for a buffer made while recording,
    // CreateBuffer leaves realBuffer unset on this thread.
    GfxCmdUpdateBufferRange header {static_cast<ThreadedBuffer*>(buffer), size, offset};
    WriteValue(header);
    // The check at the top keeps size positive, so the cast cannot turn a negative count into a
    // huge unsigned one.
    WriteBufferData(data, uint32_t(size), false);
}

// Returns a registered wrapper on both routes. Only the direct route fills in realBuffer here; a
// recorded creation sends the wrapper's address in the command, so code on this thread must not
// count on realBuffer being set when this returns.
GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc, const void* initialData)
{
    ThreadedBuffer* buffer = new ThreadedBuffer(desc);
    RegisterBuffer(buffer);
    if (!m_Recording)
    {
        buffer->realBuffer = m_RealDevice->CreateBuffer(desc, initialData);
        return buffer;
    }
    WriteCommand(kGfxCmd_CreateBuffer);
    WriteValue(buffer);
    // Tells the reader whether data follows: 1 with initialData, 0 without. The reader has to take
    // wrapper, byte, word and optional data in exactly this order.
    WriteValue<uint8_t>(initialData != nullptr ? 1 : 0);
    WriteValue<uint32_t>(0);
    // No length is passed in with the data, so initialData must hold at least desc.size bytes.
    if (initialData != nullptr)
        WriteBufferData(initialData, desc.size, false);
    SubmitCommands();
    return buffer;
}

// Replaces the contents of the whole buffer. There is no size argument: the recorded route takes
// the length from the wrapper, so data must cover all of GetSize() bytes.
void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Recording)
        return m_RealDevice->UpdateBuffer(RealBuffer(buffer), data, flags);
    WriteCommand(kGfxCmd_UpdateBuffer);
    // The last field is 1 when bytes follow the header and 0 when data is null. A null update is
    // still recorded, as a header alone.
    GfxCmdUpdateBuffer header {wrapper, flags, data != nullptr ? 1u : 0u};
    WriteValue(header);
    if (data != nullptr)
        WriteBufferData(data, wrapper->GetSize(), (flags & 1u) != 0);
}

// While recording, the caller writes into a staging block owned by the wrapper, and EndBufferWrite
// turns it into a command. A buffer has room for one open write: a second call before the end
// frees the first block and leaves the earlier pointer dangling.
void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Recording)
        return m_RealDevice->BeginBufferWrite(RealBuffer(buffer), offset, size);
    // Zero offset together with zero size stands for the whole buffer.
    if (offset == 0 && size == 0)
        size = wrapper->GetSize();
    free(wrapper->stagingBlock);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up to 32:
    // 100 becomes 131 & ~31 = 128, while 64 stays 64. stagingSize keeps the size before rounding.
    wrapper->stagingBlock = static_cast<uint8_t*>(aligned_alloc(32, (size + 31) & ~size_t(31)));
    wrapper->stagingOffset = static_cast<int32_t>(offset);
    wrapper->stagingSize = static_cast<int32_t>(size);
    return wrapper->stagingBlock;
}

// Closes the write opened by BeginBufferWrite. bytesWritten counts from the start of the block and
// must not exceed the size asked for there. With zero bytes nothing is recorded and the block is
// just dropped.
void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Recording)
        return m_RealDevice->EndBufferWrite(RealBuffer(buffer), bytesWritten);
    if (bytesWritten != 0 && wrapper->stagingBlock != nullptr)
    {
        WriteCommand(kGfxCmd_EndBufferWrite);
        // The offset comes from the wrapper because the caller gives only a count. After a begin
        // at offset 256 for 64 bytes, an end with 16 sends offset 256 and 16 bytes.
        GfxCmdEndBufferWrite header {wrapper, wrapper->stagingOffset,
            static_cast<int32_t>(bytesWritten)};
        WriteValue(header);
        WriteBufferData(wrapper->stagingBlock, static_cast<uint32_t>(bytesWritten), false);
    }
    // WriteBufferData has to be done with the block by the time it returns, as it is freed here.
    // Clearing the fields makes a second end without a begin record nothing and free a null
    // pointer.
    free(wrapper->stagingBlock);
    wrapper->stagingBlock = nullptr;
    wrapper->stagingOffset = 0;
    wrapper->stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    // Unlinked on this thread and before any command is submitted: once the worker has the
    // command, it may delete the wrapper at any moment.
    wrapper->GetListNode().RemoveFromList();
    // Catches a write that was begun and not ended. With no open write the pointer is null and
    // free does nothing.
    free(wrapper->stagingBlock);
    wrapper->stagingBlock = nullptr;
    if (!m_Recording)
    {
        m_RealDevice->DeleteBuffer(wrapper->realBuffer);
        delete wrapper;
        return;
    }
    // The worker deletes the real buffer and the wrapper.
    WriteCommand(kGfxCmd_DeleteBuffer);
    WriteValue(wrapper);
    SubmitCommands();
}

// Works like CreateBuffer but asks for both flags: a client without a render thread calls the real
// device at once even while it records. On the recorded route realPoseBuffer is not set here.
GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    ThreadedGPUSkinPoseBuffer* pose = new ThreadedGPUSkinPoseBuffer();
    if (!m_Threaded || !m_Recording)
    {
        pose->realPoseBuffer = m_RealDevice->CreateGPUSkinPoseBuffer();
        return pose;
    }
    WriteCommand(kGfxCmd_CreateGPUSkinPoseBuffer);
    WriteValue(pose);
    SubmitCommands();
    return pose;
}

// Ownership of the wrapper ends with this call on both routes, so the caller's pointer must not be
// used afterwards.
void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* pose)
{
    if (pose == nullptr)
        return;
    ThreadedGPUSkinPoseBuffer* wrapper = static_cast<ThreadedGPUSkinPoseBuffer*>(pose);
    if (!m_Threaded || !m_Recording)
    {
        if (wrapper->realPoseBuffer != nullptr)
            m_RealDevice->DeleteGPUSkinPoseBuffer(wrapper->realPoseBuffer);
        delete wrapper;
        return;
    }
    // The worker deletes the real pose buffer and the wrapper.
    WriteCommand(kGfxCmd_DeleteGPUSkinPoseBuffer);
    WriteValue(wrapper);
    SubmitCommands();
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* pose, const SkinInfo& info)
{
    ThreadedGPUSkinPoseBuffer* wrapper = static_cast<ThreadedGPUSkinPoseBuffer*>(pose);
    if (wrapper == nullptr)
        return;
    // Set on this thread before the routes part, so the wrapper shows the new count without
    // waiting for the command to be replayed.
    wrapper->boneCount = info.boneCount;
    if (!m_Threaded || !m_Recording)
    {
        // The real device takes over the caller's reference to info. With no real pose buffer
        // there is nobody to take it, so it is released here.
        if (wrapper->realPoseBuffer != nullptr)
            m_RealDevice->UpdateSkinPoseBuffer(wrapper->realPoseBuffer, info);
        else
            info.Release();
        return;
    }
    // The caller's reference goes with the command: the real device lets go of the info once it
    // has read the bones, on the render thread.
    WriteCommand(kGfxCmd_UpdateSkinPoseBuffer);
    WriteValue(wrapper);
    WriteValue(&info);
    SubmitCommands();
}

// The direct route swaps the job's wrappers for real objects first. The recorded job is written as
// it came, so that translation is left to the replay.
void GfxDeviceClient::SkinWithPoseBuffer(const SkinJobDescription& job)
{
    if (!m_Threaded || !m_Recording)
        return m_RealDevice->SkinWithPoseBuffer(TranslateSkinJob(job));
    WriteCommand(kGfxCmd_SkinWithPoseBuffer);
    WriteValue(job);
    SubmitCommands();
}

void GfxDeviceClient::UpdateSkinBonePoses(GfxBuffer* boneBuffer, const SkinInfo& skin)
{
    if (!m_Threaded || !m_Recording)
        return m_RealDevice->UpdateSkinBonePoses(RealBuffer(boneBuffer), skin);
    WriteCommand(kGfxCmd_UpdateSkinBonePoses);
    WriteValue(boneBuffer);
    // Only the address is written: skin has to stay alive and unchanged until the command is
    // replayed.
    WriteValue(&skin);
    SubmitCommands();
}

// A blocking read. The command carries the destination pointer itself, and the wait at the end
// keeps the caller here until the command has run, so destination may be a local array.
void GfxDeviceClient::GetBufferData(GfxBuffer* buffer, void* destination, int offset, int size)
{
    if (!RecordsToRing())
        return m_RealDevice->GetBufferData(RealBuffer(buffer), destination, offset, size);
    // Constructed before the first write and alive until after the wait, so the whole command lies
    // inside the scope.
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_GetBufferData);
    WriteValue(static_cast<ThreadedBuffer*>(buffer));
    // Size goes before offset, the reverse of the parameters; the reader must match this order.
    WriteValue<int32_t>(size);
    WriteValue<int32_t>(offset);
    WriteValue(destination);
    SubmitAndWait();
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (!m_Recording)
        return m_RealDevice->SetBufferName(RealBuffer(buffer), name);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_SetBufferName);
    // A null name is recorded as an empty string, so the reader finds a string in each of these
    // commands.
    WriteName(static_cast<const void*>(buffer), name != nullptr ? name : "");
}

// Records no command: the client answers from its own cache of wrappers. The real declaration can
// come later, as in the direct route of DrawBuffers.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDecl(layout);
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    return new ThreadedDynamicVBO(*this);
}

void GfxDeviceClient::NewDynamicVBOFrame(uint32_t frameId)
{
    // The render thread's chunks of this frame are keyed by its frame count: it moves on when
    // it reaches this point of the stream, not when the main thread does.
    if (!RecordsToRing())
    {
        // On this route no command tells the worker about the new frame, so its received chunks
        // are dropped by hand before the real device moves on.
        m_Worker->ForgetReceivedChunks();
        return m_RealDevice->NewDynamicVBOFrame(frameId);
    }
    WriteCommand(kGfxCmd_NewDynamicVBOFrame);
    WriteValue<uint32_t>(frameId);
    SubmitCommands();
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams,
    int streamCount, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t channels,
    int stereo)
{
    ThreadedVertexDeclaration* wrapper = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (!m_Recording)
    {
        // Resolved on the first direct draw and kept on the wrapper, so later draws with this
        // declaration skip the lookup.
        if (wrapper != nullptr && wrapper->realDeclaration == nullptr)
            wrapper->realDeclaration = m_RealDevice->GetVertexDeclaration(wrapper->channels);
        // The caller's streams name wrappers. The real device gets a translated copy with the same
        // strides, and the caller's array stays as it was.
        std::vector<VertexStreamSource> real(static_cast<size_t>(streamCount));
        for (int i = 0; i < streamCount; ++i)
            real[size_t(i)] = VertexStreamSource {RealBuffer(streams[i].buffer), streams[i].stride};
        return m_RealDevice->DrawBuffers(RealBuffer(indexBuffer), indexSize, real.data(), streamCount, ranges, rangeCount,
            wrapper != nullptr ? wrapper->realDeclaration : nullptr, channels, stereo);
    }
    WriteCommand(kGfxCmd_DrawBuffers);
    // The two counts tell the reader how much follows: with 2 streams and 3 ranges, the header is
    // followed by two VertexStreamSource and then three DrawBuffersRange.
    GfxCmdDrawBuffers header {indexBuffer, indexSize, streamCount, rangeCount, wrapper, channels, stereo};
    WriteValue(header);
    // Counted arrays: an empty one reserves nothing.
    void* streamBytes = m_CurrentStream->GetWritePointer(uint32_t(streamCount) * sizeof(VertexStreamSource));
    // With a count of zero the caller may pass a null array, which memcpy must not be given even
    // for zero bytes.
    if (streamCount > 0)
        memcpy(streamBytes, streams, size_t(streamCount) * sizeof(VertexStreamSource));
    void* rangeBytes = m_CurrentStream->GetWritePointer(uint32_t(rangeCount) * sizeof(DrawBuffersRange));
    if (rangeCount > 0)
        memcpy(rangeBytes, ranges, size_t(rangeCount) * sizeof(DrawBuffersRange));
    SubmitCommands();
}

// Like DrawBuffers without ranges: the draw's counts come from the arguments buffer at the given
// offset, and the ID of that buffer is passed on both routes without translation.
void GfxDeviceClient::DrawBuffersIndirect(GfxBuffer* indexBuffer, int topology, const VertexStreamSource* streams,
    int streamCount, VertexDeclaration* declaration, uint32_t channels, ComputeBufferID arguments, uint32_t offset)
{
    ThreadedVertexDeclaration* wrapper = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (!m_Recording)
    {
        if (wrapper != nullptr && wrapper->realDeclaration == nullptr)
            wrapper->realDeclaration = m_RealDevice->GetVertexDeclaration(wrapper->channels);
        // A negative count cast to size_t would ask for an enormous vector; clamped, -1 gives an
        // empty one and the loop does not run.
        std::vector<VertexStreamSource> real(static_cast<size_t>(std::max(streamCount, 0)));
        for (int i = 0; i < streamCount; ++i)
            real[size_t(i)] = VertexStreamSource {RealBuffer(streams[i].buffer), streams[i].stride};
        return m_RealDevice->DrawBuffersIndirect(RealBuffer(indexBuffer), topology, real.data(), streamCount,
            wrapper != nullptr ? wrapper->realDeclaration : nullptr, channels, arguments, offset);
    }
    WriteCommand(kGfxCmd_DrawBuffersIndirect);
    const GfxCmdDrawBuffersIndirect header {indexBuffer, streamCount, wrapper, topology, channels, arguments.m_ID, offset};
    WriteValue(header);
    void* streamBytes = m_CurrentStream->GetWritePointer(uint32_t(std::max(streamCount, 0)) * sizeof(VertexStreamSource));
    if (streamCount > 0)
        memcpy(streamBytes, streams, size_t(streamCount) * sizeof(VertexStreamSource));
    SubmitCommands();
}

// Needs no wrapper translation on either route, as the arguments buffer is named by its ID. The
// reader takes topology, ID and offset as three 32-bit words.
void GfxDeviceClient::DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset)
{
    if (!m_Recording)
        return m_RealDevice->DrawNullGeometryIndirect(topology, arguments, offset);
    WriteCommand(kGfxCmd_DrawNullGeometryIndirect);
    WriteValue<int32_t>(topology);
    WriteValue<uint32_t>(arguments.m_ID);
    WriteValue<uint32_t>(offset);
}

void GfxDeviceClient::DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int startIndex)
{
    if (!m_Recording)
        return m_RealDevice->DrawIndexedNullGeometry(topology, RealBuffer(indexBuffer), indexCount, instanceCount, startIndex);
    WriteCommand(kGfxCmd_DrawIndexedNullGeometry);
    // The wrapper is recorded as it is, while the direct route above has to pass the real index
    // buffer.
    WriteValue(GfxCmdDrawIndexedNullGeometry {topology, indexBuffer, indexCount, instanceCount, startIndex});
}

void GfxDeviceClient::DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID arguments, uint32_t offset)
{
    if (!m_Recording)
        return m_RealDevice->DrawIndexedNullGeometryIndirect(topology, RealBuffer(indexBuffer), arguments, offset);
    WriteCommand(kGfxCmd_DrawIndexedNullGeometryIndirect);
    WriteValue(GfxCmdDrawIndexedNullGeometryIndirect {topology, indexBuffer, arguments.m_ID, offset});
}

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Recording)
        return m_RealDevice->ImmediateVertex(x, y, z);
    WriteCommand(kGfxCmd_ImmediateVertex);
    const float values[3] = {x, y, z};
    WriteValue(values);
    // Normals, colours and texture coordinates are written without a submit of their own; the
    // submit of the vertex that follows takes them along.
    SubmitCommands();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Recording)
        return m_RealDevice->ImmediateNormal(x, y, z);
    WriteCommand(kGfxCmd_ImmediateNormal);
    const float values[3] = {x, y, z};
    WriteValue(values);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Recording)
        return m_RealDevice->ImmediateColor(r, g, b, a);
    WriteCommand(kGfxCmd_ImmediateColor);
    const float values[4] = {r, g, b, a};
    WriteValue(values);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Recording)
        return m_RealDevice->ImmediateTexCoordAll(x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoordAll);
    const float values[3] = {x, y, z};
    WriteValue(values);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Recording)
        return m_RealDevice->ImmediateTexCoord(unit, x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoord);
    // The unit leads the three coordinates, which is what sets this layout apart from
    // ImmediateTexCoordAll's bare three floats.
    GfxCmdImmediateTexCoord args {unit, x, y, z};
    WriteValue(args);
}

void GfxDeviceClient::ImmediateBegin(int primitive, int channelMask, uint32_t flags)
{
    if (!m_Recording)
        return m_RealDevice->ImmediateBegin(primitive, channelMask, flags);
    // The flags travel as a third word.
    WriteCommand(kGfxCmd_ImmediateBegin);
    GfxCmdImmediateBegin args {primitive, channelMask, flags};
    WriteValue(args);
    SubmitCommands();
}

void GfxDeviceClient::ImmediateEnd()
{
    // Called before the routes part, so it runs for direct and recorded geometry alike. It sits
    // here because the end call is the one that completes the draw.
    BeforeDrawCall();
    if (!m_Recording)
        return m_RealDevice->ImmediateEnd();
    WriteCommand(kGfxCmd_ImmediateEnd);
    SubmitCommands();
}

void GfxDeviceClient::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    if (!m_Recording)
        return m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
    WriteCommand(kGfxCmd_DrawNullGeometry);
    // Three separate words instead of a struct; the reader must take them in the same order.
    WriteValue<int32_t>(topology);
    WriteValue<int32_t>(vertexCount);
    WriteValue<int32_t>(instanceCount);
}
