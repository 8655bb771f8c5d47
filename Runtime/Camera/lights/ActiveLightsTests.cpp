/*
 * Checks the lights of one camera render, from picking the main light and building the directional
 * records to culling local lights by their spheres, measuring them on screen and filling their
 * records. The list tests make their lights through a fixture that keeps them alive, while the
 * lists hold counted references on the lights' states. The culling tests either schedule the whole
 * pass and complete its fence before reading the output, or run the range jobs and the combining
 * step by hand. The screen and depth tests look down -z from the origin, so the expected numbers
 * can be worked out on paper.
 */
#include "Runtime/Camera/lights/ActiveLights.h"

#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The three vectors run in parallel, one entry per light, and must have equal lengths because the
// loop is bounded by the intensities alone. The expected value is an index into them, or -1.
struct MainLightCase
{
    const char* name;
    std::vector<float> intensities;
    std::vector<int> renderModes;
    std::vector<int> shadowTypes;
    int expected;
};

class ActiveLightsTests : public ::testing::Test
{
protected:
    // The state is fetched after the last setter, because a setter may replace a state that
    // something else also references. The returned pointer adds no reference, so it stays good
    // only while the light keeps this state.
    SharedLightData* Make(int type, float intensity = 1.0f, int renderMode = kLightRenderAuto, int shadows = 0)
    {
        lights.push_back(std::make_unique<Light>());
        Light& light = *lights.back();
        light.SetType(type);
        light.SetIntensity(intensity);
        light.SetRenderMode(renderMode);
        light.SetShadowType(shadows);
        return light.GetSharedState();
    }

    // Owns the lights until the test ends, which keeps the raw state pointers handed out by Make
    // usable. Holding them by pointer lets the vector grow without moving a Light.
    std::vector<std::unique_ptr<Light>> lights;
};

TEST_F(ActiveLightsTests, TheMainLightIsTheBrightestThatMayBeDrawnPerPixel)
{
    // In the shadow case 0.5 x 16 = 8 beats 4, so the dimmer light wins. Render mode 2 takes the
    // light of intensity 9 out of the contest altogether.
    const MainLightCase cases[] = {
        {"equal lights: the first wins", {1, 1}, {0, 0}, {0, 0}, 0},
        {"the brighter one", {0.5f, 2}, {0, 0}, {0, 0}, 1},
        {"shadows count sixteen times", {4, 0.5f}, {0, 0}, {0, 1}, 1},
        {"never-per-pixel lights are skipped", {9, 1}, {2, 0}, {0, 0}, 1},
        {"none when every light is never per pixel", {1, 2}, {2, 2}, {0, 0}, -1},
    };
    for (const MainLightCase& c : cases)
    {
        std::vector<SharedLightData*> states;
        for (size_t i = 0; i < c.intensities.size(); ++i)
            states.push_back(Make(kLightDirectional, c.intensities[i], c.renderModes[i], c.shadowTypes[i]));
        EXPECT_EQ(c.expected, FindMainLight(states.data(), int(states.size()))) << c.name;
    }
}

TEST_F(ActiveLightsTests, TheDirectionalListPutsTheMainLightFirstAndKeepsTheRestInOrder)
{
    SharedLightData* dim = Make(kLightDirectional, 0.5f);
    SharedLightData* bright = Make(kLightDirectional, 2.0f);
    SharedLightData* other = Make(kLightDirectional, 1.0f, kLightRenderAuto, 1);
    // Shadows make the third the main light: 1 x 16 beats 2.
    SharedLightData* states[] = {dim, bright, other};
    ActiveLightList list;
    BuildDirectionalActiveLights(states, 3, list);
    ASSERT_EQ(3u, list.records.size());
    EXPECT_TRUE(list.hasMainLight);
    EXPECT_TRUE(list.anyShadows);
    EXPECT_EQ(3, list.directionalCount);
    EXPECT_EQ(other, list.records[0].state);
    EXPECT_EQ(dim, list.records[1].state);
    EXPECT_EQ(bright, list.records[2].state);
    // The record keeps the plain intensity of 2 for a light without shadows.
    EXPECT_FLOAT_EQ(2.0f, list.records[2].brightness);
    EXPECT_FLOAT_EQ(1.0f, list.records[0].screenRects[0].width);
}

TEST_F(ActiveLightsTests, WithoutAMainLightEveryLightIsListedInInputOrder)
{
    // The first light is also the brighter, yet neither may become the main one, so FindMainLight
    // has no candidate and no record is moved to the front.
    SharedLightData* a = Make(kLightDirectional, 3.0f, kLightRenderNotImportant);
    SharedLightData* b = Make(kLightDirectional, 1.0f, kLightRenderNotImportant);
    SharedLightData* states[] = {a, b};
    ActiveLightList list;
    BuildDirectionalActiveLights(states, 2, list);
    EXPECT_FALSE(list.hasMainLight);
    ASSERT_EQ(2u, list.records.size());
    EXPECT_EQ(a, list.records[0].state);
    EXPECT_EQ(b, list.records[1].state);
}

TEST_F(ActiveLightsTests, ListsHoldReferencesOnTheLightStatesSoALightChangeCopiesIt)
{
    Make(kLightDirectional);
    SharedLightData* state = lights[0]->GetSharedState();
    {
        ActiveLightList list;
        BuildDirectionalActiveLights(&state, 1, list);
        // One reference is the light's own and one belongs to the list's record.
        EXPECT_EQ(2, state->refCount.load());
        ActiveLightList copy(list);
        EXPECT_EQ(3, state->refCount.load());
        // The light copies its state before the change; the lists keep the old one.
        lights[0]->SetIntensity(5.0f);
        EXPECT_NE(state, lights[0]->GetSharedState());
        EXPECT_FLOAT_EQ(1.0f, list.records[0].state->intensity);
        // Of the three references the light gave up its own when it moved to the copy, which
        // leaves those of the two lists.
        EXPECT_EQ(2, state->refCount.load());
        EXPECT_EQ(1, lights[0]->GetSharedState()->refCount.load());
    }
    // A state used by the light alone is changed in place.
    SharedLightData* own = lights[0]->GetSharedState();
    lights[0]->SetIntensity(2.0f);
    EXPECT_EQ(own, lights[0]->GetSharedState());
}

TEST_F(ActiveLightsTests, RenderabilityFollowsBakingLayersIntensityAndShape)
{
    struct Case
    {
        const char* name;
        int type;
        float intensity, range, angle;
        uint32_t lightMask, cameraMask;
        bool expected;
    };
    // The directional case passes with range and angle both 0, so those limits concern only lights
    // that have such a shape. Layers 3 and 4 share no bit, which makes the combined mask 0.
    const Case cases[] = {
        {"directional", kLightDirectional, 1, 0, 0, ~0u, ~0u, true},
        {"point with a tiny range", kLightPoint, 1, 0.000000001f, 30, ~0u, ~0u, false},
        {"point", kLightPoint, 1, 0.00000002f, 30, ~0u, ~0u, true},
        {"spot with a tiny angle", kLightSpot, 1, 5, 0.0005f, ~0u, ~0u, false},
        {"spot", kLightSpot, 1, 5, 30, ~0u, ~0u, true},
        {"too dim", kLightDirectional, 0.0005f, 0, 0, ~0u, ~0u, false},
        {"no shared layer", kLightDirectional, 1, 0, 0, 1u << 3, 1u << 4, false},
        {"area lights are baked only", kLightArea, 1, 5, 0, ~0u, ~0u, false},
    };
    for (const Case& c : cases)
    {
        SharedLightData light;
        light.type = c.type;
        light.intensity = c.intensity;
        light.range = c.range;
        light.spotAngle = c.angle;
        light.cullingMask = c.lightMask;
        EXPECT_EQ(c.expected, IsLightRenderable(light, c.cameraMask)) << c.name;
    }
}

TEST_F(ActiveLightsTests, LightSpheresAreVisibleOffScreenOrCulledByTheirDistanceOutsideThePlanes)
{
    // Two planes: x >= 0 and y >= 0.
    const Plane planes[] = {Plane(Vector3f(1, 0, 0), 0), Plane(Vector3f(0, 1, 0), 0)};
    // With radius 1 the distances outside are 0, 0.5, 1.5, 2 and 0.5. Below 1 is visible and from
    // there up to 2 fades; exactly 2 already counts as culled, so light 3 appears in neither list.
    const Vector4f spheres[] = {
        {5, 5, 0, 1},     // inside
        {-0.5f, 5, 0, 1}, // behind one plane by less than its radius
        {-1.5f, 5, 0, 1}, // in the fading band
        {-2.0f, 5, 0, 1}, // twice its radius out
        // Behind both planes: the smaller distance (0.5) counts.
        {-3.0f, -0.5f, 0, 1},
    };
    LightCullingOutput out;
    JobFence fence;
    const Matrix4x4f eye(Matrix4x4f::identity);
    // Without states the job has no light to measure, so only the sphere test matters here. The
    // planes, spheres and output are locals that must stay in place until the fence completes.
    ScheduleLightCullingJob(fence, JobFence(), planes, 2, spheres, nullptr, 5, &eye, 1, out);
    CompleteFence(fence);
    EXPECT_EQ((std::vector<int> {0, 1, 4}), out.visible);
    ASSERT_EQ((std::vector<int> {2}), out.offscreen);
    // At 1.5 radii the light is halfway through the band between one and two radii.
    EXPECT_FLOAT_EQ(0.5f, out.offscreenFades[0]);
}

TEST_F(ActiveLightsTests, NoLightsScheduleNoCullingJob)
{
    JobFence fence;
    LightCullingOutput out;
    ScheduleLightCullingJob(fence, JobFence(), nullptr, 0, nullptr, nullptr, 0, nullptr, 1, out);
    // No job was started, so there is no group to wait for and null inputs are acceptable.
    EXPECT_EQ(nullptr, fence.group);
    EXPECT_TRUE(out.visible.empty());
}

TEST_F(ActiveLightsTests, CullingRangesArePackedInLightOrderWithTheirFades)
{
    // One plane x >= 0; light i sits at x = -(i % 3), radius 1: visible, off-screen (fade 1), culled.
    const Plane plane(Vector3f(1, 0, 0), 0);
    std::vector<Vector4f> spheres;
    // The centres repeat at x = 0, -1.5 and -3, so every run of three lights holds one visible,
    // one fading and one culled.
    for (int i = 0; i < 9; ++i)
        spheres.emplace_back(-float(i % 3) * 1.5f, 0, 0, 1);
    LightCullingOutput out;
    // The ranges write into slots of their own, so the lists need room for all nine lights before
    // any job runs. The -1 entries would show up if unused slots survived the packing.
    out.visible.assign(9, -1);
    out.offscreen.assign(9, -1);
    out.offscreenFades.assign(9, 0.0f);
    out.screenRects.assign(18, Rectf());
    // Starting from a nonzero mask proves that the pass resets it for lights that have no state.
    out.eyeMasks.assign(9, 7u);
    // Built by hand because nine lights are too few for scheduling to split, given its minimum of
    // 16 a job. It must come from new, since CombineLightCullingResults frees it.
    LightCullingJobData* data = new LightCullingJobData;
    data->planes = &plane;
    data->planeCount = 1;
    data->spheres = spheres.data();
    data->lightCount = 9;
    data->output = &out;
    data->rangeCount = 3;
    for (int r = 0; r < 3; ++r)
        data->ranges[r] = JobRange {uint32_t(r * 3), 3, 9};
    // Ranges may finish in any order.
    CullLightsJob(data, 2);
    CullLightsJob(data, 0);
    CullLightsJob(data, 1);
    // Runs only after all three ranges, as it needs their counts to close the gaps between their
    // slots. The data must not be touched afterwards.
    CombineLightCullingResults(data);
    EXPECT_EQ((std::vector<int> {0, 3, 6}), out.visible);
    EXPECT_EQ((std::vector<int> {1, 4, 7}), out.offscreen);
    EXPECT_EQ((std::vector<float> {0.5f, 0.5f, 0.5f}), out.offscreenFades);
    EXPECT_EQ((std::vector<uint32_t>(9, 0u)), out.eyeMasks);
}

TEST_F(ActiveLightsTests, TheCullingJobMeasuresTheVisibleLocalLightsOnScreen)
{
    Matrix4x4f projection;
    projection.SetOrtho(-10, 10, -10, 10, 0.1f, 100);
    SharedLightData point;
    point.type = kLightPoint;
    point.range = 1.0f;
    point.position = Vector3f(5, 0, -5);
    SharedLightData sun;
    sun.type = kLightDirectional;
    SharedLightData* states[2] = {&point, &sun};
    const Vector4f spheres[2] = {{5, 0, -5, 1}, {0, 0, -5, 1}};
    // Inside means z <= 0, so both centres at z = -5 pass.
    const Plane plane(Vector3f(0, 0, -1), 0);
    LightCullingOutput out;
    JobFence fence;
    ScheduleLightCullingJob(fence, JobFence(), &plane, 1, spheres, states, 2, &projection, 1, out);
    CompleteFence(fence);
    EXPECT_EQ((std::vector<int> {0, 1}), out.visible);
    // Bit 0 stands for the single eye that sees the point light; the directional light is visible
    // but gets no rectangle and so no bit.
    EXPECT_EQ((std::vector<uint32_t> {1u, 0u}), out.eyeMasks);
    EXPECT_NEAR(0.7f, out.screenRects[0].x, 1e-5f);
    EXPECT_NEAR(0.1f, out.screenRects[0].width, 1e-5f);
    // Rectangles come in pairs, one per eye, so index 2 is the second light's first eye.
    EXPECT_FLOAT_EQ(0.0f, out.screenRects[2].width);
}

TEST_F(ActiveLightsTests, APointLightsRectangleIsItsCubeOnTheScreen)
{
    Matrix4x4f projection;
    projection.SetOrtho(-10, 10, -10, 10, 0.1f, 100);
    SharedLightData light;
    light.type = kLightPoint;
    light.range = 1.0f;
    light.position = Vector3f(5, 0, -5);
    Rectf rects[2];
    EXPECT_EQ(1u, ComputeLightScreenRects(&projection, 1, light, rects));
    // x from 4 to 6 of -10..10, y from -1 to 1.
    EXPECT_NEAR(0.7f, rects[0].x, 1e-5f);
    // The lower edge is (-1 + 10) / 20 = 0.45.
    EXPECT_NEAR(0.45f, rects[0].y, 1e-5f);
    EXPECT_NEAR(0.1f, rects[0].width, 1e-5f);
    EXPECT_NEAR(0.1f, rects[0].height, 1e-5f);
}

TEST_F(ActiveLightsTests, ASpotLightBehindTheCameraHasNoRectangle)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 0.3f, 100);
    Light spot;
    spot.SetType(kLightSpot);
    spot.SetRange(4.0f);
    // At z = 5 shining further along +z, while the camera looks down -z.
    Matrix4x4f place(Matrix4x4f::identity);
    place.SetPosition(Vector3f(0, 0, 5));
    spot.SetMatricesFromTransform(place);
    // Filled with ones so that the zeros below can only come from the call.
    Rectf rects[2] = {Rectf(1, 1, 1, 1), Rectf(1, 1, 1, 1)};
    EXPECT_EQ(0u, ComputeLightScreenRects(&projection, 1, spot.GetState(), rects));
    EXPECT_FLOAT_EQ(0.0f, rects[0].x);
    EXPECT_FLOAT_EQ(0.0f, rects[0].width);
    EXPECT_FLOAT_EQ(0.0f, rects[0].height);
    // Turned around, it lights the view.
    Matrix4x4f turned(Matrix4x4f::identity);
    // A half turn about y: x and z both flip, which keeps it a rotation and not a mirroring, and
    // the cone now shines along -z.
    turned.SetBasis(Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, -1));
    turned.SetPosition(Vector3f(0, 0, -1));
    spot.SetMatricesFromTransform(turned);
    EXPECT_EQ(1u, ComputeLightScreenRects(&projection, 1, spot.GetState(), rects));
    EXPECT_GT(rects[0].width, 0.0f);
}

TEST_F(ActiveLightsTests, ALocalLightRecordKnowsItsPlanesCrossingsAndShadowReach)
{
    Light point;
    point.SetType(kLightPoint);
    point.SetRange(2.0f);
    LocalLightCameraData camera;
    // With this normal and distance 0 the depth of a point is simply -z.
    camera.planeNormal = Vector3f(0, 0, -1);
    camera.planeDistance = 0.0f;
    camera.nearClip = 0.3f;
    camera.farClip = 50.0f;
    camera.farLimit = 50.0f;
    camera.shadowsAllowed = true;
    camera.shadowDistance = 20.0f;
    const Rectf rects[2] = {Rectf(0.2f, 0.2f, 0.1f, 0.1f), Rectf()};
    struct Case
    {
        float depth;
        bool crossesNear, reachesFar, castsShadows;
    };
    // Crossings reach 1.27 radii; shadows need the nearest point within the shadow distance.
    const Case cases[] = {{2.5f, true, false, true}, {10.0f, false, false, true}, {48.0f, false, true, false}};
    // At depth 2.5 the reach of 1.27 x 2 = 2.54 passes the near plane, though the radius alone
    // would stop at 0.5, short of 0.3. At 48 it gets to 50.54, past the far plane at 50, while the
    // nearest point at 46 lies beyond the shadow distance of 20.
    for (const Case& c : cases)
    {
        ActiveLightRecord record;
        const Vector4f sphere(0, 0, -c.depth, 2.0f);
        FillLocalActiveLightRecord(camera, *point.GetSharedState(), sphere, rects, false, true, 1.0f, record);
        EXPECT_EQ(c.crossesNear, record.crossesNearPlane) << c.depth;
        EXPECT_EQ(c.reachesFar, record.reachesFarPlane) << c.depth;
        EXPECT_EQ(c.castsShadows, record.castsShadows) << c.depth;
        EXPECT_FLOAT_EQ(2.0f, record.bounds.m_Extent.x);
        EXPECT_FLOAT_EQ(0.2f, record.screenRects[0].x);
        // A lone record does not release its state when it is destroyed, as that is the list's
        // task, so the reference taken by the fill is given back here.
        record.state->Release();
    }
}
}
