/*
 * Checks how products, subscription periods, purchase reports and vouchers are read from JSON,
 * written back and copied. The product tests fix which member wins when several say the same
 * thing, and what remains after a reading that stops early. Damaged product and period documents
 * are logged and leave default values, while damaged voucher data throws. Copies are compared with
 * their source after a change or after the source is gone.
 */
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/util/JSON.h"
#include "mln/payment/Payment.h"
#include "mln/payment/Purchase.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace mln
{
namespace
{
TEST(PaymentProductReading, MembersFollowTheirPrecedenceAndWrongTypesEndTheReading)
{
    // The client id comes before productId, which then serves as the store's id. The store id is
    // looked for as storeProductId, then providerProductId, then the product id. A subscription
    // type beats the consumable flag, which beats productType, and referenceName beats name. A bad
    // id ends the reading at once: with productId 3 the type NONCONSUMABLE is never reached and
    // the default stays.
    const struct
    {
        const char* document;
        const char* id;
        const char* providerId;
        Payment::Product::ProductType type;
        const char* referenceName;
        bool logged;
    } cases[] = {
        {"not json", "", "", Payment::Product::CONSUMABLE, "", true},
        {"{\"name\":\"n\"}", "", "", Payment::Product::CONSUMABLE, "", true},
        {"{\"productId\":3,\"productType\":\"NONCONSUMABLE\"}", "", "", Payment::Product::CONSUMABLE, "", true},
        {"{\"clientProductId\":\"c\",\"productId\":\"p\",\"productType\":\"NONCONSUMABLE\"}", "c", "p",
            Payment::Product::NONCONSUMABLE, "", false},
        {"{\"productId\":\"p\",\"storeProductId\":\"s\",\"providerProductId\":\"v\",\"consumable\":false}", "p", "s",
            Payment::Product::NONCONSUMABLE, "", false},
        {"{\"productId\":\"p\",\"providerProductId\":\"v\",\"consumable\":true,\"productType\":\"NONCONSUMABLE\"}", "p",
            "v", Payment::Product::CONSUMABLE, "", false},
        {"{\"productId\":\"p\",\"subscriptionType\":\"x\",\"consumable\":true,\"name\":\"n\"}", "p", "p",
            Payment::Product::AUTORENEWABLE, "n", false},
        {"{\"productId\":\"p\",\"referenceName\":\"r\",\"name\":\"n\",\"productType\":\"consumable\"}", "p", "p",
            Payment::Product::CONSUMABLE, "r", false},
        // The type is required when neither subscription nor consumable flag says it.
        {"{\"productId\":\"p\",\"referenceName\":\"r\"}", "p", "p", Payment::Product::CONSUMABLE, "r", true},
        // A consumable flag that is no bool says nothing either.
        {"{\"productId\":\"p\",\"consumable\":\"no\",\"productType\":\"AUTORENEWABLE\"}", "p", "p", Payment::Product::AUTORENEWABLE, "",
            false},
    };
    for (const auto& c : cases)
    {
        // Must exist before the product is built, because the error is logged during the
        // construction.
        lang::testing::RecordingLogListener log;
        const Payment::Product product(c.document);
        EXPECT_EQ(c.id, product.getId()) << c.document;
        EXPECT_EQ(c.providerId, product.getProviderId()) << c.document;
        EXPECT_EQ(c.type, product.getProductType()) << c.document;
        EXPECT_EQ(c.referenceName, product.getReferenceName()) << c.document;
        size_t errors = 0;
        for (const auto& event : log.events())
        {
            // Counts only errors of the product reader, so other log lines do not disturb the
            // result.
            if (event.tag == "Payment/Product" && event.priority == 1)
            {
                ++errors;
                // The message must begin with the rejected document itself.
                EXPECT_EQ(0u, event.message.find(std::string(c.document) + " failed to parse: ")) << event.message;
            }
        }
        // A failed reading logs exactly one error, however much of the document was left.
        EXPECT_EQ(c.logged ? 1u : 0u, errors) << c.document;
    }
}

TEST(PaymentProductReading, StoreDataPricesAndDataMapsRoundTripThroughTheDocument)
{
    const Payment::Product product(
        "{\"productId\":\"gems\",\"storeProductId\":\"com.gems\",\"consumable\":true,\"productToken\":\"tok\","
        "\"localizedPrice\":\"$1\",\"referencePrice\":0.99,\"providerInfo\":{\"price\":\"$2\",\"name\":\"Gems\"},"
        "\"providerData\":{\"price\":\"3\",\"n\":4,\"o\":{\"a\":1}},\"clientData\":{\"k\":\"v\"},"
        "\"subscriptionPeriod\":{\"numberOfUnits\":2,\"periodUnit\":\"WEEK\"}}");
    // The document gives two prices, and the one in providerInfo wins over localizedPrice.
    EXPECT_EQ("$2", product.getPrice());
    EXPECT_EQ("Gems", product.getName());
    EXPECT_FLOAT_EQ(0.99f, product.getReferencePrice());
    EXPECT_EQ("tok", product.getToken());
    // Text values are kept without quotes, and all others become their JSON text: 4 turns into
    // \"4\" and the object into its written form.
    EXPECT_EQ((std::map<std::string, std::string> {{"n", "4"}, {"o", "{\"a\":1}"}, {"price", "3"}}), product.getProviderData());
    EXPECT_EQ("{\"k\":\"v\"}", product.getClientDataString());
    EXPECT_EQ(2u, product.getSubscriptionPeriod().numberOfUnits);
    EXPECT_EQ(Payment::SubscriptionPeriod::WEEK, product.getSubscriptionPeriod().timePeriodUnit);

    // Replaces the name and price that came with the document, so the copy below must show these
    // values and not \"Gems\" or \"$2\".
    product.setProviderInfo("Name", "$5", "Desc", "5.00", "USD", "US");
    const Payment::Product copy(product);
    EXPECT_EQ("gems", copy.getId());
    EXPECT_EQ("com.gems", copy.getProviderId());
    EXPECT_EQ("Name", copy.getName());
    EXPECT_EQ("$5", copy.getPrice());
    EXPECT_EQ("Desc", copy.getDescription());
    EXPECT_EQ("5.00", copy.getUnformattedPrice());
    EXPECT_EQ("USD", copy.getCurrencyCode());
    EXPECT_EQ("US", copy.getCountryCode());
    EXPECT_EQ(product.getProviderData(), copy.getProviderData());
    EXPECT_EQ(product.getClientData(), copy.getClientData());
    // Equal documents also cover the members that have no check of their own above.
    EXPECT_EQ(product.toJSON(), copy.toJSON());

    const util::JSON written = util::toJSON(product.toJSON());
    // The written form uses fewer names than the reader accepts: the store id goes out as
    // providerProductId, and the consumable flag as productType.
    EXPECT_FALSE(written.has("storeProductId"));
    EXPECT_FALSE(written.has("consumable"));
    EXPECT_FALSE(written["providerInfo"].has("price"));
    EXPECT_EQ("CONSUMABLE", written.getString("productType"));
    EXPECT_EQ(0, written.getInteger("referencePrice"));

    // A unit outside the four becomes DAY in a copy.
    product.setSubscriptionInfo(static_cast<Payment::SubscriptionPeriod::PeriodUnit>(9), 3);
    EXPECT_EQ(Payment::SubscriptionPeriod::DAY, Payment::Product(product).getSubscriptionPeriod().timePeriodUnit);
    // Only the unit falls back; the number of units is kept.
    EXPECT_EQ(3u, Payment::Product(product).getSubscriptionPeriod().numberOfUnits);
}

TEST(PaymentProductReading, TheDocumentOfABareProductHoldsOnlyWhatIsAlwaysWritten)
{
    const Payment::Product bare("{\"productId\":\"p\",\"productType\":\"AUTORENEWABLE\"}");
    // The store id falls back to the product id, and the token and the period are written even
    // when nothing was given. The members stand in alphabetical order, so the text can be compared
    // as a whole.
    EXPECT_EQ("{\"productId\":\"p\",\"productToken\":\"\",\"productType\":\"AUTORENEWABLE\",\"providerProductId\":\"p\","
              "\"subscriptionPeriod\":{\"numberOfUnits\":0,\"periodUnit\":\"DAY\"}}",
        bare.toJSON());
    const Payment::Product priced("{\"productId\":\"p\",\"consumable\":true,\"referencePrice\":1.5}");
    // 1.5 has an exact float form, so a plain comparison works here, unlike for 0.99.
    EXPECT_EQ(1.5f, Payment::Product(priced).getReferencePrice());
    // A type outside the enum is written as consumable, the same type an unread product has.
    EXPECT_EQ("CONSUMABLE", Payment::Product::typeToString(static_cast<Payment::Product::ProductType>(7)));
}

TEST(PaymentProductReading, AHugeReferencePriceStaysANumberThatWritesBack)
{
    const Payment::Product product("{\"productId\":\"p\",\"consumable\":true,\"referencePrice\":1e300}");
    // 1e300 is far beyond the float range of about 3.4e38. It is held at the largest float,
    // because infinity has no form as a JSON number and could not be read back.
    EXPECT_EQ(FLT_MAX, product.getReferencePrice());
    const Payment::Product copy(product);
    EXPECT_EQ(FLT_MAX, copy.getReferencePrice());
    // The id shows that the copy was read in full and not cut short by the price.
    EXPECT_EQ("p", copy.getId());
}

TEST(PaymentProductReading, SubscriptionPeriodTexts)
{
    Payment::SubscriptionPeriod period;
    period.numberOfUnits = 6;
    period.timePeriodUnit = Payment::SubscriptionPeriod::YEAR;
    EXPECT_EQ("{\"numberOfUnits\":6,\"periodUnit\":\"YEAR\"}", subscriptionPeriodToJSON(period));
    period.timePeriodUnit = static_cast<Payment::SubscriptionPeriod::PeriodUnit>(7);
    // An unknown unit is written as an empty text, not as one of the four names.
    EXPECT_EQ("{\"numberOfUnits\":6,\"periodUnit\":\"\"}", subscriptionPeriodToJSON(period));
    // Unit names are compared with their exact case, so \"month\" is unknown and becomes DAY.
    EXPECT_EQ(Payment::SubscriptionPeriod::DAY, subscriptionPeriodFromJSON("{\"periodUnit\":\"month\"}").timePeriodUnit);
    EXPECT_EQ(Payment::SubscriptionPeriod::MONTH, subscriptionPeriodFromJSON("{\"periodUnit\":\"MONTH\"}").timePeriodUnit);
    lang::testing::RecordingLogListener log;
    // A broken document gives a default period with zero units and one log entry, and does not
    // throw.
    EXPECT_EQ(0u, subscriptionPeriodFromJSON("{").numberOfUnits);
    ASSERT_EQ(1u, log.events().size());
    EXPECT_EQ("Payment::SubscriptionPeriod", log.events()[0].tag);
}

TEST(PaymentRecords, StatusNamesAndTheFieldOrderOfReports)
{
    EXPECT_EQ("PURCHASE_SUCCEEDED", payment::Purchase::statusToString(Payment::Info::PURCHASE_SUCCEEDED));
    EXPECT_EQ("PURCHASE_REFUNDED", payment::Purchase::statusToString(Payment::Info::PURCHASE_REFUNDED));
    // Numbers just outside the known statuses, above and below, get a name of their own instead of
    // failing.
    EXPECT_EQ("PURCHASE_UNDEFINED", payment::Purchase::statusToString(static_cast<Payment::Info::PurchaseStatus>(8)));
    EXPECT_EQ("PURCHASE_UNDEFINED", Payment::Info::statusToString(static_cast<Payment::Info::PurchaseStatus>(-1)));

    // The four ids after the product id can be left out and are then empty.
    const payment::Purchase bare(Payment::Info::PURCHASE_FAILED, "p");
    EXPECT_TRUE(bare.transactionId.empty() && bare.receiptId.empty() && bare.purchaseId.empty() && bare.voucherId.empty());

    // Every text is different, so two swapped fields would show up below. The order is product,
    // transaction, receipt, purchase, voucher.
    std::unique_ptr<Payment::Info> source = std::make_unique<Payment::Info>(
        payment::Purchase(Payment::Info::PURCHASE_RESTORED, "product", "transaction", "receipt", "purchase", "voucher"));
    const Payment::Info copy(*source);
    // Destroyed before the copy is read, so the copy must own its texts.
    source.reset();
    EXPECT_EQ(Payment::Info::PURCHASE_RESTORED, copy.getStatus());
    EXPECT_EQ("product", copy.getProductId());
    EXPECT_EQ("transaction", copy.getTransactionId());
    EXPECT_EQ("receipt", copy.getReceiptId());
    EXPECT_EQ("purchase", copy.getPurchaseId());
    EXPECT_EQ("voucher", copy.getVoucherId());

    // A store result can also be made from a status and a product alone, as for a failure without
    // a store id or receipt.
    const payment::ProviderPurchase reported(Payment::Info::PURCHASE_FAILED, Payment::Product("{\"productId\":\"p\",\"consumable\":true}"));
    EXPECT_TRUE(reported.getTransactionId().empty());
    EXPECT_TRUE(reported.getReceiptData().empty());
}

TEST(PaymentVoucher, ClientDataIsSplitIntoMembersAndCopiesStandAlone)
{
    auto source = std::make_unique<Payment::Voucher>("v1", "gems", true, false,
        "{\"n\":5,\"s\":\"text\",\"o\":{\"a\":[1]},\"\":1}", Payment::Voucher::REWARD, "src");
    // Four members go in and three come out, because the one with the empty name is dropped.
    // Values that are not text are kept as their JSON text.
    EXPECT_EQ((std::map<std::string, std::string> {{"n", "5"}, {"o", "{\"a\":[1]}"}, {"s", "text"}}), source->getClientData());
    // The original string is kept unchanged next to the map, including the member the map leaves
    // out.
    EXPECT_EQ("{\"n\":5,\"s\":\"text\",\"o\":{\"a\":[1]},\"\":1}", source->getClientDataString());
    EXPECT_EQ(0u, source->getExpirationTime());
    Payment::Voucher copy(*source);
    // The members and the map are read after the source is gone, so the copy cannot lean on it.
    source.reset();
    EXPECT_EQ("v1", copy.getId());
    EXPECT_EQ("gems", copy.getProductId());
    EXPECT_TRUE(copy.isConsumable());
    EXPECT_EQ(Payment::Voucher::REWARD, copy.getSourceType());
    EXPECT_EQ("src", copy.getSourceId());
    EXPECT_EQ(3u, copy.getClientData().size());
    // Assigning a voucher to itself must leave its contents in place.
    copy = copy;
    EXPECT_EQ("v1", copy.getId());

    // Valid JSON that is not an object has no named members and gives an empty map.
    EXPECT_TRUE(Payment::Voucher("a", "b", true, false, "[1,2]", Payment::Voucher::OTHER, "").getClientData().empty());
    EXPECT_TRUE(Payment::Voucher("a", "b", true, false, "", Payment::Voucher::OTHER, "").getClientData().empty());
    // Broken JSON throws out of the constructor, so the code that creates a voucher has to be
    // ready for it.
    EXPECT_THROW(Payment::Voucher("a", "b", true, false, "{", Payment::Voucher::OTHER, ""), util::JSON::ParseError);

    // Values outside the enum, below or above, share the name of the last kind.
    const std::pair<int, const char*> names[] = {{0, "purchase"}, {1, "reward"}, {2, "donation"}, {3, "codes"},
        {4, "other"}, {-1, "other"}, {99, "other"}};
    for (const auto& [value, name] : names)
        EXPECT_EQ(name, Payment::Voucher::typeToString(static_cast<Payment::Voucher::SourceType>(value)));
}
}
}
