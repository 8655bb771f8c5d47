#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/VectorInt.h"

#include <cstring>

namespace
{
uint32_t RoundUp4(uint32_t size)
{
    return (size + 3u) & ~3u;
}

struct ClearArgs
{
    uint32_t flags;
    ColorRGBAf color;
    float depth;
    int32_t stencil;
};
static_assert(sizeof(ClearArgs) == 28, "the clear record is 28 bytes");

struct PresentArgs
{
    uint8_t signalPresent;
    uint8_t unused[3];
    int32_t value;
    int32_t frameId;
};
static_assert(sizeof(PresentArgs) == 12, "the present record is 12 bytes");
}

GfxDeviceClient::GfxDeviceClient(GfxDevice* realDevice, bool threaded, uint32_t ringSize)
    : GfxDevice(realDevice != nullptr ? realDevice->GetRenderer() : 4), m_RealDevice(realDevice), m_Threaded(threaded)
{
    if (m_Threaded)
    {
        m_CommandQueue = new ThreadedStreamBuffer(ThreadedStreamBuffer::kModeThreaded, ringSize, kMemGfxDevice);
        m_CurrentStream = m_CommandQueue;
        m_Worker = new GfxDeviceWorker(m_CommandQueue);
        m_Worker->SetRealDevice(realDevice);
    }
}

GfxDeviceClient::~GfxDeviceClient()
{
    if (m_Threaded)
    {
        m_CurrentStream = m_CommandQueue;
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
}

void GfxDeviceClient::StartWorkerThread()
{
    if (!m_Threaded || m_Worker->HasThread())
        return;
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseThreadOwnership();
    m_WorkerOwnsDevice = true;
    m_Worker->StartThread();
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
    void* destination = m_CurrentStream->GetWritePointer(RoundUp4(size));
    if (size != 0)
        memcpy(destination, data, size);
    SubmitCommands();
}

void GfxDeviceClient::WriteName(uint32_t firstArgument, const char* name)
{
    const uint32_t length = static_cast<uint32_t>(strlen(name)) + 1;
    struct { uint32_t argument; uint32_t length; } header {firstArgument, length};
    WriteValue(header);
    memcpy(m_CurrentStream->GetWritePointer(RoundUp4(length)), name, length);
}

void GfxDeviceClient::WriteName(const void* firstArgument, const char* name)
{
    const uint32_t length = static_cast<uint32_t>(strlen(name)) + 1;
    struct { const void* argument; uint32_t length; } header {firstArgument, length};
    WriteValue(header);
    memcpy(m_CurrentStream->GetWritePointer(RoundUp4(length)), name, length);
}

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    if (!m_Threaded)
        return m_RealDevice->InvalidateState();
    WriteCommand(kGfxCmd_InvalidateState);
}

void GfxDeviceClient::SetDeviceWord(int value)
{
    GfxDevice::SetDeviceWord(value);
    if (!m_Threaded)
        return m_RealDevice->SetDeviceWord(value);
    WriteCommand(kGfxCmd_SetDeviceWord);
    WriteValue<int32_t>(value);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    if (!m_Threaded)
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    WriteCommand(kGfxCmd_Clear);
    WriteValue(ClearArgs {clearFlags, color, depth, stencil});
    SubmitCommands();
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    GfxDevice::SetUserBackfaceMode(enable);
    if (!m_Threaded)
        return m_RealDevice->SetUserBackfaceMode(enable);
    WriteCommand(kGfxCmd_SetUserBackfaceMode);
    WriteValue<int32_t>(enable ? 1 : 0);
}

void GfxDeviceClient::SetForceCullMode(int mode)
{
    GfxDevice::SetForceCullMode(mode);
    if (!m_Threaded)
        return m_RealDevice->SetForceCullMode(mode);
    WriteCommand(kGfxCmd_SetForceCullMode);
    WriteValue<int32_t>(mode);
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (!m_Threaded)
        return m_RealDevice->SetInvertProjectionMatrix(invert);
    WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
    WriteValue<int32_t>(invert ? 1 : 0);
}

void GfxDeviceClient::BlendBarrier()
{
    if (!m_Threaded)
        return m_RealDevice->BlendBarrier();
    WriteCommand(kGfxCmd_BlendBarrier);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    GfxDevice::SetSRGBWrite(enable);
    if (!m_Threaded)
        return m_RealDevice->SetSRGBWrite(enable);
    WriteCommand(kGfxCmd_SetSRGBWrite);
    WriteValue<int32_t>(enable ? 1 : 0);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    if (!m_Threaded)
        return m_RealDevice->SetWorldMatrix(matrix);
    WriteCommand(kGfxCmd_SetWorldMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    if (!m_Threaded)
        return m_RealDevice->SetViewMatrix(matrix);
    WriteCommand(kGfxCmd_SetViewMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    if (!m_Threaded)
        return m_RealDevice->SetProjectionMatrix(matrix);
    WriteCommand(kGfxCmd_SetProjectionMatrix);
    WriteValue(matrix);
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    if (!m_Threaded)
        return m_RealDevice->UpdateViewProjectionMatrix();
    WriteCommand(kGfxCmd_UpdateViewProjectionMatrix);
}

void GfxDeviceClient::SetBackfaceMode(bool backface)
{
    GfxDevice::SetBackfaceMode(backface);
    if (!m_Threaded)
        return m_RealDevice->SetBackfaceMode(backface);
    WriteCommand(kGfxCmd_SetBackfaceMode);
    WriteValue<uint8_t>(backface ? 1 : 0);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    GfxDevice::SetViewport(rect);
    if (!m_Threaded)
        return m_RealDevice->SetViewport(rect);
    WriteCommand(kGfxCmd_SetViewport);
    WriteValue(rect);
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    GfxDevice::SetScissorRect(rect);
    if (!m_Threaded)
        return m_RealDevice->SetScissorRect(rect);
    WriteCommand(kGfxCmd_SetScissorRect);
    WriteValue(rect);
}

void GfxDeviceClient::DisableScissor()
{
    GfxDevice::DisableScissor();
    if (!m_Threaded)
        return m_RealDevice->DisableScissor();
    WriteCommand(kGfxCmd_DisableScissor);
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int size, int width,
    int height, int format, int mipCount, uint32_t uploadFlags, int usage)
{
    if (!m_Threaded)
        return m_RealDevice->UploadTexture2D(texture, dimension, data, size, width, height, format, mipCount, uploadFlags,
            usage);
    // No data travels as a null reference, so the device still sees none.
    if (data == nullptr)
        uploadFlags |= 1u;
    WriteCommand(kGfxCmd_UploadTexture2D);
    struct { uint32_t texture; int32_t dimension, size, width, height, format, mipCount; uint32_t flags; int32_t usage; }
        header {texture.m_ID, dimension, size, width, height, format, mipCount, uploadFlags, usage};
    static_assert(sizeof(header) == 36, "the upload record is 36 bytes");
    WriteValue(header);
    WriteBufferData(data, static_cast<uint32_t>(size), (uploadFlags & 1u) != 0);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y,
    int width, int height, int format)
{
    if (!m_Threaded)
        return m_RealDevice->UploadTextureSubData2D(texture, data, size, mip, x, y, width, height, format);
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    struct { uint32_t texture; int32_t size, mip, x, y, width, height, format; }
        header {texture.m_ID, size, mip, x, y, width, height, format};
    static_assert(sizeof(header) == 32, "the sub-upload record is 32 bytes");
    WriteValue(header);
    WriteBufferData(data, static_cast<uint32_t>(size), false);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (!m_Threaded)
        return m_RealDevice->DeleteTexture(texture);
    WriteCommand(kGfxCmd_DeleteTexture);
    WriteValue<uint32_t>(texture.m_ID);
}

void GfxDeviceClient::CopyTexture(TextureID source, TextureID destination)
{
    if (!m_Threaded)
        return m_RealDevice->CopyTexture(source, destination);
    WriteCommand(kGfxCmd_CopyTexture);
    struct { uint32_t source, destination; } args {source.m_ID, destination.m_ID};
    WriteValue(args);
}

void GfxDeviceClient::BeginFrame()
{
    GfxDevice::BeginFrame();
    if (!m_Threaded)
        return m_RealDevice->BeginFrame();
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
    GfxDevice::EndFrame();
    if (!m_Threaded)
        return m_RealDevice->EndFrame();
    WriteCommand(kGfxCmd_EndFrame);
}

void GfxDeviceClient::PresentFrame()
{
    PresentFrameWithValue(-1);
}

void GfxDeviceClient::PresentFrameWithValue(int value)
{
    if (!m_Threaded)
        return value == -1 ? m_RealDevice->PresentFrame() : m_RealDevice->PresentFrameWithValue(value);
    WriteCommand(kGfxCmd_PresentFrameWithValue);
    // Unpresented frames pile up only while no render thread consumes them.
    const bool signal = m_Worker->HasThread();
    WriteValue(PresentArgs {static_cast<uint8_t>(signal ? 1 : 0), {0, 0, 0}, value, ++m_FrameId});
    if (signal)
        m_FramePresented = false;
    SubmitCommands();
}

void GfxDeviceClient::FinishRendering()
{
    if (!m_Threaded)
        return m_RealDevice->FinishRendering();
    WriteCommand(kGfxCmd_FinishRendering);
    SubmitCommands();
}

void GfxDeviceClient::FinishRenderingAndWait()
{
    if (!m_Threaded)
        return m_RealDevice->FinishRenderingAndWait();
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
    m_CurrentCPUFence = GetNextCPUFence();
    WriteCommand(kGfxCmd_InsertCPUFence);
    SubmitCommands();
    return m_CurrentCPUFence;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return m_RealDevice->WaitOnCPUFence(fence);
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
    if (m_WorkerOwnsDevice || !m_Worker->HasThread())
        return;
    m_RealDevice->ReleaseThreadOwnership();
    WriteCommand(kGfxCmd_ReleaseThreadOwnership);
    SubmitAndWait();
    m_WorkerOwnsDevice = true;
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return m_RealDevice->AcquireThreadOwnership();
    if (!m_WorkerOwnsDevice || !m_Worker->HasThread())
        return;
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    SubmitAndWait();
    m_WorkerOwnsDevice = false;
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership(pthread_self());
}

bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination)
{
    if (!m_Threaded)
        return m_RealDevice->CaptureScreenshot(x, y, width, height, destination);
    int32_t result = 0;
    WriteCommand(kGfxCmd_CaptureScreenshot);
    struct { int32_t x, y, width, height; uint8_t* destination; int32_t* result; }
        args {x, y, width, height, destination, &result};
    WriteValue(args);
    SubmitAndWait();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destinationX,
    int destinationY)
{
    if (!m_Threaded)
        return m_RealDevice->ReadbackImage(image, x, y, width, height, destinationX, destinationY);
    int32_t result = 0;
    WriteCommand(kGfxCmd_ReadbackImage);
    struct { ImageReference* image; int32_t x, y, width, height, destinationX, destinationY; int32_t* result; }
        args {&image, x, y, width, height, destinationX, destinationY, &result};
    WriteValue(args);
    SubmitAndWait();
    return result != 0;
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (!m_Threaded)
        return m_RealDevice->SetGlobalDepthBias(bias, slopeBias);
    WriteCommand(kGfxCmd_SetGlobalDepthBias);
    WriteValue(bias);
    WriteValue(slopeBias);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    GfxDevice::SetWireframe(wire);
    if (!m_Threaded)
        return m_RealDevice->SetWireframe(wire);
    WriteCommand(kGfxCmd_SetWireframe);
    WriteValue<int32_t>(wire ? 1 : 0);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Threaded)
        return m_RealDevice->SetTextureName(texture, name);
    WriteCommand(kGfxCmd_SetTextureName);
    WriteName(texture.m_ID, name != nullptr ? name : "");
}

void GfxDeviceClient::IssuePluginEventCallback(void (*callback)(int), int eventId)
{
    if (!m_Threaded)
        return m_RealDevice->IssuePluginEventCallback(callback, eventId);
    WriteCommand(kGfxCmd_IssuePluginEventCallback);
    WriteValue(callback);
    WriteValue<int32_t>(eventId);
    SubmitCommands();
}

bool GfxDeviceClient::SupportsTextureReadback() const
{
    return m_RealDevice != nullptr && m_RealDevice->SupportsTextureReadback();
}
