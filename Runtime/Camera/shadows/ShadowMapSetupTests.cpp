/*
 * Checks the shadow-map setup functions against hand-worked numbers and against geometric facts,
 * such as where a known world point must land in the map. The cascade tests follow one path:
 * quality settings give split distances, the splits go with a camera and a light description into
 * the fit, and the fitted array is inspected or handed on to the caster assignment. Small builders
 * supply the inputs, each camera builder filling just the fields its tests need. The tests share
 * no state, but inside a test the caps, settings, splits or output array are often changed and
 * used again, so the order of its lines matters.
 */
#include "Runtime/Camera/shadows/ShadowMapSetup.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/shadows/ShadowCulling.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
// Baseline device for the size tests. Callers lower one limit at a time, so that a changed result
// can be put down to that limit.
ShadowMapDeviceLimits OneGigabyte()
{
    ShadowMapDeviceLimits limits;
    limits.graphicsMemoryMB = 1024.0f;
    limits.maxRenderBufferSize = 8192;
    limits.maxCubeMapSize = 4096;
    return limits;
}

TEST(ShadowMapSetup, MapSizesFollowTheCameraTheLightsExtentTheResolutionAndTheDeviceLimits)
{
    // Filled by position in the table below, so the order of the fields is part of the table:
    // type, both extents, shift, custom size, memory in MB, expected size.
    struct Case
    {
        int type;
        float extentX, extentY;
        int shift, custom;
        float memory;
        int size;
    };
    // Rows differ from a neighbour in few inputs. The first and third differ in memory alone: 256
    // MB instead of 1024 halves 4096 to 2048. The two spot rows differ in the custom size alone:
    // 700 is rounded up to 1024 and the shift of 2 is not applied to it. The point light with
    // extent 0.001 covers about one pixel (1136 x 0.001) at shift 3 and still gets 16, so tiny
    // lights do not shrink to nothing.
    const Case cases[] = {
        // 1136 x 3.8 = 4316 -> 8192, limited to 4096 at very high, 2048 at high resolution.
        {kLightDirectional, 1, 1, 0, 0, 1024, 4096},
        {kLightDirectional, 1, 1, 1, 0, 1024, 2048},
        {kLightDirectional, 1, 1, 0, 0, 256, 2048},
        // max(284, 160) x 2 = 568 -> 1024, medium resolution shifts by 2.
        {kLightSpot, 0.25f, 0.25f, 2, 0, 1024, 256},
        {kLightSpot, 0.25f, 0.25f, 2, 700, 1024, 1024},
        {kLightPoint, 0.25f, 0.25f, 0, 0, 1024, 512},
        {kLightPoint, 0.001f, 0.001f, 3, 0, 1024, 16},
        {kLightPoint, 1, 1, 0, 0, 256, 512},
        {kLightArea, 1, 1, 0, 0, 1024, 128},
    };
    for (const Case& c : cases)
    {
        // Fresh limits for each row, so one row's memory figure cannot carry over into the next.
        ShadowMapDeviceLimits limits = OneGigabyte();
        limits.graphicsMemoryMB = c.memory;
        EXPECT_EQ(c.size, CalculateShadowMapSize(limits, 1136, 640, c.type, c.extentX, c.extentY, c.shift, c.custom)) << c.type << " " << c.shift;
    }
    // The same light gets 4096 in the first row above; here the render-buffer limit of 1024 is the
    // tighter bound and decides the size.
    ShadowMapDeviceLimits small = OneGigabyte();
    small.maxRenderBufferSize = 1024;
    EXPECT_EQ(1024, CalculateShadowMapSize(small, 1136, 640, kLightDirectional, 1, 1, 0, 0));
    // A light's own level wins over the quality level: 3 - 3 = 0 even though the quality level is
    // 0. With -1 the quality level 1 is used instead, giving 3 - 1 = 2.
    EXPECT_EQ(0, ShadowResolutionShift(3, 0));
    EXPECT_EQ(2, ShadowResolutionShift(-1, 1));
}

TEST(ShadowMapSetup, CascadeSplitsTakeTheQualityLevelsRatiosAndContinueAtOnePercentSteps)
{
    QualitySetting quality;
    quality.shadowCascades = 4;
    quality.shadowCascade4Split = Vector3f(0.1f, 0.25f, 0.5f);
    quality.shadowCascade2Split = 0.3f;
    ShadowCascadeSplits splits;
    CalculateShadowCascadeSplits(kLightDirectional, false, true, quality, 1.0f, 41.0f, splits);
    ASSERT_EQ(4, splits.cascadeCount);
    // The split fractions apply to the range between the near distance and the shadow distance,
    // not to the shadow distance alone. The range is 41 - 1 = 40, so 0.1 gives 1 + 4 = 5, 0.25
    // gives 11 and 0.5 gives 21; the ends stay at 1 and 41.
    const float four[5] = {1.0f, 5.0f, 11.0f, 21.0f, 41.0f};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(four[k], splits.distances[k], 1e-4f) << k;

    quality.shadowCascades = 2;
    CalculateShadowCascadeSplits(kLightDirectional, false, true, quality, 1.0f, 41.0f, splits);
    ASSERT_EQ(2, splits.cascadeCount);
    // 1 + 40 x 0.3 = 13. With two cascades slot 2 holds the end, 41, so slot 3 is the first one
    // past it and is a single 1.01 step further out.
    EXPECT_NEAR(13.0f, splits.distances[1], 1e-4f);
    EXPECT_NEAR(41.0f * 1.01f, splits.distances[3], 1e-3f);

    // A tier without cascaded maps, an orthographic camera or a spot light: one split.
    quality.shadowCascades = 4;
    // Each variant breaks one condition for cascades and keeps the other two: 0 disallows cascaded
    // maps, 1 makes the camera orthographic, 2 uses a spot light. Any one of them must be enough
    // to drop the four cascades asked for.
    for (int variant = 0; variant < 3; ++variant)
    {
        CalculateShadowCascadeSplits(variant == 2 ? kLightSpot : kLightDirectional, variant == 1, variant != 0, quality, 1.0f, 40.0f, splits);
        ASSERT_EQ(1, splits.cascadeCount) << variant;
        EXPECT_EQ(1.0f, splits.distances[0]);
        EXPECT_EQ(40.0f, splits.distances[1]);
        EXPECT_NEAR(40.0f * 1.01f, splits.distances[2], 1e-4f);
        // The steps compound: 1.01 squared is 1.0201 and 1.01 cubed is 1.030301.
        EXPECT_NEAR(40.0f * 1.0201f, splits.distances[3], 1e-4f);
        EXPECT_NEAR(40.0f * 1.030301f, splits.distances[4], 1e-4f);
        // The ratios step by 1.01 from 1 themselves. Working the ratio back from the distance as a
        // share of the range would give (40.804 - 1) / 39, about 1.0206, which this tolerance
        // rejects.
        EXPECT_NEAR(1.0201f, splits.ratios[3], 1e-6f);
    }
}

TEST(ShadowMapSetup, TheMapFormatFallsBackFromComparedDepthToPlainDepthAndPointLightsToColour)
{
    // One caps object is changed step by step, so each expectation rests on the flags left by the
    // lines above it. Moving a line changes what the later ones test.
    GraphicsCaps caps;
    caps.renderTextures.hasNativeShadowMaps = true;
    caps.renderTextures.hasDepthCubemap = true;
    EXPECT_EQ(3, ChooseShadowMapFormat(caps, kLightDirectional));
    EXPECT_EQ(3, ChooseShadowMapFormat(caps, kLightPoint));
    // Spot lights fall back to plain depth here while the depth cube map is still on; point lights
    // are tried again only after that flag is cleared as well.
    caps.renderTextures.hasNativeShadowMaps = false;
    EXPECT_EQ(1, ChooseShadowMapFormat(caps, kLightSpot));
    caps.renderTextures.hasDepthCubemap = false;
    caps.renderTextures.supportsFormat[0] = true;
    EXPECT_EQ(0, ChooseShadowMapFormat(caps, kLightPoint));
    caps.renderTextures.supportsFormat[0] = false;
    caps.renderTextures.supportsFormat[12] = true;
    EXPECT_EQ(12, ChooseShadowMapFormat(caps, kLightPoint));
    caps.renderTextures.supportsFormat[12] = false;
    EXPECT_EQ(-1, ChooseShadowMapFormat(caps, kLightPoint));
    // Depth cubes and native shadow maps are switched back on, which gave a point light 3 at the
    // start. The answer is still -1, so lack of cube maps overrules both.
    caps.renderTextures.hasCubemap = false;
    caps.renderTextures.hasDepthCubemap = true;
    caps.renderTextures.hasNativeShadowMaps = true;
    EXPECT_EQ(-1, ChooseShadowMapFormat(caps, kLightPoint));
}

TEST(ShadowMapSetup, CubeFacesLookAlongTheirAxesAndReversedDepthNegatesTheZRow)
{
    // Indexed by face number, so the order must match the one CubeFaceViewRotation uses.
    const Vector3f looks[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int face = 0; face < 6; ++face)
    {
        // A view looks down its -z.
        const Vector3f v = CubeFaceViewRotation(face).MultiplyVector3(looks[face]);
        EXPECT_NEAR(-1.0f, v.z, 1e-6f) << face;
        // The absolute value accepts a mirrored basis as well as a pure rotation. What matters is
        // that the face neither scales nor flattens space.
        EXPECT_NEAR(1.0f, std::fabs(CubeFaceViewRotation(face).GetDeterminant()), 1e-6f) << face;
    }
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 0.05f, 5.05f);
    const Matrix4x4f reversed = ApplyReversedDepth(true, projection);
    for (int c = 0; c < 4; ++c)
    {
        // Get takes row, then column. Row 2 is the z row; row 1 is compared too, to show that the
        // flip leaves y alone.
        EXPECT_EQ(-projection.Get(2, c), reversed.Get(2, c));
        EXPECT_EQ(projection.Get(1, c), reversed.Get(1, c));
    }
    // Both ends lie 0.5 from the centre, and with the capsule's radius of 0.5 they reach 1.0,
    // within 1.2. In the next call the far end lies 1.5 away and reaches 2.0, so one end outside
    // is enough to fail.
    EXPECT_TRUE(IsCapsuleInsideSphere(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.5f, Vector3f(0.5f, 0, 0), 1.2f));
    EXPECT_FALSE(IsCapsuleInsideSphere(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 0.5f, Vector3f(0.5f, 0, 0), 1.2f));
}

// A camera at (0, 2, 5) looking down -z over a ground plane, a sun shining straight down.
ShadowCullData GroundCamera(float shadowDistance)
{
    // Fills only what the close fit is given here. The separate camera transforms and the
    // projection keep their defaults, so a stable fit needs TurnedCamera instead.
    ShadowCullData data;
    Matrix4x4f view(Matrix4x4f::identity);
    // The view is the inverse of the camera's placement, hence the negated position. It has to
    // agree with cameraPosition below.
    view.SetTranslate(Vector3f(0, -2, -5));
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    data.worldToClip = projection * view;
    Matrix4x4f::InvertFull(data.worldToClip, data.clipToWorld);
    data.cameraPosition = Vector3f(0, 2, 5);
    data.nearClip = 0.3f;
    data.farClip = 100.0f;
    data.shadowDistance = shadowDistance;
    return data;
}

DirectionalShadowFitInput SunStraightDown(int width, int height)
{
    DirectionalShadowFitInput light;
    // The three axes form the light's frame and must stay perpendicular unit vectors; right x up
    // gives the direction, (1,0,0) x (0,0,1) = (0,-1,0). Map x then follows world x, map y world
    // z, and depth runs down world y.
    light.direction = Vector3f(0, -1, 0);
    light.right = Vector3f(1, 0, 0);
    light.up = Vector3f(0, 0, 1);
    // The box spans heights -0.5 to 1.5, which makes it the depth range seen by this light, and
    // ends at z = 5, where the ground camera stands.
    light.casterMin = Vector3f(-20, -0.5f, -40);
    light.casterMax = Vector3f(20, 1.5f, 5);
    light.mapWidth = width;
    light.mapHeight = height;
    return light;
}

Vector3f ToShadow(const Matrix4x4f& worldToShadow, const Vector3f& p)
{
    return worldToShadow.PerspectiveMultiplyPoint3(p);
}

TEST(ShadowMapSetup, AFittedCascadeMapsACasterAndTheGroundBelowItToOneTexelAndTheCasterNearer)
{
    const ShadowCullData data = GroundCamera(20.0f);
    QualitySetting quality;
    ShadowCascadeSplits splits;
    // Cascades are disallowed, so a single split runs from 0.3 to 20 and the whole map is one
    // tile.
    CalculateShadowCascadeSplits(kLightDirectional, false, false, quality, 0.3f, 20.0f, splits);
    DirectionalShadowSplit out[4];
    ASSERT_EQ(1, FitDirectionalShadowSplits(data, SunStraightDown(1024, 1024), splits, out));
    ASSERT_TRUE(out[0].valid);
    EXPECT_FALSE(out[1].valid);
    // The two points differ only in height, and the light shines straight down, so they must share
    // a texel. Their heights are the top and bottom of the caster box, so the strict 0 to 1 test
    // on depth below also shows that the fit leaves some room at both ends.
    const Vector3f top = ToShadow(out[0].worldToShadow, Vector3f(1, 1.5f, -3));
    const Vector3f ground = ToShadow(out[0].worldToShadow, Vector3f(1, -0.5f, -3));
    EXPECT_NEAR(top.x, ground.x, 1e-5f);
    EXPECT_NEAR(top.y, ground.y, 1e-5f);
    EXPECT_LT(top.z, ground.z);
    for (const Vector3f& p : {top, ground})
        for (float c : {p.x, p.y, p.z})
        {
            EXPECT_GT(c, 0.0f);
            EXPECT_LT(c, 1.0f);
        }
    // Empty caster bounds fit nothing and leave the reset matrices.
    DirectionalShadowFitInput none = SunStraightDown(1024, 1024);
    // A minimum above the maximum marks an empty box.
    none.casterMin = Vector3f(1e30f, 1e30f, 1e30f);
    none.casterMax = Vector3f(-1e30f, -1e30f, -1e30f);
    // The array still holds the successful fit from above, so this also shows that a failed fit
    // clears old results instead of leaving them to be used.
    EXPECT_EQ(0, FitDirectionalShadowSplits(data, none, splits, out));
    EXPECT_FALSE(out[0].valid);
    // The reset matrix is not the identity a new split starts with: its scale is 0 and only the
    // last element is 1.
    EXPECT_EQ(0.0f, out[0].worldToShadow.Get(0, 0));
    EXPECT_EQ(1.0f, out[0].worldToShadow.Get(3, 3));
}

TEST(ShadowMapSetup, TwoCascadesShareAWideMapSideBySide)
{
    const ShadowCullData data = GroundCamera(40.0f);
    QualitySetting quality;
    quality.shadowCascades = 2;
    quality.shadowCascade2Split = 0.25f;
    ShadowCascadeSplits splits;
    CalculateShadowCascadeSplits(kLightDirectional, false, true, quality, 0.3f, 40.0f, splits);
    DirectionalShadowSplit out[4];
    // Two tiles side by side in a 2048 x 1024 map are 1024 x 1024 each, so both cascades have the
    // same number of texels and their texel sizes can be compared directly.
    ASSERT_EQ(2, FitDirectionalShadowSplits(data, SunStraightDown(2048, 1024), splits, out));
    int columns = 0, rows = 0;
    ShadowCascadeAtlas(2, columns, rows);
    EXPECT_EQ(2, columns);
    EXPECT_EQ(1, rows);
    // The near cascade's points land in the left half, the far cascade's in the right half.
    const Vector3f nearPoint = ToShadow(out[0].worldToShadow, Vector3f(0, 0, 0));
    // The camera stands at z = 5, so this point is 25 ahead and the near one 5 ahead, on either
    // side of the split at 0.3 + 39.7 x 0.25 = 10.225.
    const Vector3f farPoint = ToShadow(out[1].worldToShadow, Vector3f(0, 0, -20));
    EXPECT_GT(nearPoint.x, 0.0f);
    EXPECT_LT(nearPoint.x, 0.5f);
    EXPECT_GT(farPoint.x, 0.5f);
    EXPECT_LT(farPoint.x, 1.0f);
    EXPECT_NEAR(0.3f + 39.7f * 0.25f, out[0].farDistance, 1e-3f);
    // Wider cascades hold coarser texels.
    EXPECT_GT(out[1].texelSizeX, out[0].texelSizeX);
}

// A camera at `position` turned `yaw` degrees about the vertical, with its projection and
// transform as the stable fit reads them.
ShadowCullData TurnedCamera(const Vector3f& position, float yaw, float shadowDistance)
{
    ShadowCullData data;
    Matrix4x4f cameraToWorld;
    const float a = yaw * 3.14159265f / 180.0f;
    cameraToWorld.SetIdentity();
    // The rows carry the position in their last column. At yaw 0 the camera looks down -z; a
    // positive yaw turns its view towards -x.
    cameraToWorld.SetRow(0, Vector4f(std::cos(a), 0, std::sin(a), position.x));
    cameraToWorld.SetRow(1, Vector4f(0, 1, 0, position.y));
    cameraToWorld.SetRow(2, Vector4f(-std::sin(a), 0, std::cos(a), position.z));
    data.cameraToWorld = cameraToWorld;
    // The order counts: the inverse transform goes into worldToClip, which must be complete before
    // it is inverted in turn.
    Matrix4x4f::InvertFull(cameraToWorld, data.worldToCamera);
    data.projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    data.worldToClip = data.projection * data.worldToCamera;
    Matrix4x4f::InvertFull(data.worldToClip, data.clipToWorld);
    data.cameraPosition = position;
    // Must match the angle passed to SetPerspective above, since the two are separate inputs.
    data.fieldOfView = 60.0f;
    data.nearClip = 0.3f;
    data.farClip = 100.0f;
    data.shadowDistance = shadowDistance;
    return data;
}

TEST(ShadowMapSetup, TheStableFitStretchesTheDistanceToWhereTheCornerRayLeavesTheFadeSphere)
{
    // With the numbers of the formula below: k^2 = 1 + 1/3 + 1/3 = 1.6667 and g = 0.2667, so the
    // root is sqrt(0.0711 + 0.7778) = 0.9214 and (0.2667 + 0.9214) / 1.6667 = 0.7128.
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    // k = |(tan 30, tan 30, 1)| = 1.2910, g = 0.4 x 2/3: (g + sqrt(g^2 + k^2 (1 - 2g))) / k^2.
    EXPECT_NEAR(0.71281f, StableFitDistanceFactor(projection, 100.0f, false, 60.0f), 1e-4f);
    EXPECT_EQ(1.0f, StableFitDistanceFactor(Matrix4x4f(Matrix4x4f::identity).SetZero(), 100.0f, false, 60.0f));
}

TEST(ShadowMapSetup, StableCascadesKeepTheirTexelsAsTheCameraTurnsAndMoves)
{
    QualitySetting quality;
    quality.shadowCascades = 4;
    ShadowCascadeSplits splits;
    CalculateShadowCascadeSplits(kLightDirectional, false, true, quality, 0.3f, 40.0f, splits);
    DirectionalShadowFitInput light = SunStraightDown(2048, 2048);
    // A box far wider than the 40-unit shadow distance, so its sides do not cut into the slices
    // and any difference between the two cameras comes from the turn.
    light.casterMin = Vector3f(-200, -0.5f, -200);
    light.casterMax = Vector3f(200, 1.5f, 200);
    light.stableFit = true;
    const ShadowCullData ahead = TurnedCamera(Vector3f(0, 2, 5), 0.0f, 40.0f);
    const ShadowCullData turned = TurnedCamera(Vector3f(0, 2, 5), 37.0f, 40.0f);
    DirectionalShadowSplit a[4], b[4];
    ASSERT_EQ(4, FitDirectionalShadowSplits(ahead, light, splits, a));
    ASSERT_EQ(4, FitDirectionalShadowSplits(turned, light, splits, b));
    for (int k = 0; k < 4; ++k)
    {
        // The same sphere size whichever way the camera looks: the same texels.
        EXPECT_NEAR(a[k].projection.Get(0, 0), b[k].projection.Get(0, 0), 1e-6f) << k;
        EXPECT_NEAR(a[k].texelSizeX, b[k].texelSizeX, 1e-6f) << k;
        EXPECT_NEAR(a[k].sphere.w, b[k].sphere.w, 1e-3f) << k;
        // The sphere holds its slice: the split's far corners lie inside it.
        const float radius = std::sqrt(a[k].sphere.w);
        const Vector3f centre(a[k].sphere.x, a[k].sphere.y, a[k].sphere.z);
        EXPECT_LE(a[k].farDistance, 40.0f);
        // A cascade ends where its sphere does, at the centre's view depth plus the radius, but
        // never past the shadow distance of 40. View depth is negative ahead of the camera, hence
        // the absolute value.
        EXPECT_NEAR(std::min(std::fabs(ahead.worldToCamera.MultiplyPoint3(centre).z) + radius, 40.0f), a[k].farDistance, 1e-3f) << k;
        const Vector3f nearPoint = ahead.cameraToWorld.MultiplyPoint3(Vector3f(0, 0, -a[k].nearDistance));
        EXPECT_LT(Magnitude(nearPoint - centre), radius) << k;
    }
    // The close fit of the same cameras changes with the turn.
    light.stableFit = false;
    DirectionalShadowSplit c[4], d[4];
    ASSERT_EQ(4, FitDirectionalShadowSplits(ahead, light, splits, c));
    ASSERT_EQ(4, FitDirectionalShadowSplits(turned, light, splits, d));
    EXPECT_GT(std::fabs(c[3].projection.Get(0, 0) - d[3].projection.Get(0, 0)), 1e-4f);

    // A step of a third of a texel sideways moves the map by whole texels: a fixed point keeps its
    // place within its texel.
    light.stableFit = true;
    // The light's right axis is world x, so moving the camera along x shifts it along the map's x.
    // A third of a texel is a step that would show as shimmer if the fit followed the camera
    // exactly.
    const ShadowCullData stepped = TurnedCamera(Vector3f(a[0].texelSizeX / 3.0f, 2, 5), 0.0f, 40.0f);
    DirectionalShadowSplit e[4];
    ASSERT_EQ(4, FitDirectionalShadowSplits(stepped, light, splits, e));
    const Vector3f point(0.37f, 0.0f, -1.1f);
    // Four cascades lie 2 x 2 in the 2048 map, so one tile is 1024 texels wide. The lines below
    // take clip x from [-1, 1] to [0, 1] and then to texels.
    const float tile = 1024.0f;
    const float x0 = (a[0].worldToLightClip.MultiplyPoint3(point).x * 0.5f + 0.5f) * tile;
    const float x1 = (e[0].worldToLightClip.MultiplyPoint3(point).x * 0.5f + 0.5f) * tile;
    // remainder gives the signed distance to the nearest whole number, so a shift of 0.999 texels
    // counts as -0.001 and passes. A plain fractional part would report 0.999 and fail on
    // rounding.
    EXPECT_NEAR(0.0f, std::fabs(std::remainder(x1 - x0, 1.0f)), 1e-2f) << x0 << " " << x1;
}

TEST(ShadowMapSetup, LocalLightsStartTheirMapsAtTheShadowNearPlaneOrAHundredthOfTheRangeUpToATenth)
{
    // 5 / 100 = 0.05 beats the smaller plane of 0.02; 20 / 100 = 0.2 is capped at 0.1; a near
    // plane of 0.2 is already beyond 0.05 and stays as it is.
    EXPECT_FLOAT_EQ(0.05f, LocalShadowNearPlane(0.02f, 5.0f));
    EXPECT_FLOAT_EQ(0.1f, LocalShadowNearPlane(0.02f, 20.0f));
    EXPECT_FLOAT_EQ(0.2f, LocalShadowNearPlane(0.2f, 5.0f));
}

TEST(ShadowMapSetup, ASpotLightsMapCoversItsConeFromTheNearPlaneToItsRange)
{
    // A spot at (1, 4, 0) looking straight down (its +z along -y), 60 degrees wide, range 10.
    Matrix4x4f lightToWorld(Matrix4x4f::identity);
    // Columns are the light's axes in world space and the last column its position: the third
    // column (0, -1, 0) sends the light's +z straight down, the fourth places it at (1, 4, 0).
    lightToWorld.SetRow(0, Vector4f(1, 0, 0, 1));
    lightToWorld.SetRow(1, Vector4f(0, 0, -1, 4));
    lightToWorld.SetRow(2, Vector4f(0, 1, 0, 0));
    Matrix4x4f worldToLight;
    ASSERT_TRUE(Matrix4x4f::InvertFull(lightToWorld, worldToLight));
    SpotShadowMatrices spot;
    CalculateSpotShadowMatrices(worldToLight, 60.0f, 10.0f, 0.2f, false, spot);
    EXPECT_FLOAT_EQ(0.2f, spot.nearPlane);
    EXPECT_FLOAT_EQ(10.0f, spot.farPlane);
    // On the axis: the map's centre, deeper further away.
    const Vector3f near = spot.worldToShadow.PerspectiveMultiplyPoint3(Vector3f(1, 2, 0));
    const Vector3f far = spot.worldToShadow.PerspectiveMultiplyPoint3(Vector3f(1, -4, 0));
    EXPECT_NEAR(0.5f, near.x, 1e-5f);
    EXPECT_NEAR(0.5f, near.y, 1e-5f);
    EXPECT_LT(near.z, far.z);
    EXPECT_LT(far.z, 1.0f);
    // On the cone's edge, 30 degrees off the axis 3 below the light: the map's edge.
    const float side = 3.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    const Vector3f edge = spot.worldToShadow.PerspectiveMultiplyPoint3(Vector3f(1 + side, 1, 0));
    // The point is off the axis in one map direction only, so one offset is 0.5 and the other 0.
    // Summing them tests for the edge without fixing which map axis world x falls on or its sign.
    EXPECT_NEAR(0.5f, std::fabs(edge.x - 0.5f) + std::fabs(edge.y - 0.5f), 1e-4f);
    // Behind the near plane nothing is in the map's depth range.
    EXPECT_LT(spot.worldToShadow.PerspectiveMultiplyPoint3(Vector3f(1, 3.9f, 0)).z, 0.0f);
}

TEST(ShadowMapSetup, APointLightsCubeFacesLookAlongTheirAxesFromItsNearPlaneTo1Point01TimesItsRange)
{
    PointShadowMatrices cube;
    CalculatePointShadowMatrices(Vector3f(1, 2, 3), 5.0f, 0.02f, 0.05f, cube);
    // A hundredth of the range, 0.05, replaces the smaller near plane of 0.02 passed in, and the
    // far plane is 5 x 1.01 = 5.05.
    EXPECT_FLOAT_EQ(0.05f, cube.nearPlane);
    EXPECT_FLOAT_EQ(5.05f, cube.farPlane);
    const float n = 0.05f, f = 5.05f;
    // With n - f = -5 the two factors come to -1.01 and -0.0505. The third component is the bias
    // argument, which merely has the same value as the near plane here.
    EXPECT_FLOAT_EQ(f / (n - f), cube.projectionParams.x);
    EXPECT_FLOAT_EQ(n * f / (n - f), cube.projectionParams.y);
    EXPECT_FLOAT_EQ(0.05f, cube.projectionParams.z);
    EXPECT_FLOAT_EQ(0.97f, cube.projectionParams.w);
    // A point two units along each axis from the light lands in the middle of that axis's face,
    // in front of it.
    const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int face = 0; face < 6; ++face)
    {
        // The face view includes the move to the light's position, so world points go in directly.
        // Two units is well inside 0.05 to 5.05, so the strict depth bounds must hold.
        const Vector3f clip = (cube.projection * cube.views[face]).PerspectiveMultiplyPoint3(Vector3f(1, 2, 3) + axes[face] * 2.0f);
        EXPECT_NEAR(0.0f, clip.x, 1e-5f) << face;
        EXPECT_NEAR(0.0f, clip.y, 1e-5f) << face;
        EXPECT_GT(clip.z, -1.0f) << face;
        EXPECT_LT(clip.z, 1.0f) << face;
    }
}
}

namespace
{
// TurnedCamera with the frustum planes the cascade volumes start from.
ShadowCullData PlanedCamera(const Vector3f& position, float shadowDistance)
{
    ShadowCullData data = TurnedCamera(position, 0.0f, shadowDistance);
    // Two sets of planes: these reach to the far clip plane at 100, while the second set below
    // comes from a projection that stops at the shadow distance. Both need the matrices
    // TurnedCamera has already filled in.
    ExtractFrustumPlanes(data.worldToClip, data.cameraPlanes);
    Matrix4x4f shadowProjection;
    shadowProjection.SetPerspective(60.0f, 1.0f, 0.3f, shadowDistance);
    ExtractFrustumPlanes(shadowProjection * data.worldToCamera, data.shadowCullPlanes);
    data.shadowNearDistance = 0.3f;
    // The shadow distance as a fraction of the far clip distance, 40 / 100 = 0.4 in these tests.
    data.shadowDistanceRatio = shadowDistance / data.farClip;
    return data;
}

Matrix4x4f LightRotation(const DirectionalShadowFitInput& light)
{
    // Rows are the light's axes, so multiplying a world vector gives its coordinates along right,
    // up and the light's direction, with z growing away from the light.
    Matrix4x4f m(Matrix4x4f::identity);
    m.SetRow(0, Vector4f(light.right.x, light.right.y, light.right.z, 0.0f));
    m.SetRow(1, Vector4f(light.up.x, light.up.y, light.up.z, 0.0f));
    m.SetRow(2, Vector4f(light.direction.x, light.direction.y, light.direction.z, 0.0f));
    return m;
}
}

TEST(ShadowMapSetup, AShadowsExtentRunsAlongTheLightToWhereItLeavesTheFrustum)
{
    const ShadowCullData data = PlanedCamera(Vector3f(0, 2, 5), 40.0f);
    // Straight down from 1 above the ground at the view's middle: it leaves through the bottom plane.
    const Vector3f centre(0, 1, -5);
    const float bare = ComputeShadowExtentInFrustum(Vector3f(0, -1, 0), centre, 0.0f, data.cameraPlanes, 6);
    // The bottom plane, 30 degrees below the view axis, lies 10 tan 30 below the eye 10 ahead: 10 tan 30 - 1 below the centre.
    EXPECT_NEAR(10.0f * std::tan(3.14159265f / 6.0f) - 1.0f, bare, 1e-3f);
    EXPECT_GT(ComputeShadowExtentInFrustum(Vector3f(0, -1, 0), centre, 0.5f, data.cameraPlanes, 6), bare);
    // Along the view axis from inside it leaves through the far plane; with no plane it never leaves.
    EXPECT_NEAR(95.0f - 0.0f, ComputeShadowExtentInFrustum(Vector3f(0, 0, -1), Vector3f(0, 2, 0), 0.0f, data.cameraPlanes, 6), 1e-2f);
    // The radius is 1 on purpose: with no plane to leave through, the answer must be exactly 0 and
    // not the widening by the radius.
    EXPECT_EQ(0.0f, ComputeShadowExtentInFrustum(Vector3f(0, -1, 0), centre, 1.0f, data.cameraPlanes, 0));
}

TEST(ShadowMapSetup, CastersAreDrawnOnlyIntoTheCascadesTheirShadowsCanReach)
{
    QualitySetting quality;
    quality.shadowCascades = 4;
    ShadowCascadeSplits splits;
    CalculateShadowCascadeSplits(kLightDirectional, false, true, quality, 0.3f, 40.0f, splits);
    const ShadowCullData data = PlanedCamera(Vector3f(0, 2, 5), 40.0f);
    DirectionalShadowFitInput light = SunStraightDown(2048, 2048);
    light.casterMin = Vector3f(-200, -0.5f, -200);
    light.casterMax = Vector3f(200, 1.5f, 200);
    light.stableFit = true;
    DirectionalShadowSplit out[4];
    ASSERT_EQ(4, FitDirectionalShadowSplits(data, light, splits, out));

    // A crate just ahead of the camera, one far down the view, one far behind the camera, one off
    // to the side beyond every sphere, and the ground under all of them.
    struct Case
    {
        Vector3f centre, extent;
        uint32_t stable;
    };
    // Halfway through the first cascade's depth range, taken from the fit itself so that the crate
    // stays inside it if the splits change.
    const float nearest = (out[0].nearDistance + out[0].farDistance) * 0.5f;
    // In the masks bit k stands for cascade k, so 1 is the nearest alone, 8 the fourth alone and 0
    // none. The camera at z = 5 looks down -z, so z = 200 is far behind it.
    const Case cases[] = {
        {Vector3f(0, 0.5f, 5 - nearest), Vector3f(0.05f, 0.05f, 0.05f), 1u},
        {Vector3f(0, 0.5f, 5 - 36.0f), Vector3f(0.5f, 0.5f, 0.5f), 8u},
        {Vector3f(0, 0.5f, 200), Vector3f(0.5f, 0.5f, 0.5f), 0u},
        {Vector3f(300, 0.5f, -10), Vector3f(0.5f, 0.5f, 0.5f), 0u},
    };
    // Casters go in with mask 0, so any bit found afterwards was set by the assignment. They keep
    // the order of the cases, with the ground added last and checked separately.
    std::vector<ShadowCascadeCaster> casters;
    for (const Case& c : cases)
        casters.push_back(ShadowCascadeCaster {AABB(c.centre, c.extent), 0u});
    casters.push_back(ShadowCascadeCaster {AABB(Vector3f(0, -0.5f, 0), Vector3f(200, 0.01f, 200)), 0u});
    AssignCastersToCascades(casters.data(), casters.size(), out, 4, LightRotation(light), light.direction, data, 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].stable, casters[i].cascadeMask) << i;
    // The ground's shadow falls into every cascade, but no cascade holds all of it.
    EXPECT_EQ(15u, casters.back().cascadeMask);

    // The close fit starts every caster in all cascades; the end cascades' volumes drop what lies
    // behind the camera.
    AssignCastersToCascades(casters.data(), casters.size(), out, 4, LightRotation(light), light.direction, data, 0);
    // This caster comes in with mask 1 from the stable run and must leave with 15, so the close
    // fit does not build on the old mask.
    EXPECT_EQ(15u, casters[0].cascadeMask);
    // Only the first cascade's bit is tested here; the mask as a whole is not pinned down for a
    // caster behind the camera.
    EXPECT_EQ(0u, casters[2].cascadeMask & 1u);
    EXPECT_EQ(15u, casters.back().cascadeMask);
    // One close-fit cascade takes every caster as it is.
    for (ShadowCascadeCaster& caster : casters)
        caster.cascadeMask = 1u;
    // Even the crates behind the camera and far to the side keep their bit, as a single close-fit
    // cascade does no sorting. The masks are set to 1 beforehand because they are expected to come
    // back unchanged.
    AssignCastersToCascades(casters.data(), casters.size(), out, 1, LightRotation(light), light.direction, data, 0);
    for (const ShadowCascadeCaster& caster : casters)
        EXPECT_EQ(1u, caster.cascadeMask);
}
