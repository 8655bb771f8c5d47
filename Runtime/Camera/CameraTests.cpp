// A camera on its own: its settings, matrices and shader values, its viewport, clears and sky,
// its target texture and dynamic resolution, the order cameras render in, culling and
// intermediate renderers.
#include "Runtime/Camera/CameraTesting.h"

#include <utility>

namespace camera_testing
{
namespace
{

TEST_F(CameraTests, ANewCameraHasTheDefaultSettings)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    // This default gives way to a sky material; the skybox clear test relies on it by setting no
    // flags of its own.
    EXPECT_EQ(1u, camera.GetClearFlags());
    EXPECT_FLOAT_EQ(49.0f / 255.0f, camera.GetBackgroundColor().r);
    EXPECT_FLOAT_EQ(0.3f, camera.GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera.GetFar());
    EXPECT_FLOAT_EQ(60.0f, camera.GetFov());
    EXPECT_FLOAT_EQ(5.0f, camera.GetOrthographicSize());
    EXPECT_EQ(0xFFFFFFFFu, camera.GetCullingMask());
    EXPECT_EQ(-1, camera.GetRenderingPath());
    EXPECT_TRUE(camera.IsRegistered());
    // Reset leaves the culling mask alone.
    camera.SetCullingMask(0x5);
    // The mask 0x5 (layers 0 and 2) differs from the default of all 32 bits, so a Reset that wrote
    // the default back would show.
    camera.Reset();
    EXPECT_EQ(0x5u, camera.GetCullingMask());
}

TEST_F(CameraTests, LoadedValuesAreBroughtIntoRange)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        float expectedNear, expectedFar;
    };
    // Near is settled first, because far has to end up at least 0.01 beyond it. In perspective
    // near 0 rises to 0.01, so far 0 becomes 0.02. An orthographic camera may keep near at zero or
    // below: near -2 stays and far -3 becomes -1.99.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 0.01f, 0.02f},
        {false, 0.5f, 100.0f, 0.5f, 100.0f},
        {true, -2.0f, -3.0f, -2.0f, -1.99f},
        {true, 0.0f, 50.0f, 0.0f, 50.0f},
    };
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearPlane);
        camera.SetFar(c.farPlane);
        camera.CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedNear, camera.GetNear()) << c.nearPlane;
        EXPECT_FLOAT_EQ(c.expectedFar, camera.GetFar()) << c.farPlane;
    }
    // A rendering path past either end becomes the nearest one.
    const std::pair<int, int> paths[] = {{7, 3}, {-5, -1}, {2, 2}, {-1, -1}};
    // The accepted range is -1 to 3, so 7 becomes 3 and -5 becomes -1, while 2 and -1 pass
    // unchanged.
    for (const auto& [loaded, expected] : paths)
    {
        camera.SetRenderingPath(loaded);
        camera.CheckConsistency();
        EXPECT_EQ(expected, camera.GetRenderingPath()) << loaded;
    }
}

TEST_F(CameraTests, PerspectiveMatricesAndPointConversionsMatchHandComputedValues)
{
    Camera& camera = MakeCamera("Eye", Vector3f(1, 2, 3));
    camera.SetFov(90.0f);
    camera.SetNear(1.0f);
    camera.SetFar(11.0f);
    // Aspect 320 / 200 = 1.6, cotangent of 45 degrees = 1.
    const float projection[16] = {0.625f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.2f, 0};
    // Width scales by 1 / 1.6 = 0.625. With near 1 and far 11 the depth terms are -(11 + 1) / 10 =
    // -1.2 and -2 * 11 * 1 / 10 = -2.2.
    ExpectMatrixNear(projection, camera.GetProjectionMatrix());
    // Camera space looks down -z: the world's +z is the camera's -z.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, -1, -2, 3, 1};
    // The last column moves the eye to the origin: x - 1, y - 2 and, with z flipped, 3 - z.
    ExpectMatrixNear(view, camera.GetWorldToCameraMatrix());

    // Ten units ahead the view is 20 high and 32 wide.
    ExpectPointNear(Vector3f(0.5f, 0.5f, 10), camera.WorldToViewportPoint(Vector3f(1, 2, 13)), "centre");
    // From the eye at (1, 2, 3) this point is 16 right, 10 up and 10 ahead, which is exactly half
    // the width and half the height of the view.
    ExpectPointNear(Vector3f(1, 1, 10), camera.WorldToViewportPoint(Vector3f(17, 12, 13)), "top right");
    // The point is 8 left and 5 down: 0.5 - 8 / 32 = 0.25 and 0.5 - 5 / 20 = 0.25, which is pixel
    // (80, 50) on the 320 by 200 screen.
    ExpectPointNear(Vector3f(80, 50, 10), camera.WorldToScreenPoint(Vector3f(-7, -3, 13)), "screen");
    // On the way back z is the distance along the view in world units, not a depth buffer value.
    ExpectPointNear(Vector3f(-7, -3, 13), camera.ViewportToWorldPoint(Vector3f(0.25f, 0.25f, 10)), "back to the world");
    ExpectPointNear(Vector3f(-7, -3, 13), camera.ScreenToWorldPoint(Vector3f(80, 50, 10)), "screen to world");

    // A quarter turn about y looks along +x.
    const float s = std::sqrt(0.5f);
    camera.GetGameObject().GetTransform().SetRotation(Quaternionf(0, s, 0, s));
    // The point ten units along +x from the eye now lands in the centre.
    ExpectPointNear(Vector3f(0.5f, 0.5f, 10), camera.WorldToViewportPoint(Vector3f(11, 2, 3)), "turned");
}

// The screen-space shadow quad's rays: to the far plane through each screen corner, in the
// camera's space with z counted away from it, wherever the camera stands and looks.
TEST_F(CameraTests, TheShadowCollectorsCornerRaysReachTheFarPlaneInViewSpace)
{
    Camera& camera = MakeCamera("Eye", Vector3f(1, 2, 3));
    camera.SetFov(90.0f);
    camera.SetNear(1.0f);
    camera.SetFar(11.0f);
    // Aspect 1.6: at 11 units the far plane is 22 high and 35.2 wide.
    const Vector3f expected[4] = {Vector3f(-17.6f, -11, 11), Vector3f(17.6f, -11, 11), Vector3f(17.6f, 11, 11), Vector3f(-17.6f, 11, 11)};
    const float s = std::sqrt(0.5f);
    for (const Quaternionf& rotation : {Quaternionf(0, 0, 0, 1), Quaternionf(0, s, 0, s)})
    {
        camera.GetGameObject().GetTransform().SetRotation(rotation);
        Vector3f rays[4];
        // The corners come in the order bottom left, bottom right, top right, top left. The same
        // four values are expected for both rotations, so neither the position nor the rotation
        // may leak into the rays.
        GetScreenSpaceShadowCornerRays(camera, rays);
        for (int i = 0; i < 4; ++i)
            ExpectPointNear(expected[i], rays[i], "corner");
    }
}

TEST_F(CameraTests, OrthographicAndExplicitMatrices)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetNear(1.0f);
    camera.SetFar(21.0f);
    const float ortho[16] = {0.125f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, -0.1f, 0, 0, 0, -1.1f, 1};
    // Half the height is 5 and half the width 5 * 1.6 = 8, giving 0.2 and 0.125. Depth gives -2 /
    // 20 = -0.1 and -(21 + 1) / 20 = -1.1.
    ExpectMatrixNear(ortho, camera.GetProjectionMatrix());
    // 0.5 + 8 / 16 = 1 and 0.5 + 2.5 / 10 = 0.75. Without a perspective divide z is still reported
    // as the distance of 4.
    ExpectPointNear(Vector3f(1, 0.75f, 4), camera.WorldToViewportPoint(Vector3f(8, 2.5f, 4)), "orthographic");

    // An explicit aspect and matrices hold until reset.
    camera.SetAspect(2.0f);
    // With aspect 2 half the width is 10, so the scale is 1 / 10. The 0.125 checked after the
    // resets shows that the screen's own aspect came back.
    EXPECT_FLOAT_EQ(0.1f, camera.GetProjectionMatrix().Get(0, 0));
    camera.ResetAspect();
    Matrix4x4f custom;
    custom.SetScale(Vector3f(2, 3, 4));
    camera.SetProjectionMatrix(custom);
    camera.SetWorldToCameraMatrix(custom);
    EXPECT_FLOAT_EQ(3.0f, camera.GetProjectionMatrix().Get(1, 1));
    // The clip matrix is built from both overrides, 3 * 3 = 9, so neither the projection nor the
    // view is taken from the settings.
    EXPECT_FLOAT_EQ(9.0f, camera.GetWorldToClipMatrix().Get(1, 1));
    camera.ResetProjectionMatrix();
    camera.ResetWorldToCameraMatrix();
    EXPECT_FLOAT_EQ(0.125f, camera.GetProjectionMatrix().Get(0, 0));
    // The computed view is back: for an unturned camera it flips z.
    EXPECT_FLOAT_EQ(-1.0f, camera.GetWorldToCameraMatrix().Get(2, 2));
}

BuiltinShaderParamValues::Vector BuiltinVector(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    // An unknown name has already failed the expectation above; the guard keeps it from indexing
    // the array with -1, and the test runs on with an empty vector.
    return index >= 0 ? device.GetBuiltinParamValues().vectors[index] : BuiltinShaderParamValues::Vector {};
}

// Taking the array by reference lets callers pass a braced list of exactly four values.
void ExpectVectorNear(const float (&expected)[4], const BuiltinShaderParamValues::Vector& v, float tolerance, const char* what)
{
    EXPECT_NEAR(expected[0], v.x, tolerance) << what;
    EXPECT_NEAR(expected[1], v.y, tolerance) << what;
    EXPECT_NEAR(expected[2], v.z, tolerance) << what;
    EXPECT_NEAR(expected[3], v.w, tolerance) << what;
}

// The camera's built-in shader values follow its settings, checked against hand-computed values.
TEST_F(CameraTests, CameraShaderParametersDescribeTheCamera)
{
    Camera& camera = MakeCamera("Eye", Vector3f(1, 2, -5));
    camera.SetupRender(device);
    ExpectVectorNear({1, 2, -5, 0}, BuiltinVector(device, "_WorldSpaceCameraPos"), 1e-5f, "_WorldSpaceCameraPos");
    // Near and far come back from the projection, far within float rounding.
    ExpectVectorNear({1, 0.3f, 1000, 0.001f}, BuiltinVector(device, "_ProjectionParams"), 0.5f, "_ProjectionParams");
    // The tolerance of 0.5 above allows for rounding in far = 1000 but says almost nothing about
    // near, so near is checked again on its own. The small _ZBufferParams terms are rechecked
    // below for the same reason.
    EXPECT_NEAR(0.3f, BuiltinVector(device, "_ProjectionParams").y, 1e-4f);
    // The last two values are one plus the size of a pixel: 1 + 1 / 320 and 1 + 1 / 200 = 1.005.
    ExpectVectorNear({320, 200, 1 + 1 / 320.0f, 1.005f}, BuiltinVector(device, "_ScreenParams"), 1e-5f, "_ScreenParams");
    // With far / near = 3333.333 these are 1 - far / near, far / near, and the same two divided by
    // far.
    ExpectVectorNear({-3332.333f, 3333.333f, -3.332333f, 3.333333f}, BuiltinVector(device, "_ZBufferParams"), 0.5f, "_ZBufferParams");
    EXPECT_NEAR(-3.332333f, BuiltinVector(device, "_ZBufferParams").z, 1e-3f);
    EXPECT_EQ(0.0f, BuiltinVector(device, "zizav_OrthoParams").w);
    // A reversed depth buffer reads depth the other way round.
    const bool reversed = GetGraphicsCaps().usesReversedDepth;
    // The capabilities are global, so the old value goes back right after the setup. The shader
    // values were written during SetupRender and remain on the device for the checks.
    GetGraphicsCaps().usesReversedDepth = true;
    camera.SetupRender(device);
    GetGraphicsCaps().usesReversedDepth = reversed;
    // Reversed, x is far / near - 1 = 3332.333 and y is 1; z and w are those two divided by far,
    // which makes w 1 / 1000.
    ExpectVectorNear({3332.333f, 1, 3.332333f, 0.001f}, BuiltinVector(device, "_ZBufferParams"), 0.5f, "reversed _ZBufferParams");
    EXPECT_NEAR(3.332333f, BuiltinVector(device, "_ZBufferParams").z, 1e-3f);
    EXPECT_NEAR(0.001f, BuiltinVector(device, "_ZBufferParams").w, 1e-6f);
    // Runs the setup once more so that the checks below see the values for the usual depth
    // direction again.
    camera.SetupRender(device);
    // Camera space with z forward: the world origin lies 5 ahead, 1 left and 2 down.
    int worldToCamera = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("zizav_WorldToCamera", &worldToCamera));
    ExpectPointNear(Vector3f(-1, -2, 5), device.GetBuiltinParamValues().matrices[worldToCamera].MultiplyPoint3(Vector3f(0, 0, 0)), "origin");
    // The clip planes keep a point straight ahead and leave out one behind the camera.
    auto distance = [&](int plane, const Vector3f& point) {
        const std::string name = "zizav_CameraWorldClipPlanes" + std::to_string(plane);
        const BuiltinShaderParamValues::Vector v = BuiltinVector(device, name.c_str());
        // Signed distance to the plane: positive on the inner side, since the planes face into the
        // view.
        return v.x * point.x + v.y * point.y + v.z * point.z + v.w;
    };
    for (int plane = 0; plane < 6; ++plane)
        EXPECT_GT(distance(plane, Vector3f(1, 2, 5)), 0.0f) << plane;
    // Plane 4 is the near plane, in the order left, right, bottom, top, near, far. The point is
    // one unit behind the eye.
    EXPECT_LT(distance(4, Vector3f(1, 2, -6)), 0.0f);

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetupRender(device);
    // Half the width is 5 * 1.6 = 8 and half the height 5. The last value switches from 0 to 1 for
    // an orthographic camera.
    ExpectVectorNear({8, 5, 0, 1}, BuiltinVector(device, "zizav_OrthoParams"), 1e-4f, "zizav_OrthoParams");
    ExpectVectorNear({1, 0.3f, 1000, 0.001f}, BuiltinVector(device, "_ProjectionParams"), 0.5f, "orthographic _ProjectionParams");
    EXPECT_NEAR(0.3f, BuiltinVector(device, "_ProjectionParams").y, 1e-3f);
}

// Billboards face each camera: the tangent is the view's horizontal right, the normal points
// back at the camera, the yaw lies in [0, 2 pi), and the quality level picks the keyword.
TEST_F(CameraTests, EachCameraSetsTheBillboardVectorsAndTheQualityLevelsKeyword)
{
    QualitySettings* quality = CreateObjectOfType<QualitySettings>();
    quality->Reset();
    // The camera finds the quality level through this global slot. It is emptied at the end of the
    // test so that later tests do not meet these settings.
    SetGlobalManager(kQualitySettingsSlot, quality);
    const int keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    const float s = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        Quaternionf rotation;
        int level; // 3 faces the camera position, 0 does not
        // The fourth camera value is the yaw, and it matches the angle of the normal in the xz
        // plane: (0, -1) lies at -pi / 2, which wraps to 3 pi / 2 = 4.712389, and (-1, 0) lies at
        // pi. Looking straight down leaves no horizontal forward direction, so the expected
        // vectors follow from the right axis, which is still +x.
        float tangent[4], normal[4], cameraParams[4];
    } cases[] = {
        {"ahead +z", Quaternionf(0, 0, 0, 1), 3, {1, 0, 0, 0}, {0, 0, -1, 0}, {1, 2, -5, 4.712389f}},
        {"turned to +x", Quaternionf(0, s, 0, s), 0, {0, 0, -1, 0}, {-1, 0, 0, 0}, {1, 2, -5, 3.1415927f}},
        {"straight down: its right axis", Quaternionf(s, 0, 0, s), 3, {1, 0, 0, 0}, {0, 0, -1, 0}, {1, 2, -5, 4.712389f}},
    };
    Camera& camera = MakeCamera("Eye", Vector3f(1, 2, -5));
    for (const Case& c : cases)
    {
        quality->SetCurrentIndex(c.level);
        // The previous camera's state must not survive.
        if (c.level == 0)
            ShaderLab::GetGlobalShaderKeywords().Enable(keyword);
        else
            ShaderLab::GetGlobalShaderKeywords().Disable(keyword);
        camera.GetGameObject().GetTransform().SetRotation(c.rotation);
        // Cleared so that the last check of the loop proves that this SetupRender marked the
        // values as changed.
        device.GetBuiltinParamValues().dirty = 0;
        camera.SetupRender(device);
        ExpectVectorNear(c.tangent, BuiltinVector(device, "zizav_BillboardTangent"), 1e-5f, c.what);
        ExpectVectorNear(c.normal, BuiltinVector(device, "zizav_BillboardNormal"), 1e-5f, c.what);
        ExpectVectorNear(c.cameraParams, BuiltinVector(device, "zizav_BillboardCameraParams"), 1e-4f, c.what);
        EXPECT_EQ(c.level == 3, ShaderLab::GetGlobalShaderKeywords().IsEnabled(keyword)) << c.what;
        EXPECT_NE(0, device.GetBuiltinParamValues().dirty) << c.what;
    }
    // The keyword set is shared by the whole process, and the last case leaves the keyword on.
    ShaderLab::GetGlobalShaderKeywords().Disable(keyword);
    SetGlobalManager(kQualitySettingsSlot, nullptr);
}

TEST_F(CameraTests, TheReflectionMatrixMirrorsTheViewsY)
{
    Camera& camera = MakeCamera("Eye", Vector3f(1, 2, -5));
    camera.SetupRender(device);
    const ShaderPropertySheet& globals = GetGlobalShaderProperties();
    const int position = globals.FindPropertyIndex(ShaderLab::GetPropertyID("_Reflection"), ShaderPropertySheet::kKindMatrix);
    // Stops the test here when the property is missing, because the position is used to read raw
    // data just below.
    ASSERT_GE(position, 0);
    Matrix4x4f reflection;
    // The sheet hands out untyped value data; a matrix is 16 consecutive floats.
    std::copy_n(reinterpret_cast<const float*>(globals.GetValueData(position)), 16, reflection.GetPtr());
    // Mirrored in y first, then into the z-forward camera space.
    ExpectPointNear(Vector3f(-1, -5, 5), reflection.MultiplyPoint3(Vector3f(0, 3, 0)), "mirrored point");
}

TEST_F(CameraTests, LastFramesViewProjectionIsKeptForMotionVectors)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    // Registering again, where the camera now stands, starts both matrices at its view-projection.
    camera.SetEnabled(false);
    // MakeCamera moved the camera after it had registered at the origin, so without this switch
    // off and on the matrices would still describe the origin.
    camera.SetEnabled(true);
    const Matrix4x4f registered = camera.GetPreviousViewProjection();
    ExpectPointNear(camera.GetWorldToClipMatrix().MultiplyPoint3(Vector3f(1, 1, 0)), registered.MultiplyPoint3(Vector3f(1, 1, 0)), "registered");
    ExpectPointNear(registered.MultiplyPoint3(Vector3f(1, 1, 0)), camera.GetNonJitteredViewProjection().MultiplyPoint3(Vector3f(1, 1, 0)), "current");

    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(0, 3, 0));
    // Sets a current matrix that differs clearly from the registered one: it lifts the origin to
    // (0, 3, 0), which is what the previous matrix must do after the update.
    camera.SetNonJitteredViewProjection(moved);
    RenderManager& manager = GetRenderManager();
    EXPECT_FALSE(manager.AnyCameraWantsMotionVectors());
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    EXPECT_TRUE(manager.AnyCameraWantsMotionVectors());
    // No frame is rendered here, so the step that copies the current matrix into the previous one
    // is called directly.
    manager.UpdatePreviousViewProjections();
    ExpectPointNear(Vector3f(0, 3, 0), camera.GetPreviousViewProjection().MultiplyPoint3(Vector3f(0, 0, 0)), "previous");
    camera.SetEnabled(false);
    // The camera still has the motion vector flag, but a disabled camera no longer counts.
    EXPECT_FALSE(manager.AnyCameraWantsMotionVectors());
}

TEST_F(CameraTests, WithoutAStereoDeviceTheEyesKeepTheirStoredMatrices)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    // A rectangle other than the full screen, so that the eyes' rectangles can be seen to come
    // from the camera's own.
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0, 0.5f, 1));
    EXPECT_FALSE(camera.IsStereoEnabled());
    EXPECT_EQ(0, camera.GetStereoMode());
    for (int eye = 0; eye < 2; ++eye)
    {
        // The stored eye matrices start as identity: the point comes back unchanged although the
        // camera stands at z = -10.
        ExpectPointNear(Vector3f(1, 2, 3), camera.GetStereoViewProjectionMatrix(eye).MultiplyPoint3(Vector3f(1, 2, 3)), "identity");
        EXPECT_EQ(0.25f, camera.GetStereoViewportRect(eye).x);
        EXPECT_EQ(0.5f, camera.GetStereoViewportRect(eye).width);
    }
}

TEST_F(CameraTests, TheViewportIsClampedIntoTheTargetAndClearedAsTheFlagsSay)
{
    ClearRecordingDevice clearing;
    SetGfxDevice(&clearing);
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.75f));
    // On the 320 by 200 screen the rectangle starts at (80, 100) and is 160 wide. Its height would
    // be 0.75 * 200 = 150 and reach 250, so it is cut to the 100 that remain.
    const Rectf rect = camera.GetCameraRect();
    EXPECT_FLOAT_EQ(80.0f, rect.x);
    EXPECT_FLOAT_EQ(100.0f, rect.y);
    EXPECT_FLOAT_EQ(160.0f, rect.width);
    EXPECT_FLOAT_EQ(100.0f, rect.height);
    EXPECT_FLOAT_EQ(1.6f, camera.GetAspect());
    // The conversion uses the cut rectangle: 80 + 0.25 * 160 = 120 and 100 + 0.5 * 100 = 150.
    ExpectPointNear(Vector3f(120, 150, 0), camera.ViewportToScreenPoint(Vector3f(0.25f, 0.5f, 0)), "viewport to screen");
    ExpectPointNear(Vector3f(0.25f, 0.5f, 0), camera.ScreenToViewportPoint(Vector3f(120, 150, 0)), "screen to viewport");

    struct Case
    {
        uint32_t clearFlags;
        std::vector<uint32_t> clears;
    };
    // The skybox flag clears everything here because no sky material is set. Clearing nothing
    // means that Clear is not called at all, not that it is called with empty flags.
    const Case cases[] = {
        {Camera::kClearSkybox, {kClearAll}},
        {Camera::kClearSolidColor, {kClearAll}},
        {Camera::kClearDepthOnly, {kClearDepth | kClearStencil}},
        {Camera::kClearNothing, {}},
    };
    camera.SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    for (const Case& c : cases)
    {
        clearing.clears.clear();
        camera.SetClearFlags(c.clearFlags);
        camera.SetupRender(clearing);
        EXPECT_EQ(c.clears, clearing.clears) << c.clearFlags;
        const RectInt viewport = clearing.GetViewport();
        // The viewport is set in every case, even when nothing is cleared.
        EXPECT_EQ((RectInt {80, 100, 160, 100}), viewport) << c.clearFlags;
    }
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetupRender(clearing);
    EXPECT_FLOAT_EQ(0.75f, clearing.lastColor.b);
    EXPECT_FLOAT_EQ(1.0f, clearing.lastDepth);
    // The device draws with the camera's matrices.
    const Matrix4x4f viewProjection = camera.GetWorldToClipMatrix();
    EXPECT_FLOAT_EQ(viewProjection.Get(2, 2), (clearing.GetProjectionMatrix() * clearing.GetViewMatrix()).Get(2, 2));
    // The recorder is a local object, so the device pointer must leave it before the test returns.
    SetGfxDevice(&device);
}

TEST_F(CameraTests, ASkyboxClearLeavesTheColourToTheSkyWhenTheSceneHasOne)
{
    ClearRecordingDevice clearing;
    SetGfxDevice(&clearing);
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    camera.SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    RenderSettings& settings = *CreateObjectOfType<RenderSettings>();
    SetGlobalManager(kRenderSettingsSlot, &settings);
    // Render settings without a sky material count as having no sky, so the background colour is
    // still cleared.
    EXPECT_EQ(nullptr, camera.GetSkyboxMaterial());
    camera.SetupRender(clearing);
    EXPECT_EQ(std::vector<uint32_t> {kClearAll}, clearing.clears);
    EXPECT_FLOAT_EQ(0.75f, clearing.lastColor.b);

    Material& sky = *CreateObjectOfType<Material>();
    settings.SetSkyboxMaterial(&sky);
    EXPECT_EQ(&sky, camera.GetSkyboxMaterial());
    clearing.clears.clear();
    camera.SetupRender(clearing);
    // With a sky the colour is left out of the flags, and the colour handed to the device is no
    // longer the background: its blue is 0 instead of 0.75.
    EXPECT_EQ(std::vector<uint32_t> {kClearDepth | kClearStencil}, clearing.clears);
    EXPECT_FLOAT_EQ(0.0f, clearing.lastColor.b);
    // Only the skybox clear gives way to the sky.
    clearing.clears.clear();
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetupRender(clearing);
    EXPECT_EQ(std::vector<uint32_t> {kClearAll}, clearing.clears);
    SetGlobalManager(kRenderSettingsSlot, nullptr);
    SetGfxDevice(&device);
}

TEST_F(CameraTests, InLinearColourSpaceTheBackgroundIsClearedLinear)
{
    ClearRecordingDevice clearing;
    SetGfxDevice(&clearing);
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    camera.SetClearFlags(Camera::kClearSolidColor);
    // Each channel covers one case: 0.5 lies on the sRGB curve, 2.0 is above one, 1.0 maps to
    // itself, and alpha has to stay as it is.
    camera.SetBackgroundColor(ColorRGBAf(0.5f, 2.0f, 1.0f, 0.5f));
    PlayerSettings& player = *CreateObjectOfType<PlayerSettings>(kMemManager);
    SetGlobalManager(kPlayerSettingsSlot, &player);
    camera.SetupRender(clearing);
    EXPECT_FLOAT_EQ(0.5f, clearing.lastColor.r);
    player.m_ActiveColorSpace = 1;
    camera.SetupRender(clearing);
    // The sRGB curve gives ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214; a plain power of 2.2 would give
    // about 0.218. Above one the plain power is what is expected, as the next check shows.
    EXPECT_NEAR(0.21404114f, clearing.lastColor.r, 1e-6f);
    EXPECT_NEAR(std::pow(2.0f, 2.2f), clearing.lastColor.g, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, clearing.lastColor.b);
    // Alpha is never converted.
    EXPECT_FLOAT_EQ(0.5f, clearing.lastColor.a);
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    SetGfxDevice(&device);
}

TEST_F(CameraTests, TheSkyIsDrawnWithAnInfinitelyFarPlaneJustInsideTheCamerasFar)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    const Matrix4x4f projection = SkyboxProjection(camera);
    // The terms of a projection with its far plane at infinity, e - 1 and (e - 2) * n, with e =
    // 0.000001 and n = 0.003. The small e holds distant points just inside the far end of the
    // depth range.
    EXPECT_FLOAT_EQ(0.000001f - 1.0f, projection.Get(2, 2));
    EXPECT_FLOAT_EQ((0.000001f - 2.0f) * 0.003f, projection.Get(2, 3));
    EXPECT_FLOAT_EQ(-1.0f, projection.Get(3, 2));
    // The far plane's point at 10000 (ten times far) still lies in front of the depth range.
    const float z = -10000.0f;
    // Clip z over clip w: about 9999.984 / 10000 = 0.9999984, just short of 1.
    const float depth = (projection.Get(2, 2) * z + projection.Get(2, 3)) / (projection.Get(3, 2) * z + projection.Get(3, 3));
    EXPECT_LT(depth, 1.0f);
    EXPECT_GT(depth, 0.99f);
    // The device's depth epsilon factor scales the epsilon.
    GetGraphicsCaps().depthEpsilonFactor = 4.0f;
    const Matrix4x4f scaled = SkyboxProjection(camera);
    // The factor is global and goes back to 1 before the checks, so a failing one cannot leave it
    // changed.
    GetGraphicsCaps().depthEpsilonFactor = 1.0f;
    EXPECT_FLOAT_EQ(0.000004f - 1.0f, scaled.Get(2, 2));
    EXPECT_FLOAT_EQ((0.000004f - 2.0f) * 0.003f, scaled.Get(2, 3));
    camera.SetOrthographic(true);
    // For an orthographic camera the sky's projection leaves the point where it is.
    ExpectPointNear(Vector3f(1, 2, 3), SkyboxProjection(camera).MultiplyPoint3(Vector3f(1, 2, 3)), "orthographic");
    // Three splits of the octahedron's eight triangles, then the horizon's triangles split in
    // three each: more triangles, all on the unit sphere, smaller near the horizon.
    const int count = GetSkyboxSphereVertexCount();
    EXPECT_EQ(0, count % 3);
    // Three splits turn 8 triangles into 8 * 64 = 512, or 1536 vertices at three per triangle. The
    // extra splits near the horizon must bring the count above that.
    EXPECT_GT(count, 8 * 64 * 3);
    const Vector3f* vertices = GetSkyboxSphereVertices();
    float horizonArea = 0.0f, poleArea = 0.0f;
    for (int t = 0; t < count; t += 3)
    {
        // The corner farthest from the horizon decides where a triangle belongs: up to 0.25 is the
        // horizon band, above 0.9 is around a pole, and those between are left out of the
        // comparison.
        float highest = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(1.0f, Magnitude(vertices[t + k]), 1e-5f);
            highest = std::max(highest, std::fabs(vertices[t + k].y));
        }
        const float area = 0.5f * Magnitude(Cross(vertices[t + 1] - vertices[t], vertices[t + 2] - vertices[t]));
        if (highest <= 0.25f)
            horizonArea = std::max(horizonArea, area);
        else if (highest > 0.9f)
            poleArea = std::max(poleArea, area);
    }
    // Compares the largest triangle of each band. If no pole triangle were found the right side
    // would be 0 and the check would fail instead of passing emptily.
    EXPECT_LT(horizonArea, 0.75f * poleArea);
}

TEST_F(CameraTests, ACameraWithATargetTextureRendersIntoItOffscreen)
{
    // The whole capability block is saved, since the test changes more than one entry of this
    // global state and puts it back at the end.
    const GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().renderTextures.supportsFormat[0] = true;
    GetGraphicsCaps().maxRenderbufferSize = 1024;
    Camera& camera = MakeCamera("Monitor", Vector3f::zero);
    RenderTexture* target = CreateObjectOfType<RenderTexture>();
    target->Reset();
    target->SetWidth(64);
    target->SetHeight(32);
    target->OnLoaded(4);
    camera.SetTargetTexture(target);
    EXPECT_EQ(target, camera.GetTargetTexture());
    // Setting a target moves the camera from the onscreen list to the offscreen list, so it is in
    // just one of them.
    EXPECT_EQ(std::vector<Camera*> {&camera}, GetRenderManager().GetOffscreenCameras());
    EXPECT_TRUE(GetRenderManager().GetOnscreenCameras().empty());
    EXPECT_FLOAT_EQ(64.0f, camera.GetRenderTargetRect(false).width);
    // 64 / 32 = 2: the aspect now follows the texture, not the 320 by 200 screen.
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());

    camera.Render(device);
    // The texture has its surfaces by the time Render returns. The comparison with the active
    // surface below only means something if they exist.
    ASSERT_TRUE(target->IsCreated());
    EXPECT_EQ(target->GetColorSurface(), device.GetActiveRenderColorSurface(0));
    EXPECT_EQ((RectInt {0, 0, 64, 32}), device.GetViewport());

    // Destroying the texture takes it from the camera, which reports it and renders on screen.
    {
        ScopedLogCapture capture;
        // Destroyed while the camera still refers to it. The capture is limited to this block so
        // that it holds just the messages of the destruction.
        DestroySingleObject(target);
        EXPECT_EQ(std::vector<std::string> {"Releasing render texture that is set as Camera.targetTexture!"}, capture.Errors());
        // Reported against the camera.
        for (const CapturedLog& entry : capture.Logs())
        {
            if (entry.mode == kLogModeError)
            {
                EXPECT_EQ(camera.GetInstanceID(), entry.instanceID);
            }
        }
    }
    EXPECT_EQ(nullptr, camera.GetTargetTexture());
    EXPECT_EQ(std::vector<Camera*> {&camera}, GetRenderManager().GetOnscreenCameras());
    GetGraphicsCaps() = saved;
}

TEST_F(CameraTests, DynamicResolutionFollowsTheTargetTheCameraDrawsInto)
{
    enum Source
    {
        kCurrentTarget,
        kColorSurface,
        kDepthSurface,
        kOwnSetting
    };
    struct Case
    {
        Source source;
        bool flag;
        bool supported;
        bool expected;
    };
    // Surfaces carry their flag only where the device scales them, so it holds as it is.
    const Case cases[] = {
        {kCurrentTarget, true, true, true},
        {kCurrentTarget, true, false, false},
        {kCurrentTarget, false, true, false},
        {kColorSurface, true, false, true},
        {kColorSurface, false, true, false},
        {kDepthSurface, true, false, true},
        {kDepthSurface, false, true, false},
        {kOwnSetting, true, true, true},
        {kOwnSetting, true, false, false},
        {kOwnSetting, false, true, false},
    };
    const GraphicsCaps saved = GetGraphicsCaps();
    for (const Case& c : cases)
    {
        GetGraphicsCaps().renderTextures.hasDynamicResolution = c.supported;
        Camera& camera = MakeCamera("Eye", Vector3f::zero);
        // The camera's own setting is on in every case but its own, where the case gives it.
        camera.SetAllowDynamicResolution(c.source == kOwnSetting ? c.flag : true);
        RenderTexture* texture = nullptr;
        RenderSurfaceBase surface;
        // The surface exists in every case but is handed to the camera only in the two surface
        // cases.
        surface.flags = c.flag ? kRenderSurfaceDynamicScale : 0;
        RenderSurfaceBase* colors[1] = {&surface};
        if (c.source == kCurrentTarget)
        {
            texture = CreateObjectOfType<RenderTexture>();
            texture->Reset();
            texture->SetUseDynamicScale(c.flag);
            camera.SetCurrentTarget(texture);
        }
        else if (c.source == kColorSurface)
            camera.SetTargetBuffersInternal(nullptr, 1, colors, nullptr, nullptr);
        else if (c.source == kDepthSurface)
            camera.SetTargetBuffersInternal(nullptr, 0, nullptr, &surface, nullptr);
        EXPECT_EQ(c.expected, camera.UsesDynamicResolution())
            << "source " << int(c.source) << " flag " << c.flag << " supported " << c.supported;
        // The order matters: the camera first lets go of the surface, which lives on this loop's
        // stack, and of the texture; then the camera is destroyed, and the texture last.
        camera.SetTargetBuffersInternal(nullptr, 0, nullptr, nullptr, nullptr);
        camera.SetCurrentTarget(nullptr);
        DestroyObjectImmediate(camera.GetGameObjectPtr(), false);
        if (texture != nullptr)
            DestroySingleObject(texture);
    }
    GetGraphicsCaps() = saved;
}

TEST_F(CameraTests, CamerasRenderInAscendingDepthAndLeaveWhenDisabled)
{
    Camera& late = MakeCamera("Late", Vector3f::zero);
    late.SetDepth(2.0f);
    Camera& early = MakeCamera("Early", Vector3f::zero);
    early.SetDepth(-1.0f);
    Camera& alsoLate = MakeCamera("AlsoLate", Vector3f::zero);
    alsoLate.SetDepth(2.0f);
    Camera& middle = MakeCamera("Middle", Vector3f::zero);
    middle.SetDepth(0.5f);
    // Cameras of equal depth keep the order in which they registered, so Late comes before
    // AlsoLate at depth 2.
    EXPECT_EQ((std::vector<Camera*> {&early, &middle, &late, &alsoLate}), GetRenderManager().GetOnscreenCameras());

    middle.SetDepth(5.0f);
    // A new depth moves a camera that is already registered: at 5 Middle goes from second place to
    // last.
    EXPECT_EQ((std::vector<Camera*> {&early, &late, &alsoLate, &middle}), GetRenderManager().GetOnscreenCameras());
    late.SetEnabled(false);
    EXPECT_FALSE(late.IsRegistered());
    EXPECT_EQ((std::vector<Camera*> {&early, &alsoLate, &middle}), GetRenderManager().GetOnscreenCameras());
    // Coming back, it follows the cameras of its depth that stayed.
    late.SetEnabled(true);
    EXPECT_EQ((std::vector<Camera*> {&early, &alsoLate, &late, &middle}), GetRenderManager().GetOnscreenCameras());
    // Deactivating the game object takes the camera out of the list just as disabling the camera
    // itself does.
    middle.GetGameObject().Deactivate(0);
    EXPECT_EQ((std::vector<Camera*> {&early, &alsoLate, &late}), GetRenderManager().GetOnscreenCameras());
    EXPECT_TRUE(GetRenderManager().GetOffscreenCameras().empty());

    // Destroyed cameras leave the registry.
    DestroyGameObjectHierarchy(early.GetGameObject());
    EXPECT_EQ((std::vector<Camera*> {&alsoLate, &late}), GetRenderManager().GetOnscreenCameras());
}

TEST_F(CameraTests, CullingKeepsTheRenderersInTheFrustumAndTheMask)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    // From z = -10 the far plane lies at z = 40, which leaves out the quad at 45.
    camera.SetFar(50.0f);
    MeshRenderer& ahead = MakeQuadAt(Vector3f(0, 0, 0));
    MeshRenderer& behind = MakeQuadAt(Vector3f(0, 0, -20));
    MeshRenderer& aside = MakeQuadAt(Vector3f(40, 0, 0));
    MeshRenderer& beyondFar = MakeQuadAt(Vector3f(0, 0, 45));
    MeshRenderer& edge = MakeQuadAt(Vector3f(9.6f, 0, 0));
    MeshRenderer& otherLayer = MakeQuadAt(Vector3f(0, 1, 0), 8);
    // A renderer that never entered the scene would also be invisible, so the negative checks
    // below need this first.
    for (MeshRenderer* renderer : {&ahead, &behind, &aside, &beyondFar, &edge, &otherLayer})
        ASSERT_NE(-1, renderer->GetSceneHandle());

    CullingResults results;
    CullCamera(camera, results);
    auto visible = [&](Renderer& renderer) {
        const dynamic_array<Renderer*> seen = results.GetVisibleRenderers();
        return std::find(seen.begin(), seen.end(), &renderer) != seen.end();
    };
    EXPECT_TRUE(visible(ahead));
    EXPECT_FALSE(visible(behind));
    EXPECT_FALSE(visible(aside));
    // The half width of 9.24 is 10 * tan(30 degrees) * 1.6.
    EXPECT_FALSE(visible(beyondFar));
    // Ten units ahead the view is 9.24 wide on each side: bounds across the edge still count.
    EXPECT_TRUE(visible(edge));
    EXPECT_TRUE(visible(otherLayer));
    // Exactly the quad ahead, the one on the edge and the one on layer 8, so nothing is listed
    // twice.
    EXPECT_EQ(3u, results.GetVisibleRenderers().size());

    camera.SetCullingMask(~(1u << 8));
    // The same results object is used again; the new culling replaces what the first one found.
    CullCamera(camera, results);
    EXPECT_FALSE(visible(otherLayer));
    EXPECT_TRUE(visible(ahead));
}

TEST_F(CameraTests, TheCullNothingCallbackLeavesNoRendererVisibleWhateverTheMask)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    camera.SetFar(50.0f);
    MeshRenderer& ahead = MakeQuadAt(Vector3f(0, 0, 0));
    ASSERT_NE(-1, ahead.GetSceneHandle());
    CullingResults plain;
    CullCamera(camera, plain);
    // The plain culling sees the quad, so the empty result below is due to the callback and not to
    // the scene.
    ASSERT_EQ(1u, plain.GetVisibleRenderers().size());
    // The sky-only capture keeps the camera's mask and culls nothing in through the callback.
    CullingResults skyOnly;
    CullCamera(camera, skyOnly, CullNothingCallback);
    EXPECT_TRUE(skyOnly.cullingComplete);
    EXPECT_TRUE(skyOnly.GetVisibleRenderers().empty());
    // Looks through every list of the results, not just the one that GetVisibleRenderers returns.
    for (const dynamic_array<Renderer*>& list : skyOnly.visibleRendererLists)
        EXPECT_TRUE(list.empty());
}

TEST_F(CameraTests, ALayersCullDistanceIsMeasuredAlongTheViewOrFromTheCamera)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    camera.SetFar(50.0f);
    MeshRenderer& ahead = MakeQuadAt(Vector3f(0, 0, 0));
    // Ten units deep, 10.05 from the camera.
    MeshRenderer& otherLayer = MakeQuadAt(Vector3f(0, 1, 0), 8);
    // A distance of 0 sets no limit of its own, and the far plane decides. The limit of 10.02
    // separates the two ways of measuring: the quad is 10 deep along the view, so it stays, but
    // sqrt(10 * 10 + 1 * 1) = 10.05 from the eye, so the spherical test drops it. At 10.1 it
    // passes both.
    struct Case
    {
        bool spherical;
        float distance;
        bool otherLayerSeen;
    } cases[] = {{false, 0.0f, true}, {false, 5.0f, false}, {false, 15.0f, true}, {false, 10.02f, true}, {true, 10.02f, false},
        {true, 10.1f, true}, {true, 0.0f, true}};
    for (const Case& c : cases)
    {
        float distances[32] = {};
        distances[8] = c.distance;
        camera.SetLayerCullDistances(distances);
        camera.SetLayerCullSpherical(c.spherical);
        CullingResults results;
        CullCamera(camera, results);
        const dynamic_array<Renderer*> seen = results.GetVisibleRenderers();
        auto visible = [&](Renderer& renderer) { return std::find(seen.begin(), seen.end(), &renderer) != seen.end(); };
        EXPECT_EQ(c.otherLayerSeen, visible(otherLayer)) << c.spherical << " " << c.distance;
        // Layer 0 keeps the far plane.
        EXPECT_TRUE(visible(ahead)) << c.spherical << " " << c.distance;
    }
}

// A unit box at a position; counts its destruction.
class BoxIntermediateRenderer : public IntermediateRenderer
{
public:
    BoxIntermediateRenderer(const Vector3f& position, int layer, int* destroyed = nullptr)
        : IntermediateRenderer(11), m_Destroyed(destroyed)
    {
        Matrix4x4f matrix = Matrix4x4f::identity;
        matrix.SetTranslate(position);
        // The local box has half sizes of 0.5 around its own origin; the matrix moves it to the
        // position.
        Setup(matrix, AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)), 0, layer, 0, 0x80000000u, 0, 0);
    }
    ~BoxIntermediateRenderer() override
    {
        // The counter is optional: the culling test passes none, while the lifetime tests count
        // with it.
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }
    int Draw(GfxDevice&, uint32_t) override { return 0; }

private:
    // Borrowed from the test, so it has to outlive the renderer. The tests empty the lists before
    // their counter goes out of scope.
    int* m_Destroyed;
};

bool Contains(const dynamic_array<IntermediateRenderer*>& list, const IntermediateRenderer* renderer)
{
    return std::find(list.begin(), list.end(), renderer) != list.end();
}

TEST_F(CameraTests, IntermediateRenderersForEveryCameraOrOneAreCulledByFrustumAndLayer)
{
    Camera& first = MakeCamera("First", Vector3f(0, 0, -10));
    Camera& second = MakeCamera("Second", Vector3f(0, 0, -10));
    IntermediateRendererList& global = GetGlobalIntermediateRenderers().GetIntermediateRenderers();
    // The lists take over what is appended to them and delete it when they are cleared, which is
    // why nothing here deletes the boxes.
    BoxIntermediateRenderer* everyone = new BoxIntermediateRenderer(Vector3f(0, 0, 0), 0);
    BoxIntermediateRenderer* outside = new BoxIntermediateRenderer(Vector3f(0, 0, -30), 0);
    // Layer 40 is stored as layer 0.
    BoxIntermediateRenderer* highLayer = new BoxIntermediateRenderer(Vector3f(1, 0, 0), 40);
    BoxIntermediateRenderer* layerFive = new BoxIntermediateRenderer(Vector3f(-1, 0, 0), 5);
    global.Append(everyone);
    global.Append(outside);
    global.Append(highLayer);
    global.Append(layerFive);
    BoxIntermediateRenderer* own = new BoxIntermediateRenderer(Vector3f(0, 1, 0), 0);
    // A camera's own list is found by its instance ID and created on first use.
    GetOrCreateCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), first.GetInstanceID()).Append(own);

    second.SetCullingMask(1u << 0);
    CullingResults results;
    CullCamera(first, results);
    const dynamic_array<IntermediateRenderer*> seen = results.GetVisibleIntermediateRenderers();
    // The order counts as well: first the global renderers as they were appended, then the
    // camera's own. The box at z = -30 is behind the eye at -10 and missing.
    EXPECT_EQ((std::vector<IntermediateRenderer*> {everyone, highLayer, layerFive, own}), std::vector<IntermediateRenderer*>(seen.begin(), seen.end()));
    CullCamera(second, results);
    EXPECT_TRUE(Contains(results.GetVisibleIntermediateRenderers(), everyone));
    // This mask lets only layer 0 through, so the box given layer 40 was really stored there;
    // wrapping around 32 would have made it layer 8.
    EXPECT_TRUE(Contains(results.GetVisibleIntermediateRenderers(), highLayer));
    EXPECT_FALSE(Contains(results.GetVisibleIntermediateRenderers(), layerFive));
    EXPECT_FALSE(Contains(results.GetVisibleIntermediateRenderers(), own));
    EXPECT_FALSE(Contains(results.GetVisibleIntermediateRenderers(), outside));
    // Both containers outlive the test, so its boxes have to be removed by hand.
    global.ClearFrom(0);
    ClearAllCameraIntermediateRenderers(GetCameraIntermediateRendererMap());
}

TEST_F(CameraTests, ACamerasIntermediateRenderersLastOneRenderAndGoWithTheCamera)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    Camera& other = MakeCamera("Other", Vector3f(0, 0, -10));
    // A disabled camera takes no part in RenderCameras, so its list shows what happens when no
    // render uses it up.
    other.SetEnabled(false);
    CameraIntermediateRendererMap& map = GetCameraIntermediateRendererMap();
    int destroyed = 0;
    GetOrCreateCameraIntermediateRenderers(map, camera.GetInstanceID()).Append(new BoxIntermediateRenderer(Vector3f::zero, 0, &destroyed));
    GetOrCreateCameraIntermediateRenderers(map, other.GetInstanceID()).Append(new BoxIntermediateRenderer(Vector3f::zero, 0, &destroyed));
    GetGlobalIntermediateRenderers().GetIntermediateRenderers().Append(new BoxIntermediateRenderer(Vector3f::zero, 0, &destroyed));

    GetRenderManager().RenderCameras(0);
    // The camera's own list is emptied but kept; the disabled camera's and the global one wait
    // for the frame's end.
    EXPECT_EQ(1, destroyed);
    ASSERT_NE(nullptr, map.Find(camera.GetInstanceID()));
    EXPECT_EQ(0u, map.Find(camera.GetInstanceID())->value->size());
    EXPECT_EQ(1u, map.Find(other.GetInstanceID())->value->size());
    EXPECT_EQ(1u, GetGlobalIntermediateRenderers().GetIntermediateRenderers().size());

    // Read now, because the camera no longer exists when the map is searched for it below.
    const int32_t otherID = other.GetInstanceID();
    DestroyGameObjectHierarchy(other.GetGameObject());
    EXPECT_EQ(2, destroyed);
    // Destroying a camera removes its whole entry from the map, whereas rendering only empties the
    // list.
    EXPECT_EQ(nullptr, map.Find(otherID));
    GetGlobalIntermediateRenderers().GetIntermediateRenderers().ClearFrom(0);
    EXPECT_EQ(3, destroyed);
}

// A camera switched off drops what was queued for it: it would be drawn stale when it is back.
TEST_F(CameraTests, ACameraSwitchedOffDropsItsIntermediateRenderers)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    CameraIntermediateRendererMap& map = GetCameraIntermediateRendererMap();
    int destroyed = 0;
    GetOrCreateCameraIntermediateRenderers(map, camera.GetInstanceID()).Append(new BoxIntermediateRenderer(Vector3f::zero, 0, &destroyed));
    camera.SetEnabled(false);
    EXPECT_EQ(1, destroyed);
    // Switching off empties the list but keeps the entry, so only destroying the camera removes
    // it.
    ASSERT_NE(nullptr, map.Find(camera.GetInstanceID()));
    EXPECT_EQ(0u, map.Find(camera.GetInstanceID())->value->size());
    camera.SetEnabled(true);
    // Coming back neither restores the dropped renderer nor destroys it a second time.
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(0u, map.Find(camera.GetInstanceID())->value->size());
}

TEST(CameraFrustumPlanes, PlanesOfAnOrthographicBoxFaceInwards)
{
    Matrix4x4f box;
    // The box looks down -z, so near 1 and far 9 are the planes z = -1 and z = -9.
    box.SetOrtho(-2, 2, -1, 1, 1, 9);
    Plane planes[6];
    ExtractFrustumPlanes(box, planes);
    // Left, right, bottom, top, near, far: (x + 2), (2 - x), (y + 1), (1 - y), (-z - 1), (z + 9).
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    const float distances[6] = {2, 2, 1, 1, -1, 9};
    for (int i = 0; i < 6; ++i)
    {
        ExpectPointNear(normals[i], planes[i].m_Normal, "normal");
        // A point inside has a positive distance to each plane: (0, 0, -5) gives 5 - 1 = 4 for
        // near and -5 + 9 = 4 for far.
        EXPECT_NEAR(distances[i], planes[i].m_Distance, 1e-5f) << i;
    }
}
}

TEST_F(CameraTests, DerivedMatricesFollowTheDevicesViewAndProjection)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f projection = Matrix4x4f::identity;
    projection.Get(0, 0) = 2.0f;
    values.matrices[kShaderMatView] = view;
    values.matrices[kShaderMatProj] = projection;
    // The two derived matrices start with wrong values and the dirty mark is cleared, so the
    // checks can only pass if the call below computes them itself.
    values.matrices[kShaderMatInvView] = Matrix4x4f::identity;
    values.matrices[kShaderMatViewProj] = Matrix4x4f::identity;
    values.dirty = 0;
    Camera::UpdateDerivedMatrices(device);
    EXPECT_EQ(-1.0f, values.matrices[kShaderMatInvView].Get(0, 3));
    EXPECT_EQ(-3.0f, values.matrices[kShaderMatInvView].Get(2, 3));
    // Projection times view: the x translation 1 is doubled to 2. Multiplied the other way round
    // it would stay 1. The 2 in the next row is the plain y translation.
    EXPECT_EQ(2.0f, values.matrices[kShaderMatViewProj].Get(0, 3));
    EXPECT_EQ(2.0f, values.matrices[kShaderMatViewProj].Get(1, 3));
    EXPECT_EQ(2.0f, values.matrices[kShaderMatViewProj].Get(0, 0));
    EXPECT_NE(0, values.dirty);
}

namespace
{
TEST_F(CameraTests, OnlyACameraThatShowsSomethingIsValidForRendering)
{
    struct Case
    {
        Rectf viewport;
        float nearPlane, farPlane;
        bool orthographic;
        // The orthographic size for an orthographic camera, the field of view in degrees
        // otherwise.
        float size;
        bool valid;
    };
    // A width or height must be larger than 0.00001: that value itself fails and 0.00002 passes.
    // What counts is the part inside the target: a rectangle starting at x = 1 or ending at x = 0
    // leaves nothing, while (-0.5, 0.99) still shows a strip 0.5 wide and 0.01 high. Equal near
    // and far planes leave no depth to draw.
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, true},
        {Rectf(0, 0, 0.000001f, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(0, 0, 0.00001f, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(0, 0, 0.00002f, 1), 0.3f, 1000.0f, false, 60.0f, true},
        {Rectf(0, 0, 1, 0.00001f), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(0, 0, 1, 0), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(1, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(-1, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, false},
        {Rectf(-0.5f, 0.99f, 1, 1), 0.3f, 1000.0f, false, 60.0f, true},
        {Rectf(0, 0, 1, 1), 5.0f, 5.0f, false, 60.0f, false},
        // Near 0 only for an orthographic camera.
        {Rectf(0, 0, 1, 1), 0.0f, 10.0f, false, 60.0f, false},
        {Rectf(0, 0, 1, 1), 0.0f, 10.0f, true, 5.0f, true},
        {Rectf(0, 0, 1, 1), 0.3f, 10.0f, true, 0.0f, false},
        {Rectf(0, 0, 1, 1), 0.3f, 10.0f, false, 0.0000001f, false},
    };
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    for (const Case& c : cases)
    {
        // One camera serves all the cases, so each sets the viewport, projection kind, planes and
        // size again and inherits nothing from the case before.
        camera.SetNormalizedViewportRect(c.viewport);
        camera.SetOrthographic(c.orthographic);
        camera.SetFar(c.farPlane);
        camera.SetNear(c.nearPlane);
        if (c.orthographic)
            camera.SetOrthographicSize(c.size);
        else
            camera.SetFov(c.size);
        EXPECT_EQ(c.valid, camera.IsValidForRendering())
            << c.viewport.x << "," << c.viewport.y << " " << c.viewport.width << "x" << c.viewport.height << " near " << c.nearPlane;
    }
}
}
} // namespace camera_testing
