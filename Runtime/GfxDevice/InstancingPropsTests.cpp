/*
 * Feeds hand-built program parameters through InstancingProps and checks the records, batch sizes
 * and name shapes that come out. Most tests go through the fixture's Build helper, while the
 * ordering test calls AddProperty on a bare vector. Capabilities are process-wide state: tests of
 * the run-time sized path set them first, and the fixture resets them after each test so that the
 * others start without that path.
 */
#include "Runtime/GfxDevice/InstancingProps.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace instancing_props_tests
{
int ID(const char* name)
{
    return ShaderLab::FastPropertyName(name).index;
}

class InstancingPropsTests : public ::testing::Test
{
protected:
    void TearDown() override { ResetInstancingCaps(); }

    // OpenGL ES 3.x capabilities: run-time sized arrays, counts raised to 32.
    static void UseArrayPathCaps(int bufferLimit, int instanceLimit)
    {
        // Renderer code 11 turns on run-time sized arrays and takes the instance limit from the
        // caps. The budget is bufferLimit cut to 65536, and a bufferLimit of 0 would leave the
        // path off.
        GraphicsCaps caps;
        caps.shaderCaps = kShaderCapsInstancing;
        caps.maxConstantBufferSize = bufferLimit;
        caps.gles.instancingLimitA = instanceLimit;
        InitializeInstancingCaps(caps, 11);
    }

    InstancingProps Build(const GpuProgramParameters& vertex)
    {
        // The program sits in slot 1 and the other five are null, which also exercises the
        // skipping of absent stages.
        const GpuProgramParameters* stages[6] = {nullptr, &vertex, nullptr, nullptr, nullptr, nullptr};
        InstancingProps props;
        props.Build(stages);
        return props;
    }
};

// A block of matrices and colours as the OpenGL ES device finds it: plain arrays at their offsets.
GpuProgramParameters MatricesAndColours(int count)
{
    GpuProgramParameters parameters;
    // One instance takes 64 + 64 + 16 = 144 bytes. The final 1 is the bind kind that Build treats
    // as instancing.
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_Props", count * 144, 1);
    parameters.AddMatrixParam("zizav_ObjectToWorldArray", 0, count, kShaderParamFloat, 4, 4, cb, -1, 1, nullptr);
    parameters.AddMatrixParam("zizav_WorldToObjectArray", count * 64, count, kShaderParamFloat, 4, 4, cb, -1, 1, nullptr);
    parameters.AddValueParam("_Color", count * 128, count, kShaderParamFloat, 4, cb, -1, nullptr);
    // This value is placed in no constant buffer; together with the texture it supplies the
    // entries that are not per instance.
    parameters.AddValueParam("_Tint", 0, 0, kShaderParamFloat, 4, -1, -1, nullptr);
    parameters.AddTextureParam("_MainTex", 0, 0, kTexDim2D, 0, nullptr);
    parameters.MakeReady();
    return parameters;
}

TEST_F(InstancingPropsTests, ArraysOfABlockBecomeRecordsInOffsetOrder)
{
    const InstancingProps props = Build(MatricesAndColours(16));
    // Fixed-size arrays: the smallest array bounds a batch.
    EXPECT_FALSE(props.IsArrayPath());
    EXPECT_EQ(16, props.GetMaxInstances());
    EXPECT_EQ((1u << kInstancedObjectToWorld) | (1u << kInstancedWorldToObject), props.GetBuiltinMask());
    ASSERT_EQ(1u, props.GetConstantBuffers().size());
    EXPECT_EQ(ID("ZizavInstancing_Props"), props.GetConstantBuffers()[0].id);
    EXPECT_EQ(16 * 144, props.GetConstantBuffers()[0].size);

    // Separate arrays do not lie back to back per instance: the matrices stay apart.
    const std::vector<InstancedPropertyRecord>& records = props.GetRecords();
    ASSERT_EQ(3u, records.size());
    const int kinds[3] = {kInstancedObjectToWorld, kInstancedWorldToObject, kInstancedOrdinary};
    // With 16 instances each matrix array fills 1024 bytes, so the second starts at 1024 and the
    // colours at 2048. Merging would need the second matrix at offset 64.
    const int offsets[3] = {0, 16 * 64, 16 * 128};
    const int strides[3] = {64, 64, 16};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(kinds[i], records[i].Kind()) << i;
        EXPECT_FALSE(records[i].IsMergedAway()) << i;
        EXPECT_EQ(offsets[i], records[i].offset) << i;
        EXPECT_EQ(strides[i], records[i].stride) << i;
        EXPECT_EQ(kInstancedFloat, records[i].Format()) << i;
    }
    EXPECT_EQ(kInstancedMatrix, records[0].Shape());
    EXPECT_EQ(16, records[0].components);
    EXPECT_EQ(kInstancedVector, records[2].Shape());
    ASSERT_EQ(1u, props.GetLastProperties().size());
    // The colour reaches furthest: 2048 + 16 = 2064, against 1024 + 64 = 1088 for the second
    // matrix.
    EXPECT_EQ(2, props.GetLastProperties()[0]);

    // The colour is per instance; the globals and the texture are not.
    EXPECT_EQ(kInstancedVector, props.FindPropertyShape(ID("_Color")));
    EXPECT_EQ(kInstancedNotPerInstance, props.FindPropertyShape(ID("_Tint")));
    EXPECT_EQ(kInstancedNotPerInstance, props.FindPropertyShape(ID("_MainTex")));
    // A name the program does not read gives -1, which differs from one it reads outside the
    // instancing buffers.
    EXPECT_EQ(-1, props.FindPropertyShape(ID("_Unread")));
}

TEST_F(InstancingPropsTests, ANonArrayValueWarnsAndDoesNotBoundTheBatch)
{
    GpuProgramParameters parameters;
    // 16 bytes for the single value and 64 colours of 16 bytes make 1040.
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_Props", 1040, 1);
    parameters.AddValueParam("_Single", 0, 0, kShaderParamFloat, 4, cb, -1, nullptr);
    parameters.AddValueParam("_Color", 16, 64, kShaderParamFloat, 4, cb, -1, nullptr);
    parameters.MakeReady();
    // Has to exist before Build, which logs the warning while it walks the buffer.
    ScopedLogCapture log;
    const InstancingProps props = Build(parameters);
    EXPECT_EQ(std::vector<std::string> {"Instancing: Ignore non-array property '_Single' declared in cb 'ZizavInstancing_Props'."}, log.Messages());
    // The single value has array size 0 and is skipped before the minimum is taken; otherwise the
    // limit would be 0.
    EXPECT_EQ(64, props.GetMaxInstances());
    ASSERT_EQ(1u, props.GetRecords().size());
    EXPECT_EQ(ID("_Color"), props.GetRecords()[0].nameID);
}

TEST_F(InstancingPropsTests, AProgramWithoutInstancingArraysIsNotInstanced)
{
    GpuProgramParameters parameters;
    const int cb = parameters.AddConstantBuffer("ZizavInstancing_Props", 16, 1);
    parameters.AddValueParam("_Single", 0, 0, kShaderParamFloat, 4, cb, -1, nullptr);
    // An ordinary buffer's arrays are not per instance.
    const int globals = parameters.AddConstantBuffer("Globals", 256, 0);
    // The array of 16 would give a batch of 16 if bind kind 0 were not filtered out.
    parameters.AddValueParam("_Colors", 0, 16, kShaderParamFloat, 4, globals, -1, nullptr);
    parameters.MakeReady();
    // Takes in the warning that _Single raises, which this test does not check.
    ScopedLogCapture log;
    const InstancingProps props = Build(parameters);
    // The one instancing buffer holds no array, so the limit never leaves its starting value of
    // -1.
    EXPECT_EQ(-1, props.GetMaxInstances());
    EXPECT_FALSE(props.CanInstance());
    EXPECT_TRUE(props.GetRecords().empty());
}

// A run-time sized block: one struct of placeholder size 2, bounded by the buffer budget and the
// caps' instance limit.
TEST_F(InstancingPropsTests, ARunTimeSizedStructIsBoundedByTheBudgetAndTheInstanceLimit)
{
    // The first case is bounded by the budget, 65440 / 96 = 681. In the second the instance limit
    // of 500 is lower. In the third the smaller buffer gives 16288 / 96 = 169.
    struct Case
    {
        int bufferLimit;
        int instanceLimit;
        int expected;
    };
    // 96-byte instances; the last property (the fade) lies at 96: (budget - 96) / 96.
    for (const Case& c : {Case {65536, 1000, 681}, Case {65536, 500, 500}, Case {16384, 1000, 169}})
    {
        // Has to run before Build, which reads the flags, the budget and the instance limit.
        UseArrayPathCaps(c.bufferLimit, c.instanceLimit);
        GpuProgramParameters parameters;
        // The struct starts at 16 and is declared with two elements of 96 bytes: 16 + 2 * 96 =
        // 208.
        const int cb = parameters.AddConstantBuffer("ZizavInstancing_PerDraw", 208, 1);
        // An array size other than 2 would turn the run-time sized path off, and the batch would
        // be bounded by that size instead.
        parameters.AddStructParam(cb, 0, "PerDraw", 16, 2, 96);
        parameters.AddMatrixParam("zizav_ObjectToWorldArray", 0, 0, kShaderParamFloat, 4, 4, cb, 0, 1, nullptr);
        parameters.AddValueParam("_Color", 64, 0, kShaderParamFloat, 4, cb, 0, nullptr);
        // The offset is relative to the struct, so the record's offset becomes 16 + 80 = 96.
        parameters.AddValueParam("zizav_LODFadeArray", 80, 0, kShaderParamHalf, 1, cb, 0, nullptr);
        parameters.MakeReady();
        const InstancingProps props = Build(parameters);
        EXPECT_TRUE(props.IsArrayPath());
        EXPECT_EQ(c.expected, props.GetMaxInstances()) << c.bufferLimit << " " << c.instanceLimit;
        ASSERT_EQ(3u, props.GetRecords().size());
        const InstancedPropertyRecord& fade = props.GetRecords()[2];
        EXPECT_EQ(kInstancedLODFade, fade.Kind());
        EXPECT_EQ(kInstancedHalf, fade.Format());
        // The stride is that of the struct, not the two bytes of the half itself.
        EXPECT_EQ(96, fade.stride);
        EXPECT_EQ(16 + 80, fade.offset);
        // The fade ends at 96 + 2 = 98, just past the colour, which ends at 16 + 64 + 16 = 96.
        EXPECT_EQ(2, props.GetLastProperties()[0]);
    }
}

TEST_F(InstancingPropsTests, APlainArrayTurnsTheRunTimeSizedPathOff)
{
    // These capabilities allow the run-time sized path, so the layout of the buffer alone turns it
    // off here.
    UseArrayPathCaps(65536, 1000);
    const InstancingProps props = Build(MatricesAndColours(8));
    EXPECT_FALSE(props.IsArrayPath());
    // The declared array size bounds the batch; the budget and the limit of 1000 play no part.
    EXPECT_EQ(8, props.GetMaxInstances());
}

TEST_F(InstancingPropsTests, PropertiesKeepTheirOrderAndRefuseTakenPlacesAndUnservedTypes)
{
    std::vector<InstancedPropertyRecord> records;
    // The zero before the offset is the stride, which makes AddProperty pack the values by their
    // size.
    ASSERT_NE(nullptr, InstancingProps::AddProperty(records, ID("_B"), 0, kShaderParamFloat, 1, 4, 0, 64));
    // Added second but at offset 16, so it has to end up ahead of _B at 64.
    ASSERT_NE(nullptr, InstancingProps::AddProperty(records, ID("_A"), 0, kShaderParamInt, 1, 2, 0, 16));
    // The buffer is compared before the offset, so offset 0 in buffer 1 still sorts after both
    // records of buffer 0.
    ASSERT_NE(nullptr, InstancingProps::AddProperty(records, ID("_C"), 1, kShaderParamHalf, 1, 1, 0, 0));
    // Offset 64 of buffer 0 belongs to _B, and a different name does not make the place free.
    EXPECT_EQ(nullptr, InstancingProps::AddProperty(records, ID("_D"), 0, kShaderParamFloat, 1, 1, 0, 64));
    // The place is free here; the refusal comes from the bool type, which has no format.
    EXPECT_EQ(nullptr, InstancingProps::AddProperty(records, ID("_E"), 0, kShaderParamBool, 1, 1, 0, 128));
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(ID("_A"), records[0].nameID);
    EXPECT_EQ(kInstancedInt, records[0].Format());
    // Two ints of four bytes each.
    EXPECT_EQ(8, records[0].stride);
    EXPECT_EQ(ID("_B"), records[1].nameID);
    EXPECT_EQ(ID("_C"), records[2].nameID);
    EXPECT_EQ(kInstancedHalf, records[2].Format());
    EXPECT_EQ(kInstancedScalar, records[2].Shape());
    // One half takes two bytes.
    EXPECT_EQ(2, records[2].stride);
}

// Built-in pairs in one struct merge into one record when the second begins where the first ends.
TEST_F(InstancingPropsTests, BuiltinPairsMergeOnlyWhenBackToBack)
{
    struct Case
    {
        const char *first, *second;
        int rows, columns, secondOffset, stride;
        bool merged;
        int mergedKind, mergedComponents;
    };
    // A four-float colour ends at 16 and a 4x4 float matrix at 64. A second value right there
    // merges, giving 4 + 2 = 6 and 16 + 16 = 32 components; a gap of 4 or 16 bytes keeps the two
    // apart.
    const Case cases[] = {
        {"zizav_SpriteRendererColorArray", "zizav_SpriteFlipArray", 1, 4, 16, 32, true, kInstancedSpriteColorFlip, 6},
        {"zizav_SpriteRendererColorArray", "zizav_SpriteFlipArray", 1, 4, 20, 32, false, 0, 0},
        {"zizav_ObjectToWorldArray", "zizav_WorldToObjectArray", 4, 4, 64, 128, true, kInstancedMatrices, 32},
        {"zizav_ObjectToWorldArray", "zizav_WorldToObjectArray", 4, 4, 80, 160, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        GpuProgramParameters parameters;
        const int cb = parameters.AddConstantBuffer("ZizavInstancing_Pairs", c.stride * 8, 1);
        // The array size of 8 gives a fixed-size block, as merging does not depend on the run-time
        // sized path.
        parameters.AddStructParam(cb, 0, "Pair", 0, 8, c.stride);
        parameters.AddMatrixParam(c.first, 0, 0, kShaderParamFloat, c.rows, c.columns, cb, 0, c.rows > 1 ? 1 : 0, nullptr);
        // The sprite flip has two components.
        parameters.AddMatrixParam(c.second, c.secondOffset, 0, kShaderParamFloat, c.rows, c.rows > 1 ? c.columns : 2, cb, 0, c.rows > 1 ? 1 : 0, nullptr);
        parameters.MakeReady();
        const InstancingProps props = Build(parameters);
        const std::vector<InstancedPropertyRecord>& records = props.GetRecords();
        // Merging adds a record and keeps both originals, hence three records instead of two.
        ASSERT_EQ(c.merged ? 3u : 2u, records.size()) << c.first << " " << c.secondOffset;
        if (!c.merged)
        {
            EXPECT_FALSE(records[0].IsMergedAway() || records[1].IsMergedAway());
            continue;
        }
        EXPECT_EQ(c.mergedKind, records[0].Kind());
        EXPECT_EQ(c.mergedComponents, records[0].components);
        EXPECT_EQ(-1, records[0].nameID);
        EXPECT_EQ(0, records[0].offset);
        EXPECT_EQ(c.stride, records[0].stride);
        // The originals follow the merged record, flagged so that a reader of the records can skip
        // them.
        EXPECT_TRUE(records[1].IsMergedAway());
        EXPECT_TRUE(records[2].IsMergedAway());
    }
}

TEST_F(InstancingPropsTests, APropertyBlockFitsWhenItsValuesArePerInstanceOrUnread)
{
    const InstancingProps props = Build(MatricesAndColours(4));
    const float colour[4] = {1, 0, 0, 1};
    // The contents do not matter, since the check looks at names and kinds and not at values.
    const float matrix[16] = {};
    struct Case
    {
        const char* what;
        // The lambdas capture nothing and so convert to plain function pointers; the two arrays
        // are passed in instead.
        void (*fill)(ShaderPropertySheet&, const float*, const float*);
        bool compatible;
    };
    // The texture case uses a name the program does not read and is still refused, because the
    // kind is tested before the name is looked up.
    const Case cases[] = {
        {"empty", [](ShaderPropertySheet&, const float*, const float*) {}, true},
        {"per-instance colour", [](ShaderPropertySheet& s, const float* c, const float*) { s.SetVector(ID("_Color"), c); }, true},
        {"unread value", [](ShaderPropertySheet& s, const float* c, const float*) { s.SetVector(ID("_Unread"), c); }, true},
        {"not per instance", [](ShaderPropertySheet& s, const float* c, const float*) { s.SetVector(ID("_Tint"), c); }, false},
        {"wrong shape", [](ShaderPropertySheet& s, const float*, const float* m) { s.SetMatrix(ID("_Color"), m); }, false},
        {"texture", [](ShaderPropertySheet& s, const float*, const float*) { s.SetTextureProperty(ID("_Other"), TextureID(3), kTexDim2D); }, false},
    };
    for (const Case& c : cases)
    {
        // A fresh sheet for each case keeps the values of one from affecting the next.
        ShaderPropertySheet block;
        c.fill(block, colour, matrix);
        EXPECT_EQ(c.compatible, props.IsPropertyBlockCompatible(block)) << c.what;
    }
}
} // namespace instancing_props_tests
