// The start-up bootstrap and the shop on the player and the default data set: the boot scene
// prepares the process once (frame rate, exception hook, one purchase manager across scene
// loads); the main menu's Shop button opens the shop, whose products show the simulated
// store's prices and coin costs, the badges the data table marks, and buy through the store or
// with coins; the shop's timed events run by the game clock's dates.
// Runs in a process of its own.
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Game/testing/GameShopTesting.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/testing/PromoTesting.h"
#include "Content/Manifest/menus/Credits.h"
#include "Content/Manifest/menus/MenuLinks.h"
#include "Content/Manifest/menus/MuteButton.h"
#include "Content/Manifest/menus/Notices.h"
#include "Scripts/Game/screens/InputParticleBurst.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/dialogs/Notice.h"
#include "Scripts/Game/notify/NotificationPromptDialog.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace game_shop_startup_tests
{
namespace
{
using namespace shop_testing;

// The store's name of the special product.
constexpr const char* kStarterPack = Shop::kStoreProducts[3].virtualName;
static_assert(Shop::kStoreProducts[3].itemCode == Shop::kSpecialItemCode);

TEST_F(GameShopStartup, TheBootstrapPreparesTheProcessOnceAndKeepsOneCopyOfEachManagerAcrossScenes)
{
    ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
    EXPECT_TRUE(Cobblecart::StartupBootstrap::get_IsInitialised());
    EXPECT_EQ(60, ZizavEngine::Application::get_targetFrameRate());
    ASSERT_EQ(1u, AllOf<Cobblecart::PanelHost>().size());
    Cobblecart::PanelHost* host = AllOf<Cobblecart::PanelHost>()[0];
    EXPECT_EQ(Shop::kPanelHostObject, Text(host->get_gameObject()->get_name()));
    // Three scene loads, the boot scene with its second bootstrap among them: still one
    // manager, the same, and the frame rate a script set in between stays.
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Application::set_targetFrameRate(30); }));
    for (const char* scene : {Menus::kEpisodeSelectScene, Menus::kBootScene, Menus::kLevelSelectScene})
    {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(LoadSceneAlone(*s_Harness, scene));
        const std::vector<Cobblecart::PanelHost*> hosts = AllOf<Cobblecart::PanelHost>();
        ASSERT_EQ(1u, hosts.size());
        EXPECT_EQ(host, hosts[0]);
        EXPECT_EQ(1u, AllOf<Cobblecart::StateToggleHost>().size());
        EXPECT_EQ(30, ZizavEngine::Application::get_targetFrameRate());
    }
    ASSERT_TRUE(s_Harness->Step([] { ZizavEngine::Application::set_targetFrameRate(60); }));

    // The spawning step: a prefab named like a live object makes no copy; a platform entry
    // of another platform is never made; one of this platform is.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* extra = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ExtraManager"));
        extra->SetActive(false);
        auto* list = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
        (*list)[0] = host->get_gameObject();
        auto* elsewhere = plat::do2rur::New<Cobblecart::PlatformPrefab>();
        elsewhere->platforms = plat::do2rur::NewArray<std::int32_t>(1);
        (*elsewhere->platforms)[0] = 5;
        elsewhere->prefab = extra;
        auto* platforms = plat::do2rur::NewArray<Cobblecart::PlatformPrefab*>(1);
        (*platforms)[0] = elsewhere;
        EXPECT_EQ(0, Cobblecart::StartupBootstrap::SpawnMissing(list, platforms));
        EXPECT_EQ(nullptr, ZizavEngine::GameObject::Find(System::String::New("ExtraManager")));
        (*elsewhere->platforms)[0] = Cobblecart::GamePlatform::get_Current();
        EXPECT_EQ(1, Cobblecart::StartupBootstrap::SpawnMissing(nullptr, platforms));
        ZizavEngine::GameObject* made = ZizavEngine::GameObject::Find(System::String::New("ExtraManager"));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(0, Cobblecart::StartupBootstrap::SpawnMissing(nullptr, platforms));
        ZizavEngine::Object::Destroy(made);
        ZizavEngine::Object::Destroy(extra);
    }));
    EXPECT_EQ(1u, AllOf<Cobblecart::PanelHost>().size());

    // Only exceptions become the game's event.
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::TypedEvent<Cobblecart::LoggedExceptionEvent>::AddListener(nullptr, &OnLoggedException);
        for (std::int32_t type : {0, 1, 2, 3})
            ZizavEngine::Application::CallLogCallback(System::String::New("not an exception"), System::String::New(""), type, true);
        ZizavEngine::Application::CallLogCallback(System::String::New("NullReferenceException: boom"), System::String::New("at Shop.Buy"), 4, true);
        Cobblecart::TypedEvent<Cobblecart::LoggedExceptionEvent>::RemoveListener(nullptr, &OnLoggedException);
    }));
    ASSERT_EQ(1u, s_Exceptions.size());
    EXPECT_EQ("NullReferenceException: boom", s_Exceptions[0].message);
    EXPECT_EQ("at Shop.Buy", s_Exceptions[0].stackTrace);
}

// The shop button's tests each start from the shop opened on a main menu loaded alone, with
// the badge table's values and a number of coins.
struct ShopButtonSteps : GameShopStartup
{
    // Each test leaves the shop closed, as the player leaves it for the menu, and the data table
    // empty. (A shop still open when the menu's scene is loaded again pays the next shop's
    // store purchase twice.)
    struct ShopLeft
    {
        Cobblecart::ShopPanel*& panel;
        ~ShopLeft()
        {
            if (IsAlive(panel) && panel->get_gameObject()->get_activeInHierarchy())
            {
                EXPECT_TRUE(s_Harness->Step([this] { panel->Close(); }));
            }
            Cobblecart::GameDataTable::Clear();
        }
    };

    static void OpenTheShop(int coins, Cobblecart::MainMenu*& menu, Cobblecart::ShopPanel*& panel)
    {
        menu = LoadMainMenu();
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(s_Harness->Step([coins] {
            for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>> {
                     {"badge/Product36", "1"}, {"badge/Product3", "2"}, {"badge/Product8", "0"}, {"badge/Product37", "many"}, {"badge", "1"}, {"other/Product23", "1"}})
                Cobblecart::GameDataTable::SetValue(Shop::kBadgeTable, key, value);
            Cobblecart::GameProgress::SetCurrencyB(coins);
        }));
        ASSERT_TRUE(OpenShop(menu, panel));
    }
    static ZizavEngine::GameObject* Tabs(Cobblecart::ShopPanel* panel) { return ChildOf(ChildOf(panel->get_gameObject(), "TabBar"), Shop::kTabsList); }
    // The rockets page, shown a while so that its tab has risen.
    static void ToTheRocketsPage(Cobblecart::ShopPanel* panel)
    {
        ASSERT_TRUE(TapObject(ChildOf(Tabs(panel), "Rockets")));
        ASSERT_EQ(1, panel->currentPage);
        ASSERT_TRUE(s_Harness->Frames(10, 0.05));
    }
};

TEST_F(GameShopStartup, TheShopButtonOpensTheCoinsPageWithStorePricesCoinCostsAndBadges)
{
    Cobblecart::MainMenu* menu = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::OpenTheShop(100, menu, panel));
    ASSERT_TRUE(menu->shopPanel->get_activeSelf());
    EXPECT_FALSE(menu->mainPanel->get_activeSelf());
    // The default page is the coins page; its tab counts the coins.
    EXPECT_EQ(0, panel->currentPage);
    ZizavEngine::GameObject* tabs = ShopButtonSteps::Tabs(panel);
    EXPECT_EQ("100", LabelOf(ChildOf(tabs, "Coins"), Shop::kCounterLabel));
    EXPECT_EQ("price:$0.99", PriceShown(Product(panel, 0, 36)));
    EXPECT_EQ("price:$4.99", PriceShown(Product(panel, 0, 37)));
    EXPECT_EQ("price:$2.99", PriceShown(Product(panel, 0, 23)));
    EXPECT_EQ("price:120 coins", PriceShown(Product(panel, 1, 3)));
    EXPECT_EQ("price:200 coins", PriceShown(Product(panel, 1, 8)));
    // A cost of int max is no price.
    EXPECT_EQ("unavailable", PriceShown(Product(panel, 1, 13)));
    // Badges: kind 1 the new badge, kind 2 the sale badge; kind 0, a bad value, a key of one
    // part or of another word none.
    const auto badgeOf = [&](int page, int code, const char* badge) {
        const std::string anchor = std::string(Shop::kBadgeAnchorPrefix) + "Product" + std::to_string(code);
        ZizavEngine::GameObject* shown = ChildOf(ChildOf(Product(panel, page, code), anchor.c_str()), badge);
        return IsAlive(shown) && shown->get_activeInHierarchy();
    };
    EXPECT_TRUE(badgeOf(0, 36, Shop::kBadgeNameA));
    EXPECT_TRUE(badgeOf(1, 3, Shop::kBadgeNameB));
    EXPECT_FALSE(badgeOf(1, 8, Shop::kBadgeNameA) || badgeOf(1, 8, Shop::kBadgeNameB));
    EXPECT_FALSE(badgeOf(0, 37, Shop::kBadgeNameA) || badgeOf(0, 37, Shop::kBadgeNameB));
    EXPECT_FALSE(badgeOf(0, 23, Shop::kBadgeNameA) || badgeOf(0, 23, Shop::kBadgeNameB));
}

// A store product: bought, consumed and paid into the coins; the counter follows. A permanent
// product: owned once bought, its card takes no more taps.
TEST_F(GameShopStartup, AStoreProductIsPaidIntoTheCoinsAndAPermanentOneIsOwnedOnce)
{
    Cobblecart::MainMenu* menu = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::OpenTheShop(100, menu, panel));
    auto& billing = Cobblecart::SimulatedBilling::Default();
    const int purchasesBefore = billing.get_PurchaseCount();
    ASSERT_TRUE(TapObject(Product(panel, 0, 36)));
    EXPECT_EQ(purchasesBefore + 1, billing.get_PurchaseCount());
    EXPECT_EQ(600, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_TRUE(billing.GetConsumables().empty());
    EXPECT_EQ("600", LabelOf(ChildOf(ShopButtonSteps::Tabs(panel), "Coins"), Shop::kCounterLabel));
    EXPECT_FALSE(panel->purchaseOverlay->get_activeSelf());
    ASSERT_TRUE(TapObject(Product(panel, 0, 23)));
    EXPECT_TRUE(Cobblecart::PanelHost::IsOwned(23));
    EXPECT_EQ("owned", PriceShown(Product(panel, 0, 23)));
    EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<ZizavEngine::Collider>(Product(panel, 0, 23)));
    const int purchasesAfter = billing.get_PurchaseCount();
    ASSERT_TRUE(TapObject(Product(panel, 0, 23)));
    EXPECT_EQ(purchasesAfter, billing.get_PurchaseCount());
}

// The shop rides with the purchase manager: a menu loaded again while it is open closes it, so
// that the new menu's Shop button opens it rather than tapping the card left over it, and a
// store product bought then pays once.
TEST_F(GameShopStartup, AShopLeftOpenAsTheMenuLoadsAgainClosesAndItsNextStorePurchasePaysOnce)
{
    Cobblecart::MainMenu* menu = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::OpenTheShop(100, menu, panel));
    ZizavEngine::GameObject* shop = panel->get_gameObject();
    ASSERT_TRUE(shop->get_activeSelf());
    menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(shop->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    auto& billing = Cobblecart::SimulatedBilling::Default();
    const int purchasesBefore = billing.get_PurchaseCount();
    ASSERT_TRUE(OpenShop(menu, panel));
    EXPECT_EQ(shop, panel->get_gameObject());
    EXPECT_TRUE(shop->get_activeSelf());
    EXPECT_EQ(purchasesBefore, billing.get_PurchaseCount());
    EXPECT_EQ(100, Cobblecart::GameProgress::GetCurrencyB());
    ASSERT_TRUE(TapObject(Product(panel, 0, 36)));
    EXPECT_EQ(purchasesBefore + 1, billing.get_PurchaseCount());
    EXPECT_EQ(600, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ("600", LabelOf(ChildOf(ShopButtonSteps::Tabs(panel), "Coins"), Shop::kCounterLabel));
}

// The deals open as the menu loads again close too: no dialog or input blocker is left of them.
TEST_F(GameShopStartup, TheDealsLeftOpenAsTheMenuLoadsAgainCloseWithTheShop)
{
    Cobblecart::MainMenu* menu = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::OpenTheShop(100, menu, panel));
    const std::int32_t dialogsBefore = Cobblecart::GuiManager::get_OpenDialogCount();
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Shop::kContentButton)));
    Cobblecart::ShopContent* content = panel->get_Content();
    ASSERT_TRUE(IsAlive(content));
    ASSERT_TRUE(Cobblecart::ShopContent::get_IsOpen());
    menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(Cobblecart::ShopContent::get_IsOpen());
    EXPECT_FALSE(content->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(dialogsBefore, Cobblecart::GuiManager::get_OpenDialogCount());
    EXPECT_FALSE(Cobblecart::InputBlocker::IsTop(content));
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

// The rockets tab: coin items spend coins, after a confirmation; without enough coins the
// confirmation leads to the coins page, and back to itself.
TEST_F(GameShopStartup, ACoinItemAsksFirstSpendsItsCostAndWithoutEnoughCoinsLeadsToTheCoinsPage)
{
    Cobblecart::MainMenu* menu = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::OpenTheShop(600, menu, panel));
    ZizavEngine::GameObject* tabs = ShopButtonSteps::Tabs(panel);
    ASSERT_TRUE(TapObject(ChildOf(tabs, "Rockets")));
    EXPECT_EQ(1, panel->currentPage);
    const int rockets = Cobblecart::GameProgress::GetCounterA();
    // A coin item asks first, naming the item, its cost and its category; cancelling spends nothing.
    ASSERT_TRUE(TapObject(Product(panel, 1, 3)));
    Cobblecart::Dialog* confirm = panel->get_ConfirmDialog();
    ASSERT_NE(nullptr, confirm);
    EXPECT_TRUE(confirm->get_IsOpen());
    EXPECT_EQ(Cobblecart::ShopPanel::PriceText(3), LabelOf(confirm->get_gameObject(), Cobblecart::ShopPanel::kConfirmCostChild));
    EXPECT_EQ("Rockets", LabelOf(confirm->get_gameObject(), Cobblecart::ShopPanel::kConfirmCategoryChild));
    EXPECT_NE("", LabelOf(confirm->get_gameObject(), Cobblecart::ShopPanel::kConfirmTitleChild));
    EXPECT_EQ(600, Cobblecart::GameProgress::GetCurrencyB());
    ASSERT_TRUE(TapObject(ChildOf(confirm->get_gameObject(), "No")));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(nullptr, panel->get_ConfirmDialog());
    EXPECT_EQ(600, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(rockets, Cobblecart::GameProgress::GetCounterA());
    // Confirmed, it is bought.
    ASSERT_TRUE(TapObject(Product(panel, 1, 3)));
    confirm = panel->get_ConfirmDialog();
    ASSERT_NE(nullptr, confirm);
    ASSERT_TRUE(TapObject(ChildOf(confirm->get_gameObject(), "Yes")));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(480, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(rockets + 3, Cobblecart::GameProgress::GetCounterA());
    EXPECT_EQ(nullptr, panel->get_ConfirmDialog());
    // Exactly the price is enough: the last coins buy it.
    const int cost = Cobblecart::PanelHost::CostOf(3);
    ASSERT_TRUE(s_Harness->Step([cost] { Cobblecart::GameProgress::SetCurrencyB(cost); }));
    ASSERT_TRUE(TapObject(Product(panel, 1, 3)));
    ASSERT_NE(nullptr, panel->get_ConfirmDialog());
    ASSERT_TRUE(TapObject(ChildOf(panel->get_ConfirmDialog()->get_gameObject(), "Yes")));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(rockets + 6, Cobblecart::GameProgress::GetCounterA());
    EXPECT_EQ(1, panel->currentPage);
    EXPECT_EQ(nullptr, panel->get_ConfirmDialog());
    // Without enough coins the confirmation leads to the coins page instead.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetCurrencyB(10); }));
    ASSERT_TRUE(TapObject(Product(panel, 1, 3)));
    ASSERT_NE(nullptr, panel->get_ConfirmDialog());
    ASSERT_TRUE(TapObject(ChildOf(panel->get_ConfirmDialog()->get_gameObject(), "Yes")));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(10, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(rockets + 6, Cobblecart::GameProgress::GetCounterA());
    EXPECT_EQ(0, panel->currentPage);
    // Closing the coins page brings the shop back with the confirmation of the item it was for.
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    ASSERT_NE(nullptr, panel->get_ConfirmDialog());
    EXPECT_TRUE(panel->get_ConfirmDialog()->get_IsOpen());
    EXPECT_EQ(Cobblecart::ShopPanel::PriceText(3), LabelOf(panel->get_ConfirmDialog()->get_gameObject(), Cobblecart::ShopPanel::kConfirmCostChild));
    ASSERT_TRUE(TapObject(ChildOf(panel->get_ConfirmDialog()->get_gameObject(), "No")));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(nullptr, panel->get_ConfirmDialog());
    EXPECT_EQ(10, Cobblecart::GameProgress::GetCurrencyB());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetCurrencyB(480); }));
    ASSERT_TRUE(TapObject(ChildOf(tabs, "Rockets")));
    // The unavailable one does nothing.
    ASSERT_TRUE(TapObject(Product(panel, 1, 13)));
    EXPECT_EQ(480, Cobblecart::GameProgress::GetCurrencyB());
}

// A tab change slides both tabs over 0.15 s of unscaled time; leaving the hierarchy on the way
// puts each in its place at once.
TEST_F(GameShopStartup, ATabChangeSlidesBothTabsAndLeavingTheHierarchyPutsEachInPlace)
{
    Cobblecart::MainMenu* menu = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::OpenTheShop(480, menu, panel));
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::ToTheRocketsPage(panel));
    ZizavEngine::GameObject* tabs = ShopButtonSteps::Tabs(panel);
    ZizavEngine::Transform* coinsTab = ChildOf(tabs, "Coins")->get_transform();
    ZizavEngine::Transform* rocketsTab = ChildOf(tabs, "Rockets")->get_transform();
    ASSERT_FLOAT_EQ(Shop::kRaisedTabY, rocketsTab->get_localPosition().y);
    ASSERT_FLOAT_EQ(0.0f, coinsTab->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] { panel->HighlightTab(1, 0); }));
    ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    EXPECT_GT(coinsTab->get_localPosition().y, 0.0f);
    EXPECT_LT(coinsTab->get_localPosition().y, Shop::kRaisedTabY);
    EXPECT_GT(rocketsTab->get_localPosition().y, 0.0f);
    EXPECT_LT(rocketsTab->get_localPosition().y, Shop::kRaisedTabY);
    ASSERT_TRUE(s_Harness->Frames(4, 0.05));
    EXPECT_FLOAT_EQ(Shop::kRaisedTabY, coinsTab->get_localPosition().y);
    EXPECT_FLOAT_EQ(0.0f, rocketsTab->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] { panel->HighlightTab(0, 1); }));
    ASSERT_TRUE(s_Harness->Frames(1, 0.05));
    ASSERT_TRUE(s_Harness->Step([&] { menu->shopPanel->SetActive(false); }));
    EXPECT_FLOAT_EQ(0.0f, coinsTab->get_localPosition().y);
    EXPECT_FLOAT_EQ(Shop::kRaisedTabY, rocketsTab->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] { menu->shopPanel->SetActive(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, panel->currentPage);
}

// Turning the notifications on schedules the shop's coming events, also for a panel that
// started before the notification service came and has been shown again since.
TEST_F(GameShopStartup, TurningTheNotificationsOnSchedulesTheShopsComingEvents)
{
    Cobblecart::MainMenu* menu = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::OpenTheShop(480, menu, panel));
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::ToTheRocketsPage(panel));
    Cobblecart::NotificationService* notifications = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { notifications = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance(); }));
    ASSERT_NE(nullptr, notifications);
    ASSERT_TRUE(s_Harness->Step([&] { menu->shopPanel->SetActive(false); }));
    ASSERT_TRUE(s_Harness->Step([&] { menu->shopPanel->SetActive(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const auto shopEventScheduled = [] {
        bool found = false;
        plat::do2rur::Array<ZizavEngine::iOS::LocalNotification*>* list = ZizavEngine::iOS::NotificationServices::get_scheduledLocalNotifications();
        for (std::int32_t i = 0; i < list->Length(); ++i)
        {
            ZizavEngine::iOS::LocalNotification* n = (*list)[i];
            auto* id = plat::do2rur::As<System::String>(n->get_userInfo()->get_Item(System::String::New(Manifest::Notifications::kIdKey)));
            const int value = std::stoi(id->ToUtf8());
            found = found || (value >= 200 && value < 300);
            n->Finalize();
        }
        return found;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::SetValue(Shop::kEventTable, Shop::kEventNames[4], "20991231");
        notifications->SetEnabled(false);
        ZizavEngine::iOS::NotificationServices::CancelAllLocalNotifications();
    }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_FALSE(shopEventScheduled()); }));
    ASSERT_TRUE(s_Harness->Step([&] { notifications->SetEnabled(true); }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(shopEventScheduled()); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        notifications->SetEnabled(false);
        ZizavEngine::iOS::NotificationServices::CancelAllLocalNotifications();
        Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
    }));
}

// The extra pages' object shows on pages 6 and 7 only; two opens before a close run both close
// callbacks once each, and the menu comes back; escape closes the shop too.
TEST_F(GameShopStartup, TheShopShowsItsExtraPagesObjectOnItsPagesAndClosesOnItsButtonOrEscape)
{
    Cobblecart::MainMenu* menu = nullptr;
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::OpenTheShop(480, menu, panel));
    ASSERT_NO_FATAL_FAILURE(ShopButtonSteps::ToTheRocketsPage(panel));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* extra = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ExtraPages"));
        panel->extraPagesObject = extra;
        for (const auto& [page, shown] : std::vector<std::pair<int, bool>> {{6, true}, {5, false}, {7, true}, {8, false}})
        {
            panel->SetCurrentPage(page);
            EXPECT_EQ(shown, extra->get_activeSelf()) << page;
        }
        panel->extraPagesObject = nullptr;
        ZizavEngine::Object::Destroy(extra);
        panel->SetCurrentPage(1);
    }));
    s_ShopClosed = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* count = ZizavEngine::Events::ZizavAction<>::Bind<&CountShopClosed>();
        panel->Open(count, System::String::New(""));
        panel->Open(count, System::String::New("Rockets"));
    }));
    EXPECT_EQ(1, panel->currentPage);
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
    EXPECT_EQ(2, s_ShopClosed);
    EXPECT_FALSE(menu->shopPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kShopButton)));
    ASSERT_TRUE(menu->shopPanel->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(menu->shopPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

// Every opening of the shop is one chance of the notification prompt, unforced: the first, before
// any setting, shows it; a later opening only counts.
TEST_F(GameShopStartup, EveryOpeningIsAChanceOfTheNotificationPromptWhichTheFirstShows)
{
    namespace Service = Manifest::NotificationService;
    const auto promptsShown = [] {
        int shown = 0;
        for (Cobblecart::NotificationPromptDialog* dialog : AllOf<Cobblecart::NotificationPromptDialog>())
            shown += dialog->get_gameObject()->get_activeInHierarchy() ? 1 : 0;
        return shown;
    };
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Cobblecart::GameProgress::DeleteKey(Service::PromptCountKey);
    }));
    ASSERT_EQ(0, promptsShown());
    Cobblecart::ShopPanel* panel = nullptr;
    const ShopButtonSteps::ShopLeft left {panel};
    ASSERT_TRUE(OpenShop(menu, panel));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, Cobblecart::NotificationService::PromptCount());
    EXPECT_EQ(1, promptsShown());
    ASSERT_TRUE(s_Harness->Step([] {
        for (Cobblecart::NotificationPromptDialog* dialog : AllOf<Cobblecart::NotificationPromptDialog>())
            ZizavEngine::Object::Destroy(dialog->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kShopButton)));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, Cobblecart::NotificationService::PromptCount());
    EXPECT_EQ(0, promptsShown());
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::DeleteKey(Service::EnabledKey);
        Cobblecart::GameProgress::SetInt(Service::PromptCountKey, kPromptChancesSpent);
    }));
}

TEST_F(GameShopStartup, ADeferredObjectHidesWhileTheShopItOpensIsUpAndAnOwnedItemsRendererShowsOnlyWhileOwned)
{
    ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    ASSERT_TRUE(host->HasPanel());
    auto* shop = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(host->panelObject);
    ASSERT_NE(nullptr, shop);
    ZizavEngine::GameObject* target = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        target = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("DeferredTarget"));
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("DeferredHolder"));
        Cobblecart::AddComponentTo<Cobblecart::ShopDeferredObject>(holder)->target = target;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(target->get_activeSelf());
    EXPECT_TRUE(host->panelObject->get_activeInHierarchy());
    ASSERT_TRUE(s_Harness->Step([&] { shop->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(target->get_activeSelf());

    // Only the four kinds the manager sells can be owned; the renderer follows every screen input.
    const std::string ownedKey = std::string(Shop::kOwnedKeyPrefix) + "23";
    const std::string unknownKey = std::string(Shop::kOwnedKeyPrefix) + "5";
    struct Case
    {
        std::int32_t kind;
        bool owned;
        bool shown;
    };
    const Case cases[] = {{23, true, true}, {23, false, false}, {5, true, false}};
    for (const Case& c : cases)
    {
        ZizavEngine::GameObject* item = nullptr;
        ZizavEngine::SpriteRenderer* renderer = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetBool(ownedKey, c.owned);
            Cobblecart::GameProgress::SetBool(unknownKey, c.owned);
            item = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("OwnedItem"));
            item->SetActive(false);
            renderer = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(item);
            renderer->set_enabled(!c.shown);
            Cobblecart::AddComponentTo<Cobblecart::OwnedItemRenderer>(item)->itemKind = c.kind;
            item->SetActive(true);
        }));
        EXPECT_EQ(c.shown, renderer->get_enabled()) << c.kind << " " << c.owned;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetBool(ownedKey, !c.owned);
            Cobblecart::GameProgress::SetBool(unknownKey, !c.owned);
            Cobblecart::ScreenInput::Send(5);
        }));
        EXPECT_EQ(c.kind == 23 && !c.owned, renderer->get_enabled()) << c.kind << " " << c.owned;
        // Once disabled it no longer listens.
        ASSERT_TRUE(s_Harness->Step([&] {
            item->SetActive(false);
            Cobblecart::GameProgress::SetBool(ownedKey, c.owned);
            Cobblecart::ScreenInput::Send(5);
        }));
        EXPECT_EQ(c.kind == 23 && !c.owned, renderer->get_enabled()) << c.kind << " " << c.owned;
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(item); }));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(ownedKey);
        Cobblecart::GameProgress::DeleteKey(unknownKey);
        ZizavEngine::Object::Destroy(holder);
        ZizavEngine::Object::Destroy(target);
    }));
}

TEST_F(GameShopStartup, ADeliveredPurchaseBurstsGoldFlakesOverItsOwnCardAloneEveryTime)
{
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(OpenShop(menu, panel));
    // The one shop keeps the page it was left on.
    ASSERT_TRUE(s_Harness->Step([&] { panel->SelectPage(Shop::kPageNames[0], true); }));
    ASSERT_EQ(0, panel->currentPage);
    const auto burstOn = [&](int code) { return Cobblecart::GetComponentOf<Cobblecart::InputParticleBurst>(ChildOf(Product(panel, 0, code), Shop::kPurchaseBurst)); };
    Cobblecart::InputParticleBurst* bought = burstOn(36);
    Cobblecart::InputParticleBurst* other = burstOn(37);
    ASSERT_NE(nullptr, bought);
    ASSERT_NE(nullptr, other);
    // Each card's burst made its own copy of the effect, under the burst (the shop outlives the
    // scene it is opened in); earlier purchases may have left them going.
    ASSERT_TRUE(IsAlive(bought->effect));
    ASSERT_TRUE(IsAlive(other->effect));
    EXPECT_NE(bought->effect, other->effect);
    EXPECT_EQ(bought->get_transform(), bought->effect->get_transform()->get_parent());
    ASSERT_TRUE(s_Harness->Step([&] {
        bought->effect->Stop(true, 0);
        other->effect->Stop(true, 0);
    }));
    EXPECT_FALSE(bought->effect->get_isPlaying());
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(TapObject(Product(panel, 0, 36)));
        ASSERT_TRUE(s_Harness->Frames(3));
        ASSERT_TRUE(IsAlive(bought->effect));
        EXPECT_TRUE(bought->effect->get_isPlaying());
        EXPECT_GT(bought->effect->get_particleCount(), 0);
        const ZizavEngine::Vector3 at = bought->effect->get_transform()->get_position();
        const ZizavEngine::Vector3 card = bought->get_transform()->get_position();
        EXPECT_NEAR(card.x, at.x, 1e-4f);
        EXPECT_NEAR(card.y, at.y, 1e-4f);
        EXPECT_FALSE(other->effect->get_isPlaying());
        // Its flakes fall away; the copy stays for the next purchase.
        ASSERT_TRUE(s_Harness->Frames(120));
        ASSERT_TRUE(IsAlive(bought->effect));
        EXPECT_EQ(0, bought->effect->get_particleCount());
    }
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
    EXPECT_FALSE(menu->shopPanel->get_activeSelf());

    // The shop outlives the menu, and each burst its effect: back from another scene, the menu
    // opens the same shop and a purchase bursts again.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kEpisodeSelectScene));
    menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    Cobblecart::ShopPanel* again = nullptr;
    ASSERT_TRUE(OpenShop(menu, again));
    EXPECT_EQ(panel, again);
    ASSERT_TRUE(s_Harness->Step([&] { panel->SelectPage(Shop::kPageNames[0], true); }));
    ASSERT_TRUE(IsAlive(bought->effect));
    ASSERT_TRUE(TapObject(Product(panel, 0, 36)));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(IsAlive(bought->effect));
    EXPECT_TRUE(bought->effect->get_isPlaying());
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
    EXPECT_FALSE(menu->shopPanel->get_activeSelf());
}

// The shop contents made under the purchase manager, hidden ones included (the panel's
// template of them, which rides with the manager too, aside).
std::int32_t ContentsUnderHost()
{
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    plat::do2rur::Array<ZizavEngine::Component*>* found = host != nullptr ? host->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<Cobblecart::ShopContent>(), true) : nullptr;
    auto* panel = host != nullptr ? Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(host->panelObject) : nullptr;
    std::int32_t made = 0;
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        made += panel == nullptr || (*found)[i]->get_gameObject() != panel->contentPrefab ? 1 : 0;
    return made;
}

// The deals stage's tests each open it from the shop of a main menu loaded alone, with the data
// table's badge on one deal, and hear the shop's code notifications while it is up.
struct DealsStage : GameShopStartup
{
    static inline std::vector<std::int32_t> s_Codes;
    static void Record(System::Object*, const Cobblecart::NotificationCodeEvent& event) { s_Codes.push_back(event.code); }

    struct Opened
    {
        Cobblecart::MainMenu* menu = nullptr;
        Cobblecart::ShopPanel* panel = nullptr;
        Cobblecart::ShopContent* content = nullptr;
        ZizavEngine::GameObject* stage = nullptr;
        std::int32_t dialogsBefore = 0;
    };

    // Each test leaves the stage and the shop closed, with no idle half played (the next opening
    // would go on with it), the listener removed and the data table empty.
    struct StageLeft
    {
        Opened& opened;
        ~StageLeft()
        {
            Cobblecart::ShopContent* content = opened.content;
            for (int frames = 0; IsAlive(content) && content->get_IdlePlaying() && frames < 400; ++frames)
                EXPECT_TRUE(s_Harness->Frames(1));
            if (IsAlive(content) && content->get_gameObject()->get_activeSelf())
            {
                EXPECT_TRUE(s_Harness->Step([content] { content->Close(); }));
            }
            if (IsAlive(opened.panel) && opened.panel->get_gameObject()->get_activeSelf())
            {
                EXPECT_TRUE(s_Harness->Step([this] { opened.panel->Close(); }));
            }
            EXPECT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::RemoveListener(nullptr, &Record); }));
            Cobblecart::GameDataTable::Clear();
        }
    };

    // The shop opened on a fresh menu, its content not yet shown.
    static void OpenTheShop(Opened& opened)
    {
        opened.menu = LoadMainMenu();
        ASSERT_NE(nullptr, opened.menu);
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameDataTable::SetValue(Shop::kBadgeTable, "badge/Deal36", "1"); }));
        ASSERT_TRUE(OpenShop(opened.menu, opened.panel));
        opened.content = opened.panel->get_Content();
        ASSERT_TRUE(IsAlive(opened.content));
        opened.stage = opened.content->get_gameObject();
    }
    // Then the panel's button shows the stage.
    static void OpenTheStage(Opened& opened)
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheShop(opened));
        ASSERT_TRUE(s_Harness->Step([] {
            Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::RemoveListener(nullptr, &Record);
            Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::AddListener(nullptr, &Record);
        }));
        s_Codes.clear();
        opened.dialogsBefore = Cobblecart::GuiManager::get_OpenDialogCount();
        ASSERT_TRUE(TapObject(ChildOf(opened.panel->get_gameObject(), Shop::kContentButton)));
        ASSERT_TRUE(opened.stage->get_activeInHierarchy());
    }
    // The coin counter of the strip's first slot, which the stage shows over the deals.
    static Cobblecart::SavedValueLabelA* StripCoinCounter()
    {
        Cobblecart::SlotPanel* slots = Cobblecart::SlotPanel::get_StoredInstance();
        if (slots == nullptr || slots->slots == nullptr || slots->slots->Length() == 0 || !IsAlive((*slots->slots)[0]))
            return nullptr;
        return Cobblecart::GetComponentOf<Cobblecart::SavedValueLabelA>((*slots->slots)[0]->get_gameObject());
    }
};

// The content is made once, hidden, under the persistent purchase manager; it stays with its
// panel, which outlives the menu: coming back makes no second.
TEST_F(GameShopStartup, TheDealsStageIsMadeOnceHiddenUnderThePurchaseManagerAndOutlivesTheMenu)
{
    DealsStage::Opened opened;
    const DealsStage::StageLeft left {opened};
    ASSERT_NO_FATAL_FAILURE(DealsStage::OpenTheShop(opened));
    EXPECT_EQ(std::string(Shop::kContentObject), Text(opened.stage->get_name()));
    EXPECT_FALSE(opened.stage->get_activeSelf());
    EXPECT_FALSE(Cobblecart::ShopContent::get_IsOpen());
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(host->get_transform(), opened.stage->get_transform()->get_parent());
    EXPECT_EQ(1, ContentsUnderHost());
    ASSERT_TRUE(TapObject(ChildOf(opened.menu->shopPanel, Menus::kCloseButton)));

    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kEpisodeSelectScene));
    EXPECT_EQ(1, ContentsUnderHost());
    opened.menu = LoadMainMenu();
    ASSERT_NE(nullptr, opened.menu);
    ASSERT_TRUE(TapObject(ChildOf(opened.menu->mainPanel, Menus::kShopButton)));
    EXPECT_EQ(1, ContentsUnderHost());
    EXPECT_EQ(opened.content, opened.panel->get_Content());
    ASSERT_TRUE(TapObject(ChildOf(opened.menu->shopPanel, Menus::kCloseButton)));
}

// The panel's button opens it as a modal dialog, the panel stepping aside until it closes; its
// deals show the store's prices, the one with a second price shows it in its marker and lights
// the stage's badge, and the data table's badge sits on its card.
TEST_F(GameShopStartup, TheDealsButtonOpensTheStageAsAModalDialogWithTheStorePricesAndBadges)
{
    DealsStage::Opened opened;
    const DealsStage::StageLeft left {opened};
    ASSERT_NO_FATAL_FAILURE(DealsStage::OpenTheStage(opened));
    EXPECT_TRUE(Cobblecart::ShopContent::get_IsOpen());
    EXPECT_FALSE(opened.panel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(opened.dialogsBefore + 1, Cobblecart::GuiManager::get_OpenDialogCount());
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(opened.content));
    EXPECT_EQ(std::vector<std::int32_t> {47}, DealsStage::s_Codes);
    EXPECT_FALSE(ChildOf(opened.stage, Shop::kContentHint)->get_activeSelf());
    ZizavEngine::GameObject* deal = ChildOf(opened.stage, "Deal36");
    EXPECT_EQ("price:$0.99", PriceShown(deal));
    EXPECT_EQ("$4.99", LabelOf(deal, Shop::kMarkerChild));
    EXPECT_TRUE(ChildOf(deal, Shop::kMarkerChild)->get_activeSelf());
    EXPECT_NE("", PriceShown(ChildOf(opened.stage, "Deal23")));
    EXPECT_TRUE(opened.content->badge->get_activeSelf());
    ZizavEngine::GameObject* dealBadge = ChildOf(ChildOf(deal, (std::string(Shop::kBadgeAnchorPrefix) + "Deal36").c_str()), Shop::kBadgeNameA);
    ASSERT_TRUE(IsAlive(dealBadge));
    EXPECT_TRUE(dealBadge->get_activeInHierarchy());
}

// The four characters first stand in their last pose, the host waves in a loop; after 2 s one of
// them plays its idle, and the clock waits while it plays and then restarts.
TEST_F(GameShopStartup, TheStagesCharactersStandInTheirLastPoseThenOneIdlesEveryTwoSeconds)
{
    DealsStage::Opened opened;
    const DealsStage::StageLeft left {opened};
    ASSERT_NO_FATAL_FAILURE(DealsStage::OpenTheStage(opened));
    Cobblecart::ShopContent* content = opened.content;
    const std::int32_t idles = content->get_IdleCount();
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_NE(nullptr, content->characters);
    for (std::int32_t i = 0; i < Cobblecart::ShopContent::kCharacterCount; ++i)
        EXPECT_EQ(nullptr, (*content->characters)[i]->get_Current()) << i;
    EXPECT_EQ(std::string(Cobblecart::ShopContent::kLoopAnimation), Text(content->loopCharacter->get_Current()));
    EXPECT_FALSE(content->get_IdlePlaying());
    EXPECT_EQ(idles, content->get_IdleCount());
    int frames = 0;
    while (content->get_IdleCount() == idles && frames < 400)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ++frames;
    }
    ASSERT_EQ(idles + 1, content->get_IdleCount());
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 140);
    EXPECT_TRUE(content->get_IdlePlaying());
    int playing = -1;
    for (std::int32_t i = 0; i < Cobblecart::ShopContent::kCharacterCount; ++i)
        if ((*content->characters)[i]->get_Current() != nullptr)
        {
            EXPECT_EQ(-1, playing);
            playing = i;
            EXPECT_EQ(std::string(Cobblecart::ShopContent::kIdleAnimations[i]), Text((*content->characters)[i]->get_Current()));
            EXPECT_FLOAT_EQ(1.0f, (*content->characters)[i]->timeScale);
        }
    ASSERT_NE(-1, playing);
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_TRUE(content->get_IdlePlaying());
    EXPECT_FLOAT_EQ(0.0f, content->get_IdleElapsed());
    ASSERT_TRUE(s_Harness->Frames(70));
    EXPECT_FALSE(content->get_IdlePlaying());
    EXPECT_GT(content->get_IdleElapsed(), 0.0f);
    EXPECT_LT(content->get_IdleElapsed(), 1.5f);
    EXPECT_EQ(idles + 1, content->get_IdleCount());
}

// On screen: the stage's pink plate and a character's green body in front of the menu.
TEST_F(GameShopStartup, TheStageDrawsItsPinkPlateAndItsGreenCharacterInFrontOfTheMenu)
{
    DealsStage::Opened opened;
    const DealsStage::StageLeft left {opened};
    ASSERT_NO_FATAL_FAILURE(DealsStage::OpenTheStage(opened));
    ASSERT_TRUE(s_Harness->Frames(5));
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    const auto pixelAt = [&](ZizavEngine::Vector3 world) {
        const ZizavEngine::Vector3 at = camera->WorldToScreenPoint(world);
        return frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
    };
    const auto channel = [](std::uint32_t pixel, int shift) { return int((pixel >> shift) & 0xff); };
    const ZizavEngine::Vector3 centre = opened.stage->get_transform()->get_position();
    const std::uint32_t plate = pixelAt(ZizavEngine::Vector3 {centre.x - 6.0f, centre.y - 1.5f, centre.z});
    EXPECT_GT(channel(plate, 24), 200) << std::hex << plate;
    EXPECT_GT(channel(plate, 8), channel(plate, 16) + 15) << std::hex << plate;
    const ZizavEngine::Vector3 hopper = ChildOf(opened.stage, Shop::kContentCharacterNames[0])->get_transform()->get_position();
    const std::uint32_t body = pixelAt(ZizavEngine::Vector3 {hopper.x - 0.35f, hopper.y - 0.1f, hopper.z});
    EXPECT_GT(channel(body, 16), channel(body, 24) + 40) << std::hex << body;
    EXPECT_GT(channel(body, 16), channel(body, 8) + 40) << std::hex << body;
}

// Its Back button closes it and brings the panel back, and the strip's coin counter with it, in
// a menu loaded after the stage was first shown too (that menu's own counter is the last to wake).
TEST_F(GameShopStartup, TheStagesBackButtonClosesItAndGivesThePanelAndTheCoinCounterBackInALaterMenuToo)
{
    DealsStage::Opened opened;
    const DealsStage::StageLeft left {opened};
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        ASSERT_NO_FATAL_FAILURE(DealsStage::OpenTheStage(opened));
        DealsStage::s_Codes.clear();
        Cobblecart::SavedValueLabelA* counter = DealsStage::StripCoinCounter();
        ASSERT_TRUE(IsAlive(counter));
        ZizavEngine::Collider* counterCollider = Cobblecart::GetComponentOf<ZizavEngine::Collider>(counter->get_gameObject());
        ASSERT_TRUE(IsAlive(counterCollider));
        ASSERT_TRUE(s_Harness->Step([&] { counter->SetVisible(false); }));
        ASSERT_TRUE(TapObject(ChildOf(opened.stage, Shop::kContentCloseButton)));
        EXPECT_TRUE(counterCollider->get_enabled());
        EXPECT_FALSE(opened.stage->get_activeSelf());
        EXPECT_FALSE(Cobblecart::ShopContent::get_IsOpen());
        EXPECT_TRUE(opened.panel->get_gameObject()->get_activeSelf());
        EXPECT_EQ(opened.dialogsBefore, Cobblecart::GuiManager::get_OpenDialogCount());
        EXPECT_FALSE(Cobblecart::InputBlocker::IsTop(opened.content));
        EXPECT_EQ(std::vector<std::int32_t> {48}, DealsStage::s_Codes);
    }
}

// The coin counter the game's screens reach is the last one woken that is still there: a menu
// loaded after the strip was made has its own, and once that menu is left it is the strip's again.
TEST_F(GameShopStartup, TheCoinCounterOfAMenuThatIsLeftHandsTheInstanceBackToTheStrips)
{
    DealsStage::Opened opened;
    const DealsStage::StageLeft left {opened};
    ASSERT_NO_FATAL_FAILURE(DealsStage::OpenTheStage(opened));
    ASSERT_TRUE(TapObject(ChildOf(opened.stage, Shop::kContentCloseButton)));
    Cobblecart::SavedValueLabelA* strip = DealsStage::StripCoinCounter();
    ASSERT_TRUE(IsAlive(strip));
    opened.menu = LoadMainMenu();
    ASSERT_NE(nullptr, opened.menu);
    Cobblecart::SavedValueLabelA* menuCounter = Cobblecart::SavedValueLabelA::get_Instance();
    ASSERT_TRUE(IsAlive(menuCounter));
    EXPECT_NE(strip, menuCounter);
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kEpisodeSelectScene));
    EXPECT_FALSE(IsAlive(menuCounter));
    EXPECT_EQ(strip, Cobblecart::SavedValueLabelA::get_Instance());
}

// Opened by its name through the purchase manager, the escape key closes it and runs the close
// callback once; its idle clock runs again on this second opening; the next escape is the
// panel's own: it closes the shop.
TEST_F(GameShopStartup, OpenedByNameTheStageClosesOnEscapeRunsItsCallbackOnceAndIdlesAgain)
{
    DealsStage::Opened opened;
    const DealsStage::StageLeft left {opened};
    ASSERT_NO_FATAL_FAILURE(DealsStage::OpenTheStage(opened));
    ASSERT_TRUE(TapObject(ChildOf(opened.stage, Shop::kContentCloseButton)));
    ASSERT_FALSE(opened.stage->get_activeSelf());
    Cobblecart::PanelHost* host = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_NE(nullptr, host);
    s_ShopClosed = 0;
    ASSERT_TRUE(s_Harness->Step([&] { host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&CountShopClosed>(), System::String::New(Shop::kContentObject)); }));
    EXPECT_TRUE(opened.stage->get_activeSelf());
    const std::int32_t idles = opened.content->get_IdleCount();
    ASSERT_TRUE(s_Harness->Frames(200));
    EXPECT_GT(opened.content->get_IdleCount(), idles);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(opened.stage->get_activeSelf());
    EXPECT_EQ(1, s_ShopClosed);
    EXPECT_TRUE(opened.panel->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    EXPECT_EQ(1, s_ShopClosed);
    EXPECT_FALSE(opened.panel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(opened.menu->mainPanel->get_activeSelf());
}

TEST_F(GameShopStartup, TheStarterPackOnTheStageAsksInItsOwnDialogAndBuysOnceBehindTheOverlay)
{
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    const std::string ownedKey = std::string(Shop::kOwnedKeyPrefix) + std::to_string(Shop::kSpecialItemCode);
    auto& billing = Cobblecart::SimulatedBilling::Default();
    // Not owned, by the game nor by the store (which would otherwise deliver it again).
    ASSERT_TRUE(s_Harness->Step([&] {
        billing.ForgetOwned(kStarterPack);
        Cobblecart::GameProgress::SetBool(ownedKey, false);
        Cobblecart::GameProgress::SetCurrencyB(50);
    }));
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(OpenShop(menu, panel));
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Shop::kContentButton)));
    ZizavEngine::GameObject* stage = panel->get_Content()->get_gameObject();
    ASSERT_TRUE(stage->get_activeInHierarchy());
    ASSERT_FALSE(panel->get_gameObject()->get_activeSelf());
    ZizavEngine::GameObject* pack = ChildOf(stage, "Deal42");
    ASSERT_TRUE(IsAlive(pack));
    EXPECT_EQ("Starter pack", LabelOf(pack));
    EXPECT_EQ("price:$1.99", PriceShown(pack));
    // Its price draws over its card, though the stage's cards draw late.
    for (const char* card : {"Deal36", "Deal23", "Deal42"})
    {
        ZizavEngine::GameObject* label = ChildOf(ChildOf(ChildOf(stage, card), Shop::kPriceAnchor), Shop::kPriceLabel);
        ASSERT_TRUE(IsAlive(label)) << card;
        EXPECT_GT(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(label)->get_sortingOrder(), Cobblecart::GetComponentOf<ZizavEngine::Renderer>(ChildOf(stage, card))->get_sortingOrder()) << card;
    }

    static std::vector<std::int32_t> codes;
    codes.clear();
    const auto record = +[](System::Object*, const Cobblecart::NotificationCodeEvent& event) { codes.push_back(event.code); };
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::AddListener(nullptr, record); }));
    // Its card asks in the special dialog, made beside the panel: what it brings and its price.
    const int purchases = billing.get_PurchaseCount();
    ASSERT_TRUE(TapObject(pack));
    Cobblecart::Dialog* special = panel->specialDialog;
    ASSERT_TRUE(IsAlive(special));
    EXPECT_TRUE(special->get_IsOpen());
    EXPECT_EQ(panel->get_transform()->get_parent(), special->get_transform()->get_parent());
    EXPECT_EQ("1000 coins, once only!", LabelOf(special->get_gameObject(), Shop::kSpecialTextChild));
    EXPECT_EQ("$1.99", LabelOf(special->get_gameObject(), Shop::kSpecialPriceChild));
    EXPECT_EQ(purchases, billing.get_PurchaseCount());
    ASSERT_TRUE(s_Harness->Frames(2));
    {
        // On screen over the stage: the dialog's pale blue plate where the pink stage was.
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        const ZizavEngine::Vector3 centre = special->get_transform()->get_position();
        const ZizavEngine::Vector3 at = camera->WorldToScreenPoint(ZizavEngine::Vector3 {centre.x + 2.5f, centre.y + 1.2f, centre.z});
        const std::uint32_t plate = frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
        EXPECT_GT(int((plate >> 8) & 0xff), int(plate >> 24) + 15) << std::hex << plate;
    }
    // Declined, nothing is bought; asked again, the same dialog comes back.
    ASSERT_TRUE(TapObject(ChildOf(special->get_gameObject(), "No")));
    EXPECT_FALSE(special->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { panel->BuyByIndex(Shop::kSpecialItemCode); }));
    EXPECT_EQ(special, panel->specialDialog);
    EXPECT_TRUE(special->get_IsOpen());
    EXPECT_EQ(purchases, billing.get_PurchaseCount());
    EXPECT_TRUE(codes.empty());

    // Bought: the overlay shows beside the hidden panel while the store works, then hides; the
    // pack is owned, pays its coins once and its card says so.
    ASSERT_TRUE(TapObject(ChildOf(special->get_gameObject(), "Yes")));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(special->get_IsOpen());
    EXPECT_EQ(purchases + 1, billing.get_PurchaseCount());
    EXPECT_EQ((std::vector<std::int32_t> {58, 59}), codes);
    EXPECT_EQ(panel->get_transform()->get_parent(), panel->purchaseOverlay->get_transform()->get_parent());
    EXPECT_FALSE(panel->purchaseOverlay->get_activeSelf());
    EXPECT_TRUE(Cobblecart::PanelHost::IsOwned(Shop::kSpecialItemCode));
    EXPECT_EQ(1050, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ("owned", PriceShown(pack));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::RemoveListener(nullptr, record); }));

    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(TapObject(ChildOf(menu->shopPanel, Menus::kCloseButton)));
    // The store takes the pack back too: a store that still held it would pay its coins again
    // with any later purchase.
    ASSERT_TRUE(s_Harness->Step([&] {
        billing.ForgetOwned(kStarterPack);
        Cobblecart::GameProgress::SetBool(ownedKey, false);
    }));
}

TEST_F(GameShopStartup, ACoinCostStandsAcrossFromItsPriceAnchorAndAStorePriceOnIt)
{
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(OpenShop(menu, panel));
    // A coin item's card and a store product's card, their anchors moved off their middles,
    // laid out afresh.
    ZizavEngine::GameObject* coinCard = Product(panel, 1, 3);
    ZizavEngine::GameObject* storeCard = Product(panel, 0, 36);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (ZizavEngine::GameObject* card : {coinCard, storeCard})
        {
            ZizavEngine::Transform* anchor = ChildOf(card, Shop::kPriceAnchor)->get_transform();
            while (anchor->get_childCount() > 0)
                ZizavEngine::Object::DestroyImmediate(anchor->GetChild(0)->get_gameObject());
            ZizavEngine::Vector3 local = anchor->get_localPosition();
            local.x = 0.8f;
            anchor->set_localPosition(local);
        }
        panel->RefreshProducts(0, true);
    }));
    for (ZizavEngine::GameObject* card : {coinCard, storeCard})
    {
        ZizavEngine::GameObject* anchor = ChildOf(card, Shop::kPriceAnchor);
        for (const char* name : {Shop::kPriceLabel, Shop::kUnavailableLabel, Shop::kOwnedLabel})
            ASSERT_TRUE(IsAlive(ChildOf(anchor, name))) << name;
        const float shift = card == coinCard ? 0.8f : 0.0f;
        EXPECT_NEAR(anchor->get_transform()->get_position().x - shift, ChildOf(anchor, Shop::kPriceLabel)->get_transform()->get_position().x, 1e-4f);
    }
    EXPECT_EQ("price:120 coins", PriceShown(coinCard));
    EXPECT_EQ("price:$0.99", PriceShown(storeCard));

    ASSERT_TRUE(TapObject(ChildOf(menu->shopPanel, Menus::kCloseButton)));
}

TEST_F(GameShopStartup, TimedShopEventsRunByTheGameClocksDatesAndScheduleTheirNotifications)
{
    constexpr std::int64_t kNow = 1800000000; // 2027-01-15 08:00 UTC
    // A clock an earlier test synchronised outlives loads: start a new one, its unanswered
    // request gone with the old.
    ASSERT_TRUE(s_Harness->Step([] {
        if (Cobblecart::ServerClock* old = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetStoredInstance(); Cobblecart::IsAlive(old))
            ZizavEngine::Object::Destroy(old->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    s_ShopTime.Forget();
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::GameProgress::SetBool(std::string("spring_sale") + Shop::kEventSeenSuffix, false);
        Cobblecart::GameDataTable::SetValue(Shop::kEventTable, "spring_sale", "20270115-20270115");
        Cobblecart::GameDataTable::SetValue(Shop::kEventTable, "summer_sale", "20270116-20270110");
        Cobblecart::GameDataTable::SetValue(Shop::kEventTable, "coin_week", "20270114-20270101");
        Cobblecart::GameDataTable::SetValue(Shop::kEventTable, "part_week", "");
        Cobblecart::GameDataTable::SetValue(Shop::kEventTable, "anniversary", "20270120");
    }));
    // Unsynchronised, nothing runs.
    EXPECT_FALSE(Cobblecart::ShopPanel::IsEventRunning("spring_sale"));
    EXPECT_EQ(-1, Cobblecart::ShopPanel::EventSecondsLeft("20270115", "20270115"));
    Cobblecart::ServerClock* clock = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }));
    ASSERT_NE(nullptr, clock);
    for (int frame = 0; frame < 400 && s_ShopTime.requests.empty(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_ShopTime.Answer(kNow)); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(clock->IsSynced());
    struct Case
    {
        const char* start;
        const char* end;
        bool running;
    };
    // The end day counts whole; an end before the start runs one day from the start.
    const Case cases[] = {{"20270115", "20270115", true}, {"20270114", "20270101", false}, {"20270115", "20270101", true}, {"20270116", "20270120", false},
        {"15.01.2027", "16.01.2027", true}, {"2027-01-15", "2027-01-15", false}, {"", "20270120", true}, {"20270110", "", false},
        {"20200101", "20991231", true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.running, Cobblecart::ShopPanel::EventSecondsLeft(c.start, c.end) >= 1) << c.start << " " << c.end;
    const std::int64_t left = Cobblecart::ShopPanel::EventSecondsLeft("20270115", "20270115");
    EXPECT_GT(left, 57600 - 60);
    EXPECT_LE(left, 57600);
    EXPECT_TRUE(Cobblecart::ShopPanel::IsEventRunning("spring_sale"));
    EXPECT_FALSE(Cobblecart::ShopPanel::IsEventRunning("summer_sale"));
    EXPECT_FALSE(Cobblecart::ShopPanel::IsEventRunning("coin_week"));
    EXPECT_FALSE(Cobblecart::ShopPanel::IsEventRunning("part_week"));
    EXPECT_FALSE(Cobblecart::ShopPanel::IsEventRunning(""));
    // Dismissed by the player, it no longer runs.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetBool(std::string("spring_sale") + Shop::kEventSeenSuffix, true); }));
    EXPECT_FALSE(Cobblecart::ShopPanel::IsEventRunning("spring_sale"));
    // Notifications only for events still to start, 12 hours after their start, by their kind
    // and place in the table; nothing while notifications are off.
    struct Held
    {
        std::int32_t id;
        std::int64_t at;
    };
    const auto scheduled = [] {
        std::vector<Held> held;
        plat::do2rur::Array<ZizavEngine::iOS::LocalNotification*>* list = ZizavEngine::iOS::NotificationServices::get_scheduledLocalNotifications();
        for (std::int32_t i = 0; i < list->Length(); ++i)
        {
            ZizavEngine::iOS::LocalNotification* n = (*list)[i];
            auto* id = plat::do2rur::As<System::String>(n->get_userInfo()->get_Item(System::String::New(Manifest::Notifications::kIdKey)));
            held.push_back(Held {std::stoi(id->ToUtf8()), std::llround(Cobblecart::NotificationTime::ToWallSeconds(n->get_fireDate()))});
            n->Finalize();
        }
        return held;
    };
    Cobblecart::NotificationService* service = Cobblecart::GenericSingleton<Cobblecart::NotificationService>::GetInstance();
    ASSERT_NE(nullptr, service);
    ASSERT_TRUE(s_Harness->Step([&] {
        service->SetEnabled(false);
        ZizavEngine::iOS::NotificationServices::CancelAllLocalNotifications();
        Cobblecart::ShopPanel::ScheduleEventNotifications();
    }));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(scheduled().empty()); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        service->SetEnabled(true);
        // The reminders the setting schedules are not the shop's.
        ZizavEngine::iOS::NotificationServices::CancelAllLocalNotifications();
        Cobblecart::ShopPanel::ScheduleEventNotifications();
    }));
    std::vector<Held> held;
    ASSERT_TRUE(s_Harness->Step([&] { held = scheduled(); }));
    ASSERT_EQ(2u, held.size());
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) { return a.at > b.at; });
    // A reminder is handed to the system as whole seconds from now, which the system counts from
    // its own clock: it can fall due up to a second before the event's end.
    EXPECT_NEAR(1800446400.0, static_cast<double>(held[0].at), 1.0);
    EXPECT_NEAR(1800100800.0, static_cast<double>(held[1].at), 1.0);
    EXPECT_GE(held[0].id, 200);
    EXPECT_LT(held[0].id, 300);
    EXPECT_GE(held[1].id, 100);
    EXPECT_LT(held[1].id, 200);
    ASSERT_TRUE(s_Harness->Step([&] {
        service->SetEnabled(false);
        Cobblecart::GameProgress::DeleteKey(Manifest::NotificationService::EnabledKey);
    }));
    Cobblecart::GameDataTable::Clear();
}

TEST_F(GameShopStartup, AShopStartShowsTheRunningEventsRemindersAtMostTwiceADayAndOnceADayAndLogsEachOnce)
{
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(IsAlive(panel->reminderPrefabA));
    ASSERT_TRUE(IsAlive(panel->reminderPrefabB));
    Cobblecart::ServerClock* clock = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }));
    ASSERT_NE(nullptr, clock);
    if (!clock->IsSynced())
    {
        for (int frame = 0; frame < 400 && s_ShopTime.requests.empty(); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1, 0.25));
        ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(s_ShopTime.Answer(1800000000)); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_TRUE(clock->IsSynced());
    // A sale running today and a week event around it; neither seen, no reminder shown yet.
    ASSERT_TRUE(s_Harness->Step([&] {
        std::time_t now = static_cast<std::time_t>(Cobblecart::ShopPanel::NowSeconds());
        std::tm day {};
        gmtime_r(&now, &day);
        char text[16];
        std::strftime(text, sizeof text, "%Y%m%d", &day);
        Cobblecart::GameDataTable::SetValue(Shop::kEventTable, Shop::kEventNames[0], std::string(text) + "-" + text);
        Cobblecart::GameDataTable::SetValue(Shop::kEventTable, Shop::kEventNames[2], "20200101-20991231");
        for (const char* name : {Shop::kEventNames[0], Shop::kEventNames[2]})
            Cobblecart::GameProgress::SetBool(std::string(name) + Shop::kEventSeenSuffix, false);
        Cobblecart::GameProgress::SetString(Shop::kHalfDayReminderKey, "");
        Cobblecart::GameProgress::SetString(Shop::kDayReminderKey, "");
    }));
    ASSERT_TRUE(Cobblecart::ShopPanel::IsEventRunning(Shop::kEventNames[0]));
    ASSERT_TRUE(Cobblecart::ShopPanel::IsEventRunning(Shop::kEventNames[2]));
    Cobblecart::StateToggleHost* promo = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(promo));
    ASSERT_TRUE(IsAlive(promo->panel));
    const auto promoShown = [&] { return IsAlive(promo->panel) && promo->panel->visible; };
    ASSERT_TRUE(s_Harness->Step([&] { promo->panel->visible = true; }));

    // The reminders' analytics events since now: event and action of each.
    const size_t logsSince = plat::AnalyticsClient::Shared().Events().size();
    const auto reminderLogs = [&] {
        std::vector<std::string> logs;
        const auto& events = plat::AnalyticsClient::Shared().Events();
        for (size_t i = logsSince; i < events.size(); ++i)
            if (events[i].name == Shop::kReminderAnalyticsEvent)
                logs.push_back(events[i].parameters.at(Shop::kReminderEventKey) + ":" + events[i].parameters.at(Shop::kReminderActionKey));
        return logs;
    };
    // The menu has no reporter of its own: the level scene makes it. One for this test.
    ZizavEngine::GameObject* reporterObject = nullptr;
    if (Cobblecart::AnalyticsReporter::GetEnabled() == nullptr)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            reporterObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ShopTestReporter"));
            Cobblecart::AddComponentTo<Cobblecart::AnalyticsReporter>(reporterObject);
        }));
    }
    ASSERT_NE(nullptr, Cobblecart::AnalyticsReporter::GetEnabled());

    // With the shop open, the shop's start code shows both reminders before the camera, the
    // sale's text from the text table, and keeps the promotion panel hidden.
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kShopButton)));
    ASSERT_TRUE(menu->shopPanel->get_activeSelf());
    const auto shopStart = [&] { return s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::NotificationCodeEvent>::Send(Cobblecart::NotificationCodeEvent {1}); }) && s_Harness->Frames(3); };
    ASSERT_TRUE(shopStart());
    ZizavEngine::GameObject* sale = panel->shownReminder;
    ZizavEngine::GameObject* week = panel->shownDayReminder;
    ASSERT_TRUE(IsAlive(sale));
    ASSERT_TRUE(IsAlive(week));
    EXPECT_TRUE(sale->get_activeInHierarchy());
    EXPECT_TRUE(week->get_activeInHierarchy());
    EXPECT_TRUE(panel->reminderShown);
    EXPECT_EQ("The spring sale is on: coins cost less today!", LabelOf(sale, Shop::kReminderTextChild));
    const ZizavEngine::Vector3 eye = Cobblecart::GuiManager::FindTaggedComponent()->get_transform()->get_position();
    EXPECT_FLOAT_EQ(eye.z + 5.0f, sale->get_transform()->get_position().z);
    EXPECT_FLOAT_EQ(eye.z + 2.0f, week->get_transform()->get_position().z);
    EXPECT_FALSE(promoShown());
    const auto plateColour = [&] {
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        const ZizavEngine::Vector3 at = Cobblecart::GuiManager::FindTaggedComponent()->WorldToScreenPoint(ZizavEngine::Vector3 {eye.x + 3.6f, eye.y - 0.6f, eye.z + 5.0f});
        return frame.Empty() ? 0u : frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
    };
    const auto channel = [](std::uint32_t pixel, int shift) { return int((pixel >> shift) & 0xff); };
    {
        // The week reminder, nearer the camera, is drawn over the sale's: its plate is blue.
        const std::uint32_t pixel = plateColour();
        EXPECT_GT(channel(pixel, 8), channel(pixel, 24) + 40) << std::hex << pixel;
    }

    // Its Later button closes it (the closing is logged, once); the sale's plate shows.
    ASSERT_TRUE(TapObject(ChildOf(week, Shop::kReminderCloseButton)));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(week));
    EXPECT_EQ(nullptr, panel->shownDayReminder);
    EXPECT_FALSE(panel->reminderShown);
    {
        const std::uint32_t pixel = plateColour();
        EXPECT_GT(channel(pixel, 24), channel(pixel, 8) + 40) << std::hex << pixel;
    }
    // The sale's Show me button takes it up and closes it too.
    ASSERT_TRUE(TapObject(ChildOf(sale, Shop::kReminderActionButton)));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(sale));
    EXPECT_EQ(nullptr, panel->shownReminder);
    // One log for the two: the first closing, for its own event; the shown flag it clears is
    // the shop's, not each reminder's.
    EXPECT_EQ((std::vector<std::string> {std::string(Shop::kEventNames[2]) + ":closed"}), reminderLogs());

    // A second start the same day shows neither, and lets the promotion panel show.
    ASSERT_TRUE(shopStart());
    EXPECT_EQ(nullptr, panel->shownReminder);
    EXPECT_EQ(nullptr, panel->shownDayReminder);
    EXPECT_FALSE(panel->reminderShown);
    EXPECT_TRUE(promoShown());
    // Thirteen hours after the last sale reminder it shows again; the week's waits for the
    // next calendar day.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetString(Shop::kHalfDayReminderKey, std::to_string(Cobblecart::ShopPanel::NowSeconds() - 13 * 3600)); }));
    ASSERT_TRUE(shopStart());
    ASSERT_TRUE(IsAlive(panel->shownReminder));
    EXPECT_EQ(nullptr, panel->shownDayReminder);
    ASSERT_TRUE(TapObject(ChildOf(panel->shownReminder, Shop::kReminderCloseButton)));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(nullptr, panel->shownReminder);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetString(Shop::kDayReminderKey, "20000101"); }));
    ASSERT_TRUE(shopStart());
    EXPECT_EQ(nullptr, panel->shownReminder);
    ASSERT_TRUE(IsAlive(panel->shownDayReminder));
    ASSERT_TRUE(TapObject(ChildOf(panel->shownDayReminder, Shop::kReminderCloseButton)));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(nullptr, panel->shownDayReminder);
    // A reminder shown alone logs its own closing.
    EXPECT_EQ((std::vector<std::string> {std::string(Shop::kEventNames[2]) + ":closed", std::string(Shop::kEventNames[0]) + ":closed", std::string(Shop::kEventNames[2]) + ":closed"}), reminderLogs());
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
    if (reporterObject != nullptr)
    {
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(reporterObject); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    Cobblecart::GameDataTable::Clear();
}

// The ads service and the reachability answers of the free-coins test, put back after it.
bool s_FreeCoinsOnline = true;
struct FreeCoinsServices
{
    Cobblecart::LocalAdsService ads;
    FreeCoinsServices()
    {
        Cobblecart::AdPlacements::set_Service(&ads);
        Cobblecart::InternetCheck::set_Provider([](Cobblecart::GameCallbackDelegate* callback) { callback->Invoke(s_FreeCoinsOnline); });
    }
    ~FreeCoinsServices()
    {
        Cobblecart::InternetCheck::set_Provider(nullptr);
        Cobblecart::AdPlacements::set_Service(nullptr);
    }
};

// The free coins dialog's tests: the login document's amount, then the shop opened on a main
// menu loaded alone with its dialog found; each leaves the shop closed and the catalogue gone.
struct FreeCoinsSteps : GameShopStartup
{
    using Dialog = Cobblecart::RewardedAdDialog;

    struct Scene
    {
        Scene() { s_FreeCoinsOnline = true; }
        ~Scene()
        {
            if (IsAlive(panel) && panel->get_gameObject()->get_activeInHierarchy())
            {
                EXPECT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
            }
            EXPECT_TRUE(s_Harness->Step([&] {
                if (IsAlive(catalogue))
                    ZizavEngine::Object::DestroyImmediate(catalogue->get_gameObject());
            }));
        }

        bool Login(const char* amount)
        {
            return s_Harness->Step([&] {
                if (Cobblecart::KeyedEntries* old = Cobblecart::GenericSingleton<Cobblecart::KeyedEntries>::GetStoredInstance())
                    ZizavEngine::Object::DestroyImmediate(old->get_gameObject());
                // The login first: a catalogue made later reads the latest login document.
                const std::string document = std::string(R"({"entries": {"entries": [{"name": ")") + Dialog::kSectionKey + R"(", "number": "0", "table": {")" +
                                             Dialog::kAmountKey + R"(": ")" + amount + R"("}}]}})";
                Cobblecart::GameServices::ReportLogin(System::String::New(document.c_str()));
                catalogue = Cobblecart::AddComponentTo<Cobblecart::KeyedEntries>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestCatalogue")));
            }) && s_Harness->Frames(1);
        }
        // A reward of 25 configured, the shop open, its dialog not yet.
        void OpenTheShop()
        {
            ASSERT_TRUE(Login("25"));
            Cobblecart::MainMenu* menu = LoadMainMenu();
            ASSERT_NE(nullptr, menu);
            ASSERT_TRUE(OpenShop(menu, panel));
            dialogObject = ChildOf(panel->get_gameObject(), Shop::kRewardedAdObject);
            ASSERT_TRUE(IsAlive(dialogObject));
            dialog = Cobblecart::GetComponentOf<Dialog>(dialogObject);
            ASSERT_NE(nullptr, dialog);
        }
        // Opened with no video yet, the dialog checks until the video comes 9.5 s later.
        void OpenTheDialogUntilItsVideoComes()
        {
            ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Shop::kFreeCoinsButton)));
            ASSERT_TRUE(s_Harness->Frames(95, 0.1));
            ASSERT_TRUE(s_Harness->Step([&] { services.ads.ReportState(placement, 3); }));
            ASSERT_TRUE(s_Harness->Frames(20, 0.1));
            ASSERT_EQ(Dialog::kReady, dialog->state);
        }
        std::string ShownView() const
        {
            std::string shown;
            for (const auto& [object, name] : std::vector<std::pair<ZizavEngine::GameObject*, const char*>> {{dialog->checkingView, "checking"}, {dialog->unavailableView, "unavailable"}, {dialog->readyView, "ready"}})
                if (IsAlive(object) && object->get_activeInHierarchy())
                    shown += shown.empty() ? name : std::string("+") + name;
            return shown;
        }

        FreeCoinsServices services;
        const std::string placement = Cobblecart::AdPlacements::kP3;
        Cobblecart::KeyedEntries* catalogue = nullptr;
        Cobblecart::ShopPanel* panel = nullptr;
        ZizavEngine::GameObject* dialogObject = nullptr;
        Dialog* dialog = nullptr;
    };
};

// The amount read from the configuration: a whole number, else -1.
TEST_F(GameShopStartup, TheFreeCoinsRewardIsTheLoginDocumentsWholeNumber)
{
    FreeCoinsSteps::Scene scene;
    for (const auto& [text, expected] : std::vector<std::pair<const char*, int>> {{"0", 0}, {"x", -1}, {"12.5", -1}, {"", -1}, {"40", 40}})
    {
        ASSERT_TRUE(scene.Login(text));
        EXPECT_EQ(expected, FreeCoinsSteps::Dialog::ReadRewardAmount()) << text;
    }
}

// Opened with no video yet: it checks, and keeps checking while the video takes 9.5 s; then it
// is ready, its green plate over the shop and its gold Watch button on screen.
TEST_F(GameShopStartup, TheFreeCoinsDialogChecksUntilAVideoComesThenShowsItsWatchButton)
{
    using Cobblecart::RewardedAdDialog;
    FreeCoinsSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.OpenTheShop());
    ZizavEngine::GameObject* dialogObject = scene.dialogObject;
    RewardedAdDialog* dialog = scene.dialog;
    EXPECT_FALSE(dialogObject->get_activeSelf());
    ASSERT_TRUE(TapObject(ChildOf(scene.panel->get_gameObject(), Shop::kFreeCoinsButton)));
    ASSERT_TRUE(dialogObject->get_activeInHierarchy());
    EXPECT_EQ(RewardedAdDialog::kChecking, dialog->state);
    EXPECT_EQ("checking", scene.ShownView());
    EXPECT_EQ("+25", Text(dialog->amountLabel->get_text()));
    EXPECT_EQ(1, dialog->get_WaitCount());
    ASSERT_TRUE(s_Harness->Frames(95, 0.1));
    EXPECT_EQ(RewardedAdDialog::kChecking, dialog->state);
    ASSERT_TRUE(s_Harness->Step([&] { scene.services.ads.ReportState(scene.placement, 3); }));
    EXPECT_EQ(RewardedAdDialog::kReady, dialog->state);
    EXPECT_EQ("ready", scene.ShownView());
    ASSERT_TRUE(s_Harness->Frames(20, 0.1));
    EXPECT_EQ(0, dialog->get_TimeoutCount());
    EXPECT_EQ(RewardedAdDialog::kReady, dialog->state);
    ASSERT_TRUE(IsAlive(dialog->buttonCallback));
    ASSERT_NE(nullptr, dialog->buttonCallback->get_Invocation());
    EXPECT_EQ(RewardedAdDialog::kWatchMethod, Text(dialog->buttonCallback->get_Invocation()->methodName));

    ASSERT_TRUE(s_Harness->Frames(2));
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    const auto pixelAt = [&](ZizavEngine::Vector3 world) {
        const ZizavEngine::Vector3 at = camera->WorldToScreenPoint(world);
        return frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
    };
    const auto channel = [](std::uint32_t pixel, int shift) { return int((pixel >> shift) & 0xff); };
    const ZizavEngine::Vector3 centre = dialogObject->get_transform()->get_position();
    const std::uint32_t plate = pixelAt(ZizavEngine::Vector3 {centre.x + 3.5f, centre.y - 1.2f, centre.z});
    EXPECT_GT(channel(plate, 16), channel(plate, 24) + 20) << std::hex << plate;
    EXPECT_GT(channel(plate, 16), channel(plate, 8) + 40) << std::hex << plate;
    const ZizavEngine::Vector3 button = dialog->watchButton->get_transform()->get_position();
    const std::uint32_t gold = pixelAt(ZizavEngine::Vector3 {button.x - 1.2f, button.y, button.z});
    EXPECT_GT(channel(gold, 24), 180) << std::hex << gold;
    EXPECT_GT(channel(gold, 24), channel(gold, 8) + 80) << std::hex << gold;
}

// Watch shows the video; another placement's result is not this dialog's; its own rewarded
// result pays once, flies the amount to the strip's currency counter and closes it.
TEST_F(GameShopStartup, TheFreeCoinsDialogsOwnRewardedResultPaysOnceAndClosesIt)
{
    using Cobblecart::RewardedAdDialog;
    FreeCoinsSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.OpenTheShop());
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    ASSERT_NO_FATAL_FAILURE(scene.OpenTheDialogUntilItsVideoComes());
    RewardedAdDialog* dialog = scene.dialog;
    auto& ads = scene.services.ads;
    ASSERT_TRUE(TapObject(dialog->watchButton));
    ASSERT_EQ(1u, ads.shown.size());
    EXPECT_EQ(scene.placement, ads.shown[0]);
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportReward(Cobblecart::AdPlacements::kP1, 1, ""); }));
    EXPECT_TRUE(scene.dialogObject->get_activeSelf());
    EXPECT_EQ(coins, Cobblecart::GameProgress::GetCurrencyB());
    Cobblecart::SavedValueLabelA* strip = Cobblecart::SavedValueLabelA::get_Instance();
    ASSERT_TRUE(IsAlive(strip));
    ASSERT_TRUE(IsAlive(strip->get_FlyerSpawner()));
    const auto flyers = [&] { return strip->get_FlyerSpawner()->get_FlyingCount() + strip->get_FlyerSpawner()->get_PendingLaunches(); };
    const std::int32_t flyersBefore = flyers();
    ASSERT_TRUE(s_Harness->Step([&] { ads.ReportReward(scene.placement, 1, ""); }));
    EXPECT_EQ(coins + 25, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(flyersBefore + 25, flyers());
    EXPECT_FALSE(scene.dialogObject->get_activeSelf());
    EXPECT_EQ(RewardedAdDialog::kClosed, dialog->state);
    EXPECT_EQ(nullptr, dialog->buttonCallback->get_Invocation()->methodName);
}

// Opened with a video already waiting: ready without a notification of its own. The open
// dialog takes the clicks over it; closed, it hears no result or news of the video.
TEST_F(GameShopStartup, TheFreeCoinsDialogOpensReadyForAWaitingVideoAndTakesTheClicksOverIt)
{
    using Cobblecart::RewardedAdDialog;
    FreeCoinsSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.OpenTheShop());
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    Cobblecart::ShopPanel* panel = scene.panel;
    ZizavEngine::GameObject* dialogObject = scene.dialogObject;
    RewardedAdDialog* dialog = scene.dialog;
    ASSERT_TRUE(s_Harness->Step([&] { scene.services.ads.ReportState(scene.placement, 3); }));
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Shop::kFreeCoinsButton)));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(RewardedAdDialog::kReady, dialog->state);
    EXPECT_EQ("ready", scene.ShownView());
    // The shop's Specials button beside it answers nothing, and the dialog stays as it was.
    ZizavEngine::GameObject* stage = panel->get_Content()->get_gameObject();
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Shop::kContentButton)));
    EXPECT_FALSE(stage->get_activeInHierarchy());
    EXPECT_FALSE(Cobblecart::ShopContent::get_IsOpen());
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(dialogObject->get_activeSelf());
    EXPECT_EQ(RewardedAdDialog::kReady, dialog->state);
    // Its Close button closes it; a result of 2 after that changes nothing, and neither does
    // the network's news of the video while it is closed.
    ASSERT_TRUE(TapObject(ChildOf(dialogObject, Shop::kRewardedAdClose)));
    EXPECT_FALSE(dialogObject->get_activeSelf());
    EXPECT_EQ(RewardedAdDialog::kClosed, dialog->state);
    ASSERT_TRUE(s_Harness->Step([&] {
        scene.services.ads.ReportReward(scene.placement, 2, "");
        scene.services.ads.ReportState(scene.placement, 4);
    }));
    EXPECT_EQ(RewardedAdDialog::kClosed, dialog->state);
    EXPECT_EQ(coins, Cobblecart::GameProgress::GetCurrencyB());
}

// No video within 10 s: unavailable, with its one timeout. Offline: unavailable at once, and
// the video is never shown.
TEST_F(GameShopStartup, WithoutAVideoInTenSecondsOrOfflineTheFreeCoinsDialogIsUnavailable)
{
    using Cobblecart::RewardedAdDialog;
    FreeCoinsSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.OpenTheShop());
    const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
    Cobblecart::ShopPanel* panel = scene.panel;
    RewardedAdDialog* dialog = scene.dialog;
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Shop::kFreeCoinsButton)));
    EXPECT_EQ(RewardedAdDialog::kChecking, dialog->state);
    const std::int32_t timeouts = dialog->get_TimeoutCount();
    ASSERT_TRUE(s_Harness->Frames(110, 0.1));
    EXPECT_EQ(timeouts + 1, dialog->get_TimeoutCount());
    EXPECT_EQ(RewardedAdDialog::kUnavailable, dialog->state);
    EXPECT_EQ("unavailable", scene.ShownView());
    ASSERT_TRUE(TapObject(ChildOf(scene.dialogObject, Shop::kRewardedAdClose)));

    s_FreeCoinsOnline = false;
    ASSERT_TRUE(s_Harness->Step([&] { scene.services.ads.ReportState(scene.placement, 3); }));
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Shop::kFreeCoinsButton)));
    EXPECT_EQ(RewardedAdDialog::kUnavailable, dialog->state);
    EXPECT_EQ("unavailable", scene.ShownView());
    ASSERT_TRUE(TapObject(ChildOf(scene.dialogObject, Shop::kRewardedAdClose)));
    EXPECT_EQ(0u, scene.services.ads.shown.size());
    EXPECT_EQ(coins, Cobblecart::GameProgress::GetCurrencyB());
}
}
}
