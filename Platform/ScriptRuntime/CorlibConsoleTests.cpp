/*
 * Checks console redirection, the standard UTF-8 writer and the unhandled-exception event through
 * their public calls. A recording writer and plain handler functions capture what happens. The
 * console writer and the domain are shared by the whole process, so the fixture puts a standard
 * writer back after each test, and the event tests remove the handlers they add.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibConsole.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

namespace consoletest
{
// Collects what is written, one character at a time.
class CharWriter : public System::IO::TextWriter
{
    DO2RUR_CLASS(CharWriter, System::IO::TextWriter)
public:
    // Only the character form is overridden, so strings arrive through the base class loop. This
    // override would hide the String overload, which the using declaration below makes visible
    // again.
    void Write(char16_t value) override
    {
        // Each call builds a new string from the old text plus one character. The cast to char
        // keeps a single byte, enough for the ASCII written here.
        written = System::String::New((Text() + static_cast<char>(value)).c_str());
        ++calls;
    }
    using System::IO::TextWriter::Write;
    std::string Text() const { return written != nullptr ? written->ToUtf8() : std::string(); }

    DO2RUR_FIELD(Public, System::String*, written)
    DO2RUR_FIELD(Public, std::int32_t, calls)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterConsoleTestAssembly, "ConsoleTests.dll") { a.Reg<CharWriter>(); }
} // namespace consoletest

DO2RUR_DEFINE(consoletest::CharWriter, "ConsoleTests.dll", "ConsoleTests", "CharWriter")

namespace
{
using namespace System;

class CorlibConsoleTests : public testing::Test
{
protected:
    // Runs once, before the first test creates a CharWriter.
    static void SetUpTestSuite() { consoletest::RegisterConsoleTestAssembly(); }
    void TearDown() override { Console::SetOut(plat::do2rur::New<IO::StandardOutputWriter>()); }
};

TEST_F(CorlibConsoleTests, ConsoleOutputGoesToTheWriterSetLastCharacterByCharacter)
{
    auto* first = plat::do2rur::New<consoletest::CharWriter>();
    auto* second = plat::do2rur::New<consoletest::CharWriter>();
    Console::SetOut(first);
    Console::Write(String::New("ab"));
    Console::SetOut(second);
    Console::WriteLine(String::New("cd"));
    // Null adds neither text nor calls, so second still holds just "cd\n".
    Console::Write(nullptr);

    EXPECT_EQ(first->Text(), "ab");
    EXPECT_EQ(first->calls, 2);
    EXPECT_EQ(second->Text(), "cd\n");
    EXPECT_EQ(Console::get_Out(), second);
}

TEST_F(CorlibConsoleTests, SettingNoWriterIsRefusedAndKeepsTheWriter)
{
    auto* writer = plat::do2rur::New<consoletest::CharWriter>();
    Console::SetOut(writer);
    try
    {
        Console::SetOut(nullptr);
        FAIL() << "no exception";
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        EXPECT_NE(e.As<ArgumentNullException>(), nullptr);
    }
    // SetOut throws before it stores anything, so the earlier writer is still in place.
    EXPECT_EQ(Console::get_Out(), writer);
}

TEST_F(CorlibConsoleTests, TheStandardWriterPrintsUtf8AndTheEncodingIsOneSharedUtf8)
{
    testing::internal::CaptureStdout();
    auto* standard = plat::do2rur::New<IO::StandardOutputWriter>();
    // Two characters, three bytes: 'h' is one and the accented letter two. The '!' below takes the
    // char16_t overload, which forwards to this one.
    standard->Write(String::New("h\xc3\xa9"));
    standard->Write(u'!');
    standard->Flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "h\xc3\xa9!");
    EXPECT_EQ(standard->get_Encoding(), Text::Encoding::get_UTF8());
    EXPECT_EQ(Text::Encoding::get_UTF8()->get_WebName()->ToUtf8(), "utf-8");
}

// Handlers are bare function pointers and can't carry state, so they log to this shared string;
// the test clears it before each stage.
std::string& Seen()
{
    static std::string seen;
    return seen;
}
void First(Object* sender, UnhandledExceptionEventArgs* e)
{
    // One entry records the message, whether the sender is the domain, and the terminating flag,
    // so a single string comparison also proves the order of calls.
    Seen() += "first:" + static_cast<Exception*>(e->get_ExceptionObject())->get_Message()->ToUtf8() + (sender == AppDomain::get_CurrentDomain() ? ":domain" : ":?") + (e->get_IsTerminating() ? ":ends;" : ":goes on;");
}
void Second(Object*, UnhandledExceptionEventArgs*) { Seen() += "second;"; }

TEST_F(CorlibConsoleTests, AnUnhandledExceptionReachesTheDomainsHandlersInTheOrderTheyWereAdded)
{
    Seen().clear();
    AppDomain* domain = AppDomain::get_CurrentDomain();
    auto* first = UnhandledExceptionEventHandler::Bind(&First);
    auto* second = UnhandledExceptionEventHandler::Bind(&Second);
    domain->add_UnhandledException(first);
    domain->add_UnhandledException(second);

    EXPECT_EQ(do2rur_unhandled_exception(plat::do2rur::NewCoreException("System", "InvalidOperationException", "lost")), 1);
    EXPECT_EQ(Seen(), "first:lost:domain:ends;second;");

    // First is the older node, so Second is copied without a predecessor and the event no longer
    // holds the node built when it was added.
    domain->remove_UnhandledException(first);
    Seen().clear();
    do2rur_unhandled_exception(plat::do2rur::NewCoreException("System", "InvalidOperationException", "again"));
    EXPECT_EQ(Seen(), "second;");

    // Handlers match by function pointer, so second still removes that copy. The event is then
    // null, and the next report goes to standard error and returns 0.
    domain->remove_UnhandledException(second);
    testing::internal::CaptureStderr();
    EXPECT_EQ(do2rur_unhandled_exception(plat::do2rur::NewCoreException("System", "InvalidOperationException", "nobody")), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nobody"), std::string::npos);
}

void Throwing(Object*, UnhandledExceptionEventArgs*) { plat::do2rur::RaiseNullReference(); }

TEST_F(CorlibConsoleTests, AHandlerThatThrowsDoesNotEscapeTheReport)
{
    AppDomain* domain = AppDomain::get_CurrentDomain();
    auto* throwing = UnhandledExceptionEventHandler::Bind(&Throwing);
    domain->add_UnhandledException(throwing);
    // Throwing raises without looking at its arguments, so a null exception will do. The result is
    // 1 because a handler was present.
    EXPECT_EQ(do2rur_unhandled_exception(nullptr), 1);
    domain->remove_UnhandledException(throwing);
}
} // namespace
