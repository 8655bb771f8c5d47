/*
 * Tests the store service against a simulated billing layer, through the events it raises and the
 * number of consumptions it asks for. The fixture records events in order for the plain cases,
 * where consumptions are answered at once. The last test uses a billing that holds its answers
 * back, to reach the state in which a purchase is reported again while its consumption is pending.
 * Most tests start the service and load products before buying, since a purchase needs the loaded
 * list.
 */
#include "Content/Manifest/services/Shop.h"
#include "Scripts/Game/shop/SimulatedBillingTesting.h"
#include "Scripts/Game/shop/StoreProduct.h"
#include "Scripts/Game/shop/StoreService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Cobblecart::BillingProduct;
using Cobblecart::SimulatedBilling;
using Cobblecart::StoreService;

// Collects what the service raised, in order, so a test can compare whole sequences and notice an
// extra or repeated event.
struct StoreRecord
{
    std::vector<bool> availability;
    std::vector<std::string> delivered;
    std::vector<std::string> failures;
    std::vector<std::string> restoreFailures;
    int loaded = 0;
};

class StoreServiceTest : public ::testing::Test
{
public:
    // The service is not started here, so a test can set a delivery filter or buy too early first.
    void SetUp() override
    {
        // One product for each way of owning: consumed, consumable but kept, and permanent.
        billing.SetProduct(Product("coins", false, false));
        billing.SetProduct(Product("season_pass", false, true));
        billing.SetProduct(Product("no_ads", true, false));
        store.AvailabilityChanged.Add([this](bool value) { record.availability.push_back(value); });
        store.ItemDelivered.Add([this](const std::string& name) { record.delivered.push_back(name); });
        store.PurchaseFailed.Add([this](const std::string& message) { record.failures.push_back(message); });
        store.RestoreFailed.Add([this](const std::string& message) { record.restoreFailures.push_back(message); });
        // More than a counter: the service fills its name table only when ProductsLoaded has a
        // listener, so without this the purchases would fail as unknown.
        store.ProductsLoaded.Add([this](const std::vector<Cobblecart::StoreProduct>&) { ++record.loaded; });
    }
    // Static and public because the test without the fixture builds its products with it too.
    static BillingProduct Product(const char* name, bool permanent, bool keepOwned)
    {
        BillingProduct product;
        product.virtualName = name;
        product.storeName = std::string("store.") + name;
        product.localizedPrice = "$1.99";
        product.priceMicros = 1990000;
        product.type = permanent ? 1 : 0;
        if (keepOwned)
            product.properties[Manifest::Shop::kKeepOwnedProperty] = "1";
        return product;
    }

    SimulatedBilling billing;
    // Declared after billing, whose address it keeps, so it is also destroyed before it.
    StoreService store {&billing};
    StoreRecord record;
};

TEST_F(StoreServiceTest, AvailabilityIsAnnouncedOnceButEveryConfirmationDelivers)
{
    store.Start();
    store.LoadProducts();
    store.Purchase("no_ads");
    // Drops the delivery made by the purchase itself, leaving just those of the two confirmations
    // below.
    record.delivered.clear();
    store.SetAvailable(true);
    store.SetAvailable(true);
    EXPECT_EQ(std::vector<bool> {true}, record.availability);
    // The second confirmation changes nothing and is not announced, yet it delivers the permanent
    // product again: one announcement, two deliveries.
    EXPECT_EQ((std::vector<std::string> {"no_ads", "no_ads"}), record.delivered);
    store.SetAvailable(false);
    EXPECT_EQ((std::vector<bool> {true, false}), record.availability);
}

TEST_F(StoreServiceTest, ConsumablesAreConsumedOnceUnlessTheirProductKeepsThemOwned)
{
    store.Start();
    store.LoadProducts();
    EXPECT_EQ(1, record.loaded);
    store.Purchase("coins");
    store.Purchase("season_pass");
    EXPECT_EQ((std::vector<std::string> {"coins", "season_pass"}), record.delivered);
    // Two purchases but one consumption: the kept product is delivered without being consumed.
    EXPECT_EQ(1, billing.get_ConsumeCount());
    // The kept one is reported at every delivery and never consumed.
    store.DeliverOwnedItems();
    // The coins are no longer owned after their consumption, so this pass finds only the season
    // pass.
    EXPECT_EQ((std::vector<std::string> {"coins", "season_pass", "season_pass"}), record.delivered);
    EXPECT_EQ(1, billing.get_ConsumeCount());
    // The filter holds back what it rejects.
    store.DeliveryFilter = [](const std::string& name) { return name != "season_pass"; };
    store.DeliverOwnedItems();
    // Still three: the season pass is owned, but the filter stops its delivery.
    EXPECT_EQ(3u, record.delivered.size());
}

TEST_F(StoreServiceTest, AConsumableTheFilterRejectsIsLeftInTheStoreForTheLayerItBelongsTo)
{
    // Set before the start, so no pass runs without it.
    store.DeliveryFilter = [](const std::string& name) { return name != "coins"; };
    store.Start();
    store.LoadProducts();
    std::vector<std::string> completed;
    store.PurchaseCompleted.Add([&](const std::string& name) { completed.push_back(name); });
    store.Purchase("coins");
    EXPECT_TRUE(record.delivered.empty());
    EXPECT_EQ(0, billing.get_ConsumeCount());
    EXPECT_EQ(std::vector<std::string> {"coins"}, billing.GetConsumables());
    // Completion does not depend on the filter: the purchase is announced though this layer
    // delivers nothing.
    EXPECT_EQ(std::vector<std::string> {"coins"}, completed);
    // The layer whose product it is consumes and delivers it once.
    StoreService other {&billing};
    std::vector<std::string> delivered;
    other.ItemDelivered.Add([&](const std::string& name) { delivered.push_back(name); });
    other.DeliveryFilter = [](const std::string& name) { return name == "coins"; };
    other.DeliverOwnedItems();
    // The second pass finds nothing, because the first one consumed the coins.
    other.DeliverOwnedItems();
    EXPECT_EQ(std::vector<std::string> {"coins"}, delivered);
    EXPECT_EQ(1, billing.get_ConsumeCount());
}

TEST_F(StoreServiceTest, FailuresCarryTheirMessages)
{
    store.Start();
    // Unknown before the product list arrives.
    store.Purchase("coins");
    store.LoadProducts();
    // Set after loading, so the failure comes from billing and not from the lookup that refused
    // the first purchase.
    billing.FailNextPurchase("card declined");
    store.Purchase("coins");
    EXPECT_EQ((std::vector<std::string> {Manifest::Shop::kUnknownProductMessage, "card declined"}), record.failures);
    EXPECT_TRUE(record.delivered.empty());
    // The code 3 does not appear in the text; an empty message takes the default, and a given one
    // follows the prefix unchanged.
    store.OnRestoreFailed(3, "");
    store.OnRestoreFailed(3, "offline");
    EXPECT_EQ((std::vector<std::string> {std::string(Manifest::Shop::kRestoreFailedPrefix) + Manifest::Shop::kRestoreFailedDefault,
                  std::string(Manifest::Shop::kRestoreFailedPrefix) + "offline"}),
        record.restoreFailures);
}

TEST_F(StoreServiceTest, TheProductRecordTakesWholeUnitsOfThePriceAndHasATextForm)
{
    const Cobblecart::StoreProduct record = StoreService::ToStoreProduct(Product("coins", false, true));
    // 1990000 micros hold one whole unit; the remaining 990000 are dropped, not rounded up to 2.
    EXPECT_EQ("1", record.priceUnits);
    EXPECT_EQ("$1.99", record.priceText);
    EXPECT_EQ("store.coins", record.storeProductId);
    EXPECT_EQ("Product coins (store store.coins, Consumable) properties {" + std::string(Manifest::Shop::kKeepOwnedProperty) + "=1}", record.ToString());
    const struct
    {
        std::uint64_t micros;
        // The last row is the largest 64-bit value, which a signed conversion would turn negative.
        const char* units;
    } prices[] = {{2990000, "2"}, {999999, "0"}, {0, "0"}, {18446744073709551615ULL, "18446744073709"}};
    for (const auto& p : prices)
        EXPECT_EQ(p.units, Cobblecart::StoreProduct::UnitsOfMicros(p.micros)) << p.micros;
    Cobblecart::StoreProduct bare;
    bare.productId = "no_ads";
    bare.productType = Cobblecart::StoreProduct::kNonConsumable;
    // An empty store id leaves its place blank in the text, and properties never set read "none".
    EXPECT_EQ("Product no_ads (store , NonConsumable) properties none", bare.ToString());
    // Now the map exists but is empty, which must read differently from no map.
    bare.properties.emplace();
    EXPECT_EQ("{}", bare.PropertiesText());
    bare.properties->insert({{"a", "1"}, {"b", "2"}});
    EXPECT_EQ("{a=1, b=2}", bare.PropertiesText());
}

// A store whose consumptions are answered later, as a real store's are.
class DeferredConsumeBilling : public SimulatedBilling
{
public:
    void Consume(const std::string& virtualName, Done onSuccess, Failed onFailure) override
    {
        // Forwards at once for the case where the answer arrives while the service is still inside
        // its delivery loop.
        if (answerAtOnce)
        {
            SimulatedBilling::Consume(virtualName, std::move(onSuccess), std::move(onFailure));
            return;
        }
        m_Waiting.push_back({virtualName, std::move(onSuccess), std::move(onFailure)});
    }
    std::size_t Waiting() const { return m_Waiting.size(); }
    bool answerAtOnce = false;
    // Answers every consumption asked for so far, in order.
    void AnswerConsumptions()
    {
        // Answering can make the service ask for the next consumption, which adds to m_Waiting.
        // Swapping the list out first keeps the loop's iterators valid and leaves the new request
        // for the next call.
        std::vector<Request> waiting;
        waiting.swap(m_Waiting);
        for (Request& request : waiting)
            SimulatedBilling::Consume(request.name, std::move(request.onSuccess), std::move(request.onFailure));
    }

private:
    struct Request
    {
        std::string name;
        Done onSuccess;
        Failed onFailure;
    };
    std::vector<Request> m_Waiting;
};

// The purchase's answer and the store's own update both report the bought consumable before
// its consumption is answered: it is consumed and delivered once, and the store stays open;
// two purchases of it are two deliveries, also two the store held at start and answers at once.
TEST(StoreServiceAnswers, AConsumableReportedTwiceBeforeItsConsumptionIsDeliveredOnce)
{
    // Here waiting is the number of consumptions pending before any is answered, and delivered the
    // number of deliveries after all are.
    const struct
    {
        const char* name;
        int heldAtStart;
        bool answerAtOnce;
        int purchases;
        int duplicateAnswers;
        std::size_t waiting;
        std::size_t delivered;
    } cases[] = {
        {"one purchase, answer and update", 0, false, 1, 1, 1, 1},
        {"one purchase, three updates", 0, false, 1, 3, 1, 1},
        {"two purchases", 0, false, 2, 1, 1, 2},
        {"two held at start, answered at once", 2, true, 0, 1, 0, 2},
    };
    for (const auto& c : cases)
    {
        DeferredConsumeBilling billing;
        billing.SetProduct(StoreServiceTest::Product("coins", false, false));
        billing.answerAtOnce = c.answerAtOnce;
        // Bought directly from billing before the service exists, so its first delivery pass finds
        // both at once.
        for (int i = 0; i < c.heldAtStart; ++i)
            billing.Purchase(StoreServiceTest::Product("coins", false, false), nullptr, nullptr);
        StoreService store {&billing};
        StoreRecord record;
        store.AvailabilityChanged.Add([&](bool value) { record.availability.push_back(value); });
        store.ItemDelivered.Add([&](const std::string& name) { record.delivered.push_back(name); });
        store.ProductsLoaded.Add([&](const std::vector<Cobblecart::StoreProduct>&) { ++record.loaded; });
        store.Start();
        store.LoadProducts();
        for (int i = 0; i < c.purchases; ++i)
            store.Purchase("coins");
        // Stands for the store reporting the same purchase again; status 0 is one of the two that
        // start a delivery pass.
        for (int i = 0; i < c.duplicateAnswers; ++i)
            store.OnPurchaseUpdate(0);
        // Two purchases still show one pending request: the second waits because the name is
        // already being consumed.
        EXPECT_EQ(c.waiting, billing.Waiting()) << c.name;
        // Two purchases take two rounds: the first answer delivers one, sees coins still owned and
        // asks for the second consumption, which the next round answers.
        while (billing.Waiting() > 0)
            billing.AnswerConsumptions();
        EXPECT_EQ(c.delivered, record.delivered.size()) << c.name;
        EXPECT_EQ(static_cast<std::int32_t>(c.delivered), billing.get_ConsumeCount()) << c.name;
        // A failed consumption would have added false, so a single true shows that the store
        // stayed available.
        EXPECT_EQ(std::vector<bool> {true}, record.availability) << c.name;
    }
}
}
