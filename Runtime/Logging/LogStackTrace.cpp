#include "Runtime/Logging/LogStackTrace.h"

// Stand-in until the engine string lands: the hook is not called.
void DispatchWithStackTraceHook(LogEntryData& record, StackTraceHook)
{
    record.strippedStackTrace = "";
    record.stackTrace = "";
    FormatAndPrintLogRecord(record);
}
