#include "Runtime/Camera/effects/SkyboxRendering.h"

#include "Runtime/Math/Vector3f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

namespace
{
TEST(SkyboxRenderingTests, TheBoxIs36WhiteVerticesOf24BytesOnTheUnitCubesCorners)
{
    const std::vector<uint8_t> bytes = GetSkyboxBoxVertexData();
    ASSERT_EQ(864u, bytes.size());
    for (size_t face = 0; face < 6; ++face)
    {
        std::set<std::pair<float, float>> uvs;
        for (size_t v = 0; v < 6; ++v)
        {
            const uint8_t* vertex = bytes.data() + (face * 6 + v) * 24;
            float position[3], uv[2];
            uint32_t colour = 0;
            std::memcpy(position, vertex, sizeof(position));
            std::memcpy(&colour, vertex + 12, 4);
            std::memcpy(uv, vertex + 16, sizeof(uv));
            for (float p : position)
                EXPECT_EQ(1.0f, std::fabs(p)) << "face " << face << " vertex " << v;
            EXPECT_EQ(0xFFFFFFFFu, colour);
            EXPECT_TRUE(uv[0] == 0.0f || uv[0] == 1.0f);
            EXPECT_TRUE(uv[1] == 0.0f || uv[1] == 1.0f);
            uvs.insert({uv[0], uv[1]});
        }
        // Two triangles over the face's four texture corners.
        EXPECT_EQ(4u, uvs.size()) << "face " << face;
    }
}

TEST(SkyboxRenderingTests, TheSphereIsTheSplitOctahedronOnTheUnitSphere)
{
    const int count = GetSkyboxSphereVertexCount();
    // 512 triangles after three splits, more after the horizon is refined.
    EXPECT_GT(count, 512 * 3);
    EXPECT_EQ(0, count % 3);
    const Vector3f* vertices = GetSkyboxSphereVertices();
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(1.0f, Magnitude(vertices[i]), 1e-5f);
}
}
