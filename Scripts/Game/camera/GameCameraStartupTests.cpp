// The level's cameras on the player and the default data set: the camera path, the level
// camera's views, follow, pan and zoom, and the letterbox. Runs in a process of its own (the
// engine starts once).
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/Audio.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/parts/ConnectorDisplay.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/common/AutoCreateSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/camera/LevelCameraRoute.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/hanging/RopePart.h"
#include "Scripts/Game/parts/PowerTogglePart.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/achievements/AchievementTracker.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Game/camera/CameraLetterbox.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace game_camera_startup_tests
{
using namespace MachineTesting;

namespace
{
// Adds nothing to MachineStartup: it gives these tests a suite name of their own. They share one
// pattern: Build sets up the level with a list of parts, code that touches the engine runs in a
// lambda passed to s_Harness->Step, and s_Harness->Frames lets the game run on before the checks.
// An ASSERT inside such a lambda leaves the lambda and not the test, so pointers filled in there
// are tested again after it where they matter.
class GameCameraStartup : public MachineStartup
{
};

// A camera of its own flies the paths: the level's camera has its path and controller.
ZizavEngine::GameObject* MakePathCamera()
{
    // The z given here has to survive a flight: the paths move x, y and the orthographic size, and
    // the flight test compares the final z with this one.
    auto* eye = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Path Camera"));
    eye->get_transform()->set_position(ZizavEngine::Vector3 {Level::kViewCenter[0], Level::kViewCenter[1], Level::kViewCenter[2]});
    Cobblecart::AddComponentTo<ZizavEngine::Camera>(eye)->set_orthographic(true);
    return eye;
}

// Covers where a path gets its waypoints: from the level's flat array of x, y, size triples when
// that holds at least one whole triple, otherwise from the path's own list.
TEST_F(GameCameraStartup, DuringPlayTheCameraPathTakesTheLevelsOwnWaypoints)
{
    ASSERT_NE(nullptr, Build({}));
    ZizavEngine::GameObject* eyeObject = nullptr;
    Cobblecart::CameraPath* path = nullptr;
    // Three waypoints and a trailing part of a fourth, which is left out.
    const float route[] = {-3.0f, 4.0f, 5.0f, 2.0f, 3.0f, 5.0f, 6.0f, 2.0f, 4.0f, 9.0f};
    ASSERT_TRUE(s_Harness->Step([&] {
        // The route is in place before CameraPathStart is added below, so the frame that follows
        // finds it. Ten floats make three triples with one float over.
        Cobblecart::LevelCameraRoute::Of(m_Level)->cameraRoute = plat::do2rur::NewArray<float>(static_cast<std::int32_t>(std::size(route)));
        for (size_t i = 0; i < std::size(route); ++i)
            (*Cobblecart::LevelCameraRoute::Of(m_Level)->cameraRoute)[static_cast<std::int32_t>(i)] = route[i];
        eyeObject = MakePathCamera();
        path = Cobblecart::AddComponentTo<Cobblecart::CameraPath>(eyeObject);
        ASSERT_NE(nullptr, path);
        // The path's own waypoints give way to the level's.
        path->AddWaypoint(20.0f, 20.0f, 1.0f);
        Cobblecart::AddComponentTo<Cobblecart::CameraPathStart>(eyeObject);
    }));
    // The start component does its work in this frame: after it the waypoint list is built and the
    // camera stands on the first waypoint.
    ASSERT_TRUE(s_Harness->Frames(1));
    // The three, the end points doubled.
    ASSERT_EQ(5, path->GetWaypointCount());
    // Maps an index in the padded list to a waypoint of the route. For i = 3 the entry is 2, so
    // the comparison starts at route[6] and expects x 6, y 2, size 4.
    const int expected[] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i)
    {
        const float* at = &route[3 * expected[i]];
        EXPECT_EQ(at[0], path->GetWaypoint(i)->x) << i;
        EXPECT_EQ(at[1], path->GetWaypoint(i)->y) << i;
        EXPECT_EQ(at[2], path->GetWaypoint(i)->size) << i;
    }
    // Compares pointers, not values: a doubled end point is the same object listed twice, so a
    // change to one entry shows in the other. The end waypoint's adjustment in Prepare relies on
    // this.
    EXPECT_EQ(path->GetWaypoint(0), path->GetWaypoint(1));
    EXPECT_EQ(path->GetWaypoint(3), path->GetWaypoint(4));
    const ZizavEngine::Vector3 at = eyeObject->get_transform()->get_position();
    EXPECT_FLOAT_EQ(-3.0f, at.x);
    EXPECT_FLOAT_EQ(4.0f, at.y);

    // Without a whole waypoint of the level's, the path's own list is the one.
    std::int32_t count = 0;
    // Two floats are less than one triple, so this route counts as none at all.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::LevelCameraRoute::Of(m_Level)->cameraRoute = plat::do2rur::NewArray<float>(2); }));
    plat::do2rur::Array<Cobblecart::CameraPathWaypoint*>* own = path->GetWaypoints(count);
    // The own list is the one the start left behind. The single waypoint at (20, 20) would come to
    // 3 entries with both ends doubled; the count of 5 shows that the level's three have replaced
    // it.
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(path->GetWaypoint(0), (*own)[0]);
    EXPECT_EQ(5, count);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(eyeObject); }));
}

// Flies one path through the components over real frames, then steps three more by hand, where
// time, position and size are passed in and the results can be worked out exactly.
TEST_F(GameCameraStartup, TheCameraFliesItsPathThroughTheWaypointsAndFasterOnATouch)
{
    ASSERT_NE(nullptr, Build({}));
    ZizavEngine::GameObject* eyeObject = nullptr;
    Cobblecart::CameraPath* path = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        eyeObject = MakePathCamera();
        path = Cobblecart::AddComponentTo<Cobblecart::CameraPath>(eyeObject);
        ASSERT_NE(nullptr, path);
        // Four waypoints become six once the ends are doubled. A spline segment needs four
        // neighbouring points, so six give three segments, and 0.6 s over three segments is the
        // 0.2 s checked below.
        path->duration = 0.6f;
        // Mode 3 starts and ends each segment slowly: a quarter of the way through the time it has
        // covered 0.125 of the way, at half time 0.5.
        path->easing = 3;
        path->AddWaypoint(0.0f, 2.0f, 6.0f);
        path->AddWaypoint(4.0f, 3.0f, 5.0f);
        path->AddWaypoint(8.0f, 2.0f, 4.0f);
        path->AddWaypoint(12.0f, 1.0f, 3.0f);
        Cobblecart::AddComponentTo<Cobblecart::CameraPathStart>(eyeObject);
        Cobblecart::AddComponentTo<Cobblecart::CameraPathFlight>(eyeObject);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The end points are doubled: three segments.
    ASSERT_EQ(6, path->GetWaypointCount());
    EXPECT_EQ(path->GetWaypoint(0), path->GetWaypoint(1));
    EXPECT_EQ(path->GetWaypoint(4), path->GetWaypoint(5));
    EXPECT_NEAR(0.2f, path->GetSegmentTime(), 1e-6f);
    auto* lens = Cobblecart::GetComponentOf<ZizavEngine::Camera>(eyeObject);
    ASSERT_NE(nullptr, lens);
    // The limit of 600 frames makes a path that never finishes fail at the check below instead of
    // hanging the run.
    for (int frame = 0; frame < 600 && !path->get_IsDone(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(path->get_IsDone());
    EXPECT_EQ(1, path->GetSpeedMultiplier());
    const ZizavEngine::Vector3 at = eyeObject->get_transform()->get_position();
    // The tolerance is wide because the step that ends the last segment does not put the camera on
    // the final waypoint. The camera stays where the frame before left it, a little short of x =
    // 12, y = 1 and size 3.
    EXPECT_NEAR(12.0f, at.x, 0.5f);
    EXPECT_NEAR(1.0f, at.y, 0.5f);
    EXPECT_NEAR(Level::kViewCenter[2], at.z, 1e-4f);
    EXPECT_NEAR(3.0f, lens->get_orthographicSize(), 0.5f);

    // A second path, flown with the finger down, runs six times faster.
    Cobblecart::CameraPath* fast = nullptr;
    // These paths sit on no game object, so Awake and Prepare are called by hand, in that order
    // and before the first StepBy. StepBy changes the position and size it is given by reference,
    // which keeps the checks free of frame times.
    ASSERT_TRUE(s_Harness->Step([&] {
        fast = plat::do2rur::New<Cobblecart::CameraPath>();
        fast->Awake();
        fast->duration = 3.0f;
        fast->AddWaypoint(0.0f, 0.0f, 6.0f);
        fast->AddWaypoint(10.0f, 0.0f, 6.0f);
        fast->AddWaypoint(20.0f, 0.0f, 6.0f);
        fast->Prepare();
        ZizavEngine::Vector3 position {0, 0, -10};
        float size = 6.0f;
        // Three waypoints padded to five make two segments, 3 s / 2 = 1.5 s each. This step brings
        // the segment's time to 0.1 s.
        fast->StepBy(position, size, 0.1f, false);
        EXPECT_EQ(1, fast->GetSpeedMultiplier());
        // Linear easing over a 1.5 s segment, on the spline from the doubled first point.
        EXPECT_NEAR(Cobblecart::CameraPath::CatmullRom(0.0f, 0.0f, 10.0f, 20.0f, 0.1f / 1.5f), position.x, 1e-4f);
        // With the finger down the same 0.1 s counts six times: 0.1 + 6 * 0.1 = 0.7 s into the
        // segment, the time used in the expected value below. The multiplier applies to this step
        // and not to the time already flown.
        fast->StepBy(position, size, 0.1f, true);
        EXPECT_EQ(6, fast->GetSpeedMultiplier());
        EXPECT_NEAR(Cobblecart::CameraPath::CatmullRom(0.0f, 0.0f, 10.0f, 20.0f, 0.7f / 1.5f), position.x, 1e-4f);
        EXPECT_EQ(-10.0f, position.z);
        // A segment whose time has run out ends even with the camera far from its target and size.
        Cobblecart::CameraPath* late = plat::do2rur::New<Cobblecart::CameraPath>();
        late->Awake();
        // Two segments of 1 s each, so a single step of 1.5 s overruns one.
        late->duration = 2.0f;
        late->AddWaypoint(0.0f, 0.0f, 6.0f);
        late->AddWaypoint(10.0f, 0.0f, 6.0f);
        late->AddWaypoint(20.0f, 0.0f, 6.0f);
        late->Prepare();
        ZizavEngine::Vector3 far {100.0f, 100.0f, -10.0f};
        float farSize = 50.0f;
        // The step ends the first segment and puts the camera on its end point, x = 10. The 0.5 s
        // left over does not carry the camera on into the second segment within the same step.
        late->StepBy(far, farSize, 1.5f, false);
        EXPECT_FALSE(late->get_IsDone());
        EXPECT_NEAR(10.0f, far.x, 1e-4f);
        EXPECT_NEAR(0.0f, far.y, 1e-4f);
        // Moved far away again so that the next step can show whether the end of the last segment
        // writes to the camera.
        far = ZizavEngine::Vector3 {100.0f, 100.0f, -10.0f};
        farSize = 50.0f;
        late->StepBy(far, farSize, 1.5f, false);
        // Running out of the last segment marks the path as done and leaves position and size
        // untouched, hence the exact comparison with 100 and 50.
        EXPECT_TRUE(late->get_IsDone());
        EXPECT_EQ(100.0f, far.x);
        EXPECT_EQ(50.0f, farSize);
        // A route of two waypoints has no segment: it is flown at once, the camera left where it is.
        Cobblecart::CameraPath* bare = plat::do2rur::New<Cobblecart::CameraPath>();
        bare->Awake();
        bare->duration = 3.0f;
        bare->AddWaypoint(0.0f, 0.0f, 6.0f);
        bare->AddWaypoint(10.0f, 0.0f, 6.0f);
        bare->Prepare();
        // Prepare leaves a list of two as it is: with doubled ends it would count 4.
        EXPECT_EQ(2, bare->GetWaypointCount());
        // Having no segment does not make the path done by itself. It takes a StepBy to notice it,
        // so a caller that waits for get_IsDone still has to step the path once.
        EXPECT_FALSE(bare->get_IsDone());
        ZizavEngine::Vector3 still {3.0f, 4.0f, -10.0f};
        float stillSize = 5.0f;
        bare->StepBy(still, stillSize, 0.1f, false);
        EXPECT_TRUE(bare->get_IsDone());
        EXPECT_EQ(3.0f, still.x);
        EXPECT_EQ(4.0f, still.y);
        EXPECT_EQ(5.0f, stillSize);
    }));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(eyeObject); }));
}

namespace
{
// The mouse as the level camera's tests move it: each frame hands out the state they set.
Cobblecart::PointerRecord s_CameraPointer;

// Serves as the pointer provider. It hands out a copy of s_CameraPointer on a fixed 1024 by 768
// screen and then clears pressed and released, so a press or a release is reported by one call.
// Position, held and touchCount stay until a test changes them, which is how a drag lasts over
// many frames.
Cobblecart::PointerRecord CameraPointer()
{
    Cobblecart::PointerRecord record = s_CameraPointer;
    record.screenWidth = 1024.0f;
    record.screenHeight = 768.0f;
    s_CameraPointer.pressed = false;
    s_CameraPointer.released = false;
    return record;
}

ZizavEngine::Vector3 CameraAt(Cobblecart::LevelCamera* camera)
{
    return camera->get_transform()->get_position();
}

// The orthographic size is half the height of the view in world units. The drag tests double it
// and divide by the 768 pixels of the pointer's screen to turn pixels into world units.
float CameraSize(Cobblecart::LevelCamera* camera)
{
    return Cobblecart::GetComponentOf<ZizavEngine::Camera>(camera->get_gameObject())->get_orthographicSize();
}

// The machine of the level's solution: three boxes, the core on the middle one, a motor wheel
// under each outer one.
const std::vector<Cell> kDrivingMachine = {{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {2, 1, PartTypes::kFrameBox}, {1, 2, PartTypes::kCore},
    {0, 0, PartTypes::kMotorWheel}, {2, 0, PartTypes::kMotorWheel}};
}

// The path's end waypoint widens under the configuration's tenth flag, and drops and widens
// when a machine of two parts or more already stands in a level offering seven kinds or more.
TEST_F(GameCameraStartup, PreparingAPathAdjustsItsEndWaypointForTheConfigurationAndACrowdedLevel)
{
    // Two parts are the smallest machine that counts as a crowd; the next test has the same level
    // with one.
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}, {1, 0, PartTypes::kFrameBox}}));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfigData* settings = Cobblecart::GameConfig::TryGetSettings();
        ASSERT_NE(nullptr, settings);
        // The settings and the level's tray are shared with whatever runs afterwards, so the tray
        // and, further down, the flag are kept here and put back at the end of the lambda.
        plat::do2rur::Array<Cobblecart::PartAllowance*>* tray = m_Level->partAllowances;
        // Makes a fresh path for each case, because Prepare changes the end waypoint in place and
        // a reused path would add one case's widening to the next. It hands back y and size of the
        // last entry.
        const auto prepared = [](float& y, float& size) {
            auto* path = plat::do2rur::New<Cobblecart::CameraPath>();
            path->Awake();
            path->AddWaypoint(0.0f, 0.0f, 6.0f);
            path->AddWaypoint(5.0f, 1.0f, 5.0f);
            path->AddWaypoint(9.0f, 2.0f, 4.0f);
            path->Prepare();
            Cobblecart::CameraPathWaypoint* end = path->GetWaypoint(path->GetWaypointCount() - 1);
            y = end->y;
            size = end->size;
        };
        // The flag adds 0.35 to the size. Seven kinds or more lower y by 0.5 and add 0.5 to the
        // size. Both add up: 4 + 0.35 + 0.5 = 4.85 in the last case. The cases with 6 and 7 kinds
        // stand on either side of the limit.
        const struct
        {
            bool flag;
            int trayKinds;
            float y, size;
        } cases[] = {{false, 6, 2.0f, 4.0f}, {true, 6, 2.0f, 4.35f}, {false, 7, 1.5f, 4.5f}, {true, 8, 1.5f, 4.85f}};
        const bool kept = settings->Flag10;
        for (const auto& c : cases)
        {
            settings->Flag10 = c.flag;
            // Just the length of the tray matters here, so no allowance is put into the array.
            m_Level->partAllowances = plat::do2rur::NewArray<Cobblecart::PartAllowance*>(c.trayKinds);
            float y = 0.0f, size = 0.0f;
            prepared(y, size);
            EXPECT_FLOAT_EQ(c.y, y) << c.flag << " " << c.trayKinds;
            EXPECT_FLOAT_EQ(c.size, size) << c.flag << " " << c.trayKinds;
        }
        // The end waypoint is the list's own object, so a second Prepare widens it again.
        settings->Flag10 = true;
        // Six kinds stay below the crowd's limit, which leaves the flag as the one adjustment to
        // be counted twice.
        m_Level->partAllowances = plat::do2rur::NewArray<Cobblecart::PartAllowance*>(6);
        auto* twice = plat::do2rur::New<Cobblecart::CameraPath>();
        twice->Awake();
        twice->AddWaypoint(0.0f, 0.0f, 6.0f);
        twice->AddWaypoint(5.0f, 1.0f, 5.0f);
        twice->AddWaypoint(9.0f, 2.0f, 4.0f);
        twice->Prepare();
        twice->Prepare();
        // Each Prepare doubles the ends again: three waypoints become five, then seven. The size
        // grows along with it, 4 + 0.35 + 0.35 = 4.7. A path should therefore be prepared once per
        // flight.
        ASSERT_EQ(7, twice->GetWaypointCount());
        EXPECT_EQ(twice->GetWaypoint(5), twice->GetWaypoint(6));
        EXPECT_FLOAT_EQ(4.7f, twice->GetWaypoint(6)->size);
        // Restored within the same Step, so no frame of the game runs with the altered flag or
        // tray.
        settings->Flag10 = kept;
        m_Level->partAllowances = tray;
    }));
}

// A machine of a single part is no crowd, however long the tray.
TEST_F(GameCameraStartup, PreparingAPathLeavesTheEndWaypointForAMachineOfOnePart)
{
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfigData* settings = Cobblecart::GameConfig::TryGetSettings();
        ASSERT_NE(nullptr, settings);
        plat::do2rur::Array<Cobblecart::PartAllowance*>* tray = m_Level->partAllowances;
        const bool kept = settings->Flag10;
        // The flag is off so that its widening cannot hide the result: with eight kinds in the
        // tray, any change to the end waypoint would have to come from the crowd rule.
        settings->Flag10 = false;
        m_Level->partAllowances = plat::do2rur::NewArray<Cobblecart::PartAllowance*>(8);
        auto* path = plat::do2rur::New<Cobblecart::CameraPath>();
        path->Awake();
        path->AddWaypoint(0.0f, 0.0f, 6.0f);
        path->AddWaypoint(5.0f, 1.0f, 5.0f);
        path->AddWaypoint(9.0f, 2.0f, 4.0f);
        path->Prepare();
        Cobblecart::CameraPathWaypoint* end = path->GetWaypoint(path->GetWaypointCount() - 1);
        EXPECT_FLOAT_EQ(2.0f, end->y);
        EXPECT_FLOAT_EQ(4.0f, end->size);
        settings->Flag10 = kept;
        m_Level->partAllowances = tray;
    }));
}

// Checks the state right after the level is built, before any frame is run by the test: the camera
// is already settled on the building view, and its path is already prepared.
TEST_F(GameCameraStartup, TheLevelCameraHoldsTheBuildingViewAndGetsAPathFromTheStartOverTheLevelToTheGoal)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(Cobblecart::LevelCamera::kModeBuilding, camera->GetMode());
    EXPECT_TRUE(camera->IsSettled(0.01f));
    const ZizavEngine::Vector3 at = CameraAt(camera);
    EXPECT_NEAR(Level::kViewCenter[0], at.x, 1e-3f);
    EXPECT_NEAR(Level::kViewCenter[1], at.y, 1e-3f);
    // The camera's z is a constant of LevelCamera and not taken from the level's data.
    EXPECT_FLOAT_EQ(Cobblecart::LevelCamera::kDepth, at.z);
    EXPECT_NEAR(Level::kViewHalfHeight, CameraSize(camera), 1e-3f);
    // Five points: the start twice, the level's centre, the goal twice (the path doubles its end
    // points for its spline); the building view is where the machine's start and the goal lead.
    auto* path = Cobblecart::GetComponentOf<Cobblecart::CameraPath>(camera->get_gameObject());
    ASSERT_NE(nullptr, path);
    // Five points with their ends doubled once more make seven: entries 0 to 2 are the start, 3 is
    // the level's centre and 4 to 6 are the goal.
    ASSERT_EQ(7, path->GetWaypointCount());
    for (int i : {0, 1, 2, 4, 5, 6})
    {
        EXPECT_NEAR(Level::kViewCenter[0], path->GetWaypoint(i)->x, 1e-4f) << i;
        EXPECT_NEAR(Level::kViewCenter[1], path->GetWaypoint(i)->y, 1e-4f) << i;
    }
    // The start's size comes to half of twice the building view's half height, which is that half
    // height again, the same as the goal's. The path widens to the camera's largest size in
    // between, over the level's centre.
    EXPECT_EQ(2.0f * Level::kViewHalfHeight * 0.5f, path->GetWaypoint(0)->size);
    EXPECT_EQ(Level::kViewHalfHeight, path->GetWaypoint(6)->size);
    EXPECT_EQ(camera->GetMaxSize(), path->GetWaypoint(3)->size);
    EXPECT_GT(path->GetWaypoint(3)->x, Level::kViewCenter[0]);
    // A screen point maps to the world through the camera.
    const ZizavEngine::Vector3 middle = camera->ScreenToWorld(ZizavEngine::Vector3 {512.0f, 384.0f, 0.0f}, 1024.0f, 768.0f);
    EXPECT_NEAR(at.x, middle.x, 1e-4f);
    const ZizavEngine::Vector3 corner = camera->ScreenToWorld(ZizavEngine::Vector3 {1024.0f, 768.0f, 0.0f}, 1024.0f, 768.0f);
    EXPECT_NEAR(at.x + CameraSize(camera) * 1024.0f / 768.0f, corner.x, 1e-3f);
    EXPECT_NEAR(at.y + CameraSize(camera), corner.y, 1e-3f);
}

TEST_F(GameCameraStartup, TheLevelCameraKeepsTheViewInsideTheLevelShrinkingTooLargeASizeFirst)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Taken from the real screen, because ClampToBounds has no screen argument and the visible
        // width depends on the aspect.
        const float aspect = static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
        // Far past the level's right and bottom with a size the level cannot show.
        ZizavEngine::Vector3 at {500.0f, -500.0f, 3.0f};
        float size = 400.0f;
        // Changes both arguments in place. The size has to shrink first: the room left for the
        // centre depends on how much the view shows, and a view larger than the level has no valid
        // centre. The z of 3 is replaced by the fixed depth as well.
        camera->ClampToBounds(at, size);
        EXPECT_LT(size, 400.0f);
        EXPECT_FLOAT_EQ(Cobblecart::LevelCamera::kDepth, at.z);
        // The view's right edge on the level's right edge (the ground's end).
        const float groundRight = Level::kGroundCenter[0] + Level::kGroundSize[0] * 0.5f;
        // Half the visible width is aspect * size, so the centre plus that is the view's right
        // edge.
        EXPECT_NEAR(groundRight, at.x + aspect * size, 1e-3f);
        // Inside already: nothing moves.
        ZizavEngine::Vector3 inside {Level::kViewCenter[0], Level::kViewCenter[1], 0.0f};
        float building = Level::kViewHalfHeight;
        camera->ClampToBounds(inside, building);
        EXPECT_FLOAT_EQ(Level::kViewCenter[0], inside.x);
        EXPECT_FLOAT_EQ(Level::kViewCenter[1], inside.y);
        EXPECT_FLOAT_EQ(Level::kViewHalfHeight, building);
    }));
}

// Follows a machine that really drives. The checks give ranges instead of exact positions, since
// the physics decides how far it gets.
TEST_F(GameCameraStartup, TheLevelCameraFollowsTheRunningMachineAheadOfItsCore)
{
    Cobblecart::ContraptionController* machine = Build(kDrivingMachine);
    ASSERT_NE(nullptr, machine);
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The motors are off when the run starts, so each motor wheel is switched on here; without
        // this the machine would stand still and there would be nothing to follow.
        for (int i = 0; i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part->partType == PartTypes::kMotorWheel)
                part->ActivateAt(part->Position());
    }));
    Cobblecart::BasePart* core = machine->FindPartOfType10();
    ASSERT_NE(nullptr, core);
    const float startX = core->Position().x;
    const float startCamera = CameraAt(camera).x;
    ASSERT_TRUE(s_Harness->Frames(80));
    // The later checks hold for a run still in progress, so the state is asserted before the
    // camera is looked at.
    ASSERT_EQ(Cobblecart::GameState::Running, m_Level->get_GameState());
    EXPECT_EQ(Cobblecart::LevelCamera::kModeFollow, camera->GetMode());
    // The machine drove right and the view went with it, ahead of the core, no closer than the
    // follow size.
    const ZizavEngine::Vector3 core1 = core->Position();
    EXPECT_GT(core1.x, startX + 0.5f);
    const ZizavEngine::Vector3 at = CameraAt(camera);
    EXPECT_GT(at.x, startCamera);
    // The view leads the core: its centre lies to the right of it, by less than 6 units.
    EXPECT_GT(at.x, core1.x);
    EXPECT_LT(at.x, core1.x + 6.0f);
    EXPECT_NEAR(Cobblecart::LevelCamera::kDefaultSize, CameraSize(camera), 0.05f);
    EXPECT_FALSE(camera->IsDragging());
}

// Follows a drag through its whole life: press, move, release, the wait in which the offset
// stands, and the return to the machine.
TEST_F(GameCameraStartup, AMouseDragPansTheLevelCameraInTheRunUntilItTakesItsOffsetBack)
{
    Cobblecart::ContraptionController* machine = Build(kDrivingMachine);
    ASSERT_NE(nullptr, machine);
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    Cobblecart::SetPointerProvider(&CameraPointer);
    // The record is a global shared by several tests, so it is reset before use; otherwise a
    // position or button state set earlier would leak in.
    s_CameraPointer = Cobblecart::PointerRecord {};
    s_CameraPointer.position = ZizavEngine::Vector3 {900.0f, 700.0f, 0.0f};
    // The machine stands (its motors are off); the view settles on it.
    ASSERT_TRUE(Run());
    // Lets the view come to rest, so that later movement can be put down to the drag alone.
    ASSERT_TRUE(s_Harness->Frames(120));
    const ZizavEngine::Vector3 settled = CameraAt(camera);
    // A press away from the machine and a drag to the left of 300 pixels: the view moves right
    // by the drag in world units.
    s_CameraPointer.pressed = true;
    // The press gets a frame of its own before the pointer moves, which makes 900 the x the drag
    // starts from.
    s_CameraPointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int step = 1; step <= 10; ++step)
    {
        // Ten steps of 30 pixels, one per frame, end at x = 600.
        s_CameraPointer.position.x = 900.0f - 30.0f * static_cast<float>(step);
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_TRUE(camera->IsDragActive());
    EXPECT_TRUE(camera->IsDragging());
    // World units covered by one pixel. With a size of 6, for example, this is 12 / 768 = 1/64,
    // and the 200 pixels used below come to 3.125 units. The bound is set at 200 of the 300 pixels
    // dragged, so the check does not depend on the exact distance covered.
    const float unitsPerPixel = 2.0f * CameraSize(camera) / 768.0f;
    EXPECT_GT(camera->GetDragOffset().x, 200.0f * unitsPerPixel);
    EXPECT_GT(CameraAt(camera).x, settled.x + 200.0f * unitsPerPixel);
    s_CameraPointer.held = false;
    s_CameraPointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    // Releasing ends the active drag at once, while the offset lives on: IsDragActive is about the
    // finger or button, the offset about where the view stands.
    EXPECT_FALSE(camera->IsDragActive());
    // Four seconds after the last drag the view takes its offset back.
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_GT(camera->GetDragOffset().x, 200.0f * unitsPerPixel);
    ASSERT_TRUE(s_Harness->Frames(400));
    EXPECT_LT(std::fabs(camera->GetDragOffset().x), 0.05f);
    EXPECT_NEAR(settled.x, CameraAt(camera).x, 0.1f);
    EXPECT_FALSE(camera->IsDragging());
    // Hands the pointer back to the engine's own input, so that the next test does not read this
    // record.
    Cobblecart::SetPointerProvider(nullptr);
    ASSERT_NE(nullptr, machine->FindPartOfType10());
}

// A scripted pointer that reports a touch has no touch in the engine's input: the camera reads
// the record's contact instead, so a one-finger drag pans and no frame raises.
TEST_F(GameCameraStartup, AScriptedTouchDragPansTheLevelCameraWithoutReadingTheEnginesTouches)
{
    Cobblecart::ContraptionController* machine = Build(kDrivingMachine);
    ASSERT_NE(nullptr, machine);
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    Cobblecart::SetPointerProvider(&CameraPointer);
    s_CameraPointer = Cobblecart::PointerRecord {};
    s_CameraPointer.position = ZizavEngine::Vector3 {900.0f, 700.0f, 0.0f};
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(30));
    // The capture starts once the run is under way, so it holds just the messages of the touch
    // frames that follow.
    ScopedLogCapture log;
    s_CameraPointer.touchCount = 1;
    s_CameraPointer.pressed = true;
    s_CameraPointer.held = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    for (int step = 1; step <= 10; ++step)
    {
        s_CameraPointer.position.x = 900.0f - 30.0f * static_cast<float>(step);
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    EXPECT_TRUE(camera->IsDragActive());
    EXPECT_GT(camera->GetDragOffset().x, 0.0f);
    // Two scripted touches are no pinch: the engine holds neither.
    s_CameraPointer.touchCount = 2;
    ASSERT_TRUE(s_Harness->Frames(2));
    s_CameraPointer = Cobblecart::PointerRecord {};
    // A fresh record with released set ends the contact before the provider is taken away, so no
    // half-finished drag is left in the camera.
    s_CameraPointer.released = true;
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::SetPointerProvider(nullptr);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(std::string::npos, message.find("Index out of bounds")) << message;
}

// A drag that begins on a button of the interface is the button's: the view stays; one that
// begins beside it pans the view, with the mouse and with a finger alike.
TEST_F(GameCameraStartup, ADragThatBeginsOnAButtonOfTheInterfaceLeavesTheLevelCameraWhereItIs)
{
    // A touch count of 0 stands for the mouse and 1 for a finger; each is tried on the button and
    // beside it.
    const struct
    {
        int touches;
        bool onButton;
    } cases[] = {{0, true}, {0, false}, {1, true}, {1, false}};
    for (const auto& c : cases)
    {
        const std::string name = std::to_string(c.touches) + (c.onButton ? " on the button" : " beside it");
        // The level is built anew for each case, so no button, drag offset or running machine from
        // the case before can affect this one.
        ASSERT_NE(nullptr, Build(kDrivingMachine)) << name;
        Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
        ASSERT_NE(nullptr, camera) << name;
        Cobblecart::SetPointerProvider(&CameraPointer);
        s_CameraPointer = Cobblecart::PointerRecord {};
        ASSERT_TRUE(Run());
        ASSERT_TRUE(s_Harness->Frames(120));
        Cobblecart::MenuButton* button = nullptr;
        ZizavEngine::Vector3 press {};
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Camera* gui = Cobblecart::GuiManager::FindTaggedComponent();
            ASSERT_NE(nullptr, gui);
            const ZizavEngine::Vector3 eye = gui->get_transform()->get_position();
            // Nearer the GUI camera than the level and within its hit depth.
            const ZizavEngine::Vector3 centre {eye.x + 2.0f, eye.y + 2.0f,
                std::min(eye.z + 5.0f, Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance()->get_HitDepthLimit())};
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestInterfaceButton"));
            // The button takes the layer of the GUI camera's object, so that it belongs to the
            // interface and not to the level.
            object->set_layer(gui->get_gameObject()->get_layer());
            object->get_transform()->set_position(centre);
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object)->set_size(ZizavEngine::Vector3 {1.5f, 1.5f, 0.2f});
            button = Cobblecart::AddComponentTo<Cobblecart::MenuButton>(object);
            // The collider is 1.5 wide and reaches 0.75 from its centre, so a point 3 units to the
            // right is well clear of it.
            const ZizavEngine::Vector3 target {centre.x + (c.onButton ? 0.0f : 3.0f), centre.y, centre.z};
            const ZizavEngine::Vector3 screen = gui->WorldToScreenPoint(target);
            // WorldToScreenPoint gives pixels of the real screen, but CameraPointer reports a
            // screen of 1024 by 768. Both coordinates are scaled to that: on a screen 2048 wide, x
            // = 1000 becomes 500.
            press = ZizavEngine::Vector3 {screen.x * 1024.0f / float(ZizavEngine::Screen::get_width()), screen.y * 768.0f / float(ZizavEngine::Screen::get_height()), 0.0f};
        }));
        ASSERT_NE(nullptr, button) << name;
        s_CameraPointer.position = press;
        // The pointer hovers for a frame before it presses, and overTarget confirms that the point
        // was worked out correctly. Without this check a missed button would show up only as a
        // puzzling camera movement.
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(c.onButton, Cobblecart::GuiManager::GetPointerInput()->overTarget) << name;
        const ZizavEngine::Vector3 settled = CameraAt(camera);
        s_CameraPointer.touchCount = c.touches;
        s_CameraPointer.pressed = true;
        s_CameraPointer.held = true;
        ASSERT_TRUE(s_Harness->Frames(1));
        for (int step = 1; step <= 10; ++step)
        {
            s_CameraPointer.position.x = press.x - 30.0f * static_cast<float>(step);
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        const float unitsPerPixel = 2.0f * CameraSize(camera) / 768.0f;
        // The place of the press decides for the whole drag: moving off the button afterwards does
        // not turn it into a pan.
        EXPECT_EQ(!c.onButton, camera->IsDragActive()) << name;
        if (c.onButton)
        {
            EXPECT_NEAR(0.0f, camera->GetDragOffset().x, 1e-3f) << name;
            EXPECT_NEAR(settled.x, CameraAt(camera).x, 0.05f) << name;
        }
        else
            EXPECT_GT(CameraAt(camera).x, settled.x + 200.0f * unitsPerPixel) << name;
        s_CameraPointer = Cobblecart::PointerRecord {};
        s_CameraPointer.released = true;
        ASSERT_TRUE(s_Harness->Frames(1));
        Cobblecart::SetPointerProvider(nullptr);
        // Pressing, dragging away and letting go is no click on the button, and neither is a drag
        // that began beside it.
        EXPECT_EQ(0, button->clickCount) << name;
    }
}

// Two real fingers closing in the run widen the view, unless the first pressed a button of the
// interface.
TEST_F(GameCameraStartup, TwoFingersClosingWidenTheRunningViewUnlessTheFirstPressedAButton)
{
    for (const bool onButton : {true, false})
    {
        const std::string name = onButton ? "on the button" : "beside it";
        ASSERT_NE(nullptr, Build(kDrivingMachine)) << name;
        Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
        ASSERT_NE(nullptr, camera) << name;
        // With no provider set, the pointer comes from the engine's input, where the harness's
        // touches arrive.
        Cobblecart::SetPointerProvider(nullptr);
        ASSERT_TRUE(Run());
        ASSERT_TRUE(s_Harness->Frames(120));
        plat::ui::Point first {};
        ASSERT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Camera* gui = Cobblecart::GuiManager::FindTaggedComponent();
            ASSERT_NE(nullptr, gui);
            const ZizavEngine::Vector3 eye = gui->get_transform()->get_position();
            const ZizavEngine::Vector3 centre {eye.x - 3.0f, eye.y + 2.0f,
                std::min(eye.z + 5.0f, Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance()->get_HitDepthLimit())};
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestInterfaceButton"));
            object->set_layer(gui->get_gameObject()->get_layer());
            object->get_transform()->set_position(centre);
            Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object)->set_size(ZizavEngine::Vector3 {1.5f, 1.5f, 0.2f});
            Cobblecart::AddComponentTo<Cobblecart::MenuButton>(object);
            // The view's points (y runs down) of the button's centre, or of a point beside it.
            const ZizavEngine::Vector3 screen = gui->WorldToScreenPoint(ZizavEngine::Vector3 {centre.x + (onButton ? 0.0f : -3.0f), centre.y, centre.z});
            const plat::ui::View* view = shell::GameView();
            // Turns screen pixels into the view's points through the fraction of the screen, since
            // the two may differ in scale. Y is turned over: a pixel three quarters of the way up
            // the screen is a quarter of the way down the view.
            first = plat::ui::Point {screen.x / ZizavEngine::Screen::get_width() * view->Bounds().size.width,
                (1.0 - screen.y / ZizavEngine::Screen::get_height()) * view->Bounds().size.height};
        }));
        const float before = CameraSize(camera);
        plat::ui::Point second {first.x + 300.0, first.y};
        // Both fingers go down together, the second 300 points to the right. The numbers 21 and 22
        // identify them in the later calls, so they have to stay the same until the touches end.
        ASSERT_TRUE(s_Harness->Touches({{21, plat::ui::kTouchPhaseBegan, first}, {22, plat::ui::kTouchPhaseBegan, second}}));
        ASSERT_TRUE(s_Harness->Frames(1));
        // Index 0 is the first finger. Whether it pressed a target is what decides below if the
        // pinch counts.
        EXPECT_EQ(onButton, Cobblecart::GuiManager::GetPointerInputAt(0)->pressedOnTarget) << name;
        for (int step = 0; step < 10; ++step)
        {
            // Ten steps of 20 points bring the gap from 300 down to 100. The first finger stays
            // put and the two never cross, so the distance shrinks steadily.
            second.x -= 20.0;
            ASSERT_TRUE(s_Harness->Touches({{22, plat::ui::kTouchPhaseMoved, second}}));
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        if (onButton)
        {
            // A pinch that counts takes the camera out of its automatic framing; one begun on the
            // button leaves both the framing and the size alone.
            EXPECT_TRUE(camera->IsAutoFrame()) << name;
            EXPECT_NEAR(before, CameraSize(camera), 0.05f) << name;
        }
        else
        {
            EXPECT_FALSE(camera->IsAutoFrame()) << name;
            EXPECT_GT(CameraSize(camera), before + 0.5f) << name;
        }
        ASSERT_TRUE(s_Harness->Touches({{21, plat::ui::kTouchPhaseEnded, first}, {22, plat::ui::kTouchPhaseEnded, second}}));
        ASSERT_TRUE(s_Harness->Frames(2));
    }
}

TEST_F(GameCameraStartup, UnderTheConfigurationsTenthSwitchTheRunningViewKeepsTheWiderSizeOfTheScreensShape)
{
    Cobblecart::GameConfigData* settings = Cobblecart::GameConfig::TryGetSettings();
    ASSERT_NE(nullptr, settings);
    const bool kept = settings->Flag10;
    const int width = GetScreenManager().GetWidth();
    const int height = GetScreenManager().GetHeight();
    // The widths divide by the heights to 1.5, 1.33, 1.5 and 1.47. The first case shows that a
    // wide screen alone changes nothing without the flag; the last shows that 1.47 still counts as
    // tall, so the change to the wide size lies above it and no higher than 1.5.
    const struct
    {
        bool flag;
        int width, height;
        float size;
    } cases[] = {{false, 1500, 1000, Cobblecart::LevelCamera::kDefaultSize}, {true, 1024, 768, Cobblecart::LevelCamera::kTallScreenSize},
        {true, 1500, 1000, Cobblecart::LevelCamera::kWideScreenSize}, {true, 1470, 1000, Cobblecart::LevelCamera::kTallScreenSize}};
    for (const auto& c : cases)
    {
        const std::string name = std::to_string(c.flag) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        settings->Flag10 = c.flag;
        // Flag and resolution are set before Build, so the level's camera comes up with them
        // already in force.
        SetCurrentResolution(c.width, c.height);
        Cobblecart::ContraptionController* machine = Build(kDrivingMachine);
        ASSERT_NE(nullptr, machine) << name;
        Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
        ASSERT_NE(nullptr, camera) << name;
        EXPECT_FLOAT_EQ(c.size, camera->GetDefaultSize()) << name;
        // The level is wide and tall enough to show the size on this screen.
        const ZizavEngine::Vector4 bounds = camera->get_Bounds();
        // A precondition of the size check below: the bounds' z is the width and w the height. At
        // 1500 by 1000 a level 60 wide can show a half height of at most 30 * 1000 / 1500 = 20. If
        // that were less than the expected size, the camera would be held to the level's bounds
        // and the check would measure those instead.
        ASSERT_GT(std::min(bounds.z * 0.5f * c.height / c.width, bounds.w * 0.5f), c.size) << name;
        // The machine drives off: the view follows it at the follow size.
        ASSERT_TRUE(Run());
        ASSERT_TRUE(s_Harness->Step([&] {
            for (int i = 0; i < machine->GetPartCount(); ++i)
                if (Cobblecart::BasePart* part = machine->GetPart(i); part->partType == PartTypes::kMotorWheel)
                    part->ActivateAt(part->Position());
        }));
        ASSERT_TRUE(s_Harness->Frames(80));
        EXPECT_EQ(Cobblecart::LevelCamera::kModeFollow, camera->GetMode()) << name;
        EXPECT_NEAR(c.size, CameraSize(camera), 0.05f) << name;
    }
    settings->Flag10 = kept;
    // Screen size and flag are global, so both go back to what they were, and one more frame runs
    // at the restored size.
    SetCurrentResolution(width, height);
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GameCameraStartup, TheKeypadZoomsTheBuildingViewOutToTheOverviewAndBackIn)
{
    ASSERT_NE(nullptr, Build({}));
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(s_Harness->Step([&] { camera->OnKey(269); }));
    // The level's state changes within one frame, while the view takes many more to glide out; the
    // two are therefore checked at different times.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::GameState::OverviewWhileBuilding, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_EQ(Cobblecart::LevelCamera::kModeOverview, camera->GetMode());
    EXPECT_NEAR(Cobblecart::LevelCamera::kOverviewSize, CameraSize(camera), 0.15f);
    // At the overview's size the keypad's plus brings the building view back.
    ASSERT_TRUE(s_Harness->Step([&] { camera->OnKey(270); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_TRUE(camera->IsSettled(0.05f));
}

TEST_F(GameCameraStartup, TheMouseWheelZoomsTheLevelCameraOutToTheOverviewAndTheRunningView)
{
    Cobblecart::ContraptionController* machine = Build(kDrivingMachine);
    ASSERT_NE(nullptr, machine);
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    // Sets the wheel's movement inside a Step and runs one frame, so that the camera reads it as
    // that frame's input. Negative notches are toward the user and zoom out. It returns false if
    // either part fails.
    const auto turn = [&](float notches) {
        return s_Harness->Step([&] { GetInputManager().SetMouseScrollDelta(Vector2f(0.0f, notches)); }) && s_Harness->Frames(1);
    };
    // A notch toward the user zooms the building view out to the overview; one away, at the
    // overview's size, brings the building view back. Each sounds.
    const std::string copy = Level::kSoundCopyPrefix;
    ASSERT_TRUE(turn(-1.0f));
    EXPECT_EQ(Cobblecart::GameState::OverviewWhileBuilding, m_Level->get_GameState());
    // The playing source carries the copy prefix before the sound's name. Exactly one is expected,
    // so a sound started twice by the same notch would fail too.
    EXPECT_EQ(1, PlayingSourcesNamed(copy + Manifest::Audio::kOverviewSound));
    ASSERT_TRUE(s_Harness->Frames(120));
    ASSERT_TRUE(turn(1.0f));
    EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    EXPECT_EQ(1, PlayingSourcesNamed(copy + Manifest::Audio::kBuildViewSound));
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_TRUE(camera->IsSettled(0.05f));

    // In the run two notches toward the user widen the view past the follow size, and it stays
    // so; two away bring it back to the follow size, no closer.
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(Cobblecart::LevelCamera::kDefaultSize, CameraSize(camera), 0.05f);
    ASSERT_TRUE(turn(-2.0f));
    ASSERT_TRUE(s_Harness->Frames(60));
    const float wide = CameraSize(camera);
    EXPECT_GT(wide, Cobblecart::LevelCamera::kDefaultSize + 1.0f);
    // Waits once more without touching the wheel: a size chosen by the player must not drift back
    // to the follow size.
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(wide, CameraSize(camera), 0.01f);
    // Four notches in against two out are more than enough to undo the zoom. Ending at the follow
    // size therefore shows that it is the lower limit, and not just that the notches cancelled
    // out.
    ASSERT_TRUE(turn(4.0f));
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_NEAR(Cobblecart::LevelCamera::kDefaultSize, CameraSize(camera), 0.01f);
}

TEST_F(GameCameraStartup, APausedRunLeavesTheLevelCameraWhereItIs)
{
    ASSERT_NE(nullptr, Build(kDrivingMachine));
    Cobblecart::LevelCamera* camera = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(10));
    const ZizavEngine::Vector3 placed {3.0f, 4.0f, Cobblecart::LevelCamera::kDepth};
    // Time is stopped in the same Step that moves the camera, so no running frame comes between
    // the two and pulls the view back to the machine.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Time::set_timeScale(0.0f);
        camera->get_transform()->set_position(placed);
        Cobblecart::GetComponentOf<ZizavEngine::Camera>(camera->get_gameObject())->set_orthographicSize(8.5f);
    }));
    ASSERT_TRUE(s_Harness->Frames(5));
    // Position and size are read before time runs again, because the next running frame may move
    // the view. The time scale is restored ahead of the checks, as it is global. They compare
    // exactly: a paused camera must not move even slightly.
    const ZizavEngine::Vector3 at = CameraAt(camera);
    const float size = CameraSize(camera);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Time::set_timeScale(1.0f); }));
    EXPECT_EQ(placed.x, at.x);
    EXPECT_EQ(placed.y, at.y);
    EXPECT_EQ(8.5f, size);
}

TEST_F(GameCameraStartup, TheLevelCameraIsLetterboxedOnScreensNarrowerThanFourToThree)
{
    ASSERT_NE(nullptr, Build({}));
    GameObject* eye = FindRoot(Level::kCamera);
    ASSERT_NE(nullptr, eye);
    auto* letterbox = ScriptOn<Cobblecart::CameraLetterbox>(eye);
    ASSERT_NE(nullptr, letterbox);
    // FindRoot gives the engine's native object, while GetComponentOf wants the script side's one,
    // so the wrapper is fetched in between.
    auto* lens = Cobblecart::GetComponentOf<ZizavEngine::Camera>(static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(eye)));
    ASSERT_NE(nullptr, lens);
    const int width = GetScreenManager().GetWidth();
    const int height = GetScreenManager().GetHeight();
    // On a screen narrower than 4:3 the view keeps the full width and gets the height of a 4:3
    // picture, centred. At 1000 by 800 that is 750 of 800 pixels, 0.9375, with (1 - 0.9375) / 2 =
    // 0.03125 below. At 600 by 800 it is 450 of 800, 0.5625, with 0.21875 below. Wider screens get
    // the whole area. The first shape comes again at the end to show that the bars return after a
    // full view.
    const struct
    {
        int width, height;
        float y, viewHeight;
    } screens[] = {{1000, 800, 0.03125f, 0.9375f}, {1024, 768, 0.0f, 1.0f}, {600, 800, 0.21875f, 0.5625f}, {1920, 1080, 0.0f, 1.0f}, {1000, 800, 0.03125f, 0.9375f}};
    // Each turn of the screen sets the rectangle anew.
    for (const auto& screen : screens)
    {
        SetCurrentResolution(screen.width, screen.height);
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Rect rect = lens->get_rect();
        EXPECT_FLOAT_EQ(0.0f, rect.m_XMin) << screen.width << "x" << screen.height;
        EXPECT_FLOAT_EQ(1.0f, rect.m_Width) << screen.width << "x" << screen.height;
        EXPECT_FLOAT_EQ(screen.y, rect.m_YMin) << screen.width << "x" << screen.height;
        EXPECT_FLOAT_EQ(screen.viewHeight, rect.m_Height) << screen.width << "x" << screen.height;
    }
    // Staying on one aspect leaves a rectangle set by others alone.
    ASSERT_TRUE(s_Harness->Step([&] { lens->set_rect(ZizavEngine::Rect {0.25f, 0.25f, 0.5f, 0.5f}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FLOAT_EQ(0.25f, lens->get_rect().m_XMin);
    EXPECT_FLOAT_EQ(0.5f, lens->get_rect().m_Height);
    SetCurrentResolution(width, height);
    ASSERT_TRUE(s_Harness->Frames(1));
    // Comes after the frame at the restored resolution, because the change of aspect makes the
    // letterbox write a rectangle of its own in that frame. Setting the full view last leaves the
    // camera with it.
    ASSERT_TRUE(s_Harness->Step([&] { lens->set_rect(ZizavEngine::Rect {0.0f, 0.0f, 1.0f, 1.0f}); }));
}
}
}
