// The player on the default data set with a crate of the garage turned into a shiny sphere: without probes it shows
// the scene's default reflection (none: black); a baked probe around it shows its cubemap; a
// realtime probe renders its surroundings through the hidden probe camera, all at once or a face
// a frame, and the sphere shows them (a block behind the camera that only the probe sees); a probe too small in resolution is raised to the minimum with its message; a
// deferred camera (OpenGL ES 3) shows the probes through its deferred reflections, the more important one on top. Runs in a
// process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/Garage.h"
#include "Content/Manifest/Shaders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeferredRenderLoop.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RendererMaterialBindings.h"
#include "Runtime/Graphics/RenderTexture.h"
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

TEST(ReflectionProbesStartup, AShinySphereShowsTheDefaultThenABakedThenARealtimeProbe)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        MeshRenderer* renderer = crate->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, renderer);
        // The shiny object is a sphere: the probe's reflection over a curved surface.
        MeshFilter* filter = crate->QueryComponent<MeshFilter>();
        ASSERT_NE(nullptr, filter);
        filter->SetSharedMesh(MakeSphereMesh().GetInstanceID());
        Shader* shader = GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kReflectiveProbe));
        ASSERT_NE(nullptr, shader);
        RendererSetMaterial(*renderer, Material::CreateMaterial(shader, 0));
        renderer->SetReflectionProbeUsage(1);
        // The point of the sphere facing the camera: there it reflects the view straight back.
        auto front = [crate, eye] {
            const Vector3f centre = crate->GetTransform().GetPosition();
            return centre + Normalize(eye->GetTransform().GetPosition() - centre) * 0.5f;
        };

        // No probe and no default reflection: the black cube.
        ReflectionProbes& probes = GetReflectionProbes();
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t unlit = PixelAt(plat::LastPresentedFrame(), *camera, front());
        EXPECT_TRUE(Near(unlit, 0, 0, 0)) << frameprobe::PixelHex(unlit);

        // A baked probe around the crate: its cubemap, orange on every side.
        ReflectionProbe baked;
        baked.gameObject = crate;
        baked.boxSize = Vector3f(4, 4, 4);
        baked.bakedTexture = MakeSolidCube(ColorRGBA32(255, 128, 0, 255));
        probes.AddProbe(baked);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t orange = PixelAt(plat::LastPresentedFrame(), *camera, front());
        EXPECT_TRUE(Near(orange, 255, 128, 0)) << frameprobe::PixelHex(orange);

        // A realtime probe of more importance renders its surroundings: a green backdrop with
        // nothing culled in, so every face is green. Its resolution is raised to the minimum.
        ScopedLogCapture logs;
        // Realtime probes render only on a quality level that allows them.
        QualitySettings& quality = GetQualitySettings();
        const int savedLevel = quality.GetCurrentIndex();
        int realtimeLevel = -1;
        for (size_t i = 0; i < quality.GetLevels().size() && realtimeLevel < 0; ++i)
            if (quality.GetLevels()[i].realtimeReflectionProbes)
                realtimeLevel = int(i);
        ASSERT_GE(realtimeLevel, 0);
        ReflectionProbe realtime;
        realtime.gameObject = crate;
        realtime.mode = ReflectionProbe::kModeRealtime;
        realtime.refreshMode = 2;
        realtime.importance = 2;
        realtime.resolution = 8;
        realtime.boxSize = Vector3f(4, 4, 4);
        realtime.clearFlags = 2;
        realtime.backgroundColor = ColorRGBAf(0, 1, 0, 0.3f);
        realtime.cullingMask = 0;
        probes.AddProbe(realtime);
        probes.RenderProbe(realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
        EXPECT_EQ(1u, probes.GetPendingRequestCount());
        // Not on this level: the request waits.
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(quality.GetCurrent().realtimeReflectionProbes ? 0u : 1u, probes.GetPendingRequestCount());
        quality.SetCurrentIndex(realtimeLevel);
        ASSERT_TRUE(harness.Frames(2));
        quality.SetCurrentIndex(savedLevel);
        EXPECT_EQ(0u, probes.GetPendingRequestCount());
        EXPECT_TRUE(realtime.realtimeValid);
        EXPECT_FALSE(realtime.refreshing);
        const std::vector<std::string> messages = logs.Messages();
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(),
                                      std::string("The minimum cubemap resolution is 16. The reflection probe '") + crate->GetName() +
                                          "' will use this resolution instead when baking the cubemap."));
        RenderTexture* captured = dynamic_cast<RenderTexture*>(Object::IDToPointer(probes.GetProbeTexture(realtime)));
        ASSERT_NE(nullptr, captured);
        EXPECT_EQ(16, captured->GetRenderTextureDesc().width);
        const uint32_t green = PixelAt(plat::LastPresentedFrame(), *camera, front());
        EXPECT_TRUE(Near(green, 0, 255, 0)) << frameprobe::PixelHex(green);

        // Face by face: one request a frame, six faces, the filter and the finish; the sphere
        // shows the new capture once the last has run.
        quality.SetCurrentIndex(realtimeLevel);
        realtime.backgroundColor = ColorRGBAf(0, 0, 1, 1);
        probes.RenderProbe(realtime, ReflectionProbe::kIndividualFaces, nullptr, false);
        EXPECT_EQ(8u, probes.GetPendingRequestCount());
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_EQ(5u, probes.GetPendingRequestCount());
        EXPECT_TRUE(realtime.refreshing);
        ASSERT_TRUE(harness.Frames(6));
        EXPECT_EQ(0u, probes.GetPendingRequestCount());
        EXPECT_FALSE(realtime.refreshing);
        quality.SetCurrentIndex(savedLevel);
        const uint32_t blue = PixelAt(plat::LastPresentedFrame(), *camera, front());
        EXPECT_TRUE(Near(blue, 0, 0, 255)) << frameprobe::PixelHex(blue);

        // Its surroundings: with every layer the probe captures the scene around the sphere; a
        // block in the cart's red set up behind the camera, out of its view, is what the sphere's
        // front reflects, and with the block gone the backdrop is back.
        {
            Material* red = frameprobe::FindMaterial("Cart");
            ASSERT_NE(nullptr, red);
            GameObject& block = CreateGameObjectWithComponents("Backdrop", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            const Vector3f centre = crate->GetTransform().GetPosition();
            const Vector3f toEye = Normalize(eye->GetTransform().GetPosition() - centre);
            block.GetTransform().SetPosition(eye->GetTransform().GetPosition() + toEye * 3.0f);
            block.GetTransform().SetLocalScale(Vector3f(8, 8, 8));
            GameObject* other = FindSceneRoot(Garage::kCrates[1]);
            ASSERT_NE(nullptr, other);
            block.QueryComponent<MeshFilter>()->SetSharedMesh(other->QueryComponent<MeshFilter>()->GetSharedMeshID());
            MeshRenderer& blockRenderer = *block.QueryComponent<MeshRenderer>();
            blockRenderer.UpdateCachedMesh();
            RendererSetMaterial(blockRenderer, red);
            // The probe stands at the sphere's centre: the capture sees past the sphere's inside.
            realtime.cullingMask = 0xFFFFFFFFu;
            quality.SetCurrentIndex(realtimeLevel);
            probes.RenderProbe(realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
            ASSERT_TRUE(harness.Frames(2));
            EXPECT_FALSE(realtime.refreshing);
            const uint32_t reflected = PixelAt(plat::LastPresentedFrame(), *camera, front());
            EXPECT_TRUE(Near(reflected, 204, 51, 26)) << frameprobe::PixelHex(reflected);
            DestroyGameObjectHierarchy(block);
            probes.RenderProbe(realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
            ASSERT_TRUE(harness.Frames(2));
            quality.SetCurrentIndex(savedLevel);
            const uint32_t backdrop = PixelAt(plat::LastPresentedFrame(), *camera, front());
            EXPECT_TRUE(Near(backdrop, 0, 0, 255)) << frameprobe::PixelHex(backdrop);
        }

        // A probe rendered on awake waits for realtime GI to have its outputs; one rendered on
        // request does not.
        {
            const RealtimeGIReadinessTest savedTest = GetReflectionProbeGIReadinessTest();
            ASSERT_NE(nullptr, savedTest);
            s_GIReady = false;
            SetReflectionProbeGIReadinessTest(&GIReady);
            ReflectionProbe awake;
            awake.gameObject = crate;
            awake.mode = ReflectionProbe::kModeRealtime;
            awake.refreshMode = 0;
            awake.resolution = 16;
            awake.boxSize = Vector3f(0.1f, 0.1f, 0.1f);
            awake.clearFlags = 2;
            awake.cullingMask = 0;
            quality.SetCurrentIndex(realtimeLevel);
            probes.AddProbe(awake);
            EXPECT_EQ(1u, probes.GetPendingRequestCount());
            probes.RenderProbe(realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
            ASSERT_TRUE(harness.Frames(2));
            EXPECT_FALSE(realtime.refreshing);
            EXPECT_EQ(1u, probes.GetPendingRequestCount());
            EXPECT_TRUE(awake.refreshing);
            EXPECT_FALSE(awake.realtimeValid);
            s_GIReady = true;
            ASSERT_TRUE(harness.Frames(2));
            EXPECT_EQ(0u, probes.GetPendingRequestCount());
            EXPECT_TRUE(awake.realtimeValid);
            quality.SetCurrentIndex(savedLevel);
            probes.RemoveProbe(awake);
            SetReflectionProbeGIReadinessTest(savedTest);
        }

        // With no reflection bounce an all-at-once refresh renders nothing and leaves the probe
        // free to refresh again: the sphere keeps the blue backdrop until a bounce is back.
        {
            RenderSettings* settings = GetRenderSettingsPtr();
            ASSERT_NE(nullptr, settings);
            const int savedBounces = settings->m_ReflectionBounces;
            settings->m_ReflectionBounces = 0;
            realtime.cullingMask = 0;
            realtime.backgroundColor = ColorRGBAf(1, 0, 0, 1);
            quality.SetCurrentIndex(realtimeLevel);
            probes.RenderProbe(realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
            ASSERT_TRUE(harness.Frames(2));
            EXPECT_EQ(0u, probes.GetPendingRequestCount());
            EXPECT_FALSE(realtime.refreshing);
            const uint32_t unbounced = PixelAt(plat::LastPresentedFrame(), *camera, front());
            EXPECT_TRUE(Near(unbounced, 0, 0, 255)) << frameprobe::PixelHex(unbounced);
            settings->m_ReflectionBounces = savedBounces;
            probes.RenderProbe(realtime, ReflectionProbe::kNoTimeSlicing, nullptr, false);
            ASSERT_TRUE(harness.Frames(2));
            quality.SetCurrentIndex(savedLevel);
            const uint32_t bounced = PixelAt(plat::LastPresentedFrame(), *camera, front());
            EXPECT_TRUE(Near(bounced, 255, 0, 0)) << frameprobe::PixelHex(bounced);
        }

        // The capture cube has mip levels only where the device can make them for cubemaps;
        // without, the refresh still finishes.
        {
            bool& cubeMips = GetGraphicsCaps().renderTextures.hasCubemapMipGeneration;
            const bool savedMips = cubeMips;
            quality.SetCurrentIndex(realtimeLevel);
            for (const bool mips : {false, true})
            {
                SCOPED_TRACE(mips);
                cubeMips = mips;
                // A resolution of its own: a new pool entry.
                realtime.resolution = mips ? 64 : 32;
                probes.RenderProbe(realtime, ReflectionProbe::kIndividualFaces, nullptr, false);
                ASSERT_TRUE(harness.Frames(1));
                RenderTexture* capture = probes.GetCaptureTexture(realtime);
                ASSERT_NE(nullptr, capture);
                EXPECT_EQ(realtime.resolution, capture->GetRenderTextureDesc().width);
                EXPECT_EQ(mips, capture->GetMipMapFlag());
                ASSERT_TRUE(harness.Frames(8));
                EXPECT_FALSE(realtime.refreshing);
                EXPECT_TRUE(realtime.realtimeValid);
            }
            cubeMips = savedMips;
            realtime.resolution = 8;
            quality.SetCurrentIndex(savedLevel);
        }

        // Without the probes the default is back.
        probes.RemoveProbe(realtime);
        probes.RemoveProbe(baked);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(Near(PixelAt(plat::LastPresentedFrame(), *camera, front()), 0, 0, 0));

        // A deferred camera: the sphere fills the G-buffer with a white specular colour and the
        // deferred reflections give it its probes (the engine's OpenGL ES 2 shaders have no
        // deferred passes, so that device is left out).
        if (GetGraphicsCaps().isES2LevelCode == 0)
        {
            const int scenePath = camera->GetRenderingPath();
            camera->SetRenderingPath(3);
            ASSERT_EQ(3, camera->CalculateRenderingPath());
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_TRUE(Near(PixelAt(plat::LastPresentedFrame(), *camera, front()), 0, 0, 0));
            // The scene's default reflection (the black cube) over every drawn pixel, and no probe.
            EXPECT_EQ(1, GetLastDeferredShadingStats().skyReflections);
            EXPECT_EQ(0, GetLastDeferredShadingStats().reflectionProbes);
            probes.AddProbe(baked);
            ASSERT_TRUE(harness.Frames(1));
            const uint32_t deferredOrange = PixelAt(plat::LastPresentedFrame(), *camera, front());
            EXPECT_TRUE(Near(deferredOrange, 255, 128, 0)) << frameprobe::PixelHex(deferredOrange);
            EXPECT_EQ(1, GetLastDeferredShadingStats().reflectionProbes);
            ASSERT_NE(nullptr, GetDeferredReflectionsTexture());
            EXPECT_STREQ("Deferred Reflections", GetDeferredReflectionsTexture()->GetName());
            // A more important probe around it is drawn after, over the first.
            ReflectionProbe important;
            important.gameObject = crate;
            important.importance = 2;
            important.boxSize = Vector3f(3, 3, 3);
            important.bakedTexture = MakeSolidCube(ColorRGBA32(0, 255, 0, 255));
            probes.AddProbe(important);
            ASSERT_TRUE(harness.Frames(1));
            const uint32_t over = PixelAt(plat::LastPresentedFrame(), *camera, front());
            EXPECT_TRUE(Near(over, 0, 255, 0)) << frameprobe::PixelHex(over);
            EXPECT_EQ(2, GetLastDeferredShadingStats().reflectionProbes);
            probes.RemoveProbe(important);
            // A box moved well away, its blend distance short of the crate: nothing reaches the sphere.
            probes.RemoveProbe(baked);
            baked.boxOffset = Vector3f(0, 20, 0);
            probes.AddProbe(baked);
            ASSERT_TRUE(harness.Frames(1));
            const uint32_t away = PixelAt(plat::LastPresentedFrame(), *camera, front());
            EXPECT_TRUE(Near(away, 0, 0, 0)) << frameprobe::PixelHex(away);
            probes.RemoveProbe(baked);
            camera->SetRenderingPath(scenePath);
        }
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
