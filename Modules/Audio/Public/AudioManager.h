#pragma once

#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <vector>

class AudioClip;
class AudioListener;
class AudioMixer;
class AudioSource;
class SoundManager;

// The global manager of audio (slot 3): its settings, the audio kit's system and the channel
// groups every sound plays through, the scheduled starts of sources, the pause states and the
// global volume.
class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioManager(MemLabelId label, ObjectCreationMode mode);

    void OnLoaded(int mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void PreDestroyCleanup() override;

    bool InitializeAudio(bool useDevice);
    void ShutdownAudio();
    void ReloadAudio(bool useDevice);
    // Moves the kit's global reverbs from the output unit into the master group's flow, so
    // that the master's volume and effects reach them.
    void RouteReverbThroughMaster();

    // Output devices, by the kit driver's 16-byte identifier; null or all zero is the default
    // driver. Selecting answers whether the device is now in use (or the request was stored
    // while selection is deferred).
    bool SelectOutputDevice(const uint8_t* id);
    void SetRequestedOutputDevice(const uint8_t* id);
    const uint8_t* GetRequestedOutputDevice() const { return m_RequestedOutputDevice; }
    const uint8_t* GetSelectedOutputDevice() const { return m_SelectedOutputDevice; }
    // While deferred, a selection request is only stored.
    void SetDeviceSelectionDeferred(bool deferred) { m_DeviceDeferred = deferred; }
    bool HasDeferredDeviceRequest() const { return m_DeviceRequestPending; }
    // The kit's device list changed (on the kit's thread): follow the selected device again,
    // or ask the next update for a restart.
    void OnOutputDeviceListChanged();
    bool IsConfigurationChanged() const { return m_ConfigurationChanged.load(); }
    bool WasDeviceChanged() const { return m_DeviceChanged.load(); }
    bool IsResetRequested() const { return m_ResetRequested.load(); }
    // Called with deviceWasChanged whenever the audio configuration changed.
    using ConfigurationChangedCallback = void (*)(bool deviceWasChanged);
    static void AddConfigurationChangedCallback(ConfigurationChangedCallback callback);
    static void RemoveConfigurationChangedCallback(ConfigurationChangedCallback callback);

    // Per frame and per fixed step.
    void Update();
    void FixedUpdate();

    // Sources waiting for their start at the next update, at time t (0 now, < 0 a delay in
    // seconds, > 0 a DSP time that excludes pauses).
    void ScheduleSource(AudioSource* source, double time);
    void UnscheduleSource(AudioSource* source);
    bool IsScheduled(const AudioSource* source) const;
    void AddActiveSource(AudioSource* source);
    void RemoveActiveSource(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    AudioListener* GetFirstListener() const { return m_Listeners.empty() ? nullptr : m_Listeners.front(); }
    const std::vector<AudioSource*>& GetActiveSources() const { return m_ActiveSources; }
    void StopAllSources();
    // Mixers with a runtime: updated every frame, released when the kit shuts down.
    void AddMixer(AudioMixer* mixer);
    void RemoveMixer(AudioMixer* mixer);
    const std::vector<AudioMixer*>& GetMixers() const { return m_Mixers; }
    // Routes again what feeds the mixer (its sources and the mixers whose output is one of its
    // groups), or with none everything: every active source and every mixer.
    void RerouteMixerDependents(AudioMixer* mixer);

    void SetListenerPause(bool pause);
    void SetPlayerPause(bool pause);
    bool GetListenerPause() const { return m_ListenerPause != 0; }
    // Bit 0 of flags: the source ignores the listener pause.
    bool IsPausedFor(int flags) const;
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    uint64_t GetPausedTime() const { return m_PausedTime; }

    // The effect plug-in registry; empty while audio is disabled.
    AudioEffectRecord** GetEffectPlugins(unsigned* count);
    void GetEffectPluginsWithFlags(uint64_t flags, std::vector<AudioEffectRecord*>& out);
    AudioEffectRecord* GetSpatializerPlugin();
    AudioEffectRecord* GetAmbisonicDecoderPlugin();
    plat::audiokit::DSP* GetMasterDSP() const { return m_MasterDSP; }

    uint64_t GetDSPClock() const;
    int GetOutputSampleRate() const;
    int GetDSPBufferSize() const;
    int GetOutputDriverCount() const;
    int GetSpeakerModeChannelCount() const;

    plat::audiokit::System* GetFMODSystem() const { return m_FMODSystem; }
    SoundManager* GetSoundManager() const { return m_SoundManager.get(); }
    // Counts the kit's starts and stops: kit objects made under another count went when it closed.
    uint32_t GetKitStartCount() const { return m_KitStartCount; }
    // Held shared while a clip prepares its sound on the loading thread, exclusively while the
    // kit starts or stops: a preparation never sees the sound manager go or its count change.
    std::shared_mutex& GetKitLifetimeLock() const { return m_KitLifetime; }
    // "FX_IgnoreVol" and its siblings; null while audio is not running.
    plat::audiokit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVol; }
    plat::audiokit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVol; }
    plat::audiokit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVol; }
    plat::audiokit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVol; }
    plat::audiokit::ChannelGroup* GetMasterGroup() const { return m_ChannelGroup_FMODMaster; }

    // The resolved effect plug-in names, "" when the setting is empty or names no registered
    // plug-in.
    EngineString GetSpatializerPluginName();
    EngineString GetAmbisonicDecoderPluginName();
    bool IsSpatializerPluginSelected() const { return !m_SpatializerPlugin.empty(); }

    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    void SetSpatializerPluginSetting(const char* name) { m_SpatializerPlugin = name; }
    void SetAmbisonicDecoderPluginSetting(const char* name) { m_AmbisonicDecoderPlugin = name; }
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    void SetDopplerFactor(float factor) { m_DopplerFactor = factor; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    void SetSpeakerModeSetting(int mode) { m_SpeakerMode = mode; }
    int GetSampleRateSetting() const { return m_SampleRate; }
    void SetSampleRateSetting(int rate) { m_SampleRate = rate; }
    void SetDSPBufferSizeSetting(int size) { m_DSPBufferSize = size; }
    int GetRealVoiceCount() const { return m_RealVoiceCount; }
    void SetRealVoiceCount(int count) { m_RealVoiceCount = count; }
    const EngineString& GetLastKitError() const { return m_LastErrorString; }
    int GetLastKitErrorCode() const { return m_LastErrorCode; }

    // Kit result check: 0 is success; otherwise the error is stored and logged after message.
    bool CheckKitResult(plat::audiokit::Result result, const char* message);

private:
    bool InitializeOutput(bool useDevice);
    void ReleaseSystem();
    void UpdatePauseState();
    void ApplyVolume();
    void NotifyConfigurationChanged();

    // Settings, in serialized order.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int32_t m_SpeakerMode;
    int32_t m_SampleRate;
    int32_t m_DSPBufferSize;
    int32_t m_VirtualVoiceCount;
    int32_t m_RealVoiceCount;
    EngineString m_SpatializerPlugin;
    // The plug-in names last resolved: the registry is searched again only for another setting.
    EngineString m_CachedSpatializerName;
    EngineString m_AmbisonicDecoderPlugin;
    EngineString m_CachedDecoderName;
    bool m_DisableAudio;
    bool m_VirtualizeEffects;

    float m_AppliedVolume;
    uint8_t m_ListenerPause;
    uint8_t m_PlayerPause;
    std::vector<AudioSource*> m_ActiveSources;
    std::vector<AudioMixer*> m_Mixers;
    std::vector<AudioListener*> m_Listeners;
    std::vector<AudioSource*> m_ScheduledSources;
    plat::audiokit::System* m_FMODSystem;
    plat::audiokit::ChannelGroup* m_ChannelGroup_FMODMaster;
    plat::audiokit::ChannelGroup* m_ChannelGroup_FX_IgnoreVol;
    plat::audiokit::ChannelGroup* m_ChannelGroup_FX_UseVol;
    plat::audiokit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVol;
    plat::audiokit::ChannelGroup* m_ChannelGroup_NoFX_UseVol;
    int32_t m_DriverSpeakerMode;
    struct ActiveSettings
    {
        int32_t speakerMode = 0;
        int32_t sampleRate = 0;
        int32_t dspBufferSize = 0;
        int32_t virtualVoices = 0;
        int32_t realVoices = 0;
    } m_Active;
    EngineString m_LastErrorString;
    int32_t m_LastErrorCode;
    uint64_t m_PausedTime;
    uint64_t m_PauseStart;
    bool m_PauseRunning;
    uint32_t m_DefaultDSPBufferLength;
    std::unique_ptr<SoundManager> m_SoundManager;
    std::atomic<uint32_t> m_KitStartCount {0};
    mutable std::shared_mutex m_KitLifetime;
    plat::audiokit::DSP* m_MasterDSP = nullptr;
    std::unique_ptr<AudioEffectRegistry> m_EffectPlugins;
    // Set on the kit's thread by the device callback, read by the update.
    std::atomic<bool> m_ConfigurationChanged {false};
    std::atomic<bool> m_DeviceChanged {false};
    std::atomic<bool> m_ResetRequested {false};
    int m_NotificationDepth = 0;
    uint8_t m_RequestedOutputDevice[16] = {};
    uint8_t m_SelectedOutputDevice[16] = {};
    bool m_DeviceDeferred = false;
    bool m_DeviceRequestPending = false;
    uint8_t m_DeferredDevice[16] = {}; // a copy: the caller's bytes need not outlive the call
};

AudioManager* GetAudioManagerPtr();
// The engine memory label of memory the kit asks for, by the kit's memory type.
MemLabelId AudioKitMemoryLabel(unsigned kitMemoryType);
AudioManager& GetAudioManager();

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_SpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Transfer(m_AmbisonicDecoderPlugin, "m_AmbisonicDecoderPlugin");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}
