// The native side of the physics script API: each internal call resolves its script object
// to the engine component, converts the arguments and calls one engine operation.
#include "Modules/Physics/PhysicsBindings.h"

#include "Modules/Physics/Collider.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/PhysXRaycast.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cmath>

namespace
{
// The engine object of a script component; null references and destroyed objects raise alike.
// Booleans arrive as 32-bit integers, any value but 0 being true.
template<class T>
T& Native(ScriptingObjectPtr self)
{
    // The result is a reference, so callers use it without a null check; a self that cannot be
    // resolved raises here, before any engine operation runs.
    return Scripting::ScriptingObjectToNativeOrRaise<T>(self);
}

// For optional arguments, where Native would raise. A null reference, a wrapper whose engine
// object is gone and an object of another type all come back as null, so the caller cannot tell
// them apart.
template<class T>
T* NativeOrNull(ScriptingObjectPtr object)
{
    Object* native = object != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(object) : nullptr;
    return native != nullptr && native->Is<T>() ? static_cast<T*>(native) : nullptr;
}

// The script-side limits record: the five live fields and two legacy ones.
struct ScriptJointLimits
{
    // Seven floats, 28 bytes, exchanged with scripts through an untyped pointer. Their order is
    // the contract: swapping two fields here would make scripts read one limit as another without
    // any error.
    float min, max, bounciness, bounceMinVelocity, contactDistance, minBounce, maxBounce;
};

// Rigidbody
void Rigidbody_INTERNAL_get_velocity(ScriptingObjectPtr self, void* out)
{
    // Structures leave through the caller's storage in out, while scalars such as the mass are
    // plain return values. The body is resolved before out is written.
    Scripting::ValueTo<Vector3f>(out, Native<Rigidbody>(self).GetVelocity());
}
void Rigidbody_INTERNAL_set_velocity(ScriptingObjectPtr self, const void* value)
{
    // The vector arrives by address and is read as three floats for the duration of the call;
    // nothing here checks its values, so any limits are up to SetVelocity.
    Native<Rigidbody>(self).SetVelocity(Scripting::ValueFrom<Vector3f>(value));
}
void Rigidbody_INTERNAL_get_angularVelocity(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Vector3f>(out, Native<Rigidbody>(self).GetAngularVelocity());
}
void Rigidbody_INTERNAL_set_angularVelocity(ScriptingObjectPtr self, const void* value)
{
    Native<Rigidbody>(self).SetAngularVelocity(Scripting::ValueFrom<Vector3f>(value));
}
float Rigidbody_get_mass(ScriptingObjectPtr self)
{
    return Native<Rigidbody>(self).GetMass();
}
void Rigidbody_set_mass(ScriptingObjectPtr self, float mass)
{
    // The number goes on as the script gave it; zero and negative masses are not filtered at this
    // level.
    Native<Rigidbody>(self).SetMass(mass);
}
float Rigidbody_get_drag(ScriptingObjectPtr self)
{
    return Native<Rigidbody>(self).GetDrag();
}
void Rigidbody_set_drag(ScriptingObjectPtr self, float drag)
{
    Native<Rigidbody>(self).SetDrag(drag);
}
float Rigidbody_get_angularDrag(ScriptingObjectPtr self)
{
    return Native<Rigidbody>(self).GetAngularDrag();
}
void Rigidbody_set_angularDrag(ScriptingObjectPtr self, float drag)
{
    Native<Rigidbody>(self).SetAngularDrag(drag);
}
void Rigidbody_set_useGravity(ScriptingObjectPtr self, int32_t use)
{
    // The comparison covers all 32 bits, so 256 counts as true although its lowest byte is zero.
    // Narrowing the parameter to a one-byte type would lose that.
    Native<Rigidbody>(self).SetUseGravity(use != 0);
}
bool Rigidbody_get_isKinematic(ScriptingObjectPtr self)
{
    return Native<Rigidbody>(self).GetIsKinematic();
}
void Rigidbody_set_isKinematic(ScriptingObjectPtr self, int32_t kinematic)
{
    Native<Rigidbody>(self).SetIsKinematic(kinematic != 0);
}
int Rigidbody_get_constraints(ScriptingObjectPtr self)
{
    return Native<Rigidbody>(self).GetConstraints();
}
void Rigidbody_set_constraints(ScriptingObjectPtr self, int constraints)
{
    // The bits travel as a plain integer in both directions, so the script side and Rigidbody must
    // agree on the meaning of each bit.
    Native<Rigidbody>(self).SetConstraints(constraints);
}
void Rigidbody_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const void* force, int mode)
{
    // The mode is not translated or range-checked here; its numbers must mean the same to the
    // script enumeration and to Rigidbody.
    Native<Rigidbody>(self).AddForce(Scripting::ValueFrom<Vector3f>(force), mode);
}
void Rigidbody_INTERNAL_CALL_AddTorque(ScriptingObjectPtr self, const void* torque, int mode)
{
    Native<Rigidbody>(self).AddTorque(Scripting::ValueFrom<Vector3f>(torque), mode);
}
void Rigidbody_INTERNAL_CALL_AddForceAtPosition(ScriptingObjectPtr self, const void* force, const void* position, int mode)
{
    // Force and position have the same type, so the compiler would not notice if they were
    // swapped; the order must follow the script declaration, force first.
    Native<Rigidbody>(self).AddForceAtPosition(Scripting::ValueFrom<Vector3f>(force), Scripting::ValueFrom<Vector3f>(position), mode);
}
void Rigidbody_INTERNAL_CALL_Sleep(ScriptingObjectPtr self)
{
    Native<Rigidbody>(self).Sleep();
}
void Rigidbody_INTERNAL_CALL_WakeUp(ScriptingObjectPtr self)
{
    Native<Rigidbody>(self).WakeUp();
}

// Collider
ScriptingObjectPtr Collider_get_attachedRigidbody(ScriptingObjectPtr self)
{
    // A collider need not belong to a rigid body, so the pointer handed on here can be null.
    return Scripting::ScriptingWrapperFor(Native<Collider>(self).GetAttachedRigidbody());
}
bool Collider_get_isTrigger(ScriptingObjectPtr self)
{
    return Native<Collider>(self).GetIsTrigger();
}
void Collider_set_isTrigger(ScriptingObjectPtr self, int32_t trigger)
{
    Native<Collider>(self).SetIsTrigger(trigger != 0);
}

// Joint
ScriptingObjectPtr Joint_get_connectedBody(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(Native<Zizav::Joint>(self).GetConnectedBody());
}
void Joint_set_connectedBody(ScriptingObjectPtr self, ScriptingObjectPtr body)
{
    // Self is resolved first, so an invalid joint raises before the body argument is looked at. A
    // null or destroyed body becomes a null connection rather than an error.
    Zizav::Joint& joint = Native<Zizav::Joint>(self);
    joint.SetConnectedBody(NativeOrNull<Rigidbody>(body));
}
float Joint_get_breakForce(ScriptingObjectPtr self)
{
    return Native<Zizav::Joint>(self).GetBreakForce();
}
void Joint_set_breakForce(ScriptingObjectPtr self, float force)
{
    // Forwarded without a range check, as is the torque below; special values such as infinity
    // reach the joint unchanged.
    Native<Zizav::Joint>(self).SetBreakForce(force);
}
float Joint_get_breakTorque(ScriptingObjectPtr self)
{
    return Native<Zizav::Joint>(self).GetBreakTorque();
}
void Joint_set_breakTorque(ScriptingObjectPtr self, float torque)
{
    Native<Zizav::Joint>(self).SetBreakTorque(torque);
}
bool Joint_get_enableCollision(ScriptingObjectPtr self)
{
    return Native<Zizav::Joint>(self).GetEnableCollision();
}
void Joint_set_enableCollision(ScriptingObjectPtr self, int32_t value)
{
    Native<Zizav::Joint>(self).SetEnableCollision(value != 0);
}
void Joint_INTERNAL_get_anchor(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Vector3f>(out, Native<Zizav::Joint>(self).GetAnchor());
}
void Joint_INTERNAL_set_anchor(ScriptingObjectPtr self, const void* value)
{
    Native<Zizav::Joint>(self).SetAnchor(Scripting::ValueFrom<Vector3f>(value));
}
void Joint_INTERNAL_get_axis(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<Vector3f>(out, Native<Zizav::Joint>(self).GetAxis());
}
void Joint_INTERNAL_set_axis(ScriptingObjectPtr self, const void* value)
{
    // The axis is passed as given and is not normalized here, so a script may send a vector of any
    // length.
    Native<Zizav::Joint>(self).SetAxis(Scripting::ValueFrom<Vector3f>(value));
}

// HingeJoint
void HingeJoint_INTERNAL_get_motor(ScriptingObjectPtr self, void* out)
{
    // The engine's own JointMotor is the exchanged record, unlike the limits, which need a
    // separate one. A field added to or moved in JointMotor therefore changes what scripts read
    // and must be matched on their side. The same holds for JointSpring.
    Scripting::ValueTo<JointMotor>(out, Native<Zizav::HingeJoint>(self).GetMotor());
}
void HingeJoint_INTERNAL_set_motor(ScriptingObjectPtr self, const void* motor)
{
    Native<Zizav::HingeJoint>(self).SetMotor(Scripting::ValueFrom<JointMotor>(motor));
}
void HingeJoint_INTERNAL_get_limits(ScriptingObjectPtr self, void* out)
{
    const JointLimits& limits = Native<Zizav::HingeJoint>(self).GetLimits();
    // The engine has no counterpart for the last two fields, so they are filled with 0 to give the
    // script a fully defined record.
    Scripting::ValueTo<ScriptJointLimits>(out, ScriptJointLimits {limits.min, limits.max, limits.bounciness, limits.bounceMinVelocity, limits.contactDistance, 0.0f, 0.0f});
}
void HingeJoint_INTERNAL_set_limits(ScriptingObjectPtr self, const void* limits)
{
    const ScriptJointLimits value = Scripting::ValueFrom<ScriptJointLimits>(limits);
    // The two legacy fields are dropped. A script that sets min -30, max 60 and minBounce 0.5
    // reads back -30, 60 and 0.
    Native<Zizav::HingeJoint>(self).SetLimits(JointLimits {value.min, value.max, value.bounciness, value.bounceMinVelocity, value.contactDistance});
}
void HingeJoint_INTERNAL_get_spring(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo<JointSpring>(out, Native<Zizav::HingeJoint>(self).GetSpring());
}
void HingeJoint_INTERNAL_set_spring(ScriptingObjectPtr self, const void* spring)
{
    Native<Zizav::HingeJoint>(self).SetSpring(Scripting::ValueFrom<JointSpring>(spring));
}
bool HingeJoint_get_useMotor(ScriptingObjectPtr self)
{
    return Native<Zizav::HingeJoint>(self).GetUseMotor();
}
void HingeJoint_set_useMotor(ScriptingObjectPtr self, int32_t use)
{
    // The switch is separate from the motor's values: setting a motor above does not call this,
    // and the same split applies to limits and spring.
    Native<Zizav::HingeJoint>(self).SetUseMotor(use != 0);
}
bool HingeJoint_get_useLimits(ScriptingObjectPtr self)
{
    return Native<Zizav::HingeJoint>(self).GetUseLimits();
}
void HingeJoint_set_useLimits(ScriptingObjectPtr self, int32_t use)
{
    Native<Zizav::HingeJoint>(self).SetUseLimits(use != 0);
}
bool HingeJoint_get_useSpring(ScriptingObjectPtr self)
{
    return Native<Zizav::HingeJoint>(self).GetUseSpring();
}
void HingeJoint_set_useSpring(ScriptingObjectPtr self, int32_t use)
{
    Native<Zizav::HingeJoint>(self).SetUseSpring(use != 0);
}
float HingeJoint_get_angle(ScriptingObjectPtr self)
{
    return Native<Zizav::HingeJoint>(self).GetAngle();
}

// Physics
bool Physics_INTERNAL_CALL_Internal_RaycastTest(const void* origin, const void* direction, float maxDistance, int layerMask, int triggerInteraction)
{
    const Vector3f along = Scripting::ValueFrom<Vector3f>(direction);
    // The direction may have any length; the ray gets the unit vector. For (0, 0, 2) the length is
    // 2 and the ray points along (0, 0, 1), while maxDistance stays unscaled and so counts in
    // world units.
    const float length = Magnitude(along);
    PhysXRaycast* raycast = GetPhysXRaycast();
    // A direction this short has no usable heading and would make the division below blow up, so
    // it reports no hit. The query object is null before the module starts, which also reads as no
    // hit.
    if (length <= 1e-5f || raycast == nullptr)
        return false;
    return raycast->RaycastTest(Ray(Scripting::ValueFrom<Vector3f>(origin), along / length), maxDistance, layerMask, triggerInteraction);
}
}

// Binds each native function to its script name. A script method declared on the other side needs
// an entry here as well as a function above.
void RegisterPhysicsInternalCalls()
{
// PHYSICS_ICALL(Rigidbody, get_mass) registers "ZizavEngine.Rigidbody::get_mass" with the address
// of Rigidbody_get_mass, so one spelling serves both. The cast to an untyped pointer removes the
// signature: the compiler catches a missing function, but not parameters that differ from the
// script declaration.
#define PHYSICS_ICALL(Class, Name) scripting_add_internal_call("ZizavEngine." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    PHYSICS_ICALL(Rigidbody, INTERNAL_get_velocity);
    PHYSICS_ICALL(Rigidbody, INTERNAL_set_velocity);
    PHYSICS_ICALL(Rigidbody, INTERNAL_get_angularVelocity);
    PHYSICS_ICALL(Rigidbody, INTERNAL_set_angularVelocity);
    PHYSICS_ICALL(Rigidbody, get_mass);
    PHYSICS_ICALL(Rigidbody, set_mass);
    PHYSICS_ICALL(Rigidbody, get_drag);
    PHYSICS_ICALL(Rigidbody, set_drag);
    PHYSICS_ICALL(Rigidbody, get_angularDrag);
    PHYSICS_ICALL(Rigidbody, set_angularDrag);
    PHYSICS_ICALL(Rigidbody, set_useGravity);
    PHYSICS_ICALL(Rigidbody, get_isKinematic);
    PHYSICS_ICALL(Rigidbody, set_isKinematic);
    PHYSICS_ICALL(Rigidbody, get_constraints);
    PHYSICS_ICALL(Rigidbody, set_constraints);
    PHYSICS_ICALL(Rigidbody, INTERNAL_CALL_AddForce);
    PHYSICS_ICALL(Rigidbody, INTERNAL_CALL_AddTorque);
    PHYSICS_ICALL(Rigidbody, INTERNAL_CALL_AddForceAtPosition);
    PHYSICS_ICALL(Rigidbody, INTERNAL_CALL_Sleep);
    PHYSICS_ICALL(Rigidbody, INTERNAL_CALL_WakeUp);
    PHYSICS_ICALL(Collider, get_attachedRigidbody);
    PHYSICS_ICALL(Collider, get_isTrigger);
    PHYSICS_ICALL(Collider, set_isTrigger);
    // The script class is Joint, without the namespace the engine type carries, because the macro
    // builds the name from this token alone.
    PHYSICS_ICALL(Joint, get_connectedBody);
    PHYSICS_ICALL(Joint, set_connectedBody);
    PHYSICS_ICALL(Joint, get_breakForce);
    PHYSICS_ICALL(Joint, set_breakForce);
    PHYSICS_ICALL(Joint, get_breakTorque);
    PHYSICS_ICALL(Joint, set_breakTorque);
    PHYSICS_ICALL(Joint, get_enableCollision);
    PHYSICS_ICALL(Joint, set_enableCollision);
    PHYSICS_ICALL(Joint, INTERNAL_get_anchor);
    PHYSICS_ICALL(Joint, INTERNAL_set_anchor);
    PHYSICS_ICALL(Joint, INTERNAL_get_axis);
    PHYSICS_ICALL(Joint, INTERNAL_set_axis);
    // Only the members specific to hinges are listed; anchor, axis and break limits are registered
    // once, on Joint.
    PHYSICS_ICALL(HingeJoint, INTERNAL_get_motor);
    PHYSICS_ICALL(HingeJoint, INTERNAL_set_motor);
    PHYSICS_ICALL(HingeJoint, INTERNAL_get_limits);
    PHYSICS_ICALL(HingeJoint, INTERNAL_set_limits);
    PHYSICS_ICALL(HingeJoint, INTERNAL_get_spring);
    PHYSICS_ICALL(HingeJoint, INTERNAL_set_spring);
    PHYSICS_ICALL(HingeJoint, get_useMotor);
    PHYSICS_ICALL(HingeJoint, set_useMotor);
    PHYSICS_ICALL(HingeJoint, get_useLimits);
    PHYSICS_ICALL(HingeJoint, set_useLimits);
    PHYSICS_ICALL(HingeJoint, get_useSpring);
    PHYSICS_ICALL(HingeJoint, set_useSpring);
    PHYSICS_ICALL(HingeJoint, get_angle);
    PHYSICS_ICALL(Physics, INTERNAL_CALL_Internal_RaycastTest);
#undef PHYSICS_ICALL
}
