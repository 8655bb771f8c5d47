// The native side of the collider shape properties and of ray casts that report their hit.
#include "Modules/Physics/PhysicsShapeBindings.h"

#include "Modules/Physics/BoxCollider.h"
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
#undef SHAPE_ICALL
}
