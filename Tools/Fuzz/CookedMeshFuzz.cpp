// Cooked collision-mesh bytes of any content, read as a convex and as a triangle mesh.
#include "Platform/PhysX/PxCooking.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>

namespace
{
class BytesStream : public physx::PxInputStream
{
public:
    BytesStream(const uint8_t* data, size_t size)
        : m_Data(data), m_Size(size) {}
    // Hands out at most what is left: with 4 bytes remaining, a request for 10 copies 4 and
    // returns 4, and later requests return 0. The position therefore never passes the size, and
    // the subtraction cannot wrap. An empty read skips the copy, as the data pointer may be null.
    physx::PxU32 read(void* out, physx::PxU32 count) override
    {
        const size_t n = std::min<size_t>(count, m_Size - m_Position);
        if (n > 0)
            std::memcpy(out, m_Data + m_Position, n);
        m_Position += n;
        return static_cast<physx::PxU32>(n);
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BytesStream convexBytes(data, size);
    if (physx::PxConvexMesh* convex = physx::PxCreateConvexMesh(convexBytes))
        convex->release();
    // The convex reader has moved its stream forward, so the triangle reader gets a new one that
    // starts at the first byte.
    BytesStream triangleBytes(data, size);
    if (physx::PxTriangleMesh* triangles = physx::PxCreateTriangleMesh(triangleBytes))
    {
        for (physx::PxU32 i = 0; i < triangles->getNbTriangles() * 3; ++i)
            if (triangles->getTriangles()[i] >= triangles->getNbVertices())
                __builtin_trap();
        triangles->release();
    }
    return 0;
}
