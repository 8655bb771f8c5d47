/*
 * Checks the cap's sine and cosine polynomial against the math library, and the round caps that
 * AddRoundCap writes against vertices worked out by hand. The cap tests share one fixture helper,
 * which lays a two-point line along +x, caps its first point and checks that the cursor stopped at
 * the end of the buffer before it returns the vertices.
 */
#include "Runtime/Graphics/LineBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(RoundCapSinCosTests, ThePolynomialFollowsTheMathLibrary)
{
    // The range runs slightly past pi both ways, so it covers the half turn that a cap sweeps.
    for (float angle = -3.2f; angle <= 3.2f; angle += 0.05f)
    {
        float s, c;
        RoundCapSinCos(angle, s, c);
        EXPECT_NEAR(std::sin(angle), s, 2e-6f) << angle;
        EXPECT_NEAR(std::cos(angle), c, 2e-6f) << angle;
    }
    float s, c;
    RoundCapSinCos(0.0f, s, c);
    EXPECT_NEAR(0.0f, s, 1e-7f);
    EXPECT_NEAR(1.0f, c, 1e-7f);
}

class LineBuilderTests : public testing::Test
{
protected:
    // The buffer holds exactly 2 x (capVertices + 2) vertices, 10 for three cap vertices, so the
    // cursor check inside also pins the vertex count.
    std::vector<LineVertex> Cap(int capVertices, int32_t endFlag, float pointZ)
    {
        points = {Vector3f(0, 0, pointZ), Vector3f(4, 0, pointZ)};
        LineGeometryData line;
        line.points = points.data();
        line.pointCount = 2;
        line.capVertexCount = capVertices;
        std::vector<LineVertex> out(size_t(2 * (capVertices + 2)));
        LineVertex* cursor = out.data();
        const float halfWidth[2] = {0.5f, 0.5f};
        const float offset[2] = {0, 1};
        const uint32_t color = 0xFF00FF00u;
        const float u = 0.25f;
        LineBuilder::AddRoundCap(0, cursor, Matrix4x4f::identity, line, halfWidth, points[0], &color, &u, endFlag, offset);
        EXPECT_EQ(out.data() + out.size(), cursor);
        return out;
    }
    std::vector<Vector3f> points;
};

TEST_F(LineBuilderTests, OneCapVertexSweepsHalfACircleInThreeSteps)
{
    const std::vector<LineVertex> out = Cap(1, 0, 0);
    ASSERT_EQ(6u, out.size());
    // Rim first: + offset side, then the side at a quarter turn, then the - offset side.
    const float expected[3][3] = {{0, 0.5f, 0}, {-0.5f, 0, 0.5f}, {0, -0.5f, 1}};
    for (int i = 0; i < 3; ++i)
    {
        const LineVertex& rim = out[size_t(2 * i)];
        const LineVertex& centre = out[size_t(2 * i + 1)];
        EXPECT_NEAR(expected[i][0], rim.x, 1e-6f) << i;
        EXPECT_NEAR(expected[i][1], rim.y, 1e-6f) << i;
        EXPECT_FLOAT_EQ(expected[i][2], rim.v);
        EXPECT_EQ(0.5f, centre.v);
        EXPECT_EQ(0.0f, centre.x);
        for (const LineVertex* vertex : {&rim, &centre})
        {
            EXPECT_EQ(0xFF00FF00u, vertex->color);
            EXPECT_EQ(0.25f, vertex->u);
        }
    }
}

TEST_F(LineBuilderTests, AStartCapAboveTheLineIsWrittenLikeAnEndCap)
{
    const std::vector<LineVertex> raised = Cap(3, 0, 1.0f);
    const std::vector<LineVertex> end = Cap(3, 1, 1.0f);
    // Centre first and the sweep turns the other way.
    EXPECT_EQ(0.5f, raised[0].v);
    EXPECT_EQ(0.0f, raised[1].v);
    // With three cap vertices the quarter turn is the third of five pairs. Its rim is vertex 5
    // when the centre comes first and vertex 4 when the rim does.
    EXPECT_GT(raised[5].x, 0.0f);
    EXPECT_EQ(0.0f, end[0].v) << "an end cap above the line is written like a start cap";
    EXPECT_LT(end[4].x, 0.0f);
}
