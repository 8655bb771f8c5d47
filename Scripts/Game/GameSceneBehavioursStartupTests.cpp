// The small scene behaviours and the off-screen markers on the player, in the first level of the
// default data set: markers at the screen's edge for the level's pickup while it is out of view,
// the edge pointer towards the goal, clips that finish on real time while the game is paused,
// children let go and taken back, removal by condition and the messages a broadcaster sends.
#include "Scripts/Game/MachineTesting.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Scripts/Engine/AnimationModule.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameConfig.h"
#include "Scripts/Game/level/LevelPickup.h"
#include "Scripts/Game/parts/SmallEffects.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/screens/TargetMarkers.h"

using namespace MachineTesting;

namespace
{
using Cobblecart::AddComponentTo;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;
namespace Anim = Manifest::GameAnimation;

// Wraps a C string for the engine's script calls, which take object names, tags and message names
// as System::String. Nothing is cached: a call makes its string anew through String::New.
System::String* S(const char* text)
{
    return System::String::New(text);
}

// The engine keeps no script-readable copy of a line's points: they are read from the engine's own.
::LineRenderer& Native(ZizavEngine::LineRenderer* line)
{
    // The leading :: picks the engine's own LineRenderer over the script class of the same name.
    // The cached pointer is dereferenced without a check, so the line must still have its engine
    // object: read it before its owner is destroyed.
    return *static_cast<::LineRenderer*>(line->GetCachedPtr());
}
// Copies the engine's Vector3f into the script side's Vector3. The coordinates come out as the
// line stores them, with no transform applied, and index must lie below GetPositionsCount().
Vector3 PointOf(ZizavEngine::LineRenderer* line, int index)
{
    const Vector3f p = Native(line).GetPosition(index);
    return Vector3 {p.x, p.y, p.z};
}

// Counts the broadcaster's two messages, each on the object that heard it.
class MessageProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MessageProbe, ZizavEngine::NuboBehaviour)
public:
    // The tests compare exact totals and nothing resets these counters, so they count from the
    // moment the probe is added until its object is destroyed.
    DO2RUR_FIELD(Public, std::int32_t, receiverMessages)
    DO2RUR_FIELD(Public, std::int32_t, ownMessages)
    void OnSceneMessage() { ++receiverMessages; }
    // A message finds its method by name, so the spelling must match what the broadcaster sends. A
    // rename would still compile and merely leave the counter at zero.
    DO2RUR_METHOD(OnSceneMessage)
    void OnSceneMessageSent() { ++ownMessages; }
    // Counted apart from OnSceneMessage, so that a test can show an object heard one of the
    // messages and not the other.
    DO2RUR_METHOD(OnSceneMessageSent)
    DO2RUR_END
};
}
// The assembly name is the same one that the registration function below is given; change the two
// together.
DO2RUR_DEFINE(MessageProbe, "CobblecartTests.dll", "", "MessageProbe")

namespace
{
// The fixture hands this function to BootSuite. The definition above only describes the probe;
// this registration is what lets AddComponentTo create it.
DO2RUR_ASSEMBLY(RegisterSceneBehaviourTestScripts, "CobblecartTests.dll")
{
    a.Reg<MessageProbe>();
}

// Shared by the whole file and not reset between tests, so a test that counts calls sets it to
// zero first.
int s_Calls = 0;
// Bind takes its target as a template argument, so this is a plain function without captured state
// and has to count in a static.
void CountCall()
{
    ++s_Calls;
}

// Boots the engine once for the suite, then builds a fresh one-part machine before each test. The
// tests work in turns: Step runs code against the live scene, and Frames lets the scene's own
// updates run between steps.
class GameSceneBehavioursStartup : public MachineStartup
{
protected:
    // GoogleTest calls this once, before the suite's first test, so MessageProbe is registered by
    // the time a test adds it.
    static void SetUpTestSuite() { BootSuite(&RegisterSceneBehaviourTestScripts); }
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on a built
    // level.
    void SetUp() override { ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}})); }

    // Returns the first pickup that the search finds, or null when there is none; callers assert
    // on the result before using it.
    static Cobblecart::LevelPickup* Pickup()
    {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::LevelPickup>());
        // The null test must come before Length(), since the search result is treated as possibly
        // null as well as possibly empty.
        return found != nullptr && found->Length() > 0 ? plat::do2rur::As<Cobblecart::LevelPickup>((*found)[0]) : nullptr;
    }
    // A marker as its prefab holds it: its arrow first, then the arc and the icon.
    static Cobblecart::TargetMarker* MakeMarkerPrefab()
    {
        // The order of parenting matters: the arrow goes in first and so becomes child 0, which is
        // where the test below reads the arrow's rotation.
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(S("TestMarker"));
        auto* arrow = plat::do2rur::New<ZizavEngine::GameObject>(S("Arrow"));
        arrow->get_transform()->set_parent(root->get_transform());
        auto* arc = plat::do2rur::New<ZizavEngine::GameObject>(S(Cobblecart::TargetMarker::kArcChild));
        arc->get_transform()->set_parent(root->get_transform());
        AddComponentTo<ZizavEngine::LineRenderer>(arc);
        auto* icon = plat::do2rur::New<ZizavEngine::GameObject>(S(Cobblecart::TargetMarker::kIconChild));
        icon->get_transform()->set_parent(root->get_transform());
        AddComponentTo<ZizavEngine::SpriteRenderer>(icon);
        AddComponentTo<ZizavEngine::SpriteRenderer>(root);
        // The marker script is added last, when its children and renderers are in place, because a
        // component's wake code can run during the add, as ChildHider's does further down.
        return AddComponentTo<Cobblecart::TargetMarker>(root);
    }
};
}

TEST_F(GameSceneBehavioursStartup, AMarkerStandsAtTheScreensEdgeForTheLevelsPickupWhileItIsOutOfView)
{
    // These pointers live outside the steps because later steps go on using objects that the first
    // one made; the lambdas capture them by reference.
    Cobblecart::TargetMarkerSpawner* spawner = nullptr;
    Cobblecart::TargetMarker* prefab = nullptr;
    Cobblecart::LevelPickup* pickup = nullptr;
    ZizavEngine::GameObject* anchor = nullptr;
    // An ASSERT inside the lambda leaves only the lambda, so the outer ASSERT_TRUE on Step is a
    // check of its own.
    ASSERT_TRUE(s_Harness->Step([&] {
        pickup = Pickup();
        ASSERT_NE(nullptr, pickup);
        prefab = MakeMarkerPrefab();
        // The distance fraction expected further down divides by this default of 50.
        EXPECT_EQ(50.0f, prefab->MaxDistance);
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("TestMarkerSpawner"));
        spawner = AddComponentTo<Cobblecart::TargetMarkerSpawner>(holder);
        spawner->MarkerPrefab = prefab;
        // A child of the spawner from before goes with the rebuild.
        plat::do2rur::New<ZizavEngine::GameObject>(S("Stale"))->get_transform()->set_parent(holder->get_transform());
        // Rebuild is expected to leave one marker for the level's one pickup, with Markers and
        // Targets matching index by index and the marker parented to the spawner.
        spawner->Rebuild();
        ASSERT_EQ(1, spawner->Markers->Length());
        EXPECT_EQ(pickup, (*spawner->Targets)[0]);
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        EXPECT_EQ(pickup, marker->Target);
        EXPECT_EQ(holder->get_transform(), marker->get_transform()->get_parent());
        // Read straight after Rebuild, before the anchor is set and before a frame has run, so
        // this is the position that Rebuild itself gives.
        const Vector3 at = marker->get_transform()->get_position();
        EXPECT_FLOAT_EQ(15.0f, at.x);
        EXPECT_FLOAT_EQ(-98.0f, at.y);
        // The anchor stands at a place of its own, so the later check can tell that the marker is
        // laid out around the anchor and not around the camera.
        anchor = plat::do2rur::New<ZizavEngine::GameObject>(S("TestMarkerAnchor"));
        anchor->get_transform()->set_position(Vector3 {300.0f, 200.0f, 0.0f});
        marker->Anchor = anchor;
        marker->EdgeMargin = 0.5f;
        // The prefab is itself a live scene object. It is switched off only after Rebuild has
        // copied it, so that it does not run as a second marker in the frames that follow.
        prefab->get_gameObject()->SetActive(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // Out of view straight to the right of the camera: the edge's right, the arrow turned right.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        ASSERT_TRUE(IsAlive(camera));
        const Vector3 c = camera->get_transform()->get_position();
        // The offset of 30 must be larger than half the view's width, or the pickup would still be
        // on screen. Keeping y equal to the camera's makes the direction purely rightward.
        pickup->get_transform()->set_position(Vector3 {c.x + 30.0f, c.y, pickup->get_transform()->get_position().z});
        EXPECT_FALSE(marker->IsTargetOnScreen());
        // Place is called directly, so the checks below see its result for the camera position
        // just read, with no frame in between to move anything.
        marker->Place();
        const Vector3 at = marker->get_transform()->get_position();
        // The marker stands the anchor's x plus half the view's width plus the margin of 0.5 to
        // the right, and level with the anchor in y.
        EXPECT_NEAR(300.0f + marker->HalfWidth + 0.5f, at.x, 1e-3f);
        EXPECT_NEAR(200.0f, at.y, 1e-3f);
        // Child 0 is the arrow. Turning the unit up vector by its local rotation gives the way it
        // points; a result of (1, 0, 0) means a quarter turn clockwise.
        const Vector3 up = marker->get_transform()->GetChild(0)->get_localRotation() * Vector3 {0.0f, 1.0f, 0.0f};
        EXPECT_NEAR(1.0f, up.x, 1e-4f);
        const float s = camera->get_orthographicSize();
        // Half the view's width is the orthographic size times the screen's aspect. The fraction
        // counts from the view's edge, not from its centre: with size 10 on a 1024 by 768 screen,
        // sx is 13.33 and the fraction is (30 - 13.33) / 50 = 0.33.
        const float sx = s * ZizavEngine::Screen::get_width() / static_cast<float>(ZizavEngine::Screen::get_height());
        EXPECT_NEAR((30.0f - sx) / 50.0f, marker->DistanceFraction, 1e-4f);
        // Far beyond the distance: a full circle of 73 points.
        pickup->get_transform()->set_position(Vector3 {c.x + 500.0f, c.y + 500.0f, pickup->get_transform()->get_position().z});
        marker->Place();
        // The pickup is now far more than 50 units past the edge, so the raw ratio exceeds one and
        // the fraction must be capped.
        EXPECT_FLOAT_EQ(1.0f, marker->DistanceFraction);
        marker->DrawArc();
        // DrawArc works from the fraction that Place has just stored, so Place has to run first.
        EXPECT_EQ(73, Native(marker->Arc).GetPositionsCount());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] { EXPECT_TRUE((*spawner->Markers)[0]->get_gameObject()->get_activeSelf()); }));
    // Back in view: hidden, and not retired.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        // One unit from the view's centre is well inside it.
        pickup->get_transform()->set_position(Vector3 {c.x + 1.0f, c.y, pickup->get_transform()->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        EXPECT_FALSE(marker->get_gameObject()->get_activeSelf());
        // Finished must stay false here: it is what separates a marker hidden for now from one
        // that will not come back.
        EXPECT_FALSE(marker->Finished);
        // Fallen below the level: retired for good, even once back in view.
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        // The pickup is lowered but also kept 400 units to the side, so it is the height, not a
        // return into view, that hides the marker this time.
        pickup->get_transform()->set_position(Vector3 {c.x + 400.0f, -25.0f, pickup->get_transform()->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TargetMarker* marker = (*spawner->Markers)[0];
        EXPECT_TRUE(marker->Finished);
        EXPECT_FALSE(marker->get_gameObject()->get_activeSelf());
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        // Back at the camera's height but still far to the side, where an unretired marker would
        // show itself. That it stays hidden shows that Finished sticks.
        pickup->get_transform()->set_position(Vector3 {c.x + 400.0f, c.y, pickup->get_transform()->get_position().z});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE((*spawner->Markers)[0]->get_gameObject()->get_activeSelf());
        // The marker is a child of the spawner's object and goes with it; the prefab and the
        // anchor have no parent and are destroyed on their own.
        ZizavEngine::Object::Destroy(spawner->get_gameObject());
        ZizavEngine::Object::Destroy(prefab->get_gameObject());
        ZizavEngine::Object::Destroy(anchor);
    }));
}

// ArcPointCount is a static calculation, so this test needs neither the fixture nor a booted
// engine.
TEST(TargetMarkerArc, APointEveryFiveDegreesAndTheFirst)
{
    EXPECT_EQ(1, Cobblecart::TargetMarker::ArcPointCount(0.0f));
    // Half a circle is 180 degrees: 180 / 5 = 36 steps, plus the starting point. At zero only that
    // starting point is left.
    EXPECT_EQ(37, Cobblecart::TargetMarker::ArcPointCount(0.5f));
    EXPECT_EQ(73, Cobblecart::TargetMarker::ArcPointCount(1.0f));
}

TEST_F(GameSceneBehavioursStartup, TheEdgePointerFadesInWhileTheGoalIsOutOfViewAndOutOnceItIsIn)
{
    Cobblecart::OffScreenPointer* pointer = nullptr;
    ZizavEngine::GameObject* machine = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Transform* goal = m_Level->GetGoalTransform();
        ASSERT_TRUE(IsAlive(goal));
        machine = plat::do2rur::New<ZizavEngine::GameObject>(S("TestPointerAnchor"));
        // The pointer finds its anchor by this tag, so the tag is set before the pointer is added.
        machine->set_tag(S(Cobblecart::OffScreenPointer::kAnchorTag));
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        const Vector3 c = camera->get_transform()->get_position();
        machine->get_transform()->set_position(Vector3 {c.x, c.y, 0.0f});
        // The goal is put 200 units to the right of the camera, out of view, before the pointer
        // exists, so the fade-in begins with its first frames.
        goal->set_position(Vector3 {c.x + 200.0f, c.y, goal->get_position().z});
        pointer = AddComponentTo<Cobblecart::OffScreenPointer>(plat::do2rur::New<ZizavEngine::GameObject>(S("TestPointer")));
        EXPECT_EQ(0.0f, pointer->alpha);
    }));
    // Thirty frames of 1/60 s make half a second, enough for alpha to climb from zero to its cap
    // of exactly one.
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(m_Level->GetGoalTransform(), pointer->target);
        EXPECT_EQ(machine->get_transform(), pointer->anchor);
        EXPECT_EQ(2, Native(pointer->line).GetPositionsCount());
        EXPECT_FLOAT_EQ(1.0f, pointer->alpha);
        // The segment ends one unit inside the view's edge and points at the goal.
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_mainCamera();
        // Viewport coordinates run from 0 to 1 across the view, so the checks hold for whatever
        // camera size the level uses. The second point is the outer one, between 0.8 and 1.
        const Vector3 first = camera->WorldToViewportPoint(PointOf(pointer->line, 0));
        const Vector3 second = camera->WorldToViewportPoint(PointOf(pointer->line, 1));
        EXPECT_LT(first.x, second.x);
        EXPECT_LT(second.x, 1.0f);
        EXPECT_GT(second.x, 0.8f);
        // The length is checked in world units, because one unit covers a different share of the
        // viewport at each camera size.
        EXPECT_NEAR(1.0f, PointOf(pointer->line, 1).x - PointOf(pointer->line, 0).x, 1e-3f);
        const Vector3 c = camera->get_transform()->get_position();
        ZizavEngine::Transform* goal = m_Level->GetGoalTransform();
        goal->set_position(Vector3 {c.x + 2.0f, c.y, goal->get_position().z});
    }));
    // Faded out within 0.2 s (five per second).
    ASSERT_TRUE(s_Harness->Frames(13, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FLOAT_EQ(0.0f, pointer->alpha);
        ZizavEngine::Object::Destroy(pointer->get_gameObject());
        ZizavEngine::Object::Destroy(machine);
    }));
}

TEST_F(GameSceneBehavioursStartup, AClipPlayedOnRealTimeFinishesAndStopsWhileTheGameIsPaused)
{
    ZizavEngine::Animation* anim = nullptr;
    Cobblecart::RealtimeAnimation* realtime = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* marker = ZizavEngine::GameObject::Find(S(Anim::kGoalMarker));
        ASSERT_NE(nullptr, marker);
        // The test plays the clip on a copy, so the level's own goal marker is left as it was.
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(marker));
        anim = GetComponentOf<ZizavEngine::Animation>(copy);
        ASSERT_NE(nullptr, anim);
        realtime = AddComponentTo<Cobblecart::RealtimeAnimation>(copy);
        realtime->animation = anim;
        EXPECT_TRUE(anim->Play(S(Anim::kGoalMarkerBob)));
        // With the time scale at zero the engine's playback stands still, so any progress from
        // here on comes from RealtimeAnimation.
        ZizavEngine::Time::set_timeScale(0.0f);
    }));
    ASSERT_TRUE(s_Harness->Frames(30, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(anim->get_isPlaying());
        // Thirty frames of 1/60 s are 0.5 s of real time. The tolerance of 0.02 is a little over
        // one frame, 0.0167 s.
        EXPECT_NEAR(0.5f, realtime->elapsed, 0.02f);
        EXPECT_NEAR(0.5f, anim->get_Item(S(Anim::kGoalMarkerBob))->get_time(), 0.02f);
    }));
    // This brings the total to 1.5 s, past the clip's end. The test relies on the clip lasting
    // longer than half a second and less than that total.
    ASSERT_TRUE(s_Harness->Frames(60, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(anim->get_isPlaying());
        EXPECT_EQ(0.0f, realtime->elapsed);
        // The time scale belongs to the engine, not to this test's objects, and has to be restored
        // or the tests that follow would run paused.
        ZizavEngine::Time::set_timeScale(1.0f);
        // At the ordinary pace the engine's own playback is left alone.
        EXPECT_TRUE(anim->Play(S(Anim::kGoalMarkerBob)));
    }));
    ASSERT_TRUE(s_Harness->Frames(6, 1.0f / 60.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        // After six frames elapsed is still zero while the clip plays, so the component kept out
        // of it.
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
        // The hiding happens during the add, which is why the checks follow in the same step with
        // no frame in between. The children must therefore be parented beforehand.
        auto* hider = AddComponentTo<Cobblecart::ChildHider>(root);
        EXPECT_EQ(61, root->get_hideFlags());
        EXPECT_EQ(0, root->get_transform()->get_childCount());
        EXPECT_EQ(nullptr, a->get_parent());
        ASSERT_EQ(2, hider->detachedChildren->Count());
        // Show is sent by name here and called directly on the nested hider below, so both ways in
        // are covered.
        root->SendMessage(S("Show"), nullptr, 0);
        EXPECT_EQ(0, root->get_hideFlags());
        // Fatal on a wrong count, because the next lines index the children. They must come back
        // in their original order.
        ASSERT_EQ(2, root->get_transform()->get_childCount());
        EXPECT_EQ(a, root->get_transform()->GetChild(0));
        EXPECT_EQ(b, root->get_transform()->GetChild(1));

        // Under a parent it hides without letting go, and shows with nothing to take back.
        auto* parent = plat::do2rur::New<ZizavEngine::GameObject>(S("TestHiderParent"));
        auto* inner = plat::do2rur::New<ZizavEngine::GameObject>(S("TestHiderInner"));
        inner->get_transform()->set_parent(parent->get_transform());
        plat::do2rur::New<ZizavEngine::GameObject>(S("C"))->get_transform()->set_parent(inner->get_transform());
        // The hider picks its behaviour as it is added, by whether its object has a parent, so
        // inner is put under its parent first.
        auto* nested = AddComponentTo<Cobblecart::ChildHider>(inner);
        EXPECT_EQ(61, inner->get_hideFlags());
        EXPECT_EQ(1, inner->get_transform()->get_childCount());
        EXPECT_EQ(0, nested->detachedChildren->Count());
        nested->Show();
        EXPECT_EQ(0, inner->get_hideFlags());
        EXPECT_EQ(1, inner->get_transform()->get_childCount());
        // The clearer wipes the flags as it wakes.
        inner->set_hideFlags(61);
        AddComponentTo<Cobblecart::HideFlagsClearer>(inner);
        EXPECT_EQ(0, inner->get_hideFlags());
        // The root has its children back by now, so destroying it takes A and B along.
        ZizavEngine::Object::Destroy(root);
        ZizavEngine::Object::Destroy(parent);
    }));
}

TEST_F(GameSceneBehavioursStartup, ObjectsAreRemovedAtStartByTheirConditionUnlessKept)
{
    // Mode 2 depends on the platform, so its expected result is worked out here instead of being
    // fixed in the table.
    const bool phone = Cobblecart::GameConfig::get_IsDefaultPlatform();
    struct Case
    {
        int mode;
        bool keep;
        bool removed;
    };
    // Modes 0 and 1 remove, mode 2 removes only off the default platform, and 3 and -1 match no
    // condition. The last three rows repeat modes 0 to 2 with keep set, which overrides them.
    const Case cases[] = {{0, false, true}, {1, false, true}, {2, false, !phone}, {3, false, false}, {-1, false, false}, {0, true, false}, {1, true, false}, {2, true, false}};
    std::vector<ZizavEngine::GameObject*> objects;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const Case& c : cases)
        {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(S("TestRemover"));
            auto* remover = AddComponentTo<Cobblecart::ConditionalRemover>(object);
            // The fields are filled in after the component is added, so the remover must not read
            // them before its start, in the frames below.
            remover->Mode = c.mode;
            remover->KeepObject = c.keep;
            objects.push_back(object);
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            // A destroyed object's pointer does not turn null, so IsAlive decides. objects was
            // filled in the order of cases, and index i pairs the two.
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
        // The probes go on before the broadcaster, so they are in place to hear it when it sends.
        own = AddComponentTo<MessageProbe>(sender);
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(S("TestBroadcasterChild"));
        child->get_transform()->set_parent(sender->get_transform());
        ownChild = AddComponentTo<MessageProbe>(child);
        AddComponentTo<Cobblecart::SceneMessageBroadcaster>(sender);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // No receiver in the scene: its own message still goes out, to it and its children.
        EXPECT_EQ(1, own->ownMessages);
        EXPECT_EQ(1, ownChild->ownMessages);
        EXPECT_EQ(0, own->receiverMessages);
        auto* target = plat::do2rur::New<ZizavEngine::GameObject>(S(Cobblecart::SceneMessageBroadcaster::kReceiverName));
        receiver = AddComponentTo<MessageProbe>(target);
        // A second broadcaster on the same object sends once more. The first one has already sent
        // and does not repeat itself now that a receiver exists.
        AddComponentTo<Cobblecart::SceneMessageBroadcaster>(own->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(1, receiver->receiverMessages);
        // The receiver is no child of the sender, so the sender's own message does not reach it.
        EXPECT_EQ(0, receiver->ownMessages);
        // One from each broadcaster: 1 + 1.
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
        std::vector<ZizavEngine::Animation*> anims;
        // The second child is left out on purpose, so that its lookup gives null and starting the
        // animations has to cope with the gap.
        for (const char* name : {Cobblecart::TripleAnimationTrigger::kFirstChild, Cobblecart::TripleAnimationTrigger::kThirdChild})
        {
            auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(marker));
            copy->set_name(S(name));
            copy->get_transform()->set_parent(root->get_transform());
            anims.push_back(GetComponentOf<ZizavEngine::Animation>(copy));
            // Stopped at once, so that a clip playing later can only have been started by the
            // trigger.
            anims.back()->Stop();
        }
        auto* trigger = AddComponentTo<Cobblecart::TripleAnimationTrigger>(root);
        // No frame runs within this step, so Start is called by hand to make the child lookups
        // happen.
        trigger->Start();
        EXPECT_EQ(anims[0], trigger->firstAnimation);
        EXPECT_EQ(nullptr, trigger->secondAnimation);
        EXPECT_EQ(anims[1], trigger->thirdAnimation);
        s_Calls = 0;
        // Event 1 is the one that calls the callback. With none bound yet it must pass without
        // effect.
        trigger->HandleEvent(1);
        EXPECT_EQ(0, s_Calls);
        trigger->callback = Cobblecart::SceneCallback::Bind<&CountCall>();
        // Event 2 matches neither action, so neither a clip starts nor the count moves.
        trigger->HandleEvent(2);
        EXPECT_FALSE(anims[0]->get_isPlaying());
        EXPECT_EQ(0, s_Calls);
        trigger->HandleEvent(1);
        EXPECT_EQ(1, s_Calls);
        trigger->HandleEvent(0);
        EXPECT_TRUE(anims[0]->get_isPlaying());
        EXPECT_TRUE(anims[1]->get_isPlaying());

        auto* relay = AddComponentTo<Cobblecart::CallbackRelay>(root);
        relay->InvokeFirst();
        relay->InvokeSecond();
        relay->Second = Cobblecart::SceneCallback::Bind<&CountCall>();
        // Only Second is bound, so InvokeFirst leaves the count at the 1 that came from the
        // trigger.
        relay->InvokeFirst();
        EXPECT_EQ(1, s_Calls);
        relay->InvokeSecond();
        EXPECT_EQ(2, s_Calls);
        ZizavEngine::Object::Destroy(root);
    }));
}

TEST(GuiTextureAspectScale, ATextureOfTheScreensAspectKeepsItsScaleAndATwiceAsWideOneHalvesIt)
{
    EXPECT_FLOAT_EQ(3.0f, Cobblecart::GuiTextureAspect::ScaleY(3.0f, 1024.0f, 768.0f, 512.0f, 384.0f));
    // The screen's aspect is 1024 / 768 = 1.333 and the texture's 1024 / 384 = 2.667. Their ratio
    // of 0.5 turns 3.0 into 1.5; in the case above the two aspects are equal and the ratio is 1.
    EXPECT_FLOAT_EQ(1.5f, Cobblecart::GuiTextureAspect::ScaleY(3.0f, 1024.0f, 768.0f, 1024.0f, 384.0f));
}
