// 1,000 boxes settling on a ground box for 300 fixed steps of 0.02 s: through the engine's
// physics manager (game objects with box colliders and rigid bodies, pose write-back, contact
// bookkeeping) and, in the same run, the same scene built directly on Bullet with the same
// sleeping rules. Prints steps per second of both and their ratio.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataGen/DefaultDataSet.h"

#include "Benchmarks/BestTimeReporter.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = 10;   // boxes per row and column
constexpr int kLayers = 10; // rows stacked above each other
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;

// The lowest layer rests exactly on the ground, whose top is at y = 0, and each further layer
// starts 0.1 above the one below. For example x = 0, z = 9, layer = 2 gives (-7.5, 2.7, 6).
Vector3f BoxPosition(int x, int z, int layer)
{
    return Vector3f((x - kSide / 2) * 1.5f, 0.5f + layer * 1.1f, (z - kSide / 2) * 1.5f);
}

// Without a Rigidbody the box is a fixed collider, as the ground needs. The caller keeps the
// object and has to destroy it.
GameObject& MakeBox(const char* name, const Vector3f& position, const Vector3f& size, bool dynamic)
{
    GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    gameObject.GetTransform().SetPosition(position);
    static_cast<BoxCollider*>(AddComponent(gameObject, TypeOf<BoxCollider>()))->SetSize(size);
    if (dynamic)
        AddComponent(gameObject, TypeOf<Rigidbody>());
    return gameObject;
}

void Settle_PhysicsManager(benchmark::State& state)
{
    PhysicsManager* manager = CreateObjectOfType<PhysicsManager>();
    // The manager is installed in its slot, reset and loaded before the first collider is created.
    SetGlobalManager(kPhysicsManagerSlot, manager);
    manager->Reset();
    manager->OnLoaded(0);
    int awake = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        // One unit high around y = -0.5, so its top lies at 0.
        objects.push_back(&MakeBox("Ground", Vector3f(0, -0.5f, 0), Vector3f(100, 1, 100), false));
        for (int layer = 0; layer < kLayers; ++layer)
            for (int x = 0; x < kSide; ++x)
                for (int z = 0; z < kSide; ++z)
                    objects.push_back(&MakeBox("Box", BoxPosition(x, z, layer), Vector3f(1, 1, 1), true));
        state.ResumeTiming();

        for (int i = 0; i < kSteps; ++i)
            manager->Simulate(kStep);

        state.PauseTiming();
        awake = 0;
        // The ground has no Rigidbody, so it is skipped by the null test.
        for (GameObject* object : objects)
            if (Rigidbody* body = object->QueryComponent<Rigidbody>())
                awake += body->IsSleeping() ? 0 : 1;
        // Destroyed while timing is paused, so that each iteration starts from an empty scene and
        // teardown is not measured.
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(*object);
        state.ResumeTiming();
    }
    state.counters["awake"] = awake;
    // Counts steps as items, which makes the library's rate steps per second.
    state.SetItemsProcessed(state.iterations() * kSteps);
    DestroySingleObject(manager);
}

void Settle_Bullet(benchmark::State& state)
{
    int awake = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        // The world keeps pointers to the four objects above. Declared after them, it is destroyed
        // first, so they outlive it.
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        // The iterations the engine's default settings (6 position, 1 velocity) give Bullet.
        world.getSolverInfo().m_numIterations = 13;
        // A Bullet global, not a member of the world, so it stays set after this function. A body
        // has to stay below both sleeping thresholds for this many seconds before it may sleep.
        gDeactivationTime = 0.4f;
        // Bullet takes half extents, so this is the same 100 by 1 by 100 ground.
        btBoxShape groundShape(btVector3(50, 0.5f, 50));
        btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
        // Declared after the shapes and the world, so the bodies are destroyed before them.
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        // Mass 0 makes the body static. Without a motion state the starting pose comes from
        // m_startWorldTransform.
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, &groundShape);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        groundInfo.m_friction = 0.6f;
        bodies.push_back(std::make_unique<btRigidBody>(groundInfo));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        // Computed once, since all the boxes share one shape and a mass of 1.
        boxShape.calculateLocalInertia(1.0f, inertia);
        // The speed at which the kinetic energy per unit of mass, v * v / 2, equals 0.005: the
        // square root of 0.01, or 0.1. It is used for both linear and angular speed.
        const float threshold = std::sqrt(2.0f * 0.005f);
        for (int layer = 0; layer < kLayers; ++layer)
            for (int x = 0; x < kSide; ++x)
                for (int z = 0; z < kSide; ++z)
                {
                    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
                    const Vector3f p = BoxPosition(x, z, layer);
                    info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
                    info.m_friction = 0.6f;
                    // Bullet multiplies the velocity by (1 - damping) to the power of the time
                    // step. This value, about 0.0488, turns that into exp(-0.05 * dt), a drag of
                    // 0.05 per second: a factor of about 0.999 for each step of 0.02 s.
                    info.m_angularDamping = 1.0f - std::exp(-0.05f);
                    info.m_linearSleepingThreshold = threshold;
                    info.m_angularSleepingThreshold = threshold;
                    bodies.push_back(std::make_unique<btRigidBody>(info));
                    world.addRigidBody(bodies.back().get());
                }
        state.ResumeTiming();

        // With zero substeps Bullet takes exactly one step of the time given and keeps no
        // remainder, so 300 calls are 300 steps.
        for (int i = 0; i < kSteps; ++i)
            world.stepSimulation(kStep, 0, kStep);

        state.PauseTiming();
        awake = 0;
        // Starts at 1 because index 0 is the ground.
        for (size_t i = 1; i < bodies.size(); ++i)
            awake += bodies[i]->isActive() ? 1 : 0;
        // The list is destroyed before the world, so the bodies have to leave the world first or
        // it would be left with dangling pointers.
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        state.ResumeTiming();
    }
    state.counters["awake"] = awake;
    state.SetItemsProcessed(state.iterations() * kSteps);
}

// Each repetition is one full settling run from a new scene, since the cost changes as the boxes
// come to rest and a shorter run would measure another mix.
BENCHMARK(Settle_PhysicsManager)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));
BENCHMARK(Settle_Bullet)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));

// Keeps each case's best time for the figures printed at the end.
class RatioReporter : public BestTimeReporter
{
public:
    // The strings have to match the names of the benchmark functions above. If either time is
    // missing or zero nothing is printed, which also protects the divisions.
    void PrintRatios() const
    {
        const double engine = Seconds("Settle_PhysicsManager");
        const double bare = Seconds("Settle_Bullet");
        if (engine <= 0 || bare <= 0)
            return;
        std::printf("\n%d boxes, %d steps: physics manager %.0f steps/s, bare Bullet %.0f steps/s\n", kSide * kSide * kLayers, kSteps, kSteps / engine,
            kSteps / bare);
        // Engine time over bare time, so lower is better for the engine.
        std::printf("physics manager / bare Bullet time: %.2fx (goal: at most 1.2x)\n", engine / bare);
    }
};
}

// Start-up comes before the benchmarks because they create game objects; the engine stops after
// the last figure is printed.
int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    StartAuthoringEngine();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    StopAuthoringEngine();
    return 0;
}
