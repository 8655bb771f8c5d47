#pragma once

#include <cstddef>

class MemoryPool;

// The shared "mempoolalloc" pools for node allocations of 60, 64 and 68 bytes: label
// PoolAlloc, 32,768-byte bubbles, alignment 16. They are made by the start-up table's
// initialization (order 1), or on first use before it, and destroyed by its clean-up.
constexpr size_t kSharedPoolBlockSizes[] = {60, 64, 68};

// The pool for exactly one of the block sizes above; null for any other size.
MemoryPool* GetSharedMemoryPool(size_t blockSize);

// Enters the pools into the start-up table; only the first call does anything.
void RegisterSharedMemoryPools();
