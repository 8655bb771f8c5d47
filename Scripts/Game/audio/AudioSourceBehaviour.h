#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

// The base of behaviours that drive their own object's audio source: the start step finds the
// source (a missing one asks for a debug break) before a subclass uses it.
namespace Cobblecart
{
class AudioSourceBehaviour : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AudioSourceBehaviour, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Protected, ZizavEngine::AudioSource*, audioSource)

    void Start() { StartStep(); }
    DO2RUR_METHOD(Start)
    // True when the source is there.
    bool StartStep();
    ZizavEngine::AudioSource* get_AudioSource() { return audioSource; }
    DO2RUR_END
};
}
