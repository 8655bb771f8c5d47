#include "mln/payment/Purchase.h"
#include "Tessel/util/JSON.h"

namespace mln
{

std::string payment::Purchase::statusToString(Payment::Info::PurchaseStatus status)
{
    static const char* const names[] = {"PURCHASE_SUCCEEDED", "PURCHASE_FAILED", "PURCHASE_CANCELED",
        "PURCHASE_PENDING", "PURCHASE_RESTORED", "PURCHASE_WAITING", "PURCHASE_EXPIRED", "PURCHASE_REFUNDED"};
    const int value = static_cast<int>(status);
    if (value < 0 || value > 7)
        return "PURCHASE_UNDEFINED";
    return names[value];
}

class Payment::Info::Impl
{
public:
    explicit Impl(const payment::Purchase& purchase)
        : purchase(new payment::Purchase(purchase))
    {
    }
    ~Impl() { delete purchase; }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    payment::Purchase* purchase;
};

Payment::Info::Info(const payment::Purchase& purchase)
    : m_impl(new Impl(purchase))
{
}

Payment::Info::Info(const Info& other)
    : m_impl(new Impl(*other.m_impl->purchase))
{
}

Payment::Info::~Info()
{
    delete m_impl;
}

Payment::Info::PurchaseStatus Payment::Info::getStatus() const { return m_impl->purchase->status; }
const std::string& Payment::Info::getProductId() const { return m_impl->purchase->productId; }
const std::string& Payment::Info::getReceiptId() const { return m_impl->purchase->receiptId; }
const std::string& Payment::Info::getTransactionId() const { return m_impl->purchase->transactionId; }
const std::string& Payment::Info::getPurchaseId() const { return m_impl->purchase->purchaseId; }
const std::string& Payment::Info::getVoucherId() const { return m_impl->purchase->voucherId; }

std::string Payment::Info::statusToString(PurchaseStatus status)
{
    return payment::Purchase::statusToString(status);
}

class Payment::Voucher::Impl
{
public:
    Impl(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
        const std::string& clientData, SourceType sourceType, const std::string& sourceId, uint64_t expirationTime)
        : id(id), productId(productId), consumable(consumable), autorenewable(autorenewable), clientDataString(clientData), sourceType(sourceType), sourceId(sourceId), expirationTime(expirationTime)
    {
        if (clientData.empty())
            return;
        const util::JSON document = util::toJSON(clientData);
        if (document.getType() != util::JSON::TYPE_OBJECT)
            return;
        for (const auto& [key, value] : document.asObject())
        {
            if (key.empty())
                continue;
            this->clientData.emplace(
                key, value.getType() == util::JSON::TYPE_STRING ? value.asString() : value.toString(false));
        }
    }

    std::string id;
    std::string productId;
    bool consumable;
    bool autorenewable;
    std::map<std::string, std::string> clientData;
    std::string clientDataString;
    SourceType sourceType;
    std::string sourceId;
    uint64_t expirationTime;
};

Payment::Voucher::Voucher(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
    const std::string& clientData, SourceType sourceType, const std::string& sourceId, uint64_t expirationTime)
    : m_impl(new Impl(id, productId, consumable, autorenewable, clientData, sourceType, sourceId, expirationTime))
{
}

Payment::Voucher::Voucher(const Voucher& other)
    : m_impl(new Impl(other.m_impl->id, other.m_impl->productId, other.m_impl->consumable, other.m_impl->autorenewable,
          other.m_impl->clientDataString, other.m_impl->sourceType, other.m_impl->sourceId,
          other.m_impl->expirationTime))
{
}

Payment::Voucher& Payment::Voucher::operator=(Voucher other)
{
    std::swap(m_impl, other.m_impl);
    return *this;
}

Payment::Voucher::~Voucher()
{
    delete m_impl;
}

const std::string& Payment::Voucher::getId() const { return m_impl->id; }
const std::string& Payment::Voucher::getProductId() const { return m_impl->productId; }
bool Payment::Voucher::isConsumable() const { return m_impl->consumable; }
bool Payment::Voucher::isAutorenewable() const { return m_impl->autorenewable; }
const std::map<std::string, std::string>& Payment::Voucher::getClientData() const { return m_impl->clientData; }
const std::string& Payment::Voucher::getClientDataString() const { return m_impl->clientDataString; }
Payment::Voucher::SourceType Payment::Voucher::getSourceType() const { return m_impl->sourceType; }
const std::string& Payment::Voucher::getSourceId() const { return m_impl->sourceId; }
uint64_t Payment::Voucher::getExpirationTime() const { return m_impl->expirationTime; }

std::string Payment::Voucher::typeToString(SourceType type)
{
    switch (type)
    {
    case PURCHASE:
        return "purchase";
    case REWARD:
        return "reward";
    case DONATION:
        return "donation";
    case CODES:
        return "codes";
    default:
        return "other";
    }
}

} // namespace mln
