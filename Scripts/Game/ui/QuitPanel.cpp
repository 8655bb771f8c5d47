#include "Scripts/Game/dialogs/QuitPanel.h"

#include "Scripts/Engine/Application.h"

namespace Cobblecart
{
void QuitPanel::add_PanelClosed(System::Object* target, PanelClosedHandler handler)
{
    if (handler == nullptr)
        return;
    closed.Add(target, handler);
}

void QuitPanel::remove_PanelClosed(System::Object* target, PanelClosedHandler handler)
{
    closed.Remove(target, handler);
}

void QuitPanel::HidePanel()
{
    get_gameObject()->SetActive(false);
    closed.Send();
}

void QuitPanel::QuitApplication()
{
    ZizavEngine::Application::Quit();
}
}
