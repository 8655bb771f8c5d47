/*
 * Forwards a test's simulated sensor samples, pads and key presses to the static entry points of
 * the UI layer. The functions keep no state of their own: all of it lives in MotionManager,
 * GameController and SystemKeyboard, which ResetInputHardware clears together.
 */
#include "Platform/Testing/InputHarness.h"

#include "Platform/UI/TextInput.h"

namespace plat::testing
{
void FitMotionSensors(bool accelerometer, bool gyro, bool deviceMotion)
{
    ui::MotionManager::SetHardware(accelerometer, gyro, deviceMotion);
}

void PushAccelerometer(double x, double y, double z, double timestamp)
{
    ui::AccelerometerData sample;
    sample.acceleration = {x, y, z};
    sample.timestamp = timestamp;
    ui::MotionManager::PushAccelerometerSample(sample);
}

void SetGyro(double x, double y, double z)
{
    ui::MotionManager::SetGyroSample({x, y, z});
}

void SetDeviceMotion(const ui::DeviceMotion& motion)
{
    ui::MotionManager::SetDeviceMotionSample(motion);
}

std::shared_ptr<ui::GameController> AddExtendedPad()
{
    auto pad = std::make_shared<ui::GameController>();
    // The profile is set before Connect, so the pad is never connected without one; the standard
    // profile stays as constructed.
    pad->extendedGamepad = ui::ExtendedGamepadProfile();
    ui::GameController::Connect(pad);
    return pad;
}

std::shared_ptr<ui::GameController> AddStandardPad()
{
    auto pad = std::make_shared<ui::GameController>();
    pad->gamepad = ui::GamepadProfile();
    ui::GameController::Connect(pad);
    return pad;
}

bool TypeText(const plat::String& text)
{
    return ui::SystemKeyboard::Type(text);
}

bool PressDone()
{
    // Bar buttons go by index: 0 is Done, and PressCancel passes 1.
    return ui::SystemKeyboard::PressBarButton(0);
}

bool PressCancel()
{
    return ui::SystemKeyboard::PressBarButton(1);
}

bool PressReturn()
{
    return ui::SystemKeyboard::PressReturn();
}

void ResetInputHardware()
{
    ui::MotionManager::ResetHardware();
    ui::GameController::DisconnectAll();
    ui::SystemKeyboard::Reset();
}
}
