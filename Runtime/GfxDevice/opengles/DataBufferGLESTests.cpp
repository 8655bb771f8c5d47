/*
 * Drives the data buffer pool, single data buffers and the uniform buffer list against a real
 * OpenGL ES context, checking results through pool counts, the call layer's call counters and its
 * record of bound buffers. The fixture makes the context current, starts the call layer at the
 * matching level and destroys the pool, so that a test begins at frame 4 with empty lists. GPU
 * progress is made predictable by pairing glFinish with AdvanceFrame. Capabilities and the pool
 * are shared by the whole process, so tests that change flags rely on the fixture's reset or put
 * them back themselves.
 */
#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/GfxDevice/opengles/UniformBufferListGLES.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The bool exists to run the lambda during static initialisation, so the shell services are in
// place before a fixture creates its context.
const bool s_DataBufferShell = [] {
    ShellServices services;
    services.deviceGeneration = [] { return int32_t {18}; };
    SetShellServices(services);
    return true;
}();

// Lines gather here across tests, so a test that compares the whole list has to clear it first.
std::vector<std::string> s_DataBufferConsole;

// Lines longer than 511 characters are cut, since vsnprintf keeps room for the terminator.
int RecordDataBufferConsole(int, const char* format, va_list args)
{
    char line[512];
    vsnprintf(line, sizeof(line), format, args);
    s_DataBufferConsole.push_back(line);
    return 0;
}

// A call layer on a context of the highest API the process offers, and a fresh pool.
class DataBufferGLESTests : public ::testing::Test
{
protected:
    // The order matters: the context must be current before the call layer starts, and the pool is
    // destroyed last because deleting its buffers is GL work.
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        const char* override = getenv("MESA_GLES_VERSION_OVERRIDE");
        // One flag picks both the context version and the call layer's level, so the two cannot
        // disagree.
        m_ES2 = override != nullptr && std::string(override) == "2.0";
        m_Context = plat::GLESContext::Create(m_ES2 ? 2 : 3);
        if (!m_Context)
            GTEST_SKIP() << "the driver makes no OpenGL ES context here";
        ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
        int level = m_ES2 ? kGLLevelES20 : kGLLevelES30;
        m_Layer.Init(level);
        m_Layer.Reset();
        DataBufferPoolGLES::Destroy();
    }
    // Also runs after a skipped SetUp, hence the check for a context. The pool goes first, while
    // its GL buffers can still be deleted in the context that made them.
    void TearDown() override
    {
        if (m_Context)
            DataBufferPoolGLES::Destroy();
        SetConsoleHook(nullptr);
        plat::SetCurrentGLESContext(nullptr);
        GetGraphicsCaps().Reset();
    }

    // Fetched anew on each call, because tests destroy the pool midway and a kept reference would
    // dangle.
    DataBufferPoolGLES& Pool() { return DataBufferPoolGLES::Get(); }

    // Advances frames (the GPU finishing each) until the buffer of that usage is free; the count.
    int FramesUntilFree(int usage)
    {
        int frames = 0;
        // The limit of 20 ends the loop when no buffer of that usage ever becomes free; the result
        // is then 20.
        while (Pool().GetFreeCount(usage) == 0 && frames < 20)
        {
            // Finishing first means that fences placed by earlier advances have signalled by the
            // time AdvanceFrame looks at them.
            glFinish();
            Pool().AdvanceFrame();
            ++frames;
        }
        return frames;
    }

    bool m_ES2 = false;
    std::shared_ptr<plat::GLESContext> m_Context;
    GLESCallLayer m_Layer;
};
}

TEST_F(DataBufferGLESTests, APooledBufferIsReusedOnlyWithinItsSizeLimit)
{
    struct Case
    {
        const char* what;
        int usage;
        uint32_t freeSize;
        uint32_t wanted;
        int minimumPooled;
        bool reused;
    };
    // For a wanted size of 1000 the limit lies at 1500: 1400 is reused and 1600 is not, unless the
    // minimum pooled size reaches 1600. The last row would pass both allowances, with 1024 under
    // 1500 and under 4096, yet is refused because usage 9 takes exact sizes.
    const Case cases[] = {
        {"up to half as large again", 0, 1400, 1000, 64, true},
        {"more than half as large again", 0, 1600, 1000, 64, false},
        {"no larger than the minimum pooled size", 0, 1600, 1000, 1600, true},
        {"smaller than wanted", 1, 900, 1000, 64, false},
        {"compute buffers fit exactly", 9, 1000, 1000, 64, true},
        {"compute buffers larger by any amount", 9, 1024, 1000, 4096, false},
    };
    for (const Case& c : cases)
    {
        // A new pool for each row leaves its one released buffer as the sole candidate for reuse.
        DataBufferPoolGLES::Destroy();
        // Set before the first Acquire, since the minimum also decides the size of newly made
        // buffers.
        GetGraphicsCaps().gles.constant64 = c.minimumPooled;
        DataBufferGLES* first = Pool().Acquire(c.freeSize, c.usage, false);
        EXPECT_EQ(c.freeSize, first->GetSize()) << c.what;
        // The GPU never used this buffer, so it reaches the free list at once, without a frame
        // passing.
        first->Release();
        EXPECT_EQ(1u, Pool().GetFreeCount(c.usage)) << c.what;
        DataBufferGLES* second = Pool().Acquire(c.wanted, c.usage, false);
        // Comparing addresses is meaningful because the released buffer stays alive in the pool,
        // so a new one cannot take its address.
        EXPECT_EQ(c.reused, second == first) << c.what;
        if (!c.reused)
        {
            // A newly made buffer is raised to the minimum pooled size, except for compute: the
            // last row expects 1000, not 4096.
            EXPECT_EQ(c.usage == 9 ? c.wanted : std::max<uint32_t>(c.wanted, uint32_t(c.minimumPooled)), second->GetSize())
                << c.what;
        }
        second->Release();
    }
}

TEST_F(DataBufferGLESTests, ABufferReleasedInTheFrameItWasUsedWaitsForThatFrameToFinish)
{
    DataBufferGLES* buffer = Pool().Acquire(256, 1, false);
    buffer->Reserve(256);
    // Stamps the buffer with the current frame, 4, which is what sends it to the pending list on
    // release.
    buffer->MarkUsedByGPU();
    EXPECT_TRUE(buffer->IsInFlight());
    buffer->Release();
    EXPECT_EQ(1u, Pool().GetPendingCount());
    EXPECT_EQ(0u, Pool().GetFreeCount(1));
    // With fences the frame's fence must signal first (the next frame's advance sees it);
    // without, the completed frame counts up from 0 to the buffer's frame 4.
    const bool fences = GetGraphicsCaps().gles.hasFenceSync;
    EXPECT_EQ(fences ? 2 : 4, FramesUntilFree(1));
    EXPECT_EQ(0u, Pool().GetPendingCount());
    // Getting the same pointer back shows that the buffer itself was recycled, not replaced by an
    // equal one.
    EXPECT_EQ(buffer, Pool().Acquire(256, 1, false));
    buffer->Release();
    // A buffer the GPU never used goes straight to the free list.
    DataBufferGLES* unused = Pool().Acquire(4096, 2, false);
    unused->Release();
    EXPECT_EQ(1u, Pool().GetFreeCount(2));
}

TEST_F(DataBufferGLESTests, IdleFreeBuffersArePrunedSoonerTheLargerTheyAre)
{
    struct Case
    {
        uint32_t size;
        // The first frame, a multiple of 10, at which the buffer used in frame 4 is gone.
        uint32_t prunedAt;
    };
    // Both are last used in frame 4 and pruning runs at multiples of 10. The large one survives
    // frame 10 (6 frames idle) and is gone at 20 (16 idle); the small one survives 60 (56 idle)
    // and is gone at 70 (66 idle).
    for (const Case& c : {Case {600000, 20}, Case {60, 70}})
    {
        DataBufferPoolGLES::Destroy();
        // Without a minimum the 60-byte buffer keeps its size; a raised size could change when it
        // is pruned.
        GetGraphicsCaps().gles.constant64 = 0;
        DataBufferGLES* buffer = Pool().Acquire(c.size, 0, false);
        buffer->Reserve(c.size);
        EXPECT_EQ(4u, Pool().GetCurrentFrame());
        buffer->MarkUsedByGPU();
        buffer->Release();
        // Stops one frame short, at 19 or 69, so that the single advance below is the one that
        // prunes.
        while (Pool().GetCurrentFrame() < c.prunedAt - 1)
        {
            glFinish();
            Pool().AdvanceFrame();
        }
        // The two lists are added up because it does not matter here whether the buffer is still
        // pending or already free, just that it exists.
        EXPECT_EQ(1u, Pool().GetFreeCount(0) + Pool().GetPendingCount()) << c.size;
        glFinish();
        Pool().AdvanceFrame();
        EXPECT_EQ(c.prunedAt, Pool().GetCurrentFrame());
        EXPECT_EQ(0u, Pool().GetFreeCount(0)) << c.size;
    }
}

TEST_F(DataBufferGLESTests, AWholeUploadIntoMissingStorageIsOneAllocationWithTheData)
{
    const std::vector<uint8_t> bytes(128, 0x5A);
    // Built on the stack, not acquired: its destructor deletes the GL buffer, so it must not be
    // released to the pool, which would take ownership.
    DataBufferGLES whole(Pool(), 128, 0, false);
    m_Layer.ResetCallCounts();
    whole.Upload(0, 128, bytes.data());
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glBufferData));
    EXPECT_EQ(0u, m_Layer.CallCount(kGL_glBufferSubData));
    EXPECT_TRUE(whole.IsAllocated());
    EXPECT_NE(0u, whole.GetGLName());
    EXPECT_EQ(whole.GetWriteFrame(), Pool().GetCurrentFrame());

    // A part makes the storage first, then writes the part.
    DataBufferGLES part(Pool(), 128, 0, false);
    m_Layer.ResetCallCounts();
    part.Upload(32, 16, bytes.data());
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glBufferData));
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glBufferSubData));
    // Writes past the storage are refused.
    m_Layer.ResetCallCounts();
    // 120 + 16 = 136 runs past the 128 bytes of storage. The refusal comes before GL is reached,
    // so no call is counted and no GL error is left behind.
    part.Upload(120, 16, bytes.data());
    EXPECT_EQ(0u, m_Layer.TotalCallCount());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(DataBufferGLESTests, UsagesGiveTheirHintsAndAnInvalidOneIsReported)
{
    // Indexed by usage, so the order of the entries is the numbering itself; usage 3 is the one
    // with a copy hint.
    const uint32_t hints[11] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW,
        GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW};
    for (int usage = 0; usage < 11; ++usage)
    {
        DataBufferGLES buffer(Pool(), 16, usage, false);
        EXPECT_EQ(hints[usage], buffer.GetGLUsage()) << usage;
    }
    s_DataBufferConsole.clear();
    SetConsoleHook(&RecordDataBufferConsole);
    // Valid usages run from 0 to 10, so 11 is the first one out of range. The hook surrounds just
    // this construction, which lets the comparison expect exactly one line.
    DataBufferGLES invalid(Pool(), 16, 11, false);
    SetConsoleHook(nullptr);
    EXPECT_EQ(std::vector<std::string> {"ERROR: Invalid DataBufferGLES usage: 11"}, s_DataBufferConsole);
    EXPECT_EQ(uint32_t(GL_DYNAMIC_DRAW), invalid.GetGLUsage());
    EXPECT_EQ(kDataBufferNoTarget, DataBufferBindTargetGLES(11));
}

// A buffer of an invalid usage has no free list: once the GPU is done with it, whether the frame
// finished or the pool was told all frames did, it is freed instead of filed out of range.
TEST_F(DataBufferGLESTests, AnInvalidUsageBufferReleasedInFlightIsFreedWhenTheGpuIsDone)
{
    // The two ways to learn that the GPU is done, frames passing and FinishAll, must both cope
    // with the missing free list.
    for (const bool finishAll : {false, true})
    {
        SetConsoleHook(&RecordDataBufferConsole);
        DataBufferGLES* invalid = Pool().Acquire(16, 11, false);
        SetConsoleHook(nullptr);
        ASSERT_NE(nullptr, invalid);
        invalid->MarkUsedByGPU();
        Pool().Release(invalid);
        ASSERT_EQ(1u, Pool().GetPendingCount()) << finishAll;
        // The free list of usage 0 stays empty, so the other branch runs its full 20 frames,
        // enough for the buffer's frame to complete with or without fences.
        if (finishAll)
            Pool().FinishAll();
        else
            FramesUntilFree(0);
        EXPECT_EQ(0u, Pool().GetPendingCount()) << finishAll;
        for (int usage = 0; usage < kDataBufferUsageCount; ++usage)
            EXPECT_EQ(0u, Pool().GetFreeCount(usage)) << finishAll << " " << usage;
    }
}

TEST_F(DataBufferGLESTests, TheBindTargetOfAUsageFollowsTheCopyBufferAndMaliFlags)
{
    struct Case
    {
        bool copyBuffer;
        bool mali;
        int vertex, index, uniform;
    };
    // With copy buffers everything binds to the copy-write target. The Mali flag sends vertex and
    // index buffers back to their own targets but leaves the rest. Without copy buffers the rest
    // share the array target.
    const Case cases[] = {
        {true, false, gles::kBufferCopyWrite, gles::kBufferCopyWrite, gles::kBufferCopyWrite},
        {true, true, gles::kBufferArray, gles::kBufferElementArray, gles::kBufferCopyWrite},
        {false, false, gles::kBufferArray, gles::kBufferElementArray, gles::kBufferArray},
    };
    GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    // The whole record is saved and put back at the end, because teardown still does GL work that
    // depends on these flags.
    const GraphicsCapsGLES saved = gl;
    for (const Case& c : cases)
    {
        gl.hasCopyBuffer = c.copyBuffer;
        gl.isMaliCopy = c.mali;
        for (int usage : {0, 1, 2})
            EXPECT_EQ(c.vertex, DataBufferBindTargetGLES(usage)) << usage << c.copyBuffer << c.mali;
        for (int usage : {4, 5, 6})
            EXPECT_EQ(c.index, DataBufferBindTargetGLES(usage)) << usage << c.copyBuffer << c.mali;
        // Usage 3 holds vertices but is written by GPU copies, and it binds like the uniform and
        // compute usages, not like 0 to 2.
        for (int usage : {3, 7, 8, 9, 10})
            EXPECT_EQ(c.uniform, DataBufferBindTargetGLES(usage)) << usage << c.copyBuffer << c.mali;
    }
    gl = saved;
}

TEST_F(DataBufferGLESTests, WhereTheCapsAskBuffersAreUnboundAfterEachUpload)
{
    const std::vector<uint8_t> bytes(64, 1);
    for (bool unbind : {false, true})
    {
        GetGraphicsCaps().gles.unbindBuffersAfterUse = unbind;
        DataBufferGLES buffer(Pool(), 64, 0, false);
        buffer.Upload(0, 64, bytes.data());
        // The first upload allocates and this one writes into existing storage; the binding must
        // be dropped after either path.
        buffer.Upload(8, 8, bytes.data());
        const int target = DataBufferBindTargetGLES(0);
        // The call layer files copy-write and array bindings under one slot chosen by
        // bufferCopyMode: mode 2 reads the copy-write slot, other modes the array slot.
        const int index = target == gles::kBufferCopyWrite || target == gles::kBufferArray
                              ? (GetGraphicsCaps().gles.bufferCopyMode == 2 ? gles::kBufferCopyWrite : gles::kBufferArray)
                              : target;
        EXPECT_EQ(unbind ? 0 : int32_t(buffer.GetGLName()), m_Layer.BoundBuffer(index)) << unbind;
    }
    GetGraphicsCaps().gles.unbindBuffersAfterUse = false;
}

TEST_F(DataBufferGLESTests, ACopyAndAClearWriteTheDestinationOnTheGpu)
{
    if (!GetGraphicsCaps().gles.hasCopyBuffer || !GetGraphicsCaps().gles.hasMapBufferRange)
        GTEST_SKIP() << "no buffer copies or read mappings on this level";
    std::vector<uint8_t> bytes(64);
    // Values 1 to 64 contain no zero, so copied bytes cannot be mistaken for cleared ones.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    DataBufferGLES source(Pool(), 64, 0, false);
    source.Upload(0, 64, bytes.data());
    DataBufferGLES destination(Pool(), 64, 10, true);
    // Takes source bytes 8 to 15, values 9 to 16, to destination offset 16. Comparing all 64 bytes
    // afterwards also proves that the rest stayed zero.
    destination.CopyFrom(source, 8, 16, 8);
    const uint8_t* mapped = static_cast<const uint8_t*>(destination.Map(0, 64, GL_MAP_READ_BIT));
    ASSERT_NE(nullptr, mapped);
    std::vector<uint8_t> expected(64, 0);
    memcpy(expected.data() + 16, bytes.data() + 8, 8);
    EXPECT_EQ(expected, std::vector<uint8_t>(mapped, mapped + 64));
    EXPECT_TRUE(destination.IsMappedForReadingOnly());
    const uint32_t written = destination.GetWriteFrame();
    destination.Unmap();
    // A read mapping is not a write.
    EXPECT_EQ(written, destination.GetWriteFrame());
}

TEST_F(DataBufferGLESTests, AUniformShadowChangesOnlyWithDifferentBytes)
{
    UniformBufferListGLES list;
    const float initial[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const int index = list.FindOrAdd(7, 16, initial, 16);
    // An entry is found by its id and size together: 7 with 16 bytes is the same entry, 7 with 32
    // bytes a new one.
    EXPECT_EQ(index, list.FindOrAdd(7, 16, nullptr, 0));
    EXPECT_NE(index, list.FindOrAdd(7, 32, nullptr, 0));
    EXPECT_EQ(0, memcmp(list.GetEntry(index).record->shadow.data(), initial, 16));
    // The upload clears the dirty flag, without which the checks below could not tell whether a
    // write had set it.
    list.UploadAndBind(m_Layer, 2, 0);
    EXPECT_FALSE(list.GetEntry(index).record->dirty);
    // An equal word, then equal bytes, leave the record clean; a different word marks it.
    EXPECT_FALSE(list.WriteValue(index, 4, &initial[1], 4));
    EXPECT_FALSE(list.WriteValue(index, 0, initial, 12));
    EXPECT_FALSE(list.GetEntry(index).record->dirty);
    const float other = 9.0f;
    EXPECT_TRUE(list.WriteValue(index, 8, &other, 4));
    EXPECT_TRUE(list.GetEntry(index).record->dirty);
    // Writes past the shadow and bad indices are ignored.
    EXPECT_FALSE(list.WriteValue(index, 14, initial, 4));
    // The list has two entries, so -1 and 5 lie on either side of the valid indices.
    EXPECT_FALSE(list.WriteValue(-1, 0, initial, 4));
    EXPECT_FALSE(list.WriteValue(5, 0, initial, 4));
}

TEST_F(DataBufferGLESTests, UniformBindingsAreSetMovedAndCleared)
{
    UniformBufferListGLES list;
    const int a = list.FindOrAdd(1, 16, nullptr, 0);
    const int b = list.FindOrAdd(2, 16, nullptr, 0);
    list.SetBinding(a, 3);
    list.SetBinding(b, -1);
    EXPECT_EQ(3, list.GetEntry(a).record->binding);
    EXPECT_EQ(-1, list.GetEntry(b).record->binding);
    // Moving leaves the source unbound at -1 and overwrites the destination's binding.
    list.MoveBinding(a, b);
    EXPECT_EQ(-1, list.GetEntry(a).record->binding);
    EXPECT_EQ(3, list.GetEntry(b).record->binding);
    list.ClearBindings();
    EXPECT_EQ(-1, list.GetEntry(b).record->binding);
}

TEST_F(DataBufferGLESTests, ADirtyUniformBufferTheGpuMayReadGoesIntoAFreshBuffer)
{
    if (!GetGraphicsCaps().gles.hasUniformBuffers)
        GTEST_SKIP() << "no uniform buffers on this level";
    UniformBufferListGLES list;
    const uint32_t words[4] = {1, 2, 3, 4};
    const int index = list.FindOrAdd(5, 16, words, 16);
    list.SetBinding(index, 2);
    list.UploadAndBind(m_Layer, 2, 0);
    DataBufferGLES* first = list.GetEntry(index).record->buffer;
    // The call layer's slots for uniform binding points start at 6, so binding 2 is read at slot
    // 8.
    EXPECT_EQ(int32_t(first->GetGLName()), m_Layer.BoundBuffer(6 + 2));
    list.MarkUsed();
    EXPECT_TRUE(first->IsInFlight());
    const uint32_t changed = 9;
    list.WriteValue(index, 0, &changed, 4);
    // The record is dirty while its buffer is in flight, so the new contents go into another
    // buffer and the old one waits on the pending list until the GPU is done.
    list.UploadAndBind(m_Layer, 2, 0);
    DataBufferGLES* second = list.GetEntry(index).record->buffer;
    EXPECT_NE(first, second);
    EXPECT_EQ(1u, Pool().GetPendingCount());
    EXPECT_EQ(int32_t(second->GetGLName()), m_Layer.BoundBuffer(6 + 2));
    // A clean buffer the GPU reads stays.
    list.MarkUsed();
    list.UploadAndBind(m_Layer, 2, 0);
    EXPECT_EQ(second, list.GetEntry(index).record->buffer);
}

TEST_F(DataBufferGLESTests, EachEyeReadsItsLinkedBuffer)
{
    if (!GetGraphicsCaps().gles.hasUniformBuffers)
        GTEST_SKIP() << "no uniform buffers on this level";
    UniformBufferListGLES list;
    const int combined = list.FindOrAdd(10, 16, nullptr, 0);
    const int left = list.FindOrAdd(11, 16, nullptr, 0);
    const int right = list.FindOrAdd(12, 16, nullptr, 0);
    // Links by id, not by the indices FindOrAdd returned.
    list.LinkEyes(10, 11, 12, 16);
    list.SetBinding(combined, 1);
    // The combined buffer alone has a binding. Eye 0 puts the left buffer on that binding point,
    // eye 1 the right one, and 2 the combined one itself.
    list.UploadAndBind(m_Layer, 0, 0);
    EXPECT_EQ(int32_t(list.GetEntry(left).record->buffer->GetGLName()), m_Layer.BoundBuffer(6 + 1));
    list.UploadAndBind(m_Layer, 1, 0);
    EXPECT_EQ(int32_t(list.GetEntry(right).record->buffer->GetGLName()), m_Layer.BoundBuffer(6 + 1));
    list.UploadAndBind(m_Layer, 2, 0);
    EXPECT_EQ(int32_t(list.GetEntry(combined).record->buffer->GetGLName()), m_Layer.BoundBuffer(6 + 1));
    // Mode 1 passes over buffers without eyes of their own.
    list.SetBinding(left, 4);
    // Clears the slot by hand, so that a 0 afterwards shows that the upload left it alone.
    m_Layer.BindUniformBufferBase(4, 0);
    list.UploadAndBind(m_Layer, 2, 1);
    EXPECT_EQ(0, m_Layer.BoundBuffer(6 + 4));
}
