#pragma once

#include <cmath>
#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class AudioSource;
class Transform;
class ParticleSystem;
} // namespace ZizavEngine

// A thrust part: while it runs and the machine simulates, it pushes its body toward one of its
// sides with a force that grows with its component's power, weaker when already moving fast
// that way. The rotor type also brakes the machine above its speed limit; a horizontal rotor
// spins its blades about the up axis and holds the body's rotation while it runs.
namespace Cobblecart
{
class PropellerPart : public BasePart
{
    DO2RUR_CLASS(PropellerPart, BasePart)
public:
    DO2RUR_FIELD(Public, float, thrustForce)
    DO2RUR_FIELD(Public, std::int32_t, baseDirection)
    DO2RUR_FIELD(Public, bool, horizontalRotor)
    DO2RUR_FIELD(Public, bool, running)
    DO2RUR_FIELD(Public, float, maxSpeed)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, blades)
    DO2RUR_FIELD(Public, ZizavEngine::Quaternion, bladeRestRotation)
    DO2RUR_FIELD(Public, float, bladeAngle)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, initialDirection)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, stabiliseDirection)
    DO2RUR_FIELD(Public, float, targetSpinSpeed)
    DO2RUR_FIELD(Public, float, spinSpeed)
    DO2RUR_FIELD(Public, float, force)
    DO2RUR_FIELD(Public, float, speedLimit)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loopSource)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, loopSoundPrefab)
    DO2RUR_FIELD(Public, float, powerFactor)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, particles)
    // The loop sounds by kind (see LoopSoundKind), set on the prefab.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, loopSounds)
    // The thrust of the last physics step along its direction, kept for the machine's readers.
    DO2RUR_FIELD(Private, float, lastThrust)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    // The machine's counters take the slot.
    std::int32_t GetCounterSlot() override { return GetCustomPartIndex(); }
    std::int32_t GetCustomPartIndex();
    bool HasPower() { return targetSpinSpeed > 0.0f; }
    bool IsPowerDriven() { return true; }
    bool IsSwitchable() override { return true; }
    bool IsPowerEnabled() override { return running; }
    std::int32_t GetDirection();
    void OnPowerChanged() override { UpdatePower(); }
    void UpdatePower();
    void SetPowered(bool on) override { SetEnabled(on); }
    void SetEnabled(bool on);
    void OnActivated() override { Toggle(); }
    void Toggle() { SetPowered(!running); }
    float get_LastThrust() { return lastThrust; }

    // The force left for a body moving with the velocity, thrust along d.
    static float ReduceForceBySpeed(float force, ZizavEngine::Vector3 velocity, ZizavEngine::Vector3 d, float limit);
    // The ground effect's factor: k the speed toward the ground (clamped to +-2), distance the
    // ray's hit (negative for none).
    static float GroundEffect(float k, float distance);
    // The spin after one stopped physics step.
    static float DecaySpin(float spin) { return spin < 450.0f ? spin * 0.9f : spin * 0.98f; }
    // The blade angle after a step, wrapped above 180.
    static float AdvanceAngle(float angle, float spin, float deltaTime);
    // The power factor after the 0.75 power above 1, and the spin it drives (0 without power).
    static float ShapePower(float factor) { return factor > 1.0f ? std::pow(factor, 0.75f) : factor; }
    static float SpinFor(float shaped) { return shaped * 1000.0f > 0.0f ? shaped * 1000.0f + 700.0f : 0.0f; }

    // The catalogue entries the loop sound is chosen from: 0 the rotor's, 1 the propeller's,
    // 2 the other powered parts', 3 and 4 the alternative ones.
    static constexpr std::int32_t kRotorLoop = 0;
    static constexpr std::int32_t kPropellerLoop = 1;
    static constexpr std::int32_t kOtherLoop = 2;
    static constexpr std::int32_t kAltRotorLoop = 3;
    static constexpr std::int32_t kAltOtherLoop = 4;
    static std::int32_t LoopSoundKind(std::int32_t partType);
    // Switch-off values: the blades spin down from here.
    static constexpr float kStopSpin = 800.0f;
    static constexpr float kStopAngle = 292.3f;
    DO2RUR_END

protected:
    // The catalogue entry of the loop sound.
    virtual std::int32_t ChooseLoopSound() { return LoopSoundKind(partType); }

private:
    void StartLoopSound();
    void StopLoopSound();
};

// The same part with a second set of loop sounds for the variant 4.
class AltPropellerPart : public PropellerPart
{
    DO2RUR_CLASS(AltPropellerPart, PropellerPart)
public:
    static std::int32_t AltLoopSoundKind(std::int32_t partType, std::int32_t variant);
    static constexpr std::int32_t kAltVariant = 4;
    DO2RUR_END

protected:
    std::int32_t ChooseLoopSound() override { return AltLoopSoundKind(partType, customPartIndex); }
};
}
