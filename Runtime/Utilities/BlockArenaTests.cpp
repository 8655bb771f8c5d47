#include "Runtime/Utilities/BlockArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
TEST(BlockArena, AllocationsBumpTheLastBlockAndALargeOneOpensABlockOfItsSize)
{
    BlockArena arena(256, kMemDefault);
    EXPECT_EQ(arena.GetBlockCount(), 0u);
    const struct
    {
        size_t size, alignment;
        size_t blocks;       // after the allocation
        size_t lastSize;     // of the last block
        ptrdiff_t fromStart; // where the allocation lies in the last block
    } cases[] = {
        {10, 1, 1, 256, 0},
        {8, 8, 1, 256, 16},    // 10 rounded up to 16
        {100, 16, 1, 256, 32}, // 24 rounded up to 32
        {200, 4, 2, 256, 0},   // 132 + 200 > 256: a new block of the default size
        {1000, 16, 3, 1000, 0},
        {1, 1, 4, 256, 0}, // the large block is full
    };
    for (const auto& c : cases)
    {
        auto* pointer = static_cast<unsigned char*>(arena.Allocate(c.size, c.alignment));
        ASSERT_EQ(arena.GetBlockCount(), c.blocks) << c.size;
        const BlockArena::Block* last = arena.GetLastBlock();
        EXPECT_EQ(last->size, c.lastSize) << c.size;
        EXPECT_EQ(pointer - last->start, c.fromStart) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % c.alignment, 0u) << c.size;
    }

    // Keeping the first block: the next allocation starts at its start.
    const unsigned char* firstStart = arena.GetFirstBlock()->start;
    arena.Reset(false);
    EXPECT_EQ(arena.GetBlockCount(), 1u);
    EXPECT_EQ(arena.Allocate(4, 4), firstStart);
    arena.Reset(true);
    EXPECT_EQ(arena.GetBlockCount(), 0u);
    EXPECT_EQ(arena.GetLastBlock(), nullptr);
}

// An alignment above the blocks' own 16 still gives memory inside its block, whether the
// request opens a block or fits behind earlier ones.
TEST(BlockArena, WideAlignmentsStayInsideTheirBlock)
{
    for (const size_t alignment : {32u, 64u, 256u, 4096u})
        for (const size_t size : {8u, 200u, 1000u})
        {
            BlockArena arena(256, kMemDefault);
            for (int round = 0; round < 3; ++round)
            {
                auto* pointer = static_cast<unsigned char*>(arena.Allocate(size, alignment));
                const BlockArena::Block* last = arena.GetLastBlock();
                EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % alignment, 0u) << alignment << " " << size;
                EXPECT_GE(pointer, last->start) << alignment << " " << size;
                ASSERT_LE(pointer + size, last->start + last->size) << alignment << " " << size;
                std::memset(pointer, 0xA5, size);
                arena.Allocate(3, 1);
            }
        }
}
}
