#pragma once

#include "Scripts/Game/parts/BasePart.h"

// A part the player switches between two looks in the run: one object shows while it is on,
// the other while it is off. The first switch ever reports an achievement, once.
namespace Cobblecart
{
class SwitchPart : public BasePart
{
    DO2RUR_CLASS(SwitchPart, BasePart)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, onObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, offObject)
    DO2RUR_FIELD(Public, bool, isOn)
    DO2RUR_FIELD(Public, bool, achievementDone)

    void Awake();
    DO2RUR_METHOD(Awake)

    void Toggle();
    // A tap on the part in the run, or its group's button.
    void OnActivated() override { Toggle(); }
    bool IsSwitchable() override { return true; }
    bool IsFlagD() override { return true; }
    bool IsFlagG() override { return true; }
    bool IsFlagH() override { return true; }
    bool IsPowerEnabled() override { return isOn; }
    DO2RUR_END

private:
    void ShowState();
};
}
