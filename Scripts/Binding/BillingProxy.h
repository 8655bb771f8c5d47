#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class Billing;
}

// The SDK's billing service of the signed-in player: the store's products, purchases validated
// by the wallet, and what the wallet says the player owns. Results come from
// Application::Update; callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class BillingProxy
{
public:
    struct Product
    {
        std::string virtualName;
        std::string storeName;
        std::string localizedPrice;
        std::uint64_t priceMicros = 0;
        std::map<std::string, std::string> properties;
        // 0 consumable, 1 non-consumable, 2 subscription.
        std::int32_t type = 0;
    };
    using Done = std::function<void()>;
    using Failed = std::function<void(std::int32_t code, const std::string& message)>;
    // A purchase's status (0 succeeded, 3 pending, 4 restored...) with its product's name.
    using Update = std::function<void(std::int32_t status, const std::string& virtualName)>;

    // The App Store provider, or the simulator when `simulator` is set.
    BillingProxy(const CloudSession& session, bool simulator);
    ~BillingProxy();
    BillingProxy(const BillingProxy&) = delete;
    BillingProxy& operator=(const BillingProxy&) = delete;

    void Initialize(const Done& onSuccess, const Failed& onFailure, const Update& onTransactionUpdated);
    bool IsInitialized() const;
    bool IsEnabled() const;
    bool PurchasesRestoredAutomatically();
    std::vector<Product> GetProducts() const;
    // Succeeds once the wallet granted the purchase; fails with the billing error code.
    void Purchase(const std::string& virtualName, const Done& onSuccess, const Failed& onFailure);
    void RestorePurchases(const Done& onSuccess, const Failed& onFailure);
    // One name per purchase of a consumable that still holds unused items.
    std::vector<std::string> GetConsumables() const;
    std::vector<std::string> GetNonConsumables() const;
    // Consumes the oldest purchase of the product that still holds unused items.
    void Consume(const std::string& virtualName, const Done& onSuccess, const Failed& onFailure);
    void SetHeadlessMode(bool approve);

    mln::Billing& Service() { return *m_Billing; }

private:
    std::unique_ptr<mln::Billing> m_Billing;
};
}
