/*
 * Recording devices and an in-memory dynamic vertex buffer stand in for the graphics device, so
 * each test can inspect the draws, matrices and bytes that would have reached it. The fixture
 * installs its device on top of the mesh fixture and clears the immediate-mode state around every
 * test. The current device and the graphics capabilities are global, so a test that replaces them
 * must put them back before its local device goes out of scope.
 */
#include "Runtime/Graphics/Mesh/MeshDrawing.h"

#include "Runtime/GfxDevice/DynamicVBOTesting.h"
#include "Runtime/Graphics/drawing/ImmediateMode.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Collects error messages for as long as it lives. Its own address is the callback's user data, so
// registration and removal must pass the same pair.
struct MeshDrawingErrors
{
    MeshDrawingErrors() { RegisterLogCallback(&Handler, this); }
    ~MeshDrawingErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        // Warnings and plain logs are ignored, so the message lists compared in the tests hold
        // errors alone.
        if (type == kLogTypeError)
            static_cast<MeshDrawingErrors*>(data)->messages.push_back(entry.message);
    }
    std::vector<std::string> messages;
};

// Procedural draws as the device receives them.
class ProceduralRecordingDevice : public RecordingMeshDevice
{
public:
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override { nulls.push_back({topology, vertexCount, instanceCount}); }
    void DrawNullGeometryIndirect(int topology, ComputeBufferID buffer, uint32_t offset) override
    {
        indirect.push_back({topology, int(buffer.m_ID), int(offset)});
    }
    // Each entry keeps the argument order of its call: topology, vertex count, instance count for
    // nulls; topology, buffer id, byte offset for indirect.
    std::vector<std::vector<int>> nulls, indirect;
};

class MeshDrawingTests : public MeshTests
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the device is installed and
        // removed while the base fixture is still in place.
        MeshTests::SetUp();
        SetRealGfxDevice(&device);
        ResetImmediateModeState();
    }
    void TearDown() override
    {
        // The last script pass outlives a test; without this reset, a pass set by one test would
        // let another draw.
        ResetImmediateModeState();
        SetRealGfxDevice(nullptr);
        // The capabilities are global as well, and later tests expect the defaults.
        GetGraphicsCaps().Reset();
        MeshTests::TearDown();
    }

    // The quad with three sub-meshes: its triangles, one triangle, the other triangle.
    Mesh& ThreeSubMeshes()
    {
        Mesh& mesh = Quad();
        mesh.SetSubMeshCount(3, false);
        // The quad's own indices are 0, 2, 1, 0, 3, 2; these are its two halves, so the sub-meshes
        // hold 6, 3 and 3 indices.
        const uint32_t first[] = {0, 2, 1}, second[] = {0, 3, 2};
        mesh.SetTriangles(first, 3, 1, true);
        mesh.SetTriangles(second, 3, 2, true);
        return mesh;
    }
};

Matrix4x4f Moved(float x)
{
    Matrix4x4f m(Matrix4x4f::IdentityTag {});
    // Row 0, column 3 holds the x translation, which is the one element the tests read back to
    // tell matrices apart.
    m.Get(0, 3) = x;
    return m;
}

TEST_F(MeshDrawingTests, AllSubMeshesAreDrawnWithTheMatrixAndTheWorldMatrixComesBack)
{
    Mesh& mesh = ThreeSubMeshes();
    const Matrix4x4f before = Moved(-2.0f);
    // A matrix other than identity, so that a restore to identity could not pass for a restore to
    // the earlier value.
    device.SetWorldMatrix(before);
    DrawMeshWithMatrix(1, mesh, -1, Moved(5.0f), 0);
    // An ASSERT, since the loop below indexes the recorded draws.
    ASSERT_EQ(3u, device.draws.size());
    const uint32_t counts[3] = {6, 3, 3};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(counts[i], device.draws[i].range.indexCount) << i;
        EXPECT_FLOAT_EQ(5.0f, device.draws[i].world.Get(0, 3));
    }
    EXPECT_FLOAT_EQ(-2.0f, device.GetWorldMatrix().Get(0, 3));
}

TEST_F(MeshDrawingTests, DrawsBindTheMeshsOwnIndexBufferStreamsAndDeclaration)
{
    Mesh& mesh = ThreeSubMeshes();
    DrawMeshSubMesh(1, mesh, 0);
    DrawMeshWithMatrix(1, mesh, -1, Moved(1.0f), 0);
    // One draw from the single call and three from the -1 call, so both ways of obtaining the
    // binding are covered.
    ASSERT_EQ(4u, device.draws.size());
    for (const RecordingMeshDevice::Draw& draw : device.draws)
    {
        EXPECT_NE(nullptr, draw.indexBuffer);
        EXPECT_NE(nullptr, draw.declaration);
        EXPECT_FALSE(draw.streams.empty());
    }
}

TEST_F(MeshDrawingTests, ASubMeshIndexPastTheLastDrawsTheLast)
{
    Mesh& mesh = ThreeSubMeshes();
    DrawMeshSubMesh(1, mesh, 7);
    ASSERT_EQ(1u, device.draws.size());
    // Matching the first byte shows that it was sub-mesh 2: sub-mesh 1 also has three indices, so
    // the count alone would not tell them apart.
    EXPECT_EQ(mesh.GetSubMesh(2).firstByte, device.draws[0].range.firstIndexByte);
    EXPECT_EQ(3u, device.draws[0].range.indexCount);
}

TEST_F(MeshDrawingTests, DrawMeshNowNeedsASuccessfulScriptPass)
{
    Mesh& mesh = Quad();
    MeshDrawingErrors errors;
    // No pass has been set since SetUp cleared the state, which gives the first of the two
    // messages.
    DrawMeshNowDefault(mesh, 0, Moved(1.0f));
    // The mesh stands in for the pass's shader: any live object does.
    SetScriptLastPass(mesh.GetInstanceID(), -1);
    DrawMeshNowDefault(mesh, 0, Moved(1.0f));
    EXPECT_EQ((std::vector<std::string> {"DrawMesh requires material.SetPass before!", "DrawMesh requires a successful material.SetPass before!"}),
        errors.messages);
    EXPECT_TRUE(device.draws.empty());

    SetScriptLastPass(mesh.GetInstanceID(), 1);
    device.SetWorldMatrix(Moved(3.0f));
    // The quad has one sub-mesh, so -1 results in a single draw.
    DrawMeshNowDefault(mesh, -1, Moved(1.0f));
    ASSERT_EQ(1u, device.draws.size());
    EXPECT_FLOAT_EQ(1.0f, device.draws[0].world.Get(0, 3));
    EXPECT_FLOAT_EQ(3.0f, device.GetWorldMatrix().Get(0, 3));
}

// A device of a type that draws meshes from their CPU copy.
class CPUCopyDevice : public RecordingMeshDevice
{
public:
    CPUCopyDevice()
        : RecordingMeshDevice(16) {}
    DynamicVBO* CreateDynamicVBO() override { return new MemoryDynamicVBO; }
};

TEST_F(MeshDrawingTests, CPUDataIsDrawnFromTheCopyOnlyOnDevicesThatTakeIt)
{
    Mesh& mesh = ThreeSubMeshes();
    DrawMeshFromCPUData(1, mesh);
    ASSERT_EQ(1u, device.draws.size());
    // The fixture's device takes the other path, which draws sub-mesh 0 alone: 6 indices, not all
    // 12.
    EXPECT_EQ(6u, device.draws[0].range.indexCount);

    CPUCopyDevice copying;
    SetGfxDevice(&copying);
    DrawMeshFromCPUData(1, mesh);
    // Nothing may arrive as an ordinary mesh draw; the work shows up in the dynamic buffer
    // instead.
    EXPECT_TRUE(copying.draws.empty());
    // The cast holds because CPUCopyDevice creates its dynamic buffer as a MemoryDynamicVBO.
    MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(copying.GetDynamicVBO());
    ASSERT_EQ(1u, vbo.draws.size());
    const MemoryDynamicVBO::Chunk& chunk = vbo.chunks[size_t(vbo.draws[0].chunk)];
    const VertexData& vertices = mesh.GetVertexData();
    ASSERT_EQ(size_t(vertices.GetVertexCount()) * vertices.GetVertexSize(), chunk.vertices.size());
    EXPECT_EQ(0, memcmp(vertices.GetDataPtr(), chunk.vertices.data(), chunk.vertices.size()));
    // Every sub-mesh's indices, 16-bit.
    const std::vector<uint16_t> expected = {0, 2, 1, 0, 3, 2, 0, 2, 1, 0, 3, 2};
    // Twelve 16-bit indices make 24 bytes. The size is checked before the memcpy below, which
    // would otherwise write past the vector.
    ASSERT_EQ(expected.size() * 2, chunk.indices.size());
    std::vector<uint16_t> indices(expected.size());
    memcpy(indices.data(), chunk.indices.data(), chunk.indices.size());
    EXPECT_EQ(expected, indices);
    // The fixture's device has to be current again before copying is destroyed at the end of this
    // scope.
    SetGfxDevice(&device);
}

TEST(MeshDrawing, ProceduralDrawsCheckInstancingAndIndirectSupport)
{
    ProceduralRecordingDevice device;
    SetGfxDevice(&device);
    // This test runs without the fixture, so it sets the default capabilities itself.
    GetGraphicsCaps().Reset();
    {
        MeshDrawingErrors errors;
        DrawProceduralNow(0, 6, 1);
        DrawProceduralNow(0, 6, 2);
        DrawProceduralIndirectNow(0, ComputeBufferID(3), 16);
        EXPECT_EQ((std::vector<std::string> {"Can't do instanced Graphics.DrawProcedural", "Can't do indirect Graphics.DrawProcedural"}), errors.messages);
        // Only the single-instance draw got through; the refused calls must not reach the device.
        EXPECT_EQ((std::vector<std::vector<int>> {{0, 6, 1}}), device.nulls);
    }
    // The instancing and indirect-draw bits that MeshDrawing.cpp tests for.
    GetGraphicsCaps().shaderCaps = 0x800 | 0x4000;
    {
        MeshDrawingErrors errors;
        DrawProceduralNow(3, 6, 100);
        DrawProceduralIndirectNow(0, ComputeBufferID(), 0);
        DrawProceduralIndirectNow(1, ComputeBufferID(3), 16);
        EXPECT_EQ(std::vector<std::string> {"Graphics.DrawProceduralIndirect with invalid buffer"}, errors.messages);
        // The draw from the first block is still in the list, so only the newest entry is
        // compared.
        EXPECT_EQ((std::vector<int> {3, 6, 100}), device.nulls.back());
        EXPECT_EQ((std::vector<std::vector<int>> {{1, 3, 16}}), device.indirect);
    }
    GetGraphicsCaps().Reset();
    SetGfxDevice(nullptr);
}
}
