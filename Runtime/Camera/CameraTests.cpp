#include "Runtime/Camera/Camera.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/ImageEffects.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/CameraTargetTesting.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Camera/SkyboxRendering.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Records clears on top of the mesh device.
class ClearRecordingDevice : public RecordingMeshDevice
{
public:
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int) override
    {
        clears.push_back(flags);
        lastColor = color;
        lastDepth = depth;
    }
    std::vector<uint32_t> clears;
    ColorRGBAf lastColor;
    float lastDepth = 0.0f;
};

class CameraTests : public CameraTargetScreenTests
{
protected:
    Camera& MakeCamera(const char* name, const Vector3f& position)
    {
        GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", "Camera", nullptr);
        gameObject.GetTransform().SetPosition(position);
        return *gameObject.QueryComponent<Camera>();
    }

    MeshRenderer& MakeQuadAt(const Vector3f& position, int layer = 0)
    {
        Mesh& mesh = Quad();
        GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject.SetLayer(layer);
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
        gameObject.GetTransform().SetPosition(position);
        return *gameObject.QueryComponent<MeshRenderer>();
    }
};

void ExpectMatrixNear(const float (&expected)[16], const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual.GetPtr()[i], 1e-5f) << "element " << i;
}

void ExpectPointNear(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

TEST_F(CameraTests, ANewCameraHasTheDefaultSettings)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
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
}

TEST_F(CameraTests, PerspectiveMatricesAndPointConversionsMatchHandComputedValues)
{
    Camera& camera = MakeCamera("Eye", Vector3f(1, 2, 3));
    camera.SetFov(90.0f);
    camera.SetNear(1.0f);
    camera.SetFar(11.0f);
    // Aspect 320 / 200 = 1.6, cotangent of 45 degrees = 1.
    const float projection[16] = {0.625f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.2f, -1, 0, 0, -2.2f, 0};
    ExpectMatrixNear(projection, camera.GetProjectionMatrix());
    // Camera space looks down -z: the world's +z is the camera's -z.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, -1, -2, 3, 1};
    ExpectMatrixNear(view, camera.GetWorldToCameraMatrix());

    // Ten units ahead the view is 20 high and 32 wide.
    ExpectPointNear(Vector3f(0.5f, 0.5f, 10), camera.WorldToViewportPoint(Vector3f(1, 2, 13)), "centre");
    ExpectPointNear(Vector3f(1, 1, 10), camera.WorldToViewportPoint(Vector3f(17, 12, 13)), "top right");
    ExpectPointNear(Vector3f(80, 50, 10), camera.WorldToScreenPoint(Vector3f(-7, -3, 13)), "screen");
    ExpectPointNear(Vector3f(-7, -3, 13), camera.ViewportToWorldPoint(Vector3f(0.25f, 0.25f, 10)), "back to the world");
    ExpectPointNear(Vector3f(-7, -3, 13), camera.ScreenToWorldPoint(Vector3f(80, 50, 10)), "screen to world");

    // A quarter turn about y looks along +x.
    const float s = std::sqrt(0.5f);
    camera.GetGameObject().GetTransform().SetRotation(Quaternionf(0, s, 0, s));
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
    ExpectMatrixNear(ortho, camera.GetProjectionMatrix());
    ExpectPointNear(Vector3f(1, 0.75f, 4), camera.WorldToViewportPoint(Vector3f(8, 2.5f, 4)), "orthographic");

    // An explicit aspect and matrices hold until reset.
    camera.SetAspect(2.0f);
    EXPECT_FLOAT_EQ(0.1f, camera.GetProjectionMatrix().Get(0, 0));
    camera.ResetAspect();
    Matrix4x4f custom;
    custom.SetScale(Vector3f(2, 3, 4));
    camera.SetProjectionMatrix(custom);
    camera.SetWorldToCameraMatrix(custom);
    EXPECT_FLOAT_EQ(3.0f, camera.GetProjectionMatrix().Get(1, 1));
    EXPECT_FLOAT_EQ(9.0f, camera.GetWorldToClipMatrix().Get(1, 1));
    camera.ResetProjectionMatrix();
    camera.ResetWorldToCameraMatrix();
    EXPECT_FLOAT_EQ(0.125f, camera.GetProjectionMatrix().Get(0, 0));
    EXPECT_FLOAT_EQ(-1.0f, camera.GetWorldToCameraMatrix().Get(2, 2));
}

BuiltinShaderParamValues::Vector BuiltinVector(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return index >= 0 ? device.GetBuiltinParamValues().vectors[index] : BuiltinShaderParamValues::Vector {};
}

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
    EXPECT_NEAR(0.3f, BuiltinVector(device, "_ProjectionParams").y, 1e-4f);
    ExpectVectorNear({320, 200, 1 + 1 / 320.0f, 1.005f}, BuiltinVector(device, "_ScreenParams"), 1e-5f, "_ScreenParams");
    ExpectVectorNear({-3332.333f, 3333.333f, -3.332333f, 3.333333f}, BuiltinVector(device, "_ZBufferParams"), 0.5f, "_ZBufferParams");
    EXPECT_NEAR(-3.332333f, BuiltinVector(device, "_ZBufferParams").z, 1e-3f);
    EXPECT_EQ(0.0f, BuiltinVector(device, "zizav_OrthoParams").w);
    // A reversed depth buffer reads depth the other way round.
    const bool reversed = GetGraphicsCaps().usesReversedDepth;
    GetGraphicsCaps().usesReversedDepth = true;
    camera.SetupRender(device);
    GetGraphicsCaps().usesReversedDepth = reversed;
    ExpectVectorNear({3332.333f, 1, 3.332333f, 0.001f}, BuiltinVector(device, "_ZBufferParams"), 0.5f, "reversed _ZBufferParams");
    EXPECT_NEAR(3.332333f, BuiltinVector(device, "_ZBufferParams").z, 1e-3f);
    EXPECT_NEAR(0.001f, BuiltinVector(device, "_ZBufferParams").w, 1e-6f);
    camera.SetupRender(device);
    // Camera space with z forward: the world origin lies 5 ahead, 1 left and 2 down.
    int worldToCamera = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("zizav_WorldToCamera", &worldToCamera));
    ExpectPointNear(Vector3f(-1, -2, 5), device.GetBuiltinParamValues().matrices[worldToCamera].MultiplyPoint3(Vector3f(0, 0, 0)), "origin");
    // The clip planes keep a point straight ahead and leave out one behind the camera.
    auto distance = [&](int plane, const Vector3f& point) {
        const std::string name = "zizav_CameraWorldClipPlanes" + std::to_string(plane);
        const BuiltinShaderParamValues::Vector v = BuiltinVector(device, name.c_str());
        return v.x * point.x + v.y * point.y + v.z * point.z + v.w;
    };
    for (int plane = 0; plane < 6; ++plane)
        EXPECT_GT(distance(plane, Vector3f(1, 2, 5)), 0.0f) << plane;
    EXPECT_LT(distance(4, Vector3f(1, 2, -6)), 0.0f);

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5.0f);
    camera.SetupRender(device);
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
    SetGlobalManager(kQualitySettingsSlot, quality);
    const int keyword = GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    const float s = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        Quaternionf rotation;
        int level; // 3 faces the camera position, 0 does not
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
        device.GetBuiltinParamValues().dirty = 0;
        camera.SetupRender(device);
        ExpectVectorNear(c.tangent, BuiltinVector(device, "zizav_BillboardTangent"), 1e-5f, c.what);
        ExpectVectorNear(c.normal, BuiltinVector(device, "zizav_BillboardNormal"), 1e-5f, c.what);
        ExpectVectorNear(c.cameraParams, BuiltinVector(device, "zizav_BillboardCameraParams"), 1e-4f, c.what);
        EXPECT_EQ(c.level == 3, ShaderLab::GetGlobalShaderKeywords().IsEnabled(keyword)) << c.what;
        EXPECT_NE(0, device.GetBuiltinParamValues().dirty) << c.what;
    }
    ShaderLab::GetGlobalShaderKeywords().Disable(keyword);
    SetGlobalManager(kQualitySettingsSlot, nullptr);
}

TEST_F(CameraTests, TheReflectionMatrixMirrorsTheViewsY)
{
    Camera& camera = MakeCamera("Eye", Vector3f(1, 2, -5));
    camera.SetupRender(device);
    const ShaderPropertySheet& globals = GetGlobalShaderProperties();
    const int position = globals.FindPropertyIndex(ShaderLab::GetPropertyID("_Reflection"), ShaderPropertySheet::kKindMatrix);
    ASSERT_GE(position, 0);
    Matrix4x4f reflection;
    std::copy_n(reinterpret_cast<const float*>(globals.GetValueData(position)), 16, reflection.GetPtr());
    // Mirrored in y first, then into the z-forward camera space.
    ExpectPointNear(Vector3f(-1, -5, 5), reflection.MultiplyPoint3(Vector3f(0, 3, 0)), "mirrored point");
}

TEST_F(CameraTests, LastFramesViewProjectionIsKeptForMotionVectors)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    // Registering again, where the camera now stands, starts both matrices at its view-projection.
    camera.SetEnabled(false);
    camera.SetEnabled(true);
    const Matrix4x4f registered = camera.GetPreviousViewProjection();
    ExpectPointNear(camera.GetWorldToClipMatrix().MultiplyPoint3(Vector3f(1, 1, 0)), registered.MultiplyPoint3(Vector3f(1, 1, 0)), "registered");
    ExpectPointNear(registered.MultiplyPoint3(Vector3f(1, 1, 0)), camera.GetNonJitteredViewProjection().MultiplyPoint3(Vector3f(1, 1, 0)), "current");

    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(0, 3, 0));
    camera.SetNonJitteredViewProjection(moved);
    RenderManager& manager = GetRenderManager();
    EXPECT_FALSE(manager.AnyCameraWantsMotionVectors());
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    EXPECT_TRUE(manager.AnyCameraWantsMotionVectors());
    manager.UpdatePreviousViewProjections();
    ExpectPointNear(Vector3f(0, 3, 0), camera.GetPreviousViewProjection().MultiplyPoint3(Vector3f(0, 0, 0)), "previous");
    camera.SetEnabled(false);
    EXPECT_FALSE(manager.AnyCameraWantsMotionVectors());
}

TEST_F(CameraTests, WithoutAStereoDeviceTheEyesKeepTheirStoredMatrices)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0, 0.5f, 1));
    EXPECT_FALSE(camera.IsStereoEnabled());
    EXPECT_EQ(0, camera.GetStereoMode());
    for (int eye = 0; eye < 2; ++eye)
    {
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
    const Rectf rect = camera.GetCameraRect();
    EXPECT_FLOAT_EQ(80.0f, rect.x);
    EXPECT_FLOAT_EQ(100.0f, rect.y);
    EXPECT_FLOAT_EQ(160.0f, rect.width);
    EXPECT_FLOAT_EQ(100.0f, rect.height);
    EXPECT_FLOAT_EQ(1.6f, camera.GetAspect());
    ExpectPointNear(Vector3f(120, 150, 0), camera.ViewportToScreenPoint(Vector3f(0.25f, 0.5f, 0)), "viewport to screen");
    ExpectPointNear(Vector3f(0.25f, 0.5f, 0), camera.ScreenToViewportPoint(Vector3f(120, 150, 0)), "screen to viewport");

    struct Case
    {
        uint32_t clearFlags;
        std::vector<uint32_t> clears;
    };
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
        EXPECT_EQ((RectInt {80, 100, 160, 100}), viewport) << c.clearFlags;
    }
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetupRender(clearing);
    EXPECT_FLOAT_EQ(0.75f, clearing.lastColor.b);
    EXPECT_FLOAT_EQ(1.0f, clearing.lastDepth);
    // The device draws with the camera's matrices.
    const Matrix4x4f viewProjection = camera.GetWorldToClipMatrix();
    EXPECT_FLOAT_EQ(viewProjection.Get(2, 2), (clearing.GetProjectionMatrix() * clearing.GetViewMatrix()).Get(2, 2));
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
    EXPECT_EQ(nullptr, camera.GetSkyboxMaterial());
    camera.SetupRender(clearing);
    EXPECT_EQ(std::vector<uint32_t> {kClearAll}, clearing.clears);
    EXPECT_FLOAT_EQ(0.75f, clearing.lastColor.b);

    Material& sky = *CreateObjectOfType<Material>();
    settings.SetSkyboxMaterial(&sky);
    EXPECT_EQ(&sky, camera.GetSkyboxMaterial());
    clearing.clears.clear();
    camera.SetupRender(clearing);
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
    camera.SetBackgroundColor(ColorRGBAf(0.5f, 2.0f, 1.0f, 0.5f));
    PlayerSettings& player = *CreateObjectOfType<PlayerSettings>(kMemManager);
    SetGlobalManager(kPlayerSettingsSlot, &player);
    camera.SetupRender(clearing);
    EXPECT_FLOAT_EQ(0.5f, clearing.lastColor.r);
    player.m_ActiveColorSpace = 1;
    camera.SetupRender(clearing);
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
    EXPECT_FLOAT_EQ(0.000001f - 1.0f, projection.Get(2, 2));
    EXPECT_FLOAT_EQ((0.000001f - 2.0f) * 0.003f, projection.Get(2, 3));
    EXPECT_FLOAT_EQ(-1.0f, projection.Get(3, 2));
    // The far plane's point at 10000 (ten times far) still lies in front of the depth range.
    const float z = -10000.0f;
    const float depth = (projection.Get(2, 2) * z + projection.Get(2, 3)) / (projection.Get(3, 2) * z + projection.Get(3, 3));
    EXPECT_LT(depth, 1.0f);
    EXPECT_GT(depth, 0.99f);
    camera.SetOrthographic(true);
    ExpectPointNear(Vector3f(1, 2, 3), SkyboxProjection(camera).MultiplyPoint3(Vector3f(1, 2, 3)), "orthographic");
    // Three splits of the octahedron's eight triangles, then the horizon's triangles split in
    // three each: more triangles, all on the unit sphere, smaller near the horizon.
    const int count = GetSkyboxSphereVertexCount();
    EXPECT_EQ(0, count % 3);
    EXPECT_GT(count, 8 * 64 * 3);
    const Vector3f* vertices = GetSkyboxSphereVertices();
    float horizonArea = 0.0f, poleArea = 0.0f;
    for (int t = 0; t < count; t += 3)
    {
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
    EXPECT_LT(horizonArea, 0.75f * poleArea);
}

TEST_F(CameraTests, ACameraWithATargetTextureRendersIntoItOffscreen)
{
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
    EXPECT_EQ(std::vector<Camera*> {&camera}, GetRenderManager().GetOffscreenCameras());
    EXPECT_TRUE(GetRenderManager().GetOnscreenCameras().empty());
    EXPECT_FLOAT_EQ(64.0f, camera.GetRenderTargetRect(false).width);
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());

    camera.Render(device);
    ASSERT_TRUE(target->IsCreated());
    EXPECT_EQ(target->GetColorSurface(), device.GetActiveRenderColorSurface(0));
    EXPECT_EQ((RectInt {0, 0, 64, 32}), device.GetViewport());

    // Destroying the texture takes it from the camera, which reports it and renders on screen.
    {
        ScopedLogCapture capture;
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
        camera.SetTargetBuffersInternal(nullptr, 0, nullptr, nullptr, nullptr);
        camera.SetCurrentTarget(nullptr);
        DestroyObjectImmediate(camera.GetGameObjectPtr(), false);
        if (texture != nullptr)
            DestroySingleObject(texture);
    }
    GetGraphicsCaps() = saved;
}

RenderTexture& MakeTarget(int width, int height)
{
    RenderTexture* target = CreateObjectOfType<RenderTexture>();
    target->Reset();
    target->SetWidth(width);
    target->SetHeight(height);
    target->OnLoaded(4);
    return *target;
}

// Lets render textures of the default and the camera formats be made.
class CameraTargetTests : public CameraTests
{
protected:
    void SetUp() override
    {
        CameraTests::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        for (int format : {0, 7})
            GetGraphicsCaps().renderTextures.supportsFormat[format] = true;
        GetGraphicsCaps().maxRenderbufferSize = 1024;
        GetGraphicsCaps().imageEffects = 1;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        CameraTests::TearDown();
    }

private:
    GraphicsCaps m_SavedCaps;
};

// Each render set-up tells shaders whether the target keeps high-dynamic-range colours.
TEST_F(CameraTargetTests, TheRenderSetupSwitchesTheHDRKeywordByTheTargetsFormat)
{
    struct Case
    {
        const char* what;
        int format; // -1: no target
        bool hdr;
    } cases[] = {
        {"half floats", 2, true},
        {"8-bit colours", 0, false},
        {"one float channel", 14, true},
        {"the screen", -1, false},
    };
    for (int format : {2, 14})
        GetGraphicsCaps().renderTextures.supportsFormat[format] = true;
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    for (const Case& c : cases)
    {
        RenderTexture* target = nullptr;
        if (c.format >= 0)
        {
            target = CreateObjectOfType<RenderTexture>();
            target->Reset();
            target->SetWidth(16);
            target->SetHeight(16);
            target->SetColorFormat(c.format);
            target->OnLoaded(4);
        }
        camera.SetTargetTexture(target);
        // What the previous case left must not decide.
        if (c.hdr)
            keywords.Disable(kKeywordHDROn);
        else
            keywords.Enable(kKeywordHDROn);
        camera.SetupRender(device);
        EXPECT_EQ(c.hdr, camera.GetTargetIsHDR()) << c.what;
        EXPECT_EQ(c.hdr, keywords.IsEnabled(kKeywordHDROn)) << c.what;
        camera.SetTargetTexture(nullptr);
        if (target != nullptr)
            DestroySingleObject(target);
    }
    keywords.Disable(kKeywordHDROn);
}

TEST_F(CameraTargetTests, ADestroyedCameraReleasesItsTargetsSurfacesButNotTheTexture)
{
    RenderTexture& target = MakeTarget(16, 16);
    RenderTexture& other = MakeTarget(16, 16);
    ASSERT_TRUE(target.Create());
    ASSERT_TRUE(other.Create());
    Camera& camera = MakeCamera("Monitor", Vector3f::zero);
    camera.SetTargetTexture(&target);
    const int32_t textureID = target.GetInstanceID();
    DestroyObjectImmediate(camera.GetGameObjectPtr(), false);
    ASSERT_EQ(&target, Object::IDToPointer(textureID));
    EXPECT_FALSE(target.IsCreated());
    // A texture the camera did not draw into keeps its surfaces.
    EXPECT_TRUE(other.IsCreated());
}

TEST_F(CameraTargetTests, ADisabledCameraLosesADestroyedTargetSilently)
{
    Camera& camera = MakeCamera("Monitor", Vector3f::zero);
    RenderTexture& target = MakeTarget(16, 16);
    camera.SetTargetTexture(&target);
    camera.SetEnabled(false);
    ScopedLogCapture capture;
    DestroySingleObject(&target);
    EXPECT_EQ(0u, capture.Count());
    EXPECT_EQ(nullptr, camera.GetTargetTexture());
}

// The viewport of a camera drawing into target buffers is a part of those surfaces, whatever
// the screen's size.
TEST_F(CameraTargetTests, TheCameraRectOfTargetBuffersIsTakenFromTheirSurfaces)
{
    RenderTexture& colors = MakeTarget(40, 20);
    ASSERT_TRUE(colors.Create());
    Camera& camera = MakeCamera("Buffers", Vector3f::zero);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 0.5f));
    RenderSurfaceBase* surfaces[1] = {colors.GetColorSurface()};
    RenderTexture* owners[1] = {&colors};
    camera.SetTargetBuffersInternal(nullptr, 1, surfaces, colors.GetDepthSurface(), owners);
    ASSERT_NE(40, GetScreenManager().GetWidth());
    const Rectf target = camera.GetRenderTargetRect(false);
    EXPECT_EQ((std::vector<float> {0, 0, 40, 20}), (std::vector<float> {target.x, target.y, target.width, target.height}));
    const Rectf rect = camera.GetCameraRect();
    EXPECT_EQ((std::vector<float> {20, 0, 20, 10}), (std::vector<float> {rect.x, rect.y, rect.width, rect.height}));

    // The scaled size of a surface that follows the dynamic resolution, rounded up.
    GetDynamicScaleManager().SetScaleFactors(0.3f, 0.5f);
    const struct
    {
        bool dynamic, scaled;
        float width, height;
    } cases[] = {{false, true, 40, 20}, {true, false, 40, 20}, {true, true, 12, 10}};
    for (const auto& c : cases)
    {
        colors.GetColorSurface()->flags = c.dynamic ? colors.GetColorSurface()->flags | kRenderSurfaceDynamicScale
                                                    : colors.GetColorSurface()->flags & ~kRenderSurfaceDynamicScale;
        const Rectf size = camera.GetRenderTargetRect(c.scaled);
        EXPECT_EQ((std::vector<float> {c.width, c.height}), (std::vector<float> {size.width, size.height})) << c.dynamic << c.scaled;
    }
    colors.GetColorSurface()->flags &= ~kRenderSurfaceDynamicScale;
    GetDynamicScaleManager().SetScaleFactors(1.0f, 1.0f);
}

TEST_F(CameraTargetTests, TargetBuffersRenderOffscreenUntilTheirTextureGoes)
{
    RenderTexture& colors = MakeTarget(32, 16);
    ASSERT_TRUE(colors.Create());
    RenderTexture& other = MakeTarget(8, 8);
    Camera& buffers = MakeCamera("Buffers", Vector3f::zero);
    Camera& textured = MakeCamera("Textured", Vector3f::zero);
    textured.SetTargetTexture(&colors);
    RenderSurfaceBase* surfaces[1] = {colors.GetColorSurface()};
    RenderTexture* owners[1] = {&colors};
    buffers.SetTargetBuffersInternal(nullptr, 1, surfaces, colors.GetDepthSurface(), owners);
    EXPECT_FALSE(buffers.RendersToScreen());
    EXPECT_EQ((std::vector<Camera*> {&textured, &buffers}), GetRenderManager().GetOffscreenCameras());
    // Bound as given: the first colour surface is not the back buffer's.
    EXPECT_FALSE(buffers.BindTarget(device));
    EXPECT_EQ(colors.GetColorSurface(), device.GetActiveRenderColorSurface(0));
    // The same texture again with other buffers changes nothing.
    RenderSurfaceBase* otherSurfaces[1] = {nullptr};
    textured.SetTargetBuffersInternal(&colors, 1, otherSurfaces, colors.GetDepthSurface(), owners);
    EXPECT_EQ(nullptr, textured.GetTargetColorTexture(0));
    EXPECT_EQ(nullptr, textured.GetTargetDepthSurface());
    textured.SetTargetTexture(&other);
    EXPECT_EQ(&other, textured.GetTargetTexture());
    textured.SetTargetTexture(&colors);

    // Both fall back to the screen; the buffer error only for the camera without a texture.
    {
        ScopedLogCapture capture;
        DestroySingleObject(&colors);
        EXPECT_EQ((std::vector<std::string> {"Releasing render texture whose render buffer is set as Camera's target buffer with "
                                             "Camera.SetTargetBuffers!",
                      "Releasing render texture that is set as Camera.targetTexture!"}),
            capture.Errors());
    }
    EXPECT_EQ(nullptr, buffers.GetTargetColorSurface(0));
    EXPECT_EQ(nullptr, buffers.GetTargetDepthSurface());
    EXPECT_EQ(nullptr, textured.GetTargetTexture());
    buffers.BindTarget(device);
    EXPECT_EQ(device.GetBackBufferColorSurface(), device.GetActiveRenderColorSurface(0));
}

void CountEvent(Camera&, void* userData)
{
    ++*static_cast<int*>(userData);
}

TEST_F(CameraTargetTests, EventCallbacksRunForTheirKindOnly)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    int first = 0;
    int second = 0;
    camera.AddEventCallback(&CountEvent, &first, 0);
    camera.AddEventCallback(&CountEvent, &second, 2);
    camera.AddEventCallback(&CountEvent, &first, 0);
    camera.InvokeEventCallbacks(0);
    camera.InvokeEventCallbacks(1);
    EXPECT_EQ(2, first);
    EXPECT_EQ(0, second);
    camera.InvokeEventCallbacks(2);
    EXPECT_EQ(1, second);
    // Removal takes every entry of that function, data and kind, and only those.
    camera.AddEventCallback(&CountEvent, &second, 0);
    camera.RemoveEventCallback(&CountEvent, &first, 0);
    camera.InvokeEventCallbacks(0);
    EXPECT_EQ(2, first);
    EXPECT_EQ(2, second);
}

// What fired, in order: command buffers record their event, native callbacks 100 + their kind.
std::vector<int>& FiredEvents()
{
    static std::vector<int> fired;
    return fired;
}

void RecordCommandBufferEvent(int event)
{
    FiredEvents().push_back(event);
}

void RecordCallbackKind(Camera&, void* userData)
{
    FiredEvents().push_back(100 + int(reinterpret_cast<intptr_t>(userData)));
}

// Attaches to every camera event a buffer that reports the event, and a callback of every kind.
void ObserveEveryCameraEvent(Camera& camera)
{
    for (int event = 0; event < Camera::kCameraEventCount; ++event)
    {
        RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Observer");
        const PluginEventBlock block {&RecordCommandBufferEvent, event};
        buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
        camera.AddCommandBuffer(event, *buffer);
        buffer->Release();
    }
    for (intptr_t kind = 0; kind < 4; ++kind)
        camera.AddEventCallback(&RecordCallbackKind, reinterpret_cast<void*>(kind), int(kind));
}

TEST_F(CameraTargetTests, ACameraEventCallsItsCallbackKindThenItsCommandBuffers)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    std::vector<CameraStack> stacks;
    BuildCameraStacks({camera.GetInstanceID()}, stacks);
    ASSERT_EQ(1u, stacks.size());
    EXPECT_FALSE(stacks[0].commandBuffers);
    ObserveEveryCameraEvent(camera);
    EXPECT_TRUE(camera.HasCommandBuffers());
    // Its stack knows a camera of it has command buffers.
    BuildCameraStacks({camera.GetInstanceID()}, stacks);
    ASSERT_EQ(1u, stacks.size());
    EXPECT_TRUE(stacks[0].commandBuffers);
    struct Case
    {
        int event;
        std::vector<int> fired;
    };
    const Case cases[] = {
        {16, {100, 16}},
        {10, {101, 10}},
        {17, {102, 17}},
        {0, {0}},
        {1, {1}},
        {2, {2}},
        {3, {3}},
        {11, {11}},
        {20, {20}},
        {24, {24}},
        // Outside the camera's lists nothing runs.
        {25, {}},
        {-1, {}},
    };
    for (const Case& c : cases)
    {
        FiredEvents().clear();
        ExecuteCameraEvent(camera, c.event);
        EXPECT_EQ(c.fired, FiredEvents()) << "event " << c.event;
    }
    // The camera's end drops its buffers.
    camera.RemoveAllCommandBuffers();
    EXPECT_FALSE(camera.HasCommandBuffers());
    FiredEvents().clear();
    ExecuteCameraEvent(camera, 11);
    EXPECT_TRUE(FiredEvents().empty());
}

TEST_F(CameraTargetTests, ARenderFiresTheCameraEventsAroundItsSteps)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    camera.SetClearFlags(Camera::kClearSolidColor);
    ObserveEveryCameraEvent(camera);
    FiredEvents().clear();
    camera.Render(device);
    // Opaque loop, opaque effects, transparent loop, flares, final effects, the end.
    EXPECT_EQ((std::vector<int> {101, 10, 11, 12, 13, 100, 16, 102, 17, 23, 24, 18, 19, 20}), FiredEvents());
    // A depth texture brings its two events ahead of the scene.
    GetGraphicsCaps().hasDepthTextures = true;
    GetGraphicsCaps().renderTextures.supportsFormat[1] = true;
    GetGraphicsCaps().renderTextures.hasNativeDepthTextures = true;
    camera.SetDepthTextureMode(1);
    FiredEvents().clear();
    camera.Render(device);
    ASSERT_GE(FiredEvents().size(), 3u);
    EXPECT_EQ((std::vector<int> {0, 1, 101}), std::vector<int>(FiredEvents().begin(), FiredEvents().begin() + 3));
}

TEST_F(CameraTargetTests, ConsecutiveCamerasSharingATargetFormOneStack)
{
    RenderTexture& target = MakeTarget(32, 32);
    Camera& screenA = MakeCamera("ScreenA", Vector3f::zero);
    Camera& toTexture = MakeCamera("ToTexture", Vector3f::zero);
    toTexture.SetTargetTexture(&target);
    Camera& screenB = MakeCamera("ScreenB", Vector3f::zero);
    Camera& disabled = MakeCamera("Disabled", Vector3f::zero);
    disabled.SetTargetTexture(&target);
    disabled.SetEnabled(false);
    Camera& screenC = MakeCamera("ScreenC", Vector3f::zero);
    Camera& halfA = MakeCamera("HalfA", Vector3f::zero);
    halfA.SetTargetTexture(&target);
    Camera& halfB = MakeCamera("HalfB", Vector3f::zero);
    halfB.SetTargetTexture(&target);
    halfB.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));

    std::vector<CameraStack> stacks;
    const std::vector<int32_t> order = {screenA.GetInstanceID(), toTexture.GetInstanceID(), screenB.GetInstanceID(), disabled.GetInstanceID(),
        screenC.GetInstanceID(), halfA.GetInstanceID(), halfB.GetInstanceID()};
    BuildCameraStacks(order, stacks);
    ASSERT_EQ(5u, stacks.size());
    EXPECT_EQ(std::vector<int32_t> {screenA.GetInstanceID()}, stacks[0].cameras);
    EXPECT_EQ(std::vector<int32_t> {toTexture.GetInstanceID()}, stacks[1].cameras);
    // The disabled camera in between does not split the screen cameras.
    EXPECT_EQ((std::vector<int32_t> {screenB.GetInstanceID(), screenC.GetInstanceID()}), stacks[2].cameras);
    // The same target with another viewport is another stack.
    EXPECT_EQ(std::vector<int32_t> {halfA.GetInstanceID()}, stacks[3].cameras);
    EXPECT_EQ(std::vector<int32_t> {halfB.GetInstanceID()}, stacks[4].cameras);
    EXPECT_EQ(&target, stacks[1].key.targetTexture);
    EXPECT_EQ(nullptr, stacks[0].key.targetTexture);
    // No tier allows HDR and one sample is all the quality asks for.
    for (const CameraStack& stack : stacks)
        EXPECT_FALSE(stack.hdr || stack.msaa || stack.needsIntermediate);
}

void NoEffect(Object*, RenderTexture*, RenderTexture*) {}

TEST_F(CameraTargetTests, TheStackTargetTypeFollowsTargetAndEffects)
{
    RenderTexture& target = MakeTarget(32, 32);
    struct Case
    {
        const char* what;
        bool toTexture, forceIntoRT, effect;
        int expected;
    };
    const Case cases[] = {
        {"screen", false, false, false, kStackTargetBackBuffer},
        {"screen, forced into a texture", false, true, false, kStackTargetIntermediate},
        {"screen with an effect", false, false, true, kStackTargetIntermediate},
        {"texture", true, false, false, kStackTargetDirect},
        {"texture with an effect", true, false, true, kStackTargetDirect},
    };
    for (const Case& c : cases)
    {
        Camera& camera = MakeCamera(c.what, Vector3f::zero);
        camera.SetTargetTexture(c.toTexture ? &target : nullptr);
        camera.SetForceIntoRT(c.forceIntoRT);
        if (c.effect)
            AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &NoEffect, false, kImageEffectFinal});
        std::vector<CameraStack> stacks;
        BuildCameraStacks({camera.GetInstanceID()}, stacks);
        ASSERT_EQ(1u, stacks.size()) << c.what;
        CameraStackState state;
        state.Init();
        state.FillFromStack(stacks[0], true);
        EXPECT_EQ(c.expected, state.GetTargetType()) << c.what;
        EXPECT_EQ(c.forceIntoRT || c.effect, state.NeedsIntermediate()) << c.what;
        DestroyGameObjectHierarchy(camera.GetGameObject());
    }
}

TEST_F(CameraTargetTests, TemporaryBuiltinTexturesAreSharedWithinAStack)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    CameraStackScope scope(camera);
    CameraStackState& state = scope.GetState();
    RenderTexture* light = state.GetTemporaryBuiltin(8, 64, 64, 0, 0, 0, 1, 0, 1);
    ASSERT_NE(nullptr, light);
    // Later requests of the type get the first texture, whatever they ask for.
    EXPECT_EQ(light, state.GetTemporaryBuiltin(8, 16, 16, 0, 0, 0, 1, 0, 1));
    EXPECT_NE(light, state.GetTemporaryBuiltin(7, 64, 64, 0, 0, 0, 1, 0, 1));
    // Type 1 is whatever is active at the time.
    RenderTexture::SetActive(light);
    EXPECT_EQ(light, state.GetTemporaryBuiltin(1, 1, 1, 0, 0, 0, 1, 0, 1));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(nullptr, state.GetTemporaryBuiltin(1, 1, 1, 0, 0, 0, 1, 0, 1));
    state.ReleaseTemporaries();
    RenderTexture* again = state.GetTemporaryBuiltin(8, 16, 16, 0, 0, 0, 1, 0, 1);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(16, again->GetDataWidth());
    // Releasing a state whose intermediate was never made logs nothing.
    ScopedLogCapture capture;
    state.ReleaseTemporaries();
    EXPECT_EQ(0u, capture.Count());
}

struct BuiltinsSeen
{
    RenderTexture* depth = nullptr;
    RenderTexture* builtinDepth = nullptr;
    RenderTexture* builtinTarget = nullptr;
    int calls = 0;
};

void RecordBuiltins(Camera& camera, void* userData)
{
    BuiltinsSeen& seen = *static_cast<BuiltinsSeen*>(userData);
    ++seen.calls;
    seen.depth = camera.GetDepthTexture();
    seen.builtinDepth = camera.GetBuiltinRenderTexture(3);
    seen.builtinTarget = camera.GetBuiltinRenderTexture(2);
}

// Command buffers find the camera's own textures by type, and the others in the current stack.
TEST_F(CameraTargetTests, BuiltinTexturesAreTheCamerasOwnThenTheStacks)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    RenderTexture& target = MakeTarget(64, 32);
    camera.SetTargetTexture(&target);
    EXPECT_EQ(&target, camera.GetBuiltinRenderTexture(2));
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(3));
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(4));
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(8));
    RenderTexture::SetActive(&target);
    EXPECT_EQ(&target, camera.GetBuiltinRenderTexture(1));
    RenderTexture::SetActive(nullptr);
    {
        CameraStackScope scope(camera);
        RenderTexture* light = scope.GetState().GetTemporaryBuiltin(8, 64, 64, 0, 0, 0, 1, 0, 1);
        ASSERT_NE(nullptr, light);
        EXPECT_EQ(light, camera.GetBuiltinRenderTexture(8));
        EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(7));
        scope.GetState().ReleaseTemporaries();
    }
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(8));

    // While the camera renders with a depth texture, type 3 is that texture (seen from the opaque
    // loop's event); it goes back to the pool with the render.
    GetGraphicsCaps().hasDepthTextures = true;
    GetGraphicsCaps().renderTextures.supportsFormat[1] = true;
    GetGraphicsCaps().renderTextures.hasNativeDepthTextures = true;
    BuiltinsSeen seen;
    camera.AddEventCallback(&RecordBuiltins, &seen, 1);
    camera.SetDepthTextureMode(1);
    camera.Render(device);
    ASSERT_EQ(1, seen.calls);
    ASSERT_NE(nullptr, seen.depth);
    EXPECT_EQ(seen.depth, seen.builtinDepth);
    EXPECT_TRUE(seen.depth->IsDepthFormatTexture());
    EXPECT_EQ(64, seen.depth->GetDataWidth());
    EXPECT_EQ(&target, seen.builtinTarget);
    EXPECT_EQ(nullptr, camera.GetDepthTexture());
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(3));
    // Without the device's depth textures nothing is drawn ahead of the scene: the opaque loop
    // (whose event calls the callback) sees none.
    GetGraphicsCaps().hasDepthTextures = false;
    camera.Render(device);
    EXPECT_EQ(2, seen.calls);
    EXPECT_EQ(nullptr, seen.depth);
    EXPECT_EQ(nullptr, seen.builtinDepth);
}

TEST_F(CameraTargetTests, AFailedTemporaryBuiltinWarnsWithTheRequestedSize)
{
    // Without a current camera the pool cannot size a texture from it.
    CameraStackState state;
    state.Init();
    ScopedLogCapture capture;
    EXPECT_EQ(nullptr, state.GetTemporaryBuiltin(4, -1, -1, 0, 0, 0, 1, 0, 1));
    EXPECT_EQ(nullptr, state.GetTemporaryBuiltin(4, -1, -1, 0, 0, 0, 1, 0, 1));
    const std::string expected = "Failed to create temporary builtin render texture (type 4 size -1x-1 color format 0 depth format 0)";
    EXPECT_EQ((std::vector<std::string> {expected, expected}), capture.Messages());
}

struct EffectCall
{
    Object* owner;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<EffectCall>& EffectCalls()
{
    static std::vector<EffectCall> calls;
    return calls;
}
void RecordEffect(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    EffectCalls().push_back({owner, source, destination});
}
void OtherEffect(Object* owner, RenderTexture* source, RenderTexture* destination)
{
    RecordEffect(owner, source, destination);
}

TEST_F(CameraTargetTests, ImageEffectsAreKeptByKindThenComponentOrder)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    GameObject& gameObject = camera.GetGameObject();
    Object* transform = &gameObject.GetTransform();
    ImageEffectLists& effects = camera.GetImageEffects();
    AddImageEffect(effects, ImageEffectEntry {&camera, &RecordEffect, false, kImageEffectAfterScale});
    AddImageEffect(effects, ImageEffectEntry {&camera, &OtherEffect, false, kImageEffectFinal});
    AddImageEffect(effects, ImageEffectEntry {transform, &RecordEffect, false, kImageEffectFinal});
    ASSERT_EQ(3u, effects.lists[1].size());
    // Kind first, then the owner's place among the components: the transform comes first.
    EXPECT_EQ(transform, effects.lists[1][0].owner);
    EXPECT_EQ(&OtherEffect, effects.lists[1][1].callback);
    EXPECT_EQ(kImageEffectAfterScale, effects.lists[1][2].kind);
    // Adding again moves the entry; another kind takes it to the other list.
    AddImageEffect(effects, ImageEffectEntry {&camera, &RecordEffect, true, kImageEffectOpaque});
    ASSERT_EQ(2u, effects.lists[1].size());
    ASSERT_EQ(1u, effects.lists[0].size());
    EXPECT_TRUE(effects.lists[0][0].transformsToLDR);
    RemoveImageEffect(effects, ImageEffectEntry {&camera, &RecordEffect, false, kImageEffectFinal});
    EXPECT_TRUE(effects.lists[0].empty());
    RemoveImageEffect(effects, ImageEffectEntry {&camera, &OtherEffect, false, kImageEffectFinal});
    RemoveImageEffect(effects, ImageEffectEntry {transform, &RecordEffect, false, kImageEffectFinal});
    EXPECT_TRUE(effects.IsEmpty());
}

TEST_F(CameraTargetTests, EffectsRunFromTheStackIntermediateIntoTheScreen)
{
    Camera& camera = MakeCamera("Eye", Vector3f::zero);
    AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &RecordEffect, false, kImageEffectFinal});
    AddImageEffect(camera.GetImageEffects(), ImageEffectEntry {&camera, &OtherEffect, false, kImageEffectOpaque});
    EffectCalls().clear();
    {
        // No blit shader here: the copies log and draw nothing.
        ScopedLogCapture capture;
        GetRenderManager().RenderCameras(0);
    }
    ASSERT_EQ(2u, EffectCalls().size());
    // The opaque effect writes a temporary like the intermediate, copied back afterwards.
    const EffectCall& opaque = EffectCalls()[0];
    ASSERT_NE(nullptr, opaque.source);
    ASSERT_NE(nullptr, opaque.destination);
    EXPECT_NE(opaque.source, opaque.destination);
    EXPECT_STREQ("ImageEffects Temp", opaque.destination->GetName());
    EXPECT_EQ(320, opaque.source->GetDataWidth());
    EXPECT_EQ(200, opaque.source->GetDataHeight());
    EXPECT_EQ(320, opaque.destination->GetDataWidth());
    // The final effect reads the intermediate and writes the screen.
    const EffectCall& final = EffectCalls()[1];
    EXPECT_EQ(opaque.source, final.source);
    EXPECT_EQ(nullptr, final.destination);
    EXPECT_EQ(nullptr, GetRenderManager().GetCurrentStackState());
    EXPECT_EQ(nullptr, camera.GetCurrentTarget());
}

// A device that reports no image-effect support runs no effect and makes no copy; the chain
// leaves the targets as they were.
TEST_F(CameraTargetTests, ADeviceWithoutImageEffectsRunsNoChain)
{
    RenderTexture* source = &MakeTarget(64, 64);
    dynamic_array<ImageEffectEntry> one(kMemTempAlloc), none(kMemTempAlloc);
    one.push_back(ImageEffectEntry {source, &RecordEffect, false, kImageEffectFinal});
    const struct
    {
        int supported;
        const dynamic_array<ImageEffectEntry>* list;
        size_t calls;
        bool destinationMade;
    } cases[] = {
        {1, &one, 1, true},
        {0, &one, 0, false},
        // An empty list copies only when the device has image effects.
        {1, &none, 0, true},
        {0, &none, 0, false},
    };
    for (const auto& c : cases)
    {
        GetGraphicsCaps().imageEffects = c.supported;
        RenderTexture* destination = &MakeTarget(32, 32);
        EffectCalls().clear();
        {
            // No blit shader here: the copies log and draw nothing.
            ScopedLogCapture capture;
            RenderImageEffects(ShaderLab::GetGlobalShaderKeywords(), source, destination, *c.list);
        }
        EXPECT_EQ(c.calls, EffectCalls().size()) << c.supported;
        EXPECT_EQ(c.destinationMade, destination->IsCreated()) << c.supported;
        DestroySingleObject(destination);
    }
    DestroySingleObject(source);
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
    EXPECT_EQ((std::vector<Camera*> {&early, &middle, &late, &alsoLate}), GetRenderManager().GetOnscreenCameras());

    middle.SetDepth(5.0f);
    EXPECT_EQ((std::vector<Camera*> {&early, &late, &alsoLate, &middle}), GetRenderManager().GetOnscreenCameras());
    late.SetEnabled(false);
    EXPECT_FALSE(late.IsRegistered());
    EXPECT_EQ((std::vector<Camera*> {&early, &alsoLate, &middle}), GetRenderManager().GetOnscreenCameras());
    // Coming back, it follows the cameras of its depth that stayed.
    late.SetEnabled(true);
    EXPECT_EQ((std::vector<Camera*> {&early, &alsoLate, &late, &middle}), GetRenderManager().GetOnscreenCameras());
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
    camera.SetFar(50.0f);
    MeshRenderer& ahead = MakeQuadAt(Vector3f(0, 0, 0));
    MeshRenderer& behind = MakeQuadAt(Vector3f(0, 0, -20));
    MeshRenderer& aside = MakeQuadAt(Vector3f(40, 0, 0));
    MeshRenderer& beyondFar = MakeQuadAt(Vector3f(0, 0, 45));
    MeshRenderer& edge = MakeQuadAt(Vector3f(9.6f, 0, 0));
    MeshRenderer& otherLayer = MakeQuadAt(Vector3f(0, 1, 0), 8);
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
    EXPECT_FALSE(visible(beyondFar));
    // Ten units ahead the view is 9.24 wide on each side: bounds across the edge still count.
    EXPECT_TRUE(visible(edge));
    EXPECT_TRUE(visible(otherLayer));
    EXPECT_EQ(3u, results.GetVisibleRenderers().size());

    camera.SetCullingMask(~(1u << 8));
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
    ASSERT_EQ(1u, plain.GetVisibleRenderers().size());
    // The sky-only capture keeps the camera's mask and culls nothing in through the callback.
    CullingResults skyOnly;
    CullCamera(camera, skyOnly, CullNothingCallback);
    EXPECT_TRUE(skyOnly.cullingComplete);
    EXPECT_TRUE(skyOnly.GetVisibleRenderers().empty());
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
        Setup(matrix, AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)), 0, layer, 0, 0x80000000u, 0, 0);
    }
    ~BoxIntermediateRenderer() override
    {
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }
    int Draw(GfxDevice&, uint32_t) override { return 0; }

private:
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
    GetOrCreateCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), first.GetInstanceID()).Append(own);

    second.SetCullingMask(1u << 0);
    CullingResults results;
    CullCamera(first, results);
    const dynamic_array<IntermediateRenderer*> seen = results.GetVisibleIntermediateRenderers();
    EXPECT_EQ((std::vector<IntermediateRenderer*> {everyone, highLayer, layerFive, own}), std::vector<IntermediateRenderer*>(seen.begin(), seen.end()));
    CullCamera(second, results);
    EXPECT_TRUE(Contains(results.GetVisibleIntermediateRenderers(), everyone));
    EXPECT_TRUE(Contains(results.GetVisibleIntermediateRenderers(), highLayer));
    EXPECT_FALSE(Contains(results.GetVisibleIntermediateRenderers(), layerFive));
    EXPECT_FALSE(Contains(results.GetVisibleIntermediateRenderers(), own));
    EXPECT_FALSE(Contains(results.GetVisibleIntermediateRenderers(), outside));
    global.ClearFrom(0);
    ClearAllCameraIntermediateRenderers(GetCameraIntermediateRendererMap());
}

TEST_F(CameraTests, ACamerasIntermediateRenderersLastOneRenderAndGoWithTheCamera)
{
    Camera& camera = MakeCamera("Eye", Vector3f(0, 0, -10));
    Camera& other = MakeCamera("Other", Vector3f(0, 0, -10));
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

    const int32_t otherID = other.GetInstanceID();
    DestroyGameObjectHierarchy(other.GetGameObject());
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(nullptr, map.Find(otherID));
    GetGlobalIntermediateRenderers().GetIntermediateRenderers().ClearFrom(0);
    EXPECT_EQ(3, destroyed);
}

TEST(CameraFrustumPlanes, PlanesOfAnOrthographicBoxFaceInwards)
{
    Matrix4x4f box;
    box.SetOrtho(-2, 2, -1, 1, 1, 9);
    Plane planes[6];
    ExtractFrustumPlanes(box, planes);
    // Left, right, bottom, top, near, far: (x + 2), (2 - x), (y + 1), (1 - y), (-z - 1), (z + 9).
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
    const float distances[6] = {2, 2, 1, 1, -1, 9};
    for (int i = 0; i < 6; ++i)
    {
        ExpectPointNear(normals[i], planes[i].m_Normal, "normal");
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
    values.matrices[kShaderMatInvView] = Matrix4x4f::identity;
    values.matrices[kShaderMatViewProj] = Matrix4x4f::identity;
    values.dirty = 0;
    Camera::UpdateDerivedMatrices(device);
    EXPECT_EQ(-1.0f, values.matrices[kShaderMatInvView].Get(0, 3));
    EXPECT_EQ(-3.0f, values.matrices[kShaderMatInvView].Get(2, 3));
    EXPECT_EQ(2.0f, values.matrices[kShaderMatViewProj].Get(0, 3));
    EXPECT_EQ(2.0f, values.matrices[kShaderMatViewProj].Get(1, 3));
    EXPECT_EQ(2.0f, values.matrices[kShaderMatViewProj].Get(0, 0));
    EXPECT_NE(0, values.dirty);
}

namespace
{
// What the camera messages do in a test: each is recorded by name, then runs the test's action.
void (*s_OnCameraMessage)(Camera& camera, const char* message) = nullptr;

template<const char* Name>
void RecordCameraMessage(Object* receiver, int, MessageData&)
{
    FiredEvents().push_back(Name[0] == 'C' ? -1 : Name[0] == 'R' ? -2
                                                                 : -3);
    Camera* camera = static_cast<Zizav::Component*>(receiver)->GetGameObject().QueryComponent<Camera>();
    if (s_OnCameraMessage != nullptr && camera != nullptr)
        s_OnCameraMessage(*camera, Name);
}
// Culled, rendered, post-rendered: -1, -2, -3 in the fired list.
constexpr char kPreCull[] = "Cull";
constexpr char kPreRender[] = "Render";
constexpr char kPostRender[] = "Post";

class CameraCallbackTests : public CameraTargetTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        s_OnCameraMessage = nullptr;
        MessageHandler& handler = GetMessageHandler();
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnPreCull, &RecordCameraMessage<kPreCull>, nullptr);
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnPreRender, &RecordCameraMessage<kPreRender>, nullptr);
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnPostRender, &RecordCameraMessage<kPostRender>, nullptr);
    }
    void TearDown() override
    {
        s_OnCameraMessage = nullptr;
        CameraTargetTests::TearDown();
    }
    // A camera whose game object hears the camera messages, with every event observed.
    Camera& MakeWatchedCamera()
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Eye", "Transform", "Camera", "RecordingComponent", nullptr);
        Camera& camera = *gameObject.QueryComponent<Camera>();
        camera.SetClearFlags(Camera::kClearSolidColor);
        ObserveEveryCameraEvent(camera);
        FiredEvents().clear();
        return camera;
    }
};

TEST_F(CameraCallbackTests, TheScriptMessagesComeBeforeCullingAroundTheSceneAndBeforeTheRest)
{
    Camera& camera = MakeWatchedCamera();
    camera.Render(device);
    EXPECT_EQ((std::vector<int> {-1, -2, 101, 10, 11, 12, 13, 100, 16, 102, 17, -3, 23, 24, 18, 19, 20}), FiredEvents());
}

TEST_F(CameraCallbackTests, ResultsWhoseCullingWasSkippedRenderNothing)
{
    Camera& camera = MakeWatchedCamera();
    RendererScene& scene = GetGlobalIntermediateRenderers();
    RendererSceneLock lock(scene);
    CullingResults never;
    EXPECT_EQ(0, camera.RenderWithDefaultFunction(device, never, 0));
    // An invalid camera skips its culling; its results stay incomplete once it is valid again.
    camera.SetFar(camera.GetNear());
    CullingResults skipped;
    bool destroyed = false;
    EXPECT_FALSE(camera.CullForRender(skipped, &destroyed));
    camera.SetFar(100.0f);
    camera.RenderWithDefaultFunction(device, skipped, 0);
    EXPECT_TRUE(FiredEvents().empty());
    CullingResults culled;
    ASSERT_TRUE(camera.CullForRender(culled, &destroyed));
    EXPECT_TRUE(culled.cullingComplete);
    camera.RenderWithDefaultFunction(device, culled, 0);
    EXPECT_FALSE(FiredEvents().empty());
}

// Inverts culling while it draws, and notes whether a frame was open.
struct InvertingPerformRender : Camera::PerformRenderFunction
{
    bool insideFrame = false;
    int operator()(GfxDevice& device, Camera&, CullingResults&) override
    {
        insideFrame = device.IsInsideFrame();
        device.SetUserBackfaceMode(true);
        return 1;
    }
};

TEST_F(CameraCallbackTests, ARenderOpensAFrameWhenNoneIsOpenAndEndsWithCullingNotInverted)
{
    Camera& camera = MakeWatchedCamera();
    RendererScene& scene = GetGlobalIntermediateRenderers();
    RendererSceneLock lock(scene);
    CullingResults culled;
    bool destroyed = false;
    ASSERT_TRUE(camera.CullForRender(culled, &destroyed));
    if (device.IsInsideFrame())
    {
        device.EndFrame();
    }
    InvertingPerformRender perform;
    EXPECT_EQ(1, camera.Render(device, culled, false, 0, perform));
    EXPECT_TRUE(perform.insideFrame);
    EXPECT_FALSE(device.GetUserBackfaceMode());
}

// Notes the winding the scene is drawn with, after an optional inversion of its own before.
struct WindingPerformRender : Camera::PerformRenderFunction
{
    bool invertedWhileDrawing = false;
    int operator()(GfxDevice& device, Camera&, CullingResults&) override
    {
        invertedWhileDrawing = device.GetUserBackfaceMode();
        return 1;
    }
};

// A camera whose scale mirrors the view flips the winding for its scene, so that the faces
// turned to it stay the drawn ones; an even number of mirrored axes, or a view a script set,
// leaves the winding alone.
TEST_F(CameraCallbackTests, AMirroredCameraFlipsTheWindingOfItsSceneSoItsFrontFacesAreDrawn)
{
    const struct
    {
        Vector3f scale;
        bool explicitView;
        bool inverted;
    } cases[] = {
        {Vector3f(1, 1, 1), false, false},
        {Vector3f(-1, 1, 1), false, true},
        {Vector3f(2, 1, -3), false, true},
        {Vector3f(-2, -3, 1), false, false},
        {Vector3f(-1, -1, -1), false, true},
        {Vector3f(-1, 1, 1), true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z << (c.explicitView ? " explicit" : ""));
        Camera& camera = MakeWatchedCamera();
        camera.GetGameObject().GetTransform().SetLocalScale(c.scale);
        if (c.explicitView)
            camera.SetViewMatrix(camera.GetViewMatrix());
        // The view keeps only the signs of the scale: a mirror, never a size.
        EXPECT_NEAR(std::fabs(camera.GetViewMatrix().GetDeterminant()), 1.0f, 1e-5f);
        EXPECT_EQ(c.inverted, camera.IsMirroredByItsTransform());
        RendererScene& scene = GetGlobalIntermediateRenderers();
        RendererSceneLock lock(scene);
        CullingResults culled;
        bool destroyed = false;
        ASSERT_TRUE(camera.CullForRender(culled, &destroyed));
        WindingPerformRender perform;
        EXPECT_EQ(1, camera.Render(device, culled, false, 0, perform));
        EXPECT_EQ(c.inverted, perform.invertedWhileDrawing);
        EXPECT_FALSE(device.GetUserBackfaceMode());
        DestroyGameObjectHierarchy(camera.GetGameObject());
    }
}

TEST_F(CameraCallbackTests, TheEyeRenderFunctionDrawsCulledResultsWithTheEyesMatricesAndTheGivenFlags)
{
    Camera& camera = MakeWatchedCamera();
    RendererScene& scene = GetGlobalIntermediateRenderers();
    RendererSceneLock lock(scene);
    CullingResults visible;
    bool destroyed = false;
    ASSERT_TRUE(camera.CullForRender(visible, &destroyed));
    Camera::DefaultPerformEyeRenderFunction eye;
    Camera::PerformEyeRenderFunction& base = eye;
    EXPECT_EQ(std::make_pair(&camera, &visible), base.Pass(&camera, &visible));
    FiredEvents().clear();
    EXPECT_EQ(0, base(nullptr, &visible, 0));
    EXPECT_EQ(0, base(&camera, nullptr, 0));
    EXPECT_TRUE(FiredEvents().empty());

    // A render takes the camera's matrices; the eye's render keeps those taken before it.
    const auto same = [](const Matrix4x4f& a, const Matrix4x4f& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    camera.RenderWithDefaultFunction(device, visible, 0);
    EXPECT_TRUE(same(camera.GetWorldToCameraMatrix(), camera.GetRenderMatrices().worldToCamera));
    const CameraRenderMatrices taken = camera.GetRenderMatrices();
    camera.GetGameObject().GetTransform().SetPosition(Vector3f(0.032f, 0, 0));
    FiredEvents().clear();
    base(&camera, &visible, 0);
    EXPECT_EQ((std::vector<int> {-2, 101, 10, 11, 12, 13, 100, 16, 102, 17, -3, 23, 24, 18, 19, 20}), FiredEvents());
    EXPECT_TRUE(same(taken.worldToCamera, camera.GetRenderMatrices().worldToCamera));
    EXPECT_EQ(taken.position, camera.GetRenderMatrices().position);
    camera.RenderWithDefaultFunction(device, visible, 0);
    EXPECT_FLOAT_EQ(0.032f, camera.GetRenderMatrices().position.x);

    // Without script callbacks; and a disabled camera finishes only when the flags say so.
    FiredEvents().clear();
    base(&camera, &visible, Camera::kRenderNoScriptCallbacks);
    EXPECT_EQ(0, std::count_if(FiredEvents().begin(), FiredEvents().end(), [](int e) { return e < 0; }));
    camera.SetEnabled(false);
    for (uint32_t flags : {0u, uint32_t(Camera::kRenderEvenIfDisabled)})
    {
        FiredEvents().clear();
        base(&camera, &visible, flags);
        EXPECT_EQ(flags != 0 ? 1 : 0, std::count(FiredEvents().begin(), FiredEvents().end(), 20)) << flags;
        EXPECT_EQ(1, std::count(FiredEvents().begin(), FiredEvents().end(), 10)) << flags;
    }
}

struct CallbackCase
{
    const char* name;
    const char* during;
    void (*action)(Camera& camera, const char* message);
    // What fired (callback kinds and command buffers left out), and the messages logged.
    std::vector<int> messages;
    bool sceneDrawn;
    bool finished;
    std::vector<std::string> logged;
};

GfxDevice* s_CallbackDevice = nullptr;

TEST_F(CameraCallbackTests, CallbacksThatRenderDisableOrBreakTheCameraStopWhatTheyMust)
{
    s_CallbackDevice = &device;
    const CallbackCase cases[] = {
        {"render while culled", kPreCull, [](Camera& c, const char*) { c.Render(*s_CallbackDevice); }, {-1, -2, -3}, true, true,
            {"Recursive culling with the same camera is not possible."}},
        // The inner render culls (hearing the message again), then finds the camera rendering.
        {"render while rendered", kPreRender, [](Camera& c, const char*) { c.Render(*s_CallbackDevice); }, {-1, -2, -1, -3}, true, true,
            {"Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do "
             "this."}},
        {"disabled before culling", kPreCull, [](Camera& c, const char*) { c.SetEnabled(false); }, {-1}, false, false, {}},
        {"disabled before rendering", kPreRender, [](Camera& c, const char*) { c.SetEnabled(false); }, {-1, -2, -3}, true, false, {}},
        {"emptied viewport", kPreRender, [](Camera& c, const char*) { c.SetNormalizedViewportRect(Rectf(0, 0, 0, 1)); }, {-1, -2}, false, false,
            {"After executing OnPreRender callback Camera is no longer valid to render."}},
        {"destroyed after rendering", kPostRender, [](Camera& c, const char*) { DestroyGameObjectHierarchy(c.GetGameObject()); }, {-1, -2, -3}, true,
            false, {}},
    };
    for (const CallbackCase& c : cases)
    {
        Camera& camera = MakeWatchedCamera();
        const int32_t id = camera.GetInstanceID();
        static const CallbackCase* s_Case;
        s_Case = &c;
        s_OnCameraMessage = [](Camera& target, const char* message) {
            if (message != s_Case->during)
                return;
            // Once: a nested render hears the messages again.
            s_OnCameraMessage = nullptr;
            s_Case->action(target, message);
        };
        ScopedLogCapture capture;
        camera.Render(device);
        std::vector<int> messages;
        for (int fired : FiredEvents())
            if (fired < 0)
                messages.push_back(fired);
        EXPECT_EQ(c.messages, messages) << c.name;
        const auto fired = [&](int event) { return std::count(FiredEvents().begin(), FiredEvents().end(), event); };
        EXPECT_EQ(c.sceneDrawn ? 1 : 0, fired(10)) << c.name;
        EXPECT_EQ(c.finished ? 1 : 0, fired(20)) << c.name;
        EXPECT_EQ(c.logged, capture.Messages()) << c.name;
        s_OnCameraMessage = nullptr;
        if (Object::IDToPointer(id) == nullptr)
            continue;
        // Nothing is left over: the camera renders whole again once set right.
        EXPECT_FALSE(camera.IsRenderingInProgress()) << c.name;
        camera.SetEnabled(true);
        camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
        FiredEvents().clear();
        camera.Render(device);
        EXPECT_EQ(1, fired(20)) << c.name;
        DestroyGameObjectHierarchy(camera.GetGameObject());
    }
}

TEST_F(CameraTests, OnlyACameraThatShowsSomethingIsValidForRendering)
{
    struct Case
    {
        Rectf viewport;
        float nearPlane, farPlane;
        bool orthographic;
        float size;
        bool valid;
    };
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), 0.3f, 1000.0f, false, 60.0f, true},
        {Rectf(0, 0, 0.000001f, 1), 0.3f, 1000.0f, false, 60.0f, false},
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
