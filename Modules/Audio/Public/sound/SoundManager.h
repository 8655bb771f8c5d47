#pragma once

// Ties kit sounds and channels together: handles for resources shared by clips, loading
// polled once per frame, channels started once their sound has loaded, and sounds destroyed
// late through a disposal list.

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"

class SoundManager
{
public:
    explicit SoundManager(plat::audiokit::System* system);
    ~SoundManager();

    // The handle of a resource range: unless forceNew, a loaded instance of the same range,
    // sub-sound and mode that is not a stream; else a new kit sound. Empty when the kit
    // cannot create it.
    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, unsigned mode, uint32_t flags, SampleClip* clip, bool forceNew = false);
    // A kit sound from the caller's creation record, playable at once (no sub-sound step).
    plat::audiokit::Result CreateSoundInternal(const char* nameOrData, unsigned mode, plat::audiokit::CreateSoundInfo* info, SoundHandle& result, uint32_t flags, SampleClip* clip);
    // Integrates an instance made by CreateSound, or answers the loaded one that plays the same
    // kit sound.
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip* clip);
    // A channel without a sound for a kit channel made elsewhere (a unit played as generator).
    SoundChannel AdoptChannel(plat::audiokit::Channel* kitChannel, bool paused);
    // Once per instance: it moves to the disposal list.
    void DisposeSound(SoundHandle::Instance* instance);
    void Update();
    void UpdateChannels();
    // Updates (with the kit) until every disposed sound is destroyed.
    void FlushDisposedSounds();
    void RegisterModifiedClip(SampleClip* clip);
    // Disposes every sound of the clip (or of its resource, when no clip owns it any more).
    void UnloadClip(SampleClip* clip);

    // Creates the kit sound into a new instance (not yet integrated); safe on a loading thread.
    plat::audiokit::Result CreateSound(SoundHandle::Instance** instance, const char* nameOrData, unsigned mode, SampleClip* clip, unsigned length, unsigned fileOffset,
        plat::audiokit::CreateSoundInfo* info = nullptr);

    plat::audiokit::System* GetSystem() const { return m_System; }
    size_t GetChannelCount() const { return m_Channels.size_slow(); }
    size_t GetLoadingSoundCount() const { return m_LoadingSounds.size_slow(); }
    size_t GetLoadedSoundCount() const { return m_LoadedSounds.size_slow(); }
    size_t GetDisposedSoundCount() const { return m_DisposedSounds.size_slow(); }

    // Engine paths as the kit opens them: relative ones are inside the player's data folder.
    static EngineString ResolveResourcePath(const EngineString& path);

    // Takes in an instance made by CreateSound: a blocking one is loaded at once (its sub-sound
    // extracted), a non-blocking one is polled from the next update.
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags, int subSoundIndex, SoundHandle::LoadState state);

private:
    friend class SoundChannelInstance;

    void ApplyCompressedLoopPoints(SampleClip* clip, plat::audiokit::Sound* sound);
    static void Destroy(SoundHandle::Instance* instance);

    plat::audiokit::System* m_System;
    List<SoundChannelInstance> m_Channels;
    List<SoundHandle::Instance> m_LoadingSounds;
    List<SoundHandle::Instance> m_LoadedSounds;
    List<SoundHandle::Instance> m_DisposedSounds;
    // Statistics of the last update.
    int32_t m_LoadingCount = 0;
    int32_t m_LoadedCount = 0;
    int32_t m_DisposalCount = 0;
    int32_t m_DeferredDisposalCount = 0;
    List<SampleClip> m_ModifiedClips;
};

// The running audio manager's sound manager, or null.
SoundManager* GetSoundManagerPtr();
// The channel instance behind a kit channel's user data, or null when it is not one.
SoundChannelInstance* SoundChannelInstanceFromKit(plat::audiokit::Channel* channel);
