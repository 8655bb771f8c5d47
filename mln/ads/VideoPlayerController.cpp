/*
 * Plays an ad video full screen, draws its frames and controls into a screen layer and hands over
 * to a web end card. load starts the asset, onAssetLoaded builds the player, and itemStatusChanged
 * marks it ready; playing starts once the video is both ready and presented. A timer then drives
 * tracking, overlay and picture. Skip, failure and natural end meet in handleVideoEnd, which shows
 * the end card or dismisses, and the end is reported after the screen has gone. _loadState is 0
 * for idle, 1 for loading, 2 for ready and 3 for failed.
 */
#include "mln/ads/VideoPlayerController.h"

#include "Platform/Media/MediaSoundOutput.h"

#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/PixelBuffer.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/AdsPicture.h"
#include "mln/ads/AdsUtils.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>

namespace mln::ads
{
namespace
{
const char* const kTag = "Ads/VideoPlayer";

bool hasScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 1; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

double screenScale()
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    const double scale = screen != nullptr ? screen->Scale() : 1.0;
    // layerPointer divides by the scale, so it must never be zero.
    return scale > 0 ? scale : 1.0;
}

plat::ui::Size screenSize()
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    return screen != nullptr ? screen->Bounds().size : plat::ui::Size {320, 480};
}
}

std::shared_ptr<SignetVideoPlayerController> SignetVideoPlayerController::initWithDelegate(AdsVideoPlayerDelegate* delegate)
{
    std::shared_ptr<SignetVideoPlayerController> controller(new SignetVideoPlayerController());
    controller->_delegate = delegate;
    // Cross-dissolve (2) is the presentation's style; the picture changes at once.
    controller->_videoCompletionThreshold = 96;
    // Zero means that loadEndCard passes no hiding time to the card.
    controller->_autoHideEndCard = 0;
    controller->_layer = std::make_unique<plat::ScreenLayer>();
    controller->_layer->modal = true;
    SignetVideoPlayerController* self = controller.get();
    // A plain pointer is enough because the controller owns the layer; a shared one would make the
    // controller keep itself alive.
    controller->_layer->pointer = [self](int phase, double x, double y) { return self->layerPointer(phase, x, y); };
    controller->_layer->key = [](int, bool) { return true; };
    return controller;
}

SignetVideoPlayerController::~SignetVideoPlayerController()
{
    cancelWatchdog();
    _spinner.reset();
    // Needs the overlay still in place, since it ends the overlay's state too. The overlay's
    // delegate is cleared afterwards because the view may share the overlay and outlive this
    // object.
    fullyStop();
    if (_overlay)
        _overlay->setDelegate(nullptr);
    _overlay.reset();
    destroyEndCard();
}

// An overlay outside the view is neither drawn nor touched, as updatePicture and layerPointer both
// ask for its superview. So setMode has to make the overlay before the view is built.
std::shared_ptr<plat::ui::View> SignetVideoPlayerController::LoadView()
{
    auto view = std::make_shared<SignetVideoPlayerView>();
    view->videoGravity = "AVLayerVideoGravityResizeAspect";
    if (!_spinner)
    {
        // White, large; hidden when stopped.
        _spinner = std::make_shared<plat::ui::ActivityIndicatorView>(0);
    }
    view->AddSubview(_spinner);
    // An overlay made later is not added.
    if (_overlay)
        view->AddSubview(_overlay);
    return view;
}

void SignetVideoPlayerController::ViewDidLayoutSubviews()
{
    plat::ui::View* view = GetView();
    plat::ui::Rect bounds = view->Bounds();
    plat::ui::EdgeInsets insets {};
    try
    {
        insets = view->SafeAreaInsets();
    }
    catch (const std::exception&)
    {
        // A system without safe areas: the whole view.
    }
    // The overlay keeps inside the safe area: a view of 320 by 568 with a top inset of 20 gives it
    // y 20 and a height of 548.
    bounds = plat::ui::Rect {{bounds.origin.x + insets.left, bounds.origin.y + insets.top},
        {bounds.size.width - insets.left - insets.right, bounds.size.height - insets.top - insets.bottom}};
    if (_overlay)
        _overlay->setFrame(bounds);
    if (_spinner)
    {
        const plat::ui::Rect spinner = _spinner->Frame();
        const plat::ui::Rect whole = view->Bounds();
        // Centred on the whole view, not the safe area, and rounded to whole points: a spinner 37
        // wide in 320 goes to 142, not 141.5.
        _spinner->SetFrame(plat::ui::Rect {{std::round(whole.size.width / 2 - spinner.size.width / 2), std::round(whole.size.height / 2 - spinner.size.height / 2)},
            spinner.size});
    }
}

uint32_t SignetVideoPlayerController::SupportedInterfaceOrientations() const
{
    const plat::ui::ViewController* root = AdsUtils::getRootViewController();
    // Leaving out this controller keeps the call from recursing without end when it is itself the
    // root.
    const uint32_t mask = root != nullptr && root != this ? root->SupportedInterfaceOrientations() : 0;
    // The root's mask is used if it has at least one of the two bits in 0x18. A mask of 2 has
    // neither, so the answer is 30, which has both.
    return (mask & 0x18) != 0 ? mask : 30;
}

// The signal methods check this pointer, so reports stop here while playing and dismissal go on as
// before.
void SignetVideoPlayerController::resetDelegate()
{
    _delegate = nullptr;
}

bool SignetVideoPlayerController::load(const std::string& text)
{
    // A video that is loading or ready is not replaced; only an idle or failed controller takes a
    // new one. A refused address leaves the state as it was.
    if (_loadState != 0 && _loadState != 3)
        return false;
    logInternalTag(4, kTag, "loading url: %s", text.c_str());
    const std::string url = AdsUtils::stringToURL(text);
    if (url.empty() || !hasScheme(url))
    {
        logInternalTag(1, kTag, "Failed to create an NSURL for the given resource");
        return false;
    }
    setupPlayerWithURL(url);
    return true;
}

void SignetVideoPlayerController::setupPlayerWithURL(const std::string& url)
{
    // Set before the request, because onAssetLoaded drops a completion that does not find state 1.
    _loadState = 1;
    _asset = plat::MediaAsset::Create(url);
    std::weak_ptr<plat::ui::ViewController> weak = weak_from_this();
    _asset->LoadValuesAsynchronously({"tracks", "playable"}, [weak] {
        // The completion may come on another thread, while the controller's state is used on the
        // main run loop. The weak pointer lets the controller go while a load is still under way.
        plat::RunLoop::Main().Post([weak] {
            if (auto strong = weak.lock())
                static_cast<SignetVideoPlayerController*>(strong.get())->onAssetLoaded();
        });
    });
}

void SignetVideoPlayerController::onAssetLoaded()
{
    // fullyStop empties _asset and returns to state 0, so a completion that arrives after it does
    // nothing.
    if (!_asset || _loadState != 1)
        return;
    std::string error;
    const auto status = _asset->StatusOfValue("tracks", &error);
    if (status != plat::MediaAsset::kStatusLoaded)
    {
        plat::SystemLog("status = %ld, error = %s", static_cast<long>(status), error.c_str());
        loadingFailed();
        return;
    }
    _playerItem = plat::MediaPlayerItem::Create(_asset);
    // The clip's sound plays through the engine's audio where it runs.
    auto mix = std::make_shared<plat::MediaAudioMix>();
    for (const plat::MediaTrack* track : _asset->TracksWithMediaType(plat::MediaType::kAudio))
        if (std::shared_ptr<plat::MediaAudioTap> tap = plat::MakeSoundOutputTap(track->channelsPerFrame, track->sampleRate))
        {
            plat::MediaAudioMixInputParameters parameters;
            parameters.trackID = track->trackID;
            parameters.audioTapProcessor = std::move(tap);
            mix->inputParameters.push_back(std::move(parameters));
        }
    // When no track yields a tap, the item is left without a mix.
    if (!mix->inputParameters.empty())
        _playerItem->SetAudioMix(std::move(mix));
    // The player layer's frames.
    _output = plat::MediaVideoOutput::Create(plat::PixelBufferAttributes {});
    // updatePicture takes its frames from this output; without it only the black ground and the
    // controls would show.
    _playerItem->AddOutput(_output);
    std::weak_ptr<plat::ui::ViewController> weak = weak_from_this();
    // Wraps a handler so that it runs only while the controller exists. The item belongs to the
    // controller, so a strong capture would keep both alive for good. The locked pointer also
    // holds the controller until the handler returns, even if the handler releases its last other
    // owner.
    const auto with = [weak](auto fn) {
        return [weak, fn](auto&&... args) {
            if (auto strong = weak.lock())
                fn(static_cast<SignetVideoPlayerController*>(strong.get()), args...);
        };
    };
    _playerItem->SetStatusObserver(with([](SignetVideoPlayerController* self, plat::MediaPlayerItem::Status s) { self->itemStatusChanged(s); }), false);
    _playerItem->SetDidPlayToEndHandler(with([](SignetVideoPlayerController* self) { self->playerItemDidReachEnd(); }));
    // A stall stops the rate: the user may leave at once.
    _playerItem->SetStalledHandler(with([](SignetVideoPlayerController* self) {
        // The skip button appears even for a video set as not closable, so a stall cannot hold the
        // user on the screen.
        self->cancelWatchdog();
        if (self->_playing && self->_overlay)
            self->_overlay->enableSkipButton();
        self->updatePicture(false);
    }));
    _player = plat::MediaPlayer::Create(_playerItem);
    _player->SetActionAtItemEnd(plat::MediaPlayer::kActionPause);
    // Called for its effect: the view gets built now, with the overlay if setMode has already made
    // one.
    GetView();
    // The tokens are kept because fullyStop needs them to remove the observers.
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    _observers.push_back(center.AddObserver("UIApplicationDidBecomeActiveNotification", nullptr,
        with([](SignetVideoPlayerController* self, const plat::Notification&) { self->appActivated(); })));
    _observers.push_back(center.AddObserver("UIApplicationWillResignActiveNotification", nullptr,
        with([](SignetVideoPlayerController* self, const plat::Notification&) { self->appDeactivated(); })));
    // The watchdog: a load that has not become playable in time fails.
    const uint64_t watchdog = ++_watchdog;
    // The wait carries its own number and acts only while _watchdog still equals it. A wait
    // started as 3 does nothing once the counter has moved to 4, so an old one cannot fail a newer
    // load.
    plat::RunLoop::Main().PerformAfterDelay(kLoadTimeoutSeconds, [weak, watchdog] {
        if (auto strong = weak.lock())
        {
            auto* self = static_cast<SignetVideoPlayerController*>(strong.get());
            if (self->_watchdog == watchdog)
                self->loadingFailed();
        }
    });
}

void SignetVideoPlayerController::itemStatusChanged(int status)
{
    // A status report ends the wait for one, whatever it says.
    cancelWatchdog();
    if (status == plat::MediaPlayerItem::kStatusFailed)
    {
        plat::SystemLog("AVPlayerItem failed: %s", _playerItem ? _playerItem->ErrorDescription().c_str() : "");
        loadingFailed();
        return;
    }
    if (status != plat::MediaPlayerItem::kStatusReadyToPlay)
        return;
    _loadState = 2;
    // Either side may come last: if the screen is already up, playing starts here; if not, present
    // starts it.
    if (_presented)
        startPlaying();
}

// Before presentation the failure is only recorded, and present then refuses to show. During a
// transition it waits for ViewDidAppear, which sees state 3 and reports the failure. On a settled
// screen the ad ends at once with 0 percent.
void SignetVideoPlayerController::loadingFailed()
{
    _loadState = 3;
    if (!_presented)
        return;
    if (_isBeingPresentedOrDismissed)
        _shouldDismissWhenVisible = true;
    else
        handleVideoEnd(true, false, 0);
}

void SignetVideoPlayerController::startPlaying()
{
    // The timer marks a video as already started, so a second call cannot send Impression and
    // start twice.
    if (_timer)
        return;
    if (_spinner)
        _spinner->StopAnimating();
    _playing = true;
    _player->Play();
    // Comes before doUpdate, because onStart may shorten the countdown that onUpdate then shows.
    if (_overlay)
        _overlay->onStart(duration());
    doUpdate();
    std::weak_ptr<plat::ui::ViewController> weak = weak_from_this();
    _timer = std::make_shared<plat::RunLoopTimer>(plat::Now() + 1.0 / 60.0, 1.0 / 60.0, [weak] {
        if (auto strong = weak.lock())
            static_cast<SignetVideoPlayerController*>(strong.get())->doUpdate();
    });
    // The common modes keep the timer running while the run loop is tracking touches.
    plat::RunLoop::Main().AddTimer(_timer, plat::kRunLoopCommonModes);
    signalTrackEvent("Impression");
    signalTrackEvent("start");
}

// On a scale of 0 to 100: 7.5 s of 30 s gives 25. An unknown duration gives 0 and avoids a
// division by zero.
float SignetVideoPlayerController::percentCompleted() const
{
    if (!_playerItem)
        return 0;
    const double total = duration();
    return total > 0 ? static_cast<float>(_playerItem->CurrentTime().Seconds() / total * 100.0) : 0.0f;
}

// Zero stands for unknown, either because the video is not ready or because its length is not a
// number, as with a live stream. Callers test for more than zero.
double SignetVideoPlayerController::duration() const
{
    if (!_playerItem || _loadState != 2)
        return 0;
    const plat::MediaTime total = _playerItem->Duration();
    return total.IsNumeric() ? total.Seconds() : 0;
}

void SignetVideoPlayerController::doUpdate()
{
    if (!_playerItem)
        return;
    const double current = _playerItem->CurrentTime().Seconds();
    const double total = duration();
    if (total > 0)
    {
        // _quartile counts the events already sent, so each goes out once and in order. In a video
        // of 40 s they are due at 10, 20 and 30 s. Reaching 100 sends nothing here; complete comes
        // from handleVideoEnd.
        const double p = current / total * 100.0;
        if (p >= 25 && p < 50 && _quartile == 0)
        {
            ++_quartile;
            signalTrackEvent("firstQuartile");
        }
        else if (p >= 50 && p < 75 && _quartile == 1)
        {
            ++_quartile;
            signalTrackEvent("midpoint");
        }
        else if (p >= 75 && p < 100 && _quartile == 2)
        {
            ++_quartile;
            signalTrackEvent("thirdQuartile");
        }
    }
    if (_overlay)
        _overlay->onUpdate(current, total);
    // Runs on each tick but draws only for a new frame or a change in the controls.
    updatePicture(false);
}

void SignetVideoPlayerController::playerItemDidReachEnd()
{
    // A dismissal cannot start in the middle of a transition, so the end is noted and
    // ViewDidAppear carries it out.
    if (_isBeingPresentedOrDismissed)
    {
        _shouldDismissWhenVisible = true;
        return;
    }
    // The fraction is cut off, so 99.8 is kept as 99. The value is stored because the end report
    // may go out after fullyStop has released the item.
    _percentCompletedAtPlayEnd = static_cast<int32_t>(percentCompleted());
    doUpdate();
    handleVideoEnd(false, false, static_cast<float>(_percentCompletedAtPlayEnd));
}

void SignetVideoPlayerController::playerItemFailedToPlayToEnd(const std::string& error)
{
    plat::SystemLog("video failed to play to end: %s", error.c_str());
    if (_isBeingPresentedOrDismissed)
    {
        _shouldDismissWhenVisible = true;
        return;
    }
    _percentCompletedAtPlayEnd = static_cast<int32_t>(percentCompleted());
    doUpdate();
    handleVideoEnd(true, false, static_cast<float>(_percentCompletedAtPlayEnd));
}

void SignetVideoPlayerController::onSkipped()
{
    // Skipping at 40.7 percent reports 40, which is below the usual threshold of 96, so skip is
    // sent without complete.
    _percentCompletedAtPlayEnd = static_cast<int32_t>(percentCompleted());
    signalTrackEvent("skip");
    handleVideoEnd(false, true, static_cast<float>(_percentCompletedAtPlayEnd));
}

void SignetVideoPlayerController::onLinkTapped()
{
    signalControlClicked("link", percentCompleted());
}

// Runs twice for an ad with an end card: first when the video ends, to show the card, and again
// when the card has gone and this screen reappears, to dismiss it.
void SignetVideoPlayerController::handleVideoEnd(bool failed, bool, float percent)
{
    // Keeps the second run from sending Error or complete again; present clears the flag for the
    // next showing.
    if (!_completedEmitted)
    {
        // A skip counts as an end like any other.
        if (failed)
            signalTrackEvent("Error");
        else if (percent >= _videoCompletionThreshold)
            signalTrackEvent("complete");
        _completedEmitted = true;
    }
    // presentEndCard clears this flag, which is what sends the next call on to the dismissal
    // below.
    if (_showEndCard)
    {
        presentEndCard();
        return;
    }
    // Kept until ViewDidDisappear, so the listener hears of the end when the player has been
    // stopped and can take a new load. The function is stored in this object, so its plain this
    // pointer does not outlive it there.
    _onVideoEndedCallback = [this, failed, percent] { signalVideoEnded(failed, percent); };
    dismiss();
}

void SignetVideoPlayerController::signalVideoEnded(bool failed, float completed)
{
    if (_delegate)
        _delegate->onVideoEnded(failed, completed);
}

void SignetVideoPlayerController::signalControlClicked(const char* control, float completed)
{
    if (_delegate)
        _delegate->onCustomControlClicked(control, completed);
}

void SignetVideoPlayerController::signalTrackEvent(const char* event)
{
    if (_delegate)
        _delegate->onVideoTrackEvent(event);
}

// Replaces an earlier card. Content counts as markup when the standard is mraid or when it holds a
// <, and otherwise as an address to load. The hiding time is read now, so a setMode that comes
// later does not reach this card.
void SignetVideoPlayerController::loadEndCard(const std::string& content, const std::string& standard)
{
    destroyEndCard();
    _webView = SignetWebViewController::initEndCardWithStandard(standard, this);
    if (standard == "mraid" || content.find('<') != std::string::npos)
        _webView->loadHTML(content, std::string());
    else
        _webView->load(content);
    if (_autoHideEndCard > 0)
    {
        util::JSON properties(util::JSON::TYPE_OBJECT);
        properties["autoHideSeconds"] = _autoHideEndCard;
        _webView->setUIProperties(properties.toString(false));
    }
}

void SignetVideoPlayerController::onWebViewPageLoaded(bool ok)
{
    // The card can be shown only after its page has loaded; a video that ends sooner is dismissed
    // without it.
    _showEndCard = ok;
    if (_delegate)
        _delegate->onEndCardReady(ok);
}

void SignetVideoPlayerController::presentEndCard()
{
    if (!_showEndCard || !_webView)
        return;
    _webView->present(this);
    // The completion: the card covers this screen.
    GetView()->hidden = true;
    // A hidden layer also stops updatePicture from drawing and appActivated from starting the
    // video again behind the card.
    _layer->SetShown(false);
    signalTrackEvent("companionImpression");
    // These flags prepare the way back: when this screen reappears, ViewDidAppear ends the ad,
    // handleVideoEnd does not show the card again, and onWebViewHidden knows that the card was on
    // show.
    _shouldDismissWhenVisible = true;
    _showEndCard = false;
    _endCardIsVisible = true;
}

void SignetVideoPlayerController::destroyEndCard()
{
    if (_webView)
    {
        // Cleared before the card is dismissed, so that its closing does not call back into this
        // controller and run the appearance steps again.
        _webView->setDelegate(nullptr);
        _webView->removeViewFromSuperview();
        if (_webView->visible())
            _webView->dismissAnimated(false);
        _webView.reset();
    }
    // Cleared even when there was no card.
    _showEndCard = false;
    _endCardIsVisible = false;
}

void SignetVideoPlayerController::onWebViewLinkClicked(const std::string& url)
{
    std::string decoded;
    for (size_t i = 0; i < url.size(); ++i)
    {
        // Decodes %2F to a slash but copies a percent sign without two hex digits after it as it
        // stands, so %zz and a final %2 are unchanged. There is one pass only: %2525 gives %25.
        if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(url[i + 2])))
        {
            decoded += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            decoded += url[i];
    }
    if (!decoded.empty() && _delegate)
        _delegate->onEndCardClick(decoded.c_str());
}

void SignetVideoPlayerController::onValmoTrackEvent(const std::string& type, const std::string& eventId)
{
    if (_delegate)
        _delegate->onEndCardTrackEvent(type.c_str(), eventId.c_str());
}

void SignetVideoPlayerController::onWebViewHidden()
{
    // The end card went: this screen shows again (and ends the ad as it appears).
    if (!_endCardIsVisible || !_presented)
        return;
    GetView()->hidden = false;
    runAppearance(true);
}

// A video still loading may be presented: the spinner runs and itemStatusChanged starts the
// playing. A refused call, whether already shown, in transition, or without a usable load, sends
// nothing to the delegate.
void SignetVideoPlayerController::present()
{
    if (_presented || _isBeingPresentedOrDismissed)
        return;
    if (_loadState == 0 || _loadState == 3)
    {
        logInternalTag(1, kTag, "Show without load");
        return;
    }
    // The end card may have left the view hidden, and the flags of the last showing would
    // otherwise end this one as soon as it appeared.
    GetView()->hidden = false;
    _endCardIsVisible = false;
    _shouldDismissWhenVisible = false;
    _completedEmitted = false;
    _presented = true;
    logInternalTag(4, kTag, "presenting");
    if (_loadState == 2)
        startPlaying();
    // A full-screen presentation covers the screen.
    GetView()->SetFrame(plat::ui::Rect {{0, 0}, screenSize()});
    // Follows the new frame, since the overlay and the spinner are placed from the view's bounds.
    ViewDidLayoutSubviews();
    AdsUtils::presentViewController(shared_from_this(), true);
    runAppearance(true);
}

void SignetVideoPlayerController::dismiss()
{
    if (!_presented)
        return;
    // During a transition the request is only noted; ViewDidAppear then ends the ad through
    // handleVideoEnd.
    if (_isBeingPresentedOrDismissed)
    {
        _shouldDismissWhenVisible = true;
        return;
    }
    // Must be false before the disappearance ends, as ViewDidDisappear stops the player only when
    // the screen is no longer presented.
    _presented = false;
    logInternalTag(4, kTag, "dismissing");
    AdsUtils::dismissViewController(this, true);
    runAppearance(false);
}

// Runs the first half of the appearance steps at once and the second half in a later turn. In
// between, _isBeingPresentedOrDismissed is true, and ends, failures and dismissals that arrive are
// put off.
void SignetVideoPlayerController::runAppearance(bool appear)
{
    // The transition ends in a later turn of the main run loop, as an animation would.
    std::weak_ptr<plat::ui::ViewController> weak = weak_from_this();
    if (appear)
        ViewWillAppear(true);
    else
        ViewWillDisappear(true);
    plat::RunLoop::Main().Post([weak, appear] {
        if (auto strong = weak.lock())
        {
            auto* self = static_cast<SignetVideoPlayerController*>(strong.get());
            if (appear)
                self->ViewDidAppear(true);
            else
                self->ViewDidDisappear(true);
        }
    });
}

void SignetVideoPlayerController::ViewWillAppear(bool)
{
    _isBeingPresentedOrDismissed = true;
    // No spinner for a ready video, nor when the screen returns from the end card merely to close.
    if (_loadState != 2 && !_shouldDismissWhenVisible && _spinner)
        _spinner->StartAnimating();
    if (_overlay)
        _overlay->setFrame(GetView()->Bounds());
    // Has to come before updatePicture, which does nothing for a hidden layer. The forced draw
    // replaces the picture left from the last showing even if the controls are the same.
    _layer->SetShown(true);
    updatePicture(true);
}

void SignetVideoPlayerController::ViewDidAppear(bool)
{
    _isBeingPresentedOrDismissed = false;
    // A put-off ending comes first. It counts as failed only if the load failed and no end card
    // was on show. Otherwise a ready video plays, and one still loading waits for
    // itemStatusChanged.
    if (_shouldDismissWhenVisible)
        handleVideoEnd(!_endCardIsVisible && _loadState == 3, false, static_cast<float>(_percentCompletedAtPlayEnd));
    else if (_loadState == 2)
    {
        _playing = true;
        if (_player)
            _player->Play();
    }
}

void SignetVideoPlayerController::ViewWillDisappear(bool)
{
    _isBeingPresentedOrDismissed = true;
    // Paused as the transition begins, so no sound runs on while the screen goes.
    if (_loadState == 2 && _playing)
    {
        _playing = false;
        if (_player)
            _player->Pause();
    }
}

void SignetVideoPlayerController::ViewDidDisappear(bool)
{
    _isBeingPresentedOrDismissed = false;
    _layer->SetShown(false);
    // Before fullyStop, whose onEnd clears the overlay's note that the link was opened.
    if (_overlay)
        _overlay->onHidden();
    // Stopping comes before the report below, so a listener that loads the next video at once
    // finds state 0 and not state 2.
    if (!_presented)
        fullyStop();
    if (_onVideoEndedCallback)
    {
        // Moved to a local first: the listener may close this controller or set a new callback
        // while the old one is still running.
        std::function<void()> report = std::move(_onVideoEndedCallback);
        _onVideoEndedCallback = nullptr;
        report();
    }
    if (_spinner)
        _spinner->StopAnimating();
}

// Returns the controller to idle so that load works again. It may run more than once, as after
// close and then in the destructor, because each step allows for parts already gone. The delegate,
// the overlay and its settings stay; the end card does not and has to be loaded again for the next
// ad.
void SignetVideoPlayerController::fullyStop()
{
    _playing = false;
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    for (const plat::ObserverToken token : _observers)
        center.RemoveObserver(token);
    _observers.clear();
    if (_overlay)
        _overlay->onEnd();
    if (_timer)
    {
        _timer->Invalidate();
        _timer.reset();
    }
    if (_player)
    {
        _player->Pause();
        _player.reset();
    }
    if (_playerItem)
    {
        // The handlers are taken off before the item is released, since something else may still
        // hold the item and report through them.
        _playerItem->SetStatusObserver(nullptr, false);
        _playerItem->SetDidPlayToEndHandler(nullptr);
        _playerItem->SetStalledHandler(nullptr);
        _playerItem.reset();
    }
    _output.reset();
    _asset.reset();
    _frame.reset();
    cancelWatchdog();
    _loadState = 0;
    // Without this the next video would send no quartile events.
    _quartile = 0;
    destroyEndCard();
}

void SignetVideoPlayerController::appActivated()
{
    // Only a video on show resumes; one that is loaded but not presented, or that lies behind the
    // end card, stays paused.
    if (_loadState == 2 && _layer->Shown())
    {
        _playing = true;
        if (_player)
            _player->Play();
    }
}

void SignetVideoPlayerController::appDeactivated()
{
    _playing = false;
    if (_player)
        _player->Pause();
    // When the link has taken the user out of the app, this offers the skip button without the
    // rest of the countdown, ready for the return.
    if (_overlay)
        _overlay->onHidden();
}

// UI_OVERLAY makes the overlay or reuses the one there; the other modes take it away. The
// properties are read twice, by the overlay for its controls and here for the completion threshold
// and the end card's hiding time.
void SignetVideoPlayerController::setMode(int mode, const std::string& properties)
{
    logInternalTag(4, kTag, "Setting mode %d with properties %s", mode, properties.c_str());
    if (mode == VideoPlayer::UI_OVERLAY)
    {
        if (!_overlay)
        {
            _overlay = std::make_shared<AdsVideoOverlay>();
            _overlay->setDelegate(this);
        }
        _overlay->setProperties(properties);
        // Here a missing key keeps its earlier value, unlike the overlay's settings, which go back
        // to their defaults.
        if (properties.empty())
            return;
        try
        {
            const util::JSON json = util::toJSON(properties);
            if (json.has("videoCompletePercentage"))
                _videoCompletionThreshold = static_cast<float>(json.getInteger<int>("videoCompletePercentage"));
            if (json.has("autoHideSeconds"))
                _autoHideEndCard = json.getInteger<int32_t>("autoHideSeconds");
        }
        catch (const std::exception&)
        {
            // What was read before the fault stays.
        }
        return;
    }
    if (_overlay)
    {
        // The view may still hold the overlay, so it is cut off from this controller before it is
        // released.
        _overlay->setDelegate(nullptr);
        if (_overlay->Superview() != nullptr)
            _overlay->RemoveFromSuperview();
        _overlay.reset();
    }
}

void SignetVideoPlayerController::handleTap()
{
    if (_overlay)
        _overlay->onTap(_playing);
    updatePicture(false);
}

bool SignetVideoPlayerController::layerPointer(int phase, double x, double y)
{
    const double s = screenScale();
    // Layer positions are in pixels and the controls in points: at a scale of 2, x 640 is point
    // 320.
    const plat::ui::Point point {x / s, y / s};
    // Only the start of a touch acts, so moving or lifting the finger does not trigger a control a
    // second time.
    if (phase == plat::ui::kTouchPhaseBegan)
    {
        // A touch on a control is not a tap on the video.
        _controlPressed = _overlay && _overlay->Superview() != nullptr && _overlay->tapControlAt(point);
        if (!_controlPressed)
            handleTap();
    }
    return true;
}

// Builds the whole picture in pixels, from back to front: black ground, last video frame, then the
// controls. The last frame is kept in _frame, so a changed control can be drawn over it when the
// video has no new one.
void SignetVideoPlayerController::updatePicture(bool force)
{
    if (!_layer->Shown())
        return;
    const double s = screenScale();
    const plat::ui::Size size = screenSize();
    // The bounds keep the picture at least one pixel wide and limit the memory it can take.
    const int width = std::clamp(static_cast<int>(std::lround(size.width * s)), 1, 8192);
    const int height = std::clamp(static_cast<int>(std::lround(size.height * s)), 1, 8192);
    bool newFrame = false;
    if (_output && _playerItem)
    {
        const plat::MediaTime now = _playerItem->CurrentTime();
        // If no buffer comes, the previous frame stays on screen.
        if (_output->HasNewPixelBufferForItemTime(now))
            if (std::shared_ptr<plat::PixelBuffer> buffer = _output->CopyPixelBufferForItemTime(now))
            {
                // 32-bit BGRA bytes are 0xAARRGGBB words.
                auto frame = std::make_shared<plat::LayerImage>();
                frame->width = static_cast<uint32_t>(buffer->Width());
                frame->height = static_cast<uint32_t>(buffer->Height());
                frame->pixels.resize(size_t(frame->width) * frame->height);
                std::memcpy(frame->pixels.data(), buffer->BaseAddress(), frame->pixels.size() * 4);
                _frame = std::move(frame);
                newFrame = true;
            }
    }
    // The controls as they are drawn: redrawn only when they change.
    std::string state;
    if (_overlay && _overlay->Superview() != nullptr)
    {
        const AdsVideoOverlay& o = *_overlay;
        // Whatever is drawn from the overlay must show up in this text, or its change will wait
        // for the next video frame. The progress is counted in steps of half a percent: 0.503
        // gives 100, and the text changes again at 0.505.
        state = std::to_string(o.skipButton().hidden) + std::to_string(o.skipIsClose()) + std::to_string(o.skipLabel().hidden) + o.skipLabel().text +
                std::to_string(o.linkButton().hidden) + std::to_string(o.progressView().hidden) + o.progressView().label().text +
                std::to_string(static_cast<int>(o.progressView().bar().progress * 200));
    }
    if (!force && !newFrame && state == _pictureState)
        return;
    _pictureState = state;
    _layer->SetFrame(0, 0, width, height);
    auto image = std::make_shared<plat::LayerImage>();
    image->width = static_cast<uint32_t>(width);
    image->height = static_cast<uint32_t>(height);
    // Opaque black, which stays visible as bars where the frame does not reach.
    image->pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
    if (_frame)
    {
        // Aspect fit, centred.
        const double fit = std::min(double(width) / _frame->width, double(height) / _frame->height);
        // A frame of 1280 by 720 on a screen of 1024 by 768 has a fit of 0.8: it becomes 1024 by
        // 576 and starts 96 pixels down.
        const int w = static_cast<int>(std::lround(_frame->width * fit)), h = static_cast<int>(std::lround(_frame->height * fit));
        picture::blit(*image, (width - w) / 2, (height - h) / 2, w, h, _frame->pixels.data(), _frame->width, _frame->height);
    }
    if (_overlay && _overlay->Superview() != nullptr)
    {
        const AdsVideoOverlay& o = *_overlay;
        const plat::ui::Point origin = o.Frame().origin;
        const auto px = [s](double v) { return static_cast<int>(std::lround(v * s)); };
        if (!o.skipButton().hidden)
        {
            const plat::ui::Rect b = o.skipButton().Frame();
            // Four fifths of the shorter side: a phone's button of 35 by 39 points gets a glyph of
            // 28 points.
            const int side = px(std::min(b.size.width, b.size.height) * 0.8);
            if (o.skipIsClose())
                picture::closeGlyph(*image, px(origin.x + b.origin.x), px(origin.y + b.origin.y), side);
            else
                picture::skipGlyph(*image, px(origin.x + b.origin.x), px(origin.y + b.origin.y), side);
        }
        if (!o.skipLabel().hidden)
        {
            const plat::ui::Rect l = o.skipLabel().Frame();
            picture::fill(*image, px(origin.x + l.origin.x), px(origin.y + l.origin.y), px(l.size.width), px(l.size.height), 0xA0000000u);
            // Text is built from square blocks an eighth of the label's height, at least one
            // pixel. A label of 20 points at a scale of 2 is 40 pixels high, so blocks are 5 and
            // the text starts 5 across and 10 down.
            const int block = std::max(1, px(l.size.height) / 8);
            picture::text(*image, px(origin.x + l.origin.x) + block, px(origin.y + l.origin.y) + block * 2, block, o.skipLabel().text);
        }
        if (!o.linkButton().hidden)
        {
            const plat::ui::Rect b = o.linkButton().Frame();
            picture::fill(*image, px(origin.x + b.origin.x), px(origin.y + b.origin.y), px(b.size.width), px(b.size.height), 0xC0305090u);
            picture::skipGlyph(*image, px(origin.x + b.origin.x + b.size.width / 4), px(origin.y + b.origin.y), px(b.size.height * 0.8));
        }
        if (!o.progressView().hidden)
        {
            const VideoProgressView& p = o.progressView();
            // The label and bar are placed inside the progress view, which is itself placed inside
            // the overlay, so both origins are added.
            const plat::ui::Point at {origin.x + p.Frame().origin.x, origin.y + p.Frame().origin.y};
            const plat::ui::Rect l = p.label().Frame();
            picture::fill(*image, px(at.x + l.origin.x), px(at.y + l.origin.y), px(l.size.width), px(l.size.height), 0xA0000000u);
            const int block = std::max(1, px(l.size.height) / 8);
            picture::text(*image, px(at.x + l.origin.x) + block, px(at.y + l.origin.y) + block * 2, block, p.label().text);
            const plat::ui::Rect b = p.bar().Frame();
            // The track and the filled part share the minimum height of 2 pixels, so the bar stays
            // visible at small scales and the two line up.
            picture::fill(*image, px(at.x + b.origin.x), px(at.y + b.origin.y), px(b.size.width), std::max(2, px(b.size.height)), 0xC0FFFFFFu);
            // The progress is clamped because the playing time can run slightly past the duration,
            // and the fill must not pass the end of the track.
            picture::fill(*image, px(at.x + b.origin.x), px(at.y + b.origin.y), px(b.size.width * std::clamp(p.bar().progress, 0.0f, 1.0f)),
                std::max(2, px(b.size.height)), 0xFF555555u);
        }
    }
    _layer->SetImage(std::move(image));
}

// Ends everything in this call, without the later turn of the run loop that dismiss waits for. The
// delegate and the pending report go first, so nothing is reported during the teardown.
void SignetVideoPlayerController::close()
{
    _delegate = nullptr;
    _onVideoEndedCallback = nullptr;
    // A controller presented on top of this one goes before this one is dismissed.
    if (AdsUtils::getPresentedViewController(this) != nullptr)
        destroyEndCard();
    _presented = false;
    _layer->SetShown(false);
    AdsUtils::dismissViewController(this, false);
    fullyStop();
}

namespace
{
// The controller is shared (its callbacks hold it weakly, its presenter strongly); the facade
// owns one through this.
class OwnedVideoPlayerController : public VideoPlayerController
{
public:
    // The delegate is held by address and has to live until resetDelegate or close.
    explicit OwnedVideoPlayerController(AdsVideoPlayerDelegate& delegate)
        : m_controller(SignetVideoPlayerController::initWithDelegate(&delegate))
    {
    }
    // Dropping the pointer would not be enough, as the presenter may still hold the controller;
    // close stops the video and hides the layer at once.
    ~OwnedVideoPlayerController() override { m_controller->close(); }
    void resetDelegate() override { m_controller->resetDelegate(); }
    bool load(const std::string& url) override { return m_controller->load(url); }
    void loadEndCard(const std::string& content, const std::string& standard) override { m_controller->loadEndCard(content, standard); }
    void present() override { m_controller->present(); }
    void dismiss() override { m_controller->dismiss(); }
    void setMode(int mode, const std::string& properties) override { m_controller->setMode(mode, properties); }

private:
    std::shared_ptr<SignetVideoPlayerController> m_controller;
};
}

std::unique_ptr<VideoPlayerController> makeVideoPlayerController(AdsVideoPlayerDelegate& delegate)
{
    return std::make_unique<OwnedVideoPlayerController>(delegate);
}
}
