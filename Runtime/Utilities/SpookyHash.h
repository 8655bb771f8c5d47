#pragma once

#include <cstddef>
#include <cstdint>

// Bob Jenkins' SpookyHash V2 of a byte range: 128 bits, seeded with and returning two 64-bit
// halves (hash1 and hash2 are the seeds on entry). Bytes read little-endian; not for security.
void SpookyHash128(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2);
uint64_t SpookyHash64(const void* data, size_t length, uint64_t seed);
uint32_t SpookyHash32(const void* data, size_t length, uint32_t seed);
