/*
 * Checks which scale-offset values reach the built-ins and the per-draw sheet, and when a change
 * forces pending draws out. The nodes differ in their two lightmap indices and static batch count,
 * while a fake target records vectors, sheet entries and flushes.
 */
#include "Runtime/Camera/LightmapParameters.h"

#include "Runtime/Camera/PerDrawValueTargetTesting.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <gtest/gtest.h>

namespace
{
// The constants index the built-in arrays directly, so they must equal the positions the name
// tables give. The tables are built for this test and destroyed at its end.
TEST(LightmapParametersTests, IndicesAreThoseOfTheBuiltinNameTables)
{
    BuildBuiltinParamNameTables();
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam("zizav_LightmapST", &index));
    EXPECT_EQ(kBuiltinVecLightmapST, index);
    EXPECT_TRUE(FindBuiltinVectorParam("zizav_DynamicLightmapST", &index));
    EXPECT_EQ(kBuiltinVecDynamicLightmapST, index);
    EXPECT_TRUE(FindBuiltinMatrixParam("zizav_LightmapMatrix", &index));
    EXPECT_EQ(kBuiltinMatLightmapMatrix, index);
    DestroyBuiltinParamNameTables();
}

// The two scale-offsets share no component value, so a mix-up between them would show.
RenderNode Lightmapped(uint16_t index, uint16_t dynamicIndex, uint16_t staticBatchCount = 0)
{
    RenderNode node;
    node.lightmapIndex = index;
    node.dynamicLightmapIndex = dynamicIndex;
    node.lightmapST = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    node.dynamicLightmapST = Vector4f(2, 3, 4, 5);
    node.staticBatchSubMeshCount = staticBatchCount;
    return node;
}

TEST(LightmapParametersTests, LightmappedNodesTakeTheirScaleOffsetsAndTheOthersTheIdentityOnce)
{
    FakePerDrawTarget target;
    LightmapScaleOffsetState state;
    ResetLightmapScaleOffsetState(state, target);
    ExpectBuiltinVector(target.Vector(kBuiltinVecLightmapST), 1, 1, 0, 0);
    ExpectBuiltinVector(target.Vector(kBuiltinVecDynamicLightmapST), 1, 1, 0, 0);
    // Whether the node submitted the draws pending before it.
    const auto flushes = [&](const RenderNode& node) {
        target.pending = true;
        const int before = target.flushes;
        SetLightmapScaleOffset(state, node);
        return target.flushes != before;
    };
    // The reset left the identity in force, so nothing is flushed, and it wrote no sheet entry.
    EXPECT_FALSE(flushes(Lightmapped(0xFFFF, 0xFFFF)));
    EXPECT_TRUE(target.sheet.IsEmpty());
    // The dynamic index alone is enough for the node to use both of its vectors.
    EXPECT_TRUE(flushes(Lightmapped(0xFFFF, 1)));
    ExpectBuiltinVector(target.Vector(kBuiltinVecLightmapST), 0.5f, 0.25f, 0.1f, 0.2f);
    ExpectBuiltinVector(target.Vector(kBuiltinVecDynamicLightmapST), 2, 3, 4, 5);
    EXPECT_EQ(2, target.sheet.GetPropertyCount());
    // A statically batched node's combined mesh carries its lightmap coordinates.
    EXPECT_TRUE(flushes(Lightmapped(0, 0xFFFF, 2)));
    ExpectBuiltinVector(target.Vector(kBuiltinVecLightmapST), 1, 1, 0, 0);
    // 0xFFFE counts as no lightmap, and the batched node before it already restored the identity.
    EXPECT_FALSE(flushes(Lightmapped(0xFFFE, 0xFFFF)));
}

TEST(LightmapParametersTests, TheLightmapMatrixScalesAndOffsetsOnlyForALightmappedNode)
{
    FakePerDrawTarget target;
    SetLightmapMatrix(Lightmapped(3, 0xFFFF), target);
    // A reference into the target, so the checks after the second call read the new matrix.
    const Matrix4x4f& m = target.builtins.matrices[kBuiltinMatLightmapMatrix];
    EXPECT_FLOAT_EQ(0.5f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.25f, m.Get(1, 1));
    EXPECT_FLOAT_EQ(0.1f, m.Get(0, 3));
    EXPECT_FLOAT_EQ(0.2f, m.Get(1, 3));
    EXPECT_FLOAT_EQ(1.0f, m.Get(2, 2));
    EXPECT_EQ(1, target.sheet.GetPropertyCount());
    // A static batch count of 1 is enough to bring the identity back.
    SetLightmapMatrix(Lightmapped(3, 0xFFFF, 1), target);
    EXPECT_FLOAT_EQ(1.0f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.0f, m.Get(0, 3));
}
}
