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
    // The arms toward the sides it joins, found by name at waking: straight one to three and
    // the default arm for rotations 0 to 3, diagonal one to four for rotations 4 to 7.
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, armOne)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, armTwo)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, armThree)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, defaultArm)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, diagonalArmOne)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, diagonalArmTwo)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, diagonalArmThree)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, diagonalArmFour)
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
    void RefreshVisual() override { UpdateArms(); }
    // Shows the arms toward the sides the part joins.
    void UpdateArms();
    // The arms shown, in the order of the arm fields, for a rotation and whether the part joins
    // toward each of its sides (right, up, left, down as it stands).
    static void ArmsFor(std::int32_t rotation, const bool (&joins)[4], bool (&shown)[8]);
    // The arm fields in their order; null where the prefab has none.
    ZizavEngine::GameObject* GetArm(std::int32_t index);
    bool IsOn() { return on; }
    CurveEffect* GetCurveEffect() { return curveEffect; }

    static constexpr float kOnWidth = 3.0f;
    static constexpr float kOffWidth = 0.001f;
    DO2RUR_END
};
}
