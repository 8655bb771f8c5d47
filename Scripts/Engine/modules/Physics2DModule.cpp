/*
 * Forwards the 2D physics calls of scripts to the engine and registers the module's classes with
 * the script runtime. Property accessors and the collider and joint setters pass straight through,
 * with vectors and structs handed over by address. A Raycast or CircleCast given a layer mask
 * takes a longer path: it builds a ContactFilter2D whose ranges are put in order, then an
 * Internal_ forwarder hands that filter and a zeroed hit to the engine. Nothing is cached here;
 * the trigger setting is fetched again each time such a filter is built.
 */
#include "Scripts/Engine/modules/Physics2DModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/PropertyCalls.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZizavEngine
{
Vector2 Rigidbody2D::get_position()
{
    // The engine hands the vector back through the pointer instead of as a return value, so the
    // local has to exist before the call.
    DO2RUR_ICALL(void (*)(Rigidbody2D*, void*), "ZizavEngine.Rigidbody2D::get_position_Injected");
    Vector2 value {};
    icall(this, &value);
    return value;
}
// Each line defines one accessor declared in the header, from the class, the value type and the
// property name: mass gives get_mass and set_mass. The type must agree with the header's
// declaration. Vector2 and struct properties are written out below because they cross by address.
ZIZAV_PROPERTY_GETTER(Rigidbody2D, float, mass)
ZIZAV_PROPERTY_SETTER(Rigidbody2D, float, mass)
ZIZAV_PROPERTY_SETTER(Rigidbody2D, float, gravityScale)
ZIZAV_PROPERTY_SETTER(Rigidbody2D, std::int32_t, bodyType)
ZIZAV_PROPERTY_SETTER(Collider2D, bool, isTrigger)
ZIZAV_PROPERTY_SETTER(CircleCollider2D, float, radius)
ZIZAV_PROPERTY_SETTER(HingeJoint2D, bool, useLimits)
ZIZAV_PROPERTY_GETTER(Joint2D, Rigidbody2D*, connectedBody)
ZIZAV_PROPERTY_SETTER(Joint2D, Rigidbody2D*, connectedBody)

void Collider2D::set_offset(Vector2 value)
{
    // The engine parameter is a const void*, so the compiler cannot check what it points to; the
    // Vector2 type of the parameter is what keeps this right. The address is that of this call's
    // own copy and is valid only until the call returns.
    DO2RUR_ICALL(void (*)(Collider2D*, const void*), "ZizavEngine.Collider2D::set_offset_Injected");
    icall(this, &value);
}

void BoxCollider2D::set_size(Vector2 value)
{
    DO2RUR_ICALL(void (*)(BoxCollider2D*, const void*), "ZizavEngine.BoxCollider2D::set_size_Injected");
    icall(this, &value);
}

void AnchoredJoint2D::set_connectedAnchor(Vector2 value)
{
    DO2RUR_ICALL(void (*)(AnchoredJoint2D*, const void*), "ZizavEngine.AnchoredJoint2D::set_connectedAnchor_Injected");
    icall(this, &value);
}

void HingeJoint2D::set_limits(JointAngleLimits2D value)
{
    // The limits cross as raw memory, lower angle first and then upper, in the field order of
    // JointAngleLimits2D.
    DO2RUR_ICALL(void (*)(HingeJoint2D*, const void*), "ZizavEngine.HingeJoint2D::set_limits_Injected");
    icall(this, &value);
}

void PolygonCollider2D::SetPath(std::int32_t index, plat::do2rur::Array<Vector2>* points)
{
    // Unlike a vector, the array is already a reference, so the pointer itself is passed and not
    // its address.
    DO2RUR_ICALL(void (*)(PolygonCollider2D*, std::int32_t, plat::do2rur::Array<Vector2>*), "ZizavEngine.PolygonCollider2D::SetPath");
    icall(this, index, points);
}

ContactFilter2D ContactFilter2D::CreateLegacyFilter(std::int32_t layerMask, float minDepth, float maxDepth)
{
    // Starting from zero leaves useNormalAngle and both outside flags false, so only triggers,
    // layers and depth are set up below.
    ContactFilter2D filter {};
    filter.useTriggers = Physics2D::get_queriesHitTriggers();
    filter.SetLayerMask(LayerMask::op_Implicit(layerMask));
    // This comes last because it also runs CheckConsistency on the whole filter. Infinite depths,
    // the defaults of the shorter overloads, leave here as -3.4028235e38 and 3.4028235e38.
    filter.SetDepth(minDepth, maxDepth);
    return filter;
}

void ContactFilter2D::SetDepth(float minDepth, float maxDepth)
{
    this->minDepth = minDepth;
    this->maxDepth = maxDepth;
    useDepth = true;
    // The check may swap the two depths, so SetDepth(5, 1) stores 1 as the minimum and 5 as the
    // maximum.
    CheckConsistency();
}

void ContactFilter2D::CheckConsistency()
{
    // A depth that is not finite is the far end of the finite range, whatever its sign.
    constexpr float kLargest = 3.4028235e38f;
    // NaN and both infinities take this path, so a minimum of +infinity also becomes the lowest
    // depth. These replacements come before the swap below, because a comparison with NaN is false
    // and would leave the pair out of order.
    if (!std::isfinite(minDepth))
        minDepth = -kLargest;
    if (!std::isfinite(maxDepth))
        maxDepth = kLargest;
    if (minDepth > maxDepth)
        std::swap(minDepth, maxDepth);
    constexpr float kAngleLimit = 359.9999f;
    // NaN is tested first because std::clamp would return it unchanged. A NaN minimum opens the
    // range at 0 and a NaN maximum at 359.9999.
    minNormalAngle = std::isnan(minNormalAngle) ? 0.0f : std::clamp(minNormalAngle, 0.0f, kAngleLimit);
    maxNormalAngle = std::isnan(maxNormalAngle) ? kAngleLimit : std::clamp(maxNormalAngle, 0.0f, kAngleLimit);
    // Clamping comes before the swap: a minimum of 400 and a maximum of 30 become 359.9999 and 30,
    // then 30 and 359.9999.
    if (maxNormalAngle < minNormalAngle)
        std::swap(minNormalAngle, maxNormalAngle);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::int32_t layerMask, float minDepth, float maxDepth)
{
    ContactFilter2D filter = ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth);
    // If the engine writes nothing into the hit, the caller gets a zeroed record with a null
    // collider and distance 0.
    RaycastHit2D hit {};
    Internal_Raycast(origin, direction, distance, filter, &hit);
    return hit;
}

std::int32_t Physics2D::Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, plat::do2rur::Array<RaycastHit2D>* results, float distance)
{
    // The caller's filter goes on as it stands, without CreateLegacyFilter, so its own useTriggers
    // counts and not the global query setting.
    return Internal_RaycastNonAlloc(origin, direction, distance, contactFilter, results);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, std::int32_t layerMask, float minDepth, float maxDepth)
{
    ContactFilter2D filter = ContactFilter2D::CreateLegacyFilter(layerMask, minDepth, maxDepth);
    RaycastHit2D hit {};
    Internal_CircleCast(origin, radius, direction, distance, filter, &hit);
    return hit;
}

void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter, RaycastHit2D* raycastHit)
{
    // The engine function returns an integer, which is dropped here; the result reaches the caller
    // through raycastHit. The signature inside the name lists the same parameters, in the same
    // order, as the pointer type above it.
    DO2RUR_ICALL(std::int32_t(*)(const void*, const void*, float, const void*, void*),
        "ZizavEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(ZizavEngine.Vector2&,ZizavEngine.Vector2&,System.Single,ZizavEngine.ContactFilter2D&,ZizavEngine.RaycastHit2D&)");
    icall(&origin, &direction, distance, &contactFilter, raycastHit);
}

std::int32_t Physics2D::Internal_RaycastNonAlloc(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter, plat::do2rur::Array<RaycastHit2D>* results)
{
    // Here the integer is kept and returned to the caller, and the hits go into the managed array,
    // which is passed as it is.
    DO2RUR_ICALL(std::int32_t(*)(const void*, const void*, float, const void*, plat::do2rur::Array<RaycastHit2D>*),
        "ZizavEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc(ZizavEngine.Vector2&,ZizavEngine.Vector2&,System.Single,ZizavEngine.ContactFilter2D&,ZizavEngine.RaycastHit2D[])");
    return icall(&origin, &direction, distance, &contactFilter, results);
}

void Physics2D::Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, ContactFilter2D contactFilter, RaycastHit2D* raycastHit)
{
    DO2RUR_ICALL(std::int32_t(*)(const void*, float, const void*, float, const void*, void*),
        "ZizavEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(ZizavEngine.Vector2&,System.Single,ZizavEngine.Vector2&,System.Single,ZizavEngine.ContactFilter2D&,ZizavEngine.RaycastHit2D&)");
    icall(&origin, radius, &direction, distance, &contactFilter, raycastHit);
}

plat::do2rur::Array<RaycastHit2D>* Physics2D::GetRayIntersectionAll(Ray ray, float distance, std::int32_t layerMask)
{
    DO2RUR_ICALL(plat::do2rur::Array<RaycastHit2D> * (*)(const void*, float, std::int32_t),
        "ZizavEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll(ZizavEngine.Ray&,System.Single,System.Int32)");
    return icall(&ray, distance, layerMask);
}

std::int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, plat::do2rur::Array<RaycastHit2D>* results, float distance, std::int32_t layerMask)
{
    plat::do2rur::Ref<plat::do2rur::Array<RaycastHit2D>> buffer = results;
    // The full query runs first, whatever the size of the buffer; the buffer only limits how many
    // hits are copied.
    plat::do2rur::Array<RaycastHit2D>* hits = GetRayIntersectionAll(ray, distance, layerMask);
    // The smaller length wins: 5 hits and a buffer of 3 copy 3, while 2 hits and a buffer of 8
    // copy 2 and leave the last 6 elements as they were.
    const std::int32_t count = hits->Length() < buffer->Length() ? hits->Length() : buffer->Length();
    for (std::int32_t i = 0; i < count; ++i)
        (*buffer)[i] = (*hits)[i];
    return count;
}

bool Physics2D::get_queriesHitTriggers()
{
    DO2RUR_ICALL(bool (*)(), "ZizavEngine.Physics2D::get_queriesHitTriggers()");
    return icall();
}

void Physics2D::IgnoreCollision(Collider2D* collider1, Collider2D* collider2, bool ignore)
{
    DO2RUR_ICALL(void (*)(Collider2D*, Collider2D*, bool), "ZizavEngine.Physics2D::IgnoreCollision");
    icall(collider1, collider2, ignore);
}
}

DO2RUR_DEFINE(ZizavEngine::Rigidbody2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "Rigidbody2D")
DO2RUR_DEFINE(ZizavEngine::Collider2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "Collider2D")
DO2RUR_DEFINE(ZizavEngine::BoxCollider2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "BoxCollider2D")
DO2RUR_DEFINE(ZizavEngine::CircleCollider2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "CircleCollider2D")
DO2RUR_DEFINE(ZizavEngine::PolygonCollider2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "PolygonCollider2D")
DO2RUR_DEFINE(ZizavEngine::Joint2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "Joint2D")
DO2RUR_DEFINE(ZizavEngine::AnchoredJoint2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "AnchoredJoint2D")
DO2RUR_DEFINE(ZizavEngine::HingeJoint2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "HingeJoint2D")
DO2RUR_DEFINE(ZizavEngine::JointAngleLimits2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "JointAngleLimits2D")
DO2RUR_DEFINE(ZizavEngine::ContactFilter2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "ContactFilter2D")
DO2RUR_DEFINE(ZizavEngine::RaycastHit2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "RaycastHit2D")
DO2RUR_DEFINE(ZizavEngine::Physics2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "Physics2D")
DO2RUR_DEFINE(ZizavEngine::Collision2D, "ZizavEngine.Physics2DModule.dll", "ZizavEngine", "Collision2D")

namespace
{
DO2RUR_ASSEMBLY(RegisterPhysics2DModuleClasses, "ZizavEngine.Physics2DModule.dll")
{
    using namespace ZizavEngine;
    // Base classes come before the classes derived from them, here and on the next line. A type
    // given a DO2RUR_DEFINE above is also listed here, so a new class needs both.
    a.Reg<Rigidbody2D>().Reg<Collider2D>().Reg<BoxCollider2D>().Reg<CircleCollider2D>().Reg<PolygonCollider2D>();
    a.Reg<Joint2D>().Reg<AnchoredJoint2D>().Reg<HingeJoint2D>().Reg<Collision2D>();
    a.Reg<JointAngleLimits2D>().Reg<ContactFilter2D>().Reg<RaycastHit2D>().Reg<Physics2D>();
}
}

void RegisterZizavEnginePhysics2DModule()
{
    // The core module goes first because classes here derive from Component, which this module
    // does not register itself.
    RegisterZizavEngineCoreModule();
    RegisterPhysics2DModuleClasses();
}
