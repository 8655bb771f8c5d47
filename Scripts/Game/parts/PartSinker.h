#pragma once

#include <cstdint>

#include "Scripts/Game/parts/PartTrigger.h"

namespace ZizavEngine
{
class Collider;
class Collision;
class ParticleSystem;
class Rigidbody;
} // namespace ZizavEngine

// A level object that one kind of machine part sinks out of the way: a trigger of the machine's
// effect toggle, touched by the toggle it leaves its effect playing where it stood and drops far
// below the level.
namespace Cobblecart
{
class BasePart;

class PartSinker : public PartTriggerSingle
{
    DO2RUR_CLASS(PartSinker, PartTriggerSingle)
public:
    DO2RUR_FIELD(Private, ZizavEngine::ParticleSystem*, effect)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, body)
    DO2RUR_FIELD(Private, bool, sunk)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)
    void OnPartReached(BasePart*, BasePart* touching) override { Touch(touching); }

    // Sinks when the touching part is of the sinking type.
    void Touch(BasePart* part);
    bool get_Sunk() { return sunk; }
    ZizavEngine::ParticleSystem* get_Effect() { return effect; }

    static bool Sinks(std::int32_t partType) { return partType == kSinkingPartType; }
    static constexpr std::int32_t kSinkingPartType = 45;
    // How far below its place it goes.
    static constexpr float kSinkDepth = 1000.0f;
    DO2RUR_END
};
}
