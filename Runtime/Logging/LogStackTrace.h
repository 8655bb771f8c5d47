#pragma once

#include "Runtime/Logging/LogAssert.h"

// The script-only stack-trace step: asks the hook for both traces (and a corrected file and
// line) and prints the record with them. Internal to the log.
void DispatchWithStackTraceHook(LogEntryData& record, StackTraceHook hook);
