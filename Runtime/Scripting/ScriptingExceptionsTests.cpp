/*
 * Checks script exceptions in both directions: raising and creating them from native code, and
 * turning them into log records and stack traces. Raised() catches what a raise function throws,
 * so a test can compare its class and message. The logging tests set switches in TestScripts() to
 * choose what the script helpers return or whether they throw, then read what the fake engine
 * collected in records, logs and console. In those lists, script exceptions are in records and
 * other log entries in logs.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"

namespace
{

class ScriptingExceptionsTests : public FakeEngineTest
{};

std::string ClassName(ScriptingExceptionPtr exception)
{
    return scripting_class_get_name(scripting_object_get_class(exception));
}

std::string Message(ScriptingExceptionPtr exception)
{
    // The cast is unchecked, so this may only be given a non-null object that derives from
    // System::Exception.
    return static_cast<System::Exception*>(exception)->get_Message()->ToUtf8();
}

// Runs `raise` as a native call made from script code would, and returns what it raised.
template<class F>
ScriptingExceptionPtr Raised(F raise)
{
    // A raise unwinds as the C++ exception ManagedException, which carries the script exception
    // object. Any other C++ exception passes through and fails the test.
    try
    {
        raise();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return e.Get();
    }
    // Reached only if raise() returned normally. Null therefore means that nothing was raised,
    // which the callers can assert on.
    return nullptr;
}

TEST_F(ScriptingExceptionsTests, RaiseFunctionsUseTheirClassesAndFormattedMessages)
{
    // Each row runs its raise function while the table is being built, so all the exceptions exist
    // before the loop starts. The position of the last row matters, since it is read again by
    // index below.
    struct Case
    {
        ScriptingExceptionPtr exception;
        const char* className;
        const char* message;
    } cases[] = {
        {Raised([] { Scripting::RaiseArgumentException("bad %s", "argument"); }), "ArgumentException", "bad argument"},
        {Raised([] { Scripting::RaiseNullException("GetRef"); }), "NullReferenceException", "GetRef"},
        {Raised([] { Scripting::RaiseIndexOutOfRangeException("index %d", 4); }), "IndexOutOfRangeException", "index 4"},
        {Raised([] { Scripting::RaiseInvalidOperationException("state"); }), "InvalidOperationException", "state"},
        {Raised([] { Scripting::RaiseSystemException("NotSupportedException", "%d", 3); }), "NotSupportedException", "3"},
        {Raised([] { Scripting::RaiseManagedException("System", "FormatException", "f%c", 'x'); }), "FormatException",
            "fx"},
        {Raised([] { Scripting::RaiseNullExceptionForObject(nullptr); }), "NullReferenceException", ""},
        {Raised([] { Scripting::RaiseArgumentNullException("target"); }), "ArgumentNullException",
            "Value cannot be null.\nParameter name: target"},
        {Raised([] { Scripting::RaiseZizavException("GameObject has undefined tag!"); }), "ZizavException",
            "GameObject has undefined tag!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        // Stops the test on null, because the two helpers below would read through the pointer.
        ASSERT_NE(c.exception, nullptr);
        EXPECT_EQ(ClassName(c.exception), c.className);
        EXPECT_EQ(Message(c.exception), c.message);
    }
    // Row 8 is the RaiseZizavException case. Its namespace is checked separately because the loop
    // compares only class name and message, and it is the one row whose class is in ZizavEngine
    // and not in System.
    ScriptingExceptionPtr zizav = cases[8].exception;
    EXPECT_STREQ(scripting_class_get_namespace(scripting_object_get_class(zizav)), "ZizavEngine");
}

TEST_F(ScriptingExceptionsTests, CreateFunctionsReturnWithoutRaising)
{
    // These calls are not wrapped in Raised(), so a create function that threw would fail the
    // test.
    EXPECT_EQ(ClassName(Scripting::CreateArgumentException("a%d", 1)), "ArgumentException");
    EXPECT_EQ(Message(Scripting::CreateNullReferenceException("n%d", 2)), "n2");
    EXPECT_EQ(ClassName(Scripting::CreateInvalidOperationException("i")), "InvalidOperationException");
    EXPECT_EQ(ClassName(Scripting::CreateArgumentNullException("p")), "ArgumentNullException");
    ScriptingExceptionPtr empty = Scripting::CreateEmptyNullReferenceException();
    EXPECT_EQ(ClassName(empty), "NullReferenceException");
    EXPECT_EQ(Message(empty), "");
}

TEST_F(ScriptingExceptionsTests, LongMessagesAreCutTo5119Bytes)
{
    // Longer than the 5,120-byte message buffer: 5,119 characters remain and the last byte holds
    // the terminator. The text goes through "%s", so the limit applies to the formatted result and
    // not to the format string.
    std::string long_text(6000, 'x');
    ScriptingExceptionPtr exception = Raised([&] { Scripting::RaiseZizavException("%s", long_text.c_str()); });
    EXPECT_EQ(Message(exception).size(), 5119u);
}

TEST_F(ScriptingExceptionsTests, NullGuardsRaiseWithTheNullText)
{
    int value = 0;
    EXPECT_EQ(Scripting::CheckNotNull(&value), &value);
    ScriptingExceptionPtr exception = Raised([] { Scripting::CheckNotNull(static_cast<int*>(nullptr)); });
    EXPECT_EQ(ClassName(exception), "NullReferenceException");
    EXPECT_EQ(Message(exception), "(null)");
    // Meets the size rule of CheckNotNullValue, which accepts only types exactly two pointers wide
    // and tests the first word.
    struct TwoWords
    {
        void* pointer;
        std::intptr_t extra;
    };
    TwoWords set {&value, 1};
    // Comparing addresses shows that the guard returns the same object and not a copy.
    EXPECT_EQ(&Scripting::CheckNotNullValue(set), &set);
    // The second word is non-zero, so the guard passes this test only if it looks at the first
    // word alone.
    TwoWords unset {nullptr, 1};
    EXPECT_EQ(Message(Raised([&] { Scripting::CheckNotNullValue(unset); })), "(null)");
}

TEST_F(ScriptingExceptionsTests, InternalCallsRaiseIntoTheScriptCaller)
{
    // Counter.Fails raises from native code with the format "counter failed %d" and the value 7.
    // Invoke has to catch that and hand it back through the pointer, not let it unwind into the
    // test.
    ScriptingExceptionPtr exception = nullptr;
    ScriptCall call(scripting_object_new(game::Counter::StaticClass()), "Fails");
    call.SetLogExceptions(false);
    call.Invoke(&exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(Message(exception), "counter failed 7");
}

TEST_F(ScriptingExceptionsTests, LoggedExceptionWithPrefix)
{
    ScriptingExceptionPtr exception = Scripting::CreateArgumentException("wheel missing");
    Scripting::LogException(exception, 42, "Setup: ");
    ASSERT_EQ(Fake().records.size(), 1u);
    const FakeEngine::Record& record = Fake().records[0];
    // The prefix comes from LogException, the class name from the extraction script and the rest
    // from the exception itself.
    EXPECT_EQ(record.message, "Setup: ArgumentException: wheel missing");
    EXPECT_EQ(record.stackTrace, "at Game.Wheel.Spin ()\nat Game.Wheel.Update ()");
    // The "stripped:" in front shows that the trace went through the post-processing script with
    // its strip argument set.
    EXPECT_EQ(record.strippedStackTrace, "stripped:at Game.Wheel.Spin ()\nat Game.Wheel.Update ()");
    EXPECT_EQ(record.file, "currently not available on do2rur");
    EXPECT_EQ(record.line, -1);
    EXPECT_EQ(record.errorNumber, 0);
    // The exception mode set by LogException, with its extra 0x100 bit.
    EXPECT_EQ(record.mode, 0x20100);
    EXPECT_EQ(record.instanceID, 42);
    EXPECT_EQ(record.finalFlag, 1);
}

TEST_F(ScriptingExceptionsTests, ASecondExceptionDuringExtractionIsReportedOnce)
{
    ZizavEngine::TestScripts().failExtraction = true;
    Scripting::LogException(Scripting::CreateArgumentException("first"), 0, "Prefix: ");
    // Two separate entries result. The failed extraction is logged as an ordinary error, and the
    // first exception is still recorded, with nothing but the prefix as its message because no
    // text could be read.
    ASSERT_EQ(Fake().logs.size(), 1u);
    EXPECT_EQ(Fake().logs[0].message,
        "Couldn't extract exception string from exception (another exception of class 'FormatException' was "
        "thrown while processing the stack trace)");
    EXPECT_EQ(Fake().logs[0].mode, 1);
    ASSERT_EQ(Fake().records.size(), 1u);
    EXPECT_EQ(Fake().records[0].message, "Prefix: ");
    EXPECT_EQ(Fake().records[0].stackTrace, "");
    // Empty and not the usual fixed text, since extraction returned before the file was set.
    EXPECT_EQ(Fake().records[0].file, "");
    EXPECT_EQ(Fake().records[0].line, -1);
}

TEST_F(ScriptingExceptionsTests, FailedPostprocessingPrintsAndKeepsTheOutString)
{
    ZizavEngine::TestScripts().failPostprocess = true;
    // Starts non-empty so that clearing the string on failure would be noticed as well as
    // overwriting it.
    EngineString out = "unchanged";
    Scripting::PostprocessStackTrace("trace", out);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(Fake().console, "Failed to postprocess stacktrace\n");
}

TEST_F(ScriptingExceptionsTests, LogHookAddsTheScriptTraceAndTheSourceLine)
{
    ZizavEngine::TestScripts().stackTrace = "at Game.Mover.Update ()";
    EngineString stripped;
    EngineString trace;
    EngineString message("message");
    EngineString file("Wheel.cpp");
    std::int32_t line = 77;
    ExtractScriptStackTraceForLog(message, stripped, trace, 0, file, &line, 1, 0);
    EXPECT_EQ(trace, "at Game.Mover.Update ()\n[Wheel.cpp line 77]");
    EXPECT_EQ(stripped, "stripped:at Game.Mover.Update ()\n[Wheel.cpp line 77]");

    EngineString plainStripped;
    EngineString plain;
    // Mode 0x4000 leaves out the source line, but the trace is still fetched and post-processed.
    ExtractScriptStackTraceForLog(message, plainStripped, plain, 0, file, &line, 0x4000, 0);
    EXPECT_EQ(plain, "at Game.Mover.Update ()");
    EXPECT_EQ(plainStripped, "stripped:at Game.Mover.Update ()");

    EngineString none;
    EngineString noneStripped;
    // Mode 0x40000 turns extraction off, so both strings stay empty although the script has a
    // trace to give.
    ExtractScriptStackTraceForLog(message, noneStripped, none, 0, file, &line, 0x40000, 0);
    EXPECT_EQ(none, "");
    EXPECT_EQ(noneStripped, "");
}

TEST_F(ScriptingExceptionsTests, LogHookDoesNothingOnUnknownThreadsAndPrintsOnFailure)
{
    ZizavEngine::TestScripts().stackTrace = "at Game.Mover.Update ()";
    EngineString trace;
    EngineString stripped;
    EngineString message("message");
    EngineString file("f");
    // A new std::thread is not attached to the script runtime, so the hook must return before it
    // calls any script. Joining first makes it valid to read the strings here.
    std::thread worker([&] {
        std::int32_t line = 1;
        ExtractScriptStackTraceForLog(message, stripped, trace, 0, file, &line, 1, 0);
    });
    worker.join();
    EXPECT_EQ(trace, "");
    EXPECT_EQ(stripped, "");

    // Set only after the worker has ended, so the console text below can come only from the call
    // on this attached thread.
    ZizavEngine::TestScripts().failStackTrace = true;
    std::int32_t line = 1;
    ExtractScriptStackTraceForLog(message, stripped, trace, 0, file, &line, 1, 0);
    EXPECT_EQ(Fake().console, "Failed to extract do2rur stacktrace from Log message\n");
    EXPECT_EQ(trace, "");
}

TEST_F(ScriptingExceptionsTests, InstalledInTheLogItTracesEntriesLoggedWhileScriptsRun)
{
    ZizavEngine::TestScripts().stackTrace = "at Game.Mover.Update ()";
    SetStackTraceHook(&ExtractScriptStackTraceForLog);
    LogString("wheel stuck", 0, "Wheel.cpp", 12, kLogModeError, 5);
    // The hook is global. It is removed before the first ASSERT, which would leave the function on
    // failure and keep the hook installed for later tests.
    SetStackTraceHook(nullptr);
    ASSERT_EQ(Fake().logs.size(), 1u);
    EXPECT_EQ(Fake().logs[0].message, "wheel stuck");
    EXPECT_EQ(Fake().logs[0].stackTrace, "at Game.Mover.Update ()\n[Wheel.cpp line 12]");
    EXPECT_EQ(Fake().logs[0].instanceID, 5);
}

} // namespace
