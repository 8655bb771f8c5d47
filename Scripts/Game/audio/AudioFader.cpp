/*
 * Moves an audio source's volume between silence and its full level, a step per frame scaled by
 * the frame time. The start functions set the shared mode and start a coroutine for their
 * direction. Each running loop ends when the mode turns to the opposite direction, and every
 * coroutine sets the mode to idle when it ends.
 */
#include "Scripts/Game/audio/AudioFader.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <limits>

namespace Cobblecart
{
void AudioFader::Start()
{
    if (!prepared)
        Prepare();
}

// Takes the source's present volume as the full one and then silences it, so a second run would
// read 0 as full. Without a live source it stays unprepared and a later call tries again.
void AudioFader::Prepare()
{
    source = GetComponentOf<ZizavEngine::AudioSource>(get_gameObject());
    if (!IsAlive(source))
        return;
    prepared = true;
    fullVolume = source->get_volume();
    // A fade without a duration is a step.
    fadeRate = duration > 0.0f ? fullVolume / duration : std::numeric_limits<float>::max();
    source->set_volume(0.0f);
}

float AudioFader::StartFadeIn()
{
    mode = kFadingIn;
    StartCoroutine(FadeIn());
    return duration;
}

float AudioFader::StartFadeOut()
{
    mode = kFadingOut;
    StartCoroutine(FadeOut());
    return duration;
}

plat::do2rur::Iterator AudioFader::FadeIn()
{
    if (!prepared)
        Prepare();
    while (mode == kFadingOut)
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    mode = kFadingIn;
    float volume = IsAlive(source) ? source->get_volume() : fullVolume;
    // Tests for the opposite mode, not for its own: an overtaken fade sets the mode to idle while
    // this one still runs.
    while (IsAlive(source) && volume < fullVolume && mode != kFadingOut)
    {
        volume = ZizavEngine::Mathf::Clamp(volume + fadeRate * ZizavEngine::Time::get_deltaTime(), 0.0f, fullVolume);
        source->set_volume(volume);
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    }
    mode = kIdle;
}

plat::do2rur::Iterator AudioFader::FadeOut()
{
    while (mode == kFadingIn)
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    mode = kFadingOut;
    float volume = IsAlive(source) ? source->get_volume() : 0.0f;
    while (IsAlive(source) && volume > 0.0f && mode != kFadingIn)
    {
        volume = ZizavEngine::Mathf::Clamp(volume - fadeRate * ZizavEngine::Time::get_deltaTime(), 0.0f, fullVolume);
        source->set_volume(volume);
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    }
    mode = kIdle;
}
}
