#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat
{
class MetalDrawable;

// Pixel formats (the values of the phone's Metal pixel formats).
enum MTLPixelFormat : uint32_t
{
    kMTLPixelFormatInvalid = 0,
    kMTLPixelFormatRGBA8Unorm = 70,
    kMTLPixelFormatBGRA8Unorm = 80,
    kMTLPixelFormatBGRA8Unorm_sRGB = 81,
    kMTLPixelFormatDepth32Float = 252,
    kMTLPixelFormatStencil8 = 253,
    kMTLPixelFormatBGR10_XR = 554,
    kMTLPixelFormatBGR10_XR_sRGB = 555,
};

enum MTLTextureType : uint32_t
{
    kMTLTextureType2D = 2,
    kMTLTextureType2DMultisample = 4,
};

enum MTLTextureUsage : uint32_t
{
    kMTLTextureUsageShaderRead = 1,
    kMTLTextureUsageShaderWrite = 2,
    kMTLTextureUsageRenderTarget = 4,
};

// Bytes per pixel of a format; 0 for formats this layer does not know.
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

    static MTLTextureDescriptor Texture2D(uint32_t pixelFormat, uint32_t width, uint32_t height, bool mipmapped);
};

// A texture with real memory: width × height × samples × bytes per pixel (level 0 only).
class MTLTexture
{
public:
    MTLTexture(const MTLTextureDescriptor& descriptor, std::shared_ptr<std::vector<uint8_t>> storage);

    const MTLTextureDescriptor& Descriptor() const { return m_Descriptor; }
    uint32_t Width() const { return m_Descriptor.width; }
    uint32_t Height() const { return m_Descriptor.height; }
    uint32_t PixelFormat() const { return m_Descriptor.pixelFormat; }
    uint32_t SampleCount() const { return m_Descriptor.sampleCount; }
    uint32_t TextureType() const { return m_Descriptor.textureType; }
    uint32_t Usage() const { return m_Descriptor.usage; }
    size_t BytesPerRow() const;
    uint8_t* Bytes() { return m_Storage->data(); }
    const uint8_t* Bytes() const { return m_Storage->data(); }
    size_t Size() const { return m_Storage->size(); }
    // The memory, which a texture made from a pixel buffer shares with it.
    const std::shared_ptr<std::vector<uint8_t>>& Storage() const { return m_Storage; }

    std::string label;

private:
    MTLTextureDescriptor m_Descriptor;
    std::shared_ptr<std::vector<uint8_t>> m_Storage;
};

class MTLDevice;

enum class MTLCommandBufferStatus
{
    NotEnqueued,
    Committed,
    Completed,
};

// Recorded work for the device's timeline; this part carries presents only.
class MTLCommandBuffer : public std::enable_shared_from_this<MTLCommandBuffer>
{
public:
    explicit MTLCommandBuffer(std::shared_ptr<MTLDevice> device)
        : m_Device(std::move(device)) {}

    // Shows the drawable when the buffer completes. Presenting twice, or after commit, is
    // refused (false).
    bool PresentDrawable(const std::shared_ptr<MetalDrawable>& drawable);
    void AddCompletedHandler(std::function<void(MTLCommandBuffer&)> handler);
    // Hands the buffer to the device's timeline; once only.
    bool Commit();
    MTLCommandBufferStatus Status() const;

private:
    friend class MTLDevice;
    void Complete();

    std::shared_ptr<MTLDevice> m_Device;
    mutable std::mutex m_Mutex;
    MTLCommandBufferStatus m_Status = MTLCommandBufferStatus::NotEnqueued;
    std::vector<std::shared_ptr<MetalDrawable>> m_Presents;
    std::vector<std::function<void(MTLCommandBuffer&)>> m_Completed;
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

    std::string Name() const { return "Cobblecart recording device"; }
    // Null for a descriptor with zero size, unknown format or a sample count the device
    // does not support.
    std::shared_ptr<MTLTexture> NewTexture(const MTLTextureDescriptor& descriptor);
    std::shared_ptr<MTLCommandQueue> NewCommandQueue();
    // Sample counts 1, 2 and 4 (what the devices of the time had).
    bool SupportsTextureSampleCount(uint32_t count) const;

    void SetTimelineHeld(bool held);
    // Completes up to `count` committed buffers, oldest first; answers how many completed.
    size_t AdvanceTimeline(size_t count);
    size_t PendingCommandBuffers() const;

private:
    friend class MTLCommandBuffer;
    void Enqueue(const std::shared_ptr<MTLCommandBuffer>& buffer);

    mutable std::mutex m_Mutex;
    bool m_Held = false;
    std::vector<std::shared_ptr<MTLCommandBuffer>> m_Pending;
};

// The system default device: null unless the device profile has the Metal framework.
std::shared_ptr<MTLDevice> MTLCreateSystemDefaultDevice();
}
