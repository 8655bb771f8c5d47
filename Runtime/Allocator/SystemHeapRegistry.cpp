/*
 * Marks are bits in a four-level tree indexed by slices of the address. Mark creates the nodes on
 * its path as needed, while Unmark and Contains only walk what exists and take a missing node as
 * unmarked. Nodes are published by compare-exchange, and the release updates of the bits pair with
 * the acquire load in Contains.
 */
#include "Runtime/Allocator/SystemHeapRegistry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Address bits 47..4 in four levels: a static top level, two inner levels and a bit leaf.
constexpr int kUnitShift = 4;
constexpr int kLeafBits = 12;  // bits 15..4: 4096 units, 64 KiB of address space
constexpr int kInnerBits = 10; // bits 25..16 and 35..26
constexpr int kTopBits = 12;   // bits 47..36
constexpr int kAddressBits = kUnitShift + kLeafBits + 2 * kInnerBits + kTopBits;
static_assert(kAddressBits == 48);
// Every block the system heap hands out starts a 16-byte unit of its own.
static_assert(alignof(std::max_align_t) >= (1 << kUnitShift));

struct Leaf
{
    // 4096 units at one bit each make 64 words, or 512 bytes a leaf.
    std::atomic<uint64_t> words[(1 << kLeafBits) / 64];
};

template<class Child>
struct Inner
{
    std::atomic<Child*> children[1 << kInnerBits];
};

using Lower = Inner<Leaf>;
using Upper = Inner<Lower>;

constinit std::atomic<Upper*> g_Top[1 << kTopBits] = {};

template<class Node>
Node* GetOrCreate(std::atomic<Node*>& slot)
{
    Node* node = slot.load(std::memory_order_acquire);
    if (node)
        return node;
    // Zeroed memory serves as a ready node: null children in an inner node, clear bits in a leaf.
    Node* fresh = static_cast<Node*>(std::calloc(1, sizeof(Node)));
    if (!fresh)
        return nullptr;
    // Two threads may build the same node. The loser's exchange fails and loads the winner's
    // pointer into node, so it frees its own copy and both go on with one node.
    if (slot.compare_exchange_strong(node, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        return fresh;
    std::free(fresh);
    return node;
}

struct RegistryIndex
{
    uintptr_t top, upper, lower, word;
    uint64_t bit;
};

bool SplitRegistryIndex(const void* ptr, RegistryIndex& out)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    // An address with bits above 47 would index past g_Top, and one inside a 16-byte unit would
    // share the bit of the unit's start, so both are turned away.
    if ((address >> kAddressBits) != 0 || (address & ((1u << kUnitShift) - 1)) != 0)
        return false;
    // Address 0x12340 is unit 0x1234: 0x234 (564) within the leaf gives word 8 and bit 52, lower
    // is 1, and upper and top are 0.
    const uintptr_t unit = address >> kUnitShift;
    const uintptr_t inLeaf = unit & ((1u << kLeafBits) - 1);
    out.word = inLeaf / 64;
    out.bit = uint64_t(1) << (inLeaf % 64);
    out.lower = (unit >> kLeafBits) & ((1u << kInnerBits) - 1);
    out.upper = (unit >> (kLeafBits + kInnerBits)) & ((1u << kInnerBits) - 1);
    out.top = unit >> (kLeafBits + 2 * kInnerBits);
    return true;
}

Leaf* FindLeaf(const RegistryIndex& index)
{
    Upper* upper = g_Top[index.top].load(std::memory_order_acquire);
    if (!upper)
        return nullptr;
    Lower* lower = upper->children[index.upper].load(std::memory_order_acquire);
    if (!lower)
        return nullptr;
    return lower->children[index.lower].load(std::memory_order_acquire);
}
}

namespace SystemHeapRegistry
{
bool Mark(const void* ptr)
{
    RegistryIndex index;
    if (!SplitRegistryIndex(ptr, index))
        return false;
    Upper* upper = GetOrCreate(g_Top[index.top]);
    Lower* lower = upper ? GetOrCreate(upper->children[index.upper]) : nullptr;
    Leaf* leaf = lower ? GetOrCreate(lower->children[index.lower]) : nullptr;
    if (!leaf)
        return false;
    // An atomic or, since other threads may be changing the bits of neighbouring units in the same
    // word.
    leaf->words[index.word].fetch_or(index.bit, std::memory_order_release);
    return true;
}

void Unmark(const void* ptr)
{
    RegistryIndex index;
    if (!SplitRegistryIndex(ptr, index))
        return;
    if (Leaf* leaf = FindLeaf(index))
        leaf->words[index.word].fetch_and(~index.bit, std::memory_order_release);
}

bool Contains(const void* ptr)
{
    RegistryIndex index;
    if (!SplitRegistryIndex(ptr, index))
        return false;
    Leaf* leaf = FindLeaf(index);
    return leaf && (leaf->words[index.word].load(std::memory_order_acquire) & index.bit) != 0;
}
}
