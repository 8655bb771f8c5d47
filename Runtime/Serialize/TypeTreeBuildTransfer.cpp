#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, uint32_t options)
    : TransferBase(options)
    , m_Tree(tree)
    , m_Current(TypeTree::kNoNode)
    , m_ObjectStart(nullptr)
    , m_ObjectSize(0)
    , m_SecondStart(nullptr)
    , m_SecondSize(0)
    , m_NextIndex(0)
    , m_DescribingTypelessData(false)
{
}

void TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void* data, uint32_t metaFlags)
{
    int node;
    if (m_Current == TypeTree::kNoNode)
    {
        // The tree's root describes the first field begun.
        m_Tree.Reset();
        node = 0;
        m_Tree.Node(node).m_MetaFlag = metaFlags;
    }
    else
    {
        const TypeTreeNode& parent = m_Tree.Node(m_Current);
        const uint32_t flags = (metaFlags | parent.m_MetaFlag) & ~static_cast<uint32_t>(kAnyChildUsesAlignBytesMetaFlag);
        node = m_Tree.AddNode(parent.m_Level + 1, typeName, name);
        m_Tree.Node(node).m_MetaFlag = flags;
    }
    m_Tree.SetNodeNames(node, typeName, name);
    TypeTreeNode& created = m_Tree.Node(node);
    created.m_ByteSize = 0;
    if ((m_Options & kSkipFieldIndexOfFlaggedFields) && (created.m_MetaFlag & kIgnoreInFieldIndexMetaFlag))
        created.m_Index = -1;
    else
        created.m_Index = m_NextIndex++;

    const uint8_t* address = static_cast<const uint8_t*>(data);
    if (address != nullptr && m_ObjectStart != nullptr)
    {
        if (address >= m_ObjectStart && address < m_ObjectStart + m_ObjectSize)
            m_Tree.SetByteOffset(node, static_cast<uint32_t>(address - m_ObjectStart));
        else if (m_SecondStart != nullptr && address >= m_SecondStart && address < m_SecondStart + m_SecondSize)
            m_Tree.SetByteOffset(node, static_cast<uint32_t>(address - m_SecondStart) | 0x80000000u);
    }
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
    if (parentNode.m_ByteSize != -1 && child.m_ByteSize != -1)
        parentNode.m_ByteSize += child.m_ByteSize;
    else
        parentNode.m_ByteSize = -1;
    if (child.m_MetaFlag & kAnyChildUsesAlignBytesMetaFlag)
        parentNode.m_MetaFlag |= kAnyChildUsesAlignBytesMetaFlag;
}

void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, uint32_t metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.Node(m_Current).m_IsArray = 1;
    int32_t size = 0;
    Transfer(size, "size");
}

void TypeTreeBuildTransfer::EndArrayTransfer()
{
    m_Tree.Node(m_Current).m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeBuildTransfer::Align()
{
    if (m_Current == TypeTree::kNoNode)
        return;
    const int first = m_Tree.FirstChild(m_Current);
    if (first == TypeTree::kNoNode)
        return;
    int last = first;
    for (int next = m_Tree.NextSibling(last); next != TypeTree::kNoNode; next = m_Tree.NextSibling(next))
        last = next;
    m_Tree.Node(last).m_MetaFlag |= kAlignBytesMetaFlag;
    m_Tree.Node(m_Current).m_MetaFlag |= kAnyChildUsesAlignBytesMetaFlag;
}

void TypeTreeBuildTransfer::SetVersion(int version)
{
    if (m_Current != TypeTree::kNoNode)
        m_Tree.Node(m_Current).m_Version = static_cast<int16_t>(version);
}

void TypeTreeBuildTransfer::SetByteSize(int32_t byteSize)
{
    if (m_Current != TypeTree::kNoNode)
        m_Tree.Node(m_Current).m_ByteSize = byteSize;
}

void TypeTreeBuildTransfer::AddMetaFlag(uint32_t flags)
{
    if (m_Current != TypeTree::kNoNode)
        m_Tree.Node(m_Current).m_MetaFlag |= flags;
}

void TypeTreeBuildTransfer::TransferTypelessData(const char* name, uint32_t metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", metaFlags);
    m_DescribingTypelessData = true;
    uint8_t element = 0;
    Transfer(element, "data");
    m_DescribingTypelessData = false;
    EndArrayTransfer();
    Align();
}
