/*
 * Opens an SDL window drawn purely in software, copies finished RGBA frames into it and turns
 * SDL's event queue into calls on the caller's callbacks. Open builds the window, Show uploads a
 * frame and remembers its size, and PumpEvents uses that size to map mouse positions onto frame
 * pixels. The Push methods only queue SDL events, so nothing happens until the next PumpEvents,
 * and they switch the window into replay mode, where pointer events from other mice are ignored.
 * While an alert is visible, Show paints it over a copy of the frame and PumpEvents sends left
 * clicks to it.
 */
#include "Platform/UI/DesktopWindow.h"

#include "Platform/UI/AlertOverlay.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Touch.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace plat::ui
{
namespace
{
// Returns -1 for a key without an engine code, which PumpEvents drops. Delete is 127 in SDL and
// passes the range test below; F1 lies far above 127 and gives -1.
int EngineKeyCode(SDL_Keycode key)
{
    // SDL builds the codes of these keys from their scancodes plus a high bit, so the ASCII range
    // test would refuse them all.
    switch (key)
    {
    case SDLK_UP: return 273;
    case SDLK_DOWN: return 274;
    case SDLK_RIGHT: return 275;
    case SDLK_LEFT: return 276;
    case SDLK_HOME: return 278;
    case SDLK_END: return 279;
    case SDLK_KP_ENTER: return 271;
    default: break;
    }
    // SDL names printable keys and return, escape, backspace and tab by their ASCII codes.
    return key >= 0 && key < 128 ? int(key) : -1;
}
}

// Owns the SDL handles. Open fills it step by step, so any handle may still be null when it is
// destroyed.
struct DesktopWindow::SDL
{
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Size the texture was last requested at; Show compares it to decide whether the texture can
    // be reused.
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;

    // Releases in reverse order of creation: destroying a renderer also frees its textures, so the
    // texture has to go first.
    ~SDL()
    {
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        // Balances the SDL_InitSubSystem in Open. SDL counts these calls, so a second open window
        // keeps the video system running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<DesktopWindow> DesktopWindow::Open(int width, int height, const char* title, std::string* error)
{
    // The message is built while the return expression is evaluated, before the half-built window
    // is destroyed, so SDL_GetError still describes the failed call.
    auto fail = [error](const char* what) {
        if (error != nullptr)
            *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    // SDL would put a GL context of its own behind the window's pixels, current on this thread,
    // where the engine's OpenGL ES contexts live: the window is drawn in software only.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Without a session bus the video system's input-method probe would have the bus library
    // start one: it forks this threaded process, and the child can hang on a lock another
    // thread held at the fork (it did under the address sanitizer). No bus, then: the window
    // takes typed text from the X server itself.
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // A failure here returns before the SDL struct exists, so its destructor does not quit a
    // subsystem that never started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("cannot start the video system");
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<DesktopWindow> result(new DesktopWindow());
    // From here on an early return cleans up through the struct's destructor.
    result->m_SDL = std::make_unique<SDL>();
    SDL& sdl = *result->m_SDL;
    sdl.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdl.window == nullptr)
        return fail("cannot open a window");
    // The frames come from the GL context of the engine; the window only copies pixels.
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl.renderer == nullptr)
        return fail("cannot draw into the window");
    // The draw colour stays set on the renderer, so the clear in Show uses the same black.
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderPresent(sdl.renderer);
    // A desktop starts with text input on; here it follows the on-screen keyboard.
    SDL_StopTextInput();
    // m_TextInput starts false, matching the stop above; SetTextInput relies on the two agreeing
    // when it skips a repeated request.
    return result;
}

// Defined here because deleting the unique_ptr's SDL struct needs its complete type, which the
// header only declares.
DesktopWindow::~DesktopWindow() = default;

uint32_t DesktopWindow::WindowID() const
{
    return SDL_GetWindowID(m_SDL->window);
}

// Scales each axis on its own and does not clamp: with a 128-unit window and a 64-pixel frame, x =
// 100 gives 50 and the edge x = 128 gives 64, one past the last pixel.
void DesktopWindow::WindowToFrame(double x, double y, int windowWidth, int windowHeight, uint32_t frameWidth, uint32_t frameHeight,
    double* frameX, double* frameY)
{
    if (windowWidth <= 0 || windowHeight <= 0 || frameWidth == 0 || frameHeight == 0)
    {
        *frameX = x;
        *frameY = y;
        return;
    }
    *frameX = x * static_cast<double>(frameWidth) / windowWidth;
    *frameY = y * static_cast<double>(frameHeight) / windowHeight;
}

void DesktopWindow::GetSize(int* width, int* height) const
{
    SDL_GetWindowSize(m_SDL->window, width, height);
}

void DesktopWindow::Resize(int width, int height)
{
    SDL_SetWindowSize(m_SDL->window, width, height);
}

namespace
{
// The mouse the pushed events name, which no device of the desktop's has.
constexpr Uint32 kReplayedMouse = 0x7ec0bb1e;
}

// Takes window units; the mapping to frame pixels happens in PumpEvents. Nothing sets m_Replaying
// back to false, so replay mode lasts for the window's life.
void DesktopWindow::PushPointer(int phase, int x, int y)
{
    m_Replaying = true;
    SDL_Event event = {};
    if (phase == kTouchPhaseMoved)
    {
        event.type = SDL_MOUSEMOTION;
        event.motion.which = kReplayedMouse;
        event.motion.windowID = WindowID();
        // PumpEvents does not read this field. It goes by m_ButtonDown when it handles the motion,
        // so a press and a motion queued together still make a drag.
        event.motion.state = m_ButtonDown ? SDL_BUTTON_LMASK : 0;
        event.motion.x = x;
        event.motion.y = y;
    }
    else
    {
        // Any phase other than moved or began is sent as a release.
        const bool down = phase == kTouchPhaseBegan;
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.which = kReplayedMouse;
        event.button.windowID = WindowID();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

bool DesktopWindow::PushKey(const std::string& name)
{
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN)
        return false;
    // Set only once the name is known, so a refused name leaves the window's mode unchanged.
    m_Replaying = true;
    for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)})
    {
        // Zeroing leaves the repeat field at 0; PumpEvents drops key events that have it set.
        SDL_Event event = {};
        event.type = type;
        event.key.windowID = WindowID();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
    }
    return true;
}

void DesktopWindow::PushText(const std::string& utf8)
{
    m_Replaying = true;
    // A text event holds at most 31 bytes: longer text goes in pieces, never inside a character.
    for (size_t at = 0; at < utf8.size();)
    {
        size_t end = std::min(utf8.size(), at + sizeof(SDL_TextInputEvent::text) - 1);
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a character's
        // start. With 30 ASCII letters and one two-byte character, the cut at 31 moves to 30 and
        // the next piece carries both remaining bytes.
        while (end > at && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        // Only malformed text, a long run of continuation bytes, gets here. Stopping drops the
        // rest instead of looping forever.
        if (end == at)
            break;
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowID();
        // copy writes no terminator; the zeroed event supplies it, since a piece leaves at least
        // one byte free.
        utf8.copy(event.text.text, end - at, at);
        SDL_PushEvent(&event);
        at = end;
    }
}

void DesktopWindow::SetTextInput(bool on)
{
    if (on == m_TextInput)
        return;
    m_TextInput = on;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void DesktopWindow::PushWheel(int amount)
{
    m_Replaying = true;
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = kReplayedMouse;
    event.wheel.windowID = WindowID();
    event.wheel.y = amount;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

bool DesktopWindow::ReadPixels(uint32_t* width, uint32_t* height, std::vector<uint8_t>* rgba) const
{
    int w = 0, h = 0;
    // The output size is in pixels, which can exceed the window's units on a scaled desktop.
    if (SDL_GetRendererOutputSize(m_SDL->renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    // The buffer is resized before the read, so a failed read still changes it, while width and
    // height are written only on success.
    rgba->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(m_SDL->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba->data(), w * 4) != 0)
        return false;
    *width = static_cast<uint32_t>(w);
    *height = static_cast<uint32_t>(h);
    return true;
}

bool DesktopWindow::PumpEvents(const Callbacks& callbacks)
{
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(m_SDL->window, &windowWidth, &windowHeight);
    // Captures the window size by reference, so a size change handled in the loop applies to the
    // events after it.
    const auto touch = [&](int phase, int x, int y) {
        if (!callbacks.touch)
            return;
        double fx = 0, fy = 0;
        WindowToFrame(x, y, windowWidth, windowHeight, m_FrameWidth, m_FrameHeight, &fx, &fy);
        callbacks.touch(phase, fx, fy);
    };
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        switch (event.type)
        {
        case SDL_QUIT: m_Closed = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                m_Closed = true;
            else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                SDL_GetWindowSize(m_SDL->window, &windowWidth, &windowHeight);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            if (event.button.button != SDL_BUTTON_LEFT || (m_Replaying && event.button.which != kReplayedMouse))
                break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // A shown alert takes the clicks: the game waits for its answer.
            const auto alerts = AlertView::Visible();
            if (!alerts.empty())
            {
                // The alert appeared during a drag: the touch is ended once, so the game is not
                // left with a finger down.
                if (m_ButtonDown)
                {
                    m_ButtonDown = false;
                    touch(kTouchPhaseEnded, event.button.x, event.button.y);
                }
                double fx = 0, fy = 0;
                WindowToFrame(event.button.x, event.button.y, windowWidth, windowHeight, m_FrameWidth, m_FrameHeight, &fx, &fy);
                // The hit test runs at frame size on the last visible alert, the same one Show
                // draws, so clicks match what is on screen.
                const int button = AlertOverlay::ButtonAt(*alerts.back(), m_FrameWidth, m_FrameHeight, fx, fy);
                // A press outside the buttons stores -1. The release must hit the same button, and
                // the test for button >= 0 keeps two misses from counting as a match.
                if (down)
                    m_AlertButtonDown = button;
                else if (button >= 0 && button == m_AlertButtonDown)
                {
                    // Forgotten before the tap is delivered, so the stored press cannot be used
                    // again.
                    m_AlertButtonDown = -1;
                    alerts.back()->TapButton(button);
                }
                break;
            }
            // Drops a second press while held and a release without a press, so began and ended
            // strictly alternate.
            if (down == m_ButtonDown)
                break;
            m_ButtonDown = down;
            touch(down ? kTouchPhaseBegan : kTouchPhaseEnded, event.button.x, event.button.y);
            break;
        }
        case SDL_MOUSEMOTION:
            if (m_ButtonDown && (!m_Replaying || event.motion.which == kReplayedMouse) && AlertView::Visible().empty())
                touch(kTouchPhaseMoved, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its turn with the opposite sign, so y = 3 becomes -3. A
            // purely sideways turn has y = 0 and is skipped.
            if (callbacks.wheel && event.wheel.y != 0 && (!m_Replaying || event.wheel.which == kReplayedMouse))
                callbacks.wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
            break;
        case SDL_TEXTINPUT:
            // Text arrives only while the on-screen keyboard is shown.
            if (m_TextInput && callbacks.text)
                callbacks.text(event.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            // Auto-repeat is dropped, so a held key is reported down once.
            if (event.key.repeat != 0)
                break;
            // Unlike pointer events, keys and text are not filtered in replay mode.
            const int key = EngineKeyCode(event.key.keysym.sym);
            if (key >= 0 && callbacks.key)
                callbacks.key(key, event.type == SDL_KEYDOWN);
            break;
        }
        default: break;
        }
    }
    return !m_Closed;
}

void DesktopWindow::Show(uint32_t width, uint32_t height, const uint8_t* rgba)
{
    SDL& sdl = *m_SDL;
    if (m_Closed || rgba == nullptr || width == 0 || height == 0)
        return;
    // Recorded before the texture work, so pointer mapping follows this frame's size even if the
    // texture cannot be made.
    m_FrameWidth = width;
    m_FrameHeight = height;
    if (sdl.texture == nullptr || sdl.textureWidth != width || sdl.textureHeight != height)
    {
        if (sdl.texture != nullptr)
            SDL_DestroyTexture(sdl.texture);
        // Bytes R, G, B, A in memory.
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, int(width),
            int(height));
        // Stored even when creation failed; the null test above makes the next call try again.
        sdl.textureWidth = width;
        sdl.textureHeight = height;
        if (sdl.texture == nullptr)
            return;
    }
    const auto alerts = AlertView::Visible();
    if (!alerts.empty())
    {
        // The caller's pixels are const, so the alert is painted on a copy whose storage is kept
        // between frames.
        m_Composite.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
        AlertOverlay::Draw(*alerts.back(), width, height, m_Composite.data());
        rgba = m_Composite.data();
    }
    SDL_UpdateTexture(sdl.texture, nullptr, rgba, int(width * 4));
    SDL_RenderClear(sdl.renderer);
    // Null rectangles stretch the whole texture over the whole window.
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
}
}
