/*
 * Passes script-side reads and writes of box and sphere colliders, joints and springs, and two
 * physics queries, on to native engine functions bound by name. Each method binds its function
 * with the signature written beside the name, then makes one call through icall. Vectors cross by
 * address in both directions, while floats and integers cross by value. No wrapper here stores a
 * value itself, so each read asks the engine again.
 */
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/modules/PhysicsModule.h"

// The wrappers of the collider shape properties and of ray casts that report their hit.
namespace ZizavEngine
{
Vector3 BoxCollider::get_size()
{
    DO2RUR_ICALL(void (*)(BoxCollider*, void*), "ZizavEngine.BoxCollider::INTERNAL_get_size");
    // The native getter returns nothing and writes through the pointer, so the vector is zeroed
    // first and never holds indeterminate values.
    Vector3 value {};
    icall(this, &value);
    return value;
}

void BoxCollider::set_size(Vector3 value)
{
    DO2RUR_ICALL(void (*)(BoxCollider*, const void*), "ZizavEngine.BoxCollider::INTERNAL_set_size");
    // This is the address of the by-value parameter, which lives only until this method returns.
    icall(this, &value);
}

Vector3 BoxCollider::get_center()
{
    DO2RUR_ICALL(void (*)(BoxCollider*, void*), "ZizavEngine.BoxCollider::INTERNAL_get_center");
    Vector3 value {};
    icall(this, &value);
    return value;
}

void BoxCollider::set_center(Vector3 value)
{
    DO2RUR_ICALL(void (*)(BoxCollider*, const void*), "ZizavEngine.BoxCollider::INTERNAL_set_center");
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

Vector3 Joint::get_connectedAnchor()
{
    DO2RUR_ICALL(void (*)(Joint*, void*), "ZizavEngine.Joint::INTERNAL_get_connectedAnchor");
    Vector3 value {};
    icall(this, &value);
    return value;
}

void Joint::set_connectedAnchor(Vector3 value)
{
    DO2RUR_ICALL(void (*)(Joint*, const void*), "ZizavEngine.Joint::INTERNAL_set_connectedAnchor");
    icall(this, &value);
}

void Joint::set_autoConfigureConnectedAnchor(bool value)
{
    DO2RUR_ICALL(void (*)(Joint*, std::int32_t), "ZizavEngine.Joint::set_autoConfigureConnectedAnchor");
    // The native side is declared with a 32-bit integer here, so the flag goes over as exactly 1
    // or 0.
    icall(this, value ? 1 : 0);
}

void Joint::set_enablePreprocessing(bool value)
{
    DO2RUR_ICALL(void (*)(Joint*, std::int32_t), "ZizavEngine.Joint::set_enablePreprocessing");
    icall(this, value ? 1 : 0);
}

void SpringJoint::set_spring(float value)
{
    DO2RUR_ICALL(void (*)(SpringJoint*, float), "ZizavEngine.SpringJoint::set_spring");
    icall(this, value);
}

void SpringJoint::set_damper(float value)
{
    DO2RUR_ICALL(void (*)(SpringJoint*, float), "ZizavEngine.SpringJoint::set_damper");
    icall(this, value);
}

void SpringJoint::set_minDistance(float value)
{
    DO2RUR_ICALL(void (*)(SpringJoint*, float), "ZizavEngine.SpringJoint::set_minDistance");
    icall(this, value);
}

float SpringJoint::get_maxDistance()
{
    DO2RUR_ICALL(float (*)(SpringJoint*), "ZizavEngine.SpringJoint::get_maxDistance");
    return icall(this);
}

void SpringJoint::set_maxDistance(float value)
{
    DO2RUR_ICALL(void (*)(SpringJoint*, float), "ZizavEngine.SpringJoint::set_maxDistance");
    icall(this, value);
}

plat::do2rur::Array<Collider*>* Physics::OverlapSphere(Vector3 position, float radius, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
{
    DO2RUR_ICALL(System::Array * (*)(const void*, float, std::int32_t, std::int32_t), "ZizavEngine.Physics::INTERNAL_CALL_OverlapSphere");
    // The call is declared to return an untyped System::Array; Of turns it into the Collider array
    // type that callers expect.
    return plat::do2rur::Array<Collider*>::Of(icall(&position, radius, layerMask, queryTriggerInteraction));
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
{
    DO2RUR_ICALL(bool (*)(const void*, const void*, void*, float, std::int32_t, std::int32_t), "ZizavEngine.Physics::INTERNAL_CALL_Internal_Raycast");
    RaycastHit local {};
    // The engine gets a writable hit record even when the caller passes null; that local record is
    // then dropped and only the bool is returned. A caller's own record is handed over directly,
    // without being cleared here first.
    RaycastHit* out = hitInfo != nullptr ? hitInfo : &local;
    return icall(&origin, &direction, out, maxDistance, layerMask, queryTriggerInteraction);
}
}
