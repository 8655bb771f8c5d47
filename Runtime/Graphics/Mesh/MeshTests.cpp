/*
 * Follows meshes from editing on the CPU through upload, declaration lookup, serialization and
 * drawing by renderers. Tests build a small mesh through the fixture, change it, and compare
 * either the mesh's own state or the bytes, declarations and draws the recording device kept.
 * Upload turns the edited data into device buffers, and a draw binding then pairs those buffers
 * with a declaration chosen by a mask of wanted channels. The serialization tests write a mesh to
 * bytes, sometimes damage them, read them back and call OnLoaded, which checks what was read.
 * Where a refusal is expected, the log is captured and its messages are compared too.
 */
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
// Reinterprets the recorded bytes as 16-bit indices, so it suits only meshes in the 16-bit index
// format. Copying with memcpy avoids reading the byte array through a pointer of another type.
std::vector<uint16_t> Indices16(const GfxBuffer* buffer)
{
    const std::vector<uint8_t>& bytes = RecordingMeshDevice::Bytes(buffer).bytes;
    std::vector<uint16_t> out(bytes.size() / 2);
    memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

TEST_F(MeshTests, ANewMeshHasOneEmptySubMeshAndIsDirty)
{
    Mesh& mesh = NewMesh();
    EXPECT_EQ(1u, mesh.GetSubMeshCount());
    EXPECT_EQ(kIndexFormat16, mesh.GetIndexFormat());
    EXPECT_TRUE(mesh.IsReadable());
    // The flags are compared as a whole, so an additional flag on a new mesh would fail here as
    // well.
    EXPECT_EQ(Mesh::kVerticesDirty | Mesh::kIndicesDirty, mesh.GetStateFlags());
    EXPECT_EQ(Vector3f::zero, mesh.GetBounds().m_Extent);
    EXPECT_EQ(0u, mesh.GetVertexCount());
}

TEST_F(MeshTests, SubMeshCountAndIndexFormatReshapeTheIndexBytes)
{
    Mesh& mesh = Quad();
    // The quad's 6 indices take 12 bytes at 2 bytes each, so both added sub-meshes are empty and
    // start at byte 12.
    mesh.SetSubMeshCount(3, false);
    ASSERT_EQ(3u, mesh.GetSubMeshCount());
    EXPECT_EQ(12u, mesh.GetSubMesh(1).firstByte);
    EXPECT_EQ(12u, mesh.GetSubMesh(2).firstByte);
    EXPECT_EQ(0u, mesh.GetSubMesh(2).indexCount);
    const uint32_t second[] = {0, 1, 2};
    // Three indices add 6 bytes to sub-mesh 1, which pushes the empty sub-mesh behind it from byte
    // 12 to byte 18.
    ASSERT_TRUE(mesh.SetTriangles(second, 3, 1, true));
    EXPECT_EQ(18u, mesh.GetSubMesh(2).firstByte);
    // Removing sub-meshes removes their indices too: of 9 indices, the 6 of sub-mesh 0 are left.
    mesh.SetSubMeshCount(1, false);
    EXPECT_EQ(6u, mesh.GetTotalIndexCount());

    // Changing the format discards the indices instead of converting them, and one empty sub-mesh
    // remains.
    mesh.SetIndexFormat(kIndexFormat32);
    EXPECT_EQ(1u, mesh.GetSubMeshCount());
    EXPECT_EQ(0u, mesh.GetTotalIndexCount());
}

// Growing an earlier sub-mesh moves the later ones' indices; indices not written are zero.
TEST_F(MeshTests, GrowingASubMeshInPlaceKeepsTheLaterSubMeshes)
{
    Mesh& mesh = NewMesh();
    // The positions may all be zero; what matters is that there are 8 of them, since the indices
    // below go up to 7.
    const Vector3f positions[8] = {};
    mesh.SetVertices(positions, 8);
    mesh.SetSubMeshCount(3, false);
    const uint32_t first[] = {0, 1, 2};
    const uint32_t second[] = {5, 6, 7};
    const uint32_t grown[] = {3, 4, 5, 6, 7, 0};
    ASSERT_TRUE(mesh.SetTriangles(first, 3, 0, false));
    ASSERT_TRUE(mesh.SetTriangles(second, 3, 2, false));
    // Sub-mesh 0 grows from 3 to 6 indices, so the indices of sub-mesh 2 have to move back by 6
    // bytes.
    ASSERT_TRUE(mesh.SetTriangles(grown, 6, 0, false));
    // With kDontWriteIndices a null array is accepted: the call only reserves room for 3 indices,
    // here between two sub-meshes that already hold some.
    ASSERT_TRUE(mesh.SetIndices(nullptr, 3, 1, kPrimitiveTriangles, Mesh::kDontWriteIndices, 0));
    dynamic_array<uint32_t> out(kMemTempAlloc);
    ASSERT_TRUE(mesh.GetIndices(out, 0, false));
    EXPECT_EQ((std::vector<uint32_t> {3, 4, 5, 6, 7, 0}), std::vector<uint32_t>(out.begin(), out.end()));
    ASSERT_TRUE(mesh.GetIndices(out, 1, false));
    EXPECT_EQ((std::vector<uint32_t> {0, 0, 0}), std::vector<uint32_t>(out.begin(), out.end()));
    ASSERT_TRUE(mesh.GetIndices(out, 2, false));
    EXPECT_EQ((std::vector<uint32_t> {5, 6, 7}), std::vector<uint32_t>(out.begin(), out.end()));
    // 6 indices in sub-mesh 0 and 3 in each of the other two.
    EXPECT_EQ(12u, mesh.GetTotalIndexCount());
}

TEST_F(MeshTests, PrimitiveCountsFollowTheTopology)
{
    Mesh& mesh = NewMesh();
    const Vector3f positions[12] = {};
    mesh.SetVertices(positions, 12);
    uint32_t indices[10];
    for (uint32_t i = 0; i < 10; ++i)
        indices[i] = i;
    // Ten indices hold two whole quads and two indices left over. The remainder is ignored and a
    // quad counts as two triangles, which gives 4.
    ASSERT_TRUE(mesh.SetIndices(indices, 10, 0, kPrimitiveQuads, 0, 0));
    EXPECT_EQ(4u, mesh.GetPrimitiveCount());
    // Each index after the first two adds a triangle to a strip: 6 - 2 = 4. The call replaces the
    // quads in sub-mesh 0.
    ASSERT_TRUE(mesh.SetIndices(indices, 6, 0, kPrimitiveTriangleStrip, 0, 0));
    EXPECT_EQ(4u, mesh.GetPrimitiveCount());
    // Each index after the first adds a line: 5 - 1 = 4.
    ASSERT_TRUE(mesh.SetIndices(indices, 5, 0, kPrimitiveLineStrip, 0, 0));
    EXPECT_EQ(4u, mesh.GetPrimitiveCount());
}

TEST_F(MeshTests, BoundsAndNormalsAreRecalculatedFromThePositions)
{
    Mesh& mesh = NewMesh();
    // The fourth position is used by no triangle, which separates the bounds of the mesh from
    // those of its sub-mesh.
    const Vector3f positions[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}, {9, 9, 9}};
    mesh.SetVertices(positions, 4);
    const uint32_t triangle[] = {0, 2, 1};
    mesh.SetTriangles(triangle, 3, 0, true);
    // The mesh bounds cover all positions: x and y run from -0.5 to 9, centre 4.25, and z from 0
    // to 9, centre 4.5. The sub-mesh covers only the positions its indices name, so its z runs
    // from 0 to 2.
    EXPECT_EQ(Vector3f(4.25f, 4.25f, 4.5f), mesh.GetBounds().m_Center);
    EXPECT_EQ(Vector3f(0, 0, 1), mesh.GetSubMesh(0).localAABB.m_Center);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 1), mesh.GetSubMesh(0).localAABB.m_Extent);

    mesh.RecalculateNormals();
    ASSERT_TRUE(mesh.IsAvailable(kShaderChannelNormal));
    Vector3f normals[4];
    mesh.ExtractNormals(normals);
    // The operands follow the winding 0, 2, 1. Here (1, 1, 2) x (1, 0, 0) = (0, 2, -1), so the
    // normalized z is about -0.447; swapping the operands would flip its sign.
    const Vector3f expected = Normalize(Cross(positions[2] - positions[0], positions[1] - positions[0]));
    EXPECT_NEAR(expected.z, normals[0].z, 1e-6f);
    EXPECT_NEAR(1.0f, Magnitude(normals[1]), 1e-6f);
    // Used by no triangle.
    EXPECT_EQ(Vector3f::zero, normals[3]);
}

// One SetIndices call that must be refused, with the exact message it has to log.
struct BadIndicesCase
{
    // Becomes part of the test's name, so it must be unique among the cases and made of letters,
    // digits or underscores.
    const char* name;
    bool nullIndices;
    uint32_t count;
    uint32_t subMesh;
    uint32_t baseVertex;
    const char* message;
};

class MeshIndexCheckTests : public MeshTests, public testing::WithParamInterface<BadIndicesCase>
{
};

TEST_P(MeshIndexCheckTests, RefusedIndicesLeaveTheMeshAsItWas)
{
    const BadIndicesCase& c = GetParam();
    Mesh& mesh = Quad();
    // All six indices lie within the quad's 4 vertices, so a refusal comes from the field that the
    // case sets wrongly, not from the data.
    const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
    ScopedLogCapture log;
    // For the last case the base vertex of 1 turns the highest index, 3, into vertex 4, one past
    // the quad's vertices 0 to 3.
    EXPECT_FALSE(mesh.SetIndices(c.nullIndices ? nullptr : indices, c.count, c.subMesh, kPrimitiveTriangles, 0, c.baseVertex));
    // Compares the whole list, so a second error from the same call would fail the test.
    EXPECT_EQ(std::vector<std::string> {c.message}, log.Errors());
    EXPECT_EQ(6u, mesh.GetTotalIndexCount());
    ASSERT_EQ(1u, log.Logs().size());
    // The log entry carries the mesh's instance ID, which ties the message to the object it is
    // about.
    EXPECT_EQ(mesh.GetInstanceID(), log.Logs()[0].instanceID);
}

// Each case breaks one condition and keeps the others valid: 4 indices, for example, lie within
// the vertices but do not divide into triangles. The function at the end names the tests after the
// cases, as in "Checks/...AsItWas/Null".
INSTANTIATE_TEST_SUITE_P(Checks, MeshIndexCheckTests,
    testing::Values(BadIndicesCase {"Null", true, 3, 0, 0, "failed setting triangles. triangles is NULL"},
        BadIndicesCase {"SubMesh", false, 3, 1, 0, "Failed setting triangles. Submesh index is out of bounds."},
        BadIndicesCase {"NotTriangles", false, 4, 0, 0, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        BadIndicesCase {"PastTheVertices", false, 6, 0, 1,
            "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 6, VertexCount: 4"}),
    [](const testing::TestParamInfo<BadIndicesCase>& info) { return std::string(info.param.name); });

TEST_F(MeshTests, ChannelArraysOfTheWrongLengthAreRefused)
{
    Mesh& mesh = Quad();
    const Vector3f normals[3] = {};
    ScopedLogCapture log;
    EXPECT_FALSE(mesh.SetNormals(normals, 3));
    // The three vectors are passed as 9 floats, that is three texture coordinates of 3 components.
    // The set is numbered from 0 in the call but from 1 in the message, so set 1 is reported as
    // "uv2".
    EXPECT_FALSE(mesh.SetUVs(1, reinterpret_cast<const float*>(normals), 3, 3));
    const Vector3f fewer[3] = {};
    // The quad's triangles use vertex 3, so three vertices would leave an index without a vertex.
    EXPECT_FALSE(mesh.SetVertices(fewer, 3));
    EXPECT_EQ((std::vector<std::string> {"Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                  "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                  "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."}),
        log.Errors());
    // None of the refused calls has resized the mesh.
    EXPECT_EQ(4u, mesh.GetVertexCount());
}

TEST_F(MeshTests, GrowingTheVerticesFillsNewColoursWithOpaqueWhite)
{
    Mesh& mesh = NewMesh();
    const Vector3f two[2] = {};
    mesh.SetVertices(two, 2);
    const ColorRGBA32 colors[2] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8)};
    // The colour array has to match the vertex count, so the colours are set while the mesh has
    // two vertices and the third vertex is added afterwards.
    mesh.SetColors32(colors, 2);
    const Vector3f three[3] = {};
    mesh.SetVertices(three, 3);
    ColorRGBA32 out[3];
    mesh.ExtractColors32(out);
    // The existing colours must survive the resize, in which the vertex data is laid out again for
    // three vertices.
    EXPECT_EQ(5, out[1].r);
    EXPECT_EQ(255, out[2].r);
    EXPECT_EQ(255, out[2].a);
}

TEST_F(MeshTests, TheChannelIteratorNeedsTheFormatAndDimensionElseIsEmptyWithStrideZero)
{
    Mesh& mesh = NewMesh();
    const Vector3f positions[2] = {Vector3f(1, 2, 3), Vector3f(4, 5, 6)};
    mesh.SetVertices(positions, 2);
    const ColorRGBA32 colors[2] = {};
    mesh.SetColors32(colors, 2);
    // The vertex data's own iterator is the reference: when the check passes, the checked iterator
    // must give the same pointer and stride.
    const StrideIterator expected = mesh.GetVertexData().GetChannelStrideIterator(kShaderChannelVertex);
    const StrideIterator found = mesh.GetCheckedChannelStrideIterator(kShaderChannelVertex, kVertexFormatFloat, 3);
    EXPECT_EQ(expected.pointer, found.pointer);
    EXPECT_EQ(expected.stride, found.stride);
    // A request the mesh cannot meet; each case fails a different part of the check.
    struct Case
    {
        int channel;
        int format;
        int minimumDimension;
    };
    // Too few components, another format, and a channel the mesh lacks.
    for (const Case& c : {Case {kShaderChannelVertex, kVertexFormatFloat, 4}, Case {kShaderChannelColor, kVertexFormatFloat, 2}, Case {kShaderChannelTangent, kVertexFormatFloat, 2}})
    {
        const StrideIterator empty = mesh.GetCheckedChannelStrideIterator(c.channel, c.format, c.minimumDimension);
        EXPECT_EQ(nullptr, empty.pointer) << c.channel;
        // The refused iterator has stride 0, unlike the vertex data's own empty iterator below, so
        // code that tells them apart by stride must know which call it came from.
        EXPECT_EQ(0u, empty.stride) << c.channel;
    }
    // The vertex data's own iterator of an absent channel is (null, 1).
    EXPECT_EQ(1u, mesh.GetVertexData().MakeStrideIterator(kShaderChannelTangent, 0).stride);
    // A channel number of -1 is accepted and answered like an absent channel.
    EXPECT_EQ(nullptr, mesh.GetVertexData().MakeStrideIterator(-1, 0).pointer);
    EXPECT_EQ(1u, mesh.GetVertexData().MakeStrideIterator(-1, 0).stride);
}

TEST_F(MeshTests, ResizingWithFormatsKeepsTheMeshsStreamLayout)
{
    Mesh& mesh = NewMesh();
    // Positions go into stream 0 and colours into stream 1, instead of sharing one stream.
    const uint32_t layout[kMaxVertexStreams] = {kShaderChannelsVertexBit, kShaderChannelsColorBit, 0, 0};
    mesh.ResizeVertices(3, kShaderChannelsVertexBit | kShaderChannelsColorBit, 0, kDefaultChannelFormats, layout);
    ChannelFormat formats[kShaderChannelCount];
    // Starts from the defaults so that only the colour format differs from what the mesh already
    // has.
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    formats[kShaderChannelColor] = ChannelFormat(kVertexFormatFloat, 4);
    // No stream layout is passed here, so the split into two streams has to be carried over from
    // the mesh's present vertex data.
    mesh.ResizeVerticesWithFormats(3, kShaderChannelsVertexBit | kShaderChannelsColorBit, kShaderChannelsColorBit, formats);
    const ChannelInfo& color = mesh.GetVertexData().GetChannel(kShaderChannelColor);
    EXPECT_EQ(1, color.stream);
    EXPECT_EQ(kVertexFormatFloat, color.format);
    EXPECT_EQ(4, color.dimension);
    // Four floats take 16 bytes in the colour stream; three floats of position keep stream 0 at
    // 12.
    EXPECT_EQ(16, mesh.GetVertexData().GetStream(1).stride);
    EXPECT_EQ(12, mesh.GetVertexData().GetStream(0).stride);
}

// Upload.

TEST_F(MeshTests, UploadCreatesOneBufferPerStreamAndTheIndexBuffer)
{
    Mesh& mesh = Quad();
    mesh.UploadMeshData(false);
    const MeshBuffers& buffers = mesh.GetBuffers();
    ASSERT_NE(nullptr, buffers.vertexStreams[0].buffer);
    EXPECT_EQ(nullptr, buffers.vertexStreams[1].buffer);
    // 12 bytes of position, 12 of normal and 8 of texture coordinates, all in stream 0, which is
    // why stream 1 has no buffer.
    EXPECT_EQ(32u, buffers.vertexStreams[0].stride);
    const std::vector<uint8_t>& vertexBytes = RecordingMeshDevice::Bytes(buffers.vertexStreams[0].buffer).bytes;
    ASSERT_EQ(4u * 32u, vertexBytes.size());
    EXPECT_EQ(0, memcmp(vertexBytes.data(), mesh.GetVertexData().GetDataPtr(), vertexBytes.size()));
    ASSERT_NE(nullptr, buffers.indexBuffer);
    // The indices reach the device in their stored order, with nothing added, since a triangle
    // list needs no converted copy.
    EXPECT_EQ((std::vector<uint16_t> {0, 2, 1, 0, 3, 2}), Indices16(buffers.indexBuffer));
    EXPECT_FALSE(mesh.IsDirty());
    ASSERT_NE(nullptr, buffers.vertexFormat);
    // Binary 1011: three channels, matching the positions, normals and one texture set that the
    // quad was given.
    EXPECT_EQ(0x0Bu, buffers.vertexFormat->GetAvailableChannels());
    // Readable: the CPU copy stays.
    EXPECT_NE(nullptr, mesh.GetVertexData().GetDataPtr());
}

TEST_F(MeshTests, StripsAndQuadsGetTriangleListCopiesAfterTheIndices)
{
    Mesh& mesh = NewMesh();
    const Vector3f positions[10] = {};
    mesh.SetVertices(positions, 10);
    mesh.SetSubMeshCount(2, false);
    const uint32_t strip[] = {0, 1, 2, 2, 3, 4};
    const uint32_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Indices 2, 2 in the middle make degenerate triangles, which the conversion has to leave out
    // without losing the winding of what follows.
    ASSERT_TRUE(mesh.SetIndices(strip, 6, 0, kPrimitiveTriangleStrip, 0, 0));
    ASSERT_TRUE(mesh.SetIndices(quads, 10, 1, kPrimitiveQuads, 0, 0));
    mesh.UploadMeshData(false);
    const std::vector<uint16_t> uploaded = Indices16(mesh.GetBuffers().indexBuffer);
    // 16 indices as set, then 6 converted from the strip and 12 from the quads.
    ASSERT_EQ(16u + 6u + 12u, uploaded.size());
    const SubMesh& s0 = mesh.GetSubMesh(0);
    // The copies start behind the 16 set indices, at 16 x 2 = 32 bytes.
    EXPECT_EQ(32u, s0.convertedFirstByte);
    EXPECT_EQ(6u, s0.convertedIndexCount);
    // The strip's windows are (0,1,2), (1,2,2), (2,2,3) and (2,3,4). The middle two repeat an
    // index and are dropped; the last is at odd position 3, so its first two indices are swapped
    // to keep the winding, giving 3, 2, 4.
    EXPECT_EQ((std::vector<uint16_t> {0, 1, 2, 3, 2, 4}), std::vector<uint16_t>(uploaded.begin() + 16, uploaded.begin() + 22));
    const SubMesh& s1 = mesh.GetSubMesh(1);
    // Only the two whole quads are converted, 6 indices each; indices 8 and 9 belong to no quad.
    EXPECT_EQ(12u, s1.convertedIndexCount);
    // A quad a, b, c, d becomes the triangles a, b, c and a, c, d.
    EXPECT_EQ((std::vector<uint16_t> {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), std::vector<uint16_t>(uploaded.begin() + 22, uploaded.end()));
    // Drawn from the copies.
    const MeshDrawRange range = mesh.GetSubMeshDrawRange(1, 0);
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
    // The quads' copy follows the strip's: byte 32 plus 6 indices of 2 bytes.
    EXPECT_EQ(44u, range.firstIndexByte);
}

TEST_F(MeshTests, AMeshThatIsNotReadableDropsItsCPUData)
{
    Mesh& readable = Quad();
    readable.UploadMeshData(false);
    EXPECT_NE(nullptr, readable.GetVertexData().GetDataPtr());
    Mesh& mesh = Quad();
    // Passing true gives up readability, and the upload then frees the vertex and index data once
    // the device has them.
    mesh.UploadMeshData(true);
    EXPECT_FALSE(mesh.IsReadable());
    EXPECT_EQ(nullptr, mesh.GetVertexData().GetDataPtr());
    EXPECT_EQ(0u, mesh.GetTotalIndexCount());
    // The device keeps the last upload.
    EXPECT_NE(nullptr, mesh.GetBuffers().vertexStreams[0].buffer);
    MeshDrawBinding binding;
    // A binding needs only the device buffers, so the mesh can still be drawn without its CPU
    // copy.
    EXPECT_TRUE(mesh.GetMeshBuffers(binding, 0x0B, nullptr, false));
}

TEST_F(MeshTests, ADynamicMeshUpdatesItsBuffersInPlace)
{
    Mesh& mesh = Quad();
    // Set before the first upload, because the usage is part of the buffer's description and
    // decides whether later uploads may reuse the buffer.
    mesh.MarkDynamic();
    mesh.UploadMeshData(false);
    GfxBuffer* first = mesh.GetBuffers().vertexStreams[0].buffer;
    // Taken after the first upload, so that any buffer made by the second one shows as a
    // difference.
    const int created = device.created;
    Vector3f positions[4];
    mesh.ExtractPositions(positions);
    positions[0].x = -2;
    mesh.SetVertices(positions, 4);
    mesh.UploadMeshData(false);
    EXPECT_EQ(first, mesh.GetBuffers().vertexStreams[0].buffer);
    EXPECT_EQ(created, device.created);
    // The first upload created the buffer with its data and the second wrote to it, so exactly one
    // update is recorded.
    EXPECT_EQ(1, RecordingMeshDevice::Bytes(first).updates);
    // Copied, not kept by reference: the upload lets go of the mesh's data when it returns.
    EXPECT_EQ(0u, RecordingMeshDevice::Bytes(first).lastUpdateFlags);
    // The position comes first in the vertex, so the first float of the buffer is the x of vertex
    // 0.
    EXPECT_FLOAT_EQ(-2.0f, reinterpret_cast<const float*>(RecordingMeshDevice::Bytes(first).bytes.data())[0]);
    // A static mesh gets new buffers.
    Mesh& still = Quad();
    still.UploadMeshData(false);
    GfxBuffer* old = still.GetBuffers().vertexStreams[0].buffer;
    still.SetVertices(positions, 4);
    still.UploadMeshData(false);
    // The update count is checked because an address proves little: memory of a freed buffer may
    // be handed out again for the new one.
    EXPECT_EQ(0, RecordingMeshDevice::Bytes(still.GetBuffers().vertexStreams[0].buffer).updates);
    (void)old;
}

TEST_F(MeshTests, AbnormalBoundsClearTheMeshInsteadOfUploading)
{
    Mesh& mesh = Quad();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sets the bounds directly, since the quad's positions are all finite and would not give a
    // NaN.
    mesh.SetBounds(AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)));
    mesh.SetName("Broken");
    ScopedLogCapture log;
    mesh.UploadMeshData(false);
    ASSERT_EQ(1u, log.Errors().size());
    // A result of 0 means the message starts with this text; what follows it is left open.
    EXPECT_EQ(0u, log.Errors()[0].find("Mesh 'Broken': abnormal mesh bounds"));
    EXPECT_EQ(0u, mesh.GetVertexCount());
    // NaN is unequal even to itself, so this comparison also proves that the abnormal centre has
    // been replaced.
    EXPECT_EQ(Vector3f::zero, mesh.GetBounds().m_Center);
    // The mesh is cleared before a buffer is made, so the device gets nothing from it.
    EXPECT_EQ(nullptr, mesh.GetBuffers().vertexStreams[0].buffer);
}

// Vertex formats and declarations.

TEST_F(MeshTests, MeshesOfOneLayoutShareTheirFormatAndDeclarations)
{
    Mesh& a = Quad();
    Mesh& b = Quad();
    Mesh& c = Quad(false);
    // The third quad has no normals and therefore a different layout.
    for (Mesh* mesh : {&a, &b, &c})
        mesh->UploadMeshData(false);
    EXPECT_EQ(a.GetBuffers().vertexFormat, b.GetBuffers().vertexFormat);
    EXPECT_NE(a.GetBuffers().vertexFormat, c.GetBuffers().vertexFormat);
    MeshDrawBinding first, second;
    ASSERT_TRUE(a.GetMeshBuffers(first, 0x0B, nullptr, false));
    ASSERT_TRUE(b.GetMeshBuffers(second, 0x0B, nullptr, false));
    EXPECT_EQ(first.declaration, second.declaration);
    // Both bindings asked for the same channels of the same format, so the second was answered
    // from the cache and the device was asked once.
    EXPECT_EQ(1u, device.declarations.size());
}

TEST_F(MeshTests, AMissingTextureSetReadsTheSetBeforeIt)
{
    Mesh& mesh = Quad();
    mesh.UploadMeshData(false);
    MeshVertexFormat& format = *mesh.GetBuffers().vertexFormat;
    // Asks for a second texture set, which the quad lacks, and leaves out the normals, which it
    // has.
    const uint32_t wanted = kShaderChannelsVertexBit | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    const ChannelLayout layout = format.BuildDeclarationLayout(wanted, nullptr, 0);
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord0], layout.channels[kShaderChannelTexCoord1]);
    // Set 1 reads the bytes of set 0, which lie behind 12 bytes of position and 12 of normal.
    EXPECT_EQ(24, layout.channels[kShaderChannelTexCoord1].offset);
    // The layout follows what was asked for: a channel the mesh has but the caller does not want
    // is left invalid.
    EXPECT_FALSE(layout.channels[kShaderChannelNormal].IsValid());
    // A second format goes into the key's high word.
    Mesh& other = Quad(false);
    other.UploadMeshData(false);
    EXPECT_NE(format.MakeKey(wanted, nullptr, 0), format.MakeKey(wanted, other.GetBuffers().vertexFormat, 0));
    // Shifting out the low 32 bits leaves the second format's ID, so equal channel masks with
    // different second formats cannot share a key.
    EXPECT_EQ(static_cast<uint64_t>(other.GetBuffers().vertexFormat->GetID()), format.MakeKey(wanted, other.GetBuffers().vertexFormat, 0) >> 32);
}

TEST_F(MeshTests, TwoThreadsAskingForOneDeclarationGetTheSameOne)
{
    Mesh& mesh = Quad();
    mesh.UploadMeshData(false);
    MeshVertexFormat& format = *mesh.GetBuffers().vertexFormat;
    VertexDeclaration* results[2] = {};
    // Each thread writes its own element of the array, and the join below makes the other thread's
    // result visible before it is read.
    std::thread other([&] { results[1] = format.GetVertexDeclaration(0x09, nullptr, 0); });
    results[0] = format.GetVertexDeclaration(0x09, nullptr, 0);
    other.join();
    EXPECT_NE(nullptr, results[0]);
    EXPECT_EQ(results[0], results[1]);
    // Whichever thread came second found the entry of the first instead of adding its own.
    EXPECT_EQ(1u, format.GetCache().GetCount());
}

// The table starts at 32 buckets and doubles once more than half would be used; every
// declaration stays findable through the copies.
TEST_F(MeshTests, TheDeclarationTableStartsAt32BucketsAndDoublesPastHalfFull)
{
    // The total number of entries to reach, not the number to add, and the bucket count expected
    // then.
    struct Step
    {
        uint64_t entries;
        size_t buckets;
    };
    // Each pair sits on either side of a limit: 16 entries are exactly half of 32 buckets and
    // stay, the 17th doubles the table to 64. Likewise 32 entries fit in 64 buckets and the 33rd
    // makes 128.
    const Step steps[] = {{0, 32}, {1, 32}, {16, 32}, {17, 64}, {32, 64}, {33, 128}};
    GfxDoubleCache cache;
    uint64_t inserted = 0;
    // Makes a distinct fake pointer from each key, such as 0x30 for key 3. The pointers are only
    // compared, never followed.
    const auto build = [](void*, uint64_t key) { return reinterpret_cast<VertexDeclaration*>(static_cast<uintptr_t>(key * 16)); };
    for (const Step& step : steps)
    {
        // The counter carries over from step to step, so the table grows by insertion only. Keys
        // start at 1, which keeps the fake pointers from being null; a null result would not be
        // stored.
        for (; inserted < step.entries; ++inserted)
            cache.FindOrInsert(inserted + 1, build, nullptr);
        EXPECT_EQ(step.entries, cache.GetCount());
        EXPECT_EQ(step.buckets, cache.GetBucketCount()) << step.entries;
        // Looks up all earlier keys after each step, so an entry lost while the table was copied
        // shows at once.
        for (uint64_t key = 1; key <= inserted; ++key)
            EXPECT_EQ(reinterpret_cast<VertexDeclaration*>(static_cast<uintptr_t>(key * 16)), cache.Find(key)) << key;
    }
}

// A declaration that could not be made (no device yet) is not remembered: the next request makes it.
TEST_F(MeshTests, ADeclarationNotMadeIsAskedForAgain)
{
    GfxDoubleCache cache;
    // Static so that the lambda below can return it without a capture. The address is only
    // compared.
    static VertexDeclaration* made = reinterpret_cast<VertexDeclaration*>(uintptr_t(0x40));
    const auto none = [](void*, uint64_t) -> VertexDeclaration* { return nullptr; };
    const auto some = [](void*, uint64_t) -> VertexDeclaration* { return made; };
    EXPECT_EQ(nullptr, cache.FindOrInsert(9, none, nullptr));
    EXPECT_EQ(0u, cache.GetCount());
    // The same key as before: since the null was not stored, the second builder is called.
    EXPECT_EQ(made, cache.FindOrInsert(9, some, nullptr));
    EXPECT_EQ(made, cache.Find(9));
}

// A buffer is updated in place only for a description equal in every field and a usage that
// allows it; otherwise it is made again.
TEST_F(MeshTests, OnlyAnEqualDescriptionOfAnUpdatableUsageIsUpdatedInPlace)
{
    // The usage applies to both descriptions; size and compute ID apply to the second one and are
    // compared with the first one's 24 and 0.
    struct Case
    {
        const char* what;
        uint32_t usage;
        uint32_t size;
        uint32_t computeID;
        bool inPlace;
    };
    const Case cases[] = {
        {"dynamic, equal", 1, 24, 0, true},
        {"usage 2, equal", 2, 24, 0, true},
        {"static, equal", 0, 24, 0, false},
        {"dynamic, another size", 1, 36, 0, false},
        {"dynamic, another compute id", 1, 24, 7, false},
    };
    // As large as the largest size in the cases, since the buffer is filled from it.
    const uint8_t data[36] = {1, 2, 3};
    for (const Case& c : cases)
    {
        MeshBuffers* buffers = MeshBuffers::Create();
        GfxBufferDesc desc;
        desc.size = 24;
        desc.stride = 12;
        desc.usage = c.usage;
        buffers->UpdateOrCreateBuffer(0, desc, data, 24);
        GfxBuffer* first = buffers->vertexStreams[0].buffer;
        desc.size = c.size;
        desc.computeBufferID = ComputeBufferID(c.computeID);
        // Taken after the first call, which has to create a buffer in every case.
        const int created = device.created;
        buffers->UpdateOrCreateBuffer(0, desc, data, c.size);
        EXPECT_EQ(c.inPlace, buffers->vertexStreams[0].buffer == first) << c.what;
        // The creation count backs up the pointer comparison, because a new buffer could be given
        // the address of a freed one.
        EXPECT_EQ(c.inPlace ? created : created + 1, device.created) << c.what;
        EXPECT_EQ(c.computeID, buffers->vertexStreams[0].buffer->GetDesc().computeBufferID.m_ID) << c.what;
        // Drops the only reference, so each case starts without buffers from the one before.
        buffers->Release();
    }
}

// Graphics start makes the formats of fixed layouts in the order they were registered, and
// graphics stop forgets them.
TEST_F(MeshTests, FixedLayoutFormatsResolveInRegistrationOrderAtGraphicsStart)
{
    // Layouts no mesh of these tests uses, so that their formats are made here.
    const uint32_t texCoord2And3 = (1u << kShaderChannelTexCoord2) | (1u << kShaderChannelTexCoord3);
    // Construction only registers the layout; the format itself is made by
    // InitializeStaticVertexFormats. The three masks differ, so that each gets a format and an ID
    // of its own.
    StaticVertexFormat first(texCoord2And3 | kShaderChannelsTangentBit);
    StaticVertexFormat second(texCoord2And3);
    StaticVertexFormat third(texCoord2And3 | kShaderChannelsColorBit);
    InitializeStaticVertexFormats();
    ASSERT_NE(nullptr, first.GetVertexFormat());
    ASSERT_NE(nullptr, second.GetVertexFormat());
    ASSERT_NE(nullptr, third.GetVertexFormat());
    // IDs rise as formats are made, so their order shows the order in which the layouts were
    // resolved.
    EXPECT_LT(first.GetVertexFormat()->GetID(), second.GetVertexFormat()->GetID());
    EXPECT_LT(second.GetVertexFormat()->GetID(), third.GetVertexFormat()->GetID());
    EXPECT_EQ(texCoord2And3, second.GetVertexFormat()->GetAvailableChannels());
    ReleaseStaticVertexFormats();
    EXPECT_EQ(nullptr, first.GetVertexFormat());
    // The release also covers the format shared by the program, not just the three registered in
    // this test.
    EXPECT_EQ(nullptr, GetNormalOnlyVertexFormat().GetVertexFormat());
}

TEST_F(MeshTests, TheLastReferenceToMeshBuffersReleasesTheirDeviceBuffers)
{
    // The record starts with one reference, held by the caller.
    MeshBuffers* buffers = MeshBuffers::Create();
    const uint8_t data[24] = {};
    GfxBufferDesc desc;
    desc.size = 24;
    desc.stride = 12;
    buffers->UpdateOrCreateBuffer(0, desc, data, 24);
    // The same description is reused for 12 indices of 2 bytes, so only target and stride change.
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    buffers->UpdateOrCreateIndexBuffer(desc, data, 24);
    ASSERT_EQ(2, device.created);
    // A render node's reference keeps them.
    buffers->AddRef();
    // Takes the count from 2 back to 1, so nothing may be deleted yet. The second release reaches
    // 0 and deletes the vertex and the index buffer.
    buffers->Release();
    EXPECT_EQ(0, device.deleted);
    buffers->Release();
    EXPECT_EQ(2, device.deleted);
    EXPECT_TRUE(device.GetBufferList().empty());
}

TEST_F(MeshTests, AMeshsPrivateCopyKeepsTheBuffersAnOldReferenceLetsGo)
{
    Mesh& mesh = Quad();
    mesh.UploadMeshData(false);
    // Takes a reference to the buffer record, as a render node does, so the record is now shared
    // with the mesh.
    MeshBuffers* node = mesh.AcquireMeshBuffers();
    const int created = device.created;
    // The edit makes the mesh's record private; the node's old record still names the buffers.
    mesh.UnshareMeshBuffers();
    // This is the last reference to the old record, yet it must not delete the buffers: the mesh's
    // private record names the same ones and now owns them.
    node->Release();
    EXPECT_EQ(0, device.deleted);
    EXPECT_EQ(created, device.created);
    MeshDrawBinding binding;
    ASSERT_TRUE(mesh.GetMeshBuffers(binding, 0x01, nullptr, false));
    mesh.ReleaseGpuData();
    // Every buffer made so far is deleted exactly once: a lower count would be a leak, a higher
    // one a double deletion.
    EXPECT_EQ(created, device.deleted);
}

TEST_F(MeshTests, ASubMeshPastTheEndDrawsTheLastOne)
{
    Mesh& mesh = Quad();
    mesh.SetSubMeshCount(2, false);
    const uint32_t triangle[] = {1, 2, 3};
    mesh.SetTriangles(triangle, 3, 1, true);
    mesh.UploadMeshData(false);
    CustomMeshGeometry geometry;
    geometry.sharedData = mesh.AcquireSharedMeshData();
    geometry.buffers = mesh.AcquireMeshBuffers();
    MeshDrawBinding binding;
    MeshDrawRange range;
    // Sub-mesh 7 of a mesh with two is taken as sub-mesh 1, whose 3 indices start behind the
    // quad's 12 bytes.
    ASSERT_EQ(1, MeshBuffers::GetSubMeshDrawRange(geometry, 0x0B, 7, binding, range, false));
    EXPECT_EQ(12u, range.firstIndexByte);
    EXPECT_EQ(3u, range.indexCount);
    // Gives back both references taken above, on the shared mesh data and on the buffer record.
    geometry.Release();
}

// Serialized form.

class MeshSerializationTests : public MeshTests
{
protected:
    // Writes without options, so the bytes match a reader or a type tree that is also built with
    // options 0.
    dynamic_array<uint8_t> Write(Mesh& mesh)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        mesh.TransferWrite(write);
        write.Finish();
        return bytes;
    }
};

TEST_F(MeshSerializationTests, AMeshRoundTripsThroughTheBinaryAndTheCheckedReader)
{
    Mesh& source = Quad();
    source.SetName("Quad");
    source.SetSubMeshCount(2, false);
    const uint32_t strip[] = {0, 1, 2, 3};
    // A topology other than the triangle list, in a second sub-mesh, so that neither field can
    // pass by having its default value.
    source.SetIndices(strip, 4, 1, kPrimitiveTriangleStrip, 0, 0);
    const dynamic_array<uint8_t> bytes = Write(source);

    Mesh& binary = NewMesh();
    {
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        binary.TransferRead(read);
    }
    // The checked reader needs a description of the stored fields; it is built from the same mesh
    // that wrote the bytes.
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0);
        source.TransferGenerateTypeTree(build);
    }
    Mesh& checked = NewMesh();
    {
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
        checked.TransferSafeRead(read);
    }
    for (Mesh* mesh : {&binary, &checked})
    {
        EXPECT_STREQ("Quad", mesh->GetName());
        ASSERT_EQ(4u, mesh->GetVertexCount());
        EXPECT_EQ(source.GetAvailableChannels(), mesh->GetAvailableChannels());
        // The available channels were compared just before, so a difference here points to the
        // vertex contents.
        EXPECT_EQ(0, memcmp(source.GetVertexData().GetDataPtr(), mesh->GetVertexData().GetDataPtr(), source.GetVertexData().GetDataSize()));
        ASSERT_EQ(2u, mesh->GetSubMeshCount());
        EXPECT_EQ(kPrimitiveTriangleStrip, mesh->GetSubMesh(1).topology);
        // The strip follows the quad's 6 indices of 2 bytes, and 6 + 4 gives the total of 10
        // below.
        EXPECT_EQ(12u, mesh->GetSubMesh(1).firstByte);
        EXPECT_EQ(10u, mesh->GetTotalIndexCount());
        EXPECT_EQ(source.GetBounds().m_Extent, mesh->GetBounds().m_Extent);
        // The loaded data has not reached the device yet, so the mesh must still ask for an
        // upload.
        EXPECT_TRUE(mesh->IsDirty());
    }
}

TEST_F(MeshSerializationTests, ACompressedMeshIsDecompressedOnlyFromAStoredCompressedBlock)
{
    Mesh& source = Quad();
    source.SetMeshCompression(2);
    const dynamic_array<uint8_t> bytes = Write(source);
    for (const bool blockStored : {true, false})
    {
        // Built again for each pass, because the second pass renames a node in it.
        TypeTree tree;
        {
            TypeTreeBuildTransfer build(tree, 0);
            source.TransferGenerateTypeTree(build);
        }
        if (!blockStored)
        {
            // An older or foreign form: the block is there under another name, which this reader skips.
            const int field = tree.FindChild(0, "m_CompressedMesh");
            ASSERT_NE(-1, field);
            // The stored bytes stay as they are; only the name changes, so the reader finds no
            // match for its own field and passes over the block.
            tree.SetNodeNames(field, "CompressedMesh", "m_OtherMesh");
        }
        // A mesh with geometry of its own, three vertices and a triangle.
        Mesh& target = NewMesh();
        const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        // Three vertices against the source's four, so the counts tell whether the geometry was
        // replaced.
        target.SetVertices(positions, 3);
        const uint32_t triangle[] = {0, 1, 2};
        target.SetTriangles(triangle, 3, 0, true);
        {
            CheckedReadTransfer read(tree, bytes.data(), bytes.size(), 0);
            target.TransferSafeRead(read);
        }
        // The compression setting is a field of its own and is read in both passes. It alone must
        // not cause decompression, because without the block there is nothing to decompress and
        // the target's geometry would be lost.
        EXPECT_EQ(2, target.GetMeshCompression()) << blockStored;
        EXPECT_EQ(blockStored ? 4u : 3u, target.GetVertexCount()) << blockStored;
        EXPECT_EQ(blockStored ? 6u : 3u, target.GetTotalIndexCount()) << blockStored;
    }
}

TEST_F(MeshSerializationTests, DamagedVertexAndIndexDataIsRefusedWhenLoaded)
{
    Mesh& source = Quad();
    dynamic_array<uint8_t> bytes = Write(source);
    // The vertex count sits before the channels: find it by the stored data size (4 x 32).
    const uint32_t dataSize = 4 * 32;
    // Zero stands for not found. The scan moves in steps of 4 bytes and does not stop at a match,
    // so the last one counts.
    size_t at = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    {
        uint32_t value;
        memcpy(&value, bytes.data() + i, 4);
        if (value == dataSize)
            at = i;
    }
    ASSERT_NE(0u, at);
    // m_VertexCount is 2 words + 8 channel words + the count word before the data size.
    const size_t countAt = at - 4 * (1 + 8 + 1);
    uint32_t count;
    memcpy(&count, bytes.data() + countAt, 4);
    // Makes sure the word found really is the vertex count before it is overwritten.
    ASSERT_EQ(4u, count);
    const uint32_t damaged = 1000;
    memcpy(bytes.data() + countAt, &damaged, 4);

    Mesh& mesh = NewMesh();
    // Opened before the read, so the list below holds the errors of both the read and OnLoaded.
    ScopedLogCapture log;
    {
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        mesh.TransferRead(read);
    }
    mesh.OnLoaded(0);
    // 1000 vertices of 32 bytes need 32000 bytes and only 128 are stored, so the vertices are
    // dropped. The quad's indices then refer to vertices that no longer exist, which causes the
    // second error and explains its vertex count of 0.
    EXPECT_EQ((std::vector<std::string> {"Vertex data of 128 bytes is too small for 1000 vertices of 32 bytes",
                  "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 6, VertexCount: 0"}),
        log.Errors());
    EXPECT_EQ(0u, mesh.GetVertexCount());
    EXPECT_EQ(0u, mesh.GetSubMesh(0).indexCount);
    MeshDrawBinding binding;
    // With vertices and indices gone there is nothing to bind, and the mesh says so instead of
    // giving a binding without buffers.
    EXPECT_FALSE(mesh.GetMeshBuffers(binding, 0x0B, nullptr, false));
}

TEST_F(MeshSerializationTests, DamagedChannelTablesAreReported)
{
    Mesh& source = Quad();
    const dynamic_array<uint8_t> written = Write(source);
    // The vertex block: mask 0x0B, 4 vertices, 8 channel entries.
    const uint32_t header[] = {0x0B, 4, 8};
    size_t at = 0;
    for (size_t i = 0; i + sizeof(header) <= written.size(); i += 4)
        if (memcmp(written.data() + i, header, sizeof(header)) == 0)
            at = i;
    ASSERT_NE(0u, at);
    struct Damage
    {
        // Counted from the start of the vertex block: the mask is at 0, the vertex count at 4, the
        // channel count at 8, and the 4-byte channel entries begin at 12.
        size_t offset;
        uint8_t value;
        const char* firstError;
    };
    // The first case turns the channel count from 8 into 7. Offset 15 is the last byte of channel
    // 0's entry, its dimension. Offset 12 + 12 + 2 = 26 is the third byte of channel 3's entry,
    // its format.
    const Damage damages[] = {
        {8, 7, "Unknown shader channel count"},
        {12 + 3, 255, "Vertex channel 0 has an invalid format 0 or dimension 255"},
        {12 + 4 * 3 + 2, 40, "Vertex channel 3 has an invalid format 40 or dimension 2"},
    };
    for (const Damage& damage : damages)
    {
        // A fresh copy for each case, so one damage does not carry over into the next.
        dynamic_array<uint8_t> bytes = written;
        bytes[at + damage.offset] = damage.value;
        Mesh& mesh = NewMesh();
        ScopedLogCapture log;
        {
            BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
            mesh.TransferRead(read);
        }
        mesh.OnLoaded(0);
        ASSERT_FALSE(log.Errors().empty()) << damage.firstError;
        // Only the first error is fixed; refusing the vertex data may lead to further ones, for
        // instance about the indices.
        EXPECT_EQ(damage.firstError, log.Errors()[0]);
        // Whatever was kept stays inside the stored bytes.
        const VertexData& data = mesh.GetVertexData();
        // The product is formed in 64 bits, so that a large count cannot wrap around and pass as a
        // small size.
        EXPECT_LE(static_cast<uint64_t>(data.GetVertexCount()) * data.GetVertexSize(), data.GetDataSize() + 16u) << damage.firstError;
    }
}

TEST_F(MeshSerializationTests, ASubMeshReachingPastTheIndexBytesLosesItsIndices)
{
    Mesh& source = Quad();
    source.SetName("Q");
    dynamic_array<uint8_t> bytes = Write(source);
    Mesh& mesh = NewMesh();
    {
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        mesh.TransferRead(read);
    }
    // Stands in for a file whose sub-mesh claims more indices than it stores.
    ASSERT_TRUE(mesh.SetIndices(nullptr, 600, 0, kPrimitiveTriangles, Mesh::kDontWriteIndices, 0));
    const_cast<dynamic_array<uint8_t>&>(mesh.GetSharedData().indexBuffer).resize(12);
    ScopedLogCapture log;
    // The check on load compares 600 x 2 = 1200 bytes with the 12 that are there.
    mesh.OnLoaded(0);
    ASSERT_EQ(1u, log.Errors().size());
    EXPECT_EQ("Mesh 'Q': sub-mesh 0 reaches past the index buffer (first byte 0, 600 indices, 12 index bytes)", log.Errors()[0]);
    // The sub-mesh loses all its indices, including the 6 that would still fit.
    EXPECT_EQ(0u, mesh.GetSubMesh(0).indexCount);
}

// A sub-mesh whose range passes the index bytes without a load to check it (set by code): its
// indices and triangles are refused instead of read past the buffer.
TEST_F(MeshSerializationTests, IndicesOfASubMeshReachingPastTheIndexBytesAreRefused)
{
    Mesh& mesh = Quad();
    ASSERT_TRUE(mesh.SetIndices(nullptr, 600, 0, kPrimitiveTriangles, Mesh::kDontWriteIndices, 0));
    const_cast<dynamic_array<uint8_t>&>(mesh.GetSharedData().indexBuffer).resize(12);
    ScopedLogCapture log;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    // A refusal also leaves the output empty, so a caller that ignores the result finds no
    // indices.
    EXPECT_FALSE(mesh.GetIndices(indices, 0, false));
    EXPECT_TRUE(indices.empty());
    EXPECT_FALSE(mesh.GetTriangles(indices, 0, false));
    EXPECT_TRUE(indices.empty());
    // One error from each of the two calls.
    ASSERT_EQ(2u, log.Errors().size());
    EXPECT_NE(std::string::npos, log.Errors()[0].find("Failed getting indices. Submesh index range is out of bounds of the index buffer.")) << log.Errors()[0];
}

// Filters and renderers.

TEST_F(MeshTests, ARendererAddedAfterTheFilterTakesItsMeshAtOnce)
{
    Mesh& mesh = Quad();
    GameObject& gameObject = MakeObject("Quad");
    MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(gameObject, TypeOf<MeshFilter>()));
    // The mesh is set while the object has no renderer, so the renderer has to fetch it from the
    // filter when it is added.
    filter.SetSharedMesh(mesh.GetInstanceID());
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, TypeOf<MeshRenderer>()));
    EXPECT_EQ(&mesh, renderer.GetCachedMesh());
    // The renderer has registered with the mesh as a user, which is how later changes to the mesh
    // reach it.
    EXPECT_EQ(1u, mesh.GetUserCount());
    EXPECT_EQ(mesh.GetBounds().m_Extent, renderer.GetLocalAABB().m_Extent);
}

TEST_F(MeshTests, MeshChangesReachTheRendererBounds)
{
    Mesh& mesh = Quad();
    GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
    MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
    gameObject.GetTransform().SetPosition(Vector3f(10, 0, 0));
    // The fifth position keeps the count different from the quad's 4 and lies inside the others,
    // so it does not widen the bounds.
    const Vector3f bigger[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, {0, 0, 0}};
    mesh.SetVertices(bigger, 5);
    // Nothing is called on the renderer: the change travels from the mesh to its users. The
    // object's position moves only the world bounds, to x = 10, and leaves the local ones alone.
    EXPECT_EQ(Vector3f(2, 2, 0), renderer.GetLocalAABB().m_Extent);
    EXPECT_EQ(Vector3f(10, 0, 0), renderer.GetWorldAABB().m_Center);
    EXPECT_EQ(Vector3f(2, 2, 0), renderer.GetWorldAABB().m_Extent);
}

TEST_F(MeshTests, DestroyingTheMeshEmptiesTheRenderer)
{
    Mesh& mesh = Quad();
    GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
    MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
    ASSERT_EQ(&mesh, renderer.GetCachedMesh());
    // The renderer still points at the mesh at this moment and has to let go of it during the
    // destruction.
    DestroySingleObject(&mesh);
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());
    EXPECT_EQ(Vector3f::zero, renderer.GetLocalAABB().m_Extent);
    // With no mesh left, the draw is refused instead of going through a stale pointer.
    EXPECT_FALSE(renderer.DrawSubset(device, 0, 0x0B));
}

TEST_F(MeshTests, AStaticBatchRangeBoundsTheRendererByItsSubMeshes)
{
    Mesh& mesh = NewMesh();
    // Two triangles far apart, one for each sub-mesh, so that their bounds do not overlap.
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
    mesh.SetVertices(positions, 6);
    mesh.SetSubMeshCount(2, false);
    const uint32_t first[] = {0, 1, 2};
    const uint32_t second[] = {3, 4, 5};
    mesh.SetTriangles(first, 3, 0, true);
    mesh.SetTriangles(second, 3, 1, true);
    GameObject& gameObject = CreateGameObjectWithComponents("Batch", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
    MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
    // The arguments are the first sub-mesh and the number of sub-meshes, so this range holds
    // sub-mesh 1 alone.
    renderer.SetStaticBatchInfo(1, 1);
    EXPECT_EQ(mesh.GetSubMesh(1).localAABB.m_Center, renderer.ComputeLocalAABB().m_Center);
    // Both sub-meshes together run from (0, 0, 0) to (6, 6, 5), which makes centre and extent
    // equal at (3, 3, 2.5).
    renderer.SetStaticBatchInfo(0, 2);
    const AABB both = renderer.ComputeLocalAABB();
    EXPECT_EQ(Vector3f(3, 3, 2.5f), both.m_Center);
    EXPECT_EQ(Vector3f(3, 3, 2.5f), both.m_Extent);
    EXPECT_EQ(mesh.GetInstanceID(), renderer.GetStaticBatchMeshID());
}

TEST_F(MeshTests, ARendererDrawsItsSubMeshWithTheMeshBuffersAndWorldMatrix)
{
    Mesh& mesh = Quad();
    GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    gameObject.GetTransform().SetPosition(Vector3f(0, 3, 0));
    gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(mesh.GetInstanceID());
    MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
    renderer.SetMaterialCount(1);
    // No upload is called in this test: the mesh is still dirty, and its buffers are made on the
    // way to the draw.
    ASSERT_TRUE(renderer.DrawSubset(device, 0, 0x0B));
    ASSERT_EQ(1u, device.draws.size());
    const RecordingMeshDevice::Draw& draw = device.draws[0];
    EXPECT_EQ(mesh.GetBuffers().indexBuffer, draw.indexBuffer);
    ASSERT_EQ(1u, draw.streams.size());
    EXPECT_EQ(32u, draw.streams[0].stride);
    EXPECT_EQ(6u, draw.range.indexCount);
    EXPECT_EQ(Vector3f(0, 3, 0), draw.world.GetPosition());
    ASSERT_NE(nullptr, draw.declaration);
    // The cast holds because the recording device makes all its declarations of this type.
    const VertexChannelsLayout& layout = static_cast<RecordingMeshDevice::Declaration*>(draw.declaration)->layout;
    EXPECT_EQ(3, layout.channels[kShaderChannelVertex].dimension);
    EXPECT_EQ(24, layout.channels[kShaderChannelTexCoord0].offset);
    // The node's references are given back.
    EXPECT_EQ(1, mesh.GetBuffers().refCount.load());
    EXPECT_EQ(1, mesh.GetSharedData().refCount.load());
}

TEST_F(MeshTests, TheInstantiatedMeshIsTheFiltersOwnCopy)
{
    Mesh& mesh = Quad();
    mesh.SetName("Shared");
    GameObject& gameObject = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    MeshFilter& filter = *gameObject.QueryComponent<MeshFilter>();
    filter.SetSharedMesh(mesh.GetInstanceID());
    // Set before the copy is made, to show that switching to the copy keeps the range.
    gameObject.QueryComponent<MeshRenderer>()->SetStaticBatchInfo(0, 1);
    Mesh* instance = filter.GetInstantiatedMesh();
    ASSERT_NE(nullptr, instance);
    EXPECT_NE(&mesh, instance);
    EXPECT_STREQ("Shared Instance", instance->GetName());
    // The filter now names the copy, and the renderer was switched along with it.
    EXPECT_EQ(instance->GetInstanceID(), filter.GetSharedMeshID());
    EXPECT_EQ(instance, gameObject.QueryComponent<MeshRenderer>()->GetCachedMesh());
    // The copy has the same sub-meshes as the mesh it came from, so the range still fits; setting
    // an unrelated mesh clears it.
    EXPECT_EQ(1, gameObject.QueryComponent<MeshRenderer>()->GetStaticBatchInfo().subMeshCount);
    // A second call returns the same copy, so repeated access does not pile up meshes.
    EXPECT_EQ(instance, filter.GetInstantiatedMesh());
    // Editing the copy leaves the shared mesh alone.
    const Vector3f moved[4] = {};
    // The copy shares no vertex data that this edit could change: the first mesh still reads -0.5
    // below.
    instance->SetVertices(moved, 4);
    Vector3f original[4];
    mesh.ExtractPositions(original);
    EXPECT_EQ(-0.5f, original[0].x);
}
TEST_F(MeshTests, SettingTheMeshTheRendererAlreadyDrawsKeepsItsStaticBatchRange)
{
    Mesh& mesh = Quad();
    GameObject& gameObject = CreateGameObjectWithComponents("Batch", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    MeshFilter& filter = *gameObject.QueryComponent<MeshFilter>();
    MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
    filter.SetSharedMesh(mesh.GetInstanceID());
    renderer.SetStaticBatchInfo(0, 1);
    // Same mesh again: the sub-mesh numbers in the range still mean the same, so it must not be
    // reset.
    filter.SetSharedMesh(mesh.GetInstanceID());
    EXPECT_EQ(1, renderer.GetStaticBatchInfo().subMeshCount);
    // Another mesh: the range named sub-meshes of the old one.
    Mesh& other = Quad();
    filter.SetSharedMesh(other.GetInstanceID());
    EXPECT_EQ(0, renderer.GetStaticBatchInfo().subMeshCount);
}

TEST_F(MeshTests, AFilterStoredWithTheLevelOfDetailMeshNameReadsItAsItsMesh)
{
    Mesh& mesh = Quad();
    GameObject& source = CreateGameObjectWithComponents("Stored", "Transform", "MeshFilter", nullptr);
    MeshFilter& stored = *source.QueryComponent<MeshFilter>();
    stored.SetSharedMesh(mesh.GetInstanceID());
    // Only the filter's own fields travel: read with the stored game-object link, the live filter
    // would name the stored game object while its own game object lists it.
    const uint32_t options = kIgnoreLinksBetweenObjects;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BinaryWriteTransfer write(bytes, options);
        stored.TransferWrite(write);
        write.Finish();
    }
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, options);
        stored.TransferGenerateTypeTree(build);
    }
    const int field = tree.FindChild(0, "m_Mesh");
    ASSERT_NE(-1, field);
    // Only the field's name changes and its type stays, so the bytes still hold the instance ID of
    // the mesh.
    tree.SetNodeNames(field, "PPtr<Mesh>", "m_LodMesh");
    GameObject& other = CreateGameObjectWithComponents("Read", "Transform", "MeshFilter", nullptr);
    MeshFilter& read = *other.QueryComponent<MeshFilter>();
    {
        CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), options);
        read.TransferSafeRead(transfer);
    }
    EXPECT_EQ(mesh.GetInstanceID(), read.GetSharedMeshID());
    // The link to the game object was not stored, so the read filter stays attached to its own
    // object.
    EXPECT_EQ(&other, read.GetGameObjectPtr());
    // The stored object goes first; the read filter, destroyed after it, reads only its own game object.
    DestroyGameObjectHierarchy(source);
}
TEST_F(MeshTests, AMeshIDGivenBackByADestroyedMeshIsTheNextOneHandedOut)
{
    Mesh& first = Quad();
    // The mesh ID is given out when the mesh is loaded, so a mesh built by code needs this call to
    // have one.
    first.OnLoaded(0);
    Mesh& second = Quad();
    second.OnLoaded(0);
    const uint32_t firstID = first.GetMeshID();
    ASSERT_NE(0u, firstID);
    EXPECT_NE(firstID, second.GetMeshID());
    // Loading again keeps the ID.
    second.OnLoaded(0);
    const uint32_t secondID = second.GetMeshID();
    // Frees the lower of the two IDs for reuse while the second mesh still holds its own.
    DestroySingleObject(&first);
    Mesh& third = Quad();
    third.OnLoaded(0);
    EXPECT_EQ(firstID, third.GetMeshID());
    EXPECT_EQ(secondID, second.GetMeshID());
    // The ID has to fit into 24 bits, and reuse of freed IDs helps to keep the numbers small.
    EXPECT_LE(third.GetMeshID(), 0xFFFFFFu);
}
}

TEST_F(MeshTests, AColourTheMeshLacksIsReadAsOpaqueWhiteFromTheDevicesDefaultStream)
{
    // Positions, normals and texture coordinates, no colours; the pass tints by vertex colour.
    Mesh& mesh = Quad();
    mesh.UploadMeshData(false);
    const uint32_t wanted = kShaderChannelsVertexBit | kShaderChannelsColorBit | (1u << kShaderChannelTexCoord0);
    MeshDrawBinding binding;
    ASSERT_TRUE(mesh.GetMeshBuffers(binding, wanted, nullptr, false));
    // Stream 0 is the mesh's own and stream 1 the device's default stream, added because a wanted
    // channel is missing.
    ASSERT_EQ(2, binding.streamCount);
    const auto* declaration = static_cast<const RecordingMeshDevice::Declaration*>(binding.declaration);
    ASSERT_NE(nullptr, declaration);
    const VertexChannelInfo colour = declaration->layout.channels[kShaderChannelColor];
    EXPECT_EQ(1, colour.stream);
    EXPECT_EQ(kVertexFormatColorUNorm8, colour.format);
    EXPECT_EQ(4, colour.dimension);
    // Every vertex's element of that stream holds opaque white where the colour lies.
    const MeshVertexStream& defaults = binding.streams[colour.stream];
    ASSERT_NE(nullptr, defaults.buffer);
    const std::vector<uint8_t>& bytes = RecordingMeshDevice::Bytes(defaults.buffer).bytes;
    // The last vertex, number 3, starts at three strides and needs the colour's offset plus 4
    // bytes. The sum also holds for a stride of 0, where all vertices read the same element.
    ASSERT_GE(bytes.size(), size_t(defaults.stride) * 3 + colour.offset + 4);
    for (uint32_t v = 0; v < 4; ++v)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(0xFF, bytes[size_t(defaults.stride) * v + colour.offset + b]) << v << " " << b;
    // The mesh's own channels stay in its stream, and normals the pass does not read stay out.
    EXPECT_EQ(0, declaration->layout.channels[kShaderChannelTexCoord0].stream);
    // A dimension of 0 marks a channel that the declaration does not contain.
    EXPECT_EQ(0, declaration->layout.channels[kShaderChannelNormal].dimension);
    // A mesh with colours reads its own.
    Mesh& coloured = Quad();
    // Anything but white, so the mesh's colours cannot be mistaken for the default.
    const ColorRGBA32 grey(10, 20, 30, 40);
    const ColorRGBA32 colours[4] = {grey, grey, grey, grey};
    coloured.SetColors32(colours, 4);
    coloured.UploadMeshData(false);
    MeshDrawBinding own;
    ASSERT_TRUE(coloured.GetMeshBuffers(own, wanted, nullptr, false));
    // All wanted channels are in the mesh now, so the default stream is not bound.
    EXPECT_EQ(1, own.streamCount);
    const auto* ownDeclaration = static_cast<const RecordingMeshDevice::Declaration*>(own.declaration);
    ASSERT_NE(nullptr, ownDeclaration);
    EXPECT_EQ(0, ownDeclaration->layout.channels[kShaderChannelColor].stream);
    EXPECT_EQ(4, ownDeclaration->layout.channels[kShaderChannelColor].dimension);
}
