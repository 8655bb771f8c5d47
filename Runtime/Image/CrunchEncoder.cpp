/*
 * Turns palettes and per-block palette indices into a complete crunch stream, or into an empty
 * vector when the input is refused. EncodeCrunch checks the input, turns the palettes into delta
 * or XOR symbols, and codes the blocks of each mip level as references to neighbouring endpoints
 * plus deltas and selectors. Huffman lengths depend on symbol frequencies, so symbols are first
 * collected in a SymbolStream and only then written through Model and BitWriter. A palette carries
 * its own models, while all levels share one set. WriteCrunchFile puts the pieces behind the
 * header and fills the header in.
 */
#include "Runtime/Image/CrunchEncoder.h"

#include "Runtime/Image/CrunchCoding.h"
#include "Runtime/Image/CrunchDecoder.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

using namespace crunch;

namespace
{
// Packs values into bytes, most significant bit first. The unfinished byte waits in m_Byte with
// m_Count bits in it, so a value may straddle two bytes.
class BitWriter
{
public:
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
        {
            m_Byte = uint8_t(m_Byte << 1 | (value >> i & 1));
            if (++m_Count == 8)
            {
                m_Bytes.push_back(m_Byte);
                m_Byte = 0;
                m_Count = 0;
            }
        }
    }

    std::vector<uint8_t> Finish()
    {
        // The last partial byte is padded with zero bits on its low side: after the bits 101 it
        // becomes 0xA0.
        if (m_Count != 0)
            m_Bytes.push_back(uint8_t(m_Byte << (8 - m_Count)));
        m_Byte = 0;
        m_Count = 0;
        return std::move(m_Bytes);
    }

private:
    std::vector<uint8_t> m_Bytes;
    uint8_t m_Byte = 0;
    int m_Count = 0;
};

// Huffman code lengths of at most maxSize bits; frequencies are flattened until they fit.
std::vector<uint8_t> BuildCodeSizes(std::vector<uint32_t> frequencies, int maxSize)
{
    std::vector<uint8_t> sizes(frequencies.size(), 0);
    for (;;)
    {
        std::vector<uint32_t> used;
        for (uint32_t s = 0; s < frequencies.size(); ++s)
            if (frequencies[s] != 0)
                used.push_back(s);
        // A lone leaf would have depth 0, the same as an unused symbol, so it gets a one-bit code.
        // With nothing used, all lengths stay 0.
        if (used.size() <= 1)
        {
            for (uint32_t s : used)
                sizes[s] = 1;
            return sizes;
        }
        // Tree nodes: leaves first, then merges; parent links give each leaf's depth.
        std::vector<int> parent(used.size() * 2, -1);
        using Node = std::pair<uint64_t, int>;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
        for (size_t i = 0; i < used.size(); ++i)
            queue.push({frequencies[used[i]], int(i)});
        int next = int(used.size());
        while (queue.size() > 1)
        {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.second] = parent[b.second] = next;
            queue.push({a.first + b.first, next++});
        }
        int deepest = 0;
        for (size_t i = 0; i < used.size(); ++i)
        {
            int depth = 0;
            for (int n = int(i); parent[n] != -1; n = parent[n])
                ++depth;
            sizes[used[i]] = uint8_t(depth);
            deepest = std::max(deepest, depth);
        }
        if (deepest <= maxSize)
            return sizes;
        // Halving with rounding up evens out the weights but keeps every used symbol used: 5
        // becomes 3, 1 stays 1. Once all weights are 1 the tree is balanced, so the loop ends as
        // long as at most 2^maxSize symbols are used.
        for (uint32_t& f : frequencies)
            if (f != 0)
                f = (f + 1) / 2;
    }
}

// Derives codes from lengths alone, so only the lengths need sending. Shorter codes come first,
// and equal lengths rise with the symbol: sizes {2, 1, 2} give the codes 10, 0 and 11. No size may
// exceed kMaxCodeSize.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& sizes)
{
    uint32_t counts[kMaxCodeSize + 1] = {}, next[kMaxCodeSize + 1] = {};
    for (uint8_t s : sizes)
        if (s != 0)
            ++counts[s];
    uint32_t code = 0;
    for (int len = 1; len <= kMaxCodeSize; ++len)
    {
        next[len] = code;
        code = (code + counts[len]) << 1;
    }
    std::vector<uint32_t> codes(sizes.size(), 0);
    for (size_t s = 0; s < sizes.size(); ++s)
        if (sizes[s] != 0)
            codes[s] = next[sizes[s]]++;
    return codes;
}

// A model's codes built from the symbols it will carry.
struct Model
{
    std::vector<uint8_t> sizes;
    std::vector<uint32_t> codes;

    static Model From(const std::vector<uint32_t>& symbols)
    {
        Model m;
        // The alphabet ends at the highest symbol seen. Without symbols it is empty, and Send
        // writes just a zero count.
        uint32_t top = 0;
        for (uint32_t s : symbols)
            top = std::max(top, s + 1);
        std::vector<uint32_t> frequencies(top, 0);
        for (uint32_t s : symbols)
            ++frequencies[s];
        m.sizes = BuildCodeSizes(frequencies, kMaxCodeSize);
        m.codes = CanonicalCodes(m.sizes);
        return m;
    }

    void Send(BitWriter& out) const
    {
        out.Put(uint32_t(sizes.size()), kSymbolCountBits);
        if (sizes.empty())
            return;
        // The code lengths are Huffman coded themselves. Length 0 counts as a symbol here, because
        // gaps in the alphabet must be sent too.
        std::vector<uint32_t> lengthFrequencies(kCodeLengthCodeCount, 0);
        for (uint8_t s : sizes)
            ++lengthFrequencies[s];
        const std::vector<uint8_t> lengthSizes = BuildCodeSizes(lengthFrequencies, 7);
        const std::vector<uint32_t> lengthCodes = CanonicalCodes(lengthSizes);
        // Zero lengths at the end of the order are cut off, but those between used ones are sent.
        int sent = 1;
        for (int i = 0; i < kCodeLengthCodeCount; ++i)
            if (lengthSizes[kCodeLengthOrder[i]] != 0)
                sent = i + 1;
        out.Put(uint32_t(sent), kCodeLengthCountBits);
        for (int i = 0; i < sent; ++i)
            out.Put(lengthSizes[kCodeLengthOrder[i]], kCodeLengthSizeBits);
        for (uint8_t s : sizes)
            out.Put(lengthCodes[s], lengthSizes[s]);
    }

    // The symbol must be one that From was given; another one inside the alphabet has size 0 and
    // writes no bits.
    void Put(BitWriter& out, uint32_t symbol) const { out.Put(codes[symbol], sizes[symbol]); }
};

// A symbol stream over several models, sent with the models built from it.
struct SymbolStream
{
    std::vector<std::pair<int, uint32_t>> symbols;
    void Add(int model, uint32_t symbol) { symbols.push_back({model, symbol}); }
};

// All tables go ahead of the first symbol. The symbols then keep their original order, mixed
// across models, and their model numbers must be below modelCount.
std::vector<uint8_t> EncodeWithOwnModels(const SymbolStream& stream, int modelCount)
{
    std::vector<std::vector<uint32_t>> perModel(modelCount);
    for (const auto& [m, s] : stream.symbols)
        perModel[m].push_back(s);
    BitWriter out;
    std::vector<Model> models;
    for (const auto& symbols : perModel)
    {
        models.push_back(Model::From(symbols));
        models.back().Send(out);
    }
    for (const auto& [m, s] : stream.symbols)
        models[m].Put(out, s);
    return out.Finish();
}

// The step between two palette indices, wrapping at count: from 5 to 1 among 8 entries it is (1 +
// 8 - 5) % 8 = 4. Adding count first avoids a negative difference. Both indices must be below
// count, which must not be 0.
uint32_t Delta(uint32_t to, uint32_t from, size_t count)
{
    return uint32_t((to + count - from) % count);
}

enum LevelModel
{
    kReference,
    kColorDelta,
    kColorSelector,
    kAlphaDelta,
    kAlphaSelector,
    kLevelModelCount
};

struct Endpoints
{
    uint32_t reference = 0, color = 0, alpha = 0;
};

// One level's layout in blocks: the visible blocks and the even-sized grid the reader walks.
struct LevelGrid
{
    // blocksX and blocksY count the caller's blocks; width and height round them up to even, so
    // that the groups of two rows or two by two blocks are complete.
    uint32_t blocksX, blocksY, width, height;
    bool etc, alpha;
};

// Covers the indices the format uses. The second endpoint matters only with ETC colour and the
// alpha indices only with alpha, so elsewhere those fields may hold anything.
bool LevelCodesInRange(const CrunchEncoderInput& in, const std::vector<CrunchBlockCodes>& blocks, const LevelGrid& grid)
{
    for (const CrunchBlockCodes& b : blocks)
        if (b.colorEndpoint >= in.colorEndpoints.size() || b.colorSelector >= in.colorSelectors.size() ||
            (grid.etc && b.secondColorEndpoint >= in.colorEndpoints.size()) ||
            (grid.alpha && (b.alphaEndpoint >= in.alphaEndpoints.size() || b.alphaSelector >= in.alphaSelectors.size())))
            return false;
    return true;
}

// Each block's reference codes and the symbols that follow them, in read order.
struct LevelCoding
{
    // reference: 0 is a delta, 1 the running endpoints, 2 the entry from the row above, 3 the
    // diagonal. second: 0 means no further endpoint symbol, 1 a delta with flip set, 2 a delta
    // with flip clear.
    struct Coded
    {
        uint32_t reference = 1, second = 0;
    };
    // A symbol held back because the reference group written before it also describes the row
    // below, which has not been coded yet at that point.
    struct Pending
    {
        int model;
        uint32_t symbol;
    };
    std::vector<Coded> coded;
    std::vector<std::vector<Pending>> perBlock;
};

// Pass one: simulates the reader's endpoint references (the previous block, the one above, the diagonal).
LevelCoding CodeLevelReferences(const CrunchEncoderInput& in, const std::vector<CrunchBlockCodes>& blocks, const LevelGrid& grid)
{
    const bool etc = grid.etc, alpha = grid.alpha;
    const uint32_t blocksX = grid.blocksX, blocksY = grid.blocksY, width = grid.width, height = grid.height;
    LevelCoding out;
    out.coded.resize(size_t(in.faces) * width * height);
    out.perBlock.resize(out.coded.size());
    // ETC keeps two entries per column: the even one for the block's first endpoints, the odd one
    // for those in force after its second half. Other formats keep one.
    std::vector<Endpoints> above(size_t(width) * 2);
    // These start at index 0 and run on across rows and faces, so a row's first block can refer to
    // the last block of the row before.
    uint32_t color = 0, alphaIndex = 0, diagonal = 0, diagonalAlpha = 0;
    const size_t nColors = in.colorEndpoints.size(), nAlphas = in.alphaEndpoints.size();
    for (uint32_t f = 0; f < in.faces; ++f)
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                const size_t at = (size_t(f) * height + y) * width + x;
                std::vector<LevelCoding::Pending>& pending = out.perBlock[at];
                const bool visible = x < blocksX && y < blocksY;
                const CrunchBlockCodes b = visible ? blocks[(size_t(f) * blocksY + y) * blocksX + x] : CrunchBlockCodes {};
                // A padding block asks for the running endpoints, so it takes reference 1 and
                // needs no delta. Without alpha the running alpha index stays 0 and only colour
                // decides.
                const uint32_t wantColor = visible ? b.colorEndpoint : color, wantAlpha = visible && alpha ? b.alphaEndpoint : alphaIndex;
                Endpoints& buffer = above[etc ? x << 1 : x];
                uint32_t ref;
                if (wantColor == color && wantAlpha == alphaIndex)
                {
                    ref = 1;
                    // The row below must find this block's endpoints here, not those of an older
                    // row.
                    buffer.color = color;
                    buffer.alpha = alphaIndex;
                }
                else if (wantColor == buffer.color && wantAlpha == buffer.alpha)
                {
                    ref = 2;
                    color = buffer.color;
                    alphaIndex = buffer.alpha;
                }
                else if (etc && wantColor == diagonal && wantAlpha == diagonalAlpha)
                {
                    ref = 3;
                    buffer.color = color = diagonal;
                    buffer.alpha = alphaIndex = diagonalAlpha;
                }
                else
                {
                    ref = 0;
                    pending.push_back({kColorDelta, Delta(wantColor, color, nColors)});
                    if (alpha)
                        pending.push_back({kAlphaDelta, Delta(wantAlpha, alphaIndex, nAlphas)});
                    buffer.color = color = wantColor;
                    buffer.alpha = alphaIndex = wantAlpha;
                }
                pending.push_back({kColorSelector, visible ? b.colorSelector : 0});
                if (alpha)
                    pending.push_back({kAlphaSelector, visible ? b.alphaSelector : 0});
                out.coded[at].reference = ref;
                if (!etc)
                    continue;
                uint32_t second = 0;
                // Only flip with two equal endpoints can go without a symbol. With flip clear,
                // code 2 has to carry the orientation even when the delta is 0.
                if (visible && !(b.flip && b.secondColorEndpoint == b.colorEndpoint))
                {
                    second = b.flip ? 1 : 2;
                    pending.push_back({kColorDelta, Delta(b.secondColorEndpoint, color, nColors)});
                    color = b.secondColorEndpoint;
                }
                out.coded[at].second = second;
                Endpoints& diagonalEntry = above[x << 1 | 1];
                // The old entry comes from the row above in this column, which is the diagonal of
                // the next block. It must be read before this block's values replace it.
                diagonal = diagonalEntry.color;
                diagonalAlpha = diagonalEntry.alpha;
                diagonalEntry.color = color;
                diagonalEntry.alpha = alphaIndex;
            }
    return out;
}

// Pass two: the reference groups ahead of the blocks they describe.
void EmitLevelSymbols(const CrunchEncoderInput& in, const LevelCoding& coding, const LevelGrid& grid, SymbolStream& stream)
{
    const uint32_t width = grid.width;
    const std::vector<LevelCoding::Coded>& coded = coding.coded;
    for (uint32_t f = 0; f < in.faces; ++f)
        for (uint32_t y = 0; y < grid.height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                const size_t at = (size_t(f) * grid.height + y) * width + x;
                if (!(y & 1))
                {
                    const LevelCoding::Coded& here = coded[at];
                    const LevelCoding::Coded& below = coded[at + width];
                    // Four 2-bit fields form one symbol. ETC joins a block with the one below it:
                    // references 1 and 0 with second codes 2 and 0 give 1 | 2 << 4 = 33. Other
                    // formats join two by two references, so four times reference 1 gives 85.
                    if (grid.etc)
                        stream.Add(kReference, here.reference | below.reference << 2 | here.second << 4 | below.second << 6);
                    else if (!(x & 1))
                        stream.Add(kReference, here.reference | below.reference << 2 | coded[at + 1].reference << 4 |
                                                   coded[at + width + 1].reference << 6);
                }
                for (const LevelCoding::Pending& p : coding.perBlock[at])
                    stream.Add(p.model, p.symbol);
            }
}

// Simulates the reader's references over one level and records every symbol in read order.
bool EncodeLevel(const CrunchEncoderInput& in, uint32_t level, SymbolStream& stream)
{
    // Sizes stop at 1 pixel and partial blocks count as whole ones: a width of 20 gives 5 blocks
    // and a grid width of 6.
    const uint32_t w = std::max(in.width >> level, 1u), h = std::max(in.height >> level, 1u);
    LevelGrid grid;
    grid.blocksX = (w + 3) >> 2;
    grid.blocksY = (h + 3) >> 2;
    grid.width = (grid.blocksX + 1) & ~1u;
    grid.height = (grid.blocksY + 1) & ~1u;
    grid.etc = HasETCColor(in.format);
    grid.alpha = in.format == kCrunchDXT5 || in.format == kCrunchETC2A;
    const std::vector<CrunchBlockCodes>& blocks = in.levels[level];
    if (blocks.size() != size_t(in.faces) * grid.blocksX * grid.blocksY || !LevelCodesInRange(in, blocks, grid))
        return false;
    EmitLevelSymbols(in, CodeLevelReferences(in, blocks, grid), grid, stream);
    return true;
}

// Overwrites bytes that must already exist in out, most significant first: 0x1234 in three bytes
// is 00 12 34. Higher bytes of a larger value are dropped.
void PutBE(std::vector<uint8_t>& out, uint32_t offset, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[offset + i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}
} // namespace

namespace
{
// A format the encoder writes, sizes and counts the file can hold, and the palettes it needs.
bool IsCrunchEncodable(const CrunchEncoderInput& in)
{
    const uint32_t f = in.format;
    const bool alpha = f == kCrunchDXT5 || f == kCrunchETC2A;
    if (!(f == kCrunchDXT1 || f == kCrunchDXT5 || f == kCrunchETC1 || f == kCrunchETC2 || f == kCrunchETC2A))
        return false;
    // Width and height are stored in two bytes. A delta can reach the palette size minus one and
    // becomes a symbol, hence the kMaxSymbols limit. Palettes in use must not be empty, since
    // Delta divides by the endpoint counts.
    if (in.width == 0 || in.height == 0 || in.width > 0xFFFF || in.height > 0xFFFF || in.faces < 1 || in.faces > kCrunchMaxFaces ||
        in.levels.empty() || in.levels.size() > kCrunchMaxLevels || in.colorEndpoints.empty() || in.colorSelectors.empty() ||
        in.colorEndpoints.size() > kMaxSymbols || in.colorSelectors.size() > kMaxSymbols || in.alphaEndpoints.size() > kMaxSymbols ||
        in.alphaSelectors.size() > kMaxSymbols || (alpha && (in.alphaEndpoints.empty() || in.alphaSelectors.empty())))
        return false;

    return true;
}

// Each palette value as a delta (endpoints) or flipped bits (selectors) from the previous one.
SymbolStream ColorEndpointSymbols(const std::vector<uint32_t>& endpoints, bool etc)
{
    SymbolStream symbols;
    uint32_t previous = 0;
    for (uint32_t e : endpoints)
    {
        // The four byte-wide fields share model 0. Differences wrap at 32: a step from 3 to 1 is
        // sent as 30, and 3 + 30 wraps back to 1.
        if (etc)
            for (int shift = 0; shift < 32; shift += 8)
                symbols.Add(0, ((e >> shift) - (previous >> shift)) & 31);
        else
        {
            // Red, green and blue of the low colour, then of the high one. Six-bit green has model
            // 1, while red and blue share model 0.
            static const int kShifts[6] = {11, 5, 0, 27, 21, 16};
            for (int i = 0; i < 6; ++i)
            {
                const bool green = i == 1 || i == 4;
                const uint32_t mask = green ? 63 : 31;
                // Masking after the subtraction is enough, since bits above the field cannot
                // change the low bits of the difference.
                symbols.Add(green ? 1 : 0, ((e >> kShifts[i]) - (previous >> kShifts[i])) & mask);
            }
        }
        previous = e;
    }
    return symbols;
}

// Eight 4-bit symbols per entry, lowest first, each covering two pixels. An entry equal to the
// previous one gives eight zeros; the first is compared with 0 and goes out unchanged.
SymbolStream ColorSelectorSymbols(const std::vector<uint32_t>& selectors)
{
    SymbolStream symbols;
    uint32_t previous = 0;
    for (uint32_t s : selectors)
    {
        for (int shift = 0; shift < 32; shift += 4)
            symbols.Add(0, ((s ^ previous) >> shift) & 15);
        previous = s;
    }
    return symbols;
}

// Two differences modulo 256 per entry, low byte first: a step from 250 to 4 is sent as 10.
SymbolStream AlphaEndpointSymbols(const std::vector<uint32_t>& endpoints)
{
    SymbolStream symbols;
    uint32_t previous = 0;
    for (uint32_t e : endpoints)
    {
        symbols.Add(0, ((e & 255) - (previous & 255)) & 255);
        symbols.Add(0, ((e >> 8 & 255) - (previous >> 8 & 255)) & 255);
        previous = e;
    }
    return symbols;
}

// Sixteen 3-bit values make eight symbols of two pixels each; bits from 48 up are ignored.
SymbolStream AlphaSelectorSymbols(const std::vector<uint64_t>& selectors)
{
    SymbolStream symbols;
    uint64_t previousAlpha = 0;
    for (uint64_t s : selectors)
    {
        for (int shift = 0; shift < 48; shift += 6)
            symbols.Add(0, uint32_t((s ^ previousAlpha) >> shift) & 63);
        previousAlpha = s;
    }
    return symbols;
}

// The levels' symbols coded with models shared by all levels: the models' tables and each
// level's bytes.
bool EncodeCrunchLevels(const CrunchEncoderInput& in, bool alpha, std::vector<uint8_t>& tableBytes, std::vector<std::vector<uint8_t>>& levelBytes)
{
    SymbolStream levelSymbols;
    std::vector<size_t> levelEnds;
    for (uint32_t level = 0; level < in.levels.size(); ++level)
    {
        if (!EncodeLevel(in, level, levelSymbols))
            return false;
        levelEnds.push_back(levelSymbols.symbols.size());
    }
    // The shared models need the symbols of all levels, so no level can be written before every
    // level is collected.
    std::vector<std::vector<uint32_t>> perModel(kLevelModelCount);
    for (const auto& [m, s] : levelSymbols.symbols)
        perModel[m].push_back(s);
    std::vector<Model> models;
    for (const auto& symbols : perModel)
        models.push_back(Model::From(symbols));
    BitWriter tables;
    models[kReference].Send(tables);
    models[kColorDelta].Send(tables);
    models[kColorSelector].Send(tables);
    if (alpha)
    {
        models[kAlphaDelta].Send(tables);
        models[kAlphaSelector].Send(tables);
    }
    size_t begin = 0;
    for (size_t end : levelEnds)
    {
        // A new writer starts each level on a byte boundary, so that the header can give its
        // position as a byte offset.
        BitWriter out;
        for (size_t i = begin; i < end; ++i)
            models[levelSymbols.symbols[i].first].Put(out, levelSymbols.symbols[i].second);
        levelBytes.push_back(out.Finish());
        begin = end;
    }

    tableBytes = tables.Finish();
    return true;
}

// The header, the palettes, the tables and the levels, with their offsets and checksums.
std::vector<uint8_t> WriteCrunchFile(const CrunchEncoderInput& in, const std::vector<uint8_t> (&palettes)[4], const uint32_t (&counts)[4],
    const std::vector<uint8_t>& tableBytes, const std::vector<std::vector<uint8_t>>& levelBytes)
{
    const uint32_t f = in.format;
    const uint32_t levels = uint32_t(in.levels.size());
    const uint32_t headerSize = kCrunchHeaderFixedSize + 4 * levels;
    std::vector<uint8_t> out(headerSize, 0);
    auto append = [&](const std::vector<uint8_t>& bytes) {
        const uint32_t at = uint32_t(out.size());
        out.insert(out.end(), bytes.begin(), bytes.end());
        return at;
    };
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t at = append(palettes[i]);
        const uint32_t p = kPalettesOffset + i * kPaletteBytes;
        PutBE(out, p, palettes[i].empty() ? 0 : at, 3);
        PutBE(out, p + 3, uint32_t(palettes[i].size()), 3);
        PutBE(out, p + 6, counts[i], 2);
    }
    const uint32_t tablesAt = append(tableBytes);
    PutBE(out, kTablesSizeOffset, uint32_t(tableBytes.size()), 2);
    PutBE(out, kTablesOffsetOffset, tablesAt, 3);
    for (uint32_t level = 0; level < levels; ++level)
        PutBE(out, kLevelOffsetsOffset + 4 * level, append(levelBytes[level]), 4);
    // The three-byte offsets and the two-byte table size cannot hold more, and PutBE would have
    // cut them short, so the result is dropped.
    if (out.size() > 0xFFFFFF || tableBytes.size() > 0xFFFF)
        return {};

    PutBE(out, kSigOffset, kCrunchSignature, 2);
    PutBE(out, kHeaderSizeOffset, headerSize, 2);
    PutBE(out, kDataSizeOffset, uint32_t(out.size()), 4);
    PutBE(out, kWidthOffset, in.width, 2);
    PutBE(out, kHeightOffset, in.height, 2);
    out[kLevelsOffset] = uint8_t(levels);
    out[kFacesOffset] = uint8_t(in.faces);
    out[kFormatOffset] = uint8_t(f);
    PutBE(out, kFlagsOffset, kCrunchHeaderFlagNewerEncoding, 2);
    PutBE(out, kDataCRCOffset, CrunchCRC16(out.data() + headerSize, uint32_t(out.size()) - headerSize), 2);
    // This checksum covers the header from kDataSizeOffset to its end, so every field in that
    // range must be final before it is computed.
    PutBE(out, kHeaderCRCOffset, CrunchCRC16(out.data() + kDataSizeOffset, headerSize - kDataSizeOffset), 2);
    return out;
}
} // namespace

std::vector<uint8_t> EncodeCrunch(const CrunchEncoderInput& in)
{
    if (!IsCrunchEncodable(in))
        return {};
    const uint32_t f = in.format;
    const bool etc = HasETCColor(f);
    const bool alpha = f == kCrunchDXT5 || f == kCrunchETC2A;
    const SymbolStream colorEndpoints = ColorEndpointSymbols(in.colorEndpoints, etc);
    const SymbolStream colorSelectors = ColorSelectorSymbols(in.colorSelectors);
    const SymbolStream alphaEndpoints = AlphaEndpointSymbols(in.alphaEndpoints);
    const SymbolStream alphaSelectors = AlphaSelectorSymbols(in.alphaSelectors);
    std::vector<uint8_t> tableBytes;
    std::vector<std::vector<uint8_t>> levelBytes;
    if (!EncodeCrunchLevels(in, alpha, tableBytes, levelBytes))
        return {};
    // The model counts must match the numbers used in the streams: DXT colour endpoints use models
    // 0 and 1, the others only 0. Without alpha, both alpha palettes stay empty and their counts
    // are 0.
    const std::vector<uint8_t> palettes[4] = {EncodeWithOwnModels(colorEndpoints, etc ? 1 : 2),
        EncodeWithOwnModels(colorSelectors, 1), alpha ? EncodeWithOwnModels(alphaEndpoints, 1) : std::vector<uint8_t> {},
        alpha ? EncodeWithOwnModels(alphaSelectors, 1) : std::vector<uint8_t> {}};
    const uint32_t counts[4] = {uint32_t(in.colorEndpoints.size()), uint32_t(in.colorSelectors.size()),
        alpha ? uint32_t(in.alphaEndpoints.size()) : 0, alpha ? uint32_t(in.alphaSelectors.size()) : 0};
    return WriteCrunchFile(in, palettes, counts, tableBytes, levelBytes);
}
