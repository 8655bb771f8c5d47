// The showroom's strip of pages on the player and the default data set: reached from the main
// menu's button, it holds its pages side by side with only the centred one pressable; a drag by
// the scripted pointer moves it, it coasts and snaps a page to the centre, and escape goes back
// to the main menu.
#include "Content/Manifest/menus/MenuCarousel.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/Core/AnalyticsClient.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/widgets/MenuPageCarousel.h"
#include "Scripts/Game/widgets/PageCarousel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace Showroom = Manifest::MenuCarousel;
using namespace PointerTesting;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using Strip = Cobblecart::Menus::PageCarousel;

// One player is booted for the whole suite and shared through the static members, so a test finds
// the scene the last one left. That works because these tests start by waiting for the main menu
// and finish on it. A test added here has to keep that rule and put back the flags and settings it
// changes.
class GameShowroomStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set before the boot, so the player comes up with the manual output already chosen.
        // Teardown returns to autodetection after the player has ended.
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
        s_Bundle = CopyDataSetBundle("/tmp/cobble-showroom-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, nullptr));
    }
    static void TearDownTestSuite()
    {
        // The player ends first, because while it runs it can still ask for the pointer and read
        // the copied data files.
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
        plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
    }

    // A strip counts as up when the showroom scene is active, its script is alive and it has a
    // living centre page. A non-null result can therefore have its centre page read straight away,
    // which the checks below do without testing again.
    static Strip* StripUp()
    {
        if (ActiveScene() != Showroom::kScene)
            return nullptr;
        Strip* strip = ScriptOn<Strip>(FindRoot(Showroom::kScreen));
        return IsAlive(strip) && IsAlive(strip->get_CentrePage()) ? strip : nullptr;
    }
    static Strip* WaitForStrip()
    {
        // The wait is bounded by frames, so a showroom that does not open ends in null instead of
        // a hang. Null also comes back when the harness fails to run a frame, so callers cannot
        // tell the two apart.
        for (int frame = 0; frame < 1500; ++frame)
        {
            // Two more frames run after the strip is first seen, so that callers look at a strip
            // that has been through full updates.
            if (Strip* strip = StripUp())
                return s_Harness->Frames(2) ? strip : nullptr;
            if (!s_Harness->Frames(1))
                return nullptr;
            Thread::Sleep(0.0002);
        }
        return nullptr;
    }
    // Local x, since the pages are children of the container: 0 is the centre, negative values lie
    // to the left.
    static float X(ZizavEngine::GameObject* page) { return page->get_transform()->get_localPosition().x; }
    // Only the page at the centre is full size and takes presses.
    static void CheckOnlyTheCentrePageIsPressable(Strip* strip)
    {
        for (std::int32_t i = 0; i < strip->pages->Length(); ++i)
        {
            ZizavEngine::GameObject* page = (*strip->pages)[i];
            const bool centred = page == strip->get_CentrePage();
            EXPECT_EQ(centred, GetComponentOf<ZizavEngine::Collider>(page)->get_enabled()) << i;
            // The expected scale is the falloff distance over the distance from the centre, capped
            // at 1: a page at twice the falloff distance is at 0.5. The centred page is compared
            // with exactly 1, although after a snap it may rest up to 0.2 off the centre.
            const float scale = page->get_transform()->get_localScale().x;
            if (centred)
                EXPECT_FLOAT_EQ(1.0f, scale) << i;
            else
                EXPECT_NEAR(std::fmin(1.0f, Showroom::kFalloffDistance / std::fabs(X(page))), scale, 1e-4f) << i;
        }
    }

    // The child of the given root object with the given name, or null.
    static ZizavEngine::GameObject* ChildOfRoot(const char* root, const char* child)
    {
        ZizavEngine::GameObject* found = nullptr;
        // The lookup has to run inside a harness step. The step is checked with EXPECT because a
        // fatal assertion needs a function returning void; callers get null when the root or the
        // child is not found.
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* object = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(FindRoot(root)));
            ZizavEngine::Transform* at = IsAlive(object) ? object->get_transform()->Find(System::String::New(child)) : nullptr;
            found = at != nullptr ? at->get_gameObject() : nullptr;
        }));
        return found;
    }

    // A static function, so the same address can be given to AddListener and RemoveListener, which
    // match on the target and the handler.
    static void HearCommand(System::Object*, const Cobblecart::GameCommandEvent& command) { s_Commands.push_back(command.command); }

    static inline std::vector<int> s_Commands;
    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameShowroomStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameShowroomStartup::s_Harness = nullptr;

TEST_F(GameShowroomStartup, APendingNoticeFlagSetTrueAsksForTheUnlockPanelOnceAndIsDeleted)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ASSERT_FALSE(Cobblecart::GameConfig::get_Flag8());
    struct Case
    {
        const char* what;
        int stored; // -1: no key, else the stored bool
        std::vector<int> heard;
        bool keyAfter;
    };
    // The middle case matters most: a stored false is kept, so it is the value true that gets the
    // key deleted, not the key's mere presence.
    const Case cases[] = {
        {"no flag", -1, {}, false},
        {"a flag set false", 0, {}, true},
        {"a flag set true", 1, {Cobblecart::kCommandUnlockPanel}, false},
    };
    for (const Case& c : cases)
    {
        std::vector<int> second;
        bool keyAfter = false;
        ASSERT_TRUE(s_Harness->Step([&] {
            // Each case starts without the key. The case with a stored false leaves its key
            // behind, and the next one would otherwise inherit it.
            Cobblecart::GameProgress::DeleteKey(Showroom::kPendingFlag);
            if (c.stored >= 0)
                Cobblecart::GameProgress::SetBool(Showroom::kPendingFlag, c.stored == 1);
            auto* listener = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CommandListener"));
            s_Commands.clear();
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(listener, &HearCommand);
            Strip::ConsumePendingFlag();
            keyAfter = Cobblecart::GameProgress::HasKey(Showroom::kPendingFlag);
            // Copied before the second call, which would append to the same list. Both the copy
            // and the final list are compared with the same expectation, so for a true flag one
            // command after the first call and still one after the second is the pass.
            second = s_Commands;
            // Only once: the key is gone.
            Strip::ConsumePendingFlag();
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(listener, &HearCommand);
            ZizavEngine::Object::Destroy(listener);
        }));
        EXPECT_EQ(c.heard, second) << c.what;
        EXPECT_EQ(c.heard, s_Commands) << c.what;
        EXPECT_EQ(c.keyAfter, keyAfter) << c.what;
    }
    // The progress data is shared by the suite, so the flag is removed before another test opens
    // the showroom.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::DeleteKey(Showroom::kPendingFlag); }));
}

TEST_F(GameShowroomStartup, TheMenusStripIsDraggedSnapsAPageToTheCentreAndEscapeGoesBack)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ZizavEngine::GameObject* button = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* panel = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(FindRoot(Manifest::Menus::kMainPanel)));
        ZizavEngine::Transform* found = IsAlive(panel) ? panel->get_transform()->Find(System::String::New(Showroom::kButton)) : nullptr;
        button = found != nullptr ? found->get_gameObject() : nullptr;
    }));
    ASSERT_TRUE(TapShownObject(*s_Harness, button, 2));
    Strip* strip = WaitForStrip();
    ASSERT_NE(strip, nullptr) << "the showroom did not open: " << ActiveScene();

    // The scene's script is the menus' strip, not the carousel of the same name elsewhere.
    EXPECT_EQ(GetComponentOf<Cobblecart::PageCarousel>(strip->get_gameObject()), nullptr);
    EXPECT_STREQ("Cobblecart.Menus", do2rur_class_get_namespace(Strip::StaticClass()));

    // The pages were made from their prefabs, side by side in the container, the first centred.
    const std::int32_t count = std::int32_t(std::size(Showroom::kPageTitles));
    ASSERT_EQ(count, strip->pages->Length());
    // The distance between the centres of neighbouring pages; the drags below are measured in it.
    const float step = strip->get_PageWidth() + strip->spacing;
    EXPECT_NEAR(Showroom::kPageSize[0], strip->get_PageWidth(), 0.02f);
    EXPECT_GT(strip->spacing, 0.0f);
    // The division is on integers: five pages give 4 / 2 + 1 = 3 steps, four pages give 3 / 2 + 1
    // = 2. The left limit mirrors it.
    EXPECT_FLOAT_EQ(step * float((count - 1) / 2 + 1), strip->get_RightLimit());
    EXPECT_FLOAT_EQ(-strip->get_RightLimit(), strip->get_LeftLimit());
    for (std::int32_t i = 0; i < count; ++i)
    {
        ZizavEngine::GameObject* page = (*strip->pages)[i];
        EXPECT_EQ(strip->get_Container()->get_transform(), page->get_transform()->get_parent()) << i;
        EXPECT_TRUE(page->get_activeInHierarchy()) << i;
        EXPECT_EQ(std::string(Showroom::kPageTitles[i]) + "(Clone)", page->get_name()->ToUtf8()) << i;
    }
    EXPECT_EQ((*strip->pages)[0], strip->get_CentrePage());
    EXPECT_NEAR(0.0f, X((*strip->pages)[0]), 1e-4f);
    CheckOnlyTheCentrePageIsPressable(strip);

    // A drag to the left by a page and a half: the strip follows the finger, then coasts and
    // snaps, and a later page sits at the centre.
    const ZizavEngine::Vector3 from = GuiScreenOf(0.0f, 0.0f);
    ASSERT_TRUE(PressPointer(*s_Harness, from));
    ASSERT_TRUE(MovePointerTo(*s_Harness, GuiScreenOf(-1.5f * step, 0.0f), 12));
    EXPECT_TRUE(strip->get_IsDragging());
    EXPECT_NEAR(-1.5f * step, X((*strip->pages)[0]), 0.05f) << "the strip follows the finger";
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    EXPECT_FALSE(strip->get_IsDragging());
    EXPECT_TRUE(strip->get_IsCoasting());
    bool settled = false;
    // Coasting ends at a frame that depends on speed and position, so the loop polls for up to 600
    // frames and stops at the first one at rest.
    for (int frame = 0; frame < 600 && !settled; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        settled = !strip->get_IsCoasting();
    }
    ASSERT_TRUE(settled) << "centre at " << X(strip->get_CentrePage()) << ", velocity " << strip->get_Velocity();
    // Read again after the strip has settled, because the centre page changes while the strip
    // moves.
    ZizavEngine::GameObject* centre = strip->get_CentrePage();
    EXPECT_NE((*strip->pages)[0], centre);
    EXPECT_LE(std::fabs(X(centre)), 0.2f);
    ASSERT_TRUE(s_Harness->Frames(1));
    CheckOnlyTheCentrePageIsPressable(strip);

    // Without wrapping the strip stops at its ends: the first page may not move right of the
    // centre, and a long drag left stops once the last page reaches it.
    ASSERT_TRUE(s_Harness->Step([&] {
        strip->wrap = false;
        strip->Layout();
    }));
    ZizavEngine::GameObject* first = (*strip->pages)[0];
    ZizavEngine::GameObject* last = (*strip->pages)[count - 1];
    ASSERT_TRUE(PressPointer(*s_Harness, from));
    ASSERT_TRUE(MovePointerTo(*s_Harness, GuiScreenOf(1.5f * step, 0.0f), 10));
    EXPECT_NEAR(0.0f, X(first), 1e-4f);
    // The pointer goes from 1.5 steps right of the centre to count + 2 steps left of it. That is
    // more than the count - 1 steps between the first and the last page, so a strip without an end
    // stop would run past.
    ASSERT_TRUE(MovePointerTo(*s_Harness, GuiScreenOf(-float(count + 2) * step, 0.0f), 40));
    EXPECT_EQ(last, strip->get_CentrePage());
    // The tolerance is about the travel of one of the 40 pointer moves plus half a unit: with five
    // pages, 7 / 40 of a step plus 0.5.
    EXPECT_LT(std::fabs(X(last)), 0.5f + step * float(count + 2) / 40.0f) << "the strip ran past its last page";
    ASSERT_TRUE(ReleasePointer(*s_Harness));
    settled = false;
    for (int frame = 0; frame < 600 && !settled; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        settled = !strip->get_IsCoasting();
    }
    ASSERT_TRUE(settled);
    EXPECT_EQ(last, strip->get_CentrePage());
    EXPECT_LE(std::fabs(X(last)), 0.2f);

    // Another key does nothing; escape leaves for the main menu.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(13); }));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(std::string(Showroom::kScene), ActiveScene());
    // The same pointer shows that the strip stayed up and was not reloaded.
    EXPECT_EQ(strip, StripUp());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(Strip::kEscapeKey); }));
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    EXPECT_EQ(std::string(Manifest::Menus::kMainMenuScene), ActiveScene());
}

// Going back reports the showroom's event while analytics is on, and nothing with it off; the main
// menu comes either way.
TEST_F(GameShowroomStartup, GoingBackIsReportedOnlyWhileAnalyticsIsOnAndLeavesForTheMainMenuEitherWay)
{
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    const bool analytics = config->AnalyticsEnabled;
    // Counts the reported events by name. The log belongs to the shared client and may already
    // hold some from earlier tests, so the test compares counts before and after.
    const auto backEvents = [] {
        size_t n = 0;
        for (const plat::AnalyticsClient::Event& event : plat::AnalyticsClient::Shared().Events())
            n += event.name == Showroom::kBackEvent ? 1 : 0;
        return n;
    };
    for (const bool reported : {true, false})
    {
        SCOPED_TRACE(reported ? "analytics on" : "analytics off");
        ASSERT_TRUE(WaitForMenu(*s_Harness));
        ASSERT_TRUE(TapShownObject(*s_Harness, ChildOfRoot(Manifest::Menus::kMainPanel, Showroom::kButton), 2));
        ASSERT_NE(WaitForStrip(), nullptr) << "the showroom did not open: " << ActiveScene();
        // Switched after the showroom has opened, so the setting under test covers just the way
        // back.
        config->AnalyticsEnabled = reported;
        if (reported)
        {
            ASSERT_NE(nullptr, Cobblecart::AnalyticsReporter::GetEnabled());
        }
        const size_t before = backEvents();
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(Strip::kEscapeKey); }));
        const bool back = WaitForMenu(*s_Harness) != nullptr;
        // Restored before the assertion, which would leave the function on failure and let the
        // changed setting reach later tests.
        config->AnalyticsEnabled = analytics;
        ASSERT_TRUE(back);
        EXPECT_EQ(std::string(Manifest::Menus::kMainMenuScene), ActiveScene());
        // With one event logged before, the count must be 2 with analytics on and still 1 with it
        // off.
        EXPECT_EQ(before + (reported ? 1u : 0u), backEvents());
    }
}

// A touch has no escape key: the screen's own back button is the pointer's way to the main menu.
TEST_F(GameShowroomStartup, TheBackButtonLeavesTheShowroomForTheMainMenu)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ASSERT_TRUE(TapShownObject(*s_Harness, ChildOfRoot(Manifest::Menus::kMainPanel, Showroom::kButton), 2));
    ASSERT_NE(WaitForStrip(), nullptr) << "the showroom did not open: " << ActiveScene();
    ZizavEngine::GameObject* back = ChildOfRoot(Showroom::kScreen, Manifest::Menus::kBackButton);
    ASSERT_NE(back, nullptr) << "the showroom has no back button";
    ASSERT_TRUE(TapShownObject(*s_Harness, back, 2));
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    EXPECT_EQ(std::string(Manifest::Menus::kMainMenuScene), ActiveScene());
}
} // namespace
