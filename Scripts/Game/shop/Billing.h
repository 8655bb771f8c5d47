#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MlnBinding
{
class Billing;
class Session;
}

// The billing service as the store manager reaches it, and its form over the cloud SDK's
// billing: the store's products, purchases validated by the backend's wallet, and what the
// wallet says the player owns.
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
    // The cloud billing of the signed-in session (made on first use); null without a session.
    static Billing* get_Session() { return s_Session ? s_Session() : nullptr; }
    static void set_SessionSource(std::function<Billing*()> source) { s_Session = std::move(source); }

private:
    static inline Billing* s_Current = nullptr;
    static inline std::function<Billing*()> s_Session;
};

class CloudBilling : public Billing
{
public:
    // The App Store's products, or the cloud's simulated store when `simulator` is set.
    CloudBilling(const MlnBinding::Session& session, bool simulator);
    ~CloudBilling() override;

    bool Initialize(bool sandbox, Done onSuccess, Done onFailure, Update onPurchaseUpdate) override;
    void RequestProducts(ProductList onList) override;
    std::vector<BillingProduct> GetProducts() override;
    std::vector<std::string> GetConsumables() override;
    std::vector<std::string> GetNonConsumables() override;
    void Purchase(const BillingProduct& product, Done onSuccess, Failed onFailure) override;
    void Consume(const std::string& virtualName, Done onSuccess, Failed onFailure) override;
    void RestorePurchases(Done onSuccess, Failed onFailure) override;
    bool IsEnabled() override;
    bool PurchasesRestoredAutomatically() override;

    MlnBinding::Billing& Proxy() { return *m_Proxy; }

private:
    // Asks the proxy to initialise with the last caller's callbacks (the catalogue is loaded then).
    void StartInitialization();

    std::unique_ptr<MlnBinding::Billing> m_Proxy;
    // Product lists asked for before the service was ready: answered once it is.
    std::vector<ProductList> m_WaitingLists;
    Done m_OnInitialized;
    Done m_OnInitializationFailed;
    Update m_OnPurchaseUpdate;
    bool m_Ready = false;
    bool m_Initializing = false;
    // The last initialisation failed (the catalogue could not be loaded): the next product
    // request tries again.
    bool m_InitializationFailed = false;
};
}
