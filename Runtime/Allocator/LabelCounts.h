#pragma once

// While switched on, the label and requested size of every live block the memory manager routes
// (the temporary labels left out), so that the bytes live under each label are known whatever
// label a block is later freed under. Off by default: the manager then only tests one flag.

#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace labelcounts
{
// Blocks made before it are not counted, nor their frees.
void Enable();
// Stops counting and forgets every counted block (for tests, which switch the counts on around
// themselves: with them on, the inline pool paths are not taken).
void Disable();
inline std::atomic<bool> g_Enabled {false};
inline bool Enabled()
{
    return g_Enabled.load(std::memory_order_relaxed);
}
// While one lives on a thread, the blocks that thread makes are not counted (nor their frees):
// for what a measuring program keeps of its own, which the engine's figures must not include.
inline thread_local int t_UncountedDepth = 0;
struct Uncounted
{
    Uncounted() { ++t_UncountedDepth; }
    ~Uncounted() { --t_UncountedDepth; }
    Uncounted(const Uncounted&) = delete;
    Uncounted& operator=(const Uncounted&) = delete;
};
void Added(const void* block, size_t size, MemLabelId label);
// False when the block was not counted; else its size and label.
bool Removed(const void* block, size_t* size = nullptr, MemLabelId* label = nullptr);
// The live bytes and blocks under the label.
int64_t Bytes(MemLabelId label);
int64_t Blocks(MemLabelId label);
// The table's own pages, which the process's resident size includes; and whether it filled up
// (blocks made after that are not counted).
size_t TableBytes();
bool Overflowed();
// Prints the resident size and each label's live bytes, largest first, headed by `where`.
void PrintReport(const char* where);
}
