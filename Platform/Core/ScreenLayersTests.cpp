/*
 * Checks which layer hears a press, a drag, a release or a key, and which layers are handed to the
 * renderer and in what order. A Recorder writes down every call to a layer's handlers as text, so
 * one comparison covers the order, the receiver and the coordinates together. The stack of shown
 * layers is shared by the whole process, so each test relies on its layers leaving it, by hiding
 * or destruction, before the next test starts.
 */
#include "Platform/Core/ScreenLayers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat
{
namespace
{
struct Recorder
{
    std::vector<std::string> heard;
    // The handlers keep the name pointer and this Recorder's address, so both must outlive the
    // calls; the tests declare the Recorder before the layers.
    void Attach(ScreenLayer& layer, const char* name, bool takes)
    {
        layer.pointer = [this, name, takes](int phase, double x, double y) {
            heard.push_back(std::string(name) + " " + std::to_string(phase) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
            return takes;
        };
        layer.key = [this, name, takes](int key, bool down) {
            heard.push_back(std::string(name) + " key " + std::to_string(key) + (down ? " down" : " up"));
            return takes;
        };
    }
};

TEST(ScreenLayers, ThePointerGoesToTheTopMostLayerUnderItInItsOwnPixelsAndAPressKeepsItsLayer)
{
    Recorder r;
    ScreenLayer low, high;
    low.SetFrame(0, 0, 100, 100);
    high.SetFrame(50, 20, 30, 30);
    r.Attach(low, "low", true);
    r.Attach(high, "high", true);
    EXPECT_FALSE(ScreenLayers::Pointer(0, 60, 30)) << "no layer shown: the game has it";
    low.SetShown(true);
    high.SetShown(true);
    // Both layers contain the point, and the one shown last wins: 60 - 50 and 30 - 20 give 10,10
    // in its own pixels.
    EXPECT_TRUE(ScreenLayers::Pointer(0, 60, 30));
    // Dragged off the layer, it still hears the press's moves and release.
    EXPECT_TRUE(ScreenLayers::Pointer(1, 10, 10));
    EXPECT_TRUE(ScreenLayers::Pointer(3, 10, 10));
    EXPECT_TRUE(ScreenLayers::Pointer(0, 10, 10));
    EXPECT_TRUE(ScreenLayers::Pointer(3, 10, 10));
    EXPECT_FALSE(ScreenLayers::Pointer(0, 150, 10)) << "outside every layer";
    // The release of the earlier press cleared the remembered layer and no layer is modal, so
    // nothing claims this one.
    EXPECT_FALSE(ScreenLayers::Pointer(3, 150, 10)) << "the game's press keeps its release";
    EXPECT_EQ((std::vector<std::string> {"high 0 10,10", "high 1 -40,-10", "high 3 -40,-10", "low 0 10,10", "low 3 10,10"}), r.heard);
}

TEST(ScreenLayers, AModalLayerTakesAllInputAndALayerThatDeclinesPassesItOn)
{
    Recorder r;
    ScreenLayer game, page;
    game.SetFrame(0, 0, 100, 100);
    page.SetFrame(10, 10, 20, 20);
    r.Attach(game, "under", true);
    r.Attach(page, "page", false);
    game.SetShown(true);
    page.SetShown(true);
    // The page hears the press at 5,5 first; the layer below then takes it and is remembered, so
    // the release skips the page.
    EXPECT_TRUE(ScreenLayers::Pointer(0, 15, 15)) << "the page declines: the layer under it takes it";
    EXPECT_TRUE(ScreenLayers::Pointer(3, 15, 15));
    EXPECT_TRUE(ScreenLayers::Key('a', true));
    page.modal = true;
    r.heard.clear();
    // The page's handler is not called for a press outside its frame, so the first line recorded
    // is the release, at 90 - 10 = 80.
    EXPECT_TRUE(ScreenLayers::Pointer(0, 90, 90)) << "outside the modal layer, still not the game's";
    EXPECT_TRUE(ScreenLayers::Pointer(3, 90, 90));
    EXPECT_TRUE(ScreenLayers::Key('a', true));
    EXPECT_EQ((std::vector<std::string> {"page 3 80,80", "page key 97 down"}), r.heard);
    page.SetShown(false);
    game.SetShown(false);
    EXPECT_FALSE(ScreenLayers::Key('a', true));
}

TEST(ScreenLayers, OnlyShownLayersWithPixelsAreDrawnBottomFirstAndADestroyedLayerGoes)
{
    auto image = std::make_shared<LayerImage>();
    image->width = 1;
    image->height = 1;
    image->pixels = {0xFF000000u};
    auto first = std::make_unique<ScreenLayer>();
    ScreenLayer second, empty;
    first->SetFrame(1, 2, 3, 4);
    first->SetImage(image);
    second.SetFrame(0, 0, 5, 5);
    second.SetImage(image);
    empty.SetFrame(0, 0, 5, 5);
    empty.SetShown(true);
    second.SetShown(true);
    first->SetShown(true);
    auto shown = ScreenLayers::Shown();
    // The layer without an image is skipped although shown, leaving second at index 0 and first,
    // shown last, at index 1.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(3, shown[1].width);
    EXPECT_EQ(5, shown[0].width);
    const uint64_t serial = shown[1].serial;
    first->SetImage(image);
    // Setting the very same image still counts as a new one.
    EXPECT_GT(ScreenLayers::Shown()[1].serial, serial);
    first.reset();
    EXPECT_EQ(1u, ScreenLayers::Shown().size());
}
}
}
