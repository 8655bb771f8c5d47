/*
 * Checks single cube maps through a device that keeps a copy of each cube upload and sampler
 * setting. The fixture swaps in that device and chosen limits for each test and restores the old
 * limits afterwards. Tests cover which sizes are accepted, what a direct upload sends, the stored
 * form, and the command built for a streamed cube. The streamed case uses a small subclass, since
 * the stream fields and the method that fills the command are not public.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
class CubeRecordingDevice : public GfxDevice
{
public:
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceSize, int size, int format, int mipCount, int,
        uint32_t flags) override
    {
        // Six faces of faceSize bytes, each with the chain of a size x size top level.
        uploads.push_back({texture.m_ID, std::vector<uint8_t>(data, data + 6 * faceSize), faceSize, size, format, mipCount, flags});
    }
    void SetTextureParams(TextureID, const GfxSamplerSettings& settings) override { samplers.push_back(settings); }

    struct Upload
    {
        uint32_t texture;
        std::vector<uint8_t> bytes;
        int faceSize, size, format, mipCount;
        uint32_t flags;
    };
    std::vector<Upload> uploads;
    std::vector<GfxSamplerSettings> samplers;
};

// A cube whose pixels are in a resource stream.
class StreamedCubemap : public Cubemap
{
    DECLARE_OBJECT_CLASS(StreamedCubemap, Cubemap)
public:
    StreamedCubemap(MemLabelId label, ObjectCreationMode mode)
        : Cubemap(label, mode)
    {
    }
    // Only the size and path are set. No such file is opened here, because the test stops at the
    // filled-in command.
    void SetStream(uint32_t size)
    {
        m_StreamData.size = size;
        m_StreamData.path = "cube.resS";
    }
    using Cubemap::FillAsyncUploadCommand;
};
// The class macro declares this static member, so the test class needs one definition of it.
RuntimeTypeInfo StreamedCubemap::s_RuntimeTypeInfo;

class CubemapTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2D::RegisterClass();
        Cubemap::RegisterClass();
        RegisterObjectClass<StreamedCubemap>(5411, "StreamedCubemap");
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        saved = GetGraphicsCaps();
        // At 1, a cube with mip levels must have power-of-two faces; the size test raises it to 2
        // to lift that rule.
        GetGraphicsCaps().npotSupport = 1;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        GameObjectTest::TearDown();
        // The recording device is destroyed with the fixture, so the global pointer to it must be
        // cleared first.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
    }
    CubeRecordingDevice device;
    GraphicsCaps saved;
    ScopedLogCapture capture;
};

TEST_F(CubemapTests, FacesMustBeSquareAndPowerOfTwoWithMips)
{
    Cubemap* cube = CreateObjectOfType<Cubemap>();
    EXPECT_FALSE(cube->InitTexture(64, 32, 4, 0, 1, 1, nullptr, 4));
    // 48 is square but no power of two. The same call succeeds below once the capability is
    // raised, so the refusal depends on the device and not on the size alone.
    EXPECT_FALSE(cube->InitTexture(48, 48, 4, Texture2D::kMipmapMask, 1, 4, nullptr, 4));
    GetGraphicsCaps().npotSupport = 2;
    EXPECT_TRUE(cube->InitTexture(48, 48, 4, Texture2D::kMipmapMask, 1, 4, nullptr, 4));
    // One image was asked for, yet the data holds six: a cube sets its own face count.
    EXPECT_EQ(cube->GetImageData()->imageCount, 6);
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Cubemap faces must be square");
    EXPECT_EQ(errors[1], "NPOT Cubemaps are not supported");
}

TEST_F(CubemapTests, UploadSendsSixFacesAndClampsAddressing)
{
    Cubemap* cube = CreateObjectOfType<Cubemap>();
    cube->Reset();
    // A mip count of -1 asks for the full chain, which for 4x4 has 3 levels: 64 + 16 + 4 = 84
    // bytes a face.
    ASSERT_TRUE(cube->InitTexture(4, 4, 4, Texture2D::kMipmapMask, 1, -1, nullptr, 4));
    const TextureImageData* data = cube->GetImageData();
    // Only the 64 bytes of each top level are filled, with 0, 40, 80 and so on up to 200, so every
    // face can be told apart.
    for (int face = 0; face < 6; ++face)
        std::memset(data->GetLevel(face, 0), face * 40, 64);
    cube->SetIsReadable(false);
    cube->Apply(true, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    const CubeRecordingDevice::Upload& upload = device.uploads[0];
    EXPECT_EQ(upload.faceSize, 84);
    EXPECT_EQ(upload.size, 4);
    EXPECT_EQ(upload.bytes.size(), 6u * 84u);
    EXPECT_EQ(upload.format, int(TextureFormatToPixelFormat(4, false)));
    EXPECT_EQ(upload.mipCount, 3);
    // Each face's chain was rebuilt from its own top level.
    EXPECT_EQ(upload.bytes[5 * 84 + 83], 200);
    ASSERT_FALSE(device.samplers.empty());
    EXPECT_EQ(device.samplers.back().dimension, kTexDimCube);
    // 1 is clamp: a cube is sampled clamped on its axes.
    EXPECT_EQ(device.samplers.back().wrapU, 1);
    EXPECT_EQ(device.samplers.back().wrapW, 1);
    // Having been made non-readable, the cube drops its pixels after the upload.
    EXPECT_EQ(cube->GetImageData(), nullptr);
}

TEST_F(CubemapTests, CompressedFacesKeepTheirMips)
{
    Cubemap* cube = CreateObjectOfType<Cubemap>();
    // Format 10 is block compressed, so its levels cannot be averaged pixel by pixel; the rebuild
    // must report this once.
    ASSERT_TRUE(cube->InitTexture(4, 4, 10, Texture2D::kMipmapMask, 1, -1, nullptr, 4));
    cube->RebuildMipMap();
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_EQ(capture.Errors()[0], "Rebuilding mipmaps of compressed textures is not supported");
}

TEST_F(CubemapTests, SerializesSixNullSourceTextures)
{
    Cubemap* cube = CreateObjectOfType<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(2, 2, 4, 0, 1, 1, nullptr, 4));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    cube->TransferWrite(write);
    Cubemap* back = CreateObjectOfType<Cubemap>();
    // Emptied first, so that the six entries found afterwards must come from the data read.
    back->m_SourceTextures.clear();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back->TransferRead(read);
    EXPECT_EQ(read.GetPosition(), bytes.size());
    EXPECT_EQ(back->m_SourceTextures.size(), 6u);
    EXPECT_EQ(back->GetImageData()->imageCount, 6);
    // Six 2x2 faces of four-byte pixels, one level each: 6 x 16 = 96 bytes.
    EXPECT_EQ(back->GetImageData()->GetDataSize(), 6u * 16u);
}

// A streamed cube's upload command is one cube layer sampled clamped, as after a direct upload.
TEST_F(CubemapTests, AStreamedCubeIsCommandedAsOneClampedLayer)
{
    StreamedCubemap* cube = CreateObjectOfType<StreamedCubemap>();
    cube->Reset();
    ASSERT_TRUE(cube->InitTexture(4, 4, 4, 0, 6, 1, nullptr, 0));
    // All axes are set to repeat, so the clamp found below must have been put there by filling the
    // command.
    cube->GetSettings().m_WrapU = cube->GetSettings().m_WrapV = cube->GetSettings().m_WrapW = 0;
    cube->SetStream(6 * 64);
    AsyncUploadDesc desc;
    // A wrong count is put in beforehand to prove that the call writes this field and does not
    // rely on its default.
    desc.layerCount = 3;
    ASSERT_TRUE(cube->FillAsyncUploadCommand(desc));
    EXPECT_EQ(desc.dimension, kTexDimCube);
    EXPECT_EQ(desc.layerCount, 1);
    EXPECT_EQ(desc.readSize, 6u * 64u);
    EXPECT_EQ(desc.imageSize, 64u);
    EXPECT_FALSE(desc.needsResize);
    EXPECT_FALSE(desc.secondTexture);
    // The clamp must show in the cube's own settings as well as in the command's copy, or a later
    // use of the settings would sample differently.
    for (int wrap : {cube->GetSettings().m_WrapU, cube->GetSettings().m_WrapV, cube->GetSettings().m_WrapW, desc.settings.m_WrapU,
             desc.settings.m_WrapV, desc.settings.m_WrapW})
        EXPECT_EQ(wrap, 1);
    // Filling the command is enough to count as uploaded, although nothing has reached the device
    // yet.
    EXPECT_TRUE(cube->IsUploaded());
}
}
