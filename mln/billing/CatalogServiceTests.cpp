#include "mln/billing/CatalogService.h"

#include "mln/billing/BillingBackendTest.h"

#include <gtest/gtest.h>

#include <optional>

namespace mln::billing
{
namespace
{
class CatalogServiceTests : public testing::BillingBackendTest
{
protected:
    std::unique_ptr<CatalogService> catalog;

    void SetUp() override
    {
        BillingBackendTest::SetUp();
        catalog = std::make_unique<CatalogService>(session, *service);
    }

    void TearDown() override
    {
        ShutDown();
        catalog.reset();
        BillingBackendTest::TearDown();
    }
};

TEST_F(CatalogServiceTests, AFailedFetchKeepsTheCatalogOfTheLastSuccess)
{
    const char* const twoProducts = R"({"virtualProducts": [{"name": "gems", "type": "CONSUMABLE"}, {"name": "unlock", "type": "NON_CONSUMABLE"}]})";
    const struct Step
    {
        const char* name;
        int status; // 0: the answer is lost
        const char* body;
        std::optional<Billing::ErrorCode> code;
        const char* message;
        size_t products;
    } steps[] = {
        {"two products", 200, twoProducts, std::nullopt, "", 2},
        {"a valid catalog with another status", 404, R"({"virtualProducts": []})", Billing::ERROR_SERVICE, R"(HTTP error: {"virtualProducts": []})", 2},
        {"no catalog", 200, "{}", Billing::ERROR_SERVICE, "", 2},
        {"not JSON", 200, "<html>", Billing::ERROR_SERVICE, "", 2},
        {"an amount that is no number", 200, R"({"virtualProducts": [{"properties": [{"type": "ITEM", "name": "gem", "value": "x"}]}]})",
            Billing::ERROR_SERVICE, "", 2},
        {"no answer", 0, "", Billing::ERROR_NETWORK, "Failed to fetch catalog: ", 2},
        {"an empty catalog", 200, R"({"virtualProducts": []})", std::nullopt, "", 0},
    };
    for (const Step& step : steps)
    {
        if (step.status)
            Answer("catalog2/1/apps/" + backend::Settings().clientId + "/player/catalog", step.status, step.body);
        else
            Drop("player/catalog");
        std::optional<size_t> fetched;
        std::optional<std::pair<Billing::ErrorCode, std::string>> failure;
        catalog->fetch([&](const std::vector<VirtualProduct>& products) { fetched = products.size(); },
            [&](Billing::ErrorCode code, const std::string& message) { failure.emplace(code, message); });
        ASSERT_TRUE(PumpUntil([&] { return fetched || failure; })) << step.name;
        EXPECT_EQ(!step.code, fetched.has_value()) << step.name;
        if (step.code && failure)
        {
            EXPECT_EQ(*step.code, failure->first) << step.name;
            EXPECT_EQ(0u, failure->second.rfind(step.message, 0)) << step.name << ": " << failure->second;
            EXPECT_FALSE(failure->second.empty()) << step.name;
        }
        EXPECT_EQ(step.products, catalog->products().size()) << step.name;
    }
}

TEST_F(CatalogServiceTests, WithoutASuccessCallbackTheCatalogIsStillReplaced)
{
    Answer("player/catalog", 200, R"({"virtualProducts": [{"name": "gems", "itunesStoreProduct": {"name": "com.gems"}}]})");
    catalog->fetch({}, [](Billing::ErrorCode, const std::string&) { ADD_FAILURE() << "failed"; });
    ASSERT_TRUE(PumpUntil([&] { return !catalog->products().empty(); }));
    EXPECT_EQ("com.gems", catalog->products()[0].storeProductName(Billing::ITUNES));
    EXPECT_EQ(1u, RequestsTo("catalog2/1/apps/" + backend::Settings().clientId + "/player/catalog").size());
}
}
}
