#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstddef>

// Builds the type tree of a class from its transfer operation. With the object's memory block
// (and, for script-backed objects, a second block) known, each field's byte offset is kept.
class TypeTreeBuildTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::kTypeTreeBuild;

    TypeTreeBuildTransfer(TypeTree& tree, uint32_t options);

    // Where the fields' addresses are measured from.
    void SetObjectMemory(const void* start, size_t size) { m_ObjectStart = static_cast<const uint8_t*>(start), m_ObjectSize = size; }
    void SetSecondMemory(const void* start, size_t size) { m_SecondStart = static_cast<const uint8_t*>(start), m_SecondSize = size; }

    // Opens a node under the current one (the root when there is none yet) and makes it current.
    void BeginTransfer(const char* name, const char* typeName, const void* data, uint32_t metaFlags);
    // Closes the current node, adding its size to its parent's (-1 when either is variable).
    void EndTransfer();
    // An array node with its "size" child; the caller adds the "data" element node.
    void BeginArrayTransfer(const char* name, const char* typeName, uint32_t metaFlags);
    void EndArrayTransfer();
    // The next field starts on a 4-byte boundary.
    void Align();
    void SetVersion(int version);
    // Sets the byte size of the node just begun.
    void SetByteSize(int32_t byteSize);
    // ORs flags into the current node.
    void AddMetaFlag(uint32_t flags);

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(const char* name, uint32_t metaFlags = 0);

    int CurrentNode() const { return m_Current; }
    TypeTree& GetTypeTree() { return m_Tree; }
    bool IsDescribingTypelessData() const { return m_DescribingTypelessData; }

private:
    TypeTree& m_Tree;
    int m_Current;
    const uint8_t* m_ObjectStart;
    size_t m_ObjectSize;
    const uint8_t* m_SecondStart;
    size_t m_SecondSize;
    int m_NextIndex;
    bool m_DescribingTypelessData;
};

template<class T>
void TypeTreeBuildTransfer::Transfer(T& data, const char* name, uint32_t metaFlags)
{
    if constexpr (kIsBasicSerializeType<T>)
    {
        BeginTransfer(name, SerializeTypeString<T>(), &data, metaFlags);
        SetByteSize(static_cast<int32_t>(sizeof(T)));
        EndTransfer();
    }
    else if constexpr (kIsEngineString<T>)
    {
        BeginTransfer(name, "string", &data, metaFlags);
        BeginArrayTransfer("Array", "Array", kHideInEditorMetaFlag);
        char element = 0;
        Transfer(element, "data");
        EndArrayTransfer();
        Align();
        EndTransfer();
    }
    else if constexpr (kIsDynamicArray<T>)
    {
        using Element = typename T::value_type;
        BeginTransfer(name, SerializeTypeString<T>(), &data, metaFlags);
        BeginArrayTransfer("Array", "Array", 0);
        // Value-initialized without braces: members with explicit default constructors allow no list.
        Element element = Element();
        Transfer(element, "data");
        EndArrayTransfer();
        if constexpr (kArrayNeedsAlign<Element>)
            Align();
        EndTransfer();
    }
    else
    {
        BeginTransfer(name, SerializeTypeString<T>(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
}
