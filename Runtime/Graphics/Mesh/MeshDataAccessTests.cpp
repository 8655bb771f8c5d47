/*
 * The tests build small quads through the fixture, write indices or colours into them, and compare
 * what the mesh hands back with literal values. Refusals are checked twice, by the return value or
 * resulting state and by the exact error text held in a scoped log capture, so a change of wording
 * fails here too. The last two tests need no mesh: they call the normal-recalculation kernel
 * directly on plain arrays wrapped in stride iterators.
 */
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Math/ColorRGBA.h"

#include <cmath>
#include <vector>

namespace
{
// Copies into a standard vector so that EXPECT_EQ can compare the result with a literal list and
// print both on failure.
std::vector<uint32_t> ToVector(const dynamic_array<uint32_t>& values)
{
    return std::vector<uint32_t>(values.begin(), values.end());
}

TEST_F(MeshTests, TrianglesOfEachTopologyComeBackAsTriangleLists)
{
    struct Case
    {
        const char* name;
        int topology;
        std::vector<uint32_t> indices;
        std::vector<uint32_t> triangles;
    };
    // A quad a, b, c, d becomes a, b, c and a, c, d; seven indices hold one whole quad, so the
    // last three are dropped. A strip yields one triangle per window of three, and every second
    // window swaps its first two indices to keep the winding: 0, 1, 2, 3 gives 0, 1, 2 and then 2,
    // 1, 3. Windows that repeat a vertex are left out: 0, 1, 2, 2, 3 loses both 1, 2, 2 and 2, 2,
    // 3.
    const Case cases[] = {
        {"triangles", kPrimitiveTriangles, {0, 1, 2, 2, 3, 0}, {0, 1, 2, 2, 3, 0}},
        {"quads with a trailing part", kPrimitiveQuads, {0, 1, 2, 3, 3, 2, 1}, {0, 1, 2, 0, 2, 3}},
        {"strip with a degenerate window", kPrimitiveTriangleStrip, {0, 1, 2, 2, 3}, {0, 1, 2}},
        {"strip", kPrimitiveTriangleStrip, {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = Quad();
        // An ASSERT, because the reads below would otherwise compare the quad's original indices.
        ASSERT_TRUE(mesh.SetIndices(c.indices.data(), uint32_t(c.indices.size()), 0, c.topology, 0, 0));
        dynamic_array<uint32_t> out(kMemTempAlloc);
        EXPECT_TRUE(mesh.GetTriangles(out, 0, true));
        EXPECT_EQ(c.triangles, ToVector(out));
    }
}

TEST_F(MeshTests, TrianglesOfLinesOrAMissingSubMeshAreRefusedWithTheirMessages)
{
    Mesh& mesh = Quad();
    mesh.SetSubMeshCount(2, true);
    const uint32_t line[] = {0, 1};
    ASSERT_TRUE(mesh.SetIndices(line, 2, 1, kPrimitiveLines, 0, 0));
    ScopedLogCapture log;
    dynamic_array<uint32_t> out(kMemTempAlloc);
    // A leftover value, so that the empty check below proves a refused read clears the array
    // instead of leaving it as it was.
    out.push_back(7);
    EXPECT_FALSE(mesh.GetTriangles(out, 1, true));
    EXPECT_TRUE(out.empty());
    // With two sub-meshes the valid indices are 0 and 1, so 2 is the first one out of bounds.
    EXPECT_FALSE(mesh.GetTriangles(out, 2, true));
    // All sub-meshes: the line adds nothing and is reported.
    EXPECT_EQ(2u, mesh.GetTrianglesAll(out));
    EXPECT_EQ((std::vector<uint32_t> {0, 2, 1, 0, 3, 2}), ToVector(out));
    // One message for each of the three reads, in call order: the line sub-mesh, the bad index,
    // then the line met again while gathering all sub-meshes.
    EXPECT_EQ((std::vector<std::string> {"Failed getting triangles. Submesh topology is lines or points.",
                  "Failed getting triangles. Submesh index is out of bounds.", "Failed getting triangles. Submesh topology is lines or points."}),
        log.Errors());
}

TEST_F(MeshTests, BaseVerticesAreAddedOnlyWhenAsked)
{
    Mesh& mesh = Quad();
    const uint32_t triangle[] = {0, 1, 2};
    // The last argument is the base vertex. With 1, the stored 0, 1, 2 refer to vertices 1, 2, 3,
    // which still fit the quad's four vertices.
    ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kPrimitiveTriangles, 0, 1));
    dynamic_array<uint32_t> out(kMemTempAlloc);
    mesh.GetTriangles(out, 0, true);
    EXPECT_EQ((std::vector<uint32_t> {1, 2, 3}), ToVector(out));
    mesh.GetTriangles(out, 0, false);
    EXPECT_EQ((std::vector<uint32_t> {0, 1, 2}), ToVector(out));
}

TEST_F(MeshTests, FloatColoursAreStoredAsFourFloatsAndReadBackBothWays)
{
    Mesh& mesh = Quad();
    const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 0.25f}};
    ASSERT_TRUE(mesh.SetColors(colors, 4));
    // Format and dimension are checked on the stored channel itself, since reading back alone
    // would not show whether the values had been packed into bytes.
    EXPECT_EQ(kVertexFormatFloat, mesh.GetVertexData().GetChannel(kShaderChannelColor).format);
    EXPECT_EQ(4, mesh.GetVertexData().GetChannel(kShaderChannelColor).dimension);
    ColorRGBAf back[4];
    mesh.ExtractColors(back);
    // 0.25 has an exact float form, so plain equality holds; a trip through 8 bits would have
    // changed it.
    EXPECT_EQ(0.25f, back[3].a);
    ColorRGBA32 bytes[4];
    mesh.ExtractColors32(bytes);
    // The byte read converts from the stored floats: 1.0 becomes 255 and 0.0 stays 0.
    EXPECT_EQ(255, bytes[0].r);
    EXPECT_EQ(0, bytes[0].g);
    ScopedLogCapture log;
    // Three colours for four vertices: the array has to match the vertex count exactly.
    EXPECT_FALSE(mesh.SetColors(colors, 3));
    EXPECT_EQ((std::vector<std::string> {"Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."}),
        log.Errors());
}

TEST_F(MeshTests, ChannelQueriesAndTheReadabilityMessage)
{
    Mesh& mesh = Quad(false);
    mesh.SetName("Sheet");
    // -1 and kShaderChannelCount lie just outside the channel range on either side; both must
    // answer false.
    EXPECT_FALSE(mesh.HasChannel(-1));
    EXPECT_TRUE(mesh.HasChannel(kShaderChannelVertex));
    EXPECT_FALSE(mesh.HasChannel(kShaderChannelNormal));
    EXPECT_FALSE(mesh.HasChannel(kShaderChannelCount));
    ScopedLogCapture log;
    mesh.PrintErrorCantAccessChannel(kShaderChannelTexCoord0 + 1);
    // Texture coordinate sets are named from one in the message, so the channel after
    // kShaderChannelTexCoord0 reads as uv2.
    EXPECT_EQ((std::vector<std::string> {"Not allowed to access uv2 on mesh 'Sheet' (isReadable is false; Read/Write must be enabled in import settings)"}),
        log.Errors());
}

TEST_F(MeshTests, ANegativeSubMeshCountIsRefused)
{
    Mesh& mesh = Quad();
    ScopedLogCapture log;
    mesh.SetSubMeshCountChecked(-1);
    // The refused call leaves the quad's single sub-mesh in place.
    EXPECT_EQ(1u, mesh.GetSubMeshCount());
    EXPECT_EQ((std::vector<std::string> {"subMeshCount can't be set to negative value"}), log.Errors());
    mesh.SetSubMeshCountChecked(3);
    EXPECT_EQ(3u, mesh.GetSubMeshCount());
}

TEST(RecalculateNormalsKernel, UnusedVerticesAndDegenerateTrianglesAddNothing)
{
    // Vertex 3 is used by no triangle; the second triangle has no area.
    Vector3f positions[4] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    // Filled with nines to show that the kernel overwrites old contents, also for a vertex that no
    // triangle touches.
    Vector3f normals[4] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    const uint32_t triangles[] = {0, 1, 2, 0, 0, 1};
    const StrideIterator in {reinterpret_cast<uint8_t*>(positions), sizeof(Vector3f)};
    const StrideIterator out {reinterpret_cast<uint8_t*>(normals), sizeof(Vector3f)};
    // The counts are two triangles and four vertices. The first triangle's cross product is (2, 0,
    // 0) x (0, 1, 0) = (0, 0, 2), which normalises to (0, 0, 1); the second one's is zero, so it
    // leaves vertices 0 and 1 unchanged.
    RecalculateNormalsKernel(in, triangles, 2, 4, out);
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_FLOAT_EQ(0.0f, normals[v].x);
        EXPECT_FLOAT_EQ(1.0f, normals[v].z);
    }
    // A zero sum stays zero when normalised; dividing by its length would give NaN here.
    EXPECT_EQ(0.0f, normals[3].x);
    EXPECT_EQ(0.0f, normals[3].y);
    EXPECT_EQ(0.0f, normals[3].z);
}

TEST(RecalculateNormalsKernel, LargerTrianglesWeighMore)
{
    // Two triangles share vertex 0: one in the XY plane, a larger one in the XZ plane.
    Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 3}, {3, 0, 0}};
    Vector3f normals[5];
    const uint32_t triangles[] = {0, 1, 2, 0, 3, 4};
    // Unnormalised cross products are summed, so each triangle counts by its area: (0, 0, 3) x (3,
    // 0, 0) = (0, 9, 0) outweighs (0, 0, 1) nine to one.
    RecalculateNormalsKernel(StrideIterator {reinterpret_cast<uint8_t*>(positions), sizeof(Vector3f)}, triangles, 2, 5,
        StrideIterator {reinterpret_cast<uint8_t*>(normals), sizeof(Vector3f)});
    // (0, 0, 1) + (0, 9, 0), normalised.
    const float length = std::sqrt(82.0f);
    EXPECT_NEAR(1.0f / length, normals[0].z, 1e-6f);
    EXPECT_NEAR(9.0f / length, normals[0].y, 1e-6f);
}
}
