#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// Hands out small integer indices and keeps per-index channels in step with them: bit
// channels (one bit per index, with a count of set bits) and data channels (one element per
// index). The set owns the channel arrays: it grows them with its capacity and frees them
// when a channel is removed or the set is destroyed.
class IndexChannelSet
{
public:
    IndexChannelSet();
    ~IndexChannelSet();

    IndexChannelSet(const IndexChannelSet&) = delete;
    IndexChannelSet& operator=(const IndexChannelSet&) = delete;

    // The most recently released index first, else the next new one. New indices get each bit
    // channel's default and each data channel's allocation value.
    uint32_t Allocate();
    // Clears the index's bits, writes each data channel's release value, recycles the index.
    void Release(uint32_t index);

    // bits: where the channel's word array pointer lives; setCount: its set-bit counter, or
    // null to use the counter shared by such channels.
    void AddBitChannel(uint32_t** bits, int* setCount, bool defaultValue);
    // data: where the channel's element array pointer lives; the two values are copied into
    // an element when its index is allocated and released.
    void AddDataChannel(size_t elementSize, void** data, const void* allocationValue, const void* releaseValue);
    // Removes the channel whose array pointer lives at the address and frees its array.
    void RemoveChannel(void* channelArrayAddress);

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetCount() const { return m_Count; }
    int GetSharedSetCount() const { return m_SharedSetCount; }

    // Every 32-bit element set to all ones.
    static void FillWithAllOnes(uint32_t* array, size_t elementCount);

private:
    struct BitChannel
    {
        uint32_t** bits;
        int* setCount;
        bool defaultValue;
    };
    struct DataChannel
    {
        size_t elementSize;
        void** data;
        const void* allocationValue;
        const void* releaseValue;
    };

    void Grow();
    void ResizeBitChannel(const BitChannel& channel, uint32_t oldCapacity, uint32_t newCapacity);
    void ResizeDataChannel(const DataChannel& channel, uint32_t oldCapacity, uint32_t newCapacity);
    int& CounterOf(const BitChannel& channel) { return channel.setCount != nullptr ? *channel.setCount : m_SharedSetCount; }

    uint32_t m_Capacity;
    uint32_t m_Count;
    int m_SharedSetCount;
    dynamic_array<uint32_t> m_FreeList;
    dynamic_array<BitChannel> m_BitChannels;
    dynamic_array<DataChannel> m_DataChannels;
};
