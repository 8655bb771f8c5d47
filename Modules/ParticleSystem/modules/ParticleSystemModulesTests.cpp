// The shape, velocity, rotation, size and texture-sheet modules inside a playing system: the
// core's emission and update call them in their order, and they load, save and animate.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/modules/ParticleSystemPropertyBinding.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CurveTransfers.h"

#include <cmath>

namespace
{
// Fixture for the tests that need a live system. Systems come from System() stopped, empty and
// without emission of their own, so a test decides with Emit how many particles exist and with
// Simulate how much time passes. Objects a test makes for itself must be added to m_Objects as
// well, since TearDown destroys what is in that list.
class ParticleModulePassTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override { ParticleSystem::RegisterClass(); }

    void TearDown() override
    {
        // The hierarchies go before the base class tears down, while the pointers in the list
        // still refer to live objects.
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        GameObjectTest::TearDown();
    }

    // Each call makes a new object with its own component, so one test can hold two independent
    // systems, as the write and read test does. The reference stays usable until TearDown destroys
    // the object.
    ParticleSystem& System()
    {
        GameObject& object = MakeObject("Emitter");
        m_Objects.push_back(&object);
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        ParticleSystemMainSettings& settings = system.GetSettings();
        // The automatic seed is switched off along with setting a fixed one, so that shape
        // positions and directions repeat from run to run.
        settings.autoRandomSeed = false;
        settings.randomSeed = 99;
        // With a rate of zero the Simulate calls add no particles, and the exact counts after
        // Emit(16) or Emit(3) hold through every step.
        system.GetModules().emission.rateOverTime.ResetToMode(kMMCScalar, 0.0f);
        system.Stop(false, kStopEmittingAndClear);
        return system;
    }

    // Objects to destroy at the end of the test, held as plain pointers. A test must not destroy
    // one of them itself while it is still listed.
    std::vector<GameObject*> m_Objects;
};

TEST_F(ParticleModulePassTests, ANewSystemEmitsFromItsDefaultConeAndTheOtherModulesWaitDisabled)
{
    ParticleSystem& system = System();
    const ParticleSystemModuleBlock& modules = system.GetModules();
    EXPECT_TRUE(modules.shape.enabled);
    EXPECT_EQ(ShapeType::Cone, modules.shape.type);
    EXPECT_EQ(25.0f, modules.shape.angle);
    // A braced list in a range-based for needs one element type, so each module's address is cast
    // to the common base pointer.
    for (const ParticleSystemModule* module : {static_cast<const ParticleSystemModule*>(&modules.size), static_cast<const ParticleSystemModule*>(&modules.rotation),
             static_cast<const ParticleSystemModule*>(&modules.uv), static_cast<const ParticleSystemModule*>(&modules.velocity),
             static_cast<const ParticleSystemModule*>(&modules.sizeBySpeed), static_cast<const ParticleSystemModule*>(&modules.rotationBySpeed)})
        EXPECT_FALSE(module->enabled);
    system.Play(false);
    system.Emit(40);
    ParticleBuffer& p = system.GetParticles();
    // This check is fatal because the loop below would pass without testing anything if no
    // particle had been emitted.
    ASSERT_EQ(40u, p.Count());
    // The start speed a new system has without being set here; the velocity bound below depends on
    // it.
    const float speed = 5.0f;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        // Distance from the cone's axis, which runs along z. Particles are born on the base disc
        // of radius 1 in the plane z = 0, and have not moved yet because no step has run.
        const float r = std::sqrt(p.position[0][i] * p.position[0][i] + p.position[1][i] * p.position[1][i]);
        EXPECT_LE(r, 1.0f + 1e-4f);
        EXPECT_NEAR(0.0f, p.position[2][i], 1e-5f);
        // A direction leans at most 25 degrees away from z, so the z part of the velocity is at
        // least 5 * cos(25°), about 4.53. The small allowance covers rounding.
        EXPECT_GE(p.velocity[2][i], speed * std::cos(25.0f * 3.14159265f / 180.0f) - 1e-3f);
    }
}

TEST_F(ParticleModulePassTests, ModulesShapeSizeSpinAndPushLivingParticles)
{
    ParticleSystem& system = System();
    ParticleSystemModuleBlock& modules = system.GetModules();
    // Without a start speed the velocity module is the sole cause of movement, which lets the test
    // compare each particle with its birth point.
    modules.initial.startSpeed.ResetToMode(kMMCScalar, 0.0f);
    modules.initial.startLifetime.ResetToMode(kMMCScalar, 2.0f);
    modules.initial.startSize.ResetToMode(kMMCScalar, 0.5f);
    modules.shape.type = ShapeType::Sphere;
    modules.shape.radius.value = 3.0f;
    modules.size.enabled = true; // the default ramp from 0 to the start size
    modules.rotation.enabled = true;
    modules.rotation.curve.ResetToMode(kMMCScalar, 2.0f);
    // No particle may have its spin direction flipped, otherwise some would end at -1 rad instead
    // of the expected 1 rad.
    modules.initial.randomizeRotationDirection = 0.0f;
    modules.velocity.enabled = true;
    modules.velocity.y.ResetToMode(kMMCScalar, 1.0f);
    modules.velocity.speedModifier.ResetToMode(kMMCScalar, 2.0f);
    system.Play(false);
    system.Emit(16);
    ParticleBuffer& p = system.GetParticles();
    ASSERT_EQ(16u, p.Count());
    std::vector<Vector3f> born;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        // The sphere scatters the particles, so their birth points are recorded to check
        // displacement later instead of absolute positions.
        born.emplace_back(p.position[0][i], p.position[1][i], p.position[2][i]);
        EXPECT_LE(std::sqrt(Dot(born.back(), born.back())), 3.0f * 1.002f);
        // The size is already evaluated at emission, before any step: the ramp starts at 0, so the
        // current size is 0 although the start size is 0.5.
        EXPECT_EQ(0.0f, p.currentSize[0][i]);
    }
    const float dt = 0.1f;
    // Five steps of 0.1 s give the half second that the expectations below are worked out for.
    for (int step = 0; step < 5; ++step)
        system.Simulate(dt, false, false, true);
    ASSERT_EQ(16u, p.Count());
    for (size_t i = 0; i < p.Count(); ++i)
    {
        // Half a second of a two-second life: a quarter of the start size.
        EXPECT_NEAR(0.25f, p.agePercent[i] * 0.01f, 1e-5f);
        EXPECT_NEAR(0.5f * 0.25f, p.currentSize[0][i], 1e-5f);
        // 2 rad/s for the whole half second (start rotation 0).
        EXPECT_NEAR(1.0f, p.rotation[2][i], 1e-4f);
        // 1 unit/s upwards, doubled by the speed modifier.
        EXPECT_NEAR(born[i].y + 1.0f, p.position[1][i], 1e-4f);
        // The push is along y and nothing else moves the particle, so x must still be the birth
        // value.
        EXPECT_NEAR(born[i].x, p.position[0][i], 1e-5f);
    }
}

TEST_F(ParticleModulePassTests, ParticlesRecordTrailsAndOutliveTheirLifeUntilTheTrailsFade)
{
    ParticleSystem& system = System();
    ParticleSystemModuleBlock& modules = system.GetModules();
    // With the shape off, the particles fly straight along z from the origin, so distance
    // travelled can be read directly from z.
    modules.shape.enabled = false;
    modules.initial.startSpeed.ResetToMode(kMMCScalar, 10.0f);
    modules.initial.startLifetime.ResetToMode(kMMCScalar, 0.5f);
    TrailModule& trail = modules.trail;
    trail.enabled = true;
    // This makes a particle whose life has ended stay in the buffer for its trail; the second half
    // of the test depends on it.
    trail.dieWithParticles = false;
    trail.minVertexDistance = 0.5f;
    trail.lifetime.ResetToMode(kMMCScalar, 0.4f); // 0.2 s of a 0.5 s life
    system.Play(false);
    system.Emit(3);
    // Twenty steps of 0.02 s reach 0.4 s, still inside the 0.5 s life, so these checks see living
    // particles.
    for (int i = 0; i < 20; ++i)
        system.Simulate(0.02f, false, false, true);
    ParticleBuffer& p = system.GetParticles();
    ASSERT_TRUE(p.UsesTrails());
    ASSERT_EQ(3u, p.Count());
    // 0.4 s at 10 units a second in steps of 0.2: a point every third step (more than 0.5
    // units), those of the last 0.2 s kept.
    for (size_t i = 0; i < p.Count(); ++i)
    {
        EXPECT_NEAR(4.0f, p.position[2][i], 1e-3f);
        // Points lie three steps apart, which is 0.06 s or 0.6 units. A window of 0.2 s spans 0.2
        // / 0.06, about 3.3 intervals, so three or four points are alive depending on where the
        // window falls.
        EXPECT_GE(p.trails.count[i], 3u);
        EXPECT_LE(p.trails.count[i], 4u);
        const ParticleTrails& t = p.trails;
        EXPECT_LE(t.Point(i, t.newest[i]).z, 4.0f + 1e-3f);
        // A point 0.2 s old was recorded near z = 4 - 10 * 0.2 = 2. The extra half unit allows for
        // one that is just about to expire.
        EXPECT_GE(t.Point(i, t.oldest[i]).z, 2.0f - 0.5f);
    }
    // Past their life the particles stay where they ended while the points fade, then leave.
    for (int i = 0; i < 10; ++i)
        system.Simulate(0.02f, false, false, true);
    // At 0.6 s the life of 0.5 s is over, but the last points were laid less than 0.2 s ago, so
    // the particles still count.
    ASSERT_EQ(3u, p.Count());
    // The age field doubles as a marker here: a held particle carries this exact value in place of
    // a percentage, so code that reads ages has to tell the two apart.
    EXPECT_EQ(ParticleBuffer::kHeldForTrail, p.agePercent[0]);
    // A held particle must no longer be moved by its velocity; at 10 units a second one more step
    // would shift it by 0.2.
    const float rest = p.position[2][0];
    system.Simulate(0.02f, false, false, true);
    EXPECT_NEAR(rest, p.position[2][0], 1e-5f);
    // These steps bring the total to 0.92 s. Points laid by the end of life at 0.5 s expire by
    // about 0.7 s, after which nothing holds the particles.
    for (int i = 0; i < 15; ++i)
        system.Simulate(0.02f, false, false, true);
    EXPECT_EQ(0, system.GetParticleCount());
    // Trails off: the history goes.
    trail.enabled = false;
    // The buffer is empty by now, so a new particle is emitted and stepped to have the system run
    // with the trail module disabled.
    system.Emit(1);
    system.Simulate(0.02f, false, false, true);
    EXPECT_FALSE(system.GetParticles().UsesTrails());
}

// A trail takes its point where the step leaves the particle: after a plane pushed it back
// out, not where it had gone into the plane.
TEST_F(ParticleModulePassTests, TrailsTakeTheirPointsAfterCollisions)
{
    ParticleSystem& system = System();
    ParticleSystemModuleBlock& modules = system.GetModules();
    modules.shape.enabled = false;
    modules.initial.startSpeed.ResetToMode(kMMCScalar, 10.0f);
    // Long enough that the particle cannot die during the 0.3 s of the test, since every step
    // reads index 0.
    modules.initial.startLifetime.ResetToMode(kMMCScalar, 5.0f);
    modules.initial.startSize.ResetToMode(kMMCScalar, 0.2f);
    modules.trail.enabled = true;
    // With no minimum distance each step leaves a point, so the newest one can be compared with
    // the particle after every step.
    modules.trail.minVertexDistance = 0.0f;
    // A wall facing the particles at z = 1.5.
    GameObject& wall = MakeObject("Wall");
    m_Objects.push_back(&wall);
    wall.GetTransform().SetPosition(Vector3f(0, 0, 1.5f));
    // A turn of -90 degrees about x takes the local up axis (0, 1, 0) to (0, 0, -1), which points
    // from the wall back towards the emitter at the origin.
    wall.GetTransform().SetRotation(Quaternionf(-std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)));
    modules.collision.enabled = true;
    modules.collision.planes[0] = PPtr<Transform>(&wall.GetTransform());
    system.Play(false);
    system.Emit(1);
    ParticleBuffer& p = system.GetParticles();
    bool bounced = false;
    // Fifteen steps at 0.2 units each would carry an unhindered particle to z = 3, well beyond the
    // wall at 1.5, so the collision happens partway and both the approach and the return are
    // checked.
    for (int i = 0; i < 15; ++i)
    {
        system.Simulate(0.02f, false, false, true);
        ASSERT_EQ(1u, p.Count());
        ASSERT_GT(p.trails.count[0], 0u);
        // Remembers whether the velocity ever turned back. Without it the test would also pass if
        // the particle never met the wall.
        bounced = bounced || p.velocity[2][0] < 0.0f;
        // The newest index is looked up again in each step, because recording a point can move it.
        const TrailPoint& newest = p.trails.Point(0, p.trails.newest[0]);
        EXPECT_NEAR(p.position[2][0], newest.z, 1e-5f) << "step " << i;
    }
    EXPECT_TRUE(bounced);
}

// Changes settings across the modules, writes the system to bytes and reads them into a second
// system. Curves set to two constants are compared by mode, the scalar ones by value.
TEST_F(ParticleModulePassTests, TheModulesSettingsSurviveAWriteAndARead)
{
    ParticleSystem& system = System();
    ParticleSystemModuleBlock& modules = system.GetModules();
    modules.shape.type = ShapeType::Donut;
    modules.shape.arc.mode = kMultiModeBurstSpread;
    modules.shape.arc.speed.ResetToMode(kMMCScalar, 3.0f);
    modules.shape.m_Scale = Vector3f(1, 2, 3);
    modules.size.enabled = true;
    modules.size.separateAxes = true;
    modules.size.z.ResetToMode(kMMCTwoConstants, 2.0f);
    modules.rotation.enabled = true;
    modules.rotationBySpeed.range = Vector2f(1, 4);
    modules.velocity.enabled = true;
    modules.velocity.inWorldSpace = true;
    modules.uv.enabled = true;
    modules.uv.tilesX = 4;
    modules.uv.cycles = 3.0f;
    modules.sizeBySpeed.range = Vector2f(0.5f, 2.0f);
    modules.noise.enabled = true;
    modules.noise.octaves = 3;
    modules.noise.remapY.ResetToMode(kMMCTwoConstants, 0.5f);
    modules.collision.enabled = true;
    modules.collision.type = CollisionModule::kWorld;
    modules.collision.quality = CollisionModule::kLow;
    modules.collision.m_Bounce.ResetToMode(kMMCScalar, 0.25f);
    modules.collision.collidesWith.m_Bits = 5;
    // Mode and vectors are set at different indices, 1 and [0][3], so a transfer that mixed up
    // streams or components would show.
    modules.customData.mode[1] = CustomDataModule::kModeColor;
    modules.customData.vectors[0][3].ResetToMode(kMMCScalar, 7.0f);
    modules.externalForces.enabled = true;
    modules.externalForces.multiplier = -2.0f;
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    system.TransferWrite(write);

    // The target is a fresh system with its own defaults, so the changed values can reach it only
    // through the bytes.
    ParticleSystem& copy = System();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy.TransferRead(read);
    const ParticleSystemModuleBlock& m = copy.GetModules();
    EXPECT_EQ(ShapeType::Donut, m.shape.type);
    EXPECT_EQ(kMultiModeBurstSpread, m.shape.arc.mode);
    EXPECT_EQ(3.0f, m.shape.arc.speed.scalar);
    EXPECT_EQ(Vector3f(1, 2, 3), m.shape.m_Scale);
    EXPECT_TRUE(m.size.enabled && m.size.separateAxes);
    EXPECT_EQ(kMMCTwoConstants, m.size.z.minMaxState);
    EXPECT_TRUE(m.rotation.enabled);
    EXPECT_EQ(Vector2f(1, 4), m.rotationBySpeed.range);
    EXPECT_TRUE(m.velocity.enabled && m.velocity.inWorldSpace);
    EXPECT_TRUE(m.uv.enabled);
    EXPECT_EQ(4, m.uv.tilesX);
    EXPECT_EQ(3.0f, m.uv.cycles);
    EXPECT_EQ(Vector2f(0.5f, 2.0f), m.sizeBySpeed.range);
    EXPECT_TRUE(m.noise.enabled);
    EXPECT_EQ(3, m.noise.octaves);
    EXPECT_EQ(kMMCTwoConstants, m.noise.remapY.minMaxState);
    EXPECT_TRUE(m.collision.enabled);
    EXPECT_EQ(CollisionModule::kWorld, m.collision.type);
    EXPECT_EQ(CollisionModule::kLow, m.collision.quality);
    EXPECT_EQ(0.25f, m.collision.m_Bounce.scalar);
    EXPECT_EQ(5u, m.collision.collidesWith.m_Bits);
    EXPECT_EQ(CustomDataModule::kModeColor, m.customData.mode[1]);
    EXPECT_EQ(7.0f, m.customData.vectors[0][3].scalar);
    EXPECT_TRUE(m.externalForces.enabled);
    EXPECT_EQ(-2.0f, m.externalForces.multiplier);
}

TEST_F(ParticleModulePassTests, AnimatedModulePathsWriteWithTheirClamps)
{
    ParticleSystem& system = System();
    const ParticleSystemPropertyBinding binding;
    // Resolves an animation path as playback would: the path becomes a generic binding, which is
    // then bound to a value of this system. The checks do not stop the test, and their message
    // names the path that failed.
    const auto bound = [&](const char* path) {
        GenericBinding generic {0, false};
        BoundCurve curve {};
        EXPECT_TRUE(binding.GenerateBinding(EngineString(path), false, generic)) << path;
        curve.targetObject = &system;
        EXPECT_NE(nullptr, binding.BindValue(system, generic, curve)) << path;
        return curve;
    };
    // One write through a bound path and the value expected when it is read back through the same
    // binding.
    struct Case
    {
        const char* path;
        float written;
        float read;
    };
    // Flags turn on by magnitude: 0.0005 and -0.0009 read as 0, -0.002 and 0.002 as 1.
    // NoiseModule.damping differs, as 0.0005 already turns it on. Integers drop their fraction
    // (2.7 gives 2), NaN becomes 0, and 1e10 stops at the largest int, 2147483647, which as a
    // float reads 2147483648. Limits belong to the individual property: startSpeed stops at
    // 100000, while a force of -300000 passes unchanged.
    const Case cases[] = {
        {"ShapeModule.m_Scale.y", -2.0f, 0.0f},
        {"ShapeModule.enabled", 0.0005f, 0.0f},
        {"ShapeModule.arc.value", 400.0f, 360.0f},
        {"ShapeModule.radius.value", 0.0f, 0.01f},
        {"ShapeModule.m_MeshMaterialIndex", 2.7f, 2.0f},
        {"ShapeModule.m_MeshMaterialIndex", 1e10f, 2147483648.0f},
        {"ShapeModule.m_MeshMaterialIndex", -5.0f, 0.0f},
        {"ShapeModule.m_MeshMaterialIndex", NAN, 0.0f},
        {"VelocityModule.enabled", -0.002f, 1.0f},
        {"VelocityModule.speedModifier.scalar", 3.0f, 3.0f},
        {"RotationModule.curve.scalar", 1.5f, 1.5f},
        {"RotationBySpeedModule.range.y", -2.0f, 0.0f},
        {"SizeModule.z.minScalar", 0.25f, 0.25f},
        {"SizeBySpeedModule.range.x", -2.0f, 0.0f},
        {"UVModule.frameOverTime.scalar", 1.5f, 0.9999f},
        {"UVModule.startFrame.minScalar", -0.2f, 0.0f},
        {"ColorModule.enabled", 0.002f, 1.0f},
        {"ColorModule.gradient.maxColor.g", 0.25f, 0.25f},
        {"ColorBySpeedModule.range.x", -1.0f, 0.0f},
        {"ClampVelocityModule.dampen", 2.0f, 1.0f},
        {"ClampVelocityModule.magnitude.minScalar", -3.0f, 0.0f},
        {"ClampVelocityModule.drag.scalar", 200000.0f, 100000.0f},
        {"TrailModule.lifetime.scalar", 1.5f, 1.0f},
        {"TrailModule.dieWithParticles", 0.0005f, 0.0f},
        {"TrailModule.colorOverTrail.maxColor.a", 0.5f, 0.5f},
        {"TrailModule.widthOverTrail.minScalar", -1.0f, 0.0f},
        {"NoiseModule.enabled", 0.0005f, 0.0f},
        {"NoiseModule.damping", 0.0005f, 1.0f},
        {"NoiseModule.frequency", 0.0f, 0.0001f},
        {"NoiseModule.octaveScale", 7.0f, 4.0f},
        {"NoiseModule.strengthY.minScalar", -250000.0f, -100000.0f},
        {"NoiseModule.sizeAmount.scalar", -4.0f, -4.0f},
        {"CollisionModule.m_Bounce.scalar", 2.5f, 2.0f},
        {"CollisionModule.m_Dampen.minScalar", -1.0f, 0.0f},
        {"CollisionModule.m_EnergyLossOnCollision.scalar", 1.5f, 1.0f},
        {"CollisionModule.radiusScale", 0.0f, 0.0001f},
        {"CollisionModule.maxKillSpeed", -3.0f, 0.0f},
        {"CollisionModule.collidesWithDynamic", 0.0005f, 0.0f},
        {"CustomDataModule.vector1_2.scalar", -3.0f, -3.0f},
        {"CustomDataModule.color1.maxColor.a", 2.0f, 2.0f},
        {"CustomDataModule.enabled", -0.002f, 1.0f},
        {"ExternalForcesModule.multiplier", -1.0f, -1.0f},
        {"ExternalForcesModule.enabled", 0.002f, 1.0f},
        {"LightsModule.intensityCurve.scalar", -1.0f, 0.0f},
        {"LightsModule.ratio", 3.0f, 1.0f},
        {"LightsModule.sizeAffectsRange", 0.0005f, 0.0f},
        {"looping", 0.0005f, 0.0f},
        {"looping", -1.0f, 1.0f},
        {"InitialModule.randomizeRotationDirection", -0.5f, 0.0f},
        {"InitialModule.startLifetime.minScalar", 0.00005f, 0.0001f},
        {"InitialModule.startSize.scalar", -3.0f, 0.0f},
        {"InitialModule.startSpeed.minScalar", 200000.0f, 100000.0f},
        {"InitialModule.gravityModifier.minScalar", -200000.0f, -100000.0f},
        {"InitialModule.startRotation.minScalar", -7.0f, -7.0f},
        {"InitialModule.startColor.maxColor.b", 0.25f, 0.25f},
        {"EmissionModule.rateOverTime.scalar", -4.0f, 0.0f},
        {"EmissionModule.m_Bursts.Array.data[2].cycleCount", -1.5f, 0.0f},
        {"EmissionModule.m_Bursts.Array.data[2].time", -1.0f, 0.0f},
        {"EmissionModule.enabled", 0.0005f, 0.0f},
        {"ForceModule.randomizePerFrame", 0.5f, 1.0f},
        {"ForceModule.randomizePerFrame", -0.0009f, 0.0f},
        {"ForceModule.z.minScalar", -300000.0f, -300000.0f},
        {"InheritVelocityModule.enabled", 3.0f, 1.0f},
        {"InheritVelocityModule.enabled", 0.0005f, 0.0f},
        {"InheritVelocityModule.m_Curve.scalar", 200000.0f, 100000.0f},
    };
    // The cases share one system and run in order, so a path listed several times overwrites its
    // earlier value. Each is read back before the next write, and what remains at the end is
    // checked below.
    for (const Case& c : cases)
    {
        const BoundCurve curve = bound(c.path);
        binding.SetFloatValue(curve, c.written);
        EXPECT_FLOAT_EQ(c.read, binding.GetFloatValue(curve)) << c.path;
    }
    // Reading the fields directly shows that the writes reached the modules. Shape was enabled by
    // default, so the write of 0.0005 really switched it off.
    EXPECT_FALSE(system.GetModules().shape.enabled);
    EXPECT_EQ(0.0f, system.GetModules().shape.m_Scale.y);
    // In the path vector1_2 the first number picks the vector and the second its component.
    EXPECT_EQ(-3.0f, system.GetModules().customData.vectors[1][2].scalar);
    EXPECT_EQ(2.0f, system.GetModules().customData.color[1].maxColor.a);
    // A written curve scalar rescales the curve.
    MinMaxCurve& size = system.GetModules().size.curve;
    size.ResetToMode(kMMCCurve, 1.0f);
    // The curve rises from 0 to its scalar, so halfway it gives 0.5 * 4 = 2.
    binding.SetFloatValue(bound("SizeModule.curve.scalar"), 4.0f);
    EXPECT_NEAR(2.0f, size.Evaluate(0.5f, 0.0f), 1e-5f);
    // Four keys assigned in place leave the split-cubic flag as it was: a minimum written alone
    // keeps it, a scalar written rebuilds it.
    MinMaxCurve& force = system.GetModules().force.y;
    force.ResetToMode(kMMCCurve, 1.0f);
    ASSERT_TRUE(force.IsSplitCubic());
    const Keyframe four[4] = {Keyframe(0.0f, 1.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 1.0f), Keyframe(1.0f, 1.0f)};
    // Assign changes the keys directly, without passing through the code that works out the flag,
    // so the flag still describes the earlier keys.
    force.AcquireMaxCurve().curve.Assign(four, four + 4);
    binding.SetFloatValue(bound("ForceModule.y.minScalar"), 2.0f);
    EXPECT_TRUE(force.IsSplitCubic());
    binding.SetFloatValue(bound("ForceModule.y.scalar"), 3.0f);
    EXPECT_FALSE(force.IsSplitCubic());
    // Not every serialized setting can be animated: the shape type transfers with the module, yet
    // its path yields no binding.
    GenericBinding generic {0, false};
    EXPECT_FALSE(binding.GenerateBinding(EngineString("ShapeModule.type"), false, generic));
}
}

namespace
{
// Counts that must stay positive are raised to 1 whenever they are transferred.
TEST(ParticleModuleTransfers, TileAndRibbonCountsOfZeroOrBelowBecomeOne)
{
    struct Case
    {
        int32_t stored, read;
    };
    // Zero and a negative count are both raised, 1 is the lowest value left alone, and 5 shows
    // that valid counts pass through.
    for (const Case& c : {Case {0, 1}, Case {-3, 1}, Case {1, 1}, Case {5, 5}})
    {
        UVModule uv(kMemParticles);
        uv.tilesX = c.stored;
        uv.tilesY = c.stored;
        TrailModule trail(kMemParticles);
        trail.ribbonCount = c.stored;
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        // Both modules go into the same buffer one after the other, so the reads below must follow
        // the same order, UV first and trail second.
        uv.Transfer(write);
        trail.Transfer(write);
        // The write applies the rule to the values in memory as well.
        EXPECT_EQ(c.read, uv.tilesX) << c.stored;
        UVModule readUV(kMemParticles);
        TrailModule readTrail(kMemParticles);
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        readUV.Transfer(read);
        readTrail.Transfer(read);
        EXPECT_EQ(c.read, readUV.tilesX) << c.stored;
        EXPECT_EQ(c.read, readUV.tilesY) << c.stored;
        EXPECT_EQ(c.read, readTrail.ribbonCount) << c.stored;
    }
}
}
