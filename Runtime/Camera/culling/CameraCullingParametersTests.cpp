/*
 * Checks the culling record a camera produces, and the light culling that shares its shadow
 * distance, against values worked out by hand. The fixture supplies a small screen and a camera at
 * a fixed position, so expected planes and depths can be computed from the same eye point in test
 * after test. Tests that need settings, time or level-of-detail managers create them, install them
 * globally, and take them out again before destroying them. Several tests run a table of cases on
 * one camera, changing only the input under test.
 */
#include "Runtime/Camera/culling/CameraCullingParameters.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Graphics/Mesh/LODGroupManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"

#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A 400 x 200 screen.
class CameraCullingParametersTests : public CameraScreenTests
{
protected:
    // These sizes fix the numbers expected below: a full viewport is 200 pixels high and its
    // aspect is 2.
    CameraCullingParametersTests()
        : CameraScreenTests(400, 200)
    {
    }
    // Adds the manager classes that tests here create with CreateObjectOfType, after the base
    // fixture has registered its own.
    void RegisterTestClasses() override
    {
        CameraScreenTests::RegisterTestClasses();
        QualitySettings::RegisterClass();
        GraphicsSettings::RegisterClass();
        TimeManager::RegisterClass();
    }
    // The camera keeps its default rotation and so looks along +z from (1, 2, 3); the expected
    // points below are built from that eye position.
    Camera& MakeCullingCamera()
    {
        // The closing nullptr ends the variable list of component names.
        GameObject& gameObject = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
        gameObject.GetTransform().SetPosition(Vector3f(1, 2, 3));
        return *gameObject.QueryComponent<Camera>();
    }
};

TEST_F(CameraCullingParametersTests, ViewportsAndClipSettingsThatShowNothingAreRefused)
{
    Camera& camera = MakeCullingCamera();
    // The refused viewports have no height, begin at the screen's right edge (x = 1), or end at
    // its left edge (-1 + 1 = 0). The accepted one covers the upper right quarter.
    struct Case
    {
        Rectf viewport;
        bool renders;
    } cases[] = {{{0, 0, 1, 0}, false}, {{0.5f, 0.5f, 0.5f, 0.5f}, true}, {{1, 0, 0.5f, 1}, false}, {{-1, 0, 1, 1}, false}};
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        CameraCullingParameters parameters;
        // A marker that culling would replace with 6, so a refused call that had already begun to
        // write would show.
        parameters.cullingPlaneCount = 99;
        EXPECT_EQ(c.renders, camera.CalculateCullingParameters(false, parameters)) << c.viewport.x << " " << c.viewport.height;
        EXPECT_EQ(c.renders ? 6 : 99, parameters.cullingPlaneCount) << "refused parameters stay unwritten";
    }
}

TEST_F(CameraCullingParametersTests, ANearPlaneAtZeroOnlySuitsOrthographicCameras)
{
    Camera& camera = MakeCullingCamera();
    // A perspective projection divides by the near distance, so 0 leaves it undefined; an
    // orthographic one only needs near and far to differ.
    camera.SetNear(0.0f);
    EXPECT_FALSE(camera.IsValidForRendering());
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    EXPECT_TRUE(camera.IsValidForRendering());
}

TEST_F(CameraCullingParametersTests, APlainPerspectiveCameraCullsShadowsWithItsOwnMatrix)
{
    Camera& camera = MakeCullingCamera();
    // Far enough that the quality level's shadow distance would show if one applied, and a round
    // number for the far-plane check below.
    camera.SetFar(1000.0f);
    CameraCullingParameters parameters;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
    // A camera uses occlusion culling unless told otherwise.
    EXPECT_EQ(6u, parameters.cullingFlags);
    EXPECT_EQ(0x8000000000000000ull, parameters.sceneCullingMask);
    EXPECT_EQ(camera.GetCullingMask(), parameters.lodKey.cullingMask);
    EXPECT_EQ(camera.GetInstanceID(), parameters.lodKey.cameraInstanceID);
    EXPECT_EQ(200, parameters.lodParameters.cameraPixelHeight);
    // The edges of a plain perspective frustum meet at the eye, so each near corner scaled by far
    // / near lands on its far corner and the shadow matrix stays the camera's own.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(parameters.worldToClip.GetPtr()[i], parameters.shadowCullingMatrix.GetPtr()[i], 1e-4f) << i;
    EXPECT_NEAR(0.0f, parameters.viewDirection.x, 1e-6f);
    EXPECT_NEAR(1.0f, parameters.viewDirection.z, 1e-6f);
    EXPECT_NEAR(1.0f, parameters.right.x, 1e-6f);
    // Without a quality manager the shadows reach as far as the camera.
    const Vector3f far = Vector3f(1, 2, 3) + parameters.viewDirection * 1000.0f;
    // A point on a plane has distance 0. The tolerance is wider than for the near plane because
    // offsets near 1000 leave fewer digits after the point in a float.
    EXPECT_NEAR(0.0f, parameters.shadowCullingPlanes[5].GetDistanceToPoint(far), 1e-2f);
    EXPECT_NEAR(0.0f, parameters.cullingPlanes[4].GetDistanceToPoint(Vector3f(1, 2, 3) + parameters.viewDirection * camera.GetNear()), 1e-4f);
}

TEST_F(CameraCullingParametersTests, TheLevelOfDetailSeesThePixelHeightRounded)
{
    Camera& camera = MakeCullingCamera();
    // Of 200 pixels, 0.504 gives 100.8 and rounds up to 101, while 0.502 gives 100.4 and rounds
    // down to 100. Truncation would fail the first of these, and rounding up would fail the
    // second.
    struct Case
    {
        float viewportHeight;
        int pixelHeight;
    } cases[] = {{1.0f, 200}, {0.504f, 101}, {0.502f, 100}};
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(Rectf(0, 0, 1, c.viewportHeight));
        CameraCullingParameters parameters;
        ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
        EXPECT_EQ(c.pixelHeight, parameters.lodParameters.cameraPixelHeight) << c.viewportHeight;
    }
}

// The rebuilt shadow matrix is the camera's own lens: orthographic, not its custom projection.
TEST_F(CameraCullingParametersTests, AnOrthographicCameraGetsTheRebuiltShadowMatrix)
{
    Camera& camera = MakeCullingCamera();
    camera.SetOrthographic(true);
    Matrix4x4f offCentre;
    // Its sides are not symmetric about the view axis, so it cannot be mistaken for the camera's
    // own lens, which is centred.
    offCentre.SetOrtho(-2.0f, 14.0f, -1.0f, 7.0f, 0.3f, 1000.0f);
    camera.SetProjectionMatrix(offCentre);
    CameraCullingParameters parameters;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
    Matrix4x4f lens;
    // Half the height is the orthographic size, 5 here without being set; half the width is that
    // times the aspect of 2, so the lens spans 20 by 10 units.
    lens.SetOrtho(-5.0f * camera.GetAspect(), 5.0f * camera.GetAspect(), -5.0f, 5.0f, 0.3f, 1000.0f);
    const Matrix4x4f expected = lens * camera.GetWorldToCameraMatrix();
    // Summed to prove that the shadow matrix really departs from the clip matrix; the comparison
    // with the lens alone would also pass if the custom projection had been ignored everywhere.
    float difference = 0.0f;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(expected.GetPtr()[i], parameters.shadowCullingMatrix.GetPtr()[i], 1e-5f) << i;
        difference += std::fabs(parameters.worldToClip.GetPtr()[i] - parameters.shadowCullingMatrix.GetPtr()[i]);
    }
    EXPECT_GT(difference, 1e-3f);
}

TEST_F(CameraCullingParametersTests, ACameraLookingStraightDownHasNoUpOrRightAxis)
{
    Camera& camera = MakeCullingCamera();
    Quaternionf down;
    // A quarter turn about x, in radians. The world's up then lies along the camera's z axis,
    // which FillAxes removes.
    EulerToQuaternion(down, Vector3f(1.5707964f, 0, 0), 4);
    camera.GetGameObject().GetTransform().SetRotation(down);
    CameraCullingParameters parameters;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
    // Only the size of the y part is compared, so the check does not depend on which of the two
    // vertical directions the turn leads to.
    EXPECT_NEAR(1.0f, std::fabs(parameters.forward.y), 1e-5f);
    // Rounding may leave a tiny x or y part, which the length threshold turns into zero instead of
    // stretching it to a unit vector.
    EXPECT_NEAR(0.0f, Magnitude(parameters.up), 1e-5f);
    EXPECT_NEAR(0.0f, Magnitude(parameters.right), 1e-5f);
}

TEST_F(CameraCullingParametersTests, CullingFlagsAddTwoForOcclusionCulling)
{
    Camera& camera = MakeCullingCamera();
    for (const bool occlusion : {false, true})
    {
        camera.SetOcclusionCulling(occlusion);
        CameraCullingParameters parameters;
        ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
        // The base flag 4 is present in both cases, and occlusion culling adds 2 to make 6.
        EXPECT_EQ(occlusion ? 6u : 4u, parameters.cullingFlags);
    }
}

namespace
{
class StereoTestScreen : public RenderLoopTestScreen
{
public:
    using RenderLoopTestScreen::RenderLoopTestScreen;
    // Stands in for a stereo display: with an active module and this screen the camera counts as
    // rendering in stereo, and with the plain test screen it does not.
    bool IsStereoscopic() const override { return true; }
};

// A stereo module whose culling frustum lies 5 units to the side of the camera.
class CullingStereoModule : public IVRModule
{
public:
    // Active throughout, so the test switches stereo off by removing the module or changing the
    // screen.
    bool IsActive() const override { return true; }
    float GetAspect(const Camera& camera) const override { return camera.GetAspect(); }
    void BeginCamera(Camera&) override {}
    // Identity eyes differ from the culling matrices below, so using an eye's matrices for culling
    // by mistake would show.
    void GetEyeMatrices(const Camera&, int, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view.SetIdentity();
        projection.SetIdentity();
    }
    void GetCullingMatrices(const Camera&, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        // The parameters hide the members of the same name, so this-> is needed to read the stored
        // matrices.
        view = this->view;
        projection = this->projection;
    }
    void BeginEye(Camera&, int, int) override {}
    void EndEye(Camera&, int) override {}

    Matrix4x4f view, projection;
};

// Compares element by element with a tolerance of a few float steps, and names the matrix and the
// element that differ.
void ExpectSameMatrix(const Matrix4x4f& expected, const Matrix4x4f& actual, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.GetPtr()[i], actual.GetPtr()[i]) << what << " " << i;
}
}

// Only a stereo request on a camera rendering in stereo with an active module culls with the
// module's matrices; the camera keeps its own.
TEST_F(CameraCullingParametersTests, AStereoRequestCullsWithTheStereoModulesMatricesAndKeepsTheCamerasOwn)
{
    Camera& camera = MakeCullingCamera();
    // Without the occlusion bit the flags are 4 for an ordinary cull and 4 + 8 = 12 for a stereo
    // one.
    camera.SetOcclusionCulling(false);
    CullingStereoModule module;
    module.view.SetTranslate(Vector3f(-5, 0, 0));
    module.projection.SetPerspective(90.0f, 1.0f, 0.5f, 50.0f);
    // Taken before the first stereo cull, so the checks after each case compare with matrices no
    // module has touched.
    const Matrix4x4f ownView = camera.GetWorldToCameraMatrix();
    const Matrix4x4f ownClip = camera.GetWorldToClipMatrix();
    // The first case meets every condition; each of the others drops one: the request, the module,
    // or the stereo screen.
    struct Case
    {
        bool request, module, stereoScreen, stereo;
    } cases[] = {{true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    for (const Case& c : cases)
    {
        SetScreenManager(c.stereoScreen ? new StereoTestScreen(400, 200) : new RenderLoopTestScreen(400, 200));
        SetVRModule(c.module ? &module : nullptr);
        // This question leaves the request out, so it holds in the second case too, where the cull
        // itself stays an ordinary one.
        EXPECT_EQ(c.module && c.stereoScreen, camera.UseStereoCulling());
        CameraCullingParameters parameters;
        ASSERT_TRUE(camera.CalculateCullingParameters(c.request, parameters));
        // Removed as soon as the parameters are filled, so the checks below, and later tests, do
        // not see a pointer to this local module.
        SetVRModule(nullptr);
        EXPECT_EQ(c.stereo ? 12u : 4u, parameters.cullingFlags) << c.request << c.module << c.stereoScreen;
        const Matrix4x4f view = c.stereo ? module.view : ownView;
        const Matrix4x4f clip = c.stereo ? module.projection * module.view : ownClip;
        ExpectSameMatrix(view, parameters.worldToCamera, "world to camera");
        ExpectSameMatrix(clip, parameters.worldToClip, "world to clip");
        if (c.stereo)
        {
            ExpectSameMatrix(module.view, parameters.stereoView, "stereo view");
            ExpectSameMatrix(module.projection, parameters.stereoProjection, "stereo projection");
            // Culling keeps the module's lens between the camera's own clip planes.
            Matrix4x4f lens = module.projection;
            // The module's projection runs from 0.5 to 50 while the camera's clip planes are its
            // own, so the culling matrix is not simply the recorded clip matrix.
            lens.AdjustDepthRange(camera.GetNear(), camera.GetFar());
            ExpectSameMatrix(lens * module.view, parameters.cullingMatrix, "culling matrix");
        }
        // Setting the stereo view makes the view explicit, so the restore must also bring back the
        // state in which it follows the transform, not just the matrix values.
        EXPECT_TRUE(camera.IsViewImplicit());
        ExpectSameMatrix(ownView, camera.GetWorldToCameraMatrix(), "camera view after");
        ExpectSameMatrix(ownClip, camera.GetWorldToClipMatrix(), "camera clip after");
    }
}

// Planar: each layer's far plane at its own distance (0: the camera's far plane); spherical: the
// distances as stored.
TEST_F(CameraCullingParametersTests, LayerCullDistancesPlaceEachLayersFarPlane)
{
    Camera& camera = MakeCullingCamera();
    camera.SetFar(1000.0f);
    float distances[Camera::kLayerCullCount] = {};
    // One layer has its own distance and the rest stay at 0, so both branches of the planar
    // calculation are covered.
    distances[3] = 50.0f;
    camera.SetLayerCullDistances(distances);
    CameraCullingParameters planar;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, planar));
    EXPECT_EQ(CameraCullingParameters::kLayerCullPlanar, planar.layerCullMode);
    const Vector3f& normal = planar.cullingPlanes[5].m_Normal;
    const Vector3f eye(1, 2, 3);
    // A layer's offset belongs with the far plane's normal. Here that is (0, 0, -1) and the offset
    // is 3 + 50 = 53, so the point at z = 53 gives -53 + 53 = 0.
    EXPECT_NEAR(0.0f, Dot(normal, eye + planar.viewDirection * 50.0f) + planar.layerFarCullDistances[3], 1e-3f);
    // Layer 0 has distance 0 and falls back to the far plane: the offset is 1003 and the point
    // lies at z = 1003.
    EXPECT_NEAR(0.0f, Dot(normal, eye + planar.viewDirection * 1000.0f) + planar.layerFarCullDistances[0], 1e-2f);
    // The stored distances are recorded as well, without the eye's part that the plane offsets
    // contain.
    EXPECT_EQ(50.0f, planar.layerCullDistances[3]);
    EXPECT_EQ(0, planar.layerCullSpherical);

    camera.SetLayerCullSpherical(true);
    CameraCullingParameters spherical;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, spherical));
    EXPECT_EQ(CameraCullingParameters::kLayerCullSpherical, spherical.layerCullMode);
    EXPECT_EQ(1, spherical.layerCullSpherical);
    // No fallback happens in this mode, so the layers left at 0 must read 0 and not the far
    // distance.
    for (int layer = 0; layer < Camera::kLayerCullCount; ++layer)
        EXPECT_EQ(distances[layer], spherical.layerFarCullDistances[layer]) << layer;
}

TEST_F(CameraCullingParametersTests, ProjectionNearAndFarComeFromAnExplicitProjection)
{
    Camera& camera = MakeCullingCamera();
    Matrix4x4f projection;
    // Near and far differ from the camera's clip settings, so the two pairs in the record can be
    // told apart.
    projection.SetPerspective(60.0f, camera.GetAspect(), 2.0f, 50.0f);
    camera.SetProjectionMatrix(projection);
    CameraCullingParameters parameters;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
    EXPECT_NEAR(2.0f, parameters.projectionNear, 1e-3f);
    EXPECT_NEAR(50.0f, parameters.projectionFar, 0.05f);
    // The clip settings keep their values although the projection in use has others.
    EXPECT_FLOAT_EQ(0.3f, parameters.nearClip);
    EXPECT_FLOAT_EQ(1000.0f, parameters.farClip);
    // The regular projection is rebuilt from the field of view, the aspect and the projection's
    // own 2 and 50. The explicit matrix is such a projection, so the rebuild must return it.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection.GetPtr()[i], parameters.regularProjection.GetPtr()[i], 1e-3f) << i;
}

// The eyes keep their stored stereo matrices (identity here); the type word is the camera's.
TEST_F(CameraCullingParametersTests, TheEyeMatricesAndTheTypeAreTheCamerasOwn)
{
    Camera& camera = MakeCullingCamera();
    // A value other than the record's initial 1, so a field left unwritten would fail.
    camera.SetCameraType(16);
    CameraCullingParameters parameters;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
    EXPECT_EQ(16, parameters.cameraType);
    for (int eye = 0; eye < 2; ++eye)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(camera.GetStereoViewProjectionMatrix(eye).GetPtr()[i], parameters.eyeWorldToClip[eye].GetPtr()[i]) << eye << " " << i;
    // Guards the loop above: the eye matrices must not be the camera's ordinary clip matrix under
    // another name.
    EXPECT_NE(camera.GetWorldToClipMatrix().GetPtr()[0], parameters.eyeWorldToClip[0].GetPtr()[0]);
}

// A script pipeline that resolves keeps the shadows out to the far plane; otherwise the quality
// level's distance holds when nearer.
TEST_F(CameraCullingParametersTests, ShadowsReachTheQualityDistanceUnlessAScriptPipelineResolves)
{
    QualitySettings* quality = CreateObjectOfType<QualitySettings>();
    quality->Reset();
    quality->SetShadowDistance(150.0f);
    SetGlobalManager(kQualitySettingsSlot, quality);
    GraphicsSettings* graphics = CreateObjectOfType<GraphicsSettings>();
    SetGlobalManager(kGraphicsSettingsSlot, graphics);
    Camera& camera = MakeCullingCamera();
    camera.SetFar(1000.0f);
    // ID 0 names no pipeline, and 987654 is meant to lead to no object, so both keep the quality
    // distance. The game object's ID serves only because it resolves; CameraShadowDistance asks no
    // more than that.
    struct Case
    {
        int32_t pipeline;
        float reach;
    } cases[] = {{0, 150.0f}, {camera.GetGameObject().GetInstanceID(), 1000.0f}, {987654, 150.0f}};
    for (const Case& c : cases)
    {
        graphics->m_CustomRenderPipeline.SetInstanceID(c.pipeline);
        CameraCullingParameters parameters;
        ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
        // The far shadow plane must pass through the point at the expected reach straight ahead of
        // the eye.
        const Vector3f reach = Vector3f(1, 2, 3) + parameters.viewDirection * c.reach;
        EXPECT_NEAR(0.0f, parameters.shadowCullingPlanes[5].GetDistanceToPoint(reach), 1e-2f) << c.pipeline;
        // The base leaves out the distance, so it is the same for each reach: with normal (0, 0,
        // -1) and the eye at z = 3 it is 3.
        EXPECT_NEAR(3.0f, parameters.shadowFarBase, 1e-4f);
    }
    // The reference is cleared and the global slots are emptied before the objects go, so that no
    // manager lookup finds a destroyed one.
    graphics->m_CustomRenderPipeline.SetInstanceID(0);
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
    SetGlobalManager(kQualitySettingsSlot, nullptr);
    DestroySingleObject(graphics);
    DestroySingleObject(quality);
}

// Registering starts the velocity at rest; each update divides the move by the frame's time.
TEST_F(CameraCullingParametersTests, VelocityIsThePositionChangePerSecondOfTheFrame)
{
    TimeManager* time = CreateObjectOfType<TimeManager>(kMemManager);
    time->Reset();
    time->ResetTime(true);
    SetGlobalManager(kTimeManagerSlot, time);
    // Read from the manager instead of assumed, so the expected velocity holds whatever its frame
    // time is after the reset.
    const float perSecond = time->GetInvDeltaTime();
    Camera& camera = MakeCullingCamera();
    // Registered again where it now stands.
    camera.SetEnabled(false);
    camera.SetEnabled(true);
    ASSERT_TRUE(camera.IsRegistered());
    camera.UpdateVelocity();
    EXPECT_EQ(Vector3f(0, 0, 0), camera.GetVelocity());
    // Only z changes, from 3 to 5, so the velocity is 2 units times frames per second along z and
    // 0 along x.
    camera.GetGameObject().GetTransform().SetPosition(Vector3f(1, 2, 5));
    camera.UpdateVelocity();
    CameraCullingParameters parameters;
    ASSERT_TRUE(camera.CalculateCullingParameters(false, parameters));
    EXPECT_FLOAT_EQ(2.0f * perSecond, parameters.velocity.z);
    EXPECT_EQ(0.0f, parameters.velocity.x);
    // A second update without a move must give zero: each update also stores the position that the
    // next one measures from.
    camera.UpdateVelocity();
    EXPECT_EQ(Vector3f(0, 0, 0), camera.GetVelocity());
    SetGlobalManager(kTimeManagerSlot, nullptr);
    DestroySingleObject(time);
}

TEST_F(CameraCullingParametersTests, ADestroyedCameraTakesItsLevelOfDetailDataWithIt)
{
    // Created before the camera so that it is there both for the entry made below and for the
    // camera's destruction.
    CreateLODGroupManager();
    Camera& camera = MakeCullingCamera();
    CameraLODKey key;
    camera.FillLODKey(key);
    // Asking for the data under the camera's instance ID creates the entry that the destruction
    // has to remove.
    GetLODGroupManager().GetCameraLODData(key.cameraInstanceID, LODCullingParameters(), 0.0f);
    ASSERT_EQ(1, GetLODGroupManager().GetCameraCount());
    // The camera reference is dead after this call, so only the manager's count is checked.
    DestroyGameObjectHierarchy(camera.GetGameObject());
    EXPECT_EQ(0, GetLODGroupManager().GetCameraCount());
    DestroyLODGroupManager();
}

// A local light casts shadows only while its nearest point lies within the camera's shadow
// reach, which ends at the far plane when that is nearer than the quality level's distance.
TEST_F(CameraCullingParametersTests, LocalLightsCastShadowsNoFurtherThanTheNearerOfFarPlaneAndShadowDistance)
{
    QualitySettings* quality = CreateObjectOfType<QualitySettings>();
    quality->Reset();
    quality->SetShadowDistance(150.0f);
    SetGlobalManager(kQualitySettingsSlot, quality);
    Camera& camera = MakeCullingCamera();
    const Vector3f eye(1, 2, 3);
    const Vector3f forward = -NormalizeSafe(camera.GetCameraToWorldMatrix().GetAxisZ());
    // Planes every light passes, so only the shadow reach decides.
    Plane planes[6];
    for (Plane& plane : planes)
        plane = Plane(Vector3f(0, 1, 0), 1.0e6f);
    // With range 1 the nearest point is one unit nearer than the centre. With far 20, depth 12
    // gives 11 and casts, while 40 gives 39 and does not. With far 1000 the limit is 150: 39 casts
    // and 299 does not.
    struct Case
    {
        float farClip;
        float depth;
        bool casts;
    } cases[] = {{20.0f, 12.0f, true}, {20.0f, 40.0f, false}, {1000.0f, 40.0f, true}, {1000.0f, 300.0f, false}};
    for (const Case& c : cases)
    {
        camera.SetFar(c.farClip);
        // Made anew in each pass and gone at its end, so the list must hold exactly one record
        // each time.
        Light light;
        light.SetType(kLightPoint);
        light.SetRange(1.0f);
        light.SetShadowType(2);
        Matrix4x4f placed;
        placed.SetIdentity();
        placed.SetPosition(eye + forward * c.depth);
        // The light has no game object to take a position from, so it is placed by giving it the
        // matrix directly.
        light.SetMatricesFromTransform(placed);
        light.SetEnabled(true);
        ActiveLightList lights;
        CullCameraLights(camera, planes, lights);
        ASSERT_EQ(1u, lights.records.size()) << c.farClip << " " << c.depth;
        // Visible in each case, also where it casts no shadow: the shadow reach limits the
        // shadows, not the light.
        EXPECT_TRUE(lights.records[0].visible);
        EXPECT_EQ(c.casts, lights.records[0].castsShadows) << c.farClip << " " << c.depth;
    }
    SetGlobalManager(kQualitySettingsSlot, nullptr);
    DestroySingleObject(quality);
}

// Without lights a camera's light list is empty and has no main light; a shadow-casting light
// in reach gets a shadow-caster record.
TEST_F(CameraCullingParametersTests, ShadowCasterSetUpGivesRecordsOnlyToShadowCastingLights)
{
    QualitySettings* quality = CreateObjectOfType<QualitySettings>();
    quality->Reset();
    quality->SetShadowDistance(150.0f);
    SetGlobalManager(kQualitySettingsSlot, quality);
    Camera& camera = MakeCullingCamera();
    Plane planes[6];
    for (Plane& plane : planes)
        plane = Plane(Vector3f(0, 1, 0), 1.0e6f);
    const Vector3f forward = -NormalizeSafe(camera.GetCameraToWorldMatrix().GetAxisZ());

    CullingResults results;
    // The results start with leftovers, so the test shows that the set-up clears the light list,
    // the main-light flag and the shadow casters even when it returns early.
    results.activeLights.AppendActiveLightRecord();
    results.activeLights.hasMainLight = true;
    results.shadowCasters.push_back(ShadowCasterCullingRecord());
    SetupShadowCasterCulling(camera, planes, results);
    // No job is scheduled for a scene without lights.
    EXPECT_EQ(nullptr, results.shadowCullingFence.group);
    EXPECT_TRUE(results.activeLights.records.empty());
    EXPECT_FALSE(results.activeLights.hasMainLight);
    EXPECT_TRUE(results.shadowCasters.empty());

    // Both lights stand at the same place and differ only in their shadow setting, so that alone
    // decides which one gets a record.
    Light plain, casting;
    for (Light* light : {&plain, &casting})
    {
        light->SetType(kLightPoint);
        light->SetRange(1.0f);
        Matrix4x4f placed;
        placed.SetIdentity();
        placed.SetPosition(Vector3f(1, 2, 3) + forward * 10.0f);
        light->SetMatricesFromTransform(placed);
        light->SetEnabled(true);
    }
    casting.SetShadowType(2);
    // The local lights are merged, and get their records, by the job the set-up schedules (on
    // the job workers when they run, else at once); a quality level without shadows gives them
    // none.
    struct Case
    {
        const char* name;
        bool shadows;
    };
    // The first pass has no job workers, so the job runs within the set-up and leaves no fence;
    // the second has them, and a fence must be pending until it is completed.
    for (const bool workers : {false, true})
    {
        if (workers)
            InitializeJobSystems();
        for (const Case& c : {Case {"shadows", true}, Case {"no shadows", false}})
        {
            int level = -1;
            // Searches for the first level with the wanted shadow setting, so the test does not
            // depend on the order of the default levels.
            for (size_t i = 0; i < quality->GetLevels().size() && level < 0; ++i)
                if ((quality->GetLevels()[i].shadows != 0) == c.shadows)
                    level = int(i);
            ASSERT_GE(level, 0) << c.name;
            quality->SetCurrentIndex(level);
            // Set again after the switch, because the distance is read from the level that is
            // current.
            quality->SetShadowDistance(150.0f);
            // The same results object is used for each case, so records from the case before must
            // be replaced and not added to.
            SetupShadowCasterCulling(camera, planes, results);
            EXPECT_EQ(workers, results.shadowCullingFence.group != nullptr) << c.name;
            // The lists may be read only after this: until the job ends it may still be writing
            // the light records and shadow casters.
            CompleteShadowCasterCulling(results);
            EXPECT_EQ(nullptr, results.shadowCullingFence.group) << c.name;
            ASSERT_EQ(2u, results.activeLights.records.size()) << c.name;
            ASSERT_EQ(c.shadows ? 1u : 0u, results.shadowCasters.size()) << c.name;
            // -1 means the light has no shadow-caster record; otherwise the value is an index into
            // shadowCasters.
            EXPECT_EQ(-1, results.activeLights.records[0].shadowCasterRecord) << c.name;
            EXPECT_EQ(c.shadows ? 0 : -1, results.activeLights.records[1].shadowCasterRecord) << c.name;
            if (c.shadows)
            {
                // The link runs both ways: light 1 names record 0, and record 0 names light 1.
                EXPECT_EQ(1, results.shadowCasters[0].lightIndex) << c.name;
            }
        }
        if (workers)
        {
            // The workers are stopped before the job systems they run on are cleaned up.
            StopJobWorkers();
            CleanupJobSystems();
        }
    }
    // Both lights are local variables, so they are disabled while the settings still exist and
    // before they go out of scope.
    plain.SetEnabled(false);
    casting.SetEnabled(false);
    SetGlobalManager(kQualitySettingsSlot, nullptr);
    DestroySingleObject(quality);
}

// The light culling measures depth from the plane through the eye along the view; without
// quality settings no light casts shadows.
TEST_F(CameraCullingParametersTests, TheLightCullingInputMeasuresDepthAlongTheViewFromTheEye)
{
    Camera& camera = MakeCullingCamera();
    camera.SetFar(80.0f);
    camera.SetCullingMask(0x15u);
    // Left without values on purpose of the checks below, which compare only the address and the
    // count passed on.
    Plane planes[6];
    LightCullingContext context;
    MakeLightCullingInput(camera, planes, context);
    const Vector3f eye(1, 2, 3);
    const Vector3f forward = -NormalizeSafe(camera.GetCameraToWorldMatrix().GetAxisZ());
    const LocalLightCameraData& data = context.camera;
    // The normal is (0, 0, 1) and the distance -3, so a depth of 2.5 puts the point at z = 5.5 and
    // gives 5.5 - 3 = 2.5. The eye itself gives 0.
    for (float depth : {0.0f, 2.5f, 40.0f})
        EXPECT_NEAR(depth, Dot(data.planeNormal, eye + forward * depth) + data.planeDistance, 1e-4f) << depth;
    // The context keeps a pointer to the caller's planes, not a copy, so the array must outlive
    // the context.
    EXPECT_EQ(planes, context.planes);
    EXPECT_EQ(6, context.planeCount);
    EXPECT_EQ(0x15u, context.cullingMask);
    EXPECT_EQ(80.0f, data.farLimit);
    EXPECT_FALSE(data.shadowsAllowed);
}
