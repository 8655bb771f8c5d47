/*
 * Handles what follows once an ad is on screen: impressions, clicks, rewards, opened addresses and
 * the conversion report. View callbacks and the public calls find the placement by name, then
 * report to the ad server through its requester and to third parties through m_trackingSender.
 * Results of tracking calls arrive in trackRequestResult(), which settles pending rewards and
 * passes on the unseen count. Clicked addresses go through handleUrl(), where the game's action
 * handlers come before the launcher.
 */
#include "Tessel/lang/Analytics.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/pf/Launcher.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/ads/AdsImpl.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/AppStoreView.h"
#include "mln/ads/Config.h"
#include "mln/core/Exception.h"
#include "mln/ads/AdsLogging.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"

#include <exception>

namespace mln
{
namespace
{
constexpr const char* kConversionTag = "Ads/ConversionTracking";
// Marks an address meant for the action handlers; an optional target to open follows the action
// after a semicolon.
constexpr const char* kActionPrefix = "valmo://";
// Applies when the ad brings no "videoCompletePercentage" of its own.
constexpr int kDefaultVideoCompletePercentage = 96;

bool isRichMedia(const ads::Ad& ad)
{
    const std::string type = ad.param("contentType");
    return type == "rich-media" || type == "inline-rich-media";
}

// Adds to the list without clearing it. A missing key adds nothing, and a link that is not a web
// link is dropped while the rest are kept.
void appendStrings(const util::JSON& root, const char* key, std::vector<std::string>& links)
{
    if (!root.has(key))
        return;
    for (const util::JSON& link : root.getArray(key))
    {
        const std::string& url = link.asString();
        if (ads::utils::isWebLink(url))
            links.push_back(url);
        else
            logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "Dropped tracking link of another scheme: %s", url.c_str());
    }
}
}

void Ads::Impl::adDisplayed(ads::View*, const std::string& adId, const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return;
    // The id from the view wins; the ad's own parameter is the fallback.
    const std::string id = !adId.empty() ? adId : ad->param("adId");
    std::shared_ptr<ads::AdRequester> requester = ad->requester;
    const int unseen = ad->unseenAdCount;
    // Captures copies, so a deferred impression still reports this ad's id and count, and keeps
    // the requester alive, even if the placement has moved on to another ad.
    auto impression = [requester, id, unseen] { requester->sendImpressionImage(id, unseen); };
    // Third-party links are called at once, also when the impression for the ad server is deferred
    // below.
    send3rdPartyImpressionTracking(placement);
    // A rewardable rich-media ad counts once it is closed.
    if (ad->param("rewardable") == "true" && isRichMedia(*ad))
        ad->deferredImpression = impression;
    else
        impression();
}

void Ads::Impl::videoAdDisplayed(ads::View*, int percent, const std::string& id, const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return;
    ad->requester->sendImpressionVideo(!id.empty() ? id : ad->param("adId"), percent);
    if (ad->param("rewardable") != "true")
        return;
    const std::string threshold = ad->param("videoCompletePercentage");
    // With the default of 96, a report of 95 is not completed and 96 is; an ad that sends "80" is
    // completed from 80 on. A negative percentage counts as completed.
    const int required = threshold.empty() ? kDefaultVideoCompletePercentage : ads::utils::stringToInt(threshold);
    const bool completed = percent < 0 || percent >= required;
    // Remembers that the server still has to answer for this view; trackRequestResult() turns the
    // flag into CONFIRMED or NOT_CONFIRMED.
    ad->rewardPending = completed;
    signalRewardResult(ad->requester->placement(), completed ? COMPLETED : NOT_COMPLETED);
}

void Ads::Impl::linkClicked(ads::View*, const std::string& linkId, const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return;
    ad->requester->sendClickImage(!linkId.empty() ? linkId : ad->param("linkId"));
    send3rdPartyClickTracking(ad->requester->placement());
}

void Ads::Impl::linkClickedVideo(ads::View*, int percent, const std::string& linkId, const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return;
    // No third-party click links are called here, unlike in linkClicked();
    // parse3rdPartyTrackingLinks() reads none for "video" content.
    ad->requester->sendClickVideo(!linkId.empty() ? linkId : ad->param("linkId"), percent);
}

void Ads::Impl::track3rdParty(ads::View*, const std::string& url, const std::string&)
{
    m_trackingSender->track3rdParty(url);
}

void Ads::Impl::openUrlRequested(ads::View*, const std::string& url, bool, const std::string& placement)
{
    handleUrl(placement, url);
}

void Ads::Impl::openAppStoreRequested(const std::string& storeId)
{
    // An empty id leaves a page that is already open untouched.
    if (storeId.empty())
        return;
    // The page's close releases the page; the facade keeps itself alive through the call.
    m_appStoreView.reset();
    m_appStoreView = std::make_shared<ads::AppStoreView>([this] { m_appStoreView.reset(); });
    m_appStoreView->load(storeId);
}

void Ads::Impl::send3rdPartyImpressionTracking(const std::string& name)
{
    if (const ads::Ad* ad = find(name))
        for (const std::string& url : ad->impressionLinks)
            m_trackingSender->track3rdParty(url);
}

void Ads::Impl::send3rdPartyClickTracking(const std::string& name)
{
    if (const ads::Ad* ad = find(name))
        for (const std::string& url : ad->clickLinks)
            m_trackingSender->track3rdParty(url);
}

// Throws when the text is not a JSON object; parse3rdPartyTrackingLinks() catches that.
void Ads::Impl::readTrackingLinks(const std::string& text, std::vector<std::string>& impressions, std::vector<std::string>& clicks)
{
    const util::JSON root = util::toJSON(text);
    root.checkType(util::JSON::TYPE_OBJECT);
    appendStrings(root, "impression", impressions);
    appendStrings(root, "click", clicks);
}

void Ads::Impl::parse3rdPartyTrackingLinks(ads::Ad& ad) const
{
    // Video ads are skipped even when they carry the parameter.
    if (ad.param("contentType") == "video" || !ad.hasParam("trackingLinks"))
        return;
    try
    {
        readTrackingLinks(ad.param("trackingLinks"), ad.impressionLinks, ad.clickLinks);
    }
    catch (const std::exception& e)
    {
        // The error ends here, so an ad with bad tracking links can still be used. Links read
        // before the error stay in its lists.
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "Error parsing tracking links: %s", e.what());
    }
}

void Ads::Impl::trackEvent(const std::string& name, EventType type, const std::string& id)
{
    ads::Ad* ad = find(name);
    if (ad == nullptr)
    {
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "trackEvent() called for an unknown placement");
        return;
    }
    // Handled before the renderer check, so availability can be logged for placements with and
    // without a renderer.
    if (type == PLACEMENT_UNAVAILABLE || type == PLACEMENT_AVAILABLE)
    {
        lang::analytics::log(type == PLACEMENT_AVAILABLE ? "ads_placement_available" : "ads_placement_unavailable", {{"placement", name}});
        return;
    }
    if (!ad->renderer)
    {
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "trackEvent() called for a placement w/o a renderer");
        return;
    }
    if (type == CLICK)
    {
        ad->requester->sendClickImage(!id.empty() ? id : ad->param("linkId"));
        for (const std::string& url : ad->clickLinks)
            m_trackingSender->track3rdParty(url);
    }
    else if (type == IMPRESSION)
    {
        ad->requester->sendImpressionImage(!id.empty() ? id : ad->param("adId"), ad->unseenAdCount);
        for (const std::string& url : ad->impressionLinks)
            m_trackingSender->track3rdParty(url);
        // Repeated impressions are still reported, but while the flag is set they do not start the
        // refresh timer again.
        if (!ad->refreshPending)
        {
            ad->refreshPending = true;
            startRefreshTimer(*ad);
        }
    }
}

void Ads::Impl::handleClick(const std::string& name)
{
    const ads::Ad* ad = find(name);
    if (ad == nullptr)
    {
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "handleClick() called for an unknown placement");
        return;
    }
    if (!ad->renderer)
    {
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "handleClick() called for a placement w/o a renderer");
        return;
    }
    // A copy, because handleUrl() may run the game's handlers and hide the placement. The ad
    // pointer is not used after that call; trackEvent() looks the placement up anew.
    const std::string link = ad->param("link");
    if (link.empty())
        return;
    handleUrl(name, link);
    trackEvent(name, CLICK, std::string());
}

void Ads::Impl::handleUrl(const std::string& name, const std::string& url)
{
    if (!ads::utils::startsWith(url, kActionPrefix))
    {
        openUrl(url);
        return;
    }
    const std::string rest = url.substr(std::char_traits<char>::length(kActionPrefix));
    const size_t separator = rest.find(';');
    const std::string action = separator == std::string::npos ? rest : rest.substr(0, separator);
    const std::string target = separator == std::string::npos ? std::string() : rest.substr(separator + 1);
    if (!action.empty() && invokeAction(name, action))
        hide(name);
    else
        openUrl(target);
}

// Asks the handlers in the order of registration and stops at the first that returns true, so
// later ones do not see that action.
bool Ads::Impl::invokeAction(const std::string& name, const std::string& action)
{
    if (name.empty())
        return false;
    for (const ActionInvokedHandler& handler : m_actionInvokedHandlers)
    {
        if (handler(name, action))
            return true;
    }
    return false;
}

void Ads::Impl::openUrl(const std::string& url)
{
    if (!url.empty())
        pf::Launcher().openURL(url);
}

void Ads::Impl::trackRequestResult(const std::string& name, const std::string& path, bool success, int unseenAds)
{
    // Click results neither settle a reward nor update the unseen count.
    if (path == "track/link")
        return;
    ads::Ad* ad = find(name);
    if (ad == nullptr)
        return;
    // The first video or image result after a completed view settles the reward; clearing the flag
    // keeps later results from signalling it again.
    if (ad->rewardPending && (path == "track/video" || path == "track/image"))
    {
        signalRewardResult(name, success ? CONFIRMED : NOT_CONFIRMED);
        ad->rewardPending = false;
    }
    // -1 stands for an answer without a count and is skipped; 0 is a real count and is delivered.
    if (unseenAds >= 0 && m_newContentHandler)
    {
        ad->unseenAdCount = unseenAds;
        m_newContentHandler(name, unseenAds);
    }
}

void Ads::Impl::signalRewardResult(const std::string& name, RewardResult result)
{
    if (m_rewardResultHandler)
        m_rewardResultHandler(name, result, std::string());
}

// Reports the conversion until the server has accepted it once. m_conversionState is 0 while a try
// may start, 1 while a request is out and 2 when done, so calls made in states 1 and 2 return at
// once.
void Ads::Impl::trackConversion()
{
    if (m_conversionState.load() != 0)
        return;
    std::shared_ptr<IdentitySessionBase> session = m_config->id();
    if (!session)
    {
        logInternalTag(ads::logging::kError, kConversionTag, "%s", "Identity parameter cannot be null");
        throw Exception("Identity parameter cannot be null");
    }
    {
        util::RegistryAccessor registry(false);
        const util::JSON& root = registry.registry();
        // The types are checked level by level, so a missing or misshapen entry counts as not
        // tracked. The presence of the key is enough; its value is not read.
        if (root.getType() == util::JSON::TYPE_OBJECT && root.has("ads") && root["ads"].getType() == util::JSON::TYPE_OBJECT &&
            root["ads"].has("conversionTracked"))
        {
            logInternalTag(ads::logging::kDebug, kConversionTag, "Conversion already tracked, doing nothing");
            m_conversionState = 2;
            return;
        }
    }
    // The state is still 0 here, so a later call, made after the login, tries again.
    if (session->getAccountId().empty())
    {
        logInternalTag(ads::logging::kDebug, kConversionTag, "Session login not yet done, retrying later.");
        return;
    }
    // Set before posting: set afterwards, it could overwrite the 0 or 2 of a callback that had
    // already run.
    m_conversionState = 1;
    PlayRequest request(session->getParams(), "ads", "1.0", "track/download");
    FormData form;
    form.append("did", UniqueDeviceIdentifier::getIdentifier());
    const ads::Config::Params params = ads::Config::staticParams();
    if (!params.empty())
        form.append("cs", ads::paramsToJson(params));
    request.setFormBody(form);
    httpPost(
        session, request,
        [this](net::HttpResponse response) {
            if (response.status == 200)
            {
                {
                    // The registry entry is what later runs find, so it is written before the
                    // state says done. The block releases the accessor before the line is logged.
                    util::RegistryAccessor registry(true);
                    registry.registry()["ads"]["conversionTracked"] = true;
                }
                logInternalTag(ads::logging::kDebug, kConversionTag, "Conversion successfully tracked");
                m_conversionState = 2;
                return;
            }
            // Back to 0 before the line is logged: whoever reads the line may retry at once.
            m_conversionState = 0;
            logInternalTag(ads::logging::kWarning, kConversionTag, "Failed with status: %d", response.status);
        },
        [this](net::HttpError error) {
            // A transport error also returns to 0, which lets the next call try again.
            m_conversionState = 0;
            logInternalTag(ads::logging::kWarning, kConversionTag, "Failed: %s", error.message.c_str());
        });
}
}
