#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/dialogs/Dialog.h"

// The level's overlay: one screen per phase of play, made from the scene's waiting prefabs when
// the level loads, exactly one of them shown, switched as the level's game state changes. The
// overlay stands on the level's camera and keeps its size on the screen while the view zooms.
// Its buttons are tap areas that send the level's commands; the pause screen opens the pause
// dialog over the level and resumes play when the dialog closes.
namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
}

namespace Cobblecart
{
class LevelManager;
struct GameStateChangedEvent;

// The building screen's controls, for the game modes and hints that look them up; the first is
// the pause button.
class BuildScreen : public CachedBehaviour
{
    DO2RUR_CLASS(BuildScreen, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control1)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control2)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control3)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control4)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control5)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control6)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control7)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control8)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control9)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control10)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control11)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, control12)
    ZizavEngine::GameObject* get_Control1() { return control1; }
    ZizavEngine::GameObject* get_Control2() { return control2; }
    ZizavEngine::GameObject* get_Control3() { return control3; }
    ZizavEngine::GameObject* get_Control4() { return control4; }
    ZizavEngine::GameObject* get_Control5() { return control5; }
    ZizavEngine::GameObject* get_Control6() { return control6; }
    ZizavEngine::GameObject* get_Control7() { return control7; }
    ZizavEngine::GameObject* get_Control8() { return control8; }
    ZizavEngine::GameObject* get_Control9() { return control9; }
    ZizavEngine::GameObject* get_Control10() { return control10; }
    ZizavEngine::GameObject* get_Control11() { return control11; }
    ZizavEngine::GameObject* get_Control12() { return control12; }
    DO2RUR_END
};

// The main component of a screen that has no controls of its own to hand out.
class OverlayScreen : public CachedBehaviour
{
    DO2RUR_CLASS(OverlayScreen, CachedBehaviour)
public:
    DO2RUR_END
};

// The objective screen's showing of a part's first unlock: as the screen opens it takes the
// level's pending unlock and shows a copy of it in its middle until the screen closes.
class UnlockAnnouncement : public CachedBehaviour
{
    DO2RUR_CLASS(UnlockAnnouncement, CachedBehaviour)
public:
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, shown)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    ZizavEngine::GameObject* get_Shown() { return shown; }
    DO2RUR_END
};

// A button of the overlay: it keeps itself at its corner of the view (anchor -1 or 1 on each
// axis, the margin in from the edges, in the building view's units) and a press on its square
// sends its command to the level.
class OverlayButton : public CachedBehaviour
{
    DO2RUR_CLASS(OverlayButton, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, command)
    DO2RUR_FIELD(Public, float, halfSize)
    DO2RUR_FIELD(Public, float, anchorX)
    DO2RUR_FIELD(Public, float, anchorY)
    DO2RUR_FIELD(Public, float, margin)
    DO2RUR_FIELD(Private, std::int32_t, pressCount)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void Update();
    DO2RUR_METHOD(Update)
    // Its place in its screen for the view's aspect.
    void Place();
    // The world point (z ignored) lies on its square.
    bool Contains(ZizavEngine::Vector3 world);
    std::int32_t get_PressCount() { return pressCount; }
    DO2RUR_END
};

// The screen of the paused states: it opens the pause dialog where the camera looks, plays the
// dialog's opening on the real clock while the game's clock stands, and resumes play when the
// dialog closes. The dialog's buttons send the level's commands: resume, back to building (only
// when paused from a run: a machine being built is already there), restart and the level select.
// The buttons shown stand in one row, evenly spaced about the dialog's middle by the row's layout.
class PauseScreen : public CachedBehaviour
{
    DO2RUR_CLASS(PauseScreen, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, Dialog*, dialog)
    DO2RUR_FIELD(Private, float, openTime)
    DO2RUR_FIELD(Private, bool, listening)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, buttons)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, buttonCommands)
    // Half the side of a button's square in the dialog's units.
    DO2RUR_FIELD(Public, float, buttonHalfSize)
    // The command the last press sent; 0 before any.
    DO2RUR_FIELD(Private, std::int32_t, lastCommand)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Update();
    DO2RUR_METHOD(Update)
    std::int32_t get_LastCommand() { return lastCommand; }
    // The button whose square holds the world point (z ignored), or -1.
    std::int32_t ButtonAt(ZizavEngine::Vector3 world);
    DO2RUR_END

private:
    static void OnDialogClosed(System::Object* target, Dialog* closed);
    // Shows the buttons that fit the state and spaces the shown ones out.
    void ArrangeButtons(std::int32_t state);
};

// Shortcuts to the GUI manager's panel stack, and the depth it stacks panels by: the furthest a
// panel's content reaches toward -z.
class PanelShortcuts : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PanelShortcuts, ZizavEngine::NuboBehaviour)
public:
    // The start value less the transform's local z, or what a child reaches from there when that
    // is larger, over every child in order.
    static float PanelDepth(ZizavEngine::Transform* transform, float start);
    static float GetPanelDepth(ZizavEngine::Component* component);
    static void PushPanel(ZizavEngine::Transform* panel);
    static void PopPanel(ZizavEngine::Transform* panel);
    DO2RUR_END
};

// Makes the level's overlay from the asset holder's prefab at the level's overlay place, under
// the level, showing the level's overlay texture when it has one; hides and shows the level's
// screens (its HUD) while another panel takes the screen.
class LevelOverlay : public CachedBehaviour
{
    DO2RUR_CLASS(LevelOverlay, CachedBehaviour)
public:
    static void Create();
    DO2RUR_METHOD(Create)
    static void Hide(LevelManager* level);
    static void Show(LevelManager* level);
    // The overlay's part beside the level, which the panels' close callbacks reach.
    static LevelOverlay* Of(LevelManager* level);
    // Hides the level UI while the panel host's panel is up at the page; the callback runs when
    // it closes (at once without a panel).
    static void OpenPanelOverLevelUi(LevelManager* level, ZizavEngine::Events::ZizavAction<>* onClose, System::String* page);
    // Whether the level UI's reward panel was up when the last reward panel closed.
    static bool get_RewardPanelFlag(LevelManager* level);
    // The close callbacks: the level UI comes back; after an offer page, with the first slot set.
    void ShowLevelUi();
    void OnChoicePanelClosed();
    DO2RUR_END
};

class GameStateScreens : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameStateScreens, ZizavEngine::NuboBehaviour)
public:
    // Building, running, overview, then screens 4 to 8 (paused, results, objective, ad reward,
    // finish refused).
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, screenPrefabs)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, screens)
    DO2RUR_FIELD(Private, BuildScreen*, buildScreen)
    DO2RUR_FIELD(Private, OverlayScreen*, runningScreen)
    DO2RUR_FIELD(Private, OverlayScreen*, overviewScreen)
    DO2RUR_FIELD(Private, PauseScreen*, screen4)
    DO2RUR_FIELD(Private, OverlayScreen*, screen5)
    DO2RUR_FIELD(Private, OverlayScreen*, screen6)
    DO2RUR_FIELD(Private, OverlayScreen*, screen7)
    DO2RUR_FIELD(Private, OverlayScreen*, screen8)
    DO2RUR_FIELD(Private, OverlayButton*, runningChild)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, current)
    DO2RUR_FIELD(Private, bool, listening)

    static constexpr std::int32_t kScreenCount = 8;

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void LateUpdate();
    DO2RUR_METHOD(LateUpdate)

    void OnGameStateChanged(std::int32_t state);
    void ShowScreen(ZizavEngine::GameObject* screen);
    void SetCurrentActive(bool active);
    void Hide() { get_gameObject()->SetActive(false); }
    void Show() { get_gameObject()->SetActive(true); }
    // The screen index a game state shows: -1 for none (the current one is hidden), -2 for no
    // change.
    static std::int32_t ScreenForState(std::int32_t state);
    // The overlay's scale for the camera's orthographic size.
    static float ScaleForSize(float size);
    ZizavEngine::GameObject* GetScreen(std::int32_t index) { return screens != nullptr && index >= 0 && index < screens->Length() ? (*screens)[index] : nullptr; }
    ZizavEngine::GameObject* get_Current() { return current; }
    BuildScreen* get_BuildScreen() { return buildScreen; }
    OverlayScreen* get_RunningScreen() { return runningScreen; }
    OverlayScreen* get_OverviewScreen() { return overviewScreen; }
    PauseScreen* get_Screen4() { return screen4; }
    OverlayScreen* get_Screen5() { return screen5; }
    OverlayScreen* get_Screen6() { return screen6; }
    OverlayScreen* get_Screen7() { return screen7; }
    OverlayButton* get_RunningChild() { return runningChild; }
    DO2RUR_END

private:
    ZizavEngine::GameObject* CreateScreen(ZizavEngine::GameObject* prefab);
    static void OnStateEvent(System::Object* target, const GameStateChangedEvent& event);
};
}

namespace plat::do2rur
{
class AssemblyBuilder;
}
void RegisterLevelScreenClasses(plat::do2rur::AssemblyBuilder& a);
