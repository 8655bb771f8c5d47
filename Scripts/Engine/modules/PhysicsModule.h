/*
 * Gives scripts a typed surface over 3D physics: components that forward to the engine, plain
 * records that are copied in and out, and static scene queries. The component classes declare no
 * data fields; their state is reached through get_ and set_ pairs. The joint records work the
 * other way: their setters change only the script's copy, which takes effect once it is handed to
 * a joint's setter. The shorter query overloads fill in defaults and end in one full form for each
 * kind of query. Results come back as RaycastHit records or colliders, and collision messages
 * carry a Collision with its ContactPoint array. The registration function at the end has to run
 * to make the module known.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

// The script side of 3D physics ("ZizavEngine.PhysicsModule.dll"): the component classes and
// the records through which the engine reports collisions to scripts.
namespace plat::do2rur
{
// A declaration is enough here because GetEnumerator only names the type as its result. Code that
// calls or defines GetEnumerator needs the full type from Iterator.h.
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
// Used only through pointers in this header, so the mesh header stays out of it.
class Mesh;
// Declared early because Collider returns a Rigidbody pointer before the class itself is defined.
class Rigidbody;

// The physics enumerations, numbered as the engine numbers them; members pass them as 32-bit
// integers.
enum QueryTriggerInteraction : std::int32_t
{
    // The value the shorter query overloads pass when the caller gives no trigger setting.
    QueryTriggerInteraction_UseGlobal = 0,
    QueryTriggerInteraction_Ignore = 1,
    QueryTriggerInteraction_Collide = 2,
};

// The numbering has a gap: 2 is followed by 5. Do not renumber the members or use them as indexes
// into a packed table, since the integer itself is what crosses to the engine.
enum ForceMode : std::int32_t
{
    ForceMode_Force = 0,
    ForceMode_Impulse = 1,
    ForceMode_VelocityChange = 2,
    ForceMode_Acceleration = 5,
};

// A bit set of frozen axes.
enum RigidbodyConstraints : std::int32_t
{
    // The position bits begin at 2, so no member uses bit 0. Combine members with a bitwise or:
    // freezing X and Z positions is 2 | 8 = 10.
    RigidbodyConstraints_None = 0,
    RigidbodyConstraints_FreezePositionX = 2,
    RigidbodyConstraints_FreezePositionY = 4,
    RigidbodyConstraints_FreezePositionZ = 8,
    RigidbodyConstraints_FreezeRotationX = 16,
    RigidbodyConstraints_FreezeRotationY = 32,
    RigidbodyConstraints_FreezeRotationZ = 64,
    // The three rotation bits together: 16 + 32 + 64 = 112. It has to change along with them if
    // one of those values ever changes.
    RigidbodyConstraints_FreezeRotation = 112,
};

// Rigidbody::set_collisionDetectionMode takes these as a plain 32-bit integer, so the compiler
// does not stop a value from another enumeration being passed there.
enum CollisionDetectionMode : std::int32_t
{
    CollisionDetectionMode_Discrete = 0,
    CollisionDetectionMode_Continuous = 1,
    CollisionDetectionMode_ContinuousDynamic = 2,
};

// The values for Rigidbody::set_interpolation, which also takes a bare integer.
enum RigidbodyInterpolation : std::int32_t
{
    RigidbodyInterpolation_None = 0,
    RigidbodyInterpolation_Interpolate = 1,
    RigidbodyInterpolation_Extrapolate = 2,
};

// Used separately for each of the six axes of a ConfigurableJoint, three linear and three angular.
// Zero means Locked, so a zeroed value stands for no movement rather than free movement.
enum ConfigurableJointMotion : std::int32_t
{
    ConfigurableJointMotion_Locked = 0,
    ConfigurableJointMotion_Limited = 1,
    ConfigurableJointMotion_Free = 2,
};

// The values for ConfigurableJoint::set_projectionMode; the distance and angle are set by separate
// calls.
enum JointProjectionMode : std::int32_t
{
    JointProjectionMode_None = 0,
    JointProjectionMode_PositionAndRotation = 1,
};

// A physic material asset; colliders take it as their shared material.
class PhysicMaterial : public Object
{
    // Adds no members of its own. The distinct type is what lets set_sharedMaterial refuse other
    // kinds of Object at compile time.
    DO2RUR_CLASS(PhysicMaterial, Object)
    DO2RUR_END
};

// The common base of the box, sphere, capsule and mesh colliders. It holds only what does not
// depend on the shape, so code with a plain Collider pointer can reach the trigger flag or the
// bounds but not a center, a radius or a size.
class Collider : public Component
{
    DO2RUR_CLASS(Collider, Component)
public:
    bool get_enabled();
    DO2RUR_METHOD(get_enabled)
    void set_enabled(bool value);
    DO2RUR_METHOD(set_enabled)
    void set_sharedMaterial(PhysicMaterial* value);
    // Write-only in this class: there is no matching getter, so a caller that wants to restore the
    // earlier material has to keep track of it itself.
    DO2RUR_METHOD(set_sharedMaterial)
    Bounds get_bounds();
    // Returned by value, so the result is a snapshot. Editing it does not move or resize the
    // collider, and it has to be read again after the collider moves.
    DO2RUR_METHOD(get_bounds)
    Rigidbody* get_attachedRigidbody();
    // Can be null for a collider that belongs to no body. RaycastHit::get_rigidbody passes that
    // null on, and RaycastHit::get_transform then falls back to the collider.
    DO2RUR_METHOD(get_attachedRigidbody)
    bool get_isTrigger();
    DO2RUR_METHOD(get_isTrigger)
    void set_isTrigger(bool value);
    DO2RUR_METHOD(set_isTrigger)
    DO2RUR_END
};

// The center pair is declared again in the box, sphere and capsule classes because Collider has
// none. A change to one of them does not carry over to the others.
class BoxCollider : public Collider
{
    DO2RUR_CLASS(BoxCollider, Collider)
public:
    Vector3 get_size();
    DO2RUR_METHOD(get_size)
    void set_size(Vector3 value);
    DO2RUR_METHOD(set_size)
    Vector3 get_center();
    DO2RUR_METHOD(get_center)
    void set_center(Vector3 value);
    DO2RUR_METHOD(set_center)
    DO2RUR_END
};

// The radius is a single float, so there is no per-axis size as there is on BoxCollider.
class SphereCollider : public Collider
{
    DO2RUR_CLASS(SphereCollider, Collider)
public:
    Vector3 get_center();
    DO2RUR_METHOD(get_center)
    void set_center(Vector3 value);
    DO2RUR_METHOD(set_center)
    float get_radius();
    DO2RUR_METHOD(get_radius)
    void set_radius(float value);
    DO2RUR_METHOD(set_radius)
    DO2RUR_END
};

// The direction is the index of the capsule's axis: 0 x, 1 y, 2 z.
class CapsuleCollider : public Collider
{
    DO2RUR_CLASS(CapsuleCollider, Collider)
public:
    Vector3 get_center();
    DO2RUR_METHOD(get_center)
    void set_center(Vector3 value);
    DO2RUR_METHOD(set_center)
    float get_radius();
    DO2RUR_METHOD(get_radius)
    void set_radius(float value);
    DO2RUR_METHOD(set_radius)
    float get_height();
    DO2RUR_METHOD(get_height)
    void set_height(float value);
    DO2RUR_METHOD(set_height)
    std::int32_t get_direction();
    // A bare integer rather than an enumeration; a capsule lying along z reads as 2.
    DO2RUR_METHOD(get_direction)
    void set_direction(std::int32_t value);
    DO2RUR_METHOD(set_direction)
    DO2RUR_END
};

// A collider shaped by a mesh; the mesh crosses as an engine object (null clears it).
class MeshCollider : public Collider
{
    DO2RUR_CLASS(MeshCollider, Collider)
public:
    Mesh* get_sharedMesh();
    DO2RUR_METHOD(get_sharedMesh)
    void set_sharedMesh(Mesh* value);
    DO2RUR_METHOD(set_sharedMesh)
    DO2RUR_END
};

// A body's motion, mass and solver settings, all reached by calls into the engine.
// Collider::get_attachedRigidbody leads here from a collider, and joints connect to another body
// through this type.
class Rigidbody : public Component
{
    DO2RUR_CLASS(Rigidbody, Component)
public:
    Vector3 get_velocity();
    // The vector is a copy. To change one component, read the velocity, edit the copy and pass it
    // back through set_velocity; editing the copy alone leaves the body as it was.
    DO2RUR_METHOD(get_velocity)
    void set_velocity(Vector3 value);
    DO2RUR_METHOD(set_velocity)
    Vector3 get_angularVelocity();
    DO2RUR_METHOD(get_angularVelocity)
    void set_angularVelocity(Vector3 value);
    DO2RUR_METHOD(set_angularVelocity)
    float get_mass();
    DO2RUR_METHOD(get_mass)
    void set_mass(float value);
    DO2RUR_METHOD(set_mass)
    float get_drag();
    DO2RUR_METHOD(get_drag)
    void set_drag(float value);
    DO2RUR_METHOD(set_drag)
    float get_angularDrag();
    DO2RUR_METHOD(get_angularDrag)
    void set_angularDrag(float value);
    DO2RUR_METHOD(set_angularDrag)
    void set_useGravity(bool value);
    // Write-only here, unlike the kinematic flag, which can also be read back.
    DO2RUR_METHOD(set_useGravity)
    bool get_isKinematic();
    DO2RUR_METHOD(get_isKinematic)
    void set_isKinematic(bool value);
    DO2RUR_METHOD(set_isKinematic)
    std::int32_t get_constraints();
    // A mask of RigidbodyConstraints bits, returned as an integer. Test an axis with a bitwise
    // and: a result of 18 has bits 16 and 2 set, so X rotation and X position are frozen.
    DO2RUR_METHOD(get_constraints)
    void set_constraints(std::int32_t value);
    // Replaces the whole mask rather than adding to it. To freeze X rotation on a body that
    // already has X position frozen, pass 2 | 16 = 18; passing 16 alone would release the
    // position.
    DO2RUR_METHOD(set_constraints)
    void AddForce(Vector3 force, std::int32_t mode);
    // AddForce is overloaded, so its name alone does not identify one member. The member pointer
    // type spelled out here picks the overload and must stay in step with the parameters declared
    // above it.
    DO2RUR_METHOD_AS(AddForce, void (Rigidbody::*)(Vector3, std::int32_t))
    void AddForce(Vector3 force) { AddForce(force, ForceMode_Force); }
    // This form forwards with ForceMode_Force, so AddForce(f) and AddForce(f, 0) do the same
    // thing. An impulse always needs the longer form.
    DO2RUR_METHOD_AS(AddForce, void (Rigidbody::*)(Vector3))
    void AddTorque(Vector3 torque, std::int32_t mode);
    DO2RUR_METHOD_AS(AddTorque, void (Rigidbody::*)(Vector3, std::int32_t))
    void AddTorque(Vector3 torque) { AddTorque(torque, ForceMode_Force); }
    // Follows the same pattern as AddForce: leaving out the mode means ForceMode_Force.
    DO2RUR_METHOD_AS(AddTorque, void (Rigidbody::*)(Vector3))
    // No shorter form: the mode is always given.
    void AddForceAtPosition(Vector3 force, Vector3 position, std::int32_t mode);
    DO2RUR_METHOD(AddForceAtPosition)
    Vector3 GetPointVelocity(Vector3 worldPoint);
    // The result depends on the point as well as on the body, so it cannot be replaced by
    // get_velocity for a body that is spinning.
    DO2RUR_METHOD(GetPointVelocity)
    void MovePosition(Vector3 position);
    DO2RUR_METHOD(MovePosition)
    void MoveRotation(Quaternion rotation);
    DO2RUR_METHOD(MoveRotation)
    Vector3 get_position();
    DO2RUR_METHOD(get_position)
    void set_position(Vector3 value);
    DO2RUR_METHOD(set_position)
    Quaternion get_rotation();
    DO2RUR_METHOD(get_rotation)
    void set_rotation(Quaternion value);
    DO2RUR_METHOD(set_rotation)
    void set_collisionDetectionMode(std::int32_t value);
    // Takes a CollisionDetectionMode value. There is no getter for it here, nor for the
    // detectCollisions and interpolation settings below.
    DO2RUR_METHOD(set_collisionDetectionMode)
    void set_detectCollisions(bool value);
    DO2RUR_METHOD(set_detectCollisions)
    void set_interpolation(std::int32_t value);
    DO2RUR_METHOD(set_interpolation)
    std::int32_t get_solverIterations();
    DO2RUR_METHOD(get_solverIterations)
    void set_solverIterations(std::int32_t value);
    DO2RUR_METHOD(set_solverIterations)
    void Sleep();
    DO2RUR_METHOD(Sleep)
    void WakeUp();
    DO2RUR_METHOD(WakeUp)
    DO2RUR_END
};

// The motor settings of a HingeJoint, moved as one record through get_motor and set_motor. It has
// no accessors of its own, only the three fields.
struct JointMotor
{
    // m_FreeSpin is a 32-bit integer and should stay that wide: a bool would define one byte of
    // those four and leave the others as padding.
    DO2RUR_STRUCT(JointMotor)
    DO2RUR_FIELD(Private, float, m_TargetVelocity)
    DO2RUR_FIELD(Private, float, m_Force)
    DO2RUR_FIELD(Private, std::int32_t, m_FreeSpin)
    DO2RUR_END
};

// The spring settings of a HingeJoint. Its fields are public, so they are assigned directly
// instead of through setters. SpringJoint does not use this record; its spring is a single float.
struct JointSpring
{
    DO2RUR_STRUCT(JointSpring)
    DO2RUR_FIELD(Public, float, spring)
    DO2RUR_FIELD(Public, float, damper)
    DO2RUR_FIELD(Public, float, targetPosition)
    DO2RUR_END
};

// The angular limits of a HingeJoint. Only the minimum and maximum have setters, so when just
// those are to change, start from get_limits; the bounce and contact values then travel back
// unchanged with set_limits.
struct JointLimits
{
    DO2RUR_STRUCT(JointLimits)
    DO2RUR_FIELD(Private, float, m_Min)
    DO2RUR_FIELD(Private, float, m_Max)
    DO2RUR_FIELD(Private, float, m_Bounciness)
    DO2RUR_FIELD(Private, float, m_BounceMinVelocity)
    DO2RUR_FIELD(Private, float, m_ContactDistance)
    DO2RUR_FIELD(Public, float, minBounce)
    DO2RUR_FIELD(Public, float, maxBounce)
    void set_min(float value) { m_Min = value; }
    // Writes the script's copy and nothing else. It does not compare the value with m_Max, so
    // keeping the minimum at or below the maximum is up to the caller.
    DO2RUR_METHOD(set_min)
    void set_max(float value) { m_Max = value; }
    // Independent of set_min in the same way, so the two can be called in either order before the
    // record is handed to HingeJoint::set_limits.
    DO2RUR_METHOD(set_max)
    DO2RUR_END
};

// The shared part of the hinge, fixed, spring and configurable joints: the connected body, the
// anchors and axis, and the break thresholds. Each derived joint adds just its own motion
// settings.
class Joint : public Component
{
    DO2RUR_CLASS(Joint, Component)
public:
    Rigidbody* get_connectedBody();
    // The body at the other end of the joint. Check the result for null before using it, as a
    // joint need not be connected to another body.
    DO2RUR_METHOD(get_connectedBody)
    void set_connectedBody(Rigidbody* body);
    DO2RUR_METHOD(set_connectedBody)
    Vector3 get_anchor();
    DO2RUR_METHOD(get_anchor)
    void set_anchor(Vector3 value);
    DO2RUR_METHOD(set_anchor)
    Vector3 get_axis();
    DO2RUR_METHOD(get_axis)
    void set_axis(Vector3 value);
    DO2RUR_METHOD(set_axis)
    float get_breakForce();
    // Force and torque have separate thresholds, so raising this one leaves the limit on torque
    // where it was.
    DO2RUR_METHOD(get_breakForce)
    void set_breakForce(float value);
    DO2RUR_METHOD(set_breakForce)
    float get_breakTorque();
    DO2RUR_METHOD(get_breakTorque)
    void set_breakTorque(float value);
    DO2RUR_METHOD(set_breakTorque)
    bool get_enableCollision();
    DO2RUR_METHOD(get_enableCollision)
    void set_enableCollision(bool value);
    DO2RUR_METHOD(set_enableCollision)
    Vector3 get_connectedAnchor();
    DO2RUR_METHOD(get_connectedAnchor)
    void set_connectedAnchor(Vector3 value);
    DO2RUR_METHOD(set_connectedAnchor)
    bool get_autoConfigureConnectedAnchor();
    // Decides whether the connected anchor is worked out automatically. Turn it off before relying
    // on a value given to set_connectedAnchor.
    DO2RUR_METHOD(get_autoConfigureConnectedAnchor)
    void set_autoConfigureConnectedAnchor(bool value);
    DO2RUR_METHOD(set_autoConfigureConnectedAnchor)
    bool get_enablePreprocessing();
    DO2RUR_METHOD(get_enablePreprocessing)
    void set_enablePreprocessing(bool value);
    DO2RUR_METHOD(set_enablePreprocessing)
    DO2RUR_END
};

// Motor, limits and spring each come as a record plus a separate use flag. Writing a record and
// switching the feature on are two calls, so set_motor goes together with set_useMotor(true).
class HingeJoint : public Joint
{
    DO2RUR_CLASS(HingeJoint, Joint)
public:
    // Returns a copy of the settings, like get_limits and get_spring below. Changes to it reach
    // the joint only through set_motor.
    JointMotor get_motor();
    DO2RUR_METHOD(get_motor)
    void set_motor(JointMotor value);
    DO2RUR_METHOD(set_motor)
    JointLimits get_limits();
    DO2RUR_METHOD(get_limits)
    void set_limits(JointLimits value);
    DO2RUR_METHOD(set_limits)
    JointSpring get_spring();
    DO2RUR_METHOD(get_spring)
    void set_spring(JointSpring value);
    DO2RUR_METHOD(set_spring)
    bool get_useMotor();
    DO2RUR_METHOD(get_useMotor)
    void set_useMotor(bool value);
    DO2RUR_METHOD(set_useMotor)
    bool get_useLimits();
    DO2RUR_METHOD(get_useLimits)
    void set_useLimits(bool value);
    DO2RUR_METHOD(set_useLimits)
    bool get_useSpring();
    DO2RUR_METHOD(get_useSpring)
    void set_useSpring(bool value);
    DO2RUR_METHOD(set_useSpring)
    float get_angle();
    // Read-only: the angle is a result of the simulation and has no setter.
    DO2RUR_METHOD(get_angle)
    DO2RUR_END
};

// Needs nothing beyond what Joint offers. It exists as its own type so that it can be added and
// looked up as a component.
class FixedJoint : public Joint
{
    DO2RUR_CLASS(FixedJoint, Joint)
    DO2RUR_END
};

// Spring strength, damping and distances are plain floats set one by one, so unlike with
// HingeJoint there is no record to read and write back.
class SpringJoint : public Joint
{
    DO2RUR_CLASS(SpringJoint, Joint)
public:
    // Written only: the spring has no getter.
    void set_spring(float value);
    DO2RUR_METHOD(set_spring)
    float get_damper();
    DO2RUR_METHOD(get_damper)
    void set_damper(float value);
    DO2RUR_METHOD(set_damper)
    float get_minDistance();
    DO2RUR_METHOD(get_minDistance)
    void set_minDistance(float value);
    DO2RUR_METHOD(set_minDistance)
    float get_maxDistance();
    DO2RUR_METHOD(get_maxDistance)
    void set_maxDistance(float value);
    DO2RUR_METHOD(set_maxDistance)
    DO2RUR_END
};

// A soft limit of a configurable joint: distance or angle, bounce and contact distance.
struct SoftJointLimit
{
    // m_ContactDistance has no accessor. Reading the record from the joint, changing the limit and
    // writing it back keeps that value; building a new record would not.
    DO2RUR_STRUCT(SoftJointLimit)
    DO2RUR_FIELD(Private, float, m_Limit)
    DO2RUR_FIELD(Private, float, m_Bounciness)
    DO2RUR_FIELD(Private, float, m_ContactDistance)
    float get_limit() const { return m_Limit; }
    // The limit is the only value of this record that can be read back through a method;
    // bounciness can only be written.
    DO2RUR_METHOD(get_limit)
    void set_limit(float value) { m_Limit = value; }
    DO2RUR_METHOD(set_limit)
    void set_bounciness(float value) { m_Bounciness = value; }
    DO2RUR_METHOD(set_bounciness)
    DO2RUR_END
};

// The spring that makes a soft limit give.
struct SoftJointLimitSpring
{
    // Both values can be set but not read through methods. ConfigurableJoint keeps one such record
    // for the linear limit and another for rotation about X.
    DO2RUR_STRUCT(SoftJointLimitSpring)
    DO2RUR_FIELD(Private, float, m_Spring)
    DO2RUR_FIELD(Private, float, m_Damper)
    void set_spring(float value) { m_Spring = value; }
    DO2RUR_METHOD(set_spring)
    void set_damper(float value) { m_Damper = value; }
    DO2RUR_METHOD(set_damper)
    DO2RUR_END
};

// A position drive of a configurable joint.
struct JointDrive
{
    // To change one value, take the record from get_xDrive or get_yDrive first, so that the other
    // two keep what the joint already has. A maximum force left at zero would give the drive
    // nothing to push with.
    DO2RUR_STRUCT(JointDrive)
    DO2RUR_FIELD(Private, float, m_PositionSpring)
    DO2RUR_FIELD(Private, float, m_PositionDamper)
    DO2RUR_FIELD(Private, float, m_MaximumForce)
    void set_positionSpring(float value) { m_PositionSpring = value; }
    DO2RUR_METHOD(set_positionSpring)
    void set_positionDamper(float value) { m_PositionDamper = value; }
    DO2RUR_METHOD(set_positionDamper)
    void set_maximumForce(float value) { m_MaximumForce = value; }
    DO2RUR_METHOD(set_maximumForce)
    DO2RUR_END
};

// Motions are ConfigurableJointMotion values, projection modes JointProjectionMode values.
class ConfigurableJoint : public Joint
{
    // Combines a motion setting for each axis with limits, springs and drives. The motions decide
    // which axes may move, and a limit record matters only for an axis whose motion is Limited.
    DO2RUR_CLASS(ConfigurableJoint, Joint)
public:
    void set_xMotion(std::int32_t value);
    // The six motion setters are write-only and independent. A slider along X, for example, takes
    // 2 (Free) here and 0 (Locked) in the other five.
    DO2RUR_METHOD(set_xMotion)
    void set_yMotion(std::int32_t value);
    DO2RUR_METHOD(set_yMotion)
    void set_zMotion(std::int32_t value);
    DO2RUR_METHOD(set_zMotion)
    void set_angularXMotion(std::int32_t value);
    DO2RUR_METHOD(set_angularXMotion)
    void set_angularYMotion(std::int32_t value);
    DO2RUR_METHOD(set_angularYMotion)
    void set_angularZMotion(std::int32_t value);
    DO2RUR_METHOD(set_angularZMotion)
    SoftJointLimitSpring get_linearLimitSpring();
    DO2RUR_METHOD(get_linearLimitSpring)
    void set_linearLimitSpring(SoftJointLimitSpring value);
    DO2RUR_METHOD(set_linearLimitSpring)
    SoftJointLimitSpring get_angularXLimitSpring();
    // One spring record serves rotation about X, although that axis has separate low and high
    // limits below.
    DO2RUR_METHOD(get_angularXLimitSpring)
    void set_angularXLimitSpring(SoftJointLimitSpring value);
    DO2RUR_METHOD(set_angularXLimitSpring)
    SoftJointLimit get_linearLimit();
    DO2RUR_METHOD(get_linearLimit)
    void set_linearLimit(SoftJointLimit value);
    DO2RUR_METHOD(set_linearLimit)
    SoftJointLimit get_lowAngularXLimit();
    // Together with the high limit this bounds rotation about X. The two are separate records, so
    // a range from -30 to 45 takes one call with -30 and another with 45.
    DO2RUR_METHOD(get_lowAngularXLimit)
    void set_lowAngularXLimit(SoftJointLimit value);
    DO2RUR_METHOD(set_lowAngularXLimit)
    SoftJointLimit get_highAngularXLimit();
    DO2RUR_METHOD(get_highAngularXLimit)
    void set_highAngularXLimit(SoftJointLimit value);
    DO2RUR_METHOD(set_highAngularXLimit)
    JointDrive get_xDrive();
    // Drives are declared for X and Y, each with its own record, so giving both the same stiffness
    // takes two calls.
    DO2RUR_METHOD(get_xDrive)
    void set_xDrive(JointDrive value);
    DO2RUR_METHOD(set_xDrive)
    JointDrive get_yDrive();
    DO2RUR_METHOD(get_yDrive)
    void set_yDrive(JointDrive value);
    DO2RUR_METHOD(set_yDrive)
    void set_targetPosition(Vector3 value);
    // The position the drives pull toward. It is write-only, so a script that moves the target
    // step by step has to remember the last value.
    DO2RUR_METHOD(set_targetPosition)
    void set_projectionMode(std::int32_t value);
    DO2RUR_METHOD(set_projectionMode)
    void set_projectionDistance(float value);
    DO2RUR_METHOD(set_projectionDistance)
    void set_projectionAngle(float value);
    DO2RUR_METHOD(set_projectionAngle)
    void set_configuredInWorldSpace(bool value);
    DO2RUR_METHOD(set_configuredInWorldSpace)
    DO2RUR_END
};

// One contact of a collision, as the receiving side sees it.
struct ContactPoint
{
    // Colliders are stored as instance IDs rather than pointers, so the record can outlive them.
    // m_ThisColliderInstanceID and m_Separation have no accessor here.
    DO2RUR_STRUCT(ContactPoint)
    DO2RUR_FIELD(Private, Vector3, m_Point)
    DO2RUR_FIELD(Private, Vector3, m_Normal)
    DO2RUR_FIELD(Private, std::int32_t, m_ThisColliderInstanceID)
    DO2RUR_FIELD(Private, std::int32_t, m_OtherColliderInstanceID)
    DO2RUR_FIELD(Private, float, m_Separation)
    Vector3 get_point() const { return m_Point; }
    DO2RUR_METHOD(get_point)
    Vector3 get_normal() const { return m_Normal; }
    DO2RUR_METHOD(get_normal)
    Collider* get_otherCollider() const { return ColliderFromInstanceId(m_OtherColliderInstanceID); }
    // Looks the collider up on each call instead of caching it. Two calls can therefore give
    // different answers if the collider goes away in between, so keep the result in a local and
    // test it for null.
    DO2RUR_METHOD(get_otherCollider)
    // The collider registered under the instance ID (loaded when needed), or null.
    static Collider* ColliderFromInstanceId(std::int32_t instanceID);
    DO2RUR_METHOD(ColliderFromInstanceId)
    DO2RUR_END
};

// The argument of the collision messages: the other side of a touching pair.
class Collision : public System::Object
{
    // Most accessors return a stored field as it is, without checking that the object is still
    // live. Only get_transform and get_gameObject make that check, and only on the body.
    DO2RUR_CLASS(Collision, System::Object)
public:
    Vector3 get_relativeVelocity() { return m_RelativeVelocity; }
    DO2RUR_METHOD(get_relativeVelocity)
    Rigidbody* get_rigidbody() { return m_Rigidbody; }
    // Null when the other side has no body. Use get_transform or get_gameObject where either a
    // body or a bare collider will do.
    DO2RUR_METHOD(get_rigidbody)
    Collider* get_collider() { return m_Collider; }
    DO2RUR_METHOD(get_collider)
    plat::do2rur::Array<ContactPoint>* get_contacts() { return m_Contacts; }
    // Returns the stored array, not a copy, so a script that writes to its elements changes what
    // later readers and GetEnumerator see.
    DO2RUR_METHOD(get_contacts)
    // The other side's body when it has a live one, else its collider.
    Transform* get_transform();
    DO2RUR_METHOD(get_transform)
    GameObject* get_gameObject();
    DO2RUR_METHOD(get_gameObject)
    // Each contact, boxed, in the order of the contacts array.
    plat::do2rur::Iterator GetEnumerator();
    DO2RUR_METHOD(GetEnumerator)

    DO2RUR_FIELD(Private, Vector3, m_Impulse)
    DO2RUR_FIELD(Private, Vector3, m_RelativeVelocity)
    DO2RUR_FIELD(Private, Rigidbody*, m_Rigidbody)
    DO2RUR_FIELD(Private, Collider*, m_Collider)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ContactPoint>*, m_Contacts)
    DO2RUR_END
};

// What a moving character's controller touched while it moved.
class ControllerColliderHit : public System::Object
{
    // A plain record with stored values only. Unlike Collision it names a single collider and a
    // single point, and it derives neither a body nor a transform. The move direction and length
    // are kept but have no accessor.
    DO2RUR_CLASS(ControllerColliderHit, System::Object)
public:
    Collider* get_collider() { return m_Collider; }
    DO2RUR_METHOD(get_collider)
    Vector3 get_point() { return m_Point; }
    DO2RUR_METHOD(get_point)
    Vector3 get_normal() { return m_Normal; }
    DO2RUR_METHOD(get_normal)

    DO2RUR_FIELD(Private, Collider*, m_Collider)
    DO2RUR_FIELD(Private, Vector3, m_Point)
    DO2RUR_FIELD(Private, Vector3, m_Normal)
    DO2RUR_FIELD(Private, Vector3, m_MoveDirection)
    DO2RUR_FIELD(Private, float, m_MoveLength)
    DO2RUR_END
};
}

namespace ZizavEngine
{
// What a ray cast hit.
struct RaycastHit
{
    // Holds the collider itself, where ContactPoint holds an instance ID. Body and transform are
    // not stored; they are worked out from the collider on each call, so they reflect the moment
    // of the call rather than that of the cast.
    DO2RUR_STRUCT(RaycastHit)
    DO2RUR_FIELD(Private, Vector3, m_Point)
    DO2RUR_FIELD(Private, Vector3, m_Normal)
    DO2RUR_FIELD(Private, std::int32_t, m_FaceID)
    DO2RUR_FIELD(Private, float, m_Distance)
    DO2RUR_FIELD(Private, Vector2, m_UV)
    DO2RUR_FIELD(Private, Collider*, m_Collider)
    Vector3 get_point() const { return m_Point; }
    DO2RUR_METHOD(get_point)
    Vector3 get_normal() const { return m_Normal; }
    DO2RUR_METHOD(get_normal)
    float get_distance() const { return m_Distance; }
    DO2RUR_METHOD(get_distance)
    Collider* get_collider() const { return m_Collider; }
    // Returns the pointer unchecked, whereas get_rigidbody and get_transform first test that the
    // collider is still live.
    DO2RUR_METHOD(get_collider)
    Rigidbody* get_rigidbody() const;
    DO2RUR_METHOD(get_rigidbody)
    Transform* get_transform() const;
    DO2RUR_METHOD(get_transform)
    DO2RUR_END
};

// The scene queries. Defaults: no distance limit, every layer but layer 2, the global
// trigger setting.
class Physics : public System::Object
{
    // The default mask -5 is every bit set except bit 2: all bits set is -1, and taking away 1 <<
    // 2 = 4 gives -5. A mask for layer 8 alone would be 1 << 8 = 256, not 8.
    DO2RUR_CLASS(Physics, System::Object)
public:
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction);
    // The full form without a hit record; the shorter overloads below and the ray forms end here.
    DO2RUR_METHOD_AS(Raycast, bool (*)(Vector3, Vector3, float, std::int32_t, std::int32_t))
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask) { return Raycast(origin, direction, maxDistance, layerMask, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Vector3, Vector3, float, std::int32_t))
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance) { return Raycast(origin, direction, maxDistance, -5, QueryTriggerInteraction_UseGlobal); }
    // The third argument is a distance. An integer mask passed in that place converts silently to
    // float, so Raycast(o, d, 256) casts 256 units against the default layers. Give the distance
    // as well whenever a mask is wanted.
    DO2RUR_METHOD_AS(Raycast, bool (*)(Vector3, Vector3, float))
    static bool Raycast(Vector3 origin, Vector3 direction) { return Raycast(origin, direction, __builtin_inff(), -5, QueryTriggerInteraction_UseGlobal); }
    // The builtin yields positive infinity, so no finite distance is cut off.
    DO2RUR_METHOD_AS(Raycast, bool (*)(Vector3, Vector3))
    // The ray forms: the ray's origin and direction.
    static bool Raycast(Ray ray, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
    {
        // Origin and direction are handed over unchanged, so a ray query behaves exactly like the
        // two-vector query with the same values.
        return Raycast(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction);
    }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Ray, float, std::int32_t, std::int32_t))
    static bool Raycast(Ray ray, float maxDistance, std::int32_t layerMask) { return Raycast(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Ray, float, std::int32_t))
    static bool Raycast(Ray ray, float maxDistance) { return Raycast(ray.m_Origin, ray.m_Direction, maxDistance, -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Ray, float))
    static bool Raycast(Ray ray) { return Raycast(ray.m_Origin, ray.m_Direction, __builtin_inff(), -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Ray))
    // Every collider touching the sphere.
    static plat::do2rur::Array<Collider*>* OverlapSphere(Vector3 position, float radius, std::int32_t layerMask, std::int32_t queryTriggerInteraction);
    DO2RUR_METHOD_AS(OverlapSphere, plat::do2rur::Array<Collider*>* (*)(Vector3, float, std::int32_t, std::int32_t))
    // As above, reporting the nearest hit.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction);
    // The answer is the returned bool. Read hitInfo only after a true result, since a miss has no
    // hit to describe.
    DO2RUR_METHOD_AS(Raycast, bool (*)(Vector3, Vector3, RaycastHit*, float, std::int32_t, std::int32_t))
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask) { return Raycast(origin, direction, hitInfo, maxDistance, layerMask, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Vector3, Vector3, RaycastHit*, float, std::int32_t))
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo, float maxDistance) { return Raycast(origin, direction, hitInfo, maxDistance, -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Vector3, Vector3, RaycastHit*, float))
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hitInfo) { return Raycast(origin, direction, hitInfo, __builtin_inff(), -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Vector3, Vector3, RaycastHit*))
    static bool Raycast(Ray ray, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
    {
        // Unpacks the ray for the hit-reporting form; the hitInfo pointer in second place is what
        // tells this overload apart from the ray forms without a record.
        return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
    }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Ray, RaycastHit*, float, std::int32_t, std::int32_t))
    static bool Raycast(Ray ray, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask)
    {
        return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, layerMask, QueryTriggerInteraction_UseGlobal);
    }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Ray, RaycastHit*, float, std::int32_t))
    static bool Raycast(Ray ray, RaycastHit* hitInfo, float maxDistance) { return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, maxDistance, -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Ray, RaycastHit*, float))
    static bool Raycast(Ray ray, RaycastHit* hitInfo) { return Raycast(ray.m_Origin, ray.m_Direction, hitInfo, __builtin_inff(), -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(Raycast, bool (*)(Ray, RaycastHit*))
    // Every hit along the ray, in the order the scene reports them (not sorted).
    static plat::do2rur::Array<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction);
    // For the nearest hit, compare get_distance over the whole array or use Raycast with a hit
    // record; element 0 is not necessarily the closest.
    DO2RUR_METHOD_AS(RaycastAll, plat::do2rur::Array<RaycastHit>* (*)(Vector3, Vector3, float, std::int32_t, std::int32_t))
    static plat::do2rur::Array<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask) { return RaycastAll(origin, direction, maxDistance, layerMask, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(RaycastAll, plat::do2rur::Array<RaycastHit>* (*)(Vector3, Vector3, float, std::int32_t))
    static plat::do2rur::Array<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance) { return RaycastAll(origin, direction, maxDistance, -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(RaycastAll, plat::do2rur::Array<RaycastHit>* (*)(Vector3, Vector3, float))
    static plat::do2rur::Array<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction) { return RaycastAll(origin, direction, __builtin_inff(), -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(RaycastAll, plat::do2rur::Array<RaycastHit>* (*)(Vector3, Vector3))
    static plat::do2rur::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction)
    {
        return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, queryTriggerInteraction);
    }
    DO2RUR_METHOD_AS(RaycastAll, plat::do2rur::Array<RaycastHit>* (*)(Ray, float, std::int32_t, std::int32_t))
    static plat::do2rur::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance, std::int32_t layerMask) { return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, layerMask, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(RaycastAll, plat::do2rur::Array<RaycastHit>* (*)(Ray, float, std::int32_t))
    static plat::do2rur::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance) { return RaycastAll(ray.m_Origin, ray.m_Direction, maxDistance, -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(RaycastAll, plat::do2rur::Array<RaycastHit>* (*)(Ray, float))
    static plat::do2rur::Array<RaycastHit>* RaycastAll(Ray ray) { return RaycastAll(ray.m_Origin, ray.m_Direction, __builtin_inff(), -5, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(RaycastAll, plat::do2rur::Array<RaycastHit>* (*)(Ray))
    // The hits that fit, written to the front of the caller's buffer; their count.
    static std::int32_t RaycastNonAlloc(Ray ray, plat::do2rur::Array<RaycastHit>* results, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction);
    // The buffer's length is the upper bound on the result. Only the entries below the returned
    // count belong to this cast.
    DO2RUR_METHOD_AS(RaycastNonAlloc, std::int32_t (*)(Ray, plat::do2rur::Array<RaycastHit>*, float, std::int32_t, std::int32_t))
    static std::int32_t RaycastNonAlloc(Ray ray, plat::do2rur::Array<RaycastHit>* results, float maxDistance, std::int32_t layerMask) { return RaycastNonAlloc(ray, results, maxDistance, layerMask, QueryTriggerInteraction_UseGlobal); }
    // The shortest form of this query: distance and mask are always given, and only the trigger
    // setting has a default.
    DO2RUR_METHOD_AS(RaycastNonAlloc, std::int32_t (*)(Ray, plat::do2rur::Array<RaycastHit>*, float, std::int32_t))
    // A sphere swept from the origin along the direction.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask, std::int32_t queryTriggerInteraction);
    // The radius stands between origin and direction, so the argument order differs from Raycast.
    DO2RUR_METHOD_AS(SphereCast, bool (*)(Vector3, float, Vector3, RaycastHit*, float, std::int32_t, std::int32_t))
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hitInfo, float maxDistance, std::int32_t layerMask) { return SphereCast(origin, radius, direction, hitInfo, maxDistance, layerMask, QueryTriggerInteraction_UseGlobal); }
    DO2RUR_METHOD_AS(SphereCast, bool (*)(Vector3, float, Vector3, RaycastHit*, float, std::int32_t))
    static plat::do2rur::Array<Collider*>* OverlapSphere(Vector3 position, float radius) { return OverlapSphere(position, radius, -1, QueryTriggerInteraction_UseGlobal); }
    // The default mask here is -1, all 32 bits, so unlike the casts with their -5 this form also
    // reports colliders on layer 2.
    DO2RUR_METHOD_AS(OverlapSphere, plat::do2rur::Array<Collider*>* (*)(Vector3, float))
    static bool CheckSphere(Vector3 position, float radius, std::int32_t layerMask);
    // Has no trigger parameter; the definition uses the global setting. The mask has no default
    // either.
    DO2RUR_METHOD(CheckSphere)
    static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore);
    DO2RUR_METHOD_AS(IgnoreCollision, void (*)(Collider*, Collider*, bool))
    static void IgnoreCollision(Collider* collider1, Collider* collider2) { IgnoreCollision(collider1, collider2, true); }
    // Leaving out the flag means ignore. To let the pair collide again, call the longer form with
    // false.
    DO2RUR_METHOD_AS(IgnoreCollision, void (*)(Collider*, Collider*))
    DO2RUR_END
};
}

// Registers "ZizavEngine.PhysicsModule.dll"; later calls do nothing.
// Registers the core module first: the physics records use its value types.
void RegisterZizavEnginePhysicsModule();
