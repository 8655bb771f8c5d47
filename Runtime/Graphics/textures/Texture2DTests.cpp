/*
 * Checks Texture2D from creation through pixel access, upload and serialization against a device
 * that records what it is given. The fixture installs the device, sets global capabilities and
 * captures the log; tests then change a capability, call Apply or UploadTexture2DData, and compare
 * the recorded bytes, sizes, formats and sampler settings. Crunched textures are compared with a
 * separate decode of the same stream. Serialization tests write a texture to bytes and read it
 * back with the binary reader, the checked reader or from a real file. Capabilities, the master
 * texture limit and the player settings are global, so they are restored afterwards.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/CrunchDecoder.h"
#include "Runtime/Image/CrunchEncoder.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureDecompressor.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Player/PlayerTesting.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/SerializeTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Records what the texture classes hand the device.
class TextureRecordingDevice : public GfxDevice
{
public:
    // Holds a copy of the bytes, because the source can be a temporary decoded buffer or pixels
    // that the texture drops right after the upload.
    struct Upload
    {
        uint32_t texture;
        std::vector<uint8_t> bytes;
        int width, height, format, mipCount;
        uint32_t flags;
    };
    void UploadTexture2D(TextureID texture, int, const uint8_t* data, int size, int width, int height, int format, int mipCount,
        uint32_t flags, int) override
    {
        uploads.push_back({texture.m_ID, std::vector<uint8_t>(data, data + size), width, height, format, mipCount, flags});
    }
    // The two lists grow together: entry i of samplerTextures is the texture that entry i of
    // samplers was set for.
    void SetTextureParams(TextureID texture, const GfxSamplerSettings& settings) override
    {
        samplers.push_back(settings);
        samplerTextures.push_back(texture.m_ID);
    }
    void DeleteTexture(TextureID texture) override { deleted.push_back(texture.m_ID); }
    bool IsRenderingToBackBuffer() const override { return false; }
    // Fills the target at 4 bytes per pixel, so the tests that reach it use a 32-bit format. Each
    // row holds its source row number, which lets a test see from one pixel whether the rows were
    // flipped.
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override
    {
        readbacks.push_back({x, y, width, height, destX, destY});
        // The rows of the target hold their row index in every byte.
        for (int row = 0; row < height; ++row)
            std::memset(image.GetRow(destY + row) + destX * 4, y + row, size_t(width) * 4);
        return true;
    }
    struct Readback
    {
        int x, y, width, height, destX, destY;
    };
    std::vector<Readback> readbacks;

    std::vector<Upload> uploads;
    std::vector<GfxSamplerSettings> samplers;
    std::vector<uint32_t> samplerTextures;
    std::vector<uint32_t> deleted;
};

// Fixture for the texture tests. PlayerSettings is registered too, since the colour space test
// creates one.
class Texture2DTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        PlayerSettings::RegisterClass();
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        savedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        // Starting point with full support for sizes that are not powers of two and for mirror
        // once; tests that need a restricted device lower these after SetUp.
        caps.npotSupport = 2;
        caps.maxTextureSize = 4096;
        caps.hasMirrorOnce = true;
        SetGfxDevice(&device);
        // Anisotropy is clamped to 1..16 through global state, so it is set here rather than
        // inherited from whichever test ran before.
        SetGlobalAnisoLimits(1, 16);
        Texture::SetAnisotropicFiltering(1, false);
    }
    void TearDown() override
    {
        // Runs while the recording device is still installed, so textures destroyed by the base
        // teardown can still delete their device IDs.
        GameObjectTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = savedCaps;
        // The limit is static and would otherwise make later tests skip their top mip levels.
        Texture::SetMasterTextureLimit(0, false);
    }

    // Makes a texture of one image. The mip count of -1 leaves the number of levels to the flag:
    // the full chain with kMipmapMask, one level without it. A refusal is reported but the texture
    // is still returned.
    Texture2D* MakeTexture(int width, int height, int32_t format, bool mips)
    {
        Texture2D* texture = CreateObjectOfType<Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, 1, -1, nullptr, 2));
        return texture;
    }

    // A new texture read from the bytes by the binary reader, or by the checked one over the tree.
    static Texture2D* ReadBack(const dynamic_array<uint8_t>& bytes, const TypeTree& tree, bool checked)
    {
        Texture2D* back = CreateObjectOfType<Texture2D>();
        if (checked)
        {
            // The checked reader follows the type tree to find fields by name, while the binary
            // reader below relies on the stored order alone; both must end in the same state.
            CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
            back->TransferSafeRead(read);
        }
        else
        {
            BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
            back->TransferRead(read);
        }
        return back;
    }

    TextureRecordingDevice device;
    GraphicsCaps savedCaps;
    ScopedLogCapture capture;
};

TEST_F(Texture2DTests, NewMipmappedTextureHasTheFullChainAndFilledPixels)
{
    // Halving with rounding down gives 100, 50, 25, 12, 6, 3, 1, so 7 levels. The 0xCD byte shows
    // that new pixels are filled, as kDontFillMemory was not passed.
    Texture2D* texture = MakeTexture(100, 100, 4, true);
    EXPECT_EQ(texture->GetGLWidth(), 100);
    EXPECT_EQ(texture->CountMipmaps(), 7);
    EXPECT_EQ(texture->GetImageData()->pixels[0], 0xCD);
    EXPECT_EQ(texture->GetImageData()->imageSize, ComputeMipChainSize(100, 100, 4, 7));

    Texture2D* big = CreateObjectOfType<Texture2D>();
    // A 64x64 image has 7 levels at most. Asking for 20 does not fail and does not clamp to 7: the
    // texture ends up with a single level.
    EXPECT_TRUE(big->InitTexture(64, 64, 4, Texture2D::kMipmapMask, 1, 20, nullptr, 2));
    EXPECT_EQ(big->CountMipmaps(), 1);
}

TEST_F(Texture2DTests, InitTextureRefusals)
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    // One step past the width limit, a format number that is not valid, and a valid format this
    // platform does not take. The three calls give three different errors, and none of them may
    // leave image data behind.
    EXPECT_FALSE(texture->InitTexture(16385, 4, 4, 0, 1, -1, nullptr, 2));
    EXPECT_FALSE(texture->InitTexture(4, 4, 37, 0, 1, -1, nullptr, 2));
    EXPECT_FALSE(texture->InitTexture(4, 4, 17, 0, 1, -1, nullptr, 2));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Texture has out of range width / height");
    EXPECT_EQ(errors[1], "TextureFormat is invalid!");
    EXPECT_EQ(errors[2], "TextureFormat 17 is not supported on this platform");
    EXPECT_EQ(texture->GetImageData(), nullptr);
}

TEST_F(Texture2DTests, ApplyUploadsTheChainAndSamplerSettings)
{
    Texture2D* texture = MakeTexture(4, 4, 4, true);
    // Writes the top level alone; the 2x2 and 1x1 levels keep their fill bytes until Apply is told
    // to rebuild them.
    std::vector<ColorRGBA32> red(16, ColorRGBA32(255, 0, 0, 255));
    texture->SetPixels32(0, red.data(), 16);
    texture->GetSettings().m_FilterMode = 2;
    // Both out of range on purpose: anisotropy 50 is expected as 16, the global maximum, and wrap
    // mode 7 as 3, the highest mode.
    texture->GetSettings().m_Aniso = 50;
    texture->GetSettings().m_MipBias = -0.5f;
    texture->GetSettings().m_WrapU = 7;
    texture->Apply(true, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureRecordingDevice::Upload& upload = device.uploads[0];
    EXPECT_EQ(upload.texture, texture->GetTextureID().m_ID);
    EXPECT_EQ(upload.format, int(TextureFormatToPixelFormat(4, false)));
    EXPECT_EQ(upload.mipCount, 3);
    // Levels of 64, 16 and 4 bytes make 84.
    ASSERT_EQ(upload.bytes.size(), 84u);
    // The rebuilt chain is red down to 1x1.
    EXPECT_EQ(upload.bytes[80], 255);
    // Bytes 80 to 83 are the 1x1 level. Fill bytes would show 0xCD here, so red 255 and green 0
    // prove that the chain was rebuilt before it was sent.
    EXPECT_EQ(upload.bytes[81], 0);
    EXPECT_EQ(upload.flags, 3u);
    ASSERT_FALSE(device.samplers.empty());
    const GfxSamplerSettings& s = device.samplers.back();
    EXPECT_EQ(s.filter, 2);
    EXPECT_EQ(s.anisotropy, 16);
    EXPECT_FLOAT_EQ(s.mipBias, -0.5f);
    EXPECT_EQ(s.wrapU, 3);
    EXPECT_TRUE(s.hasMipmaps);
    EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);
}

// A destroyed texture's device ID leaves the global sheet (and, through its hook, every sheet
// an owner keeps), so a later texture given that ID is not drawn in its place.
TEST_F(Texture2DTests, ADestroyedTextureLeavesNoSheetBoundToItsID)
{
    Texture2D* texture = MakeTexture(4, 4, 4, false);
    texture->Apply(true, false);
    // Taken before the texture is destroyed, as the texture cannot be asked afterwards.
    const TextureID id = texture->GetTextureID();
    ASSERT_TRUE(id.IsValid());
    const int bound = ShaderLab::GetPropertyID("_DestroyedTex"), other = ShaderLab::GetPropertyID("_OtherTex");
    ShaderPropertySheet& global = GetGlobalShaderProperties();
    global.SetTextureProperty(bound, id, kTexDim2D);
    // A second binding with an ID that belongs to no texture here shows that removal matches the
    // ID and does not empty the whole sheet.
    global.SetTextureProperty(other, TextureID(id.m_ID + 1000), kTexDim2D);
    // Static because the callback below captures nothing and could not reach a local list.
    static std::vector<uint32_t> s_Removed;
    s_Removed.clear();
    SetTextureReferenceRemover([](TextureID removed) { s_Removed.push_back(removed.m_ID); });
    DestroySingleObject(texture);
    // Uninstalled before the checks, so textures destroyed later in the run do not add to the
    // list.
    SetTextureReferenceRemover(nullptr);
    EXPECT_EQ(0u, global.GetTexture(bound)->texture.m_ID);
    EXPECT_EQ(id.m_ID + 1000, global.GetTexture(other)->texture.m_ID);
    EXPECT_EQ(std::vector<uint32_t>({id.m_ID}), s_Removed);
    // The global sheet outlives the test, and its other entry still names an ID that does not
    // exist.
    global.Clear();
}

// One row of inputs and results: the texture's own settings, what kind of texture it is, what the
// device and the global anisotropy mode allow, and the filter, anisotropy and wrap mode that
// should come out.
struct SamplerCase
{
    int filter, aniso, wrap;
    bool mips, npot, mirrorOnce;
    int npotSupport, anisoMode;
    int expectFilter, expectAniso, expectWrap;
};

TEST_F(Texture2DTests, SamplerSettingsFollowTheDeviceAndTheGlobalRange)
{
    const SamplerCase cases[] = {
        {2, 1, 0, false, false, true, 2, 1, 1, 1, 0},  // trilinear without mips
        {1, 0, 0, true, false, true, 2, 1, 1, 1, 0},   // aniso 0
        {1, 50, 0, true, false, true, 2, 0, 1, 1, 0},  // aniso off
        {1, 2, 0, true, false, true, 2, 2, 1, 9, 0},   // forced range
        {1, 8, 0, true, false, true, 2, 2, 1, 9, 0},   // forced range
        {0, 8, 0, true, false, true, 2, 1, 0, 1, 0},   // point filter
        {1, 1, 0, false, true, true, 1, 1, 1, 1, 1},   // npot on restricted support
        {1, 1, 3, false, false, false, 2, 1, 1, 1, 2}, // no mirror once
        {1, 1, 7, false, false, true, 2, 1, 1, 1, 3},  // clamped to 0..3
    };
    for (const SamplerCase& c : cases)
    {
        GetGraphicsCaps().npotSupport = c.npotSupport;
        GetGraphicsCaps().hasMirrorOnce = c.mirrorOnce;
        // The mode is global, so it is set again for each row. Mode 0 turns anisotropy off, mode 1
        // uses the texture's own level, and mode 2 raises levels 2 and 8 to 9.
        Texture::SetAnisotropicFiltering(c.anisoMode, true);
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = c.wrap;
        // Repeat (0) becomes clamp (1) for a non-power-of-two texture when support is restricted,
        // and mirror once (3) becomes mirror (2) when the device lacks it.
        const GfxSamplerSettings s = settings.MakeSamplerSettings(kTexDim2D, c.mips, c.npot, 2);
        EXPECT_EQ(s.filter, c.expectFilter) << c.filter << " " << c.aniso;
        EXPECT_EQ(s.anisotropy, c.expectAniso) << c.filter << " " << c.aniso << " mode " << c.anisoMode;
        EXPECT_EQ(s.wrapU, c.expectWrap) << c.wrap;
        EXPECT_EQ(s.wrapW, c.expectWrap) << c.wrap;
    }
    const std::vector<std::string> warnings = capture.Messages();
    // One row asks for mirror once without support, so exactly one such warning is expected among
    // the captured messages.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                  "Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap mode instead, check "
                  "SystemInfo.supportsTextureWrapMirrorOnce before using.\n"),
        1);
}

// The stored colour space goes with the sampler state only when the project renders in linear space.
TEST_F(Texture2DTests, TheStoredColourSpaceReachesTheSamplerOnlyInLinearSpace)
{
    PlayerSettings* settings = CreateObjectOfType<PlayerSettings>(kMemManager);
    // The upload code finds the project's colour space through this global slot, so the object has
    // to be installed before a texture is applied.
    SetGlobalManager(kPlayerSettingsSlot, settings);
    struct Case
    {
        int projectSpace, stored, expect;
    };
    // The stored value passes through while the project space is 1, whether it is 1 or 0. With
    // project space 0 a stored 1 is sent as 0.
    for (const Case& c : {Case {1, 1, 1}, Case {1, 0, 0}, Case {0, 1, 0}})
    {
        settings->m_ActiveColorSpace = c.projectSpace;
        Texture2D* texture = MakeTexture(4, 4, 4, false);
        // Stores the value without sending anything, so the first sampler state that carries it
        // comes from Apply.
        texture->SetStoredColorSpaceNoApply(c.stored);
        texture->Apply(false, false);
        ASSERT_FALSE(device.samplers.empty());
        EXPECT_EQ(device.samplers.back().colorSpace, c.expect) << c.projectSpace << " " << c.stored;
        // A settings change sends it again.
        texture->SetWrapMode(1);
        EXPECT_EQ(device.samplers.back().colorSpace, c.expect) << c.projectSpace << " " << c.stored;
        DestroySingleObject(texture);
    }
    // The slot is emptied before the object is destroyed, so nothing can look up a settings object
    // that is gone.
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    DestroySingleObject(settings);
}

TEST_F(Texture2DTests, SetWrapModeAppliesOnlyOnChange)
{
    Texture2D* texture = MakeTexture(4, 4, 4, false);
    texture->Apply(false, false);
    const size_t before = device.samplers.size();
    // U and V are written straight into the settings, which sends nothing, and W is left alone.
    // The first SetWrapMode(1) must still count as a change; the second finds nothing to change.
    texture->GetSettings().m_WrapU = texture->GetSettings().m_WrapV = 1;
    texture->SetWrapMode(1);
    EXPECT_EQ(device.samplers.size(), before + 1);
    texture->SetWrapMode(1);
    EXPECT_EQ(device.samplers.size(), before + 1);
}

TEST_F(Texture2DTests, MasterTextureLimitSkipsTopLevels)
{
    // Two halvings of 256 give 64, well above 8. For 16x16 one halving gives 8 and a second would
    // give 4, so the skip stops at 1. An image larger than its data skips nothing.
    EXPECT_EQ(ComputeMipSkip(256, 256, 9, 2, false), 2);
    EXPECT_EQ(ComputeMipSkip(16, 16, 5, 2, false), 1);
    EXPECT_EQ(ComputeMipSkip(16, 16, 5, 2, true), 0);
    Texture2D* texture = MakeTexture(256, 256, 4, true);
    texture->Apply(false, false);
    // Changing the limit with the reload flag sends the texture again without another Apply, which
    // makes the second upload.
    Texture::SetMasterTextureLimit(2, true);
    ASSERT_EQ(device.uploads.size(), 2u);
    // Skipping 2 of the 9 levels of a 256x256 chain leaves 7 levels that start at 64x64, and the
    // byte count must shrink to match.
    EXPECT_EQ(device.uploads[1].width, 64);
    EXPECT_EQ(device.uploads[1].mipCount, 7);
    EXPECT_EQ(int(device.uploads[1].bytes.size()), ComputeMipChainSize(64, 64, 4, 7));
}

TEST_F(Texture2DTests, TooLargeForTheDeviceUploadsTheFallbackPixel)
{
    // Lowered after SetUp, so a 64x64 texture can be made and fails the device limit at upload.
    // Nothing of its own pixels is sent: a single 1x1 pixel takes their place.
    GetGraphicsCaps().maxTextureSize = 16;
    Texture2D* texture = MakeTexture(64, 64, 4, false);
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].width, 1);
    EXPECT_EQ(device.uploads[0].bytes, std::vector<uint8_t>({0xFF, 0x80, 0x80, 0xFF}));
}

TEST_F(Texture2DTests, UnsampleableCompressedFormatsAreDecodedWithAWarning)
{
    ScopedConsoleCapture console;
    Texture2D* texture = MakeTexture(4, 4, 34, false);
    // One ETC block: red on the left half, green on the right.
    const uint8_t block[8] = {0xF0, 0x0F, 0x00, 0x00, 0, 0, 0, 0};
    // An ETC block covers 4x4 pixels in 8 bytes, so this is the texture's whole image.
    std::memcpy(const_cast<uint8_t*>(texture->GetImageData()->pixels), block, 8);
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    // The upload must use the RGBA32 device format, and 4x4 pixels at 4 bytes make the 64 bytes
    // checked next.
    EXPECT_EQ(device.uploads[0].format, int(TextureFormatToPixelFormat(4, false)));
    ASSERT_EQ(device.uploads[0].bytes.size(), 64u);
    EXPECT_EQ(device.uploads[0].bytes[0], 255);
    // Byte 13 is the green channel of the fourth pixel in the first row, in the right half of the
    // block.
    EXPECT_EQ(device.uploads[0].bytes[3 * 4 + 1], 255);
    ASSERT_EQ(console.Printed().size(), 1u);
    EXPECT_EQ(console.Printed()[0], "WARNING: RGB Compressed ETC UNorm format is not supported, decompressing texture\n");

    // A device that samples the blocks gets them as they are.
    GetGraphicsCaps().formatUsage[TextureFormatToPixelFormat(34, false)] = kUsageSample;
    texture->Apply(false, false);
    // Once the device can sample the format, the same texture goes up as its single 8-byte block;
    // the pixels on the CPU were not changed by the earlier decoding.
    EXPECT_EQ(device.uploads[1].bytes.size(), 8u);
}

// One row: which of the two formats the device samples, the colour space asked for, and the device
// format and byte order that should reach it.
struct ReorderCase
{
    const char* name;
    bool samplesARGB, samplesRGBA;
    int colorSpace;
    int expectedFormat;
    bool reordered;
};

TEST_F(Texture2DTests, ARGB32TheDeviceCannotSampleGoesUpAsRGBA32WithItsChannelsInPlace)
{
    // Two levels of ARGB32: 2x2 of distinct pixels, then 1x1.
    const std::vector<uint8_t> argb = {0xFF, 0x10, 0x20, 0x30, 0x80, 0x40, 0x50, 0x60, 0x00, 0x70, 0x80, 0x90, 0x7F, 0xA0, 0xB0, 0xC0,
        0xEE, 0x01, 0x02, 0x03};
    const std::vector<uint8_t> rgba = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80, 0x70, 0x80, 0x90, 0x00, 0xA0, 0xB0, 0xC0, 0x7F,
        0x01, 0x02, 0x03, 0xEE};
    // Format 5 is ARGB32 and 4 is RGBA32; the false argument picks the linear variant. The sRGB
    // row needs its own RGBA32 value, since the colour space must survive the change of format.
    const int linearARGB = int(TextureFormatToPixelFormat(5, false)), linearRGBA = int(TextureFormatToPixelFormat(4, false));
    const ReorderCase cases[] = {
        {"no ARGB32 form, linear", false, true, 0, linearRGBA, true},
        {"no ARGB32 form, sRGB", false, true, 1, int(TextureFormatToPixelFormat(4, true)), true},
        {"the device samples ARGB32", true, true, 0, linearARGB, false},
        {"nor RGBA32 either", false, false, 0, linearARGB, false},
    };
    for (const ReorderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The linear and sRGB variants have separate usage entries. Both are set for each row, so
        // no value of the row before remains and the colour space alone does not decide whether
        // the format is supported.
        for (bool srgb : {false, true})
        {
            caps.formatUsage[TextureFormatToPixelFormat(5, srgb)] = c.samplesARGB ? uint32_t(kUsageSample) : 0u;
            caps.formatUsage[TextureFormatToPixelFormat(4, srgb)] = c.samplesRGBA ? uint32_t(kUsageSample) : 0u;
        }
        device.uploads.clear();
        // The record is filled by hand and passed straight to the uploader, so no texture object
        // takes part and the pixels remain owned by the test.
        TextureUploadRecord record;
        record.texture = TextureID(7);
        record.pixels = argb.data();
        // 20 bytes: four pixels of the 2x2 level and one of the 1x1 level. The second level is
        // there to show that reordering runs through the whole chain and not just the top level.
        record.dataSize = int(argb.size());
        record.width = record.height = 2;
        record.mipCount = 2;
        record.format = 5;
        record.colorSpace = c.colorSpace;
        ASSERT_TRUE(UploadTexture2DData(record, device));
        ASSERT_EQ(device.uploads.size(), 1u);
        EXPECT_EQ(device.uploads[0].format, c.expectedFormat);
        EXPECT_EQ(device.uploads[0].mipCount, 2);
        // Reordering moves alpha from first to last: FF 10 20 30 becomes 10 20 30 FF. It happens
        // when RGBA32 can be sampled and ARGB32 cannot; when neither can, the bytes go up
        // unchanged.
        EXPECT_EQ(device.uploads[0].bytes, c.reordered ? rgba : argb);
    }
}

TEST_F(Texture2DTests, TheFallbackPixelOfATooLargeTextureIsReorderedForADeviceWithoutARGB32)
{
    GetGraphicsCaps().maxTextureSize = 16;
    // Sampling is granted for RGBA32 and not for ARGB32, the one combination that leads to
    // reordering.
    GetGraphicsCaps().formatUsage[TextureFormatToPixelFormat(4, false)] = kUsageSample;
    Texture2D* texture = MakeTexture(64, 64, 4, false);
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].format, int(TextureFormatToPixelFormat(4, false)));
    // The fallback pixel is FF 80 80 FF in ARGB order. With alpha moved to the end it reads 80 80
    // FF FF.
    EXPECT_EQ(device.uploads[0].bytes, std::vector<uint8_t>({0x80, 0x80, 0xFF, 0xFF}));
}

TEST_F(Texture2DTests, AllowedSizesFollowTheBlockAndTheDevicesNonPowerOfTwoSupport)
{
    // One row: the size, whether there are mips, the format, the device's support level for sizes
    // that are not powers of two, and whether it is a PowerVR device.
    struct Case
    {
        int size;
        bool mips;
        int32_t format;
        int npotSupport;
        bool powerVR;
        int expected;
    } cases[] = {
        {30, false, 10, 2, false, 32}, // a block multiple
        {30, false, 4, 1, false, 30},
        {30, false, 4, 0, false, 32},
        {30, true, 4, 1, false, 32}, // mips need full support
        {30, true, 4, 2, false, 30},
        {20, false, 34, 1, false, 20},
        {20, false, 34, 1, true, 32}, // compressed sizes a power of two on that device
        {20, false, 34, 2, true, 20},
        {20, false, 4, 1, true, 20},
    };
    for (const Case& c : cases)
    {
        // Both capabilities are written for each row, so a row does not depend on the one before.
        // Format 10 takes 30 to the next multiple of 4, while 30 in format 4 goes to a power of
        // two only when support is missing or too weak for mips.
        GetGraphicsCaps().npotSupport = c.npotSupport;
        GetGraphicsCaps().gles.isPowerVR = c.powerVR;
        EXPECT_EQ(c.expected, GetNextAllowedTextureSize(c.size, c.mips, c.format))
            << c.size << " " << c.mips << " " << c.format << " " << c.npotSupport << " " << c.powerVR;
    }
}

TEST_F(Texture2DTests, NonPowerOfTwoOnARestrictedDeviceIsScaled)
{
    // Without any support, 100 has to grow to 128, the next power of two. The texture is still
    // created at 100x100, and the change of size happens at upload.
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = MakeTexture(100, 100, 4, true);
    std::vector<ColorRGBAf> blue(100 * 100, ColorRGBAf(0, 0, 1, 1));
    texture->SetPixels(0, 0, 100, 100, 100 * 100, blue.data(), 0, 0);
    const ColorRGBAf red(1, 0, 0, 1);
    // The last pixel of the first row differs from its neighbours, so a copy of the edge can be
    // told from a stretched image.
    texture->SetPixel(0, 99, 0, red);
    texture->Apply(true, false);
    // The scaled image under the texture's ID, the padded pixels under the unscaled one.
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].texture, texture->GetTextureID().m_ID);
    EXPECT_EQ(device.uploads[0].width, 128);
    // The blue channel of the first pixel, far from the red one, so scaling leaves it at full
    // blue.
    EXPECT_EQ(device.uploads[0].bytes[2], 255);
    EXPECT_EQ(texture->GetGLWidth(), 128);
    const TextureID unscaled = texture->GetUnscaledTextureID();
    // The second ID exists because the texture was scaled; without a padded copy both getters
    // return the same ID.
    ASSERT_NE(unscaled, texture->GetTextureID());
    EXPECT_EQ(device.uploads[1].texture, unscaled.m_ID);
    EXPECT_EQ(device.uploads[1].width, 128);
    EXPECT_EQ(device.uploads[1].height, 128);
    // 128 halves down to 1 in 8 levels, so the padded copy gets a chain of its own for its larger
    // size.
    EXPECT_EQ(device.uploads[1].mipCount, 8);
    const std::vector<uint8_t>& padded = device.uploads[1].bytes;
    // Pixel 99 of the first row is red and repeats to the right edge; pixel 98 stays blue.
    for (int x : {99, 100, 127})
        EXPECT_EQ(padded[size_t(x) * 4], 255) << x;
    // Red 0 and blue 255 at pixel 98 show that the copy is not resampled: the neighbour of the red
    // pixel is untouched.
    EXPECT_EQ(padded[98 * 4], 0);
    EXPECT_EQ(padded[98 * 4 + 2], 255);
    // Row 127 repeats row 99.
    EXPECT_EQ(padded[(size_t(127) * 128 + 5) * 4 + 2], 255);
    // The texel size follows the 100 pixels of data and not the 128 on the device, so scripts that
    // step by it still move one source pixel.
    EXPECT_FLOAT_EQ(texture->GetTexelSize().x, 1.0f / 100.0f);
    // Both device IDs must lead back to the same texture, and unloading must delete both, the main
    // one first.
    EXPECT_EQ(Texture::FindTextureByID(unscaled), texture);
    texture->UnloadFromGfxDevice(true);
    EXPECT_EQ(std::vector<uint32_t>({texture->GetTextureID().m_ID, unscaled.m_ID}), device.deleted);
}

// A texture used padded (usage mode 6) sends its pixels unscaled at the top left of the allowed
// size under its own ID, and samples it by that size; no second texture is made.
TEST_F(Texture2DTests, APaddedTextureOnARestrictedDeviceUploadsItsPaddedPixelsAsTheMainImage)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = MakeTexture(100, 100, 4, false);
    // Set before Apply, since the mode decides at upload which of the two copies goes under the
    // texture's own ID.
    texture->SetUsageMode(6);
    std::vector<ColorRGBAf> blue(100 * 100, ColorRGBAf(0, 0, 1, 1));
    texture->SetPixels(0, 0, 100, 100, 100 * 100, blue.data(), 0, 0);
    texture->SetPixel(0, 99, 0, ColorRGBAf(1, 0, 0, 1));
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].texture, texture->GetTextureID().m_ID);
    EXPECT_EQ(device.uploads[0].width, 128);
    EXPECT_EQ(device.uploads[0].height, 128);
    const std::vector<uint8_t>& padded = device.uploads[0].bytes;
    // Unscaled: pixel 98 stays blue, the red pixel 99 repeats to the right edge.
    EXPECT_EQ(padded[98 * 4], 0);
    EXPECT_EQ(padded[98 * 4 + 2], 255);
    for (int x : {99, 100, 127})
        EXPECT_EQ(padded[size_t(x) * 4], 255) << x;
    EXPECT_EQ(texture->GetGLWidth(), 128);
    EXPECT_EQ(texture->GetUnscaledTextureID(), texture->GetTextureID());
    // Unlike the scaled case the texel size is 1/128: the pixels were not stretched, so one source
    // pixel covers 1/128 of the image on the device.
    EXPECT_FLOAT_EQ(texture->GetTexelSize().x, 1.0f / 128.0f);
}

TEST_F(Texture2DTests, UploadsWithoutPixelsAndRebuildsOfCompressedChainsAreRefused)
{
    Texture2D* texture = MakeTexture(8, 8, 4, false);
    // Drops the pixels after this upload. The explicit UploadTexture below then has nothing to
    // send and must say so, naming the texture in the log entry.
    texture->Apply(false, true);
    const size_t uploads = device.uploads.size();
    texture->UploadTexture();
    int external = 0x1234;
    Texture2D* wrapping = CreateObjectOfType<Texture2D>();
    wrapping->Reset();
    // A non-null native pointer makes this a texture created elsewhere. Its upload is refused with
    // a warning rather than an error.
    ASSERT_TRUE(wrapping->InitTexture(8, 8, 4, 0, 1, -1, &external, 2));
    wrapping->UploadTexture();
    Texture2D* compressed = MakeTexture(8, 8, 10, true);
    // Format 10 is block compressed, so its smaller levels cannot be averaged from the pixels. The
    // refusal is logged, and no upload follows.
    compressed->RebuildMipMap();
    EXPECT_EQ(uploads, device.uploads.size());
    const std::vector<CapturedLog>& logs = capture.Logs();
    ASSERT_EQ(3u, logs.size());
    EXPECT_EQ("No texture data available to upload", logs[0].message);
    EXPECT_EQ(uint32_t(kLogModeError), logs[0].mode);
    EXPECT_EQ(texture->GetInstanceID(), logs[0].instanceID);
    EXPECT_EQ("You are trying to upload data for texture created with external texture pointer", logs[1].message);
    EXPECT_EQ(uint32_t(kLogModeWarning), logs[1].mode);
    EXPECT_EQ(wrapping->GetInstanceID(), logs[1].instanceID);
    EXPECT_EQ("Rebuilding mipmaps of compressed textures is not supported", logs[2].message);
    EXPECT_EQ(compressed->GetInstanceID(), logs[2].instanceID);
}

TEST_F(Texture2DTests, ACrunchedStreamThatDoesNotDecodeIsNotUploaded)
{
    // Bytes without a valid header, so the decoder fails when it asks for the texture's
    // information and no level is ever unpacked.
    const std::vector<uint8_t> garbage(64, 0x5A);
    TextureUploadRecord record;
    record.texture = TextureID(77);
    record.pixels = garbage.data();
    record.dataSize = int(garbage.size());
    record.width = 16;
    record.height = 8;
    record.mipCount = 2;
    record.format = 28;
    EXPECT_FALSE(UploadTexture2DData(record, device));
    EXPECT_TRUE(device.uploads.empty());
    // The decoder's own error, then the upload's.
    EXPECT_EQ(std::vector<std::string>({"Failed getting crunch texture info.", "Failed to decompress Crunch texture data (size 16x8 format 28 mips 2)"}),
        capture.Errors());
    // Null pixels also fail but log nothing: the count stays at the 2 errors from the call before.
    record.pixels = nullptr;
    EXPECT_FALSE(UploadTexture2DData(record, device));
    EXPECT_EQ(2u, capture.Errors().size());
}

TEST_F(Texture2DTests, UnreadableTexturesDropTheirPixelsAndStayOnTheDevice)
{
    Texture2D* texture = MakeTexture(8, 8, 4, false);
    // The second argument makes the texture unreadable, so the pixels are released once they are
    // on the device.
    texture->Apply(false, true);
    EXPECT_EQ(texture->GetImageData(), nullptr);
    EXPECT_FALSE(texture->HasReloadableData());
    // A reload would delete the device's texture and upload it again. With no pixels left to
    // upload, the texture has to be passed over: nothing is deleted and the upload count stays at
    // 1.
    Texture::ReloadAllTextures(true, true, false);
    EXPECT_TRUE(device.deleted.empty());
    EXPECT_EQ(device.uploads.size(), 1u);
}

TEST_F(Texture2DTests, ExtractImageCopiesTheFittingLevelDecodesBlocksAndRefusesWithoutPixels)
{
    Texture2D* texture = MakeTexture(4, 4, 4, true);
    const ColorRGBA32 top(200, 10, 10, 255), second(10, 200, 10, 255);
    ImageReference level;
    // The two levels get different colours, so a copied pixel tells which level it came from.
    ASSERT_TRUE(texture->GetWritableImageReference(level, 0, 0));
    level.ClearImage(top, 3);
    ASSERT_TRUE(texture->GetWritableImageReference(level, 0, 1));
    level.ClearImage(second, 3);
    // Reads one pixel of a 4-byte image through its row pointer, so padding at the end of a row
    // would not matter.
    auto pixel = [](const Image& image, int x, int y) {
        const uint8_t* p = image.GetRow(y) + 4 * x;
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    };

    Image small(2, 2, 4);
    // A 2x2 destination matches level 1, so the fitting level gives the second colour. With the
    // flag off, the copy comes from the 4x4 top level.
    ASSERT_TRUE(texture->ExtractImage(small, 0, true, 0));
    EXPECT_EQ(second.AsUInt32(), pixel(small, 1, 1).AsUInt32());
    ASSERT_TRUE(texture->ExtractImage(small, 0, false, 0));
    EXPECT_EQ(top.AsUInt32(), pixel(small, 1, 1).AsUInt32());
    // A larger destination repeats the copied level's last row and column.
    Image large(8, 8, 4);
    ASSERT_TRUE(texture->ExtractImage(large, 0, false, 0));
    EXPECT_EQ(top.AsUInt32(), pixel(large, 7, 7).AsUInt32());
    // The texture has one image, so index 1 is out of range and the call returns false.
    EXPECT_FALSE(texture->ExtractImage(small, 0, false, 1));

    // Compressed blocks are decoded: an all-zero ETC block is (2, 2, 2) everywhere.
    Texture2D* etc = MakeTexture(4, 4, 34, false);
    // Takes the pixels through the writable accessor, which first makes them private to this
    // texture; 8 bytes are the one block of a 4x4 image.
    std::memset(etc->GetWritablePixels(), 0, 8);
    ASSERT_TRUE(etc->ExtractImage(small, 0, false, 0));
    EXPECT_EQ(ColorRGBA32(2, 2, 2, 255).AsUInt32(), pixel(small, 0, 0).AsUInt32());

    // Empties the log so that the comparison below sees just the refusal caused by the missing
    // pixels.
    capture.Clear();
    texture->Apply(false, true);
    EXPECT_FALSE(texture->ExtractImage(small, 0, false, 0));
    EXPECT_EQ(std::vector<std::string> {"Texture is not accessible."}, capture.Errors());
}

TEST_F(Texture2DTests, PixelAccessChecks)
{
    Texture2D* texture = MakeTexture(4, 4, 4, false);
    // Column -1 wraps around to column 3 of the 4-pixel row, where the read below finds the red
    // pixel.
    texture->SetPixel(0, -1, 0, ColorRGBAf(1, 0, 0, 1));
    ColorRGBAf out[16];
    ASSERT_TRUE(texture->GetPixels(0, 0, 4, 1, 0, out, 0));
    EXPECT_EQ(out[3], ColorRGBAf(1, 0, 0, 1));
    // Image 1 of a texture with one image, then mip 3 of a texture with one level: both are
    // refused with an error, and memory is not touched.
    texture->SetPixel(1, 0, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 3, out, 0));
    // 3/4 of 4 pixels is exactly column 3, so the sample is that pixel alone with nothing blended
    // in. The position is not shifted by half a pixel.
    const ColorRGBAf sampled = texture->GetPixelBilinear(0, 3.0f / 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(sampled.r, 1.0f);

    Texture2D* compressed = MakeTexture(4, 4, 10, false);
    compressed->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    Texture2D* empty = CreateObjectOfType<Texture2D>();
    // Without data the sample is white and an error is logged, so a caller still gets a usable
    // colour.
    EXPECT_EQ(empty->GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "SetPixel called on an undefined image (valid values are 0 - 0");
    EXPECT_EQ(errors[1], "Invalid mip level");
    EXPECT_EQ(errors[2], "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");
    EXPECT_EQ(errors[3], "Texture '' has no data");
}

TEST_F(Texture2DTests, PixelWritesAndReadsRefuseWithTheirMessagesAndAnEmptyBlockIsNoAccess)
{
    ColorRGBAf colours[4] = {};
    ColorRGBA32 colours32[16] = {};
    // This texture never had pixels, and the next one is marked unreadable as well. They separate
    // the two reasons for refusing access, each of which has its own message.
    Texture2D* empty = CreateObjectOfType<Texture2D>();
    Texture2D* hidden = CreateObjectOfType<Texture2D>();
    hidden->SetIsReadable(false);
    Texture2D* texture = MakeTexture(4, 4, 4, false);
    // One call and the errors it should add. An empty list means the call must be silent: a block
    // of zero width or height returns before access is checked, even on a texture without pixels.
    struct Case
    {
        std::function<void()> call;
        std::vector<std::string> errors;
    } cases[] = {
        {[&] { empty->SetPixels(0, 0, 0, 4, 4, colours, 0, 0); }, {}},
        {[&] { hidden->SetPixels(0, 0, 2, 0, 4, colours, 0, 0); }, {}},
        // Once per text and texture.
        {[&] {
             empty->SetPixels(0, 0, 1, 1, 4, colours, 0, 0);
             empty->SetPixels(0, 0, 1, 1, 4, colours, 0, 0);
         },
            {"Texture '' has no data"}},
        {[&] { hidden->SetPixels(0, 0, 1, 1, 4, colours, 0, 0); },
            {"Texture '' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the "
             "Texture Import Settings."}},
        {[&] { texture->SetPixels(0, 0, 1, 1, 4, colours, 0, 1); }, {"SetPixels called on an undefined image (valid values are 0 - 0"}},
        {[&] { texture->GetPixels(0, 0, 1, 1, 0, colours, 2); }, {"GetPixels called on an undefined image (valid values are 0 - 0"}},
        {[&] { texture->GetPixelBilinear(1, 0.5f, 0.5f); }, {"GetPixelBilinear called on an undefined image (valid values are 0 - 0"}},
        {[&] { texture->SetPixels32(0, colours32, 15); }, {"SetPixels32 called with invalid number of pixels in the array"}},
        {[&] { texture->ReadPixels(0, 0, 0, -1, 4, 0, 0, false, false); }, {"Negative read pixels rectangle width|height"}},
        {[&] { texture->ReadPixels(1, 0, 0, 4, 4, 0, 0, false, false); }, {"ReadPixels called on undefined image 1 (valid values are 0 - 0"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // The log keeps growing through the loop, so the number of errors before the call marks
        // where this row's own errors begin.
        const size_t before = capture.Errors().size();
        cases[i].call();
        const std::vector<std::string> errors = capture.Errors();
        EXPECT_EQ(cases[i].errors, std::vector<std::string>(errors.begin() + long(before), errors.end())) << i;
    }
    // The refused ReadPixels calls must stop before they ask the device for anything.
    EXPECT_TRUE(device.readbacks.empty());
    // The right count writes the level.
    colours32[5] = ColorRGBA32(9, 8, 7, 6);
    // 16 colours fill the 4x4 level, where 15 were refused above. Index 5 is column 1 of row 1,
    // the pixel read back next.
    texture->SetPixels32(0, colours32, 16);
    ColorRGBA32 back[1];
    ASSERT_TRUE(texture->GetPixelBlock32(1, 1, 1, 1, 0, back, 0));
    EXPECT_EQ(9, back[0].r);
}

namespace
{
// An 8x8 crunched stream of one level: 2x2 blocks of two endpoints in checker order.
// Four blocks in checker order over an 8x8 area; `size` of 5 to 8 leaves the last blocks partly
// outside.
std::vector<uint8_t> CrunchedChecker(uint32_t crunchFormat, uint32_t size = 8)
{
    // The encoder input for one level. The caller's format decides how the colour endpoints are
    // packed, so DXT1 gets values of its own.
    CrunchEncoderInput in;
    in.format = crunchFormat;
    in.width = in.height = size;
    if (crunchFormat == kCrunchDXT1)
        in.colorEndpoints = {0xF800001F, 0x07E0F81F};
    else
        in.colorEndpoints = {10 | 20 << 8 | 5 << 16, 30 | 2 << 8 | 17 << 16 | 3u << 24};
    in.colorSelectors = {0x1B1B1B1B, 0xE4E4E4E4};
    in.alphaEndpoints = {0x80 | 0x8Bu << 8};
    in.alphaSelectors = {0x0123456701234567ull};
    in.levels.resize(1);
    // The first two entries run 0, 1, 1, 0 over the four blocks, which is the checker order: i = 2
    // gives (2 + 1) & 1 = 1 and i = 3 gives (3 + 1) & 1 = 0.
    for (uint32_t i = 0; i < 4; ++i)
        in.levels[0].push_back({(i + i / 2) & 1, (i + i / 2) & 1, true, i & 1, 0, 0});
    return EncodeCrunch(in);
}
}

TEST_F(Texture2DTests, PixelReadsOfCrunchedTexturesDecrunchFirst)
{
    // The crunched texture format, the encoder's name for it, the block format it decodes to, and
    // whether single blocks of that format can be read.
    struct Case
    {
        int32_t format;
        uint32_t crunchFormat;
        int32_t blockFormat;
        bool readable;
    };
    const Case cases[] = {
        {64, kCrunchETC1, 34, true},
        {65, kCrunchETC2A, 47, true},
        // DXT blocks cannot be read piecewise, crunched or not.
        {28, kCrunchDXT1, 10, false},
    };
    const char* const notPartial = "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        capture.Clear();
        const std::vector<uint8_t> stream = CrunchedChecker(c.crunchFormat);
        ASSERT_FALSE(stream.empty());
        Texture2D* texture = MakeTexture(8, 8, c.format, false);
        // Replaces the pixels made by MakeTexture with the stream. The texture keeps the crunched
        // format, so reads have to decode it first.
        ASSERT_TRUE(texture->SetCrunchedImageData(stream.data(), int(stream.size())));

        std::vector<ColorRGBA32> block(8 * 8);
        const bool read = texture->GetPixelBlock32(0, 0, 8, 8, 0, block.data(), 0);
        EXPECT_EQ(c.readable, read);
        // For DXT the read is refused with a single message, and there is nothing to compare with.
        if (!c.readable)
        {
            ASSERT_EQ(1u, capture.Errors().size());
            EXPECT_EQ(notPartial, capture.Errors()[0]);
            continue;
        }
        EXPECT_TRUE(capture.Errors().empty());
        // What the stream's blocks decode to.
        CrunchUnpackContext* context = CrunchUnpackBegin(stream.data(), uint32_t(stream.size()));
        ASSERT_NE(context, nullptr);
        const int blockBytes = c.blockFormat == 34 ? 8 : 16;
        // 8x8 pixels are 2x2 blocks. ETC1 takes 8 bytes a block and ETC2 with alpha 16, so the
        // buffer holds 32 or 64 bytes and one row of blocks takes half of it.
        std::vector<uint8_t> blocks(size_t(4 * blockBytes));
        void* faces[1] = {blocks.data()};
        ASSERT_TRUE(CrunchUnpackLevel(context, faces, uint32_t(blocks.size()), uint32_t(2 * blockBytes), 0));
        // The blocks are already in the test's own buffer, so the decoder can be closed before
        // they are used.
        CrunchUnpackEnd(context);
        std::vector<uint8_t> expected(8 * 8 * 4);
        // Turns the blocks into RGBA32, the layout GetPixelBlock32 returns, so the two buffers can
        // be compared byte for byte.
        ASSERT_TRUE(DecompressNativeTextureFormat(c.blockFormat, 4, 8, 8, blocks.data(), 8, 8, expected.data()));
        ASSERT_EQ(0, std::memcmp(expected.data(), block.data(), expected.size()));

        ColorRGBAf pixel[1];
        ASSERT_TRUE(texture->GetPixels(5, 6, 1, 1, 0, pixel, 0));
        // Pixel 5 of row 6 is pixel 53, so its green channel is byte 213 of the reference.
        EXPECT_FLOAT_EQ(pixel[0].g, expected[(6 * 8 + 5) * 4 + 1] / 255.0f);
        const ColorRGBAf sampled = texture->GetPixelBilinear(0, 2.0f / 8.0f, 1.0f / 8.0f);
        // Sampling at 2/8 and 1/8 lands exactly on pixel 2 of row 1 without blending, so the
        // reference pixel is the expected value, apart from rounding.
        EXPECT_NEAR(sampled.r, expected[(1 * 8 + 2) * 4] / 255.0f, 1e-5f);
    }

    // A stream the decoder refuses fails the read and leaves the output untouched.
    capture.Clear();
    Texture2D* broken = MakeTexture(8, 8, 64, false);
    const std::vector<uint8_t> junk(64, 0x5A);
    // The stream is accepted without being decoded, so this succeeds even for junk and the failure
    // appears at the first read.
    ASSERT_TRUE(broken->SetCrunchedImageData(junk.data(), int(junk.size())));
    ColorRGBA32 untouched[1] = {ColorRGBA32(1, 2, 3, 4)};
    EXPECT_FALSE(broken->GetPixelBlock32(0, 0, 1, 1, 0, untouched, 0));
    EXPECT_EQ(untouched[0], ColorRGBA32(1, 2, 3, 4));
    ASSERT_FALSE(capture.Errors().empty());
    EXPECT_EQ("Decrunching failed.", capture.Errors().back());
}

TEST_F(Texture2DTests, ACrunchedTextureOfAnOddSizeIsDecrunchedThenScaled)
{
    // 6x6 is no multiple of the 4x4 blocks: the texture ID gets the pixels as RGBA32 and the
    // unscaled ID the decoded blocks, which cover 8x8.
    struct Case
    {
        int32_t format;
        uint32_t crunchFormat;
        int32_t blockFormat;
    };
    for (const Case& c : {Case {64, kCrunchETC1, 34}, Case {65, kCrunchETC2A, 47}})
    {
        SCOPED_TRACE(c.format);
        // Lets the device sample the block format, so the unscaled copy goes up as blocks and is
        // not decoded a second time.
        GetGraphicsCaps().formatUsage[TextureFormatToPixelFormat(c.blockFormat, false)] |= kUsageSample;
        device.uploads.clear();
        const std::vector<uint8_t> stream = CrunchedChecker(c.crunchFormat, 6);
        ASSERT_FALSE(stream.empty());
        Texture2D* texture = MakeTexture(6, 6, c.format, false);
        ASSERT_TRUE(texture->SetCrunchedImageData(stream.data(), int(stream.size())));
        texture->Apply(false, false);

        CrunchUnpackContext* context = CrunchUnpackBegin(stream.data(), uint32_t(stream.size()));
        ASSERT_NE(context, nullptr);
        const int blockBytes = c.blockFormat == 34 ? 8 : 16;
        // 6 pixels need 2 blocks in each direction, so there are 4 blocks and they decode to 8x8
        // pixels, with two columns and two rows beyond the texture.
        std::vector<uint8_t> blocks(size_t(4 * blockBytes));
        void* faces[1] = {blocks.data()};
        ASSERT_TRUE(CrunchUnpackLevel(context, faces, uint32_t(blocks.size()), uint32_t(2 * blockBytes), 0));
        CrunchUnpackEnd(context);
        std::vector<uint8_t> decoded(8 * 8 * 4);
        ASSERT_TRUE(DecompressNativeTextureFormat(c.blockFormat, 4, 8, 8, blocks.data(), 8, 8, decoded.data()));

        ASSERT_EQ(2u, device.uploads.size());
        const TextureRecordingDevice::Upload& main = device.uploads[0];
        EXPECT_EQ(texture->GetTextureID().m_ID, main.texture);
        // The device has full support for such sizes, so the main image stays 6x6. Once the pixels
        // are RGBA32, the multiple of 4 no longer matters.
        EXPECT_EQ(6, main.width);
        EXPECT_EQ(6, main.height);
        EXPECT_EQ(int(TextureFormatToPixelFormat(4, false)), main.format);
        ASSERT_EQ(size_t(6 * 6 * 4), main.bytes.size());
        // The rows are compared one by one because their lengths differ: 32 bytes in the 8-pixel
        // reference and 24 in the upload. The two extra columns of the reference are left out.
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(0, std::memcmp(&decoded[size_t(y) * 8 * 4], &main.bytes[size_t(y) * 6 * 4], 6 * 4)) << "row " << y;
        const TextureRecordingDevice::Upload& unscaled = device.uploads[1];
        EXPECT_EQ(texture->GetUnscaledTextureID().m_ID, unscaled.texture);
        EXPECT_NE(main.texture, unscaled.texture);
        // The unscaled copy keeps whole blocks and therefore reports 8, the size its blocks cover,
        // rather than the 6 of the texture.
        EXPECT_EQ(8, unscaled.width);
        EXPECT_EQ(int(TextureFormatToPixelFormat(c.blockFormat, false)), unscaled.format);
        // The blocks must arrive exactly as the decoder wrote them, with no step through RGBA32
        // and back.
        EXPECT_EQ(blocks, unscaled.bytes);
        EXPECT_TRUE(capture.Errors().empty());
    }

    // A stream that does not decode sends nothing.
    device.uploads.clear();
    Texture2D* broken = MakeTexture(6, 6, 64, false);
    const std::vector<uint8_t> junk(64, 0x5A);
    ASSERT_TRUE(broken->SetCrunchedImageData(junk.data(), int(junk.size())));
    // Both copies are made from the decoded stream, so when decoding fails neither ID may receive
    // an upload.
    broken->Apply(false, false);
    EXPECT_TRUE(device.uploads.empty());
    ASSERT_FALSE(capture.Errors().empty());
    EXPECT_EQ("Decrunching failed.", capture.Errors().back());
}

TEST_F(Texture2DTests, ReadPixelsClipsToTheTextureAndFlips)
{
    Texture2D* texture = MakeTexture(32, 32, 4, false);
    // The rectangle starts left of the source and is larger than the texture. It has to reach the
    // device as column 0 and 32x32, the size of the texture.
    texture->ReadPixels(0, -10, 0, 64, 64, 0, 0, false, false);
    ASSERT_EQ(device.readbacks.size(), 1u);
    EXPECT_EQ(device.readbacks[0].x, 0);
    EXPECT_EQ(device.readbacks[0].width, 32);
    EXPECT_EQ(device.readbacks[0].height, 32);

    // The device writes 0, 1, 2, 3 into the four rows. After the vertical flip the first target
    // row, at 2, holds the 3 of the last one.
    texture->ReadPixels(0, 0, 0, 4, 4, 2, 2, true, false);
    ColorRGBA32 pixel[1];
    ASSERT_TRUE(texture->GetPixelBlock32(2, 2, 1, 1, 0, pixel, 0));
    EXPECT_EQ(pixel[0].r, 3);

    // Column 40 lies outside the 32-pixel texture, so nothing is left to read. The compressed
    // texture after it is refused for its format.
    texture->ReadPixels(0, 0, 0, 4, 4, 40, 0, false, false);
    Texture2D* dxt = MakeTexture(8, 8, 12, false);
    dxt->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Trying to read pixels out of bounds");
    EXPECT_EQ(errors[1], "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf");
    // Just the first two calls reached the device; both refusals came before the readback.
    EXPECT_EQ(device.readbacks.size(), 2u);
}

TEST_F(Texture2DTests, SerializedFormRoundTrips)
{
    Texture2D* texture = MakeTexture(2, 2, 7, false);
    const uint16_t pixels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    // 2x2 pixels of two bytes each, so 8 bytes with four different values that would show a
    // swapped pixel or byte.
    std::memcpy(const_cast<uint8_t*>(texture->GetImageData()->pixels), pixels, 8);
    texture->GetSettings().m_WrapV = 2;
    texture->SetName("Checker");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    texture->TransferWrite(write);

    Texture2D* back = CreateObjectOfType<Texture2D>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back->TransferRead(read);
    // The reader must stop exactly at the end: a field read with another size or order than it was
    // written would leave bytes over or run past them.
    EXPECT_EQ(read.GetPosition(), bytes.size());
    EXPECT_STREQ(back->GetName(), "Checker");
    EXPECT_EQ(back->GetDataWidth(), 2);
    EXPECT_EQ(back->GetTextureFormat(), 7);
    EXPECT_EQ(back->GetSettings().m_WrapV, 2);
    ASSERT_NE(back->GetImageData(), nullptr);
    EXPECT_EQ(std::memcmp(back->GetImageData()->pixels, pixels, 8), 0);

    // The type tree names the fields in order, and the checked reader reads the data by it.
    TypeTree tree;
    // The tree is built by running the same transfer code that wrote the bytes, so its field order
    // matches them.
    TypeTreeBuildTransfer build(tree, 0);
    texture->TransferGenerateTypeTree(build);
    EXPECT_STREQ(tree.Root().FindChildPath("m_TextureSettings").TypeName(), "GLTextureSettings");
    EXPECT_STREQ(tree.Root().FindChildPath("image data").TypeName(), "TypelessData");
    Texture2D* checked = CreateObjectOfType<Texture2D>();
    // Reads the same bytes as the binary reader did, now guided by the tree, and has to arrive at
    // the same size and pixels.
    CheckedReadTransfer safe(tree, bytes.data(), bytes.size(), 0);
    checked->TransferSafeRead(safe);
    EXPECT_EQ(checked->GetDataHeight(), 2);
    EXPECT_EQ(std::memcmp(checked->GetImageData()->pixels, pixels, 8), 0);
}

// Pixels read from a file of the disk by the binary reader are its mapped pages, not a copy; a
// write to them stays with the texture and never reaches the file, and the texture that drops them
// after its upload hands the device the stored bytes. Small images, and bytes read from memory,
// are copied into memory of their own as before.
TEST_F(Texture2DTests, PixelsReadFromAFileAreItsMappedPagesAndWritesStayWithTheTexture)
{
    struct Case
    {
        int size;
        bool readable;
        bool mapped;
    };
    // 128x128 RGBA32 takes 65536 bytes and is expected to be mapped; 16x16 takes 1024 and is
    // copied. Both a readable and an unreadable texture are mapped, since they treat the pixels
    // differently afterwards.
    const Case cases[] = {{128, true, true}, {128, false, true}, {16, true, false}};
    // The process ID is part of the folder name, so test runs at the same time do not write to
    // each other's files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("texture-map-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + (c.readable ? " readable" : " unreadable"));
        Texture2D* texture = MakeTexture(c.size, c.size, 4, false);
        uint8_t* stored = const_cast<uint8_t*>(texture->GetImageData()->pixels);
        const size_t count = size_t(c.size) * size_t(c.size) * 4;
        for (size_t i = 0; i < count; ++i)
            stored[i] = uint8_t(i * 7 + i / 4096);
        // A copy for the comparisons below, taken before the texture is written out.
        const std::vector<uint8_t> pixels(stored, stored + count);
        texture->SetIsReadable(c.readable);
        texture->SetName("Mapped");
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        texture->TransferWrite(write);

        // The object starts off a page boundary, as objects of a scene file do.
        const std::string path = (folder / "texture.bytes").string();
        const std::string prefix(100, 'x');
        {
            // The inner scope closes the file, so the bytes are written out before the reader
            // opens it.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(prefix.data(), std::streamsize(prefix.size()));
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        FileCacherRead reader(kMemTempAlloc, path.c_str(), 4096);
        ASSERT_TRUE(reader.IsOpen());
        Texture2D* back = CreateObjectOfType<Texture2D>();
        {
            // The read starts after the 100-byte prefix, so the pixels do not lie at a page
            // boundary and the mapping has to allow for the offset.
            BinaryReadTransfer read(reader, prefix.size(), bytes.size(), 0);
            back->TransferRead(read);
            EXPECT_EQ(read.GetPosition(), bytes.size());
            read.Finish();
        }
        EXPECT_STREQ(back->GetName(), "Mapped");
        ASSERT_NE(back->GetImageData(), nullptr);
        // The mapping's base tells the two cases apart, as the pixels themselves look the same
        // either way.
        EXPECT_EQ(back->GetImageData()->mapping.base != nullptr, c.mapped);
        ASSERT_NE(back->GetImageData()->pixels, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(back->GetImageData()->pixels, back->GetImageData()->pixels + count), pixels);

        if (c.readable)
        {
            // The first and the last pixel, so that writes reach both ends of the mapped range.
            back->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0));
            back->SetPixel(0, c.size - 1, c.size - 1, ColorRGBAf(0, 0, 0, 0));
            EXPECT_EQ(back->GetImageData()->pixels[0], 0);
            EXPECT_EQ(back->GetImageData()->pixels[count - 1], 0);
        }
        else
        {
            device.uploads.clear();
            // Loading uploads the texture and then drops the pixels, because it is not readable.
            // The device must have received the stored bytes before the mapping was released.
            back->OnLoaded(0);
            ASSERT_EQ(device.uploads.size(), 1u);
            EXPECT_EQ(device.uploads[0].bytes, pixels);
            EXPECT_EQ(back->GetImageData(), nullptr);
        }
        // Reads the file again through a normal stream. The bytes must be those written at the
        // start, also after the pixel writes above.
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(file.size(), prefix.size() + bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin() + std::ptrdiff_t(prefix.size())));
    }
    std::filesystem::remove_all(folder);
}

// A damaged size field that claims far more bytes than the data holds allocates nothing: the
// buffer is sized only once the stored byte count agrees with it.
TEST_F(Texture2DTests, ASizeFieldTheStoredBytesDoNotHoldAllocatesNoPixels)
{
    Texture2D* texture = MakeTexture(2, 2, 7, false);
    texture->SetIsReadable(true);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    texture->TransferWrite(write);
    // Width 2, height 2 and an image size of 8 bytes, three words in a row that locate the size
    // field without counting the name and settings before it.
    const int32_t header[3] = {2, 2, 8};
    auto* at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(header), reinterpret_cast<const uint8_t*>(header) + sizeof(header));
    ASSERT_NE(at, bytes.end());
    const int32_t claimed = 0x10000000;
    // Eight bytes in is the third word, the image size. It now claims 256 MiB while the stored
    // byte count still says 8.
    std::memcpy(at + 8, &claimed, 4);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    texture->TransferGenerateTypeTree(build);

    // Both readers take the claimed size from the data, so both have to compare it with the stored
    // count before making a buffer.
    for (bool checked : {false, true})
    {
        SCOPED_TRACE(checked ? "checked reader" : "binary reader");
        Texture2D* back = ReadBack(bytes, tree, checked);
        // The fields before the pixels are still read normally; the mismatch costs the texture its
        // pixels and nothing else checked here.
        EXPECT_EQ(back->GetDataWidth(), 2);
        EXPECT_TRUE(back->GetIsReadable());
        EXPECT_TRUE(back->GetImageData() == nullptr || back->GetImageData()->pixels == nullptr);
    }
}

// An unreadable texture whose pixels are stored with it reads them, hands them to the device when
// loaded and then keeps no copy.
TEST_F(Texture2DTests, AnUnreadableTextureReadsItsStoredPixelsUploadsThemAndKeepsNone)
{
    Texture2D* texture = MakeTexture(2, 2, 4, false);
    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::memcpy(const_cast<uint8_t*>(texture->GetImageData()->pixels), pixels, sizeof(pixels));
    // Changed before writing, so the flag is stored as false along with the pixels.
    texture->SetIsReadable(false);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    texture->TransferWrite(write);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    texture->TransferGenerateTypeTree(build);

    for (bool checked : {false, true})
    {
        SCOPED_TRACE(checked ? "checked reader" : "binary reader");
        // Cleared for each reader, as the checks below expect exactly one upload.
        device.uploads.clear();
        Texture2D* back = ReadBack(bytes, tree, checked);
        EXPECT_FALSE(back->GetIsReadable());
        ASSERT_NE(nullptr, back->GetImageData());
        ASSERT_NE(nullptr, back->GetImageData()->pixels);
        EXPECT_EQ(0, std::memcmp(back->GetImageData()->pixels, pixels, sizeof(pixels)));
        // The pixels must survive the read and last until this call, which is where an unreadable
        // texture uploads them and lets them go.
        back->OnLoaded(0);
        ASSERT_EQ(1u, device.uploads.size());
        EXPECT_EQ(std::vector<uint8_t>(std::begin(pixels), std::end(pixels)), device.uploads[0].bytes);
        EXPECT_EQ(nullptr, back->GetImageData());
    }
}

TEST_F(Texture2DTests, OldSettingsStoreOneWrapModeForAllAxes)
{
    // Version 1 of the settings: filter, aniso, bias, one wrap mode.
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        build.BeginTransfer("Base", "GLTextureSettings", nullptr, 0);
        build.SetVersion(1);
        // The values are not stored by this transfer; the variables just give the fields their
        // types in the tree.
        int32_t i = 0;
        float f = 0;
        build.Transfer(i, "m_FilterMode");
        build.Transfer(i, "m_Aniso");
        build.Transfer(f, "m_MipBias");
        build.Transfer(i, "m_WrapMode");
        build.EndTransfer();
    }
    // Filter 2, anisotropy 4, bias 0 and wrap mode 1. The bias is a float field, and an integer 0
    // has the same bytes as 0.0f, so one integer array can hold the four.
    const int32_t values[4] = {2, 4, 0, 1};
    GLTextureSettings settings;
    CheckedReadTransfer read(tree, values, sizeof(values), 0);
    read.Transfer(settings, "Base");
    EXPECT_EQ(settings.m_FilterMode, 2);
    EXPECT_EQ(settings.m_Aniso, 4);
    // The old field m_WrapMode is read once and its 1 has to appear on all three axes.
    EXPECT_EQ(settings.m_WrapU, 1);
    EXPECT_EQ(settings.m_WrapV, 1);
    EXPECT_EQ(settings.m_WrapW, 1);
}

// Stored layouts unlike the current one: a field of another type is converted, a missing one
// keeps the member, and the first version's one wrap mode (or its absence) fills all three axes.
TEST_F(Texture2DTests, CheckedReadsConvertMissingAndOldSettingsFields)
{
    // One stored field. The value is held as a float and converted to the stored type, which is
    // exact for the small whole numbers used here.
    struct Field
    {
        const char* name;
        const char* type; // "int" or "float"
        float value;
    };
    // The stored version and fields, the reader's options, and the settings expected after the
    // read.
    struct Case
    {
        int version;
        std::vector<Field> fields;
        uint32_t options;
        int filter, aniso;
        float bias;
        int wrapU, wrapV, wrapW;
    };
    // What the persistent manager's start-up registers.
    RegisterStandardConversions();
    // The members are preset below to anisotropy 5 and wraps 2, 0, 3. The first row stores no
    // wrap, so U stays 2 and is copied to V and W; the third stores V alone, so U stays 2 and W
    // stays 3.
    const Case cases[] = {
        // Version 1 without its wrap mode: U as it was, copied to V and W.
        {1, {{"m_FilterMode", "int", 0}, {"m_Aniso", "int", 3}, {"m_MipBias", "float", 0.5f}}, 0, 0, 3, 0.5f, 2, 2, 2},
        // A bias stored as an integer is converted, a missing aniso keeps its level.
        {2, {{"m_FilterMode", "int", 2}, {"m_MipBias", "int", -2}, {"m_WrapU", "int", 1}, {"m_WrapV", "int", 3}, {"m_WrapW", "int", 0}}, 0, 2, 5,
            -2.0f, 1, 3, 0},
        // Missing wraps keep their own values each.
        {2, {{"m_FilterMode", "int", 1}, {"m_Aniso", "int", 4}, {"m_MipBias", "float", 1.5f}, {"m_WrapV", "int", 1}}, 0, 1, 4, 1.5f, 2, 1, 3},
        // A big-endian file.
        {1, {{"m_FilterMode", "int", 2}, {"m_Aniso", "int", 9}, {"m_MipBias", "float", -1.0f}, {"m_WrapMode", "int", 1}}, kSwapEndianess, 2, 9,
            -1.0f, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        TypeTree tree;
        std::vector<uint8_t> bytes;
        {
            TypeTreeBuildTransfer build(tree, 0);
            build.BeginTransfer("Base", "GLTextureSettings", nullptr, 0);
            build.SetVersion(c.version);
            for (const Field& f : c.fields)
            {
                // Holds the raw bits of the field, so a float and an integer can be byte-swapped
                // and appended in the same way.
                uint32_t word = 0;
                if (std::strcmp(f.type, "float") == 0)
                {
                    float v = f.value;
                    build.Transfer(v, f.name);
                    std::memcpy(&word, &v, 4);
                }
                else
                {
                    int32_t v = int32_t(f.value);
                    build.Transfer(v, f.name);
                    std::memcpy(&word, &v, 4);
                }
                // Reversing the bytes of each word imitates a file of the other byte order, which
                // the reader is told about through the same option.
                if ((c.options & kSwapEndianess) != 0)
                    word = __builtin_bswap32(word);
                const uint8_t* b = reinterpret_cast<const uint8_t*>(&word);
                bytes.insert(bytes.end(), b, b + 4);
            }
            build.EndTransfer();
        }
        GLTextureSettings settings;
        // The presets differ from the values stored in the rows that leave a field out, so a kept
        // member cannot be mistaken for one that was read.
        settings.m_Aniso = 5;
        settings.m_WrapU = 2;
        settings.m_WrapV = 0;
        settings.m_WrapW = 3;
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), c.options);
        read.Transfer(settings, "Base");
        const std::string label = "version " + std::to_string(c.version) + ", " + std::to_string(c.fields.size()) + " fields";
        EXPECT_EQ(settings.m_FilterMode, c.filter) << label;
        EXPECT_EQ(settings.m_Aniso, c.aniso) << label;
        EXPECT_FLOAT_EQ(settings.m_MipBias, c.bias) << label;
        EXPECT_EQ(settings.m_WrapU, c.wrapU) << label;
        EXPECT_EQ(settings.m_WrapV, c.wrapV) << label;
        EXPECT_EQ(settings.m_WrapW, c.wrapW) << label;
    }
}
}
