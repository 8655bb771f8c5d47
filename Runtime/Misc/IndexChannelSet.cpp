#include "Runtime/Misc/IndexChannelSet.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/BitArray.h"

#include <cstring>

namespace
{
constexpr size_t kChannelAlignment = 16;

void* ReallocateChannelArray(void* old, size_t oldBytes, size_t newBytes)
{
    void* memory = MemAlloc(newBytes == 0 ? 1 : newBytes, kChannelAlignment, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    memset(memory, 0, newBytes);
    if (old != nullptr)
    {
        memcpy(memory, old, oldBytes < newBytes ? oldBytes : newBytes);
        MemFree(old, kMemDefault);
    }
    return memory;
}
}

IndexChannelSet::IndexChannelSet()
    : m_Capacity(0)
    , m_Count(0)
    , m_SharedSetCount(0)
    , m_FreeList(kMemDefault)
    , m_BitChannels(kMemDefault)
    , m_DataChannels(kMemDefault)
{
}

IndexChannelSet::~IndexChannelSet()
{
    for (const BitChannel& channel : m_BitChannels)
    {
        MemFree(*channel.bits, kMemDefault);
        *channel.bits = nullptr;
    }
    for (const DataChannel& channel : m_DataChannels)
    {
        MemFree(*channel.data, kMemDefault);
        *channel.data = nullptr;
    }
}

void IndexChannelSet::ResizeBitChannel(const BitChannel& channel, uint32_t oldCapacity, uint32_t newCapacity)
{
    size_t oldWords = BitArrayWordCount(oldCapacity);
    size_t newWords = BitArrayWordCount(newCapacity);
    if (oldWords == newWords && *channel.bits != nullptr)
        return;
    *channel.bits = static_cast<uint32_t*>(ReallocateChannelArray(*channel.bits, oldWords * sizeof(uint32_t), newWords * sizeof(uint32_t)));
}

void IndexChannelSet::ResizeDataChannel(const DataChannel& channel, uint32_t oldCapacity, uint32_t newCapacity)
{
    *channel.data = ReallocateChannelArray(*channel.data, oldCapacity * channel.elementSize, newCapacity * channel.elementSize);
}

void IndexChannelSet::Grow()
{
    uint32_t oldCapacity = m_Capacity;
    uint32_t newCapacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
    for (const BitChannel& channel : m_BitChannels)
        ResizeBitChannel(channel, oldCapacity, newCapacity);
    for (const DataChannel& channel : m_DataChannels)
        ResizeDataChannel(channel, oldCapacity, newCapacity);
    m_Capacity = newCapacity;
}

uint32_t IndexChannelSet::Allocate()
{
    uint32_t index;
    if (!m_FreeList.empty())
    {
        index = m_FreeList.back();
        m_FreeList.pop_back();
    }
    else
    {
        if (m_Count >= m_Capacity)
            Grow();
        index = m_Count++;
    }

    for (const BitChannel& channel : m_BitChannels)
    {
        if (channel.defaultValue)
        {
            SetBit(*channel.bits, index);
            ++CounterOf(channel);
        }
        else
            ClearBit(*channel.bits, index);
    }
    for (const DataChannel& channel : m_DataChannels)
        memcpy(static_cast<char*>(*channel.data) + index * channel.elementSize, channel.allocationValue, channel.elementSize);
    return index;
}

void IndexChannelSet::Release(uint32_t index)
{
    if (index >= m_Count)
        return;
    for (const BitChannel& channel : m_BitChannels)
    {
        if (IsBitSet(*channel.bits, index))
        {
            --CounterOf(channel);
            ClearBit(*channel.bits, index);
        }
    }
    for (const DataChannel& channel : m_DataChannels)
        memcpy(static_cast<char*>(*channel.data) + index * channel.elementSize, channel.releaseValue, channel.elementSize);
    m_FreeList.push_back(index);
}

void IndexChannelSet::AddBitChannel(uint32_t** bits, int* setCount, bool defaultValue)
{
    BitChannel channel {bits, setCount, defaultValue};
    *bits = nullptr;
    ResizeBitChannel(channel, 0, m_Capacity);
    m_BitChannels.push_back(channel);
}

void IndexChannelSet::AddDataChannel(size_t elementSize, void** data, const void* allocationValue, const void* releaseValue)
{
    DataChannel channel {elementSize, data, allocationValue, releaseValue};
    *data = nullptr;
    ResizeDataChannel(channel, 0, m_Capacity);
    m_DataChannels.push_back(channel);
}

void IndexChannelSet::RemoveChannel(void* channelArrayAddress)
{
    for (size_t i = 0; i < m_BitChannels.size(); ++i)
    {
        if (static_cast<void*>(m_BitChannels[i].bits) == channelArrayAddress)
        {
            MemFree(*m_BitChannels[i].bits, kMemDefault);
            *m_BitChannels[i].bits = nullptr;
            m_BitChannels.erase(m_BitChannels.begin() + i);
            return;
        }
    }
    for (size_t i = 0; i < m_DataChannels.size(); ++i)
    {
        if (static_cast<void*>(m_DataChannels[i].data) == channelArrayAddress)
        {
            MemFree(*m_DataChannels[i].data, kMemDefault);
            *m_DataChannels[i].data = nullptr;
            m_DataChannels.erase(m_DataChannels.begin() + i);
            return;
        }
    }
}

void IndexChannelSet::FillWithAllOnes(uint32_t* array, size_t elementCount)
{
    memset(array, 0xFF, elementCount * sizeof(uint32_t));
}
