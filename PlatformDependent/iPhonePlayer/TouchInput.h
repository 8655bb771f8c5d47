#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstdint>
#include <memory>

// The engine's touch table: up to 128 live touches in screen pixels, the events of one frame
// folded into one record per finger, and a copy published once per frame for the script API's
// touch queries and the input manager's mouse emulation. Main thread only.

namespace plat::ui
{
class Touch;
class View;
}

// One finger, laid out as the script API's Touch value.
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
    Vector2f position;    // screen pixels, origin at the bottom left
    Vector2f rawPosition; // view points, origin at the top left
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

enum
{
    kMaxTouches = 128
};

// One platform touch as one event reports it; the reference view's positions are already
// taken (the game view for views routed to it).
struct TouchSample
{
    std::shared_ptr<plat::ui::Touch> touch; // the finger's identity
    const plat::ui::View* view = nullptr;
    int phase = Touch::kBegan;
    double x = 0, y = 0; // location in the reference view, points
    double previousX = 0, previousY = 0;
    double boundsWidth = 0, boundsHeight = 0; // the reference view's bounds, points
    int tapCount = 0;
    double timestamp = 0;
    int type = Touch::kDirect;
    float force = 0, maximumForce = 0;
    float majorRadius = 0, majorRadiusTolerance = 0;
};

// Folds the changed touches of one platform event into the working table; `allTouches` is
// the event's complete set (touches missing from it are cancelled).
void HandleTouchSamples(const TouchSample* samples, int count, const std::shared_ptr<plat::ui::Touch>* allTouches, int allCount);
// The per-frame step: deferred ends, stationary touches, publish, free ended slots.
void UpdateTouchFrame();

void ResetTouchInput();
// Empties both tables and the acceleration queue, and stops the device-orientation
// notifications when they are being generated.
void ShutdownInput();
int GetTouchCount();
bool GetTouch(int index, Touch& out);
int GetEmulatedMouseTouchCount();
bool IsMousePresent();
uint32_t GetTouchFrameNumber();

// Mode 0 drops the view's touches, mode 1 measures them in the game view; any other mode
// neither.
void SetViewTouchRouting(const std::shared_ptr<plat::ui::View>& view, int mode);
// 0 ignored, 1 game view, -1 neither.
int GetViewTouchRouting(const plat::ui::View* view);
// Whether the screen reports force touch (evaluated once); tests may set it.
void SetForceTouchCapable(bool capable);

// Puts records straight into the published table (tests of the table's readers).
void PublishTouchesForTests(const Touch* touches, int count);
