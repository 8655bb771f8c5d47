#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/ParticleFrameUpdate.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
class SubEmitterTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override { ParticleSystem::RegisterClass(); }

    void TearDown() override
    {
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        GameObjectTest::TearDown();
    }

    // A world-space system at position, emitting nothing by itself, its particles starting at
    // its origin at rest.
    ParticleSystem& System(const char* name, const Vector3f& position)
    {
        GameObject& object = MakeObject(name);
        m_Objects.push_back(&object);
        object.GetTransform().SetPosition(position);
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        ParticleSystemMainSettings& settings = system.GetSettings();
        settings.autoRandomSeed = false;
        settings.randomSeed = 5;
        settings.moveWithTransform = kSimulationSpaceWorld;
        ParticleSystemModuleBlock& modules = system.GetModules();
        modules.emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
        modules.shape.enabled = false;
        modules.initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
        system.Stop(false, kStopEmittingAndClear);
        return system;
    }

    static void Link(ParticleSystem& parent, ParticleSystem& sub, int type, int properties)
    {
        SubModule& module = parent.GetModules().sub;
        module.enabled = true;
        SubEmitterData data;
        data.emitter = &sub;
        data.type = type;
        data.properties = properties;
        module.subEmitters.push_back(data);
    }

    // The parent's deaths burst into the child and the shared system; the child's deaths burst
    // into the shared system too, one level deeper: four from each child death, one into the
    // shared system from each death of either.
    struct TwoParents
    {
        ParticleSystem* parent;
        ParticleSystem* child;
        ParticleSystem* shared;
    };
    TwoParents TwoParentsIntoShared()
    {
        ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
        parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
        ParticleSystem& child = System("Child", Vector3f(0, 0, 0));
        child.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
        child.GetModules().emission.burstCount = 1;
        child.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 4.0f);
        ParticleSystem& shared = System("Shared", Vector3f(0, 0, 0));
        shared.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
        shared.GetModules().emission.burstCount = 1;
        shared.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
        Link(parent, shared, SubEmitterType::Death, 0);
        Link(parent, child, SubEmitterType::Death, 0);
        Link(child, shared, SubEmitterType::Death, 0);
        return TwoParents {&parent, &child, &shared};
    }

    std::vector<GameObject*> m_Objects;
};

TEST_F(SubEmitterTests, TheListGivesEachUsableSystemOncePerKindInKindOrder)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    ParticleSystem& x = System("X", Vector3f(0, 0, 0));
    ParticleSystem& y = System("Y", Vector3f(0, 0, 0));
    ParticleSystem& hidden = System("Hidden", Vector3f(0, 0, 0));
    hidden.GetGameObject().SetActive(false);
    SubModule& module = parent.GetModules().sub;
    module.subEmitters.push_back(SubEmitterData());
    EXPECT_EQ(0, module.GetSubEmittersCount());
    module.subEmitters.clear();
    Link(parent, y, SubEmitterType::Death, 1);
    Link(parent, x, SubEmitterType::Birth, 2);
    Link(parent, x, SubEmitterType::Birth, 4);
    Link(parent, hidden, SubEmitterType::Collision, 0);
    ParticleSystem* systems[4] = {};
    int32_t properties[4] = {};
    int births = -1, collisions = -1, deaths = -1;
    ASSERT_EQ(2, module.GetSubEmitters(systems, properties, births, collisions, deaths));
    EXPECT_EQ(&x, systems[0]);
    EXPECT_EQ(&y, systems[1]);
    EXPECT_EQ(1, births);
    EXPECT_EQ(0, collisions);
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(1, properties[1]);
    EXPECT_TRUE(module.AnyInheritsSize());
    module.enabled = false;
    EXPECT_EQ(0, module.GetSubEmitters(systems, properties, births, collisions, deaths));
}

// A list longer than the scratch kept on the stack gives the same answer: each system once per
// kind, the first listing's properties kept.
TEST_F(SubEmitterTests, ALongListGivesEachSystemOncePerKind)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    ParticleSystem& x = System("X", Vector3f(0, 0, 0));
    ParticleSystem& y = System("Y", Vector3f(0, 0, 0));
    for (const size_t length : {size_t(6), size_t(400)})
    {
        SubModule& module = parent.GetModules().sub;
        module.subEmitters.clear();
        for (size_t i = 0; i < length; ++i)
            Link(parent, i % 2 == 0 ? x : y, i % 3 == 0 ? SubEmitterType::Death : SubEmitterType::Birth, int(i % 4 == 0 ? 1 : 2));
        ASSERT_EQ(int(length), module.GetSubEmittersCount());
        std::vector<ParticleSystem*> systems(length);
        std::vector<int32_t> properties(length);
        int births = 0, collisions = 0, deaths = 0;
        ASSERT_EQ(4, module.GetSubEmitters(systems.data(), properties.data(), births, collisions, deaths)) << length;
        EXPECT_EQ(2, births);
        EXPECT_EQ(0, collisions);
        EXPECT_EQ(2, deaths);
        const bool xFirst = x.GetInstanceID() < y.GetInstanceID();
        ParticleSystem* const expected[4] = {xFirst ? &x : &y, xFirst ? &y : &x, xFirst ? &x : &y, xFirst ? &y : &x};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(expected[i], systems[size_t(i)]) << length << " " << i;
        // x's first birth listing is entry 2 (properties 2); its first death listing entry 0 (1).
        EXPECT_EQ(2, properties[xFirst ? 0 : 1]) << length;
        EXPECT_EQ(1, properties[xFirst ? 2 : 3]) << length;
    }
}

TEST_F(SubEmitterTests, BirthSubEmittersSpawnAtTheirParticlesWhileTheyLive)
{
    ParticleSystem& parent = System("Parent", Vector3f(3, 0, 0));
    parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 1.0f);
    parent.GetModules().initial.startColor.maxColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    ParticleSystem& trail = System("Trail", Vector3f(0, 0, 0));
    // 20 a second, and a burst of 3 when the parent particle starts it.
    EmissionModule& emission = trail.GetModules().emission;
    emission.rateOverTime.ResetToMode(kMMCScalar, 20.0f);
    emission.burstCount = 1;
    emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 3.0f);
    trail.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
    Link(parent, trail, SubEmitterType::Birth, SubEmitterProperties::InheritColor);
    ParticleSystem& late = System("Late", Vector3f(0, 0, 0));
    late.GetSettings().startDelay.ResetToMode(kMMCScalar, 2.0f);
    late.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 50.0f);
    Link(parent, late, SubEmitterType::Birth, 0);
    parent.Play(false);
    parent.Emit(1);
    for (int i = 0; i < 25; ++i)
        parent.Simulate(0.02f, false, false, true);
    // Half a second of 20 a second, plus the burst.
    EXPECT_NEAR(13, trail.GetParticleCount(), 1);
    EXPECT_EQ(0, late.GetParticleCount());
    // Driven by its parent, it may neither be fast-forwarded nor sleep while unseen.
    EXPECT_TRUE(trail.GetPlayback().proceduralBroken);
    ParticleBuffer& p = trail.GetParticles();
    for (size_t i = 0; i < p.Count(); ++i)
    {
        EXPECT_NEAR(3.0f, p.position[0][i], 1e-4f);
        EXPECT_EQ(0xFF0000FFu, p.color[i]) << std::hex << p.color[i];
    }
    // Its own rate does not emit: the parent particle is gone after its second.
    for (int i = 0; i < 50; ++i)
        parent.Simulate(0.02f, false, false, true);
    EXPECT_EQ(0, parent.GetParticleCount());
    const int after = trail.GetParticleCount();
    EXPECT_NEAR(23, after, 1);
    parent.Simulate(0.5f, false, false, true);
    EXPECT_EQ(after, trail.GetParticleCount());
}

// A birth sub-emitter that does not loop spawns for its duration after its parent particle
// starts it, however long that particle lives on.
TEST_F(SubEmitterTests, ABirthSubEmitterThatDoesNotLoopStopsAfterItsDuration)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 4.0f);
    ParticleSystem& brief = System("Brief", Vector3f(0, 0, 0));
    brief.GetSettings().looping = false;
    brief.GetSettings().lengthInSec = 0.5f;
    brief.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 20.0f);
    brief.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
    Link(parent, brief, SubEmitterType::Birth, 0);
    parent.Play(false);
    parent.Emit(1);
    for (int i = 0; i < 75; ++i)
        parent.Simulate(0.02f, false, false, true);
    ASSERT_EQ(1, parent.GetParticleCount());
    // Half a second at 20 a second.
    EXPECT_NEAR(10, brief.GetParticleCount(), 1);
}

// A birth sub-emitter's rate over distance spawns along the way its parent particle moves, before
// its rate over time.
TEST_F(SubEmitterTests, ABirthSubEmitterSpawnsOverTheDistanceItsParticleMoves)
{
    struct Case
    {
        float speed;
        float perUnit;
        float perSecond;
        int spawns;
    };
    // Half a second of steps of 0.02 s.
    const Case cases[] = {
        {10.0f, 4.0f, 0.0f, 20},
        {0.0f, 4.0f, 0.0f, 0},
        {10.0f, 0.0f, 0.0f, 0},
        {10.0f, 4.0f, 10.0f, 25},
        {2.0f, 0.5f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, " << c.perUnit << " a unit, " << c.perSecond << " a second");
        ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
        parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
        parent.GetModules().initial.startSpeed.ResetToMode(kMMCScalar, c.speed);
        ParticleSystem& puffs = System("Puffs", Vector3f(0, 0, 0));
        puffs.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
        puffs.GetModules().emission.rateOverDistance.ResetToMode(kMMCScalar, c.perUnit);
        puffs.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, c.perSecond);
        puffs.GetModules().emission.burstCount = 0;
        Link(parent, puffs, SubEmitterType::Birth, 0);
        parent.Play(false);
        parent.Emit(1);
        for (int i = 0; i < 25; ++i)
            parent.Simulate(0.02f, false, false, true);
        EXPECT_NEAR(c.spawns, puffs.GetParticleCount(), 1);
        for (ParticleSystem* system : {&parent, &puffs})
            system->Stop(false, kStopEmittingAndClear);
    }
}

// Particles emitted inside a step have lived part of it already: their birth events cover that
// part too, so each one bursts into the child once, the first step after its emission included.
TEST_F(SubEmitterTests, ParticlesEmittedDuringAStepBurstAtTheirBirth)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 5.0f);
    parent.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 10.0f);
    ParticleSystem& spark = System("Spark", Vector3f(0, 0, 0));
    spark.GetModules().emission.burstCount = 1;
    spark.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
    spark.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
    Link(parent, spark, SubEmitterType::Birth, 0);
    parent.Play(false);
    for (int i = 0; i < 10; ++i)
    {
        parent.Simulate(0.1f, false, false, true);
        EXPECT_EQ(parent.GetParticleCount(), spark.GetParticleCount()) << "step " << i;
    }
    EXPECT_NEAR(10, parent.GetParticleCount(), 1);
}

// Each parent particle carries the fraction of a spawn its birth sub-emitter's rate left over
// into its next step, so a rate changed meanwhile spawns from what was carried, not from a
// count over the particle's whole life at the new rate.
TEST_F(SubEmitterTests, ABirthSubEmitterCarriesEachParticlesSpawnFractionIntoItsNextStep)
{
    struct Case
    {
        const char* name;
        float firstRate;
        float firstStep;
        float secondRate;
        float secondStep;
        int firstSpawns;
        float firstFraction;
        int secondSpawns;
        float secondFraction;
    };
    const Case cases[] = {
        // Half a spawn carried, then 0.6 more at the slower rate: one spawn.
        {"slower", 10.0f, 0.05f, 1.0f, 0.6f, 0, 0.5f, 1, 0.1f},
        // 0.62 carried, then half a spawn at the faster rate: one spawn.
        {"faster", 1.0f, 0.62f, 10.0f, 0.05f, 0, 0.62f, 1, 0.12f},
        // An unchanged rate spawns what its rate gives over both steps.
        {"steady", 12.0f, 0.05f, 12.0f, 0.05f, 0, 0.6f, 1, 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
        parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 5.0f);
        ParticleSystem& puff = System("Puff", Vector3f(0, 0, 0));
        puff.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
        EmissionModule& emission = puff.GetModules().emission;
        emission.rateOverTime.ResetToMode(kMMCScalar, c.firstRate);
        Link(parent, puff, SubEmitterType::Birth, 0);
        parent.Play(false);
        parent.Emit(1);
        parent.Simulate(c.firstStep, false, false, false);
        const ParticleBuffer& p = parent.GetParticles();
        ASSERT_EQ(1u, p.Count());
        ASSERT_TRUE(p.UsesBirthEmitAccumulators());
        EXPECT_EQ(c.firstSpawns, puff.GetParticleCount());
        EXPECT_NEAR(c.firstFraction, p.birthEmitAccumulator[0][0], 1e-3f);
        emission.rateOverTime.ResetToMode(kMMCScalar, c.secondRate);
        parent.Simulate(c.secondStep, false, false, false);
        EXPECT_EQ(c.firstSpawns + c.secondSpawns, puff.GetParticleCount());
        EXPECT_NEAR(c.secondFraction, p.birthEmitAccumulator[0][0], 1e-3f);
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        m_Objects.clear();
    }
}

// Only the first two birth sub-emitters keep a fraction per particle; a later one starts each
// step from the fraction its rate gives at the particle's time, so 0.6 of a spawn's worth of
// time spawns there while the first two carry it.
TEST_F(SubEmitterTests, BirthSubEmittersPastTheSecondTakeTheirFractionFromTheTime)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 5.0f);
    std::vector<ParticleSystem*> subs;
    for (const char* name : {"First", "Second", "Third"})
    {
        ParticleSystem& sub = System(name, Vector3f(0, 0, 0));
        sub.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
        sub.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 20.0f);
        subs.push_back(&sub);
    }
    // Listed by instance ID, as the module sorts them.
    std::sort(subs.begin(), subs.end(), [](const ParticleSystem* a, const ParticleSystem* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (ParticleSystem* sub : subs)
        Link(parent, *sub, SubEmitterType::Birth, 0);
    parent.Play(false);
    parent.Emit(1);
    // One step, shorter than the longest step a simulation takes.
    parent.Simulate(0.03f, false, false, false);
    EXPECT_EQ(0, subs[0]->GetParticleCount());
    EXPECT_EQ(0, subs[1]->GetParticleCount());
    EXPECT_EQ(1, subs[2]->GetParticleCount());
    const ParticleBuffer& p = parent.GetParticles();
    EXPECT_NEAR(0.6f, p.birthEmitAccumulator[0][0], 1e-3f);
    EXPECT_NEAR(0.6f, p.birthEmitAccumulator[1][0], 1e-3f);
}

// The carried fractions follow their particles when others die and the last moves into the gap.
TEST(ParticleDataBirthAccumulators, FollowTheirParticleWhenAnotherDies)
{
    ParticleBuffer p;
    p.Resize(3);
    p.SetUsesBirthEmitAccumulators();
    for (size_t i = 0; i < 3; ++i)
    {
        p.birthEmitAccumulator[0][i] = 0.1f * float(i + 1);
        p.birthEmitAccumulator[1][i] = 0.5f + 0.1f * float(i + 1);
    }
    p.KillParticle(0);
    ASSERT_EQ(2u, p.Count());
    EXPECT_FLOAT_EQ(0.3f, p.birthEmitAccumulator[0][0]);
    EXPECT_FLOAT_EQ(0.8f, p.birthEmitAccumulator[1][0]);
    EXPECT_FLOAT_EQ(0.2f, p.birthEmitAccumulator[0][1]);
    // A particle added afterwards carries nothing yet.
    p.Resize(3);
    EXPECT_EQ(0.0f, p.birthEmitAccumulator[0][2]);
    EXPECT_EQ(0.0f, p.birthEmitAccumulator[1][2]);
}

TEST_F(SubEmitterTests, DeathSubEmittersBurstWhereTheirParticlesDieWithTheirSizeAndLifetime)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    InitialModule& initial = parent.GetModules().initial;
    initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
    initial.startSize.ResetToMode(kMMCScalar, 3.0f);
    initial.startSpeed.ResetToMode(kMMCScalar, 10.0f);
    ParticleSystem& pop = System("Pop", Vector3f(0, 0, 0));
    pop.GetModules().emission.burstCount = 1;
    pop.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 4.0f);
    pop.GetModules().initial.startSize.ResetToMode(kMMCScalar, 0.5f);
    Link(parent, pop, SubEmitterType::Death, SubEmitterProperties::InheritSize | SubEmitterProperties::InheritLifetime);
    parent.Play(false);
    parent.Emit(2);
    for (int i = 0; i < 3; ++i)
        parent.Simulate(0.02f, false, false, true);
    EXPECT_EQ(0, pop.GetParticleCount());
    // The step in which they die.
    for (int i = 0; i < 4 && parent.GetParticleCount() > 0; ++i)
        parent.Simulate(0.02f, false, false, true);
    ASSERT_EQ(0, parent.GetParticleCount());
    ASSERT_EQ(8, pop.GetParticleCount());
    ParticleBuffer& p = pop.GetParticles();
    for (size_t i = 0; i < p.Count(); ++i)
    {
        // Along the parent's forward axis at 10 units a second for its 0.1 s.
        EXPECT_NEAR(1.0f, p.position[2][i], 0.2f + 1e-4f);
        EXPECT_NEAR(1.5f, p.startSize[0][i], 1e-5f);
        // The parent had nothing left of its life: the shortest lifetime there is.
        EXPECT_LE(p.StartLifetime(i), 0.05f);
    }
}

TEST_F(SubEmitterTests, SubEmittersDriveSubEmittersOfTheirOwnAndLoopsAreCut)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
    ParticleSystem& child = System("Child", Vector3f(0, 0, 0));
    child.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
    child.GetModules().emission.burstCount = 1;
    child.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 4.0f);
    ParticleSystem& grandchild = System("Grandchild", Vector3f(0, 0, 0));
    grandchild.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
    grandchild.GetModules().emission.burstCount = 1;
    grandchild.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 2.0f);
    // The child's ribbons split by parent particle: its particles carry their parent's key.
    child.GetModules().trail.enabled = true;
    child.GetModules().trail.mode = TrailMode::Ribbon;
    child.GetModules().trail.splitSubEmitterRibbons = true;
    Link(parent, child, SubEmitterType::Death, 0);
    Link(child, grandchild, SubEmitterType::Death, 0);
    // A loop back to the top is not followed.
    Link(grandchild, parent, SubEmitterType::Death, 0);
    parent.Play(false);
    parent.Emit(2);
    int most = 0;
    for (int i = 0; i < 20; ++i)
    {
        parent.Simulate(0.02f, false, false, true);
        if (child.GetParticleCount() == 8)
        {
            const ParticleBuffer& p = child.GetParticles();
            ASSERT_TRUE(p.UsesSubEmitterParent());
            std::set<uint32_t> parents(p.subEmitterParent.begin(), p.subEmitterParent.end());
            EXPECT_EQ(2u, parents.size());
        }
        most = std::max(most, child.GetParticleCount());
    }
    // Two parent deaths of four each, and two grandchild particles where each of those died.
    EXPECT_EQ(8, most);
    EXPECT_EQ(0, child.GetParticleCount());
    EXPECT_EQ(16, grandchild.GetParticleCount());
    EXPECT_EQ(0, parent.GetParticleCount());
}

TEST_F(SubEmitterTests, ASystemTwoParentsSpawnIntoTakesBothSpawnsAndMovesOncePerStep)
{
    const TwoParents systems = TwoParentsIntoShared();
    ParticleSystem& parent = *systems.parent;
    ParticleSystem& shared = *systems.shared;
    parent.Play(false);
    parent.Emit(2);
    for (int i = 0; i < 20; ++i)
        parent.Simulate(0.02f, false, false, true);
    // Two from the parent's two deaths, one from each of the child's eight.
    EXPECT_EQ(10, shared.GetParticleCount());
    // Aged once per step: none is older than the 0.4 s of the whole run, a 25th of its life.
    const ParticleBuffer& p = shared.GetParticles();
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_LE(p.agePercent[i], 4.0f + 1e-3f) << i;
}

// The frame's update: every listed system is scheduled, each sub-emitter after its parents.
void UpdateFrame(float dt)
{
    particlesystem_internal::ActiveParticleSystems::Get().deltaTime = dt;
    particlesystem_internal::ActiveParticleSystems::Get().unscaledDeltaTime = dt;
    ParticleFrameUpdate::Update();
    ParticleFrameUpdate::Finish();
}

// A particle that outlives its life for its trail died once: the frames that follow, with the
// trigger module's message among them, burst nothing more from it.
TEST_F(SubEmitterTests, AParticleHeldForItsTrailBurstsItsDeathOnceThroughTheFramesTriggerMessages)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    ParticleSystemModuleBlock& modules = parent.GetModules();
    modules.initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
    modules.initial.startSpeed.ResetToMode(kMMCScalar, 10.0f);
    TrailModule& trail = modules.trail;
    trail.enabled = true;
    trail.dieWithParticles = false;
    trail.minVertexDistance = 0.01f;
    trail.lifetime.ResetToMode(kMMCScalar, 1.0f);
    ParticleSystem& pop = System("Pop", Vector3f(0, 0, 0));
    pop.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
    pop.GetModules().emission.burstCount = 1;
    pop.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
    Link(parent, pop, SubEmitterType::Death, 0);
    for (bool triggers : {false, true})
    {
        SCOPED_TRACE(triggers);
        modules.trigger.enabled = triggers;
        for (ParticleSystem* system : {&parent, &pop})
            system->Stop(false, kStopEmittingAndClear);
        parent.Play(false);
        parent.Emit(1);
        bool held = false;
        for (int frame = 0; frame < 20; ++frame)
        {
            UpdateFrame(0.02f);
            held = held || (parent.GetParticleCount() == 1 && parent.GetParticles().agePercent[0] > 100.0f);
        }
        EXPECT_TRUE(held);
        EXPECT_EQ(0, parent.GetParticleCount());
        EXPECT_EQ(1, pop.GetParticleCount());
    }
}

TEST_F(SubEmitterTests, TheFrameUpdatesASystemTwoParentsSpawnIntoOnceAfterTheDeeperParent)
{
    // As above, through the frame's schedule: the parent at depth 0 and the child at depth 1
    // both burst into the shared system, which is listed once, after the child.
    const TwoParents systems = TwoParentsIntoShared();
    ParticleSystem& parent = *systems.parent;
    ParticleSystem& child = *systems.child;
    ParticleSystem& shared = *systems.shared;
    for (bool mainThread : {false, true})
    {
        SCOPED_TRACE(mainThread);
        particlesystem_internal::ActiveParticleSystems::Get().mainThreadUpdates = mainThread;
        for (ParticleSystem* system : {&parent, &child, &shared})
            system->Stop(false, kStopEmittingAndClear);
        parent.Play(false);
        parent.Emit(2);
        ScopedLogCapture log;
        int most = 0;
        for (int i = 0; i < 20; ++i)
        {
            UpdateFrame(0.02f);
            most = std::max(most, child.GetParticleCount());
            // A sub-emitter plays while its parent reaches it, and emits nothing of its own.
            EXPECT_TRUE(shared.GetPlayback().updatedAsSubEmitter);
            EXPECT_TRUE(shared.GetPlayback().stopEmitting);
        }
        EXPECT_TRUE(log.Errors().empty());
        EXPECT_EQ(8, most);
        EXPECT_EQ(10, shared.GetParticleCount());
        const ParticleBuffer& p = shared.GetParticles();
        for (size_t i = 0; i < p.Count(); ++i)
            EXPECT_LE(p.agePercent[i], 4.0f + 1e-3f) << i;
    }
    particlesystem_internal::ActiveParticleSystems::Get().mainThreadUpdates = false;
}

TEST_F(SubEmitterTests, ASubEmitterOfTwoRootsIsReportedEveryFrameAndStillMovesOncePerFrame)
{
    // Two systems that no one spawns into both burst into one system at their particles'
    // deaths: the second finds the shared system's update of the frame already scheduled.
    ParticleSystem& first = System("First", Vector3f(0, 0, 0));
    ParticleSystem& second = System("Second", Vector3f(0, 0, 0));
    ParticleSystem& shared = System("Shared", Vector3f(0, 0, 0));
    for (ParticleSystem* root : {&first, &second})
    {
        root->GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.05f);
        Link(*root, shared, SubEmitterType::Death, 0);
    }
    shared.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
    shared.GetModules().emission.burstCount = 1;
    shared.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 2.0f);
    first.Play(false);
    second.Play(false);
    first.Emit(1);
    second.Emit(1);
    // Both deaths spawn: the first root's spawns in its frame, the second's one frame later.
    ScopedLogCapture log;
    for (int i = 0; i < 10; ++i)
        UpdateFrame(0.02f);
    EXPECT_EQ(4, shared.GetParticleCount());
    // Aged once a frame: none is older than the ten frames.
    const ParticleBuffer& p = shared.GetParticles();
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_LE(p.agePercent[i], 2.0f + 1e-3f) << i;
    int reported = 0;
    for (const CapturedLog& entry : log.Logs())
    {
        EXPECT_EQ("Sub-emitters must be children of the system that spawns them", entry.message);
        EXPECT_EQ(second.GetInstanceID(), entry.instanceID);
        ++reported;
    }
    EXPECT_EQ(10, reported);
}

TEST_F(SubEmitterTests, TwoSystemsThatSpawnIntoEachOtherAreStillUpdatedInTheFrame)
{
    // Each lists the other: once both are playing, each is the other's sub-emitter, and the
    // first of them in the list is updated as the root. It emits one particle a frame, each of
    // which bursts three into the other as it dies.
    ParticleSystem& first = System("First", Vector3f(0, 0, 0));
    ParticleSystem& second = System("Second", Vector3f(0, 0, 0));
    first.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.05f);
    first.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 50.0f);
    first.GetModules().emission.burstCount = 0;
    second.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
    second.GetModules().emission.burstCount = 1;
    second.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 3.0f);
    Link(first, second, SubEmitterType::Death, 0);
    Link(second, first, SubEmitterType::Death, 0);
    first.Play(false);
    for (int i = 0; i < 20; ++i)
        UpdateFrame(0.02f);
    EXPECT_GE(static_cast<int>(particlesystem_internal::ActiveParticleSystems::Get().systems.size()), 2);
    // About one death a frame from the third frame on.
    EXPECT_NEAR(3 * 17, second.GetParticleCount(), 6);
    const ParticleBuffer& p = first.GetParticles();
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_LE(p.agePercent[i], 100.0f) << i;
}

TEST_F(SubEmitterTests, ASystemListedUnderTwoKindsSpawnsForBoth)
{
    // Each of two particles bursts one at its birth and one at its death into the same system.
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 0.1f);
    ParticleSystem& sparks = System("Sparks", Vector3f(0, 0, 0));
    sparks.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 10.0f);
    sparks.GetModules().emission.burstCount = 1;
    sparks.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
    sparks.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
    Link(parent, sparks, SubEmitterType::Death, 0);
    Link(parent, sparks, SubEmitterType::Birth, 0);
    parent.Play(false);
    parent.Emit(2);
    int births = 0;
    for (int i = 0; i < 20; ++i)
    {
        parent.Simulate(0.02f, false, false, true);
        if (i == 1)
            births = sparks.GetParticleCount();
    }
    EXPECT_EQ(2, births);
    EXPECT_EQ(0, parent.GetParticleCount());
    EXPECT_EQ(4, sparks.GetParticleCount());
}

TEST_F(SubEmitterTests, CollisionSubEmittersBurstFromEachParticlesOwnGenerator)
{
    ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
    parent.GetModules().initial.startSpeed.ResetToMode(kMMCScalar, 10.0f);
    // A plane across the parent's forward axis at z = 0.5, facing back.
    GameObject& wall = MakeObject("Wall");
    m_Objects.push_back(&wall);
    wall.GetTransform().SetPosition(Vector3f(0, 0, 0.5f));
    wall.GetTransform().SetRotation(Quaternionf(-std::sin(0.7853982f), 0, 0, std::cos(0.7853982f)));
    CollisionModule& collision = parent.GetModules().collision;
    collision.enabled = true;
    collision.planes[0] = PPtr<Transform>(&wall.GetTransform());
    ParticleSystem& sparks = System("Sparks", Vector3f(0, 0, 0));
    EmissionModule& emission = sparks.GetModules().emission;
    emission.burstCount = 1;
    emission.bursts[0].countCurve.ResetToMode(kMMCTwoConstants, 6.0f);
    emission.bursts[0].countCurve.minScalar = 1.0f;
    Link(parent, sparks, SubEmitterType::Collision, 0);
    parent.Play(false);
    parent.Emit(5);
    // From (the particle's seed + the system's seed), the first draw picks within [1, 6].
    int expected = 0;
    const ParticleBuffer& p = parent.GetParticles();
    for (size_t i = 0; i < p.Count(); ++i)
        expected += 1 + static_cast<int>(XorShift128::FromSeed(p.randomSeed[i] + 5u).Next() % 6u);
    for (int i = 0; i < 4; ++i)
        parent.Simulate(0.02f, false, false, true);
    EXPECT_EQ(5, parent.GetParticleCount());
    EXPECT_EQ(expected, sparks.GetParticleCount());
}

// A child spawned in one step of its parent's frame moves on from there through the rest of
// the frame: a spark as fast as its parent particle stands where that particle stands at the
// frame's end, or would stand had it lived on. A child that would be dead by then is not made.
TEST_F(SubEmitterTests, AChildStandsWhereItWouldBeAtTheFramesEndMovingOnFromItsEvent)
{
    struct Case
    {
        const char* name;
        int type;
        float frame;
        float childLifetime;
        bool made;
    };
    const Case cases[] = {
        {"death at 60 fps", SubEmitterType::Death, 1.0f / 60.0f, 10.0f, true},
        {"death at 20 fps", SubEmitterType::Death, 0.05f, 10.0f, true},
        {"death at 10 fps", SubEmitterType::Death, 0.1f, 10.0f, true},
        {"collision at 60 fps", SubEmitterType::Collision, 1.0f / 60.0f, 10.0f, true},
        {"collision at 20 fps", SubEmitterType::Collision, 0.05f, 10.0f, true},
        {"collision at 10 fps", SubEmitterType::Collision, 0.1f, 10.0f, true},
        {"birth at 60 fps", SubEmitterType::Birth, 1.0f / 60.0f, 10.0f, true},
        {"birth at 10 fps", SubEmitterType::Birth, 0.1f, 10.0f, true},
        // The death falls in the first of two steps of 0.025 s: the rest of the frame is longer
        // than the child lives, or as long.
        {"death at 20 fps, shorter than the rest of the frame", SubEmitterType::Death, 0.05f, 0.02f, false},
        {"death at 20 fps, as long as the rest of the frame", SubEmitterType::Death, 0.05f, 0.025f, false},
    };
    const float speed = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
        InitialModule& initial = parent.GetModules().initial;
        initial.startLifetime.ResetToMode(kMMCScalar, c.type == SubEmitterType::Death ? 0.06f : 10.0f);
        initial.startSpeed.ResetToMode(kMMCScalar, speed);
        initial.startSize.ResetToMode(kMMCScalar, 0.01f);
        if (c.type == SubEmitterType::Collision)
        {
            // A plane across the parent's forward axis at z = 0.6, facing back: the particle
            // meets it in its third step of 0.025 s, or its fourth of a 60th of a second.
            GameObject& wall = MakeObject("Wall");
            m_Objects.push_back(&wall);
            wall.GetTransform().SetPosition(Vector3f(0, 0, 0.6f));
            wall.GetTransform().SetRotation(Quaternionf(-std::sin(0.7853982f), 0, 0, std::cos(0.7853982f)));
            CollisionModule& collision = parent.GetModules().collision;
            collision.enabled = true;
            collision.planes[0] = PPtr<Transform>(&wall.GetTransform());
        }
        ParticleSystem& spark = System("Spark", Vector3f(0, 0, 0));
        spark.GetModules().initial.startSpeed.ResetToMode(kMMCScalar, speed);
        spark.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, c.childLifetime);
        spark.GetModules().emission.burstCount = 1;
        spark.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
        Link(parent, spark, c.type, 0);
        parent.Play(false);
        if (c.type == SubEmitterType::Birth)
        {
            // Its own burst at its start, inside the first frame's first step.
            parent.GetModules().emission.burstCount = 1;
            parent.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
        }
        else
            parent.Emit(1);
        float elapsed = 0.0f;
        int frames = 0;
        for (; frames < 30 && spark.GetParticleCount() == 0 && (c.made || parent.GetParticleCount() > 0); ++frames)
        {
            UpdateFrame(c.frame);
            elapsed += c.frame;
        }
        if (!c.made)
        {
            EXPECT_EQ(0, parent.GetParticleCount());
            EXPECT_EQ(0, spark.GetParticleCount()) << "frame " << frames;
        }
        else
        {
            ASSERT_EQ(1, spark.GetParticleCount());
            const ParticleBuffer& child = spark.GetParticles();
            Vector3f expected(0, 0, speed * elapsed);
            if (c.type != SubEmitterType::Death)
            {
                ASSERT_EQ(1, parent.GetParticleCount());
                const ParticleBuffer& p = parent.GetParticles();
                expected = Vector3f(p.position[0][0], p.position[1][0], p.position[2][0]);
            }
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(expected[a], child.position[a][0], 1e-4f) << "axis " << a << ", frame " << frames;
        }
        for (ParticleSystem* system : {&parent, &spark})
            system->Stop(false, kStopEmittingAndClear);
        UpdateFrame(c.frame);
    }
}

// A prewarm lasts as long as the longest run of lifetimes down the sub-emitters: a system starts
// with what its particles' deaths spawned, and what those spawned in turn, already there.
TEST_F(SubEmitterTests, APrewarmLastsAsLongAsTheLifetimesDownItsSubEmitters)
{
    for (const bool grandchildren : {false, true})
    {
        SCOPED_TRACE(grandchildren);
        ParticleSystem& parent = System("Parent", Vector3f(0, 0, 0));
        parent.GetSettings().looping = true;
        parent.GetSettings().prewarm = true;
        parent.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 1.0f);
        parent.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 10.0f);
        ParticleSystem& child = System("Child", Vector3f(0, 0, 0));
        child.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 5.0f);
        child.GetModules().emission.burstCount = 1;
        child.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
        Link(parent, child, SubEmitterType::Death, 0);
        ParticleSystem& grandchild = System("Grandchild", Vector3f(0, 0, 0));
        grandchild.GetModules().initial.startLifetime.ResetToMode(kMMCScalar, 3.0f);
        grandchild.GetModules().emission.burstCount = 1;
        grandchild.GetModules().emission.bursts[0].countCurve.ResetToMode(kMMCScalar, 1.0f);
        if (grandchildren)
            Link(child, grandchild, SubEmitterType::Death, 0);
        parent.Play(false);
        // Ten deaths a second: the child's five seconds of them, then the grandchild's three.
        EXPECT_NEAR(10, parent.GetParticleCount(), 2);
        EXPECT_NEAR(50, child.GetParticleCount(), 3);
        EXPECT_NEAR(grandchildren ? 30 : 0, grandchild.GetParticleCount(), 3);
        for (ParticleSystem* system : {&parent, &child, &grandchild})
            system->Stop(false, kStopEmittingAndClear);
    }
}

// Sub-emitter data of version 1: two references per kind.
struct StoredSubModule
{
    static const char* GetTypeString() { return "SubModule"; }
    int32_t birth;
    int32_t death1;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        PPtr<ParticleSystem> references[2] = {PPtr<ParticleSystem>::FromInstanceID(birth), PPtr<ParticleSystem>::FromInstanceID(death1)};
        transfer.Transfer(references[0], "subEmitterBirth");
        transfer.Transfer(references[1], "subEmitterDeath1");
    }
};

struct StoredEntry
{
    static const char* GetTypeString() { return "SubEmitterData"; }
    int32_t properties;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        PPtr<ParticleSystem> emitter;
        int32_t type = 2;
        transfer.Transfer(emitter, "emitter");
        transfer.Transfer(type, "type");
        transfer.Transfer(properties, "properties");
    }
};

template<class Stored, class Target>
void ReadStored(Stored& stored, Target& target)
{
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(stored, "Base");
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    read.Transfer(target, "Base");
}

TEST_F(SubEmitterTests, OlderDataBecomesTheListAndLosesTheLifetimeBit)
{
    ParticleSystem& a = System("A", Vector3f(0, 0, 0));
    ParticleSystem& b = System("B", Vector3f(0, 0, 0));
    StoredSubModule stored {a.GetInstanceID(), b.GetInstanceID()};
    SubModule module(kMemParticles);
    ReadStored(stored, module);
    ASSERT_EQ(2u, module.subEmitters.size());
    EXPECT_EQ(a.GetInstanceID(), module.subEmitters[0].emitter.GetInstanceID());
    EXPECT_EQ(SubEmitterType::Birth, module.subEmitters[0].type);
    EXPECT_EQ(b.GetInstanceID(), module.subEmitters[1].emitter.GetInstanceID());
    EXPECT_EQ(SubEmitterType::Death, module.subEmitters[1].type);
    StoredSubModule none {0, 0};
    ReadStored(none, module);
    ASSERT_EQ(1u, module.subEmitters.size());
    EXPECT_TRUE(module.subEmitters[0].emitter.IsNull());

    StoredEntry entry {15};
    SubEmitterData data;
    ReadStored(entry, data);
    EXPECT_EQ(7, data.properties);
    EXPECT_EQ(SubEmitterType::Death, data.type);
}
}
