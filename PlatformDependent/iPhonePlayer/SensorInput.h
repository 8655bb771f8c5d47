#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

// The engine's input entries for sensors and joysticks, kept as the input manager will read
// them. Accelerations may arrive from any thread; the rest from the main thread.
void EngineSetJoystickAxis(int joystick, int axis, float value);
void EngineSetKeyState(int keyCode, bool pressed);
// The key code of a key name: "joystick button N" is 330 + N, "joystick J button N" is
// 330 + 20 J + N (J 1 to 8, N 0 to 19); 0 for any other name.
int EngineGetKeyCode(const char* name);
void EngineQueueAcceleration(float x, float y, float z, double timestamp);
void EngineSetGyroRotationRate(float x, float y, float z);
void EngineSetRotationRate(float x, float y, float z);
void EngineSetGravity(float x, float y, float z);
void EngineSetUserAcceleration(float x, float y, float z);
void EngineSetAttitude(float x, float y, float z, float w);
// The player setting "accelerometerFrequency" in Hz (60 by default).
int EngineAccelerometerFrequency();
void EngineSetAccelerometerFrequency(int hertz);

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

// What the entries above stored.
struct EngineSensorInput
{
    std::map<std::pair<int, int>, float> joystickAxes;
    std::map<int, bool> keys;
    std::vector<EngineAcceleration> accelerations;
    EngineVector3 gyroRotationRate, rotationRate, gravity, userAcceleration;
    float attitude[4] = {0, 0, 0, 1};
};
// A copy of the stored input; Reset empties it.
EngineSensorInput GetEngineSensorInput();
void ResetEngineSensorInput();
