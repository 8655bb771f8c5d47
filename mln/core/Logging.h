#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace mln
{

// Milliseconds since 1970-01-01 UTC: the framework clock plus an offset the SDK takes once.
uint64_t getLoggerTimestamp();

// The SDK's log entry point: a tagged, prioritised printf-style line for the framework log.
// Lines carry an empty (not null) source file, so listeners print them with priority and tag.
void logInternalTag(int priority, const char* tag, const char* format, va_list args);
void logInternalTag(int priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void logInternalTag(int priority, const std::string& tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace mln
