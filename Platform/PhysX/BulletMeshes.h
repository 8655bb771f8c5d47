#pragma once

// Between the two backend files: the Bullet shapes of the mesh geometries.
#include "Platform/PhysX/PxPhysics.h"

#include <memory>

class btCollisionShape;

namespace physx
{
// The shape holds a reference to its mesh while it lives; null for a geometry without a mesh.
std::unique_ptr<btCollisionShape> MakeMeshShape(const PxGeometryHolder& geometry);
// The volume of the scaled hull's bounds (mass weighting only); 0 for triangle meshes.
float MeshVolume(const PxGeometryHolder& geometry);
}
