/*
 * Checks which store answers each property lookup, by filling a material sheet, a global sheet and
 * the device's built-in values, then comparing the reported source and the data behind the
 * returned pointer. Google Test makes a new fixture object for each test, so no sheet content
 * carries over from one test to the next. Within a test the same result object is reused: a lookup
 * replaces the previous answer, so its value must be checked before the next lookup runs.
 */
#include "Runtime/Shaders/ShaderLab/PropertyValueLookup.h"

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShaderLab;

class PropertyValueLookupTests : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the device is installed; tests of built-in values then
        // write straight into that device's tables.
        ShaderLabTest::SetUp();
        UseDevice(new StandInProgramDevice(11));
    }
    // Dereferences without a null check. That also works for a missing float, because the lookup
    // then points at a zero constant.
    float FloatOf(const PropertyValueRef& ref) const { return *static_cast<const float*>(ref.value); }

    ShaderPropertySheet material, global;
    PropertyValueRef ref;
};

TEST_F(PropertyValueLookupTests, MissingValuesGiveNeutralConstantsWithTheirSource)
{
    EXPECT_EQ(kValueUninitializedID, FindFloatValue(ref, material, global, -1));
    EXPECT_FLOAT_EQ(0.0f, FloatOf(ref));
    EXPECT_EQ(-1, ref.index);
    EXPECT_EQ(kValueNotFound, FindFloatValue(ref, material, global, GetPropertyID("_Nowhere")));
    EXPECT_FLOAT_EQ(0.0f, FloatOf(ref));
    EXPECT_EQ(kValueNotFound, FindMatrixValue(ref, material, global, GetPropertyID("_Nowhere")));
    const float* matrix = static_cast<const float*>(ref.value);
    // Elements 0 and 15 are the two ends of the diagonal and element 1 lies off it, enough to tell
    // an identity matrix from an all-zero one.
    EXPECT_FLOAT_EQ(1.0f, matrix[0]);
    EXPECT_FLOAT_EQ(0.0f, matrix[1]);
    EXPECT_FLOAT_EQ(1.0f, matrix[15]);
    EXPECT_EQ(kValueNotFound, FindVectorValue(ref, material, global, GetPropertyID("_Nowhere")));
    EXPECT_FLOAT_EQ(0.0f, static_cast<const float*>(ref.value)[3]);
}

TEST_F(PropertyValueLookupTests, TheMaterialsOwnValueOverridesTheGlobalOne)
{
    const int id = GetPropertyID("_Cutoff");
    global.SetFloat(id, 0.25f);
    EXPECT_EQ(kValueFromGlobal, FindFloatValue(ref, material, global, id));
    EXPECT_FLOAT_EQ(0.25f, FloatOf(ref));
    // This float is stored first and takes bytes 0 to 3, so the next one starts at byte 4, the
    // offset expected below.
    material.SetFloat(GetPropertyID("_Other"), 3.0f);
    material.SetFloat(id, 0.75f);
    EXPECT_EQ(kValueFromMaterial, FindFloatValue(ref, material, global, id));
    EXPECT_FLOAT_EQ(0.75f, FloatOf(ref));
    EXPECT_EQ(4, ref.index);
    // Kinds are apart: a float of that name is no vector.
    EXPECT_EQ(kValueNotFound, FindVectorValue(ref, material, global, id));
}

TEST_F(PropertyValueLookupTests, BuiltinIDsReadTheDeviceEvenWhenASheetHoldsThem)
{
    const int time = GetPropertyID("_Time");
    ASSERT_TRUE(IsBuiltinPropertyId(time));
    // Nines differ from the device's values, so reading the sheet by mistake would give 9 where 1
    // is expected.
    const float mine[4] = {9, 9, 9, 9};
    material.SetVector(time, mine);
    // The low bits of a built-in ID are its slot in the device's table; the mask strips the bits
    // that mark it as built-in.
    const int index = int(uint32_t(time) & kBuiltinIndexMask);
    device->GetBuiltinParamValues().vectors[index] = BuiltinShaderParamValues::Vector {0.05f, 1, 2, 3};
    EXPECT_EQ(kValueFromBuiltin, FindVectorValue(ref, material, global, time));
    EXPECT_FLOAT_EQ(1.0f, static_cast<const float*>(ref.value)[1]);
    EXPECT_EQ(index, ref.index);
    // The first element of a built-in array reports the array's length.
    EXPECT_EQ(kValueFromBuiltin, FindVectorValue(ref, material, global, GetPropertyID("zizav_LightColor0")));
    EXPECT_EQ(8, ref.arrayLength);
}

TEST_F(PropertyValueLookupTests, TexturesOfTheWrongDimensionFallThroughToDefaultsAndBuiltins)
{
    const int mainTex = GetPropertyID("_MainTex");
    material.SetTextureProperty(mainTex, TextureID(5), kTexDim2D);
    EXPECT_EQ(kValueFromMaterial, FindTextureValue(ref, material, global, mainTex, kTexDim2D, false));
    EXPECT_EQ(kValueFromMaterial, FindTextureValue(ref, material, global, mainTex, 1, false));
    // The 2D record can't serve dimension 4 and the global sheet is empty, so the answer is a
    // default record with that dimension and texture ID 0, not a null pointer.
    EXPECT_EQ(kValueNotFound, FindTextureValue(ref, material, global, mainTex, 4, false));
    EXPECT_EQ(4, static_cast<const ShaderPropertySheet::TextureBindingRecord*>(ref.value)->dimension);
    EXPECT_EQ(0u, static_cast<const ShaderPropertySheet::TextureBindingRecord*>(ref.value)->texture.m_ID);

    // A property without a texture takes the built-in texture its default name names.
    const int white = GetPropertyID("zizav_Lightmap");
    ASSERT_TRUE(IsBuiltinPropertyId(white));
    const int index = int(uint32_t(white) & kBuiltinIndexMask);
    device->GetBuiltinParamValues().textures[index][0] = 42;
    device->GetBuiltinParamValues().textures[index][1] = kTexDim2D;
    const int detail = GetPropertyID("_Detail");
    // This record has no texture, only a default name. The lookup follows that name to the device,
    // so the source is the built-in although the property sits in the material.
    ShaderPropertySheet::TextureBindingRecord definition;
    definition.expectedDimension = kTexDim2D;
    definition.defaultNameID = white;
    material.AddTexture(detail, &definition);
    EXPECT_EQ(kValueFromBuiltin, FindTextureValue(ref, material, global, detail, kTexDim2D, false));
    EXPECT_EQ(42, static_cast<const int32_t*>(ref.value)[0]);
    // Without a usable built-in it goes on to the global sheet.
    device->GetBuiltinParamValues().textures[index][0] = 0;
    // The built-in entry now has texture 0 and no longer counts, which lets the global sheet's
    // texture 7 answer.
    global.SetTextureProperty(detail, TextureID(7), kTexDim2D);
    EXPECT_EQ(kValueFromGlobal, FindTextureValue(ref, material, global, detail, kTexDim2D, false));
}

TEST_F(PropertyValueLookupTests, ABufferHandleOfZeroCountsAsMissing)
{
    const int points = GetPropertyID("_Points");
    // The entry exists but holds 0, so it must not hide the global sheet's handle 12 set
    // afterwards.
    material.SetBuffer(points, 0);
    EXPECT_EQ(kValueNotFound, FindBufferValue(ref, material, global, points));
    global.SetBuffer(points, 12);
    EXPECT_EQ(kValueFromGlobal, FindBufferValue(ref, material, global, points));
    EXPECT_EQ(12u, *static_cast<const uint32_t*>(ref.value));
    EXPECT_EQ(kValueUninitializedID, FindBufferValue(ref, material, global, -1));
}
}
