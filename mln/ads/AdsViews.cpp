#include "mln/ads/AdsImpl.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/AdsLogging.h"
#include "mln/core/Logging.h"

#include <algorithm>

namespace mln
{
namespace
{

int intParam(const ads::Ad& ad, const char* key)
{
    return ads::utils::stringToInt(ad.param(key));
}

const char* viewStateName(Ads::State state)
{
    switch (state)
    {
    case Ads::HIDDEN: return "HIDDEN";
    case Ads::SHOWN: return "SHOWN";
    case Ads::EXPANDED: return "EXPANDED";
    case Ads::READY: return "READY";
    case Ads::FAILED: return "FAILED";
    default: return nullptr;
    }
}
}

std::vector<std::string> Ads::Impl::viewPlacements(const ads::View* view) const
{
    std::vector<std::string> names;
    for (const auto& [name, ad] : m_placements)
    {
        if (ad.view.get() == view && !ad.refreshPending)
            names.push_back(name);
    }
    return names;
}

bool Ads::Impl::show(const std::string& name)
{
    ads::Ad* ad = find(name);
    if (ad == nullptr)
    {
        logInternalTag(ads::logging::kError, ads::logging::kManagerTag, "show() called for an unknown placement, '%s'", name.c_str());
        return false;
    }
    if (!canShow(*ad))
        return false;
    if (ad->view)
        return startShow(*ad, name);
    ad->showPending = true;
    return false;
}

bool Ads::Impl::canShow(ads::Ad& ad)
{
    const int priority = intParam(ad, "priority");
    for (auto& [name, other] : m_placements)
    {
        const bool blocking = (other.view && other.view->isVisible()) || other.bannerCycling || other.showPending;
        if (!blocking)
            continue;
        const int otherPriority = intParam(other, "priority");
        if (priority > otherPriority)
        {
            if (other.view && !other.view->hide(name))
                return false;
            hide(name);
            return true;
        }
        if (!other.view)
        {
            hide(name);
            return true;
        }
        return false;
    }
    return true;
}

bool Ads::Impl::startShow(ads::Ad& ad, const std::string& name)
{
    const bool delayed = scheduleDisplayTimer(ad, name);
    bool shown = false;
    if (!delayed && (!ad.showPending || ad.bannerCycling))
        shown = ad.view->show(name);
    ad.showPending = ad.bannerCycling;
    if (!ad.bannerCycling && !shown)
        ad.displayTimer.cancel();
    return shown;
}

bool Ads::Impl::scheduleDisplayTimer(ads::Ad& ad, const std::string& name)
{
    if (ad.param("contentType") == "video")
        return false;
    const int display = intParam(ad, "adDisplaySeconds");
    if (display <= 0)
        return false;
    int interval = 0;
    if (ad.param("adType") == "banner")
    {
        interval = intParam(ad, "adDisplayIntervalSeconds");
        ad.bannerCycling = interval > 0;
    }
    ads::Ad* record = &ad;
    ad.displayTimer.setHandler([record, name, interval, display] {
        if (!record->view)
            return;
        if (record->view->isVisible())
        {
            record->view->hide(name);
            if (interval > 0)
                record->displayTimer.start(interval);
        }
        else if (record->view->show(name))
            record->displayTimer.start(display);
    });
    int64_t wait = 0;
    if (interval >= 1 && m_lastHideTime != -1)
        wait = interval - (ads::logging::nowMs() - m_lastHideTime) / 1000;
    ad.displayTimer.start(wait > 0 ? static_cast<int>(wait) : display);
    return wait > 0;
}

void Ads::Impl::hide(const std::string& name)
{
    ads::Ad* ad = find(name);
    if (ad == nullptr)
        return;
    if (ad->view)
        ad->view->hide(name);
    ad->displayTimer.cancel();
    ad->bannerCycling = false;
    ad->showPending = false;
}

void Ads::Impl::setViewStateReady(ads::Ad& ad, const std::string& name)
{
    setState(ad, name, READY);
    if (ad.showPending && ad.requester->state() == ads::AdRequester::READY)
        startShow(ad, name);
    const int count = intParam(ad, "unseenAds");
    if (count > 0 && m_newContentHandler)
        m_newContentHandler(name, count);
    ad.unseenAdCount = count;
}

void Ads::Impl::stateChanged(ads::View* view, State state, const std::string& placement)
{
    const char* stateName = viewStateName(state);
    logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "%s view changed state to %s", placement.c_str(), stateName != nullptr ? stateName : "UNKNOWN");
    if (stateName == nullptr)
        return;
    if (state == READY)
    {
        const std::vector<std::string> names = viewPlacements(view);
        for (size_t i = 0; i < names.size(); ++i)
        {
            ads::Ad& ad = m_placements.at(names[i]);
            if (i == 0)
            {
                const int64_t loadTime = std::max<int64_t>(1, view->loadEndTime - view->loadStartTime);
                ad.requester->sendReady(ad.param("adId"), loadTime);
                if (shouldSendAnalytics(ad))
                    m_aggregator.onReady(ad.adSource, loadTime, ad.viewTypeName);
            }
            setViewStateReady(ad, names[i]);
        }
        return;
    }
    if (state == FAILED)
    {
        viewFailed(view);
        return;
    }
    // The other reports name their placement; one never registered is dropped.
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return;
    if (state == HIDDEN)
        viewHidden(view, placement);
    else if (state == SHOWN)
    {
        ad->requester->sendShow(ad->param("adId"));
        if (shouldSendAnalytics(*ad))
            m_aggregator.onImpression(ad->adSource, ad->viewTypeName);
        setState(*ad, placement, SHOWN);
    }
    else
    {
        if (ad->displayTimer.isActive())
            ad->displayTimer.cancel();
        setState(*ad, placement, EXPANDED);
    }
}

void Ads::Impl::viewHidden(ads::View* view, const std::string& name)
{
    ads::Ad& ad = m_placements.at(name);
    ad.requester->sendHide(ad.param("adId"), std::max<int64_t>(1, view->hiddenTime - view->shownTime));
    removeViewFromCache(view);
    m_lastHideTime = ads::logging::nowMs();
    if (ad.deferredImpression)
    {
        ad.deferredImpression();
        signalRewardResult(name, COMPLETED);
        ad.deferredImpression = nullptr;
        ad.rewardPending = true;
    }
    if (!ad.bannerCycling)
    {
        ad.displayTimer.cancel();
        ad.showPending = false;
    }
    ad.previousShown = true;
    bool counted = false;
    if (ad.configCounterMax >= 1)
    {
        if (--ad.configCounter <= 0)
        {
            logInternalTag(ads::logging::kDebug, ads::logging::kManagerTag, "config counter reached zero. moving on...");
            ad.usePassback = ad.refreshPending = ad.fetchRequested = true;
            counted = true;
        }
    }
    if (!counted && !ad.refreshPending)
    {
        ad.refreshPending = true;
        startRefreshTimer(ad);
    }
    attemptFetch(name);
    ad.usePassback = false;
    setState(ad, name, HIDDEN);
    for (const std::string& other : viewPlacements(view))
    {
        if (other == name)
            continue;
        ads::Ad& sharing = m_placements.at(other);
        setState(sharing, other, FAILED);
        sharing.fetchRequested = true;
        sharing.previousShown = true;
        dispatchAdRequest(sharing, other);
        sharing.usePassback = false;
    }
}

void Ads::Impl::viewFailed(ads::View* view)
{
    const std::vector<std::string> names = viewPlacements(view);
    removeViewFromCache(view);
    for (const std::string& name : names)
    {
        ads::Ad& ad = m_placements.at(name);
        if (!ad.bannerCycling)
        {
            ad.displayTimer.cancel();
            ad.showPending = false;
        }
        ad.configCounterMax = ad.configCounter = 0;
        ad.previousShown = false;
        if (ad.hasParam("passback"))
            ad.usePassback = ad.refreshPending = ad.fetchRequested = true;
        else if (!ad.refreshPending)
        {
            ad.refreshPending = true;
            startRefreshTimer(ad);
        }
        attemptFetch(name);
        ad.usePassback = false;
        setState(ad, name, FAILED);
    }
}

void Ads::Impl::sizeChanged(ads::View*, int width, int height, const std::string& placement)
{
    if (m_sizeChangedHandler)
        m_sizeChangedHandler(placement, width, height);
}

void Ads::Impl::loadingFailed(ads::View* view, int errorCode, const std::string& message)
{
    for (const std::string& name : viewPlacements(view))
    {
        const ads::Ad& ad = m_placements.at(name);
        if (shouldSendAnalytics(ad))
        {
            m_aggregator.onError(ad.adSource, std::max<int64_t>(1, view->loadEndTime - view->loadStartTime), errorCode, message, ad.viewTypeName);
            return;
        }
    }
}
}
