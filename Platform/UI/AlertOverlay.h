#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::ui
{
class AlertView;

// The shown alert as the desktop window draws it over the game's frame, and the buttons a click
// of the frame lands on: a dimmed frame, a panel with the title, the message and a row of buttons.
class AlertOverlay
{
public:
    struct Rect
    {
        int x = 0, y = 0, width = 0, height = 0;
        bool Contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    };
    struct Layout
    {
        Rect panel;
        std::vector<Rect> buttons;
    };

    // Where the alert's panel and buttons go on a frame of this size.
    static Layout LayOut(const AlertView& alert, uint32_t frameWidth, uint32_t frameHeight);
    // Draws the alert onto an RGBA frame (8 bits per channel, rows from the top).
    static void Draw(const AlertView& alert, uint32_t frameWidth, uint32_t frameHeight, uint8_t* rgba);
    // The button under a frame pixel, or -1.
    static int ButtonAt(const AlertView& alert, uint32_t frameWidth, uint32_t frameHeight, double x, double y);
};
}
