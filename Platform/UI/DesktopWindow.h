#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat::ui
{
// A desktop window that shows the frames (SDL2). The mouse acts as one finger: a left button
// press begins a touch, moving with it held moves it, the release ends it. Keys are reported by
// the engine's key codes: ASCII for printable keys, return, escape, backspace and tab, and 273
// to 276 for the up, down, right and left arrows; other keys are not reported.
class DesktopWindow
{
public:
    struct Callbacks
    {
        // Touch phase (kTouchPhaseBegan, Moved or Ended) and the location in window pixels.
        std::function<void(int phase, double x, double y)> touch;
        std::function<void(int key, bool down)> key;
    };

    // Null with a reason in `error` when no window can be opened (no display, for one).
    static std::unique_ptr<DesktopWindow> Open(int width, int height, const char* title, std::string* error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Handles the pending events; false once the window was closed (it stays closed).
    bool PumpEvents(const Callbacks& callbacks);
    // Shows an RGBA frame (8 bits per channel, rows from the top), scaled to the window.
    void Show(uint32_t width, uint32_t height, const uint8_t* rgba);
    bool IsClosed() const { return m_Closed; }
    uint32_t WindowID() const;

private:
    DesktopWindow() = default;

    struct SDL;
    std::unique_ptr<SDL> m_SDL;
    bool m_Closed = false;
    bool m_ButtonDown = false;
};
}
