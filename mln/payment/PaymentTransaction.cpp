#include "mln/payment/PaymentTransaction.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/pf/UUID.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Logging.h"

namespace mln::payment
{
namespace
{
const char* const paymentTransactionTag = "Payment/PaymentTransaction";
}

const float PaymentTransaction::PURCHASE_TIMEOUT = 30.0f;

PaymentTransaction::PaymentTransaction(PaymentTransactionListener& listener, const std::string& providerName,
    const Payment::Product& product)
    : m_listener(listener), m_id(pf::UUID().generateUUID()), m_providerName(providerName), m_product(product)
{
    logInternalTag(4, paymentTransactionTag, "PaymentTransaction()");
}

PaymentTransaction::~PaymentTransaction()
{
    logInternalTag(4, paymentTransactionTag, "~PaymentTransaction()");
    m_timerLink = nullptr;
}

void PaymentTransaction::startTimer(float seconds)
{
    logInternalTag(4, paymentTransactionTag, "startTimer(%f)", static_cast<double>(seconds));
    auto& processor = lang::event::getGlobalEventProcessor();
    m_timerLink = processor.doListen(m_timeoutEvent, [this] { timeout(); });
    processor.enqueue(0, seconds, m_timeoutEvent);
}

void PaymentTransaction::timeout()
{
    logInternalTag(4, paymentTransactionTag, "timeout()");
    m_listener.verifyTransaction(shared_from_this());
}

util::JSON PaymentTransaction::toJSON()
{
    logInternalTag(4, paymentTransactionTag, "toJSON()");
    util::JSON json(util::JSON::TYPE_OBJECT);
    json["id"] = m_id;
    json["provider"] = m_providerName;
    json["product"] = util::toJSON(m_product.toJSON());
    json["receiptId"] = m_receiptId;
    json["status"] = util::JSON(static_cast<int>(m_purchaseStatus));
    json["purchaseId"] = m_purchaseId;
    util::JSON receipt(util::JSON::TYPE_OBJECT);
    receipt["id"] = m_receiptId;
    receipt["data"] = util::toJSON(m_receiptData);
    json["receipt"] = receipt;
    return json;
}

} // namespace mln::payment
