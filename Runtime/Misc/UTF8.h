#pragma once

#include <cstddef>
#include <cstdint>

// UTF-16 to UTF-8: writes at most 4 bytes per unit into output (which must hold 4 * count
// bytes) and reports the bytes written. Unpaired surrogates become U+FFFD.
void ConvertUTF16ToUTF8(const uint16_t* units, size_t count, char* output, size_t& bytesWritten);

// UTF-8 to UTF-16: writes at most one unit per input byte into output (which must hold
// length units) and reports the units written. Malformed sequences become U+FFFD.
void ConvertUTF8ToUTF16(const char* text, size_t length, uint16_t* output, size_t& unitsWritten);
