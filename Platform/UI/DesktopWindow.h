#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui
{
// A desktop window that shows the frames (SDL2), stretched over the whole window whatever its
// size. The mouse acts as one finger: a left button press begins a touch, moving with it held
// moves it, the release ends it. Keys are reported by the engine's key codes: ASCII for
// printable keys, return, escape, backspace, tab and delete, 273 to 276 for the up, down, right
// and left arrows, 278 and 279 for home and end and 271 for the keypad's enter; other keys are
// not reported. While text input is on (the on-screen keyboard is shown), typed text is reported
// too, in UTF-8, as the desktop composes it from the keys.
class DesktopWindow
{
public:
    struct Callbacks
    {
        // Touch phase (kTouchPhaseBegan, Moved or Ended) and the location in pixels of the frame
        // shown last, from its top left (before the first frame: in the window's own units).
        std::function<void(int phase, double x, double y)> touch;
        std::function<void(int key, bool down)> key;
        std::function<void(const std::string& utf8)> text;
        // The mouse wheel's turn: positive away from the user.
        std::function<void(double amount)> wheel;
    };

    // Null with a reason in `error` when no window can be opened (no display, for one).
    static std::unique_ptr<DesktopWindow> Open(int width, int height, const char* title, std::string* error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Handles the pending events; false once the window was closed (it stays closed). While an
    // alert is shown, clicks go to its buttons and not to the game.
    bool PumpEvents(const Callbacks& callbacks);
    // Shows an RGBA frame (8 bits per channel, rows from the top), scaled to the window, with
    // the shown alert drawn over it.
    void Show(uint32_t width, uint32_t height, const uint8_t* rgba);
    bool IsClosed() const { return m_Closed; }
    uint32_t WindowID() const;

    // The frame pixel under a point of the window (in the units of its mouse events): the
    // window may be larger or smaller than the frame, and its drawable may have more pixels
    // than its units (a scaled desktop). Frames sizes of 0 leave the point as it is.
    static void WindowToFrame(double x, double y, int windowWidth, int windowHeight, uint32_t frameWidth, uint32_t frameHeight,
        double* frameX, double* frameY);

    // A left-button press, motion or release (touch phases) at a window point, put into the
    // desktop's event queue as the mouse would: the next PumpEvents handles it. Once events are
    // put in, the window replays them alone: the desktop's own pointer events (the crossings and
    // motions it sends when the window is mapped or resized under its pointer, at times of its
    // own) are left out, so that a replay runs the same on every run.
    void PushPointer(int phase, int x, int y);
    void PushWheel(int amount);
    // A key pressed and let go (its SDL name, such as "Return" or "Backspace"; false for an
    // unknown name), and text typed, put into the queue as the keyboard would.
    bool PushKey(const std::string& name);
    void PushText(const std::string& utf8);
    // Text input on or off: the on-screen keyboard shown or hidden.
    void SetTextInput(bool on);
    // Asks the desktop for another window size (it may refuse or round).
    void Resize(int width, int height);
    void GetSize(int* width, int* height) const;
    // What the window shows now, RGBA from its top left; false when it cannot be read.
    bool ReadPixels(uint32_t* width, uint32_t* height, std::vector<uint8_t>* rgba) const;

private:
    DesktopWindow() = default;

    struct SDL;
    std::unique_ptr<SDL> m_SDL;
    bool m_Closed = false;
    bool m_ButtonDown = false;
    bool m_TextInput = false;
    bool m_Replaying = false;
    uint32_t m_FrameWidth = 0;
    uint32_t m_FrameHeight = 0;
    // The alert button a press began on (-1: none), and the frame with the alert drawn over it.
    int m_AlertButtonDown = -1;
    std::vector<uint8_t> m_Composite;
};
}
