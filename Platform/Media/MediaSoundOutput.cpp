#include "Platform/Media/MediaSoundOutput.h"

#include "Platform/Media/MediaAudioTap.h"

#include <mutex>
#include <vector>

namespace plat
{
namespace
{
std::mutex& OutputLock()
{
    static std::mutex lock;
    return lock;
}

MediaSoundOutput& InstalledOutput()
{
    static MediaSoundOutput output;
    return output;
}

struct SoundTapState
{
    std::unique_ptr<MediaSoundStream> stream;
    std::vector<float> interleaved;
};

void SoundTapInit(MediaAudioTap*, void* clientInfo, void** storage)
{
    *storage = clientInfo;
}

void SoundTapPrepare(MediaAudioTap* tap, int64_t maxFrames, const MediaAudioFormat& format)
{
    auto* state = static_cast<SoundTapState*>(tap->Storage());
    state->interleaved.resize(static_cast<size_t>(maxFrames) * format.channelsPerFrame);
}

void SoundTapProcess(MediaAudioTap* tap, int64_t frames, MediaAudioBufferList& buffers, int64_t* framesOut)
{
    auto* state = static_cast<SoundTapState*>(tap->Storage());
    MediaTimeRange range;
    if (tap->GetSourceAudio(frames, buffers, &range, framesOut) != 0)
    {
        *framesOut = 0;
        return;
    }
    if (range.IsValid() && range.duration.value == 0)
    {
        state->stream->Discard();
        return;
    }
    const size_t channels = buffers.size();
    const int64_t got = *framesOut;
    if (channels == 0 || got <= 0 || state->interleaved.size() < channels * static_cast<size_t>(got))
        return;
    for (size_t c = 0; c < channels; ++c)
        for (int64_t f = 0; f < got; ++f)
            state->interleaved[static_cast<size_t>(f) * channels + c] = buffers[c].data[f];
    state->stream->Write(state->interleaved.data(), got);
}

void SoundTapFinalize(MediaAudioTap* tap)
{
    delete static_cast<SoundTapState*>(tap->Storage());
}
}

void SetMediaSoundOutput(MediaSoundOutput output)
{
    std::lock_guard<std::mutex> lock(OutputLock());
    InstalledOutput() = std::move(output);
}

std::unique_ptr<MediaSoundStream> OpenMediaSoundStream(uint32_t channels, double sampleRate)
{
    MediaSoundOutput output;
    {
        std::lock_guard<std::mutex> lock(OutputLock());
        output = InstalledOutput();
    }
    if (!output || channels == 0 || !(sampleRate > 0))
        return nullptr;
    return output(channels, sampleRate);
}

std::shared_ptr<MediaAudioTap> MakeSoundOutputTap(uint32_t channels, double sampleRate)
{
    std::unique_ptr<MediaSoundStream> stream = OpenMediaSoundStream(channels, sampleRate);
    if (!stream)
        return nullptr;
    auto* state = new SoundTapState {std::move(stream), {}};
    MediaAudioTapCallbacks callbacks;
    callbacks.clientInfo = state;
    callbacks.init = SoundTapInit;
    callbacks.prepare = SoundTapPrepare;
    callbacks.process = SoundTapProcess;
    callbacks.finalize = SoundTapFinalize;
    std::shared_ptr<MediaAudioTap> tap = MediaAudioTap::Create(callbacks, MediaAudioTap::kCreationFlagPreEffects);
    if (!tap)
        delete state;
    return tap;
}
}
