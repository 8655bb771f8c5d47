#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class Transform;
} // namespace ZizavEngine

// Parts that count only beside a supporting neighbour, and the force pulse: a tap gives its
// body a short push along its own direction and squashes its visual like a bellows.
namespace Cobblecart
{
class NeighbourCheckedPart : public BasePart
{
    DO2RUR_CLASS(NeighbourCheckedPart, BasePart)
public:
    // True while the level's neighbour rule is off; with it, whether one of the four grid
    // neighbours supports parts.
    bool HasSupportingNeighbour();
    DO2RUR_END
};

class ForcePulsePart : public NeighbourCheckedPart
{
    DO2RUR_CLASS(ForcePulsePart, NeighbourCheckedPart)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, pushDirection)
    DO2RUR_FIELD(Private, bool, pushing)
    DO2RUR_FIELD(Public, bool, fastVariant)
    DO2RUR_FIELD(Public, float, pushForce)
    // Emits one particle at each pulse.
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, puff)
    // Scaled during a pulse; the part's own transform when it has none.
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, squashVisual)
    DO2RUR_FIELD(Private, float, pulseStartTime)
    DO2RUR_FIELD(Private, bool, attached)
    DO2RUR_FIELD(Private, bool, countedFast)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void OnEnterSimulation() override { ResetPulse(); }
    void OnReset() override { UpdateAttached(); }
    void OnActivated() override { Trigger(); }
    // Pulse parts facing the same way share a counter slot.
    std::int32_t GetCounterSlot() override { return ((rotation % 4) + 4) % 4; }
    void Trigger();
    void ResetPulse();
    // A fast variant stops counting among the active fast parts.
    void ReleaseFast();
    float GetRecoveryTime() { return fastVariant ? 0.15f : 0.3f; }
    void UpdateAttached();
    bool IsPushing() { return pushing; }
    bool IsAttached() { return attached; }

    // The push at t seconds into a pulse, as a share of the peak force.
    static float PushShare(float t);
    // The visual's height scale at t seconds into a pulse.
    static float SquashCurve(float t, bool fastPartsActive);
    static float Cooldown(bool fast) { return fast ? 0.95f : 1.1f; }
    static bool HasActiveFastParts() { return s_ActiveFastCount > 0; }
    DO2RUR_END

private:
    static inline std::int32_t s_ActiveFastCount = 0;
};
}
