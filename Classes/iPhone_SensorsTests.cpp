/*
 * Runs the shell in a test harness with simulated sensors and controllers, and checks what reaches
 * the engine. A typical test fits hardware or adds pads, starts the shell, calls the start or poll
 * functions, and then reads the recorded engine input. The code under test keeps its state in
 * globals, so the fixture resets hardware, recorded input and controller state around each test.
 */
#include "Classes/ShellTesting.h"
#include "Classes/iPhone_Sensors.h"

#include "Platform/Testing/InputHarness.h"
#include "Platform/Testing/EngineEntryFake.h"
#include "PlatformDependent/iPhonePlayer/SensorInput.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

namespace
{
using plat::testing::AddExtendedPad;
using plat::testing::AddStandardPad;

class SensorsTests : public ShellTests
{
protected:
    void SetUp() override
    {
        ShellTests::SetUp();
        Reset();
    }
    void TearDown() override
    {
        // Stops first, so that the manager and its queue are gone before the simulated hardware is
        // reset.
        StopMotionSensors();
        Reset();
        ShellTests::TearDown();
    }
    void Reset()
    {
        plat::testing::ResetInputHardware();
        ResetEngineSensorInput();
        ResetGameControllers();
        // A frequency above zero lets the accelerometer start; a test that wants none overrides it
        // after SetUp.
        EngineSetAccelerometerFrequency(60);
        gyroscopeFeature = false;
        gyroUpdateInterval = 0;
    }
    void StartWithControllerFramework()
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        // The framework has to be in the profile before the shell starts, because the class lookup
        // is done once and its result kept.
        profile.frameworks.insert(plat::ui::kGameControllerFramework);
        Prepare(profile);
        ASSERT_TRUE(Start()) << Why();
    }
    static float Axis(int joystick, int axis)
    {
        const auto input = GetEngineSensorInput();
        auto it = input.joystickAxes.find({joystick, axis});
        // An axis that was never reported gives -99, which sets it apart from one reported as 0.
        return it == input.joystickAxes.end() ? -99.0f : it->second;
    }
    static bool Key(const char* name)
    {
        const auto input = GetEngineSensorInput();
        auto it = input.keys.find(EngineGetKeyCode(name));
        // False both for a key that is up and for one never reported; KeyReported tells the two
        // apart.
        return it != input.keys.end() && it->second;
    }
    std::string Why()
    {
        // Joins the abort reason, failed check and exit status into the failure message, with -1
        // when there is no exit status.
        return H().AbortReason().value_or("") + H().FailedCheck().value_or("") +
               std::to_string(H().ExitStatus().value_or(-1));
    }
    // The vector as it must reach the engine with the content in the orientation.
    static EngineVector3 Turned(int orientation, float x, float y, float z)
    {
        // Written out separately because the function under test is local to its own source file.
        // The two must be changed together.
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
    static bool KeyReported(const char* name)
    {
        // Looks for the key's presence alone, whatever its state.
        return GetEngineSensorInput().keys.count(EngineGetKeyCode(name)) != 0;
    }
};

TEST_F(SensorsTests, WithoutSensorsEverythingReadsZero)
{
    ASSERT_TRUE(Start()) << Why();
    StartMotionSensors();
    EXPECT_TRUE(MotionSensorsRunning());
    EXPECT_FALSE(IsGyroAvailable());
    PollMotionSensors();
    const auto input = GetEngineSensorInput();
    EXPECT_EQ(input.gravity, EngineVector3());
    EXPECT_EQ(input.gyroRotationRate, EngineVector3());
    // No device motion reads as the identity attitude, turned for the content orientation.
    const int orientation = ShellContentOrientation();
    // The expected w is that of the turn itself, as the identity attitude adds nothing: a quarter
    // turn gives -0.7071 and a half turn 0. The sign matters here, although both signs mean the
    // same rotation.
    const float w = orientation == 3 || orientation == 4 ? -0.70710677f : orientation == 2 ? 0.0f
                                                                                           : 1.0f;
    EXPECT_FLOAT_EQ(input.attitude[3], w) << orientation;
    EXPECT_TRUE(input.accelerations.empty());
    StopMotionSensors();
    EXPECT_FALSE(MotionSensorsRunning());
}

TEST_F(SensorsTests, AccelerometerSamplesFollowTheContentOrientation)
{
    plat::testing::FitMotionSensors(true, false, false);
    ASSERT_TRUE(Start()) << Why();
    ASSERT_TRUE(H().Rotate(4));
    ASSERT_TRUE(H().RunTurns(1));
    const int orientation = ShellContentOrientation();
    // The test accepts either landscape orientation and derives the expected vector from the one
    // it finds.
    EXPECT_TRUE(orientation == 3 || orientation == 4) << orientation;
    StartMotionSensors();
    plat::testing::PushAccelerometer(1, 2, 3, 0.5);
    StopMotionSensors(); // the sensor queue runs what it was given first
    const auto input = GetEngineSensorInput();
    ASSERT_EQ(input.accelerations.size(), 1u);
    EXPECT_EQ(input.accelerations[0].value, Turned(orientation, 1, 2, 3)) << "content orientation " << orientation;
    if (orientation == 4)
    {
        EXPECT_EQ(input.accelerations[0].value, (EngineVector3 {2, -1, 3}));
    }
    EXPECT_EQ(input.accelerations[0].timestamp, 0.5);
}

TEST_F(SensorsTests, NoAccelerometerUpdatesAtFrequencyZero)
{
    plat::testing::FitMotionSensors(true, false, false);
    // Must come before StartMotionSensors, which reads the frequency when it creates the manager.
    EngineSetAccelerometerFrequency(0);
    ASSERT_TRUE(Start()) << Why();
    StartMotionSensors();
    plat::testing::PushAccelerometer(1, 2, 3, 0.5);
    StopMotionSensors();
    EXPECT_TRUE(GetEngineSensorInput().accelerations.empty());
}

TEST_F(SensorsTests, GyroscopeStartsOnlyWithTheFeatureSwitch)
{
    plat::testing::FitMotionSensors(false, true, true);
    plat::testing::SetGyro(0.5, 0.25, 1);
    ASSERT_TRUE(Start()) << Why();
    StartMotionSensors();
    // The hardware is found even though the switch is off; just the updates are held back, so the
    // poll below sends zeros.
    EXPECT_TRUE(IsGyroAvailable());
    PollMotionSensors();
    EXPECT_EQ(GetEngineSensorInput().gyroRotationRate, EngineVector3());

    gyroscopeFeature = true;
    gyroUpdateInterval = 0.1f;
    // A second start without a stop in between is enough to begin gyroscope updates.
    StartMotionSensors();
    PollMotionSensors();
    EXPECT_EQ(GetEngineSensorInput().gyroRotationRate, Turned(ShellContentOrientation(), 0.5f, 0.25f, 1));
}

TEST_F(SensorsTests, WithoutTheFrameworkTheAggregatedButtonsAreReportedUp)
{
    ASSERT_TRUE(Start()) << Why();
    // The pad is attached, but the profile lacks the framework, so the poll works with an empty
    // controller list.
    AddExtendedPad()->extendedGamepad->buttonA = {1, true};
    PollGameControllers();
    EXPECT_TRUE(KeyReported("joystick button 14"));
    EXPECT_FALSE(Key("joystick button 14"));
    EXPECT_FALSE(KeyReported("joystick 1 button 14"));
}

TEST_F(SensorsTests, AButtonIsDownWhenItIsDownOnAnyController)
{
    StartWithControllerFramework();
    auto first = AddExtendedPad();
    auto second = AddExtendedPad();
    // Just the second pad is pressed, so the merged key can be down only through the merge, not
    // through the first controller.
    second->extendedGamepad->buttonA = {0.75f, true};
    second->extendedGamepad->leftThumbstick = {0.5f, 0.25f};
    second->extendedGamepad->rightTrigger = {0.5f, true};
    PollGameControllers();
    EXPECT_TRUE(Key("joystick button 14"));
    EXPECT_FALSE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick 2 button 14"));
    EXPECT_EQ(Axis(2, 14), 0.75f);
    EXPECT_EQ(Axis(2, 0), 0.5f);
    EXPECT_EQ(Axis(2, 1), -0.25f);
    EXPECT_TRUE(Key("joystick 2 button 11"));
    EXPECT_EQ(Axis(2, 11), 0.5f);

    second->extendedGamepad->buttonA = {0, false};
    // The merged state is rebuilt at each poll, so the release shows at once.
    PollGameControllers();
    EXPECT_FALSE(Key("joystick button 14"));
}

TEST_F(SensorsTests, AStandardPadReportsItsDpadTwiceAndNoTriggers)
{
    StartWithControllerFramework();
    auto pad = AddStandardPad();
    // The x and y values feed axes 0 and 1, while the up and right buttons feed keys and axes 4
    // and 5. Both sets have to be filled in.
    pad->gamepad->dpad.x = 1;
    pad->gamepad->dpad.y = 1;
    pad->gamepad->dpad.up = {1, true};
    pad->gamepad->dpad.right = {1, true};
    PollGameControllers();
    EXPECT_EQ(Axis(1, 0), 1.0f);
    EXPECT_EQ(Axis(1, 1), -1.0f);
    EXPECT_TRUE(Key("joystick 1 button 4"));
    EXPECT_TRUE(Key("joystick 1 button 5"));
    EXPECT_FALSE(Key("joystick 1 button 6"));
    EXPECT_EQ(Axis(1, 4), 1.0f);
    EXPECT_EQ(Axis(1, 10), -99.0f);
    EXPECT_FALSE(KeyReported("joystick 1 button 10"));
}

TEST_F(SensorsTests, PausePressesToggle)
{
    StartWithControllerFramework();
    auto pad = AddExtendedPad();
    PollGameControllers(); // installs the pause handler
    ASSERT_TRUE(pad->controllerPausedHandler);
    pad->PressPause();
    PollGameControllers();
    EXPECT_TRUE(Key("joystick 1 button 0"));
    // No press came since the last poll, and that poll cleared the flag, so button 0 goes up
    // again.
    PollGameControllers();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    // Two presses between polls flip the flag on and off again, so no press is reported.
    pad->PressPause();
    pad->PressPause();
    PollGameControllers();
    EXPECT_FALSE(Key("joystick 1 button 0"));
}

TEST_F(SensorsTests, GravityStraightDownGivesTheIdentityAttitude)
{
    StartWithControllerFramework();
    auto pad = AddExtendedPad();
    plat::ui::MotionProfile motion;
    // With gravity along -z, u is exactly 1 and the estimate takes the identity branch.
    motion.gravity = {0, 0, -1};
    motion.userAcceleration = {0.1, 0.2, 0.3};
    motion.hasAttitudeAndRotationRate = false;
    pad->motion = motion;
    PollGameControllers();
    EXPECT_EQ(Axis(1, 15), 0.0f);
    EXPECT_EQ(Axis(1, 17), -1.0f);
    EXPECT_FLOAT_EQ(Axis(1, 19), 0.2f);
    // Axes 21 to 23 hold the rate and 24 to 26 the attitude's x, y and z. The previous attitude
    // was reset to identity too, so the rotation between the two is zero whatever time has passed.
    for (int axis = 21; axis <= 26; ++axis)
        EXPECT_EQ(Axis(1, axis), 0.0f) << axis;
    EXPECT_EQ(Axis(1, 27), 1.0f);
}

TEST_F(SensorsTests, AButtonPastTheAggregateIsAFailedCheck)
{
    ASSERT_TRUE(Start()) << Why();
    // The last valid button is 16, so 17 is the first to fail. Running it as a harness step lets
    // the test read the failed check afterwards.
    H().Step([] { ReportJoystickButton(1, 17, true); });
    ASSERT_TRUE(H().FailedCheck());
    EXPECT_NE(H().FailedCheck()->find("buttonNum < BTN_COUNT"), std::string::npos);
}
}
