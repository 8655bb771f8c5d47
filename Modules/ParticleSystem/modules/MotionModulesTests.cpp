// The velocity, rotation, size and texture-sheet modules on hand-made particle buffers against
// hand-computed values.
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CurveTransfers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Six seeds are not a multiple of four, so code that works in groups of four gets one full group
// and one group of two. The large values make seed plus salt overflow, which for uint32_t wraps
// modulo 2^32, and the expectations below rely on the same wrap.
constexpr uint32_t kModuleSeeds[] = {1u, 77u, 0xDEADBEEFu, 123456u, 9u, 4000000000u};
constexpr size_t kModuleCount = sizeof(kModuleSeeds) / sizeof(kModuleSeeds[0]);

// Particles of the seeds above, all of one age and velocity.
void FillModuleParticles(ParticleBuffer& p, float agePercent, const Vector3f& velocity = Vector3f(0, 0, 0))
{
    // The optional channels must be switched on before this call: the loop below reads uses3DSize
    // to decide how many size axes it may write, and the callers set their channel flags first for
    // the same reason.
    p.Resize(kModuleCount);
    for (size_t i = 0; i < kModuleCount; ++i)
    {
        p.randomSeed[i] = kModuleSeeds[i];
        p.agePercent[i] = agePercent;
        // The inverse of a 2 s lifetime, so agePercent 50 means 1 s lived and 80 means 1.6 s. The
        // expected displacements and turns of the tests rest on this value.
        p.invStartLifetime[i] = 0.5f;
        for (int a = 0; a < 3; ++a)
        {
            // The whole velocity goes into the particle's own part and the animated part starts at
            // 0, so whatever a module writes there can be compared directly with its expected
            // output.
            p.velocity[a][i] = velocity[a];
            p.animatedVelocity[a][i] = 0.0f;
        }
        // Start sizes are 2, 3 and 4 on x, y and z, so a mixed-up axis shows in the result.
        // Without 3D size only the x entry is written.
        for (int a = 0; a < (p.uses3DSize ? 3 : 1); ++a)
            p.startSize[a][i] = 2.0f + static_cast<float>(a);
    }
}

// At namespace scope because the log callback is a plain function with no argument through which a
// test could pass its own container. The contents outlive a test, so a user clears it before
// registering the callback.
std::vector<std::string> s_VelocityLog;
void CollectVelocityLog(const LogEntryData& entry, LogType, bool)
{
    // The text is copied into a string of its own, so the check after the update does not depend
    // on how long the log entry lives.
    s_VelocityLog.emplace_back(entry.message);
}

// One row of the velocity table: a frame (space, flag, turn, scale) and a curve setting. The
// minimum takes part in the expected value only for two constants.
struct VelocityCase
{
    const char* name;
    int space;
    bool inWorldSpace;
    float turnDegrees; // the emitter's turn about z
    Vector3f scale;
    int mode;
    Vector3f value, minimum;
};

// Each row is computed a second time by hand: first the velocity per axis from the curve mode,
// then its turn or scale into the simulation frame. The module must reach the same numbers in
// animatedVelocity.
TEST(VelocityModule, AddsItsVelocityInTheFrameOfItsSpace)
{
    // With the 90 degree turn, emitter (1, 0, 0) becomes world (0, 1, 0). For "local, world axes"
    // (1, 1, 1) is first scaled to (2, 3, 4) and then turned back by 90 degrees, giving (3, -2,
    // 4); turning before scaling would give other numbers.
    const VelocityCase cases[] = {
        {"local constant", kSimulationSpaceLocal, false, 0.0f, Vector3f(1, 1, 1), kMMCScalar, Vector3f(2, 0, 0), Vector3f(0, 0, 0)},
        {"world, emitter axes", kSimulationSpaceWorld, false, 90.0f, Vector3f(1, 1, 1), kMMCScalar, Vector3f(1, 0, 0), Vector3f(0, 0, 0)},
        {"world, world axes", kSimulationSpaceWorld, true, 90.0f, Vector3f(2, 3, 4), kMMCScalar, Vector3f(1, 1, 1), Vector3f(0, 0, 0)},
        {"local, world axes", kSimulationSpaceLocal, true, 90.0f, Vector3f(2, 3, 4), kMMCScalar, Vector3f(1, 1, 1), Vector3f(0, 0, 0)},
        {"custom, world axes", kSimulationSpaceCustom, true, 90.0f, Vector3f(2, 3, 4), kMMCScalar, Vector3f(1, 0, 0), Vector3f(0, 0, 0)},
        {"two constants", kSimulationSpaceLocal, false, 0.0f, Vector3f(1, 1, 1), kMMCTwoConstants, Vector3f(3, 1, -2), Vector3f(1, 5, 0)},
        {"curve", kSimulationSpaceLocal, false, 0.0f, Vector3f(1, 1, 1), kMMCCurve, Vector3f(4, -2, 0), Vector3f(0, 0, 0)},
        {"two curves", kSimulationSpaceLocal, false, 0.0f, Vector3f(1, 1, 1), kMMCTwoCurves, Vector3f(4, 2, 1), Vector3f(0, 0, 0)},
    };
    for (const VelocityCase& c : cases)
    {
        VelocityModule module(kMemParticles);
        module.enabled = true;
        module.inWorldSpace = c.inWorldSpace;
        MinMaxCurve* axes[3] = {&module.x, &module.y, &module.z};
        for (int a = 0; a < 3; ++a)
        {
            // The minimum is written after the reset, so the lower constant is the table's value
            // whatever the reset leaves in that field.
            axes[a]->ResetToMode(static_cast<uint16_t>(c.mode), c.value[a]);
            axes[a]->minScalar = c.minimum[a];
        }
        ParticleSystemMainSettings settings;
        settings.moveWithTransform = c.space;
        ParticleSystemRuntimeState playback;
        // The table holds degrees. The quaternion for a turn about z takes the sine and cosine of
        // half the angle in radians, so 90 degrees gives about 0.7071 for both.
        const float turn = c.turnDegrees * 3.14159265f / 180.0f;
        // The shift of 5 along x belongs to positions. A velocity has to be transformed as a
        // direction, so the shift must not appear in the result.
        playback.simulationMatrix.SetTRS(Vector3f(5, 0, 0), Quaternionf(0, 0, std::sin(turn / 2), std::cos(turn / 2)), Vector3f(1, 1, 1));
        InvertFull(playback.simulationMatrix, playback.inverseSimulationMatrix);
        // The matrix carries unit scale and the emitter's scale is handed over separately, so the
        // rows show which frames apply it: those with world axes do, the one with emitter axes
        // does not.
        playback.simulationScale = c.scale;
        ParticleBuffer p;
        FillModuleParticles(p, 50.0f);
        module.Update(settings, playback, p, 0, kModuleCount);
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            // Each particle has its own generator, seeded from its seed plus the module's salt,
            // and the axes take their draws in the order x, y, z. Changing that order or the salt
            // changes the velocity of every particle in a two-constants system.
            XorShift128 seeded = XorShift128::FromSeed(kModuleSeeds[i] + 0xE0FBD834u);
            Vector3f v;
            for (int a = 0; a < 3; ++a)
            {
                // A draw is taken for each axis even when the mode ignores it. That costs nothing
                // in accuracy, as the generator is local to this particle. For two constants 1 and
                // 3 a draw of 0.25 gives 1.5.
                const float r = seeded.NextFloat();
                // The default ramp gives half its scalar at age 0.5, both curves alike.
                v[a] = c.mode == kMMCScalar ? c.value[a] : c.mode == kMMCTwoConstants ? c.minimum[a] + r * (c.value[a] - c.minimum[a])
                                                                                      : 0.5f * c.value[a];
            }
            Vector3f expected = v;
            // Only the world space is tested by name. A custom space with world axes therefore
            // falls through to the last branch and is treated like a local one: scaled, then
            // turned by the inverse matrix. With emitter axes outside world space the value stays
            // as it is.
            if (c.space == kSimulationSpaceWorld && !c.inWorldSpace)
                expected = playback.simulationMatrix.MultiplyVector3(v);
            else if (c.space == kSimulationSpaceWorld)
                expected = Vector3f(v.x * c.scale.x, v.y * c.scale.y, v.z * c.scale.z);
            else if (c.inWorldSpace)
                expected = playback.inverseSimulationMatrix.MultiplyVector3(Vector3f(v.x * c.scale.x, v.y * c.scale.y, v.z * c.scale.z));
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(expected[a], p.animatedVelocity[a][i], 1e-5f) << c.name << " particle " << i << " axis " << a;
        }
    }
}

TEST(VelocityModule, ACurveWithoutPolynomialFormIntegratesPiecewiseAndMixedModesChangeNothing)
{
    // Four keys do not fit the two-segment form, twelve not the piecewise one either: each
    // integral must match the curve.
    VelocityModule module(kMemParticles);
    module.enabled = true;
    // The keys span 0.1 to 0.9 and the twelve below span 0.05 to 0.93. An age of 0.8 thus ends
    // inside the keys, while the integral from 0 also has to cover the stretch before the first
    // key.
    const std::vector<Keyframe> four = {Keyframe(0.1f, 1.0f), Keyframe(0.4f, -2.0f), Keyframe(0.7f, 3.0f), Keyframe(0.9f, 0.5f)};
    std::vector<Keyframe> twelve;
    for (int k = 0; k < 12; ++k)
        twelve.push_back(Keyframe(0.05f + 0.08f * static_cast<float>(k), k % 2 == 0 ? 1.0f : -0.5f));
    ParticleSystemMainSettings settings;
    settings.moveWithTransform = kSimulationSpaceLocal;
    ParticleSystemRuntimeState playback;
    const std::vector<Keyframe>* const keySets[] = {&four, &twelve};
    for (const std::vector<Keyframe>* keys : keySets)
    {
        SCOPED_TRACE(keys->size());
        // All three axes get the same curve, because the module only works when their modes agree;
        // the checks then look at x alone.
        for (MinMaxCurve* axis : {&module.x, &module.y, &module.z})
        {
            axis->ResetToMode(kMMCCurve, 2.0f);
            // The reset comes first and the keys replace its default curve. The polynomial form is
            // built last, since it is derived from the keys and would otherwise describe the old
            // ones.
            axis->AcquireMaxCurve().curve.Assign(keys->data(), keys->data() + keys->size());
            axis->BuildPolynomialForm();
        }
        // Guards the purpose of the test: if these keys fitted the split form, the checks below
        // would pass without ever reaching the other integration paths.
        ASSERT_FALSE(module.x.IsSplitCubic());
        ParticleBuffer p;
        FillModuleParticles(p, 80.0f);
        // Positions start at 0, so after the call the position is the displacement itself.
        for (int a = 0; a < 3; ++a)
            std::fill(p.position[a].begin(), p.position[a].end(), 0.0f);
        module.IntegrateFromBirth(settings, playback, p);
        // Lifetime 2 s at age 80 %: the midpoint sum of the curve over [0, 0.8], times 2 s.
        double integral = 0.0;
        // Over [0, 0.8] this gives steps of 0.0001 with the sample in the middle of each, the
        // first at 0.00005. The sum is independent of the closed-form integral it is compared
        // with, and fine enough for the tolerance of 0.002.
        const int steps = 8000;
        for (int k = 0; k < steps; ++k)
            integral += module.x.Evaluate((k + 0.5f) * 0.8f / steps, 0.0f) * (0.8 / steps);
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            // The velocity left behind is the curve's value at the present age, not an average
            // over the life so far.
            EXPECT_NEAR(module.x.Evaluate(0.8f, 0.0f), p.animatedVelocity[0][i], 1e-4f) << i;
            // The sum runs over normalized age; multiplying by the 2 s lifetime turns it into a
            // distance. The position has a wider tolerance than the velocity because the sum is
            // itself an approximation.
            EXPECT_NEAR(integral * 2.0, p.position[0][i], 2e-3) << i;
        }
    }
    // x in a curve mode with y and z constant: the batch keeps its start state.
    module.y.ResetToMode(kMMCScalar, 1.0f);
    module.z.ResetToMode(kMMCScalar, 1.0f);
    // A fresh buffer, filled with an animated velocity of 0, is needed here: the first one already
    // holds results, and an update that wrote nothing could not be told from one that wrote the
    // same again.
    ParticleBuffer q;
    FillModuleParticles(q, 80.0f);
    module.IntegrateFromBirth(settings, playback, q);
    for (size_t i = 0; i < kModuleCount; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(0.0f, q.animatedVelocity[a][i]) << i;
}

// Covers particles that appear partway through their life. IntegrateFromBirth has to leave both
// the velocity of the present age and the distance already covered, for each of the four curve
// modes.
TEST(VelocityModule, ParticlesCreatedWithAnAgeGetTheDisplacementAndVelocityOfTheirAge)
{
    struct Case
    {
        const char* name;
        int mode;
        float value, minimum;
    };
    // Lifetime 2 s at age 50 %: a constant v moves v x 1 s; the default ramp (0 to v) is at
    // v / 2 and has moved v x 0.5^2 / 2 x 2 s.
    const Case cases[] = {
        {"constant", kMMCScalar, 2.0f, 0.0f},
        {"two constants", kMMCTwoConstants, 3.0f, 1.0f},
        {"curve", kMMCCurve, 4.0f, 0.0f},
        {"two curves", kMMCTwoCurves, 4.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        VelocityModule module(kMemParticles);
        module.enabled = true;
        for (MinMaxCurve* axis : {&module.x, &module.y, &module.z})
        {
            axis->ResetToMode(static_cast<uint16_t>(c.mode), c.value);
            axis->minScalar = c.minimum;
            // IntegrateFromBirth works on the polynomial form, so it is built after the mode and
            // the constants are set.
            axis->BuildPolynomialForm();
        }
        ParticleSystemMainSettings settings;
        settings.moveWithTransform = kSimulationSpaceLocal;
        ParticleSystemRuntimeState playback;
        ParticleBuffer p;
        FillModuleParticles(p, 50.0f);
        // Starting at 1 rather than 0 shows that the displacement is added to the position and
        // does not replace it.
        for (int a = 0; a < 3; ++a)
            for (size_t i = 0; i < kModuleCount; ++i)
                p.position[a][i] = 1.0f;
        module.IntegrateFromBirth(settings, playback, p);
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            XorShift128 seeded = XorShift128::FromSeed(kModuleSeeds[i] + 0xE0FBD834u);
            for (int a = 0; a < 3; ++a)
            {
                const float r = seeded.NextFloat();
                const bool curve = c.mode == kMMCCurve || c.mode == kMMCTwoCurves;
                // For two curves the top value alone is enough: both curves are the same default
                // ramp here, so the blend between them does not depend on the random factor.
                const float f = c.mode == kMMCTwoConstants ? c.minimum + r * (c.value - c.minimum) : c.value;
                const float velocity = curve ? 0.5f * f : f;
                // The ramp to 4 gives 4 x 0.125 x 2 = 1, so the position ends at 2 with a velocity
                // of 2. For a constant the 1 s lived makes distance and velocity the same number:
                // a constant 2 ends at position 3.
                const float moved = curve ? f * 0.125f * 2.0f : f;
                EXPECT_NEAR(velocity, p.animatedVelocity[a][i], 1e-5f) << c.name << " " << i << " axis " << a;
                EXPECT_NEAR(1.0f + moved, p.position[a][i], 1e-5f) << c.name << " " << i << " axis " << a;
            }
        }
    }
}

// Runs the module twice on one buffer, first with modes that disagree and then with matching ones,
// so the second half proves that the refusal came from the modes and not from the rest of the
// setup.
TEST(VelocityModule, MixedModesLogAndWriteNothingAndTheSpeedModifierFollowsItsCurve)
{
    VelocityModule module(kMemParticles);
    module.enabled = true;
    module.x.ResetToMode(kMMCCurve, 1.0f);
    module.y.ResetToMode(kMMCCurve, 1.0f);
    // z is the odd one out: two constants beside two curves. Mixed modes are refused as a whole,
    // so x and y, which do agree, are not written either.
    module.z.ResetToMode(kMMCTwoConstants, 1.0f);
    module.speedModifier.ResetToMode(kMMCTwoConstants, 1.5f);
    module.speedModifier.minScalar = 0.5f;
    ASSERT_TRUE(module.NeedsSpeedModifier());
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState playback;
    ParticleBuffer p;
    // The multiplier channel is switched on before the fill, because its storage has to be there
    // when the particles are sized and when the update writes to it.
    p.SetUsesSpeedMultiplier();
    FillModuleParticles(p, 30.0f);
    // Cleared right before registration, so the count below covers this one update only.
    s_VelocityLog.clear();
    RegisterLogCallback(&CollectVelocityLog);
    module.Update(settings, playback, p, 0, kModuleCount);
    // Unregistered before the first check on the log: a failing ASSERT returns from the test at
    // once, and the callback would otherwise stay registered for the tests after it.
    UnregisterLogCallback(&CollectVelocityLog);
    // One message per update, not one for each of the six particles.
    ASSERT_EQ(1u, s_VelocityLog.size());
    EXPECT_EQ("Particle Velocity curves must all be in the same mode", s_VelocityLog[0]);
    for (size_t i = 0; i < kModuleCount; ++i)
    {
        EXPECT_EQ(0.0f, p.animatedVelocity[0][i]);
        // The refusal covers the speed modifier too. Its own curve is valid and ranges from 0.5 to
        // 1.5, yet the multiplier reads 1.
        EXPECT_EQ(1.0f, p.speedMultiplier[i]);
    }
    module.z.ResetToMode(kMMCCurve, 1.0f);
    module.Update(settings, playback, p, 0, kModuleCount);
    for (size_t i = 0; i < kModuleCount; ++i)
    {
        EXPECT_NEAR(0.3f, p.animatedVelocity[2][i], 1e-5f);
        // The constants 0.5 and 1.5 are 1 apart, so the blend is 0.5 plus the draw itself. The
        // draw comes from the seed with a salt of its own, apart from the sequence used for the
        // axes.
        EXPECT_FLOAT_EQ(0.5f + ParticleRandom01(kModuleSeeds[i], 0xBA821F34u), p.speedMultiplier[i]);
    }
    // The displacement bounds: the constant's and the two constants' integrals over a life.
    VelocityModule bounded(kMemParticles);
    // The axes are in different modes on purpose: the bounds are worked out per axis and do not
    // need the agreement that Update asks for.
    bounded.x.ResetToMode(kMMCScalar, 3.0f);
    bounded.y.ResetToMode(kMMCTwoConstants, 2.0f);
    bounded.y.minScalar = -1.0f;
    Vector3f lo, hi;
    // Over a life of 5 s the constant 3 reaches 15, and the box still starts at 0 because a
    // particle begins at its origin. The constants -1 and 2 give -5 to 10, and the untouched z
    // gives 0 on both sides.
    bounded.CalculateDisplacementBounds(lo, hi, Matrix4x4f::identity, 5.0f);
    EXPECT_EQ(Vector3f(0, -5, 0), lo);
    EXPECT_EQ(Vector3f(15, 10, 0), hi);
}

// The threshold decides the direction of spin: a particle whose draw is above it turns forwards,
// any other backwards. With 1 all particles are reversed, as no draw exceeds 1, and with -1 none
// is.
struct RotationCase
{
    const char* name;
    int mode;
    float value, minimum;
    float threshold;
    bool separateAxes;
};

TEST(RotationModules, SpinByAgeAndSpeedWithTheParticlesSign)
{
    const RotationCase cases[] = {
        {"constant", kMMCScalar, 2.0f, 0.0f, 0.5f, false},
        {"always reversed", kMMCScalar, 2.0f, 0.0f, 1.0f, false},
        {"never reversed", kMMCScalar, 2.0f, 0.0f, -1.0f, true},
        {"two constants", kMMCTwoConstants, 3.0f, -1.0f, 0.5f, true},
        {"curve", kMMCCurve, 4.0f, 0.0f, 0.5f, false},
    };
    for (const RotationCase& c : cases)
    {
        RotationModule age(kMemParticles);
        RotationBySpeedModule speed(kMemParticles);
        // A speed of 4 lies halfway: (4 - 2) / (6 - 2) = 0.5.
        speed.range = Vector2f(2.0f, 6.0f);
        for (RotationModule* m : {&age})
        {
            m->separateAxes = c.separateAxes;
            // The member named curve drives the z axis, and also the whole spin when the axes are
            // not separate; x and y count only with separateAxes.
            for (MinMaxCurve* curve : {&m->x, &m->y, &m->curve})
            {
                curve->ResetToMode(static_cast<uint16_t>(c.mode), c.value);
                curve->minScalar = c.minimum;
            }
        }
        speed.separateAxes = c.separateAxes;
        for (MinMaxCurve* curve : {&speed.x, &speed.y, &speed.curve})
        {
            curve->ResetToMode(static_cast<uint16_t>(c.mode), c.value);
            curve->minScalar = c.minimum;
        }
        ParticleBuffer p;
        // 3D rotation is on even for rows with a single axis, so there is an x channel in which a
        // wrongly written spin would show.
        p.SetUses3DRotation(true);
        p.SetUsesAngularVelocity();
        // Age 25 %, speed 4: both curves at a quarter and a half of their ramp.
        FillModuleParticles(p, 25.0f, Vector3f(0, 4, 0));
        // Both modules add to the same angular velocity, so the second must not overwrite the
        // first. The constant row gives 2 + 2 = 4 before the sign, the curve row 4 x 0.25 + 4 x
        // 0.5 = 3.
        age.Update(p, c.threshold, 0, kModuleCount);
        speed.Update(p, c.threshold, 0, kModuleCount);
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            // The sign has its own salt and is drawn once per particle. Both modules use the same
            // one, which is why it stands outside the sum below; with different signs the two
            // spins could cancel.
            const float sign = ParticleRandom01(kModuleSeeds[i], 0xFF2BB1A4u) > c.threshold ? 1.0f : -1.0f;
            // Gives one module's unsigned rate. The salt separates the modules' random factors,
            // while all axes of one module share a factor, so x and z are expected to be equal
            // when the axes are separate.
            const auto value = [&](uint32_t salt, float t) {
                const float r = ParticleRandom01(kModuleSeeds[i], salt);
                return c.mode == kMMCScalar ? c.value : c.mode == kMMCTwoConstants ? c.minimum + r * (c.value - c.minimum)
                                                                                   : t * c.value;
            };
            const float expected = sign * (value(0x6AED452Eu, 0.25f) + value(0xDEC4AEA1u, 0.5f));
            EXPECT_NEAR(expected, p.angularVelocity[2][i], 1e-5f) << c.name << " " << i;
            EXPECT_NEAR(c.separateAxes ? expected : 0.0f, p.angularVelocity[0][i], 1e-5f) << c.name << " " << i;
        }
        // Checks the reversal without the sign formula used above, so a mistake shared by the
        // module and that formula would still be caught.
        if (c.threshold >= 1.0f)
        {
            for (size_t i = 0; i < kModuleCount; ++i)
                EXPECT_LT(p.angularVelocity[2][i], 0.0f);
        }
    }
    // Created with an age: the rotation the spin gave them, without touching the spin. Lifetime
    // 2 s at age 50 %: a constant 2 turns by 2 rad, the default ramp to 4 by 4 x 0.5^2 / 2 x 2.
    for (const RotationCase& c : cases)
    {
        RotationModule age(kMemParticles);
        age.separateAxes = c.separateAxes;
        for (MinMaxCurve* curve : {&age.x, &age.y, &age.curve})
        {
            curve->ResetToMode(static_cast<uint16_t>(c.mode), c.value);
            curve->minScalar = c.minimum;
            curve->BuildPolynomialForm();
        }
        ParticleBuffer p;
        p.SetUses3DRotation(true);
        p.SetUsesAngularVelocity();
        FillModuleParticles(p, 50.0f);
        // Takes the same threshold as Update, so a particle born with an age has turned the way it
        // will go on turning.
        age.IntegrateFromBirth(p, c.threshold);
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            const float sign = ParticleRandom01(kModuleSeeds[i], 0xFF2BB1A4u) > c.threshold ? 1.0f : -1.0f;
            const float r = ParticleRandom01(kModuleSeeds[i], 0x6AED452Eu);
            // The constant's rate is multiplied by the 1 s lived, so the rate and the angle are
            // the same number. The ramp gives 4 x 0.25 = 1 rad, the 0.25 being 0.5^2 / 2 x 2.
            const float turned = c.mode == kMMCScalar ? c.value : c.mode == kMMCTwoConstants ? c.minimum + r * (c.value - c.minimum)
                                                                                             : c.value * 0.25f;
            EXPECT_NEAR(sign * turned, p.rotation[2][i], 1e-5f) << c.name << " " << i;
            EXPECT_NEAR(c.separateAxes ? sign * turned : 0.0f, p.rotation[0][i], 1e-5f) << c.name << " " << i;
            // The spin is rebuilt by the update of the frame. Had the call stored one as well, the
            // additive update would count it twice.
            EXPECT_EQ(0.0f, p.angularVelocity[2][i]);
        }
    }
    // Without the rotational-speed channel nothing is written.
    RotationModule module(kMemParticles);
    ParticleBuffer plain;
    FillModuleParticles(plain, 10.0f);
    // The channel was not switched on for this buffer, so the update has to leave without writing
    // and must not switch it on itself.
    module.Update(plain, 0.0f, 0, kModuleCount);
    EXPECT_FALSE(plain.UsesAngularVelocity());
}

// Uses a ramp from 0 to 1 and a threshold that reverses no particle, so the angular velocity read
// back is the curve time itself.
TEST(RotationModules, SpeedMapsThroughTheRange)
{
    struct Case
    {
        Vector2f range;
        float speed;
        float t;
    };
    // For (2, 6) the scale is 0.25 and the offset -0.5: speed 4 gives 0.5, speed 0 gives -0.5 and
    // clamps to 0, speed 10 gives 2 and clamps to 1. For (3, 3) the lower end serves as the scale:
    // 3.2 x 3 - 9 = 0.6. For (0, 0) scale and offset are both 0, so any speed maps to 0.
    const Case cases[] = {
        {Vector2f(2, 6), 4.0f, 0.5f},
        {Vector2f(2, 6), 0.0f, 0.0f},
        {Vector2f(2, 6), 10.0f, 1.0f},
        {Vector2f(3, 3), 3.2f, 0.6f},
        {Vector2f(3, 3), 3.0f, 0.0f},
        {Vector2f(0, 0), 5.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        RotationBySpeedModule module(kMemParticles);
        module.range = c.range;
        module.curve.ResetToMode(kMMCCurve, 1.0f);
        ParticleBuffer p;
        p.SetUsesAngularVelocity();
        // The speed lies along one axis, so the vector's length is the table's number, and the row
        // with speed 0 also passes through the zero-length case.
        FillModuleParticles(p, 0.0f, Vector3f(0, 0, c.speed));
        module.Update(p, -1.0f, 0, kModuleCount);
        EXPECT_NEAR(c.t, p.angularVelocity[2][0], 1e-4f) << c.range.x << " " << c.range.y << " " << c.speed;
    }
}

// The stored form: the enabled byte and the axes flag each padded to four zero bytes, and a
// speed range read back with its negative end at 0.
TEST(RotationModules, TheStoredFormPadsItsFlagsAndKeepsTheRangeAtLeastZero)
{
    RotationModule rotation(kMemParticles);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    rotation.Transfer(write);
    // Needed before the loop: with fewer than eight bytes the two groups of four would overlap,
    // and with fewer than four the index from the end would wrap around.
    ASSERT_GE(bytes.size(), 8u);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(0u, bytes[k]) << k;
        // The axes flag is the last thing this module stores. It is off by default, so its byte
        // and the three padding bytes are all 0.
        EXPECT_EQ(0u, bytes[bytes.size() - 4 + k]) << k;
    }
    RotationBySpeedModule bySpeed(kMemParticles);
    bySpeed.range = Vector2f(-1.0f, 4.0f);
    dynamic_array<uint8_t> stored;
    BinaryWriteTransfer writeRange(stored, 0);
    bySpeed.Transfer(writeRange);
    // The write keeps what was set in the bytes and clamps only the module.
    float written[2];
    // Here the range is stored last, so it is the final eight bytes. They are copied out because a
    // position inside a byte array need not be aligned for a float.
    std::memcpy(written, stored.data() + stored.size() - sizeof(written), sizeof(written));
    EXPECT_EQ(-1.0f, written[0]);
    // Writing also changes the module it is called on: the negative end is 0 afterwards, although
    // the bytes still hold -1.
    EXPECT_EQ(Vector2f(0.0f, 4.0f), bySpeed.range);
    RotationBySpeedModule loaded(kMemParticles);
    BinaryReadTransfer read(stored.data(), stored.size(), 0);
    loaded.Transfer(read);
    // The bytes hold -1, so the 0 seen here comes from the clamp during reading. Data with a
    // negative end therefore never reaches the speed mapping through a load.
    EXPECT_EQ(Vector2f(0.0f, 4.0f), loaded.range);
}

// One row of the size table. size3D belongs to the particle buffer and separateAxes to the module,
// so one curve can drive three size axes.
struct SizeCase
{
    const char* name;
    int mode;
    float value, minimum;
    bool size3D, separateAxes;
    float ageFactor; // the age module's factor at age 25 % for r = 0 (modes 0 and 1)
};

TEST(SizeModules, SizesFollowTheirCurvesOnTheAxesInUse)
{
    // A negative curve value gives size 0 and not a mirrored particle: the row with -2 expects the
    // factor 0. In the last row the factor is replaced by a value per particle in the loop.
    const SizeCase cases[] = {
        {"default ramp", kMMCCurve, 1.0f, 1.0f, false, false, 0.25f},
        {"constant 3", kMMCScalar, 3.0f, 3.0f, false, false, 3.0f},
        {"negative", kMMCScalar, -2.0f, -2.0f, false, false, 0.0f},
        {"3D, one curve", kMMCCurve, 1.0f, 1.0f, true, false, 0.25f},
        {"3D, separate", kMMCScalar, 2.0f, 2.0f, true, true, 2.0f},
        {"two constants", kMMCTwoConstants, 1.0f, -1.0f, false, false, 0.0f},
    };
    for (const SizeCase& c : cases)
    {
        SizeModule module(kMemParticles);
        module.separateAxes = c.separateAxes;
        for (MinMaxCurve* curve : {&module.curve, &module.y, &module.z})
        {
            curve->ResetToMode(static_cast<uint16_t>(c.mode), c.value);
            curve->minScalar = c.minimum;
        }
        // z gets a different factor from x and y, so a module that used its first curve on all
        // three axes would be caught: z ends at 4 x 0.5 = 2, not 8.
        if (c.separateAxes)
            module.z.ResetToMode(kMMCScalar, 0.5f);
        ParticleBuffer p;
        p.SetUses3DSize(c.size3D);
        p.SetUsesCurrentSize();
        FillModuleParticles(p, 25.0f);
        module.Update(p, 0, kModuleCount);
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            float factor = c.ageFactor;
            // The blend is made first and the floor at 0 applied to its result. Between -1 and 1 a
            // draw of 0.25 gives -0.5, so size 0; a draw of 0.75 gives 0.5, so size 1.
            if (c.mode == kMMCTwoConstants)
                factor = std::max(0.0f, c.minimum + ParticleRandom01(kModuleSeeds[i], 0x8D2C8431u) * (c.value - c.minimum));
            // The current size is the start size times the factor: the ramp at 25 % turns 2, 3 and
            // 4 into 0.5, 0.75 and 1.
            EXPECT_NEAR(2.0f * factor, p.currentSize[0][i], 1e-5f) << c.name;
            if (c.size3D)
            {
                EXPECT_NEAR(3.0f * factor, p.currentSize[1][i], 1e-5f) << c.name;
                EXPECT_NEAR(4.0f * (c.separateAxes ? 0.5f : factor), p.currentSize[2][i], 1e-5f) << c.name;
            }
        }
        // Without 3D size the y array stays empty, so code that reads a second size axis has to
        // ask for the mode first.
        if (!c.size3D)
        {
            EXPECT_EQ(0u, p.currentSize[1].size()) << c.name;
        }
    }
}

TEST(SizeModules, SizeBySpeedScalesTheStartOrTheCurrentSize)
{
    struct Case
    {
        float speed;
        bool sizeWritten;
        float expected;
    };
    // Range (2, 6) on the default ramp; the age module has written 3 times the start size.
    const Case cases[] = {{4.0f, false, 1.0f}, {1.0f, false, 0.0f}, {8.0f, false, 2.0f}, {4.0f, true, 3.0f}};
    // Speed 4 maps to 0.5. When no module has written a size yet, the start size 2 is scaled to 1;
    // otherwise the current size 6 is scaled to 3. Speed 1 clamps to 0 and speed 8 to the full
    // size 2.
    for (const Case& c : cases)
    {
        SizeBySpeedModule module(kMemParticles);
        module.range = Vector2f(2, 6);
        ParticleBuffer p;
        p.SetUsesCurrentSize();
        FillModuleParticles(p, 0.0f, Vector3f(c.speed, 0, 0));
        // Set for all rows, also those that must ignore it: a module reading the current size too
        // early would give 3 instead of 1 in the first row.
        for (size_t i = 0; i < kModuleCount; ++i)
            p.currentSize[0][i] = 6.0f;
        module.Update(p, 0, kModuleCount, c.sizeWritten);
        EXPECT_NEAR(c.expected, p.currentSize[0][0], 1e-5f) << c.speed << " " << c.sizeWritten;
    }
}

// The stored form ends with the speed range's two floats and the padded axes flag.
TEST(SizeModules, TheStoredFormEndsWithTheRangeAndThePaddedFlag)
{
    SizeBySpeedModule module(kMemParticles);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    module.Transfer(write);
    // The range takes eight bytes and the padded flag four, so at least these twelve must exist
    // before the offsets from the end are used.
    ASSERT_GE(bytes.size(), 12u);
    float range[2];
    std::memcpy(range, bytes.data() + bytes.size() - 12, sizeof(range));
    // A new module maps speeds from 0 to 1, and these two floats also pin the order in which the
    // ends are stored: lower first.
    EXPECT_EQ(0.0f, range[0]);
    EXPECT_EQ(1.0f, range[1]);
    for (size_t k = bytes.size() - 4; k < bytes.size(); ++k)
        EXPECT_EQ(0u, bytes[k]) << k;
    module.range = Vector2f(-1.0f, 4.0f);
    dynamic_array<uint8_t> stored;
    BinaryWriteTransfer writeRange(stored, 0);
    module.Transfer(writeRange);
    SizeBySpeedModule loaded(kMemParticles);
    BinaryReadTransfer read(stored.data(), stored.size(), 0);
    loaded.Transfer(read);
    // The lower end comes back as 0 and the upper one unchanged, so the clamp works on each end
    // separately.
    EXPECT_EQ(Vector2f(0.0f, 4.0f), loaded.range);
}

// One row of the frame table. The expected value is a position in the whole sheet from 0 to 1, not
// a tile number.
struct FrameCase
{
    const char* name;
    int mode, animationType;
    int frameMode;
    float frameScalar;
    float start;
    float cycles;
    int tilesX, tilesY, rowIndex;
    bool randomRow;
    float agePercent;
    float expected;
};

// The frame is the start frame plus the curve's value times the cycles, reduced to its fraction.
// With animationType 1 in mode 0 that fraction is then squeezed into one row of the sheet.
TEST(UVModule, FramesByAgeCyclesAndRows)
{
    // Cycles multiply the curve's value, not its time: 0.9999 x 0.75 x 2 = 1.4997 wraps near
    // 0.49985, where repeating the time would give 0.49995. The constants 0.25 + 0.9 = 1.15 wrap
    // to 0.15, and mode 1 gives the same although a row is set. Row 1 of 2 gives (1 + 0.5) / 2 =
    // 0.75; row 5 of 2 is held at the last row and row -3 at the first.
    const FrameCase cases[] = {
        {"defaults, half", 0, 0, kMMCCurve, 0.9999f, 0.0f, 1.0f, 1, 1, 0, true, 50.0f, 0.49995f},
        {"defaults, end", 0, 0, kMMCCurve, 0.9999f, 0.0f, 1.0f, 1, 1, 0, true, 100.0f, 0.9999f},
        {"two cycles", 0, 0, kMMCCurve, 0.9999f, 0.0f, 2.0f, 1, 1, 0, true, 75.0f, 0.49985f},
        {"constants wrap", 0, 0, kMMCScalar, 0.25f, 0.9f, 1.0f, 1, 1, 0, true, 30.0f, 0.15f},
        {"sprite mode", 1, 1, kMMCScalar, 0.25f, 0.9f, 1.0f, 4, 2, 1, false, 30.0f, 0.15f},
        {"row 1 of 2", 0, 1, kMMCScalar, 0.5f, 0.0f, 1.0f, 4, 2, 1, false, 0.0f, 0.75f},
        {"row past the end", 0, 1, kMMCScalar, 0.5f, 0.0f, 1.0f, 4, 2, 5, false, 0.0f, 0.75f},
        {"negative row", 0, 1, kMMCScalar, 0.5f, 0.0f, 1.0f, 4, 2, -3, false, 0.0f, 0.25f},
        {"row 5 of 25", 0, 1, kMMCScalar, 0.0f, 0.0f, 1.0f, 1, 25, 5, false, 0.0f, 0.16f},
        // Just below 0 the floor is -1: the frame is the sheet's end.
        {"tiny negative", 0, 0, kMMCScalar, -1e-9f, 0.0f, 1.0f, 1, 1, 0, true, 0.0f, 1.0f},
    };
    for (const FrameCase& c : cases)
    {
        UVModule module(kMemParticles);
        module.mode = c.mode;
        module.animationType = c.animationType;
        module.frameOverTime.ResetToMode(static_cast<uint16_t>(c.frameMode), c.frameScalar);
        module.startFrame.ResetToMode(kMMCScalar, c.start);
        module.cycles = c.cycles;
        module.tilesX = c.tilesX;
        module.tilesY = c.tilesY;
        module.rowIndex = c.rowIndex;
        module.randomRow = c.randomRow;
        ParticleBuffer p;
        FillModuleParticles(p, c.agePercent);
        // Eight entries for six particles leave room up to a whole number of groups of four.
        float frames[8];
        module.ComputeFrames(p, frames);
        for (size_t i = 0; i < kModuleCount; ++i)
            EXPECT_NEAR(c.expected, frames[i], 1e-5f) << c.name << " " << i;
    }
    // Random rows: each particle on the row of its own draw, for its whole life.
    UVModule module(kMemParticles);
    // The random choice of rows is on by default, so only the animation type and the tiles are set
    // here.
    module.animationType = 1;
    module.tilesX = 2;
    module.tilesY = 4;
    ParticleBuffer p;
    FillModuleParticles(p, 40.0f);
    float frames[8];
    module.ComputeFrames(p, frames);
    for (size_t i = 0; i < kModuleCount; ++i)
    {
        // The row depends on the seed alone, so it cannot change as the particle ages. A draw of
        // 0.6 gives floor(2.4) = 2, and the frame is 2 x 0.25 + 0.09999 = 0.59999, the second part
        // being the curve at 40 % within a quarter of the sheet.
        const float row = std::floor(4.0f * ParticleRandom01(kModuleSeeds[i], 0xAF502044u));
        EXPECT_NEAR(row * 0.25f + 0.9999f * 0.4f * 0.25f, frames[i], 1e-5f) << i;
    }
    // Random start frames within their two constants.
    module.animationType = 0;
    // The upper constant is 0.4 and the lower 0.2, so a draw of 0.5 starts at 0.3.
    module.startFrame.ResetToMode(kMMCTwoConstants, 0.4f);
    module.startFrame.minScalar = 0.2f;
    // A frame curve of 0 leaves the start frame alone in the result, so its draw can be compared
    // directly.
    module.frameOverTime.ResetToMode(kMMCScalar, 0.0f);
    module.ComputeFrames(p, frames);
    for (size_t i = 0; i < kModuleCount; ++i)
        EXPECT_FLOAT_EQ(0.2f + 0.2f * ParticleRandom01(kModuleSeeds[i], 0x56B3DBB0u), frames[i]);
}

TEST(UVModule, ResetKeepsTheFirstSpriteAndTheConsistencyCheckBoundsTheRow)
{
    UVModule module(kMemParticles);
    ASSERT_EQ(1u, module.sprites.size());
    for (int id : {5, 6, 7})
    {
        SpriteData data;
        data.sprite.SetInstanceID(id);
        module.sprites.push_back(data);
    }
    // Drops the entry a new module brings along, so id 5 is in front. After the reset this tells
    // apart keeping the first sprite and going back to a default one.
    module.sprites.erase(module.sprites.begin());
    module.Reset();
    ASSERT_EQ(1u, module.sprites.size());
    EXPECT_EQ(5, module.sprites[0].sprite.GetInstanceID());
    module.tilesY = 4;
    module.rowIndex = 7;
    // The row is bounded by the tile count: with four rows, 7 becomes 3, the last index, and the
    // -2 below becomes 0.
    module.CheckConsistency();
    EXPECT_EQ(3, module.rowIndex);
    module.rowIndex = -2;
    module.CheckConsistency();
    EXPECT_EQ(0, module.rowIndex);
}
}

namespace
{
// A two-key gradient from one colour to another, alpha from 1 to a.
void TwoKeys(Gradient& gradient, const ColorRGBAf& from, const ColorRGBAf& to, float alphaEnd)
{
    // The keys sit at the two ends of the time range, so at time t each channel is simply from + t
    // x (to - from), up to rounding to eight bits.
    const GradientColorKey colors[2] = {{from, 0.0f}, {to, 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {alphaEnd, 1.0f}};
    gradient.SetColorKeys(colors, 2);
    gradient.SetAlphaKeys(alphas, 2);
}

uint32_t Channel(uint32_t color, int channel)
{
    // Red is in the lowest byte and alpha in the highest: 0xFF7F0080 reads as red 128, green 0,
    // blue 127, alpha 255.
    return (color >> (8 * channel)) & 0xFFu;
}

// Two gradients: each particle's colour is the blend of the two at its age by its own random
// value (the module's salt), multiplied into the colour it had.
TEST(ColorModules, TwoGradientsBlendPerParticleByItsRandomValue)
{
    ColorModule color(kMemParticles);
    color.gradient.ResetToMode(3);
    TwoKeys(color.gradient.AcquireMaxGradient(), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1), 1.0f);
    TwoKeys(color.gradient.AcquireMinGradient(), ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 1), 1.0f);
    ParticleBuffer p;
    FillModuleParticles(p, 50.0f, Vector3f(0, 0, 0));
    // Starting from white, the multiplication leaves the blended gradient colour visible by
    // itself.
    std::vector<uint32_t> colors(8, 0xFFFFFFFFu);
    color.Apply(p, colors.data());
    for (size_t i = 0; i < kModuleCount; ++i)
    {
        // At age 0.5 the max gradient is red 128 and blue 127 (weight 127), the min one black.
        const int w = static_cast<int>(ParticleRandom01(p.randomSeed[i], 0x591BC05Cu) * 255.0f);
        // The weight is cut down to a whole number, so a draw of 0.5 gives 127. At weight 0 the
        // colour is the min gradient's black and it moves towards the max gradient as the weight
        // grows. The comparison is exact, so the module has to use the same integer steps.
        const uint32_t expected = MultiplyColor32(0xFFFFFFFFu, BlendColor32(0xFF000000u, 0xFF7F0080u, w));
        EXPECT_EQ(expected, colors[i]) << i;
    }
}

TEST(ColorModules, ColoursFollowTheGradientByAgeAndBySpeed)
{
    struct Case
    {
        const char* name;
        bool bySpeed;
        float agePercent;
        float speed;
        Vector2f range;
        float gradientTime; // where the colour is taken
    };
    // For the range (2, 2) the scale is 2 and the offset -4: a speed of 2.6 gives 1.2, clamped to
    // 1, and a speed of 2 gives 0.
    const Case cases[] = {
        {"age 0", false, 0.0f, 0.0f, Vector2f(0, 1), 0.0f},
        {"age 50", false, 50.0f, 0.0f, Vector2f(0, 1), 0.5f},
        {"age 100", false, 100.0f, 0.0f, Vector2f(0, 1), 1.0f},
        {"speed 0.5", true, 0.0f, 0.5f, Vector2f(0, 1), 0.5f},
        {"speed past the range", true, 0.0f, 3.0f, Vector2f(0, 1), 1.0f},
        {"degenerate range", true, 0.0f, 2.6f, Vector2f(2, 2), 1.0f},
        {"degenerate range, below", true, 0.0f, 2.0f, Vector2f(2, 2), 0.0f},
    };
    for (const Case& c : cases)
    {
        ColorModule color(kMemParticles);
        ColorBySpeedModule bySpeed(kMemParticles);
        // Both modules exist in each row, but only the one under test gets the gradient and is
        // applied.
        MinMaxGradient& gradient = c.bySpeed ? bySpeed.gradient : color.gradient;
        TwoKeys(gradient.AcquireMaxGradient(), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1), 0.0f);
        bySpeed.range = c.range;
        ParticleBuffer p;
        FillModuleParticles(p, c.agePercent, Vector3f(0, c.speed, 0));
        // Grey of 128 with full alpha shows that the gradient is multiplied in and not assigned:
        // red at time 0 is 128, not 255.
        std::vector<uint32_t> colors(8, 0xFF808080u);
        if (c.bySpeed)
            bySpeed.Apply(p, colors.data());
        else
            color.Apply(p, colors.data());
        const float t = c.gradientTime;
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            // Red fades while blue grows, and alpha falls with red because its end key is 0. The
            // tolerance of 1.5 covers the rounding of the gradient and of the multiplication to
            // eight bits.
            EXPECT_NEAR(128.0f * (1.0f - t), static_cast<float>(Channel(colors[i], 0)), 1.5f) << c.name;
            EXPECT_EQ(0u, Channel(colors[i], 1)) << c.name;
            EXPECT_NEAR(128.0f * t, static_cast<float>(Channel(colors[i], 2)), 1.5f) << c.name;
            EXPECT_NEAR(255.0f * (1.0f - t), static_cast<float>(Channel(colors[i], 3)), 1.5f) << c.name;
        }
    }
    // The default white gradient leaves colours as they are; the render colours start from the
    // start colours.
    ParticleSystemModuleBlock modules(kMemParticles);
    modules.color.enabled = true;
    ParticleBuffer p;
    FillModuleParticles(p, 30.0f);
    for (size_t i = 0; i < kModuleCount; ++i)
        p.color[i] = 0x80402010u + static_cast<uint32_t>(i);
    // Starts at 0, so the colours have to be copied in before any module multiplies: a product
    // with 0 would stay 0.
    std::vector<uint32_t> colors(8, 0u);
    ComputeParticleColors(modules, p, colors.data());
    // Exact equality: multiplying by white must not lose even one step in any channel, or colours
    // would darken with each module applied.
    for (size_t i = 0; i < kModuleCount; ++i)
        EXPECT_EQ(p.color[i], colors[i]);
    ColorBySpeedModule loaded(kMemParticles);
    loaded.range = Vector2f(-1, 4);
    loaded.ClampRange();
    EXPECT_EQ(Vector2f(0, 4), loaded.range);
    // A stored negative end loads as 0.
    ColorBySpeedModule stored(kMemParticles);
    // The ends are in falling order. Loading lifts only the negative one to 0 and does not sort
    // them, giving (3, 0).
    stored.range = Vector2f(3, -2);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    write.Transfer(stored, "Base");
    ColorBySpeedModule read(kMemParticles);
    BinaryReadTransfer reader(bytes.data(), bytes.size(), 0);
    reader.Transfer(read, "Base");
    EXPECT_EQ(Vector2f(3, 0), read.range);
}
}

namespace
{
// Rows either limit the speed or apply drag, so each formula shows by itself. The same values go
// to all six particles, which takes the check through full and partial groups.
TEST(ClampVelocityModule, LimitsAndDragFollowTheirFormulas)
{
    struct Case
    {
        const char* name;
        bool separateAxis;
        float dampen;
        Vector3f limits; // x, y, z; x also as the magnitude
        float drag;
        bool bySize, byVelocity;
        float size;
        float dt;
        Vector3f velocity, animated;
        Vector3f expected; // total velocity afterwards
    };
    // Speed 5 limited to 2 scales (3, 4) by 0.4. Dampen 0.5 removes half the excess per 30th of a
    // second: 4 becomes 2. Per axis, -3 becomes -1 with its sign kept. Drag 2 over 0.1 s takes 0.2
    // off; drag 50 would take 5 from a speed of 1 and stops at 0. With size 2 and speed 2 the drag
    // is multiplied by pi x 1^2 and by 2^2. At rest there is no direction to scale, and the result
    // must still be 0.
    const Case cases[] = {
        {"clamped to the magnitude", false, 1.0f, Vector3f(2, 0, 0), 0.0f, false, false, 1.0f, 0.02f, Vector3f(3, 4, 0), Vector3f(0, 0, 0), Vector3f(1.2f, 1.6f, 0)},
        {"half the excess in a 30th", false, 0.5f, Vector3f(0, 0, 0), 0.0f, false, false, 1.0f, 1.0f / 30.0f, Vector3f(0, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 2, 0)},
        {"no dampen, no limit", false, 0.0f, Vector3f(0, 0, 0), 0.0f, false, false, 1.0f, 0.02f, Vector3f(0, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 4, 0)},
        {"below the limit", false, 1.0f, Vector3f(9, 0, 0), 0.0f, false, false, 1.0f, 0.02f, Vector3f(0, 4, 0), Vector3f(0, 0, 0), Vector3f(0, 4, 0)},
        {"per axis, signs kept", true, 1.0f, Vector3f(1, 2, 0), 0.0f, false, false, 1.0f, 0.02f, Vector3f(-3, 1, 5), Vector3f(0, 0, 0), Vector3f(-1, 1, 0)},
        {"animated velocity counts", false, 1.0f, Vector3f(1, 0, 0), 0.0f, false, false, 1.0f, 0.02f, Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 0, 0)},
        {"plain drag", false, 0.0f, Vector3f(0, 0, 0), 2.0f, false, false, 1.0f, 0.1f, Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0.8f)},
        {"drag never reverses", false, 0.0f, Vector3f(0, 0, 0), 50.0f, false, false, 1.0f, 0.1f, Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
        {"drag by size and speed", false, 0.0f, Vector3f(0, 0, 0), 0.1f, true, true, 2.0f, 0.5f, Vector3f(2, 0, 0), Vector3f(0, 0, 0),
            Vector3f(2.0f - 0.1f * 3.1415927f * 4.0f * 0.5f, 0, 0)},
        {"at rest", false, 1.0f, Vector3f(0, 0, 0), 1.0f, true, true, 1.0f, 0.1f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        ClampVelocityModule module(kMemParticles);
        module.separateAxis = c.separateAxis;
        module.dampen = c.dampen;
        module.x.ResetToMode(kMMCScalar, c.limits.x);
        module.y.ResetToMode(kMMCScalar, c.limits.y);
        module.z.ResetToMode(kMMCScalar, c.limits.z);
        // Only one of the two settings is read, depending on separateAxis, so the x limit can
        // serve as the magnitude as well.
        module.magnitude.ResetToMode(kMMCScalar, c.limits.x);
        module.drag.ResetToMode(kMMCScalar, c.drag);
        module.multiplyDragByParticleSize = c.bySize;
        module.multiplyDragByParticleVelocity = c.byVelocity;
        ParticleSystemMainSettings settings;
        ParticleSystemRuntimeState playback;
        ParticleBuffer p;
        FillModuleParticles(p, 10.0f, c.velocity);
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            // Written after the fill, which sets the start size to 2. Drag by size takes half of
            // this as the radius, so size 2 gives an area of pi.
            p.startSize[0][i] = c.size;
            for (int a = 0; a < 3; ++a)
            {
                p.animatedVelocity[a][i] = c.animated[a];
                // The table gives the total velocity, so the particle's own part is the total less
                // the animated part. In the row with animated velocity it is 1 - 2 = -1.
                p.velocity[a][i] = c.velocity[a] - c.animated[a];
            }
        }
        module.Update(settings, playback, p, 0, kModuleCount, c.dt);
        for (size_t i = 0; i < kModuleCount; ++i)
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_NEAR(c.expected[a], p.velocity[a][i] + p.animatedVelocity[a][i], 1e-4f) << c.name << " axis " << a;
                // Limit and drag are judged on the total, but the correction goes into the
                // particle's own velocity alone. The animated part has to stay exactly as the
                // other modules left it.
                EXPECT_EQ(c.animated[a], p.animatedVelocity[a][i]) << c.name;
            }
    }
    ClampVelocityModule loaded(kMemParticles);
    // Two constants are used so that both ends have to be raised to 0, not just the upper one.
    loaded.magnitude.ResetToMode(kMMCTwoConstants, -2.0f);
    loaded.dampen = -1.0f;
    loaded.drag.ResetToMode(kMMCScalar, 200000.0f);
    loaded.Clamp();
    EXPECT_EQ(0.0f, loaded.magnitude.scalar);
    EXPECT_EQ(0.0f, loaded.magnitude.minScalar);
    EXPECT_EQ(0.0f, loaded.dampen);
    // Drag has an upper bound as well: 200000 is brought down to 100000.
    EXPECT_EQ(100000.0f, loaded.drag.scalar);
}

// Per-axis limits in the other space than the simulation's: the velocity is turned by the
// simulation matrix (world simulation) or its inverse (local) before the limit, and back after.
// The emitter's x scale of 2 and an x limit of 3 tell the roads apart: 4 turned to 2 is below
// the limit, 4 turned to 8 is not.
TEST(ClampVelocityModule, PerAxisLimitsTurnTheVelocityWhenTheirSpaceDiffersFromTheSimulations)
{
    struct Case
    {
        const char* name;
        int space;
        bool inWorldSpace;
        float expectedX;
    };
    // The matrix doubles x. World limits in a local simulation see 4 as 2, below 3, and turn it
    // back to 4. Local limits in a world simulation see 8, cut it to 3 and turn it back to 1.5.
    // When both spaces agree, 4 is cut to 3 directly.
    const Case cases[] = {
        {"local limits, local simulation", kSimulationSpaceLocal, false, 3.0f},
        {"world limits, world simulation", kSimulationSpaceWorld, true, 3.0f},
        {"world limits, local simulation", kSimulationSpaceLocal, true, 4.0f},
        {"local limits, world simulation", kSimulationSpaceWorld, false, 1.5f},
    };
    for (const Case& c : cases)
    {
        ClampVelocityModule module(kMemParticles);
        module.separateAxis = true;
        module.inWorldSpace = c.inWorldSpace;
        // A dampen of 1 removes the whole excess at once, so the step time has no influence on the
        // result.
        module.dampen = 1.0f;
        module.x.ResetToMode(kMMCScalar, 3.0f);
        // Wide limits on y and z, where the velocity is 0, leave x as the only axis that can be
        // cut.
        module.y.ResetToMode(kMMCScalar, 10.0f);
        module.z.ResetToMode(kMMCScalar, 10.0f);
        ParticleSystemMainSettings settings;
        settings.moveWithTransform = c.space;
        ParticleSystemRuntimeState playback;
        playback.simulationMatrix.SetScale(Vector3f(2, 1, 1));
        InvertFull(playback.simulationMatrix, playback.inverseSimulationMatrix);
        ParticleBuffer p;
        FillModuleParticles(p, 10.0f, Vector3f(4, 0, 0));
        module.Update(settings, playback, p, 0, kModuleCount, 0.02f);
        for (size_t i = 0; i < kModuleCount; ++i)
            EXPECT_NEAR(c.expectedX, p.velocity[0][i] + p.animatedVelocity[0][i], 1e-5f) << c.name;
    }
}
}

namespace
{
// A four-key ramp has no split cubic: the closed form integrates its segmented form, and a
// two-curves spin lerps the two integrals.
TEST(RotationModuleTests, TheClosedFormIntegratesCurvesWithoutASplitCubic)
{
    for (uint16_t mode : {kMMCCurve, kMMCTwoCurves})
    {
        RotationModule age(kMemParticles);
        age.curve.ResetToMode(mode, 4.0f);
        std::vector<Keyframe> ramp;
        for (float t : {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f})
        {
            ramp.push_back(Keyframe(t, t));
            // With value and slopes matching the line, the four keys describe the straight ramp
            // exactly, so the integral is known by hand although the curve cannot take the split
            // form.
            ramp.back().inSlope = ramp.back().outSlope = 1.0f;
        }
        age.curve.AcquireMaxCurve().curve.Assign(ramp.data(), ramp.data() + ramp.size());
        // The lower curve is constant while the upper one is a ramp. With two equal curves the
        // blend would hide a missing or swapped random factor.
        const Keyframe flat[2] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)};
        if (mode == kMMCTwoCurves)
            age.curve.AcquireMinCurve().curve.Assign(flat, flat + 2);
        age.curve.BuildPolynomialForm();
        // Holds for the two-curves mode as well: the upper curve alone is enough to rule out the
        // split form for the pair.
        ASSERT_FALSE(age.curve.IsSplitCubic());
        ParticleBuffer p;
        p.SetUsesAngularVelocity();
        FillModuleParticles(p, 50.0f);
        age.IntegrateFromBirth(p, 0.0f);
        for (size_t i = 0; i < kModuleCount; ++i)
        {
            const float sign = ParticleRandom01(kModuleSeeds[i], 0xFF2BB1A4u) > 0.0f ? 1.0f : -1.0f;
            // One factor per particle blends the two finished angles, 4 for the flat curve and 1
            // for the ramp. A draw of 0.5 gives 2.5 before the sign.
            const float r = ParticleRandom01(kModuleSeeds[i], 0x6AED452Eu);
            // Over 50 % of a 2 s life: the ramp 4t gives 4 x 0.125 x 2, the flat 4 gives 4 x 0.5 x 2.
            const float turned = mode == kMMCCurve ? 1.0f : 4.0f + r * (1.0f - 4.0f);
            EXPECT_NEAR(sign * turned, p.rotation[2][i], 1e-4f) << mode << " " << i;
        }
    }
}
}

namespace
{
// The force frame by simulation space and module space, and each lane's own step time.
TEST(ForceModule, TheForceTurnsIntoTheSimulationFrameAndScalesByEachLanesStep)
{
    Matrix4x4f turned;
    // 0.7853982 is half of a 90 degree turn in radians, which sends x to y and y to -x. The shift
    // of 5 must not reach a force, which is a direction.
    turned.SetTR(Vector3f(5, 0, 0), Quaternionf(0, 0, std::sin(0.7853982f), std::cos(0.7853982f)));
    Matrix4x4f inverse;
    InvertFull(turned, inverse);
    struct Case
    {
        const char* name;
        int space;
        bool inWorldSpace;
        Vector3f scale;
        Vector3f force;
        // The inverse turn sends (0, -9.81) to (-9.81, 0) and the turn itself sends it to (9.81,
        // 0). The frames are thus told apart by the sign on x, and the last row by the scale of 2
        // alone.
        Vector3f perSecond; // velocity gained per second of step
    } const cases[] = {
        {"local system, world force: down in the world", kSimulationSpaceLocal, true, Vector3f(1, 1, 1), Vector3f(0, -9.81f, 0), Vector3f(-9.81f, 0, 0)},
        {"local system, local force: along its own -y", kSimulationSpaceLocal, false, Vector3f(1, 1, 1), Vector3f(0, -9.81f, 0), Vector3f(0, -9.81f, 0)},
        {"world system, local force: the emitter's -y is world +x", kSimulationSpaceWorld, false, Vector3f(1, 1, 1), Vector3f(0, -9.81f, 0),
            Vector3f(9.81f, 0, 0)},
        {"world system, world force: by the emitter scale", kSimulationSpaceWorld, true, Vector3f(2, 2, 2), Vector3f(0, 1, 0), Vector3f(0, 2, 0)},
    };
    // Four different steps, one per lane, so using a single step for a whole group would show.
    const float steps[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (const Case& c : cases)
    {
        ForceModule module(kMemParticles);
        module.enabled = true;
        module.inWorldSpace = c.inWorldSpace;
        module.x.ResetToMode(kMMCScalar, c.force.x);
        module.y.ResetToMode(kMMCScalar, c.force.y);
        module.z.ResetToMode(kMMCScalar, c.force.z);
        ParticleSystemMainSettings settings;
        settings.moveWithTransform = c.space;
        ParticleSystemRuntimeState playback;
        playback.simulationMatrix = turned;
        playback.inverseSimulationMatrix = inverse;
        playback.simulationScale = c.scale;
        ParticleBuffer p;
        FillModuleParticles(p, 10.0f);
        module.Update(settings, playback, p, 0, kModuleCount, steps);
        // Particles 4 and 5 form the second group and start again at the first step: particle 5
        // uses 0.2, as particle 1 does. The fill left the velocity at 0, so it now holds just what
        // this update added.
        for (size_t i = 0; i < kModuleCount; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(c.perSecond[a] * steps[i % 4], p.velocity[a][i], 1e-5f) << c.name << " particle " << i << " axis " << a;
    }
}

// With randomizePerFrame the module's generator steps three times per group of four, lane k
// serving the group's particle k, in every mode; without it each particle keeps its own factors.
TEST(ForceModule, RandomFactorsComeFromTheGroupsLanesOrTheParticlesSeed)
{
    // Steps of 1 s make the velocity gained equal to the force, so the random factor can be read
    // from it directly.
    const float steps[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState playback;
    for (const bool perFrame : {true, false})
    {
        ForceModule module(kMemParticles);
        module.randomizePerFrame = perFrame;
        module.x.ResetToMode(kMMCTwoConstants, 1.0f);
        module.x.minScalar = -1.0f;
        module.y.ResetToMode(kMMCTwoConstants, 3.0f);
        module.y.minScalar = 1.0f;
        // Starts in the same state as the module's own generator and lives outside the passes: the
        // module's generator carries on from one update to the next, so the second pass must see
        // new factors.
        Random4 reference;
        for (int pass = 0; pass < 2; ++pass)
        {
            // A new buffer for each pass, because the force adds to the velocity and a second pass
            // would otherwise include the first.
            ParticleBuffer p;
            FillModuleParticles(p, 10.0f);
            module.Update(settings, playback, p, 0, kModuleCount, steps);
            for (size_t group = 0; group < kModuleCount; group += 4)
            {
                float r[3][4];
                // One step for each axis, z included although its force is constant. The second
                // group has only two particles, but all four lanes are drawn and the last two go
                // unused; skipping them would shift nothing here but the order of steps must stay
                // x, y, z.
                for (float(&lanes)[4] : r)
                    reference.NextFloat(lanes);
                for (size_t i = group; i < std::min(group + 4, kModuleCount); ++i)
                {
                    float rx = r[0][i - group], ry = r[1][i - group];
                    if (!perFrame)
                    {
                        // Seeded from the particle alone, so both passes give the same factors,
                        // with x drawn before y.
                        XorShift128 seeded = XorShift128::FromSeed(kModuleSeeds[i] + kSaltForce);
                        rx = seeded.NextFloat();
                        ry = seeded.NextFloat();
                    }
                    // The constants -1 and 1 are 2 apart, as are 1 and 3 on y: a draw of 0.25
                    // gives -0.5 on x and 1.5 on y.
                    EXPECT_FLOAT_EQ(-1.0f + 2.0f * rx, p.velocity[0][i]) << perFrame << " pass " << pass << " particle " << i;
                    EXPECT_FLOAT_EQ(1.0f + 2.0f * ry, p.velocity[1][i]) << perFrame << " pass " << pass << " particle " << i;
                }
            }
        }
    }
    // A constant force still steps the generator once per group when randomizePerFrame is on.
    ForceModule constant(kMemParticles);
    constant.randomizePerFrame = true;
    ParticleBuffer p;
    FillModuleParticles(p, 10.0f);
    constant.Update(settings, playback, p, 0, kModuleCount, steps);
    Random4 reference;
    float lanes[4];
    // Six particles make two groups, and three axes for each make six steps.
    for (int k = 0; k < 6; ++k)
        reference.NextFloat(lanes);
    uint32_t next[4], expected[4];
    // The raw outputs are compared instead of velocities, which a constant force does not let the
    // generator influence. Equal values in all four lanes mean that both generators took the same
    // number of steps.
    constant.random.Next(next);
    reference.Next(expected);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(expected[lane], next[lane]) << lane;
}
}
