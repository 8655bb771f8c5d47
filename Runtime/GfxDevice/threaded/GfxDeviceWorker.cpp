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
#include <cstdio>
#include <cstring>

namespace
{
thread_local GfxDeviceWorker* t_CurrentGfxDeviceWorker = nullptr;
}

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* mainStream)
    : m_MainStream(mainStream), m_Requests(std::make_unique<LockFreeQueue>(new AtomicNode())), m_StatsSnapshot(std::make_unique<FrameStats>())
{
    m_CompletionSemaphore.Create();
    m_PresentSemaphore.Create();
    m_FenceSemaphore.Create();
    t_CurrentGfxDeviceWorker = this;
}

FrameStats GfxDeviceWorker::CopyStatsSnapshot()
{
    std::lock_guard<std::mutex> lock(m_StatsMutex);
    return *m_StatsSnapshot;
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    if (t_CurrentGfxDeviceWorker == this)
        t_CurrentGfxDeviceWorker = nullptr;
    delete m_Requests->ReleaseDummy();
}

void GfxDeviceWorker::StartThread()
{
    if (m_Thread != nullptr)
        return;
    m_Thread = new Thread();
    m_Thread->SetName("ZizavGfxDeviceWorker");
    // Set first so the render thread is created at its priority rather than raised later.
    m_Thread->SetPriority(GetThreadPriority());
    m_Thread->Run(&GfxDeviceWorker::ThreadMain, this, kThreadStackSize, GetThreadAffinity());
}

void* GfxDeviceWorker::ThreadMain(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    if (worker->m_RealDevice != nullptr)
        worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership(pthread_self());
    t_CurrentGfxDeviceWorker = worker;
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(worker->m_RealDevice))
        threadable->NotifyCallingThread(true);
    worker->Run(worker->m_MainStream);
    return nullptr;
}

void GfxDeviceWorker::SetCurrentReader(ThreadedStreamBuffer* stream)
{
    m_CurrentReader = stream;
}

void GfxDeviceWorker::Run(ThreadedStreamBuffer* stream)
{
    ThreadedStreamBuffer* previous = m_CurrentReader;
    SetCurrentReader(stream);
    int count = 0;
    bool stop = false;
    while (!stop)
    {
        stop = RunCommand(stream);
        if (++count == kCommandsPerRelease)
        {
            stream->ReadReleaseData();
            count = 0;
        }
    }
    SetCurrentReader(previous);
}

void GfxDeviceWorker::ReportUnhandledCommand(int32_t code, ThreadedStreamBuffer*)
{
    char message[96];
    snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", code, m_LastCommand);
    LogString(message, 0, "", 2282, 1);
}

void GfxDeviceWorker::RunDisplayList(ThreadedDisplayList& list)
{
    ThreadedStreamBuffer commands(list.GetCommands().data(), uint32_t(list.GetCommands().size()));
    Run(&commands);
}

bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer* stream)
{
    const int32_t code = stream->ReadValueType<int32_t>();
    if (IsUnhandledGfxCommand(code))
    {
        // The next word is read as a command: no payload is skipped.
        ReportUnhandledCommand(code, stream);
        return false;
    }
    ReplayCommand(code, *stream);
    m_LastCommand = code;
    return code == kGfxCmd_Quit || code == kGfxCmd_DisplayListEnd || code == kGfxCmd_StopStream;
}

const void* GfxDeviceWorker::BeginLargeData(ThreadedStreamBuffer* stream, uint32_t size, bool byPointer)
{
    if (byPointer)
    {
        const void* data = stream->ReadValueType<const void*>();
        stream->ReadReleaseData();
        return data;
    }
    if (size > stream->GetMaxStreamingChunk())
    {
        m_Scratch.resize(size);
        stream->ReadStreamingData(m_Scratch.data(), size, 4, 4096);
        return m_Scratch.data();
    }
    stream->ReadReleaseData();
    return stream->GetReadDataPointer(RoundUpToWord(size));
}

void GfxDeviceWorker::EndLargeData(ThreadedStreamBuffer* stream)
{
    stream->ReadReleaseData();
    std::vector<uint8_t>().swap(m_Scratch);
}

void GfxDeviceWorker::ReplayCommand(int32_t code, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (code)
    {
    case kGfxCmd_InvalidateState:
        device.InvalidateState();
        break;
    case kGfxCmd_SetDeviceWord:
        device.SetDeviceWord(Read<int32_t>(stream));
        break;
    case kGfxCmd_Clear:
    {
        const GfxCmdClear args = Read<GfxCmdClear>(stream);
        device.Clear(args.flags, args.color, args.depth, args.stencil);
        break;
    }
    case kGfxCmd_SetUserBackfaceMode:
        device.SetUserBackfaceMode(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_SetForceCullMode:
        device.SetForceCullMode(Read<int32_t>(stream));
        break;
    case kGfxCmd_SetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_BlendBarrier:
        device.BlendBarrier();
        break;
    case kGfxCmd_SetSRGBWrite:
        device.SetSRGBWrite(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_SetWorldMatrix:
        device.SetWorldMatrix(Read<Matrix4x4f>(stream));
        break;
    case kGfxCmd_SetViewMatrix:
        device.SetViewMatrix(Read<Matrix4x4f>(stream));
        break;
    case kGfxCmd_SetProjectionMatrix:
        device.SetProjectionMatrix(Read<Matrix4x4f>(stream));
        break;
    case kGfxCmd_UpdateViewProjectionMatrix:
        device.UpdateViewProjectionMatrix();
        break;
    case kGfxCmd_SetBackfaceMode:
        device.SetBackfaceMode(Read<uint8_t>(stream) != 0);
        break;
    case kGfxCmd_SetViewport:
        device.SetViewport(Read<RectInt>(stream));
        break;
    case kGfxCmd_SetScissorRect:
        device.SetScissorRect(Read<RectInt>(stream));
        break;
    case kGfxCmd_DisableScissor:
        device.DisableScissor();
        break;
    case kGfxCmd_UploadTexture2D:
    {
        struct
        {
            uint32_t texture;
            int32_t dimension, size, width, height, format, mipCount;
            uint32_t flags;
            int32_t usage;
        } header;
        header = Read<decltype(header)>(stream);
        const void* data = BeginLargeData(&stream, static_cast<uint32_t>(header.size), (header.flags & 1u) != 0);
        device.UploadTexture2D(TextureID(header.texture), header.dimension, static_cast<const uint8_t*>(data), header.size,
            header.width, header.height, header.format, header.mipCount, header.flags, header.usage);
        EndLargeData(&stream);
        break;
    }
    case kGfxCmd_UploadTextureCube:
    case kGfxCmd_UploadTexture3D:
    case kGfxCmd_UploadTexture2DArray:
    case kGfxCmd_UploadTextureCubeArray:
    {
        // Texture, the call's words, the upload flags; then the pixels.
        const bool six = code == kGfxCmd_UploadTextureCube || code == kGfxCmd_UploadTextureCubeArray;
        int32_t words[8] = {};
        const int count = six ? 7 : 8;
        memcpy(words, stream.GetReadDataPointer(uint32_t(count) * 4), size_t(count) * 4);
        const TextureID texture {uint32_t(words[0])};
        const uint32_t flags = uint32_t(words[count - 1]);
        int64_t bytes = 0;
        if (code == kGfxCmd_UploadTextureCube)
            bytes = int64_t(words[1]) * 6;
        else if (code == kGfxCmd_UploadTexture3D)
            bytes = words[1];
        else if (code == kGfxCmd_UploadTexture2DArray)
            bytes = int64_t(words[1]) * words[4];
        else
            bytes = int64_t(words[1]) * 6 * words[3];
        const uint8_t* data =
            static_cast<const uint8_t*>(BeginLargeData(&stream, uint32_t(std::max<int64_t>(0, bytes)), (flags & 1u) != 0));
        if (code == kGfxCmd_UploadTextureCube)
            device.UploadTextureCube(texture, data, words[1], words[2], words[3], words[4], words[5], flags);
        else if (code == kGfxCmd_UploadTexture3D)
            device.UploadTexture3D(texture, data, words[1], words[2], words[3], words[4], words[5], words[6], flags);
        else if (code == kGfxCmd_UploadTexture2DArray)
            device.UploadTexture2DArray(texture, data, words[1], words[2], words[3], words[4], words[5], words[6], flags);
        else
            device.UploadTextureCubeArray(texture, data, words[1], words[2], words[3], words[4], words[5], flags);
        EndLargeData(&stream);
        break;
    }
    case kGfxCmd_RegisterNativeTexture:
    {
        struct
        {
            uint32_t texture;
            void* native;
            int32_t format;
        } record;
        record = Read<decltype(record)>(stream);
        device.RegisterNativeTexture(TextureID(record.texture), record.native, record.format);
        break;
    }
    case kGfxCmd_UnregisterNativeTexture:
        device.UnregisterNativeTexture(TextureID(Read<uint32_t>(stream)));
        break;
    case kGfxCmd_CopyTextureElement:
    {
        int32_t w[8];
        memcpy(w, stream.GetReadDataPointer(sizeof(w)), sizeof(w));
        device.CopyTextureElement(TextureID(uint32_t(w[0])), w[1], w[2], w[3], TextureID(uint32_t(w[4])), w[5], w[6], w[7]);
        break;
    }
    case kGfxCmd_CopyTextureRegion:
    {
        int32_t w[14];
        memcpy(w, stream.GetReadDataPointer(sizeof(w)), sizeof(w));
        device.CopyTextureRegion(TextureID(uint32_t(w[0])), w[1], w[2], w[3], w[4], w[5], w[6], w[7], TextureID(uint32_t(w[8])),
            w[9], w[10], w[11], w[12], w[13]);
        break;
    }
    case kGfxCmd_SetRenderSurfaceName:
    {
        const auto [argument, name] = ReadNamed<ClientRenderSurface*>(stream);
        device.SetRenderSurfaceName(RealSurface(argument), name);
        break;
    }
    case kGfxCmd_SetObjectName:
    {
        const auto [argument, name] = ReadNamed<uint32_t>(stream);
        device.SetObjectName(int(argument), name);
        break;
    }
    case kGfxCmd_UpdateBufferRange:
    {
        struct
        {
            ThreadedBuffer* buffer;
            int32_t size, offset;
        } header;
        header = Read<decltype(header)>(stream);
        const void* data = BeginLargeData(&stream, uint32_t(header.size), false);
        device.UpdateBufferRange(RealBuffer(header.buffer), data, header.size, header.offset);
        EndLargeData(&stream);
        break;
    }
    case kGfxCmd_DestroySubProgram:
        device.DestroySubProgram(Read<void*>(stream));
        break;
    case kGfxCmd_UploadTextureSubData2D:
    {
        struct
        {
            uint32_t texture;
            int32_t size, mip, x, y, width, height, format;
        } header;
        header = Read<decltype(header)>(stream);
        const void* data = BeginLargeData(&stream, static_cast<uint32_t>(header.size), false);
        device.UploadTextureSubData2D(TextureID(header.texture), static_cast<const uint8_t*>(data), header.size,
            header.mip, header.x, header.y, header.width, header.height, header.format);
        EndLargeData(&stream);
        break;
    }
    case kGfxCmd_DeleteTexture:
        device.DeleteTexture(TextureID(Read<uint32_t>(stream)));
        break;
    case kGfxCmd_CreateSparseTexture:
    {
        struct
        {
            uint32_t texture;
            int32_t width, height, format, mipCount;
            int* tileSize;
        } args;
        args = Read<decltype(args)>(stream);
        device.CreateSparseTexture(args.tileSize, TextureID(args.texture), args.width, args.height, args.format,
            args.mipCount);
        m_CompletionSemaphore.Signal();
        break;
    }
    case kGfxCmd_UploadSparseTextureTile:
    {
        struct
        {
            uint32_t texture;
            int32_t tileX, tileY, mip, size, rowPitch;
        } header;
        header = Read<decltype(header)>(stream);
        if (header.size == 0)
        {
            device.UploadSparseTextureTile(TextureID(header.texture), header.tileX, header.tileY, header.mip, nullptr, 0,
                header.rowPitch);
            break;
        }
        const void* data = BeginLargeData(&stream, uint32_t(header.size), false);
        device.UploadSparseTextureTile(TextureID(header.texture), header.tileX, header.tileY, header.mip,
            static_cast<const uint8_t*>(data), header.size, header.rowPitch);
        EndLargeData(&stream);
        break;
    }
    case kGfxCmd_CopyTexture:
    {
        struct
        {
            uint32_t source, destination;
        } args;
        args = Read<decltype(args)>(stream);
        device.CopyTexture(TextureID(args.source), TextureID(args.destination));
        break;
    }
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        break;
    case kGfxCmd_ResetFrameStats:
        device.ResetFrameStats();
        break;
    case kGfxCmd_BeginFrameStats:
        device.BeginFrameStats();
        break;
    case kGfxCmd_EndFrameStats:
        device.EndFrameStats();
        break;
    case kGfxCmd_SaveDrawStats:
        device.SaveDrawStats();
        break;
    case kGfxCmd_RestoreDrawStats:
        device.RestoreDrawStats();
        break;
    case kGfxCmd_SynchronizeStats:
    {
        device.SynchronizeStats();
        std::lock_guard<std::mutex> lock(m_StatsMutex);
        *m_StatsSnapshot = device.GetFrameStats();
        break;
    }
    case kGfxCmd_EndFrame:
        device.EndFrame();
        break;
    case kGfxCmd_PresentFrameWithValue:
    {
        const GfxCmdPresent args = Read<GfxCmdPresent>(stream);
        if (args.value == -1)
            device.PresentFrame();
        else
            device.PresentFrameWithValue(args.value);
        if ((args.signalPresent & 1u) != 0)
        {
            m_PresentSignals.fetch_add(1, std::memory_order_seq_cst);
            m_PresentSemaphore.Signal();
        }
        m_PresentedFrame.store(args.frameId, std::memory_order_seq_cst);
        stream.ReadReleaseData();
        break;
    }
    case kGfxCmd_HandleInvalidState:
    {
        bool* result = Read<bool*>(stream);
        const bool valid = device.HandleInvalidState();
        if (result != nullptr)
            *result = valid;
        m_CompletionSemaphore.Signal();
        break;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        break;
    case kGfxCmd_FinishRenderingAndWait:
        device.FinishRenderingAndWait();
        m_CompletionSemaphore.Signal();
        break;
    case kGfxCmd_InsertCPUFence:
    {
        uint32_t next = m_CompletedFence.load(std::memory_order_relaxed) + 1;
        if (next == 0)
            ++next;
        m_CompletedFence.store(next, std::memory_order_seq_cst);
        m_FenceSemaphore.Signal();
        break;
    }
    case kGfxCmd_CaptureScreenshot:
    {
        struct
        {
            int32_t x, y, width, height;
            uint8_t* destination;
            int32_t* result;
        } args;
        args = Read<decltype(args)>(stream);
        *args.result = device.CaptureScreenshot(args.x, args.y, args.width, args.height, args.destination) ? 1 : 0;
        m_CompletionSemaphore.Signal();
        break;
    }
    case kGfxCmd_ReadbackImage:
    {
        struct
        {
            ImageReference* image;
            int32_t x, y, width, height, destinationX, destinationY;
            int32_t* result;
        } args;
        args = Read<decltype(args)>(stream);
        *args.result = device.ReadbackImage(*args.image, args.x, args.y, args.width, args.height, args.destinationX,
                           args.destinationY)
                           ? 1
                           : 0;
        m_CompletionSemaphore.Signal();
        break;
    }
    case kGfxCmd_SetGlobalDepthBias:
    {
        const float bias = Read<float>(stream);
        const float slopeBias = Read<float>(stream);
        device.SetGlobalDepthBias(bias, slopeBias);
        break;
    }
    case kGfxCmd_SetWireframe:
        device.SetWireframe(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_Quit:
        // The device is handed back to the thread that waits for this one to end.
        if (m_OwnsDevice.load(std::memory_order_seq_cst) && m_Thread != nullptr)
            device.ReleaseThreadOwnership();
        stream.ReadReleaseData();
        m_CompletionSemaphore.Signal();
        break;
    case kGfxCmd_ReleaseThreadOwnership:
        device.AcquireThreadOwnership();
        SetRealGfxDeviceThreadOwnership(pthread_self());
        m_OwnsDevice.store(true, std::memory_order_seq_cst);
        m_CompletionSemaphore.Signal();
        break;
    case kGfxCmd_AcquireThreadOwnership:
        device.ReleaseThreadOwnership();
        m_OwnsDevice.store(false, std::memory_order_seq_cst);
        m_CompletionSemaphore.Signal();
        break;
    case kGfxCmd_SetTextureName:
    {
        const auto [argument, name] = ReadNamed<uint32_t>(stream);
        device.SetTextureName(TextureID(argument), name);
        break;
    }
    case kGfxCmd_IssuePluginEventCallback:
    {
        auto callback = Read<void (*)(int)>(stream);
        const int32_t eventId = Read<int32_t>(stream);
        device.IssuePluginEventCallback(callback, eventId);
        break;
    }
    case kGfxCmd_UpdateTextureByCallback:
    {
        auto callback = Read<void (*)(int, void*)>(stream);
        PluginCustomTextureUpdateParams params = Read<PluginCustomTextureUpdateParams>(stream);
        device.UpdateTextureByCallback(callback, params);
        break;
    }
    case kGfxCmd_CreateBlendState:
    {
        ClientBlendState* record = Read<ClientBlendState*>(stream);
        record->deviceState = device.CreateBlendState(record->sourceState);
        break;
    }
    case kGfxCmd_CreateDepthState:
    {
        ClientDepthState* record = Read<ClientDepthState*>(stream);
        record->deviceState = device.CreateDepthState(record->sourceState);
        break;
    }
    case kGfxCmd_CreateStencilState:
    {
        ClientStencilState* record = Read<ClientStencilState*>(stream);
        record->deviceState = device.CreateStencilState(record->sourceState);
        break;
    }
    case kGfxCmd_CreateRasterState:
    {
        ClientRasterState* record = Read<ClientRasterState*>(stream);
        record->deviceState = device.CreateRasterState(record->sourceState);
        break;
    }
    case kGfxCmd_SetBlendState:
    {
        const ClientBlendState* record = Read<const ClientBlendState*>(stream);
        device.SetBlendState(record != nullptr ? record->deviceState : nullptr);
        break;
    }
    case kGfxCmd_SetDepthState:
    {
        const ClientDepthState* record = Read<const ClientDepthState*>(stream);
        device.SetDepthState(record != nullptr ? record->deviceState : nullptr);
        break;
    }
    case kGfxCmd_SetStencilState:
    {
        const ClientStencilState* record = Read<const ClientStencilState*>(stream);
        const int32_t stencilRef = Read<int32_t>(stream);
        device.SetStencilState(record != nullptr ? record->deviceState : nullptr, stencilRef);
        break;
    }
    case kGfxCmd_SetRasterState:
    {
        const ClientRasterState* record = Read<const ClientRasterState*>(stream);
        device.SetRasterState(record != nullptr ? record->deviceState : nullptr);
        break;
    }
    case kGfxCmd_CreateBuffer:
    {
        ThreadedBuffer* buffer = Read<ThreadedBuffer*>(stream);
        const bool hasData = Read<uint8_t>(stream) != 0;
        const uint32_t flags = Read<uint32_t>(stream);
        const void* data = nullptr;
        if (hasData)
            data = BeginLargeData(&stream, buffer->GetSize(), (flags & 1u) != 0);
        buffer->realBuffer = device.CreateBuffer(buffer->GetDesc(), data);
        if (hasData)
            EndLargeData(&stream);
        break;
    }
    case kGfxCmd_UpdateBuffer:
    {
        struct
        {
            ThreadedBuffer* buffer;
            uint32_t flags;
            uint32_t hasData;
        } header;
        header = Read<decltype(header)>(stream);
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
        break;
    }
    case kGfxCmd_EndBufferWrite:
    {
        struct
        {
            ThreadedBuffer* buffer;
            int32_t offset;
            int32_t size;
        } header;
        header = Read<decltype(header)>(stream);
        const void* data = BeginLargeData(&stream, static_cast<uint32_t>(header.size), false);
        GfxBuffer* real = header.buffer->realBuffer;
        // A range outside the real buffer would write past its storage.
        const uint64_t bufferSize = real != nullptr ? uint64_t(real->GetSize()) : 0;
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
            memcpy(destination, data, size_t(size));
            device.EndBufferWrite(real, size_t(size));
        }
        EndLargeData(&stream);
        break;
    }
    case kGfxCmd_DeleteBuffer:
    {
        ThreadedBuffer* buffer = Read<ThreadedBuffer*>(stream);
        device.DeleteBuffer(buffer->realBuffer);
        delete buffer;
        break;
    }
    case kGfxCmd_CreateGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* pose = Read<ThreadedGPUSkinPoseBuffer*>(stream);
        pose->realPoseBuffer = device.CreateGPUSkinPoseBuffer();
        break;
    }
    case kGfxCmd_DeleteGPUSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* pose = Read<ThreadedGPUSkinPoseBuffer*>(stream);
        if (pose->realPoseBuffer != nullptr)
            device.DeleteGPUSkinPoseBuffer(pose->realPoseBuffer);
        delete pose;
        break;
    }
    case kGfxCmd_UpdateSkinPoseBuffer:
    {
        ThreadedGPUSkinPoseBuffer* pose = Read<ThreadedGPUSkinPoseBuffer*>(stream);
        const SkinInfo* info = Read<const SkinInfo*>(stream);
        // The real device lets go of the caller's reference; without a pose buffer it is let go here.
        if (pose->realPoseBuffer != nullptr)
            device.UpdateSkinPoseBuffer(pose->realPoseBuffer, *info);
        else
            info->Release();
        break;
    }
    case kGfxCmd_SkinWithPoseBuffer:
    {
        const SkinJobDescription job = Read<SkinJobDescription>(stream);
        device.SkinWithPoseBuffer(TranslateSkinJob(job));
        break;
    }
    case kGfxCmd_UpdateSkinBonePoses:
    {
        GfxBuffer* buffer = Read<GfxBuffer*>(stream);
        const SkinInfo* skin = Read<const SkinInfo*>(stream);
        device.UpdateSkinBonePoses(RealBuffer(buffer), *skin);
        break;
    }
    case kGfxCmd_GetBufferData:
    {
        ThreadedBuffer* buffer = Read<ThreadedBuffer*>(stream);
        const int32_t size = Read<int32_t>(stream);
        const int32_t offset = Read<int32_t>(stream);
        void* destination = Read<void*>(stream);
        device.GetBufferData(buffer->realBuffer, destination, offset, size);
        m_CompletionSemaphore.Signal();
        break;
    }
    case kGfxCmd_SetBufferName:
    {
        const auto [argument, name] = ReadNamed<ThreadedBuffer*>(stream);
        device.SetBufferName(RealBuffer(argument), name);
        break;
    }
    case kGfxCmd_SetGpuProgramName:
    {
        const auto [argument, name] = ReadNamed<GpuProgram*>(stream);
        device.SetGpuProgramName(argument, name);
        break;
    }
    case kGfxCmd_DrawBuffers:
    {
        struct
        {
            GfxBuffer* indexBuffer;
            int32_t indexSize, streamCount, rangeCount;
            ThreadedVertexDeclaration* declaration;
            uint32_t channels;
            int32_t stereo;
        } header;
        header = Read<decltype(header)>(stream);
        // The stream holds them 4-byte aligned only: copied out, not used in place.
        const uint8_t* streams = static_cast<const uint8_t*>(
            stream.GetReadDataPointer(uint32_t(header.streamCount) * sizeof(VertexStreamSource)));
        const DrawBuffersRange* ranges = static_cast<const DrawBuffersRange*>(
            stream.GetReadDataPointer(uint32_t(header.rangeCount) * sizeof(DrawBuffersRange)));
        if (header.declaration != nullptr && header.declaration->realDeclaration == nullptr)
            header.declaration->realDeclaration = device.GetVertexDeclaration(header.declaration->channels);
        // The usual few streams need no allocation.
        VertexStreamSource local[8];
        std::vector<VertexStreamSource> many;
        VertexStreamSource* real = local;
        if (header.streamCount > 8)
        {
            many.resize(size_t(header.streamCount));
            real = many.data();
        }
        for (int i = 0; i < header.streamCount; ++i)
        {
            memcpy(&real[i], streams + size_t(i) * sizeof(VertexStreamSource), sizeof(VertexStreamSource));
            real[i].buffer = RealBuffer(real[i].buffer);
        }
        device.DrawBuffers(RealBuffer(header.indexBuffer), header.indexSize, real, header.streamCount, ranges, header.rangeCount,
            header.declaration != nullptr ? header.declaration->realDeclaration : nullptr, header.channels, header.stereo);
        break;
    }
    case kGfxCmd_DynVBOChunkData:
    {
        const ThreadedDynamicVBOChunkData data = Read<ThreadedDynamicVBOChunkData>(stream);
        DynamicVBOChunkHandle chunk = data.handle;
        chunk.vertexAddress = chunk.indexAddress = nullptr;
        DynamicVBO* vbo = device.IsValidState() ? &device.GetDynamicVBO() : nullptr;
        const bool got = vbo != nullptr &&
                         vbo->GetChunk(uint32_t(data.vertexStride), uint32_t(data.vertexCount), uint32_t(data.indexStride),
                             uint32_t(data.indexCount), data.renderMode, &chunk);
        if (!got)
            chunk.vertexAddress = chunk.indexAddress = nullptr;
        // The bytes are always consumed, so the stream stays in step on a lost device.
        if (data.vertexCount != 0)
            stream.ReadStreamingData(chunk.vertexAddress, uint32_t(data.vertexCount) * uint32_t(data.vertexStride), 4, 4096);
        if (data.indexCount != 0)
            stream.ReadStreamingData(chunk.indexAddress, uint32_t(data.indexCount) * uint32_t(data.indexStride), 4, 4096);
        if (got)
        {
            vbo->ReleaseChunk(chunk, uint32_t(data.vertexCount), uint32_t(data.indexCount));
            chunk.vertexAddress = chunk.indexAddress = nullptr;
            m_ReceivedChunks[{data.handle.frame, data.handle.chunkIndex}] = chunk;
        }
        else
            m_ReceivedChunks.erase({data.handle.frame, data.handle.chunkIndex});
        break;
    }
    case kGfxCmd_DynVBODrawChunk:
    {
        const ThreadedDynamicVBODrawChunk draw = Read<ThreadedDynamicVBODrawChunk>(stream);
        const DynamicVBODrawRange* ranges = draw.rangeCount > 0
                                                ? static_cast<const DynamicVBODrawRange*>(stream.GetReadDataPointer(uint32_t(draw.rangeCount) * sizeof(DynamicVBODrawRange)))
                                                : nullptr;
        if (!device.IsValidState())
            break;
        ThreadedVertexDeclaration* wrapper = static_cast<ThreadedVertexDeclaration*>(draw.declaration);
        if (wrapper != nullptr && wrapper->realDeclaration == nullptr)
            wrapper->realDeclaration = device.GetVertexDeclaration(wrapper->channels);
        const auto received = m_ReceivedChunks.find({draw.handle.frame, draw.handle.chunkIndex});
        device.GetDynamicVBO().DrawChunk(received != m_ReceivedChunks.end() ? received->second : draw.handle, draw.wantedChannels,
            draw.presentChannels,
            wrapper != nullptr ? wrapper->realDeclaration : nullptr, ranges, draw.rangeCount);
        break;
    }
    case kGfxCmd_NewDynamicVBOFrame:
    {
        // A buffer made on the main thread counts the main thread's frames, which run ahead of
        // this stream: the render thread's own buffer follows the frames as they arrive here.
        const bool renderThread = m_Thread != nullptr && m_Thread->IsCurrentThread();
        DynamicVBO* vbo = device.GetDynamicVBOIfAny();
        if (vbo != nullptr && vbo->IsRenderThreadObject() != renderThread)
        {
            device.DestroyDynamicVBO();
            if ((vbo = device.GetDynamicVBOIfAny()) != nullptr)
                vbo->SetRenderThreadObject(renderThread);
        }
        device.NewDynamicVBOFrame(Read<uint32_t>(stream));
        ForgetReceivedChunks();
        break;
    }
    case kGfxCmd_CreateGpuProgram:
        DrainGpuProgramRequests(*m_Requests, device);
        break;
    case kGfxCmd_DestroyGpuProgram:
        device.DestroyGpuProgram(Read<GpuProgram*>(stream));
        break;
    case kGfxCmd_SetShadersMainThread:
    {
        struct
        {
            GpuProgram* programs[6];
            const GpuProgramParameters* parameters[6];
        } header;
        header = Read<decltype(header)>(stream);
        const uint8_t* values[6] = {};
        for (int stage = 0; stage < 6; ++stage)
        {
            if (header.programs[stage] == nullptr)
                continue;
            const uint32_t size = Read<uint32_t>(stream);
            const void* block = stream.GetReadDataPointer(RoundUpToWord(size));
            values[stage] = size != 0 ? static_cast<const uint8_t*>(block) : nullptr;
        }
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
            threadable->SetShadersThreadable(header.programs, header.parameters, values);
        else
            device.SetShadersMainThread(header.programs, header.parameters, values);
        break;
    }
    case kGfxCmd_SetShaderPropertiesCopied:
    {
        const uint32_t size = Read<uint32_t>(stream);
        const uint8_t* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(RoundUpToWord(size)));
        if (!m_PropertyView)
            m_PropertyView = std::make_unique<ShaderPropertySheet>();
        m_PropertyView->ReadFromBuffer(block, size);
        device.SetShaderPropertiesCopied(*m_PropertyView);
        break;
    }
    case kGfxCmd_SetTextures:
    {
        struct
        {
            int32_t stage, count;
        } header;
        header = Read<decltype(header)>(stream);
        const void* textures = stream.GetReadDataPointer(uint32_t(header.count) * sizeof(GfxTextureParam));
        device.SetTextures(header.stage, header.count, static_cast<const GfxTextureParam*>(textures));
        break;
    }
    case kGfxCmd_SetSamplers:
    {
        struct
        {
            int32_t stage, count;
        } header;
        header = Read<decltype(header)>(stream);
        const void* samplers = stream.GetReadDataPointer(uint32_t(header.count) * sizeof(GfxSamplerParam));
        device.SetSamplers(header.stage, header.count, static_cast<const GfxSamplerParam*>(samplers));
        break;
    }
    case kGfxCmd_SetTextureParams:
    {
        const uint32_t texture = Read<uint32_t>(stream);
        device.SetTextureParams(TextureID(texture), Read<GfxSamplerSettings>(stream));
        break;
    }
    case kGfxCmd_UpdateConstantBuffer:
    {
        struct
        {
            int32_t id, second;
            uint32_t size;
        } header;
        header = Read<decltype(header)>(stream);
        if (header.size != 0)
        {
            const void* data = BeginLargeData(&stream, header.size, false);
            device.UpdateConstantBuffer(header.id, header.second, data, header.size);
            EndLargeData(&stream);
        }
        else
        {
            device.UpdateConstantBuffer(header.id, header.second, nullptr, 0);
        }
        break;
    }
    case kGfxCmd_UpdateConstantBufferBindings:
    {
        const int32_t count = Read<int32_t>(stream);
        const uint32_t bytes = uint32_t(count > 0 ? count : 0) * sizeof(ConstantBufferBinding);
        const void* oldBindings = stream.GetReadDataPointer(bytes);
        const void* newBindings = stream.GetReadDataPointer(bytes);
        const int32_t value = Read<int32_t>(stream);
        device.UpdateConstantBufferBindings(static_cast<const ConstantBufferBinding*>(oldBindings),
            static_cast<const ConstantBufferBinding*>(newBindings), count, value);
        break;
    }
    case kGfxCmd_ImmediateVertex:
    {
        struct
        {
            float x, y, z;
        } v = Read<decltype(v)>(stream);
        device.ImmediateVertex(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateNormal:
    {
        struct
        {
            float x, y, z;
        } v = Read<decltype(v)>(stream);
        device.ImmediateNormal(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateColor:
    {
        struct
        {
            float r, g, b, a;
        } v = Read<decltype(v)>(stream);
        device.ImmediateColor(v.r, v.g, v.b, v.a);
        break;
    }
    case kGfxCmd_ImmediateTexCoordAll:
    {
        struct
        {
            float x, y, z;
        } v = Read<decltype(v)>(stream);
        device.ImmediateTexCoordAll(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        struct
        {
            int32_t unit;
            float x, y, z;
        } v = Read<decltype(v)>(stream);
        device.ImmediateTexCoord(v.unit, v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateBegin:
    {
        struct
        {
            int32_t primitive, channelMask;
            uint32_t flags;
        } v = Read<decltype(v)>(stream);
        device.ImmediateBegin(v.primitive, v.channelMask, v.flags);
        break;
    }
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        break;
    case kGfxCmd_AllocRenderSurface:
    {
        ClientRenderSurface* record = Read<ClientRenderSurface*>(stream);
        const bool isColor = Read<uint8_t>(stream) != 0;
        record->realSurface = device.AllocRenderSurface(isColor);
        break;
    }
    case kGfxCmd_DeallocRenderSurface:
    {
        ClientRenderSurface* record = Read<ClientRenderSurface*>(stream);
        device.DeallocRenderSurface(record->realSurface);
        delete record;
        break;
    }
    case kGfxCmd_CopyRenderSurfaceDesc:
    {
        RenderSurfaceBase* destination = RealSurface(Read<ClientRenderSurface*>(stream));
        device.CopyRenderSurfaceDesc(destination, RealSurface(Read<ClientRenderSurface*>(stream)));
        break;
    }
    case kGfxCmd_SetBackBufferColorDepthSurface:
    {
        RenderSurfaceBase* color = RealSurface(Read<ClientRenderSurface*>(stream));
        device.SetBackBufferColorDepthSurface(color, RealSurface(Read<ClientRenderSurface*>(stream)));
        break;
    }
    case kGfxCmd_SetActiveContext:
    case kGfxCmd_SetActiveDisplay:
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
        break;
    }
    case kGfxCmd_CreateColorRenderSurfacePlatform:
    case kGfxCmd_CreateDepthRenderSurfacePlatform:
    {
        ClientRenderSurface* record = Read<ClientRenderSurface*>(stream);
        const int32_t format = Read<int32_t>(stream);
        if (record->realSurface == nullptr)
            break;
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
        break;
    }
    case kGfxCmd_SetRenderSurfaceFlags:
    {
        ClientRenderSurface* surface = Read<ClientRenderSurface*>(stream);
        device.SetRenderSurfaceFlags(RealSurface(surface), Read<uint32_t>(stream));
        break;
    }
    case kGfxCmd_GenerateMips:
        device.GenerateMips(RealSurface(Read<ClientRenderSurface*>(stream)));
        break;
    case kGfxCmd_ResolveColorSurface:
    case kGfxCmd_ResolveDepthSurface:
    {
        // Null surfaces stay null.
        RenderSurfaceBase* source = RealSurface(Read<ClientRenderSurface*>(stream));
        RenderSurfaceBase* destination = RealSurface(Read<ClientRenderSurface*>(stream));
        if (code == kGfxCmd_ResolveColorSurface)
            device.ResolveColorSurface(source, destination);
        else
            device.ResolveDepthSurface(source, destination);
        break;
    }
    case kGfxCmd_DiscardContents:
    {
        RenderSurfaceHandle real(RealSurface(Read<ClientRenderSurface*>(stream)));
        device.DiscardContents(real);
        break;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        struct
        {
            ClientRenderSurface* color;
            ClientRenderSurface* depth;
            int32_t x, y, width, height;
        } record;
        record = Read<decltype(record)>(stream);
        device.GrabIntoRenderTexture(RenderSurfaceHandle(RealSurface(record.color)), RenderSurfaceHandle(RealSurface(record.depth)),
            record.x, record.y, record.width, record.height);
        break;
    }
    case kGfxCmd_DestroyRenderSurface:
        device.DestroyRenderSurface(RealSurface(Read<ClientRenderSurface*>(stream)));
        break;
    case kGfxCmd_BeginRenderPassImpl:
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
        break;
    }
    case kGfxCmd_NextSubPassImpl:
        device.NextSubPass();
        break;
    case kGfxCmd_EndRenderPassImpl:
        device.EndRenderPass();
        break;
    case kGfxCmd_SetRenderTargets:
    {
        const RenderTargetSetup setup = Read<RenderTargetSetup>(stream);
        device.SetRenderTargets(
            TranslateRenderTargets(setup, device.GetBackBufferColorSurface(), device.GetBackBufferDepthSurface()));
        break;
    }
    case kGfxCmd_DisplayList:
    {
        ThreadedDisplayList* list = Read<ThreadedDisplayList*>(stream);
        list->ApplyPatchValues(stream);
        RunDisplayList(*list);
        // A call from the ring holds a reference for this replay; one inside another list's bytes
        // belongs to that list.
        if (&stream == m_MainStream)
            list->Release();
        break;
    }
    case kGfxCmd_SetStereoMatrix:
    {
        const int32_t eye = Read<int32_t>(stream);
        const int32_t kind = Read<int32_t>(stream);
        device.SetStereoMatrix(eye, kind, Read<Matrix4x4f>(stream));
        break;
    }
    case kGfxCmd_UpdateStereoMatrices:
        device.UpdateStereoMatrices(Read<int32_t>(stream));
        break;
    case kGfxCmd_SetSinglePassStereoEyeMask:
        device.SetSinglePassStereoEyeMask(Read<int32_t>(stream));
        break;
    case kGfxCmd_SaveStereoState:
        device.SaveStereoState();
        break;
    case kGfxCmd_RestoreStereoState:
        device.RestoreStereoState();
        break;
    case kGfxCmd_SetStereoVector:
    {
        const int32_t eye = Read<int32_t>(stream);
        struct
        {
            float v[4];
        } vector = Read<decltype(vector)>(stream);
        device.SetStereoVector(eye, vector.v);
        break;
    }
    case kGfxCmd_SetStereoVectorPair:
    {
        struct
        {
            float v[2][4];
        } pair = Read<decltype(pair)>(stream);
        device.SetStereoVectorPair(pair.v);
        break;
    }
    case kGfxCmd_SetStereoActiveEye:
        device.SetStereoActiveEye(Read<int32_t>(stream));
        break;
    case kGfxCmd_FinishStereoEye:
        device.FinishStereoEye(Read<int32_t>(stream));
        break;
    case kGfxCmd_SetSinglePassStereo:
        device.SetSinglePassStereo(Read<int32_t>(stream));
        break;
    case kGfxCmd_SetStereoViewport:
    {
        const int32_t eye = Read<int32_t>(stream);
        device.SetStereoViewport(eye, Read<RectInt>(stream));
        break;
    }
    case kGfxCmd_SetStereoScissorRects:
    {
        RectInt rects[2];
        rects[0] = Read<RectInt>(stream);
        rects[1] = Read<RectInt>(stream);
        device.SetStereoScissorRects(rects);
        break;
    }
    case kGfxCmd_SetRandomWriteTargetTexture:
    {
        const int32_t index = Read<int32_t>(stream);
        device.SetRandomWriteTargetTexture(index, TextureID(Read<uint32_t>(stream)));
        break;
    }
    case kGfxCmd_SetRandomWriteTargetBuffer:
    {
        const int32_t index = Read<int32_t>(stream);
        device.SetRandomWriteTargetBuffer(index, ComputeBufferID(Read<uint32_t>(stream)));
        break;
    }
    case kGfxCmd_ClearRandomWriteTargets:
        device.ClearRandomWriteTargets();
        break;
    case kGfxCmd_DrawNullGeometry:
    {
        const int32_t topology = Read<int32_t>(stream);
        const int32_t vertexCount = Read<int32_t>(stream);
        device.DrawNullGeometry(topology, vertexCount, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_CreateComputeProgram:
    {
        ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
        const uint32_t size = Read<uint32_t>(stream);
        const void* code = BeginLargeData(&stream, size, false);
        box->realProgram = device.CreateComputeProgram(static_cast<const uint8_t*>(code), int(size));
        EndLargeData(&stream);
        break;
    }
    case kGfxCmd_DestroyComputeProgram:
    {
        ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
        device.DestroyComputeProgram(box->realProgram);
        delete box;
        break;
    }
    case kGfxCmd_ResolveComputeProgramResources:
    {
        ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
        ComputeKernelResources* resources = Read<ComputeKernelResources*>(stream);
        void* first = Read<void*>(stream);
        void* second = Read<void*>(stream);
        const bool flag = Read<uint8_t>(stream) != 0;
        device.ResolveComputeProgramResources(box->realProgram, *resources, first, second, flag);
        m_CompletionSemaphore.Signal();
        break;
    }
    case kGfxCmd_PrepareComputeDispatch:
        device.PrepareComputeDispatch(Read<ClientComputeProgram*>(stream)->realProgram);
        break;
    case kGfxCmd_DispatchComputeProgram:
    {
        ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
        struct
        {
            int32_t x, y, z;
        } groups = Read<decltype(groups)>(stream);
        device.DispatchComputeProgram(box->realProgram, groups.x, groups.y, groups.z);
        break;
    }
    case kGfxCmd_DispatchComputeProgramIndirect:
    {
        ClientComputeProgram* box = Read<ClientComputeProgram*>(stream);
        const uint32_t buffer = Read<uint32_t>(stream);
        device.DispatchComputeProgramIndirect(box->realProgram, ComputeBufferID(buffer), Read<uint32_t>(stream));
        break;
    }
    case kGfxCmd_SetComputeOption230:
        device.SetComputeOption230(Read<int32_t>(stream));
        break;
    case kGfxCmd_NestedStream:
    {
        ThreadedStreamBuffer* nested = Read<ThreadedStreamBuffer*>(stream);
        if (nested != nullptr)
        {
            ThreadedStreamBuffer* previous = m_CurrentReader;
            SetCurrentReader(nested);
            while (!RunCommand(nested))
            {
            }
            SetCurrentReader(previous);
        }
        break;
    }
    case kGfxCmd_DisplayListEnd:
        stream.ReadReleaseData();
        break;
    case kGfxCmd_StopStream:
        break;
    default:
        ReportUnhandledCommand(code, &stream);
        break;
    }
}
