/*
 * Kills one process in the middle of consuming a voucher and checks that a later start completes
 * the consumption exactly once. The fixture's test launches its own binary again with a filter
 * that picks the disabled test, which buys, asks for the consumption and sends the voucher id back
 * through a pipe. The two processes share the data folder and the backend, so what the killed one
 * left behind is what the parent's session and payment service find. The order matters: the child
 * has to be dead before the backend accepts consumptions again.
 */
#include "mln/payment/Payment.h"

#include "Tessel/io/PathName.h"
#include "mln/core/Application.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/payment/PaymentImpl.h"
#include "mln/payment/Wallet.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"
#include "Platform/Testing/FunctionRef.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace mln
{
namespace
{
const char* const recoveryCatalog = "{\"products\":[{\"productId\":\"gems\",\"storeProductId\":\"com.cobble.gems\","
                                    "\"consumable\":true,\"productToken\":\"tok-gems\",\"referencePrice\":0.99}]}";

// The condition is asked once more after the loop, so one met by the last update still counts. It
// runs many times and has to be repeatable.
bool pumpUntil(plat::testing::FunctionRef<bool()> done, std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        Application::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// An unset variable reads as an empty string, because a std::string must not be built from a null
// pointer.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The first run of the app, started by the test below in a process of its own: it buys, asks to
// consume the voucher it got and says so on the pipe; the test kills it before the consumption
// is confirmed.
TEST(DISABLED_PaymentRecoveryChild, BuysAndConsumesUntilKilled)
{
    // This is the parent's own folder, set before the session is created, so that the player and
    // the consumption record land where the parent will look for them.
    io::detail::setAppdataPath(environment("PAYMENT_CHILD_FOLDER"));
    IdentitySessionParameters parameters;
    parameters.ServerUrl = environment("PAYMENT_CHILD_SERVER");
    parameters.ClientId = environment("PAYMENT_CHILD_CLIENT");
    parameters.ClientSecret = environment("PAYMENT_CHILD_SECRET");
    parameters.ClientVersion = "1.4.0";
    parameters.Locale = "en_GB";
    parameters.DistributionChannel = "AppStore";
    parameters.BuildId = "build-77";
    // The number stays valid in this process because descriptors made by pipe() are inherited
    // across execve.
    const int pipe = std::atoi(environment("PAYMENT_CHILD_PIPE").c_str());

    auto session = std::make_shared<Session>(parameters);
    bool signedIn = false;
    // The error callback does nothing, so a refused registration shows up as a timeout of the wait
    // below.
    session->registerPlayer([&] { signedIn = true; }, [&](Session::ErrorCode) {});
    ASSERT_TRUE(pumpUntil([&] { return signedIn; }));
    Payment payment(session, "com.cobble.cart", "Simulator", true);
    // Without stealth mode the simulator asks for confirmation in a dialog, and nothing here would
    // tap it.
    payment.setStealthMode();
    bool ready = false;
    ASSERT_EQ(Payment::ERROR_NONE, payment.initialize([&](const std::string&) { ready = true; },
                                       [](Payment::ErrorCode, const std::string&) {}, [](const Payment::Info&) {}));
    ASSERT_TRUE(pumpUntil([&] { return ready; }));
    std::string voucherId;
    ASSERT_EQ(Payment::ERROR_NONE,
        payment.purchaseProduct(
            payment.getCatalog().at(0), [&](const Payment::Info& info) { voucherId = info.getVoucherId(); },
            [](Payment::ErrorCode, const Payment::Info&) {}, nullptr));
    ASSERT_TRUE(pumpUntil([&] { return !voucherId.empty(); }));
    // The purchase answers with an id, but consumeVoucher takes a Voucher, which is read from the
    // fetched wallet.
    bool fetched = false;
    ASSERT_EQ(Payment::ERROR_NONE,
        payment.fetchWallet([&](const std::string&) { fetched = true; }, [](Payment::ErrorCode, const std::string&) {}));
    ASSERT_TRUE(pumpUntil([&] { return fetched; }));
    ASSERT_EQ(1u, payment.getVouchers().size());
    ASSERT_EQ(Payment::ERROR_NONE, payment.consumeVoucher(payment.getVouchers()[0], nullptr, nullptr));
    // The newline tells the reader that the id is complete. It is sent only after consumeVoucher
    // has accepted the request, so the kill cannot come before that.
    const std::string line = voucherId + "\n";
    ASSERT_EQ(static_cast<ssize_t>(line.size()), ::write(pipe, line.data(), line.size()));
    // Returning would end the process in an orderly way. The loop keeps it updating until the
    // signal arrives.
    for (;;)
        pumpUntil([] { return false; }, std::chrono::seconds(1));
}

class PaymentVoucherRecovery : public testing::CloudFixture
{
protected:
    // The field comes back as JSON text: a boolean reads as true, a count as 1, and a string would
    // keep its quotes. A voucher that is not stored gives an empty string.
    std::string StoredField(const std::string& playerId, const std::string& voucherId, const char* field)
    {
        return backend.Inspect([&](backend::Database& db) {
            const auto voucher = db.Get("vouchers", playerId, voucherId);
            return voucher ? (*voucher)[field].dump() : std::string();
        });
    }
    // The player whose session the registry holds.
    std::shared_ptr<Session> RestoredSession()
    {
        auto session = std::make_shared<Session>(Parameters());
        bool restored = false;
        session->restore([&] { restored = true; }, [](Session::ErrorCode) {});
        // EXPECT is used because the ASSERT macros cannot return from a function that has a value
        // to return.
        EXPECT_TRUE(PumpUntil([&] { return restored; }));
        return session;
    }
    // A separate Wallet over the same session and provider name reads the list, so the result does
    // not depend on the Payment object being tested.
    std::vector<std::string> RecoveryList(const std::shared_ptr<Session>& session)
    {
        core::AsyncServiceBase service("RecoveryListTest");
        return Wallet(session, "Simulator", service).getUnconsumedVouchers();
    }
};

TEST_F(PaymentVoucherRecovery, AConsumptionKilledBeforeItsAnswerIsFinishedOnceAtTheNextStart)
{
    backend.SetPaymentCatalog("Simulator", recoveryCatalog);
    // The consumption the first run asks for never gets through.
    backend.Override("POST", "/wallet/3.0/consume", 503, "{}");
    // The child writes to channel[1] and the parent reads from channel[0].
    int channel[2];
    ASSERT_EQ(0, ::pipe(channel));
    // Everything the child needs is built before the fork: after it only exec runs.
    std::vector<std::string> variables = {"PAYMENT_CHILD_FOLDER=" + folder, "PAYMENT_CHILD_SERVER=" + backend.ServerUrl(),
        "PAYMENT_CHILD_CLIENT=" + backend.ClientId(), "PAYMENT_CHILD_SECRET=" + backend.ClientSecret(),
        "PAYMENT_CHILD_PIPE=" + std::to_string(channel[1])};
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    // These pointers refer to the buffers of the strings in variables, so that vector must not
    // change from here until execve.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = "mlnTests";
    std::string filter = "--gtest_filter=DISABLED_PaymentRecoveryChild.*";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The /proc/self/exe link names the running test binary. If execve fails, _exit leaves without
    // running the exit handlers and flushing the buffers copied from the parent.
    if (child == 0)
    {
        ::close(channel[0]);
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    std::string voucherId;
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early gives an end of file
    // here instead of a read that blocks forever. The id then stays empty.
    while (::read(channel[0], &byte, 1) == 1 && byte != '\n')
        voucherId += byte;
    ::close(channel[0]);
    ::kill(child, SIGKILL);
    // Waiting reaps the child and makes sure it no longer uses the shared folder.
    int status = 0;
    ::waitpid(child, &status, 0);
    // This is checked after the kill and the wait, so a failure leaves no child behind.
    ASSERT_FALSE(voucherId.empty()) << "the first run did not get to its consumption";
    backend.ClearOverrides();

    auto session = RestoredSession();
    const std::string playerId = session->getCurrentPlayer()->getPlayerId();
    // This is the interrupted state: the server has not consumed the voucher, while the device
    // still lists it as unfinished.
    EXPECT_EQ("false", StoredField(playerId, voucherId, "consumed"));
    EXPECT_EQ((std::vector<std::string> {voucherId}), RecoveryList(session));

    // The next start finishes the consumption from the recovery list, without the game asking.
    {
        Payment payment(session, "com.cobble.cart", "Simulator", true);
        bool ready = false;
        ASSERT_EQ(Payment::ERROR_NONE, payment.initialize([&](const std::string&) { ready = true; },
                                           [](Payment::ErrorCode, const std::string&) {}, [](const Payment::Info&) {}));
        ASSERT_TRUE(PumpUntil([&] { return ready; }));
        // The service offers no vouchers at this point, so the consumption awaited next is not one
        // picked from its wallet.
        EXPECT_TRUE(payment.getVouchers().empty());
        // The server stores the consumption before the device has handled the answer, so the two
        // are waited for separately.
        ASSERT_TRUE(PumpUntil([&] { return StoredField(playerId, voucherId, "consumed") == "true"; }));
        ASSERT_TRUE(PumpUntil([&] { return RecoveryList(session).empty(); }));
    }
    EXPECT_EQ("1", StoredField(playerId, voucherId, "consumeCount"));

    // A later start has nothing left to recover.
    Payment again(session, "com.cobble.cart", "Simulator", true);
    bool ready = false;
    ASSERT_EQ(Payment::ERROR_NONE, again.initialize([&](const std::string&) { ready = true; },
                                       [](Payment::ErrorCode, const std::string&) {}, [](const Payment::Info&) {}));
    ASSERT_TRUE(PumpUntil([&] { return ready; }));
    // Nothing signals that a request was not sent, so a second consumption is given some time to
    // show up.
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ("1", StoredField(playerId, voucherId, "consumeCount"));
    EXPECT_TRUE(again.getVouchers().empty());
}
}
}
