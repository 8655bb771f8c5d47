/*
 * Puts the audio module behind the engine's IAudio interface and drives it from the player loop.
 * Start-up publishes one module object and fills three loop slots; these look the interface up on
 * each call and pass the step on, and the module in turn looks up the audio manager. Either may be
 * missing, so calls without a manager do nothing or return a neutral value. Clean-up undoes the
 * start-up and empties the slots before the module is deleted.
 */
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/AudioBindings.h"

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitCalls.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Modules/Audio/Public/VideoTextureRegistry.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <cctype>
#include <string>

namespace
{
// Owned here, from InitializeAudioModule to CleanupAudioModule; non-null also marks the module as
// started.
AudioModule* s_Module = nullptr;

// The fixed step is skipped on frames when the game is not playing, whereas AudioUpdateSlot has no
// such condition.
void AudioFixedUpdateSlot()
{
    if (IsPlayingThisFrame() && GetIAudio() != nullptr)
        GetIAudio()->FixedUpdate();
}

void AudioUpdateSlot()
{
    if (GetIAudio() != nullptr)
        GetIAudio()->Update();
}

void VideoTexturesSlot()
{
    // The order matters: IsGfxDevice must be true before GetGfxDevice is called.
    if (IsRenderingThisFrame() && IsGfxDevice() && GetGfxDevice().IsValidState() && GetIAudio() != nullptr)
        GetIAudio()->UpdateVideoTextures();
}
}

void AudioModule::SetListenerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause);
}

void AudioModule::SetPlayerPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPlayerPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // The manager goes first, then its sound manager, which may be absent.
    manager->Update();
    if (SoundManager* sounds = manager->GetSoundManager())
        sounds->Update();
}

uint64_t AudioModule::GetDSPClock()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPClock() : 0;
}

int AudioModule::GetOutputSampleRate()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetOutputSampleRate() : 0;
}

int AudioModule::GetDSPBufferSize()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPBufferSize() : 0;
}

void AudioModule::VideoTexturesOnQuit()
{
    // Playback stops before the texture leaves the device, and the decoder that feeds it is closed
    // last.
    ForEachVideoTexture([](VideoTexture& texture) {
        texture.Stop();
        texture.UnloadFromGfxDevice();
        texture.CloseDecoder();
    });
}

void AudioModule::UpdateVideoTextures()
{
    ForEachVideoTexture([](VideoTexture& texture) {
        // Cleared for stopped textures too, so a flag from an earlier frame does not linger once
        // playback ends.
        texture.m_DidUpdateThisFrame = false;
        if (texture.m_IsPlaying)
            texture.Update();
    });
}

void AudioModule::VideoTexturesOnSceneLoad()
{
    ForEachVideoTexture([](VideoTexture& texture) { texture.OnLevelChange(); });
}

void AudioModule::VideoTexturesHookA()
{
    ForEachVideoTexture([](VideoTexture& texture) { texture.HookA(); });
}

void AudioModule::VideoTexturesHookB()
{
    ForEachVideoTexture([](VideoTexture& texture) { texture.HookB(); });
}

void AudioModule::ApplyManagerSettings(int mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->OnLoaded(mode);
}

bool AudioModule::IsFormatSupported(const char* extension)
{
    const int type = GetAudioTypeFromExtension(extension);
    // Type 13 is recognized but refused: "mp3" gives 13 and so false, "ogg" gives 14 and so true.
    // An unknown extension gives 0 and is refused as well.
    return type != 0 && type != 13;
}

bool AudioModule::SelectOutputDevice(const uint8_t* id)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SelectOutputDevice(id);
}

void AudioModule::SetRequestedOutputDevice(const uint8_t* id)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetRequestedOutputDevice(id);
}

int AudioModule::GetOutputDriverCount()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetOutputDriverCount() : 0;
}

bool AudioModule::IsAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Having no manager counts as disabled, so callers need no separate check.
    return manager == nullptr || manager->IsAudioDisabled();
}

// Returns null for a null behaviour or one that is not a NuboBehaviour. The caller owns the filter
// and hands it back through DestroyCustomFilter.
AudioCustomFilter* AudioModule::CreateCustomFilter(Behaviour* behaviour)
{
    NuboBehaviour* owner = dynamic_cast<NuboBehaviour*>(behaviour);
    if (owner == nullptr)
        return nullptr;
    auto* filter = new AudioCustomFilter(owner);
    filter->Init();
    return filter;
}

plat::audiokit::DSP* AudioModule::GetOrCreateCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

// Returns the filter's present DSP without asking for one to be made, unlike
// GetOrCreateCustomFilterDSP.
plat::audiokit::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

void AudioModule::SetDSPBypass(plat::audiokit::DSP* dsp, bool bypass)
{
    if (dsp != nullptr)
        AUDIO_KIT_CALL("Modules/Audio/Public/AudioModule", dsp->setBypass(bypass));
}

void AudioModule::DestroyCustomFilter(AudioCustomFilter* filter)
{
    // Deleting null does nothing, so a failed creation can be passed straight in.
    delete filter;
}

int GetAudioTypeFromExtension(const char* extension)
{
    if (extension == nullptr)
        return 0;
    std::string lower(extension);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Entry
    {
        const char* extension;
        int type;
    };
    static const Entry kTypes[] = {{"ogg", 14}, {"mp2", 13}, {"mp3", 13}, {"wav", 20}, {"it", 10}, {"xm", 21}, {"s3m", 17}, {"mod", 12}};
    // The whole text must match and carries no dot: "OGG" gives 14, ".ogg" gives 0.
    for (const Entry& entry : kTypes)
        if (lower == entry.extension)
            return entry.type;
    return 0;
}

void InitializeAudioModule()
{
    // A second call changes nothing, so there is never a second module to leak.
    if (s_Module != nullptr)
        return;
    s_Module = new AudioModule();
    SetIAudio(s_Module);
    RegisterAudioInternalCalls();
    InstallMediaSoundOutput();
    gPlayerLoopCallbacks.entries[40] = &AudioFixedUpdateSlot;
    gPlayerLoopCallbacks.entries[78] = &AudioUpdateSlot;
    gPlayerLoopCallbacks.entries[92] = &VideoTexturesSlot;
}

void CleanupAudioModule()
{
    RemoveMediaSoundOutput();
    gPlayerLoopCallbacks.entries[40] = nullptr;
    gPlayerLoopCallbacks.entries[78] = nullptr;
    gPlayerLoopCallbacks.entries[92] = nullptr;
    // The interface is withdrawn only if it still points at this module; one published by someone
    // else since then stays in place.
    if (GetIAudio() == s_Module)
        SetIAudio(nullptr);
    delete s_Module;
    s_Module = nullptr;
}
