/*
 * Checks cube-map arrays against a device that records uploads instead of performing them. The
 * fixture installs that device and small, known limits, and the tests then create arrays, change
 * their bytes and compare what was recorded or logged. They cover refused sizes, level rebuilding,
 * direct and streamed uploads, extraction of a face and the stored form. Most expected offsets
 * follow from one rule: image index times face size, with the index being cube map x 6 + face.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/textures/CubemapArray.h"
#include "Runtime/Graphics/textures/StreamedTextureTesting.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <cstring>
#include <vector>

namespace
{
class CubeArrayRecordingDevice : public GfxDevice
{
public:
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, int faceSize, int width, int count, int format, int mipCount,
        uint32_t) override
    {
        // The bytes are copied during the call because a non-readable array gives up its pixels
        // after the upload, before the test looks at them. The count is in cube maps, hence the
        // factor of six.
        uploads.push_back({texture.m_ID, std::vector<uint8_t>(data, data + size_t(faceSize) * 6 * count), faceSize, width, count, format,
            mipCount});
    }
    struct Upload
    {
        uint32_t texture;
        std::vector<uint8_t> bytes;
        int faceSize, width, count, format, mipCount;
    };
    std::vector<Upload> uploads;
};

class CubemapArrayTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        CubemapArray::RegisterClass();
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // The capabilities are reached by reference and shared by the whole process, so they are
        // copied here before being changed and put back in TearDown.
        saved = GetGraphicsCaps();
        GetGraphicsCaps().shaderCaps |= kShaderCapsCubeArray;
        GetGraphicsCaps().maxTextureSize = 256;
        // 20 is deliberately no multiple of six here: the limit in cube maps rounds down to 3,
        // leaving two slices unused.
        GetGraphicsCaps().maxTextureArraySlices = 20;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        GameObjectTest::TearDown();
        // The device is a member of the fixture, so it must be uninstalled before the fixture is
        // destroyed. The base teardown runs first, while the device is still in place.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
    }
    CubeArrayRecordingDevice device;
    GraphicsCaps saved;
    ScopedLogCapture capture;
};

// Each refused call must log exactly one message, so the captured errors line up with the calls by
// index.
TEST_F(CubemapArrayTests, InitChecksInOrder)
{
    CubemapArray* array = CreateObjectOfType<CubemapArray>();
    struct Case
    {
        int width, height, count, format;
        const char* error;
    };
    // Each row has a single wrong value, apart from which it would be accepted. The height of 300
    // is refused although faces take only the width, and 4 cube maps fail because 24 faces exceed
    // 20 slices.
    const Case cases[] = {
        {4, 4, 1, 37, "Invalid texture format (37) for TextureCubeArray"},
        {0, 4, 1, 4, "TextureCubeArray has out of range width (got 0 max supported 256)"},
        {4, 300, 1, 4, "TextureCubeArray has out of range height (got 300 max supported 256)"},
        {4, 4, 0, 4, "TextureCubeArray has out of range cubemap count (got 0 max supported 3)"},
        {4, 4, 4, 4, "TextureCubeArray has out of range cubemap count (got 4 max supported 3)"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(array->InitTexture(c.width, c.height, c.count, c.format, false)) << c.error;
    // The limits are raised so that the width and count pass and the total byte size is what gets
    // refused.
    GetGraphicsCaps().maxTextureSize = 16384;
    GetGraphicsCaps().maxTextureArraySlices = 1 << 20;
    EXPECT_FALSE(array->InitTexture(8192, 8192, 2, 20, false));
    // Support is removed last, as the earlier cases must get past that check to reach their own
    // messages.
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsCubeArray);
    EXPECT_FALSE(array->InitTexture(4, 4, 1, 4, false));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(errors[i], cases[i].error);
    EXPECT_EQ(errors[std::size(cases)], "TextureCubeArray is too large; only support up to 2GB sizes");
    EXPECT_EQ(errors.back(), "TextureCubeArray is not supported on this platform/GPU");
    // None of the refused calls may leave pixels behind.
    EXPECT_EQ(array->GetPixelData(), nullptr);
}

TEST_F(CubemapArrayTests, NewArraysAreWhiteAndUploadEveryFaceWithMips)
{
    CubemapArray* array = CreateObjectOfType<CubemapArray>();
    // The height of 2 is accepted but not used: the data height below is 4, like the width. Three
    // cube maps give 18 faces of 64 + 16 + 4 = 84 bytes.
    ASSERT_TRUE(array->InitTexture(4, 2, 3, 4, true));
    EXPECT_EQ(array->GetImageCount(), 18);
    EXPECT_EQ(array->GetDimension(), 6);
    EXPECT_EQ(array->GetDataHeight(), 4);
    EXPECT_EQ(array->GetFaceDataSize(), 84u);
    EXPECT_EQ(array->GetDataSize(), 18u * 84u);
    const uint8_t* pixels = array->GetPixelData();
    EXPECT_TRUE(std::all_of(pixels, pixels + array->GetDataSize(), [](uint8_t b) { return b == 0xFF; }));
    // Face 1 of cube 2 gets a darker top level; the rebuilt chain follows it.
    std::memset(array->GetPixelData() + 13 * 84, 10, 64);
    // Made non-readable before Apply, so that the checks at the end can see the pixels being
    // dropped once they are uploaded.
    array->SetIsReadable(false);
    array->Apply(true);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].count, 3);
    EXPECT_EQ(device.uploads[0].width, 4);
    EXPECT_EQ(device.uploads[0].faceSize, 84);
    EXPECT_EQ(device.uploads[0].mipCount, 3);
    EXPECT_EQ(device.uploads[0].format, int(TextureFormatToPixelFormat(4, false)));
    // Byte 83 of a face is the last byte of its 1x1 level. In image 13 (2 x 6 + 1) it must follow
    // the new top level, while in image 12 it stays white, which shows that faces are not mixed.
    EXPECT_EQ(device.uploads[0].bytes[13 * 84 + 83], 10);
    EXPECT_EQ(device.uploads[0].bytes[12 * 84 + 83], 0xFF);
    EXPECT_EQ(array->GetPixelData(), nullptr);
    EXPECT_EQ(array->GetDataSize(), 0u);
    EXPECT_TRUE(array->IsUploaded());
}

TEST_F(CubemapArrayTests, StreamedPixelsReachTheDeviceThroughTheAsynchronousUpload)
{
    // Two cube maps of 4x4 RGBA32 faces with their chains, each byte numbered, in a file.
    CubemapArray* source = CreateObjectOfType<CubemapArray>();
    // This array only supplies the byte count for the file: 12 faces x 84 bytes = 1008.
    ASSERT_TRUE(source->InitTexture(4, 4, 2, 4, true));
    const std::vector<uint8_t> bytes = NumberedTestBytes(source->GetDataSize());
    const std::string path = WriteTestStreamFile("cube-array-pixels.resS", bytes);
    CreateAsyncUploadManager();

    std::vector<CubemapArray*> made;
    CubemapArray* array = CheckStreamedUploadOutcomes<CubemapArray>(
        device, capture, path, uint32_t(bytes.size()), -4,
        "The streamed CubemapArray data does not match the texture's size",
        [&] {
            // This local pointer hides the outer vector of the same name, which is passed
            // separately as the last argument.
            CubemapArray* made = CreateObjectOfType<CubemapArray>();
            EXPECT_TRUE(made->InitTexture(4, 4, 2, 4, true));
            return made;
        },
        [](bool has) {
            if (has)
                GetGraphicsCaps().shaderCaps |= kShaderCapsCubeArray;
            else
                GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsCubeArray);
        },
        [&] { return device.uploads.size(); }, [&] { device.uploads.clear(); }, made);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(array->GetTextureID().m_ID, device.uploads[0].texture);
    EXPECT_EQ(2, device.uploads[0].count);
    EXPECT_EQ(int(array->GetFaceDataSize()), device.uploads[0].faceSize);
    EXPECT_EQ(3, device.uploads[0].mipCount);
    // Comparing all 1008 bytes checks the content and order of faces and levels, not just their
    // sizes.
    EXPECT_EQ(bytes, device.uploads[0].bytes);
    // The textures go before the upload manager does, and the file is removed last.
    for (CubemapArray* texture : made)
        DestroySingleObject(texture);
    DestroyAsyncUploadManager();
    std::remove(path.c_str());
}

TEST_F(CubemapArrayTests, CompressedMipsAreNotRebuilt)
{
    CubemapArray* array = CreateObjectOfType<CubemapArray>();
    ASSERT_TRUE(array->InitTexture(8, 8, 1, 34, true));
    array->RebuildMipMap();
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "Rebuilding mipmaps of compressed CubemapArray textures is not supported");
    // The last byte belongs to the smallest level of the last face; it keeps its white fill
    // because the rebuild returns before touching any level.
    EXPECT_EQ(array->GetPixelData()[array->GetDataSize() - 1], 0xFF);
}

TEST_F(CubemapArrayTests, ExtractImageTakesTheFirstFace)
{
    CubemapArray* array = CreateObjectOfType<CubemapArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 2, 4, false));
    // Only the first 16 bytes, one 2x2 face, are set to 7. The other eleven faces stay white, so a
    // blit from any of them would fail the check.
    std::memset(array->GetPixelData(), 7, 16);
    std::vector<uint8_t> out(16, 0);
    ImageReference image(2, 2, 8, 4, out.data());
    ASSERT_TRUE(array->ExtractImage(image, 0));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 7; }));
}

TEST_F(CubemapArrayTests, SerializedFormRoundTripsAndRefusesShortData)
{
    CubemapArray* array = CreateObjectOfType<CubemapArray>();
    ASSERT_TRUE(array->InitTexture(2, 2, 2, 4, false));
    // Image 11 is face 5 of cube map 1, the last one, so a wrong face size or a cut-off buffer
    // would lose this mark.
    array->GetPixelData()[11 * 16 + 3] = 42;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    array->TransferWrite(write);
    CubemapArray* back = CreateObjectOfType<CubemapArray>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back->TransferRead(read);
    // Reading must use up exactly what was written; a field missing on one side would shift this
    // position.
    EXPECT_EQ(read.GetPosition(), bytes.size());
    EXPECT_EQ(back->GetCubemapCount(), 2);
    EXPECT_EQ(back->GetDataHeight(), 2);
    EXPECT_EQ(back->GetFaceDataSize(), 16u);
    ASSERT_NE(back->GetPixelData(), nullptr);
    EXPECT_EQ(back->GetPixelData()[11 * 16 + 3], 42);

    // A width the stored bytes cannot hold (after the empty name's count, the fallback format
    // and the aligned flag): nothing reaches the device.
    int32_t wide = 64;
    // Offset 12 is where the width lies after three four-byte values. A field added ahead of it in
    // the stored form would move it, and this patch would then hit something else.
    std::memcpy(bytes.data() + 12, &wide, 4);
    CubemapArray* corrupt = CreateObjectOfType<CubemapArray>();
    BinaryReadTransfer again(bytes.data(), bytes.size(), 0);
    corrupt->TransferRead(again);
    EXPECT_EQ(corrupt->GetDataWidth(), 64);
    // One level 64 wide needs 64 x 64 x 4 = 16384 bytes, but the face size from the stored data is
    // still 16, so the upload is refused with one error.
    corrupt->Apply(false);
    EXPECT_TRUE(device.uploads.empty());
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "CubemapArray data is smaller than its size and format need");
}
}
