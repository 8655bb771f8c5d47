#pragma once

#include <cstdint>

// The screen record the shell and the engine share: the game view's pixel size and safe area
// as the shell reports them, the size scripts see, the orientation, and the pending requests.
// Screen orientations: 0 none, 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right, 5 automatic rotation (requests only). The autorotation mask bit of
// orientation o is 1 << (o - 1).
struct ScreenManagerIPhoneState
{
    uint32_t shellWidth = 0;
    uint32_t shellHeight = 0;
    int32_t width = 0;
    int32_t height = 0;
    float safeArea[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x, y (from the bottom edge), width, height
    int32_t orientation = 0;
    int32_t requestedWidth = -1;
    int32_t requestedHeight = -1;
    int32_t requestedOrientation = 0;
    bool orientationRequestPending = false;
    bool autorotationRequested = false;
    int32_t autorotationMask = 0;

    // The shell's size report; answers the orientation corrected to the size's shape.
    int32_t UpdateScreenSize(uint32_t w, uint32_t h, int32_t o);
    void UpdateSafeArea(float x, float y, float w, float h);
    // The pending request while one waits, else the current orientation.
    int32_t RequestedOrientation() const;
    bool IsOrientationEnabled(int32_t o) const;
    void ClearOrientationRequest();
    void RequestOrientation(int32_t o);
    void RequestSize(int32_t w, int32_t h);
    void EnableOrientations(int32_t maskBits, bool enable);
    void SetCurrentResolution(int32_t w, int32_t h);
    // The requested size where one was given (above 0), else the current one.
    void RequestedRenderingSize(int32_t* w, int32_t* h) const;

private:
    void MatchRequestedSizeToOrientation(int32_t o);
};

// The process-wide record the shell's entries and the screen manager share.
ScreenManagerIPhoneState& GetScreenManagerIPhoneState();
