#include "Scripts/Game/clocks/GameClock.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/TypedEvent.h"

#include <algorithm>
#include <string>

namespace Cobblecart
{
void GameTime::Awake()
{
    s_Instance = this;
    s_LastUpdateRealtime = s_LastFixedRealtime = ZizavEngine::Time::get_realtimeSinceStartup();
}

void GameTime::Update()
{
    s_InFixedStep = false;
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    s_RealDelta = std::clamp(now - s_LastUpdateRealtime, 0.0f, 1.0f);
    s_LastUpdateRealtime = now;
}

void GameTime::FixedUpdate()
{
    s_InFixedStep = true;
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    s_FixedRealDelta = std::clamp(now - s_LastFixedRealtime, 0.0f, 1.0f);
    s_LastFixedRealtime = now;
}

float GameTime::get_DeltaTime()
{
    return ZizavEngine::Time::get_deltaTime();
}

void GameTime::SetPaused(bool paused)
{
    s_IsPaused = paused;
    ZizavEngine::Time::set_timeScale(paused ? 0.0f : 1.0f);
    TypedEvent<PauseChangedEvent>::Send(PauseChangedEvent {s_IsPaused});
}

void GameTime::OnAppMessage(System::String* message)
{
    const std::string text = message != nullptr ? message->ToUtf8() : std::string();
    if (text == kSuspendMessage)
    {
        if (!s_IsSuspended)
            s_PausedBeforeSuspend = s_IsPaused;
        s_IsSuspended = true;
        SetPaused(true);
    }
    else if (text == kResumeMessage)
    {
        s_IsSuspended = false;
        if (!s_PausedBeforeSuspend)
            SetPaused(false);
    }
}
}
