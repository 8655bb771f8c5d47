/*
 * Checks the path of a log line from the SDK's entry points to the application's callback and the
 * system log, and the logger's buffer and timestamp. The fixture installs a callback that collects
 * lines in a global vector, which the tests then compare whole.
 */
#include "Platform/Core/queues/Clock.h"
#include "Tessel/lang/IOSSyslog.h"
#include "Tessel/lang/RecordingSystemLog.h"
#include "mln/core/Application.h"
#include "mln/core/Logging.h"
#include "mln/core/TesselLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_lines;

// The callback receives nothing but the line, so it has to store it in a global. SetUp clears that
// vector because the tests share it.
void record(const char* line)
{
    g_lines.push_back(line);
}

struct ClientLogTests : ::testing::Test
{
    void SetUp() override
    {
        g_lines.clear();
        mln::Application::setLogger(&record);
    }
    void TearDown() override { mln::Application::setLogger(nullptr); }
};

TEST_F(ClientLogTests, TaggedLinesReachTheCallback)
{
    mln::logInternalTag(2, "TaskDispatcher", "x");
    mln::logInternalTag(1, std::string("Core/ServerLogger"), "%d items\n", 3);
    mln::logInternalTag(3, "", "untagged");
    lang::log::log("", nullptr, nullptr, 0, 3, "no location");
    // Priorities 1, 2 and 3 print as ERROR, WARNING and INFO. A message that already ends in a
    // newline gets no second one, an empty tag drops the parentheses, and a null file leaves the
    // bare message.
    EXPECT_EQ(g_lines, (std::vector<std::string> {"[WARNING] (TaskDispatcher): x\n", "[ERROR] (Core/ServerLogger): 3 items\n",
                           "[INFO]: untagged\n", "no location\n"}));
}

TEST_F(ClientLogTests, NullCallbackSilencesWithoutUnregistering)
{
    mln::Application::setLogger(nullptr);
    mln::logInternalTag(1, "T", "silent");
    mln::Application::setLogger(&record);
    mln::logInternalTag(1, "T", "back");
    // The line logged while the callback was null is dropped, not kept for later.
    EXPECT_EQ(g_lines, (std::vector<std::string> {"[ERROR] (T): back\n"}));
}

TEST_F(ClientLogTests, SystemLogPrintsSdkLinesWithTag)
{
    lang::testing::RecordingSystemLog systemLog;
    {
        IOSSyslog syslog;
        mln::logInternalTag(1, "Billing", "x");
    }
    // Unlike the callback's lines, this one has no newline at its end.
    EXPECT_EQ(systemLog.recorded(), (std::vector<std::string> {"[ERROR] (Billing): x"}));
}

TEST_F(ClientLogTests, BufferGrowsOnceForLongMessages)
{
    mln::TesselLogger logger; // a second listener: its own buffer
    mln::Application::setLogger(nullptr);
    lang::log::Event event;
    event.file = "";
    event.tag = "T";
    event.priority = 3;
    event.message = std::string(1000, 'l');
    mln::Application::setLogger(&record);
    logger.onLogEvent(event);
    char* grown = logger.getBuffer(0);
    ASSERT_NE(grown, nullptr);
    event.message = "short";
    logger.onLogEvent(event);
    // The unchanged pointer shows that the shorter line reuses the buffer the 1000-character
    // message needed.
    EXPECT_EQ(logger.getBuffer(0), grown);
    EXPECT_EQ(logger.getBuffer(10), grown);
    EXPECT_EQ(std::string(grown), "[INFO] (T): short\n");
    EXPECT_NE(logger.getBuffer(5000), nullptr);
}

TEST(LoggerTimestamp, FollowsTheFrameworkClock)
{
    plat::ManualClock clock(100.0);
    plat::SetClock(&clock);
    uint64_t first = mln::getLoggerTimestamp();
    clock.Advance(0.010);
    uint64_t second = mln::getLoggerTimestamp();
    // The clock is a local variable, so it must be uninstalled before the test returns.
    plat::SetClock(nullptr);
    // Both stamps contain the same offset, which cancels out and leaves the 0.010 seconds as 10
    // milliseconds.
    EXPECT_EQ(second - first, 10u);
}

} // namespace
