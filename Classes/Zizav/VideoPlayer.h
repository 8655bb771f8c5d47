#pragma once

#include "Classes/Zizav/CVTextureCache.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>
#include <vector>

namespace plat
{
class MediaAsset;
class MediaAssetReader;
class MediaAssetReaderTrackOutput;
class MediaPlayer;
class MediaPlayerItem;
class MediaVideoOutput;
struct MediaSampleBuffer;
}

// What a failure of the platform's player says.
struct VideoPlayerError
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // Null when the failure has no error object.
    virtual void onPlayerError(const VideoPlayerError* error) = 0;
};

// A view whose layer shows a player: what it shows is the frame due at the player's time.
class VideoPlayerView : public plat::ui::View
{
public:
    using plat::ui::View::View;
    std::string LayerClassName() const override { return "AVPlayerLayer"; }
    const std::shared_ptr<plat::MediaPlayer>& player() const { return m_Player; }
    void setPlayer(const std::shared_ptr<plat::MediaPlayer>& player);
    // The frame the layer shows now (the last one while none newer is due).
    std::shared_ptr<plat::PixelBuffer> DisplayedFrame();

private:
    std::shared_ptr<plat::MediaPlayer> m_Player;
    std::shared_ptr<plat::MediaVideoOutput> m_Output;
    std::shared_ptr<plat::PixelBuffer> m_Frame;
};

// The texture state of one video stream.
struct CMVideoSampling
{
    std::shared_ptr<CVTextureCache> cvTextureCache;
    std::shared_ptr<CVTexture> cvTextureCacheTexture;
    std::shared_ptr<plat::PixelBuffer> cvImageBuffer;
};

// The shell's video player: one movie file or URL through the platform's player, shown in a
// view or, for local files, as textures the engine can draw.
class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    static bool CanPlayToTexture(const std::string& url);
    static bool CheckScalingModeAspectFill(plat::ui::Size videoSize, plat::ui::Size screenSize);

    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool playVideoPlayer();
    intptr_t curFrameTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(const plat::MediaTime& time);
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return _playerReady; }
    plat::ui::Size videoSize() const { return _videoSize; }
    plat::MediaTime duration() const { return _duration; }
    float durationSeconds() const;
    void unloadPlayer();
    void reportError(const VideoPlayerError& error, const char* category);
    void reportErrorWithString(const char* text, const char* category);

    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }
    const std::shared_ptr<plat::MediaPlayer>& player() const { return _player; }

    // The platform's notifications.
    void playerItemDidReachEnd();
    static void audioRouteChanged();
    // The process-wide flag a route change sets (tests clear it).
    static bool RouteChanged();
    static void ResetRouteChanged();

private:
    void prepareAsset(const std::shared_ptr<plat::MediaAsset>& asset, const std::vector<std::string>& keys);
    void observeItemStatus(int status);
    void observeCurrentItem(bool hasItem);
    bool startPlayback(int mode, VideoPlayerView* view);
    bool prepareReader(const plat::MediaTime& from);
    intptr_t textureFromSampleBuffer();
    void teardownTextureState();
    void teardownReader();
    void teardownPlayer();

    VideoPlayerDelegate* m_Delegate;
    std::shared_ptr<plat::MediaPlayerItem> _playerItem;
    std::shared_ptr<plat::MediaPlayer> _player;
    std::unique_ptr<plat::MediaAssetReader> _reader;
    std::shared_ptr<plat::MediaAssetReaderTrackOutput> _videoOut;
    std::shared_ptr<plat::MediaSampleBuffer> _cmSampleBuffer;
    CMVideoSampling _videoSampling;
    plat::MediaTime _duration;
    plat::MediaTime _curTime;
    plat::MediaTime _curFrameTimestamp;
    plat::MediaTime _lastFrameTimestamp;
    plat::ui::Size _videoSize;
    bool _playerReady;
    bool _assetReady;
    bool _itemReady;
    uint64_t m_RouteObserver;
    // Posted tasks hold this; it is cleared when the player goes.
    std::shared_ptr<VideoPlayer*> m_Self;
};
