#include "mln/billing/BillingTransaction.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/pf/UUID.h"
#include "mln/core/Logging.h"

namespace mln::billing
{
namespace
{
const char* const kTransactionTag = "Billing/BillingTransaction";

std::string newTransactionId()
{
    pf::UUID uuid;
    return uuid.generateUUID();
}
}

BillingTransaction::BillingTransaction(BillingTransactionListener& listener, Billing::Provider provider, const Billing::Product& product)
    : m_transactionId(newTransactionId()), m_provider(provider), m_product(product), m_listener(listener)
{
    logInternalTag(4, kTransactionTag, "%s", "BillingTransaction");
}

BillingTransaction::~BillingTransaction()
{
    logInternalTag(4, kTransactionTag, "%s", "~BillingTransaction");
    m_timerLink = nullptr;
}

void BillingTransaction::startTimer(float seconds)
{
    logInternalTag(4, kTransactionTag, "%s(%f)", "startTimer", static_cast<double>(seconds));
    lang::event::EventProcessor& processor = lang::event::getGlobalEventProcessor();
    m_timerLink = processor.doListen(m_timerEvent, [this] { timeout(); });
    processor.enqueue(0, seconds, m_timerEvent);
}

void BillingTransaction::timeout()
{
    logInternalTag(4, kTransactionTag, "%s", "timeout");
    m_listener.verifyTransaction(shared_from_this());
}
}
