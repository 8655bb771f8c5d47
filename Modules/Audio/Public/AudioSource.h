#pragma once

#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class AudioClip;
class AudioCustomFilter;
class AudioManager;
class AudioMixerGroup;
class VideoAudioData;

// The component that plays a clip in the scene, through two channel groups of its own (dry,
// and wet with the filters of its game object) into one of the audio manager's groups.
class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2
    };

    // What each update computes for the channels.
    struct ParameterCache
    {
        Vector3f position = Vector3f(0, 0, 0);
        Vector3f velocity = Vector3f(0, 0, 0);
        float distance = 0;
        Vector3f relativeVelocity = Vector3f(0, 0, 0);
        Vector3f listenerOffset = Vector3f(0, 0, 0);
        float spatialBlendLevel = 0;
        float spread = 0;
        float stereoPan = 0;
        float minDistance = 0;
        float maxDistance = 0;
        float reverbZoneMix = 0;
        int32_t reverbRoomLevel = 0;
        float dopplerPitch = 0;
        float dopplerLevel = 0;
        Matrix4x4f sourceMatrix = Matrix4x4f::identity;
        Matrix4x4f listenerMatrix = Matrix4x4f::identity;
        int32_t outputChannelCount = 0;
        float distanceAttenuation = 0;
        int32_t changeCount = 0;
        float volume = 0;
        bool mute = false;
        int32_t priority = 0;
    };

    AudioSource(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void PreDestroyCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CallUpdate() override;
    void CallFixedUpdate() override;

    void Play(double time = 0.0);
    void Stop();
    void Pause();
    bool IsPlaying() const;
    void UpdatePauseState();
    void ReleaseResources();

    AudioClip* GetAudioClip() const;
    AudioMixerGroup* GetOutputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    void SetAudioClip(AudioClip* clip);
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute) { m_Mute = mute; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    void SetSpatialBlend(float blend);
    bool GetSpatialize() const { return m_Spatialize; }
    void SetSpatialize(bool spatialize);
    void SetSpatializePostEffects(bool postEffects) { m_SpatializePostEffects = postEffects; }
    plat::audiokit::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    // The decoder's record, made when an ambisonic clip first plays; null before.
    struct AudioAmbisonicData* GetAmbisonicData() const;
    // The decoder's parameter values; +infinity marks one not yet read from the unit.
    const dynamic_array<float>* GetAmbisonicParameters() const;
    float GetStereoPan() const { return m_Pan2D; }
    void SetStereoPan(float pan) { m_Pan2D = pan; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetMinDistance(float distance) { m_MinDistance = distance; }
    void SetMaxDistance(float distance) { m_MaxDistance = distance; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetDopplerLevel(float level) { m_DopplerLevel = level; }
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetBypassEffects(bool bypass);
    void SetBypassListenerEffects(bool bypass);
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    const AnimationCurve& GetSpatialBlendCurve() const { return m_PanLevelCustomCurve; }
    const AnimationCurve& GetReverbZoneMixCurve() const { return m_ReverbZoneMixCustomCurve; }
    float GetSecPosition() const;
    void SetSecPosition(float seconds);
    const ParameterCache& GetParameterCache() const { return m_Cache; }
    AudioExtensionProperties& GetExtensionProperties() { return m_ExtensionProperties; }

    // The distance gain of a rolloff mode.
    static float ComputeDistanceGain(int mode, float distance, float minDistance, float maxDistance, float rolloffScale, const AnimationCurve& custom);
    // The room level in millibels of a reverb zone mix.
    static int32_t ReverbRoomLevel(float mix);
    // The Doppler pitch of a source receding from the listener at speed v.
    static float DopplerPitch(float dopplerFactor, float dopplerLevel, float spatialBlend, float separationSpeed);

    // A video track's audio played through this source: a new record on a channel of its own
    // in the dry group, or null when audio is disabled or no channel is free. The caller owns
    // the record; the source unlinks and stops it when it goes first.
    VideoAudioData* CreateVideoAudioInput(uint16_t channels, uint32_t sampleRate);
    bool HasVideoAudioInputs() const { return !m_VideoInputs.empty(); }

    void CreateChannelGroups();
    void AssignOutputGroups();
    void ApplyFilters();

    // A filter component's DSP and, for a script's filter, its record.
    struct FilterDSP
    {
        plat::audiokit::DSP* dsp;
        AudioCustomFilter* scriptFilter;
    };
    // The DSPs of the game object's filter components in component order: every audio filter's
    // (made when missing) and every script filter's (made when asked, else only found).
    void GetFilterDSPs(dynamic_array<FilterDSP>& dsps, bool create);

    // Used by the audio manager's scheduled starts.
    SoundChannel m_Channel;
    double m_ScheduledTime;
    bool m_HasScheduledStart;

    bool WasLoadedFromOldVersion() const { return m_LoadedFromOldVersion; }

private:
    // Version 1 kept a rolloff factor with volume limits instead of a curve.
    template<class TransferFunction>
    void TransferVersion1(TransferFunction& transfer);
    void MakeVersion1RolloffCurve(float rolloffFactor, float minVolume, float maxVolume);
    void ApplyAll();
    void RefreshCache();
    bool UpdateChannel(SoundChannelInstance& channel);
    void PerFrameUpdate();
    void RefreshPluginData();
    // Without a clip: the first filter of the game object, which must be a script's, is the
    // channel's generator.
    void PlayScriptFilter(AudioManager& manager);
    // Moves the main channel's scheduled start later by the given DSP ticks.
    void ShiftScheduledTimes(uint64_t ticks);
    void RemoveFromManagerIfIdle(bool forced = false);
    // An ambisonic clip's channel gets the manager's decoder, with the source's parameters.
    void SetupAmbisonicDecoder(SoundChannelInstance& channel);
    void FreeAmbisonicData();
    void RouteVideoInputs();
    void CleanupVideoInputs();
    void SetEffectsActive(bool active);
    int VelocityUpdateMode();
    float CurveValue(const AnimationCurve& curve) const;

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    int32_t m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan2D;
    float m_Pitch;
    float m_Volume;
    int32_t m_RolloffMode;
    bool m_Loop;
    bool m_Mute;
    bool m_Spatialize;
    bool m_SpatializePostEffects;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    ParameterCache m_Cache;
    AudioExtensionProperties m_ExtensionProperties;
    PPtr<AudioClip> m_AudioClip;
    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    plat::audiokit::ChannelGroup* m_DryGroup;
    plat::audiokit::ChannelGroup* m_WetGroup;
    // The script filter played in place of a clip.
    plat::audiokit::DSP* m_PlayingDSP = nullptr;
    plat::audiokit::DSP* m_SpatializerDSP = nullptr;
    struct AudioSpatializerData* m_SpatializerData = nullptr;
    struct AmbisonicRecord* m_AmbisonicData = nullptr;
    bool m_PlayOnAwake;
    bool m_PendingPlayOnAwake;
    int32_t m_VelocityUpdateMode;
    uint64_t m_ListenerPauseClock;
    uint32_t m_StartPositionPCM;
    bool m_UserPaused;
    bool m_EffectsVirtualized;
    // The data was written by an older format: CheckConsistency may turn it 2D.
    bool m_LoadedFromOldVersion = false;
    List<VideoAudioData> m_VideoInputs;
};

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (!transfer.IsCurrentVersion())
            m_LoadedFromOldVersion = true;
        if (transfer.FileVersionEquals(1))
        {
            TransferVersion1(transfer);
            return;
        }
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Transfer(m_SpatializePostEffects, "SpatializePostEffects");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    // Version 2 kept these curves over world distance; later ones over distance / MaxDistance.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        if (transfer.FileVersionEquals(2) && m_MaxDistance > 0.0f)
            for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
                curve->ScaleTime(1.0f / m_MaxDistance);
}

template<class TransferFunction>
void AudioSource::TransferVersion1(TransferFunction& transfer)
{
    float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(minVolume, "m_MinVolume");
    transfer.Transfer(maxVolume, "m_MaxVolume");
    transfer.Transfer(rolloffFactor, "m_RolloffFactor");
    transfer.Transfer(m_Loop, "Loop");
    MakeVersion1RolloffCurve(rolloffFactor, minVolume, maxVolume);
    m_RolloffMode = kRolloffCustom;
}
