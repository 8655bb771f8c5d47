// The store manager on the player and the default data set: it sells its catalogue for money and
// coins and grants once, its product buttons show loading, prices or unavailable and block input
// while a purchase runs, a bought offer shows the menu's drawn reward popup, its level bonuses
// and marks, and its shop pop-up with its one-shot callback. Runs in a process of its own.
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/AnalyticsEvents.h"
#include "Scripts/Game/testing/GameShopTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/progress/ProgressCounterPanel.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopScreenView.h"
#include "Scripts/Game/shop/SimulatedBillingTesting.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <gtest/gtest.h>

namespace game_store_startup_tests
{
namespace
{
using namespace shop_testing;

// Adds nothing to its base. The tests below hang on it so that they form a suite of their own
// while sharing the base's harness and menu helpers.
class GameStoreStartup : public GameShopStartup
{
};
}

namespace
{
// The store events take handlers bound as template arguments, which cannot capture, so the
// recorders write to these shared vectors instead. They keep their content from one step and one
// test to the next, so a test clears them before it relies on an exact list.
std::vector<std::int32_t> s_StoreSucceeded;
std::vector<std::int32_t> s_StoreFailed;
// For a load event: how many products the manager held at that moment, and whether an error text
// came with it. A clean load of five products is recorded as {5, false}.
std::vector<std::pair<std::size_t, bool>> s_StoreLoaded;
void RecordStoreSucceeded(std::int32_t type)
{
    s_StoreSucceeded.push_back(type);
}
void RecordStoreFailed(std::int32_t type)
{
    s_StoreFailed.push_back(type);
}
// A null manager or a null product list counts as 0 products, so a failed load can be recorded
// without a crash. The error is reduced to present or absent; its text is not kept.
void RecordStoreLoaded(Cobblecart::StoreManager* holder, System::String* error)
{
    const std::vector<Cobblecart::StoreProduct>* list = holder != nullptr ? holder->get_Products() : nullptr;
    s_StoreLoaded.emplace_back(list != nullptr ? list->size() : 0, error != nullptr);
}

// A store that takes purchases and never answers them.
class SilentStore : public Cobblecart::IStoreService
{
public:
    std::int32_t GetStatus() const override { return 1; }
    // This raise is the one thing the service sends of its own accord. The timeout test expects a
    // manager over it to be at kStoreReady straight after its creation, although no product list
    // ever arrives.
    void Initialize() override { AvailabilityChanged.Raise(false); }
    void Shutdown() override {}
    bool CanMakePayments() const override { return true; }
    // Takes the name and raises no completion or failure, so the manager stays in kStorePurchasing
    // until its own timeout ends the purchase.
    void Purchase(const std::string& name) override { asked.push_back(name); }
    void RestorePurchases() override {}
    void RequestProducts(const std::vector<std::string>&) override {}
    std::int32_t GetPendingCount() const override { return 0; }
    // Static because the factory hands the instance to the manager, while the test still wants to
    // read what was asked. Nothing empties it, so the check for exactly one name relies on a
    // single purchase having reached a silent store by then.
    static inline std::vector<std::string> asked;
};
}

// Coin-paid items: the price from the keyed entries is spent and the entry's amount granted;
// too few coins grant nothing; a price of 0 does nothing at all; a bundle grants its pairs.
static void CheckCoinPaidItemsSpendTheirPriceAndGrantTheirAmount(plat::testing::LifecycleHarness& harness, Cobblecart::StoreManager* store)
{
    using Cobblecart::GameProgress;
    // Swaps the keyed entries for the test's own. The old holder is destroyed at once, not at the
    // end of the frame, so it is gone before the new component is added, and the login text is
    // reported before that component exists to read it.
    ASSERT_TRUE(harness.Step([&] {
        if (Cobblecart::KeyedEntries* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        // "number" is the price and "table" what is granted, both as text. The three offers are
        // not used by this check: CheckAnOfferShowsTheRewardPopupInItsStyleAndMode reads their
        // numbers later, so this check has to run before that one.
        Cobblecart::GameServices::ReportLogin(System::String::New(R"({"entries": {"entries": [
            {"name": "gears_small", "kind": "Product", "number": "30", "table": {"Coins": "4"}},
            {"name": "gears_medium", "kind": "Product", "number": "0", "table": {"Coins": "9"}},
            {"name": "bundle_starter", "kind": "Bundle", "number": "10", "table": {"Coins": "2", "Hints": "3"}},
            {"name": "offer_daily_reward", "kind": "Offer", "number": "25", "table": {}},
            {"name": "offer_chest_reward", "kind": "Offer", "number": "1250", "table": {}},
            {"name": "offer_special_reward", "kind": "Offer", "number": "990", "table": {}}]}})"));
        Cobblecart::AddComponentTo<Cobblecart::KeyedEntries>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStoreCatalogue")));
    }));
    // The new entries component gets a frame to start before its prices and amounts are read.
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_TRUE(harness.Step([&] {
        s_StoreSucceeded.clear();
        s_StoreFailed.clear();
        // 45 coins are chosen to reach each branch in turn. Type 3 costs 30 and leaves 15; a
        // second one is then too dear and fails; type 4 has price 0 and is ignored; the bundle,
        // type 24, costs 10 and leaves 5.
        GameProgress::SetCurrencyB(45);
        // Counters are compared with their values on entry, since the saved progress may already
        // hold some. The bundle's "Coins" go to the same counter as type 3's amount, so it ends at
        // 4 + 2 = 6 above the start, and its "Hints" add 3 to the other counter.
        const std::int32_t gears = GameProgress::GetCounterE();
        const std::int32_t bolts = GameProgress::GetCounterA();
        EXPECT_EQ(4, store->GetAmount(3));
        store->Purchase(3);
        EXPECT_EQ(15, GameProgress::GetCurrencyB());
        EXPECT_EQ(gears + 4, GameProgress::GetCounterE());
        store->Purchase(3);
        EXPECT_EQ(15, GameProgress::GetCurrencyB());
        EXPECT_EQ(gears + 4, GameProgress::GetCounterE());
        store->Purchase(4);
        EXPECT_EQ(15, GameProgress::GetCurrencyB());
        store->Purchase(24);
        EXPECT_EQ(5, GameProgress::GetCurrencyB());
        EXPECT_EQ(gears + 6, GameProgress::GetCounterE());
        EXPECT_EQ(bolts + 3, GameProgress::GetCounterA());
        // Type 4 is in neither list: a price of 0 raises no success and no failure. The single 3
        // among the failures is the second, unaffordable purchase.
        EXPECT_EQ((std::vector<std::int32_t> {3, 24}), s_StoreSucceeded);
        EXPECT_EQ(std::vector<std::int32_t> {3}, s_StoreFailed);
        // Coin purchases are settled inside the call, so the manager is not left in
        // kStorePurchasing afterwards.
        EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());
    }));
}

// An offer shows the reward popup with its entry's number, as it is or as a price, in its
// style and mode, records it and sets the growth meter's second switch.
static void CheckAnOfferShowsTheRewardPopupInItsStyleAndMode(plat::testing::LifecycleHarness& harness, Cobblecart::StoreManager* store)
{
    using Cobblecart::GameProgress;
    namespace Texts = Manifest::StoreCatalogue;
    ASSERT_TRUE(harness.Step([&] {
        // A popup built by hand with just the two texts the store fills in. The labels are
        // children of the popup's object, so destroying that object at the end removes them too.
        // It is hidden once it is complete, so that a grant has to show it.
        auto* popupObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestRewardPopup"));
        auto* popup = Cobblecart::AddComponentTo<Cobblecart::RewardPopup>(popupObject);
        const auto label = [&](const char* name) {
            auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            child->get_transform()->SetParent(popupObject->get_transform());
            return Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(child);
        };
        popup->titleText = label("Title");
        popup->valueText = label("Value");
        popupObject->SetActive(false);
        // Cleared first, so that finding the switch on after the loop proves that a grant set it.
        Cobblecart::GrowthMeter::SetSwitchB(false);
        struct Case
        {
            std::int32_t type;
            const char* text;
            std::int32_t style;
            std::int32_t mode;
        };
        // Type 48 shows its entry's number 25 unchanged. Types 50 and 54 show theirs as a price
        // with two decimals: 1250 becomes "12.50" and 990 becomes "9.90". Type 49 has no entry
        // among those loaded, so its value is 0 and shows as "0.00" rather than as an error.
        for (const Case& c : {Case {48, "25", 0, 1}, Case {50, "12.50", 2, 1}, Case {54, "9.90", 2, 3}, Case {49, "0.00", 1, 1}})
        {
            // Hidden again before each grant; otherwise the popup left open by the previous case
            // would satisfy the check below.
            popupObject->SetActive(false);
            EXPECT_TRUE(store->Grant(c.type));
            EXPECT_TRUE(popupObject->get_activeSelf()) << c.type;
            EXPECT_EQ(c.text, Text(popup->valueText->get_text())) << c.type;
            EXPECT_EQ(Texts::kRewardPopupTitle, Text(popup->titleText->get_text()));
            EXPECT_EQ(c.style, popup->style) << c.type;
            EXPECT_EQ(c.mode, popup->mode) << c.type;
            // Style and mode are also kept in the saved progress, so they are compared there as
            // well as on the popup itself.
            EXPECT_EQ(c.style, GameProgress::GetLastRewardPopupStyle());
            EXPECT_EQ(c.mode, GameProgress::GetLastRewardPopupMode());
        }
        EXPECT_TRUE(Cobblecart::GrowthMeter::GetSwitchB());
        Cobblecart::GrowthMeter::SetSwitchB(false);
        // Type 0 grants nothing and counts as not granted.
        EXPECT_FALSE(store->Grant(0));
        ZizavEngine::Object::DestroyImmediate(popupObject);
    }));
}

// A store purchase grants its coins once, even when the store reports it again.
static void CheckAStorePurchaseGrantsOnceAndADeclinedOneNothing(plat::testing::LifecycleHarness& harness, Cobblecart::StoreManager* store, Cobblecart::SimulatedBilling& billing)
{
    using Cobblecart::GameProgress;
    ASSERT_TRUE(harness.Step([&] {
        // Expects both event lists to be empty on entry; the calling test clears the failures when
        // it turns the store on, and no purchase has succeeded before this point.
        const std::int32_t coins = GameProgress::GetCounterF();
        // The simulated billing answers inside the call, so the grant, the event and the return to
        // kStoreReady can be checked on the next lines without running a frame. The 250 is the
        // amount property of the pouch product.
        store->Purchase(36);
        EXPECT_EQ(coins + 250, GameProgress::GetCounterF());
        EXPECT_EQ(std::vector<std::int32_t> {36}, s_StoreSucceeded);
        EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());
        // Makes the service go through the reported purchases again. The pouch was consumed when
        // it was first delivered, so the balance must stay at +250 and the consume count at 1; a
        // second grant here would give coins for nothing.
        static_cast<Cobblecart::StoreService*>(Cobblecart::StoreManager::get_Service())->OnPurchaseUpdate(0);
        EXPECT_EQ(coins + 250, GameProgress::GetCounterF());
        EXPECT_EQ(1, billing.get_ConsumeCount());
        EXPECT_TRUE(s_StoreFailed.empty());
        // A declined purchase grants nothing and ends in the failure event.
        billing.FailNextPurchase("declined");
        store->Purchase(36);
        // The balance is still measured against the value on entry, so it shows that the declined
        // attempt added nothing to the first purchase's 250.
        EXPECT_EQ(coins + 250, GameProgress::GetCounterF());
        EXPECT_EQ(std::vector<std::int32_t> {36}, s_StoreFailed);
        EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());
        // A store that cannot take payments does not start one.
        billing.set_Enabled(false);
        store->Purchase(37);
        // The list is not cleared between the two failures, so it holds the declined 36 and then
        // the refused 37. The purchase count stays at 1: neither of them added to it.
        EXPECT_EQ((std::vector<std::int32_t> {36, 37}), s_StoreFailed);
        EXPECT_EQ(1, billing.get_PurchaseCount());
        // The billing object belongs to the caller and is used after this check, so it is handed
        // back able to take payments.
        billing.set_Enabled(true);
    }));
}

// The shipped game has its store: at the menu the boot's copy of the flow's store manager is the
// game's, with its catalogue and the store service it created, while the prefab waits inactive.
TEST_F(GameStoreStartup, TheShippedGameStartsItsStoreManagerAndItsServiceByTheMenu)
{
    using Cobblecart::StoreManager;
    ASSERT_NE(nullptr, LoadMainMenu());
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::GameConfig::get_Flag7());
        StoreManager* store = Cobblecart::GenericSingleton<StoreManager>::GetStoredInstance();
        ASSERT_NE(nullptr, store);
        // The prefab is looked up as a child of the flow object, not by a search for its name,
        // because the running copy bears the same name.
        ZizavEngine::GameObject* flow = ZizavEngine::GameObject::Find(System::String::New(Menus::kFlowObject));
        ZizavEngine::GameObject* prefab = ChildOf(flow, Manifest::StoreCatalogue::kManagerObject);
        ASSERT_TRUE(IsAlive(prefab));
        EXPECT_FALSE(prefab->get_activeSelf());
        EXPECT_NE(prefab, store->get_gameObject());
        EXPECT_TRUE(store->get_gameObject()->get_activeInHierarchy());
        // The copy keeps the prefab's exact name, with no suffix. SpawnStoreCopy finds the copy by
        // that name, and so does the bootstrap when it decides whether a spawn is still needed.
        EXPECT_EQ(Manifest::StoreCatalogue::kManagerObject, Text(store->get_gameObject()->get_name()));
        EXPECT_NE(nullptr, StoreManager::get_Service());
        // An id is the common prefix, the platform part, a dot and the product's own suffix. The
        // lookup is checked in both directions, since purchases go out by id and their answers
        // come back by id.
        EXPECT_EQ("com.cobblecart.ios.gears_small", store->GetIdForType(3));
        EXPECT_EQ(3, store->GetTypeForId("com.cobblecart.ios.gears_small"));
    }));
}

// With the store manager there, a progress counter at 0 shows nothing, and every purchase shows
// the counters anew; a panel gone hears no more purchases.
TEST_F(GameStoreStartup, TheProgressCountersShowZeroAsNothingBesideTheStoreAndShowTheCountersAnewAfterAPurchase)
{
    using Cobblecart::CounterLabel;
    using Cobblecart::GameProgress;
    using Cobblecart::StoreManager;
    ASSERT_NE(nullptr, LoadMainMenu());
    StoreManager* store = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    Cobblecart::ProgressCounterPanel* panel = nullptr;
    // The player's counters are saved here and put back in the last step, because the progress
    // outlives this test.
    std::int32_t counterE = 0, counterD = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        store = Cobblecart::GenericSingleton<StoreManager>::GetStoredInstance();
        counterE = GameProgress::GetCounterE();
        counterD = GameProgress::GetCounterD();
        // One counter above 0 and one at exactly 0, so the same panel shows both the plain number
        // and the empty text.
        GameProgress::SetCounterE(12);
        GameProgress::SetCounterD(0);
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestCounters"));
        panel = Cobblecart::AddComponentTo<Cobblecart::ProgressCounterPanel>(holder);
        // Builds one label: an object under the panel's holder with the counter component, and
        // under it a "Number" child whose text the counter writes to. Everything hangs below the
        // holder, so destroying the holder clears it all away.
        const auto label = [&](const char* name) {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            object->get_transform()->SetParent(holder->get_transform());
            auto* counter = Cobblecart::AddComponentTo<CounterLabel>(object);
            auto* number = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Number"));
            number->get_transform()->SetParent(object->get_transform());
            counter->number = Cobblecart::AddComponentTo<Cobblecart::LevelText>(number);
            return counter;
        };
        panel->labelA = label("A");
        panel->labelB = label("B");
        panel->labelC = label("C");
        panel->labelE = label("E");
        panel->labelD = label("D");
    }));
    ASSERT_NE(nullptr, store);
    // The panel gets its first frame only now, after all five labels have been assigned in the
    // step before.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ("12", panel->labelE->get_Text());
    EXPECT_EQ("", panel->labelD->get_Text());
    ASSERT_TRUE(s_Harness->Step([&] {
        GameProgress::SetCounterE(15);
        // The completion handler is called directly with a product id, with no purchase running.
        // The counter was set to 15 just before, and the panel must read it again on this event.
        store->OnPurchaseCompleted(store->GetIdForType(3));
    }));
    EXPECT_EQ("15", panel->labelE->get_Text());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The panel is destroyed before the second completion. If it had left its handler on the
        // store's event, this call would run into a dead panel.
        ZizavEngine::Object::DestroyImmediate(holder);
        store->OnPurchaseCompleted(store->GetIdForType(3));
        // Restored after both completions, so whatever those calls did to the counters is undone
        // too.
        GameProgress::SetCounterE(counterE);
        GameProgress::SetCounterD(counterD);
    }));
}

// Runs one sequence over shared state: no store, a store over simulated billing, the three checks
// above, and a store that does not answer. The order matters, because the checks use the amounts
// loaded before them and the coin check leaves the entries the offer check needs.
TEST_F(GameStoreStartup, TheStoreManagerSellsItsCatalogueForMoneyAndCoinsGrantsOnceAndTimesOutAStalledPurchase)
{
    using Cobblecart::GameProgress;
    using Cobblecart::StoreManager;
    namespace Texts = Manifest::StoreCatalogue;
    // Declared in the test's outer scope because stores made in later steps are given its address;
    // it must outlive the steps that use it.
    Cobblecart::SimulatedBilling billing;
    // Builds a catalogue product from its suffix: "coins_pouch" gives the id
    // "com.cobblecart.ios.coins_pouch" and the store name "store.com.cobblecart.ios.coins_pouch".
    // The price text and the price in millionths agree: 990000 is 0.99.
    const auto product = [](const char* suffix, const char* amount, std::int32_t type) {
        Cobblecart::BillingProduct made;
        made.virtualName = std::string(Texts::kIdPrefix) + Texts::kPlatformPart + "." + suffix;
        made.storeName = "store." + made.virtualName;
        made.localizedPrice = "$0.99";
        made.priceMicros = 990000;
        made.type = type;
        // A null amount leaves the property out altogether, which is a different case from a
        // property that is there but cannot be read, such as "x".
        if (amount != nullptr)
            made.properties[Texts::kAmountKey] = amount;
        return made;
    };
    // Each product stands for one way an amount can turn out: a readable number, text that is no
    // number, and no property at all, once for a consumable and once for a permanent product.
    billing.SetProduct(product("coins_pouch", "250", 0));
    billing.SetProduct(product("coins_bag", "x", 0));
    billing.SetProduct(product("coins_vault", nullptr, 0));
    billing.SetProduct(product("coins_chest", nullptr, 1));
    // Takes the sack's record but gives it an id outside the catalogue. It still counts among the
    // five loaded products, yet no type can claim it, so type 38 ends with no product and an
    // amount of 0.
    Cobblecart::BillingProduct foreign = product("coins_sack", "5", 0);
    foreign.virtualName = "com.other.coins";
    billing.SetProduct(foreign);
    // The store is persistent: it outlives the menu's scene loads.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    bool savedFlag7 = false;
    ZizavEngine::GameObject* object = nullptr;
    StoreManager* store = nullptr;
    // Makes a fresh store with the seventh flag on or off, replacing the one from an earlier call.
    // The flag is set, the billing swapped in and the shipped store moved aside before the
    // component is added, since the manager sets itself up at that moment.
    const auto makeStore = [&](bool flag7) {
        return s_Harness->Step([&] {
            if (IsAlive(object))
                ZizavEngine::Object::DestroyImmediate(object);
            Cobblecart::GameConfig::get_Settings()->Flag7 = flag7;
            Cobblecart::Billing* previous = Cobblecart::Billing::get_Current();
            Cobblecart::Billing::set_Current(&billing);
            SetShippedStoreAside();
            object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStore"));
            store = Cobblecart::AddComponentTo<StoreManager>(object);
            // The previous billing is put back right after creation. The manager's service keeps
            // the one it found while starting, so later purchases still go to the test's object
            // although it is no longer the current one.
            Cobblecart::Billing::set_Current(previous);
        });
    };
    // The recorders are attached before any store is made, because the product list is loaded and
    // announced while the manager is being created; handlers added later would miss that event.
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        s_StoreSucceeded.clear();
        s_StoreFailed.clear();
        s_StoreLoaded.clear();
        StoreManager::add_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&RecordStoreSucceeded>());
        StoreManager::add_OnPurchaseFailed(StoreManager::PurchaseHandler::Bind<&RecordStoreFailed>());
        StoreManager::add_OnProductsLoaded(StoreManager::ProductsHandler::Bind<&RecordStoreLoaded>());
    }));

    // Without the seventh flag the game runs without a store: a store purchase does not start.
    ASSERT_TRUE(makeStore(false));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The component exists but did not register itself as the game's store and made no
        // service. Its Purchase must therefore cope without a service, and it answers with the
        // failure event instead of doing nothing.
        EXPECT_EQ(nullptr, Cobblecart::GenericSingleton<StoreManager>::GetStoredInstance());
        EXPECT_EQ(nullptr, StoreManager::get_Service());
        store->Purchase(36);
        EXPECT_EQ(std::vector<std::int32_t> {36}, s_StoreFailed);
        EXPECT_TRUE(s_StoreSucceeded.empty());
    }));

    // With the store on, it starts, loads the catalogue's products and keeps their amounts.
    ASSERT_TRUE(makeStore(true));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Drops the failure left by the run without a store, so that the following checks start
        // from an empty list.
        s_StoreFailed.clear();
        ASSERT_EQ(store, Cobblecart::GenericSingleton<StoreManager>::GetStoredInstance());
        EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());
        ASSERT_EQ(1u, s_StoreLoaded.size());
        // One load event with five products and no error. The product with the foreign id is
        // included, as the list is not filtered by catalogue id.
        EXPECT_EQ(std::make_pair(std::size_t {5}, false), s_StoreLoaded[0]);
        EXPECT_TRUE(store->HasStoreAmounts());
        // A readable amount; the first record of a type keeps its amount; an unreadable one and a
        // consumable without the property get none; a permanent product without it counts 1.
        for (const auto& [type, amount] : std::vector<std::pair<std::int32_t, std::int32_t>> {{36, 250}, {37, 0}, {40, 0}, {39, 1}, {49, 1}, {38, 0}})
            EXPECT_EQ(amount, store->GetAmount(type)) << type;
        // The price text comes from the billing's localized price. Type 38 gives null because its
        // sack was listed under a foreign id.
        const Cobblecart::StoreProduct* pouch = StoreManager::FindProduct(36);
        ASSERT_NE(nullptr, pouch);
        EXPECT_EQ("$0.99", pouch->priceText);
        EXPECT_EQ(nullptr, StoreManager::FindProduct(38));
        // Types 27 and 7 have no store id and give an empty text. The reverse lookup is skipped
        // for them, because an empty id cannot lead back to a type: it gives 0, which is also the
        // answer for an unknown id.
        for (const auto& [type, id] : std::vector<std::pair<std::int32_t, std::string>> {
                 {3, "com.cobblecart.ios.gears_small"}, {54, "com.cobblecart.ios.offer_special"}, {27, ""}, {7, ""}})
        {
            EXPECT_EQ(id, store->GetIdForType(type)) << type;
            if (!id.empty())
            {
                EXPECT_EQ(type, store->GetTypeForId(id));
            }
        }
        EXPECT_EQ(0, store->GetTypeForId(""));
        EXPECT_EQ(0, store->GetTypeForId("com.other.coins"));
        EXPECT_EQ(StoreManager::kMaxExtraAmount, store->GetExtraAmount(36));
        // A later list keeps the first amount of a type.
        billing.SetProduct(product("coins_pouch", "999", 0));
        // Loads the same catalogue again with the pouch changed from 250 to 999. A second load
        // event must come, but the amount kept for type 36 stays 250, so a reload cannot change
        // what an already known pack grants.
        store->LoadProducts();
        EXPECT_EQ(2u, s_StoreLoaded.size());
        EXPECT_EQ(250, store->GetAmount(36));
    }));

    // A fatal failure inside a called function only leaves that function. This wrapper stops the
    // test as well, so that the later checks do not run on a state the failed one left half done.
    ASSERT_NO_FATAL_FAILURE(CheckAStorePurchaseGrantsOnceAndADeclinedOneNothing(*s_Harness, store, billing));

    ASSERT_NO_FATAL_FAILURE(CheckCoinPaidItemsSpendTheirPriceAndGrantTheirAmount(*s_Harness, store));

    ASSERT_NO_FATAL_FAILURE(CheckAnOfferShowsTheRewardPopupInItsStyleAndMode(*s_Harness, store));

    // A purchase the store never answers ends after 10 s, not before.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The factory is read when a manager is created, so it is set before the store is rebuilt
        // and cleared in the step after; a store made later would otherwise be silent too.
        StoreManager::SetServiceFactory([] { return std::make_unique<SilentStore>(); });
    }));
    ASSERT_TRUE(makeStore(true));
    ASSERT_TRUE(s_Harness->Step([&] {
        StoreManager::SetServiceFactory(nullptr);
        s_StoreFailed.clear();
        EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());
        // The purchase goes out to the service and stays open, so the state can be observed
        // between frames. This is the moment from which the manager's timeout runs.
        store->Purchase(36);
        EXPECT_EQ(Cobblecart::kStorePurchasing, store->get_State());
        EXPECT_EQ(std::vector<std::string> {"com.cobblecart.ios.coins_pouch"}, SilentStore::asked);
        // A second store purchase is refused while one runs, and only it fails.
        store->Purchase(37);
        // The refused purchase raises the failure for its own type, 37, and leaves the running one
        // alone. The list is then cleared so that the later timeout can be recognized as the one
        // new failure.
        EXPECT_EQ(std::vector<std::int32_t> {37}, s_StoreFailed);
        EXPECT_EQ(Cobblecart::kStorePurchasing, store->get_State());
        s_StoreFailed.clear();
    }));
    // 90 frames of 0.1 s make 9 s, which is short of the limit; the 20 frames that follow bring it
    // to 11 s. Staying a whole second clear of 10 s on both sides keeps frame rounding from
    // deciding the result.
    ASSERT_TRUE(s_Harness->Frames(90, 0.1));
    EXPECT_EQ(Cobblecart::kStorePurchasing, store->get_State());
    EXPECT_TRUE(s_StoreFailed.empty());
    ASSERT_TRUE(s_Harness->Frames(20, 0.1));
    EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());
    // Exactly one failure, for the stalled type: the timeout must not report again on the frames
    // after the one that ended the purchase.
    EXPECT_EQ(std::vector<std::int32_t> {36}, s_StoreFailed);

    ASSERT_TRUE(s_Harness->Step([&] {
        // The test's store goes before the shipped one returns, so the two do not stand side by
        // side. The entries holder left by the coin check and the three handlers on the manager's
        // static events must go as well, or they would affect the tests that follow.
        ZizavEngine::Object::DestroyImmediate(object);
        RestoreShippedStore();
        if (Cobblecart::KeyedEntries* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        StoreManager::remove_OnPurchaseSucceeded(StoreManager::PurchaseHandler::Bind<&RecordStoreSucceeded>());
        StoreManager::remove_OnPurchaseFailed(StoreManager::PurchaseHandler::Bind<&RecordStoreFailed>());
        StoreManager::remove_OnProductsLoaded(StoreManager::ProductsHandler::Bind<&RecordStoreLoaded>());
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}

// Samples one screen point before and after the purchase. The popup is placed where it will appear
// while still hidden, so the same point gives first the menu and then the plate, and a popup that
// is active but drawn behind the menu would fail.
TEST_F(GameStoreStartup, ABoughtOfferShowsTheMenusDrawnRewardPopupInFrontOfTheMenu)
{
    namespace Look = Manifest::RewardPopupLook;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    // The menu holds the popup, hidden, with its two texts.
    Cobblecart::RewardPopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { popup = Cobblecart::GenericSingleton<Cobblecart::RewardPopup>::GetInstance(); }));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(Look::kObject, Text(popup->get_gameObject()->get_name()));
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(IsAlive(popup->titleText));
    ASSERT_TRUE(IsAlive(popup->valueText));

    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_NE(nullptr, camera);
    const auto pixelAt = [&](const plat::CapturedFrame& frame, ZizavEngine::Vector3 world) {
        // Screen points count upward from the bottom and the frame's rows downward from the top,
        // so the row is height - 1 - y: in a frame 720 high, y = 100.4 gives row 619. The point
        // has to lie on screen, because nothing here limits it to the frame.
        const ZizavEngine::Vector3 at = camera->WorldToScreenPoint(world);
        return frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
    };
    // Pixels are packed with one byte per channel; the checks below read red at shift 24, green at
    // 16 and blue at 8.
    const auto channel = [](std::uint32_t pixel, int shift) { return int((pixel >> shift) & 0xff); };
    // On the plate, clear of its texts and stars: left of the middle, a little low.
    const auto platePoint = [&] {
        ZizavEngine::Vector3 at = popup->get_transform()->get_position();
        // Subtracting half the width less 0.7 leaves the point 0.7 units inside the plate's left
        // edge, whatever the plate's width.
        at.x -= Look::kPlateWidth * 0.5f - 0.7f;
        at.y -= 0.3f;
        return at;
    };
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Vector3 beforeAt {};
    ASSERT_TRUE(s_Harness->Step([&] {
        // The same place the popup is expected at when it opens: the camera's position moved
        // forward by the popup's camera distance. It is set by hand because the hidden popup has
        // not been placed yet.
        ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
        eye.z += Cobblecart::RewardPopup::kCameraDistance;
        popup->get_transform()->set_position(eye);
        beforeAt = platePoint();
    }));
    // Read from a frame presented while the popup was still inactive, so it holds the menu's own
    // colour at that point.
    const std::uint32_t before = pixelAt(plat::LastPresentedFrame(), beforeAt);

    // An offer bought from the simulated store through the store manager shows it with the
    // offer's value.
    bool savedFlag7 = false;
    ZizavEngine::GameObject* object = nullptr;
    Cobblecart::SimulatedBilling billing;
    Cobblecart::BillingProduct offer;
    // The offer's id belongs to type 49. It carries no amount property and no entry gives it a
    // number here, which is why the popup is expected to show "0.00".
    offer.virtualName = std::string(Manifest::StoreCatalogue::kIdPrefix) + Manifest::StoreCatalogue::kPlatformPart + ".offer_coins";
    offer.storeName = "store." + offer.virtualName;
    offer.localizedPrice = "$1.99";
    offer.priceMicros = 1990000;
    billing.SetProduct(offer);
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        // The simulated billing is current only while the manager is created; the purchase below
        // still reaches it through the service made then.
        Cobblecart::Billing* previous = Cobblecart::Billing::get_Current();
        Cobblecart::Billing::set_Current(&billing);
        SetShippedStoreAside();
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStore"));
        auto* store = Cobblecart::AddComponentTo<Cobblecart::StoreManager>(object);
        Cobblecart::Billing::set_Current(previous);
        ASSERT_EQ(Cobblecart::kStoreReady, store->get_State());
        // Creating the store must not open the popup by itself; checked right before the purchase
        // so that the purchase is what shows it.
        EXPECT_FALSE(popup->get_gameObject()->get_activeSelf());
        store->Purchase(49);
        EXPECT_EQ(1, billing.get_PurchaseCount());
    }));
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Manifest::StoreCatalogue::kRewardPopupTitle, Text(popup->titleText->get_text()));
    EXPECT_EQ("0.00", Text(popup->valueText->get_text()));
    // The popup became active inside the step, so frames have to be drawn before a presented
    // picture can contain it.
    ASSERT_TRUE(s_Harness->Frames(2));
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);
    // When this environment variable is set, its value plus ".popup.png" is the file the picture
    // is written to, for looking at by eye. Unset, nothing is written.
    if (const char* shot = std::getenv("COBBLE_POPUP_SHOT"))
        plat::WritePNG(std::string(shot) + ".popup.png", frame);
    // On screen in front of the menu: the plate's shaded gold where the menu was.
    const std::uint32_t plate = pixelAt(frame, platePoint());
    // The plate is shaded, so ranges are tested and not one colour: strong red, with red and green
    // clearly above blue. For example red 224, green 176, blue 64 passes, as 224 > 190, 224 > 64 +
    // 80 and 176 > 64 + 40; a grey or white pixel fails the last two.
    EXPECT_GT(channel(plate, 24), 190) << std::hex << plate;
    EXPECT_GT(channel(plate, 24), channel(plate, 8) + 80) << std::hex << plate;
    EXPECT_GT(channel(plate, 16), channel(plate, 8) + 40) << std::hex << plate;
    EXPECT_NE(before, plate) << std::hex << before;
    // Its value text is drawn: the plate's band behind it is not plain at the text's middle.
    const ZizavEngine::Vector3 valueAt = popup->valueText->get_transform()->get_position();
    // Walks about 17 points across the text's middle. By the limits above the gold has blue of at
    // most 174, so a blue above 200 marks a light letter pixel. One hit is enough, since most
    // points may fall between the strokes.
    int lit = 0;
    for (float dx = -0.4f; dx <= 0.4f; dx += 0.05f)
        if (channel(pixelAt(frame, ZizavEngine::Vector3 {valueAt.x + dx, valueAt.y, valueAt.z}), 8) > 200)
            ++lit;
    EXPECT_GT(lit, 0) << "no light text pixels over the value band";

    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(object);
        RestoreShippedStore();
        // The popup belongs to the menu, so it is hidden again and not destroyed.
        popup->get_gameObject()->SetActive(false);
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}

namespace
{
// A store whose product lists and purchase answers the test hands over.
class HeldStore : public Cobblecart::IStoreService
{
public:
    std::int32_t GetStatus() const override { return 1; }
    void Initialize() override { AvailabilityChanged.Raise(false); }
    void Shutdown() override {}
    bool CanMakePayments() const override { return true; }
    // Records the request and leaves it open; the test ends it by raising PurchaseCompleted or
    // PurchaseFailed on the service, or leaves it running to see what is refused meanwhile.
    void Purchase(const std::string& name) override { purchases.push_back(name); }
    void RestorePurchases() override {}
    // Counts the request and raises no list, so the manager stays in kStoreLoading until the test
    // raises ProductsLoaded with products of its choice.
    void RequestProducts(const std::vector<std::string>&) override { ++requests; }
    std::int32_t GetPendingCount() const override { return 0; }
    // Shared by all instances and kept between tests, as the manager owns the instance. Tests that
    // compare exact contents clear it before they make their store.
    static inline std::vector<std::string> purchases;
    static inline int requests = 0;
};

// Spawns the flow's store manager prefab the way the boot's bootstrap does in a build with the
// store, over the held store; the list is the bootstrap's, for a second spawn.
ZizavEngine::GameObject* SpawnStoreCopy(ZizavEngine::GameObject* prefab, plat::do2rur::Array<ZizavEngine::GameObject*>*& list)
{
    // Turns the flag on without saving it and moves the shipped store aside, so a caller must save
    // the flag first and put both back afterwards.
    Cobblecart::GameConfig::get_Settings()->Flag7 = true;
    SetShippedStoreAside();
    // Emptied here so that callers can compare the whole list with what their own copy bought. The
    // request count is not reset.
    HeldStore::purchases.clear();
    Cobblecart::StoreManager::SetServiceFactory([] { return std::make_unique<HeldStore>(); });
    list = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*list)[0] = prefab;
    // Exactly one spawn is expected. The bootstrap skips a prefab whose name is already present,
    // so this would give 0 if the shipped copy had not been moved aside.
    EXPECT_EQ(1, Cobblecart::StartupBootstrap::SpawnMissing(list, nullptr));
    Cobblecart::StoreManager::SetServiceFactory(nullptr);
    // The inactive prefab under the flow has the same name as the new copy, so the lookup has to
    // give the active one.
    return ZizavEngine::GameObject::Find(System::String::New(Manifest::StoreCatalogue::kManagerObject));
}
}

TEST_F(GameStoreStartup, AProductButtonShowsLoadingThenThePriceOrUnavailableAndBlocksInputWhileItsPurchaseRuns)
{
    using Cobblecart::ProductButton;
    using Cobblecart::StoreManager;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    bool savedFlag7 = false;
    ZizavEngine::GameObject* storeObject = nullptr;
    ZizavEngine::GameObject* buttonObject = nullptr;
    ProductButton* button = nullptr;
    ZizavEngine::MeshRenderer* priceRenderer = nullptr;
    ZizavEngine::TextMesh* priceText = nullptr;
    // The state the button shows: loading, unavailable, price (with its text).
    const auto shown = [&]() -> std::string {
        // The parts are joined, so two indicators shown at once give a text such as
        // "loadingunavailable" that matches no expected state. Each comparison thereby also checks
        // that the other indicators are off.
        std::string state;
        if (button->loadingIndicator->get_activeSelf())
            state += "loading";
        if (button->unavailableMarker->get_activeSelf())
            state += "unavailable";
        if (priceRenderer->get_enabled())
            state += "price " + Text(priceText->get_text());
        return state;
    };
    // A product with just the two fields the button needs: the id to find it by and the price
    // text. An empty price stands for a product the store lists but cannot price.
    const auto record = [](const char* id, const char* price) {
        Cobblecart::StoreProduct product;
        product.productId = id;
        product.priceText = price;
        return product;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        buttonObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestProductButton"));
        // The button is put together while its object is inactive, so that its enabling code first
        // runs when the indicators, the blocker and the price label are all in place.
        buttonObject->SetActive(false);
        button = Cobblecart::AddComponentTo<ProductButton>(buttonObject);
        // A coin pack: paid through the store.
        button->productType = 36;
        const auto child = [&](const char* name) {
            auto* made = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            made->get_transform()->SetParent(buttonObject->get_transform());
            return made;
        };
        button->loadingIndicator = child("Loading");
        button->unavailableMarker = child("Unavailable");
        button->inputBlocker = child("Blocker");
        button->inputBlocker->SetActive(false);
        button->priceLabel = child("Price");
        priceRenderer = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(button->priceLabel);
        priceText = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(button->priceLabel);
        // Without a store manager the product is unavailable.
        buttonObject->SetActive(true);
        EXPECT_EQ("unavailable", shown());
        // Off again before the store is made, so that the next activation makes the button look at
        // the store anew.
        buttonObject->SetActive(false);
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        // Both shared records are reset, because the checks below count requests and purchases
        // from zero.
        HeldStore::purchases.clear();
        HeldStore::requests = 0;
        StoreManager::SetServiceFactory([] { return std::make_unique<HeldStore>(); });
        SetShippedStoreAside();
        storeObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStore"));
        Cobblecart::AddComponentTo<StoreManager>(storeObject);
        StoreManager::SetServiceFactory(nullptr);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        StoreManager* store = Cobblecart::GenericSingleton<StoreManager>::GetStoredInstance();
        ASSERT_NE(nullptr, store);
        Cobblecart::IStoreService* service = StoreManager::get_Service();
        const std::string id = store->GetIdForType(36);
        // No list yet: it asks for one and shows loading; a button disabled meanwhile no longer
        // hears the late list.
        buttonObject->SetActive(true);
        // Being enabled is what triggers the request: the manager held no list, so one request
        // went out and both the button and the manager show that they are waiting.
        EXPECT_EQ("loading", shown());
        EXPECT_TRUE(button->get_ListeningForProducts());
        EXPECT_EQ(1, HeldStore::requests);
        EXPECT_EQ(Cobblecart::kStoreLoading, store->get_State());
        buttonObject->SetActive(false);
        EXPECT_FALSE(button->get_ListeningForProducts());
        // The manager takes this list although the button no longer listens. The button's
        // unchanged "loading" shows that it really left the event, and the list now kept lets the
        // next activation show the price without a second request.
        service->ProductsLoaded.Raise({record(id.c_str(), "$0.99")});
        EXPECT_EQ("loading", shown());
        // Enabled with the list there: the price at once.
        buttonObject->SetActive(true);
        EXPECT_EQ("price $0.99", shown());
        EXPECT_EQ(1, HeldStore::requests);

        // A press blocks the input and starts the purchase; the end of any purchase lifts the
        // block, here another product's, refused while this one runs.
        Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance();
        ASSERT_NE(nullptr, gui);
        button->OnPress();
        // The block is twofold: the button's own blocker object and the input switch of the whole
        // GUI. Both must come back, or the menu would stay dead after a purchase.
        EXPECT_TRUE(button->inputBlocker->get_activeSelf());
        EXPECT_FALSE(gui->get_InputEnabled());
        EXPECT_EQ(std::vector<std::string> {id}, HeldStore::purchases);
        // Type 37 is refused because type 36 is still open, and its failure event frees the
        // button. The button does not compare types, so an end that belongs to another product
        // cannot leave the input blocked.
        store->Purchase(37);
        EXPECT_FALSE(button->inputBlocker->get_activeSelf());
        EXPECT_TRUE(gui->get_InputEnabled());
        // The block is set again by hand, so that the end of the button's own purchase can be seen
        // to lift it as well.
        button->BlockInput();
        service->PurchaseFailed.Raise("declined");
        EXPECT_FALSE(button->inputBlocker->get_activeSelf());
        EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());

        // A list without this product, or with it unpriced, shows unavailable; a press then asks
        // for the list again and buys nothing.
        for (const auto& list : std::vector<std::vector<Cobblecart::StoreProduct>> {
                 {record("com.other.gears", "$1.99")}, {record(id.c_str(), "")}})
        {
            // Brings the button back to waiting before each list; otherwise "unavailable" from the
            // first list would hide a missing reaction to the second.
            button->RequestProducts();
            EXPECT_EQ("loading", shown());
            service->ProductsLoaded.Raise(list);
            EXPECT_EQ("unavailable", shown());
        }
        // Compared with the count before the press, since the loop has already sent requests. The
        // purchase list still holds the one entry from the earlier press, and the input is not
        // blocked as nothing was bought.
        const int requests = HeldStore::requests;
        button->OnPress();
        EXPECT_EQ(requests + 1, HeldStore::requests);
        EXPECT_EQ("loading", shown());
        EXPECT_EQ(1u, HeldStore::purchases.size());
        EXPECT_FALSE(button->inputBlocker->get_activeSelf());
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(buttonObject);
        ZizavEngine::Object::DestroyImmediate(storeObject);
        RestoreShippedStore();
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}

// Uses a service that offers no purchases. The manager must still start and listen to it, but not
// become ready, so a purchase has no way into kStorePurchasing.
TEST_F(GameStoreStartup, OverTheInertStoreTheStoreManagerStartsAndSubscribesButNothingIsBoughtOrGranted)
{
    using Cobblecart::StoreManager;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    bool savedFlag7 = false;
    ZizavEngine::GameObject* storeObject = nullptr;
    std::int32_t coins = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        coins = Cobblecart::GameProgress::GetCurrencyB();
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        StoreManager::SetServiceFactory([] { return std::make_unique<Cobblecart::NullStoreService>(); });
        SetShippedStoreAside();
        storeObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("InertStore"));
        Cobblecart::AddComponentTo<StoreManager>(storeObject);
        StoreManager::SetServiceFactory(nullptr);
    }));
    // Frames are run after the creation and again after the purchase, so that an effect which
    // comes late would also show up in the balance.
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([&] {
        StoreManager* store = Cobblecart::GenericSingleton<StoreManager>::GetStoredInstance();
        ASSERT_NE(nullptr, store);
        Cobblecart::IStoreService* service = StoreManager::get_Service();
        // Confirms that the factory's service is the one in use before its events are inspected.
        ASSERT_NE(nullptr, dynamic_cast<Cobblecart::NullStoreService*>(service));
        // The manager's own handlers stay on the events; a store purchase is refused at once.
        EXPECT_FALSE(service->AvailabilityChanged.Empty());
        EXPECT_FALSE(service->ItemDelivered.Empty());
        EXPECT_NE(Cobblecart::kStoreReady, store->get_State());
        store->Purchase(36);
        EXPECT_NE(Cobblecart::kStorePurchasing, store->get_State());
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(coins, Cobblecart::GameProgress::GetCurrencyB());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(storeObject);
        RestoreShippedStore();
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}

namespace
{
// The keyed entries of the store tests: prices of coin-paid products and their amounts.
void UseStoreEntries(const char* entries)
{
    // Takes the comma-separated records of the list without the surrounding brackets and wraps
    // them into the login text. As in the coin check, the old holder goes first and the text is
    // reported before the new component is added. Callers run a frame before using prices, and
    // destroy the holder when done.
    if (Cobblecart::KeyedEntries* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance())
        ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
    Cobblecart::GameServices::ReportLogin(System::String::New((std::string(R"({"entries": {"entries": [)") + entries + "]}}").c_str()));
    Cobblecart::AddComponentTo<Cobblecart::KeyedEntries>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStoreCatalogue")));
}

// Runs of the shop panel's callback. Callbacks registered at different points share this count, so
// each check expects the running total.
int s_PanelDone = 0;
void CountPanelDone()
{
    ++s_PanelDone;
}
}

TEST_F(GameStoreStartup, TheLevelBonusesAddToTheLevelValueTheMarksMarkPartsAndACoinPurchasePlaysItsSound)
{
    using Cobblecart::GameProgress;
    using Cobblecart::StoreManager;
    namespace Texts = Manifest::StoreCatalogue;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    bool savedFlag7 = false;
    bool savedFlag8 = false;
    ZizavEngine::GameObject* object = nullptr;
    ZizavEngine::GameObject* sound = nullptr;
    StoreManager* store = nullptr;
    // The menu's own catalogue object. Its part list and purchase sound are replaced for the test
    // and must be put back, as it is not the test's to keep changed.
    Cobblecart::LevelCatalog* holder = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, holder);
    // The menu's holder lists no parts: the marks draw from three of the test's.
    plat::do2rur::Array<ZizavEngine::GameObject*>* savedParts = holder->partPrefabs;
    ZizavEngine::AudioSource* savedPurchaseSound = holder->purchaseSound;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Three inactive objects serve as parts; their names, "TestMarkedPart0" to
        // "TestMarkedPart2", are the keys their marks are saved under.
        holder->partPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
        for (std::int32_t i = 0; i < 3; ++i)
        {
            (*holder->partPrefabs)[i] = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(("TestMarkedPart" + std::to_string(i)).c_str()));
            (*holder->partPrefabs)[i]->SetActive(false);
        }
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        savedFlag8 = Cobblecart::GameConfig::get_Flag8();
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        Cobblecart::GameConfig::get_Settings()->Flag8 = true;
        SetShippedStoreAside();
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStore"));
        store = Cobblecart::AddComponentTo<StoreManager>(object);
        sound = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestPurchaseSound"));
        // Inactive, so the source itself stays quiet and serves as a template: playing it makes a
        // copy under the sound manager, and the test counts those copies.
        sound->SetActive(false);
        holder->purchaseSound = Cobblecart::AddComponentTo<ZizavEngine::AudioSource>(sound);
        // The tables are empty, so these entries supply prices alone; what the bonuses add is
        // fixed in the store. The prices are 5, 5, 20 and 10 for types 27, 30, 28 and 29.
        UseStoreEntries(R"({"name": "level_bonus", "kind": "Product", "number": "5", "table": {}},
            {"name": "level_bonus2", "kind": "Product", "number": "5", "table": {}},
            {"name": "level_bonus3", "kind": "Product", "number": "20", "table": {}},
            {"name": "level_marks", "kind": "Product", "number": "10", "table": {}})");
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::GameSoundManager* sounds = nullptr;
    const std::string copyName = std::string(Manifest::Level::kSoundCopyPrefix) + "TestPurchaseSound";
    // Counts the sound manager's children that bear the copy's name, so other sounds playing at
    // the time do not disturb the result.
    const auto soundCopies = [&] {
        int count = 0;
        ZizavEngine::Transform* at = sounds->get_transform();
        for (std::int32_t i = 0; i < at->get_childCount(); ++i)
            if (Text(at->GetChild(i)->get_gameObject()->get_name()) == copyName)
                ++count;
        return count;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
        // The menu has none until a level brought one.
        if (sounds == nullptr)
            sounds = Cobblecart::AddComponentTo<Cobblecart::GameSoundManager>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSounds")));
        System::String* key = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->get_Field36();
        // The level value is saved under the flow's current key. Without a level the key may be
        // null, and an empty text is used in its place.
        const std::string levelKey = key != nullptr ? key->ToUtf8() : std::string();
        GameProgress::SetLevelValue(levelKey, 3);
        GameProgress::SetCurrencyB(100);
        // Types 27 and 30 add 10, type 28 adds 100; each coin purchase plays the purchase sound.
        for (const auto& [type, value, coins] : std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> {{27, 13, 95}, {30, 23, 90}, {28, 123, 70}})
        {
            // Taken anew for each purchase, because the copies of the earlier ones are still
            // there: no frame passes within this step.
            const int played = soundCopies();
            store->Purchase(type);
            EXPECT_EQ(value, GameProgress::GetLevelValue(levelKey)) << type;
            EXPECT_EQ(coins, GameProgress::GetCurrencyB()) << type;
            EXPECT_EQ(played + 1, soundCopies()) << type;
        }
        // Too few coins: nothing granted, no sound.
        GameProgress::SetCurrencyB(4);
        // Kept for two purchases: the refused one here and type 29 further down. The count must
        // then be one higher in total, which shows both that the refusal was silent and that the
        // marks played their sound.
        const int played = soundCopies();
        store->Purchase(27);
        EXPECT_EQ(123, GameProgress::GetLevelValue(levelKey));
        EXPECT_EQ(4, GameProgress::GetCurrencyB());

        // Type 29 marks the fixed entry 2 and eight part entries, drawn from the holder's list, 1.
        GameProgress::SetCurrencyB(10);
        // Marks are part of the saved progress, so those of the three parts and the fixed entry
        // are set to 0 first; a mark left from before would pass for a new one.
        for (std::int32_t i = 0; i < holder->partPrefabs->Length(); ++i)
            if (ZizavEngine::GameObject* part = (*holder->partPrefabs)[i]; IsAlive(part))
                GameProgress::SetEntryMark(Text(part->get_name()), 0, Cobblecart::kStorageLocal);
        GameProgress::SetEntryMark(Texts::kFixedMarkEntry, 0, Cobblecart::kStorageLocal);
        store->Purchase(29);
        EXPECT_EQ(0, GameProgress::GetCurrencyB());
        EXPECT_EQ(2, GameProgress::GetEntryMark(Texts::kFixedMarkEntry));
        // Eight draws from three parts must repeat some. A part drawn twice still has mark 1, not
        // 2, so the sum is the number of different parts drawn: at least 1 and at most 3.
        int marked = 0;
        for (std::int32_t i = 0; i < holder->partPrefabs->Length(); ++i)
            if (ZizavEngine::GameObject* part = (*holder->partPrefabs)[i]; IsAlive(part))
            {
                const std::int32_t mark = GameProgress::GetEntryMark(Text(part->get_name()));
                EXPECT_TRUE(mark == 0 || mark == 1) << Text(part->get_name());
                marked += mark;
            }
        EXPECT_GE(marked, 1);
        EXPECT_LE(marked, 3);
        EXPECT_EQ(played + 1, soundCopies());
        // Without parts to draw from only the fixed entry is marked.
        for (std::int32_t i = 0; i < 3; ++i)
            GameProgress::SetEntryMark(Text((*holder->partPrefabs)[i]->get_name()), 0, Cobblecart::kStorageLocal);
        GameProgress::SetEntryMark(Texts::kFixedMarkEntry, 0, Cobblecart::kStorageLocal);
        auto* parts = holder->partPrefabs;
        // An empty list instead of the three parts. The draw must cope with length 0, while the
        // purchase still costs its 10 coins and marks the fixed entry.
        holder->partPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(0);
        GameProgress::SetCurrencyB(10);
        store->Purchase(29);
        EXPECT_EQ(0, GameProgress::GetCurrencyB());
        EXPECT_EQ(2, GameProgress::GetEntryMark(Texts::kFixedMarkEntry));
        for (std::int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(0, GameProgress::GetEntryMark(Text((*parts)[i]->get_name())));
        // The parts are reached through the saved pointer, as the holder now has the empty list.
        // They can go here because the holder no longer refers to them.
        for (std::int32_t i = 0; i < 3; ++i)
            ZizavEngine::Object::DestroyImmediate((*parts)[i]);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        holder->partPrefabs = savedParts;
        holder->purchaseSound = savedPurchaseSound;
        ZizavEngine::Object::DestroyImmediate(sound);
        ZizavEngine::Object::DestroyImmediate(object);
        RestoreShippedStore();
        if (Cobblecart::KeyedEntries* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
        Cobblecart::GameConfig::get_Settings()->Flag8 = savedFlag8;
    }));
}

TEST_F(GameStoreStartup, TheStoresShopPopupShowsWaitingFromABuyAndRunsItsOneShotCallbackOnTheFirstEndOrClose)
{
    using Cobblecart::GameProgress;
    using Cobblecart::StoreManager;
    using Cobblecart::Store::ShopPanel;
    namespace Texts = Manifest::StoreCatalogue;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    bool savedFlag7 = false;
    ZizavEngine::GameObject* object = nullptr;
    ZizavEngine::GameObject* prefab = nullptr;
    StoreManager* store = nullptr;
    ShopPanel* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        // The panel's prefab: the panel, its pop-up child and the waiting indicator under it.
        prefab = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestShopPopup"));
        prefab->SetActive(false);
        // No reference is assigned for the pop-up or the waiting indicator, so their names and
        // their place in the tree are what the panel has to find them by.
        auto* popupObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Texts::kShopPopupChild));
        popupObject->get_transform()->SetParent(prefab->get_transform());
        Cobblecart::AddComponentTo<Cobblecart::SimplePopup>(popupObject);
        auto* waiting = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Texts::kShopWaitingChild));
        waiting->get_transform()->SetParent(popupObject->get_transform());
        Cobblecart::AddComponentTo<ShopPanel>(prefab);
        HeldStore::purchases.clear();
        StoreManager::SetServiceFactory([] { return std::make_unique<HeldStore>(); });
        SetShippedStoreAside();
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStore"));
        store = Cobblecart::AddComponentTo<StoreManager>(object);
        StoreManager::SetServiceFactory(nullptr);
        // The prefab can be assigned only once the component exists, so the screens are then made
        // by an explicit call. The result must be a hidden instance.
        store->shopPanelPrefab = prefab;
        store->CreateScreens();
        ASSERT_TRUE(IsAlive(store->shopPanel));
        EXPECT_FALSE(store->shopPanel->get_activeSelf());
        UseStoreEntries(R"({"name": "gears_small", "kind": "Product", "number": "5", "table": {"Coins": "2"}},
            {"name": "gears_medium", "kind": "Product", "number": "5", "table": {"Coins": "3"}},
            {"name": "gears_large", "kind": "Product", "number": "5", "table": {"Coins": "4"}})");
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The manager shows it before the GUI camera and opens it in the same frame: the pop-up
        // shows, the waiting indicator does not.
        store->ShowShopPanel();
        ASSERT_TRUE(store->shopPanel->get_activeSelf());
        // The panel's script wakes with its object.
        panel = Cobblecart::GetComponentOf<ShopPanel>(store->shopPanel);
        ASSERT_NE(nullptr, panel);
        ASSERT_NE(nullptr, panel->get_Popup());
        ASSERT_TRUE(IsAlive(panel->get_WaitingIndicator()));
        ZizavEngine::GameObject* anchor = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Menus::kGuiCameraTag));
        ASSERT_TRUE(IsAlive(anchor));
        // The panel stands at a fixed distance in front of the camera's depth, so the check
        // follows the camera and not a fixed position.
        EXPECT_FLOAT_EQ(anchor->get_transform()->get_position().z + StoreManager::kPanelDistance, store->shopPanel->get_transform()->get_position().z);
        EXPECT_TRUE(panel->get_Popup()->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(panel->get_WaitingIndicator()->get_activeSelf());

        // A buy shows the waiting indicator and buys its pack; a callback registered once runs
        // on the first of two purchase ends only, and the indicator stays until the shop opens.
        s_PanelDone = 0;
        // 12 coins pay for two packs at 5 each and leave 2, so the third purchase fails for lack
        // of coins. The amounts are 3 for pack 4 and 4 for pack 5, hence +3, then +7, and still +7
        // after the failure.
        GameProgress::SetCurrencyB(12);
        const std::int32_t gears = GameProgress::GetCounterE();
        store->ShowShopPanel(ShopPanel::DoneHandler::Bind<&CountPanelDone>());
        panel->BuyPack4();
        EXPECT_EQ(gears + 3, GameProgress::GetCounterE());
        // The callback runs inside BuyPack4, since a coin purchase ends within the call. BuyPack5
        // then leaves the count at 1, which shows that the callback was dropped after its first
        // run.
        EXPECT_EQ(1, s_PanelDone);
        EXPECT_TRUE(panel->get_WaitingIndicator()->get_activeSelf());
        panel->BuyPack5();
        EXPECT_EQ(gears + 7, GameProgress::GetCounterE());
        EXPECT_EQ(1, s_PanelDone);
        // Too few coins end in a failure, which consumes a callback too.
        panel->add_OnDone(ShopPanel::DoneHandler::Bind<&CountPanelDone>());
        panel->BuyPack3();
        EXPECT_EQ(gears + 7, GameProgress::GetCounterE());
        EXPECT_EQ(2, s_PanelDone);
        // Opening resets the waiting indicator; the purchase ends before it left it on.
        panel->Open();
        EXPECT_FALSE(panel->get_WaitingIndicator()->get_activeSelf());

        // A buy while a store purchase runs still reaches the manager, which decides.
        store->Purchase(36);
        ASSERT_EQ(Cobblecart::kStorePurchasing, store->get_State());
        GameProgress::SetCurrencyB(5);
        panel->BuyPack3();
        EXPECT_EQ(gears + 9, GameProgress::GetCounterE());
        EXPECT_EQ(0, GameProgress::GetCurrencyB());
        EXPECT_EQ(2, s_PanelDone);

        // The pop-up's own close closes the shop and runs the callback once; closing with none
        // registered only hides the pop-up.
        panel->add_OnDone(ShopPanel::DoneHandler::Bind<&CountPanelDone>());
        // Closes the pop-up itself and not the panel, which has to notice it and run its callback.
        // Further down panel->Close() takes the other way in, with no callback left to run.
        panel->get_Popup()->Close();
        EXPECT_FALSE(panel->get_Popup()->get_gameObject()->get_activeSelf());
        EXPECT_EQ(3, s_PanelDone);
        panel->Open();
        EXPECT_TRUE(panel->get_Popup()->get_gameObject()->get_activeSelf());
        panel->Close();
        EXPECT_FALSE(panel->get_Popup()->get_gameObject()->get_activeSelf());
        EXPECT_EQ(3, s_PanelDone);
        // A disabled panel hears no purchase ends.
        panel->add_OnDone(ShopPanel::DoneHandler::Bind<&CountPanelDone>());
        store->shopPanel->SetActive(false);
        // No coins are left, so this purchase fails, an end that would use up the callback
        // registered above if the panel still listened. The count staying at 3 shows that
        // disabling the panel took it off the event.
        store->Purchase(3);
        EXPECT_EQ(3, s_PanelDone);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Destroying the store also ends its open purchase. The instance made from the prefab goes
        // before the prefab, and the shipped store returns once the test's is gone.
        ZizavEngine::Object::DestroyImmediate(object);
        RestoreShippedStore();
        ZizavEngine::Object::DestroyImmediate(prefab);
        if (Cobblecart::KeyedEntries* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}

namespace
{
// A billing service whose restores fail with the given message.
class FailingRestoreBilling : public Cobblecart::SimulatedBilling
{
public:
    explicit FailingRestoreBilling(std::string message)
        : m_Message(std::move(message))
    {
    }
    // Fails at once, inside the call, and leaves the success callback unused. Everything but the
    // restore behaves as in the simulated billing.
    void RestorePurchases(Done, Failed onFailure) override { onFailure(2, m_Message); }

private:
    std::string m_Message;
};
}

// A restore over the billing service delivers what the player owns, consumables used up once,
// and then reports that it completed; a failed restore names the service's cause, or a default
// text without one.
TEST_F(GameStoreStartup, ARestoreDeliversWhatThePlayerOwnsAndAFailedOneNamesItsCause)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    namespace Texts = Manifest::StoreCatalogue;
    // The type decides what happens after a purchase: the pass is permanent and stays owned, the
    // pouch is a consumable and is used up on delivery.
    const auto product = [](const char* suffix, std::int32_t type) {
        Cobblecart::BillingProduct made;
        made.virtualName = std::string(Texts::kIdPrefix) + Texts::kPlatformPart + "." + suffix;
        made.storeName = "store." + made.virtualName;
        made.localizedPrice = "$1.99";
        made.priceMicros = 1990000;
        made.type = type;
        return made;
    };
    const Cobblecart::BillingProduct pass = product("no_ads", Cobblecart::StoreProduct::kNonConsumable);
    const Cobblecart::BillingProduct coins = product("coins_pouch", Cobblecart::StoreProduct::kConsumable);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SimulatedBilling billing;
        billing.SetProduct(pass);
        billing.SetProduct(coins);
        // The service is used directly, without a manager. It is declared after the billing it
        // points to, so it is destroyed first.
        Cobblecart::StoreService service(&billing);
        std::vector<std::string> delivered;
        int completed = 0;
        service.ItemDelivered.Add([&](const std::string& name) { delivered.push_back(name); });
        service.RestoreCompleted.Add([&] { ++completed; });
        // The table of products is kept only for a list someone listens to.
        service.ProductsLoaded.Add([](const std::vector<Cobblecart::StoreProduct>&) {});
        // The handlers are on before the start, so nothing raised while starting or loading is
        // missed, and the products are loaded before they are bought by their catalogue names.
        service.Start();
        service.LoadProducts();
        service.Purchase(pass.virtualName);
        service.Purchase(coins.virtualName);
        // Every delivery reports each owned permanent product again.
        EXPECT_EQ((std::vector<std::string> {pass.virtualName, coins.virtualName, pass.virtualName}), delivered);
        delivered.clear();
        service.RestorePurchases();
        // The list was emptied, so this is the restore alone: the pass comes back and the pouch
        // does not, as it was consumed on purchase. The consume count of 1 shows that the restore
        // did not use it up a second time.
        EXPECT_EQ(std::vector<std::string> {pass.virtualName}, delivered);
        EXPECT_EQ(1, completed);
        EXPECT_EQ(1, billing.get_ConsumeCount());
    }));
    // The expected message is the fixed prefix followed by the cause, here "no connection"; an
    // empty cause is replaced by the default text, so the player does not see a prefix with
    // nothing behind it.
    const struct
    {
        const char* cause;
        std::string message;
    } failures[] = {
        {"no connection", std::string(Manifest::Shop::kRestoreFailedPrefix) + "no connection"},
        {"", std::string(Manifest::Shop::kRestoreFailedPrefix) + Manifest::Shop::kRestoreFailedDefault},
    };
    for (const auto& f : failures)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            // A new billing and service for each cause, so that messages and completions are
            // counted from zero.
            FailingRestoreBilling billing(f.cause);
            Cobblecart::StoreService service(&billing);
            std::vector<std::string> messages;
            int completed = 0;
            service.RestoreFailed.Add([&](const std::string& message) { messages.push_back(message); });
            service.RestoreCompleted.Add([&] { ++completed; });
            service.Start();
            service.RestorePurchases();
            EXPECT_EQ(std::vector<std::string> {f.message}, messages) << f.cause;
            // A failed restore must not also report that it completed.
            EXPECT_EQ(0, completed) << f.cause;
        }));
    }
}

// The shipped game carries its store manager: the prefab waits under the flow, which outlives the
// boot, for the boot's bootstrap. The shipped configuration has no store, so the boot's copy left
// no manager; a build with the store spawns it by the same path, and the copy makes its shop
// pop-up and message dialog from the prefabs it carries and shows them before the GUI camera.
TEST_F(GameStoreStartup, TheShippedStoreManagerWaitsUnderTheFlowAndItsCopyShowsTheShopPopupItCarries)
{
    using Cobblecart::StoreManager;
    using Cobblecart::Store::ShopPanel;
    namespace Texts = Manifest::StoreCatalogue;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    ZizavEngine::GameObject* prefab = nullptr;
    ZizavEngine::GameObject* copy = nullptr;
    StoreManager* store = nullptr;
    bool savedFlag7 = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        EXPECT_TRUE(savedFlag7);
        ZizavEngine::GameObject* flow = ZizavEngine::GameObject::Find(System::String::New(Menus::kFlowObject));
        ASSERT_TRUE(IsAlive(flow));
        prefab = ChildOf(flow, Texts::kManagerObject);
        ASSERT_TRUE(IsAlive(prefab));
        EXPECT_FALSE(prefab->get_activeSelf());
        StoreManager* held = Cobblecart::GetComponentOf<StoreManager>(prefab);
        ASSERT_NE(nullptr, held);
        ASSERT_TRUE(IsAlive(held->shopPanelPrefab));
        // The panel prefab is a child of the manager's prefab, so copying the manager copies it
        // too and the copy does not depend on the original staying alive.
        EXPECT_EQ(prefab->get_transform(), held->shopPanelPrefab->get_transform()->get_parent());
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ShopPanel>(held->shopPanelPrefab));

        plat::do2rur::Array<ZizavEngine::GameObject*>* list = nullptr;
        copy = SpawnStoreCopy(prefab, list);
        ASSERT_TRUE(IsAlive(copy));
        // Guards against the name lookup having returned the prefab, in which case the checks
        // below would test the original instead of the copy.
        ASSERT_NE(prefab, copy);
        store = Cobblecart::GetComponentOf<StoreManager>(copy);
        ASSERT_NE(nullptr, store);
        EXPECT_EQ(store, Cobblecart::GenericSingleton<StoreManager>::GetStoredInstance());
        EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());
        // A second spawn finds the copy by its name.
        EXPECT_EQ(0, Cobblecart::StartupBootstrap::SpawnMissing(list, nullptr));
    }));
    // The copy makes its screens after it has been spawned, so a frame passes before they are
    // looked at.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The copy's screens come from the pop-up prefab it carries, not the flow's.
        ASSERT_TRUE(IsAlive(store->shopPanelPrefab));
        // The reference was carried over to the copy's own child. Three objects are told apart
        // here: the flow's prefab, the copy's prefab and the instance made from it, which also
        // hangs under the copy.
        EXPECT_EQ(copy->get_transform(), store->shopPanelPrefab->get_transform()->get_parent());
        ASSERT_TRUE(IsAlive(store->shopPanel));
        EXPECT_NE(store->shopPanelPrefab, store->shopPanel);
        EXPECT_EQ(copy->get_transform(), store->shopPanel->get_transform()->get_parent());
        EXPECT_FALSE(store->shopPanel->get_activeSelf());
        store->ShowShopPanel();
        ASSERT_TRUE(store->shopPanel->get_activeSelf());
        ShopPanel* panel = Cobblecart::GetComponentOf<ShopPanel>(store->shopPanel);
        ASSERT_NE(nullptr, panel);
        ASSERT_NE(nullptr, panel->get_Popup());
        ASSERT_TRUE(IsAlive(panel->get_WaitingIndicator()));
        EXPECT_TRUE(panel->get_Popup()->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(panel->get_WaitingIndicator()->get_activeSelf());
        ZizavEngine::GameObject* anchor = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Menus::kGuiCameraTag));
        ASSERT_TRUE(IsAlive(anchor));
        EXPECT_FLOAT_EQ(anchor->get_transform()->get_position().z + StoreManager::kPanelDistance, store->shopPanel->get_transform()->get_position().z);
        // A store purchase from the game's manager reaches the service.
        store->Purchase(36);
        EXPECT_EQ(std::vector<std::string> {"com.cobblecart.ios.coins_pouch"}, HeldStore::purchases);
        // A second one while it runs does not start: the game's message dialog says so.
        ASSERT_TRUE(IsAlive(store->messageDialog));
        EXPECT_EQ(copy->get_transform(), store->messageDialog->get_transform()->get_parent());
        EXPECT_FALSE(store->messageDialog->get_activeSelf());
        store->Purchase(37);
        // Still one request: the refusal happens in the manager, before the service is asked. The
        // dialog was hidden just before, so its being active now comes from this purchase.
        EXPECT_EQ(1u, HeldStore::purchases.size());
        ASSERT_TRUE(store->messageDialog->get_activeSelf());
        auto* dialog = Cobblecart::GetComponentOf<Cobblecart::MessageDialog>(store->messageDialog);
        ASSERT_NE(nullptr, dialog);
        ASSERT_TRUE(IsAlive(dialog->bodyText));
        EXPECT_EQ(Texts::kNotStartedMessage, Text(dialog->bodyText->get_text()));
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The panel and the dialog are children of the copy and go with it, as does the purchase
        // that is still open.
        ZizavEngine::Object::DestroyImmediate(copy);
        RestoreShippedStore();
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
        // The flow's prefab stays for the next boot's bootstrap.
        EXPECT_TRUE(IsAlive(prefab));
    }));
}

namespace
{
// How often the shop told its caller that it closed, and the object it passed along. The target
// given to OpenShop must come back unchanged, so that a plain function can find the object it
// works for.
int s_ShopClosed = 0;
System::Object* s_ShopClosedTarget = nullptr;
void CountShopClosed(System::Object* target)
{
    ++s_ShopClosed;
    s_ShopClosedTarget = target;
}
}

// The shipped store manager carries its shop screen too: a build with the store makes the
// screen from it, opens it before the GUI camera for a caller, holds its busy overlay while a
// purchase runs and drops it when the purchase completes, and the screen's close button puts it
// away, which tells the caller once.
TEST_F(GameStoreStartup, TheShippedStoreManagersShopScreenOpensForItsCallerHidesItsOverlayOnCompletionAndClosesByItsButton)
{
    using Cobblecart::StoreManager;
    namespace Texts = Manifest::StoreCatalogue;
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    ZizavEngine::GameObject* copy = nullptr;
    StoreManager* store = nullptr;
    bool savedFlag7 = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        ZizavEngine::GameObject* flow = ZizavEngine::GameObject::Find(System::String::New(Menus::kFlowObject));
        ASSERT_TRUE(IsAlive(flow));
        ZizavEngine::GameObject* prefab = ChildOf(flow, Texts::kManagerObject);
        ASSERT_TRUE(IsAlive(prefab));
        StoreManager* held = Cobblecart::GetComponentOf<StoreManager>(prefab);
        ASSERT_NE(nullptr, held);
        // The screen's prefab must be a hidden child of the manager's prefab, so that the spawned
        // copy receives one of its own.
        ASSERT_TRUE(IsAlive(held->shopScreenPrefab));
        EXPECT_EQ(prefab->get_transform(), held->shopScreenPrefab->get_transform()->get_parent());
        EXPECT_FALSE(held->shopScreenPrefab->get_activeSelf());

        plat::do2rur::Array<ZizavEngine::GameObject*>* list = nullptr;
        copy = SpawnStoreCopy(prefab, list);
        ASSERT_TRUE(IsAlive(copy));
        store = Cobblecart::GetComponentOf<StoreManager>(copy);
        ASSERT_NE(nullptr, store);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::ShopScreenView* view = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The copy's screen is made from the prefab it carries, hidden, at the manager's origin.
        ASSERT_TRUE(IsAlive(store->shopScreen));
        EXPECT_NE(store->shopScreenPrefab, store->shopScreen);
        EXPECT_EQ(copy->get_transform(), store->shopScreen->get_transform()->get_parent());
        EXPECT_FALSE(store->shopScreen->get_activeSelf());
        EXPECT_FALSE(store->IsShopOpen());
        // The manager's view must be the component on its own screen; comparing the two rules out
        // the prefab's view.
        view = store->get_ShopView();
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(view, Cobblecart::GetComponentOf<Cobblecart::ShopScreenView>(store->shopScreen));
        ASSERT_TRUE(IsAlive(view->busyOverlay));
        EXPECT_EQ(store->shopScreen->get_transform(), view->busyOverlay->get_transform()->get_parent());
        EXPECT_FALSE(view->busyOverlay->get_activeSelf());

        s_ShopClosed = 0;
        s_ShopClosedTarget = nullptr;
        // The text is kept by the view as the source of the opening; the last two arguments are
        // the object and the function to call on closing. The closed count must still be 0 after
        // it, since opening is not an end.
        store->OpenShop(nullptr, System::String::New("test"), store, &CountShopClosed);
        EXPECT_TRUE(store->IsShopOpen());
        EXPECT_EQ(0, s_ShopClosed);
        EXPECT_EQ("test", Text(view->openSource));
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        ASSERT_NE(nullptr, camera);
        EXPECT_FLOAT_EQ(camera->get_transform()->get_position().z + StoreManager::kCameraDistance, store->shopScreen->get_transform()->get_position().z);

        // A store purchase runs under the busy overlay; its completion takes the overlay away.
        view->ShowBusyOverlay();
        EXPECT_TRUE(view->busyOverlay->get_activeSelf());
        store->Purchase(36);
        ASSERT_EQ(1u, HeldStore::purchases.size());
        // Answers with the very name the purchase sent. The completion ends the busy state but
        // leaves the shop open, so that the player can go on buying.
        StoreManager::get_Service()->PurchaseCompleted.Raise(HeldStore::purchases[0]);
        EXPECT_EQ(Cobblecart::kStoreReady, store->get_State());
        EXPECT_FALSE(view->busyOverlay->get_activeSelf());
        EXPECT_TRUE(store->IsShopOpen());
    }));
    // The shop's panel gets frames to open before its close button is searched for and tapped.
    ASSERT_TRUE(s_Harness->Frames(2));
    // The screen's shop panel's close button puts it away; the caller hears of it once.
    ZizavEngine::GameObject* close = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
        ASSERT_TRUE(IsAlive(host));
        // The host may hold a panel for other screens, so the view is asked whether its own is
        // open before the button is taken from the host's panel.
        ASSERT_TRUE(view->get_PanelOpen());
        close = ChildOf(host->panelObject, Manifest::Menus::kCloseButton);
    }));
    ASSERT_TRUE(IsAlive(close));
    EXPECT_TRUE(TapObject(close));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(store->IsShopOpen());
        EXPECT_EQ(1, s_ShopClosed);
        EXPECT_EQ(store, s_ShopClosedTarget);
        // Shows and hides the screen once more without a caller. The count staying at 1 proves
        // that the callback was dropped after the first closing and is not tied to every
        // deactivation.
        store->shopScreen->SetActive(true);
        store->shopScreen->SetActive(false);
        EXPECT_EQ(1, s_ShopClosed);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(copy);
        RestoreShippedStore();
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}
}

namespace game_store_startup_tests
{
namespace
{
// One list for two different events, so that their order can be compared, which separate counts
// could not show.
std::vector<std::string> s_StoreOrder;
void RecordAmountsReady()
{
    s_StoreOrder.push_back("amounts");
}
void RecordLoadedInOrder(Cobblecart::StoreManager*, System::String*)
{
    s_StoreOrder.push_back("loaded");
}

// The events a proxy queued under one name whose parameter `key` holds `value`.
std::int32_t CountQueued(Cobblecart::CloudAnalyticsProxy* proxy, const char* name, const char* key, const std::string& value)
{
    std::int32_t count = 0;
    // A null name matches events of any name. The name is compared first, and an event without
    // parameters is passed over before its text is read. Values are compared as text, so numbers
    // have to be given as text as well.
    for (std::int32_t i = 0; i < proxy->get_QueuedCount(); ++i)
        if ((name == nullptr || proxy->QueuedName(i)->ToUtf8() == name) && proxy->QueuedParameters(i) != nullptr && proxy->QueuedParameters(i)->GetText(key) == value)
            ++count;
    return count;
}
}

// Each item group adds its amount to its own counter and logs the item event with its kind's
// text and the purchase-complete event with the amount; a coin pack adds to the coin balance and
// logs its place event; a type outside every group grants nothing; with analytics off the grants
// stand and nothing is logged. A non-empty product list announces the amounts before the list.
TEST_F(GameStoreStartup, EachProductGroupGrantsItsOwnCounterAndLogsItsEventsOnlyWithAnalyticsOn)
{
    using Cobblecart::GameProgress;
    using Cobblecart::StoreManager;
    namespace Texts = Manifest::StoreCatalogue;
    Cobblecart::SimulatedBilling billing;
    Cobblecart::BillingProduct pouch;
    pouch.virtualName = std::string(Texts::kIdPrefix) + Texts::kPlatformPart + ".coins_pouch";
    pouch.storeName = "store." + pouch.virtualName;
    pouch.localizedPrice = "$0.99";
    pouch.priceMicros = 990000;
    // This amount property is what the grant of type 36 gives further down; without it a
    // consumable would grant 0.
    pouch.properties[Texts::kAmountKey] = "250";
    billing.SetProduct(pouch);
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    ZizavEngine::GameObject* object = nullptr;
    StoreManager* store = nullptr;
    Cobblecart::CloudAnalyticsProxy* proxy = nullptr;
    ZizavEngine::GameObject* reporterObject = nullptr;
    // Saved outside the steps, before anything is changed, so the last step restores the true
    // values even if an earlier step stopped half-way.
    const bool savedFlag7 = Cobblecart::GameConfig::get_Flag7();
    const bool savedAnalytics = Cobblecart::GameConfig::get_AnalyticsEnabled();
    ASSERT_TRUE(s_Harness->Step([&] {
        s_StoreOrder.clear();
        // Both handlers are added before the store is created, because the list arrives during its
        // creation and the order of that first load is what is tested.
        StoreManager::add_OnStoreAmountsReady(StoreManager::AmountsHandler::Bind<&RecordAmountsReady>());
        StoreManager::add_OnProductsLoaded(StoreManager::ProductsHandler::Bind<&RecordLoadedInOrder>());
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        Cobblecart::Billing* previous = Cobblecart::Billing::get_Current();
        Cobblecart::Billing::set_Current(&billing);
        SetShippedStoreAside();
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGroupStore"));
        store = Cobblecart::AddComponentTo<StoreManager>(object);
        Cobblecart::Billing::set_Current(previous);
        if (Cobblecart::KeyedEntries* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        // The five amounts, 2 to 6, all differ. A grant that went to the wrong group, or an event
        // with another group's amount, therefore cannot pass by chance.
        Cobblecart::GameServices::ReportLogin(System::String::New(R"({"entries": {"entries": [
            {"name": "gears_single", "kind": "Product", "number": "1", "table": {"Coins": "2"}},
            {"name": "bolts_small", "kind": "Product", "number": "1", "table": {"Coins": "3"}},
            {"name": "springs_small", "kind": "Product", "number": "1", "table": {"Coins": "4"}},
            {"name": "wheels_small", "kind": "Product", "number": "1", "table": {"Coins": "5"}},
            {"name": "fans_small", "kind": "Product", "number": "1", "table": {"Coins": "6"}}]}})"));
        Cobblecart::AddComponentTo<Cobblecart::KeyedEntries>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGroupCatalogue")));
        // The menu has no reporter of its own: one for this test.
        if (Cobblecart::GenericSingleton<Cobblecart::AnalyticsReporter>::GetStoredInstance() == nullptr)
        {
            // Made only when none exists. If there is one already, reporterObject stays null, and
            // the cleanup uses that to leave the existing reporter alone.
            reporterObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGroupReporter"));
            Cobblecart::AddComponentTo<Cobblecart::AnalyticsReporter>(reporterObject);
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_EQ(store, Cobblecart::GenericSingleton<StoreManager>::GetStoredInstance());
        EXPECT_EQ((std::vector<std::string> {"amounts", "loaded"}), s_StoreOrder);
        // An empty list only reports itself.
        s_StoreOrder.clear();
        // Calls the manager's handler with an empty list: there are no amounts to announce, but
        // listeners must still learn that the loading has ended.
        store->OnProductsReceived({});
        EXPECT_EQ(std::vector<std::string> {"loaded"}, s_StoreOrder);

        // The proxy goes in after the store has started, so events from the start are not in the
        // queue. It holds its events, which lets the test read them back by name and parameter.
        proxy = Cobblecart::CloudAnalyticsProxy::Make();
        Cobblecart::CloudAnalytics::SetProxy(proxy);
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = true;
        // The counter is an index from 0 to 4 as GetCounter takes it; index 0 is the one
        // GetCounterA reads, for the bolts, and 4 the one GetCounterE reads, for the gears.
        struct Case
        {
            std::int32_t type;
            std::int32_t counter;
            std::int32_t amount;
            const char* kind;
        };
        for (const Case& c : {Case {43, 4, 2, "gears"}, Case {8, 0, 3, "bolts"}, Case {13, 1, 4, "springs"}, Case {18, 2, 5, "wheels"}, Case {31, 3, 6, "fans"}})
        {
            // All five counters are read, so each case also shows that the four others did not
            // move.
            std::int32_t before[5];
            for (std::int32_t letter = 0; letter < 5; ++letter)
                before[letter] = GameProgress::GetCounter(letter);
            EXPECT_TRUE(store->Grant(c.type)) << c.type;
            for (std::int32_t letter = 0; letter < 5; ++letter)
                EXPECT_EQ(before[letter] + (letter == c.counter ? c.amount : 0), GameProgress::GetCounter(letter)) << c.type << " counter " << letter;
            const std::string product = Cobblecart::StoreProduct::TypeName(c.type);
            // The queue is not emptied between cases. A count of exactly 1 holds because every
            // kind, product and amount occurs once in the table; a second case of the same kind
            // would need a comparison with the count before it.
            EXPECT_EQ(1, CountQueued(proxy, nullptr, Texts::kItemKindKey, c.kind)) << c.type;
            EXPECT_EQ(1, CountQueued(proxy, Texts::kPurchaseCompleteEvent, Texts::kProductKey, product)) << c.type;
            EXPECT_EQ(1, CountQueued(proxy, Texts::kPurchaseCompleteEvent, Texts::kAmountParameter, std::to_string(c.amount))) << c.type;
        }
        const std::int32_t coins = GameProgress::GetCounterF();
        EXPECT_TRUE(store->Grant(36));
        EXPECT_EQ(coins + 250, GameProgress::GetCounterF());
        EXPECT_EQ(1, CountQueued(proxy, Texts::kPurchaseCompleteEvent, Texts::kAmountParameter, "250"));
        // Outside every group: nothing granted, and with no amount no complete event.
        for (std::int32_t type : {7, 12, 35, 60})
        {
            const std::int32_t queued = proxy->get_QueuedCount();
            std::int32_t before[5];
            for (std::int32_t letter = 0; letter < 5; ++letter)
                before[letter] = GameProgress::GetCounter(letter);
            // Unlike type 0, these types count as granted although nothing is added. Types 7 and
            // 12 lie directly below the 8 and 13 granted above, so they also test where those
            // groups begin.
            EXPECT_TRUE(store->Grant(type)) << type;
            for (std::int32_t letter = 0; letter < 5; ++letter)
                EXPECT_EQ(before[letter], GameProgress::GetCounter(letter)) << type;
            EXPECT_EQ(coins + 250, GameProgress::GetCounterF()) << type;
            EXPECT_EQ(queued, proxy->get_QueuedCount()) << type;
        }
        // A coin purchase pays its price and reports it with its three fixed pairs, the product
        // and the level.
        GameProgress::SetCurrencyB(10);
        // Remembers where the queue stands, so that the loop looks at the events of this one
        // purchase. The price is 1, hence 10 coins become 9.
        std::int32_t before = proxy->get_QueuedCount();
        store->Purchase(8);
        EXPECT_EQ(9, GameProgress::GetCurrencyB());
        std::int32_t spends = 0;
        for (std::int32_t i = before; i < proxy->get_QueuedCount(); ++i)
        {
            Cobblecart::AnalyticsParameters* values = proxy->QueuedParameters(i);
            // Picks out the spending event by its name and its price; the purchase also logs the
            // item and completion events, which are skipped here.
            if (proxy->QueuedName(i)->ToUtf8() != Manifest::AnalyticsEvents::kEventB || values == nullptr || values->GetText(Texts::kPriceKey) != "1")
                continue;
            ++spends;
            // Six parameters: the three fixed pairs, the price, the product and the level. The
            // exact number guards against one being added or lost unnoticed.
            EXPECT_EQ(6, values->get_Count());
            for (const auto& pair : Texts::kCurrencyPairs)
                EXPECT_EQ(pair[1], values->GetText(pair[0]));
            EXPECT_EQ(Cobblecart::StoreProduct::TypeName(8), values->GetText(Texts::kProductKey));
        }
        EXPECT_EQ(1, spends);
        // With analytics off the grant stands and nothing is logged.
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = false;
        const std::int32_t queued = proxy->get_QueuedCount();
        const std::int32_t bolts = GameProgress::GetCounterA();
        EXPECT_TRUE(store->Grant(8));
        EXPECT_EQ(bolts + 3, GameProgress::GetCounterA());
        EXPECT_EQ(queued, proxy->get_QueuedCount());
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The proxy is taken out first, so that nothing the teardown does is logged to it. The two
        // handlers must come off by the same bindings they were added with, as the events are
        // static and outlive this store.
        Cobblecart::CloudAnalytics::SetProxy(nullptr);
        Cobblecart::GameConfig::get_Settings()->AnalyticsEnabled = savedAnalytics;
        StoreManager::remove_OnStoreAmountsReady(StoreManager::AmountsHandler::Bind<&RecordAmountsReady>());
        StoreManager::remove_OnProductsLoaded(StoreManager::ProductsHandler::Bind<&RecordLoadedInOrder>());
        ZizavEngine::Object::DestroyImmediate(object);
        RestoreShippedStore();
        if (IsAlive(reporterObject))
            ZizavEngine::Object::DestroyImmediate(reporterObject);
        if (Cobblecart::KeyedEntries* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance())
            ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}
}
