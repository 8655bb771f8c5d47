#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/payment/Payment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;
namespace core
{
class AsyncServiceBase;
}

// The player's voucher wallet on the server for one payment provider, with the recovery list of
// consumptions started and not yet confirmed (kept in the encrypted registry).
class Wallet
{
public:
    class Impl;
    using FetchCallback = core::ErasedCall<const std::vector<Payment::Voucher>&>;
    using ConsumeCallback = core::ErasedCall<const std::string&, const std::vector<Payment::Voucher>&>;
    using ErrorCallback = core::ErasedCall<int, const std::string&>;

    Wallet(std::shared_ptr<IdentitySessionBase> session, const std::string& providerName, core::AsyncServiceBase& service);
    ~Wallet();
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    void fetch(const FetchCallback& onDone, const ErrorCallback& onError);
    void consumeVoucher(const std::string& voucherId, const ConsumeCallback& onDone, const ErrorCallback& onError);
    const std::vector<Payment::Voucher>& getVouchers() const;
    // The vouchers the server still holds whose consumption is recorded as started; left out of
    // getVouchers() so the game is not offered them again, kept here so recovery can finish them.
    const std::vector<Payment::Voucher>& getPendingVouchers() const;
    const std::string& getPaymentProviderName() const;
    std::vector<std::string> getUnconsumedVouchers();
    void saveUnconsumedVoucher(const std::string& voucherId);
    void removeUnconsumedVoucher(const std::string& voucherId);

    // The registry member of the wallet's own record.
    static const char* const registryKey;

private:
    // Shared with requests in flight, which check that the wallet still exists.
    std::shared_ptr<Impl> m_impl;
};

} // namespace mln
