/*
 * Drives one shop button through its three looks (loading, price, unavailable) from the product
 * list the store holds. Enabling picks a look at once when the list is there, or asks for it and
 * waits for the loaded event. A press with no known price asks for the list again; otherwise it
 * blocks input and starts the purchase, and the purchase events lift the block. Those events are
 * static on the store manager, so OnEnable and OnDisable must add and remove the same handlers.
 */
#include "Scripts/Game/shop/ProductButton.h"

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/shop/StoreManager.h"

namespace Cobblecart
{
// The label is hidden through its renderer, not deactivated, and its text can be set in any state.
// Each part may be missing from the button; it is then skipped.
void ProductButton::SetState(std::int32_t state, System::String* price)
{
    if (IsAlive(loadingIndicator))
        loadingIndicator->SetActive(state == kLoading);
    if (IsAlive(unavailableMarker))
        unavailableMarker->SetActive(state == kUnavailable);
    if (!IsAlive(priceLabel))
        return;
    if (ZizavEngine::Renderer* renderer = GetComponentOf<ZizavEngine::Renderer>(priceLabel))
        renderer->set_enabled(state == kShowPrice);
    if (price != nullptr)
        if (ZizavEngine::TextMesh* text = GetComponentOf<ZizavEngine::TextMesh>(priceLabel))
            text->set_text(price);
}

// Empty covers three cases: no list yet, no id for this product type, or no entry with that id.
// Callers treat them alike.
std::string ProductButton::PriceIn(StoreManager* store)
{
    const std::vector<StoreProduct>* products = store != nullptr ? store->get_Products() : nullptr;
    const std::string id = store != nullptr ? store->GetIdForType(productType) : std::string();
    if (products == nullptr || id.empty())
        return std::string();
    for (const StoreProduct& product : *products)
        if (product.productId == id)
            return product.priceText;
    return std::string();
}

std::string ProductButton::GetPriceText()
{
    return PriceIn(GenericSingleton<StoreManager>::GetStoredInstance());
}

void ProductButton::OnEnable()
{
    StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
    if (store == nullptr)
        SetState(kUnavailable, nullptr);
    else if (store->get_Products() != nullptr)
    {
        const std::string price = PriceIn(store);
        SetState(price.empty() ? kUnavailable : kShowPrice, price.empty() ? nullptr : System::String::New(price.c_str()));
    }
    else
        RequestProducts();
    StoreManager::add_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&ProductButton::OnPurchaseFinished>(this));
    StoreManager::add_OnPurchaseFailed(StoreManager::PurchaseHandler::Bind<&ProductButton::OnPurchaseFinished>(this));
}

void ProductButton::OnDisable()
{
    // The flag tells whether RequestProducts added the handler, which happens only on the paths
    // that had to wait for a list.
    if (listeningForProducts)
    {
        StoreManager::remove_OnProductsLoaded(StoreManager::ProductsHandler::Bind<&ProductButton::OnProductsLoaded>(this));
        listeningForProducts = false;
    }
    StoreManager::remove_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&ProductButton::OnPurchaseFinished>(this));
    StoreManager::remove_OnPurchaseFailed(StoreManager::PurchaseHandler::Bind<&ProductButton::OnPurchaseFinished>(this));
}

void ProductButton::RequestProducts()
{
    StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
    if (store == nullptr)
        return;
    // Repeated presses come through here, and the flag keeps the handler from being added twice.
    if (!listeningForProducts)
    {
        StoreManager::add_OnProductsLoaded(StoreManager::ProductsHandler::Bind<&ProductButton::OnProductsLoaded>(this));
        listeningForProducts = true;
    }
    // The handler and the loading look come before the load, so a result delivered during the call
    // is neither missed nor overwritten.
    SetState(kLoading, nullptr);
    if (store->get_State() != kStoreLoading)
        store->LoadProducts();
}

// The error text is ignored: the look follows from whether the list holds a price.
void ProductButton::OnProductsLoaded(StoreManager* holder, System::String*)
{
    const std::vector<StoreProduct>* products = holder != nullptr ? holder->get_Products() : nullptr;
    const std::string price = products != nullptr && !products->empty() ? PriceIn(holder) : std::string();
    SetState(price.empty() ? kUnavailable : kShowPrice, price.empty() ? nullptr : System::String::New(price.c_str()));
}

void ProductButton::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position)
{
    HierarchyNotifier::OnNotifyArgs(kind, position);
    if (kind == kPointerClick)
        OnPress();
}

void ProductButton::OnPress()
{
    if (GetPriceText().empty())
    {
        RequestProducts();
        return;
    }
    if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
    {
        // Blocked before the call, since a purchase that ended inside it would otherwise leave the
        // input blocked afterwards.
        BlockInput();
        store->Purchase(productType);
    }
}

void ProductButton::BlockInput()
{
    if (IsAlive(inputBlocker))
        inputBlocker->SetActive(true);
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance())
        gui->set_InputEnabled(false);
}

void ProductButton::OnPurchaseFinished(std::int32_t)
{
    if (IsAlive(inputBlocker))
        inputBlocker->SetActive(false);
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance())
        gui->set_InputEnabled(true);
}
}
