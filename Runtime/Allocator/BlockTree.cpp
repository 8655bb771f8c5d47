/*
 * Records live block addresses by setting one bit per address in a sparse tree whose nodes come
 * straight from the low-level heap. Insert builds the missing nodes on the path down, and Remove
 * frees emptied nodes on the way back up, so the counts in the nodes must match their contents
 * exactly. Insert, Contains and Remove first pass the address through Split, which rejects what
 * the tree cannot index.
 */
#include "Runtime/Allocator/BlockTree.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
struct Index
{
    size_t root, upper, lower, word;
    uint32_t bit;
};

// Address 0x12340 gives root 0, upper 0, lower 9, word 1 and bit 20. The check on the bits from 48
// up keeps root below 4096, the size of the top level.
inline bool Split(const void* ptr, Index& index)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if ((address >> 48) != 0 || (address & 15) != 0)
        return false;
    index.root = address >> 36;
    index.upper = (address >> 24) & 4095;
    index.lower = (address >> 13) & 2047;
    index.word = (address >> 9) & 15;
    index.bit = uint32_t(1) << ((address >> 4) & 31);
    return true;
}

template<class Node>
Node* MakeNode(size_t& nodeBytes)
{
    // Nodes have to start zeroed: Insert takes a null child as missing and counts up from 0.
    Node* node = static_cast<Node*>(OverflowSafeCalloc(1, sizeof(Node)));
    if (node)
        nodeBytes += sizeof(Node);
    return node;
}

template<class Node>
void FreeNode(Node* node, size_t& nodeBytes)
{
    LowLevelAllocator::Free(node, sizeof(Node));
    nodeBytes -= sizeof(Node);
}
}

BlockTree::~BlockTree()
{
    for (Upper* upper : m_Root)
    {
        if (!upper)
            continue;
        for (Lower* lower : upper->children)
        {
            if (!lower)
                continue;
            for (Leaf* leaf : lower->children)
                LowLevelAllocator::Free(leaf, sizeof(Leaf));
            LowLevelAllocator::Free(lower, sizeof(Lower));
        }
        LowLevelAllocator::Free(upper, sizeof(Upper));
    }
}

// An address must not be inserted again while it is in the tree: its bit would be set once but
// counted twice, and the leaf would outlive its last block.
bool BlockTree::Insert(const void* ptr)
{
    Index index;
    if (!Split(ptr, index))
        return false;

    // The slots are taken by reference, so a new node is linked into the tree as soon as it is
    // made and must be unlinked again on failure.
    Upper*& upper = m_Root[index.root];
    const bool newUpper = upper == nullptr;
    if (newUpper && !(upper = MakeNode<Upper>(m_NodeBytes)))
        return false;
    Lower*& lower = upper->children[index.upper];
    const bool newLower = lower == nullptr;
    if (newLower && !(lower = MakeNode<Lower>(m_NodeBytes)))
    {
        if (newUpper)
        {
            FreeNode(upper, m_NodeBytes);
            upper = nullptr;
        }
        return false;
    }
    Leaf*& leaf = lower->children[index.lower];
    if (!leaf)
    {
        if (!(leaf = MakeNode<Leaf>(m_NodeBytes)))
        {
            if (newLower)
            {
                FreeNode(lower, m_NodeBytes);
                lower = nullptr;
            }
            if (newUpper)
            {
                FreeNode(upper, m_NodeBytes);
                upper = nullptr;
            }
            return false;
        }
        ++lower->count;
    }
    // Parents count a new child only once the whole path exists, so the failure branches above
    // have no counts to undo.
    if (newLower)
        ++upper->count;
    if (newUpper)
        ++m_RootCount;

    leaf->words[index.word] |= index.bit;
    ++leaf->count;
    return true;
}

// The address must already have passed Split, otherwise the top-level index could run past the
// array.
BlockTree::Leaf* BlockTree::FindLeaf(uintptr_t address) const
{
    const Upper* upper = m_Root[address >> 36];
    const Lower* lower = upper ? upper->children[(address >> 24) & 4095] : nullptr;
    return lower ? lower->children[(address >> 13) & 2047] : nullptr;
}

bool BlockTree::Contains(const void* ptr) const
{
    Index index;
    if (!Split(ptr, index))
        return false;
    const Leaf* leaf = FindLeaf(reinterpret_cast<uintptr_t>(ptr));
    return leaf && (leaf->words[index.word] & index.bit) != 0;
}

bool BlockTree::Remove(const void* ptr)
{
    Index index;
    if (!Split(ptr, index))
        return false;
    Leaf* found = FindLeaf(reinterpret_cast<uintptr_t>(ptr));
    if (!found || (found->words[index.word] & index.bit) == 0)
        return false;
    found->words[index.word] &= ~index.bit;
    if (--found->count != 0)
        return true;

    // The leaf is empty: free it and every inner node it leaves empty.
    Upper*& upper = m_Root[index.root];
    // FindLeaf succeeded, so no slot on this path is null. They are walked again by reference
    // because freed nodes must also be cleared from their parents.
    Lower*& lower = upper->children[index.upper];
    Leaf*& leaf = lower->children[index.lower];
    FreeNode(leaf, m_NodeBytes);
    // The slot lies inside the lower node, so it is cleared before that node may be freed; the
    // same order holds one level up.
    leaf = nullptr;
    if (--lower->count != 0)
        return true;
    FreeNode(lower, m_NodeBytes);
    lower = nullptr;
    if (--upper->count != 0)
        return true;
    FreeNode(upper, m_NodeBytes);
    upper = nullptr;
    --m_RootCount;
    return true;
}
