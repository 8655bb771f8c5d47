// The player on the default data set with a stereo device: the garage camera renders once per
// eye, each eye with its own view into its half of the screen, between the device's begin and
// end of that eye, and is as before afterwards; a shadowed light's map is drawn once for both eyes.
// A device that asks for single-pass instanced stereo gets the same two eye images from one
// render whose draws serve both eyes (on ES 2, without instancing, the eyes render one by one).
// The camera's legacy GUI layer is drawn once for each eye, in one pass as in a render per eye.
// In one pass the camera clears inside the stereo pass, each eye's viewport its half.
// Runs in a process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/effects/GUILayer.h"
#include "Runtime/Camera/effects/GUITexture.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/SharedBootTesting.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace camera_stereo_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::NearPixel;
using frameprobe::PixelHex;

constexpr float kHalfSeparation = 0.3f;

// Two eyes side by side, each drawn into its half of the screen.
class SideBySideStereo : public IVRModule
{
public:
    bool IsActive() const override { return true; }
    float GetAspect(const Camera& camera) const override { return camera.GetAspect() * 0.5f; }
    void BeginCamera(Camera& camera) override { events.push_back("camera " + std::to_string(camera.GetInstanceID())); }
    void GetEyeMatrices(const Camera& camera, int eye, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        Matrix4x4f shift;
        shift.SetTranslate(Vector3f(eye == 0 ? kHalfSeparation : -kHalfSeparation, 0, 0));
        view = shift * camera.GetWorldToCameraMatrix();
        projection.SetPerspective(camera.GetFov(), aspect, camera.GetNear(), camera.GetFar());
    }
    // A frustum that holds both eyes': the mono view, wider than both.
    void GetCullingMatrices(const Camera& camera, Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view = camera.GetWorldToCameraMatrix();
        projection.SetPerspective(camera.GetFov() * 1.5f, aspect * 3.0f, camera.GetNear(), camera.GetFar());
    }
    void BeginEye(Camera& camera, int eye, int stereoMode) override
    {
        events.push_back("begin " + std::to_string(eye) + (stereoMode != 0 ? " mode " + std::to_string(stereoMode) : ""));
        // One pass draws both halves: the whole width, each eye placed in its half by its draws.
        const float half = width * 0.5f;
        if (stereoMode == 2)
            camera.SetNormalizedViewportRect(Rectf(0, 0, width, 1));
        else
            camera.SetNormalizedViewportRect(eye == 0 ? Rectf(0, 0, half, 1) : Rectf(half, 0, half, 1));
    }
    void EndEye(Camera&, int eye) override { events.push_back("end " + std::to_string(eye)); }
    int GetStereoMode() const override { return mode; }

    float aspect = 1.0f;
    int mode = 0;
    // The part of the screen's width both eyes take.
    float width = 1.0f;
    std::vector<std::string> events;
};

// The pixels of two frames of one size that differ by more than a rounding step.
int DifferingPixels(const plat::CapturedFrame& a, const plat::CapturedFrame& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int differing = 0;
    for (uint32_t y = 0; y < a.height; ++y)
        for (uint32_t x = 0; x < a.width; ++x)
            if (!NearPixel(a.Pixel(x, y), b.Pixel(x, y), 2, false))
                ++differing;
    return differing;
}

// 16 by 16 pixels, blue in the lower half and green in the upper, clamped.
Texture2D* MakeHalvesTexture()
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    texture->InitTexture(16, 16, 4, 0, 1, -1, nullptr, 2);
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(y < 8 ? ColorRGBA32(0, 0, 255, 255) : ColorRGBA32(0, 255, 0, 255));
    texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    texture->SetWrapMode(1);
    texture->Apply(false, false);
    return texture;
}

// The device's single-pass stereo mode and eye viewports at each clear the OpenGL ES device sends.
struct StereoClear
{
    int mode;
    RectInt eyes[2];
};
std::vector<StereoClear> s_Clears;
void (*s_RealClear)(uint32_t) = nullptr;

void RecordClear(uint32_t mask)
{
    SinglePassStereoState& state = GetGfxDevice().GetSinglePassStereoState();
    s_Clears.push_back({GetGfxDevice().GetSinglePassStereo(), {state.GetEyeViewport(0), state.GetEyeViewport(1)}});
    s_RealClear(mask);
}

// One frame with the stereo module in the mode (0 a render per eye, 2 single-pass instanced):
// the events of the camera's render from its begin on, and the frame.
plat::CapturedFrame StereoFrame(plat::testing::LifecycleHarness& harness, SideBySideStereo& stereo, const Camera& camera, int mode,
    std::vector<std::string>& events)
{
    stereo.events.clear();
    stereo.mode = mode;
    SetVRModule(&stereo);
    EXPECT_TRUE(harness.Frames(1));
    SetVRModule(nullptr);
    stereo.mode = 0;
    const std::string begun = "camera " + std::to_string(camera.GetInstanceID());
    events.assign(std::find(stereo.events.begin(), stereo.events.end(), begun), stereo.events.end());
    return plat::LastPresentedFrame();
}

// The engine starts once per process: the cases share one boot of the data set and its garage
// camera. Each case installs the side-by-side stereo module for the frames it draws in stereo;
// TearDown takes it away and puts back what the case changed.
class CameraStereoStartup : public SharedBootSuite<CameraStereoStartup>
{
    friend class SharedBootSuite<CameraStereoStartup>;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(Booted());
        m_Stereo.aspect = s_MonoAspect * 0.5f;
        m_TimeScale = GetTimeManager().GetTimeScale();
    }

    void TearDown() override
    {
        if (!s_Ready)
            return;
        SetVRModule(nullptr);
        GetTimeManager().SetTimeScale(m_TimeScale);
        if (m_Sun != nullptr)
        {
            m_Sun->SetEnabled(false);
            m_Sun.reset();
            GetRenderSettingsPtr()->m_AmbientSkyColor = m_SceneAmbient;
            for (const auto& [renderer, material] : m_SceneMaterials)
                RendererSetMaterial(*renderer, material);
            m_SceneMaterials.clear();
        }
    }

    static void Prepare()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        plat::testing::LifecycleHarness& harness = *s_Harness;
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        s_Eye = FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, s_Eye);
        s_Camera = s_Eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, s_Camera);
        s_TopCrate = FindSceneRoot(Manifest::Garage::kCrates[2]);
        ASSERT_NE(nullptr, s_TopCrate);
        s_Viewport = s_Camera->GetNormalizedViewportRect();
        s_MonoAspect = s_Camera->GetAspect();
        s_Ready = true;
    }

    // The event the camera's render begins with.
    static std::string Begun() { return "camera " + std::to_string(s_Camera->GetInstanceID()); }

    // Eyes of whole pixels: an even width of the screen, as a single-pass target has; the scene
    // holds still meanwhile.
    void HoldStillWithEvenEyes(const plat::CapturedFrame& frame)
    {
        GetTimeManager().SetTimeScale(0.0f);
        m_Stereo.width = float(frame.width & ~1u) / float(frame.width);
        ASSERT_TRUE(s_Harness->Frames(2));
    }
    void MoveOn()
    {
        GetTimeManager().SetTimeScale(m_TimeScale);
        m_Stereo.width = 1.0f;
    }

    // A shadowed sun over the stack in the lit material, without ambient light, the crates
    // settled.
    void DressShadowScene()
    {
        Material* lit = frameprobe::FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, lit);
        RenderSettings* settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, settings);
        m_Ground = FindSceneRoot(Manifest::Garage::kGround)->QueryComponent<MeshRenderer>();
        std::vector<MeshRenderer*> renderers {m_Ground};
        for (const char* name : Manifest::Garage::kCrates)
            renderers.push_back(FindSceneRoot(name)->QueryComponent<MeshRenderer>());
        m_Sun = std::make_unique<Light>();
        for (MeshRenderer* renderer : renderers)
        {
            PPtr<Material> scene;
            scene.SetInstanceID(renderer->GetMaterial(0));
            m_SceneMaterials.emplace_back(renderer, scene);
            RendererSetMaterial(*renderer, lit);
        }
        m_SceneAmbient = settings->m_AmbientSkyColor;
        settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
        ASSERT_TRUE(s_Harness->Frames(60));
        m_Base = FindSceneRoot(Manifest::Garage::kCrates[0])->GetTransform().GetPosition();
        m_GroundTop = m_Ground->GetWorldAABB().m_Center.y + m_Ground->GetWorldAABB().m_Extent.y;
        m_Sun->SetType(kLightDirectional);
        m_Sun->SetShadowType(1);
        Quaternionf turn;
        ASSERT_TRUE(LookRotationToQuaternion(Normalize(Vector3f(0.5f, -1.0f, 0.0f)), Vector3f(0, 0, 1), turn));
        Matrix4x4f transform(Matrix4x4f::identity);
        transform.SetTR(Vector3f(0, 10, 0), turn);
        m_Sun->SetMatricesFromTransform(transform);
        m_Sun->SetEnabled(true);
    }

    static inline GameObject* s_Eye = nullptr;
    static inline Camera* s_Camera = nullptr;
    static inline GameObject* s_TopCrate = nullptr;
    static inline Rectf s_Viewport;
    static inline float s_MonoAspect = 1.0f;
    SideBySideStereo m_Stereo;
    float m_TimeScale = 1.0f;
    std::unique_ptr<Light> m_Sun;
    std::vector<std::pair<MeshRenderer*, PPtr<Material>>> m_SceneMaterials;
    ColorRGBAf m_SceneAmbient;
    MeshRenderer* m_Ground = nullptr;
    Vector3f m_Base;
    float m_GroundTop = 0;
};

// A render per eye: each eye's begin and end after the camera's; the crate's face is where each
// eye's matrices put it, in that eye's half; then the camera is mono again, with the viewport,
// view and aspect as before.
TEST_F(CameraStereoStartup, EachEyeRendersWithItsViewIntoItsHalfAndTheCameraIsMonoAgainAfter)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = s_Camera;
    SideBySideStereo& stereo = m_Stereo;
    SetVRModule(&stereo);
    ASSERT_TRUE(harness.Frames(1));
    SetVRModule(nullptr);
    const plat::CapturedFrame frame = plat::LastPresentedFrame();

    const std::string begun = Begun();
    auto at = std::find(stereo.events.begin(), stereo.events.end(), begun);
    ASSERT_NE(stereo.events.end(), at);
    ASSERT_GE(stereo.events.end() - at, 5);
    EXPECT_EQ((std::vector<std::string> {begun, "begin 0", "end 0", "begin 1", "end 1"}), std::vector<std::string>(at, at + 5));

    const Vector3f crateFront = s_TopCrate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
    const uint32_t crate = frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
    int columns[2] = {0, 0};
    for (int e = 0; e < 2; ++e)
    {
        Matrix4x4f view, projection;
        stereo.GetEyeMatrices(*camera, e, view, projection);
        const Vector3f clip = (projection * view).PerspectiveMultiplyPoint3(crateFront);
        const float half = float(frame.width) * 0.5f;
        const int x = int((clip.x * 0.5f + 0.5f) * half + (e == 0 ? 0.0f : half));
        const int y = int(frame.height) - 1 - int((clip.y * 0.5f + 0.5f) * float(frame.height));
        columns[e] = x;
        const uint32_t pixel = frame.Pixel(uint32_t(x), uint32_t(y));
        EXPECT_TRUE(NearPixel(crate, pixel, 2, false)) << "eye " << e << ": " << PixelHex(pixel);
    }
    // The left eye sits left of the right one by more than half the screen minus the shift.
    EXPECT_LT(columns[0], int(frame.width) / 2);
    EXPECT_GE(columns[1], int(frame.width) / 2);

    EXPECT_EQ(s_Viewport.x, camera->GetNormalizedViewportRect().x);
    EXPECT_EQ(s_Viewport.width, camera->GetNormalizedViewportRect().width);
    EXPECT_TRUE(camera->IsViewImplicit());
    EXPECT_FLOAT_EQ(s_MonoAspect, camera->GetAspect());
    EXPECT_FALSE(camera->IsStereoRenderInProgress());
    ASSERT_TRUE(harness.Frames(1));
}

// Single pass: one culling and one render for both eyes (each draw instanced once per eye) give
// the eye images of the render per eye; without instancing the eyes render one by one as before.
// The camera's clear is inside its stereo pass, each eye's viewport its half of the camera's
// rectangle (the other cameras clear in mono). Afterwards the device is out of stereo.
TEST_F(CameraStereoStartup, SinglePassRendersBothEyesInOneInstancedPassAsTheRenderPerEyeDoes)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = s_Camera;
    SideBySideStereo& stereo = m_Stereo;
    ASSERT_TRUE(harness.Frames(1));
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    HoldStillWithEvenEyes(frame);
    ASSERT_FALSE(HasFatalFailure());
    const bool instancing = (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) != 0 && GetGraphicsCaps().gles.hasUniformBuffers;
    std::vector<std::string> multiEvents, singleEvents;
    const plat::CapturedFrame multi = StereoFrame(harness, stereo, *camera, 0, multiEvents);
    GLESCallLayer* layer = static_cast<GfxDeviceGLES&>(GetRealGfxDevice()).GetCallLayer();
    ASSERT_NE(nullptr, layer);
    s_Clears.clear();
    s_RealClear = reinterpret_cast<void (*)(uint32_t)>(layer->GetEntryPoint(kGL_glClear));
    layer->SetEntryPoint(kGL_glClear, reinterpret_cast<void*>(&RecordClear));
    const plat::CapturedFrame single = StereoFrame(harness, stereo, *camera, 2, singleEvents);
    layer->SetEntryPoint(kGL_glClear, reinterpret_cast<void*>(s_RealClear));
    const int stereoWidth = int(frame.width & ~1u), eyeHalf = stereoWidth / 2;
    std::vector<StereoClear> inStereo;
    for (const StereoClear& clear : s_Clears)
        if (clear.mode != 0)
            inStereo.push_back(clear);
    EXPECT_EQ(instancing, !inStereo.empty());
    for (const StereoClear& clear : inStereo)
    {
        EXPECT_EQ(2, clear.mode);
        EXPECT_EQ((RectInt {0, 0, eyeHalf, int(frame.height)}), clear.eyes[0]);
        EXPECT_EQ((RectInt {eyeHalf, 0, eyeHalf, int(frame.height)}), clear.eyes[1]);
    }
    const std::string begun = Begun();
    const std::vector<std::string> expected = instancing ? std::vector<std::string> {begun, "begin 0 mode 2", "end 0"}
                                                         : std::vector<std::string> {begun, "begin 0", "end 0", "begin 1", "end 1"};
    ASSERT_GE(singleEvents.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(singleEvents.begin(), singleEvents.begin() + std::ptrdiff_t(expected.size())));
    EXPECT_EQ(0, DifferingPixels(multi, single));
    MoveOn();
    EXPECT_EQ(s_Viewport.width, camera->GetNormalizedViewportRect().width);
    EXPECT_FLOAT_EQ(s_MonoAspect, camera->GetAspect());
    EXPECT_EQ(0, GetGfxDevice().GetSinglePassStereo());
    EXPECT_EQ(3, GetGfxDevice().GetSinglePassStereoEyeMask());
    ASSERT_TRUE(harness.Frames(1));
}

// A GUI texture on the camera's GUI layer: each eye shows it in the middle of its own half, 40
// pixels square, in one pass as in the render per eye (not once across both).
TEST_F(CameraStereoStartup, AGUITextureShowsInTheMiddleOfEachEyesHalfInOnePassAsPerEye)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = s_Camera;
    GameObject* eye = s_Eye;
    SideBySideStereo& stereo = m_Stereo;
    ASSERT_TRUE(harness.Frames(1));
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    GUITexture* element = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        ASSERT_NE(nullptr, AddComponent(*eye, TypeOf<GUILayer>()));
        GameObject& holder = CreateGameObjectWithComponents("StereoGUITexture", "Transform", "GUITexture", nullptr);
        element = holder.QueryComponent<GUITexture>();
        ASSERT_NE(nullptr, element);
        holder.GetTransform().SetPosition(Vector3f(0.5f, 0.5f, 0));
        holder.GetTransform().SetLocalScale(Vector3f(0, 0, 1));
        element->SetPixelInset(Rectf(-20, -20, 40, 40));
        element->SetTexture(MakeHalvesTexture());
    }));
    ASSERT_NE(nullptr, element);
    HoldStillWithEvenEyes(frame);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> guiEvents;
    const plat::CapturedFrame multiGUI = StereoFrame(harness, stereo, *camera, 0, guiEvents);
    const plat::CapturedFrame singleGUI = StereoFrame(harness, stereo, *camera, 2, guiEvents);
    EXPECT_EQ(0, DifferingPixels(multiGUI, singleGUI));
    const int eyeWidth = int(frame.width & ~1u) / 2;
    for (const plat::CapturedFrame* shown : {&multiGUI, &singleGUI})
        for (int e = 0; e < 2; ++e)
        {
            const int cx = e * eyeWidth + eyeWidth / 2, cy = int(shown->height) / 2;
            const auto at = [&](int x, int y) { return shown->Pixel(uint32_t(x), shown->height - 1 - uint32_t(y)); };
            EXPECT_TRUE(NearPixel(0x0000FFFFu, at(cx, cy - 10), 4)) << "eye " << e << ": " << PixelHex(at(cx, cy - 10));
            EXPECT_TRUE(NearPixel(0x00FF00FFu, at(cx, cy + 10), 4)) << "eye " << e << ": " << PixelHex(at(cx, cy + 10));
            EXPECT_FALSE(NearPixel(0x0000FFFFu, at(cx - 24, cy - 10), 40)) << "eye " << e << ": " << PixelHex(at(cx - 24, cy - 10));
        }
    MoveOn();
    ASSERT_TRUE(harness.Step([&] {
        DestroyGameObjectHierarchy(element->GetGameObject());
        eye->QueryComponent<GUILayer>()->SetEnabled(false);
    }));
    ASSERT_TRUE(harness.Frames(1));
}

// Each camera that sees the sun draws its map once a frame, in mono as in stereo. With cascaded
// maps the sun's shadow is collected over the screen. Outside stereo the opaque loop's mask goes
// into the cache and the transparent loop takes it from there (one mask per map); in stereo the
// cache keeps the map, and each loop of each eye collects its own mask.
TEST_F(CameraStereoStartup, WithCascadedMapsEachLoopOfEachEyeCollectsItsOwnShadowMask)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    DressShadowScene();
    ASSERT_FALSE(HasFatalFailure());
    GraphicsSettings& graphics = GetGraphicsSettings();
    TierGraphicsSettings* tiers[3] = {&graphics.m_TierSettings_Tier1, &graphics.m_TierSettings_Tier2, &graphics.m_TierSettings_Tier3};
    bool savedCascades[3];
    for (int i = 0; i < 3; ++i)
    {
        savedCascades[i] = tiers[i]->useCascadedShadowMaps;
        tiers[i]->useCascadedShadowMaps = true;
    }
    ASSERT_TRUE(harness.Frames(1));
    const int maps = GetRenderedShadowMapCount(), masks = GetCollectedShadowMaskCount();
    ASSERT_TRUE(harness.Frames(1));
    const int monoMaps = GetRenderedShadowMapCount() - maps, monoMasks = GetCollectedShadowMaskCount() - masks;
    EXPECT_GE(monoMasks, 1);
    EXPECT_EQ(monoMaps, monoMasks);
    SetVRModule(&m_Stereo);
    ASSERT_TRUE(harness.Frames(1));
    const int stereoMaps = GetRenderedShadowMapCount(), stereoMasks = GetCollectedShadowMaskCount();
    const int taken = GetRenderBufferManager().GetTakenCount();
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(monoMaps, GetRenderedShadowMapCount() - stereoMaps);
    // The scene camera renders both eyes: each of its two loops collects for each eye, four masks
    // where mono made one; the other camera stays mono. Each loop's mask goes back to the pool
    // with the loop.
    EXPECT_EQ(monoMasks + 3, GetCollectedShadowMaskCount() - stereoMasks);
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    SetVRModule(nullptr);
    for (int i = 0; i < 3; ++i)
        tiers[i]->useCascadedShadowMaps = savedCascades[i];
}

// The first eye draws the shadow map, the second takes it from the camera's shadow-map cache, and
// both see the stack's shadow on the ground beside it. In one pass the map is drawn once too, in
// mono, and both eyes see the same shadow: the receivers sample the map itself there (the
// screen-space collector draws no eye per instance), which differs from the per-eye screen-space
// mask by a few grazing pixels. Mono again, the cache went with the stereo render, and the next
// render draws its own.
TEST_F(CameraStereoStartup, BothEyesSeeTheShadowOfAMapDrawnOnceForThem)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = s_Camera;
    SideBySideStereo& stereo = m_Stereo;
    DressShadowScene();
    ASSERT_FALSE(HasFatalFailure());
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    const int monoBefore = GetRenderedShadowMapCount();
    ASSERT_TRUE(harness.Frames(1));
    const int monoDrawn = GetRenderedShadowMapCount() - monoBefore;
    EXPECT_GE(monoDrawn, 1);
    SetVRModule(&stereo);
    const int drawnBefore = GetRenderedShadowMapCount();
    ASSERT_TRUE(harness.Frames(1));
    const int drawn = GetRenderedShadowMapCount() - drawnBefore;
    SetVRModule(nullptr);
    const plat::CapturedFrame shadowed = plat::LastPresentedFrame();
    EXPECT_EQ(monoDrawn, drawn);
    HoldStillWithEvenEyes(frame);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> shadowedEvents;
    const plat::CapturedFrame multiShadowed = StereoFrame(harness, stereo, *camera, 0, shadowedEvents);
    const int singleBefore = GetRenderedShadowMapCount();
    const plat::CapturedFrame singleShadowed = StereoFrame(harness, stereo, *camera, 2, shadowedEvents);
    EXPECT_EQ(monoDrawn, GetRenderedShadowMapCount() - singleBefore);
    EXPECT_LE(DifferingPixels(multiShadowed, singleShadowed), int(frame.width * frame.height / 1000));
    MoveOn();
    const float blackChannels[4] = {0, 0, 0, 1};
    const uint32_t black = frameprobe::PackColour(blackChannels);
    for (int e = 0; e < 2; ++e)
    {
        Matrix4x4f view, projection;
        stereo.GetEyeMatrices(*camera, e, view, projection);
        auto pixelOf = [&](const Vector3f& point) {
            const Vector3f clip = (projection * view).PerspectiveMultiplyPoint3(point);
            const float half = float(shadowed.width) * 0.5f;
            const int x = int((clip.x * 0.5f + 0.5f) * half + (e == 0 ? 0.0f : half));
            const int y = int(shadowed.height) - 1 - int((clip.y * 0.5f + 0.5f) * float(shadowed.height));
            return shadowed.Pixel(uint32_t(x), uint32_t(y));
        };
        const uint32_t inShadow = pixelOf(Vector3f(m_Base.x + 1.1f, m_GroundTop, m_Base.z));
        const uint32_t litGround = pixelOf(Vector3f(m_Base.x + 3.0f, m_GroundTop, m_Base.z));
        EXPECT_TRUE(NearPixel(black, inShadow, 3, false)) << "eye " << e << ": " << PixelHex(inShadow);
        EXPECT_FALSE(NearPixel(black, litGround, 8, false)) << "eye " << e << ": " << PixelHex(litGround);
    }
    const int againBefore = GetRenderedShadowMapCount();
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(monoDrawn, GetRenderedShadowMapCount() - againBefore);
}
}
}
