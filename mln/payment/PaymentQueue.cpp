/*
 * Carries each purchase from its start at the provider to its final report. A successful or
 * restored result is handed to the purchase handler, whose verdict comes back through close; other
 * results skip validation and are reported directly. Reports are posted as events, so the listener
 * hears of them after the queue has moved on. A pending verdict keeps the transaction open and
 * starts a timer that leads back to validation.
 */
#include "mln/payment/PaymentQueue.h"

#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"

#include <algorithm>

namespace mln::payment
{
namespace
{
const char* const paymentQueueTag = "Payment/PaymentQueue";
}

PaymentQueue::PaymentQueue(PaymentQueueListener& listener, std::shared_ptr<PaymentProvider> provider,
    std::unique_ptr<PurchaseHandler> handler, core::AsyncServiceBase& service)
    : m_listener(listener), m_handler(std::move(handler)), m_provider(std::move(provider)), m_service(service)
{
    logInternalTag(4, paymentQueueTag, "PaymentQueue: %s", m_provider ? m_provider->getName().c_str() : "");
}

PaymentQueue::~PaymentQueue() = default;

// The transaction gets this queue as its listener, which is how its timer reaches
// verifyTransaction. It joins the open list at once, so a result that arrives during the start can
// already find it.
std::shared_ptr<PaymentTransaction> PaymentQueue::newTransaction(const Payment::Product& product)
{
    auto transaction = std::make_shared<PaymentTransaction>(*this, m_provider->getName(), product);
    m_transactions.push_back(transaction);
    return transaction;
}

std::string PaymentQueue::startPurchase(const Payment::Product& product)
{
    logInternalTag(4, paymentQueueTag, "startPurchase %s", product.getId().c_str());
    // This local reference keeps the transaction alive if the provider reports a failure from
    // inside its own startPurchase, which takes it off the open list before the call returns.
    auto transaction = newTransaction(product);
    const std::string id = m_provider->startPurchase(*transaction);
    // An empty answer means the store has no id of its own, and the transaction keeps the id it
    // was created with.
    if (!id.empty())
        transaction->setId(id);
    return transaction->getId();
}

void PaymentQueue::onProviderPurchaseDone(const ProviderPurchase& purchase)
{
    logInternalTag(4, paymentQueueTag, "%s", "onProviderPurchaseDone");
    std::shared_ptr<PaymentTransaction> transaction;
    // A provider that hands back our own ids is matched by that id alone. If no open transaction
    // has it, there is no second try by product and a new transaction is made below.
    if (m_provider->identifiesByTransactionId() && !purchase.getTransactionId().empty())
        transaction = findTransactionByTxId(purchase.getTransactionId());
    else
    {
        // Other providers report the store's id. It is known here only once a successful result
        // has stored it, so a first result usually falls through to the product match.
        transaction = findTransactionByProviderTxId(purchase.getTransactionId());
        if (!transaction)
            transaction = findTransactionByProductId(purchase.getProduct().getId());
    }
    // Results without a started purchase, such as restored ones, get a transaction of their own
    // and then take the same path.
    if (!transaction)
        transaction = newTransaction(purchase.getProduct());
    // Set before validation, because a verdict that close does not know leaves this status in
    // place.
    transaction->setPurchaseStatus(purchase.getStatus());
    logInternalTag(4, paymentQueueTag, "onProviderPurchaseDone: transaction => %s", transaction->toJSON().toString(false).c_str());
    const auto status = purchase.getStatus();
    if (status == Payment::Info::PURCHASE_SUCCEEDED || status == Payment::Info::PURCHASE_RESTORED)
    {
        // The store id and the receipt must be on the transaction before validation, since the
        // handler is given nothing but the transaction and the completion.
        transaction->setPurchaseId(purchase.getTransactionId());
        transaction->setReceiptData(purchase.getReceiptData());
        verifyTransaction(transaction);
        return;
    }
    // Reported before the store id is set, so the report carries the purchase id the transaction
    // had until now. A pending purchase stays open for a later result.
    reportStatus(transaction);
    if (status != Payment::Info::PURCHASE_PENDING)
    {
        transaction->setPurchaseId(purchase.getTransactionId());
        finishTransaction(transaction);
    }
}

// Also entered from the transaction's timer after a pending verdict, so one transaction can be
// validated several times.
void PaymentQueue::verifyTransaction(std::shared_ptr<PaymentTransaction> transaction)
{
    logInternalTag(4, paymentQueueTag, "%s", "verifyTransaction");
    m_handler->validate(std::move(transaction),
        [this](std::shared_ptr<PaymentTransaction> done, TransactionStatus status) { close(std::move(done), status); });
}

void PaymentQueue::close(std::shared_ptr<PaymentTransaction> transaction, TransactionStatus status)
{
    logInternalTag(4, paymentQueueTag, "close(%d)", static_cast<int>(status));
    // A verdict may arrive after the transaction has been finished. Without this check it would be
    // reported and finished at the store a second time.
    if (std::find(m_transactions.begin(), m_transactions.end(), transaction) == m_transactions.end())
        return;
    switch (status)
    {
    case TransactionStatus::PURCHASED:
        transaction->setPurchaseStatus(Payment::Info::PURCHASE_SUCCEEDED);
        break;
    case TransactionStatus::FAILED:
        transaction->setPurchaseStatus(Payment::Info::PURCHASE_FAILED);
        break;
    // Neither finished nor removed: the timer started here asks for validation again, and the
    // cycle repeats until another verdict comes.
    case TransactionStatus::PENDING:
        transaction->setPurchaseStatus(Payment::Info::PURCHASE_WAITING);
        reportStatus(transaction);
        transaction->startTimer(PaymentTransaction::PURCHASE_TIMEOUT);
        return;
    case TransactionStatus::EXPIRED:
        transaction->setPurchaseStatus(Payment::Info::PURCHASE_EXPIRED);
        break;
    case TransactionStatus::CANCELLED:
        transaction->setPurchaseStatus(Payment::Info::PURCHASE_REFUNDED);
        break;
    default:
        break;
    }
    reportStatus(transaction);
    finishTransaction(transaction);
}

void PaymentQueue::reportStatus(std::shared_ptr<PaymentTransaction> transaction)
{
    // Waiting is reported only if nothing was reported before, so repeated pending verdicts stay
    // quiet. An earlier report of another status, such as a pending purchase, silences it too.
    if (transaction->getPurchaseStatus() == Payment::Info::PURCHASE_WAITING && transaction->reported)
        return;
    transaction->reported = true;
    logInternalTag(4, paymentQueueTag, "reportStatus(%s)", Purchase::statusToString(transaction->getPurchaseStatus()).c_str());
    // The report is a snapshot taken now. The transaction may be changed or finished before the
    // event runs, and the listener still sees these values.
    const Purchase purchase(transaction->getPurchaseStatus(), transaction->getProduct().getId(), transaction->getId(),
        transaction->getReceiptId(), transaction->getPurchaseId(), transaction->getVoucherId());
    PaymentQueueListener* listener = &m_listener;
    m_service.postEvent([listener, purchase] { listener->onPaymentTransactionUpdated(purchase); });
}

// The provider is told first, while the transaction is still listed and its purchase id is set.
// The parameter is held by value, so erasing the list entry does not destroy the transaction in
// use.
void PaymentQueue::finishTransaction(std::shared_ptr<PaymentTransaction> transaction)
{
    logInternalTag(4, paymentQueueTag, "%s", "finishTransaction");
    m_provider->finishPurchase(*transaction);
    auto found = std::find(m_transactions.begin(), m_transactions.end(), transaction);
    if (found != m_transactions.end())
        m_transactions.erase(found);
}

// Goes through the open transactions in the order they were added and returns the first match, so
// the oldest of several purchases of one product wins. The first argument is only written to the
// log.
std::shared_ptr<PaymentTransaction> PaymentQueue::find(const char* what,
    const std::function<bool(const PaymentTransaction&)>& matches)
{
    logInternalTag(4, paymentQueueTag, "%s", what);
    const std::string providerName = m_provider->getName();
    for (const auto& transaction : m_transactions)
    {
        if (transaction->getProviderName() == providerName && matches(*transaction))
            return transaction;
    }
    return nullptr;
}

std::shared_ptr<PaymentTransaction> PaymentQueue::findTransactionByTxId(const std::string& id)
{
    return find("findTransactionByTxId", [&](const PaymentTransaction& t) { return t.getId() == id; });
}

std::shared_ptr<PaymentTransaction> PaymentQueue::findTransactionByProviderTxId(const std::string& id)
{
    return find("findTransactionByProviderTxId", [&](const PaymentTransaction& t) { return t.getPurchaseId() == id; });
}

std::shared_ptr<PaymentTransaction> PaymentQueue::findTransactionByProductId(const std::string& id)
{
    return find("findTransactionByProductId", [&](const PaymentTransaction& t) { return t.getProduct().getId() == id; });
}

} // namespace mln::payment
