/*
 * Turns a mesh's vertices and triangles into PhysX collision meshes, either as live SDK objects or
 * as bytes that can be loaded later. Both ways start by collecting checked and usually welded
 * geometry, apply an optional transform and hand the result to one shared cooking object. Hulls
 * pass through a memory stream, while triangle meshes for immediate use are created directly.
 * Parameters for a single cooking are set on the shared object and restored afterwards, so
 * cookings with different parameters must run one after another.
 */
#include "Modules/Physics/MeshCooking.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/Geometry/VertexWelding.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <algorithm>
#include <cstring>

namespace
{
// Null until something first needs it, and again after ReleaseMeshCooking.
physx::PxCooking* s_Cooking = nullptr;

// Creates the cooking object with default parameters if there is none, so cooking does not depend
// on CreateMeshCooking having run.
physx::PxCooking& SharedCooking()
{
    if (s_Cooking == nullptr)
        s_Cooking = physx::PxCreateCooking(0, physx::PxCookingParams());
    return *s_Cooking;
}

// Installs changed cooking parameters for one cooking and puts the old ones back after it.
class ScopedCookingParams
{
public:
    explicit ScopedCookingParams(const physx::PxCookingParams& params)
        : m_Saved(SharedCooking().getParams())
    {
        SharedCooking().setParams(params);
    }
    ~ScopedCookingParams() { SharedCooking().setParams(m_Saved); }

private:
    // A copy and not a reference: getParams refers to the live parameters, which the constructor
    // overwrites.
    physx::PxCookingParams m_Saved;
};

// A scaleKind of 0 leaves the vertices alone even when a transform is given. Callers run this
// after welding, so vertices are merged by their original positions.
void TransformVertices(dynamic_array<Vector3f>& vertices, const Matrix4x4f* transform, int scaleKind)
{
    if (transform == nullptr || scaleKind == 0)
        return;
    for (Vector3f& v : vertices)
        v = transform->MultiplyPoint3(v);
}

// The cooked bytes of the mesh in the stream; the convex failure is logged with the mesh name.
bool CookIntoStream(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f* transform, int scaleKind, MemoryStream& stream)
{
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint32_t> indices, remap;
    // This path always welds. The option to skip welding is honoured only for triangle meshes in
    // CreateCollisionMesh.
    if (!GetCollisionMeshData(mesh, vertices, indices, remap, false))
        return false;
    TransformVertices(vertices, transform, scaleKind);
    if (convex)
    {
        physx::PxConvexMeshDesc desc;
        desc.points = {static_cast<physx::PxU32>(vertices.size()), sizeof(Vector3f), vertices.data()};
        // The SDK computes the hull from the points alone, so the triangle indices are not passed
        // on.
        desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX | (inflate ? physx::PxConvexFlag::eINFLATE_CONVEX : 0);
        desc.vertexLimit = 256;
        if (SharedCooking().cookConvexMesh(desc, stream))
            return true;
        const EngineString message = EngineString("Failed to create Convex Mesh from source mesh \"") + mesh.GetName() +
                                     "\". Source mesh is likely have too many smooth surface regions. Please reduce the surface smoothness of the source mesh. "
                                     "Alternatively turn on Inflate Mesh and increase the Skin Width sufficiently for this mesh.";
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, mesh.GetInstanceID());
        return false;
    }
    physx::PxTriangleMeshDesc desc;
    desc.points = {static_cast<physx::PxU32>(vertices.size()), sizeof(Vector3f), vertices.data()};
    desc.triangles = {static_cast<physx::PxU32>(indices.size() / 3), 3 * sizeof(uint32_t), indices.data()};
    // Bit 4 of scaleKind turns the face normals over, which is needed when the transform mirrors
    // the mesh and so reverses the winding.
    desc.flags = (scaleKind & 4) != 0 ? physx::PxMeshFlag::eFLIPNORMALS : 0;
    return SharedCooking().cookTriangleMesh(desc, stream);
}
}

// Copies the data, so the caller may free its own afterwards. At least 16 bytes are allocated,
// even for a size of 0. Without data the buffer is zeroed, and size bytes of it count as content.
MemoryStream::MemoryStream(const void* data, size_t size)
{
    m_Buffer = static_cast<uint8_t*>(ZIZAV_MALLOC(kMemPhysics, std::max<size_t>(size, 16)));
    if (data != nullptr)
        std::memcpy(m_Buffer, data, size);
    else
        std::memset(m_Buffer, 0, std::max<size_t>(size, 16));
    m_Size = size;
    m_Capacity = std::max<size_t>(size, 16);
}

MemoryStream::~MemoryStream()
{
    if (m_Buffer != nullptr)
        MemFree(m_Buffer, kMemPhysics);
}

uint32_t MemoryStream::write(const void* data, uint32_t count)
{
    // Grows on an exact fit too, so a write always leaves some free space behind it.
    if (m_Size + count >= m_Capacity)
    {
        // The added room is never smaller than count, so one growth is enough for any write.
        const size_t capacity = m_Capacity + (count > 4096 ? 2 * static_cast<size_t>(count) : 4096);
        uint8_t* grown = static_cast<uint8_t*>(ZIZAV_MALLOC(kMemPhysics, capacity));
        if (m_Buffer != nullptr)
        {
            std::memcpy(grown, m_Buffer, m_Size);
            MemFree(m_Buffer, kMemPhysics);
        }
        m_Buffer = grown;
        m_Capacity = capacity;
    }
    std::memcpy(m_Buffer + m_Size, data, count);
    m_Size += count;
    return count;
}

uint32_t MemoryStream::read(void* data, uint32_t count)
{
    // Limits the read to what is left, which also keeps the read position from passing m_Size and
    // the subtraction from wrapping around.
    const size_t n = std::min<size_t>(count, m_Size - m_ReadPosition);
    if (n > 0)
        std::memcpy(data, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return static_cast<uint32_t>(n);
}

// Gathers the triangles of all submeshes into one list. An empty mesh fails silently, the other
// failures log an error. On success remap leads from each original vertex to its index in
// vertices.
bool GetCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap, bool skipWelding)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable())
    {
        EngineString message = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.";
        const EngineString details = GetSceneHierarchyPathText(&mesh);
        EngineString text = details.empty() ? EngineString() : EngineString("Scene hierarchy path \"") + details + "\"";
        text += EngineString(text.empty() ? "" : ", ") + "Mesh asset path \"\" Mesh name \"" + mesh.GetName() + "\"";
        message += " " + text;
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, mesh.GetInstanceID());
        return false;
    }
    vertices.resize_initialized(vertexCount);
    mesh.ExtractPositions(vertices.data());
    indices.clear();
    dynamic_array<uint32_t> part;
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        // Submeshes of other topologies are skipped. A mesh without any triangles still succeeds
        // with empty indices, which is enough for a hull.
        if (mesh.GetSubMesh(i).topology != kPrimitiveTriangles || !mesh.GetIndices(part, i, true))
            continue;
        // Drops an incomplete triangle at the end: 7 indices give two triangles.
        for (size_t k = 0; k + 2 < part.size(); k += 3)
            for (size_t j = k; j < k + 3; ++j)
                indices.push_back(part[j]);
    }
    // Checked before the indices reach the welding or the SDK, as both use them to look up
    // vertices. An index equal to vertexCount is already out of range.
    for (uint32_t index : indices)
        if (index >= vertexCount)
        {
            const EngineString message = EngineString("CollisionMeshData couldn't be created because the mesh \"") + mesh.GetName() +
                                         "\" has triangles that name vertices it does not have.";
            LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, mesh.GetInstanceID());
            return false;
        }
    remap.resize_uninitialized(vertexCount);
    if (skipWelding)
    {
        for (uint32_t i = 0; i < vertexCount; ++i)
            remap[i] = i;
        return true;
    }
    // Vertices at exactly equal positions become one; without any, the remap is the identity.
    WeldVertices(vertices, indices, remap);
    return true;
}

// Returns a PxConvexMesh if convex is set and a PxTriangleMesh otherwise, or null on failure. The
// caller has to remember which one it is.
void* CreateCollisionMesh(Mesh& mesh, bool convex, int cookingOptions, const Matrix4x4f* transform, int scaleKind, float skinWidth)
{
    // Starts from a copy of the current parameters, so those not changed here, such as the target
    // platform, stay in force.
    physx::PxCookingParams params = SharedCooking().getParams();
    params.skinWidth = skinWidth;
    params.meshCookingHint = (cookingOptions & kMeshCookingForSimulation) != 0 ? physx::PxMeshCookingHint::eSIM_PERFORMANCE : physx::PxMeshCookingHint::eCOOKING_PERFORMANCE;
    // The SDK flag disables cleaning, so asking for a clean mesh means removing the bit.
    if ((cookingOptions & kMeshCookingClean) != 0)
        params.meshPreprocessParams &= ~static_cast<physx::PxU32>(physx::PxMeshPreprocessingFlag::eDISABLE_CLEAN_MESH);
    else
        params.meshPreprocessParams |= physx::PxMeshPreprocessingFlag::eDISABLE_CLEAN_MESH;
    // Has to stay alive until the cooking below is done, because its destructor restores the old
    // parameters.
    ScopedCookingParams scoped(params);
    if (convex)
    {
        MemoryStream stream;
        if (!CookIntoStream(mesh, true, (cookingOptions & kMeshCookingInflate) != 0, transform, scaleKind, stream))
            return nullptr;
        return physx::PxCreateConvexMesh(stream);
    }
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint32_t> indices, remap;
    if (!GetCollisionMeshData(mesh, vertices, indices, remap, (cookingOptions & kMeshCookingNoWelding) != 0))
        return nullptr;
    TransformVertices(vertices, transform, scaleKind);
    physx::PxTriangleMeshDesc desc;
    desc.points = {static_cast<physx::PxU32>(vertices.size()), sizeof(Vector3f), vertices.data()};
    desc.triangles = {static_cast<physx::PxU32>(indices.size() / 3), 3 * sizeof(uint32_t), indices.data()};
    desc.flags = (scaleKind & 4) != 0 ? physx::PxMeshFlag::eFLIPNORMALS : 0;
    return SharedCooking().createTriangleMesh(desc);
}

// Cooks without a transform, so the bytes hold the mesh at its own scale.
bool CookCollisionMesh(Mesh& mesh, bool convex, bool inflate, bool targetPlatform, std::vector<uint8_t>& target)
{
    physx::PxCookingParams params = SharedCooking().getParams();
    params.targetPlatform = targetPlatform ? 2 : 0;
    ScopedCookingParams scoped(params);
    MemoryStream stream;
    if (!CookIntoStream(mesh, convex, inflate, nullptr, 0, stream))
    {
        // Leaves no bytes of an earlier cooking that could be taken for this mesh's.
        target.clear();
        return false;
    }
    target.assign(stream.GetData(), stream.GetData() + stream.GetSize());
    return true;
}

void* CreateMeshFromCookedBytes(int kind, const void* data, size_t size)
{
    MemoryStream stream(data, size);
    // Any kind other than 1 is read as a triangle mesh.
    if (kind == 1)
        return physx::PxCreateConvexMesh(stream);
    return physx::PxCreateTriangleMesh(stream);
}

void CreateMeshCooking(float toleranceLength)
{
    physx::PxCookingParams params(toleranceLength);
    params.targetPlatform = physx::PxPlatform::eARM;
    // An existing cooking object is kept and only gets the new parameters.
    if (s_Cooking != nullptr)
        s_Cooking->setParams(params);
    else
        s_Cooking = physx::PxCreateCooking(0, params);
}

// Null while there is no cooking object; unlike SharedCooking, this does not create one. The
// pointer leads into that object, so it must not be used after ReleaseMeshCooking.
const physx::PxCookingParams* GetMeshCookingParams()
{
    return s_Cooking != nullptr ? &s_Cooking->getParams() : nullptr;
}

void ReleaseMeshCooking()
{
    if (s_Cooking != nullptr)
        s_Cooking->release();
    // Without this, SharedCooking would go on handing out the released object instead of creating
    // a new one.
    s_Cooking = nullptr;
}
