/*
 * Checks the curve's end values, interpolation and capacity limit through its public calls.
 */
#include "Scripts/Game/common/LinearCurve.h"

#include <gtest/gtest.h>

namespace
{
TEST(LinearCurve, EvaluatesBelowBetweenAndAboveItsKeys)
{
    // The braces zero count, which has no initializer of its own and which AddPoint uses as an
    // index.
    Cobblecart::LinearCurve curve {};
    EXPECT_EQ(0.0f, curve.Evaluate(3.0f));
    curve.AddPoint(-10.0f, 0.0f);
    EXPECT_EQ(0.0f, curve.Evaluate(-10.0f)) << "one key is not a curve";
    curve.AddPoint(10.0f, 1.0f);
    curve.AddPoint(45.0f, 1.5f);
    const struct
    {
        float x, y;
    } cases[] = {{-50.0f, 0.0f}, {-10.0f, 0.0f}, {0.0f, 0.5f}, {10.0f, 1.0f}, {27.5f, 1.25f}, {45.0f, 1.5f}, {90.0f, 1.5f}};
    // At 27.5 the second segment gives 1.0 + 0.5 * 17.5 / 35 = 1.25.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.y, curve.Evaluate(c.x)) << c.x;
}

TEST(LinearCurve, DropsKeysBeyondItsCapacity)
{
    Cobblecart::LinearCurve curve {};
    for (int i = 0; i < Cobblecart::LinearCurve::kCapacity + 3; ++i)
        curve.AddPoint(static_cast<float>(i), static_cast<float>(i));
    EXPECT_EQ(Cobblecart::LinearCurve::kCapacity, curve.KeyCount());
    // Keys 0 to 15 were kept, so 100 gives 15 and not the 18 added last.
    EXPECT_FLOAT_EQ(static_cast<float>(Cobblecart::LinearCurve::kCapacity - 1), curve.Evaluate(100.0f));
}
}
