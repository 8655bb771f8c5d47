// The player on the default data set with a switched-off camera drawing into a render texture
// that a crate shows: a script renders it on request, with its callbacks, or through a
// replacement shader without them; the device is left as the script found it. A camera asked to
// render from its own pre-render callback refuses. Runs in a process of its own (the engine
// starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/Garage.h"
#include "Content/Manifest/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RendererMaterialBindings.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/CameraWatch.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::NearPixel;
using frameprobe::PixelAt;
using frameprobe::PixelHex;

int s_RequestCallbacks = 0;
void CountRequest(Camera&)
{
    ++s_RequestCallbacks;
}

bool Warned(const ScopedLogCapture& capture, const std::string& message)
{
    for (const CapturedLog& entry : capture.Logs())
        if (entry.message == message)
            return true;
    return false;
}

TEST(RenderOnRequestStartup, AScriptRendersASwitchedOffCameraIntoItsTexture)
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
        const Vector3f crateFace = crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);

        // A switched-off camera clears its texture green; the crate shows the texture.
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        texture->SetWidth(64);
        texture->SetHeight(64);
        texture->SetDepthFormat(2);
        GameObject& holder = CreateGameObjectWithComponents("RequestCamera", "Transform", "Camera", nullptr);
        holder.GetTransform().SetPosition(eye->GetTransform().GetPosition());
        Camera& requested = *holder.QueryComponent<Camera>();
        requested.SetTargetTexture(texture);
        requested.SetClearFlags(Camera::kClearSolidColor);
        requested.SetBackgroundColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        requested.SetCullingMask(0);
        requested.SetEnabled(false);
        Material* shown = Material::CreateMaterial(GetScriptMapperPtr()->FindShader(EngineString(Manifest::Shaders::kUnlitTexture)), 0);
        ASSERT_NE(nullptr, shown);
        shown->SetTexture(ShaderLab::GetPropertyID("_MainTex"), texture->GetInstanceID());
        RendererSetMaterial(*crate->QueryComponent<MeshRenderer>(), shown);

        ::Garage::CameraWatch* watch = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            auto* scriptHolder = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&holder));
            auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &::Garage::CameraWatch::StaticClass()->type));
            auto* behaviour = static_cast<NuboBehaviour*>(Scripting::GetCachedPtrFromScriptingWrapper(scriptHolder->AddComponent(type)));
            ASSERT_NE(nullptr, behaviour);
            watch = static_cast<::Garage::CameraWatch*>(behaviour->GetInstance());
            watch->camera = static_cast<ZizavEngine::Camera*>(Scripting::ScriptingWrapperFor(&requested));
        }));
        ASSERT_NE(nullptr, watch);
        ASSERT_TRUE(harness.Frames(1));
        // Switched off, the frame's loop leaves it alone.
        EXPECT_EQ(0, watch->sequence);
        uint32_t face = PixelAt(plat::LastPresentedFrame(), *camera, crateFace);
        EXPECT_FALSE(NearPixel(0x00FF00FFu, face, 8, false)) << PixelHex(face);

        // Asked by a script, it renders at once, with its callbacks in their order, and the
        // device, the current camera and the active texture come back as they were.
        GlobalCallbacks::Get().beforeCameraRenderOnRequest.Register(&CountRequest, nullptr, nullptr);
        auto* lens = static_cast<ZizavEngine::Camera*>(Scripting::ScriptingWrapperFor(&requested));
        ASSERT_TRUE(harness.Step([&] {
            GfxDevice& device = GetGfxDevice();
            const RectInt viewport = device.GetViewport();
            RenderTexture* active = RenderTexture::GetActive();
            const int32_t current = GetRenderManager().GetCurrentCameraID();
            lens->Render();
            EXPECT_EQ(123456, watch->sequence);
            EXPECT_EQ(1, s_RequestCallbacks);
            EXPECT_EQ(active, RenderTexture::GetActive());
            const RectInt after = device.GetViewport();
            EXPECT_TRUE(after.x == viewport.x && after.y == viewport.y && after.width == viewport.width && after.height == viewport.height);
            EXPECT_EQ(current, GetRenderManager().GetCurrentCameraID());
            EXPECT_FALSE(requested.IsRenderingOnRequest());
            EXPECT_FALSE(requested.IsRendering());
        }));
        ASSERT_TRUE(harness.Frames(1));
        face = PixelAt(plat::LastPresentedFrame(), *camera, crateFace);
        EXPECT_TRUE(NearPixel(0x00FF00FFu, face, 2, false)) << PixelHex(face);
        EXPECT_FALSE(requested.GetEnabled());

        // Through a replacement shader the camera's pre- and post-render callbacks stay silent;
        // its culling callbacks still run.
        requested.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
        ASSERT_TRUE(harness.Step([&] {
            auto* shader = static_cast<ZizavEngine::Shader*>(
                Scripting::ScriptingWrapperFor(GetScriptMapperPtr()->FindShader(EngineString(Manifest::Shaders::kDepthNormals))));
            ASSERT_NE(nullptr, shader);
            lens->RenderWithShader(shader, do2rur_string_new_wrapper("RenderType"));
            EXPECT_EQ(12, watch->sequence);
        }));
        ASSERT_TRUE(harness.Frames(1));
        face = PixelAt(plat::LastPresentedFrame(), *camera, crateFace);
        EXPECT_TRUE(NearPixel(0x0000FFFFu, face, 2, false)) << PixelHex(face);

        // Without the device-state save the camera's texture is still active afterwards.
        ASSERT_TRUE(harness.Step([&] {
            requested.RenderOnRequest(Camera::kRenderNoDeviceStateSave, nullptr, "");
            EXPECT_EQ(texture, RenderTexture::GetActive());
            RenderTexture::SetActive(nullptr);
        }));
        GlobalCallbacks::Get().beforeCameraRenderOnRequest.Unregister(reinterpret_cast<void*>(&CountRequest), nullptr);

        // Asked again from its own pre-render callback, the camera refuses with a warning; the
        // render that was under way goes on.
        requested.SetEnabled(true);
        watch->renderInPreRender = true;
        {
            ScopedLogCapture capture;
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_TRUE(Warned(capture,
                "Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish "
                "to do this."));
        }
        watch->renderInPreRender = false;
        EXPECT_EQ(12456, watch->sequence);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(123456, watch->sequence);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
