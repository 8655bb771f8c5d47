#include "PlatformDependent/iPhonePlayer/SensorInput.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
std::mutex s_Mutex;
EngineSensorInput s_Input;
std::atomic<int> s_Frequency{60};

constexpr int kJoystickButton0 = 330;
constexpr int kButtonsPerJoystick = 20;
}

void EngineSetJoystickAxis(int joystick, int axis, float value)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input.joystickAxes[{joystick, axis}] = value;
}

void EngineSetKeyState(int keyCode, bool pressed)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input.keys[keyCode] = pressed;
}

int EngineGetKeyCode(const char* name)
{
    if (name == nullptr)
        return 0;
    int joystick = 0, button = 0, used = 0;
    if (sscanf(name, "joystick button %d%n", &button, &used) == 1 && name[used] == '\0' && button >= 0 &&
        button < kButtonsPerJoystick)
        return kJoystickButton0 + button;
    if (sscanf(name, "joystick %d button %d%n", &joystick, &button, &used) == 2 && name[used] == '\0' &&
        joystick >= 1 && joystick <= 8 && button >= 0 && button < kButtonsPerJoystick)
        return kJoystickButton0 + kButtonsPerJoystick * joystick + button;
    return 0;
}

void EngineQueueAcceleration(float x, float y, float z, double timestamp)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input.accelerations.push_back({{x, y, z}, timestamp});
}

void EngineSetGyroRotationRate(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input.gyroRotationRate = {x, y, z};
}

void EngineSetRotationRate(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input.rotationRate = {x, y, z};
}

void EngineSetGravity(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input.gravity = {x, y, z};
}

void EngineSetUserAcceleration(float x, float y, float z)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input.userAcceleration = {x, y, z};
}

void EngineSetAttitude(float x, float y, float z, float w)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input.attitude[0] = x;
    s_Input.attitude[1] = y;
    s_Input.attitude[2] = z;
    s_Input.attitude[3] = w;
}

int EngineAccelerometerFrequency()
{
    return s_Frequency.load();
}

void EngineSetAccelerometerFrequency(int hertz)
{
    s_Frequency.store(hertz);
}

EngineSensorInput GetEngineSensorInput()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Input;
}

void ResetEngineSensorInput()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Input = EngineSensorInput();
}
