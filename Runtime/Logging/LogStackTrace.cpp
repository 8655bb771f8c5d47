#include "Runtime/Logging/LogStackTrace.h"

#include "Runtime/Utilities/EngineString.h"

void DispatchWithStackTraceHook(LogEntryData& record, StackTraceHook hook)
{
    EngineString message(record.message);
    EngineString strippedStackTrace;
    EngineString stackTrace;
    EngineString file(record.file);
    int32_t line = record.line;
    hook(message, strippedStackTrace, stackTrace, record.errorNum, file, &line, record.mode, record.instanceID);
    record.strippedStackTrace = strippedStackTrace.c_str();
    record.stackTrace = stackTrace.c_str();
    record.file = file.c_str();
    record.line = line;
    FormatAndPrintLogRecord(record);
}
