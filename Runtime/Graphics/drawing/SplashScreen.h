#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rectf.h"

// The splash sequence before the first scene: a background, the logos of the player settings
// one after the other (each at least 2 s, fading in and out), optionally the engine logo, then
// a 0.5 s fade of the background. Times come from GetTimeSinceStartup. Main thread.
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
// Past the logos: fading out or done.
bool SplashScreenIsPastLogos();
// Advances the sequence; true once it is finished or when the splash screen is off.
bool SplashScreenIsFinished();
// The fade-out, 0.5 s from now.
void SplashScreenBeginFinalFade();
// While held the sequence stands still; releasing it moves its stage start by the time held.
void SplashScreenHoldTimer(bool hold);
SplashScreenState GetSplashScreenState();
// The logos' time: each listed logo's duration, at least 2 s each, and at least 2 s in all.
double GetSplashScreenLogosDuration();
// Begun and not yet ended.
bool IsSplashScreenActive();
// The frame entry the player calls while the splash is active: ends a finished splash, else
// draws it through the device (clearing first while logos show).
void SplashScreenFrame();
// Draws the background and the current logo over the current target.
void SplashScreenDraw(bool beforeFadeOut);
// Lets go of the engine logo.
void SplashScreenEnd();
// The background colour as drawn: the settings' colour pushed by the overlay opacity, white
// under a background texture.
ColorRGBAf SplashScreenBackgroundColor(const ColorRGBAf& color, int logoStyle, float overlayOpacity, bool hasTexture);
// Where a logo of that aspect goes in the area, before its fade (x, y, width, height).
Rectf SplashScreenLogoRect(const Rectf& area, float aspect, float sizeFactor, float zoom, bool anchored);
// Back to idle; for tests.
void ResetSplashScreen();
