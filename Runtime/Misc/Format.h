#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdarg>
#include <cstdint>

// printf-style formatting into an engine string. The text is built in a fixed buffer of
// kFormatBufferSize bytes, so longer results are cut to kFormatBufferSize - 1 characters.
constexpr int kFormatBufferSize = 10240;

EngineString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
EngineString VFormat(const char* format, va_list arguments);

// Numbered placeholders: "{0}" .. "{9}" take the C-string arguments that follow the format,
// up to ten, ended by a null pointer. "{{" and "}}" write single braces; a placeholder whose
// number has no argument is copied as written; a "{" not followed by a digit is dropped up to
// its "}"; a "{" without a closing "}" ends the text.
EngineString FormatIndexed(const char* format, ...) __attribute__((sentinel));

// "511 B", "0.5 KB", "1.5 MB", "2.00 GB"; "Unknown" for a negative size.
EngineString FormatBytes(int64_t size);

EngineString IntToString(int value);
EngineString UnsignedToString(unsigned value);
