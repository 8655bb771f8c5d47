/*
 * Implements the graphics device on Metal around one open command buffer, to which the render,
 * compute and blit encoders belong. EnsureCommandBuffer opens it and Commit submits it. A frame
 * runs from BeginFrameWithBackBuffer, which advances the frame number and binds the back buffer,
 * to CommitFrame, whose completion handler reports that number as completed and frees a place in
 * the throttle. Buffers are stamped with the same number, which tells BufferMetal when memory may
 * be rewritten. Texture and surface calls mostly check their arguments and pass them to the Metal
 * helpers.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Platform/Metal/MetalDevice.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalCaps.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Platform/Core/DeviceProfile.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

GfxDeviceMetal* CreateGfxDeviceMetal()
{
    LookupMetalClasses();
    shell::InitMainDisplayRendering();
    std::shared_ptr<plat::MTLDevice> device = shell::MetalDevice();
    // Without a Metal device no object is made, and the caller gets null.
    if (!device)
        return nullptr;
    // The capabilities are global and are filled before the device exists, since its frame and
    // colour gamut code reads them.
    InitializeMetalCaps(GetGraphicsCaps(), *device, DetectMetalCapsInputs());
    return new GfxDeviceMetal(std::move(device));
}

GfxDeviceMetal::GfxDeviceMetal(std::shared_ptr<plat::MTLDevice> device)
    : GfxThreadableDevice(16), m_Device(std::move(device)), m_VertexDeclarations(std::make_unique<VertexDeclarationCacheMetal>())
{
    // The throttle starts with one permit per frame allowed in flight. CommitFrame takes one, and
    // the completion of the frame gives it back.
    m_FrameThrottle.Signal(kMaxFramesInFlight);
    m_BackBufferColorRecord.color = true;
    m_BackBufferColorRecord.backBuffer = true;
    m_BackBufferDepthRecord.color = false;
    m_BackBufferDepthRecord.backBuffer = true;
    m_BackBufferColor = &m_BackBufferColorRecord;
    m_BackBufferDepth = &m_BackBufferDepthRecord;
    // The device's own records are the targets from the start, so there is a back buffer to name
    // before the shell supplies one.
    m_Targets.color[0] = m_BackBufferColor;
    m_Targets.depth = m_BackBufferDepth;
    m_Targets.colorCount = 1;
    // Static, so it serves every scratch buffer, the ring created next and the pools inside
    // BufferMetal alike.
    MetalScratchBuffer::SetDevice(m_Device);
    m_ScratchRing = std::make_unique<MetalScratchBuffer>(0, 4194304, 16, 4);
    ClearRandomWriteTargets();
    InvalidateState();
    ResetFrameStats();
    // Sixteen bytes of ones for channels that a draw's vertices lack: a program reading colour
    // gets opaque white.
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultVertexStream = m_Device->NewBuffer(ones, sizeof(ones));
    m_StereoState.Initialize(&m_StereoImpl, this);
    // Sent last, when the members above are set up; the destructor sends the shutdown event first,
    // before it takes them down.
    SendGraphicsDeviceEvent(kGfxDeviceEventInitialize);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    SendGraphicsDeviceEvent(kGfxDeviceEventShutdown);
    DestroyDynamicVBO();
    ReleaseDefaultDeviceResources();
    delete m_ClearVertex;
    delete m_ClearFragment;
    m_ClearVertex = m_ClearFragment = nullptr;
    // Metal requires encoders to be ended before their command buffer is committed, so the pass is
    // closed first.
    EndRenderPass(true);
    Commit(0);
    // The cache clears itself again when it is destroyed, and then finds both maps empty.
    m_VertexDeclarations->ClearVertexDeclarations();
    m_ScratchRing.reset();
    MetalScratchBuffer::ProcessDeferredPageReleases(true);
    MetalScratchBuffer::SetDevice(nullptr);
    ReleaseMetalTextures();
    SetCurrentCommandBufferMTL(nullptr);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
}

// Makes sure a command buffer is open on the right queue. The shell's queue is preferred; if it
// has none, the queue already in use is kept, or one is created.
void GfxDeviceMetal::EnsureCommandBuffer()
{
    std::shared_ptr<plat::MTLCommandQueue> queue = shell::MainDisplayCommandQueue();
    if (!queue)
    {
        if (!m_Command.queue)
            m_Command.queue = m_Device->NewCommandQueue();
        queue = m_Command.queue;
    }
    // An open buffer belongs to the queue that made it. When the queue changes, the buffer is
    // submitted to the old one, and since Commit leaves none open, a new one is created below.
    if (m_Command.queue && m_Command.buffer && queue != m_Command.queue)
    {
        InvalidateState();
        Commit(0);
    }
    m_Command.queue = queue;
    if (!m_Command.buffer)
        CreateCommandBuffer();
}

void GfxDeviceMetal::CreateCommandBuffer()
{
    m_Command.buffer = m_Command.queue->CommandBuffer();
    // Enqueuing fixes the buffer's place in the queue's execution order now, and not when it is
    // committed.
    m_Command.buffer->Enqueue();
    SetCurrentCommandBufferMTL(m_Command.buffer);
}

// Submits the open command buffer and leaves none open; without one it does nothing. Mode 2 waits
// until the GPU has completed it, mode 1 until it is scheduled, and other values return at once.
// Only the compute encoder is ended here, so a caller with a render encoder must end that first.
void GfxDeviceMetal::Commit(int waitMode)
{
    if (!m_Command.buffer)
        return;
    EndComputeEncoder();
    // The local reference keeps the buffer alive for the waits below, while the device already
    // shows none open.
    std::shared_ptr<plat::MTLCommandBuffer> buffer = std::move(m_Command.buffer);
    m_Command.buffer.reset();
    SetCurrentCommandBufferMTL(nullptr);
    buffer->Commit();
    m_ConstantBuffers.DropCapacity();
    if (waitMode == 2)
        buffer->WaitUntilCompleted();
    else if (waitMode == 1)
        buffer->WaitUntilScheduled();
}

void GfxDeviceMetal::BeginRenderEncoder(const plat::MTLRenderPassDescriptor& descriptor)
{
    // Kept as a copy, so it does not depend on how long the caller's descriptor lives.
    m_Command.passDescriptor = descriptor.Copy();
    EnsureCommandBuffer();
    m_Command.renderEncoder = m_Command.buffer->RenderCommandEncoder(descriptor);
    m_TargetFormatIndex = -1;
    // A new Metal encoder starts without any bindings, so the textures bound so far have to be set
    // on it again.
    if (m_Command.renderEncoder)
        RebindMetalTextures(m_TextureBindings, *m_Device, *m_Command.renderEncoder);
}

void GfxDeviceMetal::EndRenderEncoder()
{
    m_Command.passDescriptor.reset();
    if (m_Command.renderEncoder)
        m_Command.renderEncoder->EndEncoding();
    m_Command.renderEncoder.reset();
}

void GfxDeviceMetal::EndComputeEncoder()
{
    if (m_Command.computeEncoder)
        m_Command.computeEncoder->EndEncoding();
    m_Command.computeEncoder.reset();
}

// Metal allows one active encoder per command buffer: the caller must have ended the render and
// compute encoders before this, and must end the blit encoder before another starts.
std::shared_ptr<plat::MTLBlitCommandEncoder> GfxDeviceMetal::BlitEncoder()
{
    EnsureCommandBuffer();
    return m_Command.buffer->BlitCommandEncoder();
}

void GfxDeviceMetal::BeginFrame()
{
    // The first frame has no present before it to begin it.
    if (!m_FrameBegun)
        BeginFrameWithBackBuffer(shell::MainDisplayEngineColorBuffer(), shell::MainDisplayEngineDepthBuffer());
    GfxDevice::BeginFrame();
}

void GfxDeviceMetal::EndFrame()
{
    GfxDevice::EndFrame();
}

// Ends one frame and begins the next. The shell's end-of-frame work comes before CommitFrame
// submits the command buffer, and the next frame asks for the back buffer surfaces only after
// StartDisplaysFrame.
void GfxDeviceMetal::PresentFrame()
{
    EndRenderPass(false);
    ZizavFrameStats stats;
    stats.draws = GetFrameStats();
    // Without a timing manager the timing fields keep their initial values.
    if (const FrameTimingManager* timing = GetFrameTimingManager())
    {
        stats.latestTimings = timing->GetLatestTimings();
        stats.cpuTimerFrequency = timing->GetCpuTimerFrequency();
        stats.gpuTimerFrequency = timing->GetGpuTimerFrequency();
    }
    // The statistics live on this stack frame, so the pointer must not be kept after the call.
    shell::NotifyPresent(&stats);
    shell::EndDisplaysFrame();
    CommitFrame();
    shell::StartDisplaysFrame();
    BeginFrameWithBackBuffer(shell::MainDisplayEngineColorBuffer(), shell::MainDisplayEngineDepthBuffer());
}

// Submits the frame, first blocking while kMaxFramesInFlight earlier frames are still unfinished,
// so the CPU cannot run further ahead of the GPU.
void GfxDeviceMetal::CommitFrame()
{
    m_FrameThrottle.Wait();
    if (m_Command.buffer)
    {
        // Captured by value because the counter will usually have moved on when the GPU finishes
        // this frame.
        const uint32_t frame = MetalFrameCounters::FrameNumber();
        CappedSemaphore* throttle = &m_FrameThrottle;
        // Metal takes completion handlers only before the commit, so this has to precede the call
        // below.
        m_Command.buffer->AddCompletedHandler([frame, throttle](plat::MTLCommandBuffer&) {
            MetalFrameCounters::SetCompleted(frame);
            throttle->Signal(1);
        });
    }
    else
        m_FrameThrottle.Signal(1);
    Commit(0);
}

void GfxDeviceMetal::BeginFrameWithBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    m_FrameBegun = true;
    // Advanced before the frame's work, so that buffers written from here on carry the same number
    // that CommitFrame later reports as completed.
    MetalFrameCounters::NextFrame();
    EnsureCommandBuffer();
    // The shell's surfaces are this device's own records, also behind a client.
    SetBackBufferColorDepthSurface(color != nullptr ? GetNativeRenderSurfacePointer(color) : nullptr,
        depth != nullptr ? GetNativeRenderSurfacePointer(depth) : nullptr);
    // Each frame starts from a cleared back buffer; the setup below takes its load and store
    // actions from these records.
    m_BackBufferColor->loadAction = kLoadActionClear;
    m_BackBufferDepth->loadAction = kLoadActionClear;
    if (GetGraphicsCaps().metal.hasMetalFamily3)
        m_BackBufferColor->metalFlags = m_BackBufferDepth->metalFlags = 0;
    RenderTargetSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.depth = m_BackBufferDepth;
    setup.colorCount = 1;
    setup.colorLoadAction[0] = m_BackBufferColor->loadAction;
    setup.colorStoreAction[0] = m_BackBufferColor->storeAction;
    setup.depthLoadAction = m_BackBufferDepth->loadAction;
    setup.depthStoreAction = m_BackBufferDepth->storeAction;
    SetRenderTargetsImpl(setup, nullptr, nullptr);
    shell::BindMainDisplayEngineBuffers();
    m_ScratchRing->BeginFrame();
    MetalScratchBuffer::ProcessDeferredPageReleases(false);
    m_ConstantBuffers.Reset();
}

void GfxDeviceMetal::FinishRendering()
{
    EndRenderPass(true);
    Commit(0);
}

// Leaves a new command buffer open after submitting the old one, which FinishRendering alone does
// not.
void GfxDeviceMetal::FinishRenderingAndWait()
{
    FinishRendering();
    EnsureCommandBuffer();
}

// Returns when the GPU has finished the given command buffer and any writes still pending for this
// buffer. It may submit the device's open command buffer, so the caller can lose the current
// render pass.
void GfxDeviceMetal::WaitForCommandBuffer(BufferMetal& buffer, plat::MTLCommandBuffer& commandBuffer)
{
    // A buffer that is not yet committed would never complete, so waiting on it first would hang.
    // The open work is submitted, and a new command buffer takes its place.
    if (commandBuffer.Status() < plat::MTLCommandBufferStatus::Committed)
    {
        if (m_Command.renderEncoder)
            EndRenderPass(true);
        buffer.gpuWritesPending = false;
        Commit(0);
        EnsureCommandBuffer();
    }
    // Covers the committed and scheduled states; a buffer that has completed or failed needs no
    // wait.
    if (commandBuffer.Status() <= plat::MTLCommandBufferStatus::Scheduled)
        commandBuffer.WaitUntilCompleted();
    // Pending writes sit in the open command buffer, so it is submitted and waited for. The branch
    // above clears the flag when it has already submitted them.
    if (buffer.gpuWritesPending)
    {
        if (m_Command.renderEncoder)
            EndRenderPass(true);
        Commit(2);
        EnsureCommandBuffer();
        buffer.gpuWritesPending = false;
    }
}

void GfxDeviceMetal::RegisterComputeBuffer(uint32_t id, BufferMetal* buffer)
{
    // Holds a plain pointer without owning it: the buffer adds itself on construction and removes
    // itself in ReleaseStorage.
    m_ComputeBuffers[id] = buffer;
}

void GfxDeviceMetal::UnregisterComputeBuffer(uint32_t id)
{
    m_ComputeBuffers.erase(id);
}

GfxBuffer* GfxDeviceMetal::CreateBuffer(const GfxBufferDesc& desc, const void* initialData)
{
    BufferMetal* buffer = new BufferMetal(this, desc, initialData, false);
    RegisterBuffer(buffer);
    return buffer;
}

// Replaces the whole contents, so the data must hold GetSize() bytes.
void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr || data == nullptr)
        return;
    // Both waits come before BeginWrite: a GPU write finishing later could overwrite the new data,
    // or be missed when the old contents are copied to fresh memory.
    metal->WaitForGPUWrites();
    metal->WaitForCounterWrites();
    if (uint8_t* target = metal->BeginWrite(metal->dataOffset, metal->GetSize()))
        memcpy(target, data, metal->GetSize());
    metal->EndWrite();
}

// The offset counts from the start of the data, after a compute buffer's four leading bytes. A
// size of 0 means the rest of the page. The caller must check for null, and finish with
// EndBufferWrite, which stamps the frame.
void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr)
        return nullptr;
    metal->WaitForGPUWrites();
    metal->WaitForCounterWrites();
    return metal->BeginWrite(metal->dataOffset + offset, size);
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer != nullptr)
        static_cast<BufferMetal*>(buffer)->EndWrite();
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* buffer)
{
    GfxDevice::DeleteBuffer(buffer);
}

void GfxDeviceMetal::GetBufferData(GfxBuffer* buffer, void* destination, int offset, int size)
{
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr || destination == nullptr || size <= 0 || !metal->storage.buffer)
        return;
    metal->WaitForGPUWrites();
    // Limits the copy to what the storage holds. With 68 bytes of storage, a data offset of 4 and
    // an offset of 60, a request for 16 bytes copies 4 and leaves the rest of the destination
    // untouched; a start beyond the end copies nothing.
    const size_t available = metal->storage.size > metal->dataOffset + size_t(offset) ? metal->storage.size - metal->dataOffset - size_t(offset) : 0;
    memcpy(destination, metal->storage.contents + metal->storage.offset + metal->dataOffset + offset, std::min(size_t(size), available));
}

void* GfxDeviceMetal::GetNativeBufferPointer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    // Native code may hand the buffer to the GPU this frame: its memory is not reused before
    // the frame completes.
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    metal->storage.frame = int32_t(MetalFrameCounters::FrameNumber());
    return metal->storage.buffer.get();
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (buffer == nullptr || name == nullptr)
        return;
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    // The name is kept as well as applied, because a write that moves the buffer to fresh memory
    // has to label that again.
    metal->label = name;
    metal->SetLabel();
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations->GetVertexDeclaration(layout);
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int size, int width, int height,
    int format, int mipCount, uint32_t, int)
{
    if (!texture.IsValid() || width <= 0 || height <= 0)
        return;
    // Any dimension other than 3D becomes a plain 2D texture, and a negative size counts as 0. The
    // depth is 1 in both cases.
    CreateMetalTexture(*m_Device, texture, dimension == kTexDim3D ? kTexDim3D : kTexDim2D, format, data, size_t(std::max(size, 0)),
        width, height, 1, mipCount, 0);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int, int x, int y, int width,
    int height, int format)
{
    UpdateMetalTextureRegion(texture, data, x, y, width, height, format);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size, int format,
    int mipCount, int, uint32_t)
{
    // The data size is that of a single face, and faces are square, so one size serves for width
    // and height.
    if (texture.IsValid() && size > 0)
        CreateMetalTexture(*m_Device, texture, kTexDimCube, format, data, size_t(std::max(faceDataSize, 0)), size, size, 1,
            mipCount, 0);
}

namespace
{
// Volumes and arrays come with the pixel format of their texture format (and its colour space),
// as the OpenGL ES device takes them; 0 when the pixel format has no texture format.
int TextureFormatOfUpload(int pixelFormat, int* colorSpace)
{
    // Returning 0 for a pixel format out of range makes the callers' test for a positive format
    // skip the upload.
    if (pixelFormat <= 0 || uint32_t(pixelFormat) >= kPixelFormatCount)
        return 0;
    *colorSpace = IsSRGBFormat(uint32_t(pixelFormat)) ? 1 : 0;
    return GetTextureFormatOfPixelFormat(uint32_t(pixelFormat));
}
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth,
    int pixelFormat, int mipCount, uint32_t)
{
    int colorSpace = 0;
    const int format = TextureFormatOfUpload(pixelFormat, &colorSpace);
    if (texture.IsValid() && format > 0 && width > 0 && height > 0 && depth > 0)
        CreateMetalTexture(*m_Device, texture, kTexDim3D, format, data, size_t(std::max(size, 0)), width, height, depth, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture2DArray(TextureID texture, const uint8_t* data, int elementSize, int width, int height,
    int count, int pixelFormat, int mipCount, uint32_t)
{
    int colorSpace = 0;
    const int format = TextureFormatOfUpload(pixelFormat, &colorSpace);
    if (texture.IsValid() && format > 0 && width > 0 && height > 0)
        CreateMetalTexture(*m_Device, texture, kTexDim2DArray, format, data, size_t(std::max(elementSize, 0)), width, height,
            count, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureCubeArray(TextureID texture, const uint8_t* data, int faceDataSize, int width,
    int cubemapCount, int pixelFormat, int mipCount, uint32_t)
{
    int colorSpace = 0;
    const int format = TextureFormatOfUpload(pixelFormat, &colorSpace);
    if (texture.IsValid() && format > 0 && width > 0)
        CreateMetalTexture(*m_Device, texture, kTexDimCubeArray, format, data, size_t(std::max(faceDataSize, 0)), width, width,
            cubemapCount, mipCount, colorSpace);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    UnregisterMetalTexture(texture);
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, const GfxSamplerSettings& settings)
{
    SetMetalTextureParams(texture, settings);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    return GetMetalTexture(texture).get();
}

namespace
{
constexpr int kColorGamutSRGB = 0;
constexpr int kColorGamutDisplayP3 = 3;
constexpr int kScreenGamutP3 = 1;

// The first gamut of the player's list the device and the main screen can show.
int PlayerColorGamut()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    if (settings == nullptr)
        return kColorGamutSRGB;
    const plat::DeviceProfile& profile = plat::GetDeviceProfile();
    const bool p3Screen = profile.mainScreen && profile.mainScreen->displayGamut == kScreenGamutP3;
    // The list order is the preference. With Display P3 before sRGB, a P3 screen with wide colour
    // formats gets P3 and others fall through to sRGB; gamuts other than these two are passed
    // over.
    for (int gamut : settings->m_ColorGamuts)
    {
        if (gamut == kColorGamutSRGB)
            return gamut;
        if (gamut == kColorGamutDisplayP3 && p3Screen && GetGraphicsCaps().hasWideColorFormats)
            return gamut;
    }
    return kColorGamutSRGB;
}
}

int GfxDeviceMetal::GetNativeTextureFormatValue()
{
    return PlayerColorGamut() == kColorGamutDisplayP3 ? 27 : 0;
}

void GfxDeviceMetal::UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params)
{
    std::shared_ptr<plat::MTLTexture> texture = GetMetalTexture(TextureID(params.textureID));
    // Without a callback or a known texture neither call is made, so a callback sees both events
    // or none.
    if (callback == nullptr || !texture)
        return;
    params.format = GetMetalReadbackFormat(texture->PixelFormat());
    params.width = int(texture->Width());
    params.height = int(texture->Height());
    // The row size of a one-pixel-wide image gives the bytes per pixel.
    params.bytesPerPixel = GetRowBytesFromWidthAndFormat(1, params.format);
    params.data = nullptr;
    // The first call asks for pixels, which the callback offers by setting data; leaving it null
    // skips the upload. The second call follows either way, after the pixels have been used, so
    // the callback can release them there.
    callback(7, &params);
    // The whole first level, in the format the callback was told.
    if (params.data != nullptr)
        UpdateMetalTextureRegion(TextureID(params.textureID), static_cast<const uint8_t*>(params.data), 0, 0, int(texture->Width()),
            int(texture->Height()), GetMetalReadbackFormat(texture->PixelFormat()));
    callback(8, &params);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, void* nativeTexture, int format)
{
    GfxDevice::RegisterNativeTexture(texture, nativeTexture, format);
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    GfxDevice::UnregisterNativeTexture(texture);
}

void GfxDeviceMetal::CopyTexture(TextureID source, TextureID destination)
{
    // The views decide whether the pair may be copied and how. From a 256 x 256 source to a 128 x
    // 64 destination, the region copied is 128 x 64.
    MetalTextureCopyViews views(source, destination, false);
    if (!views.allowed)
        return;
    // The whole copy stays inside the smaller of the two textures.
    CopyTextureCore(views.source, 0, 0, 0, 0, 0, views.destination, 0, 0, 0, 0, 0, views.sliceCount, views.mipCount,
        std::min(views.source->Width(), views.destination->Width()), std::min(views.source->Height(), views.destination->Height()),
        std::min(views.source->Depth(), views.destination->Depth()), views.blockWidth, views.blitCompatible);
}

bool GfxDeviceMetal::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    CreateMetalColorSurface(*m_Device, *surface, format);
    return true;
}

bool GfxDeviceMetal::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int format)
{
    CreateMetalDepthSurface(*m_Device, *surface, format);
    return true;
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        DestroyMetalSurfaceTextures(*this, *surface);
}

void GfxDeviceMetal::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // The back buffer records are members of this device, not separate allocations, so they must
    // not reach the base class, which disposes of surfaces.
    if (surface == &m_BackBufferColorRecord || surface == &m_BackBufferDepthRecord || surface == nullptr)
        return;
    ReleaseMetalSurfaceTextures(*surface);
    GfxDevice::DeallocRenderSurface(surface);
}

void GfxDeviceMetal::ReleaseRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    // The null test matters because unused target slots are null too, and an empty handle would
    // otherwise match them.
    bool current = surface != nullptr && m_Targets.depth == surface;
    for (int i = 0; i < 8; ++i)
        current = current || (surface != nullptr && m_Targets.color[i] == surface);
    // A surface still bound as depth or in one of the eight colour slots is replaced by the back
    // buffer before its release, so the current targets do not keep pointing at it.
    if (current)
    {
        EndRenderPass(false);
        RenderTargetSetup setup;
        setup.color[0] = m_BackBufferColor;
        setup.depth = m_BackBufferDepth;
        setup.colorCount = 1;
        SetRenderTargetsImpl(setup, nullptr, nullptr);
    }
    GfxDevice::ReleaseRenderSurface(handle);
}
