// The buffer commands: creation, updates and writes, skinning, buffer reads, draws of buffers,
// the dynamic vertex buffer's chunks and frames, and immediate-mode geometry.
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

// Replays commands about buffers and geometry on the real device. A handler takes its arguments
// off the stream in the order they lie there, swaps the client's wrapper objects for the real ones
// they hold, and then makes the device call. Creation stores the real object in the wrapper, so
// the commands that use it have to come later in the stream, and the delete command last. The
// dynamic vertex chunk handlers also share m_ReceivedChunks: chunk data fills it, draws look it up
// and a new frame empties it.
template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateBufferRange>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdUpdateBufferRange header;
    header = Read<decltype(header)>(stream);
    // The bytes follow the header in the stream. The pointer holds until EndLargeData, so the
    // device call has to stand between the two.
    const void* data = BeginLargeData(&stream, uint32_t(header.size), false);
    device.UpdateBufferRange(RealBuffer(header.buffer), data, header.size, header.offset);
    EndLargeData(&stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // The stream carries no length for the initial contents: it comes from the wrapper's
    // GetSize(), which has to match what the writer sent.
    ThreadedBuffer* buffer = Read<ThreadedBuffer*>(stream);
    const bool hasData = Read<uint8_t>(stream) != 0;
    // Bit 0 tells which form the bulk data has: flags of 3 give 3 & 1 = 1, by pointer, while flags
    // of 2 give 0. It is read even without data, since the writer's layout is the same in both
    // cases.
    const uint32_t flags = Read<uint32_t>(stream);
    const void* data = nullptr;
    if (hasData)
        data = BeginLargeData(&stream, buffer->GetSize(), (flags & 1u) != 0);
    // Kept in the wrapper, where the later commands naming this buffer find it. Without initial
    // contents the device gets a null pointer.
    buffer->realBuffer = device.CreateBuffer(buffer->GetDesc(), data);
    if (hasData)
        EndLargeData(&stream);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdUpdateBuffer header;
    header = Read<decltype(header)>(stream);
    // Without data no bulk block is read, and the device gets null along with the same flags.
    if (header.hasData != 0)
    {
        const void* data = BeginLargeData(&stream, header.buffer->GetSize(), (header.flags & 1u) != 0);
        device.UpdateBuffer(header.buffer->realBuffer, data, header.flags);
        EndLargeData(&stream);
    }
    else
    {
        device.UpdateBuffer(header.buffer->realBuffer, nullptr, header.flags);
    }
}

// The written bytes travel with the command, so the real begin, the copy and the real end all
// happen here in one go.
template<>
void GfxDeviceWorker::Replay<kGfxCmd_EndBufferWrite>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdEndBufferWrite header;
    header = Read<decltype(header)>(stream);
    const void* data = BeginLargeData(&stream, static_cast<uint32_t>(header.size), false);
    GfxBuffer* real = header.buffer->realBuffer;
    // A range outside the real buffer would write past its storage.
    const uint64_t bufferSize = real != nullptr ? uint64_t(real->GetSize()) : 0;
    // The casts make a negative value huge, so -4 becomes 4294967292 and fails the range test on a
    // buffer of ordinary size. The sum is taken in 64 bits and cannot wrap. For a buffer of 256
    // bytes, offset 128 with size 128 ends at 256 and passes, while offset 192 with size 128 ends
    // at 320 and is refused.
    const uint64_t offset = uint32_t(header.offset);
    const uint64_t size = uint32_t(header.size);
    if (real == nullptr)
    {
        // Its creation failed on this thread: there is nothing to write to.
    }
    else if (offset > bufferSize || size > bufferSize || offset + size > bufferSize)
    {
        LogString("Illegal offset/size in BeginBufferWrite()", 0, "", 1742, kLogModeError);
    }
    else if (void* destination = device.BeginBufferWrite(real, size_t(offset), size_t(size)))
    {
        // Reached only when the device gave a destination; on null both the copy and the matching
        // end are skipped.
        memcpy(destination, data, size_t(size));
        device.EndBufferWrite(real, size_t(size));
    }
    // Runs on every path, so a refused or failed write still finishes its bulk data before the
    // next command is read.
    EndLargeData(&stream);
}

// The wrapper is freed here, on replay, because commands earlier in the stream name it by address.
// No later command may name it.
template<>
void GfxDeviceWorker::Replay<kGfxCmd_DeleteBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ThreadedBuffer* buffer = Read<ThreadedBuffer*>(stream);
    device.DeleteBuffer(buffer->realBuffer);
    delete buffer;
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_CreateGPUSkinPoseBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ThreadedGPUSkinPoseBuffer* pose = Read<ThreadedGPUSkinPoseBuffer*>(stream);
    // A null result stays in the wrapper; the delete and update handlers test for it before they
    // call the device.
    pose->realPoseBuffer = device.CreateGPUSkinPoseBuffer();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DeleteGPUSkinPoseBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ThreadedGPUSkinPoseBuffer* pose = Read<ThreadedGPUSkinPoseBuffer*>(stream);
    if (pose->realPoseBuffer != nullptr)
        device.DeleteGPUSkinPoseBuffer(pose->realPoseBuffer);
    // The wrapper goes even when its real pose buffer was never made.
    delete pose;
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateSkinPoseBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ThreadedGPUSkinPoseBuffer* pose = Read<ThreadedGPUSkinPoseBuffer*>(stream);
    const SkinInfo* info = Read<const SkinInfo*>(stream);
    // The real device lets go of the caller's reference; without a pose buffer it is let go here.
    if (pose->realPoseBuffer != nullptr)
        device.UpdateSkinPoseBuffer(pose->realPoseBuffer, *info);
    else
        info->Release();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SkinWithPoseBuffer>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const SkinJobDescription job = Read<SkinJobDescription>(stream);
    device.SkinWithPoseBuffer(TranslateSkinJob(job));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_UpdateSkinBonePoses>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxBuffer* buffer = Read<GfxBuffer*>(stream);
    // The stream holds just the address, so the SkinInfo has to stay alive until this command is
    // replayed.
    const SkinInfo* skin = Read<const SkinInfo*>(stream);
    device.UpdateSkinBonePoses(RealBuffer(buffer), *skin);
}

// A synchronous read: the device fills memory that the command names, and that memory has to stay
// valid until the signal.
template<>
void GfxDeviceWorker::Replay<kGfxCmd_GetBufferData>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    ThreadedBuffer* buffer = Read<ThreadedBuffer*>(stream);
    const int32_t size = Read<int32_t>(stream);
    const int32_t offset = Read<int32_t>(stream);
    void* destination = Read<void*>(stream);
    device.GetBufferData(buffer->realBuffer, destination, offset, size);
    // Signalled after the copy. Any earlier, and a thread leaving WaitForSignal() could read bytes
    // not yet written.
    m_CompletionSemaphore.Signal();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_SetBufferName>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const auto [argument, name] = ReadNamed<ThreadedBuffer*>(stream);
    device.SetBufferName(RealBuffer(argument), name);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DrawBuffers>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // Three parts lie in a row: the header, then streamCount sources, then rangeCount ranges. Both
    // arrays have to be taken in that order, as each GetReadDataPointer call moves the reader on.
    GfxCmdDrawBuffers header;
    header = Read<decltype(header)>(stream);
    // The stream holds them 4-byte aligned only: copied out, not used in place.
    const uint8_t* streams = static_cast<const uint8_t*>(
        stream.GetReadDataPointer(uint32_t(header.streamCount) * sizeof(VertexStreamSource)));
    // Unlike the sources, the ranges need no change and go to the device straight from the
    // stream's memory.
    const DrawBuffersRange* ranges = static_cast<const DrawBuffersRange*>(
        stream.GetReadDataPointer(uint32_t(header.rangeCount) * sizeof(DrawBuffersRange)));
    // The real declaration is made by the first draw that needs it and kept in the wrapper for
    // later draws. A null result is asked for again next time.
    if (header.declaration != nullptr && header.declaration->realDeclaration == nullptr)
        header.declaration->realDeclaration = device.GetVertexDeclaration(header.declaration->channels);
    // The usual few streams need no allocation.
    VertexStreamSource local[8];
    std::vector<VertexStreamSource> many;
    VertexStreamSource* real = local;
    // Eight sources fit in local; with nine, the vector is sized to nine and real points into it.
    // The vector is not resized after that, so the pointer holds through the draw.
    if (header.streamCount > 8)
    {
        many.resize(size_t(header.streamCount));
        real = many.data();
    }
    for (int i = 0; i < header.streamCount; ++i)
    {
        memcpy(&real[i], streams + size_t(i) * sizeof(VertexStreamSource), sizeof(VertexStreamSource));
        // Only the copy is changed. The stream's bytes keep the client's pointer, so recorded
        // bytes can be replayed again and translated afresh.
        real[i].buffer = RealBuffer(real[i].buffer);
    }
    device.DrawBuffers(RealBuffer(header.indexBuffer), header.indexSize, real, header.streamCount, ranges, header.rangeCount,
        header.declaration != nullptr ? header.declaration->realDeclaration : nullptr, header.channels, header.stereo);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DrawBuffersIndirect>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdDrawBuffersIndirect header;
    header = Read<decltype(header)>(stream);
    // A negative count is taken as 0: no source bytes are read, the vector stays empty and the
    // device is told of 0 streams.
    const int count = std::max(header.streamCount, 0);
    // The stream holds them 4-byte aligned only: copied out, not used in place.
    const uint8_t* streams = static_cast<const uint8_t*>(stream.GetReadDataPointer(uint32_t(count) * sizeof(VertexStreamSource)));
    if (header.declaration != nullptr && header.declaration->realDeclaration == nullptr)
        header.declaration->realDeclaration = device.GetVertexDeclaration(header.declaration->channels);
    std::vector<VertexStreamSource> real(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        memcpy(&real[size_t(i)], streams + size_t(i) * sizeof(VertexStreamSource), sizeof(VertexStreamSource));
        real[size_t(i)].buffer = RealBuffer(real[size_t(i)].buffer);
    }
    // The counts to draw are not in the command: the device gets the compute buffer's id and an
    // offset into it. With no streams real.data() may be null, which the count of 0 covers.
    device.DrawBuffersIndirect(RealBuffer(header.indexBuffer), header.topology, real.data(), count,
        header.declaration != nullptr ? header.declaration->realDeclaration : nullptr, header.channels, ComputeBufferID(header.arguments),
        header.offset);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DrawNullGeometryIndirect>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // Read into locals first, because C++ leaves open the order in which a call's arguments are
    // evaluated. Only the last read can stand inside the call.
    const int32_t topology = Read<int32_t>(stream);
    const uint32_t arguments = Read<uint32_t>(stream);
    device.DrawNullGeometryIndirect(topology, ComputeBufferID(arguments), Read<uint32_t>(stream));
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DrawIndexedNullGeometry>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const GfxCmdDrawIndexedNullGeometry v = Read<GfxCmdDrawIndexedNullGeometry>(stream);
    device.DrawIndexedNullGeometry(v.topology, RealBuffer(v.indexBuffer), v.indexCount, v.instanceCount, v.startIndex);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DrawIndexedNullGeometryIndirect>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const GfxCmdDrawIndexedNullGeometryIndirect v = Read<GfxCmdDrawIndexedNullGeometryIndirect>(stream);
    device.DrawIndexedNullGeometryIndirect(v.topology, RealBuffer(v.indexBuffer), ComputeBufferID(v.arguments), v.offset);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DynVBOChunkData>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const ThreadedDynamicVBOChunkData data = Read<ThreadedDynamicVBOChunkData>(stream);
    // The real chunk is worked out in a copy, since data.handle is needed unchanged below as the
    // map's key.
    DynamicVBOChunkHandle chunk = data.handle;
    chunk.vertexAddress = chunk.indexAddress = nullptr;
    // On a device in an invalid state the dynamic buffer is not asked for at all, and got becomes
    // false.
    DynamicVBO* vbo = device.IsValidState() ? &device.GetDynamicVBO() : nullptr;
    const bool got = vbo != nullptr &&
                     vbo->GetChunk(uint32_t(data.vertexStride), uint32_t(data.vertexCount), uint32_t(data.indexStride),
                         uint32_t(data.indexCount), data.renderMode, &chunk);
    // A failed GetChunk may have left something in the addresses; null makes the reads below drop
    // the bytes instead of storing them.
    if (!got)
        chunk.vertexAddress = chunk.indexAddress = nullptr;
    // The bytes are always consumed, so the stream stays in step on a lost device.
    if (data.vertexCount != 0)
        stream.ReadStreamingData(chunk.vertexAddress, uint32_t(data.vertexCount) * uint32_t(data.vertexStride), 4, 4096);
    // Indices follow the vertices, and a count of 0 reads nothing. With 300 indices of 2 bytes,
    // 600 bytes are taken.
    if (data.indexCount != 0)
        stream.ReadStreamingData(chunk.indexAddress, uint32_t(data.indexCount) * uint32_t(data.indexStride), 4, 4096);
    // On success the chunk is released with its full counts, then filed under the client's frame
    // and chunk index. On failure any entry under that key is removed, so that a draw cannot pick
    // up an older chunk.
    if (got)
    {
        vbo->ReleaseChunk(chunk, uint32_t(data.vertexCount), uint32_t(data.indexCount));
        // The addresses served the filling only; the stored handle keeps none of them after the
        // release.
        chunk.vertexAddress = chunk.indexAddress = nullptr;
        m_ReceivedChunks[{data.handle.frame, data.handle.chunkIndex}] = chunk;
    }
    else
        m_ReceivedChunks.erase({data.handle.frame, data.handle.chunkIndex});
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DynVBODrawChunk>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    const ThreadedDynamicVBODrawChunk draw = Read<ThreadedDynamicVBODrawChunk>(stream);
    // Taken before the state check below, so that the early return still leaves the stream at the
    // next command.
    const DynamicVBODrawRange* ranges = draw.rangeCount > 0
                                            ? static_cast<const DynamicVBODrawRange*>(stream.GetReadDataPointer(uint32_t(draw.rangeCount) * sizeof(DynamicVBODrawRange)))
                                            : nullptr;
    if (!device.IsValidState())
        return;
    ThreadedVertexDeclaration* wrapper = static_cast<ThreadedVertexDeclaration*>(draw.declaration);
    if (wrapper != nullptr && wrapper->realDeclaration == nullptr)
        wrapper->realDeclaration = device.GetVertexDeclaration(wrapper->channels);
    // The client's handle is only a key here: the draw uses the real chunk stored by the chunk
    // data command, which therefore has to come first within the same frame. Without an entry the
    // client's own handle is passed on.
    const auto received = m_ReceivedChunks.find({draw.handle.frame, draw.handle.chunkIndex});
    device.GetDynamicVBO().DrawChunk(received != m_ReceivedChunks.end() ? received->second : draw.handle, draw.wantedChannels,
        draw.presentChannels,
        wrapper != nullptr ? wrapper->realDeclaration : nullptr, ranges, draw.rangeCount);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_NewDynamicVBOFrame>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // A buffer made on the main thread counts the main thread's frames, which run ahead of
    // this stream: the render thread's own buffer follows the frames as they arrive here.
    const bool renderThread = m_Thread != nullptr && m_Thread->IsCurrentThread();
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    // Also false to false when there is no render thread, in which case a buffer not marked as the
    // render thread's is kept.
    if (vbo != nullptr && vbo->IsRenderThreadObject() != renderThread)
    {
        device.DestroyDynamicVBO();
        // The destroy ends the old pointer, so the device is asked again, and the mark is set only
        // if it has a buffer at this point.
        if ((vbo = device.GetDynamicVBOIfAny()) != nullptr)
            vbo->SetRenderThreadObject(renderThread);
    }
    device.NewDynamicVBOFrame(Read<uint32_t>(stream));
    // The stored handles belong to the frame that just ended, so the map is emptied together with
    // the switch.
    ForgetReceivedChunks();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ImmediateVertex>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // One read takes all three floats, which fixes their order; separate reads as call arguments
    // could be evaluated in any order. The struct has no name, so decltype(v) supplies its type, v
    // being already in scope in its own initialiser.
    struct
    {
        float x, y, z;
    } v = Read<decltype(v)>(stream);
    device.ImmediateVertex(v.x, v.y, v.z);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ImmediateNormal>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    struct
    {
        float x, y, z;
    } v = Read<decltype(v)>(stream);
    device.ImmediateNormal(v.x, v.y, v.z);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ImmediateColor>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // Same single read as for a vertex, but with four floats, 16 bytes in all.
    struct
    {
        float r, g, b, a;
    } v = Read<decltype(v)>(stream);
    device.ImmediateColor(v.r, v.g, v.b, v.a);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ImmediateTexCoordAll>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    struct
    {
        float x, y, z;
    } v = Read<decltype(v)>(stream);
    device.ImmediateTexCoordAll(v.x, v.y, v.z);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ImmediateTexCoord>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdImmediateTexCoord v = Read<GfxCmdImmediateTexCoord>(stream);
    device.ImmediateTexCoord(v.unit, v.x, v.y, v.z);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ImmediateBegin>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    GfxCmdImmediateBegin v = Read<GfxCmdImmediateBegin>(stream);
    device.ImmediateBegin(v.primitive, v.channelMask, v.flags);
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_ImmediateEnd>(GfxDevice& device, ThreadedStreamBuffer&)
{
    device.ImmediateEnd();
}

template<>
void GfxDeviceWorker::Replay<kGfxCmd_DrawNullGeometry>(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    // Two reads go to locals to keep the stream's order; the third is the only one left in the
    // call.
    const int32_t topology = Read<int32_t>(stream);
    const int32_t vertexCount = Read<int32_t>(stream);
    device.DrawNullGeometry(topology, vertexCount, Read<int32_t>(stream));
}
