/*
 * Carries a video's decoded audio into audio sources, with one entry per track index. SetTrack has
 * to come first for an index, as no other method grows the table; PrepareTrackAudio then asks the
 * source for a stream and WriteTrackSamples fills it. The entries own their streams until the
 * destructor deletes them, while the sources are only referred to.
 */
#include "PlatformDependent/iPhonePlayer/VideoAudioTrackOutput.h"

#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

VideoAudioTrackOutput::~VideoAudioTrackOutput()
{
    for (TrackEntry& entry : m_Tracks)
        delete entry.audioData;
}

void VideoAudioTrackOutput::SetTrack(uint16_t index, bool enabled, AudioSource* source)
{
    if (index >= m_Tracks.size())
        m_Tracks.resize(static_cast<size_t>(index) + 1);
    TrackEntry& entry = m_Tracks[index];
    entry.enabled = enabled;
    entry.audioSource = source;
    // A track without a source plays directly, so WriteTrackSamples turns its samples away.
    entry.outputOn = source != nullptr;
}

bool VideoAudioTrackOutput::TrackHasSource(uint16_t index) const
{
    return index < m_Tracks.size() && static_cast<AudioSource*>(m_Tracks[index].audioSource) != nullptr;
}

bool VideoAudioTrackOutput::TrackEnabled(uint16_t index) const
{
    return index < m_Tracks.size() && m_Tracks[index].enabled;
}

bool VideoAudioTrackOutput::PrepareTrackAudio(uint16_t index, uint16_t channels, uint32_t sampleRate)
{
    // Without a usable format there is nothing to create, which counts as success, not failure.
    if (channels == 0 || sampleRate == 0)
        return true;
    if (index >= m_Tracks.size())
        return false;
    TrackEntry& entry = m_Tracks[index];
    entry.channelCount = channels;
    AudioSource* source = entry.audioSource;
    // A stream that already exists is kept, so preparing a track twice does not replace it.
    if (source == nullptr || entry.audioData != nullptr)
        return true;
    entry.audioData = source->CreateVideoAudioInput(channels, sampleRate);
    return entry.audioData != nullptr;
}

bool VideoAudioTrackOutput::WriteTrackSamples(uint16_t index, const float* samples, uint32_t frameCount)
{
    if (index >= m_Tracks.size())
        return false;
    TrackEntry& entry = m_Tracks[index];
    if (!entry.outputOn || entry.audioData == nullptr || entry.audioData->IsStopped())
        return false;
    const uint32_t channels = entry.audioData->GetChannelCount();
    const uint32_t sampleCount = frameCount * channels;
    // Also guards the division below: a stream with zero channels gives a sample count of zero and
    // returns here.
    if (sampleCount == 0)
        return true;
    const uint32_t written = entry.audioData->WriteSamples(samples, sampleCount);
    if (written < sampleCount)
        LogString(Format("VideoPlayback audio buffer overflow.  %u sample frames discarded.", (sampleCount - written) / channels).c_str(), 0, "", __LINE__,
            kLogModeWarning, 0);
    return true;
}

void VideoAudioTrackOutput::SkipBufferedAudio()
{
    for (TrackEntry& entry : m_Tracks)
        if (entry.audioData != nullptr && entry.audioData->GetChannelCount() != 0)
            entry.audioData->Discard();
}
