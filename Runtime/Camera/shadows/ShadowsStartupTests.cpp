// The player on the default data set with a shadowed directional light over the garage's crate
// stack in the lit material: the stack's shadow falls on the ground away from the light, where
// the ground shows only what the light does not give; hard, half-strength and soft shadows, the
// split distances of two and four cascades, the shadow in each of four cascades with the screen
// multisampled on ES 3, the shadow collected over the screen on a tier with cascaded maps (and
// the collector switched off), a spot light's shadow and a point light's cube of shadows, the
// lights' command buffers at their shadow events, casters drawn as instances, forward,
// deferred and light pre-pass (with one and two cascades), the quality level's shadow distance,
// and shadows
// switched off by the quality level or missing on the device. Runs in a process of its own (the
// engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Classes/ZizavAppController.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Camera/shadows/ShadowMapJob.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Camera/shadows/ShadowMapSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace shadows_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;
using frameprobe::PixelAt;

// A shadow map's depth, copied through the blit into a colour texture and read back (its red
// channels, one byte per texel).
std::vector<uint8_t> MapDepthBytes(RenderTexture* map)
{
    if (map == nullptr)
        return {};
    RenderTextureDesc desc;
    desc.width = map->GetDataWidth();
    desc.height = map->GetDataHeight();
    desc.depthFormat = 0;
    RenderTexture* copy = GetRenderBufferManager().GetTempBuffer(desc);
    if (copy == nullptr)
        return {};
    ShaderKeywordSet keywords = ShaderLab::GetGlobalShaderKeywords();
    BlitTexture(keywords, map, copy, 0, Vector2f(1, 1), Vector2f(0, 0), true);
    RenderTexture::SetActive(copy);
    std::vector<uint8_t> rgba(size_t(desc.width) * size_t(desc.height) * 4);
    ImageReference image = ImageReference::MakeView(desc.width, desc.height, desc.width * 4, 4, rgba.data());
    const bool read = GetGfxDevice().ReadbackImage(image, 0, 0, desc.width, desc.height, 0, 0);
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(copy);
    if (!read)
        return {};
    std::vector<uint8_t> red(rgba.size() / 4);
    for (size_t i = 0; i < red.size(); ++i)
        red[i] = rgba[i * 4];
    return red;
}

// The crate's colour times the light's term, as the frame holds it.
uint32_t CrateTimes(float scale)
{
    const uint32_t crate = frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate);
    float channels[4];
    for (int c = 0; c < 3; ++c)
        channels[c] = std::min(1.0f, float((crate >> (24 - 8 * c)) & 255) / 255.0f * scale);
    channels[3] = float(crate & 255) / 255.0f;
    return frameprobe::PackColour(channels);
}

// The light events the reporters below recorded, in order.
std::vector<int> s_LightEvents;
void RecordLightEvent(int id)
{
    s_LightEvents.push_back(id);
}

// A command buffer on the light that reports id when it runs at the event for the mask's passes.
void AddLightReporter(Light& light, int event, uint32_t mask, int id)
{
    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Light events");
    const PluginEventBlock block {&RecordLightEvent, id};
    buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
    light.AddCommandBuffer(event, *buffer, mask);
    buffer->Release();
}

// Whether the recorded events are one or more renders' worth of the expected ones.
bool RepeatsOf(const std::vector<int>& recorded, const std::vector<int>& once)
{
    if (recorded.empty() || recorded.size() % once.size() != 0)
        return false;
    for (size_t i = 0; i < recorded.size(); ++i)
        if (recorded[i] != once[i % once.size()])
            return false;
    return true;
}

std::string EventList(const std::vector<int>& events)
{
    std::string text;
    for (int e : events)
        text += std::to_string(e) + " ";
    return text;
}

// The first quality level that matches.
int FindQuality(const QualitySettings& quality, bool (*matches)(const QualitySetting&))
{
    for (size_t i = 0; i < quality.GetLevels().size(); ++i)
        if (matches(quality.GetLevels()[i]))
            return int(i);
    return -1;
}

// The engine starts once per process: the cases share one boot of the data set, the garage's
// crate stack and ground in the lit material under no ambient light, the crates settled, and a
// hard-shadowed sun shining down and towards +x (the stack, three crates of 1, throws its
// shadow half its height past its right side). Each case sets what it changes from that scene
// and TearDown puts the scene back, so a case also runs alone.
class ShadowsStartup : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        if (s_Harness != nullptr)
        {
            delete s_Spot;
            delete s_Lamp;
            s_Spot = s_Lamp = nullptr;
            if (s_Ready)
            {
                s_Quality->SetCurrentIndex(s_SceneQuality);
                s_Sun->SetEnabled(false);
                s_Settings->m_AmbientSkyColor = s_SceneAmbient;
            }
            s_Harness->Terminate();
            EXPECT_FALSE(s_Harness->AbortReason().has_value());
            delete s_Capture;
            s_Capture = nullptr;
            delete s_Sun;
            s_Sun = nullptr;
            delete s_Harness;
            s_Harness = nullptr;
        }
        delete s_Bundle;
        s_Bundle = nullptr;
        SetPresentReadbackGLES(false);
        plat::SetPresentCapture(false);
    }

    void SetUp() override
    {
        if (!s_Prepared)
        {
            s_Prepared = true;
            Prepare();
        }
        ASSERT_TRUE(s_Ready);
    }

    // The scene as Prepare left it, whatever the case changed.
    void TearDown() override
    {
        if (!s_Ready)
            return;
        s_Sun->RemoveAllCommandBuffers();
        s_Sun->SetShadowType(1);
        s_Sun->GetSharedState()->shadowStrength = 1.0f;
        s_Sun->SetEnabled(true);
        for (Light* local : {s_Spot, s_Lamp})
        {
            local->RemoveAllCommandBuffers();
            local->SetShadowType(0);
            local->SetEnabled(false);
        }
        for (int i = 0; i < 3; ++i)
            s_Tiers[i]->useCascadedShadowMaps = s_SavedCascades[i];
        const_cast<QualitySetting&>(s_Quality->GetLevels()[s_FourLevel]).shadowCascade4Split = s_FourSplit;
        s_Quality->SetCurrentIndex(s_SceneQuality);
        const_cast<QualitySetting&>(s_Quality->GetCurrent()).shadowProjection = s_Saved.shadowProjection;
        s_Quality->SetShadowDistance(s_Saved.shadowDistance);
        s_Camera->SetRenderingPath(s_ScenePath);
        GetGraphicsCaps().hasDepthTextures = s_DepthTextures;
        BuiltinShaderSettings& collector = const_cast<BuiltinShaderSettings&>(GetGraphicsSettings().GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows));
        collector.m_Mode = s_CollectorMode;
        GetBuildSettingsPtr()->flags[10] = s_SavedBatching;
        for (MeshRenderer* receiver : s_Receivers)
        {
            receiver->SetReceiveShadows(true);
            RendererSetMaterial(*receiver, s_Lit);
        }
    }

    static void Prepare()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        // The device reads back only a single-sampled screen: the shell's capture of each present
        // also gives the multisampled frames of the four-cascade level, once resolved.
        SetPresentReadbackGLES(true);
        plat::SetPresentCapture(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        plat::testing::LifecycleHarness& harness = *s_Harness;
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        s_Camera = FindSceneRoot(Garage::kCamera)->QueryComponent<Camera>();
        ASSERT_NE(nullptr, s_Camera);
        s_Lit = FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, s_Lit);
        for (const char* crate : Garage::kCrates)
        {
            GameObject* object = FindSceneRoot(crate);
            ASSERT_NE(nullptr, object);
            RendererSetMaterial(*object->QueryComponent<MeshRenderer>(), s_Lit);
        }
        s_Ground = FindSceneRoot(Garage::kGround)->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, s_Ground);
        RendererSetMaterial(*s_Ground, s_Lit);
        s_Settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, s_Settings);
        s_SceneAmbient = s_Settings->m_AmbientSkyColor;
        s_Settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
        s_Quality = FindQualitySettings();
        ASSERT_NE(nullptr, s_Quality);
        // The data set's quality level: hard shadows, one cascade.
        s_SceneQuality = s_Quality->GetCurrentIndex();
        s_Saved = s_Quality->GetCurrent();
        ASSERT_EQ(1, s_Saved.shadows);
        ASSERT_GT(s_Saved.shadowDistance, 0.0f);
        s_SoftLevel = FindQuality(*s_Quality, [](const QualitySetting& q) { return q.shadows == 2 && q.shadowCascades == 2; });
        s_FourLevel = FindQuality(*s_Quality, [](const QualitySetting& q) { return q.shadows == 2 && q.shadowCascades == 4; });
        s_OffLevel = FindQuality(*s_Quality, [](const QualitySetting& q) { return q.shadows == 0; });
        ASSERT_GE(s_SoftLevel, 0);
        ASSERT_GE(s_FourLevel, 0);
        ASSERT_GE(s_OffLevel, 0);
        s_FourSplit = s_Quality->GetLevels()[s_FourLevel].shadowCascade4Split;
        GraphicsSettings& graphics = GetGraphicsSettings();
        s_Tiers[0] = &graphics.m_TierSettings_Tier1;
        s_Tiers[1] = &graphics.m_TierSettings_Tier2;
        s_Tiers[2] = &graphics.m_TierSettings_Tier3;
        for (int i = 0; i < 3; ++i)
            s_SavedCascades[i] = s_Tiers[i]->useCascadedShadowMaps;
        s_ScenePath = s_Camera->GetRenderingPath();
        s_DepthTextures = GetGraphicsCaps().hasDepthTextures;
        s_CollectorMode = graphics.GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows).m_Mode;
        BuildSettings* build = GetBuildSettingsPtr();
        ASSERT_NE(nullptr, build);
        s_SavedBatching = build->flags[10];
        s_Receivers = {s_Ground};
        for (const char* crate : Garage::kCrates)
            s_Receivers.push_back(FindSceneRoot(crate)->QueryComponent<MeshRenderer>());

        // The crates settle first.
        ASSERT_TRUE(harness.Frames(60));
        GameObject* lowest = FindSceneRoot(Garage::kCrates[0]);
        s_Centre = lowest->GetTransform().GetPosition();
        s_GroundTop = s_Ground->GetWorldAABB().m_Center.y + s_Ground->GetWorldAABB().m_Extent.y;
        const Vector3f direction = Normalize(Vector3f(0.5f, -1.0f, 0.0f));
        s_Sun = new Light();
        s_Sun->SetType(kLightDirectional);
        s_Sun->SetShadowType(1);
        Quaternionf turn;
        ASSERT_TRUE(LookRotationToQuaternion(direction, Vector3f(0, 0, 1), turn));
        Matrix4x4f transform(Matrix4x4f::identity);
        transform.SetTR(Vector3f(0, 10, 0), turn);
        s_Sun->SetMatricesFromTransform(transform);
        ASSERT_NEAR(1.0f, Dot(s_Sun->GetState().forward, direction), 1e-4f);
        // Its own state, so that its strength is its alone.
        s_Sun->MakeStateUnique();
        s_Sun->SetEnabled(true);
        s_Lambert = Dot(Vector3f(0, 1, 0), -direction);
        s_Shadowed = Vector3f(s_Centre.x + 1.1f, s_GroundTop, s_Centre.z);
        s_Lit1 = Vector3f(s_Centre.x + 3.0f, s_GroundTop, s_Centre.z);
        s_Lit2 = Vector3f(s_Centre.x + 4.5f, s_GroundTop, s_Centre.z);

        // A spot light up and to the left of the stack, looking down past it, and a point light in
        // its place, both off until a case turns them on: the stack's top right corner (x + 0.5,
        // 3 up) throws their shadow to x + 3.5.
        const Vector3f from(s_Centre.x - 1.5f, s_GroundTop + 5.0f, s_Centre.z);
        Quaternionf aim;
        ASSERT_TRUE(LookRotationToQuaternion(Normalize(Vector3f(3.0f, -5.0f, 0.0f)), Vector3f(0, 0, 1), aim));
        s_At = Matrix4x4f(Matrix4x4f::identity);
        s_At.SetTR(from, aim);
        s_Spot = new Light();
        s_Spot->SetType(kLightSpot);
        s_Spot->SetRange(20.0f);
        s_Spot->SetSpotAngle(100.0f);
        s_Spot->SetShadowType(0);
        s_Spot->SetMatricesFromTransform(s_At);
        s_Lamp = new Light();
        s_Lamp->SetType(kLightPoint);
        s_Lamp->SetRange(20.0f);
        s_Lamp->SetShadowType(0);
        s_Lamp->SetMatricesFromTransform(s_At);
        s_InShadow = Vector3f(s_Centre.x + 2.0f, s_GroundTop, s_Centre.z);
        s_LitBefore = Vector3f(s_Centre.x - 1.5f, s_GroundTop, s_Centre.z);
        s_LitAfter = Vector3f(s_Centre.x + 5.0f, s_GroundTop, s_Centre.z);

        // Errors are gathered from the first shadowed frame to the last case.
        s_Capture = new ScopedLogCapture();
        ASSERT_TRUE(harness.Frames(1));
        s_Hard = GetLastForwardShadowStats();
        s_Ready = true;
    }

    static plat::testing::LifecycleHarness& Harness() { return *s_Harness; }

    static uint32_t Probe(const Vector3f& point) { return PixelAt(plat::LastPresentedFrame(), *s_Camera, point); }

    static void Expect(const Vector3f& point, float term, const std::string& what)
    {
        const uint32_t pixel = Probe(point);
        EXPECT_TRUE(frameprobe::NearPixel(CrateTimes(term), pixel, 3)) << what << ": " << frameprobe::PixelHex(pixel) << " for "
                                                                       << frameprobe::PixelHex(CrateTimes(term));
    }

    // The pixels across the shadow's far edge (x + 2, where the stack's top edge throws it) that
    // are neither the shadow's nor the lit ground's colour: none for a hard shadow, some for a
    // soft one, whose four taps blend the edge.
    static int BlendedEdgePixels()
    {
        const uint32_t dark = CrateTimes(0.0f), light = CrateTimes(s_Lambert);
        int blended = 0;
        for (float x = 1.7f; x <= 2.3f; x += 0.005f)
        {
            const uint32_t pixel = Probe(Vector3f(s_Centre.x + x, s_GroundTop, s_Centre.z));
            if (!frameprobe::NearPixel(dark, pixel, 3) && !frameprobe::NearPixel(light, pixel, 3))
                ++blended;
        }
        return blended;
    }

    // The ground along the stack's shadow, pixel by pixel: whether each is darker than half the
    // reference point's light.
    static std::vector<bool> DarkRow(float from, float to, const Vector3f& reference)
    {
        auto brightness = [](uint32_t pixel) { return int((pixel >> 24) & 255) + int((pixel >> 16) & 255) + int((pixel >> 8) & 255); };
        const int lit = brightness(Probe(reference));
        std::vector<bool> row;
        for (float x = from; x <= to; x += 0.05f)
            row.push_back(brightness(Probe(Vector3f(s_Centre.x + x, s_GroundTop, s_Centre.z))) * 2 < lit);
        return row;
    }

    static int Mismatches(const std::vector<bool>& a, const std::vector<bool>& b)
    {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            count += a[i] != b[i] ? 1 : 0;
        return count + int(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
    }

    // Cascaded maps on every tier and the two-cascade soft level, or the tiers as the data set
    // has them at the given level.
    static void Cascaded(bool on, int levelAfter)
    {
        for (int i = 0; i < 3; ++i)
            s_Tiers[i]->useCascadedShadowMaps = on ? true : s_SavedCascades[i];
        s_Quality->SetCurrentIndex(on ? s_SoftLevel : levelAfter);
    }

    // A second shadowed directional light from the other side. Each shadow keeps the other
    // light's share, and the frame's shadow statistics stay the main light's.
    static void TwoSuns(const std::string& name)
    {
        Light second;
        second.SetType(kLightDirectional);
        second.SetShadowType(1);
        Quaternionf back;
        ASSERT_TRUE(LookRotationToQuaternion(Normalize(Vector3f(-0.5f, -1.0f, 0.0f)), Vector3f(0, 0, 1), back));
        Matrix4x4f from(Matrix4x4f::identity);
        from.SetTR(Vector3f(0, 10, 0), back);
        second.SetMatricesFromTransform(from);
        ASSERT_TRUE(Harness().Frames(1));
        const ForwardShadowStats sunAlone = GetLastForwardShadowStats();
        second.SetEnabled(true);
        ASSERT_TRUE(Harness().Frames(1));
        for (int e = 0; e < 16; ++e)
            EXPECT_FLOAT_EQ(sunAlone.worldToShadow.GetPtr()[e], GetLastForwardShadowStats().worldToShadow.GetPtr()[e]) << name << " " << e;
        Expect(Vector3f(s_Centre.x - 1.1f, s_GroundTop, s_Centre.z), s_Lambert, "ground in one light's shadow, lit by the other" + name);
        Expect(s_Shadowed, s_Lambert, "ground in the other light's shadow, lit by the one" + name);
        second.SetEnabled(false);
    }

    // The soft level on the data set's tiers with the sun soft: the scene the spot, point and
    // deferred cases start from.
    static void SoftSun(bool enabled)
    {
        s_Quality->SetCurrentIndex(s_SoftLevel);
        s_Sun->SetShadowType(2);
        s_Sun->SetEnabled(enabled);
    }

    // The deferred and light pre-pass paths, where the device has them: OpenGL ES 2 has no
    // multiple render targets and no depth textures for the pre-pass.
    static std::vector<int> DeferredPaths()
    {
        if (GetGraphicsCaps().isES2LevelCode != 0)
            return {};
        return {3, 2};
    }
    static std::string PathName(int path) { return path == 3 ? ", deferred" : ", light pre-pass"; }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline ScopedLogCapture* s_Capture = nullptr;
    static inline bool s_Prepared = false;
    static inline bool s_Ready = false;
    static inline Camera* s_Camera = nullptr;
    static inline Material* s_Lit = nullptr;
    static inline MeshRenderer* s_Ground = nullptr;
    static inline std::vector<MeshRenderer*> s_Receivers;
    static inline RenderSettings* s_Settings = nullptr;
    static inline ColorRGBAf s_SceneAmbient;
    static inline QualitySettings* s_Quality = nullptr;
    static inline int s_SceneQuality = 0;
    static inline QualitySetting s_Saved;
    static inline int s_SoftLevel = -1;
    static inline int s_FourLevel = -1;
    static inline int s_OffLevel = -1;
    static inline Vector3f s_FourSplit;
    static inline TierGraphicsSettings* s_Tiers[3] = {};
    static inline bool s_SavedCascades[3] = {};
    static inline int s_ScenePath = 0;
    static inline bool s_DepthTextures = false;
    static inline int s_CollectorMode = 0;
    static inline uint8_t s_SavedBatching = 0;
    static inline Light* s_Sun = nullptr;
    static inline Light* s_Spot = nullptr;
    static inline Light* s_Lamp = nullptr;
    static inline Matrix4x4f s_At;
    static inline Vector3f s_Centre;
    static inline float s_GroundTop = 0;
    static inline float s_Lambert = 0;
    static inline Vector3f s_Shadowed, s_Lit1, s_Lit2;
    static inline Vector3f s_InShadow, s_LitBefore, s_LitAfter;
    // The first shadowed frame's statistics: hard shadows, one cascade.
    static inline ForwardShadowStats s_Hard;
};

TEST_F(ShadowsStartup, AHardShadowDarkensTheGroundBehindTheStackWithASharpEdge)
{
    ASSERT_TRUE(Harness().Frames(1));
    Expect(s_Lit1, s_Lambert, "lit ground, hard");
    Expect(s_Lit2, s_Lambert, "far lit ground, hard");
    Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, hard");
    EXPECT_EQ(0, BlendedEdgePixels());
    const ForwardShadowStats hard = GetLastForwardShadowStats();
    // The stack and the ground at least cast.
    EXPECT_GE(hard.casterCount, 4);
    EXPECT_GT(hard.casterDraws, 0);
    EXPECT_EQ(1, hard.cascadeCount);
    // A tier without cascaded maps samples the map in the receivers.
    EXPECT_FALSE(hard.screenSpace);
    EXPECT_FLOAT_EQ(std::min(s_Saved.shadowDistance, s_Camera->GetFar()), hard.splitDistances[1]);
    // The GLES devices draw maps at the least depth precision, sampled texel by texel as plain
    // depth.
    EXPECT_EQ(1, hard.mapDepthFormat);
    EXPECT_EQ(0, hard.mapFilterMode);
}

// Without dynamic batching each crate casts in a draw of its own; in the instanced crate material
// the stack casts as instances where the device draws them (one draw for the crates), and throws
// the same shadow.
TEST_F(ShadowsStartup, CratesCastAsInstancesInOneDrawAndThrowTheSameShadow)
{
    namespace Garage = Manifest::Garage;
    GetBuildSettingsPtr()->flags[10] = 0;
    ASSERT_TRUE(Harness().Frames(1));
    const ForwardShadowStats unbatched = GetLastForwardShadowStats();
    EXPECT_EQ(s_Hard.casterDraws, unbatched.casterDraws);
    EXPECT_EQ(unbatched.casterDraws, unbatched.casterDeviceDraws);
    Material* instanced = FindMaterial(Manifest::Materials::kInstancedCrate);
    ASSERT_NE(nullptr, instanced);
    ASSERT_TRUE(instanced->GetEnableInstancingVariants());
    for (const char* crate : Garage::kCrates)
        RendererSetMaterial(*FindSceneRoot(crate)->QueryComponent<MeshRenderer>(), instanced);
    ASSERT_TRUE(Harness().Frames(1));
    const ForwardShadowStats instances = GetLastForwardShadowStats();
    EXPECT_EQ(s_Hard.casterDraws, instances.casterDraws);
    const int crates = int(sizeof(Garage::kCrates) / sizeof(Garage::kCrates[0]));
    if (IsInstancingSupported())
        EXPECT_EQ(unbatched.casterDeviceDraws - (crates - 1), instances.casterDeviceDraws);
    else
        EXPECT_EQ(unbatched.casterDeviceDraws, instances.casterDeviceDraws);
    Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, instanced casters");
    Expect(s_Lit1, s_Lambert, "lit ground, instanced casters");
}

// With one cascade the lit shader's base pass draws a variant that takes the map's coordinate
// from its vertices (the pixels of the hard shadow came from it).
TEST_F(ShadowsStartup, OneCascadeDrawsTheVariantThatTakesTheMapCoordinateFromItsVertices)
{
    ShaderKeywordSet requested;
    requested.Enable(kKeywordShadowsDepth);
    requested.Enable(kKeywordShadowsSingleCascade);
    ShaderLab::RuntimeShader* runtime = s_Lit->GetShader()->GetShaderLabShader();
    ASSERT_NE(nullptr, runtime);
    for (int stage : {int(ShaderLab::kProgramStageVertex), int(ShaderLab::kProgramStageFragment)})
    {
        ShaderLab::Program* program = runtime->GetSubShader(0).GetPass(0)->GetState().GetProgram(stage);
        ASSERT_NE(nullptr, program);
        const ShaderLab::SubProgram* chosen = program->GetMatchingSubProgram(requested, nullptr, nullptr);
        ASSERT_NE(nullptr, chosen);
        EXPECT_TRUE(chosen->GetKeywords().IsEnabled(kKeywordShadowsSingleCascade)) << stage;
        EXPECT_TRUE(chosen->GetKeywords().IsEnabled(kKeywordShadowsDepth)) << stage;
    }
}

// The map's job on the job system and the same job run again on this thread give the same
// casters, parts, box, cascades and matrices, and draw the same map.
TEST_F(ShadowsStartup, TheShadowJobGivesTheSameMapOnTheJobSystemAsOnThisThread)
{
    CullingResults visible;
    CullCamera(*s_Camera, visible);
    ShadowMapJobHeader* scheduled = PrepareMainLightShadowMap(*s_Camera, visible);
    ShadowMapJobHeader* here = PrepareMainLightShadowMap(*s_Camera, visible);
    ASSERT_NE(nullptr, scheduled);
    ASSERT_NE(nullptr, here);
    CompleteShadowMapJob(*scheduled);
    CompleteShadowMapJob(*here);
    const float inf = std::numeric_limits<float>::infinity();
    here->casters.clear();
    here->casterParts.clear();
    here->casterBounds = MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    here->cascadesProcessed = 0;
    for (DirectionalShadowSplit& split : here->splits)
        split = DirectionalShadowSplit();
    ShadowMapJob(*here);
    // The stack and the ground, each with its lit material's caster pass.
    EXPECT_GE(scheduled->casters.size(), 4u);
    EXPECT_LE(int(scheduled->casters.size()), s_Hard.casterCount);
    EXPECT_EQ(scheduled->casters.size(), scheduled->casterParts.size());
    EXPECT_EQ(1, scheduled->cascadesProcessed);
    ASSERT_EQ(scheduled->casters.size(), here->casters.size());
    for (size_t i = 0; i < here->casters.size(); ++i)
    {
        const ShadowCasterRecord &a = scheduled->casters[i], &b = here->casters[i];
        EXPECT_EQ(a.nodeIndex, b.nodeIndex) << i;
        EXPECT_EQ(a.cascadeMask, b.cascadeMask) << i;
        EXPECT_EQ(a.firstPart, b.firstPart) << i;
        EXPECT_EQ(a.endPart, b.endPart) << i;
    }
    ASSERT_EQ(scheduled->casterParts.size(), here->casterParts.size());
    for (size_t i = 0; i < here->casterParts.size(); ++i)
    {
        const ShadowCasterPartRecord &a = scheduled->casterParts[i], &b = here->casterParts[i];
        EXPECT_EQ(a.material, b.material) << i;
        EXPECT_EQ(a.shader, b.shader) << i;
        EXPECT_EQ(a.subMeshIndex, b.subMeshIndex) << i;
        EXPECT_EQ(a.subShaderIndex, b.subShaderIndex) << i;
        EXPECT_EQ(a.passIndex, b.passIndex) << i;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(scheduled->casterBounds.m_Min[axis], here->casterBounds.m_Min[axis]);
        EXPECT_EQ(scheduled->casterBounds.m_Max[axis], here->casterBounds.m_Max[axis]);
    }
    EXPECT_EQ(scheduled->cascadesProcessed, here->cascadesProcessed);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(scheduled->splits[k].valid, here->splits[k].valid) << k;
        for (int e = 0; e < 16; ++e)
        {
            EXPECT_EQ(scheduled->worldToShadow[k].GetPtr()[e], here->worldToShadow[k].GetPtr()[e]) << k << " " << e;
            EXPECT_EQ(scheduled->splits[k].worldToLightClip.GetPtr()[e], here->splits[k].worldToLightClip.GetPtr()[e]) << k << " " << e;
        }
    }
    // What the frame's receivers read is the job's matrix.
    for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(s_Hard.worldToShadow.GetPtr()[e], scheduled->worldToShadow[0].GetPtr()[e], 1e-5f) << e;
    // Drawn from either job, the map holds the same depth, the casters nearer than the cleared
    // far plane.
    {
        ShadowMapDrawCounts counts;
        RenderTexture* fromJob = RenderShadowMap(GetGfxDevice(), *scheduled, counts);
        const std::vector<uint8_t> jobDepth = MapDepthBytes(fromJob);
        RenderTexture* fromHere = RenderShadowMap(GetGfxDevice(), *here, counts);
        const std::vector<uint8_t> hereDepth = MapDepthBytes(fromHere);
        ASSERT_FALSE(jobDepth.empty());
        EXPECT_TRUE(jobDepth == hereDepth);
        EXPECT_TRUE(std::any_of(jobDepth.begin(), jobDepth.end(), [](uint8_t d) { return d < 250; }));
        EXPECT_TRUE(std::any_of(jobDepth.begin(), jobDepth.end(), [](uint8_t d) { return d == 255; }));
        for (RenderTexture* map : {fromJob, fromHere})
            if (map != nullptr)
                GetRenderBufferManager().ReleaseTempBuffer(map);
    }
    scheduled->Release();
    here->Release();
}

// The data set's levels fit their cascades as spheres (the stable fit); the close fit
// (projection 0) puts the same shadow in the same place.
TEST_F(ShadowsStartup, TheCloseFitPutsTheShadowWhereTheStableFitDoes)
{
    ASSERT_EQ(1, s_Saved.shadowProjection);
    const_cast<QualitySetting&>(s_Quality->GetCurrent()).shadowProjection = 0;
    ASSERT_TRUE(Harness().Frames(1));
    Expect(s_Lit1, s_Lambert, "lit ground, close fit");
    Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, close fit");
}

TEST_F(ShadowsStartup, AHalfStrengthShadowKeepsHalfTheLight)
{
    s_Sun->GetSharedState()->shadowStrength = 0.5f;
    ASSERT_TRUE(Harness().Frames(1));
    Expect(s_Shadowed, s_Lambert * 0.5f, "ground in a half-strength shadow");
}

// A shadow distance that ends before the stack: what lies beyond it casts nothing, and the ground
// there is lit.
TEST_F(ShadowsStartup, NothingPastTheShadowDistanceCasts)
{
    s_Quality->SetShadowDistance(1.0f);
    ASSERT_TRUE(Harness().Frames(1));
    Expect(s_Shadowed, s_Lambert, "ground past the shadow distance");
    EXPECT_LT(GetLastForwardShadowStats().casterCount, s_Hard.casterCount);
}

// Without a receiver the sun's shadow falls on nothing: no job, no map, and the ground in the
// stack's shadow is lit. A receiver back brings the map back. With the crates receiving, the map
// is drawn for them, but the ground that does not receive is lit in the stack's shadow.
TEST_F(ShadowsStartup, GroundThatReceivesNoShadowIsLitInTheStacksShadow)
{
    for (MeshRenderer* receiver : s_Receivers)
        receiver->SetReceiveShadows(false);
    ASSERT_TRUE(Harness().Frames(1));
    const int unreceivedMaps = GetRenderedShadowMapCount();
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_EQ(unreceivedMaps, GetRenderedShadowMapCount());
    EXPECT_EQ(0, GetLastForwardShadowStats().casterCount);
    Expect(s_Shadowed, s_Lambert, "ground that receives no shadow");
    s_Ground->SetReceiveShadows(true);
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_GT(GetRenderedShadowMapCount(), unreceivedMaps);
    EXPECT_EQ(s_Hard.casterCount, GetLastForwardShadowStats().casterCount);
    Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, receiving again");
    for (MeshRenderer* receiver : s_Receivers)
        receiver->SetReceiveShadows(true);
    s_Ground->SetReceiveShadows(false);
    const int crateMaps = GetRenderedShadowMapCount();
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_GT(GetRenderedShadowMapCount(), crateMaps);
    Expect(s_Shadowed, s_Lambert, "ground that receives no shadow beside crates that do");
}

// Cascades on a tier that allows them: the splits are the quality level's ratios of the range
// from the shadow near distance, computed here by hand. With two the near cascade takes the left
// half of a map half as high, and the shadow stays where it was. The shadow is collected over the
// screen first, the soft light through the filtering pass where the device filters soft shadows
// (not at the ES 2 level); the receivers read the mask. Each cascade's tile draws only the
// casters whose shadows can reach it: the near ones miss what lies far down the view.
TEST_F(ShadowsStartup, CascadeSplitsAreTheLevelsRatiosAndTheShadowIsCollectedOverTheScreen)
{
    for (int i = 0; i < 3; ++i)
        s_Tiers[i]->useCascadedShadowMaps = true;
    s_Sun->SetShadowType(2);
    for (const int level : {s_SoftLevel, s_FourLevel})
    {
        s_Quality->SetCurrentIndex(level);
        ASSERT_TRUE(Harness().Frames(1));
        const QualitySetting& setting = s_Quality->GetCurrent();
        const ForwardShadowStats cascaded = GetLastForwardShadowStats();
        ASSERT_EQ(setting.shadowCascades, cascaded.cascadeCount);
        const float from = cascaded.splitDistances[0], to = std::min(setting.shadowDistance, s_Camera->GetFar());
        EXPECT_GT(from, 0.0f);
        const float two[5] = {0.0f, setting.shadowCascade2Split, 1.0f, 1.01f, 1.0201f};
        const float four[5] = {0.0f, setting.shadowCascade4Split.x, setting.shadowCascade4Split.y, setting.shadowCascade4Split.z, 1.0f};
        const float* ratios = setting.shadowCascades == 2 ? two : four;
        for (int k = 0; k <= setting.shadowCascades; ++k)
            EXPECT_NEAR(from + (to - from) * ratios[k], cascaded.splitDistances[k], 1e-3f) << setting.shadowCascades << " cascades, " << k;
        EXPECT_TRUE(cascaded.screenSpace);
        EXPECT_EQ(GetGraphicsCaps().isES2LevelCode == 0 ? 1 : 0, cascaded.collectPass);
        Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, cascaded");
        Expect(s_Lit1, s_Lambert, "lit ground, cascaded");
        for (int k = 0; k < setting.shadowCascades; ++k)
            EXPECT_LE(cascaded.cascadeCasterCounts[k], cascaded.casterCount) << k;
        EXPECT_LT(*std::min_element(cascaded.cascadeCasterCounts, cascaded.cascadeCasterCounts + setting.shadowCascades), cascaded.casterCount);
    }
}

// The four-cascade level draws with anti-aliasing: on ES 3 the screen is multisampled. Its
// splits moved so that the probed ground, at a fixed view depth, lies in each later cascade in
// turn (the level is edited in place and put back), the stack throws its shadow into that
// cascade.
TEST_F(ShadowsStartup, FourCascadesMultisampleTheScreenAndEachCascadeHoldsTheShadowInTurn)
{
    for (int i = 0; i < 3; ++i)
        s_Tiers[i]->useCascadedShadowMaps = true;
    s_Sun->SetShadowType(2);
    s_Quality->SetCurrentIndex(s_FourLevel);
    ASSERT_TRUE(Harness().Frames(1));
    const QualitySetting& setting = s_Quality->GetCurrent();
    const ForwardShadowStats cascaded = GetLastForwardShadowStats();
    ASSERT_EQ(setting.shadowCascades, cascaded.cascadeCount);
    const float from = cascaded.splitDistances[0], to = std::min(setting.shadowDistance, s_Camera->GetFar());
    EXPECT_GT(setting.antiAliasing, 1);
    if (msaaSupported)
    {
        EXPECT_EQ(setting.antiAliasing, int(SharedAppController->mainDisplay()->Surface()->sampleCount));
    }
    const float depth = -s_Camera->GetWorldToCameraMatrix().MultiplyPoint3(s_Shadowed).z;
    const float fraction = (depth - cascaded.splitDistances[0]) / (to - from);
    QualitySetting& edited = const_cast<QualitySetting&>(setting);
    const Vector3f savedSplit = edited.shadowCascade4Split;
    const Vector3f splits[3] = {Vector3f(fraction * 0.5f, fraction * 2.0f, fraction * 4.0f),
        Vector3f(fraction * 0.25f, fraction * 0.5f, fraction * 2.0f), Vector3f(fraction * 0.25f, fraction * 0.5f, fraction * 0.75f)};
    for (int k = 1; k < 4; ++k)
    {
        edited.shadowCascade4Split = splits[k - 1];
        ASSERT_TRUE(Harness().Frames(1));
        const ForwardShadowStats moved = GetLastForwardShadowStats();
        ASSERT_TRUE(depth >= moved.splitDistances[k] && depth < moved.splitDistances[k + 1]) << k << ": " << depth;
        // The stack throws its shadow into that cascade: it is among the tile's casters.
        EXPECT_GE(moved.cascadeCasterCounts[k], 4) << k;
        Expect(s_Shadowed, 0.0f, std::string("ground in the stack's shadow, cascade ") + std::to_string(k));
        Expect(s_Lit1, s_Lambert, std::string("lit ground, cascade ") + std::to_string(k));
    }
    edited.shadowCascade4Split = savedSplit;
}

// The sun's command buffers run around its map (0, 1), around each cascade's pass (4, 5) where
// their pass mask holds its bit, and around the screen-space mask (2, 3); removed, none runs.
TEST_F(ShadowsStartup, TheSunsCommandBuffersRunAroundItsMapEachCascadeAndTheScreenMask)
{
    for (int i = 0; i < 3; ++i)
        s_Tiers[i]->useCascadedShadowMaps = true;
    s_Sun->SetShadowType(2);
    s_Quality->SetCurrentIndex(s_FourLevel);
    Light& sun = *s_Sun;
    AddLightReporter(sun, kLightEventBeforeShadowMap, kShadowMapPassAll, 100);
    AddLightReporter(sun, kLightEventBeforeShadowMapPass, kShadowMapPassAll, 104);
    AddLightReporter(sun, kLightEventBeforeShadowMapPass, DirectionalCascadePass(2), 204);
    AddLightReporter(sun, kLightEventBeforeShadowMapPass, kShadowMapPassSpot, 304);
    AddLightReporter(sun, kLightEventAfterShadowMapPass, kShadowMapPassDirectionalAll, 105);
    AddLightReporter(sun, kLightEventAfterShadowMap, kShadowMapPassAll, 101);
    AddLightReporter(sun, kLightEventBeforeScreenspaceMask, kShadowMapPassAll, 102);
    AddLightReporter(sun, kLightEventAfterScreenspaceMask, kShadowMapPassAll, 103);
    EXPECT_EQ(8, sun.GetCommandBufferCount());
    s_LightEvents.clear();
    ASSERT_TRUE(Harness().Frames(1));
    const std::vector<int> cascadeEvents = {100, 104, 105, 104, 105, 104, 204, 105, 104, 105, 101, 102, 103};
    EXPECT_TRUE(RepeatsOf(s_LightEvents, cascadeEvents)) << EventList(s_LightEvents);
    sun.RemoveAllCommandBuffers();
    s_LightEvents.clear();
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_TRUE(s_LightEvents.empty()) << EventList(s_LightEvents);
}

// A hard light with cascaded maps is collected by pass 0 and keeps its shape and half its light
// at half strength.
TEST_F(ShadowsStartup, AHardCascadedShadowIsCollectedByPassZeroAndKeepsHalfItsLightAtHalfStrength)
{
    for (int i = 0; i < 3; ++i)
        s_Tiers[i]->useCascadedShadowMaps = true;
    s_Quality->SetCurrentIndex(s_SoftLevel);
    s_Sun->SetShadowType(1);
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_TRUE(GetLastForwardShadowStats().screenSpace);
    EXPECT_EQ(0, GetLastForwardShadowStats().collectPass);
    Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, collected hard");
    Expect(s_Lit2, s_Lambert, "far lit ground, collected hard");
    s_Sun->GetSharedState()->shadowStrength = 0.5f;
    ASSERT_TRUE(Harness().Frames(1));
    Expect(s_Shadowed, s_Lambert * 0.5f, "ground in a half-strength collected shadow");
}

// The graphics settings switching the collecting shader off: the light is drawn unshadowed, with
// one warning however many frames; switched back on, the shadow returns.
TEST_F(ShadowsStartup, TheCollectorSwitchedOffDrawsTheLightUnshadowedWithOneWarning)
{
    for (int i = 0; i < 3; ++i)
        s_Tiers[i]->useCascadedShadowMaps = true;
    s_Quality->SetCurrentIndex(s_SoftLevel);
    s_Sun->SetShadowType(1);
    {
        const std::string warning = "Screenspace cascaded shadow map support is disabled in graphics settings";
        auto warnings = [&]() {
            const std::vector<std::string> messages = s_Capture->Messages();
            return std::count(messages.begin(), messages.end(), warning);
        };
        const auto before = warnings();
        BuiltinShaderSettings& collector = const_cast<BuiltinShaderSettings&>(GetGraphicsSettings().GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows));
        const int mode = collector.m_Mode;
        collector.m_Mode = 0;
        ASSERT_TRUE(Harness().Frames(3));
        EXPECT_TRUE(frameprobe::NearPixel(Probe(s_Lit1), Probe(s_Shadowed), 3)) << frameprobe::PixelHex(Probe(s_Shadowed));
        EXPECT_EQ(before + 1, warnings());
        collector.m_Mode = mode;
    }
    ASSERT_TRUE(Harness().Frames(1));
    Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, collector back");
}

// Soft shadows: the same shadow, its edge filtered (OpenGL ES 2 level devices filter no soft
// shadows: the edge stays hard there).
TEST_F(ShadowsStartup, ASoftShadowFiltersItsEdge)
{
    SoftSun(true);
    ASSERT_TRUE(Harness().Frames(1));
    Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, soft");
    if (GetGraphicsCaps().isES2LevelCode == 0)
    {
        EXPECT_GT(BlendedEdgePixels(), 0);
    }
    else
    {
        EXPECT_EQ(0, BlendedEdgePixels());
    }
    Expect(s_Lit1, s_Lambert, "lit ground, soft");
}

TEST_F(ShadowsStartup, ADeviceWithoutDepthTexturesDrawsTheLightUnshadowedSilently)
{
    SoftSun(true);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasDepthTextures = false;
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_TRUE(frameprobe::NearPixel(Probe(s_Lit1), Probe(s_Shadowed), 3)) << frameprobe::PixelHex(Probe(s_Shadowed));
    caps.hasDepthTextures = s_DepthTextures;
    ASSERT_TRUE(Harness().Frames(1));
    Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, depth textures back");
}

// A shadowed spot light up and to the left of the stack, looking down past it: the stack's shadow
// falls on the ground to its right, inside the cone, where the ground is as dark as without the
// light; the ground between the light and the stack stays lit. Its map is one pass: a buffer for
// cascades or faces does not run. Soft, the same shadow; without its shadow the spot lights that
// ground too.
TEST_F(ShadowsStartup, ASpotLightsShadowFallsInsideItsConeFromAMapOfOnePass)
{
    SoftSun(false);
    const uint32_t black = CrateTimes(0.0f);
    Light& spot = *s_Spot;
    spot.SetShadowType(1);
    spot.SetEnabled(true);
    AddLightReporter(spot, kLightEventBeforeShadowMap, kShadowMapPassAll, 100);
    AddLightReporter(spot, kLightEventBeforeShadowMapPass, kShadowMapPassSpot, 104);
    AddLightReporter(spot, kLightEventBeforeShadowMapPass, kShadowMapPassDirectionalAll | kShadowMapPassPointAll, 304);
    AddLightReporter(spot, kLightEventAfterShadowMapPass, kShadowMapPassAll, 105);
    AddLightReporter(spot, kLightEventAfterShadowMap, kShadowMapPassSpot, 101);
    s_LightEvents.clear();
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_TRUE(RepeatsOf(s_LightEvents, {100, 104, 105, 101})) << EventList(s_LightEvents);
    spot.RemoveAllCommandBuffers();
    const ForwardShadowStats spotted = GetLastForwardShadowStats();
    EXPECT_EQ(1, spotted.spotMaps);
    EXPECT_GE(spotted.spotCasterCount, 4);
    EXPECT_GE(spotted.spotSize, 16);
    // The ground's points fall inside the map.
    for (const Vector3f& point : {s_InShadow, s_LitBefore, s_LitAfter})
    {
        const Vector3f uv = spotted.spotWorldToShadow.PerspectiveMultiplyPoint3(point);
        EXPECT_TRUE(uv.x > 0 && uv.x < 1 && uv.y > 0 && uv.y < 1 && uv.z > 0 && uv.z < 1) << uv.x << ", " << uv.y << ", " << uv.z;
    }
    EXPECT_TRUE(frameprobe::NearPixel(black, Probe(s_InShadow), 3)) << "ground in the spot's shadow: " << frameprobe::PixelHex(Probe(s_InShadow));
    for (const Vector3f& point : {s_LitBefore, s_LitAfter})
        EXPECT_FALSE(frameprobe::NearPixel(black, Probe(point), 8)) << "ground the spot lights: " << frameprobe::PixelHex(Probe(point));
    spot.SetShadowType(2);
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_TRUE(frameprobe::NearPixel(black, Probe(s_InShadow), 3)) << "ground in the spot's soft shadow: " << frameprobe::PixelHex(Probe(s_InShadow));
    EXPECT_FALSE(frameprobe::NearPixel(black, Probe(s_LitBefore), 8)) << frameprobe::PixelHex(Probe(s_LitBefore));
    spot.SetShadowType(0);
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_EQ(0, GetLastForwardShadowStats().spotMaps);
    EXPECT_FALSE(frameprobe::NearPixel(black, Probe(s_InShadow), 8)) << "ground an unshadowed spot lights: " << frameprobe::PixelHex(Probe(s_InShadow));
}

// A shadowed point light in the spot's place: the stack's shadow falls in the same place, drawn
// into the faces of a cube (a depth cube where the device has them, else distances in colour);
// the ground is seen by more than one face. Its command buffers: event 0 once, 4 and 5 per face
// with its bit, a face's own once.
TEST_F(ShadowsStartup, APointLightsShadowIsDrawnIntoTheFacesOfACube)
{
    SoftSun(false);
    const uint32_t black = CrateTimes(0.0f);
    Light& lamp = *s_Lamp;
    lamp.SetShadowType(1);
    lamp.SetEnabled(true);
    AddLightReporter(lamp, kLightEventBeforeShadowMap, kShadowMapPassAll, 100);
    AddLightReporter(lamp, kLightEventBeforeShadowMapPass, kShadowMapPassPointAll, 104);
    AddLightReporter(lamp, kLightEventBeforeShadowMapPass, 1u << 3, 304);
    AddLightReporter(lamp, kLightEventAfterShadowMapPass, kShadowMapPassAll, 105);
    AddLightReporter(lamp, kLightEventAfterShadowMap, kShadowMapPassPointAll, 101);
    s_LightEvents.clear();
    ASSERT_TRUE(Harness().Frames(1));
    const std::vector<int> faceEvents = {100, 104, 105, 104, 105, 104, 105, 104, 304, 105, 104, 105, 104, 105, 101};
    EXPECT_TRUE(RepeatsOf(s_LightEvents, faceEvents)) << EventList(s_LightEvents);
    lamp.RemoveAllCommandBuffers();
    const ForwardShadowStats cubed = GetLastForwardShadowStats();
    EXPECT_EQ(1, cubed.pointMaps);
    EXPECT_EQ(0, cubed.spotMaps);
    EXPECT_GE(cubed.pointCasterCount, 4);
    EXPECT_GT(cubed.pointCasterDraws, cubed.pointCasterCount);
    // The crates of one mesh and material go in dynamic batches: fewer device draws.
    EXPECT_GT(cubed.pointCasterDeviceDraws, 0);
    EXPECT_LT(cubed.pointCasterDeviceDraws, cubed.pointCasterDraws);
    EXPECT_GE(cubed.pointSize, 16);
    EXPECT_EQ(ChooseShadowMapFormat(GetGraphicsCaps(), kLightPoint), cubed.pointFormat);
    EXPECT_EQ(1, cubed.mapDepthFormat);
    EXPECT_EQ(0, cubed.mapFilterMode);
    EXPECT_TRUE(frameprobe::NearPixel(black, Probe(s_InShadow), 3)) << "ground in the point light's shadow: " << frameprobe::PixelHex(Probe(s_InShadow));
    for (const Vector3f& point : {s_LitBefore, s_LitAfter})
        EXPECT_FALSE(frameprobe::NearPixel(black, Probe(point), 8)) << "ground the point light lights: " << frameprobe::PixelHex(Probe(point));
    lamp.SetShadowType(0);
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_EQ(0, GetLastForwardShadowStats().pointMaps);
    EXPECT_FALSE(frameprobe::NearPixel(black, Probe(s_InShadow), 8)) << "ground an unshadowed point light lights: " << frameprobe::PixelHex(Probe(s_InShadow));
}

// The forward loops draw a second shadowed sun's map and collect its mask themselves, with one
// cascade and with two on a tier with cascaded maps.
TEST_F(ShadowsStartup, ASecondShadowedSunLightsTheFirstsShadowForward)
{
    SoftSun(true);
    TwoSuns(", forward");
    Cascaded(true, s_SoftLevel);
    TwoSuns(", forward, two cascades");
    Cascaded(false, s_SoftLevel);
}

// A deferred camera, and a light pre-pass camera, light the same ground through the sun's shadow
// map, read over the screen as a mask collected from it: its shadow where the forward camera has
// it (to a pixel or two at its edges), soft at its edge, with one cascade and two. OpenGL ES 2
// has no multiple render targets and no depth textures for the pre-pass: neither path lights
// anything there.
TEST_F(ShadowsStartup, DeferredCamerasShadowTheSunAsTheForwardOne)
{
    SoftSun(true);
    ASSERT_TRUE(Harness().Frames(1));
    const std::vector<bool> forwardSun = DarkRow(0.6f, 4.0f, s_Lit1);
    Cascaded(true, s_SoftLevel);
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_EQ(2, GetLastForwardShadowStats().cascadeCount);
    const std::vector<bool> forwardCascadedSun = DarkRow(0.6f, 4.0f, s_Lit1);
    Cascaded(false, s_SoftLevel);
    ASSERT_GT(std::count(forwardSun.begin(), forwardSun.end(), true), 10);
    for (const int path : DeferredPaths())
    {
        s_Camera->SetRenderingPath(path);
        const std::string name = PathName(path);
        const int masksBefore = GetCollectedShadowMaskCount();
        ASSERT_TRUE(Harness().Frames(1));
        ASSERT_EQ(path, s_Camera->CalculateRenderingPath());
        EXPECT_EQ(masksBefore + 1, GetCollectedShadowMaskCount()) << name;
        Expect(s_Shadowed, 0.0f, "ground in the stack's shadow" + name);
        Expect(s_Lit1, s_Lambert, "lit ground" + name);
        EXPECT_LE(Mismatches(forwardSun, DarkRow(0.6f, 4.0f, s_Lit1)), 2) << name;
        ASSERT_EQ(2, s_Sun->GetState().shadowType);
        EXPECT_GT(BlendedEdgePixels(), 0) << name;
        Cascaded(true, s_SoftLevel);
        ASSERT_TRUE(Harness().Frames(1));
        EXPECT_EQ(2, GetLastForwardShadowStats().cascadeCount) << name;
        Expect(s_Shadowed, 0.0f, "ground in the stack's shadow, two cascades" + name);
        Expect(s_Lit1, s_Lambert, "lit ground, two cascades" + name);
        EXPECT_LE(Mismatches(forwardCascadedSun, DarkRow(0.6f, 4.0f, s_Lit1)), 2) << "two cascades" << name;
        Cascaded(false, s_SoftLevel);
    }
}

// The deferred render draws only its main light's map before the scene, the lights draw the
// other sun's themselves.
TEST_F(ShadowsStartup, DeferredCamerasLightASecondSunsShadowFromItsOwnMap)
{
    SoftSun(true);
    for (const int path : DeferredPaths())
    {
        s_Camera->SetRenderingPath(path);
        ASSERT_EQ(path, s_Camera->CalculateRenderingPath());
        TwoSuns(PathName(path));
    }
}

// The spot's and the point light's shadows on the deferred paths fall where the forward camera
// has them; unshadowed, the lights light that ground. Five shadowed spot lights in the spot's
// place: the render draws the first four maps before the scene, the lights draw the fifth's
// themselves; the stack's shadow keeps none of their light.
TEST_F(ShadowsStartup, DeferredCamerasShadowSpotAndPointLightsAsTheForwardOne)
{
    SoftSun(false);
    const uint32_t black = CrateTimes(0.0f);
    std::vector<bool> forwardLocal[2];
    {
        int i = 0;
        for (Light* local : {s_Spot, s_Lamp})
        {
            local->SetShadowType(1);
            local->SetEnabled(true);
            ASSERT_TRUE(Harness().Frames(1));
            forwardLocal[i++] = DarkRow(0.6f, 5.0f, s_LitBefore);
            local->SetShadowType(0);
            local->SetEnabled(false);
        }
    }
    ASSERT_GT(std::count(forwardLocal[0].begin(), forwardLocal[0].end(), true), 10);
    for (const int path : DeferredPaths())
    {
        s_Camera->SetRenderingPath(path);
        ASSERT_EQ(path, s_Camera->CalculateRenderingPath());
        const std::string name = PathName(path);
        int i = 0;
        for (Light* local : {s_Spot, s_Lamp})
        {
            local->SetShadowType(1);
            local->SetEnabled(true);
            ASSERT_TRUE(Harness().Frames(1));
            EXPECT_TRUE(frameprobe::NearPixel(black, Probe(s_InShadow), 3)) << "ground in the shadow" << name << ": " << frameprobe::PixelHex(Probe(s_InShadow));
            EXPECT_FALSE(frameprobe::NearPixel(black, Probe(s_LitBefore), 8)) << "lit ground" << name << ": " << frameprobe::PixelHex(Probe(s_LitBefore));
            EXPECT_LE(Mismatches(forwardLocal[i++], DarkRow(0.6f, 5.0f, s_LitBefore)), 2) << name;
            local->SetShadowType(0);
            ASSERT_TRUE(Harness().Frames(1));
            EXPECT_FALSE(frameprobe::NearPixel(black, Probe(s_InShadow), 8)) << "unshadowed" << name << ": " << frameprobe::PixelHex(Probe(s_InShadow));
            local->SetEnabled(false);
        }
        {
            Light five[5];
            for (Light& each : five)
            {
                each.SetType(kLightSpot);
                each.SetRange(20.0f);
                each.SetSpotAngle(100.0f);
                each.SetShadowType(1);
                each.SetMatricesFromTransform(s_At);
                each.SetEnabled(true);
            }
            ASSERT_TRUE(Harness().Frames(1));
            EXPECT_TRUE(frameprobe::NearPixel(black, Probe(s_InShadow), 3)) << "ground in five spots' shadow" << name << ": " << frameprobe::PixelHex(Probe(s_InShadow));
            EXPECT_FALSE(frameprobe::NearPixel(black, Probe(s_LitBefore), 8)) << "ground five spots light" << name;
            for (Light& each : five)
                each.SetEnabled(false);
        }
    }
}

// Shadows off in the quality level: the light is drawn unshadowed, silently; no case before it
// logged an error.
TEST_F(ShadowsStartup, ShadowsOffInTheQualityLevelDrawTheLightUnshadowedSilently)
{
    SoftSun(true);
    s_Quality->SetCurrentIndex(s_OffLevel);
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_TRUE(frameprobe::NearPixel(Probe(s_Lit1), Probe(s_Shadowed), 3)) << frameprobe::PixelHex(Probe(s_Shadowed));
    EXPECT_TRUE(s_Capture->Errors().empty()) << s_Capture->Errors().front();
}
}
}
