// The native side of the audio script API: audio sources and the length of their clips.
#include "Modules/Audio/Public/AudioSourceBindings.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Nubo/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"

namespace
{
void AudioSource_Play(ScriptingObjectPtr self)
{
    // No start time crosses from the script, so Play runs with its default of 0.0.
    Scripting::SelfOf<AudioSource>(self).Play();
}
void AudioSource_Stop(ScriptingObjectPtr self)
{
    Scripting::SelfOf<AudioSource>(self).Stop();
}
bool AudioSource_get_isPlaying(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<AudioSource>(self).IsPlaying();
}
float AudioSource_get_volume(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<AudioSource>(self).GetVolume();
}
void AudioSource_set_volume(ScriptingObjectPtr self, float value)
{
    Scripting::SelfOf<AudioSource>(self).SetVolume(value);
}
void AudioSource_set_pitch(ScriptingObjectPtr self, float value)
{
    Scripting::SelfOf<AudioSource>(self).SetPitch(value);
}
bool AudioSource_get_mute(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<AudioSource>(self).GetMute();
}
void AudioSource_set_mute(ScriptingObjectPtr self, bool value)
{
    // SetMute only stores the flag in the source; this call itself sends nothing to a channel.
    Scripting::SelfOf<AudioSource>(self).SetMute(value);
}
ScriptingObjectPtr AudioSource_get_clip(ScriptingObjectPtr self)
{
    // The source hands back a native clip, so it is exchanged for its script object before it
    // crosses to the script side.
    return Scripting::ScriptingWrapperFor(Scripting::SelfOf<AudioSource>(self).GetAudioClip());
}
float AudioClip_get_length(ScriptingObjectPtr self)
{
    return Scripting::SelfOf<AudioClip>(self).GetLength();
}
}

void RegisterAudioInternalCalls()
{
// One pair of tokens makes both the script name and the function name: AUDIO_ICALL(AudioSource,
// get_mute) binds "ZizavEngine.AudioSource::get_mute" to AudioSource_get_mute. A function must
// therefore be named class, underscore, member. The cast drops the signature, so the compiler
// cannot tell when the parameters differ from the script's declaration.
#define AUDIO_ICALL(Class, Name) scripting_add_internal_call("ZizavEngine." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    AUDIO_ICALL(AudioSource, Play);
    AUDIO_ICALL(AudioSource, Stop);
    AUDIO_ICALL(AudioSource, get_isPlaying);
    AUDIO_ICALL(AudioSource, get_volume);
    AUDIO_ICALL(AudioSource, set_volume);
    AUDIO_ICALL(AudioSource, set_pitch);
    AUDIO_ICALL(AudioSource, get_mute);
    AUDIO_ICALL(AudioSource, set_mute);
    AUDIO_ICALL(AudioSource, get_clip);
    AUDIO_ICALL(AudioClip, get_length);
#undef AUDIO_ICALL
}
