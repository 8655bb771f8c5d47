#include "Runtime/GI/Enlighten/GIDebugView.h"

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
    GIDebugViewSettings copy = settings;
    EXPECT_FALSE(DrawGIDebugView(copy, true, 10.0));
    EXPECT_FALSE(DrawGIDebugView(copy, false, 10.0));
    int w = 0, h = 0;
    EXPECT_FALSE(GetRuntimeTextureSize(Hash128 {}, 3, w, h));
}
} // namespace
