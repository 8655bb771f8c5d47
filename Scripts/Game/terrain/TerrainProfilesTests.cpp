/*
 * Checks the height generators and their helper classes by feeding them scripted random draws, so
 * that the expected heights can be worked out by hand. The tests build their own objects and share
 * no state with one another. Within a test, a source made by Draws keeps its position, so what a
 * generator receives depends on how many draws were taken before it.
 */
#include "Scripts/Game/terrain/TerrainProfiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Cobblecart;

// Settings other than these three keep what construction gave them. The object comes from the
// script runtime's New, so the tests only borrow it and never delete it.
SlopeWalkSettings& Slope(float turnRate, float bendFrequency, float flatness)
{
    auto* settings = plat::do2rur::New<SlopeWalkSettings>();
    settings->turnRate = turnRate;
    settings->bendFrequency = bendFrequency;
    settings->flatness = flatness;
    return *settings;
}

// A fixed sequence of draws, repeated.
TerrainRandom Draws(std::vector<float> values)
{
    // The position sits behind a shared pointer because a std::function can be copied: copies go
    // on with one sequence instead of each starting over. The list must not be empty, as its size
    // is the divisor.
    auto at = std::make_shared<std::size_t>(0);
    return [values, at] { return values[(*at)++ % values.size()]; };
}

TEST(TerrainProfiles, MidpointDisplacementSizesItsArrayAndSnapsAnchorsToItsStep)
{
    // Midpoint halving needs a power of two plus one samples, so 201 is raised to 256 + 1.
    HeightProfile wide(201, 5, 0.0f, {});
    EXPECT_EQ(257u, wide.Length());
    EXPECT_EQ(4, wide.Step());
    // An anchor half-way lands on index 4 of nine samples with step 4.
    HeightProfile anchored(9, 4, 0.0f, {{0.5f, 0.77f}});
    anchored.Generate(Draws({0.5f}));
    EXPECT_FLOAT_EQ(0.77f, anchored[4]);
    // Roughness 0 quarters the range per level: with every draw 1 the midpoint of two 0.95
    // corners rises by half of 0.9 / 4.
    HeightProfile smooth(3, 2, 0.0f, {});
    smooth.Generate(Draws({1.0f}));
    EXPECT_FLOAT_EQ(0.95f, smooth[0]);
    // That is 0.95 + 0.1125 = 1.0625: raw heights may pass 1 before they are normalised.
    EXPECT_NEAR(0.95f + 0.9f * 0.25f * 0.5f, smooth[1], 1e-6f);
    HeightProfile rough(3, 2, 1.0f, {});
    rough.Generate(Draws({1.0f}));
    EXPECT_NEAR(0.95f + 0.9f * std::pow(2.0f, -0.5f) * 0.5f, rough[1], 1e-6f);
}

TEST(TerrainProfiles, NoiseLayersInterpolateAndOctaveNoiseMendsItsSettings)
{
    NoiseLayer layer(1.0f, 3);
    layer.Randomize(Draws({0.2f, 0.6f, 0.9f}));
    EXPECT_FLOAT_EQ(0.2f, layer.Sample(0.0f));
    EXPECT_FLOAT_EQ(0.9f, layer.Sample(1.0f));
    EXPECT_FLOAT_EQ(0.6f, layer.Sample(0.5f));
    // No octaves, no amplitude and a single sample are mended to one layer of two samples at
    // amplitude 0.1.
    OctaveNoise noise(0, 0.0f, 1, 0.5f);
    ASSERT_EQ(1u, noise.Layers().size());
    EXPECT_EQ(2, noise.Layers()[0].SampleCount());
    EXPECT_FLOAT_EQ(0.1f, noise.Layers()[0].Amplitude());
    // From octave to octave the samples double and the amplitude is multiplied by the persistence:
    // 4, 8, 16 and 1, 0.5, 0.25.
    OctaveNoise three(3, 1.0f, 4, 0.5f);
    EXPECT_EQ(16, three.Layers()[2].SampleCount());
    EXPECT_FLOAT_EQ(0.25f, three.Layers()[2].Amplitude());
}

TEST(TerrainProfiles, AJumpCurveReachesItsPointAtAQuarterOfTheWay)
{
    // Two points; between the node at 0.5 and the second point the jump finishes at l = 0.25.
    ControlCurve curve({{0.25f, 1.0f}, {0.75f, 0.5f}}, 2, 1.0f);
    const TerrainPoint node = curve.Nodes()[1];
    const float quarter = node.x + (0.75f - node.x) * 0.25f;
    EXPECT_FLOAT_EQ(0.5f, curve.Evaluate(quarter + 0.01f));
    // Just past the node the curve must still be closer to the node's height than the point is,
    // which rules out a jump made all at once.
    EXPECT_LT(std::fabs(curve.Evaluate(node.x + 0.01f) - node.y), std::fabs(0.5f - node.y));
    // Another mode gives t itself.
    EXPECT_FLOAT_EQ(0.3f, ControlCurve({{0.25f, 1.0f}, {0.75f, 0.5f}}, 7, 1.0f).Evaluate(0.3f));
}

TEST(TerrainProfiles, TheSlopeWalkStaysFlatAtFullFlatnessAndNeverSteeperThanEightyDegrees)
{
    std::vector<float> flat(64);
    EXPECT_TRUE(FillSlopeWalk(flat, Slope(56.0f, 0.5f, 2.0f), {100.0f, 20.0f}, Draws({0.0f, 1.0f, 0.3f})));
    for (float h : flat)
        EXPECT_FLOAT_EQ(0.5f, h);
    std::vector<float> walk(201);
    FillSlopeWalk(walk, Slope(400.0f, 0.1f, 0.0f), {100.0f, 20.0f}, Draws({1.0f}));
    // 201 samples leave 200 gaps across the quad, so the steepest allowed change per sample is
    // tan(80°) / 200, about 0.028.
    const float dt = 1.0f / 200.0f;
    bool moved = false;
    for (std::size_t i = 1; i < walk.size(); ++i)
    {
        EXPECT_LE(std::fabs(walk[i] - walk[i - 1]), std::tan(80.0f * 3.14159265f / 180.0f) * dt + 1e-5f) << i;
        // A walk stuck at 0.5 would pass the slope limit without testing it, so at least one
        // sample has to leave the start height.
        moved = moved || walk[i] != 0.5f;
    }
    EXPECT_TRUE(moved);
}

TEST(TerrainProfiles, EachGeneratorFillsEverySampleAndTellsWhetherToNormalise)
{
    const ProfileQuad quad {100.0f, 20.0f};
    const TerrainRandom random = Draws({0.1f, 0.7f, 0.4f, 0.9f, 0.3f});
    // NaN marks samples a generator left unwritten; the refill before each later call keeps the
    // previous generator's heights from hiding a gap.
    std::vector<float> samples(101, NAN);
    EXPECT_TRUE(FillOctaveNoise(samples, *PresetOf<OctaveNoiseSettings>(GeneratorSettings::kOctaveNoise, 0), quad, random));
    for (float s : samples)
        EXPECT_FALSE(std::isnan(s));
    samples.assign(101, NAN);
    EXPECT_TRUE(FillDisplacement(samples, *PresetOf<DisplacementSettings>(GeneratorSettings::kDisplacement, 0), {}, quad, random));
    for (float s : samples)
        EXPECT_FALSE(std::isnan(s));
    samples.assign(101, NAN);
    EXPECT_TRUE(FillControlCurve(samples, *PresetOf<ControlCurveSettings>(GeneratorSettings::kControlCurve, 0), {}, quad, random));
    for (float s : samples)
        EXPECT_FALSE(std::isnan(s));
    // With guides the displacement keeps 0..1 itself.
    DisplacementSettings& guided = *plat::do2rur::Cast<DisplacementSettings>(PresetOf<DisplacementSettings>(GeneratorSettings::kDisplacement, 2)->Clone());
    guided.useGuides = true;
    samples.assign(101, NAN);
    // The guides are the quad's top left and bottom right corners, (0, 1) and (1, 0) in the unit
    // square. False tells the caller to leave the heights as they are.
    EXPECT_FALSE(FillDisplacement(samples, guided, {{-50.0f, 10.0f}, {50.0f, -10.0f}}, quad, random));
    for (float s : samples)
    {
        EXPECT_GE(s, 0.0f);
        EXPECT_LE(s, 1.0f);
    }
    // Random anchors are scaled so that the highest sits at 1.
    const std::vector<TerrainPoint> anchors = MakeAnchors(4, 1.0f, false, {}, quad, Draws({0.5f, 0.2f, 0.3f, 0.5f, 0.4f, 0.6f}));
    float highest = 0.0f;
    for (const TerrainPoint& a : anchors)
        highest = std::max(highest, a.y);
    EXPECT_FLOAT_EQ(1.0f, highest);
}
}
