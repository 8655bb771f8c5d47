#pragma once

#include "Runtime/Graphics/ScreenManager.h"

// The screen manager of this platform: the shell owns the screen, so sizes and orientation
// come from the record the shell's entries fill (ScreenManagerIPhoneState); requests wait
// there for the shell's view controllers.
class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullScreen, int refreshRate) override;
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() const override;
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    void SetScreenOrientation(int orientation) override;
    void SetAllowedAutorotation(int maskBits, bool enable) override;
    // The pending request again, with the current values in place of those not given.
    void ReissueResolutionRequest();
};

// The engine side's new colour surface size.
void SetCurrentResolution(int width, int height);
