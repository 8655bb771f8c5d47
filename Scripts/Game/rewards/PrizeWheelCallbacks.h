#pragma once

#include <cstdint>

#include "Scripts/Engine/Object.h"

// The small objects the prize wheel hands to delayed calls, animations and the reveal: each
// captures the wheel and a few values and runs one step of the wheel's flow when invoked.
namespace Cobblecart
{
class LootWheel;

// Queues the wheel's prize animation, then has the runner call the wheel's next step.
class SpinAnimationCallback : public System::Object
{
    DO2RUR_CLASS(SpinAnimationCallback, System::Object)
public:
    static constexpr float kNextStepDelay = 0.3f;
    DO2RUR_FIELD(Public, LootWheel*, wheel)
    void Invoke();
    DO2RUR_END
};

// Shows the object it holds.
class ShowObjectCallback : public System::Object
{
    DO2RUR_CLASS(ShowObjectCallback, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, holder)
    void Invoke() { SetShown(holder, true); }
    static void SetShown(ZizavEngine::GameObject* object, bool shown);
    DO2RUR_END
};

// Hands the wheel's prize presentation its object and two values, with itself to call back.
class WheelStepCallback : public System::Object
{
    DO2RUR_CLASS(WheelStepCallback, System::Object)
public:
    DO2RUR_FIELD(Public, LootWheel*, wheel)
    DO2RUR_FIELD(Public, System::Object*, target)
    DO2RUR_FIELD(Public, std::int32_t, amount)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, std::int32_t, calls)
    void Invoke();
    std::int32_t get_Amount() { return amount; }
    DO2RUR_END
};

// A won prize presented on its target object: its step runs a moment after it was made.
class PrizePresentation : public System::Object
{
    DO2RUR_CLASS(PrizePresentation, System::Object)
public:
    static constexpr float kStepDelay = 0.5f;
    DO2RUR_FIELD(Public, LootWheel*, wheel)
    DO2RUR_FIELD(Public, std::int32_t, amount)
    DO2RUR_FIELD(Public, WheelStepCallback*, callback)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, target)
    DO2RUR_FIELD(Public, std::int32_t, displayIndex)
    DO2RUR_FIELD(Public, bool, stepped)
    void Ctor(LootWheel* owner, std::int32_t count, WheelStepCallback* shown);
    static void OnStep(System::Object* presentation);
    DO2RUR_END
};

// Runs the wheel's flag step with the flags it holds.
class FlagStepCallback : public System::Object
{
    DO2RUR_CLASS(FlagStepCallback, System::Object)
public:
    DO2RUR_FIELD(Public, LootWheel*, wheel)
    DO2RUR_FIELD(Public, std::int32_t, flags)
    void Invoke();
    std::int32_t get_Flags() { return flags; }
    DO2RUR_END
};

// Reveals a won reward in the popup, then lets the wheel's dialog and costs go on.
class RevealCallback : public System::Object
{
    DO2RUR_CLASS(RevealCallback, System::Object)
public:
    DO2RUR_FIELD(Public, bool, fromContainer)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardPrefab)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, std::int32_t, display)
    DO2RUR_FIELD(Public, LootWheel*, wheel)
    void Invoke();
    System::Object* get_Prefab() { return rewardPrefab; }
    DO2RUR_END
};
}
