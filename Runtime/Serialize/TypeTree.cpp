#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

TypeTree::TypeTree(MemLabelId label)
    : m_Nodes(label)
    , m_Strings(label)
{
}

uint32_t TypeTree::AddString(const char* text)
{
    // Names repeat a lot ("data", "size", "Array"): reuse an earlier copy.
    const size_t length = strlen(text);
    for (size_t offset = 0; offset < m_Strings.size(); offset += strlen(m_Strings.data() + offset) + 1)
        if (strcmp(m_Strings.data() + offset, text) == 0)
            return static_cast<uint32_t>(offset);
    const uint32_t offset = static_cast<uint32_t>(m_Strings.size());
    m_Strings.insert(m_Strings.end(), text, text + length + 1);
    return offset;
}

int TypeTree::AddNode(int level, const char* type, const char* name)
{
    TypeTreeNode node {};
    node.level = level;
    node.typeOffset = AddString(type);
    node.nameOffset = AddString(name);
    node.byteSize = 0;
    node.index = -1;
    node.metaFlags = 0;
    node.version = 1;
    node.isArray = false;
    m_Nodes.push_back(node);
    return NodeCount() - 1;
}

int TypeTree::FirstChild(int index) const
{
    int next = index + 1;
    return next < NodeCount() && Node(next).level == Node(index).level + 1 ? next : kNoNode;
}

int TypeTree::NextSibling(int index) const
{
    const int level = Node(index).level;
    for (int i = index + 1; i < NodeCount(); ++i)
    {
        if (Node(i).level == level)
            return i;
        if (Node(i).level < level)
            return kNoNode;
    }
    return kNoNode;
}

int TypeTree::Parent(int index) const
{
    const int level = Node(index).level;
    for (int i = index - 1; i >= 0; --i)
        if (Node(i).level == level - 1)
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
