#pragma once

// Where the mixed blocks go: nowhere (the clock still runs in real time), a WAV file, the
// caller (manual), or an SDL2 audio device.

#include "Platform/AudioKit/AudioKit.h"

#include <functional>
#include <memory>
#include <string>

namespace plat::audiokit
{
struct AudioOutputFormat
{
    int sampleRate;
    int channels;
    unsigned blockLength;
};

using MixFunction = std::function<void(float* interleaved, unsigned frames)>;

class AudioOutput
{
public:
    virtual ~AudioOutput() {}
    virtual void Start() {}
    // Stops the mixer thread; no mix call runs after it returns.
    virtual void Stop() {}
};

Result CreateAudioOutput(int type, const AudioOutputFormat& format, const std::string& file, int driver, MixFunction mix, std::unique_ptr<AudioOutput>& output);

bool IsSdlOutputAvailable();
// A window is open through SDL2.
bool IsSdlVideoRunning();
int SdlOutputDeviceCount();
std::string SdlOutputDeviceName(int index);
}
