/*
 * Samples the real-time clock once per frame and once per fixed step, each against its own
 * previous stamp, and turns pause requests into a time scale change plus an event. The suspend and
 * resume messages go through the same pause path.
 */
#include "Scripts/Game/clocks/GameClock.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"

#include <algorithm>
#include <string>

namespace Cobblecart
{
void GameTime::Awake()
{
    // A scene's own copy of the flow object goes at once: the clock that runs keeps the place, so
    // that the instance is never left pointing at a destroyed copy.
    if (IsAlive(Instance) && Instance != this)
        return;
    ZizavEngine::Object::DontDestroyOnLoad(this);
    Instance = this;
}

void GameTime::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void GameTime::Update()
{
    inFixedStep = false;
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    // Capped at one second: a 30-second stall counts as 1, not 30.
    realDelta = std::clamp(now - lastUpdateRealtime, 0.0f, 1.0f);
    lastUpdateRealtime = now;
}

void GameTime::FixedUpdate()
{
    inFixedStep = true;
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    fixedRealDelta = std::clamp(now - lastFixedRealtime, 0.0f, 1.0f);
    lastFixedRealtime = now;
}

float GameTime::get_DeltaTime()
{
    return ZizavEngine::Time::get_deltaTime();
}

void GameTime::SetPaused(bool paused)
{
    IsPaused = paused;
    ZizavEngine::Time::set_timeScale(paused ? 0.0f : 1.0f);
    TypedEvent<PauseChangedEvent>::Send(PauseChangedEvent {IsPaused});
}

void GameTime::OnAppMessage(System::String* message)
{
    const std::string text = message != nullptr ? message->ToUtf8() : std::string();
    if (text == kSuspendMessage)
    {
        // Only the first suspend records the pause state. A repeated one would otherwise record
        // the pause set here, and resume would leave the game paused.
        if (!isSuspended)
            pausedBeforeSuspend = IsPaused;
        isSuspended = true;
        SetPaused(true);
    }
    else if (text == kResumeMessage)
    {
        isSuspended = false;
        if (!pausedBeforeSuspend)
            SetPaused(false);
    }
}
}
