// The player on the default data set renders the first scene through its camera: it clears to
// its background and culls the ground and the crates, which fall across its view. Runs in a process of
// its own (the engine starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
GameObject* FindSceneRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    if (scene == nullptr)
        return nullptr;
    List<Transform>& roots = scene->GetRoots();
    for (ListNode<Transform>* node = roots.begin(); node != roots.end(); node = node->GetNext())
        if (node->GetData()->GetGameObject().GetName() == std::string(name))
            return &node->GetData()->GetGameObject();
    return nullptr;
}

constexpr uint32_t kBackground = (49u << 24) | (77u << 16) | (121u << 8) | 255u;

// The frame's pixel under a world point, as 0xRRGGBBAA.
uint32_t PixelAt(const plat::CapturedFrame& frame, const Camera& camera, const Vector3f& world)
{
    const Vector3f screen = camera.WorldToScreenPoint(world);
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(frame.height) - 1 - static_cast<int>(screen.y);
    EXPECT_TRUE(x >= 0 && x < int(frame.width) && y >= 0 && y < int(frame.height)) << x << ", " << y;
    return frame.Pixel(uint32_t(std::clamp(x, 0, int(frame.width) - 1)), uint32_t(std::clamp(y, 0, int(frame.height) - 1)));
}

TEST(CameraStartup, TheSceneCameraClearsAndCullsTheGroundAndTheFallingCrates)
{
    char folder[] = "/tmp/cobble-cameras-XXXXXX";
    const std::filesystem::path bundle = mkdtemp(folder);
    std::filesystem::copy(COBBLE_DEFAULT_DATA, bundle / "Data", std::filesystem::copy_options::recursive);
    SetPresentReadbackGLES(true);

    plat::testing::HarnessOptions harnessOptions("ZizavAppController");
    harnessOptions.bundlePath = bundle.string();
    {
        plat::testing::LifecycleHarness harness(harnessOptions);
        RegisterShellClasses();
        ComputeSystemVersionFlags();
        ASSERT_TRUE(harness.Step([] {
            const char* argv[] = {"cobblecart"};
            EngineInitRuntime(1, argv);
        }));
        ASSERT_TRUE(harness.Launch());
        ASSERT_TRUE(harness.BecomeActive());
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(IsGfxDevice());

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        EXPECT_EQ(uint32_t(Camera::kClearSolidColor), camera->GetClearFlags());
        EXPECT_EQ(std::vector<Camera*> {camera}, GetRenderManager().GetOnscreenCameras());
        // The ground and the three crates are in view; the goal is not.
        CullResults visible;
        CullCamera(*camera, visible);
        EXPECT_EQ(4u, visible.visibleRenderers.size());

        plat::CapturedFrame first = plat::LastPresentedFrame();
        ASSERT_FALSE(first.Empty());
        EXPECT_EQ(uint32_t(GetScreenManager().GetWidth()), first.width);
        EXPECT_EQ(uint32_t(GetScreenManager().GetHeight()), first.height);

        GameObject* top = FindSceneRoot(Garage::kCrates[2]);
        ASSERT_NE(nullptr, top);
        const Vector3f crate = top->GetTransform().GetPosition();
        // Only background above the stack.
        EXPECT_EQ(kBackground, PixelAt(first, *camera, Vector3f(crate.x, crate.y + 3.0f, 0)));

        // The falling crate moves down the view from frame to frame.
        const Vector3f before = camera->WorldToScreenPoint(crate);
        ASSERT_TRUE(harness.Frames(60));
        const Vector3f after = camera->WorldToScreenPoint(top->GetTransform().GetPosition());
        EXPECT_LT(after.y, before.y - 1.0f);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
    DisplayManager::Destroy();
    std::filesystem::remove_all(bundle);
}
}
