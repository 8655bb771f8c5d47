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
#include "Content/Manifest/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/ShadowMapJob.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Camera/ShadowMapSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RendererMaterialBindings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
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

// The first quality level that matches.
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

int FindQuality(const QualitySettings& quality, bool (*matches)(const QualitySetting&))
{
    for (size_t i = 0; i < quality.GetLevels().size(); ++i)
        if (matches(quality.GetLevels()[i]))
            return int(i);
    return -1;
}

TEST(ShadowsStartup, ADirectionalLightsShadowFallsBehindTheCrateStackAsTheQualityLevelAsks)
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
        for (const char* crate : Garage::kCrates)
        {
            GameObject* object = FindSceneRoot(crate);
            ASSERT_NE(nullptr, object);
            RendererSetMaterial(*object->QueryComponent<MeshRenderer>(), lit);
        }
        MeshRenderer* ground = FindSceneRoot(Garage::kGround)->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, ground);
        RendererSetMaterial(*ground, lit);
        RenderSettings* settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, settings);
        const ColorRGBAf sceneAmbient = settings->m_AmbientSkyColor;
        settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
        QualitySettings* quality = FindQualitySettings();
        ASSERT_NE(nullptr, quality);
        // The data set's quality level: hard shadows, one cascade.
        const int sceneQuality = quality->GetCurrentIndex();
        const QualitySetting saved = quality->GetCurrent();
        ASSERT_EQ(1, saved.shadows);
        ASSERT_GT(saved.shadowDistance, 0.0f);
        const int softLevel = FindQuality(*quality, [](const QualitySetting& q) { return q.shadows == 2 && q.shadowCascades == 2; });
        const int fourLevel = FindQuality(*quality, [](const QualitySetting& q) { return q.shadows == 2 && q.shadowCascades == 4; });
        const int offLevel = FindQuality(*quality, [](const QualitySetting& q) { return q.shadows == 0; });
        ASSERT_GE(softLevel, 0);
        ASSERT_GE(fourLevel, 0);
        ASSERT_GE(offLevel, 0);

        // The crates settle first.
        ASSERT_TRUE(harness.Frames(60));
        GameObject* lowest = FindSceneRoot(Garage::kCrates[0]);
        const Vector3f centre = lowest->GetTransform().GetPosition();
        const float groundTop = ground->GetWorldAABB().m_Center.y + ground->GetWorldAABB().m_Extent.y;
        // Shining down and towards +x: the stack (three crates of 1) throws its shadow half its
        // height past its right side.
        const Vector3f direction = Normalize(Vector3f(0.5f, -1.0f, 0.0f));
        Light sun;
        sun.SetType(kLightDirectional);
        sun.SetShadowType(1);
        Quaternionf turn;
        ASSERT_TRUE(LookRotationToQuaternion(direction, Vector3f(0, 0, 1), turn));
        Matrix4x4f transform(Matrix4x4f::identity);
        transform.SetTR(Vector3f(0, 10, 0), turn);
        sun.SetMatricesFromTransform(transform);
        ASSERT_NEAR(1.0f, Dot(sun.GetState().forward, direction), 1e-4f);
        sun.SetEnabled(true);
        const float lambert = Dot(Vector3f(0, 1, 0), -direction);

        const Vector3f shadowed(centre.x + 1.1f, groundTop, centre.z);
        const Vector3f lit1(centre.x + 3.0f, groundTop, centre.z);
        const Vector3f lit2(centre.x + 4.5f, groundTop, centre.z);
        auto probe = [&](const Vector3f& point) { return PixelAt(plat::LastPresentedFrame(), *camera, point); };
        auto expect = [&](const Vector3f& point, float term, const char* what) {
            const uint32_t pixel = probe(point);
            EXPECT_TRUE(frameprobe::NearPixel(CrateTimes(term), pixel, 3)) << what << ": " << frameprobe::PixelHex(pixel) << " for "
                                                                           << frameprobe::PixelHex(CrateTimes(term));
        };
        // The pixels across the shadow's far edge (x + 2, where the stack's top edge throws it)
        // that are neither the shadow's nor the lit ground's colour: none for a hard shadow, some
        // for a soft one, whose four taps blend the edge.
        auto blendedEdgePixels = [&]() {
            const uint32_t dark = CrateTimes(0.0f), light = CrateTimes(lambert);
            int blended = 0;
            for (float x = 1.7f; x <= 2.3f; x += 0.005f)
            {
                const uint32_t pixel = probe(Vector3f(centre.x + x, groundTop, centre.z));
                if (!frameprobe::NearPixel(dark, pixel, 3) && !frameprobe::NearPixel(light, pixel, 3))
                    ++blended;
            }
            return blended;
        };
        ScopedLogCapture capture;
        ASSERT_TRUE(harness.Frames(1));
        expect(lit1, lambert, "lit ground, hard");
        expect(lit2, lambert, "far lit ground, hard");
        expect(shadowed, 0.0f, "ground in the stack's shadow, hard");
        EXPECT_EQ(0, blendedEdgePixels());
        const ForwardShadowStats hard = GetLastForwardShadowStats();
        // The stack and the ground at least cast.
        EXPECT_GE(hard.casterCount, 4);
        EXPECT_GT(hard.casterDraws, 0);
        EXPECT_EQ(1, hard.cascadeCount);
        // A tier without cascaded maps samples the map in the receivers.
        EXPECT_FALSE(hard.screenSpace);
        EXPECT_FLOAT_EQ(std::min(saved.shadowDistance, camera->GetFar()), hard.splitDistances[1]);
        // The GLES devices draw maps at the least depth precision, sampled texel by texel as plain
        // depth.
        EXPECT_EQ(1, hard.mapDepthFormat);
        EXPECT_EQ(0, hard.mapFilterMode);

        // Without dynamic batching each crate casts in a draw of its own; in the instanced crate
        // material the stack casts as instances where the device draws them (one draw for the
        // crates), and throws the same shadow.
        {
            BuildSettings* build = GetBuildSettingsPtr();
            ASSERT_NE(nullptr, build);
            const uint8_t savedBatching = build->flags[10];
            build->flags[10] = 0;
            ASSERT_TRUE(harness.Frames(1));
            const ForwardShadowStats unbatched = GetLastForwardShadowStats();
            EXPECT_EQ(hard.casterDraws, unbatched.casterDraws);
            EXPECT_EQ(unbatched.casterDraws, unbatched.casterDeviceDraws);
            Material* instanced = FindMaterial(Manifest::Materials::kInstancedCrate);
            ASSERT_NE(nullptr, instanced);
            ASSERT_TRUE(instanced->GetEnableInstancingVariants());
            for (const char* crate : Garage::kCrates)
                RendererSetMaterial(*FindSceneRoot(crate)->QueryComponent<MeshRenderer>(), instanced);
            ASSERT_TRUE(harness.Frames(1));
            const ForwardShadowStats instances = GetLastForwardShadowStats();
            EXPECT_EQ(hard.casterDraws, instances.casterDraws);
            const int crates = int(sizeof(Garage::kCrates) / sizeof(Garage::kCrates[0]));
            if (IsInstancingSupported())
                EXPECT_EQ(unbatched.casterDeviceDraws - (crates - 1), instances.casterDeviceDraws);
            else
                EXPECT_EQ(unbatched.casterDeviceDraws, instances.casterDeviceDraws);
            expect(shadowed, 0.0f, "ground in the stack's shadow, instanced casters");
            expect(lit1, lambert, "lit ground, instanced casters");
            for (const char* crate : Garage::kCrates)
                RendererSetMaterial(*FindSceneRoot(crate)->QueryComponent<MeshRenderer>(), lit);
            build->flags[10] = savedBatching;
            ASSERT_TRUE(harness.Frames(1));
        }

        // With one cascade the lit shader's base pass draws a variant that takes the map's
        // coordinate from its vertices (the pixels above came from it).
        {
            ShaderKeywordSet requested;
            requested.Enable(kKeywordShadowsDepth);
            requested.Enable(kKeywordShadowsSingleCascade);
            ShaderLab::RuntimeShader* runtime = lit->GetShader()->GetShaderLabShader();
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

        // The map's job on the job system and the same job run again on this thread give the
        // same casters, parts, box, cascades and matrices.
        {
            CullingResults visible;
            CullCamera(*camera, visible);
            ShadowMapJobHeader* scheduled = PrepareMainLightShadowMap(*camera, visible);
            ShadowMapJobHeader* here = PrepareMainLightShadowMap(*camera, visible);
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
            EXPECT_LE(int(scheduled->casters.size()), hard.casterCount);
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
                EXPECT_NEAR(hard.worldToShadow.GetPtr()[e], scheduled->worldToShadow[0].GetPtr()[e], 1e-5f) << e;
            // Drawn from either job, the map holds the same depth, the casters nearer than the
            // cleared far plane.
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
        ASSERT_EQ(1, saved.shadowProjection);
        const_cast<QualitySetting&>(quality->GetCurrent()).shadowProjection = 0;
        ASSERT_TRUE(harness.Frames(1));
        expect(lit1, lambert, "lit ground, close fit");
        expect(shadowed, 0.0f, "ground in the stack's shadow, close fit");
        const_cast<QualitySetting&>(quality->GetCurrent()).shadowProjection = saved.shadowProjection;

        // Half strength: the shadow keeps half the light.
        sun.MakeStateUnique();
        sun.GetSharedState()->shadowStrength = 0.5f;
        ASSERT_TRUE(harness.Frames(1));
        expect(shadowed, lambert * 0.5f, "ground in a half-strength shadow");
        sun.GetSharedState()->shadowStrength = 1.0f;

        // A shadow distance that ends before the stack: what lies beyond it casts nothing, and
        // the ground there is lit.
        quality->SetShadowDistance(1.0f);
        ASSERT_TRUE(harness.Frames(1));
        expect(shadowed, lambert, "ground past the shadow distance");
        EXPECT_LT(GetLastForwardShadowStats().casterCount, hard.casterCount);
        quality->SetShadowDistance(saved.shadowDistance);

        // Without a receiver the sun's shadow falls on nothing: no job, no map, and the ground in
        // the stack's shadow is lit. A receiver back brings the map back.
        std::vector<MeshRenderer*> receivers {ground};
        for (const char* crate : Garage::kCrates)
            receivers.push_back(FindSceneRoot(crate)->QueryComponent<MeshRenderer>());
        for (MeshRenderer* receiver : receivers)
            receiver->SetReceiveShadows(false);
        ASSERT_TRUE(harness.Frames(1));
        const int unreceivedMaps = GetRenderedShadowMapCount();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(unreceivedMaps, GetRenderedShadowMapCount());
        EXPECT_EQ(0, GetLastForwardShadowStats().casterCount);
        expect(shadowed, lambert, "ground that receives no shadow");
        ground->SetReceiveShadows(true);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_GT(GetRenderedShadowMapCount(), unreceivedMaps);
        EXPECT_EQ(hard.casterCount, GetLastForwardShadowStats().casterCount);
        expect(shadowed, 0.0f, "ground in the stack's shadow, receiving again");
        for (MeshRenderer* receiver : receivers)
            receiver->SetReceiveShadows(true);
        // The crates receive and the map is drawn for them, but the ground that does not receive
        // is lit in the stack's shadow.
        ground->SetReceiveShadows(false);
        const int crateMaps = GetRenderedShadowMapCount();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_GT(GetRenderedShadowMapCount(), crateMaps);
        expect(shadowed, lambert, "ground that receives no shadow beside crates that do");
        ground->SetReceiveShadows(true);

        // Cascades on a tier that allows them: the splits are the quality level's ratios of the
        // range from the shadow near distance, computed here by hand. With two the near cascade
        // takes the left half of a map half as high, and the shadow stays where it was.
        GraphicsSettings& graphics = GetGraphicsSettings();
        TierGraphicsSettings* tiers[3] = {&graphics.m_TierSettings_Tier1, &graphics.m_TierSettings_Tier2, &graphics.m_TierSettings_Tier3};
        bool savedCascades[3];
        for (int i = 0; i < 3; ++i)
        {
            savedCascades[i] = tiers[i]->useCascadedShadowMaps;
            tiers[i]->useCascadedShadowMaps = true;
        }
        sun.SetShadowType(2);
        for (const int level : {softLevel, fourLevel})
        {
            quality->SetCurrentIndex(level);
            ASSERT_TRUE(harness.Frames(1));
            const QualitySetting& setting = quality->GetCurrent();
            const ForwardShadowStats cascaded = GetLastForwardShadowStats();
            ASSERT_EQ(setting.shadowCascades, cascaded.cascadeCount);
            const float from = cascaded.splitDistances[0], to = std::min(setting.shadowDistance, camera->GetFar());
            EXPECT_GT(from, 0.0f);
            const float two[5] = {0.0f, setting.shadowCascade2Split, 1.0f, 1.01f, 1.0201f};
            const float four[5] = {0.0f, setting.shadowCascade4Split.x, setting.shadowCascade4Split.y, setting.shadowCascade4Split.z, 1.0f};
            const float* ratios = setting.shadowCascades == 2 ? two : four;
            for (int k = 0; k <= setting.shadowCascades; ++k)
                EXPECT_NEAR(from + (to - from) * ratios[k], cascaded.splitDistances[k], 1e-3f) << setting.shadowCascades << " cascades, " << k;
            // With cascaded maps the shadow is collected over the screen first, the soft light
            // through the filtering pass where the device filters soft shadows (not at the
            // ES 2 level); the receivers read the mask.
            EXPECT_TRUE(cascaded.screenSpace);
            EXPECT_EQ(GetGraphicsCaps().isES2LevelCode == 0 ? 1 : 0, cascaded.collectPass);
            expect(shadowed, 0.0f, "ground in the stack's shadow, cascaded");
            expect(lit1, lambert, "lit ground, cascaded");
            // Each cascade's tile draws only the casters whose shadows can reach it: the near
            // ones miss what lies far down the view.
            for (int k = 0; k < setting.shadowCascades; ++k)
                EXPECT_LE(cascaded.cascadeCasterCounts[k], cascaded.casterCount) << k;
            EXPECT_LT(*std::min_element(cascaded.cascadeCasterCounts, cascaded.cascadeCasterCounts + setting.shadowCascades), cascaded.casterCount);
            if (setting.shadowCascades != 4)
                continue;
            // The four-cascade level draws with anti-aliasing: on ES 3 the screen is multisampled.
            EXPECT_GT(setting.antiAliasing, 1);
            if (msaaSupported)
            {
                EXPECT_EQ(setting.antiAliasing, int(SharedAppController->mainDisplay()->Surface()->sampleCount));
            }
            // The level's splits moved so that the probed ground, at a fixed view depth, lies in
            // each later cascade in turn (the level is edited in place and put back).
            const float depth = -camera->GetWorldToCameraMatrix().MultiplyPoint3(shadowed).z;
            const float fraction = (depth - cascaded.splitDistances[0]) / (to - from);
            QualitySetting& edited = const_cast<QualitySetting&>(setting);
            const Vector3f savedSplit = edited.shadowCascade4Split;
            const Vector3f splits[3] = {Vector3f(fraction * 0.5f, fraction * 2.0f, fraction * 4.0f),
                Vector3f(fraction * 0.25f, fraction * 0.5f, fraction * 2.0f), Vector3f(fraction * 0.25f, fraction * 0.5f, fraction * 0.75f)};
            for (int k = 1; k < 4; ++k)
            {
                edited.shadowCascade4Split = splits[k - 1];
                ASSERT_TRUE(harness.Frames(1));
                const ForwardShadowStats moved = GetLastForwardShadowStats();
                ASSERT_TRUE(depth >= moved.splitDistances[k] && depth < moved.splitDistances[k + 1]) << k << ": " << depth;
                // The stack throws its shadow into that cascade: it is among the tile's casters.
                EXPECT_GE(moved.cascadeCasterCounts[k], 4) << k;
                expect(shadowed, 0.0f, (std::string("ground in the stack's shadow, cascade ") + std::to_string(k)).c_str());
                expect(lit1, lambert, (std::string("lit ground, cascade ") + std::to_string(k)).c_str());
            }
            edited.shadowCascade4Split = savedSplit;

            // The sun's command buffers run around its map (0, 1), around each cascade's pass
            // (4, 5) where their pass mask holds its bit, and around the screen-space mask (2, 3).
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
            ASSERT_TRUE(harness.Frames(1));
            const std::vector<int> cascadeEvents = {100, 104, 105, 104, 105, 104, 204, 105, 104, 105, 101, 102, 103};
            EXPECT_TRUE(RepeatsOf(s_LightEvents, cascadeEvents)) << EventList(s_LightEvents);
            sun.RemoveAllCommandBuffers();
            s_LightEvents.clear();
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_TRUE(s_LightEvents.empty()) << EventList(s_LightEvents);
        }
        // A hard light is collected by pass 0 and keeps its shape and half its light at half
        // strength.
        quality->SetCurrentIndex(softLevel);
        sun.SetShadowType(1);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(GetLastForwardShadowStats().screenSpace);
        EXPECT_EQ(0, GetLastForwardShadowStats().collectPass);
        expect(shadowed, 0.0f, "ground in the stack's shadow, collected hard");
        expect(lit2, lambert, "far lit ground, collected hard");
        sun.GetSharedState()->shadowStrength = 0.5f;
        ASSERT_TRUE(harness.Frames(1));
        expect(shadowed, lambert * 0.5f, "ground in a half-strength collected shadow");
        sun.GetSharedState()->shadowStrength = 1.0f;
        // The graphics settings switching the collecting shader off: the light is drawn
        // unshadowed, with one warning however many frames.
        {
            const std::string warning = "Screenspace cascaded shadow map support is disabled in graphics settings";
            auto warnings = [&]() {
                const std::vector<std::string> messages = capture.Messages();
                return std::count(messages.begin(), messages.end(), warning);
            };
            const auto before = warnings();
            BuiltinShaderSettings& collector = const_cast<BuiltinShaderSettings&>(graphics.GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows));
            const int mode = collector.m_Mode;
            collector.m_Mode = 0;
            ASSERT_TRUE(harness.Frames(3));
            EXPECT_TRUE(frameprobe::NearPixel(probe(lit1), probe(shadowed), 3)) << frameprobe::PixelHex(probe(shadowed));
            EXPECT_EQ(before + 1, warnings());
            collector.m_Mode = mode;
        }
        ASSERT_TRUE(harness.Frames(1));
        expect(shadowed, 0.0f, "ground in the stack's shadow, collector back");
        sun.SetShadowType(2);
        for (int i = 0; i < 3; ++i)
            tiers[i]->useCascadedShadowMaps = savedCascades[i];

        // Soft shadows: the same shadow, its edge filtered.
        quality->SetCurrentIndex(softLevel);
        ASSERT_TRUE(harness.Frames(1));
        expect(shadowed, 0.0f, "ground in the stack's shadow, soft");
        // (OpenGL ES 2 level devices filter no soft shadows: the edge stays hard there.)
        if (GetGraphicsCaps().isES2LevelCode == 0)
        {
            EXPECT_GT(blendedEdgePixels(), 0);
        }
        else
        {
            EXPECT_EQ(0, blendedEdgePixels());
        }
        expect(lit1, lambert, "lit ground, soft");

        // A device without depth textures draws the light unshadowed, silently.
        GraphicsCaps& caps = GetGraphicsCaps();
        const bool depthTextures = caps.hasDepthTextures;
        caps.hasDepthTextures = false;
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(frameprobe::NearPixel(probe(lit1), probe(shadowed), 3)) << frameprobe::PixelHex(probe(shadowed));
        caps.hasDepthTextures = depthTextures;
        ASSERT_TRUE(harness.Frames(1));
        expect(shadowed, 0.0f, "ground in the stack's shadow, depth textures back");

        // A shadowed spot light up and to the left of the stack, looking down past it: the stack's
        // shadow falls on the ground to its right, inside the cone, where the ground is as dark
        // as without the light; the ground between the light and the stack stays lit. Without
        // its shadow the spot lights that ground too.
        sun.SetEnabled(false);
        {
            const uint32_t black = CrateTimes(0.0f);
            Light spot;
            spot.SetType(kLightSpot);
            spot.SetRange(20.0f);
            spot.SetSpotAngle(100.0f);
            spot.SetShadowType(1);
            const Vector3f from(centre.x - 1.5f, groundTop + 5.0f, centre.z);
            Quaternionf aim;
            ASSERT_TRUE(LookRotationToQuaternion(Normalize(Vector3f(3.0f, -5.0f, 0.0f)), Vector3f(0, 0, 1), aim));
            Matrix4x4f at(Matrix4x4f::identity);
            at.SetTR(from, aim);
            spot.SetMatricesFromTransform(at);
            spot.SetEnabled(true);
            // The stack's top right corner (x + 0.5, 3 up) throws its shadow to x + 3.5.
            const Vector3f inShadow(centre.x + 2.0f, groundTop, centre.z);
            const Vector3f litBefore(centre.x - 1.5f, groundTop, centre.z);
            const Vector3f litAfter(centre.x + 5.0f, groundTop, centre.z);
            // A spot light's map is one pass: a buffer for cascades or faces does not run.
            AddLightReporter(spot, kLightEventBeforeShadowMap, kShadowMapPassAll, 100);
            AddLightReporter(spot, kLightEventBeforeShadowMapPass, kShadowMapPassSpot, 104);
            AddLightReporter(spot, kLightEventBeforeShadowMapPass, kShadowMapPassDirectionalAll | kShadowMapPassPointAll, 304);
            AddLightReporter(spot, kLightEventAfterShadowMapPass, kShadowMapPassAll, 105);
            AddLightReporter(spot, kLightEventAfterShadowMap, kShadowMapPassSpot, 101);
            s_LightEvents.clear();
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_TRUE(RepeatsOf(s_LightEvents, {100, 104, 105, 101})) << EventList(s_LightEvents);
            spot.RemoveAllCommandBuffers();
            const ForwardShadowStats spotted = GetLastForwardShadowStats();
            EXPECT_EQ(1, spotted.spotMaps);
            EXPECT_GE(spotted.spotCasterCount, 4);
            EXPECT_GE(spotted.spotSize, 16);
            // The ground's points fall inside the map.
            for (const Vector3f& point : {inShadow, litBefore, litAfter})
            {
                const Vector3f uv = spotted.spotWorldToShadow.PerspectiveMultiplyPoint3(point);
                EXPECT_TRUE(uv.x > 0 && uv.x < 1 && uv.y > 0 && uv.y < 1 && uv.z > 0 && uv.z < 1) << uv.x << ", " << uv.y << ", " << uv.z;
            }
            EXPECT_TRUE(frameprobe::NearPixel(black, probe(inShadow), 3)) << "ground in the spot's shadow: " << frameprobe::PixelHex(probe(inShadow));
            for (const Vector3f& point : {litBefore, litAfter})
                EXPECT_FALSE(frameprobe::NearPixel(black, probe(point), 8)) << "ground the spot lights: " << frameprobe::PixelHex(probe(point));
            // Soft: the same shadow.
            spot.SetShadowType(2);
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_TRUE(frameprobe::NearPixel(black, probe(inShadow), 3)) << "ground in the spot's soft shadow: " << frameprobe::PixelHex(probe(inShadow));
            EXPECT_FALSE(frameprobe::NearPixel(black, probe(litBefore), 8)) << frameprobe::PixelHex(probe(litBefore));
            spot.SetShadowType(0);
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_EQ(0, GetLastForwardShadowStats().spotMaps);
            EXPECT_FALSE(frameprobe::NearPixel(black, probe(inShadow), 8)) << "ground an unshadowed spot lights: " << frameprobe::PixelHex(probe(inShadow));
            spot.SetEnabled(false);

            // A shadowed point light in the spot's place: the stack's shadow falls in the same
            // place, drawn into the faces of a cube (a depth cube where the device has them,
            // else distances in colour); the ground is seen by more than one face.
            Light lamp;
            lamp.SetType(kLightPoint);
            lamp.SetRange(20.0f);
            lamp.SetShadowType(1);
            lamp.SetMatricesFromTransform(at);
            lamp.SetEnabled(true);
            // Its command buffers: event 0 once, 4 and 5 per face with its bit, a face's own once.
            AddLightReporter(lamp, kLightEventBeforeShadowMap, kShadowMapPassAll, 100);
            AddLightReporter(lamp, kLightEventBeforeShadowMapPass, kShadowMapPassPointAll, 104);
            AddLightReporter(lamp, kLightEventBeforeShadowMapPass, 1u << 3, 304);
            AddLightReporter(lamp, kLightEventAfterShadowMapPass, kShadowMapPassAll, 105);
            AddLightReporter(lamp, kLightEventAfterShadowMap, kShadowMapPassPointAll, 101);
            s_LightEvents.clear();
            ASSERT_TRUE(harness.Frames(1));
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
            EXPECT_TRUE(frameprobe::NearPixel(black, probe(inShadow), 3)) << "ground in the point light's shadow: " << frameprobe::PixelHex(probe(inShadow));
            for (const Vector3f& point : {litBefore, litAfter})
                EXPECT_FALSE(frameprobe::NearPixel(black, probe(point), 8)) << "ground the point light lights: " << frameprobe::PixelHex(probe(point));
            lamp.SetShadowType(0);
            ASSERT_TRUE(harness.Frames(1));
            EXPECT_EQ(0, GetLastForwardShadowStats().pointMaps);
            EXPECT_FALSE(frameprobe::NearPixel(black, probe(inShadow), 8)) << "ground an unshadowed point light lights: " << frameprobe::PixelHex(probe(inShadow));
            lamp.SetEnabled(false);

            // The ground along the stack's shadow, pixel by pixel: whether each is darker than
            // half the reference point's light.
            auto darkRow = [&](float from, float to, const Vector3f& reference) {
                auto brightness = [](uint32_t pixel) { return int((pixel >> 24) & 255) + int((pixel >> 16) & 255) + int((pixel >> 8) & 255); };
                const int lit = brightness(probe(reference));
                std::vector<bool> row;
                for (float x = from; x <= to; x += 0.05f)
                    row.push_back(brightness(probe(Vector3f(centre.x + x, groundTop, centre.z))) * 2 < lit);
                return row;
            };
            auto mismatches = [](const std::vector<bool>& a, const std::vector<bool>& b) {
                int count = 0;
                for (size_t i = 0; i < a.size() && i < b.size(); ++i)
                    count += a[i] != b[i] ? 1 : 0;
                return count + int(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
            };
            // The forward camera's shadows of the three lights, for the deferred paths to match.
            sun.SetEnabled(true);
            ASSERT_TRUE(harness.Frames(1));
            const std::vector<bool> forwardSun = darkRow(0.6f, 4.0f, lit1);
            // And with two cascades, on a tier with cascaded maps.
            const int levelBefore = quality->GetCurrentIndex();
            auto cascaded = [&](bool on) {
                for (int i = 0; i < 3; ++i)
                    tiers[i]->useCascadedShadowMaps = on ? true : savedCascades[i];
                quality->SetCurrentIndex(on ? softLevel : levelBefore);
            };
            cascaded(true);
            ASSERT_TRUE(harness.Frames(1));
            ASSERT_EQ(2, GetLastForwardShadowStats().cascadeCount);
            const std::vector<bool> forwardCascadedSun = darkRow(0.6f, 4.0f, lit1);
            cascaded(false);
            // A second shadowed directional light from the other side. Each shadow keeps the other
            // light's share, and the frame's shadow statistics stay the main light's.
            auto twoSuns = [&](const std::string& name) {
                Light second;
                second.SetType(kLightDirectional);
                second.SetShadowType(1);
                Quaternionf back;
                ASSERT_TRUE(LookRotationToQuaternion(Normalize(Vector3f(-0.5f, -1.0f, 0.0f)), Vector3f(0, 0, 1), back));
                Matrix4x4f from(Matrix4x4f::identity);
                from.SetTR(Vector3f(0, 10, 0), back);
                second.SetMatricesFromTransform(from);
                ASSERT_TRUE(harness.Frames(1));
                const ForwardShadowStats sunAlone = GetLastForwardShadowStats();
                second.SetEnabled(true);
                ASSERT_TRUE(harness.Frames(1));
                for (int e = 0; e < 16; ++e)
                    EXPECT_FLOAT_EQ(sunAlone.worldToShadow.GetPtr()[e], GetLastForwardShadowStats().worldToShadow.GetPtr()[e]) << name << " " << e;
                expect(Vector3f(centre.x - 1.1f, groundTop, centre.z), lambert, ("ground in one light's shadow, lit by the other" + name).c_str());
                expect(shadowed, lambert, ("ground in the other light's shadow, lit by the one" + name).c_str());
                second.SetEnabled(false);
            };
            // The forward loops draw the second light's map and collect its mask themselves.
            twoSuns(", forward");
            cascaded(true);
            twoSuns(", forward, two cascades");
            cascaded(false);
            sun.SetEnabled(false);
            std::vector<bool> forwardLocal[2];
            {
                int i = 0;
                for (Light* local : {&spot, &lamp})
                {
                    local->SetShadowType(1);
                    local->SetEnabled(true);
                    ASSERT_TRUE(harness.Frames(1));
                    forwardLocal[i++] = darkRow(0.6f, 5.0f, litBefore);
                    local->SetShadowType(0);
                    local->SetEnabled(false);
                }
            }
            ASSERT_GT(std::count(forwardSun.begin(), forwardSun.end(), true), 10);
            ASSERT_GT(std::count(forwardLocal[0].begin(), forwardLocal[0].end(), true), 10);
            // A deferred camera, and a light pre-pass camera, light the same ground through the
            // lights' shadow maps: the sun's, the spot's and the point light's, each shadow where
            // the forward camera has it (to a pixel or two at its edges). OpenGL ES 2 has no
            // multiple render targets and no depth textures for the pre-pass: neither path lights
            // anything there.
            const int scenePath = camera->GetRenderingPath();
            for (const int path : {3, 2})
            {
                if (GetGraphicsCaps().isES2LevelCode != 0)
                    break;
                camera->SetRenderingPath(path);
                const std::string name = path == 3 ? ", deferred" : ", light pre-pass";
                sun.SetEnabled(true);
                const int masksBefore = GetCollectedShadowMaskCount();
                ASSERT_TRUE(harness.Frames(1));
                ASSERT_EQ(path, camera->CalculateRenderingPath());
                // The sun's shadow is read over the screen: a mask collected from its map.
                EXPECT_EQ(masksBefore + 1, GetCollectedShadowMaskCount()) << name;
                expect(shadowed, 0.0f, ("ground in the stack's shadow" + name).c_str());
                expect(lit1, lambert, ("lit ground" + name).c_str());
                EXPECT_LE(mismatches(forwardSun, darkRow(0.6f, 4.0f, lit1)), 2) << name;
                // The sun's soft shadow is filtered at its edge, as the forward camera's.
                ASSERT_EQ(2, sun.GetState().shadowType);
                EXPECT_GT(blendedEdgePixels(), 0) << name;
                cascaded(true);
                ASSERT_TRUE(harness.Frames(1));
                EXPECT_EQ(2, GetLastForwardShadowStats().cascadeCount) << name;
                expect(shadowed, 0.0f, ("ground in the stack's shadow, two cascades" + name).c_str());
                expect(lit1, lambert, ("lit ground, two cascades" + name).c_str());
                EXPECT_LE(mismatches(forwardCascadedSun, darkRow(0.6f, 4.0f, lit1)), 2) << "two cascades" << name;
                cascaded(false);
                // The render draws only its main light's map before the scene, the lights draw the
                // other's themselves.
                twoSuns(name);
                sun.SetEnabled(false);
                int i = 0;
                for (Light* local : {&spot, &lamp})
                {
                    local->SetShadowType(1);
                    local->SetEnabled(true);
                    ASSERT_TRUE(harness.Frames(1));
                    EXPECT_TRUE(frameprobe::NearPixel(black, probe(inShadow), 3)) << "ground in the shadow" << name << ": " << frameprobe::PixelHex(probe(inShadow));
                    EXPECT_FALSE(frameprobe::NearPixel(black, probe(litBefore), 8)) << "lit ground" << name << ": " << frameprobe::PixelHex(probe(litBefore));
                    EXPECT_LE(mismatches(forwardLocal[i++], darkRow(0.6f, 5.0f, litBefore)), 2) << name;
                    local->SetShadowType(0);
                    ASSERT_TRUE(harness.Frames(1));
                    EXPECT_FALSE(frameprobe::NearPixel(black, probe(inShadow), 8)) << "unshadowed" << name << ": " << frameprobe::PixelHex(probe(inShadow));
                    local->SetEnabled(false);
                }
                // Five shadowed spot lights in the spot's place: the render draws the first four
                // maps before the scene, the lights draw the fifth's themselves; the stack's
                // shadow keeps none of their light.
                {
                    Light five[5];
                    for (Light& each : five)
                    {
                        each.SetType(kLightSpot);
                        each.SetRange(20.0f);
                        each.SetSpotAngle(100.0f);
                        each.SetShadowType(1);
                        each.SetMatricesFromTransform(at);
                        each.SetEnabled(true);
                    }
                    ASSERT_TRUE(harness.Frames(1));
                    EXPECT_TRUE(frameprobe::NearPixel(black, probe(inShadow), 3)) << "ground in five spots' shadow" << name << ": " << frameprobe::PixelHex(probe(inShadow));
                    EXPECT_FALSE(frameprobe::NearPixel(black, probe(litBefore), 8)) << "ground five spots light" << name;
                    for (Light& each : five)
                        each.SetEnabled(false);
                }
                camera->SetRenderingPath(scenePath);
            }
            camera->SetRenderingPath(scenePath);
        }
        sun.SetEnabled(true);

        // Shadows off in the quality level: the light is drawn unshadowed, silently.
        quality->SetCurrentIndex(offLevel);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(frameprobe::NearPixel(probe(lit1), probe(shadowed), 3)) << frameprobe::PixelHex(probe(shadowed));
        EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();

        quality->SetCurrentIndex(sceneQuality);
        sun.SetEnabled(false);
        settings->m_AmbientSkyColor = sceneAmbient;
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
