// The player on the default data set in the level scene, where every level of the episode plays:
// the scene's render settings load with its ambient light, haze, skybox and the built-in spot
// cookie and reach the shaders (the ambient probe follows its flat ambient colour), and its light
// probes answer the weights of any place in the level. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Cookies.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelLighting.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/probes/LightProbeProxyVolume.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace level_lighting_startup_tests
{
namespace
{
namespace L = Manifest::LevelLighting;

TEST(LevelLightingStartup, TheLevelSceneLoadsItsRenderSettingsAndLightProbes)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_TRUE(harness.Step([] {
        ASSERT_NE(nullptr, GetSceneManager().LoadScene(EngineString(Manifest::Level::kSceneName), -1, RuntimeSceneManager::kLoadSingle, false));
    }));
    for (int frame = 0; frame < 300 && frameprobe::FindSceneRoot(Manifest::Level::kLevelObject) == nullptr; ++frame)
        ASSERT_TRUE(harness.Frames(1));
    ASSERT_NE(nullptr, frameprobe::FindSceneRoot(Manifest::Level::kLevelObject));
    // The level's scripts unload unused assets as the level starts: the scene's own managers stay.
    ASSERT_TRUE(harness.Frames(30));

    RenderSettings* settings = GetRenderSettingsPtr();
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(L::kAmbientMode, settings->m_AmbientMode);
    EXPECT_EQ(ColorRGBAf(L::kAmbientColor[0], L::kAmbientColor[1], L::kAmbientColor[2], L::kAmbientColor[3]), settings->m_AmbientSkyColor);
    EXPECT_TRUE(settings->m_Fog);
    EXPECT_EQ(L::kFogMode, settings->m_FogMode);
    EXPECT_FLOAT_EQ(L::kFogStart, settings->m_LinearFogStart);
    EXPECT_FLOAT_EQ(L::kFogEnd, settings->m_LinearFogEnd);
    // The spot lights' default cookie comes from the built-in resources.
    Texture2D* cookie = settings->m_SpotCookie;
    ASSERT_NE(nullptr, cookie);
    EXPECT_STREQ(Manifest::Cookies::kSoftCookie, cookie->GetName());
    EXPECT_EQ(Manifest::Cookies::kSoftCookieSize, cookie->GetDataWidth());
    Material* sky = settings->GetSkyboxMaterial();
    ASSERT_NE(nullptr, sky);
    EXPECT_STREQ(L::kSkyMaterial, sky->GetName());
    float tint[4] = {};
    sky->GetColor(ShaderLab::GetPropertyID("_Tint"), tint);
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(L::kSkyTint[c], tint[c]) << c;
    // Applied on load: flat ambient light is the linear sky colour in the probe's constant terms.
    const SphericalHarmonicsL2& ambient = settings->GetAmbientProbe();
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(ShaderSheetGammaToLinear(L::kAmbientColor[c]), ambient.Get(c, 0), 1e-6f) << c;
        EXPECT_EQ(0.0f, ambient.Get(c, 1)) << c;
    }

    LightProbes* probes = GetLightProbes();
    ASSERT_NE(nullptr, probes);
    EXPECT_STREQ(L::kProbes, probes->GetName());
    ASSERT_EQ(4, probes->GetData().GetNumProbes());
    // The cell's weights: each axis probe takes its offset from the corner over the edge.
    struct Place
    {
        Vector3f position;
        float weights[4];
    };
    const Place places[] = {
        {Vector3f(0, 0, 0), {0.25f, 0.25f, 0.25f, 0.25f}},
        {Vector3f(200, 40, 0), {0.3f, 0.26f, 0.25f, 0.19f}},
        {Vector3f(-1000, -1000, -1000), {0, 0, 0, 1}},
    };
    int cell = 0;
    for (const Place& place : places)
    {
        float weights[4] = {};
        GetLightProbeInterpolationWeights(probes->GetData(), place.position, cell, weights);
        EXPECT_EQ(0, cell);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(place.weights[i], weights[i], 1e-5f) << place.position.x << " probe " << i;
    }

    // A proxy volume over the level follows its box every frame; this device (OpenGL ES) is not
    // one that takes volumes, so its probes are never resampled and its record stays empty.
    GameObject* level = frameprobe::FindSceneRoot(Manifest::Level::kLevelObject);
    LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager();
    ASSERT_NE(nullptr, volumes);
    LightProbeProxyVolume volume;
    volume.gameObject = level;
    volume.boundingBoxMode = LightProbeProxyVolume::kBoundsAutomaticWorld;
    volumes->AddVolume(volume);
    ASSERT_TRUE(harness.Frames(2));
    const Vector3f position = level->GetTransform().GetPosition();
    EXPECT_EQ(position - Vector3f(0.5f, 0.5f, 0.5f), volume.worldMin);
    EXPECT_EQ(position + Vector3f(0.5f, 0.5f, 0.5f), volume.worldMax);
    EXPECT_EQ(1, volume.resolution[0]);
    EXPECT_FALSE(volumes->IsEnabled());
    ASSERT_EQ(1u, volumes->GetRenderData().size());
    EXPECT_EQ(0u, volumes->GetRenderData()[0].combined.m_ID);
    EXPECT_EQ(0, volume.combined[0]);
    volumes->RemoveVolume(volume);

    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
