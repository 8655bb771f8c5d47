/*
 * Declares the object through which other modules reach 3D physics without including its headers,
 * together with the two functions that publish and withdraw it. Calls go through the IPhysics
 * base, and shapes, states and vectors cross the boundary as plain arrays and structs.
 */
#pragma once

#include "Runtime/Modules/ModuleInterfaces.h"

// The 3D physics module's answer to IPhysics: stateless, forwarding to the manager and the
// components.
class PhysicsModuleInterface : public IPhysics
{
public:
    void OverlapBoxCollect(const float center[3], const float rotation[4], const float halfExtents[3], int layerMask, int triggerInteraction,
        ColliderCollector& collector) override;
    // False means there is nothing to describe: a null object, another kind of object, a mesh
    // collider without a mesh or an unsupported shape.
    bool DescribeCollider(Object* collider, ColliderDescription& out) override;
    // Replaces the contents of the list; the order of the result is not fixed.
    void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled, std::vector<Collider*>& out) override;
    void SetRigidbodyState(Object& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Object& body, RigidbodyState& state) override;
    void GetAttachedRigidbodyVelocity(Rigidbody& body, float velocity[3]) override;
    void GetGravity(float gravity[3]) override;
    bool IsKinematic(Rigidbody& body) override;
    bool IsKinematicBody(Object& body) override;
    void SetCapsuleHeight(CapsuleCollider& collider, float height) override;
    System::Object* ConvertCollision(const MessageData& data) override;
    int GetColliderMaterialID(Collider& collider) override;
    int GetMeshColliderMeshID(MeshCollider& collider) override;
    void SyncTransformsIfAuto() override;
    bool GetAutoSyncTransforms() override;
    void SetAutoSyncTransforms(bool value) override;
    void* CookMesh(Mesh& mesh, bool convex, int cookingOptions, const Matrix4x4f& transform, int scaleKind, float skinWidth) override;
    bool CookMeshToBuffer(Mesh& mesh, bool convex, bool inflate, bool targetPlatform, std::vector<uint8_t>& out) override;
    void* CreateMeshFromCookedData(int kind, const void* data, size_t size) override;
    // The two release calls cast to different SDK classes, so the holder of an untyped mesh
    // pointer must remember which kind it is.
    void ReleaseTriangleMesh(void* mesh) override;
    void ReleaseConvexMesh(void* mesh) override;
};

// Registers the module's interface object; the clean-up clears it.
void RegisterPhysicsModuleInterface();
void UnregisterPhysicsModuleInterface();
