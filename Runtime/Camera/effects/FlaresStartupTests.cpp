// The player on the default data set with a light over the garage: its halo glows where the
// light is, and its lens flare, cut from the data set's flare texture, fades in while the light
// is in sight and out once the crate stack's collider hides it. Runs in a process of its own
// (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Flares.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/effects/FlareLayer.h"
#include "Runtime/Camera/effects/FlareManager.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/effects/HaloManager.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace flares_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::NearPixel;
using frameprobe::PixelAt;
using frameprobe::PixelHex;

int Channel(uint32_t pixel, int index)
{
    return int((pixel >> (24 - 8 * index)) & 0xFF);
}

// Every colour channel at least `by` above the other pixel's (or at full).
bool Brighter(uint32_t lit, uint32_t plain, int by)
{
    for (int c = 0; c < 3; ++c)
        if (Channel(lit, c) < std::min(255, Channel(plain, c) + by))
            return false;
    return true;
}

Texture2D* FlareTexture()
{
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    const ResourceManager::Range range = resources->GetPathRange(Manifest::Flares::kTextureResource);
    if (range.first == range.second)
        return nullptr;
    Object* object = range.first->second;
    return object != nullptr && object->Is<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
}

TEST(FlaresStartup, AHaloGlowsAtItsLightAndAFlareFadesInWhileSeenAndOutBehindACollider)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        GameObject* topCrate = FindSceneRoot(Garage::kCrates[2]);
        ASSERT_NE(nullptr, topCrate);
        ASSERT_NE(nullptr, GetHaloManager());
        ASSERT_NE(nullptr, GetFlareManager());
        Texture2D* flareTexture = FlareTexture();
        ASSERT_NE(nullptr, flareTexture);

        const Vector3f inSight = topCrate->GetTransform().GetPosition() + Vector3f(0.0f, 3.0f, 0.0f);
        const uint32_t sky = PixelAt(plat::LastPresentedFrame(), *camera, inSight);
        GameObject& carrier = CreateGameObjectWithComponents("FlareLight", "Transform", nullptr);
        carrier.GetTransform().SetPosition(inSight);
        Light light;
        light.SetType(kLightPoint);
        light.SetRange(1.0f);
        light.SetTransform(&carrier.GetTransform());
        light.SetDrawHalo(true);
        light.SetEnabled(true);
        UpdateLightHalosAndFlares(0);
        ASSERT_EQ(1, light.GetHaloHandle());
        EXPECT_EQ(-1, light.GetFlareHandle());

        // The halo: a glow of half a unit (range times the default strength) at the light.
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(HaloManager::kVerticesPerHalo, GetHaloManager()->GetLastDrawnVertexCount());
        const plat::CapturedFrame haloed = plat::LastPresentedFrame();
        EXPECT_TRUE(Brighter(PixelAt(haloed, *camera, inSight), sky, 100)) << PixelHex(PixelAt(haloed, *camera, inSight)) << " over " << PixelHex(sky);
        const Vector3f aside = inSight + Vector3f(1.5f, 0.0f, 0.0f);
        EXPECT_TRUE(NearPixel(PixelAt(haloed, *camera, aside), sky, 2, false)) << PixelHex(PixelAt(haloed, *camera, aside));
        // A camera that does not see the light's layer draws no halo.
        const uint32_t mask = camera->GetCullingMask();
        carrier.SetLayer(3);
        UpdateLightHalosAndFlares(1);
        camera->SetCullingMask(mask & ~(1u << 3));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(0, GetHaloManager()->GetLastDrawnVertexCount());
        EXPECT_TRUE(NearPixel(PixelAt(plat::LastPresentedFrame(), *camera, inSight), sky, 2, false));
        camera->SetCullingMask(mask);
        carrier.SetLayer(0);
        // Without its halo flag the light gives its halo up.
        light.SetDrawHalo(false);
        UpdateLightHalosAndFlares(0);
        EXPECT_EQ(0, light.GetHaloHandle());
        EXPECT_TRUE(GetHaloManager()->GetEntries().empty());

        // The flare: one large glow at the light, seen by a camera with a flare layer.
        Flare flare;
        flare.texture = flareTexture;
        FlareElement glow;
        glow.size = 40.0f;
        flare.elements.push_back(glow);
        light.SetFlare(&flare);
        ASSERT_NE(nullptr, AddComponent(*eye, TypeOf<FlareLayer>()));
        UpdateLightHalosAndFlares(0);
        ASSERT_EQ(0, light.GetFlareHandle());
        const std::vector<float>* brightness = GetFlareManager()->GetBrightness(*camera);
        ASSERT_NE(nullptr, brightness);
        ASSERT_EQ(1u, brightness->size());
        EXPECT_EQ(0.0f, (*brightness)[0]);
        ASSERT_TRUE(harness.Frames(1));
        const float step = 3.0f * GetTimeManager().GetDeltaTime();
        ASSERT_GT(step, 0.0f);
        EXPECT_NEAR(std::min(step, 1.0f), (*brightness)[0], 1e-5f);
        for (int frame = 0; frame < 200 && (*brightness)[0] < 1.0f; ++frame)
            ASSERT_TRUE(harness.Frames(1));
        ASSERT_EQ(1.0f, (*brightness)[0]);
        EXPECT_EQ(1, GetFlareManager()->GetLastDrawnFlares());
        EXPECT_EQ(1, GetFlareManager()->GetLastDrawCalls());
        const uint32_t flared = PixelAt(plat::LastPresentedFrame(), *camera, inSight);
        EXPECT_TRUE(Brighter(flared, sky, 100)) << PixelHex(flared) << " over " << PixelHex(sky);

        // Behind the crate stack the ray meets the crate's collider: the flare fades out at half
        // the speed it came in, and is drawn no more at 0.
        const Vector3f hidden = topCrate->GetTransform().GetPosition() + Vector3f(0.0f, 0.0f, 6.0f);
        carrier.GetTransform().SetPosition(hidden);
        ASSERT_TRUE(harness.Frames(1));
        const float fade = 1.5f * GetTimeManager().GetDeltaTime();
        EXPECT_NEAR(std::max(1.0f - fade, 0.0f), (*brightness)[0], 1e-5f);
        for (int frame = 0; frame < 400 && (*brightness)[0] > 0.0f; ++frame)
            ASSERT_TRUE(harness.Frames(1));
        ASSERT_EQ(0.0f, (*brightness)[0]);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(0, GetFlareManager()->GetLastDrawnFlares());
        const uint32_t crate = PixelAt(plat::LastPresentedFrame(), *camera, topCrate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f));
        EXPECT_TRUE(NearPixel(frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate), crate, 2, false)) << PixelHex(crate);

        // Twelve flares in sight are tested in two jobs of up to ten: each fades in by its own step.
        carrier.GetTransform().SetPosition(inSight);
        std::vector<int> extra;
        for (int i = 0; i < 11; ++i)
        {
            extra.push_back(GetFlareManager()->AddFlare(1));
            GetFlareManager()->UpdateFlare(extra.back(), &flare, &carrier.GetTransform(), false, 1.0f, ColorRGBAf(1, 1, 1, 1), 3.0f, 1, 6u);
        }
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(2, GetFlareManager()->GetLastOcclusionJobs());
        const float inStep = std::min(3.0f * GetTimeManager().GetDeltaTime(), 1.0f);
        ASSERT_EQ(12u, brightness->size());
        for (size_t i = 0; i < brightness->size(); ++i)
            EXPECT_NEAR(inStep, (*brightness)[i], 1e-5f) << i;
        for (int handle : extra)
            GetFlareManager()->ReleaseFlare(handle);

        // A disabled light keeps no flare; its slot waits for the next flare.
        light.SetEnabled(false);
        EXPECT_EQ(-1, light.GetFlareHandle());
        ASSERT_EQ(12u, GetFlareManager()->GetEntries().size());
        EXPECT_FALSE(GetFlareManager()->GetEntries()[0].inUse);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
