// The level catalogue on the player and the default data set: the shipped level select keeps the
// one the flow's part catalogue holds, and a button's call starts a level it lists; the catalogue
// finds the first record of a name and the part catalogue asks it. Runs in a process of its own.
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/testing/LevelSelectTesting.h"
#include "Scripts/Game/testing/StoryTesting.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/ui/MethodInvocation.h"

#include <algorithm>
#include <cmath>

namespace game_level_catalogue_startup_tests
{
namespace
{
using namespace flow_testing;
using namespace level_select_testing;

// The flow suite's booted player; its checks look at the screens' objects, never at their
// pictures.
class GameLevelCatalogueStartup : public GameFlowStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }
};

// The shipped level select keeps the level catalogue the flow's part catalogue holds, on its own
// object under the flow's: the episode's levels in order, each saved under its own name; an open
// level's button's call (the screen's method with the level's name) starts that level.
TEST_F(GameLevelCatalogueStartup, TheLevelSelectKeepsThePartCataloguesLevelCatalogueAndAButtonsCallStartsItsLevel)
{
    namespace Menus = Manifest::Menus;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(1);
    ASSERT_NE(nullptr, flow);
    const std::string first = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 0)), second = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 1));
    const bool keptFirst = Cobblecart::GameProgress::GetPrefixedBoolB(first), keptSecond = Cobblecart::GameProgress::GetPrefixedBoolB(second);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetPrefixedBoolB(first, true);
        Cobblecart::GameProgress::SetPrefixedBoolB(second, true);
    }));
    Cobblecart::EpisodeSelectionScreen* screen = ShowLevelSelect(*s_Harness, flow);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(WaitForPageRest(*s_Harness, screen));

    Cobblecart::LevelCatalog* parts = flow->get_LevelData();
    ASSERT_NE(nullptr, parts);
    Cobblecart::LevelCatalogue* levels = parts->get_LevelCatalogue();
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(Manifest::Episode::kLevelCatalogueObject, Text(levels->get_gameObject()->get_name()));
    ASSERT_NE(nullptr, levels->get_transform()->get_parent());
    EXPECT_EQ(flow->get_gameObject(), levels->get_transform()->get_parent()->get_gameObject());
    ASSERT_NE(nullptr, screen->levelSelect);
    EXPECT_EQ(levels, screen->levelSelect->catalogue);
    EXPECT_EQ(levels->get_Levels(), screen->levelSelect->get_Levels());
    Cobblecart::EpisodeData* episode = parts->GetEpisode(0);
    ASSERT_NE(nullptr, episode);
    ASSERT_EQ(episode->ListedLevelCount(), levels->get_Levels()->Length());
    for (std::int32_t i = 0; i < levels->get_Levels()->Length(); ++i)
    {
        Cobblecart::LevelRecord* record = (*levels->get_Levels())[i];
        ASSERT_NE(nullptr, record) << i;
        EXPECT_EQ(Text(episode->GetLevel(i)->name), Text(record->name)) << i;
        EXPECT_EQ(Text(record->name), Text(record->get_BaseName())) << i;
        EXPECT_EQ(i, levels->IndexOfLevel(record->name)) << i;
    }
    EXPECT_EQ(0, static_cast<int>(levels->get_ExtraRecords()->Length()));
    EXPECT_EQ(second, Text(screen->levelSelect->GetLevelBaseName(System::String::New(second.c_str()))));
    EXPECT_EQ(Menus::DefaultLevelBaseName, Text(screen->levelSelect->GetLevelBaseName(System::String::New("Nowhere"))));

    // The call a level button makes: the screen's method of the name, with the level's name.
    auto* button = Cobblecart::GetComponentOf<Cobblecart::LevelButton>(screen->GetLevelButton(1));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(screen->levelSelect, button->levelSelect);
    EXPECT_TRUE(button->get_IsPlayable());
    auto* call = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(screen->levelSelect), System::String::New(Menus::LevelSelectMethodName),
        static_cast<System::Object*>(button->levelName));
    // The flow starts only a level its catalogue lists, even one the episode has.
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(flow->StartLevel(System::String::New("Nowhere")));
        plat::do2rur::Array<Cobblecart::LevelRecord*>* all = levels->levels;
        levels->levels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(1);
        (*levels->levels)[0] = (*all)[0];
        EXPECT_FALSE(flow->StartLevel(button->levelName));
        levels->levels = all;
    }));
    EXPECT_FALSE(Cobblecart::LoadingScreen::get_IsLoading());
    Cobblecart::LevelManager* before = CurrentLevel();
    ASSERT_TRUE(s_Harness->Step([&] { call->Invoke(); }));
    Cobblecart::LevelManager* level = WaitForBuilding(before);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(second, Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    EXPECT_EQ(1, Cobblecart::LevelSetup::Of(level)->get_LevelIndex());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetPrefixedBoolB(first, keptFirst);
        Cobblecart::GameProgress::SetPrefixedBoolB(second, keptSecond);
    }));
}

// The level catalogue answers the first record whose name is the same text (ordinal: case and
// spaces count); it starts empty; the part catalogue finds levels through the one it holds, and
// nothing once that is gone.
TEST_F(GameLevelCatalogueStartup, TheLevelCatalogueFindsTheFirstRecordOfTheSameNameAndThePartCatalogueAsksIt)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelCatalog* parts = flow->get_LevelData();
    ASSERT_NE(nullptr, parts);
    Cobblecart::LevelCatalogue* kept = parts->levelCatalogue;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLevelCatalogue"));
        auto* catalogue = Cobblecart::AddComponentTo<Cobblecart::LevelCatalogue>(object);
        ASSERT_NE(nullptr, catalogue);
        ASSERT_NE(nullptr, catalogue->get_Levels());
        ASSERT_NE(nullptr, catalogue->get_ExtraRecords());
        EXPECT_EQ(0, catalogue->get_Levels()->Length());
        EXPECT_EQ(0, catalogue->get_ExtraRecords()->Length());
        EXPECT_EQ(-1, catalogue->IndexOfLevel(System::String::New("Meadow")));

        const char* names[] = {"Meadow", "Brook", "Meadow", ""};
        catalogue->levels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(4);
        catalogue->extraRecords = plat::do2rur::NewArray<Cobblecart::ExtraRecord*>(4);
        for (std::int32_t i = 0; i < 4; ++i)
        {
            (*catalogue->levels)[i] = plat::do2rur::New<Cobblecart::LevelRecord>();
            (*catalogue->levels)[i]->name = System::String::New(names[i]);
            (*catalogue->extraRecords)[i] = plat::do2rur::New<Cobblecart::ExtraRecord>();
            (*catalogue->extraRecords)[i]->name = System::String::New(names[3 - i]);
        }
        struct Case
        {
            const char* name;
            std::int32_t level;
            std::int32_t extra;
        };
        for (const Case& c : {Case {"Meadow", 0, 1}, Case {"Brook", 1, 2}, Case {"", 3, 0}, Case {"meadow", -1, -1}, Case {"Brook ", -1, -1}, Case {"Nowhere", -1, -1}})
        {
            System::String* name = System::String::New(c.name);
            EXPECT_EQ(c.level, catalogue->IndexOfLevel(name)) << c.name;
            EXPECT_EQ(c.level >= 0 ? (*catalogue->levels)[c.level] : nullptr, catalogue->FindLevel(name)) << c.name;
            EXPECT_EQ(c.extra >= 0 ? (*catalogue->extraRecords)[c.extra] : nullptr, catalogue->FindExtraRecord(name)) << c.name;
        }
        EXPECT_EQ(-1, catalogue->IndexOfLevel(nullptr));
        EXPECT_EQ(nullptr, catalogue->FindExtraRecord(nullptr));

        parts->levelCatalogue = catalogue;
        EXPECT_EQ(catalogue, parts->get_LevelCatalogue());
        EXPECT_EQ((*catalogue->levels)[1], parts->FindLevel(System::String::New("Brook")));
        ZizavEngine::Object::DestroyImmediate(object);
        EXPECT_EQ(nullptr, parts->get_LevelCatalogue());
        EXPECT_EQ(nullptr, parts->FindLevel(System::String::New("Brook")));
    }));
    ASSERT_TRUE(s_Harness->Step([&] { parts->levelCatalogue = kept; }));
    EXPECT_NE(nullptr, parts->FindLevel(System::String::New(Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 0)).c_str())));
}

// An episode counts the levels it has in all, which its list may not hold every one of yet: the
// flow enters the levels the list holds, and has not all of them. A new episode's lists are
// empty, never null, and its levels load the alternate scene.
TEST_F(GameLevelCatalogueStartup, AnEpisodeCountsItsLevelsInAllAndTheFlowEntersTheOnesItsListHolds)
{
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::LevelCatalog* parts = flow->get_LevelData();
    ASSERT_NE(nullptr, parts);
    Cobblecart::EpisodeData* episode = parts->GetEpisode(0);
    ASSERT_NE(nullptr, episode);
    ASSERT_NE(nullptr, episode->get_Levels());
    const std::int32_t listed = episode->get_Levels()->Length();
    EXPECT_EQ(listed, episode->get_LevelCount());
    EXPECT_EQ(listed, flow->get_LevelCount());
    EXPECT_TRUE(flow->get_HasAllLevels());

    const std::int32_t kept = episode->levelCount;
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->levelCount = listed + 5;
        flow->EnterEpisode(0);
    }));
    EXPECT_EQ(listed + 5, episode->get_LevelCount());
    EXPECT_EQ(listed, flow->get_LevelCount());
    EXPECT_FALSE(flow->get_HasAllLevels());
    ASSERT_TRUE(s_Harness->Step([&] {
        episode->levelCount = kept;
        flow->EnterEpisode(0);
    }));
    EXPECT_TRUE(flow->get_HasAllLevels());

    auto* fresh = plat::do2rur::New<Cobblecart::EpisodeData>();
    ASSERT_NE(nullptr, fresh->get_Levels());
    ASSERT_NE(nullptr, fresh->get_StarRequirements());
    EXPECT_EQ(0, fresh->get_Levels()->Length());
    EXPECT_EQ(0, fresh->get_StarRequirements()->Length());
    EXPECT_TRUE(fresh->usesAlternateScene);
    EXPECT_EQ(0, fresh->get_LevelCount());
}
}
}
