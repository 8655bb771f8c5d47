/*
 * Checks the lightmap parameters against a fake draw target and plain built-in and keyword
 * structures. Two tests compare the hard-coded built-in indices with the name tables, which they
 * build and destroy themselves. The others feed nodes or packed indices through the setters and
 * read back the stored vectors, matrix, texture slots and keywords. The scale-offset test also
 * counts flushes, because its state depends on the order in which nodes arrive.
 */
#include "Runtime/Camera/lights/LightmapParameters.h"

#include "Runtime/Camera/drawing/PerDrawValueTargetTesting.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
TEST(LightmapParametersTests, IndicesAreThoseOfTheBuiltinNameTables)
{
    BuildBuiltinParamNameTables();
    // Starts at a value no built-in has, so a failed lookup cannot pass as a match.
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam("zizav_LightmapST", &index));
    EXPECT_EQ(kBuiltinVecLightmapST, index);
    EXPECT_TRUE(FindBuiltinVectorParam("zizav_DynamicLightmapST", &index));
    EXPECT_EQ(kBuiltinVecDynamicLightmapST, index);
    EXPECT_TRUE(FindBuiltinMatrixParam("zizav_LightmapMatrix", &index));
    EXPECT_EQ(kBuiltinMatLightmapMatrix, index);
    DestroyBuiltinParamNameTables();
}

// The two scale-offsets share no component, so a mix-up of baked and realtime values would show in
// the expectations.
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
        // Set again before each node, so that there is always something to submit and the flush
        // count can tell whether this node did it.
        target.pending = true;
        const int before = target.flushes;
        SetLightmapScaleOffset(state, node);
        return target.flushes != before;
    };
    // The reset left the identity in force, so a node without lightmaps neither flushes nor adds
    // to the sheet.
    EXPECT_FALSE(flushes(Lightmapped(0xFFFF, 0xFFFF)));
    EXPECT_TRUE(target.sheet.IsEmpty());
    // A realtime index alone brings in both scale-offsets, the baked one included, hence the two
    // properties on the sheet.
    EXPECT_TRUE(flushes(Lightmapped(0xFFFF, 1)));
    ExpectBuiltinVector(target.Vector(kBuiltinVecLightmapST), 0.5f, 0.25f, 0.1f, 0.2f);
    ExpectBuiltinVector(target.Vector(kBuiltinVecDynamicLightmapST), 2, 3, 4, 5);
    EXPECT_EQ(2, target.sheet.GetPropertyCount());
    // A statically batched node's combined mesh carries its lightmap coordinates.
    EXPECT_TRUE(flushes(Lightmapped(0, 0xFFFF, 2)));
    ExpectBuiltinVector(target.Vector(kBuiltinVecLightmapST), 1, 1, 0, 0);
    // 0xFFFE is the lowest index that means no lightmap. The identity is already in force after
    // the batched node, so nothing is sent.
    EXPECT_FALSE(flushes(Lightmapped(0xFFFE, 0xFFFF)));
}

TEST(LightmapParametersTests, TheLightmapMatrixScalesAndOffsetsOnlyForALightmappedNode)
{
    FakePerDrawTarget target;
    SetLightmapMatrix(Lightmapped(3, 0xFFFF), target);
    // A reference into the built-ins, so the expectations after the second SetLightmapMatrix call
    // read the new matrix through it.
    const Matrix4x4f& m = target.builtins.matrices[kBuiltinMatLightmapMatrix];
    EXPECT_FLOAT_EQ(0.5f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.25f, m.Get(1, 1));
    EXPECT_FLOAT_EQ(0.1f, m.Get(0, 3));
    EXPECT_FLOAT_EQ(0.2f, m.Get(1, 3));
    EXPECT_FLOAT_EQ(1.0f, m.Get(2, 2));
    EXPECT_EQ(1, target.sheet.GetPropertyCount());
    // The same index 3 with a batch count of 1 must restore the identity, which also shows that
    // the earlier scale and offset do not linger.
    SetLightmapMatrix(Lightmapped(3, 0xFFFF, 1), target);
    EXPECT_FLOAT_EQ(1.0f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.0f, m.Get(0, 3));
}
}

namespace
{
// The enum values are written by hand, so this catches a slot that moved in the name tables.
TEST(LightmapParametersTests, LightmapTextureSlotsAreThoseOfTheBuiltinNameTables)
{
    BuildBuiltinParamNameTables();
    const std::pair<const char*, int> slots[] = {{"zizav_Lightmap", kBuiltinTexLightmap}, {"zizav_LightmapInd", kBuiltinTexLightmapInd},
        {"zizav_DynamicLightmap", kBuiltinTexDynamicLightmap}, {"zizav_DynamicDirectionality", kBuiltinTexDynamicDirectionality}};
    for (const auto& [name, slot] : slots)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinTextureParam(name, &index)) << name;
        EXPECT_EQ(slot, index) << name;
    }
    DestroyBuiltinParamNameTables();
}

TEST(LightmapParametersTests, LightmapKeywordsAndTexturesFollowTheNodesIndices)
{
    LightmapRenderData lightmaps;
    // Each id names its list, entry and member: 202 is the directional texture of the second baked
    // entry, 301 the lightmap of the first realtime one.
    lightmaps.lightmapTextures = {{TextureID(101), TextureID(102), TextureID(103)}, {TextureID(201), TextureID(202), TextureID(203)}};
    lightmaps.realtimeLightmapTextures = {{TextureID(301), TextureID(302), TextureID(303)}};
    const int black = int(builtintex::GetBlackTextureID().m_ID);
    struct Case
    {
        const char* what;
        uint16_t baked, realtime;
        int mode;
        bool lightmapOn, directional, dynamicOn;
        int lightmap, lightmapInd, dynamic, dynamicDirection;
    };
    // -1: the slot keeps what it had.
    const Case cases[] = {
        {"none", 0xFFFE, 0xFFFF, 1, false, false, false, -1, -1, -1, -1},
        {"baked, directional", 1, 0xFFFF, 1, true, true, false, 201, 202, -1, -1},
        {"baked, plain", 0, 0xFFFF, 0, true, false, false, 101, 102, -1, -1},
        {"realtime, directional", 0xFFFF, 0, 1, false, true, true, -1, -1, 301, 302},
        {"realtime, plain", 0xFFFF, 0, 0, false, false, true, -1, -1, 301, -1},
        {"past the list", 5, 0xFFFF, 0, true, false, false, black, black, -1, -1},
    };
    for (const Case& c : cases)
    {
        lightmaps.lightmapsMode = c.mode;
        ShaderKeywordSet keywords;
        // Keywords of an earlier node go when this one has none.
        keywords.Enable(kKeywordLightmapOn);
        keywords.Enable(kKeywordDirLightmapCombined);
        keywords.Enable(kKeywordDynamicLightmapOn);
        BuiltinShaderParamValues builtins;
        // Marks the slots with -1 so that one SetupLightmaps did not write can be told from one
        // bound to black.
        for (int slot : {kBuiltinTexLightmap, kBuiltinTexLightmapInd, kBuiltinTexDynamicLightmap, kBuiltinTexDynamicDirectionality})
            builtins.textures[slot][0] = -1;
        // Packed as the nodes do it, baked index in the low half and realtime in the high half.
        SetupLightmaps(&lightmaps, uint32_t(c.baked) | (uint32_t(c.realtime) << 16), keywords, builtins);
        EXPECT_EQ(c.lightmapOn, keywords.IsEnabled(kKeywordLightmapOn)) << c.what;
        EXPECT_EQ(c.directional, keywords.IsEnabled(kKeywordDirLightmapCombined)) << c.what;
        EXPECT_EQ(c.dynamicOn, keywords.IsEnabled(kKeywordDynamicLightmapOn)) << c.what;
        EXPECT_EQ(c.lightmap, builtins.textures[kBuiltinTexLightmap][0]) << c.what;
        EXPECT_EQ(c.lightmapInd, builtins.textures[kBuiltinTexLightmapInd][0]) << c.what;
        EXPECT_EQ(c.dynamic, builtins.textures[kBuiltinTexDynamicLightmap][0]) << c.what;
        EXPECT_EQ(c.dynamicDirection, builtins.textures[kBuiltinTexDynamicDirectionality][0]) << c.what;
    }

    // Without lightmap settings nothing is lightmapped.
    ShaderKeywordSet keywords;
    keywords.Enable(kKeywordLightmapOn);
    BuiltinShaderParamValues builtins;
    // Packed 0 means index 0 for both kinds, so only the null lightmaps can turn the keyword off.
    SetupLightmaps(nullptr, 0, keywords, builtins);
    EXPECT_FALSE(keywords.IsEnabled(kKeywordLightmapOn));
    ClearLightmapKeywords(keywords);
    EXPECT_FALSE(keywords.IsEnabled(kKeywordDirLightmapCombined));
}
}
