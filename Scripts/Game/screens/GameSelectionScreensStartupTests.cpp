// The selection screens' pieces on the player and the default data set: the challenge mode's
// indicator and a level's entry panel in the level, the page selector narrowed by the selection
// state and the choice dialog on the main menu, and the story slideshow with its timed cues.
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/menus/Story.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/StoryTesting.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/flow/SelectionState.h"
#include "Scripts/Game/screens/ExperienceBar.h"
#include "Scripts/Game/credits/StorySlideshow.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/levelselect/LevelPageScroller.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/widgets/LayoutAtlasQuad.h"
#include "Scripts/Game/widgets/ModeWidgets.h"
#include "Scripts/Game/widgets/PageCarousel.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Content/Manifest/menus/Carousel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game_selection_screens_startup_tests
{
namespace
{
namespace Menus = Manifest::Menus;
namespace Level = Manifest::Level;
using Cobblecart::IsAlive;
using namespace PointerTesting;

template<class T>
plat::do2rur::Array<T>* ArrayOf(std::initializer_list<T> values)
{
    auto* array = plat::do2rur::NewArray<T>(static_cast<std::int32_t>(values.size()));
    std::int32_t i = 0;
    for (T value : values)
        (*array)[i++] = value;
    return array;
}

System::String* Str(const char* text)
{
    return System::String::New(text);
}

ZizavEngine::GameObject* NewObject(const char* name, ZizavEngine::GameObject* parent = nullptr)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(Str(name));
    if (parent != nullptr)
        object->get_transform()->SetParent(parent->get_transform(), false);
    return object;
}

// A race record of the player's level, by cake index (-1: the clock ran out) the time left.
Cobblecart::CakeRaceRecord* NewRecord(bool valid, std::int32_t level, bool featured, std::initializer_list<std::pair<std::int32_t, std::int32_t>> entries)
{
    auto* record = plat::do2rur::New<Cobblecart::CakeRaceRecord>(Str("track"), Str("player"), level, featured);
    record->isValid = valid;
    for (const auto& [key, value] : entries)
        record->SetEntry(key, value);
    return record;
}

std::vector<std::int32_t> s_Codes;
void OnCode(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    if (event.command == Cobblecart::ChoiceDialog::kOpenedCode || event.command == Cobblecart::ChoiceDialog::kClosedCode)
        s_Codes.push_back(event.command);
}
std::vector<int> s_Continuations;
void FirstContinuation(System::Object*)
{
    s_Continuations.push_back(1);
}
void SecondContinuation(System::Object*)
{
    s_Continuations.push_back(2);
}

class GameSelectionScreensStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-selection-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    // The scene is up and no load the flow was asked for is still on its way (one asked on the
    // scene itself would replace it, and its objects, under the next test).
    static bool WaitForScene(const char* name)
    {
        for (int frame = 0; frame < 3000; ++frame)
        {
            const bool settled = Flow() == nullptr || Flow()->get_PendingState() == Cobblecart::kFlowNone;
            if (settled && ActiveScene() == name && Cobblecart::GuiManager::FindTaggedComponent() != nullptr)
                return s_Harness->Frames(2);
            if (!s_Harness->Frames(1))
                return false;
        }
        return false;
    }
    static Cobblecart::LevelManager* LoadLevel()
    {
        if (!LoadSceneAlone(*s_Harness, Level::kSceneName))
            return nullptr;
        for (int frame = 0; frame < 300; ++frame)
        {
            if (std::vector<Cobblecart::LevelManager*> levels = AllOf<Cobblecart::LevelManager>(); !levels.empty() && levels[0]->get_Contraption() != nullptr)
                return levels[0];
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }
    // The main menu as the flow shows it.
    static bool ShowMainMenu()
    {
        Cobblecart::LevelFlowManager* flow = Flow();
        if (flow == nullptr || !s_Harness->Step([&] { flow->ShowScreen1(true); }))
            return false;
        // Asked on the main menu itself, the flow loads it again: the wait ends once that load has
        // replaced the old scene, whose objects go with it.
        for (int frame = 0; frame < 3000 && (flow->get_State() != Cobblecart::kFlowScreen1 || flow->get_PendingState() != Cobblecart::kFlowNone); ++frame)
            if (!s_Harness->Frames(1))
                return false;
        return WaitForScene(Menus::kMainMenuScene) && flow->get_State() == Cobblecart::kFlowScreen1;
    }
    static Cobblecart::LevelFlowManager* Flow() { return Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance(); }
    // A material of the scene's own sprites, for objects the tests draw.
    static ZizavEngine::Material* SceneMaterial()
    {
        for (ZizavEngine::SpriteRenderer* sprite : AllOf<ZizavEngine::SpriteRenderer>())
            if (IsAlive(sprite->get_sharedMaterial()))
                return sprite->get_sharedMaterial();
        return nullptr;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameSelectionScreensStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameSelectionScreensStartup::s_Harness = nullptr;

TEST_F(GameSelectionScreensStartup, TheModeIndicatorShowsOnlyInRacesAndThePanelShowsALevelsRecord)
{
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    ZizavEngine::GameObject* standard = nullptr;
    ZizavEngine::GameObject* challenge = nullptr;
    Cobblecart::GameModeIndicator* indicator = nullptr;
    plat::do2rur::Array<ZizavEngine::GameObject*>* icons = nullptr;
    ZizavEngine::TextMesh* label = nullptr;
    ZizavEngine::GameObject* extra = nullptr;
    Cobblecart::GameMode* standardMode = level->get_GameMode();
    // The level's own (standard) mode: the indicator goes at its start.
    ASSERT_TRUE(s_Harness->Step([&] {
        standard = NewObject("StandardIndicator");
        Cobblecart::AddComponentTo<Cobblecart::GameModeIndicator>(standard);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(standard->get_activeSelf());
    // A race whose record holds two collected cakes (and the clock's end) lights two of five icons.
    Cobblecart::CakeRaceRecord* first = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameMode::InstallOn(level, plat::do2rur::New<Cobblecart::CakeRaceMode>(level));
        first = NewRecord(true, 1, true, {{0, 300}, {-1, 0}, {2, 120}});
        Cobblecart::CakeRaceMode::SetCurrentRecord(first);
        challenge = NewObject("ChallengeIndicator");
        icons = plat::do2rur::NewArray<ZizavEngine::GameObject*>(5);
        for (std::int32_t i = 0; i < 5; ++i)
            (*icons)[i] = NewObject("Icon", challenge);
        label = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Label", challenge));
        extra = NewObject("Extra", challenge);
        extra->SetActive(false);
        indicator = Cobblecart::AddComponentTo<Cobblecart::GameModeIndicator>(challenge);
        indicator->icons = icons;
        indicator->label = label;
        indicator->extra = extra;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(challenge->get_activeSelf());
    std::vector<bool> lit;
    for (std::int32_t i = 0; i < 5; ++i)
        lit.push_back((*icons)[i]->get_activeSelf());
    EXPECT_EQ((std::vector<bool> {true, true, false, false, false}), lit);
    EXPECT_LT(0, first->GetTotalScore());
    EXPECT_EQ(std::to_string(first->GetTotalScore()), Text(label->get_text()));
    EXPECT_TRUE(extra->get_activeSelf());
    // The mode's events: 1, 2 and 8 hide it, 6 shows the record again, others do nothing.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::int32_t code : {1, 2, 8})
        {
            challenge->SetActive(true);
            indicator->OnModeEvent(code);
            EXPECT_FALSE(challenge->get_activeSelf()) << code;
        }
        // Level 2, three cakes at 1, 2 and 3 seconds left: 2 x 600 points.
        Cobblecart::CakeRaceMode::SetCurrentRecord(NewRecord(true, 2, false, {{0, 100}, {1, 200}, {2, 300}}));
        indicator->OnModeEvent(6);
        EXPECT_TRUE(challenge->get_activeSelf());
        EXPECT_EQ("1200", Text(label->get_text()));
        EXPECT_TRUE((*icons)[2]->get_activeSelf());
        EXPECT_FALSE((*icons)[3]->get_activeSelf());
        EXPECT_FALSE(extra->get_activeSelf());
        indicator->OnModeEvent(3);
        EXPECT_TRUE(challenge->get_activeSelf());
        // Without a record nothing is lit and the number is empty.
        indicator->Refresh(nullptr);
        EXPECT_FALSE((*icons)[0]->get_activeSelf());
        EXPECT_EQ("", Text(label->get_text()));
    }));

    // The level panel: its number, value, flag and icons from its named children.
    ZizavEngine::GameObject* panelObject = nullptr;
    Cobblecart::LevelPanel* panel = nullptr;
    std::vector<ZizavEngine::TextMesh*> numbers;
    ZizavEngine::TextMesh* value = nullptr;
    ZizavEngine::SpriteRenderer* flag = nullptr;
    std::vector<ZizavEngine::SpriteRenderer*> iconRenderers;
    ASSERT_TRUE(s_Harness->Step([&] {
        panelObject = NewObject("LevelPanel");
        ZizavEngine::GameObject* number = NewObject("Number", panelObject);
        numbers = {Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("A", number)), Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("B", number))};
        value = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(NewObject("Value", panelObject));
        flag = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject("Flag", panelObject));
        ZizavEngine::GameObject* row = NewObject("Icons", panelObject);
        for (const char* name : {"Icon1", "Icon2", "Icon4", "Icon5"})
            iconRenderers.push_back(Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(NewObject(name, row)));
        panel = Cobblecart::AddComponentTo<Cobblecart::LevelPanel>(panelObject);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    auto enabled = [&] {
        std::vector<bool> on;
        for (ZizavEngine::SpriteRenderer* icon : iconRenderers)
            on.push_back(icon->get_enabled());
        return on;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        // Five entries, one under key -1: four icons (the missing third one stays missing); no
        // time left scores nothing, so no value.
        panel->Show(4, NewRecord(true, 1, true, {{-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}));
        EXPECT_EQ("5", Text(numbers[0]->get_text()));
        EXPECT_EQ("5", Text(numbers[1]->get_text()));
        EXPECT_EQ("", Text(value->get_text()));
        EXPECT_TRUE(flag->get_enabled());
        EXPECT_EQ((std::vector<bool> {true, true, true, false}), enabled());
        panel->ShowValues(2, 12, 1, false);
        EXPECT_EQ("3", Text(numbers[0]->get_text()));
        EXPECT_EQ("12", Text(value->get_text()));
        EXPECT_FALSE(flag->get_enabled());
        EXPECT_EQ((std::vector<bool> {true, false, false, false}), enabled());
        // A record's value is its total score, its icons its cakes.
        panel->Show(1, NewRecord(true, 1, false, {{0, 250}}));
        EXPECT_EQ("250", Text(value->get_text()));
        EXPECT_FALSE(flag->get_enabled());
        EXPECT_EQ((std::vector<bool> {true, false, false, false}), enabled());
        // An invalid record shows nothing but the number.
        panel->Show(0, NewRecord(false, 1, true, {{1, 900}}));
        EXPECT_EQ("1", Text(numbers[0]->get_text()));
        EXPECT_EQ("", Text(value->get_text()));
        EXPECT_FALSE(flag->get_enabled());
        EXPECT_EQ((std::vector<bool> {false, false, false, false}), enabled());
        Cobblecart::CakeRaceMode::SetCurrentRecord(nullptr);
        Cobblecart::GameMode::InstallOn(level, standardMode);
        for (ZizavEngine::GameObject* object : {standard, challenge, panelObject})
            ZizavEngine::Object::Destroy(object);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameSelectionScreensStartup, ThePagerKeepsOnlyTheSelectionsPagesAndANeverReadyPagerHidesWhenSeen)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    Cobblecart::LevelCatalog* catalog = Cobblecart::CachedBehaviour::get_sceneRef4();
    ASSERT_NE(nullptr, catalog);
    ZizavEngine::GameObject* root = nullptr;
    std::vector<ZizavEngine::GameObject*> pages;
    Cobblecart::FilteredPager* pager = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        root = NewObject("Pager");
        root->SetActive(false);
        auto* list = plat::do2rur::NewArray<ZizavEngine::GameObject*>(6);
        for (std::int32_t i = 0; i < 6; ++i)
            pages.push_back((*list)[i] = NewObject("Page", root));
        ZizavEngine::GameObject* gone = NewObject("Gone");
        auto entry = [](const char* key, ZizavEngine::GameObject* page) {
            auto* e = plat::do2rur::New<Cobblecart::PageEntry>();
            e->key = Str(key);
            e->page = page;
            return e;
        };
        catalog->pageTable = ArrayOf<Cobblecart::PageEntry*>({entry("a", pages[2]), entry("b", pages[4]), entry("c", pages[5]), entry("x", gone)});
        ZizavEngine::Object::DestroyImmediate(gone);
        // Unknown and dead keys are skipped; from the third key on the pages may be reached.
        Cobblecart::SelectionState::set_Keys(ArrayOf<System::String*>({Str("y"), Str("a"), Str("x"), Str("b"), Str("c")}));
        Cobblecart::SelectionState::set_FirstCounter(3);
        Cobblecart::SelectionState::set_CurrentKey(Str("b"));
        pager = Cobblecart::AddComponentTo<Cobblecart::FilteredPager>(root);
        pager->pages = list;
        root->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(pager->get_IsReady());
    ASSERT_EQ(4, pager->get_PageCount());
    EXPECT_EQ(pages[2], (*pager->pages)[0]);
    EXPECT_EQ(pages[3], (*pager->pages)[1]);
    EXPECT_EQ(pages[4], (*pager->pages)[2]);
    EXPECT_EQ(pages[5], (*pager->pages)[3]);
    EXPECT_EQ(2, pager->get_CurrentIndex());
    EXPECT_EQ(3, pager->get_HighestAllowedIndex());
    EXPECT_TRUE(pages[4]->get_activeSelf());
    EXPECT_FALSE(pages[2]->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        pager->OnNextPage();
        EXPECT_EQ(3, pager->get_CurrentIndex());
        EXPECT_TRUE(pages[5]->get_activeSelf());
        EXPECT_FALSE(pages[4]->get_activeSelf());
        pager->OnNextPage();
        EXPECT_EQ(3, pager->get_CurrentIndex());
        pager->OnPreviousPage();
        EXPECT_EQ(2, pager->get_CurrentIndex());
    }));

    // One page found: the pager keeps its whole list, every page allowed.
    Cobblecart::FilteredPager* single = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("SinglePager");
        object->SetActive(false);
        single = Cobblecart::AddComponentTo<Cobblecart::FilteredPager>(object);
        single->pages = ArrayOf<ZizavEngine::GameObject*>({pages[0], pages[1], pages[5]});
        Cobblecart::SelectionState::set_Keys(ArrayOf<System::String*>({Str("c")}));
        object->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(single->get_IsReady());
    EXPECT_EQ(3, single->get_PageCount());
    EXPECT_EQ(3, single->get_HighestAllowedIndex());

    // No key list: it stays not ready, and the first time it is seen it goes.
    ZizavEngine::GameObject* shown = nullptr;
    ZizavEngine::SpriteRenderer* reference = nullptr;
    for (ZizavEngine::SpriteRenderer* sprite : AllOf<ZizavEngine::SpriteRenderer>())
        if (sprite->get_enabled() && sprite->get_gameObject()->get_activeInHierarchy() && IsAlive(sprite->get_sprite()))
            reference = sprite;
    ASSERT_NE(nullptr, reference);
    Cobblecart::FilteredPager* unready = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SelectionState::set_Keys(nullptr);
        shown = NewObject("UnreadyPager");
        shown->SetActive(false);
        shown->set_layer(reference->get_gameObject()->get_layer());
        shown->get_transform()->set_position(reference->get_transform()->get_position());
        auto* sprite = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(shown);
        sprite->set_sprite(reference->get_sprite());
        sprite->set_sharedMaterial(reference->get_sharedMaterial());
        unready = Cobblecart::AddComponentTo<Cobblecart::FilteredPager>(shown);
        shown->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(unready->get_IsReady());
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FALSE(shown->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->pageTable = nullptr;
        Cobblecart::SelectionState::set_FirstCounter(0);
        Cobblecart::SelectionState::set_CurrentKey(nullptr);
        for (ZizavEngine::GameObject* object : {root, single->get_gameObject(), shown})
            ZizavEngine::Object::Destroy(object);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameSelectionScreensStartup, TheChoiceDialogRunsItsWaysContinuationThenClosesAndGoes)
{
    ASSERT_TRUE(ShowMainMenu()) << ActiveScene() << " " << Flow()->get_State();
    ASSERT_NE(nullptr, Flow());
    ASSERT_EQ(Cobblecart::kFlowScreen1, Flow()->get_State());
    s_Codes.clear();
    s_Continuations.clear();
    Cobblecart::SlotPanel* slots = nullptr;
    Cobblecart::LevelSelectScreen* selection = nullptr;
    Cobblecart::ChoiceDialog* dialog = nullptr;
    ZizavEngine::GameObject* dialogObject = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(nullptr, &OnCode);
        // The menu's slot strip; its slot 2 has no element, so the slot is held and the dialog's
        // request is read from what the strip keeps for its release.
        slots = Cobblecart::SlotPanel::get_Instance();
        if (slots != nullptr)
            slots->HoldSlotState(Cobblecart::ChoiceDialog::kSlotIndex, false, true, false);
        selection = Cobblecart::AddComponentTo<Cobblecart::LevelSelectScreen>(NewObject("Selection"));
        selection->SetContinuations(nullptr, &FirstContinuation, &SecondContinuation);
        dialogObject = NewObject("Choice");
        dialog = Cobblecart::AddComponentTo<Cobblecart::ChoiceDialog>(dialogObject);
    }));
    ASSERT_NE(nullptr, slots);
    // Opened: slot 2 marked, code 60 told.
    EXPECT_TRUE(slots->GetSlotShown(Cobblecart::ChoiceDialog::kSlotIndex));
    EXPECT_FALSE(slots->GetSlotActive(Cobblecart::ChoiceDialog::kSlotIndex));
    ASSERT_TRUE(s_Harness->Step([&] { slots->ReleaseSlotState(Cobblecart::ChoiceDialog::kSlotIndex); }));
    EXPECT_FALSE(dialog->get_IsPositive());
    EXPECT_EQ((std::vector<std::int32_t> {60}), s_Codes);
    // The positive button: the first continuation, then the dialog closes (61) and goes.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->OnPositive(nullptr); }));
    EXPECT_EQ((std::vector<int> {1}), s_Continuations);
    EXPECT_EQ((std::vector<std::int32_t> {60, 61}), s_Codes);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(dialogObject));
    // The negative way: the second continuation.
    ASSERT_TRUE(s_Harness->Step([&] {
        dialogObject = NewObject("Choice");
        dialog = Cobblecart::AddComponentTo<Cobblecart::ChoiceDialog>(dialogObject);
        dialog->CloseWithChoice();
    }));
    EXPECT_EQ((std::vector<int> {1, 2}), s_Continuations);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(dialogObject));
    // Without the selection object: negative does nothing more, positive opens the main menu.
    const std::int32_t loads = Flow()->get_LoadCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::DestroyImmediate(selection->get_gameObject());
        dialog = Cobblecart::AddComponentTo<Cobblecart::ChoiceDialog>(NewObject("Choice"));
        dialog->CloseWithChoice();
        EXPECT_EQ(loads, Flow()->get_LoadCount());
        dialog = Cobblecart::AddComponentTo<Cobblecart::ChoiceDialog>(NewObject("Choice"));
        dialog->OnPositive(nullptr);
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(nullptr, &OnCode);
    }));
    EXPECT_EQ((std::vector<int> {1, 2}), s_Continuations);
    EXPECT_EQ(loads + 1, Flow()->get_LoadCount());
    ASSERT_TRUE(WaitForScene(Menus::kMainMenuScene));
}

namespace
{
// The colour property's alpha of a story slide's own material.
float AlphaOf(ZizavEngine::GameObject* object)
{
    return Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object)->get_material()->GetColor(Str(Manifest::Story::kSlideColorProperty)).a;
}
}

// The longer tests' phases, each a check of its own.
struct GameSelectionScreensStartupPhases : GameSelectionScreensStartup
{
    // The first slide fades in with its caption before it moves.
    static void CheckTheSlidesFadeInGlideFadeOutAndATapShowsTheButton(Cobblecart::StorySlideshow* show, const std::vector<ZizavEngine::GameObject*>& slides, const std::vector<ZizavEngine::GameObject*>& children, ZizavEngine::GameObject* button, float target)
    {
        const float startX = show->get_StartX();
        for (int frame = 0; frame < 200 && AlphaOf(slides[0]) < 1.0f; ++frame)
        {
            EXPECT_FLOAT_EQ(startX, slides[0]->get_transform()->get_position().x);
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        EXPECT_TRUE(children[0]->get_activeSelf());
        EXPECT_FALSE(children[1]->get_activeSelf());
        // Then it glides left to 0.15 of its width left of the centre, fades out and goes.
        float lastX = startX;
        bool placed = false;
        for (int frame = 0; frame < 2000 && IsAlive(slides[0]); ++frame)
        {
            const float x = slides[0]->get_transform()->get_position().x;
            // Left every frame; a last step past the target is put back on it.
            EXPECT_TRUE(x <= lastX || x == target) << x << " after " << lastX;
            lastX = x;
            // Once there it stays at the target while it fades out.
            placed = placed || (x == target && AlphaOf(slides[0]) < 1.0f);
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        EXPECT_TRUE(placed);
        ASSERT_FALSE(IsAlive(slides[0]));
        EXPECT_EQ(1, show->currentSlide);
        // The later cue came in its time.
        EXPECT_EQ(3, show->get_CueIndex());
        // A tap shows the continue button before the slides end.
        EXPECT_FALSE(button->get_activeSelf());
        s_Pointer.released = true;
        ASSERT_TRUE(s_Harness->Frames(1));
        s_Pointer.released = false;
        EXPECT_TRUE(button->get_activeSelf());
        // The last slide stays where it stopped; the button shows at the end.
        for (int frame = 0; frame < 4000 && show->currentSlide < 3; ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_EQ(3, show->currentSlide);
        EXPECT_FALSE(IsAlive(slides[1]));
        ASSERT_TRUE(IsAlive(slides[2]));
        EXPECT_FLOAT_EQ(target, slides[2]->get_transform()->get_position().x);
        EXPECT_NEAR(1.0f, AlphaOf(slides[2]), 0.25f);
    }

    // An index chosen by a button is remembered by name and settles at the centre.
    static void CheckAButtonsIndexIsRememberedByNameAndSettlesAtTheCentre(Cobblecart::PageCarousel* carousel)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* button = Cobblecart::AddComponentTo<Cobblecart::PageCarouselButton>(NewObject("CarouselButton"));
            button->carousel = carousel;
            button->index = 7;
            button->SelectInCarousel();
            EXPECT_EQ((*carousel->pageOneItems)[2], carousel->get_Selected());
            EXPECT_EQ(Text((*carousel->pageOneItems)[2]->get_name()), Cobblecart::SaveSettings::GetString(Manifest::Carousel::kPageOneSelectionKey, ""));
            button->index = 9;
            button->StoreAsPageTwoIndex();
            EXPECT_EQ(9, Cobblecart::SaveSettings::GetInt(Manifest::Carousel::kPageTwoIndexKey, 0));
        }));
    }

    // The flip: just before the middle page one is nearly edge-on, at the middle page two is
    // edge-on, at the end page two faces the player; the page is saved.
    static void CheckTheFlipTurnsThePagesAndSavesThePage(Cobblecart::PageCarousel* carousel)
    {
        auto yaw = [](ZizavEngine::GameObject* item) { return ZizavEngine::QuaternionMath::EulerAngles(item->get_transform()->get_localRotation()).y; };
        ASSERT_TRUE(s_Harness->Step([&] {
            carousel->SetFlip(-0.01f);
            EXPECT_FALSE(carousel->get_IsPageTwo());
            EXPECT_NEAR(89.1f, yaw((*carousel->pageOneItems)[0]), 0.05f);
            EXPECT_TRUE((*carousel->pageOneItems)[0]->get_activeSelf());
            carousel->SetFlip(0.0f);
            EXPECT_TRUE(carousel->get_IsPageTwo());
            EXPECT_NEAR(90.0f, yaw((*carousel->pageTwoItems)[0]), 0.05f);
            EXPECT_FALSE((*carousel->pageOneItems)[0]->get_activeSelf());
            EXPECT_TRUE((*carousel->pageTwoItems)[0]->get_activeSelf());
            // The selection moved to the other page's item of the same place (at most its second last).
            EXPECT_EQ((*carousel->pageTwoItems)[1], carousel->get_Selected());
            carousel->SetFlip(1.0f);
            EXPECT_NEAR(0.0f, yaw((*carousel->pageTwoItems)[2]), 0.05f);
            EXPECT_TRUE(Cobblecart::SaveSettings::GetBool(Manifest::Carousel::kPageTwoKey, false));
            carousel->StartFlip(true);
            EXPECT_TRUE(carousel->get_IsFlipping());
        }));
        // A flip takes a fifth of a second, then page one shows again.
        for (int frame = 0; frame < 120 && carousel->get_IsFlipping(); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_FALSE(carousel->get_IsFlipping());
        EXPECT_FALSE(carousel->get_IsPageTwo());
        EXPECT_FLOAT_EQ(-1.0f, carousel->get_FlipPosition());
        EXPECT_TRUE((*carousel->pageOneItems)[0]->get_activeSelf());
    }

    // A narrow row of twelve switches to paging for good: spacing 6.5 and margin 2.0.
    static void CheckANarrowRowPagesAndAFirstItemIsMeasuredByItsSprite(Cobblecart::PageCarousel* carousel, float visible, float w, const std::vector<ZizavEngine::GameObject*>& templates)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* many = plat::do2rur::NewArray<ZizavEngine::GameObject*>(12);
            for (std::int32_t i = 0; i < 12; ++i)
                (*many)[i] = (*carousel->pageOneItems)[i % 3];
            carousel->pageOneItems = many;
            EXPECT_FLOAT_EQ(6.5f, carousel->ComputeSpacing());
            EXPECT_FLOAT_EQ(2.0f, carousel->get_Margin());
            EXPECT_EQ(std::int32_t((visible - 2.0f * (0.5f + 2.0f + w / 2.0f)) / 6.5f) + 1, carousel->get_PageSize());
            // Back to three items: they are spaced from the paging margin, which stays.
            carousel->pageOneItems = ArrayOf<ZizavEngine::GameObject*>({(*many)[0], (*many)[1], (*many)[2]});
            const float spacing = (visible - 2.0f * (0.5f + 2.0f + w / 2.0f)) / 2.0f;
            EXPECT_FLOAT_EQ(spacing >= 6.5f ? 6.0f : 6.5f, carousel->ComputeSpacing());
            EXPECT_FLOAT_EQ(2.0f, carousel->get_Margin());
            // A first item that is a screen-scaled sprite is measured by its sprite (before any
            // quad); a first item with neither lays the row out with no size instead of failing.
            ZizavEngine::GameObject* sprite = NewObject("TestCarouselSprite");
            sprite->SetActive(false);
            Cobblecart::AddComponentTo<Cobblecart::AtlasQuad>(sprite)->quadWidth = 154;
            auto* scaled = Cobblecart::AddComponentTo<Cobblecart::MeshSprite>(sprite);
            scaled->width = 230;
            scaled->height = 100;
            ZizavEngine::GameObject* bare = NewObject("TestCarouselBare");
            bare->SetActive(false);
            carousel->pageOneItems = ArrayOf<ZizavEngine::GameObject*>({sprite, (*many)[1], (*many)[2]});
            carousel->Layout();
            EXPECT_NEAR(230.0f / 768.0f * 20.0f, carousel->get_ItemWidth(), 1e-4f);
            carousel->pageOneItems = ArrayOf<ZizavEngine::GameObject*>({bare, (*many)[1], (*many)[2]});
            carousel->Layout();
            EXPECT_FLOAT_EQ(0.0f, carousel->get_ItemWidth());
            ZizavEngine::Object::Destroy(sprite);
            ZizavEngine::Object::Destroy(bare);
            ZizavEngine::Object::Destroy(carousel->get_gameObject());
            for (ZizavEngine::GameObject* prefab : templates)
                ZizavEngine::Object::Destroy(prefab);
            Cobblecart::SaveSettings::DeleteKey(Manifest::Carousel::kPageTwoKey);
        }));
    }
};

TEST_F(GameSelectionScreensStartup, TheStorySlidesFadeGlideAndGoWithTheirCuesAndContinueMarksTheStorySeen)
{
    // The story runs in the level scene, where the game's sound manager is.
    Cobblecart::LevelManager* level = LoadLevel();
    ASSERT_NE(nullptr, level);
    ZizavEngine::Material* material = SceneMaterial();
    ASSERT_NE(nullptr, material);
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    ASSERT_NE(nullptr, Cobblecart::SoundLibrary::Shared());
    ZizavEngine::AudioSource* soundPrefab = Cobblecart::SoundLibrary::Shared()->get_PickupSound();
    ASSERT_NE(nullptr, soundPrefab);
    ASSERT_NE(nullptr, Flow());
    const std::string seenKey = Text(Flow()->GetCurrentSceneName()) + Manifest::Story::kSeenSuffix;
    Cobblecart::GameProgress::DeleteKey(seenKey);

    std::vector<ZizavEngine::GameObject*> slides;
    std::vector<ZizavEngine::GameObject*> children;
    ZizavEngine::GameObject* button = nullptr;
    Cobblecart::StorySlideshow* show = nullptr;
    const std::int32_t soundsBefore = sounds->get_transform()->get_childCount();
    auto makeShow = [&](std::int32_t firstSlide) {
        slides.clear();
        children.clear();
        ZizavEngine::GameObject* object = NewObject("Story");
        object->SetActive(false);
        show = Cobblecart::AddComponentTo<Cobblecart::StorySlideshow>(object);
        button = NewObject("Continue");
        show->continueButton = button;
        show->slides = plat::do2rur::NewArray<Cobblecart::SlideEntry*>(3);
        for (std::int32_t i = 0; i < 3; ++i)
        {
            ZizavEngine::GameObject* slide = NewObject("Slide");
            Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(slide);
            Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(slide)->set_sharedMaterial(material);
            // 1536 pixels wide: 40 world units, wider than the screen as a story picture is.
            auto* quad = Cobblecart::AddComponentTo<Cobblecart::AtlasQuad>(slide);
            quad->quadWidth = 1536;
            quad->quadHeight = 768;
            // A caption waits hidden until its slide fades in.
            ZizavEngine::GameObject* child = NewObject("Caption", slide);
            Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(child)->set_sharedMaterial(material);
            child->SetActive(false);
            auto* entry = plat::do2rur::New<Cobblecart::SlideEntry>();
            entry->slide = slide;
            entry->speed = 20.0f;
            entry->fadeSpeed = 4.0f;
            (*show->slides)[i] = entry;
            slides.push_back(slide);
            children.push_back(child);
        }
        // Two cues due at once, a silent one and one at a later time.
        auto cue = [](float time, ZizavEngine::AudioSource* sound, float volume) {
            auto* c = plat::do2rur::New<Cobblecart::TimedSoundCue>();
            c->time = time;
            c->sound = sound;
            c->volume = volume;
            return c;
        };
        show->soundCues = ArrayOf<Cobblecart::TimedSoundCue*>({cue(0.0f, soundPrefab, 0.25f), cue(0.0f, nullptr, 1.0f), cue(1.0f, soundPrefab, 0.5f)});
        show->currentSlide = firstSlide;
        object->SetActive(true);
    };
    ASSERT_TRUE(s_Harness->Step([&] { makeShow(0); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Placed at the start, invisible, the button hidden (the story was never seen).
    const float width = float(ZizavEngine::Screen::get_width());
    const float height = float(ZizavEngine::Screen::get_height());
    EXPECT_FLOAT_EQ(20.0f + (width * -10.0f) / height + (width * 4.0f) / height, show->get_StartX());
    EXPECT_FLOAT_EQ(20.0f - 15.0f + 6.0f, show->get_ReferenceStartX());
    EXPECT_FLOAT_EQ(2.0f, slides[2]->get_transform()->get_position().z);
    EXPECT_FALSE(button->get_activeSelf());
    EXPECT_FALSE(children[1]->get_activeSelf());
    EXPECT_NEAR(0.0f, AlphaOf(slides[1]), 1e-6f);
    // The two cues due at once play one frame apart (the first with the first frame); the silent
    // one plays nothing.
    EXPECT_EQ(1, show->get_CueIndex());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, show->get_CueIndex());
    ASSERT_EQ(soundsBefore + 1, sounds->get_transform()->get_childCount());
    auto* played = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(sounds->get_transform()->GetChild(soundsBefore)->get_gameObject());
    ASSERT_NE(nullptr, played);
    EXPECT_FLOAT_EQ(0.25f, played->get_volume());

    // The slides stop 0.15 of their width left of the centre.
    const float target = -0.15f * 40.0f;
    ASSERT_NO_FATAL_FAILURE(GameSelectionScreensStartupPhases::CheckTheSlidesFadeInGlideFadeOutAndATapShowsTheButton(show, slides, children, button, target));

    // A story started at its third slide counts the two slides before it as already shown.
    float durations = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(show->get_gameObject());
        ZizavEngine::Object::Destroy(slides[2]);
        ZizavEngine::Object::Destroy(button);
        makeShow(2);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { durations = show->GetSlideDuration(0) + show->GetSlideDuration(1); }));
    // Speed factor (startX - target) / (referenceStartX - target) on this screen.
    const float factor = (show->get_StartX() - target) / (show->get_ReferenceStartX() - target);
    EXPECT_NEAR(std::fabs(show->get_StartX() - target) / (factor * 20.0f) * 2.0f + 2.0f * 2.0f / 4.0f, durations, 1e-4f);
    EXPECT_GE(show->get_Elapsed(), durations);
    EXPECT_LT(show->get_Elapsed(), durations + 0.2f);
    EXPECT_TRUE(IsAlive(slides[0]));
    EXPECT_TRUE(IsAlive(slides[1]));

    // Continuing to the group screen marks the story seen.
    ASSERT_TRUE(s_Harness->Step([&] {
        show->nextStep = Cobblecart::StorySlideshow::kStepGroupScreen;
        show->Continue();
    }));
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(seenKey, 0));
    ASSERT_TRUE(WaitForScene(Menus::kEpisodeSelectScene));
    Cobblecart::GameProgress::DeleteKey(seenKey);
}

// A new player's first level press plays the story: its slides fade in, glide and give way to
// the next with the chimes on their times, a tap shows the continue button, and continuing opens
// the level that was pressed. The story counts as played from its start.
TEST_F(GameSelectionScreensStartup, TheFirstLevelPressedPlaysTheStoryWhoseSlidesAdvanceAndWhoseContinueOpensThatLevel)
{
    namespace Story = Manifest::StoryScene;
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Story::kCutsceneSeenKey); }));
    ASSERT_TRUE(ShowMainMenu());
    auto* menu = FirstOf<Cobblecart::MainMenu>();
    ASSERT_NE(nullptr, menu);
    ZizavEngine::Transform* play = menu->mainPanel->get_transform()->Find(Str(Menus::kPlayButton));
    ASSERT_NE(nullptr, play);
    ASSERT_TRUE(TapShownObject(*s_Harness, play->get_gameObject(), 0));
    ASSERT_TRUE(WaitForScene(Menus::kEpisodeSelectScene));
    auto* episodes = FirstOf<Cobblecart::LevelPageScroller>();
    ASSERT_NE(nullptr, episodes);
    ASSERT_TRUE(TapShownObject(*s_Harness, episodes->GetEpisodeButton(0)->get_gameObject(), 0));
    ASSERT_TRUE(WaitForScene(Menus::kLevelSelectScene));
    auto* levels = FirstOf<Cobblecart::EpisodeSelectionScreen>();
    ASSERT_NE(nullptr, levels);
    ASSERT_NE(nullptr, levels->cutscene);
    EXPECT_TRUE(levels->cutscene->hasCutscene);
    ASSERT_TRUE(TapShownObject(*s_Harness, levels->GetLevelButton(0), 0));
    ASSERT_TRUE(WaitForScene(Story::kScene)) << ActiveScene();
    EXPECT_EQ(Cobblecart::kFlowCutscene, Flow()->get_State());
    EXPECT_EQ(0, Flow()->get_CurrentLevelIndex());
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Story::kCutsceneSeenKey, false));

    auto* show = FirstOf<Cobblecart::StorySlideshow>();
    ASSERT_NE(nullptr, show);
    ZizavEngine::GameObject* slides[Story::kSlideCount] = {};
    for (int i = 0; i < Story::kSlideCount; ++i)
    {
        slides[i] = ZizavEngine::GameObject::Find(Str(Story::kSlideNames[i]));
        ASSERT_NE(nullptr, slides[i]) << Story::kSlideNames[i];
        // Drawn pictures as wide as the story's quads.
        auto* quad = Cobblecart::GetComponentOf<Cobblecart::AtlasQuad>(slides[i]);
        ASSERT_NE(nullptr, quad);
        EXPECT_FLOAT_EQ(40.0f, quad->GetWorldSize().x);
        ZizavEngine::Texture* picture = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(slides[i])->get_sharedMaterial()->get_mainTexture();
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(Story::kSlideTexture[0], picture->get_width());
    }
    ZizavEngine::GameObject* button = show->continueButton;
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->get_activeSelf());
    // The first slide fades in with its caption, in the game's font and text.
    ZizavEngine::Transform* caption = slides[0]->get_transform()->Find(Str(Story::kCaption));
    ASSERT_NE(nullptr, caption);
    // Its chime comes in its time, through the run's sound manager (made by the story when no
    // level came before).
    bool heard = false;
    for (int frame = 0; frame < 300 && AlphaOf(slides[0]) < 1.0f; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        if (!heard && show->get_CueIndex() == 1)
        {
            Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
            heard = sounds != nullptr && sounds->GetSoundCount() > 0;
        }
    }
    EXPECT_TRUE(heard);
    EXPECT_GE(AlphaOf(slides[0]), 1.0f);
    EXPECT_TRUE(caption->get_gameObject()->get_activeSelf());
    auto* text = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(caption->get_gameObject());
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(Story::kSlideCaptions[0], Text(text->get_text()));
    EXPECT_EQ(1, show->get_CueIndex());
    // Then it glides to its place, fades out and goes; the second slide is next, the second chime
    // came in its time.
    // Its caption reads whole inside the screen all the while, and would on a 4:3 screen too.
    const float target = -0.15f * 40.0f;
    const float halfView = Menus::kViewHalfHeight * float(ZizavEngine::Screen::get_width()) / float(ZizavEngine::Screen::get_height());
    auto* captionDrawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(caption->get_gameObject());
    ASSERT_NE(nullptr, captionDrawn);
    float lastX = slides[0]->get_transform()->get_position().x;
    int cut = 0;
    for (int frame = 0; frame < 3000 && IsAlive(slides[0]); ++frame)
    {
        const float x = slides[0]->get_transform()->get_position().x;
        EXPECT_TRUE(x <= lastX || x == target) << x << " after " << lastX;
        lastX = x;
        const ZizavEngine::Bounds bounds = captionDrawn->get_bounds();
        if (bounds.get_max().x > Menus::kCameraPosition[0] + halfView || bounds.get_min().x < Menus::kCameraPosition[0] - halfView)
            ++cut;
        EXPECT_LT(bounds.get_max().x - bounds.get_min().x, 2.0f * Menus::kViewHalfHeight * 4.0f / 3.0f);
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_EQ(0, cut) << "frames with the caption cut by the screen's edge";
    ASSERT_FALSE(IsAlive(slides[0]));
    EXPECT_EQ(1, show->currentSlide);
    EXPECT_EQ(2, show->get_CueIndex());
    EXPECT_GE(show->get_Elapsed(), Story::kCueTimes[1]);
    for (int frame = 0; frame < 300 && AlphaOf(slides[1]) < 1.0f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_LT(slides[1]->get_transform()->get_position().x, show->get_StartX() + 1e-4f);
    EXPECT_FALSE(button->get_activeSelf());

    // A tap shows the continue button; continuing opens the pressed level and marks the story seen.
    ASSERT_TRUE(PassTheStoryIfShown(*s_Harness));
    for (int frame = 0; frame < 3000 && (ActiveScene() != Level::kSceneName || AllOf<Cobblecart::LevelManager>().empty()); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Level::kSceneName, ActiveScene());
    EXPECT_EQ(0, Flow()->get_CurrentLevelIndex());
    EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(std::string(Story::kScene) + Manifest::Story::kSeenSuffix, 0));
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(std::string(Story::kScene) + Manifest::Story::kSeenSuffix); }));
}

TEST_F(GameSelectionScreensStartup, TheCarouselLaysOutDragsCoastsSettlesAndFlipsItsPages)
{
    ASSERT_TRUE(ShowMainMenu());
    ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_NE(nullptr, camera);
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    Cobblecart::PageCarousel* carousel = nullptr;
    std::vector<ZizavEngine::GameObject*> templates;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* root = NewObject("Carousel");
        root->SetActive(false);
        root->set_layer(camera->get_gameObject()->get_layer());
        // In front of the menu, so that presses reach the items first.
        root->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, eye.y, eye.z + 2.0f});
        NewObject(Manifest::Carousel::kContainerChild, root);
        // Items of 154 pixels: about 4 world units, with a collider to be pressed on.
        auto item = [&](const char* name) {
            ZizavEngine::GameObject* prefab = NewObject(name);
            prefab->set_layer(camera->get_gameObject()->get_layer());
            auto* quad = Cobblecart::AddComponentTo<Cobblecart::AtlasQuad>(prefab);
            quad->quadWidth = 154;
            quad->quadHeight = 154;
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(prefab)->set_size(ZizavEngine::Vector3 {4.0f, 4.0f, 1.0f});
            Cobblecart::AddComponentTo<Cobblecart::CarouselItem>(prefab);
            prefab->SetActive(false);
            templates.push_back(prefab);
            return prefab;
        };
        carousel = Cobblecart::AddComponentTo<Cobblecart::PageCarousel>(root);
        carousel->pageOneItems = ArrayOf<ZizavEngine::GameObject*>({item("A0"), item("A1"), item("A2")});
        carousel->pageTwoItems = ArrayOf<ZizavEngine::GameObject*>({item("B0"), item("B1"), item("B2")});
        carousel->leadItems = plat::do2rur::NewArray<ZizavEngine::GameObject*>(0);
        for (ZizavEngine::GameObject* prefab : templates)
            prefab->SetActive(true);
        root->SetActive(true);
        // The scene's prefabs are templates; the carousel shows copies of them.
        for (ZizavEngine::GameObject* prefab : templates)
            prefab->SetActive(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(carousel, Cobblecart::PageCarousel::get_Instance());
    ZizavEngine::Transform* row = carousel->get_Container()->get_transform();
    auto* first = (*carousel->pageOneItems)[0];
    EXPECT_NE(templates[0], first);
    EXPECT_EQ(row, first->get_transform()->get_parent());
    EXPECT_EQ(carousel, Cobblecart::GetComponentOf<Cobblecart::CarouselItem>(first)->carousel);
    EXPECT_FALSE((*carousel->pageTwoItems)[0]->get_activeSelf());
    // A screen wide enough for three items: spaced exactly 6.0 (the defaults' minimum and maximum).
    const float w = carousel->get_ItemWidth();
    EXPECT_NEAR(154.0f / 768.0f * 20.0f, w, 1e-4f);
    const float visible = camera->get_orthographicSize() * 2.0f * float(ZizavEngine::Screen::get_width()) / float(ZizavEngine::Screen::get_height());
    ASSERT_GE((visible - 2.0f * (0.5f + 0.65f + w / 2.0f)) / 2.0f, 6.0f);
    EXPECT_FLOAT_EQ(6.0f, carousel->ComputeSpacing());
    EXPECT_FLOAT_EQ(w / 2.0f + 6.0f * 2.0f, (*carousel->pageOneItems)[2]->get_transform()->get_localPosition().x);
    EXPECT_EQ(first, carousel->get_Selected());
    EXPECT_FLOAT_EQ(-w / 2.0f, row->get_localPosition().x);
    EXPECT_FLOAT_EQ(6.0f * 3.0f - w / 2.0f, carousel->get_ContentWidth());
    // The touch band lies strictly between a tenth and eight tenths of the height.
    const float height = float(ZizavEngine::Screen::get_height());
    EXPECT_FALSE(Cobblecart::PageCarousel::IsInTouchBand(0.1f * height));
    EXPECT_TRUE(Cobblecart::PageCarousel::IsInTouchBand(0.1f * height + 0.5f));
    EXPECT_TRUE(Cobblecart::PageCarousel::IsInTouchBand(0.5f * height));
    EXPECT_FALSE(Cobblecart::PageCarousel::IsInTouchBand(0.8f * height));

    // A press on the second item selects it; a drag of one unit to the left, released, coasts
    // 1.0, 0.9, 0.81, ... and then the selection settles at the centre.
    const float width = float(ZizavEngine::Screen::get_width());
    auto pointerAt = [&](ZizavEngine::Vector3 world) {
        const ZizavEngine::Vector3 screen = camera->WorldToScreenPoint(world);
        return ZizavEngine::Vector3 {screen.x * kScreenWidth / width, screen.y * kScreenHeight / height, 0.0f};
    };
    auto* second = (*carousel->pageOneItems)[1];
    // Every item full size, so every one takes presses.
    carousel->scaleCurve = ZizavEngine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(s_Harness->Frames(1));
    const ZizavEngine::Vector3 at = second->get_transform()->get_position();
    s_Pointer = Cobblecart::PointerRecord {};
    s_Pointer.position = pointerAt(at);
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    s_Pointer.touchCount = 1;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(second, carousel->get_Selected());
    s_Pointer.position = pointerAt(ZizavEngine::Vector3 {at.x - 1.0f, at.y, at.z});
    const float beforeDrag = row->get_localPosition().x;
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(-1.0f, carousel->get_Velocity(), 0.01f);
    EXPECT_NEAR(beforeDrag - 1.0f, row->get_localPosition().x, 0.01f);
    const float dragged = carousel->get_Velocity();
    s_Pointer.released = true;
    s_Pointer.held = false;
    s_Pointer.touchCount = 0;
    float x = row->get_localPosition().x;
    float expected = dragged;
    for (int frame = 0; frame < 4; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_NEAR(expected, row->get_localPosition().x - x, 1e-4f) << frame;
        x = row->get_localPosition().x;
        expected -= expected / 10.0f;
    }
    for (int frame = 0; frame < 300; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, carousel->get_Selected());
    EXPECT_NEAR(0.0f, carousel->get_Selected()->get_transform()->get_position().x, 0.01f);
    // With the shrinking curve the centre item is full size and pressable, the others not.
    carousel->scaleCurve = ZizavEngine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::GameObject* centre = carousel->get_Selected();
    EXPECT_NEAR(1.0f, centre->get_transform()->get_localScale().x, 0.01f);
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(centre)->get_enabled());
    auto* last = (*carousel->pageOneItems)[2];
    EXPECT_LT(last->get_transform()->get_localScale().x, 0.98f);
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(last)->get_enabled());

    ASSERT_NO_FATAL_FAILURE(GameSelectionScreensStartupPhases::CheckAButtonsIndexIsRememberedByNameAndSettlesAtTheCentre(carousel));

    ASSERT_NO_FATAL_FAILURE(GameSelectionScreensStartupPhases::CheckTheFlipTurnsThePagesAndSavesThePage(carousel));

    ASSERT_NO_FATAL_FAILURE(GameSelectionScreensStartupPhases::CheckANarrowRowPagesAndAFirstItemIsMeasuredByItsSprite(carousel, visible, w, templates));
    s_Pointer = Cobblecart::PointerRecord {};
    ASSERT_TRUE(s_Harness->Frames(1));
}

namespace
{
// A quad of the layout's atlas on an object of its own, with the filter and renderer it draws with.
Cobblecart::Contraption::AtlasQuad* NewLayoutQuad(const char* name, std::int32_t atlas, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    ZizavEngine::GameObject* object = NewObject(name);
    Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(object);
    Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
    auto* quad = Cobblecart::AddComponentTo<Cobblecart::Contraption::AtlasQuad>(object);
    quad->atlasWidth = atlas;
    quad->atlasHeight = atlas;
    quad->x = x;
    quad->y = y;
    quad->width = w;
    quad->height = h;
    return quad;
}
}

TEST_F(GameSelectionScreensStartup, LayoutAtlasQuadsAreBuiltAtStartWhereTheirRectanglesLieInTheAtlasAtTheLayoutScale)
{
    using Cobblecart::Contraption::AtlasQuad;
    AtlasQuad* first = nullptr;
    AtlasQuad* second = nullptr;
    AtlasQuad* kept = nullptr;
    ZizavEngine::Mesh* own = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A 16-pixel-wide strip the screen's height, from the atlas's corner, and its neighbour.
        first = NewLayoutQuad("TestLayoutQuadA", 1024, 0, 0, 16, 768);
        second = NewLayoutQuad("TestLayoutQuadB", 1024, 16, 0, 16, 768);
        kept = NewLayoutQuad("TestLayoutQuadKept", 1024, 0, 0, 16, 16);
        own = plat::do2rur::New<ZizavEngine::Mesh>();
        Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(kept->get_gameObject())->set_sharedMesh(own);
        // Nothing before start-up.
        EXPECT_EQ(nullptr, first->get_Mesh());
        EXPECT_EQ(16, first->cellWidth);
        EXPECT_EQ(16, first->cellHeight);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Mesh* mesh = first->get_Mesh();
        ASSERT_TRUE(IsAlive(mesh));
        EXPECT_EQ(mesh, Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(first->get_gameObject())->get_sharedMesh());
        EXPECT_EQ(std::string("AtlasQuad_16x768"), mesh->get_name()->ToUtf8());
        // The atlas centre is the origin: its corner lies 1024 pixels (40/3 units) down and left.
        const float left = -1024.0f * 10.0f / 768.0f;
        const float expected[4][2] = {{left, left}, {left, left + 20.0f}, {left + 32.0f * 10.0f / 768.0f, left + 20.0f}, {left + 32.0f * 10.0f / 768.0f, left}};
        plat::do2rur::Array<ZizavEngine::Vector3>* vertices = mesh->get_vertices();
        ASSERT_EQ(4, vertices->Length());
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(expected[i][0], (*vertices)[i].x, 1e-4f) << i;
            EXPECT_NEAR(expected[i][1], (*vertices)[i].y, 1e-4f) << i;
            EXPECT_FLOAT_EQ(0.0f, (*vertices)[i].z) << i;
        }
        // The screen's height of layout pixels is 20 units high.
        const ZizavEngine::Vector2 size = first->GetWorldSize();
        EXPECT_NEAR(20.0f, size.y, 1e-5f);
        EXPECT_NEAR(16.0f * 20.0f / 768.0f, size.x, 1e-5f);
        // Both triangles face the camera (clockwise seen along +z).
        plat::do2rur::Array<std::int32_t>* triangles = mesh->get_triangles();
        ASSERT_EQ(6, triangles->Length());
        for (int t = 0; t < 2; ++t)
        {
            const ZizavEngine::Vector3 a = (*vertices)[(*triangles)[3 * t]], b = (*vertices)[(*triangles)[3 * t + 1]], c = (*vertices)[(*triangles)[3 * t + 2]];
            EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << t;
        }
        // The rectangle's texture coordinates, each corner pulled in by half a texel of 1024.
        const float low = 0.5f / 1024.0f, high = 16.0f / 1024.0f - 0.5f / 1024.0f;
        const float uv[4][2] = {{low, low}, {low, high}, {high, high}, {high, low}};
        plat::do2rur::Array<ZizavEngine::Vector2>* uvs = mesh->get_uv();
        ASSERT_EQ(4, uvs->Length());
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(uv[i][0], (*uvs)[i].x, 1e-7f) << i;
            EXPECT_NEAR(uv[i][1], (*uvs)[i].y, 1e-7f) << i;
        }
        EXPECT_NEAR(low, first->uvRect.m_XMin, 1e-7f);
        EXPECT_NEAR(high - low, first->uvRect.m_Width, 1e-7f);
        // The neighbour in the atlas is the neighbour in the scene.
        plat::do2rur::Array<ZizavEngine::Vector3>* next = second->get_Mesh()->get_vertices();
        EXPECT_NEAR((*vertices)[2].x, (*next)[0].x, 1e-5f);
        EXPECT_NEAR((*vertices)[0].y, (*next)[0].y, 1e-5f);
        // A filter that came with a mesh keeps it, and the quad has no coordinates yet.
        EXPECT_EQ(own, Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(kept->get_gameObject())->get_sharedMesh());
        EXPECT_EQ(nullptr, kept->get_Mesh());
        EXPECT_FLOAT_EQ(0.0f, kept->uvRect.m_Width);
        EXPECT_FLOAT_EQ(0.0f, kept->uvRect.m_Height);
    }));

    // Fitted to a 256 x 128 texture in a 512-pixel atlas, a 64 x 32 rectangle becomes 32 x 8
    // layout pixels and the quad is rebuilt at that size.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* material = plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(Str(Manifest::Shaders::kSprite)));
        material->set_mainTexture(plat::do2rur::New<ZizavEngine::Texture2D>(256, 128));
        Cobblecart::GetComponentOf<ZizavEngine::MeshRenderer>(kept->get_gameObject())->set_sharedMaterial(material);
        kept->atlasWidth = 512;
        kept->atlasHeight = 512;
        kept->x = 128;
        kept->y = 256;
        kept->cellWidth = 64;
        kept->cellHeight = 32;
        // In play the edit-time refresh leaves the sizes alone.
        kept->EditorRefresh();
        EXPECT_EQ(0, kept->fittedWidth);
        EXPECT_EQ(16, kept->width);
        kept->FitToTexture();
        EXPECT_EQ(32, kept->fittedWidth);
        EXPECT_EQ(8, kept->fittedHeight);
        EXPECT_EQ(32, kept->width);
        EXPECT_EQ(8, kept->height);
        ZizavEngine::Mesh* rebuilt = kept->get_Mesh();
        ASSERT_TRUE(IsAlive(rebuilt));
        EXPECT_NE(own, rebuilt);
        EXPECT_EQ(rebuilt, Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(kept->get_gameObject())->get_sharedMesh());
        EXPECT_EQ(std::string("AtlasQuad_32x8"), rebuilt->get_name()->ToUtf8());
        plat::do2rur::Array<ZizavEngine::Vector3>* vertices = rebuilt->get_vertices();
        EXPECT_NEAR((2.0f * 128.0f - 512.0f) * 10.0f / 768.0f, (*vertices)[0].x, 1e-5f);
        EXPECT_NEAR(0.0f, (*vertices)[0].y, 1e-5f);
        EXPECT_NEAR(8.0f * 20.0f / 768.0f, (*vertices)[1].y, 1e-5f);
        // Half a texel of 1024 in a 512 atlas: 0.5 / (512 x 2).
        EXPECT_NEAR(128.0f / 512.0f + 0.5f / 1024.0f, kept->uvRect.m_XMin, 1e-7f);
        EXPECT_NEAR(256.0f / 512.0f + 0.5f / 1024.0f, kept->uvRect.m_YMin, 1e-7f);
        EXPECT_NEAR(64.0f / 512.0f - 1.0f / 1024.0f, kept->uvRect.m_Width, 1e-7f);
        EXPECT_NEAR(32.0f / 512.0f - 1.0f / 1024.0f, kept->uvRect.m_Height, 1e-7f);
        for (AtlasQuad* quad : {first, second, kept})
            ZizavEngine::Object::Destroy(quad->get_gameObject());
    }));
}
}
}
