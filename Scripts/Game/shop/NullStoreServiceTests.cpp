#include "Scripts/Game/shop/NullStoreService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(NullStoreService, EveryEventTakesAndDropsItsHandlersAndNoOperationRaisesOne)
{
    Cobblecart::NullStoreService store;
    int heard = 0;
    std::vector<std::int32_t> ids = {
        store.AvailabilityChanged.Add([&](bool) { ++heard; }),
        store.ItemDelivered.Add([&](const std::string&) { ++heard; }),
        store.PurchaseFailed.Add([&](const std::string&) { ++heard; }),
        store.PurchaseEventC.Add([&](const std::string&) { ++heard; }),
        store.RestoreCompleted.Add([&] { ++heard; }),
        store.RestoreFailed.Add([&](const std::string&) { ++heard; }),
        store.ProductsLoaded.Add([&](const std::vector<Cobblecart::StoreProduct>&) { ++heard; }),
        store.PurchaseEventH.Add([&](const std::string&) { ++heard; }),
        store.PurchaseEventI.Add([&](std::int32_t, const std::string&) { ++heard; }),
        store.PurchaseEventJ.Add([&](bool) { ++heard; }),
        store.PurchaseCompleted.Add([&](const std::string&) { ++heard; }),
    };
    EXPECT_FALSE(store.AvailabilityChanged.Empty());
    EXPECT_FALSE(store.PurchaseCompleted.Empty());

    Cobblecart::IStoreService& service = store;
    service.Initialize();
    EXPECT_EQ(0, service.GetStatus());
    EXPECT_FALSE(service.CanMakePayments());
    service.Purchase("coins");
    service.RestorePurchases();
    service.RequestProducts({"coins", "no_ads"});
    EXPECT_EQ(0, service.GetPendingCount());
    service.Shutdown();
    EXPECT_EQ(0, heard);

    store.AvailabilityChanged.Remove(ids[0]);
    store.ItemDelivered.Remove(ids[1]);
    store.PurchaseFailed.Remove(ids[2]);
    store.PurchaseEventC.Remove(ids[3]);
    store.RestoreCompleted.Remove(ids[4]);
    store.RestoreFailed.Remove(ids[5]);
    store.ProductsLoaded.Remove(ids[6]);
    store.PurchaseEventH.Remove(ids[7]);
    store.PurchaseEventI.Remove(ids[8]);
    store.PurchaseEventJ.Remove(ids[9]);
    store.PurchaseCompleted.Remove(ids[10]);
    EXPECT_TRUE(store.AvailabilityChanged.Empty());
    EXPECT_TRUE(store.ItemDelivered.Empty());
    EXPECT_TRUE(store.PurchaseFailed.Empty());
    EXPECT_TRUE(store.PurchaseEventC.Empty());
    EXPECT_TRUE(store.RestoreCompleted.Empty());
    EXPECT_TRUE(store.RestoreFailed.Empty());
    EXPECT_TRUE(store.ProductsLoaded.Empty());
    EXPECT_TRUE(store.PurchaseEventH.Empty());
    EXPECT_TRUE(store.PurchaseEventI.Empty());
    EXPECT_TRUE(store.PurchaseEventJ.Empty());
    EXPECT_TRUE(store.PurchaseCompleted.Empty());
}
}
