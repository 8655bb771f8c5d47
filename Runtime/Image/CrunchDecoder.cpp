/*
 * Decodes crunched texture data into DXT or ETC blocks. CrunchUnpackBegin validates the header,
 * both checksums and all offsets, then expands the endpoint and selector palettes and the shared
 * Huffman models into a context. CrunchUnpackLevel reads one mip level's bit stream against that
 * context, turning palette indices into finished blocks in the caller's face buffers, and
 * CrunchUnpackEnd frees the context. The context points into the caller's data rather than copying
 * it, so that memory has to outlive the context. Levels can be unpacked in any order, since the
 * prediction state is local to a call.
 */
#include "Runtime/Image/CrunchDecoder.h"

#include "Runtime/Image/CrunchCoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace crunch;

namespace
{
// Takes at most four bytes, most significant first: 01 02 03 gives 0x010203.
uint32_t ReadBE(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// Writes the low byte first whatever the host's byte order. The palette words are laid out for
// this order, including the ETC ones whose block fields are big-endian.
void Store32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Bits most significant first; reading past the end yields zero bits, as a padded stream would.
class BitReader
{
public:
    BitReader(const uint8_t* data, uint32_t size)
        : m_Next(data), m_End(data + size) {}

    uint32_t GetBits(int count)
    {
        // Without this return a zero count would shift a 64-bit value by 64, which is undefined.
        if (count == 0)
            return 0;
        while (m_Count < count)
        {
            const uint64_t byte = m_Next != m_End ? *m_Next++ : 0;
            // Unread bits sit at the top of m_Bits, so a new byte goes right below the m_Count
            // bits already held. With 3 bits held it is shifted by 53 and fills bits 60 to 53.
            m_Bits |= byte << (56 - m_Count);
            m_Count += 8;
        }
        const uint32_t result = uint32_t(m_Bits >> (64 - count));
        m_Bits <<= count;
        m_Count -= count;
        return result;
    }

private:
    // Borrowed pointers into the stream; the reader owns nothing and moves m_Next up to m_End,
    // never beyond it.
    const uint8_t* m_Next;
    const uint8_t* m_End;
    uint64_t m_Bits = 0;
    int m_Count = 0;
};

// A canonical prefix code decoded bit by bit. Codes of one length are consecutive numbers, so a
// first code, a first index and a count per length replace a tree. A default-constructed model has
// no codes, and Decode fails on it.
class HuffmanModel
{
public:
    // Canonical codes from the lengths; a model must be complete unless it has at most one code.
    bool Prepare(std::vector<uint8_t> sizes)
    {
        m_Sizes = std::move(sizes);
        std::array<uint32_t, kMaxCodeSize + 1> counts {};
        for (uint8_t s : m_Sizes)
            if (s != 0)
                ++counts[s];
        // code is the next free code at the current length. Lengths {1, 2, 2} give first code 0 at
        // length 1, then (0 + 1) << 1 = 2 at length 2, so the three codes are 0, 10 and 11.
        uint32_t code = 0, index = 0, used = 0;
        for (int len = 1; len <= kMaxCodeSize; ++len)
        {
            m_FirstCode[len] = code;
            m_FirstIndex[len] = index;
            m_Count[len] = counts[len];
            index += counts[len];
            used += counts[len];
            code = (code + counts[len]) << 1;
        }
        // A complete set of lengths ends at exactly 1 << 17, because code is shifted once more
        // after length 16. In the example above it is 8 after length 2, and 14 further doublings
        // give 131072. A smaller value means unused codes, a larger one too many codes.
        if (code != (1u << (kMaxCodeSize + 1)) && used > 1)
            return false;
        m_Sorted.assign(used, 0);
        // Sorts symbols by code length and, within a length, by symbol value, which is the order
        // canonical codes are assigned in. next starts as a copy so that m_FirstIndex stays intact
        // for Decode.
        std::array<uint32_t, kMaxCodeSize + 1> next = m_FirstIndex;
        for (uint32_t symbol = 0; symbol < m_Sizes.size(); ++symbol)
            if (m_Sizes[symbol] != 0)
                m_Sorted[next[m_Sizes[symbol]]++] = uint16_t(symbol);
        return true;
    }

    // Returns false when 16 bits match no code, which can happen only with an empty or single-code
    // model. The bits stay consumed, so callers give up on the stream.
    bool Decode(BitReader& bits, uint32_t& symbol) const
    {
        uint32_t code = 0;
        for (int len = 1; len <= kMaxCodeSize; ++len)
        {
            code = code << 1 | bits.GetBits(1);
            // The unsigned subtraction tests both bounds at once: a code below the first one wraps
            // to a huge number and fails. With lengths {1, 2, 2}, bits 1 then 0 give 1 - 0, not
            // below 1, then 2 - 2 = 0, below 2, so the symbol is m_Sorted[1].
            if (code - m_FirstCode[len] < m_Count[len])
            {
                symbol = m_Sorted[m_FirstIndex[len] + code - m_FirstCode[len]];
                return true;
            }
        }
        return false;
    }

    bool Empty() const { return m_Sorted.empty(); }

private:
    std::vector<uint8_t> m_Sizes;
    std::vector<uint16_t> m_Sorted;
    std::array<uint32_t, kMaxCodeSize + 1> m_FirstCode {}, m_FirstIndex {}, m_Count {};
};

// Reads one model in two stages: a small model for the code lengths, then the real lengths written
// with it. Models follow each other in a stream without alignment, so they must be received in the
// order they were written.
bool ReceiveModel(BitReader& bits, HuffmanModel& model)
{
    const uint32_t total = bits.GetBits(kSymbolCountBits);
    // A count of zero is a valid empty model with nothing after it in the stream. It only causes a
    // failure if a symbol is later decoded with it.
    if (total == 0)
        return model.Prepare({});
    if (total > kMaxSymbols)
        return false;
    const uint32_t sent = bits.GetBits(kCodeLengthCountBits);
    if (sent < 1 || sent > uint32_t(kCodeLengthCodeCount))
        return false;
    std::vector<uint8_t> lengthSizes(kCodeLengthCodeCount, 0);
    // Lengths not sent stay 0, meaning the code is unused. The order table puts the rarer codes
    // last so that they can be left out.
    for (uint32_t i = 0; i < sent; ++i)
        lengthSizes[kCodeLengthOrder[i]] = uint8_t(bits.GetBits(kCodeLengthSizeBits));
    HuffmanModel lengths;
    if (!lengths.Prepare(std::move(lengthSizes)))
        return false;

    std::vector<uint8_t> sizes(total, 0);
    uint32_t at = 0;
    while (at < total)
    {
        const uint32_t left = total - at;
        uint32_t code;
        if (!lengths.Decode(bits, code))
            return false;
        // Codes 0 to 16 are literal lengths; 17 and above describe runs.
        if (code <= uint32_t(kMaxCodeSize))
        {
            sizes[at++] = uint8_t(code);
            continue;
        }
        uint32_t run;
        if (code == kSmallZeroRunCode)
            run = bits.GetBits(kSmallZeroRunBits) + kSmallZeroRunMin;
        else if (code == kLargeZeroRunCode)
            run = bits.GetBits(kLargeZeroRunBits) + kLargeZeroRunMin;
        else if (code == kSmallRepeatCode)
            run = bits.GetBits(kSmallRepeatBits) + kSmallRepeatMin;
        else
            run = bits.GetBits(kLargeRepeatBits) + kLargeRepeatMin;
        // A run may end exactly at the last symbol but not cross it. This check has to come before
        // the memset, which would otherwise write past sizes.
        if (run > left)
            return false;
        if (code == kSmallRepeatCode || code == kLargeRepeatCode)
        {
            // A repeat copies the previous length, so it needs one, and zeros have run codes of
            // their own.
            if (at == 0 || sizes[at - 1] == 0)
                return false;
            std::memset(&sizes[at], sizes[at - 1], run);
        }
        // Zero runs need no write because sizes starts out zeroed. Code 17 followed by the bits
        // 101 skips 5 + 3 = 8 symbols.
        at += run;
    }
    return model.Prepare(std::move(sizes));
}

// The header fields widened to 32 bits in host order. Only the first levels entries of
// levelOffsets are filled in by ParseHeader.
struct Header
{
    uint32_t headerSize, dataSize, width, height, levels, faces, format, flags, userData0, userData1;
    struct Palette
    {
        uint32_t offset, size, count;
    } palettes[4];
    uint32_t tablesSize, tablesOffset;
    uint32_t levelOffsets[kCrunchMaxLevels];
};

// Fills h and proves that the header is consistent and its checksum holds. It does not check the
// palette, table and level offsets against the data; CrunchUnpackBegin does that.
bool ParseHeader(const uint8_t* data, uint32_t size, Header& h)
{
    // The extra four bytes are the first level's offset, since there is at least one level. They
    // make the fixed-offset reads below stay inside the data.
    if (data == nullptr || size < kCrunchHeaderFixedSize + 4)
        return false;
    if (ReadBE(data + kSigOffset, 2) != kCrunchSignature)
        return false;
    h.headerSize = ReadBE(data + kHeaderSizeOffset, 2);
    h.dataSize = ReadBE(data + kDataSizeOffset, 4);
    h.width = ReadBE(data + kWidthOffset, 2);
    h.height = ReadBE(data + kHeightOffset, 2);
    h.levels = data[kLevelsOffset];
    h.faces = data[kFacesOffset];
    h.format = data[kFormatOffset];
    h.flags = ReadBE(data + kFlagsOffset, 2);
    h.userData0 = ReadBE(data + kUserData0Offset, 4);
    h.userData1 = ReadBE(data + kUserData1Offset, 4);
    if (h.levels < 1 || h.levels > kCrunchMaxLevels || h.faces < 1 || h.faces > kCrunchMaxFaces || h.width == 0 || h.height == 0 ||
        h.format >= kCrunchFormatCount)
        return false;
    // The header has to end right behind its level offsets. This comes before the checksum because
    // headerSize decides how many bytes that reads. dataSize may be smaller than size, so trailing
    // bytes are accepted.
    if (h.headerSize != kCrunchHeaderFixedSize + 4 * h.levels || h.headerSize > size || h.dataSize < h.headerSize || h.dataSize > size)
        return false;
    // The sum starts at the data size field, leaving out the signature, the header size and the
    // checksum itself.
    if (ReadBE(data + kHeaderCRCOffset, 2) != CrunchCRC16(data + kDataSizeOffset, h.headerSize - kDataSizeOffset))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* p = data + kPalettesOffset + i * kPaletteBytes;
        h.palettes[i] = {ReadBE(p, 3), ReadBE(p + 3, 3), ReadBE(p + 6, 2)};
    }
    h.tablesSize = ReadBE(data + kTablesSizeOffset, 2);
    h.tablesOffset = ReadBE(data + kTablesOffsetOffset, 3);
    for (uint32_t i = 0; i < h.levels; ++i)
        h.levelOffsets[i] = ReadBE(data + kLevelOffsetsOffset + 4 * i, 4);
    return true;
}

// Comparing size with what is left after offset avoids the overflow that offset + size could have.
// An empty range may lie anywhere up to the end, but one with bytes must not overlap the header.
bool InData(const Header& h, uint32_t offset, uint32_t size)
{
    return offset <= h.dataSize && size <= h.dataSize - offset && (size == 0 || offset >= h.headerSize);
}
} // namespace

// What the levels share once decoded. Palette entries are already in block layout, so unpacking a
// level is mostly index decoding and copying.
struct CrunchUnpackContext
{
    const uint8_t* data = nullptr;
    Header header {};
    // The DXT formats have one colour selector word per palette entry. ETC formats with subblocks
    // have two, the transposed selector first and the plain one second.
    std::vector<uint32_t> colorEndpoints, colorSelectors;
    std::vector<uint16_t> alphaEndpoints, alphaSelectors;
    // In the two arrays, element 0 serves colour and element 1 alpha.
    HuffmanModel reference, endpointDelta[2], selectorIndex[2];

    bool DecodeColorEndpoints();
    bool DecodeColorSelectors();
    bool DecodeAlphaEndpoints();
    bool DecodeAlphaSelectors();
    bool DecodeTables();
    bool UnpackDXT(uint8_t* const* faces, uint32_t rowPitch, uint32_t blocksX, uint32_t blocksY, BitReader& bits, bool alpha);
    bool UnpackETC(uint8_t* const* faces, uint32_t rowPitch, uint32_t blocksX, uint32_t blocksY, BitReader& bits, bool alpha);
};

// A table-free CRC with polynomial 0x1021, one byte per step. Inverting on entry and on exit
// cancels out between calls, so passing one result as the next call's crc continues the sum over
// split data.
uint16_t CrunchCRC16(const uint8_t* data, uint32_t size, uint16_t crc)
{
    crc = uint16_t(~crc);
    for (uint32_t i = 0; i < size; ++i)
    {
        uint16_t q = uint16_t(data[i] ^ (crc >> 8));
        q = uint16_t(q ^ (q >> 4));
        crc = uint16_t((crc << 8) ^ (q << 12) ^ (q << 5) ^ q);
    }
    return uint16_t(~crc);
}

// Returns 0 for a number outside the known formats, and 16 for the known ones not listed.
int GetCrunchFormatBlockBytes(uint32_t format)
{
    switch (format)
    {
    case kCrunchDXT1:
    case kCrunchDXT5A:
    case kCrunchETC1:
    case kCrunchETC2:
    case kCrunchETC1S:
        return 8;
    default:
        return format < kCrunchFormatCount ? 16 : 0;
    }
}

// Looks at the header only, so success does not mean the data checksum holds or that
// CrunchUnpackBegin will accept the format. The caller must set structSize before the call.
bool CrunchGetTextureInfo(const void* data, uint32_t size, CrunchTextureInfo* info)
{
    Header h;
    if (info == nullptr || info->structSize != sizeof(CrunchTextureInfo) || !ParseHeader(static_cast<const uint8_t*>(data), size, h))
        return false;
    info->width = h.width;
    info->height = h.height;
    info->levels = h.levels;
    info->faces = h.faces;
    info->bytesPerBlock = uint32_t(GetCrunchFormatBlockBytes(h.format));
    info->userData0 = h.userData0;
    info->userData1 = h.userData1;
    info->format = h.format;
    info->newerEncoding = (h.flags & kCrunchHeaderFlagNewerEncoding) != 0 ? 1 : 0;
    return true;
}

bool CrunchUnpackContext::DecodeColorEndpoints()
{
    const Header::Palette& p = header.palettes[0];
    BitReader bits(data + p.offset, p.size);
    const bool etc = HasETCColor(header.format), subblocks = HasETCSubblocks(header.format);
    HuffmanModel dm[2];
    // DXT colours use one model for the 5-bit channels and a second for 6-bit green; the four ETC
    // bytes share a single model.
    for (int i = 0; i < (etc ? 1 : 2); ++i)
        if (!ReceiveModel(bits, dm[i]))
            return false;
    colorEndpoints.resize(p.count);
    // These running values are not reset between entries: an entry is stored as differences from
    // the one before it, so the palette can only be decoded from its start.
    uint32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, s;
    for (uint32_t& out : colorEndpoints)
    {
        if (etc)
        {
            for (int shift = 0; shift < 32; shift += 8)
            {
                if (!dm[0].Decode(bits, s))
                    return false;
                a += s << shift;
            }
            // Wraps each byte modulo 32, which lets a positive delta express a decrease: 30 + 5 =
            // 35 becomes 3.
            a &= 0x1F1F1F1F;
            out = subblocks ? a : (a & 0x07000000) << 5 | (a & 0x07000000) << 2 | 0x02000000 | (a & 0x001F1F1F) << 3;
            continue;
        }
        uint32_t* channels[6] = {&a, &b, &c, &d, &e, &f};
        for (int i = 0; i < 6; ++i)
        {
            const bool green = i == 1 || i == 4;
            if (!dm[green ? 1 : 0].Decode(bits, s))
                return false;
            *channels[i] = (*channels[i] + s) & (green ? 63 : 31);
        }
        // Packs two RGB565 colours, the first in the low half. The channels are decoded as red,
        // green, blue of the first colour (a, b, c), then of the second (d, e, f).
        out = c | b << 5 | a << 11 | f << 16 | e << 21 | d << 27;
    }
    return true;
}

bool CrunchUnpackContext::DecodeColorSelectors()
{
    const Header::Palette& p = header.palettes[1];
    BitReader bits(data + p.offset, p.size);
    const bool etc = HasETCColor(header.format), subblocks = HasETCSubblocks(header.format);
    HuffmanModel dm;
    if (!ReceiveModel(bits, dm))
        return false;
    colorSelectors.assign(size_t(p.count) << (subblocks ? 1 : 0), 0);
    uint32_t s = 0, symbol;
    for (uint32_t i = 0; i < p.count; ++i)
    {
        // Each selector is the previous one with eight 4-bit groups flipped.
        for (int shift = 0; shift < 32; shift += 4)
        {
            if (!dm.Decode(bits, symbol))
                return false;
            s ^= symbol << shift;
        }
        if (!etc)
        {
            // Turns linear 2-bit values into DXT indices for all sixteen pixels at once. Linear 0,
            // 1, 2, 3 become 0, 2, 3, 1, because DXT gives the two endpoints the indices 0 and 1.
            colorSelectors[i] = ((s ^ s << 1) & 0xAAAAAAAA) | (s >> 1 & 0x55555555);
            continue;
        }
        // ETC indices go in two 16-bit planes of column-major pixels, each stored big-endian;
        // blocks split side by side use the transposed selector.
        const uint32_t selector = (~s & 0xAAAAAAAA) | (~(s ^ s >> 1) & 0x55555555);
        // In selector the linear values 0, 1, 2, 3 have become 3, 2, 0, 1, the ETC indices from
        // the darkest modifier to the brightest.
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
            {
                // The + 8 swaps the two bytes of a plane, so that Store32 puts them out
                // big-endian. Pixel x = 2, y = 1 is number 9 and lands on bit (9 + 8) & 15 = 1.
                // The index's high bit goes to the lower plane, its low bit to the upper.
                const uint32_t bit = (4 * x + y + 8) & 15;
                if (subblocks)
                {
                    // Swapping the roles of x and y in the shift reads the transposed pixel.
                    const uint32_t t = selector >> (x << 3 | y << 1);
                    colorSelectors[i << 1] |= ((t >> 1 & 1) | (t & 1) << 16) << bit;
                }
                const uint32_t t = selector >> (y << 3 | x << 1);
                colorSelectors[subblocks ? i << 1 | 1 : i] |= ((t >> 1 & 1) | (t & 1) << 16) << bit;
            }
    }
    return true;
}

bool CrunchUnpackContext::DecodeAlphaEndpoints()
{
    const Header::Palette& p = header.palettes[2];
    BitReader bits(data + p.offset, p.size);
    HuffmanModel dm;
    if (!ReceiveModel(bits, dm))
        return false;
    alphaEndpoints.resize(p.count);
    uint32_t a = 0, b = 0, sa, sb;
    for (uint16_t& out : alphaEndpoints)
    {
        if (!dm.Decode(bits, sa) || !dm.Decode(bits, sb))
            return false;
        // Both ends accumulate modulo 256 with one shared model: 250 plus a delta of 10 gives 4.
        a = (a + sa) & 255;
        b = (b + sb) & 255;
        out = uint16_t(a | b << 8);
    }
    return true;
}

bool CrunchUnpackContext::DecodeAlphaSelectors()
{
    const Header::Palette& p = header.palettes[3];
    BitReader bits(data + p.offset, p.size);
    const bool etc = HasETCAlpha(header.format);
    HuffmanModel dm;
    if (!ReceiveModel(bits, dm))
        return false;
    // Three 16-bit words hold the 48 index bits of one block; the ETC formats keep two such sets
    // per selector.
    alphaSelectors.assign(size_t(p.count) * (etc ? 6 : 3), 0);
    uint64_t s = 0;
    uint32_t symbol;
    for (uint32_t i = 0; i < p.count; ++i)
    {
        // Eight 6-bit groups (two pixels of linear 3-bit values) flipped from the previous one.
        for (int shift = 0; shift < 48; shift += 6)
        {
            if (!dm.Decode(bits, symbol))
                return false;
            s ^= uint64_t(symbol) << shift;
        }
        // A symbol wider than six bits in the last group could set bits above the 48 in use, and
        // those would carry over into later selectors.
        s &= (uint64_t(1) << 48) - 1;
        auto linear = [&](uint32_t x, uint32_t y) { return uint32_t(s >> (3 * (4 * y + x))) & 7; };
        uint16_t* out = &alphaSelectors[size_t(i) * (etc ? 6 : 3)];
        if (!etc)
        {
            uint64_t w = 0;
            for (uint32_t pixel = 0; pixel < 16; ++pixel)
                w |= uint64_t(kDXT5AlphaFromLinear[linear(pixel & 3, pixel >> 2)]) << (3 * pixel);
            for (int j = 0; j < 3; ++j)
                out[j] = uint16_t(w >> (16 * j));
            continue;
        }
        // EAC indices: 48 bits big-endian, column-major; the first three words hold the
        // transposed selector (blocks split side by side), the next three the selector itself.
        for (int transposed = 1; transposed >= 0; --transposed)
        {
            uint64_t v = 0;
            // The first pixel takes the top three bits, 47 to 45, and the following ones go down
            // from there, column by column.
            for (uint32_t x = 0; x < 4; ++x)
                for (uint32_t y = 0; y < 4; ++y)
                    v |= uint64_t(kEACFromLinear[transposed ? linear(y, x) : linear(x, y)]) << (45 - 3 * (4 * x + y));
            uint16_t* words = out + (transposed ? 0 : 3);
            // Each word gets its two bytes swapped, so that a little-endian store yields the
            // big-endian order. Word 0 has bits 47 to 40 in its low byte and 39 to 32 in its high
            // byte.
            for (int j = 0; j < 3; ++j)
                words[j] = uint16_t((v >> (40 - 16 * j) & 0xFF) | (v >> (32 - 16 * j) & 0xFF) << 8);
        }
    }
    return true;
}

// All the models sit in one bit stream, so the order of reads is fixed. The alpha pair is present
// whenever the alpha endpoint palette has entries, and CrunchUnpackBegin has already insisted on
// that for formats with alpha.
bool CrunchUnpackContext::DecodeTables()
{
    BitReader bits(data + header.tablesOffset, header.tablesSize);
    if (!ReceiveModel(bits, reference))
        return false;
    if (header.palettes[0].count != 0 && (!ReceiveModel(bits, endpointDelta[0]) || !ReceiveModel(bits, selectorIndex[0])))
        return false;
    if (header.palettes[2].count != 0 && (!ReceiveModel(bits, endpointDelta[1]) || !ReceiveModel(bits, selectorIndex[1])))
        return false;
    return true;
}

// Returns a context the caller must hand to CrunchUnpackEnd, or null on any failure. Until
// release() the unique_ptr frees a half-built context on the early returns.
CrunchUnpackContext* CrunchUnpackBegin(const void* data, uint32_t size)
{
    auto context = std::unique_ptr<CrunchUnpackContext>(new (std::nothrow) CrunchUnpackContext);
    if (context == nullptr)
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    Header& h = context->header;
    if (!ParseHeader(bytes, size, h) || !(h.flags & kCrunchHeaderFlagNewerEncoding))
        return nullptr;
    // ParseHeader has established headerSize <= dataSize <= size, so this length cannot wrap and
    // the read stays within the data.
    if (ReadBE(bytes + kDataCRCOffset, 2) != CrunchCRC16(bytes + h.headerSize, h.dataSize - h.headerSize))
        return nullptr;
    const uint32_t f = h.format;
    const bool color = f == kCrunchDXT1 || (f >= kCrunchDXT5 && f <= kCrunchDXT5AGBR) || f == kCrunchETC1 || f == kCrunchETC2 ||
                       f == kCrunchETC2A;
    const bool alpha = (f >= kCrunchDXT5 && f <= kCrunchDXT5AGBR) || f == kCrunchETC2A;
    if (!color)
        return nullptr;
    // The palette and table readers are built straight from these offsets without further checks,
    // so the ranges have to be proven first.
    for (const Header::Palette& p : h.palettes)
        if (!InData(h, p.offset, p.size))
            return nullptr;
    if (!InData(h, h.tablesOffset, h.tablesSize))
        return nullptr;
    for (uint32_t i = 0; i < h.levels; ++i)
    {
        // A level has no stored size: it ends where the next one starts, and the last ends with
        // the data. Offsets may therefore be equal but never decrease.
        const uint32_t end = i + 1 < h.levels ? h.levelOffsets[i + 1] : h.dataSize;
        if (h.levelOffsets[i] < h.headerSize || h.levelOffsets[i] > end || end > h.dataSize)
            return nullptr;
    }
    if (h.palettes[0].count == 0 || h.palettes[1].count == 0 || (alpha && (h.palettes[2].count == 0 || h.palettes[3].count == 0)))
        return nullptr;
    context->data = bytes;
    if (!context->DecodeColorEndpoints() || !context->DecodeColorSelectors())
        return nullptr;
    if (alpha && (!context->DecodeAlphaEndpoints() || !context->DecodeAlphaSelectors()))
        return nullptr;
    if (!context->DecodeTables())
        return nullptr;
    return context.release();
}

namespace
{
// Moves an index forward by a decoded delta, within the palette.
bool StepIndex(const HuffmanModel& model, BitReader& bits, uint32_t& index, size_t count)
{
    uint32_t delta;
    // With index and delta both below count, the sum is below 2 * count and one subtraction is
    // enough to wrap it. For count 10, index 7 and delta 5 give 12, then 2.
    if (!model.Decode(bits, delta) || delta >= count)
        return false;
    index += delta;
    if (index >= count)
        index -= uint32_t(count);
    return true;
}

bool DecodeIndex(const HuffmanModel& model, BitReader& bits, uint32_t& index, size_t count)
{
    // Selector indices are coded as they are, with no prediction from a neighbour, unlike endpoint
    // indices.
    return model.Decode(bits, index) && index < count;
}

// What a column remembers for the row below: the endpoint indices of its latest block and, from an
// even row, the reference code its odd-row block will use.
struct BlockState
{
    uint32_t reference = 0, color = 0, alpha = 0;
};
} // namespace

bool CrunchUnpackContext::UnpackDXT(uint8_t* const* faces, uint32_t rowPitch, uint32_t blocksX, uint32_t blocksY, BitReader& bits,
    bool alpha)
{
    // Blocks go in pairs of columns and rows; the padding blocks are coded but not written.
    const uint32_t width = (blocksX + 1) & ~1u, height = (blocksY + 1) & ~1u;
    const uint32_t blockBytes = alpha ? 16 : 8;
    std::vector<BlockState> above(width);
    // The running indices and the column state carry over from row to row and from face to face,
    // so the faces of a level have to be decoded in sequence.
    uint32_t color = 0, alphaIndex = 0, group = 0;
    for (uint32_t f = 0; f < header.faces; ++f)
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                // One symbol carries four 2-bit references for a 2x2 group: top left, bottom left,
                // top right, bottom right from the low bits up. The value 0x24 gives 0, 1, 2, 0.
                // The bottom two wait in above until the next row.
                if (!(y & 1) && !(x & 1) && !reference.Decode(bits, group))
                    return false;
                BlockState& buffer = above[x];
                uint32_t ref;
                if (y & 1)
                    ref = buffer.reference;
                else
                {
                    ref = group & 3;
                    group >>= 2;
                    buffer.reference = group & 3;
                    group >>= 2;
                }
                // Reference 0 steps to a new endpoint by a delta, 1 reuses that of the block
                // decoded just before, and other values take the one from the block above. The
                // running index and the column state agree afterwards in all three cases.
                if (ref == 0)
                {
                    if (!StepIndex(endpointDelta[0], bits, color, colorEndpoints.size()) ||
                        (alpha && !StepIndex(endpointDelta[1], bits, alphaIndex, alphaEndpoints.size())))
                        return false;
                    buffer.color = color;
                    buffer.alpha = alphaIndex;
                }
                else if (ref == 1)
                {
                    buffer.color = color;
                    buffer.alpha = alphaIndex;
                }
                else
                {
                    color = buffer.color;
                    alphaIndex = buffer.alpha;
                }
                uint32_t colorSelector, alphaSelector = 0;
                if (!DecodeIndex(selectorIndex[0], bits, colorSelector, colorSelectors.size()) ||
                    (alpha && !DecodeIndex(selectorIndex[1], bits, alphaSelector, alphaSelectors.size() / 3)))
                    return false;
                // Skipping is only possible here, after the block's symbols are consumed and the
                // prediction state is updated; earlier, the following blocks would decode wrongly.
                if (x >= blocksX || y >= blocksY)
                    continue;
                uint8_t* out = faces[f] + size_t(y) * rowPitch + size_t(x) * blockBytes;
                if (alpha)
                {
                    const uint16_t* s = &alphaSelectors[size_t(alphaSelector) * 3];
                    // The alpha half comes first in the block: two endpoint bytes, then six bytes
                    // of indices, with the colour half behind it.
                    Store32(out, alphaEndpoints[alphaIndex] | uint32_t(s[0]) << 16);
                    Store32(out + 4, s[1] | uint32_t(s[2]) << 16);
                    out += 8;
                }
                Store32(out, colorEndpoints[color]);
                Store32(out + 4, colorSelectors[colorSelector]);
            }
    return true;
}

bool CrunchUnpackContext::UnpackETC(uint8_t* const* faces, uint32_t rowPitch, uint32_t blocksX, uint32_t blocksY, BitReader& bits,
    bool alpha)
{
    const uint32_t width = (blocksX + 1) & ~1u, height = (blocksY + 1) & ~1u;
    const uint32_t blockBytes = alpha ? 16 : 8;
    // Two entries per column: the block's first endpoint, and its second one for the diagonal.
    std::vector<BlockState> above(size_t(width) * 2);
    uint32_t color = 0, diagonal = 0, alphaIndex = 0, diagonalAlpha = 0, group;
    for (uint32_t f = 0; f < header.faces; ++f)
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                BlockState& buffer = above[x << 1];
                BlockState& second = above[x << 1 | 1];
                uint32_t ref;
                if (y & 1)
                    ref = buffer.reference;
                else
                {
                    if (!reference.Decode(bits, group))
                        return false;
                    // A symbol covers two vertically adjacent blocks. Bits 0-1 and 4-5 belong to
                    // this one, bits 2-3 and 6-7 to the one below. The low pair picks the
                    // endpoint's source, the high pair the second endpoint and the split.
                    ref = (group & 3) | (group >> 2 & 12);
                    buffer.reference = (group >> 2 & 3) | (group >> 4 & 12);
                }
                switch (ref & 3)
                {
                case 0:
                    if (!StepIndex(endpointDelta[0], bits, color, colorEndpoints.size()) ||
                        (alpha && !StepIndex(endpointDelta[1], bits, alphaIndex, alphaEndpoints.size())))
                        return false;
                    buffer.color = color;
                    buffer.alpha = alphaIndex;
                    break;
                case 1:
                    buffer.color = color;
                    buffer.alpha = alphaIndex;
                    break;
                case 3:
                    // diagonal still holds the second endpoint of the block above and to the left,
                    // saved when the previous column overwrote its entry.
                    buffer.color = color = diagonal;
                    buffer.alpha = alphaIndex = diagonalAlpha;
                    break;
                default:
                    color = buffer.color;
                    alphaIndex = buffer.alpha;
                }
                ref >>= 2;
                // Has to be taken before the optional step below, which moves color on to the
                // second endpoint.
                const uint32_t first = colorEndpoints[color];
                uint32_t selector, alphaSelector = 0;
                if (!DecodeIndex(selectorIndex[0], bits, selector, colorSelectors.size() / 2) ||
                    (alpha && !DecodeIndex(selectorIndex[1], bits, alphaSelector, alphaSelectors.size() / 6)))
                    return false;
                // Zero means both halves share one endpoint. Otherwise the second is a delta from
                // the first, and it becomes the running index that the next block's reference 1
                // picks up. Alpha has no second endpoint.
                if (ref != 0 && !StepIndex(endpointDelta[0], bits, color, colorEndpoints.size()))
                    return false;
                // The old value is saved before the entry is replaced, as the next column needs it
                // for reference 3.
                diagonal = second.color;
                diagonalAlpha = second.alpha;
                second.color = color;
                second.alpha = alphaIndex;
                if (x >= blocksX || y >= blocksY)
                    continue;
                uint8_t e0[4], e1[4], block[4];
                Store32(e0, first);
                Store32(e1, colorEndpoints[color]);
                // Set when the halves are stacked, clear when they lie side by side. It also
                // selects between the plain and the transposed selectors below.
                const uint32_t flip = (ref >> 1) ^ 1;
                uint32_t diff = 1;
                for (int c = 0; diff && c < 3; ++c)
                    diff = e0[c] + 3 >= e1[c] && e1[c] + 4 >= e0[c] ? diff : 0;
                // For 10 and 8 the differential byte is 10 << 3 | 6 = 0x56. For 10 and 20 the
                // difference does not fit, so both drop their lowest bit and are stored as 4-bit
                // values: 0x50 | 10 = 0x5A.
                for (int c = 0; c < 3; ++c)
                    block[c] = uint8_t(diff ? e0[c] << 3 | ((e1[c] - e0[c]) & 7) : ((e0[c] << 3) & 0xF0) | e1[c] >> 1);
                block[3] = uint8_t(e0[3] << 5 | e1[3] << 2 | diff << 1 | flip);
                uint8_t* out = faces[f] + size_t(y) * rowPitch + size_t(x) * blockBytes;
                if (alpha)
                {
                    const uint16_t* s = &alphaSelectors[size_t(alphaSelector) * 6 + (flip ? 3 : 0)];
                    Store32(out, alphaEndpoints[alphaIndex] | uint32_t(s[0]) << 16);
                    Store32(out + 4, s[1] | uint32_t(s[2]) << 16);
                    out += 8;
                }
                std::memcpy(out, block, 4);
                Store32(out + 4, colorSelectors[selector << 1 | flip]);
            }
    return true;
}

// Writes one level of all faces, each buffer holding at least faceBytes. On false from the block
// decoding, blocks before the failure have already been written.
bool CrunchUnpackLevel(CrunchUnpackContext* context, void* const* faces, uint32_t faceBytes, uint32_t rowPitch, uint32_t level)
{
    if (context == nullptr || faces == nullptr || level >= context->header.levels)
        return false;
    const Header& h = context->header;
    const uint32_t width = std::max(h.width >> level, 1u), height = std::max(h.height >> level, 1u);
    // Partial blocks count as whole ones: a width of 50 at level 1 is 25 pixels, which makes 7
    // blocks.
    const uint32_t blocksX = (width + 3) >> 2, blocksY = (height + 3) >> 2;
    const uint32_t blockBytes = uint32_t(GetCrunchFormatBlockBytes(h.format));
    // The product is taken in 64 bits so that a large pitch cannot wrap and pass the test.
    if (rowPitch < blocksX * blockBytes || rowPitch % 4 != 0 || uint64_t(rowPitch) * blocksY > faceBytes)
        return false;
    for (uint32_t f = 0; f < h.faces; ++f)
        if (faces[f] == nullptr)
            return false;
    const uint32_t start = h.levelOffsets[level];
    const uint32_t end = level + 1 < h.levels ? h.levelOffsets[level + 1] : h.dataSize;
    BitReader bits(context->data + start, end - start);
    uint8_t* out[kCrunchMaxFaces];
    for (uint32_t f = 0; f < h.faces; ++f)
        out[f] = static_cast<uint8_t*>(faces[f]);
    switch (h.format)
    {
    case kCrunchDXT1:
        return context->UnpackDXT(out, rowPitch, blocksX, blocksY, bits, false);
    case kCrunchETC1:
    case kCrunchETC2:
        return context->UnpackETC(out, rowPitch, blocksX, blocksY, bits, false);
    case kCrunchETC2A:
        return context->UnpackETC(out, rowPitch, blocksX, blocksY, bits, true);
    // CrunchUnpackBegin lets no formats through besides those above and the DXT5 range, so what
    // arrives here has alpha.
    default:
        return context->UnpackDXT(out, rowPitch, blocksX, blocksY, bits, true);
    }
}

// The context is invalid afterwards; the compressed data still belongs to the caller.
bool CrunchUnpackEnd(CrunchUnpackContext* context)
{
    if (context == nullptr)
        return false;
    delete context;
    return true;
}
