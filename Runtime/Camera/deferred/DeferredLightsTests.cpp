#include "Runtime/Camera/deferred/DeferredRenderLoop.h"

#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
ActiveLightRecord Record(int type, bool nearPlane, bool farPlane, float rectHeight = 0.5f)
{
    ActiveLightRecord record;
    record.type = type;
    record.crossesNearPlane = nearPlane;
    record.reachesFarPlane = farPlane;
    record.screenRects[0] = Rectf(0, 0, 0.5f, rectHeight);
    return record;
}

TEST(DeferredLights, ALightsFadeValuesKeepTheFadeForItsShadowOrForItsBakedLightingByItsBakeClass)
{
    // The camera's fade: (0, far / distance, scale, bias).
    const Vector4f fade(0.0f, 4.0f, 0.25f, -3.0f);
    struct Case
    {
        float strength;
        int bakeClass;
        Vector4f lightmapFade, shadowData;
    };
    const Case cases[] = {
        {1.0f, 0, Vector4f(0.0f, 4.0f, 0.0f, 0.0f), Vector4f(0.0f, 4.0f, 0.25f, -3.0f)},
        {0.25f, 0, Vector4f(0.0f, 4.0f, 0.0f, 0.0f), Vector4f(0.75f, 4.0f, 0.25f, -3.0f)},
        {1.0f, 1, Vector4f(0.0f, 4.0f, 0.25f, -3.0f), Vector4f(0.0f, 4.0f, 0.0f, 0.0f)},
        {0.5f, 2, Vector4f(0.0f, 4.0f, 0.25f, -3.0f), Vector4f(0.5f, 4.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        const DeferredLightFade values = ComputeDeferredLightFade(fade, c.strength, c.bakeClass);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(c.lightmapFade[i], values.lightmapFade[i]) << c.bakeClass << " " << c.strength << " " << i;
            EXPECT_FLOAT_EQ(c.shadowData[i], values.shadowData[i]) << c.bakeClass << " " << c.strength << " " << i;
        }
    }
}

TEST(DeferredLights, TheWorldToLightMatrixGivesASpotsCookieCoordinateAndADirectionalCookiesTile)
{
    SharedLightData light;
    light.worldToLight = Matrix4x4f::identity;
    Matrix4x4f m;
    // A spot light at the origin looking down +z with a 90 degree cone: on its axis the cookie's
    // centre, at the cone's edge the cookie's edge, in front w below 0 and behind above.
    light.type = kLightSpot;
    light.spotAngle = 90.0f;
    light.range = 10.0f;
    ASSERT_TRUE(DeferredWorldToLight(light, m));
    struct SpotCase
    {
        Vector3f point;
        float u, v;
        bool inFront;
    };
    const SpotCase spots[] = {
        {Vector3f(0, 0, 5), 0.5f, 0.5f, true},
        {Vector3f(5, 0, 5), 1.0f, 0.5f, true},
        {Vector3f(-2, 2, 4), 0.25f, 0.75f, true},
        {Vector3f(0, 0, -5), 0.5f, 0.5f, false},
    };
    for (const SpotCase& c : spots)
    {
        const Vector4f p = m.MultiplyVector4(Vector4f(c.point.x, c.point.y, c.point.z, 1.0f));
        EXPECT_EQ(c.inFront, p.w < 0.0f) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR(c.u, p.x / p.w, 1e-5f) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR(c.v, p.y / p.w, 1e-5f) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    // A directional light's cookie repeats every cookie size, centred on the light's axis.
    light.type = kLightDirectional;
    light.cookieSize = 2.0f;
    ASSERT_TRUE(DeferredWorldToLight(light, m));
    const Vector3f tile = m.MultiplyPoint3(Vector3f(1.0f, 0.5f, 7.0f));
    EXPECT_NEAR(1.0f, tile.x, 1e-6f);
    EXPECT_NEAR(0.75f, tile.y, 1e-6f);
    EXPECT_NEAR(0.0f, tile.z, 1e-6f);
    // A point light's is its world-to-light matrix; an area light's is not written.
    light.type = kLightPoint;
    light.worldToLight.SetTranslate(Vector3f(1, 2, 3));
    ASSERT_TRUE(DeferredWorldToLight(light, m));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(light.worldToLight.GetPtr()[i], m.GetPtr()[i]) << i;
    light.type = kLightArea;
    EXPECT_FALSE(DeferredWorldToLight(light, m));
}

TEST(DeferredLights, LightVolumesByTypeAndScreenSize)
{
    EXPECT_EQ(kLightVolumeIcosahedron, ChooseLightVolume(Record(kLightPoint, false, false, 0.25f), false));
    EXPECT_EQ(kLightVolumeIcosphere, ChooseLightVolume(Record(kLightPoint, false, false, 0.26f), false));
    EXPECT_EQ(kLightVolumePyramid, ChooseLightVolume(Record(kLightSpot, false, false), false));
    EXPECT_EQ(kLightVolumeQuad, ChooseLightVolume(Record(kLightDirectional, false, false), false));
    EXPECT_EQ(kLightVolumeQuad, ChooseLightVolume(Record(kLightPoint, false, false), true));
}

TEST(DeferredLights, LightStencilAndRasterStatesFollowWhereTheVolumeLies)
{
    // Entirely within the depth range: marked, then drawn where bits 0x80 and 0x10 are set,
    // clearing 0x10 again.
    const DeferredLightDraw inside = ComputeDeferredLightDraw(Record(kLightPoint, false, false), 0);
    EXPECT_TRUE(inside.markVolume);
    EXPECT_EQ(0x10, inside.markStencil.writeMask);
    EXPECT_EQ(8, inside.markStencil.stencilFuncFront);
    EXPECT_EQ(5, inside.markStencil.stencilZFailOpFront);
    EXPECT_EQ(0xC0, inside.markReference);
    EXPECT_EQ(0x90, inside.stencil.readMask);
    EXPECT_EQ(0x10, inside.stencil.writeMask);
    EXPECT_EQ(1, inside.stencil.stencilPassOpBack);
    EXPECT_EQ(0x90, inside.reference);
    EXPECT_EQ(2, inside.cullMode);
    EXPECT_EQ(4, inside.depthFunc);

    // The camera may be inside: no mark, front faces, depth greater.
    const DeferredLightDraw nearOnly = ComputeDeferredLightDraw(Record(kLightPoint, true, false), 0);
    EXPECT_FALSE(nearOnly.markVolume);
    EXPECT_NE(kLightVolumeQuad, nearOnly.mesh);
    EXPECT_EQ(1, nearOnly.cullMode);
    EXPECT_EQ(5, nearOnly.depthFunc);
    EXPECT_EQ(0x80, nearOnly.reference);

    // Through the whole depth range: a quad, no mark.
    const DeferredLightDraw through = ComputeDeferredLightDraw(Record(kLightPoint, true, true), 0);
    EXPECT_EQ(kLightVolumeQuad, through.mesh);
    EXPECT_FALSE(through.markVolume);

    // A light that excludes a layer with a stencil bit tests that bit, marks with not-equal.
    const DeferredLightDraw excluding = ComputeDeferredLightDraw(Record(kLightSpot, false, false), 1u << 3);
    EXPECT_EQ(6, excluding.markStencil.stencilFuncBack);
    EXPECT_EQ(0xC8, excluding.markReference);
    EXPECT_EQ(0x98, excluding.stencil.readMask);

    // Bake class 1 lights only unbaked pixels and never marks.
    ActiveLightRecord mixed = Record(kLightPoint, false, false);
    mixed.bakeClass = 1;
    const DeferredLightDraw unbaked = ComputeDeferredLightDraw(mixed, 0);
    EXPECT_FALSE(unbaked.markVolume);
    EXPECT_EQ(0xC0, unbaked.reference);
    EXPECT_EQ(0xC0, unbaked.stencil.readMask);
}
// Every visible light but the main one in order, the main light apart; invisible lights and lights
// without state are left out; a light draws a map only with a caster record and shadows on.
TEST(DeferredLights, TheLightListKeepsTheMainLightApartAndLeavesOutLightsNotVisible)
{
    SharedLightData states[4];
    CullingResults visible;
    ActiveLightList& list = visible.activeLights;
    for (int i = 0; i < 5; ++i)
    {
        ActiveLightRecord& record = list.AppendActiveLightRecord();
        record.state = i < 4 ? &states[i] : nullptr;
        record.visible = i != 2;
        record.shadowCasterRecord = i == 3 ? -1 : i;
    }
    for (bool hasMain : {true, false})
    {
        list.hasMainLight = hasMain;
        DeferredLightList lights;
        CollectDeferredLights(lights, visible, 2);
        const std::vector<int> expected = hasMain ? std::vector<int> {1, 3} : std::vector<int> {0, 1, 3};
        ASSERT_EQ(expected.size(), lights.lights.size()) << hasMain;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i], lights.lights[i].visibleIndex) << hasMain;
            EXPECT_EQ(&list.records[size_t(expected[i])], lights.lights[i].light) << hasMain;
            EXPECT_EQ(expected[i] != 3, lights.lights[i].drawsShadowMap) << hasMain << " " << expected[i];
        }
        EXPECT_EQ(hasMain ? &list.records[0] : nullptr, lights.main.light) << hasMain;
        EXPECT_EQ(hasMain ? 0 : -1, lights.main.visibleIndex) << hasMain;
        // Without shadows in the quality level no light draws a map.
        CollectDeferredLights(lights, visible, 0);
        for (const DeferredLightEntry& entry : lights.lights)
            EXPECT_FALSE(entry.drawsShadowMap);
        ReleaseDeferredLights(lights);
        EXPECT_TRUE(lights.lights.empty());
        EXPECT_EQ(nullptr, lights.main.light);
    }
    for (ActiveLightRecord& record : list.records)
        record.state = nullptr;
}
}

namespace
{
class LightCookieTests : public RenderLoopTests
{
protected:
    void RegisterTestClasses() override
    {
        RenderLoopTests::RegisterTestClasses();
        Texture2D::RegisterClass();
        RenderSettings::RegisterClass();
    }
};

// A light's own cookie, of any light type, is its "_LightTexture0"; a light without one gets the
// render settings' spot cookie, and nothing without that.
TEST_F(LightCookieTests, TheLightsCookieElseTheSpotCookieIsItsLightTexture)
{
    Texture2D& spotCookie = *CreateObjectOfType<Texture2D>();
    RenderSettings& settings = *CreateObjectOfType<RenderSettings>(kMemManager);
    SetGlobalManager(kRenderSettingsSlot, &settings);
    const int name = ShaderLab::GetPropertyID("_LightTexture0");
    struct Case
    {
        int type;
        bool ownCookie;
        bool spotCookieSet;
        int expected;
    };
    const int spotID = spotCookie.GetTextureID().m_ID;
    for (const Case& c : {Case {kLightDirectional, true, true, 41}, Case {kLightPoint, true, true, 41}, Case {kLightSpot, true, true, 41},
             Case {kLightSpot, false, true, spotID}, Case {kLightDirectional, false, true, spotID}, Case {kLightPoint, false, false, -1}})
    {
        settings.m_SpotCookie = c.spotCookieSet ? &spotCookie : nullptr;
        SharedLightData light;
        light.type = c.type;
        light.hasCookie = c.ownCookie;
        light.cookie = TextureID(41);
        light.cookieDimension = kTexDim2D;
        ShaderPropertySheet sheet;
        BindLightCookie(light, sheet);
        const ShaderPropertySheet::TextureBindingRecord* bound = sheet.GetTexture(name);
        EXPECT_EQ(c.expected, bound != nullptr ? bound->texture.m_ID : -1) << c.type << c.ownCookie << c.spotCookieSet;
    }
    SetGlobalManager(kRenderSettingsSlot, nullptr);
}
}

namespace
{
// A device that keeps each immediate quad (positions, normals, the eye mask and that eye's
// projection when it ends) instead of drawing it; its stereo back end does nothing.
class QuadRecordingDevice : public GfxDevice
{
public:
    struct Quad
    {
        std::vector<Vector3f> positions, normals;
        int eyeMask = 0;
        Matrix4x4f eyeProjection[2];
    };
    QuadRecordingDevice() { GetSinglePassStereoState().Initialize(&m_StereoImpl, this); }
    void ImmediateBegin(int, int, uint32_t) override { quads.emplace_back(); }
    void ImmediateNormal(float x, float y, float z) override { m_Normal = Vector3f(x, y, z); }
    void ImmediateVertex(float x, float y, float z) override
    {
        quads.back().positions.emplace_back(x, y, z);
        quads.back().normals.push_back(m_Normal);
    }
    void ImmediateEnd() override
    {
        quads.back().eyeMask = GetSinglePassStereoEyeMask();
        for (int eye = 0; eye < 2; ++eye)
            GetStereoMatrix(eye, 0, quads.back().eyeProjection[eye]);
    }
    std::vector<Quad> quads;

private:
    DefaultGfxDeviceImpl m_StereoImpl;
    Vector3f m_Normal;
};

class LightQuadTests : public CameraScreenTests
{
};

void ExpectCorners(const Rectf& rect, const std::vector<Vector3f>& positions, const char* what)
{
    ASSERT_EQ(4u, positions.size()) << what;
    const Vector3f expected[4] = {Vector3f(rect.x, rect.y, 0), Vector3f(rect.x, rect.y + rect.height, 0), Vector3f(rect.x + rect.width, rect.y + rect.height, 0),
        Vector3f(rect.x + rect.width, rect.y, 0)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, positions[size_t(i)].x, 1e-6f) << what << i;
        EXPECT_NEAR(expected[i].y, positions[size_t(i)].y, 1e-6f) << what << i;
        EXPECT_EQ(0.0f, positions[size_t(i)].z) << what << i;
    }
}

// Without single-pass stereo a light's quad is drawn once: a directional light's over the whole
// viewport, a point light's over its own rectangle; each corner's normal is its view ray just
// beyond the near plane (the 90 degree camera at aspect 1.6 spans 1.6 by 1 at depth 1).
TEST_F(LightQuadTests, AMonoQuadCoversTheLightsRectangleWithEachCornersViewRay)
{
    Camera& camera = MakeCamera();
    QuadRecordingDevice device;
    SharedLightData state;
    struct Case
    {
        int type;
        Rectf expected;
    };
    for (const Case& c : {Case {kLightDirectional, Rectf(0, 0, 1, 1)}, Case {kLightPoint, Rectf(0.25f, 0.5f, 0.5f, 0.25f)}})
    {
        device.quads.clear();
        state.type = c.type;
        ActiveLightRecord record = Record(c.type, true, true);
        record.state = &state;
        record.screenRects[0] = Rectf(0.25f, 0.5f, 0.5f, 0.25f);
        DrawLightVolume(device, camera, record, kLightVolumeQuad, 1);
        ASSERT_EQ(1u, device.quads.size()) << c.type;
        ExpectCorners(c.expected, device.quads[0].positions, "mono");
        EXPECT_EQ(3, device.quads[0].eyeMask) << c.type;
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f& corner = device.quads[0].positions[size_t(i)];
            const Vector3f& ray = device.quads[0].normals[size_t(i)];
            EXPECT_NEAR((2.0f * corner.x - 1.0f) * 1.6f, ray.x, 2e-3f) << c.type << i;
            EXPECT_NEAR(2.0f * corner.y - 1.0f, ray.y, 2e-3f) << c.type << i;
            EXPECT_NEAR(1.001f, ray.z, 1e-5f) << c.type << i;
        }
    }
}

// In single-pass stereo each eye gets its own quad over its own rectangle, drawn into that eye
// alone in unit orthographic eye matrices; the eye mask and the eyes' matrices are back after.
TEST_F(LightQuadTests, AStereoQuadIsDrawnPerEyeIntoThatEyeAloneAndTheEyesAreRestored)
{
    Camera& camera = MakeCamera();
    QuadRecordingDevice device;
    device.SetSinglePassStereo(2);
    Matrix4x4f perspective[2];
    for (int eye = 0; eye < 2; ++eye)
    {
        perspective[eye].SetPerspective(80.0f + 10.0f * float(eye), 1.0f, 0.5f, 20.0f);
        device.SetStereoMatrix(eye, 0, perspective[eye]);
    }
    SharedLightData state;
    state.type = kLightPoint;
    ActiveLightRecord record = Record(kLightPoint, true, true);
    record.state = &state;
    record.screenRects[0] = Rectf(0.0f, 0.25f, 0.5f, 0.5f);
    record.screenRects[1] = Rectf(0.5f, 0.25f, 0.25f, 0.5f);
    ScopedLogCapture log;
    DrawLightVolume(device, camera, record, kLightVolumeQuad, 1);
    EXPECT_TRUE(log.Errors().empty()) << (log.Errors().empty() ? "" : log.Errors()[0]);
    ASSERT_EQ(2u, device.quads.size());
    for (int eye = 0; eye < 2; ++eye)
    {
        const QuadRecordingDevice::Quad& quad = device.quads[size_t(eye)];
        ExpectCorners(record.screenRects[eye], quad.positions, eye == 0 ? "left" : "right");
        EXPECT_EQ(1 << eye, quad.eyeMask) << eye;
        // Unit orthographic: x in 0 to 1 maps onto -1 to 1.
        EXPECT_FLOAT_EQ(2.0f, quad.eyeProjection[eye][0]) << eye;
        EXPECT_FLOAT_EQ(-1.0f, quad.eyeProjection[eye][12]) << eye;
        for (const Vector3f& ray : quad.normals)
            EXPECT_NEAR(1.001f, ray.z, 1e-4f) << eye;
    }
    EXPECT_EQ(3, device.GetSinglePassStereoEyeMask());
    for (int eye = 0; eye < 2; ++eye)
    {
        Matrix4x4f projection;
        device.GetStereoMatrix(eye, 0, projection);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(perspective[eye][i], projection[i]) << eye << " " << i;
    }
}
}
