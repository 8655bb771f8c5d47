#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/common/CachedBehaviour.h"

// The panel of the results screen that shows five of the player's progress counters (E, A, B,
// C and D of the progress store) as numbers, each marked locked when the level offers no reward
// of its kind, kept current while the game announces counter changes; the level's commands 32
// and 31 show and hide it.
namespace Cobblecart
{
class GameMode;
class LevelText;
class ProgressCounterPanel;
struct GameCommandEvent;

// A counter's change as the code that changes it announces it.
struct CounterChangedE
{
    std::int32_t value;
    bool highlight;
};
struct CounterChangedA
{
    std::int32_t value;
    bool highlight;
};
struct CounterChangedB
{
    std::int32_t value;
    bool highlight;
};
struct CounterChangedC
{
    std::int32_t value;
    bool highlight;
};
struct CounterChangedD
{
    std::int32_t value;
    bool highlight;
};

// One counter's label: its number in the game's font, a lock shown while the counter is locked,
// and a gold number while it is highlighted.
class CounterLabel : public CachedBehaviour
{
    DO2RUR_CLASS(CounterLabel, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, LevelText*, number)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lockMarker)
    DO2RUR_FIELD(Public, ProgressCounterPanel*, panel)
    DO2RUR_FIELD(Private, bool, locked)
    DO2RUR_FIELD(Private, bool, highlighted)
    void SetText(const std::string& text);
    void SetLocked(bool value);
    void SetHighlighted(bool value);
    bool get_Locked() { return locked; }
    bool get_Highlighted() { return highlighted; }
    std::string get_Text();
    DO2RUR_END
};

class ProgressCounterPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ProgressCounterPanel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, CounterLabel*, labelA)
    DO2RUR_FIELD(Public, CounterLabel*, labelB)
    DO2RUR_FIELD(Public, CounterLabel*, labelC)
    DO2RUR_FIELD(Public, CounterLabel*, labelE)
    DO2RUR_FIELD(Public, CounterLabel*, labelD)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, closedMarker)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, openMarker)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, startupObject)
    DO2RUR_FIELD(Private, GameMode*, gameMode)
    DO2RUR_FIELD(Private, bool, listeningCodes)
    DO2RUR_FIELD(Private, bool, listeningCounters)
    DO2RUR_FIELD(Private, bool, listeningPurchases)

    static constexpr std::int32_t kHideCode = 31;
    static constexpr std::int32_t kShowCode = 32;
    static constexpr const char* kOpenSuffix = ".countersOpen";

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    void RefreshAll();
    void OnCounterE(std::int32_t value, bool highlight) { Show(labelE, value, highlight); }
    void OnCounterA(std::int32_t value, bool highlight) { Show(labelA, value, highlight); }
    void OnCounterB(std::int32_t value, bool highlight) { Show(labelB, value, highlight); }
    void OnCounterC(std::int32_t value, bool highlight) { Show(labelC, value, highlight); }
    void OnCounterD(std::int32_t value, bool highlight) { Show(labelD, value, highlight); }
    // The value's digits; 0 shows nothing while the store manager is there.
    static void ShowNumber(CounterLabel* label, std::int32_t value);
    static std::string NumberText(std::int32_t value, bool storePresent);
    void ShowLevelLocks();
    void SetOpenState(bool open);
    static ZizavEngine::Transform* FindDeep(ZizavEngine::Transform* transform, System::String* name);
    void OnShowCode(std::int32_t code);
    // A purchase changes the counters: every label shows them anew.
    void OnPurchaseSucceeded(std::int32_t type);
    DO2RUR_END

private:
    void Show(CounterLabel* label, std::int32_t value, bool highlight);
    static void OnCommand(System::Object* target, const GameCommandEvent& event);
};
}
