/*
 * Checks how renderers are grouped into device draws by running DrawMeshesBatched on a recording
 * device and reading back the draws, index counts, world matrices and vertex bytes it captured.
 * The fixture makes its own device the current one, builds quad objects and passes them on as one
 * ordered list with slot 0 for each renderer. Size limits, channel masks, strip index counts and
 * range merging are checked by calling the helper functions directly, without a draw.
 */
#include "Runtime/Camera/drawing/MeshBatching.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/CombineMeshes.h"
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
    // The buffer is built on this same device, so what a batch draws lands in the same record as
    // the meshes drawn alone.
    DynamicVBO* CreateDynamicVBO() override { return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeAppend, 4096, 1024); }
};

class MeshBatchingTests : public MeshTests
{
protected:
    void SetUp() override
    {
        MeshTests::SetUp();
        // Comes after the base set-up, so that this device is the current one when a test starts,
        // whatever the base set-up installed.
        SetGfxDevice(&batching);
    }

    MeshRenderer& MakeQuadAt(const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Mesh& mesh = Quad();
        GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
        gameObject.GetTransform().SetPosition(position);
        gameObject.GetTransform().SetLocalScale(scale);
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        // The mesh was assigned on the filter, while the draw works from the renderer's cached
        // mesh, so the cache is refreshed before the renderer is handed out.
        renderer.UpdateCachedMesh();
        return renderer;
    }

    // Answers the draw count that DrawMeshesBatched reports; the tests compare it with the draws
    // the device recorded. The order of the list matters, because only neighbours can form a run.
    int Draw(const std::vector<MeshRenderer*>& renderers, bool allow)
    {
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
    // Three quads of 6 indices and 4 vertices each: 3 x 6 = 18 and 3 x 4 = 12.
    EXPECT_EQ(18u, draw.range.indexCount);
    EXPECT_EQ(12u, draw.range.vertexCount);
    // The batch is drawn untransformed: its vertices already are in the world.
    EXPECT_FLOAT_EQ(1.0f, draw.world.Get(0, 0));
    EXPECT_FLOAT_EQ(0.0f, draw.world.Get(0, 3));
    ASSERT_FALSE(draw.streams.empty());
    const std::vector<uint8_t>& bytes = RecordingMeshDevice::Bytes(draw.streams[0].buffer).bytes;
    const uint32_t stride = draw.streams[0].stride;
    float x = 0.0f, y = 0.0f;
    // The batch need not start at the beginning of the dynamic buffer, so its first vertex is
    // worked out from the draw's own offsets.
    const uint32_t first = draw.range.baseVertex + draw.range.firstVertex;
    // The quads are copied in list order, so vertex 4 is the first corner of b and vertex 8 that
    // of c. That corner is at -0.5 on both axes in the mesh, which gives 10 - 0.5 = 9.5 for b's x
    // and 20 - 0.5 = 19.5 for c's y. The extra 4 bytes step over the x float.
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
    // Drawn alone, a mesh keeps its vertices in its own space, so the position has to arrive
    // through the translation column of the world matrix.
    EXPECT_FLOAT_EQ(10.0f, batching.draws[1].world.Get(0, 3));
}

TEST_F(MeshBatchingTests, AMirroredMeshBreaksTheRunAndASingleMeshIsDrawnAlone)
{
    MeshRenderer& a = MakeQuadAt(Vector3f(0, 0, 0));
    // A negative scale on one axis reverses the winding of the triangles, so this quad cannot
    // share a draw with its unmirrored neighbours.
    MeshRenderer& mirrored = MakeQuadAt(Vector3f(5, 0, 0), Vector3f(-1, 1, 1));
    MeshRenderer& b = MakeQuadAt(Vector3f(10, 0, 0));
    // The first and last quads are alike but not adjacent. The list is not reordered to bring them
    // together, so three runs of one mesh remain.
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
    // Attributes are vertices times channels set: 300 x 3 = 900 just fits, 300 x 4 = 1200 does
    // not, and 4 x 8 = 32 passes with all eight channels. With 301 vertices and one channel the
    // attributes would fit, but the vertex limit refuses the mesh.
    for (const Case& c : {Case {301, 0x1, false}, Case {300, 0x7, true}, Case {300, 0xF, false}, Case {4, 0xFF, true}})
        EXPECT_EQ(c.expected, CanDynamicBatchMesh(mesh, c.channels, c.vertices, false)) << c.vertices << " " << c.channels;
    // The last argument rules batching out even for a mesh well within both limits.
    EXPECT_FALSE(CanDynamicBatchMesh(mesh, 0x1, 4, true));
    // A mesh that is not readable does not batch even while it keeps its vertices.
    mesh.SetKeepVertices(true);
    mesh.SetIsReadable(false);
    // Proves that the vertices are still there, so the refusal that follows comes from the
    // readable flag and not from missing data.
    ASSERT_NE(nullptr, mesh.GetVertexData().GetDataPtr());
    EXPECT_FALSE(CanDynamicBatchMesh(mesh, 0x1, 4, false));
}

TEST_F(MeshBatchingTests, ChannelGapsAreFilledAndStripsCountTheirJoins)
{
    // Bits 0, 2 and 6 are set. Bits 3, 4 and 5 lie between copied channels and are added, while
    // bit 1 stays clear because it is not one of those channels: 0x45 becomes 0x7D.
    EXPECT_EQ(0x7Du, FillChannelMaskGaps(0x1u | 0x4u | 0x40u));
    EXPECT_EQ(0x3u, FillChannelMaskGaps(0x3u));
    // Bits 3 and 4 are neighbours, and the distance from bit 0 up to bit 3 does not count as a
    // gap, so the mask comes back unchanged.
    EXPECT_EQ(0x19u, FillChannelMaskGaps(0x11u | 0x8u));
    // Two strips of five indices: 5 + 1 for the first, 5 + 3 for the next.
    EXPECT_EQ(14u, BatchIndexCount(5, kPrimitiveTriangleStrip, true) + BatchIndexCount(5, kPrimitiveTriangleStrip, false));
    // Triangle lists need no joining indices, so the count stays the same even later in a batch.
    EXPECT_EQ(6u, BatchIndexCount(6, kPrimitiveTriangles, false));
}

TEST(MeshBatching, StaticBatchSubMeshesMergeWhereTheirIndicesFollowEachOther)
{
    // Gives each sub-mesh a source index range and a converted triangle list. The converted one
    // starts 1000 bytes further on, so the expected values show which of the two was chosen, and
    // it has 3/2 of the indices: 4 become 6.
    auto sub = [](int topology, uint32_t firstByte, uint32_t count, uint32_t firstVertex, uint32_t vertices) {
        SubMesh s;
        s.topology = topology;
        s.firstByte = firstByte;
        s.indexCount = count;
        s.firstVertex = firstVertex;
        s.vertexCount = vertices;
        s.convertedFirstByte = 1000 + firstByte;
        s.convertedIndexCount = count * 3 / 2;
        return s;
    };
    struct Case
    {
        std::vector<SubMesh> subMeshes;
        bool tessellation;
        // Per range: topology, first index byte, index count, first vertex, vertex count.
        std::vector<std::vector<uint32_t>> ranges;
    };
    // Indices take two bytes here. In the first case 6 indices from byte 0 end at byte 12, where
    // the next sub-mesh starts, so all three join: 6 + 6 + 3 = 15 indices and 4 + 4 + 3 = 11
    // vertices. In the quad case the source indices follow each other (4 x 2 = 8), but the
    // converted lists do not: the first ends at 1000 + 12 = 1012 and the second starts at 1008, so
    // two ranges remain.
    const Case cases[] = {
        {{sub(kPrimitiveTriangles, 0, 6, 0, 4), sub(kPrimitiveTriangles, 12, 6, 4, 4), sub(kPrimitiveTriangles, 24, 3, 8, 3)}, false, {{0, 0, 15, 0, 11}}},
        // A gap in the indices starts a new range.
        {{sub(kPrimitiveTriangles, 0, 6, 0, 4), sub(kPrimitiveTriangles, 16, 6, 4, 4)}, false, {{0, 0, 6, 0, 4}, {0, 16, 6, 4, 4}}},
        // Quads draw as their triangle lists; strips stay strips unless tessellated, and never merge.
        {{sub(kPrimitiveQuads, 0, 4, 0, 4), sub(kPrimitiveQuads, 8, 4, 4, 4)}, false, {{0, 1000, 6, 0, 4}, {0, 1008, 6, 4, 4}}},
        {{sub(kPrimitiveTriangleStrip, 0, 4, 0, 4), sub(kPrimitiveTriangleStrip, 8, 4, 4, 4)}, false, {{1, 0, 4, 0, 4}, {1, 8, 4, 4, 4}}},
        {{sub(kPrimitiveTriangleStrip, 0, 4, 0, 4)}, true, {{0, 1000, 6, 0, 4}}},
        {{sub(kPrimitiveTriangles, 0, 6, 0, 4), sub(kPrimitiveLines, 12, 2, 4, 2)}, false, {{0, 0, 6, 0, 4}, {3, 12, 2, 4, 2}}},
    };
    for (const Case& c : cases)
    {
        std::vector<const SubMesh*> pointers;
        for (const SubMesh& s : c.subMeshes)
            pointers.push_back(&s);
        // When nothing merges there is one range per sub-mesh, so this size is enough for every
        // case.
        std::vector<DrawBuffersRange> ranges(pointers.size());
        const int written = BuildStaticBatchRanges(pointers.data(), int(pointers.size()), c.tessellation, ranges.data());
        // Has to stop the test on a mismatch, because the loop indexes the expected ranges by the
        // written count.
        ASSERT_EQ(c.ranges.size(), size_t(written));
        for (int i = 0; i < written; ++i)
        {
            const DrawBuffersRange& r = ranges[size_t(i)];
            EXPECT_EQ(c.ranges[size_t(i)], (std::vector<uint32_t> {uint32_t(r.topology), r.firstIndexByte, r.indexCount, r.firstVertex, r.vertexCount}))
                << "range " << i;
            EXPECT_EQ(1u, r.instanceCount);
        }
    }
}

TEST_F(MeshBatchingTests, RenderersOfOneStaticallyCombinedMeshAreDrawnWithOneDeviceDraw)
{
    Mesh& quad = Quad();
    CombineInstance parts[3];
    for (int i = 0; i < 3; ++i)
    {
        parts[i].mesh = &quad;
        parts[i].transform.SetTranslate(Vector3f(float(i) * 10.0f, 0, 0));
    }
    Mesh& combined = *CreateObjectOfType<Mesh>();
    // The parts stay separate sub-meshes instead of becoming one, since each renderer below draws
    // its own part by index.
    CombineMeshes(parts, 3, combined, false, true);
    ASSERT_EQ(3u, combined.GetSubMeshCount());
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3; ++i)
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Static", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(combined.GetInstanceID());
        // Where the object stands plays no part: the combined vertices are in the world.
        gameObject.GetTransform().SetPosition(Vector3f(0, 50, 0));
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        renderer.UpdateCachedMesh();
        // Renderer i covers one sub-mesh, starting at sub-mesh i, so its slot 0 stands for a
        // different part of the combined mesh each time.
        renderer.SetStaticBatchInfo(i, 1);
        // Without a static batch ID the single draw expected below could also come from dynamic
        // batching, which is allowed there.
        ASSERT_NE(0, renderer.GetStaticBatchMeshID());
        renderers.push_back(&renderer);
    }
    EXPECT_EQ(1, Draw(renderers, true));
    // Summed over the records, so the check holds however many ranges the one device draw is
    // recorded as: 3 x 6 = 18.
    uint32_t indices = 0;
    for (const RecordingMeshDevice::Draw& draw : batching.draws)
    {
        indices += draw.range.indexCount;
        // A value of 50 would mean that the object's own position was applied on top of the
        // combined vertices.
        EXPECT_FLOAT_EQ(0.0f, draw.world.Get(1, 3));
    }
    EXPECT_EQ(18u, indices);

    // A renderer of another mesh ends the run.
    batching.draws.clear();
    MeshRenderer& loose = MakeQuadAt(Vector3f(0, 0, 0));
    // The two static renderers share a mesh, but the loose quad stands between them and the run is
    // not resumed after it. With dynamic batching off, each of the three gets its own draw.
    EXPECT_EQ(3, Draw({renderers[0], &loose, renderers[1]}, false));
}
}
