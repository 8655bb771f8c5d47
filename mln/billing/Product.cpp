#include "mln/billing/InternalProduct.h"

#include "mln/billing/BillingUtils.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"

#include <sstream>
#include <stdexcept>

namespace mln
{
namespace
{
const char* const kProductTag = "Billing/Product";

uint64_t micros(const std::string& text)
{
    const double amount = std::stod(text) * 1000000.0;
    // A store's text is outside input: converting NaN, a negative or a too large amount is
    // undefined, so such a text counts as no number.
    if (!(amount >= 0.0 && amount < 18446744073709551616.0))
        throw std::out_of_range("price out of range: " + text);
    return static_cast<uint64_t>(amount);
}
}

Billing::Product::Impl::Impl(const billing::VirtualProduct& virtualProduct, const std::map<std::string, std::string>& details)
    : m_virtualProductName(virtualProduct.name)
    , m_virtualProductId(virtualProduct.id)
    , m_productType(virtualProduct.type)
    , m_items(virtualProduct.items)
    , m_properties(virtualProduct.properties)
{
    const auto find = [&details](const char* key) -> const std::string* {
        auto it = details.find(key);
        return it == details.end() ? nullptr : &it->second;
    };
    if (const std::string* text = find("storeProductName"))
        m_storeProductName = *text;
    if (const std::string* text = find("storeProductId"))
        m_storeProductId = *text;
    if (const std::string* text = find("localizedTitle"))
        m_localizedTitle = *text;
    if (const std::string* text = find("localizedDescr"))
        m_localizedDescription = *text;
    if (const std::string* text = find("localizedPrice"))
        m_price.localizedPrice = *text;
    if (const std::string* text = find("currencyCode"))
        m_price.currencyCode = *text;
    if (const std::string* text = find("countryCode"))
        m_price.countryCode = *text;
    try
    {
        if (const std::string* text = find("unformattedPrice"))
            m_price.priceAmountMicros = micros(*text);
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, kProductTag, "Failed to convert unformated price to a number: %s", e.what());
    }
    try
    {
        if (const std::string* text = find("subscriptionPeriodUnit"))
        {
            m_subscriptionPeriod.timePeriodUnit = billing::utils::stringToPeriodUnit(*text);
            if (const std::string* units = find("subscriptionPeriodNumberOfUnits"))
                m_subscriptionPeriod.numberOfUnits = std::stoi(*units, nullptr, 10);
        }
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, kProductTag, "Failed to convert subscription period: %s", e.what());
    }
    try
    {
        if (const std::string* text = find("introductorySubPeriodUnit"))
            m_introductoryPrice.discountPeriod.timePeriodUnit = billing::utils::stringToPeriodUnit(*text);
        if (const std::string* text = find("introductorySubPeriodNumberOfUnits"))
            m_introductoryPrice.discountPeriod.numberOfUnits = std::stoi(*text, nullptr, 10);
        if (const std::string* text = find("introductoryUnformattedPrice"))
        {
            m_introductoryPrice.priceAmountMicros = micros(*text);
            m_introductoryPrice.countryCode = m_price.countryCode;
            m_introductoryPrice.currencyCode = m_price.currencyCode;
        }
        if (const std::string* text = find("introductoryLocalizedPrice"))
        {
            m_introductoryPrice.localizedPrice = *text;
            m_eligibleForIntroductoryPrice = true;
        }
        if (const std::string* text = find("introductoryPaymentMode"))
            m_introductoryPrice.paymentMode = billing::utils::stringToPaymentMode(*text);
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, kProductTag, "Failed to convert subscription introductory pricing data: %s", e.what());
    }
}

Billing::Product::Product(Impl* impl)
    : m_impl(impl)
{
}

Billing::Product::Product(const Product& other)
    : m_impl(new Impl(*other.m_impl))
{
}

Billing::Product& Billing::Product::operator=(const Product& other)
{
    if (this != &other)
    {
        Impl* copy = new Impl(*other.m_impl);
        delete m_impl;
        m_impl = copy;
    }
    return *this;
}

Billing::Product::~Product()
{
    delete m_impl;
}

const std::string& Billing::Product::getVirtualProductName() const
{
    return m_impl->m_virtualProductName;
}

const std::string& Billing::Product::getVirtualProductId() const
{
    return m_impl->m_virtualProductId;
}

Billing::ProductType Billing::Product::getProductType() const
{
    return m_impl->m_productType;
}

const std::string& Billing::Product::getStoreProductName() const
{
    return m_impl->m_storeProductName;
}

const std::string& Billing::Product::getStoreProductId() const
{
    return m_impl->m_storeProductId;
}

const std::string& Billing::Product::getLocalizedTitle() const
{
    return m_impl->m_localizedTitle;
}

const std::string& Billing::Product::getLocalizedDescription() const
{
    return m_impl->m_localizedDescription;
}

const Billing::CatalogPrice& Billing::Product::getPrice() const
{
    return m_impl->m_price;
}

const Billing::SubscriptionPeriod& Billing::Product::getSubscriptionPeriod() const
{
    if (m_impl->m_productType != SUBSCRIPTION)
        throw Exception("SubscriptionPeriod is available only for AUTORENEWABLE products");
    return m_impl->m_subscriptionPeriod;
}

const Billing::IntroductoryPrice& Billing::Product::getIntroductoryPrice() const
{
    if (!m_impl->m_eligibleForIntroductoryPrice)
        throw Exception("Product is not eligible for introductory price");
    return m_impl->m_introductoryPrice;
}

bool Billing::Product::isEligibleForIntroductoryPrice() const
{
    return m_impl->m_eligibleForIntroductoryPrice;
}

const std::map<std::string, unsigned int>& Billing::Product::getItems() const
{
    return m_impl->m_items;
}

const std::map<std::string, std::string>& Billing::Product::getProperties() const
{
    return m_impl->m_properties;
}

void Billing::Product::disableIntroductoryPrice() const
{
    m_impl->m_eligibleForIntroductoryPrice = false;
}

std::string Billing::Product::toString() const
{
    std::ostringstream text;
    text << "[Product]: "
         << "name: " << m_impl->m_virtualProductName << "; type: " << billing::utils::productTypeToString(m_impl->m_productType)
         << "; providerId:" << m_impl->m_storeProductName << "; localizedPrice: " << m_impl->m_price.localizedPrice
         << "; localizedTitle: " << m_impl->m_localizedTitle << "; ";
    if (!m_impl->m_items.empty())
    {
        text << " Item properties: {";
        for (const auto& [name, amount] : m_impl->m_items)
            text << name << ": " << amount << "; ";
        text << "}";
    }
    if (!m_impl->m_properties.empty())
    {
        text << " Custom properties: {";
        for (const auto& [name, value] : m_impl->m_properties)
            text << name << ": " << value << "; ";
        text << "}";
    }
    return text.str();
}

struct Billing::PurchaseInfo::Impl
{
    PurchaseStatus m_status;
    std::string m_transactionId;
    std::string m_purchaseId;
    std::map<std::string, std::string> m_receiptData;
    Product m_product;
};

Billing::PurchaseInfo::PurchaseInfo(PurchaseStatus status, const Product& product)
    : m_impl(new Impl {status, std::string(), std::string(), {}, product})
{
}

Billing::PurchaseInfo::PurchaseInfo(PurchaseStatus status, const Product& product, const std::string& transactionId, const std::string& purchaseId)
    : m_impl(new Impl {status, transactionId, purchaseId, {}, product})
{
}

Billing::PurchaseInfo::PurchaseInfo(const PurchaseInfo& other)
    : m_impl(new Impl(*other.m_impl))
{
}

Billing::PurchaseInfo::~PurchaseInfo()
{
    delete m_impl;
}

Billing::PurchaseInfo::PurchaseStatus Billing::PurchaseInfo::getStatus() const
{
    return m_impl->m_status;
}

const std::string& Billing::PurchaseInfo::getTransactionId() const
{
    return m_impl->m_transactionId;
}

const std::string& Billing::PurchaseInfo::getPurchaseId() const
{
    return m_impl->m_purchaseId;
}

const std::map<std::string, std::string>& Billing::PurchaseInfo::getReceiptData() const
{
    return m_impl->m_receiptData;
}

const Billing::Product& Billing::PurchaseInfo::getProduct() const
{
    return m_impl->m_product;
}

namespace billing
{
InternalProduct::InternalProduct(const VirtualProduct& virtualProduct, const std::map<std::string, std::string>& storeDetails)
    : Billing::Product(new Impl(virtualProduct, storeDetails))
{
}
}
}
