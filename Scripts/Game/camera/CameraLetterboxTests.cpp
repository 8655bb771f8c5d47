#include "Scripts/Game/camera/CameraLetterbox.h"

#include "Scripts/Engine/math/VectorMath.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::CameraLetterbox;

TEST(CameraLetterbox, NarrowScreensAreBarredAboveAndBelowAndWideOnesKeepTheWholePicture)
{
    const struct
    {
        float width, height, y, viewHeight;
    } cases[] = {
        {4, 3, 0, 1},              // exactly 4:3 after the division
        {1024, 768, 0, 1},         // the same ratio from pixels
        {16, 9, 0, 1},             // wider
        {5, 4, 0.03125f, 0.9375f}, // narrower
        {3, 4, 0.21875f, 0.5625f}, // portrait
    };
    for (const auto& c : cases)
    {
        // The current rectangle's x and width are kept on narrow screens.
        const ZizavEngine::Rect rect = CameraLetterbox::LetterboxRect(ZizavEngine::Rect {0.1f, 0.4f, 0.8f, 0.2f}, c.width / c.height);
        const bool barred = c.viewHeight < 1.0f;
        EXPECT_FLOAT_EQ(barred ? 0.1f : 0.0f, rect.m_XMin) << c.width << ":" << c.height;
        EXPECT_FLOAT_EQ(barred ? 0.8f : 1.0f, rect.m_Width) << c.width << ":" << c.height;
        EXPECT_FLOAT_EQ(c.y, rect.m_YMin) << c.width << ":" << c.height;
        EXPECT_FLOAT_EQ(c.viewHeight, rect.m_Height) << c.width << ":" << c.height;
    }
}
}
