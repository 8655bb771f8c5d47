/*
 * Checks which cameras CameraCanRender and CalculateCullingParameters accept and what the
 * parameters then hold. Each test makes its own camera at (1, 2, 3), changes the settings it is
 * about and reads the result back. Expected values follow from the position, the 400 x 200 screen
 * and the distances set in the test.
 */
#include "Runtime/Camera/CameraCullingParameters.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

// A 400 x 200 screen.
class CameraCullingParametersTests : public CameraScreenTests
{
protected:
    CameraCullingParametersTests()
        : CameraScreenTests(400, 200)
    {
    }
    Camera& MakeCullingCamera()
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
        // The position is off the origin and differs on each axis, so planes or corners computed
        // without it would give other numbers.
        gameObject.GetTransform().SetPosition(Vector3f(1, 2, 3));
        return *gameObject.QueryComponent<Camera>();
    }
};

TEST_F(CameraCullingParametersTests, ViewportsAndClipSettingsThatShowNothingAreRefused)
{
    Camera& camera = MakeCullingCamera();
    struct Case
    {
        // In order: no height, the top right quarter, a left edge already at 1, and a right edge
        // at -1 + 1 = 0. Only the quarter overlaps the screen with some area.
        Rectf viewport;
        bool renders;
    } cases[] = {{{0, 0, 1, 0}, false}, {{0.5f, 0.5f, 0.5f, 0.5f}, true}, {{1, 0, 0.5f, 1}, false}, {{-1, 0, 1, 1}, false}};
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        CameraCullingParameters parameters;
        // A successful run writes 6 here, so a surviving 99 shows that the refusal came before
        // this field was written.
        parameters.cullingPlaneCount = 99;
        EXPECT_EQ(c.renders, CalculateCullingParameters(camera, false, parameters)) << c.viewport.x << " " << c.viewport.height;
        EXPECT_EQ(c.renders ? 6 : 99, parameters.cullingPlaneCount) << "refused parameters stay unwritten";
    }
}

TEST_F(CameraCullingParametersTests, ANearPlaneAtZeroOnlySuitsOrthographicCameras)
{
    Camera& camera = MakeCullingCamera();
    camera.SetNear(0.0f);
    EXPECT_FALSE(CameraCanRender(camera));
    camera.SetOrthographic(true);
    // Set explicitly because an orthographic camera with a size near zero is refused too, which
    // would hide the effect of the near plane.
    camera.SetOrthographicSize(5.0f);
    EXPECT_TRUE(CameraCanRender(camera));
}

TEST_F(CameraCullingParametersTests, APlainPerspectiveCameraCullsShadowsWithItsOwnMatrix)
{
    Camera& camera = MakeCullingCamera();
    camera.SetFar(1000.0f);
    CameraCullingParameters parameters;
    ASSERT_TRUE(CalculateCullingParameters(camera, false, parameters));
    // 6 is the always-set flag 4 plus 2 for occlusion. The layer distance test turns occlusion off
    // and gets 4.
    EXPECT_EQ(6u, parameters.cullingFlags) << "occlusion culling is on by default";
    EXPECT_EQ(0x8000000000000000ull, parameters.sceneCullingMask);
    EXPECT_EQ(camera.GetCullingMask(), parameters.lodKey.cullingMask);
    EXPECT_EQ(camera.GetInstanceID(), parameters.lodKey.cameraInstanceID);
    EXPECT_EQ(200, parameters.lodParameters.cameraPixelHeight);
    // The edges of a plain perspective frustum scale by far / near from the camera, so the
    // replacement matrix is not needed and both matrices agree.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(parameters.worldToClip.GetPtr()[i], parameters.shadowCullingMatrix.GetPtr()[i], 1e-4f) << i;
    // An unrotated camera looks along world +z, and up crossed with forward, (0, 1, 0) x (0, 0,
    // 1), gives +x as right.
    EXPECT_NEAR(0.0f, parameters.viewDirection.x, 1e-6f);
    EXPECT_NEAR(1.0f, parameters.viewDirection.z, 1e-6f);
    EXPECT_NEAR(1.0f, parameters.right.x, 1e-6f);
    // Without a quality manager the shadows reach as far as the camera.
    const Vector3f far = Vector3f(1, 2, 3) + parameters.viewDirection * 1000.0f;
    // The point lies 1000 ahead, at z = 1003, and has to fall on the far shadow plane. The
    // tolerance is wider than for the near plane because the terms are in the thousands.
    EXPECT_NEAR(0.0f, parameters.shadowCullingPlanes[5].GetDistanceToPoint(far), 1e-2f);
    EXPECT_NEAR(0.0f, parameters.cullingPlanes[4].GetDistanceToPoint(Vector3f(1, 2, 3) + parameters.viewDirection * camera.GetNear()), 1e-4f);
}

TEST_F(CameraCullingParametersTests, AnOrthographicCameraGetsTheRebuiltShadowMatrix)
{
    Camera& camera = MakeCullingCamera();
    camera.SetOrthographic(true);
    CameraCullingParameters parameters;
    ASSERT_TRUE(CalculateCullingParameters(camera, false, parameters));
    // Orthographic edges run parallel instead of spreading from the camera, so the corner check
    // fails and the matrix is replaced. The summed differences only require that some element
    // changed.
    float difference = 0.0f;
    for (int i = 0; i < 16; ++i)
        difference += std::fabs(parameters.worldToClip.GetPtr()[i] - parameters.shadowCullingMatrix.GetPtr()[i]);
    EXPECT_GT(difference, 1e-3f);
}

TEST_F(CameraCullingParametersTests, ACameraLookingStraightDownHasNoUpOrRightAxis)
{
    Camera& camera = MakeCullingCamera();
    Quaternionf down;
    // A quarter turn about x, in radians, lines the view up with world y. World up then has only a
    // local z part, which is dropped, so up and right come out as zero rather than as scaled-up
    // noise.
    EulerToQuaternion(down, Vector3f(1.5707964f, 0, 0), 4);
    camera.GetGameObject().GetTransform().SetRotation(down);
    CameraCullingParameters parameters;
    ASSERT_TRUE(CalculateCullingParameters(camera, false, parameters));
    EXPECT_NEAR(1.0f, std::fabs(parameters.forward.y), 1e-5f);
    EXPECT_NEAR(0.0f, Magnitude(parameters.up), 1e-5f);
    EXPECT_NEAR(0.0f, Magnitude(parameters.right), 1e-5f);
}

TEST_F(CameraCullingParametersTests, TheCamerasLayerDistancesAndOcclusionSettingReachTheParameters)
{
    Camera& camera = MakeCullingCamera();
    camera.SetFar(100.0f);
    camera.SetOcclusionCulling(false);
    // Only layer 3 gets a distance. Layer 0 stays at 0 and stands for the unset layers.
    float distances[32] = {};
    distances[3] = 20.0f;
    camera.SetLayerCullDistances(distances);
    CameraCullingParameters planar;
    ASSERT_TRUE(CalculateCullingParameters(camera, false, planar));
    EXPECT_EQ(4u, planar.cullingFlags);
    EXPECT_EQ(1, planar.layerCullMode);
    EXPECT_EQ(0, planar.layerCullSpherical);
    EXPECT_EQ(20.0f, planar.layerCullDistances[3]);
    EXPECT_EQ(0.0f, planar.layerCullDistances[0]);
    // The far plane's d, moved to the layer's distance; an unset layer keeps the far plane.
    const float base = planar.cullingPlanes[5].m_Distance - 100.0f;
    // With the camera at z = 3 the base is 3, so layer 3 gets 23 and layer 0 keeps the far plane's
    // 103.
    EXPECT_NEAR(base + 20.0f, planar.layerFarCullDistances[3], 1e-3f);
    EXPECT_NEAR(planar.cullingPlanes[5].m_Distance, planar.layerFarCullDistances[0], 1e-3f);

    camera.SetLayerCullSpherical(true);
    CameraCullingParameters spherical;
    ASSERT_TRUE(CalculateCullingParameters(camera, false, spherical));
    EXPECT_EQ(2, spherical.layerCullMode);
    EXPECT_EQ(1, spherical.layerCullSpherical);
    // Spherical distances are copied without arithmetic, so they are compared exactly, and an
    // unset layer stays 0 instead of taking the far distance.
    EXPECT_EQ(20.0f, spherical.layerFarCullDistances[3]);
    EXPECT_EQ(0.0f, spherical.layerFarCullDistances[0]);
}
