#include "Scripts/Game/shop/PanelHost.h"

#include "Content/Manifest/services/Shop.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/ShopContent.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"

#include <climits>

namespace Cobblecart
{
namespace
{
namespace Shop = Manifest::Shop;

const Shop::StoreProduct* HostStoreEntryOf(std::int32_t itemCode)
{
    for (const Shop::StoreProduct& entry : Shop::kStoreProducts)
        if (entry.itemCode == itemCode)
            return &entry;
    return nullptr;
}

const Shop::StoreProduct* HostStoreEntryNamed(const std::string& name)
{
    for (const Shop::StoreProduct& entry : Shop::kStoreProducts)
        if (name == entry.virtualName)
            return &entry;
    return nullptr;
}

void HostSendEnded(std::int32_t itemCode, bool delivered)
{
    TypedEvent<ShopPurchaseEndedEvent>::Send(ShopPurchaseEndedEvent {itemCode, delivered});
    // The counters re-read what a delivered purchase changed.
    if (delivered)
        ScreenInput::Send(itemCode);
}
}

void PanelHost::Awake()
{
    if (PanelHost* other = GenericSingleton<PanelHost>::GetStoredInstance(); other != nullptr && other != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<PanelHost>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    if (Billing::get_Current() == nullptr)
        Billing::set_Current(Billing::get_Session());
    s_Store = std::make_unique<StoreService>(Billing::get_Current());
    // The store manager's products share the billing service: they are its to consume.
    s_Store->DeliveryFilter = [](const std::string& name) { return HostStoreEntryNamed(name) != nullptr; };
    // The store's callbacks reach the stored host: no managed pointer is kept in them.
    s_Store->ProductsLoaded.Add([](const std::vector<StoreProduct>&) {
        if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance())
        {
            host->productsKnown = true;
            host->requestState = kRequestDone;
        }
        TypedEvent<ShopProductsChangedEvent>::Send(ShopProductsChangedEvent {0});
        ScreenInput::SendStoreReady();
    });
    s_Store->ItemDelivered.Add([](const std::string& name) {
        if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance())
            host->Grant(name);
    });
    s_Store->PurchaseFailed.Add([](const std::string& message) {
        s_LastFailure = message;
        HostSendEnded(0, false);
    });
    s_Store->Start();
    sceneLoadedHandler = ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&PanelHost::OnSceneLoaded>(this);
    ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(sceneLoadedHandler);
}

void PanelHost::OnDestroy()
{
    if (sceneLoadedHandler != nullptr)
        ZizavEngine::SceneManagement::SceneManager::remove_sceneLoaded(sceneLoadedHandler);
    sceneLoadedHandler = nullptr;
    if (GenericSingleton<PanelHost>::GetStoredInstance() == this)
        s_Store.reset();
}

void PanelHost::OnSceneLoaded(ZizavEngine::SceneManagement::Scene, ZizavEngine::SceneManagement::LoadSceneMode mode)
{
    if (mode != ZizavEngine::SceneManagement::LoadSceneMode::Single)
        return;
    ShopPanel* panel = GetComponentOf<ShopPanel>(panelObject);
    if (!IsAlive(panel))
        return;
    // The deals first: closing them brings the panel back, which then closes too.
    if (ShopContent* content = panel->get_Content(); IsAlive(content) && content->get_gameObject()->get_activeSelf())
        content->Close();
    if (panel->get_gameObject()->get_activeSelf())
        panel->Close();
}

void PanelHost::ForwardToPanel(ZizavEngine::Events::ZizavAction<>* onClose, System::String* pageName)
{
    if (ShopPanel* panel = GetComponentOf<ShopPanel>(panelObject))
        panel->Open(onClose, pageName);
}

bool PanelHost::Open(ZizavEngine::Events::ZizavAction<>* onClose)
{
    if (!IsAlive(panelObject))
        return false;
    if (ZizavEngine::Camera* anchor = GuiManager::FindTaggedComponent())
    {
        ZizavEngine::Transform* at = anchor->get_transform();
        panelObject->get_transform()->set_position(at->get_position() + (at->get_rotation() * ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f}) * 5.0f);
    }
    panelObject->SetActive(get_enabled());
    ShopPanel* panel = GetComponentOf<ShopPanel>(panelObject);
    if (!get_enabled() || panel == nullptr)
        return false;
    panel->Open(onClose, System::String::New(""));
    return true;
}

bool PanelHost::HasPanel()
{
    return GetComponentOf<ShopPanel>(panelObject) != nullptr;
}

bool PanelHost::IsSilentInput(std::int32_t itemCode)
{
    switch (itemCode)
    {
    case 2:
    case 23:
    case 42:
    case 49:
    case 50: return false;
    default: break;
    }
    if ((itemCode >= 36 && itemCode <= 40) || (itemCode >= 52 && itemCode <= 59))
        return false;
    return true;
}

bool PanelHost::IsOwned(std::int32_t itemCode)
{
    switch (itemCode)
    {
    case 1:
    case 2:
    case 23:
    case 42: return GameProgress::GetBool(std::string(Shop::kOwnedKeyPrefix) + std::to_string(itemCode), false);
    default: return false;
    }
}

std::int32_t PanelHost::AmountOf(std::int32_t itemCode)
{
    const Shop::StoreProduct* entry = HostStoreEntryOf(itemCode);
    return entry != nullptr ? entry->coins : 0;
}

bool PanelHost::IsDefinedItem(std::int32_t itemCode)
{
    return itemCode >= 0 && itemCode <= Shop::kLastItemCode;
}

std::int32_t PanelHost::CostOf(std::int32_t itemCode)
{
    for (const Shop::CoinItem& item : Shop::kCoinItems)
        if (item.itemCode == itemCode)
            return item.cost;
    return INT_MAX;
}

std::string PanelHost::ProductNameOf(std::int32_t itemCode)
{
    const Shop::StoreProduct* entry = HostStoreEntryOf(itemCode);
    return entry != nullptr ? entry->virtualName : std::string();
}

void PanelHost::LoadProducts()
{
    if (s_Store == nullptr)
        return;
    requestState = kRequestLoading;
    s_Store->LoadProducts();
    if (requestState == kRequestLoading && !productsKnown)
        requestState = kRequestIdle;
}

std::string PanelHost::LocalizedPriceOf(std::int32_t itemCode)
{
    if (!productsKnown || s_Store == nullptr)
        return std::string();
    const BillingProduct* product = s_Store->FindProduct(ProductNameOf(itemCode));
    return product != nullptr ? product->localizedPrice : std::string();
}

void PanelHost::Buy(std::int32_t itemCode)
{
    if (!IsDefinedItem(itemCode))
        return;
    if (IsSilentInput(itemCode))
    {
        const std::int32_t cost = CostOf(itemCode);
        const bool affordable = cost != INT_MAX && GameProgress::AddClampedToCounter(cost);
        if (affordable)
        {
            for (const Shop::CoinItem& item : Shop::kCoinItems)
                if (item.itemCode == itemCode)
                    GameProgress::AddToCounter(item.counter, item.amount);
            ++deliveredCount;
        }
        HostSendEnded(itemCode, affordable);
        TypedEvent<ShopProductsChangedEvent>::Send(ShopProductsChangedEvent {1});
        return;
    }
    if (s_Store == nullptr)
        return;
    s_Store->Purchase(ProductNameOf(itemCode));
}

void PanelHost::Grant(const std::string& productName)
{
    const Shop::StoreProduct* entry = HostStoreEntryNamed(productName);
    if (entry == nullptr)
        return;
    if (entry->permanent)
    {
        // A permanent item is granted once, however often the store reports it.
        const std::string key = std::string(Shop::kOwnedKeyPrefix) + std::to_string(entry->itemCode);
        if (GameProgress::GetBool(key, false))
            return;
        GameProgress::SetBool(key, true);
    }
    if (entry->coins > 0)
        GameProgress::AddToCounterF(entry->coins);
    ++deliveredCount;
    HostSendEnded(entry->itemCode, true);
    TypedEvent<ShopProductsChangedEvent>::Send(ShopProductsChangedEvent {0});
}
}
