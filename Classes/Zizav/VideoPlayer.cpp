/*
 * Plays one movie and reports its progress to a delegate. Loading is asynchronous: loadVideo hands
 * over to prepareAsset on the main run loop, and playback may start once both the item's status
 * and the player's current item have been observed. From there the player's clock drives the
 * picture, either through a view that pulls the frame due now, or through an asset reader whose
 * samples curFrameTexture turns into textures. Seeking has to rebuild that reader, and
 * unloadPlayer returns the object to its empty state.
 */
#include "Classes/Zizav/VideoPlayer.h"

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaAssetReader.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <GLES2/gl2.h>
#include <cmath>
#include <cstdio>

namespace
{
const char* const kRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
// Shared by all players and set by the route notification; curFrameTexture reads it to start a
// player whose rate is 0.
bool s_RouteChanged = false;

// What startPlayback has to prepare: a view, a reader for textures, or nothing beyond the player
// itself.
enum PlayMode
{
    kPlayToView,
    kPlayToTexture,
    kPlayVideoPlayer
};
}

void VideoPlayerView::setPlayer(const std::shared_ptr<plat::MediaPlayer>& player)
{
    if (player == m_Player)
        return;
    // The output was added to the old player's item, so it must come off before m_Player changes.
    // DisplayedFrame makes a new one for the new player.
    if (m_Output && m_Player && m_Player->CurrentItem())
        m_Player->CurrentItem()->RemoveOutput(m_Output);
    m_Player = player;
    m_Output.reset();
    m_Frame.reset();
}

std::shared_ptr<plat::PixelBuffer> VideoPlayerView::DisplayedFrame()
{
    if (!m_Player || !m_Player->CurrentItem())
        return m_Frame;
    // The output is made on first use, because the player may have had no item yet when it was
    // set.
    if (!m_Output)
    {
        m_Output = plat::MediaVideoOutput::Create(plat::PixelBufferAttributes {});
        m_Player->CurrentItem()->AddOutput(m_Output);
    }
    // A null result means no new frame is due, so the previous one stays on show.
    if (std::shared_ptr<plat::PixelBuffer> frame = m_Output->CopyPixelBufferForItemTime(m_Player->CurrentTime()))
        m_Frame = std::move(frame);
    return m_Frame;
}

VideoPlayer::VideoPlayer()
    : m_Delegate(nullptr)
    , _duration(plat::MediaTime::Zero())
    , _curTime(plat::MediaTime::Zero())
    , _curFrameTimestamp(plat::MediaTime::Zero())
    , _lastFrameTimestamp(plat::MediaTime::Zero())
    , _playerReady(false)
    , _assetReady(false)
    , _itemReady(false)
    , m_RouteObserver(0)
    , m_Self(std::make_shared<VideoPlayer*>(this))
{
}

// Tasks posted by loadVideo share m_Self and test the pointer inside it, so it is cleared before
// anything is torn down. There is no lock: the tasks run on the main run loop, and the player
// should be destroyed there too.
VideoPlayer::~VideoPlayer()
{
    *m_Self = nullptr;
    unloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return url.compare(0, 7, "file://") == 0;
}

// True when scaling the video by the ratio of the two aspects loses less than one pixel in either
// dimension. A 1920 by 1080 video on a 1334 by 750 screen has the ratio 0.9995, giving 1919.04 and
// 1079.46, which round up to 1920 and 1080: true. On a 1024 by 768 screen the width becomes 2560:
// false.
bool VideoPlayer::CheckScalingModeAspectFill(plat::ui::Size videoSize, plat::ui::Size screenSize)
{
    const float w = static_cast<float>(videoSize.width), h = static_cast<float>(videoSize.height);
    const float a = w / h;
    const float A = static_cast<float>(screenSize.width) / static_cast<float>(screenSize.height);
    return std::ceil(a * w / A) == w && std::ceil(a * h / A) == h;
}

bool VideoPlayer::RouteChanged()
{
    return s_RouteChanged;
}

void VideoPlayer::ResetRouteChanged()
{
    s_RouteChanged = false;
}

void VideoPlayer::audioRouteChanged()
{
    s_RouteChanged = true;
}

// True means only that loading has begun; readiness or failure arrives later through the delegate.
bool VideoPlayer::loadVideo(const std::string& url)
{
    std::shared_ptr<plat::MediaAsset> asset = plat::MediaAsset::Create(url);
    if (!asset)
        return false;
    const std::vector<std::string> keys = {"tracks", "playable"};
    std::shared_ptr<VideoPlayer*> self = m_Self;
    asset->LoadValuesAsynchronously(keys, [self, asset, keys] {
        // The work moves to the main run loop, and the player is looked up there rather than
        // earlier, as it may be gone by the time the task runs.
        plat::RunLoop::Main().Post([self, asset, keys] {
            if (*self != nullptr)
                (*self)->prepareAsset(asset, keys);
        });
    });
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<plat::MediaAsset>& asset, const std::vector<std::string>& keys)
{
    // A failed key ends the load with the platform's own error text, before the asset is asked
    // whether it can play.
    for (const std::string& key : keys)
    {
        std::string error;
        if (asset->StatusOfValue(key, &error) == plat::MediaAsset::kStatusFailed)
        {
            reportError(VideoPlayerError {error, ""}, "prepareAsset");
            return;
        }
    }
    if (!asset->IsPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The old item may outlive this reference, for instance inside the player, so its handlers are
    // removed first. Otherwise it would go on reporting into this object.
    if (_playerItem)
    {
        _playerItem->SetStatusObserver(nullptr, false);
        _playerItem->SetDidPlayToEndHandler(nullptr);
        _playerItem.reset();
    }
    _playerItem = plat::MediaPlayerItem::Create(asset);
    // The handlers hold a plain pointer to this object, so teardownPlayer must remove them before
    // the object goes.
    VideoPlayer* self = this;
    _playerItem->SetStatusObserver([self](plat::MediaPlayerItem::Status status) { self->observeItemStatus(status); }, true);
    _playerItem->SetDidPlayToEndHandler([self] { self->playerItemDidReachEnd(); });
    // The player and its route observer are made once and reused by later loads; only the item
    // changes.
    if (!_player)
    {
        _player = plat::MediaPlayer::Create(_playerItem);
        _player->SetCurrentItemObserver([self](plat::MediaPlayerItem* item) { self->observeCurrentItem(item != nullptr); }, true);
        _player->SetAllowsExternalPlayback(false);
        m_RouteObserver = plat::NotificationCenter::Default().AddObserver(kRouteChangeNotification, nullptr, [](const plat::Notification&) { audioRouteChanged(); });
    }
    // A player just created with this item needs only to go to the start; a reused one still holds
    // the previous item and gets the new one.
    if (_player->CurrentItem() == _playerItem)
        _player->SeekToTime(plat::MediaTime::Zero(), plat::MediaTime::Zero(), plat::MediaTime::Zero());
    else
        _player->ReplaceCurrentItem(_playerItem);
}

void VideoPlayer::observeItemStatus(int status)
{
    if (status == plat::MediaPlayerItem::kStatusReadyToPlay)
    {
        // A clip without video tracks leaves _videoSize as it was.
        std::vector<const plat::MediaTrack*> video = _playerItem->Asset()->TracksWithMediaType(plat::MediaType::kVideo);
        if (!video.empty())
            _videoSize = plat::ui::Size {video[0]->width, video[0]->height};
        _duration = _playerItem->Duration();
        _assetReady = true;
        // The item's status and the player's current item may arrive in either order. Each
        // observer records its own half and announces readiness only if the other half is already
        // there.
        if (_itemReady)
        {
            _playerReady = true;
            if (m_Delegate != nullptr)
                m_Delegate->onPlayerReady();
        }
    }
    else if (status == plat::MediaPlayerItem::kStatusFailed)
        reportError(VideoPlayerError {_playerItem->ErrorDescription(), ""}, "prepareAsset");
}

void VideoPlayer::observeCurrentItem(bool hasItem)
{
    if (!hasItem)
        return;
    _itemReady = true;
    if (_assetReady)
    {
        _playerReady = true;
        if (m_Delegate != nullptr)
            m_Delegate->onPlayerReady();
    }
}

// The common start of the three play methods. What the mode needs is prepared before Play, so a
// refusal leaves the player's state of playing or pausing alone.
bool VideoPlayer::startPlayback(int mode, VideoPlayerView* view)
{
    if (!_playerReady)
        return false;
    if (mode == kPlayToView)
    {
        if (view == nullptr)
            return false;
        view->setPlayer(_player);
    }
    else if (mode == kPlayToTexture && !prepareReader(plat::MediaTime::Zero()))
        return false;
    // Zero timestamps make the first sample later than zero count as new in curFrameTexture.
    _lastFrameTimestamp = plat::MediaTime::Zero();
    _curFrameTimestamp = plat::MediaTime::Zero();
    _player->Play();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return startPlayback(kPlayToView, view);
}

bool VideoPlayer::playToTexture()
{
    return startPlayback(kPlayToTexture, nullptr);
}

bool VideoPlayer::playVideoPlayer()
{
    return startPlayback(kPlayVideoPlayer, nullptr);
}

// Builds a reader that delivers the video track from the given time. It leaves the timestamps
// alone, so callers set those to match the new start.
bool VideoPlayer::prepareReader(const plat::MediaTime& from)
{
    if (!_playerReady)
        return false;
    // The previous reader is cancelled first, so the two never read side by side.
    teardownReader();
    const std::shared_ptr<plat::MediaAsset>& asset = _playerItem->Asset();
    if (!asset->IsFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string error;
    _reader = plat::MediaAssetReader::Create(asset, &error);
    if (!_reader)
    {
        reportError(VideoPlayerError {error, ""}, "prepareReader");
        return false;
    }
    _reader->SetTimeRange({from, _duration});
    std::vector<const plat::MediaTrack*> video = asset->TracksWithMediaType(plat::MediaType::kVideo);
    // A clip without a video track has nothing to read into textures.
    if (video.empty())
    {
        reportErrorWithString("no video track. no video to texture.", "prepareReader");
        // Dropping the reader again makes curFrameTexture return 0 at its first check.
        teardownReader();
        return false;
    }
    _videoOut = plat::MediaAssetReaderTrackOutput::Create(video[0], plat::kPixelFormat32BGRA);
    // Without the copy the samples may share memory with the reader, so their pixels must be
    // treated as read-only.
    if (_videoOut)
        _videoOut->SetAlwaysCopiesSampleData(false);
    if (!_reader->CanAddOutput(_videoOut))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    _reader->AddOutput(_videoOut);
    if (!_reader->StartReading())
    {
        reportError(VideoPlayerError {_reader->Error(), ""}, "prepareReader");
        return false;
    }
    // Textures of the earlier run belong to the old cache, so everything goes together before a
    // new cache is made.
    teardownTextureState();
    _videoSampling.cvTextureCache = CreateCVTextureCache();
    return true;
}

// Returns the texture for the player's present time, or 0 if there is none. Meant to be called
// repeatedly: it reuses the last texture until the clock has moved past the sample it holds.
intptr_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    intptr_t texture = _videoSampling.cvTextureCacheTexture ? GetGLTextureFromCVTextureCache(_videoSampling.cvTextureCacheTexture) : 0;
    const plat::MediaTime time = _player->CurrentTime();
    if (s_RouteChanged && _player->Rate() == 0)
        _player->SetRate(1.0f);
    // The clock has not moved since the last read, so the same picture still holds.
    if (time == _curTime)
        return texture;
    if (_reader->GetStatus() == plat::MediaAssetReader::kStatusReading)
    {
        _curTime = time;
        // Reads ahead until a sample lies past the clock, dropping those in between. With samples
        // at 0, 0.033 and 0.067 s and the clock at 0.05, all three are read and the last is kept.
        // At 0.06 nothing is read, since 0.067 is still ahead.
        while (_reader->GetStatus() == plat::MediaAssetReader::kStatusReading)
        {
            if (plat::Compare(_curFrameTimestamp, _curTime) > 0)
                break;
            _cmSampleBuffer = _reader->CopyNextSampleBuffer();
            if (!_cmSampleBuffer)
            {
                // No further sample means the end of the track or a reading error; the textures
                // are released and the caller gets 0.
                teardownTextureState();
                return 0;
            }
            _curFrameTimestamp = _cmSampleBuffer->presentationTime;
        }
    }
    // A texture is made only when the loop has moved on to a later sample; otherwise the one in
    // hand is returned.
    if (plat::Compare(_lastFrameTimestamp, _curFrameTimestamp) < 0)
    {
        _lastFrameTimestamp = _curFrameTimestamp;
        return textureFromSampleBuffer();
    }
    return texture;
}

intptr_t VideoPlayer::textureFromSampleBuffer()
{
    // This can be empty when the loop read some samples and then ran out in the same call: the
    // timestamp has advanced, but the sample is gone.
    if (!_cmSampleBuffer)
        return 0;
    _videoSampling.cvImageBuffer = _cmSampleBuffer->imageBuffer;
    const uint32_t width = static_cast<uint32_t>(_videoSampling.cvImageBuffer->Width());
    const uint32_t height = static_cast<uint32_t>(_videoSampling.cvImageBuffer->Height());
    if (_videoSampling.cvTextureCacheTexture)
    {
        // The old texture is released before the flush, because a cache can only recycle textures
        // nobody holds any longer.
        _videoSampling.cvTextureCacheTexture.reset();
        FlushCVTextureCache(_videoSampling.cvTextureCache);
    }
    _videoSampling.cvTextureCacheTexture = CreateTextureFromCVTextureCache(_videoSampling.cvTextureCache, _videoSampling.cvImageBuffer, width, height);
    // From here on the size is that of the decoded frame and replaces the one taken from the
    // track.
    _videoSize = plat::ui::Size {static_cast<double>(width), static_cast<double>(height)};
    if (!_videoSampling.cvTextureCacheTexture)
        return 0;
    const uint32_t name = GetGLTextureFromCVTextureCache(_videoSampling.cvTextureCacheTexture);
    const int api = shell::SelectedRenderingAPI();
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
    {
        // The binding is saved and restored so that the engine's own GL state on the active unit
        // is unchanged.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, name);
        // The default minifying filter expects mipmaps, and OpenGL ES 2 also requires edge
        // clamping for sizes that aren't powers of two. Without these settings such a texture
        // would sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    return name;
}

bool VideoPlayer::isPlaying() const
{
    // Readiness is tested first, since _player is null until an asset has been prepared.
    return _playerReady && _player->Rate() != 0;
}

void VideoPlayer::pause()
{
    if (isPlaying())
        _player->Pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && !isPlaying())
        _player->Play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(plat::MediaTime::Zero());
}

void VideoPlayer::seekTo(float seconds)
{
    // The cast drops the fraction: 7.9 becomes 7 seconds at a timescale of 1.
    seekToTimestamp(plat::MediaTime::Make(static_cast<int64_t>(seconds), 1));
}

void VideoPlayer::seekToTimestamp(const plat::MediaTime& time)
{
    if (!_player)
        return;
    // Zero tolerance on both sides asks for the exact time instead of a nearby key frame.
    _player->SeekToTime(time, plat::MediaTime::Zero(), plat::MediaTime::Zero());
    _curFrameTimestamp = time;
    _lastFrameTimestamp = time;
    // The reader reads forward only: a texture player reads again from the new time.
    if (_reader && _playerReady)
    {
        prepareReader(time);
        // Both stamps go one tick before the target, so a sample exactly at the target still
        // counts as new. An invalid _curTime differs from any clock value, so even a paused player
        // gets its picture after a seek.
        _lastFrameTimestamp = plat::MultiplyByFloat(time, 1.0);
        _lastFrameTimestamp.value -= 1;
        _curFrameTimestamp = _lastFrameTimestamp;
        _curTime = plat::MediaTime::Invalid();
    }
}

// Sets one volume for every audio track, from time zero on. The mix belongs to the item, so it has
// to be set again after another video is loaded.
bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    auto mix = std::make_shared<plat::MediaAudioMix>();
    for (const plat::MediaTrack* track : _playerItem->Asset()->TracksWithMediaType(plat::MediaType::kAudio))
    {
        plat::MediaAudioMixInputParameters parameters;
        parameters.trackID = track->trackID;
        parameters.volume = volume;
        parameters.volumeTime = plat::MediaTime::Zero();
        mix->inputParameters.push_back(parameters);
    }
    _playerItem->SetAudioMix(std::move(mix));
    return true;
}

float VideoPlayer::durationSeconds() const
{
    // Durations that are invalid or indefinite, as with live streams, are reported as 0.
    return _duration.IsNumeric() ? static_cast<float>(_duration.Seconds()) : 0.0f;
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerDidFinishPlayingVideo();
}

// The delegate gets a pointer to the caller's error, often a temporary, so it must copy what it
// wants to keep.
void VideoPlayer::reportError(const VideoPlayerError& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    if (!error.localizedFailureReason.empty())
        std::printf("%s\n", error.localizedFailureReason.c_str());
    std::fflush(stdout);
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(&error);
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text);
    std::fflush(stdout);
    // The text goes to standard output only; the delegate learns just that something failed.
    if (m_Delegate != nullptr)
        m_Delegate->onPlayerError(nullptr);
}

// The sample, image buffer and texture go before the cache they were used with. Timestamps are
// left as they are.
void VideoPlayer::teardownTextureState()
{
    _cmSampleBuffer.reset();
    _videoSampling.cvImageBuffer.reset();
    _videoSampling.cvTextureCacheTexture.reset();
    _videoSampling.cvTextureCache.reset();
}

void VideoPlayer::teardownReader()
{
    if (_reader)
        _reader->CancelReading();
    _reader.reset();
    _videoOut.reset();
}

// Observers are detached before the player is paused and released, so those steps can't call back
// into a half-dismantled object. Calling it with nothing loaded does no harm, as each part is
// checked.
void VideoPlayer::teardownPlayer()
{
    if (m_RouteObserver != 0)
        plat::NotificationCenter::Default().RemoveObserver(m_RouteObserver);
    m_RouteObserver = 0;
    if (_playerItem)
        _playerItem->SetStatusObserver(nullptr, false);
    if (_player)
    {
        _player->SetCurrentItemObserver(nullptr, false);
        _player->Pause();
    }
    _player.reset();
    if (_playerItem)
        _playerItem->SetDidPlayToEndHandler(nullptr);
    _playerItem.reset();
}

// Releases the textures, then the reader that fed them, then the player. The delegate and m_Self
// stay, so the same object can load another video.
void VideoPlayer::unloadPlayer()
{
    teardownTextureState();
    teardownReader();
    teardownPlayer();
    _videoSize = plat::ui::Size {};
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = plat::MediaTime::Zero();
    // All three flags fall together; a leftover one would let the next load announce readiness
    // after only half of its observations.
    _playerReady = _assetReady = _itemReady = false;
}
