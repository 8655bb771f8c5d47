#pragma once

#include <cstdint>

#include "Scripts/Game/level/CoroutineRunner.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The prize wheel's sectors and the spinner that turns the wheel's body in physics steps, at full
// speed, then on an even approach to the brake point, then braking to rest inside the chosen
// sector, while the pointer flaps at each sector edge and ticks follow the speed.
namespace ZizavEngine
{
class AnimationCurve;
class Component;
class Rigidbody;
class Transform;
}

namespace Cobblecart
{
class LootWheelReward;
class LootWheelConfig;

// One sector of the wheel: its arc runs upward from lowerAngle to upperAngle (wrapping through 360
// when upper is below lower), and its rewards are handed out in order.
class LootWheelSector : public System::Object
{
    DO2RUR_CLASS(LootWheelSector, System::Object)
public:
    DO2RUR_FIELD(Public, float, upperAngle)
    DO2RUR_FIELD(Public, float, lowerAngle)
    DO2RUR_FIELD(Public, std::int32_t, sectorType)
    DO2RUR_FIELD(Public, ZizavEngine::Component*, amountLabels)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, marker)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, powerUpLabel)
    DO2RUR_FIELD(Public, plat::do2rur::Array<LootWheelReward*>*, rewards)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, chances)
    DO2RUR_FIELD(Public, std::int32_t, next)

    // Draws the sector type's prizes from the configuration with their chances, shows the first
    // one's amount, pays gems for a part the player owns, names a power-up prize and hides the
    // marker.
    plat::do2rur::Array<LootWheelReward*>* Setup(LootWheelConfig* config);
    float get_UpperAngle() { return upperAngle; }
    float get_LowerAngle() { return lowerAngle; }
    std::int32_t get_SectorType() { return sectorType; }
    void set_MarkerShown(bool shown);
    // The power-up label shows the translation of the resource holder's label for the power-up.
    void ShowPowerUpLabel(std::int32_t powerUp);
    std::int32_t get_Count() { return rewards != nullptr ? rewards->Length() : 0; }
    bool get_IsEmpty() { return next >= get_Count(); }
    std::int32_t get_Remaining() { return get_Count() - next; }
    // The sum of every reward's chance, 0 once all are handed out.
    float get_Chance();
    // The reward at `next` and true, or a reward of nothing and false; TakeNext also moves on.
    bool PeekNext(LootWheelReward** reward);
    bool TakeNext(LootWheelReward** reward);
    DO2RUR_END
};

class WheelSpinner : public System::Object
{
    DO2RUR_CLASS(WheelSpinner, System::Object)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, wheelBody)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, pointer)
    DO2RUR_FIELD(Private, ZizavEngine::AnimationCurve*, pointerCurve)
    DO2RUR_FIELD(Private, bool, spinning)
    DO2RUR_FIELD(Private, float, currentStep)
    DO2RUR_FIELD(Private, plat::do2rur::Array<LootWheelSector*>*, sectors)
    // Where the running spin comes to rest, and whom it tells.
    DO2RUR_FIELD(Private, float, targetAngle)
    DO2RUR_FIELD(Private, System::Object*, doneTarget)
    // How many ticks the spins played (for whoever watches the sound).
    DO2RUR_FIELD(Private, std::int32_t, ticksPlayed)

    void Ctor(ZizavEngine::Rigidbody* body, ZizavEngine::Transform* pointerTransform, plat::do2rur::Array<LootWheelSector*>* wheelSectors);
    bool get_IsSpinning() { return spinning; }
    float get_CurrentStep() { return currentStep; }
    float get_TargetAngle() { return targetAngle; }
    std::int32_t get_TicksPlayed() { return ticksPlayed; }
    float GetAngle();
    void SetAngle(float z);
    // Speed and deceleration in degrees per physics step; onDone, when set, gets `target`.
    void Spin(LootWheelSector* sector, float fullSpeedTime, float speed, float deceleration, float tickThreshold, System::Object* target, RunnerCallback onDone);
    static bool ArcContains(float upper, float lower, float angle);
    float FindArcStart(float angle);
    // The even step (out) and the number of steps that turn the wheel downward from `from` to `to`
    // with a step between minStep and maxStep; 0 when no such step exists.
    static std::int32_t ComputeApproach(float to, float from, float minStep, float maxStep, float* step, std::int32_t* count);
    // The rest point a spin at this speed and deceleration needs its brake to start from.
    static float BrakeStart(float target, float speed, float deceleration);
    DO2RUR_END

private:
    plat::do2rur::Iterator SpinRoutine(float fullSpeedTime, float speed, float deceleration, float tickThreshold, RunnerCallback onDone);
    plat::do2rur::Iterator FullSpeed(float fullSpeedTime, float speed);
    plat::do2rur::Iterator PointerRoutine();
    plat::do2rur::Iterator TickRoutine(float tickThreshold);
};
}
