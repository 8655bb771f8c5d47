/*
 * Checks the Metal back end against a plat::MTLDevice whose buffers, textures and passes can be
 * read back and which records misuse. MetalTest gives each test a new device, freshly read
 * capabilities, a known frame state and a console capture, and its TearDown fails a test that left
 * usage errors. MetalShellTest adds a command queue the test can swap and a counted drawable.
 * Frame counters, capabilities, the texture registry and the console text outlive a single test,
 * so the fixtures reset what they can and tests count frames relative to the current one.
 */
#include "Platform/Metal/MetalDevice.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalCaps.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Text printed since SetUp; each call of the hook appends, so several lines can be matched in one
// string.
std::string s_Console;

int KeepConsole(int, const char* format, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof(line), format, args);
    s_Console += line;
    return 0;
}

// A fresh stand-in device, the scratch pools' buffers made from it, and the frame counters at a
// known place: frame 100, frames up to 99 completed.
class MetalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        // The capabilities are read from the device here, so a test that needs another one
        // overwrites it afterwards.
        InitializeMetalCaps(GetGraphicsCaps(), *m_Metal, MetalCapsInputs());
        MetalScratchBuffer::SetDevice(m_Metal);
        // The counters outlive a test and this loop only raises them, so a later test can start
        // above 100.
        while (MetalFrameCounters::FrameNumber() < 100)
            MetalFrameCounters::NextFrame();
        MetalFrameCounters::SetCompleted(MetalFrameCounters::FrameNumber());
        s_Console.clear();
        SetConsoleHook(&KeepConsole);
    }
    // Usage errors are compared with an empty list so that a failure prints them. Misuse of the
    // Metal interface thus fails a test whose own expectations held.
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        MetalScratchBuffer::SetDevice(nullptr);
        EXPECT_EQ(std::vector<std::string>(), m_Metal->TakeUsageErrors());
        GetGraphicsCaps().Reset();
    }
    // Raises the frame number and completes everything before it.
    static void NextFrameAllDone()
    {
        // SetCompleted takes the first frame not yet done: the new frame stays in flight and the
        // ones before it are idle.
        MetalFrameCounters::NextFrame();
        MetalFrameCounters::SetCompleted(MetalFrameCounters::FrameNumber());
    }

    std::shared_ptr<plat::MTLDevice> m_Metal = std::make_shared<plat::MTLDevice>();
};

// Each row gives a device's feature sets, system and name, followed by the capabilities they must
// lead to. A new GraphicsCaps is filled per row, so rows do not affect each other. The row without
// a name expects all four vendor flags at once; the system 8.0 row is the one that swaps stencil
// faces.
TEST_F(MetalTest, CapabilitiesFollowTheFeatureSetsNameAndSystem)
{
    struct Case
    {
        const char* name;
        std::set<uint32_t> sets;
        int system;
        const char* deviceName;
        bool hasName;
        int mrts;
        bool astc, indirect, family3v2, targetSwitchReset, swapsStencil, pipelineDescriptors, rt26;
        bool amd, apple, intel, nvidia, indices32;
    } cases[] = {
        {"A8", {1}, 110200, "Apple A8 GPU", true, 8, true, false, false, true, false, true, false, false, true, false, false, true},
        {"A9 on 10", {1, 4, 7}, 100000, "Apple A9 GPU", true, 8, true, true, true, false, false, true, true, false, true, false, false, true},
        {"system 8.0", {}, 80000, "Apple A7 GPU", true, 4, false, false, false, true, true, false, false, false, true, false, false, true},
        {"no name", {4}, 110200, "", false, 4, false, true, false, false, false, true, false, true, true, true, true, true},
        {"old Intel", {4}, 101303, "Intel Iris", true, 4, false, true, false, false, false, true, false, false, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        plat::MTLDevice device;
        device.featureSets = c.sets;
        device.name = c.deviceName;
        device.hasName = c.hasName;
        MetalCapsInputs inputs;
        inputs.systemVersion = c.system;
        inputs.physicalMemoryMB = 1000;
        GraphicsCaps caps;
        InitializeMetalCaps(caps, device, inputs);
        EXPECT_EQ(c.mrts, caps.maxMRTs) << c.name;
        EXPECT_EQ(c.mrts == 8, (caps.shaderCaps & 0x200000u) != 0) << c.name;
        EXPECT_EQ(c.astc, caps.metal.textureFormatSupported[48]) << c.name;
        EXPECT_EQ(c.indirect, caps.metal.hasIndirectDraws) << c.name;
        EXPECT_EQ(c.family3v2, caps.metal.hasMetalFamily3v2) << c.name;
        EXPECT_EQ(c.targetSwitchReset, caps.metal.needsTargetSwitchFlagReset) << c.name;
        EXPECT_EQ(c.swapsStencil, caps.metal.swapsStencilFaces) << c.name;
        EXPECT_EQ(c.pipelineDescriptors, caps.metal.hasComputePipelineDescriptors) << c.name;
        EXPECT_EQ(c.rt26, caps.renderTextures.supportsFormat[26] && caps.renderTextures.supportsFormat[27]) << c.name;
        EXPECT_EQ(c.amd, caps.metal.metalVendorAMD) << c.name;
        EXPECT_EQ(c.apple, caps.metal.metalVendorApple) << c.name;
        EXPECT_EQ(c.intel, caps.metal.metalVendorIntel) << c.name;
        EXPECT_EQ(c.nvidia, caps.metal.metalVendorNVIDIA) << c.name;
        EXPECT_EQ(c.indices32, caps.has32BitIndexBuffer) << c.name;
        EXPECT_FALSE(caps.metal.systemVersion10Family3v2) << "read before family 3 v2 is known: " << c.name;
        // 1000 MiB of memory: 1024 / 4.
        EXPECT_FLOAT_EQ(256.0f, caps.videoMemoryMB) << c.name;
        // Bit n stands for n samples: 2 + 4 + 16 is 0x16.
        EXPECT_EQ(uint64_t(0x16), caps.renderTextures.colorSampleMasks[0]) << "sample counts 1, 2 and 4: " << c.name;
        EXPECT_FALSE(caps.metal.textureFormatSupported[10]) << c.name;
        EXPECT_EQ("Metal", caps.versionString) << c.name;
        EXPECT_EQ(0x86, caps.rendererCode) << c.name;
    }
    // Searches the text of all rows together; the match comes from the row whose device has no
    // name.
    EXPECT_NE(std::string::npos, s_Console.find("Initializing Metal device caps: (null)\n"));
}

// A page is filled front to back within a frame and left behind when the frame changes. The test
// follows the first page through the queue until it is handed out again.
TEST_F(MetalTest, ScratchPagesServeOneFrameAndComeBackOnlyWhenIdle)
{
    // Pages of 4194304 bytes; the two numbers after that are the cap on queued pages and the
    // minimum that trimming keeps.
    MetalScratchBuffer ring(0, 4194304, 16, 4);
    MetalScratchAllocation a, b;
    ASSERT_NE(nullptr, ring.Allocate(5, &a, 0));
    ASSERT_NE(nullptr, ring.Allocate(8, &b, 16));
    EXPECT_EQ(0u, a.offset);
    EXPECT_EQ(16u, b.offset) << "alignment 16 after 5 bytes";
    EXPECT_EQ(a.buffer, b.buffer);
    EXPECT_EQ("ScratchBuffer0_0", a.buffer->label);
    MetalScratchAllocation c;
    ASSERT_NE(nullptr, ring.Allocate(3, &c, 0));
    EXPECT_EQ(24u, c.offset) << "no rounding without alignment";

    // A new frame takes a new page although the old one has room; the old one is still in flight.
    MetalFrameCounters::NextFrame();
    MetalScratchAllocation next;
    ASSERT_NE(nullptr, ring.Allocate(16, &next, 0));
    EXPECT_NE(a.buffer, next.buffer);
    EXPECT_EQ(1u, ring.FreePageCount());
    // Once the frames up to the first page's complete, the first page is handed out again.
    NextFrameAllDone();
    // With the first page used in frame F and the second in F+1, the counter is now F+3 and
    // completion stands at F+2. Both pages are idle, and the one queued first is taken.
    MetalFrameCounters::NextFrame();
    MetalFrameCounters::SetCompleted(MetalFrameCounters::FrameNumber() - 1);
    MetalScratchAllocation again;
    ASSERT_NE(nullptr, ring.Allocate(16, &again, 0));
    EXPECT_EQ(a.buffer, again.buffer);

    // A request above the page size gets the next power of two.
    MetalScratchAllocation large;
    // 5000000 lies between 4194304 and 8388608, so the page made for it has 8388608 bytes.
    ASSERT_NE(nullptr, ring.Allocate(5000000, &large, 0));
    EXPECT_EQ(8388608u, large.buffer->Length());
}

// A refused request must change nothing: the output stays empty, the current page stays current
// and its offset does not move, so the next 8 bytes start at 8 and not at a rounded 16.
TEST_F(MetalTest, RequestsNoPageCouldHoldAreRefusedAndThePoolStaysUsable)
{
    MetalScratchBuffer ring(0, 4194304, 16, 4);
    MetalScratchAllocation before;
    ASSERT_NE(nullptr, ring.Allocate(8, &before, 0));
    // The sizes also catch arithmetic that wraps. With 8 bytes used and alignment 16 the request
    // starts at 16, and 16 + (SIZE_MAX - 15) is 0, which a plain end check would take for a fit.
    const size_t sizes[] = {size_t(1) << 40, SIZE_MAX - 15, SIZE_MAX};
    for (size_t size : sizes)
    {
        MetalScratchAllocation refused;
        EXPECT_EQ(nullptr, ring.Allocate(size, &refused, 16)) << size;
        EXPECT_EQ(nullptr, refused.buffer) << size;
        EXPECT_EQ(before.buffer, ring.CurrentPage()->buffer) << "no page taken for " << size;
    }
    MetalScratchAllocation after;
    ASSERT_NE(nullptr, ring.Allocate(8, &after, 0));
    EXPECT_EQ(before.buffer, after.buffer);
    EXPECT_EQ(8u, after.offset);
}

// A queued page is normally reused once its frame has completed. At the cap the oldest is taken
// even if busy and its buffer is replaced, so the queue stops growing without memory in flight
// being overwritten.
TEST_F(MetalTest, AFullQueueOfBusyPagesGivesItsOldestANewBuffer)
{
    // A request of 64 bytes fills a page, so each frame below costs exactly one.
    MetalScratchBuffer pool(1, 64, 16, 4);
    std::vector<plat::MTLBuffer*> buffers;
    // Sixteen frames, none completed: fifteen pages queued and the current one, all busy.
    for (int frame = 0; frame < 16; ++frame)
    {
        MetalFrameCounters::NextFrame();
        MetalScratchAllocation allocation;
        ASSERT_NE(nullptr, pool.Allocate(64, &allocation, 0));
        buffers.push_back(allocation.buffer.get());
    }
    EXPECT_EQ(15u, pool.FreePageCount());
    // The next frame queues the current page (sixteen, the cap) and takes the oldest anyway.
    MetalFrameCounters::NextFrame();
    MetalScratchAllocation capped;
    ASSERT_NE(nullptr, pool.Allocate(64, &capped, 0));
    EXPECT_EQ(15u, pool.FreePageCount());
    for (plat::MTLBuffer* earlier : buffers)
        EXPECT_NE(earlier, capped.buffer.get()) << "a fresh buffer, never one the GPU may still read";
}

// The eleventh frame's page is the current one, which is why eleven allocations queue ten pages.
// Trimming runs from BeginFrame, gives back at most three pages at a time and stops at the
// minimum, so ten go to seven and then to four.
TEST_F(MetalTest, TrimmingKeepsTheMinimumAndRunsEverySixtiethFrame)
{
    MetalScratchBuffer ring(0, 64, 16, 4);
    // Ten frames of one page each, then everything completes: ten idle pages queued.
    for (int frame = 0; frame < 11; ++frame)
    {
        MetalFrameCounters::NextFrame();
        ring.BeginFrame();
        ASSERT_NE(nullptr, ring.Allocate(64, nullptr, 0));
    }
    NextFrameAllDone();
    NextFrameAllDone();
    const size_t queued = ring.FreePageCount();
    ASSERT_EQ(10u, queued);
    size_t trimmedAt = 0;
    // The start frame is not fixed, but among sixty frames in a row one is a sixtieth, so the
    // first trim must show by call 60. The bound of 120 ends the loop if no trim happens.
    for (size_t call = 1; call <= 120 && ring.FreePageCount() == queued; ++call)
    {
        MetalFrameCounters::NextFrame();
        ring.BeginFrame();
        trimmedAt = call;
    }
    EXPECT_EQ(queued - 3, ring.FreePageCount()) << "ten idle pages give at most three";
    EXPECT_LE(trimmedAt, 60u);
    // 600 frames contain ten trimming frames, more than are needed to get from seven to four; the
    // rest show that the minimum holds.
    for (int call = 0; call < 600; ++call)
    {
        MetalFrameCounters::NextFrame();
        ring.BeginFrame();
    }
    EXPECT_EQ(4u, ring.FreePageCount()) << "the minimum kept";
}

// A pool that dies while its page is in flight leaves the page on a static list, and a weak
// pointer shows when the buffer is really freed.
TEST_F(MetalTest, APoolDestroyedWhileThePageIsInFlightDefersItsRelease)
{
    // Empties the list first: it is shared between tests, and the counts below assume it starts at
    // 0.
    MetalScratchBuffer::ProcessDeferredPageReleases(true);
    std::weak_ptr<plat::MTLBuffer> page;
    {
        // The inner scope ends both the pool and the allocation, so no shared pointer of the test
        // keeps the buffer alive.
        MetalScratchBuffer pool(1, 64, 1, 1);
        MetalScratchAllocation allocation;
        ASSERT_NE(nullptr, pool.Allocate(64, &allocation, 0));
        page = allocation.buffer;
    }
    EXPECT_EQ(1u, MetalScratchBuffer::DeferredPageCount());
    // Stops one frame before a multiple of 10. The page's frame may have completed by then, yet
    // the release must wait, which tells the frame rule from the completion rule.
    while (MetalFrameCounters::FrameNumber() % 10 != 9)
        NextFrameAllDone();
    MetalScratchBuffer::ProcessDeferredPageReleases(false);
    EXPECT_EQ(1u, MetalScratchBuffer::DeferredPageCount()) << "looked at only in frames that are multiples of 10";
    NextFrameAllDone();
    MetalScratchBuffer::ProcessDeferredPageReleases(false);
    EXPECT_EQ(0u, MetalScratchBuffer::DeferredPageCount());
    EXPECT_TRUE(page.expired());
}

// A request for 0 bytes is reported and raised to 1, so there is still a buffer. A structured
// buffer gets 4 bytes in front of its data: 64 becomes 68 and dataOffset is 4.
TEST_F(MetalTest, BuffersOfNoSizeAndComputeBuffers)
{
    GfxBufferDesc empty;
    empty.size = 0;
    BufferMetal tiny(nullptr, empty, nullptr, false);
    EXPECT_EQ(1u, tiny.GetSize());
    ASSERT_NE(nullptr, tiny.storage.buffer);
    EXPECT_EQ("Metal: buffer with 0 size was requested\n", s_Console);

    GfxDeviceMetal device(m_Metal);
    GfxBufferDesc compute;
    compute.size = 64;
    compute.target = kGfxBufferTargetStructured;
    std::vector<uint8_t> data(64, 9);
    GfxBuffer* buffer = device.CreateBuffer(compute, data.data());
    BufferMetal& metal = *static_cast<BufferMetal*>(buffer);
    EXPECT_EQ(68u, metal.storage.size);
    EXPECT_EQ(4u, metal.dataOffset);
    // The 64 bytes of 9 passed at creation are not taken over; the storage reads as zeros.
    EXPECT_EQ(std::vector<uint8_t>(68, 0), std::vector<uint8_t>(metal.storage.contents + metal.storage.offset,
                                               metal.storage.contents + metal.storage.offset + 68))
        << "compute buffers start zeroed";
    EXPECT_EQ("Compute_" + std::to_string(metal.computeID), metal.storage.buffer->label);
    device.DeleteBuffer(buffer);

    // A buffer is known by the ID its description carries, under which the device finds it.
    compute.computeBufferID = ComputeBufferID(77);
    GfxBuffer* given = device.CreateBuffer(compute, nullptr);
    EXPECT_EQ(77u, static_cast<BufferMetal*>(given)->computeID);
    EXPECT_EQ("Compute_77", static_cast<BufferMetal*>(given)->storage.buffer->label);
    EXPECT_EQ(static_cast<BufferMetal*>(given), device.FindComputeBuffer(77));
    device.DeleteBuffer(given);
    EXPECT_EQ(nullptr, device.FindComputeBuffer(77));
}

// The buffer holds 16 bytes. A length of 0 means up to the end, so offset 12 with length 0 covers
// 4 bytes, while offset 17 is refused even with length 0. Usage 1 puts the same limits to a
// ring-buffered buffer.
TEST_F(MetalTest, WritesReachingPastABuffersStorageAreRefused)
{
    struct Case
    {
        uint32_t usage;
        // Two rows wrap on addition: 8 + (SIZE_MAX - 4) is 3 and SIZE_MAX + 2 is 1. Both sums look
        // in range, so they show whether the check adds offset and length unguarded.
        size_t offset, length;
        bool accepted;
    } cases[] = {
        {0, 0, 16, true},
        {0, 12, 4, true},
        {0, 12, 0, true},
        {0, 12, 5, false},
        {0, 17, 0, false},
        {0, 8, SIZE_MAX - 4, false},
        {1, 0, 16, true},
        {1, 16, 1, false},
        {1, SIZE_MAX, 2, false},
    };
    for (const Case& c : cases)
    {
        GfxBufferDesc desc;
        desc.size = 16;
        desc.usage = c.usage;
        BufferMetal buffer(nullptr, desc, nullptr, false);
        uint8_t* target = buffer.BeginWrite(c.offset, c.length);
        EXPECT_EQ(c.accepted, target != nullptr) << c.usage << " " << c.offset << "+" << c.length;
        if (target != nullptr)
        {
            EXPECT_EQ(buffer.storage.contents + buffer.storage.offset + c.offset, target);
            EXPECT_LE(c.offset + (c.length != 0 ? c.length : 16 - c.offset), buffer.storage.size);
        }
        // Called after a refused BeginWrite as well, so EndWrite must cope with no write in
        // progress.
        buffer.EndWrite();
    }
}

// Follows one buffer through a write in the next frame, a second write in that frame and a write
// after completion. It moves just once: the second write finds it already moved for this frame,
// and the last finds no earlier frame in flight.
TEST_F(MetalTest, ADynamicBufferMovesWhileTheGPUMayReadItAndKeepsItsContents)
{
    GfxBufferDesc desc;
    desc.size = 16;
    desc.usage = 1;
    const uint8_t first[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    BufferMetal buffer(nullptr, desc, first, false);
    ASSERT_TRUE(buffer.ringBuffered);
    // The initial data took the frame's region; in the next frame, with the first one not yet
    // completed, a write moves to fresh memory and keeps the bytes.
    const std::shared_ptr<plat::MTLBuffer> original = buffer.storage.buffer;
    MetalFrameCounters::NextFrame();
    uint8_t* target = buffer.BeginWrite(0, 4);
    ASSERT_NE(nullptr, target);
    EXPECT_TRUE(buffer.moved);
    EXPECT_NE(original, buffer.storage.buffer);
    // Four bytes are to be written, but all 16 were carried over, so the ones not rewritten stay
    // valid.
    EXPECT_EQ(0, std::memcmp(buffer.storage.contents + buffer.storage.offset, first, 16));
    buffer.EndWrite();
    EXPECT_FALSE(buffer.moved);
    const std::shared_ptr<plat::MTLBuffer> moved = buffer.storage.buffer;
    const size_t movedOffset = buffer.storage.offset;
    // The second write of the frame goes where the first moved to.
    ASSERT_NE(nullptr, buffer.BeginWrite(0, 4));
    EXPECT_EQ(moved, buffer.storage.buffer);
    EXPECT_EQ(movedOffset, buffer.storage.offset);
    buffer.EndWrite();
    // Once its frame completed, a write stays in place.
    NextFrameAllDone();
    ASSERT_NE(nullptr, buffer.BeginWrite(0, 4));
    EXPECT_EQ(moved, buffer.storage.buffer);
    EXPECT_EQ(movedOffset, buffer.storage.offset);
    buffer.EndWrite();
}

// A native pointer taken this frame keeps the buffer's memory from being rewritten in place
// until the frame completes, as any encoder's use would.
TEST_F(MetalTest, ADynamicBufferHandedToNativeCodeMovesOnItsNextFramesWrite)
{
    GfxDeviceMetal device(m_Metal);
    GfxBufferDesc desc;
    desc.size = 16;
    desc.usage = 1;
    const uint8_t first[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    GfxBuffer* buffer = device.CreateBuffer(desc, first);
    BufferMetal& metal = *static_cast<BufferMetal*>(buffer);
    ASSERT_TRUE(metal.ringBuffered);
    // The frame of the initial data is completed first, so handing out the pointer is the one use
    // that can force the move.
    NextFrameAllDone();
    EXPECT_EQ(metal.storage.buffer.get(), device.GetNativeBufferPointer(buffer));
    const std::shared_ptr<plat::MTLBuffer> handed = metal.storage.buffer;
    const size_t handedOffset = metal.storage.offset;
    MetalFrameCounters::NextFrame();
    ASSERT_NE(nullptr, device.BeginBufferWrite(buffer, 0, 4));
    // A move may take another offset in the same MTLBuffer, so a change of either counts.
    EXPECT_TRUE(handed != metal.storage.buffer || handedOffset != metal.storage.offset);
    device.EndBufferWrite(buffer, 4);
    EXPECT_EQ(nullptr, device.GetNativeBufferPointer(nullptr));
    device.DeleteBuffer(buffer);
}

// Works on the registry functions directly, without a GfxDeviceMetal. The IDs are unregistered
// again because the registry outlives the test.
TEST_F(MetalTest, TextureLevelsBelowABlockAreNotMadeAndEmptyArraysUploadNothing)
{
    const TextureID cube(9001), array(9002);
    std::vector<uint8_t> data(6 * 4096, 3);
    CreateMetalTexture(*m_Metal, cube, kTexDimCube, 33, data.data(), 4096, 32, 32, 1, 6, 0);
    std::shared_ptr<plat::MTLTexture> made = GetMetalTexture(cube);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(2u, made->MipmapLevelCount()) << "32 and 16: levels under 16 are skipped";
    EXPECT_EQ(uint32_t(plat::kMTLTextureTypeCube), made->TextureType());

    // Zero slices still yield a texture of the array type, though there is nothing to upload.
    CreateMetalTexture(*m_Metal, array, kTexDim2DArray, 4, data.data(), 256, 8, 8, 0, 1, 0);
    ASSERT_NE(nullptr, GetMetalTexture(array));
    EXPECT_EQ(uint32_t(plat::kMTLTextureType2DArray), GetMetalTexture(array)->TextureType());

    // Sub-rectangle updates write inside the first level only.
    const TextureID plain(9003);
    CreateMetalTexture(*m_Metal, plain, kTexDim2D, 4, nullptr, 0, 4, 4, 1, 1, 0);
    const uint8_t texel[4] = {1, 2, 3, 4};
    // Texel (3, 3) of a 4 by 4 texture with 4 bytes each sits at (3 * 4 + 3) * 4 = 60, the last 4
    // of 64 bytes. The updates at x 4 and x -1 lie outside and must write nothing. The texel has
    // no zero byte, so counting 60 zeros proves the rest untouched.
    UpdateMetalTextureRegion(plain, texel, 3, 3, 1, 1, 4);
    UpdateMetalTextureRegion(plain, texel, 4, 0, 1, 1, 4);
    UpdateMetalTextureRegion(plain, texel, -1, 0, 1, 1, 4);
    EXPECT_EQ(0, std::memcmp(GetMetalTexture(plain)->Bytes() + 60, texel, 4));
    EXPECT_EQ(60, std::count(GetMetalTexture(plain)->Bytes(), GetMetalTexture(plain)->Bytes() + 64, 0)) << "the others stay untouched";
    UnregisterMetalTexture(plain);

    // A texture registered again for an ID drops its resolved texture.
    SetMetalResolvedTexture(cube, made);
    MetalTextureRecord record;
    ASSERT_TRUE(FindMetalTextureRecord(cube, record));
    EXPECT_NE(nullptr, record.resolved);
    RegisterMetalTexture(cube, made);
    ASSERT_TRUE(FindMetalTextureRecord(cube, record));
    EXPECT_EQ(nullptr, record.resolved);
    UnregisterMetalTexture(cube);
    UnregisterMetalTexture(array);
    EXPECT_EQ(nullptr, GetMetalTexture(cube));
}

// kind picks the upload call: 0 for 3D, 1 for a 2D array, otherwise a cube array. The row with
// pixel format 0 must produce no texture, which metalFormat 0 marks.
TEST_F(MetalTest, VolumesAndArraysAreMadeFromThePixelFormatsTheirUploadsCarry)
{
    // Texture3D, Texture2DArray and CubemapArray hand the device the pixel format of their
    // texture format, and its colour space with it.
    GfxDeviceMetal device(m_Metal);
    std::vector<uint8_t> data(6 * 4 * 4 * 4 * 16, 7);
    struct Case
    {
        const char* name;
        int kind;
        uint32_t pixelFormat;
        uint32_t metalFormat;
        uint32_t textureType;
    };
    const Case cases[] = {
        {"four floats, 3D", 0, TextureFormatToPixelFormat(6, false), plat::kMTLPixelFormatRGBA32Float, plat::kMTLTextureType3D},
        {"8-bit sRGB, array", 1, TextureFormatToPixelFormat(4, true), plat::kMTLPixelFormatRGBA8Unorm_sRGB, plat::kMTLTextureType2DArray},
        {"8-bit linear, cube array", 2, TextureFormatToPixelFormat(4, false), plat::kMTLPixelFormatRGBA8Unorm, plat::kMTLTextureTypeCubeArray},
        {"no format", 0, 0, 0, 0},
    };
    int32_t next = 9100;
    for (const Case& c : cases)
    {
        const TextureID id(next++);
        // The byte count covers the whole volume for 3D, 4 * 4 * 4 texels of 16 bytes, and
        // otherwise a single slice or face of 4 by 4 texels of 4 bytes.
        if (c.kind == 0)
            device.UploadTexture3D(id, data.data(), 4 * 4 * 4 * 16, 4, 4, 4, int(c.pixelFormat), 1, 0);
        else if (c.kind == 1)
            device.UploadTexture2DArray(id, data.data(), 4 * 4 * 4, 4, 4, 2, int(c.pixelFormat), 1, 0);
        else
            device.UploadTextureCubeArray(id, data.data(), 4 * 4 * 4, 4, 1, int(c.pixelFormat), 1, 0);
        std::shared_ptr<plat::MTLTexture> made = GetMetalTexture(id);
        if (c.metalFormat == 0)
        {
            EXPECT_EQ(nullptr, made) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, made) << c.name;
        EXPECT_EQ(c.metalFormat, made->PixelFormat()) << c.name;
        EXPECT_EQ(c.textureType, made->TextureType()) << c.name;
        EXPECT_EQ(7, made->Bytes()[0]) << c.name;
        device.DeleteTexture(id);
    }
}

// Three samples are raised to 4, the no-resolve flag leaves the multisampled texture on its own,
// stencil gets a texture beside the depth, and a placeholder surface gets none, which textureType
// 0 marks.
TEST_F(MetalTest, RenderSurfacesGetTheirTexturesByKind)
{
    struct Case
    {
        const char* name;
        bool color;
        int samples;
        int format;
        uint32_t flags;
        uint32_t textureType;
        uint32_t sampleCount;
        bool resolve, stencil;
    } cases[] = {
        {"colour, 2 samples", true, 2, 0, 0, plat::kMTLTextureType2DMultisample, 2, true, false},
        {"colour, 3 samples", true, 3, 0, 0, plat::kMTLTextureType2DMultisample, 4, true, false},
        {"colour, no resolve", true, 2, 0, kMetalSurfaceNoResolve, plat::kMTLTextureType2DMultisample, 2, false, false},
        {"depth", false, 1, 1, 0, plat::kMTLTextureType2D, 1, false, false},
        {"depth with stencil", false, 1, 2, 0, plat::kMTLTextureType2D, 1, false, true},
        {"placeholder", true, 1, 0, kMetalSurfacePlaceholder, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceBase surface;
        surface.color = c.color;
        surface.width = surface.height = 8;
        surface.samples = c.samples;
        surface.flags = c.flags;
        if (c.color)
            CreateMetalColorSurface(*m_Metal, surface, c.format);
        else
            CreateMetalDepthSurface(*m_Metal, surface, c.format);
        if (c.textureType == 0)
        {
            EXPECT_EQ(nullptr, surface.metalTexture) << c.name;
            EXPECT_EQ(nullptr, surface.metalResolve) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, surface.metalTexture) << c.name;
        EXPECT_EQ(c.textureType, surface.metalTexture->TextureType()) << c.name;
        EXPECT_EQ(c.sampleCount, surface.metalTexture->SampleCount()) << c.name;
        EXPECT_EQ(c.resolve, surface.metalResolve != nullptr) << c.name;
        EXPECT_EQ(c.stencil, surface.metalStencil != nullptr) << c.name;
        if (c.stencil)
        {
            EXPECT_EQ(uint32_t(plat::kMTLPixelFormatStencil8), GetMetalSurfaceStencilFormat(surface)) << c.name;
        }
        EXPECT_EQ(c.color ? uint32_t(plat::kMTLPixelFormatBGRA8Unorm) : uint32_t(plat::kMTLPixelFormatDepth32Float),
            GetMetalSurfaceColorFormat(surface))
            << c.name;
    }
    // A resolve texture is named after a labelled main texture.
    RenderSurfaceBase surface;
    surface.width = surface.height = 4;
    surface.samples = 2;
    const plat::MTLTextureDescriptor descriptor = CreateMetalSurfaceTexture(*m_Metal, surface, plat::kMTLPixelFormatBGRA8Unorm);
    // Set before the resolve texture is made, since that one's label is built from this one.
    surface.metalTexture->label = "Target";
    EXPECT_EQ("Target resolved", CreateMetalResolveTexture(*m_Metal, surface, descriptor)->label);
}

// Turns the capability off before the surfaces are made. Resolve textures then appear just for
// surfaces flagged single-sample, the stencil one with format 2 alone; format 0 gets neither.
TEST_F(MetalTest, DepthResolveTexturesFollowTheDepthFormatWithoutDepthResolveSupport)
{
    GetGraphicsCaps().metal.hasMetalFamily3 = false;
    struct Case
    {
        int format;
        uint32_t metalFlags;
        bool depthResolve, stencilResolve;
    } cases[] = {
        {0, kMetalSurfaceSingleSample, false, false},
        {1, kMetalSurfaceSingleSample, true, false},
        {2, kMetalSurfaceSingleSample, true, true},
        {2, 0, false, false},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceBase surface;
        surface.color = false;
        surface.width = surface.height = 8;
        surface.samples = 2;
        surface.metalFlags = c.metalFlags;
        CreateMetalDepthSurface(*m_Metal, surface, c.format);
        EXPECT_EQ(c.format, surface.depthFormat) << c.format;
        ASSERT_EQ(c.depthResolve, surface.metalDepthResolve != nullptr) << c.format << " flags " << c.metalFlags;
        EXPECT_EQ(c.stencilResolve, surface.metalStencilResolve != nullptr) << c.format << " flags " << c.metalFlags;
        if (c.depthResolve)
        {
            EXPECT_EQ(uint32_t(plat::kMTLPixelFormatDepth32Float), surface.metalDepthResolve->PixelFormat()) << c.format;
            EXPECT_EQ(1u, surface.metalDepthResolve->SampleCount()) << c.format;
        }
        if (c.stencilResolve)
        {
            EXPECT_EQ(uint32_t(plat::kMTLPixelFormatStencil8), surface.metalStencilResolve->PixelFormat()) << c.format;
        }
    }
}

// Runs one device through three subjects: clamping of the mip and face, scissor and stereo
// rectangles inside an open pass, and the remap words of a native pass.
TEST_F(MetalTest, TargetsAttachmentLevelsAndTheRemapWords)
{
    GfxDeviceMetal device(m_Metal);
    // 8 by 8 with mipmaps gives levels of 8, 4, 2 and 1, so the requested mip 9 must end at level
    // 3.
    RenderSurfaceHandle cube(device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 1, 1, kTexDimCube, 0, kMetalSurfaceMipmaps));
    ASSERT_NE(nullptr, cube.object->metalTexture);
    ASSERT_EQ(4u, cube.object->metalTexture->MipmapLevelCount());
    RenderTargetSetup setup;
    setup.color[0] = cube.object;
    setup.colorCount = 1;
    setup.mipLevel = 9;
    setup.cubemapFace = 7;
    setup.colorLoadAction[0] = kLoadActionClear;
    device.SetRenderTargets(setup);
    // The same surfaces with other actions change nothing.
    RenderTargetSetup again = setup;
    again.colorLoadAction[0] = kLoadActionDontCare;
    device.SetRenderTargets(again);
    EXPECT_EQ(kLoadActionClear, device.GetRenderTargetState().colorLoadAction[0]);
    device.EnsureRenderPass();
    std::shared_ptr<plat::MTLRenderPassDescriptor> pass = device.CurrentRenderPassDescriptor();
    ASSERT_NE(nullptr, pass);
    EXPECT_EQ(3u, pass->colorAttachments[0].level) << "clamped to the last level";
    EXPECT_EQ(5u, pass->colorAttachments[0].slice) << "the face clamped to 0..5";
    EXPECT_EQ(uint32_t(plat::kMTLLoadActionClear), pass->colorAttachments[0].loadAction);
    // Disabling the scissor in a pass at a smaller mip sets it to the full surface.
    device.SetScissorRect(RectInt {0, 0, 1, 1});
    device.DisableScissor();
    EXPECT_EQ((RectInt {0, 0, 8, 8}), device.GetAppliedScissor());
    // Applied when set, and again at the reset while the scissor was still on.
    EXPECT_EQ(2u, device.CurrentRenderEncoder()->ScissorCalls());
    // The stereo back end's eye viewport goes to the encoder as given.
    device.GetSinglePassStereoState().GetImpl().SetViewport(RectInt {1, 2, 3, 4});
    EXPECT_EQ(1.0, device.CurrentRenderEncoder()->Viewport().originX);
    EXPECT_EQ(4.0, device.CurrentRenderEncoder()->Viewport().height);
    device.GetSinglePassStereoState().GetImpl().EnableScissor();
    EXPECT_TRUE(device.IsScissorEnabled());
    // Switching eyes: the active eye's viewport and scissor reach the encoder, the other's wait.
    device.SetSinglePassStereo(1);
    device.SetStereoViewport(0, RectInt {2, 0, 2, 8});
    device.SetStereoViewport(1, RectInt {4, 0, 2, 8});
    EXPECT_EQ(2.0, device.CurrentRenderEncoder()->Viewport().originX);
    EXPECT_EQ(2.0, device.CurrentRenderEncoder()->Viewport().width);
    const RectInt scissors[2] = {{1, 0, 3, 8}, {5, 0, 2, 8}};
    device.SetStereoScissorRects(scissors);
    // Eye 0 is active, so its rectangle is the one applied. It spans the surface's full height, so
    // a vertical flip leaves it the same.
    EXPECT_EQ((RectInt {1, 0, 3, 8}), device.GetAppliedScissor());
    device.SetSinglePassStereo(0);
    device.FinishRendering();
    device.ReleaseRenderSurface(cube);

    // Subpass remap words: colour attachments 0 and 2 with the depth at 1, input 1 (the depth).
    RenderPassSetup native;
    RenderSurfaceHandle color(device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceHandle depth(device.CreateRenderDepthSurface(TextureID(), 4, 4, 1, 1, kTexDim2D, 1, 0));
    native.attachments.resize(3);
    native.attachments[0].surface = color.object;
    native.attachments[1].surface = depth.object;
    native.attachments[2].surface = color.object;
    native.depthAttachment = 1;
    RenderPassSubPass subPass;
    subPass.colorAttachments = {2, 0};
    subPass.inputs = {1};
    native.subPasses.push_back(subPass);
    device.BeginRenderPass(native);
    // Attachment 2 lies after the depth at 1 and becomes slot 1, attachment 0 stays 0, and fields
    // 2 to 7 keep their index. The input is the depth itself, which gets 7 and then moves down to
    // 6 in the lowest field.
    EXPECT_EQ(0x76543201u, device.GetOutputRemap());
    EXPECT_EQ(0x76543216u, device.GetInputRemap());
    device.EndRenderPass();
    EXPECT_EQ(0x1234567u, device.GetOutputRemap());
    device.ReleaseRenderSurface(color);
    device.ReleaseRenderSurface(depth);
}

// The shell's side for the device: a command queue the test can swap, and drawables counted.
std::shared_ptr<plat::MTLCommandQueue> s_Queue;
int s_DrawableRequests = 0;
std::shared_ptr<plat::MTLTexture> s_Drawable;

// A free function reading a global, because ShellServices is given its plain address and no test
// object.
std::shared_ptr<plat::MTLCommandQueue> TestQueue()
{
    return s_Queue;
}

std::shared_ptr<plat::MTLTexture> TestDrawable(void*)
{
    ++s_DrawableRequests;
    return s_Drawable;
}

// Replaces the shell services for the length of a test and puts the earlier ones back afterwards.
// The base SetUp runs first and the base TearDown last, so usage errors are read after the queue
// and drawable are released.
class MetalShellTest : public MetalTest
{
protected:
    void SetUp() override
    {
        MetalTest::SetUp();
        m_Saved = GetShellServices();
        ShellServices services;
        services.mainDisplayCommandQueue = &TestQueue;
        services.acquireMetalDrawable = &TestDrawable;
        SetShellServices(services);
        s_Queue = m_Metal->NewCommandQueue();
        s_DrawableRequests = 0;
        plat::MTLTextureDescriptor descriptor = plat::MTLTextureDescriptor::Texture2D(plat::kMTLPixelFormatBGRA8Unorm, 4, 4, false);
        descriptor.usage = plat::kMTLTextureUsageRenderTarget;
        s_Drawable = m_Metal->NewTexture(descriptor);
    }
    void TearDown() override
    {
        SetShellServices(m_Saved);
        s_Queue.reset();
        s_Drawable.reset();
        MetalTest::TearDown();
    }
    ShellServices m_Saved;
};

// Ensuring a command buffer twice on one queue keeps it. When the shell returns another queue, the
// open buffer is committed and a new one started, since a command buffer belongs to the queue that
// made it.
TEST_F(MetalShellTest, AQueueChangeCommitsTheOpenCommandBuffer)
{
    GfxDeviceMetal device(m_Metal);
    device.EnsureCommandBuffer();
    std::shared_ptr<plat::MTLCommandBuffer> first = device.CurrentCommandBuffer();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(plat::MTLCommandBufferStatus::Enqueued, first->Status());
    device.EnsureCommandBuffer();
    EXPECT_EQ(first, device.CurrentCommandBuffer()) << "the same queue keeps the buffer";
    s_Queue = m_Metal->NewCommandQueue();
    device.EnsureCommandBuffer();
    EXPECT_EQ(plat::MTLCommandBufferStatus::Completed, first->Status());
    EXPECT_NE(first, device.CurrentCommandBuffer());
}

// A displaySurface that is set marks a surface whose texture still has to come from the shell; a
// pass into it takes the drawable and clears the mark. A pass into a render texture must not
// trigger that.
TEST_F(MetalShellTest, TheDrawableIsTakenOnlyByAPassIntoTheBackBuffer)
{
    GfxDeviceMetal device(m_Metal);
    RenderSurfaceBase color, depth;
    color.width = color.height = 4;
    color.metalTexture = m_Metal->NewTexture(plat::MTLTextureDescriptor::Texture2D(plat::kMTLPixelFormatBGRA8Unorm, 4, 4, false));
    color.displaySurface = &color;
    depth.color = false;
    device.BeginFrameWithBackBuffer(&color, &depth);
    RenderSurfaceHandle texture(device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderTargetSetup setup;
    setup.color[0] = texture.object;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.Clear(kClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Passing false puts the back buffer into slot 0 again, so the draw call that follows opens
    // its pass there.
    device.EndRenderPass(false);
    EXPECT_EQ(0, s_DrawableRequests) << "a frame that renders only into a render texture takes no drawable";
    device.BeforeDrawCall();
    EXPECT_EQ(1, s_DrawableRequests);
    EXPECT_EQ(s_Drawable, device.GetBackBufferColorSurface()->metalTexture);
    EXPECT_EQ(nullptr, device.GetBackBufferColorSurface()->displaySurface) << "taken once a frame";
    // A second pass in the same frame finds displaySurface already null and keeps the drawable.
    device.EndRenderPass(false);
    device.BeforeDrawCall();
    EXPECT_EQ(1, s_DrawableRequests);
    device.FinishRendering();
    device.ReleaseRenderSurface(texture);
}

// Shows two paths for multisampled surfaces with family 3 but not v2. The memoryless colour avoids
// multisampling by drawing into its resolve texture; the ordinary depth stays multisampled and is
// resolved at the end of the pass.
TEST_F(MetalShellTest, MemorylessAndMultisampledSurfacesWithoutFamily3v2)
{
    // Only v2 is switched off; the depth resolve expected below also needs hasMetalFamily3, which
    // stays as SetUp found it.
    GetGraphicsCaps().metal.hasMetalFamily3v2 = false;
    GfxDeviceMetal device(m_Metal);
    RenderSurfaceHandle color(device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 2, 1, kTexDim2D, 0, kMetalSurfaceMemoryless));
    RenderSurfaceHandle depth(device.CreateRenderDepthSurface(TextureID(), 4, 4, 2, 1, kTexDim2D, 2, 0));
    ASSERT_NE(nullptr, color.object->metalResolve);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.depth = depth.object;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.BeforeDrawCall();
    std::shared_ptr<plat::MTLRenderPassDescriptor> pass = device.CurrentRenderPassDescriptor();
    ASSERT_NE(nullptr, pass);
    // Rendering goes straight into the single-sampled resolve texture.
    EXPECT_EQ(color.object->metalResolve, pass->colorAttachments[0].texture);
    EXPECT_EQ(nullptr, pass->colorAttachments[0].resolveTexture);
    EXPECT_EQ(uint32_t(plat::kMTLStoreActionStore), pass->colorAttachments[0].storeAction);
    // The multisampled depth is not kept: with GPU family 3 it is resolved into its
    // single-sample texture, its stencil dropped.
    ASSERT_NE(nullptr, pass->depthAttachment.texture);
    ASSERT_NE(nullptr, depth.object->metalDepthResolve);
    EXPECT_EQ(uint32_t(plat::kMTLStoreActionMultisampleResolve), pass->depthAttachment.storeAction);
    EXPECT_EQ(depth.object->metalDepthResolve, pass->depthAttachment.resolveTexture);
    // BeginRenderPass writes don't-care back into the recorded targets, and the stencil has no
    // resolve to replace it.
    EXPECT_EQ(kStoreActionDontCare, device.GetRenderTargetState().depthStoreAction);
    EXPECT_EQ(uint32_t(plat::kMTLStoreActionDontCare), pass->stencilAttachment.storeAction);
    device.FinishRendering();
    device.ReleaseRenderSurface(color);
    device.ReleaseRenderSurface(depth);
}
}

namespace
{
// What a texture-updating plug-in saw, and the pixels it hands back on event 7.
struct MetalTextureUpdatePlugin
{
    std::vector<int> events;
    PluginCustomTextureUpdateParams begin;
    const uint8_t* pixels = nullptr;
};
MetalTextureUpdatePlugin s_MetalTextureUpdatePlugin;

void MetalTextureUpdateCallback(int event, void* data)
{
    PluginCustomTextureUpdateParams& params = *static_cast<PluginCustomTextureUpdateParams*>(data);
    s_MetalTextureUpdatePlugin.events.push_back(event);
    if (event == 7)
    {
        // Copied before data is replaced, so the test can check that the device had cleared the
        // pointer.
        s_MetalTextureUpdatePlugin.begin = params;
        params.data = const_cast<uint8_t*>(s_MetalTextureUpdatePlugin.pixels);
    }
}
}

// The device calls the plug-in with event 7 to ask for pixels and with event 8 afterwards. If data
// is still null after event 7, the texture keeps its contents, but event 8 comes all the same.
TEST_F(MetalShellTest, APluginTextureUpdateUploadsThePluginsPixelsBetweenItsTwoEvents)
{
    GfxDeviceMetal device(m_Metal);
    constexpr int kWidth = 4, kHeight = 2;
    std::vector<uint8_t> original(size_t(kWidth * kHeight * 4)), fresh(original.size());
    // For i from 0 to 31 the two patterns differ everywhere: 3i + 1 = 250 - 7i would need i =
    // 24.9. The comparison therefore tells whose pixels the texture holds.
    for (size_t i = 0; i < original.size(); ++i)
    {
        original[i] = uint8_t(3 * i + 1);
        fresh[i] = uint8_t(250 - 7 * i);
    }
    struct Case
    {
        const char* name;
        const uint8_t* pluginPixels;
        const std::vector<uint8_t>* expected;
    };
    const Case cases[] = {{"the plug-in's pixels", fresh.data(), &fresh}, {"no data from the plug-in", nullptr, &original}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const TextureID texture = device.CreateTextureID();
        device.UploadTexture2D(texture, kTexDim2D, original.data(), int(original.size()), kWidth, kHeight, kTexFormatRGBA32, 1, 0, 0);
        ASSERT_NE(nullptr, GetMetalTexture(texture));
        s_MetalTextureUpdatePlugin = MetalTextureUpdatePlugin();
        s_MetalTextureUpdatePlugin.pixels = test.pluginPixels;
        PluginCustomTextureUpdateParams params;
        params.userData = 77;
        params.textureID = texture.m_ID;
        params.data = reinterpret_cast<void*>(uintptr_t(1)); // stale: the device clears it
        device.UpdateTextureByCallback(MetalTextureUpdateCallback, params);

        EXPECT_EQ((std::vector<int> {7, 8}), s_MetalTextureUpdatePlugin.events);
        const PluginCustomTextureUpdateParams& begin = s_MetalTextureUpdatePlugin.begin;
        EXPECT_EQ(nullptr, begin.data);
        EXPECT_EQ(77u, begin.userData);
        EXPECT_EQ(int(kTexFormatRGBA32), begin.format);
        EXPECT_EQ(kWidth, begin.width);
        EXPECT_EQ(kHeight, begin.height);
        EXPECT_EQ(4, begin.bytesPerPixel);
        const plat::MTLTexture& made = *GetMetalTexture(texture);
        EXPECT_EQ(*test.expected, std::vector<uint8_t>(made.Bytes(), made.Bytes() + original.size()));
        device.DeleteTexture(texture);
    }
    // No texture under the ID: the plug-in is not called.
    s_MetalTextureUpdatePlugin = MetalTextureUpdatePlugin();
    PluginCustomTextureUpdateParams unknown;
    // An ID is created but nothing is uploaded under it, so there is no texture to update.
    unknown.textureID = device.CreateTextureID().m_ID;
    device.UpdateTextureByCallback(MetalTextureUpdateCallback, unknown);
    EXPECT_TRUE(s_MetalTextureUpdatePlugin.events.empty());
    // Without player settings the gamut is sRGB: no wide-colour format value.
    EXPECT_EQ(0, device.GetNativeTextureFormatValue());
}
