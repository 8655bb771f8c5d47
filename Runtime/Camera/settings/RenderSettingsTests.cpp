/*
 * Checks how RenderSettings upgrades stored data, turns fog and ambient light into built-in shader
 * values, derives its ambient probe and bounds its fields. Most tests set fields on one settings
 * object, call the method under test and read the results back by shader name through Vector and
 * ExpectVector. The stored-version test instead writes a StoredAmbient to bytes and reads it into
 * a fresh object through ReadStored. Colour space comes from the PlayerSettings object that the
 * fixture puts in its global slot. The global keywords and the render settings slot outlive a
 * single call, so tests that use them put them into a known state themselves.
 */
#include "Runtime/Camera/settings/RenderSettings.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include <cmath>

namespace
{
class RenderSettingsTests : public MeshTests
{
protected:
    // Leaves the settings object out of the active scene's slot. A test that needs
    // GetRenderSettingsPtr to find it has to fill the slot itself and empty it again.
    void SetUp() override
    {
        // The base set-up comes first because the objects created below build on what it prepares.
        MeshTests::SetUp();
        BuildBuiltinParamNameTables();
        settings = CreateObjectOfType<RenderSettings>(kMemManager);
        player = CreateObjectOfType<PlayerSettings>(kMemManager);
        // The slot is the one link between this object and the settings under test, so a change to
        // player->m_ActiveColorSpace switches the conversion of their colours.
        SetGlobalManager(kPlayerSettingsSlot, player);
    }
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        RenderSettings::RegisterClass();
        PlayerSettings::RegisterClass();
    }

    RenderSettings* settings = nullptr;
    PlayerSettings* player = nullptr;
};

// The ambient and shadow fields of an older stored version, written and described field by field.
struct StoredAmbient
{
    // The defaults describe the current layout; a case lowers the version and turns on the flags
    // for the fields that an older file held.
    int version = 8;
    ColorRGBAf sky, equator, ground;
    float intensity = 1.0f;
    int32_t mode = 1;
    // The single ambient colour of version 1 files, and the mixed shadow colour's former name.
    bool oldAmbient = false;
    // Written just when oldAmbient is set. The three separate colours are written even then, so a
    // version 1 read must prefer this one over them.
    ColorRGBAf ambient;
    bool oldShadowName = false;
    ColorRGBAf shadow;

    // One function both describes the type tree and writes the bytes, so the names, types and
    // order in the two cannot drift apart. A field added here reaches both.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(sky, "m_AmbientSkyColor");
        transfer.Transfer(equator, "m_AmbientEquatorColor");
        transfer.Transfer(ground, "m_AmbientGroundColor");
        transfer.Transfer(intensity, "m_AmbientIntensity");
        transfer.Transfer(mode, "m_AmbientMode");
        // The same value goes out under one of two names, never both, so a reader that knows just
        // the current name would miss the former one.
        transfer.Transfer(shadow, oldShadowName ? "m_MixedShadowColor" : "m_SubtractiveShadowColor");
        if (oldAmbient)
            transfer.Transfer(ambient, "m_AmbientLight");
    }
};

// Builds a type tree from the stored struct, writes the same struct as raw bytes, then lets the
// settings read those bytes with the tree as their description. This takes the path for data whose
// layout differs from the current class.
void ReadStored(StoredAmbient& stored, RenderSettings& settings)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        // The root node is opened by hand because StoredAmbient::Transfer adds just the fields;
        // the binary write below needs no counterpart.
        build.BeginTransfer("Base", "RenderSettings", nullptr, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    stored.Transfer(write);
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
    settings.TransferSafeRead(read);
}

// An unknown name fails the test but does not stop it, so a zero vector is returned instead of
// indexing with -1.
BuiltinShaderParamValues::Vector Vector(const BuiltinShaderParamValues& builtins, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    return index >= 0 ? builtins.vectors[index] : BuiltinShaderParamValues::Vector {};
}

// The tolerance is absolute. For large values such as the 10000 and 20000 of disabled fog,
// neighbouring floats lie further apart than 1e-6, so the match there has to be exact.
void ExpectVector(const float (&expected)[4], const BuiltinShaderParamValues::Vector& v, const char* what)
{
    EXPECT_NEAR(expected[0], v.x, 1e-6f) << what;
    EXPECT_NEAR(expected[1], v.y, 1e-6f) << what;
    EXPECT_NEAR(expected[2], v.z, 1e-6f) << what;
    EXPECT_NEAR(expected[3], v.w, 1e-6f) << what;
}

TEST_F(RenderSettingsTests, EveryStoredVersionReadsIntoTheCurrentAmbientAndShadowFields)
{
    const ColorRGBAf sky(0.2f, 0.4f, 0.6f, 1.0f), equator(0.1f, 0.3f, 0.5f, 1.0f), ground(0.05f, 0.1f, 0.15f, 1.0f);
    const ColorRGBAf single(0.4f, 0.5f, 0.6f, 1.0f), shadow(0.3f, 0.2f, 0.1f, 1.0f);
    // The intensity also scales alpha, so an opaque colour comes out with alpha 0.5. Halving is
    // exact in floating point, which suits the equality checks below.
    const ColorRGBAf half(0.5f, 0.5f, 0.5f, 0.5f);
    // For example, the sky (0.2, 0.4, 0.6, 1) becomes (0.1, 0.2, 0.3, 0.5).
    const auto scaled = [&](const ColorRGBAf& c) { return ColorRGBAf(c.r * half.r, c.g * half.g, c.b * half.b, c.a * half.a); };
    struct Case
    {
        const char* what;
        int version;
        int32_t mode;
        bool oldAmbient, oldShadowName;
        ColorRGBAf sky, equator, ground;
        // Differs from the stored mode in the version 1 case alone: one colour for all directions
        // means flat ambient, so stored mode 1 becomes 3.
        int32_t expectedMode;
    };
    // In gamma colour space, with an intensity of one half.
    const Case cases[] = {
        {"current", 8, 1, false, false, sky, equator, ground, 1},
        {"version 7: the shadow colour under its former name", 7, 1, false, true, sky, equator, ground, 1},
        {"version 6: colours times the intensity", 6, 1, false, false, scaled(sky), scaled(equator), scaled(ground), 1},
        {"version 4, flat: the sky takes the equator's colour", 4, 3, false, false, scaled(equator), scaled(equator), scaled(ground), 3},
        {"version 1: one ambient colour for all three, flat", 1, 1, true, true, scaled(single), scaled(single), scaled(single), 3},
    };
    // The stored colours and intensity are the same in each case, so a difference in the result
    // comes from the version, the mode or the field names. In the version 4 case the sky ends as
    // half the equator colour, (0.05, 0.15, 0.25, 0.5).
    for (const Case& c : cases)
    {
        StoredAmbient stored;
        stored.version = c.version;
        stored.sky = sky;
        stored.equator = equator;
        stored.ground = ground;
        stored.intensity = 0.5f;
        stored.mode = c.mode;
        stored.oldAmbient = c.oldAmbient;
        stored.ambient = single;
        stored.oldShadowName = c.oldShadowName;
        stored.shadow = shadow;
        RenderSettings& read = *CreateObjectOfType<RenderSettings>(kMemManager);
        ReadStored(stored, read);
        EXPECT_EQ(c.expectedMode, read.m_AmbientMode) << c.what;
        EXPECT_EQ(c.sky, read.m_AmbientSkyColor) << c.what;
        EXPECT_EQ(c.equator, read.m_AmbientEquatorColor) << c.what;
        EXPECT_EQ(c.ground, read.m_AmbientGroundColor) << c.what;
        // The intensity itself survives the upgrade, even where it has already been multiplied
        // into the colours.
        EXPECT_FLOAT_EQ(0.5f, read.m_AmbientIntensity) << c.what;
        // The shadow colour is not scaled by the intensity in any version, unlike the ambient
        // colours.
        EXPECT_EQ(shadow, read.m_SubtractiveShadowColor) << c.what;
        DestroySingleObject(&read);
    }
}

TEST_F(RenderSettingsTests, FogOfEachModeBecomesItsValuesAndItsOneKeyword)
{
    struct Case
    {
        const char* what;
        bool fog;
        int mode;
        float start, end;
        float expectedStart, expectedEnd, expectedDensity;
        float params[4];
        // The keyword that must be on afterwards, or -1 when fog is off and none may be.
        int keyword;
    };
    const float d = 0.5f;
    // The last two parameters give the linear ramp as z * depth + w, with z = -1 / (end - start)
    // and w = end / (end - start). For 10 to 30 that is -0.05 and 1.5, so the ramp is 1 at depth
    // 10 and 0 at depth 30. With start equal to end the division has no result, and both stay 0.
    // The first two follow the density in each mode while fog is on, linear included.
    const Case cases[] = {
        {"off", false, 1, 10, 30, 10000, 20000, 0, {0, 0, 0, 0}, -1},
        {"linear", true, 1, 10, 30, 10, 30, d, {d * 1.2011224f, d * 1.4426950f, -0.05f, 1.5f}, kKeywordFogLinear},
        {"linear without a span", true, 1, 10, 10, 10, 10, d, {d * 1.2011224f, d * 1.4426950f, 0, 0}, kKeywordFogLinear},
        {"exponential", true, 2, 10, 30, 10, 30, d, {d * 1.2011224f, d * 1.4426950f, 0, 0}, kKeywordFogExp},
        {"exponential squared", true, 3, 10, 30, 10, 30, d, {d * 1.2011224f, d * 1.4426950f, 0, 0}, kKeywordFogExp2},
    };
    for (const Case& c : cases)
    {
        // One settings object serves all the cases, so each fog field that the case relies on is
        // set again.
        settings->m_Fog = c.fog;
        settings->m_FogMode = c.mode;
        settings->m_LinearFogStart = c.start;
        settings->m_LinearFogEnd = c.end;
        settings->m_FogDensity = d;
        BuiltinShaderParamValues builtins;
        // The set starts with a fog keyword other than the expected one, so ApplyFog must switch
        // off as well as on.
        ShaderKeywordSet keywords;
        // A keyword of an earlier mode goes.
        keywords.Enable(c.keyword == kKeywordFogExp ? kKeywordFogLinear : kKeywordFogExp);
        settings->ApplyFog(builtins, keywords);
        // A scalar fog value is repeated in all four components of its vector.
        ExpectVector({c.expectedStart, c.expectedStart, c.expectedStart, c.expectedStart}, Vector(builtins, "zizav_FogStart"), c.what);
        ExpectVector({c.expectedEnd, c.expectedEnd, c.expectedEnd, c.expectedEnd}, Vector(builtins, "zizav_FogEnd"), c.what);
        ExpectVector({c.expectedDensity, c.expectedDensity, c.expectedDensity, c.expectedDensity}, Vector(builtins, "zizav_FogDensity"), c.what);
        ExpectVector(c.params, Vector(builtins, "zizav_FogParams"), c.what);
        for (int keyword : {kKeywordFogLinear, kKeywordFogExp, kKeywordFogExp2})
            EXPECT_EQ(keyword == c.keyword, keywords.IsEnabled(keyword)) << c.what << " keyword " << keyword;
    }
}

TEST_F(RenderSettingsTests, ColoursGoLinearOnlyInLinearColourSpaceAndAlphaNever)
{
    settings->m_Fog = true;
    // Blue lies above 1 to reach the power curve used for bright values, and alpha is 0.5 so that
    // a wrongly converted alpha would show.
    settings->m_FogColor = ColorRGBAf(0.5f, 1.0f, 2.0f, 0.5f);
    // Green at 0.02 falls in the straight part of the curve near black, while red takes the power
    // part.
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.02f, 1.0f, 0.8f);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.25f, 0.25f, 0.25f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f);
    settings->m_SubtractiveShadowColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    settings->m_IndirectSpecularColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    BuiltinShaderParamValues builtins;
    ShaderKeywordSet keywords;

    settings->ApplyFog(builtins, keywords);
    settings->SetupAmbient(builtins);
    ExpectVector({0.5f, 1.0f, 2.0f, 0.5f}, Vector(builtins, "zizav_FogColor"), "gamma fog");
    ExpectVector({0.5f, 0.02f, 1.0f, 0.8f}, Vector(builtins, "zizav_AmbientSky"), "gamma sky");
    // This value is half the sky colour, alpha included: 0.8 becomes 0.4.
    ExpectVector({0.25f, 0.01f, 0.5f, 0.4f}, Vector(builtins, "glstate_lightmodel_ambient"), "gamma ambient");

    // The settings fields stay as they are; the same authored colours are pushed again and must
    // now come out converted.
    player->m_ActiveColorSpace = 1;
    settings->ApplyFog(builtins, keywords);
    settings->SetupAmbient(builtins);
    // 0.5 -> ((0.5 + 0.055) / 1.055)^2.4; 0.02 -> 0.02 / 12.92; 2 -> 2^2.2.
    const float half = 0.21404114f;
    ExpectVector({half, 1.0f, std::pow(2.0f, 2.2f), 0.5f}, Vector(builtins, "zizav_FogColor"), "linear fog");
    ExpectVector({half, 0.02f / 12.92f, 1.0f, 0.8f}, Vector(builtins, "zizav_AmbientSky"), "linear sky");
    // Halving comes after the conversion. Red is 0.214 / 2 = 0.107, whereas converting an already
    // halved 0.25 would give about 0.051.
    ExpectVector({half / 2, 0.01f / 12.92f, 0.5f, 0.4f}, Vector(builtins, "glstate_lightmodel_ambient"), "linear ambient");
    ExpectVector({0.05087609f, 0.05087609f, 0.05087609f, 1.0f}, Vector(builtins, "zizav_AmbientEquator"), "linear equator");
    const float ground[4] = {0.01002283f, 0.03310477f, 0.07323896f, 1.0f};
    ExpectVector(ground, Vector(builtins, "zizav_AmbientGround"), "linear ground");
    ExpectVector({half, half, half, 1.0f}, Vector(builtins, "zizav_ShadowColor"), "linear shadow colour");
    // The indirect specular colour is derived in the space it is used in.
    ExpectVector({0.5f, 0.5f, 0.5f, 0.5f}, Vector(builtins, "zizav_IndirectSpecColor"), "specular");
}

TEST_F(RenderSettingsTests, TheActiveScenesFogAndAmbientReachTheDeviceAndTheGlobalKeywords)
{
    ShaderKeywordSet& global = ShaderLab::GetGlobalShaderKeywords();
    // The global set is shared, so the keyword is cleared first to make the checks independent of
    // what ran before.
    global.Disable(kKeywordFogExp2);
    // Without render settings nothing changes.
    ApplyFogAndAmbient(device);
    EXPECT_FALSE(global.IsEnabled(kKeywordFogExp2));

    SetGlobalManager(kRenderSettingsSlot, settings);
    settings->m_Fog = true;
    settings->m_FogMode = 3;
    settings->m_FogDensity = 0.25f;
    settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    // Cleared so that the 1 read below can come only from this call; new built-in values must be
    // marked dirty.
    device.GetBuiltinParamValues().dirty = 0;
    ApplyFogAndAmbient(device);
    const BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    EXPECT_EQ(1, builtins.dirty);
    EXPECT_TRUE(global.IsEnabled(kKeywordFogExp2));
    ExpectVector({0.25f, 0.25f, 0.25f, 0.25f}, Vector(builtins, "zizav_FogDensity"), "density");
    // Half of the sky colour again, with alpha going from 1 to 0.5.
    ExpectVector({0.1f, 0.2f, 0.3f, 0.5f}, Vector(builtins, "glstate_lightmodel_ambient"), "ambient");
    settings->m_Fog = false;
    ApplyFogAndAmbient(device);
    EXPECT_FALSE(global.IsEnabled(kKeywordFogExp2));
    // Empties the slot so that later code does not find this test's object as the active scene's
    // settings.
    SetGlobalManager(kRenderSettingsSlot, nullptr);
}

TEST_F(RenderSettingsTests, ApplyingASceneSettingsSetsItsFogBeforeAnyCameraDraws)
{
    ShaderKeywordSet& global = ShaderLab::GetGlobalShaderKeywords();
    global.Disable(kKeywordFogLinear);
    settings->m_Fog = true;
    settings->m_FogMode = 1;
    settings->m_LinearFogStart = 10.0f;
    settings->m_LinearFogEnd = 30.0f;
    // The settings are not in the global slot here, so ApplyAll has to work from its own object's
    // fields.
    settings->ApplyAll();
    EXPECT_TRUE(global.IsEnabled(kKeywordFogLinear));
    ExpectVector({30.0f, 30.0f, 30.0f, 30.0f}, Vector(device.GetBuiltinParamValues(), "zizav_FogEnd"), "end");
    // Leaves the shared keyword off for the tests that follow.
    global.Disable(kKeywordFogLinear);
}

TEST_F(RenderSettingsTests, TheAmbientProbeInUseFollowsTheModeAndTheScriptSetter)
{
    // Each coefficient gets its own value, so a swapped channel or index would show.
    SphericalHarmonicsL2 baked;
    baked.Clear();
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        baked.sh[i] = 0.01f * float(i + 1);
    settings->m_AmbientProbe = baked;
    const ColorRGBAf colour(0.5f, 0.25f, 1.0f, 1.0f);
    // Flat ambient, and skybox ambient without a skybox: the sky colour, linear, in the constant
    // terms and nothing else; custom: the baked probe as it is.
    for (int mode : {3, 0, 4})
    {
        settings->m_AmbientMode = mode;
        // No separate UpdateAmbientProbe call follows, which shows that the setter refreshes the
        // probe itself.
        settings->SetAmbientSkyColorAndUpdate(colour);
        // The field keeps the colour as authored; the conversion affects just the probe.
        EXPECT_EQ(colour, settings->m_AmbientSkyColor);
        const SphericalHarmonicsL2& probe = settings->GetAmbientProbe();
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < SphericalHarmonicsL2::kCoefficients; ++k)
            {
                // Mode 4 expects the baked value. The other modes expect the converted sky colour
                // at k = 0 and zero elsewhere; indexing from colour.r relies on r, g and b lying
                // next to each other.
                float expected = baked.Get(c, k);
                if (mode != 4)
                    expected = k == 0 ? ShaderSheetGammaToLinear((&colour.r)[c]) : 0.0f;
                EXPECT_NEAR(expected, probe.Get(c, k), 1e-6f) << "mode " << mode << " channel " << c << " coefficient " << k;
            }
    }
    // Without a skybox the indirect specular colour is black.
    settings->UpdateIndirectSpecularColor();
    // The loop ends in custom mode with a baked probe whose constant terms are not zero, so the
    // black comes from the missing skybox.
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 1), settings->m_IndirectSpecularColor);
}

TEST_F(RenderSettingsTests, TrilightAmbientPutsTheEquatorInTheConstantTermsAndSkyAboveGroundBelow)
{
    settings->m_AmbientMode = 1;
    // Black and white are the same in gamma and linear space, so the result does not depend on the
    // conversion.
    settings->m_AmbientSkyColor = ColorRGBAf(1, 1, 1, 1);
    settings->m_AmbientEquatorColor = ColorRGBAf(0, 0, 0, 1);
    settings->m_AmbientGroundColor = ColorRGBAf(0, 0, 0, 1);
    settings->UpdateAmbientProbe();
    const SphericalHarmonicsL2& probe = settings->GetAmbientProbe();
    SphericalHarmonicsL2 fromAbove;
    fromAbove.Clear();
    // With equator and ground black, the gradient reduces to the sky's difference from the
    // equator, which is one white light from straight above.
    fromAbove.AddDirectionalLight(Vector4f(0, 1, 0, 0), ColorRGBAf(1, 1, 1, 0));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_NEAR(fromAbove.sh[i], probe.sh[i], 1e-6f) << i;
}

TEST_F(RenderSettingsTests, ExponentialSquaredFogIsOneMinusTheExponentialOfTheSquaredProduct)
{
    EXPECT_FLOAT_EQ(0.0f, ExpSquaredFogFactor(0.0f, 5.0f));
    EXPECT_FLOAT_EQ(1.0f - std::exp(-1.0f), ExpSquaredFogFactor(0.5f, 2.0f));
    // The product is squared, so its sign drops out: -3 gives 1 - e^-9, as 3 would.
    EXPECT_FLOAT_EQ(1.0f - std::exp(-9.0f), ExpSquaredFogFactor(-3.0f, 1.0f));
}

TEST_F(RenderSettingsTests, ConsistencyRoundsTheReflectionResolutionAndBoundsTheRest)
{
    // The nearest power of two (a tie goes up) within 16 to 2048, whatever a file held.
    const std::pair<int32_t, int32_t> resolutions[] = {{100, 128}, {96, 128}, {80, 64}, {5000, 2048}, {3, 16}, {0, 16}, {-7, 16},
        {2048, 2048}, {std::numeric_limits<int32_t>::max(), 2048}, {std::numeric_limits<int32_t>::min(), 16}};
    // 96 is 32 away from both 64 and 128 and goes up, while 80 is nearer to 64. The largest int32
    // matters because the next power of two above it does not fit the type, so the bounds must
    // hold without overflow.
    for (const auto& [stored, expected] : resolutions)
    {
        settings->m_DefaultReflectionResolution = stored;
        settings->CheckConsistency();
        EXPECT_EQ(expected, settings->m_DefaultReflectionResolution) << stored;
    }
    settings->m_FogDensity = 3.0f;
    settings->m_HaloStrength = -1.0f;
    settings->m_LinearFogStart = 50.0f;
    settings->m_LinearFogEnd = 20.0f;
    settings->m_ReflectionBounces = 9;
    settings->CheckConsistency();
    EXPECT_EQ(1.0f, settings->m_FogDensity);
    EXPECT_EQ(0.0f, settings->m_HaloStrength);
    // An end before the start is moved to 0.01 past it, so the linear fog span stays above zero;
    // the start keeps its value.
    EXPECT_FLOAT_EQ(50.01f, settings->m_LinearFogEnd);
    EXPECT_EQ(5, settings->m_ReflectionBounces);
    // The bounce count has a lower bound too: 9 came down to 5, and 0 goes up to 1.
    settings->m_ReflectionBounces = 0;
    settings->CheckConsistency();
    EXPECT_EQ(1, settings->m_ReflectionBounces);
}
}
