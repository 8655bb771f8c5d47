/*
 * Checks how DisplayList hands out indices, drops overflow and caches sizes, with addresses of
 * plain ints as handles and a size query that counts its calls.
 */
#include "PlatformDependent/iPhonePlayer/DisplayList.h"

#include <gtest/gtest.h>

namespace
{
int a, b, c;
int s_Queries = 0;
void Size(void*, int32_t* w, int32_t* h)
{
    ++s_Queries;
    *w = 1334;
    *h = 750;
}

TEST(DisplayList, AFreedRecordIsReusedByTheNextNewDisplay)
{
    DisplayList list;
    void* first[] = {&a, &b};
    list.Update(first, 2);
    // a is gone and c is new, so c takes index 0 while b keeps index 1.
    void* second[] = {&b, &c};
    list.Update(second, 2);
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(&c, list.GetHandle(0));
    EXPECT_EQ(&b, list.GetHandle(1));
    EXPECT_TRUE(list.TakeDisplaysChanged());
    EXPECT_FALSE(list.TakeDisplaysChanged());
}

TEST(DisplayList, AnEmptyPushEmptiesTheRecordsButKeepsTheCount)
{
    DisplayList list;
    void* two[] = {&a, &b};
    list.Update(two, 2);
    list.Update(nullptr, 0);
    EXPECT_EQ(2, list.GetCount());
    EXPECT_EQ(nullptr, list.GetRecord(0));
    void* one[] = {&c};
    list.Update(one, 1);
    EXPECT_EQ(&c, list.GetHandle(0));
}

TEST(DisplayList, ANinthDisplayIsDropped)
{
    DisplayList list;
    int handles[9];
    void* all[9];
    for (int i = 0; i < 9; ++i)
        all[i] = &handles[i];
    list.Update(all, 9);
    EXPECT_EQ(8, list.GetCount());
    EXPECT_EQ(nullptr, list.GetRecord(8));
    EXPECT_EQ(nullptr, list.GetRecord(-1));
}

TEST(DisplayList, SizesAreAskedOnceUntilTheSurfaceChanges)
{
    DisplayList list;
    list.SetSizeQuery(Size);
    void* one[] = {&a};
    list.Update(one, 1);
    // The counter is shared by the whole process, so it starts from zero here.
    s_Queries = 0;
    ASSERT_NE(nullptr, list.GetRecord(0));
    EXPECT_EQ(1334, list.GetRecord(0)->width);
    // GetRecord has run twice by now; the second call was answered from the cached size.
    EXPECT_EQ(1, s_Queries);
    list.SurfaceChanged(&a);
    // The changed surface made the size unknown, so this read asks again.
    list.GetRecord(0);
    EXPECT_EQ(2, s_Queries);
    EXPECT_TRUE(IsMainDisplay(0));
    EXPECT_FALSE(IsMainDisplay(1));
}
}
