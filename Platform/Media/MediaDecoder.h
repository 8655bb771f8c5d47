#pragma once

#include "Platform/Media/MediaAsset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
class PixelBuffer;
struct MediaDemuxer;

// One decoding position in one stream of an asset, over a container of its own (so each reader
// keeps its own read position). Used by one thread at a time.
class MediaStreamDecoder
{
public:
    // Null with the reason in `error` when the asset cannot be opened or has no such stream.
    static std::unique_ptr<MediaStreamDecoder> Open(const std::shared_ptr<MediaAsset>& asset, int streamIndex, std::string* error);
    ~MediaStreamDecoder();

    bool IsVideo() const { return m_Video; }
    // Moves to the last key frame at or before the time (seconds).
    void Seek(double seconds);

    // Video: the next frame as 32-bit BGRA and its presentation time; false at the end.
    bool NextVideoFrame(std::shared_ptr<PixelBuffer>* frame, double* presentationTime);

    // Audio: decoded interleaved float frames at the stream's rate and channel count, appended
    // to `out`, with the presentation time of the first; false at the end.
    bool NextAudioFrames(std::vector<float>* out, double* presentationTime);
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }

private:
    MediaStreamDecoder();
    bool ReceiveFrame();

    std::unique_ptr<MediaDemuxer> m_Demuxer;
    int m_Stream = -1;
    bool m_Video = false;
    bool m_Draining = false;
    int m_Channels = 0;
    int m_SampleRate = 0;
    struct Codec;
    std::unique_ptr<Codec> m_Codec;
};

// The libraries print nothing of their own (the player's output is its own).
void QuietMediaLibraries();

// Opens the container of an asset and reads its streams' descriptions.
bool ReadMediaTracks(const std::shared_ptr<MediaAsset>& asset, std::vector<MediaTrack>* tracks, MediaTime* duration, std::string* error);
}
