/*
 * Gives scripts the classes for playing, shaping and mixing sound, and ties their methods by name
 * to the script runtime through the DO2RUR lines. A source plays a clip and sends it to a mixer
 * group when one is set; a mixer can itself play into a group, so mixers chain. Extensions take a
 * second path: a source or listener makes the object from a type and keeps it in its own field,
 * while the manager lists source extensions and updates them. The engine enters at the Invoke
 * methods by name, so renaming one cuts that call.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

namespace ZizavEngine::Events
{
// A forward declaration is enough, as the callback aliases below are used through pointers only;
// code that calls or combines a callback needs the full template.
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The script side of audio ("ZizavEngine.AudioModule.dll"): sources, clips, the listener, the
// settings, the six filters, mixers with their groups and snapshots, and the extension layer through which spatializer and ambisonic
// decoder plug-ins would attach script objects to sources and listeners.
namespace ZizavEngine
{
namespace Audio
{
// Declared early because groups and snapshots return their mixer while the mixer in turn returns
// them; pointers break the circle.
class AudioMixer;

// A group of a mixer, into which sources and other mixers play.
class AudioMixerGroup : public Object
{
    // The base named here repeats the one in the C++ class head, as in the classes below, so a
    // change of base has to be made in both places.
    DO2RUR_CLASS(AudioMixerGroup, Object)
public:
    AudioMixer* get_audioMixer();
    DO2RUR_METHOD(get_audioMixer)
    DO2RUR_END
};

// A set of a mixer's parameter values the mixer moves to over a time.
class AudioMixerSnapshot : public Object
{
    DO2RUR_CLASS(AudioMixerSnapshot, Object)
public:
    AudioMixer* get_audioMixer();
    DO2RUR_METHOD(get_audioMixer)
    void TransitionTo(float timeToReach);
    DO2RUR_METHOD(TransitionTo)
    DO2RUR_END
};

// Groups and snapshots are found by text and handed out as objects, so a caller can keep one
// instead of searching again at each use. The mixer's own output is a group as well, which is how
// one mixer feeds another.
class AudioMixer : public Object
{
    DO2RUR_CLASS(AudioMixer, Object)
public:
    AudioMixerGroup* get_outputAudioMixerGroup();
    DO2RUR_METHOD(get_outputAudioMixerGroup)
    // The groups whose path from the master group ("Master/Music") holds the text.
    plat::do2rur::Array<AudioMixerGroup*>* FindMatchingGroups(System::String* subPath);
    // The text may stand anywhere in the path, so one search can give several groups: "Music" fits
    // "Master/Music", while "Master" fits that group and every other one beneath the master.
    DO2RUR_METHOD(FindMatchingGroups)
    AudioMixerSnapshot* FindSnapshot(System::String* name);
    DO2RUR_METHOD(FindSnapshot)
    // Moves to the weighted mean of the snapshots' values.
    void TransitionToSnapshots(plat::do2rur::Array<AudioMixerSnapshot*>* snapshots, plat::do2rur::Array<float>* weights, float timeToReach);
    DO2RUR_METHOD(TransitionToSnapshots)
    // Exposed parameters by name; false for a name the mixer does not expose.
    bool SetFloat(System::String* name, float value);
    DO2RUR_METHOD(SetFloat)
    bool GetFloat(System::String* name, float* value);
    // The number comes back through the pointer because the return value is taken by the found
    // flag; test the flag before using the number.
    DO2RUR_METHOD(GetFloat)
    bool ClearFloat(System::String* name);
    DO2RUR_METHOD(ClearFloat)
    DO2RUR_END
};
}

// The callbacks of clips and settings, as typed callables: combining calls them in order.
using PCMReaderCallback = Events::ZizavAction<plat::do2rur::Array<float>*>;
using PCMSetPositionCallback = Events::ZizavAction<std::int32_t>;
using AudioConfigurationChangeHandler = Events::ZizavAction<bool>;

// The extension classes point to a source or a listener, and those point back to their extensions,
// so both names must be known before either side is defined.
class AudioSource;
class AudioListener;

// A clip's samples can come from script code: one private field holds a callable that takes an
// array of floats, the other a callable that takes a 32-bit position. The two Invoke methods are
// the engine's way in to them.
class AudioClip : public Object
{
    DO2RUR_CLASS(AudioClip, Object)
public:
    float get_length();
    DO2RUR_METHOD(get_length)
    bool get_ambisonic();
    DO2RUR_METHOD(get_ambisonic)
    // Called by the engine by name; the callbacks fill or seek the samples.
    void InvokePCMReaderCallback_Internal(plat::do2rur::Array<float>* data);
    DO2RUR_METHOD(InvokePCMReaderCallback_Internal)
    void InvokePCMSetPositionCallback_Internal(std::int32_t position);
    DO2RUR_METHOD(InvokePCMSetPositionCallback_Internal)
    DO2RUR_FIELD(Private, PCMReaderCallback*, m_PCMReaderCallback)
    DO2RUR_FIELD(Private, PCMSetPositionCallback*, m_PCMSetPositionCallback)
    DO2RUR_END
};

// What a spatializer or ambisonic-decoder plug-in attaches to a source; the members do nothing
// here and are the plug-in's to replace.
class AudioSourceExtension : public ScriptableObject
{
    DO2RUR_CLASS(AudioSourceExtension, ScriptableObject)
public:
    // Empty bodies rather than pure virtual methods let a plug-in's class replace just the calls
    // it needs, and let the base class itself be created.
    virtual void WriteExtensionProperty(PropertyName, float) {}
    DO2RUR_METHOD(WriteExtensionProperty)
    virtual void Play() {}
    DO2RUR_METHOD(Play)
    virtual void Stop() {}
    DO2RUR_METHOD(Stop)
    virtual void ExtensionUpdate() {}
    DO2RUR_METHOD(ExtensionUpdate)
    void Ctor() { m_ExtensionManagerUpdateIndex = -1; }
    // A new extension starts at -1, which cannot be a position in a list, whereas 0 would read as
    // the first one. Ctor is an ordinary non-virtual method: a subclass that declares its own Ctor
    // hides this one and has to call it to get the -1.
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, AudioSource*, audioSource)
    DO2RUR_FIELD(Public, std::int32_t, m_ExtensionManagerUpdateIndex)
    DO2RUR_END
};

// Unlike a source's extension it has no Play, no Stop and no update index, since the manager's add
// and remove calls take source extensions only.
class AudioListenerExtension : public ScriptableObject
{
    DO2RUR_CLASS(AudioListenerExtension, ScriptableObject)
public:
    virtual void WriteExtensionProperty(PropertyName, float) {}
    DO2RUR_METHOD(WriteExtensionProperty)
    virtual void ExtensionUpdate() {}
    DO2RUR_METHOD(ExtensionUpdate)
    DO2RUR_FIELD(Public, AudioListener*, audioListener)
    DO2RUR_END
};

// Has one field for a spatializer extension and another for an ambisonic one, so a source can
// carry both at once without either replacing the other.
class AudioSource : public Behaviour
{
    DO2RUR_CLASS(AudioSource, Behaviour)
public:
    float get_volume();
    DO2RUR_METHOD(get_volume)
    void set_volume(float value);
    DO2RUR_METHOD(set_volume)
    float get_pitch();
    DO2RUR_METHOD(get_pitch)
    void set_pitch(float value);
    DO2RUR_METHOD(set_pitch)
    float get_time();
    DO2RUR_METHOD(get_time)
    void set_time(float value);
    DO2RUR_METHOD(set_time)
    AudioClip* get_clip();
    DO2RUR_METHOD(get_clip)
    void set_clip(AudioClip* value);
    DO2RUR_METHOD(set_clip)
    bool get_isPlaying();
    DO2RUR_METHOD(get_isPlaying)
    bool get_loop();
    DO2RUR_METHOD(get_loop)
    void set_loop(bool value);
    DO2RUR_METHOD(set_loop)
    void set_playOnAwake(bool value);
    DO2RUR_METHOD(set_playOnAwake)
    void set_spatialBlend(float value);
    DO2RUR_METHOD(set_spatialBlend)
    bool get_mute();
    DO2RUR_METHOD(get_mute)
    void set_mute(bool value);
    DO2RUR_METHOD(set_mute)
    bool get_spatializeInternal();
    DO2RUR_METHOD(get_spatializeInternal)
    Audio::AudioMixerGroup* get_outputAudioMixerGroup();
    DO2RUR_METHOD(get_outputAudioMixerGroup)
    void set_outputAudioMixerGroup(Audio::AudioMixerGroup* value);
    DO2RUR_METHOD(set_outputAudioMixerGroup)
    bool get_spatialize() { return get_spatializeInternal(); }
    // Answers straight from get_spatializeInternal, so the two names cannot disagree.
    DO2RUR_METHOD(get_spatialize)

    // Plays now; the delay form counts samples at 44,100 Hz.
    void Play() { Play(0); }
    // Play is overloaded, so each registration spells out the member-pointer type; a bare
    // &AudioSource::Play would be ambiguous.
    DO2RUR_METHOD_AS(Play, void (AudioSource::*)())
    void Play(std::uint64_t delay);
    // A delay of 22,050 is half a second and 88,200 is two seconds. The count is unsigned, so a
    // negative argument does not mean "earlier": -1 turns into the largest 64-bit value.
    DO2RUR_METHOD_AS(Play, void (AudioSource::*)(std::uint64_t))
    void Stop();
    DO2RUR_METHOD(Stop)
    void Pause() { INTERNAL_CALL_Pause(this); }
    // A shell over the static form below, which takes the source as an explicit first argument in
    // place of the hidden one.
    DO2RUR_METHOD(Pause)
    static void INTERNAL_CALL_Pause(AudioSource* self);
    DO2RUR_METHOD(INTERNAL_CALL_Pause)

    // A one-shot 3D sound at a position on a game object of its own (named kOneShotName),
    // destroyed after the clip.
    static constexpr const char* kOneShotName = "One shot audio";
    static void PlayClipAtPoint(AudioClip* clip, Vector3 position) { PlayClipAtPoint(clip, position, 1.0f); }
    // The form without a volume plays at 1.0. Being static, these overloads are picked by a plain
    // function-pointer type, not by a member pointer as for Play.
    DO2RUR_METHOD_AS(PlayClipAtPoint, void (*)(AudioClip*, Vector3))
    static void PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume);
    // Nothing is returned, so a caller has no handle to stop, move or fade the sound once it is
    // started; use a source of your own when that is needed.
    DO2RUR_METHOD_AS(PlayClipAtPoint, void (*)(AudioClip*, Vector3, float))

    std::int32_t GetNumExtensionProperties();
    DO2RUR_METHOD(GetNumExtensionProperties)
    PropertyName ReadExtensionName(std::int32_t index);
    // The three read methods take the same kind of index: the extension's name, the property's
    // name and the property's value read at one index make up one entry.
    DO2RUR_METHOD(ReadExtensionName)
    static void INTERNAL_CALL_ReadExtensionName(AudioSource* self, std::int32_t index, PropertyName* value);
    // The static form writes the name through its last argument, while the member above returns it
    // by value; the same pairing is used for the property name.
    DO2RUR_METHOD(INTERNAL_CALL_ReadExtensionName)
    PropertyName ReadExtensionPropertyName(std::int32_t index);
    DO2RUR_METHOD(ReadExtensionPropertyName)
    static void INTERNAL_CALL_ReadExtensionPropertyName(AudioSource* self, std::int32_t index, PropertyName* value);
    DO2RUR_METHOD(INTERNAL_CALL_ReadExtensionPropertyName)
    float ReadExtensionPropertyValue(std::int32_t index);
    DO2RUR_METHOD(ReadExtensionPropertyValue)
    void ClearExtensionProperties(PropertyName extensionName);
    DO2RUR_METHOD(ClearExtensionProperties)
    static void INTERNAL_CALL_ClearExtensionProperties(AudioSource* self, PropertyName* extensionName);
    // Clearing goes by the extension's name and not by an index, and here the name is passed by
    // address. Do not carry an index or a count read earlier across a clear.
    DO2RUR_METHOD(INTERNAL_CALL_ClearExtensionProperties)

    // Creates the extension of the type when the source has none (kept only when it is a
    // source extension); returns the source's extension.
    AudioSourceExtension* AddSpatializerExtension(System::Type* extensionType);
    // A filled field wins over the type asked for: with an extension of one type in place, a call
    // for another type makes nothing and returns the object already there. Test the result for
    // null, as a type that is not a source extension is not kept.
    DO2RUR_METHOD(AddSpatializerExtension)
    AudioSourceExtension* AddAmbisonicExtension(System::Type* extensionType);
    DO2RUR_METHOD(AddAmbisonicExtension)

    DO2RUR_FIELD(Internal, AudioSourceExtension*, spatializerExtension)
    DO2RUR_FIELD(Internal, AudioSourceExtension*, ambisonicExtension)
    DO2RUR_END
};

// Volume and pause are static, so they are set without a listener object at hand, while the
// extension properties belong to one listener.
class AudioListener : public Behaviour
{
    DO2RUR_CLASS(AudioListener, Behaviour)
public:
    static void set_volume(float value);
    DO2RUR_METHOD(set_volume)
    static void set_pause(bool value);
    DO2RUR_METHOD(set_pause)

    std::int32_t GetNumExtensionProperties();
    DO2RUR_METHOD(GetNumExtensionProperties)
    PropertyName ReadExtensionName(std::int32_t index);
    DO2RUR_METHOD(ReadExtensionName)
    static void INTERNAL_CALL_ReadExtensionName(AudioListener* self, std::int32_t index, PropertyName* value);
    DO2RUR_METHOD(INTERNAL_CALL_ReadExtensionName)
    PropertyName ReadExtensionPropertyName(std::int32_t index);
    DO2RUR_METHOD(ReadExtensionPropertyName)
    static void INTERNAL_CALL_ReadExtensionPropertyName(AudioListener* self, std::int32_t index, PropertyName* value);
    DO2RUR_METHOD(INTERNAL_CALL_ReadExtensionPropertyName)
    float ReadExtensionPropertyValue(std::int32_t index);
    DO2RUR_METHOD(ReadExtensionPropertyValue)
    void ClearExtensionProperties(PropertyName extensionName);
    DO2RUR_METHOD(ClearExtensionProperties)
    static void INTERNAL_CALL_ClearExtensionProperties(AudioListener* self, PropertyName* extensionName);
    DO2RUR_METHOD(INTERNAL_CALL_ClearExtensionProperties)

    AudioListenerExtension* AddExtension(System::Type* extensionType);
    // A listener has a single extension field, so there is one Add method here where a source has
    // two.
    DO2RUR_METHOD(AddExtension)

    DO2RUR_FIELD(Internal, AudioListenerExtension*, spatializerExtension)
    DO2RUR_END
};

// OnAudioConfigurationChanged returns a reference to the handler pointer itself, so a caller
// subscribes by assigning through it. Assigning a combined callable keeps the handlers already
// there; assigning a lone one drops them.
class AudioSettings : public System::Object
{
    DO2RUR_CLASS(AudioSettings, System::Object)
public:
    static System::String* GetSpatializerPluginName();
    DO2RUR_METHOD(GetSpatializerPluginName)
    static System::String* GetAmbisonicDecoderPluginName();
    DO2RUR_METHOD(GetAmbisonicDecoderPluginName)

    // The configuration-change handler; nothing subscribes to it by default.
    static AudioConfigurationChangeHandler*& OnAudioConfigurationChanged();

    // Called by the engine by name.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    DO2RUR_METHOD(InvokeOnAudioConfigurationChanged)
    static void InvokeOnAudioManagerUpdate();
    DO2RUR_METHOD(InvokeOnAudioManagerUpdate)
    static void InvokeOnAudioSourcePlay(AudioSource* source);
    // Receives the source that is starting, so work that must be done for one source at play time
    // can be hung here, apart from the update call above, which names no source.
    DO2RUR_METHOD(InvokeOnAudioSourcePlay)
    DO2RUR_END
};

// Names the extension class of one plug-in: the plug-in's name, and the class by namespace,
// type name and assembly; the class is looked up once.
class AudioExtensionDefinition : public System::Object
{
    DO2RUR_CLASS(AudioExtensionDefinition, System::Object)
public:
    System::Type* GetExtensionType();
    // extensionType keeps the class once it is found, so the namespace, type name and assembly
    // name must be set before the first call; changing them afterwards does not change the answer.
    DO2RUR_METHOD(GetExtensionType)
    DO2RUR_FIELD(Public, PropertyName, extensionName)
    DO2RUR_FIELD(Public, System::String*, extensionNamespace)
    DO2RUR_FIELD(Public, System::String*, extensionTypeName)
    DO2RUR_FIELD(Public, System::String*, extensionAssemblyName)
    DO2RUR_FIELD(Private, System::Type*, extensionType)
    DO2RUR_END
};

// Keeps the extensions of playing sources updated and stops those whose source stopped. No
// plug-in definitions are registered in this player, so the lists stay empty.
class AudioExtensionManager : public System::Object
{
    DO2RUR_CLASS(AudioExtensionManager, System::Object)
public:
    static AudioListener* GetAudioListener();
    DO2RUR_METHOD(GetAudioListener)
    static AudioSourceExtension* AddSpatializerExtension(AudioSource* source);
    // Two overloads share this name and differ in both argument and result: a source gives a
    // source extension, a listener a listener extension. The cast picks the one to register.
    DO2RUR_METHOD_AS(AddSpatializerExtension, AudioSourceExtension* (*)(AudioSource*))
    static AudioSourceExtension* AddAmbisonicDecoderExtension(AudioSource* source);
    // Exists for sources only, in line with the listener having no ambisonic field.
    DO2RUR_METHOD(AddAmbisonicDecoderExtension)
    static AudioListenerExtension* AddSpatializerExtension(AudioListener* listener);
    DO2RUR_METHOD_AS(AddSpatializerExtension, AudioListenerExtension* (*)(AudioListener*))
    static void AddExtensionToManager(AudioSourceExtension* extension);
    DO2RUR_METHOD(AddExtensionToManager)
    static void RemoveExtensionFromManager(AudioSourceExtension* extension);
    DO2RUR_METHOD(RemoveExtensionFromManager)
    static void Update();
    DO2RUR_METHOD(Update)
    // The extensions listed for updates, in list order.
    static std::int32_t GetListedCount();
    // Valid positions run from 0 to GetListedCount() - 1. Neither of these two has a DO2RUR_METHOD
    // line, unlike the manager's other methods.
    static AudioSourceExtension* GetListed(std::int32_t index);
    DO2RUR_END
};

// The filters share no base beyond Behaviour, so code that treats several alike must still name
// each class, even where a property such as cutoffFrequency has the same name in two of them.
class AudioLowPassFilter : public Behaviour
{
    DO2RUR_CLASS(AudioLowPassFilter, Behaviour)
public:
    float get_cutoffFrequency();
    DO2RUR_METHOD(get_cutoffFrequency)
    void set_cutoffFrequency(float value);
    DO2RUR_METHOD(set_cutoffFrequency)
    float get_lowpassResonanceQ();
    DO2RUR_METHOD(get_lowpassResonanceQ)
    void set_lowpassResonanceQ(float value);
    DO2RUR_METHOD(set_lowpassResonanceQ)
    DO2RUR_END
};

// Mirrors the low-pass filter except for the resonance property, whose name carries the filter's
// kind; the two are not interchangeable by name.
class AudioHighPassFilter : public Behaviour
{
    DO2RUR_CLASS(AudioHighPassFilter, Behaviour)
public:
    float get_cutoffFrequency();
    DO2RUR_METHOD(get_cutoffFrequency)
    void set_cutoffFrequency(float value);
    DO2RUR_METHOD(set_cutoffFrequency)
    float get_highpassResonanceQ();
    DO2RUR_METHOD(get_highpassResonanceQ)
    void set_highpassResonanceQ(float value);
    DO2RUR_METHOD(set_highpassResonanceQ)
    DO2RUR_END
};

class AudioDistortionFilter : public Behaviour
{
    DO2RUR_CLASS(AudioDistortionFilter, Behaviour)
public:
    float get_distortionLevel();
    DO2RUR_METHOD(get_distortionLevel)
    void set_distortionLevel(float value);
    DO2RUR_METHOD(set_distortionLevel)
    DO2RUR_END
};

// The dry mix is the level of the untouched sound and the wet mix that of the echoes; they are
// separate values, so raising one does not lower the other.
class AudioEchoFilter : public Behaviour
{
    DO2RUR_CLASS(AudioEchoFilter, Behaviour)
public:
    float get_delay();
    DO2RUR_METHOD(get_delay)
    void set_delay(float value);
    DO2RUR_METHOD(set_delay)
    float get_decayRatio();
    DO2RUR_METHOD(get_decayRatio)
    void set_decayRatio(float value);
    DO2RUR_METHOD(set_decayRatio)
    float get_dryMix();
    DO2RUR_METHOD(get_dryMix)
    void set_dryMix(float value);
    DO2RUR_METHOD(set_dryMix)
    float get_wetMix();
    DO2RUR_METHOD(get_wetMix)
    void set_wetMix(float value);
    DO2RUR_METHOD(set_wetMix)
    DO2RUR_END
};

// One dry level stands against three wet levels, each with its own pair of accessors, so silencing
// the effect while keeping the sound means setting all three wet levels to zero.
class AudioChorusFilter : public Behaviour
{
    DO2RUR_CLASS(AudioChorusFilter, Behaviour)
public:
    float get_dryMix();
    DO2RUR_METHOD(get_dryMix)
    void set_dryMix(float value);
    DO2RUR_METHOD(set_dryMix)
    float get_wetMix1();
    DO2RUR_METHOD(get_wetMix1)
    void set_wetMix1(float value);
    DO2RUR_METHOD(set_wetMix1)
    float get_wetMix2();
    DO2RUR_METHOD(get_wetMix2)
    void set_wetMix2(float value);
    DO2RUR_METHOD(set_wetMix2)
    float get_wetMix3();
    DO2RUR_METHOD(get_wetMix3)
    void set_wetMix3(float value);
    DO2RUR_METHOD(set_wetMix3)
    float get_delay();
    DO2RUR_METHOD(get_delay)
    void set_delay(float value);
    DO2RUR_METHOD(set_delay)
    float get_rate();
    DO2RUR_METHOD(get_rate)
    void set_rate(float value);
    DO2RUR_METHOD(set_rate)
    float get_depth();
    DO2RUR_METHOD(get_depth)
    void set_depth(float value);
    DO2RUR_METHOD(set_depth)
    DO2RUR_END
};

class AudioReverbFilter : public Behaviour
{
    DO2RUR_CLASS(AudioReverbFilter, Behaviour)
public:
    // An AudioReverbPreset value: 0 .. 26 the preset rows, 27 user, 28 off.
    std::int32_t get_reverbPreset();
    DO2RUR_METHOD(get_reverbPreset)
    void set_reverbPreset(std::int32_t value);
    // The preset is a plain 32-bit number, so the compiler does not stop a value outside 0 to 28;
    // convert from the enum instead of writing numbers.
    DO2RUR_METHOD(set_reverbPreset)
    float get_dryLevel();
    DO2RUR_METHOD(get_dryLevel)
    void set_dryLevel(float value);
    DO2RUR_METHOD(set_dryLevel)
    float get_room();
    DO2RUR_METHOD(get_room)
    void set_room(float value);
    DO2RUR_METHOD(set_room)
    float get_roomHF();
    DO2RUR_METHOD(get_roomHF)
    void set_roomHF(float value);
    DO2RUR_METHOD(set_roomHF)
    float get_decayTime();
    DO2RUR_METHOD(get_decayTime)
    void set_decayTime(float value);
    DO2RUR_METHOD(set_decayTime)
    float get_decayHFRatio();
    DO2RUR_METHOD(get_decayHFRatio)
    void set_decayHFRatio(float value);
    DO2RUR_METHOD(set_decayHFRatio)
    float get_reflectionsLevel();
    DO2RUR_METHOD(get_reflectionsLevel)
    void set_reflectionsLevel(float value);
    DO2RUR_METHOD(set_reflectionsLevel)
    float get_reflectionsDelay();
    DO2RUR_METHOD(get_reflectionsDelay)
    void set_reflectionsDelay(float value);
    DO2RUR_METHOD(set_reflectionsDelay)
    float get_diffusion();
    DO2RUR_METHOD(get_diffusion)
    void set_diffusion(float value);
    DO2RUR_METHOD(set_diffusion)
    float get_density();
    DO2RUR_METHOD(get_density)
    void set_density(float value);
    DO2RUR_METHOD(set_density)
    float get_hfReference();
    DO2RUR_METHOD(get_hfReference)
    void set_hfReference(float value);
    DO2RUR_METHOD(set_hfReference)
    float get_roomLF();
    DO2RUR_METHOD(get_roomLF)
    void set_roomLF(float value);
    DO2RUR_METHOD(set_roomLF)
    float get_lfReference();
    DO2RUR_METHOD(get_lfReference)
    void set_lfReference(float value);
    DO2RUR_METHOD(set_lfReference)
    DO2RUR_END
};
}

// Registers "ZizavEngine.AudioModule.dll" after the core module; later calls do nothing.
void RegisterZizavEngineAudioModule();
