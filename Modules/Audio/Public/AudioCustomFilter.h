#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <atomic>
#include <cstdint>

class AudioListener;
class AudioSource;
class NuboBehaviour;

// The filter of a script behaviour that reads audio blocks ("OnAudioFilterRead"): a kit DSP
// unit whose read callback, on the kit's mixer thread, hands every block to the script method
// and writes the script's result back. It sits in a source's effect chain or on the
// listener's effect group like a built-in filter's unit.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(NuboBehaviour* owner);
    ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Creates the unit (bypassed) when audio runs and there is none yet.
    void Init();
    // Releases the unit; a source holding it drops its filter units first.
    void Cleanup();
    plat::audiokit::DSP* GetOrCreateDSP();
    plat::audiokit::DSP* GetDSP() const { return m_DSP; }
    NuboBehaviour* GetOwner() const { return m_Owner; }
    bool IsInCallback() const { return m_InCallback.load(); }

    // The one source or listener whose chain holds the unit.
    AudioSource* m_PlayingSource = nullptr;
    AudioListener* m_PlayingListener = nullptr;
    // Kept over a restart of the kit.
    uint8_t m_SavedBypassState = 0;

private:
    static plat::audiokit::Result ReadCallback(plat::audiokit::DspState* state, float* in, float* out, unsigned length, int inChannels, int outChannels);

    void* m_Domain = nullptr;
    plat::audiokit::DSP* m_DSP = nullptr;
    NuboBehaviour* m_Owner;
    std::atomic<bool> m_InCallback {false};
};
