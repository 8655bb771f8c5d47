/*
 * Checks the crunch stream reader, and the texture loading built on it, mostly with streams the
 * encoder makes at run time and once with a stream laid out field by field. The expected blocks
 * and colours are worked out here from the palettes by small models of the DXT and ETC layouts, so
 * the results do not rest on encoder and decoder merely agreeing with each other. Unpack takes one
 * level through the info, begin, level and end calls. Changed streams are re-signed with FixCRCs
 * where a check behind the CRCs is the target. DXT output is compared byte for byte, ETC output
 * after decoding to pixels.
 */
#include "Runtime/Image/CrunchDecoder.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Image/CrunchEncoder.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/TextureDecrunch.h"
#include "Runtime/Image/TextureDecompressor.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Bytes from a string of '0' and '1' (spaces ignored), most significant bit first, zero-padded.
std::vector<uint8_t> Bits(const std::string& text)
{
    std::vector<uint8_t> out;
    int count = 0;
    for (char c : text)
    {
        if (c == ' ')
            continue;
        // A fresh zero byte starts at every eighth digit, so a last partial byte is padded with
        // zeros at its low end: "1011" gives 0xB0.
        if (count % 8 == 0)
            out.push_back(0);
        out.back() |= uint8_t((c == '1') << (7 - count % 8));
        ++count;
    }
    return out;
}

// Writes the low `bits` bits of value, highest first: Field(5, 4) gives "0101 ". The trailing
// space only separates fields for the reader, since Bits skips it.
std::string Field(uint32_t value, int bits)
{
    std::string s;
    for (int i = bits - 1; i >= 0; --i)
        s += (value >> i & 1) ? '1' : '0';
    return s + ' ';
}

// A model of one used symbol (the last of `total`), whose code is the single bit 0: the
// code-length model sends the lengths 0 and 1 (positions 4 and 18 of the fixed order).
std::string SingleSymbolModel(uint32_t total)
{
    // A model starts with its symbol count in 14 bits and the number of code-length entries in 5
    // bits, followed by those entries at 3 bits each.
    std::string s = Field(total, 14) + Field(19, 5);
    for (int i = 0; i < 19; ++i)
        s += Field(i == 18 || (i == 4 && total > 1) ? 1 : 0, 3);
    // With a single symbol no zero length has to be sent, so position 4 stays unused and length 1
    // takes the code "0". For a total of 6 the lengths are five "0" codes and then a "1", which
    // leaves symbol 5 as the used one.
    if (total == 1)
        return s + "0 "; // the one length, 1, is the code-length model's only code
    // Codes: length 0 -> "0", length 1 -> "1".
    return s + std::string(total - 1, '0') + " 1 ";
}

// Overwrites bytes in place, highest byte first, so out must already reach at + bytes. PutBE(file,
// 2, 74, 2) stores 0x00, 0x4A.
void PutBE(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

// Re-signs a changed stream so that only the change itself is tested.
void FixCRCs(std::vector<uint8_t>& file)
{
    // The header stores its own size at offset 2; it grows with the number of levels, so the start
    // of the data is read from there rather than assumed.
    const uint32_t headerSize = uint32_t(file[2]) << 8 | file[3];
    // The data CRC at offset 10 lies inside the range the header CRC covers, which begins at
    // offset 6. It has to be written first, or the header CRC would be taken over a stale value.
    PutBE(file, 10, CrunchCRC16(file.data() + headerSize, uint32_t(file.size()) - headerSize), 2);
    PutBE(file, 4, CrunchCRC16(file.data() + 6, headerSize - 6), 2);
}

// When the info or begin step refuses the stream, ok is false and faces is empty. When the level
// itself fails, faces is already sized but its content means nothing.
struct Unpacked
{
    bool ok = false;
    std::vector<std::vector<uint8_t>> faces;
};

Unpacked Unpack(const std::vector<uint8_t>& file, uint32_t level)
{
    Unpacked result;
    CrunchTextureInfo info {};
    info.structSize = sizeof(info);
    if (!CrunchGetTextureInfo(file.data(), uint32_t(file.size()), &info))
        return result;
    CrunchUnpackContext* context = CrunchUnpackBegin(file.data(), uint32_t(file.size()));
    if (context == nullptr)
        return result;
    // Mip sizes halve and stop at 1, so small levels still have one block.
    const uint32_t w = std::max(info.width >> level, 1u), h = std::max(info.height >> level, 1u);
    // Partial blocks count as whole ones: level 1 of a 12 x 8 DXT1 texture is 6 x 4 pixels, which
    // makes 2 blocks, a pitch of 16 and 16 bytes per face.
    const uint32_t pitch = ((w + 3) / 4) * info.bytesPerBlock, bytes = pitch * ((h + 3) / 4);
    // The 0xEE fill makes blocks the decoder leaves unwritten stand out from blocks that are
    // really zero.
    result.faces.assign(info.faces, std::vector<uint8_t>(bytes, 0xEE));
    void* faces[6];
    for (uint32_t f = 0; f < info.faces; ++f)
        faces[f] = result.faces[f].data();
    result.ok = CrunchUnpackLevel(context, faces, bytes, pitch, level);
    // Reached whether or not the level unpacked, so the context is freed on failure too.
    EXPECT_TRUE(CrunchUnpackEnd(context));
    return result;
}

// Builds the block bytes a palette pair must give. Endpoints go out low byte first. A linear
// selector counts from the first colour to the second, while DXT1 numbers the two endpoints 0 and
// 1 and the blends 2 and 3. A selector byte of 0x1B holds pixels 3, 2, 1, 0, which become 1, 3, 2,
// 0 and so the byte 0x2D.
std::array<uint8_t, 8> DXT1Block(uint32_t endpoints, uint32_t linearSelector)
{
    std::array<uint8_t, 8> b {};
    for (int i = 0; i < 4; ++i)
        b[i] = uint8_t(endpoints >> (8 * i));
    static const uint32_t kFromLinear[4] = {0, 2, 3, 1};
    uint32_t s = 0;
    for (int p = 0; p < 16; ++p)
        s |= kFromLinear[linearSelector >> (2 * p) & 3] << (2 * p);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = uint8_t(s >> (8 * i));
    return b;
}

// The alpha counterpart of DXT1Block, with 3 bits per pixel: linear 0 and 7 are the two end
// values, stored as 0 and 1, and the six steps between them move up by one to 2 through 7. The 16
// pixels fill 48 bits, the six bytes after the endpoints.
std::array<uint8_t, 8> DXT5AlphaBlock(uint32_t endpoints, uint64_t linearSelector)
{
    static const uint64_t kFromLinear[8] = {0, 2, 3, 4, 5, 6, 7, 1};
    uint64_t s = 0;
    for (int p = 0; p < 16; ++p)
        s |= kFromLinear[linearSelector >> (3 * p) & 7] << (3 * p);
    std::array<uint8_t, 8> b {};
    b[0] = uint8_t(endpoints);
    b[1] = uint8_t(endpoints >> 8);
    for (int i = 0; i < 6; ++i)
        b[2 + i] = uint8_t(s >> (8 * i));
    return b;
}

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 255 and 10
// gives 82.
int Expand5(int v)
{
    return v << 3 | v >> 2;
}
int Expand4(int v)
{
    return v << 4 | v;
}

// The colour an ETC1 pixel must decode to: the half's base colour (differential when the two
// endpoints are close enough, else 4 bits each) moved by its table's modifier.
std::array<int, 3> ETCPixel(uint32_t e0, uint32_t e1, bool flip, uint32_t paletteSelector, int x, int y)
{
    // Small and large modifier of the eight ETC1 tables; bits 24 to 26 of an endpoint choose the
    // row.
    static const int kTables[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
    bool diff = true;
    for (int c = 0; c < 3; ++c)
    {
        // The differential form stores the second colour as a signed 3-bit step per channel, hence
        // -4 to 3. The range is lopsided, so swapping the endpoints can change the mode: a step of
        // -4 fits, 4 does not.
        const int d = int(e1 >> (8 * c) & 31) - int(e0 >> (8 * c) & 31);
        diff = diff && d >= -4 && d <= 3;
    }
    // With flip set the halves lie one above the other, otherwise side by side.
    const bool second = flip ? y >= 2 : x >= 2;
    const uint32_t e = second ? e1 : e0;
    // Halves side by side take the palette selector transposed.
    const int linear = int(paletteSelector >> (2 * (flip ? 4 * y + x : 4 * x + y)) & 3);
    const int* t = kTables[e >> 24 & 7];
    // Linear selectors rise from darkest to brightest: with table 1 the values 0 to 3 give -17,
    // -5, 5 and 17.
    const int modifier = linear == 0 ? -t[1] : linear == 1 ? -t[0]
                                           : linear == 2   ? t[0]
                                                           : t[1];
    std::array<int, 3> rgb {};
    for (int c = 0; c < 3; ++c)
    {
        const int v = int(e >> (8 * c) & 31);
        // The individual form keeps 4 bits, so the lowest bit of the endpoint is lost: 28 becomes
        // 14 and expands to 238, where the differential form would give 231.
        const int base = diff ? Expand5(v) : Expand4(v >> 1);
        // Sums can leave the byte range. A red of 2 in individual form expands to 17, and table 3
        // can take 42 away, which must end at 0 and not at -25.
        rgb[c] = std::clamp(base + modifier, 0, 255);
    }
    return rgb;
}

std::vector<uint8_t> DecodeToRGBA(int32_t format, const uint8_t* blocks, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    // A decoder failure is recorded here but does not stop the test; the pixels are returned as
    // they are, tightly packed at 4 bytes each.
    EXPECT_TRUE(DecompressNativeTextureFormat(format, 4, width, height, blocks, width, height, pixels.data()));
    return pixels;
}

CrunchEncoderInput DXT1Input()
{
    CrunchEncoderInput in;
    in.format = kCrunchDXT1;
    in.width = 12;
    in.height = 8;
    in.colorEndpoints = {0xF800001F, 0x07E0F81F, 0x12345678};
    // Two flat selectors and two ramps: pixels in a row read 3, 2, 1, 0 for 0x1B1B1B1B and 0, 1,
    // 2, 3 for 0xE4E4E4E4. A mistake in pixel order would not show in the flat ones.
    in.colorSelectors = {0x00000000, 0xFFFFFFFF, 0x1B1B1B1B, 0xE4E4E4E4};
    // Level 0 (3 x 2 blocks) repeats endpoints so that references to the left, above and by
    // delta all occur; level 1 (2 x 1) and level 2 (1 x 1) follow.
    const uint32_t ends[6] = {0, 0, 1, 1, 2, 1};
    const uint32_t sels[6] = {0, 1, 2, 3, 2, 1};
    in.levels.resize(3);
    for (int i = 0; i < 6; ++i)
        in.levels[0].push_back({ends[i], 0, true, sels[i], 0, 0});
    in.levels[1] = {{2, 0, true, 3, 0, 0}, {0, 0, true, 0, 0, 0}};
    in.levels[2] = {{1, 0, true, 2, 0, 0}};
    return in;
}
} // namespace

TEST(CrunchCRC16, MatchesTheCheckValueOfItsPolynomial)
{
    const char* text = "123456789";
    // The same CRC without the final inversion gives 0x29B1 for this text, so 0xD64E also pins
    // down that last step.
    EXPECT_EQ(CrunchCRC16(reinterpret_cast<const uint8_t*>(text), 9), 0xD64E);
}

// A one-block DXT1 stream laid out field by field: palettes of one endpoint (all channels
// 0) and one selector (every pixel at linear value 1, DXT index 2), and one reference group.
TEST(CrunchUnpackLevel, ReadsAStreamBuiltFieldByField)
{
    // Two models of one symbol, then six one-bit codes, one for each channel of the two colours.
    const std::vector<uint8_t> endpoints = Bits(SingleSymbolModel(1) + SingleSymbolModel(1) + "000000");
    // The used symbol is 5, binary 0101, which is two pixels of linear value 1. Eight codes of it
    // cover the 16 pixels.
    const std::vector<uint8_t> selectors = Bits(SingleSymbolModel(6) + "00000000");
    // Every block of the padded 2 x 2 group takes the running endpoint (reference 1): group 85.
    std::string referenceModel = Field(86, 14) + Field(19, 5);
    // Here two code lengths are in use: position 1 is the long zero run and position 18 the length
    // 1. Length 1 has the lower symbol, so it gets the code "0" and the run gets "1".
    for (int i = 0; i < 19; ++i)
        referenceModel += Field(i == 1 || i == 18 ? 1 : 0, 3);
    // The run length is stored less 11 in 7 bits, so 85 zeros go out as 74. They cover symbols 0
    // to 84 and leave symbol 85 as the one with a code.
    referenceModel += "1 " + Field(85 - 11, 7) + "0 "; // a long zero run of 85, then length 1
    // The middle model has no symbols at all, which works because group 85 names no block by
    // delta.
    const std::vector<uint8_t> tables = Bits(referenceModel + Field(0, 14) + SingleSymbolModel(1));
    // One code for the reference group, then a selector code for each of its four blocks, although
    // the 4 x 4 texture keeps just one of them.
    const std::vector<uint8_t> level = Bits("0 0 0 0 0");

    // The 70 fixed header bytes plus one 4-byte offset for the single level.
    std::vector<uint8_t> file(74, 0);
    // Adds a section at the end and returns the offset where it starts, which the header fields
    // below record.
    auto append = [&](const std::vector<uint8_t>& bytes) {
        const uint32_t at = uint32_t(file.size());
        file.insert(file.end(), bytes.begin(), bytes.end());
        return at;
    };
    // Each palette has a 3-byte offset, a 3-byte size and a 2-byte entry count, here at 33, 36 and
    // 39 and for the selectors at 41, 44 and 47.
    PutBE(file, 33, append(endpoints), 3);
    PutBE(file, 36, uint32_t(endpoints.size()), 3);
    PutBE(file, 39, 1, 2);
    PutBE(file, 41, append(selectors), 3);
    PutBE(file, 44, uint32_t(selectors.size()), 3);
    PutBE(file, 47, 1, 2);
    PutBE(file, 67, append(tables), 3);
    PutBE(file, 65, uint32_t(tables.size()), 2);
    PutBE(file, 70, append(level), 4);
    file[0] = 'H';
    file[1] = 'x';
    PutBE(file, 2, 74, 2);
    // The total size can be stored only after the last append.
    PutBE(file, 6, uint32_t(file.size()), 4);
    PutBE(file, 12, 4, 2);
    PutBE(file, 14, 4, 2);
    file[16] = 1;
    file[17] = 1;
    file[18] = kCrunchDXT1;
    // The flags take offsets 19 and 20, high byte first, so the flag for the newer encoding sits
    // in byte 20. Other tests clear that byte to imitate an older stream.
    PutBE(file, 19, kCrunchHeaderFlagNewerEncoding, 2);
    // Comes last, because both CRCs cover fields written above.
    FixCRCs(file);

    const Unpacked out = Unpack(file, 0);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.faces[0], (std::vector<uint8_t> {0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST(CrunchGetTextureInfo, ReportsTheHeader)
{
    CrunchEncoderInput in = DXT1Input();
    in.faces = 1;
    const std::vector<uint8_t> file = EncodeCrunch(in);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file[0], 'H');
    EXPECT_EQ(file[1], 'x');
    EXPECT_EQ(file[12] << 8 | file[13], 12);
    EXPECT_EQ(file[14] << 8 | file[15], 8);

    CrunchTextureInfo info {};
    info.structSize = sizeof(info);
    ASSERT_TRUE(CrunchGetTextureInfo(file.data(), uint32_t(file.size()), &info));
    EXPECT_EQ(info.width, 12u);
    EXPECT_EQ(info.height, 8u);
    EXPECT_EQ(info.levels, 3u);
    EXPECT_EQ(info.faces, 1u);
    EXPECT_EQ(info.format, uint32_t(kCrunchDXT1));
    EXPECT_EQ(info.bytesPerBlock, 8u);
    EXPECT_EQ(info.newerEncoding, 1u);

    // The size field acts as a version check: 36 is not the 40 bytes of the structure, so the call
    // must fail even on a good stream.
    info.structSize = 36;
    EXPECT_FALSE(CrunchGetTextureInfo(file.data(), uint32_t(file.size()), &info));
}

TEST(CrunchUnpackLevel, DXT1LevelsAndFacesMatchTheirPalettes)
{
    CrunchEncoderInput in = DXT1Input();
    in.faces = 2;
    for (auto& level : in.levels)
    {
        // The blocks of a level are listed face after face. The second face mirrors the selector
        // index (0 becomes 3, 1 becomes 2), so mixing up the faces cannot pass unnoticed.
        std::vector<CrunchBlockCodes> second = level;
        for (CrunchBlockCodes& b : second)
            b.colorSelector = 3 - b.colorSelector;
        level.insert(level.end(), second.begin(), second.end());
    }
    const std::vector<uint8_t> file = EncodeCrunch(in);
    ASSERT_FALSE(file.empty());
    for (uint32_t level = 0; level < 3; ++level)
    {
        SCOPED_TRACE(level);
        const Unpacked out = Unpack(file, level);
        ASSERT_TRUE(out.ok);
        const size_t perFace = in.levels[level].size() / 2;
        for (uint32_t f = 0; f < 2; ++f)
            for (size_t i = 0; i < perFace; ++i)
            {
                const CrunchBlockCodes& b = in.levels[level][f * perFace + i];
                const auto expected = DXT1Block(in.colorEndpoints[b.colorEndpoint], in.colorSelectors[b.colorSelector]);
                // Unpack uses a pitch without gaps, so block i of a face starts at i * 8 in row
                // order.
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.faces[f].begin() + i * 8)) << "face " << f << " block " << i;
            }
    }
}

TEST(CrunchUnpackLevel, DXT5CarriesAlphaBlocks)
{
    CrunchEncoderInput in;
    in.format = kCrunchDXT5;
    in.width = in.height = 8;
    in.colorEndpoints = {0x1234ABCD, 0xFFFF0000};
    in.colorSelectors = {0x0F0F0F0F, 0x12345678};
    in.alphaEndpoints = {0x10F0, 0xFF00, 0x8040};
    // Only the low 48 bits are used. 0xFAC688 holds the values 0 to 7 for eight pixels in rising
    // order, so the first selector reaches every alpha step twice.
    in.alphaSelectors = {0x0000FAC688FAC688ull, 0x0000123456789ABCull};
    in.levels = {{{0, 0, true, 0, 0, 0}, {0, 0, true, 1, 1, 1}, {1, 0, true, 1, 2, 0}, {0, 0, true, 0, 2, 1}}};
    const std::vector<uint8_t> file = EncodeCrunch(in);
    const Unpacked out = Unpack(file, 0);
    ASSERT_TRUE(out.ok);
    for (size_t i = 0; i < 4; ++i)
    {
        const CrunchBlockCodes& b = in.levels[0][i];
        const auto alpha = DXT5AlphaBlock(in.alphaEndpoints[b.alphaEndpoint], in.alphaSelectors[b.alphaSelector]);
        const auto color = DXT1Block(in.colorEndpoints[b.colorEndpoint], in.colorSelectors[b.colorSelector]);
        EXPECT_TRUE(std::equal(alpha.begin(), alpha.end(), out.faces[0].begin() + i * 16)) << i;
        // A DXT5 block is 16 bytes, with the alpha half first and the colour half 8 bytes in.
        EXPECT_TRUE(std::equal(color.begin(), color.end(), out.faces[0].begin() + i * 16 + 8)) << i;
    }
}

// ETC1 blocks decode (through the engine's ETC decoder) to the colours their endpoints and
// selectors give: differential and individual halves, split above each other and side by side.
TEST(CrunchUnpackLevel, ETC1BlocksDecodeToTheirEndpointColours)
{
    CrunchEncoderInput in;
    in.format = kCrunchETC1;
    in.width = 12;
    in.height = 8;
    // Packed as red, green, blue and table index from the low byte up. Endpoints 0 and 1 differ by
    // 2, -2 and 1 and so share a differential block; 2 and 3 differ by 26 in red and need the
    // individual form.
    in.colorEndpoints = {10 | 20 << 8 | 5 << 16 | 0u << 24, 12 | 18 << 8 | 6 << 16 | 1u << 24, 2 | 30 << 8 | 16 << 16 | 3u << 24,
        28 | 4 << 8 | 9 << 16 | 7u << 24};
    in.colorSelectors = {0x1B1B1B1B, 0xE4E4E4E4, 0x0123CDEF};
    in.levels = {{{0, 1, true, 0}, {0, 1, false, 1}, {2, 3, true, 2}, {3, 2, false, 2}, {1, 1, true, 0}, {0, 0, true, 1}}};
    const std::vector<uint8_t> file = EncodeCrunch(in);
    const Unpacked out = Unpack(file, 0);
    ASSERT_TRUE(out.ok);
    const std::vector<uint8_t> rgba = DecodeToRGBA(34, out.faces[0].data(), 12, 8);
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx)
        {
            const CrunchBlockCodes& b = in.levels[0][by * 3 + bx];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const auto rgb = ETCPixel(in.colorEndpoints[b.colorEndpoint], in.colorEndpoints[b.secondColorEndpoint], b.flip,
                        in.colorSelectors[b.colorSelector], x, y);
                    // Turns block and inner position into a pixel of the whole image: block (2, 1)
                    // with x = 1 and y = 3 is column 9 of row 7, byte (7 * 12 + 9) * 4 = 372.
                    const uint8_t* p = &rgba[((by * 4 + y) * 12 + bx * 4 + x) * 4];
                    EXPECT_EQ((std::array<int, 3> {p[0], p[1], p[2]}), rgb) << "block " << bx << "," << by << " pixel " << x << "," << y;
                }
        }
}

TEST(CrunchUnpackLevel, ETC2AlphaDecodesToItsEACValues)
{
    static const int kTable0[8] = {-3, -6, -9, -15, 2, 5, 8, 14};
    // Orders the modifiers of kTable0 from lowest to highest: linear 0 picks entry 3 (-15), linear
    // 3 picks entry 0 (-3) and linear 7 picks entry 7 (14).
    static const int kFromLinear[8] = {3, 2, 1, 0, 4, 5, 6, 7};
    CrunchEncoderInput in;
    in.format = kCrunchETC2A;
    in.width = in.height = 8;
    in.colorEndpoints = {10 | 20 << 8 | 5 << 16 | 2u << 24};
    in.colorSelectors = {0xE4E4E4E4};
    // The low byte is the base value, bits 12 to 15 the multiplier and bits 8 to 11 the table,
    // which stays 0 so that kTable0 is enough.
    in.alphaEndpoints = {128 | (2 << 4) << 8, 40 | (1 << 4) << 8};
    in.alphaSelectors = {0x0000FAC688FAC688ull, 0x0000123456789ABCull};
    in.levels = {{{0, 0, true, 0, 0, 0}, {0, 0, false, 0, 1, 1}, {0, 0, true, 0, 1, 0}, {0, 0, true, 0, 0, 1}}};
    const std::vector<uint8_t> file = EncodeCrunch(in);
    const Unpacked out = Unpack(file, 0);
    ASSERT_TRUE(out.ok);
    const std::vector<uint8_t> rgba = DecodeToRGBA(47, out.faces[0].data(), 8, 8);
    for (int i = 0; i < 4; ++i)
    {
        const CrunchBlockCodes& b = in.levels[0][i];
        const uint32_t e = in.alphaEndpoints[b.alphaEndpoint];
        const uint64_t s = in.alphaSelectors[b.alphaSelector];
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Halves side by side take the selector transposed, as the colour does.
                const int linear = int(s >> (3 * (b.flip ? 4 * y + x : 4 * x + y)) & 7);
                // With base 128 and multiplier 2, linear 0 gives 128 - 30 = 98 and linear 7 gives
                // 128 + 28 = 156.
                const int expected = std::clamp(int(e & 255) + kTable0[kFromLinear[linear]] * int(e >> 12 & 15), 0, 255);
                const int px = (i % 2) * 4 + x, py = (i / 2) * 4 + y;
                EXPECT_EQ(rgba[(py * 8 + px) * 4 + 3], expected) << "block " << i << " pixel " << x << "," << y;
            }
    }
}

TEST(CrunchUnpackBegin, RefusesBadStreams)
{
    const std::vector<uint8_t> good = EncodeCrunch(DXT1Input());
    // The unchanged stream must unpack first; otherwise the refusals below would prove nothing.
    ASSERT_NE(Unpack(good, 0).ok, false);

    struct Case
    {
        const char* name;
        void (*change)(std::vector<uint8_t>&);
        // What CrunchGetTextureInfo should answer. It judges the header alone, so faults in the
        // data or in the palette and level fields still give true, while CrunchUnpackBegin must
        // refuse every case.
        bool info;
    };
    // Cases that call FixCRCs must be caught by the check on the changed field itself. The two
    // byte flips leave the CRCs stale on purpose, and the cut stream no longer matches its stored
    // size. Offset 74 is the second level's entry, and 75 points back into the header, before
    // level 0.
    const Case cases[] = {
        {"older encoding", [](std::vector<uint8_t>& f) { f[20] = 0, FixCRCs(f); }, true},
        {"data byte changed", [](std::vector<uint8_t>& f) { f.back() ^= 1; }, true},
        {"header byte changed", [](std::vector<uint8_t>& f) { f[13] ^= 1; }, false},
        {"cut short", [](std::vector<uint8_t>& f) { f.pop_back(); }, false},
        {"signature", [](std::vector<uint8_t>& f) { f[0] = 'h', FixCRCs(f); }, false},
        {"unknown format", [](std::vector<uint8_t>& f) { f[18] = 15, FixCRCs(f); }, false},
        {"palette outside the data", [](std::vector<uint8_t>& f) { PutBE(f, 36, 0xFFFFFF, 3), FixCRCs(f); }, true},
        {"level offsets out of order", [](std::vector<uint8_t>& f) { PutBE(f, 74, 75, 4), FixCRCs(f); }, true},
        {"no selectors", [](std::vector<uint8_t>& f) { PutBE(f, 47, 0, 2), FixCRCs(f); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = good;
        c.change(file);
        CrunchTextureInfo info {};
        info.structSize = sizeof(info);
        EXPECT_EQ(CrunchGetTextureInfo(file.data(), uint32_t(file.size()), &info), c.info);
        CrunchUnpackContext* context = CrunchUnpackBegin(file.data(), uint32_t(file.size()));
        EXPECT_EQ(context, nullptr);
        // Does nothing useful for the expected null, but frees the context should a bad stream be
        // accepted.
        CrunchUnpackEnd(context);
    }
}

TEST(CrunchUnpackLevel, RefusesShortDestinationsAndMissingLevels)
{
    const std::vector<uint8_t> file = EncodeCrunch(DXT1Input());
    CrunchUnpackContext* context = CrunchUnpackBegin(file.data(), uint32_t(file.size()));
    ASSERT_NE(context, nullptr);
    std::vector<uint8_t> level0(3 * 2 * 8);
    void* faces[1] = {level0.data()};
    // Level 0 is 3 x 2 blocks of 8 bytes, so 48 bytes at a pitch of 24 just fit. Each call below
    // spoils one argument: a byte too few, a pitch of two blocks, level 3 where the last is 2, and
    // a null face.
    EXPECT_TRUE(CrunchUnpackLevel(context, faces, uint32_t(level0.size()), 24, 0));
    EXPECT_FALSE(CrunchUnpackLevel(context, faces, uint32_t(level0.size()) - 1, 24, 0));
    EXPECT_FALSE(CrunchUnpackLevel(context, faces, uint32_t(level0.size()), 16, 0));
    EXPECT_FALSE(CrunchUnpackLevel(context, faces, uint32_t(level0.size()), 24, 3));
    void* none[1] = {nullptr};
    EXPECT_FALSE(CrunchUnpackLevel(context, none, uint32_t(level0.size()), 24, 0));
    EXPECT_TRUE(CrunchUnpackEnd(context));
    EXPECT_FALSE(CrunchUnpackEnd(nullptr));
}

TEST(CrunchUnpackLevel, RefusesIndicesBeyondThePalette)
{
    // The header claims fewer selectors than the level names: the level fails instead of
    // reading past the palette.
    std::vector<uint8_t> file = EncodeCrunch(DXT1Input());
    // Offset 47 is the selector count, lowered from 4 to 2 while level 0 uses indices 0 to 3.
    PutBE(file, 47, 2, 2);
    FixCRCs(file);
    EXPECT_FALSE(Unpack(file, 0).ok);
}

TEST(DecrunchTextureData, DecodesEveryFaceAndRenamesTheFormat)
{
    CrunchEncoderInput in = DXT1Input();
    in.format = kCrunchETC1;
    // Replaces the DXT colours with ETC endpoints. The block lists stay valid because there are
    // still three entries, and each block's second half now takes endpoint 0.
    in.colorEndpoints = {1 | 2 << 8 | 3 << 16, 30 | 29 << 8 | 28 << 16 | 5u << 24, 9 | 9 << 8 | 9 << 16};
    const std::vector<uint8_t> file = EncodeCrunch(in);
    ASSERT_FALSE(file.empty());
    ScopedLogCapture capture;
    int size = int(file.size());
    int32_t format = 64;
    uint8_t* decoded = DecrunchTextureData(file.data(), size, format, 3, 12, 8, 1, kMemTexture);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(format, 34);
    // The size goes in as the length of the stream and comes back as the length of the decoded mip
    // chain.
    EXPECT_EQ(size, ComputeFullMipChainSize(12, 8, 34));
    // Level 1 follows level 0 (3 x 2 blocks); its first block is endpoint 2, selector 3.
    const Unpacked level1 = Unpack(file, 1);
    ASSERT_TRUE(level1.ok);
    EXPECT_TRUE(std::equal(level1.faces[0].begin(), level1.faces[0].end(), decoded + 6 * 8));
    LabelledFree(decoded, kMemTexture);
    EXPECT_TRUE(capture.Errors().empty());
}

TEST(DecrunchTextureData, ReportsWhyItFails)
{
    const std::vector<uint8_t> good = EncodeCrunch(DXT1Input());
    std::vector<uint8_t> older = good;
    older[20] = 0;
    FixCRCs(older);
    std::vector<uint8_t> corrupt = good;
    // Left without new CRCs, so the data no longer matches its checksum.
    corrupt.back() ^= 1;
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* file;
        int mips, faces;
        const char* error;
    };
    // Messages are compared as whole strings, so rewording one in the loader means changing it
    // here as well. The good stream holds levels 0 to 2, so asking for four mips fails at level 3.
    const Case cases[] = {
        {"older encoding", &older, 1, 1,
            "The texture could not be loaded because it has been encoded with an older version of Crunch. This can happen when "
            "loading RurirIraziza containing Crunch-compressed textures built with Zizav version prior to 2017.3"},
        {"bad data", &corrupt, 1, 1, "Failed getting crunch texture info."},
        {"more levels than stored", &good, 4, 1, "Failed unpacking crunch mip level."},
        {"other face count", &good, 1, 6, "Failed unpacking crunch mip level."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        int size = int(c.file->size());
        int32_t format = 28;
        EXPECT_EQ(DecrunchTextureData(c.file->data(), size, format, c.mips, 12, 8, c.faces, kMemTexture), nullptr);
        // A failed call must leave the caller's format as it was.
        EXPECT_EQ(format, 28);
        // Stops this test when the count is off, because the next line reads the first entry.
        ASSERT_EQ(capture.Errors().size(), 1u);
        EXPECT_EQ(capture.Errors()[0], c.error);
    }
}
