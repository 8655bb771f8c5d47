/*
 * Drives one sound source: it plays a clip or a script filter on a channel and keeps that
 * channel's volume, pitch, pan and reverb in step with the scene. Play makes the channel groups,
 * the channel and the filter chain, then schedules the source. PerFrameUpdate later repeats the
 * parameter path: RefreshCache computes into m_Cache, UpdateChannel copies that to a channel and
 * RefreshPluginData to the plug-ins. Sound normally runs from the channel into the dry group,
 * through the wet group with its filters, to a mixer or manager group. Stop ends the channel;
 * ReleaseResources also frees groups and units.
 */
#include "Modules/Audio/Public/AudioSource.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioFilter.h"
#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/AudioScriptClasses.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

IMPLEMENT_OBJECT_CLASS(AudioSource)
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

namespace
{
const char* const kSourceFile = "Modules/Audio/Public/AudioSource";
// In the same units as the velocities that reach DopplerPitch: at full blend and unit factors, a
// source receding at 34 loses a tenth of its pitch.
constexpr float kSpeedOfSound = 340.0f;

// Gives the manager only when it exists, audio is not disabled and the kit system is up. Callers
// take null as a reason to do nothing, and may use GetFMODSystem on the result without testing it
// again.
AudioManager* SourceAudio()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr ? manager : nullptr;
}

plat::audiokit::Vector ToKitVector(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// Replaces the whole curve by one key, which CurveValue then returns as a constant at any
// distance.
void SetSingleKey(AnimationCurve& curve, float value)
{
    curve.Assign(nullptr, nullptr);
    curve.AddKeySmoothed(0.0f, value);
}

// Only a one-key curve, a plain constant, is held to the range here. Curves with more keys keep
// their values and are clamped later, when they are evaluated.
void ClampSingleKey(AnimationCurve& curve, float low, float high)
{
    if (curve.GetKeyCount() == 1)
        curve.GetKey(0).value = std::clamp(curve.GetKey(0).value, low, high);
}
}

namespace
{
// A body's own velocity, through the physics module: the source's motion between frames lags
// the body's.
bool RigidbodyVelocityOf(GameObject& gameObject, Vector3f& velocity)
{
    // The type is looked up by name at run time, so a missing physics module is an ordinary case.
    // Without the type, the interface or the component this returns false and leaves velocity
    // untouched, and RefreshCache falls back to the change of position.
    const RuntimeTypeInfo* rigidbody = FindRuntimeTypeByName("Rigidbody");
    IPhysics* physics = GetIPhysics();
    Zizav::Component* body = rigidbody != nullptr && physics != nullptr ? gameObject.FindComponentOfType(rigidbody) : nullptr;
    if (body == nullptr)
        return false;
    IPhysics::RigidbodyState state {};
    physics->GetRigidbodyState(*body, state);
    velocity = Vector3f(state.velocity[0], state.velocity[1], state.velocity[2]);
    return true;
}

// A filter added beside the source joins its chain.
void OnSourceComponentAdded(Object* receiver, int, MessageData&)
{
    // ApplyFilters rescans the whole game object, so the kind of component added does not matter
    // here. While the source has no wet group it returns at once, and the filters are picked up
    // when CreateChannelGroups makes the groups.
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}

void InitializeAudioSourceClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<AudioSource>(), kOnDidAddComponent, &OnSourceComponentAdded, nullptr);
}
}

void AudioSource::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeAudioSourceClass;
    RegisterObjectClass<AudioSource>(82, "AudioSource", options);
}

// Bakes the gain volume / (1 + rolloffFactor * (d - 1)), held between minVolume and maxVolume,
// into m_RolloffCustomCurve. Keys lie at 0, at 0.1 and its doublings below m_MaxDistance, and at
// m_MaxDistance itself. With a maximum of 500 the doublings run from 0.1 to 409.6, which is
// thirteen keys, so the curve gets fifteen.
void AudioSource::MakeVersion1RolloffCurve(float rolloffFactor, float minVolume, float maxVolume)
{
    auto gain = [&](float d) {
        // With factor 1 and distance 4, x is 4 and the gain a quarter of the volume. Close to the
        // source x can reach zero or less, as with factor 2 at distance 0, where it is -1. The
        // plain volume is used then, which avoids a division by zero and a negative gain.
        const float x = 1.0f + rolloffFactor * (d - 1.0f);
        const float g = m_Volume * (x > 0.0f ? 1.0f / x : 1.0f);
        return std::max(std::min(g, maxVolume), minVolume);
    };
    m_RolloffCustomCurve.Assign(nullptr, nullptr);
    m_RolloffCustomCurve.AddKey(Keyframe(0.0f, gain(0.0f)));
    for (float d = 0.1f; d < m_MaxDistance; d *= 2.0f)
    {
        // The slopes are differences over a tenth of the distance to either side, so the step
        // grows with the spacing of the keys. Where the gain meets a limit the two slopes differ,
        // and the key keeps the corner.
        const float step = d / 10.0f;
        Keyframe key(d, gain(d));
        key.inSlope = (gain(d) - gain(d - step)) / step;
        key.outSlope = (gain(d + step) - gain(d)) / step;
        m_RolloffCustomCurve.AddKey(key);
    }
    m_RolloffCustomCurve.AddKey(Keyframe(m_MaxDistance, gain(m_MaxDistance)));
}

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode)
    , m_ScheduledTime(0)
    , m_HasScheduledStart(false)
    , m_Priority(128)
    , m_DopplerLevel(1)
    , m_MinDistance(1)
    , m_MaxDistance(500)
    , m_Pan2D(0)
    , m_Pitch(1)
    , m_Volume(1)
    , m_RolloffMode(kRolloffLogarithmic)
    , m_Loop(false)
    , m_Mute(false)
    , m_Spatialize(false)
    , m_SpatializePostEffects(false)
    , m_BypassEffects(false)
    , m_BypassListenerEffects(false)
    , m_BypassReverbZones(false)
    , m_DryGroup(nullptr)
    , m_WetGroup(nullptr)
    , m_PlayOnAwake(true)
    , m_PendingPlayOnAwake(false)
    , m_VelocityUpdateMode(0)
    , m_ListenerPauseClock(0)
    , m_StartPositionPCM(0)
    , m_UserPaused(true)
    , m_EffectsVirtualized(false)
{
    // One key each gives CurveValue a constant to return: full 3D blend, full reverb send and no
    // spread. m_RolloffCustomCurve stays empty until CheckConsistency fills it.
    m_PanLevelCustomCurve.AddKeySmoothed(0.0f, 1.0f);
    m_ReverbZoneMixCustomCurve.AddKeySmoothed(0.0f, 1.0f);
    m_SpreadCustomCurve.AddKeySmoothed(0.0f, 0.0f);
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Pitch = m_Volume = 1.0f;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = m_Spatialize = m_SpatializePostEffects = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_PlayOnAwake = true;
    // CheckConsistency, called at the end, puts default keys into empty curves, so the curves must
    // be emptied before it runs. For the blend that default is 0, a 2D source.
    for (AnimationCurve* curve : {&m_PanLevelCustomCurve, &m_ReverbZoneMixCustomCurve, &m_SpreadCustomCurve, &m_RolloffCustomCurve})
        curve->Assign(nullptr, nullptr);
    m_Cache = ParameterCache();
    m_ExtensionProperties.ClearAll();
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        // The default falls from full gain at the source to silence at the maximum distance:
        // ComputeDistanceGain reads this curve at d / maxDistance, so a key at 1 stands for the
        // maximum.
        m_RolloffCustomCurve.AddKeySmoothed(0.0f, 1.0f);
        m_RolloffCustomCurve.AddKeySmoothed(1.0f, 0.0f);
    }
    ClampSingleKey(m_RolloffCustomCurve, 0.0f, 1.0f);
    if (m_PanLevelCustomCurve.GetKeyCount() == 0)
        m_PanLevelCustomCurve.AddKeySmoothed(0.0f, 0.0f);
    if (m_SpreadCustomCurve.GetKeyCount() == 0)
        m_SpreadCustomCurve.AddKeySmoothed(0.0f, 0.0f);
    if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 0)
        m_ReverbZoneMixCustomCurve.AddKeySmoothed(0.0f, 1.0f);
    ClampSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(m_SpreadCustomCurve, 0.0f, 1.0f);
    // The zone mix may reach 1.1 where the others end at 1, because ReverbRoomLevel turns the part
    // above 1 into a boost.
    ClampSingleKey(m_ReverbZoneMixCustomCurve, 0.0f, 1.1f);
    // Older data made without 3D in mind plays 2D and sends nothing to reverb zones.
    const AudioClip* clip = m_LoadedFromOldVersion ? static_cast<AudioClip*>(m_AudioClip) : nullptr;
    // A blend curve with several keys is left alone, and so is a source whose clip has m_Legacy3D
    // set.
    if (clip != nullptr && m_PanLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
    {
        m_PanLevelCustomCurve.GetKey(0).value = 0.0f;
        if (m_ReverbZoneMixCustomCurve.GetKeyCount() == 1)
            m_ReverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
    }
}

void AudioSource::OnLoaded(int mode)
{
    // An inactive source only brings m_Cache up to date, and only when there is a transform and a
    // listener to measure with. An active one goes through ApplyAll, whose SetSpatialize step may
    // create channel groups.
    if (!IsActive() || !GetEnabled())
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (GetGameObjectPtr() != nullptr && GetGameObject().QueryComponent<Transform>() != nullptr && manager != nullptr && manager->GetFirstListener() != nullptr)
            RefreshCache();
    }
    else
    {
        // RefreshCache, reached through ApplyAll, can take velocity from the change of the cached
        // position. Storing the present position first makes that change zero, so a source that
        // loading has just placed gets no false Doppler shift.
        if ((mode & 0xd) != 0)
            if (Transform* transform = GetGameObject().QueryComponent<Transform>())
                m_Cache.position = transform->GetPosition();
        ApplyAll();
    }
    Super::OnLoaded(mode);
}

// Puts the fields in range and hands pitch and loop to a live channel. RefreshCache comes last
// because it reads the clamped fields and the spatializer that SetSpatialize may just have made.
// The other values reach a channel only through UpdateChannel, which is why Play calls that right
// after.
void AudioSource::ApplyAll()
{
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    SetPitch(m_Pitch);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Pan2D = std::clamp(m_Pan2D, -1.0f, 1.0f);
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    SetLoop(m_Loop);
    SetSpatialize(m_Spatialize);
    if (GetGameObjectPtr() != nullptr)
        RefreshCache();
}

// The decoder's record, followed by the source's values of its parameters.
struct AmbisonicRecord
{
    // AttachDSP receives the address of this member and the source goes on writing to it, so the
    // record must stay in place while a channel with that decoder lives.
    AudioAmbisonicData data;
    // One value for each decoder parameter. Positive infinity marks a slot for which no value is
    // known yet.
    dynamic_array<float> parameters;
};

// Null until SetupAmbisonicDecoder has run and again after FreeAmbisonicData. UpdateChannel and
// RefreshPluginData skip their ambisonic steps on null.
AudioAmbisonicData* AudioSource::GetAmbisonicData() const
{
    return m_AmbisonicData != nullptr ? &m_AmbisonicData->data : nullptr;
}

const dynamic_array<float>* AudioSource::GetAmbisonicParameters() const
{
    return m_AmbisonicData != nullptr ? &m_AmbisonicData->parameters : nullptr;
}

void AudioSource::FreeAmbisonicData()
{
    if (m_AmbisonicData == nullptr)
        return;
    ZIZAV_DELETE(m_AmbisonicData, kMemAudio);
    m_AmbisonicData = nullptr;
}

// Prepares the record, attaches the decoder and brings its parameters in line. Stop does not free
// the record, so values kept from an earlier channel are written to the next decoder. If none can
// be attached, a warning is logged and Play carries on with the channel.
void AudioSource::SetupAmbisonicDecoder(SoundChannelInstance& channel)
{
    if (m_AmbisonicData == nullptr)
    {
        m_AmbisonicData = new (kMemAudio, 16, __FILE__, __LINE__) AmbisonicRecord();
        // Only the plain data part may be zeroed. The parameters array was set up by its
        // constructor and must not be overwritten.
        std::memset(&m_AmbisonicData->data, 0, sizeof(m_AmbisonicData->data));
        // Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so both matrices are the
        // identity until RefreshPluginData writes the real ones.
        for (int i = 0; i < 4; ++i)
            m_AmbisonicData->data.listenerMatrix[i * 5] = m_AmbisonicData->data.sourceMatrix[i * 5] = 1.0f;
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (AudioEffectRecord* decoder = manager != nullptr ? manager->GetAmbisonicDecoderPlugin() : nullptr)
    {
        dynamic_array<float>& parameters = m_AmbisonicData->parameters;
        const size_t count = decoder->definition.numParameters;
        // An unchanged count leaves the array alone, so values already set survive a replay. New
        // slots start as infinity for the loop below to recognise.
        if (parameters.size() != count)
            parameters.resize_initialized(count, std::numeric_limits<float>::infinity());
    }
    plat::audiokit::DSP* dsp = channel.GetAttachedDSP();
    if (dsp == nullptr)
        dsp = channel.AttachDSP(kAudioEffectFlagAmbisonicDecoder, &m_AmbisonicData->data);
    if (dsp == nullptr)
    {
        LogString("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be created successfully. Make sure an ambisonic decoder is selected in the audio settings.", 0, "",
            __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    dynamic_array<float>& parameters = m_AmbisonicData->parameters;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const int index = static_cast<int>(i);
        // A slot without a value takes the decoder's current one; a slot with a value is written
        // to the decoder. If the read fails the slot stays infinite and is tried again at the next
        // setup.
        if (std::isinf(parameters[i]) && parameters[i] > 0)
        {
            float value = 0;
            if (dsp->getParameter(index, &value) == plat::audiokit::kOk)
                parameters[i] = value;
        }
        else
            AUDIO_KIT_CALL(kSourceFile, dsp->setParameter(index, parameters[i]));
    }
}

// Stop is not used here because it walks the game object's components. Order matters: the channel
// stops before its groups are released and before the ambisonic record is freed.
void AudioSource::PreDestroyCleanup()
{
    CleanupVideoInputs();
    // The game object's other components may already be gone: touch only what is ours.
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->Stop();
    m_Channel.Clear();
    if (GetAudioManagerPtr() != nullptr && GetAudioManagerPtr()->GetFMODSystem() != nullptr)
    {
        if (m_DryGroup != nullptr)
            AUDIO_KIT_CALL(kSourceFile, m_DryGroup->release());
        if (m_WetGroup != nullptr)
            AUDIO_KIT_CALL(kSourceFile, m_WetGroup->release());
    }
    m_DryGroup = nullptr;
    m_WetGroup = nullptr;
    // The channel and its decoder are gone: nothing reads the record any more.
    FreeAmbisonicData();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveActiveSource(this);
    Super::PreDestroyCleanup();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return static_cast<AudioClip*>(m_AudioClip);
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Compared by instance ID, with 0 for null, so setting the same clip again does not interrupt
    // it. For a different clip the source is stopped first, since a live channel would still be
    // playing the old one.
    if (m_AudioClip.GetInstanceID() == (clip != nullptr ? clip->GetInstanceID() : 0))
        return;
    Stop();
    m_AudioClip = PPtr<AudioClip>(clip);
}

// Not a number has no place in [0, 1]: it would reach the mix.
void AudioSource::SetVolume(float volume)
{
    // Only the field changes here. A channel gets the new volume when RefreshCache and
    // UpdateChannel next run.
    if (!std::isnan(volume))
        m_Volume = std::clamp(volume, 0.0f, 1.0f);
}

// A refused value leaves m_Pitch and the channel as they were. An accepted one goes to a live
// channel at once, and is not held to the range that CheckConsistency applies.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        LogString("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", 0, "", __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        LogString("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", 0, "", __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // A negative pitch is refused only when compression format and load type both differ from 0.
    // If either is 0, or there is no clip, it passes.
    if (AudioClip* clip = static_cast<AudioClip*>(m_AudioClip); clip != nullptr && pitch < 0 && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        LogString("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are stored in an uncompressed format or will be decompressed at load time.", 0,
            "", __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    if (SoundChannelInstance* channel = m_Channel.Get())
    {
        channel->m_Pitch = pitch;
        channel->UpdatePitch();
    }
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->setLoop(loop);
}

void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = m_Spatialize != spatialize;
    m_Spatialize = spatialize;
    // Compares with the unit that really exists, not with the former flag. A spatializer that
    // could not be made earlier is thus tried again, and one no longer wanted is released.
    if ((m_SpatializerDSP != nullptr) != spatialize)
        CreateChannelGroups();
    // UpdateChannel passes this count to RefreshConeOrientation. It rises only when the setting
    // really changed.
    if (changed)
        ++m_Cache.changeCount;
}

// Replaces a blend shaped by distance with one constant between 0 for 2D and 1 for 3D.
void AudioSource::SetSpatialBlend(float blend)
{
    // Not a number would reach the pan and the Doppler pitch.
    if (!std::isnan(blend))
        SetSingleKey(m_PanLevelCustomCurve, std::clamp(blend, 0.0f, 1.0f));
}

// Rerouting does the work: AssignOutputGroups leads the dry group around the wet group, and the
// ApplyFilters call at its end switches the built-in filters off.
void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    AssignOutputGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    AssignOutputGroups();
}

float AudioSource::GetSecPosition() const
{
    AudioClip* clip = static_cast<AudioClip*>(m_AudioClip);
    SoundChannelInstance* channel = m_Channel.Get();
    if (clip == nullptr || clip->GetFrequency() == 0 || channel == nullptr)
        return 0.0f;
    // The stored start position stands in when the channel cannot tell its place. Samples over
    // frequency give seconds: 66150 at 44100 is 1.5. A frequency of 0 has been ruled out above.
    unsigned position = m_StartPositionPCM;
    if (!channel->GetPositionPCM(&position))
        position = m_StartPositionPCM;
    return static_cast<float>(position) / static_cast<float>(clip->GetFrequency());
}

void AudioSource::SetSecPosition(float seconds)
{
    AudioClip* clip = static_cast<AudioClip*>(m_AudioClip);
    // The product is a double because a float holds whole numbers exactly only up to 24 bits, too
    // few for sample positions in a long clip. Negative seconds become 0, and so does NaN, since
    // std::max keeps its first argument when the comparison fails. The upper limit keeps the cast
    // to unsigned in range.
    const double samples = clip != nullptr ? static_cast<double>(clip->GetFrequency()) * std::max(0.0f, seconds) : 0.0;
    const unsigned position = static_cast<unsigned>(std::min(samples, 4294967295.0));
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->SetPositionPCM(position);
    // Kept even without a channel, so the next Play of a clip starts there.
    m_StartPositionPCM = position;
}

// A paused channel resumes, a running one is stopped and replaced, and otherwise a new one is made
// from the clip or, without a clip, from a script filter. The time goes to the manager's schedule
// for a new channel; a resume does not use it.
void AudioSource::Play(double time)
{
    AudioManager* manager = SourceAudio();
    if (manager == nullptr)
        return;
    if (!IsActive() || !GetEnabled())
    {
        LogString("Can not play a disabled audio source", 0, "", __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // Whatever happens below, scripts hear of the play when it returns.
    struct TellScripts
    {
        // The destructor runs on each return from here on, the resume included, once the rest of
        // the work is done. The two returns above, for unavailable audio and for a disabled
        // source, tell scripts nothing.
        AudioSource& source;
        ~TellScripts() { ScriptInvokeOnAudioSourcePlay(source); }
    } tellScripts {*this};
    AudioClip* clip = static_cast<AudioClip*>(m_AudioClip);
    if (clip != nullptr && clip->m_Ambisonic && m_Spatialize)
        LogString("Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance attenuation, and SetSpatializerFloat script calls may not work as expected.", 0,
            "", __LINE__, kLogModeWarning, GetInstanceID());
    // Must come before the channel is placed, since m_DryGroup may not exist yet.
    CreateChannelGroups();
    if (clip != nullptr && clip->GetLoadState() == SoundHandle::kNotLoaded)
        clip->LoadAudioData();
    if (SoundChannelInstance* channel = m_Channel.Get())
    {
        channel->setChannelGroup(m_DryGroup);
        if (channel->m_Paused)
        {
            // A resume: the same channel goes on.
            ApplyAll();
            UpdateChannel(*channel);
            RefreshPluginData();
            // Lifted only after the settings have been applied, so the channel goes on with the
            // current values and not those from before the pause.
            m_UserPaused = false;
            UpdatePauseState();
            return;
        }
        Stop();
    }
    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        if (m_Channel.IsValid())
            ++clip->m_PlayCount;
    }
    else
        PlayScriptFilter(*manager);
    if (SoundChannelInstance* channel = m_Channel.Get())
    {
        channel->setChannelGroup(m_DryGroup);
        // The decoder has to be attached before UpdateChannel runs, because that chooses its
        // ambisonic path by the unit on the channel.
        if (clip != nullptr && clip->m_Ambisonic)
            SetupAmbisonicDecoder(*channel);
        // A Stop just above may have detached the filters through RemoveFromManagerIfIdle, so the
        // chain is built again.
        ApplyFilters();
        ApplyAll();
        UpdateChannel(*channel);
        RefreshPluginData();
        m_UserPaused = false;
        // A generator has no sound to start inside.
        if (m_PlayingDSP == nullptr)
            channel->SetPositionPCM(m_StartPositionPCM);
        manager->ScheduleSource(this, time);
    }
}

// The kit keeps the start time as two 32-bit halves, which are joined so that a carry is not lost.
// With high 0 and low 4294967000, adding 1000 ticks gives 4294968000, written back as high 1 and
// low 704.
void AudioSource::ShiftScheduledTimes(uint64_t ticks)
{
    SoundChannelInstance* channel = m_Channel.Get();
    if (channel == nullptr)
        return;
    unsigned high = 0, low = 0;
    if (AUDIO_KIT_CALL(kSourceFile, channel->getDelay(plat::audiokit::kDelayDspClockStart, &high, &low)) != plat::audiokit::kOk)
        return;
    const uint64_t start = ((static_cast<uint64_t>(high) << 32) | low) + ticks;
    AUDIO_KIT_CALL(kSourceFile, channel->setDelay(plat::audiokit::kDelayDspClockStart, static_cast<unsigned>(start >> 32), static_cast<unsigned>(start)));
}

// Lets a script filter generate the sound when there is no clip. On success m_Channel holds the
// new channel and Play goes on as with a clip; otherwise it stays empty and Play does nothing
// more. An object without filters gives no message.
void AudioSource::PlayScriptFilter(AudioManager& manager)
{
    if (GetGameObjectPtr() == nullptr || manager.GetSoundManager() == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    dynamic_array<FilterDSP> dsps(kMemTempAlloc);
    GetFilterDSPs(dsps, true);
    if (dsps.empty())
        return;
    // Only the first filter in component order can be the generator. If that is a built-in one,
    // its scriptFilter is null and the play is refused, even when a script filter follows it.
    plat::audiokit::DSP* dsp = dsps[0].dsp;
    AudioCustomFilter* filter = dsps[0].scriptFilter;
    if (filter == nullptr)
    {
        // The object is named in the text; the entry names none.
        LogString(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).", gameObject.GetName()).c_str(), 0, "",
            __LINE__, kLogModeWarning);
        return;
    }
    if (filter->m_PlayingListener != nullptr)
    {
        LogString("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated separately, the custom "
                  "script DSP filter components may only be used by either the AudioSource or AudioListener at a time. In this case it was attached to the "
                  "AudioListener first, so it remains connected to this.",
            0, "", __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // m_PlayingDSP makes ApplyFilters pass over this unit. Otherwise the ApplyFilters call in Play
    // would take it off the channel and put it on the wet group.
    filter->m_PlayingSource = this;
    m_PlayingDSP = dsp;
    // CreateChannelGroups has just run ApplyFilters, which may have put this unit on the wet
    // group, so it is taken out before it becomes the channel's generator.
    AUDIO_KIT_CALL(kSourceFile, dsp->remove());
    plat::audiokit::System* system = manager.GetFMODSystem();
    plat::audiokit::Channel* kitChannel = nullptr;
    const plat::audiokit::Result result = system->playDSP(dsp, true, &kitChannel);
    if (result == plat::audiokit::kErrChannelAlloc)
    {
        LogString("Ran out of virtual channels. Sound will not be played.", 0, "", __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    if (result != plat::audiokit::kOk)
    {
        LogString(Format("Sound could not be played. FMOD Error: %s", plat::audiokit::ErrorString(result)).c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    AUDIO_KIT_CALL(kSourceFile, kitChannel->setMode(0x52));
    int sampleRate = 0;
    // A generator has no sample rate of its own as a clip has, so the channel takes the rate of
    // the software mixer.
    AUDIO_KIT_CALL(kSourceFile, system->getSoftwareFormat(&sampleRate, nullptr, nullptr, nullptr, nullptr, nullptr));
    AUDIO_KIT_CALL(kSourceFile, kitChannel->setFrequency(float(sampleRate)));
    m_Channel = manager.GetSoundManager()->AdoptChannel(kitChannel, true);
}

// Also drops a play on awake that still waits for a listener, so a source stopped early stays
// silent. Groups and spatializer are kept for the next Play.
void AudioSource::Stop()
{
    m_PendingPlayOnAwake = false;
    m_HasScheduledStart = false;
    if (SoundChannelInstance* channel = m_Channel.Get())
        channel->Stop();
    m_Channel.Clear();
    if (m_PlayingDSP != nullptr)
    {
        // Only through a filter that still has the unit: a released filter took it along.
        GameObject* gameObject = GetGameObjectPtr();
        for (int i = 0; gameObject != nullptr && i < gameObject->GetComponentCount(); ++i)
        {
            Zizav::Component& component = gameObject->GetComponentAtIndex(i);
            AudioCustomFilter* filter = component.Is<NuboBehaviour>() ? static_cast<NuboBehaviour&>(component).GetAudioFilter() : nullptr;
            // The unit is touched only after a present filter is found to hold it. If none does,
            // the pointer may be stale and is merely cleared after the loop.
            if (filter == nullptr || filter->GetDSP() != m_PlayingDSP)
                continue;
            AUDIO_KIT_CALL(kSourceFile, m_PlayingDSP->remove());
            if (filter->m_PlayingSource == this)
                filter->m_PlayingSource = nullptr;
        }
        m_PlayingDSP = nullptr;
    }
    RemoveFromManagerIfIdle();
}

void AudioSource::Pause()
{
    m_UserPaused = true;
    UpdatePauseState();
}

bool AudioSource::IsPlaying() const
{
    AudioManager* manager = GetAudioManagerPtr();
    // A scheduled source counts as playing even before its start time, unless Pause has been
    // called.
    if (manager != nullptr && manager->IsScheduled(this) && !m_UserPaused)
        return true;
    SoundChannelInstance* channel = m_Channel.Get();
    if (channel == nullptr || channel->m_Paused)
        return false;
    // A channel waiting for its sound to open plays as soon as it has.
    return channel->isPlaying() || channel->m_PendingNode.IsInList();
}

// Joins two separate pauses, the manager's and the one in m_UserPaused. The channel runs only when
// neither holds, so lifting one does not undo the other.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    const bool paused = manager->IsPausedFor(0);
    const uint64_t clock = manager->GetDSPClock();
    SoundChannelInstance* channel = m_Channel.Get();
    // Holds the DSP clock at which the manager's pause was first seen, with 0 for no pause.
    // Further calls during the pause keep that first value. A pause seen at 48000 and found lifted
    // at 144000 moves a scheduled start by 96000 ticks.
    if (paused && m_ListenerPauseClock == 0)
        m_ListenerPauseClock = clock;
    else if (!paused && m_ListenerPauseClock != 0)
    {
        if (m_HasScheduledStart && channel != nullptr)
        {
            // The scheduled start moves later by the time spent paused.
            ShiftScheduledTimes(clock - m_ListenerPauseClock);
        }
        m_ListenerPauseClock = 0;
    }
    if (channel != nullptr)
    {
        channel->m_Paused = paused || m_UserPaused;
        channel->UpdatePauseState();
    }
}

// Keeps what already exists, so it can be called again at any time. Besides the two groups it
// creates or releases the spatializer to match m_Spatialize, then routes the groups to the output.
void AudioSource::CreateChannelGroups()
{
    AudioManager* manager = SourceAudio();
    if (manager == nullptr)
        return;
    if (m_DryGroup == nullptr)
        AUDIO_KIT_CALL(kSourceFile, manager->GetFMODSystem()->createChannelGroup("ASrcDryGroup", &m_DryGroup));
    if (m_WetGroup == nullptr)
        AUDIO_KIT_CALL(kSourceFile, manager->GetFMODSystem()->createChannelGroup("ASrcWetGroup", &m_WetGroup));
    if (!m_Spatialize)
    {
        // CreateEffectInstance supplies this pointer together with the unit, so the two are
        // dropped together; later code tests it before writing spatializer data.
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            AUDIO_KIT_CALL(kSourceFile, m_SpatializerDSP->release());
        m_SpatializerDSP = nullptr;
    }
    else if (m_SpatializerDSP == nullptr && manager->IsSpatializerPluginSelected())
    {
        if (AudioEffectRecord* record = manager->GetSpatializerPlugin(); record == nullptr)
            LogString("Audio source failed to initialize audio spatializer. An audio spatializer is specified in the audio project settings, but the associated plugin was not found or initialized properly. Please make sure that the selected spatializer is compatible with the target.", 0, "", __LINE__, kLogModeWarning, GetInstanceID());
        else if ((m_SpatializerDSP = CreateEffectInstance(record, manager->GetFMODSystem(), this, nullptr, this, &m_SpatializerData)) == nullptr)
            LogString("Audio source failed to initialize audio spatializer. Please check that the project audio settings and make sure that the selected spatializer is compatible with the target.", 0, "", __LINE__, kLogModeWarning, GetInstanceID());
        else
            ApplyFilters();
    }
    AssignOutputGroups();
    // Something may play into the mixer now: it and the mixers it feeds wake.
    if (AudioMixerGroup* output = GetOutputAudioMixerGroup())
        if (AudioMixer* mixer = output->GetAudioMixer())
            mixer->ResumeMixerChain();
}

AudioMixerGroup* AudioSource::GetOutputAudioMixerGroup() const
{
    return m_OutputAudioMixerGroup;
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group)
{
    m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>(group);
    AssignOutputGroups();
}

void AudioSource::AssignOutputGroups()
{
    AudioManager* manager = SourceAudio();
    if (manager == nullptr || m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    // A mixer group takes precedence. The manager's groups serve when there is no mixer group or
    // the mixer yields no channel group for it, so m_BypassListenerEffects matters only in that
    // case.
    plat::audiokit::ChannelGroup* target = nullptr;
    if (AudioMixerGroup* output = GetOutputAudioMixerGroup())
        if (AudioMixer* mixer = output->GetAudioMixer())
            target = mixer->GetGroupChannelGroup(output->GetGUIDWords());
    if (target == nullptr)
        target = m_BypassListenerEffects ? manager->GetChannelGroup_NoFX_UseVolume() : manager->GetChannelGroup_FX_UseVolume();
    plat::audiokit::ChannelGroup* parent = nullptr;
    AUDIO_KIT_CALL(kSourceFile, m_DryGroup->getParentGroup(&parent));
    // Normally dry feeds wet and wet feeds the target. With effects bypassed the dry group goes
    // straight to the target, and the wet group stays attached but gets no sound from it. A group
    // is moved only if its present parent differs.
    plat::audiokit::ChannelGroup* dryParent = m_BypassEffects ? target : m_WetGroup;
    if (parent != dryParent)
        AUDIO_KIT_CALL(kSourceFile, dryParent->addGroup(m_DryGroup));
    AUDIO_KIT_CALL(kSourceFile, m_WetGroup->getParentGroup(&parent));
    if (parent != target)
        AUDIO_KIT_CALL(kSourceFile, target->addGroup(m_WetGroup));
    ApplyFilters();
}

// Lists the filter units in component order, which sets the order of the chain and the filter
// PlayScriptFilter picks. The create flag concerns script filters only; built-in ones have their
// unit made either way. A null scriptFilter marks a built-in filter.
void AudioSource::GetFilterDSPs(dynamic_array<FilterDSP>& dsps, bool create)
{
    GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.Is<AudioFilter>())
        {
            if (plat::audiokit::DSP* dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP())
                dsps.push_back({dsp, nullptr});
        }
        else if (component.Is<NuboBehaviour>())
        {
            NuboBehaviour& script = static_cast<NuboBehaviour&>(component);
            plat::audiokit::DSP* dsp = create ? script.GetOrCreateAudioFilter() : script.GetAudioFilterDSP();
            if (dsp != nullptr && script.GetAudioFilter() != nullptr)
                dsps.push_back({dsp, script.GetAudioFilter()});
        }
    }
}

// Rebuilds the chain by taking units out and adding them again in component order, so repeated
// calls do not join a unit twice. Nothing happens until the wet group exists.
void AudioSource::ApplyFilters()
{
    if (m_WetGroup == nullptr || GetGameObjectPtr() == nullptr)
        return;
    dynamic_array<FilterDSP> dsps(kMemTempAlloc);
    GetFilterDSPs(dsps, true);
    for (const FilterDSP& entry : dsps)
    {
        plat::audiokit::DSP* dsp = entry.dsp;
        if (AudioCustomFilter* filter = entry.scriptFilter)
        {
            // A script filter the listener of this game object took stays with it.
            if (filter->m_PlayingListener != nullptr)
                continue;
            filter->m_PlayingSource = this;
        }
        // The filter played in place of a clip stays the channel's generator.
        if (dsp == m_PlayingDSP)
            continue;
        AUDIO_KIT_CALL(kSourceFile, dsp->remove());
        AUDIO_KIT_CALL(kSourceFile, m_WetGroup->addDSP(dsp, 0));
    }
    if (m_SpatializerDSP != nullptr)
    {
        // On the wet group the spatializer works together with the effects; on the dry group it
        // works ahead of them. With effects bypassed the dry group no longer feeds the wet one, so
        // the dry group is used whatever m_SpatializePostEffects says.
        AUDIO_KIT_CALL(kSourceFile, m_SpatializerDSP->remove());
        if (m_SpatializePostEffects && !m_BypassEffects)
            LogKitResult(kSourceFile, __LINE__, "m_wetGroup->addDSP(m_SpatializerDSP, NULL)", m_WetGroup->addDSP(m_SpatializerDSP, 0));
        else if (m_DryGroup != nullptr)
            LogKitResult(kSourceFile, __LINE__, "m_dryGroup->addDSP(m_SpatializerDSP, NULL)", m_DryGroup->addDSP(m_SpatializerDSP, 0));
    }
    // Gives newly added units the current state, so rebuilding the chain of a virtualized source
    // does not switch its effects back on.
    SetEffectsActive(!m_EffectsVirtualized);
}

// The bypass turns off built-in filters but not the spatializer. Script filters are not switched
// here; a bypass reaches them through the routing alone.
void AudioSource::SetEffectsActive(bool active)
{
    if (m_SpatializerDSP != nullptr)
        AUDIO_KIT_CALL(kSourceFile, m_SpatializerDSP->setActive(active));
    if (GetGameObjectPtr() == nullptr)
        return;
    GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.Is<AudioFilter>())
            continue;
        if (plat::audiokit::DSP* dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP())
            AUDIO_KIT_CALL(kSourceFile, dsp->setActive(active && !m_BypassEffects));
    }
}

void AudioSource::AddToManager()
{
    AudioManager* manager = SourceAudio();
    if (manager == nullptr)
        return;
    if (m_PlayOnAwake && ::IsPlaying())
    {
        if (manager->GetFirstListener() != nullptr)
        {
            m_PendingPlayOnAwake = false;
            Play(0.0);
        }
        else
        {
            // With no listener yet the play is put off. The clip starts loading meanwhile, and the
            // source joins the active list so that CallUpdate can start it.
            m_PendingPlayOnAwake = true;
            if (AudioClip* clip = static_cast<AudioClip*>(m_AudioClip))
                clip->LoadAudioData();
            manager->AddActiveSource(this);
        }
    }
    // Video inputs outlive a removal from the manager, but the groups they played into do not, so
    // they are routed again here.
    if (!m_VideoInputs.empty())
        RouteVideoInputs();
}

void AudioSource::RemoveFromManager()
{
    Stop();
    ReleaseResources();
    // The inputs stay in the list and are only muted; RouteVideoInputs later sets the mute back to
    // m_Mute. The forced call below then leaves the manager although inputs remain.
    for (ListNode<VideoAudioData>* node = m_VideoInputs.begin(); node != m_VideoInputs.end(); node = node->GetNext())
        if (SoundChannelInstance* channel = node->GetData()->GetChannel().Get())
            channel->setMute(true);
    RemoveFromManagerIfIdle(true);
}

// Returns null when audio is unavailable, the channel count or rate is 0, or the output cannot be
// made. Otherwise the input is linked into m_VideoInputs through its own node. While it is there,
// Stop does not take the source off the manager's active list.
VideoAudioData* AudioSource::CreateVideoAudioInput(uint16_t channels, uint32_t sampleRate)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr || channels == 0 || sampleRate == 0)
        return nullptr;
    CreateChannelGroups();
    VideoAudioData* data = new VideoAudioData(channels, sampleRate);
    if (!data->CreateOutput(manager->GetFMODSystem(), *manager->GetSoundManager()))
    {
        delete data;
        return nullptr;
    }
    m_VideoInputs.push_back(data->m_Node);
    if (SoundChannelInstance* channel = data->GetChannel().Get())
        channel->setChannelGroup(m_DryGroup);
    ApplyFilters();
    ApplyAll();
    // Comes after ApplyAll, which refreshed m_Cache, so the new channel starts from current
    // values.
    if (SoundChannelInstance* channel = data->GetChannel().Get())
        UpdateChannel(*channel);
    RefreshPluginData();
    manager->AddActiveSource(this);
    return data;
}

void AudioSource::RouteVideoInputs()
{
    CreateChannelGroups();
    // UpdateChannel copies from m_Cache, which may date from before the source was disabled, so it
    // is refreshed before the loop.
    RefreshCache();
    for (ListNode<VideoAudioData>* node = m_VideoInputs.begin(); node != m_VideoInputs.end(); node = node->GetNext())
        if (SoundChannelInstance* channel = node->GetData()->GetChannel().Get())
        {
            channel->setChannelGroup(m_DryGroup);
            UpdateChannel(*channel);
            channel->setMute(m_Mute);
        }
    ApplyFilters();
    ApplyAll();
    RefreshPluginData();
}

void AudioSource::CleanupVideoInputs()
{
    // Taking the head on each pass stays valid while nodes are being unlinked. The inputs are
    // cleaned up and unlinked, but not deleted here.
    while (ListNode<VideoAudioData>* node = m_VideoInputs.first())
    {
        node->GetData()->Cleanup();
        node->RemoveFromList();
    }
}

// Goes on only when no channel is left and, unless forced, no video input either. The filters are
// detached but keep their units, and GetDSP is used because GetOrCreateDSP could make a unit just
// to remove it.
void AudioSource::RemoveFromManagerIfIdle(bool forced)
{
    if (m_Channel.IsValid() || (!forced && !m_VideoInputs.empty()))
        return;
    if (GetGameObjectPtr() != nullptr && GetAudioManagerPtr() != nullptr && GetAudioManagerPtr()->GetFMODSystem() != nullptr)
    {
        GameObject& gameObject = GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(i);
            plat::audiokit::DSP* dsp = nullptr;
            if (component.Is<AudioFilter>())
                dsp = static_cast<AudioFilter&>(component).GetDSP();
            else if (component.Is<NuboBehaviour>())
            {
                // A script filter the listener of this game object took stays on the listener.
                AudioCustomFilter* filter = static_cast<NuboBehaviour&>(component).GetAudioFilter();
                dsp = filter != nullptr && filter->m_PlayingListener == nullptr ? filter->GetDSP() : nullptr;
            }
            if (dsp != nullptr)
                AUDIO_KIT_CALL(kSourceFile, dsp->remove());
        }
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveActiveSource(this);
}

// Frees the units and groups that Stop keeps for reuse; a later Play makes them again. Stop comes
// first so that the source's channel no longer plays into the groups.
void AudioSource::ReleaseResources()
{
    Stop();
    const bool running = GetAudioManagerPtr() != nullptr && GetAudioManagerPtr()->GetFMODSystem() != nullptr;
    if (GetGameObjectPtr() != nullptr)
    {
        GameObject& gameObject = GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(i);
            // A script filter is cleaned up only if this source holds it, so one the listener has
            // taken keeps running.
            if (component.Is<AudioFilter>())
                static_cast<AudioFilter&>(component).ReleaseDSP();
            else if (component.Is<NuboBehaviour>())
                if (AudioCustomFilter* filter = static_cast<NuboBehaviour&>(component).GetAudioFilter(); filter != nullptr && filter->m_PlayingSource == this)
                    filter->Cleanup();
        }
    }
    // Release calls are made only while the kit system exists. The pointers are cleared in either
    // case, so nothing is used after a shutdown.
    if (running)
    {
        if (m_SpatializerDSP != nullptr)
            AUDIO_KIT_CALL(kSourceFile, m_SpatializerDSP->release());
        if (m_DryGroup != nullptr)
            AUDIO_KIT_CALL(kSourceFile, m_DryGroup->release());
        if (m_WetGroup != nullptr)
            AUDIO_KIT_CALL(kSourceFile, m_WetGroup->release());
    }
    m_SpatializerDSP = nullptr;
    m_SpatializerData = nullptr;
    // The stop above released the decoder that read the record.
    FreeAmbisonicData();
    m_DryGroup = nullptr;
    m_WetGroup = nullptr;
}

// 0 means not yet decided. The first call asks AudioVelocityUpdateModeOf, and later calls return
// the stored answer.
int AudioSource::VelocityUpdateMode()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioVelocityUpdateModeOf(GetGameObject());
    return m_VelocityUpdateMode;
}

void AudioSource::CallUpdate()
{
    if (m_PendingPlayOnAwake)
    {
        // Cleared before playing, so there is one attempt whatever comes of it.
        m_PendingPlayOnAwake = false;
        RefreshCache();
        Play(0.0);
        // With nothing to play, or no channel to be had, the source leaves the active list again.
        if (!IsPlaying())
        {
            if (AudioManager* manager = GetAudioManagerPtr())
                manager->RemoveActiveSource(this);
            return;
        }
    }
    // Only one of CallUpdate and CallFixedUpdate matches the mode and does the work, so
    // RefreshCache measures movement in steps of a single clock.
    if (VelocityUpdateMode() == kVelocityUpdateDynamic)
        PerFrameUpdate();
}

void AudioSource::CallFixedUpdate()
{
    if (VelocityUpdateMode() == kVelocityUpdateFixed)
        PerFrameUpdate();
}

// ---- Spatial parameters ----

float AudioSource::ComputeDistanceGain(int mode, float d, float m, float maxDistance, float s, const AnimationCurve& custom)
{
    // Logarithmic: m 1 and d 5 give 0.2; a scale s of 2 stretches the part beyond m to 1 + 2 * 4 =
    // 9, giving about 0.11. Linear: m 1, maximum 11 and d 6 give 5 / 10 = 0.5. An empty linear
    // range or a zero maximum gives 1 instead of a division by zero. Nearer than m these quotients
    // can exceed 1, and the final clamp makes them full gain.
    float gain;
    switch (mode)
    {
    case kRolloffLogarithmic:
    {
        const float scaled = (s != 1.0f && m < d) ? m + s * (d - m) : d;
        gain = m / std::max(scaled, 0.000001f);
        break;
    }
    case kRolloffLinear: gain = maxDistance - m > 0 ? (maxDistance - d) / (maxDistance - m) : 1.0f; break;
    case kRolloffCustom: gain = maxDistance > 0 ? custom.Evaluate(d / maxDistance) : 1.0f; break;
    default: gain = 1.0f;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

// Gives hundredths of a decibel: a mix of 0.5 becomes -602 and 1 becomes 0. Above 1 the scale is
// linear, so 1.1 gives 1000, a boost of 10 dB. Zero has no logarithm and gets -10000, which stands
// for no send.
int32_t AudioSource::ReverbRoomLevel(float mix)
{
    if (mix > 1.0f)
        return static_cast<int32_t>((mix - 1.0f) * 10000.0f);
    if (mix > 0.0f)
        return static_cast<int32_t>(std::log10(mix) * 2000.0f);
    return -10000;
}

// separationSpeed is positive when source and listener move apart. At factor, level and blend 1, a
// speed of 34 gives (340 - 34) / 340 = 0.9; a blend of 0.5 mixes that with 1 to 0.95. The lower
// limit keeps the shifted part above zero when they separate faster than sound.
float AudioSource::DopplerPitch(float dopplerFactor, float dopplerLevel, float spatialBlend, float separationSpeed)
{
    if (dopplerLevel <= 0.0f || spatialBlend <= 0.0f)
        return 1.0f;
    const float f = dopplerFactor * dopplerLevel;
    return (1.0f - spatialBlend) + spatialBlend * std::max((kSpeedOfSound - f * separationSpeed) / kSpeedOfSound, 0.000001f);
}

float AudioSource::CurveValue(const AnimationCurve& curve) const
{
    // Curves run over the fraction of the maximum distance: at distance 125 of 500 the curve is
    // read at 0.25. The distance comes from m_Cache, so RefreshCache must store it before calling
    // this.
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (m_MaxDistance <= 0.0f || curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    return curve.Evaluate(m_Cache.distance / m_MaxDistance);
}

// Computes the values that UpdateChannel and RefreshPluginData hand on. The game object is used
// without a test, so callers must know it exists; without a transform the cache stays unchanged.
// It also writes to the kit: the dry group's audibility and the mix on the spatializer's input.
void AudioSource::RefreshCache()
{
    AudioManager* manager = GetAudioManagerPtr();
    Transform* transform = GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    Vector3f velocity;
    // The fallback is the movement since the last refresh times the inverse frame time: 0.5 in a
    // frame of 0.02 gives 25. It needs the old m_Cache.position, so that is overwritten only
    // further down.
    if (!RigidbodyVelocityOf(GetGameObject(), velocity))
    {
        TimeManager* time = GetTimeManagerPtr();
        velocity = (position - m_Cache.position) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    }
    AudioListener* listener = manager != nullptr ? manager->GetFirstListener() : nullptr;
    if (listener != nullptr)
    {
        m_Cache.listenerOffset = position - listener->GetPosition();
        m_Cache.relativeVelocity = velocity - listener->GetVelocity();
        m_Cache.distance = Magnitude(m_Cache.listenerOffset);
    }
    else
    {
        // Without a listener the source counts as at distance zero, and a relative velocity of
        // zero means no Doppler shift.
        m_Cache.distance = 0;
        m_Cache.listenerOffset = Vector3f(0, 0, 1);
        m_Cache.relativeVelocity = Vector3f(0, 0, 0);
    }
    m_Cache.position = position;
    m_Cache.velocity = velocity;
    m_Cache.spatialBlendLevel = std::clamp(CurveValue(m_PanLevelCustomCurve), 0.0f, 1.0f);
    // The curve's range of 0 to 1 becomes an angle of 0 to 360 degrees.
    m_Cache.spread = std::clamp(CurveValue(m_SpreadCustomCurve), 0.0f, 1.0f) * 360.0f;
    m_Cache.stereoPan = std::clamp(m_Pan2D, -1.0f, 1.0f);
    m_Cache.minDistance = m_MinDistance;
    m_Cache.maxDistance = m_MaxDistance;
    m_Cache.reverbZoneMix = m_BypassReverbZones ? 0.0f : std::clamp(CurveValue(m_ReverbZoneMixCustomCurve), 0.0f, 1.1f);
    m_Cache.reverbRoomLevel = ReverbRoomLevel(m_Cache.reverbZoneMix);
    const float offsetLength = Magnitude(m_Cache.listenerOffset);
    // Projects the relative velocity on the line from listener to source, so sideways movement
    // does not count. At the same position there is no direction, and the speed is taken as 0.
    const float separation = offsetLength > 0 ? Dot(m_Cache.relativeVelocity, m_Cache.listenerOffset) / offsetLength : 0.0f;
    m_Cache.dopplerPitch = DopplerPitch(manager != nullptr ? manager->GetDopplerFactor() : 1.0f, m_Cache.dopplerLevel, m_Cache.spatialBlendLevel, separation);
    m_Cache.dopplerLevel = m_DopplerLevel;
    m_Cache.sourceMatrix = transform->GetLocalToWorldMatrix();
    m_Cache.listenerMatrix = listener != nullptr ? listener->GetWorldToLocal() : m_Cache.sourceMatrix;
    m_Cache.outputChannelCount = manager != nullptr ? manager->GetSpeakerModeChannelCount() : 2;
    m_Cache.distanceAttenuation =
        ComputeDistanceGain(m_RolloffMode, m_Cache.distance, m_MinDistance, m_MaxDistance, manager != nullptr ? manager->GetRolloffScale() : 1.0f, m_RolloffCustomCurve);
    // The unit's user data is its AudioEffectState, needed for the callback and for reading the
    // plug-in's flags. It stays null without a spatializer.
    void* spatializerState = nullptr;
    if (m_SpatializerDSP != nullptr)
        m_SpatializerDSP->getUserData(&spatializerState);
    if (m_SpatializerData != nullptr && m_SpatializerDSP != nullptr && m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        // A failing callback leaves the engine's own gain in place.
        float attenuation = m_Cache.distanceAttenuation;
        if (m_SpatializerData->distanceAttenuationCallback(static_cast<AudioEffectState*>(spatializerState), m_Cache.distance, m_Cache.distanceAttenuation, &attenuation) == 0)
            m_Cache.distanceAttenuation = attenuation;
    }
    float volume = m_Volume;
    float audibility = 1.0f;
    if (m_SpatializerData != nullptr && m_SpatializerDSP != nullptr)
    {
        // The spatializer attenuates by distance itself: either before it, through its input
        // connection, or the source does it through its volume.
        const float gain = 1.0f + m_SpatializerData->spatialBlend * (m_Cache.distanceAttenuation - 1.0f);
        // As an example for gain, a blend of 0.5 and an attenuation of 0.2 give 1 + 0.5 * (0.2 -
        // 1) = 0.6; a blend of 0 leaves 1, no attenuation.
        const uint64_t flags = spatializerState != nullptr ? static_cast<AudioEffectState*>(spatializerState)->record->definition.flags : 0;
        float inputLevel = 1.0f;
        // A plug-in that attenuates by itself needs only the audibility. Ahead of the effects the
        // gain goes into the volume, which already tells how loud the source is, so audibility
        // stays 1. Behind the effects it goes on the spatializer's input, so the effects work on
        // the full signal and the audibility must report the loss.
        if ((flags & kAudioEffectFlagSpatializerAttenuates) != 0)
            audibility = gain;
        else if (!m_SpatializePostEffects || m_BypassEffects)
            volume *= gain;
        else
        {
            inputLevel = gain;
            audibility = gain;
        }
        // The mix is set in all three cases, to 1 in two of them, so a gain from an earlier
        // setting does not linger on the connection.
        plat::audiokit::DSPConnection* connection = nullptr;
        if (LogKitResult(kSourceFile, __LINE__, "dsp->getInput(0, NULL, &dspCon)", m_SpatializerDSP->getInput(0, nullptr, &connection)) == plat::audiokit::kOk)
            LogKitResult(kSourceFile, __LINE__, "dspCon->setMix(gain)", connection->setMix(inputLevel));
    }
    if (m_DryGroup != nullptr)
        LogKitResult(kSourceFile, __LINE__, "m_dryGroup->setAudibilityFactor(audibilityFactor)", m_DryGroup->setAudibilityFactor(audibility));
    m_Cache.volume = volume;
    m_Cache.mute = m_Mute;
    m_Cache.priority = m_Priority;
}

// Copies m_Cache to one channel, the source's own or a video input's, and returns whether that
// channel is virtual. The cache must have been refreshed before.
bool AudioSource::UpdateChannel(SoundChannelInstance& channel)
{
    // A spatializer, or an ambisonic decoder on the channel, places and attenuates the sound.
    const bool spatialized = m_SpatializerDSP != nullptr;
    AudioAmbisonicData* ambisonic = channel.GetAttachedDSP() != nullptr ? GetAmbisonicData() : nullptr;
    // When a plug-in path takes care of distance, the channel's own attenuation must be 1, or the
    // distance would count twice.
    if (spatialized && m_SpatializerData != nullptr)
        channel.m_DistanceAttenuation.store(1.0f, std::memory_order_relaxed);
    else
        channel.m_DistanceAttenuation.store(ambisonic != nullptr ? 1.0f : m_Cache.distanceAttenuation, std::memory_order_relaxed);
    if (ambisonic != nullptr)
    {
        float gain = m_Cache.distanceAttenuation;
        if (ambisonic->distanceAttenuationCallback != nullptr)
        {
            void* state = nullptr;
            channel.GetAttachedDSP()->getUserData(&state);
            float attenuation = gain;
            if (ambisonic->distanceAttenuationCallback(static_cast<AudioEffectState*>(state), m_Cache.distance, gain, &attenuation) == 0)
                gain = attenuation;
        }
        // Multiplied into the volume further down. A blend of 0 gives 1, so a fully 2D source does
        // not fade with distance.
        channel.m_AmbisonicAttenuation = 1.0f + ambisonic->spatialBlend * (gain - 1.0f);
    }
    channel.set3DAttributes(ToKitVector(m_Cache.position), ToKitVector(m_Cache.velocity));
    // Zero pan level and centred pan keep the kit from placing the sound too. The plug-in gets
    // blend, spread and pan through its own data below.
    if (spatialized || ambisonic != nullptr)
    {
        channel.set3DPanLevel(0.0f);
        channel.setPan(0.0f);
    }
    else
    {
        channel.set3DPanLevel(m_Cache.spatialBlendLevel);
        channel.set3DSpread(m_Cache.spread);
        channel.setPan(m_Cache.stereoPan);
    }
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = m_Cache.spatialBlendLevel;
        m_SpatializerData->spread = m_Cache.spread;
        m_SpatializerData->stereoPan = m_Cache.stereoPan;
    }
    if (AudioAmbisonicData* record = GetAmbisonicData())
    {
        record->spatialBlend = m_Cache.spatialBlendLevel;
        record->spread = m_Cache.spread;
        record->stereoPan = m_Cache.stereoPan;
    }
    channel.set3DMinMaxDistance(m_Cache.minDistance, m_Cache.maxDistance);
    // A plug-in that places the sound sends it to the reverb itself.
    plat::audiokit::ReverbChannelProperties reverb;
    // Read first, so that only the room level changes and the other reverb properties are written
    // back as they were.
    channel.getReverbProperties(&reverb);
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbZoneMix = m_Cache.reverbZoneMix;
    if (AudioAmbisonicData* record = GetAmbisonicData())
        record->reverbZoneMix = m_Cache.reverbZoneMix;
    reverb.room = m_SpatializerData == nullptr && GetAmbisonicData() == nullptr ? m_Cache.reverbRoomLevel : -10000;
    channel.setReverbProperties(&reverb);
    channel.m_DopplerPitch = m_Cache.dopplerPitch;
    channel.UpdatePitch();
    channel.RefreshConeOrientation(m_Cache.changeCount);
    // Set afresh from the cache on each update, so the ambisonic factor applied next does not
    // build up.
    channel.m_Volume = m_Cache.volume;
    if (ambisonic != nullptr)
        channel.m_Volume *= channel.m_AmbisonicAttenuation;
    channel.UpdateVolume();
    channel.setMute(m_Cache.mute);
    channel.setPriority(m_Cache.priority);
    if (spatialized)
        channel.m_Flags |= SoundChannelInstance::kUsesSpatializer;
    else
        channel.m_Flags &= ~SoundChannelInstance::kUsesSpatializer;
    return channel.isVirtual();
}

// The plug-ins see where the source and the listener are.
void AudioSource::RefreshPluginData()
{
    // Copies from m_Cache, so it belongs after RefreshCache. The sizes are those of the plug-in's
    // own arrays.
    if (m_SpatializerData != nullptr)
    {
        std::memcpy(m_SpatializerData->listenerMatrix, m_Cache.listenerMatrix.GetPtr(), sizeof(m_SpatializerData->listenerMatrix));
        std::memcpy(m_SpatializerData->sourceMatrix, m_Cache.sourceMatrix.GetPtr(), sizeof(m_SpatializerData->sourceMatrix));
    }
    if (AudioAmbisonicData* record = GetAmbisonicData())
    {
        std::memcpy(record->listenerMatrix, m_Cache.listenerMatrix.GetPtr(), sizeof(record->listenerMatrix));
        std::memcpy(record->sourceMatrix, m_Cache.sourceMatrix.GetPtr(), sizeof(record->sourceMatrix));
        record->outputChannelCount = m_Cache.outputChannelCount;
    }
}

void AudioSource::PerFrameUpdate()
{
    if (!IsActive() || !GetEnabled())
        return;
    RefreshCache();
    // The main channel first, then the video inputs' channels.
    bool allVirtual = true;
    // With neither a channel nor video inputs allVirtual stays true, so the effects of a silent
    // source may be switched off as well.
    if (SoundChannelInstance* channel = m_Channel.Get())
        allVirtual = UpdateChannel(*channel);
    else
    {
        // A play on awake still waiting for the frame update keeps waiting: a fixed step that
        // comes first must not drop it.
        m_HasScheduledStart = false;
        // Without this, IsPlaying could go on reporting a source whose channel is gone, since it
        // counts scheduled sources as playing.
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->UnscheduleSource(this);
    }
    // UpdateChannel stands first in the condition below, so it runs for each input's channel even
    // after allVirtual has become false.
    for (ListNode<VideoAudioData>* node = m_VideoInputs.begin(); node != m_VideoInputs.end(); node = node->GetNext())
        if (SoundChannelInstance* channel = node->GetData()->GetChannel().Get())
            allVirtual = UpdateChannel(*channel) && allVirtual;
    AudioManager* manager = GetAudioManagerPtr();
    const bool virtualized = allVirtual && manager != nullptr && manager->GetVirtualizeEffects();
    // The units are switched only when the state changes. ApplyFilters reads the stored state when
    // it rebuilds the chain.
    if (virtualized != m_EffectsVirtualized)
    {
        SetEffectsActive(!virtualized);
        m_EffectsVirtualized = virtualized;
    }
    RefreshPluginData();
    // A low-pass filter on the same object follows its distance curve.
    if (AudioLowPassFilter* lowPass = GetGameObject().QueryComponent<AudioLowPassFilter>(); lowPass != nullptr && lowPass->GetDSP() != nullptr)
        AUDIO_KIT_CALL(kSourceFile, lowPass->GetDSP()->setParameter(plat::audiokit::LowPass::kCutoff, AudioLowPassFilter::CutoffForLevel(CurveValue(lowPass->GetCurve()))));
}
