#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The level's gesture hints: once the level builds and its camera has come to rest, the hints
// are built; a player who has placed nothing for a while is shown the hand dragging a part up
// from the tray. On the first level the play hint points at the machine's powered part once it
// runs, until the machine is tapped. Every game
// event hides the hand; some keep a hint from showing again.
namespace Cobblecart
{
class ChildList;
class HintHand;
struct GameStateChangedEvent;
struct PartCellEvent;
struct MachineTappedEvent;

// The hint states: none, the part hint, the play hint.
inline constexpr std::int32_t kHintNone = 0;
inline constexpr std::int32_t kHintPart = 1;
inline constexpr std::int32_t kHintPlay = 5;
// A hint another screen started at its target; it repeats until stopped.
inline constexpr std::int32_t kHintTarget = 2;

// The game events the hints hear besides the tutorial's own codes: the level left its building
// or running state, the run hint and the part hint dismissed for good.
inline constexpr std::int32_t kHintEventStateChanged = 0;
inline constexpr std::int32_t kHintEventRunDone = 6;
inline constexpr std::int32_t kHintEventPartDone = 13;

class GestureHints : public CachedBehaviour
{
    DO2RUR_CLASS(GestureHints, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, handPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab)
    DO2RUR_FIELD(Public, HintHand*, hand)
    DO2RUR_FIELD(Public, ChildList*, playHint)
    DO2RUR_FIELD(Public, ChildList*, partHint)
    DO2RUR_FIELD(Public, ChildList*, running)
    DO2RUR_FIELD(Public, std::int32_t, hintState)
    DO2RUR_FIELD(Public, bool, hintShowing)
    // The first level's guided tutorial has the hand to itself.
    DO2RUR_FIELD(Public, bool, suppressed)
    DO2RUR_FIELD(Public, bool, partHintDone)
    DO2RUR_FIELD(Public, bool, runHintDone)
    DO2RUR_FIELD(Public, bool, hintsActive)
    // Unscaled seconds since the hints were built.
    DO2RUR_FIELD(Public, float, idleTime)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    void OnGameEvent(std::int32_t code);
    // Builds the part hint toward the tray and lets the state machine show it.
    void BuildHints();
    plat::do2rur::Iterator WaitForCameraStill();
    plat::do2rur::Iterator ShowPlayHint();
    // The hand taps the target, over and over, until StopTargetHint.
    void StartHintAt(ZizavEngine::Transform* target);
    void StopTargetHint();
    // The variant panel opened over the build screen: the hand goes and the idle count starts over.
    void PauseForPanel();
    // Puts the play hint's target on the running machine's first powered part; false without one.
    bool PlacePlayHintTarget();
    // The episode's first level, where the play hint shows.
    static bool IsFirstLevel();
    // A building player left alone this long sees the part hint.
    static constexpr float kIdleSeconds = 10.0f;
    DO2RUR_END

private:
    static void OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event);
    static void OnPartPlaced(System::Object* target, const PartCellEvent& event);
    static void OnMachineTapped(System::Object* target, const MachineTappedEvent& event);
};
}
