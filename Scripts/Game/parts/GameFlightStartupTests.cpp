// The episode's fourth group on the player and the default data set: propellers and rotors
// placed from the tray push and lift the machine with a thrust that follows their component's
// power, within their speed limit, spin their blades and spin them down when switched off; each
// level's stored solution reaches its goal. Runs in a process of its own.
#include "Content/Manifest/parts/Blowers.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/parts/Thrust.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/flight/DetacherPart.h"
#include "Scripts/Game/flight/LauncherPart.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/flight/PropellerPart.h"
#include "Scripts/Game/flight/WindBlower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace game_flight_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace PartTypes = Manifest::PartTypes;
using Cobblecart::IsAlive;
using solutiontesting::ReadSolution;
using solutiontesting::Solution;
using ZizavEngine::Vector3;

// The levels of the fourth group, by their place in the episode.
constexpr int kBreeze = 15;
constexpr int kHover = 16;
constexpr int kVolley = 17;
constexpr int kSplit = 18;
constexpr int kGust = 19;

template<class T>
T* FindSceneObject()
{
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (T* object = plat::do2rur::As<T>((*all)[i]); IsAlive(object))
            return object;
    return nullptr;
}

class GameFlightStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-flight-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static Cobblecart::LevelFlowManager* Flow() { return episodesuite::Flow(); }
    static Cobblecart::LevelManager* WaitForBuilding(Cobblecart::LevelManager* previous) { return episodesuite::WaitForBuilding(*s_Harness, previous); }

    static Cobblecart::LevelManager* LoadLevel(int index) { return episodesuite::LoadLevel(*s_Harness, index); }

    // The level's stored solution placed from the tray.
    static ::testing::AssertionResult PlaceStoredSolution(Cobblecart::LevelManager* level, Solution& solution)
    {
        return episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution);
    }

    // The gust level's stored solution placed and its run started; the level's blower.
    static ::testing::AssertionResult StartGustRun(Cobblecart::LevelManager*& level, Cobblecart::WindBlower*& blower, Solution& solution)
    {
        level = LoadLevel(kGust);
        if (level == nullptr)
            return ::testing::AssertionFailure() << "no gust level";
        if (::testing::AssertionResult placed = PlaceStoredSolution(level, solution); !placed)
            return placed;
        blower = nullptr;
        bool started = false;
        if (!s_Harness->Step([&] { blower = FindSceneObject<Cobblecart::WindBlower>(); }) || blower == nullptr)
            return ::testing::AssertionFailure() << "no blower";
        if (!s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }) || !started)
            return ::testing::AssertionFailure() << "the run did not start";
        return ::testing::AssertionSuccess();
    }

    static Cobblecart::PropellerPart* PartOfType(Cobblecart::LevelManager* level, int type)
    {
        Cobblecart::PropellerPart* found = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] { found = plat::do2rur::As<Cobblecart::PropellerPart>(level->get_Contraption()->FindPartOfType(type)); }));
        return found;
    }

    // The part's wash: the data set's effect on it, quiet while it is built; while it runs it
    // plays, throwing air against the part's thrust.
    static void ExpectWashAgainstThrust(Cobblecart::PropellerPart* part, int& blowing)
    {
        ASSERT_TRUE(IsAlive(part->particles));
        ZizavEngine::ParticleSystem* wash = part->particles;
        if (!part->running)
            return;
        const Vector3 thrust = part->get_transform()->get_rotation() * Cobblecart::DirectionVector(part->baseDirection);
        const Vector3 air = wash->get_transform()->get_forward();
        EXPECT_LT(thrust.x * air.x + thrust.y * air.y + thrust.z * air.z, -0.99f);
        blowing += wash->get_isPlaying() && wash->get_particleCount() > 0;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameFlightStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameFlightStartup::s_Harness = nullptr;

TEST_F(GameFlightStartup, APropellerFromTheTrayPullsTheMachineToTheGoalWithItsBladesTurning)
{
    Cobblecart::LevelManager* level = LoadLevel(kBreeze);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ("Breeze", Utf8(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    EXPECT_GE(Cobblecart::LevelSetup::Of(level)->GetBuildScreen()->FindEntry(PartTypes::kPropeller), 0);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::PropellerPart* propeller = PartOfType(level, PartTypes::kPropeller);
    ASSERT_NE(nullptr, propeller);
    EXPECT_EQ(nullptr, plat::do2rur::As<Cobblecart::AltPropellerPart>(propeller));
    // Building: nothing runs yet.
    EXPECT_FALSE(propeller->running);
    ASSERT_TRUE(IsAlive(propeller->particles));
    EXPECT_EQ(Manifest::Thrust::kWashEffect, Utf8(propeller->particles->get_transform()->get_parent()->get_gameObject()->get_name()));
    EXPECT_EQ(0, propeller->particles->get_particleCount());
    int blowing = 0;
    ZizavEngine::Quaternion rest {};
    ASSERT_TRUE(s_Harness->Step([&] { rest = propeller->blades->get_localRotation(); }));
    int pushing = 0, turned = 0;
    float fastest = 0.0f;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        if (!propeller->running)
            return;
        // The machine's only drive: one part, the core's full power.
        EXPECT_NEAR(1.0f, propeller->powerFactor, 1e-4f);
        EXPECT_NEAR(1700.0f, propeller->targetSpinSpeed, 1e-2f);
        EXPECT_NEAR(Manifest::Thrust::kPropellerForce, propeller->force, 1e-4f);
        EXPECT_NEAR(Manifest::Thrust::kPropellerSpeed, propeller->speedLimit, 1e-4f);
        pushing += propeller->get_LastThrust() > 0.0f;
        ExpectWashAgainstThrust(propeller, blowing);
        turned += ZizavEngine::QuaternionMath::Angle(rest, propeller->blades->get_localRotation()) > 1.0f;
        fastest = std::max(fastest, propeller->GetBody()->get_velocity().x);
    }));
    EXPECT_GT(pushing, 20);
    EXPECT_GT(turned, 20);
    EXPECT_GT(blowing, 20);
    // Past the limit the thrust weakens: the machine settles not far above it.
    EXPECT_GT(fastest, 2.0f);
    EXPECT_LT(fastest, Manifest::Thrust::kPropellerSpeed + 3.0f);
}

TEST_F(GameFlightStartup, ARotorSharesItsComponentsPowerLiftsWhileRunningAndSpinsDownWhenSwitchedOff)
{
    Cobblecart::LevelManager* level = LoadLevel(kHover);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::PropellerPart* rotor = PartOfType(level, PartTypes::kRotor);
    ASSERT_NE(nullptr, rotor);
    EXPECT_NE(nullptr, plat::do2rur::As<Cobblecart::AltPropellerPart>(rotor));
    EXPECT_TRUE(rotor->horizontalRotor);
    int lifting = 0;
    int blowing = 0;
    float lastFactor = 0.0f;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        if (!rotor->running)
            return;
        // Two motor wheels and the rotor share the core: less than full power, the thrust and
        // the limit scaled by it, the spin 700 + 1000 x factor.
        const float factor = rotor->get_Contraption()->GetComponentPowerFactor(rotor);
        const float shaped = factor > 1.0f ? std::pow(factor, 0.75f) : factor;
        lastFactor = shaped;
        EXPECT_NEAR(shaped * Manifest::Thrust::kRotorForce, rotor->force, 1e-3f);
        EXPECT_NEAR(shaped * Manifest::Thrust::kRotorSpeed, rotor->speedLimit, 1e-3f);
        EXPECT_NEAR(700.0f + 1000.0f * shaped, rotor->targetSpinSpeed, 1e-2f);
        // The body's rotation is held while the rotor runs: from its first physics step on (a
        // frame may pass with no step at all, then the switch has not reached the body yet).
        if (rotor->get_LastThrust() > 0.0f)
        {
            EXPECT_EQ(1000.0f, rotor->GetBody()->get_angularDrag());
        }
        lifting += rotor->get_LastThrust() > 0.0f;
        ExpectWashAgainstThrust(rotor, blowing);
    }));
    EXPECT_GT(blowing, 20);
    EXPECT_GT(lastFactor, 0.0f);
    EXPECT_LT(lastFactor, 1.0f);
    EXPECT_GT(lifting, 20);

    // A tap switches it off: the thrust stops at once, the blades spin down from 800.
    ASSERT_TRUE(s_Harness->Step([&] { rotor->Activate(); }));
    if (rotor->running)
    {
        // The goal froze the run: switch it off directly.
        ASSERT_TRUE(s_Harness->Step([&] { rotor->SetEnabled(false); }));
    }
    EXPECT_FALSE(rotor->running);
    EXPECT_EQ(Cobblecart::PropellerPart::kStopSpin, rotor->spinSpeed);
    // Its wash stops throwing air: what is out dies away and no more comes.
    for (int frame = 0; frame < 120 && rotor->particles->get_particleCount() > 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, rotor->particles->get_particleCount());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(rotor->particles->get_isStopped());
    // Without power it refuses to start.
    ASSERT_TRUE(s_Harness->Step([&] {
        rotor->targetSpinSpeed = 0.0f;
        rotor->SetEnabled(true);
    }));
    EXPECT_FALSE(rotor->running);
}

TEST_F(GameFlightStartup, APropellerTurnedThreeQuarterTurnsCountsInTheThirdSlotAndActsTowardItsSide)
{
    Cobblecart::LevelManager* level = LoadLevel(kBreeze);
    ASSERT_NE(nullptr, level);
    Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
    bool placed = false;
    ASSERT_TRUE(s_Harness->Step([&] { placed = tray->TryPlaceFromTray(3, 1, tray->FindEntry(PartTypes::kPropeller)); }));
    ASSERT_TRUE(placed);
    Cobblecart::PropellerPart* propeller = PartOfType(level, PartTypes::kPropeller);
    ASSERT_NE(nullptr, propeller);
    for (int turn = 0; turn < 4; ++turn)
    {
        ASSERT_TRUE(s_Harness->Step([&] { propeller->SetRotation(turn); }));
        EXPECT_EQ(turn, propeller->GetDirection()) << turn;
        EXPECT_EQ(turn == 3 ? 2 : propeller->customPartIndex, propeller->GetCounterSlot()) << turn;
    }
}

TEST_F(GameFlightStartup, ALauncherFiresOneBombThatExplodesAfterItsFuseAndReArmsIt)
{
    Cobblecart::LevelManager* level = LoadLevel(kVolley);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::LauncherPart* launcher = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { launcher = plat::do2rur::As<Cobblecart::LauncherPart>(level->get_Contraption()->FindPartOfType(PartTypes::kLauncher)); }));
    ASSERT_NE(nullptr, launcher);
    EXPECT_FALSE(launcher->fired);
    EXPECT_TRUE(launcher->HasPower());
    // It fires with a puff of its own, quiet until then.
    ASSERT_TRUE(IsAlive(launcher->fireParticles));
    EXPECT_EQ(0, launcher->fireParticles->get_particleCount());
    int puffing = 0;
    Cobblecart::BombProjectile* first = nullptr;
    float fuse = 0.0f, firedAt = -1.0f, goneAt = -1.0f;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        if (first == nullptr && IsAlive(launcher->spawned))
        {
            first = launcher->spawned;
            firedAt = ZizavEngine::Time::get_time();
            fuse = first->fuseTime;
            EXPECT_TRUE(launcher->fired);
            EXPECT_FALSE(launcher->HasPower());
            // A second switch-on while fired and while the bomb lives does nothing.
            launcher->SetPowered(true);
            EXPECT_EQ(first, launcher->spawned);
        }
        if (first == nullptr)
        {
            EXPECT_EQ(0, launcher->fireParticles->get_particleCount());
        }
        puffing += first != nullptr && launcher->fireParticles->get_particleCount() > 0;
        if (first != nullptr && !IsAlive(first) && goneAt < 0.0f)
        {
            goneAt = ZizavEngine::Time::get_time();
            // The explosion re-armed the launcher.
            EXPECT_FALSE(launcher->fired);
        }
    }));
    ASSERT_NE(nullptr, first);
    ASSERT_GT(goneAt, 0.0f);
    // The bomb went when its fuse had burnt.
    EXPECT_NEAR(fuse, goneAt - firedAt, 0.1f);
    EXPECT_GT(puffing, 5);
    EXPECT_FALSE(launcher->fired);
    EXPECT_TRUE(launcher->HasPower());
}

TEST_F(GameFlightStartup, ADetacherCountsWhileArmedAndCutsItsJointsOnceWhenFired)
{
    Cobblecart::LevelManager* level = LoadLevel(kSplit);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::DetacherPart* detacher = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { detacher = plat::do2rur::As<Cobblecart::DetacherPart>(machine->FindPartOfType(PartTypes::kDetacher)); }));
    ASSERT_NE(nullptr, detacher);
    // Rotation 0 shows the first model only.
    int shown = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::int32_t i = 0; i < 4; ++i)
            if (auto* look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>((*detacher->variantModels)[i]); IsAlive(look) && look->get_enabled())
                shown += i == 0 ? 1 : 10;
    }));
    EXPECT_EQ(1, shown);
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(20));
    const int group = Cobblecart::TypeGroup(PartTypes::kDetacher);
    EXPECT_TRUE(machine->HasCount(group, detacher->GetCounterSlot()));
    std::int32_t joined = 0;
    ASSERT_TRUE(s_Harness->Step([&] { joined = machine->GetJointsOf(detacher) != nullptr ? machine->GetJointsOf(detacher)->Length() : 0; }));
    EXPECT_GE(joined, 2);
    Cobblecart::BasePart* towed = nullptr;
    Cobblecart::BasePart* core = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        towed = machine->FindPartAt(0, 1);
        core = machine->FindPartOfType10();
    }));
    ASSERT_NE(nullptr, towed);
    ASSERT_NE(nullptr, core);
    ASSERT_TRUE(s_Harness->Step([&] { detacher->Activate(); }));
    EXPECT_TRUE(detacher->fired);
    EXPECT_FALSE(machine->HasCount(group, detacher->GetCounterSlot()));
    // A second shot changes nothing.
    ASSERT_TRUE(s_Harness->Step([&] { detacher->Fire(); }));
    EXPECT_FALSE(machine->HasCount(group, detacher->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Frames(2));
    std::int32_t left = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Joint*>* joints = machine->GetJointsOf(detacher);
        for (std::int32_t i = 0; joints != nullptr && i < joints->Length(); ++i)
            left += IsAlive((*joints)[i]);
    }));
    EXPECT_EQ(0, left);
    // Loose, the towed part stays behind while the machine drives on: the gap to the core grows.
    const float gap = core->Position().x - towed->Position().x;
    for (int frame = 0; frame < 240 && level->get_GameState() == Cobblecart::GameState::Running; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_GT(core->Position().x - towed->Position().x, gap + 1.0f);
}

// The run's two firing commands through the level's command hub: the detacher command sets off
// every detacher of the running machine (never on the build screen); the launcher command sets
// off the first launcher, or, in a machine without one, the part the machine keeps in focus.
TEST_F(GameFlightStartup, TheFiringCommandsSetOffTheRunningMachinesDetachersAndItsLauncherOrFocusPart)
{
    const auto command = [&](int code) { return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({code}); }); };
    Cobblecart::LevelManager* level = LoadLevel(kSplit);
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::DetacherPart* detacher = nullptr;
    Cobblecart::MotorWheel* wheel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        detacher = plat::do2rur::As<Cobblecart::DetacherPart>(machine->FindPartOfType(PartTypes::kDetacher));
        wheel = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartOfType(PartTypes::kMotorWheel));
    }));
    ASSERT_NE(nullptr, detacher);
    ASSERT_NE(nullptr, wheel);
    // On the build screen nothing is set off.
    ASSERT_TRUE(command(Cobblecart::kCommandFireDetachers));
    EXPECT_FALSE(detacher->fired);
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(20));
    // No launcher and no part in focus: the launcher command sets nothing off.
    const bool wheelOn = wheel->isEnabled;
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetFocusPart(nullptr); }));
    ASSERT_TRUE(command(Cobblecart::kCommandFireLauncher));
    EXPECT_EQ(wheelOn, wheel->isEnabled);
    EXPECT_FALSE(detacher->fired);
    // With the wheel in focus it is the wheel that is set off (switched over); the detacher waits.
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetFocusPart(wheel); }));
    ASSERT_TRUE(command(Cobblecart::kCommandFireLauncher));
    EXPECT_NE(wheelOn, wheel->isEnabled);
    EXPECT_FALSE(detacher->fired);
    ASSERT_TRUE(command(Cobblecart::kCommandFireDetachers));
    EXPECT_TRUE(detacher->fired);
    EXPECT_FALSE(machine->HasCount(Cobblecart::TypeGroup(PartTypes::kDetacher), detacher->GetCounterSlot()));
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetFocusPart(nullptr); }));

    // A machine with a launcher: the launcher fires its bomb, the part in focus is left alone.
    level = LoadLevel(kVolley);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    machine = level->get_Contraption();
    Cobblecart::LauncherPart* launcher = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        launcher = plat::do2rur::As<Cobblecart::LauncherPart>(machine->FindPartOfType(PartTypes::kLauncher));
        wheel = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartOfType(PartTypes::kMotorWheel));
    }));
    ASSERT_NE(nullptr, launcher);
    ASSERT_NE(nullptr, wheel);
    ASSERT_TRUE(command(Cobblecart::kCommandFireLauncher));
    EXPECT_FALSE(launcher->fired);
    started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(5));
    ASSERT_FALSE(launcher->fired);
    const bool volleyWheelOn = wheel->isEnabled;
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetFocusPart(wheel); }));
    ASSERT_TRUE(command(Cobblecart::kCommandFireLauncher));
    EXPECT_TRUE(launcher->fired);
    EXPECT_TRUE(IsAlive(launcher->spawned));
    EXPECT_EQ(volleyWheelOn, wheel->isEnabled);
    ASSERT_TRUE(s_Harness->Step([&] { machine->SetFocusPart(nullptr); }));
}

TEST_F(GameFlightStartup, AWindBlowersGustSpinsUpAlongItsCurveBlowsAndSpinsDownPushingTheMachine)
{
    Cobblecart::LevelManager* level = LoadLevel(kGust);
    ASSERT_NE(nullptr, level);
    Cobblecart::WindBlower* blower = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { blower = FindSceneObject<Cobblecart::WindBlower>(); }));
    ASSERT_NE(nullptr, blower);
    // Building: halted, the stream turned to blow toward the goal.
    EXPECT_TRUE(blower->paused);
    EXPECT_FALSE(blower->blowing);
    EXPECT_NEAR(1.0f, blower->GetStreamUp().x, 1e-4f);
    // Its stream's air waits quiet; its sounds are heard near its own housing.
    ASSERT_TRUE(IsAlive(blower->airParticles));
    ASSERT_TRUE(IsAlive(blower->startSound));
    ASSERT_TRUE(IsAlive(blower->loopSoundPrefab));
    ASSERT_TRUE(blower->IsNearListener());
    EXPECT_EQ(0, blower->airParticles->get_particleCount());
    const auto playing = [](ZizavEngine::AudioSource* prefab) {
        int found = 0;
        plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::AudioSource>());
        for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
            if (auto* source = plat::do2rur::As<ZizavEngine::AudioSource>((*all)[i]); IsAlive(source) && source != prefab && source->get_clip() == prefab->get_clip())
                found += source->get_isPlaying();
        return found;
    };
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    const float maxStrength = Manifest::Blowers::kMaxStrength;
    int spinUp = 0, blow = 0, pushed = 0, streaming = 0, whooshed = 0, rushing = 0;
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, [&] {
        switch (blower->phase)
        {
        case Cobblecart::WindBlower::SpinUp:
            // The spin-up curve is even: the strength is the share of the spin-up passed.
            EXPECT_NEAR(maxStrength * ZizavEngine::Mathf::Clamp01(blower->timer / blower->spinUpTime), blower->strength, 1e-3f);
            ++spinUp;
            break;
        case Cobblecart::WindBlower::Blow:
            EXPECT_EQ(maxStrength, blower->strength);
            EXPECT_TRUE(blower->blowing);
            ++blow;
            streaming += blower->airParticles->get_isPlaying() && blower->airParticles->get_particleCount() > 0;
            break;
        default: break;
        }
        whooshed += playing(blower->startSound) > 0;
        rushing += IsAlive(blower->loopSource) && playing(blower->loopSoundPrefab) > 0;
        if (!blower->blowing)
            return;
        // The force at a point a quarter along the axis and a quarter off it, by the two curves.
        const Vector3 origin = blower->get_transform()->get_position();
        const float length = Manifest::Blowers::kStreamSize[1];
        const float half = Manifest::Blowers::kStreamSize[0] * 0.5f;
        const Vector3 at = origin + Vector3 {length * 0.25f, half * 0.25f, 0.0f};
        const Vector3 force = blower->ForceAt(at);
        EXPECT_NEAR(0.75f * 0.75f * blower->strength, force.x, 1e-3f);
        EXPECT_NEAR(0.0f, force.y, 1e-3f);
        pushed += blower->get_BodyCount() > 0;
    }));
    EXPECT_GT(spinUp, 5);
    EXPECT_GT(blow, 20);
    EXPECT_GT(pushed, 10);
    EXPECT_GT(streaming, 20);
    EXPECT_GT(whooshed, 5);
    EXPECT_GT(rushing, 20);
}

// A joined part of the machine that enters the stream waits in the pending list, and the first
// physics step of a gust takes its body in once.
TEST_F(GameFlightStartup, AJoinedPartEnteringTheStreamWaitsForTheGustAndIsThenPushedOnce)
{
    Cobblecart::LevelManager* level = nullptr;
    Cobblecart::WindBlower* blower = nullptr;
    Solution solution;
    ASSERT_TRUE(StartGustRun(level, blower, solution));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::WindBlower::WaitFirstGust, blower->phase);
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    Cobblecart::BasePart* part = nullptr;
    ZizavEngine::Collider* collider = nullptr;
    for (std::int32_t i = 0; i < machine->GetPartCount() && collider == nullptr; ++i)
    {
        part = machine->GetPart(i);
        if (Cobblecart::IsAlive(part) && machine->IsConnectedPart(part) && Cobblecart::IsAlive(part->GetBody()))
            collider = plat::do2rur::As<ZizavEngine::Collider>(part->get_gameObject()->GetComponentInChildren(Cobblecart::TypeOfClass<ZizavEngine::Collider>(), true));
    }
    ASSERT_NE(nullptr, collider);
    ZizavEngine::Rigidbody* body = part->GetBody();
    const auto count = [](auto* list, auto* item) {
        int n = 0;
        for (std::int32_t i = 0; i < list->Count(); ++i)
            n += (*list)[i] == item;
        return n;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        blower->bodies->Clear();
        blower->pendingParts->Clear();
        blower->OnTriggerEnter(collider);
    }));
    EXPECT_EQ(0, count(blower->bodies, body));
    EXPECT_EQ(1, count(blower->pendingParts, part));
    for (int frame = 0; frame < 600 && !blower->blowing; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(blower->blowing && s_Harness->Frames(2));
    EXPECT_EQ(1, count(blower->bodies, body));
    EXPECT_EQ(0, count(blower->pendingParts, part));
}

// The stop command of the run: a live bomb goes at once, and a blowing blower ends its gust,
// halts and turns its blades back to rest.
TEST_F(GameFlightStartup, TheRunsStopCommandRemovesALiveBombAndHaltsTheBlower)
{
    Cobblecart::LevelManager* level = nullptr;
    Cobblecart::WindBlower* blower = nullptr;
    Solution solution;
    ASSERT_TRUE(StartGustRun(level, blower, solution));
    for (int frame = 0; frame < 600 && blower->phase != Cobblecart::WindBlower::Blow; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(Cobblecart::WindBlower::Blow, blower->phase);
    EXPECT_FALSE(blower->paused);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandBuild}); }));
    EXPECT_TRUE(blower->paused);
    EXPECT_FALSE(blower->blowing);
    EXPECT_EQ(Cobblecart::WindBlower::WaitGust, blower->phase);
    EXPECT_TRUE(ZizavEngine::QuaternionMath::op_Equality(ZizavEngine::QuaternionMath::get_identity(), blower->blades->get_transform()->get_localRotation()));
    // Halted, it stays so.
    const float strength = blower->strength;
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(Cobblecart::WindBlower::WaitGust, blower->phase);
    EXPECT_EQ(strength, blower->strength);

    level = LoadLevel(kVolley);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::LauncherPart* launcher = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { launcher = plat::do2rur::As<Cobblecart::LauncherPart>(level->get_Contraption()->FindPartOfType(PartTypes::kLauncher)); }));
    ASSERT_NE(nullptr, launcher);
    bool started = false;
    ASSERT_TRUE(s_Harness->Step([&] { started = Cobblecart::LevelFinish::Of(level)->StartRun(); }));
    ASSERT_TRUE(started);
    ASSERT_TRUE(s_Harness->Frames(5));
    ASSERT_TRUE(s_Harness->Step([&] { launcher->Activate(); }));
    Cobblecart::BombProjectile* bomb = launcher->spawned;
    ASSERT_TRUE(IsAlive(bomb));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandBuild}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(bomb));
    EXPECT_FALSE(bomb->exploded);
}
}
}
