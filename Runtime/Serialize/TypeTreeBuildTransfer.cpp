#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, uint32_t options)
    : TransferBase(options)
    , m_Tree(tree)
    , m_Current(TypeTree::kNoNode)
    , m_NextIndex(0)
{
}

void TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void*, uint32_t metaFlags)
{
    int node;
    if (m_Current == TypeTree::kNoNode && m_Tree.Empty())
    {
        node = m_Tree.AddNode(0, typeName, name);
        m_Tree.Node(node).metaFlags = metaFlags;
    }
    else
    {
        const int parent = m_Current == TypeTree::kNoNode ? 0 : m_Current;
        const uint32_t inherited = (metaFlags | m_Tree.Node(parent).metaFlags) & ~kAnyChildUsesAlignBytesMetaFlag;
        const int level = m_Tree.Node(parent).level + 1;
        node = m_Tree.AddNode(level, typeName, name);
        m_Tree.Node(node).metaFlags = inherited;
    }
    m_Tree.Node(node).index = m_NextIndex++;
    m_Current = node;
}

void TypeTreeBuildTransfer::EndTransfer()
{
    const int finished = m_Current;
    const int parent = m_Tree.Parent(finished);
    m_Current = parent;
    if (parent == TypeTree::kNoNode)
        return;
    TypeTreeNode& parentNode = m_Tree.Node(parent);
    const TypeTreeNode& child = m_Tree.Node(finished);
    if (parentNode.byteSize != -1 && child.byteSize != -1)
        parentNode.byteSize += child.byteSize;
    else
        parentNode.byteSize = -1;
    if (child.metaFlags & kAnyChildUsesAlignBytesMetaFlag)
        parentNode.metaFlags |= kAnyChildUsesAlignBytesMetaFlag;
}

void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.Node(m_Current).isArray = true;
    int32_t size = 0;
    Transfer(size, "size", metaFlags);
}

void TypeTreeBuildTransfer::EndArrayTransfer()
{
    m_Tree.Node(m_Current).byteSize = -1;
    EndTransfer();
}

void TypeTreeBuildTransfer::Align()
{
    if (m_Current == TypeTree::kNoNode)
        return;
    int last = m_Tree.FirstChild(m_Current);
    if (last == TypeTree::kNoNode)
        return;
    for (int next = m_Tree.NextSibling(last); next != TypeTree::kNoNode; next = m_Tree.NextSibling(next))
        last = next;
    m_Tree.Node(last).metaFlags |= kAlignBytesMetaFlag;
    m_Tree.Node(m_Current).metaFlags |= kAnyChildUsesAlignBytesMetaFlag;
}

void TypeTreeBuildTransfer::SetVersion(int version)
{
    if (m_Current != TypeTree::kNoNode)
        m_Tree.Node(m_Current).version = version;
}

void TypeTreeBuildTransfer::SetByteSize(int32_t byteSize)
{
    if (m_Current != TypeTree::kNoNode)
        m_Tree.Node(m_Current).byteSize = byteSize;
}
