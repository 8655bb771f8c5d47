#pragma once

#include <cstdint>

// The layers below the engine log (the allocator, the locks and threads, the start-up and
// clean-up table) report through these hooks: the log sits above them and allocates through the
// allocator. The log installs them as it starts (Runtime/Logging/LogAssert.cpp); before that,
// and in programs without the log, reports go to stderr.
using LowLevelLogHook = void (*)(const char* message, int32_t line, uint32_t mode);
using LowLevelConsoleHook = void (*)(const char* message);
void SetLowLevelLogHooks(LowLevelLogHook log, LowLevelConsoleHook console);

// A message of the log's `mode` (LogMessageFlags), from `line`.
void LowLevelLog(const char* message, int32_t line, uint32_t mode);
// A line for the console only.
void LowLevelConsole(const char* message);
