#pragma once

// The engine's input entries for sensors and game controllers. Keys and joystick axes go to
// the input manager; accelerations are queued per touch frame (AccelerationQueue.h) and may
// arrive from any thread; the motion readings are kept as the shell reported them last.
void EngineSetJoystickAxis(int joystick, int axis, float value);
void EngineSetKeyState(int keyCode, bool pressed);
// The input manager's code for a key name ("joystick button 0", "joystick 1 button 0"); 0 for
// a name it does not know.
int EngineGetKeyCode(const char* name);
void EngineQueueAcceleration(float x, float y, float z, double timestamp);
void EngineSetGyroRotationRate(float x, float y, float z);
void EngineSetRotationRate(float x, float y, float z);
void EngineSetGravity(float x, float y, float z);
void EngineSetUserAcceleration(float x, float y, float z);
void EngineSetAttitude(float x, float y, float z, float w);
// The player setting "accelerometerFrequency" in Hz (60 without player settings).
int EngineAccelerometerFrequency();

// The motion readings the shell reported last.
struct EngineMotionValues
{
    float gyroRotationRate[3] = {0, 0, 0};
    float rotationRate[3] = {0, 0, 0};
    float gravity[3] = {0, 0, 0};
    float userAcceleration[3] = {0, 0, 0};
    float attitude[4] = {0, 0, 0, 1};
};
EngineMotionValues GetEngineMotionValues();
