#include "mln/core/Logging.h"
#include "mln/payment/TypedMember.h"
#include "mln/payment/Payment.h"
#include "Tessel/util/JSON.h"

#include <algorithm>
#include <cfloat>

namespace mln
{
namespace
{
const char* const paymentProductTag = "Payment/Product";

// The member when the document is an object holding it with that type.

const std::string* paymentStringMember(const util::JSON& document, const char* key)
{
    const util::JSON* found = payment::typedMember(document, key, util::JSON::TYPE_STRING);
    return found ? &found->asString() : nullptr;
}

// A required string member: throws the JSON layer's exception when absent or of another type.
const std::string& paymentRequiredString(const util::JSON& document, const char* key)
{
    return document.get(key).asString();
}

const char* paymentUnitText(Payment::SubscriptionPeriod::PeriodUnit unit)
{
    switch (unit)
    {
    case Payment::SubscriptionPeriod::DAY:
        return "DAY";
    case Payment::SubscriptionPeriod::WEEK:
        return "WEEK";
    case Payment::SubscriptionPeriod::MONTH:
        return "MONTH";
    case Payment::SubscriptionPeriod::YEAR:
        return "YEAR";
    }
    return "";
}
}

class Payment::Product::Impl
{
public:
    explicit Impl(const std::string& json);
    void setProviderInfo(const std::string& name, const std::string& price, const std::string& description,
        const std::string& unformattedPrice, const std::string& currencyCode, const std::string& countryCode);
    std::string toJSON() const;
    static ProductType typeFromString(const std::string& text);
    static std::string stringFromType(ProductType type);

    std::string m_id;
    std::string m_providerId;
    ProductType m_productType = CONSUMABLE;
    std::string m_token;
    std::string m_clientDataString;
    std::string m_providerDataString;
    std::string m_name;
    std::string m_referenceName;
    float m_referencePrice = 0.0f;
    std::string m_description;
    std::string m_price;
    std::string m_unformattedPrice;
    std::string m_currencyCode;
    std::string m_countryCode;
    std::map<std::string, std::string> m_providerData;
    std::map<std::string, std::string> m_clientData;
    SubscriptionPeriod m_subscriptionPeriod;
};

namespace
{
void readPaymentProductData(const util::JSON& document, const char* key, std::string& text, std::map<std::string, std::string>& map)
{
    const util::JSON* data = payment::typedMember(document, key, util::JSON::TYPE_OBJECT);
    if (!data)
        return;
    text = data->toString(false);
    for (const auto& [name, value] : data->asObject())
        map[name] = value.getType() == util::JSON::TYPE_STRING ? value.asString() : value.toString(false);
}
}

Payment::Product::Impl::Impl(const std::string& json)
{
    try
    {
        const util::JSON document = util::toJSON(json);
        if (const std::string* id = paymentStringMember(document, "clientProductId"))
            m_id = *id;
        else
            m_id = paymentRequiredString(document, "productId");
        if (const std::string* token = paymentStringMember(document, "productToken"))
            m_token = *token;
        if (const std::string* id = paymentStringMember(document, "storeProductId"))
            m_providerId = *id;
        else if (const std::string* providerId = paymentStringMember(document, "providerProductId"))
            m_providerId = *providerId;
        else
            m_providerId = paymentRequiredString(document, "productId");
        if (const std::string* name = paymentStringMember(document, "referenceName"))
            m_referenceName = *name;
        else if (const std::string* plainName = paymentStringMember(document, "name"))
            m_referenceName = *plainName;
        if (paymentStringMember(document, "subscriptionType"))
            m_productType = AUTORENEWABLE;
        else if (const util::JSON* consumable = payment::typedMember(document, "consumable", util::JSON::TYPE_BOOL))
            m_productType = consumable->asBool() ? CONSUMABLE : NONCONSUMABLE;
        else
            m_productType = typeFromString(paymentRequiredString(document, "productType"));
        if (const std::string* price = paymentStringMember(document, "localizedPrice"))
            m_price = *price;
        if (const std::string* value = paymentStringMember(document, "unformattedPrice"))
            m_unformattedPrice = *value;
        if (const std::string* value = paymentStringMember(document, "currencyCode"))
            m_currencyCode = *value;
        if (const std::string* value = paymentStringMember(document, "countryCode"))
            m_countryCode = *value;
        const util::JSON* referencePrice = payment::typedMember(document, "referencePrice", util::JSON::TYPE_NUMBER);
        // Clamped: a number beyond a float's range would not convert, and an infinity would not
        // write back as JSON.
        m_referencePrice = referencePrice
                               ? static_cast<float>(std::clamp(referencePrice->asNumber().floating, -static_cast<double>(FLT_MAX),
                                     static_cast<double>(FLT_MAX)))
                               : 0.0f;
        readPaymentProductData(document, "providerData", m_providerDataString, m_providerData);
        readPaymentProductData(document, "clientData", m_clientDataString, m_clientData);
        if (const util::JSON* info = payment::typedMember(document, "providerInfo", util::JSON::TYPE_OBJECT))
        {
            if (const std::string* name = paymentStringMember(*info, "name"))
                m_name = *name;
            if (const std::string* price = paymentStringMember(*info, "price"))
                m_price = *price;
            if (const std::string* description = paymentStringMember(*info, "description"))
                m_description = *description;
        }
        if (const util::JSON* period = payment::typedMember(document, "subscriptionPeriod", util::JSON::TYPE_OBJECT))
            m_subscriptionPeriod = subscriptionPeriodFromJSON(period->toString(false));
    }
    catch (const util::JSON::JSONException& e)
    {
        logInternalTag(1, paymentProductTag, "%s failed to parse: %s", json.c_str(), e.what());
    }
}

void Payment::Product::Impl::setProviderInfo(const std::string& name, const std::string& price,
    const std::string& description, const std::string& unformattedPrice, const std::string& currencyCode,
    const std::string& countryCode)
{
    m_name = name;
    m_price = price;
    m_description = description;
    m_unformattedPrice = unformattedPrice;
    m_currencyCode = currencyCode;
    m_countryCode = countryCode;
}

std::string Payment::Product::Impl::toJSON() const
{
    util::JSON document(util::JSON::TYPE_OBJECT);
    document["productId"] = m_id;
    document["providerProductId"] = m_providerId;
    document["productType"] = stringFromType(m_productType);
    document["productToken"] = m_token;
    document["subscriptionPeriod"] = util::toJSON(subscriptionPeriodToJSON(m_subscriptionPeriod));
    if (!m_providerDataString.empty())
        document["providerData"] = util::toJSON(m_providerDataString);
    if (!m_clientDataString.empty())
        document["clientData"] = util::toJSON(m_clientDataString);
    if (!m_price.empty())
        document["localizedPrice"] = m_price;
    if (!m_unformattedPrice.empty())
        document["unformattedPrice"] = m_unformattedPrice;
    if (!m_currencyCode.empty())
        document["currencyCode"] = m_currencyCode;
    if (!m_countryCode.empty())
        document["countryCode"] = m_countryCode;
    if (!m_referenceName.empty())
        document["name"] = m_referenceName;
    if (!m_name.empty())
        document["providerInfo"]["name"] = m_name;
    if (!m_description.empty())
        document["providerInfo"]["description"] = m_description;
    if (m_referencePrice != 0.0f)
        document["referencePrice"] = util::JSON(static_cast<double>(m_referencePrice));
    return document.toString(false);
}

Payment::Product::ProductType Payment::Product::Impl::typeFromString(const std::string& text)
{
    if (text == "NONCONSUMABLE")
        return NONCONSUMABLE;
    if (text == "AUTORENEWABLE")
        return AUTORENEWABLE;
    return CONSUMABLE;
}

std::string Payment::Product::Impl::stringFromType(ProductType type)
{
    if (type == NONCONSUMABLE)
        return "NONCONSUMABLE";
    if (type == AUTORENEWABLE)
        return "AUTORENEWABLE";
    return "CONSUMABLE";
}

Payment::Product::Product(const std::string& json)
    : m_impl(new Impl(json))
{
}

Payment::Product::Product(const Product& other)
    : m_impl(new Impl(other.toJSON()))
{
}

Payment::Product& Payment::Product::operator=(Product other)
{
    std::swap(m_impl, other.m_impl);
    return *this;
}

Payment::Product::~Product()
{
    delete m_impl;
}

std::string Payment::Product::toJSON() const
{
    return m_impl->toJSON();
}

void Payment::Product::setProviderInfo(const std::string& name, const std::string& price,
    const std::string& description, const std::string& unformattedPrice, const std::string& currencyCode,
    const std::string& countryCode) const
{
    m_impl->setProviderInfo(name, price, description, unformattedPrice, currencyCode, countryCode);
}

void Payment::Product::setSubscriptionInfo(SubscriptionPeriod::PeriodUnit unit, uint32_t numberOfUnits) const
{
    m_impl->m_subscriptionPeriod.timePeriodUnit = unit;
    m_impl->m_subscriptionPeriod.numberOfUnits = numberOfUnits;
}

std::string Payment::Product::typeToString(ProductType type)
{
    return Impl::stringFromType(type);
}

const std::string& Payment::Product::getId() const { return m_impl->m_id; }
const std::string& Payment::Product::getProviderId() const { return m_impl->m_providerId; }
Payment::Product::ProductType Payment::Product::getProductType() const { return m_impl->m_productType; }
const std::string& Payment::Product::getToken() const { return m_impl->m_token; }
const std::string& Payment::Product::getClientDataString() const { return m_impl->m_clientDataString; }
const std::string& Payment::Product::getProviderDataString() const { return m_impl->m_providerDataString; }
const std::string& Payment::Product::getName() const { return m_impl->m_name; }
const std::string& Payment::Product::getReferenceName() const { return m_impl->m_referenceName; }
float Payment::Product::getReferencePrice() const { return m_impl->m_referencePrice; }
const std::string& Payment::Product::getDescription() const { return m_impl->m_description; }
const std::string& Payment::Product::getPrice() const { return m_impl->m_price; }
const std::string& Payment::Product::getUnformattedPrice() const { return m_impl->m_unformattedPrice; }
const std::string& Payment::Product::getCurrencyCode() const { return m_impl->m_currencyCode; }
const std::string& Payment::Product::getCountryCode() const { return m_impl->m_countryCode; }
const std::map<std::string, std::string>& Payment::Product::getProviderData() const { return m_impl->m_providerData; }
const std::map<std::string, std::string>& Payment::Product::getClientData() const { return m_impl->m_clientData; }
const Payment::SubscriptionPeriod& Payment::Product::getSubscriptionPeriod() const
{
    return m_impl->m_subscriptionPeriod;
}

std::string subscriptionPeriodToJSON(Payment::SubscriptionPeriod period)
{
    util::JSON document(util::JSON::TYPE_OBJECT);
    document["numberOfUnits"] = util::JSON(period.numberOfUnits);
    document["periodUnit"] = paymentUnitText(period.timePeriodUnit);
    return document.toString(false);
}

Payment::SubscriptionPeriod subscriptionPeriodFromJSON(const std::string& json)
{
    Payment::SubscriptionPeriod period;
    try
    {
        const util::JSON document = util::toJSON(json);
        if (const util::JSON* units = payment::typedMember(document, "numberOfUnits", util::JSON::TYPE_NUMBER))
            period.numberOfUnits = static_cast<uint32_t>(units->asNumber().integral);
        if (const std::string* unit = paymentStringMember(document, "periodUnit"))
        {
            if (*unit == "WEEK")
                period.timePeriodUnit = Payment::SubscriptionPeriod::WEEK;
            else if (*unit == "MONTH")
                period.timePeriodUnit = Payment::SubscriptionPeriod::MONTH;
            else if (*unit == "YEAR")
                period.timePeriodUnit = Payment::SubscriptionPeriod::YEAR;
            else
                period.timePeriodUnit = Payment::SubscriptionPeriod::DAY;
        }
    }
    catch (const util::JSON::JSONException& e)
    {
        logInternalTag(1, "Payment::SubscriptionPeriod", "%s failed to parse: %s", json.c_str(), e.what());
    }
    return period;
}

} // namespace mln
