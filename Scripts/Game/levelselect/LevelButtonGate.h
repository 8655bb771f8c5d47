#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

// A child of a level button that stays only on buttons of available levels and then makes the
// button's press open that level; the static unlock request opens the unlock panel, or leaves
// the request to the screen flow when the configuration turns the panel off.
namespace Cobblecart
{
class LevelButton;

class LevelButtonGate : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelButtonGate, ZizavEngine::NuboBehaviour)
public:
    // The method the parent's press is pointed at.
    static constexpr const char* kBoundMethod = "OpenLevel";

    void Refresh(bool force);
    DO2RUR_METHOD(Refresh)
    void BindParentAction();
    DO2RUR_METHOD(BindParentAction)
    // Opens the parent button's level.
    void OpenLevel();
    DO2RUR_METHOD(OpenLevel)
    static void ShowUnlockPanel();
    // The panel ShowUnlockPanel activates; none until the level flow names one.
    static void set_UnlockPanel(ZizavEngine::GameObject* panel) { s_UnlockPanel = panel; }
    static ZizavEngine::GameObject* get_UnlockPanel() { return s_UnlockPanel; }
    DO2RUR_END

private:
    LevelButton* ParentButton();
    static inline ZizavEngine::GameObject* s_UnlockPanel = nullptr;
};
}
