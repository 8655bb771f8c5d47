/*
 * Checks cell classification from a table of cases and the distance sort through one shared
 * helper. The helper verifies both the order and that no point was lost or duplicated. Sizes,
 * repeated distances and budgets are picked so that the insertion, partition and heap stages all
 * run.
 */
#include "Runtime/Geometry/NineSlice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
struct CellCase
{
    Vector2f p;
    Vector2f innerMin, innerMax, outerMin, outerMax;
    int expected;
};

// Each border is 2 wide and the middle 6, so coordinates 1, 5 and 9 fall in the three bands.
const Vector2f kOuterMin(0, 0), kOuterMax(10, 10), kInnerMin(2, 2), kInnerMax(8, 8);

const CellCase kCells[] = {
    {{1, 1}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 0},
    {{5, 1}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 1},
    {{9, 1}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 2},
    {{1, 5}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 3},
    {{5, 5}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 4},
    {{9, 5}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 5},
    {{1, 9}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 6},
    {{5, 9}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 7},
    {{9, 9}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 8},
    // Points on inner edges belong to the farther cell.
    {{8, 5}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 5},
    {{5, 8}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 7},
    {{2, 2}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 4},
    {{0, 0}, kInnerMin, kInnerMax, kOuterMin, kOuterMax, 0},
    // A border of zero (or almost zero) size gives its points to the middle cell.
    {{0, 5}, {0, 2}, kInnerMax, kOuterMin, kOuterMax, 4},
    {{0, 5}, {1e-7f, 2}, kInnerMax, kOuterMin, kOuterMax, 4},
    {{10, 5}, kInnerMin, {10, 8}, kOuterMin, kOuterMax, 4},
    {{5, 0}, {2, 0}, kInnerMax, kOuterMin, kOuterMax, 4},
    {{5, 10}, kInnerMin, {8, 10}, kOuterMin, kOuterMax, 4},
    // An inner minimum below the outer minimum also counts as no near border.
    {{-1, 5}, {-0.5f, 2}, kInnerMax, kOuterMin, kOuterMax, 4},
};

class NineSliceCellTests : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(NineSliceCellTests, Classifies)
{
    const CellCase& c = GetParam();
    EXPECT_EQ(ClassifyNineSliceCell(c.p, c.innerMin, c.innerMax, c.outerMin, c.outerMax), c.expected) << c.p.x << ", " << c.p.y;
}

INSTANTIATE_TEST_SUITE_P(Cells, NineSliceCellTests, ::testing::ValuesIn(kCells));

float SqrDistanceTo(const Vector2f& p, const Vector2f& q)
{
    const float dx = p.x - q.x, dy = p.y - q.y;
    return dx * dx + dy * dy;
}

std::vector<Vector2f> RandomPoints(size_t count, uint32_t seed, int spread)
{
    std::vector<Vector2f> points;
    for (size_t i = 0; i < count; ++i)
    {
        // The shift leaves 16 bits, so the cast stays non-negative and coordinates are whole
        // numbers from 0 to spread - 1. x and y are drawn in separate statements, which fixes
        // their order.
        seed = seed * 1664525u + 1013904223u;
        const float x = float(int(seed >> 16) % spread);
        seed = seed * 1664525u + 1013904223u;
        const float y = float(int(seed >> 16) % spread);
        points.emplace_back(x, y);
    }
    return points;
}

void ExpectSorted(std::vector<Vector2f> points, int budget, const Vector2f& q)
{
    std::vector<Vector2f> sorted = points;
    SortPointsByDistance(sorted.data(), sorted.data() + sorted.size(), budget, q);
    // Starting at 1 skips empty and single-point ranges. A failed assertion leaves this helper
    // only, and the calling test goes on.
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_LE(SqrDistanceTo(sorted[i - 1], q), SqrDistanceTo(sorted[i], q)) << "at " << i << " of " << sorted.size();
    // Equal distances have no fixed order, so both lists are put into one order by coordinates
    // before they are compared as multisets.
    auto byXY = [](const Vector2f& a, const Vector2f& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(points.begin(), points.end(), byXY);
    std::sort(sorted.begin(), sorted.end(), byXY);
    EXPECT_EQ(points, sorted);
}

TEST(SortPointsByDistance, SortsRangesOfEverySize)
{
    const Vector2f q(13.5f, -2.0f);
    // The sizes straddle the limits: 31 goes straight to insertion sort and 32 is partitioned; 65
    // takes the pivot from three samples and 66 from nine.
    for (size_t count : {0, 1, 2, 3, 31, 32, 65, 66, 67, 200, 1000})
        ExpectSorted(RandomPoints(count, uint32_t(count) + 7, 1000), int(count), q);
}

TEST(SortPointsByDistance, ManyEqualDistances)
{
    // Coordinates 0 to 2 around (1, 1) give only the squared distances 0, 1 and 2.
    ExpectSorted(RandomPoints(500, 3, 3), 500, Vector2f(1, 1));
    // Identical points leave the left side of each partition empty, the most lopsided split.
    ExpectSorted(std::vector<Vector2f>(300, Vector2f(4, 4)), 300, Vector2f(0, 0));
}

TEST(SortPointsByDistance, ExhaustedBudgetFallsBackToHeapSort)
{
    // Budget 0 heap-sorts the whole range at once; budget 1 allows one partition first, and the
    // larger side is then heap-sorted.
    ExpectSorted(RandomPoints(400, 11, 1000), 0, Vector2f(500, 500));
    ExpectSorted(RandomPoints(400, 12, 1000), 1, Vector2f(0, 0));
}
}
