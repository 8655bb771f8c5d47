#pragma once

#include <array>
#include <string>
#include <vector>

namespace util
{

// One-shot SHA-1 over a message held in memory.
class SHA1
{
public:
    static std::array<unsigned char, 20> rawhash(const void* data, unsigned long length);
    // The digest as 40 upper-case hexadecimal characters.
    static std::string hash(const std::string& message);
    static std::string hash(const std::vector<char>& message);
};

} // namespace util
