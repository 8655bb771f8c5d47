/*
 * Playback position here is computed from a clock, not counted up: an item holds a base time, the
 * clock reading it was taken at and a rate, and its current time follows from these. A run loop
 * timer drives the player, which services its item so that audio taps are fed up to the present
 * and the end is reported. Video goes the other way, since the owner of an output asks for the
 * frame at an item time and decoding happens inside that call. Decoders work in asset time, so
 * item times are converted through the composition's two durations first. An item has to be loaded
 * on the main run loop before it is serviced beyond stall reports.
 */
#include "Platform/Media/MediaPlayer.h"

#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaDecoder.h"

#include <algorithm>
#include <cmath>

namespace plat
{
namespace
{
// Item times are kept at this timescale.
constexpr int32_t kItemTimeScale = 90000;
// Frames whose presentation times are this close to the asked time are due.
constexpr double kFrameEpsilon = 1e-6;
// A decoder this far behind the asked time seeks instead of decoding its way there.
constexpr double kSeekAheadSeconds = 2.0;

// Follows the item's track order, not the asset's, and passes over tracks whose ID the asset does
// not resolve. The pointer comes from the asset, so the caller does not own it.
const MediaTrack* FirstEnabledTrack(const MediaAsset& asset, const std::vector<MediaPlayerItemTrack>& tracks, MediaType type)
{
    for (const MediaPlayerItemTrack& itemTrack : tracks)
    {
        const MediaTrack* track = asset.TrackWithID(itemTrack.assetTrackID);
        if (itemTrack.enabled && track && track->mediaType == type)
            return track;
    }
    return nullptr;
}
}

std::shared_ptr<MediaComposition> MediaComposition::Create()
{
    return std::make_shared<MediaComposition>();
}

// Holds one asset: once m_Asset is set, a further insertion returns false and changes nothing.
// Both durations start equal, so item and asset time run one to one until the range is scaled.
bool MediaComposition::InsertTimeRange(const MediaTimeRange& range, const std::shared_ptr<MediaAsset>& asset, const MediaTime&)
{
    if (!asset || !range.IsValid() || m_Asset)
        return false;
    m_Asset = asset;
    m_SourceDuration = range.duration;
    m_Duration = range.duration;
    return true;
}

// Changes m_Duration alone. The source duration stays as inserted, because the ratio of the two is
// what converts between item and asset time.
void MediaComposition::ScaleTimeRange(const MediaTimeRange&, const MediaTime& toDuration)
{
    if (toDuration.IsNumeric() && toDuration.value > 0)
        m_Duration = toDuration;
}

// Null for any pixel format but 32-bit BGRA, the one format the decoder delivers.
std::shared_ptr<MediaVideoOutput> MediaVideoOutput::Create(const PixelBufferAttributes& attributes)
{
    if (attributes.pixelFormat != kPixelFormat32BGRA)
        return nullptr;
    return std::shared_ptr<MediaVideoOutput>(new MediaVideoOutput(attributes));
}

MediaVideoOutput::MediaVideoOutput(const PixelBufferAttributes& attributes)
    : m_Attributes(attributes)
{
}

MediaVideoOutput::~MediaVideoOutput() = default;

// Keeps the frame on show plus one decoded ahead, whose time tells when the current one is over.
// With frames at 0, 0.04 and 0.08 and a target of 0.05, the first two become current in turn, and
// 0.08 waits in m_Next. A repeated call with the same time then decodes nothing.
bool MediaVideoOutput::Advance(const MediaTime& itemTime)
{
    if (!m_Item || !itemTime.IsNumeric())
        return false;
    // Opened on first use. After a failure m_Decoder is still null, so the next call tries again.
    if (!m_Decoder)
    {
        const MediaTrack* track = FirstEnabledTrack(*m_Item->Asset(), m_Item->Tracks(), MediaType::kVideo);
        std::string error;
        if (!track || !(m_Decoder = MediaStreamDecoder::Open(m_Item->Asset(), track->streamIndex, &error)))
            return false;
    }
    double target = m_Item->AssetSeconds(itemTime);
    // Decoding runs forward only, so an earlier target needs a seek; a far later one seeks to save
    // decoding all frames between.
    if (m_Current && (target + kFrameEpsilon < m_CurrentTime || target > m_CurrentTime + kSeekAheadSeconds))
    {
        m_Decoder->Seek(target);
        m_Current.reset();
        m_Next.reset();
        // Without this, a seek back after the end of the stream would never read another frame.
        m_End = false;
    }
    for (;;)
    {
        if (!m_Next && !m_End)
        {
            if (m_Decoder->NextVideoFrame(&m_Next, &m_NextTime))
                ++m_Decoded;
            else
                m_End = true;
        }
        // With nothing on show the next frame is taken whatever its time, as a seek lands on a key
        // frame that may lie well before the target. The loop then decodes onward until a frame is
        // not yet due.
        if (m_Next && (!m_Current || m_NextTime <= target + kFrameEpsilon))
        {
            m_Current = std::move(m_Next);
            m_CurrentTime = m_NextTime;
            continue;
        }
        // At the end of the stream the last frame stays current, so this still returns true.
        return m_Current != nullptr;
    }
}

bool MediaVideoOutput::HasNewPixelBufferForItemTime(const MediaTime& itemTime)
{
    // Advance has to run first because it updates m_CurrentTime; asking may therefore decode
    // frames.
    return Advance(itemTime) && m_CurrentTime != m_CopiedTime;
}

// A frame is handed out once: a second call while the same frame is due returns null, and the
// caller goes on showing the one it has.
std::shared_ptr<PixelBuffer> MediaVideoOutput::CopyPixelBufferForItemTime(const MediaTime& itemTime, MediaTime* displayTime)
{
    if (!HasNewPixelBufferForItemTime(itemTime))
        return nullptr;
    m_CopiedTime = m_CurrentTime;
    if (displayTime)
        *displayTime = MediaTime::FromSeconds(m_Item->ItemSecondsOfAsset(m_CurrentTime), kItemTimeScale);
    return m_Current;
}

// The decoding state of one tapped audio track.
struct MediaPlayerItem::AudioState
{
    // Both times below are asset seconds: fifoTime belongs to the first sample in fifo, and
    // delivered is the point up to which the tap has been fed. A failed open is remembered so that
    // it is not retried at each service.
    int32_t trackID = 0;
    std::unique_ptr<MediaStreamDecoder> decoder;
    std::vector<float> fifo;
    double fifoTime = 0;
    double delivered = 0;
    bool failed = false;
};

std::shared_ptr<MediaPlayerItem> MediaPlayerItem::Create(const std::shared_ptr<MediaAsset>& asset)
{
    if (!asset)
        return nullptr;
    std::shared_ptr<MediaPlayerItem> item(new MediaPlayerItem());
    item->m_Asset = asset;
    item->Init();
    return item;
}

std::shared_ptr<MediaPlayerItem> MediaPlayerItem::Create(const std::shared_ptr<MediaComposition>& composition)
{
    if (!composition || !composition->Asset())
        return nullptr;
    std::shared_ptr<MediaPlayerItem> item(new MediaPlayerItem());
    item->m_Composition = composition;
    item->m_Asset = composition->Asset();
    item->Init();
    return item;
}

// Outputs are shared and may outlive the item, while their m_Item is a plain pointer that would
// dangle.
MediaPlayerItem::~MediaPlayerItem()
{
    for (const std::shared_ptr<MediaVideoOutput>& output : m_Outputs)
        output->m_Item = nullptr;
}

// Lists the tracks the asset has now; if there are none, Load fills the list later.
void MediaPlayerItem::Init()
{
    m_BaseClock = Now();
    for (const MediaTrack& track : m_Asset->Tracks())
        m_Tracks.push_back({track.trackID, true});
}

// Indefinite until the item is ready. CurrentTime reads the underlying duration directly, so its
// upper limit does not depend on the status.
MediaTime MediaPlayerItem::Duration() const
{
    if (m_Status != kStatusReadyToPlay)
        return MediaTime::Indefinite();
    return m_Composition ? m_Composition->Duration() : m_Asset->Duration();
}

// A 10 s source scaled to 5 s maps item time 2 to asset time 2 * 10 / 5 = 4, which is double speed
// at player rate 1. A scaled duration of zero would divide by zero, so the time then passes
// unchanged.
double MediaPlayerItem::AssetSeconds(const MediaTime& itemTime) const
{
    double seconds = itemTime.Seconds();
    if (!m_Composition)
        return seconds;
    double scaled = m_Composition->Duration().Seconds();
    return scaled > 0 ? seconds * m_Composition->SourceDuration().Seconds() / scaled : seconds;
}

double MediaPlayerItem::ItemSecondsOfAsset(double assetSeconds) const
{
    if (!m_Composition)
        return assetSeconds;
    double source = m_Composition->SourceDuration().Seconds();
    return source > 0 ? assetSeconds * m_Composition->Duration().Seconds() / source : assetSeconds;
}

// With base time 3, rate 2 and 1.5 s on the clock since, the result is 6. It is held between zero
// and the duration; a duration that is not finite sets no upper limit.
MediaTime MediaPlayerItem::CurrentTime() const
{
    double seconds = m_BaseTime + (Now() - m_BaseClock) * m_Rate;
    double duration = (m_Composition ? m_Composition->Duration() : m_Asset->Duration()).Seconds();
    if (std::isfinite(duration))
        seconds = std::min(seconds, duration);
    return MediaTime::FromSeconds(std::max(seconds, 0.0), kItemTimeScale);
}

// Starts a new base and leaves the rate alone. The end may be reported again from here, and the
// audio taps are told of the jump at the next delivery.
void MediaPlayerItem::SetTime(double seconds)
{
    m_BaseTime = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    m_BaseClock = Now();
    m_EndReported = false;
    m_AudioJumped = true;
}

// Time passed under the old rate is folded into the base before m_Rate changes. Otherwise 2 s
// played at rate 1 would turn into 1 s on switching to 0.5.
void MediaPlayerItem::SetRate(float rate)
{
    m_BaseTime = CurrentTime().Seconds();
    m_BaseClock = Now();
    m_Rate = rate;
}

// An output serves one item at a time; one that is already attached is ignored until it is
// removed.
void MediaPlayerItem::AddOutput(const std::shared_ptr<MediaVideoOutput>& output)
{
    if (!output || output->m_Item)
        return;
    output->m_Item = this;
    m_Outputs.push_back(output);
}

void MediaPlayerItem::RemoveOutput(const std::shared_ptr<MediaVideoOutput>& output)
{
    auto found = std::find(m_Outputs.begin(), m_Outputs.end(), output);
    if (found == m_Outputs.end())
        return;
    output->m_Item = nullptr;
    m_Outputs.erase(found);
}

void MediaPlayerItem::SetAudioMix(std::shared_ptr<MediaAudioMix> mix)
{
    m_AudioMix = std::move(mix);
}

bool MediaPlayerItem::CanStepForward() const
{
    const MediaTrack* video = FirstEnabledTrack(*m_Asset, m_Tracks, MediaType::kVideo);
    return m_Status == kStatusReadyToPlay && video && video->nominalFrameRate > 0 && Compare(CurrentTime(), Duration()) < 0;
}

void MediaPlayerItem::StepByCount(int count)
{
    const MediaTrack* video = FirstEnabledTrack(*m_Asset, m_Tracks, MediaType::kVideo);
    if (!video || video->nominalFrameRate <= 0)
        return;
    double fps = video->nominalFrameRate;
    // At 30 fps and asset time 1.0 the current frame is 30, and a step of 1 goes to 31/30 s. The
    // small addition keeps a time rounded to just under a frame boundary from counting as the
    // frame before.
    double frame = std::floor(AssetSeconds(CurrentTime()) * fps + 1e-3) + count;
    m_Rate = 0;
    SetTime(ItemSecondsOfAsset(std::max(frame, 0.0) / fps));
}

void MediaPlayerItem::SetStatusObserver(std::function<void(Status)> observer, bool initial)
{
    m_StatusObserver = std::move(observer);
    if (initial && m_StatusObserver)
        m_StatusObserver(m_Status);
}

// Runs once per item, as the status leaves kStatusUnknown for good. The status is stored before
// the observer is called, so an observer that queries the item sees the new one.
void MediaPlayerItem::Load()
{
    if (m_Status != kStatusUnknown)
        return;
    if (m_Asset->StatusOfValue("tracks") != MediaAsset::kStatusLoaded)
        m_Asset->LoadValuesAsynchronously({"tracks"}, nullptr);
    if (m_Tracks.empty())
        for (const MediaTrack& track : m_Asset->Tracks())
            m_Tracks.push_back({track.trackID, true});
    Status status = kStatusReadyToPlay;
    if (!m_FailDescription.empty())
    {
        status = kStatusFailed;
        m_Error = m_FailDescription;
    }
    else if (m_Asset->StatusOfValue("tracks", &m_Error) != MediaAsset::kStatusLoaded)
        status = kStatusFailed;
    m_Status = status;
    if (m_StatusObserver)
        m_StatusObserver(status);
}

void MediaPlayerItem::Service(MediaPlayer& player)
{
    // Stalls are reported whatever the status. The flag is cleared first, so a handler may request
    // another stall for the next service.
    if (m_StallPending)
    {
        m_StallPending = false;
        if (m_StallHandler)
            m_StallHandler();
    }
    if (m_Status != kStatusReadyToPlay)
        return;
    DeliverAudio();
    double duration = Duration().Seconds();
    if (m_Rate > 0 && !m_EndReported && std::isfinite(duration) && CurrentTime().Seconds() >= duration - kFrameEpsilon)
    {
        // Set before the handler runs: a handler that seeks back to loop clears the flag through
        // SetTime, and setting it afterwards would swallow the next end. Pausing also comes first,
        // so a handler that resumes play is not overruled.
        m_EndReported = true;
        if (player.GetActionAtItemEnd() == MediaPlayer::kActionPause)
            player.SetRate(0.0f);
        if (m_EndHandler)
            m_EndHandler();
    }
}

// Feeds each tapped track the samples between what it last received and the present, in asset
// time. While paused the target stands still and nothing is wanted.
void MediaPlayerItem::DeliverAudio()
{
    if (!m_AudioMix)
        return;
    bool jumped = m_AudioJumped;
    m_AudioJumped = false;
    double target = AssetSeconds(CurrentTime());
    for (const MediaAudioMixInputParameters& parameters : m_AudioMix->inputParameters)
    {
        if (!parameters.audioTapProcessor)
            continue;
        const MediaTrack* track = m_Asset->TrackWithID(parameters.trackID);
        if (!track || track->mediaType != MediaType::kAudio)
            continue;
        auto found = std::find_if(m_Audio.begin(), m_Audio.end(), [&](const std::unique_ptr<AudioState>& s) { return s->trackID == track->trackID; });
        if (found == m_Audio.end())
        {
            m_Audio.push_back(std::make_unique<AudioState>());
            // push_back may move the vector's storage, so the iterator is taken anew.
            found = m_Audio.end() - 1;
            (*found)->trackID = track->trackID;
            std::string error;
            (*found)->decoder = MediaStreamDecoder::Open(m_Asset, track->streamIndex, &error);
            (*found)->failed = !(*found)->decoder;
            // A new track has delivered nothing, so it starts at the present position and not at
            // zero.
            jumped = true;
        }
        AudioState& state = **found;
        if (state.failed)
            continue;
        MediaAudioFormat format {static_cast<double>(state.decoder->SampleRate()), static_cast<uint32_t>(state.decoder->Channels())};
        size_t channels = format.channelsPerFrame;
        double rate = format.sampleRate;
        // Resynchronises after a seek, when time moved backwards, or when more than a second is
        // owed, rather than pushing the whole backlog through the tap.
        if (jumped || target < state.delivered || target - state.delivered > 1.0)
        {
            state.decoder->Seek(target);
            state.fifo.clear();
            state.fifoTime = target;
            state.delivered = target;
            static const float kNoSamples = 0;
            // A block of zero frames tells the tap its new position before samples from there
            // arrive.
            MediaTimeRange jump {MediaTime::FromSeconds(target, static_cast<int32_t>(rate)), MediaTime::Make(0, static_cast<int32_t>(rate))};
            parameters.audioTapProcessor->ProcessBlock(&kNoSamples, 0, format, jump);
        }
        // At 48000 Hz, a 0.01 s advance in asset time asks for 480 frames.
        int64_t wanted = static_cast<int64_t>(std::llround((target - state.delivered) * rate));
        while (wanted > 0)
        {
            // Samples before the delivered time (the decoder seeks to a packet before it) go.
            int64_t skip = static_cast<int64_t>(std::llround((state.delivered - state.fifoTime) * rate));
            if (skip > 0)
            {
                // The FIFO may hold less than the skip. It is then emptied, and the rest is
                // dropped after the next decode, when this step runs again.
                size_t drop = std::min(state.fifo.size(), static_cast<size_t>(skip) * channels);
                state.fifo.erase(state.fifo.begin(), state.fifo.begin() + static_cast<std::ptrdiff_t>(drop));
                state.fifoTime += static_cast<double>(drop / channels) / rate;
            }
            // Decodes until a full block, or all that is still wanted, is ready; the continue
            // sends new samples through the skip above.
            if (state.fifo.size() / channels < static_cast<size_t>(std::min<int64_t>(wanted, MediaAudioTap::kMaxFramesPerBlock)))
            {
                double pts = 0;
                size_t before = state.fifo.size();
                std::vector<float> decoded;
                if (!state.decoder->NextAudioFrames(&decoded, &pts))
                    break;
                // Leftover samples keep their own start time; only an empty FIFO takes that of the
                // new data.
                if (before == 0)
                    state.fifoTime = pts;
                state.fifo.insert(state.fifo.end(), decoded.begin(), decoded.end());
                continue;
            }
            int64_t frames = std::min<int64_t>(wanted, MediaAudioTap::kMaxFramesPerBlock);
            MediaTimeRange range {MediaTime::FromSeconds(state.delivered, static_cast<int32_t>(rate)), MediaTime::Make(frames, static_cast<int32_t>(rate))};
            parameters.audioTapProcessor->ProcessBlock(state.fifo.data(), frames, format, range);
            state.fifo.erase(state.fifo.begin(), state.fifo.begin() + static_cast<std::ptrdiff_t>(frames * channels));
            state.fifoTime += static_cast<double>(frames) / rate;
            state.delivered += static_cast<double>(frames) / rate;
            wanted -= frames;
        }
        // The stream ended short of the target. Counting the gap as delivered keeps it from
        // growing at each service until it forces a seek.
        if (wanted > 0)
            state.delivered = target;
    }
}

std::shared_ptr<MediaPlayer> MediaPlayer::Create(const std::shared_ptr<MediaPlayerItem>& item)
{
    std::shared_ptr<MediaPlayer> player(new MediaPlayer());
    std::weak_ptr<MediaPlayer> weak = player;
    // The timer callback holds the player weakly, as a strong reference would form a cycle and the
    // destructor would never run.
    player->m_Timer = std::make_shared<RunLoopTimer>(Now() + kServiceInterval, kServiceInterval, [weak] {
        if (std::shared_ptr<MediaPlayer> alive = weak.lock())
            alive->Service();
    });
    RunLoop::Main().AddTimer(player->m_Timer, kRunLoopCommonModes);
    if (item)
        player->ReplaceCurrentItem(item);
    return player;
}

MediaPlayer::~MediaPlayer()
{
    m_Timer->Invalidate();
}

// Loading is posted, not done here, so the caller can still attach observers and outputs before
// the status changes.
void MediaPlayer::ReplaceCurrentItem(const std::shared_ptr<MediaPlayerItem>& item)
{
    if (item == m_Item)
        return;
    if (m_Item)
        m_Item->SetRate(0.0f);
    m_Item = item;
    std::weak_ptr<MediaPlayer> weak = shared_from_this();
    std::weak_ptr<MediaPlayerItem> weakItem = item;
    RunLoop::Main().Post([weak, weakItem] {
        std::shared_ptr<MediaPlayer> player = weak.lock();
        std::shared_ptr<MediaPlayerItem> loaded = weakItem.lock();
        // Of several quick replacements, only the item still current is loaded.
        if (!player || !loaded || player->m_Item != loaded)
            return;
        // SetRate on the player does not reach an item that is not ready, so a rate chosen in the
        // meantime is handed over here.
        loaded->SetRate(player->m_Rate);
        loaded->Load();
    });
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MediaPlayer::SetCurrentItemObserver(std::function<void(MediaPlayerItem*)> observer, bool initial)
{
    m_ItemObserver = std::move(observer);
    if (initial && m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MediaPlayer::SetRate(float rate)
{
    m_Rate = rate;
    if (m_Item && m_Item->GetStatus() == MediaPlayerItem::kStatusReadyToPlay)
        m_Item->SetRate(rate);
}

MediaTime MediaPlayer::CurrentTime() const
{
    return m_Item ? m_Item->CurrentTime() : MediaTime::Zero();
}

// The position changes at once; only the completion waits for the run loop. If two seeks are made
// before it runs, the first completion gets false because the generation has moved on, and the
// second gets true. A player destroyed by then also gives false.
void MediaPlayer::SeekToTime(const MediaTime& time, const MediaTime&, const MediaTime&, std::function<void(bool)> completion)
{
    uint64_t generation = ++m_SeekGeneration;
    if (m_Item && time.IsNumeric())
        m_Item->SetTime(time.Seconds());
    if (!completion)
        return;
    std::weak_ptr<MediaPlayer> weak = shared_from_this();
    RunLoop::Main().Post([weak, generation, completion] {
        std::shared_ptr<MediaPlayer> player = weak.lock();
        completion(player && player->m_SeekGeneration == generation);
    });
}

void MediaPlayer::Service()
{
    if (m_Item)
        m_Item->Service(*this);
}
}
