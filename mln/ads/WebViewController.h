#pragma once

#include "Platform/Core/ScreenLayers.h"
#include "Platform/UI/ViewController.h"
#include "Platform/WebView/WebPage.h"
#include "mln/ads/AdsCloseButton.h"
#include "mln/ads/VideoPlayer.h"
#include "mln/ads/WebView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace mln::ads
{
// What the web view controller reports.
class SignetWebViewControllerDelegate
{
public:
    virtual ~SignetWebViewControllerDelegate() = default;
    virtual void onWebViewHidden() = 0;
    virtual void onWebViewExpanded() = 0;
    virtual void onWebViewCollapsed() = 0;
    virtual void onWebViewLinkClicked(const std::string& url) = 0;
    virtual void onValmoTrackEvent(const std::string& type, const std::string& eventId) = 0;
    virtual void onVideoEnded(const std::string& videoId, float percentCompleted) = 0;
    virtual void onVideoStarted() = 0;
    virtual void onWebViewPageLoaded(bool ok) = 0;
    virtual void onOpenAppStore(const std::string& storeId) = 0;
};

// Owns the page in the system's web view: injects the script bridge, intercepts the page's
// "js-call:" requests, shows it inline or full screen with a close button and runs its timers.
class SignetWebViewController : public plat::ui::ViewController, public plat::web::WebPageClient, public VideoPlayerListener
{
public:
    enum Standard : int
    {
        RMS_HTML = 0,
        RMS_VALMO = 1,
        RMS_MRAID = 2
    };
    enum Animation : int
    {
        ANIMATION_SLIDE = 0,
        ANIMATION_FADE = 1,
        ANIMATION_FADE_IN = 2,
        ANIMATION_NONE = 3
    };

    static std::shared_ptr<SignetWebViewController> initWithStandard(const std::string& standard, SignetWebViewControllerDelegate* delegate);
    static std::shared_ptr<SignetWebViewController> initEndCardWithStandard(const std::string& standard, SignetWebViewControllerDelegate* delegate);
    ~SignetWebViewController() override;

    const char* ClassName() const override { return "SignetWebViewController"; }

    void setDelegate(SignetWebViewControllerDelegate* delegate) { _delegate = delegate; }
    void removeViewFromSuperview();
    void load(const std::string& url);
    void loadHTML(const std::string& html, const std::string& baseURL);
    void reload();
    void setGeometry(float x, float y, float w, float h);
    void setScale(float scale);
    void setUIProperties(const std::string& json);
    void present();
    void present(plat::ui::ViewController* host);
    void dismissAnimated(bool animated);
    bool visible() const;
    void executeJavaScript(const std::string& script, bool async);
    void showCloseButtonAnimated(bool animated);
    plat::ui::Rect getSafeBounds() const;
    void doLayout();
    void layoutCloseButton();
    // The script injected at document start for the standard; empty for plain HTML.
    std::string getConfiguration() const;
    // Whether the navigation may go on; the bridge's calls are taken here and cancelled.
    bool decidePolicyForRequest(const std::string& url, bool activatedByUser);

    // The user taps the close control.
    void onCloseClicked();
    // The user taps the page (keeps an auto-hiding page on screen).
    void handleTap();

    // The engine's reports.
    void PageFinished(plat::web::WebPage&) override;
    void PageFailed(plat::web::WebPage&, const std::string& message, bool cancelled) override;
    bool DecideNavigation(plat::web::WebPage&, const std::string& url, bool linkActivated) override;
    void FrameArrived(plat::web::WebPage&) override;

    // The page's picture over the game while it is on screen, and the player's input to it:
    // the pointer in the layer's pixels, keys by the engine's codes.
    const plat::ScreenLayer& screenLayer() const { return *_layer; }
    bool layerPointer(int phase, double x, double y);
    bool layerKey(int key, bool down);

    // The page's video player.
    void onVideoEnded(VideoPlayer& player, bool failed, float percent) override;
    void onVideoTrackEvent(VideoPlayer& player, const std::string& event) override;
    void onCustomControlClicked(VideoPlayer& player, const std::string& control, float percent) override;
    void onEndCardReady(VideoPlayer&, bool) override {}
    void onEndCardClick(VideoPlayer&, const std::string&) override {}
    void onEndCardTrackEvent(VideoPlayer&, const std::string&, const std::string&) override {}
    bool videoPlaying() const { return _videoPlayer != nullptr; }

    // Appearance, as the presentation drives it.
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void ViewDidLayoutSubviews() override;
    uint32_t SupportedInterfaceOrientations() const override;
    bool ShouldAutorotate() const override;
    bool PrefersStatusBarHidden() const override { return true; }

    // State, read by tests and by the drawing of the page.
    plat::web::WebPage& page() { return *_webView; }
    int standard() const { return _rms; }
    // The address of the document it loaded ("about:blank" for HTML without a base).
    const std::string& url() const { return _ownUrl; }
    int animation() const { return _animation; }
    bool fullScreen() const { return _fullScreen; }
    bool closable() const { return _closable; }
    bool scrollable() const { return _scrollable; }
    double closeButtonTimeoutSeconds() const { return _closeButtonTimeoutSeconds; }
    double hideTimeoutSeconds() const { return _hideTimeoutSeconds; }
    const std::shared_ptr<AdsCloseButton>& closeButton() const { return _closeButton; }
    bool closeButtonShown() const;
    bool hideTimerRunning() const { return _hideTimer != 0; }
    bool closeButtonTimerRunning() const { return _closeButtonTimer != 0; }
    plat::ui::Rect webViewFrame() const { return _webViewFrame; }
    float webViewScale() const { return _webViewScale; }
    enum MraidState : int
    {
        MRAID_LOADING = 0,
        MRAID_DEFAULT = 1,
        MRAID_EXPANDED = 2,
        MRAID_RESIZED = 3,
        MRAID_HIDDEN = 4
    };
    struct Mraid
    {
        int state = MRAID_LOADING;
        int closeGravity = 5;
        plat::ui::Rect frame {};
        bool customClose = false;
        bool secondPart = false;
        // A first part owns its second; a second part points back at its first.
        std::shared_ptr<SignetWebViewController> controller;
        SignetWebViewController* firstPart = nullptr;
    };
    const Mraid& mraid() const { return _mraid; }
    // Behind the page: 0 clear, 1 black, 2 black at half opacity (a one-part expansion).
    int background() const { return _background; }

    // The MRAID container: the page's requests and the events fired back into it.
    void mraidProcessCommand(const std::string& command);
    void mraidHandleClose();
    void mraidHandleExpand(const std::map<std::string, std::string>& args);
    void mraidHandleResize(const std::map<std::string, std::string>& args);
    void mraidHandleOpen(const std::map<std::string, std::string>& args);
    void mraidHandleCustomClose(const std::map<std::string, std::string>& args);
    void mraidLoadSecondPart(const std::string& url, SignetWebViewController* first, bool customClose);
    void mraidSecondPartClosed();
    void mraidSetReadyState();
    void mraidFireStateChange(int state);
    void mraidFirePositionChange();
    void mraidFireChangeEvent(const std::string& json);
    static plat::ui::Size mainScreenSize();
    static plat::ui::Rect clampToScreenBounds(plat::ui::Rect rect);
    static int closeGravityFromString(const std::string& position);

protected:
    SignetWebViewController() = default;
    std::shared_ptr<plat::ui::View> LoadView() override;

private:
    void init(const std::string& standard, SignetWebViewControllerDelegate* delegate, bool endCard);
    void fireViewableChange(bool viewable);
    // The page follows the view's frame, in pixels.
    void resizePageToFrame();
    void processValmoCommand(const std::string& command);
    void handlePlayVideo(const std::map<std::string, std::string>& args);
    // Runs `fn` after `seconds` unless the timer it set is replaced or cleared first.
    uint64_t schedule(double seconds, void (SignetWebViewController::*fn)(uint64_t));
    void onCloseButtonTimeout(uint64_t timer);
    void onHideTimeout(uint64_t timer);
    bool isOwnNavigation(const std::string& url) const;
    // Puts the layer where the view is and gives it the page's latest frame with the controls.
    void updateLayer();

    SignetWebViewControllerDelegate* _delegate = nullptr;
    std::unique_ptr<plat::web::WebPage> _webView;
    std::shared_ptr<AdsCloseButton> _closeButton;
    bool _loaded = false;
    bool _fullScreen = true;
    bool _visibilityChangeExpected = false;
    bool _dismissWhenVisible = false;
    bool _isEndCard = false;
    bool _closable = true;
    bool _scrollable = false;
    bool _visible = false;
    double _closeButtonTimeoutSeconds = 0;
    uint64_t _closeButtonTimer = 0;
    double _hideTimeoutSeconds = 0;
    uint64_t _hideTimer = 0;
    uint64_t _timerSerial = 0;
    int _rms = RMS_HTML;
    int _animation = ANIMATION_SLIDE;
    Mraid _mraid;
    std::string _valmoVideoId;
    std::string _valmoVideoLink;
    std::string _valmoVideoLinkId;
    std::unique_ptr<VideoPlayer> _videoPlayer;
    plat::ui::Rect _webViewFrame {};
    int _background = 0;
    float _webViewScale = 1.0f;
    std::string _ownUrl;
    plat::ui::ViewController* _host = nullptr;
    std::unique_ptr<plat::ScreenLayer> _layer;
    bool _closePressed = false;
};

// Turns the controller's reports into the facade's listener calls.
class AdsWebViewDelegate : public SignetWebViewControllerDelegate
{
public:
    explicit AdsWebViewDelegate(WebView* iface)
        : _iface(iface)
    {
    }
    void setListener(WebView::Listener* listener) { _listener = listener; }

    void onWebViewHidden() override;
    void onWebViewExpanded() override;
    void onWebViewCollapsed() override;
    void onWebViewLinkClicked(const std::string& url) override;
    void onValmoTrackEvent(const std::string& type, const std::string& eventId) override;
    void onVideoEnded(const std::string& videoId, float percentCompleted) override;
    void onVideoStarted() override;
    void onWebViewPageLoaded(bool ok) override;
    void onOpenAppStore(const std::string& storeId) override;

private:
    WebView* _iface;
    WebView::Listener* _listener = nullptr;
};
}
