// The player on the default data set, with a directional light shining down: the lit material
// shows its colour on the faces turned to the light and none on the faces turned away but the
// scene's ambient light. Runs in a process of its own (the engine starts once), on OpenGL ES 3
// and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/dynamic_array.h"

#include "Runtime/Camera/FrameProbeTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace lighting_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;

uint32_t CratePixel()
{
    return frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
}

bool NearPixel(uint32_t a, uint32_t b)
{
    return frameprobe::NearPixel(a, b, 3);
}

using frameprobe::PixelAt;

TEST(LightingStartup, ADirectionalLightLightsTheFacesTurnedToItAndLeavesTheOthersDark)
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
        GameObject* ground = FindSceneRoot(Garage::kGround);
        ASSERT_NE(nullptr, ground);
        MeshRenderer* groundRenderer = ground->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, groundRenderer);
        Material* lit = FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, lit);
        RendererSetMaterial(*groundRenderer, lit);
        // No ambient light at first: only the sun lights the material.
        RenderSettings* settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, settings);
        const ColorRGBAf sceneAmbient = settings->m_AmbientSkyColor;
        settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);

        // The sun shines straight down.
        Light sun;
        Matrix4x4f down(Matrix4x4f::identity);
        down.SetBasis(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0));
        sun.SetMatricesFromTransform(down);
        sun.SetEnabled(true);
        CullingResults visible;
        CullCamera(*camera, visible);
        ASSERT_EQ(1u, visible.activeLights.records.size());
        EXPECT_TRUE(visible.activeLights.hasMainLight);

        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        MeshRenderer* crateRenderer = crate->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, crateRenderer);
        RendererSetMaterial(*crateRenderer, lit);
        ASSERT_TRUE(harness.Frames(1));
        // The ground's top beside the crates, and the bottom crate's front face.
        const float groundTop = groundRenderer->GetWorldAABB().m_Center.y + groundRenderer->GetWorldAABB().m_Extent.y;
        const Vector3f top(crate->GetTransform().GetPosition().x + 4.0f, groundTop, 0.0f);
        auto front = [crate] { return crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f); };
        const plat::CapturedFrame litFrame = plat::LastPresentedFrame();
        const uint32_t litTop = PixelAt(litFrame, *camera, top);
        const uint32_t darkFront = PixelAt(litFrame, *camera, front());
        EXPECT_TRUE(NearPixel(CratePixel(), litTop)) << frameprobe::PixelHex(litTop);
        EXPECT_TRUE(NearPixel(0x000000FFu, darkFront)) << frameprobe::PixelHex(darkFront);

        // Turned the way the camera looks, the light moves to the front faces.
        Matrix4x4f ahead(Matrix4x4f::identity);
        sun.SetMatricesFromTransform(ahead);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame turned = plat::LastPresentedFrame();
        EXPECT_TRUE(NearPixel(CratePixel(), PixelAt(turned, *camera, front()))) << frameprobe::PixelHex(PixelAt(turned, *camera, front()));
        EXPECT_TRUE(NearPixel(0x000000FFu, PixelAt(turned, *camera, top))) << frameprobe::PixelHex(PixelAt(turned, *camera, top));

        // Without the light nothing of the lit material shows.
        sun.SetEnabled(false);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame dark = plat::LastPresentedFrame();
        EXPECT_TRUE(NearPixel(0x000000FFu, PixelAt(dark, *camera, top))) << frameprobe::PixelHex(PixelAt(dark, *camera, top));

        // The scene's ambient sky colour lights every face: the material's colour times it.
        settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame ambient = plat::LastPresentedFrame();
        const uint32_t cratePixel = CratePixel();
        const float channels[4] = {float(cratePixel >> 24) / 255.0f * 0.5f, float((cratePixel >> 16) & 255) / 255.0f * 0.25f, float((cratePixel >> 8) & 255) / 255.0f,
            float(cratePixel & 255) / 255.0f};
        const uint32_t expected = frameprobe::PackColour(channels);
        for (const Vector3f& point : {top, front()})
            EXPECT_TRUE(NearPixel(expected, PixelAt(ambient, *camera, point))) << frameprobe::PixelHex(PixelAt(ambient, *camera, point)) << " for "
                                                                               << frameprobe::PixelHex(expected);
        settings->m_AmbientSkyColor = sceneAmbient;
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
