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
