/*
 * Checks the UTF-8 decoder alone, then the lenient conversions in both directions through two
 * helpers that size the output for the worst case and trim it to the count returned.
 */
#include "Platform/Core/values/Utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
std::u16string Lenient(const std::string& text)
{
    // One unit per byte is enough: a bad byte gives one unit, and a four-byte sequence gives two.
    std::u16string out(text.size(), u'\0');
    out.resize(plat::UTF8ToUTF16(text.data(), text.size(), out.data()));
    return out;
}

std::string ToUTF8(const std::u16string& units)
{
    std::string out(4 * units.size(), '\0');
    out.resize(plat::UTF16ToUTF8(units.data(), units.size(), out.data()));
    return out;
}
}

TEST(PlatUtf, DecodeGivesTheSequenceLengthOrZero)
{
    struct Case
    {
        const char* bytes;
        size_t length;
        size_t used;
        char32_t code;
    } cases[] = {
        {"A", 1, 1, U'A'},
        {"\xC3\xA9", 2, 2, U'\u00E9'},
        {"\xE2\x82\xAC", 3, 3, U'\u20AC'},
        {"\xF0\x9F\x9A\x97", 4, 4, U'\U0001F697'},
        {"\xC3", 1, 0, 0},             // cut short
        {"\x80", 1, 0, 0},             // stray continuation
        {"\xC0\xAF", 2, 0, 0},         // overlong
        {"\xED\xA0\x80", 3, 0, 0},     // surrogate
        {"\xF4\x90\x80\x80", 4, 0, 0}, // past U+10FFFF
        {"\xF8\x88\x80\x80", 4, 0, 0}, // no such lead
        {"", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        char32_t code = 0;
        EXPECT_EQ(c.used, plat::DecodeUTF8(reinterpret_cast<const unsigned char*>(c.bytes), c.length, code)) << c.bytes;
        // The code point is compared only on success, since a refusal promises nothing about it.
        if (c.used != 0)
        {
            EXPECT_EQ(c.code, code);
        }
    }
}

TEST(PlatUtf, LenientConversionReplacesEachBadByte)
{
    EXPECT_EQ(u"a\u00E9\U0001F697", Lenient("a\xC3\xA9\xF0\x9F\x9A\x97"));
    EXPECT_EQ(u"\uFFFD\uFFFDx", Lenient("\xC0\xAFx"));
    EXPECT_EQ(u"x\uFFFD\uFFFD", Lenient("x\xE2\x82"));
    // An encoded surrogate is refused at its lead byte, then its two continuation bytes are
    // refused as strays, which makes three replacements.
    EXPECT_EQ(std::u16string(3, u'\uFFFD'), Lenient("\xED\xA0\x80"));
    std::u16string withNul(1, u'\0');
    EXPECT_EQ(withNul, Lenient(std::string(1, '\0')));
}

TEST(PlatUtf, UnpairedSurrogatesBecomeTheReplacementCharacter)
{
    EXPECT_EQ("a\xF0\x9F\x9A\x97", ToUTF8(u"a\U0001F697"));
    // The literal is split because the hex escape would otherwise take the b as a further digit.
    EXPECT_EQ("\xEF\xBF\xBD"
              "b",
        ToUTF8(std::u16string {char16_t(0xD83D), u'b'}));
    EXPECT_EQ("\xEF\xBF\xBD", ToUTF8(std::u16string {char16_t(0xDE97)}));
    // Plain uint16_t units show that the template is not tied to char16_t.
    const uint16_t units[] = {0x48, 0xE9};
    char out[8];
    EXPECT_EQ(3u, plat::UTF16ToUTF8(units, 2, out));
    EXPECT_EQ("H\xC3\xA9", std::string(out, 3));
}
