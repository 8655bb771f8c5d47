/*
 * Turns motion sensor readings and game controller state into calls on the engine's input
 * functions. Accelerometer samples are pushed through a sensor queue as they arrive, while
 * gyroscope, device motion and controllers are read when the poll functions run. The device's own
 * vectors and attitude are turned to match the content orientation before the engine gets them.
 * Controller buttons go out twice: once under the controller's number, and once merged over all
 * controllers through an array that each poll clears, fills and then sends. StartMotionSensors
 * must run before motion polling has anything but default values to send.
 */
#include "Classes/iPhone_Sensors.h"

#include "Classes/ZizavAppController.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/queues/OperationQueue.h"
#include "Platform/Core/Process.h"
#include "Platform/UI/GameController.h"
#include "Platform/UI/MotionManager.h"
#include "PlatformDependent/iPhonePlayer/SensorInput.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

// Read at each StartMotionSensors call, so a change takes effect at the next start and not before.
bool gyroscopeFeature = false;
float gyroUpdateInterval = 0.0f;
bool sensorOrientationCompensation = true;

namespace
{
using plat::ui::MotionQuaternion;
using plat::ui::MotionVector;

std::unique_ptr<plat::ui::MotionManager> s_Motion;
// The motion manager gets this queue as a raw pointer, so the queue has to exist before
// accelerometer updates start.
std::unique_ptr<plat::OperationQueue> s_SensorQueue;

bool s_ControllersInitialized = false;
bool s_ControllerClass = false;
// Key codes of the merged buttons, looked up once so that a poll need not format and resolve the
// names again.
int s_ButtonKeys[BTN_COUNT] = {};
// Holds the merged state of the poll in progress: true once one controller has reported the button
// down.
bool s_ButtonPressed[BTN_COUNT] = {};
// Flipped by the pause handler, then reported as button 0 and cleared by the next poll.
bool s_Paused[4] = {};
MotionQuaternion s_LastAttitude;
double s_LastAttitudeTime = 0.0;

MotionVector Remap(MotionVector v)
{
    // Turns a vector about the z axis, which leaves z unchanged. For {1, 2, 3}, orientation 2
    // gives {-1, -2, 3}, 3 gives {-2, 1, 3} and 4 gives {2, -1, 3}.
    if (!sensorOrientationCompensation)
        return v;
    switch (ShellContentOrientation())
    {
    case 2:
        return {-v.x, -v.y, v.z};
    case 3:
        return {-v.y, v.x, v.z};
    case 4:
        return {v.y, -v.x, v.z};
    default:
        return v;
    }
}

MotionQuaternion Multiply(const MotionQuaternion& a, const MotionQuaternion& b)
{
    // Hamilton product with components in the order x, y, z, w. It is not commutative, so callers
    // must keep the order of the operands.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

MotionQuaternion RemapAttitude(const MotionQuaternion& q)
{
    if (!sensorOrientationCompensation)
        return q;
    // Sine and cosine of 45 degrees, the half angle of a quarter turn about z. Multiplying on the
    // right applies the turn in the attitude's own frame. The identity attitude in orientation 3
    // becomes {0, 0, h, -h}; a negative w is still a valid attitude, since q and -q describe the
    // same rotation.
    const double h = 0.70710677;
    switch (ShellContentOrientation())
    {
    case 2:
        return Multiply(q, {0, 0, 1, 0});
    case 3:
        return Multiply(q, {0, 0, h, -h});
    case 4:
        return Multiply(q, {0, 0, -h, -h});
    default:
        return q;
    }
}

void OnAccelerometerSample(const plat::ui::AccelerometerData* data)
{
    // A callback without data still queues a sample, made of the default vector and timestamp 0.
    MotionVector a = data ? data->acceleration : MotionVector();
    a = Remap(a);
    EngineQueueAcceleration(float(a.x), float(a.y), float(a.z), data ? data->timestamp : 0.0);
}

void SetAxis(int joystick, int axis, float value)
{
    EngineSetJoystickAxis(joystick, axis, value);
}

void ReportButton(int joystick, int button, const plat::ui::ControllerButton& input)
{
    // The axis has the same number as the button, so a pressure of 0.75 on button 14 gives a
    // pressed key and axis 14 at 0.75.
    ReportJoystickButton(joystick, button, input.pressed);
    SetAxis(joystick, button, input.value);
}

void ReportDpad(int joystick, const plat::ui::ControllerDirectionPad& dpad)
{
    ReportButton(joystick, 4, dpad.up);
    ReportButton(joystick, 5, dpad.right);
    ReportButton(joystick, 6, dpad.down);
    ReportButton(joystick, 7, dpad.left);
}

void ReportVector(int joystick, int firstAxis, const MotionVector& v)
{
    SetAxis(joystick, firstAxis, float(v.x));
    SetAxis(joystick, firstAxis + 1, float(v.y));
    SetAxis(joystick, firstAxis + 2, float(v.z));
}

MotionQuaternion Normalized(MotionQuaternion q)
{
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero quaternion is returned as it is, because dividing by its length would yield NaN.
    if (length > 0)
    {
        q.x /= length;
        q.y /= length;
        q.z /= length;
        q.w /= length;
    }
    return q;
}

// Attitude from gravity alone, and the rotation rate since the previous estimate.
void EstimateFromGravity(const MotionVector& gravity, MotionVector& rate, MotionQuaternion& attitude)
{
    const double length = std::sqrt(gravity.x * gravity.x + gravity.y * gravity.y + gravity.z * gravity.z);
    MotionQuaternion current;
    // With almost no gravity there is no direction to use, so the attitude keeps its default value
    // and the division by length is skipped.
    if (length >= 1.1920929e-7)
    {
        const MotionVector g {gravity.x / length, gravity.y / length, gravity.z / length};
        const double u = -g.z;
        if (u >= 0.999999)
            current = {0, 0, 0, 1};
        else if (u < -0.999999)
            current = {0, 0, 1, 0};
        else
        {
            // Builds the shortest rotation that takes g to {0, 0, -1}. For g = {1, 0, 0}, u is 0
            // and s is about 1.414, which gives {0, 0.707, 0, 0.707}, a quarter turn about y. As u
            // nears -1, s nears 0, so that end is handled by the branch above.
            const double s = std::sqrt(2 * (u + 1));
            current = Normalized({-g.y / s, g.x / s, 0, s / 2});
        }
    }
    const double now = plat::Now();
    // This is a reference to the stored attitude, so the store at the end must stay after the last
    // use of it.
    const MotionQuaternion& p = s_LastAttitude;
    const double squared = p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w;
    // The inverse is the conjugate divided by the squared length. Multiplied by the current
    // attitude it leaves just the rotation made since the previous estimate.
    const MotionQuaternion inverse {-p.x / squared, -p.y / squared, -p.z / squared, p.w / squared};
    const MotionQuaternion d = Multiply(inverse, current);
    const double a = std::atan2(2 * (d.x * d.z + d.w * d.y), 1 - 2 * (d.x * d.x + d.y * d.y));
    // Rounding can push the sine slightly past 1 or -1, where asin would return NaN.
    const double b = std::asin(std::clamp(2 * (d.w * d.x - d.y * d.z), -1.0, 1.0));
    const double c = std::atan2(2 * (d.w * d.z + d.y * d.x), 1 - 2 * (d.x * d.x + d.z * d.z));
    // Angle over the time since the previous estimate (later minus earlier, so the rate has the
    // rotation's sign); a repeated poll at the same instant has no rate to tell.
    const double elapsed = now - s_LastAttitudeTime;
    const double scale = elapsed > 0 ? 1.0 / elapsed : 0.0;
    rate = {a * scale, b * scale, c * scale};
    attitude = current;
    s_LastAttitude = current;
    s_LastAttitudeTime = now;
}

int IndexOf(const plat::ui::GameController* controller)
{
    // Searches the current list by address, and gives -1 for a controller that is no longer in it.
    const auto list = plat::ui::GameController::Controllers();
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].get() == controller)
            return int(i);
    }
    return -1;
}
}

void StartMotionSensors()
{
    const bool existed = s_Motion != nullptr;
    if (!s_SensorQueue)
        s_SensorQueue = std::make_unique<plat::OperationQueue>("com.cobblecart.SensorQueue");
    if (!s_Motion)
        s_Motion = std::make_unique<plat::ui::MotionManager>();
    // This part also runs on a repeated call, so the gyroscope can be started later, or with a new
    // interval, without stopping first.
    if (gyroscopeFeature)
    {
        if (s_Motion->IsGyroAvailable())
            s_Motion->StartGyroUpdates(gyroUpdateInterval);
        if (s_Motion->IsDeviceMotionAvailable())
            s_Motion->StartDeviceMotionUpdates(gyroUpdateInterval);
    }
    // Accelerometer updates are started just once in the manager's lifetime.
    if (existed)
        return;
    // The engine gives samples per second and the manager takes seconds per sample: 60 becomes
    // 1/60. Zero means no updates, and the check also keeps it out of the division.
    const int frequency = EngineAccelerometerFrequency();
    if (s_Motion->IsAccelerometerAvailable() && frequency > 0)
        s_Motion->StartAccelerometerUpdates(s_SensorQueue.get(), 1.0 / frequency, &OnAccelerometerSample);
}

void StopMotionSensors()
{
    if (s_Motion)
    {
        s_Motion->StopGyroUpdates();
        s_Motion->StopDeviceMotionUpdates();
        s_Motion->StopAccelerometerUpdates();
    }
    // The queue runs what it was given before the manager goes.
    s_SensorQueue.reset();
    // With the manager gone, the next StartMotionSensors counts as a first start and sets up the
    // accelerometer again.
    s_Motion.reset();
}

bool MotionSensorsRunning()
{
    return s_Motion != nullptr && s_SensorQueue != nullptr;
}

void PollMotionSensors()
{
    // Readings that are absent keep these defaults and are still sent, so the engine does not hold
    // on to old values.
    MotionVector raw, rate, user, gravity;
    MotionQuaternion attitude;
    if (s_Motion)
    {
        if (std::optional<MotionVector> gyro = s_Motion->GyroRotationRate())
            raw = *gyro;
        if (std::optional<plat::ui::DeviceMotion> motion = s_Motion->DeviceMotionData())
        {
            attitude = motion->attitude;
            rate = motion->rotationRate;
            user = motion->userAcceleration;
            gravity = motion->gravity;
        }
    }
    raw = Remap(raw);
    rate = Remap(rate);
    user = Remap(user);
    gravity = Remap(gravity);
    EngineSetGyroRotationRate(float(raw.x), float(raw.y), float(raw.z));
    EngineSetRotationRate(float(rate.x), float(rate.y), float(rate.z));
    EngineSetUserAcceleration(float(user.x), float(user.y), float(user.z));
    EngineSetGravity(float(gravity.x), float(gravity.y), float(gravity.z));
    attitude = RemapAttitude(attitude);
    EngineSetAttitude(float(attitude.x), float(attitude.y), float(attitude.z), float(attitude.w));
}

bool IsGyroAvailable()
{
    // False until StartMotionSensors has created the manager. It tells of the hardware, not of
    // whether gyroscope updates are running.
    return s_Motion && s_Motion->IsGyroAvailable();
}

void InitGameControllers()
{
    if (s_ControllersInitialized)
        return;
    s_ControllersInitialized = true;
    plat::ui::GameController::RegisterClass();
    // The lookup result is kept until ResetGameControllers, so a class that appears later goes
    // unnoticed.
    s_ControllerClass = plat::LookupClass("GCController") != nullptr;
    for (int i = 0; i < BTN_COUNT; ++i)
    {
        char name[32];
        snprintf(name, sizeof name, "joystick button %d", i);
        s_ButtonKeys[i] = EngineGetKeyCode(name);
    }
}

void ReportJoystickButton(int joystick, int button, bool pressed)
{
    char name[48];
    snprintf(name, sizeof name, "joystick %d button %d", joystick, button);
    EngineSetKeyState(EngineGetKeyCode(name), pressed);
    // Valid buttons end at 16. The controller's own key has been set by this point; the check
    // guards the merged array below.
    if (!(button < BTN_COUNT))
        plat::AssertFailed("ReportAggregatedJoystickButton", "Classes/iPhone_Sensors", 424, "buttonNum < BTN_COUNT");
    s_ButtonPressed[button] = s_ButtonPressed[button] || pressed;
}

void PollGameControllers()
{
    InitGameControllers();
    // Without the class the list is empty, yet the code after the loop still runs and reports the
    // merged buttons as up.
    const auto controllers =
        s_ControllerClass ? plat::ui::GameController::Controllers() : std::vector<std::shared_ptr<plat::ui::GameController>>();
    // ReportJoystickButton can only turn entries on, so without this a released button would stay
    // down.
    std::fill(std::begin(s_ButtonPressed), std::end(s_ButtonPressed), false);
    for (size_t slot = 0; slot < controllers.size(); ++slot)
    {
        plat::ui::GameController& controller = *controllers[slot];
        const int joystick = int(slot) + 1;
        if (!controller.controllerPausedHandler)
        {
            controller.controllerPausedHandler = [](plat::ui::GameController& paused) {
                // The index is looked up at the time of the press, since the controller's place in
                // the list may have changed since the handler was installed.
                const int index = IndexOf(&paused);
                if (index >= 0 && index < 4)
                    s_Paused[index] = !s_Paused[index];
            };
        }
        // The extended profile wins when a controller offers both, so its buttons are reported
        // once.
        if (controller.extendedGamepad)
        {
            const auto& pad = *controller.extendedGamepad;
            SetAxis(joystick, 0, pad.leftThumbstick.x);
            // The vertical axis changes sign for the engine: a stick at 0.25 is sent as -0.25.
            SetAxis(joystick, 1, -pad.leftThumbstick.y);
            SetAxis(joystick, 2, pad.rightThumbstick.x);
            SetAxis(joystick, 3, -pad.rightThumbstick.y);
            ReportDpad(joystick, pad.dpad);
            ReportButton(joystick, 8, pad.leftShoulder);
            ReportButton(joystick, 9, pad.rightShoulder);
            ReportButton(joystick, 10, pad.leftTrigger);
            ReportButton(joystick, 11, pad.rightTrigger);
            ReportButton(joystick, 12, pad.buttonY);
            ReportButton(joystick, 13, pad.buttonB);
            ReportButton(joystick, 14, pad.buttonA);
            ReportButton(joystick, 15, pad.buttonX);
        }
        else if (controller.gamepad)
        {
            const auto& pad = *controller.gamepad;
            // The directional pad stands in for the left stick here and is also reported as
            // buttons 4 to 7. Buttons 10 and 11, the triggers, are left untouched.
            SetAxis(joystick, 0, pad.dpad.x);
            SetAxis(joystick, 1, -pad.dpad.y);
            ReportDpad(joystick, pad.dpad);
            ReportButton(joystick, 8, pad.leftShoulder);
            ReportButton(joystick, 9, pad.rightShoulder);
            ReportButton(joystick, 12, pad.buttonY);
            ReportButton(joystick, 13, pad.buttonB);
            ReportButton(joystick, 14, pad.buttonA);
            ReportButton(joystick, 15, pad.buttonX);
        }
        if (controller.motion)
        {
            const auto& motion = *controller.motion;
            ReportVector(joystick, 15, motion.gravity);
            ReportVector(joystick, 18, motion.userAcceleration);
            MotionVector rate = motion.rotationRate;
            MotionQuaternion attitude = motion.attitude;
            // Replaces both the rate and the attitude with values worked out from gravity.
            if (motion.hasAttitudeAndRotationRate == false)
                EstimateFromGravity(motion.gravity, rate, attitude);
            ReportVector(joystick, 21, rate);
            SetAxis(joystick, 24, float(attitude.x));
            SetAxis(joystick, 25, float(attitude.y));
            SetAxis(joystick, 26, float(attitude.z));
            SetAxis(joystick, 27, float(attitude.w));
        }
        // Controllers past the fourth have no pause flag: their button 0 stays up.
        const bool paused = slot < 4 && s_Paused[slot];
        ReportJoystickButton(joystick, 0, paused);
        // Clearing after the report makes a pause press last for a single poll.
        if (slot < 4)
            s_Paused[slot] = false;
    }
    // Sent after the loop, when each controller has added its buttons.
    for (int i = 0; i < BTN_COUNT; ++i)
        EngineSetKeyState(s_ButtonKeys[i], s_ButtonPressed[i]);
}

void ResetGameControllers()
{
    // Makes the next poll look up the class and refill the key codes, which is why those are not
    // cleared here.
    s_ControllersInitialized = false;
    s_ControllerClass = false;
    std::fill(std::begin(s_ButtonPressed), std::end(s_ButtonPressed), false);
    std::fill(std::begin(s_Paused), std::end(s_Paused), false);
    s_LastAttitude = MotionQuaternion();
    s_LastAttitudeTime = 0.0;
}
