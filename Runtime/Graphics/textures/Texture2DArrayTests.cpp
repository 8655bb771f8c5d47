/*
 * Checks texture arrays from creation to the device with a device that records uploads instead of
 * drawing. The fixture installs that device, sets small global limits and captures the log, so a
 * test can compare the exact bytes sent and the exact errors. Creation, mip rebuilding, the binary
 * round trip, damaged size fields and streamed uploads are covered. The damaged-size test also
 * listens to the sanitizer's allocation hooks, which are process-wide and therefore switched on
 * just around the read.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/StreamedTextureTesting.h"
#include "Runtime/Graphics/textures/Texture2DArray.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace
{
class ArrayRecordingDevice : public GfxDevice
{
public:
    // Copies the bytes during the call, since an unreadable texture gives up its pixels once the
    // upload is done.
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, int sliceSize, int width, int height, int count, int format,
        int mipCount, uint32_t) override
    {
        uploads.push_back({texture.m_ID, std::vector<uint8_t>(data, data + size_t(sliceSize) * count), sliceSize, width, height, count,
            format, mipCount});
    }
    struct Upload
    {
        uint32_t texture;
        std::vector<uint8_t> bytes;
        int sliceSize, width, height, count, format, mipCount;
    };
    std::vector<Upload> uploads;
};

class Texture2DArrayTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2DArray::RegisterClass();
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        saved = GetGraphicsCaps();
        // The capability and the small limits are set here so that tiny sizes can cross them:
        // width 300 fails against 256, and 8 slices is the last accepted depth.
        GetGraphicsCaps().shaderCaps |= kShaderCaps2DArray;
        GetGraphicsCaps().maxTextureSize = 256;
        GetGraphicsCaps().maxTextureArraySlices = 8;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The base teardown runs with the recording device still installed, so objects destroyed
        // there can still reach it. The capabilities are global and are put back last.
        GameObjectTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
    }
    ArrayRecordingDevice device;
    GraphicsCaps saved;
    ScopedLogCapture capture;
};

TEST_F(Texture2DArrayTests, InitChecksInOrder)
{
    Texture2DArray* array = CreateObjectOfType<Texture2DArray>();
    // Each refused call breaks one rule, so the errors line up with the calls. Depth 8 equals the
    // maximum and passes; the last call fails on the capability cleared just before it.
    EXPECT_FALSE(array->InitTexture(4, 4, 2, 37, false));
    EXPECT_FALSE(array->InitTexture(300, 4, 2, 4, false));
    EXPECT_FALSE(array->InitTexture(4, 4, 0, 4, false));
    EXPECT_TRUE(array->InitTexture(4, 4, 8, 4, false));
    GetGraphicsCaps().shaderCaps &= ~kShaderCaps2DArray;
    EXPECT_FALSE(array->InitTexture(4, 4, 2, 4, false));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Invalid texture format (37) for Texture2DArray");
    EXPECT_EQ(errors[1], "Texture2DArray has out of range width (got 300 max supported 256)");
    EXPECT_EQ(errors[2], "Texture2DArray has out of range depth (got 0 max supported 8)");
    EXPECT_EQ(errors[3], "Texture2DArray is not supported on this platform/GPU");
}

TEST_F(Texture2DArrayTests, NewArraysAreWhiteAndUploadEverySliceWithMips)
{
    Texture2DArray* array = CreateObjectOfType<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(4, 4, 3, 4, true));
    EXPECT_EQ(array->GetPixelData()[0], 0xFF);
    EXPECT_EQ(array->GetSliceSize(), 84);
    // Fills the 64-byte top level of the second slice, which starts at byte 84. Its smaller levels
    // still hold 0xFF until Apply rebuilds them.
    std::memset(array->GetPixelData() + 84, 10, 64);
    array->SetIsReadable(false);
    array->Apply(true);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].count, 3);
    EXPECT_EQ(device.uploads[0].mipCount, 3);
    EXPECT_EQ(device.uploads[0].format, int(TextureFormatToPixelFormat(4, false)));
    // The last byte of the second slice, its 1x1 level: averaging a uniform 10 gives 10, so the
    // rebuild worked at that slice's own offset.
    EXPECT_EQ(device.uploads[0].bytes[84 + 83], 10);
    EXPECT_EQ(array->GetPixelData(), nullptr);
    EXPECT_TRUE(array->IsUploaded());
}

TEST_F(Texture2DArrayTests, SerializedFormRoundTripsAndRefusesShortData)
{
    Texture2DArray* array = CreateObjectOfType<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 2, 4, false));
    // The second byte of the second slice, as a 2x2 RGBA32 slice takes 16 bytes.
    array->GetPixelData()[17] = 42;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    array->TransferWrite(write);
    Texture2DArray* back = CreateObjectOfType<Texture2DArray>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back->TransferRead(read);
    EXPECT_EQ(read.GetPosition(), bytes.size());
    EXPECT_EQ(back->GetImageCount(), 2);
    EXPECT_EQ(back->GetSliceSize(), 16);
    ASSERT_NE(back->GetPixelData(), nullptr);
    EXPECT_EQ(back->GetPixelData()[17], 42);

    // A width that the stored bytes cannot hold (the name is empty: the width follows the
    // name's count, the fallback format and the aligned flag): nothing reaches the device.
    int32_t wide = 64;
    std::memcpy(bytes.data() + 12, &wide, 4);
    Texture2DArray* corrupt = CreateObjectOfType<Texture2DArray>();
    BinaryReadTransfer again(bytes.data(), bytes.size(), 0);
    corrupt->TransferRead(again);
    // The read keeps the stored width and the upload is what refuses: a 64x2 RGBA32 slice needs
    // 512 bytes, and 16 are there.
    EXPECT_EQ(corrupt->GetDataWidth(), 64);
    corrupt->Apply(false);
    EXPECT_TRUE(device.uploads.empty());
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "Texture2DArray data is smaller than its size and format need");
}

// The largest single allocation while recording, through the sanitizers' allocation hooks (the
// tests run sanitized; elsewhere the hooks are absent and the check is skipped).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*)) __attribute__((weak));

namespace
{
std::atomic<bool> s_Recording {false};
std::atomic<size_t> s_LargestAllocation {0};

// Runs from within an allocation, so it touches just the two atomics and allocates nothing itself.
void RecordAllocation(const volatile void*, size_t size)
{
    if (s_Recording.load(std::memory_order_relaxed) && size > s_LargestAllocation.load(std::memory_order_relaxed))
        s_LargestAllocation.store(size, std::memory_order_relaxed);
}

void IgnoreFree(const volatile void*) {}

bool RecordLargestAllocations()
{
    // The weak symbol is null without a sanitizer runtime, so it is tested before the call. The
    // static installs the hooks once, however many tests ask.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(&RecordAllocation, &IgnoreFree) != 0;
    return installed;
}
}

// A damaged size field that claims far more than the data holds allocates nothing: the buffer
// is sized once the stored byte count is known to lie in the data and to agree with it.
TEST_F(Texture2DArrayTests, ASizeFieldTheStoredBytesDoNotHoldAllocatesNoPixels)
{
    if (!RecordLargestAllocations())
        GTEST_SKIP() << "no allocation hooks in this build";
    Texture2DArray* array = CreateObjectOfType<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 2, 4, false));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    array->TransferWrite(write);
    const int32_t fields[5] = {2, 2, 2, 4, 1}; // width, height, depth, format, mip count; then the size
    // Five known values in a row locate the header without counting the bytes of the fields before
    // it; the size word follows directly after them.
    auto* at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(fields), reinterpret_cast<const uint8_t*>(fields) + sizeof(fields));
    ASSERT_NE(at, bytes.end());
    // Claims 3 GiB where 32 bytes are stored.
    const uint32_t claimed = 0xC0000000u;
    std::memcpy(at + sizeof(fields), &claimed, 4);
    Texture2DArray* back = CreateObjectOfType<Texture2DArray>();
    s_LargestAllocation = 0;
    // Recording covers the read alone, so setup allocations cannot raise the maximum. The 1 MiB
    // bound leaves room for small allocations of the reader.
    s_Recording = true;
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back->TransferRead(read);
    s_Recording = false;
    EXPECT_LT(s_LargestAllocation.load(), size_t(1) << 20);
    EXPECT_EQ(back->GetPixelData(), nullptr);
}

TEST_F(Texture2DArrayTests, StreamedSlicesReachTheDeviceThroughTheAsynchronousUpload)
{
    // Three 4x4 RGBA32 slices with their chains, each byte numbered, in a file.
    Texture2DArray* source = CreateObjectOfType<Texture2DArray>();
    ASSERT_TRUE(source->InitTexture(4, 4, 3, 4, true));
    // The source array serves for its size, 3 slices of 84 bytes; the numbered bytes go to the
    // file and never into the array.
    const std::vector<uint8_t> bytes = NumberedTestBytes(source->GetDataSize());
    const std::string path = WriteTestStreamFile("array-pixels.resS", bytes);
    CreateAsyncUploadManager();

    std::vector<Texture2DArray*> made;
    // The helper gets the stream's size, the bytes of one slice, the expected error, a maker, a
    // capability switch and ways to count and clear uploads. What the checks below see is the one
    // upload it leaves recorded.
    Texture2DArray* array = CheckStreamedUploadOutcomes<Texture2DArray>(
        device, capture, path, uint32_t(bytes.size()), 84,
        "The streamed Texture2DArray data does not match the texture's size",
        [&] {
            Texture2DArray* made = CreateObjectOfType<Texture2DArray>();
            EXPECT_TRUE(made->InitTexture(4, 4, 3, 4, true));
            return made;
        },
        [](bool has) {
            if (has)
                GetGraphicsCaps().shaderCaps |= kShaderCaps2DArray;
            else
                GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCaps2DArray);
        },
        [&] { return device.uploads.size(); }, [&] { device.uploads.clear(); }, made);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(array->GetTextureID().m_ID, device.uploads[0].texture);
    EXPECT_EQ(3, device.uploads[0].count);
    EXPECT_EQ(84, device.uploads[0].sliceSize);
    EXPECT_EQ(3, device.uploads[0].mipCount);
    EXPECT_EQ(bytes, device.uploads[0].bytes);
    // The textures go while the upload manager still exists, and the file is removed after the
    // manager is gone.
    for (Texture2DArray* texture : made)
        DestroySingleObject(texture);
    DestroyAsyncUploadManager();
    std::remove(path.c_str());
}
}
