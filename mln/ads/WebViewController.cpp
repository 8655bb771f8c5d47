/*
 * Runs an ad's web page: loads it, shows it inline or full screen, draws it into a screen layer
 * and carries messages between its script and the delegate. The page calls out by navigating to
 * "js-call:" addresses, which decidePolicyForRequest turns into Valmo or MRAID commands; answers
 * go back as scripts. present and dismissAnimated call the appearance methods themselves, and
 * _visibilityChangeExpected marks a change they started. Timers and late releases go through the
 * global event processor. An expanded MRAID ad can own a second controller, linked back by
 * firstPart.
 */
#include "mln/ads/WebViewController.h"

#include "Platform/UI/Screen.h"
#include "Platform/UI/Touch.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/AdsPicture.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/MraidScript.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>

namespace mln::ads
{
namespace
{
constexpr const char* kWebViewTag = "Ads/WebView";

// The maker's bridge: each call becomes a "js-call:" frame address, which the controller takes.
constexpr const char* kValmoScript =
    "(function(){if(typeof Valmo==='undefined'){Valmo={};}if(typeof Valmo.Platform==='undefined'){Valmo.Platform={};}"
    "if(typeof Valmo.Platform.WebView==='undefined'){Valmo.Platform.WebView={};}if(typeof Valmo.Vantor==='undefined'){Valmo.Vantor={};}"
    "if(typeof Valmo.Vantor.Ads==='undefined'){Valmo.Vantor.Ads={};}"
    "var callNativeFunction=function(message){var iframe=document.createElement('IFRAME');iframe.setAttribute('src','js-call:'+message);"
    "document.documentElement.appendChild(iframe);iframe.parentNode.removeChild(iframe);iframe=null;};"
    "Valmo.Platform.WebView.callNativeFunction=callNativeFunction;"
    "Valmo.Vantor.Ads.trackImpression=function(adId){callNativeFunction('track?type=impression&id='+adId);};"
    "Valmo.Vantor.Ads.trackClick=function(linkId){callNativeFunction('track?type=click&id='+linkId);};"
    "Valmo.Vantor.Ads.openAppStore=function(storeId){callNativeFunction('openAppStore?id='+storeId);};"
    "Valmo.Vantor.Ads.playVideo=function(videoUrl,videoId,link,linkId){callNativeFunction('playVideo?url='+videoUrl+'&id='+videoId+'&link='+link+'&linkId='+linkId);};"
    "Valmo.Vantor.Ads.trackCustom=function(customId){callNativeFunction('track?type=custom&id='+customId);};"
    "Valmo.Vantor.Ads.close=function(){callNativeFunction('close');};})();";

// Gives 0 to 15, or -1 for anything else, so one function both tests and converts a character.
int webHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" sequences become their bytes; a broken sequence is kept as written.
std::string webPercentDecoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Both digits must lie inside the text, so "50%" and "%4" stay as they are. "%41" gives 4
        // * 16 + 1 = 65, the letter A.
        if (text[i] == '%' && i + 2 < text.size() && webHexValue(text[i + 1]) >= 0 && webHexValue(text[i + 2]) >= 0)
        {
            out += static_cast<char>(webHexValue(text[i + 1]) * 16 + webHexValue(text[i + 2]));
            // The loop itself makes the third step. Decoded bytes are not looked at again: "%2541"
            // becomes "%41", not "A".
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

// Missing arguments, a missing key and an empty value all read as an empty string. The value is
// not percent-decoded here.
std::string valmoArgument(const std::optional<std::map<std::string, std::string>>& args, const char* key)
{
    if (!args)
        return {};
    auto found = args->find(key);
    return found == args->end() ? std::string() : found->second;
}

bool webHasScheme(const std::string& url, const char* scheme)
{
    // The colon is part of the comparison, so "http" does not match an "https:" address. Only the
    // address is lowered, so the scheme has to be passed in lower case.
    const std::string prefix = std::string(scheme) + ":";
    if (url.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
            return false;
    return true;
}

// Pixels per point of the main screen. It falls back to 1 without a screen or a positive scale,
// because callers divide by it.
double webScreenScale()
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    const double scale = screen != nullptr ? screen->Scale() : 1.0;
    return scale > 0 ? scale : 1.0;
}

// A page side in whole pixels: nothing below 0, nothing past the engine's own limit.
uint32_t pixels(double value)
{
    // Written as a negation so that NaN gives 0 too.
    if (!(value > 0))
        return 0;
    // Capped before rounding, so a huge value never reaches lround or the cast: 99.5 becomes 100,
    // 20000 becomes 16384.
    return value >= 16384.0 ? 16384u : static_cast<uint32_t>(std::lround(value));
}

void webDispatchOnMainQueue(std::function<void()> fn)
{
    lang::event::getGlobalEventProcessor().addQueue(0, 0.0f, std::move(fn));
}
}

std::shared_ptr<SignetWebViewController> SignetWebViewController::initWithStandard(const std::string& standard,
    SignetWebViewControllerDelegate* delegate)
{
    // Held by a shared_ptr from the start, since present, dismissAnimated and schedule need
    // shared_from_this or weak_from_this.
    std::shared_ptr<SignetWebViewController> controller(new SignetWebViewController());
    controller->init(standard, delegate, false);
    return controller;
}

std::shared_ptr<SignetWebViewController> SignetWebViewController::initEndCardWithStandard(const std::string& standard,
    SignetWebViewControllerDelegate* delegate)
{
    std::shared_ptr<SignetWebViewController> controller(new SignetWebViewController());
    controller->init(standard, delegate, true);
    return controller;
}

void SignetWebViewController::init(const std::string& standard, SignetWebViewControllerDelegate* delegate, bool endCard)
{
    // The engine's reports run in the application's update, like every other result.
    static std::once_flag dispatcher;
    std::call_once(dispatcher, [] { plat::web::WebPage::SetDispatcher(webDispatchOnMainQueue); });
    // A controller begins as full screen and closable; setGeometry is what makes it an inline one.
    _fullScreen = true;
    _closable = true;
    _delegate = delegate;
    _isEndCard = endCard;
    // Unknown names become RMS_HTML, which gets no bridge script and whose "js-call:" addresses
    // are not taken as commands.
    _rms = standard == "mraid" ? RMS_MRAID : standard == "valmo" ? RMS_VALMO
                                                                 : RMS_HTML;
    // The screen is measured in points and the page in pixels: 320 x 480 points at scale 2 make a
    // page of 640 x 960.
    const double scale = webScreenScale();
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    const plat::ui::Size size = screen != nullptr ? screen->Bounds().size : plat::ui::Size {320, 480};
    _webView = std::make_unique<plat::web::WebPage>(static_cast<uint32_t>(std::lround(size.width * scale)),
        static_cast<uint32_t>(std::lround(size.height * scale)), this);
    const std::string script = getConfiguration();
    if (!script.empty())
        _webView->AddUserScript(script);
    // Bit 4 puts the close button at the right edge; without bits 2 and 32 it sits at the top.
    _mraid.closeGravity = 5;
    _layer = std::make_unique<plat::ScreenLayer>();
    _layer->pointer = [this](int phase, double x, double y) { return layerPointer(phase, x, y); };
    _layer->key = [this](int key, bool down) { return layerKey(key, down); };
}

SignetWebViewController::~SignetWebViewController()
{
    // A first part takes its second part down with it. The back link is cut first, so nothing the
    // second part does afterwards can reach this object.
    if (_mraid.controller && !_mraid.secondPart)
    {
        _mraid.controller->_mraid.firstPart = nullptr;
        if (_mraid.controller->visible())
            _mraid.controller->dismissAnimated(false);
        _mraid.controller.reset();
    }
    _closeButtonTimer = 0;
    _hideTimer = 0;
    // Cut before the members are destroyed, so neither the page nor the player calls into a
    // controller that is half gone.
    if (_webView)
        _webView->SetClient(nullptr);
    if (_videoPlayer)
        _videoPlayer->setListener(nullptr);
}

std::shared_ptr<plat::ui::View> SignetWebViewController::LoadView()
{
    // viewDidLoad: the page fills the view, on black when full screen.
    return std::make_shared<plat::ui::View>(plat::ui::Rect {});
}

std::string SignetWebViewController::getConfiguration() const
{
    if (_rms == RMS_VALMO)
        return kValmoScript;
    if (_rms == RMS_MRAID)
        return kMraidScript;
    return {};
}

void SignetWebViewController::removeViewFromSuperview()
{
    if (!_fullScreen && IsViewLoaded() && GetView()->Superview() != nullptr)
        GetView()->RemoveFromSuperview();
}

bool SignetWebViewController::isOwnNavigation(const std::string& url) const
{
    // The address must equal what load or loadHTML stored. After a refused load the stored one is
    // empty and matches nothing.
    return !_ownUrl.empty() && url == _ownUrl;
}

void SignetWebViewController::load(const std::string& url)
{
    // Opens the way for a new report: PageFinished and PageFailed tell the delegate only while
    // this is false.
    _loaded = false;
    _ownUrl = AdsUtils::stringToURL(url);
    // The addresses come from outside (the ad server, an ad's page): a local file, a script or
    // an app's scheme is never opened here, as the page itself may not go there.
    const bool web = webHasScheme(_ownUrl, "http") || webHasScheme(_ownUrl, "https") || webHasScheme(_ownUrl, "data") || webHasScheme(_ownUrl, "about");
    const char* refusal = nullptr;
    if (_ownUrl.empty())
        refusal = "not a URL";
    else if (!web)
        refusal = "not a web address";
    if (refusal != nullptr)
    {
        logInternalTag(1, kWebViewTag, "webView didFailLoadOrNavigation: %s: %s", refusal, url.c_str());
        _ownUrl.clear();
        // The refusal is reported from inside this call, so the delegate can hear of the failure
        // before load returns.
        if (_delegate)
            _delegate->onWebViewPageLoaded(false);
        return;
    }
    _webView->LoadURL(_ownUrl);
}

void SignetWebViewController::loadHTML(const std::string& html, const std::string& baseURL)
{
    _loaded = false;
    const std::string base = baseURL.empty() ? std::string() : AdsUtils::stringToURL(baseURL);
    // Without a usable base the page's own document is about:blank, and isOwnNavigation knows it
    // by that address.
    _ownUrl = base.empty() ? "about:blank" : base;
    _webView->LoadHTML(html, base);
}

void SignetWebViewController::reload()
{
    _webView->Reload();
}

void SignetWebViewController::setGeometry(float x, float y, float w, float h)
{
    // Giving a place makes the page inline: present then adds the view to the host's view, and no
    // close button comes up by itself. Call it before present, as dismissAnimated picks its path
    // by the same flag.
    _fullScreen = false;
    _closable = false;
    // The arguments are pixels. At scale 2, x 5 and w 10 span 2.5 to 7.5 points, which widens to 2
    // to 8; the page keeps the 10 pixels.
    const double s = webScreenScale();
    // The integral rectangle: the smallest whole-point rectangle around it.
    const double left = std::floor(x / s), top = std::floor(y / s);
    const double right = std::ceil((x + w) / s), bottom = std::ceil((y + h) / s);
    GetView()->SetFrame(plat::ui::Rect {{left, top}, {right - left, bottom - top}});
    _webView->Resize(pixels(w), pixels(h));
    doLayout();
}

void SignetWebViewController::setScale(float scale)
{
    // Turns a scale for pixels into one for points: 2 on a screen of scale 2 is stored as 1.
    _webViewScale = static_cast<float>(scale / webScreenScale());
}

void SignetWebViewController::setUIProperties(const std::string& json)
{
    // The defaults are set before the text is read, so an empty text or a missing key means the
    // default and not the value from an earlier call.
    _animation = ANIMATION_SLIDE;
    _closeButtonTimeoutSeconds = 0;
    _closable = true;
    _hideTimeoutSeconds = 0;
    if (json.empty())
        return;
    try
    {
        const util::JSON properties = util::toJSON(json);
        if (properties.has("animation"))
        {
            const std::string& animation = properties.getString("animation");
            _animation = animation == "fade" ? ANIMATION_FADE : animation == "fade-in" ? ANIMATION_FADE_IN
                                                            : animation == "none"      ? ANIMATION_NONE
                                                                                       : ANIMATION_SLIDE;
        }
        if (properties.has("minViewTimeSeconds"))
            _closeButtonTimeoutSeconds = properties.getInteger<int>("minViewTimeSeconds");
        if (properties.has("userClosable"))
            _closable = properties.getBool("userClosable");
        if (properties.has("scrollable"))
            _scrollable = true;
        if (properties.has("autoHideSeconds"))
            _hideTimeoutSeconds = properties.getInteger<int>("autoHideSeconds");
    }
    catch (const std::exception& e)
    {
        // Values read before the failure stay in force, and the keys after it are not looked at.
        logInternalTag(4, kWebViewTag, "Failed to read properties: %s", e.what());
    }
}

bool SignetWebViewController::visible() const
{
    return _visible;
}

void SignetWebViewController::present()
{
    present(_fullScreen ? AdsUtils::getCurrentViewController() : AdsUtils::getRootViewController());
}

void SignetWebViewController::present(plat::ui::ViewController* host)
{
    // Asking to show the page drops a dismissal that was waiting for it to become visible.
    _dismissWhenVisible = false;
    if (visible() || host == nullptr)
        return;
    // Has to be set before the appearance methods run. Without it ViewWillAppear would start no
    // timers or close button, and ViewDidAppear would not tell the page that it is viewable.
    _visibilityChangeExpected = true;
    _host = host;
    std::shared_ptr<SignetWebViewController> self = std::static_pointer_cast<SignetWebViewController>(shared_from_this());
    if (_fullScreen)
    {
        // A full-screen presentation covers the screen.
        if (plat::ui::Screen* screen = plat::ui::Screen::Main(); screen != nullptr && GetView()->Frame().size.width <= 0)
            GetView()->SetFrame(plat::ui::Rect {{0, 0}, screen->Bounds().size});
        host->PresentViewController(self);
    }
    else
        host->GetView()->AddSubview(GetView()->shared_from_this());
    // The presentation completes at once here.
    _visible = true;
    _layer->modal = _fullScreen;
    // The layer must be shown first, because updateLayer does nothing for a hidden one.
    _layer->SetShown(true);
    updateLayer();
    // ViewDidAppear clears _visibilityChangeExpected, so a further appearance call would only
    // repeat the layout.
    ViewWillAppear(true);
    ViewDidAppear(true);
}

void SignetWebViewController::dismissAnimated(bool animated)
{
    // A page that is not visible has three cases. If it is being presented, the dismissal waits
    // for ViewDidAppear; if a change is under way, the call is ignored; otherwise the delegate
    // still gets its hidden report, so a caller waiting for one is answered.
    if (!visible())
    {
        if (_fullScreen && AdsUtils::getPresentedViewController(this) != nullptr)
        {
            _dismissWhenVisible = true;
            return;
        }
        if (_visibilityChangeExpected)
            return;
        if (_delegate)
            _delegate->onWebViewHidden();
        return;
    }
    _visibilityChangeExpected = true;
    // Keeps this controller while its presenter lets it go.
    std::shared_ptr<plat::ui::ViewController> self = shared_from_this();
    // An end card leaves without animation, whatever the caller asked for.
    ViewWillDisappear(animated && !_isEndCard);
    if (_fullScreen)
        AdsUtils::dismissViewController(this, animated && !_isEndCard);
    else if (GetView()->Superview() != nullptr)
        GetView()->RemoveFromSuperview();
    // Cleared before ViewDidDisappear, whose hidden report may lead the delegate to present this
    // controller again.
    _visible = false;
    _layer->SetShown(false);
    _host = nullptr;
    if (_videoPlayer)
    {
        // The listener goes first, so the player cannot report back here while it is destroyed.
        _videoPlayer->setListener(nullptr);
        _videoPlayer.reset();
    }
    ViewDidDisappear(animated && !_isEndCard);
}

void SignetWebViewController::executeJavaScript(const std::string& script, bool async)
{
    // With async the script is wrapped in a function started by a zero timeout, so it runs after
    // the page's current script. The text is pasted in unchanged and must form complete
    // statements.
    _webView->RunScript(async ? "function VantorAsyncExec() {" + script + "}; setTimeout(VantorAsyncExec, 0);" : script);
}

void SignetWebViewController::showCloseButtonAnimated(bool animated)
{
    if (!_closeButton)
        _closeButton = std::make_shared<AdsCloseButton>();
    // A page that draws its own close control still gets a button, only without images:
    // layerPointer goes on taking taps there, while updateLayer draws no cross.
    if (_rms == RMS_MRAID && _mraid.customClose)
    {
        _closeButton->normalImage.clear();
        _closeButton->highlightedImage.clear();
    }
    else
    {
        _closeButton->normalImage = "ads_close";
        _closeButton->highlightedImage = "ads_close_down";
    }
    // Done for a button already on screen as well, since closeGravity may have changed.
    layoutCloseButton();
    if (_closeButton->Superview() == nullptr)
    {
        GetView()->AddSubview(_closeButton);
        // Faded in over 0.1 s when animated; the picture shows it at once.
        (void)animated;
        _closeButton->alpha = 1.0;
    }
    updateLayer();
}

bool SignetWebViewController::closeButtonShown() const
{
    return _closeButton && _closeButton->Superview() != nullptr;
}

plat::ui::Rect SignetWebViewController::getSafeBounds() const
{
    return const_cast<SignetWebViewController*>(this)->GetView()->Bounds();
}

void SignetWebViewController::doLayout()
{
    // updateLayer and layerPointer both place the page by this rectangle, so it has to be renewed
    // when the view's size changes.
    _webViewFrame = getSafeBounds();
    layoutCloseButton();
    if (_rms == RMS_MRAID)
        mraidFirePositionChange();
}

void SignetWebViewController::layoutCloseButton()
{
    if (!_closeButton)
        return;
    const bool pad = AdsUtils::interfaceIdiomIsIpad();
    const double size = pad ? 60 : 50;
    const double insets[4] = {pad ? 23.0 : 15.0, pad ? 7.0 : 15.0, pad ? 1.0 : 11.0, pad ? 17.0 : 11.0};
    std::copy(std::begin(insets), std::end(insets), _closeButton->imageInsets);
    const plat::ui::Rect bounds = getSafeBounds();
    const double maxX = bounds.origin.x + bounds.size.width;
    const double maxY = bounds.origin.y + bounds.size.height;
    const int g = _mraid.closeGravity;
    // Bit 16 centres across and bit 4 means the right edge, else the left; bit 32 centres down and
    // bit 2 means the bottom, else the top. In bounds of 320 x 480 at 0, 0 with size 50, gravity 5
    // gives x 270, y 0, and 48 gives x 135, y 215.
    const double x = (g & 16) ? (maxX - size) * 0.5 : (g & 4) ? maxX - size
                                                              : 0;
    const double y = (g & 32) ? (maxY - size) * 0.5 : (g & 2) ? maxY - size
                                                              : 0;
    _closeButton->SetFrame(plat::ui::Rect {{x, y}, {size, size}});
}

void SignetWebViewController::onCloseClicked()
{
    // Closing an expanded ad leaves the first page in place: a second part is dismissed and tells
    // the first, and a one-part expansion shrinks back. In other states the page itself is
    // dismissed.
    if (_rms == RMS_MRAID && _mraid.state == MRAID_EXPANDED)
    {
        if (_mraid.secondPart)
        {
            dismissAnimated(false);
            if (_mraid.firstPart != nullptr)
                _mraid.firstPart->mraidSecondPartClosed();
            return;
        }
        // A one-part expansion collapses.
        _background = 0;
        // This frame was saved when the ad left the default state, so the view returns to its size
        // before any resize or expansion.
        GetView()->SetFrame(_mraid.frame);
        resizePageToFrame();
        mraidFireStateChange(MRAID_DEFAULT);
        if (_closeButton)
        {
            _closeButton->RemoveFromSuperview();
            _closeButton.reset();
        }
        if (_delegate)
            _delegate->onWebViewCollapsed();
        return;
    }
    dismissAnimated(true);
}

void SignetWebViewController::handleTap()
{
    // A touch on the page stops the automatic hiding. The queued call still comes, but its number
    // no longer matches.
    _hideTimer = 0;
}

uint64_t SignetWebViewController::schedule(double seconds, void (SignetWebViewController::*fn)(uint64_t))
{
    // Queued calls are not taken back; each carries a number instead. Setting the timer field to 0
    // or to a newer number makes the older call do nothing.
    const uint64_t timer = ++_timerSerial;
    // Held weakly, so a pending timer neither keeps a closed ad alive nor runs after it is gone.
    std::weak_ptr<plat::ui::ViewController> weak = weak_from_this();
    lang::event::getGlobalEventProcessor().addQueue(0, static_cast<float>(seconds), [weak, fn, timer] {
        if (std::shared_ptr<plat::ui::ViewController> strong = weak.lock())
            (static_cast<SignetWebViewController*>(strong.get())->*fn)(timer);
    });
    return timer;
}

void SignetWebViewController::onCloseButtonTimeout(uint64_t timer)
{
    if (timer != _closeButtonTimer)
        return;
    // Marks that no timer is pending; ViewWillAppear starts one only while this is 0.
    _closeButtonTimer = 0;
    showCloseButtonAnimated(true);
}

void SignetWebViewController::onHideTimeout(uint64_t timer)
{
    if (timer != _hideTimer)
        return;
    _hideTimer = 0;
    dismissAnimated(true);
}

void SignetWebViewController::ViewWillAppear(bool)
{
    doLayout();
    if (!_visibilityChangeExpected)
        return;
    // Only a closable full-screen page with neither a button nor a pending timer gets one. A
    // minimum view time of 5 brings it after 5 seconds, 0 at once.
    if (!closeButtonShown() && _fullScreen && _closeButtonTimer == 0 && _closable)
    {
        if (_closeButtonTimeoutSeconds > 0)
            _closeButtonTimer = schedule(_closeButtonTimeoutSeconds, &SignetWebViewController::onCloseButtonTimeout);
        else
            showCloseButtonAnimated(false);
    }
    if (_fullScreen && _hideTimeoutSeconds > 0)
        _hideTimer = schedule(_hideTimeoutSeconds, &SignetWebViewController::onHideTimeout);
}

void SignetWebViewController::ViewDidAppear(bool)
{
    // A dismissal asked for during the presentation is carried out now, in place of the report
    // that the page is viewable.
    if (_dismissWhenVisible)
    {
        _dismissWhenVisible = false;
        dismissAnimated(true);
    }
    else if (_visibilityChangeExpected)
    {
        _visibilityChangeExpected = false;
        fireViewableChange(true);
    }
}

void SignetWebViewController::ViewWillDisappear(bool)
{
    // Cancels a pending close button, which would otherwise be added to a view that has gone.
    _closeButtonTimer = 0;
}

void SignetWebViewController::ViewDidDisappear(bool)
{
    // Keeps one dismissal to one hidden report: the flag is cleared before the delegate is told,
    // so a repeated call returns here.
    if (!_visibilityChangeExpected)
        return;
    _visibilityChangeExpected = false;
    fireViewableChange(false);
    if (_delegate)
        _delegate->onWebViewHidden();
}

void SignetWebViewController::ViewDidLayoutSubviews()
{
    doLayout();
}

uint32_t SignetWebViewController::SupportedInterfaceOrientations() const
{
    // The ad follows the root controller's orientations. The comparison with this stops it from
    // asking itself without end when it is the root; ShouldAutorotate does the same.
    const plat::ui::ViewController* root = AdsUtils::getRootViewController();
    return root != nullptr && root != this ? root->SupportedInterfaceOrientations() : ViewController::SupportedInterfaceOrientations();
}

bool SignetWebViewController::ShouldAutorotate() const
{
    const plat::ui::ViewController* root = AdsUtils::getRootViewController();
    return root != nullptr && root != this ? root->ShouldAutorotate() : ViewController::ShouldAutorotate();
}

void SignetWebViewController::fireViewableChange(bool viewable)
{
    // MRAID gets a change event with the value as a string, Valmo a direct call if the page has
    // defined the handler, and plain HTML hears nothing.
    if (_rms == RMS_MRAID)
        mraidFireChangeEvent(std::string("{\"viewable\":\"") + (viewable ? "true" : "false") + "\"}");
    else if (_rms == RMS_VALMO)
        executeJavaScript(std::string("if (typeof Valmo.Platform.WebView.onVisibilityChanged === 'function'){Valmo.Platform.WebView.onVisibilityChanged(") + (viewable ? "true" : "false") + ");}",
            false);
}

bool SignetWebViewController::decidePolicyForRequest(const std::string& url, bool activatedByUser)
{
    // Commands are taken before the other tests and answered with false, so the frame that carried
    // one does not navigate.
    if (_rms != RMS_HTML && url.rfind("js-call:", 0) == 0)
    {
        // 8 is the length of the prefix: "js-call:track?type=click&id=7" leaves
        // "track?type=click&id=7".
        const std::string command = url.substr(8);
        if (_rms == RMS_VALMO)
            processValmoCommand(command);
        else
            mraidProcessCommand(command);
        return false;
    }
    if (activatedByUser)
    {
        // A link the user followed does not load in the ad's page; its address goes to the
        // delegate instead.
        if (_delegate)
            _delegate->onWebViewLinkClicked(url);
        return false;
    }
    // The page's own document, its frames and redirects load; a page that sends itself to
    // another kind of address (a local file, an app's scheme) is stopped.
    if (isOwnNavigation(url) || webHasScheme(url, "http") || webHasScheme(url, "https") || webHasScheme(url, "about") || webHasScheme(url, "data"))
        return true;
    logInternalTag(1, kWebViewTag, "Refused navigation of the page to %s", url.c_str());
    return false;
}

void SignetWebViewController::processValmoCommand(const std::string& command)
{
    const auto args = AdsUtils::parseArgsFromURL(command);
    // Commands are known by their beginning, as the arguments follow in the same text. An unknown
    // one is dropped.
    if (command.rfind("track", 0) == 0)
    {
        if (_delegate)
            _delegate->onValmoTrackEvent(valmoArgument(args, "type"), webPercentDecoded(valmoArgument(args, "id")));
    }
    else if (command.rfind("openAppStore", 0) == 0)
    {
        if (_delegate)
            _delegate->onOpenAppStore(valmoArgument(args, "id"));
    }
    else if (command.rfind("playVideo", 0) == 0)
    {
        handlePlayVideo(args ? *args : std::map<std::string, std::string> {});
    }
    else if (command.rfind("close", 0) == 0)
    {
        dismissAnimated(true);
    }
}

void SignetWebViewController::handlePlayVideo(const std::map<std::string, std::string>& args)
{
    auto videoArgument = [&](const char* key) {
        auto found = args.find(key);
        return found == args.end() ? std::string() : webPercentDecoded(found->second);
    };
    const std::string url = videoArgument("url");
    // One video at a time: a stored id or an existing player turns the request away, as does a
    // missing address.
    if (!_valmoVideoId.empty() || _videoPlayer || url.empty())
        return;
    // The page names it: the player opens no local file or other kind of address for a page.
    if (!utils::isWebLink(url))
    {
        logInternalTag(1, kWebViewTag, "Refused video address of another scheme: %s", url.c_str());
        return;
    }
    // Kept for later reports: onVideoEnded sends the id, onCustomControlClicked the link and its
    // id.
    _valmoVideoId = videoArgument("id");
    _valmoVideoLink = videoArgument("link");
    _valmoVideoLinkId = videoArgument("linkId");
    const std::string properties = std::string("{\"userClosable\": true, \"linkDisabled\": ") + (_valmoVideoLink.empty() ? "true" : "false") + ", \"rewardable\": true}";
    _videoPlayer = std::make_unique<VideoPlayer>();
    // Set before load and show, so a report made during either call is not lost.
    _videoPlayer->setListener(this);
    _videoPlayer->setUIMode(VideoPlayer::UI_OVERLAY, properties);
    _videoPlayer->load(url);
    _videoPlayer->show();
}

void SignetWebViewController::onVideoTrackEvent(VideoPlayer&, const std::string& event)
{
    if (event == "start" && _delegate)
        _delegate->onVideoStarted();
}

void SignetWebViewController::onCustomControlClicked(VideoPlayer&, const std::string&, float)
{
    if (_valmoVideoLink.empty() || !_delegate)
        return;
    // The link is reported in any case, the click only when the page gave a link id.
    _delegate->onWebViewLinkClicked(_valmoVideoLink);
    if (!_valmoVideoLinkId.empty())
        _delegate->onValmoTrackEvent("click", _valmoVideoLinkId);
}

void SignetWebViewController::onVideoEnded(VideoPlayer&, bool, float percent)
{
    // Copied, because the fields are cleared before the delegate is told. That way a new video can
    // be asked for from within the report.
    const std::string id = _valmoVideoId;
    _valmoVideoId.clear();
    _valmoVideoLink.clear();
    _valmoVideoLinkId.clear();
    // The player goes once its report returns.
    if (_videoPlayer)
    {
        // The player is still running the call that led here, so it may not be destroyed yet. The
        // queued function does nothing but hold the last reference. It is a shared_ptr because
        // std::function needs a capture that can be copied.
        std::shared_ptr<VideoPlayer> ended(std::move(_videoPlayer));
        ended->setListener(nullptr);
        webDispatchOnMainQueue([ended] {});
    }
    if (_delegate)
        _delegate->onVideoEnded(id, percent);
}

void SignetWebViewController::PageFinished(plat::web::WebPage&)
{
    // Leaves the loading state once. The state is sent before the ready event, so the page already
    // knows it when it is told to start; a second part begins as expanded.
    if (_rms == RMS_MRAID && _mraid.state == MRAID_LOADING)
    {
        mraidFireStateChange(_mraid.secondPart ? MRAID_EXPANDED : MRAID_DEFAULT);
        mraidSetReadyState();
    }
    // One success is reported per load. A finish after reload, which leaves _loaded set, stays
    // silent.
    if (_loaded)
        return;
    _loaded = true;
    if (_delegate)
        _delegate->onWebViewPageLoaded(true);
}

void SignetWebViewController::PageFailed(plat::web::WebPage&, const std::string& message, bool cancelled)
{
    // A cancelled load counts as no result: it is neither logged nor reported.
    if (cancelled)
        return;
    logInternalTag(1, kWebViewTag, "webView didFailLoadOrNavigation: %s", message.c_str());
    // Once the page has loaded, the delegate has its answer, and a later failure is only logged.
    if (!_loaded && _delegate)
        _delegate->onWebViewPageLoaded(false);
}

bool SignetWebViewController::DecideNavigation(plat::web::WebPage&, const std::string& url, bool linkActivated)
{
    return decidePolicyForRequest(url, linkActivated);
}

void SignetWebViewController::resizePageToFrame()
{
    // The frame is in points and the page in pixels: 300 x 250 points at scale 2 resize the page
    // to 600 x 500. Callers run this right after changing the frame.
    const double s = webScreenScale();
    const plat::ui::Rect frame = GetView()->Frame();
    _webView->Resize(pixels(frame.size.width * s), pixels(frame.size.height * s));
}

namespace
{
// Indexed by the state number, so the order here must follow the MRAID_ constants.
const char* const kMraidStateNames[] = {"loading", "default", "expanded", "resized", "hidden"};

std::map<std::string, std::string> mraidArgumentsOf(const std::string& command)
{
    const auto args = AdsUtils::parseArgsFromURL(command);
    return args ? *args : std::map<std::string, std::string> {};
}

std::string mraidArgument(const std::map<std::string, std::string>& args, const char* key)
{
    auto found = args.find(key);
    return found == args.end() ? std::string() : found->second;
}

// C's intValue: leading digits, 0 without any, saturating at the int's ends.
int mraidIntValue(const std::string& text)
{
    // strtoll itself stops at the ends of long long, so an endless row of digits still reaches the
    // clamp. "99999999999" gives 2147483647, "12px" gives 12 and "px" gives 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}

void SignetWebViewController::mraidProcessCommand(const std::string& command)
{
    // Only the start of the command is compared. No name here begins another, so the order of the
    // branches does not matter; a new command has to keep that or go before the shorter name.
    if (command.rfind("close", 0) == 0)
        mraidHandleClose();
    else if (command.rfind("expand", 0) == 0)
        mraidHandleExpand(mraidArgumentsOf(command));
    else if (command.rfind("resize", 0) == 0)
        mraidHandleResize(mraidArgumentsOf(command));
    else if (command.rfind("open", 0) == 0)
        mraidHandleOpen(mraidArgumentsOf(command));
    else if (command.rfind("playVideo", 0) == 0)
        handlePlayVideo(mraidArgumentsOf(command));
    else if (command.rfind("useCustomClose", 0) == 0)
        mraidHandleCustomClose(mraidArgumentsOf(command));
}

void SignetWebViewController::mraidHandleClose()
{
    // The meaning of close depends on the state: nothing while loading or hidden, the end of the
    // expansion when expanded, and hiding the whole ad otherwise.
    switch (_mraid.state)
    {
    case MRAID_LOADING:
    case MRAID_HIDDEN:
        return;
    case MRAID_EXPANDED:
        if (_mraid.secondPart)
        {
            dismissAnimated(false);
            // The first part takes this controller over and queues its release, so the object
            // lives until the call has returned.
            if (_mraid.firstPart != nullptr)
                _mraid.firstPart->mraidSecondPartClosed();
            return;
        }
        // The same way back as in onCloseClicked, so a change to one belongs in the other too.
        _background = 0;
        GetView()->SetFrame(_mraid.frame);
        resizePageToFrame();
        if (_closeButton)
        {
            _closeButton->RemoveFromSuperview();
            _closeButton.reset();
        }
        mraidFireStateChange(MRAID_DEFAULT);
        if (_delegate)
            _delegate->onWebViewCollapsed();
        return;
    default:
        // A close that arrives while the page is still being shown or hidden is ignored.
        if (_visibilityChangeExpected)
            return;
        mraidFireStateChange(MRAID_HIDDEN);
        dismissAnimated(true);
    }
}

void SignetWebViewController::mraidHandleExpand(const std::map<std::string, std::string>& args)
{
    // Only an inline ad in the default or resized state can expand; a full-screen one already has
    // the whole screen.
    if (_fullScreen || (_mraid.state != MRAID_DEFAULT && _mraid.state != MRAID_RESIZED))
        return;
    _mraid.customClose = mraidArgument(args, "useCustomClose") == "true";
    _mraid.closeGravity = 5;
    // In the resized state mraidHandleResize has already saved the frame. Saving again would make
    // the resized frame the one to return to.
    if (_mraid.state == MRAID_DEFAULT)
        _mraid.frame = GetView()->Frame();
    mraidFireStateChange(MRAID_EXPANDED);
    const std::string url = webPercentDecoded(mraidArgument(args, "url"));
    if (!url.empty())
    {
        // With an address the expansion has two parts: a new full-screen controller without a
        // delegate shows the page, and this view keeps its size. Without one, this view itself
        // grows to fill its superview.
        _mraid.controller = initWithStandard("mraid", nullptr);
        // Done before present: the close button is then already up, so ViewWillAppear adds no
        // second one and starts no timer for it.
        _mraid.controller->mraidLoadSecondPart(url, this, _mraid.customClose);
        _mraid.controller->present(AdsUtils::getCurrentViewController());
    }
    else
    {
        // Makes updateLayer lay half-transparent black behind the page.
        _background = 2;
        if (GetView()->Superview() != nullptr)
            GetView()->SetFrame(GetView()->Superview()->Bounds());
        resizePageToFrame();
        doLayout();
        showCloseButtonAnimated(false);
    }
    if (_delegate)
        _delegate->onWebViewExpanded();
}

void SignetWebViewController::mraidHandleResize(const std::map<std::string, std::string>& args)
{
    if (_mraid.state == MRAID_LOADING || _mraid.state == MRAID_EXPANDED || _mraid.state == MRAID_HIDDEN || _fullScreen)
        return;
    const int width = mraidIntValue(mraidArgument(args, "width"));
    const int height = mraidIntValue(mraidArgument(args, "height"));
    const int offsetX = mraidIntValue(mraidArgument(args, "offsetX"));
    const int offsetY = mraidIntValue(mraidArgument(args, "offsetY"));
    const std::string position = mraidArgument(args, "customClosePosition");
    const bool allowOffscreen = mraidArgument(args, "allowOffscreen") == "true";
    // Saved on the first resize only, since a further one would store a frame that has already
    // changed.
    if (_mraid.state == MRAID_DEFAULT)
        _mraid.frame = GetView()->Frame();
    const plat::ui::Rect bounds = GetView()->Bounds();
    plat::ui::Rect frame {{bounds.origin.x + offsetX, bounds.origin.y + offsetY}, {static_cast<double>(width), static_cast<double>(height)}};
    if (!allowOffscreen)
        frame = clampToScreenBounds(frame);
    GetView()->SetFrame(frame);
    resizePageToFrame();
    // The button gets no picture in a resized ad, but still takes the taps at the chosen position.
    _mraid.customClose = true;
    _mraid.closeGravity = closeGravityFromString(position);
    showCloseButtonAnimated(false);
    mraidFirePositionChange();
    mraidFireStateChange(MRAID_RESIZED);
}

void SignetWebViewController::mraidHandleOpen(const std::map<std::string, std::string>& args)
{
    const std::string url = webPercentDecoded(mraidArgument(args, "url"));
    if (!url.empty() && _delegate)
        _delegate->onWebViewLinkClicked(url);
}

void SignetWebViewController::mraidHandleCustomClose(const std::map<std::string, std::string>& args)
{
    _mraid.customClose = mraidArgument(args, "useCustomClose") == "true";
    // In other states the value is only stored, and no button is brought up.
    if (_mraid.state == MRAID_EXPANDED)
        showCloseButtonAnimated(false);
}

void SignetWebViewController::mraidLoadSecondPart(const std::string& url, SignetWebViewController* first, bool customClose)
{
    _rms = RMS_MRAID;
    _mraid.customClose = customClose;
    // A plain pointer back. The first part clears it in its destructor and in
    // mraidSecondPartClosed.
    _mraid.firstPart = first;
    _mraid.secondPart = true;
    // Put up before the load, so a page that fails or never finishes can still be closed.
    showCloseButtonAnimated(false);
    load(url);
}

void SignetWebViewController::mraidSecondPartClosed()
{
    // The second part was already let go, so a repeated close reports no second collapse.
    if (!_mraid.controller)
        return;
    mraidFireStateChange(MRAID_DEFAULT);
    // Released once its own call returns.
    std::shared_ptr<SignetWebViewController> second = std::move(_mraid.controller);
    second->_mraid.firstPart = nullptr;
    webDispatchOnMainQueue([second] {});
    if (_delegate)
        _delegate->onWebViewCollapsed();
}

void SignetWebViewController::mraidSetReadyState()
{
    const plat::ui::Size size = mainScreenSize();
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    // The fixed text takes up to 128 characters and four ints at most 11 each, 172 in all. With
    // more keys the size has to grow, as snprintf would cut the text and break the JSON.
    char json[256];
    std::snprintf(json, sizeof json,
        "{\"screenSize\":{\"width\":%d,\"height\":%d},\"maxSize\":{\"width\":%d,\"height\":%d},\"support\":{\"inlineVideo\":true},"
        "\"placementType\":\"%s\"}",
        w, h, w, h, _fullScreen ? "interstitial" : "inline");
    mraidFireChangeEvent(json);
    // Comes after the values, so a page that reads them on the ready event finds them set.
    executeJavaScript("window.mraidbridge.fireReadyEvent();", false);
}

void SignetWebViewController::mraidFireStateChange(int state)
{
    // The number is also the index into kMraidStateNames, so it must be one of the five states.
    _mraid.state = state;
    mraidFireChangeEvent(std::string("{\"state\":\"") + kMraidStateNames[state] + "\"}");
}

void SignetWebViewController::mraidFirePositionChange()
{
    const plat::ui::Rect b = getSafeBounds();
    char json[160];
    std::snprintf(json, sizeof json, "{\"currentPosition\":{\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d}}", static_cast<int>(b.origin.x),
        static_cast<int>(b.origin.y), static_cast<int>(b.size.width), static_cast<int>(b.size.height));
    mraidFireChangeEvent(json);
}

void SignetWebViewController::mraidFireChangeEvent(const std::string& json)
{
    executeJavaScript("window.mraidbridge.fireChangeEvent(" + json + ");", false);
}

plat::ui::Size SignetWebViewController::mainScreenSize()
{
    plat::ui::Screen* screen = plat::ui::Screen::Main();
    const plat::ui::Size size = screen != nullptr ? screen->Bounds().size : plat::ui::Size {};
    // The longer side is given as the width whatever the orientation: 320 x 480 becomes 480 x 320.
    return plat::ui::Size {std::max(size.width, size.height), std::min(size.width, size.height)};
}

plat::ui::Rect SignetWebViewController::clampToScreenBounds(plat::ui::Rect rect)
{
    const plat::ui::Size screen = mainScreenSize();
    const int W = static_cast<int>(screen.width), H = static_cast<int>(screen.height);
    int x = static_cast<int>(rect.origin.x), y = static_cast<int>(rect.origin.y);
    int width = static_cast<int>(rect.size.width), height = static_cast<int>(rect.size.height);
    // The size is settled first, as the place depends on it. On a 480 x 320 screen a width of 600
    // becomes 480 and one of 0 becomes 1; x 400 with width 100 moves to 480 - 100 = 380.
    width = width < 1 ? 1 : std::min(width, W);
    height = height < 1 ? 1 : std::min(height, H);
    x = x < 0 ? 0 : std::min(x, W - width);
    y = y < 0 ? 0 : std::min(y, H - height);
    return plat::ui::Rect {{static_cast<double>(x), static_cast<double>(y)}, {static_cast<double>(width), static_cast<double>(height)}};
}

int SignetWebViewController::closeGravityFromString(const std::string& position)
{
    // Sums of the bits that layoutCloseButton reads. Bits 1 and 8, as in 5 = 4 + 1 and 10 = 8 + 2,
    // are not tested there, because top and left are what remains without the others.
    static const std::map<std::string, int> gravities = {{"top-right", 5}, {"top-left", 9}, {"top-center", 17}, {"center", 48},
        {"bottom-right", 6}, {"bottom-left", 10}, {"bottom-center", 18}};
    auto found = gravities.find(position);
    // An empty or unknown position means the top right corner.
    return found == gravities.end() ? 5 : found->second;
}

// The facade's delegate.
void AdsWebViewDelegate::onWebViewHidden()
{
    // Without a listener the report is dropped, here and in the methods below. The facade goes
    // along, so one listener can serve several of them.
    if (_listener)
        _listener->onWebViewHidden(*_iface);
}
void AdsWebViewDelegate::onWebViewExpanded()
{
    if (_listener)
        _listener->onWebViewExpanded(*_iface);
}
void AdsWebViewDelegate::onWebViewCollapsed()
{
    if (_listener)
        _listener->onWebViewCollapsed(*_iface);
}
void AdsWebViewDelegate::onWebViewLinkClicked(const std::string& url)
{
    if (_listener)
        _listener->onWebViewLinkClicked(*_iface, url);
}
void AdsWebViewDelegate::onValmoTrackEvent(const std::string& type, const std::string& eventId)
{
    if (_listener)
        _listener->onValmoTrackEvent(*_iface, type, eventId);
}
void AdsWebViewDelegate::onVideoEnded(const std::string& videoId, float percentCompleted)
{
    if (_listener)
        _listener->onVideoEnded(*_iface, videoId, percentCompleted);
}
void AdsWebViewDelegate::onVideoStarted()
{
    if (_listener)
        _listener->onVideoStarted(*_iface);
}
void AdsWebViewDelegate::onWebViewPageLoaded(bool ok)
{
    if (_listener)
        _listener->onWebViewPageLoaded(*_iface, ok);
}
void AdsWebViewDelegate::onOpenAppStore(const std::string& storeId)
{
    if (_listener)
        _listener->onAppStoreOpened(*_iface, storeId);
}

namespace
{
// The engine's key codes as X key symbols.
uint32_t keySymbolOf(int key)
{
    switch (key)
    {
    case 8: return 0xff08;
    case 9: return 0xff09;
    case 13: return 0xff0d;
    case 27: return 0xff1b;
    case 127: return 0xffff;
    case 273: return 0xff52;
    case 274: return 0xff54;
    case 275: return 0xff53;
    case 276: return 0xff51;
    // Printable ASCII has the same numbers as X key symbols. 0 means that the page does not get
    // the key.
    default: return key >= 0x20 && key < 0x7f ? uint32_t(key) : 0;
    }
}
}

void SignetWebViewController::FrameArrived(plat::web::WebPage&)
{
    // Frames of a hidden page are not drawn; present draws the latest one when the layer comes up.
    if (_layer->Shown())
        updateLayer();
}

void SignetWebViewController::updateLayer()
{
    if (!_layer->Shown())
        return;
    const double s = webScreenScale();
    // The view's place on the screen: its frame through its superviews.
    double left = 0, top = 0;
    for (const plat::ui::View* view = GetView(); view != nullptr; view = view->Superview())
    {
        // The topmost view's own place is left out, unless it is the page's view. A page at 10 in
        // a view at 20 inside the root gives 30.
        if (view->Superview() == nullptr && view != GetView())
            break;
        const plat::ui::Rect frame = view->Frame();
        left += frame.origin.x;
        top += frame.origin.y;
    }
    const plat::ui::Rect frame = GetView()->Frame();
    const plat::web::WebFrame page = _webView->LatestFrame();
    const int width = static_cast<int>(pixels(frame.size.width * s)), height = static_cast<int>(pixels(frame.size.height * s));
    _layer->SetFrame(static_cast<int>(std::lround(left * s)), static_cast<int>(std::lround(top * s)), width, height);
    // The layer has its new place by now, but an empty or very large view returns before the pixel
    // buffer is allocated.
    if (width == 0 || height == 0 || width > 8192 || height > 8192)
        return;
    auto image = std::make_shared<plat::LayerImage>();
    image->width = static_cast<uint32_t>(width);
    image->height = static_cast<uint32_t>(height);
    // Background 1 is opaque black, 2 half-transparent black, and other values leave the layer
    // clear where the page does not cover it.
    image->pixels.assign(size_t(width) * size_t(height), _background == 1 ? 0xFF000000u : _background == 2 ? 0x80000000u
                                                                                                           : 0u);
    // The page sits in the view's bounds, at its own size.
    const plat::ui::Rect pageFrame = _webViewFrame;
    picture::blit(*image, static_cast<int>(std::lround(pageFrame.origin.x * s)), static_cast<int>(std::lround(pageFrame.origin.y * s)),
        static_cast<int>(page.width), static_cast<int>(page.height), page.pixels.data(), page.width, page.height);
    if (closeButtonShown() && !_closeButton->normalImage.empty())
    {
        const plat::ui::Rect button = _closeButton->Frame();
        // The cross takes the middle 60 percent of the button: 50 points at scale 2 give a glyph
        // of 60 pixels, set in by 20.
        const int size = static_cast<int>(std::lround(std::min(button.size.width, button.size.height) * s * 0.6));
        picture::closeGlyph(*image, static_cast<int>(std::lround((button.origin.x + button.size.width * 0.2) * s)),
            static_cast<int>(std::lround((button.origin.y + button.size.height * 0.2) * s)), size);
    }
    _layer->SetImage(std::move(image));
}

bool SignetWebViewController::layerPointer(int phase, double x, double y)
{
    // Positions arrive in pixels. The button is tested in points, while the page gets pixels
    // counted from its own corner.
    const double s = webScreenScale();
    const plat::ui::Point point {x / s, y / s};
    // The close control first (an invisible one over a page that draws its own, too).
    if (closeButtonShown())
    {
        const plat::ui::Rect button = _closeButton->Frame();
        const bool inside = point.x >= button.origin.x && point.y >= button.origin.y && point.x < button.origin.x + button.size.width &&
                            point.y < button.origin.y + button.size.height;
        // A press that begins on the button belongs to it until it ends, wherever the finger goes,
        // and the page sees none of it. Only a release inside the button closes.
        if (phase == plat::ui::kTouchPhaseBegan && inside)
        {
            _closePressed = true;
            return true;
        }
        if (_closePressed)
        {
            if (phase == plat::ui::kTouchPhaseEnded || phase == plat::ui::kTouchPhaseCancelled)
            {
                // Cleared before onCloseClicked, which can remove the button or dismiss the page.
                _closePressed = false;
                if (inside && phase == plat::ui::kTouchPhaseEnded)
                    onCloseClicked();
            }
            return true;
        }
    }
    const int px = static_cast<int>(std::lround((point.x - _webViewFrame.origin.x) * s));
    const int py = static_cast<int>(std::lround((point.y - _webViewFrame.origin.y) * s));
    switch (phase)
    {
    case plat::ui::kTouchPhaseBegan:
        handleTap();
        // Moved first, so the press lands under the finger and not where the last touch ended.
        _webView->PointerMove(px, py);
        _webView->PointerButton(px, py, true);
        break;
    case plat::ui::kTouchPhaseMoved: _webView->PointerMove(px, py); break;
    // A cancelled touch releases the button too, or the page would believe it is still held down.
    case plat::ui::kTouchPhaseEnded:
    case plat::ui::kTouchPhaseCancelled: _webView->PointerButton(px, py, false); break;
    default: break;
    }
    return true;
}

bool SignetWebViewController::layerKey(int key, bool down)
{
    const uint32_t symbol = keySymbolOf(key);
    // False leaves the key to others, here for codes without a symbol and below for inline pages.
    if (symbol == 0)
        return false;
    // An inline page does not take the keyboard from the game.
    if (!_fullScreen)
        return false;
    _webView->Key(symbol, down);
    return true;
}
}
