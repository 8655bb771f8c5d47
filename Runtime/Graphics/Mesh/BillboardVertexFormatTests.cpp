/*
 * Checks the billboard channel layout field by field, then the start-up and clean-up pair through
 * the pointer that the getter returns.
 */
#include "Runtime/Graphics/Mesh/BillboardVertexFormat.h"

#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

namespace
{
TEST(BillboardVertexFormat, OneStreamOfPositionAndTwoTextureCoordinatesTheSecondWithFourFloats)
{
    const ChannelLayout layout = BuildBillboardChannelLayout();
    struct Expected
    {
        int channel;
        int offset;
        int dimension;
    };
    // The offsets follow from four-byte floats: three for the position end at 12, and two more for
    // the first texture coordinate end at 20.
    for (const Expected& e : {Expected {kShaderChannelVertex, 0, 3}, Expected {kShaderChannelTexCoord0, 12, 2}, Expected {kShaderChannelTexCoord1, 20, 4}})
    {
        const ChannelInfo& info = layout.channels[e.channel];
        EXPECT_EQ(0, info.stream) << e.channel;
        EXPECT_EQ(e.offset, info.offset) << e.channel;
        EXPECT_EQ(kVertexFormatFloat, info.format) << e.channel;
        EXPECT_EQ(e.dimension, info.dimension) << e.channel;
    }
    for (int channel : {1, 2, 5, 6, 7})
        EXPECT_FALSE(layout.channels[channel].IsValid()) << channel;
}

TEST(BillboardVertexFormat, StartUpRegistersTheFormatWithTheManagerAndTheNamesAndCleanUpForgetsIt)
{
    // Start-up may already have run in this process, so the test first brings the pointer back to
    // null.
    CleanupBillboardStartupState();
    EXPECT_EQ(nullptr, GetBillboardVertexFormat());
    InitializeBillboardStartupState();
    ASSERT_NE(nullptr, GetBillboardVertexFormat());
    // Asking the manager again with an equal layout must give the same pointer, not a second
    // format.
    EXPECT_EQ(GetMeshVertexFormatManager().GetMeshVertexFormat(BuildBillboardChannelLayout()), GetBillboardVertexFormat());
    EXPECT_TRUE(BuildBillboardChannelLayout() == GetBillboardVertexFormat()->GetLayout());
    EXPECT_GE(GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS"), 0);
    CleanupBillboardStartupState();
    EXPECT_EQ(nullptr, GetBillboardVertexFormat());
}
}
