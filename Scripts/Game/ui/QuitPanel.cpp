#include "Scripts/Game/ui/QuitPanel.h"

#include "Scripts/Engine/Application.h"

namespace Cobblecart
{
void QuitPanel::add_PanelClosed(System::Object* target, PanelClosedHandler handler)
{
    if (handler == nullptr)
        return;
    if (closed == nullptr)
        closed = plat::do2rur::New<ListenerArray>();
    closed->Add(target, handler);
}

void QuitPanel::remove_PanelClosed(System::Object* target, PanelClosedHandler handler)
{
    if (closed != nullptr)
        closed->Remove(target, handler);
}

void QuitPanel::HidePanel()
{
    get_gameObject()->SetActive(false);
    if (closed != nullptr)
        closed->Raise<PanelClosedHandler>();
}

void QuitPanel::QuitApplication()
{
    ZizavEngine::Application::Quit();
}
}
