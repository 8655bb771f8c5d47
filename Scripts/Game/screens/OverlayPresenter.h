#pragma once

#include <cstdint>

#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/ui/GuiManager.h"

// Shows one of its named overlays in front of the GUI camera and gives the screen that asked
// for it its callback once the overlay is closed (its close button, or another overlay
// presented over it). While an overlay is shown the presenter is the topmost input blocker, so
// keys reach it rather than the screens hidden behind, and escape closes the overlay.
namespace Cobblecart
{
class OverlayPresenter : public MenuScreen
{
    DO2RUR_CLASS(OverlayPresenter, MenuScreen)
public:
    using Callback = void (*)(System::Object* target);

    // The overlay's close button.
    static constexpr std::int32_t kClose = 1;
    static constexpr float kDistance = 10.0f;
    static constexpr std::int32_t kEscapeKeyCode = 27;

    // The overlays, waiting inactive, by their objects' names.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, overlays)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, shown)
    DO2RUR_FIELD(Private, System::Object*, closedTarget)
    DO2RUR_FIELD(Private, std::intptr_t, closedHandler)
    DO2RUR_FIELD(Private, bool, blocking)

    // Shows a copy of the overlay of that name and keeps the callback for its closing. An
    // unknown name shows nothing and runs the callback at once, so that the caller's screen
    // comes back. Mode 0 is the only one there is.
    bool Present(System::Object* target, Callback callback, System::String* name, std::int32_t mode);
    void Close();
    ZizavEngine::GameObject* get_Shown();
    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    DO2RUR_END

private:
    ZizavEngine::GameObject* FindOverlay(System::String* name);
    void Block(bool on);
    static void OnKeyPressed(System::Object* target, const KeyPressedEvent& event);
};
}
