#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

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

namespace
{
// Synchronous and frame commands always go to the main ring, also while a list is recorded.
struct ClientMainRingScope
{
    ClientMainRingScope(ThreadedStreamBuffer*& current, ThreadedStreamBuffer* ring)
        : m_Current(current), m_Previous(current)
    {
        m_Current = ring;
    }
    ~ClientMainRingScope() { m_Current = m_Previous; }
    ThreadedStreamBuffer*& m_Current;
    ThreadedStreamBuffer* m_Previous;
};

template<class Record, class Description>
Record* FindOrAddClientState(std::map<std::string, Record*>& cache, const Description& description, bool& added)
{
    const std::string key(reinterpret_cast<const char*>(&description), sizeof(description));
    auto found = cache.find(key);
    added = found == cache.end();
    if (!added)
        return found->second;
    Record* record = new Record();
    record->sourceState = description;
    cache.emplace(key, record);
    return record;
}

template<class Record>
void DeleteClientStates(std::map<std::string, Record*>& cache)
{
    for (auto& entry : cache)
        delete entry.second;
    cache.clear();
}

// Clock ticks the main thread spent blocked on a full ring since the frame's statistics began.
std::atomic<uint64_t> s_BlockedTicks {0};
uint64_t s_BlockedSince = 0;

uint64_t MonotonicTicks()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

void OnMainRingStall(bool stallBegins)
{
    const uint64_t now = MonotonicTicks();
    if (!stallBegins)
        s_BlockedTicks.fetch_add(now - s_BlockedSince);
    s_BlockedSince = now;
}

void SetStatisticsMark(RenderSurfaceBase* surface, int32_t mark)
{
    if (surface != nullptr)
        static_cast<ClientRenderSurface*>(surface)->statisticsMark = mark;
}
}

GfxDeviceClient::GfxDeviceClient(GfxDevice* realDevice, bool threaded, uint32_t ringSize)
    : GfxDevice(realDevice != nullptr ? realDevice->GetRenderer() : 4), m_RealDevice(realDevice), m_Threaded(threaded), m_Recording(threaded)
{
    // The client's back-buffer records stand for the real device's.
    ClientRenderSurface* backColor = new ClientRenderSurface();
    backColor->backBuffer = true;
    backColor->color = true;
    ClientRenderSurface* backDepth = new ClientRenderSurface();
    backDepth->backBuffer = true;
    backDepth->color = false;
    if (realDevice != nullptr)
    {
        backColor->realSurface = realDevice->GetBackBufferColorSurface();
        backDepth->realSurface = realDevice->GetBackBufferDepthSurface();
        if (backColor->realSurface != nullptr)
            CopyRenderSurfaceDescription(*backColor, *backColor->realSurface);
        if (backDepth->realSurface != nullptr)
            CopyRenderSurfaceDescription(*backDepth, *backDepth->realSurface);
    }
    m_BackBufferColor = backColor;
    m_BackBufferDepth = backDepth;
    if (m_Threaded)
    {
        m_CommandQueue = new ThreadedStreamBuffer(ThreadedStreamBuffer::kModeThreaded, ringSize, kMemGfxDevice);
        m_CurrentStream = m_CommandQueue;
        m_CommandQueue->SetWriterStallCallback(OnMainRingStall);
    }
    m_Records[0].stream = m_CommandQueue;
    m_Records[1].stream = &m_DisplayListStream;
    // Without a ring the worker only replays display lists, on the calling thread.
    m_Worker = new GfxDeviceWorker(m_CommandQueue);
    m_Worker->SetRealDevice(realDevice);
}

GfxDeviceClient::~GfxDeviceClient()
{
    if (m_Threaded)
    {
        m_CurrentStream = m_CommandQueue;
        // The default vertex buffers were made through the client: their real buffers go on the
        // worker before it quits (the real device never saw them as its own defaults).
        ReleaseDefaultDeviceResources();
        WriteCommand(kGfxCmd_Quit);
        SubmitCommands();
        if (m_Worker->HasThread())
        {
            m_Worker->WaitForSignal();
            delete m_Worker;
            // The worker let the device go before it left: the device comes back to this thread.
            if (m_WorkerOwnsDevice && m_RealDevice != nullptr)
            {
                m_RealDevice->AcquireThreadOwnership();
                SetRealGfxDeviceThreadOwnership(pthread_self());
            }
        }
        else
        {
            delete m_Worker;
        }
        delete m_CommandQueue;
    }
    else
    {
        ReleaseDefaultDeviceResources();
        delete m_Worker;
    }
    // A recording never ended still holds the lists it called.
    for (StreamRecord& record : m_Records)
        for (ThreadedDisplayList* list : record.calledLists)
            list->Release();
    // Wrappers of buffers never deleted; their real buffers are the real device's.
    while (!m_Buffers.empty())
    {
        ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(m_Buffers.first()->GetData());
        wrapper->GetListNode().RemoveFromList();
        free(wrapper->stagingBlock);
        delete wrapper;
    }
    delete static_cast<ClientRenderSurface*>(m_BackBufferColor);
    delete static_cast<ClientRenderSurface*>(m_BackBufferDepth);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
    DeleteClientStates(m_BlendStateCache);
    DeleteClientStates(m_DepthStateCache);
    DeleteClientStates(m_StencilStateCache);
    DeleteClientStates(m_RasterStateCache);
}

void GfxDeviceClient::StartWorkerThread()
{
    if (!m_Threaded || m_Worker->HasThread())
        return;
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseThreadOwnership();
    m_WorkerOwnsDevice = true;
    m_Worker->StartThread();
    // The render thread's dynamic vertex buffer starts in the main thread's frame, whose handles
    // it is given.
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_NewDynamicVBOFrame);
    WriteValue<uint32_t>(GetDynamicVBO().GetFrame() - 1u);
    SubmitCommands();
}

void GfxDeviceClient::SubmitCommands()
{
    m_CurrentStream->WriteSubmitData();
}

void GfxDeviceClient::SubmitAndWait()
{
    SubmitCommands();
    m_Worker->WaitForSignal();
}

void GfxDeviceClient::WriteBufferData(const void* data, uint32_t size, bool byReference)
{
    if (byReference)
    {
        WriteValue<const void*>(data);
        SubmitCommands();
        return;
    }
    if (size > m_CurrentStream->GetMaxStreamingChunk())
    {
        m_CurrentStream->WriteStreamingData(data, size, 4, kStreamingChunkSize);
        return;
    }
    // The worker can start on the header while the block is copied.
    SubmitCommands();
    void* destination = m_CurrentStream->GetWritePointer(RoundUpToWord(size));
    if (size != 0)
        memcpy(destination, data, size);
    SubmitCommands();
}

void GfxDeviceClient::WriteName(uint32_t firstArgument, const char* name)
{
    const uint32_t length = static_cast<uint32_t>(strlen(name)) + 1;
    struct
    {
        uint32_t argument;
        uint32_t length;
    } header {firstArgument, length};
    WriteValue(header);
    memcpy(m_CurrentStream->GetWritePointer(RoundUpToWord(length)), name, length);
}

void GfxDeviceClient::WriteName(const void* firstArgument, const char* name)
{
    const uint32_t length = static_cast<uint32_t>(strlen(name)) + 1;
    struct
    {
        const void* argument;
        uint32_t length;
    } header {firstArgument, length};
    WriteValue(header);
    memcpy(m_CurrentStream->GetWritePointer(RoundUpToWord(length)), name, length);
}

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    if (!m_Recording)
        return m_RealDevice->InvalidateState();
    WriteCommand(kGfxCmd_InvalidateState);
}

void GfxDeviceClient::SetDeviceWord(int value)
{
    GfxDevice::SetDeviceWord(value);
    if (!m_Recording)
        return m_RealDevice->SetDeviceWord(value);
    WriteCommand(kGfxCmd_SetDeviceWord);
    WriteValue<int32_t>(value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    MarkBoundSurfaces((clearFlags & 1u) != 0 ? 1 : -1, (clearFlags & 6u) != 0 ? 1 : -1, false);
    if (!m_Recording)
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    WriteCommand(kGfxCmd_Clear);
    WriteValue(GfxCmdClear {clearFlags, color, depth, stencil});
    SubmitCommands();
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    GfxDevice::SetUserBackfaceMode(enable);
    if (!m_Recording)
        return m_RealDevice->SetUserBackfaceMode(enable);
    WriteCommand(kGfxCmd_SetUserBackfaceMode);
    WriteValue<int32_t>(enable ? 1 : 0);
}

void GfxDeviceClient::SetForceCullMode(int mode)
{
    GfxDevice::SetForceCullMode(mode);
    if (!m_Recording)
        return m_RealDevice->SetForceCullMode(mode);
    WriteCommand(kGfxCmd_SetForceCullMode);
    WriteValue<int32_t>(mode);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    if (GetInvertProjectionMatrix() == invert)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (!m_Recording)
        return m_RealDevice->SetInvertProjectionMatrix(invert);
    WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
    WriteValue<int32_t>(invert ? 1 : 0);
}

void GfxDeviceClient::BlendBarrier()
{
    if (!m_Recording)
        return m_RealDevice->BlendBarrier();
    WriteCommand(kGfxCmd_BlendBarrier);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    GfxDevice::SetSRGBWrite(enable);
    if (!m_Recording)
        return m_RealDevice->SetSRGBWrite(enable);
    WriteCommand(kGfxCmd_SetSRGBWrite);
    WriteValue<int32_t>(enable ? 1 : 0);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    if (!m_Recording)
        return m_RealDevice->SetWorldMatrix(matrix);
    WriteCommand(kGfxCmd_SetWorldMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    if (!m_Recording)
        return m_RealDevice->SetViewMatrix(matrix);
    WriteCommand(kGfxCmd_SetViewMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    if (!m_Recording)
        return m_RealDevice->SetProjectionMatrix(matrix);
    WriteCommand(kGfxCmd_SetProjectionMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    if (!m_Recording)
        return m_RealDevice->UpdateViewProjectionMatrix();
    WriteCommand(kGfxCmd_UpdateViewProjectionMatrix);
}

void GfxDeviceClient::SetBackfaceMode(bool backface)
{
    GfxDevice::SetBackfaceMode(backface);
    if (!m_Recording)
        return m_RealDevice->SetBackfaceMode(backface);
    WriteCommand(kGfxCmd_SetBackfaceMode);
    WriteValue<uint8_t>(backface ? 1 : 0);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    GfxDevice::SetViewport(rect);
    if (!m_Recording)
        return m_RealDevice->SetViewport(rect);
    WriteCommand(kGfxCmd_SetViewport);
    WriteValue(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    GfxDevice::SetScissorRect(rect);
    if (!m_Recording)
        return m_RealDevice->SetScissorRect(rect);
    WriteCommand(kGfxCmd_SetScissorRect);
    WriteValue(rect);
}

void GfxDeviceClient::DisableScissor()
{
    GfxDevice::DisableScissor();
    if (!m_Recording)
        return m_RealDevice->DisableScissor();
    WriteCommand(kGfxCmd_DisableScissor);
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int size, int width,
    int height, int format, int mipCount, uint32_t uploadFlags, int usage)
{
    if (!m_Recording)
        return m_RealDevice->UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount, uploadFlags,
            usage);
    MarkNotReplayable();
    // No data travels as a null reference, so the device still sees none. Pixels always travel
    // as a copy: the engine's textures give their image back as soon as this returns, before
    // the render thread has read it.
    if (data == nullptr)
        uploadFlags |= 1u;
    else
        uploadFlags &= ~1u;
    WriteCommand(kGfxCmd_UploadTexture2D);
    struct
    {
        uint32_t texture;
        int32_t dimension, size, width, height, format, mipCount;
        uint32_t flags;
        int32_t usage;
    } header {texture.m_ID, dimension, size, width, height, format, mipCount, uploadFlags, usage};
    static_assert(sizeof(header) == 36, "the upload record is 36 bytes");
    WriteValue(header);
    WriteBufferData(data, static_cast<uint32_t>(size), (uploadFlags & 1u) != 0);
}

namespace
{
// An upload's arguments after the texture: the words of its record, in the call's order.
template<int N>
struct UploadRecord
{
    uint32_t texture;
    int32_t words[N];
    uint32_t flags;
};
}

// The other uploads travel like the 2D one: the pixels always as a copy, no data as a null
// reference.
#define COBBLE_CLIENT_UPLOAD(Code, dataSize, ...)          \
    MarkNotReplayable();                                   \
    if (data == nullptr)                                   \
        uploadFlags |= 1u;                                 \
    else                                                   \
        uploadFlags &= ~1u;                                \
    WriteCommand(Code);                                    \
    const int32_t words[] = {__VA_ARGS__};                 \
    UploadRecord<sizeof(words) / sizeof(words[0])> record; \
    record.texture = texture.m_ID;                         \
    memcpy(record.words, words, sizeof(words));            \
    record.flags = uploadFlags;                            \
    WriteValue(record);                                    \
    WriteBufferData(data, static_cast<uint32_t>(std::max<int64_t>(0, dataSize)), (uploadFlags & 1u) != 0)

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size, int format,
    int mipCount, int usage, uint32_t uploadFlags)
{
    if (!m_Recording)
        return m_RealDevice->UploadTextureCube(texture, data, faceDataSize, size, format, mipCount, usage, uploadFlags);
    COBBLE_CLIENT_UPLOAD(kGfxCmd_UploadTextureCube, int64_t(faceDataSize) * 6, faceDataSize, size, format, mipCount, usage);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth,
    int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Recording)
        return m_RealDevice->UploadTexture3D(texture, data, size, width, height, depth, format, mipCount, uploadFlags);
    COBBLE_CLIENT_UPLOAD(kGfxCmd_UploadTexture3D, size, size, width, height, depth, format, mipCount);
}

void GfxDeviceClient::UploadTexture2DArray(TextureID texture, const uint8_t* data, int elementSize, int width, int height,
    int count, int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Recording)
        return m_RealDevice->UploadTexture2DArray(texture, data, elementSize, width, height, count, format, mipCount,
            uploadFlags);
    COBBLE_CLIENT_UPLOAD(kGfxCmd_UploadTexture2DArray, int64_t(elementSize) * count, elementSize, width, height, count, format,
        mipCount);
}

void GfxDeviceClient::UploadTextureCubeArray(TextureID texture, const uint8_t* data, int faceDataSize, int width,
    int cubemapCount, int format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Recording)
        return m_RealDevice->UploadTextureCubeArray(texture, data, faceDataSize, width, cubemapCount, format, mipCount,
            uploadFlags);
    COBBLE_CLIENT_UPLOAD(kGfxCmd_UploadTextureCubeArray, int64_t(faceDataSize) * 6 * cubemapCount, faceDataSize, width,
        cubemapCount, format, mipCount);
}
#undef COBBLE_CLIENT_UPLOAD

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, void* nativeTexture, int format)
{
    if (!m_Recording)
        return m_RealDevice->RegisterNativeTexture(texture, nativeTexture, format);
    WriteCommand(kGfxCmd_RegisterNativeTexture);
    struct
    {
        uint32_t texture;
        void* native;
        int32_t format;
    } record {texture.m_ID, nativeTexture, format};
    WriteValue(record);
    SubmitCommands();
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    if (!m_Recording)
        return m_RealDevice->UnregisterNativeTexture(texture);
    WriteCommand(kGfxCmd_UnregisterNativeTexture);
    WriteValue<uint32_t>(texture.m_ID);
    SubmitCommands();
}

void GfxDeviceClient::CopyTextureElement(TextureID source, int a, int b, int c, TextureID destination, int d, int e, int f)
{
    if (!m_Recording)
        return m_RealDevice->CopyTextureElement(source, a, b, c, destination, d, e, f);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_CopyTextureElement);
    const int32_t words[8] = {int32_t(source.m_ID), a, b, c, int32_t(destination.m_ID), d, e, f};
    memcpy(m_CurrentStream->GetWritePointer(sizeof(words)), words, sizeof(words));
}

void GfxDeviceClient::CopyTextureRegion(TextureID source, int a, int b, int c, int d, int e, int f, int g,
    TextureID destination, int h, int i, int j, int k, int l)
{
    if (!m_Recording)
        return m_RealDevice->CopyTextureRegion(source, a, b, c, d, e, f, g, destination, h, i, j, k, l);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_CopyTextureRegion);
    const int32_t words[14] = {int32_t(source.m_ID), a, b, c, d, e, f, g, int32_t(destination.m_ID), h, i, j, k, l};
    memcpy(m_CurrentStream->GetWritePointer(sizeof(words)), words, sizeof(words));
}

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

void GfxDeviceClient::SetObjectName(int object, const char* name)
{
    if (name == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->SetObjectName(object, name);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_SetObjectName);
    WriteName(uint32_t(object), name);
}

void GfxDeviceClient::UpdateBufferRange(GfxBuffer* buffer, const void* data, int size, int offset)
{
    if (buffer == nullptr || data == nullptr || size <= 0)
        return;
    if (!m_Recording)
        return m_RealDevice->UpdateBufferRange(RealBuffer(buffer), data, size, offset);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_UpdateBufferRange);
    struct
    {
        ThreadedBuffer* buffer;
        int32_t size, offset;
    } header {static_cast<ThreadedBuffer*>(buffer), size, offset};
    WriteValue(header);
    WriteBufferData(data, uint32_t(size), false);
}

void GfxDeviceClient::DestroySubProgram(void* subProgram)
{
    if (!m_Recording)
        return m_RealDevice->DestroySubProgram(subProgram);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_DestroySubProgram);
    WriteValue(subProgram);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y,
    int width, int height, int format)
{
    if (!m_Recording)
        return m_RealDevice->UploadTextureSubData2D(texture, data, size, mip, x, y, width, height, format);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    struct
    {
        uint32_t texture;
        int32_t size, mip, x, y, width, height, format;
    } header {texture.m_ID, size, mip, x, y, width, height, format};
    static_assert(sizeof(header) == 32, "the sub-upload record is 32 bytes");
    WriteValue(header);
    WriteBufferData(data, static_cast<uint32_t>(size), false);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (!m_Recording)
        return m_RealDevice->DeleteTexture(texture);
    WriteCommand(kGfxCmd_DeleteTexture);
    WriteValue<uint32_t>(texture.m_ID);
}

void GfxDeviceClient::CreateSparseTexture(int tileSize[2], TextureID texture, int width, int height, int format,
    int mipCount)
{
    if (!RecordsToRing())
        return m_RealDevice->CreateSparseTexture(tileSize, texture, width, height, format, mipCount);
    if (m_Recording)
        MarkNotReplayable();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    tileSize[0] = tileSize[1] = 1;
    WriteCommand(kGfxCmd_CreateSparseTexture);
    struct
    {
        uint32_t texture;
        int32_t width, height, format, mipCount;
        int* tileSize;
    } args {texture.m_ID, width, height, format, mipCount, tileSize};
    WriteValue(args);
    SubmitAndWait();
}

bool GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
    int size, int rowPitch)
{
    if (!m_Recording)
        return m_RealDevice->UploadSparseTextureTile(texture, tileX, tileY, mip, data, size, rowPitch);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_UploadSparseTextureTile);
    // No data releases the tile's page; the pixels follow the header only when there are some.
    const int32_t sent = data != nullptr && size > 0 ? size : 0;
    struct
    {
        uint32_t texture;
        int32_t tileX, tileY, mip, size, rowPitch;
    } header {texture.m_ID, tileX, tileY, mip, sent, rowPitch};
    static_assert(sizeof(header) == 24, "the tile record is 24 bytes");
    WriteValue(header);
    if (sent != 0)
        WriteBufferData(data, uint32_t(sent), false);
    return true;
}

void GfxDeviceClient::CopyTexture(TextureID source, TextureID destination)
{
    if (!m_Recording)
        return m_RealDevice->CopyTexture(source, destination);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_CopyTexture);
    struct
    {
        uint32_t source, destination;
    } args {source.m_ID, destination.m_ID};
    WriteValue(args);
}

void GfxDeviceClient::BeginFrame()
{
    GfxDevice::BeginFrame();
    if (!RecordsToRing())
        return m_RealDevice->BeginFrame();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    // The main thread runs at most one frame ahead of the render thread.
    if (!m_FramePresented && m_Worker->HasThread())
    {
        m_Worker->WaitForPresent();
        m_FramePresented = true;
    }
    WriteCommand(kGfxCmd_BeginFrame);
}

void GfxDeviceClient::EndFrame()
{
    if (!IsInsideFrame())
        return;
    GfxDevice::EndFrame();
    // No lookup runs between frames: what this frame made is read without the lock from now on.
    m_VertexDeclarations.MergePendingDeclarations();
    if (!RecordsToRing())
        return m_RealDevice->EndFrame();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_EndFrame);
}

void GfxDeviceClient::PresentFrame()
{
    PresentFrameWithValue(-1);
}

void GfxDeviceClient::PresentFrameWithValue(int value)
{
    ResetBackBufferMarks();
    if (!RecordsToRing())
        return value == -1 ? m_RealDevice->PresentFrame() : m_RealDevice->PresentFrameWithValue(value);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_PresentFrameWithValue);
    // Unpresented frames pile up only while no render thread consumes them. Only the first
    // present since the last wait signals: every wait then meets exactly one signal.
    const bool signal = m_Worker->HasThread() && m_FramePresented;
    WriteValue(GfxCmdPresent {static_cast<uint8_t>(signal ? 1 : 0), {0, 0, 0}, value, ++m_FrameId});
    if (signal)
        m_FramePresented = false;
    SubmitCommands();
}

void GfxDeviceClient::FinishRendering()
{
    if (!RecordsToRing())
        return m_RealDevice->FinishRendering();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_FinishRendering);
    SubmitCommands();
}

void GfxDeviceClient::FinishRenderingAndWait()
{
    if (!RecordsToRing())
        return m_RealDevice->FinishRenderingAndWait();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_FinishRenderingAndWait);
    SubmitAndWait();
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    if (!m_Threaded)
        return m_RealDevice->GetNextCPUFence();
    const uint32_t next = m_CurrentCPUFence + 1;
    return next == 0 ? 1 : next;
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return m_RealDevice->InsertCPUFence();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    m_CurrentCPUFence = GetNextCPUFence();
    WriteCommand(kGfxCmd_InsertCPUFence);
    SubmitCommands();
    return m_CurrentCPUFence;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return m_RealDevice->WaitOnCPUFence(fence);
    // A fence never inserted would be waited on for ever.
    if (static_cast<int32_t>(fence - m_CurrentCPUFence) > 0)
    {
        LogString("CPU fence is invalid or very old!", 0, "", __LINE__, kLogModeError);
        return;
    }
    if (!m_Worker->HasThread())
        return;
    // The fence counts wrap: a fence is pending while it is ahead of the completed one.
    while (static_cast<int32_t>(fence - m_Worker->GetCompletedFence()) > 0)
        m_Worker->WaitForFenceSignal();
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded)
        return m_RealDevice->ReleaseThreadOwnership();
    // Nested pairs hand the device over once; a release without an acquire does nothing.
    if (m_OwnershipCount <= 0)
        return;
    if (--m_OwnershipCount > 0 || !m_OwnedHere)
        return;
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    m_RealDevice->ReleaseThreadOwnership();
    m_OwnedHere = false;
    m_Recording = true;
    WriteCommand(kGfxCmd_ReleaseThreadOwnership);
    SubmitAndWait();
    m_WorkerOwnsDevice = true;
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return m_RealDevice->AcquireThreadOwnership();
    if (m_OwnershipCount++ > 0 || !m_WorkerOwnsDevice || !m_Worker->HasThread())
        return;
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    SubmitAndWait();
    m_WorkerOwnsDevice = false;
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership(pthread_self());
    // Every later call goes to the real device on this thread until the device is given back.
    m_OwnedHere = true;
    m_Recording = m_RecordingDepth != 0;
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination)
{
    if (!RecordsToRing())
        return m_RealDevice->CaptureScreenshot(x, y, width, height, destination);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    int32_t result = 0;
    WriteCommand(kGfxCmd_CaptureScreenshot);
    struct
    {
        int32_t x, y, width, height;
        uint8_t* destination;
        int32_t* result;
    } args {x, y, width, height, destination, &result};
    WriteValue(args);
    SubmitAndWait();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destinationX,
    int destinationY)
{
    if (!RecordsToRing())
        return m_RealDevice->ReadbackImage(image, x, y, width, height, destinationX, destinationY);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    int32_t result = 0;
    WriteCommand(kGfxCmd_ReadbackImage);
    struct
    {
        ImageReference* image;
        int32_t x, y, width, height, destinationX, destinationY;
        int32_t* result;
    } args {&image, x, y, width, height, destinationX, destinationY, &result};
    WriteValue(args);
    SubmitAndWait();
    return result != 0;
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (!m_Recording)
        return m_RealDevice->SetGlobalDepthBias(bias, slopeBias);
    WriteCommand(kGfxCmd_SetGlobalDepthBias);
    WriteValue(bias);
    WriteValue(slopeBias);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    GfxDevice::SetWireframe(wire);
    if (!m_Recording)
        return m_RealDevice->SetWireframe(wire);
    WriteCommand(kGfxCmd_SetWireframe);
    WriteValue<int32_t>(wire ? 1 : 0);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Recording)
        return m_RealDevice->SetTextureName(texture, name);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_SetTextureName);
    WriteName(texture.m_ID, name != nullptr ? name : "");
}

void GfxDeviceClient::IssuePluginEventCallback(void (*callback)(int), int eventId)
{
    if (!m_Recording)
        return m_RealDevice->IssuePluginEventCallback(callback, eventId);
    WriteCommand(kGfxCmd_IssuePluginEventCallback);
    WriteValue(callback);
    WriteValue<int32_t>(eventId);
    SubmitCommands();
}

void GfxDeviceClient::UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params)
{
    if (!m_Recording)
        return m_RealDevice->UpdateTextureByCallback(callback, params);
    // The render thread calls the plug-in with a copy: the caller's record is not filled in.
    WriteCommand(kGfxCmd_UpdateTextureByCallback);
    WriteValue(callback);
    WriteValue(params);
    SubmitCommands();
}

int GfxDeviceClient::GetNativeTextureFormatValue()
{
    return m_RealDevice->GetNativeTextureFormatValue();
}

int GfxDeviceClient::GetDefaultTextureFormatValue()
{
    return m_RealDevice->GetDefaultTextureFormatValue();
}

bool GfxDeviceClient::SupportsTextureReadback() const
{
    return m_RealDevice != nullptr && m_RealDevice->SupportsTextureReadback();
}

const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    bool added = false;
    ClientBlendState* record = FindOrAddClientState(m_BlendStateCache, state, added);
    if (!added)
        return record;
    if (!m_Recording)
    {
        record->deviceState = m_RealDevice->CreateBlendState(state);
        return record;
    }
    WriteCommand(kGfxCmd_CreateBlendState);
    WriteValue(record);
    SubmitCommands();
    return record;
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    bool added = false;
    ClientDepthState* record = FindOrAddClientState(m_DepthStateCache, state, added);
    if (!added)
        return record;
    if (!m_Recording)
    {
        record->deviceState = m_RealDevice->CreateDepthState(state);
        return record;
    }
    WriteCommand(kGfxCmd_CreateDepthState);
    WriteValue(record);
    SubmitCommands();
    return record;
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    bool added = false;
    ClientStencilState* record = FindOrAddClientState(m_StencilStateCache, state, added);
    if (!added)
        return record;
    if (!m_Recording)
    {
        record->deviceState = m_RealDevice->CreateStencilState(state);
        return record;
    }
    WriteCommand(kGfxCmd_CreateStencilState);
    WriteValue(record);
    SubmitCommands();
    return record;
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    bool added = false;
    ClientRasterState* record = FindOrAddClientState(m_RasterStateCache, state, added);
    if (!added)
        return record;
    if (!m_Recording)
    {
        record->deviceState = m_RealDevice->CreateRasterState(state);
        return record;
    }
    WriteCommand(kGfxCmd_CreateRasterState);
    WriteValue(record);
    SubmitCommands();
    return record;
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    const ClientBlendState* record = static_cast<const ClientBlendState*>(state);
    if (!m_Recording)
        return m_RealDevice->SetBlendState(record != nullptr ? record->deviceState : nullptr);
    WriteCommand(kGfxCmd_SetBlendState);
    WriteValue(record);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    const ClientDepthState* record = static_cast<const ClientDepthState*>(state);
    if (!m_Recording)
        return m_RealDevice->SetDepthState(record != nullptr ? record->deviceState : nullptr);
    WriteCommand(kGfxCmd_SetDepthState);
    WriteValue(record);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const ClientStencilState* record = static_cast<const ClientStencilState*>(state);
    m_LastStencil = record;
    if (!m_Recording)
        return m_RealDevice->SetStencilState(record != nullptr ? record->deviceState : nullptr, stencilRef);
    WriteCommand(kGfxCmd_SetStencilState);
    WriteValue(record);
    WriteValue<int32_t>(stencilRef);
}

void GfxDeviceClient::SetStencilReference(int stencilRef)
{
    if (!m_Recording)
        return m_RealDevice->SetStencilReference(stencilRef);
    // The stream has no reference-only command: the last state goes again with the new reference.
    if (m_LastStencil != nullptr)
        SetStencilState(m_LastStencil, stencilRef);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    const ClientRasterState* record = static_cast<const ClientRasterState*>(state);
    if (!m_Recording)
        return m_RealDevice->SetRasterState(record != nullptr ? record->deviceState : nullptr);
    WriteCommand(kGfxCmd_SetRasterState);
    WriteValue(record);
}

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
    WriteValue<uint8_t>(initialData != nullptr ? 1 : 0);
    WriteValue<uint32_t>(0);
    if (initialData != nullptr)
        WriteBufferData(initialData, desc.size, false);
    SubmitCommands();
    return buffer;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Recording)
        return m_RealDevice->UpdateBuffer(RealBuffer(buffer), data, flags);
    WriteCommand(kGfxCmd_UpdateBuffer);
    struct
    {
        ThreadedBuffer* buffer;
        uint32_t flags;
        uint32_t hasData;
    } header {wrapper, flags, data != nullptr ? 1u : 0u};
    WriteValue(header);
    if (data != nullptr)
        WriteBufferData(data, wrapper->GetSize(), (flags & 1u) != 0);
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Recording)
        return m_RealDevice->BeginBufferWrite(RealBuffer(buffer), offset, size);
    if (offset == 0 && size == 0)
        size = wrapper->GetSize();
    free(wrapper->stagingBlock);
    wrapper->stagingBlock = static_cast<uint8_t*>(aligned_alloc(32, (size + 31) & ~size_t(31)));
    wrapper->stagingOffset = static_cast<int32_t>(offset);
    wrapper->stagingSize = static_cast<int32_t>(size);
    return wrapper->stagingBlock;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    ThreadedBuffer* wrapper = static_cast<ThreadedBuffer*>(buffer);
    if (!m_Recording)
        return m_RealDevice->EndBufferWrite(RealBuffer(buffer), bytesWritten);
    if (bytesWritten != 0 && wrapper->stagingBlock != nullptr)
    {
        WriteCommand(kGfxCmd_EndBufferWrite);
        struct
        {
            ThreadedBuffer* buffer;
            int32_t offset;
            int32_t size;
        } header {wrapper, wrapper->stagingOffset,
            static_cast<int32_t>(bytesWritten)};
        WriteValue(header);
        WriteBufferData(wrapper->stagingBlock, static_cast<uint32_t>(bytesWritten), false);
    }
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
    wrapper->GetListNode().RemoveFromList();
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
    wrapper->boneCount = info.boneCount;
    if (!m_Threaded || !m_Recording)
    {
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
    WriteValue(&skin);
    SubmitCommands();
}

void GfxDeviceClient::GetBufferData(GfxBuffer* buffer, void* destination, int offset, int size)
{
    if (!RecordsToRing())
        return m_RealDevice->GetBufferData(RealBuffer(buffer), destination, offset, size);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_GetBufferData);
    WriteValue(static_cast<ThreadedBuffer*>(buffer));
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
    WriteName(static_cast<const void*>(buffer), name != nullptr ? name : "");
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!m_Recording)
        return m_RealDevice->SetGpuProgramName(program, name);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_SetGpuProgramName);
    WriteName(static_cast<const void*>(program), name != nullptr ? name : "");
}

int GfxDeviceClient::GetCurrentTargetWidth() const
{
    const ClientRenderSurface* surface = static_cast<const ClientRenderSurface*>(GetActiveRenderColorSurface(0));
    if (surface == nullptr)
        return 0;
    // A record made outside the device may know its size only from its real surface.
    int width = surface->width;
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
    if (height == 0)
        height = surface->realSurface != nullptr ? surface->realSurface->height : 0;
    if ((surface->flags & kRenderSurfaceDynamicScale) == 0)
        return height;
    return ScaleDynamicDimension(height, GetDynamicScaleManager().GetHeightScaleFactor());
}

void GfxDeviceClient::MarkBoundSurfaces(int32_t colorMark, int32_t depthMark, bool force)
{
    // A negative mark leaves those records as they are.
    if (!force && !GetFrameStats().timerRunning)
        return;
    if (colorMark >= 0)
        for (int i = 0; i < GfxDevice::GetActiveRenderTargetCount(); ++i)
            SetStatisticsMark(GfxDevice::GetActiveRenderColorSurface(i), colorMark);
    if (depthMark >= 0)
        SetStatisticsMark(GfxDevice::GetActiveRenderDepthSurface(), depthMark);
}

void GfxDeviceClient::ResetBackBufferMarks()
{
    SetStatisticsMark(m_BackBufferColor, 0);
    SetStatisticsMark(m_BackBufferDepth, 0);
}

void GfxDeviceClient::BeforeDrawCall()
{
    MarkBoundSurfaces(2, 2, false);
}

void GfxDeviceClient::IgnoreNextUnresolveOnCurrentRenderTarget()
{
    MarkBoundSurfaces(0, 0, true);
}

void GfxDeviceClient::IgnoreNextUnresolveOnRenderSurface(RenderSurfaceHandle surface)
{
    SetStatisticsMark(surface.object, 0);
}

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    if (!RecordsToRing())
        return m_RealDevice->ResetFrameStats();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_ResetFrameStats);
}

void GfxDeviceClient::BeginFrameStats()
{
    ResetBackBufferMarks();
    GfxDevice::BeginFrameStats();
    if (!RecordsToRing())
        return m_RealDevice->BeginFrameStats();
    s_BlockedTicks.store(0);
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_BeginFrameStats);
}

void GfxDeviceClient::EndFrameStats()
{
    GfxDevice::EndFrameStats();
    if (!RecordsToRing())
        return m_RealDevice->EndFrameStats();
    // Waiting for the render thread to make room is not this thread's work.
    GetFrameStats().accumulatedTime -= double(TicksToNanoseconds(s_BlockedTicks.load())) * 1e-9;
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_EndFrameStats);
}

void GfxDeviceClient::SaveDrawStats()
{
    GfxDevice::SaveDrawStats();
    if (!RecordsToRing())
        return m_RealDevice->SaveDrawStats();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_SaveDrawStats);
}

void GfxDeviceClient::RestoreDrawStats()
{
    GfxDevice::RestoreDrawStats();
    if (!RecordsToRing())
        return m_RealDevice->RestoreDrawStats();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_RestoreDrawStats);
}

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        GetFrameStats() = m_RealDevice->GetFrameStats();
        return;
    }
    GetFrameStats() = m_Worker->CopyStatsSnapshot();
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_SynchronizeStats);
}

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
        if (wrapper != nullptr && wrapper->realDeclaration == nullptr)
            wrapper->realDeclaration = m_RealDevice->GetVertexDeclaration(wrapper->channels);
        std::vector<VertexStreamSource> real(static_cast<size_t>(streamCount));
        for (int i = 0; i < streamCount; ++i)
            real[size_t(i)] = VertexStreamSource {RealBuffer(streams[i].buffer), streams[i].stride};
        return m_RealDevice->DrawBuffers(RealBuffer(indexBuffer), indexSize, real.data(), streamCount, ranges, rangeCount,
            wrapper != nullptr ? wrapper->realDeclaration : nullptr, channels, stereo);
    }
    WriteCommand(kGfxCmd_DrawBuffers);
    struct
    {
        GfxBuffer* indexBuffer;
        int32_t indexSize, streamCount, rangeCount;
        ThreadedVertexDeclaration* declaration;
        uint32_t channels;
        int32_t stereo;
    } header {indexBuffer, indexSize, streamCount, rangeCount, wrapper, channels, stereo};
    WriteValue(header);
    // Counted arrays: an empty one reserves nothing.
    void* streamBytes = m_CurrentStream->GetWritePointer(uint32_t(streamCount) * sizeof(VertexStreamSource));
    if (streamCount > 0)
        memcpy(streamBytes, streams, size_t(streamCount) * sizeof(VertexStreamSource));
    void* rangeBytes = m_CurrentStream->GetWritePointer(uint32_t(rangeCount) * sizeof(DrawBuffersRange));
    if (rangeCount > 0)
        memcpy(rangeBytes, ranges, size_t(rangeCount) * sizeof(DrawBuffersRange));
    SubmitCommands();
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(int programType, const GpuProgramSource& source,
    CreateGpuProgramOutput& output)
{
    // Until the render thread runs, or while it has handed the device here, this thread owns it.
    if (!m_Threaded || !m_Worker->HasThread() || m_OwnedHere)
        return m_RealDevice->CreateGpuProgram(programType, source, output);
    GpuProgram* program = nullptr;
    GpuProgramRequest* request = QueueGpuProgramRequest(m_Worker->GetRequestQueue(), programType, source, output, &program);
    // Always on the main ring, also while a list is recorded.
    m_CommandQueue->WriteValueType<int32_t>(kGfxCmd_CreateGpuProgram);
    m_CommandQueue->WriteSubmitData();
    WaitForGpuProgramRequest(request);
    return program;
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* program)
{
    if (!m_Recording)
        return m_RealDevice->DestroyGpuProgram(program);
    MarkNotReplayable();
    WriteCommand(kGfxCmd_DestroyGpuProgram);
    WriteValue(program);
}

namespace
{
// The stage a program stands for: a GLSL program is the vertex and the fragment stage at once
// (kind 6); any other program is the stage it is set at.
int ProgramStageKind(const GpuProgram& program, int stage)
{
    const int type = program.GetType();
    return type >= 2 && type <= 8 ? 6 : stage;
}

struct ShadersHeader
{
    GpuProgram* programs[6];
    const GpuProgramParameters* parameters[6];
};
}

void GfxDeviceClient::NoteShadersSet(GpuProgram* const programs[])
{
    StreamRecord& record = m_Records[m_RecordingDepth];
    for (int stage = 0; stage < 6; ++stage)
        record.stageFlags[stage] = 0;
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const int kind = ProgramStageKind(*programs[stage], stage);
        if (kind == 6)
            record.stageFlags[1] = record.stageFlags[2] = 1;
        else
            record.stageFlags[stage] = kind == stage ? 1 : 0;
    }
    record.shadersSet = true;
}

bool GfxDeviceClient::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < 6 && m_Records[m_RecordingDepth].stageFlags[stage] != 0;
}

void GfxDeviceClient::SetCurrentStageFlags(const uint8_t flags[6])
{
    memcpy(m_Records[m_RecordingDepth].stageFlags, flags, 6);
}

void GfxDeviceClient::SetSecondDeviceWord(int value)
{
    GfxDevice::SetSecondDeviceWord(value);
    m_Records[m_RecordingDepth].deviceWord = value;
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
    const uint8_t* const parameterBuffers[])
{
    NoteShadersSet(programs);
    if (!m_Recording)
    {
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
            return threadable->SetShadersThreadable(programs, parameters, parameterBuffers);
        return m_RealDevice->SetShadersMainThread(programs, parameters, parameterBuffers);
    }
    WriteCommand(kGfxCmd_SetShadersMainThread);
    ShadersHeader header;
    for (int stage = 0; stage < 6; ++stage)
    {
        header.programs[stage] = programs[stage];
        header.parameters[stage] = parameters != nullptr ? parameters[stage] : nullptr;
    }
    WriteValue(header);
    // Values given ready-made are replayed as they are.
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const uint8_t* values = parameterBuffers != nullptr ? parameterBuffers[stage] : nullptr;
        const uint32_t size =
            values != nullptr && header.parameters[stage] != nullptr ? uint32_t(header.parameters[stage]->GetValuesSize()) : 0;
        WriteValue<uint32_t>(size);
        void* destination = m_CurrentStream->GetWritePointer(RoundUpToWord(size));
        if (size != 0)
            memcpy(destination, values, size);
    }
    SubmitCommands();
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
    const ShaderPropertySheet& sheet, uint32_t flags)
{
    NoteShadersSet(programs);
    if (!m_Recording)
    {
        GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice);
        if (threadable == nullptr)
            return m_RealDevice->SetShadersMainThread(programs, parameters, sheet, flags);
        // The device may read the values until the next programs are set.
        GraphicsHelper::StageProgram stages[GraphicsHelper::kStageCount];
        for (int stage = 0; stage < GraphicsHelper::kStageCount; ++stage)
            stages[stage] = {programs[stage], parameters != nullptr ? parameters[stage] : nullptr};
        GpuProgram* bound[GraphicsHelper::kStageCount];
        const GpuProgramParameters* boundParameters[GraphicsHelper::kStageCount];
        const uint8_t* values[GraphicsHelper::kStageCount];
        m_ShaderValues.clear();
        GraphicsHelper::SetupShaderParameters(m_ShaderValues, stages, sheet, flags, bound, boundParameters, values);
        // The matrix-changed bits stay as the device leaves them: both devices upload the view
        // and projection at the next draw from what setting the programs marked.
        return threadable->SetShadersThreadable(bound, boundParameters, values);
    }
    WriteCommand(kGfxCmd_SetShadersMainThread);
    ShadersHeader header;
    for (int stage = 0; stage < 6; ++stage)
    {
        header.programs[stage] = programs[stage];
        header.parameters[stage] = parameters != nullptr ? parameters[stage] : nullptr;
    }
    WriteValue(header);
    StreamRecord& record = m_Records[m_RecordingDepth];
    const bool patching = IsRecordingDisplayList() && m_CurrentStream == &m_DisplayListStream;
    for (int stage = 0; stage < 6; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        const GpuProgramParameters* stageParameters = header.parameters[stage];
        const uint32_t size = stageParameters != nullptr ? uint32_t(stageParameters->GetValuesSize()) : 0;
        WriteValue<uint32_t>(size);
        uint8_t* destination = static_cast<uint8_t*>(m_CurrentStream->GetWritePointer(RoundUpToWord(size)));
        if (size == 0)
            continue;
        bool unpatchable = false;
        const uint32_t at = patching ? m_DisplayListStream.GetCurrentSize() - RoundUpToWord(size) : 0;
        const size_t written =
            stageParameters->PrepareValues(sheet, destination, patching ? &record.patches : nullptr, at, &unpatchable);
        // The block's size is fixed; what the writer left out (textures not bound) reads as zeros.
        memset(destination + written, 0, RoundUpToWord(size) - written);
        if (unpatchable)
            record.notReplayable = true;
    }
    SubmitCommands();
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    if (properties.IsEmpty())
        return;
    if (!m_Recording)
        return m_RealDevice->SetShaderPropertiesCopied(properties);
    WriteCommand(kGfxCmd_SetShaderPropertiesCopied);
    const uint32_t size = uint32_t(properties.GetSerializedSize());
    WriteValue<uint32_t>(size);
    properties.WriteToBuffer(static_cast<uint8_t*>(m_CurrentStream->GetWritePointer(RoundUpToWord(size))));
}

void GfxDeviceClient::SetTextures(int shaderStage, int count, const GfxTextureParam* textures)
{
    if (!m_Recording)
        return m_RealDevice->SetTextures(shaderStage, count, textures);
    WriteCommand(kGfxCmd_SetTextures);
    struct
    {
        int32_t stage, count;
    } header {shaderStage, count};
    WriteValue(header);
    void* destination = m_CurrentStream->GetWritePointer(uint32_t(count) * sizeof(GfxTextureParam));
    if (count > 0)
        memcpy(destination, textures, size_t(count) * sizeof(GfxTextureParam));
}

void GfxDeviceClient::SetSamplers(int shaderStage, int count, const GfxSamplerParam* samplers)
{
    if (!m_Recording)
        return m_RealDevice->SetSamplers(shaderStage, count, samplers);
    WriteCommand(kGfxCmd_SetSamplers);
    struct
    {
        int32_t stage, count;
    } header {shaderStage, count};
    WriteValue(header);
    void* destination = m_CurrentStream->GetWritePointer(uint32_t(count) * sizeof(GfxSamplerParam));
    if (count > 0)
        memcpy(destination, samplers, size_t(count) * sizeof(GfxSamplerParam));
}

void GfxDeviceClient::SetTextureParams(TextureID texture, const GfxSamplerSettings& settings)
{
    if (!m_Recording)
        return m_RealDevice->SetTextureParams(texture, settings);
    WriteCommand(kGfxCmd_SetTextureParams);
    WriteValue<uint32_t>(texture.m_ID);
    WriteValue(settings);
    SubmitCommands();
}

void GfxDeviceClient::UpdateConstantBuffer(int id, int second, const void* data, uint32_t size)
{
    if (!m_Recording)
        return m_RealDevice->UpdateConstantBuffer(id, second, data, size);
    const bool hasData = data != nullptr && size != 0;
    WriteCommand(kGfxCmd_UpdateConstantBuffer);
    struct
    {
        int32_t id, second;
        uint32_t size;
    } header {id, second, hasData ? size : 0u};
    WriteValue(header);
    if (hasData)
        WriteBufferData(data, size, false);
    else
        SubmitCommands();
}

void GfxDeviceClient::UpdateConstantBufferBindings(const ConstantBufferBinding* oldBindings,
    const ConstantBufferBinding* newBindings, int count, int value)
{
    if (!m_Recording)
        return m_RealDevice->UpdateConstantBufferBindings(oldBindings, newBindings, count, value);
    WriteCommand(kGfxCmd_UpdateConstantBufferBindings);
    WriteValue<int32_t>(count);
    const size_t bytes = size_t(count > 0 ? count : 0) * sizeof(ConstantBufferBinding);
    void* oldDestination = m_CurrentStream->GetWritePointer(uint32_t(bytes));
    if (bytes != 0)
        memcpy(oldDestination, oldBindings, bytes);
    void* newDestination = m_CurrentStream->GetWritePointer(uint32_t(bytes));
    if (bytes != 0)
        memcpy(newDestination, newBindings, bytes);
    WriteValue<int32_t>(value);
}

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Recording)
        return m_RealDevice->ImmediateVertex(x, y, z);
    WriteCommand(kGfxCmd_ImmediateVertex);
    const float values[3] = {x, y, z};
    WriteValue(values);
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
    struct
    {
        int32_t unit;
        float x, y, z;
    } args {unit, x, y, z};
    WriteValue(args);
}

void GfxDeviceClient::ImmediateBegin(int primitive, int channelMask, uint32_t flags)
{
    if (!m_Recording)
        return m_RealDevice->ImmediateBegin(primitive, channelMask, flags);
    // The flags travel as a third word.
    WriteCommand(kGfxCmd_ImmediateBegin);
    struct
    {
        int32_t primitive, channelMask;
        uint32_t flags;
    } args {primitive, channelMask, flags};
    WriteValue(args);
    SubmitCommands();
}

void GfxDeviceClient::ImmediateEnd()
{
    BeforeDrawCall();
    if (!m_Recording)
        return m_RealDevice->ImmediateEnd();
    WriteCommand(kGfxCmd_ImmediateEnd);
    SubmitCommands();
}

size_t GfxDeviceClient::RenderSurfaceRecordSize(bool) const
{
    return sizeof(ClientRenderSurface);
}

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
    WriteValue(record);
}

bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(surface);
    if (!m_Recording)
    {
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
    record->statisticsMark = 0;
    record->loadAction = kLoadActionDontCare;
    if (!m_Recording)
    {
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
    struct
    {
        ClientRenderSurface* color;
        ClientRenderSurface* depth;
        int32_t x, y, width, height;
    } record {static_cast<ClientRenderSurface*>(color.object), static_cast<ClientRenderSurface*>(depth.object), x, y, width,
        height};
    WriteValue(record);
    SubmitCommands();
}

RenderSurfaceBase* GfxDeviceClient::GetNativeRenderSurfacePointer(RenderSurfaceBase* surface)
{
    return RealSurface(surface);
}

void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Surfaces left with marks of this frame are noted as left while marked.
    if (GetFrameStats().timerRunning)
    {
        for (int i = 0; i < GfxDevice::GetActiveRenderTargetCount(); ++i)
        {
            ClientRenderSurface* bound = static_cast<ClientRenderSurface*>(GfxDevice::GetActiveRenderColorSurface(i));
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
    if (!GetGraphicsCaps().hasNativeRenderPasses)
        return GfxDevice::BeginRenderPassImpl(setup);
    if (!m_Recording)
        return m_RealDevice->BeginRenderPass(TranslateRenderPass(setup));
    WriteCommand(kGfxCmd_BeginRenderPassImpl);
    WriteValue<int32_t>(int32_t(setup.subPasses.size()));
    for (const RenderPassSubPass& subPass : setup.subPasses)
    {
        for (const std::vector<int>* indices : {&subPass.inputs, &subPass.colorAttachments})
        {
            WriteValue<int32_t>(int32_t(indices->size()));
            const size_t bytes = indices->size() * sizeof(int32_t);
            void* destination = m_CurrentStream->GetWritePointer(uint32_t(bytes));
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
        record->backBuffer = true;
    }
}

void GfxDeviceClient::SetActiveContext(void* context)
{
    if (!RecordsToRing())
    {
        m_RealDevice->SetActiveContext(context);
        static_cast<ClientRenderSurface*>(m_BackBufferColor)->realSurface = m_RealDevice->GetBackBufferColorSurface();
        static_cast<ClientRenderSurface*>(m_BackBufferDepth)->realSurface = m_RealDevice->GetBackBufferDepthSurface();
        return;
    }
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
    delete static_cast<ClientRenderSurface*>(*record);
    *record = nullptr;
    return 0;
}

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth != 0)
    {
        LogString("A display list is already being recorded", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    ++m_RecordingDepth;
    m_ClientFlags[0] = true;
    StreamRecord& record = m_Records[m_RecordingDepth];
    memcpy(record.stageFlags, m_Records[m_RecordingDepth - 1].stageFlags, 6);
    record.shadersSet = false;
    record.deviceWord = 0;
    m_CurrentStream = record.stream;
    m_Recording = true;
    return true;
}

bool GfxDeviceClient::EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* patchSource)
{
    if (m_RecordingDepth == 0)
    {
        if (outList != nullptr)
            *outList = nullptr;
        return false;
    }
    StreamRecord& record = m_Records[m_RecordingDepth];
    WriteCommand(kGfxCmd_DisplayListEnd);
    const uint32_t size = m_DisplayListStream.GetCurrentSize();
    const bool replayable = !record.notReplayable;
    ThreadedDisplayList::RecordState state;
    state.shadersSet = record.shadersSet;
    memcpy(state.stageFlags, record.stageFlags, 6);
    state.deviceWord = record.deviceWord;
    ThreadedDisplayList* list =
        ThreadedDisplayList::Create(*this, m_DisplayListStream.GetReadDataBuffer(), size, record.patches, state);
    list->AdoptCalledLists(std::move(record.calledLists));
    record.calledLists.clear();
    // The stream is kept for the next recording.
    m_DisplayListStream.ResetWritePosition();
    record.patches.Clear();
    record.notReplayable = false;
    record.shadersSet = false;
    memset(record.stageFlags, 0, 6);
    record.deviceWord = 0;
    --m_RecordingDepth;
    m_ClientFlags[0] = m_RecordingDepth != 0;
    m_Recording = m_RecordingDepth != 0 || RecordsToRing();
    m_CurrentStream = m_Records[m_RecordingDepth].stream;
    // What was recorded takes effect now.
    list->Call(patchSource);
    if (!replayable)
    {
        list->Release();
        list = nullptr;
    }
    if (outList != nullptr)
        *outList = list;
    else if (list != nullptr)
        list->Release();
    return replayable;
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    EndGeometryJobFrame();
    const bool wasInFrame = IsInsideFrame();
    if (wasInFrame)
        EndFrame();
    // The real device recovers on this thread, with the render thread holding nothing of it.
    const bool handOver = m_Threaded;
    if (handOver)
        AcquireThreadOwnership();
    const bool handled = m_RealDevice->HandleInvalidState();
    if (handOver)
        ReleaseThreadOwnership();
    if (wasInFrame && handled)
    {
        BeginFrame();
        return true;
    }
    return handled;
}

void GfxDeviceClient::SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix)
{
    GfxDevice::SetStereoMatrix(eye, kind, matrix);
    if (!m_Recording)
        return m_RealDevice->SetStereoMatrix(eye, kind, matrix);
    WriteCommand(kGfxCmd_SetStereoMatrix);
    WriteValue<int32_t>(eye);
    WriteValue<int32_t>(kind);
    WriteValue(matrix);
}

void GfxDeviceClient::UpdateStereoMatrices(int eye)
{
    GfxDevice::UpdateStereoMatrices(eye);
    if (!m_Recording)
        return m_RealDevice->UpdateStereoMatrices(eye);
    WriteCommand(kGfxCmd_UpdateStereoMatrices);
    WriteValue<int32_t>(eye);
}

void GfxDeviceClient::SetSinglePassStereoEyeMask(int mask)
{
    if (GetSinglePassStereoEyeMask() == mask)
        return;
    GfxDevice::SetSinglePassStereoEyeMask(mask);
    if (!m_Recording)
        return m_RealDevice->SetSinglePassStereoEyeMask(mask);
    WriteCommand(kGfxCmd_SetSinglePassStereoEyeMask);
    WriteValue<int32_t>(mask);
}

void GfxDeviceClient::SaveStereoState()
{
    GfxDevice::SaveStereoState();
    if (!m_Recording)
        return m_RealDevice->SaveStereoState();
    WriteCommand(kGfxCmd_SaveStereoState);
}

void GfxDeviceClient::RestoreStereoState()
{
    GfxDevice::RestoreStereoState();
    if (!m_Recording)
        return m_RealDevice->RestoreStereoState();
    WriteCommand(kGfxCmd_RestoreStereoState);
}

void GfxDeviceClient::SetStereoVector(int eye, const float value[4])
{
    GfxDevice::SetStereoVector(eye, value);
    if (!m_Recording)
        return m_RealDevice->SetStereoVector(eye, value);
    WriteCommand(kGfxCmd_SetStereoVector);
    WriteValue<int32_t>(eye);
    struct
    {
        float v[4];
    } vector;
    memcpy(vector.v, value, sizeof(vector.v));
    WriteValue(vector);
}

void GfxDeviceClient::SetStereoVectorPair(const float values[2][4])
{
    // The base form would send each vector as a command of its own.
    GfxDevice::SetStereoVector(0, values[0]);
    GfxDevice::SetStereoVector(1, values[1]);
    if (!m_Recording)
        return m_RealDevice->SetStereoVectorPair(values);
    WriteCommand(kGfxCmd_SetStereoVectorPair);
    struct
    {
        float v[2][4];
    } pair;
    memcpy(pair.v, values, sizeof(pair.v));
    WriteValue(pair);
}

void GfxDeviceClient::SetStereoActiveEye(int eye)
{
    GfxDevice::SetStereoActiveEye(eye);
    if (!m_Recording)
        return m_RealDevice->SetStereoActiveEye(eye);
    WriteCommand(kGfxCmd_SetStereoActiveEye);
    WriteValue<int32_t>(eye);
}

void GfxDeviceClient::FinishStereoEye(int value)
{
    if (!m_Recording)
        return m_RealDevice->FinishStereoEye(value);
    WriteCommand(kGfxCmd_FinishStereoEye);
    WriteValue<int32_t>(value);
}

void GfxDeviceClient::SetSinglePassStereo(int mode)
{
    if (GetSinglePassStereo() == mode)
        return;
    GfxDevice::SetSinglePassStereo(mode);
    if (!m_Recording)
        return m_RealDevice->SetSinglePassStereo(mode);
    WriteCommand(kGfxCmd_SetSinglePassStereo);
    WriteValue<int32_t>(mode);
}

void GfxDeviceClient::SetStereoViewport(int eye, const RectInt& rect)
{
    GfxDevice::SetStereoViewport(eye, rect);
    if (!m_Recording)
        return m_RealDevice->SetStereoViewport(eye, rect);
    WriteCommand(kGfxCmd_SetStereoViewport);
    WriteValue<int32_t>(eye);
    WriteValue(rect);
}

void GfxDeviceClient::SetStereoScissorRects(const RectInt rects[2])
{
    GfxDevice::SetStereoScissorRects(rects);
    if (!m_Recording)
        return m_RealDevice->SetStereoScissorRects(rects);
    WriteCommand(kGfxCmd_SetStereoScissorRects);
    WriteValue(rects[0]);
    WriteValue(rects[1]);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!m_Recording)
        return m_RealDevice->SetRandomWriteTargetTexture(index, texture);
    WriteCommand(kGfxCmd_SetRandomWriteTargetTexture);
    WriteValue<int32_t>(index);
    WriteValue<uint32_t>(texture.m_ID);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!m_Recording)
        return m_RealDevice->SetRandomWriteTargetBuffer(index, buffer);
    WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer);
    WriteValue<int32_t>(index);
    WriteValue<uint32_t>(buffer.m_ID);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    if (!m_Recording)
        return m_RealDevice->ClearRandomWriteTargets();
    WriteCommand(kGfxCmd_ClearRandomWriteTargets);
}

void GfxDeviceClient::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    if (!m_Recording)
        return m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
    WriteCommand(kGfxCmd_DrawNullGeometry);
    WriteValue<int32_t>(topology);
    WriteValue<int32_t>(vertexCount);
    WriteValue<int32_t>(instanceCount);
}

void GfxDeviceClient::SetComputeOption230(int value)
{
    if (!m_Recording)
        return m_RealDevice->SetComputeOption230(value);
    WriteCommand(kGfxCmd_SetComputeOption230);
    WriteValue<int32_t>(value);
}

ComputeProgram* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, int size)
{
    ClientComputeProgram* box = new ClientComputeProgram();
    if (!m_Recording)
    {
        box->realProgram = m_RealDevice->CreateComputeProgram(code, size);
        return reinterpret_cast<ComputeProgram*>(box);
    }
    // The box is filled once, on the render thread: a replayed list would make a second program.
    MarkNotReplayable();
    const uint32_t bytes = code != nullptr && size > 0 ? uint32_t(size) : 0u;
    WriteCommand(kGfxCmd_CreateComputeProgram);
    WriteValue(box);
    WriteValue<uint32_t>(bytes);
    WriteBufferData(code, bytes, false);
    return reinterpret_cast<ComputeProgram*>(box);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgram*& program)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    program = nullptr;
    if (m_Recording)
    {
        // The render thread destroys the real program and frees the box.
        WriteCommand(kGfxCmd_DestroyComputeProgram);
        WriteValue(box);
        SubmitCommands();
        return;
    }
    m_RealDevice->DestroyComputeProgram(box->realProgram);
    delete box;
}

void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources& resources, void* first,
    void* second, bool flag)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    if (!RecordsToRing())
        return m_RealDevice->ResolveComputeProgramResources(box->realProgram, resources, first, second, flag);
    // The caller reads what the render thread fills in.
    ClientMainRingScope ring(m_CurrentStream, m_CommandQueue);
    WriteCommand(kGfxCmd_ResolveComputeProgramResources);
    WriteValue(box);
    WriteValue(&resources);
    WriteValue(first);
    WriteValue(second);
    WriteValue<uint8_t>(flag ? 1 : 0);
    SubmitAndWait();
}

void GfxDeviceClient::PrepareComputeDispatch(ComputeProgram* program)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->PrepareComputeDispatch(box->realProgram);
    WriteCommand(kGfxCmd_PrepareComputeDispatch);
    WriteValue(box);
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->DispatchComputeProgram(box->realProgram, x, y, z);
    WriteCommand(kGfxCmd_DispatchComputeProgram);
    WriteValue(box);
    WriteValue<int32_t>(x);
    WriteValue<int32_t>(y);
    WriteValue<int32_t>(z);
}

void GfxDeviceClient::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID buffer, uint32_t offset)
{
    ClientComputeProgram* box = ComputeProgramBox(program);
    if (box == nullptr)
        return;
    if (!m_Recording)
        return m_RealDevice->DispatchComputeProgramIndirect(box->realProgram, buffer, offset);
    WriteCommand(kGfxCmd_DispatchComputeProgramIndirect);
    WriteValue(box);
    WriteValue<uint32_t>(buffer.m_ID);
    WriteValue<uint32_t>(offset);
}
