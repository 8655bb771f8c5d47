/*
 * Keeps a process-wide copy of the program's arguments and answers queries for switches and their
 * values from it. Parsing replaces the whole store, then derives the mode flags and the stack
 * trace setting through the same lookups callers use, so the copy has to be filled first. Switch
 * queries scan the list on each call, while the mode queries read the flags.
 */
#include "Runtime/Misc/CommandLine.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/StringUtility.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The switches are copied: callers' argument arrays need not outlive start-up. A null argument
// is kept as an empty one, which reads the same (never a switch name, always ends the values).
struct CommandLineStore
{
    std::vector<std::string> arguments;
    bool batchMode = false;
    bool testRun = false;
    bool automated = false;
};

CommandLineStore s_CommandLine;

// Decides where a list of values ends. A dash before a digit reads as a negative number and a lone
// dash as a plain value, so "-1" and "-" are values, while "-x" and "" end the list.
bool IsSwitch(const char* argument)
{
    if (argument[0] == '\0')
        return true;
    return argument[0] == '-' && argument[1] != '\0' && !(argument[1] >= '0' && argument[1] <= '9');
}

// Index of the first argument equal to "-" + name, ignoring ASCII case; -1 when absent.
int FindSwitch(const char* name)
{
    for (size_t i = 0; i < s_CommandLine.arguments.size(); ++i)
    {
        const char* argument = s_CommandLine.arguments[i].c_str();
        // Just one dash is skipped, so "--batchmode" is compared as "-batchmode" and does not
        // match. The first match wins when a switch is repeated.
        if (argument[0] == '-' && StrICmp(argument + 1, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}
}

void ParseCommandLineSwitches(int argc, const char* const* argv)
{
    // Each parse starts afresh: parsing an empty list also turns the three flags off again. The
    // stack trace types are not reset by it.
    s_CommandLine.arguments.clear();
    for (int i = 0; i < argc; ++i)
        s_CommandLine.arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    s_CommandLine.batchMode = HasCommandLineArgument("batchmode");
    s_CommandLine.testRun = HasCommandLineArgument("runTests") || HasCommandLineArgument("runEditorTests");
    s_CommandLine.automated = HasCommandLineArgument("automated");

    if (HasCommandLineArgument("stackTraceLogType"))
    {
        // The value is matched exactly, unlike the switch name. A missing value reads as an empty
        // string and, like an unknown one, leaves the current setting alone.
        EngineString kind = GetFirstValueForCommandLineArgument("stackTraceLogType");
        if (kind == "None")
            SetAllStackTraceLogTypes(kStackTraceLogNone);
        else if (kind == "ScriptOnly")
            SetAllStackTraceLogTypes(kStackTraceLogScriptOnly);
        else if (kind == "Full")
            SetAllStackTraceLogTypes(kStackTraceLogFull);
    }
}

bool HasCommandLineArgument(const char* name)
{
    return FindSwitch(name) >= 0;
}

bool HasCommandLineArgument(const EngineString& name)
{
    return HasCommandLineArgument(name.c_str());
}

dynamic_array<EngineString> GetValuesForCommandLineArgument(const char* name)
{
    dynamic_array<EngineString> values;
    int index = FindSwitch(name);
    // Has to come before the cast below: -1 converted to size_t plus 1 wraps to 0, and the leading
    // arguments would be returned as values.
    if (index < 0)
        return values;
    for (size_t i = static_cast<size_t>(index) + 1; i < s_CommandLine.arguments.size(); ++i)
    {
        const char* argument = s_CommandLine.arguments[i].c_str();
        if (IsSwitch(argument))
            break;
        values.push_back(EngineString(argument));
    }
    return values;
}

dynamic_array<EngineString> GetValuesForCommandLineArgument(const EngineString& name)
{
    return GetValuesForCommandLineArgument(name.c_str());
}

EngineString GetFirstValueForCommandLineArgument(const char* name)
{
    dynamic_array<EngineString> values = GetValuesForCommandLineArgument(name);
    return values.empty() ? EngineString() : values[0];
}

EngineString GetFirstValueForCommandLineArgument(const EngineString& name)
{
    return GetFirstValueForCommandLineArgument(name.c_str());
}

bool IsBatchMode()
{
    return s_CommandLine.batchMode;
}

// Overrides the flag alone: HasCommandLineArgument("batchmode") still answers from the stored
// arguments, and the next parse overwrites what is set here.
void SetBatchMode(bool batchMode)
{
    s_CommandLine.batchMode = batchMode;
}

bool IsInteractiveSession()
{
    return !s_CommandLine.batchMode && !s_CommandLine.automated && !s_CommandLine.testRun;
}
