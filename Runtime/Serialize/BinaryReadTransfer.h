#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstddef>

// Reads fields in declaration order from a byte range, without a layout check. Reading past
// the end delivers zero bytes and marks the transfer as overrun.
class BinaryReadTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::kBinaryRead;

    BinaryReadTransfer(const void* data, size_t size, uint32_t options, MemLabelId label = kMemBaseObject);

    void Read(void* destination, size_t size);
    void Skip(size_t size);
    // Moves to the next multiple of 4 from the start of the data.
    void Align();
    void SetVersion(int) {}
    size_t GetPosition() const { return m_Position; }
    bool HasOverrun() const { return m_Overrun; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position;
    bool m_Overrun;
    MemLabelId m_Label;
};

template<class T>
void BinaryReadTransfer::Transfer(T& data, const char*, uint32_t)
{
    if constexpr (kIsBasicSerializeType<T>)
        Read(&data, sizeof(T));
    else if constexpr (kIsEngineString<T>)
    {
        int32_t length = 0;
        Read(&length, sizeof(length));
        const size_t available = m_Size - (m_Position < m_Size ? m_Position : m_Size);
        const size_t count = length < 0 ? 0 : (static_cast<size_t>(length) < available ? static_cast<size_t>(length) : available);
        data.assign(reinterpret_cast<const char*>(m_Data + (m_Position < m_Size ? m_Position : m_Size)), count);
        Skip(length < 0 ? 0 : static_cast<size_t>(length));
        Align();
    }
    else if constexpr (kIsDynamicArray<T>)
    {
        using Element = typename T::value_type;
        int32_t count = 0;
        Read(&count, sizeof(count));
        const size_t remaining = m_Position < m_Size ? m_Size - m_Position : 0;
        // A count beyond what the data can hold is corrupt: read none.
        if (count < 0 || static_cast<size_t>(count) > remaining)
        {
            if (count != 0)
                m_Overrun = true;
            count = 0;
        }
        data.resize_initialized(static_cast<size_t>(count));
        for (Element& element : data)
            Transfer(element, "data");
        if constexpr (kIsBasicSerializeType<Element> && sizeof(Element) < 4)
            Align();
    }
    else
        data.Transfer(*this);
}
