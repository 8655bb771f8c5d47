#pragma once

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plat::testing
{
// A recording stand-in for the engine's entry points (EngineEntry.h), linked into the shell's
// tests in place of the engine. Every call that tells the engine something is recorded as a
// line such as "EngineSetFocus(1)"; queries are answered from the fields below and recorded
// only when recordQueries is set. The pause and focus protocol and the screen record behave as
// the engine's do.
struct FakeEngine
{
    std::vector<std::string> calls;
    bool recordQueries = false;

    // State the engine keeps.
    int pauseState = 0;
    bool pauseMessageQueued = false;
    bool pauseTrueQueued = false;
    bool pauseFalseQueued = false;
    bool focused = false;
    int frames = 0;
    std::vector<void*> displays;
    ScreenManagerIPhoneState screen;

    // Answers.
    std::vector<int32_t> buildGraphicsAPIs {16, 11, 8};
    int targetFrameRate = 0;
    float targetContentScale = -1.0f;
    int appInBackgroundBehavior = 0;
    bool useOSAutorotation = true;
    bool deferTop = false, deferLeft = false, deferBottom = false, deferRight = false;
    bool hideHomeButton = false;
    int qualityAntiAliasing = -1; // -1: no quality settings, the caller's default
    int linearColorSpace = 0;
    bool wideColorGamut = false;
    int metalFramebufferOnly = 0;
    int disableDepthAndStencil = 0;

    // Engine start-up: the default player settings (every orientation, automatic rotation).
    int startOrientationRequest = 5;
    int startAutorotationMask = 1 | 2 | 4 | 8;
    // Runs inside EngineStartGraphics before the device is reported: what the engine's device
    // set-up asks of the shell (its main context, the main display's surface record).
    std::function<void()> onStartGraphics;
    // EngineStartGraphics reports the device to the shell (NotifyGraphicsInited) as the engine does.
    bool reportGraphicsInited = true;
    // Runs inside EngineFrameStep, after it is recorded (a script asking to quit, say).
    std::function<void()> onFrameStep;

    // The recorded calls whose names start with one of the given prefixes.
    std::vector<std::string> Calls(const std::vector<std::string>& prefixes) const;
    // Back to a fresh engine.
    void Reset();
};

FakeEngine& GetFakeEngine();
}

// What the fake's sensor and controller entries (SensorInput.h) recorded. Accelerations may
// arrive from any thread; the rest from the main thread.
struct EngineVector3
{
    float x = 0, y = 0, z = 0;
    bool operator==(const EngineVector3& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct EngineAcceleration
{
    EngineVector3 value;
    double timestamp = 0;
};
struct EngineSensorInput
{
    std::map<std::pair<int, int>, float> joystickAxes;
    std::map<int, bool> keys;
    std::vector<EngineAcceleration> accelerations;
    EngineVector3 gyroRotationRate, rotationRate, gravity, userAcceleration;
    float attitude[4] = {0, 0, 0, 1};
};
// A copy of the recorded input; Reset empties it.
EngineSensorInput GetEngineSensorInput();
void ResetEngineSensorInput();
// The answer of EngineAccelerometerFrequency (60 at start).
void EngineSetAccelerometerFrequency(int hertz);
