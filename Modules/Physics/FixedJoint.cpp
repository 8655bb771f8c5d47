/*
 * Builds the PhysX fixed joint on demand and leaves the common setup to the base class.
 */
#include "Modules/Physics/FixedJoint.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/PhysX/PxJoint.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace Zizav
{
IMPLEMENT_OBJECT_CLASS(FixedJoint)
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "Zizav";
    options.isSealed = true;
    RegisterObjectClass<FixedJoint>(138, "FixedJoint", options);
}

FixedJoint::FixedJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
{
}

void FixedJoint::Reset()
{
    Super::Reset();
    // Anchors play no part in this joint; its Transfer leaves them out too.
    m_Anchor = Vector3f(0, 0, 0);
}

void FixedJoint::Create()
{
    // A broken joint is let go first, so that a new one can take its place.
    if (IsBroken())
        ReleaseJoint();
    if (m_Joint == nullptr)
    {
        physx::PxPhysics* physics = GetPhysicsSDK();
        physx::PxRigidActor* own = OwnActor();
        if (physics == nullptr || own == nullptr)
            return;
        // With a null connected actor PhysX attaches the joint to the world.
        m_Joint = physx::PxFixedJointCreate(*physics, own, physx::PxTransform(), ConnectedActor(), physx::PxTransform());
    }
    // Also reached when the joint already existed.
    FinishCreation(false);
}
}
