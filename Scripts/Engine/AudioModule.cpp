#include "Scripts/Engine/AudioModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
float AudioClip::get_length()
{
    DO2RUR_ICALL(float (*)(AudioClip*), "ZizavEngine.AudioClip::get_length");
    return icall(this);
}

void AudioSource::Play()
{
    DO2RUR_ICALL(void (*)(AudioSource*), "ZizavEngine.AudioSource::Play");
    icall(this);
}

void AudioSource::Stop()
{
    DO2RUR_ICALL(void (*)(AudioSource*), "ZizavEngine.AudioSource::Stop");
    icall(this);
}

bool AudioSource::get_isPlaying()
{
    DO2RUR_ICALL(bool (*)(AudioSource*), "ZizavEngine.AudioSource::get_isPlaying");
    return icall(this);
}

float AudioSource::get_volume()
{
    DO2RUR_ICALL(float (*)(AudioSource*), "ZizavEngine.AudioSource::get_volume");
    return icall(this);
}

void AudioSource::set_volume(float value)
{
    DO2RUR_ICALL(void (*)(AudioSource*, float), "ZizavEngine.AudioSource::set_volume");
    icall(this, value);
}

void AudioSource::set_pitch(float value)
{
    DO2RUR_ICALL(void (*)(AudioSource*, float), "ZizavEngine.AudioSource::set_pitch");
    icall(this, value);
}

bool AudioSource::get_mute()
{
    DO2RUR_ICALL(bool (*)(AudioSource*), "ZizavEngine.AudioSource::get_mute");
    return icall(this);
}

void AudioSource::set_mute(bool value)
{
    DO2RUR_ICALL(void (*)(AudioSource*, bool), "ZizavEngine.AudioSource::set_mute");
    icall(this, value);
}

AudioClip* AudioSource::get_clip()
{
    DO2RUR_ICALL(AudioClip * (*)(AudioSource*), "ZizavEngine.AudioSource::get_clip");
    return icall(this);
}
}

DO2RUR_DEFINE(ZizavEngine::AudioClip, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioClip")
DO2RUR_DEFINE(ZizavEngine::AudioSource, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioSource")

namespace
{
DO2RUR_ASSEMBLY(RegisterAudioModuleClasses, "ZizavEngine.AudioModule.dll")
{
    a.Reg<ZizavEngine::AudioClip>().Reg<ZizavEngine::AudioSource>();
}
}

void RegisterZizavEngineAudioModule()
{
    RegisterZizavEngineCoreModule();
    RegisterAudioModuleClasses();
}
