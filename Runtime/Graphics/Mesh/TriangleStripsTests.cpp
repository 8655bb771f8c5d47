/*
 * Runs small strips through both index widths and checks the sprite formats by channel mask,
 * including their format pointer after initialisation and after release.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct StripCase
{
    std::vector<uint32_t> strip;
    std::vector<uint32_t> triangles;
};

class TriangleStripTests : public testing::TestWithParam<StripCase>
{
};

TEST_P(TriangleStripTests, NonDegenerateWindowsBecomeTrianglesFlippedAtOddPositions)
{
    const StripCase& c = GetParam();
    dynamic_array<uint32_t> out(kMemTempAlloc);
    // An entry already present must survive, which shows that the triangles are appended.
    out.push_back(99);
    AppendStripAsTriangles(c.strip.data(), static_cast<uint32_t>(c.strip.size()), out);
    std::vector<uint32_t> expected {99};
    expected.insert(expected.end(), c.triangles.begin(), c.triangles.end());
    EXPECT_EQ(expected, std::vector<uint32_t>(out.begin(), out.end()));
    std::vector<uint16_t> narrow(c.strip.begin(), c.strip.end());
    EXPECT_EQ(c.triangles.size() / 3, CountTrianglesInStrip(narrow.data(), static_cast<uint32_t>(narrow.size())));
    // Three spare entries keep the buffer non-empty when no triangle is expected.
    std::vector<uint32_t> written(c.triangles.size() + 3);
    EXPECT_EQ(c.triangles.size(), Destripify(narrow.data(), static_cast<uint32_t>(narrow.size()), written.data()));
}

// In the first strip window 1 is (1, 2, 3) and comes out as 2, 1, 3. The second joins two
// triangles by a repeated 2. The third is too short, and the fourth is wholly degenerate.
INSTANTIATE_TEST_SUITE_P(Strips, TriangleStripTests,
    testing::Values(StripCase {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}}, StripCase {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}}, StripCase {{0, 1}, {}},
        StripCase {{5, 5, 5, 5}, {}}));

TEST(SpriteBatchVertexFormat, NormalAndTangentBitsPickTheLayout)
{
    EXPECT_EQ(13u, GetSpriteBatchVertexFormat(0x0D).GetChannelMask());
    EXPECT_EQ(15u, GetSpriteBatchVertexFormat(0x0F).GetChannelMask());
    EXPECT_EQ(141u, GetSpriteBatchVertexFormat(0x8D).GetChannelMask());
    EXPECT_EQ(143u, GetSpriteBatchVertexFormat(0x8F).GetChannelMask());
    // The masks above are readable without this call; the format pointer is expected to be set
    // after it and null after the release.
    InitializeStaticVertexFormats();
    ASSERT_NE(nullptr, GetSpriteBatchVertexFormat(0x8F).GetVertexFormat());
    EXPECT_EQ(143u, GetSpriteBatchVertexFormat(0x8F).GetVertexFormat()->GetAvailableChannels());
    ReleaseStaticVertexFormats();
    EXPECT_EQ(nullptr, GetSpriteBatchVertexFormat(0x8F).GetVertexFormat());
}
}
