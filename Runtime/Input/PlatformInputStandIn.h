#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstdint>

// Stands in for the platform layer's published touch table and the screen manager's height
// until the platform input and screen manager exist; those replace this file.

// One finger, as the script API's Touch value sees it.
struct Touch
{
    enum Phase
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCanceled = 4,
    };
    enum Type
    {
        kDirect = 0,
        kIndirect = 1,
        kStylus = 2,
    };

    int32_t fingerId = 0;
    Vector2f position;       // screen pixels, origin at the bottom left
    Vector2f rawPosition;
    Vector2f deltaPosition;
    float deltaTime = 0;
    int32_t tapCount = 0;
    int32_t phase = kBegan;
    int32_t type = kDirect;
    float pressure = 1.0f;
    float maximumPossiblePressure = 1.0f;
    float radius = 0;
    float radiusVariance = 0;
    float altitudeAngle = 0;
    float azimuthAngle = 0;
};

// Touches in use: phase neither ended nor cancelled, type not indirect.
int GetActiveTouchCount();
int GetTouchRecordCount();
// False past the last record.
bool GetTouchRecord(int index, Touch& out);
// Publishes the frame's touch records (at most kMaxTouchRecords).
void SetTouchRecords(const Touch* touches, int count);
enum { kMaxTouchRecords = 128 };

// The screen height in pixels.
int GetScreenHeight();
void SetScreenHeight(int height);
