/*
 * Implements the engine's C-string comparisons, searches, trimming, splitting and hexadecimal
 * parsing on plain bytes. The four comparison functions share one template, and the
 * case-insensitive suffix test goes through them. Trim is built on the two search functions, which
 * treat a zero byte in the text as an ordinary character outside the set. Functions that take no
 * length rely on a zero terminator, so null pointers are not accepted there.
 */
#include "Runtime/Misc/StringUtility.h"

#include <cstring>

bool BeginsWith(const char* text, const char* prefix)
{
    // A text shorter than the prefix ends the loop by itself, because its terminator differs from
    // the prefix character. An empty prefix matches.
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
        if (ToLowerASCII(*text) != ToLowerASCII(*prefix))
            return false;
    return true;
}

bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    // Without this test the subtraction below would give a pointer before the start of the text.
    if (textLength < suffixLength)
        return false;
    return memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    if (textLength < suffixLength)
        return false;
    return StrNICmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

namespace
{
// Stops at the first difference, at a terminator common to both strings, or after n bytes,
// whichever comes first.
template<bool kFold>
int CompareBytes(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        // Comparing as unsigned keeps bytes from 0x80 up above ASCII, even where char is signed.
        // Folding goes to lower case, so '[' against 'A' gives 91 - 97 = -6.
        unsigned char ca = static_cast<unsigned char>(kFold ? ToLowerASCII(a[i]) : a[i]);
        unsigned char cb = static_cast<unsigned char>(kFold ? ToLowerASCII(b[i]) : b[i]);
        if (ca != cb)
            return ca - cb;
        // Both bytes are equal here, so one test covers both strings; the calls bounded by
        // SIZE_MAX depend on it to end.
        if (ca == '\0')
            return 0;
    }
    return 0;
}
}

int StrCmp(const char* a, const char* b) { return CompareBytes<false>(a, b, SIZE_MAX); }
int StrICmp(const char* a, const char* b) { return CompareBytes<true>(a, b, SIZE_MAX); }
int StrNCmp(const char* a, const char* b, size_t n) { return CompareBytes<false>(a, b, n); }
int StrNICmp(const char* a, const char* b, size_t n) { return CompareBytes<true>(a, b, n); }

int StringToInt(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    // Accumulate unsigned so that out-of-range input wraps instead of overflowing.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    // For "-42" the value is 42, 0u - 42 is 4294967254, and the conversion to int gives -42.
    return static_cast<int>(negative ? 0u - value : value);
}

EngineString Concat(const char* a, const char* b)
{
    EngineString result(a);
    result.append(b, strlen(b));
    return result;
}

EngineString Concat(const EngineString& a, const char* b)
{
    EngineString result(a);
    result.append(b, strlen(b));
    return result;
}

EngineString JoinWithSeparator(const EngineString& a, char separator, const EngineString& b)
{
    EngineString result(a);
    if (!a.empty() && !b.empty())
        result.push_back(separator);
    result.append(b.c_str(), b.size());
    return result;
}

size_t FindFirstNotOf(const char* text, size_t length, const char* set, size_t pos)
{
    // strchr also finds the terminator of the set, so a zero byte in the text needs its own test
    // to count as not in the set.
    for (size_t i = pos; i < length; ++i)
        if (strchr(set, text[i]) == nullptr || text[i] == '\0')
            return i;
    return EngineString::npos;
}

size_t FindLastNotOf(const char* text, size_t length, const char* set, size_t pos)
{
    if (length == 0)
        return EngineString::npos;
    // The default pos, npos, is clamped to the last character here.
    size_t i = pos < length ? pos : length - 1;
    for (;; --i)
    {
        if (strchr(set, text[i]) == nullptr || text[i] == '\0')
            return i;
        // Tested before the decrement, since an unsigned index would wrap below 0.
        if (i == 0)
            return EngineString::npos;
    }
}

EngineString Trim(const EngineString& text, const char* characters)
{
    size_t first = FindFirstNotOf(text.c_str(), text.size(), characters);
    // The empty result still carries the memory label of the text.
    if (first == EngineString::npos)
        return EngineString(text.get_memory_label());
    size_t last = FindLastNotOf(text.c_str(), text.size(), characters);
    // For "  a b \n" first is 2 and last is 4, so 3 characters are taken: "a b".
    return text.substr(first, last - first + 1);
}

void Split(const EngineString& text, char separator, dynamic_array<EngineString>& parts, size_t maxParts)
{
    size_t cuts = 0;
    size_t position = 0;
    const size_t length = text.size();
    // A limit of n parts allows n - 1 cuts, the last part being the uncut rest: "a,b,c" with 2
    // gives "a" and "b,c".
    while (maxParts == 0 || cuts + 1 < maxParts)
    {
        size_t found = text.find(separator, position);
        if (found == EngineString::npos)
            break;
        // Adjacent or leading separators enclose nothing; they are skipped without using up a cut.
        if (found != position)
        {
            parts.push_back(text.substr(position, found - position));
            ++cuts;
        }
        position = found + 1;
    }
    // After a trailing separator position equals length, and no part is added.
    if (position < length)
        parts.push_back(text.substr(position, length - position));
}

namespace
{
uint8_t HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    // Other characters count as 0, so "zf" reads as 0x0F.
    return 0;
}
}

void HexToBytes(const char* text, size_t byteCount, uint8_t* destination)
{
    for (size_t i = 0; i < byteCount; ++i)
        destination[i] = static_cast<uint8_t>((HexValue(text[2 * i]) << 4) | HexValue(text[2 * i + 1]));
}

bool IsAscii(const uint16_t* characters, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (characters[i] >= 0x80)
            return false;
    return true;
}
