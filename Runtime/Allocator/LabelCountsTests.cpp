#include "Runtime/Allocator/LabelCounts.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
// Addresses of no real block, on one slot's neighbourhood and beyond, so that removals shift
// the entries that collided behind them.
const void* Fake(uintptr_t i)
{
    return reinterpret_cast<const void*>(uintptr_t(0x7f0000000000) + i * 16);
}

// The counts on for one test: on, they take every block through the manager.
struct CountsOn
{
    CountsOn() { labelcounts::Enable(); }
    ~CountsOn() { labelcounts::Disable(); }
};

TEST(LabelCounts, EveryBlockLeftIsFoundOnceAfterOthersAreRemoved)
{
    const CountsOn on;
    const int64_t before = labelcounts::Bytes(kMemTexture);
    constexpr uintptr_t kCount = 20000;
    for (uintptr_t i = 0; i < kCount; ++i)
        labelcounts::Added(Fake(i), 3, kMemTexture);
    EXPECT_EQ(before + int64_t(3 * kCount), labelcounts::Bytes(kMemTexture));
    for (uintptr_t i = 0; i < kCount; i += 3)
        EXPECT_TRUE(labelcounts::Removed(Fake(i)));
    for (uintptr_t i = 0; i < kCount; ++i)
    {
        size_t size = 0;
        MemLabelId label = kMemDefault;
        EXPECT_EQ(i % 3 != 0, labelcounts::Removed(Fake(i), &size, &label)) << i;
        if (i % 3 != 0)
        {
            EXPECT_EQ(3u, size);
            EXPECT_EQ(kMemTexture, label);
        }
    }
    EXPECT_EQ(before, labelcounts::Bytes(kMemTexture));
}

// Small blocks are served and released inline from the calling thread's pool lists: with the
// switch on they are counted all the same, or the figures drift with every block freed inline.
TEST(LabelCounts, SmallBlocksAreCountedWhileLiveAndNotOnceFreed)
{
    const CountsOn on;
    const int64_t before = labelcounts::Bytes(kMemSerialization);
    const int64_t blocks = labelcounts::Blocks(kMemSerialization);
    constexpr int kCount = 300;
    std::vector<void*> made;
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < kCount; ++i)
            made.push_back(MemAlloc(48, 16, kMemSerialization, 0, __FILE__, __LINE__));
        EXPECT_EQ(before + 48 * kCount, labelcounts::Bytes(kMemSerialization)) << round;
        EXPECT_EQ(blocks + kCount, labelcounts::Blocks(kMemSerialization)) << round;
        for (void* block : made)
            MemFree(block, kMemSerialization);
        made.clear();
        EXPECT_EQ(before, labelcounts::Bytes(kMemSerialization)) << round;
        EXPECT_EQ(blocks, labelcounts::Blocks(kMemSerialization)) << round;
    }
}

TEST(LabelCounts, TheManagerCountsABlockUnderItsOwnLabelWhateverLabelFreesIt)
{
    const CountsOn on;
    const int64_t before = labelcounts::Bytes(kMemSerialization);
    const int64_t blocks = labelcounts::Blocks(kMemSerialization);
    void* block = GetMemoryManager().Allocate(1000, 16, kMemSerialization, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(before + 1000, labelcounts::Bytes(kMemSerialization));
    EXPECT_EQ(blocks + 1, labelcounts::Blocks(kMemSerialization));
    block = GetMemoryManager().Reallocate(block, 5000, 16, kMemSerialization, 0, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(before + 5000, labelcounts::Bytes(kMemSerialization));
    GetMemoryManager().Deallocate(block, kMemDefault);
    EXPECT_EQ(before, labelcounts::Bytes(kMemSerialization));
    EXPECT_EQ(blocks, labelcounts::Blocks(kMemSerialization));
    // Temporary blocks come and go within a frame: not counted.
    const int64_t temp = labelcounts::Bytes(kMemTempAlloc);
    void* scratch = GetMemoryManager().Allocate(64, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
    EXPECT_EQ(temp, labelcounts::Bytes(kMemTempAlloc));
    GetMemoryManager().Deallocate(scratch, kMemTempAlloc);
}

// A measuring program's own records are made inside the scope: neither they nor their frees move
// the counts, while blocks made outside it and freed inside still leave them; another thread
// counts as before.
TEST(LabelCounts, BlocksMadeInAnUncountedScopeAreNotCountedNorTheirFrees)
{
    const CountsOn on;
    const int64_t before = labelcounts::Bytes(kMemNewDelete);
    const int64_t blocks = labelcounts::Blocks(kMemNewDelete);
    auto* counted = new std::vector<char>(3000);
    EXPECT_EQ(before + 3000 + int64_t(sizeof(std::vector<char>)), labelcounts::Bytes(kMemNewDelete));
    std::vector<std::vector<char>*> aside;
    {
        const labelcounts::Uncounted scope;
        for (int i = 0; i < 20; ++i)
            aside.push_back(new std::vector<char>(5000));
        void* raw = GetMemoryManager().Allocate(700, 16, kMemSerialization, 0, __FILE__, __LINE__);
        EXPECT_FALSE(labelcounts::Removed(raw));
        GetMemoryManager().Deallocate(raw, kMemSerialization);
        std::thread([] {
            const int64_t other = labelcounts::Bytes(kMemSerialization);
            void* block = GetMemoryManager().Allocate(900, 16, kMemSerialization, 0, __FILE__, __LINE__);
            EXPECT_EQ(other + 900, labelcounts::Bytes(kMemSerialization));
            GetMemoryManager().Deallocate(block, kMemSerialization);
        }).join();
        EXPECT_EQ(before + 3000 + int64_t(sizeof(std::vector<char>)), labelcounts::Bytes(kMemNewDelete));
        delete counted;
        EXPECT_EQ(before, labelcounts::Bytes(kMemNewDelete));
    }
    for (std::vector<char>* block : aside)
        delete block;
    EXPECT_EQ(before, labelcounts::Bytes(kMemNewDelete));
    EXPECT_EQ(blocks, labelcounts::Blocks(kMemNewDelete));
    // Counted again once the scope has ended.
    auto* later = new std::vector<char>(64);
    EXPECT_EQ(before + 64 + int64_t(sizeof(std::vector<char>)), labelcounts::Bytes(kMemNewDelete));
    delete later;
}
}
