#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstddef>

class CheckedReadTransfer;

// Reads a stored value of another type into the destination, through the transfer.
using TypeConversionFunction = bool (*)(void* destination, CheckedReadTransfer& transfer);

// Conversions between a stored type name and the type name the code asks for.
void RegisterTypeConversion(const char* storedType, const char* codeType, TypeConversionFunction function);
void UnregisterTypeConversion(const char* storedType, const char* codeType);
TypeConversionFunction FindTypeConversion(const char* storedType, const char* codeType);

// Reads data whose layout is described by a stored type tree: fields are matched by name in
// any order, a field missing from the data leaves the code's value untouched, stored values of
// another type go through a registered conversion, and big-endian data (option kSwapEndianess)
// is byte-swapped.
class CheckedReadTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::kCheckedRead;

    // BeginTransfer results.
    static constexpr int kFieldAbsent = 0;
    static constexpr int kFieldMatches = 1;
    static constexpr int kFieldMatchesFixedSize = 2;
    static constexpr int kFieldNeedsConversion = -1;

    CheckedReadTransfer(const TypeTree& storedTree, const void* data, size_t size, uint32_t options, MemLabelId label = kMemBaseObject);

    // Enters the stored field of that name. Absent: kFieldAbsent, and EndTransfer must not be
    // called. Same type (or a mismatch allowed): kFieldMatches, or kFieldMatchesFixedSize when
    // the value can be read as one block. Another type: kFieldNeedsConversion with the
    // registered conversion (or null) in converter.
    int BeginTransfer(const char* name, const char* typeName, TypeConversionFunction* converter, bool allowTypeMismatch = false);
    void EndTransfer();
    // Enters an array field and reads its element count; 0 when absent.
    int BeginArrayTransfer(const char* name, const char* typeName, int32_t& size);
    void EndArrayTransfer();

    // Reads a value of the given size at the current field, byte-swapped when asked.
    void ReadValue(void* destination, size_t size);
    void ReadBytes(void* destination, size_t size, uint64_t position);

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool FileVersionEquals(int version) const;
    bool FileVersionAtMost(int version) const;
    void Align() {}

    // The stored type name of the current field.
    const char* GetCurrentStoredType() const;
    int GetCurrentNode() const;
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);

private:
    struct TypeStackEntry
    {
        int node;
        uint64_t position;
        int expectedVersion;
        const char* requestedType;
        int cacheChild;
        uint64_t cachePosition;
    };
    struct ArrayStackEntry
    {
        int elementIndex;
        uint64_t cachedPosition;
        int cachedIndex;
    };

    uint64_t SkipNode(int node, uint64_t position) const;
    bool IsFixedSize(int node) const;
    uint64_t ElementPosition(int arrayNode, int elementNode, uint64_t firstElementPosition);
    void SwapBytes(void* data, size_t size) const;

    template<class Element, class Container>
    void TransferElements(Container& data, int32_t count);

    const TypeTree& m_Tree;
    const uint8_t* m_Data;
    size_t m_Size;
    MemLabelId m_Label;
    dynamic_array<TypeStackEntry> m_TypeStack;
    dynamic_array<ArrayStackEntry> m_ArrayStack;
    bool m_DidReadLastProperty;
};

template<class T>
void CheckedReadTransfer::Transfer(T& data, const char* name, uint32_t)
{
    TypeConversionFunction converter = nullptr;
    if constexpr (kIsBasicSerializeType<T>)
    {
        int result = BeginTransfer(name, SerializeTypeString<T>(), &converter);
        if (result == kFieldAbsent)
            return;
        if (result > 0)
            ReadValue(&data, sizeof(T));
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }
    else if constexpr (kIsEngineString<T> || kIsDynamicArray<T>)
    {
        int result = BeginTransfer(name, SerializeTypeString<T>(), &converter);
        if (result == kFieldAbsent)
            return;
        if (result > 0)
        {
            int32_t count = 0;
            if (BeginArrayTransfer("Array", "Array", count) != kFieldAbsent)
            {
                if constexpr (kIsEngineString<T>)
                    TransferElements<char>(data, count);
                else
                    TransferElements<typename T::value_type>(data, count);
                EndArrayTransfer();
            }
        }
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }
    else
    {
        int result = BeginTransfer(name, SerializeTypeString<T>(), &converter);
        if (result == kFieldAbsent)
            return;
        if (result > 0)
            data.Transfer(*this);
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }
}

template<class Element, class Container>
void CheckedReadTransfer::TransferElements(Container& data, int32_t count)
{
    // Every element takes at least one byte: a larger count is corrupt.
    if (count < 0 || static_cast<size_t>(count) > m_Size)
        count = 0;
    data.resize(static_cast<size_t>(count));
    int32_t first = 0;
    if constexpr (kIsBasicSerializeType<Element>)
    {
        if (count == 0)
            return;
        // Plain elements of the stored type are located by multiplication after one lookup.
        TypeConversionFunction converter = nullptr;
        int result = BeginTransfer("data", SerializeTypeString<Element>(), &converter);
        if (result == kFieldAbsent)
            return;
        const uint64_t start = m_TypeStack.back().position;
        const int32_t direct = result == kFieldMatchesFixedSize ? count : 1;
        for (int32_t i = 0; i < direct; ++i)
        {
            Element value {};
            if (result > 0)
            {
                ReadBytes(&value, sizeof(Element), start + static_cast<uint64_t>(i) * sizeof(Element));
                SwapBytes(&value, sizeof(Element));
            }
            else if (converter != nullptr)
                converter(&value, *this);
            data[static_cast<size_t>(i)] = value;
        }
        EndTransfer();
        first = direct;
    }
    for (int32_t i = first; i < count; ++i)
    {
        Element element {};
        Transfer(element, "data");
        data[static_cast<size_t>(i)] = element;
    }
}
