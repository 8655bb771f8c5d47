// 2,000 bodies, alternately boxes and circles, settling on a ground box for 300 fixed steps of
// 0.02 s: through the engine's 2D physics (game objects with colliders and rigid bodies, pose
// write-back, contact pairs and messages) and, in the same run, the same scene built directly on
// Box2D. Prints steps per second of both and their ratio.
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/DataGen/DefaultDataSet.h"

#include "Benchmarks/BestTimeReporter.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kColumns = 50;
constexpr int kRows = 40; // 2,000 bodies
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;

// Bodies are one unit wide, so the grid leaves gaps of 0.2 sideways and 0.1 upwards, and the
// lowest row starts 0.1 above the ground. Odd rows are shifted by 0.3, so the columns do not stack
// straight: column 25, row 1 lies at (0.3, 1.7).
Vector2f BodyPosition(int column, int row)
{
    return Vector2f((column - kColumns / 2) * 1.2f + (row % 2) * 0.3f, 0.6f + row * 1.1f);
}

// A checkerboard, which gives 1,000 circles and 1,000 boxes. Both benchmarks use it, so the scenes
// match.
bool IsCircle(int column, int row)
{
    return (column + row) % 2 == 1;
}

// Builds the scene with timing paused, times only the steps, then counts the waking bodies and
// destroys the scene with timing paused again.
void Settle_PhysicsManager2D(benchmark::State& state)
{
    Physics2DSettings* settings = CreateObjectOfType<Physics2DSettings>();
    // The settings are installed and loaded before the manager is fetched and the first body is
    // created.
    SetGlobalManager(kPhysics2DSettingsSlot, settings);
    settings->Reset();
    settings->OnLoaded(0);
    PhysicsManager2D& manager = *GetPhysicsManager2D();
    int awake = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        GameObject& ground = CreateGameObjectWithComponents("Ground", "Transform", nullptr);
        // The ground is one unit high, so a centre at -0.5 puts its top at y = 0. It gets no rigid
        // body and so stays fixed.
        ground.GetTransform().SetPosition(Vector3f(0, -0.5f, 0));
        static_cast<BoxCollider2D*>(AddComponent(ground, TypeOf<BoxCollider2D>()))->SetSize(Vector2f(200, 1));
        objects.push_back(&ground);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                GameObject& object = CreateGameObjectWithComponents("Body", "Transform", nullptr);
                const Vector2f p = BodyPosition(column, row);
                object.GetTransform().SetPosition(Vector3f(p.x, p.y, 0));
                AddComponent(object, TypeOf<Rigidbody2D>());
                if (IsCircle(column, row))
                    static_cast<CircleCollider2D*>(AddComponent(object, TypeOf<CircleCollider2D>()))->SetRadius(0.5f);
                else
                    AddComponent(object, TypeOf<BoxCollider2D>());
                objects.push_back(&object);
            }
        state.ResumeTiming();

        // 300 steps of 0.02 s are 6 simulated seconds.
        for (int i = 0; i < kSteps; ++i)
            manager.Simulate(kStep);

        state.PauseTiming();
        awake = 0;
        // The ground has no Rigidbody2D, so the query gives null and leaves it out of the count.
        for (GameObject* object : objects)
            if (Rigidbody2D* body = object->QueryComponent<Rigidbody2D>())
                awake += body->IsSleeping() ? 0 : 1;
        // Everything goes, the ground included, so the next iteration does not collide with
        // leftovers.
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(*object);
        state.ResumeTiming();
    }
    state.counters["awake"] = awake;
    // Items are steps, so the library's items per second are steps per second.
    state.SetItemsProcessed(state.iterations() * kSteps);
    // The slot is emptied before the object is destroyed, so it does not keep a dangling pointer.
    SetGlobalManager(kPhysics2DSettingsSlot, nullptr);
    DestroySingleObject(settings);
}

void Settle_Box2D(benchmark::State& state)
{
    int awake = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        b2World world(b2Vec2(0.0f, -9.81f));
        // As the engine builds it: the ground's shape on a static body at the origin, skinned
        // polygons, friction 0.4, the rigid bodies' angular drag of 0.05 and mass of 1.
        const b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape groundShape;
        // Box2D takes half extents: 100 by 0.5 around y = -0.5 is the same 200 by 1 ground with
        // its top at 0.
        groundShape.SetAsBox(100, 0.5f, b2Vec2(0, -0.5f), 0.0f);
        b2FixtureDef groundFixture;
        groundFixture.shape = &groundShape;
        groundFixture.friction = 0.4f;
        ground->CreateFixture(&groundFixture);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        // Box2D clones a shape when a fixture is created, so one circle and one box serve all the
        // bodies.
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        std::vector<b2Body*> bodies;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                const Vector2f p = BodyPosition(column, row);
                def.position.Set(p.x, p.y);
                def.angularDamping = 0.05f;
                b2Body* body = world.CreateBody(&def);
                b2FixtureDef fixture;
                fixture.friction = 0.4f;
                fixture.shape = IsCircle(column, row) ? static_cast<const b2Shape*>(&circle) : &box;
                // Mass is density times area. The circle's area is pi * 0.25 = 0.785, so a density
                // of 1.273 gives mass 1; the unit box has area 1 and needs density 1.
                fixture.density = IsCircle(column, row) ? 1.0f / (b2_pi * 0.25f) : 1.0f;
                body->CreateFixture(&fixture);
                // The world owns the bodies; this list only borrows them for the count of waking
                // ones.
                bodies.push_back(body);
            }
        state.ResumeTiming();

        // Each step uses 8 velocity and 3 position iterations, which affect both the time and how
        // the pile settles.
        for (int i = 0; i < kSteps; ++i)
            world.Step(kStep, 8, 3);

        state.PauseTiming();
        // Compare this counter with the engine's: sleeping bodies cost little, so very different
        // counts would make the time ratio misleading.
        awake = 0;
        for (b2Body* body : bodies)
            awake += body->IsAwake() ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["awake"] = awake;
    state.SetItemsProcessed(state.iterations() * kSteps);
}

// One iteration is a whole settling run from a fresh scene. More iterations would only repeat it,
// so the repetitions supply the samples from which the best time is taken.
BENCHMARK(Settle_PhysicsManager2D)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));
BENCHMARK(Settle_Box2D)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(BenchRepetitions(3));

// Keeps each case's best time for the figures printed at the end.
class RatioReporter : public BestTimeReporter
{
public:
    // Looks the times up by the names of the registered functions, so renaming a benchmark means
    // changing the string here. Prints nothing unless both times are positive, as both are
    // divisors.
    void PrintRatios() const
    {
        const double engine = Seconds("Settle_PhysicsManager2D");
        const double bare = Seconds("Settle_Box2D");
        if (engine <= 0 || bare <= 0)
            return;
        std::printf("\n%d bodies, %d steps: 2D physics manager %.0f steps/s, bare Box2D %.0f steps/s\n", kColumns * kRows, kSteps, kSteps / engine, kSteps / bare);
        // A ratio of times, not of rates: above 1 the engine is the slower one.
        std::printf("2D physics manager / bare Box2D time: %.2fx (goal: at most 1.2x)\n", engine / bare);
    }
};
}

// The engine has to be running before the benchmarks create objects, and is stopped only after the
// ratios are printed.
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
