#pragma once

#include <string>

namespace mln
{

// Strings packed with LZMA: 5 property bytes, the 64-bit little-endian length (high half 0),
// then the stream with its end marker.
class Compression
{
public:
    static std::string compress(const std::string& data);
    // Throws std::runtime_error("invalid format") for a length of 0xFFFFFFFF or an input
    // shorter than the header.
    static std::string uncompress(const std::string& data);
};

} // namespace mln
