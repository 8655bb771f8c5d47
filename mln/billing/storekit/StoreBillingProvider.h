/*
 * Connects the app's billing interface to StoreKit. A start merges the catalog's products with the
 * store's answer, which comes in through storeCatalogLoaded; after that startPurchase puts
 * payments on the store's queue. StoreKitBillingObserver brings the outcome back through
 * storePurchaseDone and storeRestoreDone, and asks canContinuePurchase about purchases begun in
 * the App Store.
 */
#pragma once

#include "Platform/StoreKit/StoreKit.h"
#include "mln/billing/BillingProvider.h"
#include "mln/billing/WalletService.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mln::billing
{
class StoreKitBillingDelegate;

// The App Store provider: the store's localized products, payments carrying the hashed
// account id, receipts for the wallet's validation, restores and promoted purchases.
class StoreBillingProvider : public BillingProvider, public std::enable_shared_from_this<StoreBillingProvider>
{
public:
    // No shared_ptr owns the object while this runs, so shared_from_this() cannot be used here;
    // create the provider with make_shared.
    StoreBillingProvider(std::shared_ptr<CatalogService> catalogService, std::shared_ptr<WalletService> walletService);
    ~StoreBillingProvider() override;

    std::string getName() const override { return "iOSStore"; }
    Billing::Provider getProviderType() override { return Billing::ITUNES; }
    void startPurchase(std::shared_ptr<BillingTransaction> transaction) override;
    void finishPurchase(std::shared_ptr<BillingTransaction> transaction) override;
    bool purchasesRestoredAutomatically() override { return false; }
    void checkPaymentQueue() override;
    bool validReceipt(const BillingTransaction&) override { return true; }
    bool isEnabled() override;
    void completePromotedPurchase(const std::string& purchaseId, bool proceed) override;
    void initializeProvider() override;
    void restorePurchases() override;

    // Null when the products request failed.
    void storeCatalogLoaded(const std::vector<plat::storekit::ProductPtr>* products);
    std::string formatPrice(const std::string& price, const std::string& locale);
    std::string getCurrencyCode(const plat::storekit::Product& product);
    std::string getBase64Receipt();
    void checkEligibility(bool hasIntroductoryPrice, const std::string& receipt);
    void completeInitialization();

    // The SHA-256 of the account id, dashed lower-case hex; none without a session.
    std::optional<std::string> hashedValueFromAccountId();
    // Without a receipt only CANCELED and FAILED reach the listener, and a PENDING transaction
    // that comes before the store's answer is ignored. A product the provider does not sell is not
    // reported either.
    void storePurchaseDone(const plat::storekit::TransactionPtr& transaction, Billing::PurchaseInfo::PurchaseStatus status);
    // On false the ids collected so far stay until the next restore, which logs a warning and
    // begins with an empty list.
    void storeRestoreDone(bool success);
    // The observer gives the result to StoreKit as its answer or, for a purchase held back until
    // the start was over, calls placeToPaymentQueue itself when it is true.
    bool canContinuePurchase(const plat::storekit::ProductPtr& product);
    void placeToPaymentQueue(const plat::storekit::ProductPtr& product);

private:
    void logOperation(const char* operation) const;
    void logEvent(const std::map<std::string, std::string>& parameters) const;
    std::map<std::string, std::string> storeDetails(const VirtualProduct& virtualProduct, const plat::storekit::Product& product, bool& introductory);

    std::map<std::string, plat::storekit::ProductPtr> m_storeProducts;
    std::shared_ptr<StoreKitBillingDelegate> m_requestDelegate;
    std::shared_ptr<plat::storekit::ProductsRequest> m_productsRequest;
    std::optional<std::string> m_hashedAccountId;
    std::shared_ptr<BillingTransaction> m_currentTransaction;
    bool m_initializing = true;
    std::vector<std::string> m_restoredTransactionIds;
    std::shared_ptr<WalletService> m_walletService;
    std::map<std::string, plat::storekit::ProductPtr> m_promotedPurchases;
};
}
