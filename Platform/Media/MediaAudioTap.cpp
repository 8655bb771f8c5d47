/*
 * Passes blocks of interleaved audio through client callbacks that work on one buffer per channel.
 * ProcessBlock keeps the block in members and calls process; from inside that callback the client
 * calls GetSourceAudio, which splits the samples into planes the tap owns and points the buffers
 * at them. The block can be fetched only during that callback.
 */
#include "Platform/Media/MediaAudioTap.h"

#include <algorithm>
#include <cstring>

namespace plat
{
std::shared_ptr<MediaAudioTap> MediaAudioTap::Create(const MediaAudioTapCallbacks& callbacks, uint32_t)
{
    if (!callbacks.process)
        return nullptr;
    std::shared_ptr<MediaAudioTap> tap(new MediaAudioTap(callbacks));
    if (callbacks.init)
        callbacks.init(tap.get(), callbacks.clientInfo, &tap->m_Storage);
    return tap;
}

MediaAudioTap::MediaAudioTap(const MediaAudioTapCallbacks& callbacks)
    : m_Callbacks(callbacks)
{
}

MediaAudioTap::~MediaAudioTap()
{
    if (m_Callbacks.finalize)
        m_Callbacks.finalize(this);
}

int MediaAudioTap::GetSourceAudio(int64_t frames, MediaAudioBufferList& buffers, MediaTimeRange* range, int64_t* framesOut)
{
    // m_Block is null outside a process callback, so a fetch at another time fails here.
    if (!m_Block || buffers.size() != m_Format.channelsPerFrame)
        return -1;
    int64_t n = std::min(frames, m_BlockFrames);
    uint32_t channels = m_Format.channelsPerFrame;
    for (uint32_t c = 0; c < channels; ++c)
    {
        std::vector<float>& plane = m_Planes[c];
        // With two channels, frame 3 of channel 1 comes from index 3 * 2 + 1 = 7.
        for (int64_t f = 0; f < n; ++f)
            plane[static_cast<size_t>(f)] = m_Block[f * channels + c];
        buffers[c].data = plane.data();
        buffers[c].byteSize = static_cast<uint32_t>(n * sizeof(float));
    }
    if (range)
        *range = m_BlockRange;
    if (framesOut)
        *framesOut = n;
    return 0;
}

int64_t MediaAudioTap::ProcessBlock(const float* interleaved, int64_t frames, const MediaAudioFormat& format, const MediaTimeRange& range)
{
    frames = std::min(frames, kMaxFramesPerBlock);
    if (!m_Prepared || format.channelsPerFrame != m_Format.channelsPerFrame)
    {
        m_Format = format;
        m_Planes.assign(format.channelsPerFrame, std::vector<float>(kMaxFramesPerBlock));
        m_Buffers.assign(format.channelsPerFrame, MediaAudioBuffer {});
        if (m_Callbacks.prepare)
            m_Callbacks.prepare(this, kMaxFramesPerBlock, format);
        m_Prepared = true;
    }
    m_Block = interleaved;
    m_BlockFrames = frames;
    m_BlockRange = range;
    // Emptied first so that a callback which fetches nothing leaves a byteSize of 0, which the
    // check after process turns into 0 frames.
    for (MediaAudioBuffer& buffer : m_Buffers)
        buffer = MediaAudioBuffer {};
    int64_t framesOut = 0;
    m_Callbacks.process(this, frames, m_Buffers, &framesOut);
    m_Block = nullptr;
    for (const MediaAudioBuffer& buffer : m_Buffers)
        if (buffer.byteSize == 0)
            return 0;
    return framesOut;
}
}
