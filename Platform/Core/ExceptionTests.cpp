/*
 * Checks the default assertion path and the uncaught-exception path by recording what each
 * callback receives in s_Events. The list is shared, so each test clears it first, and each
 * removes its global callbacks before comparing.
 */
#include "Platform/Core/Exception.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/SystemLog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Events;

void Capture(const char* line)
{
    s_Events.push_back(std::string("log: ") + line);
}

void RecordHandler(const plat::Exception& exception)
{
    s_Events.push_back("handler: " + exception.Name() + " " + exception.Reason());
}

struct Aborted
{
    std::string reason;
};

void ThrowOnAbort(const char* reason)
{
    // Throwing leaves Abort before it reaches std::abort, so the test process survives.
    throw Aborted {reason};
}

TEST(Exception, DefaultAssertionHandlerLogsAndRaises)
{
    s_Events.clear();
    plat::SetSystemLogSink(Capture);
    int object = 0;
    try
    {
        plat::HandleAssertionFailure("-[Controller start]", &object, "Classes/Controller", 130, "started twice");
        FAIL() << "the default handler raises";
    }
    catch (const plat::Exception& exception)
    {
        // One side is a std::string, so this compares the text and not the pointers.
        EXPECT_EQ(plat::kInternalInconsistencyException, exception.Name());
        EXPECT_EQ("started twice", exception.Reason());
        EXPECT_FALSE(exception.CallStackSymbols().empty());
    }
    plat::SetSystemLogSink(nullptr);
    EXPECT_EQ(std::vector<std::string> {"log: *** Assertion failure in -[Controller start], Classes/Controller:130"}, s_Events);
}

TEST(Exception, UncaughtExceptionRunsTheHandlerThenAborts)
{
    s_Events.clear();
    plat::SetUncaughtExceptionHandler(RecordHandler);
    plat::SetAbortHook(ThrowOnAbort);
    try
    {
        plat::ReportUncaughtException(plat::Exception("Boom", "it broke"));
    }
    catch (const Aborted& aborted)
    {
        // Appended after whatever the handler recorded, so the final comparison also proves the
        // order of handler and abort.
        s_Events.push_back("abort: " + aborted.reason);
    }
    plat::SetAbortHook(nullptr);
    plat::SetUncaughtExceptionHandler(nullptr);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ((std::vector<std::string> {"handler: Boom it broke", "abort: uncaught exception Boom: it broke"}), s_Events);
}
}
