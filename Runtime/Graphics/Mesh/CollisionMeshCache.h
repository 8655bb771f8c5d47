#pragma once

#include <cstdint>

class Mesh;

// The physics meshes cooked from a render mesh: one triangle mesh for concave mesh colliders
// and one convex mesh for convex ones, shared by every collider on the mesh. Cooking and
// releasing go through the physics module's interface; without physics nothing is cooked.
struct CollisionMeshCache
{
    CollisionMeshCache() { Construct(); }
    void Construct();
    void Release();
    // The mesh's data moved on after cooking; nothing when nothing was cooked.
    void MarkChanged();
    bool IsChanged() const { return changed; }
    // The cached mesh, cooked on first use; null when cooking fails.
    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);
    // Cooks what the mesh's usage flags ask for ahead: 0x4 the triangle mesh, 0x2 the convex one.
    void Prepare(Mesh& mesh, int32_t usageFlags);

    uintptr_t unused[2];
    void* convexMesh;
    void* triangleMesh;
    bool changed;
};
