// The native side of the audio script API: each call resolves its script object to the engine
// object (a null or destroyed one raises NullReferenceException) and forwards to it.
#include "Modules/Audio/Public/AudioBindings.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using Scripting::ScriptingObjectToNativeOrRaise;

// Hands over the length along with the characters, so the script string does not depend on finding
// a terminator. The size is narrowed to 32 bits.
ScriptingStringPtr NewAudioText(const EngineString& text)
{
    return scripting_string_new_len(text.c_str(), static_cast<int32_t>(text.size()));
}

// ---- AudioSettings, AudioExtensionManager ----

ScriptingStringPtr AudioSettings_GetSpatializerPluginName()
{
    // There is no script object to resolve here. Without an audio manager the script gets text
    // built from an empty EngineString instead of an exception.
    AudioManager* manager = GetAudioManagerPtr();
    return NewAudioText(manager != nullptr ? manager->GetSpatializerPluginName() : EngineString());
}
ScriptingStringPtr AudioSettings_GetAmbisonicDecoderPluginName()
{
    AudioManager* manager = GetAudioManagerPtr();
    return NewAudioText(manager != nullptr ? manager->GetAmbisonicDecoderPluginName() : EngineString());
}
ScriptingObjectPtr AudioExtensionManager_GetAudioListener()
{
    // A missing manager and a manager without a listener look the same to the script: both give
    // null.
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr;
    return listener != nullptr ? Scripting::ScriptingWrapperFor(listener) : nullptr;
}

// ---- AudioClip ----

float AudioClip_get_length(ScriptingObjectPtr self)
{
    // The resolver returns a reference and raises otherwise, which is why this and the similar
    // accessors below use the result without a null test.
    return ScriptingObjectToNativeOrRaise<AudioClip>(self).GetLength();
}
bool AudioClip_get_ambisonic(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioClip>(self).m_Ambisonic;
}

// ---- AudioListener ----

void AudioListener_set_volume(float volume)
{
    // The volume belongs to the manager, not to one listener, so no script object is passed. With
    // no manager the value is dropped, not kept for later.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(volume);
}
void AudioListener_set_pause(bool pause)
{
    // Like the volume, the pause state is applied through the manager and is lost when there is
    // none.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

// The extension members of sources and listeners.
template<class T>
int32_t GetNumExtensionProperties(ScriptingObjectPtr self)
{
    // T is AudioListener or AudioSource; the registration at the end of the file instantiates
    // both. The count is the natural bound for the index taken by the readers below, which pass it
    // on without a range check of their own.
    return ScriptingObjectToNativeOrRaise<T>(self).GetExtensionProperties().Count();
}
template<class T>
void ReadExtensionName(ScriptingObjectPtr self, int32_t index, void* name)
{
    // The name is a 32-bit integer, not text, and goes back through the untyped pointer instead of
    // the return value. The caller must supply room for an int32_t.
    Scripting::ValueTo<int32_t>(name, ScriptingObjectToNativeOrRaise<T>(self).GetExtensionProperties().ExtensionName(index));
}
template<class T>
void ReadExtensionPropertyName(ScriptingObjectPtr self, int32_t index, void* name)
{
    // Same convention as ReadExtensionName, but for the property's own name at that index.
    Scripting::ValueTo<int32_t>(name, ScriptingObjectToNativeOrRaise<T>(self).GetExtensionProperties().PropertyName(index));
}
template<class T>
float ReadExtensionPropertyValue(ScriptingObjectPtr self, int32_t index)
{
    // The value fits a plain float return, so no output pointer is needed here.
    return ScriptingObjectToNativeOrRaise<T>(self).GetExtensionProperties().Value(index);
}
template<class T>
void ClearExtensionProperties(ScriptingObjectPtr self, const void* name)
{
    // Here the pointer is an input: the 32-bit name is read from it and selects what to clear.
    ScriptingObjectToNativeOrRaise<T>(self).GetExtensionProperties().Clear(Scripting::ValueFrom<int32_t>(name));
}

// ---- AudioSource ----

float AudioSource_get_volume(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioSource>(self).GetVolume();
}
void AudioSource_set_volume(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetVolume(value);
}
float AudioSource_get_pitch(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioSource>(self).GetPitch();
}
void AudioSource_set_pitch(ScriptingObjectPtr self, float value)
{
    // Tested before the source is resolved, so a non-finite pitch never reaches SetPitch and the
    // source keeps its old one.
    if (std::isinf(value) || std::isnan(value))
    {
        // The lookup is the optional one because the source only labels the warning. If it yields
        // null, the warning carries instance id 0 and the call still returns normally, unlike a
        // finite pitch on a null object, which raises.
        AudioSource* source = Scripting::OptionalOf<AudioSource>(self);
        LogString(std::isinf(value) ? "Attempt to set pitch to infinite value from script ignored!" : "Attempt to set pitch to NaN value from script ignored!", 0, "",
            __LINE__, kLogModeWarning, source != nullptr ? source->GetInstanceID() : 0);
        return;
    }
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetPitch(value);
}
float AudioSource_get_time(ScriptingObjectPtr self)
{
    // The script's time is the source's position in seconds, in both directions; no conversion is
    // made here.
    return ScriptingObjectToNativeOrRaise<AudioSource>(self).GetSecPosition();
}
void AudioSource_set_time(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetSecPosition(value);
}
ScriptingObjectPtr AudioSource_get_clip(ScriptingObjectPtr self)
{
    // A source without a clip is a normal state and reads as null, while a null source raises.
    AudioClip* clip = ScriptingObjectToNativeOrRaise<AudioSource>(self).GetAudioClip();
    return clip != nullptr ? Scripting::ScriptingWrapperFor(clip) : nullptr;
}
void AudioSource_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // The two arguments are resolved differently: the source must exist, but the clip goes through
    // the optional lookup, so a script can assign null.
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetAudioClip(Scripting::OptionalOf<AudioClip>(clip));
}
// The delay counts samples at 44,100 Hz.
void AudioSource_Play(ScriptingObjectPtr self, uint64_t delay)
{
    AudioSource& source = ScriptingObjectToNativeOrRaise<AudioSource>(self);
    // The warning does not stop the call; a delayed Play still starts with its delay.
    if (delay != 0)
        LogString("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!", 0, "", __LINE__, kLogModeWarning, source.GetInstanceID());
    // The delay is handed on as negative seconds: 44100 samples give -1.0 and 22050 give -0.5. The
    // cast must come before the minus sign, because negating the unsigned count would wrap to a
    // huge positive number.
    source.Play(-static_cast<double>(delay) / 44100.0);
}
void AudioSource_Stop(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self).Stop();
}
void AudioSource_INTERNAL_CALL_Pause(ScriptingObjectPtr self)
{
    // The INTERNAL_CALL_ prefix is part of the registered script name, which the registration
    // macro builds from this function's name. Renaming the function means changing the script
    // declaration too.
    ScriptingObjectToNativeOrRaise<AudioSource>(self).Pause();
}
bool AudioSource_get_isPlaying(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioSource>(self).IsPlaying();
}
bool AudioSource_get_loop(ScriptingObjectPtr self)
{
    // The loop flag, like the other source properties here, lives in the engine object; nothing is
    // cached on the binding side.
    return ScriptingObjectToNativeOrRaise<AudioSource>(self).GetLoop();
}
void AudioSource_set_loop(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetLoop(value);
}
void AudioSource_set_playOnAwake(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetPlayOnAwake(value);
}
void AudioSource_set_spatialBlend(ScriptingObjectPtr self, float value)
{
    // Passed on as given; any limit on the blend has to come from SetSpatialBlend.
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetSpatialBlend(value);
}
bool AudioSource_get_spatializeInternal(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioSource>(self).GetSpatialize();
}
// The game's sound managers read the mute state back.
bool AudioSource_get_mute(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AudioSource>(self).GetMute();
}
void AudioSource_set_mute(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetMute(value);
}

// ---- Filters: setters store without a range check and push all parameters ----

float AudioLowPassFilter_get_cutoffFrequency(ScriptingObjectPtr self)
{
    // The low-pass cutoff has hand-written accessors because it goes through the filter's methods,
    // whereas the macro below reads and writes a field directly.
    return ScriptingObjectToNativeOrRaise<AudioLowPassFilter>(self).GetCutoffFrequency();
}
void AudioLowPassFilter_set_cutoffFrequency(ScriptingObjectPtr self, float value)
{
    ScriptingObjectToNativeOrRaise<AudioLowPassFilter>(self).SetCutoffFrequency(value);
}

// Field accessors of the filters with a plain float field per property.
#define AUDIO_FILTER_FLOAT(Class, Name, Field)                       \
    float Class##_get_##Name(ScriptingObjectPtr self)                \
    {                                                                \
        return ScriptingObjectToNativeOrRaise<Class>(self).Field;    \
    }                                                                \
    void Class##_set_##Name(ScriptingObjectPtr self, float value)    \
    {                                                                \
        Class& filter = ScriptingObjectToNativeOrRaise<Class>(self); \
        filter.Field = value;                                        \
        filter.Update();                                             \
    }

// Each line makes a getter and a setter whose names are pasted together: this one gives
// AudioLowPassFilter_get_lowpassResonanceQ and AudioLowPassFilter_set_lowpassResonanceQ.
// Registration pastes the same names, so a property added here also needs its two entries there,
// or scripts cannot reach it.
AUDIO_FILTER_FLOAT(AudioLowPassFilter, lowpassResonanceQ, m_LowpassResonanceQ)
AUDIO_FILTER_FLOAT(AudioHighPassFilter, cutoffFrequency, m_CutoffFrequency)
AUDIO_FILTER_FLOAT(AudioHighPassFilter, highpassResonanceQ, m_HighpassResonanceQ)
AUDIO_FILTER_FLOAT(AudioDistortionFilter, distortionLevel, m_DistortionLevel)
AUDIO_FILTER_FLOAT(AudioEchoFilter, decayRatio, m_DecayRatio)
AUDIO_FILTER_FLOAT(AudioEchoFilter, dryMix, m_DryMix)
AUDIO_FILTER_FLOAT(AudioEchoFilter, wetMix, m_WetMix)
AUDIO_FILTER_FLOAT(AudioChorusFilter, dryMix, m_DryMix)
AUDIO_FILTER_FLOAT(AudioChorusFilter, wetMix1, m_WetMix1)
AUDIO_FILTER_FLOAT(AudioChorusFilter, wetMix2, m_WetMix2)
AUDIO_FILTER_FLOAT(AudioChorusFilter, wetMix3, m_WetMix3)
AUDIO_FILTER_FLOAT(AudioChorusFilter, delay, m_Delay)
AUDIO_FILTER_FLOAT(AudioChorusFilter, rate, m_Rate)
AUDIO_FILTER_FLOAT(AudioChorusFilter, depth, m_Depth)
// The reverb's push re-applies its preset, so preset-controlled fields take the preset's row
// again at once unless the preset is the user one.
AUDIO_FILTER_FLOAT(AudioReverbFilter, dryLevel, m_DryLevel)
AUDIO_FILTER_FLOAT(AudioReverbFilter, room, m_Room)
AUDIO_FILTER_FLOAT(AudioReverbFilter, roomHF, m_RoomHF)
AUDIO_FILTER_FLOAT(AudioReverbFilter, decayTime, m_DecayTime)
AUDIO_FILTER_FLOAT(AudioReverbFilter, decayHFRatio, m_DecayHFRatio)
AUDIO_FILTER_FLOAT(AudioReverbFilter, reflectionsLevel, m_ReflectionsLevel)
AUDIO_FILTER_FLOAT(AudioReverbFilter, reflectionsDelay, m_ReflectionsDelay)
AUDIO_FILTER_FLOAT(AudioReverbFilter, diffusion, m_Diffusion)
AUDIO_FILTER_FLOAT(AudioReverbFilter, density, m_Density)
AUDIO_FILTER_FLOAT(AudioReverbFilter, hfReference, m_HFReference)
AUDIO_FILTER_FLOAT(AudioReverbFilter, roomLF, m_RoomLF)
AUDIO_FILTER_FLOAT(AudioReverbFilter, lfReference, m_LFReference)
#undef AUDIO_FILTER_FLOAT

// The echo delay is whole milliseconds: a fraction is dropped. Negative and not-a-number
// values give 0, values beyond the field's range its largest value.
float AudioEchoFilter_get_delay(ScriptingObjectPtr self)
{
    // A float holds whole numbers exactly only up to 16,777,216, so a larger stored delay may read
    // back rounded.
    return static_cast<float>(ScriptingObjectToNativeOrRaise<AudioEchoFilter>(self).m_Delay);
}
void AudioEchoFilter_set_delay(ScriptingObjectPtr self, float value)
{
    AudioEchoFilter& filter = ScriptingObjectToNativeOrRaise<AudioEchoFilter>(self);
    // The negated test catches not-a-number, for which every comparison is false. The upper limit
    // rounds to 4294967296 as a float, so whatever reaches the cast fits 32 bits; casting a value
    // out of range would be undefined. For example, 350.9 gives 350 and -5 gives 0.
    filter.m_Delay = !(value > 0.0f) ? 0u : value >= 4294967295.0f ? UINT32_MAX
                                                                   : static_cast<uint32_t>(value);
    filter.Update();
}

int32_t AudioReverbFilter_get_reverbPreset(ScriptingObjectPtr self)
{
    // The preset travels as a plain 32-bit integer in both directions.
    return ScriptingObjectToNativeOrRaise<AudioReverbFilter>(self).m_ReverbPreset;
}
void AudioReverbFilter_set_reverbPreset(ScriptingObjectPtr self, int32_t preset)
{
    // Goes through SetReverbPreset instead of storing the field, unlike the float properties of
    // the same filter. The number is not range-checked here.
    ScriptingObjectToNativeOrRaise<AudioReverbFilter>(self).SetReverbPreset(preset);
}

ScriptingObjectPtr AudioSource_get_outputAudioMixerGroup(ScriptingObjectPtr self)
{
    // Null here means that the source has no group assigned, not that the call failed.
    AudioMixerGroup* group = ScriptingObjectToNativeOrRaise<AudioSource>(self).GetOutputAudioMixerGroup();
    return group != nullptr ? Scripting::ScriptingWrapperFor(group) : nullptr;
}
void AudioSource_set_outputAudioMixerGroup(ScriptingObjectPtr self, ScriptingObjectPtr group)
{
    // As with the clip, the group is looked up as optional, so null can be assigned to remove the
    // routing.
    ScriptingObjectToNativeOrRaise<AudioSource>(self).SetOutputAudioMixerGroup(Scripting::OptionalOf<AudioMixerGroup>(group));
}

// ---- AudioMixer, AudioMixerGroup, AudioMixerSnapshot ----

ScriptingObjectPtr WrapperOrNull(Object* object)
{
    // Lets the mixer calls return an absent group, snapshot or mixer as a null script reference,
    // without asking for a wrapper of a null object.
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

// Converts a script string argument after passing it through Required. The result is a temporary:
// callers take c_str() from it within the same expression, so the pointer holds until that engine
// call returns and must not be kept by the callee.
EngineString RequiredText(ScriptingStringPtr text)
{
    return scripting_string_to_engine_string(Scripting::Required(text));
}

ScriptingObjectPtr AudioMixer_get_outputAudioMixerGroup(ScriptingObjectPtr self)
{
    return WrapperOrNull(ScriptingObjectToNativeOrRaise<AudioMixer>(self).GetOutputAudioMixerGroup());
}
ScriptingArrayPtr AudioMixer_FindMatchingGroups(ScriptingObjectPtr self, ScriptingStringPtr subPath)
{
    const std::vector<AudioMixerGroup*> groups = ScriptingObjectToNativeOrRaise<AudioMixer>(self).FindMatchingGroups(RequiredText(subPath).c_str());
    // The element class is looked up by assembly, namespace and name, so scripts receive a typed
    // AudioMixerGroup array with reference-sized slots. No match gives an array of length 0.
    ScriptingArrayPtr array = scripting_array_new(FindClass("ZizavEngine.AudioModule.dll", "ZizavEngine.Audio", "AudioMixerGroup"),
        static_cast<int32_t>(plat::do2rur::layout::kReferenceSize), groups.size());
    // The groups are wrapped without a null test, so this relies on FindMatchingGroups returning
    // no null entries.
    for (size_t i = 0; i < groups.size(); ++i)
        scripting_array_set_ref(array, i, Scripting::ScriptingWrapperFor(groups[i]));
    return array;
}
ScriptingObjectPtr AudioMixer_FindSnapshot(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A name that finds no snapshot comes back to the script as null, which it has to test for.
    return WrapperOrNull(ScriptingObjectToNativeOrRaise<AudioMixer>(self).FindSnapshot(RequiredText(name).c_str()));
}
void AudioMixer_TransitionToSnapshots(ScriptingObjectPtr self, ScriptingArrayPtr snapshots, ScriptingArrayPtr weights, float timeToReach)
{
    AudioMixer& mixer = ScriptingObjectToNativeOrRaise<AudioMixer>(self);
    std::vector<AudioMixerSnapshot*> chosen;
    std::vector<float> weighted;
    // Pairs are formed only as far as the shorter array goes: three snapshots with two weights
    // give two pairs, and the third snapshot is ignored. Both arrays pass through Required before
    // their lengths are read.
    const uintptr_t count = std::min(scripting_array_length(Scripting::Required(snapshots)), scripting_array_length(Scripting::Required(weights)));
    for (uintptr_t i = 0; i < count; ++i)
    {
        // An entry whose lookup gives null is still pushed. Skipping it would shift the later
        // snapshots against their weights, since the two vectors are matched by index.
        chosen.push_back(Scripting::OptionalOf<AudioMixerSnapshot>(scripting_array_get_ref(snapshots, i)));
        // Weights are values stored in the array itself, so they are read by address with a stride
        // of sizeof(float), not fetched as references. The script array must therefore hold 32-bit
        // floats.
        weighted.push_back(*static_cast<const float*>(scripting_array_element_ptr(weights, sizeof(float), i)));
    }
    mixer.TransitionToSnapshots(chosen, weighted, timeToReach);
}
bool AudioMixer_SetFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    // The mixer's answer is returned to the script, so a refused name shows up as false and not as
    // an exception.
    return ScriptingObjectToNativeOrRaise<AudioMixer>(self).SetFloat(RequiredText(name).c_str(), value);
}
bool AudioMixer_GetFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float* value)
{
    // The result is written through the pointer, which is dereferenced unconditionally, so the
    // caller must pass a valid float. The returned bool tells whether the mixer accepted the name.
    return ScriptingObjectToNativeOrRaise<AudioMixer>(self).GetFloat(RequiredText(name).c_str(), *value);
}
bool AudioMixer_ClearFloat(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return ScriptingObjectToNativeOrRaise<AudioMixer>(self).ClearFloat(RequiredText(name).c_str());
}
ScriptingObjectPtr AudioMixerGroup_get_audioMixer(ScriptingObjectPtr self)
{
    // Walks back from a group to its owning mixer; the snapshot accessor below does the same.
    return WrapperOrNull(ScriptingObjectToNativeOrRaise<AudioMixerGroup>(self).GetAudioMixer());
}
ScriptingObjectPtr AudioMixerSnapshot_get_audioMixer(ScriptingObjectPtr self)
{
    return WrapperOrNull(ScriptingObjectToNativeOrRaise<AudioMixerSnapshot>(self).GetAudioMixer());
}
void AudioMixerSnapshot_TransitionTo(ScriptingObjectPtr self, float timeToReach)
{
    // Moves to this single snapshot, while TransitionToSnapshots above blends several by weight.
    ScriptingObjectToNativeOrRaise<AudioMixerSnapshot>(self).TransitionTo(timeToReach);
}
}

// Binds each native function to the full name under which scripts declare it. The cast to an
// untyped pointer erases the signature, so the compiler cannot notice when parameters or return
// types differ from the script declaration; both sides must be changed together.
void RegisterAudioInternalCalls()
{
// Builds the script name and the function name from the same two words: AUDIO_ICALL(AudioSource,
// get_volume) registers "ZizavEngine.AudioSource::get_volume" with AudioSource_get_volume. A
// misspelt word fails to compile, as no such function exists.
#define AUDIO_ICALL(Class, Name) scripting_add_internal_call("ZizavEngine." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
// Taking the addresses instantiates the five templates for the class. The three calls that pass a
// name by pointer carry the INTERNAL_CALL_ prefix in their script names; the other two do not. It
// expands to several statements, so it must not be the unbraced body of an if.
#define AUDIO_EXTENSION_ICALLS(Class)                                                                                                                                 \
    scripting_add_internal_call("ZizavEngine." #Class "::GetNumExtensionProperties", reinterpret_cast<const void*>(&GetNumExtensionProperties<Class>));               \
    scripting_add_internal_call("ZizavEngine." #Class "::INTERNAL_CALL_ReadExtensionName", reinterpret_cast<const void*>(&ReadExtensionName<Class>));                 \
    scripting_add_internal_call("ZizavEngine." #Class "::INTERNAL_CALL_ReadExtensionPropertyName", reinterpret_cast<const void*>(&ReadExtensionPropertyName<Class>)); \
    scripting_add_internal_call("ZizavEngine." #Class "::ReadExtensionPropertyValue", reinterpret_cast<const void*>(&ReadExtensionPropertyValue<Class>));             \
    scripting_add_internal_call("ZizavEngine." #Class "::INTERNAL_CALL_ClearExtensionProperties", reinterpret_cast<const void*>(&ClearExtensionProperties<Class>))
    AUDIO_ICALL(AudioSettings, GetSpatializerPluginName);
    AUDIO_ICALL(AudioSettings, GetAmbisonicDecoderPluginName);
    AUDIO_ICALL(AudioExtensionManager, GetAudioListener);
    AUDIO_ICALL(AudioClip, get_length);
    AUDIO_ICALL(AudioClip, get_ambisonic);
    AUDIO_ICALL(AudioListener, set_volume);
    AUDIO_ICALL(AudioListener, set_pause);
    // Registers the listener's own copies of the extension calls; the source gets a separate set
    // below, because each instantiation resolves a different class.
    AUDIO_EXTENSION_ICALLS(AudioListener);
    AUDIO_ICALL(AudioSource, get_volume);
    AUDIO_ICALL(AudioSource, set_volume);
    AUDIO_ICALL(AudioSource, get_pitch);
    AUDIO_ICALL(AudioSource, set_pitch);
    AUDIO_ICALL(AudioSource, get_time);
    AUDIO_ICALL(AudioSource, set_time);
    AUDIO_ICALL(AudioSource, get_clip);
    AUDIO_ICALL(AudioSource, set_clip);
    AUDIO_ICALL(AudioSource, Play);
    AUDIO_ICALL(AudioSource, Stop);
    AUDIO_ICALL(AudioSource, INTERNAL_CALL_Pause);
    AUDIO_ICALL(AudioSource, get_isPlaying);
    AUDIO_ICALL(AudioSource, get_loop);
    AUDIO_ICALL(AudioSource, set_loop);
    AUDIO_ICALL(AudioSource, set_playOnAwake);
    AUDIO_ICALL(AudioSource, set_spatialBlend);
    AUDIO_ICALL(AudioSource, get_spatializeInternal);
    AUDIO_ICALL(AudioSource, get_mute);
    AUDIO_ICALL(AudioSource, set_mute);
    AUDIO_ICALL(AudioSource, get_outputAudioMixerGroup);
    AUDIO_ICALL(AudioSource, set_outputAudioMixerGroup);
    AUDIO_EXTENSION_ICALLS(AudioSource);
// Mixer types sit in the ZizavEngine.Audio namespace, the same one FindMatchingGroups uses for its
// class lookup. AUDIO_ICALL would register them under a name without that part.
#define AUDIO_MIXER_ICALL(Class, Name) scripting_add_internal_call("ZizavEngine.Audio." #Class "::" #Name, reinterpret_cast<const void*>(&Class##_##Name))
    AUDIO_MIXER_ICALL(AudioMixer, get_outputAudioMixerGroup);
    AUDIO_MIXER_ICALL(AudioMixer, FindMatchingGroups);
    AUDIO_MIXER_ICALL(AudioMixer, FindSnapshot);
    AUDIO_MIXER_ICALL(AudioMixer, TransitionToSnapshots);
    AUDIO_MIXER_ICALL(AudioMixer, SetFloat);
    AUDIO_MIXER_ICALL(AudioMixer, GetFloat);
    AUDIO_MIXER_ICALL(AudioMixer, ClearFloat);
    AUDIO_MIXER_ICALL(AudioMixerGroup, get_audioMixer);
    AUDIO_MIXER_ICALL(AudioMixerSnapshot, get_audioMixer);
    AUDIO_MIXER_ICALL(AudioMixerSnapshot, TransitionTo);
#undef AUDIO_MIXER_ICALL
    // The filters are back in the plain ZizavEngine namespace. Their function names come partly
    // from AUDIO_FILTER_FLOAT, so searching for one of those in full finds no definition.
    AUDIO_ICALL(AudioLowPassFilter, get_cutoffFrequency);
    AUDIO_ICALL(AudioLowPassFilter, set_cutoffFrequency);
    AUDIO_ICALL(AudioLowPassFilter, get_lowpassResonanceQ);
    AUDIO_ICALL(AudioLowPassFilter, set_lowpassResonanceQ);
    AUDIO_ICALL(AudioHighPassFilter, get_cutoffFrequency);
    AUDIO_ICALL(AudioHighPassFilter, set_cutoffFrequency);
    AUDIO_ICALL(AudioHighPassFilter, get_highpassResonanceQ);
    AUDIO_ICALL(AudioHighPassFilter, set_highpassResonanceQ);
    AUDIO_ICALL(AudioDistortionFilter, get_distortionLevel);
    AUDIO_ICALL(AudioDistortionFilter, set_distortionLevel);
    // The echo delay binds to the hand-written pair that converts to whole milliseconds, while the
    // chorus delay further down is a plain float field.
    AUDIO_ICALL(AudioEchoFilter, get_delay);
    AUDIO_ICALL(AudioEchoFilter, set_delay);
    AUDIO_ICALL(AudioEchoFilter, get_decayRatio);
    AUDIO_ICALL(AudioEchoFilter, set_decayRatio);
    AUDIO_ICALL(AudioEchoFilter, get_dryMix);
    AUDIO_ICALL(AudioEchoFilter, set_dryMix);
    AUDIO_ICALL(AudioEchoFilter, get_wetMix);
    AUDIO_ICALL(AudioEchoFilter, set_wetMix);
    AUDIO_ICALL(AudioChorusFilter, get_dryMix);
    AUDIO_ICALL(AudioChorusFilter, set_dryMix);
    AUDIO_ICALL(AudioChorusFilter, get_wetMix1);
    AUDIO_ICALL(AudioChorusFilter, set_wetMix1);
    AUDIO_ICALL(AudioChorusFilter, get_wetMix2);
    AUDIO_ICALL(AudioChorusFilter, set_wetMix2);
    AUDIO_ICALL(AudioChorusFilter, get_wetMix3);
    AUDIO_ICALL(AudioChorusFilter, set_wetMix3);
    AUDIO_ICALL(AudioChorusFilter, get_delay);
    AUDIO_ICALL(AudioChorusFilter, set_delay);
    AUDIO_ICALL(AudioChorusFilter, get_rate);
    AUDIO_ICALL(AudioChorusFilter, set_rate);
    AUDIO_ICALL(AudioChorusFilter, get_depth);
    AUDIO_ICALL(AudioChorusFilter, set_depth);
    // The preset is registered on its own because its functions are hand-written and take an
    // integer.
    AUDIO_ICALL(AudioReverbFilter, get_reverbPreset);
    AUDIO_ICALL(AudioReverbFilter, set_reverbPreset);
// Registers a getter and setter together: room gives get_room and set_room. It expands through
// AUDIO_ICALL at the point of use, so that macro must stay defined until the last reverb line.
#define AUDIO_REVERB_ICALLS(Name)               \
    AUDIO_ICALL(AudioReverbFilter, get_##Name); \
    AUDIO_ICALL(AudioReverbFilter, set_##Name)
    // These twelve names match the twelve AudioReverbFilter lines of AUDIO_FILTER_FLOAT; an entry
    // here without its line there does not compile.
    AUDIO_REVERB_ICALLS(dryLevel);
    AUDIO_REVERB_ICALLS(room);
    AUDIO_REVERB_ICALLS(roomHF);
    AUDIO_REVERB_ICALLS(decayTime);
    AUDIO_REVERB_ICALLS(decayHFRatio);
    AUDIO_REVERB_ICALLS(reflectionsLevel);
    AUDIO_REVERB_ICALLS(reflectionsDelay);
    AUDIO_REVERB_ICALLS(diffusion);
    AUDIO_REVERB_ICALLS(density);
    AUDIO_REVERB_ICALLS(hfReference);
    AUDIO_REVERB_ICALLS(roomLF);
    AUDIO_REVERB_ICALLS(lfReference);
#undef AUDIO_REVERB_ICALLS
#undef AUDIO_EXTENSION_ICALLS
#undef AUDIO_ICALL
}
