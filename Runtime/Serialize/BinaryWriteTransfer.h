#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstring>

// Writes fields in declaration order, appending to a byte array. Strings and containers are a
// 4-byte count followed by the elements.
class BinaryWriteTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::kBinaryWrite;

    BinaryWriteTransfer(dynamic_array<uint8_t>& output, uint32_t options);

    void Write(const void* data, size_t size);
    // Zero bytes up to the next multiple of 4 from the start of the written data.
    void Align();
    void SetVersion(int) {}
    size_t GetPosition() const { return m_Output.size(); }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);

private:
    dynamic_array<uint8_t>& m_Output;
};

template<class T>
void BinaryWriteTransfer::Transfer(T& data, const char*, uint32_t)
{
    if constexpr (kIsBasicSerializeType<T>)
        Write(&data, sizeof(T));
    else if constexpr (kIsEngineString<T>)
    {
        int32_t length = static_cast<int32_t>(data.size());
        Write(&length, sizeof(length));
        Write(data.c_str(), data.size());
        Align();
    }
    else if constexpr (kIsDynamicArray<T>)
    {
        using Element = typename T::value_type;
        int32_t count = static_cast<int32_t>(data.size());
        Write(&count, sizeof(count));
        for (Element& element : data)
            Transfer(element, "data");
        if constexpr (kIsBasicSerializeType<Element> && sizeof(Element) < 4)
            Align();
    }
    else
        data.Transfer(*this);
}
