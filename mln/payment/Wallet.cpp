#include "mln/payment/WalletImpl.h"

#include "Tessel/lang/Strings.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/payment/TypedMember.h"
#include "mln/core/WebRequest.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace mln
{
namespace
{
const char* const paymentWalletTag = "Payment/Wallet";

}

const char* const Wallet::registryKey = "com.valmo.mln.wallet";

void Wallet::Impl::fetch(const FetchCallback& onDone, const ErrorCallback& onError)
{
    PlayRequest request(session, "wallet", "3.0", "state");
    request.addQueryParam({"provider", providerName});
    logInternalTag(4, paymentWalletTag, "state request");
    std::weak_ptr<Impl> weak = weak_from_this();
    service.httpGet(
        session, request,
        [weak, onDone, onError](net::HttpResponse response) {
            logInternalTag(4, paymentWalletTag, "state request CompletionCallback");
            auto self = weak.lock();
            if (!self)
                return;
            self->postAlive([response, onDone, onError](Impl& impl) {
                try
                {
                    impl.parseContent(response.body);
                    if (onDone)
                        impl.postAlive([onDone](Impl& later) { onDone(later.vouchers); });
                }
                catch (const Exception& e)
                {
                    if (onError)
                    {
                        const std::string text = e.what();
                        impl.postAlive([onError, text](Impl&) { onError(-4, text); });
                    }
                }
            });
        },
        [weak, onError](net::HttpError error) {
            logInternalTag(4, paymentWalletTag, "state request FailureCallback");
            auto self = weak.lock();
            if (!self || !onError)
                return;
            const std::string text = error.message;
            self->postAlive([onError, text](Impl&) { onError(500, text); });
        });
}

void Wallet::Impl::consumeVoucher(const std::string& voucherId, const ConsumeCallback& onDone, const ErrorCallback& onError)
{
    std::lock_guard<std::recursive_mutex> lock(requestMutex);
    if (ready)
    {
        ready = false;
        post(voucherId, onDone, onError);
        return;
    }
    deferredRequests.push_back({onDone, onError, voucherId});
}

void Wallet::Impl::post(const std::string& voucherId, const ConsumeCallback& onDone, const ErrorCallback& onError)
{
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["id"] = voucherId;
    body["provider"] = providerName;
    PlayRequest request(session, "wallet", "3.0", "consume");
    request.setJsonBody(body);
    logInternalTag(4, paymentWalletTag, "consume request");
    std::weak_ptr<Impl> weak = weak_from_this();
    service.httpPost(
        session, request,
        [weak, voucherId, onDone, onError](net::HttpResponse response) {
            auto self = weak.lock();
            if (!self)
                return;
            {
                std::lock_guard<std::recursive_mutex> lock(self->requestMutex);
                self->ready = true;
            }
            self->postAlive([response, voucherId, onDone, onError](Impl& impl) {
                const int status = response.status;
                try
                {
                    if (status == 200)
                    {
                        impl.parseContent(response.body);
                        if (onDone)
                            impl.postAlive([onDone, voucherId](Impl& later) { onDone(voucherId, later.vouchers); });
                    }
                    else if (status >= 201 && status <= 406)
                    {
                        if (onError)
                        {
                            const int code = status == 403 ? -5 : status == 406 ? -2
                                                                                : -1;
                            const std::string text = response.body;
                            impl.postAlive([onError, code, text](Impl&) { onError(code, text); });
                        }
                    }
                    else
                    {
                        impl.postAlive([voucherId, onDone, onError](Impl& later) { later.consumeVoucher(voucherId, onDone, onError); },
                            30.0f);
                    }
                }
                catch (const Exception& e)
                {
                    if (onError)
                    {
                        const std::string text = e.what();
                        impl.postAlive([onError, text](Impl&) { onError(-4, text); });
                    }
                }
                impl.processNextDeferredRequest();
            });
        },
        [weak, voucherId, onError](net::HttpError) {
            auto self = weak.lock();
            if (!self)
                return;
            {
                std::lock_guard<std::recursive_mutex> lock(self->requestMutex);
                self->ready = true;
            }
            if (onError)
                self->postAlive([onError, voucherId](Impl&) { onError(-1, voucherId); });
            self->processNextDeferredRequest();
        });
}

void Wallet::Impl::processNextDeferredRequest()
{
    std::lock_guard<std::recursive_mutex> lock(requestMutex);
    if (deferredRequests.empty() || !ready)
        return;
    DeferredRequest next = deferredRequests.front();
    deferredRequests.pop_front();
    ready = false;
    postAlive([next](Impl& impl) { impl.post(next.voucherId, next.onDone, next.onError); });
}

void Wallet::Impl::parseContent(const std::string& body)
{
    try
    {
        const util::JSON document = util::toJSON(body);
        if (const util::JSON* list = payment::typedMember(document, "vouchers", util::JSON::TYPE_ARRAY))
            parseVouchers(list->asArray());
    }
    catch (const util::JSON::JSONException& e)
    {
        logInternalTag(4, paymentWalletTag, "Response JSON parsing failed - %s", e.what());
        throw Exception(std::string("Response JSON parsing failed: ") + e.what(), -4);
    }
}

void Wallet::Impl::parseVouchers(const util::JSON::array_t& list)
{
    std::lock_guard<std::recursive_mutex> lock(vouchersMutex);
    vouchers.clear();
    pendingVouchers.clear();
    const std::vector<std::string> pending = getUnconsumedVouchers();
    for (const util::JSON& element : list)
    {
        const util::JSON* id = payment::typedMember(element, "id", util::JSON::TYPE_STRING);
        if (!id)
            continue;
        const bool isPending = std::find(pending.begin(), pending.end(), id->asString()) != pending.end();
        const util::JSON* product = payment::typedMember(element, "productId", util::JSON::TYPE_STRING);
        const util::JSON* consumableFlag = payment::typedMember(element, "consumable", util::JSON::TYPE_BOOL);
        // A voucher in mid-consumption is skipped before its members are read, so a damaged one
        // cannot fail the answer; it is kept aside only when whole, for the recovery to finish.
        if (isPending && (!product || !consumableFlag))
            continue;
        const std::string& productId = element.getString("productId");
        const bool consumable = element.getBool("consumable");
        const util::JSON* subscription = payment::typedMember(element, "subscription", util::JSON::TYPE_BOOL);
        const util::JSON* clientData = payment::typedMember(element, "clientData", util::JSON::TYPE_OBJECT);
        const util::JSON* sourceType = payment::typedMember(element, "sourceType", util::JSON::TYPE_STRING);
        const util::JSON* sourceId = payment::typedMember(element, "sourceId", util::JSON::TYPE_STRING);
        const util::JSON* expires = payment::typedMember(element, "expires", util::JSON::TYPE_NUMBER);
        (isPending ? pendingVouchers : vouchers).emplace_back(id->asString(), productId, consumable, subscription && subscription->asBool(), clientData ? clientData->toString(false) : std::string(), sourceType ? stringToSourceType(sourceType->asString()) : Payment::Voucher::OTHER, sourceId ? sourceId->asString() : std::string(), expires ? static_cast<uint64_t>(expires->asNumber().integral) : 0);
    }
}

Payment::Voucher::SourceType Wallet::Impl::stringToSourceType(const std::string& text)
{
    const std::string lower = lang::string::tolower(text);
    if (lower == "purchase")
        return Payment::Voucher::PURCHASE;
    if (lower == "reward")
        return Payment::Voucher::REWARD;
    if (lower == "donation")
        return Payment::Voucher::DONATION;
    if (lower == "codes")
        return Payment::Voucher::CODES;
    return Payment::Voucher::OTHER;
}

util::JSON Wallet::Impl::readRecoveryData()
{
    util::RegistryAccessor accessor(false);
    const util::JSON& root = accessor.registry();
    const util::JSON* record = payment::typedMember(root, registryKey, util::JSON::TYPE_OBJECT);
    if (!record)
        return util::JSON();
    const util::JSON* recovery = payment::typedMember(*record, "recovery", util::JSON::TYPE_OBJECT);
    if (!recovery)
        return util::JSON();
    logInternalTag(4, paymentWalletTag, "existing recovery data: '%s'", recovery->toString(false).c_str());
    const util::JSON* version = payment::typedMember(*recovery, "version", util::JSON::TYPE_NUMBER);
    if (!version)
        return util::JSON();
    const util::JSON* consume = payment::typedMember(*recovery, "consume", util::JSON::TYPE_ARRAY);
    if (consume && version->asNumber().integral == 1)
        return *consume;
    return util::JSON();
}

void Wallet::Impl::writeRecoveryData(const util::JSON& consume)
{
    logInternalTag(4, paymentWalletTag, "writeRecoveryData");
    util::RegistryAccessor accessor(true);
    util::JSON& recovery = accessor.registry()[registryKey]["recovery"];
    if (recovery.getType() != util::JSON::TYPE_OBJECT)
        recovery = util::JSON(util::JSON::TYPE_OBJECT);
    const util::JSON* version = payment::typedMember(recovery, "version", util::JSON::TYPE_NUMBER);
    if (!version || version->asNumber().integral != 1)
        recovery = util::JSON();
    recovery["version"] = util::JSON(1);
    recovery["consume"] = consume;
}

std::vector<std::string> Wallet::Impl::getUnconsumedVouchers()
{
    std::vector<std::string> ids;
    const util::JSON stored = readRecoveryData();
    if (stored.getType() != util::JSON::TYPE_ARRAY)
        return ids;
    for (const util::JSON& element : stored.asArray())
    {
        const std::string& id = element.asString();
        if (!id.empty())
            ids.push_back(id);
    }
    return ids;
}

void Wallet::Impl::saveUnconsumedVoucher(const std::string& voucherId)
{
    logInternalTag(4, paymentWalletTag, "Saving voucher to recovery - %s", voucherId.c_str());
    util::JSON stored = readRecoveryData();
    util::JSON::array_t list = stored.getType() == util::JSON::TYPE_ARRAY ? stored.asArray() : util::JSON::array_t();
    for (const util::JSON& element : list)
    {
        if (element.asString() == voucherId)
            return;
    }
    list.emplace_back(voucherId);
    writeRecoveryData(util::JSON(std::move(list)));
}

void Wallet::Impl::removeUnconsumedVoucher(const std::string& voucherId)
{
    logInternalTag(4, paymentWalletTag, "Removing voucher from recovery - %s", voucherId.c_str());
    util::JSON stored = readRecoveryData();
    util::JSON::array_t list = stored.getType() == util::JSON::TYPE_ARRAY ? stored.asArray() : util::JSON::array_t();
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (it->asString() == voucherId)
        {
            list.erase(it);
            writeRecoveryData(util::JSON(std::move(list)));
            return;
        }
    }
}

Wallet::Wallet(std::shared_ptr<IdentitySessionBase> session, const std::string& providerName, core::AsyncServiceBase& service)
    : m_impl(std::make_shared<Impl>(std::move(session), providerName, service))
{
}

Wallet::~Wallet() = default;

void Wallet::fetch(const FetchCallback& onDone, const ErrorCallback& onError)
{
    m_impl->fetch(onDone, onError);
}

void Wallet::consumeVoucher(const std::string& voucherId, const ConsumeCallback& onDone, const ErrorCallback& onError)
{
    m_impl->consumeVoucher(voucherId, onDone, onError);
}

const std::vector<Payment::Voucher>& Wallet::getVouchers() const
{
    return m_impl->vouchers;
}

const std::vector<Payment::Voucher>& Wallet::getPendingVouchers() const
{
    return m_impl->pendingVouchers;
}

const std::string& Wallet::getPaymentProviderName() const
{
    return m_impl->providerName;
}

std::vector<std::string> Wallet::getUnconsumedVouchers()
{
    return m_impl->getUnconsumedVouchers();
}

void Wallet::saveUnconsumedVoucher(const std::string& voucherId)
{
    m_impl->saveUnconsumedVoucher(voucherId);
}

void Wallet::removeUnconsumedVoucher(const std::string& voucherId)
{
    m_impl->removeUnconsumedVoucher(voucherId);
}

} // namespace mln
