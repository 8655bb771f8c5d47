#pragma once

#include <cstdint>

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

// The spring pusher: once tapped it drives a piston body out on a slider joint, knocks the
// part in front of it loose, holds the piston out for a while, then pulls it back and re-arms.
namespace Cobblecart
{
class SpringPusherPart : public BasePart
{
    DO2RUR_CLASS(SpringPusherPart, BasePart)
public:
    DO2RUR_FIELD(Private, float, rodDepth)
    DO2RUR_FIELD(Private, std::int32_t, pistonSolverIterations)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, turningVisual)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, rodVisual)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, piston)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, pistonBody)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, pistonTip)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pistonPrefab)
    DO2RUR_FIELD(Private, bool, fired)
    DO2RUR_FIELD(Private, bool, ready)
    DO2RUR_FIELD(Private, std::int32_t, phase)
    DO2RUR_FIELD(Public, float, pushDistance)
    DO2RUR_FIELD(Public, float, sideJitter)
    DO2RUR_FIELD(Public, float, returnTime)
    DO2RUR_FIELD(Public, float, holdTime)
    DO2RUR_FIELD(Public, float, pushSpring)
    DO2RUR_FIELD(Public, float, pushDamper)
    DO2RUR_FIELD(Public, bool, mirrored)
    DO2RUR_FIELD(Private, float, pushTime)
    DO2RUR_FIELD(Private, float, returnStart)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Joint*>*, frontJoints)
    DO2RUR_FIELD(Private, BasePart*, frontPart)

    void Awake();
    DO2RUR_METHOD(Awake)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)

    void EnsureRigidbody() override;
    void OnEnterSimulation() override { Prepare(); }
    void OnReset() override { HideRod(); }
    bool IsSwitchable() override { return ready; }
    bool IsPowerEnabled() override { return fired; }
    bool IsPowerConsumer() override { return false; }
    void OnActivated() override;

    // Turns the visual to the rotation index, mirrored where the prefab asks.
    void TurnTo(std::int32_t index);
    // The facing direction: 0 right, 1 up, 2 left, 3 down.
    std::int32_t GetCounterSlot() override { return (3 + rotation) % 4; }
    void Prepare();
    void ArmJoint();
    void IgnorePistonCollisions();
    plat::do2rur::Iterator Push(float delay);
    void HideRod();

    std::int32_t GetPhase() { return phase; }
    bool IsFired() { return fired; }
    bool IsReady() { return ready; }
    BasePart* GetFrontPart() { return frontPart; }
    ZizavEngine::GameObject* GetPiston() { return piston; }
    ZizavEngine::Rigidbody* GetPistonBody() { return pistonBody; }
    ZizavEngine::GameObject* GetRodVisual() { return rodVisual; }

    static constexpr const char* kRodName = "Rod";
    static constexpr const char* kTurningName = "Turn";
    DO2RUR_END

private:
    void ApplyMirroring();
    ZizavEngine::ConfigurableJoint* PistonJoint();
};
}
