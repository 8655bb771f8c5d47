#include "mln/billing/BillingUtils.h"

#include "Tessel/lang/Optional.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Exception.h"

namespace mln::billing::utils
{
std::string productTypeToString(Billing::ProductType type)
{
    switch (type)
    {
    case Billing::CONSUMABLE:
        return "CONSUMABLE";
    case Billing::NON_CONSUMABLE:
        return "NONCONSUMABLE";
    case Billing::SUBSCRIPTION:
        return "SUBSCRIPTION";
    }
    return "UNKNOWN";
}

std::string storeToString(Billing::Provider store)
{
    switch (store)
    {
    case Billing::DEFAULT:
        return "DEFAULT";
    case Billing::GOOGLE_PLAY:
        return "GOOGLE_PLAY";
    case Billing::ITUNES:
        return "ITUNES";
    case Billing::SIMULATOR:
        return "SIMULATOR";
    }
    return "UNKNOWN";
}

std::string purchaseStatusToString(Billing::PurchaseInfo::PurchaseStatus status)
{
    static const char* const texts[] = {"SUCCEEDED", "FAILED", "CANCELED", "PENDING", "RESTORED", "WAITING", "EXPIRED", "REFUNDED", "UNAVAILABLE"};
    const int value = static_cast<int>(status);
    return value >= 0 && value <= 8 ? texts[value] : "UNKNOWN";
}

Billing::Provider stringToStore(const std::string& text)
{
    if (text == "GOOGLEPLAY")
        return Billing::GOOGLE_PLAY;
    if (text == "ITUNES")
        return Billing::ITUNES;
    if (text == "SIMULATOR")
        return Billing::SIMULATOR;
    throw Exception("Failed to convert store type");
}

Billing::IntroductoryPrice::PaymentMode stringToPaymentMode(const std::string& text)
{
    if (text == "PayAsYouGo")
        return Billing::IntroductoryPrice::PAY_AS_YOU_GO;
    if (text == "PayUpFront")
        return Billing::IntroductoryPrice::PAY_UP_FRONT;
    if (text == "FreeTrial")
        return Billing::IntroductoryPrice::FREE_TRIAL;
    throw Exception("Failed to convert discount payment mode");
}

Billing::SubscriptionPeriod::PeriodUnit stringToPeriodUnit(const std::string& text)
{
    if (text == "Day")
        return Billing::SubscriptionPeriod::DAY;
    if (text == "Week")
        return Billing::SubscriptionPeriod::WEEK;
    if (text == "Month")
        return Billing::SubscriptionPeriod::MONTH;
    if (text == "Year")
        return Billing::SubscriptionPeriod::YEAR;
    throw Exception("Failed to convert subscription period unit");
}

const util::JSON* member(const util::JSON& json, const char* key, int type)
{
    auto found = json.tryGetJSON(key);
    if (!found || static_cast<int>(found->getType()) != type)
        return nullptr;
    return &*found;
}

namespace
{
int64_t integral(const util::JSON& number)
{
    return number.asNumber().integral;
}

// Milliseconds to seconds, truncating toward zero.
int64_t seconds(const util::JSON& number)
{
    return integral(number) / 1000;
}
}

Billing::Price jsonToPrice(const util::JSON& json)
{
    Billing::Price price;
    if (const util::JSON* currency = member(json, "currency", util::JSON::TYPE_STRING))
        price.currencyCode = currency->asString();
    if (const util::JSON* value = member(json, "value", util::JSON::TYPE_NUMBER))
        price.priceAmountMicros = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(integral(*value))));
    return price;
}

Billing::PurchaseDetails jsonToPurchaseDetails(const util::JSON& json)
{
    Billing::PurchaseDetails details;
    if (const util::JSON* price = member(json, "price", util::JSON::TYPE_OBJECT))
        details.price = jsonToPrice(*price);
    if (const util::JSON* price = member(json, "usdPrice", util::JSON::TYPE_OBJECT))
        details.usdPrice = jsonToPrice(*price);
    if (const util::JSON* text = member(json, "id", util::JSON::TYPE_STRING))
        details.purchaseId = text->asString();
    if (const util::JSON* text = member(json, "productId", util::JSON::TYPE_STRING))
        details.virtualProductId = text->asString();
    if (const util::JSON* text = member(json, "storeProductId", util::JSON::TYPE_STRING))
        details.storeProductId = text->asString();
    if (const util::JSON* number = member(json, "created", util::JSON::TYPE_NUMBER))
        details.created = seconds(*number);
    if (const util::JSON* number = member(json, "purchased", util::JSON::TYPE_NUMBER))
        details.purchased = seconds(*number);
    if (const util::JSON* text = member(json, "store", util::JSON::TYPE_STRING))
        details.store = stringToStore(text->asString());
    if (const util::JSON* text = member(json, "storeId", util::JSON::TYPE_STRING))
        details.storeId = text->asString();
    if (const util::JSON* text = member(json, "receiptId", util::JSON::TYPE_STRING))
        details.receiptId = text->asString();
    return details;
}

Billing::Subscription::Period jsonToPeriod(const util::JSON& json)
{
    Billing::Subscription::Period period;
    if (const util::JSON* times = member(json, "period", util::JSON::TYPE_OBJECT))
    {
        if (const util::JSON* start = member(*times, "start", util::JSON::TYPE_NUMBER))
            period.start = seconds(*start);
        if (const util::JSON* end = member(*times, "end", util::JSON::TYPE_NUMBER))
            period.end = seconds(*end);
    }
    if (const util::JSON* price = member(json, "price", util::JSON::TYPE_OBJECT))
        period.price = jsonToPrice(*price);
    if (const util::JSON* price = member(json, "usdPrice", util::JSON::TYPE_OBJECT))
        period.usdPrice = jsonToPrice(*price);
    return period;
}
}
