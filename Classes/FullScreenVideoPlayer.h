#pragma once

#include "Classes/Zizav/VideoPlayer.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <mutex>
#include <string>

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

// A movie over the whole game view through the platform's player view controller, fed by the
// shell's video player, while the engine is paused.
class AVKitVideoPlayback : public VideoPlayerDelegate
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
bool IsFullScreenVideoShowing();
void ResumeFullScreenVideo();
// Ends the current movie at once and forgets the class lookup (tests).
void ResetFullScreenVideo();
