/*
 * Drives a shop pop-up from opening to the end of a purchase. Waking caches the pop-up and its
 * waiting indicator; either may be null, so later uses check them first. While enabled, the panel
 * listens to the store's purchase events and the pop-up's close event. Closing and both purchase
 * outcomes meet in one routine that spends the registered callback, so whichever comes first runs
 * it.
 */
#include "Scripts/Game/store/ShopPanel.h"

#include "Content/Manifest/services/Shop.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/dialogs/SimplePopup.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <cstdio>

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
    // Hidden directly rather than through SetOpen(false), which would also run a registered
    // callback.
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

// Each removal must name the same method and object as its addition in OnEnable, or the panel
// would stay subscribed while disabled.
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

// Opening clears a leftover waiting indicator and reads the prices afresh. Closing runs the
// callback only if no purchase end has already consumed it.
void ShopPanel::SetOpen(bool open)
{
    if (open)
    {
        if (IsAlive(popup))
            popup->Show();
        HideWaiting();
        ShowPrices();
        return;
    }
    if (IsAlive(popup))
        popup->Hide();
    RunDoneOnce();
}

void ShopPanel::ShowPrices()
{
    if (!IsAlive(popup))
        return;
    KeyedEntries* entries = GenericSingleton<KeyedEntries>::IsInstantiated() ? GenericSingleton<KeyedEntries>::GetInstance() : nullptr;
    for (std::int32_t i = 0; i < 3; ++i)
    {
        ZizavEngine::Transform* button = popup->get_transform()->Find(System::String::New(Texts::kShopPanelPackButtons[i]));
        ZizavEngine::Transform* line = button != nullptr ? button->Find(System::String::New(Manifest::Shop::kPriceLabel)) : nullptr;
        auto* text = line != nullptr ? GetComponentOf<ZizavEngine::TextMesh>(line->get_gameObject()) : nullptr;
        // A button without a price label is skipped; the others are still filled.
        if (text == nullptr)
            continue;
        // Button index plus 3 gives the type passed to Buy: the last button, i = 2, asks for id 5.
        // Without live entries the price is -1.
        const std::int32_t price = IsAlive(entries) ? entries->GetNumberForId(3 + i) : -1;
        char shown[48];
        std::snprintf(shown, sizeof shown, Manifest::Shop::kCoinPriceFormat, price);
        // Zero and negative prices show the unavailable text, and the formatted string is dropped.
        text->set_text(System::String::New(price >= 1 ? shown : Manifest::Shop::kUnavailableText));
    }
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
