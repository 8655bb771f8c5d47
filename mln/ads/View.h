/*
 * Declares the base of the ad views and the interface they report through. A view gets its content
 * parameters by load and a placement name by show or hide. State changes go through reportState,
 * which writes the time fields and calls the listener. The listener is a plain pointer that the
 * view does not own, so it has to outlive the reports.
 */
#pragma once

#include "mln/ads/Ads.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace mln::ads
{
class View;

// How views report to the ads manager.
class ViewListener
{
public:
    virtual void stateChanged(View* view, Ads::State state, const std::string& placement) = 0;
    virtual void sizeChanged(View* view, int width, int height, const std::string& placement) = 0;
    virtual void linkClicked(View* view, const std::string& linkId, const std::string& placement) = 0;
    virtual void linkClickedVideo(View* view, int percentCompleted, const std::string& linkId, const std::string& placement) = 0;
    virtual void adDisplayed(View* view, const std::string& adId, const std::string& placement) = 0;
    virtual void videoAdDisplayed(View* view, int percentCompleted, const std::string& id, const std::string& placement) = 0;
    virtual void track3rdParty(View* view, const std::string& url, const std::string& placement) = 0;
    virtual void openUrlRequested(View* view, const std::string& url, bool embeddable, const std::string& placement) = 0;
    virtual void loadingFailed(View* view, int errorCode, const std::string& message) = 0;
    virtual void openAppStoreRequested(const std::string& storeId) = 0;

protected:
    // Protected and not virtual: nobody can delete a listener through this interface.
    ~ViewListener() = default;
};

// Loads one ad's content, reports ready or failed, and shows it for placements.
class View
{
public:
    using Params = std::map<std::string, std::string>;

    explicit View(ViewListener* listener, std::function<bool(const Params&)> predicate)
        : listener(listener)
        , contentPredicate(std::move(predicate))
    {
    }
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    virtual void load(const Params& params) = 0;
    // The base versions of show and hide only record the name and return false.
    virtual bool show(const std::string& name);
    virtual bool hide(const std::string& name);
    virtual bool isVisible() const = 0;
    virtual void reset() = 0;
    virtual bool isLoading() const = 0;
    virtual bool isReady() const = 0;

    // Stamps the state's time and tells the listener.
    void reportState(Ads::State state);

    Params params;
    // In milliseconds, 0 until set; reportState writes the three fields below but not this one.
    int64_t loadStartTime = 0;
    int64_t loadEndTime = 0;
    int64_t shownTime = 0;
    int64_t hiddenTime = 0;
    ViewListener* listener;
    // Passed with each reported state. It is emptied before the report of READY or FAILED, but
    // after that of HIDDEN.
    std::string placement;
    std::function<bool(const Params&)> contentPredicate;
};
}
