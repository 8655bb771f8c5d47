#include "Tessel/lang/Strings.h"
#include "Tessel/lang/UTFConverter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using lang::UTFConverter;

struct Decoded
{
    bool ok;
    size_t used;
    uint32_t codePoint;
};

Decoded decode(UTFConverter::EncodingType type, std::vector<unsigned char> bytes)
{
    UTFConverter converter(type);
    Decoded d {false, 99, 0};
    d.ok = converter.decode(bytes.data(), bytes.data() + bytes.size(), d.used, d.codePoint);
    return d;
}

TEST(UTFConverter, DecodeTable)
{
    struct Case
    {
        UTFConverter::EncodingType type;
        std::vector<unsigned char> bytes;
        bool ok;
        size_t used;
        uint32_t codePoint;
    } cases[] = {
        {UTFConverter::UTF8, {0x41}, true, 1, 0x41},
        {UTFConverter::UTF8, {0xC3, 0xA9}, true, 2, 0xE9},
        {UTFConverter::UTF8, {0xC3}, false, 1, 0},
        {UTFConverter::UTF8, {0x80}, false, 1, 0},
        {UTFConverter::UTF8, {0xE2, 0x82, 0xAC}, true, 3, 0x20AC},
        {UTFConverter::UTF8, {0xF0, 0x9F, 0x98, 0x80}, true, 4, 0x1F600},
        {UTFConverter::UTF8, {0xED, 0xA0, 0xBD}, true, 3, 0xD83D}, // a lone surrogate stays readable
        {UTFConverter::UTF8, {0xC3, 0x41}, false, 1, 0},           // cut short: the 'A' is not eaten
        {UTFConverter::UTF8, {0xF8, 0x80, 0x80, 0x80, 0x80}, false, 1, 0},
        {UTFConverter::UTF8, {}, false, 0, 0},
        {UTFConverter::ASCII, {0xFF}, true, 1, 0xFF},
        {UTFConverter::UTF16LE, {0x3D, 0xD8, 0x00, 0xDE}, true, 4, 0x1F600},
        {UTFConverter::UTF16BE, {0xD8, 0x3D, 0xDE, 0x00}, true, 4, 0x1F600},
        {UTFConverter::UTF16LE, {0x3D, 0xD8}, false, 2, 0},
        {UTFConverter::UTF16LE, {0xE9}, false, 0, 0},
        {UTFConverter::UTF32BE, {0x00, 0x01, 0xF6, 0x00}, true, 4, 0x1F600},
        {UTFConverter::UTF32LE, {0x00, 0xF6, 0x01, 0x00}, true, 4, 0x1F600},
    };
    for (const Case& c : cases)
    {
        Decoded d = decode(c.type, c.bytes);
        EXPECT_EQ(d.ok, c.ok) << c.type << " size " << c.bytes.size();
        EXPECT_EQ(d.used, c.used) << c.type << " size " << c.bytes.size();
        if (c.ok)
        {
            EXPECT_EQ(d.codePoint, c.codePoint);
        }
    }
}

std::vector<unsigned char> encode(UTFConverter::EncodingType type, uint32_t codePoint, size_t room, bool& ok)
{
    UTFConverter converter(type);
    std::vector<unsigned char> out(room);
    size_t written = 99;
    ok = converter.encode(out.data(), out.data() + out.size(), written, codePoint);
    out.resize(written);
    return out;
}

TEST(UTFConverter, EncodeTable)
{
    bool ok = false;
    EXPECT_EQ(encode(UTFConverter::UTF16LE, 0x1F600, 4, ok), (std::vector<unsigned char> {0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(encode(UTFConverter::UTF16LE, 0x1F600, 2, ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(encode(UTFConverter::ASCII, 0x80, 4, ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(encode(UTFConverter::UTF8, 0xE9, 4, ok), (std::vector<unsigned char> {0xC3, 0xA9}));
    EXPECT_EQ(encode(UTFConverter::UTF8, 0x1F600, 4, ok), (std::vector<unsigned char> {0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_TRUE(encode(UTFConverter::UTF8, 0x200000, 4, ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(encode(UTFConverter::UTF32BE, 0x1F600, 4, ok), (std::vector<unsigned char> {0x00, 0x01, 0xF6, 0x00}));
    EXPECT_EQ(encode(UTFConverter::UTF16BE, 0xE9, 2, ok), (std::vector<unsigned char> {0x00, 0xE9}));
    EXPECT_TRUE(encode(static_cast<UTFConverter::EncodingType>(42), 0x41, 4, ok).empty());
    EXPECT_FALSE(ok);
}

TEST(UTFConverter, MachineOrderFormsAreLittleEndian)
{
    EXPECT_EQ(UTFConverter(UTFConverter::UTF16).type(), UTFConverter::UTF16LE);
    EXPECT_EQ(UTFConverter(UTFConverter::UTF32).type(), UTFConverter::UTF32LE);
}

TEST(UTFConverter, ToUTF16StringSkipsBadBytes)
{
    EXPECT_EQ(lang::string::toUTF16string("a\x80"
                                          "b\xC3\xA9\xF0\x9F\x98\x80"),
        (std::u16string {u'a', u'b', 0xE9, 0xD83D, 0xDE00}));
    EXPECT_EQ(lang::string::toUTF16string(""), std::u16string());
}

} // namespace
