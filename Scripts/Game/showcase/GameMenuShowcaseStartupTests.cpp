// The showcase as the game ships it: behind the main menu the boot ends on, its director loads
// the data set's saved machines, builds one, and its camera closes in, follows, pulls back and
// hands over to the next machine; the menu's buttons in front still take their taps. Runs in a
// process of its own.
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Showcase.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/showcase/DemoContraption.h"
#include "Scripts/Game/showcase/ShowcaseDirector.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>

namespace game_menu_showcase_startup_tests
{
namespace
{
using Cobblecart::DemoContraption;
using Cobblecart::IsAlive;
using Cobblecart::ShowcaseDirector;

std::string NameOf(ZizavEngine::Object* object)
{
    return IsAlive(object) ? object->get_name()->ToUtf8() : std::string("<gone>");
}

ZizavEngine::GameObject* ChildObject(ZizavEngine::GameObject* parent, const char* name)
{
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

class MenuShowcaseStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-menu-showcase-XXXXXX");
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }
    // Frames of the step until the director is in the mode; false when it never gets there.
    static bool FramesUntilMode(ShowcaseDirector* director, std::int32_t mode, int limit, float step)
    {
        for (int frame = 0; frame < limit && director->mode != mode; ++frame)
            if (!s_Harness->Frames(1, step))
                return false;
        return director->mode == mode;
    }
    // What a tap of the menu's camera at the focus's place on the screen meets first, if it is
    // the showcase's: a collider under the director.
    static bool TapMeetsShowcase(ShowcaseDirector* director)
    {
        ZizavEngine::Camera* menuEye = Cobblecart::GuiManager::FindTaggedComponent();
        const ZizavEngine::Vector3 onScreen = director->showCamera->WorldToScreenPoint(director->focus->get_transform()->get_position());
        ZizavEngine::RaycastHit hit {};
        if (!ZizavEngine::Physics::Raycast(menuEye->ScreenPointToRay(onScreen), &hit, 100000.0f, -1))
            return false;
        ZizavEngine::Collider* collider = hit.get_collider();
        return IsAlive(collider) && collider->get_transform()->IsChildOf(director->get_transform());
    }

    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
};

TEST_F(MenuShowcaseStartup, TheMainMenuShowsTheSavedMachinesDrivingByBehindItsButtons)
{
    // The boot ends on the main menu, with its showcase under way.
    const std::vector<ShowcaseDirector*> directors = AllOf<ShowcaseDirector>();
    ASSERT_EQ(1u, directors.size());
    ShowcaseDirector* director = directors[0];
    std::set<std::string> names;
    for (std::int32_t i = 0; i < director->datasets->Count(); ++i)
        names.insert(NameOf((*director->datasets)[i]));
    EXPECT_EQ((std::set<std::string>(std::begin(Manifest::Showcase::kDatasetNames), std::end(Manifest::Showcase::kDatasetNames))), names);

    // Its own camera draws first, the menu's over it without clearing anything.
    ASSERT_TRUE(IsAlive(director->showCamera));
    ZizavEngine::Camera* menuEye = Cobblecart::GuiManager::FindTaggedComponent();
    ASSERT_TRUE(IsAlive(menuEye));
    EXPECT_NE(menuEye, director->showCamera);
    EXPECT_LT(director->showCamera->get_depth(), menuEye->get_depth());
    EXPECT_EQ(4, menuEye->get_clearFlags());

    // A machine of the files stands rebuilt, one part a unit, and the camera's focus is its core.
    DemoContraption* first = director->showcase;
    ASSERT_TRUE(IsAlive(first));
    Cobblecart::ContraptionController* machine = first->controller;
    ASSERT_TRUE(IsAlive(machine));
    Cobblecart::ListContainer saved;
    ASSERT_TRUE(saved.FromXml(first->datasetAsset->get_text()->ToUtf8(), nullptr));
    ASSERT_GT(saved.GetUnits().size(), 0u);
    EXPECT_EQ(static_cast<std::int32_t>(saved.GetUnits().size()), machine->GetPartCount());
    EXPECT_TRUE(machine->get_IsPhysicsActive());
    ASSERT_NE(nullptr, machine->FindPartOfType10());
    EXPECT_EQ(machine->FindPartOfType10()->get_gameObject(), director->focus);

    const float start = director->focus->get_transform()->get_position().x;
    // The approach, then the follow close in.
    ASSERT_TRUE(FramesUntilMode(director, 2, 40, 0.25f));
    ASSERT_TRUE(s_Harness->Frames(1, 0.25f));
    ASSERT_EQ(2, director->mode);
    EXPECT_FLOAT_EQ(ShowcaseDirector::kCloseSize, director->showCamera->get_orthographicSize());
    // Two thirds of the way from the camera's home to the machine.
    const ZizavEngine::Vector3 at = director->focus->get_transform()->get_position();
    const ZizavEngine::Vector3 eye = director->showCamera->get_transform()->get_position();
    EXPECT_NEAR(0.666f * at.x + 0.334f * director->homePosition.x, eye.x, 1e-3);
    EXPECT_NEAR(0.666f * at.y + 0.334f * director->homePosition.y, eye.y, 1e-3);
    // Where the machine shows, a tap meets none of it: the menu's camera does not reach it.
    EXPECT_FALSE(TapMeetsShowcase(director));

    // The buttons in front still answer while it drives by.
    Cobblecart::MainMenu* menu = AllOf<Cobblecart::MainMenu>()[0];
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, ChildObject(menu->mainPanel, Manifest::Menus::kSettingsButton), 1));
    ASSERT_TRUE(IsAlive(menu->settingsPanel));
    EXPECT_TRUE(menu->settingsPanel->get_activeInHierarchy()) << "the settings button opened nothing";
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, ChildObject(menu->settingsPanel, Manifest::Menus::kCloseButton), 1));
    EXPECT_FALSE(menu->settingsPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());

    // The retreat to the wide view, the hand-over to the next machine, then its follow.
    ASSERT_TRUE(FramesUntilMode(director, 3, 200, 0.25f));
    EXPECT_TRUE(first->running);
    // It drove off along the road.
    ASSERT_TRUE(IsAlive(director->focus));
    EXPECT_GT(director->focus->get_transform()->get_position().x, start + 10.0f);
    ASSERT_TRUE(FramesUntilMode(director, 4, 20, 0.25f));
    EXPECT_NEAR(ShowcaseDirector::kWideSize, director->showCamera->get_orthographicSize(), 0.2);
    DemoContraption* second = director->showcase;
    ASSERT_TRUE(IsAlive(second));
    EXPECT_NE(first, second);
    EXPECT_NE(NameOf(first->datasetAsset), NameOf(second->datasetAsset));
    ASSERT_TRUE(IsAlive(second->controller));
    EXPECT_GT(second->controller->GetPartCount(), 0);
    ASSERT_TRUE(FramesUntilMode(director, 2, 30, 0.25f));
    EXPECT_NEAR(ShowcaseDirector::kCloseSize, director->showCamera->get_orthographicSize(), 0.1);
    // The first machine is taken apart and gone by then.
    EXPECT_FALSE(IsAlive(first));
    EXPECT_FALSE(TapMeetsShowcase(director));
}
}
}
