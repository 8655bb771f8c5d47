/*
 * Draws small quads through the batching entry point on a recording device, then inspects the
 * recorded ranges, matrices and vertex bytes to see what was merged. The remaining tests call the
 * helper functions directly to pin their limits and index arithmetic. The fixture installs its own
 * device after the base set-up, so draws and buffers land where the tests look.
 */
#include "Runtime/Camera/MeshBatching.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A recording device with the dynamic vertex buffer that batches go through.
class BatchingMeshDevice : public RecordingMeshDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeAppend, 4096, 1024); }
};

class MeshBatchingTests : public MeshTests
{
protected:
    void SetUp() override
    {
        MeshTests::SetUp();
        // Comes after the base set-up so that this device is the one left current.
        SetGfxDevice(&batching);
    }

    // Builds a new object with a quad mesh and one renderer; the mesh cache is refreshed last,
    // after the filter has its mesh, because the tests and the draw read the cached mesh.
    MeshRenderer& MakeQuadAt(const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Mesh& mesh = Quad();
        GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
        gameObject.GetTransform().SetPosition(position);
        gameObject.GetTransform().SetLocalScale(scale);
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        renderer.UpdateCachedMesh();
        return renderer;
    }

    int Draw(const std::vector<MeshRenderer*>& renderers, bool allow)
    {
        // One material index per renderer, all 0, so each renderer draws its first sub-mesh.
        const std::vector<int> slots(renderers.size(), 0);
        return DrawMeshesBatched(batching, renderers.data(), slots.data(), int(renderers.size()), kChannels, allow);
    }

    // Position, normal and the first texture coordinates.
    static constexpr uint32_t kChannels = 0x0Bu;
    BatchingMeshDevice batching;
};

TEST_F(MeshBatchingTests, SmallMeshesOfOneLayoutAreDrawnAsOneBatchInWorldSpace)
{
    MeshRenderer& a = MakeQuadAt(Vector3f(0, 0, 0));
    MeshRenderer& b = MakeQuadAt(Vector3f(10, 0, 0));
    MeshRenderer& c = MakeQuadAt(Vector3f(0, 20, 0));
    ASSERT_TRUE(IsDeviceBatchLayout(a.GetCachedMesh()->GetVertexData()));
    EXPECT_EQ(1, Draw({&a, &b, &c}, true));
    ASSERT_EQ(1u, batching.draws.size());
    const RecordingMeshDevice::Draw& draw = batching.draws[0];
    // Three quads of 6 indices and 4 vertices make 18 and 12.
    EXPECT_EQ(18u, draw.range.indexCount);
    EXPECT_EQ(12u, draw.range.vertexCount);
    // The batch is drawn untransformed: its vertices already are in the world.
    EXPECT_FLOAT_EQ(1.0f, draw.world.Get(0, 0));
    EXPECT_FLOAT_EQ(0.0f, draw.world.Get(0, 3));
    ASSERT_FALSE(draw.streams.empty());
    const std::vector<uint8_t>& bytes = RecordingMeshDevice::Bytes(draw.streams[0].buffer).bytes;
    const uint32_t stride = draw.streams[0].stride;
    float x = 0.0f, y = 0.0f;
    // The batch may start anywhere in the shared dynamic buffer, so vertex positions are counted
    // from the draw's own start.
    const uint32_t first = draw.range.baseVertex + draw.range.firstVertex;
    // Vertex 4 is the second quad's first corner: its local x of -0.5 moved by 10 gives 9.5.
    // Vertex 8 is the third quad's, and the extra 4 bytes skip x to reach y: 20 - 0.5 = 19.5.
    std::memcpy(&x, bytes.data() + (first + 4) * stride, 4);
    std::memcpy(&y, bytes.data() + (first + 8) * stride + 4, 4);
    EXPECT_FLOAT_EQ(9.5f, x);
    EXPECT_FLOAT_EQ(19.5f, y);
}

TEST_F(MeshBatchingTests, WithoutDynamicBatchingEveryMeshHasItsOwnDraw)
{
    MeshRenderer& a = MakeQuadAt(Vector3f(0, 0, 0));
    MeshRenderer& b = MakeQuadAt(Vector3f(10, 0, 0));
    EXPECT_EQ(2, Draw({&a, &b}, false));
    ASSERT_EQ(2u, batching.draws.size());
    // An unbatched draw keeps its object's transform, so the offset of 10 is in the world matrix
    // and not in the vertices.
    EXPECT_FLOAT_EQ(10.0f, batching.draws[1].world.Get(0, 3));
}

TEST_F(MeshBatchingTests, AMirroredMeshBreaksTheRunAndASingleMeshIsDrawnAlone)
{
    MeshRenderer& a = MakeQuadAt(Vector3f(0, 0, 0));
    // A scale of -1 on one axis reverses the triangles' winding, so this quad cannot share a draw
    // with unmirrored ones.
    MeshRenderer& mirrored = MakeQuadAt(Vector3f(5, 0, 0), Vector3f(-1, 1, 1));
    MeshRenderer& b = MakeQuadAt(Vector3f(10, 0, 0));
    // The mirrored quad splits the list into three runs of one; a and b are not joined across it.
    EXPECT_EQ(3, Draw({&a, &mirrored, &b}, true));
    ASSERT_EQ(3u, batching.draws.size());
    // Each is drawn from its own mesh with its own transform.
    EXPECT_FLOAT_EQ(5.0f, batching.draws[1].world.Get(0, 3));
    EXPECT_EQ(6u, batching.draws[0].range.indexCount);
}

TEST_F(MeshBatchingTests, OnlySmallMeshesWithFewAttributesBatch)
{
    Mesh& mesh = Quad();
    struct Case
    {
        uint32_t vertices, channels;
        bool expected;
    };
    // The attribute count is vertices times set channels: 300 x 3 = 900 still passes, 300 x 4 =
    // 1200 does not, and 4 x 8 = 32 is far below. The first case fails on its 301 vertices alone.
    for (const Case& c : {Case {301, 0x1, false}, Case {300, 0x7, true}, Case {300, 0xF, false}, Case {4, 0xFF, true}})
        EXPECT_EQ(c.expected, CanDynamicBatchMesh(mesh, c.channels, c.vertices, false)) << c.vertices << " " << c.channels;
    EXPECT_FALSE(CanDynamicBatchMesh(mesh, 0x1, 4, true));
}

TEST_F(MeshBatchingTests, ChannelGapsAreFilledAndStripsCountTheirJoins)
{
    // Bits 2 and 6 are the ends, so 3, 4 and 5 are filled: 0x7C plus position is 0x7D. The normal
    // bit 1 lies outside the copied channels and stays clear.
    EXPECT_EQ(0x7Du, FillChannelMaskGaps(0x1u | 0x4u | 0x40u));
    EXPECT_EQ(0x3u, FillChannelMaskGaps(0x3u));
    // Bits 3 and 4 are neighbours, so there is nothing to fill; the hole below them is left alone.
    EXPECT_EQ(0x19u, FillChannelMaskGaps(0x11u | 0x8u));
    // Two strips of five indices: 5 + 1 for the first, 5 + 3 for the next.
    EXPECT_EQ(14u, BatchIndexCount(5, kPrimitiveTriangleStrip, true) + BatchIndexCount(5, kPrimitiveTriangleStrip, false));
    // A triangle list needs no joining indices, even when it is not the first in the batch.
    EXPECT_EQ(6u, BatchIndexCount(6, kPrimitiveTriangles, false));
}
}
