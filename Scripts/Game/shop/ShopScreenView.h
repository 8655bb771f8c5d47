#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/level/CoroutineRunner.h"

// The store manager's shop screen: it opens in front of the GUI camera with the game's shop
// panel on the page it is given, holds a busy overlay while a purchase runs, and closes with
// the panel, telling its opener once.
namespace Cobblecart
{
class ShopScreenView : public CachedBehaviour
{
    DO2RUR_CLASS(ShopScreenView, CachedBehaviour)
public:
    // The game-wide command raised when the busy overlay hides.
    static constexpr std::int32_t kOverlayHiddenCode = 59;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, busyOverlay)
    DO2RUR_FIELD(Public, System::String*, openPage)
    DO2RUR_FIELD(Public, System::String*, openSource)
    // Whom the screen tells once, when it closes after an opening that asked for it.
    DO2RUR_FIELD(Private, System::Object*, closedTarget)
    DO2RUR_FIELD(Private, std::intptr_t, closed)
    // The game's shop panel opened with the screen and not closed yet.
    DO2RUR_FIELD(Private, bool, panelOpen)

    void Open(System::String* page, System::String* source);
    void Open(System::String* page, System::String* source, System::Object* target, RunnerCallback onClosed);
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    bool get_PanelOpen() { return panelOpen; }
    void HideBusyOverlay();
    void ShowBusyOverlay();
    DO2RUR_END

private:
    void OnPanelClosed();
};
}
