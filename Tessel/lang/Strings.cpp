/*
 * Formats, parses and converts strings for the framework. Both strprintf forms go through
 * vstrprintf(), which sizes the target by formatting once and, if needed, again. The number
 * helpers build their text and their exception messages with strprintf, and toUTF16string() passes
 * each code point from a UTF-8 decoder to a UTF-16 encoder.
 */
#include "Tessel/lang/Strings.h"

#include "Tessel/lang/UTFConverter.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace lang
{

int vsnprintf(char* buffer, size_t size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, format, args);
}

int vstrprintf(std::string& target, const char* format, va_list args)
{
    va_list again;
    // The first pass uses up args, so a second one needs its own copy.
    va_copy(again, args);
    int result = lang::vsnprintf(target.empty() ? nullptr : target.data(), target.size(), format, args);
    if (result < 0)
    {
        va_end(again);
        target.clear();
        return result;
    }
    try
    {
        auto length = static_cast<size_t>(result);
        // The extra byte is for the terminator. A 29-character target takes "7-x" in one pass; an
        // empty target with a 700-character result grows to 701, is formatted again and is then
        // cut to 700.
        if (target.size() < length + 1)
        {
            target.resize(length + 1);
            lang::vsnprintf(target.data(), target.size(), format, again);
        }
        target.resize(length);
    }
    catch (...)
    {
        // A failed resize is reported as -1 instead of an exception.
        result = -1;
    }
    va_end(again);
    return result;
}

int strprintf(std::string& target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = vstrprintf(target, format, args);
    va_end(args);
    return result;
}

std::string strprintf(const char* format, ...)
{
    std::string text;
    va_list args;
    va_start(args, format);
    vstrprintf(text, format, args);
    va_end(args);
    return text;
}

namespace string
{

std::string to_string(unsigned long value)
{
    return strprintf("%lu", value);
}

unsigned long stoul(const std::string& text, size_t* used, int base)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtoul signals overflow through errno and does not clear an older error, so it must be zero
    // beforehand.
    errno = 0;
    unsigned long value = std::strtoul(start, &end, base);
    if (end == start)
        throw std::invalid_argument(strprintf("could not convert '%s' to number", start));
    if (errno == ERANGE)
        throw std::out_of_range(strprintf("data type cannot represent '%s'", start));
    if (used)
        *used = static_cast<size_t>(end - start);
    return value;
}

std::string tolower(const std::string& text)
{
    std::string result(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and bytes from 0x80 up are negative where char is signed.
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::u16string toUTF16string(const std::string& text)
{
    UTFConverter decoder(UTFConverter::UTF8);
    UTFConverter encoder(UTFConverter::UTF16);
    std::u16string result;
    result.reserve(text.size() + 1);
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end)
    {
        size_t used = 0;
        uint32_t codePoint = 0;
        if (!decoder.decode(at, end, used, codePoint))
        {
            // Only one byte is skipped, so decoding can pick up again at the very next one.
            ++at;
            continue;
        }
        // Room for a surrogate pair, the longest UTF-16 form. Bytes are joined in twos, the first
        // as the low half: 0x41, 0x00 gives 0x0041.
        unsigned char scratch[4];
        size_t written = 0;
        if (encoder.encode(scratch, scratch + 4, written, codePoint))
            for (size_t i = 0; i < written; i += 2)
                result.push_back(static_cast<char16_t>(scratch[i] | (scratch[i + 1] << 8)));
        at += used;
    }
    return result;
}

} // namespace string
} // namespace lang
