#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Fades its object's audio source in or out over a fixed time. The source starts silent; the
// sound manager fades a looping source in when it starts it and out when it stops it. A fade
// started while the other direction runs waits for that one, which stops on its next frame. A
// fade-in before the start step (a fresh copy) runs that step first, so the copy still rises to
// its source's volume.
namespace Cobblecart
{
class AudioFader : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AudioFader, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, duration)
    DO2RUR_FIELD(Public, float, fullVolume)
    DO2RUR_FIELD(Public, float, fadeRate)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, source)
    // 0 idle, 1 fading out, 2 fading in.
    DO2RUR_FIELD(Public, std::int32_t, mode)
    // The start step ran: the full volume is taken and the source silenced.
    DO2RUR_FIELD(Private, bool, prepared)

    void Ctor()
    {
        duration = 1.0f;
        fullVolume = 1.0f;
        fadeRate = 1.0f;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)

    // Each returns the fade's duration.
    float StartFadeIn();
    float StartFadeOut();
    plat::do2rur::Iterator FadeIn();
    plat::do2rur::Iterator FadeOut();

    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kFadingOut = 1;
    static constexpr std::int32_t kFadingIn = 2;
    DO2RUR_END

private:
    // The start step, once: a copy the sound manager fades in at once has not started yet.
    void Prepare();
};
}
