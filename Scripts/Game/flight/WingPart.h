#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/LinearCurve.h"
#include "Scripts/Game/parts/BasePart.h"

// The wing: it sets up its own body for the vertical plane, shows its upper or lower piece by the
// neighbours it joins, and each physics step pushes its body at right angles to the air's flow
// (its velocity less the wind a force area left on it) by a coefficient read from its angle to
// the flow, times the lift factor and the squared speed, at most 100 long.
namespace Cobblecart
{
class WingPart : public BasePart
{
    DO2RUR_CLASS(WingPart, BasePart)
public:
    DO2RUR_FIELD(Public, float, liftFactor)
    DO2RUR_FIELD(Public, float, secondFactor)
    // The force of the last physics step, for the game's observers.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lastLift)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)

    void BuildLiftCurve();
    // A body of its own when it has none, held in the vertical plane, with the part's mass.
    void SetupRigidbody();
    // The upper piece shows while the part joins up (else left, else right), the lower one while
    // it joins down, left or right, or when the upper one does not show; the box follows the lower piece.
    void FitCollider();
    void MirrorChildDepth();
    // True without the level's neighbour rule; with it, when the four neighbours give power.
    bool HasPower();

    void EnsureRigidbody() override { SetupRigidbody(); }
    void OnEnterSimulation() override { FitCollider(); }
    void RefreshVisual() override { FitCollider(); }
    void OnFlipped() override { MirrorChildDepth(); }

    const LinearCurve& get_LiftCurve() const { return liftCurve; }
    ZizavEngine::Vector3 get_LastLift() { return lastLift; }
    DO2RUR_END

private:
    LinearCurve liftCurve;
};

// The wing's lift table, angle in degrees to coefficient.
void FillWingLiftCurve(LinearCurve& curve);
// The lift for a flow, given the wing's right and forward axes and its mirror: the curve at the
// signed angle between flow and right, times factor and squared speed, along forward x flow,
// clamped to kMaxWingLift.
ZizavEngine::Vector3 ComputeWingLift(const LinearCurve& curve, float liftFactor, ZizavEngine::Vector3 flow, ZizavEngine::Vector3 right, ZizavEngine::Vector3 forward, bool mirrored);
// The wing's pieces and box from its joins up, left, right and down.
struct WingFit
{
    bool upper;
    bool lower;
    float centerY;
    float sizeY;
};
WingFit FitWing(bool up, bool left, bool right, bool down);
inline constexpr float kMaxWingLift = 100.0f;
}
