#pragma once

#include "Platform/Media/MediaTime.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat
{
// One channel's samples of a block: 32-bit floats, not interleaved.
struct MediaAudioBuffer
{
    float* data = nullptr;
    uint32_t byteSize = 0;
};
using MediaAudioBufferList = std::vector<MediaAudioBuffer>;

struct MediaAudioFormat
{
    double sampleRate = 0;
    uint32_t channelsPerFrame = 0;
};

class MediaAudioTap;

struct MediaAudioTapCallbacks
{
    void* clientInfo = nullptr;
    void (*init)(MediaAudioTap* tap, void* clientInfo, void** storage) = nullptr;
    void (*prepare)(MediaAudioTap* tap, int64_t maxFrames, const MediaAudioFormat& format) = nullptr;
    // Fetches the block with GetSourceAudio and may change it; what it leaves in the buffers,
    // up to *framesOut frames, is what the layer plays for the track.
    void (*process)(MediaAudioTap* tap, int64_t frames, MediaAudioBufferList& buffers, int64_t* framesOut) = nullptr;
    void (*finalize)(MediaAudioTap* tap) = nullptr;
};

// A processing tap on one audio track of a playing item: it sees every decoded block of the
// track before the layer plays it. init runs at creation, prepare before the first block,
// finalize when the last reference goes.
class MediaAudioTap
{
public:
    static constexpr uint32_t kCreationFlagPreEffects = 1;
    static constexpr int64_t kMaxFramesPerBlock = 4096;

    static std::shared_ptr<MediaAudioTap> Create(const MediaAudioTapCallbacks& callbacks, uint32_t flags);
    ~MediaAudioTap();
    MediaAudioTap(const MediaAudioTap&) = delete;
    MediaAudioTap& operator=(const MediaAudioTap&) = delete;

    void* Storage() const { return m_Storage; }
    // The block being processed: fills the buffers (one per channel) and its time range in
    // the track; non-zero when there is no block to fetch.
    int GetSourceAudio(int64_t frames, MediaAudioBufferList& buffers, MediaTimeRange* range, int64_t* framesOut);

    // Used by the player: runs one block (interleaved samples) through the tap; answers the
    // frames the tap left to play. A range of zero duration marks a jump in the track's time.
    int64_t ProcessBlock(const float* interleaved, int64_t frames, const MediaAudioFormat& format, const MediaTimeRange& range);

private:
    explicit MediaAudioTap(const MediaAudioTapCallbacks& callbacks);

    MediaAudioTapCallbacks m_Callbacks;
    void* m_Storage = nullptr;
    bool m_Prepared = false;
    MediaAudioFormat m_Format;
    const float* m_Block = nullptr;
    int64_t m_BlockFrames = 0;
    MediaTimeRange m_BlockRange;
    std::vector<std::vector<float>> m_Planes;
    MediaAudioBufferList m_Buffers;
};

// The volume and tap of one track in an item's audio mix.
struct MediaAudioMixInputParameters
{
    int32_t trackID = 0;
    float volume = 1.0f;
    MediaTime volumeTime = MediaTime::Zero();
    std::shared_ptr<MediaAudioTap> audioTapProcessor;
};

struct MediaAudioMix
{
    std::vector<MediaAudioMixInputParameters> inputParameters;
};
}
