/*
 * Shows the shop screen, forwards the requested page to the panel held by the PanelHost singleton,
 * and ties the two closings together. When the panel closes first, OnPanelClosed deactivates the
 * screen; when the screen is deactivated first, OnDisable closes the panel. Both clear panelOpen
 * before touching the other side, which keeps them from calling each other in a loop.
 */
#include "Scripts/Game/shop/ShopScreenView.h"

#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/shop/StoreManager.h"

namespace Cobblecart
{
void ShopScreenView::Open(System::String* page, System::String* source)
{
    openPage = page;
    openSource = source;
    get_gameObject()->SetActive(true);
    StoreManager::PlaceInFrontOfCamera(this);
    // What the screen sells is the game's one shop: its panel, whose close closes the screen.
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    // An Open while the panel is up still updates openPage and openSource, but forwards nothing
    // and binds no second close callback.
    if (!IsAlive(host) || !host->HasPanel() || panelOpen)
        return;
    panelOpen = true;
    host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&ShopScreenView::OnPanelClosed>(this), page != nullptr ? page : System::String::New(""));
}

void ShopScreenView::OnPanelClosed()
{
    panelOpen = false;
    if (get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(false);
}

void ShopScreenView::Open(System::String* page, System::String* source, System::Object* target, RunnerCallback onClosed)
{
    // Stored before the shared Open runs, so a close during opening already finds the callback.
    closedTarget = target;
    closed = reinterpret_cast<std::intptr_t>(onClosed);
    Open(page, source);
}

void ShopScreenView::OnDisable()
{
    // Closed from elsewhere (a scene change, its opener): the panel goes with it.
    if (panelOpen)
    {
        panelOpen = false;
        PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
        if (ShopPanel* panel = IsAlive(host) ? GetComponentOf<ShopPanel>(host->panelObject) : nullptr; panel != nullptr && panel->get_gameObject()->get_activeSelf())
            panel->Close();
    }
    if (closed == 0)
        return;
    const auto callback = reinterpret_cast<RunnerCallback>(closed);
    System::Object* target = closedTarget;
    // Cleared before the call, so a callback that reopens the screen can store a new pair without
    // losing it here.
    closed = 0;
    closedTarget = nullptr;
    callback(target);
}

void ShopScreenView::ShowBusyOverlay()
{
    if (IsAlive(busyOverlay))
        busyOverlay->SetActive(true);
}

void ShopScreenView::HideBusyOverlay()
{
    if (IsAlive(busyOverlay))
        busyOverlay->SetActive(false);
    // Sent even when there is no live overlay to hide.
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kOverlayHiddenCode});
}
}
