#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// UTF-8 and UTF-16 conversion for script strings. Malformed input becomes U+FFFD.
namespace plat::do2rur {

// Writes the UTF-16 form of `bytes` into `out` (room for `byteCount` units always suffices)
// and returns the number of units written.
std::size_t Utf8ToUtf16(const char* bytes, std::size_t byteCount, char16_t* out);

// Writes the UTF-8 form of the units into `out` (4 bytes per unit always suffice) and returns
// the number of bytes written.
std::size_t Utf16ToUtf8(const char16_t* units, std::size_t count, char* out);

// Appends the UTF-8 form of the units to `out`.
void Utf16ToUtf8(const char16_t* units, std::size_t count, std::string& out);

}  // namespace plat::do2rur
