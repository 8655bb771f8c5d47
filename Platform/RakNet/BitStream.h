#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
// Bits written most significant first; multi-byte values go in network byte order and need no
// alignment. Every read checks the unread bits first and leaves the stream unchanged when too
// few remain.
class BitStream
{
public:
    BitStream() = default;
    // A stream over a copy of the bytes, read from the start.
    BitStream(const unsigned char* data, size_t length);

    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }

    void WriteBits(uint32_t value, int bitCount);
    void Write0() { WriteBits(0, 1); }
    void Write1() { WriteBits(1, 1); }
    void Write(bool value) { WriteBits(value ? 1 : 0, 1); }
    void Write(uint8_t value) { WriteBits(value, 8); }
    void Write(uint16_t value) { WriteBits(value, 16); }
    void Write(uint32_t value) { WriteBits(value, 32); }
    void Write(int32_t value) { WriteBits(static_cast<uint32_t>(value), 32); }
    void Write(float value);
    void WriteBytes(const void* data, size_t length);
    // Appends the other stream's written bits.
    void Write(const BitStream& other);

    bool ReadBits(uint32_t& value, int bitCount);
    bool Read(bool& value);
    bool Read(uint8_t& value);
    bool Read(uint16_t& value);
    bool Read(uint32_t& value);
    bool Read(int32_t& value);
    bool Read(float& value);
    bool ReadBytes(void* data, size_t length);
    bool IgnoreBits(size_t bitCount);

    void Write(uint64_t value);
    bool Read(uint64_t& value);
    void Write(double value);
    bool Read(double& value);
    // Text as a 16-bit byte count and the bytes; at most maxLength bytes are written.
    void WriteCompressedString(const std::string& text, size_t maxLength = 0xFFFF);
    // Fails when the text is longer than maxLength or the stream too short.
    bool ReadCompressedString(std::string& text, size_t maxLength = 0xFFFF);
    bool IgnoreBytes(size_t byteCount) { return IgnoreBits(byteCount * 8); }

    size_t GetNumberOfBitsUsed() const { return m_BitCount; }
    size_t GetNumberOfBytesUsed() const { return (m_BitCount + 7) / 8; }
    size_t GetNumberOfUnreadBits() const { return m_BitCount - m_ReadOffset; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(size_t bit) { m_ReadOffset = bit < m_BitCount ? bit : m_BitCount; }
    const unsigned char* GetData() const { return m_Bytes.data(); }

private:
    std::vector<unsigned char> m_Bytes;
    size_t m_BitCount = 0;
    size_t m_ReadOffset = 0;
};
}
