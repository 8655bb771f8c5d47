/*
 * Checks delivery of log and analytics events through recording listeners, along with the lines
 * written by IOSSyslog. A RecordingLogListener is registered for its own lifetime, so block scopes
 * in the tests decide who is listening. The registry is shared by the process, and the test
 * without a listener holds only if nothing else has left one registered.
 */
#include "Platform/Core/queues/Clock.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/IOSSyslog.h"
#include "Tessel/lang/Log.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/lang/RecordingSystemLog.h"

#include <gtest/gtest.h>

#include <cstdarg>

namespace
{

using lang::testing::RecordingLogListener;

// Turns variadic arguments into the va_list that logInternal expects, and ends the list itself,
// since logInternal does not.
void callInternal(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    lang::log::logInternal("T", "", "", 0, lang::log::PRIORITY_INFO, format, args);
    va_end(args);
}

TEST(Log, WithoutListenerNothingIsFormatted)
{
    // "%n" stores how many characters were formatted before it, so it shows whether the
    // format was looked at.
    int formatted = -1;
    {
        // The first pass proves that the probe works: with a listener, "abc%n" stores 3. After the
        // block the same call must leave -1 in place.
        RecordingLogListener listener;
        lang::log::log("T", "f", "fn", 1, lang::log::PRIORITY_ERROR, "abc%n", &formatted);
    }
    EXPECT_EQ(formatted, 3);
    formatted = -1;
    lang::log::log("T", "f", "fn", 1, lang::log::PRIORITY_ERROR, "abc%n", &formatted);
    lang::analytics::log("event", {{"k", "v"}});
    EXPECT_EQ(formatted, -1);
}

TEST(Log, DeliversEventFields)
{
    RecordingLogListener listener;
    lang::log::log("Billing", "file.cpp", "fn", 12, lang::log::PRIORITY_WARNING, "%s=%d", "x", 3);
    auto events = listener.events();
    // ASSERT stops the test before events[0] is read from an empty list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "x=3");
    EXPECT_EQ(events[0].tag, "Billing");
    EXPECT_STREQ(events[0].file, "file.cpp");
    EXPECT_STREQ(events[0].function, "fn");
    EXPECT_EQ(events[0].line, 12);
    EXPECT_EQ(events[0].priority, lang::log::PRIORITY_WARNING);
}

TEST(Log, LongMessagesArriveWhole)
{
    RecordingLogListener listener;
    // 3000 characters exceed the initial 512-byte buffer and force a second formatting pass. The
    // short message that follows shows that nothing of the long one lingers in the grown buffer.
    std::string big(3000, 'm');
    lang::log::log("", "f", "fn", 1, 3, "%s", big.c_str());
    lang::log::log("", "f", "fn", 1, 3, "%s", "short");
    EXPECT_EQ(listener.messages(), (std::vector<std::string> {big, "short"}));
}

TEST(Log, LogInternalDropsOneTrailingNewline)
{
    RecordingLogListener listener;
    callInternal("line\n\n");
    callInternal("line\n");
    // The same text through log() keeps its newline; only logInternal trims.
    lang::log::log("T", "", "", 0, 3, "line\n");
    EXPECT_EQ(listener.messages(), (std::vector<std::string> {"line\n", "line", "line\n"}));
}

TEST(Log, ListenerIsHeldOnce)
{
    RecordingLogListener listener;
    // The listener registered itself on construction, so this second call must change nothing. A
    // duplicate entry would deliver "once" twice and survive the single removal below.
    lang::log::addListener(&listener);
    lang::log::log("", "f", "fn", 1, 3, "once");
    EXPECT_EQ(listener.events().size(), 1u);
    lang::log::removeListener(&listener);
    lang::log::log("", "f", "fn", 1, 3, "gone");
    EXPECT_EQ(listener.events().size(), 1u);
    lang::log::addListener(&listener); // re-registered for the destructor's removal
    lang::log::log("", "f", "fn", 1, 3, "again");
    EXPECT_EQ(listener.messages().back(), "again");
}

TEST(Log, PriorityNames)
{
    const char* expected[] = {"AUDIT", "ERROR", "WARNING", "INFO", "DEBUG", "VERBOSE"};
    for (int p = 0; p < 6; ++p)
        EXPECT_STREQ(lang::log::priorityToString(p), expected[p]);
    // 6 and -1 are the values just outside the valid range on either side.
    EXPECT_STREQ(lang::log::priorityToString(6), "UNKNOWN");
    EXPECT_STREQ(lang::log::priorityToString(-1), "UNKNOWN");
}

TEST(IOSSyslog, LineFormats)
{
    lang::testing::RecordingSystemLog systemLog;
    {
        // The block ends the listener's registration before "after" is logged, while systemLog
        // lives on to show that the line never arrived.
        IOSSyslog syslog;
        lang::log::log("Billing", "f", "fn", 1, lang::log::PRIORITY_ERROR, "x");
        lang::log::log("", "f", "fn", 1, lang::log::PRIORITY_ERROR, "x");
        lang::log::log("Billing", nullptr, nullptr, 0, lang::log::PRIORITY_ERROR, "x");
    }
    lang::log::log("Billing", "f", "fn", 1, lang::log::PRIORITY_ERROR, "after");
    EXPECT_EQ(systemLog.recorded(), (std::vector<std::string> {"[ERROR] (Billing): x", "[ERROR]: x", "x"}));
}

struct RecordingAnalytics : lang::analytics::Listener
{
    // The event is copied because the vector is read after the call has returned.
    void onAnalyticsEvent(const lang::analytics::Event& event) override { events.push_back(event); }
    std::vector<lang::analytics::Event> events;
};

TEST(Analytics, DeliversCopiesOnCallingThreadWithSharedClock)
{
    plat::ManualClock clock(5.0);
    plat::SetClock(&clock);

    RecordingAnalytics analytics;
    RecordingLogListener logs;
    lang::analytics::addListener(&analytics);
    // The repeated registration must be ignored; otherwise "Start" would be recorded twice.
    lang::analytics::addListener(&analytics);
    lang::analytics::log("Start", {{"a", "1"}});
    clock.Advance(0.25);
    lang::log::log("", "f", "fn", 1, 3, "later");
    lang::analytics::removeListener(&analytics);
    lang::analytics::log("Ignored", {});
    // The clock is a local object, so it is uninstalled before the first ASSERT, which could leave
    // the function early. The analytics listener is removed ahead of the checks for the same
    // reason.
    plat::SetClock(nullptr);

    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "Start");
    EXPECT_EQ(analytics.events[0].parameters.at("a"), "1");
    ASSERT_EQ(logs.events().size(), 1u);
    // Both events add the same offset to their readings, so it cancels out and leaves the 0.25 s
    // advance as 250 ms.
    EXPECT_EQ(logs.events()[0].timestamp - analytics.events[0].timestamp, 250);
}

} // namespace
