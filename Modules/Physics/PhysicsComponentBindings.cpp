// The native side of the rigid-body and collider members: each resolves its script object,
// converts the arguments and calls one engine operation. Objects arrive as instance IDs.
#include "Modules/Physics/PhysicsComponentBindings.h"

#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// The engine object a script object argument names, through its instance ID; null for null.
template<class T>
T* ObjectArgument(ScriptingObjectPtr wrapper)
{
    // The lookup goes through the instance ID instead of a pointer cached in the wrapper, so an
    // object that is not in memory can still be found by loading it. The type test then turns an
    // object of another class into null, which makes the cast valid.
    Object* object = FindObjectOrLoad(Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

void Rigidbody_INTERNAL_get_position(ScriptingObjectPtr self, void* out)
{
    // Self is resolved with the raising variant, unlike object arguments, so a missing body never
    // reaches the getter and out stays unwritten.
    Scripting::ValueTo<Vector3f>(out, Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).GetPosition());
}
void Rigidbody_INTERNAL_set_position(ScriptingObjectPtr self, const void* value)
{
    // Setting the position and MovePosition further down are two different engine operations; they
    // take the same argument, so mixing them up would compile.
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).SetPosition(Scripting::ValueFrom<Vector3f>(value));
}
void Rigidbody_INTERNAL_get_rotation(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Quaternionf>(out, Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).GetRotation());
}
void Rigidbody_INTERNAL_set_rotation(ScriptingObjectPtr self, const void* value)
{
    // The four quaternion components are taken as they come; nothing at this level normalizes
    // them.
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).SetRotation(Scripting::ValueFrom<Quaternionf>(value));
}
void Rigidbody_set_collisionDetectionMode(ScriptingObjectPtr self, int mode)
{
    // The mode crosses as a bare integer without a range check, so its numbers must agree between
    // the script enumeration and Rigidbody. Interpolation below works the same way.
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).SetCollisionDetectionMode(mode);
}
void Rigidbody_set_detectCollisions(ScriptingObjectPtr self, int32_t detect)
{
    // Tested against 0 rather than 1, so any other value switches collisions on.
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).SetDetectCollisions(detect != 0);
}
void Rigidbody_set_interpolation(ScriptingObjectPtr self, int mode)
{
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).SetInterpolation(mode);
}
int Rigidbody_get_solverIterations(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).GetSolverIterations();
}
void Rigidbody_set_solverIterations(ScriptingObjectPtr self, int iterations)
{
    // The count is forwarded unclamped; a getter call afterwards shows what the body actually
    // holds.
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).SetSolverIterations(iterations);
}
void Rigidbody_INTERNAL_CALL_GetPointVelocity(ScriptingObjectPtr self, const void* point, void* out)
{
    // The body is resolved before the point is read, so an invalid self raises without touching
    // either pointer. The result goes to out, since structures are not returned by value here.
    Rigidbody& body = Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self);
    Scripting::ValueTo<Vector3f>(out, body.GetPointVelocity(Scripting::ValueFrom<Vector3f>(point)));
}
void Rigidbody_INTERNAL_CALL_MovePosition(ScriptingObjectPtr self, const void* position)
{
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).MovePosition(Scripting::ValueFrom<Vector3f>(position));
}
void Rigidbody_INTERNAL_CALL_MoveRotation(ScriptingObjectPtr self, const void* rotation)
{
    Scripting::ScriptingObjectToNativeOrRaise<Rigidbody>(self).MoveRotation(Scripting::ValueFrom<Quaternionf>(rotation));
}

bool Collider_get_enabled(ScriptingObjectPtr self)
{
    // Resolved as the base class, so one binding serves sphere, capsule and mesh colliders alike;
    // the same is true of the material and bounds below.
    return Scripting::ScriptingObjectToNativeOrRaise<Collider>(self).GetEnabled();
}
void Collider_set_enabled(ScriptingObjectPtr self, int32_t enabled)
{
    Scripting::ScriptingObjectToNativeOrRaise<Collider>(self).SetEnabled(enabled != 0);
}
void Collider_set_sharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Collider& collider = Scripting::ScriptingObjectToNativeOrRaise<Collider>(self);
    // Null, and equally an object that is not a PhysicMaterial, reaches the collider as a null
    // material. Passing the wrong type therefore does not raise; only an invalid collider does.
    collider.SetMaterial(ObjectArgument<PhysicMaterial>(material));
}
void Collider_INTERNAL_get_bounds(ScriptingObjectPtr self, void* out)
{
    // The engine's AABB itself is the exchanged record, so its layout must match the script
    // structure. The bounds are those in world space.
    Scripting::ValueTo<AABB>(out, Scripting::ScriptingObjectToNativeOrRaise<Collider>(self).GetWorldBounds());
}

void SphereCollider_INTERNAL_get_center(ScriptingObjectPtr self, void* out)
{
    // Sphere and capsule need separate bindings for the centre, because each resolves self as its
    // own class and the accessors are called on that class.
    Scripting::ValueTo<Vector3f>(out, Scripting::ScriptingObjectToNativeOrRaise<SphereCollider>(self).GetCenter());
}
void SphereCollider_INTERNAL_set_center(ScriptingObjectPtr self, const void* value)
{
    Scripting::ScriptingObjectToNativeOrRaise<SphereCollider>(self).SetCenter(Scripting::ValueFrom<Vector3f>(value));
}
void CapsuleCollider_INTERNAL_get_center(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Vector3f>(out, Scripting::ScriptingObjectToNativeOrRaise<CapsuleCollider>(self).GetCenter());
}
void CapsuleCollider_INTERNAL_set_center(ScriptingObjectPtr self, const void* value)
{
    Scripting::ScriptingObjectToNativeOrRaise<CapsuleCollider>(self).SetCenter(Scripting::ValueFrom<Vector3f>(value));
}
float CapsuleCollider_get_radius(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<CapsuleCollider>(self).GetRadius();
}
void CapsuleCollider_set_radius(ScriptingObjectPtr self, float radius)
{
    // No check for negative or zero sizes here; radius and height go to the collider
    // independently, in whatever order the script sets them.
    Scripting::ScriptingObjectToNativeOrRaise<CapsuleCollider>(self).SetRadius(radius);
}
float CapsuleCollider_get_height(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<CapsuleCollider>(self).GetHeight();
}
void CapsuleCollider_set_height(ScriptingObjectPtr self, float height)
{
    Scripting::ScriptingObjectToNativeOrRaise<CapsuleCollider>(self).SetHeight(height);
}
int CapsuleCollider_get_direction(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<CapsuleCollider>(self).GetDirection();
}
void CapsuleCollider_set_direction(ScriptingObjectPtr self, int direction)
{
    // The axis is an integer code passed on as it is, including values outside the range scripts
    // normally use.
    Scripting::ScriptingObjectToNativeOrRaise<CapsuleCollider>(self).SetDirection(direction);
}
ScriptingObjectPtr MeshCollider_get_sharedMesh(ScriptingObjectPtr self)
{
    // The collider may have no mesh assigned, in which case a null pointer is handed on for
    // wrapping.
    return Scripting::ScriptingWrapperFor(Scripting::ScriptingObjectToNativeOrRaise<MeshCollider>(self).GetSharedMesh());
}
void MeshCollider_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshCollider& collider = Scripting::ScriptingObjectToNativeOrRaise<MeshCollider>(self);
    // Assigning null takes the mesh away; an argument of another type has the same effect, since
    // ObjectArgument yields null for it.
    collider.SetSharedMesh(ObjectArgument<Mesh>(mesh));
}
}

void RegisterPhysicsComponentInternalCalls()
{
// COMPONENT_ICALL(Collider, get_enabled) registers "ZizavEngine.Collider::get_enabled" for
// Collider_get_enabled. Argument types are lost in the cast, so a changed parameter list must be
// changed in the script declaration at the same time.
#define COMPONENT_ICALL(Class, Name) scripting_add_internal_call("ZizavEngine." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    COMPONENT_ICALL(Rigidbody, INTERNAL_get_position);
    COMPONENT_ICALL(Rigidbody, INTERNAL_set_position);
    COMPONENT_ICALL(Rigidbody, INTERNAL_get_rotation);
    COMPONENT_ICALL(Rigidbody, INTERNAL_set_rotation);
    COMPONENT_ICALL(Rigidbody, set_collisionDetectionMode);
    COMPONENT_ICALL(Rigidbody, set_detectCollisions);
    COMPONENT_ICALL(Rigidbody, set_interpolation);
    COMPONENT_ICALL(Rigidbody, get_solverIterations);
    COMPONENT_ICALL(Rigidbody, set_solverIterations);
    COMPONENT_ICALL(Rigidbody, INTERNAL_CALL_GetPointVelocity);
    COMPONENT_ICALL(Rigidbody, INTERNAL_CALL_MovePosition);
    COMPONENT_ICALL(Rigidbody, INTERNAL_CALL_MoveRotation);
    COMPONENT_ICALL(Collider, get_enabled);
    COMPONENT_ICALL(Collider, set_enabled);
    COMPONENT_ICALL(Collider, set_sharedMaterial);
    COMPONENT_ICALL(Collider, INTERNAL_get_bounds);
    COMPONENT_ICALL(SphereCollider, INTERNAL_get_center);
    COMPONENT_ICALL(SphereCollider, INTERNAL_set_center);
    COMPONENT_ICALL(CapsuleCollider, INTERNAL_get_center);
    COMPONENT_ICALL(CapsuleCollider, INTERNAL_set_center);
    COMPONENT_ICALL(CapsuleCollider, get_radius);
    COMPONENT_ICALL(CapsuleCollider, set_radius);
    COMPONENT_ICALL(CapsuleCollider, get_height);
    COMPONENT_ICALL(CapsuleCollider, set_height);
    COMPONENT_ICALL(CapsuleCollider, get_direction);
    COMPONENT_ICALL(CapsuleCollider, set_direction);
    // Names are relative to the class that declares the member in script, so the shared collider
    // members above are not repeated for meshes.
    COMPONENT_ICALL(MeshCollider, get_sharedMesh);
    COMPONENT_ICALL(MeshCollider, set_sharedMesh);
#undef COMPONENT_ICALL
}
