// The player on the default data set with a crate of the garage turned into a shiny sphere: without probes it shows
// the scene's default reflection (none: black); a baked probe around it shows its cubemap; a
// realtime probe renders its surroundings through the hidden probe camera, all at once or a face
// a frame, and the sphere shows them (a block behind the camera that only the probe sees); a probe too small in resolution is raised to the minimum with its message; a
// deferred camera (OpenGL ES 3) shows the probes through its deferred reflections, the more important one on top. Runs in a
// process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/deferred/DeferredRenderLoop.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/SharedBootTesting.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace reflection_probes_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;
using frameprobe::PixelAt;

// What the realtime GI's readiness test answers while the test holds it.
bool s_GIReady = false;
bool GIReady()
{
    return s_GIReady;
}

Cubemap* MakeSolidCube(const ColorRGBA32& colour)
{
    Cubemap* cube = CreateObjectOfType<Cubemap>();
    cube->Reset();
    cube->InitTexture(4, 4, 4, 0, 6, 1, nullptr, 0);
    for (int face = 0; face < 6; ++face)
    {
        ImageReference image;
        if (cube->GetWritableImageReference(image, face, 0))
            image.ClearImage(colour, 3);
    }
    cube->UploadTexture();
    return cube;
}

// A UV sphere of radius 0.5 with outward normals, each triangle wound clockwise seen from
// outside, as the engine's front faces are.
Mesh& MakeSphereMesh()
{
    constexpr int kRings = 16;
    constexpr int kSegments = 24;
    constexpr float kPi = 3.14159265358979f;
    std::vector<Vector3f> positions, normals;
    for (int ring = 0; ring <= kRings; ++ring)
    {
        const float theta = kPi * float(ring) / float(kRings);
        for (int segment = 0; segment <= kSegments; ++segment)
        {
            const float phi = 2.0f * kPi * float(segment) / float(kSegments);
            const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            normals.push_back(n);
            positions.push_back(n * 0.5f);
        }
    }
    std::vector<uint32_t> triangles;
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vector3f& pa = positions[a];
        const Vector3f& pb = positions[b];
        const Vector3f& pc = positions[c];
        if (Magnitude(Cross(pb - pa, pc - pa)) < 1e-7f)
            return;
        if (Dot(Cross(pb - pa, pc - pa), pa + pb + pc) > 0.0f)
            std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int segment = 0; segment < kSegments; ++segment)
        {
            const uint32_t i0 = uint32_t(ring * (kSegments + 1) + segment);
            const uint32_t i1 = i0 + 1;
            const uint32_t i2 = i0 + uint32_t(kSegments + 1);
            const uint32_t i3 = i2 + 1;
            add(i0, i2, i1);
            add(i1, i2, i3);
        }
    Mesh& mesh = *CreateObjectOfType<Mesh>();
    mesh.SetName("ShinySphere");
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetNormals(normals.data(), uint32_t(normals.size()));
    mesh.SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, true);
    return mesh;
}

// Within a few steps: on OpenGL ES 2 the sphere's reflection comes out up to 3% darker.
bool Near(uint32_t pixel, int r, int g, int b)
{
    const int pr = int(pixel >> 24), pg = int((pixel >> 16) & 255), pb = int((pixel >> 8) & 255);
    return std::abs(pr - r) <= 10 && std::abs(pg - g) <= 10 && std::abs(pb - b) <= 10;
}

// The engine starts once per process: the cases share one boot of the data set, with the garage's
// first crate turned into a shiny sphere that uses the probes around it. Each case adds the probes
// it needs; TearDown takes them away and puts the quality level back.
class ReflectionProbesStartup : public SharedBootSuite<ReflectionProbesStartup>
{
    friend class SharedBootSuite<ReflectionProbesStartup>;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(Booted());
    }

    void TearDown() override
    {
        if (!s_Ready)
            return;
        GetReflectionProbes().RemoveProbe(m_Realtime);
        GetReflectionProbes().RemoveProbe(m_Baked);
        GetQualitySettings().SetCurrentIndex(s_SavedLevel);
    }

    static void Prepare()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        plat::testing::LifecycleHarness& harness = *s_Harness;
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        s_Eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, s_Eye);
        s_Camera = s_Eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, s_Camera);
        s_Crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, s_Crate);
        MeshRenderer* renderer = s_Crate->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, renderer);
        // The shiny object is a sphere: the probe's reflection over a curved surface.
        MeshFilter* filter = s_Crate->QueryComponent<MeshFilter>();
        ASSERT_NE(nullptr, filter);
        filter->SetSharedMesh(MakeSphereMesh().GetInstanceID());
        Shader* shader = GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kReflectiveProbe));
        ASSERT_NE(nullptr, shader);
        RendererSetMaterial(*renderer, Material::CreateMaterial(shader, 0));
        renderer->SetReflectionProbeUsage(1);
        // Realtime probes render only on a quality level that allows them.
        QualitySettings& quality = GetQualitySettings();
        s_SavedLevel = quality.GetCurrentIndex();
        for (size_t i = 0; i < quality.GetLevels().size() && s_RealtimeLevel < 0; ++i)
            if (quality.GetLevels()[i].realtimeReflectionProbes)
                s_RealtimeLevel = int(i);
        ASSERT_GE(s_RealtimeLevel, 0);
        s_Ready = true;
    }

    // The point of the sphere facing the camera: there it reflects the view straight back.
    static uint32_t Front()
    {
        const Vector3f centre = s_Crate->GetTransform().GetPosition();
        return PixelAt(plat::LastPresentedFrame(), *s_Camera, centre + Normalize(s_Eye->GetTransform().GetPosition() - centre) * 0.5f);
    }

    // A baked probe around the crate: its cubemap, orange on every side.
    void AddBaked()
    {
        m_Baked.gameObject = s_Crate;
        m_Baked.boxSize = Vector3f(4, 4, 4);
        m_Baked.bakedTexture = MakeSolidCube(ColorRGBA32(255, 128, 0, 255));
        GetReflectionProbes().AddProbe(m_Baked);
    }

    // A realtime probe of more importance around the crate, its resolution below the minimum,
    // capturing a backdrop of the colour with nothing culled in.
    void AddRealtime(const ColorRGBAf& backdrop)
    {
        m_Realtime.gameObject = s_Crate;
        m_Realtime.mode = ReflectionProbe::kModeRealtime;
        m_Realtime.refreshMode = 2;
        m_Realtime.importance = 2;
        m_Realtime.resolution = 8;
        m_Realtime.boxSize = Vector3f(4, 4, 4);
        m_Realtime.clearFlags = 2;
        m_Realtime.backgroundColor = backdrop;
        m_Realtime.cullingMask = 0;
        GetReflectionProbes().AddProbe(m_Realtime);
    }

    // The realtime probe refreshed all at once on the realtime level.
    void RefreshRealtime()
    {
        GetQualitySettings().SetCurrentIndex(s_RealtimeLevel);
        GetReflectionProbes().RenderProbe(m_Realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
        ASSERT_TRUE(s_Harness->Frames(2));
        GetQualitySettings().SetCurrentIndex(s_SavedLevel);
    }

    static inline GameObject* s_Eye = nullptr;
    static inline Camera* s_Camera = nullptr;
    static inline GameObject* s_Crate = nullptr;
    static inline int s_SavedLevel = 0;
    static inline int s_RealtimeLevel = -1;
    ReflectionProbe m_Baked;
    ReflectionProbe m_Realtime;
};

// No probe and no default reflection: the black cube.
TEST_F(ReflectionProbesStartup, WithoutProbesTheSphereShowsTheBlackDefaultReflection)
{
    ASSERT_TRUE(s_Harness->Frames(1));
    const uint32_t unlit = Front();
    EXPECT_TRUE(Near(unlit, 0, 0, 0)) << frameprobe::PixelHex(unlit);
}

TEST_F(ReflectionProbesStartup, ABakedProbeShowsItsCubemap)
{
    AddBaked();
    ASSERT_TRUE(s_Harness->Frames(1));
    const uint32_t orange = Front();
    EXPECT_TRUE(Near(orange, 255, 128, 0)) << frameprobe::PixelHex(orange);
}

// A realtime probe of more importance renders its surroundings: a green backdrop with nothing
// culled in, so every face is green; only on a quality level that allows realtime probes, and at
// the minimum resolution, with a message.
TEST_F(ReflectionProbesStartup, ARealtimeProbeRendersOnItsLevelAtTheMinimumResolutionOverTheBakedOne)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ReflectionProbes& probes = GetReflectionProbes();
    QualitySettings& quality = GetQualitySettings();
    AddBaked();
    ScopedLogCapture logs;
    AddRealtime(ColorRGBAf(0, 1, 0, 0.3f));
    probes.RenderProbe(m_Realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
    EXPECT_EQ(1u, probes.GetPendingRequestCount());
    // Not on this level: the request waits.
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(quality.GetCurrent().realtimeReflectionProbes ? 0u : 1u, probes.GetPendingRequestCount());
    quality.SetCurrentIndex(s_RealtimeLevel);
    ASSERT_TRUE(harness.Frames(2));
    quality.SetCurrentIndex(s_SavedLevel);
    EXPECT_EQ(0u, probes.GetPendingRequestCount());
    EXPECT_TRUE(m_Realtime.realtimeValid);
    EXPECT_FALSE(m_Realtime.refreshing);
    const std::vector<std::string> messages = logs.Messages();
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(),
                                  std::string("The minimum cubemap resolution is 16. The reflection probe '") + s_Crate->GetName() +
                                      "' will use this resolution instead when baking the cubemap."));
    RenderTexture* captured = dynamic_cast<RenderTexture*>(Object::IDToPointer(probes.GetProbeTexture(m_Realtime)));
    ASSERT_NE(nullptr, captured);
    EXPECT_EQ(16, captured->GetRenderTextureDesc().width);
    const uint32_t green = Front();
    EXPECT_TRUE(Near(green, 0, 255, 0)) << frameprobe::PixelHex(green);
}

// Face by face: one request a frame, six faces, the filter and the finish; the sphere shows the
// new capture once the last has run.
TEST_F(ReflectionProbesStartup, AProbeRefreshedFaceByFaceShowsItsNewCaptureOnceTheLastFaceHasRun)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ReflectionProbes& probes = GetReflectionProbes();
    QualitySettings& quality = GetQualitySettings();
    AddBaked();
    AddRealtime(ColorRGBAf(0, 1, 0, 0.3f));
    RefreshRealtime();
    quality.SetCurrentIndex(s_RealtimeLevel);
    m_Realtime.backgroundColor = ColorRGBAf(0, 0, 1, 1);
    probes.RenderProbe(m_Realtime, ReflectionProbe::kIndividualFaces, nullptr, false);
    EXPECT_EQ(8u, probes.GetPendingRequestCount());
    ASSERT_TRUE(harness.Frames(3));
    EXPECT_EQ(5u, probes.GetPendingRequestCount());
    EXPECT_TRUE(m_Realtime.refreshing);
    ASSERT_TRUE(harness.Frames(6));
    EXPECT_EQ(0u, probes.GetPendingRequestCount());
    EXPECT_FALSE(m_Realtime.refreshing);
    quality.SetCurrentIndex(s_SavedLevel);
    const uint32_t blue = Front();
    EXPECT_TRUE(Near(blue, 0, 0, 255)) << frameprobe::PixelHex(blue);
}

// Its surroundings: with every layer the probe captures the scene around the sphere; a block in
// the cart's red set up behind the camera, out of its view, is what the sphere's front reflects,
// and with the block gone the blue backdrop is back.
TEST_F(ReflectionProbesStartup, ARealtimeProbeCapturesWhatSurroundsTheSphereOutOfTheCamerasView)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ReflectionProbes& probes = GetReflectionProbes();
    QualitySettings& quality = GetQualitySettings();
    AddBaked();
    AddRealtime(ColorRGBAf(0, 0, 1, 1));
    RefreshRealtime();
    Material* red = frameprobe::FindMaterial("Cart");
    ASSERT_NE(nullptr, red);
    GameObject& block = CreateGameObjectWithComponents("Backdrop", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    const Vector3f centre = s_Crate->GetTransform().GetPosition();
    const Vector3f toEye = Normalize(s_Eye->GetTransform().GetPosition() - centre);
    block.GetTransform().SetPosition(s_Eye->GetTransform().GetPosition() + toEye * 3.0f);
    block.GetTransform().SetLocalScale(Vector3f(8, 8, 8));
    GameObject* other = FindSceneRoot(Manifest::Garage::kCrates[1]);
    ASSERT_NE(nullptr, other);
    block.QueryComponent<MeshFilter>()->SetSharedMesh(other->QueryComponent<MeshFilter>()->GetSharedMeshID());
    MeshRenderer& blockRenderer = *block.QueryComponent<MeshRenderer>();
    blockRenderer.UpdateCachedMesh();
    RendererSetMaterial(blockRenderer, red);
    // The probe stands at the sphere's centre: the capture sees past the sphere's inside.
    m_Realtime.cullingMask = 0xFFFFFFFFu;
    quality.SetCurrentIndex(s_RealtimeLevel);
    probes.RenderProbe(m_Realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_FALSE(m_Realtime.refreshing);
    const uint32_t reflected = Front();
    EXPECT_TRUE(Near(reflected, 204, 51, 26)) << frameprobe::PixelHex(reflected);
    DestroyGameObjectHierarchy(block);
    probes.RenderProbe(m_Realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
    ASSERT_TRUE(harness.Frames(2));
    quality.SetCurrentIndex(s_SavedLevel);
    const uint32_t backdrop = Front();
    EXPECT_TRUE(Near(backdrop, 0, 0, 255)) << frameprobe::PixelHex(backdrop);
}

// The probes refresh after the cameras with target textures and before the display's: a refresh
// asked for before a frame shows in that frame's picture.
TEST_F(ReflectionProbesStartup, ARefreshAskedForBeforeAFrameShowsInThatFrame)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ReflectionProbes& probes = GetReflectionProbes();
    QualitySettings& quality = GetQualitySettings();
    AddBaked();
    AddRealtime(ColorRGBAf(0, 1, 0, 1));
    RefreshRealtime();
    m_Realtime.backgroundColor = ColorRGBAf(0, 0, 1, 1);
    quality.SetCurrentIndex(s_RealtimeLevel);
    probes.RenderProbe(m_Realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
    ASSERT_TRUE(harness.Frames(1));
    quality.SetCurrentIndex(s_SavedLevel);
    EXPECT_FALSE(m_Realtime.refreshing);
    const uint32_t blue = Front();
    EXPECT_TRUE(Near(blue, 0, 0, 255)) << frameprobe::PixelHex(blue);
}

// A probe rendered on awake waits for realtime GI to have its outputs; one rendered on request
// does not.
TEST_F(ReflectionProbesStartup, AProbeRenderedOnAwakeWaitsForRealtimeGIAndOneOnRequestDoesNot)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ReflectionProbes& probes = GetReflectionProbes();
    QualitySettings& quality = GetQualitySettings();
    AddBaked();
    AddRealtime(ColorRGBAf(0, 0, 1, 1));
    const RealtimeGIReadinessTest savedTest = GetReflectionProbeGIReadinessTest();
    ASSERT_NE(nullptr, savedTest);
    s_GIReady = false;
    SetReflectionProbeGIReadinessTest(&GIReady);
    ReflectionProbe awake;
    awake.gameObject = s_Crate;
    awake.mode = ReflectionProbe::kModeRealtime;
    awake.refreshMode = 0;
    awake.resolution = 16;
    awake.boxSize = Vector3f(0.1f, 0.1f, 0.1f);
    awake.clearFlags = 2;
    awake.cullingMask = 0;
    quality.SetCurrentIndex(s_RealtimeLevel);
    probes.AddProbe(awake);
    EXPECT_EQ(1u, probes.GetPendingRequestCount());
    probes.RenderProbe(m_Realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_FALSE(m_Realtime.refreshing);
    EXPECT_EQ(1u, probes.GetPendingRequestCount());
    EXPECT_TRUE(awake.refreshing);
    EXPECT_FALSE(awake.realtimeValid);
    s_GIReady = true;
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(0u, probes.GetPendingRequestCount());
    EXPECT_TRUE(awake.realtimeValid);
    quality.SetCurrentIndex(s_SavedLevel);
    probes.RemoveProbe(awake);
    SetReflectionProbeGIReadinessTest(savedTest);
}

// With no reflection bounce an all-at-once refresh renders nothing and leaves the probe free to
// refresh again: the sphere keeps the blue backdrop until a bounce is back.
TEST_F(ReflectionProbesStartup, WithoutAReflectionBounceARefreshRendersNothingAndTheProbeMayRefreshAgain)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ReflectionProbes& probes = GetReflectionProbes();
    QualitySettings& quality = GetQualitySettings();
    AddBaked();
    AddRealtime(ColorRGBAf(0, 0, 1, 1));
    RefreshRealtime();
    RenderSettings* settings = GetRenderSettingsPtr();
    ASSERT_NE(nullptr, settings);
    const int savedBounces = settings->m_ReflectionBounces;
    settings->m_ReflectionBounces = 0;
    m_Realtime.cullingMask = 0;
    m_Realtime.backgroundColor = ColorRGBAf(1, 0, 0, 1);
    quality.SetCurrentIndex(s_RealtimeLevel);
    probes.RenderProbe(m_Realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(0u, probes.GetPendingRequestCount());
    EXPECT_FALSE(m_Realtime.refreshing);
    const uint32_t unbounced = Front();
    EXPECT_TRUE(Near(unbounced, 0, 0, 255)) << frameprobe::PixelHex(unbounced);
    settings->m_ReflectionBounces = savedBounces;
    probes.RenderProbe(m_Realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
    ASSERT_TRUE(harness.Frames(2));
    quality.SetCurrentIndex(s_SavedLevel);
    const uint32_t bounced = Front();
    EXPECT_TRUE(Near(bounced, 255, 0, 0)) << frameprobe::PixelHex(bounced);
}

// The capture cube has mip levels only where the device can make them for cubemaps; without, the
// refresh still finishes.
TEST_F(ReflectionProbesStartup, TheCaptureCubeHasMipsOnlyWhereTheDeviceMakesThemAndTheRefreshFinishesEitherWay)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ReflectionProbes& probes = GetReflectionProbes();
    QualitySettings& quality = GetQualitySettings();
    AddBaked();
    AddRealtime(ColorRGBAf(0, 0, 1, 1));
    RefreshRealtime();
    bool& cubeMips = GetGraphicsCaps().renderTextures.hasCubemapMipGeneration;
    const bool savedMips = cubeMips;
    quality.SetCurrentIndex(s_RealtimeLevel);
    for (const bool mips : {false, true})
    {
        SCOPED_TRACE(mips);
        cubeMips = mips;
        // A resolution of its own: a new pool entry.
        m_Realtime.resolution = mips ? 64 : 32;
        probes.RenderProbe(m_Realtime, ReflectionProbe::kIndividualFaces, nullptr, false);
        ASSERT_TRUE(harness.Frames(1));
        RenderTexture* capture = probes.GetCaptureTexture(m_Realtime);
        ASSERT_NE(nullptr, capture);
        EXPECT_EQ(m_Realtime.resolution, capture->GetRenderTextureDesc().width);
        EXPECT_EQ(mips, capture->GetMipMapFlag());
        ASSERT_TRUE(harness.Frames(8));
        EXPECT_FALSE(m_Realtime.refreshing);
        EXPECT_TRUE(m_Realtime.realtimeValid);
    }
    cubeMips = savedMips;
}

TEST_F(ReflectionProbesStartup, WithoutTheProbesTheDefaultReflectionIsBack)
{
    AddBaked();
    AddRealtime(ColorRGBAf(0, 0, 1, 1));
    RefreshRealtime();
    GetReflectionProbes().RemoveProbe(m_Realtime);
    GetReflectionProbes().RemoveProbe(m_Baked);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(Near(Front(), 0, 0, 0));
}

// A deferred camera: the sphere fills the G-buffer with a white specular colour and the deferred
// reflections give it its probes, the more important one drawn over the other, none where a box
// is moved away (the engine's OpenGL ES 2 shaders have no deferred passes, so that device is left
// out).
TEST_F(ReflectionProbesStartup, ADeferredCameraShowsTheProbesThroughItsDeferredReflections)
{
    if (GetGraphicsCaps().isES2LevelCode != 0)
        return;
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ReflectionProbes& probes = GetReflectionProbes();
    Camera* camera = s_Camera;
    const int scenePath = camera->GetRenderingPath();
    camera->SetRenderingPath(3);
    ASSERT_EQ(3, camera->CalculateRenderingPath());
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_TRUE(Near(Front(), 0, 0, 0));
    // The scene's default reflection (the black cube) over every drawn pixel, and no probe.
    EXPECT_EQ(1, GetLastDeferredShadingStats().skyReflections);
    EXPECT_EQ(0, GetLastDeferredShadingStats().reflectionProbes);
    AddBaked();
    ASSERT_TRUE(harness.Frames(1));
    const uint32_t deferredOrange = Front();
    EXPECT_TRUE(Near(deferredOrange, 255, 128, 0)) << frameprobe::PixelHex(deferredOrange);
    EXPECT_EQ(1, GetLastDeferredShadingStats().reflectionProbes);
    ASSERT_NE(nullptr, GetDeferredReflectionsTexture());
    EXPECT_STREQ("Deferred Reflections", GetDeferredReflectionsTexture()->GetName());
    // A more important probe around it is drawn after, over the first.
    ReflectionProbe important;
    important.gameObject = s_Crate;
    important.importance = 2;
    important.boxSize = Vector3f(3, 3, 3);
    important.bakedTexture = MakeSolidCube(ColorRGBA32(0, 255, 0, 255));
    probes.AddProbe(important);
    ASSERT_TRUE(harness.Frames(1));
    const uint32_t over = Front();
    EXPECT_TRUE(Near(over, 0, 255, 0)) << frameprobe::PixelHex(over);
    EXPECT_EQ(2, GetLastDeferredShadingStats().reflectionProbes);
    probes.RemoveProbe(important);
    // A box moved well away, its blend distance short of the crate: nothing reaches the sphere.
    probes.RemoveProbe(m_Baked);
    m_Baked.boxOffset = Vector3f(0, 20, 0);
    probes.AddProbe(m_Baked);
    ASSERT_TRUE(harness.Frames(1));
    const uint32_t away = Front();
    EXPECT_TRUE(Near(away, 0, 0, 0)) << frameprobe::PixelHex(away);
    probes.RemoveProbe(m_Baked);
    camera->SetRenderingPath(scenePath);
}
}
}
