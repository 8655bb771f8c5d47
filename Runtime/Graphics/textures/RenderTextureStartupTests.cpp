// The player on the default data set renders through a render texture: the monitor camera
// draws the goal into it, the monitor quad samples it in the scene camera's frame; temporary
// render textures given back are collected by the player loop. Runs in a process of its own (the
// engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Textures.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include "Runtime/Camera/FrameProbeTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace render_texture_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;

uint32_t GoalPixel()
{
    return frameprobe::LevelMaterialPixel(Manifest::Garage::kGoal);
}

// Equal in red, green and blue within the rounding of the device's colour paths.
bool NearColour(uint32_t a, uint32_t b)
{
    return frameprobe::NearPixel(a, b, 3, false);
}

using frameprobe::PixelAt;
// The active target's pixels read back as 8-bit RGBA, all equal to the first; 0 when not.
uint32_t UniformTargetPixel(int size)
{
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0xCD);
    ImageReference image(size, size, size * 4, 4, pixels.data());
    if (!GetGfxDevice().ReadbackImage(image, 0, 0, size, size, 0, 0))
        return 0;
    for (size_t i = 4; i < pixels.size(); ++i)
        if (pixels[i] != pixels[i % 4])
            return 0;
    return uint32_t(pixels[0]) << 24 | uint32_t(pixels[1]) << 16 | uint32_t(pixels[2]) << 8 | pixels[3];
}

// A multisampled render texture reads back while active and resolves into its texture when left.
void CheckMultisampledRenderTexture()
{
    constexpr int kSize = 16;
    RenderTextureDesc desc;
    desc.width = desc.height = kSize;
    desc.antiAliasing = 4;
    RenderTexture* msaa = GetRenderBufferManager().GetTempBuffer(desc);
    desc.antiAliasing = 1;
    RenderTexture* plain = GetRenderBufferManager().GetTempBuffer(desc);
    ASSERT_NE(nullptr, msaa);
    ASSERT_NE(nullptr, plain);
    // OpenGL ES 2 here has no multisampled framebuffers: the texture is single-sampled there.
    const bool multisampled = GetGraphicsCaps().gles.maxSamples >= 4 && GetGraphicsCaps().hasMultisampleFramebuffer;
    RenderTexture* previous = RenderTexture::GetActive();
    ASSERT_TRUE(RenderTexture::SetActive(msaa));
    if (multisampled)
    {
        EXPECT_EQ(4, GetGfxDevice().GetActiveRenderColorSurface(0)->samples);
    }
    GetGfxDevice().Clear(kClearAll, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    EXPECT_EQ(0xFF8000FFu, UniformTargetPixel(kSize));
    // Leaving it resolves its samples into its texture, which a blit then samples.
    ShaderKeywordSet keywords;
    BlitTexture(keywords, msaa, plain, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
    ASSERT_TRUE(RenderTexture::SetActive(plain));
    EXPECT_EQ(0xFF8000FFu, UniformTargetPixel(kSize));
    RenderTexture::SetActive(previous);
    GetRenderBufferManager().ReleaseTempBuffer(msaa);
    GetRenderBufferManager().ReleaseTempBuffer(plain);
}

TEST(RenderTextureStartup, TheMonitorShowsWhatTheMonitorCameraDrewIntoItsTexture)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(IsGfxDevice());

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        GameObject* monitorEye = FindSceneRoot(Garage::kMonitorCamera);
        GameObject* monitor = FindSceneRoot(Garage::kMonitor);
        ASSERT_NE(nullptr, eye);
        ASSERT_NE(nullptr, monitorEye);
        ASSERT_NE(nullptr, monitor);
        Camera* camera = eye->QueryComponent<Camera>();
        Camera* monitorCamera = monitorEye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        ASSERT_NE(nullptr, monitorCamera);

        // The monitor camera renders off screen into its texture, which it made on first use.
        RenderTexture* texture = monitorCamera->GetTargetTexture();
        ASSERT_NE(nullptr, texture);
        EXPECT_STREQ(Manifest::Textures::kMonitorTexture, texture->GetName());
        EXPECT_EQ(Manifest::Textures::kMonitorTextureSize, texture->GetDataWidth());
        EXPECT_TRUE(texture->IsCreated());
        EXPECT_EQ(std::vector<Camera*> {monitorCamera}, GetRenderManager().GetOffscreenCameras());
        EXPECT_EQ(std::vector<Camera*> {camera}, GetRenderManager().GetOnscreenCameras());

        // The monitor shows the goal in the middle and the monitor camera's background at its
        // top corners.
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_FALSE(frame.Empty());
        const Vector3f centre = monitor->GetTransform().GetPosition();
        const uint32_t middle = PixelAt(frame, *camera, centre);
        EXPECT_TRUE(NearColour(GoalPixel(), middle)) << frameprobe::PixelHex(middle);
        const uint32_t background = frameprobe::PackColour(Garage::kMonitorBackground);
        for (float side : {-0.4f, 0.4f})
        {
            const uint32_t corner = PixelAt(frame, *camera, centre + Vector3f(side, 0.4f, 0));
            EXPECT_TRUE(NearColour(background, corner)) << frameprobe::PixelHex(corner);
        }

        // A temporary texture given back stays for 15 frames and is then collected.
        RenderTextureDesc desc;
        desc.width = desc.height = 32;
        RenderTexture* temporary = GetRenderBufferManager().GetTempBuffer(desc);
        ASSERT_NE(nullptr, temporary);
        EXPECT_TRUE(temporary->IsCreated());
        const int32_t id = temporary->GetInstanceID();
        GetRenderBufferManager().ReleaseTempBuffer(temporary);
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_NE(nullptr, Object::IDToPointer(id));
        ASSERT_TRUE(harness.Frames(20));
        EXPECT_EQ(nullptr, Object::IDToPointer(id));

        CheckMultisampledRenderTexture();
        ASSERT_TRUE(harness.Frames(1));

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}

}
}
