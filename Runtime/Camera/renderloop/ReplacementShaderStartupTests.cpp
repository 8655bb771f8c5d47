// The player on the default data set with the garage camera rendering through a replacement
// shader: objects whose own shader's "RenderType" the replacement has are drawn with its
// passes, the others not at all, until the camera goes back to the materials' own shaders.
// Runs in a process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace replacement_shader_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::NearPixel;
using frameprobe::PixelAt;
using frameprobe::PixelHex;

TEST(ReplacementShaderStartup, ACameraWithAReplacementShaderDrawsOnlyTheObjectsItsTagMatches)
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
        const Vector3f crateFront = topCrate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
        const uint32_t crateColour = frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
        const Vector3f above = topCrate->GetTransform().GetPosition() + Vector3f(0.0f, 3.0f, 0.0f);
        const uint32_t background = PixelAt(plat::LastPresentedFrame(), *camera, above);
        ASSERT_TRUE(NearPixel(crateColour, PixelAt(plat::LastPresentedFrame(), *camera, crateFront), 2, false));

        // The depth-normals shader has an opaque sub-shader only: the unlit crates draw their
        // view normals and depth with it instead of their colour.
        Shader* depthNormals = GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kDepthNormals));
        ASSERT_NE(nullptr, depthNormals);
        ASSERT_TRUE(harness.Step([&] { camera->SetReplacementShader(depthNormals, "RenderType"); }));
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame replaced = plat::LastPresentedFrame();
        const uint32_t crate = PixelAt(replaced, *camera, crateFront);
        EXPECT_FALSE(NearPixel(crateColour, crate, 20, false)) << PixelHex(crate);
        EXPECT_FALSE(NearPixel(background, crate, 20, false)) << PixelHex(crate);
        EXPECT_TRUE(NearPixel(background, PixelAt(replaced, *camera, above), 2, false));

        // A tag no sub-shader of the replacement holds a value of draws nothing of the scene.
        ASSERT_TRUE(harness.Step([&] { camera->SetReplacementShader(depthNormals, "NoSuchTag"); }));
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t none = PixelAt(plat::LastPresentedFrame(), *camera, crateFront);
        EXPECT_TRUE(NearPixel(background, none, 2, false)) << PixelHex(none);

        ASSERT_TRUE(harness.Step([&] { camera->ResetReplacementShader(); }));
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t back = PixelAt(plat::LastPresentedFrame(), *camera, crateFront);
        EXPECT_TRUE(NearPixel(crateColour, back, 2, false)) << PixelHex(back);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
