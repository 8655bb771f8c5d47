// The player on the default data set: particles move by the velocity over lifetime in the
// emitter's frame or the world's, slowed by its speed modifier; a system simulated ahead
// starts its particles where that velocity or a force would have carried them; particles spin and grow
// by their speed; curl noise moves them on the update jobs as on the main thread and feeds
// their size; particles start on a scene mesh renderer's vertices and a sealed mesh is refused
// with its warning; a moving emitter passes a share of its velocity to the particles born.
// Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace particle_motion_startup_tests
{
namespace
{
// The player's frames in the probes: 1/32 s.
constexpr double kFrame = 0.03125;
constexpr float kLifetime = 4.0f;

Quaternionf TurnAbout(const Vector3f& axis, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
}

// A system of one burst of n particles at its origin, all at the given start speed along the
// emitter's forward axis, with no gravity and no emission shape; stopped.
ParticleSystem& MakeBurst(const char* name, const Vector3f& at, int n, float speed, int space)
{
    GameObject& object = CreateGameObjectWithComponents(name, "Transform", nullptr);
    object.GetTransform().SetPosition(at);
    auto* system = static_cast<ParticleSystem*>(AddComponent(object, TypeOf<ParticleSystem>()));
    ParticleSystemMainSettings& settings = system->GetSettings();
    settings.autoRandomSeed = false;
    settings.randomSeed = 5;
    settings.moveWithTransform = space;
    settings.looping = false;
    ParticleSystemModuleBlock& modules = system->GetModules();
    modules.emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
    modules.emission.burstCount = 1;
    modules.emission.bursts[0].countCurve.ResetToMode(kMMCScalar, static_cast<float>(n));
    modules.shape.enabled = false;
    modules.initial.startSpeed.ResetToMode(kMMCScalar, speed);
    modules.initial.startLifetime.ResetToMode(kMMCScalar, kLifetime);
    modules.initial.startSize.ResetToMode(kMMCScalar, 0.2f);
    modules.initial.startRotation.ResetToMode(kMMCScalar, 0.0f);
    modules.initial.gravityModifier.ResetToMode(kMMCScalar, 0.0f);
    system->Stop(false, kStopEmittingAndClear);
    return *system;
}

// A straight line from 0 at the start of its range to 1 at its end.
void SetRamp(MinMaxCurve& curve, float scalar)
{
    curve.ResetToMode(kMMCCurve, scalar);
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    keys[0].outSlope = keys[1].inSlope = 1.0f;
    curve.AcquireMaxCurve().curve.Assign(keys, keys + 2);
    curve.BuildPolynomialForm();
}

Vector3f PositionOf(const ParticleBuffer& p, size_t i)
{
    return Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]);
}

float AgeOf(const ParticleBuffer& p, size_t i)
{
    return p.agePercent[i] * 0.01f * kLifetime;
}

// Velocity 2 along the first axis: of the emitter turned a quarter about up, it carries the
// particles along world -z; in world space along +x; a speed modifier of 0.5 halves the
// whole velocity. Curves of different modes move nothing and say why.
void ProbeVelocityOverLifetime(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* local = nullptr;
    ParticleSystem* world = nullptr;
    ParticleSystem* slowed = nullptr;
    ParticleSystem* mixed = nullptr;
    const Vector3f origins[4] = {Vector3f(-6, 3, 0), Vector3f(-2, 3, 0), Vector3f(2, 3, 0), Vector3f(6, 3, 0)};
    ASSERT_TRUE(harness.Step([&] {
        local = &MakeBurst("Local velocity", origins[0], 4, 0.0f, kSimulationSpaceWorld);
        world = &MakeBurst("World velocity", origins[1], 4, 0.0f, kSimulationSpaceWorld);
        slowed = &MakeBurst("Slowed velocity", origins[2], 4, 0.0f, kSimulationSpaceWorld);
        mixed = &MakeBurst("Mixed velocity", origins[3], 4, 0.0f, kSimulationSpaceWorld);
        for (ParticleSystem* system : {local, world, slowed, mixed})
        {
            system->GetGameObject().GetTransform().SetRotation(TurnAbout(Vector3f(0, 1, 0), 3.14159265f / 2.0f));
            VelocityModule& velocity = system->GetModules().velocity;
            velocity.enabled = true;
            velocity.x.ResetToMode(kMMCScalar, 2.0f);
            velocity.inWorldSpace = system != local;
        }
        slowed->GetModules().velocity.speedModifier.ResetToMode(kMMCScalar, 0.5f);
        mixed->GetModules().velocity.y.ResetToMode(kMMCTwoConstants, 1.0f);
        for (ParticleSystem* system : {local, world, slowed, mixed})
            system->Play(false);
    }));
    {
        ScopedLogCapture logs;
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(harness.Frames(1, kFrame));
        const std::vector<std::string> errors = logs.Errors();
        EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), std::string("Particle Velocity curves must all be in the same mode")));
    }
    const ParticleBuffer& l = local->GetParticles();
    const ParticleBuffer& w = world->GetParticles();
    const ParticleBuffer& s = slowed->GetParticles();
    const ParticleBuffer& m = mixed->GetParticles();
    ASSERT_EQ(4u, l.Count());
    ASSERT_EQ(4u, w.Count());
    ASSERT_EQ(4u, s.Count());
    ASSERT_EQ(4u, m.Count());
    for (size_t i = 0; i < 4; ++i)
    {
        const Vector3f dl = PositionOf(l, i) - origins[0];
        const Vector3f dw = PositionOf(w, i) - origins[1];
        const Vector3f ds = PositionOf(s, i) - origins[2];
        const Vector3f dm = PositionOf(m, i) - origins[3];
        // Half a second of flight, less at most the frame the burst came in.
        EXPECT_LT(dl.z, -0.8f) << i;
        EXPECT_NEAR(0.0f, dl.x, 1e-4f) << i;
        EXPECT_NEAR(0.0f, dl.y, 1e-4f) << i;
        EXPECT_GT(dw.x, 0.8f) << i;
        EXPECT_NEAR(0.0f, dw.z, 1e-4f) << i;
        EXPECT_NEAR(dl.z, -dw.x, 1e-4f) << i;
        EXPECT_NEAR(0.5f * dw.x, ds.x, 1e-4f) << i;
        EXPECT_FLOAT_EQ(AgeOf(w, i), AgeOf(s, i)) << i;
        EXPECT_NEAR(0.0f, Magnitude(dm), 1e-5f) << i;
    }
    ASSERT_TRUE(harness.Step([&] {
        for (ParticleSystem* system : {local, world, slowed, mixed})
            DestroyGameObjectHierarchy(system->GetGameObject());
    }));
}

// Simulated a second ahead in one go, a burst in the system's own space stands where the
// velocity over lifetime carried it since its birth, as the same burst played frame by frame.
void ProbeVelocityFromBirth(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* ahead = nullptr;
    ParticleSystem* played = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        ahead = &MakeBurst("Simulated ahead", Vector3f(-3, -3, 0), 4, 0.0f, kSimulationSpaceLocal);
        // In world space the twin is never culled off the active list (only a system in its own
        // space is), so it steps every frame wherever the camera looks.
        played = &MakeBurst("Played along", Vector3f(3, -3, 0), 4, 0.0f, kSimulationSpaceWorld);
        for (ParticleSystem* system : {ahead, played})
        {
            VelocityModule& velocity = system->GetModules().velocity;
            velocity.enabled = true;
            // All three axes in one mode: between 1 and 3 along the first, nothing across.
            velocity.x.ResetToMode(kMMCTwoConstants, 3.0f);
            velocity.x.minScalar = 1.0f;
            velocity.y.ResetToMode(kMMCTwoConstants, 0.0f);
            velocity.z.ResetToMode(kMMCTwoConstants, 0.0f);
        }
        ahead->Simulate(1.0f, false, true, true);
        played->Play(false);
    }));
    ASSERT_TRUE(ahead->GetPlayback().proceduralOk);
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    const ParticleBuffer& a = ahead->GetParticles();
    const ParticleBuffer& p = played->GetParticles();
    ASSERT_EQ(4u, a.Count());
    ASSERT_EQ(4u, p.Count());
    for (size_t i = 0; i < 4; ++i)
    {
        // The particle's own speed between 1 and 3, times its age.
        const float speed = a.animatedVelocity[0][i];
        EXPECT_GE(speed, 1.0f) << i;
        EXPECT_LE(speed, 3.0f) << i;
        EXPECT_NEAR(speed * AgeOf(a, i), a.position[0][i], 1e-3f) << i;
        EXPECT_NEAR(0.0f, a.position[1][i], 1e-5f) << i;
        // Frame by frame the burst got as far in its age at its own speed (a batch simulated
        // ahead draws its lifetimes before its seeds, so the twins' randoms differ).
        const float played = p.animatedVelocity[0][i];
        EXPECT_GE(played, 1.0f) << i;
        EXPECT_LE(played, 3.0f) << i;
        EXPECT_NEAR(1.0f, AgeOf(p, i), 0.05f) << i;
        EXPECT_NEAR(played * AgeOf(p, i), p.position[0][i] - 3.0f, 0.1f) << i;
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(ahead->GetGameObject());
        DestroyGameObjectHierarchy(played->GetGameObject());
    }));
}

// Simulated a second ahead in one go, a burst under a constant force of 2 along its first axis
// stands at half the force times its age squared and moves at the force times its age, as the
// same burst played frame by frame.
void ProbeForceFromBirth(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* ahead = nullptr;
    ParticleSystem* played = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        ahead = &MakeBurst("Pushed ahead", Vector3f(-3, -6, 0), 4, 0.0f, kSimulationSpaceLocal);
        played = &MakeBurst("Pushed along", Vector3f(3, -6, 0), 4, 0.0f, kSimulationSpaceWorld);
        for (ParticleSystem* system : {ahead, played})
        {
            ForceModule& force = system->GetModules().force;
            force.enabled = true;
            force.x.ResetToMode(kMMCScalar, 2.0f);
            force.y.ResetToMode(kMMCScalar, 0.0f);
            force.z.ResetToMode(kMMCScalar, 0.0f);
        }
        ahead->Simulate(1.0f, false, true, true);
        played->Play(false);
    }));
    ASSERT_TRUE(ahead->GetPlayback().proceduralOk);
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    const ParticleBuffer& a = ahead->GetParticles();
    const ParticleBuffer& p = played->GetParticles();
    ASSERT_EQ(4u, a.Count());
    ASSERT_EQ(4u, p.Count());
    for (size_t i = 0; i < 4; ++i)
    {
        const float age = AgeOf(a, i);
        EXPECT_NEAR(1.0f, age, 0.05f) << i;
        EXPECT_NEAR(age * age, a.position[0][i], 1e-3f) << i;
        EXPECT_NEAR(2.0f * age, a.velocity[0][i], 1e-3f) << i;
        EXPECT_NEAR(0.0f, a.position[1][i], 1e-5f) << i;
        // Stepped frame by frame the same force gets as far, within a frame's push.
        EXPECT_NEAR(1.0f, AgeOf(p, i), 0.05f) << i;
        EXPECT_NEAR(AgeOf(p, i) * AgeOf(p, i), p.position[0][i] - 3.0f, 0.1f) << i;
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(ahead->GetGameObject());
        DestroyGameObjectHierarchy(played->GetGameObject());
    }));
}

// Speeds 2 and 6 over the range 0 to 8 on a ramp: a quarter and three quarters of the
// modules' values, 4 radians a second of spin and the start size.
void ProbeRotationAndSizeBySpeed(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* slow = nullptr;
    ParticleSystem* fast = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        slow = &MakeBurst("Slow spinner", Vector3f(-3, 0, 0), 4, 2.0f, kSimulationSpaceWorld);
        fast = &MakeBurst("Fast spinner", Vector3f(3, 0, 0), 4, 6.0f, kSimulationSpaceWorld);
        for (ParticleSystem* system : {slow, fast})
        {
            RotationBySpeedModule& spin = system->GetModules().rotationBySpeed;
            spin.enabled = true;
            SetRamp(spin.curve, 4.0f);
            spin.range = Vector2f(0, 8);
            SizeBySpeedModule& grow = system->GetModules().sizeBySpeed;
            grow.enabled = true;
            SetRamp(grow.curve, 1.0f);
            grow.range = Vector2f(0, 8);
            system->Play(false);
        }
    }));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(harness.Frames(1, kFrame));
    const ParticleBuffer& s = slow->GetParticles();
    const ParticleBuffer& f = fast->GetParticles();
    ASSERT_EQ(4u, s.Count());
    ASSERT_EQ(4u, f.Count());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(0.05f, s.currentSize[0][i], 1e-4f) << i;
        EXPECT_NEAR(0.15f, f.currentSize[0][i], 1e-4f) << i;
        EXPECT_NEAR(1.0f, std::fabs(s.angularVelocity[2][i]), 1e-3f) << i;
        EXPECT_NEAR(3.0f, std::fabs(f.angularVelocity[2][i]), 1e-3f) << i;
        EXPECT_GT(std::fabs(f.rotation[2][i]), 2.5f * std::fabs(s.rotation[2][i])) << i;
    }
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(slow->GetGameObject());
        DestroyGameObjectHierarchy(fast->GetGameObject());
    }));
}

struct NoiseRun
{
    std::vector<float> x, y, z, size;
};

// A thousand resting particles, two update jobs' worth: the noise moves them, the same on the
// job queue as on the main thread, and its size amount changes their sizes; without the
// module they stay where they were born.
void ProbeNoise(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* noisy = nullptr;
    ParticleSystem* still = nullptr;
    const Vector3f origin(0, 6, 0);
    ASSERT_TRUE(harness.Step([&] {
        noisy = &MakeBurst("Noisy", origin, 1000, 0.0f, kSimulationSpaceWorld);
        still = &MakeBurst("Still", origin, 1000, 0.0f, kSimulationSpaceWorld);
        for (ParticleSystem* system : {noisy, still})
        {
            system->GetModules().initial.maxNumParticles = 1000;
            system->GetModules().shape.enabled = true;
            system->GetModules().shape.type = ShapeType::Box;
        }
        NoiseModule& noise = noisy->GetModules().noise;
        noise.enabled = true;
        noise.damping = false;
        noise.sizeAmount.ResetToMode(kMMCScalar, 0.5f);
    }));
    const auto run = [&](bool mainThread) {
        NoiseRun result;
        EXPECT_TRUE(harness.Step([&] {
            particlesystem_internal::ActiveParticleSystems::Get().mainThreadUpdates = mainThread;
            for (ParticleSystem* system : {noisy, still})
            {
                system->Stop(false, kStopEmittingAndClear);
                system->Play(false);
            }
        }));
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(harness.Frames(1, kFrame));
        const ParticleBuffer& n = noisy->GetParticles();
        for (size_t i = 0; i < n.Count(); ++i)
        {
            result.x.push_back(n.position[0][i]);
            result.y.push_back(n.position[1][i]);
            result.z.push_back(n.position[2][i]);
            result.size.push_back(n.currentSize[0][i]);
        }
        return result;
    };
    const NoiseRun jobs = run(false);
    const NoiseRun mainThread = run(true);
    particlesystem_internal::ActiveParticleSystems::Get().mainThreadUpdates = false;
    ASSERT_EQ(1000u, jobs.x.size());
    EXPECT_EQ(jobs.x, mainThread.x);
    EXPECT_EQ(jobs.y, mainThread.y);
    EXPECT_EQ(jobs.z, mainThread.z);
    EXPECT_EQ(jobs.size, mainThread.size);
    const ParticleBuffer& n = noisy->GetParticles();
    const ParticleBuffer& s = still->GetParticles();
    ASSERT_EQ(1000u, s.Count());
    int moved = 0, resized = 0;
    for (size_t i = 0; i < n.Count(); ++i)
    {
        // The same seed: the same birth place on the box.
        const Vector3f born = PositionOf(s, i);
        const Vector3f d = PositionOf(n, i) - born;
        // A smooth field of strength 1: a few units a second at most.
        EXPECT_LE(Magnitude(d), 3.0f * AgeOf(n, i)) << i;
        moved += Magnitude(d) > 0.01f ? 1 : 0;
        resized += std::fabs(n.currentSize[0][i] - 0.2f) > 1e-3f ? 1 : 0;
    }
    EXPECT_FALSE(s.usesCurrentSize);
    EXPECT_GT(moved, 900);
    EXPECT_GT(resized, 900);
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(noisy->GetGameObject());
        DestroyGameObjectHierarchy(still->GetGameObject());
    }));
}

// A world-space system on a mesh renderer of the scene, placed on its vertices: every particle
// starts on one of the renderer's vertices where its transform puts them. A mesh made
// unreadable is refused with its warning, and its particles stay at the emitter; a mesh of
// no area is warned about.
void ProbeMeshShapes(plat::testing::LifecycleHarness& harness)
{
    MeshRenderer* target = nullptr;
    Mesh* mesh = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        dynamic_array<Object*> renderers(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<MeshRenderer>(), renderers);
        for (Object* object : renderers)
        {
            auto* renderer = static_cast<MeshRenderer*>(object);
            const MeshFilter* filter = renderer->GetGameObject().QueryComponent<MeshFilter>();
            Mesh* shared = filter != nullptr ? filter->GetSharedMesh() : nullptr;
            if (renderer->GetGameObject().IsActiveInHierarchy() && shared != nullptr && shared->IsReadable() && shared->GetVertexCount() >= 3 && target == nullptr)
            {
                target = renderer;
                mesh = shared;
            }
        }
    }));
    ASSERT_NE(nullptr, target);
    ParticleSystem* onRenderer = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        onRenderer = &MakeBurst("On the renderer", Vector3f(0, 0, 0), 0, 0.0f, kSimulationSpaceWorld);
        ShapeModule& shape = onRenderer->GetModules().shape;
        shape.enabled = true;
        shape.type = ShapeType::MeshRenderer;
        shape.placementMode = 0;
        shape.m_MeshRenderer.SetInstanceID(target->GetInstanceID());
        onRenderer->Play(false);
        onRenderer->Emit(200);
    }));
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    mesh->ExtractPositions(vertices.data());
    const Matrix4x4f& toWorld = target->GetGameObject().GetTransform().GetLocalToWorldMatrix();
    const ParticleBuffer& p = onRenderer->GetParticles();
    ASSERT_EQ(200u, p.Count());
    for (size_t i = 0; i < p.Count(); ++i)
    {
        float nearest = 1e30f;
        for (const Vector3f& v : vertices)
            nearest = std::min(nearest, Magnitude(toWorld.MultiplyPoint3(v) - PositionOf(p, i)));
        EXPECT_LT(nearest, 1e-3f) << i;
    }

    Mesh* hidden = nullptr;
    Mesh* flat = nullptr;
    ParticleSystem* onHidden = nullptr;
    ParticleSystem* onFlat = nullptr;
    const Vector3f origin(4, -4, 0);
    {
        ScopedLogCapture logs;
        ASSERT_TRUE(harness.Step([&] {
            hidden = CreateObjectOfType<Mesh>();
            hidden->SetName("Sealed");
            const Vector3f corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            const uint32_t triangle[] = {0, 1, 2};
            hidden->SetVertices(corners, 3);
            hidden->SetTriangles(triangle, 3, 0, true);
            hidden->SetIsReadable(false);
            onHidden = &MakeBurst("On a sealed mesh", origin, 0, 0.0f, kSimulationSpaceWorld);
            ShapeModule& shape = onHidden->GetModules().shape;
            shape.enabled = true;
            shape.type = ShapeType::Mesh;
            shape.placementMode = 2;
            shape.m_Mesh.SetInstanceID(hidden->GetInstanceID());
            onHidden->Play(false);
            onHidden->Emit(4);
            // Three points on one line: a triangle of no area to spawn on.
            flat = CreateObjectOfType<Mesh>();
            flat->SetName("Flat");
            const Vector3f line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
            flat->SetVertices(line, 3);
            flat->SetTriangles(triangle, 3, 0, true);
            onFlat = &MakeBurst("On a flat mesh", origin, 0, 0.0f, kSimulationSpaceWorld);
            ShapeModule& flatShape = onFlat->GetModules().shape;
            flatShape.enabled = true;
            flatShape.type = ShapeType::Mesh;
            flatShape.placementMode = 2;
            flatShape.m_Mesh.SetInstanceID(flat->GetInstanceID());
            onFlat->Play(false);
            onFlat->Emit(4);
        }));
        const std::vector<std::string> messages = logs.Messages();
        EXPECT_NE(messages.end(),
            std::find(messages.begin(), messages.end(), std::string("Mesh Sealed requires Read/Write Enabled to be set in the importer to work on the particle system shape module")));
        // The flat mesh's own system is the one warned about.
        bool flatWarned = false;
        for (const CapturedLog& entry : logs.Logs())
            flatWarned = flatWarned || (entry.message == "Particle System is trying to spawn on a mesh with zero surface area" && entry.instanceID == onFlat->GetInstanceID());
        EXPECT_TRUE(flatWarned);
    }
    const ParticleBuffer& h = onHidden->GetParticles();
    ASSERT_EQ(4u, h.Count());
    for (size_t i = 0; i < h.Count(); ++i)
        EXPECT_NEAR(0.0f, Magnitude(PositionOf(h, i) - origin), 1e-5f) << i;
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(onRenderer->GetGameObject());
        DestroyGameObjectHierarchy(onHidden->GetGameObject());
        DestroyGameObjectHierarchy(onFlat->GetGameObject());
        DestroySingleObject(hidden);
        DestroySingleObject(flat);
    }));
}

// An emitter carried along +x by 1/8 a frame of 1/32 s, 4 units a second, passes half its
// velocity to the particles born while it moves (the inherit velocity module at birth); the
// burst before it moved keeps none.
void ProbeInheritVelocity(plat::testing::LifecycleHarness& harness)
{
    ParticleSystem* carried = nullptr;
    const Vector3f start(-8, 8, 0);
    ASSERT_TRUE(harness.Step([&] {
        carried = &MakeBurst("Carried", start, 1, 0.0f, kSimulationSpaceWorld);
        carried->GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 32.0f);
        InheritVelocityModule& inherit = carried->GetModules().inheritVelocity;
        inherit.enabled = true;
        inherit.m_Mode = 0;
        inherit.m_Curve.ResetToMode(kMMCScalar, 0.5f);
        carried->Play(false);
    }));
    ASSERT_TRUE(harness.Frames(1, kFrame));
    for (int i = 1; i <= 8; ++i)
    {
        ASSERT_TRUE(harness.Step([&] { carried->GetGameObject().GetTransform().SetPosition(start + Vector3f(0.125f * float(i), 0, 0)); }));
        ASSERT_TRUE(harness.Frames(1, kFrame));
    }
    const ParticleBuffer& p = carried->GetParticles();
    ASSERT_GE(p.Count(), 8u);
    size_t still = 0, inherited = 0;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        EXPECT_NEAR(0.0f, p.velocity[1][i], 1e-4f) << i;
        if (std::fabs(p.velocity[0][i]) < 1e-4f)
            ++still;
        else
        {
            EXPECT_NEAR(2.0f, p.velocity[0][i], 1e-2f) << i;
            ++inherited;
        }
    }
    EXPECT_LE(still, 2u);
    EXPECT_GE(inherited, 7u);
    ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(carried->GetGameObject()); }));
}

TEST(ParticleMotionStartup, ParticlesMoveSpinGrowAndWanderByTheirModules)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_NO_FATAL_FAILURE(ProbeVelocityOverLifetime(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeVelocityFromBirth(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeForceFromBirth(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeRotationAndSizeBySpeed(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeNoise(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeMeshShapes(harness));
    ASSERT_NO_FATAL_FAILURE(ProbeInheritVelocity(harness));
    harness.Terminate();
}
}
}
