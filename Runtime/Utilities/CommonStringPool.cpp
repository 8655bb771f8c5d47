/*
 * Indexes the strings of a block in hash buckets that hold pointers into it, so the block is not
 * copied and has to outlive its users. Build fills the buckets, and Find first tests the address
 * range, then looks the text up by hash. Destroy drops only the buckets; the range stays set, so
 * Contains still recognizes pointers into the block.
 */
#include "Runtime/Utilities/CommonStringPool.h"

#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
constexpr int kBucketCount = 20;

using Bucket = dynamic_array<std::pair<uint32_t, const char*>>;

struct Pool
{
    Bucket* buckets[kBucketCount] = {};
    ~Pool()
    {
        for (Bucket* bucket : buckets)
            delete bucket;
    }
};

Pool* s_Pool = nullptr;
std::atomic<const char*> s_Begin {nullptr};
std::atomic<const char*> s_End {nullptr};

uint32_t Fnv1a(const char* text)
{
    uint32_t hash = 0x811C9DC5u;
    // Read as unsigned, so bytes above 127 hash alike whether char is signed or not.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}
}

namespace CommonStringPool
{
void Build(const char* block, size_t size)
{
    Destroy();
    s_Pool = new Pool();
    s_Begin.store(block);
    s_End.store(block + size);
    // Counted first: each bucket holds exactly its entries.
    size_t counts[kBucketCount] = {};
    // Each step skips a text and its zero, so the block must end with a zero.
    for (const char* text = block; text < block + size; text += std::strlen(text) + 1)
        ++counts[Fnv1a(text) % kBucketCount];
    for (int i = 0; i < kBucketCount; ++i)
    {
        s_Pool->buckets[i] = new Bucket(kMemString);
        s_Pool->buckets[i]->reserve(counts[i]);
    }
    for (const char* text = block; text < block + size; text += std::strlen(text) + 1)
    {
        const uint32_t hash = Fnv1a(text);
        s_Pool->buckets[hash % kBucketCount]->push_back({hash, text});
    }
}

void Destroy()
{
    delete s_Pool;
    s_Pool = nullptr;
}

const char* Find(const char* text)
{
    if (text == nullptr)
        return nullptr;
    if (Contains(text))
        return text;
    if (s_Pool == nullptr)
        return nullptr;
    const uint32_t hash = Fnv1a(text);
    // Comparing the stored hashes first spares most strcmp calls within a bucket. Of duplicate
    // texts, the one earlier in the block is found.
    for (const auto& [entryHash, entry] : *s_Pool->buckets[hash % kBucketCount])
        if (entryHash == hash && std::strcmp(entry, text) == 0)
            return entry;
    return nullptr;
}

bool Contains(const char* pointer)
{
    const char* begin = s_Begin.load(std::memory_order_relaxed);
    return begin != nullptr && pointer >= begin && pointer < s_End.load(std::memory_order_relaxed);
}
}
