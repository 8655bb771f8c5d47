#include "Scripts/Game/store/ShopPanel.h"

#include "Content/Manifest/StoreCatalogue.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/ui/SimplePopup.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart::Store
{
namespace Texts = Manifest::StoreCatalogue;

void ShopPanel::Awake()
{
    ZizavEngine::Transform* popupChild = get_transform()->Find(System::String::New(Texts::kShopPopupChild));
    ZizavEngine::Transform* waiting = popupChild != nullptr ? popupChild->Find(System::String::New(Texts::kShopWaitingChild)) : nullptr;
    waitingIndicator = waiting != nullptr ? waiting->get_gameObject() : nullptr;
    popup = popupChild != nullptr ? GetComponentOf<SimplePopup>(popupChild->get_gameObject()) : nullptr;
    HideWaiting();
    if (IsAlive(popup))
        popup->Hide();
}

void ShopPanel::OnEnable()
{
    StoreManager::add_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&ShopPanel::OnPurchaseEnded>(this));
    StoreManager::add_OnPurchaseFailed(StoreManager::PurchaseHandler::Bind<&ShopPanel::OnPurchaseEndedB>(this));
    if (IsAlive(popup))
        popup->add_Closed(SimplePopup::Handler::Bind<&ShopPanel::Close>(this));
}

void ShopPanel::OnDisable()
{
    StoreManager::remove_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&ShopPanel::OnPurchaseEnded>(this));
    StoreManager::remove_OnPurchaseFailed(StoreManager::PurchaseHandler::Bind<&ShopPanel::OnPurchaseEndedB>(this));
    if (IsAlive(popup))
        popup->remove_Closed(SimplePopup::Handler::Bind<&ShopPanel::Close>(this));
}

void ShopPanel::Buy(std::int32_t type)
{
    if (IsAlive(waitingIndicator))
        waitingIndicator->SetActive(true);
    if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
        store->Purchase(type);
}

void ShopPanel::SetOpen(bool open)
{
    if (open)
    {
        if (IsAlive(popup))
            popup->Show();
        HideWaiting();
        return;
    }
    if (IsAlive(popup))
        popup->Hide();
    RunDoneOnce();
}

void ShopPanel::HideWaiting()
{
    if (IsAlive(waitingIndicator))
        waitingIndicator->SetActive(false);
}

void ShopPanel::RunDoneOnce()
{
    // Cleared before the callbacks run: one that closes the shop or registers again is not run
    // twice, and a new registration is kept for the next end.
    DoneHandler* callbacks = onDone;
    onDone = nullptr;
    if (callbacks != nullptr)
        callbacks->Invoke();
}
}
