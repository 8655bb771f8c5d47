/*
 * Checks the hashes, light gathering and image conversion behind the GI inputs, mostly by
 * rebuilding the expected result from the rule and comparing. Hash tests feed hand-made integers
 * to SpookyHashInto and demand the same 128 bits, while the light hash tests ask only whether one
 * change shows. Tests that enable lights use the shared light manager, so their exact counts need
 * no other enabled light there, and they disable their own before they end.
 */
#include "Runtime/GI/GISceneInputs.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Linear to gamma by the sRGB curve, 0.25 giving about 0.537. Images that are already linear need
// it, as their exposure is applied to the encoded value before decoding.
float Encode(float v)
{
    return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

TEST(GISceneInputs, AFaceImageLandsInItsPlaceInLinearValuesWithAlphaOne)
{
    constexpr int kSize = 2;
    // Bytes as (a, r, g, b): one texel of 0.5 red, 0.25 green, 1 blue; the others black.
    std::vector<uint8_t> bytes(kSize * kSize * 4, 0);
    // The alpha of 7, like the 0.3 below, is there to be dropped: the face must hold 1.
    bytes[0] = 7, bytes[1] = 128, bytes[2] = 64, bytes[3] = 255;
    const std::vector<float> floats = {0.5f, 0.25f, 1.0f, 0.3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case
    {
        int format;
        const void* image;
        bool gamma;
        float exposure;
    };
    const Case cases[] = {{5, bytes.data(), true, 1.0f}, {5, bytes.data(), false, 1.0f}, {20, floats.data(), true, 2.0f}, {20, floats.data(), false, 0.5f}};
    for (const Case& c : cases)
    {
        // No conversion here gives a negative value, so -1 marks a float that was never written.
        std::vector<float> buffer(6 * kSize * kSize * 4, -1.0f);
        ConvertFaceToLinear(buffer.data(), c.exposure, c.image, c.format, kSize, 3, c.gamma);
        const float* face = buffer.data() + 3 * kSize * kSize * 4;
        // A byte of 128 is 0.50196, too far from 0.5 for the 1e-5 tolerance, so bytes and floats
        // need their own expectations.
        const float values[3] = {c.format == 5 ? 128 / 255.0f : 0.5f, c.format == 5 ? 64 / 255.0f : 0.25f, 1.0f};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(GIGammaToLinear(c.exposure * (c.gamma ? values[k] : Encode(values[k]))), face[k], 1e-5f) << c.format << " " << c.gamma << " " << k;
        EXPECT_EQ(1.0f, face[3]);
        EXPECT_EQ(0.0f, face[4]);
        // The other faces are not touched.
        EXPECT_EQ(-1.0f, buffer[0]);
        // Face 3 fills floats 48 to 63, so index 64 catches a write that runs over its end.
        EXPECT_EQ(-1.0f, buffer[4 * kSize * kSize * 4]);
    }
    // Formats other than bytes and floats are left out.
    std::vector<float> buffer(6 * kSize * kSize * 4, -1.0f);
    ConvertFaceToLinear(buffer.data(), 1.0f, bytes.data(), 4, kSize, 0, true);
    EXPECT_EQ(-1.0f, buffer[0]);
}
} // namespace

TEST(GISceneInputs, QuantizedHashesKeepThousandthsRoundedTowardZeroAfterAddingAHalf)
{
    struct Case
    {
        float a, b;
        bool same;
    };
    // -0.0014 x 1000 + 0.5 = -0.9, truncated to 0 like 0.0004; -0.0016 gives -1.
    const Case cases[] = {{0.0f, 0.0004f, true}, {0.0f, -0.0014f, true}, {0.0f, -0.0016f, false}, {1.0f, 1.0006f, false}, {2.0f, 2.0004f, true}};
    for (const Case& c : cases)
    {
        // Only the first component differs, so equality turns on its rounding: 1.0006 gives
        // 1001.1, cut to 1001 against 1000, while 2.0004 gives 2000.9 and stays at 2000.
        const float first[3] = {c.a, 1, 0}, second[3] = {c.b, 1, 0};
        Hash128 x, y;
        HashQuantizedDirection(x, first);
        HashQuantizedDirection(y, second);
        EXPECT_EQ(c.same, x == y) << c.a << " " << c.b;
    }
    const float direction[3] = {0.25f, -0.5f, 1.0f};
    // -0.5 becomes -500 + 0.5 = -499.5, and cutting toward zero leaves -499, not -500.
    const int32_t integers[3] = {250, -499, 1000};
    Hash128 expected {}, actual;
    SpookyHashInto(expected, integers, sizeof(integers));
    HashQuantizedDirection(actual, direction);
    EXPECT_TRUE(expected == actual);

    float matrix[16] = {};
    matrix[15] = 1.0f;
    int32_t matrixIntegers[16] = {};
    matrixIntegers[15] = 1000;
    Hash128 matrixExpected {}, matrixActual;
    SpookyHashInto(matrixExpected, matrixIntegers, sizeof(matrixIntegers));
    HashQuantizedMatrix(matrixActual, matrix);
    EXPECT_TRUE(matrixExpected == matrixActual);
}

TEST(GISceneInputs, CombinedHashesStartFromTheFirstAndTakeTheOthersInOrder)
{
    Hash128 a {}, b {}, c {};
    // A different byte set in each input keeps them distinct, so swapping b and c has to show.
    a.bytes[0] = 1;
    b.bytes[1] = 2;
    c.bytes[2] = 3;
    Hash128 expected = a;
    SpookyHashInto(expected, b.bytes, 16);
    SpookyHashInto(expected, c.bytes, 16);
    Hash128 out;
    CombineHashes(out, a, b, c);
    EXPECT_TRUE(expected == out);
    Hash128 swapped;
    CombineHashes(swapped, a, c, b);
    EXPECT_FALSE(expected == swapped);
    // The output may be an input.
    CombineHashes(a, a, b, c);
    EXPECT_TRUE(expected == a);
    ClearHash(a);
    EXPECT_TRUE(Hash128 {} == a);
}

TEST(GISceneInputs, ALightsHashFollowsItsInputs)
{
    Light light;
    light.SetType(kLightPoint);
    Hash128 base;
    ComputeLightHash(base, light);
    // Builds a fresh point light, applies one change and compares with the base, so a difference
    // can only come from that change.
    const auto changed = [&](auto change) {
        Light other;
        other.SetType(kLightPoint);
        change(other);
        Hash128 hash;
        ComputeLightHash(hash, other);
        return !(hash == base);
    };
    // Without this case, a hash that varied from light to light, say by taking in an address,
    // would pass all the checks below.
    EXPECT_FALSE(changed([](Light&) {}));
    EXPECT_TRUE(changed([](Light& l) { l.SetRange(3.0f); }));
    EXPECT_TRUE(changed([](Light& l) { l.SetIntensity(2.0f); }));
    EXPECT_TRUE(changed([](Light& l) { l.SetColor(ColorRGBAf(1, 0, 0, 1)); }));
    EXPECT_TRUE(changed([](Light& l) { l.SetBounceIntensity(0.5f); }));
    EXPECT_TRUE(changed([](Light& l) { l.SetShadowType(2); }));
    EXPECT_TRUE(changed([](Light& l) { l.SetType(kLightSpot); }));
}

TEST(GISceneInputs, GILightsAreGatheredByModeFromTheEnabledLights)
{
    struct LightSetup
    {
        int type;
        bool enabled;
        float intensity;
        bool baked;
        int bakeType;
    };
    const LightSetup setups[] = {
        {kLightPoint, true, 1.0f, false, 4},  // 0: realtime
        {kLightPoint, false, 1.0f, false, 4}, // 1: disabled
        {kLightPoint, true, 0.0f, false, 4},  // 2: dark
        {kLightSpot, true, 1.0f, true, 2},    // 3: baked
        {kLightSpot, true, 1.0f, true, 1},    // 4: mixed
        {kLightArea, true, 1.0f, false, 4},   // 5: area
        {kLightPoint, true, 1.0f, true, 4},   // 6: marked baked, realtime bake type
    };
    std::vector<std::unique_ptr<Light>> lights;
    for (const LightSetup& setup : setups)
    {
        lights.push_back(std::make_unique<Light>());
        Light& light = *lights.back();
        light.SetType(setup.type);
        light.SetIntensity(setup.intensity);
        light.GetSharedState()->baked = setup.baked;
        light.GetSharedState()->bakeType = setup.bakeType;
        light.SetEnabled(setup.enabled);
    }
    // Turns pointers back into table positions, in the order collected. An unknown light adds
    // nothing here, but the count check would reveal it.
    const auto indices = [&](const std::vector<Light*>& taken) {
        std::vector<int> out;
        for (const Light* light : taken)
            for (size_t i = 0; i < lights.size(); ++i)
                if (lights[i].get() == light)
                    out.push_back(int(i));
        return out;
    };
    struct Case
    {
        int mode;
        bool positive;
        std::vector<int> expected;
    };
    // Light 5 turns up in modes 0 and 1 alike, being an area light with a realtime bake type.
    // Light 6 shows that the bake type decides, not the baked flag: it is in mode 0 and missing
    // from mode 1.
    const Case cases[] = {
        {0, true, {0, 5, 6}},
        {0, false, {0, 2, 5, 6}},
        {1, true, {3, 4, 5}},
        {7, true, {0, 3, 4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        std::vector<Light*> taken;
        EXPECT_EQ(int(c.expected.size()), CollectGILights(taken, c.mode, c.positive)) << c.mode;
        EXPECT_EQ(c.expected, indices(taken)) << c.mode << " " << c.positive;
    }
    std::vector<Light*> realtime;
    EXPECT_EQ(3, CollectRealtimeGILights(realtime));
    EXPECT_EQ((std::vector<int> {0, 5, 6}), indices(realtime));
    // Done before the vector frees the lights, and reached even after a failed EXPECT, which does
    // not end the test.
    for (auto& light : lights)
        light->SetEnabled(false);
}

class GILightGatheringTests : public GameObjectTest
{
};

TEST_F(GILightGatheringTests, ALightOnAnInactiveGameObjectTakesNoPartAndAMovedOneIsHashedWhereItIsNow)
{
    GameObject& holder = MakeObject("Lamp");
    Transform& transform = holder.GetTransform();
    Light light;
    light.SetType(kLightPoint);
    light.SetTransform(&transform);
    light.SetEnabled(true);
    // Settles the pending placement first, so that the move below is the only difference between
    // the two hashes.
    GetLightManager().ApplyTransformChanges();
    Hash128 before;
    ComputeLightHash(before, light);
    // No ApplyTransformChanges follows: ComputeLightHash has to fetch the new position itself.
    transform.SetPosition(Vector3f(3, 0, 0));
    Hash128 after;
    ComputeLightHash(after, light);
    EXPECT_FALSE(before == after);
    EXPECT_EQ(Vector3f(3, 0, 0), light.GetState().position);

    std::vector<Light*> taken;
    EXPECT_EQ(1, CollectRealtimeGILights(taken));
    // The light itself stays enabled; its object alone rules it out.
    holder.SetActive(false);
    taken.clear();
    EXPECT_EQ(0, CollectRealtimeGILights(taken));
    light.SetEnabled(false);
}
