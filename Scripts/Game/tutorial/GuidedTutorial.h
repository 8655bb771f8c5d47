#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The first level's guided tutorial: the pointing hand shows the two actions of a first machine
// one after the other (a part from the tray, then the run button), and the stage reached is
// kept in the progress store, so that it resumes there and, once complete, never shows again.
// An introduction card comes first on the very first start.
namespace Cobblecart
{
class ChildList;
class HintHand;
struct GameStateChangedEvent;
struct PartCellEvent;
struct PartPositionEvent;

// The tutorial's own events: play entered, the first action undone, the first action done, the
// second action done.
struct TutorialEvent
{
    std::int32_t code;
};
inline constexpr std::int32_t kTutorialPlayEntered = 1;
inline constexpr std::int32_t kTutorialFirstUndone = 2;
inline constexpr std::int32_t kTutorialFirstDone = 3;
inline constexpr std::int32_t kTutorialSecondDone = 5;

class GuidedTutorial : public CachedBehaviour
{
    DO2RUR_CLASS(GuidedTutorial, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, handPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, markerPrefab)
    DO2RUR_FIELD(Public, HintHand*, hand)
    DO2RUR_FIELD(Public, ChildList*, firstSequence)
    DO2RUR_FIELD(Public, ChildList*, secondSequence)
    DO2RUR_FIELD(Public, ChildList*, current)
    // 0 not started, 2 first sequence, 3 second sequence, 4 finished.
    DO2RUR_FIELD(Public, std::int32_t, stage)
    DO2RUR_FIELD(Public, bool, playing)
    DO2RUR_FIELD(Public, bool, started)
    DO2RUR_FIELD(Public, bool, stopWhenFinished)
    DO2RUR_FIELD(Public, bool, introSeen)
    DO2RUR_FIELD(Public, bool, enteredPlay)
    // Parts the player put on the grid since the tutorial came, less those taken back.
    DO2RUR_FIELD(Private, std::int32_t, placedCount)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    void OnGameEvent(std::int32_t code);
    void Begin();
    void SetStage(std::int32_t value);
    void MarkIntroSeen();
    // Once a frame until the condition holds; then the action, and the end.
    plat::do2rur::Iterator WaitThen(bool (GuidedTutorial::*condition)(), void (GuidedTutorial::*action)());

    // The live tutorial of the scene; null when there is none.
    static GuidedTutorial* get_Current() { return s_Current; }
    // The stored value: 0 never started, 1 first stage pending, 2 second pending, 3 complete.
    static std::int32_t GetStoredValue();
    static constexpr std::int32_t kStoredComplete = 3;
    DO2RUR_END

private:
    ChildList* BuildSequence(const char* targetName);
    void BuildSequences();
    bool IsPlayEntered() { return enteredPlay; }
    bool IsReadyToStart() { return enteredPlay && introSeen; }
    void StartFirstStage() { SetStage(2); }
    void StartSecondStage() { SetStage(3); }
    static void OnTutorialEvent(System::Object* target, const TutorialEvent& event);
    static void OnGameStateChanged(System::Object* target, const GameStateChangedEvent& event);
    static void OnPartPlaced(System::Object* target, const PartCellEvent& event);
    static void OnPartRemoved(System::Object* target, const PartPositionEvent& event);
    static inline GuidedTutorial* s_Current = nullptr;
};

// The introduction card: its text in the built-in font; a tap anywhere marks the introduction
// seen and takes the card away.
class TutorialIntro : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TutorialIntro, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, label)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, float, characterSize)
    // A press came while the level was building: its release dismisses the card.
    DO2RUR_FIELD(Private, bool, pressedWhileBuilding)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void Dismiss();
    DO2RUR_END
};
}
