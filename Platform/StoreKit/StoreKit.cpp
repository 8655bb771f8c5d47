/*
 * Simulates an in-app purchase store inside the process, with its catalogue, payments, receipt and
 * settings held in one locked Store. Load fills it from store.json on first use, later changes are
 * written back by Save, and purchases also go through WriteReceipt, which signs a separate receipt
 * file. A payment becomes an open transaction, waits on an alert sheet, is settled by Purchased or
 * Failed, and stays open until FinishTransaction removes it. Observers and delegates get their
 * calls through tasks posted to the main run loop, with copies of the transactions. The test
 * controls at the end work on the same Store, so their effects show in the app-facing calls.
 */
#include "Platform/StoreKit/StoreKit.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/Core/values/Json.h"
#include "Platform/StoreKit/LocalStore.h"
#include "Platform/UI/AlertView.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace plat::storekit
{
namespace
{
using nlohmann::json;

// One purchase the store remembers after its transaction is finished. RestoreCompletedTransactions
// and the ownership check in Purchased read these entries, so finishing a consumable only clears
// its receipt flag and does not erase the entry.
struct HistoryEntry
{
    std::string productIdentifier;
    std::string transactionIdentifier;
    // Seconds since the Unix epoch with a millisecond fraction, as Now gives them; WriteReceipt
    // turns them back into whole milliseconds.
    double date = 0;
    ProductKind kind = ProductKind::kConsumable;
    // A consumable's entry leaves the receipt when its transaction is finished.
    bool inReceipt = true;
};

// A transaction the app has not finished yet. It is saved with the state and given again to an
// observer that registers later, so an app that ended before finishing a purchase still hears of
// it.
struct OpenTransaction
{
    PaymentTransaction transaction;
    // The sheet this transaction waits on, until answered.
    long long serial = 0;
};

// Everything the store knows; one lock covers it. Observers are called on the main run loop,
// never under the lock.
struct Store
{
    // Recursive because locked functions call others that lock again: Load reaches StoreFolder
    // through StatePath, and SetStoreFolder calls ReloadStore. A plain mutex would deadlock there.
    std::recursive_mutex mutex;
    bool loaded = false;
    std::string folderOverride;
    std::string keyOverride;
    std::vector<Product> products;
    std::vector<OpenTransaction> open;
    std::vector<HistoryEntry> history;
    std::vector<std::string> pendingPromotions;
    // The number the next transaction identifier is made from. It is saved with the state, so
    // identifiers are not reused after a restart.
    long long nextTransaction = 1000000001;
    // Ties a sheet to its transaction. It starts at 1 because 0 means that no sheet is waited on,
    // and ReloadStore leaves it running, so a sheet still on screen from before a reload cannot
    // match a newer purchase.
    long long nextSerial = 1;
    bool canMakePayments = true;
    // This error and the restore error below are kept in memory only: Save leaves them out, and
    // ReloadStore clears them.
    std::optional<Error> failProducts;
    std::optional<Error> failRestore;
    // Weak, so registering does not keep an observer alive; expired entries are dropped by
    // LiveObservers and RemoveTransactionObserver.
    std::vector<std::weak_ptr<PaymentTransactionObserver>> observers;
};

Store& TheStore()
{
    // Allocated once and not destroyed, so code that still runs while the process exits finds a
    // valid store and mutex.
    static Store* store = new Store();
    return *store;
}

double Now()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

const char* KindText(ProductKind kind)
{
    switch (kind)
    {
    case ProductKind::kNonConsumable:
        return "nonConsumable";
    case ProductKind::kAutoRenewable:
        return "autoRenewable";
    default:
        return "consumable";
    }
}

// Reverses KindText. Unknown or empty text becomes a consumable, which means that such an entry is
// left out of a restore.
ProductKind KindFromText(const std::string& text)
{
    if (text == "nonConsumable")
        return ProductKind::kNonConsumable;
    if (text == "autoRenewable")
        return ProductKind::kAutoRenewable;
    return ProductKind::kConsumable;
}

json OptionalText(const std::optional<std::string>& text)
{
    return text ? json(*text) : json(nullptr);
}

// A missing key, a null and a value of another type all give nullopt, so the nulls written by
// OptionalText come back as absent values.
std::optional<std::string> TextOrNone(const json& value, const char* key)
{
    auto it = value.find(key);
    if (it == value.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Absent texts are written as null and absent periods or discounts are left out, so
// ProductFromJson rebuilds a product with the same gaps. That matters for products without an
// identifier, price or title, which the store treats differently.
json ProductToJson(const Product& product)
{
    json value = {{"productIdentifier", OptionalText(product.productIdentifier)}, {"price", OptionalText(product.price)},
        {"priceLocale", product.priceLocale}, {"localizedTitle", OptionalText(product.localizedTitle)},
        {"localizedDescription", OptionalText(product.localizedDescription)}, {"kind", KindText(product.kind)}};
    if (product.subscriptionPeriod)
        value["subscriptionPeriod"] = {{"unit", product.subscriptionPeriod->unit}, {"numberOfUnits", product.subscriptionPeriod->numberOfUnits}};
    if (product.introductoryPrice)
    {
        const ProductDiscount& intro = *product.introductoryPrice;
        value["introductoryPrice"] = {{"price", intro.price}, {"priceLocale", intro.priceLocale}, {"paymentMode", intro.paymentMode},
            {"subscriptionPeriod", {{"unit", intro.subscriptionPeriod.unit}, {"numberOfUnits", intro.subscriptionPeriod.numberOfUnits}}}};
    }
    return value;
}

// The fallback covers both a missing key and a value that JsonToInt32 does not turn into a number.
int IntOf(const json& value, const char* key, int fallback = 0)
{
    auto it = value.find(key);
    if (it == value.end())
        return fallback;
    return JsonToInt32(*it).value_or(fallback);
}

SubscriptionPeriod PeriodFromJson(const json& value)
{
    return SubscriptionPeriod {IntOf(value, "unit"), IntOf(value, "numberOfUnits")};
}

// The identifier, price and title stay empty when the saved value has none, because AddPayment
// refuses a product without a price or title and FindProduct skips one without an identifier. Only
// the locale and the discount's fields get defaults.
Product ProductFromJson(const json& value)
{
    Product product;
    product.productIdentifier = TextOrNone(value, "productIdentifier");
    product.price = TextOrNone(value, "price");
    product.priceLocale = TextOrNone(value, "priceLocale").value_or("en_US");
    product.localizedTitle = TextOrNone(value, "localizedTitle");
    product.localizedDescription = TextOrNone(value, "localizedDescription");
    product.kind = KindFromText(TextOrNone(value, "kind").value_or(""));
    if (value.contains("subscriptionPeriod") && value["subscriptionPeriod"].is_object())
        product.subscriptionPeriod = PeriodFromJson(value["subscriptionPeriod"]);
    if (value.contains("introductoryPrice") && value["introductoryPrice"].is_object())
    {
        const json& intro = value["introductoryPrice"];
        ProductDiscount discount;
        discount.price = TextOrNone(intro, "price").value_or("0");
        // A discount saved without its own locale takes the product's, so priceLocale has to be
        // read before this point.
        discount.priceLocale = TextOrNone(intro, "priceLocale").value_or(product.priceLocale);
        discount.paymentMode = IntOf(intro, "paymentMode");
        if (intro.contains("subscriptionPeriod") && intro["subscriptionPeriod"].is_object())
            discount.subscriptionPeriod = PeriodFromJson(intro["subscriptionPeriod"]);
        product.introductoryPrice = discount;
    }
    return product;
}

json TransactionToJson(const PaymentTransaction& transaction)
{
    json value = {{"productIdentifier", transaction.payment.productIdentifier},
        {"applicationUsername", OptionalText(transaction.payment.applicationUsername)},
        {"simulatesAskToBuyInSandbox", transaction.payment.simulatesAskToBuyInSandbox}, {"quantity", transaction.payment.quantity},
        {"transactionIdentifier", OptionalText(transaction.transactionIdentifier)},
        {"transactionState", static_cast<int>(transaction.transactionState)}};
    if (transaction.transactionDate)
        value["transactionDate"] = *transaction.transactionDate;
    // Recurses into the original transaction, which is nested whole; TransactionFromJson unwinds
    // it in the same way.
    if (transaction.originalTransaction)
        value["originalTransaction"] = TransactionToJson(*transaction.originalTransaction);
    if (transaction.error)
        value["error"] = {{"code", transaction.error->code}, {"description", transaction.error->description},
            {"localizedDescription", transaction.error->localizedDescription}};
    return value;
}

PaymentTransaction TransactionFromJson(const json& value)
{
    PaymentTransaction transaction;
    transaction.payment.productIdentifier = TextOrNone(value, "productIdentifier").value_or("");
    transaction.payment.applicationUsername = TextOrNone(value, "applicationUsername");
    transaction.payment.simulatesAskToBuyInSandbox = value.value("simulatesAskToBuyInSandbox", false);
    transaction.payment.quantity = IntOf(value, "quantity", 1);
    transaction.transactionIdentifier = TextOrNone(value, "transactionIdentifier");
    const int state = IntOf(value, "transactionState");
    // The range check keeps a number outside the enum from being cast: a saved 3 is taken as it
    // is, while 7 or -1 becomes kFailed. A missing state reads as 0 and passes the check.
    transaction.transactionState = state >= 0 && state <= 4 ? static_cast<TransactionState>(state) : TransactionState::kFailed;
    if (value.contains("transactionDate") && value["transactionDate"].is_number())
        transaction.transactionDate = value["transactionDate"].get<double>();
    if (value.contains("originalTransaction") && value["originalTransaction"].is_object())
        transaction.originalTransaction = std::make_shared<PaymentTransaction>(TransactionFromJson(value["originalTransaction"]));
    if (value.contains("error") && value["error"].is_object())
    {
        const json& error = value["error"];
        transaction.error = Error {IntOf(error, "code"), TextOrNone(error, "description").value_or(""),
            TextOrNone(error, "localizedDescription").value_or("")};
    }
    return transaction;
}

std::string StatePath()
{
    return StoreFolder() + "/store.json";
}

// A file that cannot be opened and an empty file both give an empty string; Load takes either as a
// first start, and ReceiptKey takes either as having no settings.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Declared ahead because Load writes the first receipt and may save the state it has just
// repaired.
void Save(Store& store);
void WriteReceipt(Store& store);

// Called with the lock held.
void Load(Store& store)
{
    if (store.loaded)
        return;
    // Set before reading, so an empty or damaged file is handled once and the store then goes on
    // with its defaults instead of trying again on each call.
    store.loaded = true;
    const std::string text = ReadFile(StatePath());
    if (text.empty())
    {
        // An app installed from the store has a receipt from the start, with no purchase in it.
        CreateFolder(StoreFolder());
        WriteReceipt(store);
        return;
    }
    // The false argument turns off parse exceptions; damaged text gives a discarded value, which
    // is not an object and so falls into the branch below.
    json state = json::parse(text, nullptr, false);
    if (!state.is_object())
    {
        // A damaged state is kept aside rather than overwritten by the next save.
        MoveAside(StatePath());
        return;
    }
    // Read before the open transactions, because an interrupted purchase below takes an identifier
    // from this counter. The larger value wins: a saved 1000000007 replaces the initial
    // 1000000001, while a saved 5 is ignored.
    if (state.contains("nextTransaction") && state["nextTransaction"].is_number_integer())
        store.nextTransaction = std::max(store.nextTransaction, state["nextTransaction"].get<long long>());
    bool interrupted = false;
    for (const json& product : state.value("products", json::array()))
        if (product.is_object())
            store.products.push_back(ProductFromJson(product));
    for (const json& item : state.value("open", json::array()))
    {
        if (!item.is_object())
            continue;
        // The serial is 0 because no sheet survives a restart.
        OpenTransaction open {TransactionFromJson(item), 0};
        // A sheet the person never answered (the app was ended meanwhile) ends the purchase.
        if (open.transaction.transactionState == TransactionState::kPurchasing)
        {
            open.transaction.transactionState = TransactionState::kFailed;
            // The identifier is what lets the app close the failed purchase, since
            // FinishTransaction ignores transactions without one.
            open.transaction.transactionIdentifier = std::to_string(store.nextTransaction++);
            interrupted = true;
            open.transaction.error = Error {0, "The purchase was interrupted", "The purchase was interrupted"};
        }
        store.open.push_back(open);
    }
    for (const json& item : state.value("history", json::array()))
    {
        if (!item.is_object())
            continue;
        HistoryEntry entry;
        entry.productIdentifier = TextOrNone(item, "productIdentifier").value_or("");
        entry.transactionIdentifier = TextOrNone(item, "transactionIdentifier").value_or("");
        entry.date = item.value("date", 0.0);
        entry.kind = KindFromText(TextOrNone(item, "kind").value_or(""));
        entry.inReceipt = item.value("inReceipt", true);
        store.history.push_back(entry);
    }
    for (const json& item : state.value("pendingPromotions", json::array()))
        if (item.is_string())
            store.pendingPromotions.push_back(item.get<std::string>());
    store.canMakePayments = state.value("canMakePayments", true);
    // Saved only after all the lists are read; a save inside the loop above would write the file
    // without the history and promotions that had not been loaded yet.
    if (interrupted)
        Save(store);
}

// Rebuilds the whole receipt from the history entries still marked inReceipt. It does not save the
// state, so callers that changed the history also have to call Save.
void WriteReceipt(Store& store)
{
    json inApp = json::array();
    // Both identifiers in a receipt line are the same because a repeated purchase of an owned
    // non-consumable adds no history entry; each entry here is its own original. Rounding undoes
    // the division in Now: 1700000000.123 seconds becomes 1700000000123 milliseconds, where
    // truncation could give one less.
    for (const HistoryEntry& entry : store.history)
        if (entry.inReceipt)
            inApp.push_back({{"product_id", entry.productIdentifier}, {"transaction_id", entry.transactionIdentifier},
                {"original_transaction_id", entry.transactionIdentifier},
                {"purchase_date_ms", static_cast<long long>(std::llround(entry.date * 1000.0))}, {"quantity", 1}});
    // The payload is stored as a string inside the receipt, not as nested JSON, so the signature
    // covers its exact bytes and a reader can check it without writing the JSON again in the same
    // key order.
    const std::string payload = json {{"receipt_type", "ProductionSandbox"}, {"in_app", inApp}}.dump();
    const json receipt = {{"payload", payload}, {"signature", SignReceiptPayload(ReceiptKey(), payload)}};
    WriteFileAtomically(AppStoreReceiptPath(), receipt.dump());
}

// Called with the lock held after every change.
void Save(Store& store)
{
    json products = json::array();
    for (const Product& product : store.products)
        products.push_back(ProductToJson(product));
    json open = json::array();
    for (const OpenTransaction& item : store.open)
        open.push_back(TransactionToJson(item.transaction));
    json history = json::array();
    for (const HistoryEntry& entry : store.history)
        history.push_back({{"productIdentifier", entry.productIdentifier}, {"transactionIdentifier", entry.transactionIdentifier},
            {"date", entry.date}, {"kind", KindText(entry.kind)}, {"inReceipt", entry.inReceipt}});
    const json state = {{"products", products}, {"open", open}, {"history", history}, {"pendingPromotions", store.pendingPromotions},
        {"nextTransaction", store.nextTransaction}, {"canMakePayments", store.canMakePayments}};
    CreateFolder(StoreFolder());
    WriteFileAtomically(StatePath(), state.dump());
}

// Returns strong references, so the observers stay alive while the caller uses them outside the
// lock, and removes the expired ones from the list in the same pass. Call it with the lock held.
std::vector<std::shared_ptr<PaymentTransactionObserver>> LiveObservers(Store& store)
{
    std::vector<std::shared_ptr<PaymentTransactionObserver>> live;
    store.observers.erase(std::remove_if(store.observers.begin(), store.observers.end(),
                              [&](const std::weak_ptr<PaymentTransactionObserver>& weak) {
                                  auto observer = weak.lock();
                                  if (observer)
                                      live.push_back(observer);
                                  return !observer;
                              }),
        store.observers.end());
    return live;
}

// Hands the observers' call to the main run loop.
void Notify(std::function<void(PaymentTransactionObserver&)> call)
{
    RunLoop::Main().Post([call = std::move(call)] {
        std::vector<std::shared_ptr<PaymentTransactionObserver>> observers;
        {
            Store& store = TheStore();
            std::lock_guard<std::recursive_mutex> lock(store.mutex);
            observers = LiveObservers(store);
        }
        for (const auto& observer : observers)
            call(*observer);
    });
}

void NotifyUpdated(std::vector<TransactionPtr> transactions)
{
    Notify([transactions = std::move(transactions)](PaymentTransactionObserver& observer) {
        observer.UpdatedTransactions(PaymentQueue::Default(), transactions);
    });
}

// Observers get a copy, so what they hold does not change when the store moves the transaction on;
// the next state arrives as a new copy with the same identifier.
TransactionPtr Snapshot(const PaymentTransaction& transaction)
{
    return std::make_shared<PaymentTransaction>(transaction);
}

// Returns the first match when the catalogue holds an identifier twice, and skips products without
// one. The pointer goes into store.products, so it is valid only under the lock and until the list
// changes.
const Product* FindProduct(const Store& store, const std::string& identifier)
{
    for (const Product& product : store.products)
        if (product.productIdentifier && *product.productIdentifier == identifier)
            return &product;
    return nullptr;
}

std::string NextIdentifier(Store& store)
{
    return std::to_string(store.nextTransaction++);
}

// Marks the transaction bought and records it in the history and the receipt. The receipt is on
// disk before the caller posts its notification, so an observer told of a new purchase finds it
// there. The caller still has to Save.
void Purchased(Store& store, PaymentTransaction& transaction)
{
    const Product* product = FindProduct(store, transaction.payment.productIdentifier);
    transaction.transactionState = TransactionState::kPurchased;
    // A transaction that was deferred already has an identifier and keeps it, so the app can
    // recognise the approved purchase as the one it saw waiting.
    if (!transaction.transactionIdentifier)
        transaction.transactionIdentifier = NextIdentifier(store);
    transaction.transactionDate = Now();
    transaction.error.reset();
    // A non-consumable the player owns is given again for free: the transaction names the
    // first purchase as its original, and the receipt keeps only that one.
    if (product && product->kind == ProductKind::kNonConsumable)
        for (const HistoryEntry& entry : store.history)
            if (entry.productIdentifier == transaction.payment.productIdentifier)
            {
                auto original = std::make_shared<PaymentTransaction>();
                original->payment.productIdentifier = entry.productIdentifier;
                original->transactionIdentifier = entry.transactionIdentifier;
                original->transactionState = TransactionState::kPurchased;
                original->transactionDate = entry.date;
                transaction.originalTransaction = original;
                // Returns before the history and the receipt are touched. For example, if the
                // first purchase was 1000000001 and this one is 1000000004, the history keeps only
                // 1000000001 and this transaction points back to it.
                return;
            }
    // A product that left the catalogue while its purchase was waiting is recorded as a
    // consumable, because its kind is no longer known.
    store.history.push_back(HistoryEntry {transaction.payment.productIdentifier, *transaction.transactionIdentifier,
        *transaction.transactionDate, product ? product->kind : ProductKind::kConsumable, true});
    WriteReceipt(store);
}

// Gives the transaction an identifier even though nothing was bought, because the app must be able
// to finish failed transactions too. As with Purchased, the caller saves and notifies.
void Failed(Store& store, PaymentTransaction& transaction, const Error& error)
{
    transaction.transactionState = TransactionState::kFailed;
    if (!transaction.transactionIdentifier)
        transaction.transactionIdentifier = NextIdentifier(store);
    transaction.error = error;
}

// The person's answer on the sheet of the open transaction `serial`.
void SheetAnswered(long long serial, bool buy)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    for (OpenTransaction& open : store.open)
    {
        // Both tests are needed to ignore a late answer: after a reload the serial is found
        // nowhere, and a transaction already settled is no longer purchasing.
        if (open.serial != serial || open.transaction.transactionState != TransactionState::kPurchasing)
            continue;
        open.serial = 0;
        if (!buy)
            Failed(store, open.transaction, Error {2, "Payment cancelled", "Cannot connect to the store: payment cancelled"});
        else if (open.transaction.payment.simulatesAskToBuyInSandbox)
        {
            // Ask-to-buy stops here: the transaction stays open and saved as deferred until
            // AnswerAskToBuy settles it, and nothing reaches the history or the receipt yet.
            open.transaction.transactionState = TransactionState::kDeferred;
            open.transaction.transactionIdentifier = NextIdentifier(store);
        }
        else
            Purchased(store, open.transaction);
        Save(store);
        NotifyUpdated({Snapshot(open.transaction)});
        return;
    }
}

// The callback carries only the serial, not a pointer to the transaction, because store.open may
// grow, shrink or be reloaded while the sheet is up. Button 1 is "Buy"; another index counts as
// cancelling.
void ShowSheet(long long serial, const std::string& title, const std::string& price)
{
    RunLoop::Main().Post([serial, title, price] {
        auto sheet = std::make_shared<ui::AlertView>(kPurchaseSheetTitle, "Do you want to buy one " + title + " for " + price + "?",
            std::vector<std::string> {"Cancel", "Buy"}, [serial](int button) { SheetAnswered(serial, button == 1); });
        sheet->Show();
    });
}

// Asks the observers whether to go on with a promoted product; called on the main run loop.
void AskPromotion(const std::string& identifier, const std::vector<std::shared_ptr<PaymentTransactionObserver>>& observers)
{
    ProductPtr product;
    {
        Store& store = TheStore();
        std::lock_guard<std::recursive_mutex> lock(store.mutex);
        // Copied under the lock so that the observers below can be asked without holding it. An
        // identifier the catalogue does not have ends the promotion quietly.
        if (const Product* found = FindProduct(store, identifier))
            product = std::make_shared<Product>(*found);
    }
    if (!product)
        return;
    const Payment payment = Payment::WithProduct(*product);
    bool proceed = false;
    // The call stands to the left of ||, so each observer is asked even after one has agreed; the
    // other way round, the first yes would skip the rest. However many agree, one payment is
    // added.
    for (const auto& observer : observers)
        proceed = observer->ShouldAddStorePayment(PaymentQueue::Default(), payment, product) || proceed;
    if (proceed)
        PaymentQueue::Default().AddPayment(payment);
}

std::string LocaleCurrency(const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Room for a three-letter ISO code and its terminator. The letters are plain ASCII, so
    // narrowing them to char below loses nothing.
    UChar code[4] = {};
    ucurr_forLocale(locale.getName(), code, 4, &status);
    if (U_FAILURE(status))
        return std::string();
    std::string text;
    for (int i = 0; i < 3 && code[i]; ++i)
        text.push_back(static_cast<char>(code[i]));
    return text;
}
}

Payment Payment::WithProduct(const Product& product)
{
    Payment payment;
    payment.productIdentifier = product.productIdentifier.value_or("");
    return payment;
}

PaymentQueue& PaymentQueue::Default()
{
    static PaymentQueue* queue = new PaymentQueue();
    return *queue;
}

bool PaymentQueue::CanMakePayments()
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    return store.canMakePayments;
}

// Registering also catches the observer up: it alone gets the open transactions and the promotions
// that were waiting for an observer. Both arrive later on the run loop, through a weak reference,
// so an observer destroyed meanwhile is skipped.
void PaymentQueue::AddTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer)
{
    if (!observer)
        return;
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    // Registering the same observer again returns here, before anything is posted, so it neither
    // gets each update twice nor receives the open transactions again.
    for (const auto& weak : store.observers)
        if (weak.lock() == observer)
            return;
    store.observers.push_back(observer);
    std::vector<TransactionPtr> open;
    for (const OpenTransaction& item : store.open)
        open.push_back(Snapshot(item.transaction));
    std::weak_ptr<PaymentTransactionObserver> weak = observer;
    if (!open.empty())
        RunLoop::Main().Post([weak, open] {
            if (auto live = weak.lock())
                live->UpdatedTransactions(PaymentQueue::Default(), open);
        });
    if (!store.pendingPromotions.empty())
    {
        const std::vector<std::string> promotions = std::move(store.pendingPromotions);
        // A moved-from vector has no guaranteed content, so it is cleared before Save writes the
        // list; otherwise promotions handed over here could be saved and asked again after a
        // restart.
        store.pendingPromotions.clear();
        Save(store);
        RunLoop::Main().Post([weak, promotions] {
            if (auto live = weak.lock())
                for (const std::string& identifier : promotions)
                    AskPromotion(identifier, {live});
        });
    }
}

void PaymentQueue::RemoveTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    store.observers.erase(std::remove_if(store.observers.begin(), store.observers.end(),
                              [&](const std::weak_ptr<PaymentTransactionObserver>& weak) {
                                  auto live = weak.lock();
                                  return !live || live == observer;
                              }),
        store.observers.end());
}

// Opens a transaction for each payment, including refused ones, so the app learns of a refusal
// through its observers and not from a return value. The checks run in a fixed order: a store that
// takes no payments reports error 4 even for an unknown product, and the quantity is looked at
// last.
void PaymentQueue::AddPayment(const Payment& payment)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    OpenTransaction open;
    open.transaction.payment = payment;
    const Product* product = FindProduct(store, payment.productIdentifier);
    // This copy is taken while the transaction is still purchasing. A refused payment adds a
    // second one, and each is sent in its own call, so observers see purchasing first and then
    // failed.
    std::vector<TransactionPtr> updates {Snapshot(open.transaction)};
    if (!store.canMakePayments)
        Failed(store, open.transaction, Error {4, "Payment not allowed", "This device is not allowed to make payments"});
    else if (!product || !product->price || !product->localizedTitle)
        Failed(store, open.transaction, Error {5, "Product not available", "This product is not available in the store"});
    else if (payment.quantity < 1)
        Failed(store, open.transaction, Error {3, "Payment invalid", "The quantity must be at least 1"});
    else
    {
        open.serial = store.nextSerial++;
        // The sheet is posted, not shown at once, and SheetAnswered takes the same lock, so the
        // transaction is in store.open before an answer can look for it.
        ShowSheet(open.serial, *product->localizedTitle, FormatPrice(*product->price, product->priceLocale));
    }
    if (open.transaction.transactionState != TransactionState::kPurchasing)
        updates.push_back(Snapshot(open.transaction));
    store.open.push_back(open);
    Save(store);
    for (const TransactionPtr& update : updates)
        NotifyUpdated({update});
}

// Reopens each non-consumable and subscription purchase in the history as a new restored
// transaction that names the old one as its original. With the counter at 1000000004 and two such
// entries, the new ones are 1000000004 and 1000000005. They stay open until finished, and a second
// restore adds further ones.
void PaymentQueue::RestoreCompletedTransactions()
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    if (store.failRestore)
    {
        const Error error = *store.failRestore;
        // Cleared before the call goes out, so the following restore works normally; this failed
        // one changes no transaction.
        store.failRestore.reset();
        Notify([error](PaymentTransactionObserver& observer) { observer.RestoreCompletedTransactionsFailed(PaymentQueue::Default(), error); });
        return;
    }
    std::vector<TransactionPtr> restored;
    for (const HistoryEntry& entry : store.history)
    {
        if (entry.kind == ProductKind::kConsumable)
            continue;
        auto original = std::make_shared<PaymentTransaction>();
        original->payment.productIdentifier = entry.productIdentifier;
        original->transactionIdentifier = entry.transactionIdentifier;
        original->transactionState = TransactionState::kPurchased;
        original->transactionDate = entry.date;
        OpenTransaction open;
        open.transaction.payment.productIdentifier = entry.productIdentifier;
        open.transaction.transactionIdentifier = NextIdentifier(store);
        open.transaction.transactionState = TransactionState::kRestored;
        open.transaction.transactionDate = Now();
        open.transaction.originalTransaction = original;
        store.open.push_back(open);
        restored.push_back(Snapshot(open.transaction));
    }
    WriteReceipt(store);
    Save(store);
    if (!restored.empty())
        NotifyUpdated(restored);
    // Posted after the transactions, so the app hears that the restore is complete once they have
    // been handed over. It is sent even when there was nothing to restore.
    Notify([](PaymentTransactionObserver& observer) { observer.RestoreCompletedTransactionsFinished(PaymentQueue::Default()); });
}

std::vector<TransactionPtr> PaymentQueue::Transactions() const
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    std::vector<TransactionPtr> open;
    for (const OpenTransaction& item : store.open)
        open.push_back(Snapshot(item.transaction));
    return open;
}

// Closes the stored transaction with the same identifier. The caller holds only a copy, perhaps an
// older one, so the state that decides what happens is the store's own. Unknown, already finished
// and still purchasing transactions are left alone.
void PaymentQueue::FinishTransaction(const TransactionPtr& transaction)
{
    if (!transaction || !transaction->transactionIdentifier)
        return;
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    auto it = std::find_if(store.open.begin(), store.open.end(), [&](const OpenTransaction& open) {
        return open.transaction.transactionIdentifier == transaction->transactionIdentifier && open.transaction.transactionState != TransactionState::kPurchasing;
    });
    if (it == store.open.end())
        return;
    if (it->transaction.transactionState == TransactionState::kPurchased)
        for (HistoryEntry& entry : store.history)
            if (entry.transactionIdentifier == *it->transaction.transactionIdentifier && entry.kind == ProductKind::kConsumable)
            {
                // The entry stays in the history but leaves the receipt, so the app must have
                // granted a consumable before it finishes the transaction. Non-consumables and
                // subscriptions keep their receipt lines.
                entry.inReceipt = false;
                WriteReceipt(store);
            }
    store.open.erase(it);
    Save(store);
}

ProductsRequest::ProductsRequest(std::set<std::string> productIdentifiers)
    : m_Identifiers(std::move(productIdentifiers))
{
}

void ProductsRequest::SetDelegate(const std::weak_ptr<ProductsRequestDelegate>& delegate)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Delegate = delegate;
}

void ProductsRequest::Start()
{
    // The captured pointer keeps the request alive until it has answered, even if the app lets go
    // of it. The request must therefore be owned by a shared_ptr before Start is called.
    RunLoop::Main().Post([self = shared_from_this()] { self->Answer(); });
}

void ProductsRequest::Cancel()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Cancelled = true;
}

// Runs on the main run loop. Cancelling works up to the check at the top; after that the delegate
// is held strongly and still gets its answer. Neither lock is held during the delegate's call, so
// it may use the store or start another request.
void ProductsRequest::Answer()
{
    std::shared_ptr<ProductsRequestDelegate> delegate;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Cancelled)
            return;
        delegate = m_Delegate.lock();
    }
    ProductsResponse response;
    std::optional<Error> failure;
    {
        Store& store = TheStore();
        std::lock_guard<std::recursive_mutex> lock(store.mutex);
        Load(store);
        failure = store.failProducts;
        // The failure is used up here even when the delegate is already gone, so it does not carry
        // over to a later request.
        store.failProducts.reset();
        for (const std::string& identifier : m_Identifiers)
        {
            const Product* product = FindProduct(store, identifier);
            if (product)
                response.products.push_back(std::make_shared<Product>(*product));
            else
                response.invalidProductIdentifiers.push_back(identifier);
        }
        // Damaged products (no identifier) are delivered as the store has them.
        for (const Product& product : store.products)
            if (!product.productIdentifier)
                response.products.push_back(std::make_shared<Product>(product));
    }
    if (!delegate)
        return;
    if (failure)
        delegate->DidFail(*this, *failure);
    else
        delegate->DidReceiveResponse(*this, response);
}

void RegisterStoreKitClasses()
{
    // The static's initializer runs once, so calling this function repeatedly registers the class
    // a single time.
    static const bool registered = [] {
        RegisterClass("SKPayment", nullptr);
        return true;
    }();
    (void)registered;
}

std::string AppStoreReceiptPath()
{
    return StoreFolder() + "/receipt";
}

std::string FormatPrice(const std::string& price, const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createCurrencyInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !format)
        return price;
    // ICU reads the price from its decimal text, so it does not pass through a binary double
    // first. "0.99" with en_US gives "$0.99"; a price or locale that ICU cannot handle gives back
    // the text unchanged.
    icu::Formattable number(icu::StringPiece(price.c_str()), status);
    if (U_FAILURE(status))
        return price;
    icu::UnicodeString text;
    format->format(number, text, status);
    if (U_FAILURE(status))
        return price;
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string CurrencyCode(const std::string& locale)
{
    return LocaleCurrency(icu::Locale(locale.c_str()));
}

std::string CountryCode(const std::string& locale)
{
    // getCountry points into the temporary locale, so it has to be copied into the returned string
    // within this statement. "pt_BR" gives "BR", and a locale without a country gives an empty
    // string.
    return icu::Locale(locale.c_str()).getCountry();
}

std::string StoreFolder()
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    if (!store.folderOverride.empty())
        return store.folderOverride;
    const std::string library = GetUserFolder(UserFolder::kLibrary);
    // Without a library folder the store falls back to a path relative to the working directory.
    return library.empty() ? std::string("StoreKit") : library + "/StoreKit";
}

void SetStoreFolder(const std::string& folder)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    store.folderOverride = folder;
    // The reload only forgets what is in memory and saves nothing; the next call that loads reads
    // from the new folder. It also drops the observers, so they have to register again.
    ReloadStore();
}

std::string ReceiptKey()
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    if (!store.keyOverride.empty())
        return store.keyOverride;
    // Read from disk on each call, so an edited settings file counts from the next receipt on. A
    // missing or damaged file, or an empty key, falls through to the default.
    const json settings = json::parse(ReadFile(StoreFolder() + "/settings.json"), nullptr, false);
    if (settings.is_object() && settings.contains("receiptKey") && settings["receiptKey"].is_string() && !settings["receiptKey"].get<std::string>().empty())
        return settings["receiptKey"].get<std::string>();
    return kDefaultReceiptKey;
}

void SetReceiptKey(const std::string& key)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    // Does not sign the existing receipt again; the new key shows from the next WriteReceipt.
    store.keyOverride = key;
}

std::string SignReceiptPayload(const std::string& key, const std::string& payload)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(payload.data()), payload.size(),
        digest, &length);
    static const char* hex = "0123456789abcdef";
    std::string text;
    // Each byte gives two digits, high half first: 0xa7 becomes "a7". The 32 bytes of SHA-256 make
    // a text of 64 characters.
    for (unsigned int i = 0; i < length; ++i)
    {
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 15]);
    }
    return text;
}

void SetProducts(const std::vector<Product>& products)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    // Loading first matters in the setters that save: without it, Save would replace the file with
    // a nearly empty state, and the saved purchases would be lost.
    Load(store);
    store.products = products;
    Save(store);
}

std::vector<Product> Products()
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    return store.products;
}

void SetCanMakePayments(bool canMakePayments)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    store.canMakePayments = canMakePayments;
    Save(store);
}

void FailNextProductsRequest(const Error& error)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    // No Load is needed, because the failure is not part of the saved state and a later first Load
    // does not touch it.
    store.failProducts = error;
}

void FailNextRestore(const Error& error)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    store.failRestore = error;
}

// Settles the first deferred transaction of the product, one per call, so two waiting requests for
// the same product need two answers. An approval takes the same path as a bought sheet, including
// the receipt.
bool AnswerAskToBuy(const std::string& productIdentifier, bool approve)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    for (OpenTransaction& open : store.open)
    {
        if (open.transaction.transactionState != TransactionState::kDeferred || open.transaction.payment.productIdentifier != productIdentifier)
            continue;
        if (approve)
            Purchased(store, open.transaction);
        else
            Failed(store, open.transaction, Error {0, "Purchase declined", "The purchase was declined"});
        Save(store);
        NotifyUpdated({Snapshot(open.transaction)});
        return true;
    }
    return false;
}

void PromoteProduct(const std::string& productIdentifier)
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    Load(store);
    auto observers = LiveObservers(store);
    if (observers.empty())
    {
        store.pendingPromotions.push_back(productIdentifier);
        Save(store);
        return;
    }
    RunLoop::Main().Post([productIdentifier] {
        std::vector<std::shared_ptr<PaymentTransactionObserver>> live;
        {
            Store& store = TheStore();
            std::lock_guard<std::recursive_mutex> lock(store.mutex);
            // Looked up again because observers may have come or gone since the task was posted.
            live = LiveObservers(store);
        }
        AskPromotion(productIdentifier, live);
    });
}

// Both files are removed before the reload, so the next use finds no state and writes a fresh
// receipt without purchases. The folder override and settings.json stay as they are.
void ResetStore()
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    std::remove(StatePath().c_str());
    std::remove(AppStoreReceiptPath().c_str());
    store.keyOverride.clear();
    ReloadStore();
}

void ReloadStore()
{
    Store& store = TheStore();
    std::lock_guard<std::recursive_mutex> lock(store.mutex);
    // The values set below have to match the initial ones in Store, because Load fills in only
    // what the file holds and adds to the lists; anything left over would mix with the state read
    // next.
    store.loaded = false;
    store.products.clear();
    store.open.clear();
    store.history.clear();
    store.pendingPromotions.clear();
    store.nextTransaction = 1000000001;
    store.canMakePayments = true;
    store.failProducts.reset();
    store.failRestore.reset();
    store.observers.clear();
}
}
