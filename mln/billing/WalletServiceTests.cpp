#include "mln/billing/WalletService.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/util/JSON.h"
#include "mln/billing/BillingBackendTest.h"
#include "mln/billing/BillingRecords.h"
#include "mln/billing/BillingTransaction.h"
#include "mln/billing/InternalProduct.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <strings.h>
#include <optional>

namespace mln::billing
{
namespace
{
struct NoVerification : BillingTransactionListener
{
    void verifyTransaction(std::shared_ptr<BillingTransaction>) override {}
};

struct Failure
{
    Billing::ErrorCode code;
    std::string message;
};

// Every analytics event, and the verdicts, in the order they happened.
struct Journal : lang::analytics::Listener
{
    std::vector<std::string> entries;
    std::map<std::string, std::string> lastParameters;
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        entries.push_back("event " + event.name);
        lastParameters = event.parameters;
    }
};

// The wallet service of a billing service against the backend program, with a signed-in player.
class WalletServiceTests : public testing::BillingBackendTest
{
protected:
    std::unique_ptr<WalletService> wallet;
    NoVerification listener;
    Journal journal;

    void SetUp() override
    {
        BillingBackendTest::SetUp();
        wallet = std::make_unique<WalletService>(session, *service, false);
        lang::analytics::addListener(&journal);
    }

    void TearDown() override
    {
        lang::analytics::removeListener(&journal);
        ShutDown();
        wallet.reset();
        BillingBackendTest::TearDown();
    }

    std::shared_ptr<BillingTransaction> Transaction(Billing::Provider provider, Billing::ProductType type,
        const std::map<std::string, std::string>& properties = {})
    {
        VirtualProduct product;
        product.name = "gems";
        product.id = "virtual-gems";
        product.type = type;
        product.properties = properties;
        const InternalProduct sellable(product, {{"storeProductName", "com.cobble.gems"}, {"storeProductId", "store-gems"},
                                                    {"unformattedPrice", "0.99"}, {"currencyCode", "EUR"}});
        return std::make_shared<BillingTransaction>(listener, provider, sellable);
    }

    std::optional<WalletService::TransactionStatus> Validate(std::shared_ptr<BillingTransaction> transaction)
    {
        std::optional<WalletService::TransactionStatus> verdict;
        wallet->validate(transaction, [&](std::shared_ptr<BillingTransaction> judged, WalletService::TransactionStatus status) {
            EXPECT_EQ(transaction, judged);
            journal.entries.push_back("verdict");
            verdict = status;
        });
        EXPECT_TRUE(PumpUntil([&] { return verdict.has_value(); }));
        return verdict;
    }
};

TEST_F(WalletServiceTests, ValidationSendsTheBodyOfItsStoreForAPurchaseOrARestore)
{
    using Status = Billing::PurchaseInfo::PurchaseStatus;
    const struct Case
    {
        const char* name;
        Billing::Provider provider;
        Billing::ProductType type;
        std::map<std::string, std::string> properties;
        Status status;
        std::map<std::string, std::string> receipt;
        const char* path;
        const char* body;
        int64_t periodSeconds; // a simulated subscription's period, 0 for none
    } cases[] = {
        {"an App Store purchase whose original is itself", Billing::ITUNES, Billing::CONSUMABLE, {}, Status::SUCCEEDED,
            {{"originalTransactionId", "t1"}, {"receipt-data", "UkVD"}}, "stores/itunes/purchase",
            R"({"price": {"currency": "EUR", "value": 990000}, "storeProductId": "store-gems", "productId": "virtual-gems",
                "receipt-data": "UkVD", "transactionId": "t1"})",
            0},
        {"an App Store purchase of another original", Billing::ITUNES, Billing::CONSUMABLE, {}, Status::SUCCEEDED,
            {{"originalTransactionId", "t0"}, {"receipt-data", "UkVD"}, {"purchaseDate", " 1700000000.75"}}, "stores/itunes/restore",
            R"({"receipt-data": "UkVD", "storeProductName": "com.cobble.gems", "purchaseDate": 1700000000000, "originalTransactionId": "t0"})", 0},
        {"an App Store restore without an original", Billing::ITUNES, Billing::CONSUMABLE, {}, Status::RESTORED,
            {{"receipt-data", "UkVD"}, {"purchaseDate", "soon"}}, "stores/itunes/restore",
            R"({"receipt-data": "UkVD", "storeProductName": "com.cobble.gems", "purchaseDate": 0})", 0},
        {"a Google Play purchase", Billing::GOOGLE_PLAY, Billing::CONSUMABLE, {}, Status::SUCCEEDED,
            {{"receiptData", "{}"}, {"signature", "sig"}}, "stores/googleplay/purchase",
            R"({"price": {"currency": "EUR", "value": 990000}, "storeProductId": "store-gems", "productId": "virtual-gems",
                "receiptData": "{}", "signature": "sig"})",
            0},
        {"a Google Play restore with its token", Billing::GOOGLE_PLAY, Billing::CONSUMABLE, {}, Status::RESTORED,
            {{"receiptData", R"({"purchaseToken": "tok"})"}}, "stores/googleplay/restore",
            R"({"storeProductName": "com.cobble.gems", "purchaseToken": "tok"})", 0},
        {"a Google Play restore whose record is not JSON", Billing::GOOGLE_PLAY, Billing::CONSUMABLE, {}, Status::RESTORED,
            {{"receiptData", "token?"}}, "stores/googleplay/restore", R"({"storeProductName": "com.cobble.gems"})", 0},
        {"a Google Play restore whose token is a number", Billing::GOOGLE_PLAY, Billing::CONSUMABLE, {}, Status::RESTORED,
            {{"receiptData", R"({"purchaseToken": 7})"}}, "stores/googleplay/restore", R"({"storeProductName": "com.cobble.gems"})", 0},
        {"a simulated consumable", Billing::SIMULATOR, Billing::CONSUMABLE, {{"subscription_period_sec", "60"}}, Status::SUCCEEDED, {},
            "stores/simulator/purchase",
            R"({"price": {"currency": "EUR", "value": 990000}, "storeProductId": "store-gems", "productId": "virtual-gems"})", 0},
        {"a simulated subscription of the default period", Billing::SIMULATOR, Billing::SUBSCRIPTION, {}, Status::SUCCEEDED, {},
            "stores/simulator/purchase",
            R"({"price": {"currency": "EUR", "value": 990000}, "storeProductId": "store-gems", "productId": "virtual-gems"})", 180},
        {"a simulated subscription of its own period", Billing::DEFAULT, Billing::SUBSCRIPTION, {{"subscription_period_sec", "60"}},
            Status::SUCCEEDED, {}, "stores/simulator/purchase",
            R"({"price": {"currency": "EUR", "value": 990000}, "storeProductId": "store-gems", "productId": "virtual-gems"})", 60},
        {"a simulated restore", Billing::SIMULATOR, Billing::NON_CONSUMABLE, {}, Status::RESTORED, {}, "stores/simulator/restore",
            R"({"storeProductId": "store-gems", "productId": "virtual-gems"})", 0},
    };
    for (const Case& c : cases)
    {
        auto transaction = Transaction(c.provider, c.type, c.properties);
        transaction->setPurchaseStatus(c.status);
        transaction->setPurchaseId("t1");
        transaction->setReceiptData(c.receipt);
        Answer(c.path, 200, R"({"status": "OK"})");
        const int64_t before = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        EXPECT_EQ(WalletService::TRANSACTION_VALID, Validate(transaction)) << c.name;
        const auto sent = RequestsTo(c.path);
        ASSERT_FALSE(sent.empty()) << c.name;
        backend::json body = backend::json::parse(sent.back().body);
        if (c.periodSeconds)
        {
            const int64_t start = body["subscriptionPeriodStart"].get<int64_t>();
            EXPECT_EQ(c.periodSeconds * 1000, body["subscriptionPeriodEnd"].get<int64_t>() - start) << c.name;
            EXPECT_EQ(0, start % 1000) << c.name;
            EXPECT_LE(before * 1000, start) << c.name;
            body.erase("subscriptionPeriodStart");
            body.erase("subscriptionPeriodEnd");
        }
        EXPECT_EQ(backend::json::parse(c.body), body) << c.name;
    }
}

TEST_F(WalletServiceTests, ATransactionWhoseBodyCannotBeMadeIsRefusedWithoutARequest)
{
    using Status = Billing::PurchaseInfo::PurchaseStatus;
    const struct Case
    {
        const char* name;
        Billing::Provider provider;
        Billing::ProductType type;
        std::map<std::string, std::string> properties;
        std::map<std::string, std::string> receipt;
    } cases[] = {
        {"an App Store purchase without its receipt", Billing::ITUNES, Billing::CONSUMABLE, {}, {}},
        {"a purchase date too far out for milliseconds", Billing::ITUNES, Billing::CONSUMABLE, {},
            {{"originalTransactionId", "t0"}, {"receipt-data", "UkVD"}, {"purchaseDate", "9223372036854776"}}},
        {"a subscription period that is no number", Billing::SIMULATOR, Billing::SUBSCRIPTION, {{"subscription_period_sec", "long"}}, {}},
        {"a subscription period past the clock's range", Billing::SIMULATOR, Billing::SUBSCRIPTION,
            {{"subscription_period_sec", "9223372036854775807"}}, {}},
        {"a subscription period too long for milliseconds", Billing::SIMULATOR, Billing::SUBSCRIPTION,
            {{"subscription_period_sec", "9223372036854775"}}, {}},
    };
    for (const Case& c : cases)
    {
        auto transaction = Transaction(c.provider, c.type, c.properties);
        transaction->setPurchaseStatus(Status::SUCCEEDED);
        transaction->setPurchaseId("t1");
        transaction->setReceiptData(c.receipt);
        EXPECT_EQ(WalletService::TRANSACTION_INVALID, Validate(transaction)) << c.name;
    }
    EXPECT_TRUE(RequestsTo("/purchase").empty());
    EXPECT_TRUE(RequestsTo("/restore").empty());
    // The queue is free again.
    Answer("stores/simulator/purchase", 200, R"({"status": "OK"})");
    EXPECT_EQ(WalletService::TRANSACTION_VALID, Validate(Transaction(Billing::SIMULATOR, Billing::CONSUMABLE)));
}

TEST_F(WalletServiceTests, TheVerdictFollowsTheServersStatusExactlyAndPrecedesItsEvent)
{
    const struct Case
    {
        const char* name;
        int status; // 0: the answer is lost
        const char* body;
        WalletService::TransactionStatus verdict;
        const char* receiptStatus;
        const char* httpStatus;
    } cases[] = {
        {"valid", 200, R"({"status": "OK"})", WalletService::TRANSACTION_VALID, "OK", "200"},
        {"refused", 200, R"({"status": "VALIDATION_FAILED", "errorReason": "forged"})", WalletService::TRANSACTION_INVALID, "VALIDATION_FAILED", "200"},
        {"used before", 200, R"({"status": "RECEIPT_USED"})", WalletService::TRANSACTION_INVALID, "RECEIPT_USED", "200"},
        {"refunded", 200, R"({"status": "CANCELLED"})", WalletService::TRANSACTION_CANCELLED, "CANCELLED", "200"},
        {"lower case", 200, R"({"status": "ok"})", WalletService::TRANSACTION_UNVERIFIED, "ok", "200"},
        {"without a status", 200, "{}", WalletService::TRANSACTION_UNVERIFIED, "", "200"},
        {"not JSON", 200, "<html>", WalletService::TRANSACTION_UNVERIFIED, "", "200"},
        {"not found", 404, R"({"status": "OK"})", WalletService::TRANSACTION_UNVERIFIED, "", "404"},
        {"another success", 201, R"({"status": "OK"})", WalletService::TRANSACTION_UNVERIFIED, "", "201"},
        {"no answer", 0, "", WalletService::TRANSACTION_UNVERIFIED, "", "500"},
    };
    for (const Case& c : cases)
    {
        auto transaction = Transaction(Billing::SIMULATOR, Billing::CONSUMABLE);
        transaction->setPurchaseId("p-" + std::string(c.name));
        if (c.status)
            Answer("stores/simulator/purchase", c.status, c.body);
        else
            Drop("stores/simulator/purchase");
        journal.entries.clear();
        EXPECT_EQ(c.verdict, Validate(transaction)) << c.name;
        EXPECT_EQ((std::vector<std::string> {"verdict", "event billing_purchase_flow"}), journal.entries) << c.name;
        const std::map<std::string, std::string> expected {{"action", "billing_wallet_service_purchase_request_completed"},
            {"http_status", c.httpStatus}, {"provider_id", "com.cobble.gems"}, {"provider_name", "SIMULATOR"},
            {"receipt_status", c.receiptStatus}, {"transaction_id", "p-" + std::string(c.name)}};
        EXPECT_EQ(expected, journal.lastParameters) << c.name;
    }
}

TEST_F(WalletServiceTests, AValidationAnswerCarryingTheWalletRefreshesItOnlyWhenAnswered200)
{
    const char* const withWallet = R"({"status": "OK", "wallet": {"consumables": [{"productName": "gems", "id": "p1",
        "items": [{"name": "gem", "amount": 5}]}], "nonconsumables": [{"productName": "unlock", "id": "p2"}]}})";
    Answer("stores/simulator/purchase", 409, withWallet);
    EXPECT_EQ(WalletService::TRANSACTION_UNVERIFIED, Validate(Transaction(Billing::SIMULATOR, Billing::CONSUMABLE)));
    EXPECT_TRUE(wallet->getConsumables().empty());
    Answer("stores/simulator/purchase", 200, withWallet);
    EXPECT_EQ(WalletService::TRANSACTION_VALID, Validate(Transaction(Billing::SIMULATOR, Billing::CONSUMABLE)));
    ASSERT_EQ(1u, wallet->getConsumables().size());
    EXPECT_EQ("gems", wallet->getConsumables()[0].getVirtualProductName());
    EXPECT_EQ(1u, wallet->getNonConsumables().size());
}

TEST_F(WalletServiceTests, PreparationAnswersGiveThePayloadOrTheirError)
{
    const struct Case
    {
        const char* name;
        int status; // 0: the answer is lost
        const char* body;
        std::optional<std::string> payload;
        std::optional<Billing::ErrorCode> code;
        const char* message;
    } cases[] = {
        {"no content", 204, "", std::string(), std::nullopt, ""},
        {"an empty object", 200, "{}", std::string(), std::nullopt, ""},
        {"a payload", 200, R"({"developerPayload": "dp-1"})", std::string("dp-1"), std::nullopt, ""},
        {"a payload of another type", 200, R"({"developerPayload": 5})", std::string(), std::nullopt, ""},
        {"not JSON", 200, "<html>", std::string(), std::nullopt, ""},
        {"a conflict", 409, "busy", std::nullopt, Billing::ERROR_SERVICE, "Failed to prepare purchase: busy"},
        {"no answer", 0, "", std::nullopt, Billing::ERROR_NETWORK, "Failed to prepare purchase: "},
    };
    for (const Case& c : cases)
    {
        if (c.status)
            Answer("stores/itunes/prepare", c.status, c.body);
        else
            Drop("stores/itunes/prepare");
        std::optional<std::string> payload;
        std::optional<Failure> failure;
        wallet->prepare(
            Transaction(Billing::ITUNES, Billing::CONSUMABLE), [&](const std::string& text) { payload = text; },
            [&](Billing::ErrorCode code, const std::string& message) { failure = Failure {code, message}; });
        EXPECT_TRUE(PumpUntil([&] { return payload || failure; })) << c.name;
        EXPECT_EQ(c.payload, payload) << c.name;
        EXPECT_EQ(c.code.has_value(), failure.has_value()) << c.name;
        if (c.code && failure)
        {
            EXPECT_EQ(*c.code, failure->code) << c.name;
            EXPECT_EQ(0u, failure->message.rfind(c.message, 0)) << c.name << ": " << failure->message;
        }
    }
    const auto sent = RequestsTo("stores/itunes/prepare");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(backend::json::parse(R"({"price": {"currency": "EUR", "value": 990000}, "storeProductId": "store-gems", "productId": "virtual-gems"})"),
        backend::json::parse(sent.back().body));
}

TEST_F(WalletServiceTests, ASimulatedPreparationSendsNothingAndLeavesTheQueueFree)
{
    bool called = false;
    wallet->prepare(
        Transaction(Billing::SIMULATOR, Billing::CONSUMABLE), [&](const std::string&) { called = true; },
        [&](Billing::ErrorCode, const std::string&) { called = true; });
    Answer("stores/simulator/purchase", 200, R"({"status": "OK"})");
    EXPECT_EQ(WalletService::TRANSACTION_VALID, Validate(Transaction(Billing::SIMULATOR, Billing::CONSUMABLE)));
    EXPECT_FALSE(called);
    EXPECT_TRUE(RequestsTo("/prepare").empty());
}

TEST_F(WalletServiceTests, EligibilityAnswersGiveTheNamesInOrderOrAnError)
{
    const struct Case
    {
        const char* name;
        int status;
        const char* body;
        std::optional<std::vector<std::string>> names;
        const char* message;
    } cases[] = {
        {"two names", 200, R"({"storeProductNames": ["b", "a"]})", std::vector<std::string> {"b", "a"}, ""},
        {"none", 200, "{}", std::vector<std::string> {}, ""},
        {"not a list", 200, R"({"storeProductNames": "a"})", std::nullopt, "Failed to check eligibility: "},
        {"not names", 200, R"({"storeProductNames": ["a", 1]})", std::nullopt, "Failed to check eligibility: "},
        {"refused", 500, "down", std::nullopt, "Failed to check eligibility: down"},
    };
    for (const Case& c : cases)
    {
        Answer("stores/itunes/introductory", c.status, c.body);
        std::optional<std::vector<std::string>> names;
        std::optional<Failure> failure;
        wallet->checkEligibility(
            "UkVD", [&](const std::vector<std::string>& list) { names = list; },
            [&](Billing::ErrorCode code, const std::string& message) { failure = Failure {code, message}; });
        EXPECT_TRUE(PumpUntil([&] { return names || failure; })) << c.name;
        EXPECT_EQ(c.names, names) << c.name;
        EXPECT_EQ(!c.names.has_value(), failure.has_value()) << c.name;
        if (failure)
        {
            EXPECT_EQ(Billing::ERROR_SERVICE, failure->code) << c.name;
            EXPECT_EQ(0u, failure->message.rfind(c.message, 0)) << c.name << ": " << failure->message;
        }
    }
    EXPECT_EQ(backend::json::parse(R"({"receipt": "UkVD"})"), backend::json::parse(RequestsTo("stores/itunes/introductory").back().body));
}

TEST_F(WalletServiceTests, WalletAnswersReplaceTheListsOrLeaveThemAsTheyWere)
{
    const long long later = (std::time(nullptr) + 3600) * 1000;
    const std::string full = R"({"consumables": [{"productName": "gems", "id": "p1", "items": [{"name": "gem", "amount": 5}]}],
        "nonconsumables": [{"productName": "unlock", "id": "p2"}],
        "subscriptions": [{"productName": "vip", "state": "AVAILABLE", "periods": [{"period": {"start": 0, "end": )" +
                             std::to_string(later) + R"(}}]}, {"productName": "club"},
            {"productName": "vip", "state": "EXPIRED", "periods": [{"period": {"start": 1000, "end": 2000}}]}]})";
    const struct Step
    {
        const char* name;
        int status; // 0: the answer is lost
        std::string body;
        std::optional<Billing::ErrorCode> code;
        const char* message;
        size_t consumables, nonConsumables, subscriptions;
    } steps[] = {
        {"a full wallet", 200, full, std::nullopt, "", 1, 1, 2},
        {"not JSON", 200, "<html>", Billing::ERROR_SERVICE, "", 1, 1, 2},
        {"gone", 404, "gone", Billing::ERROR_SERVICE, "HTTP error: gone", 1, 1, 2},
        {"no answer", 0, "", Billing::ERROR_NETWORK, "Failed to fetch player wallet: ", 1, 1, 2},
        {"non-consumables of another type", 200, R"({"consumables": [{"productName": "gems"}], "nonconsumables": {}})", std::nullopt, "", 1, 0, 0},
        {"an empty wallet", 200, "{}", std::nullopt, "", 0, 0, 0},
    };
    for (const Step& step : steps)
    {
        if (step.status)
            Answer("player/wallet", step.status, step.body);
        else
            Drop("player/wallet");
        bool fetched = false;
        std::optional<Failure> failure;
        wallet->fetch([&] { fetched = true; }, [&](Billing::ErrorCode code, const std::string& message) { failure = Failure {code, message}; });
        EXPECT_TRUE(PumpUntil([&] { return fetched || failure; })) << step.name;
        EXPECT_EQ(!step.code, fetched) << step.name;
        if (step.code && failure)
        {
            EXPECT_EQ(*step.code, failure->code) << step.name;
            EXPECT_EQ(0u, failure->message.rfind(step.message, 0)) << step.name << ": " << failure->message;
        }
        EXPECT_EQ(step.consumables, wallet->getConsumables().size()) << step.name;
        EXPECT_EQ(step.nonConsumables, wallet->getNonConsumables().size()) << step.name;
        ASSERT_EQ(step.subscriptions, wallet->getSubscriptions().size()) << step.name;
        if (step.subscriptions == 2)
        {
            // One entry per name: the later one, at the end, with its own periods first, active when either is.
            const Billing::Subscription& vip = wallet->getSubscriptions()[1];
            EXPECT_EQ("club", wallet->getSubscriptions()[0].getVirtualProductName());
            EXPECT_EQ("vip", vip.getVirtualProductName());
            ASSERT_EQ(2u, vip.getSubscriptionPeriods().size());
            EXPECT_EQ(1, vip.getSubscriptionPeriods()[0].start);
            EXPECT_EQ(later / 1000, vip.getSubscriptionPeriods()[1].end);
            EXPECT_TRUE(vip.isActive());
        }
    }
}

TEST_F(WalletServiceTests, ConsumptionAnswersGiveTheAmountsOrTheirError)
{
    Answer("player/wallet", 200, R"({"consumables": [{"productName": "gems", "id": "p1", "items": [{"name": "gem", "amount": 5}]}]})");
    bool fetched = false;
    wallet->fetch([&] { fetched = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return fetched; }));
    const struct Case
    {
        const char* name;
        bool byName;
        int status; // 0: the answer is lost
        const char* body;
        std::map<std::string, unsigned int> consumed;
        std::optional<Billing::ErrorCode> code;
        const char* message;
        size_t consumables;
    } cases[] = {
        {"the same item twice", true, 200, R"({"consumedItems": [{"item": "gem", "amount": 2}, {"item": "gem", "amount": 3}, {"item": "coin", "amount": 1}]})",
            {{"gem", 5}, {"coin", 1}}, std::nullopt, "", 1},
        {"with the wallet", false, 200, R"({"consumedItems": [], "wallet": {}})", {}, std::nullopt, "", 0},
        {"too few", true, 409, R"({"status": "INSUFFICIENT_ITEMS", "errorReason": "only 1 gem"})", {}, Billing::ERROR_INSUFFICIENT_ITEMS, "only 1 gem", 0},
        {"too few without a reason", true, 409, R"({"status": "INSUFFICIENT_ITEMS", "errorReason": ""})", {}, Billing::ERROR_SERVICE,
            R"(HTTP error: {"status": "INSUFFICIENT_ITEMS", "errorReason": ""})", 0},
        {"not JSON", false, 200, "<html>", {}, Billing::ERROR_SERVICE, "", 0},
        {"no answer", true, 0, "", {}, Billing::ERROR_NETWORK, "Failed to fetch player wallet", 0},
    };
    for (const Case& c : cases)
    {
        if (c.status)
            Answer("player/wallet/consume", c.status, c.body);
        else
            Drop("player/wallet/consume");
        std::optional<std::map<std::string, unsigned int>> consumed;
        std::optional<Failure> failure;
        const auto onSuccess = [&](const std::map<std::string, unsigned int>& amounts) { consumed = amounts; };
        const auto onError = [&](Billing::ErrorCode code, const std::string& message) { failure = Failure {code, message}; };
        if (c.byName)
            wallet->consume("gem", 3, onSuccess, onError);
        else
            wallet->consume(InternalConsumable(util::toJSON(R"({"productName": "gems", "id": "p1"})")), onSuccess, onError);
        EXPECT_TRUE(PumpUntil([&] { return consumed || failure; })) << c.name;
        EXPECT_EQ(!c.code, consumed.has_value()) << c.name;
        if (consumed)
        {
            EXPECT_EQ(c.consumed, *consumed) << c.name;
        }
        if (c.code && failure)
        {
            EXPECT_EQ(*c.code, failure->code) << c.name;
            EXPECT_EQ(0u, failure->message.rfind(c.message, 0)) << c.name << ": " << failure->message;
            if (c.status == 409 && c.code == Billing::ERROR_INSUFFICIENT_ITEMS)
            {
                EXPECT_EQ(c.message, failure->message);
            }
        }
        EXPECT_EQ(c.consumables, wallet->getConsumables().size()) << c.name;
    }
    const auto sent = RequestsTo("player/wallet/consume");
    ASSERT_EQ(6u, sent.size());
    EXPECT_EQ(backend::json::parse(R"({"item": "gem", "count": 3})"), backend::json::parse(sent[0].body));
    EXPECT_EQ(backend::json::parse(R"({"purchaseId": "p1"})"), backend::json::parse(sent[1].body));
}

TEST_F(WalletServiceTests, AMigrationSendsTheReceiptOrNoBodyAndReportsItsRefusal)
{
    const struct Case
    {
        const char* receipt;
        int status;
        const char* body;
        std::optional<Billing::ErrorCode> code;
    } cases[] = {
        {"", 200, "{}", std::nullopt},
        {"UkVD", 200, "{}", std::nullopt},
        {"UkVD", 500, "down", Billing::ERROR_WALLET_MIGRATION},
    };
    for (const Case& c : cases)
    {
        Answer("player/wallet/migrate", c.status, c.body);
        bool migrated = false;
        std::optional<Failure> failure;
        wallet->migrate(
            c.receipt, [&] { migrated = true; }, [&](Billing::ErrorCode code, const std::string& message) { failure = Failure {code, message}; });
        EXPECT_TRUE(PumpUntil([&] { return migrated || failure; })) << c.receipt;
        EXPECT_EQ(!c.code, migrated) << c.receipt;
        if (c.code && failure)
        {
            EXPECT_EQ(*c.code, failure->code);
            EXPECT_EQ("HTTP error: down", failure->message);
        }
        const auto request = RequestsTo("player/wallet/migrate").back();
        EXPECT_EQ("POST", request.method);
        std::string contentType;
        for (const auto& [name, value] : request.headers)
            if (strcasecmp(name.c_str(), "Content-Type") == 0)
                contentType = value;
        EXPECT_EQ(0u, contentType.rfind("application/json", 0)) << c.receipt << ": " << contentType;
        if (*c.receipt)
            EXPECT_EQ(backend::json::parse(R"({"itunes": {"receipt": "UkVD"}})"), backend::json::parse(request.body));
        else
            EXPECT_EQ("", request.body);
    }
}

TEST_F(WalletServiceTests, QueuedRequestsGoOutOneAtATimeInTheOrderOfTheirCalls)
{
    // The first two answers are held back, long enough to see what the server meanwhile receives.
    const auto holdBack = [this](const std::string& path) {
        backend::Fault slow;
        slow.kind = backend::Fault::Kind::Slow;
        slow.path = path;
        slow.count = 1;
        slow.milliseconds = 800;
        server->AddFault(slow);
    };
    holdBack("player/wallet");
    holdBack("player/wallet/consume");
    Answer("player/wallet/migrate", 200, "{}");
    std::vector<std::string> finished;
    const auto onError = [&](Billing::ErrorCode, const std::string&) { finished.push_back("error"); };
    wallet->fetch([&] { finished.push_back("fetch"); }, onError);
    wallet->consume(
        "gem", 1, [&](const std::map<std::string, unsigned int>&) { finished.push_back("consume"); }, onError);
    wallet->migrate(
        "UkVD", [&] { finished.push_back("migrate"); }, onError);

    const auto arrivedThenQuiet = [this](const std::string& path, const std::string& next) {
        ASSERT_TRUE(PumpUntil([&] { return RequestsTo(path).size() == 1; })) << path;
        const auto arrived = std::chrono::steady_clock::now();
        PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        // Only while the held answer cannot have come yet does the server's silence tell anything.
        if (std::chrono::steady_clock::now() - arrived < std::chrono::milliseconds(700))
        {
            EXPECT_TRUE(RequestsTo(next).empty()) << next << " went out while " << path << " was unanswered";
        }
    };
    arrivedThenQuiet("player/wallet", "player/wallet/consume");
    arrivedThenQuiet("player/wallet/consume", "player/wallet/migrate");
    ASSERT_TRUE(PumpUntil([&] { return finished.size() == 3; }));
    EXPECT_EQ("fetch", finished[0]);
    EXPECT_EQ("migrate", finished[2]);
    EXPECT_EQ(1u, RequestsTo("player/wallet/migrate").size());
}

TEST_F(WalletServiceTests, AValidationQueuedBehindAPreparationWaitsForItsAnswerAndReadsTheTransactionThen)
{
    backend::Fault slow;
    slow.kind = backend::Fault::Kind::Slow;
    slow.path = "stores/itunes/prepare";
    slow.count = 1;
    slow.milliseconds = 800;
    server->AddFault(slow);
    Answer("stores/itunes/purchase", 200, R"({"status": "OK"})");
    auto transaction = Transaction(Billing::ITUNES, Billing::CONSUMABLE);
    transaction->setReceiptData({{"receipt-data", "UkVD"}});
    transaction->setPurchaseId("t1");
    wallet->prepare(transaction, {}, {});
    std::optional<WalletService::TransactionStatus> verdict;
    wallet->validate(transaction, [&](std::shared_ptr<BillingTransaction>, WalletService::TransactionStatus status) { verdict = status; });
    // The store's id arrives while the validation waits: the request is built only when it starts.
    transaction->setPurchaseId("t2");
    ASSERT_TRUE(PumpUntil([&] { return RequestsTo("stores/itunes/prepare").size() == 1; }));
    const auto arrived = std::chrono::steady_clock::now();
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    if (std::chrono::steady_clock::now() - arrived < std::chrono::milliseconds(700))
    {
        EXPECT_TRUE(RequestsTo("stores/itunes/purchase").empty());
    }
    ASSERT_TRUE(PumpUntil([&] { return verdict.has_value(); }));
    EXPECT_EQ(WalletService::TRANSACTION_VALID, *verdict);
    const auto sent = RequestsTo("stores/itunes/purchase");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("t2", backend::json::parse(sent[0].body)["transactionId"].get<std::string>());
}

TEST_F(WalletServiceTests, WithoutASessionNothingIsSentAndEachCallerHearsWhy)
{
    WalletService lost(nullptr, *service, false);
    const auto paymentRequests = [this] {
        size_t count = 0;
        for (const auto& request : server->Requests())
            count += request.path.find("/payment/") == 0;
        return count;
    };
    const size_t before = paymentRequests();
    std::vector<Failure> failures;
    const auto onError = [&](Billing::ErrorCode code, const std::string& message) { failures.push_back(Failure {code, message}); };
    lost.fetch([] {}, onError);
    lost.consume("gem", 1, {}, onError);
    lost.consume(InternalConsumable(util::toJSON(R"({"productName": "gems", "id": "p1"})")), {}, onError);
    lost.migrate("UkVD", {}, onError);
    lost.prepare(Transaction(Billing::ITUNES, Billing::CONSUMABLE), {}, onError);
    lost.checkEligibility("UkVD", {}, onError);
    lost.fetch([] {}, {});
    ASSERT_TRUE(PumpUntil([&] { return failures.size() == 6; }));
    for (const Failure& failure : failures)
    {
        EXPECT_EQ(Billing::ERROR_SERVICE, failure.code);
        EXPECT_EQ("Session is not available", failure.message);
    }
    // The queue stayed free: an operation with a session goes out at once.
    Answer("stores/simulator/purchase", 200, R"({"status": "OK"})");
    EXPECT_EQ(WalletService::TRANSACTION_VALID, Validate(Transaction(Billing::SIMULATOR, Billing::CONSUMABLE)));
    EXPECT_EQ(before + 1, paymentRequests());
}
}
}
