#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The billing service as the store manager reaches it, and the simulated store this build
// runs on: no purchase leaves the machine; the simulated store answers every request at once
// from its own product list and keeps what the player owns in memory.
namespace Cobblecart
{
struct BillingProduct
{
    std::string virtualName;
    std::string storeName;
    std::string localizedPrice;
    std::int64_t priceMicros = 0;
    std::map<std::string, std::string> properties;
    // 0 consumable, 1 non-consumable.
    std::int32_t type = 0;
};

class Billing
{
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(std::int32_t code, const std::string& message)>;
    using Update = std::function<void(std::int32_t status)>;
    using ProductList = std::function<void(const std::vector<std::string>& names)>;

    virtual ~Billing() = default;
    // False when the request is refused.
    virtual bool Initialize(bool sandbox, Done onSuccess, Done onFailure, Update onPurchaseUpdate) = 0;
    virtual void RequestProducts(ProductList onList) = 0;
    virtual std::vector<BillingProduct> GetProducts() = 0;
    virtual std::vector<std::string> GetConsumables() = 0;
    virtual std::vector<std::string> GetNonConsumables() = 0;
    virtual void Purchase(const BillingProduct& product, Done onSuccess, Failed onFailure) = 0;
    virtual void Consume(const std::string& virtualName, Done onSuccess, Failed onFailure) = 0;
    virtual void RestorePurchases(Done onSuccess, Failed onFailure) = 0;
    virtual bool IsEnabled() = 0;
    virtual bool PurchasesRestoredAutomatically() = 0;

    // The service in use; null when the build has none.
    static Billing* get_Current() { return s_Current; }
    static void set_Current(Billing* billing) { s_Current = billing; }

private:
    static inline Billing* s_Current = nullptr;
};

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
}
