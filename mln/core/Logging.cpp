/*
 * Forwards tagged messages to the framework's log and supplies millisecond timestamps. The
 * variadic overloads only wrap their arguments in a va_list, and a null tag pointer becomes an
 * empty one.
 */
#include "mln/core/Logging.h"

#include "Tessel/lang/Log.h"
#include "Tessel/lang/Platform.h"
#include "Tessel/lang/System.h"

namespace mln
{

uint64_t getLoggerTimestamp()
{
    // Computed once, on the first call. Later results therefore move exactly with the framework
    // clock, even if the calendar is changed meanwhile.
    static const int64_t offset = lang::platform::calendarSeconds() * 1000 -
                                  static_cast<int64_t>(lang::System::currentTimeMillis());
    return static_cast<uint64_t>(static_cast<int64_t>(lang::System::currentTimeMillis()) + offset);
}

void logInternalTag(int priority, const char* tag, const char* format, va_list args)
{
    lang::log::logInternal(tag ? tag : "", "", "", 0, priority, format, args);
}

void logInternalTag(int priority, const char* tag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    logInternalTag(priority, tag, format, args);
    va_end(args);
}

void logInternalTag(int priority, const std::string& tag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    lang::log::logInternal(tag, "", "", 0, priority, format, args);
    va_end(args);
}

} // namespace mln
