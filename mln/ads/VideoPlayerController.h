#pragma once

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/ScreenLayers.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "mln/ads/VideoOverlay.h"
#include "mln/ads/VideoPlayer.h"
#include "mln/ads/WebViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
class MediaAsset;
class MediaPlayer;
class MediaPlayerItem;
class MediaVideoOutput;
class RunLoopTimer;
}

namespace mln::ads
{
// The video's view: its layer shows the player's frames, on black.
class SignetVideoPlayerView : public plat::ui::View
{
public:
    SignetVideoPlayerView()
        : View(plat::ui::Rect {})
    {
    }
    const char* ClassName() const override { return "SignetVideoPlayerView"; }
    std::string LayerClassName() const override { return "AVPlayerLayer"; }
    uint32_t backgroundColour = 0xFF000000u;
    std::string videoGravity;
};

// The full-screen screen of an ad video: plays it through the platform's media player with the
// overlay's controls, sends the VAST events of the playback, shows the end card and reports how
// much was watched. Its picture and the player's taps go through a screen layer over the game.
class SignetVideoPlayerController : public plat::ui::ViewController,
                                    public VideoPlayerController,
                                    public AdsVideoOverlayDelegate,
                                    public SignetWebViewControllerDelegate
{
public:
    static std::shared_ptr<SignetVideoPlayerController> initWithDelegate(AdsVideoPlayerDelegate* delegate);
    ~SignetVideoPlayerController() override;
    const char* ClassName() const override { return "SignetVideoPlayerController"; }

    // What the facade drives.
    void resetDelegate() override;
    bool load(const std::string& url) override;
    void loadEndCard(const std::string& content, const std::string& richMediaStandard) override;
    void present() override;
    void dismiss() override;
    void setMode(int mode, const std::string& properties) override;

    float percentCompleted() const;
    double duration() const;
    float videoCompletionThreshold() const { return _videoCompletionThreshold; }
    void signalVideoEnded(bool failed, float completed);
    void signalControlClicked(const char* control, float completed);
    void signalTrackEvent(const char* event);

    void doUpdate();
    void handleVideoEnd(bool failed, bool skipPressed, float completionPercent);
    void presentEndCard();
    void destroyEndCard();
    // A tap on the video (not on a control).
    void handleTap();
    void appActivated();
    void appDeactivated();
    void playerItemDidReachEnd();
    void playerItemFailedToPlayToEnd(const std::string& error);

    // The overlay's buttons.
    void onSkipped() override;
    void onLinkTapped() override;

    // The end card's reports.
    void onWebViewHidden() override;
    void onWebViewExpanded() override {}
    void onWebViewCollapsed() override {}
    void onWebViewLinkClicked(const std::string& url) override;
    void onValmoTrackEvent(const std::string& type, const std::string& eventId) override;
    void onVideoEnded(const std::string&, float) override {}
    void onVideoStarted() override {}
    void onWebViewPageLoaded(bool ok) override;
    void onOpenAppStore(const std::string&) override {}

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void ViewDidLayoutSubviews() override;
    uint32_t SupportedInterfaceOrientations() const override;
    bool ShouldAutorotate() const override { return true; }
    bool PrefersStatusBarHidden() const override { return true; }

    // The player's pointer on the screen layer (its pixels); true when taken.
    bool layerPointer(int phase, double x, double y);
    const plat::ScreenLayer& screenLayer() const { return *_layer; }

    // State, read by tests.
    int loadState() const { return _loadState; }
    bool presented() const { return _presented; }
    bool playing() const { return _playing; }
    bool showEndCard() const { return _showEndCard; }
    bool endCardIsVisible() const { return _endCardIsVisible; }
    bool isBeingPresentedOrDismissed() const { return _isBeingPresentedOrDismissed; }
    int autoHideEndCard() const { return _autoHideEndCard; }
    int quartile() const { return _quartile; }
    AdsVideoOverlay* overlay() const { return _overlay.get(); }
    SignetWebViewController* endCard() const { return _webView.get(); }
    plat::ui::ActivityIndicatorView* spinner() const { return _spinner.get(); }
    plat::MediaPlayer* player() const { return _player.get(); }
    // The owner lets it go: off the screen at once, playback stopped, nothing more reported.
    void close();
    // Seconds after which a load that has not become playable fails.
    static constexpr double kLoadTimeoutSeconds = 10.0;

protected:
    SignetVideoPlayerController() = default;
    std::shared_ptr<plat::ui::View> LoadView() override;

private:
    void setupPlayerWithURL(const std::string& url);
    void onAssetLoaded();
    void loadingFailed();
    void startPlaying();
    void fullyStop();
    void cancelWatchdog() { ++_watchdog; }
    void itemStatusChanged(int status);
    // The appearance the platform runs around a presentation: will at once, did a turn later.
    void runAppearance(bool appear);
    // The picture of the video and the controls on the screen layer.
    void updatePicture(bool force);

    AdsVideoPlayerDelegate* _delegate = nullptr;
    std::shared_ptr<plat::MediaPlayer> _player;
    std::shared_ptr<plat::MediaPlayerItem> _playerItem;
    std::shared_ptr<plat::RunLoopTimer> _timer;
    std::shared_ptr<plat::ui::ActivityIndicatorView> _spinner;
    std::shared_ptr<AdsVideoOverlay> _overlay;
    std::shared_ptr<SignetWebViewController> _webView;
    bool _presented = false;
    bool _isBeingPresentedOrDismissed = false;
    bool _shouldDismissWhenVisible = false;
    bool _playing = false;
    bool _showEndCard = false;
    bool _endCardIsVisible = false;
    bool _completedEmitted = false;
    int32_t _quartile = 0;
    float _videoCompletionThreshold = 96;
    int32_t _autoHideEndCard = 0;
    int32_t _percentCompletedAtPlayEnd = 0;
    std::function<void()> _onVideoEndedCallback;
    int32_t _loadState = 0;

    std::shared_ptr<plat::MediaAsset> _asset;
    std::shared_ptr<plat::MediaVideoOutput> _output;
    std::vector<plat::ObserverToken> _observers;
    uint64_t _watchdog = 0;
    std::unique_ptr<plat::ScreenLayer> _layer;
    std::shared_ptr<const plat::LayerImage> _frame;
    std::string _pictureState;
    bool _controlPressed = false;
};

// The facade's screen controller on this platform.
std::unique_ptr<VideoPlayerController> makeVideoPlayerController(AdsVideoPlayerDelegate& delegate);
}
