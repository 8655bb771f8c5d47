#pragma once

#include <cstddef>
#include <string>

namespace mln
{

// Strings packed with LZMA: 5 property bytes, the 64-bit little-endian length (high half 0),
// then the stream with its end marker.
class Compression
{
public:
    static std::string compress(const std::string& data);
    // Throws std::runtime_error("invalid format") for a length of 0xFFFFFFFF, an input
    // shorter than the header or a stream that does not decode to exactly the header's
    // length, and std::runtime_error("too long") for a length above `maxLength` (checked
    // before anything is allocated).
    static std::string uncompress(const std::string& data, size_t maxLength);
};

} // namespace mln
