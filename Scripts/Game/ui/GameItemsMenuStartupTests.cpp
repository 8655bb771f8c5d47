// The items of the main menu on the player and the default data set: the items button appears
// with the first items and opens the feeding screen, a count never goes below zero, and the
// items screen previews the selected item, larger in its details dialog with the tuned percent.
// Runs in a process of its own.
#include "Scripts/Game/testing/GameDailyTesting.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/NotificationTesting.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/flow/PresenterHost.h"
#include "Scripts/Game/screens/OverlayPresenter.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/showcase/ShowcaseDirector.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/boot/BootReadyFlag.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace game_items_menu_startup_tests
{
namespace
{
using namespace daily_testing;

// The booted player of the daily challenges' tests, on its own.
class GameItemsMenuStartup : public DailyStartup
{
};

TEST_F(GameItemsMenuStartup, TheItemsButtonAppearsWithTheFirstItemsAndATapOpensTheFeedingScreen)
{
    namespace Extras = Manifest::MenuExtras;
    namespace Items = Manifest::Items;
    const std::string item = Manifest::Rewards::kCollectibleNames[0];
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const char* key : {Items::kFirstItemsKey, Items::kVisitedKey, Items::kHeldTotalKey})
            Cobblecart::GameProgress::DeleteKey(key);
        for (const char* name : Manifest::Rewards::kCollectibleNames)
            Cobblecart::GameProgress::SetItemCount(name, 0);
    }));
    Cobblecart::MainMenu* menu = ReloadMenu(WaitForMenu(*s_Harness, kMenuWait));
    ASSERT_NE(nullptr, menu);
    ZizavEngine::GameObject* button = ChildOf(menu->mainPanel, Extras::kItemsButton);
    ASSERT_TRUE(IsAlive(button));
    EXPECT_FALSE(button->get_activeSelf());
    // Nothing granted raises nothing; the first grant raises the flag and counts what is held.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::AddItems(item, 0); }));
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Items::kFirstItemsKey, false));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetItemsHeldTotal());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::AddItems(item, 2); }));
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Items::kFirstItemsKey, false));
    EXPECT_EQ(2, Cobblecart::GameProgress::GetItemCount(item));
    EXPECT_EQ(2, Cobblecart::GameProgress::GetItemsHeldTotal());

    // Back on the menu the button shows, with its badge, and takes the player to the feeding game.
    menu = ReloadMenu(menu);
    ASSERT_NE(nullptr, menu);
    button = ChildOf(menu->mainPanel, Extras::kItemsButton);
    ASSERT_TRUE(IsAlive(button));
    ASSERT_TRUE(button->get_activeSelf());
    auto* items = Cobblecart::GetComponentOf<Cobblecart::ItemsMenuButton>(button);
    ASSERT_TRUE(IsAlive(items));
    EXPECT_TRUE(items->get_BadgeShown());
    // The items screen's way back is the scene the flow entered its episode from: the main menu
    // here, whichever scene a test before entered it from.
    ASSERT_TRUE(s_Harness->Step([] { Flow()->EnterEpisode(0); }));
    ASSERT_TRUE(TapObject(button));
    bool fed = false;
    for (int frame = 0; frame < 1500 && !fed; ++frame)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            fed = ActiveScene() == Items::kItemsScene &&
                  ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::CreatureFeedingGame>()) != nullptr;
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_TRUE(fed);
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Items::kVisitedKey, false));
    // Its Back button leaves it for the menu it came from, as the back key does, the seen total recorded.
    ASSERT_TRUE(s_Harness->Frames(30));
    ZizavEngine::GameObject* back = ZizavEngine::GameObject::Find(System::String::New(Menus::kBackButton));
    ASSERT_TRUE(IsAlive(back));
    ASSERT_TRUE(TapObject(back));
    bool left = false;
    for (int frame = 0; frame < 1500 && !left; ++frame)
    {
        ASSERT_TRUE(s_Harness->Step([&] { left = ActiveScene() == Menus::kMainMenuScene; }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_TRUE(left);
    EXPECT_EQ(Cobblecart::ItemsMenuButton::GetItemTotal(), Cobblecart::ItemsMenuButton::GetSeenTotal());
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
}

TEST_F(GameItemsMenuStartup, ItemsUsedNeverTakeACountBelowZeroAndTheHeldTotalFollows)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    const std::string item = Manifest::Rewards::kCollectibleNames[1];
    struct Case
    {
        int have;
        int consume;
        int left;
        int used;
    };
    // Three held and five asked: the three go, and only they count as used.
    for (const Case& c : {Case {3, 5, 0, 3}, Case {4, 1, 3, 1}, Case {2, 0, 2, 0}, Case {0, 2, 0, 0}})
    {
        SCOPED_TRACE(std::to_string(c.have) + "-" + std::to_string(c.consume));
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetItemCount(item, 0);
            Cobblecart::GameProgress::DeleteKey(Manifest::Items::kHeldTotalKey);
            Cobblecart::GameProgress::SetItemsUsedTotal(10);
            Cobblecart::GameProgress::AddItems(item, c.have);
            Cobblecart::GameProgress::ConsumeItems(item, c.consume);
        }));
        EXPECT_EQ(c.left, Cobblecart::GameProgress::GetItemCount(item));
        EXPECT_EQ(10 + c.used, Cobblecart::GameProgress::GetItemsUsedTotal());
        EXPECT_EQ(10 + c.used, Cobblecart::GameProgress::GetFedCount());
        EXPECT_EQ(c.have - c.used, Cobblecart::GameProgress::GetItemsHeldTotal());
    }
    // The held total never goes below zero.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::RecordItemsUsed(50); }));
    EXPECT_EQ(0, Cobblecart::GameProgress::GetItemsHeldTotal());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetItemCount(item, 0); }));
}

TEST(ItemDetailsPercent, TheTunedFactorReadsAsThePercentAboveOne)
{
    const struct
    {
        float value;
        std::int32_t percent;
    } cases[] = {{1.0f, 0}, {0.0f, 0}, {1.25f, 25}, {2.0f, 100}, {0.5f, -50}, {1.004f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.percent, Cobblecart::ItemDetailsDialog::PercentOf(c.value)) << c.value;
}

TEST_F(GameItemsMenuStartup, TheItemsScreenPreviewsTheSelectedItemAndItsDetailsDialogShowsItLargerWithTheTunedPercent)
{
    namespace Extras = Manifest::MenuExtras;
    namespace Preview = Manifest::ItemPreview;
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness, kMenuWait));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameDataTable::SetValue(Preview::kTable, Preview::kFactorKey, "1.25");
        Cobblecart::GameProgress::AddItems(Manifest::Rewards::kCollectibleNames[0], 1);
    }));
    Cobblecart::MainMenu* menu = ReloadMenu(WaitForMenu(*s_Harness, kMenuWait));
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Extras::kItemsButton)));
    Cobblecart::ItemPreviewPanel* panel = nullptr;
    for (int frame = 0; frame < 1500 && panel == nullptr; ++frame)
    {
        if (ActiveScene() == Manifest::Items::kItemsScene)
            if (std::vector<Cobblecart::ItemPreviewPanel*> found = AllOf<Cobblecart::ItemPreviewPanel>(); !found.empty())
                panel = found[0];
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(s_Harness->Frames(2));
    auto* host = Cobblecart::GenericSingleton<Cobblecart::SelectedItemHost>::GetInstance();
    ASSERT_NE(nullptr, host);
    ASSERT_NE(nullptr, host->get_Current());

    // The first item on its backdrop: the model in front, the backdrop at half size; the
    // character plays its reaction once.
    ZizavEngine::Transform* root = panel->previewRoot;
    const auto expectPreview = [&](int index, const char* item) {
        ASSERT_EQ(2, root->get_childCount());
        ZizavEngine::Transform* model = root->GetChild(0);
        ZizavEngine::Transform* backdrop = root->GetChild(1);
        EXPECT_EQ(std::string(item) + "Model(Clone)", Text(model->get_gameObject()->get_name()));
        EXPECT_TRUE(model->get_gameObject()->get_activeSelf());
        EXPECT_FLOAT_EQ(-0.5f, model->get_localPosition().z);
        EXPECT_EQ(std::string(Preview::kBackdropPrefix) + std::to_string(index) + "(Clone)", Text(backdrop->get_gameObject()->get_name()));
        EXPECT_FLOAT_EQ(0.5f, backdrop->get_localScale().x);
        EXPECT_FLOAT_EQ(0.0f, backdrop->get_localPosition().z);
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(backdrop->get_gameObject()));
    };
    expectPreview(0, Manifest::Rewards::kCollectibleNames[0]);
    EXPECT_EQ(1, panel->get_RefreshCount());
    ASSERT_NE(nullptr, panel->reactionCharacter);
    EXPECT_TRUE(panel->reactionCharacter->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Preview::kReactionAnimation, Text(panel->reactionCharacter->get_Current()));
    EXPECT_FALSE(panel->reactionCharacter->get_CurrentLoop());

    // Each change of the selection rebuilds the preview once, with the new item's backdrop.
    ZizavEngine::Transform* models = panel->get_transform()->Find(System::String::New("Models"));
    ASSERT_NE(nullptr, models);
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->HideReaction();
        auto* next = plat::do2rur::New<Cobblecart::SelectedItem>();
        next->itemIndex = 2;
        next->model = models->GetChild(2)->get_gameObject();
        host->SetCurrent(next);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, panel->get_RefreshCount());
    expectPreview(2, Manifest::Rewards::kCollectibleNames[2]);
    EXPECT_TRUE(panel->reactionCharacter->get_gameObject()->get_activeSelf());

    // The button opens the details in front of the camera: the item larger on its backdrop, on
    // the dialog's layer, and the tuned 1.25 quoted as 25 percent.
    ASSERT_TRUE(TapObject(ChildOf(panel->get_gameObject(), Preview::kDetailsButton)));
    Cobblecart::ItemDetailsDialog* dialog = panel->get_DetailsDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(dialog->get_IsOpen());
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_FLOAT_EQ(camera->get_transform()->get_position().z + 5.0f, dialog->get_transform()->get_position().z);
    ZizavEngine::GameObject* shown = dialog->get_PreviewInstance();
    ASSERT_TRUE(IsAlive(shown));
    EXPECT_EQ(std::string(Preview::kBackdropPrefix) + "2(Clone)", Text(shown->get_name()));
    EXPECT_FLOAT_EQ(0.7f, shown->get_transform()->get_localScale().x);
    ASSERT_EQ(1, shown->get_transform()->get_childCount());
    ZizavEngine::Transform* big = shown->get_transform()->GetChild(0);
    EXPECT_FLOAT_EQ(-0.1f, big->get_localPosition().z);
    EXPECT_FLOAT_EQ(1.0f, big->get_localScale().x);
    EXPECT_EQ(dialog->get_gameObject()->get_layer(), big->get_gameObject()->get_layer());
    auto* drawn = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(big->get_gameObject());
    ASSERT_NE(nullptr, drawn);
    EXPECT_EQ(Preview::kSortingLayer, Text(drawn->get_sortingLayerName()));
    ZizavEngine::GameObject* line = ChildOf(dialog->textRoot->get_gameObject(), Preview::kFactorLine);
    EXPECT_EQ("Each feed fills 25% more", TextOf(line));

    // Reopened, the dialog replaces its preview instead of stacking a second one.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Close(); }));
    ASSERT_TRUE(s_Harness->Step([&] { panel->OpenDetails(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(dialog, panel->get_DetailsDialog());
    EXPECT_FALSE(IsAlive(shown));
    EXPECT_EQ(1, dialog->previewAnchor->get_childCount());
    EXPECT_EQ("Each feed fills 25% more", TextOf(line));
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Close(); }));

    // With nothing selected the panel keeps what it shows and the dialog closes again at once,
    // its old preview gone and no new one made.
    ASSERT_TRUE(s_Harness->Step([&] {
        host->SetCurrent(nullptr);
        panel->OpenDetails();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, panel->get_RefreshCount());
    EXPECT_FALSE(dialog->get_IsOpen());
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_EQ(nullptr, dialog->get_PreviewInstance());
    EXPECT_EQ(0, dialog->previewAnchor->get_childCount());
    Cobblecart::GameDataTable::SetValue(Preview::kTable, Preview::kFactorKey, "");
    ASSERT_NE(nullptr, ReloadMenu(nullptr));
}
}
}
