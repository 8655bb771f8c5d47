#pragma once

#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/parts/BasePart.h"

// The switch: a tap flips it, and while it is on it powers its connected component.
namespace Cobblecart
{
class PowerTogglePart : public BasePart
{
    DO2RUR_CLASS(PowerTogglePart, BasePart)
public:
    DO2RUR_FIELD(Private, bool, on)
    // The part's own curve effect, active while the part is on; taken at waking.
    DO2RUR_FIELD(Private, CurveEffect*, curveEffect)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, indicator)
    DO2RUR_FIELD(Private, float, indicatorWidth)

    void Awake();
    DO2RUR_METHOD(Awake)

    void SetPowered(bool powered) override;
    void OnActivated() override;
    bool IsPowerEnabled() override { return on; }
    bool IsSwitchable() override { return true; }
    bool IsPowerConsumer() override { return true; }
    void UpdatePart() override;
    bool IsOn() { return on; }
    CurveEffect* GetCurveEffect() { return curveEffect; }

    static constexpr float kOnWidth = 3.0f;
    static constexpr float kOffWidth = 0.001f;
    DO2RUR_END
};
}
