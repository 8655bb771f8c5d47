#pragma once

#include <cstdarg>

namespace plat
{
// The system log (the phone's NSLog). One call is one line; a trailing line feed is not
// needed. Lines go to syslog(3) under the identity "cobblecart" unless a sink is installed.
void SystemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SystemLogV(const char* format, va_list args);

// The sink receives each formatted line without a trailing line feed. Null restores syslog.
// Returns the sink it replaces.
using SystemLogSink = void (*)(const char* line);
SystemLogSink SetSystemLogSink(SystemLogSink sink);
}
