// The player on the default data set with point lights before a crate in the lit material,
// drawn by a forward, a deferred shading and a light pre-pass camera: where the forward loop lights per pixel
// the pictures agree; past its pixel-light limit the deferred path still lights per pixel. The
// G-buffer holds the crate's albedo and normal, the lights are stencil-limited volumes, and a
// device without deferred shading draws the camera forward. Runs on OpenGL ES 3.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/renderloop/MotionVectorRenderLoop.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace deferred_shading_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;
using frameprobe::PixelAt;

int QualityWithPixelLights(const QualitySettings& quality, int count)
{
    for (size_t i = 0; i < quality.GetLevels().size(); ++i)
        if (quality.GetLevels()[i].pixelLightCount == count)
            return int(i);
    return -1;
}

// A texture's pixel through a copy into a plain 8-bit target (the G-buffer's normals are 10-bit).
ColorRGBA32 TexelOf(RenderTexture& texture, int x, int y)
{
    RenderTextureDesc desc;
    desc.width = texture.GetDataWidth();
    desc.height = texture.GetDataHeight();
    desc.depthFormat = 0;
    RenderTexture* copy = GetRenderBufferManager().GetTempBuffer(desc);
    EXPECT_NE(nullptr, copy);
    ColorRGBA32 texel {};
    if (copy == nullptr)
        return texel;
    ShaderKeywordSet keywords = ShaderLab::GetGlobalShaderKeywords();
    BlitTexture(keywords, &texture, copy, 0, Vector2f(1, 1), Vector2f(0, 0), true);
    RenderTexture::SetActive(copy);
    ImageReference image = ImageReference::MakeView(1, 1, 4, 4, &texel);
    EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, x, y, 1, 1, 0, 0));
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(copy);
    return texel;
}

// A texel of the last motion-vector target as floats (its two channels, then 0 and 1).
bool MotionAt(int x, int y, float motion[2])
{
    RenderTexture* texture = GetLastMotionVectorStats().texture;
    if (texture == nullptr)
        return false;
    RenderTexture::SetActive(texture);
    float texel[4] = {};
    ImageReference image = ImageReference::MakeView(1, 1, 16, 20, texel);
    const bool read = GetGfxDevice().ReadbackImage(image, x, y, 1, 1, 0, 0);
    RenderTexture::SetActive(nullptr);
    motion[0] = texel[0];
    motion[1] = texel[1];
    return read;
}

bool Near(uint32_t a, uint32_t b, int tolerance = 4)
{
    return frameprobe::NearPixel(a, b, tolerance, false);
}

// A garage crate drawn with a case's material; Restore gives it the scene's material back.
struct DressedCrate
{
    MeshRenderer& renderer;
    PPtr<Material> sceneMaterial;

    DressedCrate(GameObject& crate, Material& material)
        : renderer(*crate.QueryComponent<MeshRenderer>())
    {
        sceneMaterial.SetInstanceID(renderer.GetMaterial(0));
        RendererSetMaterial(renderer, &material);
    }
    void Restore() { RendererSetMaterial(renderer, sceneMaterial); }
};

// One player for the suite's cases, booted on the test scene with its frames read back.
class DeferredShadingStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetPresentReadbackGLES(true);
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        plat::testing::HarnessOptions options = s_Bundle->Options();
        // The cases share the harness: its capture would hold their failure messages too.
        options.captureStdout = false;
        s_Harness = new plat::testing::LifecycleHarness(options);
        s_Booted = BootTestScene(*s_Harness) && s_Harness->Frames(2);
    }
    static void TearDownTestSuite()
    {
        s_Harness->Terminate();
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
        SetPresentReadbackGLES(false);
    }
    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Booted = false;

    // The lighting cases' scene: the first crate in the lit material under no ambient light, the
    // quality level of one pixel light, the crates settled, and a point lamp ahead of the crate,
    // inside the camera's depth range. TearDown puts the scene back.
    void DressLampScene()
    {
        ASSERT_TRUE(GetGraphicsCaps().hasDeferredShading);
        namespace Garage = Manifest::Garage;
        m_Camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
        ASSERT_NE(nullptr, m_Camera);
        m_Lit = FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, m_Lit);
        m_Crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, m_Crate);
        m_Settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, m_Settings);
        m_Quality = FindQualitySettings();
        ASSERT_NE(nullptr, m_Quality);
        m_OnePixelLight = QualityWithPixelLights(*m_Quality, 1);
        ASSERT_GE(m_OnePixelLight, 0);
        m_Dressed = true;
        m_SceneMaterial.SetInstanceID(m_Crate->QueryComponent<MeshRenderer>()->GetMaterial(0));
        RendererSetMaterial(*m_Crate->QueryComponent<MeshRenderer>(), m_Lit);
        m_SceneAmbient = m_Settings->m_AmbientSkyColor;
        m_Settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
        m_SceneQuality = m_Quality->GetCurrentIndex();
        m_Quality->SetCurrentIndex(m_OnePixelLight);
        m_ScenePath = m_Camera->GetRenderingPath();
        m_SceneDepthMode = m_Camera->GetDepthTextureMode();
        m_SceneEye = m_Camera->GetGameObject().GetTransform().GetPosition();

        // The crates settle first.
        ASSERT_TRUE(s_Harness->Frames(60));
        m_Centre = m_Crate->GetTransform().GetPosition();
        m_Front = m_Centre - Vector3f(0, 0, 0.5f);
        m_Lamp = std::make_unique<Light>();
        m_Lamp->SetType(kLightPoint);
        m_Lamp->SetRange(3.0f);
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(m_Centre + Vector3f(0.3f, 0.2f, -1.2f));
        m_Lamp->SetMatricesFromTransform(at);
        m_Lamp->SetEnabled(true);
    }

    // A dimmer spot light ahead of the crate, its cone on the face's centre.
    void AddSpot()
    {
        m_Spot = std::make_unique<Light>();
        m_Spot->SetType(kLightSpot);
        m_Spot->SetRange(3.0f);
        m_Spot->SetSpotAngle(30.0f);
        m_Spot->SetIntensity(0.6f);
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(m_Centre + Vector3f(0, 0, -2.0f));
        m_Spot->SetMatricesFromTransform(at);
        m_Spot->SetEnabled(true);
    }

    uint32_t Probe(const Vector3f& point) const { return PixelAt(plat::LastPresentedFrame(), *m_Camera, point); }

    // A frame of the given path, and the crate's front face or a point near its edge in it.
    uint32_t FrameWith(int path, const Vector3f& point)
    {
        m_Camera->SetRenderingPath(path);
        EXPECT_TRUE(s_Harness->Frames(1));
        return Probe(point);
    }
    uint32_t FrameWith(int path) { return FrameWith(path, m_Front); }
    Vector3f Edge() const { return m_Front + Vector3f(0.45f, 0, 0); }

    void TearDown() override
    {
        if (!m_Dressed)
            return;
        m_Camera->SetRenderingPath(m_ScenePath);
        m_Camera->SetDepthTextureMode(m_SceneDepthMode);
        m_Camera->SetTargetTexture(nullptr);
        m_Camera->SetAllowDynamicResolution(false);
        m_Camera->GetGameObject().GetTransform().SetPosition(m_SceneEye);
        GetDynamicScaleManager().SetScaleFactors(1.0f, 1.0f);
        GetGraphicsCaps().renderTextures.hasDynamicResolution = false;
        GetGraphicsCaps().hasDeferredShading = true;
        GetGraphicsCaps().hasLegacyDeferred = true;
        m_Lamp.reset();
        m_Spot.reset();
        m_Quality->SetCurrentIndex(m_SceneQuality);
        m_Settings->m_AmbientSkyColor = m_SceneAmbient;
        RendererSetMaterial(*m_Crate->QueryComponent<MeshRenderer>(), m_SceneMaterial);
        EXPECT_FALSE(s_Harness->AbortReason().has_value());
    }

    bool m_Dressed = false;
    Camera* m_Camera = nullptr;
    Material* m_Lit = nullptr;
    GameObject* m_Crate = nullptr;
    PPtr<Material> m_SceneMaterial;
    RenderSettings* m_Settings = nullptr;
    ColorRGBAf m_SceneAmbient;
    QualitySettings* m_Quality = nullptr;
    int m_SceneQuality = 0;
    int m_OnePixelLight = -1;
    int m_ScenePath = 0;
    int m_SceneDepthMode = 0;
    Vector3f m_SceneEye;
    Vector3f m_Centre, m_Front;
    std::unique_ptr<Light> m_Lamp, m_Spot;
};

// One point light ahead of the crate: the deferred camera lights it as the forward one, from a
// G-buffer of four targets laid out as the lights read them, the lamp's sphere marked in the
// stencil first and then drawn as a volume with the deferred shading material's attenuation
// curve.
TEST_F(DeferredShadingStartup, ADeferredCameraLightsALampAsTheForwardOneFromItsGBuffer)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t forwardOne = FrameWith(1);
    const uint32_t deferredOne = FrameWith(3);
    EXPECT_NE(0u, forwardOne & 0xFFFFFF00u) << frameprobe::PixelHex(forwardOne);
    EXPECT_TRUE(Near(forwardOne, deferredOne)) << frameprobe::PixelHex(forwardOne) << " forward, " << frameprobe::PixelHex(deferredOne) << " deferred";
    const DeferredShadingStats stats = GetLastDeferredShadingStats();
    EXPECT_EQ(4, stats.gbufferTargets);
    EXPECT_GE(stats.gbufferObjects, 1);
    EXPECT_EQ(1, stats.lights);
    // Its sphere lies between the planes: marked in the stencil first, then drawn as a volume.
    EXPECT_EQ(1, stats.volumes);
    EXPECT_EQ(1, stats.stencilMarks);
    EXPECT_EQ(0, stats.quads);

    // The G-buffer as laid out: the crate's albedo in target 0, no specular in target 1, its
    // front face's normal (0, 0, -1) in target 2.
    const Vector3f screen = m_Camera->WorldToScreenPoint(m_Front);
    const int x = int(screen.x), y = int(screen.y);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(nullptr, GetDeferredGBufferTexture(i));
    const uint32_t crateColour = frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
    const ColorRGBA32 albedo = TexelOf(*GetDeferredGBufferTexture(0), x, y);
    EXPECT_TRUE(Near(crateColour, (uint32_t(albedo.r) << 24) | (uint32_t(albedo.g) << 16) | (uint32_t(albedo.b) << 8) | 255u, 2))
        << int(albedo.r) << " " << int(albedo.g) << " " << int(albedo.b);
    const ColorRGBA32 specular = TexelOf(*GetDeferredGBufferTexture(1), x, y);
    EXPECT_EQ(0, specular.r + specular.g + specular.b);
    const ColorRGBA32 normal = TexelOf(*GetDeferredGBufferTexture(2), x, y);
    EXPECT_NEAR(128, normal.r, 2);
    EXPECT_NEAR(128, normal.g, 2);
    EXPECT_NEAR(0, normal.b, 2);
    // The lights read that normals target as the camera's normals.
    for (const char* name : {"_CameraNormalsTexture", "_LastCameraNormalsTexture"})
    {
        const ShaderPropertySheet::TextureBindingRecord* normals = GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID(name));
        ASSERT_NE(nullptr, normals) << name;
        EXPECT_EQ(GetDeferredGBufferTexture(2)->GetTextureID(), normals->texture) << name;
    }
    // The deferred shading material the lamp was drawn with holds the attenuation curve.
    const GraphicsSettings* graphics = FindGraphicsSettings();
    ASSERT_NE(nullptr, graphics);
    const int32_t deferredShader = graphics->GetBuiltinShaderSetting(GraphicsSettings::kDeferredShading).m_Shader.GetInstanceID();
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Material>(), materials);
    Material* shading = nullptr;
    for (Object* object : materials)
        if (Shader* shader = static_cast<Material*>(object)->GetShader(); shader != nullptr && shader->GetInstanceID() == deferredShader)
            shading = static_cast<Material*>(object);
    ASSERT_NE(nullptr, shading);
    ASSERT_NE(nullptr, builtintex::GetAttenuationTexture());
    const ShaderPropertySheet::TextureBindingRecord* curve = shading->GetProperties().GetTexture(ShaderLab::GetPropertyID("_LightTextureB0"));
    ASSERT_NE(nullptr, curve);
    EXPECT_EQ(builtintex::GetAttenuationTexture()->GetTextureID(), curve->texture);
}

// The light pre-pass camera lights the lamp as the forward one: normals first, the lamp into its
// light buffer as a marked volume, then the crate's colour from it.
TEST_F(DeferredShadingStartup, ALightPrePassCameraLightsALampAsTheForwardOneFromItsNormals)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t forwardOne = FrameWith(1);
    const Vector3f screen = m_Camera->WorldToScreenPoint(m_Front);
    const int x = int(screen.x), y = int(screen.y);
    const uint32_t prePassOne = FrameWith(2);
    EXPECT_EQ(2, m_Camera->CalculateRenderingPath());
    EXPECT_TRUE(Near(forwardOne, prePassOne)) << frameprobe::PixelHex(forwardOne) << " forward, " << frameprobe::PixelHex(prePassOne) << " pre-pass";
    EXPECT_EQ(1, GetLastDeferredShadingStats().lights);
    EXPECT_EQ(1, GetLastDeferredShadingStats().stencilMarks);
    EXPECT_GE(GetLastDeferredShadingStats().gbufferObjects, 1);
    const ColorRGBA32 prePassNormal = TexelOf(*GetDeferredGBufferTexture(0), x, y);
    EXPECT_NEAR(128, prePassNormal.r, 2);
    EXPECT_NEAR(0, prePassNormal.b, 2);
}

// A material that switches a path's pass off leaves its objects out of that pass, and they are
// not drawn forward instead: DEFERRED off keeps the crate out of the G-buffer, PREPASSBASE off
// out of the pre-pass's normals.
TEST_F(DeferredShadingStartup, AMaterialsSwitchedOffPassKeepsItsObjectsOutOfThatPathAndOutOfTheForwardOne)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    FrameWith(3);
    const DeferredShadingStats deferred = GetLastDeferredShadingStats();
    FrameWith(2);
    const DeferredShadingStats prePass = GetLastDeferredShadingStats();
    struct SwitchedOff
    {
        int path, lightMode, drawn, fallback;
    };
    const SwitchedOff switchedOff[] = {{3, ShaderLab::kLightModeDeferred, deferred.gbufferObjects, deferred.fallbackObjects},
        {2, ShaderLab::kLightModePrepassBase, prePass.gbufferObjects, prePass.fallbackObjects}};
    for (const SwitchedOff& off : switchedOff)
    {
        SharedMaterialData* data = m_Lit->AcquireSharedMaterialData();
        data->disabledPasses.push_back(ShaderLab::LightModeTagIDs[off.lightMode]);
        data->Release();
        FrameWith(off.path);
        EXPECT_LT(GetLastDeferredShadingStats().gbufferObjects, off.drawn) << off.path;
        EXPECT_EQ(off.fallback, GetLastDeferredShadingStats().fallbackObjects) << off.path;
        data = m_Lit->AcquireSharedMaterialData();
        data->disabledPasses.clear();
        data->Release();
    }
}

// A dimmer spot light beside the lamp, its cone on the face's centre: the forward loop's one
// pixel light goes to the lamp and the spot becomes a vertex light, which has no cone and so
// lights a point near the face's edge; deferred shading lights both per pixel, as the forward
// loop does once it may light two per pixel, and the light pre-pass as deferred shading.
TEST_F(DeferredShadingStartup, PastTheForwardPixelLightLimitDeferredCamerasStillLightPerPixel)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    AddSpot();
    const uint32_t forwardLimited = FrameWith(1, Edge());
    const uint32_t deferredTwo = FrameWith(3, Edge());
    EXPECT_EQ(2, GetLastDeferredShadingStats().lights);
    EXPECT_EQ(2, GetLastDeferredShadingStats().volumes);
    EXPECT_FALSE(Near(forwardLimited, deferredTwo, 6)) << frameprobe::PixelHex(forwardLimited) << " " << frameprobe::PixelHex(deferredTwo);
    const uint32_t prePassTwo = FrameWith(2, Edge());
    EXPECT_TRUE(Near(deferredTwo, prePassTwo)) << frameprobe::PixelHex(deferredTwo) << " deferred, " << frameprobe::PixelHex(prePassTwo) << " pre-pass";
    const int twoPixelLights = QualityWithPixelLights(*m_Quality, 2) >= 0 ? QualityWithPixelLights(*m_Quality, 2) : QualityWithPixelLights(*m_Quality, 4);
    ASSERT_GE(twoPixelLights, 0);
    m_Quality->SetCurrentIndex(twoPixelLights);
    const uint32_t forwardTwo = FrameWith(1, Edge());
    EXPECT_TRUE(Near(forwardTwo, deferredTwo)) << frameprobe::PixelHex(forwardTwo) << " " << frameprobe::PixelHex(deferredTwo);
    const uint32_t frontTwoForward = FrameWith(1);
    const uint32_t frontTwoDeferred = FrameWith(3);
    EXPECT_TRUE(Near(frontTwoForward, frontTwoDeferred)) << frameprobe::PixelHex(frontTwoForward) << " " << frameprobe::PixelHex(frontTwoDeferred);
}

// A device without deferred shading, or without the light pre-pass, draws the camera forward:
// the lamp and the spot as the forward loop of one pixel light does.
TEST_F(DeferredShadingStartup, ADeviceWithoutADeferredPathDrawsTheCameraForward)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    AddSpot();
    const uint32_t forwardLimited = FrameWith(1, Edge());
    GetGraphicsCaps().hasDeferredShading = false;
    m_Camera->SetRenderingPath(3);
    EXPECT_EQ(1, m_Camera->CalculateRenderingPath());
    const uint32_t fellBack = FrameWith(3, Edge());
    EXPECT_TRUE(Near(forwardLimited, fellBack, 1)) << frameprobe::PixelHex(forwardLimited) << " " << frameprobe::PixelHex(fellBack);
    GetGraphicsCaps().hasDeferredShading = true;
    GetGraphicsCaps().hasLegacyDeferred = false;
    m_Camera->SetRenderingPath(2);
    EXPECT_EQ(1, m_Camera->CalculateRenderingPath());
    const uint32_t prePassFellBack = FrameWith(2, Edge());
    EXPECT_TRUE(Near(forwardLimited, prePassFellBack, 1)) << frameprobe::PixelHex(forwardLimited) << " " << frameprobe::PixelHex(prePassFellBack);
    GetGraphicsCaps().hasLegacyDeferred = true;
}

// Motion vectors, forward: the crate moves between two frames (a table of moves) and then the
// camera with it (so that an object moves in every frame, whether or not physics steps in it);
// each texel holds the screen-space motion of what it shows since the frame before, in fractions
// of the screen, as the two positions on screen give it. The ground beside the crate moves on
// screen only with the camera: not at all while the camera stands, the other way while it moves
// right.
TEST_F(DeferredShadingStartup, MotionVectorsHoldEachTexelsScreenMotionSinceTheFrameBefore)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    AddSpot();
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = m_Camera;
    GameObject* crate = m_Crate;
    camera->SetRenderingPath(1);
    camera->SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    const RectInt screenRect = camera->GetCameraPixelRect();
    struct Move
    {
        Vector3f crate;
        Vector3f eye;
        const char* what;
    };
    const Move moves[] = {{Vector3f(0.3f, 0, 0), Vector3f(0, 0, 0), "crate to the right"}, {Vector3f(-0.2f, 0.25f, 0), Vector3f(0, 0, 0), "crate up and left"},
        {Vector3f(0.2f, 0, 0), Vector3f(0.25f, 0, 0), "camera and crate to the right"}};
    Transform& eye = camera->GetGameObject().GetTransform();
    for (const Move& move : moves)
    {
        ASSERT_TRUE(harness.Frames(1));
        // The crate's front face, which its pixels show.
        const Vector3f was = crate->GetTransform().GetPosition();
        const Vector3f screenWas = camera->WorldToScreenPoint(was - Vector3f(0, 0, 0.5f));
        const Vector3f groundPoint = was + Vector3f(-1.2f, -0.5f, 0);
        ASSERT_TRUE(harness.Step([&] {
            crate->GetTransform().SetPosition(was + move.crate);
            eye.SetPosition(eye.GetPosition() + move.eye);
        }));
        ASSERT_TRUE(harness.Frames(1));
        const MotionVectorStats& motionStats = GetLastMotionVectorStats();
        ASSERT_TRUE(motionStats.rendered) << move.what;
        EXPECT_TRUE(motionStats.cameraMotion) << move.what;
        EXPECT_GE(motionStats.objects, 1) << move.what;
        ASSERT_NE(nullptr, motionStats.texture);
        EXPECT_EQ(screenRect.width, motionStats.texture->GetDataWidth()) << move.what;
        EXPECT_EQ(screenRect.height, motionStats.texture->GetDataHeight()) << move.what;
        const Vector3f screenNow = camera->WorldToScreenPoint(crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f));
        float motion[2];
        ASSERT_TRUE(MotionAt(int(screenNow.x), int(screenNow.y), motion)) << move.what;
        EXPECT_NEAR((screenNow.x - screenWas.x) / float(screenRect.width), motion[0], 0.001f) << move.what;
        EXPECT_NEAR((screenNow.y - screenWas.y) / float(screenRect.height), motion[1], 0.001f) << move.what;
        const Vector3f ground = camera->WorldToScreenPoint(groundPoint);
        ASSERT_TRUE(MotionAt(int(ground.x), int(ground.y), motion)) << move.what;
        if (move.eye.x == 0.0f)
        {
            EXPECT_NEAR(0.0f, motion[0], 1e-4f) << move.what;
            EXPECT_NEAR(0.0f, motion[1], 1e-4f) << move.what;
        }
        else
            EXPECT_LT(motion[0], -0.005f) << move.what;
    }
}

// Dynamic resolution at half scale on a device that offers it. A camera that allows it draws
// into an intermediate at its scaled size and the final copy stretches that corner over the whole
// screen: the frame shows what the full-scale one shows. A render texture that follows the scale
// holds the camera's picture in its scaled corner.
TEST_F(DeferredShadingStartup, AtHalfDynamicScaleTheFrameAndAScaledTextureShowWhatTheFullScaleFrameShows)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    AddSpot();
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = m_Camera;
    camera->SetRenderingPath(1);
    const Vector3f face = m_Crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
    const Vector3f groundAside = face + Vector3f(-1.2f, -0.5f, 0.5f);
    const Vector3f high = face + Vector3f(1.5f, 2.5f, 0.5f);
    ASSERT_TRUE(harness.Frames(1));
    const uint32_t fullScale[3] = {Probe(face), Probe(groundAside), Probe(high)};
    GetGraphicsCaps().renderTextures.hasDynamicResolution = true;
    camera->SetAllowDynamicResolution(true);
    GetDynamicScaleManager().SetScaleFactors(0.5f, 0.5f);
    ASSERT_TRUE(harness.Frames(1));
    const uint32_t halfScale[3] = {Probe(face), Probe(groundAside), Probe(high)};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(fullScale[i], halfScale[i], 10)) << i << ": " << frameprobe::PixelHex(fullScale[i]) << " full, " << frameprobe::PixelHex(halfScale[i]) << " half";
    RenderTexture* scaled = CreateObjectOfType<RenderTexture>();
    scaled->Reset();
    scaled->SetWidth(256);
    scaled->SetHeight(192);
    scaled->SetUseDynamicScale(true);
    ASSERT_TRUE(scaled->Create());
    EXPECT_EQ(128, scaled->GetScaledWidth());
    EXPECT_EQ(96, scaled->GetScaledHeight());
    camera->SetTargetTexture(scaled);
    ASSERT_TRUE(harness.Frames(1));
    const Vector3f inTexture = camera->WorldToScreenPoint(face);
    RenderTexture::SetActive(scaled);
    ColorRGBA32 texel {};
    ImageReference image = ImageReference::MakeView(1, 1, 4, 4, &texel);
    EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, int(inTexture.x * 0.5f), int(inTexture.y * 0.5f), 1, 1, 0, 0));
    RenderTexture::SetActive(nullptr);
    const uint32_t cornerTexel = (uint32_t(texel.r) << 24) | (uint32_t(texel.g) << 16) | (uint32_t(texel.b) << 8) | 255u;
    EXPECT_TRUE(Near(fullScale[0], cornerTexel, 10)) << frameprobe::PixelHex(fullScale[0]) << " screen, " << frameprobe::PixelHex(cornerTexel) << " texture";
    camera->SetTargetTexture(nullptr);
    DestroySingleObject(scaled);
}

// Both deferred paths give their shaders the scene's ambient sky colour as "zizav_Ambient".
TEST_F(DeferredShadingStartup, BothDeferredPathsGiveTheirShadersTheAmbientSkyColour)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    AddSpot();
    int ambientIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("zizav_Ambient", &ambientIndex));
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f);
    const ColorRGBAf shaderAmbient = m_Settings->GetShaderAmbientSkyColor();
    for (int path : {3, 2})
    {
        GetGfxDevice().GetBuiltinParamValues().vectors[ambientIndex] = {0, 0, 0, 0};
        FrameWith(path);
        const BuiltinShaderParamValues::Vector ambient = GetGfxDevice().GetBuiltinParamValues().vectors[ambientIndex];
        EXPECT_FLOAT_EQ(shaderAmbient.r, ambient.x) << path;
        EXPECT_FLOAT_EQ(shaderAmbient.g, ambient.y) << path;
        EXPECT_FLOAT_EQ(shaderAmbient.b, ambient.z) << path;
        EXPECT_FLOAT_EQ(0.75f, ambient.w) << path;
    }
}

// The spot alone, right after a forward frame of the lamp alone: each light's pass takes its own
// world-to-light matrix (a value the lamp's forward pass left would miss the cone).
TEST_F(DeferredShadingStartup, EachDeferredLightsPassTakesItsOwnWorldToLightMatrix)
{
    ASSERT_TRUE(s_Booted);
    DressLampScene();
    ASSERT_FALSE(HasFatalFailure());
    AddSpot();
    Light& lamp = *m_Lamp;
    Light& spot = *m_Spot;
    // The crate settles where the cases before left it; the probe is on its front face.
    ASSERT_TRUE(s_Harness->Frames(30));
    const Vector3f face = m_Crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
    spot.SetEnabled(false);
    FrameWith(1, face);
    lamp.SetEnabled(false);
    spot.SetEnabled(true);
    const uint32_t spotDeferred = FrameWith(3, face);
    lamp.SetEnabled(true);
    spot.SetEnabled(false);
    FrameWith(1, face);
    lamp.SetEnabled(false);
    spot.SetEnabled(true);
    const uint32_t spotPrePass = FrameWith(2, face);
    const uint32_t spotForward = FrameWith(1, face);
    EXPECT_NE(0u, spotForward & 0xFFFFFF00u) << frameprobe::PixelHex(spotForward);
    EXPECT_TRUE(Near(spotForward, spotDeferred)) << frameprobe::PixelHex(spotForward) << " forward, " << frameprobe::PixelHex(spotDeferred) << " deferred";
    EXPECT_TRUE(Near(spotForward, spotPrePass)) << frameprobe::PixelHex(spotForward) << " forward, " << frameprobe::PixelHex(spotPrePass) << " pre-pass";
}
// The G-buffer is drawn as the device's render jobs (one job on this device), and a scene whose
// light mixes its shadows through a shadowmask gets a fifth target for the mask, cleared to white
// where nothing covers it and published as "_CameraGBufferTexture4"; without such a light the
// G-buffer keeps four targets. The crate's picture is the same either way.
TEST_F(DeferredShadingStartup, TheGBufferIsDrawnAsDeviceJobsAndAShadowmaskedSceneGetsAFifthTarget)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    {
        ASSERT_TRUE(GetGraphicsCaps().hasDeferredShading);
        ASSERT_GT(GetGraphicsCaps().maxMRTs, 4);

        namespace Garage = Manifest::Garage;
        Camera* camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        // The crate in the lit material, which has a deferred pass (the scene's has none).
        Material* lit = FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, lit);
        DressedCrate dressed(*crate, *lit);
        const int scenePath = camera->GetRenderingPath();
        ASSERT_TRUE(harness.Frames(60));
        const Vector3f front = crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
        camera->SetRenderingPath(3);

        Light sun;
        sun.SetType(kLightDirectional);
        sun.SetIntensity(0.5f);
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(Vector3f(0, 5, -5));
        sun.SetMatricesFromTransform(at);
        sun.SetEnabled(true);
        struct Case
        {
            const char* name;
            bool shadowmask;
        };
        const Case cases[] = {{"a realtime light", false}, {"a light mixed through a shadowmask", true}, {"a realtime light again", false}};
        uint32_t crateWith[2] = {};
        for (const Case& c : cases)
        {
            SharedLightData& state = *sun.GetSharedState();
            state.baked = c.shadowmask;
            state.bakeType = c.shadowmask ? 1 : 4;
            state.mixedLightingMode = c.shadowmask ? 2 : 0;
            ASSERT_TRUE(harness.Frames(1));
            crateWith[c.shadowmask ? 1 : 0] = PixelAt(plat::LastPresentedFrame(), *camera, front);
            const DeferredShadingStats& stats = GetLastDeferredShadingStats();
            EXPECT_EQ(1, stats.gbufferJobs) << c.name;
            EXPECT_GE(stats.gbufferObjects, 1) << c.name;
            EXPECT_EQ(c.shadowmask, stats.shadowmaskTarget) << c.name;
            EXPECT_EQ(c.shadowmask ? 5 : 4, stats.gbufferTargets) << c.name;
            RenderTexture* mask = GetDeferredGBufferTexture(4);
            ASSERT_EQ(c.shadowmask, mask != nullptr) << c.name;
            if (mask == nullptr)
                continue;
            const ShaderPropertySheet::TextureBindingRecord* published = GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID("_CameraGBufferTexture4"));
            ASSERT_NE(nullptr, published) << c.name;
            EXPECT_EQ(mask->GetTextureID(), published->texture) << c.name;
            // A corner the albedo target left clear holds the mask's clear value.
            bool checked = false;
            for (const auto& corner : {std::pair<int, int> {1, 1}, {mask->GetDataWidth() - 2, 1}, {1, mask->GetDataHeight() - 2},
                     {mask->GetDataWidth() - 2, mask->GetDataHeight() - 2}})
            {
                const ColorRGBA32 albedo = TexelOf(*GetDeferredGBufferTexture(0), corner.first, corner.second);
                if (albedo.r + albedo.g + albedo.b + albedo.a != 0)
                    continue;
                const ColorRGBA32 cleared = TexelOf(*mask, corner.first, corner.second);
                EXPECT_EQ(255 * 4, cleared.r + cleared.g + cleared.b + cleared.a) << c.name << " at " << corner.first << ", " << corner.second;
                checked = true;
                break;
            }
            EXPECT_TRUE(checked) << c.name << ": no corner without an object";
        }
        EXPECT_NE(0u, crateWith[0] & 0xFFFFFF00u) << frameprobe::PixelHex(crateWith[0]);
        EXPECT_TRUE(Near(crateWith[0], crateWith[1])) << frameprobe::PixelHex(crateWith[0]) << " realtime, " << frameprobe::PixelHex(crateWith[1]) << " shadowmask";
        sun.SetEnabled(false);
        camera->SetRenderingPath(scenePath);
        dressed.Restore();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
// An HDR camera's own target takes the light: the G-buffer pass clears only its three temporary
// targets, so where no object is drawn the camera's background colour stays as the forward loop
// leaves it.
TEST_F(DeferredShadingStartup, AnHDRCamerasBackgroundStaysWhereTheGBufferDrawsNothing)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    namespace Garage = Manifest::Garage;
    Camera* camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    const int scenePath = camera->GetRenderingPath();
    const bool sceneHDR = camera->GetHDR();
    const uint32_t sceneClear = camera->GetClearFlags();
    const ColorRGBAf sceneBackground = camera->GetBackgroundColor();
    GraphicsSettings* graphics = FindGraphicsSettings();
    ASSERT_NE(nullptr, graphics);
    TierGraphicsSettings* tiers[] = {&graphics->m_TierSettings_Tier1, &graphics->m_TierSettings_Tier2, &graphics->m_TierSettings_Tier3};
    bool sceneTierHDR[3];
    for (int i = 0; i < 3; ++i)
    {
        sceneTierHDR[i] = tiers[i]->useHDR;
        tiers[i]->useHDR = true;
    }
    camera->SetHDR(true);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    auto backgroundPixels = [&](int path) {
        camera->SetRenderingPath(path);
        EXPECT_TRUE(harness.Frames(1));
        const plat::CapturedFrame& frame = plat::LastPresentedFrame();
        const uint32_t background = frame.Pixel(0, 0);
        int count = 0;
        for (uint32_t y = 0; y < frame.height; y += 4)
            for (uint32_t x = 0; x < frame.width; x += 4)
                count += Near(frame.Pixel(x, y), background, 2) ? 1 : 0;
        return std::make_pair(background, count);
    };
    const auto forward = backgroundPixels(1);
    const auto deferred = backgroundPixels(3);
    EXPECT_EQ(3, GetLastDeferredShadingStats().gbufferTargets);
    EXPECT_TRUE(Near(forward.first, deferred.first, 2)) << frameprobe::PixelHex(forward.first) << " forward, " << frameprobe::PixelHex(deferred.first) << " deferred";
    EXPECT_GT(forward.second, 0);
    EXPECT_NEAR(forward.second, deferred.second, forward.second / 20 + 2);
    camera->SetRenderingPath(scenePath);
    camera->SetHDR(sceneHDR);
    camera->SetClearFlags(sceneClear);
    camera->SetBackgroundColor(sceneBackground);
    for (int i = 0; i < 3; ++i)
        tiers[i]->useHDR = sceneTierHDR[i];
    EXPECT_TRUE(harness.Frames(1));
    EXPECT_FALSE(harness.AbortReason().has_value());
}
// What a command buffer after the opaque objects reads as the camera's depth texture: its name
// and its depth at one pixel.
struct DepthRead
{
    std::string name;
    int texel = -1;
    int x = 0, y = 0;
};
DepthRead* g_DepthRead = nullptr;

void ReadCameraDepth(int)
{
    const ShaderPropertySheet::TextureBindingRecord* bound = GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID("_CameraDepthTexture"));
    RenderTexture* depth = bound != nullptr ? dynamic_cast<RenderTexture*>(Texture::FindTextureByID(bound->texture)) : nullptr;
    if (g_DepthRead == nullptr || depth == nullptr)
        return;
    g_DepthRead->name = depth->GetName();
    g_DepthRead->texel = TexelOf(*depth, g_DepthRead->x, g_DepthRead->y).r;
}

// A crate in a material without deferred passes is drawn by the forward fallback after the
// lights; when the camera asks for depth its depth is drawn into the deferred depth before
// "Deferred Depth" copies it (in both deferred paths), so the depth texture holds the crate (and not the cleared far
// plane). Without the ask nothing is drawn ahead. A camera that asks for it has the stencil
// cleared after the lighting pass, in both deferred paths.
TEST_F(DeferredShadingStartup, TheFallbackObjectsDepthIsInTheDepthTextureAndTheStencilIsClearedOnAsk)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ASSERT_TRUE(GetGraphicsCaps().hasDepthStencilTextures);
    namespace Garage = Manifest::Garage;
    Camera* camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    GameObject* crate = FindSceneRoot(Garage::kCrates[1]);
    ASSERT_NE(nullptr, crate);
    Material* unlit = FindMaterial(Manifest::Materials::kCrate);
    ASSERT_NE(nullptr, unlit);
    DressedCrate dressed(*crate, *unlit);
    const int scenePath = camera->GetRenderingPath();
    const int sceneDepthMode = camera->GetDepthTextureMode();
    camera->SetRenderingPath(3);
    DepthRead read;
    g_DepthRead = &read;
    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Depth read");
    const PluginEventBlock block {&ReadCameraDepth, 0};
    buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
    camera->AddCommandBuffer(12, *buffer);
    ASSERT_TRUE(harness.Frames(30));

    struct Case
    {
        const char* name;
        int path;
        int depthMode;
        bool drawsFallbackDepth;
    };
    const Case cases[] = {{"deferred shading, no depth asked", 3, 0, false}, {"deferred shading, depth asked", 3, kDepthTextureModeDepth, true},
        {"light pre-pass, no depth asked", 2, 0, false}, {"light pre-pass, depth asked", 2, kDepthTextureModeDepth, true}};
    for (const Case& c : cases)
    {
        camera->SetRenderingPath(c.path);
        camera->SetDepthTextureMode(c.depthMode);
        const Vector3f screen = camera->WorldToScreenPoint(crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f));
        read = DepthRead();
        read.x = int(screen.x);
        read.y = int(screen.y);
        ASSERT_TRUE(harness.Frames(1)) << c.name;
        const DeferredShadingStats stats = GetLastDeferredShadingStats();
        EXPECT_GE(stats.fallbackObjects, 1) << c.name;
        EXPECT_EQ(c.drawsFallbackDepth ? stats.fallbackObjects : 0, stats.fallbackDepthObjects) << c.name;
        EXPECT_EQ("Deferred Depth", read.name) << c.name;
        if (c.drawsFallbackDepth)
        {
            EXPECT_GE(read.texel, 0) << c.name;
            EXPECT_LT(read.texel, 250) << c.name;
        }
    }

    for (int path : {3, 2})
    {
        camera->SetRenderingPath(path);
        for (bool clear : {false, true})
        {
            camera->SetClearStencilAfterLightingPass(clear);
            ASSERT_TRUE(harness.Frames(1)) << path;
            EXPECT_EQ(clear, GetLastDeferredShadingStats().stencilCleared) << path;
        }
    }
    camera->SetClearStencilAfterLightingPass(false);
    camera->RemoveAllCommandBuffers();
    buffer->Release();
    g_DepthRead = nullptr;
    camera->SetDepthTextureMode(sceneDepthMode);
    camera->SetRenderingPath(scenePath);
    dressed.Restore();
    EXPECT_TRUE(harness.Frames(1));
    EXPECT_FALSE(harness.AbortReason().has_value());
}

// The light pre-pass makes its light buffer on the first light: a render without lights binds a
// small "Fake Light Buffer" holding no light (white for low dynamic range, black for HDR) as
// "_LightBuffer"; with a light the camera-sized "Light Buffer" is bound instead.
TEST_F(DeferredShadingStartup, ALightPrePassWithoutLightsReadsAFakeLightBufferOfNoLight)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    namespace Garage = Manifest::Garage;
    Camera* camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
    ASSERT_NE(nullptr, crate);
    Material* lit = FindMaterial(Manifest::Materials::kLitCrate);
    ASSERT_NE(nullptr, lit);
    DressedCrate dressed(*crate, *lit);
    const int scenePath = camera->GetRenderingPath();
    const bool sceneHDR = camera->GetHDR();
    GraphicsSettings* graphics = FindGraphicsSettings();
    ASSERT_NE(nullptr, graphics);
    TierGraphicsSettings* tiers[] = {&graphics->m_TierSettings_Tier1, &graphics->m_TierSettings_Tier2, &graphics->m_TierSettings_Tier3};
    bool sceneTierHDR[3];
    for (int i = 0; i < 3; ++i)
        sceneTierHDR[i] = tiers[i]->useHDR;
    camera->SetRenderingPath(2);
    ASSERT_TRUE(harness.Frames(2));
    const Vector3f centre = crate->GetTransform().GetPosition();

    struct Case
    {
        const char* name;
        bool hdr;
        bool lamp;
        const char* buffer;
        int texel;
    };
    const Case cases[] = {{"no light, low dynamic range", false, false, "Fake Light Buffer", 255}, {"no light, HDR", true, false, "Fake Light Buffer", 0},
        {"a lamp, low dynamic range", false, true, "Light Buffer", -1}, {"a lamp, HDR", true, true, "Light Buffer", -1}};
    for (const Case& c : cases)
    {
        for (TierGraphicsSettings* tier : tiers)
            tier->useHDR = c.hdr;
        camera->SetHDR(c.hdr);
        Light lamp;
        lamp.SetType(kLightPoint);
        lamp.SetRange(3.0f);
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(centre + Vector3f(0.3f, 0.2f, -1.2f));
        lamp.SetMatricesFromTransform(at);
        lamp.SetEnabled(c.lamp);
        ASSERT_TRUE(harness.Frames(1)) << c.name;
        EXPECT_EQ(c.lamp ? 1 : 0, GetLastDeferredShadingStats().lights) << c.name;
        RenderTexture* normals = GetDeferredGBufferTexture(0);
        RenderTexture* buffer = GetDeferredGBufferTexture(1);
        ASSERT_NE(nullptr, normals) << c.name;
        ASSERT_NE(nullptr, buffer) << c.name;
        EXPECT_EQ(std::string(c.buffer), buffer->GetName()) << c.name;
        EXPECT_EQ(c.lamp ? normals->GetDataWidth() : 16, buffer->GetDataWidth()) << c.name;
        const ShaderPropertySheet::TextureBindingRecord* bound = GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID("_LightBuffer"));
        ASSERT_NE(nullptr, bound) << c.name;
        EXPECT_EQ(buffer->GetTextureID(), bound->texture) << c.name;
        if (c.texel >= 0)
        {
            const ColorRGBA32 texel = TexelOf(*buffer, 8, 8);
            EXPECT_EQ(c.texel, int(texel.r)) << c.name;
            EXPECT_EQ(c.texel, int(texel.g)) << c.name;
            EXPECT_EQ(c.texel, int(texel.b)) << c.name;
        }
        lamp.SetEnabled(false);
    }
    for (int i = 0; i < 3; ++i)
        tiers[i]->useHDR = sceneTierHDR[i];
    camera->SetHDR(sceneHDR);
    camera->SetRenderingPath(scenePath);
    dressed.Restore();
    EXPECT_TRUE(harness.Frames(1));
    EXPECT_FALSE(harness.AbortReason().has_value());
}

// Under deferred shading the objects drawn forward after the lights get no fog; the forward loop
// fogs them, and the scene's fog is on again after the fallback. The lit crate, lightmapped under
// a main light of bake class 1, is drawn by the fallback.
TEST_F(DeferredShadingStartup, DeferredShadingDrawsItsForwardObjectsWithoutFog)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    namespace Garage = Manifest::Garage;
    Camera* camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    GameObject* crate = FindSceneRoot(Garage::kCrates[1]);
    ASSERT_NE(nullptr, crate);
    Material* lit = FindMaterial(Manifest::Materials::kLitCrate);
    ASSERT_NE(nullptr, lit);
    DressedCrate dressed(*crate, *lit);
    const uint32_t sceneLightmap = dressed.renderer.GetLightmapIndices();
    dressed.renderer.SetLightmapIndices(0xFFFF0000u);
    Light sun;
    sun.SetType(kLightDirectional);
    sun.SetIntensity(0.5f);
    Matrix4x4f at(Matrix4x4f::identity);
    at.SetPosition(Vector3f(0, 5, -5));
    sun.SetMatricesFromTransform(at);
    sun.SetEnabled(true);
    SharedLightData& state = *sun.GetSharedState();
    state.baked = true;
    state.bakeType = 1;
    state.mixedLightingMode = 1;
    RenderSettings* settings = GetRenderSettingsPtr();
    ASSERT_NE(nullptr, settings);
    const bool sceneFog = settings->m_Fog;
    const int sceneFogMode = settings->m_FogMode;
    const ColorRGBAf sceneFogColour = settings->m_FogColor;
    const float sceneStart = settings->m_LinearFogStart, sceneEnd = settings->m_LinearFogEnd;
    const int scenePath = camera->GetRenderingPath();
    ASSERT_TRUE(harness.Frames(30));
    const Vector3f face = crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
    auto crateWith = [&](int path, bool fog) {
        camera->SetRenderingPath(path);
        settings->SetFogEnabled(fog);
        EXPECT_TRUE(harness.Frames(1));
        return PixelAt(plat::LastPresentedFrame(), *camera, face);
    };
    // Linear fog that reaches full red well before the crate.
    settings->m_FogMode = 1;
    settings->m_FogColor = ColorRGBAf(1, 0, 0, 1);
    settings->m_LinearFogStart = 0.0f;
    settings->m_LinearFogEnd = 0.5f;

    struct Case
    {
        const char* name;
        int path;
        bool fogged;
    };
    const Case cases[] = {{"forward", 1, true}, {"deferred shading", 3, false}};
    for (const Case& c : cases)
    {
        const uint32_t clear = crateWith(c.path, false);
        const uint32_t fogged = crateWith(c.path, true);
        if (c.path == 3)
        {
            EXPECT_GE(GetLastDeferredShadingStats().fallbackObjects, 1) << c.name;
        }
        EXPECT_EQ(c.fogged, !Near(clear, fogged)) << c.name << ": " << frameprobe::PixelHex(clear) << " without fog, " << frameprobe::PixelHex(fogged) << " with";
        EXPECT_TRUE(settings->m_Fog) << c.name;
    }
    settings->m_FogMode = sceneFogMode;
    settings->m_FogColor = sceneFogColour;
    settings->m_LinearFogStart = sceneStart;
    settings->m_LinearFogEnd = sceneEnd;
    settings->SetFogEnabled(sceneFog);
    sun.SetEnabled(false);
    dressed.renderer.SetLightmapIndices(sceneLightmap);
    dressed.Restore();
    camera->SetRenderingPath(scenePath);
    EXPECT_TRUE(harness.Frames(1));
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
