#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializedReadCursor.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstddef>
#include <type_traits>

struct BitField;
class CheckedReadTransfer;

// Reads a stored value of another type into the destination, through the transfer.
using TypeConversionFunction = bool (*)(void* destination, CheckedReadTransfer& transfer);

// The conversions between a stored type name and the type name the code asks for.
void RegisterTypeConversion(const char* storedType, const char* codeType, TypeConversionFunction function);
void UnregisterTypeConversion(const char* storedType, const char* codeType);
TypeConversionFunction FindTypeConversion(const char* storedType, const char* codeType);

// Former field names: the checked read finds a field stored under a former name of it. The
// names are kept as given (static text).
void RegisterRenamedField(const char* className, const char* formerName, const char* currentName);
// The same for the base class and every class derived from it.
void RegisterRenamedFieldForDerived(const char* baseClassName, const char* formerName, const char* currentName);
bool IsFormerFieldName(const char* className, const char* currentName, const char* storedName);
void ClearRenamedFields();

// Reads data whose layout is described by a stored type tree: fields are matched by name in
// any order (and under former names), a field missing from the data leaves the code's value
// untouched, stored values of another type go through a registered conversion, and data of
// the other byte order (option kSwapEndianess) is byte-swapped.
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
    // Reads the object stored at [start, start + size) of the reader.
    CheckedReadTransfer(const TypeTree& storedTree, CacheReaderBase& reader, uint64_t start, uint64_t size, uint32_t options, MemLabelId label = kMemBaseObject);
    CheckedReadTransfer(const CheckedReadTransfer&) = delete;
    CheckedReadTransfer& operator=(const CheckedReadTransfer&) = delete;

    // Enters the stored field of that name. Absent: kFieldAbsent, and EndTransfer must not be
    // called. Same type (or a mismatch allowed): kFieldMatches, or kFieldMatchesFixedSize when
    // the value may be read as one block. Another type: kFieldNeedsConversion with the
    // registered conversion (or null) in converter.
    int BeginTransfer(const char* name, const char* typeName, TypeConversionFunction* converter, bool allowTypeMismatch = false);
    void EndTransfer();
    // Enters an array field and reads its element count; kFieldAbsent when absent.
    int BeginArrayTransfer(const char* name, const char* typeName, int32_t& size);
    void EndArrayTransfer();

    // Reads a value of the given size at the current field, byte-swapped when asked.
    void ReadValue(void* destination, size_t size);
    // Reads raw bytes at an absolute position (no swapping).
    void ReadBytes(void* destination, size_t size, uint64_t position);
    void SwapBytes(void* data, size_t size) const;

    void SetVersion(int version);
    bool IsCurrentVersion() const;
    bool FileVersionEquals(int version) const;
    bool FileVersionAtMost(int version) const;
    void Align() {}

    // The class whose former field names the current field's members are looked up under
    // (static text); answers the one it replaces. A script object's fields are read under its
    // script class rather than the engine class that holds them.
    const char* SwapRequestedType(const char* className);
    // The stored type name of the current field.
    const char* GetCurrentStoredType() const;
    int GetCurrentNode() const;
    // The byte position of the current field's data.
    uint64_t GetCurrentPosition() const;
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    // Unlocks the cursor's block and answers its final position.
    uint64_t Finish();
    SerializedReadCursor& GetCursor() { return m_Cursor; }

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);
    // A layer mask (class version 2): reads "m_Bits"; a version-1 mask was 16 bits wide, and
    // with bit 5 set its upper half reads as all set.
    void TransferBitField(BitField& mask);
    // Reads a typeless byte array's count; the bytes follow at the cursor. Copies them into
    // data when it is given and large enough. Answers the count (0 when absent).
    uint32_t TransferTypelessData(void* data, size_t capacity, const char* name = "m_Data", uint32_t metaFlags = 0);
    // The same, asking place for the buffer once the count is known.
    uint32_t TransferTypelessDataPlaced(TypelessPlacement place, void* context, const char* name = "m_Data", uint32_t metaFlags = 0);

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

    uint64_t SkipNode(int node, uint64_t position);
    bool IsFixedSize(int node) const;
    uint64_t ElementPosition(int elementNode, uint64_t firstElementPosition);
    bool CountFits(int32_t count);

    template<class Element, class Container>
    void TransferElements(Container& data, int32_t count);

    const TypeTree& m_Tree;
    MemLabelId m_Label;
    dynamic_array<uint8_t> m_View;
    MemoryCacheReader m_ViewReader;
    SerializedReadCursor m_Cursor;
    uint64_t m_Start;
    uint64_t m_Size;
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
        const int result = BeginTransfer(name, SerializeTypeString<T>(), &converter);
        if (result == kFieldAbsent)
            return;
        if (result > 0)
        {
            ReadValue(&data, sizeof(T));
            if constexpr (std::is_same_v<T, bool>)
                NormalizeStoredBools(&data, 1);
        }
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }
    else if constexpr (kIsEngineString<T> || kIsDynamicArray<T>)
    {
        const int result = BeginTransfer(name, SerializeTypeString<T>(), &converter);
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
        const int result = BeginTransfer(name, SerializeTypeString<T>(), &converter);
        if (result == kFieldAbsent)
            return;
        if (result > 0)
            SerializeTraits<T>::Transfer(data, *this);
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }
}

template<class Element, class Container>
void CheckedReadTransfer::TransferElements(Container& data, int32_t count)
{
    if (!CountFits(count))
        count = 0;
    data.resize(static_cast<size_t>(count));
    if (count == 0)
        return;
    // The element is looked up once: plain elements of the stored type are then located by
    // multiplication and, when they are laid out as in memory, copied as one block.
    TypeConversionFunction converter = nullptr;
    const int result = BeginTransfer("data", SerializeTypeString<Element>(), &converter);
    if (result == kFieldAbsent)
        return;
    if (result == kFieldMatchesFixedSize)
    {
        const uint64_t start = m_TypeStack.back().position;
        const int32_t storedSize = m_Tree.Node(m_TypeStack.back().node).m_ByteSize;
        if constexpr (IsPlainBlockType<Element>())
        {
            if (!ConvertEndianess() && storedSize == static_cast<int32_t>(sizeof(Element)))
            {
                ReadBytes(&data[0], static_cast<size_t>(count) * sizeof(Element), start);
                if constexpr (std::is_same_v<Element, bool>)
                    NormalizeStoredBools(&data[0], static_cast<size_t>(count));
                EndTransfer();
                return;
            }
        }
        for (int32_t i = 0; i < count; ++i)
        {
            m_TypeStack.back().position = start + static_cast<uint64_t>(i) * static_cast<uint64_t>(storedSize);
            m_TypeStack.back().cacheChild = m_Tree.FirstChild(m_TypeStack.back().node);
            m_TypeStack.back().cachePosition = m_TypeStack.back().position;
            if constexpr (std::is_same_v<Element, bool>)
            {
                uint8_t stored = 0;
                ReadValue(&stored, 1);
                data[static_cast<size_t>(i)] = stored != 0;
            }
            else if constexpr (kIsBasicSerializeType<Element>)
                ReadValue(&data[static_cast<size_t>(i)], sizeof(Element));
            else if constexpr (!kIsEngineString<Element> && !kIsDynamicArray<Element>)
                SerializeTraits<Element>::Transfer(data[static_cast<size_t>(i)], *this);
        }
        EndTransfer();
        return;
    }
    EndTransfer();
    m_ArrayStack.back().elementIndex = 0;
    for (int32_t i = 0; i < count; ++i)
        Transfer(data[static_cast<size_t>(i)], "data");
}
