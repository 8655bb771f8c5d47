#include "Platform/Core/DeviceProfile.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalLayer.h"

#include <gtest/gtest.h>

namespace plat
{
namespace
{
TEST(MetalDevice, AbsentUnlessTheDeviceHasMetal)
{
    ResetDeviceProfile();
    EXPECT_EQ(MTLCreateSystemDefaultDevice(), nullptr);
    DeviceProfile device = GetDeviceProfile();
    device.frameworks.insert(kMetalFramework);
    SetDeviceProfile(device);
    EXPECT_NE(MTLCreateSystemDefaultDevice(), nullptr);
    ResetDeviceProfile();
}

TEST(MetalDevice, TexturesHaveRealMemoryOfTheirShape)
{
    auto device = std::make_shared<MTLDevice>();
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(kMTLPixelFormatBGRA8Unorm, 8, 4, false);
    auto texture = device->NewTexture(descriptor);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Size(), 8u * 4 * 4);
    EXPECT_EQ(texture->BytesPerRow(), 32u);
    texture->Bytes()[5] = 7;
    EXPECT_EQ(texture->Bytes()[5], 7);

    descriptor.textureType = kMTLTextureType2DMultisample;
    descriptor.sampleCount = 4;
    descriptor.pixelFormat = kMTLPixelFormatStencil8;
    auto multisampled = device->NewTexture(descriptor);
    ASSERT_NE(multisampled, nullptr);
    EXPECT_EQ(multisampled->Size(), 8u * 4 * 4 * 1);

    descriptor.sampleCount = 8;
    EXPECT_EQ(device->NewTexture(descriptor), nullptr);
    EXPECT_FALSE(device->SupportsTextureSampleCount(8));
    EXPECT_TRUE(device->SupportsTextureSampleCount(2));
    EXPECT_EQ(device->NewTexture(MTLTextureDescriptor::Texture2D(999, 4, 4, false)), nullptr);
    EXPECT_EQ(device->NewTexture(MTLTextureDescriptor::Texture2D(kMTLPixelFormatBGRA8Unorm, 0, 4, false)), nullptr);
    EXPECT_EQ(MTLTextureDescriptor::Texture2D(kMTLPixelFormatBGRA8Unorm, 8, 3, true).mipmapLevelCount, 4u);
}

TEST(MetalLayer, ThreeDrawablesThenNoneUntilOneIsShown)
{
    auto device = std::make_shared<MTLDevice>();
    auto layer = MetalLayer::Create();
    EXPECT_EQ(layer->NextDrawable(), nullptr); // no device yet
    layer->device = device;
    layer->drawableWidth = 4;
    layer->drawableHeight = 2;
    auto a = layer->NextDrawable();
    auto b = layer->NextDrawable();
    auto c = layer->NextDrawable();
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a->Texture(), b->Texture());
    EXPECT_EQ(layer->NextDrawable(), nullptr);
    EXPECT_EQ(layer->DrawablesInFlight(), 3u);

    device->SetTimelineHeld(true);
    auto queue = device->NewCommandQueue();
    auto buffer = queue->CommandBuffer();
    EXPECT_TRUE(buffer->PresentDrawable(a));
    EXPECT_FALSE(buffer->PresentDrawable(a));
    bool completed = false;
    buffer->AddCompletedHandler([&](MTLCommandBuffer&) { completed = true; });
    EXPECT_TRUE(buffer->Commit());
    EXPECT_FALSE(buffer->Commit());
    EXPECT_EQ(buffer->Status(), MTLCommandBufferStatus::Committed);
    EXPECT_EQ(layer->NextDrawable(), nullptr); // still in flight until the GPU is done
    EXPECT_EQ(device->AdvanceTimeline(5), 1u);
    EXPECT_TRUE(completed);
    EXPECT_EQ(buffer->Status(), MTLCommandBufferStatus::Completed);
    EXPECT_EQ(layer->PresentCount(), 1u);
    EXPECT_EQ(layer->LastPresentedTexture(), a->Texture());
    auto d = layer->NextDrawable();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Texture(), a->Texture());

    b.reset(); // dropped unshown
    EXPECT_NE(layer->NextDrawable(), nullptr);
    EXPECT_EQ(layer->PresentCount(), 1u);
    device->SetTimelineHeld(false);
}

TEST(MetalLayer, ANewSizeGivesNewTextures)
{
    auto layer = MetalLayer::Create();
    layer->device = std::make_shared<MTLDevice>();
    layer->drawableWidth = layer->drawableHeight = 2;
    std::shared_ptr<MTLTexture> first = layer->NextDrawable()->Texture();
    layer->drawableWidth = 6;
    auto next = layer->NextDrawable();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Texture()->Width(), 6u);
    EXPECT_EQ(next->Texture()->Usage(), uint32_t(kMTLTextureUsageRenderTarget));
}
}
}

#include "Platform/Metal/MetalTextureCache.h"

namespace plat
{
namespace
{
TEST(MetalTextureCache, TexturesShareThePixelBuffersMemory)
{
    std::shared_ptr<MetalTextureCache> cache;
    EXPECT_EQ(MetalTextureCache::Create(nullptr, &cache), kPixelBufferInvalidArgument);
    ASSERT_EQ(MetalTextureCache::Create(std::make_shared<MTLDevice>(), &cache), kPixelBufferSuccess);
    std::shared_ptr<PixelBuffer> buffer;
    ASSERT_EQ(PixelBuffer::Create(4, 4, kPixelFormat32BGRA, {}, &buffer), kPixelBufferSuccess);
    std::shared_ptr<MTLTexture> texture;
    ASSERT_EQ(cache->CreateTextureFromImage(buffer, kMTLPixelFormatBGRA8Unorm, 4, 4, 0, &texture), kPixelBufferSuccess);
    buffer->BaseAddress()[9] = 42;
    EXPECT_EQ(texture->Bytes()[9], 42);
    EXPECT_EQ(texture->PixelFormat(), uint32_t(kMTLPixelFormatBGRA8Unorm));
    EXPECT_EQ(cache->CreateTextureFromImage(buffer, kMTLPixelFormatRGBA8Unorm, 4, 4, 0, &texture),
        kPixelBufferInvalidArgument);
    EXPECT_EQ(cache->CreateTextureFromImage(buffer, kMTLPixelFormatBGRA8Unorm, 4, 4, 1, &texture),
        kPixelBufferInvalidArgument);
    EXPECT_EQ(texture, nullptr);
}
}
}
