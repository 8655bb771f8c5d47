#pragma once

#include <cstddef>
#include <cstdint>

// The standard CRC-32 (IEEE 802.3, reflected): Begin, Update over the bytes, End.
inline uint32_t CRC32Begin() { return 0xFFFFFFFFu; }
uint32_t CRC32Update(uint32_t state, const void* bytes, size_t length);
inline uint32_t CRC32End(uint32_t state) { return ~state; }

// The script-facing property-name hash: the CRC-32 of the string's low bytes when every
// UTF-16 unit is ASCII, otherwise of its UTF-8 form.
int32_t PropertyNameFromString(const uint16_t* characters, size_t count);
