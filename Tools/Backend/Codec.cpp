#include "Tools/Backend/Codec.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <zlib.h>

#include <chrono>
#include <stdexcept>

namespace backend
{
std::string Base64Url(const std::string& bytes, bool padded)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(length);
    for (char& c : text)
    {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!padded && !text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

std::string Base64UrlDecode(std::string text)
{
    for (char& c : text)
    {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    while (text.size() % 4 != 0)
        text += '=';
    std::string bytes(text.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return std::string();
    size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        ++padding;
    // Only the last group's two bytes can be padding ("====" decodes to nothing).
    if (padding > 2 || padding > static_cast<size_t>(length))
        return std::string();
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

std::string Hmac(const evp_md_st* digest, const std::string& key, const std::string& message)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(digest, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
        message.size(), out, &length);
    return std::string(reinterpret_cast<char*>(out), length);
}

namespace
{
std::string hexOf(const std::string& bytes, const char* digits)
{
    std::string text;
    for (unsigned char c : bytes)
    {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::string digestOf(const EVP_MD* digest, const std::string& bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &length, digest, nullptr);
    return std::string(reinterpret_cast<char*>(out), length);
}
}

std::string UpperHex(const std::string& bytes)
{
    return hexOf(bytes, "0123456789ABCDEF");
}

std::string LowerHex(const std::string& bytes)
{
    return hexOf(bytes, "0123456789abcdef");
}

std::string FromHex(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
    {
        const std::string pair = text.substr(i, 2);
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::string();
        bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
    }
    return bytes;
}

std::string Md5Hex(const std::string& bytes)
{
    return LowerHex(digestOf(EVP_md5(), bytes));
}

std::string SecretDigest(const std::string& secret)
{
    return LowerHex(digestOf(EVP_sha256(), secret));
}

std::string RandomToken(int bytes)
{
    std::string raw(static_cast<size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
        throw std::runtime_error("no random bytes for a token");
    return LowerHex(raw);
}

std::string PercentDecode(const std::string& text)
{
    auto hexValue = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0)
        {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        }
        else if (text[i] == '+')
            out += ' ';
        else
            out += text[i];
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> FormPairs(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            pairs.emplace_back(PercentDecode(pair.substr(0, equals)), PercentDecode(pair.substr(equals + 1)));
        start = end + 1;
    }
    return pairs;
}

std::map<std::string, std::string> FormMap(const std::string& text)
{
    std::map<std::string, std::string> map;
    for (auto& [key, value] : FormPairs(text))
        map[key] = value;
    return map;
}

bool Inflate(const std::string& data, std::string& out)
{
    z_stream stream {};
    if (inflateInit2(&stream, MAX_WBITS + 32) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[8192];
    int result = Z_OK;
    while (result == Z_OK && out.size() < (16u << 20))
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

bool MessageFields(const std::string& bytes, std::vector<std::pair<unsigned, std::string>>& fields)
{
    size_t at = 0;
    auto varint = [&](unsigned long long& value) {
        value = 0;
        for (int shift = 0; shift < 64 && at < bytes.size(); shift += 7)
        {
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            value |= static_cast<unsigned long long>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    while (at < bytes.size())
    {
        unsigned long long key = 0, length = 0;
        if (!varint(key) || (key & 7) != 2 || !varint(length) || length > bytes.size() - at)
            return false;
        fields.emplace_back(static_cast<unsigned>(key >> 3), bytes.substr(at, length));
        at += length;
    }
    return true;
}

bool SameSecret(const std::string& given, const std::string& expected)
{
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

long long NowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool JsonDepthWithin(const std::string& text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > limit)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

nlohmann::json ParseJson(const std::string& text)
{
    if (!JsonDepthWithin(text))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

bool IsUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        size_t length = 0;
        unsigned low = 0x80, high = 0xBF;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;
        if (i + length >= size)
            return false;
        for (size_t k = 1; k <= length; ++k)
        {
            const unsigned char next = bytes[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length + 1;
    }
    return true;
}
}
