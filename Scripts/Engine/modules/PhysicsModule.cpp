/*
 * Forwards the 3D physics calls of scripts to the engine and registers the module's classes with
 * the script runtime. Macros generate the property accessors, while forces, torque, sleeping and
 * the raycast are written out because they take several arguments or none. Vectors are passed by
 * address, and results come straight from the engine with no copy kept here. The registration
 * function must run before scripts use these classes, and it brings in the core module first.
 */
#include "Scripts/Engine/modules/PhysicsModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/PropertyCalls.h"
#include "Scripts/Engine/Transform.h"

#include <cmath>

namespace ZizavEngine
{
// A line here expands to one accessor, so a readable and writable property needs two. Structs such
// as Vector3 have their own pair of macros, and bool setters have one too, while bool getters
// share the plain macro. A property with a single line works in one direction only: useGravity can
// be set but not read, and attachedRigidbody can be read but not set.
ZIZAV_PROPERTY_GETTER(Collider, Rigidbody*, attachedRigidbody)
ZIZAV_PROPERTY_GETTER(Collider, bool, isTrigger)
ZIZAV_BOOL_PROPERTY_SETTER(Collider, isTrigger)

ZIZAV_STRUCT_PROPERTY_GETTER(Rigidbody, Vector3, velocity)
ZIZAV_STRUCT_PROPERTY_SETTER(Rigidbody, Vector3, velocity)
ZIZAV_STRUCT_PROPERTY_GETTER(Rigidbody, Vector3, angularVelocity)
ZIZAV_STRUCT_PROPERTY_SETTER(Rigidbody, Vector3, angularVelocity)
ZIZAV_PROPERTY_GETTER(Rigidbody, float, mass)
ZIZAV_PROPERTY_SETTER(Rigidbody, float, mass)
ZIZAV_PROPERTY_GETTER(Rigidbody, float, drag)
ZIZAV_PROPERTY_SETTER(Rigidbody, float, drag)
ZIZAV_PROPERTY_GETTER(Rigidbody, float, angularDrag)
ZIZAV_PROPERTY_SETTER(Rigidbody, float, angularDrag)
ZIZAV_BOOL_PROPERTY_SETTER(Rigidbody, useGravity)
ZIZAV_PROPERTY_GETTER(Rigidbody, bool, isKinematic)
ZIZAV_BOOL_PROPERTY_SETTER(Rigidbody, isKinematic)
ZIZAV_PROPERTY_GETTER(Rigidbody, std::int32_t, constraints)
ZIZAV_PROPERTY_SETTER(Rigidbody, std::int32_t, constraints)

void Rigidbody::AddForce(Vector3 force, std::int32_t mode)
{
    // The force is passed as the address of this call's copy, so the engine function must be done
    // with it when it returns. The mode goes through as a plain integer without a range check.
    DO2RUR_ICALL(void (*)(Rigidbody*, const void*, std::int32_t), "ZizavEngine.Rigidbody::INTERNAL_CALL_AddForce");
    icall(this, &force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, std::int32_t mode)
{
    // The same pointer type as for AddForce, so the name alone decides which of the two engine
    // functions is called; a mixed-up name would still compile.
    DO2RUR_ICALL(void (*)(Rigidbody*, const void*, std::int32_t), "ZizavEngine.Rigidbody::INTERNAL_CALL_AddTorque");
    icall(this, &torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, std::int32_t mode)
{
    // Force and position are both const void* for the compiler, so swapping them would go
    // unnoticed; the order must stay force first, then position.
    DO2RUR_ICALL(void (*)(Rigidbody*, const void*, const void*, std::int32_t), "ZizavEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition");
    icall(this, &force, &position, mode);
}

void Rigidbody::Sleep()
{
    // Needs no argument but the body itself, and returns nothing that would tell whether its state
    // changed.
    DO2RUR_ICALL(void (*)(Rigidbody*), "ZizavEngine.Rigidbody::INTERNAL_CALL_Sleep");
    icall(this);
}

void Rigidbody::WakeUp()
{
    // The counterpart of Sleep, with the same pointer type and a different name.
    DO2RUR_ICALL(void (*)(Rigidbody*), "ZizavEngine.Rigidbody::INTERNAL_CALL_WakeUp");
    icall(this);
}

// These Joint properties are only part of the set: autoConfigureConnectedAnchor and
// enablePreprocessing are defined in PhysicsJoints.cpp. The motor, limits and spring of a hinge
// each come with a use switch of their own, and writing the record does not set that switch here.
// The hinge angle has a getter only.
ZIZAV_PROPERTY_GETTER(Joint, Rigidbody*, connectedBody)
ZIZAV_PROPERTY_SETTER(Joint, Rigidbody*, connectedBody)
ZIZAV_STRUCT_PROPERTY_GETTER(Joint, Vector3, anchor)
ZIZAV_STRUCT_PROPERTY_SETTER(Joint, Vector3, anchor)
ZIZAV_STRUCT_PROPERTY_GETTER(Joint, Vector3, axis)
ZIZAV_STRUCT_PROPERTY_SETTER(Joint, Vector3, axis)
ZIZAV_PROPERTY_GETTER(Joint, float, breakForce)
ZIZAV_PROPERTY_SETTER(Joint, float, breakForce)
ZIZAV_PROPERTY_GETTER(Joint, float, breakTorque)
ZIZAV_PROPERTY_SETTER(Joint, float, breakTorque)
ZIZAV_PROPERTY_GETTER(Joint, bool, enableCollision)
ZIZAV_BOOL_PROPERTY_SETTER(Joint, enableCollision)

ZIZAV_STRUCT_PROPERTY_GETTER(HingeJoint, JointMotor, motor)
ZIZAV_STRUCT_PROPERTY_SETTER(HingeJoint, JointMotor, motor)
ZIZAV_STRUCT_PROPERTY_GETTER(HingeJoint, JointLimits, limits)
ZIZAV_STRUCT_PROPERTY_SETTER(HingeJoint, JointLimits, limits)
ZIZAV_STRUCT_PROPERTY_GETTER(HingeJoint, JointSpring, spring)
ZIZAV_STRUCT_PROPERTY_SETTER(HingeJoint, JointSpring, spring)
ZIZAV_PROPERTY_GETTER(HingeJoint, bool, useMotor)
ZIZAV_BOOL_PROPERTY_SETTER(HingeJoint, useMotor)
ZIZAV_PROPERTY_GETTER(HingeJoint, bool, useLimits)
ZIZAV_BOOL_PROPERTY_SETTER(HingeJoint, useLimits)
ZIZAV_PROPERTY_GETTER(HingeJoint, bool, useSpring)
ZIZAV_BOOL_PROPERTY_SETTER(HingeJoint, useSpring)
ZIZAV_PROPERTY_GETTER(HingeJoint, float, angle)

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
{
    // This overload answers only yes or no and has no parameter for the hit. Distance, mask and
    // trigger choice reach the engine unchanged, so any defaults have to be filled in before this
    // call.
    DO2RUR_ICALL(bool (*)(const void*, const void*, float, std::int32_t, std::int32_t), "ZizavEngine.Physics::INTERNAL_CALL_Internal_RaycastTest");
    return icall(&origin, &direction, maxDistance, layerMask, queryTriggerInteraction);
}
}

// Ties each C++ type to its assembly, namespace and class name. The assembly name is the same one
// that the registration below uses, and the two have to agree.
DO2RUR_DEFINE(ZizavEngine::PhysicMaterial, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "PhysicMaterial")
DO2RUR_DEFINE(ZizavEngine::Collider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Collider")
DO2RUR_DEFINE(ZizavEngine::BoxCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "BoxCollider")
DO2RUR_DEFINE(ZizavEngine::SphereCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "SphereCollider")
DO2RUR_DEFINE(ZizavEngine::CapsuleCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "CapsuleCollider")
DO2RUR_DEFINE(ZizavEngine::MeshCollider, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "MeshCollider")
DO2RUR_DEFINE(ZizavEngine::Rigidbody, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Rigidbody")
DO2RUR_DEFINE(ZizavEngine::Joint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Joint")
DO2RUR_DEFINE(ZizavEngine::HingeJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "HingeJoint")
DO2RUR_DEFINE(ZizavEngine::FixedJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "FixedJoint")
DO2RUR_DEFINE(ZizavEngine::SpringJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "SpringJoint")
DO2RUR_DEFINE(ZizavEngine::ConfigurableJoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "ConfigurableJoint")
DO2RUR_DEFINE(ZizavEngine::ContactPoint, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "ContactPoint")
DO2RUR_DEFINE(ZizavEngine::Collision, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Collision")
DO2RUR_DEFINE(ZizavEngine::ControllerColliderHit, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "ControllerColliderHit")
DO2RUR_DEFINE(ZizavEngine::JointMotor, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "JointMotor")
DO2RUR_DEFINE(ZizavEngine::JointSpring, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "JointSpring")
DO2RUR_DEFINE(ZizavEngine::JointLimits, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "JointLimits")
DO2RUR_DEFINE(ZizavEngine::SoftJointLimit, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "SoftJointLimit")
DO2RUR_DEFINE(ZizavEngine::SoftJointLimitSpring, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "SoftJointLimitSpring")
DO2RUR_DEFINE(ZizavEngine::JointDrive, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "JointDrive")
DO2RUR_DEFINE(ZizavEngine::Physics, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Physics")
DO2RUR_DEFINE(ZizavEngine::RaycastHit, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "RaycastHit")

namespace
{
// Collects the module's types under one assembly; a.Reg returns something that can be chained, so
// the line breaks are only for reading.
DO2RUR_ASSEMBLY(RegisterPhysicsModuleClasses, "ZizavEngine.PhysicsModule.dll")
{
    using namespace ZizavEngine;
    a.Reg<PhysicMaterial>().Reg<Collider>().Reg<BoxCollider>().Reg<SphereCollider>().Reg<CapsuleCollider>().Reg<MeshCollider>().Reg<Rigidbody>();
    // SpringJoint and ConfigurableJoint are registered here although their accessors are defined
    // in PhysicsJoints.cpp; that source registers nothing itself.
    a.Reg<Joint>().Reg<HingeJoint>().Reg<FixedJoint>().Reg<SpringJoint>().Reg<ConfigurableJoint>();
    // Plain records such as JointMotor and JointLimits need registering as well as the components,
    // because scripts pass them to the hinge properties.
    a.Reg<ContactPoint>().Reg<Collision>().Reg<ControllerColliderHit>().Reg<JointMotor>().Reg<JointSpring>().Reg<JointLimits>();
    a.Reg<SoftJointLimit>().Reg<SoftJointLimitSpring>().Reg<JointDrive>().Reg<Physics>().Reg<RaycastHit>();
}
}

void RegisterZizavEnginePhysicsModule()
{
    // Same order as in the 2D module: the core classes are in place before the classes that build
    // on them are registered.
    RegisterZizavEngineCoreModule();
    RegisterPhysicsModuleClasses();
}
