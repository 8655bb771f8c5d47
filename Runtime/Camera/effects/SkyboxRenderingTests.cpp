/*
 * Checks the sky's geometry and its draws without a real graphics device. The first two tests read
 * the CPU-side vertices directly; the fixture tests call RenderSkybox on a recording device and
 * inspect the buffers, ranges and matrices it noted. Since the sky's buffers are static, the
 * fixture releases them after each test.
 */
#include "Runtime/Camera/effects/SkyboxRendering.h"

#include "Runtime/Camera/RenderLoopTesting.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Math/Matrix4x4f.h"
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
    // 6 faces of 6 vertices at 24 bytes each make 864.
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
            // Exact comparison works because the positions are sums of 0 and 1 with signs, which
            // floats hold without rounding.
            for (float p : position)
                EXPECT_EQ(1.0f, std::fabs(p)) << "face " << face << " vertex " << v;
            EXPECT_EQ(0xFFFFFFFFu, colour);
            EXPECT_TRUE(uv[0] == 0.0f || uv[0] == 1.0f);
            EXPECT_TRUE(uv[1] == 0.0f || uv[1] == 1.0f);
            // The set drops repeats: the two triangles share two corners, so six vertices leave
            // four coordinates.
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
    // Whole triangles only; refining turns one triangle into three and so keeps the count a
    // multiple of three.
    EXPECT_EQ(0, count % 3);
    const Vector3f* vertices = GetSkyboxSphereVertices();
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(1.0f, Magnitude(vertices[i]), 1e-5f);
}

class SkyboxDrawTests : public RenderLoopTests
{
protected:
    void TearDown() override
    {
        // Goes before the base class's teardown, while the test's device is still set up. Left in
        // place, the static pointers would reach the next test and refer to buffers of a device
        // that is gone.
        ReleaseSkyboxBuffers();
        RenderLoopTests::TearDown();
    }
};

TEST_F(SkyboxDrawTests, SixPassesDrawTheBoxsSixFacesAndAnyOtherCountTheWholeSphereOncePerPass)
{
    struct Case
    {
        const char* name;
        size_t passes;
    };
    // All cases share one device, so the recorded draws are cleared for each. The sphere buffer
    // made for five passes is used again for one.
    for (const Case& c : {Case {"Six", 6}, Case {"Five", 5}, Case {"One", 1}})
    {
        SCOPED_TRACE(c.name);
        loopDevice.draws.clear();
        // Builds a shader with as many passes as the vector has entries.
        Material& sky = MakeMaterial(MakeShader(c.name, std::vector<const char*>(c.passes, nullptr)));
        RenderSkybox(loopDevice, &sky, MakeCamera());
        ASSERT_EQ(c.passes, loopDevice.draws.size());
        for (size_t d = 0; d < c.passes; ++d)
        {
            const RecordingMeshDevice::Draw& draw = loopDevice.draws[d];
            ASSERT_EQ(1u, draw.streams.size());
            const auto& buffer = *static_cast<RecordingMeshDevice::Buffer*>(draw.streams[0].buffer);
            if (c.passes == 6)
            {
                // Face d: its two triangles from the 864-byte box.
                EXPECT_EQ(864u, buffer.bytes.size());
                EXPECT_EQ(24u, draw.streams[0].stride);
                // Face d starts at vertex 6 * d, so the last face covers vertices 30 to 35.
                EXPECT_EQ(6 * d, draw.range.firstVertex);
                EXPECT_EQ(6u, draw.range.vertexCount);
            }
            else
            {
                EXPECT_EQ(28u, draw.streams[0].stride);
                EXPECT_EQ(0u, draw.range.firstVertex);
                EXPECT_EQ(uint32_t(GetSkyboxSphereVertexCount()), draw.range.vertexCount);
            }
        }
    }
}

TEST_F(SkyboxDrawTests, TheSkySitsOnTheCameraTenTimesItsFarAwayLitByABlackLightFromAheadWithoutASun)
{
    Camera& camera = MakeCamera();
    camera.SetFarClip(1000.0f);
    const Matrix4x4f worldBefore = loopDevice.GetWorldMatrix();
    BuiltinShaderParamValues& values = loopDevice.GetBuiltinParamValues();
    int lightPos = -1, lightColor = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos));
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &lightColor));
    // Both slots start with values other than the expected ones, so the checks below fail if
    // RenderSkybox does not write them.
    values.vectors[lightPos] = BuiltinShaderParamValues::Vector {1, 2, 3, 4};
    values.vectors[lightColor] = BuiltinShaderParamValues::Vector {1, 1, 1, 1};

    RenderSkybox(loopDevice, &MakeMaterial(MakeShader("Sky", {nullptr})), camera);
    ASSERT_EQ(1u, loopDevice.draws.size());
    // The matrix is taken from the recorded draw, because the device has its earlier one back by
    // now. Its diagonal is ten times the far plane of 1000, and its position is the camera's, at z
    // = -5.
    const Matrix4x4f& world = loopDevice.draws[0].world;
    EXPECT_FLOAT_EQ(10000.0f, world.Get(0, 0));
    EXPECT_FLOAT_EQ(10000.0f, world.Get(1, 1));
    EXPECT_FLOAT_EQ(10000.0f, world.Get(2, 2));
    EXPECT_FLOAT_EQ(-5.0f, world.GetPosition().z);
    // The device's own matrices come back.
    EXPECT_FLOAT_EQ(worldBefore.Get(0, 0), loopDevice.GetWorldMatrix().Get(0, 0));

    const BuiltinShaderParamValues::Vector& pos = values.vectors[lightPos];
    const BuiltinShaderParamValues::Vector& colour = values.vectors[lightColor];
    EXPECT_EQ(0.0f, pos.x);
    EXPECT_EQ(0.0f, pos.y);
    EXPECT_EQ(-1.0f, pos.z);
    EXPECT_EQ(0.0f, pos.w);
    EXPECT_EQ(0.0f, colour.x);
    EXPECT_EQ(0.0f, colour.y);
    EXPECT_EQ(0.0f, colour.z);
    EXPECT_EQ(0.0f, colour.w);
}
}
