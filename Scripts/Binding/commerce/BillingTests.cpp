/*
 * Runs the billing proxies against a native service whose store cannot start, and checks which
 * callbacks are heard, which errors are thrown and how many handles stay registered. The fixture
 * signs a player in, pumps until answers arrive and expects an empty callback table after each
 * test. The record and list tests need no session: they build native records in place, wrap them
 * as views that free nothing, then release proxies or records to see what survives. A failure
 * shows itself either as a direct throw or through an error callback, which Recorded stores in
 * failures.
 */
#include "Scripts/Binding/commerce/Billing.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/commerce/BillingLists.h"
#include "Scripts/Binding/commerce/PaymentLists.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/billing/BillingRecords.h"
#include "mln/billing/InternalProduct.h"
#include "mln/session/CloudTestSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace MlnBinding
{
// Named, not anonymous: the test files share one jumbo unit.
namespace billing_proxy_tests
{
using Failure = std::pair<Billing::ErrorCode, std::string>;

// The tail shared by the restore and the consume failure; the test puts each request's own lead in
// front of it.
const char* const kNotInitialized = "Billing object is not initialized.";

// Wallet records built in place, as the wallet's reader builds them.
class HeldConsumable : public mln::Billing::Consumable
{
public:
    // Writes straight into m_impl, which a derived class can reach. An item is name, amount and
    // used count, so {"coins", 5, 2} reads back later as Amount 5 and Used 2.
    HeldConsumable()
    {
        m_impl->items = {{"coins", 5, 2}, {"gems", 1, 0}};
        m_impl->virtualProductName = "coin_pack";
        m_impl->purchaseDetails.receiptId = "r-1";
        m_impl->purchaseDetails.price.currencyCode = "EUR";
        // Micros are millionths of the currency unit: 990000 / 1000000 = 0.99, which the price
        // later prints as "0.99 EUR".
        m_impl->purchaseDetails.price.priceAmountMicros = 990000;
    }
};

class HeldSubscription : public mln::Billing::Subscription
{
public:
    HeldSubscription()
    {
        mln::Billing::Subscription::Period period;
        // Start and end differ, so getters that were swapped would show up in the test that reads
        // them back.
        period.start = 100;
        period.end = 200;
        period.usdPrice.currencyCode = "USD";
        m_impl->periods = {period};
        m_impl->virtualProductName = "vip";
    }
};

// Returned by value: the caller keeps it in a local that outlives each view built on its address.
mln::billing::InternalProduct nativeProduct(const std::string& name)
{
    mln::billing::VirtualProduct virtualProduct;
    virtualProduct.name = name;
    return mln::billing::InternalProduct(virtualProduct, {{"localizedPrice", "0,99 €"}, {"currencyCode", "EUR"}});
}

// A service on a signed-in player; this platform has no Google Play, so its initialization
// fails and every request answers through its error callback.
class BillingProxy : public mln::testing::CloudFixture
{
protected:
    std::unique_ptr<Session> session;
    // Grows in the order the answers arrive and is not cleared within a test, so counts and
    // indexes include the initialization's failure.
    std::vector<Failure> failures;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_unique<Session>(Parameters());
        bool registered = false;
        // Either answer ends the wait, so the assertion below fails only when no answer comes in
        // time. A fatal failure in SetUp makes GoogleTest skip the test body.
        session->RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
        ASSERT_TRUE(PumpUntil([&] { return registered; }));
    }

    // Every request answered, refused or dropped with its service: no handle stays registered.
    void TearDown() override
    {
        // The session goes first and the pump then lets queued work run, so the count that follows
        // sees the table in its final state. The base fixture is torn down last, after the pump.
        session.reset();
        PumpFor(std::chrono::milliseconds(20));
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        CloudFixture::TearDown();
    }

    // The callback holds only the fixture's address, so one test can give it to several requests
    // and their failures land in the same vector.
    Billing::ErrorCallback Recorded()
    {
        return [this](Billing::ErrorCode code, const std::string& message) { failures.emplace_back(code, message); };
    }

    // Waits for a total, not for new failures: once the initialization has failed, Failed(3) waits
    // for two more.
    bool Failed(size_t count)
    {
        return PumpUntil([&] { return failures.size() >= count; });
    }
};

// The pending count traces the whole test: 1 after Initialize, 3 with restore and consume added, 1
// once both have failed, 3 with two purchases, 1 again after their answers, and 0 after Dispose.
TEST_F(BillingProxy, EachRequestHearsItsOwnAnswerAndOnlyTheInitializationStaysRegistered)
{
    Billing billing(*session, Billing::GooglePlay);
    bool initialized = false;
    billing.Initialize([&] { initialized = true; }, Recorded(), [](const Billing::PurchaseInfo&) { ADD_FAILURE() << "update"; });
    ASSERT_TRUE(Failed(1));
    EXPECT_FALSE(initialized);
    EXPECT_EQ(Failure(Billing::ErrorFailed, "Payment provider is not available."), failures.back());
    // The initialization keeps answering store reports for the service's life.
    EXPECT_EQ(1u, billing.PendingCallbackCount());
    EXPECT_TRUE(billing.GetProducts().empty());
    EXPECT_FALSE(billing.PurchasesRestoredAutomatically());

    billing.RestorePurchases([] { ADD_FAILURE() << "restored"; }, Recorded());
    billing.Consume(
        "coins", 1, [](const std::map<std::string, std::uint32_t>&) { ADD_FAILURE() << "consumed"; }, Recorded());
    // Checked before the next pump, while both requests are still waiting.
    EXPECT_EQ(3u, billing.PendingCallbackCount());
    ASSERT_TRUE(Failed(3));
    // Entry 0 is the initialization's failure, so the comparison starts at begin() + 1. It fixes
    // the order too: restore was asked first and is answered first.
    EXPECT_EQ((std::vector<Failure> {{Billing::ErrorFailed, std::string("Failed to restore purchases: ") + kNotInitialized},
                  {Billing::ErrorFailed, std::string("Failed to consume purchases: ") + kNotInitialized}}),
        std::vector<Failure>(failures.begin() + 1, failures.end()));
    EXPECT_EQ(1u, billing.PendingCallbackCount());

    // Two purchases in a row: two registrations, each answered with its own product.
    const auto first = nativeProduct("first");
    const auto second = nativeProduct("second");
    std::vector<std::string> refused;
    // The answer comes after the loop has ended, so its callback captures the pointer by value.
    // Both products live to the end of the test, which keeps those pointers good.
    for (const auto* product : {&first, &second})
        billing.Purchase(
            Billing::Product(const_cast<mln::billing::InternalProduct*>(product), false),
            [](const Billing::PurchaseInfo&) { ADD_FAILURE() << "bought"; },
            [&, product](Billing::ErrorCode code, const Billing::PurchaseInfo& info) {
                EXPECT_EQ(product->getVirtualProductName(), info.GetProduct().GetVirtualProductName());
                refused.push_back(info.GetProduct().GetVirtualProductName() + " " + std::to_string(code) + " " +
                                  std::to_string(info.GetStatus()));
            });
    EXPECT_EQ(3u, billing.PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return refused.size() == 2; }));
    // An entry is product name, error code and status: "first 8 1" is code 8 with status 1 for the
    // first product. The answers keep the order of the calls.
    EXPECT_EQ((std::vector<std::string> {"first 8 1", "second 8 1"}), refused);
    EXPECT_EQ(1u, billing.PendingCallbackCount());

    billing.SetHeadlessMode();
    billing.Dispose();
    EXPECT_EQ(0u, billing.PendingCallbackCount());
    // Caught by hand because the message is compared as well as the type.
    try
    {
        billing.IsEnabled();
        ADD_FAILURE() << "no error";
    }
    catch (const ObjectDisposedError& error)
    {
        EXPECT_STREQ("Cannot access a disposed object: Billing", error.what());
    }
    // The static members need no live service.
    EXPECT_EQ(mln::Billing::isSupported(), Billing::IsSupported());
}

// Each case must throw from the call itself, and the count must stay at 0. The pump at the end
// gives a late answer the chance to show itself.
TEST_F(BillingProxy, RefusedArgumentsCallNothingAndLeaveNoRegistrationBehind)
{
    Billing billing(*session, Billing::GooglePlay);
    const auto noInfo = [](const Billing::PurchaseInfo&) { ADD_FAILURE() << "answered"; };
    const auto noPurchaseError = [](Billing::ErrorCode, const Billing::PurchaseInfo&) { ADD_FAILURE() << "answered"; };
    const auto native = nativeProduct("gems");
    // C++17 builds this object in place from the inner expression, so it is the non-owning view
    // itself. Dispose drops its pointer without freeing native, which the first case still uses.
    Billing::Product released(Billing::Product(const_cast<mln::billing::InternalProduct*>(&native), false));
    released.Dispose();
    const HeldConsumable held;
    Billing::Consumable consumable(Billing::Consumable(const_cast<HeldConsumable*>(&held), false));
    consumable.Dispose();

    // nullMessage is the exact text expected from an ArgumentNullError; a null one marks the case
    // that must end in ArgumentError instead.
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* nullMessage;
    };
    const Case cases[] = {
        {"missing callback", [&] { billing.Purchase(Billing::Product(const_cast<mln::billing::InternalProduct*>(&native), false), nullptr, noPurchaseError); }, nullptr},
        {"released product", [&] { billing.Purchase(released, noInfo, noPurchaseError); }, "mln::Billing::Product const & type is null"},
        {"released consumable", [&] { billing.Consume(
                                          consumable, [](const std::map<std::string, std::uint32_t>&) {}, Recorded()); },
            "mln::Billing::Consumable const & type is null"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        }
        catch (const ArgumentNullError& error)
        {
            // A case whose nullMessage is null fails here as well, since EXPECT_STREQ treats a
            // null pointer and a text as different.
            EXPECT_STREQ(c.nullMessage, error.what()) << c.name;
        }
        catch (const ArgumentError&)
        {
            EXPECT_EQ(nullptr, c.nullMessage) << c.name;
        }
        // The export's report has become the thrown error; one left behind would be thrown by a
        // later, unrelated call.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << c.name;
        EXPECT_EQ(0u, billing.PendingCallbackCount()) << c.name;
    }
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(failures.empty());
    billing.Dispose();
    EXPECT_EQ(0u, billing.PendingCallbackCount());
}

// A failure an export left pending on the delivering thread is thrown in place of the answer: the
// script hears nothing, and the request still ends.
TEST_F(BillingProxy, AFailureLeftPendingIsThrownInPlaceOfTheAnswer)
{
    Billing billing(*session, Billing::GooglePlay);
    // Initialize is not called in this test, so this is the only registration and the count can
    // fall to 0 without Dispose.
    billing.RestorePurchases([] { ADD_FAILURE() << "restored"; }, Recorded());
    EXPECT_EQ(1u, billing.PendingCallbackCount());
    // An export called without the check that would have thrown its report.
    EXPECT_EQ(nullptr, MlnSdkPInvoke::Mln_new_Billing_PurchaseDetails_1(nullptr));
    // The failure has to be still pending when the pump starts, because the delivery is what picks
    // it up and logs it.
    ASSERT_TRUE(MlnSdkPendingException::Pending());
    ASSERT_TRUE(PumpUntil([&] { return billing.PendingCallbackCount() == 0; }));
    // The restore's own failure would have landed here; the pending one took its place.
    EXPECT_TRUE(failures.empty());
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    EXPECT_TRUE(Logged("A script callback failed: mln::Billing::PurchaseDetails const & type is null"));
}

// A script may drop its service from inside the service's own answer, whichever request it was.
TEST_F(BillingProxy, AnAnswerMayReleaseItsOwnService)
{
    std::unique_ptr<Billing> billing;
    int answered = 0;
    // The counter goes up before the reset. The closure lives in the test's frame, so it outlasts
    // the service and the callbacks that call it.
    const auto release = [&] {
        ++answered;
        billing.reset();
    };
    const auto native = nativeProduct("gems");
    struct Case
    {
        const char* name;
        std::function<void()> request;
    };
    const Case cases[] = {
        {"initialize", [&] { billing->Initialize([] {}, [&](Billing::ErrorCode, const std::string&) { release(); }, [](const Billing::PurchaseInfo&) {}); }},
        {"restore", [&] { billing->RestorePurchases([] {}, [&](Billing::ErrorCode, const std::string&) { release(); }); }},
        {"consume", [&] { billing->Consume(
                              "gem", 1, [](const std::map<std::string, std::uint32_t>&) {}, [&](Billing::ErrorCode, const std::string&) { release(); }); }},
        {"purchase", [&] {
             billing->Purchase(
                 Billing::Product(const_cast<mln::billing::InternalProduct*>(&native), false), [](const Billing::PurchaseInfo&) {},
                 [&](Billing::ErrorCode, const Billing::PurchaseInfo&) { release(); });
         }},
    };
    for (const Case& c : cases)
    {
        answered = 0;
        // The previous case's answer emptied the pointer, so each case starts with a fresh
        // service.
        billing = std::make_unique<Billing>(*session, Billing::GooglePlay);
        c.request();
        ASSERT_TRUE(PumpUntil([&] { return answered > 0; })) << c.name;
        // Pumps on after the first answer, so that a second one would raise the counter above 1.
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_EQ(1, answered) << c.name;
        EXPECT_EQ(nullptr, billing) << c.name;
    }
}

// A service disposed with requests in flight hears none of their answers.
TEST_F(BillingProxy, ADisposedServiceHearsNothingMore)
{
    Billing billing(*session, Billing::GooglePlay);
    billing.Initialize([] { ADD_FAILURE() << "initialized"; }, Recorded(), [](const Billing::PurchaseInfo&) {});
    billing.RestorePurchases([] { ADD_FAILURE() << "restored"; }, Recorded());
    billing.Consume(
        "gem", 1, [](const std::map<std::string, std::uint32_t>&) { ADD_FAILURE() << "consumed"; }, Recorded());
    // Comes before the first pump, so the three requests are still unanswered and their callbacks
    // go unheard.
    billing.Dispose();
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(0u, billing.PendingCallbackCount());
}

// Follows one record through its three proxy types, then through a view and a copy. A view writes
// into the record it points at, while a copy has a record of its own.
TEST(BillingRecords, APriceChainDeletesItsRecordOnceAndViewsFreeNothing)
{
    Billing::IntroductoryPrice introductory;
    EXPECT_EQ("N/A", introductory.LocalizedPrice());
    EXPECT_EQ("", introductory.CurrencyCode());
    EXPECT_EQ(0, introductory.PriceAmountMicros());
    // The three levels of the chain must agree on one native pointer, so that a release at one
    // level means the same record at the others.
    EXPECT_EQ(Billing::IntroductoryPrice::GetNativePtr(&introductory), Billing::CatalogPrice::GetNativePtr(&introductory));
    EXPECT_EQ(Billing::CatalogPrice::GetNativePtr(&introductory), Billing::Price::GetNativePtr(&introductory));
    std::optional<Billing::SubscriptionPeriod> period = introductory.DiscountPeriod();
    ASSERT_TRUE(period.has_value());
    // The setters take what they are given: a negative count and a cast 42 must read back exactly
    // as written.
    period->NumberOfUnits(-3);
    period->TimePeriodUnit(static_cast<Billing::SubscriptionPeriod::PeriodUnit>(42));
    const Billing::IntroductoryPrice copy(introductory);
    // The view is of the record inside, so the copy holds what was written through it.
    EXPECT_EQ(-3, copy.DiscountPeriod()->NumberOfUnits());
    EXPECT_EQ(42, copy.DiscountPeriod()->TimePeriodUnit());
    // The view is dropped before the record it points into is released.
    period.reset();
    introductory.Dispose();
    // The second call must find nothing left to free.
    introductory.Dispose();
    EXPECT_EQ(nullptr, Billing::Price::GetNativePtr(&introductory));
    EXPECT_THROW(introductory.CountryCode(), ObjectDisposedError);
    EXPECT_THROW(introductory.CurrencyCode(), ObjectDisposedError);
    EXPECT_EQ("N/A", copy.LocalizedPrice());
    // A copy of a released price is refused by its own record's text.
    try
    {
        Billing::IntroductoryPrice fromReleased(introductory);
        ADD_FAILURE() << "no error";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Billing::IntroductoryPrice const & type is null", error.what());
    }

    const auto native = nativeProduct("gems");
    const Billing::Product product(const_cast<mln::billing::InternalProduct*>(&native), false);
    {
        // Disposing this view must leave the product's price intact, which the currency read after
        // the block proves.
        Billing::CatalogPrice view = product.GetPrice();
        EXPECT_EQ("0,99 €", view.LocalizedPrice());
        view.Dispose();
    }
    EXPECT_EQ("EUR", product.GetPrice().CurrencyCode());
    EXPECT_TRUE(product.GetItems().empty());
    EXPECT_EQ(Billing::ProductType::Consumable, product.GetProductType());
}

// The same pattern runs for a purchase info, a consumable and a subscription: take copies, destroy
// the source, then read the copies.
TEST(BillingRecords, CopiesOutliveTheRecordsTheyCameFrom)
{
    const auto native = nativeProduct("gems");
    const Billing::Product view(const_cast<mln::billing::InternalProduct*>(&native), false);
    // Copying a view gives an owning proxy, so this product has a record apart from native.
    auto owned = std::make_unique<Billing::Product>(view);
    const Billing::PurchaseInfo info(Billing::PurchaseInfo::Pending, *owned);
    owned->Dispose();
    owned->Dispose();
    EXPECT_EQ(Billing::PurchaseInfo::Pending, info.GetStatus());
    EXPECT_EQ("", info.GetTransactionId());
    EXPECT_EQ("", info.GetPurchaseId());
    EXPECT_TRUE(info.GetReceiptData().empty());
    const Billing::Product held = info.GetProduct();
    EXPECT_EQ("gems", held.GetVirtualProductName());
    // The product went from native to owned, then info, then held by copying, so the address must
    // differ while the name stays "gems".
    EXPECT_NE(static_cast<const void*>(&native), Billing::Product::GetNativePtr(&held));
    try
    {
        Billing::PurchaseInfo fromReleased(Billing::PurchaseInfo::Failed, *owned, "t", "p");
        ADD_FAILURE() << "no error";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::Billing::Product const & type is null", error.what());
    }

    // The unique_ptr owns the native record and wallet only looks at it, so whatever is read
    // through wallet has to come before the reset.
    auto consumable = std::make_unique<HeldConsumable>();
    const Billing::Consumable wallet(consumable.get(), false);
    const std::vector<Billing::Consumable::Item> items = wallet.GetItems();
    const Billing::PurchaseDetails details = wallet.GetPurchaseDetails();
    EXPECT_EQ("r-1", details.ReceiptId());
    ASSERT_TRUE(details.Price().has_value());
    EXPECT_EQ("0.99 EUR", details.Price()->ToString());
    // The text ends right after its last label because HeldConsumable sets no store product name.
    EXPECT_EQ("[Consumable:] name: coin_pack store product name: ", wallet.ToString());
    consumable.reset();
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("coins", items[0].Name());
    EXPECT_EQ(5, items[0].Amount());
    EXPECT_EQ(2, items[0].Used());
    EXPECT_EQ("gems", items[1].Name());

    auto subscription = std::make_unique<HeldSubscription>();
    // The proxy is a temporary that ends with this statement, and the native record goes on the
    // next line, so the periods must hold their own data.
    const std::vector<Billing::Subscription::Period> periods = Billing::Subscription(subscription.get(), false).GetSubscriptionPeriods();
    subscription.reset();
    ASSERT_EQ(1u, periods.size());
    EXPECT_EQ(100, periods[0].Start());
    EXPECT_EQ(200, periods[0].End());
    EXPECT_EQ("USD", periods[0].UsdPrice()->CurrencyCode());
}

template<class List>
std::string nullReportOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ArgumentNullError& error)
    {
        return error.what();
    }
    return "<none>";
}

// The store's lists are plain: a released one still answers its constant properties, and a copy
// asked of it tests its arguments before it finds the list gone.
template<class List>
void ExpectAPlainList(typename List::Element element, const std::string& elementType)
{
    // Adds the list's name to failure messages, since the same checks run for more than one list
    // type.
    SCOPED_TRACE(List::kProxyName);
    std::vector<typename List::Element> source {element};
    // A missing record, as a released proxy passes it.
    source.emplace_back(nullptr, false);
    // The vector itself is valid and its first element is good, so the constructor must look at
    // each element to reach the one without a record.
    EXPECT_EQ(elementType + " const & type is null", nullReportOf<List>([&] { List fromSource(&source); }));
    List list;
    list.Add(element);
    EXPECT_EQ("std::vector< " + elementType + " > const & type is null", nullReportOf<List>([&] { list.AddRange(nullptr); }));
    // Still 1: the refused AddRange added nothing.
    EXPECT_EQ(1, list.Count());
    list.Dispose();
    EXPECT_FALSE(list.IsReadOnly());
    EXPECT_FALSE(list.IsFixedSize());
    EXPECT_FALSE(list.IsSynchronized());
    // A null array is reported first, although the list is already released. With a real array the
    // next check gets as far as the vector and finds it gone.
    EXPECT_THROW(list.CopyTo(0, nullptr, 0, 0), ArgumentNullError);
    std::vector<typename List::Element> array;
    EXPECT_THROW(list.CopyTo(0, &array, 0, 0), ObjectDisposedError);
    // The short forms read the count first.
    EXPECT_THROW(list.CopyTo(nullptr), ObjectDisposedError);
    EXPECT_THROW(list.Count(), ObjectDisposedError);
}

TEST(BillingLists, TheStoresListsAreCheckedOnlyWhereTheyReachTheirVector)
{
    const auto native = nativeProduct("gems");
    ExpectAPlainList<AvailableProducts>(Billing::Product(const_cast<mln::billing::InternalProduct*>(&native), false),
        "mln::Billing::Product");
    ExpectAPlainList<ConsumableItems>(Billing::Consumable::Item(), "mln::Billing::Consumable::Item");
    // The purchases' lists and a subscription's periods are plain too; the payment wallet's
    // vouchers keep the strict form.
    const auto disposedAnswers = [](auto list) {
        // The list arrives by value, so each call disposes its own.
        list.Dispose();
        EXPECT_FALSE(list.IsReadOnly()) << list.kProxyName;
        EXPECT_THROW(list.CopyTo(0, nullptr, 0, 0), ArgumentNullError) << list.kProxyName;
        EXPECT_THROW(list.Count(), ObjectDisposedError) << list.kProxyName;
    };
    disposedAnswers(PurchasedConsumables());
    disposedAnswers(PurchasedNonConsumables());
    disposedAnswers(PurchasedSubscriptions());
    disposedAnswers(SubscriptionPeriods());
    // The contrast: once released, a strict list throws ObjectDisposedError even for the null
    // array that a plain list would report first.
    WalletVouchers strict;
    strict.Dispose();
    EXPECT_THROW(strict.IsReadOnly(), ObjectDisposedError);
    EXPECT_THROW(strict.CopyTo(0, nullptr, 0, 0), ObjectDisposedError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
