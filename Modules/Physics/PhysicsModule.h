#pragma once

// The process-wide objects of the 3D physics module: the SDK, its one scene and default
// material, the transform change-tracking systems, and the conversions to the SDK's types.

#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

inline physx::PxVec3 ToPx(const Vector3f& v) { return physx::PxVec3(v.x, v.y, v.z); }
inline Vector3f FromPx(const physx::PxVec3& v) { return Vector3f(v.x, v.y, v.z); }
inline physx::PxQuat ToPx(const Quaternionf& q) { return physx::PxQuat(q.x, q.y, q.z, q.w); }
inline Quaternionf FromPx(const physx::PxQuat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// The handles of the change-tracking systems; -1 while not registered.
struct PhysicsChangeHandles
{
    int colliderScale = -1;     // "gColliderChangeHandle_S"
    int colliderPose = -1;      // "gColliderChangeHandle_TR"
    int bodyPosition = -1;      // "gBodyChangeHandleT"
    int bodyRotation = -1;      // "gBodyChangeHandleR"
    int bodyAnimation = -1;     // "gBodyPhysicsAnimationHandle"
    int colliderHierarchy = -1; // "gColliderHierarchyChangeHandle"
};
PhysicsChangeHandles& GetPhysicsChangeHandles();

// Null before start-up and after clean-up (or when the SDK could not be created).
physx::PxPhysics* GetPhysicsSDK();
physx::PxScene* GetPhysicsScene();
physx::PxMaterial* GetDefaultSDKMaterial();

// Module start-up and clean-up, the physics manager's class initializer and clean-up.
void InitializePhysicsModule();
void CleanupPhysicsModule();

// Creates the scene with these settings and makes it the module's scene.
void CreatePhysicsScene(bool adaptiveForce, int contactsGeneration, int broadphaseType, int contactPairsMode, const AABB& worldBounds, int subdivisions);
// Releases the scene and its change-tracking systems.
void ReleasePhysicsScene();
// After a scene unload: a new physics scene from the settings when the old one is empty.
void RecreatePhysicsSceneIfEmpty(int32_t sceneHandle);

// The scene's simulation filter shader.
physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData data0, physx::PxFilterObjectAttributes attributes1,
    physx::PxFilterData data1, physx::PxPairFlags& pairFlags, const void* constantBlock, physx::PxU32 constantBlockSize);

// Player-loop entries.
void PhysicsFixedStepPreparation();
void PhysicsFixedUpdate();
void PhysicsUpdateInterpolation();
