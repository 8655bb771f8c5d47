// The native side of the configurable joint's script members and of the joint properties the
// first bindings left out. Records cross as raw memory in the engine's own layouts.
#include "Modules/Physics/JointBindings.h"

#include "Modules/Physics/ConfigurableJoint.h"
#include "Modules/Physics/SpringJoint.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
// The record properties below pass these structs through untyped pointers, so the compiler cannot
// compare the script's layout with the engine's. This pins the sizes: two records of three floats
// make 12 bytes each, and the spring record's two floats make 8. Only size is checked, so
// reordering fields would still build and would swap values silently.
static_assert(sizeof(SoftJointLimit) == 12 && sizeof(SoftJointLimitSpring) == 8 && sizeof(JointDrive) == 12);

using Zizav::ConfigurableJoint;

// The value lives in the base Joint, so this one call serves each joint type. The conversion
// raises a managed exception when the script object has no live native joint, so the getter after
// it needs no null check.
bool Joint_get_autoConfigureConnectedAnchor(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<Zizav::Joint>(self).GetAutoConfigureConnectedAnchor();
}
bool Joint_get_enablePreprocessing(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<Zizav::Joint>(self).GetEnablePreprocessing();
}
// Returns the stored value, which can differ from the one a script set: a damper given as -3 reads
// back as 0.
float SpringJoint_get_damper(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<Zizav::SpringJoint>(self).GetDamper();
}
float SpringJoint_get_minDistance(ScriptingObjectPtr self)
{
    return Scripting::ScriptingObjectToNativeOrRaise<Zizav::SpringJoint>(self).GetMinDistance();
}

// The motion crosses as a plain integer and goes to the setter unchanged; any range rule belongs
// to the setter. The pasted name has to match the one given to JOINT_ICALL, which builds the same
// identifier again.
#define JOINT_MOTION_SETTER(Name, Setter)                                                  \
    void ConfigurableJoint_set_##Name(ScriptingObjectPtr self, int motion)                 \
    {                                                                                      \
        Scripting::ScriptingObjectToNativeOrRaise<ConfigurableJoint>(self).Setter(motion); \
    }
JOINT_MOTION_SETTER(xMotion, SetXMotion)
JOINT_MOTION_SETTER(yMotion, SetYMotion)
JOINT_MOTION_SETTER(zMotion, SetZMotion)
JOINT_MOTION_SETTER(angularXMotion, SetAngularXMotion)
JOINT_MOTION_SETTER(angularYMotion, SetAngularYMotion)
JOINT_MOTION_SETTER(angularZMotion, SetAngularZMotion)
#undef JOINT_MOTION_SETTER

#define JOINT_RECORD_PROPERTY(Name, Type, Getter, Setter)                                                             \
    void ConfigurableJoint_INTERNAL_get_##Name(ScriptingObjectPtr self, void* out)                                    \
    {                                                                                                                 \
        Scripting::ValueTo<Type>(out, Scripting::ScriptingObjectToNativeOrRaise<ConfigurableJoint>(self).Getter());   \
    }                                                                                                                 \
    void ConfigurableJoint_INTERNAL_set_##Name(ScriptingObjectPtr self, const void* value)                            \
    {                                                                                                                 \
        Scripting::ScriptingObjectToNativeOrRaise<ConfigurableJoint>(self).Setter(Scripting::ValueFrom<Type>(value)); \
    }
JOINT_RECORD_PROPERTY(linearLimitSpring, SoftJointLimitSpring, GetLinearLimitSpring, SetLinearLimitSpring)
JOINT_RECORD_PROPERTY(angularXLimitSpring, SoftJointLimitSpring, GetAngularXLimitSpring, SetAngularXLimitSpring)
JOINT_RECORD_PROPERTY(linearLimit, SoftJointLimit, GetLinearLimit, SetLinearLimit)
JOINT_RECORD_PROPERTY(lowAngularXLimit, SoftJointLimit, GetLowAngularXLimit, SetLowAngularXLimit)
JOINT_RECORD_PROPERTY(highAngularXLimit, SoftJointLimit, GetHighAngularXLimit, SetHighAngularXLimit)
JOINT_RECORD_PROPERTY(xDrive, JointDrive, GetXDrive, SetXDrive)
JOINT_RECORD_PROPERTY(yDrive, JointDrive, GetYDrive, SetYDrive)
#undef JOINT_RECORD_PROPERTY

void ConfigurableJoint_INTERNAL_set_targetPosition(ScriptingObjectPtr self, const void* value)
{
    // The pointer has to address a Vector3f in the engine's layout. The setter limits what it
    // stores: an x of minus infinity is kept as -kLargestValue.
    Scripting::ScriptingObjectToNativeOrRaise<ConfigurableJoint>(self).SetTargetPosition(Scripting::ValueFrom<Vector3f>(value));
}
void ConfigurableJoint_set_projectionMode(ScriptingObjectPtr self, int mode)
{
    Scripting::ScriptingObjectToNativeOrRaise<ConfigurableJoint>(self).SetProjectionMode(mode);
}
void ConfigurableJoint_set_projectionDistance(ScriptingObjectPtr self, float distance)
{
    // A negative distance is accepted here and stored as 0 by the setter.
    Scripting::ScriptingObjectToNativeOrRaise<ConfigurableJoint>(self).SetProjectionDistance(distance);
}
void ConfigurableJoint_set_projectionAngle(ScriptingObjectPtr self, float angle)
{
    Scripting::ScriptingObjectToNativeOrRaise<ConfigurableJoint>(self).SetProjectionAngle(angle);
}
// The flag is a 32-bit integer because that is how a script boolean crosses. Comparing the whole
// integer with 0 matters: 0x100 has a zero low byte, so a one-byte parameter would read it as
// false.
void ConfigurableJoint_set_configuredInWorldSpace(ScriptingObjectPtr self, int32_t value)
{
    Scripting::ScriptingObjectToNativeOrRaise<ConfigurableJoint>(self).SetConfiguredInWorldSpace(value != 0);
}
}

void RegisterJointInternalCalls()
{
// One pair of tokens makes both the lookup name and the function: (Joint, get_enablePreprocessing)
// registers Joint_get_enablePreprocessing as "ZizavEngine.Joint::get_enablePreprocessing". The
// cast drops the signature, so a parameter type that differs from the script's declaration is not
// caught when building.
#define JOINT_ICALL(Class, Name) scripting_add_internal_call("ZizavEngine." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    JOINT_ICALL(Joint, get_autoConfigureConnectedAnchor);
    JOINT_ICALL(Joint, get_enablePreprocessing);
    // The spring joint gets no get_spring call; a test expects that name to stay unresolved.
    JOINT_ICALL(SpringJoint, get_damper);
    JOINT_ICALL(SpringJoint, get_minDistance);
    JOINT_ICALL(ConfigurableJoint, set_xMotion);
    JOINT_ICALL(ConfigurableJoint, set_yMotion);
    JOINT_ICALL(ConfigurableJoint, set_zMotion);
    JOINT_ICALL(ConfigurableJoint, set_angularXMotion);
    JOINT_ICALL(ConfigurableJoint, set_angularYMotion);
    JOINT_ICALL(ConfigurableJoint, set_angularZMotion);
    // The INTERNAL_ accessors exchange whole records through a pointer, while the plain ones pass
    // a single number by value.
    JOINT_ICALL(ConfigurableJoint, INTERNAL_get_linearLimitSpring);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_set_linearLimitSpring);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_get_angularXLimitSpring);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_set_angularXLimitSpring);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_get_linearLimit);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_set_linearLimit);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_get_lowAngularXLimit);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_set_lowAngularXLimit);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_get_highAngularXLimit);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_set_highAngularXLimit);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_get_xDrive);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_set_xDrive);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_get_yDrive);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_set_yDrive);
    JOINT_ICALL(ConfigurableJoint, INTERNAL_set_targetPosition);
    JOINT_ICALL(ConfigurableJoint, set_projectionMode);
    JOINT_ICALL(ConfigurableJoint, set_projectionDistance);
    JOINT_ICALL(ConfigurableJoint, set_projectionAngle);
    JOINT_ICALL(ConfigurableJoint, set_configuredInWorldSpace);
#undef JOINT_ICALL
}
