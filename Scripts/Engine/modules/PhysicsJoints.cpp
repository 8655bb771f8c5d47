/*
 * Defines joint accessors that forward to the engine, most of them for ConfigurableJoint and a few
 * for Joint and SpringJoint. The macros generate the function bodies, so the code holds no logic
 * or state. Class registration is done in PhysicsModule.cpp, which also defines the other Joint
 * properties; an accessor expanded in both places would be defined twice and fail to link.
 */
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/PropertyCalls.h"

// The joint members that reach the configurable joint and the remaining joint properties.
namespace ZizavEngine
{
// The macro depends on the value: plain for numbers, enums held as integers and bool getters,
// STRUCT for records and vectors, BOOL for bool setters. Limits, limit springs and drives have
// both directions, so a script can read a record, change one field and write the whole record
// back. The motion modes, target position and projection values have only setters here.
ZIZAV_PROPERTY_GETTER(Joint, bool, autoConfigureConnectedAnchor)
ZIZAV_PROPERTY_GETTER(Joint, bool, enablePreprocessing)

ZIZAV_PROPERTY_GETTER(SpringJoint, float, damper)
ZIZAV_PROPERTY_GETTER(SpringJoint, float, minDistance)

ZIZAV_PROPERTY_SETTER(ConfigurableJoint, std::int32_t, xMotion)
ZIZAV_PROPERTY_SETTER(ConfigurableJoint, std::int32_t, yMotion)
ZIZAV_PROPERTY_SETTER(ConfigurableJoint, std::int32_t, zMotion)
ZIZAV_PROPERTY_SETTER(ConfigurableJoint, std::int32_t, angularXMotion)
ZIZAV_PROPERTY_SETTER(ConfigurableJoint, std::int32_t, angularYMotion)
ZIZAV_PROPERTY_SETTER(ConfigurableJoint, std::int32_t, angularZMotion)
ZIZAV_STRUCT_PROPERTY_GETTER(ConfigurableJoint, SoftJointLimitSpring, linearLimitSpring)
ZIZAV_STRUCT_PROPERTY_SETTER(ConfigurableJoint, SoftJointLimitSpring, linearLimitSpring)
ZIZAV_STRUCT_PROPERTY_GETTER(ConfigurableJoint, SoftJointLimitSpring, angularXLimitSpring)
ZIZAV_STRUCT_PROPERTY_SETTER(ConfigurableJoint, SoftJointLimitSpring, angularXLimitSpring)
ZIZAV_STRUCT_PROPERTY_GETTER(ConfigurableJoint, SoftJointLimit, linearLimit)
ZIZAV_STRUCT_PROPERTY_SETTER(ConfigurableJoint, SoftJointLimit, linearLimit)
ZIZAV_STRUCT_PROPERTY_GETTER(ConfigurableJoint, SoftJointLimit, lowAngularXLimit)
ZIZAV_STRUCT_PROPERTY_SETTER(ConfigurableJoint, SoftJointLimit, lowAngularXLimit)
ZIZAV_STRUCT_PROPERTY_GETTER(ConfigurableJoint, SoftJointLimit, highAngularXLimit)
ZIZAV_STRUCT_PROPERTY_SETTER(ConfigurableJoint, SoftJointLimit, highAngularXLimit)
ZIZAV_STRUCT_PROPERTY_GETTER(ConfigurableJoint, JointDrive, xDrive)
ZIZAV_STRUCT_PROPERTY_SETTER(ConfigurableJoint, JointDrive, xDrive)
ZIZAV_STRUCT_PROPERTY_GETTER(ConfigurableJoint, JointDrive, yDrive)
ZIZAV_STRUCT_PROPERTY_SETTER(ConfigurableJoint, JointDrive, yDrive)
ZIZAV_STRUCT_PROPERTY_SETTER(ConfigurableJoint, Vector3, targetPosition)
ZIZAV_PROPERTY_SETTER(ConfigurableJoint, std::int32_t, projectionMode)
ZIZAV_PROPERTY_SETTER(ConfigurableJoint, float, projectionDistance)
ZIZAV_PROPERTY_SETTER(ConfigurableJoint, float, projectionAngle)
ZIZAV_BOOL_PROPERTY_SETTER(ConfigurableJoint, configuredInWorldSpace)
}
