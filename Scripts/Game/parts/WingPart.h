#pragma once

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Game/common/LinearCurve.h"
#include "Scripts/Game/parts/BasePart.h"

// The wing: each physics step it reads a lift coefficient for its angle of attack from a
// ten-point table and pushes its body at right angles to the flow, with the square of the
// speed, capped at 100.
namespace Cobblecart
{
class WingPart : public BasePart
{
    DO2RUR_CLASS(WingPart, BasePart)
public:
    DO2RUR_FIELD(Public, float, liftFactor)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, airVelocity)

    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void InitLiftCurve();
    void EnsureRigidbody() override;
    void OnEnterSimulation() override { InitLiftCurve(); }
    DO2RUR_END

private:
    LinearCurve m_LiftCurve;
};

// The wing's lift table of coefficients by angle of attack in degrees.
void FillWingLiftCurve(LinearCurve& curve);
// The lift of a wing with the curve and factor in a flow, given its right axis and mirror:
// at right angles to the flow, factor x speed squared x coefficient, at most 100 long.
ZizavEngine::Vector3 ComputeWingLift(const LinearCurve& curve, float liftFactor, ZizavEngine::Vector3 flow, ZizavEngine::Vector3 right, bool mirrored);
inline constexpr float kMaxWingLift = 100.0f;
}
