// The player on the default data set with the crate in the lit material: what the scene's render
// settings hold changes the frame at run time. The ambient light set through the script API, and by
// a script component at its start and in a later update, lights every face, fog switched on blends the crate toward the fog colour by its eye depth, and another
// skybox material fills the background of a camera that clears with the sky. Runs in a process of
// its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/AmbientDial.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace render_settings_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;
using frameprobe::PixelAt;
using frameprobe::PixelHex;

// The crate's colour times a scale, blended toward a colour: what the lit shader writes.
uint32_t CrateLit(const float (&scale)[3], const float (&fog)[3], float visible)
{
    const uint32_t crate = frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
    float channels[4];
    for (int c = 0; c < 3; ++c)
    {
        const float lit = std::min(1.0f, float((crate >> (24 - 8 * c)) & 255) / 255.0f * scale[c]);
        channels[c] = fog[c] + (lit - fog[c]) * visible;
    }
    channels[3] = float(crate & 255) / 255.0f;
    return frameprobe::PackColour(channels);
}

TEST(RenderSettingsStartup, AmbientLightFogAndTheSkyboxChangeTheFrameAtRunTime)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        Camera* camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        Material* lit = FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, lit);
        RendererSetMaterial(*crate->QueryComponent<MeshRenderer>(), lit);
        RenderSettings* settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, settings);
        Material* sceneSky = settings->GetSkyboxMaterial();
        const ColorRGBAf sceneAmbient = settings->m_AmbientSkyColor;
        auto front = [crate] { return crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f); };
        auto expectAt = [&](const Vector3f& point, uint32_t expected, const char* what) {
            const uint32_t pixel = PixelAt(plat::LastPresentedFrame(), *camera, point);
            EXPECT_TRUE(frameprobe::NearPixel(expected, pixel, 3)) << what << ": " << PixelHex(pixel) << " for " << PixelHex(expected);
        };

        // The script API's ambient light: the material's colour times it on every face.
        ASSERT_TRUE(harness.Step([] { ZizavEngine::RenderSettings::set_ambientLight(ZizavEngine::Color {0.5f, 0.25f, 1.0f, 1.0f}); }));
        EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f), settings->m_AmbientSkyColor);
        ASSERT_TRUE(harness.Frames(1));
        const float ambient[3] = {0.5f, 0.25f, 1.0f}, none[3] = {0, 0, 0};
        expectAt(front(), CrateLit(ambient, none, 1.0f), "ambient");

        // From a script component: the dial added to the crate sets its colour at its start, and
        // its next colour in a later update.
        ::Garage::AmbientDial* dial = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &::Garage::AmbientDial::StaticClass()->type));
            auto* gameObject = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(crate));
            if (gameObject == nullptr)
                return;
            dial = static_cast<::Garage::AmbientDial*>(gameObject->AddComponent(type));
            if (dial != nullptr)
                dial->colour = ZizavEngine::Color {0.25f, 1.0f, 0.5f, 1.0f};
        }));
        ASSERT_NE(nullptr, dial);
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_EQ(1, dial->settings);
        EXPECT_EQ(ColorRGBAf(0.25f, 1.0f, 0.5f, 1.0f), settings->m_AmbientSkyColor);
        const float dialled[3] = {0.25f, 1.0f, 0.5f};
        expectAt(front(), CrateLit(dialled, none, 1.0f), "the dial's ambient");
        ASSERT_TRUE(harness.Step([&] { dial->colour = ZizavEngine::Color {0.5f, 0.25f, 1.0f, 1.0f}; }));
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_EQ(2, dial->settings);
        EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f), settings->m_AmbientSkyColor);
        expectAt(front(), CrateLit(ambient, none, 1.0f), "the dial's next ambient");

        // Linear fog from the camera to 20 units: the crate's front, about 9.5 units deep, shows
        // through by what is left of the distance.
        settings->m_FogMode = 1;
        settings->m_LinearFogStart = 0.0f;
        settings->m_LinearFogEnd = 20.0f;
        settings->m_FogColor = ColorRGBAf(1.0f, 0.0f, 0.5f, 1.0f);
        settings->SetFogEnabled(true);
        ASSERT_TRUE(harness.Frames(1));
        const float depth = -camera->GetWorldToCameraMatrix().MultiplyPoint3(front()).z;
        const float fog[3] = {1.0f, 0.0f, 0.5f};
        expectAt(front(), CrateLit(ambient, fog, 1.0f - depth / 20.0f), "linear fog");
        // Exponential squared fog of density 0.1: e^-(0.1 d)^2 shows through.
        settings->m_FogMode = 3;
        settings->m_FogDensity = 0.1f;
        ASSERT_TRUE(harness.Frames(1));
        expectAt(front(), CrateLit(ambient, fog, 1.0f - ExpSquaredFogFactor(0.1f, depth)), "exponential squared fog");
        settings->SetFogEnabled(false);
        ASSERT_TRUE(harness.Frames(1));
        expectAt(front(), CrateLit(ambient, none, 1.0f), "fog off");

        // Clearing with the sky shows the scene's skybox, then another one set at run time.
        camera->SetClearFlags(Camera::kClearSkybox);
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_NE(nullptr, sceneSky);
        const uint32_t sky = frameprobe::PackColour(Manifest::Materials::kSkyColor);
        EXPECT_TRUE(frameprobe::NearPixel(sky, plat::LastPresentedFrame().Pixel(1, 1), 2, false)) << PixelHex(plat::LastPresentedFrame().Pixel(1, 1));
        Material* dusk = Material::CreateMaterialFromMaterial(*sceneSky, 0);
        ASSERT_NE(nullptr, dusk);
        const float duskTint[4] = {0.9f, 0.45f, 0.2f, 1.0f};
        dusk->SetColor(ShaderLab::GetPropertyID("_Tint"), duskTint);
        settings->SetSkyboxMaterial(dusk);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t corner = plat::LastPresentedFrame().Pixel(1, 1);
        EXPECT_TRUE(frameprobe::NearPixel(frameprobe::PackColour(duskTint), corner, 2, false)) << PixelHex(corner);

        settings->SetSkyboxMaterial(sceneSky);
        settings->SetAmbientSkyColorAndUpdate(sceneAmbient);
        camera->SetClearFlags(Camera::kClearSolidColor);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
