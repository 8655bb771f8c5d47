/*
 * Runs real scopes, busy waits and recording calls against the work clock and checks the totals
 * and records read back. The clock's state is shared by the whole process, so each test starts
 * with Reset or ClearRecord, and the tests that switch recording on switch it off again before
 * they end. Elapsed work is checked against lower bounds or a measured wall time, since a thread
 * can be held up for longer than it asked.
 */
#include "Runtime/Misc/WorkClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// Spins on the steady clock, which never steps back, so a call lasts at least the given seconds;
// it may last longer when the thread is preempted.
void Busy(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
    }
}

TEST(WorkClock, ANestedScopeOfAnotherKindTakesItsTimeOutOfTheOuterOne)
{
    workclock::Reset();
    // Taken before the outer scope opens and compared after it closes, so the wall time is an
    // upper bound for both scopes together.
    const auto start = std::chrono::steady_clock::now();
    {
        workclock::Scope outer(workclock::kObjectLoad);
        Busy(0.002);
        {
            workclock::Scope inner(workclock::kDataRead);
            Busy(0.02);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(workclock::Seconds(workclock::kDataRead), 0.02);
    // About 2 ms and 20 ms are expected. Were the inner span left in the outer one too, the sum
    // would be near 42 ms against a wall time near 22 ms.
    EXPECT_GE(workclock::Seconds(workclock::kObjectLoad), 0.002);
    // Counted once: the outer kind holds only its own share, not the inner scope's.
    EXPECT_LE(workclock::Seconds(workclock::kObjectLoad) + workclock::Seconds(workclock::kDataRead), wall);
    workclock::Reset();
    EXPECT_EQ(0.0, workclock::Seconds(workclock::kDataRead));
}

TEST(WorkClock, ScopesOnOtherThreadsAddUp)
{
    workclock::Reset();
    std::thread other([] {
        workclock::Scope timed(workclock::kShaderCompile);
        Busy(0.01);
    });
    {
        workclock::Scope timed(workclock::kShaderCompile);
        Busy(0.01);
    }
    // The other thread's scope has closed once join returns, so its 10 ms is in the total. The two
    // spans may overlap in real time and still add up to 20 ms.
    other.join();
    EXPECT_GE(workclock::Seconds(workclock::kShaderCompile), 0.02);
}

TEST(WorkClock, TheMainThreadsShareLeavesOutTheOtherThreads)
{
    workclock::Reset();
    std::thread other([] {
        workclock::Scope timed(workclock::kObjectLoad);
        Busy(0.03);
    });
    // Marks the test's own thread; the other thread's 30 ms then counts in Seconds but not in
    // MainThreadSeconds, and the difference checked below is that 30 ms.
    workclock::MarkMainThread();
    {
        workclock::Scope timed(workclock::kObjectLoad);
        Busy(0.005);
    }
    other.join();
    const double main = workclock::MainThreadSeconds(workclock::kObjectLoad);
    EXPECT_GE(main, 0.005);
    EXPECT_GE(workclock::Seconds(workclock::kObjectLoad) - main, 0.03);
    workclock::Reset();
    EXPECT_EQ(0.0, workclock::MainThreadSeconds(workclock::kObjectLoad));
}

TEST(WorkClock, RecordsReadsAndProgramsOnlyWhileRecording)
{
    workclock::ClearRecord();
    // Recording is still off here, so this read must leave no entry and must not add its 5 bytes
    // to the sum checked later.
    workclock::RecordRead("a", 5);
    EXPECT_TRUE(workclock::RecordedReads().empty());
    workclock::SetRecording(true);
    workclock::RecordRead("a", 5);
    workclock::RecordRead("b", 1);
    // A repeated path adds to its first entry and keeps its place: "a" ends with 5 + 7 = 12 bytes,
    // ahead of "b".
    workclock::RecordRead("a", 7);
    workclock::RecordShader(3, 0x8B31, "vertex");
    workclock::RecordShader(4, 0x8B30, "fragment");
    // Only 3 and 4 were given to RecordShader; 0, -1 and the unknown 9 must be passed over, which
    // leaves two shaders in the program.
    const int32_t shaders[5] = {3, 4, 0, -1, 9};
    workclock::RecordProgram(7, shaders, 5);
    workclock::SetRecording(false);
    const std::vector<workclock::Read> reads = workclock::RecordedReads();
    ASSERT_EQ(2u, reads.size());
    EXPECT_EQ("a", reads[0].path);
    EXPECT_EQ(12u, reads[0].bytes);
    EXPECT_EQ("b", reads[1].path);
    const std::vector<workclock::Program> programs = workclock::RecordedPrograms();
    ASSERT_EQ(1u, programs.size());
    EXPECT_EQ(7u, programs[0].name);
    ASSERT_EQ(2u, programs[0].shaders.size());
    EXPECT_EQ(0x8B31u, programs[0].shaders[0].first);
    EXPECT_EQ("fragment", programs[0].shaders[1].second);
    workclock::ClearRecord();
    EXPECT_TRUE(workclock::RecordedReads().empty());
}
}

TEST(WorkClock, RecordsTextureUploadsOnlyWhileRecordingAndMarksThoseInsideFrames)
{
    workclock::ClearRecord();
    workclock::TextureUpload upload;
    upload.texture = 5;
    upload.bytes = 64;
    workclock::RecordTextureUpload(upload);
    workclock::SetRecording(true);
    workclock::RecordTextureUpload(upload);
    {
        workclock::Scope frame(workclock::kFrameDraw);
        // The load scope is the innermost one when the upload is recorded, so the frame has to be
        // found further out in the nesting.
        workclock::Scope load(workclock::kObjectLoad);
        upload.op = workclock::TextureUpload::kSubImage;
        workclock::RecordTextureUpload(upload);
    }
    workclock::SetRecording(false);
    const std::vector<workclock::TextureUpload> uploads = workclock::RecordedTextureUploads();
    ASSERT_EQ(2u, uploads.size());
    EXPECT_FALSE(uploads[0].insideFrames);
    EXPECT_TRUE(uploads[1].insideFrames);
    EXPECT_EQ(workclock::TextureUpload::kSubImage, uploads[1].op);
    workclock::ClearRecord();
    EXPECT_TRUE(workclock::RecordedTextureUploads().empty());
}

namespace
{
int s_HookCalls = 0;
// Answers true for mode 4 alone, which has that draw timed as a first one, and counts its calls to
// show when it was asked.
bool FirstOfMode(uint32_t mode, uint32_t, int, int)
{
    ++s_HookCalls;
    return mode == 4;
}
}

TEST(WorkClock, TheDrawHookRunsOnlyWhileRecordingAndOnlyFirstDrawsAreTimed)
{
    workclock::ClearRecord();
    s_HookCalls = 0;
    workclock::SetDrawHook(&FirstOfMode);
    {
        // The hook is set but recording is off, so the count must stay 0.
        const workclock::DrawScope draw(4, 0, 3, 1);
    }
    EXPECT_EQ(0, s_HookCalls);
    workclock::SetRecording(true);
    {
        workclock::Scope frame(workclock::kFrameDraw);
        // Declared after the frame scope and so destroyed before it: the draw ends while the frame
        // is still open and its time falls inside the frames.
        const workclock::DrawScope draw(4, 0, 3, 1);
        Busy(0.002);
    }
    {
        // The hook is asked about this draw as well, but answers false for mode 1, so its 2 ms
        // goes into neither total.
        const workclock::DrawScope draw(1, 0, 3, 1);
        Busy(0.002);
    }
    workclock::SetRecording(false);
    // The hook is process-wide, so it is taken out again before other tests record draws.
    workclock::SetDrawHook(nullptr);
    EXPECT_EQ(2, s_HookCalls);
    EXPECT_GE(workclock::FirstDrawSeconds(true), 0.002);
    EXPECT_EQ(0.0, workclock::FirstDrawSeconds(false));
    ASSERT_EQ(1u, workclock::FirstDrawTimes().size());
    workclock::ClearRecord();
    EXPECT_TRUE(workclock::FirstDrawTimes().empty());
}

TEST(WorkClock, ABuiltProgramIsFoundByItsNameUntilTheNameIsUsedAgain)
{
    workclock::ClearRecord();
    workclock::SetRecording(true);
    workclock::RecordShader(3, 0x8B31, "vertex");
    const int32_t shaders[5] = {3, 0, 0, 0, 0};
    workclock::RecordProgram(41, shaders, 5);
    workclock::Program found;
    const uint64_t first = workclock::BuiltProgram(41, &found);
    EXPECT_NE(0u, first);
    EXPECT_EQ(first, workclock::ProgramSerial());
    ASSERT_EQ(1u, found.shaders.size());
    // Empties the record of this span but not the lookup by GL name.
    workclock::ClearRecord();
    // Kept across spans: a later span draws programs an earlier one built.
    EXPECT_EQ(first, workclock::BuiltProgram(41));
    workclock::RecordShader(3, 0x8B31, "vertex");
    workclock::RecordProgram(41, shaders, 5);
    // Building under the same name again replaces the earlier program in the lookup, and the
    // larger serial tells the two apart.
    EXPECT_GT(workclock::BuiltProgram(41), first);
    EXPECT_EQ(0u, workclock::BuiltProgram(42));
    workclock::SetRecording(false);
    workclock::ClearRecord();
}
