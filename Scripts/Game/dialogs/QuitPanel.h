#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ObjectEvent.h"

// The menus' quit panel: hiding it tells whoever listens that it closed; quitting leaves the
// application.
namespace Cobblecart
{
using PanelClosedHandler = void (*)(System::Object* target);

class QuitPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(QuitPanel, ZizavEngine::NuboBehaviour)
public:
    // The closed event's listeners.
    COBBLE_EVENT_FIELD(Private, ObjectEvent<>, closed)

    void add_PanelClosed(System::Object* target, PanelClosedHandler handler);
    void remove_PanelClosed(System::Object* target, PanelClosedHandler handler);
    void HidePanel();
    static void QuitApplication();
    DO2RUR_END
};
}
