#pragma once

// The device's motion sensors and game controllers, turned into engine input.

// Lets gyroscope and device-motion updates start; off, and nothing turns it on.
extern bool gyroscopeFeature;
// Seconds between gyroscope and device-motion updates.
extern float gyroUpdateInterval;
// While on, vectors and the attitude follow the game's content orientation.
extern bool sensorOrientationCompensation;

void StartMotionSensors();
void StopMotionSensors();
void PollMotionSensors();
bool IsGyroAvailable();
// Whether the motion manager and the sensor queue exist.
bool MotionSensorsRunning();

constexpr int BTN_COUNT = 17;
void InitGameControllers();
void PollGameControllers();
void ReportJoystickButton(int joystick, int button, bool pressed);
// Forgets the controller framework, buttons and pause flags (tests).
void ResetGameControllers();
