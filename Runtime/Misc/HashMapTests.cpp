#include "Runtime/Misc/HashMap.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using IntMap = HashMap<int32_t, int32_t, IntegerHash, IntegerEqual>;
}

TEST(HashMap, HashFunctionsMatchTheirDefinitions)
{
    EXPECT_EQ(0x811C9DC5u, FNV1aStringHash(""));
    EXPECT_EQ(0xE40C292Cu, FNV1aStringHash("a"));
    // The six-step Jenkins mix of 0.
    EXPECT_EQ(0x6B4ED927u, JenkinsIntHash(0));
    EXPECT_NE(JenkinsIntHash(1), JenkinsIntHash(2));
}

TEST(HashMap, NewTableAllocatesNothingAndGrowsToSixtyFourBuckets)
{
    IntMap map;
    EXPECT_EQ(0u, map.BucketCount());
    EXPECT_EQ(nullptr, map.Find(5));
    EXPECT_FALSE(map.Erase(5));

    map.Insert(5, 50);
    EXPECT_EQ(64u, map.BucketCount());
    EXPECT_EQ(41u, map.FreeBucketCount());
    EXPECT_EQ(50, *map.Find(5));
}

TEST(HashMap, FortyThirdKeyDoublesTheTable)
{
    IntMap map;
    for (int32_t key = 0; key < 42; ++key)
        map.Insert(key, key * 10);
    EXPECT_EQ(64u, map.BucketCount());
    EXPECT_EQ(0u, map.FreeBucketCount());

    map.Insert(42, 420);
    EXPECT_EQ(128u, map.BucketCount());
    EXPECT_EQ(85u - 43u, map.FreeBucketCount());
    for (int32_t key = 0; key <= 42; ++key)
        ASSERT_EQ(key * 10, *map.Find(key)) << key;
}

TEST(HashMap, ErasingDoesNotReturnFreeBucketsAndARebuildKeepsTheSize)
{
    IntMap map;
    for (int32_t key = 0; key < 30; ++key)
        map.Insert(key, key);
    const uint32_t freeBefore = map.FreeBucketCount();
    for (int32_t key = 0; key < 20; ++key)
        map.Erase(key);
    EXPECT_EQ(freeBefore, map.FreeBucketCount());
    EXPECT_EQ(10u, map.Size());

    // Spend the free buckets with fresh keys while few are live: rebuilt at 64 buckets.
    int32_t next = 1000;
    while (map.FreeBucketCount() > 0)
    {
        map.Insert(next, next);
        map.Erase(next);
        ++next;
    }
    map.Insert(next, next);
    EXPECT_EQ(64u, map.BucketCount());
    for (int32_t key = 20; key < 30; ++key)
        EXPECT_EQ(key, *map.Find(key));
    EXPECT_EQ(11u, map.Size());
}

TEST(HashMap, InsertKeepsAnExistingEntry)
{
    IntMap map;
    EXPECT_TRUE(map.Insert(1, 10).second);
    std::pair<int32_t*, bool> again = map.Insert(1, 20);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(10, *again.first);
    map.InsertOrAssign(1, 30);
    EXPECT_EQ(30, *map.Find(1));
    EXPECT_EQ(1u, map.Size());
}

TEST(HashMap, StringKeysCompareByContent)
{
    HashMap<const char*, int32_t, CStringHash, CStringEqual> map;
    char name[] = "Transform";
    map.Insert("Transform", 4);
    EXPECT_EQ(4, *map.Find(name));
    EXPECT_EQ(nullptr, map.Find("transform"));
}

namespace
{
// Every key on one probe sequence.
struct SameHash
{
    uint32_t operator()(int32_t) const { return 0; }
};
}

TEST(HashMap, AnInsertFindsItsKeyPastADeletedBucketAndElseTakesTheFirstDeletedOne)
{
    HashMap<int32_t, int32_t, SameHash, IntegerEqual> map;
    map.Insert(1, 10);
    map.Insert(2, 20);
    map.Insert(3, 30);
    map.Erase(2);
    const uint32_t freeBefore = map.FreeBucketCount();

    std::pair<int32_t*, bool> again = map.Insert(3, 31);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(30, *again.first);
    EXPECT_EQ(2u, map.Size());

    EXPECT_TRUE(map.Insert(4, 40).second);
    EXPECT_EQ(freeBefore, map.FreeBucketCount());
    // The buckets in order: the new key sits where 2 was, before 3.
    std::vector<int32_t> keys;
    for (auto& bucket : map)
        keys.push_back(bucket.key);
    EXPECT_EQ((std::vector<int32_t> {1, 4, 3}), keys);
    EXPECT_EQ(40, *map.Find(4));
    EXPECT_EQ(30, *map.Find(3));
}

TEST(HashMap, AKeyKnownAbsentGoesWhereAnInsertWouldPutIt)
{
    // Each map, built the same twice, takes key 4 once through Insert and once through
    // InsertAbsent; the buckets, the budget and the size must come out the same.
    struct Case
    {
        const char* name;
        std::vector<int32_t> keys;
        std::vector<int32_t> erased;
    };
    const Case cases[] = {
        {"free bucket after the chain", {1, 2, 3}, {}},
        {"deleted bucket inside the chain", {1, 2, 3}, {2}},
        {"first bucket deleted", {1, 2, 3}, {1}},
        {"budget used up: grows first", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46}, {7}},
    };
    auto layout = [](HashMap<int32_t, int32_t, SameHash, IntegerEqual>& map) {
        std::vector<int32_t> keys;
        for (auto& bucket : map)
            keys.push_back(bucket.key);
        return keys;
    };
    for (const Case& c : cases)
    {
        HashMap<int32_t, int32_t, SameHash, IntegerEqual> inserted;
        HashMap<int32_t, int32_t, SameHash, IntegerEqual> absent;
        for (auto* map : {&inserted, &absent})
        {
            for (int32_t key : c.keys)
                map->Insert(key, key * 10);
            for (int32_t key : c.erased)
                map->Erase(key);
        }
        inserted.Insert(4, 40);
        EXPECT_EQ(40, absent.InsertAbsent(4, 40)) << c.name;
        EXPECT_EQ(layout(inserted), layout(absent)) << c.name;
        EXPECT_EQ(inserted.FreeBucketCount(), absent.FreeBucketCount()) << c.name;
        EXPECT_EQ(inserted.BucketCount(), absent.BucketCount()) << c.name;
        EXPECT_EQ(inserted.Size(), absent.Size()) << c.name;
        ASSERT_NE(nullptr, absent.Find(4)) << c.name;
        EXPECT_EQ(40, *absent.Find(4)) << c.name;
    }
}

TEST(HashMap, StoredHashesOfASequenceAreEachKeysStoredHash)
{
    const std::vector<int32_t> keys = {0, 1, -1, 2, 40, -12, 0x7FFFFFFF, int32_t(0x80000000), 123456, 99, 100002};
    // Every length, so that both the four-at-a-time part and the rest are seen.
    for (size_t count = 0; count <= keys.size(); ++count)
    {
        std::vector<uint32_t> hashes(count + 1, 0xDEADBEEFu);
        StoredIntegerHashes(count, hashes.data(), [&](size_t i) { return keys[i]; });
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(IntMap::StoredHash(keys[i]), hashes[i]) << "count " << count << " key " << keys[i];
        EXPECT_EQ(0xDEADBEEFu, hashes[count]) << count;
    }
}
