// The player on the default data set: particle systems advance in the player loop's particle
// slots on the job queue, the same seed giving the same particles as the main-thread update;
// the level's effect prefabs carry particle systems that burst when an effect is shown, from
// their emission shapes, growing or shrinking, fading and spinning over their lifetime.
// Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/engine/ParticleShapes.h"
#include "Content/Manifest/engine/Particles.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleFrameUpdate.h"
#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace particle_system_startup_tests
{
namespace
{
GameObject* FindRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

const Manifest::Particles::Effect* EffectNamed(const char* name)
{
    for (const Manifest::Particles::Effect& effect : Manifest::Particles::kEffects)
        if (std::strcmp(effect.prefab, name) == 0)
            return &effect;
    return nullptr;
}

// The particles of a run, for comparing two runs.
struct Snapshot
{
    std::vector<uint32_t> seeds;
    std::vector<float> values;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(ParticleSystem& system)
{
    Snapshot snapshot;
    ParticleBuffer& p = system.GetParticles();
    for (size_t i = 0; i < p.Count(); ++i)
    {
        snapshot.seeds.push_back(p.randomSeed[i]);
        for (int a = 0; a < 3; ++a)
        {
            snapshot.values.push_back(p.position[a][i]);
            snapshot.values.push_back(p.velocity[a][i]);
        }
        snapshot.values.push_back(p.agePercent[i]);
    }
    return snapshot;
}

const Manifest::ParticleShapes::Shape* ShapeNamed(const char* name)
{
    for (const Manifest::ParticleShapes::Shape& shape : Manifest::ParticleShapes::kShapes)
        if (std::strcmp(shape.prefab, name) == 0)
            return &shape;
    return nullptr;
}

// A frame after the burst, in world space: every particle started on its effect's shape (up is
// the shape's forward axis) and moved at most a frame's flight from it; its size follows the
// size over lifetime, its colour fades towards the effect's end tint and it spins within the
// effect's range.
void ExpectShapedAndSized(ParticleSystem& system, const Manifest::Particles::Effect& effect, const char* name)
{
    const Manifest::ParticleShapes::Shape* shape = ShapeNamed(name);
    ASSERT_NE(nullptr, shape) << name;
    const float dt = GetTimeManager().GetDeltaTime();
    const float fall = 9.81f * std::fabs(effect.gravity) * dt;
    const float flight = effect.speedMax * dt + fall * dt + 1e-4f;
    const Vector3f origin = system.GetGameObject().GetTransform().GetPosition();
    ParticleBuffer& p = system.GetParticles();
    ASSERT_GT(p.Count(), 0u) << name;
    ASSERT_TRUE(p.usesCurrentSize) << name;
    ASSERT_TRUE(p.UsesAngularVelocity()) << name;
    // The colours the renderer is handed: the start colour tinted towards its end over the life.
    std::vector<uint32_t> colors(RoundUp4(p.Count()));
    ComputeParticleColors(system.GetModules(), p, colors.data());
    for (size_t i = 0; i < p.Count(); ++i)
    {
        const float age = p.agePercent[i] * 0.01f;
        for (int channel = 0; channel < 4; ++channel)
        {
            const float start = std::floor(std::clamp(effect.color[channel], 0.0f, 1.0f) * 255.0f + 0.5f);
            const float tint = 1.0f + (shape->colorEnd[channel] - 1.0f) * age;
            EXPECT_NEAR(start * tint, static_cast<float>((colors[i] >> (8 * channel)) & 0xFFu), 2.5f) << name << " " << i << " channel " << channel;
        }
    }
    for (size_t i = 0; i < p.Count(); ++i)
    {
        const Vector3f offset = Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]) - origin;
        const Vector3f velocity(p.velocity[0][i], p.velocity[1][i], p.velocity[2][i]);
        const float distance = std::sqrt(Dot(offset, offset));
        const float across = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        switch (shape->kind)
        {
        case Manifest::ParticleShapes::kCone:
            // From the base disc, upwards within the cone's angle.
            EXPECT_LE(across, shape->radius + flight) << name << " " << i;
            EXPECT_GE(offset.y, -fall * dt - 1e-4f) << name << " " << i;
            EXPECT_GE(velocity.y, effect.speedMin * std::cos(shape->angle * 3.14159265f / 180.0f) - fall - 1e-3f) << name << " " << i;
            break;
        case Manifest::ParticleShapes::kHemisphere:
            EXPECT_LE(distance, shape->radius + flight) << name << " " << i;
            EXPECT_GE(offset.y, -fall * dt - 1e-4f) << name << " " << i;
            EXPECT_GE(velocity.y, -fall - 1e-3f) << name << " " << i;
            break;
        case Manifest::ParticleShapes::kSphere:
            // Outwards from the centre.
            EXPECT_LE(distance, shape->radius * 1.002f + flight) << name << " " << i;
            EXPECT_GE(Dot(offset, velocity) + fall * distance, -1e-4f) << name << " " << i;
            break;
        case Manifest::ParticleShapes::kCircle:
            EXPECT_LE(across, shape->radius + flight) << name << " " << i;
            EXPECT_LE(std::fabs(offset.y), flight) << name << " " << i;
            break;
        }
        const float age = p.agePercent[i] * 0.01f;
        EXPECT_NEAR(effect.size, p.startSize[0][i], 1e-6f) << name;
        EXPECT_NEAR(effect.size * (shape->sizeStart + (shape->sizeEnd - shape->sizeStart) * age), p.currentSize[0][i], 1e-4f) << name << " " << i;
        EXPECT_LE(std::fabs(p.angularVelocity[2][i]), shape->spin + 1e-5f) << name;
    }
}

// The player's frames where a probe steps time itself: 1/32 s.
constexpr double kFrame = 0.03125;

// A fountain built at run time: 32 a second under gravity, with a sideways force, in world
// space.
ParticleSystem* MakeFountain()
{
    GameObject& object = CreateGameObjectWithComponents("Fountain", "Transform", nullptr);
    auto* fountain = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
    ParticleSystemMainSettings& settings = fountain->GetSettings();
    settings.autoRandomSeed = false;
    settings.randomSeed = 7;
    settings.moveWithTransform = kSimulationSpaceWorld;
    ParticleSystemModuleBlock& modules = fountain->GetModules();
    modules.emission.rateOverTime.ResetToMode(kMMCScalar, 32.0f);
    modules.initial.startSpeed.ResetToMode(kMMCTwoConstants, 4.0f);
    modules.initial.startSpeed.minScalar = 2.0f;
    modules.initial.gravityModifier.ResetToMode(kMMCScalar, 1.0f);
    modules.force.enabled = true;
    modules.force.x.ResetToMode(kMMCTwoConstants, 1.0f);
    modules.force.x.minScalar = -1.0f;
    // Straight along the emitter's forward axis.
    modules.shape.enabled = false;
    fountain->Stop(false, kStopEmittingAndClear);
    fountain->Play(false);
    return fountain;
}

// The same seed gives the same particles on the job queue as on the main thread.
void ProbeSameParticlesOnJobsAndMainThread(plat::testing::LifecycleHarness& harness, ParticleSystem* fountain)
{
    const auto run = [&](bool mainThread) {
        Snapshot snapshot;
        EXPECT_TRUE(harness.Step([&] {
            particlesystem_internal::ActiveParticleSystems::Get().mainThreadUpdates = mainThread;
            fountain->Stop(false, kStopEmittingAndClear);
            fountain->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, 0));
            fountain->Play(false);
        }));
        std::vector<int> counts;
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_TRUE(harness.Frames(1, kFrame));
            counts.push_back(fountain->GetParticleCount());
        }
        // The engine's frame delta is the clock's: one particle a frame.
        EXPECT_EQ(static_cast<float>(kFrame), GetTimeManager().GetDeltaTime());
        EXPECT_EQ((std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8}), counts) << mainThread;
        snapshot = Take(*fountain);
        return snapshot;
    };
    const Snapshot jobs = run(false);
    const Snapshot mainThread = run(true);
    ASSERT_FALSE(jobs.seeds.empty());
    EXPECT_TRUE(jobs == mainThread);
    particlesystem_internal::ActiveParticleSystems::Get().mainThreadUpdates = false;
    // Gravity pulls every particle's velocity down by g per second of its age.
    ParticleBuffer& p = fountain->GetParticles();
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_LT(p.velocity[1][i], 0.0f + 1e-3f) << i;
}

// A playing system hears of its moved transform at the next update, and only then: the
// emitter's velocity is the move over the frame, and nothing the frame after.
void ProbeMovedTransform(plat::testing::LifecycleHarness& harness, ParticleSystem* fountain)
{
    EXPECT_TRUE(fountain->HasTransformInterests());
    ASSERT_TRUE(harness.Step([&] { fountain->GetGameObject().GetTransform().SetPosition(Vector3f(1, 2, 3)); }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_EQ(Vector3f(1, 2, 3), fountain->GetPlayback().emitterPosition);
    EXPECT_NEAR(1.0f / static_cast<float>(kFrame), fountain->GetPlayback().emitterVelocity.x, 1e-2f);
    ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_EQ(Vector3f(1, 2, 3), fountain->GetPlayback().previousEmitterPosition);
    EXPECT_EQ(Vector3f(0, 0, 0), fountain->GetPlayback().emitterVelocity);
}

// A read that changes the scaling mode refreshes the matrices at the next update, though
// the transform stays where it is: scaled by 2, the local mode scales the simulation, the
// shape mode only the shape.
void ProbeScalingModeRead(plat::testing::LifecycleHarness& harness, ParticleSystem* fountain)
{
    ASSERT_TRUE(harness.Step([&] { fountain->GetGameObject().GetTransform().SetLocalScale(Vector3f(2, 2, 2)); }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    ASSERT_EQ(Vector3f(2, 2, 2), fountain->GetPlayback().simulationScale);
    ASSERT_TRUE(harness.Step([&] {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        fountain->TransferGenerateTypeTree(build);
        fountain->GetSettings().scalingMode = 2;
        dynamic_array<uint8_t> bytes;
        // References as instance IDs: the read keeps the component on its game object.
        BinaryWriteTransfer write(bytes, 0);
        fountain->TransferWrite(write);
        fountain->GetSettings().scalingMode = 1;
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        fountain->TransferSafeRead(read);
        EXPECT_EQ(2, fountain->GetSettings().scalingMode);
        EXPECT_NE(nullptr, fountain->GetGameObjectPtr());
        EXPECT_EQ(Vector3f(2, 2, 2), fountain->GetPlayback().simulationScale);
    }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_EQ(Vector3f(1, 1, 1), fountain->GetPlayback().simulationScale);
    EXPECT_EQ(Vector3f(2, 2, 2), fountain->GetPlayback().shapeScale);
    EXPECT_FALSE(fountain->GetPlayback().transformDirty);
    ASSERT_TRUE(harness.Step([&] {
        fountain->GetGameObject().GetTransform().SetLocalScale(Vector3f(1, 1, 1));
        fountain->GetSettings().scalingMode = 1;
    }));
}

// A system built at run time with a fixed seed, along its forward axis, emitting nothing yet.
ParticleSystem* BuildSystem(const char* name, int space)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    auto* system = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
    ParticleSystemMainSettings& settings = system->GetSettings();
    settings.autoRandomSeed = false;
    settings.randomSeed = 3;
    settings.moveWithTransform = space;
    ParticleSystemModuleBlock& modules = system->GetModules();
    modules.emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
    modules.shape.enabled = false;
    modules.initial.startSpeed.ResetToMode(kMMCScalar, 1.0f);
    modules.initial.startLifetime.ResetToMode(kMMCScalar, 1.0f);
    system->Stop(false, kStopEmittingAndClear);
    return system;
}

// The main settings and the emission module in the player's frames of 1/32 s.
void ProbeMainSettingsAndEmission(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* trail = nullptr;
    ParticleSystem* bursts = nullptr;
    ParticleSystem* warm = nullptr;
    ParticleSystem* once = nullptr;
    ParticleSystem* local = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        // 10 per unit moved; the emitter goes half a unit a frame.
        trail = BuildSystem("ByDistance", kSimulationSpaceWorld);
        trail->GetModules().emission.rateOverDistance.ResetToMode(kMMCScalar, 10.0f);
        // 3 at the start and again two frames later; a second burst of 2 at 0.125 s.
        bursts = BuildSystem("Bursts", kSimulationSpaceWorld);
        EmissionModule& emission = bursts->GetModules().emission;
        emission.burstCount = 2;
        emission.bursts[0].time = 0.0f;
        emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 3.0f);
        emission.bursts[0].cycleCount = 2;
        emission.bursts[0].repeatInterval = 0.0625f;
        emission.bursts[1].time = 0.125f;
        emission.bursts[1].countCurve.ResetToMode(kMMCScalar, 2.0f);
        emission.bursts[1].cycleCount = 1;
        // Looping and prewarmed: full from its first frame, 32 a second for a second.
        warm = BuildSystem("Prewarmed", kSimulationSpaceLocal);
        warm->GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 32.0f);
        warm->GetSettings().prewarm = true;
        // Once for 0.125 s at 32 a second, then the particles live out their 0.25 s and the
        // object is switched off.
        once = BuildSystem("Once", kSimulationSpaceWorld);
        once->GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 32.0f);
        once->GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.25f);
        once->GetSettings().looping = false;
        once->GetSettings().lengthInSec = 0.125f;
        once->GetSettings().stopAction = kStopActionDisable;
        // Local space: its particles move with it.
        local = BuildSystem("Local", kSimulationSpaceLocal);
        local->GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 32.0f);
        for (ParticleSystem* system : {trail, bursts, warm, once, local})
            system->Play(false);
    }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_EQ(0, trail->GetParticleCount());
    EXPECT_EQ(3, bursts->GetParticleCount());
    EXPECT_NEAR(32, warm->GetParticleCount(), 1);
    EXPECT_EQ(1, once->GetParticleCount());
    std::vector<int> byDistance, byBurst, byRate;
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_TRUE(harness.Step([&] {
            trail->GetGameObject().GetTransform().SetPosition(Vector3f(0.5f * float(i + 1), 0, 0));
            local->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, 2.0f * float(i + 1)));
        }));
        ASSERT_TRUE(harness.Frames(1, kFrame));
        byDistance.push_back(trail->GetParticleCount());
        byBurst.push_back(bursts->GetParticleCount());
        byRate.push_back(once->GetParticleCount());
        // Prewarmed and looping: as many are born as die.
        EXPECT_NEAR(32, warm->GetParticleCount(), 1) << i;
    }
    EXPECT_EQ((std::vector<int> {5, 10, 15, 20, 25, 30, 35, 40}), byDistance);
    // The repeat in the frame reaching 0.0625 s; the second burst in the frame after the one
    // whose summed steps end just short of 0.125 s.
    EXPECT_EQ((std::vector<int> {6, 6, 6, 8, 8, 8, 8, 8}), byBurst);
    // One a frame; the step that reaches the duration stops the emission before its own.
    EXPECT_EQ((std::vector<int> {2, 3, 3, 3, 3, 3}), std::vector<int>(byRate.begin(), byRate.begin() + 6));
    EXPECT_TRUE(once->GetPlayback().stopEmitting);
    // A local-space system's particles keep their place in its space as it moves.
    ParticleBuffer& held = local->GetParticles();
    ASSERT_GT(held.Count(), 0u);
    for (size_t i = 0; i < held.Count(); ++i)
    {
        EXPECT_NEAR(0.0f, held.position[0][i], 1e-5f) << i;
        EXPECT_LE(held.position[2][i], 0.3f) << i;
    }
    ASSERT_TRUE(harness.Frames(8, kFrame));
    EXPECT_EQ(0, once->GetParticleCount());
    EXPECT_TRUE(once->IsStopped());
    EXPECT_FALSE(once->GetGameObject().IsActiveInHierarchy());
    // Stopping without clearing lets the particles live on; a stop with clearing empties.
    ASSERT_TRUE(harness.Step([&] { local->Stop(false, kStopEmitting); }));
    const int living = local->GetParticleCount();
    ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_GT(local->GetParticleCount(), 0);
    EXPECT_LE(local->GetParticleCount(), living);
    ASSERT_TRUE(harness.Step([&] {
        local->Stop(false, kStopEmittingAndClear);
        EXPECT_EQ(0, local->GetParticleCount());
        for (ParticleSystem* system : {trail, bursts, warm, once, local})
            DestroyGameObjectHierarchy(system->GetGameObject());
    }));
}

// The script API reaches the same component.
void ProbeScriptApi(plat::testing::LifecycleHarness& harness, ParticleSystem* fountain)
{
    ASSERT_TRUE(harness.Step([&] {
        auto* script = static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(fountain));
        ASSERT_NE(nullptr, script);
        script->Pause(false);
        EXPECT_TRUE(script->get_isPaused());
        const int paused = script->get_particleCount();
        EXPECT_GT(paused, 0);
        script->Stop(false, kStopEmittingAndClear);
        EXPECT_EQ(0, script->get_particleCount());
        EXPECT_TRUE(script->get_isStopped());
        script->Emit(5);
        EXPECT_EQ(5, script->get_particleCount());
        EXPECT_EQ(5.0f, script->get_duration());
        script->Simulate(0.5f, false, true, true);
        EXPECT_TRUE(script->get_isPaused());
        // In fixed steps of 0.02 s: a remainder below one step waits for the next update.
        EXPECT_NEAR(0.49f, script->get_time(), 0.0101f);
        script->Play(false);
        EXPECT_TRUE(script->get_isPlaying());
    }));
}

// A legacy clip animates a module setting by its path: the shape's radius from 1 to 3 over
// a second.
void ProbeLegacyClip(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* animated = nullptr;
    Animation* animator = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        GameObject& object = CreateGameObjectWithComponents("AnimatedShape", "Transform", nullptr);
        animated = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetName("Widen");
        clip->SetLegacy(true);
        FloatCurve radius;
        radius.path = EngineString("");
        radius.attribute = EngineString("ShapeModule.radius.value");
        radius.classID.Set(TypeOf<ParticleSystem>());
        Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 3.0f)};
        keys[0].outSlope = keys[1].inSlope = 2.0f;
        radius.curve.Assign(keys, keys + 2);
        clip->GetFloatCurves().push_back(radius);
        clip->OnLoaded(4);
        animator = static_cast<Animation*>(AddComponent(object, TypeOf<Animation>()));
        animator->SetPlayAutomatically(false);
        animator->AddClip(clip, "Widen", INT32_MIN, INT32_MAX, false);
        animator->Play("Widen", Animation::kStopSameLayer);
    }));
    ASSERT_TRUE(harness.Frames(16, kFrame));
    const float played = static_cast<float>(animator->GetState("Widen")->GetTime());
    EXPECT_GT(played, 0.3f);
    EXPECT_NEAR(1.0f + 2.0f * played, animated->GetModules().shape.radius.value, 0.2f);
    ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(animated->GetGameObject()); }));
}

// The same path through a playable graph: a clip playable into an animation output aimed
// at the system's game object sets the emission rate from 10 to 30 over a second.
void ProbePlayableGraph(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* driven = nullptr;
    PlayableGraph* graph = nullptr;
    AnimationClipPlayable* rate = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        GameObject& object = CreateGameObjectWithComponents("AnimatedRate", "Transform", nullptr);
        driven = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetName("Quicken");
        FloatCurve curve;
        curve.path = EngineString("");
        curve.attribute = EngineString("EmissionModule.rateOverTime.scalar");
        curve.classID.Set(TypeOf<ParticleSystem>());
        Keyframe keys[] = {Keyframe(0.0f, 10.0f), Keyframe(1.0f, 30.0f)};
        keys[0].outSlope = keys[1].inSlope = 20.0f;
        curve.curve.Assign(keys, keys + 2);
        clip->GetFloatCurves().push_back(curve);
        clip->OnLoaded(4);
        graph = GetDirectorManager().CreateGraph();
        rate = graph->CreatePlayable<AnimationClipPlayable>(clip);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Rate");
        output->SetSourcePlayable(rate);
        output->SetTarget(&object);
        graph->Play();
    }));
    ASSERT_TRUE(harness.Frames(16, kFrame));
    const float sampled = static_cast<float>(rate->GetTime());
    EXPECT_GT(sampled, 0.3f);
    EXPECT_NEAR(10.0f + 20.0f * sampled, driven->GetModules().emission.rateOverTime.scalar, 1.0f);
    ASSERT_TRUE(harness.Step([&] {
        graph->Destroy();
        DestroyGameObjectHierarchy(driven->GetGameObject());
    }));
}

// A system that bursts once, at rest, with a fixed seed.
ParticleSystem* MakeBurster(const char* name, const Vector3f& at)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetPosition(at);
    auto* system = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
    system->GetSettings().moveWithTransform = kSimulationSpaceWorld;
    system->GetSettings().looping = false;
    system->GetSettings().autoRandomSeed = false;
    system->GetSettings().randomSeed = 11;
    ParticleSystemModuleBlock& modules = system->GetModules();
    modules.emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
    modules.emission.burstCount = 1;
    modules.shape.enabled = false;
    modules.initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
    system->Stop(false, kStopEmittingAndClear);
    return system;
}

void LinkDeathSubEmitter(ParticleSystem& parent, ParticleSystem& sub)
{
    parent.GetModules().sub.enabled = true;
    SubEmitterData death;
    death.emitter = &sub;
    death.type = SubEmitterType::Death;
    parent.GetModules().sub.subEmitters.push_back(death);
}

// One run of a popper into its sparks (and, with `secondParent`, of a second parent above
// nothing); `reported` counts the logged reports of the sparks' update already done.
Snapshot PopSparks(plat::testing::LifecycleHarness& harness, bool mainThread, bool secondParent, size_t& reported)
{
    ParticleSystem* popper = nullptr;
    ParticleSystem* other = nullptr;
    ParticleSystem* sparks = nullptr;
    Snapshot snapshot;
    EXPECT_TRUE(harness.Step([&] {
        particlesystem_internal::ActiveParticleSystems::Get().mainThreadUpdates = mainThread;
        popper = MakeBurster("Popper", Vector3f(4, 5, 6));
        popper->GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 4.0f);
        popper->GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
        sparks = MakeBurster("Sparks", Vector3f(0, 0, 0));
        sparks->GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 3.0f);
        // Slow enough that no spark dies in the run, and moving, so that an extra update
        // of the sparks would show.
        sparks->GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 100.0f);
        sparks->GetModules().initial.startSpeed.ResetToMode(kMMCScalar, 1.0f);
        // A play starts its generators from the fixed seed; it waits stopped for its parents.
        sparks->Play(false);
        sparks->Stop(false, kStopEmittingAndClear);
        LinkDeathSubEmitter(*popper, *sparks);
        popper->Play(false);
        if (secondParent)
        {
            other = MakeBurster("OtherPopper", Vector3f(-4, 0, 0));
            other->GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
            other->GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
            LinkDeathSubEmitter(*other, *sparks);
            other->Play(false);
        }
    }));
    {
        ScopedLogCapture log;
        EXPECT_TRUE(harness.Frames(1, kFrame));
        EXPECT_EQ(4, popper->GetParticleCount());
        EXPECT_EQ(0, sparks->GetParticleCount());
        EXPECT_TRUE(harness.Frames(5, kFrame));
        EXPECT_EQ(0, popper->GetParticleCount());
        EXPECT_EQ(secondParent ? 15 : 12, sparks->GetParticleCount());
        reported = 0;
        for (const CapturedLog& entry : log.Logs())
        {
            EXPECT_EQ("Sub-emitters must be children of the system that spawns them", entry.message);
            EXPECT_EQ(other != nullptr ? other->GetInstanceID() : 0, entry.instanceID);
            ++reported;
        }
    }
    // The sparks joined the list when their parent first reached them: they finish their
    // frames and their renderer is in the scene.
    EXPECT_NE(-1, FindParticleSystemRenderer(*sparks)->GetSceneHandle());
    EXPECT_TRUE(sparks->GetPlayback().updatedAsSubEmitter);
    ParticleBuffer& sparked = sparks->GetParticles();
    const float dt = static_cast<float>(kFrame);
    for (size_t i = 0; i < sparked.Count(); ++i)
    {
        const Vector3f at(sparked.position[0][i], sparked.position[1][i], sparked.position[2][i]);
        const Vector3f from = at.x > 0.0f ? Vector3f(4, 5, 6) : Vector3f(-4, 0, 0);
        // At a spark's speed of 1 for its age, updated once a frame: never more than the
        // frames since its parent's particles died.
        const float age = sparked.agePercent[i] * 0.01f * 100.0f;
        EXPECT_NEAR(age, Magnitude(at - from), 1e-3f) << i;
        EXPECT_LE(age, 3.0f * dt + 1e-4f) << i;
    }
    snapshot = Take(*sparks);
    EXPECT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(popper->GetGameObject());
        if (other != nullptr)
            DestroyGameObjectHierarchy(other->GetGameObject());
        DestroyGameObjectHierarchy(sparks->GetGameObject());
        particlesystem_internal::ActiveParticleSystems::Get().mainThreadUpdates = false;
    }));
    return snapshot;
}

// A death sub-emitter on the job queue: four short-lived particles, three sparks where each
// dies. The sparks are updated in a job of their own after their parent's, and the same
// seeds give the same sparks as the main-thread update. A second system that also bursts
// into the sparks, with no parent above it, finds their update of the frame done: it is
// told so every frame, and its sparks join at the sparks' next update.
void ProbeDeathSubEmitters(plat::testing::LifecycleHarness& harness)
{
    size_t reported = 0;
    const Snapshot onJobs = PopSparks(harness, false, false, reported);
    EXPECT_EQ(0u, reported);
    const Snapshot onMainThread = PopSparks(harness, true, false, reported);
    EXPECT_EQ(0u, reported);
    ASSERT_EQ(12u, onJobs.seeds.size());
    EXPECT_TRUE(onJobs == onMainThread);
    PopSparks(harness, false, true, reported);
    // One report in each of the six frames.
    EXPECT_EQ(6u, reported);
}

// The level: its effect prefabs wait inactive, each with a particle system of its own.
void ProbeLevelEffects(plat::testing::LifecycleHarness& harness)
{
    ASSERT_TRUE(LoadSceneSingle(harness, Manifest::Level::kSceneName));
    ASSERT_TRUE(harness.Frames(2));

    for (const char* name : {Manifest::Level::kPopEffect, Manifest::Level::kImpactEffect, Manifest::Level::kBreakEffect, Manifest::Level::kExplosionEffect})
    {
        GameObject* prefab = FindRoot(name);
        ASSERT_NE(nullptr, prefab) << name;
        EXPECT_FALSE(prefab->IsActiveInHierarchy()) << name;
        const Manifest::Particles::Effect* effect = EffectNamed(name);
        ASSERT_NE(nullptr, effect) << name;
        GameObject* shown = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            shown = static_cast<GameObject*>(CloneObject(*prefab));
            shown->Activate();
        }));
        ASSERT_NE(nullptr, shown);
        ASSERT_EQ(1, shown->GetTransform().GetChildCount()) << name;
        GameObject* holder = shown->GetTransform().GetChild(0).GetGameObjectPtr();
        ASSERT_NE(nullptr, holder);
        ParticleSystem* system = holder->QueryComponent<ParticleSystem>();
        ASSERT_NE(nullptr, system) << name;
        EXPECT_EQ(Manifest::Particles::kRandomSeed, system->GetSettings().randomSeed);
        EXPECT_TRUE(system->IsPlaying()) << name;
        ASSERT_TRUE(harness.Frames(1));
        ParticleSystemRenderer* drawn = FindParticleSystemRenderer(*system);
        ASSERT_NE(nullptr, drawn) << name;
        EXPECT_NE(-1, drawn->GetSceneHandle()) << name;
        EXPECT_TRUE(system->HasTransformInterests()) << name;
        // The burst at time 0, plus what the rate gave in the first frame.
        const int count = system->GetParticleCount();
        EXPECT_GE(count, effect->burst) << name;
        EXPECT_LE(count, effect->burst + static_cast<int>(effect->rate * 0.1f) + 1) << name;
        ExpectShapedAndSized(*system, *effect, name);
        // A one-shot effect empties and its system stops once its particles have lived.
        ASSERT_TRUE(harness.Frames(150));
        EXPECT_EQ(0, system->GetParticleCount()) << name;
        EXPECT_TRUE(system->IsStopped()) << name;
        // With nothing to draw its renderer leaves the scene, and its transform is not watched.
        EXPECT_EQ(-1, drawn->GetSceneHandle()) << name;
        EXPECT_FALSE(drawn->GetHasContent()) << name;
        EXPECT_FALSE(system->HasTransformInterests()) << name;
        // Played again, it is back in the scene once it has updated.
        ASSERT_TRUE(harness.Step([&] { system->Play(false); }));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_GT(system->GetParticleCount(), 0) << name;
        EXPECT_NE(-1, drawn->GetSceneHandle()) << name;
        ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(*shown); }));
    }
}

// The pickup's sparkle: a prefab of the particle system alone, which removes itself.
void ProbePickupSparkle(plat::testing::LifecycleHarness& harness)
{
    GameObject* sparkle = FindRoot(Manifest::Particles::kPickupSparkle);
    ASSERT_NE(nullptr, sparkle);
    int32_t shownID = 0;
    ParticleSystem* sparkling = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        auto* shown = static_cast<GameObject*>(CloneObject(*sparkle));
        shown->Activate();
        shownID = shown->GetInstanceID();
        sparkling = shown->QueryComponent<ParticleSystem>();
    }));
    ASSERT_NE(nullptr, sparkling);
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(EffectNamed(Manifest::Particles::kPickupSparkle)->burst, sparkling->GetParticleCount());
    ASSERT_TRUE(harness.Frames(150));
    EXPECT_EQ(nullptr, Object::IDToPointer(shownID));
}

TEST(ParticleSystemStartup, SystemsRunInTheParticleSlotsAndTheLevelsEffectsBurstWhenShown)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, [] {
        RegisterScriptModules();
        // The player leaves the job queue to its host: this one has four workers, so the
        // updates scheduled as jobs run on other threads than the main-thread ones.
        if (GetJobQueueWorkerCount() == 0)
            CreateJobQueue("Zizav Job System", "Worker Thread", 4);
    }));
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_GT(GetJobQueueWorkerCount(), 1);
    EXPECT_EQ(&ParticleFrameUpdate::Update, gPlayerLoopCallbacks.entries[73]);
    EXPECT_EQ(&ParticleFrameUpdate::Finish, gPlayerLoopCallbacks.entries[84]);
    ParticleSystem* fountain = nullptr;
    ASSERT_TRUE(harness.Step([&] { fountain = MakeFountain(); }));
    ASSERT_NO_FATAL_FAILURE(ProbeSameParticlesOnJobsAndMainThread(harness, fountain));
    ASSERT_NO_FATAL_FAILURE(ProbeMovedTransform(harness, fountain));
    ASSERT_NO_FATAL_FAILURE(ProbeScalingModeRead(harness, fountain));
    ASSERT_NO_FATAL_FAILURE(ProbeMainSettingsAndEmission(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeScriptApi(harness, fountain));
    ASSERT_NO_FATAL_FAILURE(ProbeLegacyClip(harness));
    ASSERT_NO_FATAL_FAILURE(ProbePlayableGraph(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeDeathSubEmitters(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeLevelEffects(harness));
    ASSERT_NO_FATAL_FAILURE(ProbePickupSparkle(harness));
    harness.Terminate();
}
}
}
