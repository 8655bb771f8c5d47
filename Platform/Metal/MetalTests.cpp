/*
 * Checks the platform's own Metal model: devices, textures, layers, pixel-buffer textures and
 * command buffers, all backed by memory the tests read directly. Work flows from a device to a
 * queue, then a command buffer, then an encoder that must be ended before the buffer is committed.
 * Effects land when the device's timeline completes the buffer: a held timeline keeps it pending
 * until the test advances or releases it, while an unheld one has finished by the time the results
 * are read after commit. Broken usage rules are collected on the device as strings, which the
 * command tests take and count.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace plat
{
namespace
{
// The device profile is global state, so it is reset first to start from the default without
// Metal, and again at the end so that the added framework doesn't leak into other tests.
TEST(MetalDevice, AbsentUnlessTheDeviceHasMetal)
{
    ResetDeviceProfile();
    EXPECT_EQ(MTLCreateSystemDefaultDevice(), nullptr);
    DeviceProfile device = GetDeviceProfile();
    // Adding to a copy of the current profile keeps its other settings; nothing changes until
    // SetDeviceProfile stores the copy.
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
    // Four bytes per BGRA texel give 8 * 4 * 4 = 128 bytes in all and 8 * 4 = 32 per row, with no
    // row padding.
    EXPECT_EQ(texture->Size(), 8u * 4 * 4);
    EXPECT_EQ(texture->BytesPerRow(), 32u);
    texture->Bytes()[5] = 7;
    EXPECT_EQ(texture->Bytes()[5], 7);

    descriptor.textureType = kMTLTextureType2DMultisample;
    descriptor.sampleCount = 4;
    descriptor.pixelFormat = kMTLPixelFormatStencil8;
    auto multisampled = device->NewTexture(descriptor);
    ASSERT_NE(multisampled, nullptr);
    // Each sample has its own storage: 8 * 4 texels * 4 samples * 1 stencil byte = 128.
    EXPECT_EQ(multisampled->Size(), 8u * 4 * 4 * 1);

    // Unsupported requests give a null texture, so callers must check. Here these are 8 samples,
    // an unknown format value and a zero width.
    descriptor.sampleCount = 8;
    EXPECT_EQ(device->NewTexture(descriptor), nullptr);
    EXPECT_FALSE(device->SupportsTextureSampleCount(8));
    EXPECT_TRUE(device->SupportsTextureSampleCount(2));
    EXPECT_EQ(device->NewTexture(MTLTextureDescriptor::Texture2D(999, 4, 4, false)), nullptr);
    EXPECT_EQ(device->NewTexture(MTLTextureDescriptor::Texture2D(kMTLPixelFormatBGRA8Unorm, 0, 4, false)), nullptr);
    // The larger side sets the length of the mip chain: 8, 4, 2, 1 makes four levels even though
    // the height is only 3.
    EXPECT_EQ(MTLTextureDescriptor::Texture2D(kMTLPixelFormatBGRA8Unorm, 8, 3, true).mipmapLevelCount, 4u);
}

// A layer lends out at most three drawables. A slot comes back when its drawable has been
// presented by a completed buffer, or when the last reference to an unpresented one is dropped.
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

    // Holding the timeline before the commit keeps the buffer in the Committed state, so the time
    // between commit and completion can be observed.
    device->SetTimelineHeld(true);
    auto queue = device->NewCommandQueue();
    auto buffer = queue->CommandBuffer();
    EXPECT_TRUE(buffer->PresentDrawable(a));
    // A drawable can be presented once only, and a buffer committed once only; the repeat returns
    // false.
    EXPECT_FALSE(buffer->PresentDrawable(a));
    bool completed = false;
    buffer->AddCompletedHandler([&](MTLCommandBuffer&) { completed = true; });
    EXPECT_TRUE(buffer->Commit());
    EXPECT_FALSE(buffer->Commit());
    EXPECT_EQ(buffer->Status(), MTLCommandBufferStatus::Committed);
    EXPECT_EQ(layer->NextDrawable(), nullptr); // still in flight until the GPU is done
    // The result is the number of buffers actually completed, not the number asked for: 5 are
    // allowed but one is pending, so it returns 1.
    EXPECT_EQ(device->AdvanceTimeline(5), 1u);
    EXPECT_TRUE(completed);
    EXPECT_EQ(buffer->Status(), MTLCommandBufferStatus::Completed);
    EXPECT_EQ(layer->PresentCount(), 1u);
    EXPECT_EQ(layer->LastPresentedTexture(), a->Texture());
    auto d = layer->NextDrawable();
    ASSERT_NE(d, nullptr);
    // The freed slot hands out the same texture again although a still refers to the old drawable.
    // Textures are recycled, so contents must not be expected to stay put after presentation.
    EXPECT_EQ(d->Texture(), a->Texture());

    b.reset(); // dropped unshown
    // With c and d still held, this succeeds only because dropping b freed its slot. The present
    // count stays at 1, since releasing a drawable is not showing it.
    EXPECT_NE(layer->NextDrawable(), nullptr);
    EXPECT_EQ(layer->PresentCount(), 1u);
    device->SetTimelineHeld(false);
}

TEST(MetalLayer, ANewSizeGivesNewTextures)
{
    auto layer = MetalLayer::Create();
    layer->device = std::make_shared<MTLDevice>();
    layer->drawableWidth = layer->drawableHeight = 2;
    // The temporary drawable is gone at the end of this statement, but the shared pointer keeps
    // its texture alive while the layer changes size.
    std::shared_ptr<MTLTexture> first = layer->NextDrawable()->Texture();
    layer->drawableWidth = 6;
    auto next = layer->NextDrawable();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Texture()->Width(), 6u);
    // The comparison is exact: by default a drawable's texture has the render-target usage and no
    // other.
    EXPECT_EQ(next->Texture()->Usage(), uint32_t(kMTLTextureUsageRenderTarget));
}
}
}

#include "Platform/Metal/MetalTextureCache.h"

namespace plat
{
namespace
{
// A texture made from a pixel buffer is a window onto the buffer's bytes, not a copy, so a write
// through one is seen through the other without any upload.
TEST(MetalTextureCache, TexturesShareThePixelBuffersMemory)
{
    std::shared_ptr<MetalTextureCache> cache;
    EXPECT_EQ(MetalTextureCache::Create(nullptr, &cache), kPixelBufferInvalidArgument);
    ASSERT_EQ(MetalTextureCache::Create(std::make_shared<MTLDevice>(), &cache), kPixelBufferSuccess);
    std::shared_ptr<PixelBuffer> buffer;
    ASSERT_EQ(PixelBuffer::Create(4, 4, kPixelFormat32BGRA, {}, &buffer), kPixelBufferSuccess);
    std::shared_ptr<MTLTexture> texture;
    ASSERT_EQ(cache->CreateTextureFromImage(buffer, kMTLPixelFormatBGRA8Unorm, 4, 4, 0, &texture), kPixelBufferSuccess);
    // Byte 9 lies in the first row of 4 * 4 = 16 bytes, so the check doesn't depend on how the
    // buffer pads its rows.
    buffer->BaseAddress()[9] = 42;
    EXPECT_EQ(texture->Bytes()[9], 42);
    EXPECT_EQ(texture->PixelFormat(), uint32_t(kMTLPixelFormatBGRA8Unorm));
    // The texture format must match the pixel buffer's channel order; RGBA is refused for a BGRA
    // buffer although both take four bytes per texel.
    EXPECT_EQ(cache->CreateTextureFromImage(buffer, kMTLPixelFormatRGBA8Unorm, 4, 4, 0, &texture),
        kPixelBufferInvalidArgument);
    EXPECT_EQ(cache->CreateTextureFromImage(buffer, kMTLPixelFormatBGRA8Unorm, 4, 4, 1, &texture),
        kPixelBufferInvalidArgument);
    // The pointer still held the texture from the successful call, so null here shows that failure
    // clears the output instead of leaving a stale result.
    EXPECT_EQ(texture, nullptr);
}

// Makes a 2 by 2 texture usable as a pass attachment, with every byte of every sample set to fill.
// The format and sample count must be ones the device accepts, since the new texture is written to
// at once.
std::shared_ptr<MTLTexture> Target(MTLDevice& device, uint32_t format, uint32_t samples, uint8_t fill)
{
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(format, 2, 2, false);
    descriptor.usage = kMTLTextureUsageRenderTarget | kMTLTextureUsageShaderRead;
    if (samples > 1)
    {
        // A sample count above one needs the multisample type as well, so both are set together.
        descriptor.textureType = kMTLTextureType2DMultisample;
        descriptor.sampleCount = samples;
    }
    std::shared_ptr<MTLTexture> texture = device.NewTexture(descriptor);
    std::fill(texture->Bytes(), texture->Bytes() + texture->Size(), fill);
    return texture;
}

// Runs one pass per load and store pair over a texture prefilled with 0x22, so that kept, cleared
// and discarded contents can be told apart.
TEST(MetalCommands, PassesRunTheirLoadAndStoreActionsWhenTheBufferCompletes)
{
    struct Case
    {
        uint32_t load, store;
        // The clear value 0.25 becomes 0.25 * 255 = 63.75, rounded to 64, which is 0x40. A
        // DontCare store discards even what the clear just wrote, so the last row expects the
        // discard byte.
        uint8_t expected;
    } cases[] = {
        {kMTLLoadActionLoad, kMTLStoreActionStore, 0x22},
        {kMTLLoadActionClear, kMTLStoreActionStore, 0x40},
        {kMTLLoadActionDontCare, kMTLStoreActionStore, kMTLDiscardedByte},
        {kMTLLoadActionClear, kMTLStoreActionDontCare, kMTLDiscardedByte},
    };
    auto device = std::make_shared<MTLDevice>();
    auto queue = device->NewCommandQueue();
    for (const Case& c : cases)
    {
        std::shared_ptr<MTLTexture> texture = Target(*device, kMTLPixelFormatRGBA8Unorm, 1, 0x22);
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].texture = texture;
        pass.colorAttachments[0].loadAction = c.load;
        pass.colorAttachments[0].storeAction = c.store;
        pass.colorAttachments[0].clearColor = {0.25, 0.25, 0.25, 0.25};
        // Held anew on each turn, because the release further down lets the pending buffer run and
        // would leave the next one running straight away.
        device->SetTimelineHeld(true);
        auto buffer = queue->CommandBuffer();
        auto encoder = buffer->RenderCommandEncoder(pass);
        ASSERT_NE(nullptr, encoder);
        EXPECT_EQ(2.0, encoder->Viewport().width) << "the pass's viewport is its attachments' size";
        encoder->EndEncoding();
        buffer->Commit();
        EXPECT_EQ(0x22, texture->Bytes()[0]) << "nothing runs before the GPU completes the buffer";
        // Releasing the timeline completes what is pending, so the status and the texture can be
        // checked on the next lines.
        device->SetTimelineHeld(false);
        EXPECT_EQ(MTLCommandBufferStatus::Completed, buffer->Status());
        for (size_t i = 0; i < texture->Size(); ++i)
            ASSERT_EQ(c.expected, texture->Bytes()[i]) << c.load << "/" << c.store;
    }
    EXPECT_EQ(std::vector<std::string>(), device->TakeUsageErrors());
}

// Gives the four samples of each texel different values and checks that the resolve texture gets
// their mean, for both byte and float formats.
TEST(MetalCommands, ResolvesAverageEightBitAndFloatSamples)
{
    auto device = std::make_shared<MTLDevice>();
    auto queue = device->NewCommandQueue();
    for (uint32_t format : {uint32_t(kMTLPixelFormatBGRA8Unorm), uint32_t(kMTLPixelFormatR32Float)})
    {
        std::shared_ptr<MTLTexture> samples = Target(*device, format, 4, 0);
        std::shared_ptr<MTLTexture> resolve = Target(*device, format, 1, 0);
        const uint32_t bytes = MTLPixelFormatBytesPerPixel(format);
        for (uint32_t texel = 0; texel < 4; ++texel)
        {
            for (uint32_t s = 0; s < 4; ++s)
            {
                // Samples of one texel lie next to each other, so sample s of a texel is at (texel
                // * 4 + s) * bytes. For texel 1, sample 2 in a four-byte format that is byte 24.
                uint8_t* at = samples->Bytes() + (texel * 4 + s) * bytes;
                if (format == kMTLPixelFormatR32Float)
                {
                    const float value = float(s) * 0.5f;
                    std::memcpy(at, &value, 4);
                }
                else
                    std::memset(at, int(s * 3), bytes);
            }
        }
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].texture = samples;
        pass.colorAttachments[0].resolveTexture = resolve;
        // The samples were written by hand, so the pass must load them; a clear or DontCare load
        // would replace them before the resolve.
        pass.colorAttachments[0].loadAction = kMTLLoadActionLoad;
        pass.colorAttachments[0].storeAction = kMTLStoreActionMultisampleResolve;
        auto buffer = queue->CommandBuffer();
        buffer->RenderCommandEncoder(pass)->EndEncoding();
        buffer->Commit();
        if (format == kMTLPixelFormatR32Float)
        {
            float value = 0;
            std::memcpy(&value, resolve->Bytes(), 4);
            // The float samples are 0, 0.5, 1 and 1.5, whose mean is 3 / 4 = 0.75.
            EXPECT_FLOAT_EQ(0.75f, value);
        }
        else
            EXPECT_EQ(5, resolve->Bytes()[0]) << "(0 + 3 + 6 + 9) / 4 rounded";
        EXPECT_EQ(kMTLDiscardedByte, samples->Bytes()[0]) << "resolving alone discards the samples";
    }
    EXPECT_EQ(std::vector<std::string>(), device->TakeUsageErrors());
}

// Each case breaks one rule and must add exactly one error. Taking the errors also empties the
// list, which lets all cases share a device without their counts adding up.
TEST(MetalCommands, BrokenUsageRulesAreReported)
{
    auto device = std::make_shared<MTLDevice>();
    auto queue = device->NewCommandQueue();
    struct Case
    {
        const char* name;
        std::function<void()> misuse;
    } cases[] = {
        {"two encoders at once",
            [&] {
                auto buffer = queue->CommandBuffer();
                auto blit = buffer->BlitCommandEncoder();
                EXPECT_EQ(nullptr, buffer->BlitCommandEncoder());
                // The first encoder is ended properly, so the refused second one is the only
                // misuse.
                blit->EndEncoding();
            }},
        {"commit with an open encoder",
            [&] {
                auto buffer = queue->CommandBuffer();
                // The named variable keeps the encoder alive and open across the commit, which is
                // the rule being broken.
                auto blit = buffer->BlitCommandEncoder();
                buffer->Commit();
            }},
        {"an encoder after commit",
            [&] {
                auto buffer = queue->CommandBuffer();
                buffer->Commit();
                EXPECT_EQ(nullptr, buffer->BlitCommandEncoder());
            }},
        {"use after end",
            [&] {
                auto buffer = queue->CommandBuffer();
                auto blit = buffer->BlitCommandEncoder();
                blit->EndEncoding();
                blit->EndEncoding();
            }},
        {"an attachment without the render-target usage",
            [&] {
                MTLRenderPassDescriptor pass;
                pass.colorAttachments[0].texture = device->NewTexture(MTLTextureDescriptor::Texture2D(kMTLPixelFormatRGBA8Unorm, 2, 2, false));
                auto buffer = queue->CommandBuffer();
                // An encoder is still returned for a faulty pass, so it can be ended here. The
                // buffer is never committed, so the error is raised while encoding, not when the
                // work runs.
                buffer->RenderCommandEncoder(pass)->EndEncoding();
            }},
        {"a memoryless attachment loaded",
            [&] {
                MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(kMTLPixelFormatRGBA8Unorm, 2, 2, false);
                // The usage is set correctly so that only the load is wrong: memoryless contents
                // don't outlive a pass, so there is nothing to load.
                descriptor.usage = kMTLTextureUsageRenderTarget;
                descriptor.storageMode = kMTLStorageModeMemoryless;
                MTLRenderPassDescriptor pass;
                pass.colorAttachments[0].texture = device->NewTexture(descriptor);
                pass.colorAttachments[0].loadAction = kMTLLoadActionLoad;
                auto buffer = queue->CommandBuffer();
                buffer->RenderCommandEncoder(pass)->EndEncoding();
            }},
        {"a resolve without a resolve texture",
            [&] {
                MTLRenderPassDescriptor pass;
                pass.colorAttachments[0].texture = Target(*device, kMTLPixelFormatRGBA8Unorm, 4, 0);
                pass.colorAttachments[0].storeAction = kMTLStoreActionMultisampleResolve;
                auto buffer = queue->CommandBuffer();
                buffer->RenderCommandEncoder(pass)->EndEncoding();
            }},
        {"a region outside the texture",
            [&] {
                auto texture = device->NewTexture(MTLTextureDescriptor::Texture2D(kMTLPixelFormatRGBA8Unorm, 2, 2, false));
                MTLRegion region;
                region.width = 3;
                region.height = 1;
                // Three texels of four bytes fill 12 bytes, so the source covers the whole region
                // and only the texture, two texels wide, is too small.
                uint8_t bytes[12] = {};
                texture->ReplaceRegion(region, 0, 0, bytes, 0, 0);
            }},
        {"a view of another texel size",
            [&] {
                MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(kMTLPixelFormatRGBA8Unorm, 2, 2, false);
                // The view usage is granted, which leaves the texel size as the only conflict:
                // four bytes for RGBA8 against one for R8.
                descriptor.usage |= kMTLTextureUsagePixelFormatView;
                EXPECT_EQ(nullptr, device->NewTexture(descriptor)->NewTextureView(kMTLPixelFormatR8Unorm));
            }},
    };
    for (const Case& c : cases)
    {
        c.misuse();
        EXPECT_EQ(1u, device->TakeUsageErrors().size()) << c.name;
    }
}

TEST(MetalCommands, LevelsAndSlicesTakeAndGiveTheirBytesAndBlitsCopyAndFilter)
{
    auto device = std::make_shared<MTLDevice>();
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(kMTLPixelFormatRGBA8Unorm, 4, 4, true);
    descriptor.textureType = kMTLTextureTypeCube;
    auto cube = device->NewTexture(descriptor);
    ASSERT_NE(nullptr, cube);
    // Each face holds its whole mip chain, 4x4, 2x2 and 1x1 texels, or 64 + 16 + 4 = 84 bytes; six
    // faces make 504.
    EXPECT_EQ(6u * (64 + 16 + 4), cube->Size());
    std::vector<uint8_t> face(64);
    for (size_t i = 0; i < face.size(); ++i)
        face[i] = uint8_t(i);
    MTLRegion region;
    region.width = region.height = 2;
    // The level comes before the slice here: level 1 of face 3. The zeros at the end stand for
    // tightly packed rows, so the 2 by 2 region takes the first 16 bytes of face.
    cube->ReplaceRegion(region, 1, 3, face.data(), 0, 0);
    std::vector<uint8_t> back(16);
    cube->GetBytes(back.data(), 0, 0, region, 1, 3);
    EXPECT_EQ(std::vector<uint8_t>(face.begin(), face.begin() + 16), back);

    // Level 0 of face 0 of 255s and 1s filters to its level 1 as their rounded mean.
    std::vector<uint8_t> top(64);
    // Odd and even columns alternate, so each 2 by 2 block has two texels of each value: (1 + 255
    // + 1 + 255) / 4 = 128.
    for (size_t texel = 0; texel < 16; ++texel)
        std::memset(&top[texel * 4], (texel % 2) != 0 ? 255 : 1, 4);
    region.width = region.height = 4;
    cube->ReplaceRegion(region, 0, 0, top.data(), 0, 0);
    auto queue = device->NewCommandQueue();
    auto buffer = queue->CommandBuffer();
    auto blit = buffer->BlitCommandEncoder();
    blit->GenerateMipmaps(cube);
    auto copy = device->NewTexture(MTLTextureDescriptor::Texture2D(kMTLPixelFormatRGBA8Unorm, 2, 2, false));
    MTLRegion source;
    source.width = source.height = 2;
    // The slice comes before the level here, the reverse of ReplaceRegion, so 0, 1 means level 1
    // of face 0. The copy must be recorded after GenerateMipmaps to pick up the filtered level.
    blit->CopyFromTexture(cube, 0, 1, source, copy, 0, 0, 0, 0, 0);
    blit->EndEncoding();
    buffer->Commit();
    EXPECT_EQ(128, copy->Bytes()[0]);
    // Byte 15 is the last of the 2 * 2 * 4 bytes, so the check spans the copy from its first texel
    // to its last.
    EXPECT_EQ(128, copy->Bytes()[15]);
    EXPECT_EQ(std::vector<std::string>(), device->TakeUsageErrors());
}

// Two buffers are committed on a held timeline while another thread waits for the second, showing
// that completing the first doesn't release that waiter.
TEST(MetalCommands, WaitingForABufferBlocksUntilTheTimelineCompletesIt)
{
    auto device = std::make_shared<MTLDevice>();
    auto queue = device->NewCommandQueue();
    device->SetTimelineHeld(true);
    auto first = queue->CommandBuffer();
    auto second = queue->CommandBuffer();
    first->Commit();
    second->Commit();
    // Written by the waiting thread and read by this one, so it has to be atomic.
    std::atomic<bool> completed {false};
    std::thread waiter([&] {
        second->WaitUntilCompleted();
        completed = true;
    });
    // Allows one completion while two buffers are pending. The checks below hold whether or not
    // the waiter has started waiting yet, since the second buffer can't complete before the
    // release.
    EXPECT_EQ(1u, device->AdvanceTimeline(1));
    EXPECT_EQ(MTLCommandBufferStatus::Completed, first->Status());
    EXPECT_EQ(MTLCommandBufferStatus::Committed, second->Status());
    EXPECT_FALSE(completed.load()) << "buffers complete in commit order";
    // The release must come before the join: the waiter returns only once the second buffer
    // completes, so joining first would block forever.
    device->SetTimelineHeld(false);
    waiter.join();
    EXPECT_TRUE(completed.load());
    EXPECT_EQ(2u, device->CompletedCommandBuffers());
}
}
}
