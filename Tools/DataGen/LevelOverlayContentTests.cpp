#include "Tools/DataGen/levels/LevelOverlayContent.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace SpriteArt;

namespace
{
// The pixels of a drop shadow: dark and partly clear, round a shape drawn raised.
int ShadowPixels(const Canvas& canvas)
{
    int count = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const Colour c = canvas.At(x, y);
            if (c.a > 0.02f && c.a < 0.6f && std::max({c.r, c.g, c.b}) < 0.08f)
                ++count;
        }
    return count;
}
}

// The results screen's rating medal and its counters' panel take no touch: they are drawn flat,
// without the drop shadow of the raised plates that many of the game's buttons have.
TEST(LevelOverlayContent, TheRatingsMedalAndTheCountersPanelAreDrawnFlatWithoutADropShadow)
{
    const struct
    {
        const char* name;
        Canvas canvas;
    } pictures[] = {
        {"rosette", RosettePicture(2.4f)},
        {"counters' plate", CounterPanelPicture(1.9f, 3.4f)},
        {"closed ribbon", CounterRibbonPicture(1.6f, 0.32f, false)},
        {"open ribbon", CounterRibbonPicture(1.6f, 0.32f, true)},
    };
    for (const auto& picture : pictures)
    {
        EXPECT_EQ(0, ShadowPixels(picture.canvas)) << picture.name << " casts a drop shadow";
    }
}
