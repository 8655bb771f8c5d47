#pragma once

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"

// The script side of audio ("ZizavEngine.AudioModule.dll"): sources and their clips.
namespace ZizavEngine
{
class AudioClip : public Object
{
    DO2RUR_CLASS(AudioClip, Object)
public:
    float get_length();
    DO2RUR_METHOD(get_length)
    DO2RUR_END
};

class AudioSource : public Behaviour
{
    DO2RUR_CLASS(AudioSource, Behaviour)
public:
    void Play();
    DO2RUR_METHOD(Play)
    void Stop();
    DO2RUR_METHOD(Stop)
    bool get_isPlaying();
    DO2RUR_METHOD(get_isPlaying)
    float get_volume();
    DO2RUR_METHOD(get_volume)
    void set_volume(float value);
    DO2RUR_METHOD(set_volume)
    void set_pitch(float value);
    DO2RUR_METHOD(set_pitch)
    bool get_mute();
    DO2RUR_METHOD(get_mute)
    void set_mute(bool value);
    DO2RUR_METHOD(set_mute)
    AudioClip* get_clip();
    DO2RUR_METHOD(get_clip)
    DO2RUR_END
};
}

// Registers "ZizavEngine.AudioModule.dll" after the core module; later calls do nothing.
void RegisterZizavEngineAudioModule();
