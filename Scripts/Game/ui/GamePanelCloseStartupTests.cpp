// The data set's panel close buttons on the booted player: the shop's free-coins dialog and its
// reminders close through the close component on their Close and Later buttons, so the dialog's
// own close runs and its listeners hear it. Runs in a process of its own.
#include "Scripts/Game/testing/GameShopTesting.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/dialogs/ClosePanelButton.h"

#include <gtest/gtest.h>

namespace game_panel_close_startup_tests
{
namespace
{
using namespace shop_testing;
using Cobblecart::RewardedAdDialog;

int s_ClosedHeard = 0;
void HeardClosed(System::Object*, Cobblecart::Dialog*)
{
    ++s_ClosedHeard;
}

// The dialog's video services: a local ad network and an online internet check.
struct FreeCoinsServices
{
    Cobblecart::LocalAdsService ads;
    FreeCoinsServices()
    {
        Cobblecart::AdPlacements::set_Service(&ads);
        Cobblecart::InternetCheck::set_Provider([](Cobblecart::GameCallbackDelegate* callback) { callback->Invoke(true); });
    }
    ~FreeCoinsServices()
    {
        Cobblecart::InternetCheck::set_Provider(nullptr);
        Cobblecart::AdPlacements::set_Service(nullptr);
    }
};

// The Close button carries the close component aimed at its dialog and its press calls it; a
// tap closes the open dialog once, which its listeners hear.
TEST_F(GameShopStartup, TheFreeCoinsDialogsCloseButtonClosesItThroughItsCloseComponent)
{
    FreeCoinsServices services;
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(OpenShop(menu, panel));
    ZizavEngine::GameObject* dialogObject = ChildOf(panel->get_gameObject(), Shop::kRewardedAdObject);
    auto* dialog = Cobblecart::GetComponentOf<RewardedAdDialog>(dialogObject);
    ASSERT_NE(nullptr, dialog);
    ZizavEngine::GameObject* close = ChildOf(dialogObject, Shop::kRewardedAdClose);
    auto* closer = Cobblecart::GetComponentOf<Cobblecart::ClosePanelButton>(close);
    ASSERT_NE(nullptr, closer);
    EXPECT_EQ(static_cast<Cobblecart::Dialog*>(dialog), closer->panel);
    auto* holder = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(close);
    ASSERT_NE(nullptr, holder);
    Cobblecart::ActionRecord* press = holder->get_Action();
    ASSERT_NE(nullptr, press);
    EXPECT_EQ(static_cast<ZizavEngine::Object*>(closer), press->target);
    EXPECT_EQ("OnPressed", Text(press->get_MethodName()));

    ASSERT_TRUE(s_Harness->Step([&] { dialog->add_OnClose(nullptr, &HeardClosed); }));
    // Each opening closes once at a tap on Close, and the shop stays open.
    const int heardBefore = s_ClosedHeard;
    for (int opening = 1; opening <= 2; ++opening)
    {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Shop::kFreeCoinsButton)));
        ASSERT_TRUE(dialogObject->get_activeSelf());
        ASSERT_TRUE(TapObject(close));
        EXPECT_FALSE(dialogObject->get_activeSelf());
        EXPECT_EQ(RewardedAdDialog::kClosed, dialog->state);
        EXPECT_EQ(heardBefore + opening, s_ClosedHeard);
        EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    }
    ASSERT_TRUE(s_Harness->Step([&] { dialog->remove_OnClose(nullptr, &HeardClosed); }));
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
}

// Each reminder's Later button carries the close component aimed at the reminder's dialog; a
// copy made as the shop makes one closes itself (not the waiting prefab) at a tap on Later.
TEST_F(GameShopStartup, EachShopRemindersLaterButtonClosesItsOwnCopyThroughItsCloseComponent)
{
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    Cobblecart::ShopPanel* panel = nullptr;
    ASSERT_TRUE(OpenShop(menu, panel));
    for (ZizavEngine::GameObject* prefab : {panel->reminderPrefabB, panel->reminderPrefabA})
    {
        ASSERT_TRUE(IsAlive(prefab));
        SCOPED_TRACE(Text(prefab->get_name()));
        auto* closer = Cobblecart::GetComponentOf<Cobblecart::ClosePanelButton>(ChildOf(prefab, Shop::kReminderCloseButton));
        ASSERT_NE(nullptr, closer);
        EXPECT_EQ(Cobblecart::GetComponentOf<Cobblecart::Dialog>(prefab), closer->panel);

        ZizavEngine::GameObject* shown = nullptr;
        Cobblecart::Dialog* dialog = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Vector3 at = Cobblecart::GuiManager::FindTaggedComponent()->get_transform()->get_position();
            at.z += 2.0f;
            shown = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, at, ZizavEngine::Quaternion {0, 0, 0, 1}));
            shown->SetActive(true);
            dialog = Cobblecart::GetComponentOf<Cobblecart::Dialog>(shown);
            dialog->add_OnClose(nullptr, &HeardClosed);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        ZizavEngine::GameObject* later = ChildOf(shown, Shop::kReminderCloseButton);
        auto* copied = Cobblecart::GetComponentOf<Cobblecart::ClosePanelButton>(later);
        ASSERT_NE(nullptr, copied);
        EXPECT_EQ(dialog, copied->panel);
        const int heard = s_ClosedHeard;
        ASSERT_TRUE(TapObject(later));
        EXPECT_FALSE(shown->get_activeSelf());
        EXPECT_EQ(heard + 1, s_ClosedHeard);
        EXPECT_FALSE(prefab->get_activeSelf());
        ASSERT_TRUE(s_Harness->Step([&] {
            dialog->remove_OnClose(nullptr, &HeardClosed);
            ZizavEngine::Object::Destroy(shown);
        }));
    }
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
}
}
}
