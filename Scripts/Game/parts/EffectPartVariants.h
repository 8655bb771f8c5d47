#pragma once

#include "Scripts/Game/common/PartBehaviourBase.h"
#include "Scripts/Game/parts/TogglePart.h"

// Two small part variants: a toggle that only ever switches on, taking its area effect with it,
// and a part behaviour that answers its two queries with fixed values.
namespace Cobblecart
{
class ToggleEffectPartVariant : public TogglePart
{
    DO2RUR_CLASS(ToggleEffectPartVariant, TogglePart)
public:
    void Start();
    DO2RUR_METHOD(Start)

    // Switches on, never off.
    void OnActivated() override;
    bool IsFlagD() override { return false; }
    bool IsFlagH() override { return false; }
    bool IsPowerConsumer() override { return false; }
    void OnReset() override {}
    DO2RUR_END
};

class PassivePartVariant : public PartBehaviourBase
{
    DO2RUR_CLASS(PassivePartVariant, PartBehaviourBase)
public:
    std::int32_t GetQueryValue() override { return 0; }
    bool GetQueryFlag() override { return true; }
    DO2RUR_END
};
}
