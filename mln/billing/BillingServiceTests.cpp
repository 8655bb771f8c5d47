/*
 * Drives the Billing service end to end against a real backend process, a local store kit and
 * simulated alert views. SetUp gives the store and the backend catalog matching products and signs
 * in a player; a test then starts the service, buys, restores or consumes, and pumps frames until
 * a callback answers. Results are checked in three places: the callbacks, the service's own wallet
 * lists and the backend's database. Faults added to the backend replace or delay single answers.
 * Since answers arrive asynchronously, a check that nothing happens needs a short pumped wait
 * before it.
 */
#include "mln/billing/Billing.h"

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/StoreKit/LocalStore.h"
#include "Platform/StoreKit/StoreKit.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/UI/AlertView.h"
#include "Tessel/io/PathName.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tools/Backend/Settings.h"
#include "Tessel/util/JSON.h"
#include "mln/billing/BillingBackendTest.h"
#include "mln/billing/BillingRecords.h"
#include "mln/billing/InternalProduct.h"
#include "mln/billing/storekit/StoreKitBillingObserver.h"
#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/core/HttpRateLimiter.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/Session.h"
#include "Platform/Testing/FunctionRef.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace mln
{
namespace
{
using plat::storekit::ProductKind;

// Only auto-renewable products get a subscription period; the service reports this one as MONTH.
plat::storekit::Product storeProduct(const std::string& id, ProductKind kind, const std::string& price)
{
    plat::storekit::Product product;
    product.productIdentifier = id;
    product.price = price;
    product.localizedTitle = "Title of " + id;
    product.localizedDescription = "About " + id;
    product.kind = kind;
    if (kind == ProductKind::kAutoRenewable)
        product.subscriptionPeriod = plat::storekit::SubscriptionPeriod {2, 1};
    return product;
}

// What a purchase reported. The error callback fills both error and status, the success callback
// only the status, so a test that expects success should also look at the error or the exact
// status.
struct Outcome
{
    std::optional<Billing::PurchaseInfo::PurchaseStatus> status;
    std::optional<Billing::ErrorCode> error;
    std::string transactionId;
    std::string purchaseId;
    bool done() const { return status.has_value() || error.has_value(); }
};

// The billing service against the backend program (its own, so that a test may restart it)
// and the local store kit in a folder of the test's own.
class BillingServiceTests : public ::testing::Test
{
protected:
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::shared_ptr<Session> session;
    std::unique_ptr<Billing> billing;
    std::string folder;
    std::vector<Billing::PurchaseInfo> updates;
    std::vector<std::pair<std::string, std::string>> promoted;

    // Order matters: the folder must exist before the app data and store paths point into it, the
    // store needs its products before a service asks for them, and the backend must run before the
    // catalog and the player can be sent to it.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so this must be a modifiable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/mln-billing-XXXXXX";
        folder = mkdtemp(pattern);
        io::detail::setAppdataPath(folder);
        Cloud::setRequestTimeout(10000);
        // The run loop and the alerts are shared by the whole process, so leftovers from an
        // earlier test are cleared first.
        plat::RunLoop::Main().Reset();
        plat::ui::AlertView::DismissAll();
        plat::storekit::SetStoreFolder(folder + "/StoreKit");
        // These identifiers must equal the iTunes product names in the catalog below, as that is
        // how the service matches the two.
        plat::storekit::SetProducts({storeProduct("com.cobble.gems", ProductKind::kConsumable, "0.99"),
            storeProduct("com.cobble.unlock", ProductKind::kNonConsumable, "4.99"), storeProduct("com.cobble.vip", ProductKind::kAutoRenewable, "2.99")});
        server = std::make_unique<plat::testing::BackendProcess>();
        putCatalog("gems", R"({"name": "gems", "id": "gems", "type": "CONSUMABLE",
            "properties": [{"type": "ITEM", "name": "gem", "value": "25"}],
            "simulatorStoreProduct": {"name": "sim.gems", "id": "sim-gems", "storeProduct": {"defaultPrice": {"currency": "USD", "value": 990000}}},
            "itunesStoreProduct": {"name": "com.cobble.gems", "id": "itunes-gems"}})");
        putCatalog("unlock", R"({"name": "unlock", "id": "unlock", "type": "NON_CONSUMABLE",
            "simulatorStoreProduct": {"name": "sim.unlock", "id": "sim-unlock"},
            "itunesStoreProduct": {"name": "com.cobble.unlock", "id": "itunes-unlock"}})");
        // Has no simulator product, so the simulator lists two products where the app store lists
        // three.
        putCatalog("vip", R"({"name": "vip", "id": "vip", "type": "SUBSCRIPTION",
            "itunesStoreProduct": {"name": "com.cobble.vip", "id": "itunes-vip"}})");
        signIn(true);
    }

    // Takes things down in the reverse of their dependence: the service before its session, then
    // the events they left, then the store and the backend. The folder goes last, once the paths
    // no longer point into it.
    void TearDown() override
    {
        billing.reset();
        session.reset();
        lang::event::process(0.0f);
        plat::storekit::ResetStore();
        plat::storekit::SetStoreFolder("");
        plat::ui::AlertView::DismissAll();
        plat::RunLoop::Main().Reset();
        server.reset();
        io::detail::setAppdataPath(".");
        std::filesystem::remove_all(folder);
    }

    // Writes straight into the backend's catalog. A service that has already started does not see
    // the change in these tests, so call this before Start.
    void putCatalog(const std::string& key, const std::string& product)
    {
        server->Control("PUT", "documents", backend::json {{"collection", "catalog"}, {"key", key}, {"value", backend::json::parse(product)}});
    }

    // A fresh sign-in registers a new player with an empty wallet; otherwise the account already
    // saved on this device is restored. Tests drop the service first, because it was given the old
    // session.
    void signIn(bool fresh)
    {
        IdentitySessionParameters parameters;
        parameters.ServerUrl = server->Url();
        parameters.ClientId = backend::Settings().clientId;
        parameters.ClientSecret = backend::Settings().clientSecret;
        parameters.ClientVersion = "1.4.0";
        parameters.Locale = "en_GB";
        session = std::make_shared<Session>(parameters);
        // Success and failure both end the wait; a failure then shows as an empty account id
        // instead of a 20 second timeout.
        bool done = false;
        if (fresh)
            session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        else
            session->restore([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_FALSE(session->getAccountId().empty());
    }

    // Returns false when the limit passes first. With a condition that is never true, it serves as
    // a plain wait that keeps frames running.
    bool PumpUntil(plat::testing::FunctionRef<bool()> done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return billing::testing::PumpFramesUntil(done, limit);
    }

    // Creates and initializes a service and reports whether it became ready. The update and
    // promotion callbacks append to the fixture's vectors, which are not cleared, so entries from
    // before a restart still count.
    bool Start(Billing::Provider provider)
    {
        Billing::preInitProvider();
        billing = std::make_unique<Billing>(session, provider);
        // Three states: empty while waiting, then true or false, so a refused start ends the wait
        // at once.
        std::optional<bool> ready;
        billing->initialize([&] { ready = true; }, [&](Billing::ErrorCode, const std::string&) { ready = false; },
            [this](const Billing::PurchaseInfo& info) { updates.push_back(info); },
            [this](const Billing::Product& product, const std::string& id) { promoted.emplace_back(product.getVirtualProductName(), id); });
        return PumpUntil([&] { return ready.has_value(); }) && *ready;
    }

    // A restart of the player: the service and the store kit's memory go, the store's files stay.
    bool Restart(Billing::Provider provider = Billing::DEFAULT)
    {
        // The old service must be gone before the store kit forgets its memory and a new one
        // starts observing it.
        billing.reset();
        lang::event::process(0.0f);
        plat::storekit::ReloadStore();
        return Start(provider);
    }

    // Null when the service does not list the name. The pointer leads into the service's product
    // list, so fetch it again after a restart.
    const Billing::Product* Find(const std::string& name)
    {
        for (const Billing::Product& product : billing->getProducts())
            if (product.getVirtualProductName() == name)
                return &product;
        return nullptr;
    }

    // Taps a button of the alert titled `title` once it shows.
    bool Tap(const std::string& title, const std::string& button)
    {
        // Shared ownership keeps the alert usable after it leaves the visible list.
        std::shared_ptr<plat::ui::AlertView> shown;
        PumpUntil([&] {
            for (const auto& alert : plat::ui::AlertView::Visible())
                if (alert->Title() == title)
                    shown = alert;
            return shown != nullptr;
        });
        // False means either that no such alert showed up in time or, further down, that it has no
        // button of that name.
        if (!shown)
            return false;
        for (size_t i = 0; i < shown->Buttons().size(); ++i)
            if (shown->Buttons()[i] == button)
                return shown->TapButton(static_cast<int>(i));
        return false;
    }

    // Runs one purchase to its first answer: it starts the purchase, taps the sheet and waits. A
    // null button means that no sheet is expected. PENDING counts as an answer too, so an outcome
    // can be done before the purchase is decided.
    Outcome Buy(const std::string& name, const char* sheetButton = "Buy", const char* sheetTitle = plat::storekit::kPurchaseSheetTitle)
    {
        // The callbacks write to this local by reference, which is why the function waits for an
        // answer before it returns.
        Outcome outcome;
        const Billing::Product* product = Find(name);
        EXPECT_NE(nullptr, product) << name;
        if (!product)
            return outcome;
        billing->purchase(
            *product,
            [&](const Billing::PurchaseInfo& info) {
                outcome.status = info.getStatus();
                outcome.transactionId = info.getTransactionId();
                outcome.purchaseId = info.getPurchaseId();
            },
            [&](Billing::ErrorCode code, const Billing::PurchaseInfo& info) {
                outcome.error = code;
                outcome.status = info.getStatus();
            });
        if (sheetButton)
        {
            EXPECT_TRUE(Tap(sheetTitle, sheetButton)) << name;
        }
        EXPECT_TRUE(PumpUntil([&] { return outcome.done(); })) << name;
        return outcome;
    }

    // The player's wallet entries in the backend's database, by kind.
    std::map<std::string, int> Stored()
    {
        // Counts by the stored type. Reading the database directly shows what the backend kept,
        // independently of the service's own lists, and only for the player signed in now.
        std::map<std::string, int> kinds;
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        for (const auto& entry : database->AllOf("wallet", session->getAccountId()))
            ++kinds[entry.value.value("type", "")];
        return kinds;
    }
    int StoredUsed(const std::string& item)
    {
        // Adds up the used amounts over the player's wallet entries. Entries without items and
        // items of other names add 0.
        int used = 0;
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        for (const auto& entry : database->AllOf("wallet", session->getAccountId()))
            for (const auto& record : entry.value["record"].value("items", backend::json::array()))
                used += record.value("name", "") == item ? record.value("used", 0) : 0;
        return used;
    }
};

TEST_F(BillingServiceTests, SimulatedPurchasesAnsweredInTheDialogReachTheWallet)
{
    ASSERT_TRUE(Start(Billing::SIMULATOR));
    // The subscription is missing because its catalog entry has no simulator product.
    ASSERT_EQ(2u, billing->getProducts().size());
    const Billing::Product* gems = Find("gems");
    ASSERT_NE(nullptr, gems);
    // The simulator formats the catalog's default price: 990000 micros in USD read "0.99 USD".
    EXPECT_EQ("0.99 USD", gems->getPrice().localizedPrice);
    EXPECT_EQ(990000u, gems->getPrice().priceAmountMicros);
    EXPECT_EQ(25u, gems->getItems().at("gem"));

    // The simulator asks through its own dialog, so the title differs from the store's purchase
    // sheet.
    const Outcome bought = Buy("gems", "Ok", "Payment Simulator");
    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, bought.status);
    ASSERT_EQ(1u, billing->getConsumables().size());
    EXPECT_EQ("gems", billing->getConsumables()[0].getVirtualProductName());
    EXPECT_EQ(25, billing->getConsumables()[0].getItems()[0].amount);

    const Outcome cancelled = Buy("unlock", "Cancel", "Payment Simulator");
    EXPECT_EQ(Billing::ERROR_PURCHASE_CANCELED, cancelled.error);
    EXPECT_TRUE(billing->getNonConsumables().empty());
    // The cancelled unlock leaves no trace at the backend; the consumable is the sole entry.
    EXPECT_EQ((std::map<std::string, int> {{"CONSUMABLE", 1}}), Stored());
}

TEST_F(BillingServiceTests, AppStorePurchasesAreValidatedAndOwnedAcrossRestarts)
{
    ASSERT_TRUE(Start(Billing::DEFAULT));
    ASSERT_EQ(3u, billing->getProducts().size());
    const Billing::Product* gems = Find("gems");
    ASSERT_NE(nullptr, gems);
    // This price comes from the store product, as the catalog's iTunes entry for gems has none.
    EXPECT_EQ("$0.99", gems->getPrice().localizedPrice);
    EXPECT_EQ("USD", gems->getPrice().currencyCode);
    EXPECT_EQ("com.cobble.gems", gems->getStoreProductName());
    EXPECT_EQ(Billing::SubscriptionPeriod::MONTH, Find("vip")->getSubscriptionPeriod().timePeriodUnit);

    // One product of each kind, since each ends up in a different wallet list.
    for (const char* name : {"gems", "unlock", "vip"})
    {
        const Outcome bought = Buy(name);
        EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, bought.status) << name;
        EXPECT_FALSE(bought.purchaseId.empty()) << name;
    }
    EXPECT_EQ(1u, billing->getConsumables().size());
    EXPECT_EQ(1u, billing->getNonConsumables().size());
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(1u, billing->getSubscriptions().size());
    EXPECT_TRUE(billing->getSubscriptions()[0].isActive());
    // Every store transaction was finished once the wallet had decided.
    EXPECT_TRUE(plat::storekit::PaymentQueue::Default().Transactions().empty());

    // The player and the backend restart.
    billing.reset();
    // With the backend process replaced as well, the wallet read below can only come from what it
    // had stored, not from memory.
    server->Stop();
    server->Start();
    signIn(false);
    ASSERT_TRUE(Restart());
    EXPECT_EQ(1u, billing->getConsumables().size());
    EXPECT_EQ("unlock", billing->getNonConsumables().at(0).getVirtualProductName());
    EXPECT_EQ(1u, billing->getSubscriptions().size());
    // The purchases were finished before the restart, so the store does not deliver them again and
    // no update is reported.
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ((std::map<std::string, int> {{"CONSUMABLE", 1}, {"NON_CONSUMABLE", 1}, {"SUBSCRIPTION", 1}}), Stored());
}

TEST_F(BillingServiceTests, RefusedAndRepeatedPurchasesGrantNothingTwice)
{
    ASSERT_TRUE(Start(Billing::DEFAULT));
    // The cases run in order on one player, and the stored counts add up: unlock, bought in the
    // third case, is still expected in the last. A case without an error expects success.
    struct Case
    {
        const char* name;
        std::function<void()> before;
        const char* product;
        std::optional<Billing::ErrorCode> error;
        std::map<std::string, int> stored;
    };
    const Case cases[] = {
        {"refused by the wallet",
            [this] {
                // The HTTP status is 200; the refusal stands in the body, and it is a final
                // decision rather than a failed request.
                backend::Fault fault;
                fault.path = "stores/itunes/purchase";
                fault.count = 1;
                fault.status = 200;
                fault.body = R"({"status": "VALIDATION_FAILED", "errorReason": "refused"})";
                server->AddFault(fault);
            },
            "gems", Billing::ERROR_FAILED, {}},
        {"a receipt not signed by the store", [] { plat::storekit::SetReceiptKey("forged"); }, "gems", Billing::ERROR_FAILED, {}},
        {"bought", [] { plat::storekit::SetReceiptKey(""); }, "unlock", std::nullopt, {{"NON_CONSUMABLE", 1}}},
        {"a non-consumable bought twice", [] {}, "unlock", std::nullopt, {{"NON_CONSUMABLE", 1}}},
        {"a consumable", [] {}, "gems", std::nullopt, {{"CONSUMABLE", 1}, {"NON_CONSUMABLE", 1}}},
    };
    for (const Case& c : cases)
    {
        c.before();
        const Outcome outcome = Buy(c.product);
        EXPECT_EQ(c.error, outcome.error) << c.name;
        if (!c.error)
        {
            EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, outcome.status) << c.name;
        }
        EXPECT_EQ(c.stored, Stored()) << c.name;
        // Refused purchases must also leave the queue, or the store would deliver them again at
        // the next start.
        EXPECT_TRUE(plat::storekit::PaymentQueue::Default().Transactions().empty()) << c.name;
    }
    EXPECT_EQ(1u, billing->getNonConsumables().size());

    // A consumable consumed beyond what it holds is refused and consumes nothing.
    std::optional<Billing::ErrorCode> failure;
    // Stays empty unless something is consumed, so the waits below can tell either answer.
    std::map<std::string, uint32_t> consumed;
    billing->consume(
        "gem", 26, [&](const std::map<std::string, uint32_t>& items) { consumed = items; },
        [&](Billing::ErrorCode code, const std::string&) { failure = code; });
    // Waiting for either answer lets a wrong success fail the check at once instead of running
    // into the limit.
    ASSERT_TRUE(PumpUntil([&] { return failure.has_value() || !consumed.empty(); }));
    EXPECT_EQ(Billing::ERROR_INSUFFICIENT_ITEMS, failure);
    EXPECT_EQ(0, StoredUsed("gem"));
    failure.reset();
    // Consuming the record itself takes what is left in it, 25 gems; the refused request for 26
    // must not have lowered that.
    billing->consume(
        billing->getConsumables().at(0), [&](const std::map<std::string, uint32_t>& items) { consumed = items; },
        [&](Billing::ErrorCode code, const std::string&) { failure = code; });
    ASSERT_TRUE(PumpUntil([&] { return failure.has_value() || !consumed.empty(); }));
    EXPECT_EQ((std::map<std::string, uint32_t> {{"gem", 25}}), consumed);
    EXPECT_EQ(25, StoredUsed("gem"));
    // A used-up record stays in the list with used equal to amount, 25 - 25 = 0.
    EXPECT_EQ(0, billing->getConsumables().at(0).getItems().at(0).amount - billing->getConsumables().at(0).getItems().at(0).used);
}

TEST_F(BillingServiceTests, APurchaseInterruptedBeforeValidationIsFinishedAtTheNextStart)
{
    // Bought at the store while no billing service ran (the player ended before validation).
    plat::storekit::PaymentQueue::Default().AddPayment(plat::storekit::Payment::WithProduct(storeProduct("com.cobble.gems", ProductKind::kConsumable, "0.99")));
    ASSERT_TRUE(Tap(plat::storekit::kPurchaseSheetTitle, "Buy"));
    PumpUntil([] { return !plat::storekit::PaymentQueue::Default().Transactions().empty(); });
    // Paid for but not finished: in this state the store hands the transaction to the next
    // observer.
    ASSERT_EQ(plat::storekit::TransactionState::kPurchased, plat::storekit::PaymentQueue::Default().Transactions().at(0)->transactionState);

    ASSERT_TRUE(Restart());
    // No purchase call of this service is waiting, so the result goes to the updates callback from
    // initialize.
    ASSERT_TRUE(PumpUntil([&] { return !updates.empty(); }));
    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, updates[0].getStatus());
    EXPECT_TRUE(PumpUntil([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
    EXPECT_EQ((std::map<std::string, int> {{"CONSUMABLE", 1}}), Stored());

    // A second restart shows that the purchase was really finished: no new update and no second
    // wallet entry.
    ASSERT_TRUE(Restart());
    // Leaves time for a wrong second delivery to arrive before the counts are checked.
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(1u, updates.size());
    EXPECT_EQ((std::map<std::string, int> {{"CONSUMABLE", 1}}), Stored());
}

TEST_F(BillingServiceTests, CancelledFailedAndDeferredPurchasesEndAsTheStoreSays)
{
    // Added before Start so that the service lists it. It shares the store product of unlock, and
    // its custom property makes the store ask for approval first.
    putCatalog("gift", R"({"name": "gift", "id": "gift", "type": "NON_CONSUMABLE",
        "properties": [{"type": "CUSTOM", "name": "simulatesAskToBuyInSandbox", "value": "true"}],
        "itunesStoreProduct": {"name": "com.cobble.unlock", "id": "itunes-unlock"}})");
    ASSERT_TRUE(Start(Billing::DEFAULT));

    EXPECT_EQ(Billing::ERROR_PURCHASE_CANCELED, Buy("gems", "Cancel").error);

    // The store stops selling a product the service still lists.
    plat::storekit::SetProducts({storeProduct("com.cobble.unlock", ProductKind::kNonConsumable, "4.99")});
    // No button is passed, because the store fails the purchase without showing a sheet.
    EXPECT_EQ(Billing::ERROR_FAILED, Buy("gems", nullptr).error);

    // Ask to buy: pending until the parent answers, then validated and granted.
    const Outcome asked = Buy("gift");
    // Pending arrives through the success callback with no error, and nothing is granted yet.
    EXPECT_EQ(Billing::PurchaseInfo::PENDING, asked.status);
    EXPECT_FALSE(asked.error);
    EXPECT_TRUE(Stored().empty());
    ASSERT_TRUE(plat::storekit::AnswerAskToBuy("com.cobble.unlock", true));
    // The purchase's own callback was already used for PENDING, so the later grant is reported to
    // the updates.
    ASSERT_TRUE(PumpUntil([&] { return !updates.empty(); }));
    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, updates.back().getStatus());
    EXPECT_EQ((std::map<std::string, int> {{"NON_CONSUMABLE", 1}}), Stored());
    EXPECT_TRUE(PumpUntil([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));

    plat::storekit::SetCanMakePayments(false);
    EXPECT_FALSE(billing->isEnabled());
    Outcome disabled;
    // Even with payments switched off and no success callback given, the call has to answer
    // through its error callback.
    billing->purchase(*Find("gems"), nullptr, [&](Billing::ErrorCode code, const Billing::PurchaseInfo&) { disabled.error = code; });
    ASSERT_TRUE(PumpUntil([&] { return disabled.done(); }));
    EXPECT_EQ(Billing::ERROR_FAILED, disabled.error);
}

TEST_F(BillingServiceTests, RestoresGrantWhatTheReceiptProvesAndEndWithoutItems)
{
    ASSERT_TRUE(Start(Billing::DEFAULT));
    // Gives false for an error and also when no answer comes, though the latter fails the
    // expectation inside as well.
    const auto restore = [this] {
        std::optional<bool> restored;
        billing->restorePurchases([&] { restored = true; }, [&](Billing::ErrorCode, const std::string&) { restored = false; });
        EXPECT_TRUE(PumpUntil([&] { return restored.has_value(); }));
        return restored.value_or(false);
    };
    // Having nothing to restore is a success, not an error.
    EXPECT_TRUE(restore());
    EXPECT_TRUE(billing->getNonConsumables().empty());

    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, Buy("unlock").status);
    // The wallet the server lost comes back from the signed receipt.
    server->Control("DELETE", "documents", backend::json {{"collection", "wallet"}, {"key", session->getAccountId()}});
    // With the receipts gone as well as the wallet, the backend has no record of the purchase left
    // to answer from.
    server->Control("DELETE", "documents", backend::json {{"collection", "receipts"}});
    ASSERT_TRUE(Restart());
    // The restart alone brings nothing back; it takes the explicit restore below.
    EXPECT_TRUE(billing->getNonConsumables().empty());
    EXPECT_TRUE(restore());
    EXPECT_EQ(1u, billing->getNonConsumables().size());
    EXPECT_EQ((std::map<std::string, int> {{"NON_CONSUMABLE", 1}}), Stored());
    // Restored items show up in the wallet lists without being announced as purchase updates.
    EXPECT_TRUE(updates.empty());

    // Another player on this device restores the purchase: the backend does not grant it twice.
    billing.reset();
    // A new account on the same device: the store's files stay, so its history still holds the
    // unlock.
    signIn(true);
    ASSERT_TRUE(Restart());
    // The restore itself succeeds; it merely grants nothing to this second player.
    EXPECT_TRUE(restore());
    EXPECT_TRUE(Stored().empty());

    // Affects the next restore only and must come back through the error callback.
    plat::storekit::FailNextRestore(plat::storekit::Error {7, "offline", "offline"});
    EXPECT_FALSE(restore());
    EXPECT_TRUE(PumpUntil([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
}

TEST_F(BillingServiceTests, ARestoreWhoseProviderThrowsEndsWithItsErrorAndTheNextOneRuns)
{
    ASSERT_TRUE(Start(Billing::DEFAULT));
    using Answer = std::pair<bool, std::string>;
    // Like the helper of the previous test, but it keeps the message, which is how the failures
    // are told apart here.
    const auto restore = [this] {
        std::optional<Answer> answer;
        billing->restorePurchases([&] { answer.emplace(true, ""); }, [&](Billing::ErrorCode, const std::string& message) { answer.emplace(false, message); });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        return answer.value_or(Answer(false, "no answer"));
    };
    // A damaged store file that the store kit reads when the restore asks it: the provider throws.
    {
        // The inner block closes the file, so its text is on disk before the store kit reads it.
        // "yesterday" stands where a readable date belongs.
        std::ofstream damaged(folder + "/StoreKit/store.json", std::ios::trunc);
        damaged << R"({"history": [{"productIdentifier": "com.cobble.unlock", "date": "yesterday"}]})";
    }
    // Drops the state held in memory, so that the next access reads the damaged file.
    plat::storekit::ReloadStore();
    const Answer failed = restore();
    EXPECT_FALSE(failed.first);
    // rfind with position 0 returns 0 only when the message starts with this prefix.
    EXPECT_EQ(0u, failed.second.rfind("Failed to restore purchases: ", 0)) << failed.second;
    // A message about a previous restore would mean that the call was turned away before it
    // reached the provider.
    EXPECT_EQ(std::string::npos, failed.second.find("previous restore")) << failed.second;

    // A sound store again; it forgot its observers with its memory, and the service's comes back.
    plat::storekit::ResetStore();
    billing::StoreKitBillingObserver::startObserving();
    // Succeeds only if the failed restore cleared its running state; the second call checks the
    // same after a success.
    EXPECT_EQ(Answer(true, ""), restore());
    EXPECT_TRUE(restore().first);
}

TEST_F(BillingServiceTests, PromotedPurchasesWaitForTheAppWhileItRunsAndWhileItStarts)
{
    // Promoted while the player starts: held until the service is ready, then offered to the app.
    plat::storekit::ReloadStore();
    // Promoted before a service exists, so the request has to be kept until one is ready.
    plat::storekit::PromoteProduct("com.cobble.unlock");
    ASSERT_TRUE(Start(Billing::DEFAULT));
    ASSERT_TRUE(PumpUntil([&] { return !promoted.empty(); }));
    EXPECT_EQ("unlock", promoted[0].first);
    // No purchase sheet may show until the app has agreed.
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());
    // The id handed to the promotion callback is the key for the answer; true lets the purchase go
    // on to the sheet.
    billing->completePromotedPurchase(promoted[0].second, true);
    ASSERT_TRUE(Tap(plat::storekit::kPurchaseSheetTitle, "Buy"));
    // A promoted purchase has no callbacks of its own, so its result comes as an update.
    ASSERT_TRUE(PumpUntil([&] { return !updates.empty(); }));
    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, updates[0].getStatus());
    EXPECT_EQ("unlock", updates[0].getProduct().getVirtualProductName());

    // Promoted while it runs; the app declines, and a second answer changes nothing.
    plat::storekit::PromoteProduct("com.cobble.gems");
    ASSERT_TRUE(PumpUntil([&] { return promoted.size() == 2; }));
    billing->completePromotedPurchase(promoted[1].second, false);
    // The first answer used up this id, so agreeing afterwards must not open a sheet.
    billing->completePromotedPurchase(promoted[1].second, true);
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());
    EXPECT_EQ((std::map<std::string, int> {{"NON_CONSUMABLE", 1}}), Stored());
}

TEST_F(BillingServiceTests, RefusedCallsAnswerThroughTheirOwnErrorCallback)
{
    using Failure = std::pair<Billing::ErrorCode, std::string>;
    std::vector<Failure> failures;
    // Shared by most calls in this test; order and count of the entries show which calls were
    // refused.
    const auto onError = [&](Billing::ErrorCode code, const std::string& message) { failures.emplace_back(code, message); };
    const auto failed = [&](size_t count) { return PumpUntil([&] { return failures.size() >= count; }); };

    // A store this platform lacks: no provider, so nothing starts, and the service stays uninitialized.
    billing = std::make_unique<Billing>(session, Billing::GOOGLE_PLAY);
    billing->initialize([] {}, onError, {});
    ASSERT_TRUE(failed(1));
    EXPECT_EQ(Failure(Billing::ERROR_FAILED, "Payment provider is not available."), failures.back());
    EXPECT_FALSE(billing->isInitialized());
    EXPECT_FALSE(billing->isEnabled());
    EXPECT_TRUE(billing->getProducts().empty());
    EXPECT_FALSE(billing->purchasesRestoredAutomatically());
    // These two calls have no error callback, so on a service that never initialized they must
    // simply do nothing.
    billing->setHeadlessMode();
    billing->completePromotedPurchase("promoted", true);

    billing->consume("gem", 1, {}, onError);
    // Consuming by item name and by record are separate overloads, and both must refuse with the
    // same message.
    billing->consume(billing::InternalConsumable(util::toJSON(R"({"productName": "gems", "id": "p1"})")), {}, onError);
    billing->restorePurchases([] {}, onError);
    // Four in total: the refused start and the three calls after it. The comparison below skips
    // the first entry.
    ASSERT_TRUE(failed(4));
    EXPECT_EQ((std::vector<Failure> {{Billing::ERROR_FAILED, "Failed to consume purchases: Billing object is not initialized."},
                  {Billing::ERROR_FAILED, "Failed to consume purchases: Billing object is not initialized."},
                  {Billing::ERROR_FAILED, "Failed to restore purchases: Billing object is not initialized."}}),
        std::vector<Failure>(failures.begin() + 1, failures.end()));
    std::optional<std::pair<Billing::ErrorCode, Billing::PurchaseInfo::PurchaseStatus>> refused;
    // Built by hand with an otherwise blank virtual product, so it is not in a provider's list.
    const billing::InternalProduct gems(billing::VirtualProduct(), {{"storeProductName", "com.cobble.gems"}});
    // A refused purchase answers with a purchase info of status FAILED instead of a message.
    billing->purchase(
        gems, [&](const Billing::PurchaseInfo&) { ADD_FAILURE() << "bought"; },
        [&](Billing::ErrorCode code, const Billing::PurchaseInfo& info) { refused.emplace(code, info.getStatus()); });
    ASSERT_TRUE(PumpUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(std::make_pair(Billing::ERROR_FAILED, Billing::PurchaseInfo::FAILED), *refused);

    // A second start while the first runs is refused by its own callback; the first goes on.
    failures.clear();
    billing = std::make_unique<Billing>(session, Billing::SIMULATOR);
    bool ready = false;
    billing->initialize([&] { ready = true; }, onError, {});
    billing->initialize([] { ADD_FAILURE() << "started twice"; }, onError, {});
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    // Exactly one failure, that of the second call; the running start must not hear about it.
    EXPECT_EQ((std::vector<Failure> {{Billing::ERROR_FAILED, "Failed to initialize: Blocking operation is ongoing"}}), failures);
    EXPECT_TRUE(billing->isInitialized());

    // A product the provider does not sell never reaches the store.
    refused.reset();
    billing->purchase(gems, {}, [&](Billing::ErrorCode code, const Billing::PurchaseInfo& info) { refused.emplace(code, info.getStatus()); });
    ASSERT_TRUE(PumpUntil([&] { return refused.has_value(); }));
    EXPECT_EQ(std::make_pair(Billing::ERROR_FAILED, Billing::PurchaseInfo::FAILED), *refused);
    // No dialog means that the purchase was turned down before the simulator was asked.
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());

    // A restore while another runs is refused; the first one still ends well.
    failures.clear();
    // The restores below have to finish with nobody there to tap a dialog.
    billing->setHeadlessMode(true);
    bool restored = false;
    billing->restorePurchases([&] { restored = true; }, onError);
    billing->restorePurchases([] { ADD_FAILURE() << "restored twice"; }, onError);
    ASSERT_TRUE(PumpUntil([&] { return restored; }));
    EXPECT_EQ((std::vector<Failure> {{Billing::ERROR_FAILED,
                  "Failed to restore purchases: Attempt to restore when previous restore request is not finished"}}),
        failures);
}

TEST_F(BillingServiceTests, ACatalogTheBackendRefusesEndsTheStartWithItsMessageAndALaterStartSucceeds)
{
    backend::Fault refused;
    refused.path = "player/catalog";
    // Only the first catalog request fails, so the second start reaches the real backend.
    refused.count = 1;
    refused.status = 503;
    refused.body = "busy";
    server->AddFault(refused);
    billing = std::make_unique<Billing>(session, Billing::SIMULATOR);
    std::optional<std::pair<Billing::ErrorCode, std::string>> failure;
    billing->initialize([] { ADD_FAILURE() << "started"; }, [&](Billing::ErrorCode code, const std::string& message) { failure.emplace(code, message); }, {});
    ASSERT_TRUE(PumpUntil([&] { return failure.has_value(); }));
    // The answer's body is passed on to the app as part of the message.
    EXPECT_EQ(std::make_pair(Billing::ERROR_FAILED, std::string("HTTP error: busy")), *failure);
    EXPECT_FALSE(billing->isInitialized());
    EXPECT_FALSE(billing->isEnabled());
    // Nothing blocks the next start, once the server error's back-off is over.
    for (const auto& request : server->Requests())
        HttpRateLimiter::onStatus(server->Url() + request.path, 200);
    bool ready = false;
    billing->initialize([&] { ready = true; }, [](Billing::ErrorCode code, const std::string& message) { ADD_FAILURE() << code << message; }, {});
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    EXPECT_TRUE(billing->isInitialized());
}

TEST_F(BillingServiceTests, AServiceDestroyedWithRequestsOutstandingCallsNothingAfterwards)
{
    ASSERT_TRUE(Start(Billing::SIMULATOR));
    // Shared by the purchase and the consumption below; any callback after the service is gone
    // sets it.
    bool called = false;
    billing->purchase(
        *Find("gems"), [&](const Billing::PurchaseInfo&) { called = true; }, [&](Billing::ErrorCode, const Billing::PurchaseInfo&) { called = true; });
    backend::Fault slow;
    // Delays the answer by 300 ms, so the consume request is still on its way when the service is
    // destroyed.
    slow.kind = backend::Fault::Kind::Slow;
    slow.path = "player/wallet/consume";
    slow.count = 1;
    slow.milliseconds = 300;
    server->AddFault(slow);
    billing->consume(
        "gem", 1, [&](const std::map<std::string, uint32_t>&) { called = true; }, [&](Billing::ErrorCode, const std::string&) { called = true; });
    // Holds on to the dialog so that it can still be tapped after its service is gone.
    std::shared_ptr<plat::ui::AlertView> dialog;
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& alert : plat::ui::AlertView::Visible())
            dialog = alert->Title() == "Payment Simulator" ? alert : dialog;
        return dialog != nullptr;
    }));
    billing.reset();
    // An answer for a purchase whose service no longer exists must neither crash nor reach a
    // callback.
    dialog->TapButton(0);
    // Twice the delay of the slow answer, so the late reply has come in before the flag is
    // checked.
    PumpUntil([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_FALSE(called);
}

TEST_F(BillingServiceTests, APurchaseWithoutItsOwnSuccessCallbackReportsToTheUpdatesAndARefundedOneToNobody)
{
    ASSERT_TRUE(Start(Billing::DEFAULT));
    // No callbacks of its own: its success goes where store transactions of no purchase go.
    billing->purchase(*Find("gems"), {}, {});
    ASSERT_TRUE(Tap(plat::storekit::kPurchaseSheetTitle, "Buy"));
    ASSERT_TRUE(PumpUntil([&] { return !updates.empty(); }));
    ASSERT_EQ(1u, updates.size());
    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, updates[0].getStatus());
    EXPECT_EQ("gems", updates[0].getProduct().getVirtualProductName());

    // The wallet calls the purchase cancelled at the store: refunded, which no callback hears.
    backend::Fault refunded;
    refunded.path = "stores/itunes/purchase";
    refunded.count = 1;
    refunded.status = 200;
    refunded.body = R"({"status": "CANCELLED"})";
    server->AddFault(refunded);
    // Counts validations that have ended. No callback is expected here, so this is the sign that
    // the wallet has answered.
    billing::testing::FinishedValidations finished;
    std::vector<Billing::PurchaseInfo::PurchaseStatus> outcomes;
    billing->purchase(
        *Find("unlock"), [&](const Billing::PurchaseInfo& info) { outcomes.push_back(info.getStatus()); },
        [&](Billing::ErrorCode, const Billing::PurchaseInfo& info) { outcomes.push_back(info.getStatus()); });
    ASSERT_TRUE(Tap(plat::storekit::kPurchaseSheetTitle, "Buy"));
    ASSERT_TRUE(PumpUntil([&] { return finished.count == 1; }));
    // Gives a wrongly sent callback time to arrive after the validation has ended.
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(outcomes.empty());
    // Still only the gems from before; the refunded unlock added none.
    EXPECT_EQ(1u, updates.size());
    EXPECT_TRUE(billing->getNonConsumables().empty());
}

TEST_F(BillingServiceTests, AnUndecidedValidationKeepsThePurchaseWaitingUntilTheRetryDecidesIt)
{
    ASSERT_TRUE(Start(Billing::DEFAULT));
    backend::Fault undecided;
    undecided.path = "stores/itunes/purchase";
    undecided.count = 1;
    // Unlike a 200 with VALIDATION_FAILED in its body, this 404 decides nothing, so the purchase
    // is kept for another try.
    undecided.status = 404;
    undecided.body = "{}";
    server->AddFault(undecided);
    std::vector<Billing::PurchaseInfo::PurchaseStatus> outcomes;
    // Created before the purchase so that its validation is counted.
    billing::testing::FinishedValidations finished;
    billing->purchase(
        *Find("unlock"), [&](const Billing::PurchaseInfo& info) { outcomes.push_back(info.getStatus()); },
        [&](Billing::ErrorCode, const Billing::PurchaseInfo& info) { outcomes.push_back(info.getStatus()); });
    ASSERT_TRUE(Tap(plat::storekit::kPurchaseSheetTitle, "Buy"));
    // Waiting calls nothing; the purchase stays open at the store.
    ASSERT_TRUE(PumpUntil([&] { return finished.count == 1; }));
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(Stored().empty());
    // The transaction has to stay unfinished while undecided; finishing it now would lose the
    // purchase if the player ended.
    EXPECT_FALSE(plat::storekit::PaymentQueue::Default().Transactions().empty());
    // Moves the event processor forward in one step, so the delayed retry comes due without a real
    // wait. The fault was good for one answer, so this time the backend decides.
    lang::event::process(31.0f);
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    // The purchase's own callback is kept through the waiting and is called once; the updates stay
    // empty because it took the result.
    EXPECT_EQ((std::vector<Billing::PurchaseInfo::PurchaseStatus> {Billing::PurchaseInfo::SUCCEEDED}), outcomes);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ((std::map<std::string, int> {{"NON_CONSUMABLE", 1}}), Stored());
    EXPECT_TRUE(PumpUntil([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
}
}
}
