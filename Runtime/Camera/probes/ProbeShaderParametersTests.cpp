/*
 * Checks the probe uploads against a fake per-draw target that exposes its built-in values, its
 * sheet and a count of flushes. A test sets pending before a call to stand for a batch waiting to
 * be drawn, then reads the count to see whether the call broke that batch. Expected vectors are
 * worked out by hand from small distinct inputs, so a swapped component or a shifted index shows
 * up.
 */
#include "Runtime/Camera/probes/ProbeShaderParameters.h"

#include "Runtime/Camera/drawing/LODFadeParameters.h"
#include "Runtime/Camera/drawing/PerDrawValueTargetTesting.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
int VectorID(int index)
{
    return int(ShaderLab::kBuiltinTagVector | uint32_t(index));
}

// The per-draw sheet's value of a built-in vector; NaN when the sheet lacks it.
Vector4f SheetVector(const ShaderPropertySheet& sheet, int index)
{
    const int position = sheet.FindPropertyIndex(VectorID(index), ShaderPropertySheet::kKindVector);
    // NaN equals nothing, so a missing entry fails the comparison instead of passing for a zero.
    if (position < 0)
        return Vector4f(NAN, NAN, NAN, NAN);
    float v[4];
    sheet.GetVectorAt(position, v);
    return Vector4f(v[0], v[1], v[2], v[3]);
}

TEST(ProbeShaderParametersTests, IndicesAreThoseOfTheBuiltinNameTables)
{
    BuildBuiltinParamNameTables();
    // The entries with + 6 and + 3 check the far ends of runs the code fills by counting up from a
    // base index: 67 + 6 = 73 and 102 + 3 = 105.
    const struct
    {
        const char* name;
        int index;
    } vectors[] = {{"zizav_ProbesOcclusion", kBuiltinVecProbesOcclusion}, {"zizav_SHAr", kBuiltinVecSHAr}, {"zizav_SHC", kBuiltinVecSHAr + 6},
        {"zizav_SpecCube0_HDR", kBuiltinVecSpecCube0HDR}, {"zizav_SpecCube1_HDR", kBuiltinVecSpecCube1HDR},
        {"zizav_SpecCube1_ProbePosition", kBuiltinVecSpecCube1HDR + 3}, {"zizav_LODFade", kBuiltinVecLODFade}};
    for (const auto& entry : vectors)
    {
        // Starts at -1, which no expected index equals, so a lookup that leaves it untouched fails
        // the second check too.
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(entry.name, &index)) << entry.name;
        EXPECT_EQ(entry.index, index) << entry.name;
    }
    // The results of these two lookups are not checked; the -1 makes a failed one show in the
    // comparisons below.
    int cube0 = -1, cube1 = -1;
    FindBuiltinTextureParam("zizav_SpecCube0", &cube0);
    FindBuiltinTextureParam("zizav_SpecCube1", &cube1);
    EXPECT_EQ(kBuiltinTexSpecCube0, cube0);
    EXPECT_EQ(kBuiltinTexSpecCube1, cube1);
}

TEST(ProbeShaderParametersTests, CoefficientsArePackedIntoTheDeviceAndTheDrawSheet)
{
    FakePerDrawTarget target;
    ShaderKeywordSet keywords;
    SphericalHarmonicsL2 sh;
    // Gives the coefficients the values 1 to 27, nine per colour, so red's c0 is 1, green's is 10
    // and blue's is 19.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = float(i + 1);
    target.pending = true;
    SetSHParametersAfterFlush(target, keywords, sh, true);
    EXPECT_EQ(1, target.flushes);
    EXPECT_TRUE(keywords.IsEnabled(kKeywordLightProbeSH));
    // Red: (c3, c1, c2, c0 - c6) and (c4, c5, 3 c6, c7); blue's c8 is 27.
    ExpectBuiltinVector(target.Vector(kBuiltinVecSHAr), 4, 2, 3, 1 - 7);
    ExpectBuiltinVector(target.Vector(kBuiltinVecSHAr + 3), 5, 6, 21, 8);
    // The c8 of red, green and blue, followed by the constant 1.
    ExpectBuiltinVector(target.Vector(kBuiltinVecSHAr + 6), 9, 18, 27, 1);
    // One entry for each packed vector and nothing else.
    EXPECT_EQ(7, target.sheet.GetPropertyCount());
    EXPECT_FLOAT_EQ(18.0f, SheetVector(target.sheet, kBuiltinVecSHAr + 6).y);

    SHState state;
    // The keyword is still on from the upload above, so this shows that the reset turns it off.
    ResetSHState(state, target, keywords, 3);
    EXPECT_FALSE(keywords.IsEnabled(kKeywordLightProbeSH));
    ExpectBuiltinVector(target.Vector(kBuiltinVecSHAr), 0, 0, 0, 0);
    // The constant of the last vector stays 1 after a reset.
    ExpectBuiltinVector(target.Vector(kBuiltinVecSHAr + 6), 0, 0, 0, 1);
}

TEST(ProbeShaderParametersTests, ProbeOcclusionIgnoresChangesBelowTheThreshold)
{
    FakePerDrawTarget target;
    ProbeOcclusionState state;
    ResetProbeOcclusionState(state, target);
    target.pending = true;
    SetProbeOcclusion(state, Vector4f(1, 1, 1, 1));
    EXPECT_EQ(1, target.flushes);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbesOcclusion), 1, 1, 1, 1);
    EXPECT_FLOAT_EQ(1.0f, SheetVector(target.sheet, kBuiltinVecProbesOcclusion).w);
    // Another object 5e-6 away shares the value and the batch.
    target.pending = true;
    // The squared distance is about 2.5e-11, below the limit of 1e-10, so neither the flush count
    // nor the stored value moves.
    SetProbeOcclusion(state, Vector4f(1, 1, 1, 1 - 5e-6f));
    EXPECT_EQ(1, target.flushes);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbesOcclusion), 1, 1, 1, 1);
    // The batch is still pending, because the skipped call did not flush it. The change of 0.5 in
    // y is far over the threshold, so this call does.
    SetProbeOcclusion(state, Vector4f(1, 0.5f, 1, 1));
    EXPECT_EQ(2, target.flushes);
    ExpectBuiltinVector(target.Vector(kBuiltinVecProbesOcclusion), 1, 0.5f, 1, 1);
}

TEST(ProbeShaderParametersTests, ReflectionProbeBoxesCarryTheBlendOnTheFirstOnly)
{
    FakePerDrawTarget target;
    ReflectionProbeState state;
    const ReflectionProbeRecord defaults = MakeDefaultReflectionProbeRecord(TextureID(9), Vector4f(2, 1, 0, 1));
    ResetReflectionProbeState(state, target, 0, defaults);
    EXPECT_EQ(9, target.builtins.textures[kBuiltinTexSpecCube1][0]);
    EXPECT_EQ(kTexDimCube, target.builtins.textures[kBuiltinTexSpecCube1][1]);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), target.Vector(kBuiltinVecSpecCube0HDR + 1).x);
    // The reset reaches the built-ins only; the sheet gets its first entries from the update
    // below.
    EXPECT_EQ(0, target.sheet.GetPropertyCount());

    // Copying the defaults keeps their decode values and the second probe's texture, so only the
    // fields set below differ.
    ReflectionProbeRecord record = defaults;
    record.probes[0].boxCenter = Vector3f(1, 2, 3);
    record.probes[0].boxExtents = Vector3f(1, 1, 2);
    record.probes[0].texture = TextureID(11);
    record.probes[1].boxCenter = Vector3f(0, 0, 0);
    record.probes[1].boxExtents = Vector3f(4, 4, 4);
    record.probes[1].position[0] = 7;
    record.blend = 0.25f;
    target.pending = true;
    UpdateReflectionProbes(state, record);
    EXPECT_EQ(1, target.flushes);
    // Centre (1, 2, 3) plus extents (1, 1, 2) gives the maximum (2, 3, 5); minus them it gives the
    // minimum (0, 1, 1), whose w holds the blend of 0.25.
    ExpectBuiltinVector(target.Vector(kBuiltinVecSpecCube0HDR + 1), 2, 3, 5, 1);
    ExpectBuiltinVector(target.Vector(kBuiltinVecSpecCube0HDR + 2), 0, 1, 1, 0.25f);
    // The second probe's minimum has 1 in w, not the blend.
    ExpectBuiltinVector(target.Vector(kBuiltinVecSpecCube1HDR + 2), -4, -4, -4, 1);
    ExpectBuiltinVector(target.Vector(kBuiltinVecSpecCube1HDR + 3), 7, 0, 0, 0);
    EXPECT_EQ(11, target.builtins.textures[kBuiltinTexSpecCube0][0]);
    EXPECT_FLOAT_EQ(0.25f, SheetVector(target.sheet, kBuiltinVecSpecCube0HDR + 2).w);
    const ShaderPropertySheet::TextureBindingRecord* cube = target.sheet.GetTexture(int(ShaderLab::kBuiltinTagTexture | uint32_t(kBuiltinTexSpecCube0)));
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(11u, cube->texture.m_ID);
    EXPECT_EQ(kTexDimCube, cube->dimension);
    // The same record again sends nothing.
    target.pending = true;
    UpdateReflectionProbes(state, record);
    EXPECT_EQ(1, target.flushes);
}
}
