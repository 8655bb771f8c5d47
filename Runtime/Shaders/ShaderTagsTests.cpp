#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

namespace
{
using namespace ShaderLab;

class ShaderTagsTests : public ::testing::Test
{
protected:
    void SetUp() override { InitShaderTags(); }
    void TearDown() override { CleanupShaderTags(); }
};

TEST_F(ShaderTagsTests, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling)
{
    EXPECT_EQ(kTagLightMode, GetShaderTagID("LIGHTMODE"));
    EXPECT_EQ(kTagLightMode, GetShaderTagID("lightMode"));
    EXPECT_EQ(19, GetShaderTagID("forwardbase"));
    EXPECT_EQ(kTagVertex, LightModeTagIDs[kLightModeVertex]);
    EXPECT_EQ(27, LightModeTagIDs[kLightModeSRPDefaultUnlit]);
    EXPECT_EQ(28, GetShaderTagID("MyTag"));
    EXPECT_EQ(28, GetShaderTagID("MYTAG"));
    EXPECT_STREQ("MyTag", GetShaderTagName(28).c_str());
    // Letters past a common prefix still decide; the shorter name is a different tag.
    EXPECT_EQ(29, GetShaderTagID("MyTa"));
    EXPECT_EQ(30, GetShaderTagID("MyTag_"));
    EXPECT_EQ(28, GetShaderTagID("mytag"));
}

TEST_F(ShaderTagsTests, EmptyAndUnknownTags)
{
    EXPECT_EQ(0, GetShaderTagID(""));
    EXPECT_STREQ("", GetShaderTagName(0).c_str());
    EXPECT_STREQ("<unknown tag>", GetShaderTagName(5000).c_str());
    // The empty name took no entry: the first new name still gets the first free ID.
    EXPECT_STREQ("<unknown tag>", GetShaderTagName(28).c_str());
    EXPECT_EQ(28, GetShaderTagID("AfterTheEmptyName"));
}
}
