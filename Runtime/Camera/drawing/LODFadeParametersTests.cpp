#include "Runtime/Camera/drawing/LODFadeParameters.h"

#include "Runtime/Camera/drawing/PerDrawValueTargetTesting.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <gtest/gtest.h>

namespace
{
TEST(LODFadeParametersTests, ValueAndStepOfTheFade)
{
    const struct
    {
        float value, x, y;
        bool percentage, crossfade;
    } cases[] = {
        {0.5f, 0.5f, 0.5f, false, true},
        {0.999f, 0.999f, 0.9375f, false, true},
        {-0.3f, 0.3f, 0.25f, true, false},
        {0.0f, 0.0f, 0.0f, false, false},
    };
    for (const auto& c : cases)
    {
        BuiltinShaderParamValues builtins;
        ShaderKeywordSet keywords;
        keywords.Enable(kKeywordLODFadeCrossfade);
        ApplyLODFade(builtins, keywords, c.value);
        ExpectBuiltinVector(builtins.vectors[kBuiltinVecLODFade], c.x, c.y, 0, 0);
        EXPECT_EQ(c.percentage, keywords.IsEnabled(kKeywordLODFadePercentage)) << c.value;
        EXPECT_EQ(c.crossfade, keywords.IsEnabled(kKeywordLODFadeCrossfade)) << c.value;
    }
}

TEST(LODFadeParametersTests, ValuesThatDrawAlikeKeepTheBatch)
{
    FakePerDrawTarget target;
    LODFadeState state;
    ResetLODFadeState(state, target);
    // Whether the value submitted the draws pending before it.
    const auto flushes = [&](float value) {
        target.pending = true;
        const int before = target.flushes;
        SetLODFade(state, value);
        return target.flushes != before;
    };
    EXPECT_TRUE(flushes(0.51f));
    ExpectBuiltinVector(target.Vector(kBuiltinVecLODFade), 0.51f, 0.5f, 0, 0);
    // The same sixteenth draws alike; the next one does not.
    EXPECT_FALSE(flushes(0.55f));
    EXPECT_TRUE(flushes(0.57f));
    // Negative values must match closely, and a change of sign always counts.
    EXPECT_TRUE(flushes(-0.57f));
    EXPECT_FALSE(flushes(-0.5700005f));
    EXPECT_TRUE(flushes(-0.58f));
    EXPECT_TRUE(flushes(0.0f));
    EXPECT_FALSE(flushes(0.0f));
    // Instanced draws take every value without a flush.
    target.instanced = true;
    EXPECT_FALSE(flushes(0.0f));
    EXPECT_FALSE(flushes(0.25f));
    ExpectBuiltinVector(target.Vector(kBuiltinVecLODFade), 0.25f, 0.25f, 0, 0);
}
}
