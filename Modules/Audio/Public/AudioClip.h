#pragma once

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The engine's audio sample container: what the audio is and where its encoded bytes lie.
class SampleClip : public NamedObject
{
    DECLARE_OBJECT_CLASS(SampleClip, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2
    };

    SampleClip(MemLabelId label, ObjectCreationMode mode);
    ~SampleClip() override;

    // Lets sound handles refer to the clip without keeping it alive.
    WeakPtr<SampleClip> GetWeakPtr() const { return WeakPtr<SampleClip>(m_WeakRecord); }
    // A channel of a streamed sound went: the clip lets go of its handle when it is that
    // channel's, so its next play opens the stream anew.
    void OnStreamChannelDestroyed(const SoundHandle& handle);
    void ClearWeakPtr();

    int32_t m_Frequency;
    int32_t m_Channels;
    int32_t m_BitsPerSample;
    bool m_IsTrackerFormat;
    bool m_Ambisonic;
    float m_Length;
    int32_t m_LoadType;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex;
    bool m_PreloadAudioData;
    bool m_LoadInBackground;
    bool m_Legacy3D;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat;
    // In the sound manager's list of clips whose loaded state differs from their preload
    // setting.
    ListNode<SampleClip> m_ModifiedClipNode {this};

private:
    WeakPtr<SampleClip>::SharedData* m_WeakRecord;
};

// The clip asset sources and scripts play.
class AudioClip : public SampleClip
{
    DECLARE_OBJECT_CLASS(AudioClip, SampleClip)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    // Makes the kit sound of a preloaded, not streamed clip while it is read (on the loading
    // thread too); a threaded load's OnLoaded adopts it instead of making it again.
    void LoadingPreparation(int mode) override;
    void OnLoaded(int mode) override;
    void PreDestroyCleanup() override;
    // The kit sound made while loading that waits to be adopted, or null.
    const SoundHandle::Instance* GetPreparedSound() const { return m_PreparedSound; }

    // The kit creation mode for this clip's settings.
    unsigned GetSoundMode() const;
    bool IsStreamed() const { return (GetSoundMode() & 0x80) != 0 || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory); }

    bool LoadAudioData();
    bool UnloadAudioData();
    int GetLoadState() const;
    // A channel for an audio source, paused as asked; a start time other than 0 becomes the
    // channel's start delay (DSP clock).
    SoundChannel CreateChannel(bool paused, uint64_t startTime = 0);
    // A clip with a runtime state tells its own length and rate: none for queued video
    // audio, else the kit sound's.
    float GetLength() const;
    int GetFrequency() const;
    std::atomic<int> m_PlayCount {0};

    // Queued video audio: the clip plays 16-bit mono samples at 22,050 Hz that the video
    // decoder queues; the mixer takes them in whole requests only.
    void MarkAsVideoAudio();
    bool IsVideoAudio() const { return m_Runtime != nullptr && m_Runtime->videoAudio; }
    void QueueAudioData(const void* bytes, size_t size);
    size_t GetQueuedAudioBytes() const;

private:
    // The state of a clip fed at run time; absent for asset clips.
    struct RuntimeState
    {
        int audioType = 0;
        int sampleFormat = 0;
        std::vector<uint8_t> queue; // under the process-wide queue mutex
        bool pending = false;
        bool videoAudio = false;
        int state = 3; // 0 once a kit sound exists
    };

    void CreateUserPCMSound();
    static plat::audiokit::Result VideoAudioRead(plat::audiokit::Sound* sound, void* data, unsigned length);
    void CreateSound();
    void ReleasePreparedSound();
    void ReleaseReplacedSounds();

    std::unique_ptr<RuntimeState> m_Runtime;
    SoundHandle::Instance* m_PreparedSound = nullptr;
    // Preparations later ones replaced on the loading thread, however many. They are released
    // on the main thread, never where the loader holds its locks: releasing waits for the kit,
    // whose mixer may be running a script filter that waits for the loader.
    struct ReplacedSound
    {
        SoundHandle::Instance* sound;
        uint32_t kitStart;
    };
    std::vector<ReplacedSound> m_ReplacedSounds;
    // The kit start it was made under: a sound of a kit closed since went with it.
    uint32_t m_PreparedKitStart = 0;
};

template<class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Transfer(m_Ambisonic, "m_Ambisonic");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}
