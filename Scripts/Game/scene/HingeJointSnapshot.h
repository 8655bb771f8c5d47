#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/modules/PhysicsModule.h"

namespace Cobblecart
{
// Every setting of a hinge joint, taken at start, so that a hinge physics destroyed can be made
// again (the breakable props' and the plank bridge's nodes).
class HingeJointSnapshot : public System::Object
{
    DO2RUR_CLASS(HingeJointSnapshot, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Rigidbody*, connectedBody)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, anchor)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, axis)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, connectedAnchor)
    DO2RUR_FIELD(Public, bool, autoConfigureConnectedAnchor)
    DO2RUR_FIELD(Public, bool, useMotor)
    DO2RUR_FIELD(Public, ZizavEngine::JointMotor, motor)
    DO2RUR_FIELD(Public, bool, useSpring)
    DO2RUR_FIELD(Public, ZizavEngine::JointSpring, spring)
    DO2RUR_FIELD(Public, bool, useLimits)
    DO2RUR_FIELD(Public, ZizavEngine::JointLimits, limits)
    DO2RUR_FIELD(Public, float, breakForce)
    DO2RUR_FIELD(Public, float, breakTorque)
    DO2RUR_FIELD(Public, bool, enableCollision)
    DO2RUR_FIELD(Public, bool, enablePreprocessing)

    void CopyFrom(ZizavEngine::HingeJoint* hinge);
    // Writes the settings back in the order the joint needs: the anchor switch before the anchors.
    void ApplyTo(ZizavEngine::HingeJoint* hinge);
    DO2RUR_END
};
}
