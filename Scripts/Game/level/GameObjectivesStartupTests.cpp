// The level's objectives on the player, in the data set's level: the pause dialog's panel shows
// the main item and the level's two goals with their pictures, open marks and completed looks; a
// reached goal's icon pops; the chosen objective is tracked; popups are made once in front of the
// camera.
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/Objectives.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/services/Progress.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/screens/GoalIcon.h"
#include "Scripts/Game/screens/ObjectivesPanel.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/dialogs/PopupController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace game_objectives_startup_tests
{
namespace
{
using namespace PointerTesting;
using Cobblecart::IsAlive;
namespace Names = Manifest::Objectives;

// Looks a child up by name from the owner's transform and gives null when there is none.
// Switched-off children are found too, which the checks on hidden marker groups rely on. A
// Transform can be the owner as well, so look-ups can be chained through a found object.
ZizavEngine::GameObject* ChildOf(ZizavEngine::Component* owner, const char* name)
{
    ZizavEngine::Transform* child = owner->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

// A missing renderer counts as off. A true result therefore proves that the renderer exists and is
// enabled, while a false one does not tell the two cases apart.
bool RendererOn(ZizavEngine::GameObject* object)
{
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object);
    return renderer != nullptr && renderer->get_enabled();
}

// The copies of a goal picture under a slot.
int PicturesIn(Cobblecart::GoalIcon* slot, const char* picture)
{
    // rfind with start 0 can match at the front of the name alone, so this is a prefix test: for
    // "Gem" a child named "Gem(Clone)" counts and one named "BigGem" does not.
    int count = 0;
    ZizavEngine::Transform* at = slot->get_transform();
    for (std::int32_t i = 0; i < at->get_childCount(); ++i)
        count += Utf8(at->GetChild(i)->get_gameObject()->get_name()).rfind(picture, 0) == 0 ? 1 : 0;
    return count;
}

// Gives the first direct child whose name starts with the picture's name, by the same prefix test
// as PicturesIn, or null when the slot has none. Deeper descendants are not searched.
ZizavEngine::GameObject* PictureIn(Cobblecart::GoalIcon* slot, const char* picture)
{
    ZizavEngine::Transform* at = slot->get_transform();
    for (std::int32_t i = 0; i < at->get_childCount(); ++i)
        if (Utf8(at->GetChild(i)->get_gameObject()->get_name()).rfind(picture, 0) == 0)
            return at->GetChild(i)->get_gameObject();
    return nullptr;
}

// What a popup hears of its set-up and show messages.
class PopupProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PopupProbe, ZizavEngine::NuboBehaviour)
public:
    // Both counts start at zero when the probe is added, so they tell how many messages came after
    // that moment, not how many the popup got in its whole life.
    DO2RUR_FIELD(Public, std::int32_t, setups)
    DO2RUR_FIELD(Public, std::int32_t, shows)

    void SetupPopup(System::Object*) { ++setups; }
    // The message is matched to the method by name, so renaming the method would leave the count
    // at zero. The test that uses the probe first asserts that both message names are still these.
    DO2RUR_METHOD(SetupPopup)
    void ShowPopup() { ++shows; }
    DO2RUR_METHOD(ShowPopup)
    DO2RUR_END
};
}

// The assembly name must be the same here and in the registration below, which BootGamePlayer is
// given so that the class is known before a test adds it to an object.
DO2RUR_DEFINE(PopupProbe, "CobblecartObjectivesTests.dll", "", "PopupProbe")

namespace
{
DO2RUR_ASSEMBLY(RegisterObjectivesTestScripts, "CobblecartObjectivesTests.dll")
{
    a.Reg<PopupProbe>();
}

// The popup callbacks are passed as plain functions without captured state, so they count in these
// globals. A test sets its counter to zero right before the action it measures.
std::int32_t s_Primary = 0;
std::int32_t s_Closed = 0;
void OnPrimary(System::Object*) { ++s_Primary; }
void OnClosed(System::Object*, Cobblecart::Dialog*) { ++s_Closed; }

// One booted player serves the whole suite, so progress, dialogs and popups made by one test are
// still there for the next. Tests therefore resume the level after pausing it and destroy the
// objects they create.
class GameObjectivesStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The harness is built on this copy's path, so the copy has to exist first and has to stay
        // until the player has ended.
        s_Bundle = CopyDataSetBundle("/tmp/cobble-objectives-XXXXXX");
        // The panel is read back from the frame.
        SetPresentReadbackGLES(true);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, &RegisterObjectivesTestScripts));
        // The level pointer is kept for the tests, but SetUp renews it before each of them, as a
        // test may leave another level object behind.
        s_Level = OpenLevelPastIntro(*s_Harness);
        ASSERT_NE(nullptr, s_Level);
    }
    static void TearDownTestSuite()
    {
        // Undone in the reverse order of the set-up: the player stops first, and then the readback
        // is switched off and the files it ran on are removed.
        EndPlayer(s_Harness);
        SetPresentReadbackGLES(false);
        RemoveBundle(s_Bundle);
    }

    // The frame's pixel where the level camera shows the world point, as 0xRRGGBBAA.
    static std::uint32_t PixelOf(const plat::CapturedFrame& frame, const ZizavEngine::Vector3& world)
    {
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        GameObject* eye = scene != nullptr ? scene->FindRoot(Manifest::Level::kCamera) : nullptr;
        const Camera* camera = eye != nullptr ? eye->QueryComponent<Camera>() : nullptr;
        // Without a camera or a captured frame the answer is 0, which unpacks to red, green and
        // blue of 0. The colour checks ask for one channel to exceed another by a margin, so they
        // fail on it instead of passing by accident.
        if (camera == nullptr || frame.width == 0)
            return 0;
        // The camera's screen points, on the frame's pixels.
        const Vector3f at = camera->WorldToScreenPoint(Vector3f(world.x, world.y, world.z));
        // The frame may have another size than the logical screen. With a screen 800 wide and a
        // frame 1600 wide, sx is 2 and screen x 100 lands on pixel column 200.
        const float sx = float(frame.width) / float(ZizavEngine::Screen::get_width());
        const float sy = float(frame.height) / float(ZizavEngine::Screen::get_height());
        const int x = std::clamp(int(std::floor(at.x * sx)), 0, int(frame.width) - 1);
        // Screen points count up from the bottom and frame rows count down from the top, so y is
        // flipped. In a frame 600 high, a scaled y of 0.5 gives row 599, and a y of 600 gives -1,
        // which the clamp brings back to row 0.
        const int y = std::clamp(int(frame.height) - 1 - int(std::floor(at.y * sy)), 0, int(frame.height) - 1);
        return frame.Pixel(std::uint32_t(x), std::uint32_t(y));
    }

    // Each test finds the suite's level building, whatever a test before it left.
    void SetUp() override
    {
        // The returned level replaces the stored one, because the level may have been opened anew
        // and the old pointer would then name an object that is gone.
        s_Level = KeepLevelOpen(*s_Harness, s_Level);
        ASSERT_NE(nullptr, s_Level);
    }

    // Sends a game command from inside a harness step, then runs two frames so that its effects
    // are in place when the caller looks. If the step fails, the frames are not run and the result
    // is false.
    static bool Command(std::int32_t code)
    {
        return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({code}); }) && s_Harness->Frames(2);
    }
    // The current scene's name is also the key under which the progress calls in these tests store
    // the level's states.
    static std::string Scene()
    {
        return Utf8(Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentSceneName());
    }

    // These are static because the test framework builds a new fixture object for each test, while
    // the player and its level have to outlive them all.
    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    static Cobblecart::LevelManager* s_Level;
};
std::filesystem::path* GameObjectivesStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameObjectivesStartup::s_Harness = nullptr;
Cobblecart::LevelManager* GameObjectivesStartup::s_Level = nullptr;

TEST_F(GameObjectivesStartup, ThePauseDialogShowsTheMainItemAndTheGoalsACompletedGoalFirst)
{
    // The panel orders the goals by the progress when its dialog is first made: a fresh level,
    // whose pause dialog the pause below makes after the states are set.
    s_Level = OpenLevelPastIntro(*s_Harness);
    ASSERT_NE(nullptr, s_Level);
    // The level's goals: its pickup (1) and its goal within the target time (2).
    auto* goals = s_Level->get_Objectives();
    // The count is asserted, not just expected, because the next checks index both entries. The
    // identifiers 1 and 2 matter later on: the same numbers select a goal's stored state.
    ASSERT_EQ(2, goals->Count());
    ASSERT_EQ(1, (*goals)[0]->get_Identifier());
    ASSERT_EQ(2, (*goals)[1]->get_Identifier());
    const std::string scene = Scene();
    // The timed goal done before, the pickup and the main item still open, the level not finished.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Index 0 is the main item, and 1 and 2 are the goals' identifiers. With goal 2 alone
        // marked as done, the panel has to reorder the level's 1, 2 into 2, 1.
        Cobblecart::GameProgress::SetIndexedState(scene, 0, false, false);
        Cobblecart::GameProgress::SetIndexedState(scene, 1, false, false);
        Cobblecart::GameProgress::SetIndexedState(scene, 2, true, false);
    }));
    // The level's own finished flag is stored apart from the indexed states. It has to be off
    // here, since a finished level would switch the main slot to its completed look.
    ASSERT_FALSE(Cobblecart::GameProgress::GetPrefixedInt(scene));

    // The pause must come before the search for the panel, because it is what makes the dialog
    // that holds the panel.
    ASSERT_TRUE(Command(Cobblecart::kCommandPause));
    Cobblecart::ObjectivesPanel* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        panel = plat::do2rur::As<Cobblecart::ObjectivesPanel>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::ObjectivesPanel>()));
    }));
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(Manifest::Screens::kPauseDialog, Utf8(panel->get_transform()->get_parent()->get_gameObject()->get_name()));
    ASSERT_NE(nullptr, panel->mainSlot);
    ASSERT_NE(nullptr, panel->goalSlotA);
    ASSERT_NE(nullptr, panel->goalSlotB);
    EXPECT_TRUE(ChildOf(panel, Names::PanelChildName)->get_activeSelf());

    // The completed timed goal comes first: its clock and its limit, in its completed look.
    EXPECT_EQ(2, (*panel->goals)[0]->get_Identifier());
    // The panel has to order an array of its own. If it sorted the level's array in place, goal 2
    // would stand at the front here as well.
    EXPECT_EQ(1, (*s_Level->get_Objectives())[0]->get_Identifier()) << "the level keeps its own order";
    // Exactly one picture is expected in each slot: 0 would mean that it was not built, and 2 that
    // the slot was filled twice. The kinds also show that slot A follows the reordered first goal.
    EXPECT_EQ(1, PicturesIn(panel->goalSlotA, Names::kTimedPicture));
    EXPECT_EQ(1, PicturesIn(panel->goalSlotB, Names::kPickupPicture));
    EXPECT_EQ(1, PicturesIn(panel->mainSlot, Names::kMainPicture));
    auto* timed = plat::do2rur::As<Cobblecart::TimedChallenge>((*panel->goals)[0]);
    ASSERT_NE(nullptr, timed);
    // The cast drops the fraction before the split into minutes and seconds. A limit of 65.8
    // becomes 65 and then "1:05", the second part padded to two digits.
    const int seconds = static_cast<int>(timed->GetTimeLimit());
    char limit[16];
    std::snprintf(limit, sizeof limit, "%d:%02d", seconds / 60, seconds % 60);
    auto* label = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(ChildOf(panel->goalSlotA, Names::kTimeLabelName));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(limit, Utf8(label->get_text()));
    // The pickup goal is not timed: its text stays blank.
    EXPECT_EQ("", Utf8(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(ChildOf(panel->goalSlotB, Names::kTimeLabelName))->get_text()));
    // A slot has two looks, its own renderer for open and the completedLook object for done, and
    // one of them is drawn at a time. That is why each goal slot is checked on both sides.
    EXPECT_FALSE(RendererOn(panel->goalSlotA->get_gameObject()));
    EXPECT_TRUE(RendererOn(panel->goalSlotA->completedLook));
    EXPECT_TRUE(RendererOn(panel->goalSlotB->get_gameObject()));
    EXPECT_FALSE(RendererOn(panel->goalSlotB->completedLook));
    EXPECT_TRUE(RendererOn(panel->mainSlot->get_gameObject()));

    // Open objectives carry one marker, a done one none.
    EXPECT_FALSE(ChildOf(panel->goalSlotA, Names::MarkerGroupName)->get_activeSelf());
    // The two slots with open objectives are expected to show marker 1 and to hide the rest. The
    // children are numbered from 1, so i == 1 is the wanted state for each index up to
    // kMarkerCount.
    for (Cobblecart::GoalIcon* open : {panel->goalSlotB, panel->mainSlot})
    {
        ZizavEngine::GameObject* markers = ChildOf(open, Names::MarkerGroupName);
        ASSERT_TRUE(markers->get_activeSelf());
        for (int i = 1; i <= Names::kMarkerCount; ++i)
            EXPECT_EQ(i == 1, ChildOf(markers->get_transform(), (std::string(Names::MarkerNamePrefix) + std::to_string(i)).c_str())->get_activeSelf()) << i;
    }

    // Each picture draws with the shared variant of its material, one variant per material.
    ZizavEngine::GameObject* gem = PictureIn(panel->mainSlot, Names::kMainPicture);
    ASSERT_NE(nullptr, gem);
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(gem);
    ASSERT_TRUE(Cobblecart::SharedResources::get_Exists());
    ZizavEngine::Material* variant = renderer->get_sharedMaterial();
    ASSERT_NE(nullptr, variant);
    // The variant is recognised by its suffix and number anywhere in the material's name, so the
    // base material's name may differ without breaking the check.
    EXPECT_NE(std::string::npos, Utf8(variant->get_name()).find(std::string(Names::kVariantSuffix) + "3"));
    // The picture is scaled in the plane of the screen alone: x takes the picture scale while z
    // stays at 1.
    const ZizavEngine::Vector3 size = gem->get_transform()->get_localScale();
    EXPECT_FLOAT_EQ(Names::kPictureScale, size.x);
    EXPECT_FLOAT_EQ(1.0f, size.z);

    // On screen, under the pause dialog's frame once it has grown in: the ruby on the slate main
    // slot, the done goal's gold plate, the open goal's slate plate.
    ASSERT_TRUE(s_Harness->Frames(40));
    // No frame is run between this capture and the position reads below, so the world points
    // belong to the picture that was captured.
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);
    // With the variable set, the frame is also written to a PNG whose name starts with its value,
    // for looking at by eye. It has no part in the checks.
    if (const char* shot = std::getenv("COBBLE_OBJECTIVES_SHOT"))
        plat::WritePNG(std::string(shot) + ".objectives.png", frame);
    // Takes red, green and blue from the top three bytes and drops alpha: 0xC81E32FF becomes 200,
    // 30, 50, which passes the ruby checks since 200 is more than 30 + 60 and more than 50 + 60.
    const auto rgb = [](std::uint32_t pixel) { return std::array<int, 3> {int(pixel >> 24), int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF)}; };
    const std::array<int, 3> ruby = rgb(PixelOf(frame, gem->get_transform()->get_position()));
    EXPECT_GT(ruby[0], ruby[1] + 60) << "red over green";
    EXPECT_GT(ruby[0], ruby[2] + 60) << "red over blue";
    ZizavEngine::Vector3 rim = panel->goalSlotA->get_transform()->get_position();
    // Moves from the slot's centre down by 0.4 of its size, so that the plate is sampled there and
    // not the goal picture in the middle.
    rim.y -= Names::kSlotSize * 0.4f;
    const std::array<int, 3> gold = rgb(PixelOf(frame, rim));
    EXPECT_GT(gold[0], gold[2] + 60) << "gold: red over blue";
    rim = panel->goalSlotB->get_transform()->get_position();
    rim.y -= Names::kSlotSize * 0.4f;
    const std::array<int, 3> slate = rgb(PixelOf(frame, rim));
    // Slate is close to grey, so blue needs a lead of just 20 over red, where the strong ruby and
    // gold colours are held to 60.
    EXPECT_GT(slate[2], slate[0] + 20) << "slate: blue over red";
    ASSERT_TRUE(Command(Cobblecart::kCommandResume));
}

TEST_F(GameObjectivesStartup, BehindTheOpenPauseDialogTheLevelShowsUnderTheDrawnVeilWithNoMagenta)
{
    ASSERT_TRUE(Command(Cobblecart::kCommandPause));
    // The dialog and its veil need time to come in, so the frame is judged after 40 frames, as in
    // the test before.
    ASSERT_TRUE(s_Harness->Frames(40));
    // The backdrop draws its own material; one missing from the data set falls back to the error shader.
    ZizavEngine::Renderer* veil = Cobblecart::BackgroundOverlay::get_Renderer();
    ASSERT_NE(nullptr, veil);
    ASSERT_TRUE(veil->get_enabled());
    ZizavEngine::Material* look = veil->get_sharedMaterial();
    ASSERT_NE(nullptr, look);
    // rfind from position 0 returns 0 when the name begins with the text and npos otherwise, so
    // anything appended to the material's name is accepted.
    EXPECT_EQ(0u, Utf8(look->get_name()).rfind("BackdropLook", 0)) << Utf8(look->get_name());
    ASSERT_NE(nullptr, look->get_shader());
    EXPECT_TRUE(look->get_shader()->get_isSupported()) << Utf8(look->get_shader()->get_name());

    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    // An empty frame would give the scan below nothing to count and let it pass with zero magenta,
    // so the size is asserted first.
    ASSERT_GT(frame.width, 0u);
    int magenta = 0;
    for (std::uint32_t y = 0; y < frame.height; ++y)
        for (std::uint32_t x = 0; x < frame.width; ++x)
        {
            const std::uint32_t pixel = frame.Pixel(x, y);
            const int r = int(pixel >> 24), g = int((pixel >> 16) & 0xFF), b = int((pixel >> 8) & 0xFF);
            // Magenta means strong red and blue with little green. 255, 0, 255 counts, while white
            // at 255, 255, 255 does not because of its green. The thresholds leave room for slight
            // blending.
            magenta += r > 200 && b > 200 && g < 60 ? 1 : 0;
        }
    EXPECT_EQ(0, magenta) << "magenta pixels in " << frame.width << "x" << frame.height;
    // Away from the dialog the level shows darkened by the veil's deep rim.
    for (const auto& [x, y] : {std::pair {2u, 2u}, std::pair {frame.width - 3, frame.height - 3}})
    {
        // The samples lie near two opposite corners, a few pixels inside the edge: in a 640 by 480
        // frame they are 2, 2 and 637, 477. The dialog does not reach there, so the pixel is level
        // and veil.
        const std::uint32_t pixel = frame.Pixel(x, y);
        EXPECT_LT(int(pixel >> 24), 110) << x << "," << y << " 0x" << std::hex << pixel;
        EXPECT_LT(int((pixel >> 8) & 0xFF), 110) << x << "," << y << " 0x" << std::hex << pixel;
    }
    ASSERT_TRUE(Command(Cobblecart::kCommandResume));
}

// Every drawn picture among the resource prefabs comes with its material: one left out of the data
// set leaves its renderer without one, drawn with the error shader's magenta.
TEST_F(GameObjectivesStartup, EverySpriteOfTheResourcePrefabsHasItsMaterialWithASupportedShader)
{
    std::vector<std::string> paths;
    ASSERT_NE(nullptr, GetResourceManager());
    const ResourceManager::Range all = GetResourceManager()->GetAllEntries();
    // The range is a first and last pair with the end excluded. The paths are copied out
    // beforehand, so the loads below do not run in the middle of a walk over the manager's
    // entries.
    for (const ResourceManager::Entry* entry = all.first; entry != all.second; ++entry)
        paths.emplace_back(entry->first.c_str());
    ASSERT_FALSE(paths.empty());
    int sprites = 0;
    std::vector<std::string> missing;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const std::string& path : paths)
        {
            // The resource entries are of mixed kinds. One that is not a game object comes out of
            // the cast as null and is skipped, not reported.
            auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(path.c_str())));
            if (prefab == nullptr)
                continue;
            // The true argument takes in inactive children too, so pictures that start hidden are
            // checked along with the visible ones.
            auto* drawn = prefab->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::SpriteRenderer>(), true);
            for (std::int32_t i = 0; i < drawn->Length(); ++i)
            {
                ++sprites;
                auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*drawn)[i]);
                ZizavEngine::Material* material = renderer->get_sharedMaterial();
                // The order of the tests matters, as each one guards the next: the shader is asked
                // for after the material is known to exist, and its support after the shader is.
                if (material == nullptr || material->get_shader() == nullptr || !material->get_shader()->get_isSupported())
                    missing.push_back(path + ": " + Utf8(renderer->get_gameObject()->get_name()));
            }
        }
    }));
    // Guards against an empty success: with no sprite found, the list of missing materials would
    // be empty too. Failures are gathered instead of stopping at the first, so one run names them
    // all.
    EXPECT_GT(sprites, 0);
    std::string list;
    for (const std::string& name : missing)
        list += name + "\n";
    EXPECT_TRUE(missing.empty()) << list;
}

// Follows a pop through its two phases: the icon grows, changes its look as the shrinking begins,
// and ends with both flags off.
TEST_F(GameObjectivesStartup, AReachedGoalsIconGrowsSwapsToItsCompletedLookAndShrinksBack)
{
    Cobblecart::GoalIcon* icon = nullptr;
    ASSERT_TRUE(Command(Cobblecart::kCommandPause));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* panel = plat::do2rur::As<Cobblecart::ObjectivesPanel>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::ObjectivesPanel>()));
        icon = panel->goalSlotB;
    }));
    ASSERT_NE(nullptr, icon);
    ASSERT_TRUE(Command(Cobblecart::kCommandResume));
    // The icon stands in the running level's view while it pops.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Without a parent, the dialog's active state and scale no longer act on the icon. Its
        // local scale is then its size in the world, and 1 is the base that the peak is measured
        // from.
        icon->get_transform()->set_parent(nullptr);
        icon->get_gameObject()->SetActive(true);
        icon->get_transform()->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
        icon->StartPop();
    }));
    EXPECT_TRUE(icon->growing);
    float biggest = 1.0f;
    bool swapped = false;
    // The loop ends when both phases are over. The limit of 600 frames keeps a pop that never ends
    // from hanging the test, and the check on the two flags below then fails.
    for (int frame = 0; frame < 600 && (icon->growing || icon->shrinking); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const float x = icon->get_transform()->get_localScale().x;
        biggest = std::max(biggest, x);
        // The looks are read once, on the first frame seen in the shrinking phase. By then the
        // swap must already have happened, so it belongs to the turning point and not to the end.
        if (icon->shrinking && !swapped)
        {
            swapped = true;
            EXPECT_FALSE(RendererOn(icon->get_gameObject()));
            EXPECT_TRUE(RendererOn(icon->completedLook));
        }
        // The small allowance covers float rounding. A shrink that overshoots its base, say to
        // 0.98, still fails.
        EXPECT_GE(x, 1.0f - 1e-4f);
    }
    EXPECT_TRUE(swapped);
    EXPECT_FALSE(icon->growing || icon->shrinking);
    // The comparison is exact, so the timer has to be set back to zero for the next pop, not just
    // left at its last value.
    EXPECT_EQ(0.0f, icon->popTimer);
    // About 0.2 larger at its peak, never below 1 after it.
    EXPECT_GT(biggest, 1.15f);
    EXPECT_LT(biggest, 1.3f);
    EXPECT_LT(icon->get_transform()->get_localScale().x, 1.0f + 0.1f);
    // The icon was taken out of the dialog and has no parent to be destroyed with, so the test
    // removes it itself.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(icon->get_gameObject()); }));
}

TEST_F(GameObjectivesStartup, MarkersShowTheirCountAndLiftOutOfTheirIcon)
{
    struct Case
    {
        bool show;
        std::int32_t count;
        int shown;
    };
    // With count 0 the group stays on with no marker lit, and a count of 7 stops at 5. When show
    // is false the group itself is off and the markers are not counted, so -1 is a filler that is
    // not compared.
    const Case cases[] = {{true, 0, 0}, {true, 3, 3}, {true, 7, 5}, {false, 3, -1}};
    for (const Case& c : cases)
    {
        Cobblecart::GoalIcon* icon = nullptr;
        ZizavEngine::GameObject* group = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGoalIcon"));
            group = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Names::MarkerGroupName));
            group->get_transform()->set_parent(holder->get_transform());
            for (int i = 1; i <= Names::kMarkerCount; ++i)
                plat::do2rur::New<ZizavEngine::GameObject>(System::String::New((std::string(Names::MarkerNamePrefix) + std::to_string(i)).c_str()))
                    ->get_transform()
                    ->set_parent(group->get_transform());
            // The component is added once the group and its markers are in place, so they are
            // there whenever the icon first looks for them.
            icon = Cobblecart::AddComponentTo<Cobblecart::GoalIcon>(holder);
            icon->SetMarkers(c.show, c.count, false);
        }));
        EXPECT_EQ(c.show, group->get_activeSelf());
        if (c.show)
        {
            int shown = 0;
            for (std::int32_t i = 0; i < group->get_transform()->get_childCount(); ++i)
                shown += group->get_transform()->GetChild(i)->get_gameObject()->get_activeSelf() ? 1 : 0;
            EXPECT_EQ(c.shown, shown) << c.count;
        }
        // Lifted, the group moves up beside its icon.
        ASSERT_TRUE(s_Harness->Step([&] { icon->SetMarkers(true, 1, true); }));
        // The holder stands at the scene's root, so moving the group beside it leaves the group
        // without a parent too.
        EXPECT_EQ(nullptr, group->get_transform()->get_parent());
        ASSERT_TRUE(s_Harness->Step([&] {
            // The lifted group is no longer a child of the icon and would outlive it, so both are
            // destroyed.
            ZizavEngine::Object::Destroy(group);
            ZizavEngine::Object::Destroy(icon->get_gameObject());
        }));
    }
}

// A timed goal's limit shows the minute and second parts of its time span, past the hour too;
// a goal that is not timed and has no pictures leaves the icon as it was.
TEST_F(GameObjectivesStartup, AGoalIconShowsItsLimitsMinutesAndSecondsAndAnUntimedGoalWithoutPicturesChangesNothing)
{
    struct Case
    {
        bool timed;
        float limit;
        const char* shown;
    };
    // 75.4 is one minute and 15 seconds, the fraction dropped. 3675.9 is one hour, one minute and
    // 15 seconds, and the hour is left out, so it also reads "1:15". The untimed goal expects the
    // label's starting text.
    const Case cases[] = {{true, 75.4f, "1:15"}, {true, 3675.9f, "1:15"}, {true, 59.0f, "0:59"}, {false, 75.4f, "-"}};
    for (const Case& c : cases)
    {
        Cobblecart::GoalIcon* icon = nullptr;
        ZizavEngine::TextMesh* label = nullptr;
        ZizavEngine::GameObject* goalHolder = nullptr;
        std::string shown;
        std::int32_t children = 0;
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGoalIcon"));
            auto* text = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGoalIconTime"));
            text->get_transform()->set_parent(holder->get_transform());
            label = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(text);
            // The dash is a text that the icon would not write for a limit, so finding it
            // afterwards shows that the label was not touched.
            label->set_text(System::String::New("-"));
            icon = Cobblecart::AddComponentTo<Cobblecart::GoalIcon>(holder);
            goalHolder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGoal"));
            Cobblecart::Challenge* goal = nullptr;
            if (c.timed)
            {
                auto* timed = Cobblecart::AddComponentTo<Cobblecart::TimedChallenge>(goalHolder);
                timed->time = c.limit;
                goal = timed;
            }
            else
                goal = Cobblecart::AddComponentTo<Cobblecart::Challenge>(goalHolder);
            // An empty array, not null, stands for a goal without pictures. The picture list has
            // no entries, so the label stays the holder's one child.
            goal->itemPictures = plat::do2rur::NewArray<Cobblecart::GoalItemPicture*>(0);
            icon->BuildFromGoal(goal);
            // Text and child count are read in the same step as the build, so they show what
            // BuildFromGoal did before another frame could change anything.
            shown = Utf8(label->get_text());
            children = holder->get_transform()->get_childCount();
        }));
        EXPECT_EQ(c.shown, shown) << c.limit;
        EXPECT_EQ(1, children) << "no picture added";
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Object::Destroy(icon->get_gameObject());
            ZizavEngine::Object::Destroy(goalHolder);
        }));
    }
}

// Sends each menu choice through the panel's handler and checks two results: the value handed to
// the level manager and the change of the game state.
TEST_F(GameObjectivesStartup, AChosenObjectiveIsTrackedAndOpensTheObjectiveView)
{
    Cobblecart::ObjectivesPanel* panel = nullptr;
    ASSERT_TRUE(Command(Cobblecart::kCommandPause));
    ASSERT_TRUE(s_Harness->Step([&] {
        panel = plat::do2rur::As<Cobblecart::ObjectivesPanel>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::ObjectivesPanel>()));
    }));
    ASSERT_NE(nullptr, panel);
    // The dialog is closed before the choices are made, so the level is running when the handler
    // opens the objective view. The panel pointer is kept and used after that.
    ASSERT_TRUE(Command(Cobblecart::kCommandResume));
    ASSERT_TRUE(s_Harness->Step([&] {
        (*panel->goals)[0]->value = 41;
        (*panel->goals)[1]->value = 42;
        // Three different values, 40 for the main item and 41 and 42 for the goals in the panel's
        // order, make the tracked number tell which objective was picked.
        panel->mainItem->value = 40;
    }));
    struct Case
    {
        std::int32_t choice;
        std::int32_t tracked;
    };
    // Choice 2 leads to the panel's first goal and so to 41, and choice 3 to its second and 42.
    // Choice 1 is the main item with 40, and 0 ends up there as well.
    for (const Case& c : {Case {2, 41}, Case {3, 42}, Case {1, 40}, Case {0, 40}})
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            // Reset for each case because the last two both expect 40. Without it, choice 0 could
            // pass on the value left by choice 1.
            s_Level->selectedObjectiveValue = -1;
            std::int32_t boxed = c.choice;
            // The handler takes a plain object, so the number is boxed as a System.Int32 first.
            // Boxing copies the value from the address, so the local need not outlive the call.
            panel->OnObjectiveChosen(reinterpret_cast<System::Object*>(do2rur_value_box(do2rur_class_from_name(do2rur_get_corlib(), "System", "Int32"), &boxed)));
        }));
        EXPECT_EQ(c.tracked, s_Level->selectedObjectiveValue) << c.choice;
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_EQ(Cobblecart::GameState::ObjectiveView, s_Level->get_GameState()) << c.choice;
        // Leaves the objective view again, so that the next case has to open it itself and does
        // not find the state already set.
        ASSERT_TRUE(Command(Cobblecart::kCommandCloseObjective));
    }
}

TEST_F(GameObjectivesStartup, APopupIsMadeOnceInFrontOfTheCameraAndAConfirmPopupTakesItsCallbacks)
{
    ZizavEngine::GameObject* popup = nullptr;
    ZizavEngine::GameObject* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both calls use the same name within one step, so the second must find the popup at once,
        // without a frame in between. Its number, 8 instead of 7, does not make a new one.
        popup = Cobblecart::PopupLauncher::ShowPopup(System::String::New("TestInfoPopup"), 7, nullptr, &OnClosed);
        again = Cobblecart::PopupLauncher::ShowPopup(System::String::New("TestInfoPopup"), 8, nullptr, &OnClosed);
    }));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(popup, again);
    EXPECT_EQ("TestInfoPopup", Utf8(popup->get_name()));
    ZizavEngine::GameObject* camera = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { camera = ZizavEngine::GameObject::Find(System::String::New(Names::CameraLookupName)); }));
    ASSERT_NE(nullptr, camera);
    const ZizavEngine::Vector3 at = popup->get_transform()->get_position();
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    EXPECT_FLOAT_EQ(eye.x, at.x);
    EXPECT_FLOAT_EQ(eye.y, at.y);
    EXPECT_FLOAT_EQ(eye.z + Names::kPopupDistance, at.z);
    // Closing raises the close handler once: it was added once.
    s_Closed = 0;
    // The handler was passed in both calls. Had the second call added it again, one close would
    // raise the count to 2.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GetComponentOf<Cobblecart::Dialog>(popup)->Close(); }));
    EXPECT_EQ(1, s_Closed);

    // Mode 3 hides the close button; a second call for the same name only shows it again.
    ZizavEngine::GameObject* confirm = nullptr;
    // The primary callback is given and the secondary is null, and the controller must report just
    // that: the first present, the second absent.
    ASSERT_TRUE(s_Harness->Step([&] { confirm = Cobblecart::PopupLauncher::ShowConfirmPopup(3, System::String::New("TestConfirmPopup"), 1, nullptr, &OnPrimary, nullptr); }));
    ASSERT_NE(nullptr, confirm);
    EXPECT_FALSE(ChildOf(confirm->get_transform(), Names::CloseButtonName)->get_activeSelf());
    auto* controller = Cobblecart::GetComponentOf<Cobblecart::PopupController>(confirm);
    ASSERT_NE(nullptr, controller);
    EXPECT_TRUE(controller->HasPrimaryCallback());
    EXPECT_FALSE(controller->HasSecondaryCallback());
    s_Primary = 0;
    // Calling the controller directly stands for a press of the button and shows that the stored
    // callback is really run, not just remembered.
    ASSERT_TRUE(s_Harness->Step([&] { controller->OnPrimary(); }));
    EXPECT_EQ(1, s_Primary);
    // Mode 1 for a popup that exists returns it as it is, its callbacks kept.
    ZizavEngine::GameObject* shown = nullptr;
    // This call passes null for both callbacks. The primary one must still be there afterwards,
    // which shows that the arguments are ignored for a popup that exists.
    ASSERT_TRUE(s_Harness->Step([&] { shown = Cobblecart::PopupLauncher::ShowConfirmPopup(1, System::String::New("TestConfirmPopup"), 2, nullptr, nullptr, nullptr); }));
    EXPECT_EQ(confirm, shown);
    EXPECT_TRUE(confirm->get_activeSelf());
    EXPECT_TRUE(controller->HasPrimaryCallback());
    // Popups are found by their names, so one left behind would be returned to a later call that
    // uses the same name.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(popup);
        ZizavEngine::Object::Destroy(confirm);
    }));
}

// Tells a first showing from a repeated one by counting messages: a popup that is found again gets
// no set-up message, and the mode decides whether it gets the show message.
TEST_F(GameObjectivesStartup, AnExistingPopupHearsNoMessagesAgainAndModeOneSendsNoShowMessage)
{
    // The probe's methods answer the two message names.
    ASSERT_STREQ("SetupPopup", Names::SetupMessageName);
    ASSERT_STREQ("ShowPopup", Names::ShowMessageName);
    ZizavEngine::GameObject* popup = nullptr;
    ZizavEngine::GameObject* confirm = nullptr;
    PopupProbe* heard = nullptr;
    PopupProbe* confirmHeard = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        popup = Cobblecart::PopupLauncher::ShowPopup(System::String::New("TestProbedPopup"), 1, nullptr, nullptr);
        confirm = Cobblecart::PopupLauncher::ShowConfirmPopup(1, System::String::New("TestProbedConfirm"), 1, nullptr, nullptr, nullptr);
        // The probes are added after the popups have been made and shown, so the messages of that
        // first showing are not in the counts and zero is a clean start.
        heard = Cobblecart::AddComponentTo<PopupProbe>(popup);
        confirmHeard = Cobblecart::AddComponentTo<PopupProbe>(confirm);
    }));
    ASSERT_NE(nullptr, heard);
    ASSERT_NE(nullptr, confirmHeard);

    // Found by its name, the popup is returned as it is: no set-up again.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(popup, Cobblecart::PopupLauncher::ShowPopup(System::String::New("TestProbedPopup"), 2, nullptr, nullptr)); }));
    EXPECT_EQ(0, heard->setups);
    EXPECT_EQ(0, heard->shows);

    // Found again, mode 1 sends nothing; mode 2 sends the show message, and no set-up.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(confirm, Cobblecart::PopupLauncher::ShowConfirmPopup(1, System::String::New("TestProbedConfirm"), 2, nullptr, nullptr, nullptr)); }));
    EXPECT_EQ(0, confirmHeard->setups);
    EXPECT_EQ(0, confirmHeard->shows);
    // The same popup now gets mode 2. The counts were both 0 just before, so a single show message
    // makes shows 1 while setups stays 0.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::PopupLauncher::ShowConfirmPopup(2, System::String::New("TestProbedConfirm"), 3, nullptr, nullptr, nullptr); }));
    EXPECT_EQ(0, confirmHeard->setups);
    EXPECT_EQ(1, confirmHeard->shows);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(popup);
        ZizavEngine::Object::Destroy(confirm);
    }));
}

// Last: it leaves the pause dialog's main slot in its completed look.
TEST_F(GameObjectivesStartup, ZACompletedLevelShowsTheMainSlotsCompletedLookWhileItsMarkerStays)
{
    const std::string scene = Scene();
    ASSERT_TRUE(Command(Cobblecart::kCommandPause));
    Cobblecart::ObjectivesPanel* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        panel = plat::do2rur::As<Cobblecart::ObjectivesPanel>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::ObjectivesPanel>()));
    }));
    ASSERT_NE(nullptr, panel);
    // The level finished once, its main item never taken.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The main item is marked as open while the level is flagged as finished. The two are
        // stored apart, and this mix is what tells the slot's look from its marker.
        Cobblecart::GameProgress::SetIndexedState(scene, 0, false, false);
        Cobblecart::GameProgress::SetSuffixFlagA(scene);
        // The panel was already filled when the pause opened it, so it is asked to show the
        // objectives again to pick up the states just changed.
        panel->ShowObjectives();
    }));
    ASSERT_TRUE(Cobblecart::GameProgress::GetPrefixedInt(scene));
    ASSERT_NE(nullptr, panel->mainSlot);
    // The main slot's look follows the level's finished flag, and its marker follows the item's
    // own state. Hence the completed look and an active marker group at the same time.
    EXPECT_FALSE(RendererOn(panel->mainSlot->get_gameObject()));
    EXPECT_TRUE(RendererOn(panel->mainSlot->completedLook));
    ZizavEngine::GameObject* markers = ChildOf(panel->mainSlot, Names::MarkerGroupName);
    ASSERT_NE(nullptr, markers);
    EXPECT_TRUE(markers->get_activeSelf()) << "the main item is still open";
    // Deletes the stored finished flag, whose key is the scene name with the suffix, so that the
    // level does not count as finished after this test.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::DeleteKey(scene + Manifest::Progress::kCompletedSuffix); }));
    ASSERT_TRUE(Command(Cobblecart::kCommandResume));
}
}
}
