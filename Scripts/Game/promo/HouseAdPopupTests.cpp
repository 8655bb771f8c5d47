/*
 * Checks FitScale against a table of image and screen sizes, with no pop-up object, since the
 * function is static and works from four numbers.
 */
#include "Scripts/Game/promo/HouseAdPopup.h"

#include <gtest/gtest.h>

namespace
{
TEST(HouseAdPopup, AnImageLargerThanTheScreenShrinksToFitAndASmallerOneKeepsItsPixels)
{
    struct Case
    {
        float w, h, screenW, screenH, scale;
    };
    // The last row fits 1536 pixels into 750, then multiplies by 768 / 750, which gives 0.5.
    const Case cases[] = {
        {2048.0f, 1536.0f, 1024.0f, 768.0f, 0.5f},
        {512.0f, 384.0f, 1024.0f, 768.0f, 1.0f},
        {1024.0f, 768.0f, 1024.0f, 768.0f, 1.0f},
        // Too wide only: the width decides; a screen half as high doubles the reference scale.
        {2048.0f, 100.0f, 1024.0f, 384.0f, 0.5f * 2.0f},
        {100.0f, 1536.0f, 1334.0f, 750.0f, 750.0f / 1536.0f * 768.0f / 750.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.scale, Cobblecart::HouseAdPopup::FitScale(c.w, c.h, c.screenW, c.screenH)) << c.w << "x" << c.h << " on " << c.screenW << "x" << c.screenH;
}
}
