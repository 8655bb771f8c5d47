#pragma once

// Test helpers of the player: console capture, and the scene fixture with the frame core's
// managers registered and created.

#include "Platform/Core/queues/Clock.h"
#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/ConsoleTesting.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// The application messages that recording components received, as "<label> pause on",
// "<label> focus off", "<label> quit" and so on, in order.
inline std::vector<std::string>& ReceivedApplicationMessages()
{
    static std::vector<std::string> received;
    return received;
}

inline void RecordApplicationPause(Object* receiver, int, MessageData& data)
{
    ReceivedApplicationMessages().push_back(static_cast<RecordingComponent*>(receiver)->label + (data.GetData<bool>() ? " pause on" : " pause off"));
}

inline void RecordApplicationFocus(Object* receiver, int, MessageData& data)
{
    ReceivedApplicationMessages().push_back(static_cast<RecordingComponent*>(receiver)->label + (data.GetData<bool>() ? " focus on" : " focus off"));
}

inline void RecordApplicationQuit(Object* receiver, int, MessageData&)
{
    ReceivedApplicationMessages().push_back(static_cast<RecordingComponent*>(receiver)->label + " quit");
}

// Recording components hear the pause, focus and quit messages; call while registering the
// message callbacks.
inline void RecordApplicationMessages()
{
    ReceivedApplicationMessages().clear();
    GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnApplicationPause, &RecordApplicationPause, &PlainTypes::Bool);
    GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnApplicationFocus, &RecordApplicationFocus, &PlainTypes::Bool);
    GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnApplicationQuit, &RecordApplicationQuit, nullptr);
}

// A scene with the time, input and delayed-call managers in their slots, behaviours
// registered, a manual clock, and an empty player-loop table.
class PlayerLoopTest : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        TimeManager::RegisterClass();
        InputManager::RegisterClass();
        DelayedCallManager::RegisterClass();
        Behaviour::RegisterClass();
        RegisterPlayerClasses();
    }
    virtual void RegisterPlayerClasses() {}

    void SetUp() override
    {
        plat::SetClock(&clock);
        ResetTimeSinceStartup();
        GameObjectTest::SetUp();
        gPlayerLoopCallbacks = {};
        time = CreateObjectOfType<TimeManager>(kMemManager);
        time->Reset();
        SetGlobalManager(kTimeManagerSlot, time);
        input = CreateObjectOfType<InputManager>(kMemManager);
        input->Reset();
        SetGlobalManager(kInputManagerSlot, input);
    }

    void TearDown() override
    {
        gPlayerLoopCallbacks = {};
        GameObjectTest::TearDown();
        plat::SetClock(nullptr);
        ResetTimeSinceStartup();
    }

    plat::ManualClock clock {100.0};
    TimeManager* time = nullptr;
    InputManager* input = nullptr;
};

// The scene above with the build and player settings classes, the application messages
// recorded, and the player's engine steps at their defaults around each test.
class PlayerSettingsTest : public PlayerLoopTest
{
protected:
    void RegisterPlayerClasses() override
    {
        BuildSettings::RegisterClass();
        PlayerSettings::RegisterClass();
    }
    void RegisterMessageCallbacks() override { RecordApplicationMessages(); }
    void SetUp() override
    {
        PlayerLoopTest::SetUp();
        ResetPlayerEngineSteps();
    }
    void TearDown() override
    {
        ResetPlayerEngineSteps();
        PlayerLoopTest::TearDown();
    }
    // Both settings managers in their slots.
    PlayerSettings& AddSettings()
    {
        build = CreateObjectOfType<BuildSettings>(kMemManager);
        SetGlobalManager(kBuildSettingsSlot, build);
        settings = CreateObjectOfType<PlayerSettings>(kMemManager);
        SetGlobalManager(kPlayerSettingsSlot, settings);
        return *settings;
    }
    // A game object with a recording component labelled with its name.
    void AddListener(const char* name)
    {
        GameObject& gameObject = MakeObject(name);
        AddComponentOf<RecordingComponent>(gameObject, name);
    }

    BuildSettings* build = nullptr;
    PlayerSettings* settings = nullptr;
};
