#include "Runtime/GameCode/DelayedCallManager.h"

#include "Platform/Core/queues/Clock.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/GameCode/GameCodeTesting.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
std::vector<std::string> s_Log;
int s_Result = 0;
std::function<void()> s_DuringCall;

int Record(Object*, void* userData)
{
    s_Log.push_back(static_cast<const char*>(userData));
    if (s_DuringCall)
        s_DuringCall();
    return s_Result;
}

int Other(Object*, void* userData)
{
    s_Log.push_back(std::string("other ") + static_cast<const char*>(userData));
    return 0;
}

void Cleanup(void* userData)
{
    s_Log.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

int SameText(void* recordUserData, void* cancelUserData)
{
    return std::string(static_cast<const char*>(recordUserData)) == static_cast<const char*>(cancelUserData) ? 1 : 0;
}

class DelayedCallManagerTests : public GameCodeTest
{
protected:
    using Mode = DelayedCallManager::Mode;

    void RegisterMoreClasses() override
    {
        TimeManager::RegisterClass();
        DelayedCallManager::RegisterClass();
    }

    void SetUp() override
    {
        s_Log.clear();
        s_Result = 0;
        s_DuringCall = nullptr;
        plat::SetClock(&clock);
        ResetTimeSinceStartup();
        GameCodeTest::SetUp();
        time = CreateObjectOfType<TimeManager>(kMemManager);
        time->Reset();
        SetGlobalManager(kTimeManagerSlot, time);
        manager = CreateObjectOfType<DelayedCallManager>(kMemManager);
        SetGlobalManager(kDelayedCallManagerSlot, manager);
        // Past the first frames, whose times follow their own rules.
        for (int i = 0; i < 3; ++i)
            Frame(0.1);
        owner = &MakeObject("Owner");
    }

    void TearDown() override
    {
        DestroySingleObject(manager);
        s_DuringCall = nullptr;
        GameCodeTest::TearDown();
        plat::SetClock(nullptr);
        ResetTimeSinceStartup();
    }

    void Frame(double seconds)
    {
        clock.Advance(seconds);
        time->Update();
    }

    void Schedule(const char* name, float delay, uint32_t mode = Mode::kRunDynamicFrameRate, CleanupDelayedCall cleanup = nullptr, float repeatRate = 0.0f)
    {
        manager->CallDelayed(&Record, owner->GetInstanceID(), delay, const_cast<char*>(name), repeatRate, cleanup, mode);
    }

    std::vector<std::string> Pass(uint32_t mask = Mode::kRunDynamicFrameRate)
    {
        s_Log.clear();
        manager->Update(mask);
        return s_Log;
    }

    using Lines = std::vector<std::string>;

    plat::ManualClock clock {500.0};
    TimeManager* time = nullptr;
    DelayedCallManager* manager = nullptr;
    GameObject* owner = nullptr;
};

TEST_F(DelayedCallManagerTests, ManagerIsClassNinetyEightInSlotEight)
{
    const RuntimeTypeInfo* type = FindRuntimeTypeByName("DelayedCallManager");
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(98, type->classID);
    EXPECT_EQ(manager, &GetDelayedCallManager());
}

TEST_F(DelayedCallManagerTests, EqualDueTimesRunInSchedulingOrder)
{
    Schedule("a", 0.25f);
    Schedule("b", 0.25f);
    Schedule("first", 0.1f);
    EXPECT_EQ(Lines {}, Pass());
    Frame(0.3);
    EXPECT_EQ((Lines {"first", "a", "b"}), Pass());
    EXPECT_EQ(0u, manager->GetRecordCount());
}

TEST_F(DelayedCallManagerTests, OnlyPassesWithAMatchingBitRunACall)
{
    Schedule("fixed", -1.0f, Mode::kRunFixedFrameRate);
    Schedule("end", -1.0f, Mode::kEndOfFrame);
    EXPECT_EQ(Lines {}, Pass(Mode::kRunDynamicFrameRate | Mode::kRunStartupFrame));
    EXPECT_EQ(Lines {"end"}, Pass(Mode::kEndOfFrame));
    EXPECT_EQ(Lines {"fixed"}, Pass(Mode::kRunFixedFrameRate));
}

TEST_F(DelayedCallManagerTests, ClearingByMaskRemovesOnlyTheCallsSharingABitAndRunsTheirCleanUps)
{
    Schedule("after load", 5.0f, Mode::kAfterLoadingCompleted, &Cleanup);
    Schedule("both", 5.0f, Mode::kAfterLoadingCompleted | Mode::kRunDynamicFrameRate, &Cleanup);
    Schedule("frame", -1.0f, Mode::kRunDynamicFrameRate, &Cleanup);
    s_Log.clear();
    manager->ClearByMask(Mode::kAfterLoadingCompleted);
    EXPECT_EQ((Lines {"cleanup after load", "cleanup both"}), s_Log);
    EXPECT_EQ(1u, manager->GetRecordCount());
    EXPECT_EQ(Lines {"frame"}, Pass());
}

TEST_F(DelayedCallManagerTests, CallScheduledDuringAPassWaitsForTheNextPass)
{
    Schedule("outer", 0.0f);
    s_DuringCall = [this] {
        s_DuringCall = nullptr;
        Schedule("inner", 0.0f);
    };
    EXPECT_EQ(Lines {"outer"}, Pass());
    EXPECT_EQ(Lines {}, Pass(Mode::kEndOfFrame));
    EXPECT_EQ(Lines {"inner"}, Pass());
}

TEST_F(DelayedCallManagerTests, NegativeDelayIsDueAtOnce)
{
    Schedule("start", -10.0f);
    EXPECT_EQ(Lines {"start"}, Pass());
}

TEST_F(DelayedCallManagerTests, WaitForNextFrameHoldsTheCallForOneFrame)
{
    Schedule("next", 0.0f, Mode::kRunDynamicFrameRate | Mode::kWaitForNextFrame);
    EXPECT_EQ(Lines {}, Pass());
    EXPECT_EQ(Lines {}, Pass());
    Frame(0.05);
    EXPECT_EQ(Lines {"next"}, Pass());
}

TEST_F(DelayedCallManagerTests, CallsOfDeadObjectsAreDroppedWithTheirCleanUp)
{
    Schedule("dead", 0.0f, Mode::kRunDynamicFrameRate, &Cleanup);
    manager->CallDelayed(&Record, 0, 0.0f, const_cast<char*>("nobody"), 0.0f, &Cleanup, Mode::kRunDynamicFrameRate);
    DestroyGameObjectHierarchy(*owner);
    EXPECT_EQ((Lines {"cleanup dead", "cleanup nobody"}), Pass());
    EXPECT_EQ(Lines {}, Pass());
}

TEST_F(DelayedCallManagerTests, OneShotCleanUpRunsOnlyWhenTheCallAnswersOne)
{
    Schedule("keep", 0.0f, Mode::kRunDynamicFrameRate, &Cleanup);
    EXPECT_EQ(Lines {"keep"}, Pass());
    s_Result = 1;
    Schedule("release", 0.0f, Mode::kRunDynamicFrameRate, &Cleanup);
    EXPECT_EQ((Lines {"release", "cleanup release"}), Pass());
}

TEST_F(DelayedCallManagerTests, OverdueRepeatingCallCatchesUpOneRunPerPass)
{
    Schedule("tick", 0.0f, Mode::kRunDynamicFrameRate, &Cleanup, 0.1f);
    Frame(0.35);
    int runs = 0;
    for (int pass = 0; pass < 6; ++pass)
    {
        const Lines lines = Pass();
        EXPECT_LE(lines.size(), 1u);
        runs += static_cast<int>(lines.size());
    }
    EXPECT_EQ(4, runs);
    EXPECT_EQ(1u, manager->GetRecordCount());
    Frame(0.1);
    EXPECT_EQ(Lines {"tick"}, Pass());
}

TEST_F(DelayedCallManagerTests, CancelRemovesMatchingRecordsAndRunsTheirCleanUps)
{
    Schedule("a", 1.0f, Mode::kRunDynamicFrameRate, &Cleanup);
    Schedule("b", 1.0f, Mode::kRunDynamicFrameRate, &Cleanup);
    manager->CallDelayed(&Other, owner->GetInstanceID(), 1.0f, const_cast<char*>("c"), 0.0f, &Cleanup, Mode::kRunDynamicFrameRate);

    s_Log.clear();
    char text[] = "b";
    manager->CancelCallDelayed(owner->GetInstanceID(), &Record, &SameText, text);
    EXPECT_EQ(Lines {"cleanup b"}, s_Log);
    EXPECT_TRUE(manager->HasDelayedCall(owner->GetInstanceID(), &Record));

    s_Log.clear();
    manager->CancelCallDelayed2(owner->GetInstanceID(), &Other, &Record);
    EXPECT_EQ((Lines {"cleanup a", "cleanup c"}), s_Log);
    EXPECT_EQ(0u, manager->GetRecordCount());
}

TEST_F(DelayedCallManagerTests, CancellingTheNextRecordFromACallSkipsIt)
{
    Schedule("first", 0.0f);
    Schedule("second", 0.0f, Mode::kRunDynamicFrameRate, &Cleanup);
    Schedule("third", 0.0f);
    s_DuringCall = [this] {
        s_DuringCall = nullptr;
        char text[] = "second";
        manager->CancelCallDelayed(owner->GetInstanceID(), &Record, &SameText, text);
    };
    EXPECT_EQ((Lines {"first", "cleanup second", "third"}), Pass());
}

TEST_F(DelayedCallManagerTests, ClearAllRunsOnlyTheCallsMarkedForItAndEveryCleanUp)
{
    Schedule("destroy", 5.0f, Mode::kRunDynamicFrameRate | Mode::kRunOnClearAll, &Cleanup);
    Schedule("plain", 5.0f, Mode::kRunDynamicFrameRate, &Cleanup);
    manager->CallDelayed(&Record, 0, 5.0f, const_cast<char*>("orphan"), 0.0f, &Cleanup, Mode::kRunOnClearAll);
    s_Log.clear();
    manager->ClearAll();
    EXPECT_EQ((Lines {"destroy", "cleanup destroy", "cleanup plain", "cleanup orphan"}), s_Log);
    EXPECT_EQ(0u, manager->GetRecordCount());
}

TEST_F(DelayedCallManagerTests, RecordsScheduledDuringClearAllAreReleasedToo)
{
    Schedule("destroy", 5.0f, Mode::kRunOnClearAll);
    s_DuringCall = [this] {
        s_DuringCall = nullptr;
        Schedule("late", 0.0f, Mode::kRunOnClearAll, &Cleanup);
    };
    s_Log.clear();
    manager->ClearAll();
    EXPECT_EQ((Lines {"destroy", "cleanup late"}), s_Log);
    EXPECT_EQ(0u, manager->GetRecordCount());
}

TEST_F(DelayedCallManagerTests, TimeBaseFollowsTheModeBits)
{
    // Without its steps the fixed record lags behind the frame record.
    const double lag = time->GetFrameTime().currentTime - time->GetFixedTimeRecord().currentTime;
    ASSERT_GT(lag, 0.05);
    const float delay = static_cast<float>(lag / 2);
    Schedule("fixed", delay, Mode::kRunFixedFrameRate);
    Schedule("frame", delay, Mode::kRunDynamicFrameRate);
    Schedule("both", delay, Mode::kRunFixedFrameRate | Mode::kRunDynamicFrameRate);
    EXPECT_EQ((Lines {"fixed", "both"}), Pass(Mode::kRunFixedFrameRate | Mode::kRunDynamicFrameRate));
    Frame(0.2);
    Frame(0.2);
    EXPECT_EQ(Lines {"frame"}, Pass());
}
TEST_F(DelayedCallManagerTests, DelayedDestructionRunsAfterItsDelayOrWhenCleared)
{
    GameObject& soon = MakeObject("Soon");
    GameObject& later = MakeObject("Later");
    const int32_t soonID = soon.GetInstanceID();
    const int32_t laterID = later.GetInstanceID();
    DestroyObjectDelayed(&soon, 0.5f);
    DestroyObjectDelayed(&later, 100.0f);
    DestroyObjectDelayed(nullptr, 0.0f);
    Pass();
    EXPECT_NE(nullptr, Object::IDToPointer(soonID));
    Frame(0.3);
    Frame(0.3);
    Pass(Mode::kEndOfFrame);
    EXPECT_NE(nullptr, Object::IDToPointer(soonID));
    Pass(Mode::kRunFixedFrameRate);
    EXPECT_EQ(nullptr, Object::IDToPointer(soonID));
    manager->ClearAll();
    EXPECT_EQ(nullptr, Object::IDToPointer(laterID));
    EXPECT_EQ(0u, manager->GetRecordCount());
}
}
