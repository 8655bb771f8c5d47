#pragma once

#include "Platform/PhysX/PxCooking.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Matrix4x4f;
class Mesh;
struct Vector3f;

// Cooking options of mesh colliders: bit 0 inflate the convex hull by the skin width, bit 1
// cook for simulation speed, bit 2 let the cooking clean the mesh, bit 3 keep identical vertex
// positions of triangle meshes apart.
constexpr int kMeshCookingInflate = 1;
constexpr int kMeshCookingForSimulation = 2;
constexpr int kMeshCookingClean = 4;
constexpr int kMeshCookingNoWelding = 8;
constexpr int kDefaultMeshCookingOptions = 14;

// A growable byte buffer read and written by the cooking.
class MemoryStream : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    MemoryStream() = default;
    MemoryStream(const void* data, size_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint32_t write(const void* data, uint32_t count) override;
    uint32_t read(void* data, uint32_t count) override;
    const uint8_t* GetData() const { return m_Buffer; }
    size_t GetSize() const { return m_Size; }
    size_t GetCapacity() const { return m_Capacity; }

private:
    uint8_t* m_Buffer = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    size_t m_ReadPosition = 0;
    bool m_Owned = true;
};

// The mesh's positions and triangle indices (all triangle sub-meshes); false without vertices
// or, with a logged error, when the mesh is not readable or its triangles name vertices it
// does not have. Unless skipped, identical positions are merged and remap gives each source
// vertex its merged index.
bool GetCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap, bool skipWelding);

// An SDK convex mesh (convex) or triangle mesh, or null. The scale kind's non-zero bits make the
// vertices go through the matrix; bit 4 (mirroring) flips the triangles.
void* CreateCollisionMesh(Mesh& mesh, bool convex, int cookingOptions, const Matrix4x4f* transform, int scaleKind, float skinWidth);
// The cooked bytes of the mesh; false (with the target emptied) on failure.
bool CookCollisionMesh(Mesh& mesh, bool convex, bool inflate, bool targetPlatform, std::vector<uint8_t>& target);
// An SDK mesh from cooked bytes: convex for kind 1, else triangles; null for unsound bytes.
void* CreateMeshFromCookedBytes(int kind, const void* data, size_t size);

// The module's shared cooking object; released with the module.
// The shared cooking, made at module start-up with the defaults for the tolerance length and
// the phone's platform; the parameters, or null before start-up and after clean-up.
void CreateMeshCooking(float toleranceLength);
const physx::PxCookingParams* GetMeshCookingParams();
void ReleaseMeshCooking();
