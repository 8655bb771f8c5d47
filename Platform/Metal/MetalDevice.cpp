#include "Platform/Metal/MetalDevice.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Metal/MetalLayer.h"

namespace plat
{
uint32_t MTLPixelFormatBytesPerPixel(uint32_t format)
{
    switch (format)
    {
    case kMTLPixelFormatStencil8:
        return 1;
    case kMTLPixelFormatRGBA8Unorm:
    case kMTLPixelFormatBGRA8Unorm:
    case kMTLPixelFormatBGRA8Unorm_sRGB:
    case kMTLPixelFormatDepth32Float:
    case kMTLPixelFormatBGR10_XR:
    case kMTLPixelFormatBGR10_XR_sRGB:
        return 4;
    default:
        return 0;
    }
}

MTLTextureDescriptor MTLTextureDescriptor::Texture2D(uint32_t pixelFormat, uint32_t width, uint32_t height,
    bool mipmapped)
{
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = pixelFormat;
    descriptor.width = width;
    descriptor.height = height;
    if (mipmapped)
    {
        uint32_t levels = 1;
        for (uint32_t size = std::max(width, height); size > 1; size /= 2)
            ++levels;
        descriptor.mipmapLevelCount = levels;
    }
    return descriptor;
}

MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor, std::shared_ptr<std::vector<uint8_t>> storage)
    : m_Descriptor(descriptor), m_Storage(std::move(storage))
{
}

size_t MTLTexture::BytesPerRow() const
{
    return size_t(m_Descriptor.width) * MTLPixelFormatBytesPerPixel(m_Descriptor.pixelFormat);
}

std::shared_ptr<MTLTexture> MTLDevice::NewTexture(const MTLTextureDescriptor& descriptor)
{
    const uint32_t bytesPerPixel = MTLPixelFormatBytesPerPixel(descriptor.pixelFormat);
    if (bytesPerPixel == 0 || descriptor.width == 0 || descriptor.height == 0 || descriptor.depth == 0 ||
        !SupportsTextureSampleCount(descriptor.sampleCount) ||
        (descriptor.sampleCount > 1) != (descriptor.textureType == kMTLTextureType2DMultisample))
        return nullptr;
    const size_t size = size_t(descriptor.width) * descriptor.height * descriptor.depth * descriptor.arrayLength *
                        descriptor.sampleCount * bytesPerPixel;
    return std::make_shared<MTLTexture>(descriptor, std::make_shared<std::vector<uint8_t>>(size));
}

std::shared_ptr<MTLCommandQueue> MTLDevice::NewCommandQueue()
{
    return std::make_shared<MTLCommandQueue>(shared_from_this());
}

bool MTLDevice::SupportsTextureSampleCount(uint32_t count) const
{
    return count == 1 || count == 2 || count == 4;
}

void MTLDevice::SetTimelineHeld(bool held)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = held;
    }
    if (!held)
        AdvanceTimeline(SIZE_MAX);
}

size_t MTLDevice::AdvanceTimeline(size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        std::shared_ptr<MTLCommandBuffer> buffer;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Pending.empty())
                break;
            buffer = m_Pending.front();
            m_Pending.erase(m_Pending.begin());
        }
        buffer->Complete();
        ++done;
    }
    return done;
}

size_t MTLDevice::PendingCommandBuffers() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.size();
}

void MTLDevice::Enqueue(const std::shared_ptr<MTLCommandBuffer>& buffer)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Held)
        {
            m_Pending.push_back(buffer);
            return;
        }
    }
    buffer->Complete();
}

std::shared_ptr<MTLCommandBuffer> MTLCommandQueue::CommandBuffer()
{
    return std::make_shared<MTLCommandBuffer>(m_Device);
}

bool MTLCommandBuffer::PresentDrawable(const std::shared_ptr<MetalDrawable>& drawable)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!drawable || m_Status != MTLCommandBufferStatus::NotEnqueued)
        return false;
    for (const auto& present : m_Presents)
    {
        if (present == drawable)
            return false;
    }
    m_Presents.push_back(drawable);
    return true;
}

void MTLCommandBuffer::AddCompletedHandler(std::function<void(MTLCommandBuffer&)> handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Completed.push_back(std::move(handler));
}

bool MTLCommandBuffer::Commit()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Status != MTLCommandBufferStatus::NotEnqueued)
            return false;
        m_Status = MTLCommandBufferStatus::Committed;
    }
    m_Device->Enqueue(shared_from_this());
    return true;
}

MTLCommandBufferStatus MTLCommandBuffer::Status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

void MTLCommandBuffer::Complete()
{
    std::vector<std::shared_ptr<MetalDrawable>> presents;
    std::vector<std::function<void(MTLCommandBuffer&)>> handlers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = MTLCommandBufferStatus::Completed;
        presents.swap(m_Presents);
        handlers.swap(m_Completed);
    }
    for (const auto& drawable : presents)
        drawable->Shown();
    for (auto& handler : handlers)
        handler(*this);
}

std::shared_ptr<MTLDevice> MTLCreateSystemDefaultDevice()
{
    if (GetDeviceProfile().frameworks.count(kMetalFramework) == 0)
        return nullptr;
    static std::shared_ptr<MTLDevice> device = std::make_shared<MTLDevice>();
    return device;
}
}
