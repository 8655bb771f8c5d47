#pragma once

#include "mln/payment/PaymentQueue.h"

#include <deque>
#include <mutex>

namespace util
{
class JSON;
}

namespace mln
{
class IdentitySessionBase;

namespace payment
{

// Validates purchases with the payment broker, one request at a time; the others wait in order.
class CloudPurchaseHandler : public PurchaseHandler
{
public:
    CloudPurchaseHandler(std::shared_ptr<IdentitySessionBase> session, core::AsyncServiceBase& service);
    ~CloudPurchaseHandler() override;

    void validate(std::shared_ptr<PaymentTransaction> transaction, const Completion& callback) override;
    void validateNextDeferredRequest();
    void post(std::shared_ptr<PaymentTransaction> transaction,
        const std::function<void(int, const util::JSON&)>& completion);
    void requestFinished(int status, const util::JSON& answer, std::shared_ptr<PaymentTransaction> transaction,
        const Completion& callback);

private:
    struct DeferredRequest
    {
        std::shared_ptr<PaymentTransaction> transaction;
        Completion callback;
    };
    std::function<void(int, const util::JSON&)> completionFor(std::shared_ptr<PaymentTransaction> transaction,
        const Completion& callback);

    std::shared_ptr<IdentitySessionBase> m_session;
    core::AsyncServiceBase& m_service;
    std::recursive_mutex m_mutex;
    bool m_idle = true;
    std::deque<DeferredRequest> m_deferredRequests;
};

} // namespace payment
} // namespace mln
