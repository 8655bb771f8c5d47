// The player on the default data set with a projector looking down at the garage's ground: its
// material multiplies its colour over the ground inside its frustum and nowhere else, and leaves
// renderers on its ignored layers alone; a projector outside the camera's culling or scene mask,
// or seen by a camera rendering with a replacement shader, draws nothing. Runs in a process of its own (the engine starts once),
// on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/effects/Projector.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace projector_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::PixelAt;

TEST(ProjectorStartup, AProjectorMultipliesItsColourOverWhatItCovers)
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
        const AABB groundBounds = groundRenderer->GetWorldAABB();
        const float groundTop = groundBounds.m_Center.y + groundBounds.m_Extent.y;
        const Vector3f covered(groundBounds.m_Center.x, groundTop, 0.0f);
        const Vector3f beside = covered + Vector3f(3.0f, 0.0f, 0.0f);
        const plat::CapturedFrame before = plat::LastPresentedFrame();
        const uint32_t groundAt = PixelAt(before, *camera, covered);
        const uint32_t besideAt = PixelAt(before, *camera, beside);

        Shader* shader = GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kProjectorMultiply));
        ASSERT_NE(nullptr, shader);
        Material* material = Material::CreateMaterial(shader, 0);
        const float red[4] = {1, 0, 0, 1};
        material->SetColor(ShaderLab::GetPropertyID("_Color"), red);
        // Five units above the ground, looking straight down over a 1 x 1 square.
        GameObject& holder = CreateGameObject("Projector", 1, 0, "Transform", nullptr);
        holder.GetTransform().SetPosition(covered + Vector3f(0, 5, 0));
        const float half = std::sqrt(0.5f);
        holder.GetTransform().SetRotation(Quaternionf(half, 0, 0, half));
        Projector projector;
        projector.gameObject = &holder;
        projector.material = material;
        projector.orthographic = true;
        projector.orthographicSize = 0.5f;
        projector.farClipPlane = 20.0f;
        AddProjector(projector);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame projected = plat::LastPresentedFrame();
        const uint32_t onGround = PixelAt(projected, *camera, covered);
        // Red kept, green and blue gone, alpha as drawn.
        const uint32_t expected = (groundAt & 0xFF0000FFu);
        EXPECT_TRUE(frameprobe::NearPixel(expected, onGround, 3)) << frameprobe::PixelHex(onGround) << " for " << frameprobe::PixelHex(groundAt);
        EXPECT_TRUE(frameprobe::NearPixel(besideAt, PixelAt(projected, *camera, beside), 3));

        // The ground's layer ignored: nothing is drawn over it.
        projector.ignoreLayers = 1u << ground->GetLayer();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(frameprobe::NearPixel(groundAt, PixelAt(plat::LastPresentedFrame(), *camera, covered), 3));
        // On a layer the camera does not draw: no node.
        projector.ignoreLayers = 0;
        const uint32_t mask = camera->GetCullingMask();
        const uint32_t hidden = 30;
        ASSERT_NE(hidden, ground->GetLayer());
        holder.SetLayer(hidden);
        camera->SetCullingMask(mask & ~(1u << hidden));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(frameprobe::NearPixel(groundAt, PixelAt(plat::LastPresentedFrame(), *camera, covered), 3));
        camera->SetCullingMask(mask);
        holder.SetLayer(0);
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(frameprobe::NearPixel(expected, PixelAt(plat::LastPresentedFrame(), *camera, covered), 3));
        // The projector's scene outside the camera's scene-culling mask: no node either.
        RuntimeScene* scene = holder.GetTransform().GetScene();
        if (scene == nullptr)
            scene = GetSceneManager().GetActiveScene();
        ASSERT_NE(nullptr, scene);
        const uint64_t sceneMask = scene->GetSceneCullingMask();
        scene->SetSceneCullingMask(1);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(frameprobe::NearPixel(groundAt, PixelAt(plat::LastPresentedFrame(), *camera, covered), 3));
        scene->SetSceneCullingMask(sceneMask);
        // A camera rendering with a replacement shader (the ground's own here) draws no projector.
        Material* groundMaterial = dynamic_cast<Material*>(Object::IDToPointer(groundRenderer->GetMaterial(0)));
        ASSERT_NE(nullptr, groundMaterial);
        camera->SetReplacementShader(groundMaterial->GetShader(), "");
        RemoveProjector(projector);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t replaced = PixelAt(plat::LastPresentedFrame(), *camera, covered);
        AddProjector(projector);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(frameprobe::NearPixel(replaced, PixelAt(plat::LastPresentedFrame(), *camera, covered), 3))
            << frameprobe::PixelHex(PixelAt(plat::LastPresentedFrame(), *camera, covered)) << " for " << frameprobe::PixelHex(replaced);
        camera->ResetReplacementShader();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(frameprobe::NearPixel(expected, PixelAt(plat::LastPresentedFrame(), *camera, covered), 3));
        RemoveProjector(projector);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
