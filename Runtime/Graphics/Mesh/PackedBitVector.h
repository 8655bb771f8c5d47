#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct Quaternionf;

// Numbers packed with a fixed bit count each, one after another with no gaps; inside a byte
// bits fill from bit 0 up, a value's bits from its least significant.

// Floats quantized between their minimum and maximum.
struct PackedBitVectorFloat
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemGeometry);
    uint8_t m_BitSize = 0;

    // A chunk is itemsPerChunk floats; chunk k starts chunkStride * k bytes after data.
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize);
    // chunkCount -1: every item from startItem on. The caller checks IsConsistent first.
    void UnpackFloats(float* out, int itemsPerChunk, int chunkStride, int startItem = 0, int chunkCount = -1) const;
    // The data holds the items at their bit size (at most 32 bits).
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Unsigned integers with the bit length of the largest.
struct PackedBitVectorInt
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemGeometry);
    uint8_t m_BitSize = 0;

    template<class T>
    void PackInts(const T* values, int count);
    // m_NumItems values; the caller checks IsConsistent first.
    template<class T>
    void UnpackInts(T* out) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Unit quaternions in 32 bits each: the largest component's index and sign in 3 bits, the
// other three in 9, 10 and 10 bits.
struct PackedBitVectorQuat
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data = dynamic_array<uint8_t>(kMemGeometry);

    void PackQuats(const Quaternionf* quaternions, int count);
    void UnpackQuats(Quaternionf* out) const;
    bool IsConsistent() const { return m_Data.size() >= static_cast<uint64_t>(m_NumItems) * 4; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class TransferFunction>
void PackedBitVectorFloat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template<class TransferFunction>
void PackedBitVectorInt::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
}

template<class TransferFunction>
void PackedBitVectorQuat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
}
