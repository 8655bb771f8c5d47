/*
 * Keeps the current screen size and orientation beside the requested ones and reconciles the two.
 * Size reports, size requests and orientation requests all pass through one matching step, which
 * turns the requested size to the orientation's shape, so they may arrive in any order. One
 * process-wide instance holds the record.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"

#include <utility>

void ScreenManagerIPhoneState::MatchRequestedSizeToOrientation(int32_t o)
{
    // A side below 1 means not given, and swapping it would move the given value to the other
    // side.
    if (requestedWidth < 1 || requestedHeight < 1)
        return;
    // A request of 640 by 1136 becomes 1136 by 640 under orientation 3. Equal sides, and
    // orientations 0 and 5, change nothing.
    if ((o == 1 || o == 2) && requestedHeight < requestedWidth)
        std::swap(requestedWidth, requestedHeight);
    else if ((o == 3 || o == 4) && requestedWidth < requestedHeight)
        std::swap(requestedWidth, requestedHeight);
}

int32_t ScreenManagerIPhoneState::UpdateScreenSize(uint32_t w, uint32_t h, int32_t o)
{
    shellWidth = w;
    shellHeight = h;
    orientation = o;
    // With no orientation only the shell's size and the zero are recorded; width and height keep
    // their last values.
    if (o == 0)
        return 0;
    // The shape wins over the reported orientation: 1136 by 640 reported as 1 becomes 3. A square
    // size fits both shapes and is left alone.
    if (h < w && (o == 1 || o == 2))
        orientation = o == 1 ? 3 : 4;
    else if (w < h && (o == 3 || o == 4))
        orientation = o == 3 ? 2 : 1;
    // Must follow the correction and precede the two lines below, which copy the requested sides
    // into the current size.
    MatchRequestedSizeToOrientation(orientation);
    width = requestedWidth > 0 ? requestedWidth : static_cast<int32_t>(w);
    height = requestedHeight > 0 ? requestedHeight : static_cast<int32_t>(h);
    return orientation;
}

void ScreenManagerIPhoneState::UpdateSafeArea(float x, float y, float w, float h)
{
    safeArea[0] = x;
    safeArea[1] = y;
    safeArea[2] = w;
    safeArea[3] = h;
}

int32_t ScreenManagerIPhoneState::RequestedOrientation() const
{
    return orientationRequestPending ? requestedOrientation : orientation;
}

bool ScreenManagerIPhoneState::IsOrientationEnabled(int32_t o) const
{
    // The range test comes first because orientation 0 would shift by -1, which is undefined.
    return o >= 1 && o <= 4 && (autorotationMask & (1 << (o - 1))) != 0;
}

void ScreenManagerIPhoneState::ClearOrientationRequest()
{
    orientationRequestPending = false;
    requestedOrientation = 0;
}

void ScreenManagerIPhoneState::RequestOrientation(int32_t o)
{
    requestedOrientation = o;
    // Outlives ClearOrientationRequest; only the next orientation request changes it.
    autorotationRequested = o == 5;
    orientationRequestPending = true;
    MatchRequestedSizeToOrientation(o);
}

void ScreenManagerIPhoneState::RequestSize(int32_t w, int32_t h)
{
    requestedWidth = w;
    requestedHeight = h;
    // A waiting orientation request decides the shape, since it is the one the size will be shown
    // in.
    MatchRequestedSizeToOrientation(orientationRequestPending ? requestedOrientation : orientation);
}

void ScreenManagerIPhoneState::EnableOrientations(int32_t maskBits, bool enable)
{
    if (enable)
        autorotationMask |= maskBits;
    else
        autorotationMask &= ~maskBits;
}

void ScreenManagerIPhoneState::SetCurrentResolution(int32_t w, int32_t h)
{
    width = w;
    height = h;
}

void ScreenManagerIPhoneState::RequestedRenderingSize(int32_t* w, int32_t* h) const
{
    // Each side falls back on its own, and a null pointer skips that side.
    if (w != nullptr)
        *w = requestedWidth > 0 ? requestedWidth : width;
    if (h != nullptr)
        *h = requestedHeight > 0 ? requestedHeight : height;
}

ScreenManagerIPhoneState& GetScreenManagerIPhoneState()
{
    static ScreenManagerIPhoneState state;
    return state;
}
