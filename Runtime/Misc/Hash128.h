/*
 * Defines two plain 16-byte values, one held as bytes and one as words, that pass their elements
 * one by one, with names, to a transfer object. Both compare for equality by raw memory; the hash
 * alone has an ordering.
 */
#pragma once

#include <cstdint>
#include <cstring>

// A 128-bit hash as 16 bytes. Ordered as two unsigned 64-bit little-endian halves, bytes 0-7
// first.
struct Hash128
{
    uint8_t bytes[16];

    static const char* GetTypeString() { return "Hash128"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Entry i must name bytes[i], as the loop below pairs them by index.
        static const char* const kNames[16] = {
            "bytes[0]",
            "bytes[1]",
            "bytes[2]",
            "bytes[3]",
            "bytes[4]",
            "bytes[5]",
            "bytes[6]",
            "bytes[7]",
            "bytes[8]",
            "bytes[9]",
            "bytes[10]",
            "bytes[11]",
            "bytes[12]",
            "bytes[13]",
            "bytes[14]",
            "bytes[15]",
        };
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }

    uint64_t Half(int index) const
    {
        uint64_t value = 0;
        // Goes from the last byte down so that the first ends up lowest, whatever the machine's
        // byte order: bytes 1, 2, 0 ... give 0x0201. The index must be 0 or 1.
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | bytes[index * 8 + i];
        return value;
    }
    bool operator==(const Hash128& other) const { return std::memcmp(bytes, other.bytes, 16) == 0; }
    // This is not memcmp order: a hash starting 0, 1 has the half 0x0100 and sorts after one
    // starting 1, 0.
    bool operator<(const Hash128& other) const
    {
        return Half(0) != other.Half(0) ? Half(0) < other.Half(0) : Half(1) < other.Half(1);
    }
};

// Four 32-bit words.
struct GUID
{
    uint32_t data[4];

    static const char* GetTypeString() { return "GUID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    bool operator==(const GUID& other) const { return std::memcmp(data, other.data, sizeof(data)) == 0; }
};
