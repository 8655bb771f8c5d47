// The player on the default data set: particles bounce off the world's colliders in the particle
// slots and a script on the hit object and one on the emitter count "OnParticleCollision";
// particles bounce off planes, lose their life by the energy loss, die by speed, fire their
// collision sub-emitters; trigger colliders list and kill them for "OnParticleTrigger"; wind
// zones push them; the same with 2D colliders and a 2D body's velocity; a share of them carries lights the cameras
// gather; scripts set a system through its internal calls. Runs in a process of its own (the engine
// starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleFrameUpdate.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Wind/WindZone.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace particle_modules_startup_tests
{
namespace particlecollision
{
// Instance IDs of the game objects each counter heard about, by the counter's own object.
struct HeardHit
{
    int32_t receiver;
    int32_t other;
    uint32_t restrictions;
};
std::vector<HeardHit>& HeardHits()
{
    static std::vector<HeardHit> hits;
    return hits;
}

// Counts the particle collisions its game object takes part in.
class HitCounter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HitCounter, ZizavEngine::NuboBehaviour)
public:
    void OnParticleCollision(ZizavEngine::GameObject* other)
    {
        HeardHits().push_back({get_gameObject()->GetInstanceID(), other != nullptr ? other->GetInstanceID() : 0, GetExecutionRestrictions()});
    }
    DO2RUR_END
};

// The sizes of the trigger lists of its system at each "OnParticleTrigger".
struct HeardTrigger
{
    size_t inside, enter, exit;
};
std::vector<HeardTrigger>& HeardTriggers()
{
    static std::vector<HeardTrigger> heard;
    return heard;
}

class TriggerCounter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TriggerCounter, ZizavEngine::NuboBehaviour)
public:
    void OnParticleTrigger()
    {
        auto* object = static_cast<GameObject*>(get_gameObject()->GetCachedPtr());
        ParticleBuffer& p = object->QueryComponent<ParticleSystem>()->GetParticles();
        HeardTriggers().push_back({p.triggerInsideParticles.size(), p.triggerEnterParticles.size(),
            p.triggerExitParticles.size()});
    }
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterParticleCollisionScripts, "ParticleCollisionScripts.dll")
{
    a.Reg<HitCounter>().Reg<TriggerCounter>();
}
}

DO2RUR_DEFINE(particlecollision::HitCounter, "ParticleCollisionScripts.dll", "ParticleCollisionScripts", "HitCounter")
DO2RUR_DEFINE(particlecollision::TriggerCounter, "ParticleCollisionScripts.dll", "ParticleCollisionScripts", "TriggerCounter")

namespace
{
Quaternionf TurnAbout(const Vector3f& axis, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
}

void AddScript(GameObject& object, const char* name)
{
    NuboScript* script = CreateObjectOfType<NuboScript>();
    script->SetNames("ParticleCollisionScripts.dll", "ParticleCollisionScripts", name);
    script->OnLoaded(0);
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    object.AddComponentInternal(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(script), nullptr);
    behaviour->OnLoaded(4);
}

// A world-space system of a burst of n falling particles (straight down at speed), no gravity.
ParticleSystem& MakeDropper(const char* name, const Vector3f& at, int n, float speed)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetPosition(at);
    // Forward (z) turned onto -y.
    object.GetTransform().SetRotation(TurnAbout(Vector3f(1, 0, 0), 3.14159265f / 2.0f));
    auto* system = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
    ParticleSystemMainSettings& settings = system->GetSettings();
    settings.autoRandomSeed = false;
    settings.randomSeed = 11;
    settings.moveWithTransform = kSimulationSpaceWorld;
    settings.looping = false;
    ParticleSystemModuleBlock& modules = system->GetModules();
    modules.emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
    modules.emission.burstCount = 1;
    modules.emission.bursts[0].countCurve.ResetToMode(kMMCScalar, static_cast<float>(n));
    modules.shape.enabled = false;
    modules.initial.startSpeed.ResetToMode(kMMCScalar, speed);
    modules.initial.startLifetime.ResetToMode(kMMCScalar, 4.0f);
    modules.initial.startSize.ResetToMode(kMMCScalar, 0.2f);
    modules.initial.gravityModifier.ResetToMode(kMMCScalar, 0.0f);
    system->Stop(false, kStopEmittingAndClear);
    return *system;
}

// The player's frames in the probes: 1/32 s.
constexpr double kFrame = 0.03125;

// A floor whose top is at y = 0.5 and a dropper 2 above it: 4 particles at 4 per second
// reach it in the frames around 0.4 s and bounce back up.
void ProbeFloorCollision(plat::testing::LifecycleHarness& harness)
{
    GameObject* floor = nullptr;
    ParticleSystem* dropper = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        particlecollision::RegisterParticleCollisionScripts();
        floor = &CreateGameObjectWithComponents("Floor", "Transform", nullptr);
        floor->GetTransform().SetPosition(Vector3f(0, 0, 0));
        auto* box = static_cast<BoxCollider*>(AddComponent(*floor, TypeOf<BoxCollider>()));
        box->SetSize(Vector3f(20, 1, 20));
        AddScript(*floor, "HitCounter");
        dropper = &MakeDropper("Dropper", Vector3f(0, 2.5f, 0), 4, 4.0f);
        AddScript(dropper->GetGameObject(), "HitCounter");
        CollisionModule& collision = dropper->GetModules().collision;
        collision.enabled = true;
        collision.type = CollisionModule::kWorld;
        collision.quality = CollisionModule::kHigh;
        collision.collisionMessages = true;
        dropper->Play(false);
    }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    ASSERT_EQ(4, dropper->GetParticleCount());
    ASSERT_TRUE(particlecollision::HeardHits().empty());
    for (int i = 0; i < 24 && particlecollision::HeardHits().empty(); ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    ASSERT_FALSE(particlecollision::HeardHits().empty());
    // The four particles hit one body: one message each way per frame of contacts.
    const int32_t floorID = floor->GetInstanceID();
    const int32_t dropperID = dropper->GetGameObject().GetInstanceID();
    int toFloor = 0, toDropper = 0;
    for (const particlecollision::HeardHit& hit : particlecollision::HeardHits())
    {
        if (hit.receiver == floorID)
        {
            EXPECT_EQ(dropperID, hit.other);
            ++toFloor;
        }
        else
        {
            EXPECT_EQ(dropperID, hit.receiver);
            EXPECT_EQ(floorID, hit.other);
            ++toDropper;
        }
    }
    EXPECT_EQ(toFloor, toDropper);
    EXPECT_GE(toFloor, 1);
    // Bounced: above the floor's top by their radius, moving up at the speed they came with.
    ASSERT_TRUE(harness.Frames(1, kFrame));
    ParticleBuffer& p = dropper->GetParticles();
    ASSERT_EQ(4u, p.Count());
    for (size_t i = 0; i < p.Count(); ++i)
    {
        EXPECT_GT(p.position[1][i], 0.5f + 0.1f - 1e-3f) << i;
        EXPECT_NEAR(4.0f, p.velocity[1][i], 1e-3f) << i;
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(dropper->GetGameObject());
        DestroyGameObjectHierarchy(*floor);
    }));
}

// A plane at y = 0: the whole life is lost on contact, and each contact fires two sparks of
// the collision sub-emitter in red.
void ProbePlaneCollisionSubEmitter(plat::testing::LifecycleHarness& harness, GameObject*& plane)
{
    ParticleSystem* doomed = nullptr;
    ParticleSystem* sparks = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        plane = &CreateGameObjectWithComponents("Plane", "Transform", nullptr);
        doomed = &MakeDropper("Doomed", Vector3f(0, 1, 0), 3, 5.0f);
        doomed->GetModules().initial.startColor.maxColor = ColorRGBAf(1, 0, 0, 1);
        CollisionModule& collision = doomed->GetModules().collision;
        collision.enabled = true;
        collision.type = CollisionModule::kPlanes;
        collision.planes[0] = PPtr<Transform>(&plane->GetTransform());
        collision.m_EnergyLossOnCollision.ResetToMode(kMMCScalar, 1.0f);
        sparks = &MakeDropper("Sparks", Vector3f(0, 0, 0), 2, 0.0f);
        SubModule& sub = doomed->GetModules().sub;
        sub.enabled = true;
        SubEmitterData onHit;
        onHit.emitter = sparks;
        onHit.type = SubEmitterType::Collision;
        onHit.properties = SubEmitterProperties::InheritColor;
        sub.subEmitters.push_back(onHit);
        doomed->Play(false);
    }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    ASSERT_EQ(3, doomed->GetParticleCount());
    EXPECT_EQ(0, sparks->GetParticleCount());
    for (int i = 0; i < 16 && doomed->GetParticleCount() > 0; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_EQ(0, doomed->GetParticleCount());
    ASSERT_EQ(6, sparks->GetParticleCount());
    ParticleBuffer& sparked = sparks->GetParticles();
    for (size_t i = 0; i < sparked.Count(); ++i)
    {
        EXPECT_NEAR(0.1f, sparked.position[1][i], 0.2f) << i;
        EXPECT_EQ(0xFF0000FFu, sparked.color[i]) << i;
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(doomed->GetGameObject());
        DestroyGameObjectHierarchy(sparks->GetGameObject());
    }));
}

// Kill by speed: hitting the plane at 5 with a minimum of 6 ends the particle at once; with
// bounce 0 and no dampen a slanted one slides along the plane.
void ProbeKillSpeedAndSlide(plat::testing::LifecycleHarness& harness, GameObject* plane, ParticleSystem*& slide)
{
    ParticleSystem* slow = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        slow = &MakeDropper("Slow", Vector3f(0, 1, 0), 2, 5.0f);
        CollisionModule& collision = slow->GetModules().collision;
        collision.enabled = true;
        collision.planes[0] = PPtr<Transform>(&plane->GetTransform());
        collision.minKillSpeed = 6.0f;
        slow->Play(false);
    }));
    for (int i = 0; i < 16 && slow->GetParticleCount() > 0; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_EQ(0, slow->GetParticleCount());
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(slow->GetGameObject());
        slide = &MakeDropper("Slide", Vector3f(0, 1, 0), 1, 5.0f);
        slide->GetModules().initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
        CollisionModule& collision = slide->GetModules().collision;
        collision.enabled = true;
        collision.planes[0] = PPtr<Transform>(&plane->GetTransform());
        collision.m_Bounce.ResetToMode(kMMCScalar, 0.0f);
        slide->Play(false);
    }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    ASSERT_TRUE(harness.Step([&] {
        ParticleBuffer& s = slide->GetParticles();
        ASSERT_EQ(1u, s.Count());
        s.velocity[0][0] = 3.0f;
        s.velocity[1][0] = -4.0f;
    }));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    ParticleBuffer& s = slide->GetParticles();
    ASSERT_EQ(1u, s.Count());
    EXPECT_NEAR(3.0f, s.velocity[0][0], 1e-4f);
    EXPECT_NEAR(0.0f, s.velocity[1][0], 1e-4f);
    EXPECT_GT(s.position[1][0], 0.0f);
}

// Wind: a directional zone blowing along +x at strength 2 with no pulse, and a multiplier of
// 0.5, adds 1 unit per second each second.
// The plane and the slide of the probes before are removed first.
void ProbeWind(plat::testing::LifecycleHarness& harness, GameObject* plane, ParticleSystem* slide)
{
    ParticleSystem* blown = nullptr;
    GameObject* wind = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(slide->GetGameObject());
        DestroyGameObjectHierarchy(*plane);
        wind = &CreateGameObjectWithComponents("Wind", "Transform", nullptr);
        wind->GetTransform().SetRotation(TurnAbout(Vector3f(0, 1, 0), 3.14159265f / 2.0f));
        auto* zone = static_cast<WindZone*>(AddComponent(*wind, TypeOf<WindZone>()));
        zone->windMain = 2.0f;
        zone->windPulseMagnitude = 0.0f;
        blown = &MakeDropper("Blown", Vector3f(0, 5, 0), 2, 0.0f);
        blown->GetModules().externalForces.enabled = true;
        blown->GetModules().externalForces.multiplier = 0.5f;
        blown->Play(false);
    }));
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    ParticleBuffer& b = blown->GetParticles();
    ASSERT_EQ(2u, b.Count());
    for (size_t i = 0; i < b.Count(); ++i)
    {
        const float age = b.agePercent[i] * 0.01f * 4.0f;
        EXPECT_NEAR(age, b.velocity[0][i], 0.05f) << i;
        EXPECT_NEAR(0.0f, b.velocity[1][i], 1e-4f) << i;
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(blown->GetGameObject());
        DestroyGameObjectHierarchy(*wind);
    }));
}

// Triggers: a trigger box under a dropper; particles entering it are listed for the
// script and, once inside with the default action, killed.
void ProbeTriggers(plat::testing::LifecycleHarness& harness)
{
    GameObject* gate = nullptr;
    ParticleSystem* watched = nullptr;
    ParticleSystem* doomedByGate = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        gate = &CreateGameObjectWithComponents("Gate", "Transform", nullptr);
        gate->GetTransform().SetPosition(Vector3f(0, 0, 0));
        auto* box = static_cast<BoxCollider*>(AddComponent(*gate, TypeOf<BoxCollider>()));
        box->SetSize(Vector3f(4, 1, 4));
        box->SetIsTrigger(true);
        watched = &MakeDropper("Watched", Vector3f(0, 2, 0), 3, 4.0f);
        TriggerModule& trigger = watched->GetModules().trigger;
        trigger.enabled = true;
        trigger.inside = TriggerModule::kCallback;
        trigger.enter = TriggerModule::kCallback;
        trigger.exit = TriggerModule::kCallback;
        trigger.collisionShapes[0] = PPtr<Zizav::Component>(&gate->GetTransform());
        AddScript(watched->GetGameObject(), "TriggerCounter");
        doomedByGate = &MakeDropper("DoomedByGate", Vector3f(1, 2, 1), 3, 4.0f);
        doomedByGate->GetModules().trigger.enabled = true;
        doomedByGate->GetModules().trigger.collisionShapes[0] = PPtr<Zizav::Component>(box);
        watched->Play(false);
        doomedByGate->Play(false);
    }));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_EQ(0, doomedByGate->GetParticleCount());
    EXPECT_EQ(3, watched->GetParticleCount());
    const std::vector<particlecollision::HeardTrigger>& triggers = particlecollision::HeardTriggers();
    ASSERT_GE(triggers.size(), 40u);
    size_t entered = 0, left = 0, insideFrames = 0;
    for (const particlecollision::HeardTrigger& t : triggers)
    {
        entered += t.enter;
        left += t.exit;
        insideFrames += t.inside > 0 ? 1 : 0;
    }
    // Each particle went in once and came out once below the box.
    EXPECT_EQ(3u, entered);
    EXPECT_EQ(3u, left);
    EXPECT_GE(insideFrames, 1u);
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(watched->GetGameObject());
        DestroyGameObjectHierarchy(doomedByGate->GetGameObject());
        DestroyGameObjectHierarchy(*gate);
    }));
}

// Particles born inside a trigger box are entering in their first step; particles outside every
// box die where outside kills, while those inside live on.
void ProbeTriggersFromBirth(plat::testing::LifecycleHarness& harness)
{
    GameObject* gate = nullptr;
    ParticleSystem* born = nullptr;
    ParticleSystem* outside = nullptr;
    ParticleSystem* sheltered = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        gate = &CreateGameObjectWithComponents("Birth gate", "Transform", nullptr);
        gate->GetTransform().SetPosition(Vector3f(0, -60, 0));
        auto* box = static_cast<BoxCollider*>(AddComponent(*gate, TypeOf<BoxCollider>()));
        box->SetSize(Vector3f(4, 4, 4));
        box->SetIsTrigger(true);
        born = &MakeDropper("Born inside", Vector3f(0, -60, 0), 3, 0.0f);
        TriggerModule& trigger = born->GetModules().trigger;
        trigger.enabled = true;
        trigger.inside = TriggerModule::kIgnore;
        trigger.enter = TriggerModule::kCallback;
        trigger.collisionShapes[0] = PPtr<Zizav::Component>(box);
        AddScript(born->GetGameObject(), "TriggerCounter");
        const auto killedOutside = [&](const char* name, const Vector3f& at) {
            ParticleSystem& system = MakeDropper(name, at, 2, 0.0f);
            TriggerModule& kill = system.GetModules().trigger;
            kill.enabled = true;
            kill.inside = TriggerModule::kIgnore;
            kill.outside = TriggerModule::kKill;
            kill.collisionShapes[0] = PPtr<Zizav::Component>(box);
            system.Play(false);
            return &system;
        };
        outside = killedOutside("Killed outside", Vector3f(20, -60, 0));
        sheltered = killedOutside("Sheltered inside", Vector3f(0.5f, -60, 0));
        particlecollision::HeardTriggers().clear();
        born->Play(false);
    }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    const std::vector<particlecollision::HeardTrigger>& heard = particlecollision::HeardTriggers();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(3u, heard.front().enter);
    EXPECT_EQ(0u, heard.front().inside);
    ASSERT_TRUE(harness.Frames(2, kFrame));
    EXPECT_EQ(0, outside->GetParticleCount());
    EXPECT_EQ(2, sheltered->GetParticleCount());
    // Entered once: later messages list no one entering.
    EXPECT_EQ(0u, heard.back().enter);
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(born->GetGameObject());
        DestroyGameObjectHierarchy(outside->GetGameObject());
        DestroyGameObjectHierarchy(sheltered->GetGameObject());
        DestroyGameObjectHierarchy(*gate);
    }));
}

// A system on real time goes on while the game is paused, and so does its trigger message.
void ProbeTriggerOnRealTimeWhilePaused(plat::testing::LifecycleHarness& harness)
{
    GameObject* gate = nullptr;
    ParticleSystem* watched = nullptr;
    float timeScale = 1.0f;
    ASSERT_TRUE(harness.Step([&] {
        gate = &CreateGameObjectWithComponents("Paused gate", "Transform", nullptr);
        gate->GetTransform().SetPosition(Vector3f(0, 40, 0));
        auto* box = static_cast<BoxCollider*>(AddComponent(*gate, TypeOf<BoxCollider>()));
        box->SetSize(Vector3f(4, 4, 4));
        box->SetIsTrigger(true);
        watched = &MakeDropper("Watched on real time", Vector3f(0, 40, 0), 3, 0.0f);
        watched->GetSettings().useUnscaledTime = true;
        TriggerModule& trigger = watched->GetModules().trigger;
        trigger.enabled = true;
        trigger.inside = TriggerModule::kCallback;
        trigger.collisionShapes[0] = PPtr<Zizav::Component>(box);
        AddScript(watched->GetGameObject(), "TriggerCounter");
        watched->Play(false);
        timeScale = GetTimeManager().GetTimeScale();
        GetTimeManager().SetTimeScale(0.0f);
    }));
    ASSERT_TRUE(harness.Frames(2, kFrame));
    const size_t before = particlecollision::HeardTriggers().size();
    ASSERT_TRUE(harness.Frames(3, kFrame));
    const std::vector<particlecollision::HeardTrigger>& heard = particlecollision::HeardTriggers();
    ASSERT_EQ(before + 3, heard.size());
    EXPECT_EQ(3u, heard.back().inside);
    ASSERT_TRUE(harness.Step([&] {
        GetTimeManager().SetTimeScale(timeScale);
        DestroyGameObjectHierarchy(watched->GetGameObject());
        DestroyGameObjectHierarchy(*gate);
    }));
}

// 2D: a 2D floor whose top is at y = 0.5, built elsewhere and moved into place a frame later, bounces particles colliding in 2D, and both scripts hear of it.
void Probe2DCollision(plat::testing::LifecycleHarness& harness)
{
    particlecollision::HeardHits().clear();
    GameObject* floor2D = nullptr;
    ParticleSystem* dropper2D = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        floor2D = &CreateGameObjectWithComponents("Floor2D", "Transform", nullptr);
        floor2D->GetTransform().SetPosition(Vector3f(50, 0, 0));
        auto* box = static_cast<BoxCollider2D*>(AddComponent(*floor2D, TypeOf<BoxCollider2D>()));
        box->SetSize(Vector2f(20, 1));
        AddScript(*floor2D, "HitCounter");
    }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    ASSERT_TRUE(harness.Step([&] {
        floor2D->GetTransform().SetPosition(Vector3f(0, 0, 0));
        dropper2D = &MakeDropper("Dropper2D", Vector3f(0, 2.5f, 0), 4, 4.0f);
        AddScript(dropper2D->GetGameObject(), "HitCounter");
        CollisionModule& collision = dropper2D->GetModules().collision;
        collision.enabled = true;
        collision.type = CollisionModule::kWorld;
        collision.collisionMode = 1;
        collision.quality = CollisionModule::kHigh;
        collision.collisionMessages = true;
        dropper2D->Play(false);
    }));
    for (int i = 0; i < 24 && particlecollision::HeardHits().empty(); ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    ASSERT_FALSE(particlecollision::HeardHits().empty());
    {
        const int32_t floorID = floor2D->GetInstanceID();
        const int32_t dropperID = dropper2D->GetGameObject().GetInstanceID();
        int toFloor = 0, toDropper = 0;
        for (const particlecollision::HeardHit& hit : particlecollision::HeardHits())
        {
            const bool heardByFloor = hit.receiver == floorID;
            EXPECT_EQ(heardByFloor ? dropperID : floorID, hit.other);
            ++(heardByFloor ? toFloor : toDropper);
        }
        EXPECT_EQ(toFloor, toDropper);
        EXPECT_GE(toFloor, 1);
        ASSERT_TRUE(harness.Frames(1, kFrame));
        ParticleBuffer& bounced = dropper2D->GetParticles();
        ASSERT_EQ(4u, bounced.Count());
        for (size_t i = 0; i < bounced.Count(); ++i)
        {
            // Above the top by the radius, less Box2D's slop, going back up as fast as they came.
            EXPECT_GT(bounced.position[1][i], 0.5f + 0.1f - 0.02f) << i;
            EXPECT_NEAR(4.0f, bounced.velocity[1][i], 1e-3f) << i;
        }
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(dropper2D->GetGameObject());
        DestroyGameObjectHierarchy(*floor2D);
    }));
}

// 2D triggers: particles falling through a 2D box are listed once in and once out (the 2D world
// tests a solid box: a collider marked as a trigger is not one of its shapes for particles).
void Probe2DTriggers(plat::testing::LifecycleHarness& harness)
{
    particlecollision::HeardTriggers().clear();
    GameObject* gate2D = nullptr;
    ParticleSystem* watched2D = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        gate2D = &CreateGameObjectWithComponents("Gate2D", "Transform", nullptr);
        auto* box = static_cast<BoxCollider2D*>(AddComponent(*gate2D, TypeOf<BoxCollider2D>()));
        box->SetSize(Vector2f(4, 1));
        watched2D = &MakeDropper("Watched2D", Vector3f(0, 2, 0), 3, 4.0f);
        TriggerModule& trigger = watched2D->GetModules().trigger;
        trigger.enabled = true;
        trigger.inside = TriggerModule::kCallback;
        trigger.enter = TriggerModule::kCallback;
        trigger.exit = TriggerModule::kCallback;
        trigger.collisionShapes[0] = PPtr<Zizav::Component>(&gate2D->GetTransform());
        AddScript(watched2D->GetGameObject(), "TriggerCounter");
        watched2D->Play(false);
    }));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    EXPECT_EQ(3, watched2D->GetParticleCount());
    {
        size_t entered = 0, left = 0, insideFrames = 0;
        for (const particlecollision::HeardTrigger& t : particlecollision::HeardTriggers())
        {
            entered += t.enter;
            left += t.exit;
            insideFrames += t.inside > 0 ? 1 : 0;
        }
        EXPECT_EQ(3u, entered);
        EXPECT_EQ(3u, left);
        EXPECT_GE(insideFrames, 1u);
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(watched2D->GetGameObject());
        DestroyGameObjectHierarchy(*gate2D);
    }));
}

// A system on a moving 2D body takes the body's velocity as its emitter velocity, unless the
// body is kinematic.
void ProbeBodyVelocity(plat::testing::LifecycleHarness& harness)
{
    Rigidbody2D* cart = nullptr;
    ParticleSystem* riding = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        GameObject& cartObject = CreateGameObjectWithComponents("Cart2D", "Transform", nullptr);
        cart = static_cast<Rigidbody2D*>(AddComponent(cartObject, TypeOf<Rigidbody2D>()));
        // The 2D world steps: without gravity the cart keeps the velocity it is given.
        cart->SetGravityScale(0.0f);
        cart->SetVelocity(Vector2f(3, -1));
        riding = &MakeDropper("Riding", Vector3f(0, 30, 0), 1, 0.0f);
        riding->GetGameObject().GetTransform().SetParent(&cartObject.GetTransform());
        riding->GetSettings().looping = true;
        riding->Play(false);
    }));
    ASSERT_TRUE(harness.Frames(2, kFrame));
    EXPECT_NEAR(3.0f, riding->GetPlayback().emitterVelocity.x, 1e-4f);
    EXPECT_NEAR(-1.0f, riding->GetPlayback().emitterVelocity.y, 1e-4f);
    ASSERT_TRUE(harness.Step([&] {
        cart->SetBodyType(Rigidbody2D::kKinematic);
        cart->SetVelocity(Vector2f(0, 0));
    }));
    ASSERT_TRUE(harness.Frames(2, kFrame));
    EXPECT_NEAR(0.0f, riding->GetPlayback().emitterVelocity.x, 1e-4f);
    ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(cart->GetGameObject()); }));
}

// Lights: every second particle of 30 carries a copy of a point light, of which the
// cameras' light gathering gets at most 6, following their particles.
void ProbeLights(plat::testing::LifecycleHarness& harness)
{
    Light lamp;
    lamp.SetType(kLightPoint);
    lamp.SetRange(2.0f);
    lamp.SetIntensity(1.5f);
    ParticleSystem* lit = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        lit = &MakeDropper("Lit", Vector3f(0, 20, 0), 30, 1.0f);
        LightsModule& lights = lit->GetModules().lights;
        lights.enabled = true;
        lights.ratio = 0.5f;
        lights.randomDistribution = false;
        lights.maxLights = 6;
        lights.SetTemplateLight(&lamp);
        lit->Play(false);
    }));
    ASSERT_TRUE(harness.Frames(2, kFrame));
    ASSERT_EQ(30, lit->GetParticleCount());
    EXPECT_EQ(15u, lit->GetModules().lights.ActiveCount());
    const LightCullingContext everywhere;
    ActiveLightList gathered;
    InvokeCullLightsCallbacks(everywhere, gathered);
    EXPECT_EQ(0, gathered.extraSpotCount);
    EXPECT_EQ(6, gathered.extraPointCount);
    size_t carried = 0;
    for (const ActiveLightRecord& record : gathered.records)
        if (record.boundingSphere.y > 15.0f)
        {
            ++carried;
            // The particle's size times the template's range.
            EXPECT_FLOAT_EQ(0.2f * 2.0f, record.boundingSphere.w);
        }
    EXPECT_EQ(6u, carried);
    ASSERT_TRUE(harness.Step([&] {
        lit->GetModules().lights.SetTemplateLight(nullptr);
        DestroyGameObjectHierarchy(lit->GetGameObject());
    }));
}

// Boxes, box shells, edges and donuts built at run time: a frame after the burst every resting
// particle is on its shape around the emitter (turned a quarter about x, so the shape's y and z
// axes trade places in the world).
void ProbeShapeFamilies(plat::testing::LifecycleHarness& harness)
{
    struct Family
    {
        const char* name;
        int type;
    };
    const Family families[] = {{"Box shape", ShapeType::Box}, {"Box shell shape", ShapeType::BoxShell}, {"Edge shape", ShapeType::SingleSidedEdge},
        {"Donut shape", ShapeType::Donut}};
    const Vector3f origin(0, 30, 30);
    for (const Family& family : families)
    {
        SCOPED_TRACE(family.name);
        ParticleSystem* system = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            system = &MakeDropper(family.name, origin, 200, 0.0f);
            ShapeModule& shape = system->GetModules().shape;
            shape.enabled = true;
            shape.type = family.type;
            shape.m_Scale = Vector3f(2, 1, 1);
            shape.radius.value = 2.0f;
            shape.donutRadius = 0.5f;
            system->Play(false);
        }));
        ASSERT_TRUE(harness.Frames(1, kFrame));
        const ParticleBuffer& p = system->GetParticles();
        ASSERT_EQ(200u, p.Count());
        float lowest = 1e9f, highest = -1e9f;
        for (size_t i = 0; i < p.Count(); ++i)
        {
            const Vector3f d = Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]) - origin;
            lowest = std::min(lowest, d.x);
            highest = std::max(highest, d.x);
            switch (family.type)
            {
            case ShapeType::Box:
                EXPECT_LE(std::fabs(d.x), 1.0f + 1e-4f) << i;
                EXPECT_LE(std::fabs(d.y), 0.5f + 1e-4f) << i;
                EXPECT_LE(std::fabs(d.z), 0.5f + 1e-4f) << i;
                break;
            case ShapeType::BoxShell:
            {
                const bool onFace = std::fabs(std::fabs(d.x) - 1.0f) < 1e-4f || std::fabs(std::fabs(d.y) - 0.5f) < 1e-4f || std::fabs(std::fabs(d.z) - 0.5f) < 1e-4f;
                EXPECT_TRUE(onFace) << i;
                break;
            }
            case ShapeType::SingleSidedEdge:
                EXPECT_LE(std::fabs(d.x), 4.0f + 1e-4f) << i;
                EXPECT_NEAR(0.0f, d.y, 1e-4f) << i;
                EXPECT_NEAR(0.0f, d.z, 1e-4f) << i;
                break;
            default:
            {
                // The ring lies in the shape's xy plane, scaled by 2 along x: a point of the tube
                // is at most the tube's radius, scaled, from it.
                const float u = d.x / 2.0f, v = d.z;
                const float ring = std::sqrt(u * u + v * v);
                EXPECT_LE(std::fabs(ring - 2.0f), 0.5f + 1e-3f) << i;
                EXPECT_LE(std::fabs(d.y), 0.5f + 1e-4f) << i;
            }
            }
        }
        // Spread over the shape, not heaped in one spot.
        EXPECT_GT(highest - lowest, 1.0f);
        ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(system->GetGameObject()); }));
    }
}

// The internal calls: a rate of two constants is clamped at 0 and marks the settings
// changed, the start delay and the time take what they are given, an emit of nothing does
// nothing, and module records not taken from a system are refused.
void ProbeInternalCalls(plat::testing::LifecycleHarness& harness)
{
    ASSERT_TRUE(harness.Step([&] {
        ParticleSystem& native = MakeDropper("Scripted", Vector3f(0, 0, 0), 1, 1.0f);
        auto* script = static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(&native));
        ASSERT_NE(nullptr, script);
        ZizavEngine::ParticleSystem::EmissionModule emission = script->get_emission();
        ZizavEngine::ParticleSystem::MinMaxCurve rate {};
        rate.Ctor(3.0f);
        rate.m_Mode = kMMCTwoConstants;
        rate.m_ConstantMin = -5.0f;
        native.GetPlayback().proceduralBroken = false;
        emission.set_rateOverTime(rate);
        const MinMaxCurve& stored = native.GetModules().emission.rateOverTime;
        EXPECT_EQ(kMMCTwoConstants, stored.minMaxState);
        EXPECT_EQ(0.0f, stored.minScalar);
        EXPECT_EQ(3.0f, stored.scalar);
        EXPECT_TRUE(native.GetPlayback().proceduralBroken);
        native.GetPlayback().proceduralBroken = false;
        emission.set_enabled(false);
        EXPECT_FALSE(native.GetModules().emission.enabled);
        EXPECT_TRUE(native.GetPlayback().proceduralBroken);
        native.GetPlayback().proceduralBroken = false;
        script->set_startDelay(-1.0f);
        EXPECT_EQ(-1.0f, native.GetSettings().startDelay.scalar);
        EXPECT_FALSE(native.GetPlayback().proceduralBroken);
        script->set_time(-3.0f);
        EXPECT_EQ(-3.0f, script->get_time());
        script->Emit(0);
        script->Emit(-2);
        EXPECT_EQ(0, script->get_particleCount());
        ZizavEngine::ParticleSystem::EmissionModule orphan {};
        EXPECT_ANY_THROW(orphan.set_rateOverTime(rate));
        EXPECT_EQ(3.0f, stored.scalar);
        // A start lifetime on a curve keeps its curve and takes the value as its multiplier.
        MinMaxCurve& lifetime = native.GetModules().initial.startLifetime;
        lifetime.ResetToMode(kMMCCurve, 1.0f);
        native.GetPlayback().proceduralBroken = false;
        script->set_startLifetime(2.0f);
        EXPECT_EQ(kMMCCurve, lifetime.minMaxState);
        EXPECT_EQ(2.0f, script->get_startLifetime());
        EXPECT_TRUE(native.GetPlayback().proceduralBroken);
        native.GetPlayback().proceduralBroken = false;
        script->set_startSpeed(-4.0f);
        EXPECT_EQ(-4.0f, native.GetModules().initial.startSpeed.scalar);
        EXPECT_TRUE(native.GetPlayback().proceduralBroken);
        DestroyGameObjectHierarchy(native.GetGameObject());
    }));
}

// Play on awake set on a grandchild reaches every system of its group from the top down,
// siblings included, and stops at a child without a system.
void ProbePlayOnAwakeGroup(plat::testing::LifecycleHarness& harness)
{
    ASSERT_TRUE(harness.Step([&] {
        ParticleSystem& top = MakeDropper("Group top", Vector3f(0, 0, 0), 1, 1.0f);
        ParticleSystem& middle = MakeDropper("Group middle", Vector3f(0, 0, 0), 1, 1.0f);
        ParticleSystem& low = MakeDropper("Group low", Vector3f(0, 0, 0), 1, 1.0f);
        ParticleSystem& sibling = MakeDropper("Group sibling", Vector3f(0, 0, 0), 1, 1.0f);
        ParticleSystem& hidden = MakeDropper("Group hidden", Vector3f(0, 0, 0), 1, 1.0f);
        ParticleSystem& outside = MakeDropper("Group outside", Vector3f(0, 0, 0), 1, 1.0f);
        GameObject& plain = CreateGameObjectWithComponents("Group plain", "Transform", nullptr);
        const auto under = [](ParticleSystem& child, Transform& parent) { child.GetGameObject().GetTransform().SetParent(&parent); };
        under(middle, top.GetGameObject().GetTransform());
        under(low, middle.GetGameObject().GetTransform());
        under(sibling, middle.GetGameObject().GetTransform());
        plain.GetTransform().SetParent(&top.GetGameObject().GetTransform());
        under(hidden, plain.GetTransform());
        ParticleSystem* all[] = {&top, &middle, &low, &sibling, &hidden, &outside};
        for (ParticleSystem* system : all)
            system->GetSettings().playOnAwake = true;
        auto* script = static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(&low));
        ASSERT_NE(nullptr, script);
        script->set_playOnAwake(false);
        EXPECT_FALSE(top.GetSettings().playOnAwake);
        EXPECT_FALSE(middle.GetSettings().playOnAwake);
        EXPECT_FALSE(low.GetSettings().playOnAwake);
        EXPECT_FALSE(sibling.GetSettings().playOnAwake);
        EXPECT_TRUE(hidden.GetSettings().playOnAwake);
        EXPECT_TRUE(outside.GetSettings().playOnAwake);
        DestroyGameObjectHierarchy(top.GetGameObject());
        DestroyGameObjectHierarchy(outside.GetGameObject());
    }));
}

// The hierarchy calls from a script: a child that its parent names as a sub-emitter is left
// to the parent by a play with children, and a stop that clears clears it as well.
void ProbeHierarchyCalls(plat::testing::LifecycleHarness& harness)
{
    ASSERT_TRUE(harness.Step([&] {
        ParticleSystem& parent = MakeDropper("Parent", Vector3f(0, 0, 0), 2, 1.0f);
        ParticleSystem& child = MakeDropper("Child", Vector3f(0, 0, 0), 2, 1.0f);
        child.GetGameObject().GetTransform().SetParent(&parent.GetGameObject().GetTransform());
        parent.GetModules().sub.enabled = true;
        SubEmitterData birth;
        birth.emitter = &child;
        birth.type = SubEmitterType::Birth;
        parent.GetModules().sub.subEmitters.push_back(birth);
        auto* script = static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(&parent));
        auto* childScript = static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(&child));
        ASSERT_NE(nullptr, script);
        ASSERT_NE(nullptr, childScript);
        script->Play();
        EXPECT_TRUE(script->get_isPlaying());
        EXPECT_FALSE(childScript->get_isPlaying());
        childScript->Emit(3);
        EXPECT_EQ(3, childScript->get_particleCount());
        // The plain stop lets the particles finish.
        script->Stop();
        EXPECT_EQ(3, childScript->get_particleCount());
        script->Stop(false, kStopEmittingAndClear);
        EXPECT_EQ(0, childScript->get_particleCount());
        DestroyGameObjectHierarchy(parent.GetGameObject());
        // A destroyed system is refused with no message, a module record that no system
        // handed out with the module's.
        const auto raised = [](const std::function<void()>& call) {
            try
            {
                call();
            }
            catch (plat::do2rur::ManagedException& e)
            {
                System::String* message = e.Get()->get_Message();
                return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + (message != nullptr ? message->ToUtf8() : std::string());
            }
            return std::string();
        };
        EXPECT_EQ("NullReferenceException: ", raised([&] { script->get_time(); }));
        EXPECT_EQ("NullReferenceException: ", raised([&] { childScript->Play(); }));
        ZizavEngine::ParticleSystem::EmissionModule orphan {};
        EXPECT_EQ("NullReferenceException: Do not create your own module instances, get them from a ParticleSystem instance", raised([&] { orphan.set_enabled(false); }));
    }));
}

// A script call between the frame's update and its finish: the plane contacts of the update
// job are heard before the call goes on (a clear would otherwise drop them), and only once.
void ProbeScriptCallAfterTheUpdateJob(plat::testing::LifecycleHarness& harness)
{
    GameObject* plane = nullptr;
    ParticleSystem* dropper = nullptr;
    ZizavEngine::ParticleSystem* script = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        plane = &CreateGameObjectWithComponents("Low plane", "Transform", nullptr);
        plane->GetTransform().SetPosition(Vector3f(0, -20, 0));
        dropper = &MakeDropper("Hitting", Vector3f(0, -19.6f, 0), 4, 5.0f);
        AddScript(dropper->GetGameObject(), "HitCounter");
        CollisionModule& collision = dropper->GetModules().collision;
        collision.enabled = true;
        collision.type = CollisionModule::kPlanes;
        collision.planes[0] = PPtr<Transform>(&plane->GetTransform());
        collision.collisionMessages = true;
        script = static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(dropper));
        particlecollision::HeardHits().clear();
        dropper->Play(false);
    }));
    ASSERT_NE(nullptr, script);
    size_t atCall = 0, atFinish = 0;
    for (int i = 0; i < 16 && atFinish == 0; ++i)
        ASSERT_TRUE(harness.Step([&] {
            ParticleFrameUpdate::Update();
            EXPECT_EQ(4, script->get_particleCount());
            atCall = particlecollision::HeardHits().size();
            if (atCall > 0)
                script->Clear(false);
            ParticleFrameUpdate::Finish();
            atFinish = particlecollision::HeardHits().size();
        }));
    EXPECT_EQ(1u, atCall);
    EXPECT_EQ(atCall, atFinish);
    // The hearers may not destroy anything at once.
    for (const particlecollision::HeardHit& hit : particlecollision::HeardHits())
        EXPECT_NE(0u, hit.restrictions & kDisableImmediateDestruction);
    EXPECT_EQ(0, script->get_particleCount());
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(dropper->GetGameObject());
        DestroyGameObjectHierarchy(*plane);
    }));
}

TEST(ParticleModulesStartup, ParticlesCollideAreBlownCarryLightsAndAnswerScripts)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_NO_FATAL_FAILURE(ProbeFloorCollision(harness));
    GameObject* plane = nullptr;
    ASSERT_NO_FATAL_FAILURE(ProbePlaneCollisionSubEmitter(harness, plane));
    ParticleSystem* slide = nullptr;
    ASSERT_NO_FATAL_FAILURE(ProbeKillSpeedAndSlide(harness, plane, slide));
    ASSERT_NO_FATAL_FAILURE(ProbeWind(harness, plane, slide));
    ASSERT_NO_FATAL_FAILURE(ProbeTriggers(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeTriggerOnRealTimeWhilePaused(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeTriggersFromBirth(harness));
    ASSERT_NO_FATAL_FAILURE(Probe2DCollision(harness));
    ASSERT_NO_FATAL_FAILURE(Probe2DTriggers(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeBodyVelocity(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeLights(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeShapeFamilies(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeInternalCalls(harness));
    ASSERT_NO_FATAL_FAILURE(ProbePlayOnAwakeGroup(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeHierarchyCalls(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeScriptCallAfterTheUpdateJob(harness));
    harness.Terminate();
}
}
}
