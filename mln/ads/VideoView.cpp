/*
 * Turns ad parameters into a playable video and reports its life to the view's listener. A load
 * has two halves, the video file and the optional end card, which finish in either order and meet
 * in checkReady, where the loading flag lets one result through. After that show plays the video,
 * and the player's callbacks become listener calls for tracking, clicks and the end of the ad.
 * Most of those calls need the placement name that show or hide stored last.
 */
#include "mln/ads/VideoView.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/System.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/AdsError.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/RichMediaView.h"
#include "mln/core/ContentCache.h"
#include "mln/core/Logging.h"

#include <cmath>

namespace mln::ads
{
namespace
{
const char* const kVideoTag = "Ads/VideoView";

bool isValue(const View::Params& params, const char* key, const char* value)
{
    auto found = params.find(key);
    return found != params.end() && found->second == value;
}

// A missing key and an empty value look the same here, so callers that must tell them apart test
// params.count first.
std::string videoParam(const View::Params& params, const char* key)
{
    auto found = params.find(key);
    return found == params.end() ? std::string() : found->second;
}

int64_t videoNow()
{
    return static_cast<int64_t>(lang::System::currentTimeMillis());
}
}

std::map<std::string, std::string> VideoView::kVideoTypeExtensions;

VideoView::VideoView(ViewListener* listener, std::shared_ptr<ContentCache> contentCache, core::AsyncServiceBase& service)
    : View(listener, &VideoView::canHandle)
    , contentCache(std::move(contentCache))
    , service(service)
{
    auto& processor = lang::event::getGlobalEventProcessor();
    // The constructor parameter of the same name has already been moved from, so the member must
    // be named through this.
    cacheLink = processor.doListen(this->contentCache->downloadedEvent, [this](const std::string& url, bool success) { cacheReady(url, success); });
    vastLink = processor.doListen(vastResolved, [this](const Params& params, const Entries& entries, const std::string& mediaUrl,
                                                    const std::string& clickThrough) { onVastResolved(params, entries, mediaUrl, clickThrough); });
}

bool VideoView::canHandle(const Params& params)
{
    return isValue(params, "type", "ad") && isValue(params, "adType", "interstitial") &&
           (isValue(params, "contentType", "video") || isValue(params, "contentType", "vast"));
}

void VideoView::load(const Params& params)
{
    loadStartTime = videoNow();
    // The player is made on the first load and kept for later ones, with this view as its
    // listener.
    if (!player)
    {
        player = std::make_unique<VideoPlayer>();
        player->setListener(this);
    }
    auto content = params.find("content");
    if (!player->isAvailable() || content == params.end())
        return;
    isVast = isValue(params, "contentType", "vast");
    if (isVast && kVideoTypeExtensions.empty())
        kVideoTypeExtensions = {{"video/mp4", "mp4"}, {"video/m4v", "m4v"}, {"video/quicktime", "mov"}, {"video/3gpp", "3gp"}};
    linkEmbeddable = isValue(params, "linkEmbeddable", "true");
    displayCount = 0;
    // Zero means no limit: show skips its count check, and onVideoEnded never finds the count
    // equal to it after a showing.
    maxDisplayCount = 0;
    if (params.count("adDisplayTimes"))
        maxDisplayCount = utils::stringToInt(videoParam(params, "adDisplayTimes"));
    if (params.count("storeId"))
        storeId = videoParam(params, "storeId");
    if (isVast)
    {
        processVast(params, content->second);
        return;
    }
    videoUrl = content->second;
    clickLink = videoParam(params, "link");
    // A missing key counts as cacheable; a value other than "true" makes show play the address
    // directly.
    cacheable = !params.count("cacheable") || isValue(params, "cacheable", "true");
    if (params.count("trackingLinks"))
    {
        // {"Error": ["u1", "u2"]} becomes two entries under "Error". A parse error is only logged:
        // the load goes on, and links added before the bad entry stay.
        try
        {
            const util::JSON links = util::toJSON(videoParam(params, "trackingLinks"));
            links.checkType(util::JSON::TYPE_OBJECT);
            for (const auto& [name, urls] : links.asObject())
            {
                urls.checkType(util::JSON::TYPE_ARRAY);
                for (const auto& url : urls.asArray())
                    trackingLinks.emplace(name, url.asString());
            }
        }
        catch (const std::exception& e)
        {
            logInternalTag(1, kVideoTag, "Error parsing tracking links: %s", e.what());
        }
    }
    loadVideo(params, "");
}

void VideoView::loadVideo(const Params& params, const std::string& extension)
{
    logInternalTag(4, kVideoTag, "Loading %s", videoUrl.c_str());
    std::string properties = videoParam(params, "uiProperties");
    const bool rewardable = isValue(params, "rewardable", "true");
    // -1 stands for no percentage given, while an explicit 0 still counts as a setting and is
    // passed on.
    const int percentage = params.count("videoCompletePercentage") ? utils::stringToInt(videoParam(params, "videoCompletePercentage")) : -1;
    // With a link, no reward and no percentage, uiProperties reaches the player exactly as
    // received. Otherwise the three keys are written over it; if it isn't a JSON object, the text
    // goes on unchanged.
    if (percentage >= 0 || rewardable || clickLink.empty())
    {
        try
        {
            util::JSON json = util::toJSON(properties);
            json.checkType(util::JSON::TYPE_OBJECT);
            json["linkDisabled"] = clickLink.empty();
            json["rewardable"] = rewardable;
            json["videoCompletePercentage"] = percentage;
            properties = json.toString(false);
        }
        catch (const std::exception& e)
        {
            logInternalTag(1, kVideoTag, "Error parsing uiProperties: %s", e.what());
        }
    }
    player->setUIMode(VideoPlayer::UI_OVERLAY, properties);
    if (params.count("landingPage"))
        endCard = videoParam(params, "landingPage");
    // Without an end card this half of the load is done at once. It is set before loadEndCard so
    // that an answer from the player isn't overwritten.
    endCardReady = endCard.empty();
    if (!endCard.empty())
    {
        const std::string standard = videoParam(params, "richMediaStandard");
        if (standard == "mraid")
            endCard = RichMediaView::generateHtmlPage(endCard, false);
        player->loadEndCard(endCard, standard);
    }
    // Must be set before the steps below, because cacheReady and checkReady both ignore calls
    // while it is false.
    loading = true;
    // The address comes from the ad server or a wrapper chain's servers: the player opens no
    // local file or other kind of address for it; that fails as a download would.
    if (!utils::isWebLink(videoUrl))
    {
        logInternalTag(1, kVideoTag, "Refused video address of another scheme: %s", videoUrl.c_str());
        cacheReady(videoUrl, false);
        return;
    }
    if (!cacheable)
    {
        // There is nothing to download, so this half is done; with an end card still pending,
        // READY waits for onEndCardReady.
        ready = true;
        checkReady(false);
    }
    else
        contentCache->request(videoUrl, extension);
}

void VideoView::cacheReady(const std::string& url, bool success)
{
    // The cache announces downloads by address, so those for other addresses, and late ones after
    // reset or a finished load, are dropped here.
    if (!loading || url != videoUrl)
        return;
    if (!success && player)
        onVideoTrackEvent(*player, "Error");
    ready = success;
    checkReady(!success);
}

void VideoView::onEndCardReady(VideoPlayer&, bool ok)
{
    endCardReady = ok;
    checkReady(!ok);
}

// Ends a load once. The first failure closes it, so if the video fails and the end card then fails
// too, the listener hears of one failure; success needs both halves, whichever comes last.
void VideoView::checkReady(bool failed)
{
    if (!loading)
        return;
    if (failed)
    {
        loading = false;
        reportLoadingFailed(LOADING_FAILED);
        reportState(Ads::FAILED);
    }
    else if (ready && endCardReady)
    {
        loading = false;
        reportState(Ads::READY);
    }
}

void VideoView::reportLoadingFailed(int code)
{
    loadEndTime = videoNow();
    if (listener)
        listener->loadingFailed(this, code, errorAsString(code));
}

// Returns false without starting playback if a half isn't ready, the ad is already visible or the
// limit is used up. With a limit of 2, the third call is refused.
bool VideoView::show(const std::string& name)
{
    placement = name;
    if (!player || !ready || !endCardReady || visible || (maxDisplayCount != 0 && displayCount >= maxDisplayCount))
        return false;
    const std::string file = cacheable ? contentCache->get(videoUrl) : videoUrl;
    // endCardReady stays true, so the new download alone brings back READY, and the caller has to
    // call show again after it.
    if (file.empty())
    {
        // The cached file has gone: fetch it again and become ready once more.
        loading = true;
        ready = false;
        contentCache->request(videoUrl, "");
        return false;
    }
    visible = true;
    player->load(file);
    player->show();
    reportState(Ads::SHOWN);
    ++displayCount;
    return true;
}

bool VideoView::hide(const std::string& name)
{
    placement = name;
    // hideAllowed is true only during the openUrlRequested call in onCustomControlClicked, so a
    // hide at another time returns false and leaves the video playing.
    if (!player || !visible || !hideAllowed)
        return false;
    visible = false;
    player->hide();
    reportState(Ads::HIDDEN);
    return true;
}

void VideoView::reset()
{
    // Has to run before ready is cleared, since that flag tells whether there is a finished
    // download to discard.
    if (ready && cacheable && !videoUrl.empty())
        contentCache->discard(videoUrl);
    loading = false;
    ready = false;
    endCardReady = false;
    trackingLinks.clear();
    endCard.clear();
}

void VideoView::onVideoEnded(VideoPlayer&, bool failed, float percent)
{
    logInternalTag(4, kVideoTag, "onVideoEnded: failed=%s completed=%.2f%%", failed ? "yes" : "no", percent);
    if (!placement.empty() && listener)
        listener->videoAdDisplayed(this, static_cast<int>(std::lround(percent)), "", placement);
    // Each showing adds one in show, so with a limit of 2 the second ending resets the view. This
    // comes before HIDDEN is reported, so a listener that loads again on HIDDEN doesn't have its
    // new load wiped.
    if (displayCount == maxDisplayCount)
        reset();
    if (visible)
    {
        visible = false;
        reportState(Ads::HIDDEN);
    }
}

void VideoView::onVideoTrackEvent(VideoPlayer&, const std::string& event)
{
    if (trackingLinks.empty())
        return;
    logInternalTag(4, kVideoTag, "VAST tracking event: %s", event.c_str());
    // The map holds several addresses per event name, and each non-empty one is reported
    // separately.
    auto [first, last] = trackingLinks.equal_range(event);
    for (auto it = first; it != last; ++it)
    {
        if (!it->second.empty() && !placement.empty() && listener)
            listener->track3rdParty(this, it->second, placement);
    }
}

void VideoView::onCustomControlClicked(VideoPlayer& player, const std::string& control, float percent)
{
    logInternalTag(4, kVideoTag, "onCustomControlClicked: control=%s completed=%.2f%%", control.c_str(), percent);
    if (control != "link")
        return;
    // Click tracking and the click report go out before the link is opened, while the ad is still
    // in place.
    onVideoTrackEvent(player, "ClickTracking");
    if (!placement.empty() && listener)
        listener->linkClickedVideo(this, static_cast<int>(std::lround(percent)), "", placement);
    // Opening the link may hide the ad; only then is hide allowed.
    hideAllowed = true;
    if (!placement.empty() && listener)
        listener->openUrlRequested(this, clickLink, linkEmbeddable, placement);
    // Permission ends when the listener returns, so a hide it postpones until later is refused.
    hideAllowed = false;
}

void VideoView::onEndCardClick(VideoPlayer& player, const std::string& url)
{
    onVideoTrackEvent(player, "companionClickTracking");
    // With a store id set, an App Store address goes to the listener as that id instead of the
    // address, and this path needs no placement. Other addresses open as ordinary links and do
    // need one.
    if (!storeId.empty() && url.find("itunes.apple.") != std::string::npos)
    {
        if (listener)
            listener->openAppStoreRequested(storeId);
    }
    else if (!placement.empty() && listener)
        listener->openUrlRequested(this, url, linkEmbeddable, placement);
}

void VideoView::onEndCardTrackEvent(VideoPlayer&, const std::string& event, const std::string& eventId)
{
    if (placement.empty() || !listener)
        return;
    // Only these two events are passed on, an impression as adDisplayed and a click as
    // linkClicked; other names are ignored.
    if (event == "impression")
        listener->adDisplayed(this, eventId, placement);
    else if (event == "click")
        listener->linkClicked(this, eventId, placement);
}
}
