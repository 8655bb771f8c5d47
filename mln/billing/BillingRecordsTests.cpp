/*
 * Checks the conversions between JSON or store texts and the billing types, without a backend or a
 * running service. JSON literals go through the utils readers, the wallet record constructors,
 * parseCatalog or InternalProduct, and the results are compared field by field. Faults show up in
 * two ways: strict readers throw, which thrown() turns into a message, while tolerant ones log a
 * warning, which logged() looks for in a recording listener. That listener has to exist before the
 * call whose warnings it should catch.
 */
#include "mln/billing/BillingRecords.h"
#include "mln/billing/BillingUtils.h"
#include "mln/billing/CatalogService.h"
#include "mln/billing/InternalProduct.h"

#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Cloud.h"
#include "mln/core/Exception.h"

#include <gtest/gtest.h>

#include <ctime>
#include <initializer_list>

namespace mln::billing
{
namespace
{
// Looks for the text anywhere within a message, so a test can name just the part that matters.
bool logged(lang::testing::RecordingLogListener& log, const std::string& text)
{
    for (const std::string& line : log.messages())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// Gives the message of an mln Exception, or an empty text when the call throws nothing. Exceptions
// of other types pass through and fail the test.
std::string thrown(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const Exception& e)
    {
        return e.what();
    }
    return "";
}

// Writing and reading are not inverse: the writer gives "GOOGLE_PLAY", but the reader accepts only
// "GOOGLEPLAY" for that store. Values outside an enumeration, made here by casts, are written as
// "UNKNOWN" instead of throwing.
TEST(BillingConversions, EnumerationTextsAndTheirReadersDifferWhereTheWalletDoes)
{
    EXPECT_EQ("GOOGLE_PLAY", utils::storeToString(Billing::GOOGLE_PLAY));
    EXPECT_EQ("UNKNOWN", utils::storeToString(static_cast<Billing::Provider>(7)));
    EXPECT_EQ("NONCONSUMABLE", utils::productTypeToString(Billing::NON_CONSUMABLE));
    EXPECT_EQ("UNKNOWN", utils::productTypeToString(static_cast<Billing::ProductType>(3)));
    EXPECT_EQ("CANCELED", utils::purchaseStatusToString(Billing::PurchaseInfo::CANCELED));
    EXPECT_EQ("UNAVAILABLE", utils::purchaseStatusToString(Billing::PurchaseInfo::UNAVAILABLE));
    EXPECT_EQ("UNKNOWN", utils::purchaseStatusToString(static_cast<Billing::PurchaseInfo::PurchaseStatus>(9)));
    EXPECT_EQ(Billing::GOOGLE_PLAY, utils::stringToStore("GOOGLEPLAY"));
    EXPECT_EQ(Billing::ITUNES, utils::stringToStore("ITUNES"));
    // The readers compare texts exactly, so case matters: "itunes", "freetrial" and "Days" are
    // refused although "ITUNES", "FreeTrial" and "Day" are known.
    const struct
    {
        std::function<void()> call;
        const char* message;
    } refusals[] = {
        {[] { utils::stringToStore("GOOGLE_PLAY"); }, "Failed to convert store type"},
        {[] { utils::stringToStore("itunes"); }, "Failed to convert store type"},
        {[] { utils::stringToStore("DEFAULT"); }, "Failed to convert store type"},
        {[] { utils::stringToPaymentMode("freetrial"); }, "Failed to convert discount payment mode"},
        {[] { utils::stringToPeriodUnit("Days"); }, "Failed to convert subscription period unit"},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(refusal.message, thrown(refusal.call));
    EXPECT_EQ(Billing::IntroductoryPrice::FREE_TRIAL, utils::stringToPaymentMode("FreeTrial"));
    EXPECT_EQ(Billing::SubscriptionPeriod::YEAR, utils::stringToPeriodUnit("Year"));
}

// A price value passes through a signed 32-bit integer before it becomes the unsigned 64-bit
// amount. So 1.99 becomes 1, 4294967296 (2^32) becomes 0, and 2147483648 (2^31) turns negative and
// widens to 18446744071562067968. Text, null and JSON that is no object leave the defaults. The
// 23-digit value is compared with the reader's own result, as no fixed amount is expected for it.
TEST(BillingConversions, PricesTakeOnlyNumbersThroughASigned32BitValue)
{
    const struct
    {
        const char* json;
        uint64_t micros;
        const char* currency;
    } cases[] = {
        {R"({"currency": "EUR", "value": 990000})", 990000, "EUR"},
        {R"({"value": "990000"})", 0, ""},
        {R"({"value": 1.99})", 1, ""},
        {R"({"value": 2147483648})", static_cast<uint64_t>(int64_t(-2147483648LL)), ""},
        {R"({"value": 4294967296})", 0, ""},
        {R"({"value": 99999999999999999999999})", utils::jsonToPrice(util::toJSON(R"({"value": 99999999999999999999999})")).priceAmountMicros, ""},
        {R"({"currency": 5, "value": null})", 0, ""},
        {R"([1, 2])", 0, ""},
    };
    for (const auto& c : cases)
    {
        const Billing::Price price = utils::jsonToPrice(util::toJSON(c.json));
        EXPECT_EQ(c.micros, price.priceAmountMicros) << c.json;
        EXPECT_EQ(c.currency, price.currencyCode) << c.json;
    }
    // Two decimals are printed however many the amount has: 1234567 micros are 1.234567 and come
    // out as 1.23.
    EXPECT_EQ("1.99 EUR", (Billing::Price {"EUR", 1990000}).toString());
    EXPECT_EQ("0.50 ", (Billing::Price {"", 500000}).toString());
    EXPECT_EQ("1.23 X", (Billing::Price {"X", 1234567}).toString());
}

TEST(BillingConversions, PurchaseDetailsAndPeriodsReadMillisecondsAsSeconds)
{
    // Division by 1000 drops the fraction towards zero, so 5999 becomes 5 and -1999 becomes -1,
    // not -2. The receipt id is a number here, so it is ignored and the text stays empty.
    const auto details = utils::jsonToPurchaseDetails(
        util::toJSON(R"({"id": "P", "productId": "V", "store": "ITUNES", "created": 5999, "purchased": -1999, "price": {"currency": "C", "value": 990000}, "receiptId": 3})"));
    EXPECT_EQ("P", details.purchaseId);
    EXPECT_EQ("V", details.virtualProductId);
    EXPECT_EQ(Billing::ITUNES, details.store);
    EXPECT_EQ(5, details.created);
    EXPECT_EQ(-1, details.purchased);
    EXPECT_EQ(990000u, details.price.priceAmountMicros);
    EXPECT_EQ("", details.receiptId);
    // A store text that is present must be a known one, and "DEFAULT" is not; an absent store, as
    // in the next case, leaves DEFAULT.
    EXPECT_EQ("Failed to convert store type", thrown([] { utils::jsonToPurchaseDetails(util::toJSON(R"({"store": "DEFAULT"})")); }));
    const auto textTimes = utils::jsonToPurchaseDetails(util::toJSON(R"({"created": "5999", "purchased": 1999, "storeId": "S", "storeProductId": "com.x"})"));
    EXPECT_EQ(Billing::DEFAULT, textTimes.store);
    EXPECT_EQ(0, textTimes.created);
    EXPECT_EQ(1, textTimes.purchased);
    EXPECT_EQ("S", textTimes.storeId);
    EXPECT_EQ("com.x", textTimes.storeProductId);
    EXPECT_EQ("", utils::jsonToPurchaseDetails(util::toJSON("[]")).purchaseId);

    // The times are taken from the nested "period" object, while the price sits beside it. The
    // outer "start" of 9000 is a decoy: the result is 1, from the inner 1000.
    const auto period = utils::jsonToPeriod(util::toJSON(R"({"period": {"start": 1000, "end": 61000}, "price": {"value": 5}, "start": 9000})"));
    EXPECT_EQ(1, period.start);
    EXPECT_EQ(61, period.end);
    EXPECT_EQ(5u, period.price.priceAmountMicros);
    EXPECT_EQ(0, utils::jsonToPeriod(util::toJSON(R"({"start": 9000})")).start);
    EXPECT_EQ(0, utils::jsonToPeriod(util::toJSON("7")).end);
}

TEST(BillingRecords, WalletEntriesKeepWhatTheyReadBeforeAFault)
{
    lang::testing::RecordingLogListener log;
    const InternalConsumable consumable(util::toJSON(
        R"({"productName": "gems", "storeProductName": "com.gems", "id": "p1", "items": [{"name": "gem", "amount": 5, "used": 2}, {"name": "coin", "amount": "3"}, {"used": 1}]})"));
    // Incomplete elements still count: the coin has its amount as text and the last item has no
    // name, yet three items come back, with defaults in the gaps.
    ASSERT_EQ(3u, consumable.getItems().size());
    EXPECT_EQ(5, consumable.getItems()[0].amount);
    EXPECT_EQ(2, consumable.getItems()[0].used);
    EXPECT_EQ(0, consumable.getItems()[1].amount);
    EXPECT_EQ(0, consumable.getItems()[2].amount);
    EXPECT_EQ(1, consumable.getItems()[2].used);
    EXPECT_EQ("", consumable.getItems()[2].name);
    EXPECT_EQ("p1", consumable.getPurchaseDetails().purchaseId);
    EXPECT_EQ("[Consumable:] name: gems store product name: com.gems", consumable.toString());

    // The refused store text throws while the purchase details are read, before items and names,
    // so both stay empty although the JSON has them.
    const InternalConsumable badStore(util::toJSON(R"({"productName": "gems", "store": "DEFAULT", "items": [{"name": "gem"}]})"));
    EXPECT_TRUE(badStore.getItems().empty());
    EXPECT_EQ("", badStore.getVirtualProductName());
    EXPECT_TRUE(logged(log, "Creating Consumable from Json failed: Failed to convert store type"));

    // An "items" member that is an object is skipped, not a fault, so reading goes on to the name.
    const InternalConsumable noItems(util::toJSON(R"({"productName": "gems", "items": {"name": "gem"}})"));
    EXPECT_TRUE(noItems.getItems().empty());
    EXPECT_EQ("gems", noItems.getVirtualProductName());

    // A copy outlives its source.
    std::unique_ptr<Billing::Consumable> source = std::make_unique<InternalConsumable>(consumable);
    // Copies through the public base class, as an app would; the text read after the reset must
    // come from the copy's own Impl.
    const Billing::Consumable copy(*source);
    source.reset();
    EXPECT_EQ("gem", copy.getItems()[0].name);

    const InternalNonConsumable unlock(util::toJSON(R"({"productName": "unlock", "storeProductName": "com.unlock", "id": "p2"})"));
    EXPECT_EQ("[NonConsumable:] name: unlock store product name: com.unlock", unlock.toString());
    EXPECT_EQ("p2", unlock.getPurchaseDetails().purchaseId);
}

TEST(BillingRecords, ASubscriptionIsActiveWhenAvailableAndPaidUpToNow)
{
    // A server time of 0 counts as unknown, so the first half of this test runs on the device
    // clock.
    Cloud::setServerTime(0);
    const long long now = std::time(nullptr);
    // The state is pasted in as a raw JSON fragment with its trailing comma, so an empty text
    // leaves the member out. The end is given in seconds and written in milliseconds.
    const auto make = [](const std::string& state, long long endSeconds) {
        std::string json = R"({"productName": "vip", )" + state + R"("periods": [{"period": {"start": 0, "end": )" + std::to_string(endSeconds * 1000) + "}}]}";
        return InternalSubscription(util::toJSON(json));
    };
    // One hour either side of now keeps the outcome independent of how long the test takes.
    EXPECT_TRUE(make(R"("state": "AVAILABLE", )", now + 3600).isActive());
    EXPECT_FALSE(make(R"("state": "available", )", now + 3600).isActive());
    EXPECT_FALSE(make("", now + 3600).isActive());
    EXPECT_FALSE(make(R"("state": "AVAILABLE", )", now - 3600).isActive());
    // Available, but with no period at all, so nothing has been paid up to now.
    EXPECT_FALSE(InternalSubscription(util::toJSON(R"({"state": "AVAILABLE"})")).isActive());
    EXPECT_EQ("[Subscription:] name: vip provider name: ", make("", 0).toString());

    // Once the server's time is known it replaces the device clock (here 10 seconds ahead of it);
    // the latest of the periods counts.
    Cloud::setServerTime(static_cast<unsigned long long>(std::time(nullptr)) + 10);
    const long long server = static_cast<long long>(Cloud::getServerTime());
    // Starts from an available subscription without periods, so the ends passed in alone decide
    // the result.
    const auto endingAt = [](std::initializer_list<long long> ends) {
        InternalSubscription subscription(util::toJSON(R"({"state": "AVAILABLE"})"));
        for (long long end : ends)
            subscription.addSubscriptionPeriod(Billing::Subscription::Period {0, end, {}, {}});
        return subscription;
    };
    // This end lies 5 seconds behind the server but about 5 ahead of the device clock, so a result
    // of false shows that the server's time was used.
    EXPECT_FALSE(endingAt({server - 5}).isActive());
    // The latest end stands in the middle, so taking just the first or the last period would give
    // false.
    EXPECT_TRUE(endingAt({server - 5, server + 3600, 1000}).isActive());
    // Ending exactly now is still paid (checked only when the second did not turn meanwhile).
    const InternalSubscription endsNow = endingAt({static_cast<long long>(Cloud::getServerTime())});
    // Reading the time before and after the call shows whether both fell into the same second;
    // otherwise the check is skipped.
    const unsigned long long before = Cloud::getServerTime();
    const bool activeNow = endsNow.isActive();
    if (Cloud::getServerTime() == before && endsNow.getSubscriptionPeriods()[0].end == static_cast<long long>(before))
    {
        EXPECT_TRUE(activeNow);
    }
}

// Wraps comma-separated product objects into a catalog; an empty text gives a valid catalog
// without products.
util::JSON catalogOf(const std::string& products)
{
    return util::toJSON(R"({"virtualProducts": [)" + products + "]}");
}

// One catalog covers the tolerant side of parsing. Of two properties with the same name the first
// wins, so gem stays 25 and color stays red. A property of unknown type is logged and skipped, and
// an unknown product type is logged and becomes CONSUMABLE.
TEST(VirtualProductCatalog, ProductsReadTheirStoresItemsAndProperties)
{
    lang::testing::RecordingLogListener log;
    util::JSON catalog = catalogOf(R"({"name": "gems", "id": "v1", "type": "CONSUMABLE",
        "properties": [{"type": "ITEM", "name": "gem", "value": "  25xyz"}, {"type": "ITEM", "name": "gem", "value": "7"},
                       {"type": "ITEM", "name": "coin", "value": "4294967295"},
                       {"type": "CUSTOM", "name": "color", "value": "red"}, {"type": "CUSTOM", "name": "color", "value": "blue"},
                       {"type": "BADGE", "name": "x", "value": "y"}],
        "simulatorStoreProduct": {"name": "sim.gems", "id": "s1", "storeProduct": {"defaultPrice": {"currency": "USD", "value": 990000}}},
        "itunesStoreProduct": {"name": "com.gems", "id": "i1", "storeProduct": {"defaultPrice": {"currency": "EUR", "value": 5}}}},
        {"name": "plain", "type": "NONCONSUMABLE"}, {"name": "bare", "type": 1}, {"type": "SUBSCRIPTION"})");
    const auto products = parseCatalog(catalog);
    ASSERT_EQ(4u, products.size());
    const VirtualProduct& gems = products[0];
    // Leading blanks and trailing letters around the number are ignored: "  25xyz" gives 25. The
    // later "7" neither replaces it nor is added.
    EXPECT_EQ(25u, gems.items.at("gem"));
    // 4294967295 is the largest amount an unsigned 32-bit value holds; one more is refused in the
    // next test.
    EXPECT_EQ(4294967295u, gems.items.at("coin"));
    EXPECT_EQ("red", gems.properties.at("color"));
    EXPECT_EQ("sim.gems", gems.storeProductName(Billing::SIMULATOR));
    EXPECT_EQ("i1", gems.storeProductId(Billing::ITUNES));
    EXPECT_EQ("", gems.storeProductName(Billing::GOOGLE_PLAY));
    // The reference price is the simulator product's 990000 USD, not the 5 EUR of the iTunes
    // product.
    EXPECT_EQ(990000u, gems.referencePrice.priceAmountMicros);
    EXPECT_EQ("USD", gems.referencePrice.currencyCode);
    EXPECT_EQ(Billing::CONSUMABLE, products[1].type);
    EXPECT_TRUE(logged(log, "Unknown type of plain product: NONCONSUMABLE"));
    // A type that is not a text is no type at all.
    EXPECT_EQ(Billing::CONSUMABLE, products[2].type);
    EXPECT_TRUE(logged(log, "Unknown type of bare product: empty"));
    EXPECT_EQ(Billing::SUBSCRIPTION, products[3].type);
    EXPECT_TRUE(logged(log, "Product uses unknown type of properties: BADGE"));
    // Items are listed by name, coin before gem, not in catalog order, and a store without a
    // product is left out.
    EXPECT_EQ("[VirtualProduct]: name: gems; type: CONSUMABLE; reference price (in micro units): 990000 USD; ITUNES store id: com.gems; "
              "SIMULATOR store id: sim.gems;  Item properties: {coin: 4294967295; gem: 25; } Custom properties: {color: red; }",
        gems.toString());
}

// One bad product refuses the whole catalog. An item's value must be a text that starts with a
// number and fits 32 bits: "many", "4294967296" and the bare number 5 all fail. A store product's
// name or id may be absent but must be a text when present.
TEST(VirtualProductCatalog, MalformedCatalogsAreRefused)
{
    const char* const refused[] = {
        "{}",
        R"({"virtualProducts": {}})",
        R"({"virtualProducts": [{"properties": [{"type": "ITEM", "name": "gem", "value": "many"}]}]})",
        R"({"virtualProducts": [{"properties": [{"type": "ITEM", "name": "gem", "value": "99999999999999999999"}]}]})",
        R"({"virtualProducts": [{"properties": [{"type": "ITEM", "name": "gem", "value": "4294967296"}]}]})",
        R"({"virtualProducts": [{"properties": [{"type": "ITEM", "name": "gem", "value": 5}]}]})",
        R"({"virtualProducts": [{"properties": [{"name": "gem", "value": "5"}]}]})",
        R"({"virtualProducts": [{"itunesStoreProduct": {"name": 5}}]})",
        R"({"virtualProducts": [{"simulatorStoreProduct": {"id": null}}]})",
    };
    for (const char* text : refused)
    {
        util::JSON json = util::toJSON(text);
        EXPECT_ANY_THROW(parseCatalog(json)) << text;
    }
    // The accepted neighbours of the cases above: an empty product list, and a store product with
    // no name, which reads as an empty text.
    util::JSON empty = catalogOf("");
    EXPECT_TRUE(parseCatalog(empty).empty());
    util::JSON noName = catalogOf(R"({"itunesStoreProduct": {"id": "x"}})");
    EXPECT_EQ("", parseCatalog(noName)[0].storeProductName(Billing::ITUNES));
}

// A subscription with an item, so that its printed form has an item part and its period can be
// asked for.
VirtualProduct subscriptionProduct()
{
    VirtualProduct product;
    product.name = "vip";
    product.id = "v9";
    product.type = Billing::SUBSCRIPTION;
    product.items = {{"gem", 3}};
    return product;
}

// Store details arrive as a map of texts, and a bad entry harms only its own part of the product.
// An unknown payment mode is logged but keeps the offer, while an unknown period unit ends it.
TEST(BillingProduct, StoreDetailsFillThePriceThePeriodAndTheOffer)
{
    lang::testing::RecordingLogListener log;
    const InternalProduct product(subscriptionProduct(), {{"storeProductName", "com.vip"}, {"unformattedPrice", "2.01"}, {"currencyCode", "EUR"},
                                                             {"countryCode", "DE"}, {"localizedPrice", "2,01 €"}, {"subscriptionPeriodUnit", "Month"}, {"subscriptionPeriodNumberOfUnits", "1"},
                                                             {"introductoryLocalizedPrice", "0,99 €"}, {"introductoryUnformattedPrice", "0.99"}, {"introductoryPaymentMode", "Sometimes"}});
    // The amount is truncated, not rounded: 2.01 has no exact binary form, and its product with a
    // million lands just under 2010000.
    EXPECT_EQ(2009999u, product.getPrice().priceAmountMicros);
    EXPECT_EQ(Billing::SubscriptionPeriod::MONTH, product.getSubscriptionPeriod().timePeriodUnit);
    EXPECT_TRUE(product.isEligibleForIntroductoryPrice());
    EXPECT_EQ(990000u, product.getIntroductoryPrice().priceAmountMicros);
    // The offer has no currency entry of its own, so it takes the product's.
    EXPECT_EQ("EUR", product.getIntroductoryPrice().currencyCode);
    EXPECT_TRUE(logged(log, "Failed to convert subscription introductory pricing data: Failed to convert discount payment mode"));

    // A copy carries its own offer state: disabling the offer there makes its getter throw and
    // leaves the original eligible. The call works on a const product.
    const Billing::Product copy(product);
    copy.disableIntroductoryPrice();
    EXPECT_TRUE(product.isEligibleForIntroductoryPrice());
    EXPECT_EQ("Product is not eligible for introductory price", thrown([&] { copy.getIntroductoryPrice(); }));

    // The unknown unit "Fortnight" makes the product ineligible although a localized offer price
    // was given.
    const InternalProduct badUnit(subscriptionProduct(), {{"introductorySubPeriodUnit", "Fortnight"}, {"introductoryLocalizedPrice", "1"}});
    EXPECT_FALSE(badUnit.isEligibleForIntroductoryPrice());
    // Text that is no number leaves the amount at 0 with a warning; the product is still built.
    const InternalProduct badPrice(subscriptionProduct(), {{"unformattedPrice", "free"}});
    EXPECT_EQ(0u, badPrice.getPrice().priceAmountMicros);
    // A subscription that the store gave no period still has the default one.
    EXPECT_EQ(Billing::SubscriptionPeriod::DAY, badPrice.getSubscriptionPeriod().timePeriodUnit);
    EXPECT_EQ(0, badPrice.getSubscriptionPeriod().numberOfUnits);
    EXPECT_TRUE(logged(log, "Failed to convert unformated price to a number"));

    // The type is left at its default, CONSUMABLE, so the period unit from the store is not
    // available and asking for it throws.
    VirtualProduct consumable;
    consumable.name = "gems";
    const InternalProduct gems(consumable, {{"subscriptionPeriodUnit", "Day"}, {"unformattedPrice", "0.99"}, {"localizedPrice", "$0.99"}});
    EXPECT_EQ(990000u, gems.getPrice().priceAmountMicros);
    EXPECT_EQ("SubscriptionPeriod is available only for AUTORENEWABLE products", thrown([&] { gems.getSubscriptionPeriod(); }));
    // Without a store product name the provider id prints as empty, and the item part is missing
    // because there are no items.
    EXPECT_EQ("[Product]: name: gems; type: CONSUMABLE; providerId:; localizedPrice: $0.99; localizedTitle: ; ", gems.toString());
    EXPECT_EQ("[Product]: name: vip; type: SUBSCRIPTION; providerId:com.vip; localizedPrice: 2,01 €; localizedTitle: ;  Item properties: {gem: 3; }",
        product.toString());

    // Built without ids, a purchase info answers with empty texts instead of failing.
    const Billing::PurchaseInfo info(Billing::PurchaseInfo::FAILED, gems);
    EXPECT_EQ("", info.getTransactionId());
    EXPECT_EQ("", info.getPurchaseId());
    const Billing::PurchaseInfo reported(Billing::PurchaseInfo::WAITING, product, "tx", "p1");
    // The copy must bring along its product and both ids, not only the status.
    const Billing::PurchaseInfo kept(reported);
    EXPECT_EQ(Billing::PurchaseInfo::WAITING, kept.getStatus());
    EXPECT_EQ("tx", kept.getTransactionId());
    EXPECT_EQ("p1", kept.getPurchaseId());
    EXPECT_EQ("com.vip", kept.getProduct().getStoreProductName());
    EXPECT_TRUE(kept.getReceiptData().empty());
    EXPECT_TRUE(info.getReceiptData().empty());
    EXPECT_EQ("gems", info.getProduct().getVirtualProductName());
}

// "nan" and "inf" can parse as numbers but are no amounts, so they count as failures like negative
// prices. The upper limit is that of 64 bits: 18446744073710 units are 18446744073710000000
// micros, just above 18446744073709551615.
TEST(BillingProduct, PriceTextsThatGiveNoAmountInRangeLeaveItZero)
{
    const struct Case
    {
        const char* text;
        uint64_t micros;
        bool warned;
    } cases[] = {
        {"0.99", 990000, false},
        {"  3", 3000000, false},
        {"1000000", 1000000000000u, false},
        {"nan", 0, true},
        {"inf", 0, true},
        {"-1.5", 0, true},
        {"1e300", 0, true},
        {"18446744073710", 0, true},
        {"", 0, true},
    };
    for (const Case& c : cases)
    {
        // A fresh listener for each case, so that a warning from an earlier text cannot satisfy
        // this one.
        lang::testing::RecordingLogListener log;
        VirtualProduct virtualProduct;
        virtualProduct.name = "gems";
        // The same text serves as the regular and as the introductory price, so one case checks
        // both conversions and both warnings.
        const InternalProduct product(virtualProduct, {{"unformattedPrice", c.text}, {"introductoryUnformattedPrice", c.text}});
        EXPECT_EQ(c.micros, product.getPrice().priceAmountMicros) << c.text;
        EXPECT_EQ(c.warned, logged(log, "Failed to convert unformated price to a number")) << c.text;
        EXPECT_EQ(c.warned, logged(log, "Failed to convert subscription introductory pricing data")) << c.text;
    }
}
}
}
