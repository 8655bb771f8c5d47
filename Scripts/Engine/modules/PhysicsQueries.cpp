/*
 * Implements physics script members by passing them to engine functions looked up by name, and
 * adds the script-side logic around them. Simple properties are generated by macros; the
 * handwritten calls pass vectors and rotations by address and numbers by value. Accessors of hits
 * and collisions first test whether an object is still live, then prefer the body over the
 * collider. RaycastNonAlloc is built on RaycastAll, and SphereCast on the engine's capsule cast.
 */
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/PropertyCalls.h"

// The rest of the physics script members: rigid-body poses and settings, collider properties,
// the query overloads and the accessors of the collision and hit records.
namespace ZizavEngine
{
namespace
{
// A script object can still exist after its engine side is gone, so a null test alone is not
// enough. The pointer test must come first because GetCachedPtr is called through it.
bool IsLive(Object* object)
{
    return object != nullptr && object->GetCachedPtr() != nullptr;
}
}

// The macro has to suit the property's type: bool setters and struct values such as Vector3 or
// Bounds have macros of their own, while floats, integers and object pointers use the plain ones.
ZIZAV_PROPERTY_GETTER(Collider, bool, enabled)
ZIZAV_BOOL_PROPERTY_SETTER(Collider, enabled)
ZIZAV_PROPERTY_SETTER(Collider, PhysicMaterial*, sharedMaterial)
ZIZAV_STRUCT_PROPERTY_GETTER(Collider, Bounds, bounds)

ZIZAV_STRUCT_PROPERTY_GETTER(SphereCollider, Vector3, center)
ZIZAV_STRUCT_PROPERTY_SETTER(SphereCollider, Vector3, center)
ZIZAV_STRUCT_PROPERTY_GETTER(CapsuleCollider, Vector3, center)
ZIZAV_STRUCT_PROPERTY_SETTER(CapsuleCollider, Vector3, center)
ZIZAV_PROPERTY_GETTER(CapsuleCollider, float, radius)
ZIZAV_PROPERTY_SETTER(CapsuleCollider, float, radius)
ZIZAV_PROPERTY_GETTER(CapsuleCollider, float, height)
ZIZAV_PROPERTY_SETTER(CapsuleCollider, float, height)
ZIZAV_PROPERTY_GETTER(CapsuleCollider, std::int32_t, direction)
ZIZAV_PROPERTY_SETTER(CapsuleCollider, std::int32_t, direction)
ZIZAV_PROPERTY_GETTER(MeshCollider, Mesh*, sharedMesh)
ZIZAV_PROPERTY_SETTER(MeshCollider, Mesh*, sharedMesh)

ZIZAV_STRUCT_PROPERTY_GETTER(Rigidbody, Vector3, position)
ZIZAV_STRUCT_PROPERTY_SETTER(Rigidbody, Vector3, position)
ZIZAV_STRUCT_PROPERTY_GETTER(Rigidbody, Quaternion, rotation)
ZIZAV_STRUCT_PROPERTY_SETTER(Rigidbody, Quaternion, rotation)
ZIZAV_PROPERTY_SETTER(Rigidbody, std::int32_t, collisionDetectionMode)
ZIZAV_BOOL_PROPERTY_SETTER(Rigidbody, detectCollisions)
ZIZAV_PROPERTY_SETTER(Rigidbody, std::int32_t, interpolation)
ZIZAV_PROPERTY_GETTER(Rigidbody, std::int32_t, solverIterations)
ZIZAV_PROPERTY_SETTER(Rigidbody, std::int32_t, solverIterations)

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint)
{
    DO2RUR_ICALL(void (*)(Rigidbody*, const void*, void*), "ZizavEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity");
    // Zeroed first, so the result is defined even if the call writes nothing into it.
    Vector3 value {};
    // The last argument receives the result. The addresses are those of locals and are valid only
    // during the call.
    icall(this, &worldPoint, &value);
    return value;
}

void Rigidbody::MovePosition(Vector3 position)
{
    DO2RUR_ICALL(void (*)(Rigidbody*, const void*), "ZizavEngine.Rigidbody::INTERNAL_CALL_MovePosition");
    icall(this, &position);
}

void Rigidbody::MoveRotation(Quaternion rotation)
{
    DO2RUR_ICALL(void (*)(Rigidbody*, const void*), "ZizavEngine.Rigidbody::INTERNAL_CALL_MoveRotation");
    icall(this, &rotation);
}

Collider* ContactPoint::ColliderFromInstanceId(std::int32_t instanceID)
{
    DO2RUR_ICALL(Collider * (*)(std::int32_t), "ZizavEngine.ContactPoint::ColliderFromInstanceId");
    return icall(instanceID);
}

namespace
{
// A coroutine: it runs step by step as the caller advances it, so the array pointer is kept
// between steps and the length is read anew each time. An empty array yields nothing.
plat::do2rur::Iterator EachContact(plat::do2rur::Array<ContactPoint>* contacts)
{
    for (std::int32_t i = 0; i < contacts->Length(); ++i)
        co_yield plat::do2rur::Box(plat::do2rur::ClassOf<ContactPoint>(), &(*contacts)[i]);
}
}

plat::do2rur::Iterator Collision::GetEnumerator()
{
    // Raised by the call, not by the first step.
    if (m_Contacts == nullptr)
        plat::do2rur::RaiseNullReference();
    // The loop lives in a separate coroutine so that this function stays an ordinary one; a
    // co_yield here would delay the null check above.
    return EachContact(m_Contacts);
}

Transform* Collision::get_transform()
{
    // A destroyed body is treated like an absent one, and the collider answers instead.
    if (IsLive(m_Rigidbody))
        return m_Rigidbody->get_transform();
    return plat::do2rur::Ref<Collider>(m_Collider)->get_transform();
}

GameObject* Collision::get_gameObject()
{
    // Must choose the same side as get_transform, or the two would describe different objects.
    if (IsLive(m_Rigidbody))
        return m_Rigidbody->get_gameObject();
    return plat::do2rur::Ref<Collider>(m_Collider)->get_gameObject();
}

Rigidbody* RaycastHit::get_rigidbody() const
{
    // A collider that is no longer live gives null, so the engine is not asked about it.
    return IsLive(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit::get_transform() const
{
    // The body wins: for a collider on a child object whose parent carries the body, this is the
    // parent's transform.
    if (Rigidbody* body = get_rigidbody(); body != nullptr)
        return body->get_transform();
    return IsLive(m_Collider) ? m_Collider->get_transform() : nullptr;
}

plat::do2rur::Array<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
{
    DO2RUR_ICALL(System::Array * (*)(const void*, const void*, float, std::int32_t, std::int32_t), "ZizavEngine.Physics::INTERNAL_CALL_RaycastAll");
    // The engine returns an untyped array, and Of turns it into an array of RaycastHit.
    return plat::do2rur::Array<RaycastHit>::Of(icall(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction));
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
{
    DO2RUR_ICALL(bool (*)(const void*, const void*, float, const void*, void*, float, std::int32_t, std::int32_t),
        "ZizavEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast");
    // Stands in when the caller passes no record, so the engine always has somewhere to write.
    RaycastHit local {};
    RaycastHit* out = hitInfo != nullptr ? hitInfo : &local;
    // The origin is passed as both ends of the capsule. A capsule of zero length is a sphere, so
    // this sweeps a sphere of the given radius.
    return icall(&origin, &origin, radius, &direction, out, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::CheckSphere(Vector3 position, float radius, std::int32_t layerMask)
{
    DO2RUR_ICALL(bool (*)(const void*, float, std::int32_t, std::int32_t), "ZizavEngine.Physics::INTERNAL_CALL_CheckSphere");
    // The final 0 is QueryTriggerInteraction_UseGlobal.
    return icall(&position, radius, layerMask, 0);
}

void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore)
{
    DO2RUR_ICALL(void (*)(Collider*, Collider*, std::int32_t), "ZizavEngine.Physics::IgnoreCollision");
    // The engine function takes the flag as a 32-bit integer, hence the explicit 1 or 0.
    icall(collider1, collider2, ignore ? 1 : 0);
}

std::int32_t Physics::RaycastNonAlloc(Ray ray, plat::do2rur::Array<RaycastHit>* results, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
{
    plat::do2rur::Ref<plat::do2rur::Array<RaycastHit>> buffer = results;
    plat::do2rur::Array<RaycastHit>* hits = RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction);
    // The smaller of the two lengths: 5 hits and a buffer of 3 give 3, while 2 hits and a buffer
    // of 8 give 2. Hits are unsorted, so those that do not fit may include the nearest.
    const std::int32_t count = hits->Length() < buffer->Length() ? hits->Length() : buffer->Length();
    // Entries from count onward keep their earlier contents, so callers must stop at the returned
    // count.
    for (std::int32_t i = 0; i < count; ++i)
        (*buffer)[i] = (*hits)[i];
    return count;
}
}
