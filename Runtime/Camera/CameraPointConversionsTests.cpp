/*
 * Checks a camera's conversions between world, screen, viewport and view space against values
 * worked out by hand. The tests take their camera from MakeCamera, at (1, 2, 3) and looking along
 * +z with its near plane 1 ahead, then change projection or viewport rectangle where a case needs
 * it. With the perspective view, half the screen spans 1.6 by 1 per unit of depth, and most
 * expected numbers follow from that. Failed conversions are checked through their fallback results
 * and the errors captured from the log.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 320 x 200 screen and the screen tests' camera at (1, 2, 3).
class CameraPointConversionsTests : public CameraScreenTests
{
};

// Compares each component with an absolute tolerance. The checks don't stop the test, and a
// failure is reported at these lines, so the label is what tells one call from another.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

TEST_F(CameraPointConversionsTests, PointsOnTheCameraPlaneHaveNoImageAndScreenDepthZeroIsTheCamera)
{
    Camera& camera = MakeCamera();
    bool ok = true;
    // The point's z equals the camera's, so its depth is 0. The flag starts true and must be
    // cleared by the call, then set again by the next one.
    ExpectNear(Vector3f(0, 0, 0), camera.WorldToScreenPoint(Vector3f(5, 7, 3), &ok), "on the camera plane");
    EXPECT_FALSE(ok);
    // Relative to the camera the point is (-8, -5, 10). Half the view at depth 10 is 16 by 10, so
    // it lies halfway to the left and bottom edges: pixel (80, 50).
    ExpectNear(Vector3f(80, 50, 10), camera.WorldToScreenPoint(Vector3f(-7, -3, 13), &ok), "in front");
    EXPECT_TRUE(ok);
    // At depth 0 the pixel doesn't matter: an arbitrary one still gives the camera's position.
    ExpectNear(Vector3f(1, 2, 3), camera.ScreenToWorldPoint(Vector3f(37, 81, 0)), "depth 0");
    // The near plane is 1 ahead: the corner of the screen is 1.6 by 1 off the axis there.
    ExpectNear(Vector3f(-0.6f, 1, 4), camera.ScreenToWorldPoint(Vector3f(0, 0, 1)), "on the near plane");
    for (const Vector3f world : {Vector3f(2, 3, 9), Vector3f(-4, 5, 12.5f), Vector3f(1, 2, 4)})
        ExpectNear(world, camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world)), "there and back", 1e-3f);
}

TEST_F(CameraPointConversionsTests, AnOrthographicCameraCastsParallelRaysFromItsNearPlane)
{
    Camera& camera = MakeCamera();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    // The last point's z of 99 shows that a ray ignores the screen depth; its origin stays at z =
    // 3 + 1.
    for (const Vector3f screen : {Vector3f(0, 0, 0), Vector3f(160, 100, 0), Vector3f(320, 37, 99)})
    {
        const Ray ray = camera.ScreenPointToRay(screen);
        ExpectNear(Vector3f(0, 0, 1), ray.m_Direction, "direction");
        EXPECT_NEAR(4.0f, ray.m_Origin.z, 1e-4f) << "origin on the near plane";
    }
    const Ray middle = camera.ScreenPointToRay(Vector3f(160, 100, 0));
    ExpectNear(Vector3f(1, 2, 4), middle.m_Origin, "through the middle");
    // Five up from the axis at the top edge, eight across at the right.
    ExpectNear(Vector3f(9, 7, 4), camera.ScreenPointToRay(Vector3f(320, 200, 0)).m_Origin, "top right");
}

TEST_F(CameraPointConversionsTests, APerspectiveRayRunsFromTheNearPlaneAwayFromTheCamera)
{
    Camera& camera = MakeCamera();
    const Ray ray = camera.ScreenPointToRay(Vector3f(0, 0, 0));
    ExpectNear(Vector3f(-0.6f, 1, 4), ray.m_Origin, "origin");
    // The direction is the near-plane origin minus the camera's position: (-0.6, 1, 4) - (1, 2,
    // 3).
    const Vector3f expected = Normalize(Vector3f(-1.6f, -1, 1));
    ExpectNear(expected, ray.m_Direction, "direction");
}

TEST_F(CameraPointConversionsTests, PointsWithoutAnImageAreLoggedUnlessTheCameraHasNoPixels)
{
    Camera& camera = MakeCamera();
    // A camera plane at the screen point's depth cannot be unprojected: a zero-height view.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 0));
    {
        ScopedLogCapture log;
        ExpectNear(Vector3f(0, 0, 0), camera.ScreenToWorldPoint(Vector3f(10, 20, 5)), "no image");
        // This has to be an ASSERT: with no error captured, the test must stop before reading the
        // first entry.
        ASSERT_EQ(1u, log.Errors().size());
        EXPECT_EQ("Screen position out of view frustum (screen pos 10.000000, 20.000000, 5.000000) (Camera rect 0 0 320 0)", log.Errors()[0]);
    }
    {
        ScopedLogCapture log;
        const Ray ray = camera.ScreenPointToRay(Vector3f(10, 20, 5));
        // Without an image, the ray starts at the camera and runs along its forward axis. Its
        // message carries only x and y of the screen point.
        ExpectNear(Vector3f(1, 2, 3), ray.m_Origin, "fallback origin");
        ExpectNear(Vector3f(0, 0, 1), ray.m_Direction, "fallback direction");
        ASSERT_EQ(1u, log.Errors().size());
        EXPECT_EQ("Screen position out of view frustum (screen pos 10.000000, 20.000000) (Camera rect 0 0 320 0)", log.Errors()[0]);
    }
    // No pixels at all: the ray falls back quietly.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    {
        ScopedLogCapture log;
        const Ray ray = camera.ScreenPointToRay(Vector3f(10, 20, 5));
        ExpectNear(Vector3f(1, 2, 3), ray.m_Origin, "quiet fallback");
        EXPECT_TRUE(log.Errors().empty());
    }
}
}

namespace
{
TEST_F(CameraPointConversionsTests, ViewportCornersLieOnTheFrustumEdgesAtTheAskedDepth)
{
    Camera& camera = MakeCamera();
    struct Case
    {
        Rectf rect;
        Vector3f expected[4];
    };
    // The frustum is 1.6 across and 1 up per unit of depth from the axis.
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), {{-16, -10, 10}, {-16, 10, 10}, {16, 10, 10}, {16, -10, 10}}},
        {Rectf(0.5f, 0.5f, 0.5f, 0.5f), {{0, 0, 10}, {0, 10, 10}, {16, 10, 10}, {16, 0, 10}}},
    };
    for (const Case& c : cases)
    {
        Vector3f corners[4];
        // Corners come back relative to the camera, without its (1, 2, 3) offset, in the order
        // bottom left, top left, top right, bottom right. The upper right quarter therefore starts
        // on the axis at (0, 0, 10).
        camera.ComputeViewportFrustumCorners(c.rect, 10.0f, 2, corners);
        for (int i = 0; i < 4; ++i)
            ExpectNear(c.expected[i], corners[i], "corner", 1e-3f);
    }
}

TEST_F(CameraPointConversionsTests, AViewportPointInViewSpaceKeepsItsDepth)
{
    Camera& camera = MakeCamera();
    ExpectNear(Vector3f(0, 0, 3), camera.ViewportPointToViewSpace(Vector3f(0.5f, 0.5f, 3)), "on the axis");
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    // Orthographic offsets don't grow with depth: half the view is 5 * 1.6 = 8 by 5, at depth 7 as
    // at depth 2.
    ExpectNear(Vector3f(8, 5, 7), camera.ViewportPointToViewSpace(Vector3f(1, 1, 7)), "top right");
    ExpectNear(Vector3f(-8, 0, 2), camera.ViewportPointToViewSpace(Vector3f(0, 0.5f, 2)), "left edge");
}
}
