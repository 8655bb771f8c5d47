#include "Content/Manifest.h"
#include "Scripts/Game/shop/StoreManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Cobblecart::BillingProduct;
using Cobblecart::SimulatedBilling;
using Cobblecart::StoreManager;

struct StoreRecord
{
    std::vector<bool> availability;
    std::vector<std::string> delivered;
    std::vector<std::string> failures;
    std::vector<std::string> restoreFailures;
    int loaded = 0;
};

class StoreManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        billing.SetProduct(Product("coins", false, false));
        billing.SetProduct(Product("season_pass", false, true));
        billing.SetProduct(Product("no_ads", true, false));
        store.AvailabilityChanged.Add([this](bool value) { record.availability.push_back(value); });
        store.ItemDelivered.Add([this](const std::string& name) { record.delivered.push_back(name); });
        store.PurchaseFailed.Add([this](const std::string& message) { record.failures.push_back(message); });
        store.RestoreFailed.Add([this](const std::string& message) { record.restoreFailures.push_back(message); });
        store.ProductsLoaded.Add([this](const std::vector<Cobblecart::ProductInfo>&) { ++record.loaded; });
    }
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
    StoreManager store {&billing};
    StoreRecord record;
};

TEST_F(StoreManagerTest, AvailabilityIsAnnouncedOnceButEveryConfirmationDelivers)
{
    store.Start();
    store.LoadProducts();
    store.Purchase("no_ads");
    record.delivered.clear();
    store.SetAvailable(true);
    store.SetAvailable(true);
    EXPECT_EQ(std::vector<bool> {true}, record.availability);
    EXPECT_EQ((std::vector<std::string> {"no_ads", "no_ads"}), record.delivered);
    store.SetAvailable(false);
    EXPECT_EQ((std::vector<bool> {true, false}), record.availability);
}

TEST_F(StoreManagerTest, ConsumablesAreConsumedOnceUnlessTheirProductKeepsThemOwned)
{
    store.Start();
    store.LoadProducts();
    EXPECT_EQ(1, record.loaded);
    store.Purchase("coins");
    store.Purchase("season_pass");
    EXPECT_EQ((std::vector<std::string> {"coins", "season_pass"}), record.delivered);
    EXPECT_EQ(1, billing.get_ConsumeCount());
    // The kept one is reported at every delivery and never consumed.
    store.DeliverOwnedItems();
    EXPECT_EQ((std::vector<std::string> {"coins", "season_pass", "season_pass"}), record.delivered);
    EXPECT_EQ(1, billing.get_ConsumeCount());
    // The filter holds back what it rejects.
    store.DeliveryFilter = [](const std::string& name) { return name != "season_pass"; };
    store.DeliverOwnedItems();
    EXPECT_EQ(3u, record.delivered.size());
}

TEST_F(StoreManagerTest, FailuresCarryTheirMessages)
{
    store.Start();
    // Unknown before the product list arrives.
    store.Purchase("coins");
    store.LoadProducts();
    billing.FailNextPurchase("card declined");
    store.Purchase("coins");
    EXPECT_EQ((std::vector<std::string> {Manifest::Shop::kUnknownProductMessage, "card declined"}), record.failures);
    EXPECT_TRUE(record.delivered.empty());
    store.OnRestoreFailed(3, "");
    store.OnRestoreFailed(3, "offline");
    EXPECT_EQ((std::vector<std::string> {std::string(Manifest::Shop::kRestoreFailedPrefix) + Manifest::Shop::kRestoreFailedDefault,
                  std::string(Manifest::Shop::kRestoreFailedPrefix) + "offline"}),
        record.restoreFailures);
}

TEST_F(StoreManagerTest, ProductInfoTakesWholeUnitsOfThePrice)
{
    const Cobblecart::ProductInfo info = StoreManager::ToProductInfo(Product("coins", false, false));
    EXPECT_EQ(1.0, info.price);
    EXPECT_EQ("$1.99", info.localizedPrice);
    EXPECT_EQ("store.coins", info.storeName);
}
}
