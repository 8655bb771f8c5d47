#include "Tessel/util/BaseN.h"

#include "Tessel/lang/Format.h"
#include "Tessel/lang/Throwable.h"

namespace util
{

template<int InBytes, int OutChars>
BaseN<InBytes, OutChars>::Impl::Impl(const char* letters)
    : alphabet(letters)
{
    for (int32_t& entry : table)
        entry = -1;
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int32_t>(i);
}

template<>
const BaseN<1, 2>::Impl BaseN<1, 2>::sm_impl("0123456789ABCDEF");
template<>
const BaseN<3, 4>::Impl BaseN<3, 4>::sm_impl("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");

template<int InBytes, int OutChars>
std::string BaseN<InBytes, OutChars>::encode(const char* data, unsigned long length)
{
    constexpr int k = sm_encodedBlockSize;
    std::string out;
    out.reserve((length + InBytes - 1) / InBytes * OutChars);
    for (unsigned long start = 0; start < length; start += InBytes)
    {
        const int g = static_cast<int>(length - start < InBytes ? length - start : InBytes);
        uint64_t value = 0;
        for (int i = 0; i < g; ++i)
            value = (value << 8) | static_cast<unsigned char>(data[start + i]);
        const int bits = 8 * g;
        const int chars = (bits + k - 1) / k;
        value <<= (k - bits % k) % k;
        for (int c = chars - 1; c >= 0; --c)
            out.push_back(sm_impl.alphabet[(value >> (c * k)) & ((1u << k) - 1)]);
        out.append(size_t(OutChars - chars), '=');
    }
    return out;
}

template<int InBytes, int OutChars>
std::string BaseN<InBytes, OutChars>::decode(const char* text, unsigned long length)
{
    constexpr int k = sm_encodedBlockSize;
    std::string out;
    unsigned long pos = 0;
    while (pos < length)
    {
        uint64_t accumulator = 0;
        int bits = 0;
        int counted = 0;
        while (pos < length && counted < OutChars)
        {
            const unsigned char ch = static_cast<unsigned char>(text[pos++]);
            if (ch == '\n' || ch == '\r' || ch == ' ')
                continue;
            if (ch == '=')
                break;
            const int32_t digit = sm_impl.table[ch];
            if (digit < 0)
                throw lang::Exception(lang::Format("BaseN::decode: Bad character in input: {0}", int(ch)));
            accumulator = (accumulator << k) | uint64_t(digit);
            bits += k;
            ++counted;
        }
        for (int byte = bits / 8 - 1; byte >= 0; --byte)
            out.push_back(static_cast<char>((accumulator >> (bits % 8 + 8 * byte)) & 0xFF));
    }
    return out;
}

template class BaseN<1, 2>;
template class BaseN<3, 4>;

} // namespace util
