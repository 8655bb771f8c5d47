#include "Platform/UI/Device.h"
#include "Platform/UI/Geometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using namespace plat::ui;

int Degrees(const AffineTransform& t)
{
    return static_cast<int>(std::lround(std::atan2(t.b, t.a) * 180.0 / M_PI));
}

TEST(Geometry, RotationBetweenOrientationsFollowsTheirAngles)
{
    struct Case
    {
        int from, to, degrees;
    } cases[] = {
        {1, 1, 0},
        {1, 3, 90},
        {1, 4, -90},
        {1, 2, 180},
        {3, 1, -90},
        {3, 4, 180},
        {4, 3, 180},
        {2, 3, -90},
        {4, 2, -90},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.degrees, std::abs(c.degrees) == 180 ? std::abs(Degrees(RotationBetweenOrientations(c.from, c.to))) : Degrees(RotationBetweenOrientations(c.from, c.to)))
            << c.from << " -> " << c.to;
}

TEST(Geometry, ConcatAppliesTheFirstTransformFirst)
{
    AffineTransform scale;
    scale.a = 2.0;
    AffineTransform move;
    move.tx = 5.0;
    AffineTransform both = scale.Concat(move);
    EXPECT_DOUBLE_EQ(2.0 * 1.0 + 5.0, both.a * 1.0 + both.tx);
    AffineTransform back = both.Concat(both.Inverted());
    EXPECT_NEAR(1.0, back.a, 1e-12);
    EXPECT_NEAR(0.0, back.tx, 1e-12);
}

TEST(Geometry, VersionsCompareNumerically)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"10.3", "8.0", 1},
        {"8", "8.0", 0},
        {"8.0.1", "8.0", 1},
        {"11.2", "11.10", -1},
        {"7.1.2", "8.0", -1},
        {"", "8.0", -1},
        {"9.x", "9.0", 0},
    };
    for (const Case& c : cases)
    {
        int result = CompareVersions(c.a, c.b);
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " vs " << c.b;
    }
}
}
