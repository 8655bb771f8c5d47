#pragma once

#include <cstdint>
#include <string>

namespace util
{

// Generic group codec: `InBytes` bytes become `OutChars` characters of the alphabet.
template<int InBytes, int OutChars>
class BaseN
{
public:
    static constexpr int sm_encodedBlockSize = (8 * InBytes) / OutChars;

    static std::string encode(const char* data, unsigned long length);
    static std::string encode(const std::string& data) { return encode(data.data(), data.size()); }
    // Skips line feeds, carriage returns and spaces; "=" ends a group. Throws lang::Exception
    // on any other character outside the alphabet.
    static std::string decode(const char* text, unsigned long length);
    static std::string decode(const std::string& text) { return decode(text.data(), text.size()); }

    struct Impl
    {
        explicit Impl(const char* alphabet);
        std::string alphabet;
        int32_t table[256];
    };
    static const Impl sm_impl;
};

// Upper-case hexadecimal.
using Base16 = BaseN<1, 2>;
// The URL-safe alphabet with "=" padding.
using Base64 = BaseN<3, 4>;

template<>
const BaseN<1, 2>::Impl BaseN<1, 2>::sm_impl;
template<>
const BaseN<3, 4>::Impl BaseN<3, 4>::sm_impl;

extern template class BaseN<1, 2>;
extern template class BaseN<3, 4>;

} // namespace util
