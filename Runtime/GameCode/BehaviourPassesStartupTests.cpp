// The game booted on the default data set to its main menu: its scripts' fixed updates run
// inside the player loop's slot 41, once per fixed step (the game clock's FixedUpdate sees no real
// time pass between two steps of one frame), their updates inside slot 61 (the clock's Update
// sees the frame's time) and their late updates inside slot 74 (the progress store's LateUpdate
// saves what changed, once). Runs in a process of its own (the engine starts once).
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/GameBootTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace behaviour_passes_startup_tests
{
namespace
{
using Cobblecart::GameProgress;
using Cobblecart::GameTime;

constexpr int kFixedSlot = 41;
constexpr int kUpdateSlot = 61;
constexpr int kLateSlot = 74;
PlayerLoopCallback s_Fixed = nullptr;
PlayerLoopCallback s_Update = nullptr;
PlayerLoopCallback s_Late = nullptr;

std::vector<float> s_FixedDeltas;
std::vector<float> s_UpdateDeltas;
int s_SavesBeforeLate = -1;
int s_SavesInLate = 0;

void FixedSlot()
{
    s_Fixed();
    s_FixedDeltas.push_back(GameTime::get_RealDeltaTime());
}

void UpdateSlot()
{
    s_Update();
    s_UpdateDeltas.push_back(GameTime::get_RealDeltaTime());
}

void LateSlot()
{
    const int before = GameProgress::get_SaveCount();
    if (s_SavesBeforeLate < 0)
        s_SavesBeforeLate = before;
    s_Late();
    s_SavesInLate += GameProgress::get_SaveCount() - before;
}

TEST(BehaviourPassesStartup, TheGamesFixedUpdatesUpdatesAndLateUpdatesRunInsideTheirSlots)
{
    std::filesystem::path* bundle = CopyDataSetBundle("/tmp/cobble-behaviourpasses-XXXXXX");
    ASSERT_NE(bundle, nullptr);
    plat::testing::LifecycleHarness* harness = NewGameHarness(*bundle);
    ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
    ASSERT_TRUE(harness->Frames(3));
    ASSERT_NE(GameTime::Instance, nullptr);
    ASSERT_TRUE(GameProgress::IsAvailable());

    s_Fixed = gPlayerLoopCallbacks.entries[kFixedSlot];
    s_Update = gPlayerLoopCallbacks.entries[kUpdateSlot];
    s_Late = gPlayerLoopCallbacks.entries[kLateSlot];
    ASSERT_NE(s_Fixed, nullptr);
    ASSERT_NE(s_Update, nullptr);
    ASSERT_NE(s_Late, nullptr);

    TimeManager& time = GetTimeManager();
    const float fixedStep = time.GetFixedDeltaTime();
    const double frameSeconds = 2.5 * fixedStep;
    const double fixedBefore = time.GetFixedTime();
    const int savesBefore = GameProgress::get_SaveCount();
    ASSERT_TRUE(harness->Step([] { GameProgress::SetInt("behaviour-passes-probe", 1); }));
    EXPECT_EQ(GameProgress::get_SaveCount(), savesBefore);

    gPlayerLoopCallbacks.entries[kFixedSlot] = &FixedSlot;
    gPlayerLoopCallbacks.entries[kUpdateSlot] = &UpdateSlot;
    gPlayerLoopCallbacks.entries[kLateSlot] = &LateSlot;
    const bool ran = harness->Frames(1, frameSeconds);
    gPlayerLoopCallbacks.entries[kFixedSlot] = s_Fixed;
    gPlayerLoopCallbacks.entries[kUpdateSlot] = s_Update;
    gPlayerLoopCallbacks.entries[kLateSlot] = s_Late;
    ASSERT_TRUE(ran);

    // One fixed pass per fixed step; after the first, no real time has passed in the frame.
    const int steps = int(std::lround((time.GetFixedTime() - fixedBefore) / fixedStep));
    ASSERT_GE(steps, 2);
    ASSERT_EQ(int(s_FixedDeltas.size()), steps);
    for (int i = 1; i < steps; ++i)
        EXPECT_EQ(s_FixedDeltas[size_t(i)], 0.0f) << i;
    // The update pass once, with the frame's real time.
    ASSERT_EQ(s_UpdateDeltas.size(), 1u);
    EXPECT_NEAR(s_UpdateDeltas[0], frameSeconds, 1e-4);
    // The late pass saved the change, once, and nothing saved it before.
    EXPECT_EQ(s_SavesBeforeLate, savesBefore);
    EXPECT_EQ(s_SavesInLate, 1);
    EXPECT_EQ(GameProgress::get_SaveCount(), savesBefore + 1);

    EndPlayer(harness);
    RemoveBundle(bundle);
}
}
}
