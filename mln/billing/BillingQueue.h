#pragma once

#include "mln/billing/BillingProvider.h"
#include "mln/billing/BillingTransaction.h"
#include "mln/billing/WalletService.h"

#include <memory>
#include <string>
#include <vector>

namespace mln::billing
{
// Runs every store purchase as a transaction: started at the provider, validated by the
// wallet, closed with the verdict, reported, finished at the store.
class BillingQueue : public BillingTransactionListener, public BillingProviderListener
{
public:
    BillingQueue(BillingQueueListener& listener, std::shared_ptr<BillingProvider> provider, std::shared_ptr<WalletService> walletService,
        core::AsyncServiceBase& service);
    ~BillingQueue() = default;

    std::string startPurchase(const Billing::Product& product);
    void verifyTransaction(std::shared_ptr<BillingTransaction> transaction) override;
    void onProviderPurchaseDone(const BillingProvider::ProviderPurchase& purchase) override;
    void close(std::shared_ptr<BillingTransaction> transaction, WalletService::TransactionStatus status);
    void reportStatus(std::shared_ptr<BillingTransaction> transaction);
    void finishTransaction(std::shared_ptr<BillingTransaction> transaction);
    std::shared_ptr<BillingTransaction> findTransactionByDevPayload(const std::string& payload);
    std::shared_ptr<BillingTransaction> findTransactionByProviderTxId(const std::string& purchaseId);
    std::shared_ptr<BillingTransaction> findTransactionByProductId(const std::string& virtualProductName);

    const std::vector<std::shared_ptr<BillingTransaction>>& transactions() const { return m_transactions; }

private:
    std::shared_ptr<BillingTransaction> find(const char* operation, const std::function<bool(const BillingTransaction&)>& matches);

    BillingQueueListener& m_listener;
    std::shared_ptr<WalletService> m_walletService;
    std::shared_ptr<BillingProvider> m_provider;
    core::AsyncServiceBase& m_service;
    std::vector<std::shared_ptr<BillingTransaction>> m_transactions;
};
}
