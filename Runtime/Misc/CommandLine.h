#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

// The process's command-line switches. A switch is a dash followed by its name; names are
// matched with the ASCII letters folded to lower case. The store is written once at start-up
// and read-only afterwards.

void ParseCommandLineSwitches(int argc, const char* const* argv);

bool HasCommandLineArgument(const char* name);
bool HasCommandLineArgument(const EngineString& name);

// The arguments after the first "-name", up to the next switch. An argument is a switch when
// it is empty, or starts with "-" followed by something other than a digit.
dynamic_array<EngineString> GetValuesForCommandLineArgument(const char* name);
dynamic_array<EngineString> GetValuesForCommandLineArgument(const EngineString& name);

// The first such value, or an empty string.
EngineString GetFirstValueForCommandLineArgument(const char* name);
EngineString GetFirstValueForCommandLineArgument(const EngineString& name);

bool IsBatchMode();
void SetBatchMode(bool batchMode);

// Neither batch mode, nor an automated run, nor a test run.
bool IsInteractiveSession();
