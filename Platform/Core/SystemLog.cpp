/*
 * Formats each message into a fixed buffer on the stack, strips its trailing line feeds and passes
 * it to the installed sink, or to syslog when there is none.
 */
#include "Platform/Core/SystemLog.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <syslog.h>

namespace plat
{
namespace
{
std::atomic<SystemLogSink> s_Sink {nullptr};

void WriteToSyslog(const char* line)
{
    // A static's initializer runs once even with several threads logging, so openlog is called a
    // single time.
    static const bool opened = [] {
        openlog("cobblecart", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    // Passed as an argument, so a percent sign in the finished line is not read as a format.
    syslog(LOG_NOTICE, "%s", line);
}
}

void SystemLogV(const char* format, va_list args)
{
    // Lines are short diagnostics; a longer one is cut rather than allocated for.
    char line[2048];
    int length = vsnprintf(line, sizeof(line), format, args);
    if (length < 0)
        return;
    size_t end = strlen(line);
    while (end > 0 && line[end - 1] == '\n')
        line[--end] = '\0';
    SystemLogSink sink = s_Sink.load();
    (sink != nullptr ? sink : WriteToSyslog)(line);
}

void SystemLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SystemLogV(format, args);
    va_end(args);
}

SystemLogSink SetSystemLogSink(SystemLogSink sink)
{
    return s_Sink.exchange(sink);
}
}
