/*
 * Checks the built-in parameter tables from the outside: names to indices, indices back to base
 * names, and array sizes by index. The index numbers are written out as literals, so moving an
 * entry in a table breaks these tests. No test builds the tables before its first lookup, so they
 * rely on a lookup working at that point.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One lookup with its expected result. `index` is compared when `found` is true; the rows that
// must fail just carry 0.
struct LookupCase
{
    bool (*find)(const char*, int*);
    const char* name;
    bool found;
    int index;
};

// An array can be reached by its bare name or by element: zizav_WorldToShadow gives 6 and
// zizav_World2Shadow3 gives 6 + 3 = 9.
TEST(BuiltinShaderParamNames, LookupsFindBaseNamesAliasesAndArrays)
{
    const LookupCase cases[] = {
        {FindBuiltinMatrixInstanceParam, "_Object2World", true, 0},
        {FindBuiltinMatrixInstanceParam, "_World2Object", true, 1},
        {FindBuiltinMatrixInstanceParam, "zizav_MatrixVP", true, 5},
        {FindBuiltinVectorParam, "zizav_LightColor0", true, 0},
        {FindBuiltinVectorParam, "glstate_light2_position", true, 10},
        {FindBuiltinVectorParam, "glstate_light3_spotDirection", true, 19},
        {FindBuiltinVectorParam, "zizav_CameraWorldClipPlanes", true, 88},
        {FindBuiltinVectorParam, "zizav_MotionVectorsParams", true, 116},
        {FindBuiltinVectorParam, "_time", false, 0},
        {FindBuiltinMatrixParam, "zizav_WorldToShadow", true, 6},
        {FindBuiltinMatrixParam, "_LightMatrix0", true, 15},
        {FindBuiltinMatrixParam, "zizav_World2Shadow3", true, 9},
        {FindBuiltinMatrixParam, "glstate_matrix_projection", true, 0},
        {FindBuiltinTextureParam, "zizav_ProbeVolumeSH", true, 22},
        {FindBuiltinTextureParam, "grey", true, 4},
        {FindBuiltinTextureParam, "White", false, 0},
    };
    for (const LookupCase& c : cases)
    {
        // -1 is no table index, so the second check also proves that a failed lookup leaves the
        // output unwritten.
        int index = -1;
        EXPECT_EQ(c.found, c.find(c.name, &index)) << c.name;
        EXPECT_EQ(c.found ? c.index : -1, index) << c.name;
    }
}

// Index 6 opens an array of four matrices and reports 4, while 7 lies inside that array and
// reports 1.
TEST(BuiltinShaderParamNames, ArraySizesAreStoredAtTheArraysFirstIndex)
{
    EXPECT_EQ(4, GetBuiltinMatrixArraySize(6));
    EXPECT_EQ(1, GetBuiltinMatrixArraySize(7));
    EXPECT_EQ(8, GetBuiltinVectorArraySize(0));
    EXPECT_EQ(8, GetBuiltinVectorArraySize(24));
    EXPECT_EQ(4, GetBuiltinVectorArraySize(48));
    EXPECT_EQ(6, GetBuiltinVectorArraySize(88));
    EXPECT_EQ(1, GetBuiltinVectorArraySize(1));
}

TEST(BuiltinShaderParamNames, NamesOfIndicesAreTheBaseNames)
{
    int index = -1;
    // The alias leads to index 6, whose stored name is the base name with its element number, not
    // the alias that was asked for.
    ASSERT_TRUE(FindBuiltinMatrixParam("_World2Shadow", &index));
    EXPECT_STREQ("zizav_WorldToShadow0", GetBuiltinMatrixParamName(index));
    EXPECT_STREQ("zizav_MatrixNonJitteredVP", GetBuiltinMatrixParamName(21));
    // The counts themselves are the first indices past each table.
    EXPECT_STREQ("<noninit>", GetBuiltinMatrixParamName(22));
    EXPECT_STREQ("<noninit>", GetBuiltinVectorParamName(117));
    EXPECT_STREQ("<noninit>", GetBuiltinTextureParamName(23));
    EXPECT_STREQ("_Time", GetBuiltinVectorParamName(74));
}

// The round trip also catches duplicates: if two indices shared a base name, the lookup could
// return just one of them and the other would fail here.
TEST(BuiltinShaderParamNames, EveryBaseNameFindsItsOwnIndex)
{
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinVectorParam(GetBuiltinVectorParamName(i), &index));
        EXPECT_EQ(i, index);
    }
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinMatrixParam(GetBuiltinMatrixParamName(i), &index));
        EXPECT_EQ(i, index);
    }
    for (int i = 0; i < kBuiltinTextureCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(FindBuiltinTextureParam(GetBuiltinTextureParamName(i), &index));
        EXPECT_EQ(i, index);
    }
}

// The lookup between destruction and rebuilding is expected to succeed without an explicit build.
// Passing null for the index asks for existence alone.
TEST(BuiltinShaderParamNames, TablesCanBeRebuiltAfterDestruction)
{
    DestroyBuiltinParamNameTables();
    EXPECT_TRUE(FindBuiltinTextureParam("bump", nullptr));
    BuildBuiltinParamNameTables();
    EXPECT_TRUE(FindBuiltinTextureParam("bump", nullptr));
}
}
