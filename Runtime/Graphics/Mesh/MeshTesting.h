/*
 * Lets mesh code run without a real graphics device and keeps what reached it for inspection. The
 * fixture installs its device after the base set-up, so uploads and draws made by a test end in
 * the overrides here, and the test casts the handles it gets back to the recording types to read
 * their bytes or layout. Tear-down runs the other way: game objects and shared declarations go
 * while the device is still installed, and only then is the device pointer cleared.
 */
#pragma once

// Test helpers for meshes: the mesh and renderer classes on the object system of the game
// object tests, and a graphics device that keeps buffer contents and records declarations and
// draws.

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"

#include <cstring>
#include <memory>
#include <vector>

class RecordingMeshDevice : public GfxDevice
{
public:
    struct Buffer : GfxBuffer
    {
        explicit Buffer(const GfxBufferDesc& desc)
            : GfxBuffer(desc) {}
        std::vector<uint8_t> bytes;
        int updates = 0;
        // The flags of the last whole-buffer update (bit 0: the device may keep the pointer).
        uint32_t lastUpdateFlags = 0;
    };
    struct Declaration : VertexDeclaration
    {
        VertexChannelsLayout layout;
    };
    struct Draw
    {
        GfxBuffer* indexBuffer;
        std::vector<VertexStreamSource> streams;
        DrawBuffersRange range;
        VertexDeclaration* declaration;
        Matrix4x4f world;
    };

    explicit RecordingMeshDevice(int renderer = 11)
        : GfxDevice(renderer) {}
    // Called in this destructor because virtual calls still reach the overrides of this class
    // here, and the counters and declarations still exist; from the base destructor neither would
    // hold.
    ~RecordingMeshDevice() override { ReleaseDefaultDeviceResources(); }

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data) override
    {
        Buffer* buffer = new Buffer(desc);
        // Without initial data the contents stay empty although the description has a size;
        // BeginBufferWrite fills them out later.
        if (data != nullptr)
            buffer->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + desc.size);
        RegisterBuffer(buffer);
        ++created;
        return buffer;
    }
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override
    {
        Buffer& b = *static_cast<Buffer*>(buffer);
        // Reads the buffer's full size from the pointer, so the caller must supply that many
        // bytes.
        b.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + b.GetSize());
        b.lastUpdateFlags = flags;
        ++b.updates;
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        Buffer& b = *static_cast<Buffer*>(buffer);
        if (b.bytes.size() < b.GetSize())
            b.bytes.resize(b.GetSize());
        // A range past the end gives null and is not counted as an update: offset 8 with size 8 in
        // a 12-byte buffer is refused.
        if (offset + size > b.bytes.size())
            return nullptr;
        ++b.updates;
        return b.bytes.data() + offset;
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        if (buffer == nullptr)
            return;
        ++deleted;
        GfxDevice::DeleteBuffer(buffer);
    }
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        // Each request makes a new declaration, even for an equal layout, so the length of the
        // list tells how many requests got past the caches above the device.
        declarations.push_back(std::make_unique<Declaration>());
        declarations.back()->layout = layout;
        return declarations.back().get();
    }
    void DrawBuffers(GfxBuffer* indexBuffer, int, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges, int rangeCount,
        VertexDeclaration* declaration, uint32_t, int) override
    {
        // One record per range, so a call with three ranges adds three draws. Streams are copied
        // because the array belongs to the caller, and the world matrix is the one set at the time
        // of the call.
        for (int r = 0; r < rangeCount; ++r)
            draws.push_back(Draw {indexBuffer, std::vector<VertexStreamSource>(streams, streams + streamCount), ranges[r], declaration, GetWorldMatrix()});
    }

    // The cast is unchecked; it holds only for buffers made by CreateBuffer above.
    static const Buffer& Bytes(const GfxBuffer* buffer) { return *static_cast<const Buffer*>(buffer); }

    int created = 0;
    int deleted = 0;
    std::vector<std::unique_ptr<Declaration>> declarations;
    std::vector<Draw> draws;
};

class MeshTests : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // Objects are destroyed before the device pointer is cleared, so buffers they still own
        // are given back to this device.
        DestroyRootGameObjects();
        GameObjectTest::TearDown();
        ReleaseMeshVertexFormatDeclarations();
        SetGfxDevice(nullptr);
    }
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        Mesh::RegisterClass();
        MeshFilter::RegisterClass();
        MeshRenderer::RegisterClass();
    }

    Mesh& NewMesh() { return *CreateObjectOfType<Mesh>(); }

    // A unit quad in the XY plane: 4 vertices, two triangles.
    Mesh& Quad(bool withNormals = true)
    {
        Mesh& mesh = NewMesh();
        const Vector3f positions[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const Vector3f normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
        const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
        mesh.SetVertices(positions, 4);
        if (withNormals)
            mesh.SetNormals(normals, 4);
        mesh.SetUVs(0, uv, 2, 4);
        mesh.SetTriangles(triangles, 6, 0, true);
        return mesh;
    }

    RecordingMeshDevice device;
};
