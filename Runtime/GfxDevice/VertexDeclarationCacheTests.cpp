/*
 * Checks the key order and the life of declarations in the cache: created once, pending until
 * merged, destroyed once. A counting subclass stands where a device would and notes each creation
 * and destruction. Keys are built from raw 32-bit words, so a test can choose exactly which word
 * of the layout differs.
 */
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Takes pairs of word index (0 to 7) and value; words not named are zero.
VertexChannelsLayout LayoutWithWords(const std::vector<std::pair<int, uint32_t>>& words)
{
    uint32_t raw[8] = {};
    for (const std::pair<int, uint32_t>& word : words)
        raw[word.first] = word.second;
    VertexChannelsLayout layout;
    std::memcpy(&layout, raw, sizeof(raw));
    return layout;
}

class CountingDeclaration : public VertexDeclaration
{
};

// Counts what the cache asks its device for.
class CountingCache : public VertexDeclarationCache
{
public:
    // The clear has to happen here: once the base destructor runs, the override that deletes
    // declarations is no longer reachable.
    ~CountingCache() override { ClearVertexDeclarations(); }
    int created = 0;
    // A multiset, so a pointer destroyed twice would count as 2 instead of vanishing as a
    // duplicate.
    std::multiset<const VertexDeclaration*> destroyed;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout&) override
    {
        ++created;
        return new CountingDeclaration;
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        destroyed.insert(declaration);
        delete declaration;
    }
};

TEST(VertexDeclarationCache, TheHighestNumberedDifferingWordOrdersKeys)
{
    const VertexLayoutKeyLess less;
    struct Case
    {
        VertexChannelsLayout a, b;
        bool aFirst, bFirst;
    };
    // In the second case word 0 alone would put b first (9 against 1), but word 7 (1 against 2) is
    // compared earlier. In the third, a signed comparison would make 0x80000000 negative and
    // reverse the result.
    const Case cases[] = {
        // Only the first word differs: distinct, by that word.
        {LayoutWithWords({{0, 1}}), LayoutWithWords({{0, 2}}), true, false},
        // The eighth word decides over the first.
        {LayoutWithWords({{0, 9}, {7, 1}}), LayoutWithWords({{0, 1}, {7, 2}}), true, false},
        // Unsigned comparison.
        {LayoutWithWords({{3, 0x80000000u}}), LayoutWithWords({{3, 1}}), false, true},
        {LayoutWithWords({{2, 5}}), LayoutWithWords({{2, 5}}), false, false},
    };
    for (const Case& c : cases)
    {
        // Both directions are checked, since a map takes two keys as equal when neither is less.
        EXPECT_EQ(c.aFirst, less(c.a, c.b));
        EXPECT_EQ(c.bFirst, less(c.b, c.a));
    }
}

TEST(VertexDeclarationCache, OneDeclarationPerKeyPendingUntilMerged)
{
    CountingCache cache;
    const VertexChannelsLayout a = LayoutWithWords({{0, 1}}), b = LayoutWithWords({{0, 2}});
    VertexDeclaration* first = cache.GetVertexDeclaration(a);
    EXPECT_EQ(first, cache.GetVertexDeclaration(a));
    EXPECT_NE(first, cache.GetVertexDeclaration(b));
    EXPECT_EQ(2, cache.created);
    EXPECT_EQ(2u, cache.GetPendingCount());
    EXPECT_EQ(0u, cache.GetPublishedCount());

    cache.MergePendingDeclarations();
    EXPECT_EQ(0u, cache.GetPendingCount());
    EXPECT_EQ(2u, cache.GetPublishedCount());
    // Found among the published ones, not made again.
    EXPECT_EQ(first, cache.GetVertexDeclaration(a));
    EXPECT_EQ(2, cache.created);
    EXPECT_TRUE(cache.destroyed.empty());
}

TEST(VertexDeclarationCache, ClearingDestroysPendingAndPublishedOnce)
{
    CountingCache cache;
    VertexDeclaration* published = cache.GetVertexDeclaration(LayoutWithWords({{1, 1}}));
    cache.MergePendingDeclarations();
    VertexDeclaration* pending = cache.GetVertexDeclaration(LayoutWithWords({{1, 2}}));
    cache.ClearVertexDeclarations();
    EXPECT_EQ(1u, cache.destroyed.count(published));
    EXPECT_EQ(1u, cache.destroyed.count(pending));
    EXPECT_EQ(2u, cache.destroyed.size());
    EXPECT_EQ(0u, cache.GetPublishedCount() + cache.GetPendingCount());
    // A second clear (the destructor's) finds nothing.
    cache.ClearVertexDeclarations();
    EXPECT_EQ(2u, cache.destroyed.size());
}

TEST(VertexDeclarationCache, ConcurrentLookupsOfOneKeyShareOneDeclaration)
{
    CountingCache cache;
    const VertexChannelsLayout key = LayoutWithWords({{4, 7}});
    // Sized before the threads start, so each one writes its own element and the vector never
    // reallocates.
    std::vector<VertexDeclaration*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = cache.GetVertexDeclaration(key); });
    // Joining makes the threads' writes visible here. No merge runs meanwhile, so the published
    // map read without a lock stays unchanged.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, cache.created);
    for (VertexDeclaration* declaration : seen)
        EXPECT_EQ(seen[0], declaration);
}
}
