// The desktop window on a virtual X display: events pushed into SDL's queue come out as the
// player's touches, keys and close.
#include "Platform/UI/AlertOverlay.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/DesktopWindow.h"
#include "Platform/UI/Touch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Opens a fresh 64 by 48 window for each test and records what its callbacks report, in order. The
// helpers push raw SDL events, while tests of replay call the window's own Push methods.
class DesktopWindowTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        m_Window = plat::ui::DesktopWindow::Open(64, 48, "cobblecart test", &error);
        ASSERT_NE(m_Window, nullptr) << error;
        m_Callbacks.touch = [this](int phase, double x, double y) { m_Touches.push_back({phase, x, y}); };
        m_Callbacks.key = [this](int key, bool down) { m_Keys.push_back({key, down}); };
        m_Callbacks.wheel = [this](double amount) { m_Wheel.push_back(amount); };
        // Drains the events that opening the window caused; the records are then cleared so that a
        // test sees only its own input.
        m_Window->PumpEvents(m_Callbacks);
        m_Touches.clear();
        m_Keys.clear();
    }

    // Leaves the mouse's id at zero, so the window takes the event for one of the desktop's own
    // and not for a replayed one. Replay mode is not switched on either.
    void PushMouseButton(bool down, uint8_t button, int x, int y)
    {
        SDL_Event event = {};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = m_Window->WindowID();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    void PushMotion(int x, int y)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = m_Window->WindowID();
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    // Unlike the window's PushKey, this sends a single press or release and can mark it as
    // auto-repeat.
    void PushKey(bool down, SDL_Keycode key, bool repeat = false)
    {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = m_Window->WindowID();
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&event);
    }

    struct TouchSeen
    {
        int phase;
        // As passed to the touch callback: frame pixels, or window units while no frame has been
        // shown.
        double x, y;
    };
    struct KeySeen
    {
        int key;
        bool down;
    };
    std::unique_ptr<plat::ui::DesktopWindow> m_Window;
    // The lambdas stored here capture the fixture and write to the vectors below.
    plat::ui::DesktopWindow::Callbacks m_Callbacks;
    std::vector<TouchSeen> m_Touches;
    std::vector<KeySeen> m_Keys;
    std::vector<double> m_Wheel;
};

// Follows an alert from being drawn, through clicks that miss, to the one that answers it, and
// then checks that the game gets its input back.
TEST(DesktopWindowAlert, AShownAlertIsDrawnOverTheGameAndAnsweredWithTheMouse)
{
    std::string error;
    auto window = plat::ui::DesktopWindow::Open(320, 240, "cobblecart alert", &error);
    ASSERT_NE(window, nullptr) << error;
    std::vector<int> touches;
    plat::ui::DesktopWindow::Callbacks callbacks;
    callbacks.touch = [&](int phase, double, double) { touches.push_back(phase); };
    window->PumpEvents(callbacks);
    // Every byte is 128, so a darker or lighter pixel read back must come from the overlay.
    const std::vector<uint8_t> frame(320 * 240 * 4, 128);
    // Reads the red byte of one pixel. Window and frame are both 320 by 240 here, so layout
    // coordinates can be used directly as window positions.
    auto pixel = [&](int x, int y) {
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(window->ReadPixels(&width, &height, &rgba));
        return rgba.empty() ? 0 : int(rgba[(size_t(y) * width + size_t(x)) * 4]);
    };
    std::vector<int> answered;
    auto alert = std::make_shared<plat::ui::AlertView>("Terms of service", "Cobblecart's terms.", std::vector<std::string> {"Accept", "Terms"},
        [&](int index) { answered.push_back(index); });
    // The alert has to be visible before the frame is shown, because the overlay is painted during
    // the window's Show.
    alert->Show();
    window->Show(320, 240, frame.data());
    // The same frame size as in Show, so these rectangles are the ones that were drawn and that
    // clicks are tested against.
    const auto layout = plat::ui::AlertOverlay::LayOut(*alert, 320, 240);
    ASSERT_EQ(2u, layout.buttons.size());
    // The game behind is dimmed, the panel is light.
    EXPECT_LT(pixel(2, 2), 128);
    EXPECT_GT(pixel(layout.panel.x + 2, layout.panel.y + 2), 200);
    // A press outside the buttons, or on one and released on the other, answers nothing.
    window->PushPointer(plat::ui::kTouchPhaseBegan, 5, 5);
    window->PushPointer(plat::ui::kTouchPhaseEnded, 5, 5);
    const auto& accept = layout.buttons[0];
    const auto& terms = layout.buttons[1];
    // The press stores button 0 and the release finds button 1, so no tap follows.
    window->PushPointer(plat::ui::kTouchPhaseBegan, accept.x + 4, accept.y + 4);
    window->PushPointer(plat::ui::kTouchPhaseEnded, terms.x + 4, terms.y + 4);
    ASSERT_TRUE(window->PumpEvents(callbacks));
    EXPECT_TRUE(answered.empty());
    EXPECT_TRUE(alert->IsVisible());
    // A click on "Terms" answers it; the game saw none of the clicks.
    window->PushPointer(plat::ui::kTouchPhaseBegan, terms.x + terms.width / 2, terms.y + terms.height / 2);
    window->PushPointer(plat::ui::kTouchPhaseEnded, terms.x + terms.width / 2, terms.y + terms.height / 2);
    ASSERT_TRUE(window->PumpEvents(callbacks));
    // The handler receives the button's index in the list given to the alert: "Terms" is 1.
    EXPECT_EQ((std::vector<int> {1}), answered);
    EXPECT_FALSE(alert->IsVisible());
    EXPECT_TRUE(touches.empty());
    // Answering does not repaint the window; a new frame is needed before the dimming disappears,
    // and then the grey is exactly 128 again.
    window->Show(320, 240, frame.data());
    EXPECT_EQ(128, pixel(2, 2));
    // Clicks reach the game again.
    window->PushPointer(plat::ui::kTouchPhaseBegan, 5, 5);
    window->PushPointer(plat::ui::kTouchPhaseEnded, 5, 5);
    ASSERT_TRUE(window->PumpEvents(callbacks));
    // One began and one ended, both from the click after the alert was gone.
    EXPECT_EQ(2u, touches.size());
}

TEST_F(DesktopWindowTests, TheMouseWheelTurnsAwayFromTheUserPositive)
{
    // The desktop's own turn of a flipped wheel, then two replayed turns.
    SDL_Event flipped = {};
    flipped.type = SDL_MOUSEWHEEL;
    flipped.wheel.windowID = m_Window->WindowID();
    flipped.wheel.y = 3;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&flipped);
    // Pumped before the first PushWheel on purpose. The replay filter works when events are
    // handled, so a flipped turn still queued after PushWheel would be left out.
    ASSERT_TRUE(m_Window->PumpEvents(m_Callbacks));
    m_Window->PushWheel(2);
    m_Window->PushWheel(-1);
    ASSERT_TRUE(m_Window->PumpEvents(m_Callbacks));
    // The flipped 3 arrives as -3, while the replayed turns keep their signs.
    EXPECT_EQ((std::vector<double> {-3.0, 2.0, -1.0}), m_Wheel);
    EXPECT_TRUE(m_Touches.empty());
}

// Mixes replayed and desktop pointer events in one queue and expects only the replayed drag to
// come out.
TEST_F(DesktopWindowTests, OnceEventsAreReplayedTheDesktopsOwnPointerEventsAreLeftOut)
{
    m_Window->PushPointer(plat::ui::kTouchPhaseBegan, 10, 10);
    // The desktop's pointer crosses into the window elsewhere, and its button comes up there.
    PushMotion(300, 200);
    // If this release were accepted, it would end the touch early and the replayed motion after it
    // would be lost.
    PushMouseButton(false, SDL_BUTTON_LEFT, 300, 200);
    m_Window->PushPointer(plat::ui::kTouchPhaseMoved, 12, 10);
    m_Window->PushPointer(plat::ui::kTouchPhaseEnded, 12, 10);
    ASSERT_TRUE(m_Window->PumpEvents(m_Callbacks));
    ASSERT_EQ(3u, m_Touches.size());
    EXPECT_EQ(plat::ui::kTouchPhaseBegan, m_Touches[0].phase);
    EXPECT_EQ(plat::ui::kTouchPhaseMoved, m_Touches[1].phase);
    EXPECT_EQ(plat::ui::kTouchPhaseEnded, m_Touches[2].phase);
    // The foreign events sit at x = 300 and the replayed ones at 10 and 12, so any bound between
    // them tells the two apart. No frame was shown, so positions are unscaled.
    for (const TouchSeen& touch : m_Touches)
        EXPECT_LT(touch.x, 100.0);
}

// Seven events go in and three touches come out: motion without a held button, the right button
// and a second left press are ignored.
TEST_F(DesktopWindowTests, ALeftButtonDragIsOneFingersTouch)
{
    PushMotion(1, 1);
    PushMouseButton(true, SDL_BUTTON_RIGHT, 2, 2);
    PushMouseButton(true, SDL_BUTTON_LEFT, 10, 20);
    PushMotion(15, 25);
    // The button is already down, so this press must not begin another touch.
    PushMouseButton(true, SDL_BUTTON_LEFT, 16, 26);
    PushMouseButton(false, SDL_BUTTON_LEFT, 17, 27);
    // Comes after the release, so it belongs to no touch.
    PushMotion(30, 30);
    ASSERT_TRUE(m_Window->PumpEvents(m_Callbacks));
    ASSERT_EQ(3u, m_Touches.size());
    EXPECT_EQ(plat::ui::kTouchPhaseBegan, m_Touches[0].phase);
    EXPECT_EQ(10.0, m_Touches[0].x);
    EXPECT_EQ(20.0, m_Touches[0].y);
    EXPECT_EQ(plat::ui::kTouchPhaseMoved, m_Touches[1].phase);
    EXPECT_EQ(15.0, m_Touches[1].x);
    EXPECT_EQ(plat::ui::kTouchPhaseEnded, m_Touches[2].phase);
    EXPECT_EQ(27.0, m_Touches[2].y);
}

// Six events go in and four are reported: the auto-repeat of "a" is dropped, and F1 has no engine
// code.
TEST_F(DesktopWindowTests, KeysArriveByTheEngineCodes)
{
    PushKey(true, SDLK_a);
    PushKey(true, SDLK_a, true);
    PushKey(true, SDLK_LEFT);
    PushKey(true, SDLK_F1);
    // A release with no press before it is still reported, since the window keeps no record of
    // which keys are down.
    PushKey(false, SDLK_RETURN);
    PushKey(false, SDLK_a);
    ASSERT_TRUE(m_Window->PumpEvents(m_Callbacks));
    ASSERT_EQ(4u, m_Keys.size());
    EXPECT_EQ('a', m_Keys[0].key);
    EXPECT_TRUE(m_Keys[0].down);
    EXPECT_EQ(276, m_Keys[1].key);
    EXPECT_EQ(13, m_Keys[2].key);
    EXPECT_FALSE(m_Keys[2].down);
    EXPECT_EQ('a', m_Keys[3].key);
    EXPECT_FALSE(m_Keys[3].down);
}

TEST_F(DesktopWindowTests, ClosingTheWindowEndsItForGood)
{
    const uint8_t frame[4 * 4 * 4] = {};
    m_Window->Show(4, 4, frame);
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_Window->WindowID();
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    EXPECT_FALSE(m_Window->PumpEvents(m_Callbacks));
    EXPECT_TRUE(m_Window->IsClosed());
    // The queue holds no second close event; the result stays false because the window remembers
    // that it was closed.
    EXPECT_FALSE(m_Window->PumpEvents(m_Callbacks));
    // Showing a frame after the close must return quietly; the test only needs this call to come
    // back.
    m_Window->Show(4, 4, frame);
}
}

namespace
{
// Window units to frame pixels: the frame is stretched over the window, so a point keeps its
// share of the window's width and height.
TEST(DesktopWindowMapping, AWindowPointLandsOnTheFramePixelShownThere)
{
    // One row holds the sizes, a window point and the frame point expected for it.
    struct Case
    {
        int windowWidth, windowHeight;
        uint32_t frameWidth, frameHeight;
        double x, y, frameX, frameY;
    } const cases[] = {
        {640, 360, 640, 360, 100, 50, 100, 50},     // window and frame of one size
        {1280, 720, 640, 360, 640, 360, 320, 180},  // a window twice the frame
        {320, 180, 640, 360, 10, 20, 20, 40},       // a window half the frame
        {640, 360, 1280, 720, 639, 359, 1278, 718}, // a drawable of two pixels per unit
        {800, 360, 640, 360, 400, 180, 320, 180},   // stretched in width only
        {640, 360, 0, 0, 7, 9, 7, 9},               // no frame shown yet
    };
    for (const Case& c : cases)
    {
        // Starting from -1, which no row expects, reveals an output that was never written.
        double x = -1, y = -1;
        plat::ui::DesktopWindow::WindowToFrame(c.x, c.y, c.windowWidth, c.windowHeight, c.frameWidth, c.frameHeight, &x, &y);
        EXPECT_DOUBLE_EQ(c.frameX, x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_DOUBLE_EQ(c.frameY, y) << c.windowWidth << "x" << c.windowHeight;
    }
}
}

// Shows a frame at the window's first size, doubles the window, and expects positions halved on
// their way to the callback.
TEST_F(DesktopWindowTests, PointerEventsOfAResizedWindowArriveInFramePixels)
{
    std::vector<uint8_t> frame(64 * 48 * 4, 0);
    // Without a shown frame the frame size would still be zero and the points would arrive
    // unscaled.
    m_Window->Show(64, 48, frame.data());
    m_Window->Resize(128, 96);
    int width = 0, height = 0;
    m_Window->GetSize(&width, &height);
    // The desktop may refuse a resize, so the new size is confirmed before the expected positions
    // are worked out from it.
    ASSERT_EQ(128, width);
    ASSERT_EQ(96, height);
    // 64 * 64 / 128 = 32 across and 48 * 48 / 96 = 24 down.
    m_Window->PushPointer(plat::ui::kTouchPhaseBegan, 64, 48);
    m_Window->PushPointer(plat::ui::kTouchPhaseMoved, 100, 90);
    // The window's far corner lies one past its last unit; it maps to 64, since the mapping does
    // not clamp.
    m_Window->PushPointer(plat::ui::kTouchPhaseEnded, 128, 96);
    ASSERT_TRUE(m_Window->PumpEvents(m_Callbacks));
    ASSERT_EQ(3u, m_Touches.size());
    EXPECT_EQ(plat::ui::kTouchPhaseBegan, m_Touches[0].phase);
    EXPECT_EQ(32.0, m_Touches[0].x);
    EXPECT_EQ(24.0, m_Touches[0].y);
    EXPECT_EQ(plat::ui::kTouchPhaseMoved, m_Touches[1].phase);
    EXPECT_EQ(50.0, m_Touches[1].x);
    EXPECT_EQ(45.0, m_Touches[1].y);
    EXPECT_EQ(plat::ui::kTouchPhaseEnded, m_Touches[2].phase);
    EXPECT_EQ(64.0, m_Touches[2].x);
}

TEST_F(DesktopWindowTests, ItsPixelsReadBackAsShown)
{
    // A small frame of one colour is stretched over the larger window, so scaling cannot change
    // the values read back.
    std::vector<uint8_t> frame(8 * 8 * 4);
    for (size_t i = 0; i < frame.size(); i += 4)
    {
        frame[i] = 200;
        frame[i + 1] = 100;
        frame[i + 2] = 50;
        frame[i + 3] = 255;
    }
    m_Window->Show(8, 8, frame.data());
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> shown;
    ASSERT_TRUE(m_Window->ReadPixels(&width, &height, &shown));
    // The size read back is the window's 64 by 48 and not the frame's 8 by 8.
    ASSERT_EQ(64u, width);
    ASSERT_EQ(48u, height);
    // Pixel 32 of row 24 in rows of 64 pixels, four bytes each: byte 6272.
    const size_t middle = (24 * 64 + 32) * 4;
    EXPECT_EQ(200, shown[middle]);
    EXPECT_EQ(100, shown[middle + 1]);
    EXPECT_EQ(50, shown[middle + 2]);
}

namespace
{
// Draws straight into a pixel buffer, so this test needs no window or display.
TEST(AlertOverlay, TheTitleMessageAndButtonsAreDrawnInThePanelAndButtonsSplitItsWidth)
{
    const plat::ui::AlertView alert("Erasure on 1 May", "Your account will be erased. Cancel it with the button below if you want to keep it.",
        {"Cancel Erasure"}, [](int) {});
    // Starts all white, so dark pixels can only come from the drawing.
    std::vector<uint8_t> frame(400 * 300 * 4, 255);
    plat::ui::AlertOverlay::Draw(alert, 400, 300, frame.data());
    const auto layout = plat::ui::AlertOverlay::LayOut(alert, 400, 300);
    ASSERT_EQ(1u, layout.buttons.size());
    EXPECT_GE(layout.buttons[0].x, layout.panel.x);
    EXPECT_LE(layout.buttons[0].x + layout.buttons[0].width, layout.panel.x + layout.panel.width);
    // Dark text pixels in the panel above the button (the title and the wrapped message), and
    // blue label pixels in the button.
    int dark = 0, label = 0;
    // Stops at the button's top row, so its label does not count as title or message text.
    for (int y = layout.panel.y; y < layout.buttons[0].y; ++y)
        for (int x = layout.panel.x; x < layout.panel.x + layout.panel.width; ++x)
            dark += frame[(size_t(y) * 400 + size_t(x)) * 4] < 100 ? 1 : 0;
    const auto& button = layout.buttons[0];
    for (int y = button.y; y < button.y + button.height; ++y)
        for (int x = button.x; x < button.x + button.width; ++x)
        {
            const uint8_t* p = &frame[(size_t(y) * 400 + size_t(x)) * 4];
            // Blue must exceed red by more than 60; white, grey and black have equal channels and
            // are not counted.
            label += p[2] > p[0] + 60 ? 1 : 0;
        }
    EXPECT_GT(dark, 200);
    EXPECT_GT(label, 20);
    // A point near the frame's corner misses the button and gives -1, and one just inside the
    // button gives its index, 0.
    EXPECT_EQ(-1, plat::ui::AlertOverlay::ButtonAt(alert, 400, 300, 1, 1));
    EXPECT_EQ(0, plat::ui::AlertOverlay::ButtonAt(alert, 400, 300, button.x + 1, button.y + 1));
}
}
