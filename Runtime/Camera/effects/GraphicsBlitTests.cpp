#include "Runtime/Camera/effects/GraphicsBlit.h"

#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(GraphicsBlit, AMissingBuiltinShaderIsReportedOnEveryTryAndNothingIsCached)
{
    ScopedLogCapture capture;
    EXPECT_EQ(nullptr, GetBuiltinBlitMaterial(0));
    EXPECT_EQ(nullptr, GetBuiltinBlitMaterial(0));
    EXPECT_EQ(nullptr, GetBuiltinBlitMaterial(8));
    EXPECT_EQ(nullptr, GetBuiltinBlitMaterial(-1));
    const std::vector<std::string> expected(2, "Unable to blit. Shader is not yet initialized!");
    EXPECT_EQ(expected, capture.Errors());
    // A source equal to its destination draws nothing and looks nothing up.
    ShaderKeywordSet keywords;
    keywords.words[0] = 5;
    BlitTexture(keywords, nullptr, nullptr, 0, Vector2f(1, 1), Vector2f(0, 0), false);
    EXPECT_EQ(5u, keywords.words[0]);
    EXPECT_EQ(2u, capture.Errors().size());
}
}
