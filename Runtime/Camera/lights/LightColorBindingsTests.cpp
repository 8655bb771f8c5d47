/*
 * Checks the light colour, spot, area and shadow-mask results against numbers worked out by hand.
 * The plain tests create no player settings and expect gamma-space colours; the fixture installs
 * settings with the linear colour space for the test that needs them. Keywords are tested by bare
 * index, 15 for the shadow mask and 14 for shadow mixing, because the named constants sit in the
 * source file's unnamed namespace, so a renumbering there has to be repeated here.
 */
#include "Runtime/Camera/lights/LightColorBindings.h"

#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightmapSource.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(LightColorBindings, TheFinalColourIsColourTimesIntensityInGammaSpace)
{
    SharedLightData light;
    light.color = ColorRGBAf(1, 0.5f, 0, 1);
    light.intensity = 2;
    UpdateLightFinalColor(light, false);
    // Alpha is scaled by the intensity like the other channels: 1 * 2 = 2.
    EXPECT_EQ(ColorRGBAf(2, 1, 0, 2), light.finalColor);
    // Linear intensity takes the colour temperature's tint when the light uses one.
    light.useColorTemperature = true;
    light.colorTemperature = 3000.0f;
    UpdateLightFinalColor(light, true);
    // The expected tint comes from the same conversion the code uses, so this pins how the tint is
    // applied and not its values. Green is 0.5 * 2 = 1, which leaves the bare tint.
    ColorRGBAf tint;
    ColorTemperatureToRGB(tint, 3000.0f);
    EXPECT_FLOAT_EQ(2 * tint.r, light.finalColor.r);
    EXPECT_FLOAT_EQ(tint.g, light.finalColor.g);
    EXPECT_FLOAT_EQ(2 * tint.a, light.finalColor.a);
}

// Puts a PlayerSettings object with the linear colour space into the global manager slot for the
// length of a test.
class LinearLightColorBindings : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { PlayerSettings::RegisterClass(); }
    void SetUp() override
    {
        ObjectSystemTest::SetUp();
        PlayerSettings* settings = CreateObjectOfType<PlayerSettings>(kMemManager);
        settings->m_ActiveColorSpace = 1;
        SetGlobalManager(kPlayerSettingsSlot, settings);
    }
    void TearDown() override
    {
        // The slot is emptied before the base class tears down, so it doesn't keep pointing at the
        // settings object.
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        ObjectSystemTest::TearDown();
    }
};

// In linear colour space the colour goes to linear: after the intensity in gamma-intensity mode,
// before it in linear-intensity mode; alpha never.
TEST_F(LinearLightColorBindings, TheFinalColourIsConvertedToLinearAroundTheIntensityByTheMode)
{
    SharedLightData light;
    light.color = ColorRGBAf(1, 0.5f, 0, 1);
    light.intensity = 2;
    UpdateLightFinalColor(light, false);
    // The product 1 * 2 is converted as a whole, giving 2 to the power 2.2, about 4.59. Green's
    // product is 1, which the conversion leaves at 1.
    EXPECT_NEAR(std::pow(2.0f, 2.2f), light.finalColor.r, 1e-5f);
    EXPECT_FLOAT_EQ(1.0f, light.finalColor.g);
    EXPECT_FLOAT_EQ(0.0f, light.finalColor.b);
    EXPECT_FLOAT_EQ(2.0f, light.finalColor.a);
    UpdateLightFinalColor(light, true);
    EXPECT_FLOAT_EQ(2.0f, light.finalColor.r);
    // Now 0.5 is converted alone, to about 0.214, and doubled afterwards to about 0.428; red stays
    // at 1 * 2.
    EXPECT_NEAR(2 * 0.21404114f, light.finalColor.g, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, light.finalColor.b);
    EXPECT_FLOAT_EQ(2.0f, light.finalColor.a);
}

TEST(LightColorBindings, PrecalculationStoresTheSpotAndAreaValues)
{
    SharedLightData light;
    // The half angle is 45 degrees, whose cotangent is 1 and whose inverse cosine is the root of
    // 2.
    light.spotAngle = 90.0f;
    light.intensity = 0.5f;
    light.areaWidth = 2.0f;
    light.areaHeight = 4.0f;
    PrecalculateLight(light);
    EXPECT_NEAR(1.0f, light.spotCotangent, 1e-5f);
    EXPECT_NEAR(std::sqrt(2.0f), light.spotInverseCosine, 1e-5f);
    // sqrt(0.5 / 0.005 - 1) * max(2, 4) / 2.
    EXPECT_NEAR(std::sqrt(99.0f) * 2.0f, light.areaRange, 1e-4f);
}

TEST(LightColorBindings, BakeInfoAndShadowMaskKeywordsFollowTheLightsBaking)
{
    struct Case
    {
        int type;
        bool baked;
        int bakeType;
        int mixedMode;
        int channel;
        int pass;
        // From here on the fields are expected results; those before it are inputs.
        int reportedBakeType;
        bool shadowMask;
        bool mixing;
        float selector[4];
    };
    // The first row has bake type 1 but no baking output, so it reports 4 and its channel 2 gives
    // way to the first. Rows two and three both use the shadow mask and differ in pass, which
    // alone decides mixing there. The last three reach mixing without the mask: by mixed mode 1,
    // by bake type 2 and by being an area light.
    const Case cases[] = {
        {kLightPoint, false, 1, 2, 2, 1, 4, false, false, {1, 0, 0, 0}},
        {kLightPoint, true, 1, 2, 2, 1, 1, true, true, {0, 0, 1, 0}},
        {kLightPoint, true, 1, 2, 3, 0, 1, true, false, {0, 0, 0, 1}},
        {kLightSpot, true, 1, 1, -1, 0, 1, false, true, {1, 0, 0, 0}},
        {kLightSpot, true, 2, 0, -1, 0, 2, false, true, {1, 0, 0, 0}},
        {kLightArea, false, 4, 0, -1, 0, 2, false, true, {1, 0, 0, 0}},
    };
    int selectorIndex = -1;
    // Stops the test on a failed lookup, as -1 would index outside the vectors below.
    ASSERT_TRUE(FindBuiltinVectorParam("zizav_OcclusionMaskSelector", &selectorIndex));
    for (const Case& c : cases)
    {
        SharedLightData light;
        light.type = c.type;
        light.baked = c.baked;
        light.bakeType = c.bakeType;
        light.mixedLightingMode = c.mixedMode;
        light.occlusionMaskChannel = c.channel;
        EXPECT_EQ(c.reportedBakeType, GetLightBakeInfo(light).bakeType);
        // Fresh for each case, so no keyword or selector carries over from the row before.
        ShaderKeywordSet keywords;
        BuiltinShaderParamValues builtins;
        EXPECT_EQ(c.shadowMask, SetupShadowMaskForLight(light, keywords, c.pass, builtins));
        EXPECT_EQ(c.shadowMask, keywords.IsEnabled(15)) << c.type << " " << c.bakeType;
        EXPECT_EQ(c.mixing, keywords.IsEnabled(14)) << c.type << " " << c.bakeType;
        const BuiltinShaderParamValues::Vector& v = builtins.vectors[selectorIndex];
        EXPECT_EQ(c.selector[0], v.x);
        EXPECT_EQ(c.selector[2], v.z);
        EXPECT_EQ(c.selector[3], v.w);
    }
}

TEST(LightColorBindings, AShadowMaskedNodeWithoutAMaskBindsNoneAndTheKeywordFollows)
{
    int slot = -1;
    ASSERT_TRUE(FindBuiltinTextureParam("zizav_ShadowMask", &slot));
    LightmapRenderData lightmaps;
    // Three different IDs show which one gets bound; the shadow mask is the 9.
    lightmaps.lightmapTextures.push_back(LightmapTextureIDs {TextureID(7), TextureID(8), TextureID(9)});
    RenderNode node;
    node.lightmapIndex = 0;
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues builtins;
    SetupShadowMaskTexture(true, &lightmaps, node, keywords, builtins);
    EXPECT_TRUE(keywords.IsEnabled(15));
    EXPECT_EQ(9, builtins.textures[slot][0]);
    // An index past the list has no mask: white (no texture without the built-in resources).
    node.lightmapIndex = 3;
    SetupShadowMaskTexture(true, &lightmaps, node, keywords, builtins);
    // Only the change from 9 is checked, since the white texture's ID depends on the resources
    // present.
    EXPECT_NE(9, builtins.textures[slot][0]);
    SetupShadowMaskTexture(false, &lightmaps, node, keywords, builtins);
    EXPECT_FALSE(keywords.IsEnabled(15));
}
}
