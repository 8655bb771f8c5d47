#include "mln/payment/LocalPurchaseHandler.h"

#include "Tessel/lang/EventProcessor.h"
#include "mln/core/Logging.h"
#include "mln/payment/PaymentProviderFactory.h"

namespace mln::payment
{

LocalPurchaseHandler::LocalPurchaseHandler()
    : m_resultLink(lang::event::getGlobalEventProcessor().doListen(m_resultEvent, [](const std::function<void()>& fn) { fn(); }))
    , m_dispatcher(true, false, 3, 1)
{
}

LocalPurchaseHandler::~LocalPurchaseHandler()
{
    m_dispatcher.clear();
    // The members go in reverse order: the dispatcher waits for a running check, then the link
    // goes, so results still queued find no listener.
}

void LocalPurchaseHandler::validate(std::shared_ptr<PaymentTransaction> transaction, const Completion& callback)
{
    m_dispatcher.enqueue([this, transaction, callback] { validateTransaction(transaction, callback); });
}

void LocalPurchaseHandler::validateTransaction(std::shared_ptr<PaymentTransaction> transaction, const Completion& callback)
{
    auto provider = PaymentProviderFactory::getProvider(transaction->getProviderName(), nullptr);
    TransactionStatus status = TransactionStatus::PURCHASED;
    if (!provider || !provider->validReceipt(*transaction))
    {
        logInternalTag(1, "LocalPurchaseHandler", "provider '%s' not found", transaction->getProviderName().c_str());
        status = TransactionStatus::FAILED;
    }
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, m_resultEvent,
        std::function<void()>([transaction, callback, status] { callback(transaction, status); }));
}

} // namespace mln::payment
