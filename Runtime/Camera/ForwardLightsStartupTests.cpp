// The player on the default data set with point and spot lights beside a crate in the lit
// material: they light the faces turned to them with the engine's falloff, per pixel up to the
// quality level's pixel-light limit (a spot light's cone only then) and per vertex past it.
// Runs in a process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RendererMaterialBindings.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace forward_lights_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;
using frameprobe::PixelAt;

uint32_t CratePixel()
{
    return frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
}

bool NearPixel(uint32_t a, uint32_t b)
{
    return frameprobe::NearPixel(a, b, 3);
}

// The crate's colour times a light's contribution, as the frame holds it.
uint32_t CrateTimes(float scale)
{
    const uint32_t crate = CratePixel();
    float channels[4];
    for (int c = 0; c < 3; ++c)
        channels[c] = std::min(1.0f, float((crate >> (24 - 8 * c)) & 255) / 255.0f * scale);
    channels[3] = float(crate & 255) / 255.0f;
    return frameprobe::PackColour(channels);
}

// Lambert times the engine's falloff curve over the squared normalized distance: a pixel light.
float PixelLightTerm(const Vector3f& light, float range, const Vector3f& point, const Vector3f& normal)
{
    const Vector3f to = light - point;
    return std::max(0.0f, Dot(normal, Normalize(to))) * LightAttenuationCurve(SqrMagnitude(to) / (range * range));
}

// Lambert over 1 + d^2 * 25 / range^2: a vertex light.
float VertexLightTerm(const Vector3f& light, float range, const Vector3f& point, const Vector3f& normal)
{
    const Vector3f to = light - point;
    return std::max(0.0f, Dot(normal, Normalize(to))) / (1.0f + SqrMagnitude(to) * 25.0f / (range * range));
}

// The index of a quality level with that many pixel lights.
int QualityWithPixelLights(const QualitySettings& quality, int count)
{
    for (size_t i = 0; i < quality.GetLevels().size(); ++i)
        if (quality.GetLevels()[i].pixelLightCount == count)
            return int(i);
    return -1;
}

TEST(ForwardLightsStartup, PointAndSpotLightsLightTheFacesTurnedToThemPerPixelUpToTheLimitAndPerVertexPastIt)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        Camera* camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        Material* lit = FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, lit);
        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        RendererSetMaterial(*crate->QueryComponent<MeshRenderer>(), lit);
        GameObject* ground = FindSceneRoot(Garage::kGround);
        ASSERT_NE(nullptr, ground);
        MeshRenderer* groundRenderer = ground->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, groundRenderer);
        RendererSetMaterial(*groundRenderer, lit);
        RenderSettings* settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, settings);
        const ColorRGBAf sceneAmbient = settings->m_AmbientSkyColor;
        settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
        QualitySettings* quality = FindQualitySettings();
        ASSERT_NE(nullptr, quality);
        const int sceneQuality = quality->GetCurrentIndex();
        const int onePixelLight = QualityWithPixelLights(*quality, 1), noPixelLights = QualityWithPixelLights(*quality, 0);
        ASSERT_GE(onePixelLight, 0);
        ASSERT_GE(noPixelLights, 0);
        quality->SetCurrentIndex(onePixelLight);

        // The crates settle first.
        ASSERT_TRUE(harness.Frames(60));
        const Vector3f centre = crate->GetTransform().GetPosition();
        const Vector3f front = centre - Vector3f(0, 0, 0.5f);
        const Vector3f towardCamera(0, 0, -1), up(0, 1, 0);
        const float groundTop = groundRenderer->GetWorldAABB().m_Center.y + groundRenderer->GetWorldAABB().m_Extent.y;
        auto probe = [&](const Vector3f& point) { return PixelAt(plat::LastPresentedFrame(), *camera, point); };
        auto expectLit = [&](const Vector3f& point, float term, const char* what) {
            const uint32_t pixel = probe(point);
            EXPECT_TRUE(NearPixel(CrateTimes(term), pixel)) << what << ": " << frameprobe::PixelHex(pixel) << " for " << frameprobe::PixelHex(CrateTimes(term));
        };

        // A point light in front of the crate lights its front face, not the ground beside it.
        const float range = 3.0f;
        Light lamp;
        lamp.SetType(kLightPoint);
        lamp.SetRange(range);
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(centre + Vector3f(0, 0, -1.2f));
        lamp.SetMatricesFromTransform(at);
        lamp.SetEnabled(true);
        const Vector3f beside(centre.x + 3.0f, groundTop, centre.z);
        ASSERT_TRUE(harness.Frames(1));
        expectLit(front, PixelLightTerm(lamp.GetState().position, range, front, towardCamera), "front, lamp ahead");
        expectLit(beside, 0.0f, "ground, lamp ahead");
        // Moved over the ground beside the crate, it lights the ground below it and leaves the
        // crate's front dark.
        at.SetPosition(beside + Vector3f(0, 1.0f, 0));
        lamp.SetMatricesFromTransform(at);
        ASSERT_TRUE(harness.Frames(1));
        expectLit(beside, PixelLightTerm(lamp.GetState().position, range, beside, up), "ground, lamp over it");
        const Vector3f aside = beside + Vector3f(1.5f, 0, 0);
        expectLit(aside, PixelLightTerm(lamp.GetState().position, range, aside, up), "ground, lamp to the side");
        expectLit(front, 0.0f, "front, lamp over the ground");
        lamp.SetEnabled(false);

        // A spot light ahead of the crate, looking at it: its cone covers the front face's centre
        // and not a point near the face's edge.
        Light spot;
        spot.SetType(kLightSpot);
        spot.SetRange(range);
        spot.SetSpotAngle(30.0f);
        at.SetPosition(centre + Vector3f(0, 0, -2.0f));
        spot.SetMatricesFromTransform(at);
        spot.SetEnabled(true);
        const Vector3f edge = front + Vector3f(0.45f, 0, 0);
        ASSERT_TRUE(harness.Frames(1));
        expectLit(front, PixelLightTerm(spot.GetState().position, range, front, towardCamera), "front, spot per pixel");
        expectLit(edge, 0.0f, "edge, spot per pixel");
        // With no pixel lights allowed the spot becomes a vertex light, which has no cone.
        quality->SetCurrentIndex(noPixelLights);
        ASSERT_TRUE(harness.Frames(1));
        expectLit(edge, VertexLightTerm(spot.GetState().position, range, edge, towardCamera), "edge, spot per vertex");

        // One pixel light again and a dimmer lamp at the crate's front left: the spot, which
        // matters more to the crate, is drawn per pixel, the lamp per vertex.
        quality->SetCurrentIndex(onePixelLight);
        lamp.SetIntensity(0.5f);
        at.SetPosition(centre + Vector3f(-1.0f, 0, -1.5f));
        lamp.SetMatricesFromTransform(at);
        lamp.SetEnabled(true);
        ASSERT_TRUE(harness.Frames(1));
        const Vector3f lampAt = lamp.GetState().position;
        expectLit(edge, 0.5f * VertexLightTerm(lampAt, range, edge, towardCamera), "edge, both lights");
        expectLit(front, PixelLightTerm(spot.GetState().position, range, front, towardCamera) + 0.5f * VertexLightTerm(lampAt, range, front, towardCamera),
            "front, both lights");

        // Past four vertex lights the rest fold into the object's spherical harmonics. The crate
        // in the probe-lit material, which shows its harmonics and no vertex lights: four bright
        // lamps behind it take the vertex slots, a fifth, dimmer one ahead adds to the probes'
        // light on the front by its harmonics at the front's normal.
        spot.SetEnabled(false);
        lamp.SetEnabled(false);
        quality->SetCurrentIndex(noPixelLights);
        Material* probeLit = FindMaterial(Manifest::Materials::kProbeLit);
        ASSERT_NE(nullptr, probeLit);
        MeshRenderer& crateRenderer = *crate->QueryComponent<MeshRenderer>();
        RendererSetMaterial(crateRenderer, probeLit);
        Light behind[4];
        for (int i = 0; i < 4; ++i)
        {
            behind[i].SetType(kLightPoint);
            behind[i].SetRange(range);
            at.SetPosition(centre + Vector3f(-0.6f + 0.4f * float(i), 0, 1.0f));
            behind[i].SetMatricesFromTransform(at);
            behind[i].SetEnabled(true);
        }
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t probesOnly = probe(front);
        Light ahead;
        ahead.SetType(kLightPoint);
        ahead.SetRange(range);
        ahead.SetIntensity(0.5f);
        at.SetPosition(centre + Vector3f(0.3f, 0.2f, -1.4f));
        ahead.SetMatricesFromTransform(at);
        ahead.SetEnabled(true);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t withHarmonics = probe(front);
        // The light as seen from the crate's bounds, attenuated over its distance (and the
        // bounds' size), as harmonics evaluated at the front's normal the way the shader does.
        const AABB bounds = crateRenderer.GetWorldAABB();
        const Vector3f to = ahead.GetState().position - bounds.m_Center;
        const float d2 = std::max(SqrMagnitude(to), SqrMagnitude(bounds.m_Extent));
        const float attenuation = 1.0f / (1.0f + d2 * 25.0f / (range * range));
        SphericalHarmonicsL2 sh;
        sh.Clear();
        const Vector3f direction = Normalize(to);
        sh.AddDirectionalLight(Vector4f(direction.x, direction.y, direction.z, 0), ColorRGBAf(0.5f * attenuation, 0.5f * attenuation, 0.5f * attenuation, 1));
        Vector4f packed[7];
        sh.GetShaderConstants(packed);
        const Vector4f n(0, 0, -1, 1);
        const Vector4f quadratic(n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x);
        const float added = Dot(packed[0], n) + Dot(packed[3], quadratic) + packed[6].x * (n.x * n.x - n.y * n.y);
        ASSERT_GT(added, 0.02f) << "the light ahead reaches the front";
        for (int shift = 8; shift < 32; shift += 8)
        {
            const float before = float((probesOnly >> shift) & 255) / 255.0f, after = float((withHarmonics >> shift) & 255) / 255.0f;
            EXPECT_NEAR(std::min(1.0f, before + added), after, 3.5f / 255.0f) << "channel at bit " << shift << ": " << frameprobe::PixelHex(probesOnly) << " then "
                                                                              << frameprobe::PixelHex(withHarmonics);
        }
        for (Light& light : behind)
            light.SetEnabled(false);
        ahead.SetEnabled(false);

        quality->SetCurrentIndex(sceneQuality);
        settings->m_AmbientSkyColor = sceneAmbient;
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
