// The player booted on the default data set with an accelerometer and a game pad: an
// accelerometer sample reaches the engine turned for the content orientation, and the pad's
// buttons, sticks, gravity and attitude reach the engine's input as joystick keys and axes, its
// buttons also on the row of every joystick. Runs in a process of its own (the engine starts
// once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Platform/Testing/InputHarness.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/GameController.h"
#include "PlatformDependent/iPhonePlayer/AccelerationQueue.h"
#include "PlatformDependent/iPhonePlayer/SensorInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <array>

namespace sensors_startup_tests
{
namespace
{
// (x, y, z) as it must reach the engine with the content in the orientation.
std::array<float, 3> Turned(int orientation, float x, float y, float z)
{
    switch (orientation)
    {
    case 2:
        return {-x, -y, z};
    case 3:
        return {-y, x, z};
    case 4:
        return {y, -x, z};
    default:
        return {x, y, z};
    }
}

std::array<float, 3> CurrentAcceleration()
{
    std::array<float, 3> value {};
    GetCurrentAcceleration(value[0], value[1], value[2]);
    return value;
}

TEST(SensorsStartup, AccelerometerSamplesAndAGamePadReachTheEnginesInput)
{
    plat::testing::ResetInputHardware();
    plat::testing::FitMotionSensors(true, false, false);
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::HarnessOptions options = bundle.Options();
    options.profile.frameworks.insert(plat::ui::kGameControllerFramework);
    {
        plat::testing::LifecycleHarness harness(options);
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(3));

        // The sample arrives on the sensor queue; the frames that follow see it.
        const int orientation = ShellContentOrientation();
        const std::array<float, 3> expected = Turned(orientation, 0.25f, -0.5f, -1.0f);
        ASSERT_TRUE(harness.Step([] { plat::testing::PushAccelerometer(0.25, -0.5, -1.0, 2.0); }));
        for (int i = 0; i < 2000 && CurrentAcceleration() != expected; ++i)
        {
            ASSERT_TRUE(harness.Frames(1));
            Thread::Sleep(0.001);
        }
        EXPECT_EQ(expected, CurrentAcceleration()) << "content orientation " << orientation;

        // A pad with button A down, its left stick pushed, and a motion profile of its own.
        std::shared_ptr<plat::ui::GameController> pad = plat::testing::AddExtendedPad();
        pad->extendedGamepad->buttonA = {0.75f, true};
        pad->extendedGamepad->leftThumbstick = {0.5f, 0.25f};
        plat::ui::MotionProfile motion;
        motion.gravity = {0, 0, -1};
        motion.attitude = {0, 0, 0.6, 0.8};
        motion.hasAttitudeAndRotationRate = true;
        pad->motion = motion;
        ASSERT_TRUE(harness.Frames(2));

        InputManager& input = GetInputManager();
        EXPECT_TRUE(input.GetKey(EngineGetKeyCode("joystick 1 button 14")));
        EXPECT_TRUE(input.GetKey(EngineGetKeyCode("joystick button 14")));
        EXPECT_FALSE(input.GetKey(EngineGetKeyCode("joystick button 15")));
        EXPECT_FLOAT_EQ(0.75f, input.GetJoystickAxis(1, 14));
        EXPECT_FLOAT_EQ(0.5f, input.GetJoystickAxis(1, 0));
        EXPECT_FLOAT_EQ(-0.25f, input.GetJoystickAxis(1, 1));
        EXPECT_FLOAT_EQ(-1.0f, input.GetJoystickAxis(1, 17));
        EXPECT_FLOAT_EQ(0.6f, input.GetJoystickAxis(1, 26));
        EXPECT_FLOAT_EQ(0.8f, input.GetJoystickAxis(1, 27));

        // Released on the pad: up in the engine at the next frame.
        pad->extendedGamepad->buttonA = {0, false};
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_FALSE(input.GetKey(EngineGetKeyCode("joystick 1 button 14")));
        EXPECT_FALSE(input.GetKey(EngineGetKeyCode("joystick button 14")));

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    plat::testing::ResetInputHardware();
}
}
}
