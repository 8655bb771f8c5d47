/*
 * Exercises the default heap allocator over the low-level system heap, checking both the raw bytes
 * in front of a block and the bookkeeping kept outside it. A small header reader copies the word
 * just before the user address, so the layout tests can walk back from user data to header, gap
 * length and fill bytes. The other tests run allocate, reallocate and free sequences and compare
 * ownership and statistics along the way. Each test builds its own allocator and hands its blocks
 * back before that allocator goes out of scope.
 */
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/ZizavDefaultAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using DefaultAllocator = ZizavDefaultAllocator<LowLevelAllocator>;
using Header = DefaultAllocator::Header;

Header HeaderOf(const void* user)
{
    Header header;
    std::memcpy(&header, static_cast<const char*>(user) - sizeof(Header), sizeof(header));
    return header;
}
}

TEST(ZizavDefaultAllocator, GapAndHeaderLayout)
{
    DefaultAllocator allocator("ALLOC_TEST");
    for (size_t alignment : {16, 32, 64, 128, 4096})
    {
        char* user = static_cast<char*>(allocator.Allocate(100, alignment));
        ASSERT_NE(nullptr, user);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(user) % alignment);
        const Header header = HeaderOf(user);
        // Bit 0 is the gap flag and the size sits above it: 100 bytes behind a gap are stored as
        // 201, and shifting right gives 100 again.
        EXPECT_EQ(100u, header >> 1);
        // The system heap returns 16-byte aligned blocks here, so there is always a gap.
        ASSERT_EQ(1u, header & 1) << alignment;
        uint32_t gap;
        std::memcpy(&gap, user - sizeof(Header) - sizeof(uint32_t), sizeof(gap));
        EXPECT_LT(gap, alignment);
        // The user address and the 8-byte header are both multiples of 8, so the gap is one too; a
        // system block at a multiple of 64 with alignment 64 gets 56 bytes.
        EXPECT_EQ(0u, gap % 8);
        const char* system = user - sizeof(Header) - gap;
        // The fill ends four bytes before the header, where the gap length is stored.
        for (const char* fill = system; fill < user - sizeof(Header) - sizeof(uint32_t); ++fill)
            EXPECT_EQ(char(DefaultAllocator::kGapFill), *fill);
        allocator.Deallocate(user);
    }
}

TEST(ZizavDefaultAllocator, SixteenByteAlignedSystemBlockGetsAnEightByteGap)
{
    // With an 8-byte header a 16-aligned system block needs 8 bytes of gap before it.
    DefaultAllocator allocator("ALLOC_TEST");
    char* user = static_cast<char*>(allocator.Allocate(24, 16));
    uint32_t gap;
    std::memcpy(&gap, user - sizeof(Header) - sizeof(uint32_t), sizeof(gap));
    EXPECT_EQ(8u, gap);
    const unsigned char* system = reinterpret_cast<unsigned char*>(user) - sizeof(Header) - gap;
    // An 8-byte gap is four fill bytes and the four-byte length, so offsets 0 and 3 are the first
    // and last filled bytes.
    EXPECT_EQ(0xAA, system[0]);
    EXPECT_EQ(0xAA, system[3]);
    allocator.Deallocate(user);
}

TEST(ZizavDefaultAllocator, StatisticsAndTreeReturnToEmpty)
{
    DefaultAllocator allocator("ALLOC_TEST");
    EXPECT_TRUE(allocator.IsTreeEmpty());
    std::vector<void*> blocks;
    size_t requested = 0;
    for (size_t i = 0; i < 500; ++i)
    {
        // Sizes are scattered between 16 and 3015: i = 0 gives 16, i = 1 gives 53 and i = 100
        // gives 716.
        const size_t size = 16 + (i * 37) % 3000;
        blocks.push_back(allocator.Allocate(size, 16));
        requested += size;
        EXPECT_EQ(size, allocator.GetBlockSize(blocks.back()));
    }
    EXPECT_EQ(500u, allocator.GetAllocationCount());
    EXPECT_EQ(requested, allocator.GetAllocatedBytes());
    // The statistics charge a fixed overhead per block whatever its real gap: 16 + 8 - 1 = 23
    // bytes with an 8-byte header, so 11500 for 500 blocks.
    EXPECT_EQ(requested + 500 * DefaultAllocator::kBlockOverhead, allocator.GetReservedBytes());
    EXPECT_GT(allocator.GetBookkeepingBytes(), 500 * DefaultAllocator::kBlockOverhead);
    EXPECT_EQ(requested, allocator.GetPeakAllocatedBytes());

    // Freeing every other block leaves live neighbours, so a removal that cleared more than its
    // own entry would show in the ownership check.
    for (size_t i = 0; i < blocks.size(); i += 2)
        allocator.Deallocate(blocks[i]);
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(i % 2 == 1, allocator.OwnsBlock(blocks[i])) << i;
    for (size_t i = 1; i < blocks.size(); i += 2)
        EXPECT_TRUE(allocator.TryDeallocate(blocks[i]));

    EXPECT_TRUE(allocator.IsTreeEmpty());
    EXPECT_EQ(0u, allocator.GetAllocationCount());
    EXPECT_EQ(0u, allocator.GetAllocatedBytes());
    EXPECT_EQ(0u, allocator.GetReservedBytes());
    EXPECT_EQ(0u, allocator.GetBookkeepingBytes());
    EXPECT_EQ(requested, allocator.GetPeakAllocatedBytes());
}

TEST(ZizavDefaultAllocator, OwnsOnlyTheStartOfItsOwnBlocks)
{
    DefaultAllocator allocator("ALLOC_TEST");
    DefaultAllocator other("ALLOC_OTHER");
    char* user = static_cast<char*>(allocator.Allocate(256, 16));
    void* foreign = std::malloc(64);

    EXPECT_TRUE(allocator.OwnsBlock(user));
    // One tree unit is 16 bytes: this probes the next unit of the same block, and the following
    // line an address inside the starting unit.
    EXPECT_FALSE(allocator.OwnsBlock(user + 16));
    EXPECT_FALSE(allocator.OwnsBlock(user + 4));
    EXPECT_FALSE(allocator.OwnsBlock(nullptr));
    EXPECT_FALSE(allocator.OwnsBlock(foreign));
    EXPECT_FALSE(other.OwnsBlock(user));
    EXPECT_FALSE(allocator.TryDeallocate(foreign));
    EXPECT_EQ(1u, allocator.GetAllocationCount());

    std::free(foreign);
    allocator.Deallocate(user);
}

TEST(ZizavDefaultAllocator, ReallocateKeepsContentsAcrossGapChanges)
{
    DefaultAllocator allocator("ALLOC_TEST");
    for (size_t alignment : {16, 64, 256})
    {
        char* block = static_cast<char*>(allocator.Allocate(100, alignment));
        for (int i = 0; i < 100; ++i)
            block[i] = char(i + 1);
        // Growing far moves the system block to a new address, usually with another gap.
        for (size_t size : {5000, 200000, 50})
        {
            char* grown = static_cast<char*>(allocator.Reallocate(block, size, alignment));
            ASSERT_NE(nullptr, grown);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(grown) % alignment);
            EXPECT_EQ(size, allocator.GetBlockSize(grown));
            // The last step shrinks to 50 bytes, so only that many are sure to survive the whole
            // sequence.
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ(char(i + 1), grown[i]) << size;
            if (grown != block)
            {
                EXPECT_FALSE(allocator.OwnsBlock(block));
            }
            EXPECT_TRUE(allocator.OwnsBlock(grown));
            block = grown;
        }
        EXPECT_EQ(1u, allocator.GetAllocationCount());
        EXPECT_EQ(50u, allocator.GetAllocatedBytes());
        allocator.Deallocate(block);
    }
    EXPECT_TRUE(allocator.IsTreeEmpty());
}

TEST(ZizavDefaultAllocator, RefusedRequestChangesNothing)
{
    DefaultAllocator allocator("ALLOC_TEST");
    // Half the address range can't be supplied, yet adding alignment and header to it does not
    // wrap round to a small request.
    EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX / 2, 16));
    char* block = static_cast<char*>(allocator.Allocate(32, 16));
    block[0] = 'k';
    // A failed reallocation returns before any registration changes, so the old block keeps its
    // entry, size and contents.
    EXPECT_EQ(nullptr, allocator.Reallocate(block, SIZE_MAX / 2, 16));
    EXPECT_TRUE(allocator.OwnsBlock(block));
    EXPECT_EQ(32u, allocator.GetAllocatedBytes());
    EXPECT_EQ('k', block[0]);
    allocator.Deallocate(block);
}
