// The player on the default data set with a script beside the main camera that hears the
// camera's script callbacks of every frame: its own messages and the static camera events, in
// order. Switching the camera off before culling skips its render; destroying it is refused
// before its render and taken after it. Runs in a process of its own (the engine starts once),
// on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Scripts/Content/CameraWatch.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace camera_callbacks_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;

TEST(CameraCallbacksStartup, ScriptsHearTheCameraBeforeCullingAroundItsSceneAndMayStopIt)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));

        GameObject* eye = FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        const int32_t cameraID = camera->GetInstanceID();

        ::Garage::CameraWatch* watch = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            auto* scriptEye = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(eye));
            auto* type = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &::Garage::CameraWatch::StaticClass()->type));
            auto* behaviour = static_cast<NuboBehaviour*>(Scripting::GetCachedPtrFromScriptingWrapper(scriptEye->AddComponent(type)));
            ASSERT_NE(nullptr, behaviour);
            watch = static_cast<::Garage::CameraWatch*>(behaviour->GetInstance());
            watch->camera = static_cast<ZizavEngine::Camera*>(Scripting::ScriptingWrapperFor(camera));
        }));
        ASSERT_NE(nullptr, watch);

        // Each frame: the message before culling, then its event; the same before the scene and
        // after it.
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(123456, watch->sequence);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(123456, watch->sequence);
        EXPECT_EQ(2, watch->postRenders);

        // Switched off before culling, the camera is neither culled nor drawn, and stays off.
        watch->disableInPreCull = true;
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(12, watch->sequence);
        EXPECT_FALSE(camera->GetEnabled());
        EXPECT_EQ(2, watch->postRenders);
        const int32_t culls = watch->preCulls;
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(culls, watch->preCulls);
        watch->disableInPreCull = false;
        camera->SetEnabled(true);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(123456, watch->sequence);

        // While its render is being prepared the camera cannot be destroyed.
        watch->destroyInPreRender = true;
        {
            ScopedLogCapture capture;
            ASSERT_TRUE(harness.Frames(1));
            bool refused = false;
            for (const CapturedLog& entry : capture.Logs())
                refused |= entry.message == "Destroying object \"" + std::string(eye->GetName()) + "\" is not allowed at this time.";
            EXPECT_TRUE(refused);
        }
        watch->destroyInPreRender = false;
        EXPECT_EQ(camera, Object::IDToPointer(cameraID));
        // A delayed destruction asked for then is refused the same way, and nothing destroys the
        // camera once the delay has passed.
        watch->destroyLaterInPreRender = true;
        {
            ScopedLogCapture capture;
            ASSERT_TRUE(harness.Frames(1));
            watch->destroyLaterInPreRender = false;
            bool refused = false;
            for (const CapturedLog& entry : capture.Logs())
                refused |= entry.message == "Destroying object \"" + std::string(eye->GetName()) + "\" is not allowed at this time.";
            EXPECT_TRUE(refused);
        }
        ASSERT_TRUE(harness.Frames(10));
        EXPECT_EQ(camera, Object::IDToPointer(cameraID));
        EXPECT_EQ(123456, watch->sequence);

        // Scripts reach the lens: a projection set by hand stays over frames until reset.
        auto* lens = static_cast<ZizavEngine::Camera*>(Scripting::ScriptingWrapperFor(camera));
        EXPECT_EQ(camera->GetFieldOfView(), lens->get_fieldOfView());
        const Matrix4x4f lensProjection = camera->GetProjectionMatrix();
        ZizavEngine::Matrix4x4 byHand = lens->get_projectionMatrix();
        EXPECT_EQ(lensProjection.Get(1, 1), byHand.m11);
        byHand.m00 *= 2.0f;
        lens->set_projectionMatrix(byHand);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(lensProjection.Get(0, 0) * 2.0f, camera->GetProjectionMatrix().Get(0, 0));
        EXPECT_EQ(byHand.m00, lens->get_projectionMatrix().m00);
        lens->ResetProjectionMatrix();
        EXPECT_EQ(lensProjection.Get(0, 0), camera->GetProjectionMatrix().Get(0, 0));
        lens->set_orthographic(true);
        EXPECT_TRUE(camera->GetOrthographic());
        lens->set_orthographic(false);
        EXPECT_FALSE(camera->GetOrthographic());
        const ColorRGBAf background = camera->GetBackgroundColor();
        lens->set_backgroundColor(ZizavEngine::Color {0.25f, 0.5f, 0.75f, 1.0f});
        EXPECT_EQ(0.75f, camera->GetBackgroundColor().b);
        camera->SetBackgroundColor(background);

        // Destroyed after its scene, the camera is gone and its render stops there: the event
        // after the message does not come.
        watch->destroyInPostRender = true;
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(nullptr, Object::IDToPointer(cameraID));
        EXPECT_EQ(12345, watch->sequence);
        ASSERT_TRUE(harness.Frames(1));

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
