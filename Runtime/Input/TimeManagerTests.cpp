/*
 * Drives the time manager with a manual clock, so that each frame's length is chosen by the test.
 * Most tests begin with two frames of length 0: the first consumes the after-reset flag and the
 * second takes the fixed 0.02 pause step, after which frames follow the clock. Exact comparisons
 * are used where the arithmetic is repeatable, tolerances where decimal values are rounded.
 */
#include "Runtime/Input/TimeManager.h"

#include "Platform/Core/queues/Clock.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
class TimeManagerTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { TimeManager::RegisterClass(); }

    void SetUp() override
    {
        // The clock must be in place before the manager is created, because its constructor reads
        // the time as its origin.
        plat::SetClock(&clock);
        ResetTimeSinceStartup();
        ObjectSystemTest::SetUp();
        time = CreateObjectOfType<TimeManager>(kMemManager);
        // The constructor leaves time scale and maximum steps at 0; without this the scaled time
        // would not move.
        time->Reset();
        SetGlobalManager(kTimeManagerSlot, time);
    }

    void TearDown() override
    {
        // The base class shuts down while the manual clock is still set; the clock is a member and
        // must not stay registered beyond the test.
        ObjectSystemTest::TearDown();
        plat::SetClock(nullptr);
        ResetTimeSinceStartup();
    }

    // Advances the clock, then starts a frame.
    void Frame(double seconds)
    {
        clock.Advance(seconds);
        time->Update();
    }

    // Running until false also makes the frame record active again, so GetCurTime reads frame time
    // afterwards.
    int RunFixedSteps()
    {
        int steps = 0;
        while (time->StepFixedTime())
            ++steps;
        return steps;
    }

    plat::ManualClock clock {1000.0};
    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTests, ResetGivesTheDefaults)
{
    EXPECT_FLOAT_EQ(0.02f, time->GetFixedDeltaTime());
    EXPECT_EQ(0.33333334f, time->GetMaximumTimestep());
    EXPECT_EQ(1.0f, time->GetTimeScale());
    EXPECT_FLOAT_EQ(0.03f, time->GetMaximumParticleTimestep());
    EXPECT_EQ(time, &GetTimeManager());
}

TEST_F(TimeManagerTests, FirstFramesAfterAResetConsumeTheFlagsThenRestartSmoothing)
{
    // The half second goes into unscaled time only; the delta of 0.02 is what ResetTime left for a
    // playing session.
    Frame(0.5);
    EXPECT_EQ(1, time->GetFrameCount());
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());

    // The first-frame-after-pause rule: one 0.02 step, whatever the clock says.
    Frame(0.1);
    EXPECT_EQ(2, time->GetFrameCount());
    EXPECT_EQ(static_cast<double>(0.02f), time->GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, time->GetInvDeltaTime());
    EXPECT_FLOAT_EQ(0.02f, time->GetSmoothDeltaTime());
    // The active copy was taken before the weight was cleared for the next frame, so the two
    // records differ here.
    EXPECT_FLOAT_EQ(0.2f, time->GetActiveTime().smoothingWeight);
    EXPECT_EQ(0.0f, time->GetFrameTime().smoothingWeight);

    Frame(0.016);
    // The pause step put the origin at 0.6 - 0.02 = 0.58, and the clock now reads 0.616.
    EXPECT_NEAR(0.036, time->GetCurTime(), 1e-9);
    EXPECT_NEAR(0.016f, time->GetDeltaTime(), 1e-6);
    EXPECT_NEAR(0.016f, time->GetSmoothDeltaTime(), 1e-6);

    Frame(0.032);
    EXPECT_NEAR(0.068, time->GetCurTime(), 1e-9);
    // Second frame of the restarted average: the weight is 0.2 * 0.8 + 0.2 = 0.36, k is 0.556 and
    // the result is about 0.0249.
    float k = 0.2f / 0.36f;
    EXPECT_NEAR(0.032f * k + 0.016f * (1 - k), time->GetSmoothDeltaTime(), 1e-6);
    // All four frames count in real time: 0.5 + 0.1 + 0.016 + 0.032.
    EXPECT_NEAR(0.648, time->GetActiveTime().unscaledTime, 1e-9);
    EXPECT_NEAR(0.032f, time->GetUnscaledDeltaTime(), 1e-6);
}

TEST_F(TimeManagerTests, TimeScaleOneFollowsTheClockAtFullPrecision)
{
    Frame(0);
    Frame(0);
    // The pause step left the origin at -0.02 (as a float widened); the frame time is
    // now the clock minus that origin, computed in double.
    clock.Set(1000.0 + 1.0 / 3.0);
    time->Update();
    // Repeats the subtraction of 1000 instead of using 1.0 / 3.0, because the rounding has to
    // match bit for bit.
    double expected = ((1000.0 + 1.0 / 3.0) - 1000.0) + static_cast<double>(0.02f);
    EXPECT_EQ(expected, time->GetCurTime());
    double previous = static_cast<double>(0.02f);
    // Shows that the chosen time can tell the two paths apart: adding a float delta would give
    // another value.
    EXPECT_NE(previous + static_cast<float>(expected - previous), time->GetCurTime());
}

TEST_F(TimeManagerTests, ALongFrameIsClampedToTheMaximumTimestep)
{
    Frame(0);
    Frame(0);
    // Catches up first, so that the count below covers the long frame alone.
    RunFixedSteps();
    double before = time->GetCurTime();
    Frame(2.0);
    EXPECT_FLOAT_EQ(0.33333334f, time->GetDeltaTime());
    EXPECT_NEAR(before + 0.33333334, time->GetCurTime(), 1e-7);
    int steps = RunFixedSteps();
    // 0.3333 / 0.02 is about 16.7, so 16 whole steps fit and about 0.013 seconds stay behind; 17
    // is tolerated.
    EXPECT_TRUE(steps == 16 || steps == 17) << steps;
    EXPECT_LE(time->GetFixedTime(), time->GetCurTime());
    EXPECT_LT(time->GetCurTime() - time->GetFixedTime(), 0.02);
    // The clamped time is absorbed: the next frame measures from this one.
    Frame(0.01);
    EXPECT_NEAR(0.01f, time->GetDeltaTime(), 1e-6);
}

TEST_F(TimeManagerTests, FramesCloserThanTheMinimumStillAdvance)
{
    Frame(0);
    Frame(0);
    double before = time->GetCurTime();
    Frame(0);
    EXPECT_EQ(before + 1e-5f, time->GetCurTime());
    EXPECT_FLOAT_EQ(1e-5f, time->GetDeltaTime());
    // The delta does not exceed 1e-5, so the inverse is 1 and not 100000.
    EXPECT_EQ(1.0f, time->GetInvDeltaTime());
}

TEST_F(TimeManagerTests, ScaledTimeAdvancesByScaleTimesElapsed)
{
    time->SetTimeScale(0.5f);
    Frame(0);
    Frame(0);
    // The pause step is scaled as well: 0.02 * 0.5.
    EXPECT_FLOAT_EQ(0.01f, time->GetDeltaTime());
    double before = time->GetCurTime();
    Frame(0.1);
    // Exact because Update narrows the elapsed time to float before scaling it.
    EXPECT_EQ(before + 0.5f * 0.1f, time->GetCurTime());
    EXPECT_NEAR(0.1f, time->GetUnscaledDeltaTime(), 1e-6);
}

TEST_F(TimeManagerTests, TimeScaleZeroStopsFrameAndFixedTime)
{
    Frame(0);
    Frame(0);
    RunFixedSteps();
    time->SetTimeScale(0.0f);
    Frame(0.1);
    double stopped = time->GetCurTime();
    // Runs a step if one is still due, so that the loop below starts caught up.
    RunFixedSteps();
    double fixedUnscaled = time->GetFixedTimeRecord().unscaledTime;
    // Several frames show that real time passing at scale 0 is not saved up.
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.1);
        EXPECT_EQ(stopped, time->GetCurTime());
        EXPECT_EQ(0.0f, time->GetDeltaTime());
        EXPECT_EQ(1.0f, time->GetInvDeltaTime());
        EXPECT_EQ(0, RunFixedSteps());
        EXPECT_EQ(fixedUnscaled, time->GetFixedTimeRecord().unscaledTime);
    }
}

TEST_F(TimeManagerTests, FixedStepsUseTheFixedRecordAndCatchUp)
{
    // At scale 2 the pause step is 0.04, exactly twice 0.02 in float, so the second step lands on
    // the frame time and still counts as due.
    time->SetTimeScale(2.0f);
    Frame(0);
    EXPECT_TRUE(time->IsFixedStepDue());
    // The first step after a reset runs at the unchanged fixed time.
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_EQ(0.0, time->GetFixedTime());
    EXPECT_TRUE(time->IsUsingFixedTimeStep());
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_FALSE(time->IsUsingFixedTimeStep());

    Frame(0);
    const double step = static_cast<double>(0.02f);
    EXPECT_EQ(static_cast<double>(0.04f), time->GetCurTime());
    EXPECT_TRUE(time->IsFixedStepDue());
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_EQ(step, time->GetCurTime());
    EXPECT_EQ(0.0, time->GetActiveTime().previousTime);
    const FrameTimeRecord& frame = time->GetFrameTime();
    // The first step is 0.02 scaled seconds behind the frame, which is 0.01 real seconds at scale
    // 2.
    EXPECT_EQ(frame.unscaledTime + (time->GetFixedTime() - frame.currentTime) / 2.0, time->GetActiveTime().unscaledTime);
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_EQ(step + step, time->GetCurTime());
    EXPECT_FALSE(time->IsFixedStepDue());
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_EQ(static_cast<double>(0.04f), time->GetCurTime());
}

TEST_F(TimeManagerTests, LevelLoadRestartsTheFirstFrames)
{
    Frame(0);
    Frame(0);
    Frame(0.25);
    // About 0.27: the pause step of 0.02 plus 0.25.
    double loadedAt = time->GetCurTime();
    time->OnLevelLoaded();
    EXPECT_EQ(-loadedAt, time->GetLevelLoadOffset());
    EXPECT_EQ(0.0, time->GetTimeSinceLevelLoad());
    Frame(0.5);
    // A full second passes over these two frames, yet scaled time moves only by the second one's
    // 0.02.
    EXPECT_EQ(loadedAt, time->GetCurTime());
    Frame(0.5);
    EXPECT_EQ(loadedAt + 0.02f, time->GetCurTime());
    EXPECT_NEAR(0.02, time->GetTimeSinceLevelLoad(), 1e-9);
}

TEST_F(TimeManagerTests, PauseMakesTheNextFrameOneFixedSizeStep)
{
    Frame(0);
    Frame(0);
    Frame(0.016);
    time->SetFirstFrameAfterPause();
    double before = time->GetCurTime();
    Frame(30.0);
    EXPECT_EQ(before + 0.02f, time->GetCurTime());
    // The frame after the pause step restarts the smoothing at its own delta.
    Frame(0.016);
    // Equal to the last bit, since k is exactly 1 and the old average is multiplied by 0.
    EXPECT_EQ(time->GetDeltaTime(), time->GetSmoothDeltaTime());
}

TEST_F(TimeManagerTests, ResetTimeZeroesTheClocksAndCounts)
{
    Frame(0);
    Frame(0.3);
    EXPECT_EQ(2, time->GetRenderFrameCount());
    time->ResetTime(false);
    EXPECT_EQ(0, time->GetFrameCount());
    EXPECT_EQ(0, time->GetRenderFrameCount());
    EXPECT_EQ(0.0, time->GetCurTime());
    EXPECT_EQ(0.0f, time->GetDeltaTime());
    // A reset outside play gives an inverse of 0, unlike Update, which gives 1 for a zero delta.
    EXPECT_EQ(0.0f, time->GetInvDeltaTime());
    EXPECT_EQ(0.0, time->GetRealtimeSinceStartup());
    clock.Advance(1.5);
    // Advances without an Update, as this getter reads the clock itself.
    EXPECT_DOUBLE_EQ(1.5, time->GetRealtimeSinceStartup());
    time->ResetTime(true);
    EXPECT_FLOAT_EQ(0.02f, time->GetDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, time->GetInvDeltaTime());
}

struct CapturedLog
{
    std::vector<std::string> messages;
    // Static so that it can serve as a plain callback; the list arrives through the data pointer.
    // Other log types are ignored, so unrelated messages do not upset the count.
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type == kLogTypeError)
            static_cast<CapturedLog*>(data)->messages.push_back(entry.message);
    }
};

TEST_F(TimeManagerTests, TimeScaleOutsideTheRangeIsRefused)
{
    CapturedLog log;
    RegisterLogCallback(&CapturedLog::Handler, &log);
    time->SetTimeScale(100.0f);
    EXPECT_EQ(100.0f, time->GetTimeScale());
    for (float bad : {100.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
    {
        time->SetTimeScale(bad);
        EXPECT_EQ(100.0f, time->GetTimeScale());
    }
    time->SetTimeScale(0.0f);
    EXPECT_EQ(0.0f, time->GetTimeScale());
    // Comes before the ASSERT, which returns on failure and would leave a pointer to a dead local
    // registered.
    UnregisterLogCallback(&CapturedLog::Handler, &log);
    ASSERT_EQ(3u, log.messages.size());
    for (const std::string& m : log.messages)
        EXPECT_EQ("Time.timeScale is out of range. Needs to be between 0 and 100.", m);
}

TEST_F(TimeManagerTests, SerializesItsFourSettingsInOrder)
{
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer writer(bytes, 0);
    time->TransferWrite(writer);
    // Four floats of 4 bytes; the base class adds nothing to the stream.
    ASSERT_EQ(16u, bytes.size());
    float values[4];
    memcpy(values, bytes.data(), sizeof(values));
    EXPECT_FLOAT_EQ(0.02f, values[0]);
    EXPECT_EQ(0.33333334f, values[1]);
    EXPECT_EQ(1.0f, values[2]);
    EXPECT_FLOAT_EQ(0.03f, values[3]);

    TypeTree tree;
    TypeTreeBuildTransfer builder(tree, 0);
    time->TransferGenerateTypeTree(builder);
    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale", "Maximum Particle Timestep"};
    // Node 0 is the class itself, so setting i sits at node i + 1.
    ASSERT_EQ(5, tree.NodeCount());
    EXPECT_STREQ("TimeManager", tree.Type(0));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(names[i], tree.Name(i + 1));
        EXPECT_STREQ("float", tree.Type(i + 1));
    }
}

TEST_F(TimeManagerTests, LoadedSettingsAreMadeConsistent)
{
    struct Case
    {
        float stored[4];
        float fixed, maximum, scale, particle;
    };
    // The first row raises a zero step to the minimum, the second lifts both maximums to the step,
    // and the third cuts the step to 10 and lifts both to that.
    const Case cases[] = {
        {{0.0f, 0.005f, 2.0f, 0.001f}, 0.0001f, 0.005f, 2.0f, 0.001f},
        {{0.05f, 0.01f, 1.0f, 0.01f}, 0.05f, 0.05f, 1.0f, 0.05f},
        {{20.0f, 1.0f, 1.0f, 0.03f}, 10.0f, 10.0f, 1.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        BinaryReadTransfer reader(c.stored, sizeof(c.stored), 0);
        time->TransferRead(reader);
        // Must run before OnLoaded, which derives the inverse from the clamped step.
        time->CheckConsistency();
        time->OnLoaded(0);
        EXPECT_EQ(c.fixed, time->GetFixedDeltaTime());
        EXPECT_EQ(c.maximum, time->GetMaximumTimestep());
        EXPECT_EQ(c.scale, time->GetTimeScale());
        EXPECT_EQ(c.particle, time->GetMaximumParticleTimestep());
        EXPECT_EQ(c.fixed, time->GetFixedTimeRecord().smoothDeltaTime);
        EXPECT_FLOAT_EQ(1.0f / c.fixed, time->GetFixedTimeRecord().invDeltaTime);
    }
}
}
