/*
 * These googletest cases exercise shadow rendering from caster culling through per-light filtering
 * to the shader parameters, pass, filter and precision choices a shadow map is drawn and read
 * with. The two helpers at the top are a matched pair: the nodes one builds carry the same scene
 * bit that the culling volume of the other asks for, so only layer, shadow mode and position
 * decide the outcome. Many tests are tables whose rows hold the inputs beside the expected result,
 * and the streamed values name the failing row. The test that looks shader parameters up by name
 * builds the name tables itself before the first lookup.
 */
#include "Runtime/Camera/ShadowMapRendering.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// Any non-null renderer pointer: the caster culling only tests for its presence.
Renderer* const kCasterRenderer = reinterpret_cast<Renderer*>(uintptr_t(32));

// Builds a node that can fail culling only through its layer, its shadow mode or the box paired
// with it, since the scene bit and the renderer are always filled in.
SceneNode CasterNode(uint32_t layer, int shadowMode)
{
    SceneNode node;
    // Must share a bit with the sceneMask set in CasterVolume, or the tests that cull through that
    // volume would find no casters.
    node.sceneMask = 0x8000000000000000ull;
    node.renderer = kCasterRenderer;
    node.layer = layer;
    node.SetShadowMode(shadowMode);
    return node;
}

// A light volume of planes |x|, |y|, |z| <= 10, every layer but 7.
SceneCullingParameters CasterVolume()
{
    SceneCullingParameters parameters;
    for (const Vector3f& axis : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
    {
        // Each axis adds two opposite planes, so the three axes fill six entries and
        // cullingPlaneCount ends at 6.
        parameters.cullingPlanes[parameters.cullingPlaneCount++] = Plane(axis, 10);
        parameters.cullingPlanes[parameters.cullingPlaneCount++] = Plane(-axis, 10);
    }
    // Clears bit 7 alone: a node on layer 7 is masked out whatever its shadow mode or position.
    parameters.cullingMask = ~(1u << 7);
    parameters.sceneMask = 0x8000000000000000ull;
    return parameters;
}

TEST(ShadowCasterCulling, ANodeCastsWithAShadowModeOnALayerOfTheMaskAndWithinItsLayersDistance)
{
    ShadowCullData data;
    data.cameraPosition = Vector3f(0, 0, 0);
    // The limit of 5 falls between the two boxes: the near one is centred 4 from the camera, the
    // far one 8. Only layer 3 gets a limit here, which is why the same far box still casts on
    // layer 0.
    data.layerCullDistances[3] = 5.0f;
    const AABB near(Vector3f(0, 0, -4), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB far(Vector3f(0, 0, -8), Vector3f(0.5f, 0.5f, 0.5f));
    struct Case
    {
        uint32_t layer;
        int mode;
        const AABB* box;
        bool spherical;
        bool casts;
    };
    const Case cases[] = {
        {0, 0, &near, false, false},
        {0, 1, &near, false, true},
        {0, 2, &far, false, true},
        // Shadows-only renderers are casters.
        {0, 3, &far, false, true},
        {7, 1, &near, false, false},
        {3, 1, &near, true, true},
        {3, 1, &far, true, false},
    };
    for (const Case& c : cases)
    {
        data.layerCullSpherical = c.spherical;
        EXPECT_EQ(c.casts, IsShadowCasterNodeVisible(data, ~(1u << 7), CasterNode(c.layer, c.mode), *c.box)) << c.layer << " " << c.mode;
    }
}

// Splitting the work must not show in the result: for each job size the indices have to come out
// in ascending node order and the merged bounds have to equal those worked out here by hand.
TEST(ShadowCasterCulling, TheJobRangesGiveExactlyTheCastersAndBoundsOfOneRange)
{
    const int count = 9000;
    std::vector<SceneNode> nodes[2];
    std::vector<AABB> bounds[2];
    std::vector<int32_t> expected[2];
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inverted so that the first caster's Min and Max replace every component.
    Vector3f low(inf, inf, inf), high(-inf, -inf, -inf);
    for (int list = 0; list < 2; ++list)
        for (int i = 0; i < count; ++i)
        {
            // Adding the list number shifts the pattern, so the lists have different answers: list
            // 0 expects 0, 4, 5, 9 and so on, list 1 expects 3, 4, 8, 9. A mix-up between the
            // lists would therefore be noticed.
            const int kind = (i + list) % 5;
            // 0 casts, 1 casts no shadow, 2 is on the masked layer, 3 lies outside, 4 casts.
            nodes[list].push_back(CasterNode(kind == 2 ? 7 : 1, kind == 1 ? 0 : 1));
            // Positions run from -8 to 8, so with the half size of 0.5 those boxes stay inside the
            // planes at 10, while 40 is well beyond them.
            const float x = kind == 3 ? 40.0f : float(i % 17) - 8.0f;
            bounds[list].push_back(AABB(Vector3f(x, float(list), 0), Vector3f(0.5f, 0.5f, 0.5f)));
            if (kind == 0 || kind == 4)
            {
                expected[list].push_back(i);
                // Only casters grow the expected box. If a node at x = 40 leaked into the result,
                // the maximum would jump from 8.5 to 40.5.
                low = Min(low, bounds[list].back().GetMin());
                high = Max(high, bounds[list].back().GetMax());
            }
        }
    SceneNodeListView lists[kSceneNodeListCount];
    for (int list = 0; list < 2; ++list)
    {
        lists[list].nodes = nodes[list].data();
        lists[list].bounds = bounds[list].data();
        lists[list].count = count;
    }
    ShadowCullData data;
    // The first size exceeds the 9000 nodes of a list and gives the unsplit reference; 100 forces
    // many small ranges whose results must be joined in order.
    for (int perJob : {1 << 30, kShadowCasterNodesPerJob, 100})
    {
        ShadowCasterLists casters;
        CullShadowCasters(lists, CasterVolume(), data, perJob, casters);
        for (int list = 0; list < 2; ++list)
            EXPECT_EQ(expected[list], std::vector<int32_t>(casters.indices[list].begin(), casters.indices[list].end())) << perJob;
        EXPECT_EQ(int(expected[0].size() + expected[1].size()), casters.Count());
        EXPECT_EQ(low, casters.bounds.m_Min);
        EXPECT_EQ(high, casters.bounds.m_Max);
    }
}

TEST(ShadowCasterCulling, EmptyListsGiveNoCasterAndAnEmptyBox)
{
    // The views keep their default state, with no nodes or bounds attached.
    SceneNodeListView lists[kSceneNodeListCount];
    ShadowCasterLists casters;
    CullShadowCasters(lists, CasterVolume(), ShadowCullData(), kShadowCasterNodesPerJob, casters);
    EXPECT_EQ(0, casters.Count());
    // An empty box is recognised by its minimum lying above its maximum, so code that reads the
    // bounds has to check the count or this inversion first.
    EXPECT_GT(casters.bounds.m_Min.x, casters.bounds.m_Max.x);
}

// Matrices 1 to 3 go out (matrix 0 is the render loop's), with the splits, the spheres' squared
// radii, the scales against matrix 0's x axis, and the single-cascade keyword for 1 or none.
TEST(ShadowMapRendering, CascadedShadowParamsPublishTheSplitsAndTheCascadeScales)
{
    // Has to run before the lookups by name in the two lambdas below.
    BuildBuiltinParamNameTables();
    auto vector = [](const BuiltinShaderParamValues& values, const char* name) {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        // A failed EXPECT does not end the test, so an unknown name yields a zero vector instead
        // of indexing with -1.
        const BuiltinShaderParamValues::Vector v = index >= 0 ? values.vectors[index] : BuiltinShaderParamValues::Vector {};
        return Vector4f(v.x, v.y, v.z, v.w);
    };
    // Returns a reference so that the test can plant a value in matrix 0 before the call and read
    // it back afterwards.
    auto matrix = [](BuiltinShaderParamValues& values, const char* name) -> Matrix4x4f& {
        int index = -1;
        EXPECT_TRUE(FindBuiltinMatrixParam(name, &index)) << name;
        return values.matrices[index >= 0 ? index : 0];
    };
    Matrix4x4f worldToShadow[4];
    Vector4f spheres[4];
    for (int k = 0; k < 4; ++k)
    {
        // The x scales are 1, 2, 3 and 4, which makes each matrix recognisable by its first
        // element and gives cascade scales of 1, 1/2, 1/3 and 1/4.
        worldToShadow[k].SetScale(Vector3f(float(k + 1), 1, 1));
        // The w component of each sphere is what must arrive in the squared radii vector, here 10,
        // 20, 30 and 40; it is passed on as it is, not squared again.
        spheres[k] = Vector4f(float(k), 0, 0, 10.0f * float(k + 1));
    }
    // Five borders describe four splits: the near vector takes entries 0 to 3 and the far vector
    // entries 1 to 4.
    const float distances[5] = {1, 2, 3, 4, 5};
    const std::pair<int, bool> cascades[] = {{0, true}, {1, true}, {2, false}, {4, false}};
    for (const auto& [count, single] : cascades)
    {
        BuiltinShaderParamValues values;
        Matrix4x4f untouched;
        untouched.SetScale(Vector3f(7, 7, 7));
        matrix(values, "zizav_WorldToShadow0") = untouched;
        // The keyword starts the other way round.
        ShaderKeywordSet keywords;
        // Starting from the opposite state proves that the call both sets and clears the keyword,
        // where leaving it alone would fail.
        if (!single)
            keywords.Enable(kKeywordShadowsSingleCascade);
        SetCascadedShadowShaderParams(values, worldToShadow, count, distances, spheres, keywords);
        EXPECT_EQ(single, keywords.IsEnabled(kKeywordShadowsSingleCascade) != 0) << count;
        EXPECT_EQ(7.0f, matrix(values, "zizav_WorldToShadow0").Get(0, 0));
        // Matrices 1 and 3 are expected for every count, even 0 and 1, so the count changes the
        // keyword but not what is published.
        EXPECT_EQ(2.0f, matrix(values, "zizav_WorldToShadow1").Get(0, 0));
        EXPECT_EQ(4.0f, matrix(values, "zizav_WorldToShadow3").Get(0, 0));
        EXPECT_EQ(Vector4f(1, 2, 3, 4), vector(values, "_LightSplitsNear"));
        EXPECT_EQ(Vector4f(2, 3, 4, 5), vector(values, "_LightSplitsFar"));
        EXPECT_EQ(Vector4f(3, 0, 0, 40), vector(values, "zizav_ShadowSplitSpheres3"));
        EXPECT_EQ(Vector4f(10, 20, 30, 40), vector(values, "zizav_ShadowSplitSqRadii"));
        const Vector4f scales = vector(values, "zizav_ShadowCascadeScales");
        EXPECT_EQ(1.0f, scales.x);
        EXPECT_NEAR(0.5f, scales.y, 1e-5f);
        EXPECT_NEAR(0.25f, scales.w, 1e-5f);
        EXPECT_EQ(1, values.dirty);
    }
}

TEST(ShadowMapRendering, TheCollectingPassFollowsTheFilteringAndTheCamerasProjection)
{
    struct Case
    {
        bool soft, force;
        // The three candidate passes, where -1 marks one the shader does not have, followed by the
        // expected choice. In the rows where they exist they are 3, 1 and 2, so the result tells
        // which candidate was taken.
        int softInverse, soft_, hardInverse, pass;
    };
    const Case cases[] = {
        // An assigned perspective projection with soft shadows: the inverse-projection soft pass
        // when there is one, else the soft pass.
        {true, true, 3, 1, 2, 3},
        {true, true, -1, 1, 2, 1},
        // The implicit projection: the soft pass.
        {true, false, 3, 1, 2, 1},
        // Hard shadows: pass 0, or the hard inverse-projection pass when forced.
        {false, false, 3, 1, 2, 0},
        {false, true, 3, 1, 2, 2},
        // Passes the shader lacks fall back to pass 0.
        {true, false, -1, -1, -1, 0},
        {false, true, -1, -1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pass, ChooseScreenSpaceShadowPass(c.soft, c.force, c.softInverse, c.soft_, c.hardInverse)) << c.soft << c.force << c.softInverse;
}

// Both filters shorten an existing caster list in place, keeping its order, and leave bounds that
// cover just the survivors.
TEST(ShadowCasterCulling, SpotAndPointLightsKeepTheCastersInsideTheirConeOrReachInOrder)
{
    // Boxes of 1 along +x from a light at the origin: at 2, 5, 9 and 14, and one at 5 but 6 up.
    std::vector<AABB> bounds = {AABB(Vector3f(2, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)),
        AABB(Vector3f(9, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(14, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)),
        AABB(Vector3f(5, 6, 0), Vector3f(0.5f, 0.5f, 0.5f))};
    SceneNodeListView lists[kSceneNodeListCount];
    // Only boxes are attached, without nodes, as the filters are tested on positions alone.
    lists[0].bounds = bounds.data();
    lists[0].count = int(bounds.size());
    auto allCasters = [&]() {
        ShadowCasterLists casters;
        // Fills in the indices but not the bounds, so the bounds checked below come from the
        // filter.
        for (int i = 0; i < int(bounds.size()); ++i)
            casters.indices[0].push_back(i);
        return casters;
    };
    // A point light of range 10 reaches the first three and the raised one.
    ShadowCasterLists point = allCasters();
    // The raised box is centred about 7.8 from the light, within 10, while the box at 14 begins at
    // 13.5 and is dropped.
    FilterPointLightCasters(lists, Vector3f(0, 0, 0), 10.0f, point);
    EXPECT_EQ((std::vector<int32_t> {0, 1, 2, 4}), std::vector<int32_t>(point.indices[0].begin(), point.indices[0].end()));
    EXPECT_FLOAT_EQ(1.5f, point.bounds.m_Min.x);
    // The box at 9 ends at 9.5; had the dropped one still counted, this would be 14.5.
    EXPECT_FLOAT_EQ(9.5f, point.bounds.m_Max.x);
    // A 30-degree spot looking down +x with the same range: not the raised one, off its cone.
    Matrix4x4f lightToWorld(Matrix4x4f::identity);
    // The rows form a rotation that takes the light's local +z to world +x, the line on which the
    // boxes stand.
    lightToWorld.SetRow(0, Vector4f(0, 0, 1, 0));
    lightToWorld.SetRow(1, Vector4f(0, 1, 0, 0));
    lightToWorld.SetRow(2, Vector4f(-1, 0, 0, 0));
    Matrix4x4f worldToLight;
    ASSERT_TRUE(Matrix4x4f::InvertFull(lightToWorld, worldToLight));
    SpotShadowMatrices spot;
    CalculateSpotShadowMatrices(worldToLight, 30.0f, 10.0f, 0.2f, false, spot);
    Plane planes[6];
    // Projection times view maps from world space, so the planes come out in world space and can
    // be compared directly with the boxes.
    ExtractFrustumPlanes(spot.projection * spot.view, planes);
    ShadowCasterLists cone = allCasters();
    // The raised box starts at y = 5.5, and even 30 degrees to each side would reach only about
    // 3.2 at x = 5.5, so the side plane rejects it.
    FilterSpotLightCasters(lists, planes, Vector3f(0, 0, 0), 10.0f, cone);
    EXPECT_EQ((std::vector<int32_t> {0, 1, 2}), std::vector<int32_t>(cone.indices[0].begin(), cone.indices[0].end()));
}

TEST(ShadowMapRendering, APointLightsCubeDepthConversionUsesItsClampedNearPlane)
{
    // f = 1.01 x range; the near plane is the shadow near plane, at least min(range x 0.01, 0.1).
    struct Case
    {
        float range, nearPlane, f, n;
    };
    // For range 5 the floor is min(0.05, 0.1) = 0.05, which replaces 0.02. For range 20 it is
    // min(0.2, 0.1) = 0.1, which also replaces 0.02 but leaves 0.5 alone.
    const Case cases[] = {{5.0f, 0.02f, 5.05f, 0.05f}, {20.0f, 0.02f, 20.2f, 0.1f}, {20.0f, 0.5f, 20.2f, 0.5f}};
    for (const Case& c : cases)
    {
        const Vector4f params = PointLightProjectionParams(c.range, c.nearPlane, 0.05f);
        // In the first row this is 5.05 / (0.05 - 5.05) = -1.01, and the y term below is 5.05 x
        // 0.05 / -5 = -0.0505.
        EXPECT_NEAR(c.f / (c.n - c.f), params.x, 1e-5f) << c.range << " " << c.nearPlane;
        EXPECT_NEAR(c.f * c.n / (c.n - c.f), params.y, 1e-5f) << c.range << " " << c.nearPlane;
        // The third argument is handed through unchanged, and w is the same constant for each
        // light.
        EXPECT_EQ(0.05f, params.z);
        EXPECT_EQ(0.97f, params.w);
    }
}
}

TEST(ShadowMapRendering, MapsKeepTheHeadersDepthPrecisionOnlyOnTheDeviceKindsThatDrawIt)
{
    // The GLES devices (8, 11, 17) and Metal (16) draw their maps with the least precision.
    for (int kind : {2, 13, 18, 22, 23})
    {
        EXPECT_EQ(2, ShadowMapDepthPrecision(2, kind, false)) << kind;
        EXPECT_EQ(1, ShadowMapDepthPrecision(1, kind, false)) << kind;
        // The last argument lowers the precision to 1 even on a kind that otherwise keeps 2.
        EXPECT_EQ(1, ShadowMapDepthPrecision(2, kind, true)) << kind;
    }
    // On these kinds a requested 2 comes back as 1 without the flag being set.
    for (int kind : {0, 1, 4, 8, 11, 16, 17, 21})
        EXPECT_EQ(1, ShadowMapDepthPrecision(2, kind, false)) << kind;
}

TEST(ShadowMapRendering, NativeShadowMapsFilterBilinearlyAndOthersByPoint)
{
    struct Case
    {
        int format;
        int shadowType;
        bool bilinearHardShadows;
        bool cascades;
        int filter;
    };
    // For format 3 one reason is enough for bilinear filtering: the hard-shadow flag, the cascades
    // flag or shadow type 2. The other formats give 0 even when all three hold.
    const Case cases[] = {
        {3, 1, true, true, 1},
        {3, 1, false, true, 1},
        {3, 1, true, false, 1},
        // Neither the device nor the tier keeps hard shadows bilinear: only soft ones are.
        {3, 1, false, false, 0},
        {3, 2, false, false, 1},
        // Plain depth and colour-encoded maps are read texel by texel.
        {1, 2, true, true, 0},
        {0, 2, true, true, 0},
        {14, 1, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter, ShadowMapFilterMode(c.format, c.shadowType, c.bilinearHardShadows, c.cascades))
            << c.format << " " << c.shadowType << " " << c.bilinearHardShadows << " " << c.cascades;
}

TEST(ShadowMapRendering, TheSoftTapsLieHalfATexelAroundThePoint)
{
    Vector4f taps[4];
    SoftShadowOffsets(1024, 512, taps);
    // Half a texel in each direction: 0.5 / 1024 and 0.5 / 512. Both are exact in binary, which
    // allows the exact comparison below.
    const float c = 0.00048828125f, e = 0.0009765625f;
    // The order counts too: x changes sign from tap to tap, y after the first two.
    const Vector4f expected[4] = {Vector4f(-c, -e, 0, 0), Vector4f(c, -e, 0, 0), Vector4f(-c, e, 0, 0), Vector4f(c, e, 0, 0)};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(expected[i][k], taps[i][k]) << i << " " << k;
}

TEST(ShadowMapRendering, ADrawJobBindsNoShadowForALightWithoutItsEntrysMap)
{
    SharedLightData sun, lamp;
    sun.shadowType = 1;
    ForwardShadowLoop loop;
    loop.running = true;
    loop.mainLight.light = &sun;
    loop.mainLight.lightType = kLightDirectional;
    ShaderKeywordSet keywords;
    ForwardShadowJobScope scope {&keywords, &loop, true};
    // The entry is found by the light's address, and a light without one gives null.
    EXPECT_EQ(&loop.mainLight, FindForwardShadowEntry(loop, &sun));
    EXPECT_EQ(nullptr, FindForwardShadowEntry(loop, &lamp));
    struct Case
    {
        const char* name;
        const SharedLightData* light;
        const ForwardShadowLight* entry;
    };
    const Case cases[] = {
        {"entry without a map", &sun, &loop.mainLight},
        {"another light's entry", &lamp, &loop.mainLight},
        {"no entry", &sun, nullptr},
        {"no light", nullptr, &loop.mainLight},
    };
    for (const Case& c : cases)
    {
        // Each case turns the keywords and the flag on again because the previous bind cleared
        // them; otherwise the later rows would pass without testing anything. The loop relies on
        // the shadow keywords having consecutive values.
        for (int bit = kKeywordShadowsDepth; bit <= kKeywordShadowsSingleCascade; ++bit)
            keywords.Enable(bit);
        scope.holdsShadowKeywords = true;
        BindForwardShadow(scope, c.light, c.entry, true);
        EXPECT_FALSE(scope.holdsShadowKeywords) << c.name;
        for (int bit = kKeywordShadowsDepth; bit <= kKeywordShadowsSingleCascade; ++bit)
            EXPECT_FALSE(keywords.IsEnabled(bit)) << c.name << ", keyword " << bit;
    }
    // The entry holds no reference here.
    loop.mainLight.light = nullptr;
}

// The cube faces draw with the winding inverted also under a camera that inverts its own culling
// (toggling the camera's flag would turn the faces' flip off there), and the camera's flag is
// back afterwards.
TEST(ShadowMapRendering, CubeFacesInvertTheWindingWhateverTheCameraSet)
{
    for (bool cameraInverts : {false, true})
    {
        GfxDevice device;
        device.SetUserBackfaceMode(cameraInverts);
        {
            // The inner block ends the scope's life before the last check, so its destructor has
            // already put the camera's flag back by then.
            const CubeFaceWindingScope winding(device);
            EXPECT_TRUE(device.GetUserBackfaceMode()) << cameraInverts;
        }
        EXPECT_EQ(cameraInverts, device.GetUserBackfaceMode());
    }
}
