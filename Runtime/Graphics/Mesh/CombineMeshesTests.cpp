/*
 * Exercises CombineMeshes by building small quads, combining them into a destination mesh and
 * reading vertices, indices, normals, texture coordinates and bone data back from it. The meshes
 * come from the shared fixture, and a local helper wraps each in an entry whose transform has no
 * rotation. Expected values are worked out by hand from the quad's corners, so a change to its
 * vertex or index order breaks them. Failure cases compare captured log text exactly, so rewording
 * a message also fails here.
 */
#include "Runtime/Graphics/Mesh/CombineMeshes.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <cmath>

using CombineMeshesTests = MeshTests;

namespace
{
// The sub-mesh index stays 0 and both lightmap scale-offsets stay at identity; a test that needs
// others sets them on the returned entry.
CombineInstance Entry(Mesh* mesh, const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
{
    CombineInstance entry;
    entry.mesh = mesh;
    entry.transform.SetTRS(position, Quaternionf(0, 0, 0, 1), scale);
    return entry;
}
}

TEST_F(CombineMeshesTests, SubMeshRangesFollowOneAnotherTransformedWithTheirIndicesMoved)
{
    Mesh& quad = Quad();
    Mesh& bare = Quad(false);
    Mesh& destination = NewMesh();
    // The second entry's x scale of -1 gives its matrix a negative determinant, which is what
    // triggers the winding reversal checked below.
    const CombineInstance entries[] = {Entry(&quad, Vector3f(10, 0, 0)), Entry(&bare, Vector3f(0, 5, 0), Vector3f(-1, 1, 1))};
    // Both passes write to the same destination, so the second also shows that earlier contents
    // are replaced: the count stays 8 rather than growing to 16.
    for (bool merge : {true, false})
    {
        SCOPED_TRACE(merge);
        CombineMeshes(entries, 2, destination, merge, true);
        ASSERT_EQ(8u, destination.GetVertexCount());
        Vector3f positions[8], normals[8];
        destination.ExtractPositions(positions);
        destination.ExtractNormals(normals);
        // Corner 0 is (-0.5, -0.5, 0). Moved by 10 in x it gives 9.5; in the second quad x is
        // mirrored to 0.5 and y becomes -0.5 + 5 = 4.5.
        EXPECT_EQ(Vector3f(9.5f, -0.5f, 0), positions[0]);
        EXPECT_EQ(Vector3f(0.5f, 4.5f, 0), positions[4]);
        // The source without normals gets (0, 1, 0).
        EXPECT_EQ(Vector3f(0, 0, -1), normals[0]);
        EXPECT_EQ(Vector3f(0, 1, 0), normals[5]);
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        if (merge)
        {
            ASSERT_EQ(1u, destination.GetSubMeshCount());
            ASSERT_TRUE(destination.GetIndices(indices, 0, false));
            // The mirrored second quad's triangles are written in reverse order.
            EXPECT_EQ((std::vector<uint32_t> {0, 2, 1, 0, 3, 2, 5, 6, 4, 6, 7, 4}), std::vector<uint32_t>(indices.begin(), indices.end()));
        }
        else
        {
            ASSERT_EQ(2u, destination.GetSubMeshCount());
            // Indices count from the start of the whole vertex buffer even in a separate sub-mesh:
            // the quad's triangle 0, 2, 1 becomes 4, 6, 5 and, reversed, 5, 6, 4.
            ASSERT_TRUE(destination.GetIndices(indices, 1, false));
            EXPECT_EQ((std::vector<uint32_t> {5, 6, 4, 6, 7, 4}), std::vector<uint32_t>(indices.begin(), indices.end()));
            EXPECT_EQ(4u, destination.GetSubMesh(1).firstVertex);
        }
    }
    // Without matrices the positions are copied; the mirror still reverses the winding.
    CombineMeshes(entries, 2, destination, true, false);
    Vector3f positions[8];
    destination.ExtractPositions(positions);
    EXPECT_EQ(Vector3f(-0.5f, -0.5f, 0), positions[4]);
}

TEST_F(CombineMeshesTests, NonUniformScaleRenormalisesNormalsAndUniformScaleKeepsThemUnit)
{
    Mesh& quad = Quad();
    const Vector3f slanted[] = {Normalize(Vector3f(1, 1, 0)), Normalize(Vector3f(1, 1, 0)), Normalize(Vector3f(1, 1, 0)), Normalize(Vector3f(1, 1, 0))};
    quad.SetNormals(slanted, 4);
    Mesh& destination = NewMesh();
    // The non-uniform scale must come last, because the check after the loop reads the normals it
    // left in the destination.
    for (const Vector3f& scale : {Vector3f(2, 2, 2), Vector3f(1, 2, 1)})
    {
        const CombineInstance entry = Entry(&quad, Vector3f::zero, scale);
        CombineMeshes(&entry, 1, destination, true, true);
        Vector3f normals[4];
        destination.ExtractNormals(normals);
        EXPECT_NEAR(1.0f, Magnitude(normals[0]), 1e-5f);
    }
    // Worked through: (0.707, 0.707, 0) becomes (0.707, 0.354, 0), then (0.894, 0.447, 0) at unit
    // length, so x is twice y.
    Vector3f normals[4];
    destination.ExtractNormals(normals);
    // The inverse transpose of (1, 2, 1) halves y before normalising.
    EXPECT_NEAR(normals[0].x, 2.0f * normals[0].y, 1e-5f);
}

TEST_F(CombineMeshesTests, ALightmapScaleOffsetAddsTheSecondSetFromTheFirst)
{
    Mesh& quad = Quad();
    Mesh& destination = NewMesh();
    CombineInstance entry = Entry(&quad, Vector3f::zero);
    // The first two components scale and the last two offset, so a coordinate of 1 maps to 2.5.
    // Equal values on both axes let one loop check u and v alike.
    entry.lightmapScaleOffset = Vector4f(2, 2, 0.5f, 0.5f);
    CombineMeshes(&entry, 1, destination, true, false);
    ASSERT_TRUE(destination.IsAvailable(kShaderChannelTexCoord1));
    float uv0[8], uv1[8];
    destination.ExtractTexCoords(0, uv0, 2);
    destination.ExtractTexCoords(1, uv1, 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(uv0[i] * 2.0f + 0.5f, uv1[i]) << i;
    // The realtime scale-offset was left at identity, so no third set is created.
    EXPECT_FALSE(destination.IsAvailable(kShaderChannelTexCoord2));
}

TEST_F(CombineMeshesTests, RejectedEntriesAreReportedAndTheDestinationInTheInputStopsEverything)
{
    Mesh& quad = Quad();
    quad.SetName("Source");
    Mesh& destination = Quad();
    destination.SetName("Target");
    CombineInstance entries[] = {Entry(nullptr, Vector3f::zero), Entry(&quad, Vector3f::zero), Entry(&quad, Vector3f::zero)};
    entries[1].subMeshIndex = 3;
    {
        ScopedLogCapture log;
        CombineMeshes(entries, 3, destination, true, false);
        EXPECT_EQ((std::vector<std::string> {"Combine mesh instance 0 is null.", "Submesh index 3 is invalid for mesh Source."}), log.Messages());
        // Only the last entry is usable, so the result is one quad's four vertices.
        EXPECT_EQ(4u, destination.GetVertexCount());
    }
    entries[0].mesh = &destination;
    {
        ScopedLogCapture log;
        CombineMeshes(entries, 3, destination, true, false);
        EXPECT_EQ(std::vector<std::string> {"Cannot combine into a mesh that is also in the CombineInstances input: Target"}, log.Errors());
    }
    destination.SetIsReadable(false);
    ScopedLogCapture log;
    // Passing just the valid third entry leaves the unreadable destination as the sole reason for
    // the error.
    CombineMeshes(entries + 2, 1, destination, true, false);
    EXPECT_EQ(std::vector<std::string> {"Cannot combine into mesh that does not allow access: Target"}, log.Errors());
}

TEST_F(CombineMeshesTests, SkinnedSourcesCarryTheirBonesWithTheBindPosesOffset)
{
    Mesh& a = Quad();
    Mesh& b = Quad();
    // Corners 0 and 2 follow bone 1 fully, corners 1 and 3 bone 0.
    const BoneWeights4 weights[4] = {{{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    for (Mesh* mesh : {&a, &b})
    {
        mesh->SetBoneWeights(weights, 4);
        mesh->SetBindposes(poses, 2);
    }
    Mesh& destination = NewMesh();
    const CombineInstance entries[] = {Entry(&a, Vector3f::zero), Entry(&b, Vector3f::zero)};
    CombineMeshes(entries, 2, destination, true, false);
    EXPECT_EQ(4u, destination.GetBindPoseCount());
    ASSERT_EQ(8u, destination.GetSharedData().boneWeights.size());
    EXPECT_EQ(1, destination.GetSharedData().boneWeights[0].boneIndex[0]);
    // The second source's bone 1 is shifted by the two bind poses before it, giving 3. Identical
    // poses are not shared, hence four in total.
    EXPECT_EQ(3, destination.GetSharedData().boneWeights[4].boneIndex[0]);
    EXPECT_EQ(4u, destination.GetBoneNameHashes().size());
}
