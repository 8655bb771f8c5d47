#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// The store manager's shop screen: it opens in front of the GUI camera on the page it is given,
// and holds a busy overlay while a purchase runs.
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

    void Open(System::String* page, System::String* source);
    void HideBusyOverlay();
    void ShowBusyOverlay();
    DO2RUR_END
};
}
