#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/shop/StoreProduct.h"

namespace ZizavEngine
{
class TextAsset;
namespace Events
{
template<class... A>
class ZizavAction;
}
} // namespace ZizavEngine

// The game's persistent shop: the catalogue of products by type, the purchases (through the
// store service, or paid with the game's coins), what each product grants, the static events
// the game's screens listen to, and the shop's screen, panel and message dialog. It exists only
// when the configuration turns the store on.
namespace Cobblecart
{
class IStoreService;
class ShopScreenView;

// The store manager's state.
enum StoreState : std::int32_t
{
    kStoreNotStarted = 0,
    kStoreReady = 1,
    kStoreLoading = 2,
    kStorePurchasing = 3,
};

class StoreManager : public CachedBehaviour
{
    DO2RUR_CLASS(StoreManager, CachedBehaviour)
public:
    using PurchaseHandler = ZizavEngine::Events::ZizavAction<std::int32_t>;
    // The products arrive with the manager that holds them (`get_Products`), or with none and
    // an error text; the notices with the manager and the service's argument.
    using StoreHandler = ZizavEngine::Events::ZizavAction<StoreManager*, System::String*>;
    using ProductsHandler = StoreHandler;
    using NoticeHandler = StoreHandler;
    using AmountsHandler = ZizavEngine::Events::ZizavAction<>;
    using ServiceFactory = std::function<std::unique_ptr<IStoreService>()>;

    static constexpr float kPurchaseTimeout = 10.0f;
    static constexpr float kPurchaseTimeoutStep = 0.5f;
    static constexpr float kPanelDistance = 5.0f;
    static constexpr float kMessageDistance = 1.5f;
    static constexpr float kCameraDistance = 10.0f;
    static constexpr std::int32_t kMaxExtraAmount = 2147483647;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shopPanelPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shopPanel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, messageDialogPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, messageDialog)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shopScreenPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shopScreen)
    DO2RUR_FIELD(Public, ShopScreenView*, shopScreenView)
    DO2RUR_FIELD(Public, ZizavEngine::TextAsset*, catalogueText)
    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_FIELD(Private, std::int32_t, currentType)

    void Ctor();
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start() { CreateScreens(); }
    DO2RUR_METHOD(Start)
    void Shutdown();
    DO2RUR_METHOD(Shutdown)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    // Starts the purchase of a product type.
    void Purchase(std::int32_t type);
    void LoadProducts();
    // Grants what the type contains; false for type 0.
    bool Grant(std::int32_t type);
    void GrantById(const std::string& productId) { Grant(GetTypeForId(productId)); }
    plat::do2rur::Iterator PurchaseTimeout();
    DO2RUR_METHOD(PurchaseTimeout)

    // The service's answers.
    void OnServiceReady(bool loadProducts);
    void OnProductsReceived(const std::vector<StoreProduct>& list);
    void OnLoadingError(const std::string& message);
    void OnPurchaseCompleted(const std::string& productId);
    void OnServiceFailure(const std::string& message);
    void OnServiceCancel(const std::string& message);

    std::int32_t get_State() { return state; }
    const std::vector<StoreProduct>* get_Products() { return D().hasProducts ? &D().products : nullptr; }
    std::int32_t get_ServiceStatus();
    bool CanPurchase();
    bool HasStoreAmounts() { return !D().storeAmountByType.empty(); }
    std::int32_t GetExtraAmount(std::int32_t type);
    std::int32_t GetTypeForId(const std::string& productId);
    std::string GetIdForType(std::int32_t type);
    bool HasTypeEntry(std::int32_t type) { return D().typeEntries.count(type) != 0; }
    std::int32_t GetTypeEntry(std::int32_t type);
    bool GetTypeEntryFlag(std::int32_t type) { return GetTypeEntry(type) != 0; }
    std::int32_t GetAmount(std::int32_t type);
    static const StoreProduct* FindProduct(std::int32_t type);
    static System::String* get_CatalogueText();

    void CreateScreens();
    void ShowShopPanel();
    // Shows the panel without opening it; the handler runs once when it closes or a purchase ends.
    void ShowShopPanel(ZizavEngine::Events::ZizavAction<>* onDone);
    void ShowMessage(System::String* text);
    void OpenShop(System::String* page, System::String* source);
    // The opener hears once when the shop closes again.
    void OpenShop(System::String* page, System::String* source, System::Object* target, RunnerCallback onClosed);
    bool IsShopOpen();
    void CloseShopOverlay();
    ShopScreenView* get_ShopView();
    static void PlaceInFrontOfCamera(ZizavEngine::Component* component);

    static bool IsPaidWithCurrency(std::int32_t type);
    static bool IsItemProduct(std::int32_t type);
    static bool IsCurrencyPack(std::int32_t type);
    static bool IsPricedOffer(std::int32_t type);
    // The item kind (1 to 5) of an item product; 0 for any other type.
    static std::int32_t ItemKindOf(std::int32_t type);
    static std::string GetItemKindText(std::int32_t type);
    static std::string FormatPrice(std::int32_t n);
    static std::map<std::int32_t, std::int32_t> ParseAmountTable(const std::string& text);
    // The identifiers' platform part for this configuration.
    static std::string PlatformPart();
    static void LogItemEvent(std::int32_t type, std::int32_t amount, const std::string& detail);
    // Records the popup, sets the growth meter's second switch and shows the reward popup.
    static void ShowRewardPopup(std::int32_t style, std::int32_t mode, const std::string& text);

    static void add_OnPurchaseSucceeded(PurchaseHandler* handler);
    static void remove_OnPurchaseSucceeded(PurchaseHandler* handler);
    static void add_OnPurchaseFailed(PurchaseHandler* handler);
    static void remove_OnPurchaseFailed(PurchaseHandler* handler);
    static void add_OnProductsLoaded(ProductsHandler* handler);
    static void remove_OnProductsLoaded(ProductsHandler* handler);
    static void add_OnStoreNoticeA(NoticeHandler* handler);
    static void remove_OnStoreNoticeA(NoticeHandler* handler);
    static void add_OnStoreNoticeB(NoticeHandler* handler);
    static void remove_OnStoreNoticeB(NoticeHandler* handler);
    static void add_OnStoreAmountsReady(AmountsHandler* handler);
    static void remove_OnStoreAmountsReady(AmountsHandler* handler);

    // The service a new manager creates; the default is the billing layer over the build's
    // simulated store.
    static void SetServiceFactory(ServiceFactory factory) { s_ServiceFactory = std::move(factory); }
    static IStoreService* get_Service() { return s_Service.get(); }
    DO2RUR_END

private:
    void BuildCatalogue();
    void RegisterProduct(const StoreProduct& product);
    void Complete(const std::string& productId);
    void Fail();
    void LogStoreEvent(const char* eventName, std::int32_t type);
    // The level bonuses add to the level value under the flow's key.
    static void AddLevelValue(std::int32_t amount);
    // Marks one entry and logs it as a place event.
    static void MarkEntry(const std::string& name, std::int32_t value);
    void GrantRandomMarks();
    static void EnsureEvents();
    static void RaiseSucceeded(std::int32_t type);
    static void RaiseFailed(std::int32_t type);
    static void RaiseProductsLoaded(StoreManager* holder, System::String* error);
    static void OnGameCommand(System::Object* target, const struct GameCommandEvent& event);

    // The catalogue and what the store reported. Native data of the one instance, kept outside
    // the collected object (made in the constructor, dropped with the instance).
    struct Data
    {
        std::map<std::string, std::int32_t> productTypeById;
        std::map<std::int32_t, std::string> productIdByType;
        std::map<std::int32_t, std::int32_t> typeEntries;
        std::map<std::int32_t, std::int32_t> storeAmountByType;
        std::map<std::int32_t, std::int32_t> extraAmountByType;
        std::vector<StoreProduct> products;
        bool hasProducts = false;
    };
    Data& D();

    static inline std::map<const StoreManager*, std::unique_ptr<Data>> s_Data;
    static inline PurchaseHandler* s_OnPurchaseSucceeded = nullptr;
    static inline PurchaseHandler* s_OnPurchaseFailed = nullptr;
    static inline ProductsHandler* s_OnProductsLoaded = nullptr;
    static inline NoticeHandler* s_OnStoreNoticeA = nullptr;
    static inline NoticeHandler* s_OnStoreNoticeB = nullptr;
    static inline AmountsHandler* s_OnStoreAmountsReady = nullptr;
    // Defined with the manager, where the service is a complete type.
    static std::unique_ptr<IStoreService> s_Service;
    static inline ServiceFactory s_ServiceFactory;
};
}
