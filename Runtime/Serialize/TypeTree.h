#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// The description of a class's serialized fields: nodes in depth-first order, each with its
// depth (level), type name, field name, byte size (-1 when variable), field index, meta flags,
// version and array flag. Names live in the tree's own NUL-separated string buffer.
struct TypeTreeNode
{
    int32_t level;
    uint32_t typeOffset;
    uint32_t nameOffset;
    int32_t byteSize;
    int32_t index;
    uint32_t metaFlags;
    int32_t version;
    bool isArray;
};

class TypeTree
{
public:
    static constexpr int kNoNode = -1;

    explicit TypeTree(MemLabelId label = kMemTypeTree);

    int AddNode(int level, const char* type, const char* name);
    TypeTreeNode& Node(int index) { return m_Nodes[static_cast<size_t>(index)]; }
    const TypeTreeNode& Node(int index) const { return m_Nodes[static_cast<size_t>(index)]; }
    int NodeCount() const { return static_cast<int>(m_Nodes.size()); }
    bool Empty() const { return m_Nodes.empty(); }

    const char* Type(int index) const { return m_Strings.data() + Node(index).typeOffset; }
    const char* Name(int index) const { return m_Strings.data() + Node(index).nameOffset; }

    // Tree walking over the depth-first list; kNoNode when there is none.
    int FirstChild(int index) const;
    int NextSibling(int index) const;
    int Parent(int index) const;
    int ChildCount(int index) const;
    // The child with that name, or kNoNode.
    int FindChild(int index, const char* name) const;

private:
    uint32_t AddString(const char* text);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_Strings;
};
