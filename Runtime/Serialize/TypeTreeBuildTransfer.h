#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

// Builds the type tree of a class from its transfer operation.
class TypeTreeBuildTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::kTypeTreeBuild;

    TypeTreeBuildTransfer(TypeTree& tree, uint32_t options);

    // Opens a node under the current one (or the root) and makes it current.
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

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);

    int CurrentNode() const { return m_Current; }
    TypeTree& GetTypeTree() { return m_Tree; }

private:
    TypeTree& m_Tree;
    int m_Current;
    int m_NextIndex;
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
        BeginArrayTransfer("Array", "Array", metaFlags);
        char element = 0;
        Transfer(element, "data", metaFlags);
        EndArrayTransfer();
        Align();
        EndTransfer();
    }
    else if constexpr (kIsDynamicArray<T>)
    {
        using Element = typename T::value_type;
        BeginTransfer(name, "vector", &data, metaFlags);
        BeginArrayTransfer("Array", "Array", metaFlags);
        Element element {};
        Transfer(element, "data", metaFlags);
        EndArrayTransfer();
        if constexpr (kIsBasicSerializeType<Element> && sizeof(Element) < 4)
            Align();
        EndTransfer();
    }
    else
    {
        BeginTransfer(name, SerializeTypeString<T>(), &data, metaFlags);
        data.Transfer(*this);
        EndTransfer();
    }
}
