/*
 * Checks the constructor's defaults and the lower bounds in the setters on a scaler that has no
 * canvas, since these need only the stored fields.
 */
#include "Scripts/Engine/UI/CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ZizavEngine::Vector2;
using ZizavEngine::UI::CanvasScaler;

TEST(CanvasScaler, SettersKeepTheFactorsAndTheReferenceResolutionAwayFromZero)
{
    auto* scaler = plat::do2rur::New<CanvasScaler>();
    EXPECT_EQ(100.0f, scaler->get_referencePixelsPerUnit());
    EXPECT_EQ(800.0f, scaler->get_referenceResolution().x);
    EXPECT_EQ(600.0f, scaler->get_referenceResolution().y);
    EXPECT_EQ(96.0f, scaler->get_fallbackScreenDPI());
    // Covers both signs, negative zero (stored as positive), a value exactly on the 0.00001 limit,
    // which passes unchanged, and an ordinary size.
    const struct
    {
        Vector2 given;
        Vector2 stored;
    } resolutions[] = {
        {{0, -0.000001f}, {0.00001f, -0.00001f}},
        {{-0.0f, 0.00001f}, {0.00001f, 0.00001f}},
        {{1024, 768}, {1024, 768}},
    };
    for (const auto& r : resolutions)
    {
        scaler->set_referenceResolution(r.given);
        EXPECT_EQ(r.stored.x, scaler->get_referenceResolution().x) << r.given.x;
        EXPECT_EQ(r.stored.y, scaler->get_referenceResolution().y) << r.given.y;
    }
    // Zero is raised to the minimum of 0.01, while 3 is stored as given.
    scaler->set_scaleFactor(0);
    EXPECT_EQ(0.01f, scaler->get_scaleFactor());
    scaler->set_scaleFactor(3);
    EXPECT_EQ(3.0f, scaler->get_scaleFactor());
    scaler->set_defaultSpriteDPI(0);
    EXPECT_EQ(1.0f, scaler->get_defaultSpriteDPI());
}
}
