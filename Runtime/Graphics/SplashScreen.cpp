/*
 * Times the splash sequence as a small state machine in one shared struct: idle, logos, final
 * fade, finished. Polling SplashScreenIsFinished is what moves it on; without those calls an
 * elapsed phase stays current. While the splash screen is enabled, an idle sequence waits until a
 * phase is begun.
 */
#include "Runtime/Graphics/SplashScreen.h"

#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <algorithm>

namespace
{
constexpr double kFinalFadeDuration = 0.5;
constexpr double kMinimumLogosDuration = 2.0;

struct SplashSequence
{
    SplashScreenState state = kSplashScreenIdle;
    double stateStart = 0.0;
    double stateDuration = 0.0;
    bool held = false;
    double heldSince = 0.0;
};
SplashSequence s_Splash;

void Enter(SplashScreenState state, double duration)
{
    s_Splash.state = state;
    s_Splash.stateStart = GetTimeSinceStartup();
    s_Splash.stateDuration = duration;
}
}

bool IsSplashScreenEnabled()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->m_ShowZizavSplashScreen;
}

double GetSplashScreenLogosDuration()
{
    double total = 0.0;
    if (const PlayerSettings* settings = GetPlayerSettingsIfExists())
        for (const SplashScreenLogo& logo : settings->m_SplashScreenLogos)
            total += std::max(0.0f, logo.duration);
    // Negative durations count as zero: logos of 1.5, -3 and 1 give 2.5 s, while a single 0.5 s
    // logo, or none, gives the 2 s minimum.
    return std::max(total, kMinimumLogosDuration);
}

void SplashScreenBegin()
{
    s_Splash.held = false;
    Enter(kSplashScreenLogos, GetSplashScreenLogosDuration());
}

bool SplashScreenIsPastLogos()
{
    return s_Splash.state > kSplashScreenLogos;
}

bool SplashScreenIsFinished()
{
    if (!IsSplashScreenEnabled() || s_Splash.state == kSplashScreenFinished)
        return true;
    if (s_Splash.state == kSplashScreenIdle || s_Splash.held)
        return false;
    if (GetTimeSinceStartup() - s_Splash.stateStart < s_Splash.stateDuration)
        return false;
    if (s_Splash.state == kSplashScreenLogos)
    {
        // The fade starts at the time of this poll, not at the moment the logos ran out, so one
        // call moves on by one phase at most.
        Enter(kSplashScreenFinalFade, kFinalFadeDuration);
        return false;
    }
    s_Splash.state = kSplashScreenFinished;
    return true;
}

void SplashScreenBeginFinalFade()
{
    Enter(kSplashScreenFinalFade, kFinalFadeDuration);
}

void SplashScreenHoldTimer(bool hold)
{
    if (hold == s_Splash.held)
        return;
    const double now = GetTimeSinceStartup();
    // Started at 10, held at 11 and released at 14, the start moves to 13, so the phase is still 1
    // s old.
    if (hold)
        s_Splash.heldSince = now;
    else
        s_Splash.stateStart += now - s_Splash.heldSince;
    s_Splash.held = hold;
}

SplashScreenState GetSplashScreenState()
{
    return s_Splash.state;
}

void ResetSplashScreen()
{
    s_Splash = SplashSequence();
}
