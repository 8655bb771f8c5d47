#include "Scripts/Game/contraption/MachineBounds.h"

#include <gtest/gtest.h>

namespace Cobblecart
{
struct EncapsulateCase
{
    BoundsRect rect;
    float x0, y0, x1, y1;
    BoundsRect expected;
};

TEST(MachineBounds, EncapsulateGrowsTheRectangleToHoldTheBox)
{
    const EncapsulateCase cases[] = {
        {{0, 0, 0, 0}, -0.5f, -0.5f, 0.5f, 0.5f, {-0.5f, -0.5f, 1, 1}},
        {{0, 0, 4, 2}, 1, 0.5f, 2, 1, {0, 0, 4, 2}},    // inside: unchanged
        {{0, 0, 4, 2}, 3.5f, 1.5f, 5, 3, {0, 0, 5, 3}}, // past the far corner
        {{1, 1, 2, 2}, -1, 2, 0, 2.5f, {-1, 1, 4, 2}},  // left of it: the width grows by the gap
        {{1, 1, 2, 2}, 1.5f, -2, 2, -1, {1, -2, 2, 5}}, // below it
    };
    for (const EncapsulateCase& c : cases)
        EXPECT_EQ(EncapsulateRect(c.rect, c.x0, c.y0, c.x1, c.y1), c.expected) << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1;
}

}
