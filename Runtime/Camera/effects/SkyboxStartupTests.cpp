// The player on the default data set with the level's camera clearing with the sky: the scene's
// skybox material fills what the objects leave, and the objects stay in front of it. Runs in a
// process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/effects/SkyboxRendering.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace skybox_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::NearPixel;
using frameprobe::PixelAt;
using frameprobe::PixelHex;

TEST(SkyboxStartup, ACameraClearingWithTheSkyShowsTheScenesSkyBehindItsObjects)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        const RenderSettings* settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, settings);
        ASSERT_NE(nullptr, settings->GetSkyboxMaterial());
        EXPECT_STREQ(Manifest::Materials::kSky, settings->GetSkyboxMaterial()->GetName());
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        GameObject* topCrate = FindSceneRoot(Garage::kCrates[2]);
        ASSERT_NE(nullptr, topCrate);

        // Cleared with its solid colour, the space above the stack is the background.
        const uint32_t sky = frameprobe::PackColour(Manifest::Materials::kSkyColor);
        const Vector3f above = topCrate->GetTransform().GetPosition() + Vector3f(0.0f, 3.0f, 0.0f);
        const plat::CapturedFrame solid = plat::LastPresentedFrame();
        EXPECT_FALSE(NearPixel(sky, PixelAt(solid, *camera, above), 8, false)) << PixelHex(PixelAt(solid, *camera, above));

        camera->SetClearFlags(Camera::kClearSkybox);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame clouded = plat::LastPresentedFrame();
        const uint32_t background = PixelAt(clouded, *camera, above);
        EXPECT_TRUE(NearPixel(sky, background, 2, false)) << PixelHex(background);
        // The sky covers the corners of the view too, and stays behind the crate.
        const uint32_t corner = clouded.Pixel(1, 1);
        EXPECT_TRUE(NearPixel(sky, corner, 2, false)) << PixelHex(corner);
        const Vector3f crateFront = topCrate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
        const uint32_t crate = PixelAt(clouded, *camera, crateFront);
        EXPECT_TRUE(NearPixel(frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate), crate, 2, false)) << PixelHex(crate);

        // The sky's static buffers were made on its first draw; released (as at a device's end),
        // the next sky makes them again and looks the same.
        EXPECT_TRUE(HasSkyboxBuffers());
        ReleaseSkyboxBuffers();
        EXPECT_FALSE(HasSkyboxBuffers());
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(HasSkyboxBuffers());
        const uint32_t again = PixelAt(plat::LastPresentedFrame(), *camera, above);
        EXPECT_EQ(background, again) << PixelHex(again);

        camera->SetClearFlags(Camera::kClearSolidColor);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame cleared = plat::LastPresentedFrame();
        EXPECT_EQ(PixelAt(solid, *camera, above) & 0xFFFFFF00u, PixelAt(cleared, *camera, above) & 0xFFFFFF00u);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
