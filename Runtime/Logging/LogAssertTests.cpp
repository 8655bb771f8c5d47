/*
 * Drives log entries through LogString, DispatchLogEntry and FormatAndPrintLogRecord and checks
 * what comes out at the three exits: log callbacks, log handlers and the console. The fixture
 * captures the last two in s_Console and s_Handled, while tests that need callbacks register their
 * own and remove them again. Settings, hooks and callbacks are process-wide, so whatever a test
 * changes has to be put back before the next one runs. The capture lists have no lock; the one
 * test that logs from a second thread joins it before going on.
 */
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/EngineString.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct ConsoleLine
{
    int kind;
    std::string text;
};

std::vector<ConsoleLine> s_Console;
std::vector<std::string> s_Handled;

// Returns 0 so that captured lines stay off the real output.
int CaptureConsole(int kind, const char* format, va_list args)
{
    char text[8192];
    vsnprintf(text, sizeof(text), format, args);
    s_Console.push_back({kind, text});
    return 0;
}

// Puts the numeric log type in front of the text, so one string comparison covers both: a warning
// "w" becomes "2:w".
void CaptureHandler(LogType type, const char* format, va_list args)
{
    char text[8192];
    vsnprintf(text, sizeof(text), format, args);
    s_Handled.push_back(std::to_string(type) + ":" + text);
}

class LogAssertTests : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Console.clear();
        s_Handled.clear();
        SetConsoleHook(CaptureConsole);
        RegisterLogHandler(CaptureHandler);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        // Registration does not look for duplicates, so without this the next SetUp would add
        // CaptureHandler a second time and each entry would be recorded twice.
        CleanupLogHandlers();
        SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);
        // Has to follow the call that sets all types, which would overwrite it. Together they
        // restore the initial table for the types used here: script-only traces, except none for
        // plain log entries.
        SetStackTraceLogType(kLogTypeLog, kStackTraceLogNone);
    }
};

TEST_F(LogAssertTests, ModeBitsSelectLogTypeAndConsoleKind)
{
    struct Case
    {
        uint32_t mode;
        LogType type;
        int kind;
    };
    // Type and console kind come from separate masks tested in a fixed order, so they can differ.
    // 0x804 is an error by its 0x800 bit, yet the console tests 0x4 first and gives 3. 0x1000 is a
    // warning only in the type mask, so its kind falls through to 0. With no bits set, the type
    // defaults to log but the kind to error.
    const Case cases[] = {
        {0x1, kLogTypeError, 0},
        {0x2, kLogTypeAssert, 1},
        {0x4, kLogTypeLog, 3},
        {0x11, kLogTypeError, 0},
        {0x8011, kLogTypeError, 0},
        {0x200, kLogTypeWarning, 2},
        {0x804, kLogTypeError, 3},
        {0x40001, kLogTypeError, 0},
        {0x40200, kLogTypeWarning, 2},
        {0x20000, kLogTypeException, 0},
        {0x20001, kLogTypeException, 0},
        {0x200000, kLogTypeAssert, 1},
        {0x80, kLogTypeWarning, 2},
        {0x1000, kLogTypeWarning, 0},
        {0x0, kLogTypeLog, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, LogTypeFromMode(c.mode)) << std::hex << c.mode;
        EXPECT_EQ(c.kind, ConsoleKindFromMode(c.mode)) << std::hex << c.mode;
    }
}

TEST_F(LogAssertTests, ConsoleLinesInShortAndLongForm)
{
    struct Case
    {
        uint32_t mode;
        int errorNum;
        const char* file;
        int line;
        int kind;
        const char* console;
    };
    // The short form needs both a type whose trace setting is none and neither bit of 0x300. In
    // the long form the empty but non-null trace still adds a line break to the message, which
    // makes the text count as multi-line: hence the " \n" before the bracket and the blank line
    // after it.
    const Case cases[] = {
        {0x4, 0, "", 10, 3, "Plain message\n"},
        {0x1, 0, "", 12, 0, "Plain message\n \n(Filename:  Line: 12)\n\n"},
        {0x1, 5, "Runtime/File.cpp", 7, 0, "Plain message\n \n(Error: 5 Filename: Runtime/File.cpp Line: 7)\n\n"},
        {0x200, 0, "", 1200, 2, "Plain message\n \n(Filename:  Line: 1200)\n\n"},
        // Bit 0x100 forces the long form even for a log entry.
        {0x104, 0, "", 3, 3, "Plain message\n \n(Filename:  Line: 3)\n\n"},
        {0x40001, 0, "", 4, 0, "Plain message\n \n(Filename:  Line: 4)\n\n"},
        {0x20000, 0, "", 5, 0, "Plain message\n \n(Filename:  Line: 5)\n\n"},
    };
    for (const Case& c : cases)
    {
        s_Console.clear();
        LogString("Plain message", c.errorNum, c.file, c.line, c.mode);
        ASSERT_EQ(1u, s_Console.size()) << std::hex << c.mode;
        EXPECT_EQ(c.kind, s_Console[0].kind) << std::hex << c.mode;
        EXPECT_EQ(c.console, s_Console[0].text) << std::hex << c.mode;
    }
}

TEST_F(LogAssertTests, HandlersReceiveTheirFormats)
{
    LogString("Error message", 5, "", 1, 0x1);
    LogString("Check", 0, "", 2, 0x2);
    LogString("Note", 0, "", 3, 0x4);
    ASSERT_EQ(3u, s_Handled.size());
    EXPECT_EQ("0:Error message (Error: 5)\n\n", s_Handled[0]);
    // Three line breaks: one joins the message to its empty stripped trace, and two come from the
    // handler format.
    EXPECT_EQ("1:Assertion failed: Check\n\n\n", s_Handled[1]);
    EXPECT_EQ("3:Note\n\n", s_Handled[2]);
}

std::vector<std::string> s_Traces;

// Builds strings straight from both trace pointers, so it may only see entries whose traces are
// not null. DispatchLogEntry fills them in on the paths without a script hook.
void RecordTraces(const LogEntryData& entry, LogType, bool)
{
    s_Traces.push_back(std::string(entry.strippedStackTrace) + "|" + entry.stackTrace);
}

TEST_F(LogAssertTests, FullSettingGivesThePlatformTextAndModeBitSuppressesIt)
{
    s_Traces.clear();
    RegisterLogCallback(RecordTraces);
    SetAllStackTraceLogTypes(kStackTraceLogFull);
    LogString("Full trace", 0, "", 9, 0x4);
    LogString("Suppressed", 0, "", 10, 0x40001);
    UnregisterLogCallback(RecordTraces);
    ASSERT_EQ(2u, s_Traces.size());
    EXPECT_EQ("Stacktrace is not supported on this platform.|Stacktrace is not supported on this platform.", s_Traces[0]);
    // 0x40001 contains kLogModeDontExtractStacktrace, which is tested before the per-type setting
    // and blanks both traces.
    EXPECT_EQ("|", s_Traces[1]);
    EXPECT_EQ("Full trace\nStacktrace is not supported on this platform. \n(Filename:  Line: 9)\n\n", s_Console[0].text);
}

TEST_F(LogAssertTests, RecordWithoutTracesPrintsOneLine)
{
    // Calls the printing step directly, because DispatchLogEntry would turn the null traces into
    // empty strings. A null trace adds no line break, so the text stays on one line and the file
    // details follow after a space.
    LogEntryData record = {"Exception text", nullptr, nullptr, 0, "Script.cs", 42, 0x20000, 0, 0, 0, false};
    FormatAndPrintLogRecord(record);
    ASSERT_EQ(1u, s_Console.size());
    EXPECT_EQ("Exception text (Filename: Script.cs Line: 42)\n", s_Console[0].text);
    EXPECT_EQ(0, s_Console[0].kind);
}

int s_Depth = 0;
int s_NestedCalls = 0;

// Logs on each call with no stop of its own; the nesting limit in FormatAndPrintLogRecord is what
// ends the recursion. s_Depth only supplies the line number.
void LogAgain(const LogEntryData&, LogType, bool)
{
    ++s_NestedCalls;
    ++s_Depth;
    LogString("Nested", 0, "", s_Depth, 0x4);
    --s_Depth;
}

TEST_F(LogAssertTests, EntryLoggedWhileHandlingIsServedOnceMoreThenDropped)
{
    s_NestedCalls = 0;
    RegisterLogCallback(LogAgain);
    LogString("Outer", 0, "", 1, 0x4);
    UnregisterLogCallback(LogAgain);
    // "Outer" runs at depth 0 and its callback logs "Nested" at depth 1, which calls back once
    // more. That second call logs at depth 2, where the entry is dropped before callbacks or
    // console.
    EXPECT_EQ(2, s_NestedCalls);
    ASSERT_EQ(2u, s_Console.size());
    // Callbacks run before the console line is written, so the inner entry prints first.
    EXPECT_EQ("Nested\n", s_Console[0].text);
    EXPECT_EQ("Outer\n", s_Console[1].text);
}

std::vector<std::string> s_Calls;

void FirstCallback(const LogEntryData& entry, LogType type, bool isMainThread)
{
    s_Calls.push_back(std::string("first ") + entry.message + " " + std::to_string(type) + (isMainThread ? " main" : " other"));
}

void SecondCallback(void* userData, const LogEntryData& entry, LogType, bool isMainThread)
{
    s_Calls.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(entry.instanceID) +
                      (isMainThread ? " main" : " other"));
}

TEST_F(LogAssertTests, CallbacksRunInOrderWithUserDataAndThreadFlag)
{
    s_Calls.clear();
    // The main-thread flag is compared with the thread marked here, so the worker's entry must
    // report "other".
    CurrentThread::SetAsMainThread();
    static char tag[] = "second";
    RegisterLogCallback(FirstCallback);
    RegisterLogCallback(SecondCallback, tag);
    LogString("hello", 0, "", 1, 0x200, 77);
    std::thread([] { LogString("worker", 0, "", 2, 0x1, 78); }).join();
    // The final false is callLogCallbacks: the entry is still printed, but neither callback may
    // see it.
    LogEntryData quiet = {"quiet", "", "", 0, "", 3, 0x4, 0, 0, 0, false};
    DispatchLogEntry(quiet);
    UnregisterLogCallback(FirstCallback);
    UnregisterLogCallback(SecondCallback, tag);
    LogString("after", 0, "", 4, 0x4);
    const std::vector<std::string> expected = {"first hello 2 main", "second 77 main", "first worker 0 other",
        "second 78 other"};
    EXPECT_EQ(expected, s_Calls);
}

void Ignore(void*, const LogEntryData&, LogType, bool)
{
}

TEST_F(LogAssertTests, FullCallbackArrayRefusesRegistration)
{
    // Each registration gets its own address as user data, so every one can be removed separately.
    // The extra slot is for the attempt that must fail.
    static int slots[kMaxLogCallbacks + 1];
    for (int i = 0; i < kMaxLogCallbacks; ++i)
        ASSERT_TRUE(RegisterLogCallback(Ignore, &slots[i]));
    EXPECT_FALSE(RegisterLogCallback(Ignore, &slots[kMaxLogCallbacks]));
    for (int i = 0; i < kMaxLogCallbacks; ++i)
        UnregisterLogCallback(Ignore, &slots[i]);
    ASSERT_EQ(1u, s_Console.size());
    // The refusal is itself logged as an error in the long form, so only the start is compared;
    // the rest holds the source line of the logging call.
    EXPECT_EQ(0u, s_Console[0].text.find("Callback registration failed. Increase kMaxCallback.\n"));
}

void ScriptStackTrace(const EngineString& message, EngineString& stripped, EngineString& full, int32_t errorNum,
    EngineString& file, int32_t* line, uint32_t mode, int32_t instanceID)
{
    stripped = EngineString("Game.Update ()");
    full = EngineString("Game.Update () [0x00001] in Game.cs:7");
    file = EngineString("Game.cs");
    *line = 7;
    s_Calls.push_back(std::string(message.c_str()) + " " + std::to_string(errorNum) + " " + std::to_string(mode) + " " +
                      std::to_string(instanceID));
}

TEST_F(LogAssertTests, ScriptOnlyEntriesTakeTracesFileAndLineFromTheHook)
{
    s_Calls.clear();
    s_Traces.clear();
    SetStackTraceHook(ScriptStackTrace);
    RegisterLogCallback(RecordTraces);
    LogString("Script error", 0, "", 99, 0x1, 12);
    LogString("Plain log", 0, "", 100, 0x4);
    UnregisterLogCallback(RecordTraces);
    // TearDown leaves this hook in place, so the test has to remove it.
    SetStackTraceHook(nullptr);
    // Log entries carry no trace with the initial settings: the hook is asked only once.
    const std::vector<std::string> calls = {"Script error 0 1 12"};
    EXPECT_EQ(calls, s_Calls);
    ASSERT_EQ(2u, s_Traces.size());
    EXPECT_EQ("Game.Update ()|Game.Update () [0x00001] in Game.cs:7", s_Traces[0]);
    ASSERT_EQ(2u, s_Console.size());
    // The console shows the full trace, not the stripped one, and the hook's file and line replace
    // the empty name and 99 passed in.
    EXPECT_EQ("Script error\nGame.Update () [0x00001] in Game.cs:7 \n(Filename: Game.cs Line: 7)\n\n", s_Console[0].text);
    EXPECT_EQ("Plain log\n", s_Console[1].text);
}

int s_ChainCalls = 0;

void LogChain(const LogEntryData&, LogType, bool)
{
    ++s_ChainCalls;
    if (s_ChainCalls == 1)
        LogString("second level", 0, "", 2, 0x4);
    else if (s_ChainCalls == 2)
    {
        // Runs while two entries are in progress. The new slot reads 0, so the next entry is
        // served at depth 0 instead of being dropped at 2. Each entry restores the depth it saved
        // on entry, so the thread is back at 0 once the chain unwinds.
        CleanupLogNestingSlot();
        LogString("served again", 0, "", 3, 0x4);
    }
}

TEST_F(LogAssertTests, RecreatedNestingSlotStartsEveryDepthAgain)
{
    s_ChainCalls = 0;
    RegisterLogCallback(LogChain);
    LogString("first level", 0, "", 1, 0x4);
    UnregisterLogCallback(LogChain);
    // Without the clean-up the third entry would be one level too deep.
    EXPECT_EQ(3, s_ChainCalls);
    ASSERT_EQ(3u, s_Console.size());
    EXPECT_EQ("served again\n", s_Console[0].text);
}
}
