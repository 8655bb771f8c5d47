/*
 * Sends wallet, purchase and eligibility requests to the payment service and keeps the player's
 * consumables, non-consumables and subscriptions as the server last reported them. Wallet and
 * store requests pass through a one-at-a-time queue: executeSequential starts or parks an
 * operation, and the response or error handler calls executeNext to release the next; the
 * eligibility check goes around it. The wallet in a fetch, consume or validation answer replaces
 * the local lists through parseWallet, in an event posted to the service, and the caller's
 * callbacks run from posted events as well. Validation ends in a verdict on the transaction
 * instead of an error.
 */
#include "mln/billing/WalletService.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/Optional.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/billing/BillingRecords.h"
#include "mln/billing/BillingTransaction.h"
#include "mln/billing/BillingUtils.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace mln::billing
{
namespace
{
const char* const kWalletTag = "Billing/Wallet";

util::JSON priceJson(const Billing::Price& price)
{
    util::JSON json;
    json["currency"] = price.currencyCode;
    json["value"] = static_cast<int64_t>(price.priceAmountMicros);
    return json;
}

// "price", "storeProductId" and "productId" of a product.
util::JSON productBody(const Billing::Product& product)
{
    util::JSON body;
    body["price"] = priceJson(product.getPrice());
    body["storeProductId"] = product.getStoreProductId();
    body["productId"] = product.getVirtualProductId();
    return body;
}

// Returns a reference into the map, so the map must outlive its use. A missing key throws, which
// validate turns into a refused purchase, except for Google Play's restore token, where
// restoreBody catches it.
const std::string& receiptValue(const std::map<std::string, std::string>& data, const char* key)
{
    auto it = data.find(key);
    if (it == data.end())
        throw Exception(std::string("Receipt data without ") + key);
    return it->second;
}

// Seconds as milliseconds; a time too far out for them is refused rather than wrapped.
int64_t milliseconds(int64_t seconds)
{
    // The largest input that fits is 9223372036854775 seconds; one more overflows. A plain case:
    // 1180 becomes 1180000.
    int64_t result = 0;
    if (__builtin_mul_overflow(seconds, int64_t {1000}, &result))
        throw std::out_of_range("time out of range: " + std::to_string(seconds));
    return result;
}

std::string eventText(const std::map<std::string, std::string>& parameters)
{
    std::string text;
    for (const auto& [key, value] : parameters)
        text += "[" + key + "] = " + value + "; ";
    return text;
}
}

WalletService::WalletService(std::shared_ptr<IdentitySessionBase> session, core::AsyncServiceBase& service, bool migrationRequired)
    : session(std::move(session)), service(service), migrationRequired(migrationRequired)
{
}

WalletService::~WalletService() = default;

// Guards the requests that need a session. Without one it returns false and the caller must stop;
// the error is posted, so onError runs from an event instead of inside the caller's own call. With
// no onError the refusal is silent.
bool WalletService::isIdentityValid(const ErrorCallback& onError)
{
    if (session)
        return true;
    if (onError)
    {
        logInternalTag(4, kWalletTag, "Session is not available");
        service.postEvent([onError] { onError(Billing::ERROR_SERVICE, "Session is not available"); });
    }
    return false;
}

// Runs the operation at once if no request is under way, else parks it in arrival order. The
// operation must lead to one executeNext call when its request ends, or, if it throws, to none of
// its own: the catch below makes that call. A second call would let two requests run at once, and
// a missing one would stall the queue.
void WalletService::executeSequential(std::function<void()> operation)
{
    // The operation runs with the lock held, and may come back into executeNext on the same
    // thread, as the catch below does; hence the recursive mutex.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!idle)
    {
        pendingOperations.push_back(std::move(operation));
        return;
    }
    idle = false;
    try
    {
        operation();
    }
    catch (const std::exception& e)
    {
        // A start that failed must not hold the queue for ever.
        logInternalTag(1, kWalletTag, "Failed to start a wallet request: %s", e.what());
        executeNext();
    }
}

// Gives up the slot of the finished request and, if something is parked, takes it again for the
// oldest entry. That entry starts from a posted event, not on the handler's stack and not under
// this lock.
void WalletService::executeNext()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    idle = true;
    if (pendingOperations.empty())
        return;
    std::function<void()> next = pendingOperations.front();
    pendingOperations.pop_front();
    // Taken back before the event runs: a request arriving in between would otherwise find the
    // queue idle and overtake the parked one.
    idle = false;
    service.postEvent([this, next] {
        try
        {
            next();
        }
        catch (const std::exception& e)
        {
            logInternalTag(1, kWalletTag, "Failed to start a wallet request: %s", e.what());
            // A parked start that throws releases the slot it was given, so the entries behind it
            // still run.
            executeNext();
        }
    });
}

void WalletService::fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!isIdentityValid(onError))
        return;
    QuarnRequest request(session, "payment", "1", "player/wallet");
    executeSequential([this, request, onSuccess, onError] { getFetch(request, onSuccess, onError); });
}

void WalletService::getFetch(WebRequest request, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    service.httpGet(
        session, request,
        [this, onSuccess, onError](net::HttpResponse response) {
            // The slot is freed first, so an answer that fails to parse cannot hold up the
            // requests behind it.
            executeNext();
            service.postEvent([this, response, onSuccess, onError] { parseFetchResponse(response, onSuccess, onError); });
        },
        [this, onError](net::HttpError error) {
            executeNext();
            logInternalTag(4, kWalletTag, "Failed to get player wallet: %s", error.message.c_str());
            if (onError)
            {
                const std::string message = "Failed to fetch player wallet: " + error.message;
                service.postEvent([onError, message] { onError(Billing::ERROR_NETWORK, message); });
            }
        });
}

// Reports a status other than 200, a body that is not JSON and a wallet that cannot be read in the
// same way, as ERROR_SERVICE. onSuccess comes after parseWallet, so it already sees the new lists.
void WalletService::parseFetchResponse(const net::HttpResponse& response, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    try
    {
        if (response.status != 200)
        {
            logInternalTag(4, kWalletTag, "HTTP error: (%d)", response.status);
            throw Exception("HTTP error: " + response.body, response.status);
        }
        parseWallet(util::toJSON(response.body));
        if (onSuccess)
            onSuccess();
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, kWalletTag, "Failed to fetch player wallet: %s", e.what());
        if (onError)
            onError(Billing::ERROR_SERVICE, e.what());
    }
}

// Replaces the lists wholesale; nothing of the old wallet is merged in. A list the answer leaves
// out, or gives as something other than an array, ends up empty. If reading an element throws, the
// lists keep what was read up to then.
void WalletService::parseWallet(const util::JSON& wallet)
{
    consumables.clear();
    nonConsumables.clear();
    subscriptions.clear();
    if (const util::JSON* list = utils::member(wallet, "consumables", util::JSON::TYPE_ARRAY))
        for (const util::JSON& element : list->asArray())
            consumables.push_back(InternalConsumable(element));
    if (const util::JSON* list = utils::member(wallet, "nonconsumables", util::JSON::TYPE_ARRAY))
        for (const util::JSON& element : list->asArray())
            nonConsumables.push_back(InternalNonConsumable(element));
    if (const util::JSON* list = utils::member(wallet, "subscriptions", util::JSON::TYPE_ARRAY))
    {
        // Keeps one entry per product name. An earlier entry of the same name hands its periods
        // and its active flag to the newer one and is removed. So A(p1, active), B, A(p2) becomes
        // B, A(p1 and p2, active): the merged entry moves to the end.
        for (const util::JSON& element : list->asArray())
        {
            InternalSubscription subscription(element);
            for (auto it = subscriptions.begin(); it != subscriptions.end(); ++it)
            {
                if (it->getVirtualProductName() != subscription.getVirtualProductName())
                    continue;
                for (const Billing::Subscription::Period& period : it->getSubscriptionPeriods())
                    subscription.addSubscriptionPeriod(period);
                if (it->isActive())
                    subscription.setActiveFlag();
                // erase invalidates the iterator, so the loop has to stop here; names are unique
                // in the list, so there is no further match to find.
                subscriptions.erase(it);
                break;
            }
            subscriptions.push_back(subscription);
        }
    }
}

// Spends a count of an item by name; the overload below instead names one purchase by its id. Both
// post to the same endpoint and share postConsume.
void WalletService::consume(const std::string& itemName, unsigned int amount, const ConsumeCallback& onSuccess, const ErrorCallback& onError)
{
    if (!isIdentityValid(onError))
        return;
    QuarnRequest request(session, "payment", "1", "player/wallet/consume");
    util::JSON body;
    body["item"] = itemName;
    body["count"] = static_cast<int64_t>(amount);
    request.setJsonBody(body);
    executeSequential([this, request, onSuccess, onError] { postConsume(request, onSuccess, onError); });
}

void WalletService::consume(const Billing::Consumable& consumable, const ConsumeCallback& onSuccess, const ErrorCallback& onError)
{
    if (!isIdentityValid(onError))
        return;
    QuarnRequest request(session, "payment", "1", "player/wallet/consume");
    util::JSON body;
    body["purchaseId"] = consumable.getPurchaseDetails().purchaseId;
    request.setJsonBody(body);
    executeSequential([this, request, onSuccess, onError] { postConsume(request, onSuccess, onError); });
}

// Sends either kind of consume request. A 200 answer updates consumedItems and, if it carries one,
// the wallet, then passes the amounts on. Another status goes first to processNonGenericErrors,
// and what that does not report is thrown to the catch below and arrives as ERROR_SERVICE.
void WalletService::postConsume(WebRequest request, const ConsumeCallback& onSuccess, const ErrorCallback& onError)
{
    service.httpPost(
        session, request,
        [this, onSuccess, onError](net::HttpResponse response) {
            executeNext();
            // Evaluated on the main thread, where the lists are read, so that no reader sees
            // them half replaced and the callback gets the amounts of its own answer.
            service.postEvent([this, response, onSuccess, onError] {
                try
                {
                    if (response.status == 200)
                    {
                        parseConsumeResponse(util::toJSON(response.body));
                        if (onSuccess)
                            onSuccess(consumedItems);
                        return;
                    }
                    logInternalTag(4, kWalletTag, "HTTP error: (%d)", response.status);
                    if (!processNonGenericErrors(response.body, onError))
                        throw Exception("HTTP error: " + response.body, response.status);
                }
                catch (const std::exception& e)
                {
                    logInternalTag(4, kWalletTag, "Failed to fetch player wallet: %s", e.what());
                    if (onError)
                        onError(Billing::ERROR_SERVICE, e.what());
                }
            });
        },
        [this, onError](net::HttpError error) {
            executeNext();
            logInternalTag(4, kWalletTag, "Failed to get player wallet: %s", error.message.c_str());
            if (onError)
            {
                const std::string message = "Failed to fetch player wallet" + error.message;
                service.postEvent([onError, message] { onError(Billing::ERROR_NETWORK, message); });
            }
        });
}

// Fills consumedItems afresh from one answer. Entries for the same item add up: gems 2 and gems 3
// give gems 5. The wallet is replaced only when the answer brings one as an object; otherwise the
// lists stay as they are.
void WalletService::parseConsumeResponse(const util::JSON& response)
{
    consumedItems.clear();
    if (const util::JSON* list = utils::member(response, "consumedItems", util::JSON::TYPE_ARRAY))
    {
        for (const util::JSON& element : list->asArray())
        {
            const unsigned int amount = static_cast<unsigned int>(element.get("amount").asNumber().integral);
            consumedItems[element.getString("item")] += amount;
        }
    }
    if (const util::JSON* wallet = utils::member(response, "wallet", util::JSON::TYPE_OBJECT))
        parseWallet(*wallet);
}

// Singles out the server's INSUFFICIENT_ITEMS answer. Returns true only after onError has been
// given the reason; false, also for a body that is not JSON or when there is no onError, leaves
// the report to the caller.
bool WalletService::processNonGenericErrors(std::string body, const ErrorCallback& onError)
{
    try
    {
        const util::JSON json = util::toJSON(body);
        std::string status;
        std::string reason;
        if (const util::JSON* text = utils::member(json, "status", util::JSON::TYPE_STRING))
            status = text->asString();
        if (const util::JSON* text = utils::member(json, "errorReason", util::JSON::TYPE_STRING))
            reason = text->asString();
        if (onError && status == "INSUFFICIENT_ITEMS" && !reason.empty())
        {
            // Already on the main thread: the consume answer is evaluated there.
            onError(Billing::ERROR_INSUFFICIENT_ITEMS, reason);
            return true;
        }
    }
    catch (const std::exception&)
    {
    }
    return false;
}

void WalletService::migrate(const std::string& receipt, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!isIdentityValid(onError))
        return;
    QuarnRequest request(session, "payment", "1", "player/wallet/migrate");
    // An empty receipt is left out altogether, so the request then carries no "itunes" member.
    if (!receipt.empty())
    {
        util::JSON body;
        body["itunes"]["receipt"] = receipt;
        request.setJsonBody(body);
    }
    request.addJsonContent();
    executeSequential([this, request, onSuccess, onError] { postMigrate(request, onSuccess, onError); });
}

// Only the status counts: the answer's body is not read into the lists, so a caller that wants the
// migrated wallet has to fetch it. With no lists to touch, the answer is judged right in the
// handler, and just the callbacks are posted.
void WalletService::postMigrate(WebRequest request, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    service.httpPost(
        session, request,
        [this, onSuccess, onError](net::HttpResponse response) {
            executeNext();
            try
            {
                if (response.status != 200)
                {
                    logInternalTag(4, kWalletTag, "HTTP error: (%d)", response.status);
                    throw Exception("HTTP error: " + response.body, response.status);
                }
                if (onSuccess)
                    service.postEvent(onSuccess);
            }
            catch (const std::exception& e)
            {
                logInternalTag(4, kWalletTag, "Failed to migrate player wallet: %s", e.what());
                if (onError)
                {
                    const std::string message = e.what();
                    service.postEvent([onError, message] { onError(Billing::ERROR_WALLET_MIGRATION, message); });
                }
            }
        },
        [this, onError](net::HttpError error) {
            executeNext();
            logInternalTag(4, kWalletTag, "Failed to migrate player wallet: %s", error.message.c_str());
            if (onError)
            {
                const std::string message = "Failed to migrate player wallet" + error.message;
                service.postEvent([onError, message] { onError(Billing::ERROR_NETWORK, message); });
            }
        });
}

// Leads the transaction to a verdict rather than an error: a server answer goes through
// validationFinished, a transport failure arrives there as status 500, and an exception while
// building the request refuses the purchase.
void WalletService::validate(std::shared_ptr<BillingTransaction> transaction, const VerdictCallback& onVerdict)
{
    executeSequential([this, transaction, onVerdict] {
        // Catches its own exceptions, so the handlers in executeSequential and executeNext see
        // none and the slot is released just once.
        try
        {
            postValidate(transaction, [this, transaction, onVerdict](int status, const util::JSON& response) {
                validationFinished(status, response, transaction, onVerdict);
            });
        }
        catch (const std::exception& e)
        {
            // Receipt data that lacks what its store's validation needs proves nothing: the
            // purchase is refused rather than left waiting for ever.
            logInternalTag(1, kWalletTag, "Failed to validate the purchase: %s", e.what());
            executeNext();
            service.postEvent([transaction, onVerdict] { onVerdict(transaction, TRANSACTION_INVALID); });
        }
    });
}

namespace
{
// The store's endpoint that validates a purchase or a restore.
std::string validationEndpoint(Billing::Provider provider, bool restore)
{
    switch (provider)
    {
    case Billing::GOOGLE_PLAY: return restore ? "stores/googleplay/restore" : "stores/googleplay/purchase";
    case Billing::ITUNES: return restore ? "stores/itunes/restore" : "stores/itunes/purchase";
    default: return restore ? "stores/simulator/restore" : "stores/simulator/purchase";
    }
}

// A purchase's body: the product, with the store's receipt; a simulated subscription gives its
// period from now.
util::JSON purchaseBody(const BillingTransaction& transaction)
{
    const auto& data = transaction.m_receiptData;
    const Billing::Product& product = transaction.m_product;
    util::JSON body = productBody(product);
    // The two stores' receipt keys are spelled differently, "receiptData" and "receipt-data", and
    // a missing one throws out of the whole validation.
    if (transaction.m_provider == Billing::GOOGLE_PLAY)
    {
        body["receiptData"] = receiptValue(data, "receiptData");
        body["signature"] = receiptValue(data, "signature");
    }
    else if (transaction.m_provider == Billing::ITUNES)
    {
        body["receipt-data"] = receiptValue(data, "receipt-data");
        body["transactionId"] = transaction.m_purchaseId;
    }
    else if (product.getProductType() == Billing::SUBSCRIPTION)
    {
        // Seconds, used when the catalog gives no "subscription_period_sec". A value stoll cannot
        // read throws, and validate then refuses the purchase.
        int64_t period = 180;
        for (const auto& [key, value] : product.getProperties())
            if (key == "subscription_period_sec")
                period = std::stoll(value, nullptr, 10);
        const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        // The period comes from the catalog: one that runs past the clock's range proves nothing.
        int64_t end = 0;
        if (__builtin_add_overflow(now, period, &end))
            throw std::out_of_range("subscription period out of range: " + std::to_string(period));
        // With now = 1000 and the default period, start is 1000000 and end 1180000.
        body["subscriptionPeriodStart"] = milliseconds(now);
        body["subscriptionPeriodEnd"] = milliseconds(end);
    }
    return body;
}

// A restore's body: what the store needs to find the original purchase.
util::JSON restoreBody(const BillingTransaction& transaction)
{
    const auto& data = transaction.m_receiptData;
    const Billing::Product& product = transaction.m_product;
    util::JSON body;
    if (transaction.m_provider == Billing::ITUNES)
    {
        body["receipt-data"] = receiptValue(data, "receipt-data");
        body["storeProductName"] = product.getStoreProductName();
        std::istringstream dateText(receiptValue(data, "purchaseDate"));
        int64_t date = 0;
        // A failed read can leave the type's limit in date, as on overflow, so it is set back to
        // 0; "1700" reads as 1700 and goes out as 1700000.
        if (!(dateText >> date))
            date = 0;
        body["purchaseDate"] = milliseconds(date);
        if (const auto original = data.find("originalTransactionId"); original != data.end())
            body["originalTransactionId"] = original->second;
    }
    else if (transaction.m_provider == Billing::GOOGLE_PLAY)
    {
        body["storeProductName"] = product.getStoreProductName();
        // The token is looked up inside the store's own receipt JSON. A receipt that is missing or
        // cannot be read is only logged, and the body then goes out with the product name alone.
        try
        {
            const util::JSON purchase = util::toJSON(receiptValue(data, "receiptData"));
            if (const auto token = purchase.tryGetJSON("purchaseToken"))
            {
                token->checkType(util::JSON::TYPE_STRING);
                body["purchaseToken"] = token->asString();
            }
        }
        catch (const std::exception& e)
        {
            logInternalTag(2, kWalletTag, "Failed to find purchase token for restore: '%s'", e.what());
        }
    }
    else
    {
        body["storeProductId"] = product.getStoreProductId();
        body["productId"] = product.getVirtualProductId();
    }
    return body;
}
}

// Chooses purchase or restore, posts the matching body and hands the status and the parsed answer
// to the callback in an event. The body is built before httpPost, so missing receipt data throws
// while no handler is pending, and validate's catch can release the slot without a handler
// releasing it again.
void WalletService::postValidate(std::shared_ptr<BillingTransaction> transaction, const std::function<void(int, const util::JSON&)>& callback)
{
    const auto& data = transaction->m_receiptData;
    const auto original = data.find("originalTransactionId");
    // An original id that differs from the purchase id marks a restore: original "A1" with
    // purchase "B7" does, "A1" with "A1" does not. A RESTORED status does so whatever the ids.
    const bool restore = (original != data.end() && original->second != transaction->m_purchaseId) || transaction->m_purchaseStatus == Billing::PurchaseInfo::RESTORED;
    const std::string endpoint = validationEndpoint(transaction->m_provider, restore);
    const util::JSON body = restore ? restoreBody(*transaction) : purchaseBody(*transaction);
    QuarnRequest request(session, "payment", "1", endpoint);
    request.setJsonBody(body);
    request.setTimeout(30000);
    service.httpPost(
        session, request,
        [this, callback](net::HttpResponse response) {
            executeNext();
            service.postEvent([this, response, callback] {
                // Stays without content for a status other than 200 or a body that does not parse;
                // validationFinished then finds no "status" and leaves the verdict open.
                util::JSON json;
                if (response.status == 200)
                {
                    try
                    {
                        json = util::toJSON(response.body);
                        // The lists are renewed before the callback, so whoever gets the verdict
                        // sees the new wallet. If that fails, json is already set and the verdict
                        // still counts.
                        if (const auto wallet = json.tryGetJSON("wallet"))
                            parseWallet(util::JSON(*wallet));
                    }
                    catch (const std::exception& e)
                    {
                        logInternalTag(1, kWalletTag, "response JSON parsing failed: '%s'", e.what());
                    }
                }
                callback(response.status, json);
            });
        },
        [this, callback, endpoint](net::HttpError error) {
            executeNext();
            logInternalTag(1, kWalletTag, "HTTP error for '%s' endpoint: '%s'", endpoint.c_str(), error.message.c_str());
            // A transport failure takes the same road as a server error: 500 with no content leads
            // to TRANSACTION_UNVERIFIED, so a lost connection does not refuse the purchase.
            service.postEvent([callback] { callback(500, util::JSON()); });
        });
}

// Maps the server's answer to a verdict, tells the caller, then logs the outcome. Status 200 with
// "OK" gives valid, with "RECEIPT_USED" invalid, with "CANCELLED" cancelled; an unknown word, or a
// status such as 503, leaves it unverified.
void WalletService::validationFinished(int status, const util::JSON& response, std::shared_ptr<BillingTransaction> transaction,
    const VerdictCallback& onVerdict)
{
    logInternalTag(4, kWalletTag, "Request finished: Status = %d", status);
    TransactionStatus verdict = TRANSACTION_UNVERIFIED;
    std::string serverStatus;
    if (status == 200)
    {
        std::string reason;
        // A member of another type counts as absent: the verdict is then undecided.
        if (const util::JSON* text = utils::member(response, "status", util::JSON::TYPE_STRING))
            serverStatus = text->asString();
        if (const util::JSON* text = utils::member(response, "errorReason", util::JSON::TYPE_STRING))
            reason = text->asString();
        std::string line = "Response status: " + serverStatus;
        if (!reason.empty())
            line += ", error reason: " + reason;
        logInternalTag(4, kWalletTag, "%s", line.c_str());
        if (serverStatus == "OK")
            verdict = TRANSACTION_VALID;
        else if (serverStatus == "VALIDATION_FAILED" || serverStatus == "RECEIPT_USED")
            verdict = TRANSACTION_INVALID;
        else if (serverStatus == "CANCELLED")
            verdict = TRANSACTION_CANCELLED;
        else
            logInternalTag(2, kWalletTag, "purchase status = %s", serverStatus.c_str());
    }
    // The verdict goes out before the analytics event; the transaction is held by value here, so
    // it can still be read after the callback.
    onVerdict(transaction, verdict);
    const std::map<std::string, std::string> parameters {{"action", "billing_wallet_service_purchase_request_completed"},
        {"http_status", std::to_string(status)}, {"provider_id", transaction->m_product.getStoreProductName()},
        {"provider_name", utils::storeToString(transaction->m_provider)}, {"receipt_status", serverStatus},
        {"transaction_id", transaction->m_purchaseId}};
    lang::analytics::log("billing_purchase_flow", parameters);
    logInternalTag(4, kWalletTag, "Event: %s", eventText(parameters).c_str());
}

// Announces a purchase to the store's prepare endpoint and returns the developer payload through
// onSuccess. For a provider other than the two below nothing is sent and no callback runs, so a
// caller must not wait for one.
void WalletService::prepare(std::shared_ptr<BillingTransaction> transaction, const std::function<void(const std::string&)>& onSuccess,
    const ErrorCallback& onError)
{
    if (!isIdentityValid(onError))
        return;
    std::string endpoint;
    if (transaction->m_provider == Billing::GOOGLE_PLAY)
        endpoint = "stores/googleplay/prepare";
    else if (transaction->m_provider == Billing::ITUNES)
        endpoint = "stores/itunes/prepare";
    else
        return;
    QuarnRequest request(session, "payment", "1", endpoint);
    request.setJsonBody(productBody(transaction->m_product));
    executeSequential([this, request, onSuccess, onError] { postPrepare(request, onSuccess, onError); });
}

void WalletService::postPrepare(WebRequest request, const std::function<void(const std::string&)>& onSuccess, const ErrorCallback& onError)
{
    service.httpPost(
        session, request,
        [this, onSuccess, onError](net::HttpResponse response) {
            executeNext();
            // 204 has no body to read, so its payload stays empty. A 200 answer whose body cannot
            // be read is logged and also succeeds with an empty payload.
            if (response.status == 200 || response.status == 204)
            {
                std::string payload;
                if (response.status == 200)
                {
                    try
                    {
                        const util::JSON json = util::toJSON(response.body);
                        if (const auto member = json.tryGetJSON("developerPayload"))
                        {
                            member->checkType(util::JSON::TYPE_STRING);
                            payload = member->asString();
                        }
                    }
                    catch (const std::exception& e)
                    {
                        logInternalTag(1, kWalletTag, "response JSON parsing failed: '%s'", e.what());
                    }
                }
                if (onSuccess)
                    service.postEvent([onSuccess, payload] { onSuccess(payload); });
                return;
            }
            logInternalTag(2, kWalletTag, "Failed to prepare purchase: %s", response.body.c_str());
            if (onError)
            {
                const std::string message = "Failed to prepare purchase: " + response.body;
                service.postEvent([onError, message] { onError(Billing::ERROR_SERVICE, message); });
            }
        },
        [this, onError](net::HttpError error) {
            executeNext();
            logInternalTag(2, kWalletTag, "Failed to prepare purchase: %s", error.message.c_str());
            if (onError)
            {
                const std::string message = "Failed to prepare purchase: " + error.message;
                service.postEvent([onError, message] { onError(Billing::ERROR_NETWORK, message); });
            }
        });
}

// Sends the receipt and passes on the store product names the server returns. It goes straight to
// httpPost, past the queue, and touches no list; its handlers therefore must not call executeNext,
// which would release a slot held by another request.
void WalletService::checkEligibility(const std::string& receipt, const std::function<void(const std::vector<std::string>&)>& onSuccess,
    const ErrorCallback& onError)
{
    if (!isIdentityValid(onError))
        return;
    QuarnRequest request(session, "payment", "1", "stores/itunes/introductory");
    util::JSON body;
    body["receipt"] = receipt;
    request.setJsonBody(body);
    service.httpPost(
        session, request,
        [this, onSuccess, onError](net::HttpResponse response) {
            try
            {
                if (response.status != 200)
                {
                    logInternalTag(4, kWalletTag, "HTTP error: (%d)", response.status);
                    throw Exception(response.body);
                }
                if (!onSuccess)
                    return;
                const util::JSON json = util::toJSON(response.body);
                std::vector<std::string> names;
                // A missing list is an empty result, not an error. The names are posted only after
                // the whole list was read, so an exception part way reports an error and no
                // partial result.
                if (const auto list = json.tryGetJSON("storeProductNames"))
                {
                    list->checkType(util::JSON::TYPE_ARRAY);
                    for (const util::JSON& name : list->asArray())
                    {
                        name.checkType(util::JSON::TYPE_STRING);
                        names.push_back(name.asString());
                    }
                }
                service.postEvent([onSuccess, names] { onSuccess(names); });
            }
            catch (const std::exception& e)
            {
                logInternalTag(4, kWalletTag, "Failed to check eligibility: %s", e.what());
                if (onError)
                {
                    const std::string message = std::string("Failed to check eligibility: ") + e.what();
                    service.postEvent([onError, message] { onError(Billing::ERROR_SERVICE, message); });
                }
            }
        },
        [this, onError](net::HttpError error) {
            logInternalTag(4, kWalletTag, "Failed to check eligibility: %s", error.message.c_str());
            if (onError)
            {
                const std::string message = "Failed to check eligibility: " + error.message;
                service.postEvent([onError, message] { onError(Billing::ERROR_SERVICE, message); });
            }
        });
}
}
