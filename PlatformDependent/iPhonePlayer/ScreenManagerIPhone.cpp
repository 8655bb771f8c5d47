/*
 * Answers the engine's screen queries from the shared state record and the shell, and hands its
 * requests on to that record. A size or orientation request goes to the base class first and then
 * into the record, where it leaves the current size and orientation as they were. The getters keep
 * no copy, so each call sees what the record or the shell holds at that moment.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include "Platform/UI/Application.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/Logging/Console.h"

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    GetScreenManagerIPhoneState().RequestSize(width, height);
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    const ScreenManagerIPhoneState& state = GetScreenManagerIPhoneState();
    // The rate is a fixed 60, whatever refresh rate was requested.
    return Resolution {state.width, state.height, 60};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    // The idle timer is a plain on or off switch, so no number of seconds is kept: a timeout set
    // to 60 reads back as 15.
    return plat::ui::Application::Shared().idleTimerDisabled ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    plat::ui::Application::Shared().idleTimerDisabled = timeout == -1;
}

int ScreenManagerIPhone::GetWidth() const
{
    return GetScreenManagerIPhoneState().width;
}

int ScreenManagerIPhone::GetHeight() const
{
    return GetScreenManagerIPhoneState().height;
}

float ScreenManagerIPhone::GetDPI() const
{
    return shell::DeviceDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    GetScreenManagerIPhoneState().RequestOrientation(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return GetScreenManagerIPhoneState().orientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::SetAllowedAutorotation(int maskBits, bool enable)
{
    ScreenManager::SetAllowedAutorotation(maskBits, enable);
    // The mask changes before the shell is told to refresh, so a read of it from there on finds
    // the new bits.
    GetScreenManagerIPhoneState().EnableOrientations(maskBits, enable);
    shell::RefreshAutorotatingController();
}

void ScreenManagerIPhone::ReissueResolutionRequest()
{
    // The pending request again, its unset values taken from the current state.
    ScreenManager::RequestCurrentResolution();
}

void SetCurrentResolution(int width, int height)
{
    // Replaces only the current size. A requested size stays in the record, and the next size
    // report with a nonzero orientation works out width and height afresh.
    GetScreenManagerIPhoneState().SetCurrentResolution(width, height);
}
