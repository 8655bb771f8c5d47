/*
 * Runs the Payment proxy against a local service with a built-in catalog and checks what its
 * callers rely on: how requests are answered, when callbacks are forgotten, and which records
 * outlive the service. Most tests obtain a ready service from Initialized(), start a request and
 * pump until its callback has run. PendingCallbackCount shows the requests one service still
 * holds, while MlnSdkCallbackTable::Count covers the shared table of handles, so a test that
 * registers a handle by hand must also erase it. Further tests cover released objects, exceptions,
 * threads and the conversion of record values.
 */
#include "Scripts/Binding/commerce/Payment.h"

#include "Platform/Core/queues/DispatchQueue.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/PaymentWrappers.h"
#include "mln/session/CloudTestSupport.h"

#include <atomic>
#include <optional>
#include <thread>

namespace MlnBinding
{
namespace
{
// The clientData object comes back from the product as a string map, here amount to "50".
const char* const kCatalog = "{\"products\":["
                             "{\"productId\":\"gems\",\"storeProductId\":\"com.cobble.gems\",\"consumable\":true,"
                             "\"productToken\":\"tok-gems\",\"referencePrice\":0.99,\"referenceName\":\"Gems\","
                             "\"clientData\":{\"amount\":\"50\"}}]}";

class PaymentProxy : public mln::testing::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        plat::DispatchQueue::Main();
    }
    // A local service, initialized, with its purchases approved without a dialog.
    std::unique_ptr<Payment> Initialized(std::vector<Payment::Info::PurchaseStatus>* reports = nullptr)
    {
        auto payment = std::make_unique<Payment>(kCatalog, "Simulator");
        payment->SetStealthMode();
        // Serves as both the finished flag and the result. A failure stores "error: " and the
        // message, so the comparison with "Simulator" below prints the reason when initialization
        // fails.
        std::optional<std::string> provider;
        EXPECT_EQ(Payment::Accepted,
            payment->Initialize([&](const std::string& name) { provider = name; },
                [&](Payment::ErrorCode, const std::string& message) { provider = "error: " + message; },
                [reports](const Payment::Info& info) {
                    // The pointer is kept by the service's purchase callback, so a vector passed
                    // in must outlive the service; null means the reports are dropped.
                    if (reports)
                        reports->push_back(info.GetStatus());
                }));
        EXPECT_TRUE(PumpUntil([&] { return provider.has_value(); }));
        EXPECT_EQ(std::optional<std::string>("Simulator"), provider);
        return payment;
    }
};

TEST_F(PaymentProxy, APurchaseAnswersOnceWithARecordTheScriptKeeps)
{
    std::vector<Payment::Info::PurchaseStatus> reports;
    auto payment = Initialized(&reports);
    // The initialization has been answered by now, so its callbacks are already forgotten and the
    // counts below belong to the purchase alone.
    EXPECT_EQ(0u, payment->PendingCallbackCount());
    std::vector<Payment::Product> catalog = payment->GetCatalog();
    ASSERT_EQ(1u, catalog.size());
    EXPECT_EQ("gems", catalog[0].GetId());
    EXPECT_EQ("Gems", catalog[0].GetName());
    EXPECT_EQ((std::map<std::string, std::string> {{"amount", "50"}}), catalog[0].GetClientData());
    EXPECT_EQ(Payment::Product::Consumable, catalog[0].GetProductType());

    // Filled by the success and the error callback alike, so the wait ends either way and the
    // status check below tells which outcome it was.
    std::optional<Payment::Info> bought;
    std::vector<Payment::Info::PurchaseStatus> progress;
    std::string transactionId;
    ASSERT_EQ(Payment::Accepted,
        payment->PurchaseProduct(
            catalog[0], [&](const Payment::Info& info) { bought.emplace(info); },
            [&](Payment::ErrorCode, const Payment::Info& info) { bought.emplace(info); }, transactionId,
            [&](const Payment::Info& info) { progress.push_back(info.GetStatus()); }));
    // The id is filled in by the call itself, before any answer has been pumped, and must match
    // the one in the final record.
    EXPECT_FALSE(transactionId.empty());
    // One request counts once, although it carries three callbacks.
    EXPECT_EQ(1u, payment->PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return bought.has_value(); }));
    // The final answer forgets the request's callbacks; the record stays the script's.
    EXPECT_EQ(0u, payment->PendingCallbackCount());
    EXPECT_EQ(Payment::Info::Succeeded, bought->GetStatus());
    EXPECT_EQ("gems", bought->GetProductId());
    EXPECT_EQ(transactionId, bought->GetTransactionId());
    EXPECT_EQ("PURCHASE_SUCCEEDED", Payment::Info::StatusToString(bought->GetStatus()));
    // The closing status goes to the progress callback too, exactly once, in addition to the final
    // answer.
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::Succeeded}), progress);
    payment->Dispose();
    // Both the copied report and the catalog entry hold data of their own, so they stay readable
    // after the service is disposed.
    EXPECT_EQ("gems", bought->GetProductId());
    EXPECT_EQ("gems", catalog[0].GetId());
}

TEST_F(PaymentProxy, RefusalsAndBadArgumentsLeaveNoCallbacksBehind)
{
    auto payment = Initialized();
    const auto never = [](const std::string&) { ADD_FAILURE() << "answered"; };
    const auto neverFailed = [](Payment::ErrorCode, const std::string&) { ADD_FAILURE() << "answered"; };
    // A local service has no catalog service and no wallet.
    EXPECT_EQ(Payment::NotSupported, payment->FetchCatalog(never, neverFailed));
    EXPECT_EQ(Payment::NotSupported, payment->FetchWallet());
    EXPECT_EQ(0u, payment->PendingCallbackCount());

    // A product the catalog does not hold is refused at once.
    const Payment::Product ghost("{\"productId\":\"ghost\",\"consumable\":true}");
    // Starts out non-empty so that the check below proves a refusal clears the id instead of
    // leaving the caller's old value in place.
    std::string transactionId = "kept";
    const auto noInfo = [](const Payment::Info&) { ADD_FAILURE() << "answered"; };
    const auto noPurchaseError = [](Payment::ErrorCode, const Payment::Info&) { ADD_FAILURE() << "answered"; };
    EXPECT_EQ(Payment::Failed, payment->PurchaseProduct(ghost, noInfo, noPurchaseError, transactionId, noInfo));
    EXPECT_EQ("", transactionId);
    EXPECT_EQ(0u, payment->PendingCallbackCount());

    // A missing callback is refused before anything is registered.
    EXPECT_THROW(payment->PurchaseProduct(ghost, nullptr, noPurchaseError, noInfo), ArgumentError);
    EXPECT_EQ(0u, payment->PendingCallbackCount());

    // A released product is a null one for the service; its request stays registered until disposal.
    Payment::Product released(ghost);
    released.Dispose();
    // Written out instead of using EXPECT_THROW because the exact message is compared as well.
    try
    {
        payment->PurchaseProduct(released, noInfo, noPurchaseError, noInfo);
        ADD_FAILURE() << "no error";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Payment::Product const & type is null", error.what());
    }
    // Throwing the error must also take it out of the pending slot; left there, it could surface
    // from a later, unrelated call.
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    EXPECT_EQ(1u, payment->PendingCallbackCount());
    EXPECT_THROW(released.GetId(), ObjectDisposedError);

    // A second initialization while the first is busy is refused.
    auto busy = std::make_unique<Payment>(kCatalog, "Simulator");
    // Initialize accepts a null purchase callback, unlike PurchaseProduct, which throws when its
    // success callback is missing.
    EXPECT_EQ(Payment::Accepted, busy->Initialize(never, neverFailed, nullptr));
    EXPECT_EQ(Payment::Busy, busy->Initialize(never, neverFailed, nullptr));
    // Only the first initialization is still registered; the one refused as Busy has left nothing
    // behind.
    EXPECT_EQ(1u, busy->PendingCallbackCount());
    busy->Dispose();
    EXPECT_EQ(0u, busy->PendingCallbackCount());
    // Gives a late answer time to arrive. If one reached the disposed service's callbacks, never
    // or neverFailed would fail the test.
    PumpFor(std::chrono::milliseconds(50));

    payment->Dispose();
    // The request left over from the released product goes here, taking the count from 1 to 0.
    EXPECT_EQ(0u, payment->PendingCallbackCount());
    EXPECT_THROW(payment->GetCatalog(), ObjectDisposedError);
    EXPECT_THROW(payment->RestorePurchases(), ObjectDisposedError);
}

TEST_F(PaymentProxy, ACallbackThatThrowsStillEndsItsRequest)
{
    auto payment = Initialized();
    const Payment::Product gems = payment->GetCatalog().at(0);
    // Counted in both callbacks, so an error answer sent after the success callback threw would
    // make it 2.
    int answered = 0;
    ASSERT_EQ(Payment::Accepted,
        payment->PurchaseProduct(
            gems,
            [&](const Payment::Info&) {
                ++answered;
                throw std::runtime_error("the script failed");
            },
            [&](Payment::ErrorCode, const Payment::Info&) { ++answered; }, [](const Payment::Info&) {}));
    ASSERT_TRUE(PumpUntil([&] { return answered > 0; }));
    // The wait above stops at the first answer; pumping on leaves room for a second one to show up
    // before the count is checked.
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(1, answered);
    EXPECT_EQ(0u, payment->PendingCallbackCount());
    EXPECT_TRUE(Logged("A script callback failed: the script failed"));
}

// A script may drop its service from inside the service's own answer: the answer ends there and
// nothing touches the released proxy afterwards.
TEST_F(PaymentProxy, AnAnswerMayReleaseItsOwnService)
{
    // The first pass disposes the service and leaves the object in place, the second destroys the
    // object while its own callback is running.
    for (const bool destroy : {false, true})
    {
        std::unique_ptr<Payment> payment = Initialized();
        const Payment::Product gems = payment->GetCatalog().at(0);
        std::optional<std::string> bought;
        ASSERT_EQ(Payment::Accepted,
            payment->PurchaseProduct(
                gems,
                [&](const Payment::Info& info) {
                    // Stored before the service is released, so the callback uses none of its
                    // captures once the release has happened.
                    bought = info.GetProductId();
                    if (destroy)
                        payment.reset();
                    else
                        payment->Dispose();
                },
                [&](Payment::ErrorCode, const Payment::Info&) { bought = "error"; }, [](const Payment::Info&) {}));
        ASSERT_TRUE(PumpUntil([&] { return bought.has_value(); }));
        PumpFor(std::chrono::milliseconds(20));
        EXPECT_EQ(std::optional<std::string>("gems"), bought) << destroy;
        // Only the disposing pass still has an object to ask; after the destroying pass the
        // pointer is null.
        if (payment)
        {
            EXPECT_EQ(0u, payment->PendingCallbackCount());
            EXPECT_THROW(payment->GetCatalog(), ObjectDisposedError);
        }
        EXPECT_EQ(destroy, payment == nullptr);
        EXPECT_FALSE(Logged("A script callback failed"));
    }
}

// The native side hands back only what it was given: an answer, at any of the six callbacks,
// with a handle of something else or of nothing delivers nothing and touches nothing.
TEST_F(PaymentProxy, AnAnswerWithAForeignOrZeroHandleDeliversNothing)
{
    auto payment = Initialized();
    void* native = Payment::GetNativePtr(payment.get());
    // Records to answer with: the catalog's product and a purchase's report.
    const Payment::Product gems = payment->GetCatalog().at(0);
    std::optional<Payment::Info> bought;
    ASSERT_EQ(Payment::Accepted,
        payment->PurchaseProduct(
            gems, [&](const Payment::Info& info) { bought.emplace(info); }, [](Payment::ErrorCode, const Payment::Info&) {},
            [](const Payment::Info&) {}));
    ASSERT_TRUE(PumpUntil([&] { return bought.has_value(); }));
    // These are the native pointers of bought and gems, so both objects have to stay alive until
    // the last answer below has been delivered.
    void* info = Payment::Info::GetNativePtr(&*bought);
    void* product = Payment::Product::GetNativePtr(&gems);
    // An int is put into the same table the service's callbacks use. The handle is therefore a
    // live one, and only the kind of object behind it can reveal that it is wrong.
    const std::uintptr_t foreign = MlnSdkCallbackTable::Register(std::make_shared<int>(7));
    struct Case
    {
        const char* name;
        std::function<void(void* handle)> answer;
    };
    const Case cases[] = {
        {"success", [&](void* handle) { _Mln_Payment_OnSuccessCallback(native, handle, "text"); }},
        {"progress", [&](void* handle) { _Mln_Payment_OnProgressCallback(native, handle, info); }},
        {"purchase error", [&](void* handle) { _Mln_Payment_OnPurchaseErrorCallback(native, handle, 6, info); }},
        {"external purchase", [&](void* handle) { _Mln_Payment_OnExternalPurchaseCallback(native, handle, product, "text"); }},
        {"purchase success", [&](void* handle) { _Mln_Payment_OnPurchaseSuccessCallback(native, handle, info); }},
        {"error", [&](void* handle) { _Mln_Payment_OnErrorCallback(native, handle, 6, "text"); }},
    };
    for (const Case& test : cases)
    {
        // The handle exists but belongs to the int, so the answer has to be logged and dropped,
        // not run as a callback.
        test.answer(MlnSdkCallbackTable::AsHandle(foreign));
        EXPECT_TRUE(Logged("An answer came with the handle of another kind of request")) << test.name;
        test.answer(nullptr);
        EXPECT_TRUE(Logged("An answer came without a callback handle")) << test.name;
        EXPECT_FALSE(Logged("A script callback failed")) << test.name;
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << test.name;
    }
    // The int is still registered and unchanged: even the answers that end a request did not erase
    // an entry that was not theirs.
    EXPECT_EQ(7, *MlnSdkCallbackTable::FindAs<int>(MlnSdkCallbackTable::AsHandle(foreign), "Test"));
    // No service owns this entry, so the test removes it; otherwise the test below that expects an
    // empty table would count it.
    MlnSdkCallbackTable::Erase(foreign);
}

// Values outside the enumerations read as the native side's fallback text.
// A script thread keeps initializing while another disposes the service: the standing handles of
// every initialization are freed, none is registered after the disposal.
TEST_F(PaymentProxy, InitializationsWhileAnotherThreadDisposesLeaveNoHandleBehind)
{
    // The disposal can fall at a different point of the initialization each time, so the race is
    // run ten times.
    for (int round = 0; round < 10; ++round)
    {
        auto payment = std::make_unique<Payment>(kCatalog, "Simulator");
        std::atomic<bool> started {false};
        std::thread initializer([&] {
            try
            {
                // Results are ignored, since a repeated call may be refused as Busy. The loop has
                // no other exit than the ObjectDisposedError thrown once the service is disposed.
                for (;;)
                {
                    payment->InitializeWithExternalPurchaseCallback([](const std::string&) {}, [](Payment::ErrorCode, const std::string&) {},
                        [](const Payment::Info&) {}, [](const Payment::Product&, const std::string&) {});
                    // Set only after a first call has returned, so the disposal below meets a
                    // thread that is already initializing.
                    started = true;
                }
            }
            catch (const ObjectDisposedError&)
            {
            }
        });
        while (!started)
            std::this_thread::yield();
        payment->Dispose();
        // The thread has to end before the object is destroyed, because its loop keeps calling
        // through the same pointer.
        initializer.join();
        payment.reset();
        // Counts the whole table, not one service's entries, so a handle leaked in any round shows
        // up at once.
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
    }
    // Answers queued before the disposals may still be delivered here; the second count proves
    // that they register nothing anew.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
}

// Needs neither the fixture nor a service, as records and their text conversions work on their
// own.
TEST(PaymentRecords, OutOfRangeEnumerationsReadAsTheFallbackTexts)
{
    struct Case
    {
        std::string seen;
        const char* expected;
    };
    // A fallback is not always a distinct text: "other" is also what the real member
    // Voucher::Other reads as, so the string alone does not reveal an unknown value.
    const Case cases[] = {
        {Payment::Info::StatusToString(static_cast<Payment::Info::PurchaseStatus>(8)), "PURCHASE_UNDEFINED"},
        {Payment::Info::StatusToString(static_cast<Payment::Info::PurchaseStatus>(-1)), "PURCHASE_UNDEFINED"},
        {Payment::Product::TypeToString(static_cast<Payment::Product::ProductType>(5)), "CONSUMABLE"},
        {Payment::Voucher::TypeToString(static_cast<Payment::Voucher::SourceType>(4)), "other"},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(test.expected, test.seen);
    }
    // Built without the last argument, the expiration time, which then reads as 0; the voucher in
    // the next test passes 99 and reads back 99.
    const Payment::Voucher unexpiring("v2", "gems", true, false, "{}", Payment::Voucher::Codes, "code-8");
    EXPECT_EQ(0u, unexpiring.GetExpirationTime());
    EXPECT_EQ(0u, Payment::SubscriptionPeriod().NumberOfUnits());
    EXPECT_EQ(Payment::SubscriptionPeriod::Day, Payment::SubscriptionPeriod().TimePeriodUnit());
    Payment::Product released("{\"productId\":\"pass\",\"consumable\":false}");
    released.Dispose();
    try
    {
        // Copying a released product fails with the same error as handing it to the service, and
        // again nothing may stay pending.
        const Payment::Product copy(released);
        ADD_FAILURE() << "no error";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Payment::Product const & type is null", error.what());
    }
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

TEST_F(PaymentProxy, RecordsConvertTheirValues)
{
    const Payment::Voucher voucher("v1", "gems", true, false, "{\"level\":\"3\"}", Payment::Voucher::Codes, "code-7", 99);
    const Payment::Voucher copy(voucher);
    EXPECT_EQ("v1", copy.GetId());
    EXPECT_TRUE(copy.IsConsumable());
    EXPECT_FALSE(copy.IsAutorenewable());
    EXPECT_EQ(Payment::Voucher::Codes, copy.GetSourceType());
    EXPECT_EQ(99u, copy.GetExpirationTime());
    EXPECT_EQ((std::map<std::string, std::string> {{"level", "3"}}), copy.GetClientData());
    EXPECT_EQ("other", Payment::Voucher::TypeToString(Payment::Voucher::Other));
    EXPECT_EQ("AUTORENEWABLE", Payment::Product::TypeToString(Payment::Product::AutoRenewable));

    Payment::Product product("{\"productId\":\"pass\",\"consumable\":false}");
    product.SetProviderInfo("Pass", "$4", "A season", "4.00", "USD", "US");
    // The shorter call replaces the whole provider information: the price goes from "$4" to "$5",
    // and the currency code "USD" becomes empty because it was not given again.
    product.SetProviderInfo("Pass", "$5", "A season");
    EXPECT_EQ("$5", product.GetPrice());
    EXPECT_EQ("", product.GetCurrencyCode());
    const Payment::SubscriptionPeriod period = product.GetSubscriptionPeriod();
    EXPECT_EQ(0u, period.NumberOfUnits());
    EXPECT_EQ(Payment::SubscriptionPeriod::Day, period.TimePeriodUnit());
    // The JSON text reads back into the same product.
    const Payment::Product again(product.ToJson());
    EXPECT_EQ("pass", again.GetId());
    // The price was not in the text the product was first built from, so this shows that ToJson
    // also writes what SetProviderInfo added.
    EXPECT_EQ("$5", again.GetPrice());
    EXPECT_EQ((std::vector<std::string> {"iOSStore", "Simulator"}), Payment::GetProviders());
}
}
}
