/*
 * Keeps a record for each placement and takes it from registration to a loaded view. A new
 * placement is requested at once or, until the configuration is ready, put on a waiting list; one
 * request is out at a time and the others queue. The requester's events bring the answer back,
 * which replaces the record's view and parameters, arms a retry where needed and starts the next
 * queued request. Views with an ad id also go into a shared cache, so a later answer can name one
 * instead of loading it again.
 */
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/System.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/AdsImpl.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/AppStoreView.h"
#include "mln/ads/Config.h"
#include "mln/ads/View.h"
#include "mln/ads/ViewFactory.h"
#include "mln/core/Cloud.h"
#include "mln/core/ContentCache.h"
#include "mln/ads/AdsLogging.h"
#include "mln/core/Logging.h"

#include <cmath>
#include <exception>
#include <limits>

namespace mln
{
namespace
{
// An activate starts a new session only after more than this time in the background: 600000 ms is
// ten minutes.
constexpr int64_t kBackgroundRestartMs = 600000;
constexpr int64_t kConfigMaxAgeMs = 3600000;
// The wait when a failed answer names none.
constexpr int kFailedRetrySeconds = 60;

// The game's fractions can be anything: what no int holds saturates, and no number is 0.
int roundedPixels(float value)
{
    // Halves go away from zero: 2.5 becomes 3 and -106.5 becomes -107.
    const float rounded = std::roundf(value);
    // NaN compares false with both bounds below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(rounded))
        return 0;
    // The bound is 2^31, one past the largest int, because a float cannot hold 2147483647 exactly.
    if (rounded >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    // -2^31 is a valid int and exact as a float, so it passes this strict test and is cast.
    if (rounded < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

const char* requesterStateName(ads::AdRequester::State state)
{
    switch (state)
    {
    case ads::AdRequester::REQUESTING: return "REQUESTING";
    case ads::AdRequester::READY: return "READY";
    case ads::AdRequester::FAILED: return "FAILED";
    default: return "UNKNOWN";
    }
}
}

// The configuration gets the callback that later sends the requests of placements registered
// before it was ready.
Ads::Impl::Impl(std::shared_ptr<IdentitySessionBase> session)
    : AsyncServiceBase("Ads")
{
    m_config = std::make_shared<ads::Config>(session, *this, [this] { handleConfigReady(); });
    m_trackingSender = std::make_unique<ads::DefaultTrackingEventSender>(*this);
}

// The subscriptions go first because their handlers capture this. The aggregator's last counts are
// flushed while all members still exist.
Ads::Impl::~Impl()
{
    m_activateLink = nullptr;
    m_preSuspendLink = nullptr;
    onShutdown();
    m_aggregator.flush();
    stopHttp();
}

// Returns null for an unknown name and never adds a record, as operator[] would. The pointer stays
// valid while other placements are added, since a std::map does not move its nodes.
ads::Ad* Ads::Impl::find(const std::string& name)
{
    auto it = m_placements.find(name);
    return it != m_placements.end() ? &it->second : nullptr;
}

const ads::Ad* Ads::Impl::find(const std::string& name) const
{
    auto it = m_placements.find(name);
    return it != m_placements.end() ? &it->second : nullptr;
}

// Calls the game's handler only for a real change. The state is stored before the call, so a
// handler that asks getState already sees the new one.
void Ads::Impl::setState(ads::Ad& ad, const std::string& name, State state)
{
    if (ad.state == state)
        return;
    ad.state = state;
    if (m_stateChangedHandler)
        m_stateChangedHandler(name, state);
}

// Reads viewTypeName, so the caller must have set it from the current answer.
bool Ads::Impl::shouldSendAnalytics(const ads::Ad& ad)
{
    return ad.viewTypeName == "sdk" || ad.viewTypeName == "video" || ad.viewTypeName == "vast";
}

// The first registration of a name wins, whichever overload made it: a later call changes neither
// renderer nor geometry.
void Ads::Impl::addPlacement(const std::string& name)
{
    if (name.empty() || m_placements.count(name))
        return;
    ads::Ad& ad = createAd(name);
    tryDispatchAdRequest(ad, name);
}

void Ads::Impl::addPlacement(const std::string& name, const RendererHandler& renderer)
{
    if (name.empty() || m_placements.count(name))
        return;
    ads::Ad& ad = createAd(name);
    ad.renderer = renderer;
    tryDispatchAdRequest(ad, name);
}

void Ads::Impl::addPlacement(const std::string& name, int x, int y, int width, int height)
{
    if (name.empty() || m_placements.count(name))
        return;
    ads::Ad& ad = createAd(name);
    // The geometry must be in the record before the dispatch, which copies width and height out of
    // it.
    ad.x = x;
    ad.y = y;
    ad.width = width;
    ad.height = height;
    tryDispatchAdRequest(ad, name);
}

void Ads::Impl::tryDispatchAdRequest(ads::Ad& ad, const std::string& name)
{
    // Only the name waits; handleConfigReady looks the record up again.
    if (m_config->isReady())
        dispatchAdRequest(ad, name);
    else
        m_placementsAwaitingConfig.push_back(name);
}

// x and width are fractions of the screen's width, y and height of its height. On 1136 x 640
// pixels a width of 0.1 gives 113.6, stored as 114.
void Ads::Impl::addPlacementNormalized(const std::string& name, float x, float y, float width, float height)
{
    const float w = static_cast<float>(m_config->screenWidth());
    const float h = static_cast<float>(m_config->screenHeight());
    addPlacement(name, roundedPixels(w * x), roundedPixels(h * y), roundedPixels(w * width), roundedPixels(h * height));
}

void Ads::Impl::handleConfigReady()
{
    trackConversion();
    logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "Config ready");
    // Taken out of the member first, so a placement added during the loop cannot change the vector
    // being walked.
    const std::vector<std::string> waiting = std::move(m_placementsAwaitingConfig);
    m_placementsAwaitingConfig.clear();
    for (const std::string& name : waiting)
        dispatchAdRequest(m_placements.at(name), name);
}

void Ads::Impl::startSession()
{
    logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "Starting a session");
    // A restart comes from the activate handler itself; by then a session is started, so the links
    // are not replaced while one of their handlers runs.
    if (!m_config->isSessionStarted())
    {
        auto& processor = lang::event::getGlobalEventProcessor();
        m_preSuspendLink = processor.doListen(Cloud::SIGNET_PRE_SUSPEND, [this] {
            m_suspendTime = ads::logging::nowMs();
            m_aggregator.flush();
        });
        m_activateLink = processor.doListen(Cloud::SIGNET_ACTIVATE, [this] {
            // -1 means no suspend was seen yet, so an activate without one starts nothing.
            if (m_suspendTime != -1 && ads::logging::nowMs() - m_suspendTime > kBackgroundRestartMs)
                startSession();
        });
    }
    m_config->startSession();
    refreshPlacements();
}

// A placement that is still requesting is left alone, since its answer is on the way. refresh only
// posts an event, so no record changes during the loop.
void Ads::Impl::refreshPlacements()
{
    for (auto& [name, ad] : m_placements)
    {
        const ads::AdRequester::State state = ad.requester->state();
        if (state == ads::AdRequester::FAILED || (state == ads::AdRequester::READY && ads::logging::nowMs() - ad.configReceivedTime > kConfigMaxAgeMs))
            refresh(name);
    }
}

void Ads::Impl::refresh(const std::string& name)
{
    // The checks run when the event does, not when it is posted: by then the placement may be
    // requesting or its view loading, and the refresh is dropped.
    postEvent([this, name] {
        ads::Ad* ad = find(name);
        if (ad == nullptr || ad->requester->state() == ads::AdRequester::REQUESTING || (ad->view && ad->view->isLoading()))
            return;
        // attemptFetch needs fetchRequested to act at all and refreshPending to replace an
        // existing view. If a visible view blocks it, both flags stay set for a later attempt.
        ad->refreshPending = true;
        ad->fetchRequested = true;
        attemptFetch(name);
    });
}

void Ads::Impl::refreshNativePlacement(const std::string& name)
{
    const ads::Ad* ad = find(name);
    if (ad == nullptr)
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "refresh() called for an unknown placement");
    else if (!ad->renderer)
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "refresh() called for a placement w/o a renderer");
    else
        refresh(name);
}

// An unknown name reads FAILED, just like a new placement without an ad; only the log tells them
// apart.
Ads::State Ads::Impl::getState(const std::string& name) const
{
    const ads::Ad* ad = find(name);
    if (ad == nullptr)
    {
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "getState() called for an unknown placement");
        return FAILED;
    }
    return ad->state;
}

void Ads::Impl::setTargetingParams(const Params& params)
{
    m_config->setTargetingParams(params);
}

void Ads::Impl::setTargetingParams(const std::string& name, const Params& params)
{
    if (!name.empty())
        m_config->setTargetingParams(name, params);
}

void Ads::Impl::setTrackingParams(const std::string& name, const Params& params)
{
    if (ads::Ad* ad = find(name))
        ad->requester->setTrackingParams(params);
}

// Builds the record and ties its requester and timer to the manager. The handlers work by name and
// look the record up again. Callers must rule out an existing name, because state, requester and
// links would be overwritten.
ads::Ad& Ads::Impl::createAd(const std::string& name)
{
    ads::Ad& ad = m_placements.try_emplace(name).first->second;
    // Set directly, not through setState, so the game hears nothing for a placement it is just
    // adding.
    ad.state = FAILED;
    ad.requester = std::make_shared<ads::AdRequester>(name, m_config, *this);
    auto& processor = lang::event::getGlobalEventProcessor();
    ad.stateLink = processor.doListen(ad.requester->stateChangedEvent,
        [this](const std::string& placement, ads::AdRequester::State state, const Params& params) {
            adRequesterStateChanged(placement, state, params);
        });
    ad.resultLink = processor.doListen(ad.requester->trackingResultEvent,
        [this](const std::string& placement, const std::string& path, bool success, int unseenAds) {
            trackRequestResult(placement, path, success, unseenAds);
        });
    ad.fetchTimer.setHandler([this, name] {
        if (ads::Ad* record = find(name))
        {
            record->fetchRequested = true;
            attemptFetch(name);
        }
    });
    return ad;
}

// Takes the single request slot or queues. With A, B and C added together, A is sent, A's answer
// sends B, and B's answer sends C.
void Ads::Impl::dispatchAdRequest(ads::Ad& ad, const std::string& name)
{
    trackConversion();
    if (!m_fetchInFlight)
    {
        m_fetchInFlight = true;
        ad.requester->fetch(ad.width, ad.height, ad.usePassback, ad.previousShown, getCachedAdIds(name));
        return;
    }
    // Size and passback flags are frozen here, but the cached ids are read when the request is
    // sent, as views may come and go meanwhile.
    m_pendingFetches.push_back({name, ad.width, ad.height, ad.usePassback, ad.previousShown, ad.requester});
}

void Ads::Impl::drainQueue()
{
    m_fetchInFlight = false;
    if (m_pendingFetches.empty())
        return;
    // Copied and popped before the fetch, so the queue is already in order if the fetch leads back
    // into the manager.
    PendingFetch front = m_pendingFetches.front();
    m_pendingFetches.pop_front();
    m_fetchInFlight = true;
    front.requester->fetch(front.width, front.height, front.usePassback, front.previousShown, getCachedAdIds(front.name));
}

void Ads::Impl::attemptFetch(const std::string& name)
{
    ads::Ad* ad = find(name);
    if (ad == nullptr || !ad->fetchRequested)
        return;
    // A visible view is never replaced, and a hidden one only when a refresh is due.
    if (ad->view && (ad->view->isVisible() || !ad->refreshPending))
        return;
    ad->fetchTimer.cancel();
    setState(*ad, name, FAILED);
    dispatchAdRequest(*ad, name);
}

std::vector<std::string> Ads::Impl::getCachedAdIds(const std::string& name)
{
    std::vector<std::string> ids;
    if (!ads::utils::startsWith(name, "RewardVideo"))
        return ids;
    for (const auto& [id, view] : m_cachedViews)
    {
        const auto value = [&](const char* key) {
            auto it = view->params.find(key);
            return it != view->params.end() ? it->second : std::string();
        };
        const bool otherInterstitial = value("type") == "otherSDK" && value("adType") == "interstitial";
        const bool video = value("contentType") == "video" || value("contentType") == "vast";
        // A view on screen is in use and is not offered for another show.
        if (!view->isVisible() && (otherInterstitial || video))
            ids.push_back(id);
    }
    return ids;
}

// The reset at the top applies to every reported state. READY and FAILED both end in drainQueue;
// without it the request slot would stay taken and queued placements would never be sent.
void Ads::Impl::adRequesterStateChanged(const std::string& name, ads::AdRequester::State state, const Params& params)
{
    logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "%s changed state to %s", name.c_str(), requesterStateName(state));
    ads::Ad* record = find(name);
    if (record == nullptr)
        return;
    ads::Ad& ad = *record;
    // Drops only the record's reference: a view that is also in the cache lives on.
    ad.view.reset();
    ad.params = params;
    ad.unseenAdCount = 0;
    ad.previousShown = false;
    ad.impressionLinks.clear();
    ad.clickLinks.clear();
    if (state == ads::AdRequester::READY)
    {
        const bool isCached = ad.param("type") == "cached";
        const std::string adId = ad.param("adId");
        auto cachedEntry = isCached ? m_cachedViews.find(adId) : m_cachedViews.end();
        std::shared_ptr<ads::View> cached = cachedEntry != m_cachedViews.end() ? cachedEntry->second : nullptr;
        if (cached)
        {
            auto passback = cached->params.find("passback");
            ad.requester->setNextPassback(passback != cached->params.end() ? passback->second : std::string());
            // insert keeps what the new answer already has, so its values win over the cached
            // view's.
            for (const auto& entry : cached->params)
                ad.params.insert(entry);
            auto type = cached->params.find("type");
            // The exception to that rule: the answer's own type is only "cached", while the code
            // below needs the ad's real type.
            ad.params["type"] = type != cached->params.end() ? type->second : std::string();
        }
        const std::string sdk = getConfigSdkName(ad.params);
        // Another network voids the running count, so setConfigCounter starts from the new cap.
        if (sdk != ad.sdkName)
            ad.configCounterMax = ad.configCounter = 0;
        ad.sdkName = sdk;
        ad.adSource = !sdk.empty() ? sdk : ad.param("from");
        if (ad.adSource.empty())
            ad.adSource = "unknown";
        // Worked out after the merge, so a cached ad gets its real kind.
        ad.viewTypeName = ads::viewType(ad);
        if (shouldSendAnalytics(ad))
            m_aggregator.onConfigReceived(ad.adSource, ad.viewTypeName);
        if (!isCached)
            ad.view = ads::createView(*this, name, this, ad, m_config, contentCache());
        else
            ad.view = cached;
        if (!ad.view && !isCached)
        {
            ad.configCounterMax = ad.configCounter = 0;
            setState(ad, name, FAILED);
        }
        else if (!ad.view)
        {
            logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "%s was not found as cached ad .. fetching again", name.c_str());
            // The cache no longer has the named ad. The next request, a second later, offers the
            // ids cached by then.
            ad.fetchTimer.start(1);
        }
        else
        {
            setConfigCounter(ad, ad.params);
            ad.refreshPending = false;
            ad.fetchRequested = false;
            if (!isCached)
            {
                if (shouldSendAnalytics(ad))
                    m_aggregator.onRequested(ad.adSource, ad.viewTypeName);
                ad.view->params = ad.params;
                if (!adId.empty())
                {
                    logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "add cache view with id %s", adId.c_str());
                    // Cached before the load, so a report made from within load already finds the
                    // entry.
                    m_cachedViews[adId] = ad.view;
                }
                ad.view->load(ad.params);
            }
            else if (ad.view->isReady())
                setViewStateReady(ad, name);
        }
        // Comes after the merge, so a cached ad's links are read too.
        parse3rdPartyTrackingLinks(ad);
        ad.configReceivedTime = ads::logging::nowMs();
        drainQueue();
    }
    else if (state == ads::AdRequester::FAILED)
    {
        const int seconds = params.count("nextAvailableSeconds") ? ads::utils::stringToInt(params.at("nextAvailableSeconds")) : kFailedRetrySeconds;
        // Without a timer the placement stays failed until a session start or an explicit refresh.
        if (seconds > 0)
            ad.fetchTimer.start(seconds);
        setState(ad, name, FAILED);
        drainQueue();
    }
}

std::string Ads::Impl::readSdkName(const std::string& sdkConfig)
{
    const util::JSON root = util::toJSON(sdkConfig);
    const util::JSON::array_t& entries = root.asArray();
    if (entries.empty())
        return std::string();
    // Rejects a first entry such as a number as unusable text instead of treating it as an object
    // without a name.
    entries.front().checkType(util::JSON::TYPE_OBJECT);
    if (!entries.front().has("sdk"))
        return std::string();
    return entries.front().getString("sdk");
}

// Missing and unusable text both give an empty name, so a bad sdkConfig does not stop the answer;
// its source then falls back to "from".
std::string Ads::Impl::getConfigSdkName(const Params& params) const
{
    auto config = params.find("sdkConfig");
    if (config == params.end())
        return std::string();
    try
    {
        return readSdkName(config->second);
    }
    catch (const std::exception& e)
    {
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "Error parsing sdkConfig: %s", e.what());
        return std::string();
    }
}

void Ads::Impl::setConfigCounter(ads::Ad& ad, const Params& params)
{
    auto counter = params.find("configCounter");
    if (counter != params.end())
    {
        const int max = ads::utils::stringToInt(counter->second);
        ad.configCounterMax = max;
        if (max > 0)
        {
            // With a cap of 3, a running count of 5 drops to 3, 2 stays 2, and 0 is refilled to 3.
            if (ad.configCounter <= 0 || max < ad.configCounter)
                ad.configCounter = max;
            logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "max config ads: %d, counter: %d", max, ad.configCounter);
            return;
        }
    }
    ad.configCounterMax = ad.configCounter = 0;
}

// The timer's handler sets fetchRequested only, so a record that holds a view needs refreshPending
// set by the caller.
void Ads::Impl::startRefreshTimer(ads::Ad& ad)
{
    auto next = ad.params.find("nextAvailableSeconds");
    if (next == ad.params.end())
        return;
    const int seconds = ads::utils::stringToInt(next->second);
    if (seconds > 0)
        ad.fetchTimer.start(seconds);
}

std::shared_ptr<ContentCache> Ads::Impl::contentCache()
{
    if (!m_contentCache)
    {
        m_contentCache = std::make_shared<ContentCache>(*this, "valmoAdsCache", 10485760);
        const std::string agent = ads::AdRequester::userAgent();
        if (!agent.empty())
            m_contentCache->setHttpHeaders({agent});
    }
    return m_contentCache;
}

// Finds the entry by comparing pointers and never reads through view.
void Ads::Impl::removeViewFromCache(const ads::View* view)
{
    for (auto it = m_cachedViews.begin(); it != m_cachedViews.end(); ++it)
    {
        if (it->second.get() == view)
        {
            logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "remove view with id %s", it->first.c_str());
            // The view is usually inside its own report here: when the cache held its last
            // reference, it goes once that report has returned (or with the manager).
            if (m_retiredViews.empty())
                postEvent([this] { m_retiredViews.clear(); });
            // The clearing event is posted only for the first view in the list; later ones leave
            // in the same batch. Moving the reference before the erase keeps the view alive
            // throughout.
            m_retiredViews.push_back(std::move(it->second));
            m_cachedViews.erase(it);
            return;
        }
    }
}
}
