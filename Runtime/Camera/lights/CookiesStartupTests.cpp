// The player on the default data set with the garage's ground in the lit material under a
// bright sun and a second directional light through the data set's stripes cookie: where the
// cookie is opaque the ground has both lights, where it is clear only the sun; without its cookie
// the second light lights the whole ground, and as the main light its cookie shapes the base
// pass the same way; a point light's cube cookie lights the ground below
// it only while its downward face is opaque; a spot light's cone shows the soft default spot or
// its own cookie. Runs in a process of its own (the engine starts
// once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Cookies.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Scripting/ResourceManager.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cookies_startup_tests
{
namespace
{
using frameprobe::FindMaterial;
using frameprobe::FindSceneRoot;
using frameprobe::NearPixel;
using frameprobe::PixelAt;
using frameprobe::PixelHex;

Texture2D* StripesCookie()
{
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr)
        return nullptr;
    const ResourceManager::Range range = resources->GetPathRange(Manifest::Cookies::kStripesResource);
    if (range.first == range.second)
        return nullptr;
    Object* object = range.first->second;
    return object != nullptr && object->Is<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
}

// A directional light shining straight down from above the origin, its x axis along the world's x.
void StraightDown(Light& light, float intensity)
{
    light.SetType(kLightDirectional);
    light.SetIntensity(intensity);
    Quaternionf turn;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0, -1, 0), Vector3f(0, 0, 1), turn));
    Matrix4x4f transform(Matrix4x4f::identity);
    transform.SetTR(Vector3f(0, 10, 0), turn);
    light.SetMatricesFromTransform(transform);
}

TEST(CookiesStartup, ALightsCookieShapesTheLightItGivesTheGround)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));
        Camera* camera = FindSceneRoot(Manifest::Garage::kCamera)->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        Texture2D* cookie = StripesCookie();
        ASSERT_NE(nullptr, cookie);
        EXPECT_EQ(Manifest::Cookies::kStripesSize, cookie->GetDataWidth());
        Material* lit = FindMaterial(Manifest::Materials::kLitCrate);
        ASSERT_NE(nullptr, lit);
        MeshRenderer* ground = FindSceneRoot(Manifest::Garage::kGround)->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, ground);
        RendererSetMaterial(*ground, lit);
        RenderSettings* settings = GetRenderSettingsPtr();
        ASSERT_NE(nullptr, settings);
        const ColorRGBAf sceneAmbient = settings->m_AmbientSkyColor;
        settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
        const float groundTop = ground->GetWorldAABB().m_Center.y + ground->GetWorldAABB().m_Extent.y;

        // The sun is the brighter light and so the main one; the cookie light is added per pixel.
        Light sun;
        StraightDown(sun, 0.4f);
        sun.SetEnabled(true);
        Light striped;
        StraightDown(striped, 0.3f);
        const float size = 4.0f;
        striped.SetCookie(cookie);
        striped.SetCookieSize(size);
        striped.SetEnabled(true);
        ScopedLogCapture capture;
        ASSERT_TRUE(harness.Frames(1));
        // A quarter of a repeat to each side of the light's axis: the cookie's opaque and its
        // clear half.
        const Matrix4x4f& toWorld = striped.GetState().lightToWorld;
        Vector3f opaque = toWorld.MultiplyPoint3(Vector3f(-size * 0.25f, 0.0f, 0.0f));
        Vector3f clear = toWorld.MultiplyPoint3(Vector3f(size * 0.25f, 0.0f, 0.0f));
        opaque.y = clear.y = groundTop;
        auto probe = [&](const Vector3f& point) { return PixelAt(plat::LastPresentedFrame(), *camera, point); };
        const uint32_t throughCookie = probe(opaque), beside = probe(clear);

        // The sun alone gives the clear half's colour; both lights without the cookie the opaque half's.
        striped.SetEnabled(false);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t sunOnly = probe(clear);
        EXPECT_TRUE(NearPixel(sunOnly, probe(opaque), 2, false)) << PixelHex(probe(opaque));
        EXPECT_TRUE(NearPixel(sunOnly, beside, 2, false)) << PixelHex(beside) << " for " << PixelHex(sunOnly);
        striped.SetCookie(nullptr);
        striped.SetEnabled(true);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t bothLights = probe(clear);
        EXPECT_TRUE(NearPixel(bothLights, probe(opaque), 2, false)) << PixelHex(probe(opaque));
        EXPECT_TRUE(NearPixel(bothLights, throughCookie, 2, false)) << PixelHex(throughCookie) << " for " << PixelHex(bothLights);
        EXPECT_FALSE(NearPixel(sunOnly, bothLights, 8, false)) << PixelHex(bothLights);

        // As the brighter light the cookie light is the main one, its cookie in the base pass.
        striped.SetCookie(cookie);
        striped.SetIntensity(0.6f);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t mainThroughCookie = probe(opaque), mainBeside = probe(clear);
        EXPECT_TRUE(NearPixel(sunOnly, mainBeside, 2, false)) << PixelHex(mainBeside) << " for " << PixelHex(sunOnly);
        EXPECT_FALSE(NearPixel(mainBeside, mainThroughCookie, 8, false)) << PixelHex(mainThroughCookie);
        striped.SetCookie(nullptr);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(NearPixel(mainThroughCookie, probe(clear), 2, false)) << PixelHex(probe(clear)) << " for " << PixelHex(mainThroughCookie);

        // A point light above the ground through a cube cookie: the ground below it is lit while
        // the cube's downward face is opaque, and only by the sun while it is clear.
        striped.SetEnabled(false);
        Cubemap* cube = CreateObjectOfType<Cubemap>();
        cube->Reset();
        ASSERT_TRUE(cube->InitTexture(4, 4, 4, 0, 1, 1, nullptr, 4));
        cube->SetIsReadable(true);
        auto paintDown = [&](float alpha) {
            for (int face = 0; face < 6; ++face)
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        cube->SetPixel(face, x, y, ColorRGBAf(1, 1, 1, face == 3 ? alpha : 0.0f));
            cube->Apply(false, false);
        };
        paintDown(1.0f);
        Light lamp;
        lamp.SetType(kLightPoint);
        lamp.SetRange(6.0f);
        lamp.SetIntensity(0.6f);
        Matrix4x4f at(Matrix4x4f::identity);
        const Vector3f below(opaque.x, groundTop, opaque.z);
        at.SetTR(below + Vector3f(0, 2, 0), Quaternionf(0, 0, 0, 1));
        lamp.SetMatricesFromTransform(at);
        lamp.SetCookie(cube);
        lamp.SetEnabled(true);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t lamplit = probe(below);
        EXPECT_FALSE(NearPixel(sunOnly, lamplit, 8, false)) << PixelHex(lamplit);
        paintDown(0.0f);
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(NearPixel(sunOnly, probe(below), 2, false)) << PixelHex(probe(below)) << " for " << PixelHex(sunOnly);
        lamp.SetEnabled(false);

        // A spot light straight down over the ground: without a cookie of its own the soft
        // default spot lights its cone brightest in the middle and less halfway out; through the
        // stripes it lights only the cone's opaque half, and nothing outside the cone either way.
        Light spot;
        StraightDown(spot, 0.6f);
        spot.SetType(kLightSpot);
        spot.SetRange(8.0f);
        spot.SetSpotAngle(60.0f);
        const float height = 2.0f;
        Matrix4x4f spotAt = spot.GetState().lightToWorld;
        spotAt.SetPosition(below + Vector3f(0, height, 0));
        spot.SetMatricesFromTransform(spotAt);
        spot.SetEnabled(true);
        // The cone's radius on the ground, and points a quarter of its width to each side of the
        // middle along the light's x axis (the cookie's u).
        const float coneRadius = height * std::tan(30.0f * 3.14159265f / 180.0f);
        const Vector3f lightX = spot.GetState().lightToWorld.MultiplyVector3(Vector3f(1, 0, 0));
        const Vector3f towardOpaque = below - lightX * (coneRadius * 0.5f), towardClear = below + lightX * (coneRadius * 0.5f);
        const Vector3f outside = below + lightX * (coneRadius * 1.3f);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t softMiddle = probe(below), softHalfway = probe(towardClear);
        EXPECT_FALSE(NearPixel(softMiddle, softHalfway, 8, false)) << PixelHex(softMiddle) << " " << PixelHex(softHalfway);
        EXPECT_FALSE(NearPixel(sunOnly, softHalfway, 4, false)) << PixelHex(softHalfway);
        EXPECT_TRUE(NearPixel(sunOnly, probe(outside), 2, false)) << PixelHex(probe(outside)) << " for " << PixelHex(sunOnly);
        spot.SetCookie(cookie);
        ASSERT_TRUE(harness.Frames(1));
        const uint32_t stripedOpaque = probe(towardOpaque);
        EXPECT_FALSE(NearPixel(sunOnly, stripedOpaque, 8, false)) << PixelHex(stripedOpaque);
        EXPECT_TRUE(NearPixel(sunOnly, probe(towardClear), 2, false)) << PixelHex(probe(towardClear)) << " for " << PixelHex(sunOnly);
        EXPECT_TRUE(NearPixel(sunOnly, probe(outside), 2, false)) << PixelHex(probe(outside)) << " for " << PixelHex(sunOnly);
        spot.SetEnabled(false);
        EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();

        striped.SetEnabled(false);
        sun.SetEnabled(false);
        settings->m_AmbientSkyColor = sceneAmbient;
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
