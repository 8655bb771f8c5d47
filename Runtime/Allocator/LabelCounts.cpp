/*
 * Maps each counted block's address to its size and label in a hash table, and keeps live totals
 * per label beside it. Added and Removed change the table under one spin lock and adjust the
 * totals through Count, while Bytes and Blocks read the totals without the lock. Enable has to map
 * the table before Added or Removed runs, as neither tests for a missing one.
 */
#include "Runtime/Allocator/LabelCounts.h"

#include <algorithm>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

namespace labelcounts
{
namespace
{
// Open addressing over pages of its own: the table must not allocate through the manager it counts.
constexpr int kCapacityBits = 21;
constexpr size_t kCapacity = size_t(1) << kCapacityBits;
// 1468005 of the 2097152 slots. Probing stops at an empty slot, so some must always remain, and
// the spare ones keep the runs short.
constexpr size_t kMaxLive = kCapacity / 10 * 7;

struct Entry
{
    // Zero marks an empty slot, which is why null blocks are turned away before the table is
    // touched.
    uintptr_t key;
    uint64_t sizeAndLabel; // size << 16 | label
};

Entry* s_Table = nullptr;
size_t s_Live = 0;
std::atomic<bool> s_Overflowed {false};
std::atomic_flag s_Lock = ATOMIC_FLAG_INIT;
std::atomic<int64_t> s_Bytes[kMemLabelCount];
std::atomic<int64_t> s_Blocks[kMemLabelCount];

struct Locked
{
    Locked()
    {
        // Not recursive: code that holds the lock must not allocate through the manager, or Added
        // would spin here forever on its own thread.
        while (s_Lock.test_and_set(std::memory_order_acquire))
        {
        }
    }
    ~Locked() { s_Lock.clear(std::memory_order_release); }
};

size_t Slot(uintptr_t key)
{
    // The low four bits are zero for blocks aligned to 16, so they are dropped. The product's top
    // 21 bits are its best mixed ones and give the slot directly.
    return size_t((uint64_t(key >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - kCapacityBits));
}

void Count(uint64_t sizeAndLabel, int sign)
{
    const MemLabelId label = MemLabelId(sizeAndLabel & 0xFFFF);
    s_Bytes[label].fetch_add(sign * int64_t(sizeAndLabel >> 16), std::memory_order_relaxed);
    s_Blocks[label].fetch_add(sign, std::memory_order_relaxed);
}

size_t ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}
}

void Enable()
{
    Locked lock;
    if (s_Table == nullptr)
    {
        void* pages = mmap(nullptr, kCapacity * sizeof(Entry), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Without a table the flag stays off, so callers that test Enabled never reach a null
        // table.
        if (pages == MAP_FAILED)
            return;
        s_Table = static_cast<Entry*>(pages);
    }
    g_Enabled.store(true, std::memory_order_relaxed);
}

void Disable()
{
    Locked lock;
    g_Enabled.store(false, std::memory_order_relaxed);
    // Private anonymous pages read as zero after this, which empties every slot; the mapping
    // itself stays for the next Enable.
    if (s_Table != nullptr)
        madvise(s_Table, kCapacity * sizeof(Entry), MADV_DONTNEED);
    s_Live = 0;
    s_Overflowed.store(false, std::memory_order_relaxed);
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        s_Bytes[label].store(0, std::memory_order_relaxed);
        s_Blocks[label].store(0, std::memory_order_relaxed);
    }
}

void Added(const void* block, size_t size, MemLabelId label)
{
    if (block == nullptr || label < 0 || label >= kMemLabelCount || t_UncountedDepth > 0)
        return;
    const uintptr_t key = reinterpret_cast<uintptr_t>(block);
    const uint64_t value = uint64_t(size) << 16 | uint64_t(label);
    Locked lock;
    size_t slot = Slot(key);
    // Ends at the block's own entry or at the first empty slot, wrapping from the last slot to the
    // first.
    while (s_Table[slot].key != 0 && s_Table[slot].key != key)
        slot = (slot + 1) & (kCapacity - 1);
    if (s_Table[slot].key == key)
    {
        // Freed by a way the manager does not see: the address was handed out again.
        Count(s_Table[slot].sizeAndLabel, -1);
    }
    else
    {
        // Only a new key is refused here; an address already in the table can still be replaced.
        if (s_Live >= kMaxLive)
        {
            s_Overflowed.store(true, std::memory_order_relaxed);
            return;
        }
        ++s_Live;
    }
    s_Table[slot] = {key, value};
    Count(value, 1);
}

bool Removed(const void* block, size_t* size, MemLabelId* label)
{
    if (block == nullptr)
        return false;
    const uintptr_t key = reinterpret_cast<uintptr_t>(block);
    Locked lock;
    size_t slot = Slot(key);
    while (s_Table[slot].key != 0 && s_Table[slot].key != key)
        slot = (slot + 1) & (kCapacity - 1);
    if (s_Table[slot].key == 0)
        return false;
    Count(s_Table[slot].sizeAndLabel, -1);
    if (size != nullptr)
        *size = size_t(s_Table[slot].sizeAndLabel >> 16);
    if (label != nullptr)
        *label = MemLabelId(s_Table[slot].sizeAndLabel & 0xFFFF);
    --s_Live;
    // Backward shift: the entries after the hole that may move into it do.
    size_t hole = slot;
    // Just emptying the slot would break the probe runs that pass over it, and later lookups would
    // stop too early.
    for (size_t next = (hole + 1) & (kCapacity - 1); s_Table[next].key != 0; next = (next + 1) & (kCapacity - 1))
    {
        const size_t home = Slot(s_Table[next].key);
        // The entry may move back to the hole when its home is not within (hole, next].
        const bool between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!between)
        {
            s_Table[hole] = s_Table[next];
            hole = next;
        }
    }
    // The last hole is the one that ends up empty, not necessarily the removed block's slot.
    s_Table[hole] = {0, 0};
    return true;
}

int64_t Bytes(MemLabelId label)
{
    return label >= 0 && label < kMemLabelCount ? s_Bytes[label].load(std::memory_order_relaxed) : 0;
}

int64_t Blocks(MemLabelId label)
{
    return label >= 0 && label < kMemLabelCount ? s_Blocks[label].load(std::memory_order_relaxed) : 0;
}

size_t TableBytes()
{
    if (s_Table == nullptr)
        return 0;
    // The pages the table has touched.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t pages = kCapacity * sizeof(Entry) / page;
    // One byte per page, so a table of 8192 pages of 4 KiB takes two mincore calls.
    unsigned char residency[4096];
    size_t resident = 0;
    for (size_t first = 0; first < pages; first += sizeof(residency))
    {
        const size_t count = std::min(sizeof(residency), pages - first);
        // If the query fails, the full size is given as an upper bound.
        if (mincore(reinterpret_cast<char*>(s_Table) + first * page, count * page, residency) != 0)
            return kCapacity * sizeof(Entry);
        for (size_t i = 0; i < count; ++i)
            resident += residency[i] & 1;
    }
    return resident * page;
}

bool Overflowed()
{
    return s_Overflowed.load(std::memory_order_relaxed);
}

void PrintReport(const char* where)
{
    struct Row
    {
        int label;
        int64_t bytes;
    };
    Row rows[kMemLabelCount];
    int64_t total = 0;
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        rows[label] = {label, Bytes(MemLabelId(label))};
        total += rows[label].bytes;
    }
    std::sort(std::begin(rows), std::end(rows), [](const Row& a, const Row& b) { return a.bytes > b.bytes; });
    std::printf("Memory %s: resident %.1f MB (the label table's own pages %.1f MB), engine allocations %.1f MB%s\n", where, double(ResidentBytes()) / 1e6,
        double(TableBytes()) / 1e6, double(total) / 1e6, Overflowed() ? " (the table filled up: later blocks not counted)" : "");
    for (const Row& row : rows)
        if (row.bytes > 0)
            std::printf("  %-32s %10.1f KB in %lld blocks\n", GetMemLabelName(MemLabelId(row.label)), double(row.bytes) / 1e3, static_cast<long long>(Blocks(MemLabelId(row.label))));
    std::fflush(stdout);
}
}
