// The player booted on the default data set with "-wait-for-native-debugger 1" prints the
// debugger notice once and goes on; work another thread hands the main thread for the end of a
// frame runs there at the end of the next frame, or one frame later when asked. Runs in a process
// of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/EndOfFrameCallbacks.h"
#include "Runtime/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace end_of_frame_startup_tests
{
namespace
{
constexpr const char* kNotice = "DisplayAttachDialog:'You can attach a native debugger now if you want' not implemented.\n";

class Recorded : public EndOfFrameCallback
{
public:
    void Run() override
    {
        onMainThread = CurrentThread::IsMainThread();
        frame = GetTimeManager().GetFrameCount();
        ++runs;
    }
    bool onMainThread = false;
    int frame = -1;
    std::atomic<int> runs {0};
};

size_t Occurrences(const std::string& text, const char* what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(EndOfFrameStartup, TheDebuggerNoticePrintsOnceAndOtherThreadsWorkRunsAtTheEndOfItsFrame)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, {}, {"cobblecart", "-wait-for-native-debugger", "1"}));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(Occurrences(harness.StdoutText(), kNotice), 1u) << harness.StdoutText();

    Recorded next;
    Recorded later;
    std::thread([&] {
        EndOfFrameCallbacks::Enqueue(&next, false);
        EndOfFrameCallbacks::Enqueue(&later, true);
    }).join();
    EXPECT_EQ(next.runs.load(), 0);
    const int frame = GetTimeManager().GetFrameCount();
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(next.runs.load(), 1);
    EXPECT_TRUE(next.onMainThread);
    EXPECT_EQ(next.frame, frame + 1);
    EXPECT_EQ(later.runs.load(), 0);
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(later.runs.load(), 1);
    EXPECT_TRUE(later.onMainThread);
    EXPECT_EQ(later.frame, frame + 2);
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(next.runs.load(), 1);
    EXPECT_EQ(later.runs.load(), 1);
    EXPECT_EQ(Occurrences(harness.StdoutText(), kNotice), 1u);

    ASSERT_TRUE(harness.ResignActive());
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
