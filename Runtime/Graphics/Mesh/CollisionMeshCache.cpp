/*
 * Cooks physics meshes from a render mesh on first request and keeps them until Release. The
 * cooked pointers are the cache state: null means not cooked yet.
 */
#include "Runtime/Graphics/Mesh/CollisionMeshCache.h"

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Modules/ModuleInterfaces.h"

namespace
{
void* CookShared(Mesh& mesh, bool convex)
{
    IPhysics* physics = GetIPhysics();
    return physics != nullptr ? physics->CookMesh(mesh, convex, 14, Matrix4x4f::identity, 0, 0.0f) : nullptr;
}
}

void CollisionMeshCache::Construct()
{
    unused[0] = unused[1] = 0;
    convexMesh = nullptr;
    triangleMesh = nullptr;
    changed = false;
}

// Each pointer is cleared even when the physics module is gone, so a second call does nothing.
void CollisionMeshCache::Release()
{
    IPhysics* physics = GetIPhysics();
    if (triangleMesh != nullptr)
    {
        if (physics != nullptr)
            physics->ReleaseTriangleMesh(triangleMesh);
        triangleMesh = nullptr;
    }
    if (convexMesh != nullptr)
    {
        if (physics != nullptr)
            physics->ReleaseConvexMesh(convexMesh);
        convexMesh = nullptr;
    }
}

// Only sets the flag; the cooked meshes stay in use until they are released.
void CollisionMeshCache::MarkChanged()
{
    if (convexMesh != nullptr || triangleMesh != nullptr)
        changed = true;
}

void* CollisionMeshCache::GetTriangleMesh(Mesh& mesh)
{
    // A failed cook leaves null behind, so the next request tries again.
    if (triangleMesh == nullptr)
        triangleMesh = CookShared(mesh, false);
    return triangleMesh;
}

void* CollisionMeshCache::GetConvexMesh(Mesh& mesh)
{
    if (convexMesh == nullptr)
        convexMesh = CookShared(mesh, true);
    return convexMesh;
}

void CollisionMeshCache::Prepare(Mesh& mesh, int32_t usageFlags)
{
    if ((usageFlags & 0x4) != 0)
        GetTriangleMesh(mesh);
    if ((usageFlags & 0x2) != 0)
        GetConvexMesh(mesh);
}
