/*
 * Builds small blocks of pixels in memory, traces them and checks the outlines that come back:
 * their number, kind, winding, bounds and point counts. Pixels writes the alpha bytes, Trace runs
 * the tracer with simplification mode 1, and the helpers below it measure a finished outline. The
 * tests share no state, since each one builds its own block. Several of them read shapes by
 * position, so they depend on the order in which outlines are discovered.
 */
#include "Runtime/Geometry/SpriteOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A block of 4-byte pixels; only alpha matters.
struct Pixels
{
    // These must match the size of data: the row stride in SetAlpha comes from width, and Trace
    // hands both numbers to the tracer.
    int width, height;
    std::vector<uint8_t> data;

    // Zero bytes mean alpha 0, so a new block is fully transparent until a test sets pixels.
    Pixels(int w, int h)
        : width(w), height(h), data(size_t(w) * h * 4, 0) {}
    // Alpha is the fourth byte of a pixel. In a block 9 wide, pixel (4, 4) is number 4 * 9 + 4 =
    // 40, so its alpha is byte 163. x and y must lie inside the block.
    void SetAlpha(int x, int y, uint8_t a) { data[(size_t(y) * width + x) * 4 + 3] = a; }
    // The upper ends are exclusive: Fill(2, 2, 22, 22, a) sets 20 x 20 pixels, columns and rows 2
    // to 21.
    void Fill(int x0, int y0, int x1, int y1, uint8_t a)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                SetAlpha(x, y, a);
    }
};

// The defaults grow the solid area by one pixel and look for holes. Tests that need the bare
// pixels pass extrude 0.
std::vector<SpriteOutlineShape> Trace(const Pixels& p, float detail = 0.0f, int tolerance = 0, bool holes = true, int extrude = 1)
{
    std::vector<SpriteOutlineShape> shapes;
    TraceSpriteOutline(shapes, p.data.data(), p.width, p.height, detail, tolerance, holes, extrude, 1);
    return shapes;
}

// Whole coordinates are required of both kinds of outline, but the limits of the block only of
// outer ones.
void ExpectWholeAndInside(const SpriteOutlineShape& shape)
{
    for (const SpriteOutlinePoint& p : shape.points)
    {
        EXPECT_EQ(p.x, std::floor(p.x));
        EXPECT_EQ(p.y, std::floor(p.y));
        if (shape.kind == kSpriteOutlineOuter)
        {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, float(shape.width));
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, float(shape.height));
        }
    }
}

// Twice the signed area of the outline.
float DoubleArea(const std::vector<SpriteOutlinePoint>& points)
{
    // Shoelace sum: the cross product of each point with the next, the modulo joining the last
    // point to the first. Its sign gives the winding, and its size is twice the area, so an 8 x 8
    // square gives 128 or -128.
    float sum = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const SpriteOutlinePoint& a = points[i];
        const SpriteOutlinePoint& b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// Even-odd test: each edge crossed by a ray from (x, y) towards larger x flips the result. An edge
// counts only if its ends lie on different sides of y, which rules out horizontal edges and so a
// division by zero. j trails i by one and starts at the last point, which closes the polygon. An
// empty polygon contains nothing.
bool Contains(const std::vector<SpriteOutlinePoint>& polygon, float x, float y)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const SpriteOutlinePoint& a = polygon[i];
        const SpriteOutlinePoint& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

TEST(SpriteOutline, TransparentBlockGivesNoShapes)
{
    Pixels p(8, 8);
    // Alpha 100 equals the tolerance of the first trace and so does not exceed it; the second
    // block has alpha 0 against tolerance 0.
    p.Fill(0, 0, 8, 8, 100);
    EXPECT_TRUE(Trace(p, 0.0f, 100).empty());
    EXPECT_TRUE(Trace(Pixels(8, 8)).empty());
}

TEST(SpriteOutline, AlphaMustExceedTheTolerance)
{
    // One step of alpha separates the two blocks. The default growth matters here, because a lone
    // pixel traced without it yields no shape at all.
    Pixels at(9, 9), above(9, 9);
    at.SetAlpha(4, 4, 200);
    above.SetAlpha(4, 4, 201);
    EXPECT_TRUE(Trace(at, 0.0f, 200).empty());
    EXPECT_EQ(Trace(above, 0.0f, 200).size(), 1u);
}

TEST(SpriteOutline, SinglePixelGrowsIntoOneOuterShape)
{
    Pixels p(9, 9);
    p.SetAlpha(4, 4, 255);
    const std::vector<SpriteOutlineShape> shapes = Trace(p);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].kind, kSpriteOutlineOuter);
    // The plus of five pixels, traced over its corners, cuts its four inner corners.
    EXPECT_FLOAT_EQ(shapes[0].area, 7.0f);
    ExpectWholeAndInside(shapes[0]);
    // Samples the centres of the left, middle and right pixels of the plus, columns 3 to 5 of row
    // 4. Steps of 1.0 from 3.5 are exact in float, so 5.5 is reached.
    for (float x = 3.5f; x <= 5.5f; x += 1.0f)
        EXPECT_TRUE(Contains(shapes[0].points, x, 4.5f));
}

TEST(SpriteOutline, ContoursBelowFourPixelsOfAreaAreDropped)
{
    // The same lone pixel as in the test above, but with extrude 0 it stays one pixel in size,
    // under the limit of four.
    Pixels p(9, 9);
    p.SetAlpha(4, 4, 255);
    EXPECT_TRUE(Trace(p, 0.0f, 0, true, 0).empty());
}

TEST(SpriteOutline, SmallHoleIsClosedByTheGrowth)
{
    Pixels p(24, 24);
    p.Fill(2, 2, 22, 22, 255);
    // The gap is one pixel wide, so growing its surroundings by one pixel fills it. Hole detection
    // is on by default, so a single shape means the hole is gone and not merely skipped.
    p.SetAlpha(12, 12, 0);
    const std::vector<SpriteOutlineShape> shapes = Trace(p);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].kind, kSpriteOutlineOuter);
}

TEST(SpriteOutline, LargeHoleIsFoundWhenAsked)
{
    Pixels p(24, 24);
    p.Fill(2, 2, 22, 22, 255);
    // The 8 x 8 gap loses one pixel on each side to the growth and stays open, 6 pixels wide. The
    // point (2.5, 2.5) used below lies in the solid ring, outside the hole.
    p.Fill(8, 8, 16, 16, 0);
    const std::vector<SpriteOutlineShape> withHoles = Trace(p, 0.0f, 0, true);
    ASSERT_EQ(withHoles.size(), 2u);
    EXPECT_EQ(withHoles[0].kind, kSpriteOutlineOuter);
    EXPECT_EQ(withHoles[1].kind, kSpriteOutlineHole);
    // Outer outlines and holes wind in opposite directions, so the signed areas differ in sign.
    EXPECT_GT(DoubleArea(withHoles[0].points), 0.0f);
    EXPECT_LT(DoubleArea(withHoles[1].points), 0.0f);
    EXPECT_TRUE(Contains(withHoles[1].points, 12.0f, 12.0f));
    EXPECT_FALSE(Contains(withHoles[1].points, 2.5f, 2.5f));
    for (const SpriteOutlineShape& shape : withHoles)
        ExpectWholeAndInside(shape);

    const std::vector<SpriteOutlineShape> withoutHoles = Trace(p, 0.0f, 0, false);
    ASSERT_EQ(withoutHoles.size(), 1u);
    EXPECT_EQ(withoutHoles[0].kind, kSpriteOutlineOuter);
}

TEST(SpriteOutline, SeparateRegionsGiveSeparateShapes)
{
    Pixels p(30, 12);
    // Ten empty columns, 8 to 17, lie between the blocks, too many for a growth of one pixel on
    // each side to join them. The left block is expected first; it also starts one row higher.
    p.Fill(2, 2, 8, 8, 255);
    p.Fill(18, 3, 27, 9, 255);
    const std::vector<SpriteOutlineShape> shapes = Trace(p);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_TRUE(Contains(shapes[0].points, 5, 5));
    EXPECT_TRUE(Contains(shapes[1].points, 22, 6));
    EXPECT_FALSE(Contains(shapes[0].points, 22, 6));
}

TEST(SpriteOutline, FourPointShapeIsOnlyClippedToItsBounds)
{
    Pixels p(8, 8);
    p.Fill(0, 0, 8, 8, 255);
    // Detail 1 asks for 4 * (1 - 1) = 0 points, yet a four-point outline must keep its corners.
    // The count is taken from the extracted copy, where collinear points are gone.
    const std::vector<SpriteOutlineShape> shapes = Trace(p, 1.0f);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].unsimplified.size(), 4u);
    EXPECT_EQ(shapes[0].minX, 0.0f);
    EXPECT_EQ(shapes[0].maxY, 8.0f);
    const SpriteOutlineShape clean = ExtractShape(shapes, 0);
    ASSERT_EQ(clean.points.size(), 4u);
    EXPECT_FLOAT_EQ(std::fabs(DoubleArea(clean.points)), 128.0f);
    for (const SpriteOutlinePoint& q : clean.points)
    {
        EXPECT_TRUE(q.x == 0.0f || q.x == 8.0f);
        EXPECT_TRUE(q.y == 0.0f || q.y == 8.0f);
    }
}

// A disc-shaped hole in a solid block: holes are simplified but never clipped, so their point
// counts show the simplifier alone.
Pixels DiscHole()
{
    // The disc's radius is about 12.2 around (20, 20), so it reaches columns and rows 8 to 32 and
    // leaves solid pixels on all four sides. That makes two shapes: the block's outline, then the
    // hole.
    Pixels p(40, 40);
    p.Fill(0, 0, 40, 40, 255);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 150)
                p.SetAlpha(x, y, 0);
    return p;
}

TEST(SpriteOutline, NoDetailReductionRemovesExactlyOnePoint)
{
    const std::vector<SpriteOutlineShape> shapes = Trace(DiscHole(), 0.0f);
    ASSERT_EQ(shapes.size(), 2u);
    const SpriteOutlineShape& hole = shapes[1];
    ASSERT_EQ(hole.kind, kSpriteOutlineHole);
    // Six or more points keep the result above the floor of four, so that floor cannot affect the
    // count below.
    ASSERT_GE(hole.unsimplified.size(), 6u);
    EXPECT_EQ(hole.points.size(), hole.unsimplified.size() - 1);
}

TEST(SpriteOutline, FullReductionShrinksToFourPoints)
{
    const std::vector<SpriteOutlineShape> shapes = Trace(DiscHole(), 1.0f);
    ASSERT_EQ(shapes.size(), 2u);
    const SpriteOutlineShape& hole = shapes[1];
    EXPECT_EQ(hole.points.size(), 4u);
    // The simplified hole stays inside the transparent disc's outline, so the solid stays out.
    EXPECT_TRUE(Contains(hole.points, 20.0f, 20.0f));
    // Squared distance from the centre, with a slack of 1 over the 150 that DiscHole cuts at.
    for (const SpriteOutlinePoint& q : hole.points)
        EXPECT_LE((q.x - 20) * (q.x - 20) + (q.y - 20) * (q.y - 20), 150.0f + 1.0f);
}

TEST(SpriteOutline, DetailOutsideTheUnitRangeActsAsTheNearestEnd)
{
    // Negative values, minus infinity and NaN must behave like detail 0, which removes one point;
    // values above 1 must behave like detail 1. The value is streamed into each check so that a
    // failure names its case.
    const struct
    {
        float detail;
        size_t removed; // 0: down to four points
    } cases[] = {{-5.0f, 1}, {-std::numeric_limits<float>::infinity(), 1}, {std::numeric_limits<float>::quiet_NaN(), 1},
        {3.0f, 0}, {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases)
    {
        const std::vector<SpriteOutlineShape> shapes = Trace(DiscHole(), c.detail);
        ASSERT_EQ(shapes.size(), 2u) << c.detail;
        const SpriteOutlineShape& hole = shapes[1];
        EXPECT_EQ(hole.points.size(), c.removed != 0 ? hole.unsimplified.size() - c.removed : 4u) << c.detail;
    }
}

TEST(SpriteOutline, SimplifiedOuterShapesEncloseTheSolidPixels)
{
    Pixels p(32, 32);
    // A fixed seed gives the same block on each run. The top four bits are zero for about one
    // value in sixteen, which scatters single pixels around the disc and roughens the outline for
    // the simplifier.
    uint32_t seed = 9;
    for (int y = 6; y < 26; ++y)
        for (int x = 6; x < 26; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            if ((x - 16) * (x - 16) + (y - 16) * (y - 16) < 90 || (seed >> 28) == 0)
                p.SetAlpha(x, y, 255);
        }
    for (float detail : {0.0f, 0.5f, 0.75f, 1.0f})
    {
        const std::vector<SpriteOutlineShape> shapes = Trace(p, detail);
        ASSERT_FALSE(shapes.empty());
        for (const SpriteOutlineShape& shape : shapes)
            ExpectWholeAndInside(shape);
        EXPECT_TRUE(Contains(shapes[0].points, 16.5f, 16.5f));
    }
}

TEST(SpriteOutline, ShapesAtTheBorderStayInsideTheBlock)
{
    Pixels p(10, 6);
    // The blocks are three columns apart and grow by three pixels, so they meet, and the growth
    // also pushes past the edges of the block. Outer outlines must still end within 0..10 and
    // 0..6.
    p.Fill(0, 0, 4, 6, 255);
    p.Fill(7, 2, 10, 4, 255);
    for (const SpriteOutlineShape& shape : Trace(p, 0.5f, 0, true, 3))
        ExpectWholeAndInside(shape);
}

TEST(SpriteOutline, ExtractShapeDropsCollinearPoints)
{
    auto shapeOf = [](std::initializer_list<std::pair<int, int>> points) {
        SpriteOutlineShape shape;
        for (auto [x, y] : points)
        {
            // The braces zero the normal, side, costs and offset; only the position is set here.
            SpriteOutlinePoint p {};
            p.x = float(x);
            p.y = float(y);
            shape.points.push_back(p);
        }
        return shape;
    };
    auto corners = [](const SpriteOutlineShape& shape) {
        std::vector<std::pair<float, float>> out;
        for (const SpriteOutlinePoint& p : shape.points)
            out.emplace_back(p.x, p.y);
        return out;
    };
    using Corners = std::vector<std::pair<float, float>>;
    // In the first shape (2, 0), (4, 2) and the last point (0, 2) are midpoints of sides; dropping
    // the last needs the wrap to the first point. In the second the first point itself is the
    // midpoint, between (0, 0) and (4, 0), so the result starts at (4, 0). Index 2 is one past the
    // end.
    const std::vector<SpriteOutlineShape> shapes = {
        shapeOf({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {0, 4}, {0, 2}}),
        shapeOf({{2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}),
    };
    EXPECT_EQ(corners(ExtractShape(shapes, 0)), (Corners {{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_EQ(corners(ExtractShape(shapes, 1)), (Corners {{4, 0}, {4, 4}, {0, 4}, {0, 0}}));
    EXPECT_TRUE(ExtractShape(shapes, 2).points.empty());
}

TEST(SpriteOutline, TracingReplacesTheListItIsGiven)
{
    Pixels p(9, 9);
    p.SetAlpha(4, 4, 255);
    // Three default shapes go in and one must come out, so old entries are neither kept nor added
    // to.
    std::vector<SpriteOutlineShape> shapes(3);
    TraceSpriteOutline(shapes, p.data.data(), p.width, p.height, 0.0f, 0, true, 1, 1);
    EXPECT_EQ(shapes.size(), 1u);
}
}
