#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The timed level's clock on screen: the time run so far and the next target still within
// reach, in its tier's colour; past the last target the target goes blank. Beside it the
// game's formatter of race times (minutes, seconds, hundredths).
namespace ZizavEngine
{
class TextMesh;
}

namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace Cobblecart
{
struct GameStateChangedEvent;

class LevelTimerDisplay : public CachedBehaviour
{
    DO2RUR_CLASS(LevelTimerDisplay, CachedBehaviour)
public:
    static constexpr const char* TimerChildNames[5] = {"Elapsed", "Shadow", "Target", "Shadow", "Extra"};
    static constexpr const char* TimeSeparator = ":";
    // One number of a race time, two digits at least.
    static constexpr const char* TwoDigitFormat = "%02d";
    // The target's minutes, seconds and hundredths.
    static constexpr const char* TargetTimeFormat = "%02d:%02d:%02d";

    // Index 0 the first target, 1 the second, 2 none left.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Color>*, tierColors)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, elapsedRoot)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, elapsedLabel)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, elapsedShadowLabel)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, targetRoot)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, targetLabel)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, targetShadowLabel)
    DO2RUR_FIELD(Private, bool, running)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector2>*, targetTimes)
    DO2RUR_FIELD(Private, float, shownTarget)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, targetExtra)
    DO2RUR_FIELD(Private, bool, listening)
    DO2RUR_FIELD(Private, bool, started)

    void Ctor()
    {
        tierColors = plat::do2rur::NewArray<ZizavEngine::Color>(3);
        shownTarget = -1.0f;
    }
    // Set-up, start, end, tick.
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    void Begin();
    // The refresh of each frame while the level runs.
    void OnTick();
    void RefreshElapsed();
    void RefreshTarget();
    void HideUnlessMode();
    static std::string FormatRaceTime(float seconds);
    static std::string FormatTargetTime(float seconds);

    bool get_Running() { return running; }
    float get_ShownTarget() { return shownTarget; }
    ZizavEngine::TextMesh* get_ElapsedLabel() { return elapsedLabel; }
    ZizavEngine::TextMesh* get_TargetLabel() { return targetLabel; }
    ZizavEngine::TextMesh* get_TargetShadowLabel() { return targetShadowLabel; }
    ZizavEngine::GameObject* get_TargetExtra() { return targetExtra; }
    DO2RUR_END

private:
    static void OnStateChanged(System::Object* target, const GameStateChangedEvent& event);
    static float ElapsedSeconds();
};

void RegisterLevelTimerClasses(plat::do2rur::AssemblyBuilder& a);
}
