/*
 * Shows its object when either GrowthMeter switch is on and hangs a marker on it until the stored
 * seen flag is set. Awake decides this once. If the object starts hidden and unseen, it listens
 * for game commands and purchases, and both lead to Refresh, which can turn the object on but
 * never off. OnDestroy takes the listeners away again.
 */
#include "Scripts/Game/menus/OfferBadge.h"

#include "Content/Manifest/menus/CostDialogs.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/shop/StoreManager.h"

namespace Cobblecart
{
namespace Badge = Manifest::OfferBadge;

bool OfferBadge::get_Seen()
{
    return GameProgress::GetBool(Badge::kSeenKey, false);
}

void OfferBadge::set_Seen(bool value)
{
    GameProgress::SetBool(Badge::kSeenKey, value);
}

void OfferBadge::Awake()
{
    const bool show = GrowthMeter::GetSwitchA() || GrowthMeter::GetSwitchB();
    const bool seen = get_Seen();
    get_gameObject()->SetActive(show);
    if (show && !seen)
        ShowMarker();
    // The object has just been switched off, yet it can still be woken, because the event sources
    // call the handlers directly.
    if (!show && !seen)
    {
        TypedEvent<GameCommandEvent>::AddListener(this, &OfferBadge::OnCommand);
        StoreManager::add_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&OfferBadge::OnPurchased>(this));
        subscribed = true;
    }
}

void OfferBadge::OnDestroy()
{
    // Awake subscribes in one case only. Both removals must mirror its additions, or the sources
    // would keep handlers for a destroyed object.
    if (!subscribed)
        return;
    TypedEvent<GameCommandEvent>::RemoveListener(this, &OfferBadge::OnCommand);
    StoreManager::remove_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&OfferBadge::OnPurchased>(this));
    subscribed = false;
}

void OfferBadge::Refresh()
{
    if (!(GrowthMeter::GetSwitchA() || GrowthMeter::GetSwitchB()))
        return;
    get_gameObject()->SetActive(true);
    if (!get_Seen())
        ShowMarker();
}

void OfferBadge::OnPurchased(std::int32_t productType)
{
    if (productType >= kFirstOfferType && productType <= kLastOfferType)
        Refresh();
}

void OfferBadge::ShowMarker()
{
    if (markerShown || !IsAlive(markerPrefab))
        return;
    // Set before the copy is made, so that Refresh, which may run on every command, cannot stack
    // up markers.
    markerShown = true;
    auto* marker = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(markerPrefab));
    if (marker == nullptr)
        return;
    marker->get_transform()->SetParent(get_transform(), false);
    marker->get_transform()->set_localPosition(ZizavEngine::Vector3 {Badge::kMarkerAt[0], Badge::kMarkerAt[1], Badge::kMarkerAt[2]});
    marker->SetActive(true);
}

void OfferBadge::OpenOfferScreen()
{
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); IsAlive(flow))
        flow->ShowOfferScreen(0);
}

void OfferBadge::OnCommand(System::Object* target, const GameCommandEvent&)
{
    if (auto* badge = static_cast<OfferBadge*>(target); IsAlive(badge))
        badge->Refresh();
}
}
