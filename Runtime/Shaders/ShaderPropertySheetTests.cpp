#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class ShaderPropertySheetTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { PlayerSettings::RegisterClass(); }
    void SetUp() override
    {
        ObjectSystemTest::SetUp();
        settings = CreateObjectOfType<PlayerSettings>(kMemManager);
        SetGlobalManager(kPlayerSettingsSlot, settings);
    }
    void TearDown() override
    {
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        ObjectSystemTest::TearDown();
    }
    static int ID(const char* name) { return ShaderLab::GetPropertyID(name); }

    PlayerSettings* settings = nullptr;
    ShaderPropertySheet sheet;
};

TEST_F(ShaderPropertySheetTests, AnEmptySheetFindsNothingAndHashesToZero)
{
    for (int kind = 0; kind < ShaderPropertySheet::kKindCount; ++kind)
        EXPECT_EQ(-1, sheet.FindPropertyIndex(ID("_Color"), kind));
    sheet.ComputeHash();
    EXPECT_EQ(0u, sheet.GetHash());
    EXPECT_EQ(0u, sheet.GetLayoutHash());
}

TEST_F(ShaderPropertySheetTests, AFloatAddedAfterVectorsGoesInFrontWhileTheValuesStayPut)
{
    const float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    sheet.SetVector(ID("_A"), a);
    sheet.SetVector(ID("_B"), b);
    const int offsetA = sheet.FindValueOffset(ID("_A"), ShaderPropertySheet::kKindVector);
    const int offsetB = sheet.FindValueOffset(ID("_B"), ShaderPropertySheet::kKindVector);
    sheet.SetFloat(ID("_F"), 9.0f);
    EXPECT_EQ(0, sheet.FindPropertyIndex(ID("_F"), ShaderPropertySheet::kKindFloat));
    EXPECT_EQ(1, sheet.FindPropertyIndex(ID("_A"), ShaderPropertySheet::kKindVector));
    EXPECT_EQ(2, sheet.FindPropertyIndex(ID("_B"), ShaderPropertySheet::kKindVector));
    EXPECT_EQ(offsetA, sheet.FindValueOffset(ID("_A"), ShaderPropertySheet::kKindVector));
    EXPECT_EQ(offsetB, sheet.FindValueOffset(ID("_B"), ShaderPropertySheet::kKindVector));
    EXPECT_EQ(32, sheet.FindValueOffset(ID("_F"), ShaderPropertySheet::kKindFloat));
    float out[4];
    sheet.GetVectorAt(2, out);
    EXPECT_FLOAT_EQ(7.0f, out[2]);
    EXPECT_FLOAT_EQ(9.0f, sheet.GetFloatAt(0));
}

TEST_F(ShaderPropertySheetTests, ColoursAreStoredLinearInLinearColourSpaceAndReadBackAsSet)
{
    settings->m_ActiveColorSpace = 1;
    struct Case
    {
        float value, stored;
    };
    for (const Case& c : {Case {0.5f, 0.21404114f}, Case {1.0f, 1.0f}, Case {2.0f, std::pow(2.0f, 2.2f)}, Case {0.02f, 0.02f / 12.92f}})
    {
        ShaderPropertySheet colours;
        colours.SetFloat(ID("_Tint"), c.value, ShaderPropertySheet::kFlagSRGBColor);
        int count = 0;
        EXPECT_NEAR(c.stored, colours.GetFloats(ID("_Tint"), &count)[0], 1e-5f) << c.value;
        EXPECT_NEAR(c.value, colours.GetFloatAt(0), 1e-5f) << c.value;
    }
    // A colour vector's alpha is never converted; later writes keep the colour flag.
    const float colour[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    sheet.SetVector(ID("_Color"), colour, ShaderPropertySheet::kFlagSRGBColor);
    sheet.SetVector(ID("_Color"), colour);
    int count = 0;
    const float* stored = sheet.GetFloats(ID("_Color"), &count);
    EXPECT_NEAR(0.21404114f, stored[0], 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, stored[3]);
    float back[4];
    sheet.GetVectorAt(0, back);
    EXPECT_NEAR(0.5f, back[0], 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, back[3]);

    // In gamma space the value stays as set though the flag is kept.
    settings->m_ActiveColorSpace = 0;
    ShaderPropertySheet gamma;
    gamma.SetFloat(ID("_Tint"), 0.5f, ShaderPropertySheet::kFlagSRGBColor);
    EXPECT_FLOAT_EQ(0.5f, gamma.GetFloats(ID("_Tint"), &count)[0]);
    EXPECT_NE(0u, gamma.GetDescriptorAt(0) & ShaderPropertySheet::kDescriptorSRGB);
}

TEST_F(ShaderPropertySheetTests, ArraysAreCappedAtTheMaximumAndAtTheirFirstLength)
{
    ScopedLogCapture log;
    std::vector<float> ones(2000, 1.0f), twos(2000, 2.0f), threes(10, 3.0f);
    const int position = sheet.SetArray(ID("_Weights"), ShaderPropertySheet::kKindFloat, ones.data(), 2000);
    EXPECT_EQ(1023, sheet.GetArrayLengthAt(position));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Property (_Weights) exceeds maximum allowed array size (2000). Cap to (1023).", log.Messages()[0]);
    sheet.SetArray(ID("_Weights"), ShaderPropertySheet::kKindFloat, twos.data(), 1100);
    EXPECT_EQ(2u, log.Count());
    sheet.SetArray(ID("_Weights"), ShaderPropertySheet::kKindFloat, threes.data(), 10);
    EXPECT_EQ(2u, log.Count());
    const float* values = reinterpret_cast<const float*>(sheet.GetValueData(position));
    EXPECT_FLOAT_EQ(3.0f, values[9]);
    EXPECT_FLOAT_EQ(2.0f, values[10]);
    EXPECT_FLOAT_EQ(2.0f, values[1022]);
    EXPECT_EQ(-1, sheet.SetArray(ID("_Weights"), ShaderPropertySheet::kKindFloat, threes.data(), 0));

    const int small = sheet.SetArray(ID("_Few"), ShaderPropertySheet::kKindVector, nullptr, 5);
    sheet.SetArray(ID("_Few"), ShaderPropertySheet::kKindVector, ones.data(), 10);
    ASSERT_EQ(3u, log.Count());
    EXPECT_EQ("Property (_Few) exceeds previous array size (10 vs 5). Cap to previous size.", log.Messages()[2]);
    EXPECT_EQ(5, sheet.GetArrayLengthAt(small));
    EXPECT_FLOAT_EQ(1.0f, reinterpret_cast<const float*>(sheet.GetValueData(small))[19]);
}

TEST_F(ShaderPropertySheetTests, SettingANameTwiceKeepsOnePropertyUnlessAdditionIsForced)
{
    sheet.SetFloat(ID("_Glossiness"), 1.0f);
    sheet.SetFloat(ID("_Glossiness"), 2.0f);
    EXPECT_EQ(1, sheet.GetPropertyCount());
    EXPECT_FLOAT_EQ(2.0f, sheet.GetFloatAt(0));
    ShaderPropertySheet forced;
    forced.SetFloat(ID("_Glossiness"), 1.0f, ShaderPropertySheet::kFlagForceAdd);
    forced.SetFloat(ID("_Glossiness"), 2.0f, ShaderPropertySheet::kFlagForceAdd);
    EXPECT_EQ(2, forced.GetPropertyCount());
}

TEST_F(ShaderPropertySheetTests, TheFlatCopyReadsBackAsTheSameSheet)
{
    const float v[4] = {1, 2, 3, 4};
    float m[16] = {};
    m[0] = m[5] = m[10] = m[15] = 2.0f;
    sheet.SetVector(ID("_Color"), v);
    sheet.SetMatrix(ID("_Shape"), m);
    sheet.SetFloat(ID("_Cutoff"), 0.5f);
    sheet.SetBuffer(ID("_Points"), 77u);
    sheet.AddTexture(ID("_MainTex"), kTexDim2D);
    sheet.ComputeHash();
    EXPECT_NE(0u, sheet.GetHash());
    std::vector<uint8_t> block(sheet.GetSerializedSize());
    sheet.WriteToBuffer(block.data());

    ShaderPropertySheet view;
    view.ReadFromBuffer(block.data(), block.size());
    ASSERT_EQ(sheet.GetPropertyCount(), view.GetPropertyCount());
    for (int kind = 0; kind <= ShaderPropertySheet::kKindCount; ++kind)
        EXPECT_EQ(sheet.GetKindBegin(kind), view.GetKindBegin(kind));
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        EXPECT_EQ(sheet.GetNameAt(i), view.GetNameAt(i));
        EXPECT_EQ(sheet.GetDescriptorAt(i), view.GetDescriptorAt(i));
    }
    EXPECT_EQ(sheet.GetHash(), view.GetHash());
    EXPECT_EQ(sheet.GetLayoutHash(), view.GetLayoutHash());
    view.ComputeHash();
    EXPECT_EQ(sheet.GetHash(), view.GetHash());
    int count = 0;
    EXPECT_FLOAT_EQ(2.0f, view.GetFloats(ID("_Shape"), &count)[5]);
    EXPECT_EQ(16, count);

    // A damaged block gives an empty sheet.
    std::vector<uint8_t> damaged(block);
    const int32_t backwards = 9;
    std::memcpy(damaged.data() + 8, &backwards, 4);
    ShaderPropertySheet refused;
    refused.ReadFromBuffer(damaged.data(), damaged.size());
    EXPECT_TRUE(refused.IsEmpty());
    refused.ReadFromBuffer(block.data(), 20);
    EXPECT_TRUE(refused.IsEmpty());

    // A changed value changes the full hash but not the layout hash.
    const uint32_t layout = sheet.GetLayoutHash(), full = sheet.GetHash();
    sheet.SetFloat(ID("_Cutoff"), 0.25f);
    sheet.ComputeHash();
    EXPECT_EQ(layout, sheet.GetLayoutHash());
    EXPECT_NE(full, sheet.GetHash());
}

TEST_F(ShaderPropertySheetTests, ATexturesRecordPointsAtItsAuxiliaryVectorsFromTheFirstVector)
{
    const float v[4] = {0, 0, 0, 1};
    sheet.SetVector(ID("_Color"), v);
    sheet.AddTexture(ID("_MainTex"), kTexDim2D, ID("white"));
    // A float in front moves every vector by one, not their positions from the first vector.
    sheet.SetFloat(ID("_Cutoff"), 0.5f);
    const ShaderPropertySheet::TextureValue* record = sheet.GetTexture(ID("_MainTex"));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(ID("white"), record->defaultNameID);
    const int vectors = sheet.GetKindBegin(ShaderPropertySheet::kKindVector);
    EXPECT_EQ(sheet.FindPropertyIndex(ID("_MainTex_ST"), ShaderPropertySheet::kKindVector), vectors + record->auxiliary[0]);
    EXPECT_EQ(sheet.FindPropertyIndex(ID("_MainTex_HDR"), ShaderPropertySheet::kKindVector), vectors + record->auxiliary[2]);
    EXPECT_TRUE(sheet.IsAuxiliary(ID("_MainTex_TexelSize")));
    EXPECT_FALSE(sheet.IsAuxiliary(ID("_Color")));
    // Copying a vector carries its auxiliary mark.
    ShaderPropertySheet copy;
    copy.CopyVectorFrom(sheet, sheet.FindPropertyIndex(ID("_MainTex_ST"), ShaderPropertySheet::kKindVector));
    EXPECT_TRUE(copy.IsAuxiliary(ID("_MainTex_ST")));
}

TEST_F(ShaderPropertySheetTests, ATextureOfAnotherDimensionIsBoundAndReported)
{
    struct Case
    {
        int declared;
        uint32_t texture;
        int dimension;
        const char* error;
    };
    const Case cases[] = {
        {kTexDim2D, 5, kTexDim3D, "Error assigning 3D texture to 2D texture property '_Slot': Dimensions must match"},
        {kTexDimCube, 5, kTexDim2DArray,
            "Error assigning texarray texture to cubemap texture property '_Slot': Dimensions must match"},
        {kTexDim2D, 0, kTexDimCubeArray,
            "Error assigning cubearray texture to 2D texture property '_Slot': Dimensions must match"},
        {kTexDim2D, 5, kTexDim2D, nullptr},
        // Clearing a slot checks nothing; a property that takes any dimension takes every one.
        {kTexDim2D, 0, 0, nullptr},
        {1, 5, kTexDimCube, nullptr},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet slots;
        slots.AddTexture(ID("_Slot"), c.declared);
        ScopedLogCapture logs;
        TextureID texture;
        texture.m_ID = c.texture;
        slots.SetTextureProperty(ID("_Slot"), texture, c.dimension);
        const ShaderPropertySheet::TextureValue* record = slots.GetTexture(ID("_Slot"));
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.texture, record->texture.m_ID);
        EXPECT_EQ(c.dimension, record->dimension);
        if (c.error == nullptr)
        {
            EXPECT_TRUE(logs.Errors().empty()) << c.dimension;
        }
        else
        {
            ASSERT_EQ(1u, logs.Errors().size());
            EXPECT_EQ(c.error, logs.Errors()[0]);
        }
    }
    // A property the sheet did not declare takes any dimension.
    ScopedLogCapture logs;
    TextureID texture;
    texture.m_ID = 3;
    sheet.SetTextureProperty(ID("_Fresh"), texture, kTexDim3D);
    EXPECT_TRUE(logs.Errors().empty());
}

TEST_F(ShaderPropertySheetTests, AVectorComponentStartsFromTheDefaultOrTheCurrentValue)
{
    const float fallback[4] = {1, 1, 0, 0};
    sheet.SetVectorComponent(ID("_Offset"), 2, 5.0f, fallback);
    float out[4];
    sheet.GetVectorAt(0, out);
    EXPECT_EQ((std::vector<float> {1, 1, 5, 0}), std::vector<float>(out, out + 4));
    sheet.SetVectorComponent(ID("_Offset"), 0, 3.0f, fallback);
    sheet.GetVectorAt(0, out);
    EXPECT_EQ((std::vector<float> {3, 1, 5, 0}), std::vector<float>(out, out + 4));
}

TEST_F(ShaderPropertySheetTests, ValuesSetFromAnotherSheetOverrideTheirNamesAndKeepTheRest)
{
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    sheet.SetVector(ID("_Color"), red);
    sheet.SetFloat(ID("_Cutoff"), 0.5f);
    TextureID original;
    original.m_ID = 7;
    sheet.SetTextureProperty(ID("_MainTex"), original, kTexDim2D);

    ShaderPropertySheet block;
    block.SetVector(ID("_Color"), blue);
    block.SetFloat(ID("_Glow"), 2.0f);
    TextureID replaced;
    replaced.m_ID = 9;
    block.SetTextureProperty(ID("_MainTex"), replaced, kTexDim2D);
    sheet.SetValuesFrom(block);

    int count = 0;
    const float* colour = sheet.GetFloats(ID("_Color"), &count);
    ASSERT_NE(nullptr, colour);
    ASSERT_EQ(4, count);
    EXPECT_EQ((std::vector<float>(blue, blue + 4)), (std::vector<float>(colour, colour + 4)));
    EXPECT_FLOAT_EQ(0.5f, *sheet.GetFloats(ID("_Cutoff"), &count));
    EXPECT_FLOAT_EQ(2.0f, *sheet.GetFloats(ID("_Glow"), &count));
    ASSERT_NE(nullptr, sheet.GetTexture(ID("_MainTex")));
    EXPECT_EQ(9u, sheet.GetTexture(ID("_MainTex"))->texture.m_ID);
    EXPECT_EQ(0, sheet.GetTexture(ID("_MainTex"))->multisampled);
    // A multisampled binding stays one when copied, and a later plain one clears the flag.
    block.SetTextureProperty(ID("_MainTex"), replaced, kTexDim2D, true);
    sheet.SetValuesFrom(block);
    EXPECT_EQ(1, sheet.GetTexture(ID("_MainTex"))->multisampled);
    sheet.SetTextureProperty(ID("_MainTex"), original, kTexDim2D);
    EXPECT_EQ(0, sheet.GetTexture(ID("_MainTex"))->multisampled);
    // The block itself is left as it was.
    EXPECT_EQ(nullptr, block.GetFloats(ID("_Cutoff"), &count));
}
}
