#include "Runtime/Camera/shadows/ShadowMapRendering.h"

#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace
{
// Matrices 1 to 3 go out (matrix 0 is the render loop's), with the splits, the spheres' squared
// radii, the scales against matrix 0's x axis, and the single-cascade keyword for 1 or none.
TEST(ShadowMapRendering, CascadedShadowParamsPublishTheSplitsAndTheCascadeScales)
{
    BuildBuiltinParamNameTables();
    auto vector = [](const BuiltinShaderParamValues& values, const char* name) {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        const BuiltinShaderParamValues::Vector v = index >= 0 ? values.vectors[index] : BuiltinShaderParamValues::Vector {};
        return Vector4f(v.x, v.y, v.z, v.w);
    };
    auto matrix = [](BuiltinShaderParamValues& values, const char* name) -> Matrix4x4f& {
        int index = -1;
        EXPECT_TRUE(FindBuiltinMatrixParam(name, &index)) << name;
        return values.matrices[index >= 0 ? index : 0];
    };
    Matrix4x4f worldToShadow[4];
    Vector4f spheres[4];
    for (int k = 0; k < 4; ++k)
    {
        worldToShadow[k].SetScale(Vector3f(float(k + 1), 1, 1));
        spheres[k] = Vector4f(float(k), 0, 0, 10.0f * float(k + 1));
    }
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
        if (!single)
            keywords.Enable(kKeywordShadowsSingleCascade);
        SetCascadedShadowShaderParams(values, worldToShadow, count, distances, spheres, keywords);
        EXPECT_EQ(single, keywords.IsEnabled(kKeywordShadowsSingleCascade) != 0) << count;
        EXPECT_EQ(7.0f, matrix(values, "zizav_WorldToShadow0").Get(0, 0));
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

TEST(ShadowMapRendering, APointLightsCubeDepthConversionUsesItsClampedNearPlane)
{
    // f = 1.01 x range; the near plane is the shadow near plane, at least min(range x 0.01, 0.1).
    struct Case
    {
        float range, nearPlane, f, n;
    };
    const Case cases[] = {{5.0f, 0.02f, 5.05f, 0.05f}, {20.0f, 0.02f, 20.2f, 0.1f}, {20.0f, 0.5f, 20.2f, 0.5f}};
    for (const Case& c : cases)
    {
        const Vector4f params = PointLightProjectionParams(c.range, c.nearPlane, 0.05f);
        EXPECT_NEAR(c.f / (c.n - c.f), params.x, 1e-5f) << c.range << " " << c.nearPlane;
        EXPECT_NEAR(c.f * c.n / (c.n - c.f), params.y, 1e-5f) << c.range << " " << c.nearPlane;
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
        EXPECT_EQ(1, ShadowMapDepthPrecision(2, kind, true)) << kind;
    }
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
    const float c = 0.00048828125f, e = 0.0009765625f;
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
            const CubeFaceWindingScope winding(device);
            EXPECT_TRUE(device.GetUserBackfaceMode()) << cameraInverts;
        }
        EXPECT_EQ(cameraInverts, device.GetUserBackfaceMode());
    }
}
