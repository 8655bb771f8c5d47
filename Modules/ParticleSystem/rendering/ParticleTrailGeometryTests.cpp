#include "Modules/ParticleSystem/modules/ColorModules.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleTrailGeometry.h"
#include "Modules/ParticleSystem/modules/TrailModule.h"
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Graphics/LineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Particles along x at depth 5 in front of an identity camera, oldest first, all red.
struct TrailScene
{
    ParticleBuffer particles;
    TrailModule trail {kMemTempAlloc};
    TrailJobRecord record;

    explicit TrailScene(int count, int mode)
    {
        trail.Reset();
        trail.enabled = true;
        trail.mode = mode;
        particles.Resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            particles.position[0][size_t(i)] = float(i);
            particles.position[1][size_t(i)] = 0.0f;
            particles.position[2][size_t(i)] = 5.0f;
            particles.agePercent[size_t(i)] = 90.0f - float(i);
            particles.invStartLifetime[size_t(i)] = 1.0f;
            particles.randomSeed[size_t(i)] = uint32_t(i * 7 + 1);
            particles.color[size_t(i)] = 0xFF0000FFu;
            particles.startSize[0][size_t(i)] = 1.0f;
        }
        record.particles = &particles;
        record.trail = &trail;
    }

    // The vertices, with one more behind them that must stay untouched.
    std::vector<LineVertex> Write(uint32_t expectedBudget)
    {
        EXPECT_EQ(expectedBudget, TrailVertexBudget(trail, particles));
        std::vector<LineVertex> out(expectedBudget + 1);
        std::memset(static_cast<void*>(out.data()), 0xAB, out.size() * sizeof(LineVertex));
        WriteParticleTrails(reinterpret_cast<uint8_t*>(out.data()), expectedBudget, record);
        uint8_t guard[sizeof(LineVertex)];
        std::memset(guard, 0xAB, sizeof(guard));
        EXPECT_EQ(0, std::memcmp(guard, &out.back(), sizeof(guard))) << "written past the budget";
        out.pop_back();
        return out;
    }
};

TEST(ParticleTrailGeometry, ARibbonJoinsTheParticlesOldestFirstAtHalfItsWidth)
{
    TrailScene scene(10, TrailMode::Ribbon);
    const std::vector<LineVertex> v = scene.Write(22);
    // Three vertices at the first point, two at each inner one, three at the last.
    std::vector<int> pointOf {0, 0, 0};
    for (int k = 1; k < 9; ++k)
        pointOf.insert(pointOf.end(), {k, k});
    pointOf.insert(pointOf.end(), {9, 9, 9});
    ASSERT_EQ(v.size(), pointOf.size());
    for (size_t i = 0; i < v.size(); ++i)
    {
        EXPECT_NEAR(float(pointOf[i]), v[i].x, 1e-4f) << i;
        EXPECT_NEAR(0.5f, std::fabs(v[i].y), 1e-4f) << i;
        EXPECT_NEAR(5.0f, v[i].z, 1e-4f) << i;
        // The particle colour through white trail gradients.
        EXPECT_EQ(0xFF0000FFu, v[i].color) << i;
    }
    // Stretched once over the ribbon; v from one edge to the other.
    EXPECT_FLOAT_EQ(0.0f, v[0].u);
    EXPECT_FLOAT_EQ(1.0f, v.back().u);
    EXPECT_FLOAT_EQ(1.0f, v[0].v);
    EXPECT_FLOAT_EQ(0.0f, v[2].v);
}

TEST(ParticleTrailGeometry, RibbonLanesTakeEveryNthParticleAndLoneParticlesKeepOnlyTheCount)
{
    TrailScene lanes(7, TrailMode::Ribbon);
    lanes.trail.ribbonCount = 3;
    // Lanes of 3, 2 and 2 particles: 8 + 6 + 6.
    const std::vector<LineVertex> v = lanes.Write(20);
    const float laneX[20] = {0, 0, 0, 3, 3, 6, 6, 6, 1, 1, 1, 4, 4, 4, 2, 2, 2, 5, 5, 5};
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(laneX[i], v[size_t(i)].x, 1e-4f) << i;

    TrailScene lone(3, TrailMode::Ribbon);
    lone.trail.ribbonCount = 8;
    for (const LineVertex& vertex : lone.Write(12))
    {
        EXPECT_EQ(0.0f, vertex.x);
        EXPECT_EQ(0.0f, vertex.y);
        EXPECT_EQ(0.0f, vertex.z);
    }
}

TEST(ParticleTrailGeometry, SplitRibbonsJoinOnlyTheParticlesOfOneSubEmitterParent)
{
    // Alternate particles from two parent particles: one strip per parent, the larger parent
    // key first, each oldest first; the rest of the split reserve is zero bytes.
    TrailScene scene(6, TrailMode::Ribbon);
    scene.trail.splitSubEmitterRibbons = true;
    scene.particles.SetUsesSubEmitterParent();
    for (size_t i = 0; i < 6; ++i)
        scene.particles.subEmitterParent[i] = i % 2 == 0 ? 5u : 9u;
    const std::vector<LineVertex> v = scene.Write(28);
    const float stripX[16] = {1, 1, 1, 3, 3, 5, 5, 5, 0, 0, 0, 2, 2, 4, 4, 4};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(stripX[i], v[size_t(i)].x, 1e-4f) << i;
        EXPECT_NEAR(0.5f, std::fabs(v[size_t(i)].y), 1e-4f) << i;
    }
    const LineVertex zero {};
    for (size_t i = 16; i < v.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&zero, &v[i], sizeof(LineVertex))) << i;

    // Without the split every particle is on one ribbon.
    scene.trail.splitSubEmitterRibbons = false;
    const std::vector<LineVertex> joined = scene.Write(14);
    EXPECT_NEAR(0.0f, joined[0].x, 1e-4f);
    EXPECT_NEAR(5.0f, joined.back().x, 1e-4f);
}

TEST(ParticleTrailGeometry, TextureModesRunUAlongTheStrip)
{
    struct Case
    {
        int mode;
        float u[5];
    } const cases[] = {{0, {0, 0.25f, 0.5f, 0.75f, 1}}, {1, {0, 1, 2, 3, 4}}, {2, {0, 0.25f, 0.5f, 0.75f, 1}}, {3, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases)
    {
        TrailScene scene(5, TrailMode::Ribbon);
        scene.trail.textureMode = c.mode;
        const std::vector<LineVertex> v = scene.Write(12);
        const int firstVertex[5] = {0, 3, 5, 7, 9};
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(c.u[k], v[size_t(firstVertex[k])].u, 1e-4f) << "mode " << c.mode << " point " << k;
    }
}

TEST(ParticleTrailGeometry, PerParticleTrailsRunFromTheParticleThroughItsPointsNewestFirst)
{
    TrailScene scene(2, TrailMode::PerParticle);
    scene.particles.SetUsesTrails(true);
    scene.particles.trails.Resize(2, 8);
    // Particle 0 left three points behind it, the newest nearest; particle 1 none.
    ParticleTrails& rings = scene.particles.trails;
    for (uint32_t j = 0; j < 3; ++j)
    {
        TrailPoint& point = rings.Point(0, j);
        point = TrailPoint {-3.0f + float(j), 0.0f, 5.0f, 0.0f};
    }
    rings.oldest[0] = 0;
    rings.newest[0] = 2;
    rings.count[0] = 3;
    rings.count[1] = 0;
    const std::vector<LineVertex> v = scene.Write(10);
    const float x[10] = {0, 0, 0, -1, -1, -2, -2, -3, -3, -3};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(x[i], v[size_t(i)].x, 1e-4f) << i;
}

// With lighting data a trail writes 52-byte vertices, each at the place, colour and texture
// coordinate of the plain vertex, with a unit normal and a tangent along the strip.
TEST(ParticleTrailGeometry, LitTrailsWriteTheSameStripWithNormalsAndTangents)
{
    TrailScene plain(4, TrailMode::Ribbon);
    const std::vector<LineVertex> expected = plain.Write(10);
    TrailScene lit(4, TrailMode::Ribbon);
    lit.trail.generateLightingData = true;
    ASSERT_EQ(52u, TrailVertexStride(lit.trail));
    ASSERT_EQ(10u, TrailVertexBudget(lit.trail, lit.particles));
    std::vector<LitLineVertex> out(11);
    std::memset(static_cast<void*>(out.data()), 0xAB, out.size() * sizeof(LitLineVertex));
    WriteParticleTrails(reinterpret_cast<uint8_t*>(out.data()), 10, lit.record);
    uint8_t guard[sizeof(LitLineVertex)];
    std::memset(guard, 0xAB, sizeof(guard));
    EXPECT_EQ(0, std::memcmp(guard, &out.back(), sizeof(guard))) << "written past the budget";
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const LitLineVertex& v = out[i];
        EXPECT_NEAR(expected[i].x, v.x, 1e-5f) << i;
        EXPECT_NEAR(expected[i].y, v.y, 1e-5f) << i;
        EXPECT_NEAR(expected[i].z, v.z, 1e-5f) << i;
        EXPECT_EQ(expected[i].color, v.color) << i;
        EXPECT_NEAR(expected[i].u, v.u, 1e-5f) << i;
        EXPECT_NEAR(1.0f, std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1e-3f) << i;
        // The particles run along x.
        EXPECT_GT(std::fabs(v.tx), 0.5f) << i;
    }
}

// The colour over lifetime of a particle without a lifetime is read at its start, as for a
// particle just born.
TEST(ParticleTrailGeometry, AParticleWithoutALifetimeTakesItsColourOverLifetimeAtTheStart)
{
    const auto colours = [](bool noLifetime) {
        TrailScene scene(3, TrailMode::Ribbon);
        scene.trail.inheritParticleColor = false;
        scene.trail.colorOverLifetime.ResetToMode(1);
        const GradientColorKey keys[2] = {{ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 0.0f}, {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f}};
        scene.trail.colorOverLifetime.AcquireMaxGradient().SetColorKeys(keys, 2);
        for (size_t i = 0; i < 3; ++i)
        {
            if (noLifetime)
                scene.particles.invStartLifetime[i] = std::numeric_limits<float>::infinity();
            else
                scene.particles.agePercent[i] = 0.0f;
        }
        std::vector<uint32_t> out;
        for (const LineVertex& v : scene.Write(8))
            out.push_back(v.color);
        return out;
    };
    const std::vector<uint32_t> born = colours(false);
    EXPECT_EQ(born, colours(true));
    // Green, red first in the packed colour.
    EXPECT_EQ(0xFF00FF00u, born[0]);
}

// A trail that inherits the particles' colour takes it as the particles are drawn: through the
// colour over lifetime when that is on; without inheriting, the module does not reach it.
TEST(ParticleTrailGeometry, AnInheritedColourIsTheTintedOne)
{
    for (const bool inherit : {true, false})
    {
        TrailScene scene(3, TrailMode::Ribbon);
        ParticleSystemModuleBlock modules(kMemParticles);
        modules.color.enabled = true;
        const GradientColorKey keys[2] = {{ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f), 0.0f}, {ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f), 1.0f}};
        modules.color.gradient.AcquireMaxGradient().SetColorKeys(keys, 2);
        scene.record.modules = &modules;
        scene.trail.inheritParticleColor = inherit;
        uint32_t tinted[4] = {};
        ComputeParticleColors(modules, scene.particles, tinted);
        ASSERT_NE(0xFF0000FFu, tinted[0]);
        const std::vector<LineVertex> v = scene.Write(8);
        // Oldest first: particle 0's three vertices, then particle 1's two, then particle 2's.
        const int particleOf[8] = {0, 0, 0, 1, 1, 2, 2, 2};
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(inherit ? tinted[particleOf[i]] : 0xFFFFFFFFu, v[i].color) << inherit << " vertex " << i;
    }
}
}

// A ribbon whose width follows the size takes the upper end of the start size's range: of a
// curve its largest value times the multiplier, with 3D sizes the mean of the axes' ends.
TEST(ParticleTrailGeometry, ARibbonsSizeFactorIsTheUpperEndOfTheStartSizeRange)
{
    struct Case
    {
        const char* name;
        bool uses3DSize, meshMode;
        float expected;
    };
    InitialModule initial(kMemTempAlloc);
    initial.startSize.ResetToMode(kMMCCurve, 2.0f);
    const Keyframe ramp[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.5f)};
    initial.startSize.AcquireMaxCurve().curve.Assign(ramp, ramp + 2);
    initial.startSize.BuildPolynomialForm();
    initial.startSizeY.ResetToMode(kMMCTwoConstants, 12.0f);
    initial.startSizeY.minScalar = 1.0f;
    initial.startSizeZ.ResetToMode(kMMCScalar, 48.0f);
    const Case cases[] = {
        {"one size", false, false, 3.0f},
        {"3D size", true, false, 6.0f},
        {"3D size of a mesh", true, true, 12.0f},
        {"one size of a mesh", false, true, 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, RibbonStartSizeFactor(initial, c.uses3DSize, c.meshMode), 1e-4f) << c.name;
}
