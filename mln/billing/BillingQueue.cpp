#include "mln/billing/BillingQueue.h"

#include "mln/billing/BillingUtils.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"

#include <algorithm>

namespace mln::billing
{
namespace
{
const char* const kQueueTag = "Billing/BillingQueue";
}

BillingQueue::BillingQueue(BillingQueueListener& listener, std::shared_ptr<BillingProvider> provider,
    std::shared_ptr<WalletService> walletService, core::AsyncServiceBase& service)
    : m_listener(listener), m_walletService(std::move(walletService)), m_provider(std::move(provider)), m_service(service)
{
    logInternalTag(4, kQueueTag, "Created for '%s' provider", m_provider ? m_provider->getName().c_str() : "");
}

std::string BillingQueue::startPurchase(const Billing::Product& product)
{
    logInternalTag(4, kQueueTag, "%s '%s'", "startPurchase", product.getVirtualProductName().c_str());
    auto transaction = std::make_shared<BillingTransaction>(*this, m_provider->getProviderType(), product);
    m_transactions.push_back(transaction);
    m_provider->startPurchase(transaction);
    return transaction->m_transactionId;
}

void BillingQueue::onProviderPurchaseDone(const BillingProvider::ProviderPurchase& purchase)
{
    logInternalTag(4, kQueueTag, "%s", "onProviderPurchaseDone");
    std::shared_ptr<BillingTransaction> transaction;
    if (m_provider->usesDeveloperPayload() && !purchase.purchaseId.empty())
        transaction = findTransactionByDevPayload(purchase.purchaseId);
    else
    {
        transaction = findTransactionByProviderTxId(purchase.purchaseId);
        if (!transaction && purchase.status != Billing::PurchaseInfo::RESTORED)
            transaction = findTransactionByProductId(purchase.product.getVirtualProductName());
    }
    if (!transaction)
    {
        transaction = std::make_shared<BillingTransaction>(*this, m_provider->getProviderType(), purchase.product);
        m_transactions.push_back(transaction);
    }
    transaction->setPurchaseStatus(purchase.status);
    if (purchase.status == Billing::PurchaseInfo::SUCCEEDED || purchase.status == Billing::PurchaseInfo::RESTORED)
    {
        transaction->setPurchaseId(purchase.purchaseId);
        transaction->setReceiptData(purchase.receiptData);
        verifyTransaction(transaction);
        return;
    }
    reportStatus(transaction);
    if (purchase.status == Billing::PurchaseInfo::PENDING)
        return;
    transaction->setPurchaseId(purchase.purchaseId);
    finishTransaction(transaction);
}

void BillingQueue::verifyTransaction(std::shared_ptr<BillingTransaction> transaction)
{
    logInternalTag(4, kQueueTag, "%s", "verifyTransaction");
    m_walletService->validate(transaction, [this](std::shared_ptr<BillingTransaction> validated, WalletService::TransactionStatus status) {
        close(validated, status);
    });
}

void BillingQueue::close(std::shared_ptr<BillingTransaction> transaction, WalletService::TransactionStatus status)
{
    logInternalTag(4, kQueueTag, "%s (%d)", "close", static_cast<int>(status));
    if (std::find(m_transactions.begin(), m_transactions.end(), transaction) == m_transactions.end())
        return;
    switch (status)
    {
    case WalletService::TRANSACTION_VALID:
        transaction->setPurchaseStatus(Billing::PurchaseInfo::SUCCEEDED);
        break;
    case WalletService::TRANSACTION_INVALID:
        transaction->setPurchaseStatus(Billing::PurchaseInfo::FAILED);
        break;
    case WalletService::TRANSACTION_UNVERIFIED:
        transaction->setPurchaseStatus(Billing::PurchaseInfo::WAITING);
        reportStatus(transaction);
        transaction->startTimer(BillingTransaction::PURCHASE_TIMEOUT);
        return;
    case WalletService::TRANSACTION_EXPIRED:
        transaction->setPurchaseStatus(Billing::PurchaseInfo::EXPIRED);
        break;
    case WalletService::TRANSACTION_CANCELLED:
        transaction->setPurchaseStatus(Billing::PurchaseInfo::REFUNDED);
        break;
    }
    reportStatus(transaction);
    finishTransaction(transaction);
}

void BillingQueue::reportStatus(std::shared_ptr<BillingTransaction> transaction)
{
    if (transaction->m_purchaseStatus == Billing::PurchaseInfo::WAITING && transaction->m_statusReported)
        return;
    transaction->m_statusReported = true;
    logInternalTag(4, kQueueTag, "%s (%s)", "reportStatus", utils::purchaseStatusToString(transaction->m_purchaseStatus).c_str());
    const Billing::PurchaseInfo info(transaction->m_purchaseStatus, transaction->m_product, transaction->m_transactionId, transaction->m_purchaseId);
    m_service.postEvent([this, info] { m_listener.onBillingTransactionUpdated(info); });
}

void BillingQueue::finishTransaction(std::shared_ptr<BillingTransaction> transaction)
{
    logInternalTag(4, kQueueTag, "%s", "finishTransaction");
    m_provider->finishPurchase(transaction);
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), transaction), m_transactions.end());
}

std::shared_ptr<BillingTransaction> BillingQueue::find(const char* operation, const std::function<bool(const BillingTransaction&)>& matches)
{
    logInternalTag(4, kQueueTag, "%s", operation);
    const Billing::Provider kind = m_provider->getProviderType();
    for (const auto& transaction : m_transactions)
        if (transaction->m_provider == kind && matches(*transaction))
            return transaction;
    return nullptr;
}

std::shared_ptr<BillingTransaction> BillingQueue::findTransactionByDevPayload(const std::string& payload)
{
    return find("findTransactionByDevPayload", [&](const BillingTransaction& t) { return t.m_developerPayload == payload; });
}

std::shared_ptr<BillingTransaction> BillingQueue::findTransactionByProviderTxId(const std::string& purchaseId)
{
    return find("findTransactionByProviderTxId", [&](const BillingTransaction& t) { return t.m_purchaseId == purchaseId; });
}

std::shared_ptr<BillingTransaction> BillingQueue::findTransactionByProductId(const std::string& virtualProductName)
{
    return find("findTransactionByProductId", [&](const BillingTransaction& t) { return t.m_product.getVirtualProductName() == virtualProductName; });
}
}
