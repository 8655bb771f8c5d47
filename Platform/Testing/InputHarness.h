#pragma once

#include "Platform/Core/values/PlatformString.h"
#include "Platform/UI/GameController.h"
#include "Platform/UI/MotionManager.h"

#include <memory>

namespace plat::testing
{
// Test control of the input hardware: motion sensors, game pads and the system keyboard.
// Everything is unavailable until a test fits it; ResetInputHardware takes it all away.

// Fits the sensors (the game-controller framework is a device-profile matter).
void FitMotionSensors(bool accelerometer, bool gyro, bool deviceMotion);
void PushAccelerometer(double x, double y, double z, double timestamp);
void SetGyro(double x, double y, double z);
void SetDeviceMotion(const ui::DeviceMotion& motion);

// A pad with the extended profile (or the standard one), connected at once.
std::shared_ptr<ui::GameController> AddExtendedPad();
std::shared_ptr<ui::GameController> AddStandardPad();

// The system keyboard: types into the first responder; Done and Cancel of its bar; return key.
bool TypeText(const plat::String& text);
bool PressDone();
bool PressCancel();
bool PressReturn();

void ResetInputHardware();
}
