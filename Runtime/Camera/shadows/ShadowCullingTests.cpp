/*
 * Checks the shadow culling functions against small scenes whose answers can be worked out by
 * hand. LookingDownZ builds a camera record whose frustum planes and matrices agree with each
 * other, and ClipCube gives planes whose corners are the clip corners themselves, so plane
 * distances can be read off directly. The volume tests build planes for a light and then either
 * probe them with boxes or compare them with a silhouette plane made on its own. The rest cover
 * fade values, shadow keywords and the receiver range test, including reuse of a record or keyword
 * set that already holds values.
 */
#include "Runtime/Camera/shadows/ShadowCulling.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/culling/CameraCullingParameters.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A camera at (0, 2, 0) looking down -z, 60 degrees, near 1, its shadow planes ending at 20.
ShadowCullData LookingDownZ(float shadowDistance = 20.0f)
{
    // The near and far clip, the ratio of 1 and the extracted planes have to describe the same
    // frustum, because the silhouette corners come from clipToWorld while the facing test uses
    // shadowCullPlanes. The view matrix moves by -2 in y because it is the inverse of a camera
    // standing at y = 2. The cameraPlanes array is left unset, so tests using this record must
    // rely on the shadow planes.
    ShadowCullData data;
    Matrix4x4f view(Matrix4x4f::identity);
    view.SetTranslate(Vector3f(0, -2, 0));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, shadowDistance);
    data.worldToClip = projection * view;
    Matrix4x4f::InvertFull(data.worldToClip, data.clipToWorld);
    data.cameraPosition = Vector3f(0, 2, 0);
    data.cameraToWorld.SetTranslate(data.cameraPosition);
    ExtractFrustumPlanes(data.worldToClip, data.shadowCullPlanes);
    data.nearClip = 1.0f;
    data.farClip = shadowDistance;
    data.shadowDistance = shadowDistance;
    data.shadowDistanceRatio = 1.0f;
    return data;
}

// Probes with a unit box around the point instead of the point itself, so a position up to half a
// unit outside an axis-aligned plane still counts as inside. The cases therefore stay well clear
// of the planes.
bool Inside(const ShadowCasterCullPlanes& planes, const Vector3f& at)
{
    return IntersectAABBPlaneBounds(AABB(at, Vector3f(0.5f, 0.5f, 0.5f)), planes.planes, planes.count);
}

TEST(ShadowCulling, ADirectionalLightsVolumeKeepsTheCastersBetweenItAndTheViewAndDropsTheOthers)
{
    const ShadowCullData data = LookingDownZ();
    ShadowCasterCullPlanes planes;
    SetupLightShadowCulling(data, kLightDirectional, Vector3f(0, -1, 0), planes);
    // The bottom and far planes face the light; the near and side planes lie along it and are
    // dropped, but their edges with the bottom plane close the volume.
    EXPECT_GE(planes.count, 4);
    EXPECT_LE(planes.count, kMaxShadowCullPlanes);
    struct Case
    {
        Vector3f at;
        bool inside;
    };
    // At z = -10 the view is 10 x tan(30°) = 5.77 to each side, so it spans y from -3.77 to 7.77.
    // With the light shining straight down, y = 40 is kept since its shadow falls into view, y =
    // -40 lies below the bottom plane, and x = 40 and z = -60 cast beside and beyond the view.
    const Case cases[] = {
        {Vector3f(0, 2, -10), true},
        // High above the view, between the light and what the camera sees.
        {Vector3f(0, 40, -10), true},
        {Vector3f(0, -40, -10), false},
        {Vector3f(0, 2, 30), false},
        {Vector3f(40, 40, -10), false},
        {Vector3f(0, 40, -60), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, Inside(planes, c.at)) << c.at.x << " " << c.at.y << " " << c.at.z;
}

TEST(ShadowCulling, APlaneParallelToTheLightIsDroppedButItsEdgeWithAFacingPlaneStillGetsASilhouette)
{
    const ShadowCullData data = LookingDownZ();
    const bool skip[6] = {};
    ShadowCasterCullPlanes planes;
    CalculateShadowCasterCullPlanes(false, data.shadowCullPlanes, data.clipToWorld, data.cameraPosition, 1.0f, 1.0f, kLightDirectional,
        Vector3f(0, -1, 0), planes, skip);
    // The left plane's normal has no y: the light runs along it.
    ASSERT_EQ(0.0f, data.shadowCullPlanes[0].m_Normal.y);
    // Planes are numbered left, right, bottom, top, near, far, so 0 and 2 name the left-bottom
    // edge. Building its plane separately gives the value that the second stored plane must match.
    Plane leftBottom;
    ASSERT_TRUE(MakeSilhouettePlane(false, data.shadowCullPlanes, data.clipToWorld, data.cameraPosition, 1.0f, 1.0f, 0, 2, 5, kLightDirectional,
        Vector3f(0, -1, 0), leftBottom));
    // The silhouette plane holds the light direction.
    EXPECT_NEAR(0.0f, Dot(leftBottom.m_Normal, Vector3f(0, -1, 0)), 1e-5f);
    // Only the bottom plane faces a light from above; the first edge walked is the left plane's
    // with it.
    ASSERT_GE(planes.count, 2);
    EXPECT_NEAR(0.0f, Magnitude(planes.planes[0].m_Normal - data.shadowCullPlanes[2].m_Normal), 1e-6f);
    EXPECT_NEAR(0.0f, Magnitude(planes.planes[1].m_Normal - leftBottom.m_Normal), 1e-6f);
    EXPECT_NEAR(leftBottom.m_Distance, planes.planes[1].m_Distance, 1e-5f);
}

// Hand-made planes that face a directional light in turn, so that eleven planes are candidates.
TEST(ShadowCulling, TheEleventhCandidatePlaneIsNeverStored)
{
    // The light direction has a dot product of about -0.58 with the first normal and +0.58 with
    // the second. Planes 0, 1 and 4 therefore face the light and 2, 3 and 5 do not, which makes
    // each edge between the two groups a silhouette candidate: 3 + 4 + 2 + 2 = 11.
    const Vector3f towards(-1, 0, 0), away(1, 0, 0);
    const Plane planes[6] = {Plane(towards, 0), Plane(towards, 0), Plane(away, 0), Plane(away, 0), Plane(towards, 0), Plane(away, 0)};
    const Vector3f light = Normalize(Vector3f(1, 1, 1));
    const Matrix4x4f clipToWorld(Matrix4x4f::identity);
    const bool skip[6] = {};
    ShadowCasterCullPlanes out;
    CalculateShadowCasterCullPlanes(true, planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightDirectional, light, out, skip);
    ASSERT_EQ(kMaxShadowCullPlanes, out.count);
    // Planes 0, 1 and 4 face the light, four side edges follow, then the near plane's two edges
    // and the far plane's edge with the left plane; its edge with the right plane is the eleventh.
    Plane tenth, eleventh;
    ASSERT_TRUE(MakeSilhouettePlane(true, planes, clipToWorld, Vector3f(0, 0, 0), 1, 1, 5, 0, 2, kLightDirectional, light, tenth));
    // The eleventh plane has to exist by itself. Otherwise a count of ten could come from a
    // missing edge and would say nothing about the limit.
    ASSERT_TRUE(MakeSilhouettePlane(true, planes, clipToWorld, Vector3f(0, 0, 0), 1, 1, 5, 1, 3, kLightDirectional, light, eleventh));
    EXPECT_NEAR(0.0f, Magnitude(out.planes[9].m_Normal - tenth.m_Normal), 1e-6f);
    EXPECT_NEAR(tenth.m_Distance, out.planes[9].m_Distance, 1e-6f);
}

// The clip cube [-1, 1] as world space: inward planes, left first.
struct ClipCube
{
    // With inward normals and distance 1, the left plane gives a point the distance x + 1: 0 on
    // the face, 2 on the opposite one.
    Plane planes[6] = {Plane(Vector3f(1, 0, 0), 1), Plane(Vector3f(-1, 0, 0), 1), Plane(Vector3f(0, 1, 0), 1), Plane(Vector3f(0, -1, 0), 1),
        Plane(Vector3f(0, 0, 1), 1), Plane(Vector3f(0, 0, -1), 1)};
    Matrix4x4f clipToWorld {Matrix4x4f::identity};
};

TEST(ShadowCulling, ALocalLightJustInFrontOfAPlaneFacesItAndJustBehindMovesItThroughTheLight)
{
    const ClipCube cube;
    const bool skip[6] = {};
    struct Case
    {
        float x;
        int count;
        float leftDistance;
    };
    // Inside every plane: all six kept, no edge.
    const Case cases[] = {
        {-0.995f, 6, 1.0f},
        {-1.005f, 6, 1.005f},
    };
    for (const Case& c : cases)
    {
        ShadowCasterCullPlanes out;
        CalculateShadowCasterCullPlanes(true, cube.planes, cube.clipToWorld, Vector3f(0, 0, 0), 1, 1, kLightPoint, Vector3f(c.x, 0, 0), out, skip);
        ASSERT_EQ(c.count, out.count) << c.x;
        EXPECT_NEAR(c.leftDistance, out.planes[0].m_Distance, 1e-6f) << c.x;
        EXPECT_NEAR(1.0f, Dot(out.planes[0].m_Normal, Vector3f(1, 0, 0)), 1e-6f) << c.x;
    }
    // Well behind the left plane: it is dropped and its four edges with the facing planes close the volume.
    ShadowCasterCullPlanes out;
    CalculateShadowCasterCullPlanes(true, cube.planes, cube.clipToWorld, Vector3f(0, 0, 0), 1, 1, kLightPoint, Vector3f(-3, 0, 0), out, skip);
    EXPECT_EQ(5 + 4, out.count);
    // The light itself must not be cut off by its own volume, or casters right next to it would be
    // lost. Silhouette planes pass through the light, so their distance is about 0 and needs the
    // small tolerance.
    for (int i = 0; i < out.count; ++i)
        EXPECT_GE(out.planes[i].GetDistanceToPoint(Vector3f(-3, 0, 0)), -1e-4f) << i;
}

TEST(ShadowCulling, OrthographicSilhouetteCornersAreNotPulledInToTheShadowDistance)
{
    const ClipCube cube;
    const Vector3f light(0.5f, 0.2f, -5);
    Plane full, scaled;
    // Running both projections proves both halves: a far scale of 0.5 must leave the orthographic
    // plane unchanged and must change the perspective one. A scale that was ignored altogether
    // would fail the second pass.
    for (bool orthographic : {true, false})
    {
        ASSERT_TRUE(MakeSilhouettePlane(orthographic, cube.planes, cube.clipToWorld, Vector3f(0, 0, -3), 1, 1, 0, 2, 5, kLightPoint, light, full));
        ASSERT_TRUE(MakeSilhouettePlane(orthographic, cube.planes, cube.clipToWorld, Vector3f(0, 0, -3), 1, 0.5f, 0, 2, 5, kLightPoint, light, scaled));
        const bool same = Magnitude(full.m_Normal - scaled.m_Normal) < 1e-6f && std::fabs(full.m_Distance - scaled.m_Distance) < 1e-6f;
        EXPECT_EQ(orthographic, same);
    }
}

// For 60 degrees the factor g is 0.4 x 2/3 = 0.267. A shadow distance of 40 then puts the centre
// 10.67 ahead of the camera, at z = 3 - 10.67 = -7.67, with radius 29.33. The orthographic factor
// is 0.4, which gives radius 24.
TEST(ShadowCulling, TheFadeSphereLiesAheadOfTheCameraAndTheFadeRunsOverTheLastFifthOfTheDistance)
{
    CameraCullingParameters camera;
    camera.position = Vector3f(1, 2, 3);
    camera.cameraToWorld.SetTranslate(camera.position);
    camera.nearClip = 0.3f;
    camera.farClip = 100.0f;
    ShadowCullData data;
    SetupShadowCullData(camera, 60.0f, false, 40.0f, true, data);
    const float g = 0.4f * (2.0f / 3.0f);
    EXPECT_TRUE(data.useFadeSphere);
    EXPECT_NEAR((1.0f - g) * 40.0f, data.fadeSphereRadius, 1e-4f);
    EXPECT_NEAR(3.0f - g * 40.0f, data.fadeSphereCenter.z, 1e-4f);
    EXPECT_FLOAT_EQ(0.4f, data.shadowDistanceRatio);
    Vector4f centre;
    float distance = 0.0f, fadeEnd = 0.0f;
    GetShadowFadeCenterAndType(data, centre, distance, fadeEnd);
    EXPECT_EQ(1.0f, centre.w);
    EXPECT_FLOAT_EQ(data.fadeSphereRadius, fadeEnd);

    // The same record is filled again without the sphere, so the flag left from the first call has
    // to be overwritten; the fade end goes back to the plain shadow distance.
    SetupShadowCullData(camera, 60.0f, true, 40.0f, false, data);
    GetShadowFadeCenterAndType(data, centre, distance, fadeEnd);
    EXPECT_EQ(0.0f, centre.w);
    EXPECT_EQ(40.0f, fadeEnd);
    SetupShadowCullData(camera, 60.0f, true, 40.0f, true, data);
    EXPECT_NEAR(0.6f * 40.0f, data.fadeSphereRadius, 1e-4f);

    // The fade starts at 40 - 0.2 x 40 = 32 and ends at 40, so the scale is 1/8 and the bias -4:
    // 32 / 8 - 4 = 0 and 40 / 8 - 4 = 1.
    const Vector4f fade = ComputeShadowFadeParams(100.0f, 0.75f, 40.0f, 40.0f);
    EXPECT_FLOAT_EQ(0.25f, fade.x);
    EXPECT_FLOAT_EQ(2.5f, fade.y);
    EXPECT_NEAR(0.0f, 32.0f * fade.z + fade.w, 1e-5f);
    EXPECT_NEAR(1.0f, 40.0f * fade.z + fade.w, 1e-5f);
    // Without a fade end the scale is 0 and the bias 1, so the fade is 1 at whatever distance it
    // is evaluated.
    const Vector4f none = ComputeShadowFadeParams(100.0f, 0.75f, 40.0f, 0.0f);
    EXPECT_FLOAT_EQ(0.25f, none.x);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), none.y);
    EXPECT_EQ(0.0f, none.z);
    EXPECT_EQ(1.0f, none.w);
}

TEST(ShadowCulling, APassGetsExactlyOneShadowKindAndTheSoftAndSplitBitsItsLightAsksFor)
{
    struct Case
    {
        int type, shadows, projection;
        bool screen, softAllowed;
        int kind;
        bool soft, split;
    };
    const Case cases[] = {
        {kLightDirectional, 2, 1, true, true, kKeywordShadowsScreen, true, true},
        {kLightDirectional, 2, 0, false, false, kKeywordShadowsDepth, false, false},
        {kLightDirectional, 0, 1, false, true, kKeywordShadowsDepth, false, false},
        {kLightPoint, 1, 1, false, true, kKeywordShadowsCube, false, false},
        {kLightSpot, 2, 1, false, true, kKeywordShadowsDepth, true, false},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet keywords;
        // The cube keyword is set beforehand to show that a stale kind from an earlier light is
        // removed, and the single-cascade keyword to show that setting a light's keywords leaves
        // it alone.
        keywords.Enable(kKeywordShadowsCube);
        keywords.Enable(kKeywordShadowsSingleCascade);
        SetShadowKeywords(keywords, c.type, c.shadows, c.projection, c.screen, c.softAllowed);
        for (int kind : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube})
            EXPECT_EQ(kind == c.kind, keywords.IsEnabled(kind)) << c.type << " kind " << kind;
        EXPECT_EQ(c.soft, keywords.IsEnabled(kKeywordShadowsSoft)) << c.type;
        EXPECT_EQ(c.split, keywords.IsEnabled(kKeywordShadowsSplitSpheres)) << c.type;
        // The single-cascade bit is the cascade set-up's.
        EXPECT_TRUE(keywords.IsEnabled(kKeywordShadowsSingleCascade));
        ClearShadowKeywords(keywords);
        // The loop counts on the six shadow keywords having consecutive numbers from the depth one
        // to the single-cascade one.
        for (int bit = kKeywordShadowsDepth; bit <= kKeywordShadowsSingleCascade; ++bit)
            EXPECT_FALSE(keywords.IsEnabled(bit)) << bit;
    }
}

// The side box is inside the frustum, which is 10.97 wide to each side at z = -19, but its nearest
// corner is about 15.7 from the sphere centre, outside radius 15. The far box starts at z = -20.2,
// past the plane at 20, yet only 14.2 from the centre. Switching to the sphere therefore swaps the
// two answers.
TEST(ShadowCulling, AReceiverIsInShadowRangeInsideTheFarShadowPlaneOrTheFadeSphere)
{
    ShadowCullData data = LookingDownZ(20.0f);
    const AABB aside(Vector3f(10, 2, -19), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB beyond(Vector3f(0, 2, -20.7f), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB ahead(Vector3f(0, 2, -6), Vector3f(0.1f, 0.1f, 0.1f));
    EXPECT_TRUE(IsWithinShadowRange(data, aside));
    EXPECT_FALSE(IsWithinShadowRange(data, beyond));
    EXPECT_TRUE(IsWithinShadowRange(data, ahead));
    data.useFadeSphere = true;
    data.fadeSphereCenter = Vector3f(0, 2, -6);
    data.fadeSphereRadius = 15.0f;
    // The squared radius is a field of its own and has to be changed together with the radius.
    data.fadeSphereRadiusSq = 225.0f;
    EXPECT_FALSE(IsWithinShadowRange(data, aside));
    EXPECT_TRUE(IsWithinShadowRange(data, beyond));
    EXPECT_TRUE(IsWithinShadowRange(data, ahead));
}
}
