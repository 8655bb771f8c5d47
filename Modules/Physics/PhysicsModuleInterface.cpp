/*
 * Answers other modules' physics requests by turning plain float arrays and untyped pointers into
 * engine types and passing them to the raycast interface, the manager, the cooking functions or a
 * component. One object with static storage does this; registration publishes it through
 * SetIPhysics and unregistration replaces it with null. It keeps no data between calls, so a
 * result depends on the arguments and the current physics state. The longer work done here is
 * describing a collider's world shape and gathering colliders from a transform hierarchy.
 */
#include "Modules/Physics/PhysicsModuleInterface.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/ScriptCollision.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// Static storage keeps the pointer handed to SetIPhysics valid between registration and
// unregistration.
PhysicsModuleInterface s_Interface;

// Walks depth first, adding an object's own colliders before those of its children. The list is
// not cleared here because the recursion keeps appending to it; the caller empties it first.
void CollectColliders(Transform& transform, bool includeInactive, std::vector<Collider*>& out)
{
    GameObject& gameObject = transform.GetGameObject();
    // Descendants of an object that is inactive in the hierarchy are inactive too, so returning
    // here drops the whole branch.
    if (!includeInactive && !gameObject.IsActiveInHierarchy())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<Collider>())
            out.push_back(static_cast<Collider*>(&component));
    }
    for (int i = 0; i < transform.GetChildCount(); ++i)
        CollectColliders(transform.GetChild(i), includeInactive, out);
}
}

namespace
{
void Store(const Vector3f& v, float out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void Store(const Quaternionf& q, float out[4])
{
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

// Turns the description's Y axis onto the capsule's axis.
Quaternionf CapsuleAxisTurn(int direction)
{
    // A turn of -90 degrees about Z takes (0, 1, 0) to (1, 0, 0); the two components are the sine
    // and cosine of half that angle.
    if (direction == 0)
        return Quaternionf(0.0f, 0.0f, -0.70710677f, 0.70710677f);
    // A turn of +90 degrees about X takes (0, 1, 0) to (0, 0, 1).
    if (direction == 2)
        return Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f);
    return Quaternionf::identity();
}
}

void PhysicsModuleInterface::OverlapBoxCollect(const float center[3], const float rotation[4], const float halfExtents[3], int layerMask, int triggerInteraction,
    ColliderCollector& collector)
{
    // Without a raycast interface the collector is not called, which looks to the caller like an
    // overlap that found nothing.
    const PhysXRaycast* raycast = GetPhysXRaycast();
    if (raycast == nullptr)
        return;
    raycast->OverlapBoxCollect(Vector3f(center[0], center[1], center[2]), Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]),
        Vector3f(halfExtents[0], halfExtents[1], halfExtents[2]), layerMask, triggerInteraction, collector);
}

// Tries the mesh, box, sphere and capsule types in turn and returns true from the branch that
// matches. The description may already be partly written when the result is false, so callers must
// test the result before reading it.
bool PhysicsModuleInterface::DescribeCollider(Object* object, ColliderDescription& out)
{
    // The type test has to come before the cast, because static_cast does not check what the
    // object really is.
    if (object == nullptr || !object->Is<Collider>())
        return false;
    Collider& collider = static_cast<Collider&>(*object);
    const Transform& transform = collider.GetGameObject().GetTransform();
    const Quaternionf rotation = transform.GetRotation();
    out.collider = &collider;
    out.mesh = nullptr;
    // The transform's rotation serves each shape except the capsule, which overwrites it below.
    Store(rotation, out.rotation);
    if (object->Is<MeshCollider>())
    {
        Mesh* mesh = static_cast<MeshCollider&>(collider).GetSharedMesh();
        if (mesh == nullptr)
            return false;
        Matrix3x3f rotationAndScale;
        QuaternionToMatrix(rotation, rotationAndScale);
        rotationAndScale *= transform.GetWorldScale();
        out.kind = 0;
        Store(transform.GetPosition(), out.center);
        Store(Vector3f(rotationAndScale.Get(0, 0), rotationAndScale.Get(1, 1), rotationAndScale.Get(2, 2)), out.size);
        out.mesh = mesh;
        return true;
    }
    if (object->Is<BoxCollider>())
    {
        BoxCollider& box = static_cast<BoxCollider&>(collider);
        out.kind = 1;
        Store(box.GetWorldCenter(), out.center);
        // Extents are half sizes, while the description carries full sizes.
        Store(box.GetWorldExtents() * 2.0f, out.size);
        return true;
    }
    if (object->Is<SphereCollider>())
    {
        const SphereCollider& sphere = static_cast<SphereCollider&>(collider);
        const Vector3f scale = transform.GetWorldScaleLossy();
        // A sphere stays round under uneven scale, so the largest absolute axis decides: radius
        // 0.5 at scale (1, -3, 2) gives 2 * 0.5 * 3 = 3.
        const float diameter = 2.0f * sphere.GetRadius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        out.kind = 2;
        Store(sphere.GetWorldCenter(), out.center);
        Store(Vector3f(diameter, diameter, diameter), out.size);
        return true;
    }
    if (object->Is<CapsuleCollider>())
    {
        const CapsuleCollider& capsule = static_cast<CapsuleCollider&>(collider);
        float radius = 0.0f;
        float length = 0.0f;
        capsule.GetScaledRadiusAndLength(radius, length);
        out.kind = 3;
        Store(capsule.GetWorldCenter(), out.center);
        // The axis turn stands on the right so that it applies first, in the collider's own space,
        // and the object's rotation follows.
        Store(rotation * CapsuleAxisTurn(capsule.GetDirection()), out.rotation);
        // The length covers the straight part alone, so a cap radius is added for each end: radius
        // 0.5 and length 2 give (1, 3, 1).
        Store(Vector3f(2.0f * radius, length + 2.0f * radius, 2.0f * radius), out.size);
        return true;
    }
    return false;
}

void PhysicsModuleInterface::GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled, std::vector<Collider*>& out)
{
    out.clear();
    CollectColliders(gameObject.GetTransform(), includeInactive, out);
    if (includeDisabled)
        return;
    // Removes disabled colliders by moving the last entry into the gap, which does not keep the
    // hierarchy order. The index stays put after a removal because the entry moved in has not been
    // tested yet: with B disabled, {A, B, C} becomes {A, C} and C is looked at next.
    for (size_t i = 0; i < out.size();)
    {
        if (out[i]->GetEnabled())
        {
            ++i;
            continue;
        }
        out[i] = out.back();
        out.pop_back();
    }
}

void PhysicsModuleInterface::SetRigidbodyState(Object& object, const RigidbodyState& state)
{
    // The cast is unchecked, so the caller must pass a Rigidbody; GetRigidbodyState has the same
    // precondition.
    Rigidbody& body = static_cast<Rigidbody&>(object);
    body.SetPosition(Vector3f(state.position[0], state.position[1], state.position[2]));
    body.SetRotation(Quaternionf(state.rotation[0], state.rotation[1], state.rotation[2], state.rotation[3]));
    body.SetVelocity(Vector3f(state.velocity[0], state.velocity[1], state.velocity[2]));
    body.SetAngularVelocity(Vector3f(state.angularVelocity[0], state.angularVelocity[1], state.angularVelocity[2]));
}

void PhysicsModuleInterface::GetRigidbodyState(Object& object, RigidbodyState& state)
{
    const Rigidbody& body = static_cast<Rigidbody&>(object);
    const Vector3f position = body.GetPosition();
    const Quaternionf rotation = body.GetRotation();
    const Vector3f velocity = body.GetVelocity();
    const Vector3f angular = body.GetAngularVelocity();
    state = RigidbodyState {{position.x, position.y, position.z}, {rotation.x, rotation.y, rotation.z, rotation.w}, {velocity.x, velocity.y, velocity.z},
        {angular.x, angular.y, angular.z}};
}

void PhysicsModuleInterface::GetAttachedRigidbodyVelocity(Rigidbody& body, float velocity[3])
{
    const Vector3f v = body.GetVelocity();
    velocity[0] = v.x;
    velocity[1] = v.y;
    velocity[2] = v.z;
}

void PhysicsModuleInterface::GetGravity(float gravity[3])
{
    // Before the physics settings are loaded (or in a tool that has none) the default gravity.
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const Vector3f g = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
    gravity[0] = g.x;
    gravity[1] = g.y;
    gravity[2] = g.z;
}

bool PhysicsModuleInterface::IsKinematic(Rigidbody& body)
{
    return body.GetIsKinematic();
}

bool PhysicsModuleInterface::IsKinematicBody(Object& body)
{
    // The class test short-circuits, so the cast is reached for rigid bodies alone and other
    // objects answer false.
    return body.Is<Rigidbody>() && static_cast<Rigidbody&>(body).GetIsKinematic();
}

void PhysicsModuleInterface::SetCapsuleHeight(CapsuleCollider& collider, float height)
{
    collider.SetHeight(height);
}

System::Object* PhysicsModuleInterface::ConvertCollision(const MessageData& data)
{
    return ConvertCollisionMessage(data);
}

int PhysicsModuleInterface::GetColliderMaterialID(Collider& collider)
{
    PhysicMaterial* material = collider.GetMaterial();
    // Zero stands for a collider without a material, as it does for a missing mesh in
    // GetMeshColliderMeshID.
    return material != nullptr ? material->GetInstanceID() : 0;
}

int PhysicsModuleInterface::GetMeshColliderMeshID(MeshCollider& collider)
{
    Mesh* mesh = collider.GetSharedMesh();
    return mesh != nullptr ? mesh->GetInstanceID() : 0;
}

void PhysicsModuleInterface::SyncTransformsIfAuto()
{
    // A missing manager makes this a no-op, whereas the getter and setter below use the manager
    // without testing for one and need it to exist.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->AutoSyncTransforms();
}

bool PhysicsModuleInterface::GetAutoSyncTransforms()
{
    return GetPhysicsManager().GetAutoSyncTransforms();
}

void PhysicsModuleInterface::SetAutoSyncTransforms(bool value)
{
    GetPhysicsManager().SetAutoSyncTransforms(value);
}

void* PhysicsModuleInterface::CookMesh(Mesh& mesh, bool convex, int cookingOptions, const Matrix4x4f& transform, int scaleKind, float skinWidth)
{
    // The matrix arrives by reference but the cooking function takes a pointer, so through this
    // path it is always given one.
    return CreateCollisionMesh(mesh, convex, cookingOptions, &transform, scaleKind, skinWidth);
}

bool PhysicsModuleInterface::CookMeshToBuffer(Mesh& mesh, bool convex, bool inflate, bool targetPlatform, std::vector<uint8_t>& out)
{
    return CookCollisionMesh(mesh, convex, inflate, targetPlatform, out);
}

void* PhysicsModuleInterface::CreateMeshFromCookedData(int kind, const void* data, size_t size)
{
    return CreateMeshFromCookedBytes(kind, data, size);
}

void PhysicsModuleInterface::ReleaseTriangleMesh(void* mesh)
{
    // The pointer is cast without a check and used at once: it must be non-null and point to a
    // triangle mesh, not a convex one.
    static_cast<physx::PxTriangleMesh*>(mesh)->release();
}

void PhysicsModuleInterface::ReleaseConvexMesh(void* mesh)
{
    static_cast<physx::PxConvexMesh*>(mesh)->release();
}

void RegisterPhysicsModuleInterface()
{
    SetIPhysics(&s_Interface);
}

void UnregisterPhysicsModuleInterface()
{
    SetIPhysics(nullptr);
}
