/*
 * Tests StackTraceUtility through its public methods: the project folder, the clean-up of single
 * lines, the text of nested exceptions and the recognition of system frames. The folder is static
 * and outlives a test, so the fixture resets it after each one. Expected texts are compared whole,
 * line breaks included, which also pins the order of the clean-up steps.
 */
#include "Scripts/Engine/StackTraceUtility.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Platform/ScriptRuntime/Script.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ZizavEngine::StackTraceUtility;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// The stored project folder also shapes the result, so a test that wants it cut has to set it
// first.
std::string Postprocessed(const char* trace, bool strip)
{
    return StackTraceUtility::PostprocessStacktrace(S(trace), strip)->ToUtf8();
}

class StackTraceUtilityTest : public testing::Test
{
protected:
    // Sets an empty folder rather than null, so the next test starts with the "" that
    // get_projectFolder gives before any call.
    void TearDown() override { StackTraceUtility::SetProjectFolder(S("")); }
};

TEST_F(StackTraceUtilityTest, TheProjectFolderTakesForwardSlashesAndIsCutFromTheLinesOfATrace)
{
    EXPECT_EQ("", StackTraceUtility::get_projectFolder()->ToUtf8());
    // Mixed separators on purpose: only the back slashes need turning, and the closing slash is
    // kept so that the cut leaves "Scripts/Cart.cs" without a leading one.
    StackTraceUtility::SetProjectFolder(S("C:\\game\\build/"));
    EXPECT_EQ("C:/game/build/", StackTraceUtility::get_projectFolder()->ToUtf8());
    // Passes only if the slashes are turned first, the folder is cut next and the marker then
    // becomes " (at ".
    EXPECT_EQ("Cart:Drive () (at Scripts/Cart.cs:12)\n", Postprocessed("Cart:Drive () in: C:\\game\\build\\Scripts\\Cart.cs:12", true));
    StackTraceUtility::SetProjectFolder(nullptr);
    // A null folder is handed back as null, not turned into an empty string.
    EXPECT_EQ(nullptr, StackTraceUtility::get_projectFolder());
}

TEST_F(StackTraceUtilityTest, PostprocessingCleansEachLineAndStripsTheEnginesOwnFramesOnlyWhenAsked)
{
    // Each case names the rule it checks, and several inputs appear with strip both on and off to
    // show which rules depend on it. Every kept line ends in a line break in the output, even when
    // the input had none.
    const struct
    {
        const char* name;
        const char* input;
        bool strip;
        const char* output;
    } cases[] = {
        {"trimmed, empty lines gone", "  Cart:Drive ()  \n\n\tGarage.Crew:Start ()", false, "Cart:Drive ()\nGarage.Crew:Start ()\n"},
        {"native frames skipped", "(native frame) 0x12\nCart:Drive ()", false, "Cart:Drive ()\n"},
        {"address prefix and offsets removed", "at Cart:Drive () [0x0001c] here", false, "Cart:Drive () here\n"},
        {"unknown file names erased, back slashes turned", "Cart:Drive () <filename unknown>a\\b", false, "Cart:Drive () a/b\n"},
        {"a system frame before another is skipped, the last kept whole", "ZizavEngine.Debug:Log (System.Object)\nZizavEngine.Logger:Log (System.Object)\nCart:Drive ()", true,
            "ZizavEngine.Logger:Log\nCart:Drive ()\n"},
        {"without stripping system frames stay", "ZizavEngine.Debug:Log (System.Object)\nZizavEngine.Logger:Log (System.Object)\nCart:Drive ()", false,
            "ZizavEngine.Debug:Log (System.Object)\nZizavEngine.Logger:Log (System.Object)\nCart:Drive ()\n"},
        {"the reflection entry ends a stripped trace", "Cart:Drive ()\nSystem.Reflection.MonoMethod:Invoke ()\nGarage:Run ()", true, "Cart:Drive ()\n"},
        {"without stripping it does not", "Cart:Drive ()\nSystem.Reflection.MonoMethod:Invoke ()", false, "Cart:Drive ()\nSystem.Reflection.MonoMethod:Invoke ()\n"},
        {"the log's own frames are dropped", "ZizavEngine.DebugLogHandler:Internal_Log (x)\nCart:Drive ()", false, "Cart:Drive ()\n"},
        {"internal markers only when stripping", "[native code]\nCart:Drive ()", true, "Cart:Drive ()\n"},
        {"internal markers kept otherwise", "[native code]", false, "[native code]\n"},
        {"the last location marker becomes the location", "Cart:Drive () in: a in: Cart.cs:3", false, "Cart:Drive () in: a (at Cart.cs:3)\n"},
    };
    // The case name is printed on failure, since all cases share this one line.
    for (const auto& c : cases)
        EXPECT_EQ(c.output, Postprocessed(c.input, c.strip)) << c.name;
    // A null trace gives an empty string object, so the result can be used without a null check.
    EXPECT_EQ("", StackTraceUtility::PostprocessStacktrace(nullptr, true)->ToUtf8());
}

TEST_F(StackTraceUtilityTest, AnExceptionsTextDescribesTheInnermostAndItsTraceListsEveryOneInnermostFirst)
{
    System::Exception* inner = plat::do2rur::NewCoreException("System", "ArgumentException", "bad part");
    // The exceptions are never thrown, so their traces are written in directly. Each ends in a
    // line break, and with the one added when traces are joined that makes the blank lines
    // expected below.
    inner->_stackTraceString = S("Cart:Check ()\n");
    // A message of two spaces counts as blank, so the rethrow line reads "Exception" with no colon
    // or message.
    auto* middle = plat::do2rur::New<System::Exception>(S("  "), inner);
    middle->_stackTraceString = S("Cart:Build ()\n");
    auto* outer = plat::do2rur::New<System::Exception>(S("run failed"), middle);
    System::String* message = nullptr;
    System::String* trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, &message, &trace);
    EXPECT_EQ("ArgumentException: bad part", message->ToUtf8());
    // The outermost exception has no trace of its own and adds only its rethrow line. The last
    // line break is the one put before the calling site's frames, of which there are none here.
    EXPECT_EQ("Cart:Check ()\n\nRethrow as Exception\nCart:Build ()\n\nRethrow as Exception: run failed\n\n", trace->ToUtf8());

    // Returns the class name of the exception raised, or an empty string when nothing was thrown,
    // so a missing throw fails the comparison.
    const auto raises = [](System::Object* argument) {
        System::String* m = nullptr;
        System::String* t = nullptr;
        try
        {
            StackTraceUtility::ExtractStringFromExceptionInternal(argument, &m, &t);
        }
        catch (plat::do2rur::ManagedException& e)
        {
            return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get())));
        }
        return std::string();
    };
    EXPECT_EQ("ArgumentException", raises(nullptr));
    EXPECT_EQ("ArgumentException", raises(S("not an exception")));
}

TEST_F(StackTraceUtilityTest, SystemFramesAreKnownByTheirClassesAndOnlyStringsAreAsked)
{
    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(S("ZizavEngine.Debug:LogError (System.Object)")));
    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(S("ZizavEngine.Application:CallLogCallback (x)")));
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(S("Cart:Drive ()")));
    EXPECT_THROW(StackTraceUtility::IsSystemStacktraceType(nullptr), plat::do2rur::ManagedException);
    // An exception object stands for any argument that is not a string.
    EXPECT_THROW(StackTraceUtility::IsSystemStacktraceType(plat::do2rur::New<System::Exception>()), plat::do2rur::ManagedException);
}
}
