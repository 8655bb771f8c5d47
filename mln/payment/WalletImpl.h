#pragma once

#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/payment/Wallet.h"

#include <deque>
#include <mutex>

namespace mln
{

class Wallet::Impl : public std::enable_shared_from_this<Wallet::Impl>
{
public:
    Impl(std::shared_ptr<IdentitySessionBase> session, const std::string& providerName, core::AsyncServiceBase& service)
        : providerName(providerName), session(std::move(session)), service(service)
    {
    }

    void fetch(const FetchCallback& onDone, const ErrorCallback& onError);
    void consumeVoucher(const std::string& voucherId, const ConsumeCallback& onDone, const ErrorCallback& onError);
    void post(const std::string& voucherId, const ConsumeCallback& onDone, const ErrorCallback& onError);
    void processNextDeferredRequest();
    void parseContent(const std::string& body);
    void parseVouchers(const util::JSON::array_t& list);
    static Payment::Voucher::SourceType stringToSourceType(const std::string& text);

    std::vector<std::string> getUnconsumedVouchers();
    void saveUnconsumedVoucher(const std::string& voucherId);
    void removeUnconsumedVoucher(const std::string& voucherId);
    util::JSON readRecoveryData();
    void writeRecoveryData(const util::JSON& consume);

    // Runs `fn` on the update thread while the wallet still exists.
    void postAlive(const core::ErasedCall<Impl&>& fn, float delay = 0.0f)
    {
        std::weak_ptr<Impl> weak = weak_from_this();
        auto call = [weak, fn] {
            if (auto self = weak.lock())
                fn(*self);
        };
        if (delay > 0.0f)
            service.postEventDelay(delay, call);
        else
            service.postEvent(call);
    }

    struct DeferredRequest
    {
        ConsumeCallback onDone;
        ErrorCallback onError;
        std::string voucherId;
    };

    std::vector<Payment::Voucher> vouchers;
    std::vector<Payment::Voucher> pendingVouchers;
    std::string providerName;
    std::shared_ptr<IdentitySessionBase> session;
    core::AsyncServiceBase& service;
    std::recursive_mutex vouchersMutex;
    std::recursive_mutex requestMutex;
    bool ready = true;
    std::deque<DeferredRequest> deferredRequests;
};

} // namespace mln
