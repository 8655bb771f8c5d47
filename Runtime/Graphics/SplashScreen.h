#pragma once

// The splash sequence that plays while the first scene loads: the logos, then a final fade.
// Nothing is drawn yet; the sequence keeps its timing so that start-up and the first scene's
// hand-over can wait on it. Times come from GetTimeSinceStartup.
enum SplashScreenState
{
    kSplashScreenIdle = 0,
    kSplashScreenLogos = 1,
    kSplashScreenFinalFade = 2,
    kSplashScreenFinished = 3,
};

// The player settings' "m_ShowZizavSplashScreen"; false without player settings.
bool IsSplashScreenEnabled();
// Starts the logos from now.
void SplashScreenBegin();
bool SplashScreenIsPastLogos();
// Advances the sequence; true once it is finished or when the splash screen is off.
bool SplashScreenIsFinished();
// The final fade, 0.5 s from now.
void SplashScreenBeginFinalFade();
// While held the sequence stands still; releasing it moves its start by the time held.
void SplashScreenHoldTimer(bool hold);
SplashScreenState GetSplashScreenState();
// The length of the logo phase: the listed logos' durations, at least 2 s.
double GetSplashScreenLogosDuration();
// Back to idle; for tests.
void ResetSplashScreen();
