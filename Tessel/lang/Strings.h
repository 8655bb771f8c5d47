#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace lang
{

int vsnprintf(char* buffer, size_t size, const char* format, va_list args);
// printf-style formatting that replaces `target`'s content; returns vsnprintf's length.
int vstrprintf(std::string& target, const char* format, va_list args);
int strprintf(std::string& target, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace string
{

std::string to_string(unsigned long value);
// strtoul in `base`; throws std::invalid_argument when nothing converts and std::out_of_range
// when the value does not fit. `used` receives the number of characters consumed.
unsigned long stoul(const std::string& text, size_t* used = nullptr, int base = 10);
std::string tolower(const std::string& text);
// UTF-8 text as 16-bit units in the machine's order; bytes that do not decode are skipped.
std::u16string toUTF16string(const std::string& text);

} // namespace string
} // namespace lang
