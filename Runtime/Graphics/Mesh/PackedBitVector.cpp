/*
 * Packs floats, integers and quaternions into a gapless run of bits and restores them. Each packer
 * settles the bit count, sizes m_Data with zero bytes, then pushes its codes through BitWriter;
 * the unpackers read them back through BitReader, so the order and width of the fields must stay
 * the same on both sides. BitReader has no end check, which is why a caller must have a true
 * IsConsistent before it unpacks data from elsewhere.
 */
#include "Runtime/Graphics/Mesh/PackedBitVector.h"

#include "Runtime/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Running byte and bit cursors over a zero-filled array.
class BitWriter
{
public:
    explicit BitWriter(uint8_t* data)
        : m_Data(data) {}
    // Only ORs ones in, so a stale one in the array would survive where the value has a zero.
    void Write(uint32_t value, int bits)
    {
        for (int b = 0; b < bits; ++b, ++m_Bit)
            if ((value >> b) & 1u)
                m_Data[m_Bit >> 3] |= static_cast<uint8_t>(1u << (m_Bit & 7));
    }

private:
    uint8_t* m_Data;
    // A bit position in 64 bits, since items times bits can pass 2^32.
    uint64_t m_Bit = 0;
};

class BitReader
{
public:
    BitReader(const uint8_t* data, uint64_t startBit)
        : m_Data(data), m_Bit(startBit) {}
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        for (int b = 0; b < bits; ++b, ++m_Bit)
            value |= static_cast<uint32_t>((m_Data[m_Bit >> 3] >> (m_Bit & 7)) & 1u) << b;
        return value;
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Bit;
};

// Rounds up to whole bytes: 3 items of 3 bits are 9 bits and take 2 bytes. The product is 64-bit,
// so a full 32-bit item count can't overflow it.
uint64_t PackedBytes(uint64_t items, uint32_t bits)
{
    return (items * bits + 7) / 8;
}

// Shifting a 32-bit value by 32 is undefined, hence the separate case; 0 bits give a mask of 0.
uint32_t MaskOf(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}
}

// Two passes: the first finds the finite range, the second maps each item to its place in that
// range, scaled to the largest code. With adjustBitSize, bitSize is the count for a range of 1 and
// changes by log2 of the real range, which keeps the step between codes about equal for any range
// until the clamp applies.
void PackedBitVectorFloat::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    auto item = [&](int chunk, int i) { return reinterpret_cast<const float*>(bytes + static_cast<size_t>(chunk) * chunkStride)[i]; };
    float mn = std::numeric_limits<float>::infinity();
    float mx = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            // Only finite values set the range: NaN packs as its start, infinities as its ends.
            const float v = item(c, i);
            if (!std::isfinite(v))
                continue;
            if (mn > v)
                mn = v;
            if (mx < v)
                mx = v;
        }
    const int items = std::max(0, itemsPerChunk * chunkCount);
    if (mn > mx)
        mn = mx = 0.0f; // no finite value
    m_Range = items > 0 ? mx - mn : 0.0f;
    // The difference of two finite floats can overflow to infinity, which would turn the scale
    // into 0.
    if (!std::isfinite(m_Range))
        m_Range = std::numeric_limits<float>::max();
    // The sum may leave the valid span here; the clamp settles it. Its upper end is 24 because a
    // float holds every integer exactly only up to 24 bits.
    if (m_Range > 0.0f && adjustBitSize)
        bitSize += static_cast<int>(std::ceil(std::log2(m_Range)));
    // A tiny range would drive the adjusted count below zero: keep at least one bit.
    bitSize = std::clamp(bitSize, m_Range > 0.0f ? 1 : 0, 24);
    // Equal items need no bits, as m_Start alone restores them.
    if (items == 0 || mn == mx)
        bitSize = 0;
    m_Start = items > 0 ? mn : 0.0f;
    m_NumItems = static_cast<uint32_t>(items);
    m_BitSize = static_cast<uint8_t>(bitSize);
    m_Data.clear();
    m_Data.resize(PackedBytes(m_NumItems, m_BitSize), 0);
    if (bitSize == 0)
        return;
    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const uint32_t maxValue = MaskOf(bitSize);
    BitWriter writer(m_Data.data());
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float offset = (item(c, i) - m_Start) * scale;
            const float x = std::isnan(offset) ? 0.0f : std::clamp(offset, 0.0f, 1.0f);
            // Adding 0.5 rounds to the nearest code. At 24 bits and x = 1 the float sum becomes
            // 16777216, one past the mask, and min brings it back to 16777215.
            const uint32_t q = std::min(static_cast<uint32_t>(static_cast<float>(maxValue) * x + 0.5f), maxValue);
            writer.Write(q, bitSize);
        }
}

bool PackedBitVectorFloat::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedBytes(m_NumItems, m_BitSize);
}

// Writes nothing when more items are asked for than remain after startItem. With -1 a partial last
// chunk is left out: 10 items from item 4 on in chunks of 4 give one chunk.
void PackedBitVectorFloat::UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int startItem, int chunkCount) const
{
    const int bits = m_BitSize;
    // With 0 bits the mask is 0 and can't be the divisor; each code then reads as 0 and each item
    // comes out as m_Start.
    const double scale = bits > 0 ? static_cast<double>(m_Range) / static_cast<double>(MaskOf(bits)) : static_cast<double>(m_Range);
    if (chunkCount == -1)
        chunkCount = itemsPerChunk > 0 ? static_cast<int>((m_NumItems - std::min<uint32_t>(m_NumItems, static_cast<uint32_t>(startItem))) / static_cast<uint32_t>(itemsPerChunk)) : 0;
    // Never past the items held.
    const uint64_t available = m_NumItems > static_cast<uint32_t>(startItem) ? m_NumItems - static_cast<uint32_t>(startItem) : 0;
    if (itemsPerChunk <= 0 || static_cast<uint64_t>(chunkCount) * static_cast<uint64_t>(itemsPerChunk) > available)
        return;
    BitReader reader(m_Data.data(), static_cast<uint64_t>(startItem) * bits);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const uint32_t q = reader.Read(bits) & MaskOf(bits);
            const float value = static_cast<float>(scale * static_cast<double>(q) + static_cast<double>(m_Start));
            reinterpret_cast<float*>(bytes + static_cast<size_t>(c) * chunkStride)[i] = value;
        }
}

// Values pass through uint32_t, so one negative int32_t makes each item take 32 bits; it still
// comes back intact as int32_t.
template<class T>
void PackedBitVectorInt::PackInts(const T* values, int count)
{
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, static_cast<uint32_t>(values[i]));
    int bits = 0;
    // Counts up to the highest set bit: 5 gives 3, and all zeros give 0 and no data. The test
    // against 32 keeps the shift below the type's width.
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    m_NumItems = static_cast<uint32_t>(std::max(count, 0));
    m_BitSize = static_cast<uint8_t>(count > 0 ? bits : 0);
    m_Data.clear();
    m_Data.resize(PackedBytes(m_NumItems, m_BitSize), 0);
    BitWriter writer(m_Data.data());
    for (int i = 0; i < count; ++i)
        writer.Write(static_cast<uint32_t>(values[i]), m_BitSize);
}

bool PackedBitVectorInt::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedBytes(m_NumItems, m_BitSize);
}

template<class T>
void PackedBitVectorInt::UnpackInts(T* out) const
{
    const int bits = std::min<int>(m_BitSize, 32);
    const uint32_t mask = sizeof(T) == 2 && bits >= 16 ? 0xFFFFu : MaskOf(bits);
    BitReader reader(m_Data.data(), 0);
    for (uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = static_cast<T>(reader.Read(bits) & mask);
}

// The template bodies are visible only in this source, so a further element type needs its own
// line here to link.
template void PackedBitVectorInt::PackInts<uint16_t>(const uint16_t*, int);
template void PackedBitVectorInt::PackInts<uint32_t>(const uint32_t*, int);
template void PackedBitVectorInt::PackInts<int32_t>(const int32_t*, int);
template void PackedBitVectorInt::PackInts<uint8_t>(const uint8_t*, int);
template void PackedBitVectorInt::UnpackInts<uint16_t>(uint16_t*) const;
template void PackedBitVectorInt::UnpackInts<uint32_t>(uint32_t*) const;
template void PackedBitVectorInt::UnpackInts<int32_t>(int32_t*) const;
template void PackedBitVectorInt::UnpackInts<uint8_t>(uint8_t*) const;

void PackedBitVectorQuat::PackQuats(const Quaternionf* quaternions, int count)
{
    m_NumItems = static_cast<uint32_t>(std::max(count, 0));
    m_Data.clear();
    m_Data.resize(static_cast<size_t>(m_NumItems) * 4, 0);
    BitWriter writer(m_Data.data());
    for (int q = 0; q < count; ++q)
    {
        const float c[4] = {quaternions[q].x, quaternions[q].y, quaternions[q].z, quaternions[q].w};
        int largest = 0;
        // The comparison is strict, so among equal magnitudes the lowest index wins.
        for (int i = 1; i < 4; ++i)
            if (std::fabs(c[i]) > std::fabs(c[largest]))
                largest = i;
        // Storing the sign, instead of negating the whole quaternion, gives back q and not -q.
        writer.Write(static_cast<uint32_t>(largest + (c[largest] < 0.0f ? 4 : 0)), 3);
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            // The component after the largest, wrapping from w to x, gets 9 bits. UnpackQuats must
            // make the same choice or all later fields shift.
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            const float x = std::clamp((c[i] + 1.0f) * 0.5f, 0.0f, 1.0f);
            // The cast truncates: a component of 0 becomes 255.5 in 9 bits, is stored as 255 and
            // comes back as about -0.002.
            writer.Write(static_cast<uint32_t>(x * static_cast<float>(MaskOf(bits))), bits);
        }
    }
}

// The largest component is rebuilt from unit length, so input that wasn't normalized doesn't come
// back as it was.
void PackedBitVectorQuat::UnpackQuats(Quaternionf* out) const
{
    BitReader reader(m_Data.data(), 0);
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        const uint32_t code = reader.Read(3);
        const int largest = static_cast<int>(code & 3);
        float c[4] = {};
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            const uint32_t v = reader.Read(bits);
            c[i] = static_cast<float>(static_cast<double>(v) / (static_cast<double>(MaskOf(bits)) * 0.5) - 1.0);
            sum += c[i] * c[i];
        }
        // Rounding can leave the sum a hair above 1.
        c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if ((code & 4) != 0)
            c[largest] = -c[largest];
        out[q] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
}
