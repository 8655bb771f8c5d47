#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <vector>

class AudioSource;
class VideoAudioData;

// The audio tracks of a playing video as the engine routes them: each track that plays
// through an audio source gets a video audio stream, into which the decoder's samples go.
class VideoAudioTrackOutput
{
public:
    struct TrackEntry
    {
        PPtr<AudioSource> audioSource;
        VideoAudioData* audioData = nullptr;
        uint16_t channelCount = 0;
        bool enabled = false;
        bool outputOn = false;
    };

    VideoAudioTrackOutput() = default;
    // Frees every track's audio stream.
    ~VideoAudioTrackOutput();
    VideoAudioTrackOutput(const VideoAudioTrackOutput&) = delete;
    VideoAudioTrackOutput& operator=(const VideoAudioTrackOutput&) = delete;

    // Enables the track, routed to the source (none: the track plays directly).
    void SetTrack(uint16_t index, bool enabled, AudioSource* source);
    size_t GetTrackCount() const { return m_Tracks.size(); }
    const TrackEntry& GetTrack(uint16_t index) const { return m_Tracks[index]; }

    bool TrackHasSource(uint16_t index) const;
    bool TrackEnabled(uint16_t index) const;
    bool PrepareTrackAudio(uint16_t index, uint16_t channels, uint32_t sampleRate);
    // Called on the decoder's thread.
    bool WriteTrackSamples(uint16_t index, const float* samples, uint32_t frameCount);
    void SkipBufferedAudio();

private:
    std::vector<TrackEntry> m_Tracks;
};
