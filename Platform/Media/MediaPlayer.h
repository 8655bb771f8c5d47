#pragma once

#include "Platform/Core/PixelBuffer.h"
#include "Platform/Media/MediaAudioTap.h"
#include "Platform/Media/MediaTime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
class MediaAsset;
class MediaStreamDecoder;
class MediaPlayer;
class MediaPlayerItem;
class RunLoopTimer;

// An asset's whole range whose length can be scaled, so that it plays faster or slower than
// the asset at the same player rate.
class MediaComposition
{
public:
    static std::shared_ptr<MediaComposition> Create();
    // Inserts the asset's range [start, start + duration) at time zero; one asset only.
    bool InsertTimeRange(const MediaTimeRange& range, const std::shared_ptr<MediaAsset>& asset, const MediaTime& at);
    // Stretches the whole range to the duration.
    void ScaleTimeRange(const MediaTimeRange& range, const MediaTime& toDuration);
    MediaTime Duration() const { return m_Duration; }
    MediaTime SourceDuration() const { return m_SourceDuration; }
    const std::shared_ptr<MediaAsset>& Asset() const { return m_Asset; }

private:
    std::shared_ptr<MediaAsset> m_Asset;
    MediaTime m_SourceDuration;
    MediaTime m_Duration;
};

// The frames of an item as 32-bit BGRA pixel buffers, pulled by the owner.
class MediaVideoOutput
{
public:
    static std::shared_ptr<MediaVideoOutput> Create(const PixelBufferAttributes& attributes);
    ~MediaVideoOutput();
    const PixelBufferAttributes& Attributes() const { return m_Attributes; }
    // Whether the frame due at the item time differs from the last one copied.
    bool HasNewPixelBufferForItemTime(const MediaTime& itemTime);
    // The frame due at the item time (null when none); it counts as copied.
    std::shared_ptr<PixelBuffer> CopyPixelBufferForItemTime(const MediaTime& itemTime, MediaTime* displayTime = nullptr);
    // Frames decoded so far (tests check that unchanged time reads nothing).
    int DecodedFrameCount() const { return m_Decoded; }

private:
    friend class MediaPlayerItem;
    explicit MediaVideoOutput(const PixelBufferAttributes& attributes);
    bool Advance(const MediaTime& itemTime);

    PixelBufferAttributes m_Attributes;
    MediaPlayerItem* m_Item = nullptr;
    std::unique_ptr<MediaStreamDecoder> m_Decoder;
    std::shared_ptr<PixelBuffer> m_Current;
    double m_CurrentTime = -1;
    std::shared_ptr<PixelBuffer> m_Next;
    double m_NextTime = -1;
    bool m_End = false;
    double m_CopiedTime = -2;
    int m_Decoded = 0;
};

// One track of an item: its asset track and whether it plays.
struct MediaPlayerItemTrack
{
    int32_t assetTrackID = 0;
    bool enabled = true;
};

// A clip (an asset or a composition of one) as the player plays it.
class MediaPlayerItem
{
public:
    enum Status
    {
        kStatusUnknown = 0,
        kStatusReadyToPlay = 1,
        kStatusFailed = 2,
    };
    static std::shared_ptr<MediaPlayerItem> Create(const std::shared_ptr<MediaAsset>& asset);
    static std::shared_ptr<MediaPlayerItem> Create(const std::shared_ptr<MediaComposition>& composition);
    ~MediaPlayerItem();

    const std::shared_ptr<MediaAsset>& Asset() const { return m_Asset; }
    Status GetStatus() const { return m_Status; }
    const std::string& ErrorDescription() const { return m_Error; }
    MediaTime Duration() const;
    MediaTime CurrentTime() const;
    std::vector<MediaPlayerItemTrack>& Tracks() { return m_Tracks; }

    void AddOutput(const std::shared_ptr<MediaVideoOutput>& output);
    void RemoveOutput(const std::shared_ptr<MediaVideoOutput>& output);
    void SetAudioMix(std::shared_ptr<MediaAudioMix> mix);
    const std::shared_ptr<MediaAudioMix>& AudioMix() const { return m_AudioMix; }
    void SetAudioTimePitchAlgorithm(std::string algorithm) { m_TimePitchAlgorithm = std::move(algorithm); }
    const std::string& AudioTimePitchAlgorithm() const { return m_TimePitchAlgorithm; }

    bool CanStepForward() const;
    // Moves by whole frames of the video track, paused.
    void StepByCount(int count);

    // Observers; each is called on the main run loop.
    void SetStatusObserver(std::function<void(Status)> observer, bool initial);
    void SetDidPlayToEndHandler(std::function<void()> handler) { m_EndHandler = std::move(handler); }
    void SetStalledHandler(std::function<void()> handler) { m_StallHandler = std::move(handler); }
    // Test control: report a stall at the next service.
    void SimulateStall() { m_StallPending = true; }
    // Test control: the item fails with the description when its player loads it.
    void FailWhenLoaded(std::string description) { m_FailDescription = std::move(description); }

    // The asset time (seconds) an item time stands for.
    double AssetSeconds(const MediaTime& itemTime) const;
    double ItemSecondsOfAsset(double assetSeconds) const;

private:
    friend class MediaPlayer;
    friend class MediaVideoOutput;
    MediaPlayerItem() = default;
    void Init();
    void Load();
    void SetTime(double seconds);
    void SetRate(float rate);
    void Service(MediaPlayer& player);
    void DeliverAudio();

    std::shared_ptr<MediaAsset> m_Asset;
    std::shared_ptr<MediaComposition> m_Composition;
    Status m_Status = kStatusUnknown;
    std::string m_Error;
    std::string m_FailDescription;
    std::vector<MediaPlayerItemTrack> m_Tracks;
    std::vector<std::shared_ptr<MediaVideoOutput>> m_Outputs;
    std::shared_ptr<MediaAudioMix> m_AudioMix;
    std::string m_TimePitchAlgorithm;
    std::function<void(Status)> m_StatusObserver;
    std::function<void()> m_EndHandler;
    std::function<void()> m_StallHandler;
    bool m_StallPending = false;
    double m_BaseTime = 0;
    double m_BaseClock = 0;
    float m_Rate = 0;
    bool m_EndReported = false;
    struct AudioState;
    std::vector<std::unique_ptr<AudioState>> m_Audio;
    bool m_AudioJumped = true;
};

// Plays one item at a rate on the current clock. Its service (end of item, stalls, audio
// taps) runs from a timer of the main run loop.
class MediaPlayer : public std::enable_shared_from_this<MediaPlayer>
{
public:
    enum ActionAtItemEnd
    {
        kActionAdvance = 0,
        kActionPause = 1,
        kActionNone = 2,
    };
    static constexpr double kServiceInterval = 0.01;

    static std::shared_ptr<MediaPlayer> Create(const std::shared_ptr<MediaPlayerItem>& item);
    ~MediaPlayer();

    const std::shared_ptr<MediaPlayerItem>& CurrentItem() const { return m_Item; }
    void ReplaceCurrentItem(const std::shared_ptr<MediaPlayerItem>& item);
    void SetCurrentItemObserver(std::function<void(MediaPlayerItem*)> observer, bool initial);

    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    MediaTime CurrentTime() const;
    // The completion (finished or superseded) runs on the main run loop.
    void SeekToTime(const MediaTime& time, const MediaTime& toleranceBefore, const MediaTime& toleranceAfter,
        std::function<void(bool finished)> completion = nullptr);
    void SetActionAtItemEnd(ActionAtItemEnd action) { m_Action = action; }
    ActionAtItemEnd GetActionAtItemEnd() const { return m_Action; }
    void SetAllowsExternalPlayback(bool allows) { m_ExternalPlayback = allows; }
    bool AllowsExternalPlayback() const { return m_ExternalPlayback; }

    // One service step now (the timer's work).
    void Service();

private:
    MediaPlayer() = default;

    std::shared_ptr<MediaPlayerItem> m_Item;
    std::function<void(MediaPlayerItem*)> m_ItemObserver;
    float m_Rate = 0;
    ActionAtItemEnd m_Action = kActionPause;
    bool m_ExternalPlayback = true;
    uint64_t m_SeekGeneration = 0;
    std::shared_ptr<RunLoopTimer> m_Timer;
};
}
