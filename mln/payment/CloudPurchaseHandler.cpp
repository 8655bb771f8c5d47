#include "mln/payment/CloudPurchaseHandler.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/payment/TypedMember.h"
#include "mln/core/WebRequest.h"

namespace mln::payment
{
namespace
{
const char* const paymentCloudTag = "Payment/CloudPurchaseHandler";

}

CloudPurchaseHandler::CloudPurchaseHandler(std::shared_ptr<IdentitySessionBase> session, core::AsyncServiceBase& service)
    : m_session(std::move(session)), m_service(service)
{
}

CloudPurchaseHandler::~CloudPurchaseHandler() = default;

std::function<void(int, const util::JSON&)> CloudPurchaseHandler::completionFor(
    std::shared_ptr<PaymentTransaction> transaction, const Completion& callback)
{
    return [this, transaction, callback](int status, const util::JSON& answer) {
        requestFinished(status, answer, transaction, callback);
    };
}

void CloudPurchaseHandler::validate(std::shared_ptr<PaymentTransaction> transaction, const Completion& callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_idle)
    {
        m_idle = false;
        post(transaction, completionFor(transaction, callback));
        return;
    }
    m_deferredRequests.push_back({std::move(transaction), callback});
}

void CloudPurchaseHandler::validateNextDeferredRequest()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_deferredRequests.empty() || !m_idle)
        return;
    DeferredRequest next = std::move(m_deferredRequests.front());
    m_deferredRequests.pop_front();
    m_idle = false;
    m_service.postEvent([this, next] { post(next.transaction, completionFor(next.transaction, next.callback)); });
}

void CloudPurchaseHandler::post(std::shared_ptr<PaymentTransaction> transaction,
    const std::function<void(int, const util::JSON&)>& completion)
{
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["productToken"] = transaction->getProduct().getToken();
    body["provider"] = transaction->getProviderName();
    body["providerReceipt"] = util::toJSON(transaction->getReceiptData());
    PlayRequest request(m_session, "wallet", "3.0", "paymentBroker/purchase");
    request.setJsonBody(body);
    request.setTimeout(5000);
    m_service.httpPost(
        m_session, request,
        [this, completion](net::HttpResponse response) {
            {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                m_idle = true;
            }
            util::JSON answer;
            try
            {
                answer = util::toJSON(response.body);
            }
            catch (const util::JSON::JSONException& e)
            {
                logInternalTag(1, paymentCloudTag, "response JSON parsing failed: '%s'", e.what());
                answer = util::JSON();
            }
            const int status = response.status;
            m_service.postEvent([completion, status, answer] { completion(status, answer); });
            validateNextDeferredRequest();
        },
        [this, completion](net::HttpError) {
            {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                m_idle = true;
            }
            m_service.postEvent([completion] { completion(500, util::JSON()); });
            validateNextDeferredRequest();
        });
}

void CloudPurchaseHandler::requestFinished(int status, const util::JSON& answer,
    std::shared_ptr<PaymentTransaction> transaction, const Completion& callback)
{
    logInternalTag(4, paymentCloudTag, "Request finished: Status = %d", status);
    std::string receiptStatus;
    TransactionStatus result = TransactionStatus::PENDING;
    if (status == 200)
    {
        if (const util::JSON* receipt = typedMember(answer, "receipt", util::JSON::TYPE_OBJECT))
        {
            if (const util::JSON* text = typedMember(*receipt, "status", util::JSON::TYPE_STRING))
                receiptStatus = text->asString();
            logInternalTag(4, paymentCloudTag, "Receipt status: %s", receiptStatus.c_str());
            if (receiptStatus == "Purchased")
                result = TransactionStatus::PURCHASED;
            else if (receiptStatus == "Failed")
                result = TransactionStatus::FAILED;
            else if (receiptStatus == "Expired")
                result = TransactionStatus::EXPIRED;
            else if (receiptStatus == "Cancelled")
                result = TransactionStatus::CANCELLED;
            else if (receiptStatus == "Initialized" || receiptStatus == "PendingFailed" || receiptStatus == "PendingConfirmed" || receiptStatus == "New" || receiptStatus == "Started" || receiptStatus == "Pending" || receiptStatus == "Undelivered")
                logInternalTag(2, paymentCloudTag, "Obsolete receipt status = %s", receiptStatus.c_str());
            if (const util::JSON* receiptId = typedMember(*receipt, "receiptId", util::JSON::TYPE_STRING))
                transaction->setReceiptId(receiptId->asString());
        }
        if (const util::JSON* voucher = typedMember(answer, "voucher", util::JSON::TYPE_OBJECT))
        {
            if (const util::JSON* id = typedMember(*voucher, "id", util::JSON::TYPE_STRING))
                transaction->setVoucherId(id->asString());
        }
    }
    callback(transaction, result);
    const std::map<std::string, std::string> parameters = {
        {"action", "payment_broker_purchase_request_completed"},
        {"http_status", std::to_string(status)},
        {"receipt_id", transaction->getReceiptId()},
        {"voucher_id", transaction->getVoucherId().empty() ? "not available" : transaction->getVoucherId()},
        {"provider_id", transaction->getProduct().getProviderId()},
        {"provider_name", transaction->getProviderName()},
        {"receipt_status", receiptStatus},
        {"transaction_id", transaction->getPurchaseId()},
    };
    lang::analytics::log("wallet_purchase_flow", parameters);
    std::string text;
    for (const auto& [key, value] : parameters)
        text += "[" + key + "] = " + value + "; ";
    logInternalTag(4, paymentCloudTag, "Event: %s", text.c_str());
}

} // namespace mln::payment
