// The small scene behaviours and the off-screen markers on the player, in the first level of the
// default data set: markers at the screen's edge for the level's pickup while it is out of view,
// the edge pointer towards the goal, clips that finish on real time while the game is paused,
// children let go and taken back, removal by condition and the messages a broadcaster sends.
#include "Scripts/Game/common/ObjectEvent.h"
#include "Scripts/Game/testing/MachineTesting.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/parts/SmallEffects.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/widgets/SceneBehaviours.h"
#include "Scripts/Game/screens/OfferCard.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/screens/TargetMarkers.h"
#include "Scripts/Game/menus/ItemLayouts.h"
#include "Scripts/Game/leveldata/PathRecordSet.h"
#include "Scripts/Game/scene/PrefabSpawners.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/screens/ProgressRevealPlate.h"
#include "Scripts/Game/screens/RisingPopup.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/rewards/RewardClaimDialog.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Content/Manifest/levels/PickupMarkers.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/GameAnimation.h"
#include "Scripts/Game/level/LevelFinish.h"

#include <cmath>
#include <limits>

namespace game_scene_behaviours_startup_tests
{
using namespace MachineTesting;

namespace
{
using Cobblecart::AddComponentTo;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;
namespace Anim = Manifest::GameAnimation;

// Makes the string object that the engine and game calls take from a plain literal. Comparing two
// such strings with EXPECT_EQ would compare their addresses, so the tests turn them back with
// ToUtf8 wherever the text itself matters.
System::String* S(const char* text)
{
    return System::String::New(text);
}

// The engine keeps no script-readable copy of a line's points: they are read from the engine's own.
::LineRenderer& Native(ZizavEngine::LineRenderer* line)
{
    // The leading :: picks the engine's own LineRenderer over the script class of the same name.
    // The cached pointer is cast without a check, so the line passed in must still have its engine
    // object; the reference is good for as long as that object lives.
    return *static_cast<::LineRenderer*>(line->GetCachedPtr());
}
// Copies one point out of the engine's line into the script vector type, so that it can go on to
// calls such as WorldToViewportPoint. The index is passed on as it is; the pointer tests ask for 0
// and 1, the two ends of a segment.
Vector3 PointOf(ZizavEngine::LineRenderer* line, int index)
{
    const Vector3f p = Native(line).GetPosition(index);
    return Vector3 {p.x, p.y, p.z};
}

// Counts the broadcaster's two messages, each on the object that heard it.
class MessageProbe : public ZizavEngine::NuboBehaviour
{
    // Two separate counters let a test tell which message arrived, and on which object: a probe on
    // the receiver must count in one and stay at zero in the other. The handlers are registered by
    // name, so their names have to stay those of the messages sent.
    DO2RUR_CLASS(MessageProbe, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, receiverMessages)
    DO2RUR_FIELD(Public, std::int32_t, ownMessages)
    void OnSceneMessage() { ++receiverMessages; }
    DO2RUR_METHOD(OnSceneMessage)
    void OnSceneMessageSent() { ++ownMessages; }
    DO2RUR_METHOD(OnSceneMessageSent)
    DO2RUR_END
};
}
// The assembly name given here is the one that the registration below uses for the same class;
// keep the two alike when a script class is added or renamed.
DO2RUR_DEFINE(MessageProbe, "CobblecartTests.dll", "", "MessageProbe")

namespace
{
// Handed to BootSuite, which makes the probe class known to the player before a test adds it with
// AddComponentTo. A further script class written for these tests needs its own Reg line here.
DO2RUR_ASSEMBLY(RegisterSceneBehaviourTestScripts, "CobblecartTests.dll")
{
    a.Reg<MessageProbe>();
}

// Counts the calls made through callbacks bound to the plain function below. Such a function
// carries no state of its own, so the count is shared by the whole process, and a test has to set
// it to zero before it reads it.
int s_Calls = 0;
void CountCall()
{
    ++s_Calls;
}

// The player is booted once for the suite, while SetUp runs before each test. What a test changes
// outside its own objects, such as the time scale, the game mode or the flow's state, therefore
// lasts into the next test unless it is put back, and the tests below restore these themselves.
class GameSceneBehavioursStartup : public MachineStartup
{
protected:
    static void SetUpTestSuite() { BootSuite(&RegisterSceneBehaviourTestScripts); }
    // Every test starts with a machine of a single frame box at 0, 0. The ASSERT matters here:
    // after a fatal failure in SetUp, GoogleTest skips the test's body, so no test runs without
    // its machine.
    void SetUp() override { ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}})); }

    // Gives the first pickup found, or null when the level has none. The search is made anew at
    // each call, so nothing is kept from one level to the next.
    static Cobblecart::LevelPickup* Pickup()
    {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::LevelPickup>());
        return found != nullptr && found->Length() > 0 ? plat::do2rur::As<Cobblecart::LevelPickup>((*found)[0]) : nullptr;
    }
};
}

// The level's spawner gave its pickup a marker as the scene started.
TEST_F(GameSceneBehavioursStartup, AMarkerStandsAtTheScreensEdgeForTheLevelsPickupWhileItIsOutOfView)
{
    // These are held outside the steps because the test works in several of them with frames in
    // between: what the first step finds is moved and checked by the later ones. The markers
    // themselves are read again from the spawner each time.
    Cobblecart::TargetMarkerSpawner* spawner = nullptr;
    Cobblecart::TargetMarker* prefab = nullptr;
    Cobblecart::LevelPickup* pickup = nullptr;
    ZizavEngine::GameObject* anchor = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        pickup = Pickup();
        // A failed ASSERT inside a step returns from that lambda alone. It guards the lines below
        // it in the same step, which use the pointer it has checked.
        ASSERT_NE(nullptr, pickup);
        ZizavEngine::GameObject* holder = ZizavEngine::GameObject::Find(S(Manifest::PickupMarkers::kSpawner));
        ASSERT_TRUE(IsAlive(holder));
        spawner = Cobblecart::GetComponentOf<Cobblecart::TargetMarkerSpawner>(holder);
        ASSERT_TRUE(IsAlive(spawner));
        prefab = spawner->MarkerPrefab;
        ASSERT_TRUE(IsAlive(prefab));
        // The prefab is an inactive object of the scene, so a marker's own active state says
        // whether that marker is shown and is not mixed up with the prefab's.
        EXPECT_FALSE(prefab->get_gameObject()->get_activeSelf());
        // The distance beyond the view's edge at which a marker's fraction reaches one. The
        // fraction expected further down divides by this same 50, so the two have to change
        // together.
        EXPECT_EQ(50.0f, prefab->MaxDistance);
        ASSERT_NE(nullptr, spawner->Markers);
        ASSERT_EQ(1, spawner->Markers->Length());
        EXPECT_EQ(pickup, (*spawner->Markers)[0]->Target);
        // A child of the spawner from before goes with a rebuild.
        plat::do2rur::New<ZizavEngine::GameObject>(S("Stale"))->get_transform()->set_parent(holder->get_transform());
        // Rebuild makes a new set of markers, so the marker is fetched after this call and not
        // before. Markers and Targets run side by side: entry 0 of each belongs to the one pickup
        // of the level.
        spawner->Rebuild();
        ASSERT_EQ(1, spawner->Markers->Length());
        EXPECT_EQ(pickup, (*spawner->Targets)[0]);
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        EXPECT_EQ(pickup, marker->Target);
        EXPECT_EQ(holder->get_transform(), marker->get_transform()->get_parent());
        const Vector3 at = marker->get_transform()->get_position();
        EXPECT_FLOAT_EQ(15.0f, at.x);
        EXPECT_FLOAT_EQ(-98.0f, at.y);
        // The anchor stands far from the camera at 300, 200 on purpose. The marker's expected
        // place is worked out from these numbers, so a marker placed around the camera instead of
        // around its anchor would miss them clearly.
        anchor = plat::do2rur::New<ZizavEngine::GameObject>(S("TestMarkerAnchor"));
        anchor->get_transform()->set_position(Vector3 {300.0f, 200.0f, 0.0f});
        marker->Anchor = anchor;
        marker->EdgeMargin = 0.5f;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Counted a frame after the rebuild, once the objects it removed are gone: the stale child and
    // the former marker no longer count, which leaves the one new marker.
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_EQ(1, spawner->get_transform()->get_childCount()); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The marker waits hidden while the pickup is in view.
    ASSERT_TRUE(s_Harness->Step([&] {
        // One unit to the side of the camera's centre is well inside the view. The pickup keeps
        // its own z throughout the test, so just its place in the view's plane changes.
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        ASSERT_TRUE(IsAlive(camera));
        const Vector3 c = camera->get_transform()->get_position();
        pickup->get_transform()->set_position(Vector3 {c.x + 1.0f, c.y, pickup->get_transform()->get_position().z});
        EXPECT_TRUE(marker->IsTargetOnScreen());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // IsTargetOnScreen merely answers the question; it is the marker's work during the frame
        // in between that hides its object.
        EXPECT_FALSE((*spawner->Markers)[0]->get_gameObject()->get_activeSelf());
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        pickup->get_transform()->set_position(Vector3 {c.x + 30.0f, c.y, pickup->get_transform()->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Out of view straight to the right of the camera: shown at the edge's right, the arrow turned right.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        EXPECT_TRUE(marker->get_gameObject()->get_activeSelf());
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        EXPECT_FALSE(marker->IsTargetOnScreen());
        // Place is called by hand so that the position is worked out from the camera and pickup as
        // they are in this step, rather than left from the last frame.
        marker->Place();
        const Vector3 at = marker->get_transform()->get_position();
        // The pickup lies straight to the right, so the marker sits to the right of its anchor by
        // half its width plus the margin of 0.5 set above, at the anchor's height: x is 300 +
        // HalfWidth + 0.5 and y stays 200.
        EXPECT_NEAR(300.0f + marker->HalfWidth + 0.5f, at.x, 1e-3f);
        EXPECT_NEAR(200.0f, at.y, 1e-3f);
        // Child 0 is the arrow, which points along its own up axis. Turning up by its rotation
        // must give 1, 0, 0, so an x of one means that it points to the right.
        const Vector3 up = marker->get_transform()->GetChild(0)->get_localRotation() * Vector3 {0.0f, 1.0f, 0.0f};
        EXPECT_NEAR(1.0f, up.x, 1e-4f);
        const float s = camera->get_orthographicSize();
        // Half the view's width in world units. With an orthographic size of 10 on a 1024 by 768
        // screen it would be 13.33, and the pickup 30 units away would give a fraction of (30 -
        // 13.33) / 50 = 0.333: the distance is measured from the view's edge, not from its centre.
        const float sx = s * ZizavEngine::Screen::get_width() / static_cast<float>(ZizavEngine::Screen::get_height());
        EXPECT_NEAR((30.0f - sx) / 50.0f, marker->DistanceFraction, 1e-4f);
        // Far beyond the distance: a full circle of 73 points.
        pickup->get_transform()->set_position(Vector3 {c.x + 500.0f, c.y + 500.0f, pickup->get_transform()->get_position().z});
        marker->Place();
        // At 500 units in both directions the distance is many times the 50 of MaxDistance, and
        // the fraction stops at one. The arc drawn from it then has 72 steps of five degrees and
        // its first point, 73 in all.
        EXPECT_FLOAT_EQ(1.0f, marker->DistanceFraction);
        marker->DrawArc();
        EXPECT_EQ(73, Native(marker->Arc).GetPositionsCount());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE((*spawner->Markers)[0]->get_gameObject()->get_activeSelf()); }));
    // Back in view: hidden, and not retired.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        pickup->get_transform()->set_position(Vector3 {c.x + 1.0f, c.y, pickup->get_transform()->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        EXPECT_FALSE(marker->get_gameObject()->get_activeSelf());
        // Hidden and finished are two different states. A marker hidden because its pickup is in
        // view must be able to show again, so Finished has to be false here.
        EXPECT_FALSE(marker->Finished);
        // Fallen below the level: retired for good, even once back in view.
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        // The pickup is put at a height of -25 and 400 units aside. Out of view to the side, a
        // marker in use would be shown, so its being hidden in the next step comes from the fall
        // and not from the pickup being visible.
        pickup->get_transform()->set_position(Vector3 {c.x + 400.0f, -25.0f, pickup->get_transform()->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        EXPECT_TRUE(marker->Finished);
        EXPECT_FALSE(marker->get_gameObject()->get_activeSelf());
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        // Lifted back to the camera's height but still 400 units aside, so out of view. That is
        // where an unfinished marker would be shown, and its staying hidden proves that Finished
        // holds even after the pickup has come up again.
        pickup->get_transform()->set_position(Vector3 {c.x + 400.0f, c.y, pickup->get_transform()->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE((*spawner->Markers)[0]->get_gameObject()->get_activeSelf());
        ZizavEngine::Object::Destroy(anchor);
    }));
}

TEST(TargetMarkerArc, APointEveryFiveDegreesAndTheFirst)
{
    // A full circle is 72 steps of five degrees, and one point is added for the start. A fraction
    // of 0 gives 0 + 1 = 1, half gives 36 + 1 = 37 and a whole one 72 + 1 = 73; the count is thus
    // at least one even for an empty arc.
    EXPECT_EQ(1, Cobblecart::TargetMarker::ArcPointCount(0.0f));
    EXPECT_EQ(37, Cobblecart::TargetMarker::ArcPointCount(0.5f));
    EXPECT_EQ(73, Cobblecart::TargetMarker::ArcPointCount(1.0f));
}

TEST_F(GameSceneBehavioursStartup, TheEdgePointerFadesInWhileTheGoalIsOutOfViewAndOutOnceItIsIn)
{
    // Both objects made here are used again after the frames: the pointer to read its alpha and
    // line, and the tagged object to check that the pointer took it as its anchor.
    Cobblecart::OffScreenPointer* pointer = nullptr;
    ZizavEngine::GameObject* machine = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* goal = Cobblecart::LevelManager::FindGoalTransform();
        ASSERT_TRUE(IsAlive(goal));
        machine = plat::do2rur::New<ZizavEngine::GameObject>(S("TestPointerAnchor"));
        // The pointer looks for its anchor by this tag, so an empty object that carries it does
        // the work of a machine. It stands at the camera's centre, which makes the way to the goal
        // a straight line to the right.
        machine->set_tag(S(Cobblecart::OffScreenPointer::kAnchorTag));
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        machine->get_transform()->set_position(Vector3 {c.x, c.y, 0.0f});
        goal->set_position(Vector3 {c.x + 200.0f, c.y, goal->get_position().z});
        pointer = AddComponentTo<Cobblecart::OffScreenPointer>(plat::do2rur::New<ZizavEngine::GameObject>(S("TestPointer")));
        // The pointer starts invisible. The alpha seen after the frames below is therefore the
        // result of its fade and not its first value.
        EXPECT_EQ(0.0f, pointer->alpha);
    }));
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Neither target nor anchor was set by the test. Both must have been found by the pointer
        // itself while the frames ran: the goal through the level and the anchor by its tag.
        EXPECT_EQ(Cobblecart::LevelManager::FindGoalTransform(), pointer->target);
        EXPECT_EQ(machine->get_transform(), pointer->anchor);
        EXPECT_EQ(2, Native(pointer->line).GetPositionsCount());
        // Thirty frames of 1/60 s are half a second. At five per second the fade needs 0.2 s, so
        // alpha has reached one and must have stopped there.
        EXPECT_FLOAT_EQ(1.0f, pointer->alpha);
        // The segment ends one unit inside the view's edge and points at the goal.
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 first = camera->WorldToViewportPoint(PointOf(pointer->line, 0));
        const Vector3 second = camera->WorldToViewportPoint(PointOf(pointer->line, 1));
        // Viewport coordinates run from 0 to 1 across the screen. The first point must lie left of
        // the second, towards the machine, and the second between 0.8 and 1, close to the right
        // edge but still inside it.
        EXPECT_LT(first.x, second.x);
        EXPECT_LT(second.x, 1.0f);
        EXPECT_GT(second.x, 0.8f);
        // The goal is level with the camera and the anchor, so the whole length of the segment
        // lies along x, and the difference of the two x values is its length of one unit.
        EXPECT_NEAR(1.0f, PointOf(pointer->line, 1).x - PointOf(pointer->line, 0).x, 1e-3f);
        const Vector3 c = camera->get_transform()->get_position();
        ZizavEngine::Transform* goal = Cobblecart::LevelManager::FindGoalTransform();
        // Two units from the centre is in view. The goal is fetched again rather than kept from
        // the first step, and its z is left as it was.
        goal->set_position(Vector3 {c.x + 2.0f, c.y, goal->get_position().z});
    }));
    // Faded out within 0.2 s (five per second).
    ASSERT_TRUE(s_Harness->Frames(13, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Thirteen frames of 1/60 s are 0.217 s. At five per second that is 1.083, a little more
        // than the whole fade, so alpha must be exactly zero and not have run below it.
        EXPECT_FLOAT_EQ(0.0f, pointer->alpha);
        ZizavEngine::Object::Destroy(pointer->get_gameObject());
        // Both objects were made by the test. The tagged one above all must go, or another pointer
        // could take it for its anchor later.
        ZizavEngine::Object::Destroy(machine);
    }));
}

// The level's own pointer: no machine is tagged before the run, the running machine's parts are.
TEST_F(GameSceneBehavioursStartup, TheLevelsEdgePointerPointsFromTheRunningMachineToTheGoalOutOfView)
{
    // This is the pointer that belongs to the level, so it is searched for by type and then
    // checked by its name before the rest of the test relies on it.
    Cobblecart::OffScreenPointer* pointer = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        pointer = plat::do2rur::As<Cobblecart::OffScreenPointer>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::OffScreenPointer>()));
        ASSERT_NE(nullptr, pointer);
        EXPECT_EQ(std::string(Manifest::Level::kOffScreenPointer), pointer->get_gameObject()->get_name()->ToUtf8());
        EXPECT_TRUE(IsAlive(pointer->lineMaterial));
        EXPECT_EQ(Cobblecart::LevelManager::FindGoalTransform(), pointer->target);
        // The goal is known from the start, but the anchor is not: nothing carries the tag while
        // the machine is being built, and without an anchor the pointer stays at an alpha of zero.
        EXPECT_FALSE(IsAlive(pointer->anchor));
        EXPECT_EQ(0.0f, pointer->alpha);
    }));
    ASSERT_TRUE(Run());
    // The goal stands far ahead, out of the running view.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* goal = Cobblecart::LevelManager::FindGoalTransform();
        const Vector3 at = goal->get_position();
        // The goal is moved once the run is on, relative to its own place. With 200 units added it
        // stays out of view even though the machine and the camera move during the frames that
        // follow.
        goal->set_position(Vector3 {at.x + 200.0f, at.y, at.z});
    }));
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(IsAlive(pointer->anchor));
        ZizavEngine::Transform* machine = m_Level->get_Contraption()->get_transform();
        // The anchor is found by tag among the machine's parts. The test asks whether it belongs
        // to the machine and does not name the part, so it holds whichever tagged part is found
        // first.
        EXPECT_TRUE(pointer->anchor->IsChildOf(machine));
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 goal = Cobblecart::LevelManager::FindGoalTransform()->get_position();
        // A precondition for the lines below: with the goal in view the pointer would fade out,
        // and neither the alpha nor the segment would say anything about pointing.
        ASSERT_FALSE(Cobblecart::EdgeMarkers::InView(camera, goal));
        EXPECT_FLOAT_EQ(1.0f, pointer->alpha);
        // One unit long, inside the view, along the way from the machine to the goal.
        const Vector3 first = PointOf(pointer->line, 0);
        const Vector3 second = PointOf(pointer->line, 1);
        const Vector3 seen = camera->WorldToViewportPoint(second);
        EXPECT_GT(seen.x, 0.0f);
        EXPECT_LT(seen.x, 1.0f);
        EXPECT_GT(seen.y, 0.0f);
        EXPECT_LT(seen.y, 1.0f);
        // The way from the anchor to the goal is brought to a length of one and compared with the
        // segment, itself one unit long. A goal 30 to the right and 40 up gives a length of 50, so
        // the two points would have to differ by 0.6 in x and 0.8 in y.
        const Vector3 a = pointer->anchor->get_position();
        const float gx = goal.x - a.x;
        const float gy = goal.y - a.y;
        const float length = std::sqrt(gx * gx + gy * gy);
        EXPECT_NEAR(gx / length, second.x - first.x, 1e-2f);
        EXPECT_NEAR(gy / length, second.y - first.y, 1e-2f);
        // Back to building: the run's parts go, and the pointer with them.
        m_Level->SetGameState(Cobblecart::GameState::Building);
    }));
    ASSERT_TRUE(s_Harness->Frames(13, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        // With the run's parts gone the anchor is dead, though the pointer object still refers to
        // it. The fade takes the same 0.2 s as when a goal comes into view, and the thirteen
        // frames cover it.
        EXPECT_FALSE(IsAlive(pointer->anchor));
        EXPECT_FLOAT_EQ(0.0f, pointer->alpha);
    }));
}

TEST_F(GameSceneBehavioursStartup, AClipPlayedOnRealTimeFinishesAndStopsWhileTheGameIsPaused)
{
    ZizavEngine::Animation* anim = nullptr;
    Cobblecart::RealtimeAnimation* realtime = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* marker = ZizavEngine::GameObject::Find(S(Anim::kGoalMarker));
        ASSERT_NE(nullptr, marker);
        // A copy of the goal's marker is animated, so the marker of the level keeps its own
        // playback. Destroying the copy at the end removes the realtime component with it.
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(marker));
        anim = GetComponentOf<ZizavEngine::Animation>(copy);
        ASSERT_NE(nullptr, anim);
        realtime = AddComponentTo<Cobblecart::RealtimeAnimation>(copy);
        realtime->animation = anim;
        EXPECT_TRUE(anim->Play(S(Anim::kGoalMarkerBob)));
        ZizavEngine::Time::set_timeScale(0.0f);
    }));
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(anim->get_isPlaying());
        // Thirty frames of 1/60 s make 0.5 s. The game's time stands still at a scale of zero, so
        // the clip's own time can only have come this far because the component moved it by real
        // time. The tolerance of 0.02 is a little more than one frame.
        EXPECT_NEAR(0.5f, realtime->elapsed, 0.02f);
        EXPECT_NEAR(0.5f, anim->get_Item(S(Anim::kGoalMarkerBob))->get_time(), 0.02f);
    }));
    ASSERT_TRUE(s_Harness->Frames(60, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        // After 90 frames in all, 1.5 s, the clip has run out. The component has to stop it
        // itself, as the paused engine would not, and sets its elapsed time back to zero, ready
        // for the next clip.
        EXPECT_FALSE(anim->get_isPlaying());
        EXPECT_EQ(0.0f, realtime->elapsed);
        // The time scale is global and the player is shared by the suite, so it is put back to one
        // here; the last part of the test needs it at one as well.
        ZizavEngine::Time::set_timeScale(1.0f);
        // At the ordinary pace the engine's own playback is left alone.
        EXPECT_TRUE(anim->Play(S(Anim::kGoalMarkerBob)));
    }));
    ASSERT_TRUE(s_Harness->Frames(6, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        // While the game runs at its normal scale the component leaves the clip alone: its elapsed
        // time stays at zero after six frames although the clip is playing. Adding real time on
        // top would move the clip twice as fast.
        EXPECT_EQ(0.0f, realtime->elapsed);
        EXPECT_TRUE(anim->get_isPlaying());
        ZizavEngine::Object::Destroy(anim->get_gameObject());
    }));
}

TEST_F(GameSceneBehavioursStartup, ARootLetsItsChildrenGoAsItHidesAndTakesThemBackAsItShows)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(S("TestHiderRoot"));
        ZizavEngine::Transform* a = plat::do2rur::New<ZizavEngine::GameObject>(S("A"))->get_transform();
        ZizavEngine::Transform* b = plat::do2rur::New<ZizavEngine::GameObject>(S("B"))->get_transform();
        a->set_parent(root->get_transform());
        b->set_parent(root->get_transform());
        // The hider does its work as it is added, with no frame in between, so the children must
        // be in place before this line. Those added later would not be in the list that Show gives
        // back.
        auto* hider = AddComponentTo<Cobblecart::ChildHider>(root);
        EXPECT_EQ(61, root->get_hideFlags());
        EXPECT_EQ(0, root->get_transform()->get_childCount());
        // Letting go makes the children roots of the scene with no parent at all. The hider's list
        // is then the one link back to them.
        EXPECT_EQ(nullptr, a->get_parent());
        ASSERT_EQ(2, hider->detachedChildren->Count());
        // Show is reached by its name here and called directly further down. Both ways have to
        // work, so the method's name is part of what other code may rely on.
        root->SendMessage(S("Show"), nullptr, 0);
        EXPECT_EQ(0, root->get_hideFlags());
        ASSERT_EQ(2, root->get_transform()->get_childCount());
        // The children come back in the order in which they left, a before b, so code that reads
        // them by index finds them where they were.
        EXPECT_EQ(a, root->get_transform()->GetChild(0));
        EXPECT_EQ(b, root->get_transform()->GetChild(1));

        // Under a parent it hides without letting go, and shows with nothing to take back.
        auto* parent = plat::do2rur::New<ZizavEngine::GameObject>(S("TestHiderParent"));
        auto* inner = plat::do2rur::New<ZizavEngine::GameObject>(S("TestHiderInner"));
        inner->get_transform()->set_parent(parent->get_transform());
        plat::do2rur::New<ZizavEngine::GameObject>(S("C"))->get_transform()->set_parent(inner->get_transform());
        // This object has a parent, so it is not a root. Its flags are set in the same way, but
        // its child stays where it is and the list exists with nothing in it; Show can then walk
        // the list without a special case.
        auto* nested = AddComponentTo<Cobblecart::ChildHider>(inner);
        EXPECT_EQ(61, inner->get_hideFlags());
        EXPECT_EQ(1, inner->get_transform()->get_childCount());
        EXPECT_EQ(0, nested->detachedChildren->Count());
        nested->Show();
        EXPECT_EQ(0, inner->get_hideFlags());
        EXPECT_EQ(1, inner->get_transform()->get_childCount());
        // The clearer wipes the flags as it wakes.
        inner->set_hideFlags(61);
        // The flags are set just before and read just after this line, so the clearing has to
        // happen while the component is being added and not in a later frame.
        AddComponentTo<Cobblecart::HideFlagsClearer>(inner);
        EXPECT_EQ(0, inner->get_hideFlags());
        ZizavEngine::Object::Destroy(root);
        ZizavEngine::Object::Destroy(parent);
    }));
}

TEST_F(GameSceneBehavioursStartup, ObjectsAreRemovedAtStartByTheirConditionUnlessKept)
{
    // The outcome of mode 2 depends on the platform the test runs on, so it is read once here and
    // built into the table instead of being assumed.
    const bool phone = Cobblecart::GameConfig::get_IsDefaultPlatform();
    struct Case
    {
        int mode;
        bool keep;
        bool removed;
    };
    // Modes 0 and 1 remove the object, and mode 2 does so when the game is not on its default
    // platform. Modes 3 and -1 match no condition and leave it. With keep set, modes 0 to 2 leave
    // it as well, so keeping wins over the mode.
    const Case cases[] = {{0, false, true}, {1, false, true}, {2, false, !phone}, {3, false, false}, {-1, false, false}, {0, true, false}, {1, true, false}, {2, true, false}};
    std::vector<ZizavEngine::GameObject*> objects;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const Case& c : cases)
        {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(S("TestRemover"));
            auto* remover = AddComponentTo<Cobblecart::ConditionalRemover>(object);
            // Mode and KeepObject are set after the component has been added to an active object.
            // That is in time because the remover decides when it starts, in the frames run below,
            // and not as it is added.
            remover->Mode = c.mode;
            remover->KeepObject = c.keep;
            objects.push_back(object);
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            // The raw pointers are kept across the frames, and IsAlive tells whether the object
            // behind each has been destroyed. It has to be asked before the pointer is used for
            // anything else.
            EXPECT_EQ(cases[i].removed, !IsAlive(objects[i])) << "mode " << cases[i].mode << " keep " << cases[i].keep;
            if (IsAlive(objects[i]))
                ZizavEngine::Object::Destroy(objects[i]);
        }
    }));
}

TEST_F(GameSceneBehavioursStartup, TheBroadcasterMessagesItsReceiverAndItselfAndItselfAlone)
{
    MessageProbe* receiver = nullptr;
    MessageProbe* own = nullptr;
    MessageProbe* ownChild = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* sender = plat::do2rur::New<ZizavEngine::GameObject>(S("TestBroadcaster"));
        own = AddComponentTo<MessageProbe>(sender);
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(S("TestBroadcasterChild"));
        child->get_transform()->set_parent(sender->get_transform());
        ownChild = AddComponentTo<MessageProbe>(child);
        // Added last, with the probes on the parent and on the child already in place. The
        // messages go out in the frames that follow and not in this step.
        AddComponentTo<Cobblecart::SceneMessageBroadcaster>(sender);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // No receiver in the scene: its own message still goes out, to it and its children.
        EXPECT_EQ(1, own->ownMessages);
        EXPECT_EQ(1, ownChild->ownMessages);
        EXPECT_EQ(0, own->receiverMessages);
        // The broadcaster finds its receiver in the scene by this name, so an object so named,
        // made between the two halves of the test, is enough to turn the case without a receiver
        // into the case with one.
        auto* target = plat::do2rur::New<ZizavEngine::GameObject>(S(Cobblecart::SceneMessageBroadcaster::kReceiverName));
        receiver = AddComponentTo<MessageProbe>(target);
        AddComponentTo<Cobblecart::SceneMessageBroadcaster>(own->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The receiver hears its own message and not the other one, which goes to the sender's
        // object and its children. The sender's count rises from 1 to 2: the new broadcaster adds
        // one, and the first one, still on the object, does not send again.
        EXPECT_EQ(1, receiver->receiverMessages);
        EXPECT_EQ(0, receiver->ownMessages);
        EXPECT_EQ(2, own->ownMessages);
        ZizavEngine::Object::Destroy(receiver->get_gameObject());
        ZizavEngine::Object::Destroy(own->get_gameObject());
    }));
}

TEST_F(GameSceneBehavioursStartup, ThreeChildAnimationsStartOnOneEventAndTheRelaysCallTheirCallbacks)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* marker = ZizavEngine::GameObject::Find(S(Anim::kGoalMarker));
        ASSERT_NE(nullptr, marker);
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(S("TestTriple"));
        // Filled in the order of the names below: entry 0 is the first child and entry 1 the
        // third. The second child is left out on purpose, so the trigger has to cope with a
        // missing animation.
        std::vector<ZizavEngine::Animation*> anims;
        for (const char* name : {Cobblecart::TripleAnimationTrigger::kFirstChild, Cobblecart::TripleAnimationTrigger::kThirdChild})
        {
            auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(marker));
            copy->set_name(S(name));
            copy->get_transform()->set_parent(root->get_transform());
            anims.push_back(GetComponentOf<ZizavEngine::Animation>(copy));
            // The copies are stopped so that a playing animation later on is the work of the
            // trigger; otherwise the check after event 2 could fail for a clip that was already
            // running.
            anims.back()->Stop();
        }
        auto* trigger = AddComponentTo<Cobblecart::TripleAnimationTrigger>(root);
        // Start looks the three children up by name. It is called by hand because the whole test
        // takes place in one step, with no frame in which the engine would call it.
        trigger->Start();
        EXPECT_EQ(anims[0], trigger->firstAnimation);
        EXPECT_EQ(nullptr, trigger->secondAnimation);
        EXPECT_EQ(anims[1], trigger->thirdAnimation);
        s_Calls = 0;
        // Event 1 calls the callback, event 0 starts the animations and event 2 does neither. Here
        // no callback has been set yet, so event 1 must pass without effect rather than call
        // through nothing.
        trigger->HandleEvent(1);
        EXPECT_EQ(0, s_Calls);
        trigger->callback = Cobblecart::SceneCallback::Bind<&CountCall>();
        trigger->HandleEvent(2);
        EXPECT_FALSE(anims[0]->get_isPlaying());
        EXPECT_EQ(0, s_Calls);
        trigger->HandleEvent(1);
        EXPECT_EQ(1, s_Calls);
        trigger->HandleEvent(0);
        // Both animations start on the one event although the second of the three is null: the gap
        // must not keep the third from starting.
        EXPECT_TRUE(anims[0]->get_isPlaying());
        EXPECT_TRUE(anims[1]->get_isPlaying());

        // InvokeFirst and InvokeSecond are tied to separate callbacks. With none set, both do
        // nothing; once Second is set, calling the first still leaves the count at 1, and the
        // second takes it to 2.
        auto* relay = AddComponentTo<Cobblecart::CallbackRelay>(root);
        relay->InvokeFirst();
        relay->InvokeSecond();
        relay->Second = Cobblecart::SceneCallback::Bind<&CountCall>();
        relay->InvokeFirst();
        EXPECT_EQ(1, s_Calls);
        relay->InvokeSecond();
        EXPECT_EQ(2, s_Calls);
        ZizavEngine::Object::Destroy(root);
    }));
}

TEST(GuiTextureAspectScale, ATextureOfTheScreensAspectKeepsItsScaleAndATwiceAsWideOneHalvesIt)
{
    // The scale is multiplied by the screen's aspect and divided by the texture's. Both are 1.333
    // in the first line, so 3 stays 3. In the second the texture's is 1024 / 384 = 2.667, and 3 *
    // 1.333 / 2.667 gives 1.5.
    EXPECT_FLOAT_EQ(3.0f, Cobblecart::GuiTextureAspect::ScaleY(3.0f, 1024.0f, 768.0f, 512.0f, 384.0f));
    EXPECT_FLOAT_EQ(1.5f, Cobblecart::GuiTextureAspect::ScaleY(3.0f, 1024.0f, 768.0f, 1024.0f, 384.0f));
}

// Only sizes with both sides above zero have an aspect; the scale worked out from those is a number.
TEST(GuiTextureAspectScale, AnEmptyTextureOrScreenHasNoAspectToKeep)
{
    // Comparisons with NaN are false, so a rule that asks for sides greater than zero turns it
    // down, while one that asks whether a side is zero or less would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The row with both texture sides negative matters most: -512 / -384 gives the same 1.333 as a
    // proper texture, so looking at the quotient would not catch it. Each of the four sides has to
    // be tested by itself.
    const struct
    {
        float sw, sh, tw, th;
        bool kept;
    } cases[] = {
        {1024, 768, 512, 384, true},
        {1, 1, 1, 1, true},
        {1024, 768, 0, 384, false},
        {1024, 768, 512, 0, false},
        {1024, 768, 0, 0, false},
        {0, 768, 512, 384, false},
        {1024, 0, 512, 384, false},
        {0, 0, 512, 384, false},
        {0, 0, 0, 0, false},
        {-1024, 768, 512, 384, false},
        {1024, 768, -512, -384, false},
        {nan, 768, 512, 384, false},
        {1024, 768, 512, nan, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.kept, Cobblecart::GuiTextureAspect::HasAspect(c.sw, c.sh, c.tw, c.th)) << c.sw << "x" << c.sh << " " << c.tw << "x" << c.th;
        // HasAspect is the precondition of ScaleY, so the scale is worked out just for the rows
        // that have passed it; for those it must be a finite number.
        if (c.kept)
        {
            EXPECT_TRUE(std::isfinite(Cobblecart::GuiTextureAspect::ScaleY(3.0f, c.sw, c.sh, c.tw, c.th))) << c.sw << "x" << c.sh << " " << c.tw << "x" << c.th;
        }
    }
}

// The width follows the screen's aspect against four by three; a screen without one keeps the
// base width rather than an infinite or undefined scale.
TEST(AspectScalerWidth, TheWidthFollowsTheScreensAspectAndAScreenWithoutOneKeepsTheBase)
{
    // Used as a height here: a screen whose size is not a number must give the base width, just
    // like one with a side of zero or below.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The base width is 2. At 1024 by 768 the aspect is exactly four by three, so it stays 2. At
    // 2048 by 768 it is twice that, which gives 4; at 768 by 1024 it is 0.75, and 2 * 0.75 /
    // 1.3333 gives 1.125. The remaining rows have no aspect and return the base.
    const struct
    {
        float width, height, scale;
    } cases[] = {
        {1024, 768, 2.0f},
        {2048, 768, 4.0f},
        {768, 1024, 1.125f},
        {1024, 0, 2.0f},
        {0, 768, 2.0f},
        {0, 0, 2.0f},
        {-1024, 768, 2.0f},
        {1024, nan, 2.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.scale, Cobblecart::AspectScaler::ScaleX(2.0f, c.width, c.height)) << c.width << "x" << c.height;
}

TEST_F(GameSceneBehavioursStartup, AGridFillsItsRowsLeftToRightAndARowSqueezesToTheScreensWidth)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* gridObject = plat::do2rur::New<ZizavEngine::GameObject>(S("TestGrid"));
        gridObject->get_transform()->set_position(Vector3 {100.0f, 50.0f, 3.0f});
        auto* grid = AddComponentTo<Cobblecart::ItemGrid>(gridObject);
        // The values a new grid comes with. The positions expected below are worked out from the
        // five columns and the spacing of 10, so changing either default changes them.
        EXPECT_EQ(5, grid->Columns);
        EXPECT_EQ(20, grid->PreviewCount);
        EXPECT_EQ(10.0f, grid->Spacing.x);
        grid->ItemPrefab = plat::do2rur::New<ZizavEngine::GameObject>(S("TestGridPrefab"));
        std::vector<ZizavEngine::GameObject*> cells;
        for (int i = 0; i < 7; ++i)
        {
            auto* item = plat::do2rur::New<ZizavEngine::GameObject>(S("TestGridItem"));
            grid->Add(item->get_transform());
            cells.push_back(item);
        }
        grid->Layout(false);
        // Five columns 10 apart are centred on the grid's x of 100, so a row starts at 100 - 2 *
        // 10 = 80. The sixth and seventh items go one spacing lower, to y 40, and begin at 80
        // again: a row that is not full is filled from the left and not centred.
        const float expected[7][2] = {{80, 50}, {90, 50}, {100, 50}, {110, 50}, {120, 50}, {80, 40}, {90, 40}};
        for (int i = 0; i < 7; ++i)
        {
            const Vector3 at = cells[i]->get_transform()->get_position();
            EXPECT_FLOAT_EQ(expected[i][0], at.x) << i;
            EXPECT_FLOAT_EQ(expected[i][1], at.y) << i;
            EXPECT_FLOAT_EQ(3.0f, at.z) << i;
        }
        grid->Clear();
        EXPECT_EQ(0, grid->Items->Count());
        ZizavEngine::Object::Destroy(grid->ItemPrefab);
        ZizavEngine::Object::Destroy(gridObject);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));

    // The shown item number k, counted from zero, is expected at first + step * k. The scale is
    // that of the row object, in x.
    struct Case
    {
        int items;
        int disabled;
        float scale;
        float first;
        float step;
    };
    // Items 2 wide with a gap of 1 on a 1024 x 768 screen (13.33 units each side).
    const Case cases[] = {
        {3, 0, 1.0f, -3.0f, 3.0f},                                                // fits as it is
        {9, 0, 1.0f, -9.0f, 2.25f},                                               // fits with a quarter of the gap
        {12, 0, 12.208333f / 12.375f, -12.208333f, 2.25f * 12.208333f / 12.375f}, // squeezed in x only
        {4, 4, 1.0f, 0.0f, 0.0f},                                                 // nothing shown, nothing placed
        {4, 1, 1.0f, -3.0f, 3.0f},                                                // the hidden one keeps its place
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* rowObject = plat::do2rur::New<ZizavEngine::GameObject>(S("TestRow"));
            auto* row = AddComponentTo<Cobblecart::FittedItemRow>(rowObject);
            EXPECT_EQ(1.0f, row->Gap);
            row->ItemSize = ZizavEngine::Vector2 {2.0f, 2.0f};
            std::vector<ZizavEngine::GameObject*> items;
            for (int i = 0; i < c.items; ++i)
            {
                auto* item = plat::do2rur::New<ZizavEngine::GameObject>(S("TestRowItem"));
                // A place far outside any row. An item still found there after the layout was not
                // touched by it, which is how the hidden ones are checked.
                item->get_transform()->set_position(Vector3 {500.0f, 500.0f, 0.0f});
                auto* renderer = AddComponentTo<ZizavEngine::SpriteRenderer>(item);
                // The first ones are the hidden ones.
                renderer->set_enabled(i >= c.disabled);
                row->Items->Add(item);
                items.push_back(item);
            }
            // The screen's size is passed in, so the case does not depend on the size of the
            // window that the test runs in.
            row->Layout(1024.0f, 768.0f);
            const Vector3 scale = rowObject->get_transform()->get_localScale();
            EXPECT_NEAR(c.scale, scale.x, 1e-5f) << c.items;
            EXPECT_FLOAT_EQ(1.0f, scale.y);
            // Counts the shown items alone. With four items of which the first is hidden, the
            // other three are laid out at -3, 0 and 3 exactly like a row of three, and no space is
            // left for the hidden one.
            int placed = 0;
            for (int i = 0; i < c.items; ++i)
            {
                const Vector3 at = items[i]->get_transform()->get_position();
                if (i < c.disabled)
                {
                    EXPECT_FLOAT_EQ(500.0f, at.x);
                    continue;
                }
                EXPECT_NEAR(c.first + c.step * placed, at.x, 1e-4f) << c.items << " item " << i;
                ++placed;
            }
            for (ZizavEngine::GameObject* item : items)
                ZizavEngine::Object::Destroy(item);
            ZizavEngine::Object::Destroy(rowObject);
        }));
    }
}

namespace
{
// Takes a fresh list of the popups in the scene at each call. A search that gives null counts as
// no popups, so callers can use the size directly; the order is that of the search.
std::vector<Cobblecart::RisingPopup*> LivePopups()
{
    std::vector<Cobblecart::RisingPopup*> live;
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::RisingPopup>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        live.push_back(plat::do2rur::As<Cobblecart::RisingPopup>((*found)[i]));
    return live;
}
}

TEST_F(GameSceneBehavioursStartup, APopupRisesFourUnitsInItsTwoSecondsAndShrinksAwayInTheLastHalf)
{
    Cobblecart::RisingPopup* popup = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // A precondition: with a popup left from elsewhere, the single entry read below might not
        // be the one spawned here.
        EXPECT_TRUE(LivePopups().empty());
        // A delay of 0.01 counts as immediate, so the popup exists as soon as the call returns and
        // can be read in this same step. The second one, with 0.02, must not exist yet at the end
        // of the step.
        Cobblecart::RisingPopup::Spawn(Vector3 {40.0f, 5.0f, -2.0f}, 0.01f);
        std::vector<Cobblecart::RisingPopup*> live = LivePopups();
        ASSERT_EQ(1u, live.size());
        popup = live[0];
        // Two seconds of life at two units per second make the four units of the whole rise. The
        // lifetime counts down, so later it reads as the time that is left.
        EXPECT_EQ(2.0f, popup->lifetime);
        EXPECT_EQ(2.0f, popup->riseSpeed);
        // The drawn star from the data set.
        ZizavEngine::GameObject* prefab = Cobblecart::RisingPopup::get_Prefab();
        ASSERT_TRUE(IsAlive(prefab));
        auto* picture = GetComponentOf<ZizavEngine::SpriteRenderer>(prefab);
        ASSERT_NE(nullptr, picture);
        EXPECT_TRUE(IsAlive(picture->get_sprite()));
        // Later than the immediate delay: through the runner.
        Cobblecart::RisingPopup::Spawn(Vector3 {-40.0f, 5.0f, -2.0f}, 0.02f);
        EXPECT_EQ(1u, LivePopups().size());
    }));
    ASSERT_TRUE(s_Harness->Frames(105, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(2u, LivePopups().size());
        ASSERT_TRUE(IsAlive(popup));
        // 105 frames of 1/60 s are 1.75 s, which leaves 0.25 s of the two. The popup has risen
        // 1.75 * 2 = 3.5 units, and it is halfway through the last half second in which it
        // shrinks: 0.505 is the middle between 1 and 0.01.
        EXPECT_NEAR(0.25f, popup->lifetime, 1e-3f);
        const Vector3 at = popup->get_transform()->get_position();
        EXPECT_NEAR(40.0f, at.x, 1e-4f);
        EXPECT_NEAR(5.0f + 3.5f, at.y, 1e-2f);
        EXPECT_NEAR(0.505f, popup->get_transform()->get_localScale().x, 1e-3f);
    }));
    ASSERT_TRUE(s_Harness->Frames(20, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Twenty more frames are 0.333 s, more than the 0.25 s that were left, so the first popup
        // has removed itself. The second started a little later, and whatever is still there is
        // destroyed so that the next test finds none.
        EXPECT_FALSE(IsAlive(popup));
        for (Cobblecart::RisingPopup* other : LivePopups())
            ZizavEngine::Object::Destroy(other->get_gameObject());
    }));
}

TEST_F(GameSceneBehavioursStartup, PathRecordsGiveTheirLastSegmentUpToItsLastUnderscoreAsBaseName)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        // The folders go first, then everything from the last underscore on. From a/b/c_d_3 the
        // segment c_d_3 is left and becomes c_d; a closing underscore is cut off alone, and a path
        // that ends in a slash has an empty last segment and an empty name.
        const std::pair<const char*, const char*> cases[] = {
            {"a/b/c_d_3", "c_d"}, {"c_d_3", "c_d"}, {"parts/wheel_", "wheel"}, {"a/b/plain", "plain"}, {"a/", ""}, {"", ""}};
        for (const auto& [path, expected] : cases)
        {
            auto* record = plat::do2rur::New<Cobblecart::PathRecordB>();
            record->path = S(path);
            EXPECT_EQ(expected, record->get_BaseName()->ToUtf8()) << path;
        }
        // Worked out once: a changed path is not read again.
        auto* record = plat::do2rur::New<Cobblecart::PathRecordB>();
        record->path = S("a/b/c_d_3");
        // The two results are compared as pointers, so the second call has to return the very same
        // string object. A record's path must therefore be set before its base name is first asked
        // for.
        System::String* first = record->get_BaseName();
        record->path = S("x/y_z");
        EXPECT_EQ(first, record->get_BaseName());
    }));
}

TEST_F(GameSceneBehavioursStartup, AGuiTexturesAspectLeavesItsScaleAloneWhileItsTextureIsEmpty)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        // The scaled flag says whether the y scale may change. The empty textures must leave it at
        // 3, and each row gets an object of its own, so no row can profit from the result of an
        // earlier one.
        const struct
        {
            std::int32_t width, height;
            bool scaled;
        } cases[] = {{4, 3, true}, {0, 0, false}, {8, 2, true}, {0, 0, false}};
        const float sw = static_cast<float>(ZizavEngine::Screen::get_width());
        const float sh = static_cast<float>(ZizavEngine::Screen::get_height());
        // With an empty screen even the proper textures would be left alone, and the rows marked
        // as scaled would fail for a reason that has nothing to do with the texture.
        ASSERT_GT(sw, 0.0f);
        ASSERT_GT(sh, 0.0f);
        for (const auto& c : cases)
        {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("TestAspect"));
            holder->get_transform()->set_localScale(ZizavEngine::Vector3 {2.0f, 3.0f, 1.0f});
            auto* element = AddComponentTo<ZizavEngine::GUITexture>(holder);
            element->set_texture(plat::do2rur::New<ZizavEngine::Texture2D>(c.width, c.height));
            auto* aspect = AddComponentTo<Cobblecart::GuiTextureAspect>(holder);
            aspect->Start();
            const ZizavEngine::Vector3 scale = holder->get_transform()->get_localScale();
            // The expected value comes from ScaleY itself, since the screen's size is not fixed
            // here; the function has its own test with fixed numbers above. What is tested here is
            // that Start applies it to y alone and skips it for an empty texture.
            const float y = c.scaled ? Cobblecart::GuiTextureAspect::ScaleY(3.0f, sw, sh, static_cast<float>(c.width), static_cast<float>(c.height)) : 3.0f;
            EXPECT_FLOAT_EQ(2.0f, scale.x) << c.width << "x" << c.height;
            EXPECT_FLOAT_EQ(y, scale.y) << c.width << "x" << c.height;
            EXPECT_FLOAT_EQ(1.0f, scale.z) << c.width << "x" << c.height;
            ZizavEngine::Object::Destroy(holder);
        }
    }));
}

// Only the last segment is searched for its underscore: one in a folder's name leaves a plain
// last segment whole.
TEST_F(GameSceneBehavioursStartup, APathRecordsLastSegmentWithoutAnUnderscoreIsItsWholeBaseName)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        // In a_b/c the underscore comes before the last slash. A search over the whole path would
        // find it and cut in the wrong place, so it has to start after the slash. In _plain the
        // underscore is the first character, and nothing is left before it.
        const std::pair<const char*, const char*> cases[] = {
            {"plain", "plain"},
            {"dir_a/plain", "plain"},
            {"a_b/c_d/plain", "plain"},
            {"a_b/c", "c"},
            {"_/x", "x"},
            {"a_b/", ""},
            {"a_b/c_d/e_f", "e"},
            {"a_b/_plain", ""},
        };
        for (const auto& [path, expected] : cases)
        {
            auto* record = plat::do2rur::New<Cobblecart::PathRecordB>();
            record->path = S(path);
            EXPECT_EQ(expected, record->get_BaseName()->ToUtf8()) << path;
        }
    }));
}

TEST_F(GameSceneBehavioursStartup, APathRecordKeyFindsItsFirstRecord)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("TestRecords"));
        auto* set = AddComponentTo<Cobblecart::PathRecordSet>(holder);
        for (const char* key : {"one", "two", "one"})
        {
            auto* record = plat::do2rur::New<Cobblecart::PathRecordB>();
            record->key = S(key);
            set->get_Records()->Add(record);
        }
        // The key "one" is there twice, and the record added first is the one found. Keys are
        // compared with their case, so "One" finds nothing, and a null key gives null as well
        // instead of matching a record.
        EXPECT_EQ((*set->get_Records())[0], set->FindRecord(S("one")));
        EXPECT_EQ((*set->get_Records())[1], set->FindRecord(S("two")));
        EXPECT_EQ(nullptr, set->FindRecord(S("One")));
        EXPECT_EQ(nullptr, set->FindRecord(nullptr));
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST_F(GameSceneBehavioursStartup, PrefabsArePlacedAtSceneStartByTheLevelsGameMode)
{
    ZizavEngine::GameObject* ordinary = nullptr;
    ZizavEngine::GameObject* special = nullptr;
    Cobblecart::ModePrefabLoader* loader = nullptr;
    Cobblecart::PrefabSpawner* spawner = nullptr;
    Cobblecart::PrefabSpawner* bare = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The first half of the test needs an ordinary level. In a cake race the loader would
        // place its other prefab, as the second half shows.
        ASSERT_EQ(nullptr, plat::do2rur::As<Cobblecart::CakeRaceMode>(m_Level->get_GameMode()));
        // The level's pickup stands in for a scene's prefab: a copy has its picture.
        ordinary = Pickup()->get_gameObject();
        special = plat::do2rur::New<ZizavEngine::GameObject>(S("TestSpecialPrefab"));
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("TestModeLoader"));
        // The object is inactive while the loader is added and its prefabs are set. It wakes when
        // it is activated again, by which time both fields are filled; the spawners below are set
        // up in the same order for the same reason.
        holder->SetActive(false);
        loader = AddComponentTo<Cobblecart::ModePrefabLoader>(holder);
        loader->defaultPrefab = ordinary;
        loader->specialPrefab = special;
        holder->SetActive(true);

        auto* place = plat::do2rur::New<ZizavEngine::GameObject>(S("TestSpawner"));
        place->get_transform()->set_position(Vector3 {7.0f, 8.0f, 9.0f});
        place->SetActive(false);
        AddComponentTo<ZizavEngine::SpriteRenderer>(place);
        spawner = AddComponentTo<Cobblecart::PrefabSpawner>(place);
        EXPECT_TRUE(spawner->attachToSelf);
        EXPECT_TRUE(spawner->showOwnRenderer);
        spawner->prefab = ordinary;
        spawner->showOwnRenderer = false;
        place->SetActive(true);

        auto* empty = plat::do2rur::New<ZizavEngine::GameObject>(S("TestBareSpawner"));
        empty->SetActive(false);
        // The renderer starts switched off, and the spawner keeps its default of showing it. That
        // it is on after the frames is therefore the spawner's work, done even though it has no
        // prefab.
        AddComponentTo<ZizavEngine::SpriteRenderer>(empty)->set_enabled(false);
        bare = AddComponentTo<Cobblecart::PrefabSpawner>(empty);
        empty->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(IsAlive(loader->instance));
        EXPECT_EQ(loader->get_transform(), loader->instance->get_transform()->get_parent());
        // The copy carries a pickup, which the special prefab, a plain empty object, does not
        // have. That tells the two apart without looking at names.
        EXPECT_NE(nullptr, GetComponentOf<Cobblecart::LevelPickup>(loader->instance));
        // The spawner's copy stands at its place, under it, its own picture off.
        ZizavEngine::Transform* place = spawner->get_transform();
        ASSERT_EQ(1, place->get_childCount());
        // The place was set in world coordinates before the spawner woke, and the copy is its
        // child. Reading the copy's world position shows that it came to stand on the spawner.
        const Vector3 at = place->GetChild(0)->get_position();
        EXPECT_FLOAT_EQ(7.0f, at.x);
        EXPECT_FLOAT_EQ(9.0f, at.z);
        EXPECT_FALSE(GetComponentOf<ZizavEngine::SpriteRenderer>(spawner->get_gameObject())->get_enabled());
        // Without a prefab only the renderer's setting.
        EXPECT_EQ(0, bare->get_transform()->get_childCount());
        EXPECT_TRUE(GetComponentOf<ZizavEngine::SpriteRenderer>(bare->get_gameObject())->get_enabled());

        // Closed with the level's flag clear: the copy goes, the stored flag is not touched.
        Cobblecart::GameProgress::SetBool(Cobblecart::ModePrefabLoader::kClosedOnceKey, false);
        // Both flags are cleared first, so that a value stored earlier cannot decide the result.
        // With the level's flag clear, Close must leave the stored key as it is.
        Cobblecart::LevelFinish::Of(m_Level)->set_OneTimeFlag(false);
        loader->Close();
        EXPECT_FALSE(Cobblecart::GameProgress::GetBool(Cobblecart::ModePrefabLoader::kClosedOnceKey, false));
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Looked at a frame after Close, when the destruction has taken effect.
        EXPECT_FALSE(IsAlive(loader->instance));
        // Closed with it set: cleared and remembered.
        Cobblecart::LevelFinish::Of(m_Level)->set_OneTimeFlag(true);
        // This second Close runs with the copy already gone. It still has to handle the flag,
        // which it clears on the level and records under the stored key.
        loader->Close();
        EXPECT_FALSE(Cobblecart::LevelFinish::Of(m_Level)->get_OneTimeFlag());
        EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Cobblecart::ModePrefabLoader::kClosedOnceKey, false));
        ZizavEngine::Object::Destroy(loader->get_gameObject());
        ZizavEngine::Object::Destroy(spawner->get_gameObject());
        ZizavEngine::Object::Destroy(bare->get_gameObject());
    }));
    // In a race the loader places its special prefab instead.
    Cobblecart::GameMode* own = m_Level->get_GameMode();
    Cobblecart::ModePrefabLoader* raceLoader = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The level is given a race mode for the time of one loader, and its own mode, kept above,
        // is installed again in the last step. The new loader has to be made after this line,
        // since it reads the mode as it starts.
        Cobblecart::GameMode::InstallOn(m_Level, plat::do2rur::New<Cobblecart::CakeRaceMode>(m_Level));
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("TestRaceModeLoader"));
        holder->SetActive(false);
        raceLoader = AddComponentTo<Cobblecart::ModePrefabLoader>(holder);
        raceLoader->defaultPrefab = ordinary;
        raceLoader->specialPrefab = special;
        holder->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_TRUE(IsAlive(raceLoader->instance));
        EXPECT_EQ(nullptr, GetComponentOf<Cobblecart::LevelPickup>(raceLoader->instance));
        // rfind with a position of 0 can match at the very start alone, so a result of 0 means
        // that the name begins with the prefab's, whatever may follow it in the name of a copy.
        EXPECT_EQ(0u, raceLoader->instance->get_name()->ToUtf8().rfind("TestSpecialPrefab", 0));
        Cobblecart::GameMode::InstallOn(m_Level, own);
        ZizavEngine::Object::Destroy(raceLoader->get_gameObject());
        // The special prefab is destroyed here, after its last use. The ordinary one is the
        // level's own pickup and is left alone.
        ZizavEngine::Object::Destroy(special);
    }));
}

TEST_F(GameSceneBehavioursStartup, TheProgressPlateShowsItsCountAndPlaysItsRevealOnce)
{
    using Plate = Cobblecart::ProgressRevealPlate;
    // The count is padded to two places, so 7 is written as a space and a 7 and lines up with 12.
    // The total follows the slash without padding.
    EXPECT_EQ(" 7/45", Plate::CountText(7, 45));
    EXPECT_EQ("12/45", Plate::CountText(12, 45));
    Plate* plate = nullptr;
    ZizavEngine::Transform* slider = nullptr;
    std::vector<Plate*> others;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The plates read their counts from the stored progress, so the two counters are set
        // before any plate wakes.
        Cobblecart::GameProgress::SetInt(Manifest::Progress::kCounterGKey, 7);
        Cobblecart::GameProgress::SetInt(Manifest::Progress::kCounterHKey, 12);
        // The pickup's picture stands in for the plate's.
        ZizavEngine::GameObject* picture = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(Pickup()->get_gameObject()));
        // Mode 0 shows the first counter against the plate's own total of 45, and mode 1 the
        // second against a total taken from the progress. Mode 2 has no counter behind it and
        // shows 0 of 45.
        for (int mode : {0, 1, 2})
        {
            auto* root = plat::do2rur::New<ZizavEngine::GameObject>(S("TestPlate"));
            // Held inactive until the children, the mode and the sparkle prefab are in place,
            // because the plate looks its children up by name once it is awake.
            root->SetActive(false);
            auto* slide = plat::do2rur::New<ZizavEngine::GameObject>(S(Plate::kSliderChild));
            slide->get_transform()->set_parent(root->get_transform());
            // The layer is set so that the sparkle can be checked against it later: the sparkle
            // must take over the slider's layer to be drawn along with it.
            slide->set_layer(5);
            ZizavEngine::GameObject* look = mode == 0 ? picture : plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(picture));
            look->set_name(S(Plate::kPictureChild));
            look->get_transform()->set_parent(root->get_transform());
            auto* count = plat::do2rur::New<ZizavEngine::GameObject>(S(Plate::kCountChild));
            count->get_transform()->set_parent(root->get_transform());
            AddComponentTo<ZizavEngine::TextMesh>(count);
            Plate* made = AddComponentTo<Plate>(root);
            EXPECT_EQ(45, made->total);
            made->countMode = mode;
            if (mode == 0)
            {
                // Mode 0 alone gets a sparkle prefab, and its plate alone is followed through the
                // whole reveal. The other two serve the check of their texts.
                made->sparklePrefab = plat::do2rur::New<ZizavEngine::GameObject>(S("TestSparkle"));
                plate = made;
                slider = slide->get_transform();
            }
            else
                others.push_back(made);
            root->SetActive(true);
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    auto text = [](Plate* p) { return GetComponentOf<ZizavEngine::TextMesh>(p->get_transform()->Find(S(Plate::kCountChild))->get_gameObject())->get_text()->ToUtf8(); };
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(" 7/45", text(plate));
        EXPECT_EQ("12/" + std::to_string(Cobblecart::GameProgress::get_CounterTotalH()), text(others[0]));
        EXPECT_EQ(" 0/45", text(others[1]));
        EXPECT_TRUE(IsAlive(plate->plateMaterial));
        // The slider starts near -17 and counts as arrived at 17 or more, so the rise covers about
        // 34 units.
        EXPECT_NEAR(-17.0f, slider->get_localPosition().y, 1.0f);
        EXPECT_EQ(nullptr, plate->sparkle);
    }));
    // Fade in (a quarter second), settle (about two seconds), rise and fade out.
    bool sawSparkle = false;
    float riseStart = 0.0f;
    // The loop ends as soon as the plate hides itself. The limit of 600 frames, ten seconds, keeps
    // a plate that never hides from holding the test up; the check after the loop then fails.
    for (int frame = 0; frame < 600 && plate->get_gameObject()->get_activeSelf(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
        ASSERT_TRUE(s_Harness->Step([&] {
            // Runs in the first frame in which the sparkle exists. Its place and layer are checked
            // at that moment, and the plate must be fully faded in by then, so the sparkle marks
            // the end of the settling and the start of the rise.
            if (!sawSparkle && IsAlive(plate->sparkle))
            {
                sawSparkle = true;
                riseStart = static_cast<float>(frame);
                EXPECT_EQ(5, plate->sparkle->get_layer());
                const Vector3 at = plate->sparkle->get_transform()->get_position();
                EXPECT_NEAR(slider->get_position().z - 1.0f, at.z, 1e-3f);
                EXPECT_GT(plate->alpha, 0.99f);
            }
            // Checked once, in the first frame in which the slider has arrived; riseStart is then
            // set to -1 to close the branch. With frames of 1/60 s each step is 1.2 times the
            // last: 0.05, 0.06, 0.072 and so on add up to 34 after about 27 frames, within the
            // four allowed around 30.
            if (sawSparkle && slider->get_localPosition().y >= 17.0f && riseStart > 0.0f)
            {
                // About half a second of frames from 0.05 up by (1 + 12 dt) each.
                EXPECT_NEAR(30.0f, static_cast<float>(frame) - riseStart, 4.0f);
                riseStart = -1.0f;
            }
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(sawSparkle);
        EXPECT_FALSE(plate->get_gameObject()->get_activeSelf());
        EXPECT_LE(plate->alpha, 0.0f);
        EXPECT_GE(slider->get_localPosition().y, 17.0f);
        // The sparkle does not go with the plate that made it, so it is destroyed by itself, as is
        // the prefab that the test made for it.
        ZizavEngine::Object::Destroy(plate->sparkle);
        ZizavEngine::Object::Destroy(plate->sparklePrefab);
        ZizavEngine::Object::Destroy(plate->get_gameObject());
        for (Plate* other : others)
            ZizavEngine::Object::Destroy(other->get_gameObject());
    }));
}

namespace
{
// Holds the commands in the order in which they were heard, so a test can compare the whole
// sequence. It is shared by the tests below, and each clears it before it starts to listen.
std::vector<int> s_Commands;
void RecordCommand(System::Object*, const Cobblecart::GameCommandEvent& event)
{
    s_Commands.push_back(event.command);
}
}

TEST_F(GameSceneBehavioursStartup, AMessageDialogShowsItsTextHoldsInputWhileOpenAndTheGameHearsItOpenAndClose)
{
    Cobblecart::MessageDialog* dialog = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(S("TestMessageDialog"));
        // The dialog's object is inactive while it is put together, so that Open is what first
        // makes it visible.
        root->SetActive(false);
        dialog = AddComponentTo<Cobblecart::MessageDialog>(root);
        for (const char* name : {"Title", "Body"})
        {
            // The conditional below yields the field itself and not a copy, so the new text mesh
            // is assigned to titleText for the name that starts with T and to bodyText for the
            // other.
            auto* line = plat::do2rur::New<ZizavEngine::GameObject>(S(name));
            line->get_transform()->set_parent(root->get_transform());
            (name[0] == 'T' ? dialog->titleText : dialog->bodyText) = AddComponentTo<ZizavEngine::TextMesh>(line);
        }
        // The text meshes under its text root show the text as well, however deep.
        auto* texts = plat::do2rur::New<ZizavEngine::GameObject>(S("Texts"));
        texts->get_transform()->set_parent(root->get_transform());
        auto* nested = plat::do2rur::New<ZizavEngine::GameObject>(S("Nested"));
        nested->get_transform()->set_parent(texts->get_transform());
        dialog->textRoot = texts;
        // One text mesh sits on the text root itself and one on its child, so SetText has to
        // include the root and go on below it.
        ZizavEngine::TextMesh* rooted[] = {AddComponentTo<ZizavEngine::TextMesh>(texts), AddComponentTo<ZizavEngine::TextMesh>(nested)};
        dialog->SetText(S("Saved"));
        EXPECT_EQ("Saved", dialog->titleText->get_text()->ToUtf8());
        EXPECT_EQ("Saved", dialog->bodyText->get_text()->ToUtf8());
        for (ZizavEngine::TextMesh* mesh : rooted)
            EXPECT_EQ("Saved", mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string());
        s_Commands.clear();
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(dialog, &RecordCommand);
        // The count is taken before opening and compared with afterwards, since other parts of the
        // game may be holding the input as well. What matters is that the dialog adds one blocker
        // and takes that same one away.
        const std::int32_t blockers = Cobblecart::InputBlocker::get_BlockerCount();
        dialog->Open();
        EXPECT_TRUE(root->get_activeSelf());
        EXPECT_TRUE(dialog->get_IsOpen());
        EXPECT_TRUE(Cobblecart::Dialog::get_IsDialogShown());
        EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(dialog));
        EXPECT_EQ(blockers + 1, Cobblecart::InputBlocker::get_BlockerCount());
        EXPECT_EQ(std::vector<int>({Cobblecart::MessageDialog::kOpenedCode}), s_Commands);
        // Switching the object off is a way of closing too. The dialog has to give back its
        // blocker and send its closed command here just as it would through CloseDialog, or the
        // input would stay held with nothing on the screen.
        root->SetActive(false);
        EXPECT_FALSE(dialog->get_IsOpen());
        EXPECT_FALSE(Cobblecart::Dialog::get_IsDialogShown());
        EXPECT_EQ(blockers, Cobblecart::InputBlocker::get_BlockerCount());
        EXPECT_EQ(std::vector<int>({Cobblecart::MessageDialog::kOpenedCode, Cobblecart::MessageDialog::kClosedCode}), s_Commands);
        // Its close target closes it as the dialog's own close does.
        dialog->Open();
        ASSERT_TRUE(dialog->get_IsOpen());
        dialog->CloseDialog();
        EXPECT_FALSE(dialog->get_IsOpen());
        EXPECT_EQ(blockers, Cobblecart::InputBlocker::get_BlockerCount());
        // Listeners are kept by owner and function, so this call needs the same pair as the one
        // that added it. It comes before the dialog is destroyed, so no entry is left for a dead
        // owner.
        Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(dialog, &RecordCommand);
        ZizavEngine::Object::Destroy(root);
    }));
}

TEST_F(GameSceneBehavioursStartup, TheClaimDialogGrantsItsClampedAmountOnceWhenItCloses)
{
    struct Case
    {
        const char* value;
        int granted;
    };
    // The amount granted is held between 0 and 200: 500 gives 200, 35 is within the range and -4
    // gives 0, so a bad value in the table cannot take anything from the player.
    const Case cases[] = {{"500", 200}, {"35", 35}, {"-4", 0}};
    // The counter label the gain flies to.
    ZizavEngine::GameObject* counterObject = nullptr;
    Cobblecart::FlyToCounter* flyers = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        counterObject = plat::do2rur::New<ZizavEngine::GameObject>(S("TestGainCounter"));
        flyers = AddComponentTo<Cobblecart::FlyToCounter>(counterObject);
        auto* item = plat::do2rur::New<ZizavEngine::GameObject>(S("TestGainItem"));
        item->get_transform()->set_parent(counterObject->get_transform());
        item->SetActive(false);
        // The counter's own transform is the goal of the flight, and the item it copies is an
        // inactive child, so the original is not seen itself.
        flyers->itemPrefab = item;
        flyers->target = counterObject->get_transform();
        AddComponentTo<Cobblecart::SavedValueLabelB>(counterObject);
    }));
    // Launched at once or waiting for their moment.
    const auto launched = [&] { return flyers->get_PendingLaunches() + flyers->get_FlyingCount(); };
    // The gain flies to the label found through get_Instance. If another label were the current
    // one, the launches counted below would go elsewhere.
    ASSERT_EQ(GetComponentOf<Cobblecart::SavedValueLabelB>(counterObject), Cobblecart::SavedValueLabelB::get_Instance());
    for (const Case& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameDataTable::SetValue(Cobblecart::RewardClaimDialog::kTable, Cobblecart::RewardClaimDialog::kAmountKey, c.value);
            // The table's state is shared by the game, so it is remembered here and set back at
            // the end of the case. Marking it unloaded lets the dialog open before its data has
            // arrived.
            const bool wasLoaded = Cobblecart::GameDataTable::get_IsLoaded();
            Cobblecart::GameDataTable::MarkUnloaded();
            auto* root = plat::do2rur::New<ZizavEngine::GameObject>(S("TestClaimDialog"));
            root->SetActive(false);
            auto* dialog = AddComponentTo<Cobblecart::Dialog>(root);
            auto* claim = AddComponentTo<Cobblecart::RewardClaimDialog>(root);
            auto* line = plat::do2rur::New<ZizavEngine::GameObject>(S("Amount"));
            line->get_transform()->set_parent(root->get_transform());
            AddComponentTo<ZizavEngine::TextMesh>(line)->set_text(S("+{0}"));
            claim->label = line;
            // A label without its translation step is left as it is.
            claim->RefreshLabel();
            EXPECT_EQ("+{0}", GetComponentOf<ZizavEngine::TextMesh>(line)->get_text()->ToUtf8());
            auto* translated = AddComponentTo<Cobblecart::LocalizedText>(line);
            s_Commands.clear();
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::AddListener(claim, &RecordCommand);
            // The table is not in yet: set up once it is.
            const std::int32_t requests = Cobblecart::BackgroundOverlay::get_RequestCount();
            dialog->Open();
            // An open claim dialog holds one request for the background overlay and gives it back
            // on closing. The count is compared with the one from before, so requests from
            // elsewhere do not disturb the check.
            EXPECT_EQ(requests + 1, Cobblecart::BackgroundOverlay::get_RequestCount());
            EXPECT_EQ(0, claim->amount);
            Cobblecart::GameDataTable::MarkLoaded();
            // MarkLoaded reaches the open dialog within the call, with no frame in between. The
            // field then holds the value as the table has it, 500 or -4 included; the limits come
            // in when the amount is granted.
            EXPECT_EQ(std::atoi(c.value), claim->amount);
            claim->RefreshLabel();
            // The label is a template in which {0} gives way to the unlimited amount, so the three
            // cases read +500, +35 and +-4. The component that translates the label is off
            // afterwards, so the finished text is not replaced by the template.
            EXPECT_EQ(std::string("+") + c.value, GetComponentOf<ZizavEngine::TextMesh>(line)->get_text()->ToUtf8());
            EXPECT_FALSE(translated->get_enabled());
            EXPECT_TRUE(Cobblecart::BackgroundOverlay::get_Visible());
            // Both values are read just before closing, so the differences below are the effect of
            // Close alone. One item is launched for each unit granted, counted whether it is
            // already flying or still waiting.
            const std::int32_t before = Cobblecart::GameProgress::GetCurrencyA();
            const std::int32_t launches = launched();
            dialog->Close();
            EXPECT_EQ(before + c.granted, Cobblecart::GameProgress::GetCurrencyA()) << c.value;
            EXPECT_EQ(launches + c.granted, launched()) << c.value;
            EXPECT_EQ(requests, Cobblecart::BackgroundOverlay::get_RequestCount());
            // Opened and closed a second time, the dialog must not grant again, yet it still sends
            // its two commands. The recorded list therefore has two pairs while the currency and
            // the launches stand where they were.
            dialog->Open();
            dialog->Close();
            EXPECT_EQ(before + c.granted, Cobblecart::GameProgress::GetCurrencyA()) << c.value;
            EXPECT_EQ(launches + c.granted, launched()) << c.value;
            EXPECT_EQ(std::vector<int>({64, 65, 64, 65}), s_Commands);
            Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::RemoveListener(claim, &RecordCommand);
            if (!wasLoaded)
                Cobblecart::GameDataTable::MarkUnloaded();
            ZizavEngine::Object::Destroy(root);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        // The flights are removed before the counter they fly to, so none of them is left with a
        // target that is gone.
        flyers->DestroyFlights();
        ZizavEngine::Object::Destroy(counterObject);
    }));
}

TEST_F(GameSceneBehavioursStartup, AnObjectOfLimitedAppearanceStaysOnlyItsFirstStarts)
{
    const int limits[] = {1, 2};
    for (int limit : limits)
    {
        const std::string name = "TestAppearance" + std::to_string(limit);
        std::vector<ZizavEngine::GameObject*> objects;
        for (int start = 0; start < 3; ++start)
        {
            // Each start makes a new object that shares the stored counter with those before it,
            // as if the scene had been entered again. The counter is set to zero at the first
            // start alone; doing so at each would let every object stay.
            ASSERT_TRUE(s_Harness->Step([&] {
                if (start == 0)
                    Cobblecart::GameProgress::SetInt(std::string(Cobblecart::LimitedAppearance::kKeyPrefix) + name, 0);
                auto* object = plat::do2rur::New<ZizavEngine::GameObject>(S("TestLimited"));
                // The counter's name and the limit have to be in place before the object wakes and
                // counts itself, so it is activated last.
                object->SetActive(false);
                auto* limited = AddComponentTo<Cobblecart::LimitedAppearance>(object);
                EXPECT_EQ(1, limited->maxAppearances);
                limited->counterName = S(name.c_str());
                limited->maxAppearances = limit;
                object->SetActive(true);
                objects.push_back(object);
            }));
            ASSERT_TRUE(s_Harness->Frames(2));
        }
        ASSERT_TRUE(s_Harness->Step([&] {
            for (int start = 0; start < 3; ++start)
                EXPECT_EQ(start < limit, IsAlive(objects[start])) << "limit " << limit << " start " << start;
            EXPECT_EQ(limit, Cobblecart::GameProgress::GetInt(std::string(Cobblecart::LimitedAppearance::kKeyPrefix) + name, 0));
            for (ZizavEngine::GameObject* object : objects)
                if (IsAlive(object))
                    ZizavEngine::Object::Destroy(object);
        }));
    }
}

TEST_F(GameSceneBehavioursStartup, ACounterThresholdIsMetFromTheThresholdOn)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::int32_t coins = Cobblecart::GameProgress::GetCurrencyB();
        auto* threshold = plat::do2rur::New<Cobblecart::CounterThreshold>();
        // A threshold is met when the currency is at least as high. With 10 coins the thresholds 9
        // and 10 are met and 11 is not, so equality counts as met.
        for (const auto& [offset, met] : {std::pair {-1, true}, std::pair {0, true}, std::pair {1, false}})
        {
            threshold->threshold = coins + offset;
            EXPECT_EQ(met, threshold->IsMet()) << offset;
        }
        // The threshold is still one above the starting amount from the last round of the loop.
        // Adding one through this call makes it met, and the line at the end takes the one away
        // from currency B again, which leaves the saved amount as it was.
        Cobblecart::GameProgress::AddToCounterF(1);
        EXPECT_TRUE(threshold->IsMet());
        Cobblecart::GameProgress::SetCurrencyB(Cobblecart::GameProgress::GetCurrencyB() - 1);
    }));
}

// The pair asset sets both its references at once, a later set replacing both; the named entry
// starts with an empty text and its two operations change nothing.
TEST_F(GameSceneBehavioursStartup, APairAssetHoldsTheTwoObjectsSetTogetherAndANamedEntryStartsEmpty)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelPickup* pickup = Pickup();
        ASSERT_NE(nullptr, pickup);
        // Made through CreateInstance, as an asset that belongs to no object in the scene; it
        // starts with both its references null.
        auto* pair = plat::do2rur::As<Cobblecart::ValuePairAsset>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::ValuePairAsset>()));
        ASSERT_NE(nullptr, pair);
        EXPECT_EQ(nullptr, pair->get_First());
        EXPECT_EQ(nullptr, pair->get_Second());
        // Despite its name this is the pickup's game object. Together with its transform it gives
        // two different kinds of object, which shows that the pair takes either kind on either
        // side.
        ZizavEngine::GameObject* level = pickup->get_gameObject();
        ZizavEngine::Transform* place = level->get_transform();
        pair->Set(level, place);
        EXPECT_EQ(level, pair->get_First());
        EXPECT_EQ(place, pair->get_Second());
        // Set with a null replaces the first reference instead of keeping the old one, so the pair
        // cannot be left half changed.
        pair->Set(nullptr, level);
        EXPECT_EQ(nullptr, pair->get_First());
        EXPECT_EQ(level, pair->get_Second());

        auto* entry = plat::do2rur::New<Cobblecart::NamedEntry>();
        // The text of a new entry is an empty string and not null, so callers can read it without
        // a check.
        ASSERT_NE(nullptr, entry->get_Text());
        EXPECT_EQ("", entry->get_Text()->ToUtf8());
        entry->Text = S("Meadow");
        entry->OnSelected();
        entry->OnCleared();
        EXPECT_EQ("Meadow", entry->get_Text()->ToUtf8());
    }));
}

namespace
{
// One counter for each of the card's two events, so that a mix-up between them shows. They are
// plain globals that the callbacks below raise, and the test sets them to zero before it counts.
int s_OfferPrimary = 0;
int s_OfferSecondary = 0;
void CountOfferPrimary()
{
    ++s_OfferPrimary;
}
void CountOfferSecondary()
{
    ++s_OfferSecondary;
}

// An offer card with its frame, body and content, and a dialog prefab with two price texts and
// a confirm button; the card wakes with the prefab set.
Cobblecart::OfferCard* MakeOfferCard(ZizavEngine::GameObject*& prefab)
{
    // Returned through the reference beside the card, because the caller has to destroy the prefab
    // as well. It stays inactive, so what can be shown is the copy that the card makes of it.
    prefab = plat::do2rur::New<ZizavEngine::GameObject>(S("TestOfferDialog"));
    prefab->SetActive(false);
    AddComponentTo<Cobblecart::Dialog>(prefab);
    for (const char* name : {Cobblecart::OfferCard::kPriceChild, Cobblecart::OfferCard::kPriceShadowChild})
    {
        auto* text = plat::do2rur::New<ZizavEngine::GameObject>(S(name));
        text->get_transform()->set_parent(prefab->get_transform());
        AddComponentTo<ZizavEngine::TextMesh>(text)->set_text(S("?"));
    }
    // The price texts and this button are looked up by name in the copied dialog, so they have to
    // carry the names that the card defines.
    auto* button = plat::do2rur::New<ZizavEngine::GameObject>(S(Cobblecart::OfferCard::kConfirmChild));
    button->get_transform()->set_parent(prefab->get_transform());
    AddComponentTo<Cobblecart::CallbackHolder>(button);

    auto* root = plat::do2rur::New<ZizavEngine::GameObject>(S("TestOfferCard"));
    // The card is put together while inactive. It finds its body and makes its dialog as it wakes,
    // so everything that needs has to be set before the activation at the end.
    root->SetActive(false);
    auto* card = AddComponentTo<Cobblecart::OfferCard>(root);
    auto* body = plat::do2rur::New<ZizavEngine::GameObject>(S(Cobblecart::OfferCard::kBodyChild));
    body->get_transform()->set_parent(root->get_transform());
    // The body is 2 wide and the frame 4 by 3. The positions and sizes that the layout test
    // expects are worked out from these numbers.
    AddComponentTo<ZizavEngine::BoxCollider>(body)->set_size(Vector3 {2.0f, 1.0f, 1.0f});
    auto* frame = plat::do2rur::New<ZizavEngine::GameObject>(S("Frame"));
    frame->get_transform()->set_parent(root->get_transform());
    card->frame = AddComponentTo<ZizavEngine::BoxCollider>(frame);
    card->frame->set_size(Vector3 {4.0f, 3.0f, 1.0f});
    auto* content = plat::do2rur::New<ZizavEngine::GameObject>(S("Content"));
    content->SetActive(false);
    content->get_transform()->set_parent(root->get_transform());
    card->content = AddComponentTo<Cobblecart::MeshSprite>(content);
    card->content->width = 120;
    card->content->height = 80;
    card->dialogPrefab = GetComponentOf<Cobblecart::Dialog>(prefab);
    root->SetActive(true);
    return card;
}
}

TEST_F(GameSceneBehavioursStartup, AnOfferCardMakesItsClosedDialogAndLaysItsBodyOutFromItsFrame)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* prefab = nullptr;
        Cobblecart::OfferCard* card = MakeOfferCard(prefab);
        ASSERT_TRUE(IsAlive(card->get_Body()));
        EXPECT_EQ(Cobblecart::OfferCard::kBodyChild, card->get_Body()->get_name()->ToUtf8());
        // The dialog is a copy of the prefab, far in front and closed.
        Cobblecart::Dialog* dialog = card->get_Dialog();
        ASSERT_TRUE(IsAlive(dialog));
        EXPECT_NE(prefab, dialog->get_gameObject());
        // The copy is made at once as the card wakes, and it comes closed and inactive like the
        // prefab. Its depth of -95 is a world position.
        EXPECT_FLOAT_EQ(-95.0f, dialog->get_transform()->get_position().z);
        EXPECT_FALSE(dialog->get_IsOpen());
        EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());

        // The body's left edge meets the frame's: half the body less half the scaled frame,
        // plus the offset; both entries lay it out alike.
        struct Case
        {
            float scale;
            float offset;
            float x;
        };
        // Half the body is 1 and half the frame is 2 times its scale. That gives 1 - 2 = -1, with
        // the frame at double scale 1 - 4 = -3, and with an offset of 0.5 it is -1 + 0.5 = -0.5.
        for (const Case& c : {Case {1.0f, 0.0f, -1.0f}, Case {2.0f, 0.0f, -3.0f}, Case {1.0f, 0.5f, -0.5f}})
            for (const bool second : {false, true})
            {
                card->frame->get_transform()->set_localScale(Vector3 {c.scale, 1.0f, 1.0f});
                card->layoutOffset = c.offset;
                // The body is moved off its place before each call, so a layout that did nothing
                // would be noticed, and Relayout cannot pass on the result that Layout left
                // behind.
                card->get_Body()->get_transform()->set_localPosition(Vector3 {9.0f, 9.0f, 9.0f});
                if (second)
                    card->Relayout();
                else
                    card->Layout();
                const Vector3 at = card->get_Body()->get_transform()->get_localPosition();
                EXPECT_FLOAT_EQ(c.x, at.x) << c.scale << " " << c.offset << " " << second;
                EXPECT_FLOAT_EQ(0.0f, at.y);
                EXPECT_FLOAT_EQ(-5.1f, at.z);
            }

        // Scaling sets the frame's and the content's scale, flat; the sizes read back.
        card->SetScale(ZizavEngine::Vector2 {1.5f, 2.0f});
        // The two parts have different types, and the casts to their common base let one list hold
        // both.
        for (ZizavEngine::Component* part : {static_cast<ZizavEngine::Component*>(card->frame), static_cast<ZizavEngine::Component*>(card->content)})
        {
            const Vector3 scale = part->get_transform()->get_localScale();
            EXPECT_FLOAT_EQ(1.5f, scale.x);
            EXPECT_FLOAT_EQ(2.0f, scale.y);
            EXPECT_FLOAT_EQ(0.0f, scale.z);
        }
        // The frame's size includes the scale: 4 * 1.5 and 3 * 2 both give 6. The collider's size
        // and the content's are read without it and stay 4 by 3 and 120 by 80.
        EXPECT_FLOAT_EQ(6.0f, card->GetFrameSize().x);
        EXPECT_FLOAT_EQ(6.0f, card->GetFrameSize().y);
        EXPECT_FLOAT_EQ(4.0f, card->GetColliderSize().x);
        EXPECT_FLOAT_EQ(3.0f, card->GetColliderSize().y);
        EXPECT_FLOAT_EQ(120.0f, card->GetContentSize().x);
        EXPECT_FLOAT_EQ(80.0f, card->GetContentSize().y);

        ZizavEngine::Object::Destroy(dialog->get_gameObject());
        ZizavEngine::Object::Destroy(card->get_gameObject());
        ZizavEngine::Object::Destroy(prefab);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameSceneBehavioursStartup, ATakenOfferShowsItsPriceStoresItPerSceneAndItsConfirmButtonRaisesTheCardsEvent)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        ASSERT_TRUE(IsAlive(flow));
        ZizavEngine::GameObject* prefab = nullptr;
        Cobblecart::OfferCard* card = MakeOfferCard(prefab);
        Cobblecart::Dialog* dialog = card->get_Dialog();
        ASSERT_TRUE(IsAlive(dialog));

        // The price goes to both texts, and the confirm action holds it.
        card->ShowPrice(250);
        for (const char* name : {Cobblecart::OfferCard::kPriceChild, Cobblecart::OfferCard::kPriceShadowChild})
            EXPECT_EQ("250", GetComponentOf<ZizavEngine::TextMesh>(dialog->get_transform()->Find(S(name))->get_gameObject())->get_text()->ToUtf8()) << name;
        // There is exactly one handler, and its target is the object that holds the price. The
        // amount the player confirms is thus the one that was shown, and not one read again later.
        ASSERT_EQ(1, dialog->onConfirm.get_Count());
        auto* confirm = plat::do2rur::As<Cobblecart::OfferPriceConfirm>(dialog->onConfirm.TargetAt(0));
        ASSERT_NE(nullptr, confirm);
        EXPECT_EQ(250, confirm->amount);
        dialog->RaiseConfirm();
        EXPECT_EQ(1, confirm->confirmations);
        // A new price replaces the action.
        card->ShowPrice(7);
        // A second price must not add a second handler, or one confirmation would count for the
        // old price as well. The count stays at one, and the new target holds 7.
        EXPECT_EQ(1, dialog->onConfirm.get_Count());
        EXPECT_EQ(7, plat::do2rur::As<Cobblecart::OfferPriceConfirm>(dialog->onConfirm.TargetAt(0))->amount);

        // Without handlers the events do nothing; with them each raises its own.
        s_OfferPrimary = 0;
        s_OfferSecondary = 0;
        card->RaisePrimary();
        card->RaiseSecondary();
        // The bound events are kept in variables because they are needed again to remove them at
        // the end. The secondary one is raised twice, so the counts of 1 and 2 cannot be mistaken
        // for each other.
        auto* primary = Cobblecart::OfferCard::OfferEvent::Bind<&CountOfferPrimary>();
        auto* secondary = Cobblecart::OfferCard::OfferEvent::Bind<&CountOfferSecondary>();
        card->add_OnPrimary(primary);
        card->add_OnSecondary(secondary);
        card->RaisePrimary();
        card->RaiseSecondary();
        card->RaiseSecondary();
        EXPECT_EQ(1, s_OfferPrimary);
        EXPECT_EQ(2, s_OfferSecondary);

        // Taken in two scenes, the price is stored under each scene's key.
        const std::int32_t state = flow->state;
        System::String* scene = flow->currentSceneName;
        flow->state = Cobblecart::kFlowPlaying;
        const struct
        {
            const char* scene;
            std::int32_t price;
        } takes[] = {{"TestOfferSceneA", 30}, {"TestOfferSceneB", 45}};
        for (const auto& take : takes)
        {
            // The price is stored under a key made from the current scene's name, so each round
            // needs a name of its own. If both takes shared one key, the second would overwrite
            // the 30 with 45.
            flow->currentSceneName = S(take.scene);
            card->set_Price(take.price);
            EXPECT_EQ(take.price, card->get_Price());
            // Taking the offer opens the dialog and stores the price. The dialog is closed again
            // by hand so that the next round starts from a closed one.
            card->Take();
            EXPECT_TRUE(dialog->get_IsOpen());
            dialog->Close();
        }
        flow->state = state;
        flow->currentSceneName = scene;
        EXPECT_EQ("TestOfferSceneA_offer_price", Cobblecart::OfferCard::PriceKey("TestOfferSceneA"));
        EXPECT_EQ(30, Cobblecart::SaveSettings::GetInt(Cobblecart::OfferCard::PriceKey("TestOfferSceneA"), -1));
        EXPECT_EQ(45, Cobblecart::SaveSettings::GetInt(Cobblecart::OfferCard::PriceKey("TestOfferSceneB"), -1));

        // The confirm button now calls the card: its primary event.
        auto* button = GetComponentOf<Cobblecart::CallbackHolder>(dialog->get_transform()->Find(S(Cobblecart::OfferCard::kConfirmChild))->get_gameObject());
        ASSERT_NE(nullptr, button);
        ASSERT_NE(nullptr, button->Invocation);
        // Pressing the button is imitated by invoking its stored call. It leads back to the card
        // and raises the primary event, so the count goes from 1 to 2 with the handler added
        // above.
        button->Invocation->Invoke();
        EXPECT_EQ(2, s_OfferPrimary);
        card->remove_OnPrimary(primary);
        // With its handler removed the event is raised into nothing and the count stays at 2, so
        // removal has to find the very handler that was added.
        card->RaisePrimary();
        EXPECT_EQ(2, s_OfferPrimary);
        card->remove_OnSecondary(secondary);

        ZizavEngine::Object::Destroy(dialog->get_gameObject());
        ZizavEngine::Object::Destroy(card->get_gameObject());
        ZizavEngine::Object::Destroy(prefab);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
}
