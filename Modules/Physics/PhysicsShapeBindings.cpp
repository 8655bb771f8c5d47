// The native side of the collider shape properties and of ray casts that report their hit.
#include "Modules/Physics/PhysicsShapeBindings.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/SpringJoint.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Modules/Physics/RaycastHit.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
// The script-side hit record: point, normal, face, distance, texture coordinate and the
// collider's script object.
struct ScriptRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f uv;
    ScriptingObjectPtr collider;
};
static_assert(offsetof(ScriptRaycastHit, collider) == 40);

void BoxCollider_INTERNAL_get_size(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Vector3f>(out, Scripting::ScriptingObjectToNativeOrRaise<BoxCollider>(self).GetSize());
}
void BoxCollider_INTERNAL_set_size(ScriptingObjectPtr self, const void* value)
{
    Scripting::ScriptingObjectToNativeOrRaise<BoxCollider>(self).SetSize(Scripting::ValueFrom<Vector3f>(value));
}
void BoxCollider_INTERNAL_get_center(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Vector3f>(out, Scripting::ScriptingObjectToNativeOrRaise<BoxCollider>(self).GetCenter());
}
void BoxCollider_INTERNAL_set_center(ScriptingObjectPtr self, const void* value)
{
    Scripting::ScriptingObjectToNativeOrRaise<BoxCollider>(self).SetCenter(Scripting::ValueFrom<Vector3f>(value));
}
float SphereCollider_get_radius(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<SphereCollider>(self).GetRadius();
}
void SphereCollider_set_radius(ScriptingObjectPtr self, float radius)
{
    Scripting::ScriptingObjectToNativeOrRaise<SphereCollider>(self).SetRadius(radius);
}

void Joint_INTERNAL_get_connectedAnchor(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Vector3f>(out, Scripting::ScriptingObjectToNativeOrRaise<Zizav::Joint>(self).GetConnectedAnchor());
}
void Joint_INTERNAL_set_connectedAnchor(ScriptingObjectPtr self, const void* value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Zizav::Joint>(self).SetConnectedAnchor(Scripting::ValueFrom<Vector3f>(value));
}
void Joint_set_autoConfigureConnectedAnchor(ScriptingObjectPtr self, int32_t value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Zizav::Joint>(self).SetAutoConfigureConnectedAnchor(value != 0);
}
void Joint_set_enablePreprocessing(ScriptingObjectPtr self, int32_t value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Zizav::Joint>(self).SetEnablePreprocessing(value != 0);
}
void SpringJoint_set_spring(ScriptingObjectPtr self, float value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Zizav::SpringJoint>(self).SetSpring(value);
}
void SpringJoint_set_damper(ScriptingObjectPtr self, float value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Zizav::SpringJoint>(self).SetDamper(value);
}
void SpringJoint_set_minDistance(ScriptingObjectPtr self, float value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Zizav::SpringJoint>(self).SetMinDistance(value);
}
float SpringJoint_get_maxDistance(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<Zizav::SpringJoint>(self).GetMaxDistance();
}
void SpringJoint_set_maxDistance(ScriptingObjectPtr self, float value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Zizav::SpringJoint>(self).SetMaxDistance(value);
}

// The colliders as a script array of the collider class.
ScriptingArrayPtr Physics_INTERNAL_CALL_OverlapSphere(const void* position, float radius, int layerMask, int triggerInteraction)
{
    PhysXRaycast* raycast = GetPhysXRaycast();
    ScriptingClassPtr colliderClass = GetPhysicsScriptingClasses().collider;
    if (raycast == nullptr || colliderClass == nullptr)
        return scripting_array_new(colliderClass, sizeof(ScriptingObjectPtr), 0);
    const dynamic_array<Collider*>& found = raycast->OverlapSphere(Scripting::ValueFrom<Vector3f>(position), radius, layerMask, triggerInteraction);
    ScriptingArrayPtr result = scripting_array_new(colliderClass, sizeof(ScriptingObjectPtr), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        scripting_array_set_ref(result, i, Scripting::ScriptingWrapperFor(reinterpret_cast<Object*>(found[i])));
    return result;
}

// The engine's hit with its collider replaced by the collider's script object.
ScriptRaycastHit ToScriptHit(const RaycastHit& hit)
{
    ScriptRaycastHit result;
    result.point = hit.point;
    result.normal = hit.normal;
    result.faceID = hit.faceID;
    result.distance = hit.distance;
    result.uv = hit.uv;
    result.collider = Scripting::ScriptingWrapperFor(reinterpret_cast<Object*>(hit.collider));
    return result;
}

// The unit direction, or false for a direction too short to query along.
bool UnitDirection(const void* direction, Vector3f& unit)
{
    const Vector3f value = Scripting::ValueFrom<Vector3f>(direction);
    const float length = Magnitude(value);
    if (length <= 1e-5f)
        return false;
    unit = value / length;
    return true;
}

bool Physics_INTERNAL_CALL_Internal_Raycast(const void* origin, const void* direction, void* out, float maxDistance, int layerMask, int triggerInteraction)
{
    PhysXRaycast* raycast = GetPhysXRaycast();
    ScriptRaycastHit missed = Scripting::ValueFrom<ScriptRaycastHit>(out);
    missed.collider = nullptr;
    Scripting::ValueTo(out, missed);
    Vector3f unit;
    RaycastHit hit;
    if (!UnitDirection(direction, unit) || raycast == nullptr || !raycast->Raycast(Ray(Scripting::ValueFrom<Vector3f>(origin), unit), maxDistance, layerMask, triggerInteraction, hit))
        return false;
    Scripting::ValueTo(out, ToScriptHit(hit));
    return true;
}

bool Physics_INTERNAL_CALL_Internal_CapsuleCast(const void* point1, const void* point2, float radius, const void* direction, void* out, float maxDistance, int layerMask, int triggerInteraction)
{
    PhysXRaycast* raycast = GetPhysXRaycast();
    ScriptRaycastHit missed = Scripting::ValueFrom<ScriptRaycastHit>(out);
    missed.collider = nullptr;
    Scripting::ValueTo(out, missed);
    Vector3f unit;
    RaycastHit hit;
    if (!UnitDirection(direction, unit) || raycast == nullptr ||
        !raycast->CapsuleCast(Scripting::ValueFrom<Vector3f>(point1), Scripting::ValueFrom<Vector3f>(point2), radius, unit, hit, maxDistance, layerMask, triggerInteraction))
        return false;
    Scripting::ValueTo(out, ToScriptHit(hit));
    return true;
}

// Every hit as a new script array of hit records, in the order the query found them.
ScriptingArrayPtr Physics_INTERNAL_CALL_RaycastAll(const void* origin, const void* direction, float maxDistance, int layerMask, int triggerInteraction)
{
    ScriptingClassPtr hitClass = GetPhysicsScriptingClasses().raycastHit;
    PhysXRaycast* raycast = GetPhysXRaycast();
    Vector3f unit;
    if (!UnitDirection(direction, unit) || raycast == nullptr)
        return scripting_array_new(hitClass, sizeof(ScriptRaycastHit), 0);
    const dynamic_array<RaycastHit>& hits = raycast->RaycastAll(Ray(Scripting::ValueFrom<Vector3f>(origin), unit), maxDistance, layerMask, triggerInteraction);
    // Wrapping a collider may run script code; the query's array is copied first.
    const std::vector<RaycastHit> found(hits.begin(), hits.end());
    ScriptingArrayPtr result = scripting_array_new(hitClass, sizeof(ScriptRaycastHit), found.size());
    for (size_t i = 0; i < found.size(); ++i)
    {
        const ScriptRaycastHit hit = ToScriptHit(found[i]);
        std::memcpy(static_cast<char*>(scripting_array_element_ptr(result, sizeof(ScriptRaycastHit), i)), &hit, sizeof(hit));
    }
    return result;
}

bool Physics_INTERNAL_CALL_CheckSphere(const void* position, float radius, int layerMask, int triggerInteraction)
{
    PhysXRaycast* raycast = GetPhysXRaycast();
    return raycast != nullptr && raycast->CheckSphere(Scripting::ValueFrom<Vector3f>(position), radius, layerMask, triggerInteraction);
}

void Physics_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, int32_t ignore)
{
    Collider& a = Scripting::ScriptingObjectToNativeOrRaise<Collider>(collider1);
    Collider& b = Scripting::ScriptingObjectToNativeOrRaise<Collider>(collider2);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(a, b, ignore != 0);
}

ScriptingObjectPtr ContactPoint_ColliderFromInstanceId(int instanceID)
{
    return Scripting::InstanceIDToScriptObject(instanceID);
}
}

void RegisterPhysicsShapeInternalCalls()
{
#define SHAPE_ICALL(Class, Name) scripting_add_internal_call("ZizavEngine." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    SHAPE_ICALL(BoxCollider, INTERNAL_get_size);
    SHAPE_ICALL(BoxCollider, INTERNAL_set_size);
    SHAPE_ICALL(BoxCollider, INTERNAL_get_center);
    SHAPE_ICALL(BoxCollider, INTERNAL_set_center);
    SHAPE_ICALL(SphereCollider, get_radius);
    SHAPE_ICALL(SphereCollider, set_radius);
    SHAPE_ICALL(Physics, INTERNAL_CALL_Internal_Raycast);
    SHAPE_ICALL(Physics, INTERNAL_CALL_OverlapSphere);
    SHAPE_ICALL(Physics, INTERNAL_CALL_Internal_CapsuleCast);
    SHAPE_ICALL(Physics, INTERNAL_CALL_RaycastAll);
    SHAPE_ICALL(Physics, INTERNAL_CALL_CheckSphere);
    SHAPE_ICALL(Physics, IgnoreCollision);
    SHAPE_ICALL(ContactPoint, ColliderFromInstanceId);
    SHAPE_ICALL(Joint, INTERNAL_get_connectedAnchor);
    SHAPE_ICALL(Joint, INTERNAL_set_connectedAnchor);
    SHAPE_ICALL(Joint, set_autoConfigureConnectedAnchor);
    SHAPE_ICALL(Joint, set_enablePreprocessing);
    SHAPE_ICALL(SpringJoint, set_spring);
    SHAPE_ICALL(SpringJoint, set_damper);
    SHAPE_ICALL(SpringJoint, set_minDistance);
    SHAPE_ICALL(SpringJoint, get_maxDistance);
    SHAPE_ICALL(SpringJoint, set_maxDistance);
#undef SHAPE_ICALL
}
