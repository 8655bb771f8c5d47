#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/parts/BasePart.h"

// Parts that count only beside a supporting neighbour, and the force pulse: a tap gives its
// body a short push along its own direction and squashes its visual like a bellows.
namespace Cobblecart
{
class NeighbourCheckedPart : public BasePart
{
    DO2RUR_CLASS(NeighbourCheckedPart, BasePart)
public:
    // Whether one of the four grid neighbours supports parts.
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
    // Scaled during a pulse; the part's own transform when it has none.
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, squashVisual)
    DO2RUR_FIELD(Private, float, pulseStartTime)
    DO2RUR_FIELD(Private, bool, attached)
    DO2RUR_FIELD(Private, bool, countedFast)

    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void OnEnterSimulation() override { ResetPulse(); }
    void OnReset() override { UpdateAttached(); }
    void OnActivated() override { Trigger(); }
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
