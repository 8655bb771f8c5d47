/*
 * Forwards box size and centre, sphere radius and hit-reporting ray casts to the engine's internal
 * calls. Vectors are passed by address and radii by value, and nothing is kept between calls.
 */
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/PhysicsModule.h"

// The wrappers of the collider shape properties and of ray casts that report their hit.
namespace ZizavEngine
{
Vector3 BoxCollider::get_size()
{
    DO2RUR_ICALL(void (*)(BoxCollider*, Vector3*), "ZizavEngine.BoxCollider::INTERNAL_get_size");
    // Zeroed first, so the result has a defined value before the native side fills it in.
    Vector3 value {};
    icall(this, &value);
    return value;
}

void BoxCollider::set_size(Vector3 value)
{
    DO2RUR_ICALL(void (*)(BoxCollider*, const Vector3*), "ZizavEngine.BoxCollider::INTERNAL_set_size");
    icall(this, &value);
}

Vector3 BoxCollider::get_center()
{
    DO2RUR_ICALL(void (*)(BoxCollider*, Vector3*), "ZizavEngine.BoxCollider::INTERNAL_get_center");
    Vector3 value {};
    icall(this, &value);
    return value;
}

void BoxCollider::set_center(Vector3 value)
{
    DO2RUR_ICALL(void (*)(BoxCollider*, const Vector3*), "ZizavEngine.BoxCollider::INTERNAL_set_center");
    icall(this, &value);
}

float SphereCollider::get_radius()
{
    DO2RUR_ICALL(float (*)(SphereCollider*), "ZizavEngine.SphereCollider::get_radius");
    return icall(this);
}

void SphereCollider::set_radius(float value)
{
    DO2RUR_ICALL(void (*)(SphereCollider*, float), "ZizavEngine.SphereCollider::set_radius");
    icall(this, value);
}

// Returns whether the ray hit; the details of the hit go to hitInfo, which may be null.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
{
    DO2RUR_ICALL(bool (*)(const Vector3*, const Vector3*, RaycastHit*, float, std::int32_t, std::int32_t), "ZizavEngine.Physics::INTERNAL_CALL_Internal_Raycast");
    RaycastHit local {};
    // With a null hitInfo the native call still gets a valid address to write to, and the local
    // result is dropped on return.
    RaycastHit* out = hitInfo != nullptr ? hitInfo : &local;
    return icall(&origin, &direction, out, maxDistance, layerMask, queryTriggerInteraction);
}
}
