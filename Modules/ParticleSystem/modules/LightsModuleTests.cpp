// The lights module: which particles carry lights, how the pooled copies of the template follow
// them, and what the renderer's light gathering is handed.
#include "Modules/ParticleSystem/modules/LightsModule.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"

#include <gtest/gtest.h>

namespace
{
void FillLitParticles(ParticleBuffer& p, size_t n)
{
    p.SetUsesLightFlags();
    p.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        p.randomSeed[i] = static_cast<uint32_t>(i * 7 + 1);
        p.agePercent[i] = 50.0f;
        p.invStartLifetime[i] = 0.5f;
        p.startSize[0][i] = 2.0f;
        p.color[i] = 0x80FF0000u; // blue, half alpha
        for (int a = 0; a < 3; ++a)
            p.position[a][i] = static_cast<float>(i) + static_cast<float>(a);
    }
}

size_t CountFlags(const ParticleBuffer& p)
{
    size_t n = 0;
    for (size_t i = 0; i < p.Count(); ++i)
        n += p.lightFlags[i];
    return n;
}

TEST(LightsModule, ARatioOfNewParticlesIsChosenRandomlyOrEvenly)
{
    LightsModule module(kMemParticles);
    ParticleBuffer p;
    FillLitParticles(p, 8);
    module.ratio = 1.0f;
    module.SelectParticles(p, 0, 8);
    EXPECT_EQ(8u, CountFlags(p));
    module.ratio = 0.0f;
    module.SelectParticles(p, 0, 8);
    EXPECT_EQ(0u, CountFlags(p));
    // Evenly: every second one, carried across emissions.
    module.randomDistribution = false;
    module.ratio = 0.5f;
    module.SelectParticles(p, 5, 3);
    EXPECT_EQ(0u, p.lightFlags[5]);
    EXPECT_EQ(1u, p.lightFlags[6]);
    EXPECT_EQ(0u, p.lightFlags[7]);
    module.SelectParticles(p, 7, 1);
    EXPECT_EQ(1u, p.lightFlags[7]);
}

TEST(LightsModule, InstancesFollowTheirParticlesAndAtMostTheMaximumReachTheRenderer)
{
    Light point;
    point.SetType(kLightPoint);
    point.SetRange(3.0f);
    point.SetIntensity(2.0f);
    point.SetColor(ColorRGBAf(1, 1, 0, 1));
    ParticleSystemModuleBlock modules(kMemParticles);
    LightsModule& module = modules.lights;
    module.enabled = true;
    module.ratio = 1.0f;
    module.SetTemplateLight(&point);
    ParticleBuffer p;
    FillLitParticles(p, 30);
    module.SelectParticles(p, 0, 30);
    module.UpdateTemplate();
    ParticleSystemMainSettings settings;
    settings.moveWithTransform = kSimulationSpaceWorld;
    ParticleSystemRuntimeState playback;
    module.Update(settings, playback, modules, false, p);
    ASSERT_EQ(30u, module.ActiveCount());
    // The head of the list is the last particle's: colour from the particle, intensity times
    // its alpha, range times its size.
    const SharedLightData& last = *module.GetActive()[0];
    EXPECT_EQ(Vector3f(29, 30, 31), last.position);
    EXPECT_FLOAT_EQ(1.0f, last.color.b);
    EXPECT_FLOAT_EQ(0.0f, last.color.r);
    EXPECT_NEAR(2.0f * 128.0f / 255.0f, last.intensity, 1e-5f);
    EXPECT_FLOAT_EQ(6.0f, last.range);
    EXPECT_EQ(kLightPoint, last.type);
    EXPECT_LT(last.instanceID, 0);
    // A camera without planes sees every light.
    const LightCullingContext everywhere;
    ActiveLightList visible;
    int count = 0;
    module.AddLights(everywhere, kLightPoint, visible, count);
    EXPECT_EQ(20, count);
    ASSERT_EQ(20u, visible.records.size());
    EXPECT_FLOAT_EQ(6.0f, visible.records[0].boundingSphere.w);
    ActiveLightList none;
    int noCount = 0;
    module.AddLights(everywhere, kLightSpot, none, noCount);
    EXPECT_EQ(0, noCount);
    EXPECT_TRUE(none.records.empty());
    // The camera's list gives its references back once the frame is drawn.
    visible.Clear();
    // Held only by the module, the instances go back to the pool and come out again.
    module.Update(settings, playback, modules, false, p);
    EXPECT_EQ(30u, module.ActiveCount());
    EXPECT_EQ(0u, module.FreeCount());
    // Another template drops them all.
    Light spot;
    spot.SetType(kLightSpot);
    spot.SetRange(1.0f);
    module.SetTemplateLight(&spot);
    module.UpdateTemplate();
    EXPECT_EQ(0u, module.ActiveCount());
    // A spot on a particle at rest looks along +x.
    module.color = false;
    module.Update(settings, playback, modules, false, p);
    ASSERT_EQ(30u, module.ActiveCount());
    EXPECT_NEAR(1.0f, module.GetActive()[0]->forward.x, 1e-6f);
    EXPECT_EQ(spot.GetState().color.g, module.GetActive()[0]->color.g);
    module.ReleaseLights();
    EXPECT_EQ(0u, module.ActiveCount());
}
}
