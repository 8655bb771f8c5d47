// The player on the default data set with a camera over part of the screen that draws through
// its stack's intermediate texture. Runs in a process of its own (the engine starts once), on
// OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace camera_viewport_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::NearPixel;
using frameprobe::PixelHex;

constexpr uint32_t kMagenta = 0xFF00FFFFu;
constexpr uint32_t kGreen = 0x00FF00FFu;

// Every fourth pixel of the frame, one pixel clear of the rectangle's edges: `inside` within the
// rectangle (normalized, from the bottom left), `outside` elsewhere.
::testing::AssertionResult ShowsInAndAround(const plat::CapturedFrame& frame, const Rectf& rect, uint32_t inside, uint32_t outside)
{
    if (frame.Empty())
        return ::testing::AssertionFailure() << "no frame";
    const float left = rect.x * float(frame.width), right = (rect.x + rect.width) * float(frame.width);
    const float bottom = rect.y * float(frame.height), top = (rect.y + rect.height) * float(frame.height);
    int wrongInside = 0, wrongOutside = 0;
    std::string first;
    for (uint32_t row = 0; row < frame.height; row += 4)
        for (uint32_t column = 0; column < frame.width; column += 4)
        {
            const float x = float(column) + 0.5f, y = float(frame.height - row) - 0.5f;
            const bool in = x > left + 1 && x < right - 1 && y > bottom + 1 && y < top - 1;
            const bool out = x < left - 1 || x > right + 1 || y < bottom - 1 || y > top + 1;
            const uint32_t pixel = frame.Pixel(column, row);
            if ((in && !NearPixel(inside, pixel, 2, false)) || (out && !NearPixel(outside, pixel, 2, false)))
            {
                ++(in ? wrongInside : wrongOutside);
                if (first.empty())
                    first = std::to_string(column) + "," + std::to_string(row) + " " + PixelHex(pixel);
            }
        }
    if (wrongInside == 0 && wrongOutside == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrongInside << " samples wrong inside, " << wrongOutside << " outside; first at column,row "
                                         << first;
}

Camera& MakeCamera(const char* name, const GameObject& like, float depth, uint32_t clearFlags, const ColorRGBAf& background)
{
    GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", "Camera", nullptr);
    gameObject.GetTransform().SetPosition(like.GetTransform().GetPosition());
    Camera& camera = *gameObject.QueryComponent<Camera>();
    camera.SetDepth(depth);
    camera.SetClearFlags(clearFlags);
    camera.SetBackgroundColor(background);
    // Nothing drawn: the screen shows the clears and what the cameras keep.
    camera.SetCullingMask(0);
    return camera;
}

TEST(CameraViewportStartup, ACameraOverPartOfTheScreenDrawsThroughItsIntermediateOntoItsOwnRectangle)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        GameObject* eye = FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, eye);

        // Over the scene's camera: the whole screen magenta, then a camera of its own stack over
        // part of it, drawn through an intermediate texture.
        MakeCamera("UnderCamera", *eye, 10.0f, Camera::kClearSolidColor, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f));
        Camera& part = MakeCamera("PartCamera", *eye, 11.0f, Camera::kClearSolidColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        part.SetForceIntoRT(true);

        struct Case
        {
            Rectf rect;
            uint32_t clearFlags;
            uint32_t inside;
        };
        // Clearing only depth or nothing, the camera keeps what the screen shows under its
        // rectangle; clearing its colour, it fills its rectangle. Nothing outside changes.
        const Case cases[] = {
            {Rectf(0.5f, 0.5f, 0.5f, 0.5f), Camera::kClearDepthOnly, kMagenta},
            {Rectf(0.5f, 0.0f, 0.5f, 1.0f), Camera::kClearNothing, kMagenta},
            {Rectf(0.0f, 0.5f, 0.5f, 0.5f), Camera::kClearDepthOnly, kMagenta},
            {Rectf(0.5f, 0.5f, 0.5f, 0.5f), Camera::kClearSolidColor, kGreen},
            {Rectf(0.0f, 0.0f, 0.5f, 0.5f), Camera::kClearSolidColor, kGreen},
            {Rectf(0.0f, 0.0f, 1.0f, 1.0f), Camera::kClearDepthOnly, kMagenta},
        };
        for (const Case& c : cases)
        {
            part.SetNormalizedViewportRect(c.rect);
            part.SetClearFlags(c.clearFlags);
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_TRUE(ShowsInAndAround(plat::LastPresentedFrame(), c.rect, c.inside, kMagenta))
                << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height << " clear " << c.clearFlags;
        }

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
