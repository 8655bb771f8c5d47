#pragma once

#include "Runtime/Modules/ModuleInterfaces.h"

// The audio module as the rest of the engine reaches it (IAudio): forwards to the manager.
class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool pause) override;
    void SetPlayerPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    uint64_t GetDSPClock() override;
    int GetOutputSampleRate() override;
    int GetDSPBufferSize() override;
    void VideoTexturesOnQuit() override;
    void UpdateVideoTextures() override;
    void VideoTexturesOnSceneLoad() override;
    void VideoTexturesHookA() override;
    void VideoTexturesHookB() override;
    void ApplyManagerSettings(int mode) override;
    bool IsFormatSupported(const char* extension) override;
    bool SelectOutputDevice(const uint8_t* id) override;
    void SetRequestedOutputDevice(const uint8_t* id) override;
    int GetOutputDriverCount() override;
    bool IsAudioDisabled() override;
    AudioCustomFilter* CreateCustomFilter(Behaviour* behaviour) override;
    plat::audiokit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) override;
    plat::audiokit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    void SetDSPBypass(plat::audiokit::DSP* dsp, bool bypass) override;
    void DestroyCustomFilter(AudioCustomFilter* filter) override;
};

// Module start-up and clean-up (the audio manager's class initializer and clean-up): publish
// the module and fill its player-loop slots, 40 (fixed step), 78 (frame) and 92 (video textures
// on render frames with a valid device).
void InitializeAudioModule();
void CleanupAudioModule();

// The kit's sound type for a file extension ("ogg" 14, "mp2"/"mp3" 13, "wav" 20, "it" 10,
// "xm" 21, "s3m" 17, "mod" 12), 0 for any other.
int GetAudioTypeFromExtension(const char* extension);
