// The player on the default data set with cameras sharing a render texture, an image effect
// on one of them, and a script effect on the main camera that draws the image through a
// material with Graphics.Blit. Runs in a process of its own (the engine starts once), on OpenGL
// ES 3 and on ES 2. A script's "OnRenderObject" runs after each camera's scene, its
// "OnWillRenderObject" after each culling that found its renderer visible.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/effects/ImageEffects.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Content/RenderTally.h"
#include "Scripts/Content/ScreenTint.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Object.h"

#include <gtest/gtest.h>

#include <vector>

namespace camera_targets_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;
using frameprobe::PixelAt;

Material* s_EffectMaterial = nullptr;

// Ignores its source: the destination shows the material's colour.
void FillWithMaterial(Object*, RenderTexture* source, RenderTexture* destination)
{
    BlitWithMaterial(ShaderLab::GetGlobalShaderKeywords(), source, destination, 0, *s_EffectMaterial, -1, kBlitSetRenderTarget, -1,
        Vector2f(1, 1), Vector2f(0, 0));
}

Material* ColourMaterial(const float (&colour)[4])
{
    Material* material = Material::CreateMaterial(FindMaterial(Manifest::Garage::kGround)->GetShader(), 0);
    material->SetColor(ShaderLab::GetPropertyID("_Color"), colour);
    return material;
}

Camera& MakeTextureCamera(const char* name, const Camera& like, RenderTexture& target, float depth, uint32_t clearFlags)
{
    GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", "Camera", nullptr);
    gameObject.GetTransform().SetPosition(like.GetGameObject().GetTransform().GetPosition());
    Camera& camera = *gameObject.QueryComponent<Camera>();
    camera.SetTargetTexture(&target);
    camera.SetDepth(depth);
    camera.SetClearFlags(clearFlags);
    // Nothing drawn: what the texture shows comes from the clears and the effects.
    camera.SetCullingMask(0);
    return camera;
}

TEST(CameraTargetsStartup, CamerasShareATargetAndEffectsDrawThroughMaterials)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        GameObject* topCrate = FindSceneRoot(Garage::kCrates[2]);
        ASSERT_NE(nullptr, topCrate);

        // Two cameras draw into one render texture, which a crate shows: the first clears it
        // green, the second clears only depth.
        RenderTexture* shared = CreateObjectOfType<RenderTexture>();
        shared->Reset();
        shared->SetWidth(64);
        shared->SetHeight(64);
        shared->SetDepthFormat(2);
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        Camera& under = MakeTextureCamera("UnderCamera", *camera, *shared, -10.0f, Camera::kClearSolidColor);
        under.SetBackgroundColor(ColorRGBAf(green[0], green[1], green[2], green[3]));
        Camera& over = MakeTextureCamera("OverCamera", *camera, *shared, -9.0f, Camera::kClearDepthOnly);
        Shader* unlitTexture = GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kUnlitTexture));
        Material* shown = Material::CreateMaterial(unlitTexture, 0);
        ASSERT_NE(nullptr, shown);
        shown->SetTexture(ShaderLab::GetPropertyID("_MainTex"), shared->GetInstanceID());
        RendererSetMaterial(*crate->QueryComponent<MeshRenderer>(), shown);
        std::vector<int32_t> offscreen;
        for (Camera* each : GetRenderManager().GetOffscreenCameras())
            offscreen.push_back(each->GetInstanceID());
        std::vector<CameraStack> stacks;
        BuildCameraStacks(offscreen, stacks);
        const std::vector<int32_t> pair = {under.GetInstanceID(), over.GetInstanceID()};
        EXPECT_TRUE(std::any_of(stacks.begin(), stacks.end(), [&](const CameraStack& stack) { return stack.cameras == pair; }));

        ASSERT_TRUE(harness.Frames(1));
        const Vector3f crateFace = crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
        uint32_t face = PixelAt(plat::LastPresentedFrame(), *camera, crateFace);
        EXPECT_TRUE(frameprobe::NearPixel(0x00FF00FFu, face, 2, false)) << frameprobe::PixelHex(face);

        // An image effect at the end of the second camera fills the shared texture magenta.
        const float magenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
        s_EffectMaterial = ColourMaterial(magenta);
        const ImageEffectEntry effect {&over, &FillWithMaterial, false, kImageEffectFinal};
        AddImageEffect(over.GetImageEffects(), effect);
        ASSERT_TRUE(harness.Frames(1));
        face = PixelAt(plat::LastPresentedFrame(), *camera, crateFace);
        EXPECT_TRUE(frameprobe::NearPixel(0xFF00FFFFu, face, 2, false)) << frameprobe::PixelHex(face);
        RemoveImageEffect(over.GetImageEffects(), effect);

        // A script effect on the main camera draws the whole image through its material.
        const Vector3f sky = topCrate->GetTransform().GetPosition() + Vector3f(0.0f, 3.0f, 0.0f);
        const uint32_t background = PixelAt(plat::LastPresentedFrame(), *camera, sky);
        NuboBehaviour* tintBehaviour = nullptr;
        ::Garage::ScreenTint* tint = nullptr;
        const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
        ASSERT_TRUE(harness.Step([&] {
            auto* scriptEye = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(eye));
            auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &::Garage::ScreenTint::StaticClass()->type));
            Object* added = Scripting::GetCachedPtrFromScriptingWrapper(scriptEye->AddComponent(type));
            ASSERT_NE(nullptr, added);
            tintBehaviour = static_cast<NuboBehaviour*>(added);
            tint = static_cast<::Garage::ScreenTint*>(tintBehaviour->GetInstance());
            tint->material = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(ColourMaterial(yellow)));
        }));
        ASSERT_NE(nullptr, tint);
        EXPECT_TRUE(camera->HasImageEffects());
        ASSERT_TRUE(harness.Frames(1));
        for (const Vector3f& at : {sky, crateFace})
        {
            const uint32_t pixel = PixelAt(plat::LastPresentedFrame(), *camera, at);
            EXPECT_TRUE(frameprobe::NearPixel(0xFFFF00FFu, pixel, 2, false)) << frameprobe::PixelHex(pixel);
        }
        // Without a material the effect copies the image unchanged.
        ASSERT_TRUE(harness.Step([&] { tint->material = nullptr; }));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(frameprobe::NearPixel(background, PixelAt(plat::LastPresentedFrame(), *camera, sky), 1, false));
        face = PixelAt(plat::LastPresentedFrame(), *camera, crateFace);
        EXPECT_TRUE(frameprobe::NearPixel(0x00FF00FFu, face, 2, false)) << frameprobe::PixelHex(face);
        // A disabled effect leaves the camera.
        ASSERT_TRUE(harness.Step([&] { tintBehaviour->SetEnabled(false); }));
        EXPECT_FALSE(camera->HasImageEffects());
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(background, PixelAt(plat::LastPresentedFrame(), *camera, sky));

        // A script with "OnRenderObject" is called after each camera draws its scene, Start first,
        // while it is enabled.
        NuboBehaviour* tallyBehaviour = nullptr;
        ::Garage::RenderTally* tally = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            auto* scriptCrate = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(crate));
            auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &::Garage::RenderTally::StaticClass()->type));
            tallyBehaviour = static_cast<NuboBehaviour*>(Scripting::GetCachedPtrFromScriptingWrapper(scriptCrate->AddComponent(type)));
            ASSERT_NE(nullptr, tallyBehaviour);
            tally = static_cast<::Garage::RenderTally*>(tallyBehaviour->GetInstance());
        }));
        ASSERT_NE(nullptr, tally);
        ASSERT_TRUE(harness.Frames(1));
        const int32_t before = tally->renders;
        EXPECT_GT(before, 0);
        ASSERT_TRUE(harness.Frames(1));
        const int32_t perFrame = tally->renders - before;
        // The main camera and the two texture cameras.
        EXPECT_GE(perFrame, 3);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(tally->renders, before + 2 * perFrame);
        EXPECT_TRUE(tally->started);
        EXPECT_EQ(tally->rendersBeforeStart, 0);
        // On the crate's game object it also hears "OnWillRenderObject" after each culling that
        // found the crate visible: at least from the main camera, at most once per camera; with
        // the crate's renderer off no camera sees it and nothing comes.
        const int32_t willBefore = tally->willRenders;
        ASSERT_TRUE(harness.Frames(1));
        const int32_t willPerFrame = tally->willRenders - willBefore;
        EXPECT_GE(willPerFrame, 1);
        EXPECT_LE(willPerFrame, perFrame);
        MeshRenderer& crateRenderer = *crate->QueryComponent<MeshRenderer>();
        ASSERT_TRUE(harness.Step([&] { crateRenderer.SetEnabled(false); }));
        const int32_t hiddenAt = tally->willRenders;
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_EQ(hiddenAt, tally->willRenders);
        ASSERT_TRUE(harness.Step([&] { crateRenderer.SetEnabled(true); }));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(hiddenAt + willPerFrame, tally->willRenders);
        ASSERT_TRUE(harness.Step([&] { tallyBehaviour->SetEnabled(false); }));
        const int32_t disabledAt = tally->renders;
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(tally->renders, disabledAt);

        // A script effect enabled before its game object had a camera joins the camera when
        // the camera is told it was loaded by an animation (mode 16), and only while enabled.
        Camera* lateCamera = nullptr;
        NuboBehaviour* lateTint = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            GameObject& late = CreateGameObjectWithComponents("LateEye", "Transform", nullptr);
            auto* scriptLate = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&late));
            auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &::Garage::ScreenTint::StaticClass()->type));
            lateTint = static_cast<NuboBehaviour*>(Scripting::GetCachedPtrFromScriptingWrapper(scriptLate->AddComponent(type)));
            lateCamera = static_cast<Camera*>(AddComponentByName(late, "Camera"));
        }));
        ASSERT_NE(nullptr, lateTint);
        ASSERT_NE(nullptr, lateCamera);
        EXPECT_FALSE(lateCamera->HasImageEffects());
        lateCamera->OnLoaded(0);
        EXPECT_FALSE(lateCamera->HasImageEffects());
        lateCamera->OnLoaded(16);
        EXPECT_TRUE(lateCamera->HasImageEffects());
        lateTint->SetEnabled(false);
        EXPECT_FALSE(lateCamera->HasImageEffects());
        lateCamera->OnLoaded(16);
        EXPECT_FALSE(lateCamera->HasImageEffects());
        lateCamera->SetEnabled(false);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
