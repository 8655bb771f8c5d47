/*
 * Declares the 2D physics types that scripts see and marks their methods and fields for the script
 * runtime. The component classes hold no fields of their own: their accessors go to the engine
 * object behind them. The structs are plain records that cross to the engine by address, so their
 * field order is part of the interface. In Physics2D the short overloads fill in defaults and end
 * in a longer one, which builds a ContactFilter2D or calls the engine directly.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

// The script side of 2D physics ("ZizavEngine.Physics2DModule.dll"): the component classes and
// the record through which the engine reports collisions to scripts.
namespace ZizavEngine
{
class Rigidbody2D;

// The values fit set_bodyType, which takes a plain std::int32_t, so the enumerators convert
// without a cast.
enum RigidbodyType2D : std::int32_t
{
    RigidbodyType2D_Dynamic = 0,
    RigidbodyType2D_Kinematic = 1,
    RigidbodyType2D_Static = 2,
};

// A handle to the engine's body with no copy of its values, so a read after a write goes back to
// the engine.
class Rigidbody2D : public Component
{
    DO2RUR_CLASS(Rigidbody2D, Component)
public:
    Vector2 get_position();
    DO2RUR_METHOD(get_position)
    float get_mass();
    DO2RUR_METHOD(get_mass)
    void set_mass(float value);
    DO2RUR_METHOD(set_mass)
    void set_gravityScale(float value);
    DO2RUR_METHOD(set_gravityScale)
    void set_bodyType(std::int32_t value);
    DO2RUR_METHOD(set_bodyType)
    void set_isKinematic(bool value) { set_bodyType(value ? RigidbodyType2D_Kinematic : RigidbodyType2D_Dynamic); }
    // This is a second way to write the body type and not a flag of its own: true writes 1 and
    // false writes 0. A static body (2) given false therefore becomes dynamic and does not stay
    // static.
    DO2RUR_METHOD(set_isKinematic)
    DO2RUR_END
};

// The members shared by the box, circle and polygon colliders below, which add only their own
// shape.
class Collider2D : public Component
{
    DO2RUR_CLASS(Collider2D, Component)
public:
    void set_isTrigger(bool value);
    DO2RUR_METHOD(set_isTrigger)
    void set_offset(Vector2 value);
    DO2RUR_METHOD(set_offset)
    DO2RUR_END
};

class BoxCollider2D : public Collider2D
{
    DO2RUR_CLASS(BoxCollider2D, Collider2D)
public:
    void set_size(Vector2 value);
    DO2RUR_METHOD(set_size)
    DO2RUR_END
};

class CircleCollider2D : public Collider2D
{
    DO2RUR_CLASS(CircleCollider2D, Collider2D)
public:
    void set_radius(float value);
    DO2RUR_METHOD(set_radius)
    DO2RUR_END
};

class PolygonCollider2D : public Collider2D
{
    DO2RUR_CLASS(PolygonCollider2D, Collider2D)
public:
    // Replaces are made one path at a time: the index selects the path and the array holds its
    // points.
    void SetPath(std::int32_t index, plat::do2rur::Array<Vector2>* points);
    DO2RUR_METHOD(SetPath)
    DO2RUR_END
};

// A value record: the setters change only this copy, and the joint sees the numbers when the
// record is passed to HingeJoint2D::set_limits. The setters do not compare the two angles, so the
// order of the pair is up to the caller.
struct JointAngleLimits2D
{
    DO2RUR_STRUCT(JointAngleLimits2D)
    void set_min(float value) { m_LowerAngle = value; }
    DO2RUR_METHOD(set_min)
    void set_max(float value) { m_UpperAngle = value; }
    DO2RUR_METHOD(set_max)
    DO2RUR_FIELD(Private, float, m_LowerAngle)
    DO2RUR_FIELD(Private, float, m_UpperAngle)
    DO2RUR_END
};

// The base of the joint classes; the connected body is an object reference and is both readable
// and writable here.
class Joint2D : public Component
{
    DO2RUR_CLASS(Joint2D, Component)
public:
    Rigidbody2D* get_connectedBody();
    DO2RUR_METHOD(get_connectedBody)
    void set_connectedBody(Rigidbody2D* value);
    DO2RUR_METHOD(set_connectedBody)
    DO2RUR_END
};

class AnchoredJoint2D : public Joint2D
{
    DO2RUR_CLASS(AnchoredJoint2D, Joint2D)
public:
    void set_connectedAnchor(Vector2 value);
    DO2RUR_METHOD(set_connectedAnchor)
    DO2RUR_END
};

class HingeJoint2D : public AnchoredJoint2D
{
    DO2RUR_CLASS(HingeJoint2D, AnchoredJoint2D)
public:
    // Separate from set_limits: neither call makes the other, so a script that wants limits sets
    // the angles and also switches them on.
    void set_useLimits(bool value);
    DO2RUR_METHOD(set_useLimits)
    void set_limits(JointAngleLimits2D value);
    DO2RUR_METHOD(set_limits)
    DO2RUR_END
};

// The query filter, laid out as the engine reads it.
struct ContactFilter2D
{
    // The use flags and the values they belong to are separate public fields. SetLayerMask and
    // SetDepth write a value and raise its flag together; a script that writes a field directly
    // has to set the flag itself.
    DO2RUR_STRUCT(ContactFilter2D)
    // Triggers as the settings say, the layer mask and the depth range.
    static ContactFilter2D CreateLegacyFilter(std::int32_t layerMask, float minDepth, float maxDepth);
    DO2RUR_METHOD(CreateLegacyFilter)
    void SetLayerMask(LayerMask layerMask)
    {
        // The parameter hides the field of the same name, so this-> is needed; without it the
        // parameter would be assigned to itself.
        this->layerMask = layerMask;
        useLayerMask = true;
    }
    DO2RUR_METHOD(SetLayerMask)
    void SetDepth(float minDepth, float maxDepth);
    // The final CheckConsistency covers the whole filter, so setting a depth may also clamp or
    // swap the normal angles.
    DO2RUR_METHOD(SetDepth)
    // Depths that are not finite become the largest finite ones, angles lie in [0, 359.9999];
    // both ranges in order.
    void CheckConsistency();
    // Running it twice changes nothing more, since the first run leaves finite, ordered ranges.
    // The use flags are not touched.
    DO2RUR_METHOD(CheckConsistency)
    DO2RUR_FIELD(Public, bool, useTriggers)
    DO2RUR_FIELD(Public, bool, useLayerMask)
    DO2RUR_FIELD(Public, bool, useDepth)
    DO2RUR_FIELD(Public, bool, useOutsideDepth)
    DO2RUR_FIELD(Public, bool, useNormalAngle)
    DO2RUR_FIELD(Public, bool, useOutsideNormalAngle)
    DO2RUR_FIELD(Public, LayerMask, layerMask)
    DO2RUR_FIELD(Public, float, minDepth)
    DO2RUR_FIELD(Public, float, maxDepth)
    DO2RUR_FIELD(Public, float, minNormalAngle)
    DO2RUR_FIELD(Public, float, maxNormalAngle)
    DO2RUR_END
};

// One hit as the engine writes it; the engine replaces its collider pointer by the wrapper.
struct RaycastHit2D
{
    // The engine fills this record through a plain pointer, so m_Centroid and m_Fraction must stay
    // although no accessor here reads them: removing one would shift the fields after it.
    DO2RUR_STRUCT(RaycastHit2D)
    Vector2 get_point() const { return m_Point; }
    DO2RUR_METHOD(get_point)
    Vector2 get_normal() const { return m_Normal; }
    DO2RUR_METHOD(get_normal)
    float get_distance() const { return m_Distance; }
    DO2RUR_METHOD(get_distance)
    Collider2D* get_collider() const { return m_Collider; }
    // Null when the record is still zeroed, which lets a script tell an empty result from a hit; a
    // distance of 0 alone does not.
    DO2RUR_METHOD(get_collider)
    DO2RUR_FIELD(Private, Vector2, m_Centroid)
    DO2RUR_FIELD(Private, Vector2, m_Point)
    DO2RUR_FIELD(Private, Vector2, m_Normal)
    DO2RUR_FIELD(Private, float, m_Distance)
    DO2RUR_FIELD(Private, float, m_Fraction)
    DO2RUR_FIELD(Private, Collider2D*, m_Collider)
    DO2RUR_END
};

// The 2D queries and switches; layer mask -5 is every layer but 2.
class Physics2D : public System::Object
{
    // Static functions only, with no state kept here. The name Raycast covers two families: one
    // returns a single hit and takes a layer mask, the other fills an array, takes a ready filter
    // and returns a count.
    DO2RUR_CLASS(Physics2D, System::Object)
public:
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, std::int32_t layerMask, float minDepth, float maxDepth);
    // An overloaded name does not identify one function, so the _AS form spells out the pointer
    // type of the overload meant. A changed parameter list must be changed here too.
    DO2RUR_METHOD_AS(Raycast, RaycastHit2D (*)(Vector2, Vector2, float, std::int32_t, float, float))
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, std::int32_t layerMask, float minDepth)
    {
        // An open upper end: a minDepth of 2 gives the range from 2 to 3.4028235e38 once the
        // filter has been checked.
        return Raycast(origin, direction, distance, layerMask, minDepth, __builtin_inff());
    }
    DO2RUR_METHOD_AS(Raycast, RaycastHit2D (*)(Vector2, Vector2, float, std::int32_t, float))
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, std::int32_t layerMask)
    {
        // Both ends are open, yet useDepth is still set, with the widest finite range.
        return Raycast(origin, direction, distance, layerMask, -__builtin_inff(), __builtin_inff());
    }
    DO2RUR_METHOD_AS(Raycast, RaycastHit2D (*)(Vector2, Vector2, float, std::int32_t))
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance) { return Raycast(origin, direction, distance, -5, -__builtin_inff(), __builtin_inff()); }
    // In two's complement -5 has all bits set but bit 2 (value 4), so layer 2 is left out unless
    // the caller passes a mask.
    DO2RUR_METHOD_AS(Raycast, RaycastHit2D (*)(Vector2, Vector2, float))
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction) { return Raycast(origin, direction, __builtin_inff(), -5, -__builtin_inff(), __builtin_inff()); }
    // The infinite distance goes to the engine as it is; only the depths are replaced by finite
    // numbers.
    DO2RUR_METHOD_AS(Raycast, RaycastHit2D (*)(Vector2, Vector2))
    static std::int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, plat::do2rur::Array<RaycastHit2D>* results, float distance);
    DO2RUR_METHOD_AS(Raycast, std::int32_t (*)(Vector2, Vector2, ContactFilter2D, plat::do2rur::Array<RaycastHit2D>*, float))
    static std::int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, plat::do2rur::Array<RaycastHit2D>* results)
    {
        // Only the distance is a default here; layers, depth and triggers come from the caller's
        // filter.
        return Raycast(origin, direction, contactFilter, results, __builtin_inff());
    }
    DO2RUR_METHOD_AS(Raycast, std::int32_t (*)(Vector2, Vector2, ContactFilter2D, plat::do2rur::Array<RaycastHit2D>*))
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, std::int32_t layerMask, float minDepth, float maxDepth);
    DO2RUR_METHOD_AS(CircleCast, RaycastHit2D (*)(Vector2, float, Vector2, float, std::int32_t, float, float))
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, std::int32_t layerMask)
    {
        return CircleCast(origin, radius, direction, distance, layerMask, -__builtin_inff(), __builtin_inff());
    }
    DO2RUR_METHOD_AS(CircleCast, RaycastHit2D (*)(Vector2, float, Vector2, float, std::int32_t))
    static plat::do2rur::Array<RaycastHit2D>* GetRayIntersectionAll(Ray ray, float distance, std::int32_t layerMask);
    // The ray queries take no depth range and build no ContactFilter2D; the layer mask goes
    // straight to the engine.
    DO2RUR_METHOD_AS(GetRayIntersectionAll, plat::do2rur::Array<RaycastHit2D>* (*)(Ray, float, std::int32_t))
    static plat::do2rur::Array<RaycastHit2D>* GetRayIntersectionAll(Ray ray, float distance) { return GetRayIntersectionAll(ray, distance, -5); }
    DO2RUR_METHOD_AS(GetRayIntersectionAll, plat::do2rur::Array<RaycastHit2D>* (*)(Ray, float))
    static plat::do2rur::Array<RaycastHit2D>* GetRayIntersectionAll(Ray ray) { return GetRayIntersectionAll(ray, __builtin_inff(), -5); }
    DO2RUR_METHOD_AS(GetRayIntersectionAll, plat::do2rur::Array<RaycastHit2D>* (*)(Ray))
    // The intersections that fit, written to the front of the caller's buffer; their count.
    static std::int32_t GetRayIntersectionNonAlloc(Ray ray, plat::do2rur::Array<RaycastHit2D>* results, float distance, std::int32_t layerMask);
    DO2RUR_METHOD_AS(GetRayIntersectionNonAlloc, std::int32_t (*)(Ray, plat::do2rur::Array<RaycastHit2D>*, float, std::int32_t))
    static bool get_queriesHitTriggers();
    // Read by CreateLegacyFilter on each cast that takes a layer mask, so a changed setting counts
    // from the next such cast.
    DO2RUR_METHOD(get_queriesHitTriggers)
    static void IgnoreCollision(Collider2D* collider1, Collider2D* collider2, bool ignore);
    DO2RUR_METHOD_AS(IgnoreCollision, void (*)(Collider2D*, Collider2D*, bool))
    static void IgnoreCollision(Collider2D* collider1, Collider2D* collider2) { IgnoreCollision(collider1, collider2, true); }
    DO2RUR_METHOD_AS(IgnoreCollision, void (*)(Collider2D*, Collider2D*))
private:
    // The forwarders the public casts reach the engine through (the filter and the hit by reference).
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter, RaycastHit2D* raycastHit);
    // The hit pointer refers to a local of the calling cast, which returns it by value afterwards.
    DO2RUR_METHOD(Internal_Raycast)
    static std::int32_t Internal_RaycastNonAlloc(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter, plat::do2rur::Array<RaycastHit2D>* results);
    DO2RUR_METHOD(Internal_RaycastNonAlloc)
    static void Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, ContactFilter2D contactFilter, RaycastHit2D* raycastHit);
    DO2RUR_METHOD(Internal_CircleCast)
    DO2RUR_END
};

// As the receiving collider sees it: the other side first, instance IDs (0 for no body).
class Collision2D : public System::Object
{
    // The colliders and bodies are kept as numbers, not as object pointers; m_Contacts is the only
    // reference among the fields. The order of the fields matters because the engine reports
    // through this record.
    DO2RUR_CLASS(Collision2D, System::Object)
public:
    DO2RUR_FIELD(Private, std::int32_t, m_Collider)
    DO2RUR_FIELD(Private, std::int32_t, m_OtherCollider)
    DO2RUR_FIELD(Private, std::int32_t, m_Rigidbody)
    DO2RUR_FIELD(Private, std::int32_t, m_OtherRigidbody)
    DO2RUR_FIELD(Private, System::Object*, m_Contacts)
    DO2RUR_FIELD(Private, Vector2, m_RelativeVelocity)
    DO2RUR_FIELD(Private, std::int32_t, m_Enabled)
    DO2RUR_END
};
}

// Registers "ZizavEngine.Physics2DModule.dll" (after the core module); later calls do nothing.
void RegisterZizavEnginePhysics2DModule();
