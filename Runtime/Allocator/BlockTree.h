#pragma once

#include <cstddef>
#include <cstdint>

// Which 16-byte-aligned addresses are live blocks of one heap allocator: a radix tree over
// address bits 47..4 with one bit per 16-byte unit. The top level (bits 47..36) is part of the
// tree itself; below it come two levels of child pointers (bits 35..24 and 23..13) and leaves
// of sixteen 32-bit words (bits 12..9 pick the word, bits 8..4 the bit). Each node counts what
// it holds and is freed when that drops to 0. Not locked: its owner guards it.
class BlockTree
{
public:
    BlockTree() = default;
    ~BlockTree();
    BlockTree(const BlockTree&) = delete;
    BlockTree& operator=(const BlockTree&) = delete;

    // False when a node could not be obtained (nothing changes then) or the address is not a
    // 16-byte-aligned user-space address.
    bool Insert(const void* ptr);
    bool Contains(const void* ptr) const;
    // False when the address was not in the tree.
    bool Remove(const void* ptr);

    bool IsEmpty() const { return m_RootCount == 0; }
    // Bytes of the nodes taken from the system heap.
    size_t GetNodeBytes() const { return m_NodeBytes; }

private:
    static constexpr int kRootBits = 12;
    static constexpr int kUpperBits = 12;
    static constexpr int kLowerBits = 11;
    static constexpr int kLeafWords = 16;

    struct Leaf
    {
        uint32_t count;
        uint32_t words[kLeafWords];
    };
    struct Lower
    {
        size_t count;
        Leaf* children[size_t(1) << kLowerBits];
    };
    struct Upper
    {
        size_t count;
        Lower* children[size_t(1) << kUpperBits];
    };

    Leaf* FindLeaf(uintptr_t address) const;

    Upper* m_Root[size_t(1) << kRootBits] = {};
    size_t m_RootCount = 0;
    size_t m_NodeBytes = 0;
};
