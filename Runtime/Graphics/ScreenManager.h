#pragma once

#include "Runtime/Math/Rectf.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Resolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

class LowerResBlitTexture;

// The engine's screen: size, resolution requests, orientation and autorotation. The platform
// layer derives the one object the engine keeps.
class ScreenManager
{
public:
    ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;
    virtual ~ScreenManager();

    // Records the request as pending; -1 marks a value that was not given (fullScreen 1 asks
    // for full screen, any other given value for a window).
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Applies a pending request (missing values from the current state); true when one was.
    virtual bool ApplyPendingResolution();
    // The base changes nothing.
    virtual bool SetResolutionImmediate(int, int, bool, int) { return false; }
    virtual Resolution GetCurrentResolutionCopy() const { return GetCurrentResolution(); }
    // The base knows no refresh rate.
    virtual Resolution GetCurrentResolution() const { return Resolution {GetWidth(), GetHeight(), 0}; }
    // -1: the screen never sleeps; the base keeps no timeout.
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual float GetDPI() const { return 0.0f; }
    virtual bool GetIsFullscreen() const { return m_FullScreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Sets (enable) or clears the orientation bits of the autorotation mask.
    virtual void SetAllowedAutorotation(int maskBits, bool enable);
    // The resolutions the screen offers: none in the base.
    virtual void GetResolutions(std::vector<Resolution>& out) const { out.clear(); }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    virtual bool GetCursorInside() const { return m_CursorInside != 0; }
    virtual void SetCursorInside(bool inside);
    virtual Rectf GetSafeArea() const { return Rectf(0, 0, static_cast<float>(GetWidth()), static_cast<float>(GetHeight())); }
    // Requests the pending values again, each missing one from the current state (after the
    // quality level changed the sample count or the swap interval).
    virtual void RequestCurrentResolution();

    void RequestSetFullscreen(bool fullScreen) { m_PendingFullScreen = fullScreen ? 1 : 0; }
    // Inside when the mouse position lies in [0, width) x [0, height).
    void UpdateCursorInside(float mouseX, float mouseY);
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock != 0; }
    // (0, 0, width, height) of the display: the screen's size for the current one, the platform
    // display list's size for another; empty for a display that is not there.
    Rectf GetDisplayRect(int displayIndex) const;
    // The autorotation mask from the player settings' four switches, in their order.
    void InitAutorotationFromPlayerSettings(bool portrait, bool portraitUpsideDown, bool landscapeRight, bool landscapeLeft);
    // The player settings' default orientation: 0 portrait, 1 upside down, 2 landscape right,
    // 3 landscape left; other values request nothing.
    void InitOrientationFromPlayerSettings(int defaultOrientation);

    // The texture the screen is blitted through when it renders below the display's
    // resolution: made on first request, destroyed with the screen manager; null while the
    // texture class is not registered.
    LowerResBlitTexture* GetLowerResBlitTexture();
    bool HasLowerResBlitTexture() const { return m_LowerResBlitTexture != 0; }

    int GetAutorotationMask() const { return m_AutorotationMask; }
    int GetBaseRequestedOrientation() const { return m_RequestedOrientation; }
    int GetPendingWidth() const { return m_PendingWidth; }
    int GetPendingHeight() const { return m_PendingHeight; }
    int GetPendingFullScreen() const { return m_PendingFullScreen; }
    int GetPendingRefreshRate() const { return m_PendingRefreshRate; }

protected:
    int32_t m_PendingWidth = -1;
    int32_t m_PendingHeight = -1;
    int32_t m_PendingFullScreen = -1;
    int32_t m_PendingRefreshRate = -1;
    bool m_FullScreen = false;
    int32_t m_AutorotationMask = 0;
    int32_t m_ScreenOrientation = 1;
    int32_t m_RequestedOrientation = 0;
    uint8_t m_AllowCursorLock = 1;
    uint8_t m_CursorInside = 0;
    int32_t m_LowerResBlitTexture = 0;
};

// The one screen manager; null before the engine made it.
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
// Takes ownership; null deletes the current one.
void SetScreenManager(ScreenManager* manager);
