// The collision module's plane detection and response against hand-computed values, its world
// query windows under the collision budget with a recording query, and the voxel cache.
#include "Modules/ParticleSystem/modules/CollisionModule.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// GoogleTest builds a new fixture object for each test, so a matrix or budget set in one test does
// not reach the next.
class CollisionModuleTests : public GameObjectTest
{
protected:
    // One particle of size 0.2 at an age of 20% above a floor plane at y = 0.
    void OneParticle(ParticleBuffer& p, const Vector3f& position, const Vector3f& velocity, float age = 20.0f)
    {
        p.Resize(1);
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][0] = position[a];
            p.velocity[a][0] = velocity[a];
            p.animatedVelocity[a][0] = 0.0f;
        }
        // Size 0.2 gives the contact radius 0.1 that the expected heights rest on: a particle
        // touching the floor has its centre at y = 0.1.
        p.startSize[0][0] = 0.2f;
        p.agePercent[0] = age;
        p.invStartLifetime[0] = 1.0f;
        p.randomSeed[0] = 5;
    }

    // The initializers follow the member order of ParticleCollisionStep. The two nulls are the
    // sub-emitter callback and its context, so no collision here spawns anything. The step points
    // into the fixture and to p, which must outlive it.
    ParticleCollisionStep Step(ParticleBuffer& p)
    {
        return ParticleCollisionStep {&settings, &playback, &p, nullptr, nullptr, &forces, &forcesDirty};
    }

    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState playback;
    std::vector<ParticleColliderForce> forces;
    bool forcesDirty = false;
};

// The expected values put the particle back along its velocity to the point of contact, then add
// the rest of its path, mirrored and scaled. From y = 0.05 at -4 per second it touched at y = 0.1,
// 0.0125 s earlier, which puts the contact at x = -3 * 0.0125 = -0.0375.
TEST_F(CollisionModuleTests, PlaneContactsMoveReflectDampAndAgeParticles)
{
    struct Case
    {
        const char* name;
        // Bounce scales the motion along the normal, dampen takes its share from the whole motion,
        // and energyLoss adds its share of the lifetime to the age: 0.5 takes 20% to 70%. An
        // incoming speed, here 5, below minKill or above maxKill ends the particle.
        float bounce, dampen, energyLoss, minKill, maxKill;
        Vector3f position, velocity;
        float age;
        // For bounce 0.5 and dampen 0.5 the mirrored path (0.0375, 0.05) shrinks to (0.0375 * 0.5,
        // 0.05 * 0.5 * 0.5) = (0.01875, 0.0125), so the position is (-0.01875, 0.1125). The
        // velocity (3, 4) becomes (1.5, 1) in the same way.
        Vector3f wantPosition, wantVelocity;
        // Killed rows expect 100.00001, the next float above 100, and not a sum such as 20 + 100 =
        // 120. An age of 101 comes down to the same value.
        float wantAge;
        // A particle killed by this very collision still reports it; one that was dead before does
        // not.
        size_t wantEvents;
        bool bounceRamp = false; // the bounce a curve rising from 0 to `bounce` over the age
    };
    // From (0, 0.05, 0) at (3, -4, 0): contact point H = (-0.0375, 0.1, 0), the mirrored
    // penetration R = (0.0375, 0.05, 0).
    const Case cases[] = {
        {"elastic", 1.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 20.0f, Vector3f(0, 0.15f, 0), Vector3f(3, 4, 0), 20.0f, 1},
        {"no bounce slides", 0.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 20.0f, Vector3f(0, 0.1f, 0), Vector3f(3, 0, 0), 20.0f,
            1},
        {"full dampen stops", 1.0f, 1.0f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 20.0f, Vector3f(-0.0375f, 0.1f, 0),
            Vector3f(0, 0, 0), 20.0f, 1},
        {"half and half", 0.5f, 0.5f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 20.0f, Vector3f(-0.01875f, 0.1125f, 0),
            Vector3f(1.5f, 1, 0), 20.0f, 1},
        {"energy loss ages", 1.0f, 0.0f, 0.5f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 20.0f, Vector3f(0, 0.15f, 0), Vector3f(3, 4, 0),
            70.0f, 1},
        {"energy loss kills", 1.0f, 0.0f, 1.0f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 20.0f, Vector3f(0, 0.15f, 0), Vector3f(3, 4, 0),
            100.00001f, 1},
        {"too slow", 1.0f, 0.0f, 0.0f, 6.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 20.0f, Vector3f(0, 0.15f, 0), Vector3f(3, 4, 0), 100.00001f,
            1},
        {"too fast", 1.0f, 0.0f, 0.0f, 0.0f, 4.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 20.0f, Vector3f(0, 0.15f, 0), Vector3f(3, 4, 0), 100.00001f, 1},
        {"already dead: moved, no event", 1.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 101.0f, Vector3f(0, 0.15f, 0),
            Vector3f(3, 4, 0), 100.00001f, 0},
        {"exactly at the radius", 1.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.1f, 0), Vector3f(0, -1, 0), 20.0f, Vector3f(0, 0.1f, 0), Vector3f(0, 1, 0),
            20.0f, 1},
        {"parallel", 1.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(2, 0, 0), 20.0f, Vector3f(0, 0.05f, 0), Vector3f(2, 0, 0), 20.0f, 0},
        {"above", 1.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.5f, 0), Vector3f(0, -1, 0), 20.0f, Vector3f(0, 0.5f, 0), Vector3f(0, -1, 0), 20.0f, 0},
        // Read at time 0 whatever the age: the ramp gives no bounce at 50 %.
        {"a bounce curve at time 0", 1.0f, 0.0f, 0.0f, 0.0f, 10000.0f, Vector3f(0, 0.05f, 0), Vector3f(3, -4, 0), 50.0f, Vector3f(0, 0.1f, 0), Vector3f(3, 0, 0),
            50.0f, 1, true},
    };
    GameObject& floor = MakeObject("Floor");
    for (const Case& c : cases)
    {
        CollisionModule module(kMemParticles);
        module.enabled = true;
        module.collisionMessages = true;
        // One slot of the six is filled, hence the single plane expected below. The floor has not
        // been moved, so its plane passes through the origin with the normal (0, 1, 0).
        module.planes[3] = PPtr<Transform>(&floor.GetTransform());
        module.m_Bounce.ResetToMode(c.bounceRamp ? kMMCCurve : kMMCScalar, c.bounce);
        module.m_Dampen.ResetToMode(kMMCScalar, c.dampen);
        module.m_EnergyLossOnCollision.ResetToMode(kMMCScalar, c.energyLoss);
        module.minKillSpeed = c.minKill;
        module.maxKillSpeed = c.maxKill;
        module.PrepareFrame();
        ASSERT_EQ(1u, module.GetPlanes().size());
        ParticleBuffer p;
        OneParticle(p, c.position, c.velocity, c.age);
        module.Collide(Step(p), 0, 0.02f);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.wantPosition[a], p.position[a][0], 1e-6f) << c.name << " axis " << a;
            EXPECT_NEAR(c.wantVelocity[a], p.velocity[a][0], 1e-5f) << c.name << " axis " << a;
        }
        EXPECT_FLOAT_EQ(c.wantAge, p.agePercent[0]) << c.name;
        // An ASSERT, because the code below reads event 0 and must not run when the list is
        // shorter than expected.
        ASSERT_EQ(c.wantEvents, p.collisionEvents.size()) << c.name;
        if (c.wantEvents == 0)
            continue;
        const ParticleCollisionEvent& event = p.collisionEvents[0];
        EXPECT_EQ(floor.GetTransform().GetInstanceID(), event.colliderInstanceID) << c.name;
        EXPECT_EQ(floor.GetTransform().GetInstanceID(), event.bodyInstanceID) << c.name;
        EXPECT_EQ(1.0f, event.normal[1]) << c.name;
        // The event holds the velocity before the bounce: -4 along y in the elastic row, where the
        // particle itself already moves at +4.
        EXPECT_EQ(c.velocity.y, event.velocity[1]) << c.name;
    }
}

TEST_F(CollisionModuleTests, PlanesComeFromLiveTransformsAndMoveIntoLocalSpace)
{
    GameObject& wall = MakeObject("Wall");
    // With the normal (0, 1, 0), a plane through y = 2 has the distance -2, since 2 + distance =
    // 0.
    wall.GetTransform().SetPosition(Vector3f(0, 2, 0));
    GameObject* gone = &MakeObject("Gone");
    CollisionModule module(kMemParticles);
    module.planes[1] = PPtr<Transform>(&gone->GetTransform());
    module.planes[4] = PPtr<Transform>(&wall.GetTransform());
    // Destroyed after the module took its reference, so slot 1 is set but leads to no live object.
    // PrepareFrame has to leave it out, and the wall from slot 4 becomes plane 0: plane indices
    // are not slot indices.
    DestroyGameObjectHierarchy(*gone);
    module.PrepareFrame();
    ASSERT_EQ(1u, module.GetPlanes().size());
    EXPECT_EQ(Vector3f(0, 1, 0), module.GetPlanes()[0].normal);
    EXPECT_FLOAT_EQ(-2.0f, module.GetPlanes()[0].distance);
    // A system simulating locally, moved up by 3: the plane sits at y = -1 in its space.
    settings.moveWithTransform = kSimulationSpaceLocal;
    playback.simulationMatrix.SetTranslate(Vector3f(0, 3, 0));
    playback.inverseSimulationMatrix.SetTranslate(Vector3f(0, -3, 0));
    module.PlanesToLocal(settings, playback);
    // World y = 2 is 2 - 3 = -1 in the system's space, and -1 + distance = 0 gives 1.
    EXPECT_NEAR(1.0f, module.GetPlanes()[0].distance, 1e-6f);
    module.ReleasePlanes();
    EXPECT_TRUE(module.GetPlanes().empty());
}

// Records which particles each query asked about and reports no hits.
class RecordingRaycast : public IRaycast
{
public:
    // A block carries four particle indices, and a lane whose index is end or more does not belong
    // to the query, so it is not recorded.
    void CollideParticles(const float[4], const ParticleCollisionQueryBlock* blocks, size_t count, int32_t end, const ParticleCollisionOptions&,
        std::vector<ParticleCollisionRecord>&, std::vector<ParticleColliderForce>&, bool&) const override
    {
        for (size_t b = 0; b < count; ++b)
            for (int lane = 0; lane < 4; ++lane)
                if (blocks[b].index[lane] < end)
                    queried.push_back(blocks[b].index[lane]);
    }
    bool Raycast(const Ray&, float, int, int, RaycastHit&) const override { return false; }
    void RaycastAll(const Ray&, float, int, int, std::vector<RaycastHit>&) const override {}
    GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }
    void AddForcesAtPositions(std::vector<ParticleColliderForce>&) override {}
    void TestParticleTriggers(ParticleTriggerBlock*, size_t, const Zizav::Component* const*, int) const override {}
    // Mutable because CollideParticles is const. It grows over successive queries until the test
    // clears it.
    mutable std::vector<int32_t> queried;
};

TEST_F(CollisionModuleTests, WorldQueriesFollowTheBudgetWindowAndTheCacheServesTheRest)
{
    RecordingRaycast raycast;
    IRaycast* before = GetIRaycast();
    SetIRaycast(&raycast);
    const auto range = [](int from, int to) {
        std::vector<int32_t> r;
        for (int i = from; i < to; ++i)
            r.push_back(i);
        return r;
    };
    ParticleBuffer p;
    p.Resize(20);
    for (size_t i = 0; i < 20; ++i)
    {
        p.startSize[0][i] = 0.2f;
        p.invStartLifetime[i] = 1.0f;
        p.velocity[1][i] = -1.0f;
    }
    CollisionModule module(kMemParticles);
    module.enabled = true;
    module.type = CollisionModule::kWorld;
    settings.moveWithTransform = kSimulationSpaceWorld;
    // High quality: every particle, no cache.
    module.PrepareFrame();
    EXPECT_EQ(nullptr, module.GetCache());
    module.Collide(Step(p), 0, 0.02f);
    EXPECT_EQ(range(0, 20), raycast.queried);
    // Medium: windows of the budget, one after the other.
    module.quality = CollisionModule::kMedium;
    module.PrepareFrame();
    EXPECT_NE(nullptr, module.GetCache());
    // With 20 particles and a budget of 8, each window starts where the last one ended. The third
    // is cut off at 20 and takes four particles instead of wrapping within the step; the fourth
    // starts again at 0.
    const std::vector<int32_t> windows[] = {range(0, 8), range(8, 16), range(16, 20), range(0, 8)};
    for (const std::vector<int32_t>& window : windows)
    {
        raycast.queried.clear();
        playback.collisionBudgetPadded = 8;
        module.Collide(Step(p), 0, 0.02f);
        EXPECT_EQ(window, raycast.queried);
    }
    // No budget: nothing queried.
    raycast.queried.clear();
    playback.collisionBudgetPadded = 0;
    module.Collide(Step(p), 0, 0.02f);
    EXPECT_TRUE(raycast.queried.empty());
    // The recorder is a local, so it must not stay registered past this function. The checks above
    // are EXPECTs, which do not return on failure, so this line is reached.
    SetIRaycast(before);
}

TEST_F(CollisionModuleTests, TheCacheKeysOnTheVoxelAndTheMotionsDirection)
{
    ParticleCollisionCache cache;
    const ParticleCollisionCache::Hit hit {Vector3f(0, 1, 0), Vector3f(1, 2, 3), 7, 9};
    cache.Insert(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, -1, 0), hit, 0.5f);
    struct Case
    {
        // Voxel size 0.5 gives cells 0.5 wide and 2 tall: y = 1.9 shares the cell of the inserted
        // 0.1, while y = 2.1 lies in the next. The motion counts by its main direction and not its
        // length, so (0.1, -2, 0) matches (0, -1, 0).
        Vector3f start, motion;
        bool found;
    };
    const Case cases[] = {
        {Vector3f(0.4f, 1.9f, 0.2f), Vector3f(0.1f, -2, 0), true}, // cells are four times as tall
        {Vector3f(0.6f, 0.1f, 0.1f), Vector3f(0, -1, 0), false},   // the next cell along x
        {Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0, 1, 0), false},    // upwards
        {Vector3f(0.1f, 0.1f, 0.1f), Vector3f(-2, -1, 0), false},  // mostly along -x
        {Vector3f(0.1f, 2.1f, 0.1f), Vector3f(0, -1, 0), false},
    };
    for (const Case& c : cases)
    {
        ParticleCollisionCache::Hit got {};
        EXPECT_EQ(c.found, cache.Lookup(c.start, c.motion, 0.5f, got)) << c.start.x << ", " << c.start.y;
        if (c.found)
        {
            EXPECT_EQ(9, got.bodyInstanceID);
        }
    }
}

TEST_F(CollisionModuleTests, LoadedValuesAreClampedAndOldFormsUpgraded)
{
    CollisionModule module(kMemParticles);
    // Out-of-range numbers go to the nearest end of their range: type 5 becomes 1 (kWorld) and
    // quality -1 becomes 0 (kHigh).
    module.type = 5;
    module.quality = -1;
    module.radiusScale = 0.0f;
    module.voxelSize = -1.0f;
    module.maxCollisionShapes = -3;
    // In the two-constants mode both ends are limited, here 2.5 to 2 and -1 to 0. Dampen has a
    // lower upper limit, 1.
    module.m_Bounce.ResetToMode(kMMCTwoConstants, 2.5f);
    module.m_Bounce.minScalar = -1.0f;
    module.m_Dampen.ResetToMode(kMMCScalar, 1.5f);
    module.Clamp();
    EXPECT_EQ(1, module.type);
    EXPECT_EQ(0, module.quality);
    EXPECT_EQ(0.0001f, module.radiusScale);
    EXPECT_EQ(0.0001f, module.voxelSize);
    EXPECT_EQ(0, module.maxCollisionShapes);
    EXPECT_EQ(2.0f, module.m_Bounce.scalar);
    EXPECT_EQ(0.0f, module.m_Bounce.minScalar);
    EXPECT_EQ(1.0f, module.m_Dampen.scalar);
}
}
