/*
 * Builds short lines whose vertices can be worked out by hand and compares positions, v, u, counts
 * and lighting data with them. Most tests go through the fixture's Build, which sizes the buffer,
 * runs the whole build under identity matrices and checks the predicted vertex count. Others call
 * PrepareLinePoints or an emitter directly to look at normals, join vectors and single slots. The
 * plain tests near the end cover colour packing, the arctangent and the reference-counted
 * parameters.
 */
#include "Runtime/Graphics/LineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Leaves out z and u: the lines compared this way lie in the plane z = 0, and u is checked
// separately where it matters.
struct ExpectedLineVertex
{
    float x, y, v;
};

class LineGeometryTests : public ::testing::Test
{
protected:
    // A nonzero alignment keeps the strip in the x-y plane, so the expected normals depend on the
    // direction alone and not on where the points lie.
    LineGeometryTests() { parameters.alignment = 1; }

    std::vector<LineVertex> Build(const std::vector<Vector3f>& points, bool loop = false)
    {
        const int count = int(points.size()) + (loop ? 1 : 0);
        std::vector<Vector3f> given = points;
        // The build expects a loop's point count plus one, so the first point is passed again at
        // the end.
        if (loop)
            given.push_back(points.front());
        // The eight spare vertices leave room for a build that writes more than predicted, so the
        // mismatch shows up in the count check below.
        std::vector<LineVertex> out(LineGeometryVertexCount(parameters, count, loop) + 8);
        const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
        uint8_t* start = reinterpret_cast<uint8_t*>(out.data());
        uint8_t* end = BuildLineGeometry(start, parameters, identity, identity, given.data(), count, loop);
        const size_t written = size_t(end - start) / sizeof(LineVertex);
        EXPECT_EQ(LineGeometryVertexCount(parameters, count, loop), written);
        out.resize(written);
        return out;
    }

    static void ExpectVertices(const std::vector<LineVertex>& actual, const std::vector<ExpectedLineVertex>& expected)
    {
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR(expected[i].x, actual[i].x, 1e-4f) << "vertex " << i;
            EXPECT_NEAR(expected[i].y, actual[i].y, 1e-4f) << "vertex " << i;
            EXPECT_FLOAT_EQ(expected[i].v, actual[i].v) << "vertex " << i;
        }
    }

    LineParameters parameters;
};

// The line runs towards +x, so its normal is (0, 1) and the edges lie half a width, 0.5, below and
// above. The lower vertex comes first with v = 1.
TEST_F(LineGeometryTests, TwoPointsGiveOnePairAtEachEnd)
{
    const std::vector<LineVertex> vertices = Build({{0, 0, 0}, {2, 0, 0}});
    ExpectVertices(vertices, {{0, -0.5f, 1}, {0, 0.5f, 0}, {2, -0.5f, 1}, {2, 0.5f, 0}});
    EXPECT_FLOAT_EQ(0.0f, vertices[0].u);
    EXPECT_FLOAT_EQ(1.0f, vertices[3].u);
    EXPECT_EQ(0xFFFFFFFFu, vertices[0].color);
}

TEST_F(LineGeometryTests, OneCapVertexWritesThreePairsAroundEachEnd)
{
    parameters.numCapVertices = 1;
    const std::vector<LineVertex> vertices = Build({{0, 0, 0}, {2, 0, 0}});
    // Start cap: rim then centre, sweeping from the + normal side over the back to the - side;
    // the end cap the other way round, centre first.
    ExpectVertices(vertices, {{0, 0.5f, 0}, {0, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 0, 0.5f}, {0, -0.5f, 1}, {0, 0, 0.5f}, {0, -0.5f, 1},
                                 {0, 0.5f, 0}, {2, -0.5f, 1}, {2, 0.5f, 0}, {2, 0, 0.5f}, {2, 0.5f, 0}, {2, 0, 0.5f}, {2.5f, 0, 0.5f},
                                 {2, 0, 0.5f}, {2, -0.5f, 1}});
}

TEST_F(LineGeometryTests, APreparedEndPointEmitsItsPairAndCapAsTheBuildDoes)
{
    parameters.numCapVertices = 1;
    const std::vector<Vector3f> points = {{0, 0, 0}, {2, 0, 0}};
    const std::vector<LineVertex> built = Build(points);
    LineBuildScratch scratch;
    // PrepareLinePoints doesn't set the cap count. Left at 0, the emitter would write the pair
    // alone.
    scratch.capVertexCount = parameters.numCapVertices;
    float total = 0.0f;
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    PrepareLinePoints(scratch, total, identity, points.data(), 2, false, parameters.widthMultiplier, parameters.alignment);
    std::vector<LineVertex> end(16);
    uint8_t* start = reinterpret_cast<uint8_t*>(end.data());
    const uint8_t* past = EmitLinePoint(1, start, identity, scratch, parameters.widthMultiplier, 1.0f, 0xFFFFFFFFu);
    // The pair, then the end cap's three rim and centre pairs.
    ASSERT_EQ(8u, size_t(past - start) / sizeof(LineVertex));
    // The start cap's 6 vertices and the start pair's 2 come first in the build, so the end point
    // begins at vertex 8.
    EXPECT_EQ(0, std::memcmp(built.data() + 8, end.data(), 8 * sizeof(LineVertex)));
    std::vector<LitLineVertex> cap(8);
    uint8_t* capStart = reinterpret_cast<uint8_t*>(cap.data());
    const uint8_t* capPast = EmitLitRoundCap(capStart, identity, scratch, 1, scratch.slotNormals[1], 0.5f, 0xFFFFFFFFu, 1.0f, true);
    EXPECT_EQ(6u, size_t(capPast - capStart) / sizeof(LitLineVertex));
    // The end cap writes the centre first, so vertex 3 is the rim at the quarter turn, half a
    // width beyond x = 2.
    EXPECT_FLOAT_EQ(2.5f, cap[3].x);
}

// The edges y = -0.5 and x = 2.5 meet at (2.5, -0.5), and the opposite vertex mirrors that through
// the point to (1.5, 0.5).
TEST_F(LineGeometryTests, ARightAngleMitreJoinReachesTheOuterCorner)
{
    parameters.textureMode = 1;
    const std::vector<LineVertex> vertices = Build({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    ExpectVertices(vertices, {{0, -0.5f, 1}, {0, 0.5f, 0}, {2.5f, -0.5f, 1}, {1.5f, 0.5f, 0}, {2.5f, 2, 1}, {1.5f, 2, 0}});
    // Tiled: u is the distance travelled.
    EXPECT_FLOAT_EQ(0.0f, vertices[0].u);
    EXPECT_FLOAT_EQ(2.0f, vertices[2].u);
    EXPECT_FLOAT_EQ(4.0f, vertices[4].u);
}

// The unlimited mitre of this right angle would be (1, -1), about 1.41 long, so a length of 1
// shows that the limit was applied.
TEST_F(LineGeometryTests, AJoinIsLimitedByTheWidthRatioOfItsSegment)
{
    LineBuildScratch scratch;
    float total = 0;
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    // A right angle after a segment as long as the line is wide: width ratio 0.25, limit 1.
    const Vector3f points[] = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 4, 0}};
    PrepareLinePoints(scratch, total, identity, points, 3, false, 1.0f, 1);
    ASSERT_EQ(1u, scratch.cornerOffsets.size());
    const Vector2f join = scratch.cornerOffsets[0];
    EXPECT_NEAR(1.0f, std::sqrt(join.x * join.x + join.y * join.y), 1e-5f);
    EXPECT_FLOAT_EQ(4.5f, total);
}

// The normals are (0, 1) and almost (0, -1). Their edge slopes differ by about 2.5e-6, below the
// 1e-5 threshold, so no intersection is computed and the join stays at the minus incoming normal.
TEST_F(LineGeometryTests, ANearlyReversedTurnFallsBackToTheNormal)
{
    LineBuildScratch scratch;
    float total = 0;
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    const Vector3f points[] = {{0, 0, 0}, {4, 0, 0}, {0, 0.00001f, 0}};
    PrepareLinePoints(scratch, total, identity, points, 3, false, 0.1f, 1);
    const Vector2f a = scratch.slotNormals[1];
    EXPECT_NEAR(-a.x, scratch.cornerOffsets[0].x, 1e-3f);
    EXPECT_NEAR(-a.y, scratch.cornerOffsets[0].y, 1e-3f);
}

// The gaps of 1, 4 and 1 are uneven on purpose, so a u that followed distance would differ from
// the point index. Without corner vertices each point owns two vertices, hence the step of 2.
TEST_F(LineGeometryTests, PointTextureModesCountPoints)
{
    parameters.textureMode = 3;
    const std::vector<LineVertex> byIndex = Build({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    for (size_t point = 0; point < 4; ++point)
        EXPECT_NEAR(float(point), byIndex[point * 2].u, 1e-6f);
    parameters.textureMode = 2;
    const std::vector<LineVertex> spread = Build({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    EXPECT_NEAR(1.0f / 3.0f, spread[2].u, 1e-6f);
}

// Uses the same uneven points: the running distance is 0, 1, 5, 6 in mode 1, and that divided by
// the total of 6 in mode 0. Both vertices of a pair share one u.
TEST_F(LineGeometryTests, LengthTextureModesFollowTheDistanceTravelled)
{
    struct Case
    {
        int mode;
        std::vector<float> u;
    } cases[] = {{1, {0, 1, 5, 6}}, {0, {0, 1.0f / 6.0f, 5.0f / 6.0f, 1}}};
    for (const Case& c : cases)
    {
        parameters.textureMode = c.mode;
        const std::vector<LineVertex> vertices = Build({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}});
        ASSERT_EQ(8u, vertices.size());
        for (size_t point = 0; point < 4; ++point)
        {
            EXPECT_NEAR(c.u[point], vertices[point * 2].u, 1e-5f) << c.mode << " " << point;
            EXPECT_EQ(vertices[point * 2].u, vertices[point * 2 + 1].u);
        }
    }
}

TEST_F(LineGeometryTests, RepeatedPointsTakeTheNextDirectionAndStayFinite)
{
    LineBuildScratch scratch;
    float total = 0;
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    const Vector3f points[] = {{0, 0, 0}, {0, 0, 0}, {0, 3, 0}};
    PrepareLinePoints(scratch, total, identity, points, 3, false, 1.0f, 1);
    // The zero-length first segment takes the second's direction (down the line: -y).
    EXPECT_NEAR(-1.0f, scratch.slotNormals[0].x, 1e-6f);
    EXPECT_NEAR(0.0f, scratch.slotNormals[0].y, 1e-6f);
    // With both points equal there is no next segment to borrow from, and the total falls to its
    // lower bound instead of 0.
    const Vector3f same[] = {{1, 1, 0}, {1, 1, 0}};
    PrepareLinePoints(scratch, total, identity, same, 2, false, 1.0f, 1);
    EXPECT_FLOAT_EQ(1e-6f, total);
    // No direction anywhere: (1, 0), whose normal is (0, -1).
    EXPECT_NEAR(-1.0f, scratch.slotNormals[0].y, 1e-6f);
    // The whole build has to survive this as well, since u comes from dividing by the total.
    const std::vector<LineVertex> vertices = Build({{1, 1, 0}, {1, 1, 0}});
    for (const LineVertex& vertex : vertices)
        EXPECT_TRUE(std::isfinite(vertex.u));
}

// Three open points with two corner vertices give 4 end vertices and one corner of 2 x (2 + 1) =
// 6. The plain loop of three points has four pairs, because the first point is written again to
// close it.
TEST_F(LineGeometryTests, VertexCountsFollowCornersCapsAndLoops)
{
    const struct
    {
        int corners, caps, points;
        bool loop;
        uint32_t vertices;
    } cases[] = {{0, 0, 2, false, 4}, {0, 1, 2, false, 16}, {2, 0, 3, false, 4 + 6}, {2, 0, 3, true, 20}, {0, 0, 3, true, 8}};
    for (const auto& c : cases)
    {
        parameters.numCornerVertices = c.corners;
        parameters.numCapVertices = c.caps;
        std::vector<Vector3f> points;
        for (int i = 0; i < c.points; ++i)
            points.push_back(Vector3f(float(i), float(i * i % 3), 0));
        // Build also compares its result with LineGeometryVertexCount, so each case checks the
        // prediction and the written vertices against the same number.
        EXPECT_EQ(c.vertices, Build(points, c.loop).size()) << c.corners << " " << c.caps << " " << c.points << " " << c.loop;
    }
}

// The turn is 90 degrees to the left, so one corner vertex gives two pairs, at 0 and 90 degrees.
// Vertices 0 and 1 belong to the start point. The outer vertex comes first with v = 1, and the
// inner point (1.5, 0.5) repeats.
TEST_F(LineGeometryTests, ARoundCornerSweepsAroundTheInnerPoint)
{
    parameters.numCornerVertices = 1;
    const std::vector<LineVertex> vertices = Build({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    ASSERT_EQ(8u, vertices.size());
    // The inner point sits on the inside of the turn; the outer ones are a line width away
    // from it, first against the incoming normal, then against the outgoing one.
    ExpectVertices({vertices[2], vertices[3], vertices[4], vertices[5]}, {{1.5f, -0.5f, 1}, {1.5f, 0.5f, 0}, {2.5f, 0.5f, 1}, {1.5f, 0.5f, 0}});
}

TEST_F(LineGeometryTests, LitVerticesCarryTheOutputNormalAndATangentAlongTheLine)
{
    parameters.generateLightingData = true;
    // The fixture's Build reads its buffer as unlit vertices, so this test sizes its own: two
    // points without caps give four lit vertices of 52 bytes.
    std::vector<LitLineVertex> out(4);
    const Matrix4x4f identity(Matrix4x4f::IdentityTag {});
    const Vector3f points[] = {{0, 0, 0}, {2, 0, 0}};
    uint8_t* end = BuildLineGeometry(reinterpret_cast<uint8_t*>(out.data()), parameters, identity, identity, points, 2, false);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(out.data() + 4), end);
    EXPECT_FLOAT_EQ(1.0f, out[0].nz);
    // The 2D normal (0, 1) gives the tangent (1, 0, 0).
    EXPECT_FLOAT_EQ(1.0f, out[0].tx);
    EXPECT_FLOAT_EQ(0.0f, out[0].ty);
    EXPECT_FLOAT_EQ(1.0f, out[0].tw);
}

// Both keys hold the same colour, so the result doesn't depend on how the gradient blends between
// them. A channel of 0.5 is 127.5 of 255 and comes out as 128.
TEST(LineGeometry, GradientColoursArePackedRedFirst)
{
    Gradient gradient;
    const GradientColorKey keys[2] = {{ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 0.0f}, {ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f}};
    gradient.SetColorKeys(keys, 2);
    const uint32_t packed = EvaluateGradientRGBA32(gradient, 0.5f);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&packed);
    EXPECT_EQ(255, bytes[0]);
    EXPECT_EQ(128, bytes[1]);
    EXPECT_EQ(0, bytes[2]);
    EXPECT_EQ(255, bytes[3]);
}

// The steps from -3.1 to 3.1 pass through all four quadrants, which exercises the swap for steep
// ratios, the mirror for negative x and the sign taken from y.
TEST(LineGeometry, ArctangentFollowsTheQuadrants)
{
    for (float angle = -3.1f; angle < 3.1f; angle += 0.37f)
        EXPECT_NEAR(std::atan2(std::sin(angle), std::cos(angle)), LineAtan2(std::sin(angle), std::cos(angle)), 2e-6f) << angle;
}

// AddRef raises the count to 2, so the first MakeUnique copies: owner moves to a new record and
// job keeps the old one with a count of 1. The second call finds owner unshared and leaves the
// pointer alone.
TEST(LineGeometry, AChangeToSharedParametersLeavesTheOtherHoldersCopy)
{
    LineParameters* owner = new LineParameters();
    owner->widthMultiplier = 2.0f;
    LineParameters* job = owner;
    job->AddRef();
    LineParameters::MakeUnique(owner);
    owner->widthMultiplier = 5.0f;
    EXPECT_NE(owner, job);
    EXPECT_FLOAT_EQ(2.0f, job->widthMultiplier);
    EXPECT_EQ(1, job->refCount.load());
    LineParameters* before = owner;
    LineParameters::MakeUnique(owner);
    EXPECT_EQ(before, owner);
    // Each record now has a single holder, so each Release deletes one.
    job->Release();
    owner->Release();
}
}

// An unlit line's end caps are the line builder's round caps, vertex for vertex.
TEST_F(LineGeometryTests, AnUnlitLinesCapsAreTheBuildersRoundCaps)
{
    parameters.numCapVertices = 5;
    const std::vector<LineVertex> vertices = Build({{0, 0, 0}, {2, 0, 0}});
    const Vector3f starts[2] = {{0, 0, 0}, {2, 0, 0}};
    // Each cap takes 2 x (5 + 2) vertices; the start cap comes first, the end cap last.
    const size_t capVertices = 14;
    ASSERT_GE(vertices.size(), 2 * capVertices);
    for (int end = 0; end < 2; ++end)
    {
        LineGeometryData line;
        line.points = &starts[end];
        line.pointCount = 1;
        line.capVertexCount = 5;
        const float halfWidth[2] = {0.5f, 0.5f};
        const float offset[2] = {0.0f, 1.0f};
        const uint32_t color = 0xFFFFFFFFu;
        const float u = end == 0 ? vertices.front().u : vertices.back().u;
        std::vector<LineVertex> expected(capVertices);
        LineVertex* cursor = expected.data();
        LineBuilder::AddRoundCap(0, cursor, Matrix4x4f(Matrix4x4f::IdentityTag {}), line, halfWidth, starts[end], &color, &u, end, offset);
        const size_t first = end == 0 ? 0 : vertices.size() - capVertices;
        // The comparison is exact because the build hands AddRoundCap the same centre, half width
        // and offset (0, 1), the normal of a line towards +x.
        for (size_t i = 0; i < capVertices; ++i)
        {
            EXPECT_EQ(expected[i].x, vertices[first + i].x) << end << " " << i;
            EXPECT_EQ(expected[i].y, vertices[first + i].y) << end << " " << i;
            EXPECT_EQ(expected[i].v, vertices[first + i].v) << end << " " << i;
        }
    }
}
