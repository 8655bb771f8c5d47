/*
 * Checks the fatal paths with throwing hooks, the real endings in child processes, and the system
 * log's sink. A throwing hook turns an ending into a Fatal that the test catches, so the test can
 * go on to the next path.
 */
#include "Platform/Core/Process.h"
#include "Platform/Core/SystemLog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct Fatal
{
    std::string what;
    // Holds the exit code or the assertion's line number; an abort has neither and stores 0.
    int code;
};

void ThrowOnExit(int code)
{
    throw Fatal {"exit", code};
}

void ThrowOnProcessAbort(const char* reason)
{
    throw Fatal {std::string("abort: ") + reason, 0};
}

void ThrowOnAssert(const char* file, int line, const char* text)
{
    throw Fatal {std::string(file) + ":" + text, line};
}

TEST(PlatProcess, HooksObserveFatalPathsWithoutEndingTheProcess)
{
    plat::SetExitHook(ThrowOnExit);
    plat::SetAbortHook(ThrowOnProcessAbort);
    plat::SetAssertHook(ThrowOnAssert);
    try
    {
        plat::Exit(1);
    }
    catch (const Fatal& fatal)
    {
        EXPECT_EQ("exit", fatal.what);
        EXPECT_EQ(1, fatal.code);
    }
    try
    {
        plat::Abort("arena exhausted");
    }
    catch (const Fatal& fatal)
    {
        EXPECT_EQ("abort: arena exhausted", fatal.what);
    }
    try
    {
        plat::AssertFailed("Classes/Main.mm", 12, "view is null");
    }
    catch (const Fatal& fatal)
    {
        EXPECT_EQ("Classes/Main.mm:view is null", fatal.what);
        EXPECT_EQ(12, fatal.code);
    }
    // Removing each hook also checks that it was still the installed one after it had thrown.
    EXPECT_EQ(ThrowOnExit, plat::SetExitHook(nullptr));
    EXPECT_EQ(ThrowOnProcessAbort, plat::SetAbortHook(nullptr));
    EXPECT_EQ(ThrowOnAssert, plat::SetAssertHook(nullptr));
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others.
TEST(PlatProcessDeathTest, WithoutHooksTheProcessReallyEnds)
{
    EXPECT_EXIT(plat::Exit(3), testing::ExitedWithCode(3), "");
    // EXPECT_DEATH accepts a signal as well as a nonzero exit code, so std::abort satisfies it.
    EXPECT_DEATH(plat::Abort("gone"), "");
}

std::vector<std::string> s_ProcessLines;

void CaptureProcessLine(const char* line)
{
    s_ProcessLines.push_back(line);
}

TEST(PlatSystemLog, SinkReceivesFormattedLinesWithoutTrailingLineFeeds)
{
    s_ProcessLines.clear();
    plat::SetSystemLogSink(CaptureProcessLine);
    plat::SystemLog("-> applicationDidFinishLaunching()\n");
    plat::SystemLog("%s %d", "count", 7);
    // Removes the sink before the checks and confirms that it was still in place.
    EXPECT_EQ(CaptureProcessLine, plat::SetSystemLogSink(nullptr));
    // ASSERT stops the test here, because with fewer lines the indexing below would run past the
    // end.
    ASSERT_EQ(2u, s_ProcessLines.size());
    EXPECT_EQ("-> applicationDidFinishLaunching()", s_ProcessLines[0]);
    EXPECT_EQ("count 7", s_ProcessLines[1]);
}
}
