// The trigger module without colliders and with all actions ignored, its clamps; the actions
// against real colliders are shown by the booted particle modules test.
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/modules/TriggerModule.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Stands in for the physics scene. A particle counts as inside a collider when its height is below
// zero, and the other queries find nothing.
class BelowGroundRaycast : public IRaycast
{
public:
    void CollideParticles(const float[4], const ParticleCollisionQueryBlock*, size_t, int32_t, const ParticleCollisionOptions&,
        std::vector<ParticleCollisionRecord>&, std::vector<ParticleColliderForce>&, bool&) const override
    {
    }
    bool Raycast(const Ray&, float, int, int, RaycastHit&) const override { return false; }
    void RaycastAll(const Ray&, float, int, int, std::vector<RaycastHit>&) const override {}
    GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }
    void AddForcesAtPositions(std::vector<ParticleColliderForce>&) override {}
    // Each block carries four lanes, and current[1] holds their heights. The test is strict:
    // height -1 sets bit 0 of the lane's result, while height 0 leaves the result as the caller
    // passed it.
    void TestParticleTriggers(ParticleTriggerBlock* blocks, size_t count, const Zizav::Component* const* colliders, int colliderCount) const override
    {
        shapes.assign(colliders, colliders + colliderCount);
        for (size_t b = 0; b < count; ++b)
            for (int lane = 0; lane < 4; ++lane)
                if (blocks[b].current[1][lane] < 0.0f)
                    blocks[b].result[lane] |= 1;
    }
    // Mutable because TestParticleTriggers is const in the interface yet records the collider list
    // here.
    mutable std::vector<const Zizav::Component*> shapes;
};

class TriggerModuleTests : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // The previous raycaster must be saved before the stub replaces it, or TearDown has
        // nothing to restore.
        m_Before = GetIRaycast();
        SetIRaycast(&raycast);
        settings.moveWithTransform = kSimulationSpaceWorld;
    }
    void TearDown() override
    {
        // Restored while the fixture still lives: the global points at its raycast member, which
        // dies with it.
        SetIRaycast(m_Before);
        GameObjectTest::TearDown();
    }
    // Particles at the given heights, at rest.
    void Place(ParticleBuffer& p, const std::vector<float>& heights)
    {
        p.Resize(heights.size());
        for (size_t i = 0; i < heights.size(); ++i)
        {
            p.position[1][i] = heights[i];
            p.startSize[0][i] = 1.0f;
            // Age runs from 0 to 100 percent, so 10 is a living particle and a later 100 shows a
            // kill.
            p.agePercent[i] = 10.0f;
            p.invStartLifetime[i] = 1.0f;
        }
    }
    BelowGroundRaycast raycast;
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState playback;

private:
    IRaycast* m_Before = nullptr;
};

TEST_F(TriggerModuleTests, WithoutCollidersOnlyTheExitOfThoseInsideActs)
{
    TriggerModule module(kMemParticles);
    module.enabled = true;
    module.inside = TriggerModule::kIgnore;
    module.exit = TriggerModule::kKill;
    ParticleBuffer p;
    p.SetUsesTriggerInside(true);
    Place(p, {1.0f, -1.0f, 2.0f});
    p.triggerWasInside[1] = 1;
    module.ProcessTriggers(settings, playback, p, 0, 0.1f);
    // Only particle 1 was marked inside. With no collider set it counts as outside, despite its
    // height of -1, so the exit action raises its age from 10 to 100 and its mark is cleared.
    // Particles 0 and 2 were never inside and keep their age.
    EXPECT_EQ(10.0f, p.agePercent[0]);
    EXPECT_EQ(100.0f, p.agePercent[1]);
    EXPECT_EQ(10.0f, p.agePercent[2]);
    EXPECT_EQ(0u, p.triggerWasInside[1]);
    // All actions ignored: not even the inside state is kept.
    TriggerModule idle(kMemParticles);
    idle.inside = TriggerModule::kIgnore;
    ParticleBuffer q;
    Place(q, {-1.0f});
    idle.ProcessTriggers(settings, playback, q, 0, 0.1f);
    EXPECT_FALSE(q.UsesTriggerInside());
    // A particle held past its end for its trail is not killed a second time.
    ParticleBuffer held;
    held.SetUsesTriggerInside(true);
    Place(held, {1.0f, 1.0f});
    held.agePercent[1] = ParticleBuffer::kHeldForTrail;
    held.triggerWasInside[0] = held.triggerWasInside[1] = 1;
    module.ProcessTriggers(settings, playback, held, 0, 0.1f);
    // Both particles leave in the same call. The first one's kill proves that the exit action ran,
    // so the second one's unchanged marker is not just a pass that did nothing.
    EXPECT_EQ(100.0f, held.agePercent[0]);
    EXPECT_EQ(ParticleBuffer::kHeldForTrail, held.agePercent[1]);
    TriggerModule loaded(kMemParticles);
    // One value below its range and one above it: the radius scale is raised from 0 to 0.0001, and
    // the action 7 is lowered to 2.
    loaded.radiusScale = 0.0f;
    loaded.enter = 7;
    loaded.Clamp();
    EXPECT_EQ(0.0001f, loaded.radiusScale);
    EXPECT_EQ(2, loaded.enter);
}
}
