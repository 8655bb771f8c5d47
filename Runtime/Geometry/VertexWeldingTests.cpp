/*
 * Checks vertex welding on small hand-made lists and against a simple map-based reference, then
 * the test of four query boxes against a list of boxes. The welding tests look at all the outputs
 * that matter to a caller: the return value, the shrunken positions, the remap and the rewritten
 * indices. Items and Soa only convert data into the form that a comparison or a call needs.
 */
#include "Runtime/Geometry/BoxOverlap.h"
#include "Runtime/Geometry/VertexWelding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace
{
const Vector3f A(1, 2, 3), B(4, 5, 6), C(7, 8, 9);

// Copies into a std::vector so that whole lists can be compared in one EXPECT_EQ.
template<class T>
std::vector<T> Items(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

TEST(WeldVertices, EmptyArrayWeldsNothing)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint32_t> indices, remap;
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(remap.empty());
}

TEST(WeldVertices, DistinctPositionsStayAndRemapIsIdentity)
{
    dynamic_array<Vector3f> positions = {A, B, C};
    dynamic_array<uint32_t> indices = {2, 1, 0};
    // The stale entry must vanish: remap is rebuilt to one entry per vertex whatever it held
    // before.
    dynamic_array<uint32_t> remap = {9};
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(Items(positions), (std::vector<Vector3f> {A, B, C}));
    EXPECT_EQ(Items(indices), (std::vector<uint32_t> {2, 1, 0}));
    EXPECT_EQ(Items(remap), (std::vector<uint32_t> {0, 1, 2}));
}

TEST(WeldVertices, MergesDuplicatesKeepingFirstOccurrences)
{
    dynamic_array<Vector3f> positions = {A, B, A, C, B};
    // Index 3 names C, which moves from slot 3 to slot 2 because the second A was dropped; index 4
    // names the second B and becomes 1.
    dynamic_array<uint32_t> indices = {0, 1, 2, 3, 4, 2};
    dynamic_array<uint32_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(Items(positions), (std::vector<Vector3f> {A, B, C}));
    EXPECT_EQ(Items(remap), (std::vector<uint32_t> {0, 1, 0, 2, 1}));
    EXPECT_EQ(Items(indices), (std::vector<uint32_t> {0, 1, 0, 2, 1, 0}));
}

TEST(WeldVertices, NaNNeverMatches)
{
    // NaN is unequal even to itself, so the two identical vertices land in one bucket and still
    // stay apart.
    const Vector3f n(NAN, 0, 0);
    dynamic_array<Vector3f> positions = {n, n, A};
    dynamic_array<uint32_t> indices, remap;
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
}

TEST(WeldVertices, SignedZerosShareABucketAndCompareEqual)
{
    // The sign bit is cleared before the bucket is chosen, so -0 meets +0 and merges.
    dynamic_array<Vector3f> positions = {Vector3f(0.0f, 1, 2), Vector3f(-0.0f, 1, 2)};
    dynamic_array<uint32_t> indices = {1, 0};
    dynamic_array<uint32_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), 1u);
    // The first occurrence is the one kept, so the surviving zero is the positive one.
    EXPECT_FALSE(std::signbit(positions[0].x));
    EXPECT_EQ(Items(indices), (std::vector<uint32_t> {0, 0}));
}

TEST(WeldVertices, IndicesNamingNoVertexAreLeftAsTheyAre)
{
    dynamic_array<Vector3f> positions = {A, A};
    // With two input vertices, 1 is remapped to 0, while 7 is out of range and stays.
    dynamic_array<uint32_t> indices = {1, 7};
    dynamic_array<uint32_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(Items(indices), (std::vector<uint32_t> {0, 7}));
}

TEST(WeldVertices, MatchesAReferenceOnAGridWithRepeats)
{
    dynamic_array<Vector3f> positions;
    uint32_t seed = 5;
    for (int i = 0; i < 3000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // Only 7 * 5 * 9 = 315 different positions are possible, so 3000 vertices are sure to
        // repeat. The fixed seed keeps the list the same on each run.
        positions.emplace_back(float((seed >> 8) % 7), float((seed >> 12) % 5) * 0.5f, float((seed >> 20) % 9) - 4.0f);
    }
    std::vector<Vector3f> expected;
    std::vector<uint32_t> expectedRemap;
    std::map<std::tuple<float, float, float>, uint32_t> seen;
    for (const Vector3f& p : positions)
    {
        // emplace leaves an existing key alone, so it->second is the index given at the first
        // sighting. The size is read before the push, which makes it the index of the new element.
        auto [it, inserted] = seen.emplace(std::make_tuple(p.x, p.y, p.z), uint32_t(expected.size()));
        if (inserted)
            expected.push_back(p);
        expectedRemap.push_back(it->second);
    }
    dynamic_array<uint32_t> indices = {0, 2999, 1500}, remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(Items(positions), expected);
    EXPECT_EQ(Items(remap), expectedRemap);
    EXPECT_EQ(Items(indices), (std::vector<uint32_t> {expectedRemap[0], expectedRemap[2999], expectedRemap[1500]}));
}

// Lane i of the three arrays holds the components of v[i], so one lane describes one box.
FourBoxesSoA Soa(const Vector3f v[4])
{
    FourBoxesSoA out;
    for (int i = 0; i < 4; ++i)
    {
        out.x[i] = v[i].x;
        out.y[i] = v[i].y;
        out.z[i] = v[i].z;
    }
    return out;
}

TEST(AnyBoxOverlapsFour, FindsAnyOverlapIncludingTouching)
{
    const Vector3f centers[4] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    // Extents are half sizes: query 0 spans -1 to 1 on each axis, and a box at x = 2 with extent 1
    // just touches it.
    const Vector3f extents[4] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const FourBoxesSoA c = Soa(centers), e = Soa(extents);
    struct Case
    {
        std::vector<AABB> boxes;
        bool expected;
    };
    // Boxes overlap when the distance of their centres is at most the sum of their extents on all
    // three axes. In the query 3 case z gives 11.5 - 10 = 1.5 = 1 + 0.5, a touch; the case before
    // it has the same z but is 10 away from query 3 in y.
    const Case cases[] = {
        {{}, false},
        {{AABB({5, 5, 5}, {1, 1, 1})}, false},
        {{AABB({2, 0, 0}, {1, 1, 1})}, true},       // touches query 0
        {{AABB({2.001f, 0, 0}, {1, 1, 1})}, false}, // just apart
        {{AABB({5, 5, 5}, {1, 1, 1}), AABB({0, 10, 11.5f}, {0.5f, 0.5f, 0.5f})}, false},
        {{AABB({5, 5, 5}, {1, 1, 1}), AABB({0.5f, 0, 11.5f}, {0.5f, 0.5f, 0.5f})}, true}, // query 3
        {{AABB({10, 0, 0}, {0, 0, 0})}, true},                                            // degenerate box inside query 1
        {{AABB({2, 2, 0}, {1, 1, 1})}, true},                                             // touches query 0 on an edge
        {{AABB({2, 2, 2.5f}, {1, 1, 1})}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AnyBoxOverlapsFour(c, e, k.boxes.data(), int(k.boxes.size())), k.expected);
}
}
