#include "Runtime/Graphics/drawing/SplashScreen.h"

#include "Runtime/Player/PlayerTesting.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
class SplashScreenTests : public PlayerLoopTest
{
protected:
    void RegisterPlayerClasses() override { PlayerSettings::RegisterClass(); }
    void SetUp() override
    {
        PlayerLoopTest::SetUp();
        ResetSplashScreen();
        settings = CreateObjectOfType<PlayerSettings>(kMemManager);
        settings->m_ShowZizavSplashScreen = true;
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
    clock.Advance(0.1);
    EXPECT_FALSE(SplashScreenIsFinished());
    EXPECT_EQ(GetSplashScreenState(), kSplashScreenFinalFade);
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

TEST_F(SplashScreenTests, OffMeansFinished)
{
    settings->m_ShowZizavSplashScreen = false;
    EXPECT_FALSE(IsSplashScreenEnabled());
    EXPECT_TRUE(SplashScreenIsFinished());
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    EXPECT_TRUE(SplashScreenIsFinished());
}
}
