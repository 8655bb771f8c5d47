/*
 * Passes key and joystick input straight on to the input manager, while motion readings overwrite
 * one static record that GetEngineMotionValues returns as a copy. Each motion setter replaces only
 * its own reading, so a copy taken between two setters mixes new and old values. Key and axis
 * changes that come while there is no input manager are dropped, not kept for later.
 */
#include "PlatformDependent/iPhonePlayer/SensorInput.h"

#include "PlatformDependent/iPhonePlayer/AccelerationQueue.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
// Main thread only, like the shell's motion refresh that writes it.
EngineMotionValues s_Motion;

// The target must hold at least three floats; the four-part attitude is written by
// EngineSetAttitude itself.
void Store(float* target, float x, float y, float z)
{
    target[0] = x;
    target[1] = y;
    target[2] = z;
}
}

void EngineSetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

void EngineSetKeyState(int keyCode, bool pressed)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, pressed);
}

int EngineGetKeyCode(const char* name)
{
    return name != nullptr ? StringToKey(name) : 0;
}

void EngineQueueAcceleration(float x, float y, float z, double timestamp)
{
    // The sample is filed under the touch frame current at this call, whatever its timestamp says.
    QueueAccelerationSample(x, y, z, timestamp, GetTouchFrameNumber());
}

void EngineSetGyroRotationRate(float x, float y, float z)
{
    Store(s_Motion.gyroRotationRate, x, y, z);
}

void EngineSetRotationRate(float x, float y, float z)
{
    Store(s_Motion.rotationRate, x, y, z);
}

void EngineSetGravity(float x, float y, float z)
{
    Store(s_Motion.gravity, x, y, z);
}

void EngineSetUserAcceleration(float x, float y, float z)
{
    Store(s_Motion.userAcceleration, x, y, z);
}

void EngineSetAttitude(float x, float y, float z, float w)
{
    s_Motion.attitude[0] = x;
    s_Motion.attitude[1] = y;
    s_Motion.attitude[2] = z;
    s_Motion.attitude[3] = w;
}

int EngineAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->accelerometerFrequency : 60;
}

EngineMotionValues GetEngineMotionValues()
{
    return s_Motion;
}
