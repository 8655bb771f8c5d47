// The native side of the collider shape properties and of ray casts that report their hit.
#include "Modules/Physics/PhysicsShapeBindings.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/SpringJoint.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/RaycastHit.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Nubo/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstddef>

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

void BoxCollider_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* out)
{
    *Scripting::Required(out) = Scripting::SelfOf<BoxCollider>(self).GetSize();
}
void BoxCollider_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value)
{
    Scripting::SelfOf<BoxCollider>(self).SetSize(*Scripting::Required(value));
}
void BoxCollider_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* out)
{
    *Scripting::Required(out) = Scripting::SelfOf<BoxCollider>(self).GetCenter();
}
void BoxCollider_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    Scripting::SelfOf<BoxCollider>(self).SetCenter(*Scripting::Required(value));
}
float SphereCollider_get_radius(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<SphereCollider>(self).GetRadius();
}
void SphereCollider_set_radius(ScriptingObjectPtr self, float radius)
{
    Scripting::SelfOf<SphereCollider>(self).SetRadius(radius);
}

void Joint_INTERNAL_get_connectedAnchor(ScriptingObjectPtr self, Vector3f* out)
{
    *Scripting::Required(out) = Scripting::SelfOf<Zizav::Joint>(self).GetConnectedAnchor();
}
void Joint_INTERNAL_set_connectedAnchor(ScriptingObjectPtr self, const Vector3f* value)
{
    Scripting::SelfOf<Zizav::Joint>(self).SetConnectedAnchor(*Scripting::Required(value));
}
void Joint_set_autoConfigureConnectedAnchor(ScriptingObjectPtr self, bool value)
{
    Scripting::SelfOf<Zizav::Joint>(self).SetAutoConfigureConnectedAnchor(value);
}
void Joint_set_enablePreprocessing(ScriptingObjectPtr self, bool value)
{
    Scripting::SelfOf<Zizav::Joint>(self).SetEnablePreprocessing(value);
}
float SpringJoint_get_spring(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<Zizav::SpringJoint>(self).GetSpring();
}
void SpringJoint_set_spring(ScriptingObjectPtr self, float value)
{
    Scripting::SelfOf<Zizav::SpringJoint>(self).SetSpring(value);
}
void SpringJoint_set_damper(ScriptingObjectPtr self, float value)
{
    Scripting::SelfOf<Zizav::SpringJoint>(self).SetDamper(value);
}
void SpringJoint_set_minDistance(ScriptingObjectPtr self, float value)
{
    Scripting::SelfOf<Zizav::SpringJoint>(self).SetMinDistance(value);
}
float SpringJoint_get_maxDistance(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<Zizav::SpringJoint>(self).GetMaxDistance();
}
void SpringJoint_set_maxDistance(ScriptingObjectPtr self, float value)
{
    Scripting::SelfOf<Zizav::SpringJoint>(self).SetMaxDistance(value);
}

// The colliders as a script array of the collider class.
ScriptingArrayPtr Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius, int layerMask, int triggerInteraction)
{
    PhysXRaycast* raycast = GetPhysXRaycast();
    ScriptingClassPtr colliderClass = scripting_class_from_name(
        do2rur_assembly_get_image(do2rur_domain_assembly_open(do2rur_domain_get(), "ZizavEngine.PhysicsModule.dll")), "ZizavEngine", "Collider");
    if (raycast == nullptr || colliderClass == nullptr)
        return scripting_array_new(colliderClass, sizeof(ScriptingObjectPtr), 0);
    const dynamic_array<Collider*>& found = raycast->OverlapSphere(*Scripting::Required(position), radius, layerMask, triggerInteraction);
    ScriptingArrayPtr result = scripting_array_new(colliderClass, sizeof(ScriptingObjectPtr), found.size());
    for (size_t i = 0; i < found.size(); ++i)
        scripting_array_set_ref(result, i, Scripting::ScriptingWrapperFor(reinterpret_cast<Object*>(found[i])));
    return result;
}

bool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, ScriptRaycastHit* out, float maxDistance, int layerMask, int triggerInteraction)
{
    const float length = Magnitude(*Scripting::Required(direction));
    PhysXRaycast* raycast = GetPhysXRaycast();
    ScriptRaycastHit& result = *Scripting::Required(out);
    result = ScriptRaycastHit {};
    RaycastHit hit;
    if (length <= 1e-5f || raycast == nullptr || !raycast->Raycast(Ray(*Scripting::Required(origin), *direction / length), maxDistance, layerMask, triggerInteraction, hit))
        return false;
    result.point = hit.point;
    result.normal = hit.normal;
    result.faceID = hit.faceID;
    result.distance = hit.distance;
    result.uv = hit.uv;
    result.collider = Scripting::ScriptingWrapperFor(reinterpret_cast<Object*>(hit.collider));
    return true;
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
    SHAPE_ICALL(Joint, INTERNAL_get_connectedAnchor);
    SHAPE_ICALL(Joint, INTERNAL_set_connectedAnchor);
    SHAPE_ICALL(Joint, set_autoConfigureConnectedAnchor);
    SHAPE_ICALL(Joint, set_enablePreprocessing);
    SHAPE_ICALL(SpringJoint, get_spring);
    SHAPE_ICALL(SpringJoint, set_spring);
    SHAPE_ICALL(SpringJoint, set_damper);
    SHAPE_ICALL(SpringJoint, set_minDistance);
    SHAPE_ICALL(SpringJoint, get_maxDistance);
    SHAPE_ICALL(SpringJoint, set_maxDistance);
#undef SHAPE_ICALL
}
