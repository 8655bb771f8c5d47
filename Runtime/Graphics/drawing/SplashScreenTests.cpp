/*
 * Tests the splash sequence on a clock that the tests advance by hand, and the two pure layout and
 * colour functions with tables of worked cases. The sequence tests share a fixture that installs
 * player settings with the splash on. They move time and then call SplashScreenIsFinished, since
 * that call is what advances the state; GetSplashScreenState only reads it.
 */
#include "Runtime/Graphics/drawing/SplashScreen.h"

#include "Runtime/Player/PlayerTesting.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <vector>

namespace
{
class SplashScreenTests : public PlayerLoopTest
{
protected:
    void RegisterPlayerClasses() override { PlayerSettings::RegisterClass(); }
    void SetUp() override
    {
        PlayerLoopTest::SetUp();
        // The sequence lives in a static record that outlasts a test, so it is put back to idle
        // both before and after.
        ResetSplashScreen();
        settings = CreateObjectOfType<PlayerSettings>(kMemManager);
        settings->m_ShowZizavSplashScreen = true;
        // The splash finds its settings through this global slot, so they must be installed before
        // it is used.
        SetGlobalManager(kPlayerSettingsSlot, settings);
    }
    void TearDown() override
    {
        ResetSplashScreen();
        PlayerLoopTest::TearDown();
    }
    PlayerSettings* settings = nullptr;
};

TEST_F(SplashScreenTests, LogosThenTheFinalFadeThenFinished)
{
    EXPECT_FALSE(SplashScreenIsFinished()); // not begun yet
    SplashScreenBegin();
    const double logos = GetSplashScreenLogosDuration();
    EXPECT_EQ(logos, 2.0);
    clock.Advance(logos - 0.1);
    EXPECT_FALSE(SplashScreenIsFinished());
    EXPECT_FALSE(SplashScreenIsPastLogos());
    // Reaches the 2 s exactly, which already ends the logo stage.
    clock.Advance(0.1);
    EXPECT_FALSE(SplashScreenIsFinished());
    EXPECT_EQ(GetSplashScreenState(), kSplashScreenFinalFade);
    // The fade counts from the call that noticed the end of the logos.
    clock.Advance(0.5);
    EXPECT_TRUE(SplashScreenIsFinished());
    EXPECT_EQ(GetSplashScreenState(), kSplashScreenFinished);
}

TEST_F(SplashScreenTests, HoldingStopsTheSequenceAndReleasingShiftsItByTheTimeHeld)
{
    SplashScreenBeginFinalFade();
    clock.Advance(0.25);
    SplashScreenHoldTimer(true);
    clock.Advance(10.0);
    EXPECT_FALSE(SplashScreenIsFinished());
    SplashScreenHoldTimer(false);
    // 0.25 s before the hold and 0.2 s after it make 0.45 s, still short of the 0.5 s fade; the
    // next step makes 0.55 s.
    clock.Advance(0.2);
    EXPECT_FALSE(SplashScreenIsFinished());
    clock.Advance(0.1);
    EXPECT_TRUE(SplashScreenIsFinished());
}

TEST_F(SplashScreenTests, TheLogoPhaseLastsAsLongAsTheListedLogos)
{
    settings->m_SplashScreenLogos.resize_initialized(2, SplashScreenLogo());
    settings->m_SplashScreenLogos[0].duration = 2.5f;
    settings->m_SplashScreenLogos[1].duration = 1.5f;
    // Every logo shows for at least 2 s.
    EXPECT_EQ(GetSplashScreenLogosDuration(), 4.5);
}

TEST_F(SplashScreenTests, WithoutLogosOrTheEngineLogoTheFirstFrameStartsTheFadeOut)
{
    settings->m_ShowZizavSplashLogo = false;
    // Begins the sequence from idle and, as the empty stage lasts 0 s, moves it on to the fade in
    // the same update.
    SplashScreenFrame();
    EXPECT_EQ(kSplashScreenFinalFade, GetSplashScreenState());
    clock.Advance(0.5);
    EXPECT_TRUE(SplashScreenIsFinished());
}

TEST(SplashScreenLook, TheBackgroundIsPushedTowardsBlackOrWhiteByTheOverlay)
{
    struct Case
    {
        ColorRGBAf color;
        int style;
        float opacity;
        bool texture;
        ColorRGBAf expected;
    } cases[] = {
        {{1, 1, 1, 1}, 1, 1.0f, false, {0.5f, 0.5f, 0.5f, 1}},
        {{0.4f, 0.4f, 0.4f, 1}, 1, 1.0f, false, {0.4f, 0.4f, 0.4f, 1}},
        {{0, 0, 0, 1}, 0, 1.0f, false, {0.5f, 0.5f, 0.5f, 1}},
        {{0, 0, 0, 1}, 2, 0.5f, false, {0.25f, 0.25f, 0.25f, 1}},
        {{0, 0, 0, 1}, 0, 0.0f, false, {0, 0, 0, 1}},
        {{0, 0, 0, 1}, 0, 1.0f, true, {1, 1, 1, 1}},
    };
    // Values are compared exactly, and as vectors so that a mismatch prints all four channels.
    for (const Case& c : cases)
    {
        const ColorRGBAf out = SplashScreenBackgroundColor(c.color, c.style, c.opacity, c.texture);
        EXPECT_EQ((std::vector<float> {c.expected.r, c.expected.g, c.expected.b, c.expected.a}), (std::vector<float> {out.r, out.g, out.b, out.a}))
            << c.style << " " << c.opacity;
    }
}

TEST(SplashScreenLook, ALogoIsFittedIntoItsBandAroundTheBandsCentre)
{
    // The logo box of a 1920 x 1080 screen.
    const Rectf box(210, 0, 1500, 1080);
    // With size 0.8 the band is 1200 x 864 at (360, 108). Aspect 2 fits as 1200 x 600, so y is 108
    // + 432 - 300 = 240; anchored, the band starts at 0 and y is 132.
    struct Case
    {
        float aspect, size, zoom;
        bool anchored;
        Rectf expected;
    } cases[] = {
        {2.0f, 0.8f, 1.0f, false, Rectf(360, 240, 1200, 600)},
        {0.5f, 0.8f, 1.0f, false, Rectf(744, 108, 432, 864)},
        {2.0f, 0.8f, 1.0f, true, Rectf(360, 132, 1200, 600)},
        {2.0f, 0.8f, 0.5f, false, Rectf(660, 390, 600, 300)},
    };
    for (const Case& c : cases)
    {
        const Rectf r = SplashScreenLogoRect(box, c.aspect, c.size, c.zoom, c.anchored);
        EXPECT_EQ((std::vector<float> {c.expected.x, c.expected.y, c.expected.width, c.expected.height}), (std::vector<float> {r.x, r.y, r.width, r.height}))
            << c.aspect << " " << c.anchored << " " << c.zoom;
    }
}

TEST_F(SplashScreenTests, OffMeansFinished)
{
    settings->m_ShowZizavSplashScreen = false;
    EXPECT_FALSE(IsSplashScreenEnabled());
    EXPECT_TRUE(SplashScreenIsFinished());
    // Missing settings count as a splash that is off.
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    EXPECT_TRUE(SplashScreenIsFinished());
}
}
