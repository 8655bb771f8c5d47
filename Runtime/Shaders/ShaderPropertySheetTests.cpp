/*
 * The tests drive a property sheet through its setters and check where names, descriptors and
 * value bytes end up. Properties sit in one index order grouped by kind, while values live at byte
 * offsets of their own, so an insertion shifts indices but not offsets. Texture records link to
 * companion vectors by position from the first vector, which is why many tests add a float
 * afterwards and look again. Colour conversion depends on the player settings the fixture
 * installs. Hashes are compared after an explicit ComputeHash, and the last test covers the global
 * state that wraps a sheet.
 */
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
// Colour conversion reads the active colour space from the global player settings, so the fixture
// installs a PlayerSettings object around each test. The test framework builds a new fixture
// object per test, so the sheet member starts empty each time.
class ShaderPropertySheetTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { PlayerSettings::RegisterClass(); }
    void SetUp() override
    {
        // The base class has to be set up first, since the settings object is created through the
        // object system it prepares.
        ObjectSystemTest::SetUp();
        settings = CreateObjectOfType<PlayerSettings>(kMemManager);
        SetGlobalManager(kPlayerSettingsSlot, settings);
    }
    void TearDown() override
    {
        // The slot is cleared before the base teardown, so the global manager table does not keep
        // pointing at this test's settings while the object system shuts down.
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        ObjectSystemTest::TearDown();
    }
    // Sheets are keyed by the integer ID of a property name, so equal strings yield the same key
    // across the different sheets of a test.
    static int ID(const char* name) { return ShaderLab::GetPropertyID(name); }

    // Tests switch between linear and gamma by writing m_ActiveColorSpace through this pointer.
    // The fixture never deletes the object itself.
    PlayerSettings* settings = nullptr;
    ShaderPropertySheet sheet;
};

// A missing name is reported as -1 for each kind, and hashing no properties must give 0 for both
// hashes, so zero can stand for an empty sheet.
TEST_F(ShaderPropertySheetTests, AnEmptySheetFindsNothingAndHashesToZero)
{
    for (int kind = 0; kind < ShaderPropertySheet::kKindCount; ++kind)
        EXPECT_EQ(-1, sheet.FindPropertyIndex(ID("_Color"), kind));
    sheet.ComputeHash();
    EXPECT_EQ(0u, sheet.GetHash());
    EXPECT_EQ(0u, sheet.GetLayoutHash());
}

// Floats come before vectors in the index order, so adding one renumbers the vectors already
// there. A caller may therefore keep a value offset across insertions but must look an index up
// again.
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
    // The new value is appended behind the existing ones: two vectors of four floats take 2 * 16 =
    // 32 bytes, so the float starts at byte 32 although its index is 0.
    EXPECT_EQ(32, sheet.FindValueOffset(ID("_F"), ShaderPropertySheet::kKindFloat));
    float out[4];
    // The position counts over the whole sheet and not within the kind, so 2 is _B here, behind _F
    // at 0 and _A at 1.
    sheet.GetVectorAt(2, out);
    EXPECT_FLOAT_EQ(7.0f, out[2]);
    EXPECT_FLOAT_EQ(9.0f, sheet.GetFloatAt(0));
}

// GetFloats exposes the stored, converted numbers, while GetFloatAt and GetVectorAt undo the
// conversion. Code that mixes the two on a colour property sees different values.
TEST_F(ShaderPropertySheetTests, ColoursAreStoredLinearInLinearColourSpaceAndReadBackAsSet)
{
    settings->m_ActiveColorSpace = 1;
    struct Case
    {
        float value, stored;
    };
    // The cases cover each branch of the curve. 0.02 lies on the straight part and is divided by
    // 12.92, 0.5 gives ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214, 1 maps to itself, and 2 lies above
    // the standard range and uses the plain power 2.2, about 4.59.
    for (const Case& c : {Case {0.5f, 0.21404114f}, Case {1.0f, 1.0f}, Case {2.0f, std::pow(2.0f, 2.2f)}, Case {0.02f, 0.02f / 12.92f}})
    {
        // A new sheet per case keeps _Tint at index 0 with the flag given on its first write.
        ShaderPropertySheet colours;
        colours.SetFloat(ID("_Tint"), c.value, ShaderPropertySheet::kFlagSRGBColor);
        int count = 0;
        EXPECT_NEAR(c.stored, colours.GetFloats(ID("_Tint"), &count)[0], 1e-5f) << c.value;
        EXPECT_NEAR(c.value, colours.GetFloatAt(0), 1e-5f) << c.value;
    }
    // A colour vector's alpha is never converted; later writes keep the colour flag.
    const float colour[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    sheet.SetVector(ID("_Color"), colour, ShaderPropertySheet::kFlagSRGBColor);
    // This second write passes no flag, yet the value must still be converted, because the
    // property's descriptor remembers that it is a colour.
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
    // A new sheet is needed because conversion happens when a value is set. Values already stored
    // in the other sheet were converted under the linear setting.
    ShaderPropertySheet gamma;
    gamma.SetFloat(ID("_Tint"), 0.5f, ShaderPropertySheet::kFlagSRGBColor);
    EXPECT_FLOAT_EQ(0.5f, gamma.GetFloats(ID("_Tint"), &count)[0]);
    // The descriptor bit records what the property is, not whether its present value was
    // converted, so it is set in gamma space too.
    EXPECT_NE(0u, gamma.GetDescriptorAt(0) & ShaderPropertySheet::kDescriptorSRGB);
}

// Two limits apply in turn: no array is longer than 1023 elements, and a later write can't grow an
// array past the length of its first write. Each write that is cut logs one message.
TEST_F(ShaderPropertySheetTests, ArraysAreCappedAtTheMaximumAndAtTheirFirstLength)
{
    ScopedLogCapture log;
    std::vector<float> ones(2000, 1.0f), twos(2000, 2.0f), threes(10, 3.0f);
    // SetArray returns the index of the property, which stays usable below because no float or
    // earlier kind is inserted before it in the meantime.
    const int position = sheet.SetArray(ID("_Weights"), ShaderPropertySheet::kKindFloat, ones.data(), 2000);
    EXPECT_EQ(1023, sheet.GetArrayLengthAt(position));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ("Property (_Weights) exceeds maximum allowed array size (2000). Cap to (1023).", log.Messages()[0]);
    // 1100 is above the maximum, so it is cut to 1023 and logged once. The cut length then equals
    // the existing one, so the second limit adds no message.
    sheet.SetArray(ID("_Weights"), ShaderPropertySheet::kKindFloat, twos.data(), 1100);
    EXPECT_EQ(2u, log.Count());
    // A shorter write overwrites the leading elements and leaves the length and the tail alone.
    // Elements 0 to 9 become 3, while 10 to 1022 keep the 2 from the write before.
    sheet.SetArray(ID("_Weights"), ShaderPropertySheet::kKindFloat, threes.data(), 10);
    EXPECT_EQ(2u, log.Count());
    const float* values = reinterpret_cast<const float*>(sheet.GetValueData(position));
    EXPECT_FLOAT_EQ(3.0f, values[9]);
    EXPECT_FLOAT_EQ(2.0f, values[10]);
    EXPECT_FLOAT_EQ(2.0f, values[1022]);
    // A length of zero is refused with -1 even for a name that exists, and it logs nothing, as the
    // count of three further down confirms.
    EXPECT_EQ(-1, sheet.SetArray(ID("_Weights"), ShaderPropertySheet::kKindFloat, threes.data(), 0));

    // Null data with a length reserves the array: five vectors exist from here on, and that length
    // is the limit for the next write.
    const int small = sheet.SetArray(ID("_Few"), ShaderPropertySheet::kKindVector, nullptr, 5);
    sheet.SetArray(ID("_Few"), ShaderPropertySheet::kKindVector, ones.data(), 10);
    ASSERT_EQ(3u, log.Count());
    EXPECT_EQ("Property (_Few) exceeds previous array size (10 vs 5). Cap to previous size.", log.Messages()[2]);
    EXPECT_EQ(5, sheet.GetArrayLengthAt(small));
    // Lengths count vectors, not floats. Five vectors hold 5 * 4 = 20 floats, so index 19 is the
    // last one and shows that the capped write filled the whole array.
    EXPECT_FLOAT_EQ(1.0f, reinterpret_cast<const float*>(sheet.GetValueData(small))[19]);
}

// A normal write looks the name up first and overwrites what it finds. The force flag makes the
// setter append instead, so a caller who uses it must know the name is new or accept duplicates.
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

// The sheet holds several kinds of property, so that the kind boundaries, names, descriptors and
// values all have something to lose in the round trip.
TEST_F(ShaderPropertySheetTests, TheFlatCopyReadsBackAsTheSameSheet)
{
    const float v[4] = {1, 2, 3, 4};
    float m[16] = {};
    m[0] = m[5] = m[10] = m[15] = 2.0f;
    sheet.SetVector(ID("_Color"), v);
    sheet.SetMatrix(ID("_Shape"), m);
    sheet.SetFloat(ID("_Cutoff"), 0.5f);
    sheet.SetBuffer(ID("_Points"), 77u);
    sheet.AddTexture(ID("_MainTex"));
    sheet.ComputeHash();
    EXPECT_NE(0u, sheet.GetHash());
    // The caller allocates the block, and GetSerializedSize must be asked after the last change,
    // since WriteToBuffer gets only a pointer and no length to check against.
    std::vector<uint8_t> block(sheet.GetSerializedSize());
    sheet.WriteToBuffer(block.data());

    ShaderPropertySheet view;
    view.ReadFromBuffer(block.data(), block.size());
    ASSERT_EQ(sheet.GetPropertyCount(), view.GetPropertyCount());
    // The loop runs up to and including kKindCount, because the begin table has one more entry
    // that marks the end of the last kind.
    for (int kind = 0; kind <= ShaderPropertySheet::kKindCount; ++kind)
        EXPECT_EQ(sheet.GetKindBegin(kind), view.GetKindBegin(kind));
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
    {
        EXPECT_EQ(sheet.GetNameAt(i), view.GetNameAt(i));
        EXPECT_EQ(sheet.GetDescriptorAt(i), view.GetDescriptorAt(i));
    }
    // The hashes travel inside the block and are equal before any recomputation. Recomputing them
    // afterwards must give the same number, which shows that they depend on contents and not on
    // where the data lies.
    EXPECT_EQ(sheet.GetHash(), view.GetHash());
    EXPECT_EQ(sheet.GetLayoutHash(), view.GetLayoutHash());
    view.ComputeHash();
    EXPECT_EQ(sheet.GetHash(), view.GetHash());
    int count = 0;
    // Element 5 is the second diagonal entry of the 4 by 4 matrix, and the count is given in
    // floats, so a single matrix reports 16.
    EXPECT_FLOAT_EQ(2.0f, view.GetFloats(ID("_Shape"), &count)[5]);
    EXPECT_EQ(16, count);

    // A damaged block gives an empty sheet.
    std::vector<uint8_t> damaged(block);
    const int32_t backwards = 9;
    // Overwriting the four bytes at byte 8 with 9 makes the block contradict itself. The reader
    // has to notice that and leave the sheet empty instead of indexing with the bad number.
    std::memcpy(damaged.data() + 8, &backwards, 4);
    ShaderPropertySheet refused;
    refused.ReadFromBuffer(damaged.data(), damaged.size());
    EXPECT_TRUE(refused.IsEmpty());
    // The same good block cut to 20 bytes must be refused as well, so the size passed in limits
    // what is read.
    refused.ReadFromBuffer(block.data(), 20);
    EXPECT_TRUE(refused.IsEmpty());

    // A changed value changes the full hash but not the layout hash.
    const uint32_t layout = sheet.GetLayoutHash(), full = sheet.GetHash();
    sheet.SetFloat(ID("_Cutoff"), 0.25f);
    sheet.ComputeHash();
    EXPECT_EQ(layout, sheet.GetLayoutHash());
    EXPECT_NE(full, sheet.GetHash());
}

// Each record keeps three positions for its companion vectors: entry 0 for _ST, 1 for _TexelSize
// and 2 for _HDR. To get a sheet index, add the begin of the vector kind, which moves whenever a
// float is inserted.
TEST_F(ShaderPropertySheetTests, ATexturesRecordPointsAtItsAuxiliaryVectorsFromTheFirstVector)
{
    const float v[4] = {0, 0, 0, 1};
    // This ordinary vector comes first so that the texture's companions don't start at position 0,
    // where a missing offset would go unnoticed.
    sheet.SetVector(ID("_Color"), v);
    ShaderPropertySheet::TextureBindingRecord definition;
    definition.expectedDimension = kTexDim2D;
    definition.defaultNameID = ID("white");
    sheet.AddTexture(ID("_MainTex"), &definition);
    // A float in front moves every vector by one, not their positions from the first vector.
    sheet.SetFloat(ID("_Cutoff"), 0.5f);
    // The record is fetched after the last insertion, so the pointer can't refer to storage that
    // has since moved.
    const ShaderPropertySheet::TextureBindingRecord* record = sheet.GetTexture(ID("_MainTex"));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(ID("white"), record->defaultNameID);
    const int vectors = sheet.GetKindBegin(ShaderPropertySheet::kKindVector);
    EXPECT_EQ(sheet.FindPropertyIndex(ID("_MainTex_ST"), ShaderPropertySheet::kKindVector), vectors + record->auxiliary[0]);
    EXPECT_EQ(sheet.FindPropertyIndex(ID("_MainTex_HDR"), ShaderPropertySheet::kKindVector), vectors + record->auxiliary[2]);
    EXPECT_TRUE(sheet.IsAuxiliary(ID("_MainTex_TexelSize")));
    EXPECT_FALSE(sheet.IsAuxiliary(ID("_Color")));
    // Copying a vector carries its auxiliary mark.
    ShaderPropertySheet copy;
    // Only the vector is copied, without its texture, so the mark has to come from the vector's
    // own descriptor.
    copy.CopyVectorFrom(sheet, sheet.FindPropertyIndex(ID("_MainTex_ST"), ShaderPropertySheet::kKindVector));
    EXPECT_TRUE(copy.IsAuxiliary(ID("_MainTex_ST")));
}

// A mismatch is an error message, not a refusal: the record takes the new texture and dimension
// either way. The check compares the dimension the property declared with the one passed in.
TEST_F(ShaderPropertySheetTests, ATextureOfAnotherDimensionIsBoundAndReported)
{
    struct Case
    {
        int declared;
        uint32_t texture;
        int dimension;
        const char* error;
    };
    // The third case has texture ID 0 but a real dimension and is still reported, so a dimension
    // of 0 is what skips the check, not a missing ID. The declared value 1 in the last case
    // accepts any dimension.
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
        ShaderPropertySheet::TextureBindingRecord definition;
        definition.expectedDimension = c.declared;
        slots.AddTexture(ID("_Slot"), &definition);
        // The capture is created within the loop, so each case counts only its own messages.
        ScopedLogCapture logs;
        TextureID texture;
        texture.m_ID = c.texture;
        slots.SetTextureProperty(ID("_Slot"), texture, c.dimension);
        const ShaderPropertySheet::TextureBindingRecord* record = slots.GetTexture(ID("_Slot"));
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
    // The setter adds the missing property itself with an expected dimension of 1, so there is
    // nothing for the 3D texture to contradict.
    sheet.SetTextureProperty(ID("_Fresh"), texture, kTexDim3D);
    EXPECT_TRUE(logs.Errors().empty());
}

// The fallback matters only when the property does not exist yet. The first write turns {1, 1, 0,
// 0} into {1, 1, 5, 0}; the second starts from that, so the 5 survives and the result is {3, 1, 5,
// 0}.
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

// The merge goes by name: _Color and _MainTex are in both sheets and take the block's values,
// _Cutoff exists only in the target and stays, and _Glow exists only in the block and is added.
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
    block.SetTextureProperty(ID("_MainTex"), replaced, kTexDim2D, 0, true);
    sheet.SetValuesFrom(block);
    EXPECT_EQ(1, sheet.GetTexture(ID("_MainTex"))->multisampled);
    sheet.SetTextureProperty(ID("_MainTex"), original, kTexDim2D);
    EXPECT_EQ(0, sheet.GetTexture(ID("_MainTex"))->multisampled);
    // The block itself is left as it was.
    EXPECT_EQ(nullptr, block.GetFloats(ID("_Cutoff"), &count));
}

// Views a record as nine 32-bit words so that a test can compare it whole. The order is texture,
// dimension, expected dimension, extra, multisampled, default name and the three companion
// positions. The record must be present and no larger than 36 bytes, or the copy would overrun the
// vector.
std::vector<int> RecordWords(const ShaderPropertySheet::TextureBindingRecord* record)
{
    std::vector<int> words(9);
    std::memcpy(words.data(), record, sizeof(*record));
    return words;
}

// Returns the values as stored, without undoing a colour conversion. A missing property yields an
// empty vector, so a test can check for absence in the same way as for contents.
std::vector<float> Floats(const ShaderPropertySheet& sheet, int nameID)
{
    int count = 0;
    const float* values = sheet.GetFloats(nameID, &count);
    return values != nullptr ? std::vector<float>(values, values + count) : std::vector<float>();
}

// An unbound record reads {0, 0, 1, 0, 0, -1, -1, -1, -1}: no texture, any dimension accepted, and
// -1 for the default name and the companions it does not have.
TEST_F(ShaderPropertySheetTests, ANewTextureStartsUnboundAndADefinitionGivesItsDimensionAndDefault)
{
    ShaderPropertySheet plain;
    plain.SetTextureProperty(ID("_Plain"), TextureID(), 0);
    // The plain setter makes no auxiliary vectors.
    EXPECT_EQ(1, plain.GetPropertyCount());
    EXPECT_EQ((std::vector<int> {0, 0, 1, 0, 0, -1, -1, -1, -1}), RecordWords(plain.GetTexture(ID("_Plain"))));
    plain.SetTextureProperty(ID("_Plain"), TextureID(8), kTexDim3D, 5);
    EXPECT_EQ((std::vector<int> {8, kTexDim3D, 1, 5, 0, -1, -1, -1, -1}), RecordWords(plain.GetTexture(ID("_Plain"))));

    ShaderPropertySheet::TextureBindingRecord definition;
    // Texture, current dimension and extra are filled in on purpose to show that AddTexture
    // ignores them. Only the expected dimension and the default name are taken over.
    definition.texture = TextureID(99);
    definition.dimension = kTexDim3D;
    definition.expectedDimension = kTexDimCube;
    definition.extra = 4;
    definition.defaultNameID = ID("grey");
    // AddTexture returns the byte offset of the record's value, not the property's index as
    // SetArray does.
    const int offset = sheet.AddTexture(ID("_Cube"), &definition);
    EXPECT_EQ(sheet.FindValueOffset(ID("_Cube"), ShaderPropertySheet::kKindTexture), offset);
    const std::vector<int> words = RecordWords(sheet.GetTexture(ID("_Cube")));
    EXPECT_EQ((std::vector<int> {0, 0, kTexDimCube, 0, 0, ID("grey")}), std::vector<int>(words.begin(), words.begin() + 6));
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), Floats(sheet, ID("_Cube_ST")));
    EXPECT_EQ((std::vector<float> {1, 1, 1, 1}), Floats(sheet, ID("_Cube_TexelSize")));
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), Floats(sheet, ID("_Cube_HDR")));
    // Asking again finds the same record.
    EXPECT_EQ(offset, sheet.GetOrAddTexture(ID("_Cube")));
    // The four are the texture and its three companion vectors. A repeated request must not add a
    // second set.
    EXPECT_EQ(4, sheet.GetPropertyCount());
}

// A name record can replace the companion names one by one. Entries left alone fall back to the
// texture's name plus a suffix, so _MaskTiling replaces _Mask_ST while _Mask_TexelSize is still
// derived.
TEST_F(ShaderPropertySheetTests, AuxiliaryVectorsTakeTheNamesTheCallerGives)
{
    ShaderPropertySheet::TextureNameRecord names(ID("_Mask"));
    names.auxNameIDs[ShaderPropertySheet::kAuxScaleOffset] = ID("_MaskTiling");
    const float texel[4] = {0.5f, 0.25f, 2, 4};
    sheet.SetTextureIDAndSize(names, TextureID(3), texel);
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), Floats(sheet, ID("_MaskTiling")));
    EXPECT_TRUE(sheet.IsAuxiliary(ID("_MaskTiling")));
    EXPECT_TRUE(Floats(sheet, ID("_Mask_ST")).empty());
    EXPECT_EQ((std::vector<float> {0.5f, 0.25f, 2, 4}), Floats(sheet, ID("_Mask_TexelSize")));
    // The derived name is only made when asked for, as a vector of its own.
    const int derived = sheet.AddTextureAuxVector(ID("_Mask"), -1, "_ST");
    EXPECT_EQ(sheet.FindPropertyIndex(ID("_Mask_ST"), ShaderPropertySheet::kKindVector), sheet.GetKindBegin(ShaderPropertySheet::kKindVector) + derived);
    EXPECT_TRUE(sheet.IsAuxiliary(ID("_Mask_ST")));
}

// The setter has no dimension argument and assumes 2D. With ID 0 it also ignores the texel size
// passed in and resets that vector to ones, so no stale size outlives the texture.
TEST_F(ShaderPropertySheetTests, TheIDAndSizeSetterBinds2DAndClearsWithoutAnID)
{
    ScopedLogCapture logs;
    const float texel[4] = {0.5f, 0.25f, 2, 4};
    sheet.SetTextureIDAndSize(ID("_Lookup"), TextureID(6), texel);
    EXPECT_EQ(6u, sheet.GetTexture(ID("_Lookup"))->texture.m_ID);
    EXPECT_EQ(kTexDim2D, sheet.GetTexture(ID("_Lookup"))->dimension);
    EXPECT_EQ((std::vector<float> {0.5f, 0.25f, 2, 4}), Floats(sheet, ID("_Lookup_TexelSize")));
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), Floats(sheet, ID("_Lookup_HDR")));
    sheet.SetTextureIDAndSize(ID("_Lookup"), TextureID(), texel);
    EXPECT_EQ(0u, sheet.GetTexture(ID("_Lookup"))->texture.m_ID);
    EXPECT_EQ(0, sheet.GetTexture(ID("_Lookup"))->dimension);
    EXPECT_EQ((std::vector<float> {1, 1, 1, 1}), Floats(sheet, ID("_Lookup_TexelSize")));
    EXPECT_TRUE(logs.Errors().empty());
}

// The binding carries texel size and HDR values along with the texture, so one call updates the
// record and two vectors. Null puts all of them back to their unbound defaults.
TEST_F(ShaderPropertySheetTests, APreparedBindingIsBoundWithItsVectorsAndNullClearsIt)
{
    ShaderPropertySheet::PreparedTextureBinding binding;
    binding.texture = TextureID(12);
    binding.dimension = kTexDimCube;
    binding.extra = 9;
    binding.multisampled = 1;
    const float texel[4] = {0.125f, 0.125f, 8, 8}, hdr[4] = {5, 1, 0, 1};
    std::copy(texel, texel + 4, binding.texelSize);
    std::copy(hdr, hdr + 4, binding.hdr);
    sheet.SetTextureBindingRecord(ID("_Probe"), &binding);
    const std::vector<int> words = RecordWords(sheet.GetTexture(ID("_Probe")));
    EXPECT_EQ((std::vector<int> {12, kTexDimCube, 1, 9, 1}), std::vector<int>(words.begin(), words.begin() + 5));
    EXPECT_EQ((std::vector<float> {0.125f, 0.125f, 8, 8}), Floats(sheet, ID("_Probe_TexelSize")));
    EXPECT_EQ((std::vector<float> {5, 1, 0, 1}), Floats(sheet, ID("_Probe_HDR")));
    sheet.SetTextureBindingRecord(ID("_Probe"), nullptr);
    const std::vector<int> cleared = RecordWords(sheet.GetTexture(ID("_Probe")));
    // Clearing also resets extra and multisampled, while the property itself stays in the sheet.
    EXPECT_EQ((std::vector<int> {0, 0, 1, 0, 0}), std::vector<int>(cleared.begin(), cleared.begin() + 5));
    EXPECT_EQ((std::vector<float> {1, 1, 1, 1}), Floats(sheet, ID("_Probe_TexelSize")));
    EXPECT_EQ((std::vector<float> {1, 1, 0, 0}), Floats(sheet, ID("_Probe_HDR")));
}

// Unlike AddTexture, this setter keeps the binding fields of the record it is given, and the
// companion positions stay at -1 as supplied.
TEST_F(ShaderPropertySheetTests, ACompleteRecordIsCopiedAsItIs)
{
    ShaderPropertySheet::TextureBindingRecord record;
    record.texture = TextureID(4);
    record.dimension = kTexDim3D;
    record.expectedDimension = kTexDim3D;
    record.extra = 2;
    record.multisampled = 1;
    record.defaultNameID = ID("black");
    sheet.SetTextureRecord(ID("_Volume"), record);
    const std::vector<int> words = RecordWords(sheet.GetTexture(ID("_Volume")));
    EXPECT_EQ((std::vector<int> {4, kTexDim3D, kTexDim3D, 2, 1, ID("black"), -1, -1, -1}), words);
}

// The companions are found through the source's record and not by suffix, so the custom name
// _GrabSize comes along. Their positions are worked out afresh for the target, whose vectors are
// laid out differently.
TEST_F(ShaderPropertySheetTests, CopyingATextureBringsItsAuxiliaryVectorsUnderTheSourcesNames)
{
    ShaderPropertySheet source;
    ShaderPropertySheet::TextureNameRecord names(ID("_Grab"));
    names.auxNameIDs[ShaderPropertySheet::kAuxTexelSize] = ID("_GrabSize");
    const float texel[4] = {0.5f, 0.5f, 2, 2};
    source.SetTextureProperty(ID("_Grab"), TextureID(21), kTexDim2D, 3);
    source.SetTextureAuxVector(names, ShaderPropertySheet::kAuxTexelSize, texel);
    const float scale[2] = {1, -1}, offset[2] = {0, 1};
    source.SetTextureScaleOffset(names, scale, offset);

    // A float in front of the vectors here must not break the copied positions.
    sheet.SetFloat(ID("_Cutoff"), 0.5f);
    sheet.CopyTextureFrom(ID("_Grab"), source);
    const ShaderPropertySheet::TextureBindingRecord* copied = sheet.GetTexture(ID("_Grab"));
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(21u, copied->texture.m_ID);
    EXPECT_EQ(3, copied->extra);
    EXPECT_EQ((std::vector<float> {0.5f, 0.5f, 2, 2}), Floats(sheet, ID("_GrabSize")));
    EXPECT_TRUE(sheet.IsAuxiliary(ID("_GrabSize")));
    EXPECT_EQ((std::vector<float> {1, -1, 0, 1}), Floats(sheet, ID("_Grab_ST")));
    const int vectors = sheet.GetKindBegin(ShaderPropertySheet::kKindVector);
    EXPECT_EQ(sheet.FindPropertyIndex(ID("_GrabSize"), ShaderPropertySheet::kKindVector), vectors + copied->auxiliary[1]);
    // Later writes reach the copied vector.
    sheet.SetTextureScaleOffsetComponent(ID("_Grab"), 3, 0.0f);
    // Component 3 is the second offset, so {1, -1, 0, 1} becomes {1, -1, 0, 0}. Because _Grab_ST
    // is found and changed in place, the other three values survive.
    EXPECT_EQ((std::vector<float> {1, -1, 0, 0}), Floats(sheet, ID("_Grab_ST")));
    // A texture the source lacks adds nothing.
    const int before = sheet.GetPropertyCount();
    sheet.CopyTextureFrom(ID("_Missing"), source);
    EXPECT_EQ(before, sheet.GetPropertyCount());
}

// Tiny rounding errors are snapped to exact 1 or 0, but only when both numbers of a pair are
// close. In the last case 0.5 is far from 0, so its partner 0.0000005 is stored untouched, while
// 1.00001 in the second case is already too far from 1.
TEST_F(ShaderPropertySheetTests, ScaleAndOffsetNearTheIdentityAreStoredExactly)
{
    struct Case
    {
        float scale[2], offset[2];
        std::vector<float> stored;
    };
    const Case cases[] = {
        {{1.0000005f, 0.9999995f}, {0, 0}, {1, 1, 0, 0}},
        {{1.00001f, 1}, {0, 0}, {1.00001f, 1, 0, 0}},
        {{2, 2}, {0.0000005f, -0.0000005f}, {2, 2, 0, 0}},
        {{2, 2}, {0.0000005f, 0.5f}, {2, 2, 0.0000005f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet tiles;
        tiles.SetTextureScaleOffset(ID("_Tiles"), c.scale, c.offset);
        // The comparison is exact on purpose, since a tolerance would hide whether the snapping
        // took place.
        EXPECT_EQ(c.stored, Floats(tiles, ID("_Tiles_ST"))) << c.scale[0];
    }
}

// Matching goes by texture ID alone. Only that ID is zeroed: the second sheet keeps its 2D
// dimension and its extra of 7, and _B with another texture is not touched.
TEST_F(ShaderPropertySheetTests, DroppingATextureLeavesItsPropertiesWithNone)
{
    ShaderPropertySheet other;
    sheet.SetTextureProperty(ID("_A"), TextureID(5), kTexDim2D);
    sheet.SetTextureProperty(ID("_B"), TextureID(6), kTexDim2D);
    other.SetTextureProperty(ID("_A"), TextureID(5), kTexDim2D, 7);
    for (ShaderPropertySheet* s : {&sheet, &other})
        s->RemoveTextureReferences(TextureID(5));
    EXPECT_EQ(0u, sheet.GetTexture(ID("_A"))->texture.m_ID);
    EXPECT_EQ(6u, sheet.GetTexture(ID("_B"))->texture.m_ID);
    EXPECT_EQ((std::vector<int> {0, kTexDim2D, 1, 7, 0, -1, -1, -1, -1}), RecordWords(other.GetTexture(ID("_A"))));
}

// CopyFrom replaces the target's sheet and does not merge into it. The copy starts with _Other,
// yet ends with _Time as its one property.
TEST_F(ShaderPropertySheetTests, AGlobalStateCopiesItsKeywordsSheetAndWords)
{
    ShaderGlobalState* state = CreateShaderGlobalState();
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(0u, state->word);
    EXPECT_EQ(1, state->flag);
    EXPECT_TRUE(state->properties.IsEmpty());
    state->word = 7;
    state->flag = 0;
    state->keywords.Enable(3);
    state->properties.SetFloat(ID("_Time"), 2.0f);
    ShaderGlobalState copy;
    copy.properties.SetFloat(ID("_Other"), 1.0f);
    copy.CopyFrom(*state);
    EXPECT_EQ(7u, copy.word);
    EXPECT_EQ(0, copy.flag);
    EXPECT_TRUE(copy.keywords.IsEnabled(3));
    EXPECT_EQ(1, copy.properties.GetPropertyCount());
    EXPECT_FLOAT_EQ(2.0f, copy.properties.GetFloatAt(0));
    // A state made by CreateShaderGlobalState is released through this matching call, whereas the
    // local copy is destroyed with its scope.
    DestroyShaderGlobalState(state);
    // The process's state holds the global sheet.
    EXPECT_EQ(&GetGlobalShaderProperties(), &GetShaderGlobalState().properties);
}
}
