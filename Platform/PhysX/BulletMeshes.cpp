// Convex and triangle meshes over Bullet: hull computation, our cooked byte format and the
// Bullet shapes that use the meshes. Only the backend sees Bullet.
#include "Platform/PhysX/BulletMeshes.h"
#include "Platform/PhysX/PxCooking.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace physx
{
// The shape refers to the vertex and index arrays by pointer, so both live together here and share
// one lifetime. PxTriangleMesh owns this through m_Backend.
struct MeshBackend
{
    // Declared before the shape on purpose: members are destroyed in reverse order, so the shape
    // goes first and never outlives the arrays it points to.
    btTriangleIndexVertexArray arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

namespace
{
constexpr PxU32 kConvexMagic = 0x4D585643;   // "CVXM"
constexpr PxU32 kTriangleMagic = 0x4D495254; // "TRIM"
constexpr PxU32 kCookedVersion = 1;
// Far more than any mesh the engine cooks; guards allocations against damaged counts.
constexpr PxU32 kMaxCookedVertices = 1u << 22;
// With this limit, 12 bytes of indices per triangle come to at most 100,663,296 bytes, so section
// sizes still fit the PxU32 that the streams take.
constexpr PxU32 kMaxCookedTriangles = 1u << 23;
// Bullet keeps a margin around convex shapes; a small one keeps hulls close to their points.
constexpr float kHullMargin = 0.005f;

bool Finite(const PxVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Copies strided input into a packed array and rejects it as a whole if any coordinate is NaN or
// infinite. On false the output may be partly filled, so callers must drop it.
bool ReadPoints(const PxBoundedData& points, std::vector<PxVec3>& out)
{
    if (points.data == nullptr || points.count == 0 || points.count > kMaxCookedVertices)
        return false;
    // A stride of zero means tightly packed points.
    const PxU32 stride = points.stride != 0 ? points.stride : sizeof(PxVec3);
    out.resize(points.count);
    for (PxU32 i = 0; i < points.count; ++i)
    {
        // The copy goes through memcpy because the source may have any stride and alignment. The
        // offset is widened to size_t first: index 2097152 with a stride of 2048 would already
        // wrap to 0 in 32 bits.
        std::memcpy(&out[i], static_cast<const char*>(points.data) + static_cast<size_t>(i) * stride, sizeof(PxVec3));
        if (!Finite(out[i]))
            return false;
    }
    return true;
}

// True when the points span a solid: not all on one plane (or line, or point).
bool SpansVolume(const std::vector<PxVec3>& points)
{
    // Four points are the fewest that can enclose a solid, and this also makes points[0] valid
    // below.
    if (points.size() < 4)
        return false;
    PxVec3 lo = points[0], hi = points[0];
    for (const PxVec3& p : points)
    {
        lo = PxVec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = PxVec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    // The tolerance follows the largest extent, so the answer doesn't depend on the mesh's units:
    // an extent of 10 gives 0.001. The floor keeps it above zero for tiny or coincident sets.
    const float tolerance = std::max(size * 1e-4f, 1e-7f);
    const PxVec3& a = points[0];
    // The point farthest from the first one gives the longest baseline, which makes the cross
    // products below least sensitive to rounding.
    size_t far = 0;
    float farthest = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        if (float d = (points[i] - a).magnitude(); d > farthest)
            farthest = d, far = i;
    PxVec3 normal;
    float best = 0.0f;
    for (const PxVec3& p : points)
    {
        // The length of this product is the baseline length times the distance of p from that
        // line. With a baseline of 10 and a point 2 away from it, m is 20; the largest m gives the
        // most reliable plane normal.
        const PxVec3 n = (points[far] - a).cross(p - a);
        if (float m = n.magnitude(); m > best)
            best = m, normal = n;
    }
    // Dividing both sides by the baseline length shows the test: no point is farther than the
    // tolerance from the line. Coincident points give 0 <= 0 and also stop here, so the division
    // below never sees zero.
    if (best <= tolerance * farthest)
        return false;
    normal = normal * (1.0f / best);
    for (const PxVec3& p : points)
        if (std::fabs((p - a).dot(normal)) > tolerance)
            return true;
    return false;
}

// The hull's vertices, at most `limit` of them: farthest-point sampling keeps the extremes.
std::vector<PxVec3> HullVertices(const std::vector<PxVec3>& points, PxU32 limit, float inflate)
{
    // The input must not be empty, since its first element is addressed directly; cookConvexMesh
    // ensures this by calling SpansVolume first.
    btConvexHullComputer hull;
    hull.compute(&points[0].x, static_cast<int>(sizeof(PxVec3)), static_cast<int>(points.size()), 0.0f, 0.0f);
    std::vector<PxVec3> vertices;
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices.emplace_back(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    // The centre is the average of the hull's corners, not of the input points, so a dense cluster
    // inside the hull can't pull it aside.
    PxVec3 centre(0.0f);
    for (const PxVec3& v : vertices)
        centre = centre + v;
    centre = centre * (1.0f / static_cast<float>(std::max<size_t>(vertices.size(), 1)));
    // A limit below 4 is ignored and all corners stay, because fewer than four can't form a solid.
    if (limit >= 4 && vertices.size() > limit)
    {
        std::vector<PxVec3> kept;
        // Squared distance from each corner to the closest one kept so far. The huge start value
        // lets the first kept corner replace every entry.
        std::vector<float> nearest(vertices.size(), 3.4e38f);
        size_t next = 0;
        for (size_t i = 1; i < vertices.size(); ++i)
            if ((vertices[i] - centre).magnitudeSquared() > (vertices[next] - centre).magnitudeSquared())
                next = i;
        // Each round keeps the corner worst covered by those already kept. On a line with corners
        // at 0, 1, 4 and 10, once 10 and 0 are kept, the entry for 1 is 1 and for 4 it is 16, so 4
        // comes next. A kept corner's own entry drops to 0.
        while (kept.size() < limit)
        {
            kept.push_back(vertices[next]);
            size_t farthest = 0;
            for (size_t i = 0; i < vertices.size(); ++i)
            {
                nearest[i] = std::min(nearest[i], (vertices[i] - kept.back()).magnitudeSquared());
                if (nearest[i] > nearest[farthest])
                    farthest = i;
            }
            next = farthest;
        }
        vertices.swap(kept);
    }
    if (inflate > 0.0f)
        for (PxVec3& v : vertices)
        {
            // Each corner moves outwards along its ray from the centre by the inflate distance: at
            // length 2 with inflate 0.1 the factor is 0.05 and the new length 2.1. A corner
            // exactly at the centre has no direction and stays put.
            const PxVec3 out = v - centre;
            const float length = out.magnitude();
            if (length > 0.0f)
                v = v + out * (inflate / length);
        }
    return vertices;
}

// Shared by cooking to a stream and by direct creation, so both accept the same input and number
// triangles alike. The output vectors are appended to and must arrive empty.
bool TriangleData(const PxTriangleMeshDesc& desc, std::vector<PxVec3>& vertices, std::vector<PxU32>& indices, std::vector<PxU32>& remap)
{
    if (!ReadPoints(desc.points, vertices) || desc.triangles.data == nullptr || desc.triangles.count == 0 || desc.triangles.count > kMaxCookedTriangles)
        return false;
    const PxU32 stride = desc.triangles.stride != 0 ? desc.triangles.stride : 3 * sizeof(PxU32);
    const bool flip = (desc.flags & PxMeshFlag::eFLIPNORMALS) != 0;
    for (PxU32 t = 0; t < desc.triangles.count; ++t)
    {
        PxU32 v[3];
        std::memcpy(v, static_cast<const char*>(desc.triangles.data) + static_cast<size_t>(t) * stride, sizeof(v));
        // Checked before the skip below, so one index out of range rejects the whole mesh even in
        // a triangle that would be dropped.
        if (v[0] >= vertices.size() || v[1] >= vertices.size() || v[2] >= vertices.size())
            return false;
        // Triangles without area collide with nothing.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;
        // Swapping two corners reverses the winding and thereby the face normal: (0, 1, 2) becomes
        // (0, 2, 1).
        if (flip)
            std::swap(v[1], v[2]);
        indices.insert(indices.end(), v, v + 3);
        // Records the source number of each surviving triangle. If triangle 1 of 0, 1, 2 is
        // dropped, remap is {0, 2}, and mesh triangle 1 leads back to source triangle 2.
        remap.push_back(t);
    }
    return !indices.empty();
}

void Write(PxOutputStream& stream, const void* data, size_t size)
{
    stream.write(data, static_cast<PxU32>(size));
}

// Four PxU32 values that ReadHeader expects in the same order. A change to the layout here or in
// the sections after it needs a new kCookedVersion, or old data would be misread.
void WriteHeader(PxOutputStream& stream, PxU32 magic, PxU32 vertexCount, PxU32 triangleCount)
{
    const PxU32 header[4] = {magic, kCookedVersion, vertexCount, triangleCount};
    Write(stream, header, sizeof(header));
}

bool ReadExactly(PxInputStream& stream, void* data, size_t size)
{
    return stream.read(data, static_cast<PxU32>(size)) == size;
}

// Bounds both counts before callers size anything from them. Zero triangles pass here because
// convex data stores 0; each caller applies its own rule.
bool ReadHeader(PxInputStream& stream, PxU32 magic, PxU32& vertexCount, PxU32& triangleCount)
{
    PxU32 header[4];
    if (!ReadExactly(stream, header, sizeof(header)) || header[0] != magic || header[1] != kCookedVersion)
        return false;
    vertexCount = header[2];
    triangleCount = header[3];
    return vertexCount > 0 && vertexCount <= kMaxCookedVertices && triangleCount <= kMaxCookedTriangles;
}

bool ReadVertices(PxInputStream& stream, PxU32 count, std::vector<PxVec3>& out)
{
    // Read in blocks so a damaged count cannot make us allocate more than the stream holds.
    constexpr PxU32 kBlock = 4096;
    // A count of 10000 is read as 4096, 4096 and 1808 vertices; a stream that ends early fails
    // after at most one block too many.
    for (PxU32 done = 0; done < count;)
    {
        const PxU32 n = std::min(kBlock, count - done);
        out.resize(done + n);
        if (!ReadExactly(stream, &out[done], n * sizeof(PxVec3)))
            return false;
        for (PxU32 i = done; i < done + n; ++i)
            if (!Finite(out[i]))
                return false;
        done += n;
    }
    return true;
}

// Holds a reference to its mesh for as long as the shape exists, so a user may release the mesh
// while shapes still use it.
class RetainedConvexShape : public btConvexHullShape
{
public:
    RetainedConvexShape(PxConvexMesh& mesh, const PxVec3& scale)
        : btConvexHullShape(&mesh.getVertices()[0].x, static_cast<int>(mesh.getNbVertices()), sizeof(PxVec3))
        , m_Mesh(mesh)
    {
        m_Mesh.acquireReference();
        // The points are passed to Bullet unscaled and the scale is set on the shape, so one mesh
        // can serve shapes of different scales.
        setLocalScaling(btVector3(scale.x, scale.y, scale.z));
        setMargin(kHullMargin);
    }
    ~RetainedConvexShape() override { m_Mesh.release(); }

private:
    PxConvexMesh& m_Mesh;
};

// Wraps the mesh's single BVH shape with a scale instead of building a tree per instance. Bullet
// keeps only a pointer to that inner shape, so the reference held here is what keeps it alive.
class RetainedTriangleShape : public btScaledBvhTriangleMeshShape
{
public:
    RetainedTriangleShape(PxTriangleMesh& mesh, const PxVec3& scale)
        : btScaledBvhTriangleMeshShape(mesh.backend()->shape.get(), btVector3(scale.x, scale.y, scale.z))
        , m_Mesh(mesh)
    {
        m_Mesh.acquireReference();
    }
    ~RetainedTriangleShape() override { m_Mesh.release(); }

private:
    PxTriangleMesh& m_Mesh;
};
}

PxConvexMesh* MakeConvexMesh(std::vector<PxVec3> vertices)
{
    PxConvexMesh* mesh = new PxConvexMesh();
    mesh->m_Vertices = std::move(vertices);
    return mesh;
}

// Expects checked data: a nonempty index list, every index within the vertices, and one remap
// entry per triangle. Both callers establish this first.
PxTriangleMesh* MakeTriangleMesh(std::vector<PxVec3> vertices, std::vector<PxU32> indices, std::vector<PxU32> remap)
{
    PxTriangleMesh* mesh = new PxTriangleMesh();
    mesh->m_Vertices = std::move(vertices);
    mesh->m_Indices = std::move(indices);
    mesh->m_Remap = std::move(remap);
    mesh->m_Backend = new MeshBackend();
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->getNbTriangles());
    // The pointers are taken from the mesh's own vectors, after the moves. Bullet doesn't copy
    // this data, so these vectors must not be resized or replaced while the backend exists.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(PxU32);
    part.m_numVertices = static_cast<int>(mesh->m_Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->m_Vertices.data());
    part.m_vertexStride = sizeof(PxVec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->m_Backend->arrays.addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds the BVH at once from the arrays, so the part has to be added before
    // this. The flag turns on quantized bounds, which make the tree smaller.
    mesh->m_Backend->shape = std::make_unique<btBvhTriangleMeshShape>(&mesh->m_Backend->arrays, true);
    return mesh;
}

// The last release deletes the object, so a caller must not touch the mesh after giving up its
// reference.
void PxConvexMesh::release()
{
    if (--m_References == 0)
        delete this;
}

void PxTriangleMesh::release()
{
    if (--m_References == 0)
        delete this;
}

PxTriangleMesh::~PxTriangleMesh()
{
    // This body runs before the member vectors are destroyed, so the Bullet objects go while the
    // data they point to is still there.
    delete m_Backend;
}

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    std::vector<PxVec3> points;
    if (!ReadPoints(desc.points, points) || !SpansVolume(points))
        return false;
    const float inflate = (desc.flags & PxConvexFlag::eINFLATE_CONVEX) != 0 ? m_Params.skinWidth : 0.0f;
    const std::vector<PxVec3> vertices = HullVertices(points, desc.vertexLimit, inflate);
    // Tested again because thinning to the vertex limit can leave corners that lie on one plane.
    // Nothing has been written at this point, so a rejected mesh leaves the stream untouched.
    if (!SpansVolume(vertices))
        return false;
    WriteHeader(stream, kConvexMagic, static_cast<PxU32>(vertices.size()), 0);
    Write(stream, vertices.data(), vertices.size() * sizeof(PxVec3));
    return true;
}

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices, remap;
    if (!TriangleData(desc, vertices, indices, remap))
        return false;
    // The triangle count comes from remap, which has one entry per kept triangle, while indices
    // has three. The sections follow as vertices, indices, remap, the order PxCreateTriangleMesh
    // reads.
    WriteHeader(stream, kTriangleMagic, static_cast<PxU32>(vertices.size()), static_cast<PxU32>(remap.size()));
    Write(stream, vertices.data(), vertices.size() * sizeof(PxVec3));
    Write(stream, indices.data(), indices.size() * sizeof(PxU32));
    Write(stream, remap.data(), remap.size() * sizeof(PxU32));
    return true;
}

PxTriangleMesh* PxCooking::createTriangleMesh(const PxTriangleMeshDesc& desc) const
{
    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices, remap;
    if (!TriangleData(desc, vertices, indices, remap))
        return nullptr;
    return MakeTriangleMesh(std::move(vertices), std::move(indices), std::move(remap));
}

// The interface version argument is ignored. The caller receives a heap object.
PxCooking* PxCreateCooking(PxU32, const PxCookingParams& params)
{
    return new PxCooking(params);
}

PxConvexMesh* PxCreateConvexMesh(PxInputStream& stream)
{
    PxU32 vertexCount = 0, triangleCount = 0;
    std::vector<PxVec3> vertices;
    // Convex data must state zero triangles, and the solid test from cooking is repeated, since
    // the bytes may not come from a matching cook.
    if (!ReadHeader(stream, kConvexMagic, vertexCount, triangleCount) || triangleCount != 0 || !ReadVertices(stream, vertexCount, vertices) ||
        !SpansVolume(vertices))
        return nullptr;
    return MakeConvexMesh(std::move(vertices));
}

PxTriangleMesh* PxCreateTriangleMesh(PxInputStream& stream)
{
    PxU32 vertexCount = 0, triangleCount = 0;
    std::vector<PxVec3> vertices;
    if (!ReadHeader(stream, kTriangleMagic, vertexCount, triangleCount) || triangleCount == 0 || !ReadVertices(stream, vertexCount, vertices))
        return nullptr;
    std::vector<PxU32> indices, remap;
    constexpr PxU32 kBlock = 4096;
    for (PxU32 done = 0; done < triangleCount;)
    {
        const PxU32 n = std::min(kBlock, triangleCount - done);
        indices.resize(static_cast<size_t>(done + n) * 3);
        if (!ReadExactly(stream, &indices[static_cast<size_t>(done) * 3], static_cast<size_t>(n) * 3 * sizeof(PxU32)))
            return nullptr;
        done += n;
    }
    // Bullet would follow an index past the end of the vertex array, so every triangle is checked
    // before the mesh is built.
    for (size_t i = 0; i < indices.size(); i += 3)
        if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
            return nullptr;
    // One allocation is enough here: the stream has already delivered 12 bytes of indices for each
    // triangle, so the count is backed by real data.
    remap.resize(triangleCount);
    if (!ReadExactly(stream, remap.data(), remap.size() * sizeof(PxU32)))
        return nullptr;
    return MakeTriangleMesh(std::move(vertices), std::move(indices), std::move(remap));
}

// Returns null for other geometry types and for a holder without a mesh, so the caller must check
// the result.
std::unique_ptr<btCollisionShape> MakeMeshShape(const PxGeometryHolder& geometry)
{
    if (geometry.getType() == PxGeometryType::eCONVEXMESH && geometry.convexMesh().convexMesh != nullptr)
        return std::make_unique<RetainedConvexShape>(*geometry.convexMesh().convexMesh, geometry.convexMesh().scale.scale);
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH && geometry.triangleMesh().triangleMesh != nullptr)
        return std::make_unique<RetainedTriangleShape>(*geometry.triangleMesh().triangleMesh, geometry.triangleMesh().scale.scale);
    return nullptr;
}

// Gives the volume of the scaled axis-aligned bounding box, not of the hull itself. A corner
// tetrahedron with unit edges along the axes yields 1, though it fills only a sixth of that.
float MeshVolume(const PxGeometryHolder& geometry)
{
    if (geometry.getType() != PxGeometryType::eCONVEXMESH || geometry.convexMesh().convexMesh == nullptr)
        return 0.0f;
    const PxConvexMesh& mesh = *geometry.convexMesh().convexMesh;
    const PxVec3 s = geometry.convexMesh().scale.scale;
    PxVec3 lo(3.4e38f), hi(-3.4e38f);
    for (PxU32 i = 0; i < mesh.getNbVertices(); ++i)
    {
        const PxVec3 v = mesh.getVertices()[i];
        // Scaling comes before the min and max, so a negative scale works too: -1 to 1 scaled by
        // -2 still gives an extent of 4.
        const PxVec3 p(v.x * s.x, v.y * s.y, v.z * s.z);
        lo = PxVec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = PxVec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
}
}
