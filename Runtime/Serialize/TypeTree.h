#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// One field of a class's serialized description; 24 bytes, the record of the stored blob form.
struct TypeTreeNode
{
    int16_t m_Version;
    uint8_t m_Level;
    // 1 for an array node.
    uint8_t m_IsArray;
    // String offsets of the type and field names: bit 31 set for the common string table.
    uint32_t m_Type;
    uint32_t m_Name;
    // -1 when the data has a variable size.
    int32_t m_ByteSize;
    int32_t m_Index;
    uint32_t m_MetaFlag;
};
static_assert(sizeof(TypeTreeNode) == 24);

constexpr uint32_t kCommonStringBit = 0x80000000u;

class TypeTree;

// A node of a tree, or empty (no tree).
struct TypeTreeIterator
{
    const TypeTree* tree = nullptr;
    int index = -1;

    bool IsNull() const { return tree == nullptr; }
    const TypeTreeNode& GetNode() const;
    const char* Name() const;
    const char* TypeName() const;
    TypeTreeIterator Children() const;
    TypeTreeIterator Next() const;
    TypeTreeIterator Parent() const;
    TypeTreeIterator Last() const;
    // The node reached by a dotted path of field names below this node; empty when not found.
    TypeTreeIterator FindChildPath(const char* path) const;
};

// The description of a class's serialized fields: nodes in pre-order (descendants follow a
// node with greater levels), the tree's own NUL-separated names, and the byte offsets of the
// fields in the object's memory (filled by type-tree building, -1 unknown).
class TypeTree
{
public:
    static constexpr int kNoNode = -1;

    // A tree holding one root node.
    explicit TypeTree(MemLabelId label = kMemTypeTree);
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    // Back to a single default root; names and offsets emptied.
    void Reset();
    // Appends a node: version 1, byte size 0, index -1, no flags.
    int AddNode(int level, const char* type, const char* name);
    void SetNodeNames(int node, const char* type, const char* name);
    // The storing rule: a common name as its table offset with bit 31, else the offset of an
    // equal name already in the buffer, else the name appended.
    uint32_t StoreString(const char* text);
    // The name an offset stands for ("" for an offset outside the buffer).
    const char* ResolveString(uint32_t offset) const;

    TypeTreeNode& Node(int index) { return m_Nodes[static_cast<size_t>(index)]; }
    const TypeTreeNode& Node(int index) const { return m_Nodes[static_cast<size_t>(index)]; }
    int NodeCount() const { return static_cast<int>(m_Nodes.size()); }
    bool Empty() const { return m_Nodes.empty(); }
    const char* Type(int index) const { return ResolveString(Node(index).m_Type); }
    const char* Name(int index) const { return ResolveString(Node(index).m_Name); }

    // Pre-order walking; kNoNode when there is none.
    int FirstChild(int index) const;
    int NextSibling(int index) const;
    int Parent(int index) const;
    int ChildCount(int index) const;
    int FindChild(int index, const char* name) const;

    TypeTreeIterator Root() const { return TypeTreeIterator {this, 0}; }
    TypeTreeIterator At(int index) const { return TypeTreeIterator {this, index}; }

    // Grows the offsets to the node first, filling new places with -1.
    void SetByteOffset(int node, uint32_t offset);
    int64_t GetByteOffset(int node) const;

    dynamic_array<TypeTreeNode>& Nodes() { return m_Nodes; }
    const dynamic_array<TypeTreeNode>& Nodes() const { return m_Nodes; }
    // Handing the buffer out to be changed drops the index of its names.
    dynamic_array<char>& StringBuffer()
    {
        DropNameIndex();
        return m_StringBuffer;
    }
    const dynamic_array<char>& StringBuffer() const { return m_StringBuffer; }
    const dynamic_array<uint32_t>& ByteOffsets() const { return m_ByteOffsets; }
    MemLabelId GetMemoryLabel() const { return m_Nodes.get_memory_label(); }

private:
    void DropNameIndex();
    void IndexNewNames();
    void InsertIntoNameIndex(uint32_t offset, uint32_t hash);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<uint32_t> m_ByteOffsets;
    // The buffer's names by hash (offset + 1 in each used slot), so that storing a name does not
    // walk every name before it: a tree of a large class has hundreds. It covers the buffer's
    // names up to m_IndexedEnd, the first of each equal set.
    dynamic_array<uint32_t> m_NameIndex;
    uint32_t m_IndexedNames = 0;
    uint32_t m_IndexedEnd = 0;
};

// Same byte sizes, versions, names, type names and alignment bits (0x4000), and children equal
// pair by pair.
bool IsEqual(const TypeTreeIterator& a, const TypeTreeIterator& b);
