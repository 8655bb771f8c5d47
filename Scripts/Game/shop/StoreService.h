#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Game/shop/Billing.h"

namespace Cobblecart
{
struct StoreProduct;
}

// The game's layer over the billing service: it initialises billing, keeps the store's
// products by virtual name, starts purchases and restores, delivers what the player owns
// (consuming consumables unless their product keeps them) and reports through its eleven
// callback lists. A plain object on the main thread: the purchase manager holds one, and the
// store manager reaches its own only through the store service interface.
namespace Cobblecart
{
// A list of callbacks of one form: added in order, removed by the id their add returned.
template<class... A>
class CallbackList
{
public:
    using Callback = std::function<void(A...)>;
    std::int32_t Add(Callback callback)
    {
        m_Entries.push_back({++m_NextId, std::move(callback)});
        return m_NextId;
    }
    void Remove(std::int32_t id)
    {
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
            if (it->first == id)
            {
                m_Entries.erase(it);
                return;
            }
    }
    bool Empty() const { return m_Entries.empty(); }
    void Raise(A... args) const
    {
        // A callback may add or remove others while the list runs.
        const auto snapshot = m_Entries;
        for (const auto& entry : snapshot)
            entry.second(args...);
    }

private:
    std::vector<std::pair<std::int32_t, Callback>> m_Entries;
    std::int32_t m_NextId = 0;
};

// The store as the store manager sees it: eleven events, then the operations. Results arrive
// later through the events, on the main thread.
class IStoreService
{
public:
    virtual ~IStoreService() = default;

    // Billing became usable (true) or not.
    CallbackList<bool> AvailabilityChanged;
    // An owned product is to be granted.
    CallbackList<const std::string&> ItemDelivered;
    CallbackList<const std::string&> PurchaseFailed;
    // A purchase the player cancelled.
    CallbackList<const std::string&> PurchaseEventC;
    CallbackList<> RestoreCompleted;
    CallbackList<const std::string&> RestoreFailed;
    CallbackList<const std::vector<StoreProduct>&> ProductsLoaded;
    // The store's further notices.
    CallbackList<const std::string&> PurchaseEventH;
    // The product list could not be loaded (code, message).
    CallbackList<std::int32_t, const std::string&> PurchaseEventI;
    CallbackList<bool> PurchaseEventJ;
    // A purchase completed, with the product's name.
    CallbackList<const std::string&> PurchaseCompleted;

    virtual std::int32_t GetStatus() const = 0;
    virtual void Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual bool CanMakePayments() const = 0;
    virtual void Purchase(const std::string& productName) = 0;
    // The further request: the owned purchases are restored.
    virtual void RestorePurchases() = 0;
    virtual void RequestProducts(const std::vector<std::string>& names) = 0;
    // How many deliveries wait for their consumption's answer.
    virtual std::int32_t GetPendingCount() const = 0;
};

class StoreService : public IStoreService
{
public:
    explicit StoreService(Billing* billing)
        : m_Billing(billing)
    {
    }

    // When set, only names it accepts are delivered; the others are left in the store, not
    // consumed, for the layer they belong to.
    std::function<bool(const std::string&)> DeliveryFilter;

    // 1 usable, 0 not (yet).
    std::int32_t GetStatus() const override { return m_Available ? 1 : 0; }
    void Initialize() override { Start(); }
    void Shutdown() override {}
    bool CanMakePayments() const override { return CanPurchase(); }
    void RequestProducts(const std::vector<std::string>&) override { LoadProducts(); }
    std::int32_t GetPendingCount() const override { return static_cast<std::int32_t>(m_Consuming.size()); }

    void Start();
    void Initialise();
    void SetAvailable(bool value);
    void OnPurchaseUpdate(std::int32_t status);
    void DeliverOwnedItems();
    void DeliverConsumed(const std::string& name);
    void LoadProducts();
    void OnProductList(const std::vector<std::string>& names);
    void Purchase(const std::string& productName) override;
    void OnPurchaseFailed(std::int32_t code, const std::string& message);
    void RestorePurchases() override;
    void OnRestored();
    void OnRestoreFailed(std::int32_t code, const std::string& message);
    bool CanPurchase() const { return m_Available && m_Billing != nullptr && m_Billing->IsEnabled(); }
    bool NeedsManualRestore() const { return m_Billing != nullptr && !m_Billing->PurchasesRestoredAutomatically(); }
    bool IsPurchaseStateTwo() const { return m_PurchaseState == 2; }
    bool IsAvailable() const { return m_Available; }
    void ReportConsumable(const std::string& virtualName) { ItemDelivered.Raise(virtualName); }
    const BillingProduct* FindProduct(const std::string& virtualName) const;
    static StoreProduct ToStoreProduct(const BillingProduct& product);

private:
    bool Accepts(const std::string& name) const { return !DeliveryFilter || DeliveryFilter(name); }

    Billing* m_Billing;
    std::map<std::string, BillingProduct> m_ProductsByName;
    bool m_Available = false;
    std::int32_t m_PurchaseState = 0;
    bool m_AvailabilityKnown = false;
    // Consumables whose consumption was asked for and not yet answered.
    std::set<std::string> m_Consuming;
    bool m_Delivering = false;
};
}
