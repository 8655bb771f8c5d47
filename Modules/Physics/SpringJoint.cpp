/*
 * Drives a PhysX distance joint whose spring acts when the distance between the anchors leaves a
 * band. The fields are the source of truth: Create builds the joint if there is none and pushes
 * the values into it, and the setters clamp, store and forward a value while the joint is live.
 * CheckConsistency applies the same ranges to values that did not come through the setters.
 */
#include "Modules/Physics/SpringJoint.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxJoint.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

namespace Zizav
{
IMPLEMENT_OBJECT_CLASS(SpringJoint)
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "Zizav";
    options.isSealed = true;
    RegisterObjectClass<SpringJoint>(145, "SpringJoint", options);
}

SpringJoint::SpringJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_MinDistance(0.0f)
    , m_MaxDistance(0.0f)
    , m_Spring(10.0f)
    , m_Damper(0.2f)
    , m_Tolerance(0.025f)
{
}

void SpringJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinDistance = std::clamp(m_MinDistance, 0.0f, kLargestDistance);
    m_MaxDistance = std::clamp(m_MaxDistance, 0.0f, kLargestDistance);
    m_Spring = std::clamp(m_Spring, 0.0f, kLargestValue);
    m_Damper = std::clamp(m_Damper, 0.0f, kLargestValue);
    // Unlike the other values, the tolerance may not be zero: 0 becomes 1e-20.
    m_Tolerance = std::clamp(m_Tolerance, 1e-20f, kLargestValue);
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.0f;
    m_Spring = 10.0f;
    m_Damper = 0.2f;
    m_Tolerance = 0.025f;
}

// Orders the limits on the way to PhysX and leaves the fields as stored, so the setters can be
// called in either order: a minimum of 5 with a maximum of 2 arrives as the band 2 to 5. Needs a
// non-null m_Joint.
void SpringJoint::ApplyDistanceBand()
{
    physx::PxDistanceJoint& distance = static_cast<physx::PxDistanceJoint&>(*m_Joint);
    // The smaller value is always the joint's minimum.
    distance.setMinDistance(std::min(m_MinDistance, m_MaxDistance));
    distance.setMaxDistance(std::max(m_MinDistance, m_MaxDistance));
}

void SpringJoint::Create()
{
    if (IsBroken())
        ReleaseJoint();
    // An intact joint skips creation and has its settings rewritten below, so Create also serves
    // as an update.
    if (m_Joint == nullptr)
    {
        physx::PxPhysics* physics = GetPhysicsSDK();
        physx::PxRigidActor* own = OwnActor();
        if (physics == nullptr || own == nullptr)
            return;
        m_Joint = physx::PxDistanceJointCreate(*physics, own, physx::PxTransform(), ConnectedActor(), physx::PxTransform());
        if (m_Joint == nullptr)
            return;
    }
    physx::PxDistanceJoint& distance = static_cast<physx::PxDistanceJoint&>(*m_Joint);
    distance.setStiffness(m_Spring);
    distance.setDamping(m_Damper);
    distance.setTolerance(m_Tolerance);
    ApplyDistanceBand();
    // The OR keeps flags that are already set. PhysX ignores a limit whose flag is off, and
    // without the spring flag the limits would be rigid.
    distance.setDistanceJointFlags(physx::PxDistanceJointFlags(static_cast<physx::PxU16>(
        distance.getDistanceJointFlags().bits | physx::PxDistanceJointFlag::eMIN_DISTANCE_ENABLED | physx::PxDistanceJointFlag::eMAX_DISTANCE_ENABLED |
        physx::PxDistanceJointFlag::eSPRING_ENABLED)));
    FinishCreation(false);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = std::clamp(spring, 0.0f, kLargestValue);
    // When the joint is not live, the stored value waits for the next Create.
    if (IsLive())
        static_cast<physx::PxDistanceJoint&>(*m_Joint).setStiffness(m_Spring);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = std::clamp(damper, 0.0f, kLargestValue);
    if (IsLive())
        static_cast<physx::PxDistanceJoint&>(*m_Joint).setDamping(m_Damper);
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = std::clamp(distance, 0.0f, kLargestDistance);
    if (IsLive())
        ApplyDistanceBand();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = std::clamp(distance, 0.0f, kLargestDistance);
    if (IsLive())
        ApplyDistanceBand();
}

void SpringJoint::SetTolerance(float tolerance)
{
    m_Tolerance = std::clamp(tolerance, 1e-20f, kLargestValue);
    if (IsLive())
        static_cast<physx::PxDistanceJoint&>(*m_Joint).setTolerance(m_Tolerance);
}
}
