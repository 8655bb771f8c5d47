/*
 * Shows banner, expandable and interstitial ads in a WebView, and turns that view's callbacks into
 * listener events. load() builds or picks the page, onWebViewPageLoaded() makes the ad ready, and
 * show() works only from then on. Hiding ends in onWebViewHidden(), which clears the visible flag.
 * The placement name last given to show() or hide() labels later events, and many of them are
 * skipped while it is empty.
 */
#include "mln/ads/RichMediaView.h"

#include "Tessel/lang/Analytics.h"
#include "mln/ads/AdsLogging.h"
#include "mln/ads/AdsUtils.h"
#include "mln/core/Logging.h"

#include <cmath>

namespace mln::ads
{
namespace
{
constexpr const char* kRichMediaTag = "Ads/RichMediaView";

std::string richMediaParam(const View::Params& params, const char* key)
{
    auto found = params.find(key);
    return found == params.end() ? std::string() : found->second;
}

bool richMediaParamIs(const View::Params& params, const char* key, std::initializer_list<const char*> values)
{
    auto found = params.find(key);
    if (found == params.end())
        return false;
    for (const char* value : values)
        if (found->second == value)
            return true;
    return false;
}
}

RichMediaView::RichMediaView(ViewListener* listener, int x, int y, int width, int height, float scale)
    : View(listener, &RichMediaView::canHandle)
    , x(x)
    , y(y)
    , width(width)
    , height(height)
    , scale(scale)
{
}

RichMediaView::~RichMediaView()
{
    reset();
}

bool RichMediaView::canHandle(const Params& params)
{
    return richMediaParamIs(params, "type", {"ad"}) && richMediaParamIs(params, "adType", {"banner", "expandable", "interstitial"}) && richMediaParamIs(params, "contentType", {"rich-media", "image", "inline-rich-media"});
}

std::string RichMediaView::generateHtmlPage(const std::string& body, bool fullPage)
{
    // Percentage heights resolve against the parent, so html, body and the table all need 100% for
    // the cell to centre the ad vertically. Without fullPage the body keeps its natural size.
    const char* size = fullPage ? "height:100%;width:100%;" : "";
    std::string page = "<html><head><meta name=\"viewport\" content=\"initial-scale=1, user-scalable=no\" /><style type=\"text/css\">";
    page += std::string("html{") + size + "margin:0;padding:0;border:0;}body{" + size;
    page += "margin:0;padding:0;border:0;-webkit-user-select:none;-webkit-touch-callout:none;-webkit-tap-highlight-color: rgba(0,0,0,0);}</style></head><body>";
    if (fullPage)
        page += "<table style='height:100%;width:100%;margin:0;padding:0;border:0'><tr><td style='vertical-align:middle;text-align:center'>";
    page += body;
    if (fullPage)
        page += "</td></tr></table>";
    page += "</body></html>";
    return page;
}

// Looks only at the first "mraid.js" and checks that it sits in the src of a script tag. For
// <script src="mraid.js"> the tag starts at q = 0 and the name at p = 13, so src at 8 lies before
// p - 4 = 9, and the closing bracket at 22 lies after p: the result is true.
bool RichMediaView::includesMraidScript(const std::string& content)
{
    const size_t p = content.find("mraid.js");
    if (p == std::string::npos)
        return false;
    const size_t q = content.rfind('<', p);
    if (q == std::string::npos || content.compare(q, 7, "<script") != 0)
        return false;
    // The p < 4 test comes first because p - 4 is unsigned and would wrap round to a huge value.
    if (p < 4 || q + 8 > p - 4)
        return false;
    const size_t src = content.find("src", q + 8);
    if (src == std::string::npos || src >= p - 4)
        return false;
    // A bracket before the name means the tag had already ended and the name is only text. A tag
    // with no closing bracket is accepted.
    const size_t close = content.find('>', q);
    return close == std::string::npos || close > p;
}

void RichMediaView::load(const Params& params)
{
    loadStartTime = logging::nowMs();
    const std::string type = richMediaParam(params, "contentType");
    if (type.empty())
        return;
    const std::string url = richMediaParam(params, "content");
    if (url.empty())
        return;
    interstitial = richMediaParam(params, "adType") == "interstitial";
    const std::string standard = params.count("richMediaStandard") ? richMediaParam(params, "richMediaStandard") : "html";
    // The web view is made on the first load and reused by later ones until reset() drops it. Only
    // non-interstitial ads get the constructor's geometry and scale.
    if (!webView)
    {
        webView = std::make_unique<WebView>(standard);
        webView->setListener(this);
        if (!interstitial)
        {
            webView->setGeometry(x, y, width, height);
            if (scale != 1.0f)
                webView->setScale(scale);
        }
    }
    if (params.count("uiProperties"))
        webView->setUIProperties(richMediaParam(params, "uiProperties"));
    // Set before the page is handed over, because onWebViewPageLoaded() ignores a result that
    // comes while loading is false.
    loading = true;
    ready = false;
    track = richMediaParam(params, "track") == "true";
    linkEmbeddable = richMediaParam(params, "linkEmbeddable") == "true";
    displayCount = 0;
    // Zero, also the default, means no limit on how often one load may be shown.
    maxDisplayCount = params.count("adDisplayTimes") ? utils::stringToInt(richMediaParam(params, "adDisplayTimes")) : 0;
    contentType = type;
    if (type != "inline-rich-media")
    {
        content = url;
        logInternalTag(logging::kDebug, kRichMediaTag, "Loading url: %s", url.c_str());
        if (type != "image")
            webView->load(url);
        else
            webView->loadHTML(generateHtmlPage("<a href=\"" + richMediaParam(params, "link") + "\" target=\"_blank\"><img src=\"" + url + "\"/></a>", interstitial));
    }
    else
    {
        logInternalTag(logging::kDebug, kRichMediaTag, "Loading inline-rich-media");
        // Inline content for "valmo" that already has an html tag is used as it stands; the rest
        // is wrapped. An "mraid" interstitial without its script tag gets the centring table, one
        // with the tag gets the bare wrapper, and a banner never gets the table.
        if (standard == "valmo" && url.find("<html") != std::string::npos)
            content = url;
        else
        {
            const bool fullPage = interstitial && (standard == "html" || (standard == "mraid" && !includesMraidScript(url)));
            content = generateHtmlPage(url, fullPage);
        }
        webView->loadHTML(content);
    }
    if (params.count("storeId"))
        storeId = richMediaParam(params, "storeId");
}

bool RichMediaView::show(const std::string& name)
{
    placement = name;
    if (!webView || !ready || visible)
        return false;
    // With a limit of 2, shows happen at counts 0 and 1, and a count of 2 is refused.
    if (maxDisplayCount != 0 && displayCount >= maxDisplayCount)
        return false;
    visible = true;
    // The listener learns the banner's size before the view appears; onWebViewHidden() later
    // reports 0 by 0 to match.
    if (!interstitial && !placement.empty())
        listener->sizeChanged(this, width, height, placement);
    webView->show();
    shownTime = logging::nowMs();
    listener->stateChanged(this, Ads::SHOWN, placement);
    ++displayCount;
    if (track && !placement.empty())
        listener->adDisplayed(this, "", placement);
    return true;
}

bool RichMediaView::hide(const std::string& name)
{
    placement = name;
    // An interstitial that isn't an image can't be hidden from here; the call only updates the
    // placement.
    if (interstitial && contentType != "image")
        return false;
    // The visible flag stays set until onWebViewHidden() clears it. Hiding an ad that isn't on
    // screen still returns true.
    if (webView && visible)
        webView->hide(true);
    return true;
}

void RichMediaView::reset()
{
    content.clear();
    contentType.clear();
    webView.reset();
    loading = false;
    ready = false;
    displayCount = 0;
}

void RichMediaView::onWebViewPageLoaded(WebView&, bool ok)
{
    // One load gives at most one result: a page finishing later in the same view, with no load()
    // pending, is ignored.
    if (!loading)
        return;
    logInternalTag(logging::kDebug, kRichMediaTag, "%s", ok ? "Loaded" : "Failed to load");
    loading = false;
    ready = ok;
    // A page that finishes while the ad is on screen becomes ready without a READY report.
    if (!ok)
        reportState(Ads::FAILED);
    else if (!visible)
        reportState(Ads::READY);
}

void RichMediaView::onWebViewLinkClicked(WebView&, const std::string& url)
{
    if (url.empty())
        return;
    if (track && !placement.empty())
        listener->linkClicked(this, "", placement);
    // A store link needs both a storeId from load() and an address containing "itunes.apple."; the
    // listener then gets the id instead of the URL, and an interstitial isn't hidden first.
    const bool storeLink = !storeId.empty() && url.find("itunes.apple.") != std::string::npos;
    if (!storeLink && interstitial && webView)
        webView->hide(false);
    if (storeLink)
        listener->openAppStoreRequested(storeId);
    else if (!placement.empty())
        listener->openUrlRequested(this, url, linkEmbeddable, placement);
}

// The page names its own event and id here, while show() and link clicks report an empty id. Other
// types are ignored.
void RichMediaView::onValmoTrackEvent(WebView&, const std::string& type, const std::string& id)
{
    if (type == "impression")
    {
        if (!placement.empty())
            listener->adDisplayed(this, id, placement);
    }
    else if (type == "click")
    {
        if (!placement.empty())
            listener->linkClicked(this, id, placement);
    }
    else if (type == "custom")
        lang::analytics::log(id, {{"placement", placement}});
}

void RichMediaView::onVideoEnded(WebView&, const std::string& videoId, float percentCompleted)
{
    // Rounds to the nearest whole percent, halves away from zero: 99.5 becomes 100.
    const int percent = static_cast<int>(std::lround(percentCompleted));
    if (!placement.empty())
        listener->videoAdDisplayed(this, percent, videoId, placement);
    shownTime = logging::nowMs();
    // Returns the listener to SHOWN after the EXPANDED that onVideoStarted() reported, with
    // shownTime restarted at the video's end.
    listener->stateChanged(this, Ads::SHOWN, placement);
}

void RichMediaView::onVideoStarted(WebView&)
{
    listener->stateChanged(this, Ads::EXPANDED, placement);
}

void RichMediaView::onAppStoreOpened(WebView&, const std::string& id)
{
    listener->openAppStoreRequested(id);
}

void RichMediaView::onWebViewExpanded(WebView&)
{
    if (visible)
        listener->stateChanged(this, Ads::EXPANDED, placement);
}

void RichMediaView::onWebViewCollapsed(WebView&)
{
    // Collapsing counts as a request to hide, under the same placement, so hide()'s exception for
    // interstitials applies here too.
    hide(placement);
}

void RichMediaView::onWebViewHidden(WebView&)
{
    // With a limit of 2, the first hide finds a count of 1 and keeps the page for another show;
    // the second finds 2 and drops it, so show() refuses until the next load().
    if (maxDisplayCount >= 1 && displayCount == maxDisplayCount)
        reset();
    visible = false;
    if (!interstitial && !placement.empty())
        listener->sizeChanged(this, 0, 0, placement);
    // Reported last, when visible is already false, so a show() made in answer isn't refused as
    // already on screen.
    reportState(Ads::HIDDEN);
}
}
