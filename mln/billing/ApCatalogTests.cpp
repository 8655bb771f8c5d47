#include "mln/billing/ApCatalog.h"

#include "mln/billing/BillingBackendTest.h"
#include "mln/core/Exception.h"
#include "mln/payment/Payment.h"

#include <gtest/gtest.h>

#include <optional>

namespace mln
{
namespace
{
const char* const kGems = R"({"productId": "gems", "storeProductId": "com.gems", "consumable": true, "productToken": "t1"})";
const char* const kUnlock = R"({"productId": "unlock", "storeProductId": "com.unlock", "consumable": false, "productToken": "t2"})";

class ApCatalogTests : public billing::testing::BillingBackendTest
{
protected:
    std::unique_ptr<ApCatalog> catalog;

    void SetUp() override
    {
        BillingBackendTest::SetUp();
        catalog = std::make_unique<ApCatalog>(session, "com.cobble.cart", *service);
    }

    void TearDown() override
    {
        ShutDown();
        catalog.reset();
        BillingBackendTest::TearDown();
    }

    std::string Path() const { return "apcatalog/1/apps/" + backend::Settings().clientId + "/providers/iOSStore/products"; }

    // The catalog's fetch: the number of products, or the error's message.
    std::pair<std::optional<size_t>, std::string> Fetch(ApCatalog& from)
    {
        std::optional<size_t> count;
        std::optional<std::string> failure;
        from.fetch(
            "iOSStore", [&](const std::vector<Payment::Product>& products) { count = products.size(); },
            [&](const std::string& message) { failure = message; });
        EXPECT_TRUE(PumpUntil([&] { return count || failure; }));
        return {count, failure.value_or("")};
    }

    std::vector<backend::json> Updates()
    {
        std::vector<backend::json> bodies;
        for (const auto& request : RequestsTo(Path()))
            if (request.method == "POST")
                bodies.push_back(backend::json::parse(request.body));
        return bodies;
    }
};

TEST_F(ApCatalogTests, EachAnswerGivesTheCatalogOrKeepsTheLastOne)
{
    const std::string both = std::string("[") + kGems + ", " + kUnlock + "]";
    const struct Step
    {
        const char* name;
        int status; // 0: the answer is lost
        std::string body;
        std::optional<size_t> products;
        const char* error;
        size_t kept;
        bool updateRequested;
    } steps[] = {
        {"products and a request for an update", 200, std::string(R"({"products": [)") + kGems + R"(], "sendUpdate": true})", 1, "", 1, true},
        {"a bare list", 200, both, 2, "", 2, true},
        {"a request given as text, without products", 200, R"({"sendUpdate": "false"})", std::nullopt, "Failed to fetch catalog: ", 2, true},
        {"not JSON", 200, "<html>", std::nullopt, "Failed to fetch catalog: ", 2, true},
        {"a catalog under an error status", 404, R"({"products": [], "sendUpdate": false})", 0, "", 0, false},
        {"no answer", 0, "", std::nullopt, "Failed to fetch catalog: ", 0, false},
    };
    for (const Step& step : steps)
    {
        if (step.status)
            Answer(Path(), step.status, step.body, 1, "GET");
        else
            Drop(Path());
        const auto [count, failure] = Fetch(*catalog);
        EXPECT_EQ(step.products, count) << step.name;
        EXPECT_EQ(0u, failure.rfind(step.error, 0)) << step.name << ": " << failure;
        EXPECT_EQ(!step.products, failure.size() > std::string("Failed to fetch catalog: ").size()) << step.name << ": " << failure;
        EXPECT_EQ(step.kept, catalog->getProducts().size()) << step.name;
        EXPECT_EQ(step.updateRequested, catalog->isUpdateRequested()) << step.name;
    }
    const auto requests = RequestsTo(Path());
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(std::string::npos, requests[0].target.find("?bundleId=com.cobble.cart")) << requests[0].target;
}

TEST_F(ApCatalogTests, TheStoresDataGoesBackOnlyWhenAskedForInTheModeOfTheFirstProduct)
{
    const Payment::Product gems(kGems);
    const Payment::Product unlock(kUnlock);
    unlock.setProviderInfo("Unlock", "4,99 €", "All levels", "", "", "DE");

    Answer(Path(), 200, R"({"products": [], "sendUpdate": false})", 1, "GET");
    Fetch(*catalog);
    gems.setProviderInfo("Gems", "0,99 €", "A bag of gems", "0.99", "EUR", "DE");
    catalog->updateCatalog("iOSStore", {gems, unlock}, {"com.lost"});
    Answer(Path(), 200, R"({"products": [], "sendUpdate": true})", 1, "GET");
    Fetch(*catalog);
    const struct Case
    {
        const char* name;
        std::string first; // the first product's provider data: name, formatted price, unformatted price, currency, country
        const char* body;
    } cases[] = {
        {"by currency", "Gems|0,99 €|0.99|EUR|DE",
            R"({"bundleId": "com.cobble.cart", "currencyCode": "EUR", "notFoundStoreProductIds": ["com.lost"], "products": [
                {"consumable": true, "storeProductDescription": "d", "storeProductId": "com.gems", "storeProductName": "Gems", "storeProductPrice": "0.99"},
                {"consumable": false, "storeProductDescription": "All levels", "storeProductId": "com.unlock", "storeProductName": "Unlock", "storeProductPrice": ""}]})"},
        {"by country", "Gems|0,99 €|||DE",
            R"({"bundleId": "com.cobble.cart", "countryCode": "DE", "notFoundStoreProductIds": ["com.lost"], "products": [
                {"consumable": true, "storeProductDescription": "d", "storeProductId": "com.gems", "storeProductName": "Gems", "storeProductPrice": "0,99 €"},
                {"consumable": false, "storeProductDescription": "All levels", "storeProductId": "com.unlock", "storeProductName": "Unlock", "storeProductPrice": "4,99 €"}]})"},
        {"neither", "Gems|0,99 €|0.99||", nullptr},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t bar = c.first.find('|'); bar != std::string::npos; from = bar + 1, bar = c.first.find('|', from))
            fields.push_back(c.first.substr(from, bar - from));
        fields.push_back(c.first.substr(from));
        gems.setProviderInfo(fields[0], fields[1], "d", fields[2], fields[3], fields[4]);
        const size_t before = Updates().size();
        catalog->updateCatalog("iOSStore", {gems, unlock}, {"com.lost"});
        if (!c.body)
        {
            Settle();
            EXPECT_EQ(before, Updates().size()) << c.name;
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return Updates().size() == before + 1; })) << c.name;
        EXPECT_EQ(backend::json::parse(c.body), Updates().back()) << c.name;
    }
    // The first, unwanted update sent nothing; every wanted one was sent.
    EXPECT_EQ(2u, Updates().size());
    catalog->updateCatalog("iOSStore", {}, {"com.lost"});
    Settle();
    EXPECT_EQ(2u, Updates().size());
}

TEST_F(ApCatalogTests, WithoutABundleIdNeitherTheRequestNorTheUpdateNamesOne)
{
    ApCatalog plain(session, "", *service);
    Answer(Path(), 200, R"({"products": [], "sendUpdate": true})", 1, "GET");
    Fetch(plain);
    EXPECT_EQ(std::string::npos, RequestsTo(Path()).back().target.find('?'));
    const Payment::Product gems(kGems);
    gems.setProviderInfo("Gems", "0,99 €", "d", "0.99", "EUR", "");
    plain.updateCatalog("iOSStore", {gems}, {});
    ASSERT_TRUE(PumpUntil([&] { return !Updates().empty(); }));
    EXPECT_FALSE(Updates().back().contains("bundleId"));
    EXPECT_EQ(backend::json::array(), Updates().back()["notFoundStoreProductIds"]);
    // Nothing of the service may reach this catalog once it is gone.
    ShutDown();
}

TEST(ApCatalog, ANullSessionIsRefused)
{
    core::AsyncServiceBase service("Payment");
    try
    {
        ApCatalog catalog(nullptr, "com.cobble.cart", service);
        ADD_FAILURE() << "made without a session";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ("Catalog: Identity is null.", e.what());
    }
}
}
}
