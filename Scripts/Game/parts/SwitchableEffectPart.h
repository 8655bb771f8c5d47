#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class AudioSource;
class ParticleSystem;
}

// A part the player switches on and off in the run: while on it plays its two particle systems
// and a looping sound pitched by how many such parts the machine runs, and shakes its first
// child. Broken off the machine it stays off. Two plain part types add nothing but their type.
namespace Cobblecart
{
class GameSoundManager;

class SwitchableEffectPart : public BasePart
{
    DO2RUR_CLASS(SwitchableEffectPart, BasePart)
public:
    static constexpr float kShakeDistance = 0.1f;
    // The tag that gives a part of the shared type its second sound.
    static constexpr const char* kAlternateSoundTag = "AltLoop";

    DO2RUR_FIELD(Private, bool, isOn)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, shakeChild)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, restPosition)
    DO2RUR_FIELD(Private, bool, broken)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, loopSource)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, loopClip)
    DO2RUR_FIELD(Private, GameSoundManager*, soundPool)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, particlesA)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, particlesB)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)

    bool IsSwitchable() override { return true; }
    bool IsPowerEnabled() override { return isOn; }
    void OnEnterSimulation() override;
    void Break(float breakForce, bool withEffects) override;
    void OnActivated() override;
    void SetOn(bool on);

    bool get_IsOn() { return isOn; }
    bool get_Broken() { return broken; }
    ZizavEngine::GameObject* get_LoopSource() { return loopSource; }
    ZizavEngine::AudioSource* get_LoopClip() { return loopClip; }
    ZizavEngine::Transform* get_ShakeChild() { return shakeChild; }
    ZizavEngine::Vector3 get_RestPosition() { return restPosition; }
    // The loop's pitch with that many switchable parts running.
    static float LoopPitch(std::int32_t running);
    // The entry of the level's switchable loops for the part type; -1 for none.
    static std::int32_t LoopSound(std::int32_t type, bool alternate);
    DO2RUR_END

private:
    void ReleaseLoop();
};

class PlainPartA : public BasePart
{
    DO2RUR_CLASS(PlainPartA, BasePart)
public:
    bool IsFlagF() override { return true; }
    DO2RUR_END
};

class PlainPartB : public BasePart
{
    DO2RUR_CLASS(PlainPartB, BasePart)
public:
    DO2RUR_END
};
}
