#pragma once

#include "Classes/Zizav/VideoPlayer.h"
#include "Platform/UI/ViewController.h"

#include "Platform/Core/queues/NotificationCenter.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The platform's player view controller ("AVPlayerViewController" of the AVKit framework): it
// shows a player with or without playback controls.
class PlayerViewController : public plat::ui::ViewController
{
public:
    static constexpr const char* kClassName = "AVPlayerViewController";
    static constexpr const char* kFramework = "/System/Library/Frameworks/AVKit.framework";
    // Registers the class with the platform's class registry.
    static void Register();

    const char* ClassName() const override { return kClassName; }
    uint32_t SupportedInterfaceOrientations() const override;
    bool PrefersStatusBarHidden() const override;

    bool showsPlaybackControls = true;
    bool allowsPictureInPicturePlayback = true;
    std::string videoGravity = "AVLayerVideoGravityResizeAspect";
    uint32_t backgroundColour = 0;
    std::shared_ptr<plat::MediaPlayer> player;
    bool beingPresented = false;
    bool beingDismissed = false;

protected:
    std::shared_ptr<plat::ui::View> LoadView() override;
};

// A tap recognizer that recognizes at the first touch: state 3 (ended) at once.
class UICancelGestureRecognizer
{
public:
    using Action = void (*)(void* target, UICancelGestureRecognizer& recognizer);
    UICancelGestureRecognizer(void* target, Action action)
        : m_Target(target)
        , m_Action(action) {}
    void touchesBegan();
    int state() const { return m_State; }

private:
    void* m_Target;
    Action m_Action;
    int m_State = 0;
};

// The platform's movie-player controller: one movie shown in its view over a background view.
// What it learns of the movie (source type, media types, natural size) and the end of playback
// come as notifications with the controller as object, in later run-loop turns.
class MoviePlayerController
{
public:
    static constexpr const char* kPlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";
    static constexpr const char* kDidExitFullscreen = "MPMoviePlayerDidExitFullscreenNotification";
    static constexpr const char* kSourceTypeAvailable = "MPMovieSourceTypeAvailableNotification";
    static constexpr const char* kMediaTypesAvailable = "MPMovieMediaTypesAvailableNotification";
    static constexpr const char* kNaturalSizeAvailable = "MPMovieNaturalSizeAvailableNotification";
    // Source types: unknown 0, file 1, streaming 2. Media types: a mask of video 1 and audio 2.
    static constexpr int kSourceTypeUnknown = 0;
    static constexpr int kSourceTypeFile = 1;
    static constexpr int kSourceTypeStreaming = 2;
    static constexpr int kMediaTypeVideo = 1;
    static constexpr int kMediaTypeAudio = 2;

    // Null when the URL makes no movie.
    static std::shared_ptr<MoviePlayerController> Create(const std::string& url);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    VideoPlayerView* view() const { return m_View.get(); }
    const std::shared_ptr<VideoPlayerView>& sharedView() const { return m_View; }
    uint32_t backgroundColour = 0;
    int controlStyle = 0;
    int scalingMode = 1;

    // Reads the movie and makes its player; the notifications follow.
    void prepareToPlay();
    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    int movieSourceType() const { return m_SourceType; }
    int movieMediaTypes() const { return m_MediaTypes; }
    plat::ui::Size naturalSize() const { return m_NaturalSize; }
    const std::shared_ptr<plat::MediaPlayer>& player() const { return m_Player; }

private:
    MoviePlayerController() = default;
    void Post(const char* name);

    std::string m_URL;
    std::shared_ptr<VideoPlayerView> m_View;
    std::shared_ptr<plat::MediaPlayer> m_Player;
    std::shared_ptr<MoviePlayerController*> m_Self;
    int m_SourceType = kSourceTypeUnknown;
    int m_MediaTypes = 0;
    plat::ui::Size m_NaturalSize {};
    bool m_Prepared = false;
};

// A movie over the shell's root view through the movie-player controller, while the engine is
// paused.
class MPVideoPlayback
{
public:
    static constexpr int kScalingModeAspectFit = 1;
    static constexpr int kScalingModeAspectFill = 2;

    // Pauses the engine and starts the movie on the next run-loop turn.
    MPVideoPlayback(const std::string& url, uint32_t backgroundColour, int controlMode, int scalingMode, bool cancelOnTouch);
    ~MPVideoPlayback();
    MPVideoPlayback(const MPVideoPlayback&) = delete;
    MPVideoPlayback& operator=(const MPVideoPlayback&) = delete;

    void finish();
    void handleTap(UICancelGestureRecognizer& recognizer);
    void moviePlayBackDidFinish();
    void moviePlayBackSourceTypeAvailable();
    void moviePlayBackMediaTypesAvailable();
    void moviePlayBackNaturalSizeAvailable();
    void audioRouteChanged();
    void viewDidLayoutSubviews();

    MoviePlayerController* moviePlayer() const { return m_MoviePlayer.get(); }
    UICancelGestureRecognizer* cancelRecognizer() const { return m_Recognizer.get(); }
    int scalingMode() const { return m_ScalingMode; }

private:
    void actuallyStartTheMovie(const std::string& url);

    std::shared_ptr<MoviePlayerController> m_MoviePlayer;
    uint32_t m_Background;
    int m_ControlMode;
    int m_ScalingMode;
    bool m_CancelOnTouch;
    std::unique_ptr<UICancelGestureRecognizer> m_Recognizer;
    std::vector<plat::ObserverToken> m_Observers;
    std::recursive_mutex m_Lock;
    std::shared_ptr<MPVideoPlayback*> m_Self;
};

// A movie over the whole game view through the platform's player view controller, fed by the
// shell's video player, while the engine is paused.
class AVKitVideoPlayback : public VideoPlayerDelegate, public plat::ui::ViewControllerTransitioningDelegate
{
public:
    static constexpr const char* kGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
    static constexpr const char* kGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

    // Pauses the engine and starts the movie on the next run-loop turn.
    AVKitVideoPlayback(const std::string& url, uint32_t backgroundColour, bool showControls, const std::string& videoGravity, bool cancelOnTouch);
    ~AVKitVideoPlayback() override;
    AVKitVideoPlayback(const AVKitVideoPlayback&) = delete;
    AVKitVideoPlayback& operator=(const AVKitVideoPlayback&) = delete;

    // Whether the player view-controller class was found (looked up once).
    static bool IsSupported();
    // Forgets the lookup (tests mark the class absent or present).
    static void ResetSupport();

    void finish();
    void handleTap(UICancelGestureRecognizer& recognizer);
    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override;
    void onPlayerError(const VideoPlayerError* error) override;
    void onPlayerTryResume();
    // The transitioning delegate's question when a controller is dismissed.
    void animationControllerForDismissedController(plat::ui::ViewController* dismissed);
    void AnimationControllerForDismissedController(plat::ui::ViewController* dismissed) override
    {
        animationControllerForDismissedController(dismissed);
    }

    PlayerViewController* videoViewController() const { return m_Controller.get(); }
    VideoPlayer* videoPlayer() const { return m_Player.get(); }
    UICancelGestureRecognizer* cancelRecognizer() const { return m_Recognizer.get(); }
    const std::string& videoGravity() const { return m_Gravity; }

private:
    void actuallyStartTheMovie(const std::string& url);

    std::shared_ptr<PlayerViewController> m_Controller;
    std::unique_ptr<VideoPlayer> m_Player;
    std::unique_ptr<UICancelGestureRecognizer> m_Recognizer;
    uint32_t m_Background;
    std::string m_Gravity;
    bool m_ShowControls;
    bool m_CancelOnTouch;
    std::recursive_mutex m_Lock;
    std::shared_ptr<AVKitVideoPlayback*> m_Self;
};

// Starts a full-screen movie as the current one; false when the player view controller is
// missing.
bool PlayFullScreenVideo(const std::string& url, uint32_t backgroundColour, bool showControls, const std::string& videoGravity, bool cancelOnTouch);
AVKitVideoPlayback* CurrentFullScreenVideo();
// Starts a movie through the movie-player controller as the current one of its kind.
void PlayFullScreenMovie(const std::string& url, uint32_t backgroundColour, int controlMode, int scalingMode, bool cancelOnTouch);
MPVideoPlayback* CurrentFullScreenMovie();
bool IsFullScreenVideoShowing();
void ResumeFullScreenVideo();
// Ends the current movies at once and forgets the class lookup (tests).
void ResetFullScreenVideo();
