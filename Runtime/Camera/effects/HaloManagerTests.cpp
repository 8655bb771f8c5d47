/*
 * Tests the halo manager at three levels: the entry list and its handles, the vertices of a single
 * halo, and whole draws through a device that keeps vertices in plain memory. The light tests go
 * through UpdateLightHalosAndFlares, which adds, refreshes and removes a light's entry. The
 * manager is one shared object that comes with the render manager, so tests using HaloManagerTests
 * must begin with an empty list, and the tests that add halos also see them removed. Drawing
 * additionally needs graphics settings in their global slot, a halo shader set in them and a
 * current camera.
 */
#include "Runtime/Camera/effects/HaloManager.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"
#include "Runtime/GfxDevice/DynamicVBOTesting.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace
{
class HaloManagerTests : public CameraScreenTests
{
protected:
    void SetUp() override
    {
        CameraScreenTests::SetUp();
        // The managers come with the render manager.
        GetRenderManager();
        halos = GetHaloManager();
        ASSERT_NE(nullptr, halos);
        // Handles are expected to begin at 1, which holds only for an empty list, so a halo left
        // over from an earlier test is caught here.
        ASSERT_TRUE(halos->GetEntries().empty());
    }
    HaloManager* halos = nullptr;
};

TEST_F(HaloManagerTests, HandlesCountOnFromTheLastEntryAndSurviveTheRemovalOfOthers)
{
    EXPECT_EQ(1, halos->AddHalo(1));
    EXPECT_EQ(2, halos->AddHalo(1));
    EXPECT_EQ(3, halos->AddHalo(1));
    halos->RemoveHalo(2);
    ASSERT_EQ(2u, halos->GetEntries().size());
    EXPECT_EQ(1, halos->GetEntries()[0].handle);
    EXPECT_EQ(3, halos->GetEntries()[1].handle);
    EXPECT_EQ(nullptr, halos->FindHalo(2));
    // The last entry has handle 3, so the next is 4; the gap left by 2 is not filled.
    EXPECT_EQ(4, halos->AddHalo(1));
    // A handle that is gone changes nothing.
    halos->RemoveHalo(2);
    EXPECT_EQ(3u, halos->GetEntries().size());
    for (int handle : {1, 3, 4})
        halos->RemoveHalo(handle);
    EXPECT_TRUE(halos->GetEntries().empty());
    // With no entry left to count on from, the numbering starts again at 1.
    EXPECT_EQ(1, halos->AddHalo(1));
    halos->RemoveHalo(1);
}

// A device whose dynamic vertex buffer is plain memory.
class HaloDrawDevice : public RenderLoopTestDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new MemoryDynamicVBO(); }
    void SetSinglePassStereoEyeMask(int mask) override
    {
        // Recorded before being passed on, so the list shows each call, even one that sets the
        // mask it already has.
        eyeMasks.push_back(mask);
        RenderLoopTestDevice::SetSinglePassStereoEyeMask(mask);
    }
    // Every eye mask set, in order.
    std::vector<int> eyeMasks;
};

// Halos drawn through the light-halo shader of the graphics settings.
class HaloDrawTests : public RenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        GraphicsSettings::RegisterClass();
    }
    void SetUp() override
    {
        RenderLoopTests::SetUp();
        // The base set-up installs its own device, so this one has to be put in afterwards.
        // TearDown puts the base device back before the base cleans up, because drawDevice dies
        // with the fixture.
        SetGfxDevice(&drawDevice);
    }
    void TearDown() override
    {
        SetGfxDevice(&loopDevice);
        RenderLoopTests::TearDown();
    }
    HaloDrawDevice drawDevice;
};

// The halos' material is made once and kept between draws, but its shader or the material itself
// may be destroyed meanwhile: a material without its shader draws nothing, and a destroyed one
// is made again.
TEST_F(HaloDrawTests, AHaloDrawsOnlyWhileItsShaderAndMaterialAreThere)
{
    GraphicsSettings* graphics = CreateObjectOfType<GraphicsSettings>();
    SetGlobalManager(kGraphicsSettingsSlot, graphics);
    Camera& camera = MakeCamera();
    GameObject& carrier = CreateGameObjectWithComponents("Carrier", "Transform", nullptr);
    // World z = 5 lies in front of this camera: its world-to-camera matrix turns it into a
    // negative view z, beyond the entry's default size of 1.
    carrier.GetTransform().SetPosition(Vector3f(0, 0, 5));
    HaloManager& halos = *GetHaloManager();
    const int32_t handle = halos.AddHalo(1);
    halos.SetHaloTransform(*halos.FindHalo(handle), &carrier.GetTransform());
    CameraStackScope scope(camera);
    auto draw = [&] {
        halos.RenderHalos(nullptr, ShaderLab::GetGlobalShaderKeywords(), camera.GetWorldToCameraMatrix());
        return halos.GetLastDrawnVertexCount();
    };
    // Searches all loaded materials for those using the given shader. That makes a second halo
    // material visible, which the vertex count alone would not show.
    auto haloMaterials = [&](const Shader* shader) {
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<Material>(), materials, false);
        std::vector<Material*> found;
        for (Object* object : materials)
            if (static_cast<Material*>(object)->GetShader() == shader)
                found.push_back(static_cast<Material*>(object));
        return found;
    };

    Shader* shader = &MakeShader("Test/Halo", {nullptr});
    graphics->m_LightHalo.m_Shader.SetInstanceID(shader->GetInstanceID());
    EXPECT_EQ(HaloManager::kVerticesPerHalo, draw());
    ASSERT_EQ(1u, haloMaterials(shader).size());
    // The shader goes, the material stays.
    DestroySingleObject(shader);
    // The settings still hold the destroyed shader's ID. The draw stops at the missing shader but
    // keeps the material's ID.
    EXPECT_EQ(0, draw());
    // A new shader is taken by the kept material.
    shader = &MakeShader("Test/Halo", {nullptr});
    graphics->m_LightHalo.m_Shader.SetInstanceID(shader->GetInstanceID());
    EXPECT_EQ(HaloManager::kVerticesPerHalo, draw());
    // The material goes: a new one is made.
    const std::vector<Material*> made = haloMaterials(shader);
    // Still one material for the new shader. It is fetched before the destruction below, since the
    // manager does not hand out its material.
    ASSERT_EQ(1u, made.size());
    DestroySingleObject(made[0]);
    EXPECT_EQ(HaloManager::kVerticesPerHalo, draw());
    // The old material is gone and one new one was made, so the count is 1 again.
    EXPECT_EQ(1u, haloMaterials(shader).size());

    halos.RemoveHalo(handle);
    // The slot is emptied before the settings are destroyed, so that the global manager does not
    // point to a dead object.
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
    DestroySingleObject(graphics);
}

// A camera's render draws its halos with its view; on a single-pass stereo device once per eye,
// each eye alone and with its own view, and the eye mask is given back. Outside a render the
// camera's render view and the eyes' views are the identity: a halo at negative z is in front.
TEST_F(HaloDrawTests, ACameraDrawsItsHalosOncePerEyeOnAStereoDevice)
{
    GraphicsSettings* graphics = CreateObjectOfType<GraphicsSettings>();
    SetGlobalManager(kGraphicsSettingsSlot, graphics);
    Shader& shader = MakeShader("Test/Halo", {nullptr});
    graphics->m_LightHalo.m_Shader.SetInstanceID(shader.GetInstanceID());
    Camera& camera = MakeCamera();
    HaloManager& halos = *GetHaloManager();
    GameObject& carrier = CreateGameObjectWithComponents("Carrier", "Transform", nullptr);
    const int32_t handle = halos.AddHalo(1);
    halos.SetHaloTransform(*halos.FindHalo(handle), &carrier.GetTransform());
    CameraStackScope scope(camera);

    struct Case
    {
        int singlePassStereo;
        float haloZ;
        int vertices;
        std::vector<int> eyeMasks;
    };
    // Without stereo no eye mask is set. With it the masks run 1, 2 and then 3, the restored
    // value, even when the halo is behind the camera, because the eye loop runs whenever entries
    // exist. A visible halo is drawn for both eyes: 2 * 21 = 42 vertices.
    const Case cases[] = {
        {0, -5.0f, HaloManager::kVerticesPerHalo, {}},
        {0, 5.0f, 0, {}},
        {2, -5.0f, 2 * HaloManager::kVerticesPerHalo, {1, 2, 3}},
        {2, 5.0f, 0, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stereo " << c.singlePassStereo << ", halo at z " << c.haloZ);
        carrier.GetTransform().SetPosition(Vector3f(0, 0, c.haloZ));
        drawDevice.SetSinglePassStereo(c.singlePassStereo);
        // Sets the mask that must come back at the end. The record is cleared after this call, so
        // that it holds just what RenderCameraHalos sets.
        drawDevice.SetSinglePassStereoEyeMask(3);
        drawDevice.eyeMasks.clear();
        EXPECT_EQ(c.vertices, RenderCameraHalos(drawDevice, camera, nullptr));
        EXPECT_EQ(c.eyeMasks, drawDevice.eyeMasks);
        EXPECT_EQ(3, drawDevice.GetSinglePassStereoEyeMask());
    }
    // Back to a device without stereo before the clean-up that follows.
    drawDevice.SetSinglePassStereo(0);

    halos.RemoveHalo(handle);
    SetGlobalManager(kGraphicsSettingsSlot, nullptr);
    DestroySingleObject(graphics);
}

TEST_F(HaloManagerTests, AHaloFadesOverTheLastOfItsSizeBeforeTheCamera)
{
    // With size 1 the fade runs from z = -2 to z = -1. At -2 and beyond the red stays 200; at -1
    // the factor is 1 / 256, and 200 / 256 is cut to 0; half-way it is 129 / 256, which gives 100.
    const struct
    {
        float z;
        uint8_t red;
    } cases[] = {{-2.0f, 200}, {-5.0f, 200}, {-1.0f, 0}, {-1.5f, 100}};
    for (const auto& c : cases)
    {
        GUITextureVertex strip[HaloManager::kVerticesPerHalo];
        HaloManager::BuildHaloVertices(Vector3f(0, 0, c.z), 1.0f, ColorRGBA32(200, 200, 200, 255), false, strip);
        EXPECT_EQ(c.red, strip[0].color.r) << c.z;
    }
}

TEST_F(HaloManagerTests, TheStripRingsEightFansAroundARaisedCentre)
{
    GUITextureVertex strip[HaloManager::kVerticesPerHalo];
    HaloManager::BuildHaloVertices(Vector3f(1, 2, -10), 0.5f, ColorRGBA32(255, 255, 255, 255), false, strip);
    // The places that hold the centre: 0, the odd ones up to 19, and 20. Each is lifted towards
    // the camera by 0.333 of the size.
    for (int i : {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20})
    {
        EXPECT_FLOAT_EQ(1.0f, strip[i].position.x) << i;
        EXPECT_FLOAT_EQ(-10.0f + 0.333f * 0.5f, strip[i].position.z) << i;
        EXPECT_EQ(0.5f, strip[i].u);
    }
    // Place 2 + 2 * i holds ring point i. Place 2 is the left middle, x = 1 - 0.5; place 12 is
    // point 5, the corner at x = 1.5 and y = 2.5 with u and v of 1; place 18 closes the ring at
    // the plain depth of -10.
    EXPECT_FLOAT_EQ(0.5f, strip[2].position.x);
    EXPECT_FLOAT_EQ(1.5f, strip[12].position.x);
    EXPECT_FLOAT_EQ(2.5f, strip[12].position.y);
    EXPECT_EQ(1.0f, strip[12].u);
    EXPECT_EQ(1.0f, strip[12].v);
    EXPECT_FLOAT_EQ(-10.0f, strip[18].position.z);
}

TEST_F(HaloManagerTests, ALightsHaloFollowsItsFlagItsActivityAndTheConvertedStrength)
{
    GameObject& carrier = CreateGameObjectWithComponents("Lamp", "Transform", nullptr);
    carrier.SetLayer(4);
    Light light;
    light.SetType(kLightPoint);
    light.SetRange(4.0f);
    light.SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    light.SetTransform(&carrier.GetTransform());
    light.SetEnabled(true);
    // The light is enabled and has a transform, but its halo flag is not set yet, so it gets no
    // entry.
    UpdateLightHalosAndFlares(0);
    EXPECT_EQ(0, light.GetHaloHandle());

    light.SetDrawHalo(true);
    // An update with 2 leaves the halo alone, while 1 makes it. The calls with 0 further down
    // handle halos as well.
    UpdateLightHalosAndFlares(2);
    EXPECT_EQ(0, light.GetHaloHandle());
    UpdateLightHalosAndFlares(1);
    ASSERT_EQ(1, light.GetHaloHandle());
    const HaloEntry* entry = halos->FindHalo(1);
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(&carrier.GetTransform(), entry->transform);
    // Strength 0.5 without render settings: size is range times it, the colour scaled by its
    // gamma form (0.7354).
    EXPECT_FLOAT_EQ(2.0f, entry->size);
    // Red is 0.7354 * 255 = 187.5, rounded to 188; green is half of that, 93.8, rounded to 94.
    // Alpha is scaled in the same way as the colours.
    EXPECT_EQ(ColorRGBA32(188, 94, 0, 188), entry->colour);
    EXPECT_EQ(1u << 4, entry->layer);

    carrier.SetActive(false);
    // The entry of an inactive carrier is checked after an update has run, whereas disabling the
    // light below gives its halo up at once.
    UpdateLightHalosAndFlares(0);
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_TRUE(halos->GetEntries().empty());
    carrier.SetActive(true);
    UpdateLightHalosAndFlares(0);
    // The handle is 1 again because the list was empty in between.
    EXPECT_EQ(1, light.GetHaloHandle());
    light.SetEnabled(false);
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_TRUE(halos->GetEntries().empty());
}

TEST_F(HaloManagerTests, ALightWhoseCarrierIsDestroyedGivesItsHaloUp)
{
    GameObject& carrier = CreateGameObjectWithComponents("Lamp", "Transform", nullptr);
    Light light;
    light.SetTransform(&carrier.GetTransform());
    light.SetDrawHalo(true);
    light.SetEnabled(true);
    UpdateLightHalosAndFlares(0);
    ASSERT_EQ(1, light.GetHaloHandle());
    DestroyGameObjectHierarchy(carrier);
    // The light outlives its carrier and has lost its transform by now; the next update sees that
    // and removes the entry, so no halo follows a destroyed object.
    EXPECT_EQ(nullptr, light.GetTransform());
    UpdateLightHalosAndFlares(0);
    EXPECT_EQ(0, light.GetHaloHandle());
    EXPECT_TRUE(halos->GetEntries().empty());
}

TEST_F(HaloManagerTests, ColoursPackClampedAndRounded)
{
    // Values outside 0 to 1 are clamped, here -1 to 0 and 2 to 255. The others round to nearest:
    // 0.5 * 255 = 127.5 gives 128, and 0.25 * 255 = 63.75 gives 64.
    EXPECT_EQ(ColorRGBA32(0, 255, 128, 64), PackColorBytes(ColorRGBAf(-1.0f, 2.0f, 0.5f, 0.25f)));
}
}
