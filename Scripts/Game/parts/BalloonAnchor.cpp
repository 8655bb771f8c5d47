/*
 * Lets several balloons tied to one object share a single joint that limits its swing. AddBalloon
 * and RemoveBalloon must be called in pairs, since the count decides when the joint goes.
 */
#include "Scripts/Game/hanging/BalloonAnchor.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
ZizavEngine::SoftJointLimit LimitOf(float degrees)
{
    ZizavEngine::SoftJointLimit limit {};
    limit.set_limit(degrees);
    return limit;
}
}

void BalloonAnchor::AddBalloon()
{
    ++refCount;
    if (IsAlive(joint))
        return;
    // Made for the first balloon only; later ones just raise the count. It turns about the local z
    // axis alone, from -1 to 100 degrees.
    joint = AddComponentTo<ZizavEngine::ConfigurableJoint>(get_gameObject());
    if (joint == nullptr)
        return;
    joint->set_configuredInWorldSpace(false);
    joint->set_autoConfigureConnectedAnchor(false);
    joint->set_anchor(ZizavEngine::Vector3 {0, 0, 0});
    joint->set_axis(ZizavEngine::Vector3 {0, 0, 1});
    joint->set_angularXMotion(ZizavEngine::ConfigurableJointMotion_Limited);
    joint->set_angularYMotion(ZizavEngine::ConfigurableJointMotion_Locked);
    joint->set_angularZMotion(ZizavEngine::ConfigurableJointMotion_Locked);
    // The low limit may not pass the high one: the high one goes first.
    joint->set_highAngularXLimit(LimitOf(100.0f));
    joint->set_lowAngularXLimit(LimitOf(-1.0f));
    joint->set_enablePreprocessing(false);
}

void BalloonAnchor::RemoveBalloon()
{
    --refCount;
    if (IsAlive(joint) && refCount == 0)
    {
        ZizavEngine::Object::Destroy(joint);
        joint = nullptr;
    }
}

// Each balloon allows 20 degrees, times the scale: three balloons at 0.5 give 30. Without a joint
// nothing happens.
void BalloonAnchor::SetLimit(float scale)
{
    if (IsAlive(joint))
        joint->set_highAngularXLimit(LimitOf(static_cast<float>(refCount) * 20.0f * scale));
}

void BalloonAnchor::Update()
{
    // Tied to the world, the joint's far end follows its own object.
    if (IsAlive(joint))
        joint->set_connectedAnchor(get_transform()->get_position());
}
}
