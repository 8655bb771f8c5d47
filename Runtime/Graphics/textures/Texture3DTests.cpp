/*
 * Checks the volume texture from creation to upload with a device that records what it is given
 * instead of drawing. The fixture installs that device and sets the graphics capabilities, and
 * each test then builds volumes and compares logged errors, recorded uploads or values read back.
 * The streamed tests also create an upload manager and a file on disk, which they remove at the
 * end. Many expected numbers follow from one volume: 4x4x2 with 4 bytes per pixel, whose three
 * levels take 148 bytes.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/StreamedTextureTesting.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Stands in for the graphics device and keeps a record of each volume upload, in call order. The
// texture ID and the flags are not recorded.
class VolumeRecordingDevice : public GfxDevice
{
public:
    void UploadTexture3D(TextureID, const uint8_t* data, int size, int width, int height, int depth, int format, int mipCount,
        uint32_t) override
    {
        // The bytes are copied, so a test can still compare them after the texture has changed or
        // been destroyed. The values must follow the field order of Upload.
        uploads.push_back({std::vector<uint8_t>(data, data + size), width, height, depth, format, mipCount});
    }
    struct Upload
    {
        std::vector<uint8_t> bytes;
        int width, height, depth, format, mipCount;
    };
    std::vector<Upload> uploads;
};

// Gives each test its own recording device, log capture and known capabilities: volumes supported,
// sizes limited to powers of two.
class Texture3DTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        // The base class is registered before the class derived from it.
        Texture::RegisterClass();
        Texture3D::RegisterClass();
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // GetGraphicsCaps returns the shared object itself, so it is saved before the changes
        // below and put back in TearDown; otherwise one test's settings would reach the next.
        saved = GetGraphicsCaps();
        GetGraphicsCaps().has3DTextures = true;
        GetGraphicsCaps().npotSupport = 0;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // The base class cleans up while the recording device is still installed. The device is a
        // member of the fixture, so the global pointer to it must be cleared before the fixture
        // goes away.
        GameObjectTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
    }
    VolumeRecordingDevice device;
    GraphicsCaps saved;
    ScopedLogCapture capture;
};

TEST_F(Texture3DTests, InitChecks)
{
    Texture3D* volume = CreateObjectOfType<Texture3D>();
    // With npotSupport at 0 the width of 100 fails at the first check.
    EXPECT_FALSE(volume->InitTexture(100, 64, 64, 4, false));
    // The size is fine here, so the check for compressed formats is the one that answers.
    EXPECT_FALSE(volume->InitTexture(4, 4, 4, 10, false));
    // Odd sizes must be allowed from here on, or 2049 would be reported as not a power of two
    // instead of out of range.
    GetGraphicsCaps().npotSupport = 2;
    EXPECT_FALSE(volume->InitTexture(2049, 1, 1, 4, false));
    // Each axis is exactly at its limit, but 2048 * 2048 * 2048 * 4 is 2^35 bytes, over the limit
    // of 2^31.
    EXPECT_FALSE(volume->InitTexture(2048, 2048, 2048, 4, false));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "NPOT Texture3D is not supported (100x64x64)");
    EXPECT_EQ(errors[1], "Texture3D does not support compressed formats (format 10)");
    EXPECT_EQ(errors[2], "Texture3D has out of range width / height / depth (2049x1x1, max allowed 2048)");
    EXPECT_EQ(errors[3], "Texture3D (2048x2048x2048) is too large, currently up to 2GB is allowed");
}

TEST_F(Texture3DTests, VolumeChainUploadsWithTheLinearFormat)
{
    Texture3D* volume = CreateObjectOfType<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, 4, true));
    EXPECT_EQ(volume->GetPixelData()[0], 0xCD);
    // 32 + 4 + 1 = 37 pixels, so 148 bytes; the extra pixel behind the chain is not counted.
    EXPECT_EQ(volume->GetDataSize(), 4u * (4 * 4 * 2 + 2 * 2 + 1));
    // One slice is 4 * 4 * 4 = 64 bytes, so the first slice is all 60 and the second all 20.
    std::memset(volume->GetPixelData(), 60, 64);
    std::memset(volume->GetPixelData() + 64, 20, 64);
    // The upload is expected to keep the linear format even with this colour space stored.
    volume->SetStoredColorSpaceNoApply(1);
    volume->Apply(true);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].format, int(TextureFormatToPixelFormat(4, false)));
    EXPECT_EQ(device.uploads[0].mipCount, 3);
    // Level 1 starts after the 128 bytes of level 0. It has a single slice, so it averages both
    // slices above it: (60 + 20) / 2 = 40. Level 2 follows 16 bytes later, at 144, and keeps that
    // value.
    EXPECT_EQ(device.uploads[0].bytes[128], 40);
    EXPECT_EQ(device.uploads[0].bytes[144], 40);
}

TEST_F(Texture3DTests, SerializedFormRoundTrips)
{
    Texture3D* volume = CreateObjectOfType<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, 1, false));
    // Marks the last of the 8 bytes, so a buffer cut short on the way would show.
    volume->GetPixelData()[7] = 99;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    volume->TransferWrite(write);
    Texture3D* back = CreateObjectOfType<Texture3D>();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back->TransferRead(read);
    // The reader must end exactly where the writer did; a field present on one side only would
    // move this position.
    EXPECT_EQ(read.GetPosition(), bytes.size());
    EXPECT_EQ(back->GetImageCount(), 2);
    ASSERT_EQ(back->GetDataSize(), 8u);
    EXPECT_EQ(back->GetPixelData()[7], 99);
}

// A version-1 volume stored a mip-map flag where the mip count is now: a set flag gives the
// volume its full chain.
TEST_F(Texture3DTests, AVersionOneVolumeTakesItsMipCountFromItsMipMapFlag)
{
    Texture3D* source = CreateObjectOfType<Texture3D>();
    ASSERT_TRUE(source->InitTexture(4, 4, 2, 4, false));
    TypeTree tree;
    {
        // The type tree describes the layout as it is written today; the edits below turn that
        // description into version 1 while the bytes stay in the current form.
        TypeTreeBuildTransfer build(tree, 0);
        source->TransferGenerateTypeTree(build);
    }
    const int mipNode = tree.FindChild(0, "m_MipCount");
    ASSERT_NE(TypeTree::kNoNode, mipNode);
    // The count 1 is stored as 01 00 00 00: read as the flag, true and its alignment.
    tree.SetNodeNames(mipNode, "bool", "m_MipMap");
    tree.Node(mipNode).m_ByteSize = 1;
    // The version on the root node is what sends Transfer into its branch for the old flag.
    tree.Node(0).m_Version = 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    source->TransferWrite(write);
    Texture3D* back = CreateObjectOfType<Texture3D>();
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    back->TransferSafeRead(read);
    EXPECT_EQ(2, back->GetImageCount());
    // The source had one level, so a count of 3 can only come from the flag and the 4x4x2 size.
    // The pixel data keeps its stored 128 bytes, although three levels would need 148.
    EXPECT_EQ(3, back->CountMipmaps());
    EXPECT_EQ(128u, back->GetDataSize());
}

TEST_F(Texture3DTests, StreamedVolumeReachesTheDeviceThroughTheAsynchronousUpload)
{
    // A 4x4x2 RGBA32 volume with its chain (4x4x2, 2x2x1, 1x1x1), each byte numbered, in a file.
    Texture3D* source = CreateObjectOfType<Texture3D>();
    ASSERT_TRUE(source->InitTexture(4, 4, 2, 4, true));
    const uint32_t size = uint32_t((32 + 4 + 1) * 4);
    // Numbered bytes make a shifted or reordered upload visible in the comparison at the end.
    const std::vector<uint8_t> bytes = NumberedTestBytes(size);
    const std::string path = WriteTestStreamFile("volume-pixels.resS", bytes);
    CreateAsyncUploadManager();

    std::vector<Texture3D*> made;
    CheckStreamedUploadOutcomes<Texture3D>(
        device, capture, path, size, -4, "The streamed Texture3D data does not match the texture's size",
        [&] {
            // This local hides the vector of the same name, which is passed separately as the last
            // argument and is emptied of its textures by the loop below.
            Texture3D* made = CreateObjectOfType<Texture3D>();
            EXPECT_TRUE(made->InitTexture(4, 4, 2, 4, true));
            return made;
        },
        [](bool has) { GetGraphicsCaps().has3DTextures = has; }, [&] { return device.uploads.size(); }, [&] { device.uploads.clear(); },
        made);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(2, device.uploads[0].depth);
    EXPECT_EQ(3, device.uploads[0].mipCount);
    EXPECT_EQ(int(TextureFormatToPixelFormat(4, false)), device.uploads[0].format);
    EXPECT_EQ(bytes, device.uploads[0].bytes);
    // The textures are destroyed while the upload manager still exists, and the file is removed
    // last.
    for (Texture3D* texture : made)
        DestroySingleObject(texture);
    DestroyAsyncUploadManager();
    std::remove(path.c_str());
}

TEST_F(Texture3DTests, AStreamedVolumesPendingUploadIsItsQueuedCommandUntilDone)
{
    Texture3D* volume = CreateObjectOfType<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(4, 4, 2, 4, true));
    const uint32_t size = uint32_t((32 + 4 + 1) * 4);
    const std::string path = WriteTestStreamFile("pending-volume-pixels.resS", NumberedTestBytes(size));
    CreateAsyncUploadManager();
    // Neither a texture that queued nothing nor another object has one.
    EXPECT_EQ(nullptr, AsyncUploadManager::GetPendingUpload(*volume).command);
    GameObject& other = MakeObject("NotATexture");
    EXPECT_EQ(nullptr, AsyncUploadManager::GetPendingUpload(other).command);

    StreamingInfo stream;
    stream.path = path.c_str();
    stream.size = size;
    volume->SetStreamedPixels(stream);
    // Loading is what queues the command; the pixels have not reached the device yet.
    volume->OnLoaded(0);
    const AsyncUploadManager::PendingUpload pending = AsyncUploadManager::GetPendingUpload(*volume);
    ASSERT_NE(nullptr, pending.command);
    // The command is checked together with its sequence, both taken before the uploads are pumped,
    // so the same pair must change from pending to done.
    EXPECT_FALSE(AsyncUploadManager::IsUploadDone(pending.command, pending.sequence));
    PumpTestAsyncUploads(device, *volume);
    EXPECT_TRUE(AsyncUploadManager::IsUploadDone(pending.command, pending.sequence));
    EXPECT_EQ(1u, device.uploads.size());
    DestroySingleObject(volume);
    DestroyAsyncUploadManager();
    std::remove(path.c_str());
}
}
