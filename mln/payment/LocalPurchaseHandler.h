#pragma once

#include "Tessel/lang/Event.h"
#include "Tessel/lang/Object.h"
#include "mln/core/TaskDispatcher.h"
#include "mln/payment/PaymentQueue.h"

namespace lang::event
{
class Link;
}

namespace mln::payment
{

// Validates on the device: the provider that made the purchase decides whether it accepts the
// receipt. The check runs on a worker; the result comes back through the event queue.
class LocalPurchaseHandler : public PurchaseHandler
{
public:
    LocalPurchaseHandler();
    ~LocalPurchaseHandler() override;

    void validate(std::shared_ptr<PaymentTransaction> transaction, const Completion& callback) override;
    void validateTransaction(std::shared_ptr<PaymentTransaction> transaction, const Completion& callback);

private:
    lang::event::Event<void(const std::function<void()>&)> m_resultEvent;
    lang::Ptr<lang::event::Link> m_resultLink;
    TaskDispatcher m_dispatcher;
};

} // namespace mln::payment
