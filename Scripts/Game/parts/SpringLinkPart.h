#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class ConfigurableJoint;
}

// The spring link: a short elastic link whose slider joint slides a little along one axis and
// is held by a soft spring. It joins the part the machine connects to it or, with nothing to
// join on its side, a free anchor body of its own; it tears loose when stretched too far.
namespace Cobblecart
{
class SpringLinkPart : public BasePart
{
    DO2RUR_CLASS(SpringLinkPart, BasePart)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, anchorPrefab)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, connectedBody)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, stretchVisual)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, ownAnchor)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, otherAnchor)
    DO2RUR_FIELD(Private, bool, broken)
    DO2RUR_FIELD(Private, ZizavEngine::ConfigurableJoint*, joint)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)
    plat::do2rur::Iterator OnJointBreak(float breakForce);
    DO2RUR_METHOD(OnJointBreak)

    void EnsureRigidbody() override;
    ZizavEngine::Joint* CreateJointTo(BasePart* other) override;
    // Joins the part to a fresh anchor body at its own place (or, re-anchoring, half a unit
    // from the old body toward the part).
    void CreateAnchorJoint();
    void UpdateStretchVisual();
    void CheckTear();

    ZizavEngine::ConfigurableJoint* GetJoint() { return joint; }
    ZizavEngine::Rigidbody* GetConnectedBody() { return connectedBody; }
    ZizavEngine::GameObject* GetStretchVisual() { return stretchVisual; }
    bool IsBroken() { return broken; }
    // The two ends in world space.
    ZizavEngine::Vector3 OwnEnd();
    ZizavEngine::Vector3 OtherEnd();

    static constexpr float kBreakForce = 250.0f;
    static constexpr float kTearDistance = 3.0f;
    static constexpr const char* kStretchVisualName = "Stretch";
    DO2RUR_END

private:
    ZizavEngine::ConfigurableJoint* AddSliderJoint(ZizavEngine::Rigidbody* other, bool breakable);
};
}
