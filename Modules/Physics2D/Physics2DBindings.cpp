// The native side of the 2D script API: each call resolves its script objects, converts the
// arguments and calls one engine operation.
#include "Modules/Physics2D/Physics2DBindings.h"

#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Scripts/Engine/modules/Physics2DModule.h"

#include <array>
#include <cstring>
#include <vector>

namespace
{
// The hit as scripts read it: the same record with the collider's script object in place of
// the engine pointer.
struct ScriptRaycastHit2D
{
    // ToScript's result is copied byte for byte into script memory, so the order and types of
    // these fields have to follow the script struct. With 64-bit pointers the three vectors take
    // 24 bytes and the two floats 8, which puts the collider at offset 32 and the whole record at
    // 40 bytes.
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    ScriptingObjectPtr collider;
};
// These compare sizes only. They stop the build when a field is added to one form and not to the
// others, but two swapped fields of equal size still pass, so a reordering has to be carried over
// by hand.
static_assert(sizeof(ScriptRaycastHit2D) == sizeof(RaycastHit2D));
static_assert(sizeof(ZizavEngine::RaycastHit2D) == sizeof(RaycastHit2D));
static_assert(sizeof(ZizavEngine::ContactFilter2D) == sizeof(ContactFilter2D));

// The numbers are copied unchanged. Only the collider is converted, from the engine pointer to the
// wrapper object that scripts hold, so each hit has to pass through here before it is written to
// script memory.
ScriptRaycastHit2D ToScript(const RaycastHit2D& hit)
{
    return ScriptRaycastHit2D {hit.m_Centroid, hit.m_Point, hit.m_Normal, hit.m_Distance, hit.m_Fraction, Scripting::ScriptingWrapperFor(hit.m_Collider)};
}

// The element class for newly allocated hit arrays. The generated type and the scripting API name
// the same class handle by different pointer types, hence the cast.
ScriptingClassPtr HitClass()
{
    return reinterpret_cast<ScriptingClassPtr>(ZizavEngine::RaycastHit2D::StaticClass());
}

// The query object lives inside the manager, so there is none without a manager. Callers test for
// null and answer as if nothing was hit.
PhysicsQuery2D* Query()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    return manager != nullptr ? &manager->GetPhysicsQuery() : nullptr;
}

// Finds at most one hit, since the query gets room for a single record. The return value is 0 or
// 1, and `out` is written only for 1: after a miss the caller's struct still holds its earlier
// contents, so the count must be tested before the hit is read.
int Physics2D_INTERNAL_CALL_Internal_Raycast(const void* origin, const void* direction, float distance, const void* filter, void* out)
{
    PhysicsQuery2D* query = Query();
    if (query == nullptr)
        return 0;
    RaycastHit2D hit;
    const int count = query->Raycast(Scripting::ValueFrom<Vector2f>(origin), Scripting::ValueFrom<Vector2f>(direction), distance, Scripting::ValueFrom<ContactFilter2D>(filter), nullptr, false, &hit, 1);
    if (count == 1)
        Scripting::ValueTo<ScriptRaycastHit2D>(out, ToScript(hit));
    return count;
}

// The length of the script array sets how many hits can be returned; a null or empty array gives 0
// without running a query. Only the first `count` elements are overwritten: with an array of 8 and
// 3 hits, elements 0 to 2 are new and 3 to 7 keep their old values.
int Physics2D_INTERNAL_CALL_Internal_RaycastNonAlloc(const void* origin, const void* direction, float distance, const void* filter, ScriptingArrayPtr results)
{
    PhysicsQuery2D* query = Query();
    const int capacity = results != nullptr ? static_cast<int>(scripting_array_length(results)) : 0;
    if (query == nullptr || capacity == 0)
        return 0;
    // The query writes engine records, whose collider is a native pointer, so it cannot fill the
    // script array directly. The hits land here first and are converted one at a time.
    std::vector<RaycastHit2D> hits(static_cast<size_t>(capacity));
    const int count = query->Raycast(Scripting::ValueFrom<Vector2f>(origin), Scripting::ValueFrom<Vector2f>(direction), distance, Scripting::ValueFrom<ContactFilter2D>(filter), nullptr, false, hits.data(), capacity);
    for (int i = 0; i < count; ++i)
    {
        const ScriptRaycastHit2D hit = ToScript(hits[static_cast<size_t>(i)]);
        std::memcpy(scripting_array_element_ptr(results, sizeof(ScriptRaycastHit2D), static_cast<uintptr_t>(i)), &hit, sizeof(hit));
    }
    return count;
}

// Follows the same contract as the single raycast, with a radius added: room for one hit, 0 or 1
// returned, and `out` left untouched on a miss.
int Physics2D_INTERNAL_CALL_Internal_CircleCast(const void* origin, float radius, const void* direction, float distance, const void* filter, void* out)
{
    PhysicsQuery2D* query = Query();
    if (query == nullptr)
        return 0;
    RaycastHit2D hit;
    const int count = query->CircleCast(Scripting::ValueFrom<Vector2f>(origin), radius, Scripting::ValueFrom<Vector2f>(direction), distance, Scripting::ValueFrom<ContactFilter2D>(filter), nullptr, false, &hit, 1);
    if (count == 1)
        Scripting::ValueTo<ScriptRaycastHit2D>(out, ToScript(hit));
    return count;
}

// Unlike the calls above, this one lets the vector grow with the number of hits and allocates the
// script array afterwards, when the exact length is known. Without a manager the vector stays
// empty and the script gets an array of length 0, so it needs no check for a missing world.
ScriptingArrayPtr Physics2D_INTERNAL_CALL_GetRayIntersectionAll(const void* ray, float distance, int layerMask)
{
    PhysicsQuery2D* query = Query();
    std::vector<RaycastHit2D> hits;
    if (query != nullptr)
    {
        // The script ray: origin, then direction, six floats.
        const std::array<float, 6> r = Scripting::ValueFrom<std::array<float, 6>>(ray);
        // A ray of 0, 0, -10, 0, 0, 1 starts at (0, 0, -10) and points along +z. The filter here
        // is a plain layer mask, not the ContactFilter2D that the other queries take.
        query->GetRayIntersectionAll(Vector3f(r[0], r[1], r[2]), Vector3f(r[3], r[4], r[5]), distance, layerMask, nullptr, hits);
    }
    ScriptingArrayPtr result = scripting_array_new(HitClass(), sizeof(ScriptRaycastHit2D), hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const ScriptRaycastHit2D hit = ToScript(hits[i]);
        std::memcpy(scripting_array_element_ptr(result, sizeof(ScriptRaycastHit2D), i), &hit, sizeof(hit));
    }
    return result;
}

// Replaces one path of the polygon with a copy of the script's points. A null array is treated as
// an empty path.
void PolygonCollider2D_SetPath(ScriptingObjectPtr self, int index, ScriptingArrayPtr points)
{
    // Checked before the points are read or `self` is resolved, so a negative index is the first
    // error reported. No upper bound is tested at this level; the index goes on to SetPath as it
    // is.
    if (index < 0)
        Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
    std::vector<Vector2f> path(points != nullptr ? scripting_array_length(points) : 0);
    for (size_t i = 0; i < path.size(); ++i)
        std::memcpy(&path[i], scripting_array_element_ptr(points, sizeof(Vector2f), i), sizeof(Vector2f));
    PolygonCollider2D& collider = Scripting::ScriptingObjectToNativeOrRaise<PolygonCollider2D>(self);
    // The path is edited directly in the collider's point data, which leaves the collider to be
    // told separately. OnPathsChanged therefore has to come after the edit and must stay paired
    // with it.
    collider.GetPointsForEdit().SetPath(index, path.data(), path.size());
    collider.OnPathsChanged();
}

// Without settings the answer is true, which matches the default that Physics2DSettings gives the
// field.
bool Physics2D_get_queriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->GetQueriesHitTriggers();
}

// Both arguments are tested before anything changes, and the exception names the first one that is
// null. Without a manager the call then does nothing.
void Physics2D_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, bool ignore)
{
    if (collider1 == nullptr)
        Scripting::RaiseArgumentNullException("collider1");
    if (collider2 == nullptr)
        Scripting::RaiseArgumentNullException("collider2");
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->SetIgnoreCollision(Scripting::OptionalOf<Collider2D>(collider1), Scripting::OptionalOf<Collider2D>(collider2), ignore);
}

// In the `_Injected` calls vectors and structs travel through a pointer to the script's storage
// instead of by value: getters write to `out`, setters read from `value`. `self` is resolved
// first, so the storage is touched only after that step.
void Rigidbody2D_get_position_Injected(ScriptingObjectPtr self, void* out)
{
    Rigidbody2D& body = Scripting::ScriptingObjectToNativeOrRaise<Rigidbody2D>(self);
    Scripting::ValueTo<Vector2f>(out, body.GetPosition());
}
float Rigidbody2D_get_mass(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<Rigidbody2D>(self).GetMass();
}
void Rigidbody2D_set_mass(ScriptingObjectPtr self, float mass)
{
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody2D>(self).SetMass(mass);
}
void Rigidbody2D_set_gravityScale(ScriptingObjectPtr self, float scale)
{
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody2D>(self).SetGravityScale(scale);
}
void Rigidbody2D_set_bodyType(ScriptingObjectPtr self, int type)
{
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody2D>(self).SetBodyType(type, false);
}
void Collider2D_set_isTrigger(ScriptingObjectPtr self, bool value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Collider2D>(self).SetIsTrigger(value);
}
void Collider2D_set_offset_Injected(ScriptingObjectPtr self, const void* value)
{
    Collider2D& collider = Scripting::ScriptingObjectToNativeOrRaise<Collider2D>(self);
    collider.SetOffset(Scripting::ValueFrom<Vector2f>(value));
}
void CircleCollider2D_set_radius(ScriptingObjectPtr self, float radius)
{
    Scripting::ScriptingObjectToNativeOrRaise<CircleCollider2D>(self).SetRadius(radius);
}
void BoxCollider2D_set_size_Injected(ScriptingObjectPtr self, const void* value)
{
    BoxCollider2D& box = Scripting::ScriptingObjectToNativeOrRaise<BoxCollider2D>(self);
    box.SetSize(Scripting::ValueFrom<Vector2f>(value));
}
ScriptingObjectPtr Joint2D_get_connectedBody(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(Scripting::ScriptingObjectToNativeOrRaise<Joint2D>(self).GetConnectedBody());
}
// The joint is given the body's instance ID, not a pointer to it, and 0 stands for no body.
void Joint2D_set_connectedBody(ScriptingObjectPtr self, ScriptingObjectPtr body)
{
    Joint2D& joint = Scripting::ScriptingObjectToNativeOrRaise<Joint2D>(self);
    // `self` must resolve or an exception is raised, but a null body is a valid argument here: it
    // clears the connection.
    Rigidbody2D* connected = Scripting::OptionalOf<Rigidbody2D>(body);
    joint.SetConnectedBody(connected != nullptr ? connected->GetInstanceID() : 0);
}
void AnchoredJoint2D_set_connectedAnchor_Injected(ScriptingObjectPtr self, const void* value)
{
    AnchoredJoint2D& joint = Scripting::ScriptingObjectToNativeOrRaise<AnchoredJoint2D>(self);
    joint.SetConnectedAnchor(Scripting::ValueFrom<Vector2f>(value));
}
void HingeJoint2D_set_useLimits(ScriptingObjectPtr self, bool value)
{
    Scripting::ScriptingObjectToNativeOrRaise<HingeJoint2D>(self).SetUseLimits(value);
}
// The limits are read and set as one struct, so both ends of the range change in a single call.
void HingeJoint2D_set_limits_Injected(ScriptingObjectPtr self, const void* value)
{
    HingeJoint2D& joint = Scripting::ScriptingObjectToNativeOrRaise<HingeJoint2D>(self);
    joint.SetLimits(Scripting::ValueFrom<JointAngleLimits2D>(value));
}
}

// Binds each function above to the name under which the script side looks it up. A new binding
// needs its own line here as well as its function.
void RegisterPhysics2DInternalCalls()
{
// The macro builds both the script name and the C++ symbol from the same two words: (Rigidbody2D,
// get_mass) registers "ZizavEngine.Rigidbody2D::get_mass" with &Rigidbody2D_get_mass. Functions
// must therefore be called Class_Name. The cast drops the signature, so the compiler cannot tell
// when parameters stop matching the script declaration.
#define PHYSICS2D_ICALL(Class, Name) scripting_add_internal_call("ZizavEngine." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    PHYSICS2D_ICALL(Physics2D, INTERNAL_CALL_Internal_Raycast);
    PHYSICS2D_ICALL(Physics2D, INTERNAL_CALL_Internal_RaycastNonAlloc);
    PHYSICS2D_ICALL(Physics2D, INTERNAL_CALL_Internal_CircleCast);
    PHYSICS2D_ICALL(Physics2D, INTERNAL_CALL_GetRayIntersectionAll);
    PHYSICS2D_ICALL(PolygonCollider2D, SetPath);
    PHYSICS2D_ICALL(Physics2D, get_queriesHitTriggers);
    PHYSICS2D_ICALL(Physics2D, IgnoreCollision);
    PHYSICS2D_ICALL(Rigidbody2D, get_position_Injected);
    PHYSICS2D_ICALL(Rigidbody2D, get_mass);
    PHYSICS2D_ICALL(Rigidbody2D, set_mass);
    PHYSICS2D_ICALL(Rigidbody2D, set_gravityScale);
    PHYSICS2D_ICALL(Rigidbody2D, set_bodyType);
    PHYSICS2D_ICALL(Collider2D, set_isTrigger);
    PHYSICS2D_ICALL(Collider2D, set_offset_Injected);
    PHYSICS2D_ICALL(CircleCollider2D, set_radius);
    PHYSICS2D_ICALL(BoxCollider2D, set_size_Injected);
    PHYSICS2D_ICALL(Joint2D, get_connectedBody);
    PHYSICS2D_ICALL(Joint2D, set_connectedBody);
    PHYSICS2D_ICALL(AnchoredJoint2D, set_connectedAnchor_Injected);
    PHYSICS2D_ICALL(HingeJoint2D, set_useLimits);
    PHYSICS2D_ICALL(HingeJoint2D, set_limits_Injected);
#undef PHYSICS2D_ICALL
}
