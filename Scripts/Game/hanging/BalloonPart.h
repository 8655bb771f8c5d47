#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class Collision;
class SpringJoint;
} // namespace ZizavEngine

// The balloon: in the run it floats on a body of its own, tied by a spring joint to the part
// below it, and pulls upward with a force that weakens beyond its speed limit; it pops on the
// level's hazards.
namespace Cobblecart
{
class BalloonAnchor;
class RopeComponent;

class BalloonPart : public BasePart
{
    DO2RUR_CLASS(BalloonPart, BasePart)
public:
    DO2RUR_FIELD(Public, float, liftForce)
    DO2RUR_FIELD(Public, float, speedLimit)
    // Set by the constructor for the machine's readers; the balloon itself never reads it.
    DO2RUR_FIELD(Public, bool, flagK)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, liftDirection)
    // How many balloons the part stands for: a cluster splits into single balloons in the run.
    DO2RUR_FIELD(Public, std::int32_t, balloonCount)
    DO2RUR_FIELD(Private, bool, popped)
    // Pops with a random one of the level's pop sounds instead of its single one.
    DO2RUR_FIELD(Public, bool, randomPopSound)
    // Drawn in the run and while building; each hidden in the other (only when both exist).
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, flightVisual)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, buildVisual)
    // Handed unchanged to the rope.
    DO2RUR_FIELD(Public, std::int32_t, ropeStyle)
    DO2RUR_FIELD(Private, BasePart*, anchorPart)
    // Where the balloon's spring holds on to the anchor part, in its space.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, localAnchor)
    DO2RUR_FIELD(Private, BalloonAnchor*, anchorHelper)
    DO2RUR_FIELD(Private, ZizavEngine::SpringJoint*, spring)
    DO2RUR_FIELD(Private, RopeComponent*, rope)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)

    // Splits a cluster, counts the balloon in the machine's type-1 counter and ties it to the
    // part it floats over.
    void OnEnterSimulation() override;
    void EnsureRigidbody() override;
    void Pop();
    // A tap on the balloon, or the machine's balloon command, pops it.
    void OnActivated() override { Pop(); }
    bool IsPopped() { return popped; }
    BasePart* GetAnchor() { return anchorPart; }
    ZizavEngine::SpringJoint* GetSpring() { return spring; }
    RopeComponent* GetRope() { return rope; }
    ZizavEngine::Vector3 GetLocalAnchor() { return localAnchor; }
    ZizavEngine::GameObject* GetFlightVisual() { return flightVisual; }
    ZizavEngine::GameObject* GetBuildVisual() { return buildVisual; }
    // The anchor's allowed turn, scaled (the machine sets it when the run starts).
    void SetSwingLimit(float scale);
    // Counts a pop in the saved progress while a level is played, and reports the pop
    // achievement of the highest threshold the count has reached.
    static void CountPop();

    // The lift's magnitude at a velocity along the lift direction.
    static float LiftAt(float liftForce, float speedLimit, float alongLift);
    // The type balloons take in the run.
    static constexpr std::int32_t kFlyingType = 1;
    DO2RUR_END

private:
    // A copy of the balloon for the rest of the cluster, added to the machine.
    void SplitOffRest(ContraptionController* owner);
    // Off the machine's counter of its type group: popped or broken away.
    void LeaveCounter();
    // Shows the flight look and hides the build look, or the other way round.
    void ShowFlightVisual(bool flying);
};
}
