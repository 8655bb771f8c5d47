// The player on the default data set: the test scene's realtime GI room (a red wall beside a
// white floor, one GI system) loads with the scene; a directional light on the wall bounces red
// onto the floor beside it in the irradiance atlas, a new light colour or an emissive wall
// colour reaches the atlas within two frames, the floor's realtime lightmap shows the bounce in
// the presented frame, and stopping the engine during a solve leaves no solver thread. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/RealtimeGI.h"
#include "Platform/GI/EnlightenUpdateManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugView.h"
#include "Runtime/GI/Enlighten/GIThreadTesting.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/GISceneInputs.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Platform/GI/GeoCore.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace realtime_gi_startup_tests
{
namespace
{
namespace GI = Manifest::RealtimeGI;

Hash128 RadiosityHash()
{
    Hash128 hash;
    std::memcpy(hash.bytes, GI::kRadiositySystemHash, 16);
    return hash;
}

// Linear irradiance of a texel of the system's floor chart (row `y`, column `x` from the wall).
// A pixel of the back buffer (from its lower left) as 0xRRGGBBAA.
uint32_t ScreenPixel(int x, int y)
{
    RenderTexture::SetActive(nullptr);
    uint8_t texel[4] = {};
    ImageReference image = ImageReference::MakeView(1, 1, 4, 4, texel);
    EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, x, y, 1, 1, 0, 0));
    return (uint32_t(texel[0]) << 24) | (uint32_t(texel[1]) << 16) | (uint32_t(texel[2]) << 8) | texel[3];
}

bool FloorIrradiance(EnlightenRuntimeManager& gi, int x, float rgb[3])
{
    Texture2D* texture = gi.GetSystemOutputTexture(RadiosityHash(), 0);
    if (texture == nullptr || texture->GetWritablePixels() == nullptr)
        return false;
    const uint8_t* p = texture->GetWritablePixels() + (size_t(GI::kChartTexels / 2) * GI::kAtlasSize + x) * 4;
    if (texture->GetTextureFormat() == 22)
    {
        uint32_t packed;
        std::memcpy(&packed, p, 4);
        Enlighten::UnpackRGB9E5(packed, rgb);
    }
    else
        for (int k = 0; k < 3; ++k)
            rgb[k] = p[k] / 255.0f * p[3] / 255.0f * Enlighten::kRGBMRange;
    return true;
}

// The engine starts once per process: the cases share one boot of the data set's realtime GI
// scene (a floor and a red wall, one system) and a sun that shines at the wall while a case has
// it on. TearDown puts the sun, the wall's emission and the camera back.
class RealtimeGIStartup : public ::testing::Test
{
protected:
    // A frame starts a solve; the engine stops before anyone waits for it.
    static void TearDownTestSuite()
    {
        if (s_Harness != nullptr)
        {
            if (s_Ready)
            {
                s_Sun->SetEnabled(true);
                EXPECT_TRUE(s_Harness->Frames(1));
            }
            s_Harness->Terminate();
            EXPECT_FALSE(s_Harness->AbortReason().has_value());
            EXPECT_EQ(nullptr, GetEnlightenRuntimeManager());
            EXPECT_EQ(0, CountThreadsNamed("EnlightenWorker"));
            delete s_Harness;
            s_Harness = nullptr;
        }
        delete s_Sun;
        s_Sun = nullptr;
        delete s_Bundle;
        s_Bundle = nullptr;
        SetPresentReadbackGLES(false);
    }

    void SetUp() override
    {
        if (!s_Prepared)
        {
            s_Prepared = true;
            Prepare();
        }
        ASSERT_TRUE(s_Ready);
    }

    void TearDown() override
    {
        if (!s_Ready)
            return;
        s_Sun->SetEnabled(false);
        s_Sun->SetColor(ColorRGBAf(1, 1, 1, 1));
        const float black[4] = {0, 0, 0, 1};
        s_GI->SetRendererEmissiveColor(s_WallRenderer->GetInstanceID(), black);
        s_Eye->GetTransform().SetPositionAndRotation(s_EyePosition, s_EyeRotation);
        s_Camera->SetRenderingPath(s_ScenePath);
    }

    static void Prepare()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        ASSERT_TRUE(BootTestScene(*s_Harness));
        // The scene's objects are integrated over the first frames.
        ASSERT_TRUE(s_Harness->Frames(3));
        s_GI = GetEnlightenRuntimeManager();
        ASSERT_NE(nullptr, s_GI);
        ASSERT_NE(nullptr, s_GI->GetUpdateManager());
        s_Eye = frameprobe::FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, s_Eye);
        s_Camera = s_Eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, s_Camera);
        s_EyePosition = s_Eye->GetTransform().GetPosition();
        s_EyeRotation = s_Eye->GetTransform().GetRotation();
        s_ScenePath = s_Camera->GetRenderingPath();
        GameObject* wall = frameprobe::FindSceneRoot(GI::kWall);
        ASSERT_NE(nullptr, wall);
        s_WallRenderer = wall->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, s_WallRenderer);
        s_Sun = new Light();
        Matrix4x4f towardsWall(Matrix4x4f::identity);
        towardsWall.SetBasis(Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(-1, 0, 0));
        s_Sun->SetMatricesFromTransform(towardsWall);
        s_Ready = true;
    }

    // One frame of the player, then the solve it handed to the workers is waited for.
    static bool Frame()
    {
        const bool ran = s_Harness->Frames(1);
        s_GI->GetUpdateManager()->FinishPendingWork();
        return ran;
    }

    // The sun on the wall, two frames later. The last frame may have started a solve that still
    // runs (on a loaded machine it outlasts the frame). A frame that finds the solver busy leaves
    // its whole GI update, the light changes too, to the next frame; so the two frames a change
    // takes are counted from an idle solver.
    static void LightTheWall()
    {
        s_GI->GetUpdateManager()->FinishPendingWork();
        s_Sun->SetEnabled(true);
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Frame());
    }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Prepared = false;
    static inline bool s_Ready = false;
    static inline EnlightenRuntimeManager* s_GI = nullptr;
    static inline GameObject* s_Eye = nullptr;
    static inline Camera* s_Camera = nullptr;
    static inline Vector3f s_EyePosition;
    static inline Quaternionf s_EyeRotation;
    static inline int s_ScenePath = 0;
    static inline MeshRenderer* s_WallRenderer = nullptr;
    static inline Light* s_Sun = nullptr;
};

TEST_F(RealtimeGIStartup, TheScenesOneRealtimeSystemIsServedByTheEnginesManager)
{
    EXPECT_EQ(s_GI, GetIEnlighten());
    LightmapSettings* lightmaps = FindLightmapSettings();
    ASSERT_NE(nullptr, lightmaps);
    EXPECT_EQ(1u, lightmaps->GetEnlightenSceneMapping().m_Systems.size());
    ASSERT_EQ(1u, s_GI->GetSystemCount());
}

// The meta pass drew the two renderers' META passes into the system's albedo and emission images,
// each renderer over its chart (the floor's the lower half, the wall's the upper).
TEST_F(RealtimeGIStartup, TheMetaPassDrawsEachRenderersAlbedoAndEmissionOverItsChart)
{
    EXPECT_EQ(nullptr, GetMetaPassDrawer());
    RadiosityData* inputs = s_GI->GetDataCache().FindSystemData(RadiosityHash());
    ASSERT_NE(nullptr, inputs);
    int albedoWidth = 0, albedoHeight = 0;
    ASSERT_TRUE(GetAlbedoTextureSize(*inputs, albedoWidth, albedoHeight));
    ASSERT_EQ(GI::kChartTexels, albedoWidth);
    ASSERT_EQ(GI::kChartTexels * 2, albedoHeight);
    ASSERT_NE(nullptr, inputs->albedoTextureData);
    ASSERT_NE(nullptr, inputs->emissiveTextureData);
    for (int y = 0; y < albedoHeight; ++y)
        for (int x = 0; x < albedoWidth; ++x)
        {
            const float* colour = y < albedoHeight / 2 ? GI::kFloorColor : GI::kWallColor;
            const uint8_t* texel = inputs->albedoTextureData + (size_t(y) * albedoWidth + x) * 4;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(colour[k] * 255.0f, texel[k], 3.0f) << x << ", " << y << " channel " << k;
            EXPECT_EQ(255, texel[3]) << x << ", " << y;
            // The diffuse shader emits nothing: black, alpha 1.
            const uint16_t* emitted = inputs->emissiveTextureData + (size_t(y) * albedoWidth + x) * 4;
            EXPECT_EQ(0.0f, Geo::HalfToFloat(emitted[0]) + Geo::HalfToFloat(emitted[1]) + Geo::HalfToFloat(emitted[2])) << x << ", " << y;
            EXPECT_EQ(1.0f, Geo::HalfToFloat(emitted[3])) << x << ", " << y;
        }
}

// The environment of a sky-lit scene: its skybox drawn from the cube's centre into six faces,
// linear, times the ambient intensity; a new sky colour is a new environment.
TEST_F(RealtimeGIStartup, ASkyLitScenesEnvironmentIsItsSkyboxLinearTimesTheAmbientIntensity)
{
    RenderSettings* render = GetRenderSettingsPtr();
    ASSERT_NE(nullptr, render);
    Material* sky = render->GetSkyboxMaterial();
    ASSERT_NE(nullptr, sky);
    const int ambientMode = render->m_AmbientMode;
    render->m_AmbientMode = 0;
    const int tintID = ShaderLab::GetPropertyID("_Tint");
    float tint[4];
    sky->GetColor(tintID, tint);
    const Hash128 skyHash = ComputeAmbientHash(*render);
    ASSERT_TRUE(s_Harness->Step([&] {
        std::vector<float> cube(size_t(8) * 8 * 6 * 4, -1.0f);
        ASSERT_TRUE(CaptureEnvironmentCube(*render, 8, cube.data()));
        for (size_t t = 0; t < cube.size() / 4; ++t)
        {
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(GIGammaToLinear(render->m_AmbientIntensity * tint[k]), cube[t * 4 + k], 0.02f) << "texel " << t << " channel " << k;
            ASSERT_EQ(1.0f, cube[t * 4 + 3]);
        }
    }));
    const float dusk[4] = {0.8f, 0.3f, 0.1f, 1.0f};
    sky->SetColor(tintID, dusk);
    EXPECT_FALSE(ComputeAmbientHash(*render) == skyHash);
    sky->SetColor(tintID, tint);
    EXPECT_TRUE(ComputeAmbientHash(*render) == skyHash);
    render->m_AmbientMode = ambientMode;
}

// The lit red wall reddens the floor beside it more than across it, and the scene's light probes
// pick the bounce up: probe 0 looks at the lit wall's face (red, green and blue bands of 9 values
// each; the others see the sky-lit floor or nothing).
TEST_F(RealtimeGIStartup, ALitRedWallReddensTheFloorBesideItAndTheProbeThatSeesIt)
{
    LightTheWall();
    ASSERT_FALSE(HasFatalFailure());
    float nearWall[3], far[3];
    ASSERT_TRUE(FloorIrradiance(*s_GI, 0, nearWall));
    ASSERT_TRUE(FloorIrradiance(*s_GI, GI::kChartTexels - 1, far));
    EXPECT_GT(nearWall[0], 0.02f);
    EXPECT_GT(nearWall[0], 3.0f * nearWall[1]) << nearWall[0] << " " << nearWall[1];
    EXPECT_GT(nearWall[0], far[0]);
    EXPECT_TRUE(s_GI->AreRealtimeOutputsReady());
    const std::vector<float>& probeValues = s_GI->GetRealtimeProbeData();
    ASSERT_EQ(size_t(4 * EnlightenRuntimeManager::kProbeFloats), probeValues.size());
    LightProbes* sceneProbes = GetLightProbes();
    ASSERT_NE(nullptr, sceneProbes);
    EXPECT_EQ(probeValues.data(), sceneProbes->GetRealtimeProbeData());
    EXPECT_GT(probeValues[0], 0.0f);
    EXPECT_GT(probeValues[0], 3.0f * probeValues[9]) << probeValues[0] << " " << probeValues[9];
}

// On screen: the scene's camera above the floor, looking down. The scene's lights reach every
// point of the floor alike; only the realtime lightmap reddens it beside the wall. The deferred
// shading and light pre-pass cameras show it as the forward one does.
TEST_F(RealtimeGIStartup, OnScreenTheFloorIsRedderBesideTheWallOnEveryRenderingPath)
{
    LightTheWall();
    ASSERT_FALSE(HasFatalFailure());
    Camera* camera = s_Camera;
    const float* c = GI::kCorner;
    const float s = std::sqrt(0.5f);
    s_Eye->GetTransform().SetPositionAndRotation(Vector3f(c[0] + 1.0f, c[1] + 3.0f, c[2] + 1.0f), Quaternionf(s, 0, 0, s));
    ASSERT_TRUE(Frame());
    const plat::CapturedFrame shown = plat::LastPresentedFrame();
    const uint32_t besideWall = frameprobe::PixelAt(shown, *camera, Vector3f(c[0] + 0.1f, c[1], c[2] + 1.0f));
    const uint32_t acrossFloor = frameprobe::PixelAt(shown, *camera, Vector3f(c[0] + GI::kExtent - 0.1f, c[1], c[2] + 1.0f));
    const auto redOverGreen = [](uint32_t pixel) { return int(pixel >> 24) - int((pixel >> 16) & 255); };
    EXPECT_GT(redOverGreen(besideWall), redOverGreen(acrossFloor) + 8) << frameprobe::PixelHex(besideWall) << " " << frameprobe::PixelHex(acrossFloor);
    EXPECT_GT(redOverGreen(besideWall), 8) << frameprobe::PixelHex(besideWall);
    for (const int path : {3, 2})
    {
        // The diffuse shader's deferred passes are written for OpenGL ES 3 (renderer 11) only.
        if (GetRealGfxDevice().GetRenderer() != 11)
            continue;
        camera->SetRenderingPath(path);
        ASSERT_TRUE(Frame());
        ASSERT_EQ(path, camera->CalculateRenderingPath());
        const plat::CapturedFrame drawn = plat::LastPresentedFrame();
        const uint32_t beside = frameprobe::PixelAt(drawn, *camera, Vector3f(c[0] + 0.1f, c[1], c[2] + 1.0f));
        const uint32_t across = frameprobe::PixelAt(drawn, *camera, Vector3f(c[0] + GI::kExtent - 0.1f, c[1], c[2] + 1.0f));
        EXPECT_GT(redOverGreen(beside), redOverGreen(across) + 8) << path << ": " << frameprobe::PixelHex(beside) << " " << frameprobe::PixelHex(across);
        EXPECT_TRUE(frameprobe::NearPixel(besideWall, beside, 16, false)) << path << ": " << frameprobe::PixelHex(besideWall) << " forward, " << frameprobe::PixelHex(beside);
    }
}

// The GI debug view: the irradiance atlas at its own size in the screen's lower-left corner inside
// its orange frame, its floor chart red beside the wall; with a share of the screen, the white
// frame, the texture fitted and the floor's UV layout over it.
TEST_F(RealtimeGIStartup, TheDebugViewDrawsTheIrradianceAtlasFramedAndTheFloorsLayoutOverIt)
{
    LightTheWall();
    ASSERT_FALSE(HasFatalFailure());
    const auto redOverGreen = [](uint32_t pixel) { return int(pixel >> 24) - int((pixel >> 16) & 255); };
    Texture2D* atlas = s_GI->GetSystemOutputTexture(RadiosityHash(), 0);
    ASSERT_NE(nullptr, atlas);
    ASSERT_TRUE(s_Harness->Step([&] {
        DrawGITextureOverlay(atlas, 3, nullptr, 0.0f);
        const uint32_t frameColour = ScreenPixel(4, 4);
        EXPECT_TRUE(frameprobe::NearPixel(0xF2B844FFu, frameColour, 2)) << frameprobe::PixelHex(frameColour);
        EXPECT_TRUE(frameprobe::NearPixel(0xF2B844FFu, ScreenPixel(4 + GI::kAtlasSize + 1, 4), 2));
        const uint32_t nearTexel = ScreenPixel(5, 5 + GI::kChartTexels / 2);
        const uint32_t farTexel = ScreenPixel(5 + GI::kChartTexels - 1, 5 + GI::kChartTexels / 2);
        EXPECT_GT(int(nearTexel >> 24), 100) << frameprobe::PixelHex(nearTexel);
        EXPECT_GT(redOverGreen(nearTexel), 60) << frameprobe::PixelHex(nearTexel);
        EXPECT_GT(int(nearTexel >> 24), int(farTexel >> 24) + 30) << frameprobe::PixelHex(nearTexel) << " " << frameprobe::PixelHex(farTexel);
        GameObject* floorObject = frameprobe::FindSceneRoot(GI::kFloor);
        ASSERT_NE(nullptr, floorObject);
        DrawGITextureOverlay(atlas, 3, floorObject->QueryComponent<MeshRenderer>(), 0.25f);
        EXPECT_TRUE(frameprobe::NearPixel(0xFFFFFFFFu, ScreenPixel(4, 4), 2)) << frameprobe::PixelHex(ScreenPixel(4, 4));
        const int2_storage fitted = GITextureOverlaySize(GI::kAtlasSize, GI::kAtlasSize, GetScreenManager().GetWidth(), GetScreenManager().GetHeight(), 0.25f);
        EXPECT_GT(fitted.x, GI::kAtlasSize);
        EXPECT_TRUE(frameprobe::NearPixel(0xFFFFFFFFu, ScreenPixel(4 + fitted.x + 1, 4 + fitted.y + 1), 2));
        // The floor's chart edge (its realtime UVs end halfway up the atlas) in the layout's blue.
        const int x = 5 + fitted.x / 4, y = 5 + fitted.y / 2;
        uint32_t withLayout[3], without[3];
        for (int i = 0; i < 3; ++i)
            withLayout[i] = ScreenPixel(x, y - 1 + i);
        DrawGITextureOverlay(atlas, 3, nullptr, 0.25f);
        int bluer = 0;
        for (int i = 0; i < 3; ++i)
        {
            without[i] = ScreenPixel(x, y - 1 + i);
            bluer = std::max(bluer, int((withLayout[i] >> 8) & 255) - int((without[i] >> 8) & 255));
        }
        EXPECT_GT(bluer, 20) << frameprobe::PixelHex(withLayout[1]) << " " << frameprobe::PixelHex(without[1]);
    }));
}

// A blue light on a red wall bounces far less red, two frames later.
TEST_F(RealtimeGIStartup, ABlueLightOnTheRedWallBouncesFarLessRed)
{
    LightTheWall();
    ASSERT_FALSE(HasFatalFailure());
    float nearWall[3];
    ASSERT_TRUE(FloorIrradiance(*s_GI, 0, nearWall));
    const float redProbe = s_GI->GetRealtimeProbeData()[0];
    s_Sun->SetColor(ColorRGBAf(0, 0, 1, 1));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    float blue[3];
    ASSERT_TRUE(FloorIrradiance(*s_GI, 0, blue));
    EXPECT_LT(blue[0], 0.3f * nearWall[0]);
    EXPECT_LT(s_GI->GetRealtimeProbeData()[0], 0.3f * redProbe);
}

// Without the light, a green emissive wall lights the floor green.
TEST_F(RealtimeGIStartup, WithoutTheLightAGreenEmissiveWallLightsTheFloorGreen)
{
    s_GI->GetUpdateManager()->FinishPendingWork();
    const float green[4] = {0, 1, 0, 1};
    ASSERT_TRUE(s_GI->SetRendererEmissiveColor(s_WallRenderer->GetInstanceID(), green));
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    float glow[3];
    ASSERT_TRUE(FloorIrradiance(*s_GI, 0, glow));
    EXPECT_GT(glow[1], 0.05f);
    EXPECT_GT(glow[1], 3.0f * glow[0]);
}
} // namespace
}
