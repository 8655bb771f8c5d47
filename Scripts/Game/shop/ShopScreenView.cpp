#include "Scripts/Game/shop/ShopScreenView.h"

#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/shop/StoreManager.h"

namespace Cobblecart
{
void ShopScreenView::Open(System::String* page, System::String* source)
{
    openPage = page;
    openSource = source;
    get_gameObject()->SetActive(true);
    StoreManager::PlaceInFrontOfCamera(this);
}

void ShopScreenView::Open(System::String* page, System::String* source, System::Object* target, RunnerCallback onClosed)
{
    closedTarget = target;
    closed = reinterpret_cast<std::intptr_t>(onClosed);
    Open(page, source);
}

void ShopScreenView::OnDisable()
{
    if (closed == 0)
        return;
    const auto callback = reinterpret_cast<RunnerCallback>(closed);
    System::Object* target = closedTarget;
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
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kOverlayHiddenCode});
}
}
