/*
 * Implements the script-side audio classes: property and mixer calls are handed on to engine
 * functions found by name, while spatializer and ambisonic extensions are managed here. When a
 * source starts to play, InvokeOnAudioSourcePlay finds or creates its extensions and
 * AddExtensionToManager lists them. Update, reached through InvokeOnAudioManagerUpdate, runs the
 * listener's extension and the listed source extensions, and gradually drops those whose source no
 * longer plays. The lists, cached names and cursor live in one state object shared by the
 * manager's methods. RegisterZizavEngineAudioModule registers the classes with the runtime, after
 * the core module.
 */
#include "Scripts/Engine/modules/AudioModule.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/playables/AudioPlayables.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/PropertyCalls.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

#include <string>

namespace ZizavEngine
{
namespace
{
// True for a live engine object (a destroyed one compares equal to null).
bool IsLiveObject(const Object* object)
{
    // A script object can outlive its engine object, so both pointers are tested, the outer one
    // first because GetCachedPtr is called through it.
    return object != nullptr && object->GetCachedPtr() != nullptr;
}

// Passes null through as null, so NewExtension treats a definition whose type could not be found
// like one whose type does not fit.
Do2rurClass* ClassOfType(System::Type* type)
{
    return type != nullptr ? do2rur_class_from_system_type(type) : nullptr;
}

// A new script data object of the type, made as CreateInstance makes one (with its engine
// object), when the type derives from Base; else null. The type is checked first, so that no
// object of another type is made only to be dropped.
template<class Base>
Base* NewExtension(System::Type* type)
{
    Do2rurClass* klass = ClassOfType(type);
    // The static_cast below checks nothing at run time, so this test is what rules out a type that
    // does not derive from Base.
    if (klass == nullptr || !do2rur_class_is_subclass_of(klass, Base::StaticClass(), 0))
        return nullptr;
    return static_cast<Base*>(ScriptableObject::CreateInstance(type));
}

// The extension manager's lists and names, in one script object the collector keeps alive.
class AudioExtensionManagerState : public System::Object
{
    DO2RUR_CLASS(AudioExtensionManagerState, System::Object)
public:
    // Definitions are matched by their extensionName.id. In sourceExtensionsToUpdate only the
    // first sourceExtensionCount slots are in use and the rest are spare; nextStopIndex is the
    // slot Update examines next, kept from one update to the following one. The three PropertyName
    // fields hold cached identifiers, with id 0 meaning not yet computed.
    DO2RUR_FIELD(Public, plat::do2rur::Array<AudioExtensionDefinition*>*, sourceSpatializerDefinitions)
    DO2RUR_FIELD(Public, plat::do2rur::Array<AudioExtensionDefinition*>*, sourceAmbisonicDefinitions)
    DO2RUR_FIELD(Public, plat::do2rur::Array<AudioExtensionDefinition*>*, listenerSpatializerDefinitions)
    DO2RUR_FIELD(Public, plat::do2rur::Array<AudioSourceExtension*>*, sourceExtensionsToUpdate)
    DO2RUR_FIELD(Public, std::int32_t, sourceExtensionCount)
    DO2RUR_FIELD(Public, std::int32_t, nextStopIndex)
    DO2RUR_FIELD(Public, bool, builtinDefinitionsRegistered)
    DO2RUR_FIELD(Public, PropertyName, spatializerName)
    DO2RUR_FIELD(Public, PropertyName, spatializerExtensionName)
    DO2RUR_FIELD(Public, PropertyName, listenerSpatializerExtensionName)
    DO2RUR_END
};

// Builds the state on the first call and returns the same object afterwards. Callers may keep the
// reference for the length of a method, as the manager's methods do, but the object itself is
// reached through the handle on each call.
AudioExtensionManagerState& ManagerState()
{
    static std::uint32_t handle = 0;
    // Handle 0 doubles as the mark for "not made yet".
    if (handle == 0)
    {
        auto* state = plat::do2rur::New<AudioExtensionManagerState>();
        state->sourceSpatializerDefinitions = plat::do2rur::NewArray<AudioExtensionDefinition*>(0);
        state->sourceAmbisonicDefinitions = plat::do2rur::NewArray<AudioExtensionDefinition*>(0);
        state->listenerSpatializerDefinitions = plat::do2rur::NewArray<AudioExtensionDefinition*>(0);
        // The starting capacity must not be zero: AddExtensionToManager grows the array by
        // doubling the count, and twice zero would leave no room.
        state->sourceExtensionsToUpdate = plat::do2rur::NewArray<AudioSourceExtension*>(4);
        // The collector does not look into a C++ static, so the handle is what keeps the state,
        // and through it the arrays and listed extensions, from being collected.
        handle = do2rur_gchandle_new(state, 0);
    }
    return *static_cast<AudioExtensionManagerState*>(do2rur_gchandle_get_target(handle));
}

// The built-in definitions: this player has none to register.
void RegisterBuiltinDefinitions()
{
    // Setting the flag is the whole effect: the methods that search or update test it first, so
    // this runs once.
    ManagerState().builtinDefinitionsRegistered = true;
}

// A script property name's identifier: the text's hash, 0 for the empty text.
PropertyName PropertyNameOf(System::String* text)
{
    PropertyName name {0};
    if (text == nullptr || text->get_Length() == 0)
        return name;
    // This is the 32-bit FNV-1a hash over the UTF-8 bytes: each byte is xored in, then the sum is
    // multiplied, wrapping around in unsigned arithmetic. The cast to unsigned char keeps bytes
    // above 127 from being sign-extended, which would change the upper bits of the hash.
    std::uint32_t hash = 2166136261u;
    for (char c : text->ToUtf8())
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Identifier 0 is kept for null or empty text, so a text that happens to hash to 0 gets 1
    // instead. The cast only reinterprets the bits, so an identifier may be negative.
    name.id = static_cast<std::int32_t>(hash == 0 ? 1 : hash);
    return name;
}

// Hands the owner's stored properties of the extension's name to it, then drops them.
template<class Owner, class Extension>
void WriteExtensionProperties(Owner* owner, Extension* extension, PropertyName& cachedName, System::String* extensionName)
{
    // The name is hashed only while the cached identifier is still 0; later calls with the same
    // cache field reuse it. The caller passes the field of the shared state that holds it.
    if (cachedName.id == 0)
        cachedName = PropertyNameOf(extensionName);
    // An owner may hold properties for several extensions, so each entry's extension name is
    // compared. With three entries whose names have the ids 7, 9 and 7 and a cached id of 7,
    // entries 0 and 2 are handed over and entry 1 is left alone.
    for (std::int32_t i = 0; i < owner->GetNumExtensionProperties(); ++i)
        if (owner->ReadExtensionName(i).id == cachedName.id)
            extension->WriteExtensionProperty(owner->ReadExtensionPropertyName(i), owner->ReadExtensionPropertyValue(i));
    // Clearing comes after the loop because the entries are read by index; clearing inside it
    // could shift the ones not yet read.
    owner->ClearExtensionProperties(cachedName);
}
}

// ---- AudioClip ----

ZIZAV_PROPERTY_GETTER(AudioClip, float, length)
ZIZAV_PROPERTY_GETTER(AudioClip, bool, ambisonic)

void AudioClip::InvokePCMReaderCallback_Internal(plat::do2rur::Array<float>* data)
{
    // A clip without a reader callback is left alone, and the data array is then not touched here.
    // With one, the callback gets the array itself and can fill it in place.
    if (m_PCMReaderCallback != nullptr)
        m_PCMReaderCallback->Invoke(data);
}

// Counterpart of the reader callback: reports a position to the script, and does nothing when no
// callback was set.
void AudioClip::InvokePCMSetPositionCallback_Internal(std::int32_t position)
{
    if (m_PCMSetPositionCallback != nullptr)
        m_PCMSetPositionCallback->Invoke(position);
}

// ---- AudioSource ----

ZIZAV_PROPERTY_GETTER(AudioSource, float, volume)
ZIZAV_PROPERTY_SETTER(AudioSource, float, volume)
ZIZAV_PROPERTY_GETTER(AudioSource, float, pitch)
ZIZAV_PROPERTY_SETTER(AudioSource, float, pitch)
ZIZAV_PROPERTY_GETTER(AudioSource, float, time)
ZIZAV_PROPERTY_SETTER(AudioSource, float, time)
ZIZAV_PROPERTY_GETTER(AudioSource, AudioClip*, clip)
ZIZAV_PROPERTY_SETTER(AudioSource, AudioClip*, clip)
ZIZAV_PROPERTY_GETTER(AudioSource, bool, isPlaying)
ZIZAV_PROPERTY_GETTER(AudioSource, bool, loop)
ZIZAV_PROPERTY_SETTER(AudioSource, bool, loop)
ZIZAV_PROPERTY_SETTER(AudioSource, bool, playOnAwake)
ZIZAV_PROPERTY_SETTER(AudioSource, float, spatialBlend)
ZIZAV_PROPERTY_GETTER(AudioSource, bool, mute)
ZIZAV_PROPERTY_SETTER(AudioSource, bool, mute)
ZIZAV_PROPERTY_GETTER(AudioSource, Audio::AudioMixerGroup*, outputAudioMixerGroup)
ZIZAV_PROPERTY_SETTER(AudioSource, Audio::AudioMixerGroup*, outputAudioMixerGroup)

// ---- AudioMixer, AudioMixerGroup, AudioMixerSnapshot ----

namespace Audio
{
// The mixer methods from here on share one pattern: DO2RUR_ICALL provides a local icall with the
// given signature for the engine function of that name, and the arguments go on unchanged. The C++
// signature and the name string must agree with what the engine registers, since the compiler
// cannot check either against it.
AudioMixer* AudioMixerGroup::get_audioMixer()
{
    DO2RUR_ICALL(AudioMixer * (*)(AudioMixerGroup*), "ZizavEngine.Audio.AudioMixerGroup::get_audioMixer");
    return icall(this);
}

AudioMixer* AudioMixerSnapshot::get_audioMixer()
{
    DO2RUR_ICALL(AudioMixer * (*)(AudioMixerSnapshot*), "ZizavEngine.Audio.AudioMixerSnapshot::get_audioMixer");
    return icall(this);
}

void AudioMixerSnapshot::TransitionTo(float timeToReach)
{
    DO2RUR_ICALL(void (*)(AudioMixerSnapshot*, float), "ZizavEngine.Audio.AudioMixerSnapshot::TransitionTo");
    icall(this, timeToReach);
}

AudioMixerGroup* AudioMixer::get_outputAudioMixerGroup()
{
    DO2RUR_ICALL(AudioMixerGroup * (*)(AudioMixer*), "ZizavEngine.Audio.AudioMixer::get_outputAudioMixerGroup");
    return icall(this);
}

// The sub-path is not examined here, so matching, and what comes back when nothing matches, is
// decided by the engine function.
plat::do2rur::Array<AudioMixerGroup*>* AudioMixer::FindMatchingGroups(System::String* subPath)
{
    DO2RUR_ICALL(plat::do2rur::Array<AudioMixerGroup*> * (*)(AudioMixer*, System::String*), "ZizavEngine.Audio.AudioMixer::FindMatchingGroups");
    return icall(this, subPath);
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(System::String* name)
{
    DO2RUR_ICALL(AudioMixerSnapshot * (*)(AudioMixer*, System::String*), "ZizavEngine.Audio.AudioMixer::FindSnapshot");
    return icall(this, name);
}

// Snapshots and weights travel as two separate arrays; their lengths are not compared here before
// the call.
void AudioMixer::TransitionToSnapshots(plat::do2rur::Array<AudioMixerSnapshot*>* snapshots, plat::do2rur::Array<float>* weights, float timeToReach)
{
    DO2RUR_ICALL(void (*)(AudioMixer*, plat::do2rur::Array<AudioMixerSnapshot*>*, plat::do2rur::Array<float>*, float), "ZizavEngine.Audio.AudioMixer::TransitionToSnapshots");
    icall(this, snapshots, weights, timeToReach);
}

bool AudioMixer::SetFloat(System::String* name, float value)
{
    DO2RUR_ICALL(bool (*)(AudioMixer*, System::String*, float), "ZizavEngine.Audio.AudioMixer::SetFloat");
    return icall(this, name, value);
}

// The value comes back through the pointer and the bool is the engine's own result. Nothing is
// written to *value on this side, so a caller that needs a defined value whatever the result
// should set it beforehand.
bool AudioMixer::GetFloat(System::String* name, float* value)
{
    DO2RUR_ICALL(bool (*)(AudioMixer*, System::String*, float*), "ZizavEngine.Audio.AudioMixer::GetFloat");
    return icall(this, name, value);
}

bool AudioMixer::ClearFloat(System::String* name)
{
    DO2RUR_ICALL(bool (*)(AudioMixer*, System::String*), "ZizavEngine.Audio.AudioMixer::ClearFloat");
    return icall(this, name);
}
}
ZIZAV_PROPERTY_GETTER(AudioSource, bool, spatializeInternal)

void AudioSource::Play(std::uint64_t delay)
{
    DO2RUR_ICALL(void (*)(AudioSource*, std::uint64_t), "ZizavEngine.AudioSource::Play");
    icall(this, delay);
}

void AudioSource::Stop()
{
    DO2RUR_ICALL(void (*)(AudioSource*), "ZizavEngine.AudioSource::Stop");
    icall(this);
}

// A static form that takes the source as a plain argument, so the engine function receives self
// exactly as given.
void AudioSource::INTERNAL_CALL_Pause(AudioSource* self)
{
    DO2RUR_ICALL(void (*)(AudioSource*), "ZizavEngine.AudioSource::INTERNAL_CALL_Pause");
    icall(self);
}

// Plays a clip once through a temporary game object, which is set up fully, started and then
// scheduled for destruction. The caller gets no handle to it, so the sound cannot be changed or
// stopped through this method afterwards.
void AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume)
{
    auto* gameObject = plat::do2rur::New<GameObject>(System::String::New(kOneShotName));
    gameObject->get_transform()->set_position(position);
    // AddComponent takes a script type object, so the runtime class of AudioSource is turned into
    // one first; the result is then cast back from the general component type.
    auto* source = plat::do2rur::Cast<AudioSource>(gameObject->AddComponent(static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &StaticClass()->type))));
    // The clip, blend and volume are set before Play so that the sound starts with them. A spatial
    // blend of 1 makes it fully three-dimensional, which is what gives the object's position its
    // effect.
    source->set_clip(clip);
    source->set_spatialBlend(1.0f);
    source->set_volume(volume);
    source->Play();
    const float timeScale = Time::get_timeScale();
    // The delay of Destroy runs in scaled game time, so the clip's length is multiplied by the
    // time scale: a 3 second clip gives 3 at scale 1 and 1.5 at scale 0.5. Scales below 0.01 count
    // as 0.01, so at scale 0 the delay is 0.03 rather than nothing.
    Object::Destroy(gameObject, plat::do2rur::Ref<AudioClip>(clip)->get_length() * (timeScale < 0.01f ? 0.01f : timeScale));
}

// Generates the same stored-property members for a source and a listener; #Class puts the class
// name into each engine function name. A PropertyName crosses the boundary by pointer: the readers
// pass a zeroed local for the engine to fill and return it by value, and ClearExtensionProperties
// passes the address of its own copy. These members are what WriteExtensionProperties relies on
// for both owner types.
#define ZIZAV_AUDIO_EXTENSION_MEMBERS(Class)                                                                                    \
    std::int32_t Class::GetNumExtensionProperties()                                                                             \
    {                                                                                                                           \
        DO2RUR_ICALL(std::int32_t (*)(Class*), "ZizavEngine." #Class "::GetNumExtensionProperties");                            \
        return icall(this);                                                                                                     \
    }                                                                                                                           \
    PropertyName Class::ReadExtensionName(std::int32_t index)                                                                   \
    {                                                                                                                           \
        PropertyName name {0};                                                                                                  \
        INTERNAL_CALL_ReadExtensionName(this, index, &name);                                                                    \
        return name;                                                                                                            \
    }                                                                                                                           \
    void Class::INTERNAL_CALL_ReadExtensionName(Class* self, std::int32_t index, PropertyName* value)                           \
    {                                                                                                                           \
        DO2RUR_ICALL(void (*)(Class*, std::int32_t, void*), "ZizavEngine." #Class "::INTERNAL_CALL_ReadExtensionName");         \
        icall(self, index, value);                                                                                              \
    }                                                                                                                           \
    PropertyName Class::ReadExtensionPropertyName(std::int32_t index)                                                           \
    {                                                                                                                           \
        PropertyName name {0};                                                                                                  \
        INTERNAL_CALL_ReadExtensionPropertyName(this, index, &name);                                                            \
        return name;                                                                                                            \
    }                                                                                                                           \
    void Class::INTERNAL_CALL_ReadExtensionPropertyName(Class* self, std::int32_t index, PropertyName* value)                   \
    {                                                                                                                           \
        DO2RUR_ICALL(void (*)(Class*, std::int32_t, void*), "ZizavEngine." #Class "::INTERNAL_CALL_ReadExtensionPropertyName"); \
        icall(self, index, value);                                                                                              \
    }                                                                                                                           \
    float Class::ReadExtensionPropertyValue(std::int32_t index)                                                                 \
    {                                                                                                                           \
        DO2RUR_ICALL(float (*)(Class*, std::int32_t), "ZizavEngine." #Class "::ReadExtensionPropertyValue");                    \
        return icall(this, index);                                                                                              \
    }                                                                                                                           \
    void Class::ClearExtensionProperties(PropertyName extensionName)                                                            \
    {                                                                                                                           \
        INTERNAL_CALL_ClearExtensionProperties(this, &extensionName);                                                           \
    }                                                                                                                           \
    void Class::INTERNAL_CALL_ClearExtensionProperties(Class* self, PropertyName* extensionName)                                \
    {                                                                                                                           \
        DO2RUR_ICALL(void (*)(Class*, const void*), "ZizavEngine." #Class "::INTERNAL_CALL_ClearExtensionProperties");          \
        icall(self, extensionName);                                                                                             \
    }

// Both classes must declare the full set of members, since the macro only defines them. It is
// undefined afterwards to keep the name out of the rest of the code.
ZIZAV_AUDIO_EXTENSION_MEMBERS(AudioSource)
ZIZAV_AUDIO_EXTENSION_MEMBERS(AudioListener)
#undef ZIZAV_AUDIO_EXTENSION_MEMBERS

AudioSourceExtension* AudioSource::AddSpatializerExtension(System::Type* extensionType)
{
    // A source holds at most one spatializer extension: when one exists it is returned and the
    // requested type is ignored. When creation fails the field stays null, so a later call can try
    // again with another type.
    if (spatializerExtension == nullptr)
        spatializerExtension = NewExtension<AudioSourceExtension>(extensionType);
    return spatializerExtension;
}

AudioSourceExtension* AudioSource::AddAmbisonicExtension(System::Type* extensionType)
{
    // Kept in a field of its own, so one source can carry an ambisonic and a spatializer extension
    // at the same time.
    if (ambisonicExtension == nullptr)
        ambisonicExtension = NewExtension<AudioSourceExtension>(extensionType);
    return ambisonicExtension;
}

// ---- AudioListener ----

void AudioListener::set_volume(float value)
{
    // There is no listener argument: the volume, like the pause flag below, is set for listening
    // as a whole and not for one component.
    DO2RUR_ICALL(void (*)(float), "ZizavEngine.AudioListener::set_volume");
    icall(value);
}

void AudioListener::set_pause(bool value)
{
    DO2RUR_ICALL(void (*)(bool), "ZizavEngine.AudioListener::set_pause");
    icall(value);
}

AudioListenerExtension* AudioListener::AddExtension(System::Type* extensionType)
{
    // Follows the same rule as the source's methods: the first extension made stays, and null is
    // returned when the type is missing or does not derive from AudioListenerExtension.
    if (spatializerExtension == nullptr)
        spatializerExtension = NewExtension<AudioListenerExtension>(extensionType);
    return spatializerExtension;
}

// ---- AudioSettings ----

System::String* AudioSettings::GetSpatializerPluginName()
{
    // The manager hashes this name to pick a definition, and for ambisonic clips does the same
    // with the decoder name below. Null and empty text both hash to 0.
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.AudioSettings::GetSpatializerPluginName");
    return icall();
}

System::String* AudioSettings::GetAmbisonicDecoderPluginName()
{
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.AudioSettings::GetAmbisonicDecoderPluginName");
    return icall();
}

// Returns a reference to the stored slot rather than a copy, so callers can assign through it to
// add or remove handlers.
AudioConfigurationChangeHandler*& AudioSettings::OnAudioConfigurationChanged()
{
    // The handler lives in a one-element script array the collector keeps alive.
    static std::uint32_t handle = 0;
    // Made on first use. Keeping the handler in a script array lets the collector see it as a
    // reference, which it would not do for a bare C++ static.
    if (handle == 0)
        handle = do2rur_gchandle_new(reinterpret_cast<System::Object*>(plat::do2rur::NewArray<AudioConfigurationChangeHandler*>(1)), 0);
    auto* slot = reinterpret_cast<plat::do2rur::Array<AudioConfigurationChangeHandler*>*>(do2rur_gchandle_get_target(handle));
    return (*slot)[0];
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    // The slot is read once into a local, so the handler that was tested is the one invoked, even
    // if the slot is changed during the call. An empty slot means nobody listens.
    if (AudioConfigurationChangeHandler* handler = OnAudioConfigurationChanged())
        handler->Invoke(deviceWasChanged);
}

void AudioSettings::InvokeOnAudioManagerUpdate()
{
    AudioExtensionManager::Update();
}

// Called when a source starts. The two extension kinds are handled independently, so a source may
// end up with neither, one or both in the manager's list. Creating an extension and listing it are
// separate steps: the Add... methods return an existing extension too, and AddExtensionToManager
// then tells it to play again.
void AudioSettings::InvokeOnAudioSourcePlay(AudioSource* source)
{
    if (AudioSourceExtension* extension = AudioExtensionManager::AddSpatializerExtension(source))
        AudioExtensionManager::AddExtensionToManager(extension);
    // A null source gives a null clip, which IsLiveObject then rejects. The clip must be live
    // before it is asked whether it is ambisonic, and only an ambisonic clip leads to a decoder
    // extension.
    AudioClip* clip = source != nullptr ? source->get_clip() : nullptr;
    if (IsLiveObject(clip) && clip->get_ambisonic())
        if (AudioSourceExtension* extension = AudioExtensionManager::AddAmbisonicDecoderExtension(source))
            AudioExtensionManager::AddExtensionToManager(extension);
}

// ---- AudioExtensionDefinition, AudioExtensionManager ----

System::Type* AudioExtensionDefinition::GetExtensionType()
{
    // A type found once is kept and returned directly. A failed search is not remembered, so the
    // assembly is looked for again on the next call.
    if (extensionType != nullptr)
        return extensionType;
    // The definition stores the assembly name without its suffix: "MyAudio" is opened as
    // "MyAudio.dll". Names that are null become empty strings here and below, so no string method
    // is called through null.
    const std::string assembly = extensionAssemblyName != nullptr ? extensionAssemblyName->ToUtf8() + ".dll" : std::string();
    Do2rurAssembly* opened = do2rur_domain_assembly_open(do2rur_domain_get(), assembly.c_str());
    // No assembly means no type. The null travels through ClassOfType and NewExtension, and the
    // manager's search then moves on to its next definition.
    if (opened == nullptr)
        return nullptr;
    const std::string nameSpace = extensionNamespace != nullptr ? extensionNamespace->ToUtf8() : std::string();
    const std::string typeName = extensionTypeName != nullptr ? extensionTypeName->ToUtf8() : std::string();
    // If the class is not found, extensionType remains null and is returned that way.
    if (Do2rurClass* klass = do2rur_class_from_name(do2rur_assembly_get_image(opened), nameSpace.c_str(), typeName.c_str()))
        extensionType = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
    return extensionType;
}

AudioListener* AudioExtensionManager::GetAudioListener()
{
    DO2RUR_ICALL(AudioListener * (*)(), "ZizavEngine.AudioExtensionManager::GetAudioListener");
    return icall();
}

// Finds or creates the spatializer extension of a source. It returns null for a dead source, for
// one that is not spatialized, and when no definition matching the current plugin yields an
// extension. It does not list the extension; the caller does that through AddExtensionToManager.
AudioSourceExtension* AudioExtensionManager::AddSpatializerExtension(AudioSource* source)
{
    // Liveness comes first, so that a null or destroyed source is not asked for its spatialize
    // setting.
    if (!IsLiveObject(source) || !source->get_spatialize())
        return nullptr;
    // An extension made earlier is returned before any search, so its stored properties are handed
    // over only once, at creation.
    if (source->spatializerExtension != nullptr)
        return source->spatializerExtension;
    AudioExtensionManagerState& state = ManagerState();
    if (!state.builtinDefinitionsRegistered)
        RegisterBuiltinDefinitions();
    System::String* pluginName = AudioSettings::GetSpatializerPluginName();
    // Names are compared as identifiers: the plugin name is hashed once before the loop, and each
    // step then compares only two integers.
    const PropertyName plugin = PropertyNameOf(pluginName);
    for (std::int32_t i = 0; i < state.sourceSpatializerDefinitions->Length(); ++i)
    {
        AudioExtensionDefinition* definition = (*state.sourceSpatializerDefinitions)[i];
        if (definition->extensionName.id != plugin.id)
            continue;
        // A matching name is not enough: when the type cannot be found or does not fit, the result
        // is null and the loop goes on, so a later definition of the same name can still serve.
        if (AudioSourceExtension* extension = source->AddSpatializerExtension(definition->GetExtensionType()))
        {
            // The link back to the source is set before the properties are written, so the
            // extension can already reach its source while receiving them. Update later reads the
            // same field to decide whether the source still plays.
            extension->audioSource = source;
            WriteExtensionProperties(source, extension, state.spatializerExtensionName, pluginName);
            return extension;
        }
    }
    return nullptr;
}

// Works like the spatializer search but uses the decoder plugin's name and the ambisonic
// definitions. It does not ask whether the clip is ambisonic; InvokeOnAudioSourcePlay checks that
// before calling.
AudioSourceExtension* AudioExtensionManager::AddAmbisonicDecoderExtension(AudioSource* source)
{
    if (!IsLiveObject(source))
        return nullptr;
    if (source->ambisonicExtension != nullptr)
        return source->ambisonicExtension;
    AudioExtensionManagerState& state = ManagerState();
    if (!state.builtinDefinitionsRegistered)
        RegisterBuiltinDefinitions();
    System::String* pluginName = AudioSettings::GetAmbisonicDecoderPluginName();
    const PropertyName plugin = PropertyNameOf(pluginName);
    for (std::int32_t i = 0; i < state.sourceAmbisonicDefinitions->Length(); ++i)
    {
        AudioExtensionDefinition* definition = (*state.sourceAmbisonicDefinitions)[i];
        if (definition->extensionName.id != plugin.id)
            continue;
        // The extension goes into the source's ambisonic field, so a spatializer extension already
        // on the same source is not disturbed.
        if (AudioSourceExtension* extension = source->AddAmbisonicExtension(definition->GetExtensionType()))
        {
            extension->audioSource = source;
            WriteExtensionProperties(source, extension, state.spatializerExtensionName, pluginName);
            return extension;
        }
    }
    return nullptr;
}

// The listener's counterpart, called from Update on each pass. Its extension is not put into the
// manager's list, which holds source extensions only; Update runs it directly instead.
AudioListenerExtension* AudioExtensionManager::AddSpatializerExtension(AudioListener* listener)
{
    if (!IsLiveObject(listener))
        return nullptr;
    // The usual way out once an extension exists, which keeps the repeated call from Update cheap.
    // Until then, each update searches the definitions again.
    if (listener->spatializerExtension != nullptr)
        return listener->spatializerExtension;
    AudioExtensionManagerState& state = ManagerState();
    if (!state.builtinDefinitionsRegistered)
        RegisterBuiltinDefinitions();
    System::String* pluginName = AudioSettings::GetSpatializerPluginName();
    const PropertyName plugin = PropertyNameOf(pluginName);
    for (std::int32_t i = 0; i < state.listenerSpatializerDefinitions->Length(); ++i)
    {
        AudioExtensionDefinition* definition = (*state.listenerSpatializerDefinitions)[i];
        if (definition->extensionName.id != plugin.id)
            continue;
        if (AudioListenerExtension* extension = listener->AddExtension(definition->GetExtensionType()))
        {
            // As with sources, the owner is set before the properties are written. The extension
            // name is cached in the listener's own field of the state, apart from the one used for
            // sources.
            extension->audioListener = listener;
            WriteExtensionProperties(listener, extension, state.listenerSpatializerExtensionName, pluginName);
            return extension;
        }
    }
    return nullptr;
}

// Starts the extension and lists it for updating. The list keeps one rule that removal depends on:
// the extension in slot i has m_ExtensionManagerUpdateIndex equal to i, and -1 means not listed.
void AudioExtensionManager::AddExtensionToManager(AudioSourceExtension* extension)
{
    if (extension == nullptr)
        return;
    // A source played again tells its extension again; it is listed once.
    extension->Play();
    // Must come after Play, so that a repeated play reaches the extension, and before the append,
    // so that it does not take a second slot.
    if (extension->m_ExtensionManagerUpdateIndex != -1)
        return;
    AudioExtensionManagerState& state = ManagerState();
    // The list is full when the count reaches the capacity. With the first capacity of 4, the
    // fifth extension finds a count of 4, an array of 8 is made, the four entries are copied, and
    // the new one goes into slot 4.
    if (state.sourceExtensionCount >= state.sourceExtensionsToUpdate->Length())
    {
        auto* grown = plat::do2rur::NewArray<AudioSourceExtension*>(state.sourceExtensionCount * 2);
        for (std::int32_t i = 0; i < state.sourceExtensionCount; ++i)
            (*grown)[i] = (*state.sourceExtensionsToUpdate)[i];
        // The new array replaces the old one only after the copy, and the slots past the count
        // stay free for later additions.
        state.sourceExtensionsToUpdate = grown;
    }
    // The index is recorded before the count is raised on the next line, so it names the very slot
    // that is then filled.
    extension->m_ExtensionManagerUpdateIndex = state.sourceExtensionCount;
    (*state.sourceExtensionsToUpdate)[state.sourceExtensionCount++] = extension;
}

// Takes an extension out in constant time by moving the last entry into its slot, so the order of
// the list is not kept. Removing slot 1 of five moves slot 4 into slot 1, clears slot 4 and leaves
// a count of 4.
void AudioExtensionManager::RemoveExtensionFromManager(AudioSourceExtension* extension)
{
    if (extension == nullptr)
        return;
    AudioExtensionManagerState& state = ManagerState();
    const std::int32_t index = extension->m_ExtensionManagerUpdateIndex;
    // An extension that is not listed has index -1 and skips the move, so removing it twice does
    // no harm to the list.
    if (index >= 0 && index < state.sourceExtensionCount)
    {
        const std::int32_t last = state.sourceExtensionCount - 1;
        AudioSourceExtension* moved = (*state.sourceExtensionsToUpdate)[last];
        (*state.sourceExtensionsToUpdate)[index] = moved;
        // The moved extension must learn its new slot, or its own removal later would take out the
        // wrong entry.
        moved->m_ExtensionManagerUpdateIndex = index;
        (*state.sourceExtensionsToUpdate)[last] = nullptr;
        state.sourceExtensionCount = last;
    }
    // Has to come after the move: when the extension is itself the last entry, moved is the same
    // object and has just been given its old index again.
    extension->m_ExtensionManagerUpdateIndex = -1;
}

// One pass of the manager: first the listener's extension, then the listed source extensions, then
// a partial search for sources that have stopped. Spreading that search over several passes limits
// the number of sources asked for their state each time.
void AudioExtensionManager::Update()
{
    AudioExtensionManagerState& state = ManagerState();
    if (!state.builtinDefinitionsRegistered)
        RegisterBuiltinDefinitions();
    // The listener is fetched anew on each pass, so a change of listener is picked up, and its
    // extension is created here if it has none yet.
    if (AudioListener* listener = GetAudioListener())
        if (AudioListenerExtension* extension = AddSpatializerExtension(listener))
            extension->ExtensionUpdate();
    // An extension whose source has stopped is still updated here until the cursor below reaches
    // it.
    for (std::int32_t i = 0; i < state.sourceExtensionCount; ++i)
        (*state.sourceExtensionsToUpdate)[i]->ExtensionUpdate();
    // About one eighth of the list per update: stop the extensions whose source stopped.
    if (state.nextStopIndex >= state.sourceExtensionCount)
        state.nextStopIndex = 0;
    // The added 1 makes sure a short list is examined too: 7 entries give 0 + 1 = 1, and 20 give 2
    // + 1 = 3, so a steady list of 20 is gone through in seven updates.
    const std::int32_t examined = state.sourceExtensionCount / 8 + 1;
    // The second condition ends the loop when removals have emptied the list. It also covers a
    // list that was empty from the start, for which examined is still 1.
    for (std::int32_t n = 0; n < examined && state.sourceExtensionCount > 0; ++n)
    {
        AudioSourceExtension* extension = (*state.sourceExtensionsToUpdate)[state.nextStopIndex];
        AudioSource* source = extension->audioSource;
        // Liveness is tested first, so a destroyed source is not asked for its state. A destroyed,
        // disabled or silent source all lead to the same removal.
        if (IsLiveObject(source) && source->get_enabled() && source->get_isPlaying())
        {
            // The cursor moves on only past an extension that stays, and returns to slot 0 after
            // the last one.
            if (++state.nextStopIndex >= state.sourceExtensionCount)
                state.nextStopIndex = 0;
            continue;
        }
        // The extension is told to stop before it leaves the list. The cursor is not advanced:
        // removal has put the former last entry into this slot, and it would be skipped otherwise.
        extension->Stop();
        RemoveExtensionFromManager(extension);
        // When the removed entry was the last one, the cursor now points just past the end and
        // goes back to the start.
        if (state.nextStopIndex >= state.sourceExtensionCount)
            state.nextStopIndex = 0;
    }
}

// The number of listed extensions, not the array's capacity; together with GetListed it allows
// walking the list from outside.
std::int32_t AudioExtensionManager::GetListedCount()
{
    return ManagerState().sourceExtensionCount;
}

// An index outside the used part gives null, including one that would fall on a spare slot of the
// array. Removal reorders the list, so an index does not stay tied to the same extension.
AudioSourceExtension* AudioExtensionManager::GetListed(std::int32_t index)
{
    AudioExtensionManagerState& state = ManagerState();
    return index >= 0 && index < state.sourceExtensionCount ? (*state.sourceExtensionsToUpdate)[index] : nullptr;
}

// ---- Filters ----

ZIZAV_PROPERTY_GETTER(AudioLowPassFilter, float, cutoffFrequency)
ZIZAV_PROPERTY_SETTER(AudioLowPassFilter, float, cutoffFrequency)
ZIZAV_PROPERTY_GETTER(AudioLowPassFilter, float, lowpassResonanceQ)
ZIZAV_PROPERTY_SETTER(AudioLowPassFilter, float, lowpassResonanceQ)
ZIZAV_PROPERTY_GETTER(AudioHighPassFilter, float, cutoffFrequency)
ZIZAV_PROPERTY_SETTER(AudioHighPassFilter, float, cutoffFrequency)
ZIZAV_PROPERTY_GETTER(AudioHighPassFilter, float, highpassResonanceQ)
ZIZAV_PROPERTY_SETTER(AudioHighPassFilter, float, highpassResonanceQ)
ZIZAV_PROPERTY_GETTER(AudioDistortionFilter, float, distortionLevel)
ZIZAV_PROPERTY_SETTER(AudioDistortionFilter, float, distortionLevel)
ZIZAV_PROPERTY_GETTER(AudioReverbFilter, std::int32_t, reverbPreset)
ZIZAV_PROPERTY_SETTER(AudioReverbFilter, std::int32_t, reverbPreset)

#define ZIZAV_AUDIO_FLOAT_PROPERTY(Class, Name) \
    ZIZAV_PROPERTY_GETTER(Class, float, Name)   \
    ZIZAV_PROPERTY_SETTER(Class, float, Name)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioEchoFilter, delay)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioEchoFilter, decayRatio)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioEchoFilter, dryMix)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioEchoFilter, wetMix)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, dryMix)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, wetMix1)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, wetMix2)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, wetMix3)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, delay)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, rate)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioChorusFilter, depth)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, dryLevel)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, room)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, roomHF)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, decayTime)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, decayHFRatio)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, reflectionsLevel)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, reflectionsDelay)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, diffusion)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, density)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, hfReference)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, roomLF)
ZIZAV_AUDIO_FLOAT_PROPERTY(AudioReverbFilter, lfReference)
#undef ZIZAV_AUDIO_FLOAT_PROPERTY
}

// The clip reader callback's closed form lives with the audio classes.
namespace ZizavEngine::Events
{
// The runtime knows a generic type with its arguments filled in as a class of its own, so this
// form needs its own definition. The name gives the number of type arguments after the backquote
// and the argument itself, a float array, in brackets.
template<>
void ZizavAction<plat::do2rur::Array<float>*>::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<ZizavAction<plat::do2rur::Array<float>*>> b(builder, "ZizavEngine.AudioModule.dll", "ZizavEngine.Events", "ZizavAction`1[System.Single[]]");
    b.Finish();
}
}

// Each line ties a C++ type to its assembly, namespace and class name in the runtime. The names
// are plain strings, so renaming a C++ type does not change them and both have to be kept in step.
DO2RUR_DEFINE(ZizavEngine::AudioClip, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioClip")
DO2RUR_DEFINE(ZizavEngine::Audio::AudioMixerGroup, "ZizavEngine.AudioModule.dll", "ZizavEngine.Audio", "AudioMixerGroup")
DO2RUR_DEFINE(ZizavEngine::Audio::AudioMixerSnapshot, "ZizavEngine.AudioModule.dll", "ZizavEngine.Audio", "AudioMixerSnapshot")
DO2RUR_DEFINE(ZizavEngine::Audio::AudioMixer, "ZizavEngine.AudioModule.dll", "ZizavEngine.Audio", "AudioMixer")
DO2RUR_DEFINE(ZizavEngine::Audio::AudioClipPlayable, "ZizavEngine.AudioModule.dll", "ZizavEngine.Audio", "AudioClipPlayable")
DO2RUR_DEFINE(ZizavEngine::Audio::AudioMixerPlayable, "ZizavEngine.AudioModule.dll", "ZizavEngine.Audio", "AudioMixerPlayable")
DO2RUR_DEFINE(ZizavEngine::Audio::AudioPlayableOutput, "ZizavEngine.AudioModule.dll", "ZizavEngine.Audio", "AudioPlayableOutput")
DO2RUR_DEFINE(ZizavEngine::AudioSourceExtension, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioSourceExtension")
DO2RUR_DEFINE(ZizavEngine::AudioListenerExtension, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioListenerExtension")
DO2RUR_DEFINE(ZizavEngine::AudioSource, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioSource")
DO2RUR_DEFINE(ZizavEngine::AudioListener, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioListener")
DO2RUR_DEFINE(ZizavEngine::AudioSettings, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioSettings")
DO2RUR_DEFINE(ZizavEngine::AudioExtensionDefinition, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioExtensionDefinition")
DO2RUR_DEFINE(ZizavEngine::AudioExtensionManager, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioExtensionManager")
DO2RUR_DEFINE(ZizavEngine::AudioExtensionManagerState, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioExtensionManagerState")
DO2RUR_DEFINE(ZizavEngine::AudioLowPassFilter, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioLowPassFilter")
DO2RUR_DEFINE(ZizavEngine::AudioHighPassFilter, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioHighPassFilter")
DO2RUR_DEFINE(ZizavEngine::AudioDistortionFilter, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioDistortionFilter")
DO2RUR_DEFINE(ZizavEngine::AudioEchoFilter, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioEchoFilter")
DO2RUR_DEFINE(ZizavEngine::AudioChorusFilter, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioChorusFilter")
DO2RUR_DEFINE(ZizavEngine::AudioReverbFilter, "ZizavEngine.AudioModule.dll", "ZizavEngine", "AudioReverbFilter")

namespace
{
// Lists the classes that belong to this assembly. Each type defined above is registered here as
// well, so a new class needs an entry in both places.
DO2RUR_ASSEMBLY(RegisterAudioModuleClasses, "ZizavEngine.AudioModule.dll")
{
    using namespace ZizavEngine;
    a.Reg<Events::ZizavAction<plat::do2rur::Array<float>*>>();
    a.Reg<Audio::AudioMixerGroup>().Reg<Audio::AudioMixerSnapshot>().Reg<Audio::AudioMixer>();
    a.Reg<Audio::AudioClipPlayable>().Reg<Audio::AudioMixerPlayable>().Reg<Audio::AudioPlayableOutput>();
    a.Reg<AudioClip>().Reg<AudioSourceExtension>().Reg<AudioListenerExtension>().Reg<AudioSource>().Reg<AudioListener>().Reg<AudioSettings>();
    // The manager's private state is registered like a public class because ManagerState creates
    // it as a script object through the runtime.
    a.Reg<AudioExtensionDefinition>().Reg<AudioExtensionManager>().Reg<AudioExtensionManagerState>();
    a.Reg<AudioLowPassFilter>().Reg<AudioHighPassFilter>().Reg<AudioDistortionFilter>().Reg<AudioEchoFilter>().Reg<AudioChorusFilter>().Reg<AudioReverbFilter>();
}
}

// The entry point for making the audio classes known. The core module is registered first, because
// the audio classes build on script types outside this assembly.
void RegisterZizavEngineAudioModule()
{
    RegisterZizavEngineCoreModule();
    RegisterAudioModuleClasses();
}
