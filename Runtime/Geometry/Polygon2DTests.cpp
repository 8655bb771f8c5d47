/*
 * Checks path editing, memory labels, generated shapes and the cleaning of non-finite points on
 * small polygons. The fixture captures the log for the length of a test, so the bounds tests can
 * compare the errors as well as the polygon that is left.
 */
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A new fixture is built for each test, so captured errors do not carry over from one test to the
// next.
class Polygon2DTests : public ::testing::Test
{
protected:
    ScopedLogCapture capture;
};

const Polygon2D::TPath kTriangle = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};

TEST_F(Polygon2DTests, SetPathZeroOnAnEmptyPolygonCreatesThePath)
{
    Polygon2D polygon;
    polygon.SetPath(0, kTriangle);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0), kTriangle);
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(Polygon2DTests, SetPathOutOfBoundsLogsAndKeepsThePolygon)
{
    Polygon2D polygon;
    polygon.SetPath(0, kTriangle);
    // With one path present these are the index just past the end, a negative one and one far
    // outside. Each must log once, which gives the three equal messages expected after the loop.
    for (int index : {1, -1, 100})
    {
        polygon.SetPath(index, Polygon2D::TPath {Vector2f(5, 5)});
        ASSERT_EQ(polygon.GetPathCount(), 1u);
        EXPECT_EQ(polygon.GetPath(0), kTriangle);
    }
    EXPECT_EQ(capture.Errors(), std::vector<std::string>(3, "Failed setting path. Index is out of bounds."));

    // Creating a path on demand is reserved for index 0, so index 1 on an empty polygon must leave
    // it empty.
    Polygon2D empty;
    empty.SetPath(1, kTriangle);
    EXPECT_EQ(empty.GetPathCount(), 0u);
}

TEST_F(Polygon2DTests, SetPathReplacesThePoints)
{
    Polygon2D polygon;
    polygon.SetPathCount(2);
    polygon.SetPath(1, kTriangle);
    polygon.SetPath(1, Polygon2D::TPath {Vector2f(3, 4)});
    EXPECT_EQ(polygon.GetPath(1), (Polygon2D::TPath {Vector2f(3, 4)}));
    // A null pointer with count 0 is a valid way to empty a path; the path itself stays in the
    // list.
    polygon.SetPath(1, nullptr, 0);
    EXPECT_TRUE(polygon.GetPath(1).empty());
}

TEST_F(Polygon2DTests, SetPathCountGrowsAndShrinks)
{
    Polygon2D polygon;
    polygon.SetPath(0, kTriangle);
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3u);
    EXPECT_EQ(polygon.GetPath(0), kTriangle);
    EXPECT_TRUE(polygon.GetPath(1).empty());
    EXPECT_TRUE(polygon.GetPath(2).empty());
    polygon.SetPathCount(0);
    EXPECT_EQ(polygon.GetPathCount(), 0u);
    polygon.SetPath(0, kTriangle);
    polygon.Clear();
    EXPECT_EQ(polygon.GetPathCount(), 0u);
}

TEST_F(Polygon2DTests, PathsCarryThePolygonsLabel)
{
    Polygon2D polygon(kMemPhysics2D);
    polygon.SetPathCount(2);
    EXPECT_EQ(polygon.GetPath(1).get_memory_label(), kMemPhysics2D);
    polygon.SetPath(0, kTriangle);
    EXPECT_EQ(polygon.GetPath(0).get_memory_label(), kMemPhysics2D);
    EXPECT_EQ(polygon.GetPath(0), kTriangle);
    // CreateEllipse drops the list and makes a new path, so the label has to be applied again.
    polygon.CreateEllipse(3, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPath(0).get_memory_label(), kMemPhysics2D);
}

TEST_F(Polygon2DTests, ClearPathFreesItsPoints)
{
    Polygon2D::TPath path = kTriangle;
    ClearPath(path);
    EXPECT_EQ(path.size(), 0u);
    EXPECT_EQ(path.capacity(), 0u);
}

TEST_F(Polygon2DTests, CreateEllipse)
{
    Polygon2D polygon;
    // Starts with three paths to show that the ellipse replaces them rather than adding to them.
    polygon.SetPathCount(3);
    polygon.CreateEllipse(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    const Polygon2D::TPath expected = {Vector2f(-1, 0), Vector2f(0, 1), Vector2f(1, 0), Vector2f(0, -1)};
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        // The sine and cosine of a rounded quarter turn are not exactly 0, so these points need a
        // tolerance.
        EXPECT_NEAR(polygon.GetPath(0)[i].x, expected[i].x, 1e-6f);
        EXPECT_NEAR(polygon.GetPath(0)[i].y, expected[i].y, 1e-6f);
    }

    polygon.CreateEllipse(5, Vector2f(2, 3), Vector2f(10, 20));
    EXPECT_EQ(polygon.GetPath(0).size(), 5u);
    // The first point uses angle 0 and is exact: x = 10 - 2 = 8 and y = 20 + 3 * 0 = 20.
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(8, 20));

    polygon.CreateEllipse(0, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_TRUE(polygon.GetPath(0).empty());
}

TEST_F(Polygon2DTests, ReplaceNonFinitePoints)
{
    Polygon2D polygon;
    polygon.SetPath(0, Polygon2D::TPath {Vector2f(NAN, 2), Vector2f(3, INFINITY), Vector2f(-0.0f, 5), Vector2f(-INFINITY, 1)});
    polygon.ReplaceNonFinitePoints();
    const Polygon2D::TPath& path = polygon.GetPath(0);
    EXPECT_EQ(path[0], Vector2f(0, 0));
    EXPECT_EQ(path[1], Vector2f(0, 0));
    EXPECT_EQ(path[2], Vector2f(0, 5));
    // Negative zero compares equal to zero, so only the sign bit shows that a finite point was
    // left untouched.
    EXPECT_TRUE(std::signbit(path[2].x));
    EXPECT_EQ(path[3], Vector2f(0, 0));
}

TEST_F(Polygon2DTests, DefaultShape)
{
    Polygon2D polygon;
    polygon.SetDefaultShape();
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0), (Polygon2D::TPath {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1)}));
}
}
