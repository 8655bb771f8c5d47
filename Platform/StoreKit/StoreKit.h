#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The phone's store kit, as a local store of our own: see CONTRACT.md.
namespace plat::storekit
{
// Period units: 0 day, 1 week, 2 month, 3 year.
struct SubscriptionPeriod
{
    int unit = 0;
    int numberOfUnits = 0;
};

// Payment modes: 0 pay as you go, 1 pay up front, 2 free trial.
struct ProductDiscount
{
    std::string price; // decimal text, "0.99"
    std::string priceLocale;
    SubscriptionPeriod subscriptionPeriod;
    int paymentMode = 0;
};

enum class ProductKind
{
    kConsumable,
    kNonConsumable,
    kAutoRenewable,
};

// A product as the store sells it. The four optional texts are nil for a product the store
// delivers damaged.
struct Product
{
    std::optional<std::string> productIdentifier;
    std::optional<std::string> price; // decimal text without currency, "0.99"
    std::string priceLocale = "en_US";
    std::optional<std::string> localizedTitle;
    std::optional<std::string> localizedDescription;
    std::optional<SubscriptionPeriod> subscriptionPeriod;
    std::optional<ProductDiscount> introductoryPrice;
    ProductKind kind = ProductKind::kConsumable;
};
using ProductPtr = std::shared_ptr<const Product>;

// Error codes as the store's: 0 unknown, 1 client invalid, 2 payment cancelled, 3 payment
// invalid, 4 payment not allowed, 5 product not available.
struct Error
{
    int code = 0;
    std::string description;
    std::string localizedDescription;
};

struct Payment
{
    std::string productIdentifier;
    std::optional<std::string> applicationUsername;
    bool simulatesAskToBuyInSandbox = false;
    int quantity = 1;

    static Payment WithProduct(const Product& product);
};

enum class TransactionState
{
    kPurchasing = 0,
    kPurchased = 1,
    kFailed = 2,
    kRestored = 3,
    kDeferred = 4,
};

// A snapshot of one transaction of the payment queue; every change reaches the observers as a
// new snapshot with the same identifier.
struct PaymentTransaction
{
    Payment payment;
    std::optional<std::string> transactionIdentifier;
    TransactionState transactionState = TransactionState::kPurchasing;
    // Seconds since 1970; none while purchasing.
    std::optional<double> transactionDate;
    std::shared_ptr<const PaymentTransaction> originalTransaction;
    std::optional<Error> error;
};
using TransactionPtr = std::shared_ptr<const PaymentTransaction>;

class PaymentQueue;

// Called on the main run loop (RunLoop::Main), in the order the store made the changes.
class PaymentTransactionObserver
{
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void UpdatedTransactions(PaymentQueue& queue, const std::vector<TransactionPtr>& transactions) = 0;
    virtual void RestoreCompletedTransactionsFailed(PaymentQueue&, const Error&) {}
    virtual void RestoreCompletedTransactionsFinished(PaymentQueue&) {}
    // A purchase the store started outside the app: true lets the store go on with it now.
    virtual bool ShouldAddStorePayment(PaymentQueue&, const Payment&, const ProductPtr&) { return false; }
};

class PaymentQueue
{
public:
    static PaymentQueue& Default();
    // False when the device may not pay (parental controls).
    static bool CanMakePayments();

    // Kept weakly. The transactions still open, and a purchase the store started before any
    // observer listened, are delivered to a new observer.
    void AddTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer);
    void RemoveTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer);
    // Asks the person to confirm on the purchase sheet.
    void AddPayment(const Payment& payment);
    void RestoreCompletedTransactions();
    // The open transactions, oldest first.
    std::vector<TransactionPtr> Transactions() const;
    // Ends an open transaction that is not purchasing; a consumable's entry leaves the receipt.
    void FinishTransaction(const TransactionPtr& transaction);

private:
    PaymentQueue() = default;
};

struct ProductsResponse
{
    std::vector<ProductPtr> products;
    std::vector<std::string> invalidProductIdentifiers;
};

class ProductsRequest;

class ProductsRequestDelegate
{
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void DidReceiveResponse(ProductsRequest& request, const ProductsResponse& response) = 0;
    virtual void DidFail(ProductsRequest& request, const Error& error) = 0;
};

// One asynchronous request for the products of some identifiers; answers its delegate (kept
// weakly) once on the main run loop, unless cancelled first.
class ProductsRequest : public std::enable_shared_from_this<ProductsRequest>
{
public:
    explicit ProductsRequest(std::set<std::string> productIdentifiers);
    void SetDelegate(const std::weak_ptr<ProductsRequestDelegate>& delegate);
    void Start();
    void Cancel();

private:
    void Answer();

    mutable std::mutex m_Mutex;
    std::set<std::string> m_Identifiers;
    std::weak_ptr<ProductsRequestDelegate> m_Delegate;
    bool m_Cancelled = false;
};

// The store kit's classes that code looks up by name (the class registry): "SKPayment".
void RegisterStoreKitClasses();

// The app's receipt: "<store folder>/receipt", written when the store first starts.
std::string AppStoreReceiptPath();

// Price texts as the currency-style number formatter writes them for a locale ("en_US",
// "de_DE@currency=EUR"): "$0.99", "0,99 €".
std::string FormatPrice(const std::string& price, const std::string& locale);
std::string CurrencyCode(const std::string& locale);
// The locale's country, "" when it names none.
std::string CountryCode(const std::string& locale);
}
