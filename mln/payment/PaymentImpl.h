#pragma once

#include "mln/core/AsyncServiceBase.h"
#include "mln/payment/Payment.h"
#include "mln/payment/PaymentProvider.h"
#include "mln/payment/PaymentQueue.h"
#include "mln/payment/Wallet.h"

#include <atomic>
#include <map>
#include <memory>

namespace mln
{
class CatalogService;

class Payment::Impl : public payment::PaymentQueueListener,
                      public core::AsyncServiceBase,
                      public std::enable_shared_from_this<Payment::Impl>
{
public:
    struct PurchaseCallbacks
    {
        PurchaseSuccessCallback onSuccess;
        PurchaseErrorCallback onError;
        ProgressCallback onProgress;
    };

    // The registry member of the catalog cache.
    static const char* const registryKey;

    // Local mode without a session; session mode with one.
    Impl(const std::string& catalogJson, const std::string& providerName);
    Impl(std::shared_ptr<IdentitySessionBase> session, const std::string& bundleId, const std::string& providerName,
        bool cloud);
    ~Impl() override;

    void onPaymentTransactionUpdated(const payment::Purchase& purchase) override;

    ErrorCode initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError, const ProgressCallback& onProgress,
        const ExternalPurchaseCallback& onExternalPurchase);
    void initializePaymentProvider();
    void onProviderInitializationDone(payment::PaymentProvider::PaymentProviderStatus status, const std::string& text);
    void onPaymentProviderSelected(const std::string& name);
    void onInitializeCompleted(const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const std::vector<Voucher>& vouchers);
    void onWalletError(const ErrorCallback& onError, int code, const std::string& text, ErrorCode errorCode);
    void onPaymentError(ErrorCode code, const std::string& text);
    void saveCatalog();
    static std::vector<Product> getCachedCatalog(const std::string& catalogName, const std::string& providerName);
    ErrorCode fetchCatalog(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void onCatalogReloadSuccess();
    void onCatalogReloadError(ErrorCode code, const std::string& text);
    bool isEnabled() const;

    ErrorCode purchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
        const PurchaseErrorCallback& onError, std::string& transactionId, const ProgressCallback& onProgress);
    std::string buy(const std::string& productId);
    void onPurchaseStatusChanged(const payment::Purchase& purchase);
    ErrorCode restorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const ProgressCallback& onProgress);
    void startRestore();
    void onProviderRestoreDone(const std::vector<std::string>& ids);
    void onProviderRestoreFailed();
    void completeRestore(bool success);
    void onRestoreDone(bool success);
    ErrorCode fetchWallet(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void onWalletFetched(const SuccessCallback& onSuccess, const std::vector<Voucher>& vouchers);
    const std::vector<Voucher>& getVouchers() const;
    ErrorCode consumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void onConsumeSuccess(const SuccessCallback& onSuccess, const std::string& voucherId,
        const std::vector<Voucher>& vouchers);
    void onConsumeError(const ErrorCallback& onError, int code, const std::string& text, ErrorCode errorCode);
    void recoverPendingVouchers();
    void setStealthMode();
    void completeExternalPurchase(const std::string& productId, bool proceed);

    std::atomic<bool> busy {false};
    bool initialized = false;
    int32_t capabilities = 0;
    std::shared_ptr<IdentitySessionBase> session;
    std::shared_ptr<CatalogService> catalog;
    std::unique_ptr<Wallet> wallet;
    std::string catalogName;
    std::string providerName;
    ProgressCallback progressCallback;
    SuccessCallback initSuccessCallback;
    ErrorCallback initErrorCallback;
    ExternalPurchaseCallback externalPurchaseCallback;
    ProgressCallback restoreProgressCallback;
    SuccessCallback restoreSuccessCallback;
    ErrorCallback restoreErrorCallback;
    SuccessCallback catalogSuccessCallback;
    ErrorCallback catalogErrorCallback;
    std::map<std::string, PurchaseCallbacks> pendingPurchases;
    std::shared_ptr<payment::PaymentQueue> queue;
    std::shared_ptr<payment::PaymentProvider> provider;
    bool catalogReloading = false;
    bool restoring = false;
    std::vector<std::string> restorePendingIds;
    std::vector<std::string> restoreEarlyIds;
    std::vector<Product> emptyCatalog;
    std::vector<Voucher> emptyVouchers;

private:
    void finishConstruction(std::unique_ptr<payment::PurchaseHandler> handler);
};

} // namespace mln
