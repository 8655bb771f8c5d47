/*
 * Defines the property accessors and methods of the physics components as thin wrappers around the
 * engine's internal calls, then registers the classes as a script assembly. An accessor made by
 * the macros names its native function from the class and property, casts it to a typed pointer
 * and calls it; structs cross that border by address, scalars and object pointers by value. The
 * wrappers keep no state of their own, so values are read from and written to the engine at the
 * time of the call. Registration runs through RegisterZizavEnginePhysicsModule, which brings in
 * the core module before this one.
 */
#include "Scripts/Engine/PhysicsModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <cmath>

namespace ZizavEngine
{
// Each member forwards to its internal call, registered under the bare name.
#define PHYSICS_GETTER(Class, Type, Name)                                     \
    Type Class::get_##Name()                                                  \
    {                                                                         \
        DO2RUR_ICALL(Type (*)(Class*), "ZizavEngine." #Class "::get_" #Name); \
        return icall(this);                                                   \
    }
// The call name is built by the preprocessor: PHYSICS_SETTER(Rigidbody, float, mass) defines
// Rigidbody::set_mass(float) and asks for "ZizavEngine.Rigidbody::set_mass". The name carries no
// parameter types, so the compiler cannot notice when the pointer type given here differs from
// what the native function takes.
#define PHYSICS_SETTER(Class, Type, Name)                                           \
    void Class::set_##Name(Type value)                                              \
    {                                                                               \
        DO2RUR_ICALL(void (*)(Class*, Type), "ZizavEngine." #Class "::set_" #Name); \
        icall(this, value);                                                         \
    }
// Structs come back through an out pointer and under the INTERNAL_get_ prefix, so velocity asks
// for "ZizavEngine.Rigidbody::INTERNAL_get_velocity". The value starts zeroed and the caller
// receives a copy: changing one field of a joint's motor takes a get, an edit of the copy and a
// set.
#define PHYSICS_STRUCT_GETTER(Class, Type, Name)                                              \
    Type Class::get_##Name()                                                                  \
    {                                                                                         \
        DO2RUR_ICALL(void (*)(Class*, Type*), "ZizavEngine." #Class "::INTERNAL_get_" #Name); \
        Type value {};                                                                        \
        icall(this, &value);                                                                  \
        return value;                                                                         \
    }
// The address passed is that of the by-value parameter, which is gone once the setter returns, so
// the native side has to read it during the call.
#define PHYSICS_STRUCT_SETTER(Class, Type, Name)                                                    \
    void Class::set_##Name(Type value)                                                              \
    {                                                                                               \
        DO2RUR_ICALL(void (*)(Class*, const Type*), "ZizavEngine." #Class "::INTERNAL_set_" #Name); \
        icall(this, &value);                                                                        \
    }

// One line makes one accessor, so a property that is both read and written needs a pair. In these
// lists attachedRigidbody and angle have a getter alone, while angularDrag and useGravity have a
// setter alone. Pick the STRUCT macros for struct types, since they change both the call name and
// the way the value is passed.
PHYSICS_GETTER(Collider, Rigidbody*, attachedRigidbody)
PHYSICS_GETTER(Collider, bool, isTrigger)
PHYSICS_SETTER(Collider, bool, isTrigger)

PHYSICS_STRUCT_GETTER(Rigidbody, Vector3, velocity)
PHYSICS_STRUCT_SETTER(Rigidbody, Vector3, velocity)
PHYSICS_STRUCT_GETTER(Rigidbody, Vector3, angularVelocity)
PHYSICS_STRUCT_SETTER(Rigidbody, Vector3, angularVelocity)
PHYSICS_GETTER(Rigidbody, float, mass)
PHYSICS_SETTER(Rigidbody, float, mass)
PHYSICS_GETTER(Rigidbody, float, drag)
PHYSICS_SETTER(Rigidbody, float, drag)
PHYSICS_SETTER(Rigidbody, float, angularDrag)
PHYSICS_SETTER(Rigidbody, bool, useGravity)
PHYSICS_GETTER(Rigidbody, bool, isKinematic)
PHYSICS_SETTER(Rigidbody, bool, isKinematic)
PHYSICS_GETTER(Rigidbody, std::int32_t, constraints)
PHYSICS_SETTER(Rigidbody, std::int32_t, constraints)

void Rigidbody::AddForce(Vector3 force, std::int32_t mode)
{
    // Written out by hand because the INTERNAL_CALL_ prefix and the extra argument fit none of the
    // macros.
    DO2RUR_ICALL(void (*)(Rigidbody*, const Vector3*, std::int32_t), "ZizavEngine.Rigidbody::INTERNAL_CALL_AddForce");
    // The mode goes through as a plain integer, with no range check on this side.
    icall(this, &force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, std::int32_t mode)
{
    DO2RUR_ICALL(void (*)(Rigidbody*, const Vector3*, std::int32_t), "ZizavEngine.Rigidbody::INTERNAL_CALL_AddTorque");
    icall(this, &torque, mode);
}

// Force and position have the same type, so swapping them would still compile; the order here has
// to follow the native parameter order.
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, std::int32_t mode)
{
    DO2RUR_ICALL(void (*)(Rigidbody*, const Vector3*, const Vector3*, std::int32_t), "ZizavEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition");
    icall(this, &force, &position, mode);
}

// The INTERNAL_CALL_ prefix appears here although no struct is passed, so a call's name cannot be
// worked out from its parameter types.
void Rigidbody::Sleep()
{
    DO2RUR_ICALL(void (*)(Rigidbody*), "ZizavEngine.Rigidbody::INTERNAL_CALL_Sleep");
    icall(this);
}

void Rigidbody::WakeUp()
{
    DO2RUR_ICALL(void (*)(Rigidbody*), "ZizavEngine.Rigidbody::INTERNAL_CALL_WakeUp");
    icall(this);
}

// For the hinge, the motor, limits and spring structs are separate from the useMotor, useLimits
// and useSpring flags: set_motor makes no call to set_useMotor, so a caller that wants both sets
// both.
PHYSICS_GETTER(Joint, Rigidbody*, connectedBody)
PHYSICS_SETTER(Joint, Rigidbody*, connectedBody)
PHYSICS_STRUCT_GETTER(Joint, Vector3, anchor)
PHYSICS_STRUCT_SETTER(Joint, Vector3, anchor)
PHYSICS_STRUCT_GETTER(Joint, Vector3, axis)
PHYSICS_STRUCT_SETTER(Joint, Vector3, axis)
PHYSICS_GETTER(Joint, float, breakForce)
PHYSICS_SETTER(Joint, float, breakForce)
PHYSICS_GETTER(Joint, float, breakTorque)
PHYSICS_SETTER(Joint, float, breakTorque)
PHYSICS_GETTER(Joint, bool, enableCollision)
PHYSICS_SETTER(Joint, bool, enableCollision)

PHYSICS_STRUCT_GETTER(HingeJoint, JointMotor, motor)
PHYSICS_STRUCT_SETTER(HingeJoint, JointMotor, motor)
PHYSICS_STRUCT_GETTER(HingeJoint, JointLimits, limits)
PHYSICS_STRUCT_SETTER(HingeJoint, JointLimits, limits)
PHYSICS_STRUCT_GETTER(HingeJoint, JointSpring, spring)
PHYSICS_STRUCT_SETTER(HingeJoint, JointSpring, spring)
PHYSICS_GETTER(HingeJoint, bool, useMotor)
PHYSICS_SETTER(HingeJoint, bool, useMotor)
PHYSICS_GETTER(HingeJoint, bool, useLimits)
PHYSICS_SETTER(HingeJoint, bool, useLimits)
PHYSICS_GETTER(HingeJoint, bool, useSpring)
PHYSICS_SETTER(HingeJoint, bool, useSpring)
PHYSICS_GETTER(HingeJoint, float, angle)

#undef PHYSICS_GETTER
#undef PHYSICS_SETTER
#undef PHYSICS_STRUCT_GETTER
#undef PHYSICS_STRUCT_SETTER

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
{
    // Raycast is static, so no object pointer leads the arguments. This overload asks for
    // Internal_RaycastTest and yields just whether something was hit; the overload with a
    // RaycastHit uses a different internal call, Internal_Raycast.
    DO2RUR_ICALL(bool (*)(const Vector3*, const Vector3*, float, std::int32_t, std::int32_t), "ZizavEngine.Physics::INTERNAL_CALL_Internal_RaycastTest");
    return icall(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction);
}
}

// Ties the C++ types to their assembly, namespace and script name. The assembly name is the same
// text as in DO2RUR_ASSEMBLY below, and the types defined here are the ones registered there, so a
// new class needs an entry in both places.
DO2RUR_DEFINE(ZizavEngine::Collider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Collider")
DO2RUR_DEFINE(ZizavEngine::BoxCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "BoxCollider")
DO2RUR_DEFINE(ZizavEngine::SphereCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "SphereCollider")
DO2RUR_DEFINE(ZizavEngine::CapsuleCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "CapsuleCollider")
DO2RUR_DEFINE(ZizavEngine::Rigidbody, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Rigidbody")
DO2RUR_DEFINE(ZizavEngine::Joint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Joint")
DO2RUR_DEFINE(ZizavEngine::HingeJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "HingeJoint")
DO2RUR_DEFINE(ZizavEngine::FixedJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "FixedJoint")
DO2RUR_DEFINE(ZizavEngine::SpringJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "SpringJoint")
DO2RUR_DEFINE(ZizavEngine::ConfigurableJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "ConfigurableJoint")
DO2RUR_DEFINE(ZizavEngine::ContactPoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "ContactPoint")
DO2RUR_DEFINE(ZizavEngine::Collision, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Collision")
DO2RUR_DEFINE(ZizavEngine::JointMotor, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "JointMotor")
DO2RUR_DEFINE(ZizavEngine::JointSpring, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "JointSpring")
DO2RUR_DEFINE(ZizavEngine::JointLimits, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "JointLimits")
DO2RUR_DEFINE(ZizavEngine::Physics, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Physics")
DO2RUR_DEFINE(ZizavEngine::RaycastHit, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "RaycastHit")

namespace
{
// The macro makes the function RegisterPhysicsModuleClasses and supplies the builder a that the
// body fills.
DO2RUR_ASSEMBLY(RegisterPhysicsModuleClasses, "ZizavEngine.PhysicsModule.dll")
{
    using namespace ZizavEngine;
    // Base classes come ahead of the classes derived from them: Collider before the box, sphere
    // and capsule, and Joint before the five... joint kinds on the next line.
    a.Reg<Collider>().Reg<BoxCollider>().Reg<SphereCollider>().Reg<CapsuleCollider>().Reg<Rigidbody>();
    a.Reg<Joint>().Reg<HingeJoint>().Reg<FixedJoint>().Reg<SpringJoint>().Reg<ConfigurableJoint>();
    a.Reg<ContactPoint>().Reg<Collision>().Reg<JointMotor>().Reg<JointSpring>().Reg<JointLimits>().Reg<Physics>().Reg<RaycastHit>();
}
}

// Entry point for setting up the module.
void RegisterZizavEnginePhysicsModule()
{
    // The core module goes first because Collider, Rigidbody and Joint derive from Component,
    // which is not among the classes registered here.
    RegisterZizavEngineCoreModule();
    RegisterPhysicsModuleClasses();
}
