#include "mln/billing/Catalog.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/payment/Payment.h"

#include <gtest/gtest.h>

#include <optional>

namespace mln
{
namespace
{
TEST(LocalPaymentCatalog, TheTextIsReadOnceAndEveryFetchGivesIt)
{
    core::AsyncServiceBase service("Payment");
    const char* const gems = R"({"productId": "gems", "storeProductId": "com.gems", "consumable": true})";
    const struct Case
    {
        std::string text;
        size_t products;
        bool logged;
    } cases[] = {
        {std::string(R"({"products": [)") + gems + R"(], "sendUpdate": true})", 1, false},
        {std::string("[") + gems + ", " + gems + "]", 2, false},
        {R"({"products": []})", 0, false},
        {"[]", 0, false},
        {"[1, 2", 0, true},
        {"#", 0, true},
    };
    for (const Case& c : cases)
    {
        lang::testing::RecordingLogListener log;
        Catalog catalog(c.text, service);
        EXPECT_EQ(c.products, catalog.getProducts().size()) << c.text;
        bool found = false;
        for (const std::string& line : log.messages())
            found = found || line.rfind("Exception in parseCatalog : ", 0) == 0;
        EXPECT_EQ(c.logged, found) << c.text;
        EXPECT_FALSE(catalog.isUpdateRequested()) << c.text;
        std::optional<size_t> fetched;
        catalog.fetch(
            "iOSStore", [&](const std::vector<Payment::Product>& products) { fetched = products.size(); },
            [](const std::string&) { ADD_FAILURE() << "failed"; });
        catalog.updateCatalog("iOSStore", catalog.getProducts(), {"com.lost"});
        EXPECT_FALSE(fetched.has_value()) << c.text;
        lang::event::process(0.0f);
        EXPECT_EQ(c.products, fetched) << c.text;
    }
    EXPECT_THROW(Catalog(R"({"items": []})", service), util::JSON::BadType);
    Catalog empty("[]", service);
    empty.fetch("iOSStore", {}, {});
    EXPECT_EQ(0u, lang::event::process(0.0f));
}
}
}
