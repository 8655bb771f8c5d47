#pragma once

// Ties kit sounds and channels together: handles for resources shared by clips, channels for
// the handles, and the per-frame clean-up of ended channels.

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundHandle.h"

#include <memory>
#include <vector>

class SoundManager
{
public:
    explicit SoundManager(plat::audiokit::System* system);
    ~SoundManager();

    // The handle of a resource range, shared with the clips that already loaded it; a handle
    // whose sound could not be made has load state kFailed.
    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, unsigned mode, bool streamed, SampleClip* clip);
    // Wraps a kit sound made elsewhere.
    SoundHandle WrapSound(plat::audiokit::Sound* sound, unsigned mode, SampleClip* clip);
    // A paused or running channel for the handle (invalid when the kit refuses one).
    SoundChannel CreateChannel(const SoundHandle& handle, bool paused);
    // A channel without a sound for a kit channel made elsewhere (a unit played as generator).
    SoundChannel AdoptChannel(plat::audiokit::Channel* kitChannel, bool paused);
    // The clip lets go of its sound; the sound is released once no channel plays it.
    void UnloadClip(SampleClip* clip);
    void Update();
    size_t GetChannelCount() const { return m_Channels.size(); }

    // Engine paths as the kit opens them: relative ones are inside the player's data folder.
    static EngineString ResolveResourcePath(const EngineString& path);

    plat::audiokit::Result GetLastResult() const { return m_LastResult; }

private:
    friend class SoundChannelInstance;
    void ForgetChannel(SoundChannelInstance* instance);

    plat::audiokit::System* m_System;
    std::vector<std::shared_ptr<SoundHandle::Instance>> m_Handles;
    std::vector<std::shared_ptr<SoundChannelInstance>> m_Channels;
    plat::audiokit::Result m_LastResult = plat::audiokit::kOk;
};

// Kit channel callback: the end of playback reaches the channel instance.
plat::audiokit::Result SoundChannelEndCallback(plat::audiokit::Channel* channel, int type, void* data1, void* data2);
// The channel instance behind a kit channel's user data, or null when it is not one.
SoundChannelInstance* SoundChannelInstanceFromKit(plat::audiokit::Channel* channel);
