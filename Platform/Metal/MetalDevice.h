#pragma once

#include "Platform/Metal/MetalPipeline.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace plat
{
class MetalDrawable;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLBlitCommandEncoder;
class MTLComputeCommandEncoder;

// Pixel formats (the values of the phone's Metal pixel formats).
enum MTLPixelFormat : uint32_t
{
    kMTLPixelFormatInvalid = 0,
    kMTLPixelFormatA8Unorm = 1,
    kMTLPixelFormatR8Unorm = 10,
    kMTLPixelFormatR8Unorm_sRGB = 11,
    kMTLPixelFormatR16Unorm = 20,
    kMTLPixelFormatR16Float = 25,
    kMTLPixelFormatRG8Unorm = 30,
    kMTLPixelFormatRG8Unorm_sRGB = 31,
    kMTLPixelFormatB5G6R5Unorm = 40,
    kMTLPixelFormatA1BGR5Unorm = 41,
    kMTLPixelFormatABGR4Unorm = 42,
    kMTLPixelFormatR32Uint = 53,
    kMTLPixelFormatR32Float = 55,
    kMTLPixelFormatRG16Unorm = 60,
    kMTLPixelFormatRG16Float = 65,
    kMTLPixelFormatRGBA8Unorm = 70,
    kMTLPixelFormatRGBA8Unorm_sRGB = 71,
    kMTLPixelFormatBGRA8Unorm = 80,
    kMTLPixelFormatBGRA8Unorm_sRGB = 81,
    kMTLPixelFormatRGB10A2Unorm = 90,
    kMTLPixelFormatRG11B10Float = 92,
    kMTLPixelFormatRGB9E5Float = 93,
    kMTLPixelFormatRG32Uint = 103,
    kMTLPixelFormatRG32Float = 105,
    kMTLPixelFormatRGBA16Unorm = 110,
    kMTLPixelFormatRGBA16Sint = 113,
    kMTLPixelFormatRGBA16Float = 115,
    kMTLPixelFormatRGBA32Uint = 123,
    kMTLPixelFormatRGBA32Float = 125,
    kMTLPixelFormatGBGR422 = 240,
    kMTLPixelFormatDepth32Float = 252,
    kMTLPixelFormatStencil8 = 253,
    kMTLPixelFormatBGRA10_XR = 552,
    kMTLPixelFormatBGRA10_XR_sRGB = 553,
    kMTLPixelFormatBGR10_XR = 554,
    kMTLPixelFormatBGR10_XR_sRGB = 555,
};

enum MTLTextureType : uint32_t
{
    kMTLTextureType2D = 2,
    kMTLTextureType2DArray = 3,
    kMTLTextureType2DMultisample = 4,
    kMTLTextureTypeCube = 5,
    kMTLTextureTypeCubeArray = 6,
    kMTLTextureType3D = 7,
};

enum MTLTextureUsage : uint32_t
{
    kMTLTextureUsageShaderRead = 1,
    kMTLTextureUsageShaderWrite = 2,
    kMTLTextureUsageRenderTarget = 4,
    kMTLTextureUsagePixelFormatView = 16,
};

enum MTLStorageMode : uint32_t
{
    kMTLStorageModeShared = 0,
    kMTLStorageModeManaged = 1,
    kMTLStorageModePrivate = 2,
    kMTLStorageModeMemoryless = 3,
};

enum MTLLoadAction : uint32_t
{
    kMTLLoadActionDontCare = 0,
    kMTLLoadActionLoad = 1,
    kMTLLoadActionClear = 2,
};

enum MTLStoreAction : uint32_t
{
    kMTLStoreActionDontCare = 0,
    kMTLStoreActionStore = 1,
    kMTLStoreActionMultisampleResolve = 2,
    kMTLStoreActionStoreAndMultisampleResolve = 3,
};

// What a discarded attachment (a don't-care load or store) holds afterwards: every byte this
// value, so that content a pass did not keep shows.
inline constexpr uint8_t kMTLDiscardedByte = 0xCD;

// How a format lays out memory: blocks of blockWidth x blockHeight pixels of `bytes` each.
struct MTLPixelFormatLayout
{
    uint32_t blockWidth = 0;
    uint32_t blockHeight = 0;
    uint32_t bytes = 0;
};
// Zero for formats this layer does not know.
MTLPixelFormatLayout GetMTLPixelFormatLayout(uint32_t format);
// Bytes per pixel of an uncompressed format; 0 for compressed and unknown formats.
uint32_t MTLPixelFormatBytesPerPixel(uint32_t format);

struct MTLTextureDescriptor
{
    uint32_t textureType = kMTLTextureType2D;
    uint32_t pixelFormat = kMTLPixelFormatRGBA8Unorm;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t arrayLength = 1;
    uint32_t sampleCount = 1;
    uint32_t usage = kMTLTextureUsageShaderRead;
    uint32_t storageMode = kMTLStorageModeShared;

    static MTLTextureDescriptor Texture2D(uint32_t pixelFormat, uint32_t width, uint32_t height, bool mipmapped);
};

struct MTLRegion
{
    uint32_t x = 0, y = 0, z = 0;
    uint32_t width = 0, height = 0, depth = 1;
};

// A texture with real memory: for each slice (array element, or cube face) every mip level,
// level after level; a multisampled texel holds its samples one after another.
class MTLTexture
{
public:
    MTLTexture(const MTLTextureDescriptor& descriptor, std::shared_ptr<std::vector<uint8_t>> storage,
        std::shared_ptr<MTLDevice> device = nullptr, size_t offset = 0);

    const MTLTextureDescriptor& Descriptor() const { return m_Descriptor; }
    uint32_t Width() const { return m_Descriptor.width; }
    uint32_t Height() const { return m_Descriptor.height; }
    uint32_t Depth() const { return m_Descriptor.depth; }
    uint32_t PixelFormat() const { return m_Descriptor.pixelFormat; }
    uint32_t SampleCount() const { return m_Descriptor.sampleCount; }
    uint32_t TextureType() const { return m_Descriptor.textureType; }
    uint32_t Usage() const { return m_Descriptor.usage; }
    uint32_t StorageMode() const { return m_Descriptor.storageMode; }
    uint32_t MipmapLevelCount() const { return m_Descriptor.mipmapLevelCount; }
    uint32_t ArrayLength() const { return m_Descriptor.arrayLength; }
    // Array elements times faces.
    uint32_t SliceCount() const;
    // Level 0 row size (the whole texture for a single-level 2D texture).
    size_t BytesPerRow() const { return LevelBytesPerRow(0); }
    size_t LevelBytesPerRow(uint32_t level) const;
    size_t LevelBytesPerImage(uint32_t level) const;
    uint32_t LevelWidth(uint32_t level) const;
    uint32_t LevelHeight(uint32_t level) const;
    uint32_t LevelDepth(uint32_t level) const;
    // Where a level of a slice starts in Bytes().
    size_t ImageOffset(uint32_t level, uint32_t slice) const;
    uint8_t* Bytes() { return m_Storage->data() + m_Offset; }
    const uint8_t* Bytes() const { return m_Storage->data() + m_Offset; }
    size_t Size() const { return m_Storage->size() - m_Offset; }
    // The memory, which a texture made from a pixel buffer (or a view) shares with it.
    const std::shared_ptr<std::vector<uint8_t>>& Storage() const { return m_Storage; }

    // The CPU paths (replaceRegion:..., getBytes:...). Bytes per row (and image) of 0 stand for
    // the tight size. A region outside the level, or a memoryless texture, is a usage error.
    void ReplaceRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow,
        size_t bytesPerImage);
    void GetBytes(void* out, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region, uint32_t level,
        uint32_t slice) const;
    // A view over the same memory in another format of the same texel size (and with the
    // pixel-format-view usage); null with a usage error otherwise.
    std::shared_ptr<MTLTexture> NewTextureView(uint32_t pixelFormat) const;
    std::shared_ptr<MTLTexture> NewTextureView(uint32_t pixelFormat, uint32_t textureType, uint32_t firstLevel,
        uint32_t levelCount, uint32_t firstSlice, uint32_t sliceCount) const;

    std::string label;
    // Set on views: the texture they were made from.
    std::shared_ptr<const MTLTexture> parentTexture;

private:
    friend class MTLDevice;
    bool CheckRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const char* what) const;

    MTLTextureDescriptor m_Descriptor;
    std::shared_ptr<std::vector<uint8_t>> m_Storage;
    std::weak_ptr<MTLDevice> m_Device;
    size_t m_Offset = 0;
    uint32_t m_FirstLevel = 0;
    uint32_t m_ParentLevels = 0;
};

// A buffer with real memory.
class MTLBuffer
{
public:
    explicit MTLBuffer(size_t length)
        : m_Bytes(length) {}
    size_t Length() const { return m_Bytes.size(); }
    uint8_t* Contents() { return m_Bytes.data(); }
    const uint8_t* Contents() const { return m_Bytes.data(); }
    std::string label;

private:
    std::vector<uint8_t> m_Bytes;
};

struct MTLClearColor
{
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;
};

struct MTLRenderPassAttachmentDescriptor
{
    std::shared_ptr<MTLTexture> texture;
    uint32_t level = 0;
    uint32_t slice = 0;
    uint32_t depthPlane = 0;
    std::shared_ptr<MTLTexture> resolveTexture;
    uint32_t resolveLevel = 0;
    uint32_t resolveSlice = 0;
    uint32_t loadAction = kMTLLoadActionDontCare;
    uint32_t storeAction = kMTLStoreActionDontCare;
};
struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    MTLClearColor clearColor;
};
struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};
struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};

class MTLRenderPassDescriptor
{
public:
    static constexpr size_t kColorAttachmentCount = 8;
    std::array<MTLRenderPassColorAttachmentDescriptor, kColorAttachmentCount> colorAttachments;
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;

    std::shared_ptr<MTLRenderPassDescriptor> Copy() const { return std::make_shared<MTLRenderPassDescriptor>(*this); }
};

enum class MTLCommandBufferStatus
{
    NotEnqueued = 0,
    Enqueued = 1,
    Committed = 2,
    Scheduled = 3,
    Completed = 4,
};

// Recorded work for the device's timeline: what the encoders wrote runs, in order, when the
// buffer completes; then its drawables are shown and its completed handlers run.
class MTLCommandBuffer : public std::enable_shared_from_this<MTLCommandBuffer>
{
public:
    explicit MTLCommandBuffer(std::shared_ptr<MTLDevice> device)
        : m_Device(std::move(device)) {}

    // Shows the drawable when the buffer completes. Presenting twice, or after commit, is
    // refused (false).
    bool PresentDrawable(const std::shared_ptr<MetalDrawable>& drawable);
    void AddCompletedHandler(std::function<void(MTLCommandBuffer&)> handler);
    // Reserves the buffer's place in its queue.
    void Enqueue();
    // Hands the buffer to the device's timeline; once only. A commit with an encoder still
    // open is a usage error.
    bool Commit();
    MTLCommandBufferStatus Status() const;
    // Block until the buffer completed; waiting on a buffer not committed is a usage error.
    void WaitUntilCompleted();
    void WaitUntilScheduled();

    // One encoder at a time, before commit (else a usage error and null).
    std::shared_ptr<MTLRenderCommandEncoder> RenderCommandEncoder(const MTLRenderPassDescriptor& descriptor);
    std::shared_ptr<MTLBlitCommandEncoder> BlitCommandEncoder();
    std::shared_ptr<MTLComputeCommandEncoder> ComputeCommandEncoder();

    const std::shared_ptr<MTLDevice>& Device() const { return m_Device; }
    size_t PresentCount() const;
    std::string label;

private:
    friend class MTLDevice;
    friend class MTLCommandEncoder;
    void Complete();
    // Work that runs when the buffer completes.
    void Record(std::function<void()> work);
    bool BeginEncoder(const char* kind);
    void EncoderEnded();

    std::shared_ptr<MTLDevice> m_Device;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Completed;
    MTLCommandBufferStatus m_Status = MTLCommandBufferStatus::NotEnqueued;
    bool m_EncoderOpen = false;
    std::vector<std::function<void()>> m_Work;
    std::vector<std::shared_ptr<MetalDrawable>> m_Presents;
    size_t m_PresentCount = 0;
    std::vector<std::function<void(MTLCommandBuffer&)>> m_Handlers;
};

// The encoders' shared part: what they record goes to their command buffer until EndEncoding;
// a use after that is a usage error.
class MTLCommandEncoder
{
public:
    explicit MTLCommandEncoder(std::shared_ptr<MTLCommandBuffer> buffer)
        : m_Buffer(std::move(buffer)) {}
    virtual ~MTLCommandEncoder() = default;
    void EndEncoding();
    bool IsEnded() const { return m_Ended; }
    std::string label;

protected:
    // False (and a usage error) once ended.
    bool Usable(const char* what) const;
    void Record(std::function<void()> work) { m_Buffer->Record(std::move(work)); }
    virtual void OnEnd() {}
    MTLDevice& Device() const { return *m_Buffer->Device(); }

    std::shared_ptr<MTLCommandBuffer> m_Buffer;
    bool m_Ended = false;
};

struct MTLViewport
{
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};
struct MTLScissorRect
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// The state a render encoder draws with.
struct MTLRenderEncoderState
{
    std::shared_ptr<MTLRenderPipelineState> pipeline;
    std::shared_ptr<MTLDepthStencilState> depthStencil;
    uint32_t stencilReference = 0;
    // 0 none, 1 front, 2 back; winding 0 clockwise, 1 counter-clockwise.
    uint32_t cullMode = 0;
    uint32_t winding = 0;
    float depthBias = 0, slopeScale = 0, depthBiasClamp = 0;
    // 0 clip, 1 clamp; fill 0 fill, 1 lines.
    uint32_t depthClipMode = 0;
    uint32_t fillMode = 0;
    MTLViewport viewport;
    MTLScissorRect scissor;
    MTLTwinResources vertex;
    MTLTwinResources fragment;
};

// One draw as the encoder was given it, with the state it was drawn with.
struct MTLDrawRecord
{
    uint32_t primitiveType = kMTLPrimitiveTypeTriangle;
    bool indexed = false;
    uint32_t vertexStart = 0, vertexCount = 0;
    uint32_t indexCount = 0, indexType = kMTLIndexTypeUInt16;
    std::shared_ptr<MTLBuffer> indexBuffer;
    size_t indexBufferOffset = 0;
    uint32_t instanceCount = 1;
    std::shared_ptr<MTLBuffer> indirectBuffer;
    size_t indirectBufferOffset = 0;
    MTLRenderEncoderState state;
    // The pass's colour attachment 0 texture (null for none).
    std::shared_ptr<MTLTexture> target;
};

// A render pass: its load actions run where the encoder was made, its store actions and
// resolves where it ends. Draws are recorded with the state they were given; those whose
// pipeline's functions both have twins are rasterized when the command buffer completes.
class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    MTLRenderCommandEncoder(std::shared_ptr<MTLCommandBuffer> buffer, const MTLRenderPassDescriptor& descriptor);
    void SetViewport(const MTLViewport& viewport);
    void SetScissorRect(const MTLScissorRect& rect);
    const MTLRenderPassDescriptor& Descriptor() const { return m_Descriptor; }
    const MTLViewport& Viewport() const { return m_State.viewport; }
    const MTLScissorRect& ScissorRect() const { return m_State.scissor; }
    size_t ViewportCalls() const { return m_ViewportCalls; }
    size_t ScissorCalls() const { return m_ScissorCalls; }

    void SetRenderPipelineState(const std::shared_ptr<MTLRenderPipelineState>& state);
    void SetDepthStencilState(const std::shared_ptr<MTLDepthStencilState>& state);
    void SetStencilReferenceValue(uint32_t value);
    void SetCullMode(uint32_t mode);
    void SetFrontFacingWinding(uint32_t winding);
    void SetDepthBias(float bias, float slopeScale, float clamp);
    void SetDepthClipMode(uint32_t mode);
    void SetTriangleFillMode(uint32_t mode);
    void SetVertexBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index);
    void SetFragmentBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index);
    void SetVertexTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index);
    void SetFragmentTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index);
    void SetVertexSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index);
    void SetFragmentSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index);
    void DrawPrimitives(uint32_t type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount = 1);
    void DrawIndexedPrimitives(uint32_t type, uint32_t indexCount, uint32_t indexType, const std::shared_ptr<MTLBuffer>& indexBuffer,
        size_t indexBufferOffset, uint32_t instanceCount = 1);
    void DrawPrimitivesIndirect(uint32_t type, const std::shared_ptr<MTLBuffer>& indirectBuffer, size_t indirectOffset);
    void DrawIndexedPrimitivesIndirect(uint32_t type, uint32_t indexType, const std::shared_ptr<MTLBuffer>& indexBuffer,
        size_t indexBufferOffset, const std::shared_ptr<MTLBuffer>& indirectBuffer, size_t indirectOffset);

    const MTLRenderEncoderState& State() const { return m_State; }
    const std::vector<MTLDrawRecord>& Draws() const { return m_Draws; }
    // Calls of each state setter, counted also when they repeat the current value.
    size_t PipelineStateCalls() const { return m_PipelineCalls; }
    size_t DepthStencilStateCalls() const { return m_DepthStencilCalls; }
    size_t TextureCalls() const { return m_TextureCalls; }
    size_t SamplerCalls() const { return m_SamplerCalls; }

private:
    void OnEnd() override;
    void AddDraw(MTLDrawRecord record);
    MTLRenderPassDescriptor m_Descriptor;
    MTLRenderEncoderState m_State;
    std::vector<MTLDrawRecord> m_Draws;
    size_t m_ViewportCalls = 0;
    size_t m_ScissorCalls = 0;
    size_t m_PipelineCalls = 0;
    size_t m_DepthStencilCalls = 0;
    size_t m_TextureCalls = 0;
    size_t m_SamplerCalls = 0;
};

// Copies and mipmaps, executed on the CPU when the buffer completes.
class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    using MTLCommandEncoder::MTLCommandEncoder;
    // Blocks of the same byte size; the region must lie inside both levels.
    void CopyFromTexture(const std::shared_ptr<MTLTexture>& source, uint32_t sourceSlice, uint32_t sourceLevel,
        const MTLRegion& sourceRegion, const std::shared_ptr<MTLTexture>& destination, uint32_t destinationSlice,
        uint32_t destinationLevel, uint32_t destinationX, uint32_t destinationY, uint32_t destinationZ);
    void CopyFromBuffer(const std::shared_ptr<MTLBuffer>& source, size_t sourceOffset,
        const std::shared_ptr<MTLBuffer>& destination, size_t destinationOffset, size_t size);
    // Box-filters every level from the one above (8-bit and 32-bit float channels; other formats
    // keep their levels).
    void GenerateMipmaps(const std::shared_ptr<MTLTexture>& texture);
    void FillBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, size_t length, uint8_t value);
};

// One dispatch with the state it ran with.
struct MTLDispatchRecord
{
    std::shared_ptr<MTLComputePipelineState> pipeline;
    uint32_t groups[3] = {1, 1, 1};
    uint32_t threads[3] = {1, 1, 1};
    MTLTwinResources resources;
    std::shared_ptr<MTLBuffer> indirectBuffer;
    size_t indirectBufferOffset = 0;
};

// Dispatches run through the kernel's twin when the buffer completes (others are recorded).
class MTLComputeCommandEncoder : public MTLCommandEncoder
{
public:
    using MTLCommandEncoder::MTLCommandEncoder;
    void SetComputePipelineState(const std::shared_ptr<MTLComputePipelineState>& state);
    void SetBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index);
    void SetTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index);
    void SetSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index);
    void DispatchThreadgroups(const uint32_t groups[3], const uint32_t threads[3]);
    // The group counts are three 32-bit words read from the buffer when the dispatch runs.
    void DispatchThreadgroupsIndirect(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, const uint32_t threads[3]);
    const std::vector<MTLDispatchRecord>& Dispatches() const { return m_Dispatches; }

private:
    std::shared_ptr<MTLComputePipelineState> m_Pipeline;
    MTLTwinResources m_Resources;
    std::vector<MTLDispatchRecord> m_Dispatches;
};

class MTLCommandQueue
{
public:
    explicit MTLCommandQueue(std::shared_ptr<MTLDevice> device)
        : m_Device(std::move(device)) {}
    std::shared_ptr<MTLCommandBuffer> CommandBuffer();
    const std::shared_ptr<MTLDevice>& Device() const { return m_Device; }
    std::string label;

private:
    std::shared_ptr<MTLDevice> m_Device;
};

// The recording Metal device. Its GPU timeline completes committed command buffers at once,
// unless a test holds it (SetTimelineHeld), then they complete in commit order as the test
// advances it.
class MTLDevice : public std::enable_shared_from_this<MTLDevice>
{
public:
    MTLDevice() = default;

    // Kept as set; a device name may be none (`hasName` false).
    std::string name = "Apple A10 GPU";
    bool hasName = true;
    // Feature sets the device supports (the phone's numbering: 1 GPU family 2 v1, 4 family 3 v1,
    // 7 family 3 v2); the default is an A10-class phone.
    std::set<uint32_t> featureSets = {0, 1, 2, 3, 4, 5, 6, 7};
    bool SupportsFeatureSet(uint32_t set) const { return featureSets.count(set) != 0; }

    std::string Name() const { return name; }
    // Null for a descriptor with zero size, unknown format or a sample count the device
    // does not support.
    std::shared_ptr<MTLTexture> NewTexture(const MTLTextureDescriptor& descriptor);
    std::shared_ptr<MTLBuffer> NewBuffer(size_t length);
    std::shared_ptr<MTLBuffer> NewBuffer(const void* bytes, size_t length);
    std::shared_ptr<MTLCommandQueue> NewCommandQueue();
    // Sample counts 1, 2 and 4 (what the devices of the time had).
    bool SupportsTextureSampleCount(uint32_t count) const;

    void SetTimelineHeld(bool held);
    // Completes up to `count` committed buffers, oldest first; answers how many completed.
    size_t AdvanceTimeline(size_t count);
    size_t PendingCommandBuffers() const;
    uint64_t CommittedCommandBuffers() const;
    uint64_t CompletedCommandBuffers() const;

    // Checked usage rules: each broken rule is kept (and printed to standard error).
    void ReportUsageError(const std::string& text);
    std::vector<std::string> TakeUsageErrors();

    // The shader side. A library's entry points are what its source declares; a source with an
    // "#error" line fails with that line's text as the error (and no library).
    std::shared_ptr<MTLLibrary> NewLibraryWithSource(const std::string& source, const MTLCompileOptions& options,
        std::string* error);
    // Null with an error for a missing function or one of the wrong kind.
    std::shared_ptr<MTLRenderPipelineState> NewRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor,
        std::string* error);
    std::shared_ptr<MTLDepthStencilState> NewDepthStencilState(const MTLDepthStencilDescriptor& descriptor);
    std::shared_ptr<MTLSamplerState> NewSamplerState(const MTLSamplerDescriptor& descriptor);
    std::shared_ptr<MTLComputePipelineState> NewComputePipelineState(const std::shared_ptr<MTLFunction>& function,
        std::string* error);
    // How many of each object the device made.
    struct ObjectCounts
    {
        size_t libraries = 0, renderPipelines = 0, depthStencilStates = 0, samplers = 0, computePipelines = 0;
    };
    ObjectCounts Counts() const;
    // While on, every draw recorded by any encoder is also kept here, in order.
    void SetDrawLogEnabled(bool enabled);
    std::vector<MTLDrawRecord> TakeDrawLog();
    // Draws that ran through twins (rasterized), over the device's life.
    size_t ExecutedDrawCount() const;
    // The encoders' side of the two above.
    void LogDraw(const MTLDrawRecord& record);
    void CountExecutedDraw();

private:
    friend class MTLCommandBuffer;
    void Enqueue(const std::shared_ptr<MTLCommandBuffer>& buffer);

    mutable std::mutex m_Mutex;
    bool m_Held = false;
    std::vector<std::shared_ptr<MTLCommandBuffer>> m_Pending;
    uint64_t m_Committed = 0;
    uint64_t m_CompletedCount = 0;
    std::vector<std::string> m_UsageErrors;
    ObjectCounts m_Counts;
    bool m_DrawLogEnabled = false;
    std::vector<MTLDrawRecord> m_DrawLog;
    size_t m_ExecutedDraws = 0;
};

// The system default device: null unless the device profile has the Metal framework.
std::shared_ptr<MTLDevice> MTLCreateSystemDefaultDevice();
}
