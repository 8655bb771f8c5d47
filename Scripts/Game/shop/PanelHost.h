#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/shop/StoreService.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The purchase manager: a persistent manager that owns the store manager, knows which item
// codes are store products and which are bought with coins, what each costs, what the player
// owns, and grants what the store delivers. Screens open the shop through it.
namespace Cobblecart
{
class ShopPanel;

class PanelHost : public CachedBehaviour
{
    DO2RUR_CLASS(PanelHost, CachedBehaviour)
public:
    // The request state of the product list.
    static constexpr std::int32_t kRequestIdle = 0;
    static constexpr std::int32_t kRequestDone = 1;
    static constexpr std::int32_t kRequestLoading = 2;

    // The object whose shop panel ForwardToPanel opens: the shop panel riding with the manager.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, panelObject)
    DO2RUR_FIELD(Private, std::int32_t, requestState)
    DO2RUR_FIELD(Private, bool, productsKnown)
    DO2RUR_FIELD(Private, std::int32_t, deliveredCount)
    DO2RUR_FIELD(Private, ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction*, sceneLoadedHandler)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // The panel rides with the manager: a scene loaded in place of the one that opened it closes
    // it, or it would stay over the new screen and take the taps meant for that screen's buttons.
    void OnSceneLoaded(ZizavEngine::SceneManagement::Scene scene, ZizavEngine::SceneManagement::LoadSceneMode mode);

    // Opens the shop panel of `panelObject` with the close callback and page name.
    void ForwardToPanel(ZizavEngine::Events::ZizavAction<>* onClose, System::String* pageName);
    // Whether ForwardToPanel has a shop panel to open (and so will run its callback).
    bool HasPanel();
    // Places `panelObject` 5 units before the tagged GUI camera, active as far as the host is
    // enabled, and starts its shop panel's opening with the close callback; false when no opening
    // started (the callback then never runs).
    bool Open(ZizavEngine::Events::ZizavAction<>* onClose);
    // Bought with coins (true), or a product of the store (false).
    static bool IsSilentInput(std::int32_t itemCode);
    static bool IsOwned(std::int32_t itemCode);
    // A code of the game's item list.
    static bool IsDefinedItem(std::int32_t itemCode);
    // The coin cost of an item bought with coins; int max when it has none.
    static std::int32_t CostOf(std::int32_t itemCode);
    // The coins a store product brings; 0 for anything else.
    static std::int32_t AmountOf(std::int32_t itemCode);
    // The store's product name of the item code; empty for none.
    static std::string ProductNameOf(std::int32_t itemCode);
    bool get_IsReady() { return s_Store != nullptr && s_Store->IsAvailable(); }
    bool get_HasProductList() { return productsKnown; }
    std::int32_t get_RequestState() { return requestState; }
    std::int32_t get_DeliveredCount() { return deliveredCount; }
    void LoadProducts();
    // Starts the purchase of the item: coins are spent at once, store products go to the store.
    void Buy(std::int32_t itemCode);
    void ContinuePending() {}
    // The store's localized price of the item's product; empty when unknown.
    std::string LocalizedPriceOf(std::int32_t itemCode);
    StoreService* get_Store() { return s_Store.get(); }
    // The message of the last failed purchase.
    static const std::string& get_LastFailure() { return s_LastFailure; }
    DO2RUR_END

private:
    void Grant(const std::string& productName);
    static inline std::unique_ptr<StoreService> s_Store;
    static inline std::vector<std::int32_t> s_StoreCallbacks;
    static inline std::string s_LastFailure;
};

// The shop's static notifications: the product list changed (kind 0 the store's, kind 1 coin
// items); a purchase ended (true when it delivered).
struct ShopProductsChangedEvent
{
    std::int32_t kind;
};
struct ShopPurchaseEndedEvent
{
    std::int32_t itemCode;
    bool delivered;
};
}
