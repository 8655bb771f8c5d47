/*
 * Checks the time vectors through the overload that takes plain numbers, so neither a device nor a
 * time manager is involved. One test ties the vector indices to their shader names; the others
 * compare computed components with values worked out by hand.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/BuiltinTimeValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ShaderLab;

void ExpectVector(const BuiltinShaderParamValues::Vector& actual, float x, float y, float z, float w, const char* name)
{
    EXPECT_FLOAT_EQ(x, actual.x) << name;
    EXPECT_FLOAT_EQ(y, actual.y) << name;
    EXPECT_FLOAT_EQ(z, actual.z) << name;
    EXPECT_FLOAT_EQ(w, actual.w) << name;
}

TEST(BuiltinTimeValues, TheTimeVectorsAreTheNamedBuiltins)
{
    const struct
    {
        const char* name;
        int index;
    } vectors[] = {{"_Time", kBuiltinVectorTime}, {"_SinTime", kBuiltinVectorSinTime}, {"_CosTime", kBuiltinVectorCosTime},
        {"_PiTime", kBuiltinVectorPiTime}, {"zizav_DeltaTime", kBuiltinVectorDeltaTime}};
    // A built-in vector's property ID is the vector tag combined with its index, so equality shows
    // that the enum and the name table agree.
    for (const auto& vector : vectors)
        EXPECT_EQ(int(kBuiltinTagVector) | vector.index, GetPropertyID(vector.name)) << vector.name;
    DestroyBuiltinParamNameTables();
}

TEST(BuiltinTimeValues, OneSecondGivesTheTableValues)
{
    BuiltinShaderParamValues values;
    // Cleared first, so the 1 expected at the end can only come from the call.
    values.dirty = 0;
    SetBuiltinTimeValues(values, 1.0f, 0.02f, 0.025f);
    ExpectVector(values.vectors[kBuiltinVectorTime], 0.05f, 1, 2, 3, "_Time");
    ExpectVector(values.vectors[kBuiltinVectorSinTime], std::sin(0.125f), std::sin(0.25f), std::sin(0.5f), std::sin(1.0f), "_SinTime");
    ExpectVector(values.vectors[kBuiltinVectorCosTime], std::cos(0.125f), std::cos(0.25f), std::cos(0.5f), std::cos(1.0f), "_CosTime");
    // The first three multiples are below pi and stay as they are; only 4 wraps.
    ExpectVector(values.vectors[kBuiltinVectorPiTime], 1, 2, 3, 4.0f - 3.14159274f, "_PiTime");
    ExpectVector(values.vectors[kBuiltinVectorDeltaTime], 0.02f, 50, 0.025f, 40, "zizav_DeltaTime");
    EXPECT_EQ(1, values.dirty);
}

TEST(BuiltinTimeValues, DeltaTimesAreKeptWithinTheirRange)
{
    BuiltinShaderParamValues values;
    // 0.001 is raised to 0.005, whose reciprocal is 200, and 0.5 lowered to 0.2, whose reciprocal
    // is 5. The second call swaps them, so both deltas meet both limits.
    SetBuiltinTimeValues(values, 3.0f, 0.001f, 0.5f);
    ExpectVector(values.vectors[kBuiltinVectorDeltaTime], 0.005f, 200, 0.2f, 5, "short and long frames");
    SetBuiltinTimeValues(values, 3.0f, 0.5f, 0.001f);
    ExpectVector(values.vectors[kBuiltinVectorDeltaTime], 0.2f, 5, 0.005f, 200, "long and short frames");
}
}
