#pragma once

#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class AudioSource;
}

// A loose part that rolls with the machine: its body drags lightly, and its looping rolling
// sound swells with its speed while the machine runs.
namespace Cobblecart
{
class RollingPart : public BasePart
{
    DO2RUR_CLASS(RollingPart, BasePart)
public:
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, rollingSound)

    void Update();
    DO2RUR_METHOD(Update)

    void OnEnterSimulation() override;
    ZizavEngine::AudioSource* get_RollingSound() { return rollingSound; }

    // The volume the sound heads for: silent while the machine stands, else the speed in units
    // per second, at most full.
    static float TargetVolume(bool running, float speed);
    // The volume a frame of dt seconds later.
    static float NextVolume(float volume, float target, float dt);

    static constexpr float kDrag = 0.5f;
    static constexpr float kAngularDrag = 1.0f;
    // How fast the volume follows its target, per second.
    static constexpr float kVolumeRate = 5.0f;
    DO2RUR_END
};
}
