/*
 * Exercises the App Store provider and its payment queue observer against a local store kit, with
 * no network store. The fixture builds a provider on services without a session, and Start takes
 * it through initialization with a chosen catalog and store answer. Start results collect in one
 * list and reported purchases in another, and the tests compare these with what they expect.
 * Callbacks travel through the global event processor, so a test has to run it before it looks.
 * The store, the run loop and the event processor are shared by the whole process, which is why
 * the fixture resets them around each test.
 */
#include "mln/billing/storekit/StoreBillingProvider.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/StoreKit/LocalStore.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "mln/billing/BillingTransaction.h"
#include "mln/billing/InternalProduct.h"
#include "mln/billing/storekit/StoreKitBillingObserver.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mln::billing
{
namespace
{
using Status = Billing::PurchaseInfo::PurchaseStatus;

// A copy of one reported purchase. The listener gets the purchase by reference, so the fields are
// copied out for checks made after the callback has returned.
struct StoreReported
{
    Status status;
    std::string product;
    std::string purchaseId;
    std::map<std::string, std::string> receipt;
};

// Keeps the reports in the order they came; tests read them by index and clear the list between
// cases.
struct StoreReports : BillingProviderListener
{
    std::vector<StoreReported> received;
    void onProviderPurchaseDone(const BillingProvider::ProviderPurchase& purchase) override
    {
        received.push_back({purchase.status, purchase.product.getVirtualProductName(), purchase.purchaseId, purchase.receiptData});
    }
};

// A BillingTransaction is built with a listener, but the payment test looks only at the queue, so
// verification does nothing here.
struct IgnoredVerification : BillingTransactionListener
{
    void verifyTransaction(std::shared_ptr<BillingTransaction>) override {}
};

// Passing std::nullopt as the price gives the incomplete product that makes a start fail; the
// other fields are filled in either way.
plat::storekit::ProductPtr storeProductOf(const std::string& id, std::optional<std::string> price = std::string("0.99"))
{
    auto product = std::make_shared<plat::storekit::Product>();
    product->productIdentifier = id;
    product->price = std::move(price);
    product->localizedTitle = "Title of " + id;
    product->localizedDescription = "About " + id;
    return product;
}

// The store name is what joins a virtual product to a store product: "gems" sold at "com.gems" has
// the store id "id-gems", yet it matches the store product identified as "com.gems". Two virtual
// products may share one store name.
VirtualProduct soldAt(const std::string& name, const std::string& storeName)
{
    VirtualProduct product;
    product.name = name;
    product.storeProductNames[Billing::ITUNES] = storeName;
    product.storeProductIds[Billing::ITUNES] = "id-" + name;
    return product;
}

// The App Store provider over the local store kit in a folder of the test's own, started by
// hand: the test gives the catalog and the store's answer, and plays the store's transactions.
class StoreBillingProviderTests : public ::testing::Test
{
protected:
    std::string folder;
    std::shared_ptr<core::AsyncServiceBase> service;
    std::shared_ptr<CatalogService> catalog;
    std::shared_ptr<WalletService> wallet;
    std::shared_ptr<StoreBillingProvider> provider;
    std::shared_ptr<StoreReports> reports = std::make_shared<StoreReports>();
    // What the initialization callback received, in order, since the last clear.
    std::vector<std::pair<BillingProvider::Status, std::string>> results;

    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/mln-store-provider-XXXXXX";
        folder = mkdtemp(pattern);
        plat::RunLoop::Main().Reset();
        // The folder is set before the provider exists, so whatever the provider does with the
        // store kit happens in this test's folder.
        plat::storekit::SetStoreFolder(folder);
        service = std::make_shared<core::AsyncServiceBase>("Billing");
        catalog = std::make_shared<CatalogService>(nullptr, *service);
        wallet = std::make_shared<WalletService>(nullptr, *service, false);
        provider = std::make_shared<StoreBillingProvider>(catalog, wallet);
        // Only this first provider gets the listener. Tests that make a new provider for each case
        // check the start results and the product list, not the reports.
        provider->setBillingProviderListener(reports);
    }

    void TearDown() override
    {
        // The provider goes first, while the service and the store it works with still exist. The
        // event pass after the shutdown then runs what is still queued, and the folder is removed
        // last, once the store kit no longer points to it.
        provider.reset();
        service->onShutdown();
        lang::event::process(0.0f);
        plat::RunLoop::Main().Reset();
        plat::storekit::ResetStore();
        plat::storekit::SetStoreFolder("");
        std::filesystem::remove_all(folder);
    }

    void WriteReceipt(const std::string& bytes)
    {
        // Truncating replaces an earlier receipt, and binary mode writes the bytes unchanged. The
        // stream is a temporary, so the file is flushed and closed when this statement ends and
        // can be read by the next one.
        std::ofstream(plat::storekit::AppStoreReceiptPath(), std::ios::binary | std::ios::trunc) << bytes;
    }

    // Starts the provider with `session` on `catalogProducts` and the store's `answer`.
    void Start(std::shared_ptr<IdentitySessionBase> session, const std::vector<VirtualProduct>& catalogProducts,
        const std::vector<plat::storekit::ProductPtr>* answer)
    {
        provider->initialize(service, std::move(session), [this](BillingProvider::Status status, const std::string& message) {
            results.emplace_back(status, message);
        });
        // The catalog service has no session: its failure is the first result.
        lang::event::process(0.0f);
        // Both passes come before the clear: a failure from the catalog service that arrived later
        // would stand in front of the result the test wants to compare.
        lang::event::process(0.0f);
        results.clear();
        // The catalog goes in before the store's answer, because the answer is merged into the
        // catalog's products. A null answer plays a failed products request.
        provider->catalogLoaded(catalogProducts);
        provider->storeCatalogLoaded(answer);
        lang::event::process(0.0f);
    }

    // The result points to a const transaction, as the store would deliver it. Tests that need an
    // original transaction or an error cast the const away and fill it in afterwards.
    plat::storekit::TransactionPtr Transaction(const std::string& product, plat::storekit::TransactionState state, const std::string& id,
        std::optional<double> date = 100.0)
    {
        auto transaction = std::make_shared<plat::storekit::PaymentTransaction>();
        transaction->payment.productIdentifier = product;
        transaction->transactionIdentifier = id;
        transaction->transactionState = state;
        transaction->transactionDate = date;
        return transaction;
    }
};

// Each case starts a new provider on the same three virtual products and changes only the store's
// answer. An empty answer is still a successful start, with no products, whereas a null answer or
// one incomplete product fails it.
TEST_F(StoreBillingProviderTests, TheStoresAnswerMakesTheProductsOrFailsTheStart)
{
    const std::vector<VirtualProduct> catalogProducts {soldAt("gems", "com.gems"), soldAt("moregems", "com.gems"), soldAt("unlock", "com.unlock")};
    const std::vector<plat::storekit::ProductPtr> none;
    // Of the catalog's three products, gems and moregems both find com.gems and unlock finds
    // nothing, so two remain. com.other adds nothing, since no virtual product is sold under that
    // name.
    const std::vector<plat::storekit::ProductPtr> known {storeProductOf("com.gems"), storeProductOf("com.other")};
    // com.gems is complete here, but the missing price of com.unlock fails the whole start: the
    // good product is not kept.
    const std::vector<plat::storekit::ProductPtr> damaged {storeProductOf("com.gems"), storeProductOf("com.unlock", std::nullopt)};
    const struct Case
    {
        const char* name;
        // Points at one of the vectors above, or is null for a failed request.
        const std::vector<plat::storekit::ProductPtr>* answer;
        BillingProvider::Status status;
        const char* message;
        std::vector<std::string> products;
        // Compared with whole log lines, so the trailing space in some of the texts counts.
        const char* logged;
    } cases[] = {
        {"no answer", nullptr, BillingProvider::STATUS_PROVIDER_ERROR, "No products received from StoreKit", {}, "No products received from StoreKit"},
        {"a damaged product", &damaged, BillingProvider::STATUS_PROVIDER_ERROR, "Received a corrupt or incomplete product from StoreKit", {},
            "Received a corrupt or incomplete product from StoreKit"},
        {"nothing the store knows", &none, BillingProvider::STATUS_SUCCESS, "", {}, "iOSStore Rejected product from catalog: com.unlock "},
        {"one store product for two virtual ones", &known, BillingProvider::STATUS_SUCCESS, "", {"gems", "moregems"},
            "original catalog size: 3, merged catalog size: 2 "},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case and before the start, so a line logged by an earlier case cannot
        // satisfy this one.
        lang::testing::RecordingLogListener log;
        provider = std::make_shared<StoreBillingProvider>(catalog, wallet);
        results.clear();
        Start(nullptr, catalogProducts, c.answer);
        // The whole list is compared, so a start that reported twice would fail here as well.
        EXPECT_EQ((std::vector<std::pair<BillingProvider::Status, std::string>> {{c.status, c.message}}), results) << c.name;
        std::vector<std::string> names;
        for (const Billing::Product& product : provider->getProducts())
            names.push_back(product.getVirtualProductName());
        EXPECT_EQ(c.products, names) << c.name;
        bool found = false;
        for (const std::string& line : log.messages())
            found = found || line == c.logged;
        EXPECT_TRUE(found) << c.name;
    }
}

// Subscription periods and introductory prices are read from the store only from system 11.2 on;
// below it a product has neither, and no eligibility is asked.
TEST_F(StoreBillingProviderTests, SubscriptionAndIntroductoryDetailsComeOnlyFromSystem11Point2)
{
    // ProductPtr gives const access only; the product is copied into a new object whose
    // subscription fields can be set.
    auto vip = std::make_shared<plat::storekit::Product>(*storeProductOf("com.vip"));
    // The unit comes first and the count second: {2, 1} is read as one MONTH, and the discount
    // period {7, 3} below as three of an unknown unit.
    vip->subscriptionPeriod = plat::storekit::SubscriptionPeriod {2, 1};
    // An unknown unit reads as days, payment mode 0 as paying as you go.
    vip->introductoryPrice = plat::storekit::ProductDiscount {"0.49", "en_US", {7, 3}, 0};
    const std::vector<plat::storekit::ProductPtr> answer {vip};
    // 11.1 and 11.2 lie on either side of the limit. 9.3 guards the comparison itself: as text
    // "9.3" sorts after "11.2", so comparing strings would wrongly read the details there.
    const struct
    {
        const char* version;
        bool read;
    } cases[] = {{"9.3", false}, {"11.1", false}, {"11.2", true}, {"12.0", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        plat::DeviceProfile profile = plat::GetDeviceProfile();
        // The rest of the profile stays as it was, so the system version is the one thing that
        // differs between cases.
        profile.systemVersion = c.version;
        plat::SetDeviceProfile(profile);
        lang::testing::RecordingLogListener log;
        provider = std::make_shared<StoreBillingProvider>(catalog, wallet);
        results.clear();
        VirtualProduct subscription = soldAt("vip", "com.vip");
        subscription.type = Billing::SUBSCRIPTION;
        Start(nullptr, {subscription}, &answer);
        // Further passes give the failure of an eligibility request, if one was made, the chance
        // to reach the log before it is searched.
        for (int i = 0; i < 3; ++i)
            lang::event::process(0.0f);
        // The profile is shared by the whole process. It is put back before the first ASSERT,
        // because a failing ASSERT leaves the function and would carry the changed version into
        // later tests.
        plat::ResetDeviceProfile();
        EXPECT_EQ((std::vector<std::pair<BillingProvider::Status, std::string>> {{BillingProvider::STATUS_SUCCESS, ""}}), results);
        ASSERT_EQ(1u, provider->getProducts().size());
        const Billing::Product& product = provider->getProducts()[0];
        EXPECT_EQ(c.read ? 1 : 0, product.getSubscriptionPeriod().numberOfUnits);
        EXPECT_EQ(c.read, product.isEligibleForIntroductoryPrice());
        if (c.read)
        {
            EXPECT_EQ(Billing::SubscriptionPeriod::MONTH, product.getSubscriptionPeriod().timePeriodUnit);
            EXPECT_EQ(Billing::IntroductoryPrice::PAY_AS_YOU_GO, product.getIntroductoryPrice().paymentMode);
            EXPECT_EQ(Billing::SubscriptionPeriod::DAY, product.getIntroductoryPrice().discountPeriod.timePeriodUnit);
            EXPECT_EQ(3, product.getIntroductoryPrice().discountPeriod.numberOfUnits);
        }
        // The wallet has no session here: an eligibility asked for fails, and says so.
        bool asked = false;
        // Searching backwards from position 0 can match only at the start of the line, so this
        // tests the prefix and leaves the reason after it open.
        for (const std::string& line : log.messages())
            asked = asked || line.rfind("Failed to check if product(s) are aligible for discounted price: ", 0) == 0;
        EXPECT_EQ(c.read, asked);
    }
}

TEST_F(StoreBillingProviderTests, TransactionsAreReportedWithTheirReceiptWhenOneExists)
{
    const std::vector<plat::storekit::ProductPtr> answer {storeProductOf("com.gems")};
    Start(nullptr, {soldAt("gems", "com.gems")}, &answer);
    // Transactions are reported only for products the provider sells, so without this product the
    // checks below would say nothing about receipts.
    ASSERT_EQ(1u, provider->getProducts().size());
    using State = plat::storekit::TransactionState;
    // Without a receipt only a refusal is reported, and without receipt data.
    provider->storePurchaseDone(Transaction("com.gems", State::kPurchased, "t1"), Status::SUCCEEDED);
    provider->storePurchaseDone(Transaction("com.gems", State::kFailed, "t2"), Status::CANCELED);
    provider->storePurchaseDone(Transaction("com.gems", State::kFailed, "t2b"), Status::FAILED);
    // Three transactions went in: t1 was a success without a receipt and is dropped, which leaves
    // the refusals t2 and t2b.
    ASSERT_EQ(2u, reports->received.size());
    EXPECT_EQ(Status::CANCELED, reports->received[0].status);
    EXPECT_TRUE(reports->received[0].receipt.empty());
    // A failure ends the purchase as a cancellation does: a refusal needs no receipt.
    EXPECT_EQ(Status::FAILED, reports->received[1].status);
    EXPECT_TRUE(reports->received[1].receipt.empty());

    // From here on a receipt exists, so successful purchases are reported too. They carry its
    // base64 text, the store's product id and the purchase date.
    WriteReceipt("RECEIPT");
    // The date is rounded to whole seconds and written with six decimals: 100.4 becomes
    // "100.000000" and 100.5 becomes "101.000000". The deferred case has an empty map although the
    // receipt exists, since a pending purchase carries no receipt data.
    const struct Case
    {
        const char* name;
        plat::storekit::TransactionPtr transaction;
        Status status;
        std::map<std::string, std::string> receipt;
    } cases[] = {
        {"bought, rounded down", Transaction("com.gems", State::kPurchased, "t3", 100.4), Status::SUCCEEDED,
            {{"receipt-data", "UkVDRUlQVA=="}, {"product_id", "com.gems"}, {"purchaseDate", "100.000000"}}},
        {"bought, rounded up", Transaction("com.gems", State::kPurchased, "t4", 100.5), Status::SUCCEEDED,
            {{"receipt-data", "UkVDRUlQVA=="}, {"product_id", "com.gems"}, {"purchaseDate", "101.000000"}}},
        {"deferred", Transaction("com.gems", State::kDeferred, "t5"), Status::PENDING, {}},
    };
    for (const Case& c : cases)
    {
        // Without this, index 0 would still be the report of an earlier case.
        reports->received.clear();
        provider->storePurchaseDone(c.transaction, c.status);
        ASSERT_EQ(1u, reports->received.size()) << c.name;
        EXPECT_EQ(c.status, reports->received[0].status) << c.name;
        EXPECT_EQ("gems", reports->received[0].product) << c.name;
        EXPECT_EQ(*c.transaction->transactionIdentifier, reports->received[0].purchaseId) << c.name;
        EXPECT_EQ(c.receipt, reports->received[0].receipt) << c.name;
    }
    // A restored copy names its original; a product the provider does not sell is not reported.
    reports->received.clear();
    // The helper created the object as non-const, so writing through the cast pointer is well
    // defined.
    auto restored = std::const_pointer_cast<plat::storekit::PaymentTransaction>(Transaction("com.gems", State::kRestored, "t6"));
    restored->originalTransaction = Transaction("com.gems", State::kPurchased, "t0");
    provider->storePurchaseDone(restored, Status::RESTORED);
    provider->storePurchaseDone(Transaction("com.other", State::kPurchased, "t7"), Status::SUCCEEDED);
    // Two transactions went in and one came out: com.other is not in the provider's list.
    ASSERT_EQ(1u, reports->received.size());
    // The id is that of the original, t0, and not t6, the id of the restored copy.
    EXPECT_EQ("t0", reports->received[0].receipt.at("originalTransactionId"));
}

TEST_F(StoreBillingProviderTests, ARestoreReportsTheIdsOfItsOwnRestoredTransactionsTogether)
{
    // Restored transactions count as successes and need a receipt, so it is written before any of
    // them is played.
    WriteReceipt("RECEIPT");
    const std::vector<plat::storekit::ProductPtr> answer {storeProductOf("com.gems")};
    Start(nullptr, {soldAt("gems", "com.gems")}, &answer);
    using State = plat::storekit::TransactionState;
    std::vector<std::vector<std::string>> restored;
    int failures = 0;
    // The callbacks write to the locals above by reference, so the event passes that run them must
    // stay inside this test.
    const auto restore = [&] {
        provider->restore([&](const std::vector<std::string>& ids) { restored.push_back(ids); }, [&] { ++failures; });
    };
    // Counts exact matches over everything logged so far. One listener lives through the whole
    // test, so the count grows from 0 to 1 and does not start again with each restore.
    const auto warned = [](lang::testing::RecordingLogListener& log) {
        int count = 0;
        for (const std::string& line : log.messages())
            count += line == "iOSStore Start restore purchases, but previous restore request is not finished yet.";
        return count;
    };
    lang::testing::RecordingLogListener log;
    restore();
    provider->storePurchaseDone(Transaction("com.gems", State::kRestored, "r1"), Status::RESTORED);
    provider->storePurchaseDone(Transaction("com.gems", State::kRestored, "r2"), Status::RESTORED);
    provider->storeRestoreDone(true);
    lang::event::process(0.0f);
    // Both ids arrive in a single call, made when the restore ended and not once per transaction.
    EXPECT_EQ((std::vector<std::vector<std::string>> {{"r1", "r2"}}), restored);
    EXPECT_EQ(0, warned(log));

    // A failed restore keeps what it collected until the next one, which warns and starts empty.
    restore();
    provider->storePurchaseDone(Transaction("com.gems", State::kRestored, "r3"), Status::RESTORED);
    provider->storeRestoreDone(false);
    lang::event::process(0.0f);
    EXPECT_EQ(1, failures);
    restore();
    EXPECT_EQ(1, warned(log));
    provider->storePurchaseDone(Transaction("com.gems", State::kRestored, "r4"), Status::RESTORED);
    provider->storeRestoreDone(true);
    lang::event::process(0.0f);
    // Three restores ran but there are two lists: the failed one called only the failure callback.
    // Its r3 is absent from the last list, so nothing leaks from one restore into the next.
    ASSERT_EQ(2u, restored.size());
    EXPECT_EQ((std::vector<std::string> {"r4"}), restored[1]);
}

TEST_F(StoreBillingProviderTests, APendingTransactionBeforeTheStartEndsIsIgnored)
{
    WriteReceipt("RECEIPT");
    const std::vector<plat::storekit::ProductPtr> answer {storeProductOf("com.gems")};
    // Start is not used here, because it goes on to the store's answer and this test has to stop
    // just before it. The empty last argument means no result callback.
    provider->initialize(service, nullptr, {});
    lang::event::process(0.0f);
    provider->catalogLoaded({soldAt("gems", "com.gems")});
    const auto deferred = Transaction("com.gems", plat::storekit::TransactionState::kDeferred, "t1");
    provider->storePurchaseDone(deferred, Status::PENDING);
    EXPECT_TRUE(reports->received.empty());
    provider->storeCatalogLoaded(&answer);
    // The same transaction with the same status as before; only the store's answer lies between
    // the two calls, so that answer is what ends the start.
    provider->storePurchaseDone(deferred, Status::PENDING);
    ASSERT_EQ(1u, reports->received.size());
    EXPECT_EQ(Status::PENDING, reports->received[0].status);
}

TEST_F(StoreBillingProviderTests, PaymentsCarryTheDashedHashOfTheAccountAndAskToBuyOnlyWhenSaidSoExactly)
{
    // A session that has not signed in has an empty account id.
    IdentitySessionParameters parameters;
    parameters.ServerUrl = "http://127.0.0.1:9";
    auto session = std::make_shared<Session>(parameters);
    ASSERT_TRUE(session->getAccountId().empty());
    // No session was given yet, so there is no value at all; after initialize a session with an
    // empty id still gives one.
    EXPECT_EQ(std::nullopt, provider->hashedValueFromAccountId());
    provider->initialize(service, session, {});
    // 64 hex digits in eight groups of eight, joined by seven dashes.
    EXPECT_EQ(std::optional<std::string>("e3b0c442-98fc1c14-9afbf4c8-996fb924-27ae41e4-649b934c-a495991b-7852b855"), provider->hashedValueFromAccountId());

    plat::storekit::SetProducts({plat::storekit::Product {std::string("com.gems"), std::string("0.99"), "en_US", std::string("Gems"),
        std::string("A bag"), std::nullopt, std::nullopt, plat::storekit::ProductKind::kConsumable}});
    const std::vector<plat::storekit::ProductPtr> answer {storeProductOf("com.gems")};
    lang::event::process(0.0f);
    provider->catalogLoaded({soldAt("gems", "com.gems")});
    provider->storeCatalogLoaded(&answer);
    IgnoredVerification listener;
    // The property is compared exactly: "True" and "yes" count as no, just as a missing match
    // would.
    const struct Case
    {
        const char* value;
        bool askToBuy;
    } cases[] = {{"true", true}, {"True", false}, {"yes", false}};
    for (const Case& c : cases)
    {
        VirtualProduct gems = soldAt("gems", "com.gems");
        gems.properties["simulatesAskToBuyInSandbox"] = c.value;
        const InternalProduct product(gems, {{"storeProductName", "com.gems"}});
        // Payments from earlier cases are never finished and stay in the queue, so the check is
        // for growth by one, and the newest payment is the last.
        const size_t before = plat::storekit::PaymentQueue::Default().Transactions().size();
        provider->startPurchase(std::make_shared<BillingTransaction>(listener, Billing::ITUNES, product));
        // The payment is looked for only after the main run loop has run out of work.
        plat::RunLoop::Main().RunUntilIdle();
        const auto open = plat::storekit::PaymentQueue::Default().Transactions();
        ASSERT_EQ(before + 1, open.size()) << c.value;
        EXPECT_EQ(c.askToBuy, open.back()->payment.simulatesAskToBuyInSandbox) << c.value;
        EXPECT_EQ(provider->hashedValueFromAccountId(), open.back()->payment.applicationUsername) << c.value;
    }
}

TEST_F(StoreBillingProviderTests, TheObserverReportsARestoredPurchaseOncePerBatchAndRefusalsByTheirCode)
{
    WriteReceipt("RECEIPT");
    const std::vector<plat::storekit::ProductPtr> answer {storeProductOf("com.gems")};
    Start(nullptr, {soldAt("gems", "com.gems")}, &answer);
    using State = plat::storekit::TransactionState;
    // Each copy has an id of its own but names the same original, which is how the observer
    // recognises a duplicate.
    const auto restoredCopy = [this](const std::string& id) {
        auto copy = std::const_pointer_cast<plat::storekit::PaymentTransaction>(Transaction("com.gems", State::kRestored, id));
        copy->originalTransaction = Transaction("com.gems", State::kPurchased, "original");
        return plat::storekit::TransactionPtr(copy);
    };
    // Has no original transaction, so it can never count as a duplicate of another.
    auto orphan = std::const_pointer_cast<plat::storekit::PaymentTransaction>(Transaction("com.gems", State::kRestored, "r3"));
    plat::storekit::PaymentQueue& queue = plat::storekit::PaymentQueue::Default();
    StoreKitBillingObserver& observer = StoreKitBillingObserver::getInstance();
    // r1 is reported and its original remembered; r2 names the same original and is finished
    // without a report; r3 has no original and is reported; p0 is still being bought and is passed
    // over.
    observer.UpdatedTransactions(queue, {restoredCopy("r1"), restoredCopy("r2"), orphan, Transaction("com.gems", State::kPurchasing, "p0")});
    std::vector<std::string> ids;
    for (const StoreReported& report : reports->received)
        ids.push_back(report.purchaseId);
    EXPECT_EQ((std::vector<std::string> {"r1", "r3"}), ids);
    // In a batch of its own the same purchase is reported again.
    observer.UpdatedTransactions(queue, {restoredCopy("r2")});
    // Two reports from the first batch and one from this, since the observer remembers originals
    // only within one call.
    EXPECT_EQ(3u, reports->received.size());

    // Code 2 alone is a cancellation. 9 lies beyond the observer's table of names, and the last
    // case has no error object at all; both are plain failures.
    const struct Case
    {
        std::optional<int> code;
        Status status;
    } cases[] = {{2, Status::CANCELED}, {0, Status::FAILED}, {1, Status::FAILED}, {5, Status::FAILED}, {9, Status::FAILED}, {std::nullopt, Status::FAILED}};
    for (const Case& c : cases)
    {
        reports->received.clear();
        auto failed = std::const_pointer_cast<plat::storekit::PaymentTransaction>(Transaction("com.gems", State::kFailed, "f"));
        if (c.code)
            failed->error = plat::storekit::Error {*c.code, "refused", "refused"};
        observer.UpdatedTransactions(queue, {failed});
        // The -1 only labels the case without a code in a failure message.
        ASSERT_EQ(1u, reports->received.size()) << c.code.value_or(-1);
        EXPECT_EQ(c.status, reports->received[0].status) << c.code.value_or(-1);
    }

    // A transaction to finish that the queue does not hold is only logged.
    {
        lang::testing::RecordingLogListener log;
        const size_t open = queue.Transactions().size();
        observer.finishTransaction("nowhere", Status::SUCCEEDED);
        EXPECT_EQ(open, queue.Transactions().size());
        // One copy is kept so that the iterators compared below belong to the same container.
        const auto lines = log.messages();
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "finishTransaction: unknown transaction: nowhere"));
    }

    // A provider that is gone is told nothing.
    reports->received.clear();
    // The observer holds the provider weakly, so dropping the fixture's pointer is enough. The
    // reset in TearDown then finds an empty pointer and does nothing.
    provider.reset();
    observer.UpdatedTransactions(queue, {Transaction("com.gems", State::kPurchased, "late")});
    EXPECT_TRUE(reports->received.empty());
}
}
}
