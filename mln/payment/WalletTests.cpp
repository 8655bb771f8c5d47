/*
 * Drives Wallet objects against the test backend and checks what their callbacks report, which
 * vouchers a wallet keeps and which ids the registry holds. A test scripts the answers of the
 * state and consume paths with overrides or a dropped connection, starts a call through Fetch() or
 * Consume(), and pumps events until a callback has filled a WalletOutcome. The outcome means
 * something after that wait, not before it. Where a test scripts several answers, it clears the
 * earlier override before setting the next.
 */
#include "mln/payment/Wallet.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/util/RegistryAccessor.h"
#include "Tools/Backend/Faults.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace mln
{
namespace
{
// Optionals tell an answer that has not come from one that came empty: an empty voucher list still
// sets ids, and done() turns true.
struct WalletOutcome
{
    std::optional<std::vector<std::string>> ids;
    // Set together with ids when a consumption succeeds; a fetch leaves it unset.
    std::optional<std::string> consumed;
    std::optional<std::pair<int, std::string>> error;
    bool done() const { return ids || consumed || error; }
};

// Keeps the order and any duplicates, so comparing the result with a list of ids checks the order
// as well.
std::vector<std::string> idsOf(const std::vector<Payment::Voucher>& vouchers)
{
    std::vector<std::string> ids;
    for (const auto& voucher : vouchers)
        ids.push_back(voucher.getId());
    return ids;
}

class WalletTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    // Wallets borrow the service by reference. They are locals of the test bodies, so they are
    // gone before TearDown() releases it.
    std::unique_ptr<core::AsyncServiceBase> service;

    void SetUp() override
    {
        CloudFixture::SetUp();
        service = std::make_unique<core::AsyncServiceBase>("WalletTest");
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Either callback ends the wait, so a refused registration does not have to run into the
        // pump's limit.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        service.reset();
        session.reset();
        CloudFixture::TearDown();
    }
    // Pumps until one of the callbacks has run, so they can write to a local by reference.
    WalletOutcome Fetch(Wallet& wallet)
    {
        WalletOutcome outcome;
        wallet.fetch([&](const std::vector<Payment::Voucher>& vouchers) { outcome.ids = idsOf(vouchers); },
            [&](int code, const std::string& text) { outcome.error = std::make_pair(code, text); });
        EXPECT_TRUE(PumpUntil([&] { return outcome.done(); }));
        return outcome;
    }
    // Returns without waiting, unlike Fetch(), so that a test can look at the requests before the
    // answer. The callbacks hold the outcome by reference: the caller must keep it alive until one
    // of them has run.
    void Consume(Wallet& wallet, const std::string& id, WalletOutcome& outcome)
    {
        wallet.consumeVoucher(
            id,
            [&outcome](const std::string& voucherId, const std::vector<Payment::Voucher>& vouchers) {
                outcome.consumed = voucherId;
                outcome.ids = idsOf(vouchers);
            },
            [&outcome](int code, const std::string& text) { outcome.error = std::make_pair(code, text); });
    }
    // Equal strings before and after a call show that the stored file was left as it was. A file
    // that cannot be opened reads as an empty string.
    std::string RegistryBytes()
    {
        std::ifstream in(folder + "/tessel.registry", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(WalletTests, VoucherElementsAreReadByTheirTypes)
{
    // Of the five elements a and b are complete. The second has no id and the third has a number
    // for one; both are passed over without an error. The last, c, has an id but no "consumable",
    // and that ends the reading.
    backend.Override("GET", "/wallet/3.0/state", 200,
        R"({"vouchers":[{"id":"a","productId":"gems","consumable":true,"subscription":"true","sourceType":"Reward",
            "sourceId":"s","expires":1700000000,"clientData":{"n":1}},{"productId":"x","consumable":true},{"id":7},
            {"id":"b","productId":"unlock","consumable":false,"subscription":true,"sourceType":"gift"},
            {"id":"c","productId":"late"}]})");
    Wallet wallet(session, "Simulator", *service);
    const WalletOutcome outcome = Fetch(wallet);
    // The element without "consumable" fails the whole answer; what came before it stays.
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(-4, outcome.error->first);
    // A position of 0 means that the message begins with this text; what the parser adds after it
    // is left open.
    EXPECT_EQ(0u, outcome.error->second.find("Response JSON parsing failed: "));
    ASSERT_EQ((std::vector<std::string> {"a", "b"}), idsOf(wallet.getVouchers()));
    const Payment::Voucher& first = wallet.getVouchers()[0];
    // The flag was sent as the string "true", which does not count; the second voucher sends the
    // boolean and does become renewable.
    EXPECT_FALSE(first.isAutorenewable());
    EXPECT_EQ(Payment::Voucher::REWARD, first.getSourceType());
    EXPECT_EQ("s", first.getSourceId());
    EXPECT_EQ(1700000000u, first.getExpirationTime());
    // Client data is kept as text: the number 1 comes back as "1".
    EXPECT_EQ("1", first.getClientData().at("n"));
    const Payment::Voucher& second = wallet.getVouchers()[1];
    EXPECT_TRUE(second.isAutorenewable());
    EXPECT_FALSE(second.isConsumable());
    // "gift" is not a known source type and falls back to OTHER instead of failing the voucher.
    EXPECT_EQ(Payment::Voucher::OTHER, second.getSourceType());
    // A voucher sent without "expires" reports 0.
    EXPECT_EQ(0u, second.getExpirationTime());
    // Everything after the question mark is compared, so a further query parameter would fail
    // here.
    EXPECT_EQ("provider=Simulator", backend.RequestsTo("/wallet/3.0/state").back().target.substr(backend.RequestsTo("/wallet/3.0/state").back().target.find('?') + 1));
}

TEST_F(WalletTests, StateAnswersAndFailures)
{
    Wallet wallet(session, "Simulator", *service);
    backend.Override("GET", "/wallet/3.0/state", 200, R"({"vouchers":[{"id":"a","productId":"gems","consumable":true}]})");
    // Sets the starting list that the answer without vouchers below must leave in place.
    EXPECT_EQ(std::optional<std::vector<std::string>>({"a"}), Fetch(wallet).ids);
    // Any answer without a voucher list leaves the list as it was, whatever its status.
    backend.ClearOverrides();
    backend.Override("GET", "/wallet/3.0/state", 503, R"({"other":1})");
    EXPECT_EQ(std::optional<std::vector<std::string>>({"a"}), Fetch(wallet).ids);
    backend.ClearOverrides();
    LiftRateLimits();
    // Status 200 does not help a body that is not JSON: the fetch fails with the same code as a
    // malformed voucher.
    backend.Override("GET", "/wallet/3.0/state", 200, "<html>busy</html>");
    const WalletOutcome page = Fetch(wallet);
    ASSERT_TRUE(page.error);
    EXPECT_EQ(-4, page.error->first);
    EXPECT_EQ(0u, page.error->second.find("Response JSON parsing failed: "));
    backend.ClearOverrides();
    backend::Fault drop;
    drop.kind = backend::Fault::Kind::Drop;
    drop.path = "/wallet/3.0/state";
    drop.count = 1;
    backend.AddFault(drop);
    const WalletOutcome lost = Fetch(wallet);
    ASSERT_TRUE(lost.error);
    // A dropped fetch is reported as 500, whereas a dropped consumption carries -1 and the voucher
    // id.
    EXPECT_EQ(500, lost.error->first);
    // A voucher whose consumption is recorded is not offered again.
    backend.ClearOverrides();
    backend.Override("GET", "/wallet/3.0/state", 200,
        R"({"vouchers":[{"id":"a","productId":"gems","consumable":true},{"id":"b","productId":"gems","consumable":true}]})");
    // Recording "a" moves it from the list handed to the callback to the pending vouchers; "b" is
    // still offered.
    wallet.saveUnconsumedVoucher("a");
    EXPECT_EQ(std::optional<std::vector<std::string>>({"b"}), Fetch(wallet).ids);
    ASSERT_EQ(1u, wallet.getPendingVouchers().size());
    EXPECT_EQ("a", wallet.getPendingVouchers()[0].getId());
    // A recorded voucher is passed over before its members are read: lacking one fails nothing.
    for (const char* recorded : {R"({"id":"a","productId":"gems"})", R"({"id":"a","consumable":"yes"})"})
    {
        backend.ClearOverrides();
        backend.Override("GET", "/wallet/3.0/state", 200,
            std::string(R"({"vouchers":[)") + recorded + R"(,{"id":"b","productId":"gems","consumable":true}]})");
        EXPECT_EQ(std::optional<std::vector<std::string>>({"b"}), Fetch(wallet).ids) << recorded;
        // "a" is still recorded from above, but neither of its incomplete forms makes a pending
        // voucher.
        EXPECT_TRUE(wallet.getPendingVouchers().empty());
    }
}

TEST_F(WalletTests, ConsumeAnswersBecomeCodes)
{
    Wallet wallet(session, "Simulator", *service);
    const struct
    {
        int status;
        int code;
    } cases[] = {{403, -5}, {406, -2}, {404, -1}, {201, -1}};
    for (const auto& c : cases)
    {
        backend.ClearOverrides();
        LiftRateLimits();
        backend.Override("POST", "/wallet/3.0/consume", c.status, R"({"error":"no"})");
        WalletOutcome outcome;
        Consume(wallet, "v", outcome);
        ASSERT_TRUE(PumpUntil([&] { return outcome.done(); })) << c.status;
        ASSERT_TRUE(outcome.error) << c.status;
        EXPECT_EQ(c.code, outcome.error->first) << c.status;
        // The body of a refused request reaches the caller unchanged as the error text.
        EXPECT_EQ(R"({"error":"no"})", outcome.error->second) << c.status;
    }
    backend.ClearOverrides();
    LiftRateLimits();
    // The answer names only "w", the voucher that is left. The consumed id "v" must therefore come
    // from the request.
    backend.Override("POST", "/wallet/3.0/consume", 200, R"({"vouchers":[{"id":"w","productId":"gems","consumable":true}]})");
    WalletOutcome done;
    Consume(wallet, "v", done);
    ASSERT_TRUE(PumpUntil([&] { return done.done(); }));
    EXPECT_EQ(std::optional<std::string>("v"), done.consumed);
    EXPECT_EQ(std::optional<std::vector<std::string>>({"w"}), done.ids);
    const auto body = backend::json::parse(backend.RequestsTo("/wallet/3.0/consume").back().body);
    // The whole object is compared, so an additional member in the request would fail as well.
    EXPECT_EQ((backend::json {{"id", "v"}, {"provider", "Simulator"}}), body);

    // A connection that fails reports the voucher id.
    backend.ClearOverrides();
    backend::Fault drop;
    drop.kind = backend::Fault::Kind::Drop;
    drop.path = "/wallet/3.0/consume";
    drop.count = 1;
    backend.AddFault(drop);
    WalletOutcome lost;
    Consume(wallet, "gone", lost);
    ASSERT_TRUE(PumpUntil([&] { return lost.done(); }));
    ASSERT_TRUE(lost.error);
    EXPECT_EQ(-1, lost.error->first);
    EXPECT_EQ("gone", lost.error->second);
}

TEST_F(WalletTests, ConsumptionsRunOneAtATimeInOrder)
{
    Wallet wallet(session, "Simulator", *service);
    std::vector<std::string> answered;
    for (const char* id : {"first", "second", "third"})
    {
        // The id is captured by value because the loop variable is gone when the answers come. No
        // success callback is given: the backend knows none of these vouchers and refuses each
        // with -1.
        wallet.consumeVoucher(id, nullptr, [&answered, id](int code, const std::string&) {
            EXPECT_EQ(-1, code);
            answered.push_back(id);
        });
    }
    // Only the first goes at once; each next one after the answer before it.
    ASSERT_TRUE(PumpUntil([&] { return answered.size() == 3; }));
    EXPECT_EQ((std::vector<std::string> {"first", "second", "third"}), answered);
    const auto requests = backend.RequestsTo("/wallet/3.0/consume");
    ASSERT_EQ(3u, requests.size());
    // A request without an id yields an empty string and shows up as a mismatch, not as an
    // exception.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(answered[i], backend::json::parse(requests[i].body).value("id", ""));
}

TEST_F(WalletTests, AServerErrorIsTriedAgainAfterThirtySeconds)
{
    Wallet wallet(session, "Simulator", *service);
    // The last argument limits the override to one request, so the second attempt gets the
    // backend's own answer.
    backend.Override("POST", "/wallet/3.0/consume", 503, "{}", 1);
    WalletOutcome retried;
    Consume(wallet, "first", retried);
    ASSERT_TRUE(PumpUntil([&] { return backend.RequestsTo("/wallet/3.0/consume").size() == 1; }));
    // Leaves time for the 503 to be handled; the caller must hear nothing of it and no second
    // request may go out yet.
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(retried.done());
    EXPECT_EQ(1u, backend.RequestsTo("/wallet/3.0/consume").size());
    LiftRateLimits();
    // Hands the event system 30.5 seconds in one step, just past the delay, so the test does not
    // have to wait that long.
    lang::event::process(30.5f);
    ASSERT_TRUE(PumpUntil([&] { return retried.done(); }));
    EXPECT_EQ(2u, backend.RequestsTo("/wallet/3.0/consume").size());
    // The backend's own answer this time: an unknown voucher.
    ASSERT_TRUE(retried.error);
    EXPECT_EQ(-1, retried.error->first);
}

TEST_F(WalletTests, ADestroyedWalletCallsNoneOfItsQueuedCallbacks)
{
    bool called = false;
    {
        // The inner scope destroys the wallet before any event is pumped, while the flag the
        // callbacks would set lives on outside it.
        Wallet wallet(session, "Simulator", *service);
        for (int i = 0; i < 3; ++i)
        {
            wallet.consumeVoucher(
                "v" + std::to_string(i), [&](const std::string&, const std::vector<Payment::Voucher>&) { called = true; },
                [&](int, const std::string&) { called = true; });
        }
    }
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(called);
}

TEST_F(WalletTests, TheRecoveryListKeepsItsIdsAcrossWalletsAndVersions)
{
    {
        Wallet wallet(session, "Simulator", *service);
        wallet.saveUnconsumedVoucher("A");
        // Saving an id that is already recorded adds no second entry.
        wallet.saveUnconsumedVoucher("A");
        wallet.saveUnconsumedVoucher("B");
        EXPECT_EQ((std::vector<std::string> {"A", "B"}), wallet.getUnconsumedVouchers());
    }
    // One list for every wallet, whatever its provider; it outlives them.
    Wallet other(session, "iOSStore", *service);
    EXPECT_EQ((std::vector<std::string> {"A", "B"}), other.getUnconsumedVouchers());
    const std::string before = RegistryBytes();
    other.removeUnconsumedVoucher("absent");
    EXPECT_EQ(before, RegistryBytes());

    {
        // The inner scope closes the writing accessor before the wallet reads the registry again.
        util::RegistryAccessor accessor(true);
        accessor.registry()[Wallet::registryKey]["recovery"]["consume"] = util::toJSON(R"(["A","B","A",""])");
    }
    EXPECT_EQ((std::vector<std::string> {"A", "B", "A"}), other.getUnconsumedVouchers());
    // Removal takes out the first match only: A, B, A becomes B, A.
    other.removeUnconsumedVoucher("A");
    EXPECT_EQ((std::vector<std::string> {"B", "A"}), other.getUnconsumedVouchers());
    // The empty id is stored, so saving it writes nothing.
    const std::string withEmpty = RegistryBytes();
    other.saveUnconsumedVoucher("");
    EXPECT_EQ(withEmpty, RegistryBytes());

    {
        util::RegistryAccessor accessor(true);
        accessor.registry()[Wallet::registryKey]["recovery"] = util::toJSON(R"({"version":2,"consume":["Z"],"extra":1})");
    }
    // A list stored under version 2 is not read at all, so "Z" does not appear.
    EXPECT_TRUE(other.getUnconsumedVouchers().empty());
    other.saveUnconsumedVoucher("X");
    util::RegistryAccessor accessor(false);
    // Saving replaced the whole foreign node: "Z" and "extra" are gone and the version is back to
    // 1.
    EXPECT_EQ(R"({"consume":["X"],"version":1})", accessor.registry()[Wallet::registryKey]["recovery"].toString(false));
}
}
}
