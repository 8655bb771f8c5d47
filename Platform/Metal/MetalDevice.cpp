/*
 * Implements the Metal device, its textures and buffers, and command submission in ordinary
 * memory. A texture is a descriptor over a shared byte vector, and its views address the same
 * vector with their own levels and slices. Command buffers gather closures from one encoder at a
 * time; Commit hands the buffer to the device, which completes it at once or queues it behind a
 * held timeline. Completing runs the work, shows the drawables, calls the handlers and then wakes
 * the waiters. Device and command buffer have a mutex each, released before recorded work runs or
 * an error is reported.
 */
#include "Platform/Metal/MetalDevice.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Metal/MetalClasses.h"
#include "Platform/Metal/MetalLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat
{
// Returns block width, block height and bytes per block. Uncompressed formats are 1x1 blocks, so
// the same rounding arithmetic serves both kinds. Callers take a size of 0 bytes to mean an
// unsupported format.
MTLPixelFormatLayout GetMTLPixelFormatLayout(uint32_t format)
{
    switch (format)
    {
    case kMTLPixelFormatA8Unorm:
    case kMTLPixelFormatR8Unorm:
    case kMTLPixelFormatR8Unorm_sRGB:
    case kMTLPixelFormatStencil8:
        return {1, 1, 1};
    case kMTLPixelFormatR16Unorm:
    case kMTLPixelFormatR16Float:
    case kMTLPixelFormatRG8Unorm:
    case kMTLPixelFormatRG8Unorm_sRGB:
    case kMTLPixelFormatB5G6R5Unorm:
    case kMTLPixelFormatA1BGR5Unorm:
    case kMTLPixelFormatABGR4Unorm:
        return {1, 1, 2};
    case kMTLPixelFormatR32Uint:
    case kMTLPixelFormatR32Float:
    case kMTLPixelFormatRG16Unorm:
    case kMTLPixelFormatRG16Float:
    case kMTLPixelFormatRGBA8Unorm:
    case kMTLPixelFormatRGBA8Unorm_sRGB:
    case kMTLPixelFormatBGRA8Unorm:
    case kMTLPixelFormatBGRA8Unorm_sRGB:
    case kMTLPixelFormatRGB10A2Unorm:
    case kMTLPixelFormatRG11B10Float:
    case kMTLPixelFormatRGB9E5Float:
    case kMTLPixelFormatDepth32Float:
    case kMTLPixelFormatBGR10_XR:
    case kMTLPixelFormatBGR10_XR_sRGB:
        return {1, 1, 4};
    case kMTLPixelFormatRG32Uint:
    case kMTLPixelFormatRG32Float:
    case kMTLPixelFormatRGBA16Unorm:
    case kMTLPixelFormatRGBA16Sint:
    case kMTLPixelFormatRGBA16Float:
    case kMTLPixelFormatBGRA10_XR:
    case kMTLPixelFormatBGRA10_XR_sRGB:
        return {1, 1, 8};
    case kMTLPixelFormatRGBA32Uint:
    case kMTLPixelFormatRGBA32Float:
        return {1, 1, 16};
    // Two neighbouring texels share these 4 bytes, so the format counts as a 2x1 block.
    case kMTLPixelFormatGBGR422:
        return {2, 1, 4};
    default:
        break;
    }
    // PVRTC 2 bpp (160, 161, 164, 165) and 4 bpp (162, 163, 166, 167).
    if (format >= 160 && format <= 167)
        return (format & 2) == 0 ? MTLPixelFormatLayout {8, 4, 8} : MTLPixelFormatLayout {4, 4, 8};
    // EAC R11 (170-173), ETC2 RGB8 and RGB8A1 (180-183): 8 bytes; EAC RG11 and RGBA8: 16.
    if ((format >= 170 && format <= 173) || (format >= 180 && format <= 183))
        return {4, 4, 8};
    if (format >= 174 && format <= 179)
        return {4, 4, 16};
    // ASTC: sRGB 186-200 and LDR 204-218 in the same order of block sizes.
    static const struct
    {
        uint32_t srgb, ldr, width, height;
    } astc[] = {{186, 204, 4, 4}, {187, 205, 5, 4}, {188, 206, 5, 5}, {189, 207, 6, 5}, {190, 208, 6, 6},
        {192, 210, 8, 5}, {193, 211, 8, 6}, {194, 212, 8, 8}, {195, 213, 10, 5}, {196, 214, 10, 6},
        {197, 215, 10, 8}, {198, 216, 10, 10}, {199, 217, 12, 10}, {200, 218, 12, 12}};
    // The table has no entry for 191 or 209, so those values fall through to the unsupported
    // result.
    for (const auto& entry : astc)
    {
        if (format == entry.srgb || format == entry.ldr)
            return {entry.width, entry.height, 16};
    }
    return {};
}

// Gives 0 for block formats, whose texels have no byte size of their own, as well as for
// unsupported ones.
uint32_t MTLPixelFormatBytesPerPixel(uint32_t format)
{
    const MTLPixelFormatLayout layout = GetMTLPixelFormatLayout(format);
    return layout.blockWidth == 1 && layout.blockHeight == 1 ? layout.bytes : 0;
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
        // Counts halvings down to 1 on the longer side: 100x60 goes 100, 50, 25, 12, 6, 3, 1 and
        // so gets 7 levels.
        uint32_t levels = 1;
        for (uint32_t size = std::max(width, height); size > 1; size /= 2)
            ++levels;
        descriptor.mipmapLevelCount = levels;
    }
    return descriptor;
}

namespace
{
// Adds up the levels of one slice, then multiplies by array length and cube faces. A 4x4 RGBA8
// texture with 3 levels takes 64 + 16 + 4 = 84 bytes per slice, or 504 as a cube. This must stay
// in step with ImageOffset, which walks the same layout.
size_t TextureBytes(const MTLTextureDescriptor& descriptor, const MTLPixelFormatLayout& layout)
{
    const uint32_t faces = descriptor.textureType == kMTLTextureTypeCube || descriptor.textureType == kMTLTextureTypeCubeArray ? 6 : 1;
    size_t perSlice = 0;
    for (uint32_t level = 0; level < descriptor.mipmapLevelCount; ++level)
    {
        const size_t w = std::max(1u, descriptor.width >> level), h = std::max(1u, descriptor.height >> level);
        // Depth shrinks with the level for 3D textures, whereas array slices keep their number at
        // each level.
        const size_t d = descriptor.textureType == kMTLTextureType3D ? std::max(1u, descriptor.depth >> level) : 1;
        perSlice += (w + layout.blockWidth - 1) / layout.blockWidth * ((h + layout.blockHeight - 1) / layout.blockHeight) *
                    layout.bytes * d * descriptor.sampleCount;
    }
    return perSlice * descriptor.arrayLength * faces;
}
}

// Storage is shared so that views can outlive the texture they came from. m_ParentLevels starts as
// the texture's own level count, and NewTextureView replaces it for views.
MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor, std::shared_ptr<std::vector<uint8_t>> storage,
    std::shared_ptr<MTLDevice> device, size_t offset)
    : m_Descriptor(descriptor), m_Storage(std::move(storage)), m_Device(device), m_Offset(offset), m_ParentLevels(descriptor.mipmapLevelCount)
{
}

// Counts cube faces as separate slices, so a cube array of length 2 has 12.
uint32_t MTLTexture::SliceCount() const
{
    const uint32_t type = m_Descriptor.textureType;
    const uint32_t faces = type == kMTLTextureTypeCube || type == kMTLTextureTypeCubeArray ? 6 : 1;
    return std::max(1u, m_Descriptor.arrayLength) * faces;
}

uint32_t MTLTexture::LevelWidth(uint32_t level) const
{
    // A side stops shrinking at 1, so a 256x4 texture is 16x1 at level 4.
    return std::max(1u, m_Descriptor.width >> level);
}

uint32_t MTLTexture::LevelHeight(uint32_t level) const
{
    return std::max(1u, m_Descriptor.height >> level);
}

// Types other than 3D have a single plane; their layers are reached through the slice instead.
uint32_t MTLTexture::LevelDepth(uint32_t level) const
{
    return m_Descriptor.textureType == kMTLTextureType3D ? std::max(1u, m_Descriptor.depth >> level) : 1;
}

size_t MTLTexture::LevelBytesPerRow(uint32_t level) const
{
    const MTLPixelFormatLayout layout = GetMTLPixelFormatLayout(m_Descriptor.pixelFormat);
    if (layout.bytes == 0)
        return 0;
    // Partial blocks count as whole ones: 10 texels in 4-wide, 16-byte blocks make 3 blocks, or 48
    // bytes. Samples are stored side by side and widen the row.
    return size_t(LevelWidth(level) + layout.blockWidth - 1) / layout.blockWidth * layout.bytes * m_Descriptor.sampleCount;
}

// Covers one depth plane, so callers multiply by the plane index themselves.
size_t MTLTexture::LevelBytesPerImage(uint32_t level) const
{
    const MTLPixelFormatLayout layout = GetMTLPixelFormatLayout(m_Descriptor.pixelFormat);
    if (layout.bytes == 0)
        return 0;
    return LevelBytesPerRow(level) * ((LevelHeight(level) + layout.blockHeight - 1) / layout.blockHeight);
}

// The result is added to Bytes(). All levels of one slice come before the next slice, so in a 4x4
// RGBA8 texture with 3 levels (84 bytes per slice), level 1 of slice 2 is at 2 * 84 + 64 = 232.
size_t MTLTexture::ImageOffset(uint32_t level, uint32_t slice) const
{
    // Views of some levels address the levels of the texture they were made from.
    const uint32_t levels = m_ParentLevels;
    MTLTextureDescriptor whole = m_Descriptor;
    whole.width = m_Descriptor.width << m_FirstLevel;
    whole.height = m_Descriptor.height << m_FirstLevel;
    size_t perSlice = 0, before = 0;
    for (uint32_t l = 0; l < levels; ++l)
    {
        const size_t w = std::max(1u, whole.width >> l), h = std::max(1u, whole.height >> l);
        const MTLPixelFormatLayout layout = GetMTLPixelFormatLayout(m_Descriptor.pixelFormat);
        const size_t d = whole.textureType == kMTLTextureType3D ? std::max(1u, whole.depth >> l) : 1;
        const size_t bytes = (w + layout.blockWidth - 1) / layout.blockWidth *
                             ((h + layout.blockHeight - 1) / layout.blockHeight) * layout.bytes * d * whole.sampleCount;
        // Levels ahead of the wanted one move the start; every level, including those outside a
        // view, counts towards the distance between slices.
        if (l < level + m_FirstLevel)
            before += bytes;
        perSlice += bytes;
    }
    return perSlice * slice + before;
}

// Guards the CPU copies: a false result means they must not touch the storage, and the reason has
// been reported if the device still exists.
bool MTLTexture::CheckRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const char* what) const
{
    // The texture does not keep the device alive, so it may already be gone.
    std::shared_ptr<MTLDevice> device = m_Device.lock();
    auto fail = [&](const char* why) {
        if (device)
            device->ReportUsageError(std::string(what) + " on texture \"" + label + "\": " + why);
        return false;
    };
    if (m_Descriptor.storageMode == kMTLStorageModeMemoryless)
        return fail("memoryless textures have no CPU-visible memory");
    if (level >= m_Descriptor.mipmapLevelCount || slice >= SliceCount())
        return fail("level or slice out of range");
    // An empty region counts as a mistake here, not as a copy of nothing. The level was checked
    // above, so the size queries are valid.
    if (region.width == 0 || region.height == 0 || region.depth == 0 || region.x + region.width > LevelWidth(level) ||
        region.y + region.height > LevelHeight(level) || region.z + region.depth > LevelDepth(level))
        return fail("region outside the level");
    return true;
}

namespace
{
// Copies rows of a region between a texture level and tightly or loosely packed CPU memory.
template<typename Copy>
void WalkRegion(const MTLTexture& texture, const MTLRegion& region, uint32_t level, uint32_t slice,
    size_t bytesPerRow, size_t bytesPerImage, Copy copy)
{
    const MTLPixelFormatLayout layout = GetMTLPixelFormatLayout(texture.PixelFormat());
    // Sizes are in blocks: a 10x10 region of 4x4, 16-byte blocks has 3 rows of 48 bytes.
    const size_t rowBytes = size_t(region.width + layout.blockWidth - 1) / layout.blockWidth * layout.bytes;
    const size_t rows = (region.height + layout.blockHeight - 1) / layout.blockHeight;
    // A stride of 0 stands for tight packing, so in that example the rows are 48 bytes apart and
    // the images 144.
    if (bytesPerRow == 0)
        bytesPerRow = rowBytes;
    if (bytesPerImage == 0)
        bytesPerImage = bytesPerRow * rows;
    const size_t base = texture.ImageOffset(level, slice);
    for (uint32_t z = 0; z < region.depth; ++z)
    {
        for (size_t row = 0; row < rows; ++row)
        {
            // The region's origin is divided down to blocks, so with 4x4 blocks a y of 8 starts at
            // block row 2.
            const size_t offset = base + (region.z + z) * texture.LevelBytesPerImage(level) +
                                  (region.y / layout.blockHeight + row) * texture.LevelBytesPerRow(level) +
                                  region.x / layout.blockWidth * layout.bytes;
            // The callback gets the texture offset, the CPU offset and the byte count. It alone
            // decides the direction, which lets ReplaceRegion and GetBytes share this walk.
            copy(offset, z * bytesPerImage + row * bytesPerRow, rowBytes);
        }
    }
}
}

void MTLTexture::ReplaceRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const void* bytes,
    size_t bytesPerRow, size_t bytesPerImage)
{
    // Null data is ignored without a report, before the region is looked at.
    if (bytes == nullptr || !CheckRegion(region, level, slice, "replaceRegion"))
        return;
    uint8_t* target = Bytes();
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    WalkRegion(*this, region, level, slice, bytesPerRow, bytesPerImage,
        [&](size_t texture, size_t cpu, size_t count) { memcpy(target + texture, source + cpu, count); });
}

void MTLTexture::GetBytes(void* out, size_t bytesPerRow, size_t bytesPerImage, const MTLRegion& region, uint32_t level,
    uint32_t slice) const
{
    // When the check fails the caller's memory is left as it was.
    if (out == nullptr || !CheckRegion(region, level, slice, "getBytes"))
        return;
    const uint8_t* source = Bytes();
    uint8_t* target = static_cast<uint8_t*>(out);
    WalkRegion(*this, region, level, slice, bytesPerRow, bytesPerImage,
        [&](size_t texture, size_t cpu, size_t count) { memcpy(target + cpu, source + texture, count); });
}

std::shared_ptr<MTLTexture> MTLTexture::NewTextureView(uint32_t pixelFormat) const
{
    // Keeps the type and spans all levels and slices, so the format is the one thing that changes.
    return NewTextureView(pixelFormat, m_Descriptor.textureType, 0, m_Descriptor.mipmapLevelCount, 0, SliceCount());
}

// Makes a second texture object over the same bytes, so a write through either is seen by both. A
// refused view is reported and gives null.
std::shared_ptr<MTLTexture> MTLTexture::NewTextureView(uint32_t pixelFormat, uint32_t textureType, uint32_t firstLevel,
    uint32_t levelCount, uint32_t firstSlice, uint32_t sliceCount) const
{
    std::shared_ptr<MTLDevice> device = m_Device.lock();
    const MTLPixelFormatLayout from = GetMTLPixelFormatLayout(m_Descriptor.pixelFormat);
    const MTLPixelFormatLayout to = GetMTLPixelFormatLayout(pixelFormat);
    const char* why = nullptr;
    // The usage flag is needed just for a change of format; a view that picks levels or slices in
    // the same format passes without it.
    if (pixelFormat != m_Descriptor.pixelFormat && (m_Descriptor.usage & kMTLTextureUsagePixelFormatView) == 0)
        why = "the texture lacks the pixel-format-view usage";
    else if (from.bytes != to.bytes || from.blockWidth != to.blockWidth || from.blockHeight != to.blockHeight)
        why = "the formats differ in texel size";
    else if (levelCount == 0 || sliceCount == 0 || firstLevel + levelCount > m_Descriptor.mipmapLevelCount ||
             firstSlice + sliceCount > SliceCount())
        why = "levels or slices out of range";
    if (why != nullptr)
    {
        if (device)
            device->ReportUsageError(std::string("newTextureViewWithPixelFormat on \"") + label + "\": " + why);
        return nullptr;
    }
    MTLTextureDescriptor descriptor = m_Descriptor;
    descriptor.pixelFormat = pixelFormat;
    descriptor.textureType = textureType;
    // The view's level 0 is the chosen level, so its base size is that level's size: first level 2
    // of a 256x256 texture gives 64x64.
    descriptor.width = LevelWidth(firstLevel);
    descriptor.height = LevelHeight(firstLevel);
    descriptor.mipmapLevelCount = levelCount;
    const uint32_t faces = textureType == kMTLTextureTypeCube || textureType == kMTLTextureTypeCubeArray ? 6 : 1;
    // Turns slices back into array elements: 12 slices seen as a cube array make length 2, and the
    // 6 faces of a cube seen as a 2D array make length 6.
    descriptor.arrayLength = std::max(1u, sliceCount / faces);
    auto view = std::make_shared<MTLTexture>(descriptor, m_Storage, device, m_Offset + ImageOffset(0, firstSlice));
    view->m_FirstLevel = m_FirstLevel + firstLevel;
    // The view keeps the full level count of the underlying storage; with its own smaller count,
    // ImageOffset would step too short a distance from slice to slice.
    view->m_ParentLevels = m_ParentLevels;
    view->label = label;
    return view;
}

// An invalid descriptor gives null without a report; misuse of memoryless storage is reported as
// well.
std::shared_ptr<MTLTexture> MTLDevice::NewTexture(const MTLTextureDescriptor& descriptor)
{
    const MTLPixelFormatLayout layout = GetMTLPixelFormatLayout(descriptor.pixelFormat);
    const bool multisampled = descriptor.textureType == kMTLTextureType2DMultisample;
    // More than one sample goes with the multisample type and the other way round, and such a
    // texture has exactly one level. Resolve checks rely on this.
    if (layout.bytes == 0 || descriptor.width == 0 || descriptor.height == 0 || descriptor.depth == 0 ||
        descriptor.mipmapLevelCount == 0 || !SupportsTextureSampleCount(descriptor.sampleCount) ||
        (descriptor.sampleCount > 1) != multisampled || (multisampled && descriptor.mipmapLevelCount != 1))
        return nullptr;
    if (descriptor.storageMode == kMTLStorageModeMemoryless && (descriptor.usage & ~uint32_t(kMTLTextureUsageRenderTarget)) != 0)
    {
        ReportUsageError("a memoryless texture may only be a render target");
        return nullptr;
    }
    // The vector starts zeroed. Memoryless textures get storage too, since render passes clear and
    // resolve through it; CPU access is refused in CheckRegion.
    auto storage = std::make_shared<std::vector<uint8_t>>(TextureBytes(descriptor, layout));
    return std::make_shared<MTLTexture>(descriptor, std::move(storage), shared_from_this());
}

std::shared_ptr<MTLBuffer> MTLDevice::NewBuffer(size_t length)
{
    // A zero length gives null, so callers must test the result.
    if (length == 0)
        return nullptr;
    return std::make_shared<MTLBuffer>(length);
}

std::shared_ptr<MTLBuffer> MTLDevice::NewBuffer(const void* bytes, size_t length)
{
    std::shared_ptr<MTLBuffer> buffer = NewBuffer(length);
    // With null bytes the buffer is still returned, just not filled from the caller.
    if (buffer && bytes != nullptr)
        memcpy(buffer->Contents(), bytes, length);
    return buffer;
}

std::shared_ptr<MTLCommandQueue> MTLDevice::NewCommandQueue()
{
    return std::make_shared<MTLCommandQueue>(shared_from_this());
}

bool MTLDevice::SupportsTextureSampleCount(uint32_t count) const
{
    return count == 1 || count == 2 || count == 4;
}

// While held, committed buffers queue up without running; letting go completes the ones waiting,
// on the calling thread.
void MTLDevice::SetTimelineHeld(bool held)
{
    {
        // The lock must end with this block, because AdvanceTimeline takes the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = held;
    }
    if (!held)
        AdvanceTimeline(SIZE_MAX);
}

// Completes up to count waiting buffers, oldest first, and returns how many it did: asking for 3
// with 2 waiting gives 2.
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
        // Runs outside the lock, since Complete locks the device mutex to count itself and
        // handlers may commit further buffers.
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

uint64_t MTLDevice::CommittedCommandBuffers() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Committed;
}

// Rises after a buffer's work and presents but before its handlers, so a handler already finds its
// own buffer counted.
uint64_t MTLDevice::CompletedCommandBuffers() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_CompletedCount;
}

// Takes the device mutex, so it must not be called with that mutex held.
void MTLDevice::ReportUsageError(const std::string& text)
{
    fprintf(stderr, "Metal usage error: %s\n", text.c_str());
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_UsageErrors.push_back(text);
}

std::vector<std::string> MTLDevice::TakeUsageErrors()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> errors;
    // Swapping empties the list under the lock, so an error is handed out by one call and not by
    // the next.
    errors.swap(m_UsageErrors);
    return errors;
}

// Either queues the buffer or completes it on the committing thread, in which case its work and
// handlers have run before Commit returns.
void MTLDevice::Enqueue(const std::shared_ptr<MTLCommandBuffer>& buffer)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Committed;
        // Buffers complete in commit order: a buffer committed while others wait, waits too.
        if (m_Held || !m_Pending.empty())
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
    // Tested before taking this buffer's lock, so the report is made without holding it.
    if (drawable && drawable->WasPresented())
    {
        m_Device->ReportUsageError("a drawable was presented again after it was shown");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!drawable || m_Status >= MTLCommandBufferStatus::Committed)
        return false;
    // A drawable already listed is turned down, so one buffer shows it once.
    for (const auto& present : m_Presents)
    {
        if (present == drawable)
            return false;
    }
    m_Presents.push_back(drawable);
    // Kept apart from the list because Complete empties m_Presents, while the count must still be
    // readable afterwards.
    ++m_PresentCount;
    return true;
}

size_t MTLCommandBuffer::PresentCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PresentCount;
}

void MTLCommandBuffer::AddCompletedHandler(std::function<void(MTLCommandBuffer&)> handler)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handlers.push_back(std::move(handler));
}

void MTLCommandBuffer::Enqueue()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The status moves forward only: enqueuing a committed or completed buffer leaves it
    // unchanged.
    if (m_Status == MTLCommandBufferStatus::NotEnqueued)
        m_Status = MTLCommandBufferStatus::Enqueued;
}

// Returns false if the buffer was committed before. An open encoder is reported, but the commit
// still goes ahead.
bool MTLCommandBuffer::Commit()
{
    bool encoderOpen = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Relies on Completed ordering after Committed. Test and change share one lock, so of two
        // racing commits just one passes the buffer on.
        if (m_Status >= MTLCommandBufferStatus::Committed)
            return false;
        encoderOpen = m_EncoderOpen;
        m_Status = MTLCommandBufferStatus::Committed;
    }
    if (encoderOpen)
        m_Device->ReportUsageError("commit with an encoder still open");
    m_Device->Enqueue(shared_from_this());
    return true;
}

MTLCommandBufferStatus MTLCommandBuffer::Status() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

// Blocks until Complete has finished with the handlers. With the timeline held, another thread has
// to advance it; a handler waiting on its own buffer would block forever.
void MTLCommandBuffer::WaitUntilCompleted()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Status < MTLCommandBufferStatus::Committed)
    {
        // Unlocked by hand so that the report runs without this buffer's mutex.
        lock.unlock();
        m_Device->ReportUsageError("waitUntilCompleted on a command buffer that was not committed");
        return;
    }
    // The predicate covers a buffer that completed before the wait began as well as spurious
    // wakeups.
    m_Completed.wait(lock, [this] { return m_Status == MTLCommandBufferStatus::Completed; });
}

// Committed already counts as scheduled, so this returns at once in both cases.
void MTLCommandBuffer::WaitUntilScheduled()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Status < MTLCommandBufferStatus::Committed)
    {
        lock.unlock();
        m_Device->ReportUsageError("waitUntilScheduled on a command buffer that was not committed");
    }
}

// Steps run in the order they are recorded, across all encoders of the buffer.
void MTLCommandBuffer::Record(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Work.push_back(std::move(work));
}

// Allows one open encoder at a time and none after commit. On success the slot is taken under the
// lock, and EncoderEnded frees it.
bool MTLCommandBuffer::BeginEncoder(const char* kind)
{
    const char* why = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Status >= MTLCommandBufferStatus::Committed)
            why = "after commit";
        else if (m_EncoderOpen)
            why = "while another encoder is open";
        else
            m_EncoderOpen = true;
    }
    if (why != nullptr)
        m_Device->ReportUsageError(std::string("a ") + kind + " encoder was made " + why);
    return why == nullptr;
}

void MTLCommandBuffer::EncoderEnded()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_EncoderOpen = false;
}

void MTLCommandBuffer::Complete()
{
    std::vector<std::function<void()>> work;
    std::vector<std::shared_ptr<MetalDrawable>> presents;
    std::vector<std::function<void(MTLCommandBuffer&)>> handlers;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The lists are moved out so that they can run unlocked; a handler that asks for this
        // buffer's status would otherwise deadlock on its mutex.
        work.swap(m_Work);
        presents.swap(m_Presents);
        handlers.swap(m_Handlers);
    }
    // Work comes before the presents, so a drawable is shown with its finished contents.
    for (auto& step : work)
        step();
    for (const auto& drawable : presents)
        drawable->Shown();
    {
        std::lock_guard<std::mutex> lock(m_Device->m_Mutex);
        ++m_Device->m_CompletedCount;
    }
    // Handlers run before waiters wake, so a waiter sees what the handlers recorded.
    for (auto& handler : handlers)
        handler(*this);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the lock that WaitUntilCompleted tests it with, so a waiter cannot miss the
        // wakeup between its test and its sleep.
        m_Status = MTLCommandBufferStatus::Completed;
    }
    m_Completed.notify_all();
}

// Returns null when the device profile lists no Metal framework. Otherwise each call returns the
// same device, made on first use and kept by the static pointer.
std::shared_ptr<MTLDevice> MTLCreateSystemDefaultDevice()
{
    if (GetDeviceProfile().frameworks.count(kMetalFramework) == 0)
        return nullptr;
    RegisterMetalClasses();
    static std::shared_ptr<MTLDevice> device = std::make_shared<MTLDevice>();
    return device;
}
}
