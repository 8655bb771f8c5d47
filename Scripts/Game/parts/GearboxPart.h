#pragma once

#include "Scripts/Game/parts/BasePart.h"

// The gearbox: it passes the machine on to the two parts on its axis, so that they count with
// the core part's machine even where no joint holds them. A tap reverses the motor wheels of its
// component; a decoupled gearbox passes nothing on.
namespace Cobblecart
{
class GearboxPart : public BasePart
{
    DO2RUR_CLASS(GearboxPart, BasePart)
public:
    DO2RUR_FIELD(Public, bool, decoupled)
    DO2RUR_FIELD(Private, bool, reversed)
    DO2RUR_FIELD(Private, BasePart*, firstPart)
    DO2RUR_FIELD(Private, BasePart*, secondPart)

    void Awake();
    DO2RUR_METHOD(Awake)

    bool IsGearbox() override { return true; }
    bool IsSwitchable() override { return true; }
    bool IsPowerEnabled() override { return reversed; }
    void SetPowered(bool powered) override { reversed = powered; }
    void OnActivated() override { reversed = !reversed; }

    // The two axis neighbours the run's start found (either may be null).
    void SetLinkedParts(BasePart* first, BasePart* second);
    BasePart* get_FirstPart() { return firstPart; }
    BasePart* get_SecondPart() { return secondPart; }
    bool get_IsDecoupled() { return decoupled; }
    void SetDecoupled(bool value);
    // Whether the collider lies nearer the first neighbour than the second; false without a
    // first neighbour, true without a second.
    bool IsOnFirstSide(ZizavEngine::Collider* collider);
    DO2RUR_END
};
}
