// The area effects and the parts that bring them in, on the player and the default data set:
// the switchyard level's stored solution drives to the goal on its drive wheels and its pulse
// thruster while its toggle opens its area and its pulsing sphere's area breathes; the effect batch draws every effect of the level by
// one skinned renderer and follows them; an area switched on and off grows and parks its shape
// and sizes its trigger; a pulsing sphere's area swings with real time while on (paused as well)
// and rests when off; the coroutine runner makes itself once and its coroutines call back,
// move and count down on their frames. Runs in a process of its own.
#include "Content/Manifest/parts/AreaEffects.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/effects/EffectVisualBatcher.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/parts/DriveWheelPart.h"
#include "Scripts/Game/parts/PulsingSpherePart.h"
#include "Scripts/Game/parts/EffectPartVariants.h"
#include "Scripts/Game/screens/SmallUtilities.h"
#include "Scripts/Game/parts/TogglePart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game_area_effects_startup_tests
{
namespace
{
namespace Level = Manifest::Level;
namespace PartTypes = Manifest::PartTypes;
namespace Effects = Manifest::AreaEffects;
using Cobblecart::IsAlive;
using solutiontesting::ReadSolution;
using solutiontesting::Solution;
using ZizavEngine::Vector3;

template<class T>
std::vector<T*> PartsOf(Cobblecart::ContraptionController* machine)
{
    std::vector<T*> found;
    for (int i = 0; i < machine->GetPartCount(); ++i)
        if (T* part = plat::do2rur::As<T>(machine->GetPart(i)); IsAlive(part))
            found.push_back(part);
    return found;
}

class GameAreaEffectsStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-areas-XXXXXX");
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

    // The switchyard, found by its name among the episode's levels (its place follows the
    // groups before it).
    static Cobblecart::LevelManager* LoadSwitchyard()
    {
        int index = -1;
        EXPECT_TRUE(s_Harness->Step([&] { index = Flow()->get_LevelData()->get_LevelCatalogue()->IndexOfLevel(System::String::New(Effects::kLevelName)); }));
        EXPECT_GE(index, 0);
        Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
        bool asked = false;
        EXPECT_TRUE(s_Harness->Step([&] { asked = Flow()->LoadLevel(index); }));
        return asked ? WaitForBuilding(before) : nullptr;
    }

    static ::testing::AssertionResult Place(Cobblecart::LevelManager* level, const Cobblecart::ContraptionDatasetUnit& unit)
    {
        Cobblecart::ContraptionController* machine = level->get_Contraption();
        if (Cobblecart::BasePart* there = machine->FindPartAt(unit.x, unit.y); there != nullptr && there->partType == unit.partType)
            return ::testing::AssertionSuccess();
        Cobblecart::PartTrayController* tray = Cobblecart::LevelSetup::Of(level)->GetBuildScreen();
        bool placed = false;
        if (!s_Harness->Step([&] { placed = tray->TryPlaceFromTray(unit.x, unit.y, tray->FindEntry(unit.partType)); }) || !placed)
            return ::testing::AssertionFailure() << "the tray refused part type " << unit.partType << " at " << unit.x << "," << unit.y;
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult PlaceStoredSolution(Cobblecart::LevelManager* level, Solution& solution)
    {
        std::string error;
        if (!ReadSolution(*s_Bundle / "Data", Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()), solution, error))
            return ::testing::AssertionFailure() << error;
        for (const Cobblecart::ContraptionDatasetUnit& unit : solution.layout.GetUnits())
            if (::testing::AssertionResult placed = Place(level, unit); !placed)
                return placed;
        return ::testing::AssertionSuccess();
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameAreaEffectsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameAreaEffectsStartup::s_Harness = nullptr;

TEST_F(GameAreaEffectsStartup, ALevelWithoutAreasHasAnEmptyBatchOfTwoSubMeshes)
{
    // The level the suite opened first, again if a test before this one loaded another.
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    if (level == nullptr || Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()) != Level::kSceneName)
    {
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
        level = Cobblecart::LevelManager::Current();
    }
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Level::kSceneName, Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::EffectVisualBatcher* batch = Cobblecart::EffectVisualBatcher::get_Instance();
        ASSERT_TRUE(IsAlive(batch));
        EXPECT_EQ(0, batch->get_EffectCount());
        EXPECT_EQ(0, batch->get_SegmentCount());
        ZizavEngine::Mesh* mesh = batch->get_MergedMesh();
        ASSERT_TRUE(IsAlive(mesh));
        EXPECT_EQ(2, mesh->get_subMeshCount());
        EXPECT_EQ(0, mesh->get_vertexCount());
        ASSERT_NE(nullptr, batch->get_Bones());
        EXPECT_EQ(0, batch->get_Bones()->Length());
    }));
}

TEST_F(GameAreaEffectsStartup, APlacedToggleGetsItsAreaDrawnAndSwitchesItOnAndOffAgain)
{
    Cobblecart::LevelManager* level = LoadSwitchyard();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(Place(level, {0, 2, PartTypes::kEffectToggle, 0, 0, false}));
    // The placed toggle's area joins the batch at the end of the frame.
    ASSERT_TRUE(s_Harness->Frames(3));
    Cobblecart::TogglePart* toggle = plat::do2rur::As<Cobblecart::TogglePart>(level->get_Contraption()->FindPartAt(0, 2));
    ASSERT_TRUE(IsAlive(toggle));
    Cobblecart::CurveEffect* effect = toggle->get_Effect();
    ASSERT_TRUE(IsAlive(effect));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::EffectVisualBatcher* batch = Cobblecart::EffectVisualBatcher::get_Instance();
        ASSERT_TRUE(IsAlive(batch));
        // A circle is one disc segment and its outline: two bones, the segments' triangles in
        // the first sub-mesh and the outlines' in the second.
        bool found = false;
        for (int i = 0; i < batch->get_SegmentCount(); ++i)
            found = found || batch->GetSegment(i)->target == effect->get_transform();
        EXPECT_TRUE(found);
        EXPECT_EQ(2 * batch->get_SegmentCount(), batch->get_Bones()->Length());
        ZizavEngine::Mesh* mesh = batch->get_MergedMesh();
        EXPECT_GT(mesh->GetTrianglesImpl(0, true)->Length(), 0);
        EXPECT_GT(mesh->GetTrianglesImpl(1, true)->Length(), 0);
        ASSERT_TRUE(IsAlive(effect->visual));
        EXPECT_FALSE(effect->IsActive());
        EXPECT_FLOAT_EQ(effect->range + effect->borderWidth, effect->activeRadius);
        // Off, the shape waits far along the view axis and the trigger is small.
        EXPECT_FLOAT_EQ(Cobblecart::CurveEffect::kParkedDepth, effect->visual->get_localPosition().z);
        ASSERT_TRUE(IsAlive(effect->triggerA));
        EXPECT_FLOAT_EQ(effect->inactiveRadius, effect->triggerA->get_radius());
        EXPECT_TRUE(effect->triggerA->get_isTrigger());
        // The segment stands on the toggle in the plane.
        const Vector3 at = effect->visual->get_position();
        const Vector3 own = toggle->get_transform()->get_position();
        EXPECT_NEAR(own.x, at.x, 1e-3f);
        EXPECT_NEAR(own.y, at.y, 1e-3f);
    }));
    bool onLook = false, offLook = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        onLook = toggle->onObject->get_activeSelf();
        offLook = toggle->offObject->get_activeSelf();
        toggle->Toggle();
    }));
    EXPECT_FALSE(onLook);
    EXPECT_TRUE(offLook);
    const int before = effect->get_TransitionsDone();
    // The reveal takes its curve's 0.3 s; the frames of the harness are a thirtieth of a second.
    for (int frame = 0; frame < 30 && effect->get_TransitionsDone() == before; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(effect->IsActive());
        EXPECT_EQ(before + 1, effect->get_TransitionsDone());
        EXPECT_TRUE(toggle->onObject->get_activeSelf());
        EXPECT_FALSE(toggle->offObject->get_activeSelf());
        EXPECT_FLOAT_EQ(0.0f, effect->visual->get_localPosition().z);
        EXPECT_FLOAT_EQ(effect->range, effect->visual->get_localScale().x);
        EXPECT_FLOAT_EQ(effect->activeRadius, effect->triggerA->get_radius());
        EXPECT_EQ(ZizavEngine::LayerMask::NameToLayer(System::String::New(Effects::EffectLayerName)), effect->triggerA->get_gameObject()->get_layer());
        toggle->Toggle();
    }));
    for (int frame = 0; frame < 30 && effect->get_TransitionsDone() == before + 1; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Toggled twice: the first look, the area off and parked, its trigger small but still on.
        EXPECT_FALSE(effect->IsActive());
        EXPECT_FALSE(toggle->onObject->get_activeSelf());
        EXPECT_TRUE(toggle->offObject->get_activeSelf());
        EXPECT_FLOAT_EQ(Cobblecart::CurveEffect::kParkedDepth, effect->visual->get_localPosition().z);
        EXPECT_FLOAT_EQ(effect->range, effect->visual->get_localScale().x);
        EXPECT_FLOAT_EQ(effect->inactiveRadius, effect->triggerA->get_radius());
        EXPECT_TRUE(effect->triggerA->get_enabled());
        // Without the animation the reveal ends in the first step of its routine.
        effect->animate = false;
        effect->SetActive(true);
        EXPECT_EQ(before + 3, effect->get_TransitionsDone());
        EXPECT_FLOAT_EQ(effect->activeRadius, effect->triggerA->get_radius());
        EXPECT_FLOAT_EQ(0.0f, effect->visual->get_localPosition().z);
        effect->SetActive(false);
        effect->animate = true;
    }));
}

TEST_F(GameAreaEffectsStartup, TheSwitchyardsStoredSolutionDrivesOnItsWheelsAndThrusterWithItsAreaOpen)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    if (level == nullptr || Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()) != Effects::kLevelName)
        level = LoadSwitchyard();
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    float lastSpin = 0.0f;
    int spinChanges = 0, strokes = 0, pushes = 0;
    bool lastPhase = true;
    float largestAreaRadius = 0.0f;
    std::vector<float> sphereSizes;
    const auto watch = [&] {
        for (Cobblecart::DriveWheelPart* wheel : PartsOf<Cobblecart::DriveWheelPart>(machine))
        {
            EXPECT_TRUE(wheel->IsSwitchedOn());
            EXPECT_TRUE(wheel->IsPowered());
            EXPECT_LE(wheel->get_LastForce(), wheel->get_DriveForce() + 1e-3f);
            pushes += wheel->get_LastForce() > 0.0f;
            const float spin = wheel->get_SpinVisual()->get_localRotation().z;
            spinChanges += spin != lastSpin;
            lastSpin = spin;
        }
        for (Cobblecart::PulseThrusterPart* thruster : PartsOf<Cobblecart::PulseThrusterPart>(machine))
        {
            EXPECT_TRUE(thruster->get_SwitchedOn());
            strokes += thruster->get_PushPhase() != lastPhase;
            lastPhase = thruster->get_PushPhase();
        }
        for (Cobblecart::TogglePart* toggle : PartsOf<Cobblecart::TogglePart>(machine))
            if (plat::do2rur::As<Cobblecart::PulsingSpherePart>(toggle) == nullptr && IsAlive(toggle->get_Effect()) && IsAlive(toggle->get_Effect()->triggerA))
                largestAreaRadius = std::max(largestAreaRadius, toggle->get_Effect()->triggerA->get_radius());
        for (Cobblecart::PulsingSpherePart* sphere : PartsOf<Cobblecart::PulsingSpherePart>(machine))
            if (sphere->pulsing && IsAlive(sphere->pulseTarget))
                sphereSizes.push_back(sphere->pulseTarget->get_localScale().x);
    };
    ASSERT_TRUE(solutiontesting::RunSolutionToGoal(*s_Harness, level, solution, 2400, watch));
    std::printf("%s: the goal after %.2f s of run time\n", Effects::kLevelName, static_cast<double>(level->get_GoalRunTime()));
    EXPECT_EQ(2u, PartsOf<Cobblecart::DriveWheelPart>(machine).size());
    EXPECT_GT(pushes, 20);
    EXPECT_GT(spinChanges, 20);
    // Seven strokes a second at power one; the machine shares its power out below that.
    EXPECT_GT(strokes, 8);
    auto* toggle = plat::do2rur::As<Cobblecart::TogglePart>(machine->FindPartAt(0, 2));
    ASSERT_TRUE(IsAlive(toggle));
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(toggle->get_Effect()->IsActive());
    EXPECT_FLOAT_EQ(toggle->get_Effect()->activeRadius, largestAreaRadius);
    // The sphere was tapped on with the rest: its area swung on its way to the goal.
    ASSERT_EQ(1u, PartsOf<Cobblecart::PulsingSpherePart>(machine).size());
    ASSERT_GT(sphereSizes.size(), 20u);
    const auto [smallest, largest] = std::minmax_element(sphereSizes.begin(), sphereSizes.end());
    EXPECT_GT(*largest - *smallest, 0.1f);
}

// The switchyard's machine runs on its core's power alone: no other part of the thruster's
// component supplies power, so its strokes push at half force. Its air damping measures against
// the air a force area left on it and uses that up in a push stroke's step; a return stroke
// damps nothing and leaves the air.
TEST_F(GameAreaEffectsStartup, AThrusterOnTheCoresPowerPushesAtHalfForceAndUsesUpTheAirLeftOnIt)
{
    Cobblecart::LevelManager* level = LoadSwitchyard();
    ASSERT_NE(nullptr, level);
    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(solutiontesting::StartSolutionRun(*s_Harness, level, solution));
    Cobblecart::ContraptionController* machine = level->get_Contraption();
    const std::vector<Cobblecart::PulseThrusterPart*> thrusters = PartsOf<Cobblecart::PulseThrusterPart>(machine);
    ASSERT_EQ(1u, thrusters.size());
    Cobblecart::PulseThrusterPart* thruster = thrusters[0];
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(thruster->get_IsPowered());
    EXPECT_FALSE(machine->ComponentHasSourcePart(thruster->get_ConnectedComponentIndex()));
    const float power = machine->GetComponentPowerFactor(thruster);
    EXPECT_FLOAT_EQ(Cobblecart::PulseThrusterPart::StrokeForceFor(power, false, thruster->baseForce), thruster->get_StrokeForce());
    EXPECT_GT(thruster->get_StrokeForce(), 0.0f);
    const Vector3 air {0.0f, 3.0f, 0.0f};
    int pushSteps = 0, used = 0, returnFrames = 0, kept = 0;
    for (int frame = 0; frame < 30 && level->get_GameState() == Cobblecart::GameState::Running; ++frame)
    {
        bool pushing = false;
        ASSERT_TRUE(s_Harness->Step([&] {
            pushing = thruster->get_PushPhase();
            thruster->set_Wind(air);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
        if (!pushing)
        {
            // A frame that stayed in the return stroke throughout: no damping, the air stays.
            bool stillReturning = false;
            ASSERT_TRUE(s_Harness->Step([&] { stillReturning = !thruster->get_PushPhase(); }));
            if (stillReturning)
            {
                ++returnFrames;
                kept += ZizavEngine::Magnitude(thruster->get_Wind() - air) == 0.0f;
            }
            continue;
        }
        ++pushSteps;
        used += ZizavEngine::Magnitude(thruster->get_Wind()) == 0.0f;
    }
    ASSERT_GT(pushSteps, 0);
    EXPECT_GT(used, 0);
    ASSERT_GT(returnFrames, 0);
    EXPECT_EQ(returnFrames, kept);
}

TEST_F(GameAreaEffectsStartup, APulsingSpheresAreaSwingsWithRealTimeWhileOnEvenPausedAndRestsWhenOff)
{
    Cobblecart::LevelManager* level = LoadSwitchyard();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(Place(level, {2, 2, PartTypes::kPulsingSphere, 0, 0, false}));
    ASSERT_TRUE(s_Harness->Frames(3));
    auto* sphere = plat::do2rur::As<Cobblecart::PulsingSpherePart>(level->get_Contraption()->FindPartAt(2, 2));
    ASSERT_TRUE(IsAlive(sphere));
    Cobblecart::CurveEffect* effect = sphere->get_Effect();
    ASSERT_TRUE(IsAlive(effect));
    EXPECT_FALSE(sphere->pulsing);
    const int revealsBefore = effect->get_TransitionsDone();
    // Equal quick frequencies: sin squared, a full swing from the radius up every fifth of a second.
    ASSERT_TRUE(s_Harness->Step([&] {
        sphere->pulseFrequencyA = 15.0f;
        sphere->pulseFrequencyB = 15.0f;
        sphere->Toggle();
    }));
    // Switching the area on starts the pulse round its radius, on its shape and its trigger.
    EXPECT_TRUE(sphere->pulsing);
    EXPECT_FLOAT_EQ(effect->range, sphere->baseRadius);
    EXPECT_EQ(effect->visual, sphere->pulseTarget);
    ASSERT_TRUE(IsAlive(sphere->sphere));
    EXPECT_EQ(effect->triggerA, sphere->sphere);
    // Past the reveal (which sizes the shape itself), each frame's size is the two sines of that
    // frame's real time.
    for (int frame = 0; frame < 60 && effect->get_TransitionsDone() == revealsBefore; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_EQ(revealsBefore + 1, effect->get_TransitionsDone());
    ASSERT_TRUE(s_Harness->Frames(1));
    const auto expectSwing = [&](std::vector<float>& sizes) {
        for (int frame = 0; frame < 12; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            ASSERT_TRUE(s_Harness->Step([&] {
                const float t = ZizavEngine::Time::get_realtimeSinceStartup();
                const float size = sphere->baseRadius + Cobblecart::PulsingSpherePart::PulseOffset(sphere->pulseAmplitude, sphere->pulseFrequencyA, sphere->pulseFrequencyB, t);
                EXPECT_NEAR(size, sphere->pulseTarget->get_localScale().x, 1e-4f);
                EXPECT_NEAR(size, sphere->pulseTarget->get_localScale().y, 1e-4f);
                EXPECT_NEAR(size, sphere->sphere->get_radius(), 1e-4f);
                EXPECT_GE(size, sphere->baseRadius);
                sizes.push_back(size);
            }));
        }
    };
    std::vector<float> running, paused;
    expectSwing(running);
    // The game clock stopped, the pulse still follows real time.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Time::set_timeScale(0.0f); }));
    expectSwing(paused);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Time::set_timeScale(1.0f); }));
    for (const std::vector<float>* sizes : {&running, &paused})
    {
        const auto [smallest, largest] = std::minmax_element(sizes->begin(), sizes->end());
        EXPECT_GT(*largest - *smallest, 0.5f * sphere->pulseAmplitude);
    }
    // Without a target the update stops, the trigger's radius with it.
    float held = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        sphere->pulseTarget = nullptr;
        held = sphere->sphere->get_radius();
    }));
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_FLOAT_EQ(held, sphere->sphere->get_radius());
    ASSERT_TRUE(s_Harness->Step([&] {
        sphere->pulseTarget = effect->visual;
        sphere->Toggle();
    }));
    EXPECT_FALSE(sphere->pulsing);
    EXPECT_FALSE(effect->IsActive());
}
}

namespace
{
struct Heard
{
    int calls = 0;
    std::vector<float> progress;
};
Heard s_Heard;

void CountCall(System::Object*)
{
    ++s_Heard.calls;
}

void NoteProgress(System::Object*, float value)
{
    s_Heard.progress.push_back(value);
}

// The steps an iterator takes until it ends, at most `limit`; the callback's step is the last.
int StepsToEnd(plat::do2rur::Iterator iterator, int limit, int* callStep = nullptr)
{
    const int before = s_Heard.calls;
    for (int step = 1; step <= limit; ++step)
    {
        const bool more = iterator.enumerator->MoveNext();
        if (callStep != nullptr && *callStep == 0 && s_Heard.calls != before)
            *callStep = step;
        if (!more)
            return step;
    }
    return -1;
}

TEST_F(GameAreaEffectsStartup, TheCoroutineRunnerIsMadeOnceAndOutlivesTheLevel)
{
    Cobblecart::CoroutineRunner* first = nullptr;
    Cobblecart::CoroutineRunner* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        first = Cobblecart::CoroutineRunner::get_Instance();
        again = Cobblecart::CoroutineRunner::get_Instance();
    }));
    ASSERT_TRUE(IsAlive(first));
    EXPECT_EQ(first, again);
    EXPECT_EQ(Cobblecart::CoroutineRunner::kRunnerObjectName, Text(first->get_gameObject()->get_name()));
    // A call the runner delays by three frames arrives after them, and the runner outlives the
    // next level's scene.
    const int before = s_Heard.calls;
    ASSERT_TRUE(s_Harness->Step([&] { first->StartCoroutine(first->FramesDelayedCall(nullptr, &CountCall, 3)); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(before, s_Heard.calls);
    ASSERT_TRUE(s_Harness->Frames(4));
    EXPECT_EQ(before + 1, s_Heard.calls);
    ASSERT_NE(nullptr, LoadSwitchyard());
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(IsAlive(first));
        EXPECT_EQ(first, Cobblecart::CoroutineRunner::get_Instance());
        EXPECT_EQ(1, ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::CoroutineRunner>())->Length());
    }));
}

TEST_F(GameAreaEffectsStartup, TheRunnersCoroutinesCallBackMoveAndCountDownStepByStep)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::CoroutineRunner* runner = Cobblecart::CoroutineRunner::get_Instance();
        const float dt = ZizavEngine::Time::get_deltaTime();
        ASSERT_GT(dt, 0.0f);
        // No time to wait, or none at all: the callback in the first step, without a yield.
        for (float seconds : {0.0f, -1.0f})
        {
            int callStep = 0;
            EXPECT_EQ(1, StepsToEnd(runner->DelayedCall(nullptr, &CountCall, seconds, false), 10, &callStep)) << seconds;
            EXPECT_EQ(1, callStep) << seconds;
        }
        // Three frames' worth of time: three yields, the callback in the fourth step.
        int callStep = 0;
        EXPECT_EQ(4, StepsToEnd(runner->DelayedCall(nullptr, &CountCall, dt * 2.5f, false), 10, &callStep));
        EXPECT_EQ(4, callStep);
        callStep = 0;
        EXPECT_EQ(4, StepsToEnd(runner->FramesDelayedCall(nullptr, &CountCall, 3), 10, &callStep));
        EXPECT_EQ(4, callStep);
        callStep = 0;
        EXPECT_EQ(1, StepsToEnd(runner->FramesDelayedCall(nullptr, &CountCall, 0), 10, &callStep));
        EXPECT_EQ(1, callStep);
        // A move whose last frame overshoots ends exactly on the end.
        auto* mover = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Mover"));
        ZizavEngine::Transform* at = mover->get_transform();
        at->set_position(Vector3 {1, 2, 3});
        const Vector3 end {4.0f, -2.0f, 3.5f};
        plat::do2rur::Iterator move = runner->MoveOverTime(at, end, dt * 2.5f, false);
        ASSERT_TRUE(move.enumerator->MoveNext());
        EXPECT_FLOAT_EQ(1.0f, at->get_position().x);
        EXPECT_EQ(4, StepsToEnd(move, 10) + 1);
        EXPECT_FLOAT_EQ(end.x, at->get_position().x);
        EXPECT_FLOAT_EQ(end.y, at->get_position().y);
        EXPECT_FLOAT_EQ(end.z, at->get_position().z);
        ZizavEngine::Object::Destroy(mover);
        // A countdown reports the share left from its second step on, 0 exactly once, never less.
        s_Heard.progress.clear();
        EXPECT_GT(StepsToEnd(runner->CountdownWithProgress(dt * 3.5f, false, nullptr, &NoteProgress), 20), 0);
        ASSERT_EQ(4u, s_Heard.progress.size());
        EXPECT_NEAR(1.0f - 1.0f / 3.5f, s_Heard.progress[0], 1e-5f);
        EXPECT_EQ(0.0f, s_Heard.progress.back());
        for (std::size_t i = 0; i + 1 < s_Heard.progress.size(); ++i)
            EXPECT_GT(s_Heard.progress[i], 0.0f);
        // Without a listener the countdown ends after its first frame.
        EXPECT_EQ(2, StepsToEnd(runner->CountdownWithProgress(1.0f, false, nullptr, nullptr), 20));
    }));
}
}

namespace
{
TEST_F(GameAreaEffectsStartup, AConeIsDrawnAsItsBaseDiscThenItsConeAndASecondBatchLeavesTheScene)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    Cobblecart::CurveEffect* cone = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ConeArea"));
        holder->get_transform()->set_position(Vector3 {4.0f, 3.0f, 0.0f});
        cone = Cobblecart::AddComponentTo<Cobblecart::CurveEffect>(holder);
        cone->kind = 1;
        cone->range = 3.0f;
        cone->angle = 60.0f;
        cone->useTriggers = true;
        Cobblecart::EffectBatchHost::get_Instance()->RequestRebuild(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::EffectVisualBatcher* batch = Cobblecart::EffectVisualBatcher::get_Instance();
        ASSERT_TRUE(IsAlive(batch));
        // The cone's two segments, base disc first, among the batch's; two bones each with
        // their outlines.
        int at = -1;
        for (int i = 0; i < batch->get_SegmentCount(); ++i)
            if (batch->GetSegment(i)->target == holder->get_transform() && at < 0)
                at = i;
        ASSERT_GE(at, 0);
        ASSERT_LT(at + 1, batch->get_SegmentCount());
        EXPECT_EQ(0, batch->GetSegment(at)->kind);
        EXPECT_EQ(1, batch->GetSegment(at + 1)->kind);
        EXPECT_EQ(holder->get_transform(), batch->GetSegment(at + 1)->target);
        EXPECT_EQ(cone->secondaryVisual, batch->GetSegment(at)->get_transform());
        EXPECT_EQ(cone->visual, batch->GetSegment(at + 1)->get_transform());
        EXPECT_EQ(2 * batch->get_SegmentCount(), batch->get_Bones()->Length());
        // Its three triggers: the far sphere the cone worked out, the middle one and the base's.
        auto* segment = plat::do2rur::As<Cobblecart::ConeSegment>(batch->GetSegment(at + 1));
        ASSERT_NE(nullptr, segment);
        EXPECT_FLOAT_EQ(segment->computedRadius, cone->activeRadius);
        ASSERT_TRUE(IsAlive(cone->triggerA) && IsAlive(cone->triggerB) && IsAlive(cone->triggerC));
        EXPECT_FLOAT_EQ(cone->inactiveRadius, cone->triggerB->get_radius());
        EXPECT_FLOAT_EQ(cone->range * 0.5f, cone->triggerB->get_center().y);
        // Off, a cone's triggers are switched off too.
        EXPECT_FALSE(cone->triggerA->get_enabled());
        EXPECT_FALSE(cone->triggerC->get_enabled());
        // The shapes stand where their effect is.
        EXPECT_NEAR(4.0f, cone->visual->get_position().x, 1e-3f);
        EXPECT_NEAR(3.0f, cone->secondaryVisual->get_position().y, 1e-3f);
        // A second batch in the scene removes its own object at once.
        auto* other = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SecondBatch"));
        Cobblecart::AddComponentTo<Cobblecart::EffectVisualBatcher>(other);
        EXPECT_EQ(batch, Cobblecart::EffectVisualBatcher::get_Instance());
        holder->get_transform()->set_position(Vector3 {6.0f, 3.0f, 0.0f});
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The shapes follow their effect from frame to frame.
        EXPECT_NEAR(6.0f, cone->visual->get_position().x, 1e-3f);
        EXPECT_NEAR(6.0f, cone->secondaryVisual->get_position().x, 1e-3f);
        plat::do2rur::Array<ZizavEngine::Object*>* batches = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::EffectVisualBatcher>());
        ASSERT_NE(nullptr, batches);
        EXPECT_EQ(1, batches->Length());
        cone->SetActive(true);
    }));
    for (int frame = 0; frame < 30 && cone->get_TransitionsDone() == 0; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(cone->triggerA->get_enabled());
        EXPECT_FLOAT_EQ(cone->activeRadius, cone->triggerA->get_radius());
        EXPECT_FLOAT_EQ(cone->range * 0.5f, cone->triggerB->get_radius());
        EXPECT_FLOAT_EQ(cone->innerSize + 0.5f, cone->triggerC->get_radius());
        EXPECT_FLOAT_EQ(1.0f, cone->visual->get_localScale().x);
        EXPECT_FLOAT_EQ(cone->innerSize, cone->secondaryVisual->get_localScale().x);
        ZizavEngine::Object::Destroy(holder);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
}
}

// A cone switched off while its reveal still runs has two transitions under way: the reveal
// ends first, the hide last, and the hide's state stays: the shape parked (the cone at -100, its
// base at +100, both at full scale) and the triggers small and off. A curve whose last key is at
// time 0 ends in the transition's first step; a missing first trigger is warned of.
TEST_F(GameAreaEffectsStartup, ASecondSwitchDuringAConesRevealEndsLastAndWinsAndAZeroLengthCurveEndsAtOnce)
{
    Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
    ASSERT_NE(nullptr, level);
    Cobblecart::CurveEffect* cone = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SwitchedCone"));
        holder->get_transform()->set_position(Vector3 {-4.0f, 3.0f, 0.0f});
        cone = Cobblecart::AddComponentTo<Cobblecart::CurveEffect>(holder);
        cone->kind = 1;
        cone->range = 3.0f;
        cone->useTriggers = true;
        Cobblecart::EffectBatchHost::get_Instance()->RequestRebuild(false);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(IsAlive(cone->visual) && IsAlive(cone->secondaryVisual) && IsAlive(cone->triggerA));
    ASSERT_TRUE(s_Harness->Step([&] { cone->SetActive(true); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_EQ(0, cone->get_TransitionsDone()) << "the reveal takes longer than two frames";
    ASSERT_TRUE(s_Harness->Step([&] { cone->SetActive(false); }));
    int revealEnded = -1, hideEnded = -1;
    for (int frame = 0; frame < 40 && hideEnded < 0; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        if (revealEnded < 0 && cone->get_TransitionsDone() >= 1)
            revealEnded = frame;
        if (cone->get_TransitionsDone() >= 2)
            hideEnded = frame;
    }
    ASSERT_GE(revealEnded, 0);
    ASSERT_GT(hideEnded, revealEnded);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(cone->IsActive());
        EXPECT_FLOAT_EQ(Cobblecart::CurveEffect::kParkedDepth, cone->visual->get_localPosition().z);
        EXPECT_FLOAT_EQ(Cobblecart::CurveEffect::kParkedBaseDepth, cone->secondaryVisual->get_localPosition().z);
        EXPECT_FLOAT_EQ(1.0f, cone->visual->get_localScale().x);
        EXPECT_FLOAT_EQ(cone->innerSize, cone->secondaryVisual->get_localScale().y);
        EXPECT_FLOAT_EQ(cone->inactiveRadius, cone->triggerA->get_radius());
        EXPECT_FALSE(cone->triggerA->get_enabled());

        // A reveal along a curve that ends at time 0: done in the step that starts it.
        cone->showCurve = ZizavEngine::AnimationCurve::Linear(0.0f, 0.0f, 0.0f, 1.0f);
        cone->SetActive(true);
        EXPECT_EQ(3, cone->get_TransitionsDone());
        EXPECT_FLOAT_EQ(0.0f, cone->visual->get_localPosition().z);
        EXPECT_FLOAT_EQ(cone->range * 0.5f, cone->triggerB->get_radius());
        EXPECT_TRUE(cone->triggerB->get_enabled());

        // Without its first trigger the transition says so, and sizes the others.
        ZizavEngine::SphereCollider* first = cone->triggerA;
        cone->triggerA = nullptr;
        cone->animate = false;
        {
            ScopedLogCapture log;
            cone->SetActive(false);
            EXPECT_EQ(std::vector<std::string> {std::string("SwitchedCone") + Effects::MissingTriggerWarning}, log.Messages());
        }
        EXPECT_EQ(4, cone->get_TransitionsDone());
        EXPECT_FLOAT_EQ(cone->inactiveRadius, cone->triggerB->get_radius());
        cone->triggerA = first;
        ZizavEngine::Object::Destroy(holder);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
}

TEST_F(GameAreaEffectsStartup, TheEffectToggleVariantStartsInItsStateAndAnActivationOnlySwitchesItOn)
{
    Cobblecart::LevelManager* level = LoadSwitchyard();
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(Place(level, {0, 2, PartTypes::kEffectToggle, 0, 0, false}));
    ASSERT_TRUE(s_Harness->Frames(3));
    Cobblecart::TogglePart* toggle = plat::do2rur::As<Cobblecart::TogglePart>(level->get_Contraption()->FindPartAt(0, 2));
    ASSERT_TRUE(IsAlive(toggle));
    // The placed toggle's object again, with the variant in place of the toggle.
    ZizavEngine::GameObject* copy = nullptr;
    Cobblecart::ToggleEffectPartVariant* variant = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(toggle->get_gameObject()));
        copy->SetActive(false);
        ZizavEngine::Object::DestroyImmediate(Cobblecart::GetComponentOf<Cobblecart::TogglePart>(copy));
        variant = Cobblecart::AddComponentTo<Cobblecart::ToggleEffectPartVariant>(copy);
        variant->onObject = copy->get_transform()->Find(toggle->onObject->get_name())->get_gameObject();
        variant->offObject = copy->get_transform()->Find(toggle->offObject->get_name())->get_gameObject();
        variant->isOn = false;
        copy->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    Cobblecart::CurveEffect* effect = variant->get_Effect();
    ASSERT_TRUE(IsAlive(effect));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(variant->onObject->get_activeSelf());
        EXPECT_TRUE(variant->offObject->get_activeSelf());
        EXPECT_FALSE(effect->IsActive());
        EXPECT_FALSE(variant->IsFlagD());
        EXPECT_FALSE(variant->IsFlagH());
        EXPECT_FALSE(variant->IsPowerConsumer());
        effect->animate = false;
        // Activated twice: on, and on it stays, its area with it.
        for (int press = 0; press < 2; ++press)
        {
            variant->OnActivated();
            EXPECT_TRUE(variant->isOn) << press;
            EXPECT_TRUE(variant->onObject->get_activeSelf()) << press;
            EXPECT_FALSE(variant->offObject->get_activeSelf()) << press;
            EXPECT_TRUE(effect->IsActive()) << press;
        }
        // The passive variant answers its two queries with fixed values.
        auto* passive = Cobblecart::AddComponentTo<Cobblecart::PassivePartVariant>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Passive")));
        EXPECT_EQ(0, passive->GetQueryValue());
        EXPECT_TRUE(passive->GetQueryFlag());
        ZizavEngine::Object::DestroyImmediate(passive->get_gameObject());
        ZizavEngine::Object::DestroyImmediate(copy);
    }));
}

TEST_F(GameAreaEffectsStartup, AnExclusivePartCanBeAddedUntilTheMachineHoldsOneOfItsTypeAndItsPreviewShowsThePrefabsLook)
{
    Cobblecart::LevelManager* level = LoadSwitchyard();
    ASSERT_NE(nullptr, level);
    ZizavEngine::GameObject* holder = nullptr;
    Cobblecart::ExclusivePart* exclusive = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestExclusivePart"));
        exclusive = Cobblecart::AddComponentTo<Cobblecart::ExclusivePart>(holder);
        exclusive->partType = PartTypes::kPulsingSphere;
        EXPECT_TRUE(exclusive->CanBeAdded());
        EXPECT_FALSE(exclusive->GetQueryFlag());
        // Without previews nothing is linked; with one, it shows the prefab's drawn object.
        exclusive->LinkPreviewVisual();
        exclusive->previews = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::ExclusivePartPreview*>>();
        exclusive->previews->Add(plat::do2rur::New<Cobblecart::ExclusivePartPreview>());
        exclusive->LinkPreviewVisual();
        // The catalogue's prefab of the type, which the data set's catalogue holds.
        Cobblecart::LevelCatalog* catalogue = Cobblecart::CachedBehaviour::get_sceneRef4();
        ASSERT_NE(nullptr, catalogue);
        ZizavEngine::GameObject* prefab = catalogue->FindPartPrefab(PartTypes::kPulsingSphere);
        ASSERT_TRUE(IsAlive(prefab));
        EXPECT_NE(Cobblecart::LevelPartPrefabs(*level).PrefabFor(PartTypes::kPulsingSphere)->get_gameObject(), prefab);
        ZizavEngine::GameObject* shown = (*exclusive->previews)[0]->visual;
        ASSERT_TRUE(IsAlive(shown));
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::Renderer>(shown));
        EXPECT_TRUE(shown == prefab || shown->get_transform()->IsChildOf(prefab->get_transform()));
    }));
    ASSERT_TRUE(Place(level, {2, 2, PartTypes::kPulsingSphere, 0, 0, false}));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(exclusive->CanBeAdded());
        ZizavEngine::Object::DestroyImmediate(holder);
    }));
}
}
