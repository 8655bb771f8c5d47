// The main menu's settings panel on the player and the default data set: its layout keeps the
// link buttons' places and lays them out for the build and the language each time a menu makes
// the panel; its links open through it.
#include "Content/Manifest/Config.h"
#include "Content/Manifest/menus/MenuLinks.h"
#include "Content/Manifest/menus/MenuPanelLayout.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/Screens.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game_settings_layout_startup_tests
{
namespace
{
namespace Links = Manifest::MenuLinks;
namespace Names = Manifest::MenuPanelLayout;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;

// The game is booted once for the whole suite and shared through static members, so anything a
// test changes in the running player stays changed until it is put back.
class GameSettingsLayoutStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-settingslayout-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        // A fatal assertion returns from the function at once, which is why it is the last step:
        // both pointers are already set for the teardown.
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        // The player ends before its bundle is removed, because the harness was built on that
        // bundle.
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameSettingsLayoutStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameSettingsLayoutStartup::s_Harness = nullptr;

ZizavEngine::Transform* ChildOf(ZizavEngine::GameObject* panel, const char* name)
{
    return panel->get_transform()->Find(System::String::New(name));
}

TEST_F(GameSettingsLayoutStartup, TheSettingsPanelLaysItsLinksOutForTheBuildAndTheLanguage)
{
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    // Rows 4 and 5 of the button table supply x and y for the two link buttons; z is fixed at
    // zero.
    const Vector3 homeA {Links::kButtonAt[4][0], Links::kButtonAt[4][1], 0.0f};
    const Vector3 homeB {Links::kButtonAt[5][0], Links::kButtonAt[5][1], 0.0f};
    // Each row pairs a language and a build kind with the expected result. Only the x of shift is
    // compared later, and the review row never reaches that comparison.
    const struct Case
    {
        const char* name;
        const char* language;
        bool reviewBuild;
        bool gapShown;
        Vector3 shift;
    } cases[] = {
        {"as shipped", Manifest::Screens::kDefaultCode, false, true, {0.0f, 0.0f, 0.0f}},
        {"shifted language", Names::ShiftLanguageCode, false, false, {-Cobblecart::MenuPanelLayout::kShift, 0.0f, 0.0f}},
        {"review build", Manifest::Screens::kDefaultCode, true, false, {0.0f, 0.0f, 0.0f}},
    };
    Cobblecart::GameConfigData* settings = nullptr;
    System::String* text1 = nullptr;
    // The original Text1 is kept before any case replaces it, so that the other cases and the
    // final step can put it back.
    ASSERT_TRUE(s_Harness->Step([&] {
        settings = Cobblecart::GameConfig::get_Settings();
        text1 = settings->Text1;
    }));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The menu makes its panel anew of the prefab; the layout runs as the panel first opens.
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->SetLanguage(System::String::New(c.language));
            settings->Text1 = c.reviewBuild ? System::String::New(Manifest::Config::kText1FixedValue) : text1;
        }));
        ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kMainMenuScene));
        // The menu is fetched again after each scene load, since a pointer from the previous pass
        // would refer to the earlier scene's menu.
        Cobblecart::MainMenu* menu = WaitForMenu(*s_Harness);
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(s_Harness->Step([&] { menu->OnMenuButton(Cobblecart::MainMenu::kOpenSettings, 0); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        ZizavEngine::GameObject* panel = menu->settingsPanel;
        ASSERT_TRUE(IsAlive(panel) && panel->get_activeInHierarchy());
        auto* layout = Cobblecart::GetComponentOf<Cobblecart::MenuPanelLayout>(panel);
        ASSERT_TRUE(IsAlive(layout)) << "the settings panel has no layout";
        // The recorded homes must match the table in all three cases. In the shifted one the
        // button moves to homeA.x - kShift while homePositionA still equals homeA.
        EXPECT_EQ(homeA, layout->homePositionA);
        EXPECT_EQ(homeB, layout->homePositionB);
        ZizavEngine::Transform* a = ChildOf(panel, Names::ChildA);
        ZizavEngine::Transform* b = ChildOf(panel, Names::ChildB);
        ZizavEngine::Transform* gap = ChildOf(panel, Names::ChildF);
        ZizavEngine::Transform* enlarged = ChildOf(panel, Names::ChildC);
        ASSERT_TRUE(IsAlive(a) && IsAlive(b) && IsAlive(gap) && IsAlive(enlarged));
        EXPECT_EQ(c.gapShown, gap->get_gameObject()->get_activeSelf());
        if (c.reviewBuild)
        {
            for (const char* hidden : {Names::ChildA, Names::ChildB, Names::ChildD, Names::ChildE, Names::ChildF})
                EXPECT_FALSE(ChildOf(panel, hidden)->get_gameObject()->get_activeSelf()) << hidden;
            EXPECT_EQ((Vector3 {1.5f, 1.5f, 1.5f}), enlarged->get_localScale());
            EXPECT_EQ((Vector3 {0.0f, 0.0f, 0.0f}), enlarged->get_localPosition());
            // With both link buttons hidden, the checks below on their visibility and position
            // don't apply to a review build.
            continue;
        }
        EXPECT_TRUE(a->get_gameObject()->get_activeSelf());
        EXPECT_TRUE(b->get_gameObject()->get_activeSelf());
        // The expected x is a float sum, so a small tolerance absorbs rounding. In the default
        // case the shift is zero and the button must sit at its home.
        EXPECT_NEAR(homeA.x + c.shift.x, a->get_localPosition().x, 1e-5f);
        EXPECT_NEAR(homeB.x + c.shift.x, b->get_localPosition().x, 1e-5f);
        EXPECT_FLOAT_EQ(homeB.y, b->get_localPosition().y);
        // The vectors are compared whole, so a difference in one component is enough; the 1.5
        // scale belongs to the review build alone.
        EXPECT_NE((Vector3 {1.5f, 1.5f, 1.5f}), enlarged->get_localScale());
    }
    // The last case leaves the review value in the shared settings, so the saved text and the
    // default language are restored for whatever runs next on this player.
    ASSERT_TRUE(s_Harness->Step([&] {
        settings->Text1 = text1;
        Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->SetLanguage(System::String::New(Manifest::Screens::kDefaultCode));
    }));
}
}
}
