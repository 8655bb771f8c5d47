/*
 * Packs values into a growing byte buffer bit by bit, most significant bit first, and reads them
 * back in the same order. Writes append at the bit count while reads advance a separate offset, so
 * the two never disturb each other. No types or field widths are stored, so a reader must repeat
 * the writer's sequence of calls. Reads return false when too few bits remain, leaving the offset
 * where it was.
 */
#include "Platform/RakNet/BitStream.h"

#include <cstring>

namespace RakNet
{
BitStream::BitStream(const unsigned char* data, size_t length)
{
    WriteBytes(data, length);
}

void BitStream::Reset()
{
    m_Bytes.clear();
    m_BitCount = 0;
    m_ReadOffset = 0;
}

void BitStream::WriteBits(uint32_t value, int bitCount)
{
    for (int bit = bitCount - 1; bit >= 0; --bit)
    {
        // A zeroed byte is added at each byte boundary, so the OR below only has to set one bits.
        // Writing 5 in 3 bits to an empty stream sets 0x80 and 0x20, giving the byte 0xA0.
        if (m_BitCount % 8 == 0)
            m_Bytes.push_back(0);
        if ((value >> bit) & 1u)
            m_Bytes[m_BitCount / 8] |= static_cast<unsigned char>(0x80u >> (m_BitCount % 8));
        ++m_BitCount;
    }
}

void BitStream::Write(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Write(bits);
}

void BitStream::WriteBytes(const void* data, size_t length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // On a byte boundary the block can be appended whole; otherwise each byte must be split across
    // two buffer bytes.
    if (m_BitCount % 8 == 0)
    {
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + length);
        m_BitCount += length * 8;
        return;
    }
    for (size_t i = 0; i < length; ++i)
        WriteBits(bytes[i], 8);
}

// Copies the other stream from its first bit, whatever its read offset. With 11 bits, one full
// byte is copied, then 3 single bits, so no padding enters this stream.
void BitStream::Write(const BitStream& other)
{
    size_t bit = 0;
    for (; bit + 8 <= other.m_BitCount; bit += 8)
        WriteBits(other.m_Bytes[bit / 8], 8);
    for (; bit < other.m_BitCount; ++bit)
        WriteBits((other.m_Bytes[bit / 8] >> (7 - bit % 8)) & 1u, 1);
}

bool BitStream::ReadBits(uint32_t& value, int bitCount)
{
    // Checking before the loop means a failed read changes neither the offset nor the caller's
    // value.
    if (bitCount < 0 || bitCount > 32 || GetNumberOfUnreadBits() < static_cast<size_t>(bitCount))
        return false;
    uint32_t result = 0;
    for (int i = 0; i < bitCount; ++i, ++m_ReadOffset)
        result = (result << 1) | ((m_Bytes[m_ReadOffset / 8] >> (7 - m_ReadOffset % 8)) & 1u);
    value = result;
    return true;
}

bool BitStream::Read(bool& value)
{
    uint32_t bit;
    if (!ReadBits(bit, 1))
        return false;
    value = bit != 0;
    return true;
}

bool BitStream::Read(uint8_t& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 8))
        return false;
    value = static_cast<uint8_t>(bits);
    return true;
}

bool BitStream::Read(uint16_t& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 16))
        return false;
    value = static_cast<uint16_t>(bits);
    return true;
}

bool BitStream::Read(uint32_t& value)
{
    return ReadBits(value, 32);
}

bool BitStream::Read(int32_t& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 32))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool BitStream::Read(float& value)
{
    uint32_t bits;
    if (!ReadBits(bits, 32))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool BitStream::ReadBytes(void* data, size_t length)
{
    // Dividing the unread bits avoids the overflow that length * 8 could cause.
    if (GetNumberOfUnreadBits() / 8 < length)
        return false;
    unsigned char* out = static_cast<unsigned char*>(data);
    if (m_ReadOffset % 8 == 0)
    {
        if (length != 0)
            std::memcpy(out, m_Bytes.data() + m_ReadOffset / 8, length);
        m_ReadOffset += length * 8;
        return true;
    }
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t byte;
        ReadBits(byte, 8);
        out[i] = static_cast<unsigned char>(byte);
    }
    return true;
}

bool BitStream::IgnoreBits(size_t bitCount)
{
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    m_ReadOffset += bitCount;
    return true;
}

void BitStream::Write(uint64_t value)
{
    Write(static_cast<uint32_t>(value >> 32));
    Write(static_cast<uint32_t>(value));
}

bool BitStream::Read(uint64_t& value)
{
    // Both halves are checked for together, so a short stream can't lose its high half to a failed
    // read.
    if (GetNumberOfUnreadBits() < 64)
        return false;
    uint32_t high = 0, low = 0;
    Read(high);
    Read(low);
    value = (static_cast<uint64_t>(high) << 32) | low;
    return true;
}

void BitStream::Write(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Write(bits);
}

bool BitStream::Read(double& value)
{
    uint64_t bits = 0;
    if (!Read(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

void BitStream::WriteCompressedString(const std::string& text, size_t maxLength)
{
    const size_t length = text.size() < maxLength ? text.size() : maxLength;
    // The prefix holds 16 bits, so text is cut at 65535 bytes even when maxLength is larger.
    Write(static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length));
    WriteBytes(text.data(), length > 0xFFFF ? 0xFFFF : length);
}

bool BitStream::ReadCompressedString(std::string& text, size_t maxLength)
{
    const size_t start = m_ReadOffset;
    uint16_t length = 0;
    if (!Read(length) || length > maxLength || GetNumberOfUnreadBits() < static_cast<size_t>(length) * 8)
    {
        // The length prefix may already be consumed here, so the offset is rewound to before it.
        m_ReadOffset = start;
        return false;
    }
    text.resize(length);
    ReadBytes(text.data(), length);
    return true;
}
}
