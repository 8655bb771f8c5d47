// The player on the default data set with the instanced crate material: where the device draws
// instances (OpenGL ES 3, the build's first choice), renderers of one mesh cost one draw; on ES 2
// they draw the usual way. Either way they show the plain crate material's pixels. Runs in a
// process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace instancing_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;
using frameprobe::PixelAt;

TEST(InstancingStartup, RenderersOfOneMeshDrawAsInstancesWithThePlainMaterialsPixels)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        // The build lists OpenGL ES 3 first: the player starts it unless the driver offers only
        // ES 2 (the ES 2 run's environment caps the driver there).
        const char* version = std::getenv("MESA_GLES_VERSION_OVERRIDE");
        const bool es2Driver = version != nullptr && std::string(version) == "2.0";
        EXPECT_EQ(es2Driver ? 8 : 11, GetRealGfxDevice().GetRenderer());
        // Instancing goes with the device: uniform blocks and instanced draws.
        const bool instancing = IsInstancingSupported();
        EXPECT_EQ(GetRealGfxDevice().GetRenderer() != 8, instancing);

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        Mesh* cube = crate->QueryComponent<MeshRenderer>()->GetCachedMesh();
        ASSERT_NE(nullptr, cube);
        Material* instanced = FindMaterial(Manifest::Materials::kInstancedCrate);
        ASSERT_NE(nullptr, instanced);
        EXPECT_TRUE(instanced->GetEnableInstancingVariants());
        Material* plain = FindMaterial(Manifest::Materials::kCrate);
        ASSERT_NE(nullptr, plain);

        // Five small cubes in a row across the sky, in the instanced material.
        constexpr int kCubes = 5;
        std::vector<Vector3f> centres;
        std::vector<GameObject*> cubes;
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame empty = plat::LastPresentedFrame();
        const int drawsBefore = GetRenderManager().GetLastDrawCount();
        for (int i = 0; i < kCubes; ++i)
        {
            centres.push_back(camera->ViewportToWorldPoint(Vector3f(0.5f + 0.08f * float(i), 0.82f, 4.0f)));
            GameObject& object = CreateGameObjectWithComponents("InstancedCube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            object.GetTransform().SetPosition(centres.back());
            object.GetTransform().SetLocalScale(Vector3f(0.25f, 0.25f, 0.25f));
            object.QueryComponent<MeshFilter>()->SetSharedMesh(cube->GetInstanceID());
            MeshRenderer& renderer = *object.QueryComponent<MeshRenderer>();
            renderer.UpdateCachedMesh();
            RendererSetMaterial(renderer, instanced);
            cubes.push_back(&object);
        }
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame drawn = plat::LastPresentedFrame();
        const int instancedDraws = GetRenderManager().GetLastDrawCount() - drawsBefore;
        if (instancing)
            EXPECT_EQ(1, instancedDraws);
        else
            EXPECT_GE(instancedDraws, 1);
        const uint32_t crateColour = frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
        std::vector<uint32_t> instancedPixels;
        for (const Vector3f& centre : centres)
        {
            const uint32_t pixel = PixelAt(drawn, *camera, centre);
            instancedPixels.push_back(pixel);
            EXPECT_TRUE(frameprobe::NearPixel(crateColour, pixel, 2, false)) << frameprobe::PixelHex(pixel);
            EXPECT_NE(PixelAt(empty, *camera, centre), pixel);
        }

        // The material's colour reaches every instance in the next frame.
        const int colourID = ShaderLab::GetPropertyID("_Color");
        float saved[4];
        instanced->GetColor(colourID, saved);
        const float magenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
        instanced->SetColor(colourID, magenta);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame recoloured = plat::LastPresentedFrame();
        for (const Vector3f& centre : centres)
        {
            const uint32_t pixel = PixelAt(recoloured, *camera, centre);
            EXPECT_TRUE(frameprobe::NearPixel(0xFF00FFFFu, pixel, 2, false)) << frameprobe::PixelHex(pixel);
        }

        // A renderer's property block gives its instance its own colour within the same draws.
        const float cyan[4] = {0.0f, 1.0f, 1.0f, 1.0f};
        const int drawsBeforeBlock = GetRenderManager().GetLastDrawCount();
        cubes[1]->QueryComponent<MeshRenderer>()->GetPropertyBlockWritable().SetVector(colourID, cyan);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame blocked = plat::LastPresentedFrame();
        for (size_t i = 0; i < centres.size(); ++i)
        {
            const uint32_t pixel = PixelAt(blocked, *camera, centres[i]);
            EXPECT_TRUE(frameprobe::NearPixel(i == 1 ? 0x00FFFFFFu : 0xFF00FFFFu, pixel, 2, false)) << i << " " << frameprobe::PixelHex(pixel);
        }
        if (instancing)
        {
            EXPECT_EQ(drawsBeforeBlock, GetRenderManager().GetLastDrawCount());
        }
        cubes[1]->QueryComponent<MeshRenderer>()->GetPropertyBlockWritable().Clear();
        instanced->SetColor(colourID, saved);

        // The plain crate material gives the same pixels, each renderer on its own or batched.
        for (GameObject* object : cubes)
            RendererSetMaterial(*object->QueryComponent<MeshRenderer>(), plain);
        ASSERT_TRUE(harness.Frames(1));
        const plat::CapturedFrame single = plat::LastPresentedFrame();
        for (size_t i = 0; i < centres.size(); ++i)
            EXPECT_EQ(instancedPixels[i], PixelAt(single, *camera, centres[i])) << i;

        for (GameObject* object : cubes)
            DestroyGameObjectHierarchy(*object);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
} // namespace
}
