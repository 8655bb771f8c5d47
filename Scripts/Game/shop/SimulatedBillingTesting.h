#pragma once

#include "Content/Manifest/services/Shop.h"
#include "Scripts/Game/shop/Billing.h"

#include <algorithm>

// A store for the tests of the shop's own logic: it answers every request at once from its
// product list and keeps what the player owns in memory. The game sells through CloudBilling.
namespace Cobblecart
{
class SimulatedBilling : public Billing
{
public:
    bool Initialize(bool sandbox, Done onSuccess, Done onFailure, Update onPurchaseUpdate) override;
    void RequestProducts(ProductList onList) override;
    std::vector<BillingProduct> GetProducts() override { return m_Loaded ? m_Products : std::vector<BillingProduct> {}; }
    std::vector<std::string> GetConsumables() override { return m_Consumables; }
    std::vector<std::string> GetNonConsumables() override { return m_NonConsumables; }
    void Purchase(const BillingProduct& product, Done onSuccess, Failed onFailure) override;
    void Consume(const std::string& virtualName, Done onSuccess, Failed onFailure) override;
    void RestorePurchases(Done onSuccess, Failed onFailure) override;
    bool IsEnabled() override { return m_Enabled; }
    bool PurchasesRestoredAutomatically() override { return true; }

    // The store's catalogue; replaces a product of the same virtual name.
    void SetProduct(const BillingProduct& product);
    void Clear();
    // The store no longer holds this permanent product (a test that bought it takes it back).
    void ForgetOwned(const std::string& virtualName) { m_NonConsumables.erase(std::remove(m_NonConsumables.begin(), m_NonConsumables.end(), virtualName), m_NonConsumables.end()); }
    // The next purchase fails with this message (once).
    void FailNextPurchase(const std::string& message) { m_FailNext = message; }
    void set_Enabled(bool enabled) { m_Enabled = enabled; }
    std::int32_t get_PurchaseCount() const { return m_PurchaseCount; }
    std::int32_t get_ConsumeCount() const { return m_ConsumeCount; }

    // The simulated store of the build, with the game's catalogue.
    static SimulatedBilling& Default();

private:
    std::vector<BillingProduct> m_Products;
    std::vector<std::string> m_Consumables;
    std::vector<std::string> m_NonConsumables;
    std::string m_FailNext;
    bool m_Enabled = true;
    bool m_Loaded = false;
    std::int32_t m_PurchaseCount = 0;
    std::int32_t m_ConsumeCount = 0;
};

inline bool SimulatedBilling::Initialize(bool, Done onSuccess, Done onFailure, Update)
{
    if (m_Enabled)
    {
        if (onSuccess)
            onSuccess();
    }
    else if (onFailure)
        onFailure();
    return true;
}

inline void SimulatedBilling::RequestProducts(ProductList onList)
{
    m_Loaded = true;
    std::vector<std::string> names;
    for (const BillingProduct& product : m_Products)
        names.push_back(product.virtualName);
    if (onList)
        onList(names);
}

inline void SimulatedBilling::Purchase(const BillingProduct& product, Done onSuccess, Failed onFailure)
{
    if (!m_FailNext.empty() || !m_Enabled)
    {
        const std::string message = m_Enabled ? m_FailNext : std::string(Manifest::Shop::kStoreDisabledMessage);
        m_FailNext.clear();
        if (onFailure)
            onFailure(1, message);
        return;
    }
    ++m_PurchaseCount;
    std::vector<std::string>& owned = product.type == 0 ? m_Consumables : m_NonConsumables;
    if (product.type == 0 || std::find(owned.begin(), owned.end(), product.virtualName) == owned.end())
        owned.push_back(product.virtualName);
    if (onSuccess)
        onSuccess();
}

inline void SimulatedBilling::Consume(const std::string& virtualName, Done onSuccess, Failed onFailure)
{
    const auto it = std::find(m_Consumables.begin(), m_Consumables.end(), virtualName);
    if (it == m_Consumables.end())
    {
        if (onFailure)
            onFailure(2, virtualName);
        return;
    }
    m_Consumables.erase(it);
    ++m_ConsumeCount;
    if (onSuccess)
        onSuccess();
}

inline void SimulatedBilling::RestorePurchases(Done onSuccess, Failed)
{
    if (onSuccess)
        onSuccess();
}

inline void SimulatedBilling::SetProduct(const BillingProduct& product)
{
    for (BillingProduct& existing : m_Products)
        if (existing.virtualName == product.virtualName)
        {
            existing = product;
            return;
        }
    m_Products.push_back(product);
}

inline void SimulatedBilling::Clear()
{
    m_Products.clear();
    m_Consumables.clear();
    m_NonConsumables.clear();
    m_FailNext.clear();
    m_Enabled = true;
    m_Loaded = false;
    m_PurchaseCount = 0;
    m_ConsumeCount = 0;
}

inline SimulatedBilling& SimulatedBilling::Default()
{
    static SimulatedBilling* billing = [] {
        auto* made = new SimulatedBilling();
        for (const Manifest::Shop::StoreProduct& entry : Manifest::Shop::kStoreProducts)
        {
            BillingProduct product;
            product.virtualName = entry.virtualName;
            product.storeName = entry.storeName;
            product.localizedPrice = entry.price;
            product.priceMicros = entry.priceMicros;
            product.type = entry.permanent ? 1 : 0;
            made->SetProduct(product);
        }
        return made;
    }();
    return *billing;
}

// The test programs that include this sell through the simulated store from their start, as the
// game would through the cloud's billing once signed in.
inline const bool s_SimulatedStoreInUse = [] {
    if (Billing::get_Current() == nullptr)
        Billing::set_Current(&SimulatedBilling::Default());
    return true;
}();
}
