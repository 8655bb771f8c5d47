#include "Runtime/Misc/WorkClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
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
    other.join();
    EXPECT_GE(workclock::Seconds(workclock::kShaderCompile), 0.02);
}

TEST(WorkClock, RecordsReadsAndProgramsOnlyWhileRecording)
{
    workclock::ClearRecord();
    workclock::RecordRead("a", 5);
    EXPECT_TRUE(workclock::RecordedReads().empty());
    workclock::SetRecording(true);
    workclock::RecordRead("a", 5);
    workclock::RecordRead("b", 1);
    workclock::RecordRead("a", 7);
    workclock::RecordShader(3, 0x8B31, "vertex");
    workclock::RecordShader(4, 0x8B30, "fragment");
    const int32_t shaders[5] = {3, 4, 0, -1, 9};
    workclock::RecordProgram(shaders, 5);
    workclock::SetRecording(false);
    const std::vector<workclock::Read> reads = workclock::RecordedReads();
    ASSERT_EQ(2u, reads.size());
    EXPECT_EQ("a", reads[0].path);
    EXPECT_EQ(12u, reads[0].bytes);
    EXPECT_EQ("b", reads[1].path);
    const std::vector<workclock::Program> programs = workclock::RecordedPrograms();
    ASSERT_EQ(1u, programs.size());
    ASSERT_EQ(2u, programs[0].shaders.size());
    EXPECT_EQ(0x8B31u, programs[0].shaders[0].first);
    EXPECT_EQ("fragment", programs[0].shaders[1].second);
    workclock::ClearRecord();
    EXPECT_TRUE(workclock::RecordedReads().empty());
}
}
