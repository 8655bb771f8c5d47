/*
 * Owns one memory pool per shared block size and ties their lifetime to the start-up table. Pools
 * come either from the initialization callback or from the first lookup, and both paths fill only
 * empty slots, so a pool already handed out is kept.
 */
#include "Runtime/Misc/SharedMemoryPools.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
constexpr size_t kPoolCount = sizeof(kSharedPoolBlockSizes) / sizeof(kSharedPoolBlockSizes[0]);
constexpr int kSharedBubbleSize = 32768;
constexpr int kSharedAlignment = 16;

MemoryPool* s_SharedPools[kPoolCount];
bool s_Registered;

MemoryPool* CreatePool(size_t index)
{
    // The object is placed in labelled memory by hand, so the clean-up must call the destructor
    // itself and free with the same label.
    void* memory = MemAlloc(sizeof(MemoryPool), alignof(MemoryPool), kMemPoolAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    MemoryPool* pool = new (memory) MemoryPool(kMemPoolAlloc, true, "mempoolalloc", static_cast<int>(kSharedPoolBlockSizes[index]), kSharedBubbleSize, kSharedAlignment);
    RegisterMemoryPool(pool);
    return pool;
}

void InitializeSharedPools(void*)
{
    for (size_t i = 0; i < kPoolCount; ++i)
        if (s_SharedPools[i] == nullptr)
            s_SharedPools[i] = CreatePool(i);
}

void CleanupSharedPools(void*)
{
    for (MemoryPool*& pool : s_SharedPools)
    {
        if (pool == nullptr)
            continue;
        // Unregistered while the pool is still alive, before its destructor runs.
        UnregisterMemoryPool(pool);
        pool->~MemoryPool();
        MemFree(pool, kMemPoolAlloc);
        pool = nullptr;
    }
}

struct SharedPoolsRegistration
{
    SharedPoolsRegistration() { RegisterSharedMemoryPools(); }
};
// Registers the pools during static initialization. The flag and slots above are zero before any
// constructor runs, so this can't find them unset.
SharedPoolsRegistration s_Registration;
}

void RegisterSharedMemoryPools()
{
    if (s_Registered)
        return;
    s_Registered = true;
    RegisterRuntimeInitializeAndCleanup::Register(&InitializeSharedPools, &CleanupSharedPools, 1, nullptr);
}

MemoryPool* GetSharedMemoryPool(size_t blockSize)
{
    for (size_t i = 0; i < kPoolCount; ++i)
    {
        if (kSharedPoolBlockSizes[i] != blockSize)
            continue;
        // Also makes the pool again when asked after a clean-up.
        if (s_SharedPools[i] == nullptr)
            s_SharedPools[i] = CreatePool(i);
        return s_SharedPools[i];
    }
    return nullptr;
}
