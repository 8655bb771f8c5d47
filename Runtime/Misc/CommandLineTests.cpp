/*
 * Feeds argument lists through a fixture and queries the process-wide store afterwards. The store
 * and the stack trace types outlive each test, so the teardown resets both. The cases cover the
 * matching of switch names, the interactive state, where value lists end, who owns the argument
 * text, and the stack trace switch.
 */
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class CommandLineTests : public testing::Test
{
protected:
    void Parse(std::vector<const char*> arguments)
    {
        m_Arguments = std::move(arguments);
        ParseCommandLineSwitches(static_cast<int>(m_Arguments.size()), m_Arguments.data());
    }
    void TearDown() override
    {
        // With a count of 0 the null array is not read. This empties the store and clears the mode
        // flags, but leaves the stack trace types as they are, hence the separate call after it.
        ParseCommandLineSwitches(0, nullptr);
        SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);
    }

    // Copies the values into standard strings so that whole lists can be compared with one
    // expectation.
    static std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> values;
        for (const EngineString& value : GetValuesForCommandLineArgument(name))
            values.push_back(value.c_str());
        return values;
    }

    std::vector<const char*> m_Arguments;
};
}

TEST_F(CommandLineTests, SwitchNamesIgnoreLetterCaseButNeedOneDash)
{
    Parse({"player", "-BATCHMODE"});
    EXPECT_TRUE(HasCommandLineArgument("batchmode"));
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsInteractiveSession());

    // The second parse must also undo the batch mode that the first one turned on.
    Parse({"player", "--batchmode"});
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_FALSE(IsBatchMode());
    EXPECT_TRUE(IsInteractiveSession());
}

TEST_F(CommandLineTests, TestRunsAndAutomatedRunsAreNotInteractive)
{
    const char* const switches[] = {"-runTests", "-runEditorTests", "-automated"};
    for (const char* sw : switches)
    {
        Parse({"player", sw});
        EXPECT_FALSE(IsInteractiveSession()) << sw;
    }
}

TEST_F(CommandLineTests, ValuesRunUpToTheNextSwitch)
{
    // "-1" and "-" are no switches, so "size" collects three values up to "-next". The empty
    // argument right after "-empty" ends that list before "y" is reached.
    Parse({"player", "-size", "-1", "-", "10", "-next", "x", "-empty", "", "y"});
    EXPECT_EQ((std::vector<std::string> {"-1", "-", "10"}), Values("size"));
    EXPECT_EQ((std::vector<std::string> {}), Values("empty"));
    EXPECT_EQ((std::vector<std::string> {}), Values("absent"));
    EXPECT_STREQ("x", GetFirstValueForCommandLineArgument("NEXT").c_str());
    EXPECT_STREQ("", GetFirstValueForCommandLineArgument("absent").c_str());
}

TEST_F(CommandLineTests, SwitchesOutliveTheCallersArguments)
{
    {
        std::vector<std::string> owned = {"player", "-screen-width", "640", "-batchmode"};
        std::vector<const char*> arguments;
        for (const std::string& argument : owned)
            arguments.push_back(argument.c_str());
        // The null is counted in the size passed on, so the parser meets it as an element and has
        // to store it as an empty argument.
        arguments.push_back(nullptr);
        ParseCommandLineSwitches(static_cast<int>(arguments.size()), arguments.data());
        // Overwrites the characters in place at the same length: a store that had kept the
        // pointers could no longer find "-batchmode" or "640".
        for (std::string& argument : owned)
            argument.assign(argument.size(), 'x');
    }
    EXPECT_TRUE(HasCommandLineArgument("batchmode"));
    EXPECT_EQ((std::vector<std::string> {"640"}), Values("screen-width"));
    EXPECT_EQ((std::vector<std::string> {}), Values("batchmode"));
}

TEST_F(CommandLineTests, StackTraceLogTypeTakesOnlyExactNames)
{
    SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);
    // "-1" is a value here, and just the first value is looked at, so the "Full" behind it has no
    // effect.
    Parse({"player", "-stackTraceLogType", "-1", "Full"});
    EXPECT_EQ(kStackTraceLogScriptOnly, GetStackTraceLogType(kLogTypeError));

    Parse({"player", "-stackTraceLogType", "full"});
    EXPECT_EQ(kStackTraceLogScriptOnly, GetStackTraceLogType(kLogTypeError));

    Parse({"player", "-stackTraceLogType", "Full"});
    for (int type = 0; type < kStackTraceLogTypeCount; ++type)
        EXPECT_EQ(kStackTraceLogFull, GetStackTraceLogType(type));

    // The switch name may differ in letter case; the value "None" may not.
    Parse({"player", "-stacktracelogtype", "None"});
    EXPECT_EQ(kStackTraceLogNone, GetStackTraceLogType(kLogTypeWarning));
}
