#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The menus' quit panel: hiding it tells whoever listens that it closed; quitting leaves the
// application.
namespace Cobblecart
{
using PanelClosedHandler = void (*)(System::Object* target);

class QuitPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(QuitPanel, ZizavEngine::NuboBehaviour)
public:
    // The closed event's listeners, in the order they were added.
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, closedTargets)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::intptr_t>*, closedHandlers)
    DO2RUR_FIELD(Private, std::int32_t, closedCount)

    void add_PanelClosed(System::Object* target, PanelClosedHandler handler);
    void remove_PanelClosed(System::Object* target, PanelClosedHandler handler);
    void HidePanel();
    static void QuitApplication();
    DO2RUR_END
};
}
