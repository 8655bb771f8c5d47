#pragma once

#include "Tessel/lang/Object.h"
#include "mln/ads/Ad.h"
#include "mln/ads/AdRequester.h"
#include "mln/ads/Ads.h"
#include "mln/ads/AnalyticsAggregator.h"
#include "mln/ads/TrackingEventSender.h"
#include "mln/ads/View.h"
#include "mln/core/AsyncServiceBase.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class ContentCache;
}

namespace mln::ads
{
class AppStoreView;
class Config;
}

namespace mln::testing
{
// Reaches the placement records in the manager's tests.
struct AdsManagerProbe;
}

namespace mln
{
// The ads manager behind the facade: one record and requester per placement, one ad request on
// the wire at a time, views cached by ad id, and the game's handlers. Runs on the thread that
// processes the framework's events, except the conversion report's HTTP handlers.
class Ads::Impl : public ads::ViewListener, public core::AsyncServiceBase
{
public:
    explicit Impl(std::shared_ptr<IdentitySessionBase> session);
    ~Impl();

    // Placements and session.
    void addPlacement(const std::string& name);
    void addPlacement(const std::string& name, const RendererHandler& renderer);
    void addPlacement(const std::string& name, int x, int y, int width, int height);
    void addPlacementNormalized(const std::string& name, float x, float y, float width, float height);
    void startSession();
    State getState(const std::string& name) const;
    void setTargetingParams(const Params& params);
    void setTargetingParams(const std::string& name, const Params& params);
    void setTrackingParams(const std::string& name, const Params& params);
    void refreshNativePlacement(const std::string& name);

    // Lifecycle.
    ads::Ad& createAd(const std::string& name);
    void dispatchAdRequest(ads::Ad& ad, const std::string& name);
    // Now when the configuration is ready, else once it is.
    void tryDispatchAdRequest(ads::Ad& ad, const std::string& name);
    void attemptFetch(const std::string& name);
    void adRequesterStateChanged(const std::string& name, ads::AdRequester::State state, const Params& params);
    std::vector<std::string> getCachedAdIds(const std::string& name);
    std::string getConfigSdkName(const Params& params) const;
    void setConfigCounter(ads::Ad& ad, const Params& params);
    void startRefreshTimer(ads::Ad& ad);
    std::shared_ptr<ContentCache> contentCache();
    void removeViewFromCache(const ads::View* view);

    // Showing and hiding.
    bool show(const std::string& name);
    bool canShow(ads::Ad& ad);
    bool startShow(ads::Ad& ad, const std::string& name);
    bool scheduleDisplayTimer(ads::Ad& ad, const std::string& name);
    void hide(const std::string& name);
    void setViewStateReady(ads::Ad& ad, const std::string& name);
    std::vector<std::string> viewPlacements(const ads::View* view) const;

    // Readers of the ad server's parameters; both throw std::exception for unusable text.
    // The "sdk" of an "sdkConfig" array's first object, empty when there is none.
    static std::string readSdkName(const std::string& sdkConfig);
    // Appends the "impression" and "click" URLs of a "trackingLinks" object.
    static void readTrackingLinks(const std::string& text, std::vector<std::string>& impressions, std::vector<std::string>& clicks);

    // Events, clicks and tracking.
    void trackEvent(const std::string& name, EventType type, const std::string& id);
    void handleClick(const std::string& name);
    void handleUrl(const std::string& name, const std::string& url);
    bool invokeAction(const std::string& name, const std::string& action);
    void openUrl(const std::string& url);
    void trackRequestResult(const std::string& name, const std::string& path, bool success, int unseenAds);
    void signalRewardResult(const std::string& name, RewardResult result);
    void parse3rdPartyTrackingLinks(ads::Ad& ad) const;
    void send3rdPartyImpressionTracking(const std::string& name);
    void send3rdPartyClickTracking(const std::string& name);
    void trackConversion();

    // What views report.
    void stateChanged(ads::View* view, State state, const std::string& placement) override;
    void sizeChanged(ads::View* view, int width, int height, const std::string& placement) override;
    void linkClicked(ads::View* view, const std::string& linkId, const std::string& placement) override;
    void linkClickedVideo(ads::View* view, int percentCompleted, const std::string& linkId, const std::string& placement) override;
    void adDisplayed(ads::View* view, const std::string& adId, const std::string& placement) override;
    void videoAdDisplayed(ads::View* view, int percentCompleted, const std::string& id, const std::string& placement) override;
    void track3rdParty(ads::View* view, const std::string& url, const std::string& placement) override;
    void openUrlRequested(ads::View* view, const std::string& url, bool embeddable, const std::string& placement) override;
    void loadingFailed(ads::View* view, int errorCode, const std::string& message) override;
    void openAppStoreRequested(const std::string& storeId) override;

    // The game's handlers.
    StateChangedHandler m_stateChangedHandler;
    SizeChangedHandler m_sizeChangedHandler;
    std::vector<ActionInvokedHandler> m_actionInvokedHandlers;
    RewardResultHandler m_rewardResultHandler;
    NewContentHandler m_newContentHandler;

private:
    friend struct testing::AdsManagerProbe;

    void handleConfigReady();
    void refreshPlacements();
    void refresh(const std::string& name);
    void drainQueue();
    void setState(ads::Ad& ad, const std::string& name, State state);
    void viewHidden(ads::View* view, const std::string& name);
    void viewFailed(ads::View* view);
    ads::Ad* find(const std::string& name);
    const ads::Ad* find(const std::string& name) const;
    static bool shouldSendAnalytics(const ads::Ad& ad);

    struct PendingFetch
    {
        std::string name;
        int32_t width = 0;
        int32_t height = 0;
        bool usePassback = false;
        bool previousShown = false;
        std::shared_ptr<ads::AdRequester> requester;
    };

    std::atomic<int32_t> m_conversionState {0};
    std::shared_ptr<ads::Config> m_config;
    std::map<std::string, ads::Ad> m_placements;
    ads::AnalyticsAggregator m_aggregator;
    std::map<std::string, std::shared_ptr<ads::View>> m_cachedViews;
    std::shared_ptr<ads::AppStoreView> m_appStoreView;
    int64_t m_lastHideTime = -1;
    int64_t m_suspendTime = -1;
    lang::Ptr<lang::event::Link> m_preSuspendLink;
    lang::Ptr<lang::event::Link> m_activateLink;
    std::shared_ptr<ContentCache> m_contentCache;
    std::unique_ptr<ads::TrackingEventSender> m_trackingSender;
    std::deque<PendingFetch> m_pendingFetches;
    bool m_fetchInFlight = false;
    std::vector<std::string> m_placementsAwaitingConfig;
    // Views the cache let go of while they may be inside their own report.
    std::vector<std::shared_ptr<ads::View>> m_retiredViews;
};
}
