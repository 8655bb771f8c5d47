/*
 * Checks the platform-independent part of the screen manager through two small derived screens.
 * TestScreen answers with fixed values and records the calls that the base makes into its
 * overrides, so the tests can compare what reached the platform side. SizeOnlyScreen overrides
 * just the size, which leaves the defaults of the base visible.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "PlatformDependent/iPhonePlayer/DisplayList.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace
{
// A screen of 320 x 200 at 30 Hz that records what is set.
class TestScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        // Stored in the order of the request's arguments, with full screen as 1 or 0, so a record
        // can be compared with a plain list.
        applied.push_back({width, height, fullScreen ? 1 : 0, refreshRate});
        return true;
    }
    Resolution GetCurrentResolution() const override { return Resolution {320, 200, 30}; }
    int GetSleepTimeout() const override { return -1; }
    void SetSleepTimeout(int) override {}
    int GetWidth() const override { return 320; }
    int GetHeight() const override { return 200; }
    float GetDPI() const override { return 0; }
    int GetScreenOrientation() const override { return 1; }
    void SetScreenOrientation(int) override {}
    void SetLockCursor(bool lock) override { locked = lock; }
    void SetShowCursor(bool show) override { shown.push_back(show); }

    std::vector<std::vector<int>> applied;
    std::vector<bool> shown;
    // Starts true so that a call to unlock shows. It does not feed GetLockCursor, which keeps the
    // base's answer of false.
    bool locked = true;
};

TEST(ScreenManager, MissingPendingValuesComeFromTheCurrentState)
{
    TestScreen screen;
    // The false converts to 0, a given value that asks for a window; the next call replaces it
    // with 1.
    screen.RequestResolution(-1, -1, false, -1);
    screen.RequestSetFullscreen(true);
    EXPECT_TRUE(screen.ApplyPendingResolution());
    ASSERT_EQ(1u, screen.applied.size());
    EXPECT_EQ((std::vector<int> {320, 200, 1, 30}), screen.applied[0]);
    EXPECT_EQ(-1, screen.GetPendingFullScreen());
    // The first apply put all four values back to -1, so there is nothing left to apply.
    EXPECT_FALSE(screen.ApplyPendingResolution());

    // With nothing pending, each value comes from the screen itself.
    screen.RequestCurrentResolution();
    EXPECT_EQ(320, screen.GetPendingWidth());
    EXPECT_EQ(200, screen.GetPendingHeight());
    EXPECT_EQ(30, screen.GetPendingRefreshRate());
}

TEST(ScreenManager, ARequestAppliesItsGivenValuesAndTheCurrentOnesForTheRest)
{
    struct Case
    {
        std::array<int, 4> request;
        // Empty when no apply is expected; the test derives the expected return value from this
        // too.
        std::vector<std::vector<int>> applied;
    } cases[] = {{{-1, -1, -1, -1}, {}}, {{640, -1, -1, -1}, {{640, 200, 0, 30}}}, {{-1, -1, 1, -1}, {{320, 200, 1, 30}}},
        {{-1, 100, 0, 50}, {{320, 100, 0, 50}}}};
    for (const Case& c : cases)
    {
        TestScreen screen;
        // For 640, -1, -1, -1 the width is taken as given, 200 and 30 come from the screen, and
        // full screen is 0 because the base flag starts false.
        screen.RequestResolution(c.request[0], c.request[1], c.request[2], c.request[3]);
        EXPECT_EQ(!c.applied.empty(), screen.ApplyPendingResolution());
        EXPECT_EQ(c.applied, screen.applied) << c.request[0] << "," << c.request[1] << "," << c.request[2];
        // Holds for the empty request as well, whose values were -1 from the start.
        EXPECT_EQ((std::vector<int> {-1, -1, -1, -1}),
            (std::vector<int> {screen.GetPendingWidth(), screen.GetPendingHeight(), screen.GetPendingFullScreen(), screen.GetPendingRefreshRate()}));
    }
}

TEST(ScreenManager, TheCursorIsInsideOnlyWithinTheScreen)
{
    TestScreen screen;
    // The right edge is exclusive: 320 is outside a screen 320 wide, while 319.5 is inside.
    for (const auto& [x, y, inside] : {std::tuple {-1.0f, 10.0f, false}, std::tuple {0.0f, 0.0f, true}, std::tuple {320.0f, 10.0f, false},
             std::tuple {319.5f, 199.5f, true}})
    {
        screen.UpdateCursorInside(x, y);
        EXPECT_EQ(inside, screen.GetCursorInside()) << x << "," << y;
    }
    // Shown when shown and not locked.
    EXPECT_EQ(std::vector<bool>(4, true), screen.shown);
}

TEST(ScreenManager, ForbiddingTheCursorLockUnlocksIt)
{
    TestScreen screen;
    screen.SetAllowCursorLock(true);
    // Allowing the lock makes no SetLockCursor call, so the initial true is still there.
    EXPECT_TRUE(screen.locked);
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_FALSE(screen.locked);
}

TEST(ScreenManager, TheDefaultOrientationSettingMapsToAnOrientationRequest)
{
    // Setting 7 is out of range, so no request is made and the initial 0 remains.
    for (const auto& [setting, requested] : {std::pair {0, 1}, std::pair {1, 2}, std::pair {2, 4}, std::pair {3, 3}, std::pair {7, 0}})
    {
        TestScreen screen;
        screen.InitOrientationFromPlayerSettings(setting);
        EXPECT_EQ(requested, screen.GetBaseRequestedOrientation()) << setting;
    }
    TestScreen screen;
    // Starts with two entries so that the check proves the list was cleared.
    std::vector<Resolution> resolutions(2);
    screen.GetResolutions(resolutions);
    EXPECT_TRUE(resolutions.empty());
    EXPECT_EQ(320.0f, screen.GetSafeArea().width);
}

TEST(ScreenManager, EachAutorotationSwitchSetsItsOwnBit)
{
    for (const auto& [switches, mask] : {std::pair {std::array {true, false, false, false}, 0x1}, std::pair {std::array {false, true, false, false}, 0x2},
             std::pair {std::array {false, false, true, false}, 0x8}, std::pair {std::array {false, false, false, true}, 0x4},
             std::pair {std::array {true, true, true, true}, 0xF}})
    {
        TestScreen screen;
        // Begins with bits 4 and 8 set to show that switches that are off clear their bits. In the
        // first case the mask goes from 12 to 13, then to 5 without bit 8, and ends at 1.
        screen.SetAllowedAutorotation(0x4 | 0x8, true);
        screen.InitAutorotationFromPlayerSettings(switches[0], switches[1], switches[2], switches[3]);
        EXPECT_EQ(mask, screen.GetAutorotationMask());
    }
}

// Ignores the handle and gives the same size for any display, unlike the 320 x 200 of the test
// screen.
void SecondDisplaySize(void*, int32_t* width, int32_t* height)
{
    *width = 1920;
    *height = 1080;
}

TEST(ScreenManager, TheDisplayRectIsTheScreenForTheMainDisplayAndTheListedSizeForOthers)
{
    // The addresses of these two integers serve as distinct display handles.
    int handles[2] = {};
    void* const displays[2] = {&handles[0], &handles[1]};
    // The display list is shared by the whole process, so it is emptied before the test and again
    // after it.
    GetDisplayList().Clear();
    GetDisplayList().SetSizeQuery(&SecondDisplaySize);
    GetDisplayList().Update(displays, 2);
    TestScreen screen;
    // Index 0 gives the screen's own size although the list has an entry for it; index 5 is beyond
    // the two listed displays and gives an empty rectangle.
    for (const auto& [index, width, height] : {std::tuple {0, 320.0f, 200.0f}, std::tuple {1, 1920.0f, 1080.0f}, std::tuple {5, 0.0f, 0.0f}})
    {
        const Rectf rect = screen.GetDisplayRect(index);
        EXPECT_EQ(0.0f, rect.x);
        EXPECT_EQ(0.0f, rect.y);
        EXPECT_EQ(width, rect.width) << index;
        EXPECT_EQ(height, rect.height) << index;
    }
    GetDisplayList().Clear();

    // The copy getter is the base's, but it calls the overridden GetCurrentResolution and so
    // reports 30 rather than 0.
    EXPECT_EQ(30, screen.GetCurrentResolutionCopy().refreshRate);
    EXPECT_EQ(320, screen.GetCurrentResolutionCopy().width);
    EXPECT_FALSE(screen.GetIsFullscreen());
}
// Only the size given: every other answer is the base's own.
class SizeOnlyScreen : public ScreenManager
{
public:
    // Width and height are the two pure virtual methods, the least a screen has to supply.
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
};

TEST(ScreenManager, TheBaseAnswersWithoutAPlatform)
{
    SizeOnlyScreen screen;
    EXPECT_FALSE(screen.SetResolutionImmediate(800, 600, true, 60));
    const Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ((std::vector<int> {640, 480, 0}), (std::vector<int> {current.width, current.height, current.refreshRate}));
    screen.SetSleepTimeout(30);
    // The base dropped the 30 set above and still answers -1.
    EXPECT_EQ(-1, screen.GetSleepTimeout());
    EXPECT_EQ(0.0f, screen.GetDPI());
    EXPECT_EQ(1, screen.GetScreenOrientation());
    screen.SetScreenOrientation(3);
    EXPECT_EQ(3, screen.GetScreenOrientation());
    // A request of the current resolution applies the size with no refresh rate.
    screen.RequestResolution(-1, 400, false, -1);
    // The base is handed 640, 400, windowed and 0, and refuses by returning false, yet the apply
    // reports true because a request was pending.
    EXPECT_TRUE(screen.ApplyPendingResolution());
    EXPECT_EQ(-1, screen.GetPendingHeight());
}
}
