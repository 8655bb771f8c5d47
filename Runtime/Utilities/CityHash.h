#pragma once

#include <cstddef>
#include <cstdint>

// CityHash64 (version 1.0.2) of a byte range: the published 64-bit hash, bytes read
// little-endian. Not for security: collisions can be made on purpose.
uint64_t CityHash64(const void* data, size_t length);
