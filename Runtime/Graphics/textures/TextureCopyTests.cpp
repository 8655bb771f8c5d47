/*
 * Runs the texture copy functions against a device that only records what it is asked to do, so a
 * test can compare the returned bool, the device calls and the logged messages. The fixture
 * installs that device and fixed capabilities before each test and takes them away afterwards.
 * Textures that carry CPU pixels are filled with known bytes, which shows whether the readable
 * copy followed the device copy. A refused copy is expected to log one message and to leave the
 * device's list untouched.
 */
#include "Runtime/Graphics/textures/TextureCopy.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/textures/Texture2DArray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The copies the device is asked for, as short descriptions.
class CopyRecordingDevice : public GfxDevice
{
public:
    void CopyTexture(TextureID, TextureID) override { copies.push_back("whole"); }
    // Element and mip are joined by a dot, so "element 2.0 to 3.0" means element 2, mip 0 onto
    // element 3, mip 0. The texture IDs and the two unnamed integers are dropped, so expectations
    // cannot tell textures apart.
    void CopyTextureElement(TextureID, int element, int mip, int, TextureID, int toElement, int toMip, int) override
    {
        copies.push_back("element " + std::to_string(element) + "." + std::to_string(mip) + " to " + std::to_string(toElement) + "." + std::to_string(toMip));
    }
    // Keeps just the offsets and the size. Element and mip are not in the text, so a region
    // expectation says nothing about them.
    void CopyTextureRegion(TextureID, int, int, int, int x, int y, int width, int height, TextureID, int, int, int, int toX, int toY) override
    {
        copies.push_back("region " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height) + " to " +
                         std::to_string(toX) + "," + std::to_string(toY));
    }
    std::vector<std::string> copies;
};

// Collects log entries for as long as it is in scope. Tests open a fresh one per case or block, so
// earlier messages never mix with the ones being compared.
struct CopyLog
{
    CopyLog() { RegisterLogCallback(&Handler, this); }
    // Must pass the same function and pointer as the constructor, or the log would go on calling
    // into a destroyed object.
    ~CopyLog() { UnregisterLogCallback(&Handler, this); }
    // Static because the callback is a plain function pointer; the object comes back through the
    // data argument.
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        // Only warnings get a prefix. An expectation without one therefore also checks that the
        // message was not a warning.
        static_cast<CopyLog*>(data)->messages.push_back((type == kLogTypeWarning ? "warning: " : "") + std::string(entry.message));
        // Pushed together with the message, so contexts[i] belongs to messages[i].
        static_cast<CopyLog*>(data)->contexts.push_back(entry.instanceID);
    }
    std::vector<std::string> messages;
    std::vector<int32_t> contexts;
};

// Gives each test its own recording device, whose list starts empty because gtest builds a new
// fixture object per test.
class TextureCopyTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        Cubemap::RegisterClass();
        Texture2DArray::RegisterClass();
        RenderTexture::RegisterClass();
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // The capabilities are one global struct, so the whole of it is saved before the first
        // change and put back in TearDown; otherwise these limits would leak into later tests.
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().shaderCaps |= kShaderCaps2DArray;
        // Enough for the arrays made here, which have 2 and 4 slices.
        GetGraphicsCaps().maxTextureArraySlices = 8;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The base class tears down first, while the recording device is still installed for
        // whatever that work calls.
        GameObjectTest::TearDown();
        // The device is a member of this fixture, so the global pointer has to be cleared before
        // the fixture is destroyed.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
    }
    // Makes a texture with one image whose CPU bytes all equal fill, including those of its
    // smaller mips, since imageSize spans the mip chain.
    Texture2D* MakeTexture(int width, int height, int32_t format, bool mips, uint8_t fill)
    {
        Texture2D* texture = CreateObjectOfType<Texture2D>();
        texture->Reset();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that
        // return void.
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, 1, -1, nullptr, 2));
        memset(texture->GetWritablePixels(), fill, size_t(texture->GetImageData()->imageSize));
        return texture;
    }
    // Square array without mips: the element tests count on it having exactly one level.
    Texture2DArray* MakeArray(int size, int slices)
    {
        Texture2DArray* array = CreateObjectOfType<Texture2DArray>();
        array->Reset();
        EXPECT_TRUE(array->InitTexture(size, size, slices, 4, false));
        return array;
    }

    CopyRecordingDevice device;
    GraphicsCaps savedCaps;
};

// Several cases break more than one rule, and that pins the order of the checks. The array differs
// from a in type and in slice count, yet the type is reported; small and mipped also differ in
// data size, yet the size and the mip count are reported.
TEST_F(TextureCopyTests, WholeTextureCopiesAreCheckedInOrder)
{
    Texture2D* a = MakeTexture(8, 8, 4, false, 1);
    Texture2D* b = MakeTexture(8, 8, 4, false, 2);
    Texture2D* small = MakeTexture(4, 8, 4, false, 3);
    Texture2D* mipped = MakeTexture(8, 8, 4, true, 4);
    // Format 3 takes 3 bytes a pixel against 4 for format 4: 8x8 gives 192 bytes against 256, the
    // two numbers in the last message.
    Texture2D* otherFormat = MakeTexture(8, 8, 3, false, 5);
    Texture2DArray* array = MakeArray(8, 2);
    const struct
    {
        Texture* source;
        Texture* destination;
        const char* message;
    } cases[] = {
        {nullptr, b, "Graphics.CopyTexture called with null source texture"},
        {a, nullptr, "Graphics.CopyTexture called with null destination texture"},
        {a, array, "Graphics.CopyTexture called with mismatching texture types (src=2 dst=5)"},
        {a, small, "Graphics.CopyTexture called with mismatching texture sizes (src 8x8x1 dst 4x8x1)"},
        {a, mipped, "Graphics.CopyTexture called with mismatching mip counts (src 1 dst 4)"},
        {a, a, "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture."},
        {a, otherFormat, "Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? (srcsize=256 dstsize=192)"},
    };
    for (const auto& c : cases)
    {
        CopyLog log;
        EXPECT_FALSE(CopyTexture(c.source, c.destination));
        // Comparing the whole list also proves that checking stops at the first problem, as a
        // second message would make it differ.
        EXPECT_EQ(std::vector<std::string> {c.message}, log.messages);
    }
    EXPECT_TRUE(device.copies.empty());
    CopyLog log;
    EXPECT_TRUE(CopyTexture(a, b));
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(std::vector<std::string> {"whole"}, device.copies);
    // Byte 100 of b held 2 before the copy; 1 is the fill of a.
    EXPECT_EQ(1, b->GetImageData()->pixels[100]);
}

TEST_F(TextureCopyTests, AWholeCubeMapCopyKeepsEveryFaceOfTheReadableCopyInStep)
{
    Cubemap* cubes[2] = {};
    for (Cubemap*& cube : cubes)
    {
        cube = CreateObjectOfType<Cubemap>();
        cube->Reset();
        ASSERT_TRUE(cube->InitTexture(4, 4, 4, 0, 6, -1, nullptr, 2));
    }
    // Bytes of a single face, used as the stride between faces: 4x4 pixels of 4 bytes are 64, so
    // face 2 starts at byte 128.
    const size_t face = size_t(cubes[0]->GetImageData()->imageSize);
    for (int f = 0; f < 6; ++f)
    {
        // Each source face gets its own value, 10 to 15, so a face that is skipped or lands in the
        // wrong place shows up.
        memset(cubes[0]->GetWritablePixels() + f * face, 10 + f, face);
        memset(cubes[1]->GetWritablePixels() + f * face, 0, face);
    }
    EXPECT_TRUE(CopyTexture(cubes[0], cubes[1]));
    // Looks at the last byte of each face, for example 63 for face 0 and 127 for face 1. Copying
    // one image's size alone would leave 0 from face 1 on.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(10 + f, cubes[1]->GetImageData()->pixels[f * face + face - 1]) << "face " << f;
}

// Indices are zero-based, so the first refused value equals the count: mip 4 of 4, element 4 of 4.
// The same element and mip on both sides is refused even though other elements of one texture may
// be copied among themselves.
TEST_F(TextureCopyTests, ElementCopiesCheckMipsElementsAndSizes)
{
    Texture2DArray* array = MakeArray(8, 4);
    Texture2D* texture = MakeTexture(8, 8, 4, true, 0);
    Texture2D* wide = MakeTexture(16, 8, 4, false, 0);
    const struct
    {
        Texture* source;
        int sourceElement, sourceMip;
        Texture* destination;
        int destinationElement, destinationMip;
        const char* message;
    } cases[] = {
        {array, 0, 1, texture, 0, 0, "Graphics.CopyTexture called with invalid source mip level (got 1, have 1 mips)"},
        {array, 0, 0, texture, 0, 4, "Graphics.CopyTexture called with invalid destination mip level (got 4, have 4 mips)"},
        {array, 4, 0, texture, 0, 0, "Graphics.CopyTexture called with invalid source element index (got 4, have 4 elements/layers)"},
        {array, 0, 0, texture, -1, 0, "Graphics.CopyTexture called with invalid destination element index (got -1, have 1 elements/layers)"},
        {array, 2, 0, array, 2, 0, "Graphics.CopyTexture called with identical source and destination element (srcElement 2, srcMip 0, dstElement 2, dstMip 0)."},
        {array, 0, 0, wide, 0, 0, "Graphics.CopyTexture called with mismatching sizes (src 8x8 dst 16x8)"},
    };
    for (const auto& c : cases)
    {
        CopyLog log;
        EXPECT_FALSE(CopyTextureElementMip(c.source, c.sourceElement, c.sourceMip, c.destination, c.destinationElement, c.destinationMip));
        EXPECT_EQ(std::vector<std::string> {c.message}, log.messages);
    }
    EXPECT_TRUE(device.copies.empty());
    // Another element of the same texture is fine, and its readable pixels follow.
    memset(array->GetPixelData() + 2 * array->GetSliceSize(), 9, size_t(array->GetSliceSize()));
    EXPECT_TRUE(CopyTextureElement(array, 2, array, 3));
    // Slice 3 follows three whole slices, so this is its sixth byte, which must now hold the 9
    // written to slice 2.
    EXPECT_EQ(9, array->GetPixelData()[3 * array->GetSliceSize() + 5]);
    // The array has a single mip, so copying the whole element reaches the device as one call.
    EXPECT_EQ(std::vector<std::string> {"element 2.0 to 3.0"}, device.copies);
}

TEST_F(TextureCopyTests, LevelCopiesCheckTheirDataAndCopyTheirOwnLevel)
{
    Texture2D* mipped = MakeTexture(8, 8, 4, true, 0);
    Texture2D* plain = MakeTexture(8, 8, 4, false, 0);
    Texture2D* otherFormat = MakeTexture(8, 8, 3, false, 0);
    {
        CopyLog log;
        // A whole-element copy needs equal mip counts: an 8x8 chain has 4 levels (8, 4, 2, 1), the
        // plain texture 1.
        EXPECT_FALSE(CopyTextureElement(mipped, 0, plain, 0));
        EXPECT_FALSE(CopyTextureElementMip(plain, 0, 0, otherFormat, 0, 0));
        EXPECT_FALSE(CopyTextureElementMip(plain, 0, 0, mipped, 0, 5));
        EXPECT_EQ((std::vector<std::string> {"Graphics.CopyTexture called with mismatching mip counts (src 4 dst 1)",
                      "Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are incompatible? (srcsize=256 dstsize=192)",
                      "Graphics.CopyTexture called with invalid destination mip level (got 5, have 4 mips)"}),
            log.messages);
        // A destination's own problem names the destination.
        EXPECT_EQ((std::vector<int32_t> {mipped->GetInstanceID(), plain->GetInstanceID(), mipped->GetInstanceID()}), log.contexts);
    }
    EXPECT_TRUE(device.copies.empty());

    // Mip 1 of one mipped texture onto mip 1 of another: only that level's bytes move.
    Texture2D* other = MakeTexture(8, 8, 4, true, 0);
    uint8_t* pixels = mipped->GetWritablePixels();
    // Levels lie one after another, largest first. Level 0 takes 256 bytes and level 1 takes 64,
    // so level 1 covers bytes 256 to 319.
    const size_t level0 = 8 * 8 * 4, level1 = 4 * 4 * 4;
    memset(pixels + level0, 6, level1);
    EXPECT_TRUE(CopyTextureElementMip(mipped, 0, 1, other, 0, 1));
    const uint8_t* copied = other->GetImageData()->pixels;
    // Checks the first and last byte of level 1 (256 and 319) and the neighbours on both sides
    // (255 and 320), so a copy that is misplaced or too long fails.
    EXPECT_EQ(0, copied[level0 - 1]);
    EXPECT_EQ(6, copied[level0]);
    EXPECT_EQ(6, copied[level0 + level1 - 1]);
    EXPECT_EQ(0, copied[level0 + level1]);
    EXPECT_EQ(std::vector<std::string> {"element 0.1 to 0.1"}, device.copies);
}

TEST_F(TextureCopyTests, RegionCopiesMustFitTheirLevels)
{
    Texture2D* source = MakeTexture(64, 64, 4, false, 7);
    Texture2D* destination = MakeTexture(64, 64, 4, false, 0);
    {
        CopyLog log;
        // 62 + 4 = 66 passes the source's width of 64; in the next call 61 + 4 = 65 passes the
        // destination's.
        EXPECT_FALSE(CopyTextureRegion(source, 0, 0, 62, 0, 4, 4, destination, 0, 0, 0, 0));
        EXPECT_FALSE(CopyTextureRegion(source, 0, 0, 0, 0, 4, 4, destination, 0, 0, 61, 0));
        EXPECT_FALSE(CopyTextureRegion(source, 0, 0, -1, 0, 4, 4, destination, 0, 0, 0, 0));
        // 2147483632 + 32 exceeds the largest 32-bit int. A plain sum could wrap to a negative
        // number and seem to fit, so the bounds check has to avoid that addition.
        EXPECT_FALSE(CopyTextureRegion(source, 0, 0, 0x7FFFFFF0, 0, 0x20, 4, destination, 0, 0, 0, 0));
        EXPECT_EQ((std::vector<std::string> {
                      "Graphics.CopyTexture called with region not fitting in source element (srcX 62, srcY 0, srcWidth 4, srcHeight 4, srcMip 0)",
                      "Graphics.CopyTexture called with region not fitting in destination element (dstX 61, dstY 0, srcWidth 4, srcHeight 4, dstMip 0)",
                      "Graphics.CopyTexture called with negative region coordinate or size (srcX -1, srcY 0, srcWidth 4, srcHeight 4, dstX 0, dstY 0)",
                      "Graphics.CopyTexture called with region not fitting in source element (srcX 2147483632, srcY 0, srcWidth 32, srcHeight 4, srcMip 0)"}),
            log.messages);
    }
    // An empty region is valid and still reaches the device, as the list at the end shows.
    EXPECT_TRUE(CopyTextureRegion(source, 0, 0, 0, 0, 0, 0, destination, 0, 0, 0, 0));
    EXPECT_TRUE(CopyTextureRegion(source, 0, 0, 8, 8, 2, 2, destination, 0, 0, 4, 6));
    const uint8_t* pixels = destination->GetImageData()->pixels;
    // The region fills columns 4 to 5 and rows 6 to 7. The index is (row * 64 + column) * 4, so
    // the first pixel starts at byte 1552 and the last byte of the last pixel is 1815. The two
    // zero checks look just right of the region and just below it.
    EXPECT_EQ(7, pixels[(6 * 64 + 4) * 4]);
    EXPECT_EQ(7, pixels[(7 * 64 + 5) * 4 + 3]);
    EXPECT_EQ(0, pixels[(6 * 64 + 6) * 4]);
    EXPECT_EQ(0, pixels[(8 * 64 + 4) * 4]);
    EXPECT_EQ((std::vector<std::string> {"region 0,0 0x0 to 0,0", "region 8,8 2x2 to 4,6"}), device.copies);
}

TEST_F(TextureCopyTests, RegionCopiesOfCompressedTexturesWarnAndStillCopyOnTheDevice)
{
    Texture2D* source = MakeTexture(16, 16, 10, false, 3);
    Texture2D* destination = MakeTexture(16, 16, 10, false, 0);
    CopyLog log;
    EXPECT_TRUE(CopyTextureRegion(source, 0, 0, 0, 0, 4, 4, destination, 0, 0, 4, 4));
    // Both textures have format 10, yet a single warning is expected, and it names the source.
    EXPECT_EQ(std::vector<std::string> {"warning: Graphics.CopyTexture with a region will not copy readable texture data for compressed formats "
                                        "(source texture format 10)"},
        log.messages);
    EXPECT_EQ(0, destination->GetImageData()->pixels[0]);
    EXPECT_EQ(std::vector<std::string> {"region 0,0 4x4 to 4,4"}, device.copies);
}

TEST_F(TextureCopyTests, ARegionCopyIntoACompressedTextureWarnsWithTheDestinationsContext)
{
    Texture2D* source = MakeTexture(16, 16, 4, false, 3);
    Texture2D* destination = MakeTexture(16, 16, 10, false, 0);
    CopyLog log;
    EXPECT_TRUE(CopyTextureRegion(source, 0, 0, 0, 0, 4, 4, destination, 0, 0, 4, 4));
    EXPECT_EQ(std::vector<std::string> {"warning: Graphics.CopyTexture with a region will not copy readable texture data for compressed formats "
                                        "(destination texture format 10)"},
        log.messages);
    // The compressed side is the destination here, so the log entry points at it rather than at
    // the source.
    EXPECT_EQ(std::vector<int32_t> {destination->GetInstanceID()}, log.contexts);
    EXPECT_EQ(0, destination->GetImageData()->pixels[0]);
    EXPECT_EQ(std::vector<std::string> {"region 0,0 4x4 to 4,4"}, device.copies);
}

// Depth contents copy only as whole levels: a region covering the level at (0, 0) becomes a
// level copy, any other region is refused; colour render textures copy regions.
TEST_F(TextureCopyTests, ADepthRenderTextureTakesARegionCopyOnlyAsAWholeLevel)
{
    // Makes a 32x32 render texture; format 1 yields a depth resource and format 0 a colour one, as
    // the checks below confirm.
    auto make = [&](int format) {
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->SetWidth(32);
        texture->SetHeight(32);
        texture->SetColorFormat(format);
        return texture;
    };
    RenderTexture* depth = make(1);
    RenderTexture* depthCopy = make(1);
    RenderTexture* colour = make(0);
    RenderTexture* colourCopy = make(0);
    EXPECT_TRUE(depth->IsDepthResource());
    EXPECT_FALSE(colour->IsDepthResource());
    EXPECT_FALSE(MakeTexture(4, 4, 4, false, 0)->IsDepthResource());
    CopyLog log;
    // Covers all of level 0 from the origin on both sides, so the device sees an element copy
    // instead of a region.
    EXPECT_TRUE(CopyTextureRegion(depth, 0, 0, 0, 0, 32, 32, depthCopy, 0, 0, 0, 0));
    EXPECT_FALSE(CopyTextureRegion(depth, 0, 0, 0, 0, 16, 16, depthCopy, 0, 0, 0, 0));
    // Full height but half the width, placed at x 16: it fits the destination and is still
    // refused, because it is not the whole level.
    EXPECT_FALSE(CopyTextureRegion(depth, 0, 0, 0, 0, 16, 32, depthCopy, 0, 0, 16, 0));
    EXPECT_TRUE(CopyTextureRegion(colour, 0, 0, 0, 0, 16, 16, colourCopy, 0, 0, 8, 8));
    // The two refused calls between the accepted ones leave no entry.
    EXPECT_EQ((std::vector<std::string> {"element 0.0 to 0.0", "region 0,0 16x16 to 8,8"}), device.copies);
    EXPECT_EQ((std::vector<std::string> {"Graphics.CopyTexture called with depth resource with region not fitting whole subresource",
                  "Graphics.CopyTexture called with depth resource with region not fitting whole subresource"}),
        log.messages);
}
}
