#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/LabelledAlloc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// Robert Jenkins' 32-bit integer hash, of one value or lane by lane of a vector of them.
template<class Word>
inline Word JenkinsIntMix(Word h)
{
    h = (h + 0x7ED55D16u) + (h << 12);
    h = (h ^ 0xC761C23Cu) ^ (h >> 19);
    h = (h + 0x165667B1u) + (h << 5);
    h = (h + 0xD3A2646Cu) ^ (h << 9);
    h = (h + 0xFD7046C5u) + (h << 3);
    h = (h ^ 0xB55A4F09u) ^ (h >> 16);
    return h;
}

inline uint32_t JenkinsIntHash(uint32_t h)
{
    return JenkinsIntMix(h);
}

// 32-bit FNV-1a over the bytes before the terminating zero.
inline uint32_t FNV1aStringHash(const char* text)
{
    uint32_t h = 0x811C9DC5u;
    for (; *text != '\0'; ++text)
        h = (h ^ static_cast<uint8_t>(*text)) * 16777619u;
    return h;
}

struct IntegerHash
{
    uint32_t operator()(int32_t key) const { return JenkinsIntHash(static_cast<uint32_t>(key)); }
};

// The stored hashes (IntegerHash with the low two bits cleared) of keys 0 to count - 1 of a
// sequence, key (i) giving the i-th, into hashes: four at a time in the lanes of a vector.
template<class KeyAt>
void StoredIntegerHashes(size_t count, uint32_t* hashes, KeyAt key)
{
    using Lanes = uint32_t __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        Lanes h = {static_cast<uint32_t>(key(i)), static_cast<uint32_t>(key(i + 1)), static_cast<uint32_t>(key(i + 2)), static_cast<uint32_t>(key(i + 3))};
        h = JenkinsIntMix(h) & ~3u;
        memcpy(hashes + i, &h, sizeof(h));
    }
    for (; i < count; ++i)
        hashes[i] = IntegerHash()(key(i)) & ~3u;
}

struct IntegerEqual
{
    bool operator()(int32_t a, int32_t b) const { return a == b; }
};

struct CStringHash
{
    uint32_t operator()(const char* key) const { return FNV1aStringHash(key); }
};

struct CStringEqual
{
    bool operator()(const char* a, const char* b) const { return a == b || strcmp(a, b) == 0; }
};

// The engine's open-addressing hash table. Buckets hold {stored hash, key, value}: the stored
// hash is the key's hash with its low two bits cleared, so 0xFFFFFFFF (empty) and 0xFFFFFFFE
// (deleted) never occur as real hashes. Probing steps one, two, three ... buckets further.
// At most two thirds of the buckets are ever in use: an insert that finds no free bucket
// left first rebuilds the table, at the same size when fewer than half of that limit are
// live (this only drops deleted markers), else at twice the size. A new table points at a
// shared empty bucket and allocates nothing. Keys and values are plain data.
template<class Key, class Value, class Hasher, class Equal>
class HashMap
{
    static_assert(std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>);

public:
    static constexpr uint32_t kEmptyHash = 0xFFFFFFFFu;
    static constexpr uint32_t kDeletedHash = 0xFFFFFFFEu;
    static constexpr uint32_t kMinimumBucketCount = 64;
    // Tables this large are probed across more pages than the address translation cache holds.
    static constexpr size_t kHugePageAdviceBytes = size_t(4) << 20;

    struct Bucket
    {
        uint32_t hash;
        Key key;
        Value value;
    };

    class iterator
    {
    public:
        iterator(Bucket* bucket, Bucket* end)
            : m_Bucket(bucket), m_End(end) { SkipFree(); }
        Bucket& operator*() const { return *m_Bucket; }
        Bucket* operator->() const { return m_Bucket; }
        iterator& operator++()
        {
            ++m_Bucket;
            SkipFree();
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Bucket == other.m_Bucket; }
        bool operator!=(const iterator& other) const { return m_Bucket != other.m_Bucket; }

    private:
        void SkipFree()
        {
            while (m_Bucket != m_End && m_Bucket->hash >= kDeletedHash)
                ++m_Bucket;
        }
        Bucket* m_Bucket;
        Bucket* m_End;
    };

    explicit HashMap(MemLabelId label = kMemHashMap)
        : m_Buckets(EmptyBucket())
        , m_Mask(0)
        , m_Count(0)
        , m_FreeBuckets(0)
        , m_Label(label)
    {
    }

    // Starts with bucketCount buckets (a power of two).
    HashMap(MemLabelId label, uint32_t bucketCount)
        : HashMap(label) { Rebuild(bucketCount); }

    ~HashMap() { FreeBuckets(); }

    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;

    iterator begin() { return iterator(m_Buckets, m_Buckets + BucketCount()); }
    iterator end() { return iterator(m_Buckets + BucketCount(), m_Buckets + BucketCount()); }

    iterator find(const Key& key)
    {
        Bucket* bucket = Lookup(key, Hasher()(key) & ~3u);
        return bucket != nullptr ? iterator(bucket, m_Buckets + BucketCount()) : end();
    }

    Value* Find(const Key& key) { return FindStored(key, StoredHash(key)); }

    // The hash a key is stored with (its hash with the low two bits cleared): a caller that
    // handles one key several times can hash it once and use the ...Stored forms.
    static uint32_t StoredHash(const Key& key) { return Hasher()(key) & ~3u; }

    Value* FindStored(const Key& key, uint32_t hash)
    {
        Bucket* bucket = Lookup(key, hash);
        return bucket != nullptr ? &bucket->value : nullptr;
    }

    const Value* Find(const Key& key) const { return const_cast<HashMap*>(this)->Find(key); }

    bool Contains(const Key& key) const { return Find(key) != nullptr; }

    // Asks the processor to fetch the buckets a lookup of the key probes first, so that a loop
    // over many keys can look a few ahead and not wait for each bucket in turn: the first and
    // the third probe are fetched, which for small buckets covers the first three (an insert
    // into a table a third full often passes a used bucket or two).
    void Prefetch(const Key& key) const { PrefetchStored(StoredHash(key)); }

    void PrefetchStored(uint32_t hash) const
    {
        PrefetchBucket(At(hash & m_Mask));
        PrefetchBucket(At((hash + 12) & m_Mask));
    }

    // Inserts a new key; an existing entry is kept unchanged. Answers the entry and whether it
    // was inserted.
    std::pair<Value*, bool> Insert(const Key& key, const Value& value) { return InsertStored(key, StoredHash(key), value); }

    std::pair<Value*, bool> InsertStored(const Key& key, uint32_t hash, const Value& value)
    {
        // One walk finds the key or, past its end, the first deleted or empty bucket it met.
        Bucket* free = nullptr;
        uint32_t position = hash & m_Mask;
        for (uint32_t step = 4;; step += 4)
        {
            Bucket* bucket = At(position);
            if (bucket->hash == hash && Equal()(bucket->key, key))
                return {&bucket->value, false};
            if (bucket->hash >= kDeletedHash && free == nullptr)
                free = bucket;
            if (bucket->hash == kEmptyHash || step > m_Mask + 4)
                break;
            position = (position + step) & m_Mask;
        }
        if (m_FreeBuckets == 0)
        {
            Grow();
            free = Place(key, hash);
        }
        else
            Fill(*free, key, hash);
        free->value = value;
        return {&free->value, true};
    }

    // Inserts a key the caller knows is absent, into the bucket Insert would take (the first
    // deleted or empty one of its probe sequence) without walking on to prove it absent.
    Value& InsertAbsent(const Key& key, const Value& value) { return InsertAbsentStored(key, StoredHash(key), value); }

    Value& InsertAbsentStored(const Key& key, uint32_t hash, const Value& value)
    {
        if (m_FreeBuckets == 0)
            Grow();
        Bucket* bucket = Place(key, hash);
        bucket->value = value;
        return bucket->value;
    }

    // Inserts the key or replaces the value of an existing entry.
    Value& InsertOrAssign(const Key& key, const Value& value)
    {
        std::pair<Value*, bool> result = Insert(key, value);
        *result.first = value;
        return *result.first;
    }

    bool Erase(const Key& key)
    {
        Bucket* bucket = Lookup(key, Hasher()(key) & ~3u);
        if (bucket == nullptr)
            return false;
        bucket->hash = kDeletedHash;
        --m_Count;
        return true;
    }

    void Erase(iterator it)
    {
        it->hash = kDeletedHash;
        --m_Count;
    }

    // Frees the buckets; the table is empty and points at the shared empty bucket again.
    void Clear()
    {
        FreeBuckets();
        m_Buckets = EmptyBucket();
        m_Mask = 0;
        m_Count = 0;
        m_FreeBuckets = 0;
    }

    size_t Size() const { return m_Count; }
    bool Empty() const { return m_Count == 0; }
    uint32_t BucketCount() const { return m_Buckets == EmptyBucket() ? 0 : (m_Mask >> 2) + 1; }
    uint32_t FreeBucketCount() const { return m_FreeBuckets; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    // Entries a table of bucketCount buckets may hold: floor(floor(4n / 3) / 2).
    static uint32_t CapacityFor(uint32_t bucketCount) { return bucketCount * 4 / 3 / 2; }

    // Re-inserts every live entry into bucketCount fresh buckets (a power of two).
    void Rebuild(uint32_t bucketCount)
    {
        const uint32_t oldCount = BucketCount();
        Bucket* oldBuckets = m_Buckets;

        Bucket* buckets = static_cast<Bucket*>(LabelledAlloc(sizeof(Bucket) * bucketCount, alignof(Bucket) < 16 ? 16 : alignof(Bucket), m_Label, __FILE__, __LINE__));
        // Before the buckets are first written, so that the system can back them with huge pages
        // from the start.
        if (sizeof(Bucket) * bucketCount >= kHugePageAdviceBytes)
            MemAdviseHugePages(buckets, sizeof(Bucket) * bucketCount);
        for (uint32_t i = 0; i < bucketCount; ++i)
            buckets[i].hash = kEmptyHash;
        m_Buckets = buckets;
        m_Mask = (bucketCount - 1) * 4;
        m_Count = 0;
        m_FreeBuckets = bucketCount;

        for (uint32_t i = 0; i < oldCount; ++i)
        {
            const Bucket& old = oldBuckets[i];
            if (old.hash >= kDeletedHash)
                continue;
            Bucket* bucket = Place(old.key, old.hash);
            bucket->value = old.value;
        }
        m_FreeBuckets = CapacityFor(bucketCount) - static_cast<uint32_t>(m_Count);
        if (oldBuckets != EmptyBucket())
            LabelledFree(oldBuckets, m_Label);
    }

private:
    static Bucket* EmptyBucket()
    {
        static Bucket empty = {kEmptyHash, Key(), Value()};
        return &empty;
    }

    Bucket* At(uint32_t position) const { return m_Buckets + (position >> 2); }

    static void PrefetchBucket(const Bucket* bucket)
    {
#if defined(__x86_64__) || defined(__i386__)
        // g++ drops __builtin_prefetch of an address computed through the hash.
        asm volatile("prefetcht0 %0"
                     :
                     : "m"(*reinterpret_cast<const char*>(bucket)));
#else
        __builtin_prefetch(bucket);
#endif
    }

    Bucket* Lookup(const Key& key, uint32_t hash) const
    {
        uint32_t position = hash & m_Mask;
        for (uint32_t step = 4;; step += 4)
        {
            Bucket* bucket = At(position);
            if (bucket->hash == hash && Equal()(bucket->key, key))
                return bucket;
            if (bucket->hash == kEmptyHash)
                return nullptr;
            if (step > m_Mask + 4)
                return nullptr;
            position = (position + step) & m_Mask;
        }
    }

    // The first empty or deleted bucket of the key's probe sequence; the caller made room.
    Bucket* Place(const Key& key, uint32_t hash)
    {
        uint32_t position = hash & m_Mask;
        for (uint32_t step = 4;; step += 4)
        {
            Bucket* bucket = At(position);
            if (bucket->hash >= kDeletedHash)
            {
                Fill(*bucket, key, hash);
                return bucket;
            }
            position = (position + step) & m_Mask;
        }
    }

    void Fill(Bucket& bucket, const Key& key, uint32_t hash)
    {
        if (bucket.hash == kEmptyHash)
            --m_FreeBuckets;
        bucket.hash = hash;
        bucket.key = key;
        ++m_Count;
    }

    void Grow()
    {
        const uint32_t bucketCount = BucketCount();
        if (bucketCount == 0)
            Rebuild(kMinimumBucketCount);
        else if (m_Count * 2 < CapacityFor(bucketCount))
            Rebuild(bucketCount);
        else
            Rebuild(bucketCount * 2);
    }

    void FreeBuckets()
    {
        if (m_Buckets != EmptyBucket())
            LabelledFree(m_Buckets, m_Label);
    }

    Bucket* m_Buckets;
    uint32_t m_Mask;
    size_t m_Count;
    uint32_t m_FreeBuckets;
    MemLabelId m_Label;
};

// A set of instance IDs (the value is unused).
using InstanceIDSet = HashMap<int32_t, bool, IntegerHash, IntegerEqual>;
