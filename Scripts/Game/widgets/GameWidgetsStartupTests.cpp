// The touch button, the drag scroller, the screen-fitting behaviours, the main-thread
// dispatcher of the notification bridge, the configuration section loader and the posed part
// group, the behaviour types found by name, the scene state toggle and the scene placement
// behaviours on the player and the default data set, driven by
// the scripted pointer through the GUI manager on the main menu: a held button grows,
// highlights and drags its visual under the finger, and calls the method bound to it by name;
// a scroller follows the finger along its axis and eases back inside its range.
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Sections.h"
#include "Content/Manifest/menus/Widgets.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/widgets/ComponentTypeRegistry.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/notify/RemoteNotificationBridge.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/widgets/ShownStateNotifier.h"
#include "Scripts/Game/promo/PromoPanel.h"
#include "Scripts/Game/widgets/LayerRegistry.h"
#include "Scripts/Game/widgets/RandomSpawner.h"
#include "Scripts/Game/widgets/SceneBehaviours.h"
#include "Scripts/Game/dialogs/QuitPanel.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Game/widgets/ScenePlacement.h"
#include "Scripts/Game/widgets/SceneStateToggle.h"
#include "Scripts/Game/widgets/SpriteFont.h"
#include "Scripts/Game/flow/SelectionState.h"
#include "Scripts/Game/tutorial/HintSequence.h"
#include "Scripts/Game/tutorial/PointerHints.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/PosedPartGroup.h"
#include "Scripts/Game/ui/ScreenFitting.h"
#include "Scripts/Game/ui/InertiaScroller.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedTextMesh.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/ui/TouchWidgets.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>
#include <filesystem>
#include <string>

namespace game_widgets_startup_tests
{
namespace
{
// Counts the taps a list item receives.
class ListTapProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ListTapProbe, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, taps)
    void OnListTap() { ++taps; }
    // No C++ code here calls this method. The counter rises when the list item's forwarder on the
    // same object passes a tap on through the script runtime, so the method has to be declared to
    // it.
    DO2RUR_METHOD(OnListTap)
    DO2RUR_END
};
}

// Names the same assembly as the registration below, under which the type is then registered at
// boot.
DO2RUR_DEFINE(ListTapProbe, "CobblecartWidgetTests.dll", "", "ListTapProbe")

namespace
{
DO2RUR_ASSEMBLY(RegisterWidgetTestScripts, "CobblecartWidgetTests.dll")
{
    a.Reg<ListTapProbe>();
}

// Handed to the boot as a plain function pointer, so the probe's type is known to the script
// runtime before a test adds it to an object.
void RegisterWidgetTests()
{
    RegisterWidgetTestScripts();
}
}

namespace
{
namespace Menus = Manifest::Menus;
using namespace PointerTesting;
using Cobblecart::IsAlive;

// One player runs for the whole suite, and its scene, singletons and static state carry over from
// test to test. A test waits for the main menu, builds its own objects inside a harness step, lets
// frames run so that they start, and then has to take down what it made and restore the globals it
// changed. Otherwise the next test meets the leftovers, such as a hit box in front of the menu.
class GameWidgetsStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-widgets-XXXXXX");
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, &RegisterWidgetTests));
    }
    static void TearDownTestSuite()
    {
        // The player goes before the pointer provider and the copied data, since it may use both
        // while it is running.
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    // Reference pointer pixels across one world unit.
    static float PointerPerWorld()
    {
        // Taken as the difference of two projected points, so the offset of the screen's origin
        // cancels out and only the scale is left.
        return GuiScreenOf(1.0f, 0.0f).x - GuiScreenOf(0.0f, 0.0f).x;
    }

    // A hit box on the GUI camera's layer, in front of the menu.
    static ZizavEngine::GameObject* MakeTarget(const char* name, float x, float y, float size)
    {
        // The object is centred on the given world position and its hit box is a square of the
        // given size: size 2 at (3, -3) covers x 2 to 4 and y -4 to -2. The caller has to destroy
        // it, or it goes on catching the pointer.
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        // The layer is copied from the GUI camera's object, because the pointer tests go through
        // that camera and a box on another layer would not be hit.
        object->set_layer(Cobblecart::GuiManager::FindTaggedComponent()->get_gameObject()->get_layer());
        object->get_transform()->set_position(ZizavEngine::Vector3 {x, y, -5.0f});
        auto* box = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
        box->set_size(ZizavEngine::Vector3 {size, size, 1.0f});
        return object;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameWidgetsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameWidgetsStartup::s_Harness = nullptr;

TEST_F(GameWidgetsStartup, ATouchButtonGrowsHighlightsDragsItsVisualAndCallsItsBoundMethod)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::TouchButton* button = nullptr;
    ZizavEngine::GameObject* visual = nullptr;
    Cobblecart::DragScroller* scroller = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = MakeTarget("TestTouchButton", 3.0f, -3.0f, 2.0f);
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        // The test does not hand this child to the button. The button finds it by itself, which
        // the check on its highlight below confirms.
        auto* highlight = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Highlight"));
        highlight->get_transform()->set_parent(object->get_transform());
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(highlight);
        auto* prefab = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestDragVisual"));
        // An inactive prefab does not show in the menu while it waits to be used.
        prefab->SetActive(false);
        visual = prefab;
        // The method it calls: a scroller's reset, found by the component's and method's names.
        ZizavEngine::GameObject* list = MakeTarget("TestScroller", -20.0f, 0.0f, 1.0f);
        scroller = Cobblecart::AddComponentTo<Cobblecart::DragScroller>(list);
        button = Cobblecart::AddComponentTo<Cobblecart::TouchButton>(object);
        button->set_DragVisualPrefab(prefab);
        button->set_DragVisualScale(0.5f);
        button->set_TargetObject(list);
        button->set_ComponentName(System::String::New("DragScroller"));
        // A binding needs the target object, the component's name and a method that exists on it.
        // It is looked at again as the names are set: without a method name there is none, an
        // unknown name gives none, and "ResetPosition" completes it.
        EXPECT_FALSE(button->get_HasBinding());
        button->set_MethodName(System::String::New("NoSuchMethod"));
        EXPECT_FALSE(button->get_HasBinding());
        button->set_MethodName(System::String::New("ResetPosition"));
        EXPECT_TRUE(button->get_HasBinding());
        EXPECT_FALSE(button->passArgument);
    }));
    // The button sets up its drag visual and highlight when it starts, so frames have to pass
    // before either can be read.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(IsAlive(button->dragVisual));
    EXPECT_FALSE(button->dragVisual->get_activeSelf());
    EXPECT_FLOAT_EQ(0.5f, button->dragVisual->get_transform()->get_localScale().x);
    auto* own = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(button->get_gameObject());
    auto* lit = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(button->highlight);
    ASSERT_TRUE(IsAlive(lit));
    EXPECT_FALSE(lit->get_enabled());

    // Pressed: highlighted, the visual shown and following the finger, growing to 1.2.
    PressPointer(GuiScreenOf(3.0f, -3.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    // After one frame the scale lies strictly between 1 and 1.2, which shows that the growth is
    // spread over frames. Four more frames bring it to the full size, with z left at 1.
    const float grown = button->get_transform()->get_localScale().x;
    EXPECT_GT(grown, 1.0f);
    EXPECT_LT(grown, 1.2f);
    EXPECT_TRUE(button->held);
    EXPECT_TRUE(button->get_IsDragging());
    EXPECT_TRUE(lit->get_enabled());
    EXPECT_FALSE(own->get_enabled());
    EXPECT_TRUE(button->dragVisual->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(4));
    EXPECT_FLOAT_EQ(1.2f, button->get_transform()->get_localScale().x);
    EXPECT_FLOAT_EQ(1.0f, button->get_transform()->get_localScale().z);
    // Off the button the finger still drags the visual, and the button shrinks back.
    s_Pointer.position = GuiScreenOf(1.0f, -2.0f);
    // The point (1, -2) lies outside the button's box, which begins at x 2. Being held and
    // dragging are separate states: the first ends when the finger leaves the button, the second
    // lasts until the release.
    ASSERT_TRUE(s_Harness->Frames(6));
    EXPECT_FALSE(button->held);
    EXPECT_FLOAT_EQ(1.0f, button->get_transform()->get_localScale().x);
    EXPECT_TRUE(button->get_IsDragging());
    const ZizavEngine::Vector3 under = button->dragVisual->get_transform()->get_position();
    EXPECT_NEAR(1.0f, under.x, 0.05f);
    EXPECT_NEAR(-2.0f, under.y, 0.05f);
    // One unit nearer to the camera than the button at z -5, so the dragged visual lies in front
    // of it.
    EXPECT_FLOAT_EQ(-6.0f, under.z);

    // Released: the visual drops and hides, and the button shrinks back to its size.
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(button->get_IsDragging());
    EXPECT_FALSE(button->dragVisual->get_activeSelf());

    // The bound method runs on the component it names.
    ASSERT_TRUE(s_Harness->Step([&] {
        scroller->maxPosition = ZizavEngine::Vector3 {5.0f, 0.0f, 0.0f};
        // The scroller is moved off its home and its range widened first, so that the reset has
        // something to undo: x goes from -18 back to -20 and maxPosition.x from 5 to -20.
        scroller->get_transform()->set_localPosition(ZizavEngine::Vector3 {-18.0f, 1.0f, -5.0f});
        button->InvokeBinding();
    }));
    EXPECT_FLOAT_EQ(-20.0f, scroller->get_transform()->get_localPosition().x);
    EXPECT_FLOAT_EQ(-20.0f, scroller->maxPosition.x);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(button->get_gameObject());
        ZizavEngine::Object::Destroy(scroller->get_gameObject());
        ZizavEngine::Object::Destroy(visual);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameWidgetsStartup, ADragScrollerFollowsTheFingerAlongItsAxisAndEasesBackIntoItsRange)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::DragScroller* scroller = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* list = MakeTarget("TestList", 0.0f, -3.0f, 3.0f);
        scroller = Cobblecart::AddComponentTo<Cobblecart::DragScroller>(list);
        scroller->axis = Cobblecart::DragScroller::kAxisX;
    }));
    // The scroller takes its home and its range from its position when it starts, so the range
    // must not be changed before this frame. Afterwards the upper bound is x 0, and with the line
    // below the content may rest from -6 to 0.
    ASSERT_TRUE(s_Harness->Frames(1));
    // The filling code widens the range to the left.
    scroller->minPosition.x = -6.0f;
    // Half a world unit in pointer pixels: six such moves make 3 units and twelve make 6.
    const float step = 0.5f * PointerPerWorld();

    // Dragged left by 3 units (and a little down, which the axis ignores): it follows and stays.
    PressPointer(GuiScreenOf(0.0f, -3.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(scroller->dragging);
    for (int i = 1; i <= 6; ++i)
    {
        s_Pointer.position.x -= step;
        s_Pointer.position.y -= 2.0f;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // The target follows the finger at once, while the content eases towards it over the next
    // frames. That is why the target is checked here and the object's own position after the wait.
    EXPECT_NEAR(-3.0f, scroller->targetPosition.x, 0.01f);
    EXPECT_FLOAT_EQ(-3.0f, scroller->targetPosition.y);
    // Held still, the content catches up with the finger before the release.
    ASSERT_TRUE(s_Harness->Frames(40));
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FALSE(scroller->dragging);
    EXPECT_NEAR(-3.0f, scroller->get_transform()->get_localPosition().x, 0.05f);
    EXPECT_FLOAT_EQ(-3.0f, scroller->get_transform()->get_localPosition().y);

    // Pulled right past its range, it is held at the bound and settles there after the release,
    // although the finger was let go off the content.
    PressPointer(GuiScreenOf(-3.0f, -3.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int i = 1; i <= 12; ++i)
    {
        s_Pointer.position.x += step;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // From -3 the finger moves 12 times 0.5 to the right, so the target reaches 3, beyond the
    // bound at 0. During a drag the target may leave the range; the content is what gets clamped.
    EXPECT_NEAR(3.0f, scroller->targetPosition.x, 0.01f);
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_NEAR(0.0f, scroller->get_transform()->get_localPosition().x, 0.001f);
    // The finger leaves the content before it lets go, so the release happens where the hit box no
    // longer is. The scroller still has to end its drag and bring its target back to the bound.
    s_Pointer.position = GuiScreenOf(8.0f, 5.0f);
    ASSERT_TRUE(s_Harness->Frames(1));
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FALSE(scroller->dragging);
    EXPECT_NEAR(0.0f, scroller->get_transform()->get_localPosition().x, 0.05f);
    EXPECT_NEAR(0.0f, scroller->targetPosition.x, 0.001f);

    // A drag without a press does nothing.
    ASSERT_TRUE(s_Harness->Step([&] { scroller->OnInput(Cobblecart::kPointerDrag, 100.0f, 100.0f, 0.0f); }));
    EXPECT_NEAR(0.0f, scroller->targetPosition.x, 0.001f);

    // Reset to a home left of the origin: the range collapses to it, so on the axis the clamp
    // holds the content there although the target is the parent's origin; without an axis the
    // content is neither constrained nor clamped and eases to that origin.
    ASSERT_TRUE(s_Harness->Step([&] {
        scroller->homePosition.x = -2.0f;
        scroller->ResetPosition();
    }));
    // The reset sets the target to 0 while the range is now just -2. On x the clamp turns 0 into
    // -2; on y the X axis holds the content at -3. Once the axis is cleared, both coordinates ease
    // to 0.
    EXPECT_EQ(0.0f, scroller->targetPosition.x);
    ASSERT_TRUE(s_Harness->Frames(40));
    EXPECT_FLOAT_EQ(-2.0f, scroller->get_transform()->get_localPosition().x);
    EXPECT_FLOAT_EQ(-3.0f, scroller->get_transform()->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] { scroller->axis = 0; }));
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(0.0f, scroller->get_transform()->get_localPosition().x, 0.05f);
    EXPECT_NEAR(0.0f, scroller->get_transform()->get_localPosition().y, 0.05f);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(scroller->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameWidgetsStartup, AListScrollerFollowsItsItemsDragsFlingsAndSpringsBackWhileAStillPressIsATap)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    namespace Lists = Cobblecart::Lists;
    Lists::DragScroller* scroller = nullptr;
    Lists::ScrollTapForwarder* item = nullptr;
    ListTapProbe* probe = nullptr;
    ZizavEngine::GameObject* content = nullptr;
    ZizavEngine::GameObject* linked = nullptr;
    float pixelsPerWorld = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
        // Screen pixels for one world unit: the orthographic size is half the visible height, so a
        // screen 768 pixels high with size 5 gives 76.8. The tap threshold is set in these pixels.
        pixelsPerWorld = static_cast<float>(ZizavEngine::Screen::get_height()) / (2.0f * camera->get_orthographicSize());
        content = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestListContent"));
        linked = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestListLinked"));
        // Placed away from the content on both axes, so the later checks can tell a move by the
        // same amount from a jump to the same place.
        linked->get_transform()->set_localPosition(ZizavEngine::Vector3 {5.0f, 1.0f, 0.0f});
        scroller = Cobblecart::AddComponentTo<Lists::DragScroller>(MakeTarget("TestListScroller", -8.0f, 0.0f, 1.0f));
        // The defaults have to be read before the test replaces them a few lines down.
        EXPECT_FLOAT_EQ(10.0f, scroller->topLimit);
        EXPECT_FLOAT_EQ(-10.0f, scroller->bottomMargin);
        EXPECT_FLOAT_EQ(10.0f, scroller->springFactor);
        // At rest between 0 and 4; the margin set above the top comes down to it at start.
        scroller->content = content;
        scroller->linked = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
        (*scroller->linked)[0] = linked;
        scroller->topLimit = 0.0f;
        scroller->bottomMargin = 3.0f;
        scroller->contentHeight = 4.0f;
        ZizavEngine::GameObject* itemObject = MakeTarget("TestListItem", 6.0f, -2.0f, 2.0f);
        item = Cobblecart::AddComponentTo<Lists::ScrollTapForwarder>(itemObject);
        probe = Cobblecart::AddComponentTo<ListTapProbe>(itemObject);
        // The item is an object of its own, away from the scroller. Drags reach the list through
        // this pointer, while a tap goes to the probe that sits beside the forwarder.
        item->scroller = scroller;
        // A quarter of a unit. The drag below moves half a unit per frame, so its first move is
        // already past the threshold.
        item->tapThreshold = 0.25f * pixelsPerWorld;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FLOAT_EQ(0.0f, scroller->bottomMargin);
    EXPECT_EQ(Cobblecart::GuiManager::FindTaggedComponent(), scroller->camera);
    // Set again once the list has started, so that the rest range from 0 to 4 holds for the rest
    // of the test whatever the start made of the height.
    scroller->contentHeight = 4.0f;

    // A press released where it was is a tap, and the list stays.
    PressPointer(GuiScreenOf(6.0f, -2.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(scroller->dragging);
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1, probe->taps);
    EXPECT_FALSE(scroller->dragging);
    EXPECT_FLOAT_EQ(0.0f, content->get_transform()->get_localPosition().y);

    // Dragged up by 2 units through the item: the content and its linked object follow, the
    // release off the item is no tap, and the last move's speed carries on and dies away.
    const float step = 0.5f * (GuiScreenOf(0.0f, 1.0f).y - GuiScreenOf(0.0f, 0.0f).y);
    PressPointer(GuiScreenOf(6.0f, -2.0f));
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int i = 1; i <= 4; ++i)
    {
        s_Pointer.position.y += step;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // The item holds -1 here once the press has turned into a drag, in place of the height at
    // which the press began.
    EXPECT_FLOAT_EQ(-1.0f, item->pressY);
    // Four moves of 0.5 units. The linked object began at y 1 and so ends at 3, with its x
    // untouched.
    EXPECT_NEAR(2.0f, content->get_transform()->get_localPosition().y, 0.01f);
    EXPECT_NEAR(3.0f, linked->get_transform()->get_localPosition().y, 0.01f);
    EXPECT_FLOAT_EQ(5.0f, linked->get_transform()->get_localPosition().x);
    // The speed is the size of the last move. After the release it dies out within the 20 frames
    // and carries the content less than 0.05 units further.
    EXPECT_NEAR(0.5f, scroller->velocity, 0.01f);
    ReleasePointer();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(scroller->dragging);
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_EQ(1, probe->taps);
    EXPECT_FLOAT_EQ(0.0f, scroller->velocity);
    const float flung = content->get_transform()->get_localPosition().y;
    EXPECT_GT(flung, 2.0f);
    EXPECT_LT(flung, 2.05f);

    // Pulled 2 below its top rest it springs back at 20 units a second at first, never past it;
    // pushed past its far end it comes back down.
    float dt = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { content->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, -2.0f, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { dt = ZizavEngine::Time::get_deltaTime(); }));
    ASSERT_GT(dt, 0.0f);
    // The spring's speed is the distance past the rest range times springFactor: 2 * 10 = 20 units
    // a second. With a frame of 0.02 seconds the content would go from -2 to -1.6.
    EXPECT_NEAR(-2.0f + 20.0f * dt, content->get_transform()->get_localPosition().y, 0.001f);
    ASSERT_TRUE(s_Harness->Frames(120));
    // The pull weakens as the distance shrinks, so the content creeps up to 0 without crossing it.
    // The bounds accept being slightly short but not past it.
    const float back = content->get_transform()->get_localPosition().y;
    EXPECT_LE(back, 0.0f);
    EXPECT_GT(back, -0.05f);
    // The mirrored case: 6 is 2 units past the far end at 4, so the content must come down and
    // stop at 4 or just above.
    ASSERT_TRUE(s_Harness->Step([&] { content->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 6.0f, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(120));
    const float down = content->get_transform()->get_localPosition().y;
    EXPECT_GE(down, 4.0f);
    EXPECT_LT(down, 4.05f);

    // A move of exactly the threshold is still a tap and moves nothing; a little more is a drag.
    ASSERT_TRUE(s_Harness->Step([&] {
        const float before = content->get_transform()->get_localPosition().y;
        // The input is passed straight to the item with round pixel values, so that the comparison
        // with the threshold is exact. A move from 100 to 110 equals the threshold of 10 and stays
        // a tap; a move to 110.5 exceeds it and becomes a drag.
        item->tapThreshold = 10.0f;
        item->OnInput(Cobblecart::kPointerPress, ZizavEngine::Vector3 {500.0f, 100.0f, 0.0f});
        item->OnInput(Cobblecart::kPointerDrag, ZizavEngine::Vector3 {500.0f, 110.0f, 0.0f});
        EXPECT_FLOAT_EQ(before, content->get_transform()->get_localPosition().y);
        item->OnInput(Cobblecart::kPointerClick, ZizavEngine::Vector3 {500.0f, 110.0f, 0.0f});
        EXPECT_EQ(2, probe->taps);
        item->OnInput(Cobblecart::kPointerPress, ZizavEngine::Vector3 {500.0f, 100.0f, 0.0f});
        item->OnInput(Cobblecart::kPointerDrag, ZizavEngine::Vector3 {500.0f, 110.5f, 0.0f});
        EXPECT_GT(content->get_transform()->get_localPosition().y, before);
        item->OnInput(Cobblecart::kPointerClick, ZizavEngine::Vector3 {500.0f, 110.5f, 0.0f});
        // The count stays at 2: the press that moved 10.5 pixels was a drag, and its release adds
        // no tap.
        EXPECT_EQ(2, probe->taps);
        EXPECT_FALSE(scroller->dragging);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(item->get_gameObject());
        ZizavEngine::Object::Destroy(scroller->get_gameObject());
        ZizavEngine::Object::Destroy(content);
        ZizavEngine::Object::Destroy(linked);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameWidgetsStartup, ATextMeshBoundToAKeyWritesItsTranslationWithItsArgumentOnEveryLanguageChange)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::Localization* localization = nullptr;
    System::String* languageBefore = nullptr;
    ZizavEngine::TextMesh* mesh = nullptr;
    Cobblecart::LocalizedTextMesh* bound = nullptr;
    const ZizavEngine::Color red {1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(s_Harness->Step([&] {
        localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
        // The localization is a singleton shared with the menu, so its language is remembered here
        // and set back at the end.
        languageBefore = localization->get_CurrentLanguage();
        localization->SetLanguage(System::String::New("en"));
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBoundLabel"));
        auto* renderer = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(holder);
        mesh = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(holder);
        // The text on the mesh serves as the key: the bound object reads it from there and looks
        // up the translation for it.
        mesh->set_text(System::String::New("SHOP_BONUS_PERCENT"));
        mesh->set_characterSize(0.5f);
        mesh->set_lineSpacing(2.0f);
        if (ZizavEngine::Material* material = renderer->get_material(); IsAlive(material))
            material->set_color(red);
        // Bound after the text, sizes and colour are set, because the bound object keeps those
        // values as its key and as the base sizes it is checked against below.
        bound = plat::do2rur::New<Cobblecart::LocalizedTextMesh>(mesh);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ("SHOP_BONUS_PERCENT", Utf8(bound->key));
        EXPECT_EQ("{0} more coins", Utf8(bound->text));
        EXPECT_FLOAT_EQ(0.5f, bound->baseCharacterSize);
        EXPECT_FLOAT_EQ(2.0f, bound->baseLineSpacing);
        EXPECT_EQ(mesh, bound->get_TextMesh());
        // The language's font, in the mesh's own colour.
        if (IsAlive(localization->currentFont))
        {
            EXPECT_EQ(localization->currentFont, mesh->get_font());
            auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(mesh->get_gameObject());
            const ZizavEngine::Color now = renderer->get_material()->get_color();
            EXPECT_FLOAT_EQ(1.0f, now.r);
            EXPECT_FLOAT_EQ(0.0f, now.g);
        }
        // Without an argument the mesh's text is left alone, even by a refresh or a new language.
        bound->Refresh();
        localization->SetLanguage(System::String::New("en"));
        EXPECT_EQ("SHOP_BONUS_PERCENT", Utf8(mesh->get_text()));
        // The argument shows on the next refresh.
        bound->set_Argument(System::String::New("25"));
        // Setting the argument alone writes nothing. The mesh still shows the bare key until the
        // refresh puts "25" in place of {0}.
        EXPECT_EQ("SHOP_BONUS_PERCENT", Utf8(mesh->get_text()));
        bound->Refresh();
        EXPECT_EQ("25 more coins", Utf8(mesh->get_text()));
        // Another language writes its own translation with the argument; back again, the first.
        localization->SetLanguage(System::String::New("fr"));
        // The literal is split after the two UTF-8 bytes of the accented letter. A hex escape
        // takes in all hex digits that follow it, and the "c" and "e" of the next letters would
        // otherwise become part of the second byte's value.
        EXPECT_EQ("25 pi\xC3\xA8"
                  "ces en plus",
            Utf8(mesh->get_text()));
        localization->SetLanguage(System::String::New("en"));
        EXPECT_EQ("25 more coins", Utf8(mesh->get_text()));
        // Going to another language and back must not change the sizes; they still equal the base
        // values taken at binding.
        EXPECT_FLOAT_EQ(0.5f, mesh->get_characterSize());
        EXPECT_FLOAT_EQ(2.0f, mesh->get_lineSpacing());

        // A blocked dispose keeps it bound; a dispose lets go of everything and stops listening.
        bound->disposeBlocked = true;
        bound->Dispose();
        EXPECT_EQ(mesh, bound->get_TextMesh());
        bound->disposeBlocked = false;
        bound->Dispose();
        EXPECT_EQ(nullptr, bound->get_TextMesh());
        EXPECT_EQ(nullptr, bound->get_Argument());
        EXPECT_EQ(nullptr, bound->key);
        EXPECT_EQ(nullptr, bound->text);
        // The language change comes after the dispose. A listener that was still registered would
        // put the French text on the mesh, so the unchanged English text shows that it has stopped
        // listening.
        localization->SetLanguage(System::String::New("fr"));
        EXPECT_EQ("25 more coins", Utf8(mesh->get_text()));
        localization->SetLanguage(languageBefore);
        ZizavEngine::Object::Destroy(mesh->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

Cobblecart::NotificationPluginCalls::TokenCallback s_NotifyToken = nullptr;
Cobblecart::NotificationPluginCalls::ErrorCallback s_NotifyError = nullptr;
Cobblecart::NotificationPluginCalls::NotificationCallback s_NotifyPayload = nullptr;
int s_NotifyRegistrations = 0;
void NotifySetCallbacks(Cobblecart::NotificationPluginCalls::TokenCallback token, Cobblecart::NotificationPluginCalls::ErrorCallback error,
    Cobblecart::NotificationPluginCalls::NotificationCallback payload)
{
    s_NotifyToken = token;
    s_NotifyError = error;
    s_NotifyPayload = payload;
}
// Counts the requests without answering them, so the test decides when and from which thread an
// answer comes.
void NotifyTryRegister()
{
    ++s_NotifyRegistrations;
}
// The plug-in hands over texts it allocated.
char* NotifyCopy(const char* text)
{
    // Allocated with malloc, with one byte more for the terminating zero. The test hands the
    // buffer over with the call and does not free it itself.
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}

std::vector<std::string> s_NotifyHeard;
std::thread::id s_MainThread;
void NotifyHeard(const std::string& what)
{
    // A call from another thread gets a suffix in its entry, so the plain comparisons of the list
    // below check the thread as well as the text and the order.
    s_NotifyHeard.push_back(what + (std::this_thread::get_id() == s_MainThread ? "" : " (off the main thread)"));
}
// The handlers write into one common list, which lets the test compare the order between tokens,
// payloads, failures and the resumed event.
void NotifyRegistered(System::String* token, bool granted)
{
    NotifyHeard("token " + Utf8(token) + (granted ? " granted" : " refused"));
}
void NotifyReceived(System::String* payload)
{
    NotifyHeard("payload " + Utf8(payload));
}
void NotifyFailed(std::int32_t code, System::String* message)
{
    NotifyHeard("failed " + std::to_string(code) + " " + Utf8(message));
}
void NotifyResumed()
{
    NotifyHeard("resumed");
}

TEST_F(GameWidgetsStartup, NativeNotificationAnswersReachTheGameOnTheMainThreadInTheOrderTheyCame)
{
    using Bridge = Cobblecart::RemoteNotificationBridge;
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    // The thread running the test also drives the harness's frames, so it is the one on which the
    // callbacks are expected.
    s_MainThread = std::this_thread::get_id();
    Cobblecart::NotificationPluginCalls plugin;
    plugin.setCallbacks = &NotifySetCallbacks;
    plugin.tryRegister = &NotifyTryRegister;
    // Set before the first registration, which hands its callbacks to the plug-in and asks it to
    // register.
    Bridge::SetPlugin(plugin);
    s_NotifyHeard.clear();
    Cobblecart::RegistrationSucceeded* onToken = nullptr;
    Cobblecart::NotificationReceived* onPayload = nullptr;
    Cobblecart::RegistrationFailed* onFailed = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        onToken = Cobblecart::RegistrationSucceeded::Bind<&NotifyRegistered>();
        onPayload = Cobblecart::NotificationReceived::Bind<&NotifyReceived>();
        onFailed = Cobblecart::RegistrationFailed::Bind<&NotifyFailed>();
        Bridge::Register(onToken, onPayload, onFailed);
        // A second registration while the first runs fails at once.
        Bridge::Register(onToken, onPayload, onFailed);
    }));
    // The refused second call leaves the first one running: the state is unchanged and the plug-in
    // was asked once.
    EXPECT_EQ(Bridge::kRegistering, Bridge::get_State());
    EXPECT_EQ(1, s_NotifyRegistrations);
    ASSERT_NE(nullptr, s_NotifyToken);
    Cobblecart::MainThreadDispatcher* dispatcher = Cobblecart::MainThreadDispatcher::get_Instance();
    ASSERT_NE(nullptr, dispatcher);
    EXPECT_EQ(std::string("MainThreadDispatcher"), Utf8(dispatcher->get_gameObject()->get_name()));
    // The refusal arrives inside the call, without waiting for a frame, and carries code 0. The
    // plug-in's own error further down is reported with code 1.
    EXPECT_EQ((std::vector<std::string> {"failed 0 A registration for remote notifications is already running"}), s_NotifyHeard);
    s_NotifyHeard.clear();

    // The plug-in answers from a thread of its own: the token and two notifications wait for the
    // dispatcher's next frame, then arrive in order on the main thread.
    std::thread native([] {
        s_NotifyToken(NotifyCopy("tok-123"), 1);
        s_NotifyPayload(NotifyCopy("{\"n\": 1}"));
        s_NotifyPayload(NotifyCopy("{\"n\": 2}"));
    });
    // Joining before the checks means that the three answers are queued by now. The empty list and
    // the count of 3 are then certain, not a matter of timing.
    native.join();
    EXPECT_TRUE(s_NotifyHeard.empty());
    EXPECT_EQ(3, dispatcher->get_QueuedCount());
    ASSERT_TRUE(s_Harness->Frames(1));
    // One frame empties the whole queue, in the order in which the answers were put in.
    EXPECT_EQ((std::vector<std::string> {"token tok-123 granted", "payload {\"n\": 1}", "payload {\"n\": 2}"}), s_NotifyHeard);
    EXPECT_EQ(Bridge::kTokenReceived, Bridge::get_State());
    s_NotifyHeard.clear();

    // Registering again answers at once with the known token, without asking the plug-in.
    ASSERT_TRUE(s_Harness->Step([&] { Bridge::Register(onToken, onPayload, onFailed); }));
    // Heard right after the step, with no frame run in between: a known token is passed on
    // directly and does not go through the queue.
    EXPECT_EQ((std::vector<std::string> {"token tok-123 granted"}), s_NotifyHeard);
    EXPECT_EQ(1, s_NotifyRegistrations);
    s_NotifyHeard.clear();

    // A plug-in error reaches the failure callback and lets a new registration start.
    std::thread failing([] { s_NotifyError(NotifyCopy("no permission")); });
    failing.join();
    // The state falls back to idle during the plug-in's call, while the failure callback still
    // waits for the next frame.
    EXPECT_EQ(Bridge::kIdle, Bridge::get_State());
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ((std::vector<std::string> {"failed 1 no permission"}), s_NotifyHeard);
    ASSERT_TRUE(s_Harness->Step([&] { Bridge::Register(onToken, onPayload, onFailed); }));
    // After the error the bridge asks the plug-in again, although a token had been received
    // before.
    EXPECT_EQ(2, s_NotifyRegistrations);
    s_NotifyHeard.clear();

    // After a pause every regained focus raises the resumed event.
    ASSERT_TRUE(s_Harness->Step([&] {
        dispatcher->add_Resumed(Cobblecart::DispatcherEvent::Bind<&NotifyResumed>());
        // This focus comes before a pause and is not reported. The two after the pause both are,
        // so the first of them does not clear the memory of the pause; two entries are expected
        // from three calls.
        dispatcher->OnApplicationFocus(true);
        dispatcher->OnApplicationPause(true);
        dispatcher->OnApplicationFocus(true);
        dispatcher->OnApplicationFocus(true);
    }));
    EXPECT_EQ((std::vector<std::string> {"resumed", "resumed"}), s_NotifyHeard);
    // The bridge's state is static and would outlive the test, so it is reset, and an empty set of
    // calls replaces the test's functions.
    Bridge::Reset();
    Bridge::SetPlugin(Cobblecart::NotificationPluginCalls {});
}

TEST_F(GameWidgetsStartup, SceneObjectsFitTheScreenEdgesCamerasCropAndListsFillTheirScroller)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    EXPECT_EQ(width / height < 4.0f / 3.0f - 0.01f, Cobblecart::ScreenEdgeAnchor::IsScreenNarrowerThan(4, 3));
    // The ratio is passed as width over height against 1. On a screen with aspect 1.5, a ratio of
    // 1.6 makes the screen narrower; its own ratio does not, since being equal is not being
    // narrower.
    EXPECT_TRUE(Cobblecart::ScreenEdgeAnchor::IsScreenNarrowerThan(width / height + 0.1f, 1));
    EXPECT_FALSE(Cobblecart::ScreenEdgeAnchor::IsScreenNarrowerThan(width / height, 1));

    Cobblecart::ScreenEdgeAnchor* right = nullptr;
    Cobblecart::ScreenEdgeAnchor* left = nullptr;
    Cobblecart::ScrollListFiller* filler = nullptr;
    ZizavEngine::SpriteRenderer* sorted = nullptr;
    ZizavEngine::GameObject* eye = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* a = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestRightAnchor"));
        right = Cobblecart::AddComponentTo<Cobblecart::ScreenEdgeAnchor>(a);
        right->side = Cobblecart::ScreenEdgeAnchor::kRight;
        // The offset is in pixels of a reference screen 768 high, and a negative one moves to the
        // left, which is inwards from the right edge.
        right->edgeOffset = -100.0f;
        auto* b = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLeftAnchor"));
        left = Cobblecart::AddComponentTo<Cobblecart::ScreenEdgeAnchor>(b);
        // The side is not set, so this anchor also checks that the left edge is the default.
        left->edgeOffset = 0.0f;
        // A list of rows two units high, six of which show at once.
        ZizavEngine::GameObject* list = MakeTarget("TestFilledList", 0.0f, 0.0f, 1.0f);
        // The filler lays its rows downwards, so the scroller beside it has to move along y.
        Cobblecart::AddComponentTo<Cobblecart::DragScroller>(list)->axis = Cobblecart::DragScroller::kAxisY;
        filler = Cobblecart::AddComponentTo<Cobblecart::ScrollListFiller>(list);
        filler->rowHeight = 2.0f;
        filler->visibleLength = 6.0f;
        auto* picture = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSorted"));
        sorted = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(picture);
        Cobblecart::AddComponentTo<Cobblecart::RendererSortingSetter>(picture)->sortingOrder = 7;
        eye = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestCroppedCamera"));
        // The camera is there for its matrices. Disabled, it does not draw over the menu.
        Cobblecart::AddComponentTo<ZizavEngine::Camera>(eye)->set_enabled(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The anchors stand at the screen's edges, the right one 100 reference pixels inside.
    ZizavEngine::Camera* gui = Cobblecart::GuiManager::FindTaggedComponent();
    // The offset scales with the screen's height: on a screen 1536 pixels high the anchor stands
    // 200 pixels inside the edge.
    EXPECT_NEAR(width - 100.0f * height / 768.0f, gui->WorldToScreenPoint(right->get_transform()->get_position()).x, 0.5f);
    EXPECT_NEAR(0.0f, gui->WorldToScreenPoint(left->get_transform()->get_position()).x, 0.5f);
    EXPECT_EQ(7, sorted->get_sortingOrder());

    // Five rows fill the list: each below the last, the hit box as long as the rows, and a
    // scroll range of the four units that do not show.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int i = 0; i < 5; ++i)
            filler->AddEntry(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(("TestRow" + std::to_string(i)).c_str())));
    }));
    Cobblecart::DragScroller* list = filler->scroller;
    ASSERT_NE(nullptr, list);
    // Rows go down from 0 in steps of 2, so the fifth is at -8 and the cursor for the next one at
    // -10. Of the 10 units 6 show, which leaves 4 to scroll. The box has a negative height because
    // it reaches downwards from the list's origin.
    EXPECT_FLOAT_EQ(-8.0f, (*filler->entries)[4]->get_transform()->get_localPosition().y);
    EXPECT_FLOAT_EQ(-10.0f, filler->cursor.y);
    EXPECT_FLOAT_EQ(4.0f, list->maxPosition.y);
    EXPECT_FLOAT_EQ(-10.0f, filler->box->get_size().y);
    EXPECT_FLOAT_EQ(-5.0f, filler->box->get_center().y);
    ASSERT_EQ(5, list->snapPointCount);
    EXPECT_FLOAT_EQ(-1.0f, (*list->snapPoints)[0].y);
    // The snap points go from -1 for the first row to 7 for the fifth: 4 intervals of one row
    // height, 2 units each.
    EXPECT_FLOAT_EQ(7.0f, (*list->snapPoints)[4].y);
    ASSERT_TRUE(s_Harness->Step([&] { filler->Clear(); }));
    // Destroying an object takes effect at the end of the frame, so a frame has to pass before the
    // search by name can find nothing.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, filler->entryCount);
    EXPECT_EQ(nullptr, ZizavEngine::GameObject::Find(System::String::New("TestRow0")));
    EXPECT_FLOAT_EQ(0.0f, list->maxPosition.y);

    // A viewport partly off the screen is clamped, and the cropped camera keeps the full
    // screen's scale: its projection is the full one stretched over the narrower rectangle.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* camera = Cobblecart::GetComponentOf<ZizavEngine::Camera>(eye);
        // Reset first, so that the matrix read next is the camera's own for the full screen and
        // can serve as the reference.
        camera->ResetProjectionMatrix();
        const ZizavEngine::Matrix4x4 full = camera->get_projectionMatrix();
        const ZizavEngine::Rect clamped = Cobblecart::CroppedViewport::Apply(camera, ZizavEngine::Rect {-0.1f, 0.0f, 0.5f, 1.0f});
        EXPECT_FLOAT_EQ(0.0f, clamped.m_XMin);
        // The rectangle from -0.1 to 0.4 loses the part left of the screen: it starts at 0 and its
        // width shrinks from 0.5 to 0.4, with the right edge kept in place.
        EXPECT_FLOAT_EQ(0.4f, clamped.m_Width);
        EXPECT_FLOAT_EQ(1.0f, clamped.m_Height);
        EXPECT_FLOAT_EQ(0.4f, camera->get_rect().m_Width);
        const ZizavEngine::Matrix4x4 cropped = camera->get_projectionMatrix();
        // The rectangle is 0.4 of the screen's width, so the horizontal scale grows by 1 / 0.4 =
        // 2.5 and things keep their size on the screen. The height is full and the vertical scale
        // stays.
        EXPECT_NEAR(ZizavEngine::Matrix4x4Math::At(full, 0, 0) / 0.4f, ZizavEngine::Matrix4x4Math::At(cropped, 0, 0), 1e-4f);
        EXPECT_NEAR(ZizavEngine::Matrix4x4Math::At(full, 1, 1), ZizavEngine::Matrix4x4Math::At(cropped, 1, 1), 1e-4f);
        // The screen's left edge stays the cropped rectangle's left edge.
        const ZizavEngine::Vector4 edge = ZizavEngine::Matrix4x4Math::Multiply(cropped, ZizavEngine::Matrix4x4Math::Multiply(ZizavEngine::Matrix4x4Math::Inverse(full), ZizavEngine::Vector4 {-1, 0, 0.5f, 1}));
        // The point on the full view's left edge was taken back through the inverse and then
        // projected by the cropped matrix. The result is homogeneous and has to be divided by w
        // before it can be compared with -1.
        EXPECT_NEAR(-1.0f, edge.x / edge.w, 1e-4f);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const char* name : {"TestRightAnchor", "TestLeftAnchor", "TestFilledList", "TestSorted", "TestCroppedCamera"})
            ZizavEngine::Object::Destroy(ZizavEngine::GameObject::Find(System::String::New(name)));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

std::vector<std::string> s_SectionHeard;
void SectionLoaded(System::String* text)
{
    s_SectionHeard.push_back("loaded " + Utf8(text));
}
void SectionFailed(System::String* message)
{
    s_SectionHeard.push_back("failed " + Utf8(message));
}

// The content service of the tests: it keeps the request for the test to answer.
class TestContentLoader : public Cobblecart::Assets
{
public:
    // The callbacks passed in are ignored, since the listener itself takes the answer. The target
    // has to be that listener; it is kept so that the test can reply when it wants to.
    void Load(Names* names, System::Object* target, FilesLoaded, AssetsFailed, AssetsProgress) override
    {
        // A request that does not hold exactly one name leaves a text that cannot equal a
        // section's name, so the comparison in the test fails visibly.
        asked = names != nullptr && names->Length() == 1 ? Utf8((*names)[0]) : std::string("<not one name>");
        pending = plat::do2rur::As<Cobblecart::PlatformServiceListener>(target);
    }
    std::string asked;
    // Holds the latest request, as each load overwrites it. An answer therefore has to be given
    // before the next listener begins.
    Cobblecart::PlatformServiceListener* pending = nullptr;
};

TEST_F(GameWidgetsStartup, ConfigurationSectionsComeFromTheLoginDocumentTheContentServiceOrTheSealedLocalCopy)
{
    namespace Sections = Manifest::Sections;
    using Cobblecart::GameServices;
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    // Each request gets a new listener, so no callbacks or state are left over from the one
    // before. The password is the one the test's own cipher uses, which lets listeners open the
    // files written below.
    const auto make = [](const char* name) {
        return plat::do2rur::New<Cobblecart::PlatformServiceListener>(System::String::New(name), System::String::New(Sections::kPassword));
    };
    Cobblecart::PlatformServiceListener::TextCallback* loaded = nullptr;
    Cobblecart::PlatformServiceListener::TextCallback* failed = nullptr;
    Cobblecart::PlatformServiceListener* listener = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        loaded = Cobblecart::PlatformServiceListener::TextCallback::Bind<&SectionLoaded>();
        failed = Cobblecart::PlatformServiceListener::TextCallback::Bind<&SectionFailed>();
        // While a sign-in is under way nothing happens before its login; a failed login while
        // offline reads the local copy, and so does a listener begun after it.
        GameServices::set_HolderPresent(true);
        listener = make(Sections::kPromotionSection);
        listener->Begin(loaded, failed);
        EXPECT_TRUE(s_SectionHeard.empty());
        GameServices::ReportLoginFailure();
        make(Sections::kPromotionSection)->Begin(loaded, failed);
        GameServices::set_HolderPresent(false);
    }));
    // Two answers: one for the listener that was waiting when the login failed, one for the
    // listener begun after it.
    ASSERT_EQ(2u, s_SectionHeard.size());
    for (const std::string& heard : s_SectionHeard)
    {
        // A position of 0 means that the text begins with the expected part. The rest of the
        // section is not fixed here, apart from one key that has to be present.
        EXPECT_EQ(0u, heard.find("loaded {\"columns\": 2"));
        EXPECT_NE(std::string::npos, heard.find("\"panel_background\""));
    }
    s_SectionHeard.clear();

    // A login document holding the section's first name part answers at once.
    ASSERT_TRUE(s_Harness->Step([&] {
        GameServices::ReportLogin(System::String::New(R"({"promotion": {"columns": 3}, "other": 1})"));
        make("promotion.extra")->Begin(loaded, failed);
    }));
    // "promotion.extra" is looked up by its part before the dot. The text handed out is written
    // anew from the parsed document, which is why the space after the colon is gone.
    EXPECT_EQ((std::vector<std::string> {"loaded {\"columns\":3}"}), s_SectionHeard);
    s_SectionHeard.clear();

    // Without it the content service is asked; its sealed download is read, a damaged one
    // falls back to the local copy, and its other errors fail with its message.
    TestContentLoader service;
    // The service is a local object and the pointer to it is global, so it has to be cleared again
    // before this test returns.
    GameServices::set_ContentLoader(&service);
    GameServices::set_IsReady(true);
    const std::string folder = std::filesystem::temp_directory_path() / "cobble-sections";
    std::filesystem::create_directories(folder);
    const Cobblecart::SaveDataCipher cipher(Sections::kPassword);
    const auto write = [&](const std::string& name, const std::string& bytes) {
        // The stream is a temporary that is destroyed at the end of the statement. The file is
        // therefore written and closed before its path is given to a reader.
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
        return folder + "/" + name;
    };
    const std::string good = write("good", Cobblecart::SealedData::Seal(cipher, R"({"from": "service"})"));
    std::string damagedBytes = Cobblecart::SealedData::Seal(cipher, R"({"from": "service"})");
    // One bit is flipped and the length stays the same, so the file has to be turned down by its
    // check and not for being too short.
    damagedBytes[25] ^= 0x40;
    const std::string damaged = write("damaged", damagedBytes);
    // Plays the content service's reply for the request it holds. It has to follow a listener's
    // Begin, because that is what sets the pending listener.
    const auto answer = [&](const std::string& path) {
        auto* names = plat::do2rur::NewArray<System::String*>(1);
        auto* paths = plat::do2rur::NewArray<System::String*>(1);
        (*names)[0] = System::String::New("shop");
        (*paths)[0] = System::String::New(path.c_str());
        service.pending->OnSectionFiles(names, paths);
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        // This login replaces the earlier one and has no "shop" in it, which is what sends the
        // next listeners to the content service.
        GameServices::ReportLogin(System::String::New(R"({"other": 1})"));
        make("shop")->Begin(loaded, failed);
        EXPECT_EQ("shop", service.asked);
        answer(good);
        make("shop")->Begin(loaded, failed);
        answer(damaged);
        make("shop")->Begin(loaded, failed);
        service.pending->OnSectionError(nullptr, nullptr, 5, System::String::New("boom"));
        // A fetch completing after its creator went away tells no one.
        Cobblecart::PlatformServiceListener* gone = make("shop");
        gone->Begin(loaded, failed);
        // The request is already pending when the callbacks are cleared, so the answer meets a
        // listener with no one left to tell.
        gone->ClearCallbacks();
        answer(good);
    }));
    // The damaged download fell back to the local copy of "shop", which the data set lacks: no
    // callback for it.
    EXPECT_EQ((std::vector<std::string> {"loaded {\"from\": \"service\"}", "failed boom"}), s_SectionHeard);
    // Four requests gave two entries: the good file and the error. The damaged file and the
    // listener without callbacks added nothing.
    s_SectionHeard.clear();

    // Sealed files: 19 bytes read as nothing; a damaged local copy calls neither callback.
    const Cobblecart::SealedFileReader reader(Sections::kPassword);
    EXPECT_EQ("", reader.ReadVerified(write("short", std::string(19, 'x'))));
    // The same reader opens the intact file, so the empty results around it come from the files
    // and not from the password.
    EXPECT_EQ("{\"from\": \"service\"}", reader.ReadVerified(good));
    EXPECT_EQ("", reader.ReadVerified(damaged));
    EXPECT_EQ("", reader.ReadVerified(folder + "/missing"));
    const std::string local = Cobblecart::PlatformServiceListener::LocalCopyPath(Sections::kPromotionSection);
    // The bytes are kept so that the copy can be put back; the data set is shared by the suite.
    std::string original;
    {
        std::ifstream in(local, std::ios::binary);
        original.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(original.size(), 20u);
    std::string broken = original;
    broken[30] ^= 0x01;
    std::ofstream(local, std::ios::binary) << broken;
    // With the service not ready, the listener goes to the local copy, which has just been
    // damaged.
    GameServices::set_IsReady(false);
    ASSERT_TRUE(s_Harness->Step([&] { make(Sections::kPromotionSection)->Begin(loaded, failed); }));
    EXPECT_TRUE(s_SectionHeard.empty());
    std::ofstream(local, std::ios::binary) << original;
    GameServices::set_ContentLoader(nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(GameWidgetsStartup, APosedGroupTurnsAndShrinksItsPartsFromTheirFirstPoseEachTime)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::PosedPartGroup* group = nullptr;
    ZizavEngine::Transform* wing = nullptr;
    ZizavEngine::Transform* tail = nullptr;
    ZizavEngine::Transform* locked = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestPosedGroup"));
        // Returns the new transform, so calls can be nested to build deeper parts. The parent is
        // set first, which makes the position that follows relative to it.
        const auto child = [](ZizavEngine::Transform* parent, const char* name, ZizavEngine::Vector3 at) {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            object->get_transform()->set_parent(parent);
            object->get_transform()->set_localPosition(at);
            return object->get_transform();
        };
        wing = child(root->get_transform(), "Wing", ZizavEngine::Vector3 {2, 0, 0});
        // The tail sits one level deeper, under a body that is not named in the list, so the group
        // has to search below its direct children. It is left of the origin and the wing right of
        // it, which gives the two opposite turns.
        tail = child(child(root->get_transform(), "Body", ZizavEngine::Vector3 {0, 0, 0}), "Tail", ZizavEngine::Vector3 {-3, 1, 0});
        locked = child(root->get_transform(), "Locked", ZizavEngine::Vector3 {1, 1, 0});
        // The collider is switched off before the group is added, since the group poses its parts
        // when it starts.
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(locked->get_gameObject())->set_enabled(false);
        group = Cobblecart::AddComponentTo<Cobblecart::PosedPartGroup>(root);
        group->partNames = plat::do2rur::NewArray<System::String*>(4);
        // Four names, of which two end up saved: "Locked" is passed over for its disabled collider
        // and "Missing" matches no child.
        const char* names[4] = {"Wing", "Tail", "Locked", "Missing"};
        for (int i = 0; i < 4; ++i)
            (*group->partNames)[i] = System::String::New(names[i]);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Turned half a turn about the view axis, the way of its side of the screen, and shrunk.
    EXPECT_EQ(2, group->get_SavedCount());
    EXPECT_FLOAT_EQ(0.1f, wing->get_localScale().x);
    EXPECT_FLOAT_EQ(0.1f, tail->get_localScale().y);
    // A half turn about z is the quaternion (0, 0, ±1, 0), the sine and cosine of half the angle,
    // 90 degrees. The sign of z gives the direction, so the absolute value is compared here and
    // the two signs against each other below.
    EXPECT_NEAR(1.0f, std::fabs(wing->get_localRotation().z), 1e-5f);
    EXPECT_NEAR(0.0f, wing->get_localRotation().w, 1e-5f);
    const ZizavEngine::Quaternion first = wing->get_localRotation();
    const ZizavEngine::Quaternion tailTurn = tail->get_localRotation();
    EXPECT_NEAR(-first.z, tailTurn.z, 1e-5f);
    // A part whose collider is off keeps its pose.
    EXPECT_FLOAT_EQ(1.0f, locked->get_localScale().x);

    // Again: back to the first pose before turning, so nothing adds up.
    ASSERT_TRUE(s_Harness->Step([&] {
        wing->set_localPosition(ZizavEngine::Vector3 {5, 5, 5});
        // The part is moved and enlarged first. If the pose built on the current state, the scale
        // would become 0.3 and the position stay at 5; from the saved pose they are 0.1 and (2,
        // 0).
        wing->set_localScale(ZizavEngine::Vector3 {3, 3, 3});
        group->ApplyPose();
    }));
    EXPECT_FLOAT_EQ(2.0f, wing->get_localPosition().x);
    EXPECT_FLOAT_EQ(0.0f, wing->get_localPosition().y);
    EXPECT_FLOAT_EQ(0.1f, wing->get_localScale().x);
    EXPECT_NEAR(first.z, wing->get_localRotation().z, 1e-5f);
    EXPECT_NEAR(first.w, wing->get_localRotation().w, 1e-5f);
    // Applying the pose again reuses the saved parts and does not add to them.
    EXPECT_EQ(2, group->get_SavedCount());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(group->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameWidgetsStartup, DataNamesABehaviourTypeByItsShortNameToAddIt)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ASSERT_TRUE(s_Harness->Step([] {
        using Cobblecart::ComponentTypeRegistry;
        // An empty name is answered without building the table.
        EXPECT_EQ(nullptr, ComponentTypeRegistry::FindType(System::String::New("")));
        EXPECT_EQ(nullptr, ComponentTypeRegistry::FindType(nullptr));
        // This needs a player in which no behaviour has yet been looked up by name. A lookup in an
        // earlier test of the suite would have built the table already.
        EXPECT_FALSE(ComponentTypeRegistry::get_IsBuilt());
        // The first lookup with a real name builds the table as well as answering.
        EXPECT_EQ(Cobblecart::TypeOfClass<Cobblecart::SpriteFontText>(), ComponentTypeRegistry::FindType(System::String::New("SpriteFontText")));
        EXPECT_TRUE(ComponentTypeRegistry::get_IsBuilt());
        // Exact names of behaviours only: no namespace, no other case, no plain components.
        EXPECT_EQ(nullptr, ComponentTypeRegistry::FindType(System::String::New("Cobblecart.SpriteFontText")));
        EXPECT_EQ(nullptr, ComponentTypeRegistry::FindType(System::String::New("spritefonttext")));
        EXPECT_EQ(nullptr, ComponentTypeRegistry::FindType(System::String::New("Transform")));
        EXPECT_NE(nullptr, ComponentTypeRegistry::FindType(System::String::New("NuboBehaviour")));

        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestNamedComponents"));
        ZizavEngine::Component* added = ComponentTypeRegistry::AddComponentByName(object, System::String::New("SpriteFont"));
        ASSERT_NE(nullptr, plat::do2rur::As<Cobblecart::SpriteFont>(added));
        EXPECT_EQ(added, Cobblecart::GetComponentOf<Cobblecart::SpriteFont>(object));
        // An unknown name is answered with null and leaves the object as it is, while a null
        // object raises a managed exception.
        EXPECT_EQ(nullptr, ComponentTypeRegistry::AddComponentByName(object, System::String::New("NoSuchBehaviour")));
        EXPECT_THROW(ComponentTypeRegistry::AddComponentByName(nullptr, System::String::New("SpriteFont")), plat::do2rur::ManagedException);
        ZizavEngine::Object::Destroy(object);
    }));
}

TEST_F(GameWidgetsStartup, ASceneStateToggleOnTheMainMenuOnlyHidesThePromotionPanel)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host));
    ASSERT_TRUE(IsAlive(host->panel));
    Cobblecart::SceneStateToggle* toggle = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Before each half the panel is put in the state that a wrong reaction would change:
        // hidden before the toggle is enabled, visible before it is disabled.
        host->panel->visible = false;
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestStateToggle"));
        toggle = Cobblecart::AddComponentTo<Cobblecart::SceneStateToggle>(object);
        // Enabled on the main menu: the host keeps the panel as it was.
        EXPECT_FALSE(host->panel->visible);
        host->panel->visible = true;
        toggle->set_enabled(false);
        EXPECT_FALSE(host->panel->visible);
        ZizavEngine::Object::Destroy(object);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameWidgetsStartup, AVisibilityListenerPutsThePromotionPanelInItsStateWhenItsObjectHides)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host));
    ASSERT_TRUE(IsAlive(host->panel));
    ZizavEngine::GameObject* object = nullptr;
    Cobblecart::PromoVisibilityListener* listener = nullptr;
    Cobblecart::ShownStateNotifier* notifier = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestPromoListener"));
        // The notifier is added before the listener, so that the listener can find it on its own
        // object when it starts.
        notifier = Cobblecart::AddComponentTo<Cobblecart::ShownStateNotifier>(object);
        listener = Cobblecart::AddComponentTo<Cobblecart::PromoVisibilityListener>(object);
        listener->targetState = true;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(notifier, listener->source);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Shown again: a true report changes nothing.
        host->panel->visible = false;
        notifier->set_enabled(false);
        // Disabling the notifier is a report of hiding too and puts the panel in the listener's
        // state, which is true here. It is cleared again so that the next check sees what enabling
        // alone does.
        host->panel->visible = false;
        notifier->set_enabled(true);
        EXPECT_FALSE(host->panel->visible);
        // Hidden: the panel takes the listener's state, whichever it is.
        object->SetActive(false);
        EXPECT_TRUE(host->panel->visible);
        // The same path with the other state: the panel is visible at this point and has to be
        // hidden when the object hides again.
        listener->targetState = false;
        object->SetActive(true);
        object->SetActive(false);
        EXPECT_FALSE(host->panel->visible);
        object->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Gone, it no longer listens: the notifier's list is empty again.
        ZizavEngine::Object::DestroyImmediate(listener);
        // DestroyImmediate removes the listener within this step. With the deferred Destroy it
        // would still be on the notifier's list here.
        EXPECT_EQ(nullptr, notifier->ShownChanged);
        host->panel->visible = true;
        // The listener's state was false when it went, so a listener that was still connected
        // would now hide the panel.
        notifier->set_enabled(false);
        EXPECT_TRUE(host->panel->visible);
        ZizavEngine::Object::Destroy(object);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameWidgetsStartup, AScreenAnchorShowsItsChildWhereTheOtherCameraSeesIt)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    namespace W = Manifest::Widgets;
    // The object's own renderer starts on and its child's off; a placed anchor has the two the
    // other way round. The anchor is added last, so the child is there when it looks for it.
    const auto anchorObject = [](const char* name) {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(W::kAnchorShownChild));
        child->get_transform()->set_parent(object->get_transform());
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(child)->set_enabled(false);
        object->get_transform()->set_position(ZizavEngine::Vector3 {2.0f, 1.0f, 0.0f});
        return Cobblecart::AddComponentTo<Cobblecart::ScreenAnchor>(object);
    };
    // The menu has no overlay camera: the anchor goes at its first placement.
    Cobblecart::ScreenAnchor* lost = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { lost = anchorObject("TestLostAnchor"); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // With no camera to place itself by, the anchor destroys itself instead of staying in the
    // wrong spot.
    EXPECT_FALSE(IsAlive(lost));

    // Two cameras that see alike: the child lands on the anchor at a tenth of one unit.
    Cobblecart::ScreenAnchor* anchor = nullptr;
    std::vector<ZizavEngine::GameObject*> cameras;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const char* name : {W::kAnchorTargetCamera, W::kAnchorSourceCamera})
        {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            // Both cameras get the same position and size, so a point seen by one lies at the same
            // place for the other: the anchor at (2, 1) must put its child at (2, 1).
            object->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, -10.0f});
            auto* camera = Cobblecart::AddComponentTo<ZizavEngine::Camera>(object);
            camera->set_orthographic(true);
            camera->set_orthographicSize(5.0f);
            camera->set_enabled(false);
            cameras.push_back(object);
        }
        // Created after the cameras, because an anchor that finds none is gone after its first
        // placement.
        anchor = anchorObject("TestAnchor");
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(IsAlive(anchor));
    ASSERT_TRUE(IsAlive(anchor->shown));
    const ZizavEngine::Vector3 at = anchor->shown->get_position();
    EXPECT_NEAR(2.0f, at.x, 1e-3f);
    EXPECT_NEAR(1.0f, at.y, 1e-3f);
    EXPECT_NEAR(0.1f, anchor->shown->get_localScale().x, 1e-4f);
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(anchor->get_gameObject())->get_enabled());
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(anchor->shown->get_gameObject())->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(anchor->get_gameObject());
        for (ZizavEngine::GameObject* camera : cameras)
            ZizavEngine::Object::Destroy(camera);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameWidgetsStartup, AChildSpawnerAndAGroupToggleSetUpTheirObjects)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::ChildSpawner* spawner = nullptr;
    Cobblecart::GroupToggle* group = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSpawner"));
        holder->get_transform()->set_position(ZizavEngine::Vector3 {1.0f, 2.0f, 3.0f});
        spawner = Cobblecart::AddComponentTo<Cobblecart::ChildSpawner>(holder);
        spawner->prefabs = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
        for (const char* name : {"TestPrefabA", "TestPrefabB"})
        {
            auto* prefab = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            // Far away from the spawner, so a child that kept its prefab's position would fail the
            // checks on x, y and z.
            prefab->get_transform()->set_position(ZizavEngine::Vector3 {50.0f, 50.0f, 50.0f});
            spawner->prefabs->Add(prefab);
        }
        auto* toggler = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGroupToggle"));
        group = Cobblecart::AddComponentTo<Cobblecart::GroupToggle>(toggler);
        group->initialState = false;
        // The grouped objects are made active, so finding them inactive later is the work of
        // initialState.
        group->objects = plat::do2rur::NewArray<ZizavEngine::GameObject*>(2);
        for (int i = 0; i < 2; ++i)
            (*group->objects)[i] = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestGrouped"));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::Transform* own = spawner->get_transform();
    ASSERT_EQ(2, own->get_childCount());
    const char* names[2] = {"TestPrefabA", "TestPrefabB"};
    for (int i = 0; i < 2; ++i)
    {
        ZizavEngine::Transform* child = own->GetChild(i);
        // The children come in the list's order and have the plain names of the prefabs, without a
        // "(Clone)" ending.
        EXPECT_EQ(names[i], Utf8(child->get_gameObject()->get_name()));
        const ZizavEngine::Vector3 at = child->get_position();
        EXPECT_FLOAT_EQ(1.0f, at.x);
        EXPECT_FLOAT_EQ(2.0f, at.y);
        // The children stand 100 units in front of the spawner: its z of 3 gives -97, while x and
        // y are taken over unchanged.
        EXPECT_FLOAT_EQ(-97.0f, at.z);
    }
    // Started off; toggled twice, back to how it started.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE((*group->objects)[i]->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { group->Toggle(); }));
    EXPECT_TRUE(group->state);
    EXPECT_TRUE((*group->objects)[1]->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { group->Toggle(); }));
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE((*group->objects)[i]->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(spawner->get_gameObject());
        ZizavEngine::Object::Destroy(group->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
}

namespace
{
TEST_F(GameWidgetsStartup, OnceOnlyTapHintsSlideTheHandUpToTheirTargetsPressAndLoop)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::PointerHints* hints = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::PointerHints>());
        ASSERT_NE(nullptr, found);
        // The main menu has to hold exactly one such object; with more, the test might drive a
        // different one from the one it reads.
        ASSERT_EQ(1, found->Length());
        hints = plat::do2rur::As<Cobblecart::PointerHints>((*found)[0]);
        // The shown flags are kept between runs of the hints, so the test needs them unset at the
        // start and clears them again at its end.
        for (bool shown : {Cobblecart::PointerHints::get_FirstShown(), Cobblecart::PointerHints::get_SecondShown(), Cobblecart::PointerHints::get_ThirdShown()})
            EXPECT_FALSE(shown);
    }));
    ASSERT_NE(nullptr, hints);
    ASSERT_NE(nullptr, hints->get_Hand());
    ZizavEngine::GameObject* hand = hints->get_Hand()->hand;
    ZizavEngine::GameObject* mark = hints->get_Hand()->tapMarker;
    ASSERT_TRUE(IsAlive(hand));
    ASSERT_TRUE(IsAlive(mark));
    EXPECT_FALSE(hints->get_Visible());
    EXPECT_FALSE(hand->get_activeSelf());
    const ZizavEngine::Vector3 target = hints->firstTarget->get_position();

    // The first trigger shows the first hint and records it: the hand rises 15 units to one unit
    // in front of the play button, presses it with the ring shown, lets go and hides; then again.
    ASSERT_TRUE(s_Harness->Step([&] { hints->Advance(); }));
    EXPECT_TRUE(Cobblecart::PointerHints::get_FirstShown());
    EXPECT_TRUE(hints->get_Visible());
    Cobblecart::ChildList* first = hints->get_Steps();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(7, first->get_Count());
    // The frame time is fixed at 0.05, so the number of frames decides how far the steps have
    // come: 3 frames make 0.15 seconds.
    ASSERT_TRUE(s_Harness->Frames(3, 0.05));
    EXPECT_TRUE(hand->get_activeSelf());
    // The hand has already begun to glide by now, hence the tolerance of half a unit around its
    // starting point 15 below the target.
    EXPECT_NEAR(target.y - 15.0f, hand->get_transform()->get_position().y, 0.5f);
    EXPECT_NEAR(target.z - 1.0f, hand->get_transform()->get_position().z, 1e-3f);
    ASSERT_TRUE(s_Harness->Frames(52, 0.05));
    // The glide ends within its last frame's step of the target.
    EXPECT_NEAR(target.y, hand->get_transform()->get_position().y, 0.1f);
    EXPECT_NEAR(target.x, hand->get_transform()->get_position().x, 1e-3f);
    // The hand is pressed down to 0.85 with the ring visible, and twelve frames later it has let
    // go at 1.05.
    EXPECT_NEAR(0.85f, hand->get_transform()->get_localScale().x, 1e-4f);
    EXPECT_TRUE(mark->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(12, 0.05));
    EXPECT_NEAR(1.05f, hand->get_transform()->get_localScale().x, 1e-4f);
    ASSERT_TRUE(s_Harness->Frames(18, 0.05));
    // Hidden at the end, the steps began again: the hand comes back from below.
    EXPECT_FALSE(first->get_IsFinished());
    ASSERT_TRUE(s_Harness->Frames(4, 0.05));
    EXPECT_TRUE(hand->get_activeSelf());
    // The hand is more than 10 units below its target again, which at this point can come only
    // from a second round that started from below.
    EXPECT_LT(hand->get_transform()->get_position().y, target.y - 10.0f);

    // With no selection made yet the next trigger shows nothing; a shown third hint stays away.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SelectionState::set_FirstCounter(0);
        hints->Advance();
        // The list of steps is the same object as before, so the trigger did not replace the
        // running hint. The test looks at the pointer because the hand itself would look alike.
        EXPECT_EQ(first, hints->get_Steps());
        EXPECT_FALSE(Cobblecart::PointerHints::get_SecondShown());
        Cobblecart::PointerHints::set_ThirdShown(true);
        // The flag set just before stands for a hint shown earlier. The call has to leave the
        // running steps alone, although its target is valid.
        hints->ShowThirdHint(hints->firstTarget);
        EXPECT_EQ(first, hints->get_Steps());
        // After a selection the second hint starts 10 units below its target under the button.
        Cobblecart::SelectionState::set_FirstCounter(1);
        // The counter has been set to 1, which is the condition the previous trigger lacked. The
        // second hint now records itself as shown and brings steps of its own.
        hints->Advance();
        EXPECT_TRUE(Cobblecart::PointerHints::get_SecondShown());
        EXPECT_NE(first, hints->get_Steps());
    }));
    ASSERT_TRUE(s_Harness->Frames(3, 0.05));
    const ZizavEngine::Vector3 second = hints->secondTargetRoot->GetChild(0)->get_position();
    EXPECT_NEAR(second.y - 10.0f, hand->get_transform()->get_position().y, 0.5f);
    EXPECT_NEAR(second.z - 1.0f, hand->get_transform()->get_position().z, 1e-3f);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The hints are switched off and the counter and the three flags go back to their starting
        // values, as other tests in this player use the same static state.
        hints->SetVisible(false);
        Cobblecart::SelectionState::set_FirstCounter(0);
        for (auto set : {&Cobblecart::PointerHints::set_FirstShown, &Cobblecart::PointerHints::set_SecondShown, &Cobblecart::PointerHints::set_ThirdShown})
            set(false);
    }));
    EXPECT_FALSE(hand->get_activeSelf());
}
}

namespace
{
TEST_F(GameWidgetsStartup, SceneryScattersOverItsBoxUnderTheSpawnerAndWrapsRoundAsItDrifts)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::RandomSpawner* spawner = nullptr;
    Cobblecart::LayerRegistry* registry = nullptr;
    ZizavEngine::GameObject* prefab = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        registry = Cobblecart::AddComponentTo<Cobblecart::LayerRegistry>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLayers")));
        prefab = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestCloud"));
        // The mover is disabled on the prefab, and so on its copies, which then stay where the
        // spawner put them and can be checked against the box.
        Cobblecart::AddComponentTo<Cobblecart::WrappingMover>(prefab)->set_enabled(false);
        prefab->SetActive(false);
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSpawner"));
        holder->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 5.0f, 10.0f});
        spawner = Cobblecart::AddComponentTo<Cobblecart::RandomSpawner>(holder);
        // The defaults are checked first, because the settings below overwrite them.
        EXPECT_EQ(10, spawner->count);
        EXPECT_FLOAT_EQ(1000.0f, spawner->halfWidth);
        EXPECT_TRUE(spawner->registerLayer);
        spawner->count = 6;
        spawner->driftSpeed = -4.0f;
        spawner->halfWidth = 20.0f;
        spawner->halfHeight = 3.0f;
        spawner->depth = 2.0f;
        spawner->prefabs->Add(prefab->get_transform());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FLOAT_EQ(1.0f, registry->FactorOf(spawner->get_gameObject()));
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::LayerMember>(spawner->get_gameObject()));
    ASSERT_EQ(6, spawner->get_Spawned()->Count());
    for (std::int32_t i = 0; i < 6; ++i)
    {
        ZizavEngine::Transform* made = (*spawner->get_Spawned())[i];
        EXPECT_EQ(spawner->get_transform(), made->get_parent());
        // The box lies around the spawner at (0, 5, 10): x from -20 to 20 and y from 2 to 8. The
        // depth reaches only forwards, so z runs from 10 to 12.
        const ZizavEngine::Vector3 at = made->get_position();
        EXPECT_LE(std::fabs(at.x), 20.0f);
        EXPECT_LE(std::fabs(at.y - 5.0f), 3.0f);
        EXPECT_GE(at.z, 10.0f);
        EXPECT_LE(at.z, 12.0f);
        auto* mover = Cobblecart::GetComponentOf<Cobblecart::WrappingMover>(made->get_gameObject());
        ASSERT_NE(nullptr, mover);
        // The spawner passes its driftSpeed on as the mover's speed and its halfWidth as the
        // range, so the copies wrap at the edges of the box they were scattered in.
        EXPECT_FLOAT_EQ(-4.0f, mover->speed);
        EXPECT_FLOAT_EQ(20.0f, mover->range);
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        // Moving right past the range under a parent at x 0 re-enters at the far edge; moving
        // left wraps from −range to +range.
        auto* parent = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestMoverParent"));
        auto* moving = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestMover"));
        moving->get_transform()->set_parent(parent->get_transform());
        auto* mover = Cobblecart::AddComponentTo<Cobblecart::WrappingMover>(moving);
        // Disabled so that frames do not move it as well; it moves by the explicit steps below and
        // the numbers stay exact.
        mover->set_enabled(false);
        EXPECT_FLOAT_EQ(10.0f, mover->speed);
        EXPECT_FLOAT_EQ(100.0f, mover->range);
        moving->get_transform()->set_position(ZizavEngine::Vector3 {99.9f, 1.0f, 2.0f});
        // 99.9 + 10 * 0.02 = 100.1 is past the range of 100, so x becomes -100. The extra 0.1 is
        // dropped and not carried over to the other side.
        mover->Step(0.02f);
        EXPECT_FLOAT_EQ(-100.0f, moving->get_transform()->get_position().x);
        EXPECT_FLOAT_EQ(1.0f, moving->get_transform()->get_position().y);
        // An ordinary step without wrapping: -100 + 10 * 0.5 = -95.
        mover->Step(0.5f);
        EXPECT_NEAR(-95.0f, moving->get_transform()->get_position().x, 1e-4f);
        mover->speed = -10.0f;
        moving->get_transform()->set_position(ZizavEngine::Vector3 {-99.9f, 1.0f, 2.0f});
        // The mirrored case: -99.9 - 10 * 0.02 = -100.1 leaves at the left and comes back at
        // exactly 100.
        mover->Step(0.02f);
        EXPECT_FLOAT_EQ(100.0f, moving->get_transform()->get_position().x);
        // Destroying the parent takes the mover with it, and the spawner takes its copies.
        ZizavEngine::Object::Destroy(parent);
        ZizavEngine::Object::Destroy(spawner->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));

    // A spawner of none still registers; without a registry in the scene the scenery comes all
    // the same.
    Cobblecart::RandomSpawner* none = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        none = Cobblecart::AddComponentTo<Cobblecart::RandomSpawner>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestNoSpawner")));
        none->count = 0;
        none->prefabs->Add(prefab->get_transform());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, none->get_Spawned()->Count());
    EXPECT_FLOAT_EQ(1.0f, registry->FactorOf(none->get_gameObject()));
    // The registry has to be gone before the next spawner starts, and the frame after this lets
    // the removal take effect.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(registry->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::RandomSpawner* unregistered = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        unregistered = Cobblecart::AddComponentTo<Cobblecart::RandomSpawner>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLoneSpawner")));
        unregistered->count = 2;
        unregistered->prefabs->Add(prefab->get_transform());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(2, unregistered->get_Spawned()->Count());
    // The copies were made without a registry, but the spawner did not get the component that
    // marks a registered layer.
    EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<Cobblecart::LayerMember>(unregistered->get_gameObject()));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(none->get_gameObject());
        ZizavEngine::Object::Destroy(unregistered->get_gameObject());
        ZizavEngine::Object::Destroy(prefab);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameWidgetsStartup, SmallSceneBehavioursPickOneChildStretchWithTheScreenRecordAndFaceAwayFromTheCamera)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    using ZizavEngine::Vector3;
    ZizavEngine::GameObject* root = nullptr;
    ZizavEngine::GameObject* items[3] = {};
    Cobblecart::RandomChildSelector* selector = nullptr;
    Cobblecart::AspectScaler* scaler = nullptr;
    Cobblecart::TransformSnapshot* snapshot = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSceneBehaviours"));
        root->get_transform()->set_position(Vector3 {1.0f, 2.0f, 3.0f});
        root->get_transform()->set_localScale(Vector3 {2.0f, 3.0f, 1.0f});
        // Kept inactive while the components are added and set up, so they do not start on
        // half-filled fields. They wake when the root is activated at the end of the step.
        root->SetActive(false);
        selector = Cobblecart::AddComponentTo<Cobblecart::RandomChildSelector>(root);
        selector->choices = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
        for (auto*& item : items)
        {
            item = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestChoice"));
            item->get_transform()->SetParent(root->get_transform());
            selector->choices->Add(item);
        }
        selector->selectedIndex = 1;
        selector->reselectOnEnable = true;
        scaler = Cobblecart::AddComponentTo<Cobblecart::AspectScaler>(root);
        snapshot = Cobblecart::AddComponentTo<Cobblecart::TransformSnapshot>(root);
        root->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // Index 1 given: only the second shows.
    EXPECT_FALSE(items[0]->get_activeSelf());
    EXPECT_TRUE(items[1]->get_activeSelf());
    EXPECT_FALSE(items[2]->get_activeSelf());
    EXPECT_FLOAT_EQ(2.0f, snapshot->position.y);
    EXPECT_FLOAT_EQ(3.0f, snapshot->localScale.y);
    // Stretched sideways by the screen's aspect against 4:3 (this player's screen is wider).
    const float aspect = static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
    // Precondition: the screen is wider than 4:3, about 1.333, so the expected stretch is greater
    // than 1.
    ASSERT_GT(aspect, 1.34f);
    // The factor is the aspect divided by 4:3, that is times 0.75. At 16:9 it is 1.333 and the x
    // scale goes from 2 to about 2.667, while y stays at 3.
    EXPECT_NEAR(2.0f * aspect * 0.75f, root->get_transform()->get_localScale().x, 1e-4f);
    EXPECT_FLOAT_EQ(3.0f, root->get_transform()->get_localScale().y);
    // Shown again, the same one; an index outside the list hides all and is kept.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The chosen item is hidden by hand, so it can be visible again only if the selector makes
        // its choice anew when the root is enabled.
        items[1]->SetActive(false);
        root->SetActive(false);
        root->SetActive(true);
        EXPECT_TRUE(items[1]->get_activeSelf());
        selector->Select(5);
        // The list has indices 0 to 2. The 5 is neither clamped nor replaced, and no item matches
        // it.
        EXPECT_EQ(5, selector->selectedIndex);
        for (auto* item : items)
            EXPECT_FALSE(item->get_activeSelf());
    }));
    // A selector left to chance shows exactly one of its choices.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* other = Cobblecart::AddComponentTo<Cobblecart::RandomChildSelector>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestRandomSelector")));
        // The new selector shares the list of choices, which were all hidden by the call above.
        // Its index is not set, so what shows afterwards is its own pick.
        other->choices = selector->choices;
        selector = other;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_GE(selector->selectedIndex, 0);
    EXPECT_LT(selector->selectedIndex, 3);
    int shown = 0;
    for (auto* item : items)
        shown += item->get_activeSelf() ? 1 : 0;
    EXPECT_EQ(1, shown);

    // Facing: forward points away from the main camera; with a world-up reference it stays upright,
    // without one it keeps its roll about the view axis.
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    ASSERT_TRUE(Cobblecart::IsAlive(camera));
    Cobblecart::CameraFacing* facing = nullptr;
    ZizavEngine::GameObject* up = nullptr;
    const Vector3 eye = camera->get_transform()->get_position();
    // A point 10 units ahead of the camera on its view axis, found by turning the forward offset
    // with the camera's rotation.
    const Vector3 at = eye + camera->get_transform()->get_rotation() * Vector3 {0.0f, 0.0f, 10.0f};
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestCameraFacing"));
        // Four units off to the side, so that the direction away from the camera differs from the
        // camera's own forward and the two cannot be mixed up.
        object->get_transform()->set_position(at + Vector3 {4.0f, 0.0f, 0.0f});
        up = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestUpReference"));
        facing = Cobblecart::AddComponentTo<Cobblecart::CameraFacing>(object);
        facing->upReference = up->get_transform();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    using Math = ZizavEngine::Vector3Math;
    const Vector3 away = Math::Normalize(facing->get_transform()->get_position() - eye);
    const ZizavEngine::Quaternion turned = facing->get_transform()->get_rotation();
    // Both vectors have length 1, so a dot product of 1 means that they point the same way. The
    // right vector having no y part shows that the object is not rolled.
    EXPECT_NEAR(1.0f, Math::Dot(turned * Vector3 {0, 0, 1}, away), 1e-4f);
    EXPECT_NEAR(0.0f, (turned * Vector3 {1, 0, 0}).y, 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] {
        facing->upReference = nullptr;
        // Back on the view axis, where the direction away from the camera equals its forward.
        // Facing then needs no turn, and the roll of 30 degrees is all that could be lost.
        facing->get_transform()->set_position(at);
        facing->get_transform()->set_rotation(camera->get_transform()->get_rotation() * ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, 30.0f));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const ZizavEngine::Quaternion rolled = camera->get_transform()->get_rotation() * ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, 30.0f);
    const ZizavEngine::Quaternion kept = facing->get_transform()->get_rotation();
    // The up vectors are compared because a roll changes them and not the forward vector. If the
    // roll were lost, the dot product would be cos 30, about 0.866.
    EXPECT_NEAR(1.0f, Math::Dot(kept * Vector3 {0, 1, 0}, rolled * Vector3 {0, 1, 0}), 1e-4f);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(root);
        ZizavEngine::Object::Destroy(selector->get_gameObject());
        ZizavEngine::Object::Destroy(facing->get_gameObject());
        ZizavEngine::Object::Destroy(up);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

std::vector<int> s_ClosedCalls;
// The two handlers ignore the sender and write different numbers, so the list shows who was called
// and in what order.
void FirstClosed(System::Object*)
{
    s_ClosedCalls.push_back(1);
}
void SecondClosed(System::Object*)
{
    s_ClosedCalls.push_back(2);
}

TEST_F(GameWidgetsStartup, HidingTheQuitPanelTellsItsListenersInOrderAfterItHasGone)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    s_ClosedCalls.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestQuitPanel"));
        auto* panel = Cobblecart::AddComponentTo<Cobblecart::QuitPanel>(object);
        // Nobody listening: it only goes.
        panel->HidePanel();
        EXPECT_FALSE(object->get_activeSelf());
        EXPECT_TRUE(s_ClosedCalls.empty());
        // The panel hid its object in the first half, so it has to be shown again for the second
        // hiding to be seen.
        object->SetActive(true);
        panel->add_PanelClosed(nullptr, &FirstClosed);
        panel->add_PanelClosed(nullptr, &SecondClosed);
        panel->add_PanelClosed(nullptr, &FirstClosed);
        // The listeners are first, second, first. Removing one takes the last match and leaves 1,
        // 2; taking the earliest would have left 2, 1.
        panel->remove_PanelClosed(nullptr, &FirstClosed);
        panel->HidePanel();
        EXPECT_FALSE(object->get_activeSelf());
        EXPECT_EQ((std::vector<int> {1, 2}), s_ClosedCalls);
        ZizavEngine::Object::Destroy(object);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
}
}
