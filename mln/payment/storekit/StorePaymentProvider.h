/*
 * Bridges the payment service's provider interface and the store's callback-driven objects. The
 * service calls in through the overrides, and the store's answers come back through the public
 * methods that take store products and transactions. A product list has to arrive before the
 * catalog can be merged, so the request and its delegate are kept as members while the answer is
 * under way.
 */
#pragma once

#include "Platform/StoreKit/StoreKit.h"
#include "mln/payment/PaymentProvider.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mln::payment
{
class StoreKitDelegate;

// The payment provider of the App Store: the store's products merged into the catalog, payments
// in the store's queue, finished transactions reported with the app's receipt, and restores.
class StorePaymentProvider : public PaymentProvider, public std::enable_shared_from_this<StorePaymentProvider>
{
public:
    explicit StorePaymentProvider(const std::shared_ptr<CatalogService>& catalogService);
    ~StorePaymentProvider() override;

    static std::string getProviderName() { return "iOSStore"; }
    std::string getName() const override { return getProviderName(); }
    std::string startPurchase(const PaymentTransaction& transaction) override;
    void finishPurchase(const PaymentTransaction& transaction) override;
    int getRestoreType() override { return 1; }
    bool canRestorePurchases() override { return true; }
    void checkPaymentQueue() override;
    bool validReceipt(const PaymentTransaction&) override { return true; }
    bool isEnabled() override;
    void completeExternalPurchase(const std::string& productId, bool proceed) override;
    void initializeProvider() override;
    void restorePurchases() override;

    // From the product request's delegate; null when no product list was received.
    void storeCatalogLoaded(const std::vector<plat::storekit::ProductPtr>* products);
    void storePurchaseDone(const plat::storekit::TransactionPtr& transaction, Payment::Info::PurchaseStatus status);
    void storeRestoreDone(bool success);
    void placeToPaymentQueue(const plat::storekit::ProductPtr& product);
    bool canContinuePurchase(const plat::storekit::ProductPtr& product);
    static std::string formatPrice(const std::string& price, const std::string& locale);
    static std::string getCurrencyCode(const plat::storekit::Product& product);
    // Gives 71 characters, 64 hex digits in groups of eight with seven dashes, or nothing when the
    // provider has no session. The result follows the session's present account.
    std::optional<std::string> hashedValueFromAccountId() const;
    std::string getBase64Receipt(const plat::storekit::TransactionPtr& transaction) const;

private:
    void logOperation(const char* operation) const;
    void addPayment(const plat::storekit::ProductPtr& product);

    std::map<std::string, plat::storekit::ProductPtr> m_storeProducts;
    std::shared_ptr<StoreKitDelegate> m_productsRequestDelegate;
    std::shared_ptr<plat::storekit::ProductsRequest> m_productsRequest;
    // Separate from hashedValueFromAccountId(), whose result changes when the session moves to
    // another account.
    std::optional<std::string> m_hashedAccountId;
    // Does not keep the transaction alive, so it has to be locked and checked before use.
    std::weak_ptr<PaymentTransaction> m_currentTransaction;
    // Starts true because a new provider has no product list yet.
    bool m_waitingForCatalog = true;
    std::vector<std::string> m_restoredTransactionIds;
    std::map<std::string, plat::storekit::ProductPtr> m_appStorePurchases;
};

} // namespace mln::payment
