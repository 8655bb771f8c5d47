// The reachability check on the player: it resolves and probes the game's server (the local
// address here), caches its answer, tells the change callback of the first found server once,
// and its probe's delayed call runs once on game time. Runs in a process of its own.
#include "Scripts/Game/testing/GameDailyTesting.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/NotificationTesting.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/flow/PresenterHost.h"
#include "Scripts/Game/screens/OverlayPresenter.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/showcase/ShowcaseDirector.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/boot/BootReadyFlag.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace game_internet_check_startup_tests
{
namespace
{
using namespace daily_testing;

// The booted player of the daily challenges' tests, whose server is the local address.
class GameInternetCheckStartup : public DailyStartup
{
};

int s_Answers = 0;
bool s_LastAnswer = false;
void OnAnswer(System::Object*, bool online)
{
    ++s_Answers;
    s_LastAnswer = online;
}
int s_Changes = 0;
bool s_LastChange = false;
void OnChanged(System::Object*, bool online)
{
    ++s_Changes;
    s_LastChange = online;
}
Cobblecart::GameCallbackDelegate* Answering()
{
    return Cobblecart::GameCallbackDelegate::Bind<&OnAnswer>(nullptr);
}
Cobblecart::ReachabilityChangedHandler* Changing()
{
    return Cobblecart::ReachabilityChangedHandler::Bind<&OnChanged>(nullptr);
}

TEST_F(GameInternetCheckStartup, TheReachabilityCheckCachesItsAnswerAndAnswersFalseWhenTheServerNameDoesNotResolve)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    Cobblecart::InternetCheck* check = Cobblecart::InternetCheck::get_Instance();
    ASSERT_NE(nullptr, check);
    EXPECT_EQ("127.0.0.1", check->get_HostName());
    // A player whose game has checked once (as the board does): without a first answer the check
    // below would change the known answer.
    if (!check->get_IsReachable())
    {
        s_Answers = 0;
        ASSERT_TRUE(s_Harness->Step([&] { check->RequestCheck(Answering()); }));
        for (int frame = 0; frame < 160 && s_Answers == 0; ++frame)
            ASSERT_TRUE(s_Harness->Frames(1, 0.25));
        ASSERT_EQ(1, s_Answers);
        ASSERT_TRUE(check->get_IsReachable());
    }
    // A fresh check: queued, answered once when the probe (or its fallback lookup) ends; the
    // answer stays true, so the change listener hears nothing.
    s_Answers = 0;
    s_Changes = 0;
    // Any check still under way ends first, and its answer grows stale.
    for (int frame = 0; frame < 160 && (check->get_PingRunning() || check->get_RequestPending()); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    ASSERT_TRUE(s_Harness->Frames(50, 0.25));
    ASSERT_TRUE(s_Harness->Step([&] {
        check->reachabilityChanged = Cobblecart::ReachabilityChangedHandler::Combine(check->reachabilityChanged, Changing());
        check->RequestCheck(Answering());
        check->RequestCheck(Answering());
        // A callback never added is no harm to cancel.
        check->CancelCheck(Cobblecart::GameCallbackDelegate::Bind<&OnChanged>(nullptr));
    }));
    EXPECT_EQ(0, s_Answers);
    EXPECT_TRUE(check->get_PingRunning());
    for (int frame = 0; frame < 120 && s_Answers < 2; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    EXPECT_EQ(2, s_Answers);
    EXPECT_TRUE(s_LastAnswer);
    EXPECT_TRUE(check->get_IsReachable());
    EXPECT_FALSE(check->get_RequestPending());
    EXPECT_EQ(0, s_Changes);
    // A cancelled request is never answered.
    ASSERT_TRUE(s_Harness->Frames(44, 0.25));
    ASSERT_TRUE(s_Harness->Step([&] {
        check->RequestCheck(Answering());
        check->CancelCheck(Answering());
    }));
    for (int frame = 0; frame < 120 && check->get_PingRunning(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    EXPECT_EQ(2, s_Answers);
    EXPECT_FALSE(check->get_PingRunning());
    ASSERT_TRUE(s_Harness->Step([&] { check->reachabilityChanged = Cobblecart::ReachabilityChangedHandler::Remove(check->reachabilityChanged, Changing()); }));

    // A checker whose server name cannot resolve: both requests wait on one lookup, then hear
    // false on a later frame, and nothing stays pending.
    Cobblecart::InternetCheck* broken = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        mln::Application::SERVER_PRODUCTION = "https:///";
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("BrokenCheck"));
        broken = Cobblecart::AddComponentTo<Cobblecart::InternetCheck>(holder);
        mln::Application::SERVER_PRODUCTION = kLocalServer;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    s_Answers = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        broken->RequestCheck(Answering());
        // The failing lookup ends on its thread long before this; the second request of the
        // same frame still waits on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        broken->RequestCheck(Answering());
    }));
    EXPECT_EQ(1, broken->get_LookupsStarted());
    for (int frame = 0; frame < 200 && s_Answers < 2; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, s_Answers);
    EXPECT_FALSE(s_LastAnswer);
    EXPECT_FALSE(broken->get_RequestPending());
    EXPECT_FALSE(broken->get_HasResolvedAddress());
    // The game's own checker takes its place back.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(broken->get_gameObject());
        Cobblecart::GenericSingleton<Cobblecart::InternetCheck>::SetPersistentInstance(check);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(check, Cobblecart::InternetCheck::get_Instance());
}

// A new checker knows no answer (false): its first check finds the server and tells every
// handler combined into the change callback, once, that it can be reached; a handler removed
// again hears nothing.
TEST_F(GameInternetCheckStartup, TheFirstFoundServerIsToldToTheChangeCallbackOnce)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    Cobblecart::InternetCheck* check = Cobblecart::InternetCheck::get_Instance();
    ASSERT_NE(nullptr, check);
    Cobblecart::InternetCheck* fresh = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("FreshCheck"));
        fresh = Cobblecart::AddComponentTo<Cobblecart::InternetCheck>(holder);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(fresh->get_IsReachable());
    s_Answers = 0;
    s_Changes = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        using Handler = Cobblecart::ReachabilityChangedHandler;
        fresh->reachabilityChanged = Handler::Combine(fresh->reachabilityChanged, Changing());
        fresh->reachabilityChanged = Handler::Combine(fresh->reachabilityChanged, Handler::Bind<&OnAnswer>(nullptr));
        fresh->reachabilityChanged = Handler::Remove(fresh->reachabilityChanged, Handler::Bind<&OnAnswer>(nullptr));
        fresh->RequestCheck(Answering());
    }));
    for (int frame = 0; frame < 200 && s_Answers == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    EXPECT_EQ(1, s_Answers);
    EXPECT_TRUE(s_LastAnswer);
    EXPECT_EQ(1, s_Changes);
    EXPECT_TRUE(s_LastChange);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(fresh->get_gameObject());
        Cobblecart::GenericSingleton<Cobblecart::InternetCheck>::SetPersistentInstance(check);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(check, Cobblecart::InternetCheck::get_Instance());
}

int s_DelayedCalls = 0;
void CountDelayedCall()
{
    ++s_DelayedCalls;
}

TEST_F(GameInternetCheckStartup, TheProbesDelayedCallRunsItsActionOnceAfterItsSecondsOfGameTime)
{
    ZizavEngine::GameObject* runner = nullptr;
    float started = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        s_DelayedCalls = 0;
        runner = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("DelayedCallRunner"));
        auto* behaviour = Cobblecart::AddComponentTo<Cobblecart::RealTimeSpinner>(runner);
        started = ZizavEngine::Time::get_time();
        behaviour->StartCoroutine(Cobblecart::ConnectivityProbe::DelayedCall(0.3f, ZizavEngine::Events::ZizavAction<>::Bind<&CountDelayedCall>()));
        // A routine without an action only waits.
        behaviour->StartCoroutine(Cobblecart::ConnectivityProbe::DelayedCall(0.1f, nullptr));
    }));
    float calledAt = -1.0f;
    for (int frame = 0; frame < 600 && ZizavEngine::Time::get_time() - started < 0.6f; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        if (calledAt < 0.0f && s_DelayedCalls > 0)
            calledAt = ZizavEngine::Time::get_time() - started;
    }
    EXPECT_EQ(1, s_DelayedCalls);
    EXPECT_GE(calledAt, 0.3f - 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(runner); }));
}
}
}
