#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/ui/GuiManager.h"

// A shop button of one store product type: the store's price text, a loading indicator while
// the product list comes, an unavailable marker when the store cannot offer the product. A
// press blocks the screen's input and starts the purchase; the end of any purchase lifts it.
namespace Cobblecart
{
class StoreManager;

class ProductButton : public HierarchyNotifier
{
    DO2RUR_CLASS(ProductButton, HierarchyNotifier)
public:
    // Display states.
    static constexpr std::int32_t kShowPrice = 0;
    static constexpr std::int32_t kLoading = 1;
    static constexpr std::int32_t kUnavailable = 2;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loadingIndicator)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unavailableMarker)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, priceLabel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, inputBlocker)
    DO2RUR_FIELD(Public, std::int32_t, productType)
    DO2RUR_FIELD(Private, bool, listeningForProducts)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;

    // The price is left as it is when null.
    void SetState(std::int32_t state, System::String* price);
    void RequestProducts();
    void OnProductsLoaded(StoreManager* holder, System::String* error);
    // Empty when the store's list holds no price of this button's product.
    std::string GetPriceText();
    void OnPress();
    void BlockInput();
    void OnPurchaseFinished(std::int32_t productType);
    bool get_ListeningForProducts() { return listeningForProducts; }
    DO2RUR_END

private:
    std::string PriceIn(StoreManager* store);
};
}
