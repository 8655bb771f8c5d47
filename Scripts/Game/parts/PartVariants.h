#pragma once

#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/ExplosivePart.h"

// Small variants of the part classes.
namespace Cobblecart
{
// An explosive the level places: it explodes like the machine's, without the machine's
// bookkeeping, and can explode again after a reset.
class LevelImpactExplosive : public ImpactExplosivePart
{
    DO2RUR_CLASS(LevelImpactExplosive, ImpactExplosivePart)
public:
    void Explode() override;
    // No subscription to the detonation command and no count at the run's start.
    void OnEnterSimulation() override {}
    void OnReset() override { SetExploded(false); }
    DO2RUR_END
};

// A part that, tapped in the run, shows the machine's connector display in its second style
// and makes the machine's joints unbreakable.
class ConnectorDisplayPart : public BasePart
{
    DO2RUR_CLASS(ConnectorDisplayPart, BasePart)
public:
    // Whether the level-wide switch should be on while this part is in the run.
    DO2RUR_FIELD(Public, bool, switchWanted)
    void OnActivated() override;
    void OnEnterSimulation() override;
    void SyncSwitch();
    static void SwitchOffIfOn();
    DO2RUR_END
};

// The level's one switch that parts may turn on and off; a level places at most one.
class LevelSwitch : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelSwitch, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, isOn)
    void Awake() { s_Instance = this; }
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    bool get_IsOn() { return isOn; }
    void Toggle() { isOn = !isOn; }
    // The live switch, or null.
    static LevelSwitch* get_Instance();
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline LevelSwitch* s_Instance = nullptr;
};

// The base class of parts that carry a value of their own.
class ValuedPartBase : public BasePart
{
    DO2RUR_CLASS(ValuedPartBase, BasePart)
public:
    DO2RUR_END
};

class ValuedPart : public ValuedPartBase
{
    DO2RUR_CLASS(ValuedPart, ValuedPartBase)
public:
    std::int32_t GetPartValue() override { return 3000; }
    DO2RUR_END
};

// The machine's part of type 10, the core: it carries the check against the level's bounds,
// which a capture switches off for a while.
class TypeTenPart : public BasePart
{
    DO2RUR_CLASS(TypeTenPart, BasePart)
public:
    // On from construction.
    DO2RUR_FIELD(Private, bool, checkBounds)
    void Ctor();
    DO2RUR_METHOD(Ctor)
    bool get_BoundsCheck() { return checkBounds; }
    void set_BoundsCheck(bool value) { checkBounds = value; }
    // The face the pilot shows; 3 when its level is done.
    DO2RUR_FIELD(Private, std::int32_t, expression)
    std::int32_t get_Expression() { return expression; }
    void SetExpression(std::int32_t value) { expression = value; }
    static constexpr std::int32_t kFinishedExpression = 3;
    DO2RUR_END
};

// The part class of part type 9: the group command that fires the farthest part of the type
// takes only those that report themselves ready.
class PartType9 : public BasePart
{
    DO2RUR_CLASS(PartType9, BasePart)
public:
    // Stored inverted, so a new part is ready.
    DO2RUR_FIELD(Private, bool, notReady)
    bool get_IsReady() { return !notReady; }
    void set_IsReady(bool value) { notReady = !value; }
    DO2RUR_END
};
}
