#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/level/GameState.h"

// A timed level's remaining time in seconds and hundredths over its shadow, red below zero;
// shown only in levels with a limit, and while the extra-time countdown is on screen the
// countdown ticks in its place.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
struct GameStateChangedEvent;
class ExtraTimeCountdown;

class LevelTimerLabel : public CachedBehaviour
{
    DO2RUR_CLASS(LevelTimerLabel, CachedBehaviour)
public:
    static constexpr float kUpdateInterval = 0.03f;
    static constexpr float kLargest = 99.999f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, countdownObject)
    DO2RUR_FIELD(Public, ExtraTimeCountdown*, countdown)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, timerRoot)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, shadowText)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, mainText)
    DO2RUR_FIELD(Public, bool, running)
    DO2RUR_FIELD(Public, float, lastUpdate)
    DO2RUR_FIELD(Public, bool, negative)
    DO2RUR_FIELD(Private, bool, listening)
    DO2RUR_FIELD(Private, bool, started)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnGameState(std::int32_t state) { running = state == GameState::Running; }
    // The start's steps, once the level has taken its values.
    void Begin();
    void ShowTime(float seconds);
    // The label's text of a time: the sign below zero, the whole seconds, the separator and the
    // hundredths, both in two digits, within plus or minus 99.999.
    static std::string FormatTime(float seconds);
    DO2RUR_END

private:
    static void OnStateThunk(System::Object* target, const GameStateChangedEvent& event);
};
}
