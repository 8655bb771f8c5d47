#pragma once

#include "mln/payment/Payment.h"

#include <map>
#include <string>

namespace mln
{
namespace payment
{

// A purchase handler's verdict on one transaction.
enum class TransactionStatus : int32_t
{
    PURCHASED = 0,
    FAILED = 1,
    PENDING = 2,
    EXPIRED = 3,
    CANCELLED = 4,
};

// What a provider reports about one purchase to its listener.
class ProviderPurchase
{
public:
    ProviderPurchase(Payment::Info::PurchaseStatus status, const Payment::Product& product,
        const std::string& transactionId, const std::map<std::string, std::string>& receiptData)
        : m_status(status), m_product(product), m_transactionId(transactionId), m_receiptData(receiptData)
    {
    }
    ProviderPurchase(Payment::Info::PurchaseStatus status, const Payment::Product& product)
        : m_status(status), m_product(product)
    {
    }

    Payment::Info::PurchaseStatus getStatus() const { return m_status; }
    const Payment::Product& getProduct() const { return m_product; }
    const std::string& getTransactionId() const { return m_transactionId; }
    const std::map<std::string, std::string>& getReceiptData() const { return m_receiptData; }

private:
    Payment::Info::PurchaseStatus m_status;
    Payment::Product m_product;
    std::string m_transactionId;
    std::map<std::string, std::string> m_receiptData;
};

// What the payment queue reports about one transaction to the payment service.
class Purchase
{
public:
    // The product id comes first here, unlike the fields.
    Purchase(Payment::Info::PurchaseStatus status, const std::string& productId, const std::string& transactionId,
        const std::string& receiptId, const std::string& purchaseId, const std::string& voucherId)
        : status(status), transactionId(transactionId), productId(productId), receiptId(receiptId), purchaseId(purchaseId), voucherId(voucherId)
    {
    }
    Purchase(Payment::Info::PurchaseStatus status, const std::string& productId)
        : status(status), productId(productId)
    {
    }

    static std::string statusToString(Payment::Info::PurchaseStatus status);

    Payment::Info::PurchaseStatus status;
    std::string transactionId;
    std::string productId;
    std::string receiptId;
    std::string purchaseId;
    std::string voucherId;
};

} // namespace payment
} // namespace mln
