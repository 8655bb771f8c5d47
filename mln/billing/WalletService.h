#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/billing/Billing.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace net
{
struct HttpResponse;
}
namespace util
{
class JSON;
}

namespace mln
{
class WebRequest;
namespace core
{
class AsyncServiceBase;
}

namespace billing
{
class BillingTransaction;

// The player's wallet at the payment service: fetched, consumed, migrated, and the store
// purchases validated and prepared, one queued request at a time.
class WalletService
{
public:
    enum TransactionStatus
    {
        TRANSACTION_VALID = 0,
        TRANSACTION_INVALID = 1,
        TRANSACTION_UNVERIFIED = 2,
        TRANSACTION_EXPIRED = 3,
        TRANSACTION_CANCELLED = 4,
    };

    using SuccessCallback = core::ErasedCall<>;
    using ErrorCallback = core::ErasedCall<Billing::ErrorCode, const std::string&>;
    using ConsumeCallback = core::ErasedCall<const std::map<std::string, unsigned int>&>;
    using VerdictCallback = core::ErasedCall<std::shared_ptr<BillingTransaction>, TransactionStatus>;

    WalletService(std::shared_ptr<IdentitySessionBase> session, core::AsyncServiceBase& service, bool migrationRequired);
    ~WalletService();

    bool isIdentityValid(const ErrorCallback& onError);
    void executeSequential(std::function<void()> operation);
    void executeNext();

    void fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void getFetch(WebRequest request, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void parseFetchResponse(const net::HttpResponse& response, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void parseWallet(const util::JSON& wallet);

    void consume(const std::string& itemName, unsigned int amount, const ConsumeCallback& onSuccess, const ErrorCallback& onError);
    void consume(const Billing::Consumable& consumable, const ConsumeCallback& onSuccess, const ErrorCallback& onError);
    void postConsume(WebRequest request, const ConsumeCallback& onSuccess, const ErrorCallback& onError);
    void parseConsumeResponse(const util::JSON& response);
    bool processNonGenericErrors(std::string body, const ErrorCallback& onError);

    void migrate(const std::string& receipt, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void postMigrate(WebRequest request, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    bool isMigrationRequired() const { return migrationRequired; }

    void validate(std::shared_ptr<BillingTransaction> transaction, const VerdictCallback& onVerdict);
    void postValidate(std::shared_ptr<BillingTransaction> transaction, const std::function<void(int, const util::JSON&)>& callback);
    void validationFinished(int status, const util::JSON& response, std::shared_ptr<BillingTransaction> transaction, const VerdictCallback& onVerdict);
    void prepare(std::shared_ptr<BillingTransaction> transaction, const std::function<void(const std::string&)>& onSuccess, const ErrorCallback& onError);
    void postPrepare(WebRequest request, const std::function<void(const std::string&)>& onSuccess, const ErrorCallback& onError);
    void checkEligibility(const std::string& receipt, const std::function<void(const std::vector<std::string>&)>& onSuccess, const ErrorCallback& onError);

    const std::vector<Billing::Subscription>& getSubscriptions() const { return subscriptions; }
    const std::vector<Billing::Consumable>& getConsumables() const { return consumables; }
    const std::vector<Billing::NonConsumable>& getNonConsumables() const { return nonConsumables; }

private:
    std::shared_ptr<IdentitySessionBase> session;
    core::AsyncServiceBase& service;
    std::recursive_mutex mutex;
    bool idle = true;
    bool migrationRequired;
    std::vector<Billing::Subscription> subscriptions;
    std::vector<Billing::Consumable> consumables;
    std::vector<Billing::NonConsumable> nonConsumables;
    std::map<std::string, unsigned int> consumedItems;
    std::deque<std::function<void()>> pendingOperations;
};
}
}
