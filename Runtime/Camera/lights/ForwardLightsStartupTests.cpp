// The player on the default data set with point and spot lights beside a crate in the lit
// material: they light the faces turned to them with the engine's falloff, per pixel up to the
// quality level's pixel-light limit (a spot light's cone only then) and per vertex past it.
// Runs in a process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/culling/SharedRenderData.h"
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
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

// The engine starts once per process: the cases share one boot of the data set with the first
// crate and the ground in the lit material under no ambient light, the crates settled. Each case
// starts on the quality level of one pixel light; TearDown puts the crate's material, the level
// and the ambient light back as the suite's scene has them.
class ForwardLightsStartup : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        if (s_Harness != nullptr)
        {
            if (s_Ready)
            {
                s_Quality->SetCurrentIndex(s_SceneQuality);
                s_Settings->m_AmbientSkyColor = s_SceneAmbient;
            }
            s_Harness->Terminate();
            EXPECT_FALSE(s_Harness->AbortReason().has_value());
            delete s_Harness;
            s_Harness = nullptr;
        }
        delete s_Bundle;
        s_Bundle = nullptr;
        SetPresentReadbackGLES(false);
    }

    void SetUp() override
    {
        if (!s_Prepared)
        {
            s_Prepared = true;
            Prepare();
        }
        ASSERT_TRUE(s_Ready);
        s_Quality->SetCurrentIndex(s_OnePixelLight);
    }

    void TearDown() override
    {
        if (s_Ready)
            RendererSetMaterial(*s_Crate->QueryComponent<MeshRenderer>(), s_Lit);
    }

    static void Prepare()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        ASSERT_TRUE(BootTestScene(*s_Harness));
        ASSERT_TRUE(s_Harness->Frames(2));
        namespace Garage = Manifest::Garage;
        s_Camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
        ASSERT_NE(nullptr, s_Camera);
        s_Lit = FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, s_Lit);
        s_Crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, s_Crate);
        RendererSetMaterial(*s_Crate->QueryComponent<MeshRenderer>(), s_Lit);
        GameObject* ground = FindSceneRoot(Garage::kGround);
        ASSERT_NE(nullptr, ground);
        MeshRenderer* groundRenderer = ground->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, groundRenderer);
        RendererSetMaterial(*groundRenderer, s_Lit);
        s_Settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, s_Settings);
        s_SceneAmbient = s_Settings->m_AmbientSkyColor;
        s_Settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
        s_Quality = FindQualitySettings();
        ASSERT_NE(nullptr, s_Quality);
        s_SceneQuality = s_Quality->GetCurrentIndex();
        s_OnePixelLight = QualityWithPixelLights(*s_Quality, 1);
        s_NoPixelLights = QualityWithPixelLights(*s_Quality, 0);
        ASSERT_GE(s_OnePixelLight, 0);
        ASSERT_GE(s_NoPixelLights, 0);
        s_Quality->SetCurrentIndex(s_OnePixelLight);
        // The crates settle first.
        ASSERT_TRUE(s_Harness->Frames(60));
        s_Centre = s_Crate->GetTransform().GetPosition();
        s_Front = s_Centre - Vector3f(0, 0, 0.5f);
        s_GroundTop = groundRenderer->GetWorldAABB().m_Center.y + groundRenderer->GetWorldAABB().m_Extent.y;
        s_Ready = true;
    }

    static uint32_t Probe(const Vector3f& point) { return PixelAt(plat::LastPresentedFrame(), *s_Camera, point); }
    static void ExpectLit(const Vector3f& point, float term, const char* what)
    {
        const uint32_t pixel = Probe(point);
        EXPECT_TRUE(NearPixel(CrateTimes(term), pixel)) << what << ": " << frameprobe::PixelHex(pixel) << " for " << frameprobe::PixelHex(CrateTimes(term));
    }
    // A light of the kind at the point, of the suite's range.
    static void Place(Light& light, int type, const Vector3f& position)
    {
        light.SetType(type);
        light.SetRange(kRange);
        Matrix4x4f at(Matrix4x4f::identity);
        at.SetPosition(position);
        light.SetMatricesFromTransform(at);
    }
    // A spot light ahead of the crate, looking at it: its cone covers the front face's centre and
    // not a point near the face's edge.
    static void PlaceSpot(Light& spot)
    {
        Place(spot, kLightSpot, s_Centre + Vector3f(0, 0, -2.0f));
        spot.SetSpotAngle(30.0f);
    }
    static Vector3f Edge() { return s_Front + Vector3f(0.45f, 0, 0); }

    static constexpr float kRange = 3.0f;
    static inline const Vector3f kTowardCamera {0, 0, -1};
    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Prepared = false;
    static inline bool s_Ready = false;
    static inline Camera* s_Camera = nullptr;
    static inline Material* s_Lit = nullptr;
    static inline GameObject* s_Crate = nullptr;
    static inline RenderSettings* s_Settings = nullptr;
    static inline ColorRGBAf s_SceneAmbient;
    static inline QualitySettings* s_Quality = nullptr;
    static inline int s_SceneQuality = 0;
    static inline int s_OnePixelLight = -1;
    static inline int s_NoPixelLights = -1;
    static inline Vector3f s_Centre, s_Front;
    static inline float s_GroundTop = 0;
};

// A point light in front of the crate lights its front face, not the ground beside it; moved
// over the ground beside the crate, it lights the ground below it and leaves the crate's front
// dark.
TEST_F(ForwardLightsStartup, APointLightLightsTheFacesTurnedToItWithinItsRange)
{
    const Vector3f up(0, 1, 0);
    const Vector3f front = s_Front;
    Light lamp;
    Place(lamp, kLightPoint, s_Centre + Vector3f(0, 0, -1.2f));
    lamp.SetEnabled(true);
    const Vector3f beside(s_Centre.x + 3.0f, s_GroundTop, s_Centre.z);
    ASSERT_TRUE(s_Harness->Frames(1));
    ExpectLit(front, PixelLightTerm(lamp.GetState().position, kRange, front, kTowardCamera), "front, lamp ahead");
    ExpectLit(beside, 0.0f, "ground, lamp ahead");
    Matrix4x4f at(Matrix4x4f::identity);
    at.SetPosition(beside + Vector3f(0, 1.0f, 0));
    lamp.SetMatricesFromTransform(at);
    ASSERT_TRUE(s_Harness->Frames(1));
    ExpectLit(beside, PixelLightTerm(lamp.GetState().position, kRange, beside, up), "ground, lamp over it");
    const Vector3f aside = beside + Vector3f(1.5f, 0, 0);
    ExpectLit(aside, PixelLightTerm(lamp.GetState().position, kRange, aside, up), "ground, lamp to the side");
    ExpectLit(front, 0.0f, "front, lamp over the ground");
}

// A spot light lights per pixel within its cone; with no pixel lights allowed it becomes a vertex
// light, which has no cone.
TEST_F(ForwardLightsStartup, ASpotLightLightsItsConePerPixelAndPastTheLimitPerVertexWithoutACone)
{
    Light spot;
    PlaceSpot(spot);
    spot.SetEnabled(true);
    const Vector3f front = s_Front, edge = Edge();
    ASSERT_TRUE(s_Harness->Frames(1));
    ExpectLit(front, PixelLightTerm(spot.GetState().position, kRange, front, kTowardCamera), "front, spot per pixel");
    ExpectLit(edge, 0.0f, "edge, spot per pixel");
    s_Quality->SetCurrentIndex(s_NoPixelLights);
    ASSERT_TRUE(s_Harness->Frames(1));
    ExpectLit(edge, VertexLightTerm(spot.GetState().position, kRange, edge, kTowardCamera), "edge, spot per vertex");
}

// One pixel light and a dimmer lamp at the crate's front left besides the spot: the spot, which
// matters more to the crate, is drawn per pixel, the lamp per vertex.
TEST_F(ForwardLightsStartup, TheLightThatMattersMoreTakesTheOnePixelLightAndTheOtherIsDrawnPerVertex)
{
    Light spot;
    PlaceSpot(spot);
    spot.SetEnabled(true);
    Light lamp;
    Place(lamp, kLightPoint, s_Centre + Vector3f(-1.0f, 0, -1.5f));
    lamp.SetIntensity(0.5f);
    lamp.SetEnabled(true);
    const Vector3f front = s_Front, edge = Edge();
    ASSERT_TRUE(s_Harness->Frames(1));
    const Vector3f lampAt = lamp.GetState().position;
    ExpectLit(edge, 0.5f * VertexLightTerm(lampAt, kRange, edge, kTowardCamera), "edge, both lights");
    ExpectLit(front, PixelLightTerm(spot.GetState().position, kRange, front, kTowardCamera) + 0.5f * VertexLightTerm(lampAt, kRange, front, kTowardCamera),
        "front, both lights");
}

// The camera's lists give each node its candidate lights, most important first: the crate's
// list holds the spot, which matters more to it, before the dimmer lamp.
TEST_F(ForwardLightsStartup, EachNodeGetsItsCandidateLightsMostImportantFirst)
{
    Light spot;
    PlaceSpot(spot);
    spot.SetEnabled(true);
    Light lamp;
    Place(lamp, kLightPoint, s_Centre + Vector3f(-1.0f, 0, -1.5f));
    lamp.SetIntensity(0.5f);
    lamp.SetEnabled(true);
    ASSERT_TRUE(s_Harness->Frames(1));
    CullingResults results;
    CullCamera(*s_Camera, results);
    const SharedRenderData& shared = GetSharedRenderData(results);
    EXPECT_EQ(shared.renderNodes.nodes.size() + 1, shared.lightLists.offsets.size());
    const Renderer* crate = s_Crate->QueryComponent<MeshRenderer>();
    int crateNode = -1;
    for (size_t i = 0; i < shared.renderNodes.nodes.size(); ++i)
        if (shared.renderNodes.nodes[i].renderer == crate)
            crateNode = int(i);
    ASSERT_GE(crateNode, 0);
    std::vector<LightCandidate> candidates;
    ASSERT_TRUE(shared.lightLists.Copy(crateNode, candidates));
    auto position = [&](const Light& light) {
        for (size_t i = 0; i < candidates.size(); ++i)
            if (shared.activeLights.records[size_t(candidates[i].index)].state == light.GetSharedState())
                return int(i);
        return -1;
    };
    ASSERT_GE(position(spot), 0);
    EXPECT_GT(position(lamp), position(spot));
    for (size_t i = 1; i < candidates.size(); ++i)
        EXPECT_GE(candidates[i - 1].importance, candidates[i].importance);
    ReleaseSharedRenderData(results);
}

// Past four vertex lights the rest fold into the object's spherical harmonics. The crate in the
// probe-lit material, which shows its harmonics and no vertex lights: four bright lamps behind it
// take the vertex slots, a fifth, dimmer one ahead adds to the probes' light on the front by its
// harmonics at the front's normal.
TEST_F(ForwardLightsStartup, LightsPastFourVertexLightsFoldIntoTheObjectsSphericalHarmonics)
{
    const Vector3f centre = s_Centre;
    const float range = kRange;
    s_Quality->SetCurrentIndex(s_NoPixelLights);
    Material* probeLit = FindMaterial(Manifest::Materials::kProbeLit);
    ASSERT_NE(nullptr, probeLit);
    MeshRenderer& crateRenderer = *s_Crate->QueryComponent<MeshRenderer>();
    RendererSetMaterial(crateRenderer, probeLit);
    Light behind[4];
    for (int i = 0; i < 4; ++i)
    {
        Place(behind[i], kLightPoint, centre + Vector3f(-0.6f + 0.4f * float(i), 0, 1.0f));
        behind[i].SetEnabled(true);
    }
    ASSERT_TRUE(s_Harness->Frames(1));
    const uint32_t probesOnly = Probe(s_Front);
    Light ahead;
    Place(ahead, kLightPoint, centre + Vector3f(0.3f, 0.2f, -1.4f));
    ahead.SetIntensity(0.5f);
    ahead.SetEnabled(true);
    ASSERT_TRUE(s_Harness->Frames(1));
    const uint32_t withHarmonics = Probe(s_Front);
    // The light as seen from the crate's bounds, attenuated over its distance (and the bounds'
    // size), as harmonics evaluated at the front's normal the way the shader does.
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
}
}
}
