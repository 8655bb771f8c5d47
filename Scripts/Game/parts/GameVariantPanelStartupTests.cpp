// The build screen's variant panel on the player and the default data set: its host holds
// building while it is open and its binder chooses a tapped variant; the panel's groups, rows,
// filters, tints, markers, badges and plates, and the sounds of a choice.
#include <algorithm>
#include "Scripts/Game/level/LevelSetup.h"
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/TextAsset.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/testing/VariantTesting.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/screens/CollectionCompleteDisplay.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/menus/CollectionDisplay.h"

namespace game_variant_panel_startup_tests
{
namespace
{
using namespace VariantTesting;
}

// The open button's host opens the panel for the level's tray: building waits in game state 20
// until the panel closes; its binder gives each slot a call back by name, and a tap on an
// unlocked variant chooses it once (its reward the first time only), saved and announced once.
// A locked variant takes no tap. The host's badge shows while a tray part has a new variant.
TEST_F(GameVariantStartup, TheButtonsHostHoldsBuildingWhileItsBinderChoosesATappedVariant)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    auto* host = Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton);
    ASSERT_NE(nullptr, host);
    ASSERT_TRUE(IsAlive(host->newMarker));
    ASSERT_NE(nullptr, Cobblecart::ExperienceMeter::get_Instance());
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_FALSE(ObjectNameFlags::IsSet(gold));
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(steel, "test");
        ObjectNameFlags::SetNewMark(steel, false);
        EXPECT_FALSE(host->HasNewVariant());
        host->RefreshNewMarker();
    }));
    EXPECT_FALSE(host->newMarker->get_activeSelf());
    // The filter is the tray's part types, in its order.
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(m_Level)->GetBuildScreen();
    ASSERT_NE(nullptr, host->partTypes);
    ASSERT_GE(host->partTypes->Count(), tray->GetEntryCount());
    for (int i = 0; i < tray->GetEntryCount(); ++i)
        EXPECT_EQ(tray->GetEntryType(i), (*host->partTypes)[i]) << i;

    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::PartVariants, m_Level->get_GameState());
    Cobblecart::VariantSlotBinder* binder = host->binder;
    ASSERT_TRUE(IsAlive(binder));
    EXPECT_EQ(host->get_gameObject(), binder->get_gameObject());
    EXPECT_EQ(host, binder->owner);
    // Only the tray's part types have groups.
    EXPECT_EQ(nullptr, panel->GetView(PartTypes::kPropeller, 0));
    // The frame box's own look is its category 0; its variants are of theirs, each slot calling
    // the binder with the part type and the variant index.
    auto* own = panel->GetViews(PartTypes::kFrameBox, 0);
    ASSERT_NE(nullptr, own);
    ASSERT_EQ(1, own->Count());
    EXPECT_EQ(panel->GetView(PartTypes::kFrameBox, 0), (*own)[0]);
    EXPECT_EQ(nullptr, panel->GetViews(PartTypes::kFrameBox, 4));
    ZizavEngine::GameObject* steelView = panel->GetView(PartTypes::kFrameBox, 1);
    ZizavEngine::GameObject* goldView = panel->GetView(PartTypes::kFrameBox, 2);
    ASSERT_TRUE(IsAlive(steelView));
    ASSERT_TRUE(IsAlive(goldView));
    auto* looks = panel->GetViews(PartTypes::kFrameBox, steel->variantCategory);
    ASSERT_NE(nullptr, looks);
    EXPECT_EQ(steelView, (*looks)[0]);
    auto* goldLooks = panel->GetViews(PartTypes::kFrameBox, gold->variantCategory);
    ASSERT_NE(nullptr, goldLooks);
    EXPECT_EQ(goldView, (*goldLooks)[goldLooks->Count() - 1]);
    auto* call = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(steelView)->get_Invocation();
    ASSERT_NE(nullptr, call);
    EXPECT_EQ(binder->get_gameObject(), call->gameObject);
    EXPECT_EQ(std::string(Cobblecart::VariantSlotBinder::kTapMethodName), Text(call->methodName));
    EXPECT_TRUE(call->get_IsResolved());

    s_Chosen = 0;
    s_Experience = 0;
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::AddListener(nullptr, &HeardChosen);
    Cobblecart::TypedEvent<Cobblecart::ExperienceChangedEvent>::AddListener(nullptr, &HeardExperience);
    const bool rewardedBefore = ObjectNameFlags::IsRewardMarked(steel);
    // The locked gold is refused.
    ASSERT_TRUE(Tap(ScreenOfObject(goldView)));
    EXPECT_EQ(0, s_Chosen);
    // The steel is chosen once, its reward granted the first time only.
    ASSERT_TRUE(Tap(ScreenOfObject(steelView)));
    EXPECT_EQ(1, s_Chosen);
    EXPECT_EQ(1, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));
    EXPECT_TRUE(ObjectNameFlags::IsRewardMarked(steel));
    EXPECT_EQ(rewardedBefore ? 0 : 1, s_Experience);
    s_Experience = 0;
    ASSERT_TRUE(Tap(ScreenOfObject(steelView)));
    EXPECT_EQ(2, s_Chosen);
    EXPECT_EQ(0, s_Experience);
    // The tray places the chosen look next.
    int slot = -1;
    Cobblecart::PartCounter* entry = FrameEntry(slot);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(1, entry->variantIndex);

    // Closed, building goes on. An unlock of the gold shows the host's badge at once.
    ASSERT_TRUE(Tap(ScreenOfObject(panel->closeButton)));
    EXPECT_FALSE(panel->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_FALSE(host->newMarker->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(gold, "test"); }));
    EXPECT_TRUE(host->newMarker->get_activeSelf());

    // Opened again: one binder, the new slots call it too, and the unlocked gold is chosen with
    // its new mark cleared; the badge goes as the panel closes.
    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    EXPECT_EQ(binder, host->binder);
    EXPECT_EQ(1, static_cast<int>(host->get_gameObject()->GetComponents(Cobblecart::TypeOfClass<Cobblecart::VariantSlotBinder>())->Length()));
    ZizavEngine::GameObject* again = panel->GetView(PartTypes::kFrameBox, 2);
    ASSERT_TRUE(IsAlive(again));
    EXPECT_NE(goldView, again);
    EXPECT_EQ(binder->get_gameObject(), Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(again)->get_Invocation()->gameObject);
    ASSERT_TRUE(Tap(ScreenOfObject(again)));
    EXPECT_EQ(3, s_Chosen);
    EXPECT_EQ(2, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));
    EXPECT_FALSE(ObjectNameFlags::IsMarkedNew(gold));
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::RemoveListener(nullptr, &HeardChosen);
    Cobblecart::TypedEvent<Cobblecart::ExperienceChangedEvent>::RemoveListener(nullptr, &HeardExperience);
    // A state set while it is open closes it; the close brings the state found at opening back.
    ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::OverviewWhileBuilding); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(panel->get_IsOpen());
    EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_FALSE(host->newMarker->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, 0));
        EXPECT_TRUE(host->IsProgressEnough(12345));
    }));
}

// The panel's link leaves for the shop's page through the panel host: the shop (the purchase
// manager's, reachable in the level) opens at that page with the panel and the level's screens
// hidden, and its close brings the panel back with the level's screens, its slots wired again and
// the close callback it was opened with, so that closing it still ends the held building; where
// the host has no shop panel to show, the panel comes straight back the same way.
TEST_F(GameVariantStartup, ThePanelComesBackFromItsLinkWithItsCloseCallback)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    auto* host = Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton);
    ASSERT_NE(nullptr, host);
    Cobblecart::GameStateScreens* hud = m_Level->get_LevelUi();
    ASSERT_NE(nullptr, hud);
    Cobblecart::PanelHost* shop = Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance();
    ASSERT_TRUE(IsAlive(shop));
    ASSERT_TRUE(shop->HasPanel());
    ZizavEngine::GameObject* shopObject = shop->panelObject;
    auto* shopPanel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(shopObject);
    ASSERT_NE(nullptr, shopPanel);
    ASSERT_FALSE(shopObject->get_activeSelf());
    for (const bool withShop : {true, false})
    {
        SCOPED_TRACE(withShop ? "with the shop" : "without a shop panel");
        ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
        ASSERT_TRUE(panel->get_IsOpen());
        ASSERT_EQ(Cobblecart::GameState::PartVariants, m_Level->get_GameState());
        const int generation = panel->get_ViewGeneration();
        ASSERT_TRUE(s_Harness->Step([&] {
            shop->panelObject = withShop ? shopObject : nullptr;
            panel->OpenLinkedPanel();
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        if (withShop)
        {
            EXPECT_FALSE(panel->get_IsOpen());
            EXPECT_FALSE(hud->get_gameObject()->get_activeSelf());
            ASSERT_TRUE(shopObject->get_activeInHierarchy());
            ASSERT_NE(nullptr, shopPanel->pages);
            ASSERT_GE(shopPanel->currentPage, 0);
            ASSERT_LT(shopPanel->currentPage, shopPanel->pages->Length());
            EXPECT_EQ(std::string(Variants::LinkedPanelName), (*shopPanel->pages)[shopPanel->currentPage]->get_name()->ToUtf8());
            ASSERT_TRUE(s_Harness->Step([&] { shopPanel->Close(); }));
            ASSERT_TRUE(s_Harness->Frames(1));
            EXPECT_FALSE(shopObject->get_activeSelf());
        }
        ASSERT_TRUE(s_Harness->Step([&] { shop->panelObject = shopObject; }));
        EXPECT_TRUE(panel->get_IsOpen());
        EXPECT_TRUE(hud->get_gameObject()->get_activeSelf());
        EXPECT_EQ(Cobblecart::GameState::PartVariants, m_Level->get_GameState());
        EXPECT_GT(panel->get_ViewGeneration(), generation);
        ZizavEngine::GameObject* own = panel->GetView(PartTypes::kFrameBox, 0);
        ASSERT_TRUE(IsAlive(own));
        EXPECT_EQ(host->binder->get_gameObject(), Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(own)->get_Invocation()->gameObject);
        // The screens hide and show on the level's HUD.
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::LevelOverlay::Hide(m_Level);
            EXPECT_FALSE(hud->get_gameObject()->get_activeSelf());
            Cobblecart::LevelOverlay::Show(m_Level);
        }));
        EXPECT_TRUE(hud->get_gameObject()->get_activeSelf());
        ASSERT_TRUE(Tap(ScreenOfObject(panel->closeButton)));
        EXPECT_FALSE(panel->get_IsOpen());
        EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    }
}

// The groups stand left to right in the order of the catalogue's order text: its lines that
// name a part type, in text order; each listed type with variants has its group there.
TEST_F(GameVariantStartup, TheGroupsStandInTheOrderOfTheCataloguesOrderText)
{
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_NE(nullptr, catalogue->displayOrderText);
    std::vector<std::int32_t> named;
    const std::string text = catalogue->displayOrderText->get_text()->ToUtf8();
    for (std::size_t at = 0, next = 0; at < text.size(); at = next + 1)
    {
        next = std::min(text.find('\n', at), text.size());
        for (int type : Manifest::Level::kPrefabTypes)
            if (text.substr(at, next - at) == Manifest::Variants::PartTypeName(type))
                named.push_back(type);
    }
    System::Collections::Generic::List<std::int32_t>* order = panel->get_PartOrder();
    ASSERT_NE(nullptr, order);
    ASSERT_EQ(named.size(), static_cast<size_t>(order->Count()));
    for (size_t i = 0; i < named.size(); ++i)
        EXPECT_EQ(named[i], (*order)[static_cast<std::int32_t>(i)]) << i;
    // The groups' first slots, in that order, stand ever further right.
    float last = -1e9f;
    int groups = 0;
    for (std::int32_t type : named)
        if (ZizavEngine::GameObject* first = panel->GetView(type, 0))
        {
            EXPECT_GT(first->get_transform()->get_position().x, last) << type;
            last = first->get_transform()->get_position().x;
            ++groups;
        }
    EXPECT_EQ(panel->get_EntryCount(), groups);
}

// Opened by its host, the panel shows only the tray's part types and its filter bar in the
// filtered look; a touch on the bar shows every group in the other look, and a second brings the
// filter back, the bar wearing a badge while a group it hides has a new variant.
TEST_F(GameVariantStartup, TheFilterBarSwitchesBetweenTheTraysGroupsAndEveryGroup)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, panel);
    auto* host = Cobblecart::GetComponentOf<Cobblecart::VariantPanelHost>(panel->openButton);
    ASSERT_NE(nullptr, host);
    ZizavEngine::GameObject* bar = panel->filterBar;
    ASSERT_TRUE(IsAlive(bar));
    ZizavEngine::Transform* filtered = bar->get_transform()->Find(System::String::New(Variants::FilterToggleOnName));
    ZizavEngine::Transform* all = bar->get_transform()->Find(System::String::New(Variants::FilterToggleOffName));
    ZizavEngine::Transform* holder = bar->get_transform()->Find(System::String::New(Variants::MarkerHolderName));
    ASSERT_NE(nullptr, filtered);
    ASSERT_NE(nullptr, all);
    ASSERT_NE(nullptr, holder);
    Cobblecart::BasePart* blue = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kPropeller)->GetVariant(1);
    ASSERT_NE(nullptr, blue);
    // An earlier test may have unlocked it and cleared its mark: the mark is given the first
    // time only.
    std::string newKey = Variants::NewMarkKeyFormat;
    newKey.replace(newKey.find("{0}"), 3, Text(blue->get_gameObject()->get_name()));
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(blue, "test");
        Cobblecart::GameProgress::DeleteKey(newKey);
        ObjectNameFlags::SetNewMark(blue, true);
    }));
    ASSERT_TRUE(ObjectNameFlags::IsMarkedNew(blue));

    ASSERT_TRUE(Tap(ScreenOf(Variants::kOpenButtonAt[0], Variants::kOpenButtonAt[1])));
    ASSERT_TRUE(panel->get_IsOpen());
    ASSERT_TRUE(bar->get_activeInHierarchy());
    const struct
    {
        bool showAll;
        bool propellerShown;
        int badges;
    } steps[] = {{true, true, 0}, {false, false, 1}};
    EXPECT_FALSE(panel->get_ShowAll());
    EXPECT_TRUE(filtered->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(all->get_gameObject()->get_activeSelf());
    EXPECT_EQ(nullptr, panel->GetView(PartTypes::kPropeller, 0));
    // The toggle moves the slots it made at the opening and hides the filtered groups' slots.
    ZizavEngine::GameObject* firstOwn = panel->GetView(PartTypes::kFrameBox, 0);
    ZizavEngine::GameObject* propeller = nullptr;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.showAll);
        const ZizavEngine::Vector3 at = bar->get_transform()->get_position();
        ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
        ASSERT_TRUE(panel->get_IsOpen());
        EXPECT_EQ(step.showAll, panel->get_ShowAll());
        EXPECT_EQ(!step.showAll, filtered->get_gameObject()->get_activeSelf());
        EXPECT_EQ(step.showAll, all->get_gameObject()->get_activeSelf());
        EXPECT_EQ(step.propellerShown, IsAlive(panel->GetView(PartTypes::kPropeller, 0)));
        // The new slots are the binder's, as at the opening.
        ZizavEngine::GameObject* own = panel->GetView(PartTypes::kFrameBox, 0);
        ASSERT_TRUE(IsAlive(own));
        EXPECT_EQ(firstOwn, own);
        if (step.propellerShown)
            propeller = panel->GetView(PartTypes::kPropeller, 0);
        else
        {
            ASSERT_TRUE(IsAlive(propeller));
            EXPECT_FALSE(propeller->get_activeSelf());
        }
        auto* call = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(own)->get_Invocation();
        ASSERT_NE(nullptr, call);
        EXPECT_EQ(host->binder->get_gameObject(), call->gameObject);
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(step.badges, holder->get_childCount());
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::SetNewMark(blue, false);
        panel->Close();
    }));
}

// The chosen look stands out: the other slots of its part type are drawn with tinted copies of
// their materials, a locked one with the grey material and its darker tint; the badge and the
// lock keep their own looks. Another choice moves the untinted look to its slot.
TEST_F(GameVariantStartup, TheChosenSlotIsUntintedTheOthersTintedAndALockedOneGrey)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::BasePart* steel = Variant(0);
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_NE(nullptr, steel);
    ASSERT_NE(nullptr, gold);
    const int chosenBefore = ObjectNameFlags::GetKindCount(PartTypes::kFrameBox);
    // An earlier test may have unlocked the gold: it is locked again for this one.
    const std::string goldKey = Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, Text(gold->get_gameObject()->get_name()));
    const bool goldWasSet = Cobblecart::GameProgress::HasKey(goldKey);
    const std::string goldLabel = Cobblecart::GameProgress::GetString(goldKey, "");
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::Set(steel, "test");
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, 0);
        Cobblecart::GameProgress::DeleteKey(goldKey);
    }));
    ASSERT_FALSE(ObjectNameFlags::IsSet(gold));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);

    const auto colorOf = [](ZizavEngine::Renderer* renderer) { return renderer->get_sharedMaterial()->get_color(); };
    const auto same = [](ZizavEngine::Color c, const float(&want)[4]) {
        return std::fabs(c.r - want[0]) < 1e-4f && std::fabs(c.g - want[1]) < 1e-4f && std::fabs(c.b - want[2]) < 1e-4f && std::fabs(c.a - want[3]) < 1e-4f;
    };
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The renderers of a slot's own look (its plate and the part's picture), not its markers.
    const auto looks = [](ZizavEngine::GameObject* view) {
        std::vector<ZizavEngine::Renderer*> found;
        auto* all = view->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
        for (int i = 0; all != nullptr && i < all->Length(); ++i)
        {
            auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*all)[i]);
            const std::string name = Text(renderer->get_gameObject()->get_name());
            const std::string parent = Text(renderer->get_transform()->get_parent()->get_gameObject()->get_name());
            if (name != Variants::LockedChildName && name != Variants::NewBadgeName && parent != Variants::LockedChildName && parent != Variants::NewBadgeName)
                found.push_back(renderer);
        }
        return found;
    };
    const struct
    {
        int chosen;
    } steps[] = {{0}, {1}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.chosen);
        if (step.chosen != 0)
        {
            ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->SelectVariant(PartTypes::kFrameBox, step.chosen)); }));
        }
        for (int index = 0; index < 3; ++index)
        {
            SCOPED_TRACE(index);
            ZizavEngine::GameObject* view = panel->GetView(PartTypes::kFrameBox, index);
            ASSERT_TRUE(IsAlive(view));
            const std::vector<ZizavEngine::Renderer*> own = looks(view);
            ASSERT_GE(own.size(), 2u);
            for (ZizavEngine::Renderer* renderer : own)
            {
                const std::string material = Text(renderer->get_sharedMaterial()->get_name());
                if (index == 2)
                {
                    EXPECT_EQ(std::string(Variants::kLockedMaterial), material);
                    EXPECT_TRUE(same(colorOf(renderer), Variants::kGreyTintColor));
                }
                else
                {
                    EXPECT_EQ(std::string(Manifest::Level::kPartSpriteMaterial), material);
                    EXPECT_TRUE(same(colorOf(renderer), index == step.chosen ? white : Variants::kTintColor));
                }
            }
        }
        // The lock keeps its own look.
        ZizavEngine::Transform* lock = panel->GetView(PartTypes::kFrameBox, 2)->get_transform()->Find(System::String::New(Variants::LockedChildName));
        ASSERT_NE(nullptr, lock);
        auto* lockLook = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(lock->get_gameObject());
        ASSERT_NE(nullptr, lockLook);
        EXPECT_TRUE(same(colorOf(lockLook), white));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, chosenBefore);
        if (goldWasSet)
            Cobblecart::GameProgress::SetString(goldKey, goldLabel);
        panel->Close();
    }));
}

// A slot scrolled out of the view takes no tap; back in the view it shows its variant as it is
// now: one unlocked while the panel stayed open has lost its lock and grey look, wears its new
// badge and is chosen by a tap.
TEST_F(GameVariantStartup, ASlotBackInTheViewShowsItsVariantAsItIsNow)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::BasePart* gold = Variant(1);
    ASSERT_NE(nullptr, gold);
    const int chosenBefore = ObjectNameFlags::GetKindCount(PartTypes::kFrameBox);
    const std::string goldKey = Cobblecart::RewardFormat(Manifest::Rewards::kPartFlagFormat, Text(gold->get_gameObject()->get_name()));
    const bool goldWasSet = Cobblecart::GameProgress::HasKey(goldKey);
    const std::string goldLabel = Cobblecart::GameProgress::GetString(goldKey, "");
    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, 0);
        Cobblecart::GameProgress::DeleteKey(goldKey);
    }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ZizavEngine::GameObject* goldView = panel->GetView(PartTypes::kFrameBox, 2);
    ASSERT_TRUE(IsAlive(goldView));
    ASSERT_TRUE(Cobblecart::PartVariantPanel::IsSlotDrawn(goldView));
    auto* button = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(goldView);
    ASSERT_NE(nullptr, button);
    const auto lockShown = [&] {
        ZizavEngine::Transform* lock = goldView->get_transform()->Find(System::String::New(Variants::LockedChildName));
        return IsAlive(lock) && lock->get_gameObject()->get_activeSelf();
    };
    const auto plateMaterial = [&] { return Text(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(goldView)->get_sharedMaterial()->get_name()); };
    ASSERT_TRUE(lockShown());
    ASSERT_EQ(std::string(Variants::kLockedMaterial), plateMaterial());

    // Out of the view: no tap reaches it. The gold is unlocked meanwhile.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ScrollToFraction(1.0f); }));
    ASSERT_TRUE(Settle(panel));
    ASSERT_FALSE(Cobblecart::PartVariantPanel::IsSlotDrawn(goldView));
    EXPECT_FALSE(button->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(gold, "test"); }));
    ASSERT_TRUE(ObjectNameFlags::IsMarkedNew(gold));

    // Back in the view it is the unlocked gold: no lock, its plate's own material (tinted, as it
    // is not the chosen one), a new badge, and a tap chooses it.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ScrollToFraction(0.0f); }));
    ASSERT_TRUE(Settle(panel));
    ASSERT_TRUE(Cobblecart::PartVariantPanel::IsSlotDrawn(goldView));
    EXPECT_TRUE(button->get_enabled());
    EXPECT_FALSE(lockShown());
    EXPECT_EQ(std::string(Manifest::Level::kPartSpriteMaterial), plateMaterial());
    EXPECT_NE(nullptr, Cobblecart::PartVariantPanel::FindMarker(goldView, Variants::NewBadgeName));
    ASSERT_TRUE(Tap(ScreenOfObject(goldView)));
    EXPECT_EQ(2, ObjectNameFlags::GetKindCount(PartTypes::kFrameBox));

    ASSERT_TRUE(s_Harness->Step([&] {
        ObjectNameFlags::SetNewMark(gold, false);
        ObjectNameFlags::SetKindCount(PartTypes::kFrameBox, chosenBefore);
        if (goldWasSet)
            Cobblecart::GameProgress::SetString(goldKey, goldLabel);
        else
            Cobblecart::GameProgress::DeleteKey(goldKey);
        panel->Close();
    }));
}

// Each group is a grid: row r holds the variants of category r, the own look in row 0, and the
// rows stand one spacing apart; a group is as wide as its widest row, and the next starts after
// it and the group spacing. Each column's x is recorded once, ascending.
TEST_F(GameVariantStartup, EachGroupHasARowPerCategoryAndIsAsWideAsItsWidestRow)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    // The steel is listed once unlocked; the gold is offered while locked.
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(Variant(0), "test"); }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    const float top = Variants::kRowSpacing + 2.0f + Variants::kFirstRowOffset;
    const struct
    {
        int partType;
        int variantIndex;
        int row;
        int column;
    } cells[] = {
        {PartTypes::kFrameBox, 0, 0, 0},
        {PartTypes::kFrameBox, 1, 1, 0},
        {PartTypes::kFrameBox, 2, 2, 0},
        {PartTypes::kPropeller, 0, 0, 0},
        {PartTypes::kPropeller, 1, 3, 0},
        {PartTypes::kPropeller, 2, 3, 1},
        {PartTypes::kPropeller, 3, 3, 2},
        {PartTypes::kPropeller, 4, 3, 3},
    };
    for (const auto& cell : cells)
    {
        SCOPED_TRACE(cell.partType * 10 + cell.variantIndex);
        ZizavEngine::GameObject* view = panel->GetView(cell.partType, cell.variantIndex);
        ZizavEngine::GameObject* first = panel->GetView(cell.partType, 0);
        ASSERT_TRUE(IsAlive(view));
        const ZizavEngine::Vector3 at = view->get_transform()->get_localPosition();
        const float rowY = cell.row == 0 ? top : Variants::kRowSpacing + 2.0f - Variants::kRowSpacing * static_cast<float>(cell.row);
        EXPECT_NEAR(rowY, at.y, 1e-4f);
        EXPECT_NEAR(first->get_transform()->get_localPosition().x + Variants::kColumnSpacing * static_cast<float>(cell.column), at.x, 1e-4f);
    }
    // The frame box's group is one column wide; the propeller's last row holds its two variants
    // of each of the last two categories.
    EXPECT_EQ(1, panel->FindEntry(PartTypes::kFrameBox)->GetColumnCount());
    EXPECT_EQ(4, panel->FindEntry(PartTypes::kPropeller)->GetColumnCount());
    float width = 0.0f;
    int groups = 0;
    int columns = 0;
    for (int o = 0; o < panel->get_PartOrder()->Count(); ++o)
    {
        Cobblecart::PartVariantPanelEntry* entry = panel->FindEntry((*panel->get_PartOrder())[o]);
        ZizavEngine::GameObject* first = entry != nullptr ? panel->GetView(entry->partType, 0) : nullptr;
        if (!IsAlive(first))
            continue;
        const float x0 = Variants::kGroupSpacing * static_cast<float>(groups) + Variants::kColumnSpacing * static_cast<float>(columns);
        EXPECT_NEAR(x0, first->get_transform()->get_localPosition().x, 1e-4f);
        width = x0 + Variants::kColumnSpacing * static_cast<float>(entry->GetColumnCount() - 1);
        ++groups;
        columns += entry->GetColumnCount();
    }
    EXPECT_EQ(panel->get_EntryCount(), groups);
    EXPECT_NEAR(width, panel->get_ContentWidth(), 1e-4f);
    ASSERT_EQ(columns, panel->get_ColumnCount());
    for (int i = 1; i < panel->get_ColumnCount(); ++i)
        EXPECT_LT(panel->GetColumnPosition(i - 1), panel->GetColumnPosition(i));
}

// A chosen variant sounds by its tags: the first of the catalogue's variant sounds, one of them
// at random, or the third; a variant without tags is silent.
TEST_F(GameVariantStartup, AChosenVariantSoundsByItsTags)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    ASSERT_TRUE(s_Harness->Step([&] { ObjectNameFlags::Set(Variant(0), "test"); }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ASSERT_NE(nullptr, catalogue->variantSounds);
    ASSERT_EQ(3, catalogue->variantSounds->Length());
    ASSERT_TRUE(Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::IsInstantiated());
    ZizavEngine::Transform* manager = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance()->get_transform();
    // The copies of each variant sound now playing under the manager.
    const auto playing = [&](int sound) {
        int n = 0;
        for (int i = 0; i < manager->get_childCount(); ++i)
            n += Text(manager->GetChild(i)->get_gameObject()->get_name()).find(Variants::kVariantSounds[sound]) != std::string::npos ? 1 : 0;
        return n;
    };
    const struct
    {
        int partType;
        const char* variant;
        bool allowed[3];
        int copies;
    } cases[] = {
        {PartTypes::kFrameBox, Variants::kFrameBoxVariants[0], {false, false, true}, 1},
        {PartTypes::kFrameBox, Variants::kFrameBoxVariants[1], {true, false, false}, 1},
        {PartTypes::kPropeller, Variants::kMoreVariants[4], {true, false, false}, 1},
        {PartTypes::kPropeller, Variants::kRowEndVariants[4], {true, true, true}, 1},
        {PartTypes::kFrameBox, Variants::PartTypeName(PartTypes::kFrameBox), {false, false, false}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.variant);
        int before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = playing(i);
        ASSERT_TRUE(s_Harness->Step([&] { panel->PlayVariantSound(c.partType, System::String::New(c.variant)); }));
        int added = 0;
        for (int i = 0; i < 3; ++i)
        {
            const int more = playing(i) - before[i];
            added += more;
            if (!c.allowed[i])
            {
                EXPECT_EQ(0, more) << i;
            }
        }
        EXPECT_EQ(c.copies, added);
    }
}

// The panel leaves out the part types without looks by their numbers, lists the plain wheel (38
// here) and every other part of the game, and the special part only while its key is saved.
TEST_F(GameVariantStartup, ThePanelListsEveryPartButThoseWithoutLooksAndTheSpecialPartOnlyWithItsKey)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Variants::SpecialPartKey); }));
    const struct
    {
        int partType;
        bool listed;
    } cases[] = {{37, false}, {48, false}, {49, false}, {Variants::kSpecialPartType, false}, {PartTypes::kWheel, true}, {PartTypes::kCore, true}, {PartTypes::kFrameBox, true},
        {PartTypes::kBalloon, true}, {PartTypes::kDriveWheel, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.listed, Cobblecart::PartVariantPanel::IsPartTypeListed(c.partType)) << c.partType;
    // Every prefab's type but the race flag's (type 48, unlisted above).
    for (int type : Level::kPrefabTypes)
        EXPECT_EQ(type != PartTypes::kRaceFlag, Cobblecart::PartVariantPanel::IsPartTypeListed(type)) << type;
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetBool(Variants::SpecialPartKey, true); }));
    EXPECT_TRUE(Cobblecart::PartVariantPanel::IsPartTypeListed(Variants::kSpecialPartType));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Variants::SpecialPartKey); }));
    EXPECT_FALSE(Cobblecart::PartVariantPanel::IsPartTypeListed(Variants::kSpecialPartType));
}

// The order text's blank lines and a line naming no part type give nothing; a name given twice is
// listed twice, all in the text's order.
TEST_F(GameVariantStartup, TheOrderTextSkipsBlankAndUnknownLinesAndListsARepeatedNameTwice)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalogue);
    ZizavEngine::TextAsset* kept = catalogue->displayOrderText;
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string wheel = Manifest::Variants::PartTypeName(PartTypes::kWheel);
        const std::string frame = Manifest::Variants::PartTypeName(PartTypes::kFrameBox);
        const std::string text = "\n" + wheel + "\nNothing\n\n" + frame + "\n" + wheel + "\n";
        auto* asset = CreateObjectOfType<TextAsset>();
        asset->SetScript(text.data(), text.size());
        catalogue->displayOrderText = static_cast<ZizavEngine::TextAsset*>(Scripting::ScriptingWrapperFor(asset));
        panel->LoadPartOrder();
        System::Collections::Generic::List<std::int32_t>* order = panel->get_PartOrder();
        ASSERT_NE(nullptr, order);
        std::vector<std::int32_t> listed;
        for (std::int32_t i = 0; i < order->Count(); ++i)
            listed.push_back((*order)[i]);
        EXPECT_EQ((std::vector<std::int32_t> {PartTypes::kWheel, PartTypes::kFrameBox, PartTypes::kWheel}), listed);
        catalogue->displayOrderText = kept;
        panel->LoadPartOrder();
        DestroySingleObject(asset);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// In the standard mode, once the hint is seen, the slot of the variant the level's hint points at
// wears the hint marker in its marker holder, and no other slot does; a holder takes one marker
// at a time.
TEST_F(GameVariantStartup, TheHintedVariantsSlotWearsTheHintMarkerAndAHolderTakesOneMarker)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    ASSERT_NE(nullptr, plat::do2rur::As<Cobblecart::StandardGameMode>(m_Level->get_GameMode()));
    // A variant offered while locked.
    Cobblecart::BasePart* hinted = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kBalloon)->GetVariant(0);
    ASSERT_NE(nullptr, hinted);
    ZizavEngine::GameObject* hintObject = nullptr;
    Cobblecart::HintTarget* hint = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        hintObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestHint"));
        hint = Cobblecart::AddComponentTo<Cobblecart::HintTarget>(hintObject);
    }));
    ASSERT_NE(nullptr, hint);
    const struct
    {
        bool seen;
        bool pointed;
        bool marked;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    const std::string hintedName = Text(hinted->get_gameObject()->get_name());
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameProgress::SetBool(Variants::HintSeenKey, c.seen);
            hint->target = c.pointed ? hinted->get_gameObject() : nullptr;
        }));
        EXPECT_EQ(c.marked, Cobblecart::PartVariantPanel::ShouldShowHint(hinted)) << c.seen << c.pointed;
        Cobblecart::PartVariantPanel* panel = OpenPanel(false);
        ASSERT_NE(nullptr, panel);
        int marked = 0;
        for (int i = 0; i < panel->get_EntryCount(); ++i)
            for (int v = 0; v < panel->GetEntry(i)->count; ++v)
                if (ZizavEngine::GameObject* view = (*panel->GetEntry(i)->views)[v]; IsAlive(view))
                {
                    const bool hinted = Cobblecart::PartVariantPanel::FindMarker(view, Variants::HintMarkerName) != nullptr;
                    EXPECT_EQ(c.marked && Text(view->get_name()) == hintedName, hinted) << Text(view->get_name());
                    marked += hinted ? 1 : 0;
                }
        EXPECT_EQ(c.marked ? 1 : 0, marked);
        if (c.marked)
        {
            ZizavEngine::GameObject* view = panel->GetView(PartTypes::kBalloon, hinted->customPartIndex);
            ASSERT_TRUE(IsAlive(view));
            ZizavEngine::Transform* holder = view->get_transform()->Find(System::String::New(Variants::MarkerHolderName));
            ASSERT_TRUE(IsAlive(holder));
            EXPECT_EQ(1, holder->get_childCount());
            ASSERT_TRUE(s_Harness->Step([&] {
                // Taken, the holder refuses a badge; emptied, it takes one, and only one.
                ZizavEngine::GameObject* badge = nullptr;
                EXPECT_FALSE(panel->AddNewBadge(view, badge));
                EXPECT_EQ(nullptr, badge);
                EXPECT_EQ(1, holder->get_childCount());
                Cobblecart::PartVariantPanel::RemoveHintMarkers(view);
                EXPECT_EQ(0, holder->get_childCount());
                EXPECT_TRUE(panel->AddNewBadge(view, badge));
                EXPECT_NE(nullptr, badge);
                ZizavEngine::GameObject* second = nullptr;
                EXPECT_FALSE(panel->AddNewBadge(view, second));
                EXPECT_EQ(1, holder->get_childCount());
                Cobblecart::PartVariantPanel::RemoveNewMarkers(view);
                EXPECT_EQ(0, holder->get_childCount());
            }));
        }
        ASSERT_TRUE(s_Harness->Step([&] { panel->Close(); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(Variants::HintSeenKey);
        ZizavEngine::Object::Destroy(hintObject);
    }));
}

// Once the filter's toggle has laid the groups out again, a tap on a new badge clears its
// variant's new mark and takes the badge away without choosing the variant.
TEST_F(GameVariantStartup, AfterTheFiltersToggleATapOnANewBadgeClearsTheMarkAndChoosesNothing)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::BasePart* green = Cobblecart::LevelPartPrefabs(*m_Level).GetVariantSet(PartTypes::kBalloon)->GetVariant(0);
    ASSERT_NE(nullptr, green);
    std::string newKey = Variants::NewMarkKeyFormat;
    newKey.replace(newKey.find("{0}"), 3, Text(green->get_gameObject()->get_name()));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::DeleteKey(newKey);
        ObjectNameFlags::Set(green, "test");
    }));
    ASSERT_TRUE(ObjectNameFlags::IsMarkedNew(green));
    const int choice = ObjectNameFlags::GetKindCount(PartTypes::kBalloon);
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->ToggleShowAll();
        panel->ToggleShowAll();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::GameObject* slot = panel->GetView(PartTypes::kBalloon, green->customPartIndex);
    ASSERT_TRUE(IsAlive(slot));
    // Every part type has a group: the balloon's may stand past the view's end.
    ASSERT_TRUE(s_Harness->Step([&] { panel->ScrollToColumn(slot->get_transform()); }));
    ASSERT_TRUE(Settle(panel));
    ASSERT_TRUE(Cobblecart::PartVariantPanel::IsSlotDrawn(slot));
    ZizavEngine::GameObject* badge = Cobblecart::PartVariantPanel::FindMarker(slot, Variants::NewBadgeName);
    ASSERT_NE(nullptr, badge);
    const int badges = panel->get_BadgeCount();
    ASSERT_GE(badges, 1);
    s_Chosen = 0;
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::AddListener(nullptr, &HeardChosen);
    ASSERT_TRUE(Tap(ScreenOfObject(badge)));
    Cobblecart::TypedEvent<Cobblecart::VariantChosenEvent>::RemoveListener(nullptr, &HeardChosen);
    EXPECT_FALSE(ObjectNameFlags::IsMarkedNew(green));
    EXPECT_EQ(nullptr, Cobblecart::PartVariantPanel::FindMarker(slot, Variants::NewBadgeName));
    EXPECT_EQ(badges - 1, panel->get_BadgeCount());
    EXPECT_EQ(nullptr, panel->GetIndicator(slot));
    EXPECT_EQ(0, s_Chosen);
    EXPECT_EQ(choice, ObjectNameFlags::GetKindCount(PartTypes::kBalloon));
    // The slot itself still chooses its variant.
    ASSERT_TRUE(Tap(ScreenOfObject(slot)));
    EXPECT_EQ(green->customPartIndex, ObjectNameFlags::GetKindCount(PartTypes::kBalloon));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE(panel->SelectVariant(PartTypes::kBalloon, choice)); }));
}

// The pool hands out a put-away badge before it makes another; the filter's toggle puts every
// pooled badge away and forgets the destroyed ones.
TEST_F(GameVariantStartup, TheFiltersTogglePutsThePooledBadgesAwayAndThePoolHandsThemOutAgain)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    ASSERT_NE(nullptr, Open());
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_NE(nullptr, panel);
    ZizavEngine::GameObject* first = nullptr;
    ZizavEngine::GameObject* second = nullptr;
    ZizavEngine::GameObject* third = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        first = panel->GetPooledBadge();
        ASSERT_TRUE(IsAlive(first));
        first->SetActive(true);
        second = panel->GetPooledBadge();
        ASSERT_TRUE(IsAlive(second));
        second->SetActive(true);
        third = panel->GetPooledBadge();
        third->SetActive(true);
    }));
    ASSERT_NE(first, second);
    ASSERT_EQ(3, panel->get_PooledBadgeCount());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(second); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->ToggleShowAll();
        panel->ToggleShowAll();
    }));
    EXPECT_EQ(2, panel->get_PooledBadgeCount());
    EXPECT_FALSE(first->get_activeSelf());
    EXPECT_FALSE(third->get_activeSelf());
    ZizavEngine::GameObject* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { again = panel->GetPooledBadge(); }));
    EXPECT_EQ(first, again);
    EXPECT_EQ(2, panel->get_PooledBadgeCount());
}

// Each slot stands on the plate of its variant's category: categories 1 to 4 their own, the part's
// own look (category 0) the plain one.
TEST_F(GameVariantStartup, EachSlotStandsOnThePlateOfItsCategory)
{
    if (std::getenv("COBBLE_VARIANTS_HOME") != nullptr)
        GTEST_SKIP() << "not a restart phase";
    Cobblecart::PartVariantPanel* panel = OpenPanel();
    ASSERT_NE(nullptr, panel);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < panel->get_EntryCount(); ++i)
    {
        Cobblecart::PartVariantPanelEntry* entry = panel->GetEntry(i);
        for (int v = 0; v < entry->count; ++v)
        {
            ZizavEngine::GameObject* view = (*entry->views)[v];
            if (!IsAlive(view))
                continue;
            const int category = (*entry->categories)[v];
            ASSERT_GE(category, 0);
            ASSERT_LT(category, 5);
            ++seen[category];
            const std::string plate = category == 0 ? Variants::kSlotPrefab : Variants::kCategorySlotPrefabs[category - 1];
            EXPECT_EQ(plate, SpriteOf(view)) << Text(view->get_name());
            EXPECT_NE(nullptr, view->get_transform()->Find(System::String::New(Variants::MarkerHolderName))) << Text(view->get_name());
        }
    }
    // The data set has slots of the plain plate and of categories 3 and 4.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(c == 0 ? Variants::kSlotPrefab : Variants::kCategorySlotPrefabs[c - 1], Text(panel->GetSlotPrefab(c)->get_name())) << c;
    EXPECT_EQ(panel->slotPrefab, panel->GetSlotPrefab(7));
}

TEST_F(GameVariantStartup, EverySlotAndWhatItHoldsIsDrawnOnThePanelsSortingLayer)
{
    // A layer of its own above the default one, which the panel is told to draw on.
    TagManager& tags = GetTagManager();
    const dynamic_array<SortingLayerEntry> kept = tags.GetSortingLayers();
    ASSERT_NE(nullptr, Open());
    // Every variant unlocked, so that each slot holds its look.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < static_cast<int>(std::size(Variants::kFrameBoxVariants)); ++i)
            ObjectNameFlags::Set(Variant(i), "test");
    }));
    Cobblecart::PartVariantPanel* shown = Cobblecart::PartVariantPanel::get_Instance();
    ASSERT_NE(nullptr, shown);
    System::String* keptName = shown->sortingLayerName;
    ASSERT_TRUE(s_Harness->Step([&] {
        dynamic_array<SortingLayerEntry> layers = kept;
        SortingLayerEntry board;
        board.name = "VariantBoard";
        board.uniqueID = 7001;
        layers.push_back(board);
        tags.SetSortingLayers(layers);
        shown->sortingLayerName = System::String::New("VariantBoard");
    }));
    Cobblecart::PartVariantPanel* panel = OpenPanel(false);
    ASSERT_EQ(shown, panel);
    int drawn = 0;
    for (int category = 0; category < 5; ++category)
    {
        auto* views = panel->GetViews(PartTypes::kFrameBox, category);
        for (int i = 0; views != nullptr && i < views->Count(); ++i)
        {
            ZizavEngine::GameObject* view = (*views)[i];
            ASSERT_TRUE(IsAlive(view));
            auto* renderers = view->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::Renderer>(), true);
            for (int r = 0; renderers != nullptr && r < renderers->Length(); ++r)
            {
                auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[r]);
                EXPECT_EQ("VariantBoard", Text(renderer->get_sortingLayerName())) << Text(view->get_name()) << " " << Text(renderer->get_gameObject()->get_name());
                ++drawn;
            }
        }
    }
    // The plate and the part's look of each of the frame box's slots at least.
    EXPECT_GE(drawn, 2 * static_cast<int>(1 + std::size(Variants::kFrameBoxVariants)));
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->Close();
        shown->sortingLayerName = keptName;
        tags.SetSortingLayers(kept);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
}
