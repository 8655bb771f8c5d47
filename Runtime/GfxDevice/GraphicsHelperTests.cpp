/*
 * Checks SetupShaderParameters with two present stages and four absent ones, on a buffer that
 * already holds bytes. The expected layout is built independently by running PrepareValues for
 * each stage, then compared with the shared buffer by size, position and content.
 */
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
float FirstFloat(const uint8_t* values)
{
    // The float is read 4 bytes into a stage's values, and through memcpy because the byte pointer
    // promises no float alignment.
    float value = 0;
    memcpy(&value, values + 4, 4);
    return value;
}

TEST(GraphicsHelper, SetupShaderParametersPutsEveryPresentStagesValuesInOneBuffer)
{
    GpuProgramParameters vertexParameters, fragmentParameters;
    std::vector<int> names;
    // Both calls add to the same name list, so names[0] is the scale and names[1] the tint; the
    // sheet below is filled by those positions.
    vertexParameters.AddValueParam("_Scale", 0, 0, kShaderParamFloat, 1, -1, -1, &names);
    vertexParameters.MakeReady();
    fragmentParameters.AddValueParam("_Tint", 0, 0, kShaderParamFloat, 4, -1, -1, &names);
    fragmentParameters.MakeReady();
    ASSERT_EQ(2u, names.size());
    ShaderPropertySheet sheet;
    const float scale = 3.5f;
    const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    sheet.SetFloats(names[0], &scale, 1);
    sheet.SetFloats(names[1], tint, 4);

    GpuProgram vertex, fragment;
    GraphicsHelper::StageProgram stages[GraphicsHelper::kStageCount];
    stages[1] = {&vertex, &vertexParameters};
    stages[2] = {&fragment, &fragmentParameters};
    // Values are appended: what the buffer already held stays in front of them.
    std::vector<uint8_t> buffer(100, 0xAB);
    GpuProgram* programs[GraphicsHelper::kStageCount];
    const GpuProgramParameters* parameters[GraphicsHelper::kStageCount];
    const uint8_t* values[GraphicsHelper::kStageCount];
    GraphicsHelper::SetupShaderParameters(buffer, stages, sheet, 0, programs, parameters, values);

    std::vector<uint8_t> alone;
    vertexParameters.PrepareValues(sheet, alone);
    // The size is saved here because the next PrepareValues reuses the vector, which afterwards
    // counts for the fragment stage alone.
    const size_t vertexSize = alone.size();
    fragmentParameters.PrepareValues(sheet, alone);
    EXPECT_EQ(100 + vertexSize + alone.size(), buffer.size());
    EXPECT_EQ(0xAB, buffer[99]);
    EXPECT_EQ(buffer.data() + 100, values[1]);
    EXPECT_EQ(buffer.data() + 100 + vertexSize, values[2]);
    EXPECT_EQ(0, memcmp(alone.data(), values[2], alone.size()));
    EXPECT_EQ(3.5f, FirstFloat(values[1]));
    EXPECT_EQ(0.25f, FirstFloat(values[2]));
    EXPECT_EQ(&vertex, programs[1]);
    EXPECT_EQ(&fragmentParameters, parameters[2]);
    // Stages 1 and 2 were filled above; these four kept null programs. The output arrays start
    // uninitialized, so the nulls must come from the call.
    for (int stage : {0, 3, 4, 5})
    {
        EXPECT_EQ(nullptr, programs[stage]) << stage;
        EXPECT_EQ(nullptr, parameters[stage]) << stage;
        EXPECT_EQ(nullptr, values[stage]) << stage;
    }
}
}
