#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class TextMesh;
} // namespace ZizavEngine

// The testers' full-screen menu: a scrolling grid of finger-sized buttons (sized from the
// screen's physical resolution) that change the saved progress, unlock content, fill counters,
// schedule test notifications, switch settings and reset data, with a version line and a close
// button. It lives on the debug screen, which only a debug flag of the configuration opens.
namespace Cobblecart
{
class DebugMenu;

// The values one draw reads, which the actions pressed in it act on.
class MenuState : public System::Object
{
    DO2RUR_CLASS(MenuState, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, selectedOption)
    DO2RUR_FIELD(Public, bool, toggleA)
    DO2RUR_FIELD(Public, bool, toggleB)
    DO2RUR_FIELD(Public, DebugMenu*, menu)
    DO2RUR_END
};

class DebugMenu : public CachedBehaviour
{
    DO2RUR_CLASS(DebugMenu, CachedBehaviour)
public:
    // An information-only button.
    static constexpr std::int32_t kNoAction = 0;
    static constexpr float kGrey = 0.5f;

    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, deviceLabel)
    DO2RUR_FIELD(Public, float, buttonHeight)
    DO2RUR_FIELD(Public, float, buttonWidth)
    DO2RUR_FIELD(Public, std::int32_t, pendingAnswer)
    DO2RUR_FIELD(Public, ZizavEngine::GUISkin*, skin)
    DO2RUR_FIELD(Public, bool, styled)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, scroll)
    DO2RUR_FIELD(Public, std::int32_t, columns)
    DO2RUR_FIELD(Public, std::int32_t, buttonCount)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnGUI();
    DO2RUR_METHOD(OnGUI)
    // Sizing from the screen's pixels and density (0 when the system does not report it).
    void SizeFor(float width, float height, float dpi);
    // Draws the button in the grid, opening a new row after every `columns` buttons; runs the
    // action (with the value it captured) when it was pressed.
    void AddButton(System::String* label, MenuState* state, std::int32_t action, std::int32_t captured = 0);
    void ResetCount() { buttonCount = 0; }
    void EndRow();
    void AnswerYes(bool answer);
    void AnswerNo(bool answer);
    // The actions A1 to A74 of the buttons.
    void RunAction(MenuState* state, std::int32_t action, std::int32_t captured);

    static void SetLevelStars(const std::string& levelName, std::int32_t n);
    static void ResetAchievements(bool withPlatform);
    // Sets the name flag of every part variant of the group (a part type) and kind (a variant
    // category) in the current level's sets; `allButLast` leaves the group's last one.
    static void SetGroupFlags(std::int32_t group, std::int32_t kind = 7, bool allButLast = false);
    // A9: the player's stock of every part type (but 0, 37 and 38) made 99.
    static void FillPartStocks();
    static constexpr std::int32_t kFullStock = 99;
    // A28: a few random collectibles of the game data, each a few more in the player's counts.
    static void AddRandomCollectibles();
    // A18 to A20: one more in the per-kind counter of the part kind (0, 1 or 2), which stops at
    // the 32-bit limit.
    static void CountKind(std::int32_t kind);
    // A27: every sequence level but the last finished with three stars and a best value.
    static void CompleteSequenceLevels();
    static constexpr float kSequenceBestValue = 10.0f;
    // A66: the selection value's next step, inside its range, as N1 (N2 dropped).
    static void StepSelection();
    // A67: N1 and N2 dropped, the selection's default value stored.
    static void ResetSelection();
    // The cycles of the three numbers' buttons: the value after `value`.
    static std::int32_t NextN2(std::int32_t value);
    static std::int32_t NextN3(std::int32_t value);
    static std::int32_t NextN4(std::int32_t value);
    // The device line for a system device name.
    static std::string DeviceLine(const std::string& deviceName);
    // The labels of the buttons the last draw placed, in order (tests).
    static const std::string& GetLastLabel(std::int32_t index);
    static std::int32_t get_LastLabelCount();
    DO2RUR_END

private:
    // The parts of OnGUI, in order.
    void StyleSkin(float w);
    void AddSwitchButtons(MenuState* state);
    void AddProgressButtons(MenuState* state);
    static void DrawFooter(float w, float h);
    // Plain text only: the labels drawn, which a test reads back.
    static inline std::string s_Labels[128];
    static inline std::int32_t s_LabelCount = 0;
};
}
