#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Serialize/CommonStringTable.h"

#include <cstring>

namespace
{
TypeTreeNode DefaultNode(int level)
{
    TypeTreeNode node {};
    node.m_Version = 1;
    node.m_Level = static_cast<uint8_t>(level);
    node.m_ByteSize = -1;
    node.m_Index = -1;
    return node;
}

uint32_t HashName(const char* text, size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<uint8_t>(text[i])) * 16777619u;
    return hash;
}
}

TypeTree::TypeTree(MemLabelId label)
    : m_Nodes(label)
    , m_StringBuffer(label)
    , m_ByteOffsets(label)
    , m_NameIndex(label)
{
    m_Nodes.push_back(DefaultNode(0));
}

TypeTree::TypeTree(const TypeTree& other)
    : m_Nodes(other.m_Nodes, other.GetMemoryLabel())
    , m_StringBuffer(other.m_StringBuffer, other.GetMemoryLabel())
    , m_ByteOffsets(other.m_ByteOffsets, other.GetMemoryLabel())
    , m_NameIndex(other.GetMemoryLabel())
{
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this != &other)
    {
        m_Nodes.assign(other.m_Nodes.begin(), other.m_Nodes.end());
        m_StringBuffer.assign(other.m_StringBuffer.begin(), other.m_StringBuffer.end());
        m_ByteOffsets.assign(other.m_ByteOffsets.begin(), other.m_ByteOffsets.end());
        DropNameIndex();
    }
    return *this;
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    DropNameIndex();
    m_Nodes.push_back(DefaultNode(0));
}

void TypeTree::DropNameIndex()
{
    m_NameIndex.clear();
    m_IndexedNames = 0;
    m_IndexedEnd = 0;
}

void TypeTree::InsertIntoNameIndex(uint32_t offset, uint32_t hash)
{
    const size_t mask = m_NameIndex.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
        if (m_NameIndex[slot] == 0)
        {
            m_NameIndex[slot] = offset + 1;
            ++m_IndexedNames;
            return;
        }
}

// Indexes the names appended since the last call; a last name without its NUL waits, since an
// appended name would lengthen it.
void TypeTree::IndexNewNames()
{
    const size_t size = m_StringBuffer.size();
    if (m_IndexedEnd > size)
        DropNameIndex();
    const char* buffer = m_StringBuffer.data();
    while (m_IndexedEnd < size)
    {
        const char* entry = buffer + m_IndexedEnd;
        const char* end = static_cast<const char*>(memchr(entry, 0, size - m_IndexedEnd));
        if (end == nullptr)
            return;
        const size_t length = static_cast<size_t>(end - entry);
        if ((m_IndexedNames + 1) * 2 > m_NameIndex.size())
        {
            dynamic_array<uint32_t> old(m_NameIndex.get_memory_label());
            old.swap(m_NameIndex);
            m_NameIndex.resize_initialized(old.empty() ? 64 : old.size() * 2, 0);
            m_IndexedNames = 0;
            for (uint32_t stored : old)
                if (stored != 0)
                    InsertIntoNameIndex(stored - 1, HashName(buffer + stored - 1, strlen(buffer + stored - 1)));
        }
        const uint32_t hash = HashName(entry, length);
        bool known = false;
        const size_t mask = m_NameIndex.size() - 1;
        for (size_t slot = hash & mask; m_NameIndex[slot] != 0 && !known; slot = (slot + 1) & mask)
        {
            const char* other = buffer + m_NameIndex[slot] - 1;
            known = strlen(other) == length && memcmp(other, entry, length) == 0;
        }
        if (!known)
            InsertIntoNameIndex(m_IndexedEnd, hash);
        m_IndexedEnd += static_cast<uint32_t>(length + 1);
    }
}

uint32_t TypeTree::StoreString(const char* text)
{
    const int32_t common = CommonStringLookup(text);
    if (common >= 0)
        return static_cast<uint32_t>(common) | kCommonStringBit;
    const size_t length = strlen(text);
    IndexNewNames();
    if (!m_NameIndex.empty())
    {
        const char* buffer = m_StringBuffer.data();
        const size_t mask = m_NameIndex.size() - 1;
        for (size_t slot = HashName(text, length) & mask; m_NameIndex[slot] != 0; slot = (slot + 1) & mask)
        {
            const uint32_t offset = m_NameIndex[slot] - 1;
            if (strlen(buffer + offset) == length && memcmp(buffer + offset, text, length) == 0)
                return offset;
        }
    }
    // The last name of a stored buffer may lack its NUL; it is a name all the same.
    if (m_IndexedEnd < m_StringBuffer.size())
    {
        const size_t tail = m_StringBuffer.size() - m_IndexedEnd;
        if (tail == length && memcmp(m_StringBuffer.data() + m_IndexedEnd, text, length) == 0)
            return m_IndexedEnd;
    }
    const uint32_t offset = static_cast<uint32_t>(m_StringBuffer.size());
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return offset;
}

const char* TypeTree::ResolveString(uint32_t offset) const
{
    if (offset & kCommonStringBit)
    {
        const uint32_t common = offset & ~kCommonStringBit;
        return common < kCommonStringTableSize ? GetCommonStringTable() + common : "";
    }
    // A stored buffer need not end with a NUL: only names that do are used.
    if (offset >= m_StringBuffer.size() || memchr(m_StringBuffer.data() + offset, 0, m_StringBuffer.size() - offset) == nullptr)
        return "";
    return m_StringBuffer.data() + offset;
}

int TypeTree::AddNode(int level, const char* type, const char* name)
{
    TypeTreeNode node = DefaultNode(level);
    node.m_ByteSize = 0;
    node.m_Type = StoreString(type);
    node.m_Name = StoreString(name);
    m_Nodes.push_back(node);
    return NodeCount() - 1;
}

void TypeTree::SetNodeNames(int index, const char* type, const char* name)
{
    const uint32_t typeOffset = StoreString(type);
    const uint32_t nameOffset = StoreString(name);
    Node(index).m_Type = typeOffset;
    Node(index).m_Name = nameOffset;
}

int TypeTree::FirstChild(int index) const
{
    const int next = index + 1;
    return next < NodeCount() && Node(next).m_Level == Node(index).m_Level + 1 ? next : kNoNode;
}

int TypeTree::NextSibling(int index) const
{
    const int level = Node(index).m_Level;
    for (int i = index + 1; i < NodeCount(); ++i)
    {
        if (Node(i).m_Level == level)
            return i;
        if (Node(i).m_Level < level)
            return kNoNode;
    }
    return kNoNode;
}

int TypeTree::Parent(int index) const
{
    const int level = Node(index).m_Level;
    for (int i = index - 1; i >= 0; --i)
        if (Node(i).m_Level == level - 1)
            return i;
    return kNoNode;
}

int TypeTree::ChildCount(int index) const
{
    int count = 0;
    for (int child = FirstChild(index); child != kNoNode; child = NextSibling(child))
        ++count;
    return count;
}

int TypeTree::FindChild(int index, const char* name) const
{
    for (int child = FirstChild(index); child != kNoNode; child = NextSibling(child))
        if (strcmp(Name(child), name) == 0)
            return child;
    return kNoNode;
}

void TypeTree::SetByteOffset(int node, uint32_t offset)
{
    if (static_cast<size_t>(node) >= m_ByteOffsets.size())
        m_ByteOffsets.resize_initialized(static_cast<size_t>(node) + 1, 0xFFFFFFFFu);
    m_ByteOffsets[static_cast<size_t>(node)] = offset;
}

int64_t TypeTree::GetByteOffset(int node) const
{
    if (static_cast<size_t>(node) >= m_ByteOffsets.size() || m_ByteOffsets[static_cast<size_t>(node)] == 0xFFFFFFFFu)
        return -1;
    return m_ByteOffsets[static_cast<size_t>(node)];
}

const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return tree->Node(index);
}

const char* TypeTreeIterator::Name() const
{
    return tree->Name(index);
}

const char* TypeTreeIterator::TypeName() const
{
    return tree->Type(index);
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    const int child = tree->FirstChild(index);
    return child == TypeTree::kNoNode ? TypeTreeIterator() : TypeTreeIterator {tree, child};
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    const int next = tree->NextSibling(index);
    return next == TypeTree::kNoNode ? TypeTreeIterator() : TypeTreeIterator {tree, next};
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const int parent = tree->Parent(index);
    return parent == TypeTree::kNoNode ? TypeTreeIterator() : TypeTreeIterator {tree, parent};
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = Next(); !next.IsNull(); next = next.Next())
        last = next;
    return last;
}

TypeTreeIterator TypeTreeIterator::FindChildPath(const char* path) const
{
    const char* dot = strchr(path, '.');
    const size_t length = dot != nullptr ? static_cast<size_t>(dot - path) : strlen(path);
    for (TypeTreeIterator child = Children(); !child.IsNull(); child = child.Next())
    {
        const char* name = child.Name();
        if (strlen(name) == length && memcmp(name, path, length) == 0)
            return dot != nullptr ? child.FindChildPath(dot + 1) : child;
    }
    return TypeTreeIterator();
}

bool IsEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    const TypeTreeNode& x = a.GetNode();
    const TypeTreeNode& y = b.GetNode();
    if (x.m_ByteSize != y.m_ByteSize || x.m_Version != y.m_Version || ((x.m_MetaFlag ^ y.m_MetaFlag) & 0x4000) != 0)
        return false;
    if (strcmp(a.Name(), b.Name()) != 0 || strcmp(a.TypeName(), b.TypeName()) != 0)
        return false;
    TypeTreeIterator childA = a.Children();
    TypeTreeIterator childB = b.Children();
    for (; !childA.IsNull() && !childB.IsNull(); childA = childA.Next(), childB = childB.Next())
        if (!IsEqual(childA, childB))
            return false;
    return childA.IsNull() && childB.IsNull();
}
