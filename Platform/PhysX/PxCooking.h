#pragma once

// Convex and triangle meshes and the cooking that makes them: from point and triangle
// descriptions, directly or through cooked bytes (our own format, see CONTRACT.md).

#include "Platform/PhysX/PxMath.h"

#include <vector>

namespace physx
{
struct MeshBackend;

struct PxBoundedData
{
    PxU32 count = 0;
    PxU32 stride = 0;
    const void* data = nullptr;
};

struct PxConvexFlag
{
    enum Enum : PxU16
    {
        eCOMPUTE_CONVEX = 4,
        eINFLATE_CONVEX = 8
    };
};

struct PxConvexMeshDesc
{
    PxBoundedData points;
    PxU16 flags = 0;
    // Hulls with more vertices are reduced to this many.
    PxU16 vertexLimit = 255;
};

struct PxMeshFlag
{
    enum Enum : PxU16
    {
        eFLIPNORMALS = 2
    };
};

// 32-bit indices, three per triangle.
struct PxTriangleMeshDesc
{
    PxBoundedData points;
    PxBoundedData triangles;
    PxU16 flags = 0;
};

class PxOutputStream
{
public:
    virtual PxU32 write(const void* data, PxU32 count) = 0;
    virtual ~PxOutputStream() = default;
};

class PxInputStream
{
public:
    // Copies up to count bytes; returns how many were copied.
    virtual PxU32 read(void* data, PxU32 count) = 0;
    virtual ~PxInputStream() = default;
};

struct PxMeshCookingHint
{
    enum Enum
    {
        eSIM_PERFORMANCE = 0,
        eCOOKING_PERFORMANCE = 1
    };
};

struct PxMeshPreprocessingFlag
{
    enum Enum : PxU32
    {
        eDISABLE_CLEAN_MESH = 8
    };
};

struct PxPlatform
{
    enum Enum : PxU32
    {
        ePC = 0,
        eXENON = 1,
        ePLAYSTATION3 = 2,
        eARM = 3
    };
};

struct PxCookingParams
{
    PxCookingParams() = default;
    // The defaults for a tolerance length: the skin width and area test scale with it.
    explicit PxCookingParams(float toleranceLength)
        : skinWidth(0.025f * toleranceLength)
        , areaTestEpsilon(0.06f * toleranceLength * toleranceLength) {}
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f;
    float meshSizePerformanceTradeOff = 0.55f;
    PxU32 meshPreprocessParams = 0;
    PxMeshCookingHint::Enum meshCookingHint = PxMeshCookingHint::eSIM_PERFORMANCE;
    PxU32 targetPlatform = PxPlatform::ePC;
};

// Reference counted: every shape using a mesh holds a reference; release drops the caller's.
class PxConvexMesh
{
public:
    void release();
    PxU32 getNbVertices() const { return static_cast<PxU32>(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    PxU32 getReferenceCount() const { return m_References; }
    void acquireReference() { ++m_References; }

private:
    friend PxConvexMesh* MakeConvexMesh(std::vector<PxVec3> vertices);
    PxConvexMesh() = default;
    ~PxConvexMesh() = default;
    std::vector<PxVec3> m_Vertices;
    PxU32 m_References = 1;
};

class PxTriangleMesh
{
public:
    void release();
    PxU32 getNbVertices() const { return static_cast<PxU32>(m_Vertices.size()); }
    const PxVec3* getVertices() const { return m_Vertices.data(); }
    PxU32 getNbTriangles() const { return static_cast<PxU32>(m_Indices.size() / 3); }
    const PxU32* getTriangles() const { return m_Indices.data(); }
    // For each kept triangle, its index in the description (degenerate ones are dropped).
    const PxU32* getTrianglesRemap() const { return m_Remap.data(); }
    PxU32 getReferenceCount() const { return m_References; }
    void acquireReference() { ++m_References; }
    MeshBackend* backend() const { return m_Backend; }

private:
    friend PxTriangleMesh* MakeTriangleMesh(std::vector<PxVec3> vertices, std::vector<PxU32> indices, std::vector<PxU32> remap);
    PxTriangleMesh() = default;
    ~PxTriangleMesh();
    std::vector<PxVec3> m_Vertices;
    std::vector<PxU32> m_Indices;
    std::vector<PxU32> m_Remap;
    PxU32 m_References = 1;
    MeshBackend* m_Backend = nullptr;
};

class PxCooking
{
public:
    explicit PxCooking(const PxCookingParams& params)
        : m_Params(params) {}
    void release() { delete this; }
    const PxCookingParams& getParams() const { return m_Params; }
    void setParams(const PxCookingParams& params) { m_Params = params; }

    // False when the points give no solid hull (fewer than four, or all in one plane).
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const;
    // False for indices outside the points or points that are not finite.
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const;
    PxTriangleMesh* createTriangleMesh(const PxTriangleMeshDesc& desc) const;

private:
    PxCookingParams m_Params;
};

PxCooking* PxCreateCooking(PxU32 version, const PxCookingParams& params);
// Meshes from cooked bytes; null for bytes that are not a whole, sound cooked mesh.
PxConvexMesh* PxCreateConvexMesh(PxInputStream& stream);
PxTriangleMesh* PxCreateTriangleMesh(PxInputStream& stream);
}
