/*
 * Checks the level byte format by writing node trees with WriteLevelData and reading them back,
 * whole or damaged. Most tests start from Sample, change one thing in the records or in the
 * written bytes, and expect a refusal that leaves the node list empty. The damaged cases patch
 * bytes at offsets counted from the end or the start, so they depend on the field order of the
 * writer. No game objects are built here.
 */
#include "Scripts/Game/leveldata/LevelLoader.h"

#include "Scripts/Game/terrain/PathTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using Cobblecart::LevelNode;

// The tests reach into this tree by position: [0] is the group with the ground and then the sign,
// [1] is a leaf without extra data, [2] is the terrain path. Reordering it breaks them.
std::vector<LevelNode> Sample()
{
    LevelNode ground;
    ground.name = "Ground";
    ground.prefabIndex = 1;
    ground.position[0] = 4.0f;
    ground.scale[1] = 2.0f;
    ground.dataKind = 1;
    ground.fillOrigin[0] = 1.0f;
    // Three vertices, so the valid indices are 0 to 2; a later test uses 3 as the first one that
    // is out of range.
    ground.fill.vertices = {0, 0, 4, 0, 4, 1};
    ground.fill.triangles = {0, 1, 2};
    ground.color = 0x80402010u;
    ground.fillTexture = 2;
    ground.edge.vertices = {0, 1, 4, 1};
    ground.segments = {{1, 0.5f, 0.25f, true, 3.0f}};
    ground.image = {0x89, 'P', 'N', 'G'};
    ground.collider = true;
    LevelNode sign;
    sign.name = "Sign";
    sign.prefabIndex = 2;
    sign.rotation[2] = 15.0f;
    sign.dataKind = 2;
    sign.text = "Meadow";
    LevelNode group;
    group.name = "Blocks";
    group.group = true;
    group.position[1] = -1.0f;
    group.children = {ground, sign};
    LevelNode lone;
    lone.name = "Rock";
    lone.prefabIndex = 0;
    LevelNode hill;
    hill.name = "Hill";
    hill.prefabIndex = 3;
    hill.dataKind = Cobblecart::LevelLoader::kPathTerrainData;
    hill.path = {{0, 0, 0}, {4, 1.5f, 1}, {9, 0.5f, 0}};
    return {group, lone, hill};
}

TEST(LevelData, WrittenNodesReadBackWithTheirGroundAndTextData)
{
    const std::vector<std::uint8_t> bytes = Cobblecart::WriteLevelData(Sample());
    std::vector<LevelNode> nodes;
    std::string error;
    ASSERT_TRUE(Cobblecart::ReadLevelData(bytes.data(), bytes.size(), nodes, &error)) << error;
    ASSERT_EQ(3u, nodes.size());
    ASSERT_TRUE(nodes[0].group);
    EXPECT_EQ(-1.0f, nodes[0].position[1]);
    ASSERT_EQ(2u, nodes[0].children.size());
    const LevelNode& ground = nodes[0].children[0];
    EXPECT_EQ("Ground", ground.name);
    EXPECT_EQ(1, ground.prefabIndex);
    EXPECT_EQ(2.0f, ground.scale[1]);
    EXPECT_EQ(1, ground.dataKind);
    EXPECT_EQ((std::vector<float> {0, 0, 4, 0, 4, 1}), ground.fill.vertices);
    EXPECT_EQ((std::vector<std::int16_t> {0, 1, 2}), ground.fill.triangles);
    EXPECT_EQ(0x80402010u, ground.color);
    ASSERT_EQ(1u, ground.segments.size());
    EXPECT_TRUE(ground.segments[0].flag);
    EXPECT_EQ(3.0f, ground.segments[0].value);
    EXPECT_EQ(4u, ground.image.size());
    EXPECT_TRUE(ground.collider);
    EXPECT_EQ("Meadow", nodes[0].children[1].text);
    EXPECT_EQ(15.0f, nodes[0].children[1].rotation[2]);
    EXPECT_EQ("Rock", nodes[1].name);
    EXPECT_FALSE(nodes[1].group);
    ASSERT_EQ(3u, nodes[2].path.size());
    EXPECT_EQ(4.0f, nodes[2].path[1].x);
    EXPECT_EQ(1.5f, nodes[2].path[1].y);
    EXPECT_EQ(1, nodes[2].path[1].styleIndex);
}

// A terrain path of too few or too many points, a point off the plane or a negative style is
// refused before any terrain is built.
TEST(LevelData, APathTerrainOfABadPointCountOrABadPointIsRefused)
{
    // Counts as refused only if the read fails and the node list is empty too, although the two
    // nodes before the path are sound.
    const auto refused = [](const std::vector<Cobblecart::LevelPathPoint>& path) {
        std::vector<LevelNode> sample = Sample();
        sample[2].path = path;
        const std::vector<std::uint8_t> bytes = Cobblecart::WriteLevelData(sample);
        std::vector<LevelNode> nodes;
        return !Cobblecart::ReadLevelData(bytes.data(), bytes.size(), nodes, nullptr) && nodes.empty();
    };
    EXPECT_FALSE(refused({{0, 0, 0}, {1, 1, 0}}));
    EXPECT_TRUE(refused({{0, 0, 0}}));
    EXPECT_TRUE(refused({{0, 0, 0}, {NAN, 1, 0}}));
    EXPECT_TRUE(refused({{0, 0, 0}, {1, INFINITY, 0}}));
    EXPECT_TRUE(refused({{0, 0, 0}, {1, 1, -1}}));
    // All the points are really in the bytes, so it is the limit that refuses this path and not a
    // lack of data. The next line shows that the limit itself is still accepted.
    EXPECT_TRUE(refused(std::vector<Cobblecart::LevelPathPoint>(Cobblecart::PathTerrain::kMaxPoints + 1)));
    EXPECT_FALSE(refused(std::vector<Cobblecart::LevelPathPoint>(Cobblecart::PathTerrain::kMaxPoints)));

    // A count larger than the bytes that follow.
    std::vector<std::uint8_t> bytes = Cobblecart::WriteLevelData({Sample()[2]});
    // The path is the last thing written, so cutting its three 12-byte points leaves the count as
    // the final four bytes. It then claims 3 points with nothing after it.
    bytes.resize(bytes.size() - 3 * 12);
    const std::int32_t claimed = 3;
    std::memcpy(bytes.data() + bytes.size() - 4, &claimed, 4);
    std::vector<LevelNode> nodes;
    EXPECT_FALSE(Cobblecart::ReadLevelData(bytes.data(), bytes.size(), nodes, nullptr));
}

TEST(LevelData, EveryCutShortFileIsRefusedWithoutReadingPastItsEnd)
{
    const std::vector<std::uint8_t> bytes = Cobblecart::WriteLevelData(Sample());
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        // The bytes are copied into a vector of exactly the cut size, so that a read past the end
        // would leave the allocation, where a memory checker can notice it, and not land in the
        // rest of the full file.
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        std::vector<LevelNode> nodes;
        std::string error;
        EXPECT_FALSE(Cobblecart::ReadLevelData(cut.data(), cut.size(), nodes, &error)) << size;
        EXPECT_TRUE(nodes.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(LevelData, ATriangleNamingAMissingVertexOrNodesNestedTooDeepAreRefused)
{
    std::vector<LevelNode> bad = Sample();
    bad[0].children[0].fill.triangles = {0, 1, 3};
    std::vector<std::uint8_t> bytes = Cobblecart::WriteLevelData(bad);
    std::vector<LevelNode> nodes;
    EXPECT_FALSE(Cobblecart::ReadLevelData(bytes.data(), bytes.size(), nodes, nullptr));

    LevelNode deepest;
    deepest.name = "leaf";
    // Each turn wraps the tree in one more group, which puts the leaf at depth 40. Reading stops
    // at depth 33, the first past the limit of 32.
    for (int depth = 0; depth < 40; ++depth)
    {
        LevelNode group;
        group.name = "g";
        group.group = true;
        group.children = {deepest};
        deepest = group;
    }
    bytes = Cobblecart::WriteLevelData({deepest});
    EXPECT_FALSE(Cobblecart::ReadLevelData(bytes.data(), bytes.size(), nodes, nullptr));
}

// A count of children, nodes or edge segments that the bytes left could not hold is refused
// where it is read, before anything is made for it: a 499-byte file of groups 33 deep, each
// claiming 32,767 children, would otherwise have the reader make room for millions of nodes.
TEST(LevelData, ACountTheBytesLeftCannotHoldIsRefusedWhereItIsRead)
{
    const auto put = [](std::vector<std::uint8_t>& bytes, auto value) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), at, at + sizeof(value));
    };
    std::vector<std::uint8_t> nested;
    put(nested, std::int32_t {1});
    // The 33 groups take depths 0 to 32, which are all allowed, so the nesting limit is not what
    // refuses this file. Each takes 2 + 1 + 12 = 15 bytes, and with the leading count that makes 4
    // + 33 * 15 = 499.
    for (int depth = 0; depth < 33; ++depth)
    {
        put(nested, std::int16_t {32767});
        put(nested, std::uint8_t {0});
        for (int i = 0; i < 3; ++i)
            put(nested, 0.0f);
    }
    std::vector<std::uint8_t> manyNodes = nested;
    // After the count 495 bytes are left, room for 33 nodes of the smallest size, so 34 is the
    // lowest count that must fail.
    const std::int32_t tooMany = 34;
    std::memcpy(manyNodes.data(), &tooMany, sizeof(tooMany));
    LevelNode ground = Sample()[0].children[0];
    ground.segments.clear();
    ground.image.clear();
    std::vector<std::uint8_t> manySegments = Cobblecart::WriteLevelData({ground});
    // The segment count comes before the embedded-image count and the collider flag.
    const std::size_t segmentCount = manySegments.size() - 9;
    // This is the highest count the fixed limit lets through, so the refusal has to come from the
    // 5 bytes left, too few for even one segment.
    const std::int32_t segments = 65536;
    std::memcpy(manySegments.data() + segmentCount, &segments, sizeof(segments));
    const struct
    {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
        std::size_t refusedAt;
    } cases[] = {
        {"children", nested, 4 + 15},
        {"nodes", manyNodes, 4},
        {"segments", manySegments, segmentCount + 4},
    };
    ASSERT_EQ(499u, nested.size());
    for (const auto& c : cases)
    {
        std::vector<LevelNode> nodes;
        std::string error;
        EXPECT_FALSE(Cobblecart::ReadLevelData(c.bytes.data(), c.bytes.size(), nodes, &error)) << c.name;
        EXPECT_EQ("level data unreadable at byte " + std::to_string(c.refusedAt), error) << c.name;
        EXPECT_TRUE(nodes.empty()) << c.name;
    }
}

// A ground takes as many edge segments as the limit and not one more.
TEST(LevelData, AGroundTakesExactlyTheMostEdgeSegments)
{
    // The segments are all present in the bytes, 17 for each, so only the fixed limit can tell the
    // two cases apart.
    for (const auto& [count, read] : {std::pair {65536, true}, std::pair {65537, false}})
    {
        LevelNode ground = Sample()[0].children[0];
        ground.segments.assign(static_cast<std::size_t>(count), Cobblecart::LevelEdgeSegment {1, 0.5f, 0.25f, true, 3.0f});
        const std::vector<std::uint8_t> bytes = Cobblecart::WriteLevelData({ground});
        std::vector<LevelNode> nodes;
        EXPECT_EQ(read, Cobblecart::ReadLevelData(bytes.data(), bytes.size(), nodes, nullptr)) << count;
        EXPECT_EQ(read ? 1u : 0u, nodes.size()) << count;
    }
}
}
