#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace plat
{
// One played track's sound on its way out: interleaved float frames, in play order.
class MediaSoundStream
{
public:
    virtual ~MediaSoundStream() = default;
    virtual void Write(const float* interleaved, int64_t frames) = 0;
    // What was written and not yet heard is dropped (the track's time jumped).
    virtual void Discard() = 0;
};

// The sound output the engine's audio installs while it runs; without one (the default) what
// the layer plays stays silent.
using MediaSoundOutput = std::function<std::unique_ptr<MediaSoundStream>(uint32_t channels, double sampleRate)>;
void SetMediaSoundOutput(MediaSoundOutput output);
// A stream of the installed output; null without one, or when it has no stream to give.
std::unique_ptr<MediaSoundStream> OpenMediaSoundStream(uint32_t channels, double sampleRate);

// An audio tap (MediaAudioTap.h) for a track of the format given: each block it sees goes to a
// stream of the installed output; null when there is no stream.
class MediaAudioTap;
std::shared_ptr<MediaAudioTap> MakeSoundOutputTap(uint32_t channels, double sampleRate);
}
