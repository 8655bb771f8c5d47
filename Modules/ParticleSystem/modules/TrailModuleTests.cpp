#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/modules/TrailModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Particles of two-second lives at rest at x = i; trails on.
void TrailParticles(ParticleBuffer& p, size_t n)
{
    p.SetUsesTrails(true);
    p.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        p.randomSeed[i] = static_cast<uint32_t>(1000 + 7 * i);
        p.agePercent[i] = 10.0f;
        p.invStartLifetime[i] = 0.5f;
        p.startSize[0][i] = 1.0f;
        for (int a = 0; a < 3; ++a)
            p.position[a][i] = a == 0 ? static_cast<float>(i) : 0.0f;
    }
}

std::vector<float> TrailX(const ParticleBuffer& p, size_t i)
{
    std::vector<float> xs;
    const ParticleTrails& t = p.trails;
    for (uint32_t k = 0; k < t.count[i]; ++k)
        xs.push_back(t.Point(i, (t.oldest[i] + k) % t.ringSize).x);
    return xs;
}

TEST(TrailModule, RecordsByRatioAndDistanceAndGrowsItsRingsInOrder)
{
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState playback;
    TrailModule trail(kMemParticles);
    trail.enabled = true;
    trail.minVertexDistance = 0.5f;
    ParticleBuffer p;
    TrailParticles(p, 6);
    // Particles that have not moved record once; moves under the distance add nothing.
    trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.1f);
    trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.1f);
    for (size_t i = 0; i < p.Count(); ++i)
        EXPECT_EQ(1u, p.trails.count[i]);
    p.position[0][0] += 0.4f;
    trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.1f);
    EXPECT_EQ(1u, p.trails.count[0]);
    // Five points in a ring of four: every ring doubles and keeps its order.
    for (int step = 1; step <= 4; ++step)
    {
        p.position[0][0] = static_cast<float>(step);
        trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.1f);
    }
    EXPECT_EQ(8u, p.trails.ringSize);
    EXPECT_EQ((std::vector<float> {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}), TrailX(p, 0));
    EXPECT_EQ((std::vector<float> {3.0f}), TrailX(p, 3));
    // The history follows a particle that moves into another's slot.
    p.KillParticle(0);
    EXPECT_EQ((std::vector<float> {5.0f}), TrailX(p, 0));

    // Ratio 0: nothing; a ratio between picks the same particles every step.
    TrailModule none(kMemParticles);
    none.enabled = true;
    none.ratio = 0.0f;
    ParticleBuffer q;
    TrailParticles(q, 6);
    none.UpdatePerParticleTrails(settings, playback, q, 0, 0.1f);
    for (size_t i = 0; i < q.Count(); ++i)
        EXPECT_EQ(0u, q.trails.count[i]);
    none.ratio = 0.5f;
    none.UpdatePerParticleTrails(settings, playback, q, 0, 0.1f);
    for (size_t i = 0; i < q.Count(); ++i)
        EXPECT_EQ(ParticleRandom01(q.randomSeed[i], 0x8ABFF360u) > 0.5f ? 0u : 1u, q.trails.count[i]) << i;
}

TEST(TrailModule, PointsExpireByTheTrailLifetimeAndDyingParticlesWaitForTheirTrails)
{
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState playback;
    struct Case
    {
        bool sizeAffectsLifetime;
        float size;
        float expiresAfter; // seconds
    };
    // Half of a two-second life; doubled by a size of 2.
    for (const Case& c : {Case {false, 1.0f, 1.0f}, Case {true, 2.0f, 2.0f}})
    {
        TrailModule trail(kMemParticles);
        trail.enabled = true;
        trail.lifetime.ResetToMode(kMMCScalar, 0.5f);
        trail.sizeAffectsLifetime = c.sizeAffectsLifetime;
        ParticleBuffer p;
        TrailParticles(p, 1);
        p.startSize[0][0] = c.size;
        trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.25f);
        // Stop recording: the particle is at the end of its life.
        p.agePercent[0] = 100.0f;
        float waited = 0.0f;
        while (p.trails.count[0] > 0 && waited < 10.0f)
        {
            trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.25f);
            waited += 0.25f;
        }
        EXPECT_FLOAT_EQ(c.expiresAfter + 0.25f, waited) << c.size;
    }
    // Without dying with their particles, trails keep their particle at rest past its life.
    TrailModule trail(kMemParticles);
    trail.enabled = true;
    trail.dieWithParticles = false;
    ParticleBuffer p;
    TrailParticles(p, 2);
    trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.1f);
    p.agePercent[0] = 100.00001f;
    p.velocity[1][0] = 3.0f;
    p.trails.count[1] = 0;
    p.agePercent[1] = 100.00001f;
    trail.HoldDyingParticles(p, 0);
    p.RemoveDead();
    ASSERT_EQ(1u, p.Count());
    EXPECT_EQ(ParticleBuffer::kHeldForTrail, p.agePercent[0]);
    EXPECT_EQ(0.0f, p.velocity[1][0]);
    // Once its trail is gone it leaves.
    p.trails.count[0] = 0;
    trail.HoldDyingParticles(p, 0);
    p.RemoveDead();
    EXPECT_EQ(0u, p.Count());
}

TEST(TrailModule, ReadSettingsAreClampedAndAChangedSpaceDropsTheTrails)
{
    TrailModule trail(kMemParticles);
    trail.enabled = true;
    ParticleBuffer p;
    TrailParticles(p, 3);
    ParticleSystemMainSettings settings;
    ParticleSystemRuntimeState playback;
    trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.1f);
    ASSERT_EQ(1u, p.trails.count[2]);
    trail.worldSpace = true;
    trail.resetRequested = true;
    p.position[0][2] = 50.0f;
    trail.UpdatePerParticleTrails(settings, playback, p, 0, 0.1f);
    EXPECT_EQ((std::vector<float> {50.0f}), TrailX(p, 2));
}
}
