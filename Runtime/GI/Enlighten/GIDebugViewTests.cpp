/*
 * Checks the realtime GI overlay as far as it goes without a graphics device: the settings'
 * starting values, the hook and size query answering false when there is no manager or data, the
 * overlay's size arithmetic, and the drawing routines' answers when materials or textures are
 * missing.
 */
#include "Runtime/GI/Enlighten/GIDebugView.h"
#include "Runtime/Math/Vector4f.h"

#include <gtest/gtest.h>

namespace
{
TEST(GIDebugView, TheSettingsStartAsTheHookExpectsAndTheHookEndsWithoutAManager)
{
    ASSERT_TRUE(HasGIDebugView());
    const GIDebugViewSettings& settings = GetGIDebugView();
    EXPECT_EQ(0, settings.renderer);
    EXPECT_EQ(3, settings.textureKind);
    EXPECT_FLOAT_EQ(2.0f, settings.cycleInterval);
    EXPECT_EQ(0, settings.cycling);
    // The hook takes its settings by non-const reference, so it gets a copy and the shared
    // settings keep their starting values.
    GIDebugViewSettings copy = settings;
    EXPECT_FALSE(DrawGIDebugView(copy, true, 10.0));
    EXPECT_FALSE(DrawGIDebugView(copy, false, 10.0));
    int w = 0, h = 0;
    EXPECT_FALSE(GetRuntimeTextureSize(Hash128 {}, 3, w, h));
}
} // namespace

namespace
{
TEST(GIDebugView, TheOverlayIsItsOwnSizeWithoutAScaleAndFitsTheScreensShareWithOne)
{
    struct Case
    {
        int textureWidth, textureHeight, screenWidth, screenHeight;
        float scale;
        int width, height;
        const char* what;
    };
    const Case cases[] = {
        {16, 16, 640, 480, 0.0f, 16, 16, "no scale: the texture's own size"},
        {32, 8, 640, 480, -1.0f, 32, 8, "a negative scale: the texture's own size"},
        // a = 0.25: by height (470.5 * 0.5) = 235, by width 0.25 * (630.5 * 0.5 = 315) = 78.
        {64, 16, 640, 480, 0.5f, 312, 78, "a wide texture on a tall screen: the width term"},
        // a = 4: by height 235, by width 4 * 315 = 1260.
        {16, 64, 640, 480, 0.5f, 58, 235, "a tall texture: the height term"},
    };
    for (const Case& c : cases)
    {
        // The smaller of the two heights wins and the width follows from it: 78 / 0.25 = 312, and
        // 235 / 4 = 58.75, cut to 58.
        const int2_storage size = GITextureOverlaySize(c.textureWidth, c.textureHeight, c.screenWidth, c.screenHeight, c.scale);
        EXPECT_EQ(c.width, size.x) << c.what;
        EXPECT_EQ(c.height, size.y) << c.what;
    }
}

TEST(GIDebugView, WithoutADeviceOrShadersTheDrawingRoutinesAnswerMinusOne)
{
    const float colour[4] = {1, 0, 0, 1};
    EXPECT_EQ(-1, SetupUVLayoutMaterial(colour, Vector4f(1, 1, 0, 0), -1));
    EXPECT_EQ(-1, SetupSolidColorMaterial(colour));
    EXPECT_EQ(-1, SetupGITextureMaterial(nullptr, 3, Vector4f(1, 1, 0, 0), nullptr));
    // Nothing is returned to compare; the call only has to come back with neither texture nor
    // object.
    DrawGITextureOverlay(nullptr, 3, nullptr, 0.0f);
}
} // namespace
