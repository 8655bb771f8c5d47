/*
 * Checks that pages come out aligned, limited in number and released together, and that a cursor
 * carves blocks from them, taking another page only when needed.
 */
#include "Runtime/Allocator/AllocatorTesting.h"
#include "Runtime/Allocator/PageAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

TEST(PageAllocator, PagesAreAlignedAndFreedTogether)
{
    PageAllocator pages("RenderNodeQueue", kMemDefault);
    void* first = pages.AllocatePage(100);
    void* second = pages.AllocatePage(PageAllocator::kDefaultPageSize);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(first) % 64);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(second) % 64);
    EXPECT_EQ(2, pages.GetPageCount());
    pages.FreeAllPages();
    EXPECT_EQ(0, pages.GetPageCount());
}

TEST(PageAllocator, PagesPastTheLimitFailUntilFreeAllPages)
{
    // On the heap because the object holds its table of 8192 page pointers inline.
    auto pages = std::make_unique<PageAllocator>("RenderNodeQueue", kMemTempJobAlloc);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
        ASSERT_NE(nullptr, pages->AllocatePage(16)) << i;

    LogCapture log;
    EXPECT_EQ(nullptr, pages->AllocatePage(16));
    EXPECT_EQ(nullptr, pages->AllocatePage(16));
    ASSERT_EQ(2, log.Count());
    // 8192 pages of 32768 bytes make 256 MB: the figure follows the default page size, not the 16
    // bytes requested here.
    EXPECT_STREQ("RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB", log[0].message);
    EXPECT_EQ(30, log[0].line);
    EXPECT_EQ(17u, log[0].mode);
    EXPECT_STREQ(log[0].message, log[1].message);

    pages->FreeAllPages();
    EXPECT_NE(nullptr, pages->AllocatePage(16));
}

TEST(PageAllocatorCursor, MovesToANewPageWhenFull)
{
    PageAllocator pages("ScriptableRenderContext", kMemTempJobAlloc);
    PageAllocatorCursor empty;
    EXPECT_EQ(nullptr, empty.page);
    EXPECT_EQ(nullptr, empty.owner);

    PageAllocatorCursor cursor(pages);
    ASSERT_NE(nullptr, cursor.page);
    char* start = cursor.page;
    EXPECT_EQ(start, cursor.Allocate(32000));
    // 32000 + 768 = 32768 fills the page exactly, so the next single byte needs a new one.
    EXPECT_EQ(start + 32000, cursor.Allocate(768));
    char* next = static_cast<char*>(cursor.Allocate(1));
    EXPECT_NE(start + 32768, next);
    EXPECT_EQ(cursor.page, next);
    EXPECT_EQ(2, pages.GetPageCount());
    // Larger than a default page, so the new page takes the request's size. EXPECT_EQ binds
    // cursor.page by reference and compares it after the call has replaced it.
    EXPECT_EQ(cursor.page, cursor.Allocate(40000));
    EXPECT_EQ(40000u, cursor.pageSize);
}
