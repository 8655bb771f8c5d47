#pragma once

#include <cstdint>

#include "Scripts/Game/level/GoalZone.h"

// A goal that counts only when the machine brings a part of one required type to it: a touch by
// a part of the running machine looks for the required part in the machine and, when the
// touching part belongs with it, reports the goal as reached with the required part's type,
// plays its animations, stops its particles and switches itself off. A required type of 0 is the
// plain goal.
namespace ZizavEngine
{
class ParticleSystem;
}

namespace Cobblecart
{
class BasePart;
class CurveEffect;

class PartGoal : public GoalZone
{
    DO2RUR_CLASS(PartGoal, GoalZone)
public:
    DO2RUR_FIELD(Public, std::int32_t, requiredPartType)
    DO2RUR_FIELD(Public, bool, collected)
    DO2RUR_FIELD(Public, bool, collectedFlagB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, animationA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, animationB)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, goalParticles)
    DO2RUR_FIELD(Public, CurveEffect*, curveEffect)

    void CheckTouch(ZizavEngine::Collider* other) override;
    bool TryCollect(BasePart* touching, ZizavEngine::Collider* other, std::int32_t requiredType);
    virtual void Collect(BasePart* part);
    // Collider off, second flag set, curve effect inactive.
    void SwitchOff();
    DO2RUR_END
};
}
