/*
 * Exercises the process-wide memory manager through MemAlloc, MemRealloc, MemFree, global new and
 * delete and the labelled macros, checking which allocator ends up owning a block, what is logged,
 * and what survives a failed request. The tests share one live manager, so they mostly measure a
 * count before acting and compare against it afterwards, and they give back what they take. Worker
 * threads attach and detach their own temporary stacks. Tearing the manager down cannot be undone
 * for later tests, so the two death tests do it in a child process and report through its exit
 * code.
 */
#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Platform/Core/threads/ThreadStops.h"
#include "Runtime/Allocator/TLSAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
MemoryManager& Manager() { return GetMemoryManager(); }

// Searches the manager's current list by name and gives null when nothing matches, which is also
// the outcome after tear-down, when the list is empty. The bootstrap allocator cannot be found
// this way: it is not in the list, although it carries the same name as the entry at index 3.
BaseAllocator* AllocatorNamed(const char* name)
{
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
    {
        if (std::strcmp(Manager().GetAllocator(i)->GetName(), name) == 0)
            return Manager().GetAllocator(i);
    }
    return nullptr;
}

// Looked up afresh at each call, so it never holds on to an allocator that a tear-down has
// destroyed.
BaseAllocator* DefaultLabelAllocator() { return AllocatorNamed("ALLOC_DEFAULT"); }

bool IsBlockAligned(const void* ptr, size_t alignment) { return reinterpret_cast<uintptr_t>(ptr) % alignment == 0; }
}

TEST(MemoryLabels, NamesFollowTheTable)
{
    // The last two rows lie just outside the valid range on either side: -1 and kMemLabelCount
    // must both give "Unknown" instead of reading past the name table.
    const std::pair<MemLabelId, const char*> cases[] = {
        {kMemTempLabels, "TempLabels"},
        {kMemTempAlloc, "TempAlloc"},
        {kMemNewDelete, "NewDelete"},
        {kMemManager, "Manager"},
        {kMemTexture, "Texture"},
        {kMemBaseObject, "BaseObject"},
        {kMemPoolAlloc, "PoolAlloc"},
        {kMemBootstrap, "Bootstrap"},
        {kMemiOSReplayKit, "iOSReplayKit"},
        {kMemCachingManager, "CachingManager"},
        {-1, "Unknown"},
        {kMemLabelCount, "Unknown"},
    };
    for (const auto& [label, name] : cases)
        EXPECT_STREQ(name, GetMemLabelName(label)) << label;
    // Pins the size of the label table, so adding or removing a label fails here until the number
    // is changed on purpose.
    EXPECT_EQ(144, kMemLabelCount);
}

TEST(MemoryManager, StaticInitialisersRanBeforeTheManagerWasReady)
{
    // The test that frees blocks from static initialisers depends on this. Had the manager been
    // ready by then, those blocks would have gone to the allocators of their labels and not to the
    // bootstrap allocator.
    EXPECT_FALSE(g_StaticInitBlocks.readyBeforeMain);
    EXPECT_TRUE(Manager().IsReady());
}

TEST(MemoryManager, AllocatorListAfterSetUp)
{
    // The order matters as well as the names: other tests reach the NewDelete allocator as
    // GetAllocator(3), so a new entry placed before it would make them look at the wrong
    // allocator.
    const char* expected[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(8, Manager().GetAllocatorCount());
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(expected[i], Manager().GetAllocator(i)->GetName());
    // Both allocators answer to "IOS new_delete", so only the pointers can tell them apart. The
    // one in the list serves the NewDelete label after set-up; the other keeps serving the
    // Bootstrap label and the blocks made before set-up.
    EXPECT_NE(Manager().GetBootstrapAllocator(), Manager().GetAllocator(3));
}

TEST(MemoryManager, LabelsRouteToTheirAllocators)
{
    BaseAllocator* newDelete = Manager().GetAllocator(3);
    // The expected allocators are pointers resolved from the live list, so a row passes only if
    // the label leads to that very object. TempLabels and RegularLabels are routed like ordinary
    // labels, to ALLOC_DEFAULT, and Bootstrap still leads to the bootstrap allocator after set-up.
    const std::pair<MemLabelId, BaseAllocator*> cases[] = {
        {kMemTempLabels, DefaultLabelAllocator()},
        {kMemTempAlloc, AllocatorNamed("ALLOC_TEMP_THREAD")},
        {kMemTempJobAlloc, AllocatorNamed("ALLOC_TEMP_JOB")},
        {kMemTempOverflow, DefaultLabelAllocator()},
        {kMemTempBackgroundJobAlloc, AllocatorNamed("ALLOC_TEMP_BACKGROUND_JOB")},
        {kMemRegularLabels, DefaultLabelAllocator()},
        {kMemNewDelete, newDelete},
        {kMemDynamicGeometry, AllocatorNamed("ALLOC_GFX")},
        {kMemBatchedGeometry, AllocatorNamed("ALLOC_GFX")},
        {kMemParticles, DefaultLabelAllocator()},
        {kMemTexture, AllocatorNamed("ALLOC_GFX")},
        {kMemBaseObject, AllocatorNamed("ALLOC_GAMEOBJECT")},
        {kMemProfiler, AllocatorNamed("ALLOC_PROFILER")},
        {kMemMemoryProfilerString, AllocatorNamed("ALLOC_PROFILER")},
        {kMemBootstrap, Manager().GetBootstrapAllocator()},
        {kMemCachingManager, DefaultLabelAllocator()},
    };
    for (const auto& [label, allocator] : cases)
        EXPECT_EQ(allocator, Manager().GetAllocatorForLabel(label)) << GetMemLabelName(label);
}

TEST(MemoryManager, OnlyTempAllocHasASubstitute)
{
    // The substitute is the same label that the main thread's stack reports as its overflow label.
    // A label without a substitute gives itself back, so callers need no special value for "none".
    EXPECT_EQ(kMemTempJobAlloc, Manager().GetSubstituteLabel(kMemTempAlloc));
    for (MemLabelId label : {kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemCachingManager})
        EXPECT_EQ(label, Manager().GetSubstituteLabel(label));
}

TEST(MemoryManager, ZeroSizeStillGivesABlock)
{
    void* block = MemAlloc(0, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    // A request for 0 bytes is raised to 1 before it reaches an allocator, and the block's
    // recorded size shows it.
    EXPECT_EQ(1u, DefaultLabelAllocator()->GetBlockSize(block));
    MemFree(block, kMemDefault);

    void* a = ::operator new(0);
    void* b = ::operator new(0);
    EXPECT_NE(nullptr, a);
    // Both blocks are still live here, and C++ requires live results of operator new(0) to have
    // different addresses.
    EXPECT_NE(a, b);
    EXPECT_GE(Manager().GetAllocator(3)->GetBlockSize(a), 4u);
    ::operator delete(a);
    ::operator delete(b);
}

TEST(MemoryManager, EveryBlockIsAlignedToAtLeastSixteen)
{
    const MemLabelId labels[] = {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete, kMemTexture, kMemBootstrap};
    // Values up to 16 may be served by the inline paths of MemAlloc; larger ones go straight to
    // the manager. The list covers both routes for each label.
    const size_t alignments[] = {1, 4, 8, 16, 32, 64, 256, 4096};
    for (MemLabelId label : labels)
    {
        for (size_t alignment : alignments)
        {
            void* block = MemAlloc(40, alignment, label, kAllocateOptionNone, __FILE__, __LINE__);
            ASSERT_NE(nullptr, block);
            // 16 is the floor: a request for alignment 4 must still come back on a 16-byte
            // boundary, while one for 256 must be on a 256-byte boundary.
            EXPECT_TRUE(IsBlockAligned(block, std::max<size_t>(alignment, 16))) << GetMemLabelName(label) << " " << alignment;
            // Freed under the label it came from, which the temporary labels require, and before
            // the next request, so the thread's temporary stack is released in the reverse order
            // of its use.
            MemFree(block, label);
        }
    }
    // Not a power of two: the next one up.
    void* block = MemAlloc(40, 48, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_TRUE(IsBlockAligned(block, 64));
    MemFree(block, kMemDefault);
}

TEST(MemoryManager, GlobalNewAndDeleteGoThroughTheNewDeleteLabel)
{
    BaseAllocator* newDelete = Manager().GetAllocator(3);
    // 100 characters do not fit in the string object itself, so the vector's array and each
    // string's text are separate heap blocks; one of each kind is checked below.
    std::vector<std::string> strings(3, std::string(100, 'x'));
    EXPECT_TRUE(newDelete->OwnsBlock(strings.data()));
    EXPECT_TRUE(newDelete->OwnsBlock(strings[0].data()));

    struct alignas(64) Wide
    {
        char bytes[64];
    };
    // The type's alignment of 64 is above what plain operator new promises, so the compiler calls
    // the overload of operator new that takes an alignment.
    Wide* wide = new Wide;
    EXPECT_TRUE(IsBlockAligned(wide, 64));
    EXPECT_TRUE(newDelete->OwnsBlock(wide));
    delete wide;
    // Only the address is compared; the freed memory is not read.
    EXPECT_FALSE(newDelete->OwnsBlock(wide));
}

TEST(MemoryManager, LabelledNewAndDelete)
{
    struct Counted
    {
        explicit Counted(int v)
            : value(v) {}
        int value;
    };
    BaseAllocator* gfx = AllocatorNamed("ALLOC_GFX");
    // A baseline instead of an expected 0, because other code in the process may hold ALLOC_GFX
    // blocks of its own.
    const size_t before = gfx->GetAllocationCount();
    Counted* object = ZIZAV_NEW(Counted, kMemTexture)(7);
    EXPECT_EQ(7, object->value);
    EXPECT_TRUE(gfx->OwnsBlock(object));
    EXPECT_EQ(before + 1, gfx->GetAllocationCount());
    ZIZAV_DELETE(object, kMemTexture);
    EXPECT_EQ(before, gfx->GetAllocationCount());
}

TEST(MemoryManager, BlocksMayBeFreedUnderAnyRegularLabel)
{
    struct Case
    {
        MemLabelId allocatedUnder;
        MemLabelId freedUnder;
        const char* owner;
    };
    // The owner named in each row is the one that made the block, whatever label it is freed
    // under. The temporary labels are left out, because their blocks must be freed under their own
    // label. In the last row the name stands for the bootstrap allocator, not for the list entry
    // of the same name.
    const Case cases[] = {
        {kMemTexture, kMemNewDelete, "ALLOC_GFX"},
        {kMemDefault, kMemTexture, "ALLOC_DEFAULT"},
        {kMemBaseObject, kMemDefault, "ALLOC_GAMEOBJECT"},
        {kMemNewDelete, kMemProfiler, "IOS new_delete"},
        {kMemProfiler, kMemCachingManager, "ALLOC_PROFILER"},
        {kMemBootstrap, kMemDefault, "IOS new_delete"},
    };
    for (const Case& c : cases)
    {
        void* block = MemAlloc(64, 16, c.allocatedUnder, kAllocateOptionNone, __FILE__, __LINE__);
        ASSERT_NE(nullptr, block);
        BaseAllocator* owner = Manager().FindOwningAllocator(block);
        ASSERT_NE(nullptr, owner);
        EXPECT_STREQ(c.owner, owner->GetName());
        MemFree(block, c.freedUnder);
        // Asks the allocator that made the block, so a free sent to the allocator of the freeing
        // label would show up here as a block still owned.
        EXPECT_FALSE(owner->OwnsBlock(block)) << GetMemLabelName(c.allocatedUnder) << " freed as " << GetMemLabelName(c.freedUnder);
    }
}

TEST(MemoryManager, TextureBlockReleasedWithOperatorDeleteIsFreedByGfx)
{
    BaseAllocator* gfx = AllocatorNamed("ALLOC_GFX");
    // Operator delete is given no texture label, so the count can only return to this value if the
    // block is traced back to its owner by address.
    const size_t before = gfx->GetAllocationCount();
    void* block = MemAlloc(256, 16, kMemTexture, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_EQ(before + 1, gfx->GetAllocationCount());
    ::operator delete(block);
    EXPECT_EQ(before, gfx->GetAllocationCount());
}

TEST(MemoryManager, BlocksFromStaticInitialisersAreFreedAfterSetUp)
{
    BaseAllocator* bootstrap = Manager().GetBootstrapAllocator();
    // The blocks are used up by this test, so no other test may count on them still being there.
    // The assertion comes first because freeing an address nobody owns would prove nothing.
    ASSERT_TRUE(bootstrap->OwnsBlock(g_StaticInitBlocks.fromNew));
    delete[] static_cast<int*>(g_StaticInitBlocks.fromNew);
    EXPECT_FALSE(bootstrap->OwnsBlock(g_StaticInitBlocks.fromNew));

    // Each is freed under a regular label other than the one it was made under.
    const MemLabelId freedUnder[StaticInitBlocks::kLabelCount] = {kMemTexture, kMemDefault, kMemNewDelete, kMemCachingManager};
    for (int i = 0; i < StaticInitBlocks::kLabelCount; ++i)
    {
        void* block = g_StaticInitBlocks.fromMemAlloc[i];
        ASSERT_TRUE(bootstrap->OwnsBlock(block));
        // Being ready now does not hand older blocks over to the routed allocators: they stay with
        // the bootstrap allocator until they are freed.
        EXPECT_FALSE(DefaultLabelAllocator()->OwnsBlock(block));
        MemFree(block, freedUnder[i]);
        EXPECT_FALSE(bootstrap->OwnsBlock(block));
    }
}

TEST(MemoryManager, NullAndZeroSizeReallocation)
{
    // There is nothing to compare: the two calls pass by returning. They cover both branches of
    // MemFree, the one for the thread's stack and the one for regular labels.
    MemFree(nullptr, kMemDefault);
    MemFree(nullptr, kMemTempAlloc);

    const size_t before = DefaultLabelAllocator()->GetAllocationCount();
    // With a null pointer a reallocation is a plain allocation, and with size 0 it is a free that
    // returns null. The count therefore goes up by one and then back to where it started.
    void* block = MemRealloc(nullptr, 32, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(before + 1, DefaultLabelAllocator()->GetAllocationCount());
    EXPECT_EQ(nullptr, MemRealloc(block, 0, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_EQ(before, DefaultLabelAllocator()->GetAllocationCount());
}

TEST(MemoryManager, ReallocationAcrossOwnersMovesTheBlock)
{
    BaseAllocator* gfx = AllocatorNamed("ALLOC_GFX");
    // Kept through the loop as the reference copy; each round resizes a copy of it, since a move
    // between owners frees the block it started from.
    char* block = static_cast<char*>(MemAlloc(100, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    for (int i = 0; i < 100; ++i)
        block[i] = char(i);

    struct Case
    {
        size_t size;
        size_t kept;
    };
    // Growing keeps all 100 bytes; shrinking keeps what fits.
    for (const Case& c : {Case {300, 100}, Case {40, 40}})
    {
        char* source = static_cast<char*>(MemAlloc(100, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
        std::memcpy(source, block, 100);
        char* moved = static_cast<char*>(MemRealloc(source, c.size, 16, kMemTexture, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_NE(nullptr, moved);
        EXPECT_TRUE(gfx->OwnsBlock(moved));
        EXPECT_FALSE(DefaultLabelAllocator()->OwnsBlock(source));
        // The size is exact: 300 or 40, not rounded up to a size class. The 300-byte block is
        // compared over its first 100 bytes only, as the rest was never written.
        EXPECT_EQ(c.size, gfx->GetBlockSize(moved));
        EXPECT_EQ(0, std::memcmp(moved, block, c.kept));
        MemFree(moved, kMemTexture);
    }

    // The owner resizes its own block.
    char* grown = static_cast<char*>(MemRealloc(block, 5000, 16, kMemNewDelete, kAllocateOptionNone, __FILE__, __LINE__));
    ASSERT_NE(nullptr, grown);
    EXPECT_TRUE(Manager().GetAllocator(3)->OwnsBlock(grown));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(char(i), grown[i]);
    // The resize to 5000 still crossed owners, from ALLOC_DEFAULT to the NewDelete allocator. This
    // one finds the block already with the right allocator, so the owner does not change.
    char* again = static_cast<char*>(MemRealloc(grown, 9000, 16, kMemNewDelete, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_TRUE(Manager().GetAllocator(3)->OwnsBlock(again));
    EXPECT_EQ(99, again[99]);
    MemFree(again, kMemNewDelete);
}

TEST(MemoryManager, OverflowingSizesAreRefusedWithTheirReport)
{
    // This is 0xFFFF0000, so a request is refused well before its size stops fitting in 32 bits.
    const size_t tooLarge = 4294901760u;
    struct Case
    {
        int options;
        int line;
        uint32_t mode;
    };
    // Both options return null and log one entry with the same text. They differ in the entry's
    // mode and line, and that line is a fixed value of the refusing path, not the __LINE__ handed
    // to MemAlloc.
    for (const Case& c : {Case {kAllocateOptionNone, 1196, 17}, Case {kAllocateOptionReturnNullIfOutOfMemory, 1200, 512}})
    {
        LogCapture log;
        EXPECT_EQ(nullptr, MemAlloc(tooLarge, 16, kMemDefault, c.options, __FILE__, __LINE__));
        ASSERT_EQ(1, log.Count());
        EXPECT_STREQ("Overflow in memory allocator.", log[0].message);
        EXPECT_STREQ("", log[0].file);
        EXPECT_EQ(c.line, log[0].line);
        EXPECT_EQ(c.mode, log[0].mode);
    }
    // The largest size that passes the test.
    EXPECT_FALSE([] {
        LogCapture log;
        // 4294901743 bytes may still be more than the system will give. The null option keeps such
        // a failure quiet, so an overflow entry can only come from the size test, and MemFree
        // accepts the null that may result.
        void* block = MemAlloc(4294901760u - 17, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        MemFree(block, kMemDefault);
        return log.CountOf("Overflow in memory allocator.") > 0;
    }());
}

TEST(MemoryManager, OverflowingReallocationKeepsTheOldBlock)
{
    char* block = static_cast<char*>(MemAlloc(16, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    // A known pattern, so the check of the last byte after the refusals shows that the contents
    // were kept and not just the address.
    std::memset(block, 0x5A, 16);
    for (const auto& [options, line] : {std::pair {int(kAllocateOptionNone), 1317}, std::pair {int(kAllocateOptionReturnNullIfOutOfMemory), 1321}})
    {
        LogCapture log;
        // A refused reallocation must leave the caller's pointer valid, otherwise the caller would
        // lose its data along with the request. The same block is refused twice, once per option,
        // before it is examined.
        EXPECT_EQ(nullptr, MemRealloc(block, 4294967295u, 16, kMemDefault, options, __FILE__, __LINE__));
        ASSERT_EQ(1, log.Count());
        EXPECT_STREQ("Overflow in memory allocator.", log[0].message);
        EXPECT_EQ(line, log[0].line);
    }
    EXPECT_TRUE(DefaultLabelAllocator()->OwnsBlock(block));
    EXPECT_EQ(0x5A, block[15]);
    MemFree(block, kMemDefault);
}

TEST(MemoryManager, OverflowSafeCalloc)
{
    LogCapture log;
    // 0x10000 * 0x10001 is 0x100010000, one bit too wide for 32 bits, although each factor fits
    // easily and the product fits in a 64-bit size_t.
    EXPECT_EQ(nullptr, OverflowSafeCalloc(0x10000, 0x10001));
    ASSERT_EQ(1, log.Count());
    EXPECT_STREQ("Overflow in memory allocator.", log[0].message);
    EXPECT_EQ(867, log[0].line);
    EXPECT_EQ(17u, log[0].mode);

    unsigned char* zeroed = static_cast<unsigned char*>(OverflowSafeCalloc(16, 4));
    ASSERT_NE(nullptr, zeroed);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(0, zeroed[i]);
    // Goes back with std::free because the block comes straight from the system heap and belongs
    // to no allocator of the manager.
    std::free(zeroed);
}

TEST(MemoryManager, HugePageAdviceCoversOnlyWholeHugePagesInsideTheBlock)
{
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    // The start is rounded up and the end rounded down to a huge page. In the second row the block
    // runs from 16 pages + 16 bytes to 20 pages + 16 bytes, giving 17 to 20, so 3 pages. With 32
    // bytes less it ends 16 bytes short of page 20, which rounds down to 19 and leaves 2.
    const struct
    {
        uintptr_t start;
        size_t size;
        uintptr_t begin;
        size_t length;
    } cases[] = {
        {16 * kHuge, 4 * kHuge, 16 * kHuge, 4 * kHuge},
        {16 * kHuge + 16, 4 * kHuge, 17 * kHuge, 3 * kHuge},
        {16 * kHuge + 16, 4 * kHuge - 16, 17 * kHuge, 3 * kHuge},
        {16 * kHuge + 16, 4 * kHuge - 32, 17 * kHuge, 2 * kHuge},
        {16 * kHuge + 16, kHuge, 0, 0},
        {16 * kHuge + 16, 2 * kHuge - 32, 0, 0},
        {16 * kHuge, 0, 0, 0},
        {UINTPTR_MAX - kHuge, kHuge, 0, 0},
        {UINTPTR_MAX - kHuge, 4 * kHuge, 0, 0},
    };
    // The last two rows sit at the top of the address space. In the first of them start and end
    // round to the same page, so nothing is left. In the second, start + size would wrap past
    // zero, and the result must be the empty span and not one built from the wrapped end.
    for (const auto& c : cases)
    {
        const HugePageSpan span = WholeHugePagesOf(reinterpret_cast<const void*>(c.start), c.size);
        EXPECT_EQ(span.begin, c.begin) << std::hex << c.start << " + " << c.size;
        EXPECT_EQ(span.length, c.length) << std::hex << c.start << " + " << c.size;
    }
}

TEST(MemoryManager, AFreedLargeBlockStaysInTheSystemHeapForTheNext)
{
    if (kSystemHeapBuild)
        GTEST_SKIP() << "a system-heap build leaves the system heap as it is";
    // Larger than any threshold glibc raises by itself from blocks freed before, below the
    // one the manager sets.
    constexpr size_t kSize = size_t(24) << 20;
    void* block = MemAlloc(kSize, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    std::memset(block, 1, kSize);
    // Taken while the block is live. If the block were a mapping of its own, freeing it would
    // lower hblkhd; if the heap were trimmed, arena would shrink. Both must stay equal while
    // fordblks, the free bytes, covers the 24 MiB.
    const struct mallinfo2 taken = mallinfo2();
    MemFree(block, kMemDefault);
    const struct mallinfo2 freed = mallinfo2();
    // Not a mapping of its own, and its pages not handed back: the heap keeps them free.
    EXPECT_EQ(taken.hblkhd, freed.hblkhd);
    EXPECT_GE(freed.fordblks, kSize);
    EXPECT_EQ(taken.arena, freed.arena);
}

TEST(MemoryManager, TempAllocOnAThreadWithoutStackIsServedAsTempOverflow)
{
    std::thread([] {
        // A new thread has no temporary stack until it attaches, so MemAlloc skips its inline path
        // and the manager has to find another home for the block.
        ASSERT_EQ(nullptr, TLSAllocator<StackAllocator>::GetThreadAllocator());
        const size_t before = DefaultLabelAllocator()->GetAllocationCount();
        void* block = MemAlloc(128, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        ASSERT_NE(nullptr, block);
        EXPECT_TRUE(DefaultLabelAllocator()->OwnsBlock(block));
        EXPECT_EQ(before + 1, DefaultLabelAllocator()->GetAllocationCount());

        // The block lives in ALLOC_DEFAULT but keeps being resized and freed under TempAlloc, the
        // label it was asked for; the caller need not know that the stack was missing.
        void* grown = MemRealloc(block, 4096, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        ASSERT_NE(nullptr, grown);
        EXPECT_TRUE(DefaultLabelAllocator()->OwnsBlock(grown));
        MemFree(grown, kMemTempAlloc);
        EXPECT_EQ(before, DefaultLabelAllocator()->GetAllocationCount());
    }).join();
}

TEST(MemoryManager, ThreadAttachGivesAStackAndDetachTakesItBack)
{
    std::thread([] {
        BaseAllocator* tls = AllocatorNamed("ALLOC_TEMP_THREAD");
        // Both baselines are taken before attaching, so that detaching can be shown to return the
        // stack's block and its reserved bytes.
        const size_t managerBlocks = DefaultLabelAllocator()->GetAllocationCount();
        const size_t reserved = tls->GetReservedBytes();

        Manager().AttachThread(MemoryManager::kDefaultThreadTempSize);
        StackAllocator* stack = TLSAllocator<StackAllocator>::GetThreadAllocator();
        ASSERT_NE(nullptr, stack);
        EXPECT_TRUE(tls->IsActive());
        EXPECT_EQ(kMemTempOverflow, stack->GetOverflowLabel());
        // The stack counts as a single block of ALLOC_DEFAULT, while its 64 KiB are reported as
        // reserved by the thread allocator.
        EXPECT_EQ(managerBlocks + 1, DefaultLabelAllocator()->GetAllocationCount());
        EXPECT_TRUE(DefaultLabelAllocator()->OwnsBlock(stack));
        EXPECT_EQ(reserved + MemoryManager::kDefaultThreadTempSize, tls->GetReservedBytes());

        // Attaching again keeps the stack the thread has.
        Manager().AttachThread(1024);
        // The second call asked for 1024 bytes; it neither replaces nor resizes the stack, so
        // blocks already handed out from it stay valid.
        EXPECT_EQ(stack, TLSAllocator<StackAllocator>::GetThreadAllocator());

        void* scratch = MemAlloc(1000, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        EXPECT_TRUE(stack->InBlock(scratch));
        EXPECT_EQ(tls, Manager().FindOwningAllocator(scratch));
        // Larger than the rest of the stack: TempOverflow, that is ALLOC_DEFAULT.
        void* large = MemAlloc(100000, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        EXPECT_FALSE(stack->InBlock(large));
        EXPECT_TRUE(DefaultLabelAllocator()->OwnsBlock(large));
        // The large block is not on the stack, so the scratch block is still the top one and its
        // release empties the stack.
        MemFree(large, kMemTempAlloc);
        MemFree(scratch, kMemTempAlloc);
        EXPECT_TRUE(stack->IsEmpty());

        Manager().DetachThread();
        EXPECT_EQ(nullptr, TLSAllocator<StackAllocator>::GetThreadAllocator());
        EXPECT_FALSE(tls->IsActive());
        EXPECT_EQ(managerBlocks, DefaultLabelAllocator()->GetAllocationCount());
        EXPECT_EQ(reserved, tls->GetReservedBytes());
        // Only the main thread's detach tears the manager down; a worker leaving must not affect
        // the others.
        EXPECT_TRUE(Manager().IsReady());
    }).join();
}

TEST(MemoryManager, MainThreadStackOverflowsIntoTheJobAllocator)
{
    StackAllocator* stack = TLSAllocator<StackAllocator>::GetThreadAllocator();
    ASSERT_NE(nullptr, stack);
    // The main thread spills into the job allocator, unlike a worker thread, whose stack overflows
    // into TempOverflow.
    EXPECT_EQ(kMemTempJobAlloc, stack->GetOverflowLabel());
    EXPECT_EQ(MemoryManager::kMainThreadTempSize, stack->GetReservedBytes());

    // Takes 1000000 of the 1048576 bytes, leaving fewer than 48577, so the 100000 bytes asked for
    // next cannot fit.
    void* filler = MemAlloc(1000000, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    ASSERT_TRUE(stack->InBlock(filler));
    void* spill = MemAlloc(100000, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_FALSE(stack->InBlock(spill));
    EXPECT_TRUE(AllocatorNamed("ALLOC_TEMP_JOB")->OwnsBlock(spill));
    MemFree(spill, kMemTempAlloc);
    MemFree(filler, kMemTempAlloc);
}

TEST(MemoryManager, ThreadsAllocateAndFreeConcurrently)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    // Covers the stacks of the four threads too: each attach takes a block from ALLOC_DEFAULT and
    // each detach returns it, so a missed detach would show up in the final count.
    const size_t before = DefaultLabelAllocator()->GetAllocationCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t] {
            Manager().AttachThread(MemoryManager::kDefaultThreadTempSize);
            const MemLabelId labels[] = {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete, kMemTexture};
            for (int i = 0; i < kRounds; ++i)
            {
                // Shifted by the thread's index, so at the same round the four threads use four
                // different labels, while over the rounds each thread goes through all five.
                const MemLabelId label = labels[(i + t) % 5];
                char* block = static_cast<char*>(MemAlloc(16 + (i % 240), 16, label, kAllocateOptionNone, __FILE__, __LINE__));
                block[0] = char(i);
                // Sizes start between 16 and 255, so going to 300 always grows the block; the
                // first byte, stamped with the round, must come along.
                block = static_cast<char*>(MemRealloc(block, 300, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
                EXPECT_EQ(char(i), block[0]);
                MemFree(block, label);
            }
            Manager().DetachThread();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(before, DefaultLabelAllocator()->GetAllocationCount());
}

TEST(MemoryManager, JobAllocationsOlderThanFourFramesAreReportedOnce)
{
    static const char kOld[] = "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
    LogCapture log;
    void* young = MemAlloc(64, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    void* old = MemAlloc(64, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    // Three steps bring both blocks to age three, still allowed. The young one is freed there, and
    // the fourth step reports the old one. Eight further steps with that block still live add no
    // second report.
    for (int frame = 0; frame < 3; ++frame)
        Manager().AdvanceFrame(false);
    MemFree(young, kMemTempJobAlloc);
    EXPECT_EQ(0, log.CountOf(kOld));
    Manager().AdvanceFrame(false);
    EXPECT_EQ(1, log.CountOf(kOld));
    for (int frame = 0; frame < 8; ++frame)
        Manager().AdvanceFrame(false);
    EXPECT_EQ(1, log.CountOf(kOld));
    MemFree(old, kMemTempJobAlloc);
}

TEST(MemoryManager, OutOfMemoryReportListsEveryAllocator)
{
    // The system refuses a large block.
    LargeBlockRefusal refusal;
    ASSERT_TRUE(refusal.IsInPlace());

    // The outcomes are stored and checked only after the refusal has ended, so memory needed by
    // the checks themselves cannot be refused.
    void* refusedQuietly = nullptr;
    int quietEntries = 0;
    {
        LogCapture quiet;
        refusedQuietly = MemAlloc(1ull << 30, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "Quiet.cpp", 5);
        quietEntries = quiet.Count();
    }

    LogCapture log;
    void* refused = MemAlloc(1ull << 30, 16, kMemPhysics, kAllocateOptionNone, "Physics.cpp", 42);
    refusal.End();

    EXPECT_EQ(nullptr, refusedQuietly);
    EXPECT_EQ(0, quietEntries);
    EXPECT_EQ(nullptr, refused);
    ASSERT_EQ(1, log.Count());
    EXPECT_EQ(32785u, log[0].mode);
    EXPECT_EQ(1097, log[0].line);
    const std::string text = log[0].message;
    const std::string head = "Could not allocate memory: System out of memory!\nTrying to allocate: 1073741824B with 16 alignment. MemoryLabel: Physics\n"
                             "Allocation happend at: Line:42 in Physics.cpp\nMemory overview\n\n";
    ASSERT_EQ(head, text.substr(0, head.size()));
    // Walks the report entry by entry in the order of the manager's list. An entry ends with a
    // space and a newline, hence the step of 2 past it, and the final comparison shows that no
    // text follows the last allocator.
    size_t at = head.size();
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
    {
        const std::string prefix = std::string("[ ") + Manager().GetAllocator(i)->GetName() + " ] used: ";
        ASSERT_EQ(prefix, text.substr(at, prefix.size())) << i;
        const size_t end = text.find(" \n", at);
        ASSERT_NE(std::string::npos, end);
        EXPECT_NE(std::string::npos, text.substr(at, end - at).find("B | peak: "));
        at = end + 2;
    }
    EXPECT_EQ(text.size(), at);
}

TEST(MemoryManagerDeathTest, AfterMainThreadDetachRequestsAreServedAsInBootstrap)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // Runs in a child process, so the parent's manager stays attached for the tests that follow.
    // Results are gathered in ok and turned into the exit code, which is what the parent sees, and
    // std::_Exit leaves without running static destructors against the torn-down manager.
    EXPECT_EXIT(
        {
            void* before = MemAlloc(64, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
            Manager().DetachThread();
            bool ok = !Manager().IsReady() && Manager().GetAllocatorCount() == 0;
            ok = ok && Manager().GetAllocatorForLabel(kMemTexture) == Manager().GetBootstrapAllocator();
            void* block = MemAlloc(64, 16, kMemTexture, kAllocateOptionNone, __FILE__, __LINE__);
            ok = ok && Manager().GetBootstrapAllocator()->OwnsBlock(block);
            MemFree(block, kMemDefault);
            ok = ok && !Manager().GetBootstrapAllocator()->OwnsBlock(block);
            void* temp = MemAlloc(64, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            MemFree(temp, kMemTempAlloc);
            int* object = new int(5);
            delete object;
            // A block of the destroyed allocators cannot be resized, and freeing it is harmless.
            ok = ok && MemRealloc(before, 128, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__) == nullptr;
            MemFree(before, kMemDefault);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

namespace
{
// A thread of no engine's that frees engine memory without pause until it is told to stop.
struct Churn
{
    std::atomic<bool> quit {false};
    std::atomic<int> rounds {0};
    std::atomic<bool> stoppedWhileReady {false};
    std::thread thread;
};
// Global because StopChurn is registered with a null argument and has no other way to reach the
// thread.
Churn g_Churn;

// Records the manager's state first, while the thread is still allocating and freeing, then sets
// quit before joining: the other way round the join would never return.
void StopChurn(void*)
{
    g_Churn.stoppedWhileReady = Manager().IsReady() && Manager().GetAllocatorCount() > 0;
    g_Churn.quit = true;
    g_Churn.thread.join();
}
// Exits with 2, so a call to it fails the test with a code that differs from the 1 of a failed
// check.
void FailIfCalled(void*) { std::_Exit(2); }
} // namespace

TEST(MemoryManagerDeathTest, TheMainThreadsTearDownStopsTheRegisteredThreadsBeforeTheAllocatorsGo)
{
    // A fresh process: the child starts a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Waiting for 100 rounds makes sure the thread is really at work when tear-down begins. Exit
    // code 0 needs StopChurn to have run with the allocators still listed and the thread joined.
    // Leaving is done with the same function and argument as registering.
    EXPECT_EXIT(
        {
            g_Churn.thread = std::thread([] {
                // Nothing here checks whether the manager is still up, so the loop relies on being
                // stopped and joined before the allocators are destroyed.
                while (!g_Churn.quit.load())
                {
                    void* block = MemAlloc(256, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
                    MemFree(block, kMemDefault);
                    g_Churn.rounds.fetch_add(1);
                }
            });
            while (g_Churn.rounds.load() < 100)
                std::this_thread::yield();
            RegisterAllocatorThreadStop(&StopChurn, nullptr);
            // One that left again is not called.
            RegisterAllocatorThreadStop(&FailIfCalled, &g_Churn);
            UnregisterAllocatorThreadStop(&FailIfCalled, &g_Churn);
            Manager().DetachThread();
            std::_Exit(g_Churn.stoppedWhileReady && !g_Churn.thread.joinable() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
