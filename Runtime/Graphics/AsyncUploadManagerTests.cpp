/*
 * Runs the upload manager on files in the temporary folder and checks, byte for byte, what a
 * recording device receives. The fixture writes a patterned file and queues commands; its pump
 * alternates upload steps with waits for the reads until a command's sequence moves on. Steps and
 * checks share the test's thread, while the reads complete asynchronously. Graphics caps, console
 * hook and recorded text outlive a test, so each has to be restored or cleared. The ring buffer is
 * also tested by itself.
 */
#include "Runtime/Graphics/AsyncUploadManager.h"

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/CrunchDecoder.h"
#include "Runtime/Image/CrunchEncoder.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureDecompressor.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Counted from a, the first two reservations cover 0 to 40 and 40 to 60. Release takes only a byte
// count, so it gives back the oldest bytes, and the sizes must come in the order they were
// reserved.
TEST(AsyncUploadRingBuffer, ReservationsWrapAndComeBackInOrder)
{
    AsyncUploadRingBuffer ring(64);
    uint8_t* a = ring.Allocate(40);
    ASSERT_NE(nullptr, a);
    uint8_t* b = ring.Allocate(20);
    ASSERT_EQ(a + 40, b);
    // 4 bytes left at the end, and the start is still held.
    EXPECT_EQ(nullptr, ring.Allocate(8));
    ring.Release(40);
    // The start is free again: the next reservation wraps there.
    uint8_t* c = ring.Allocate(30);
    EXPECT_EQ(a, c);
    EXPECT_EQ(1, ring.GetWrapCount());
    // Wrapped, one byte stays free before the oldest reservation.
    EXPECT_EQ(nullptr, ring.Allocate(10));
    // Frees 40 to 60. The 4 bytes skipped at the end were never reserved, so the read position has
    // to return to the start here, which ends the wrapped state.
    ring.Release(20);
    EXPECT_EQ(0, ring.GetWrapCount());
    ring.Release(30);
    // Everything is released, yet the positions stay at 30. 30 + 34 = 64 ends exactly at the
    // capacity: without a wrap the last byte may be used.
    EXPECT_EQ(a + 30, ring.Allocate(34));
}

// The console hook is a plain function pointer with no room for state, so the text collects in
// this static. It has to be cleared before each recording.
std::string& Printed()
{
    static std::string text;
    return text;
}

int RecordPrinted(int, const char* format, va_list arguments)
{
    // vsnprintf cuts output after 1023 characters and still terminates it; a message a test looks
    // for, path included, has to fit.
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, arguments);
    Printed() += line;
    return 0;
}

// Records the 2D uploads.
class UploadRecordingDevice : public GfxDevice
{
public:
    struct Upload
    {
        uint32_t texture;
        // A copy, since the ring memory behind an upload is given back and reused once the command
        // finishes.
        std::vector<uint8_t> bytes;
        int width, height;
        // The pixels came from the manager's ring buffer.
        bool fromRing;
    };
    void UploadTexture2D(TextureID texture, int, const uint8_t* data, int size, int width, int height, int, int, uint32_t, int) override
    {
        // The manager has no ring buffer while idle, so null is ruled out first.
        const AsyncUploadRingBuffer* ring = manager != nullptr ? manager->GetRingBuffer() : nullptr;
        const bool fromRing = ring != nullptr && ring->Contains(data, uint32_t(size));
        uploads.push_back({texture.m_ID, std::vector<uint8_t>(data, data + size), width, height, fromRing});
    }
    bool IsRenderingToBackBuffer() const override { return false; }
    std::vector<Upload> uploads;
    const AsyncUploadManager* manager = nullptr;
};

// Members are constructed before SetUp and destroyed after TearDown, so the manager exists before
// the file reader is created and outlives it. Each test pumps its last queued command to
// completion, which leaves no read open when the reader goes.
class AsyncUploadManagerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are global and some tests change npotSupport and formatUsage; TearDown puts
        // this copy back so that no change reaches the next test.
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        CreateAsyncReadManager();
        device.manager = &manager;
        path = (std::filesystem::path(::testing::TempDir()) / "async-upload-pixels.resS").string();
        // Room for three 32x32 RGBA32 images, 12288 bytes. Offset 100 holds 700 mod 256 = 188; as
        // 7 is odd, the values pass through all 256 before they repeat.
        for (int i = 0; i < 3 * 4096; ++i)
            bytes.push_back(uint8_t(i * 7));
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        std::remove(path.c_str());
        GetGraphicsCaps() = savedCaps;
    }
    // A 32x32 RGBA32 texture's pixels at `offset` of the file.
    AsyncUploadCommand* Queue(uint32_t id, uint32_t offset, uint32_t* sequence, const std::string& file = std::string())
    {
        // Queueing alone processes nothing: the work happens in the steps a test calls later on
        // this thread. A test may therefore still change the returned command's fields before its
        // first step, as the crunched and resize tests do.
        AsyncUploadCommand* command = manager.AcquireCommand();
        command->textureID = TextureID(id);
        command->readSize = command->imageSize = 4096;
        command->uploadWidth = command->uploadHeight = command->dataWidth = command->dataHeight = 32;
        command->format = 4;
        command->fileOffset = offset;
        command->filePath = (file.empty() ? path : file).c_str();
        command->textureName = "Streamed";
        *sequence = manager.QueueCommand(command);
        return command;
    }
    // Steps until the command is done, waiting for the reads in between.
    void PumpUntilDone(const AsyncUploadCommand* command, uint32_t sequence, int sliceMs = 1000, int bufferMiB = 1)
    {
        // The limit of 100 rounds turns a command that never completes into a failure instead of a
        // hang.
        for (int i = 0; i < 100 && !AsyncUploadManager::IsUploadDone(command, sequence); ++i)
        {
            manager.AsyncResourceUpload(device, sliceMs, bufferMiB, TextureID());
            manager.WaitForHeadRead();
        }
        // A fatal failure leaves only this helper; the calling test runs on, so its later steps,
        // such as removing the console hook, still happen.
        ASSERT_TRUE(AsyncUploadManager::IsUploadDone(command, sequence));
    }

    GraphicsCaps savedCaps;
    std::string path;
    std::vector<uint8_t> bytes;
    UploadRecordingDevice device;
    AsyncUploadManager manager;
};

TEST_F(AsyncUploadManagerTests, StreamedPixelsReachTheDeviceInRequestOrderAndTheManagerGoesIdle)
{
    uint32_t first = 0, second = 0;
    AsyncUploadCommand* a = Queue(11, 4096, &first);
    AsyncUploadCommand* b = Queue(12, 0, &second);
    EXPECT_EQ(2, manager.GetCommandsQueued());
    // Waiting for the second command is enough: commands finish in queue order, so the first must
    // be done by then without a further step.
    PumpUntilDone(b, second);
    EXPECT_TRUE(AsyncUploadManager::IsUploadDone(a, first));
    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_EQ(11u, device.uploads[0].texture);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4096, bytes.begin() + 8192), device.uploads[0].bytes);
    EXPECT_EQ(12u, device.uploads[1].texture);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4096), device.uploads[1].bytes);
    EXPECT_EQ(32, device.uploads[1].width);
    EXPECT_EQ(1u << 20, manager.GetPeakBufferSize());

    // With nothing left the next step frees the ring buffer and resets the counters.
    manager.AsyncResourceUpload(device, 2, 1, TextureID());
    EXPECT_EQ(0u, manager.GetBufferSize());
    EXPECT_EQ(0, manager.GetReadsIssued());
    EXPECT_EQ(0, manager.GetCommandsFinished());
    EXPECT_EQ(0, manager.GetCommandsQueued());
    EXPECT_EQ(2, manager.GetTotalCommandsFinished());
}

// Done means finished, not uploaded. A failed read also moves the sequence on, so whoever waits
// for the command is released, and the failure shows only in the printed message.
TEST_F(AsyncUploadManagerTests, AFailedReadCompletesTheCommandWithoutAnUpload)
{
    ScopedLogCapture capture;
    uint32_t sequence = 0;
    AsyncUploadCommand* command = Queue(13, 0, &sequence, path + ".missing");
    Printed().clear();
    SetConsoleHook(&RecordPrinted);
    PumpUntilDone(command, sequence);
    SetConsoleHook(nullptr);
    const std::string printed = Printed();
    EXPECT_NE(std::string::npos, printed.find("async texture load: failed to load Streamed from " + path + ".missing\n")) << printed;
    EXPECT_TRUE(device.uploads.empty());
}

// If the failed read gave back its 4096 bytes while the 16 bytes before it were still held, the
// read position would move over the small texture's pixels, and the third read could overwrite
// them before their upload.
TEST_F(AsyncUploadManagerTests, AFailedReadGivesItsBufferBackOnlyInItsTurn)
{
    ScopedLogCapture capture;
    Printed().clear();
    SetConsoleHook(&RecordPrinted);
    // A 2x2 texture, then a failing read and a 32x32 texture that only fit once the first two
    // are finished.
    auto queue = [this](uint32_t id, uint32_t size, uint32_t offset, const std::string& file, uint32_t* sequence) {
        AsyncUploadCommand* command = manager.AcquireCommand();
        command->textureID = TextureID(id);
        command->readSize = command->imageSize = size;
        command->uploadWidth = command->uploadHeight = command->dataWidth = command->dataHeight = size == 16 ? 2 : 32;
        command->format = 4;
        command->fileOffset = offset;
        command->filePath = file.c_str();
        *sequence = manager.QueueCommand(command);
        return command;
    };
    uint32_t first = 0, second = 0, third = 0;
    AsyncUploadCommand* small = queue(21, 16, 100, path, &first);
    queue(22, 4096, 0, path + ".missing", &second);
    // 8000 + 4096 = 12096 stays within the file's 12288 bytes. Offsets 100 and 8000 start at
    // different points of the pattern, so mixed-up pixels would show.
    AsyncUploadCommand* large = queue(23, 4096, 8000, path, &third);
    // Slices of 0 ms: reads complete, nothing is uploaded.
    for (int i = 0; i < 4; ++i)
    {
        manager.AsyncResourceUpload(device, 0, 0, TextureID());
        manager.WaitForHeadRead();
    }
    PumpUntilDone(large, third, 1000, 0);
    SetConsoleHook(nullptr);
    EXPECT_TRUE(AsyncUploadManager::IsUploadDone(small, first));
    // Three commands give two uploads: the failed one passes in its turn without reaching the
    // device.
    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_EQ(21u, device.uploads[0].texture);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 100, bytes.begin() + 116), device.uploads[0].bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8000, bytes.begin() + 12096), device.uploads[1].bytes);
    EXPECT_NE(std::string::npos, Printed().find("async texture load: failed to load"));
}

TEST_F(AsyncUploadManagerTests, AZeroSliceReadsButUploadsNothing)
{
    uint32_t sequence = 0;
    AsyncUploadCommand* command = Queue(14, 0, &sequence);
    for (int i = 0; i < 3; ++i)
    {
        manager.AsyncResourceUpload(device, 0, 1, TextureID());
        manager.WaitForHeadRead();
    }
    // One read over three steps: once finished it waits for upload time and is not issued again.
    EXPECT_EQ(1, manager.GetReadsIssued());
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_FALSE(AsyncUploadManager::IsUploadDone(command, sequence));
    PumpUntilDone(command, sequence);
    EXPECT_EQ(1u, device.uploads.size());
}

TEST_F(AsyncUploadManagerTests, ARequestLargerThanTheBufferGetsABufferOfItsOwnSize)
{
    uint32_t sequence = 0;
    AsyncUploadCommand* command = manager.AcquireCommand();
    command->textureID = TextureID(15);
    command->readSize = command->imageSize = uint32_t(bytes.size());
    command->uploadWidth = command->dataWidth = 32;
    command->uploadHeight = command->dataHeight = 96;
    command->format = 4;
    command->filePath = path.c_str();
    sequence = manager.QueueCommand(command);
    // A buffer of 0 MiB: the first buffer is too small, the request waits for the next one.
    PumpUntilDone(command, sequence, 1000, 0);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(bytes, device.uploads[0].bytes);
    // 12288 bytes rounded up to the next power of two, which the ring's capacity has to be.
    EXPECT_EQ(16384u, manager.GetPeakBufferSize());
}

TEST_F(AsyncUploadManagerTests, ClosingAFileThatIsBeingReadIsRefused)
{
    ScopedLogCapture capture;
    uint32_t sequence = 0;
    AsyncUploadCommand* command = Queue(16, 0, &sequence);
    // The zero slice issues the read and leaves its completion to a later step, so the file is
    // still in use when the close is tried.
    manager.AsyncResourceUpload(device, 0, 1, TextureID());
    EXPECT_FALSE(manager.CloseFile(EngineString(path.c_str())));
    ASSERT_EQ(1u, capture.Errors().size());
    EXPECT_EQ("AsyncUploadManager: Failed to close file " + path + ". Ensure all async operations are complete before unloading bundles.",
        capture.Errors()[0]);
    PumpUntilDone(command, sequence);
    // With the command done, this step finds no work left and lets the manager go idle before the
    // close is tried again.
    manager.AsyncResourceUpload(device, 2, 1, TextureID());
    EXPECT_TRUE(manager.CloseFile(EngineString(path.c_str())));
}
}

TEST_F(AsyncUploadManagerTests, ACrunchedStreamIsDecodedBeforeItsUpload)
{
    // A 32x32 crunched ETC stream of two endpoints and two selectors in checker order.
    CrunchEncoderInput in;
    in.format = kCrunchETC1;
    in.width = in.height = 32;
    in.colorEndpoints = {10 | 20 << 8 | 5 << 16, 30 | 2 << 8 | 17 << 16 | 3u << 24};
    in.colorSelectors = {0x1B1B1B1B, 0xFFFFFFFF};
    in.levels.resize(1);
    // The row number i / 8 shifts the checker by one block per row: i = 0 gives 0, while i = 8,
    // the block below it, gives (8 + 1) & 1 = 1.
    for (uint32_t i = 0; i < 64; ++i)
        in.levels[0].push_back({(i + i / 8) & 1, (i + i / 8) & 1, true, i % 3 == 0 ? 1u : 0u});
    const std::vector<uint8_t> stream = EncodeCrunch(in);
    ASSERT_FALSE(stream.empty());
    const std::string crunched = path + ".crn";
    FILE* file = std::fopen(crunched.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(stream.data(), 1, stream.size(), file);
    std::fclose(file);
    GetGraphicsCaps().formatUsage[TextureFormatToPixelFormat(34, false)] |= kUsageSample;

    uint32_t sequence = 0;
    AsyncUploadCommand* command = Queue(14, 0, &sequence, crunched);
    // Replaces the raw-pixel values from Queue: the read covers the compressed stream, while the
    // dimensions stay 32x32 pixels.
    command->format = 64;
    command->readSize = command->imageSize = uint32_t(stream.size());
    PumpUntilDone(command, sequence);
    std::remove(crunched.c_str());

    // The device gets the ETC blocks the stream decodes to.
    CrunchUnpackContext* context = CrunchUnpackBegin(stream.data(), uint32_t(stream.size()));
    ASSERT_NE(context, nullptr);
    // 8 x 8 blocks of 8 bytes, 512 in all; the 64 passed below is one row of blocks in bytes.
    std::vector<uint8_t> blocks(8 * 8 * 8);
    void* faces[1] = {blocks.data()};
    ASSERT_TRUE(CrunchUnpackLevel(context, faces, uint32_t(blocks.size()), 64, 0));
    CrunchUnpackEnd(context);
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(blocks, device.uploads[0].bytes);
}

TEST_F(AsyncUploadManagerTests, ASizeTheDeviceCannotTakeIsResizedBeforeItsUpload)
{
    // A 24x20 RGBA32 texture on a device without non-power-of-two textures.
    GetGraphicsCaps().npotSupport = 0;
    constexpr int kWidth = 24, kHeight = 20;
    TextureImageData* source = TextureImageData::Create(kWidth, kHeight, 4, kWidth * kHeight * 4, 1, 1, false, true, kMemTexture);
    std::memcpy(source->pixels, bytes.data(), size_t(source->imageSize));
    TextureImageData* scaled = MakeScaledCopy(*source, false);
    TextureImageData* padded = MakeUnscaledCopy(*source, false);
    // Copied out because the images are released before the cases run.
    const std::vector<uint8_t> scaledBytes(scaled->pixels, scaled->pixels + scaled->imageSize);
    const std::vector<uint8_t> paddedBytes(padded->pixels, padded->pixels + padded->imageSize);
    ASSERT_EQ(32, scaled->width);
    ASSERT_EQ(32, padded->height);
    // The padding repeats the last column and row.
    EXPECT_EQ(0, std::memcmp(&paddedBytes[(5 * 32 + 30) * 4], &bytes[(5 * kWidth + kWidth - 1) * 4], 4));
    // Row 31 lies in the padded rows 20 to 31 and repeats row 19: byte (31 * 32 + 3) * 4 = 3980 of
    // the copy equals byte (19 * 24 + 3) * 4 = 1836 of the source.
    EXPECT_EQ(0, std::memcmp(&paddedBytes[(31 * 32 + 3) * 4], &bytes[((kHeight - 1) * kWidth + 3) * 4], 4));
    for (TextureImageData* image : {source, scaled, padded})
        image->Release();

    // The uploads expected, in order, as texture ID and bytes. The pointers refer to the vectors
    // above, which have to outlive the cases.
    struct Case
    {
        int usageMode;
        bool secondTexture;
        std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> uploads;
    };
    const Case cases[] = {
        {0, true, {{21, &scaledBytes}, {22, &paddedBytes}}},
        {0, false, {{21, &scaledBytes}}},
        // The padded pixels are the texture itself.
        {6, false, {{21, &paddedBytes}}},
    };
    for (const Case& c : cases)
    {
        // The trace values 1, 0 and 60 tell the three cases apart in a failure.
        SCOPED_TRACE(c.usageMode * 10 + c.secondTexture);
        device.uploads.clear();
        uint32_t sequence = 0;
        AsyncUploadCommand* command = Queue(21, 0, &sequence);
        command->readSize = command->imageSize = kWidth * kHeight * 4;
        command->uploadWidth = command->dataWidth = kWidth;
        command->uploadHeight = command->dataHeight = kHeight;
        command->usageMode = c.usageMode;
        command->needsResize = true;
        command->secondTexture = c.secondTexture;
        // Set in every case, also where secondTexture is false; no upload to 22 may appear then.
        command->secondTextureID = TextureID(22);
        command->scaledLayout = GetScaledCopyLayout(kWidth, kHeight, 4, 1, false);
        command->paddedLayout = GetUnscaledCopyLayout(kWidth, kHeight, 4, 1, false);
        PumpUntilDone(command, sequence);
        ASSERT_EQ(c.uploads.size(), device.uploads.size());
        for (size_t i = 0; i < c.uploads.size(); ++i)
        {
            // The copies are made within the ring buffer, behind the read pixels.
            EXPECT_TRUE(device.uploads[i].fromRing);
            EXPECT_EQ(c.uploads[i].first, device.uploads[i].texture);
            EXPECT_EQ(32, device.uploads[i].width);
            EXPECT_EQ(32, device.uploads[i].height);
            EXPECT_TRUE(*c.uploads[i].second == device.uploads[i].bytes);
        }
    }
}

TEST_F(AsyncUploadManagerTests, ACrunchedStreamOfAnOddSizeIsDecodedThenResizedWithinTheRingBuffer)
{
    // 30x30 is no multiple of the 4x4 blocks: the texture gets the pixels as RGBA32, the
    // second texture the ETC blocks padded to 32x32.
    GetGraphicsCaps().npotSupport = 2;
    GetGraphicsCaps().formatUsage[TextureFormatToPixelFormat(34, false)] |= kUsageSample;
    // 30 / 4 rounded up gives 8 blocks a side; the last column and row of blocks are only partly
    // covered by the image.
    constexpr int kSize = 30, kBlocks = 8;
    CrunchEncoderInput in;
    in.format = kCrunchETC1;
    in.width = in.height = kSize;
    in.colorEndpoints = {10 | 20 << 8 | 5 << 16, 30 | 2 << 8 | 17 << 16 | 3u << 24};
    in.colorSelectors = {0x1B1B1B1B, 0xFFFFFFFF};
    in.levels.resize(1);
    for (uint32_t i = 0; i < kBlocks * kBlocks; ++i)
        in.levels[0].push_back({(i + i / kBlocks) & 1, (i + i / kBlocks) & 1, true, i % 3 == 0 ? 1u : 0u});
    const std::vector<uint8_t> stream = EncodeCrunch(in);
    ASSERT_FALSE(stream.empty());
    const std::string crunched = path + ".odd.crn";
    FILE* file = std::fopen(crunched.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(stream.data(), 1, stream.size(), file);
    std::fclose(file);

    uint32_t sequence = 0;
    AsyncUploadCommand* command = Queue(31, 0, &sequence, crunched);
    command->format = 64;
    command->readSize = command->imageSize = uint32_t(stream.size());
    command->uploadWidth = command->uploadHeight = command->dataWidth = command->dataHeight = kSize;
    command->needsResize = command->secondTexture = true;
    command->secondTextureID = TextureID(32);
    // Both layouts are worked out from the crunched format before anything is decoded, because the
    // copies need their place in the ring buffer behind the read bytes.
    command->scaledLayout = GetScaledCopyLayout(kSize, kSize, 64, 1, false);
    command->paddedLayout = GetUnscaledCopyLayout(kSize, kSize, 64, 1, false);
    ASSERT_EQ(34, command->paddedLayout.format);
    PumpUntilDone(command, sequence);
    std::remove(crunched.c_str());

    CrunchUnpackContext* context = CrunchUnpackBegin(stream.data(), uint32_t(stream.size()));
    ASSERT_NE(context, nullptr);
    std::vector<uint8_t> blocks(kBlocks * kBlocks * 8);
    void* faces[1] = {blocks.data()};
    ASSERT_TRUE(CrunchUnpackLevel(context, faces, uint32_t(blocks.size()), kBlocks * 8, 0));
    CrunchUnpackEnd(context);
    std::vector<uint8_t> decoded(32 * 32 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(34, 4, 32, 32, blocks.data(), 32, 32, decoded.data()));

    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_EQ(31u, device.uploads[0].texture);
    EXPECT_EQ(kSize, device.uploads[0].width);
    ASSERT_EQ(size_t(kSize * kSize * 4), device.uploads[0].bytes.size());
    // Whole blocks decode to 32 pixels a row, 128 bytes, while the upload has 30, 120 bytes. Row 1
    // thus starts at 128 in one and 120 in the other, so rows are compared singly and the 2 extra
    // columns and rows left out.
    for (int y = 0; y < kSize; ++y)
        EXPECT_EQ(0, std::memcmp(&decoded[size_t(y) * 32 * 4], &device.uploads[0].bytes[size_t(y) * kSize * 4], kSize * 4)) << y;
    EXPECT_EQ(32u, device.uploads[1].texture);
    EXPECT_EQ(32, device.uploads[1].width);
    // The image already takes up 8 x 8 blocks, so padding it to 32x32 adds none and the bytes
    // equal the decoder's output.
    EXPECT_EQ(blocks, device.uploads[1].bytes);
    for (const UploadRecordingDevice::Upload& upload : device.uploads)
        EXPECT_TRUE(upload.fromRing);
}
