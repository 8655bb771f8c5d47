// The custom data streams and the external forces against hand-computed values.
#include "Modules/ParticleSystem/modules/CustomDataModule.h"
#include "Modules/ParticleSystem/modules/ExternalForcesModule.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The first two seeds are equal, so a value that depends on the seed alone must come out the same
// for particles 0 and 1 although their ages differ.
constexpr uint32_t kCustomSeeds[] = {17u, 17u, 900u, 0xABCDEF01u, 3u};
constexpr size_t kCustomCount = sizeof(kCustomSeeds) / sizeof(kCustomSeeds[0]);

// Gives the five particles ages of 0, 25, 50, 75 and 100 percent. The tests switch their custom
// streams on before they call this, so Resize runs with those streams already in use.
void FillCustomParticles(ParticleBuffer& p)
{
    p.Resize(kCustomCount);
    for (size_t i = 0; i < kCustomCount; ++i)
    {
        p.randomSeed[i] = kCustomSeeds[i];
        p.agePercent[i] = 25.0f * static_cast<float>(i);
        p.invStartLifetime[i] = 1.0f;
    }
}

// Stream 0 pairs a random component with a curve component and stream 1 repeats the random one,
// which separates what depends on the age, on the seed and on the stream.
TEST(CustomDataModule, VectorStreamsFillTheirComponentsFromCurvesByAgeAndSeed)
{
    CustomDataModule module(kMemParticles);
    module.enabled = true;
    module.mode[0] = CustomDataModule::kModeVector;
    module.vectorComponentCount[0] = 2;
    // The reset gives the upper constant and minScalar the lower one, so the expected value is 0 +
    // 10 x the particle's random number.
    module.vectors[0][0].ResetToMode(kMMCTwoConstants, 10.0f);
    module.vectors[0][0].minScalar = 0.0f;
    module.vectors[0][1].ResetToMode(kMMCCurve, 4.0f);
    // With slope 1 at both ends the segment is the line y = x. Scaled by 4, the ages 0, 25, 50, 75
    // and 100 percent give 0, 1, 2, 3 and 4.
    Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    keys[0].outSlope = keys[1].inSlope = 1.0f;
    module.vectors[0][1].AcquireMaxCurve().curve.Assign(keys, keys + 2);
    // The polynomial form is made from the keys, so it is built after they are assigned.
    module.vectors[0][1].BuildPolynomialForm();
    module.mode[1] = CustomDataModule::kModeVector;
    module.vectors[1][0].ResetToMode(kMMCTwoConstants, 10.0f);
    module.vectors[1][0].minScalar = 0.0f;
    ParticleBuffer p;
    p.SetUsesCustomData(0);
    p.SetUsesCustomData(1);
    FillCustomParticles(p);
    // 5 is a marker: with a component count of 2, Update has to leave components 2 and 3 as they
    // are.
    for (size_t i = 0; i < kCustomCount; ++i)
        p.customData[0][2][i] = p.customData[0][3][i] = 5.0f;
    module.Update(p, 0, kCustomCount);
    for (size_t i = 0; i < kCustomCount; ++i)
    {
        const float r0 = ParticleRandom01(kCustomSeeds[i], kSaltCustomVector);
        EXPECT_FLOAT_EQ(10.0f * r0, p.customData[0][0][i]) << i;
        EXPECT_NEAR(4.0f * 0.25f * static_cast<float>(i), p.customData[0][1][i], 1e-5f) << i;
        // Past the component count the values stay.
        EXPECT_EQ(5.0f, p.customData[0][2][i]);
        EXPECT_EQ(5.0f, p.customData[0][3][i]);
        // The second stream draws with its own salt.
        EXPECT_FLOAT_EQ(10.0f * ParticleRandom01(kCustomSeeds[i], kSaltCustomVector + 4u), p.customData[1][0][i]) << i;
        // A particle has one seed for both streams, so only the salts, four apart, make the two
        // values differ.
        EXPECT_NE(p.customData[0][0][i], p.customData[1][0][i]) << i;
    }
    // Equal seeds, equal values; the value stays with the particle as it ages.
    EXPECT_EQ(p.customData[0][0][0], p.customData[0][0][1]);
    const float before = p.customData[0][0][3];
    // Only the age changes, from 75 to 90 percent; the seed and the salt, which fix the random
    // number, stay.
    p.agePercent[3] = 90.0f;
    module.Update(p, 0, kCustomCount);
    EXPECT_EQ(before, p.customData[0][0][3]);
}

// Runs stream 1 first in mode 2, a random blend of two colours, and then in mode 1, a gradient
// read by age.
TEST(CustomDataModule, ColourStreamsTakeTheGradientsColourForEveryParticle)
{
    CustomDataModule module(kMemParticles);
    module.enabled = true;
    module.mode[1] = CustomDataModule::kModeColor;
    module.color[1].ResetToMode(2);
    // Between black and white each colour channel equals the blend's random number itself, and the
    // two alphas of 1 blend to 1.
    module.color[1].minColor = ColorRGBAf(0, 0, 0, 1);
    module.color[1].maxColor = ColorRGBAf(1, 1, 1, 1);
    ParticleBuffer p;
    p.SetUsesCustomData(1);
    FillCustomParticles(p);
    // The range does not limit a colour stream.
    module.Update(p, 0, 0);
    for (size_t i = 0; i < kCustomCount; ++i)
    {
        // Colour salts count down from just below the vector salts: stream 1 uses 1940387769,
        // while the vector components take 1940387771 to 1940387778, so no two of them share a
        // draw.
        const float grey = ParticleRandom01(kCustomSeeds[i], kSaltCustomColor - 1u);
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(grey, p.customData[1][c][i]) << i;
        EXPECT_FLOAT_EQ(1.0f, p.customData[1][3][i]);
    }
    // A gradient from black to white follows the age.
    module.color[1].ResetToMode(1);
    // Keys at 0 and 1 make the grey equal to the age as a fraction, so particle 3 at 75 percent
    // expects 0.75.
    Gradient& gradient = module.color[1].AcquireMaxGradient();
    const GradientColorKey colors[] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    gradient.SetColorKeys(colors, 2);
    module.Update(p, 0, kCustomCount);
    for (size_t i = 0; i < kCustomCount; ++i)
        EXPECT_NEAR(0.25f * static_cast<float>(i), p.customData[1][0][i], 1e-3f) << i;
}

// The colour keeps the mode it has after construction. Both colours are set, but only maxColor may
// reach the stream, and EXPECT_EQ leaves no room for rounding.
TEST(CustomDataModule, AConstantColourIsStoredExactlyWhateverTheMinimum)
{
    struct Case
    {
        ColorRGBAf minColor;
        ColorRGBAf maxColor;
    };
    // The tiny channels show up a blend that starts from the minimum: in float 1e-8 - 1 rounds to
    // -1, so 1 + (1e-8 - 1) gives 0 and not 1e-8.
    const Case cases[] = {
        {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.1f, 1e-8f, 0.001f, 0.5f)},
        {ColorRGBAf(0.9f, 0.2f, 1, 0), ColorRGBAf(0.001f, 0.7f, 1e-8f, 1)},
    };
    for (const Case& test : cases)
    {
        CustomDataModule module(kMemParticles);
        module.enabled = true;
        module.mode[0] = CustomDataModule::kModeColor;
        module.color[0].minColor = test.minColor;
        module.color[0].maxColor = test.maxColor;
        ParticleBuffer p;
        p.SetUsesCustomData(0);
        FillCustomParticles(p);
        module.Update(p, 0, kCustomCount);
        for (size_t i = 0; i < kCustomCount; ++i)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(test.maxColor.GetPtr()[c], p.customData[0][c][i]) << i << " " << c;
    }
}

// Modes are held to 0 to 2 and component counts to 1 to 4; each of the four inputs lies just or
// well outside one end and must land on that end.
TEST(CustomDataModule, StoredModesAndCountsAreKeptInRange)
{
    CustomDataModule module(kMemParticles);
    module.mode[0] = 5;
    module.mode[1] = -1;
    module.vectorComponentCount[0] = 0;
    module.vectorComponentCount[1] = 7;
    module.Clamp();
    EXPECT_EQ(2, module.mode[0]);
    EXPECT_EQ(0, module.mode[1]);
    EXPECT_EQ(1, module.vectorComponentCount[0]);
    EXPECT_EQ(4, module.vectorComponentCount[1]);
}

// The stored form names each stream's fields by the stream's number, in this order.
TEST(CustomDataModule, TheStoredFieldsAreNamedByStreamInOrder)
{
    CustomDataModule module(kMemParticles);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    build.Transfer(module, "Base");
    std::vector<std::string> names;
    // Level 1 holds the module's own fields. The fields inside the curves and gradients lie deeper
    // and are left out.
    for (int child = 0; child < tree.NodeCount(); ++child)
        if (tree.Node(child).m_Level == 1)
            names.push_back(tree.Name(child));
    // The names are the keys of stored data, so changing one, or the order, changes the stored
    // form. "enabled" comes first because TransferEnabled runs before the loop over the streams.
    const std::vector<std::string> expected = {"enabled", "mode0", "vectorComponentCount0", "color0", "vector0_0", "vector0_1", "vector0_2", "vector0_3",
        "mode1", "vectorComponentCount1", "color1", "vector1_0", "vector1_1", "vector1_2", "vector1_3"};
    EXPECT_EQ(expected, names);
}

TEST(ExternalForcesModule, WindPushesByItsKindStrengthAndTheMultiplier)
{
    struct Case
    {
        const char* name;
        // The initializers give position, direction, mode, radius and strength; mode 0 is
        // directional and 1 spherical.
        WindSnapshotEntry entry;
        float multiplier;
        Vector3f position;
        Vector3f want;
    };
    // One step of 0.1 s.
    const Case cases[] = {
        {"directional", {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 0, 0.0f, 2.0f}, 0.5f, Vector3f(3, 4, 5), Vector3f(0, 0, 0.1f)},
        {"scaled along z", {Vector3f(0, 0, 0), Vector3f(0, 0, 3), 0, 0.0f, 2.0f}, 0.5f, Vector3f(3, 4, 5), Vector3f(0, 0, 0.3f)},
        {"sphere, half way", {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 10.0f, 2.0f}, 1.0f, Vector3f(5, 0, 0), Vector3f(-0.2f * 0.75f, 0, 0)},
        {"sphere, at its edge", {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 10.0f, 2.0f}, 1.0f, Vector3f(0, 10, 0), Vector3f(0, 0, 0)},
        {"sphere, at its centre", {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 10.0f, 2.0f}, 1.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
        {"sphere, reversed", {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 10.0f, 2.0f}, -1.0f, Vector3f(5, 0, 0), Vector3f(0.2f * 0.75f, 0, 0)},
        {"sphere, radius 0", {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 1, 0.0f, 2.0f}, 1.0f, Vector3f(5, 0, 0), Vector3f(0, 0, 0)},
        {"other mode", {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 2, 10.0f, 2.0f}, 1.0f, Vector3f(5, 0, 0), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        ExternalForcesModule module(kMemParticles);
        module.enabled = true;
        module.multiplier = c.multiplier;
        WindSnapshot wind;
        wind.entries.push_back(c.entry);
        ParticleSystemMainSettings settings;
        settings.moveWithTransform = kSimulationSpaceWorld;
        ParticleSystemRuntimeState playback;
        // A box reaching 1 unit around the particle. At the sphere's edge it still touches the
        // sphere, so the zero there comes from the falloff; with radius 0 the box misses the
        // sphere and the zone is skipped.
        playback.boundsMin = c.position - Vector3f(1, 1, 1);
        playback.boundsMax = c.position + Vector3f(1, 1, 1);
        ParticleBuffer p;
        p.Resize(1);
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][0] = c.position[a];
            p.velocity[a][0] = 0.0f;
        }
        // Without an array of steps the last argument is the step of every particle.
        module.Apply(wind, settings, playback, p, 0, 1, nullptr, 0.1f);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(c.want[a], p.velocity[a][0], 1e-6f) << c.name << " axis " << a;
    }
}

TEST(ExternalForcesModule, ThePulseSwingsAroundTheMainStrengthAndLocalSystemsSeeTheirOwnAxes)
{
    EXPECT_FLOAT_EQ(2.0f, ExternalForcesModule::PulsedStrength(2.0f, 0.0f, 0.7f, 12.0f));
    // At time 0 the three cosines are 1 each, so the factor is 1 + 0.333 x 3 = 1.999.
    EXPECT_FLOAT_EQ(2.0f * 1.999f, ExternalForcesModule::PulsedStrength(2.0f, 1.0f, 0.5f, 0.0f));
    const float x = 3.0f * 3.1415927f * 0.5f;
    EXPECT_FLOAT_EQ(1.0f + 0.333f * (std::cos(x) + std::cos(0.375f * x) + std::cos(0.05f * x)), ExternalForcesModule::PulsedStrength(1.0f, 1.0f, 0.5f, 3.0f));
    // A system turned a quarter about y (its +z onto world +x) sees wind along world +x along
    // its own +z.
    ExternalForcesModule module(kMemParticles);
    WindSnapshot wind;
    wind.entries.push_back({Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0, 0.0f, 1.0f});
    ParticleSystemMainSettings settings;
    settings.moveWithTransform = kSimulationSpaceLocal;
    ParticleSystemRuntimeState playback;
    // A quaternion holds the half angle, so a quarter turn takes the sine and cosine of 45
    // degrees.
    const float h = std::sin(0.7853982f);
    playback.simulationMatrix.SetTR(Vector3f(0, 0, 0), Quaternionf(0, h, 0, std::cos(0.7853982f)));
    // Apply reads only this inverse for a local system. It has to match the matrix above, with the
    // turn's sign reversed.
    playback.inverseSimulationMatrix.SetTR(Vector3f(0, 0, 0), Quaternionf(0, -h, 0, std::cos(0.7853982f)));
    ParticleBuffer p;
    p.Resize(1);
    // Strength, multiplier and step are all 1, so the velocity is the wind's direction in the
    // system's own axes.
    module.Apply(wind, settings, playback, p, 0, 1, nullptr, 1.0f);
    EXPECT_NEAR(0.0f, p.velocity[0][0], 1e-5f);
    EXPECT_NEAR(1.0f, p.velocity[2][0], 1e-5f);
}
}
