/*
 * Checks the quad's two free functions, its half size and its cell UVs, against tables of expected
 * values, without creating an AtlasQuad object.
 */
#include "Scripts/Game/common/AtlasQuad.h"

#include <gtest/gtest.h>

namespace
{
TEST(AtlasQuadTests, AQuadOfTheReferenceHeightSpansTwentyUnits)
{
    // The cases cover a square of the full reference height, unequal sides that would show swapped
    // axes, and an empty quad.
    const struct
    {
        int width, height;
        float halfX, halfY;
    } cases[] = {{768, 768, 10.0f, 10.0f}, {384, 96, 5.0f, 1.25f}, {0, 0, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        const ZizavEngine::Vector2 half = Cobblecart::AtlasQuadHalfSize(c.width, c.height);
        EXPECT_NEAR(c.halfX, half.x, 1e-5f) << c.width;
        EXPECT_NEAR(c.halfY, half.y, 1e-5f) << c.height;
    }
}

TEST(AtlasQuadTests, ACellsUVsStayHalfATexelOfTheFinestGridInsideItsInsetRectangle)
{
    // This is the margin AtlasCellUVsOf keeps at each edge. In the one-cell case the cell covers u
    // from 0.125 to 0.1875, so the expected range is about 0.12549 to 0.18701.
    const float eps = 1.0f / 2048.0f;
    const struct
    {
        const char* what;
        int atlas, inset, x, y, width, height;
        float uLow, vLow, uHigh, vHigh;
    } cases[] = {
        {"whole atlas", 16, 0, 0, 0, 16, 16, eps, eps, 1.0f - eps, 1.0f - eps},
        {"one cell", 16, 0, 2, 3, 1, 1, eps + 2.0f / 16.0f, eps + 3.0f / 16.0f, eps + 3.0f / 16.0f - 2.0f * eps, eps + 4.0f / 16.0f - 2.0f * eps},
        // An inset of 8/1024 moves the low edge in by it and the high edge by it from the other side.
        {"inset", 16, 8, 0, 0, 8, 16, 8.0f / 1024.0f + eps, 8.0f / 1024.0f + eps, 0.5f - 8.0f / 1024.0f - eps, 1.0f - 8.0f / 1024.0f - eps},
    };
    for (const auto& c : cases)
    {
        const Cobblecart::AtlasCellUVs uvs = Cobblecart::AtlasCellUVsOf(c.atlas, c.inset, c.x, c.y, c.width, c.height);
        // Vertex order: low-low, low-high, high-high, high-low.
        const float expected[4][2] = {{c.uLow, c.vLow}, {c.uLow, c.vHigh}, {c.uHigh, c.vHigh}, {c.uHigh, c.vLow}};
        for (int i = 0; i < 4; ++i)
        {
            // The tolerance is far below the margin of about 0.00049, so a margin left out or
            // applied twice at one edge fails the test.
            EXPECT_NEAR(expected[i][0], uvs.corners[i].x, 1e-6f) << c.what << " " << i;
            EXPECT_NEAR(expected[i][1], uvs.corners[i].y, 1e-6f) << c.what << " " << i;
        }
        EXPECT_NEAR(c.uLow, uvs.u, 1e-6f) << c.what;
        EXPECT_NEAR(c.vLow, uvs.v, 1e-6f) << c.what;
        EXPECT_NEAR(c.uHigh - c.uLow, uvs.width, 1e-6f) << c.what;
        EXPECT_NEAR(c.vHigh - c.vLow, uvs.height, 1e-6f) << c.what;
    }
}
}
