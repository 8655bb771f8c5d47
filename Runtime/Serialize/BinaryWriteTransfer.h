#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializedWriteCursor.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstring>

// Writes fields in declaration order. Strings and containers are a 4-byte count followed by
// the elements.
class BinaryWriteTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::kBinaryWrite;

    // Appends to the byte array, whose size always equals the bytes written.
    BinaryWriteTransfer(dynamic_array<uint8_t>& output, uint32_t options);
    // Writes through the writer's blocks from block 0; Finish completes the data.
    BinaryWriteTransfer(CacheWriterBase& writer, uint32_t options);

    void Write(const void* data, size_t size) { m_Cursor.Write(data, size); }
    // Zero bytes up to the next multiple of 4 from the start of the written data.
    void Align() { m_Cursor.Align(); }
    void SetVersion(int) {}
    uint64_t GetPosition() const { return m_Cursor.GetPosition(); }
    // Unlocks the block and tells the writer the final size; answers its result.
    bool Finish() { return m_Cursor.Finish(); }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);
    // The byte count, the bytes, then alignment; nothing for size 0 but the count.
    void TransferTypelessData(uint32_t size, const void* data, uint32_t metaFlags = 0);

private:
    SerializedWriteCursor m_Cursor;
};

template<class T>
void BinaryWriteTransfer::Transfer(T& data, const char*, uint32_t)
{
    if constexpr (kIsBasicSerializeType<T>)
        m_Cursor.WriteValue(data);
    else if constexpr (kIsEngineString<T>)
    {
        const int32_t length = static_cast<int32_t>(data.size());
        m_Cursor.WriteValue(length);
        Write(data.c_str(), data.size());
        Align();
    }
    else if constexpr (kIsDynamicArray<T>)
    {
        using Element = typename T::value_type;
        const int32_t count = static_cast<int32_t>(data.size());
        m_Cursor.WriteValue(count);
        if constexpr (IsPlainBlockType<Element>())
        {
            if (count != 0)
                Write(data.data(), data.size() * sizeof(Element));
        }
        else
            for (Element& element : data)
                Transfer(element, "data");
        if constexpr (kArrayNeedsAlign<Element>)
            Align();
    }
    else
        SerializeTraits<T>::Transfer(data, *this);
}
